// tq_hhpw.cpp
//
// The Windows page of the HTML Help options: one control per field of the
// window definitions table (hhp_windows.h gives which), the window list with
// adding and deleting, colours saved the moment they are picked, the
// simulated button bar and the topic pickers of the URL fields.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPalette>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <span>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/picker_button.h"
#include "app/ui_texts.h"
#include "app/tq_smallforms.h"
#include "app/tntpxedit.h"
#include "platform/ui/modal.h"
#include "settings/colour_button.h"
#include "settings/tq_hhp.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Names the widget and hands the same pointer back, so creation and naming fit in one expression.
// The names matter beyond display: ReadPage, WritePage, btnWHideClick and others find their
// controls by them with findChild, so a changed name silently breaks a lookup.
template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

// The toolbar button of the simulated bar that each box shows.
const std::pair<const char*, const char*> kSimulatedButtons[] = {
    {"btnHide", "btnWHide"},   {"btnLocate", "btnWLocate"},   {"btnBack", "btnWBack"},   {"btnForward", "btnWForward"},
    {"btnStop", "btnWStop"},   {"btnHome", "grpHome"},        {"btnRefresh", "btnWRefresh"}, {"btnFont", "btnWFont"},
    {"btnPrint", "btnWPrint"}, {"btnOptions", "btnWOptions"}, {"btnJump1", "grpButton1"}, {"btnJump2", "grpButton2"}};

// The caption of each field's control (box text or label), by field.
const std::pair<const char*, const char*> kFieldCaptions[] = {
    {"BackColorNonscroll", "IDS_DUP_NONSCROLL_ABOVE_HT"}, {"BackColorScroll", "IDS_HELP_TEXT"}, {"Left", "IDS_LEFT"},
    {"Top", "IDS_TOP"}, {"Width", "IDS_WIDTH"}, {"Height", "IDS_HEIGHT"}, {"HSavePosition", "IDS_STORE_WINDOWS_POSITION"},
    {"HContentsWidth", "IDS_CONTENTS_PANE_WIDTH"}, {"HShowButtonBarAndContents", "IDS_SHOW_BUTTON_BAR_CONTENTS"},
    {"HOpenWithContentsClosed", "IDS_OPEN_CONTENTS_CLOSED"}, {"HAutoShowContents", "IDS_AUTO_SHOW_HIDE_CONTENTS"},
    {"HSyncContentsAndTopics", "IDS_SYNCH_CONTENTS_TOPICS"}, {"HShowSearchTab", "IDS_SEARCH_TAB"},
    {"HShowAdvancedSearch", "IDS_ADV_SEARCH"}, {"HShowFavorites", "IDS_FAVORITES_TAB"}, {"HDefaultTab", "IDS_DEFAULT_TAB"},
    {"HBHideShow", "IDS_HIDE_SHOW"}, {"HBLocate", "IDS_LOCATE"}, {"HBBack", "IDS_BACK"}, {"HBForward", "IDS_FORWARD"},
    {"HBStop", "IDS_STOP"}, {"HBRefresh", "IDS_REFRESH"}, {"HBFontZoom", "IDS_FONT"}, {"HBPrint", "IDS_PRINT"},
    {"HBOptions", "IDS_OPTIONS"}, {"HBHome", "IDS_HOME_BUTTON"}, {"HHomeURL", "IDS_TOPIC_URL"},
    {"HBJump1", "IDS_CUSTOM_BUTTON"}, {"HJump1Caption", "IDS_CAPTION"}, {"HJump1URL", "IDS_TOPIC_URL"},
    {"HBJump2", "IDS_CUSTOM_BUTTON"}, {"HJump2Caption", "IDS_CAPTION"}, {"HJump2URL", "IDS_TOPIC_URL"},
    {"DefaultTopic", "IDS_DEFAULT_TOPIC"}, {"ContentsFileName", "IDS_CONTENTS_FILENAME"},
    {"IndexFileName", "IDS_INDEX_FILENAME"}, {"HSToolWindow", "IDS_TOOL_WINDOW"}, {"HSDialogFrame", "IDS_DIALOG_FRAME"},
    {"HSPopup", "IDS_POPUP"}, {"HSThickFrame", "IDS_THICK_FRAME"}, {"HSBorder", "IDS_BORDER"},
    {"HSClientEdge", "IDS_CLIENT_EDGE"}, {"HSStaticEdge", "IDS_STATIC_EDGE"}, {"HSHorizontalScroll", "IDS_HORIZONTAL_SCROLL"},
    {"HSVerticalScroll", "IDS_VERTICAL_SCROLL"}, {"HSTransparent", "IDS_TRANSPARENT"}, {"HSMazimizeBox", "IDS_MAXIMIZE_BOX"},
    {"HSMinimizeBox", "IDS_MINIMIZE_BOX"}, {"HSSystemMenu", "IDS_SYSTEM_MENU"}, {"HSVisible", "IDS_VISIBLE"},
    {"HSOpenMinimized", "IDS_OPEN_MINIMIZED"}, {"HSOpenMaximized", "IDS_OPEN_MAXIMIZED"}, {"HSTopmost", "IDS_TOPMOST"},
    {"HSLeftScrollBar", "IDS_LEFT_SCROLL_BAR"}, {"HSRTLReadOrder", "IDS_R2L_READING_ORDER"},
    {"HSRightAlignedText", "IDS_RIGHT_ALIGNED_TEXT"}, {"HSANoParentModify", "IDS_NO_PARENT_MODIFY"},
    {"HSAAcceptFiles", "IDS_ACCEPT_FILES"}, {"HSAContextHelp", "IDS_CONTEXT_HELP"}, {"HSADisabled", "IDS_DISABLED"},
    {"HSAClipSiblingWindow", "IDS_CLIP_SIBLING_WINDOWS"}, {"HSAClipChildWindows", "IDS_CLIP_CHILD_WINDOWS"},
    {"HSAChildWindow", "IDS_CHILD_WINDOW"}, {"HSAControlParentWindow", "IDS_CONTROL_PARENT_WINDOW"}};

