// tq_hhp.cpp
//
// The HTML Help options dialog: its tabs, loading every control from the
// values hhp_options.h reads (the load defaults are written there), the
// popup style written at each click, the flyover preview, the Contents tab's
// mirror of the international settings, and OK.
#include "settings/tq_hhp.h"
#include "settings/hhp_popup_pages.h"
#include "store/options_changes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "app/program_folders.h"
#include "app/window_help.h"
#include "platform/sys/paths.h"
#include "platform/ui/modal.h"
#include "settings/colour_button.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Builds the HTML Help options dialog, fills it and writes it back. The constructor makes the
// tabs, then the two page forms docked on them; each show runs LoadFieldsEtc, which keeps the
// loaded values in FValues, and OK overlays the controls on a copy of them for StoreHhpOptions.
// Controls are found by object name through the hhp_options.h tables, so a name given here must
// match its table entry. The popup style and a missing flyover theme are written while the dialog
// is open, which is why ShowHtmlHelpOptions sets up its change record before the dialog.
template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

// The tab gets no caption yet; the constructor sets the captions by position, so the order of the
// calls there must match its tabKeys.
QWidget* Sheet(QTabWidget* tabs, const char* name) {
  auto* sheet = Named(new QWidget, name);
  tabs->addTab(sheet, QString());
  return sheet;
}

// Because of the sorting, an entry's position says nothing about its place in keys, so values are
// looked up by their text. Clearing first keeps a second show of the dialog from doubling the
// list.
void Fill(QComboBox* box, const QStringList& keys) {
  QStringList texts;
  for (const QString& key : keys) texts << GetUIText(key);
  texts.sort(Qt::CaseInsensitive);  // the boxes sort their entries
  box->clear();
  box->addItems(texts);
}

// Ties each stored word to its button. The position counts as well: entry i shows page i of
// pcPopups, so the order must match the pages BuildPopupStylePages makes.
const struct {
  const char* word;
  QRadioButton* TfrmHHP::*button;
} kPopupStyles[] = {{"Html", &TfrmHHP::btnPopupsHtml},
                    {"WinHelp", &TfrmHHP::btnPopupsWinHelp},
                    {"Text", &TfrmHHP::btnPopupsText},
                    {"Flyover", &TfrmHHP::btnPopupsFlyover}};

}  // namespace

