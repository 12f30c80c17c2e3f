// tq_hpj.cpp
#include "settings/outputs/winhelp/tq_hpj.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/charsets.h"
#include "app/diagnostic_log.h"
#include "app/tntpxedit.h"
#include "app/tq_smallforms.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "platform/db/dataset.h"
#include "platform/ui/modal.h"
#include "settings/colour_button.h"
#include "settings/hhp_windows.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Builds the WinHelp options dialog in code and moves its values between the widgets and the
// store. The constructor creates all pages, fills them, then shows the first page, and the signal
// connections are already live while values load. Project-wide options are loaded into FOptions,
// shown in the widgets and, on OK, collected into a copy that goes to the store in one call.
// Window rows take a separate path: they are read and written one at a time. FShownWindow names
// the row the window fields currently hold, and FLoadingWindow mutes the window list's change
// signal while code refills it.
QString T(const char* key) { return GetUIText(QLatin1String(key)); }

// Returns the same pointer with its own type, so creating, naming and assigning a widget fit in
// one expression.
template <class W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

// The box has no parent yet; it gets one when its layout is attached to a page widget.
QCheckBox* Check(const char* name, const QString& text) { return Named(new QCheckBox(text), name); }

QSpinBox* Spin(const char* name) {
  auto* s = Named(new QSpinBox, name);
  // QSpinBox clamps setValue to this range: a stored 1280 shows as 1024, and the next save of the
  // window writes 1024.
  s->setRange(-1, 1024);
  return s;
}

// findText matches the whole text, case included. When nothing matches it returns -1, which leaves
// the box with no selection, and currentText() is then empty when OK collects it.
void SelectText(QComboBox* box, const QString& text) { box->setCurrentIndex(box->findText(text)); }

}  // namespace

// The order matters: LoadFieldsEtc writes into widgets that BuildPages creates, and ShowPage needs
// the page stack and all six buttons.
TfrmHPJ::TfrmHPJ(Tdm& module, QWidget* parent) : QDialog(parent), dm(module) {
  setObjectName(QStringLiteral("frmHPJ"));
  setWindowTitle(WithoutAcceleratorMark(T("IDS_HLP_COMPILER_OPTIONS")));
  BuildPages();
  LoadFieldsEtc();
  ShowPage(0);
}

// Registers the box under its column name. LoadFieldsEtc and btnOKClick walk FTextBoxes, so a new
// text box needs just this call to be loaded and stored. Each column name must be used once, as a
// second insert would replace the first box in the map.
QPlainTextEdit* TfrmHPJ::TextBox(const char* name, const QString& column) {
  auto* box = Named(new QPlainTextEdit, name);
  FTextBoxes.insert(column, box);
  return box;
}