// Walks kFieldCaptions for the field and returns its text in the UI language. A field absent from
// the table comes back as its own name, so a new field without a caption shows up raw on the page
// instead of blank.
QString FieldCaption(const QString& field) {
  for (const auto& [name, key] : kFieldCaptions) {
    if (field == QLatin1String(name)) {
      QString caption = GetUIText(QLatin1String(key));
      // HBJump1 and HBJump2 share one text key; the number is what tells the two boxes apart.
      if (field == QLatin1String("HBJump1")) caption += QStringLiteral(" 1");
      if (field == QLatin1String("HBJump2")) caption += QStringLiteral(" 2");
      return caption;
    }
  }
  return field;
}

}  // namespace

// Builds the page in a fixed order: the window row, the tabs, the simulated bar, one control per
// entry of kWindowFields, and only then the button layout, the connections and the captions. The
// later steps find controls by name under pnlHhpW, so they depend on the earlier ones having made
// and parented them.
TfrmHhpW::TfrmHhpW(TfrmHHP& owner, Tdm& module, const TSettingsDialogHooks& hooks)
    : QWidget(&owner), FOwner(owner), dm(module), FHooks(hooks) {
  setObjectName(QStringLiteral("frmHhpW"));
  hide();
  // The controls live under pnlHhpW and are looked up from it, not from this widget, so the
  // lookups still work if the panel is given another parent.
  pnlHhpW = Named(new QWidget(this), "pnlHhpW");
  auto* layout = new QVBoxLayout(pnlHhpW);
  auto* top = new QHBoxLayout;
  cmbWindows = Named(new QComboBox(pnlHhpW), "cmbWindows");
  btnAddWindow = Named(new QToolButton(pnlHhpW), "btnAddWindow");
  btnDeleteWindow = Named(new QToolButton(pnlHhpW), "btnDeleteWindow");
  btnAddWindow->setText(QStringLiteral("+"));
  btnDeleteWindow->setText(QStringLiteral("-"));
  top->addWidget(Named(new QLabel(pnlHhpW), "labWin"));
  top->addWidget(cmbWindows);
  top->addWidget(btnAddWindow);
  top->addWidget(btnDeleteWindow);
  top->addWidget(Named(new QLabel(pnlHhpW), "labTitle"));
  // The field loop below makes no control for Title, because this edit stands for it.
  top->addWidget(Named(new QLineEdit(pnlHhpW), "fldWindowTitle"), 1);
  layout->addLayout(top);

  auto* pcWindows = Named(new QTabWidget(pnlHhpW), "pcWindows");
  // The three tab pages are made without a parent; addTab takes them over.
  auto* tsLayout = Named(new QWidget, "tsLayout");
  auto* tsButtons = Named(new QWidget, "tsButtons");
  auto* tsFilesOptions = Named(new QWidget, "tsFilesOptions");
  pcWindows->addTab(tsLayout, GetUIText(QStringLiteral("IDS_LAYOUT")));
  pcWindows->addTab(tsButtons, GetUIText(QStringLiteral("IDS_BUTTONS")));
  pcWindows->addTab(tsFilesOptions, GetUIText(QStringLiteral("IDS_FILES_AND_OPTIONS")));
  layout->addWidget(pcWindows);
  auto* layoutForm = new QFormLayout(tsLayout);
  auto* buttonsGrid = new QGridLayout(tsButtons);
  auto* filesGrid = new QGridLayout(tsFilesOptions);
  auto* bar = Named(new QGroupBox(tsButtons), "grpSimulatedBar");
  // Pictures the viewer's button bar: its buttons repeat the captions of the boxes that turn them on.
  bar->setProperty("captionPreview", true);
  auto* barLayout = new QHBoxLayout(bar);
  bar->setTitle(GetUIText(QStringLiteral("IDS_SIMULATED_BAR")));
  // Runs parallel to kSimulatedButtons by position: entry 5 captions btnHome, entries 10 and 11
  // the two custom buttons. Adding or moving a button means changing both tables alike, or
  // captions land on the wrong buttons and the index can run past the end.
  const char* barKeys[] = {"IDS_HIDE", "IDS_LOCATE", "IDS_BACK", "IDS_FORWARD", "IDS_STOP", "IDS_HOME",
                           "IDS_REFRESH", "IDS_FONT", "IDS_PRINT", "IDS_OPTIONS", "IDS_JUMP", "IDS_JUMP"};
  int barIndex = 0;
  for (const auto& [button, box] : kSimulatedButtons) {
    auto* tool = Named(new QToolButton(bar), button);
    QString caption = GetUIText(QLatin1String(barKeys[barIndex]));
    // Both custom buttons use the same text, so a digit is added. ShowCustomButtonCaptions
    // composes the same wording when the caption field is empty, and the two should stay alike.
    if (barIndex == 10) caption += u'1';
    if (barIndex == 11) caption += u'2';
    tool->setText(caption);
    barLayout->addWidget(tool);
    ++barIndex;
  }
  buttonsGrid->addWidget(bar, 0, 0, 1, 2);
  // Made before the loop because the field of kind TabIndex takes this combo box as its control
  // and creates none of its own.
  cmbDefaultTab = Named(new QComboBox(tsLayout), "cmbDefaultTab");

  QMap<QString, QWidget*> buttonControls;  // laid out below, once all are made
  // filesRow counts columns along row 0 of the files grid, while styleIndex counts the style boxes
  // that fill the rows below it.
  int filesRow = 0, styleIndex = 0;
  // Makes a control of the kind the table asks for, then sorts it by field name onto one of the
  // tabs. Apart from the colour buttons and cmbDefaultTab, the controls start without a parent and
  // get one when a layout takes them in.
  for (const TWindowField& f : std::span(kWindowFields, kWindowFieldCount)) {
    const QString field = QLatin1String(f.field);
    if (field == QLatin1String("Title")) continue;  // at the top
    QWidget* control = nullptr;
    switch (f.kind) {
      case TWindowFieldKind::Text: {
        auto* edit = Named(new QLineEdit, f.control);
        QString hint = FieldCaption(field);  // a label's text, without the colon that ends a label
        if (hint.endsWith(u':')) hint.chop(1);
        edit->setPlaceholderText(hint);
        control = edit;
        break;
      }
      case TWindowFieldKind::Boolean: control = Named(new QCheckBox(FieldCaption(field)), f.control); break;
      case TWindowFieldKind::Colour: control = new TColourButton(f.control); break;
      case TWindowFieldKind::TabIndex: control = cmbDefaultTab; break;
      case TWindowFieldKind::Integer: {
        auto* spin = Named(new QSpinBox, f.control);
        // Stored positions beyond 1024 (wide screens) must survive a load and save unchanged.
        spin->setRange(0, field == QLatin1String("HContentsWidth") ? 10000 : 32767);
        control = spin;
        break;
      }
    }
    // The window style boxes share the prefix HS, but six layout options, such as HSavePosition
    // and HShowSearchTab, begin with the same two letters by spelling alone. They are named here
    // so that they fall through to the layout tab; a new option called HShow-something needs the
    // same exclusion.
    if (field.startsWith(QLatin1String("HS")) && f.kind == TWindowFieldKind::Boolean && field != QLatin1String("HSavePosition") &&
        field != QLatin1String("HShowButtonBarAndContents") && field != QLatin1String("HShowSearchTab") &&
        field != QLatin1String("HShowAdvancedSearch") && field != QLatin1String("HShowFavorites") &&
        field != QLatin1String("HSyncContentsAndTopics")) {
      // Three boxes to a row, starting under the file fields: styleIndex 4 goes to row 2, column
      // 1.
      filesGrid->addWidget(control, 1 + styleIndex / 3, styleIndex % 3);
      ++styleIndex;
    } else if (field.startsWith(QLatin1String("HB")) || field.startsWith(QLatin1String("HJump")) ||
               field == QLatin1String("HHomeURL")) {
      // Held back because their places depend on each other. LayOutButtons must name the field, or
      // its control stays without a parent and findChild on the panel never sees it.
      buttonControls.insert(field, control);
    } else if (field == QLatin1String("DefaultTopic") || field.endsWith(QLatin1String("FileName"))) {
      // These edits stand side by side in row 0, so the counter moves along the columns.
      filesGrid->addWidget(control, 0, filesRow++);
    } else if (f.kind == TWindowFieldKind::Boolean) {
      layoutForm->addRow(control);  // the box carries its own caption
    } else {
      layoutForm->addRow(FieldCaption(field), control);
    }
    // Connected for every box, not just those of the bar, which does no harm because the handler
    // recomputes its whole result from the current states. setChecked also emits toggled when the
    // state changes, so loading a window refreshes the bar too.
    if (auto* box = qobject_cast<QCheckBox*>(control)) connect(box, &QCheckBox::toggled, this, &TfrmHhpW::btnWHideClick);
    if (auto* colour = qobject_cast<TColourButton*>(control)) connect(colour, &TColourButton::Picked, this, &TfrmHhpW::ColourPicked);
  }
  // Must come before the lookups below: the button controls have no parent until this call lays
  // them out, so findChild would return null for the caption and URL fields.
  LayOutButtons(*buttonsGrid, buttonControls);
  // textChanged fires for typing and for setText alike, so the bar follows both the author and a
  // freshly loaded window.
  for (const char* field : {"fldButton1Caption", "fldButton2Caption"})
    if (auto* edit = pnlHhpW->findChild<QLineEdit*>(QLatin1String(field)))
      connect(edit, &QLineEdit::textChanged, this, &TfrmHhpW::ShowCustomButtonCaptions);
  // activated comes only from the author's choice. Refilling the list or setting its index in code
  // does not run the handler, which would otherwise save and load windows in the middle of an
  // update.
  connect(cmbWindows, &QComboBox::activated, this, &TfrmHhpW::cmbWindowsChange);
  connect(btnAddWindow, &QToolButton::clicked, this, &TfrmHhpW::btnAddWindowClick);
  connect(btnDeleteWindow, &QToolButton::clicked, this, &TfrmHhpW::btnDeleteWindowClick);
  // The second text of each pair only labels log entries in PickTopicInto. It is a string literal,
  // so the pointer captured by the lambda stays valid.
  for (const auto& [field, handler] : {std::pair<const char*, const char*>{"fldHomeUrl", "fldHomeUrlButtonClick"},
                                       {"fldButton1Url", "fldButton1UrlButtonClick"},
                                       {"fldButton2Url", "fldButton2UrlButtonClick"},
                                       {"fldWinDefaultTopic", "fldWinDefaultTopicButtonClick"}}) {
    auto* edit = pnlHhpW->findChild<QLineEdit*>(QLatin1String(field));
    const char* name = handler;
    connect(AddPickerButton(edit, GetUITextOrDefault(QStringLiteral("IDS_PICK_TOPIC"), QStringLiteral("Pick Topic"))),
            &QToolButton::clicked, this, [this, edit, name] { PickTopicInto(edit, name); });
  }
  FormCreate();
  // No toggled signal has come yet, so the bar and the greyed fields are brought in line with the
  // unchecked boxes by hand.
  btnWHideClick();
}