TfrmHHP::TfrmHHP(Tdm& module, TSettingsDialogHooks hooks, QWidget* parent)
    : QDialog(parent), dm(module), Hooks(std::move(hooks)) {
  setObjectName(QStringLiteral("frmHHP"));
  pcMain = Named(new QTabWidget(this), "pcMain");
  tsGeneral = Sheet(pcMain, "tsGeneral");
  tsW = Sheet(pcMain, "tsW");
  tsContents = Sheet(pcMain, "tsContents");
  tsPopups = Sheet(pcMain, "tsPopups");
  tsAppSupport = Sheet(pcMain, "tsAppSupport");
  tsMerging = Sheet(pcMain, "tsMerging");
  tsAdvanced = Sheet(pcMain, "tsAdvanced");
  // Needs the seven sheets made above, and makes the two host panels that the page forms are
  // docked on further down.
  BuildTabs();
  auto* buttons = new QDialogButtonBox(this);
  btnOK = Named(buttons->addButton(QString(), QDialogButtonBox::AcceptRole), "btnOK");
  btnCancel = Named(buttons->addButton(QString(), QDialogButtonBox::RejectRole), "btnCancel");
  RzToolButton2 = Named(buttons->addButton(QString(), QDialogButtonBox::HelpRole), "RzToolButton2");
  RzToolButton2->setText(QStringLiteral("?"));
  // The box's own accepted signal is cut off, so that OK runs through btnOKClick alone and the
  // dialog can stay open when storing fails.
  disconnect(buttons, &QDialogButtonBox::accepted, nullptr, nullptr);
  connect(btnOK, &QPushButton::clicked, this, &TfrmHHP::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The topic is asked for through a function, so help follows the tab and popup style chosen at
  // that moment.
  InstallWindowHelp(this, {10180, QStringLiteral("TfrmHHP")}, RzToolButton2, [this] { return HelpTopic(); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pcMain);
  layout->addWidget(buttons);

  // Captions.
  setWindowTitle(WithoutAcceleratorMark(GetUIText(QStringLiteral("IDS_HH_COMPILER_OPTIONS"))));
  const char* tabKeys[] = {"IDS_GENERAL", "IDS_WINDOWS", "IDS_CONTENTS", "IDS_POPUPS", "IDS_APPLICATION_SUPPORT", "IDS_MERGING", "IDS_ADVANCED"};
  for (int i = 0; i < 7; ++i) pcMain->setTabText(i, GetUIText(QLatin1String(tabKeys[i])));
  // Replaces the caption set in the loop, so that this tab has an English text when the language
  // file has none for it.
  pcMain->setTabText(5, GetUITextOrDefault(QStringLiteral("IDS_MERGING"), QStringLiteral("Merging")));
  btnOK->setText(GetUIText(QStringLiteral("IDS_OK")));
  btnCancel->setText(GetUIText(QStringLiteral("IDS_CANCEL")));

  // The page forms; their panels are docked onto the first two tabs.
  frmHhpG = new TfrmHhpG(*this, Hooks);
  frmHhpW = new TfrmHhpW(*this, dm, Hooks);
  for (const auto& [panel, host] : {std::pair<QWidget*, QWidget*>{frmHhpG->pnlHhpG, pnlHhpGParent}, {frmHhpW->pnlHhpW, pnlHhpWParent}}) {
    // Adding the panel to the host's layout makes it a child of the host, so findChild on the
    // dialog reaches the controls inside it.
    host->layout()->addWidget(panel);
    panel->show();
  }
}

TfrmHHP::~TfrmHHP() = default;

// Creates the controls and their connections but loads no values; LoadFieldsEtc does that at each
// show.
void TfrmHHP::BuildTabs() {
  (new QVBoxLayout(tsGeneral))->addWidget(pnlHhpGParent = Named(new QWidget(tsGeneral), "pnlHhpGParent"));
  // Stays empty until the constructor docks the page form's panel in it.
  new QVBoxLayout(pnlHhpGParent);
  (new QVBoxLayout(tsW))->addWidget(pnlHhpWParent = Named(new QWidget(tsW), "pnlHhpWParent"));
  new QVBoxLayout(pnlHhpWParent);

  // Contents.
  auto* contents = new QGridLayout(tsContents);
  cmbContentsFont = Named(new QFontComboBox(tsContents), "cmbContentsFont");
  cmbContentsSize = Named(new QComboBox(tsContents), "cmbContentsSize");
  cmbContentsCharset = Named(new QComboBox(tsContents), "cmbContentsCharset");
  // Filled before the signal is connected below, because adding the first entry changes the
  // current text and would call frmHhpG too early.
  cmbContentsSize->addItems(kHhpFontSizes);
  // The font of the contents pane, each box under the label that says what it sets.
  auto* grpContentsInt = Named(new QGroupBox(GetUIText(QStringLiteral("IDS_INTERNATIONAL_SETTINGS")), tsContents), "grpContentsInt");
  auto* font = new QGridLayout(grpContentsInt);
  int column = 0;
  // One column for each box, with the label in row 0 and the box under it in row 1.
  for (const auto& [box, key] : {std::pair<QWidget*, const char*>{cmbContentsFont, "IDS_FONT"}, {cmbContentsSize, "IDS_SIZE"},
                                 {cmbContentsCharset, "IDS_CHARACTER_SET"}}) {
    font->addWidget(new QLabel(GetUIText(QLatin1String(key)) + u':', grpContentsInt), 0, column);
    font->addWidget(box, 1, column++);
  }
  grpContentsInt->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  contents->addWidget(grpContentsInt, 0, 0, 1, 3);
  xbxContentsBackgroundColor = Named(new QCheckBox(GetUIText(QStringLiteral("IDS_DEFAULT_BACKGROUND_COLOR")), tsContents), "xbxContentsBackgroundColor");
  xbxContentsForegroundColor = Named(new QCheckBox(GetUIText(QStringLiteral("IDS_DEFAULT_TEXT_COLOR")), tsContents), "xbxContentsForegroundColor");
  cobContentsBackground = new TColourButton("cobContentsBackground", tsContents);
  cobContentsForeground = new TColourButton("cobContentsForeground", tsContents);
  contents->addWidget(Named(new QLabel(GetUIText(QStringLiteral("IDS_BACKGROUND")) + u':', tsContents), "labBack"), 1, 0);
  contents->addWidget(cobContentsBackground, 1, 1);
  contents->addWidget(xbxContentsBackgroundColor, 1, 2);
  contents->addWidget(Named(new QLabel(GetUIText(QStringLiteral("IDS_FOREGROUND")), tsContents), "labFore"), 2, 0);
  contents->addWidget(cobContentsForeground, 2, 1);
  contents->addWidget(xbxContentsForegroundColor, 2, 2);
  const std::pair<const char*, const char*> contentBoxes[] = {
      {"xbxPlusMinusSquares", "IDS_PLUS_MINUS_SQUARES"}, {"xbxDrawLinesBetweenItems", "IDS_DRAW_LINES_BETWEEN_ITEMS"},
      {"xbxStartLineFromRoot", "IDS_START_LINE_FROM_ROOT"}, {"xbxAutoTrackSelection", "IDS_AUTO_TRACK_SELECTION"},
      {"xbxContentsBorder", "IDS_BORDER"}, {"xbxContentsDialogFrame", "IDS_DIALOG_FRAME"},
      {"xbxSelectEntireRow", "IDS_SELECT_ENTIRE_ROW"}, {"xbxRaisedEdge", "IDS_RAISED_EDGE"},
      {"xbxOnlyExpandSingleHeading", "IDS_ONLY_EXPAND_SINGLE_HEADING"},
      {"xbxShowSelectionWhenFocusLost", "IDS_SHOW_SELECTION_WHEN_FOCUS_LOST"},
      {"xbxScrollBarOnLeft", "IDS_SCROLL_BAR_LEFT_SIDE"}, {"xbxR2LReadingOrder", "IDS_R2L_READING_ORDER"}};
  // Counts cells, not rows, in a grid of two columns. It starts at 3, so the first box lands in
  // row 3, column 1, the next two in row 4, columns 0 and 1, and the twelfth, with 14, in row 9,
  // column 0. Rows 0 to 2 hold the font group and the colours.
  int row = 3;
  for (const auto& [name, key] : contentBoxes) {
    // No member keeps these boxes; LoadFieldsEtc and btnOKClick reach them by this name.
    contents->addWidget(Named(new QCheckBox(GetUIText(QLatin1String(key)), tsContents), name), row / 2 + 2, row % 2);
    ++row;
  }
  // The Contents tab shows the same font, size and character set as the General page, and a change
  // here is passed on. The SetContents methods serve the other direction with signals blocked, so
  // the two sides do not call each other in a circle.
  connect(cmbContentsFont, &QFontComboBox::currentFontChanged, this,
          [this](const QFont& font) { frmHhpG->SetGeneralFont(font.family()); });
  connect(cmbContentsSize, &QComboBox::currentTextChanged, this, [this](const QString& size) { frmHhpG->SetGeneralSize(size); });
  // Activated fires only when the author picks an entry, so filling the list or setting its index
  // passes nothing on.
  connect(cmbContentsCharset, &QComboBox::activated, this,
          [this] { frmHhpG->SetGeneralCharset(cmbContentsCharset->currentText()); });

  // Popups.
  auto* popups = new QVBoxLayout(tsPopups);
  btnPopupsHtml = Named(new QRadioButton(GetUIText(QStringLiteral("IDS_HTML_ACTIVEX_POPUPS")), tsPopups), "btnPopupsHtml");
  btnPopupsWinHelp = Named(new QRadioButton(GetUIText(QStringLiteral("IDS_WINHELP_POPUPS")), tsPopups), "btnPopupsWinHelp");
  btnPopupsText = Named(new QRadioButton(GetUIText(QStringLiteral("IDS_PLAIN_TEXT_POPUPS")), tsPopups), "btnPopupsText");
  btnPopupsFlyover = Named(new QRadioButton(GetUIText(QStringLiteral("IDS_FLYOVER_POPUPS")), tsPopups), "btnPopupsFlyover");
  btnFlyoverThemes = Named(new QPushButton(GetUIText(QStringLiteral("IDS_CONFIGURE_FLYOVER_POPUPS")), tsPopups), "btnFlyoverThemes");
  pcPopups = BuildPopupStylePages(tsPopups, pnlPreview);
  auto* styles = new QGroupBox(GetUIText(QStringLiteral("IDS_WHICH_STYLE_POPUPS")), tsPopups);
  auto* styleButtons = new QVBoxLayout(styles);
  for (int i = 0; i < int(std::size(kPopupStyles)); ++i) {
    QRadioButton* button = this->*(kPopupStyles[i].button);
    // Radio buttons exclude one another among the children of one parent, so all four have to move
    // into the group box.
    button->setParent(styles);
    styleButtons->addWidget(button);
    // clicked: written at once, and only for the author's clicks.
    connect(button, &QRadioButton::clicked, this, &TfrmHHP::btnPopupsTextClick);
    // The page of the chosen style describes it, for a load as for a click.
    connect(button, &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) pcPopups->setCurrentIndex(i);
    });
  }
  styleButtons->addWidget(btnFlyoverThemes);
  styleButtons->addStretch(1);
  auto* popupRow = new QHBoxLayout;
  popupRow->addWidget(styles);
  popupRow->addWidget(pcPopups, 1);
  popups->addLayout(popupRow);
  connect(btnFlyoverThemes, &QPushButton::clicked, this, &TfrmHHP::btnFlyoverThemesClick);

  // Application support.
  auto* app = new QFormLayout(tsAppSupport);
  // Kept only in a local variable; the click handler finds the three file boxes again by their
  // names.
  auto* bas = Named(new QCheckBox(GetUIText(QStringLiteral("IDS_GENERATE_BAS_FILE")), tsAppSupport), "xbxGenerateBasFile");
  fldPrecede = Named(new QLineEdit(tsAppSupport), "fldPrecede");
  fldConstantPrefix = Named(new QLineEdit(tsAppSupport), "fldConstantPrefix");
  auto* hh = Named(new QCheckBox(GetUIText(QStringLiteral("IDS_GENERATE_HH_FILE")), tsAppSupport), "xbxGenerateHhFile");
  auto* pas = Named(new QCheckBox(GetUITextOrDefault(QStringLiteral("IDS_GENERATE_PAS_FILE"), QStringLiteral("Generate .PAS file?")), tsAppSupport),
                    "xbxGeneratePasFile");
  app->addRow(bas);
  app->addRow(GetUIText(QStringLiteral("IDS_PRECEDE_EACH_LINE")), fldPrecede);
  app->addRow(GetUIText(QStringLiteral("IDS_CONSTANT_PREFIX")), fldConstantPrefix);
  app->addRow(GetUIText(QStringLiteral("IDS_APPEND_THE_FOLLOWING")), Named(new QPlainTextEdit(tsAppSupport), "rvVbAppend"));
  app->addRow(hh);
  app->addRow(pas);
  // Connected to clicked rather than toggled, so the setChecked calls in the handler do not start
  // it again.
  for (QCheckBox* box : {bas, hh, pas}) connect(box, &QCheckBox::clicked, this, [this, box] { xbxGenerateBasFileClick(box); });

  // Merging.
  auto* merging = new QFormLayout(tsMerging);
  merging->addRow(Named(new QCheckBox(GetUIText(QStringLiteral("IDS_PROJECT_PART_OF_MERGED")), tsMerging), "xbxMerged"));
  auto* master = Named(new QCheckBox(GetUITextOrDefault(QStringLiteral("IDS_THIS_IS_THE_MASTER_PROJECT"), QStringLiteral("This is the Master Project")), tsMerging),
                       "xbxMaster");
  merging->addRow(master);
  merging->addRow(Named(new QCheckBox(GetUITextOrDefault(QStringLiteral("IDS_ADD_SLAVE_PROG_SUPPORT"),
                                                          QStringLiteral("Add Support for accessing Slave Topics programmatically")),
                                      tsMerging),
                        "xbxAddSlaveSupport"));
  labInternal = Named(new QLabel(GetUITextOrDefault(QStringLiteral("IDS_INTERNAL_FILE_NAME"), QStringLiteral("Internal File Name:")), tsMerging), "labInternal");
  fldDisplaySlaveTopic = Named(new QLineEdit(tsMerging), "fldDisplaySlaveTopic");
  merging->addRow(labInternal, fldDisplaySlaveTopic);
  labSlaveHelp = Named(new QLabel(GetUITextOrDefault(QStringLiteral("IDS_SLAVE_SYNTAX_HELP"),
                                                     QStringLiteral("When the above option is checked, you can access a slave topic using the following syntax:")),
                                  tsMerging),
                       "labSlaveHelp");
  // The text is a full sentence and would otherwise force the dialog to its width.
  labSlaveHelp->setWordWrap(true);
  merging->addRow(labSlaveHelp);
  // The address a program opens to show a slave's topic through the master
  // file: the page named above, followed by the slave's topic. It follows the
  // name as it is typed, so the example is always the one that works.
  auto* example = Named(new QLabel(tsMerging), "labSlaveExample");
  example->setTextInteractionFlags(Qt::TextSelectableByMouse);
  const auto showExample = [example](const QString& typed) {
    // A blank name shows the default page; " Show.htm " gives
    // Master.chm::/Show.htm#its:Slave.chm::/SlaveTopic.html.
    const QString name = typed.trimmed().isEmpty() ? QStringLiteral("DisplaySlaveTopic.xhtm") : typed.trimmed();
    example->setText(QStringLiteral("Master.chm::/") + name + QStringLiteral("#its:Slave.chm::/SlaveTopic.html"));
  };
  // textChanged fires only on a change, so an empty name that stays empty would leave the label
  // blank without this call.
  showExample({});
  merging->addRow(example);
  // The label is the receiver, so the connection ends when it is destroyed.
  connect(fldDisplaySlaveTopic, &QLineEdit::textChanged, example, showExample);
  // Toggled also fires when a load changes the box, so the fields below follow a loaded value as
  // well as a click.
  connect(master, &QCheckBox::toggled, this, &TfrmHHP::xbxMasterClick);

  // Advanced: the text sections, the tabs in reverse order on the left.
  auto* advanced = new QVBoxLayout(tsAdvanced);
  pcAdvanced = Named(new QTabWidget(tsAdvanced), "pcAdvanced");
  pcAdvanced->setTabPosition(QTabWidget::West);
  const std::pair<const char*, const char*> advancedTabs[] = {
      {"IDS_OPTIONS", "rvOptions"}, {"IDS_MERGE_FILES", "rvMergeFiles"}, {"IDS_FILES", "rvFiles"}, {"IDS_MAP", "rvMap"},
      {"IDS_ALIAS", "rvAlias"}, {"IDS_TEXT_POPUPS", "rvTextPopups"}, {nullptr, "rvHead"}};
  // Each tab goes in at position 0 and pushes the earlier ones down, so the <HEAD> tab ends up
  // first and the options tab last.
  for (const auto& [key, editor] : advancedTabs) {
    // The null key marks the one tab that has no translated caption.
    const QString caption = key ? u'[' + GetUIText(QLatin1String(key)) + u']' : QStringLiteral("<HEAD>");
    pcAdvanced->insertTab(0, Named(new QPlainTextEdit, editor), caption);
  }
  labNote = Named(new QLabel(GetUIText(QStringLiteral("IDS_HHP_NOTE")), tsAdvanced), "labNote");
  advanced->addWidget(pcAdvanced);
  advanced->addWidget(labNote);
}