// Creates every widget and connection. The blocks below add their pages to the stack in the order
// they run, so a block's position decides its page index.
void TfrmHPJ::BuildPages() {
  auto* root = new QVBoxLayout(this);
  // The dialog's own heading names it; each page below carries its button's name.
  labHeading = Named(new QLabel(WithoutAcceleratorMark(T("IDS_HLP_COMPILER_OPTIONS"))), "labHeading");
  QFont headingFont = labHeading->font();
  headingFont.setBold(true);
  headingFont.setPointSizeF(headingFont.pointSizeF() * 1.5);
  labHeading->setFont(headingFont);
  root->addWidget(labHeading);
  auto* body = new QHBoxLayout;
  root->addLayout(body);
  auto* side = new QVBoxLayout;
  body->addLayout(side);
  pages = Named(new QStackedWidget, "pcHPJ");
  body->addWidget(pages, 1);
  // Makes one side button. The inner lambda outlives this method, so it captures the page number
  // by value. Auto-exclusive buttons under one parent behave like radio buttons: clicking the
  // checked one leaves it checked.
  const auto button = [&](const char* name, const char* key, int page) {
    auto* b = Named(new QToolButton, name);
    b->setText(T(key));
    b->setCheckable(true);
    b->setAutoExclusive(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumWidth(170);
    connect(b, &QToolButton::clicked, this, [this, page] { ShowPage(page); });
    side->addWidget(b);
    return b;
  };
  // These numbers must agree with the order of the page blocks below, with the list in ShowPage
  // and with the offsets in HelpContext. Moving a page means changing all of them.
  btnGS = button("btnGS", "IDS_GENERAL_SETTINGS", 0);
  btnCI = button("btnCI", "IDS_COPYRIGHT_AND_ICON", 1);
  btnWI = button("btnWI", "IDS_WINDOWS", 2);
  btnAS = button("btnAS", "IDS_APPLICATION_SUPPORT", 3);
  btnCP = button("btnCP", "IDS_CONTENTS_PROPERTIES", 4);
  btnAO = button("btnAO", "IDS_ADVANCED_OPTIONS", 5);
  side->addStretch();

  // Appends a page to the stack and returns its layout, so the caller adds its rows beneath the
  // heading.
  const auto page = [&](const char* name, const char* key) {
    auto* w = Named(new QWidget, name);
    auto* layout = new QVBoxLayout(w);
    auto* heading = new QLabel(T(key));
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    heading->setFont(f);
    layout->addWidget(heading);
    pages->addWidget(w);
    return layout;
  };

  // General settings.
  {
    auto* layout = page("tsGeneralOptions", "IDS_GENERAL_SETTINGS");
    auto* form = new QFormLayout;
    layout->addLayout(form);
    fldHelpTitle = Named(new QLineEdit, "fldHelpTitle");
    form->addRow(T("IDS_HELP_TITLE"), fldHelpTitle);
    fldDefaultTopic = Named(new QComboBox, "fldDefaultTopic");
    // Editable, so a first topic that is not in the Topics list can still be shown and typed.
    fldDefaultTopic->setEditable(true);
    form->addRow(T("IDS_DISPLAY_THIS_TOPIC_FIRST"), fldDefaultTopic);
    cbxLanguage = Named(new QComboBox, "cbxLanguage");
    QStringList languages;
    for (const QString& code : LanguageCodes()) languages << LanguageCodeToLanguageName(code);
    // Sorting is harmless to the stored value, because OK stores the language name and not its
    // position. The character sets below keep the order of CharsetNumbers().
    languages.sort(Qt::CaseInsensitive);
    cbxLanguage->addItems(languages);
    form->addRow(T("IDS_LANGUAGE"), cbxLanguage);
    QStringList charsets;
    for (const QString& number : CharsetNumbers()) charsets << CharsetNumberToCharsetName(number);
    cbxCharSet = Named(new QComboBox, "cbxCharSet");
    cbxCharSet->addItems(charsets);
    form->addRow(T("IDS_CHARACTER_SET"), cbxCharSet);
    cbxDialogFontname = Named(new QComboBox, "cbxDialogFontname");
    // The empty first entry stands for no chosen font; LoadFieldsEtc falls back to it when the
    // stored font is not among the installed families.
    cbxDialogFontname->addItem(QString());
    cbxDialogFontname->addItems(QFontDatabase::families());
    cbxDialogSize = Named(new QComboBox, "cbxDialogSize");
    // Sizes are kept and compared as text, so a stored size outside this list, such as 13, leaves
    // the box without a selection.
    for (const char* size : {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"}) {
      cbxDialogSize->addItem(QLatin1String(size));
    }
    cbxDialogCharset = Named(new QComboBox, "cbxDialogCharset");
    cbxDialogCharset->addItems(charsets);
    auto* font = new QHBoxLayout;
    font->addWidget(cbxDialogFontname, 1);
    font->addWidget(cbxDialogSize);
    font->addWidget(cbxDialogCharset);
    form->addRow(T("IDS_DIALOG_FONT_SETTINGS"), font);
    xbxFTS = Check("xbxFTS", T("IDS_GENERATE_FULL_TEXT_SEARCH"));
    xbxCompress = Check("xbxCompress", T("IDS_COMPRESS"));
    xbxDBCS = Check("xbxDBCS", T("IDS_USE_DBCS"));
    layout->addWidget(xbxFTS);
    layout->addWidget(xbxCompress);
    layout->addWidget(xbxDBCS);
    layout->addStretch();
  }
  // Copyright and icon.
  {
    auto* layout = page("tsTitleCopyright", "IDS_COPYRIGHT_AND_ICON");
    auto* form = new QFormLayout;
    layout->addLayout(form);
    fldCopyright = Named(new QLineEdit, "fldCopyright");
    form->addRow(T("IDS_COPYRIGHT"), fldCopyright);
    rvCitation = TextBox("rvCitation", QStringLiteral("HpjCitation"));
    form->addRow(T("IDS_CITATION"), rvCitation);
    fldIcon = Named(new QLineEdit, "fldIcon");
    btnIcon = Named(new QPushButton(QStringLiteral("...")), "btnIcon");
    btnIcon->setMaximumWidth(40);
    imgIcon = Named(new QLabel, "imgIcon");
    imgIcon->setFixedSize(36, 36);
    imgIcon->setAlignment(Qt::AlignCenter);
    imgIcon->setFrameShape(QFrame::StyledPanel);
    auto* icon = new QHBoxLayout;
    icon->addWidget(fldIcon, 1);
    icon->addWidget(btnIcon);
    icon->addWidget(imgIcon);
    form->addRow(T("IDS_ICON"), icon);
    // textChanged also fires for setText, so typing, picking a file and loading the stored path
    // all refresh the preview without calling it themselves.
    connect(fldIcon, &QLineEdit::textChanged, this, &TfrmHPJ::ShowIconPreview);
    connect(btnIcon, &QPushButton::clicked, this, [this] {
      TDialogRequest request;
      request.kind = TDialogKind::OpenFile;
      request.formName = QStringLiteral("OpenPictureDialog1");
      request.caption = QStringLiteral("Select an Icon");
      request.filter = QStringLiteral("Icon (*.ico)|*.ico");
      request.initialPath = fldIcon->text();
      request.owner = this;
      const TDialogAnswer answer = RunDialog(request);
      // A cancelled dialog or an empty answer leaves the present path as it is.
      if (answer.result == mrOk && !answer.text.isEmpty()) fldIcon->setText(answer.text);
    });
    layout->addStretch();
  }
  // Windows.
  {
    auto* layout = page("tsWindows", "IDS_WINDOWS");
    auto* top = new QHBoxLayout;
    cmbWindows = Named(new QComboBox, "cmbWindows");
    btnAddWindow = Named(new QPushButton(QStringLiteral("+")), "btnAddWindow");
    btnAddWindow->setToolTip(QStringLiteral("Add Window"));
    btnDeleteWindow = Named(new QPushButton(QStringLiteral("-")), "btnDeleteWindow");
    btnDeleteWindow->setToolTip(QStringLiteral("Delete Window"));
    top->addWidget(new QLabel(T("IDS_WINDOW_NAME")));
    top->addWidget(cmbWindows, 1);
    top->addWidget(btnAddWindow);
    top->addWidget(btnDeleteWindow);
    layout->addLayout(top);
    auto* form = new QFormLayout;
    fldWindowTitle = Named(new QLineEdit, "fldWindowTitle");
    form->addRow(T("IDS_TITLE"), fldWindowTitle);
    cobNonscroll = new TColourButton("cobNonscroll");
    cobScroll = new TColourButton("cobScroll");
    form->addRow(T("IDS_HEADER_NONSCROLL"), cobNonscroll);
    form->addRow(T("IDS_TOPIC_TEXT_SCROLL"), cobScroll);
    layout->addLayout(form);
    auto* size = Named(new QGroupBox(T("IDS_SIZE_AND_POSITION")), "grpSize");
    auto* grid = new QGridLayout(size);
    fldLeft = Spin("fldLeft");
    fldTop = Spin("fldTop");
    fldWidth = Spin("fldWidth");
    fldHeight = Spin("fldHeight");
    grid->addWidget(new QLabel(T("IDS_LEFT")), 0, 0);
    grid->addWidget(fldLeft, 0, 1);
    grid->addWidget(new QLabel(T("IDS_TOP")), 0, 2);
    grid->addWidget(fldTop, 0, 3);
    grid->addWidget(new QLabel(T("IDS_WIDTH")), 1, 0);
    grid->addWidget(fldWidth, 1, 1);
    grid->addWidget(new QLabel(T("IDS_HEIGHT")), 1, 2);
    grid->addWidget(fldHeight, 1, 3);
    auto* row = new QHBoxLayout;
    row->addWidget(size);
    auto* attributes = Named(new QGroupBox(T("IDS_ATTRIBUTES")), "grpAttributes");
    auto* attr = new QVBoxLayout(attributes);
    xbxAutoSize = Check("xbxAutoSize", T("IDS_AUTO_SIZE_WINHELP_HEIGHT"));
    xbxMaximize = Check("xbxMaximize", T("IDS_MAX_WINDOW"));
    xbxKeepOnTop = Check("xbxKeepOnTop", T("IDS_KEEP_WINDOW_ON_TOP"));
    attr->addWidget(xbxAutoSize);
    attr->addWidget(xbxMaximize);
    attr->addWidget(xbxKeepOnTop);
    row->addWidget(attributes);
    layout->addLayout(row);
    auto* buttons = Named(new QGroupBox(T("IDS_BUTTONS")), "tsButtons");
    auto* b = new QGridLayout(buttons);
    xbxContents = Check("xbxContents", T("IDS_CONTENTS"));
    xbxIndex = Check("xbxIndex", T("IDS_INDEX"));
    xbxHelpTopics = Check("xbxHelpTopics", T("IDS_HELP_TOPICS"));
    xbxFind = Check("xbxFind", T("IDS_FIND2"));
    xbxBack = Check("xbxBack", T("IDS_BACK"));
    xbxOptions = Check("xbxOptions", T("IDS_OPTIONS"));
    xbxBrowse = Check("xbxBrowse", T("IDS_BROWSE"));
    xbxPrint = Check("xbxPrint", T("IDS_PRINT"));
    b->addWidget(xbxContents, 0, 0);
    b->addWidget(xbxIndex, 1, 0);
    // The label spans both rows between Contents/Index and Help Topics, showing the either-or
    // choice that CoupleChecks enforces.
    b->addWidget(new QLabel(T("IDS_OR")), 0, 1, 2, 1);
    b->addWidget(xbxHelpTopics, 0, 2, 2, 1);
    b->addWidget(xbxFind, 0, 3);
    b->addWidget(xbxBack, 1, 3);
    b->addWidget(xbxOptions, 0, 4);
    b->addWidget(xbxBrowse, 1, 4);
    b->addWidget(xbxPrint, 0, 5);
    layout->addWidget(buttons);
    layout->addStretch();
    // When this signal arrives the list already shows the new name but the fields still hold the
    // old window. Going from Main to a second window therefore saves the fields under Main first,
    // then loads the second row, which moves FShownWindow on. An empty FShownWindow means there is
    // no row to save.
    connect(cmbWindows, &QComboBox::currentTextChanged, this, [this](const QString& name) {
      if (FLoadingWindow) return;
      if (!FShownWindow.isEmpty() && FShownWindow != name) SaveWindowProperties(FShownWindow);
      LoadWindowProperties(name);
    });
    connect(btnAddWindow, &QPushButton::clicked, this, &TfrmHPJ::btnAddWindowClick);
    connect(btnDeleteWindow, &QPushButton::clicked, this, &TfrmHPJ::btnDeleteWindowClick);
    // A picked colour is saved at once, and since SaveWindowProperties writes the whole row,
    // pending edits of the other window fields go with it. Without a colour pick those edits wait
    // for a window switch, an added window or OK.
    for (TColourButton* c : {cobNonscroll, cobScroll}) {
      connect(c, &TColourButton::Picked, this, [this] { SaveWindowProperties(FShownWindow); });
    }
  }
  // Application support.
  {
    auto* layout = page("tsAppSupport", "IDS_APPLICATION_SUPPORT");
    xbxGenerateBasFile = Check("xbxGenerateBasFile", T("IDS_GENERATE_BAS_FILE"));
    layout->addWidget(xbxGenerateBasFile);
    auto* form = new QFormLayout;
    fldPrecede = Named(new QLineEdit, "fldPrecede");
    fldConstantPrefix = Named(new QLineEdit, "fldConstantPrefix");
    form->addRow(T("IDS_PRECEDE_EACH_LINE"), fldPrecede);
    form->addRow(T("IDS_CONSTANT_PREFIX"), fldConstantPrefix);
    rvVbAppend = TextBox("rvVbAppend", QStringLiteral("VbAppend"));
    form->addRow(T("IDS_APPEND_THE_FOLLOWING"), rvVbAppend);
    layout->addLayout(form);
    xbxGenerateHhFile = Check("xbxGenerateHhFile", T("IDS_GENERATE_HH_FILE"));
    layout->addWidget(xbxGenerateHhFile);
    layout->addStretch();
  }
  // Contents properties.
  {
    auto* layout = page("tsContents", "IDS_CONTENTS_PROPERTIES");
    auto* form = new QFormLayout;
    RvLinkFiles = TextBox("RvLinkFiles", QStringLiteral("HlpCntLinkFiles"));
    RvIndexFiles = TextBox("RvIndexFiles", QStringLiteral("HlpCntIndexFiles"));
    RvTabs = TextBox("RvTabs", QStringLiteral("HlpCntTabs"));
    form->addRow(T("IDS_LINK_FILES"), RvLinkFiles);
    form->addRow(T("IDS_INDEX_FILES"), RvIndexFiles);
    form->addRow(T("IDS_TABS"), RvTabs);
    layout->addLayout(form);
  }
  // Advanced options: one text box per project-file section.
  {
    auto* layout = page("tsAdvancedOptions", "IDS_ADVANCED_OPTIONS");
    auto* tabs = Named(new QTabWidget, "pcAdvanced");
    rvOptions = TextBox("rvOptions", QStringLiteral("HpjOptions"));
    rvConfig = TextBox("rvConfig", QStringLiteral("HpjConfig"));
    rvFiles = TextBox("rvFiles", QStringLiteral("HpjFiles"));
    rvMap = TextBox("rvMap", QStringLiteral("HpjMap"));
    rvAlias = TextBox("rvAlias", QStringLiteral("HpjAlias"));
    rvOther = TextBox("rvOther", QStringLiteral("HpjOther"));
    tabs->addTab(rvOptions, QStringLiteral("[Options]"));
    tabs->addTab(rvConfig, QStringLiteral("[Config]"));
    tabs->addTab(rvFiles, QStringLiteral("[Files]"));
    tabs->addTab(rvMap, QStringLiteral("[Map]"));
    tabs->addTab(rvAlias, QStringLiteral("[Alias]"));
    tabs->addTab(rvOther, QStringLiteral("Other"));
    layout->addWidget(tabs, 1);
  }
  auto* bottom = new QHBoxLayout;
  btnHelp = Named(new QPushButton(T("IDS_HELP")), "btnHelp");
  bottom->addWidget(btnHelp);
  // The topic is given as a lambda because the current page changes while the dialog is open; a
  // number taken here would stay that of the page current during construction.
  InstallWindowHelp(this, {0, QStringLiteral("TfrmHPJ")}, btnHelp, [this] { return THelpTopic{HelpContext(), {}}; });
  bottom->addStretch();
  btnOK = Named(new QPushButton(T("IDS_OK")), "btnOK");
  btnCancel = Named(new QPushButton(T("IDS_CANCEL")), "btnCancel");
  btnOK->setDefault(true);
  bottom->addWidget(btnOK);
  bottom->addWidget(btnCancel);
  root->addLayout(bottom);
  // OK runs btnOKClick and not accept() directly, because a failed store must keep the dialog
  // open.
  connect(btnOK, &QPushButton::clicked, this, &TfrmHPJ::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Runs after the page blocks, since it connects check boxes that they create.
  CoupleChecks();
  resize(820, 560);
}

// Keeps check boxes that depend on or exclude each other consistent. The first group listens to
// clicked, which only user action raises; the others listen to toggled, which setChecked raises
// too, so those rules also apply while stored values are loaded.
void TfrmHPJ::CoupleChecks() {
  // Full-text search needs compression.
  for (QCheckBox* box : {xbxFTS, xbxCompress, xbxDBCS}) {
    // Clearing compression while full-text search is on sets it again at once. Values set by code
    // pass unchanged, as setChecked does not raise clicked.
    connect(box, &QCheckBox::clicked, this, [this] {
      if (xbxFTS->isChecked()) xbxCompress->setChecked(true);
    });
  }
  // One map file form at a time.
  connect(xbxGenerateBasFile, &QCheckBox::toggled, this, [this](bool on) {
    if (on) xbxGenerateHhFile->setChecked(false);
  });
  connect(xbxGenerateHhFile, &QCheckBox::toggled, this, [this](bool on) {
    if (on) xbxGenerateBasFile->setChecked(false);
  });
  // Help Topics stands for Contents and Index together.
  const auto buttons = [this] {
    const bool either = xbxContents->isChecked() || xbxIndex->isChecked();
    if (either) xbxHelpTopics->setChecked(false);
    xbxHelpTopics->setEnabled(!either);
    const bool topics = xbxHelpTopics->isChecked();
    if (topics) {
      xbxContents->setChecked(false);
      xbxIndex->setChecked(false);
    }
    xbxContents->setEnabled(!topics);
    xbxIndex->setEnabled(!topics);
  };
  for (QCheckBox* box : {xbxContents, xbxIndex, xbxHelpTopics}) connect(box, &QCheckBox::toggled, this, buttons);
  // Auto-size and maximize exclude each other but may both be off. LoadWindowProperties sets
  // maximize second, so it wins if a row has both.
  connect(xbxAutoSize, &QCheckBox::toggled, this, [this](bool on) {
    if (on) xbxMaximize->setChecked(false);
  });
  connect(xbxMaximize, &QCheckBox::toggled, this, [this](bool on) {
    if (on) xbxAutoSize->setChecked(false);
  });
}

// The Windows page, index 2, gives 10196 and Advanced Options, index 5, gives 10199. A page
// inserted in between would shift the topics of those after it.
int TfrmHPJ::HelpContext() const {
  // The topics of the six pages follow each other in button order.
  return 10194 + pages->currentIndex();
}


void TfrmHPJ::ShowIconPreview() {
  const QString file = fldIcon->text().trimmed();
  QImageReader reader(file);
  // An icon file holds several sizes; the one nearest the preview is shown.
  QImage best;
  if (!file.isEmpty()) {
    // Reads image after image and stops at the first that cannot be read, keeping the best so far.
    // With widths 16, 32 and 48 the distances from 32 are 16, 0 and 16, so the 32 is kept; on a
    // tie the earlier image stays.
    do {
      const QImage image = reader.read();
      if (image.isNull()) break;
      if (best.isNull() || qAbs(image.width() - 32) < qAbs(best.width() - 32)) best = image;
    } while (reader.jumpToNextImage());
  }
  // An empty, half-typed or unreadable path simply blanks the preview, with no message, since this
  // runs at every keystroke.
  if (best.isNull()) {
    imgIcon->clear();
    return;
  }
  // Small icons are enlarged as well, so a 16 by 16 image fills 32 by 32; a 48 by 24 image becomes
  // 32 by 16.
  imgIcon->setPixmap(QPixmap::fromImage(best.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Switches the stack and the button look together, so it works for a click and for a call from
// code. The index is 0 to 5.
void TfrmHPJ::ShowPage(int index) {
  pages->setCurrentIndex(index);
  const QList<QToolButton*> all{btnGS, btnCI, btnWI, btnAS, btnCP, btnAO};
  for (int i = 0; i < all.size(); ++i) {
    // Qt ignores unchecking the checked button of an auto-exclusive group; the old button is
    // released when the loop checks the new one.
    all[i]->setChecked(i == index);
    all[i]->setAutoRaise(i != index);
  }
}

// Fills every page from the project. An exception is logged and ends the filling at that point; it
// does not reach the constructor, so the dialog still opens.
void TfrmHPJ::LoadFieldsEtc() {
  try {
    // The loaded set is kept whole, because btnOKClick starts from it and overwrites only what has
    // a field.
    FOptions = LoadWinHelpOptions(dm);
    fldHelpTitle->setText(FOptions.helpTitle);
    auto topics = std::make_unique<zdb::TADODataSet>(nullptr, QStringLiteral("dsHpjTopics"));
    topics->SetConnection(dm.db);
    topics->SetCommandText(QStringLiteral("select ContextString from Topics where PageType='T' order by ContextString"));
    topics->Open();
    for (topics->First(); !topics->Eof(); topics->Next()) {
      fldDefaultTopic->addItem(topics->FieldByName(QStringLiteral("ContextString")).AsString());
    }
    // Set after the list is filled, because the first item added to an empty box becomes its
    // current text.
    fldDefaultTopic->setCurrentText(FOptions.defaultTopic);
    SelectText(cbxLanguage, FOptions.language);
    SelectText(cbxCharSet, FOptions.charset);
    fldCopyright->setText(FOptions.copyright);
    // findText gives -1 for a font that is not installed; the lower bound of 0 turns that into the
    // empty first entry.
    cbxDialogFontname->setCurrentIndex(std::max(0, cbxDialogFontname->findText(FOptions.fontName)));
    SelectText(cbxDialogSize, FOptions.fontSize);
    SelectText(cbxDialogCharset, FOptions.dialogCharset);
    xbxFTS->setChecked(FOptions.fts);
    xbxCompress->setChecked(FOptions.compress);
    xbxDBCS->setChecked(FOptions.dbcs);
    fldIcon->setText(FOptions.icon);
    xbxGenerateBasFile->setChecked(FOptions.bas);
    fldPrecede->setText(FOptions.precede);
    fldConstantPrefix->setText(FOptions.constantPrefix);
    xbxGenerateHhFile->setChecked(FOptions.hh);
    for (auto it = FTextBoxes.cbegin(); it != FTextBoxes.cend(); ++it) {
      it.value()->setPlainText(FOptions.texts.value(it.key()));
      // From here on the modified flag reports the author's edits alone; btnOKClick passes the
      // citation's flag on to the store.
      it.value()->document()->setModified(false);
    }
    LoadWindowNames();
    if (cmbWindows->count() == 0) {
      // A project without windows gets its main window at once.
      AddHhpWindow(dm, QStringLiteral("Main"), FOptions.helpTitle);
      // The starting values respect the rules of CoupleChecks: Help Topics without Contents or
      // Index, and auto-size without maximize. LoadWindowNames then runs again so that the new row
      // is selected and shown.
      TWinHelpWindow main;
      main.name = QStringLiteral("Main");
      main.title = FOptions.helpTitle;
      main.width = 300;
      main.height = 400;
      main.helpTopics = main.options = main.browse = main.autoSizeHeight = main.keepOnTop = true;
      main.backColorScroll = main.backColorNonscroll = 0xFFFFFF;
      SaveWinHelpWindow(dm, main.name, main);
      LoadWindowNames();
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("LoadFieldsEtc exception: ") + QString::fromUtf8(e.what()));
  }
}

// Refills the list and shows Main, or the first window if there is no Main. Clearing and filling
// the box change its current text, so the flag stops the change handler from saving or loading
// rows halfway through.
void TfrmHPJ::LoadWindowNames() {
  FLoadingWindow = true;
  cmbWindows->clear();
  cmbWindows->addItems(WinHelpWindowNames(dm));
  FLoadingWindow = false;
  // After a deletion the fields still hold the deleted window. With no shown name, nothing can
  // save them back under it.
  FShownWindow.clear();
  if (cmbWindows->count() == 0) return;
  const int main = cmbWindows->findText(QStringLiteral("Main"));
  FLoadingWindow = true;
  cmbWindows->setCurrentIndex(main >= 0 ? main : 0);
  FLoadingWindow = false;
  // Loaded by an explicit call: the signal is muted, and it would not come at all if the chosen
  // entry were already current.
  LoadWindowProperties(cmbWindows->currentText());
}

// Shows one stored window. FShownWindow is set last, so if the row cannot be loaded, the fields
// and the name they belong to still match.
void TfrmHPJ::LoadWindowProperties(const QString& name) {
  TWinHelpWindow w;
  if (!LoadWinHelpWindow(dm, name, w)) return;
  fldWindowTitle->setText(w.title);
  cobNonscroll->SetColour(int(w.backColorNonscroll));
  cobScroll->SetColour(int(w.backColorScroll));
  fldLeft->setValue(w.left);
  fldTop->setValue(w.top);
  fldWidth->setValue(w.width);
  fldHeight->setValue(w.height);
  // Clear the coupled boxes first so the pairs come out as stored.
  for (QCheckBox* box : {xbxContents, xbxIndex, xbxHelpTopics, xbxAutoSize, xbxMaximize}) box->setChecked(false);
  xbxAutoSize->setChecked(w.autoSizeHeight);
  xbxMaximize->setChecked(w.maximize);
  xbxKeepOnTop->setChecked(w.keepOnTop);
  xbxContents->setChecked(w.contents);
  xbxIndex->setChecked(w.index);
  // Setting this box runs the coupling from CoupleChecks. A row that has Help Topics together with
  // Contents or Index therefore ends with Help Topics cleared.
  xbxHelpTopics->setChecked(w.helpTopics);
  xbxFind->setChecked(w.find);
  xbxBack->setChecked(w.back);
  xbxOptions->setChecked(w.options);
  xbxBrowse->setChecked(w.browse);
  xbxPrint->setChecked(w.print);
  // The main window's height is the help file's own.
  xbxAutoSize->setEnabled(name != QLatin1String("Main"));
  FShownWindow = name;
}

// Writes the whole row from the widgets. The caller must pass the name of the window whose values
// the fields hold, normally FShownWindow; another name would receive this window's values.
void TfrmHPJ::SaveWindowProperties(const QString& name) {
  TWinHelpWindow w;
  w.name = name;
  w.title = fldWindowTitle->text();
  w.backColorNonscroll = cobNonscroll->Colour();
  w.backColorScroll = cobScroll->Colour();
  w.left = fldLeft->value();
  w.top = fldTop->value();
  w.width = fldWidth->value();
  w.height = fldHeight->value();
  w.autoSizeHeight = xbxAutoSize->isChecked();
  w.maximize = xbxMaximize->isChecked();
  w.keepOnTop = xbxKeepOnTop->isChecked();
  w.contents = xbxContents->isChecked();
  w.index = xbxIndex->isChecked();
  w.helpTopics = xbxHelpTopics->isChecked();
  w.find = xbxFind->isChecked();
  w.back = xbxBack->isChecked();
  w.options = xbxOptions->isChecked();
  w.browse = xbxBrowse->isChecked();
  w.print = xbxPrint->isChecked();
  SaveWinHelpWindow(dm, name, w);
}

void TfrmHPJ::btnAddWindowClick() {
  try {
    // The fields are about to show the new window, so the present one is saved first. That save
    // stands even if the prompt is cancelled.
    if (!FShownWindow.isEmpty()) SaveWindowProperties(FShownWindow);
    TfrmGetResponse prompt(this);
    prompt.setWindowTitle(T("IDS_NEW_WINDOW"));
    prompt.lblTitle->setText(T("IDS_NEW_WINDOW_NAME"));
    prompt.btnHelp->hide();
    if (ExecModal(prompt, QStringLiteral("TfrmGetResponse")) != mrOk) return;
    const QString name = prompt.editText->text();
    // The new window's title comes from the help title as it stands in the field, even if it is
    // not stored yet. An empty name or a failed insert ends the command without a message.
    switch (AddHhpWindow(dm, name, fldHelpTitle->text())) {
      case TAddWindowResult::Empty:
      case TAddWindowResult::Failed:
        return;
      case TAddWindowResult::TooLong:
        TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_WINDOW_LIMIT8"), {}, MB_OK | MB_ICONWARNING);
        return;
      case TAddWindowResult::Exists:
        TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_WINDOW_EXISTS"), {}, MB_OK | MB_ICONWARNING);
        return;
      case TAddWindowResult::Added:
        break;
    }
    dm.LoadWindowNames();
    // Filled here and not through LoadWindowNames(), which would select Main; the new window
    // should be the one shown. The flag mutes the signals, so the row is loaded explicitly
    // afterwards.
    FLoadingWindow = true;
    cmbWindows->clear();
    cmbWindows->addItems(WinHelpWindowNames(dm));
    cmbWindows->setCurrentIndex(cmbWindows->findText(name));
    FLoadingWindow = false;
    LoadWindowProperties(name);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnAddWindowClick exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmHPJ::btnDeleteWindowClick() {
  try {
    const QString name = cmbWindows->currentText();
    // Main has to stay: it is the window LoadWindowNames prefers, and the one LoadFieldsEtc
    // creates for a project without windows.
    if (name == QLatin1String("Main")) {
      TranslatedMessageBox(QStringLiteral("IDS_CONFIRM"), QStringLiteral("IDS_CANNOT_DELETE_MAIN_WINDOW"), {},
                           MB_OK | MB_ICONINFORMATION);
      return;
    }
    if (TranslatedMessageBox(QStringLiteral("IDS_CONFIRM"), QStringLiteral("IDS_CONFIRM_DELETE_WINDOW"), {},
                             MB_YESNO | MB_ICONQUESTION) == mrNo) {
      return;
    }
    // The row goes first, so both lists are read without it. The module's own list is refreshed
    // before the dialog's, which then falls back to Main.
    DeleteHhpWindow(dm, name);
    dm.LoadWindowNames();
    LoadWindowNames();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnDeleteWindowClick exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmHPJ::btnOKClick() {
  // The shown window is saved by its own call, because window rows are not part of the options set
  // stored below.
  if (!FShownWindow.isEmpty()) SaveWindowProperties(FShownWindow);
  // Working on a copy keeps values without a field as loaded, and leaves FOptions untouched if the
  // store fails and OK is pressed again.
  TWinHelpOptions o = FOptions;
  o.helpTitle = fldHelpTitle->text();
  // Trimmed because the topic can be typed freely, and stray spaces would keep it from matching a
  // context string.
  o.defaultTopic = fldDefaultTopic->currentText().trimmed();
  o.language = cbxLanguage->currentText();
  o.charset = cbxCharSet->currentText();
  o.copyright = fldCopyright->text();
  o.fontName = cbxDialogFontname->currentText();
  o.fontSize = cbxDialogSize->currentText();
  o.dialogCharset = cbxDialogCharset->currentText();
  o.fts = xbxFTS->isChecked();
  o.compress = xbxCompress->isChecked();
  o.dbcs = xbxDBCS->isChecked();
  o.icon = fldIcon->text();
  o.bas = xbxGenerateBasFile->isChecked();
  o.precede = fldPrecede->text();
  o.constantPrefix = fldConstantPrefix->text();
  o.hh = xbxGenerateHhFile->isChecked();
  for (auto it = FTextBoxes.cbegin(); it != FTextBoxes.cend(); ++it) o.texts[it.key()] = it.value()->toPlainText();
  o.citationModified = rvCitation->document()->isModified();
  QString error;
  // A failed store is rolled back and logged; the dialog stays open with the author's entries.
  if (!StoreWinHelpOptions(dm, o, &error)) return;
  accept();
}

// Blocks until the dialog closes. After OK the module's window names are read again; adding and
// deleting windows already refresh them inside the dialog, so Cancel needs no reload.
bool ShowWinHelpOptions(Tdm& module, QWidget* owner) {
  TfrmHPJ dialog(module, owner);
  const bool ok = ExecModal(dialog, QStringLiteral("TfrmHPJ")) == mrOk;
  if (ok) module.LoadWindowNames();
  return ok;
}

}  // namespace zeruzi