// Places the controls the constructor collected, looked up by field name. A name missing from the
// map yields a null pointer, so the lists here and the constructor's test for HB, HJump and
// HHomeURL have to stay in step.
void TfrmHhpW::LayOutButtons(QGridLayout& grid, const QMap<QString, QWidget*>& controls) {
  // The standard buttons, three to a row, in the order of the bar.
  auto* standard = new QGridLayout;
  int index = 0;
  for (const char* field : {"HBHideShow", "HBLocate", "HBBack", "HBForward", "HBStop", "HBRefresh", "HBFontZoom", "HBPrint",
                            "HBOptions"}) {
    // The running index gives the cell: HBStop has index 4 and lands in row 1, column 1.
    standard->addWidget(controls.value(QLatin1String(field)), index / 3, index % 3);
    ++index;
  }
  grid.addLayout(standard, 1, 0, 1, 2);
  // The Home button and each custom button in a frame of its own: the box that
  // turns the button on, then its caption and its page under it (each field
  // says which while empty), so what is typed there is the button's that heads
  // the frame.
  const QList<QList<const char*>> frames = {{"frmHome", "HBHome", "HHomeURL"},
                                            {"frmButton1", "HBJump1", "HJump1Caption", "HJump1URL"},
                                            {"frmButton2", "HBJump2", "HJump2Caption", "HJump2URL"}};
  int column = 0;
  for (const QList<const char*>& names : frames) {
    auto* frame = Named(new QGroupBox, names.first());
    auto* stack = new QVBoxLayout(frame);
    // The first entry of a list is the frame's object name, so the fields start at the second.
    // Their order is the order from top to bottom.
    for (const char* field : names.mid(1)) stack->addWidget(controls.value(QLatin1String(field)));
    if (column == 0) {
      grid.addWidget(frame, 2, 0, 1, 2);  // Home across the page
    } else {
      // Home took count 0 and a row of its own, so the custom frames, counts 1 and 2, move to grid
      // columns 0 and 1.
      grid.addWidget(frame, 3, column - 1);
    }
    ++column;
  }
  // Row 4 is empty and takes the spare height, which keeps the rows above it together at the top.
  grid.setRowStretch(4, 1);
}