// Gives null for a name no check box has, and the callers use the result unchecked. A box renamed
// here must be renamed in the option tables too.
QCheckBox* TfrmHHP::Box(const char* name) const { return findChild<QCheckBox*>(QLatin1String(name)); }

// Finds the editors of the Advanced tab, and rvVbAppend, by the name given in BuildTabs. The same
// care with names applies as for Box.
QPlainTextEdit* TfrmHHP::Editor(const char* name) const { return findChild<QPlainTextEdit*>(QLatin1String(name)); }

void TfrmHHP::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

// Loads first, then returns to the first tab whatever tab was open before.
void TfrmHHP::FormShow() {
  if (WS_TEMPFILE.isEmpty()) WS_TEMPFILE = WS_PROJECTS_FOLDER + QStringLiteral("TQTempFile2.txt");
  MainLog().LogMessage(QStringLiteral("  LoadFieldsEtc"));
  LoadFieldsEtc();
  pcMain->setCurrentWidget(tsGeneral);
  // After the dialog is on screen: the preview may have to say the theme is
  // missing, and a message box run while the dialog is still being shown
  // leaves the dialog unsized on some displays.
  QTimer::singleShot(0, this, &TfrmHHP::UpdateFlyoverPreview);
  // Called directly because the toggled signal stays silent when the loaded value equals the one
  // the box already has.
  xbxMasterClick();
}

void TfrmHHP::LoadInternationalStrings() {
  MainLog().LogMessage(QStringLiteral("HHP LIS 001"));
  Fill(frmHhpG->cmbLanguage, HhpLanguageKeys());
  MainLog().LogMessage(QStringLiteral("  LIS 007"));
}

// Fills the lists first and selects the values afterwards, since a value can only be found in a
// list that is there. An exception is logged and ends the loading, so the controls after that
// point keep what they had.
void TfrmHHP::LoadFieldsEtc() {
  try {
    MainLog().LogMessage(QStringLiteral("frmHHP.LoadFieldsEtc"));
    // Kept for btnOKClick, which starts from these values.
    FValues = LoadHhpOptions(dm);
    const THhpOptionValues& v = FValues;
    frmHhpW->cmbDefaultTab->clear();
    for (const char* key : {"IDS_CONTENTS", "IDS_INDEX", "IDS_SEARCH", "IDS_FAVORITES"}) frmHhpW->cmbDefaultTab->addItem(GetUIText(QLatin1String(key)));
    frmHhpG->fldDefaultWindow->clear();
    frmHhpG->fldDefaultWindow->addItems(dm.mw.fldIndexWindow);
    // The language and character set lists must be complete before the loop below looks for the
    // stored texts.
    LoadInternationalStrings();
    Fill(frmHhpG->cmbCharset, HhpCharsetKeys());
    Fill(cmbContentsCharset, HhpCharsetKeys());
    for (int i = 0; i < kHhpTextControlCount; ++i) {
      const QString value = v.Texts.value(kHhpTextControls[i].property);
      QWidget* control = findChild<QWidget*>(QLatin1String(kHhpTextControls[i].control));
      // The kind of control decides how the text is set. QFontComboBox is itself a QComboBox, so
      // it must be tested before the plain combo box.
      if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setText(value);
      else if (qobject_cast<QFontComboBox*>(control)) frmHhpG->SetGeneralFont(value);
      else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // Keeps the handlers quiet, as this is a load and not a choice of the author's.
        const QSignalBlocker block(combo);
        // A value that is not in the list gives -1, and the box shows no selection.
        combo->setCurrentIndex(combo->findText(value));
      }
    }
    // The loop fed the controls named in the table; these three calls bring the boxes of the
    // Contents tab to the same properties.
    SetContentsFont(v.Texts.value(ProjectProp::DialogFontName));
    SetContentsSize(v.Texts.value(ProjectProp::DialogFontSize));
    SetContentsCharset(v.Texts.value(ProjectProp::CharsetName));
    for (int i = 0; i < kHhpFlagBoxCount; ++i) Box(kHhpFlagBoxes[i].control)->setChecked(v.Flags.value(kHhpFlagBoxes[i].property));
    // An empty colour stands for the default, so the box is checked exactly when nothing is
    // stored. btnOKClick turns a checked box back into an empty text.
    xbxContentsBackgroundColor->setChecked(v.ContentsBackColor.isEmpty());
    xbxContentsForegroundColor->setChecked(v.ContentsForeColor.isEmpty());
    bool ok = false;
    const int back = v.ContentsBackColor.toInt(&ok);
    // A text that is no number leaves the button without a colour, which btnOKClick stores as
    // empty.
    if (ok) cobContentsBackground->SetColour(back);
    else cobContentsBackground->ClearColour();
    const int fore = v.ContentsForeColor.toInt(&ok);
    if (ok) cobContentsForeground->SetColour(fore);
    frmHhpG->imgBrowseLeft->setPixmap(QPixmap(v.BrowseLeft));
    frmHhpG->imgBrowseRight->setPixmap(QPixmap(v.BrowseRight));
    // setChecked fires toggled, which turns to the style's page, but not clicked, so loading does
    // not write the style back.
    for (const auto& style : kPopupStyles) (this->*(style.button))->setChecked(v.PopupStyle == QLatin1String(style.word));
    for (const THhpSection& s : kHhpSections) Editor(s.editor)->setPlainText(v.Sections.value(QLatin1String(s.column)));
    Box("xbxMaster")->setChecked(v.Master);
    Box("xbxAddSlaveSupport")->setChecked(v.AddSlaveSupport);
    fldDisplaySlaveTopic->setText(v.InternalFileName);
    frmHhpW->SetWindowNames(dm.mw.fldIndexWindow);
    // A project without windows leaves the Windows page unselected.
    if (!dm.mw.fldIndexWindow.isEmpty()) {
      frmHhpW->cmbWindows->setCurrentIndex(frmHhpW->cmbWindows->findText(QStringLiteral("Main")));
      frmHhpW->LoadWindowProperties(QStringLiteral("Main"));
    }
    MainLog().LogMessage(QStringLiteral("END LoadFieldsEtc"));
  } catch (const std::exception& e) {
    // The error does not leave the method, so the dialog still opens.
    MainLog().LogError(QStringLiteral("LoadFieldsEtc exception: ") + QString::fromUtf8(e.what()));
  }
}