void TfrmHhpW::FormCreate() {
  MainLog().LogMessage(QStringLiteral("TfrmHhpW.FormCreate"));
  const auto label = [this](const char* name, const char* key, const QString& suffix = {}) {
    if (auto* l = pnlHhpW->findChild<QLabel*>(QLatin1String(name))) l->setText(GetUIText(QLatin1String(key)) + suffix);
  };
  label("labWin", "IDS_WINDOW_NAME", QStringLiteral(":"));
  label("labTitle", "IDS_TITLE", QStringLiteral(":"));
  btnAddWindow->setToolTip(GetUIText(QStringLiteral("IDS_ADD_WINDOW")));
  btnDeleteWindow->setToolTip(GetUIText(QStringLiteral("IDS_DELETE_WINDOW")));
}

// Collects the page into a map from field name to value by trying the control types in turn. The
// value's type follows the control: text, bool or number. A field whose control is not found is
// left out of the map, since casting a null pointer just fails each test.
THhpWindow TfrmHhpW::ReadPage() const {
  THhpWindow window;
  for (const TWindowField& f : std::span(kWindowFields, kWindowFieldCount)) {
    const QString field = QLatin1String(f.field);
    QWidget* control = pnlHhpW->findChild<QWidget*>(QLatin1String(f.control));
    if (auto* edit = qobject_cast<QLineEdit*>(control)) window[field] = edit->text();
    else if (auto* box = qobject_cast<QCheckBox*>(control)) window[field] = box->isChecked();
    else if (auto* spin = qobject_cast<QSpinBox*>(control)) window[field] = spin->value();
    else if (auto* colour = qobject_cast<TColourButton*>(control)) window[field] = colour->Colour();
    else if (auto* combo = qobject_cast<QComboBox*>(control)) window[field] = combo->currentIndex();
  }
  return window;
}