// The edit text is set separately, so that the stored name stays visible even when that font is
// not installed here.
void TfrmHHP::SetContentsFont(const QString& font) {
  const QSignalBlocker block(cmbContentsFont);
  cmbContentsFont->setCurrentFont(QFont(font));
  cmbContentsFont->setEditText(font);
}

// A size outside the list leaves the box without a selection. The blocked signal keeps the value
// from going back to frmHhpG.
void TfrmHHP::SetContentsSize(const QString& size) {
  const QSignalBlocker block(cmbContentsSize);
  cmbContentsSize->setCurrentIndex(cmbContentsSize->findText(size));
}

void TfrmHHP::SetContentsCharset(const QString& charset) {
  const QSignalBlocker block(cmbContentsCharset);
  cmbContentsCharset->setCurrentIndex(cmbContentsCharset->findText(charset));
}

// Reads the theme's file into the preview panel. Each early return leaves the preview showing what
// it showed before.
void TfrmHHP::UpdateFlyoverPreview() {
  try {
    QString theme = dm.GetProjectProperty(ProjectProp::FlyoverTheme).trimmed();
    if (theme.isEmpty()) {
      theme = QString::fromLatin1(kDefaultThemeName);
      // A project without a theme gets the default one stored here, simply because the dialog was
      // opened.
      dm.SetProjectProperty(ProjectProp::FlyoverTheme, theme);
    }
    // The theme name becomes part of a path, so a name that IsSafeFileName refuses is not looked
    // up.
    if (!IsSafeFileName(theme + QStringLiteral(".HelpTheme"))) return;
    const QString file = JoinPath(ThemesFolder(), theme + QStringLiteral(".HelpTheme"));
    if (!QFileInfo::exists(file)) {
      ShowMessage(QStringLiteral("This Theme no longer exists. The file was not found. ") + theme);
      return;
    }
    const QString section = QStringLiteral("Flyover Popups");
    const auto yes = [&](const char* key) {
      // A missing key counts as "Y", and blanks and case do not matter: " y " is yes, and any
      // other text is no.
      return IniReadString(file, section, QLatin1String(key), QStringLiteral("Y")).trimmed().toUpper() == u"Y";
    };
    pnlPreview->ShowArrow = yes("ShowArrowImage");
    pnlPreview->ShowShadow = yes("ShowShadow");
    bool numeric = false;
    const int height = IniReadString(file, section, QStringLiteral("HeightOfArrowToReveal"), QStringLiteral("11")).toInt(&numeric);
    // Limits the height to 1 to 26: 40 becomes 26, while 0, a negative number or "abc" gives 11.
    pnlPreview->ArrowHeight = numeric && height > 0 ? std::min(height, 26) : 11;
    const QString arrow = IniReadString(file, section, QStringLiteral("ArrowUpImage"), QString()).trimmed();
    // Emptied first, so that the arrow of an earlier theme does not stay when this one names none
    // or its picture cannot be loaded.
    pnlPreview->Arrow = QImage();
    // The arrow's picture lies in the themes folder; a name leading out of it is not read.
    if (!arrow.isEmpty() && IsSafeFileName(QFileInfo(arrow).fileName()) && !arrow.contains(QLatin1String("..")))
      pnlPreview->Arrow.load(JoinPath(ThemesFolder(), arrow));
    const QColor background(IniReadString(file, section, QStringLiteral("BackgroundColor"), QStringLiteral("#ffffff")));
    const QColor border(IniReadString(file, section, QStringLiteral("BorderColor"), QStringLiteral("#ffffff")));
    // A text that QColor cannot read keeps the colour the panel had; a missing key gives white.
    if (background.isValid()) pnlPreview->Background = background;
    if (border.isValid()) pnlPreview->Border = border;
    pnlPreview->update();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("UpdateFlyoverPreview exception: ") + QString::fromUtf8(e.what()));
  }
}