// The counterpart of ReadPage. A field missing from the map gives an invalid variant, which turns
// into empty text, an unchecked box or 0, so nothing of the window shown before lingers on the
// page.
void TfrmHhpW::WritePage(const THhpWindow& window) {
  for (const TWindowField& f : std::span(kWindowFields, kWindowFieldCount)) {
    const QVariant value = window.value(QLatin1String(f.field));
    QWidget* control = pnlHhpW->findChild<QWidget*>(QLatin1String(f.control));
    if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setText(value.toString());
    else if (auto* box = qobject_cast<QCheckBox*>(control)) box->setChecked(value.toBool());
    else if (auto* spin = qobject_cast<QSpinBox*>(control)) spin->setValue(value.toInt());
    else if (auto* colour = qobject_cast<TColourButton*>(control)) colour->SetColour(value.toInt());
    else if (auto* combo = qobject_cast<QComboBox*>(control)) combo->setCurrentIndex(value.toInt());
  }
  MainLog().LogMessage(QStringLiteral("dm.dsWHDefaultTab.AsInteger=") + window.value(QStringLiteral("HDefaultTab")).toString());
}

void TfrmHhpW::LoadWindowProperties(const QString& name) {
  THhpWindow window;
  // The namespace prefix is needed because the member of the same name hides the free function.
  // When the load reports false, the page keeps what it showed.
  if (zeruzi::LoadWindowProperties(dm, name, window)) WritePage(window);
}