// Serves all four buttons: it does not ask which was clicked but stores the word of the one that
// is checked now.
void TfrmHHP::btnPopupsTextClick() {
  try {
    for (const auto& style : kPopupStyles) {
      if ((this->*(style.button))->isChecked()) SetPopupStyle(dm, QLatin1String(style.word));
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnPopupsTextClick exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmHHP::btnFlyoverThemesClick() {
  if (Hooks.ShowFlyoverThemes) Hooks.ShowFlyoverThemes(this);
  // The author may have chosen or changed a theme in the editor, so the preview is read again from
  // the file.
  UpdateFlyoverPreview();
}

// Makes the three file boxes exclude one another but still allows none: unchecking returns at
// once, and checking one clears the other two. Radio buttons would not allow the empty choice.
void TfrmHHP::xbxGenerateBasFileClick(QCheckBox* clicked) {
  if (!clicked->isChecked()) return;
  for (const char* name : {"xbxGenerateBasFile", "xbxGenerateHhFile", "xbxGeneratePasFile"}) {
    if (QCheckBox* other = Box(name); other != clicked) other->setChecked(false);
  }
}

// Only enables or disables the controls. Their contents stay, and btnOKClick stores them even when
// they are disabled.
void TfrmHHP::xbxMasterClick() {
  const bool master = Box("xbxMaster")->isChecked();
  Box("xbxAddSlaveSupport")->setEnabled(master);
  labInternal->setEnabled(master);
  fldDisplaySlaveTopic->setEnabled(master);
}

// Returns the help context of the open tab. The Merging tab has no entry of its own and gives 0,
// as does the Popups tab when no style is checked.
THelpTopic TfrmHHP::HelpTopic() const {
  QWidget* tab = pcMain->currentWidget();
  int context = 0;
  if (tab == tsGeneral) context = 10180;
  else if (tab == tsW) context = 10187;
  else if (tab == tsContents) context = 10182;
  else if (tab == tsAppSupport) context = 10184;
  else if (tab == tsAdvanced) context = 10185;
  else if (tab == tsPopups) {
    // On this tab the topic depends on the chosen style rather than on the tab.
    if (btnPopupsText->isChecked()) context = 10190;
    else if (btnPopupsHtml->isChecked()) context = 10191;
    else if (btnPopupsWinHelp->isChecked()) context = 10192;
    else if (btnPopupsFlyover->isChecked()) context = 10360;
  }
  return THelpTopic{context, {}};
}

void TfrmHHP::btnOKClick() {
  // The Windows page saves the window now shown in its list by itself. This comes before
  // StoreHhpOptions, so it is done even if that call returns false.
  frmHhpW->SaveWindowProperties(frmHhpW->cmbWindows->currentText());
  // Starts from the loaded values, so whatever is not read back below, such as the two browse
  // pictures, goes through unchanged.
  THhpOptionValues v = FValues;
  for (int i = 0; i < kHhpFlagBoxCount; ++i) v.Flags[kHhpFlagBoxes[i].property] = Box(kHhpFlagBoxes[i].control)->isChecked();
  for (int i = 0; i < kHhpTextControlCount; ++i) {
    QWidget* control = findChild<QWidget*>(QLatin1String(kHhpTextControls[i].control));
    QString text;
    // The same order of tests as in LoadFieldsEtc, the font box before the plain combo box. A
    // control of none of these kinds stores an empty text.
    if (auto* edit = qobject_cast<QLineEdit*>(control)) text = edit->text();
    else if (auto* font = qobject_cast<QFontComboBox*>(control)) text = font->currentText().trimmed();
    else if (auto* combo = qobject_cast<QComboBox*>(control)) text = combo->currentText();
    v.Texts[kHhpTextControls[i].property] = text;
  }
  // The default box wins over a chosen colour: with the box checked, a colour still shown on the
  // button is not stored.
  v.ContentsBackColor = xbxContentsBackgroundColor->isChecked() || !cobContentsBackground->HasColour()
                            ? QString()
                            : QString::number(cobContentsBackground->Colour());
  v.ContentsForeColor = xbxContentsForegroundColor->isChecked() || !cobContentsForeground->HasColour()
                            ? QString()
                            : QString::number(cobContentsForeground->Colour());
  for (const THhpSection& s : kHhpSections) v.Sections[QLatin1String(s.column)] = Editor(s.editor)->toPlainText();
  v.Master = Box("xbxMaster")->isChecked();
  v.AddSlaveSupport = Box("xbxAddSlaveSupport")->isChecked();
  v.InternalFileName = fldDisplaySlaveTopic->text();
  // The dialog closes only when storing succeeded; otherwise it stays open with all entries in
  // place.
  if (StoreHhpOptions(dm, v)) done(mrOk);
}

bool ShowHtmlHelpOptions(Tdm& module, const TSettingsDialogHooks& hooks, QWidget* owner) {
  // Made before the dialog, because the dialog writes to the project while it is open and not just
  // at OK.
  TOptionsDialogChanges changes(module);
  bool ok = false;
  {
    // The inner block destroys the dialog before the changes are kept and the editors are
    // recoloured.
    TfrmHHP dialog(module, hooks, owner);
    ok = ExecModal(dialog, QStringLiteral("TfrmHHP")) == mrOk;
  }
  if (ok) {
    // Reached only after OK; on Cancel the change record is destroyed without this call.
    changes.Keep();
    if (hooks.ApplyEditorBackgroundColours) hooks.ApplyEditorBackgroundColours();
    // The Windows page may have changed the windows, so their names are loaded again.
    module.LoadWindowNames();
  }
  return ok;
}

}  // namespace zeruzi