// Stores the whole page under the given name. The caller must pass the window whose values are on
// the page, or one window's settings overwrite another's.
void TfrmHhpW::SaveWindowProperties(const QString& name) { zeruzi::SaveWindowProperties(dm, name, ReadPage()); }

// The combo box selects the first name by itself once it is filled, so callers that want another
// window set the index afterwards.
void TfrmHhpW::SetWindowNames(const QStringList& names) {
  cmbWindows->clear();
  cmbWindows->addItems(names);
}

void TfrmHhpW::cmbWindowsChange() {
  // The combo box already shows the newly chosen name here while the page still holds the previous
  // window's values. They are saved under WS_CURRENT_WINDOW, not under the combo's text, and this
  // has to happen before the load overwrites the page.
  SaveWindowProperties(WS_CURRENT_WINDOW);
  LoadWindowProperties(cmbWindows->currentText());
}

// Saves the current page, asks for a name, has AddHhpWindow judge and add it, then rebuilds the
// lists and shows the new window. Cancelling or a refused name leaves the lists and the page as
// they were.
void TfrmHhpW::btnAddWindowClick() {
  try {
    // The load at the end replaces the page, so edits to the current window are stored first. With
    // no current window there is nothing to store them under.
    if (!WS_CURRENT_WINDOW.isEmpty()) SaveWindowProperties(WS_CURRENT_WINDOW);
    TfrmGetResponse prompt(&FOwner);
    prompt.setWindowTitle(GetUIText(QStringLiteral("IDS_NEW_WINDOW")));
    prompt.lblTitle->setText(GetUIText(QStringLiteral("IDS_NEW_WINDOW_NAME")));
    prompt.btnHelp->hide();
    if (ExecModal(prompt, QStringLiteral("TfrmGetResponse")) != mrOk) return;
    const QString name = prompt.editText->text();
    // Only the refusals end here. Added and Failed both go on to refill the lists from the data
    // module, so what is shown matches its window names either way.
    switch (AddHhpWindow(dm, name, dm.mw.fldHelpTitle)) {
      case TAddWindowResult::Empty: return;
      case TAddWindowResult::TooLong:
        TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_WINDOW_LIMIT8"), {}, MB_OK | MB_ICONINFORMATION);
        return;
      case TAddWindowResult::Exists:
        TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_WINDOW_EXISTS"), {}, MB_OK | MB_ICONWARNING);
        return;
      case TAddWindowResult::Added:
      case TAddWindowResult::Failed:
        break;
    }
    // The general page offers the same windows for its default window, so its list is refilled
    // along with this one.
    FOwner.frmHhpG->fldDefaultWindow->clear();
    FOwner.frmHhpG->fldDefaultWindow->addItems(dm.mw.fldIndexWindow);
    SetWindowNames(dm.mw.fldIndexWindow);
    cmbWindows->setCurrentIndex(cmbWindows->findText(name));
    // Loaded explicitly, because setting the index in code does not emit activated and so does not
    // reach cmbWindowsChange.
    LoadWindowProperties(name);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnAddWindowClick exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmHhpW::btnDeleteWindowClick() {
  try {
    const QString name = cmbWindows->currentText();
    // Main has to remain: it is the window shown after any other is deleted.
    if (name == QLatin1String("Main")) {
      TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_CANNOT_DELETE_MAIN_WINDOW"), {},
                           MB_OK | MB_ICONINFORMATION);
      return;
    }
    // Anything but Yes, closing the message included, keeps the window.
    if (TranslatedMessageBox(QStringLiteral("IDS_CONFIRM"), QStringLiteral("IDS_CONFIRM_DELETE_WINDOW"), {},
                             MB_YESNO | MB_ICONQUESTION) != mrYes) {
      return;
    }
    // The page is not saved first, since its values belong to the window that is going away. Main
    // is then selected and loaded by hand, as setting the index alone would leave the deleted
    // window's values on the page.
    DeleteHhpWindow(dm, name);
    SetWindowNames(dm.mw.fldIndexWindow);
    cmbWindows->setCurrentIndex(cmbWindows->findText(QStringLiteral("Main")));
    LoadWindowProperties(QStringLiteral("Main"));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnDeleteWindowClick exception: ") + QString::fromUtf8(e.what()));
  }
}

// Saves the full page, not just the colour, so other edits made to this window so far are stored
// along with it.
void TfrmHhpW::ColourPicked() { SaveWindowProperties(cmbWindows->currentText()); }

// Brings the simulated bar and the fields of the Home and custom buttons in line with the boxes.
// It reads the current states and keeps none of its own, so it can be called at any time and from
// any box.
void TfrmHhpW::btnWHideClick() {
  for (const auto& [button, box] : kSimulatedButtons) {
    auto* b = pnlHhpW->findChild<QToolButton*>(QLatin1String(button));
    auto* x = pnlHhpW->findChild<QCheckBox*>(QLatin1String(box));
    if (b && x) b->setVisible(x->isChecked());
  }
  // A button's own fields are greyed while the button is off, and stay editable.
  const std::pair<const char*, const char*> ownFields[] = {{"grpHome", "fldHomeUrl"},
                                                           {"grpButton1", "fldButton1Caption"},
                                                           {"grpButton1", "fldButton1Url"},
                                                           {"grpButton2", "fldButton2Caption"},
                                                           {"grpButton2", "fldButton2Url"}};
  ShowCustomButtonCaptions();
  for (const auto& [box, field] : ownFields) {
    auto* x = pnlHhpW->findChild<QCheckBox*>(QLatin1String(box));
    auto* edit = pnlHhpW->findChild<QLineEdit*>(QLatin1String(field));
    if (!x || !edit) continue;
    // Works on a copy of the field's own palette and changes only the base colour, leaving the
    // other colours alone. Turning the button on again takes the base colour from the
    // application's palette.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, x->isChecked() ? QApplication::palette().color(QPalette::Base) : QColor(0xDD, 0xDD, 0xDD));
    edit->setPalette(palette);
  }
}

// The bar's custom buttons read what the author typed as their captions;
// without a caption they keep the bar's own name for them.
void TfrmHhpW::ShowCustomButtonCaptions() {
  // The position in this table gives the number in the fallback caption.
  const std::pair<const char*, const char*> custom[] = {{"btnJump1", "fldButton1Caption"}, {"btnJump2", "fldButton2Caption"}};
  int number = 1;
  for (const auto& [button, field] : custom) {
    auto* b = pnlHhpW->findChild<QToolButton*>(QLatin1String(button));
    auto* edit = pnlHhpW->findChild<QLineEdit*>(QLatin1String(field));
    if (b && edit) {
      const QString typed = edit->text().trimmed();
      // Blanks alone count as no caption. With nothing typed the second button reads the jump text
      // followed by 2; typing " Shop " makes it Shop.
      b->setText(typed.isEmpty() ? GetUIText(QStringLiteral("IDS_JUMP")) + QString::number(number) : typed);
    }
    // Counted even when a widget was not found, so the second button keeps the number 2.
    ++number;
  }
}

void TfrmHhpW::PickTopicInto(QLineEdit* field, const char* handler) {
  try {
    // The hook is optional, and calling an empty std::function throws, so its absence is tested
    // and logged first.
    if (!FHooks.PickTopic) {
      MainLog().LogWarning(QLatin1String(handler) + QStringLiteral(": no topic picker"));
      return;
    }
    // No value means nothing was picked and the field keeps its text. An answer is written even
    // when it is an empty string.
    if (const std::optional<QString> target = FHooks.PickTopic(QString(), &FOwner)) field->setText(*target);
  } catch (const std::exception& e) {
    MainLog().LogError(QLatin1String(handler) + QStringLiteral(" exception: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace zeruzi
