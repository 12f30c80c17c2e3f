// tq_add_topic.cpp
#include "mainwindow/structure/tq_add_topic.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QListWidget>
#include <QSplitter>
#include <QPointer>
#include <QScopeGuard>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/contextstrings.h"
#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "platform/ui/modal.h"
#include "formatting/page_templates.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/vt/vt_model.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Runs the add-page dialog from first proposal to finished page. btnContentsAddClick calls
// AskForNewPage, which refills one reused dialog through Prepare, shows it and reads Request; the
// answer then goes to AddContentsPage and, for a topic, to the template filler. Inside the dialog
// the horizontal choice decides which vertical choices are enabled, and the title drives the
// context string. ChosenTemplateFile links the ini file, the template list and the answer, while
// FListReady and FCutting keep the dialog's own changes from being handled as user input.
constexpr int kMaxTitle = 255;
const QString kIde = QStringLiteral("IDE");
const QString kShowTemplates = QStringLiteral("AddTopicShowTemplates");
const QString kLastUsedTemplates = QStringLiteral("LastUsedTemplates");
const QString kDefaultTemplate = QStringLiteral("NavyTitle.tqt");

// Takes a text ID, not a caption: the translated text is looked up first and the colon added to
// it.
QString Colon(const char* key) { return GetUIText(QString::fromLatin1(key)) + QLatin1Char(':'); }

}  // namespace

// Builds the widgets without most of their captions, connects the handlers and then loads the
// texts. The state set here is only a starting point, since Prepare sets the page type and
// positions again before each run.
TfrmAddTopic::TfrmAddTopic(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAddTopic"));
  const auto named = [](QWidget* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
  };
  grpPageType = new QGroupBox(this);
  named(grpPageType, "grpPageType");
  btnHeading = new QToolButton(grpPageType);
  named(btnHeading, "btnHeading");
  btnTopic = new QToolButton(grpPageType);
  named(btnTopic, "btnTopic");
  for (QToolButton* b : {btnHeading, btnTopic}) {
    b->setCheckable(true);
    // Exclusive among buttons with the same parent, so Heading and Topic release each other
    // without a button group.
    b->setAutoExclusive(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumWidth(100);
  }
  btnTopic->setChecked(true);
  auto* typeLayout = new QHBoxLayout(grpPageType);
  typeLayout->addWidget(btnHeading);
  typeLayout->addWidget(btnTopic);
  typeLayout->addStretch();

  lblTitle = new QLabel(this);
  named(lblTitle, "lblTitle");
  fldTitle = new QLineEdit(this);
  named(fldTitle, "fldTitle");
  // The context-string label is the same in every language.
  lblCS = new QLabel(QStringLiteral("Context String:"), this);
  named(lblCS, "lblCS");
  fldCS = new QLineEdit(this);
  named(fldCS, "fldCS");
  lblTitle->setBuddy(fldTitle);
  lblCS->setBuddy(fldCS);

  grpHorizontal = new QGroupBox(this);
  named(grpHorizontal, "grpHorizontal");
  // Radio buttons exclude each other per parent. Giving each set its own group box lets one
  // horizontal and one vertical choice be checked at the same time.
  rbtnLeft = new QRadioButton(grpHorizontal);
  named(rbtnLeft, "rbtnLeft");
  rbtIndent = new QRadioButton(grpHorizontal);
  named(rbtIndent, "rbtIndent");
  rbtnCurrentLevel = new QRadioButton(grpHorizontal);
  named(rbtnCurrentLevel, "rbtnCurrentLevel");
  rbtIndent->setChecked(true);
  auto* hLayout = new QVBoxLayout(grpHorizontal);
  for (QRadioButton* r : {rbtnLeft, rbtIndent, rbtnCurrentLevel}) hLayout->addWidget(r);

  grpVertical = new QGroupBox(this);
  named(grpVertical, "grpVertical");
  rbtnTop = new QRadioButton(grpVertical);
  named(rbtnTop, "rbtnTop");
  rbtnAbove = new QRadioButton(grpVertical);
  named(rbtnAbove, "rbtnAbove");
  rbtnBelow = new QRadioButton(grpVertical);
  named(rbtnBelow, "rbtnBelow");
  rbtnBottom = new QRadioButton(grpVertical);
  named(rbtnBottom, "rbtnBottom");
  rbtnBelow->setChecked(true);
  auto* vLayout = new QVBoxLayout(grpVertical);
  for (QRadioButton* r : {rbtnTop, rbtnAbove, rbtnBelow, rbtnBottom}) vLayout->addWidget(r);

  btnShowHideTemplates = new QPushButton(this);
  named(btnShowHideTemplates, "btnShowHideTemplates");
  labTemplate = new QLabel(this);
  named(labTemplate, "labTemplate");
  vt = new QListWidget(this);
  named(vt, "vt");
  vt->setSelectionMode(QAbstractItemView::SingleSelection);
  labTemplate->setBuddy(vt);
  pnlTemplates = new QWidget(this);
  named(pnlTemplates, "pnlTemplates");
  splitScrollNonscroll = new QSplitter(Qt::Vertical, pnlTemplates);
  named(splitScrollNonscroll, "splitScrollNonscroll");
  rvNonscrollX = std::make_unique<rv::TRichViewEdit>();
  rvScrollX = std::make_unique<rv::TRichViewEdit>();
  rvNonscrollX->ReadOnly = rvScrollX->ReadOnly = true;
  // Creation order sets the splitter order: the non-scrolling view is index 0 on top, the body
  // index 1 below it, and the stretch factors 1 and 3 give the body most of the extra height.
  rvNonscrollXView = rv::CreateView(*rvNonscrollX, splitScrollNonscroll);
  named(rvNonscrollXView, "rvNonscrollX");
  rvScrollXView = rv::CreateView(*rvScrollX, splitScrollNonscroll);
  named(rvScrollXView, "rvScrollX");
  splitScrollNonscroll->setStretchFactor(0, 1);
  splitScrollNonscroll->setStretchFactor(1, 3);
  auto* templatesRow = new QHBoxLayout(pnlTemplates);
  templatesRow->setContentsMargins(0, 0, 0, 0);
  // The list moves into the panel with the previews, so showing or hiding pnlTemplates covers them
  // all.
  vt->setParent(pnlTemplates);
  vt->setMaximumWidth(180);
  templatesRow->addWidget(vt);
  templatesRow->addWidget(splitScrollNonscroll, 1);

  btnOK = new QPushButton(this);
  named(btnOK, "btnOK");
  btnOK->setDefault(true);
  btnCancel = new QPushButton(this);
  named(btnCancel, "btnCancel");

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grpPageType);
  layout->addWidget(lblTitle);
  layout->addWidget(fldTitle);
  layout->addWidget(lblCS);
  layout->addWidget(fldCS);
  auto* positions = new QHBoxLayout;
  positions->addWidget(grpHorizontal);
  positions->addWidget(grpVertical);
  layout->addLayout(positions);
  layout->addWidget(labTemplate);
  layout->addWidget(pnlTemplates, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnShowHideTemplates);
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto* btnHelp = NewHelpButton(this);
  buttons->addWidget(btnHelp);
  InstallWindowHelp(this, {10224, QStringLiteral("TfrmAddTopic")}, btnHelp);
  layout->addLayout(buttons);
  resize(560, 290);

  // Both buttons share one handler, which looks at the checked state to see which kind was chosen.
  connect(btnTopic, &QToolButton::clicked, this, &TfrmAddTopic::btnTopicClick);
  connect(btnHeading, &QToolButton::clicked, this, &TfrmAddTopic::btnTopicClick);
  connect(fldTitle, &QLineEdit::textChanged, this, &TfrmAddTopic::fldTitleChange);
  // clicked comes from the user only (mouse or key), never from setChecked.
  connect(rbtnLeft, &QRadioButton::clicked, this, &TfrmAddTopic::rbtnLeftClick);
  connect(rbtIndent, &QRadioButton::clicked, this, &TfrmAddTopic::rbtIndentClick);
  connect(rbtnCurrentLevel, &QRadioButton::clicked, this, &TfrmAddTopic::rbtnCurrentLevelClick);
  for (QRadioButton* r : {rbtnTop, rbtnAbove, rbtnBelow, rbtnBottom})
    connect(r, &QRadioButton::clicked, this, &TfrmAddTopic::FocusTitle);
  // Fires for changes made by code as well as by the user; vtFocusChanged uses FListReady to
  // ignore those made while the list is rebuilt.
  connect(vt, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) { vtFocusChanged(item); });
  connect(btnShowHideTemplates, &QPushButton::clicked, this, &TfrmAddTopic::btnShowHideTemplatesClick);
  connect(btnOK, &QPushButton::clicked, this, &TfrmAddTopic::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  try {
    LoadInternationalStrings();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmAddTopic.FormCreate exception: ") + QString::fromUtf8(e.what()));
  }
}

// An exception partway is logged and leaves the remaining captions as they were. The title label
// gets a neutral text here, which btnTopicClick replaces with the one for the page kind.
void TfrmAddTopic::LoadInternationalStrings() {
  try {
    setWindowTitle(GetUIText(QStringLiteral("IDS_ADD_TOPIC_HEADING")));
    grpPageType->setTitle(GetUIText(QStringLiteral("IDS_PAGE_TYPE")));
    btnHeading->setText(GetUIText(QStringLiteral("IDS_HEADING")));
    btnTopic->setText(GetUIText(QStringLiteral("IDS_TOPIC")));
    lblTitle->setText(Colon("IDS_TITLE"));
    grpHorizontal->setTitle(GetUIText(QStringLiteral("IDS_HORIZONTAL_POSITION")));
    rbtnLeft->setText(GetUIText(QStringLiteral("IDS_ON_THE_FAR_LEFT")));
    rbtIndent->setText(GetUIText(QStringLiteral("IDS_INDENTED_TO_THE_RIGHT")));
    rbtnCurrentLevel->setText(GetUIText(QStringLiteral("IDS_ON_THE_CURRENT_LEVEL")));
    grpVertical->setTitle(GetUIText(QStringLiteral("IDS_VERTICAL_POSITION")));
    rbtnTop->setText(GetUIText(QStringLiteral("IDS_TOP_OF_CONTENTS")));
    rbtnAbove->setText(GetUIText(QStringLiteral("IDS_ABOVE_CURRENT_PAGE")));
    rbtnBelow->setText(GetUIText(QStringLiteral("IDS_BELOW_CURRENT_PAGE")));
    rbtnBottom->setText(GetUIText(QStringLiteral("IDS_BOTTOM_OF_CONTENTS")));
    btnOK->setText(GetUIText(QStringLiteral("IDS_OK")));
    btnCancel->setText(GetUIText(QStringLiteral("IDS_CANCEL")));
    labTemplate->setText(Colon("IDS_TEMPLATES"));
    // Restores the stored choice; without an entry the value is 0 and the templates start hidden.
    ShowTemplates(IniReadInteger(plIni.IniFile, kIde, kShowTemplates, 0) != 0);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmAddTopic.LoadInternationalStrings exception: ") +
                       QString::fromUtf8(e.what()));
  }
}

// Call before each showing, because the dialog object keeps its state between runs. The radio
// buttons are set with setChecked, which emits no clicked signal, so the click handlers do not
// override the enabled flags of the presets.
void TfrmAddTopic::Prepare(const TAddPagePresets& presets) {
  fldTitle->clear();
  // Needed besides clearing the title: fldTitleChange returns early on an empty title and would
  // leave the previous context string in place.
  fldCS->clear();
  ChosenTemplateFile = IniReadString(plIni.IniFile, kLastUsedTemplates, QStringLiteral("0"), QString());
  if (ChosenTemplateFile.isEmpty()) {
    ChosenTemplateFile = kDefaultTemplate;
    // The default is written back, so the next read finds an entry.
    IniWriteString(plIni.IniFile, kLastUsedTemplates, QStringLiteral("0"), ChosenTemplateFile);
  }
  btnTopic->setChecked(true);
  switch (presets.Horizontal) {
    case TAddHorizontal::Left: rbtnLeft->setChecked(true); break;
    case TAddHorizontal::Indent: rbtIndent->setChecked(true); break;
    case TAddHorizontal::CurrentLevel: rbtnCurrentLevel->setChecked(true); break;
  }
  switch (presets.Vertical) {
    case TAddVertical::Top: rbtnTop->setChecked(true); break;
    case TAddVertical::Above: rbtnAbove->setChecked(true); break;
    case TAddVertical::Below: rbtnBelow->setChecked(true); break;
    case TAddVertical::Bottom: rbtnBottom->setChecked(true); break;
  }
  rbtnTop->setEnabled(presets.TopEnabled);
  rbtnAbove->setEnabled(presets.AboveEnabled);
  rbtnBelow->setEnabled(presets.BelowEnabled);
  rbtnBottom->setEnabled(presets.BottomEnabled);
  // Also cleared with no page focused: a heading focused at an earlier add
  // must not make the new page propose an indent under nothing.
  ParentIsHeading = presets.FocusedIsHeading;
  // Called by hand because setChecked does not trigger it. It reads ParentIsHeading and may move
  // the horizontal choice to Indent, so it comes after both are set.
  btnTopicClick();
}

// Far left and Top are the fallbacks when no other button of their group is checked. With a topic
// proposed under a focused heading the result is Indent and Below.
TAddPageRequest TfrmAddTopic::Request() const {
  TAddPageRequest r;
  r.Heading = btnHeading->isChecked();
  r.Title = fldTitle->text().left(kMaxTitle);
  r.ContextString = fldCS->text();
  r.Horizontal = rbtIndent->isChecked()          ? TAddHorizontal::Indent
                 : rbtnCurrentLevel->isChecked() ? TAddHorizontal::CurrentLevel
                                                 : TAddHorizontal::Left;
  r.Vertical = rbtnAbove->isChecked()    ? TAddVertical::Above
               : rbtnBelow->isChecked()  ? TAddVertical::Below
               : rbtnBottom->isChecked() ? TAddVertical::Bottom
                                         : TAddVertical::Top;
  return r;
}

// Fills the template list on each show, so template files added or removed between two runs are
// picked up, and the last chosen name is selected again if it is still listed.
void TfrmAddTopic::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FocusTitle();
  // The previews take the project's page colours: property 29 the body's,
  // 28 the non-scrolling region's (decimal colour values; another text keeps the colour).
  if (dm) {
    const std::pair<int, rv::TRichViewEdit*> colours[] = {{29, rvScrollX.get()}, {28, rvNonscrollX.get()}};
    for (const auto& [property, editor] : colours) {
      bool number = false;
      // The number is read as 64 bits and cut to 32, so "255" gives 255 and "-1" gives 4294967295
      // before the conversion to TColor. Text such as "abc" leaves number false.
      const qint64 value = dm->GetProjectProperty(property).trimmed().toLongLong(&number);
      if (number) editor->Style()->Color = rv::TColor(quint32(value));
    }
  }
  FillTemplatesList();
}

// Left to the QWidget base, the views would be deleted after the unique_ptr members have destroyed
// their documents. Deleting them here also takes them out of the splitter, so they are not deleted
// twice.
TfrmAddTopic::~TfrmAddTopic() {
  // The previews go before the documents they show.
  delete rvNonscrollXView;
  delete rvScrollXView;
}

// Asks for the hidden flag and not isVisible(), which would be false for every child while the
// dialog itself is not on screen.
bool TfrmAddTopic::TemplatesShown() const { return !pnlTemplates->isHidden(); }

// Changes the display only; saving the choice is left to the button handler. The button names the
// opposite action, and the width the user has set is kept while the height switches between 548
// and 290.
void TfrmAddTopic::ShowTemplates(bool on) {
  btnShowHideTemplates->setText(GetUIText(on ? QStringLiteral("IDS_HIDE_TEMPLATES") : QStringLiteral("IDS_SHOW_TEMPLATES")));
  labTemplate->setVisible(on);
  pnlTemplates->setVisible(on);
  resize(width(), on ? 548 : 290);
}

void TfrmAddTopic::btnShowHideTemplatesClick() {
  try {
    const bool on = !TemplatesShown();
    IniWriteInteger(plIni.IniFile, kIde, kShowTemplates, on ? 1 : 0);
    ShowTemplates(on);
  } catch (const std::exception&) {
  }
}

void TfrmAddTopic::FillTemplatesList() {
  MainLog().LogMessage(QStringLiteral("frmAddTopic.FillTemplatesList BEGIN"));
  try {
    // While this is false, current-item changes caused by clearing and refilling are ignored, so
    // they cannot overwrite ChosenTemplateFile before it is used for the lookup below.
    FListReady = false;
    vt->clear();
    rvNonscrollX->Clear();
    rvScrollX->Clear();
    rvNonscrollX->Format();
    rvScrollX->Format();
    vt->addItems(TemplateNames(plIni.DirTemplates));
    // Must be true before setCurrentItem: that call triggers vtFocusChanged, which loads the
    // previews.
    FListReady = true;
    vt->clearSelection();
    QListWidgetItem* chosen = nullptr;
    // A single template is taken whatever name was stored, and vtFocusChanged then makes it the
    // chosen file.
    if (vt->count() == 1) {
      chosen = vt->item(0);
    } else {
      for (int i = 0; i < vt->count() && !chosen; ++i) {
        // List entries carry no extension, so "NavyTitle" is compared as "NavyTitle.tqt". The
        // comparison is case-sensitive, and the loop stops at the first match.
        if (vt->item(i)->text() + QStringLiteral(".tqt") == ChosenTemplateFile) chosen = vt->item(i);
      }
    }
    if (chosen) {
      vt->setCurrentItem(chosen);
      chosen->setSelected(true);
    } else {
      vt->setCurrentItem(nullptr);
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("FillTemplatesList exception: ") + QString::fromUtf8(e.what()));
  }
  // Repeated outside the try so that an exception during the refill does not leave the list
  // ignoring selections.
  FListReady = true;
  MainLog().LogMessage(QStringLiteral("frmAddTopic.FillTemplatesList END"));
}

// The item is null when the current entry is cleared; the chosen file name is then kept. The name
// is recorded before the previews load, so the choice stands even if loading throws.
void TfrmAddTopic::vtFocusChanged(QListWidgetItem* item) {
  if (!FListReady || !item) return;
  try {
    const QString name = item->text();
    ChosenTemplateFile = name + QStringLiteral(".tqt");
    // A missing or unreadable half shows empty.
    LoadTemplateFile(*rvNonscrollX, TemplateNonscrollPath(plIni.DirTemplates, name));
    LoadTemplateFile(*rvScrollX, TemplateBodyPath(plIni.DirTemplates, name));
    rvNonscrollX->Format();
    rvScrollX->Format();
    rvNonscrollX->Modified = rvScrollX->Modified = false;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("2 vtCFocusChanged exception: ") + QString::fromUtf8(e.what()));
  }
  // Returns the caret to the title, so typing can go on after a template is picked.
  FocusTitle();
}

void TfrmAddTopic::FocusTitle() {
  // Does nothing while the dialog is hidden, as when Prepare runs; showEvent asks for the focus
  // again.
  if (isVisible()) fldTitle->setFocus();
}

// Serves clicks on both kind buttons and the call from Prepare. Choosing Topic under a focused
// heading proposes the indent again, while choosing Heading leaves the position alone.
void TfrmAddTopic::btnTopicClick() {
  try {
    if (btnTopic->isChecked()) {
      lblTitle->setText(Colon("IDS_TOPIC_TITLE"));
      if (ParentIsHeading) rbtIndent->setChecked(true);
    } else if (btnHeading->isChecked()) {
      lblTitle->setText(Colon("IDS_HEADING_TITLE"));
    }
    // The chosen kind reads as pressed, the other as plain.
    btnTopic->setAutoRaise(!btnTopic->isChecked());
    btnHeading->setAutoRaise(!btnHeading->isChecked());
    FocusTitle();
  } catch (const std::exception&) {
  }
}

// Each change to a non-empty title rewrites the context string, including one typed by hand. A
// pasted title of 300 characters is cut to 255, reported once, and the context string is then made
// from the cut title.
void TfrmAddTopic::fldTitleChange(const QString& text) {
  if (FCutting || text.isEmpty()) return;
  if (text.size() > kMaxTitle) {
    // setText emits textChanged and re-enters this method; the flag makes that inner call return
    // at once.
    FCutting = true;
    fldTitle->setText(text.left(kMaxTitle));
    FCutting = false;
    TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_TITLE_OVER_255"), {}, MB_OK, this);
  }
  // Reads the field again because the parameter may hold the uncut title.
  fldCS->setText(ParseContextString(fldTitle->text()));
}

// Far left is the only horizontal choice that opens all four vertical ones; the current vertical
// choice is kept.
void TfrmAddTopic::rbtnLeftClick() {
  for (QRadioButton* r : {rbtnTop, rbtnAbove, rbtnBelow, rbtnBottom}) r->setEnabled(true);
  FocusTitle();
}

// A child page has only one vertical option, so Below is forced; PlaceNewNode does not look at it
// for an indent.
void TfrmAddTopic::rbtIndentClick() {
  rbtnTop->setEnabled(false);
  rbtnAbove->setEnabled(false);
  rbtnBelow->setEnabled(true);
  rbtnBottom->setEnabled(false);
  rbtnBelow->setChecked(true);
  FocusTitle();
}

void TfrmAddTopic::rbtnCurrentLevelClick() {
  // Taken before the buttons change. Top and Bottom are about to be disabled, so either falls back
  // to Below, while Above or Below stays as chosen.
  const bool wasEnd = rbtnTop->isChecked() || rbtnBottom->isChecked();
  rbtnTop->setEnabled(false);
  rbtnAbove->setEnabled(true);
  rbtnBelow->setEnabled(true);
  rbtnBottom->setEnabled(false);
  if (wasEnd) rbtnBelow->setChecked(true);
  FocusTitle();
}

// Each failed check shows a message, puts the focus on the field concerned and returns without
// done(), which keeps the dialog open.
void TfrmAddTopic::btnOKClick() {
  try {
    if (!btnTopic->isChecked() && !btnHeading->isChecked()) {
      ShowMessage(QStringLiteral("Please select a Page Type. Thank you"));
      fldTitle->setFocus();
      return;
    }
    if (fldTitle->text().isEmpty()) {
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_NO_TITLE"), {}, MB_OK, this);
      fldTitle->setFocus();
      return;
    }
    if (fldCS->text().isEmpty()) {
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_EACH_PAGE_NEEDS_UNIQUE_CS"), {}, MB_OK,
                           this);
      fldCS->setFocus();
      return;
    }
    // AskForNewPage accepts only this result; any other counts as cancelled.
    done(mrOk);
  } catch (const std::exception&) {
  }
}

std::optional<TNewPageAnswer> AskForNewPage(TVNode* focused, QWidget* owner) {
  // One dialog for the whole run, filled anew for each add.
  static QPointer<TfrmAddTopic> dialog;
  // QPointer becomes null if the owner has deleted the dialog, and a new one is then made. The
  // owner passed in matters only when a dialog is created.
  if (!dialog) dialog = new TfrmAddTopic(owner);
  // PageKind 0 counts as a heading here; the null test comes first, so an absent node is not read.
  dialog->Prepare(TStructureCommands::AddPagePresets(focused != nullptr, focused && focused->Data.PageKind == 0));
  if (ExecModal(*dialog, QStringLiteral("TfrmAddTopic")) != mrOk) return std::nullopt;
  // Closing leaves the widgets as they were, so the answer can still be read from them.
  return TNewPageAnswer{dialog->Request(), dialog->ChosenTemplateFile};
}

TVNode* btnContentsAddClick(TStructureCommands& commands, TVNode* focused, QWidget* owner,
                            const TFillFromTemplate& fillFromTemplate) {
  const std::optional<TNewPageAnswer> answer = AskForNewPage(focused, owner);
  if (!answer) return nullptr;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Restores the cursor on every way out, including the early return and an exception.
  const auto normalCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
  TVNode* node = commands.AddContentsPage(focused, answer->Request);
  if (!node || answer->TemplateFile.isEmpty()) return node;
  // Reached only after a successful add, also for a heading, so a cancelled or failed add does not
  // change the remembered template. Prepare reads it back at the next run.
  IniWriteString(plIni.IniFile, kLastUsedTemplates, QStringLiteral("0"), answer->TemplateFile);
  // A heading never receives template content.
  if (!answer->Request.Heading && fillFromTemplate) fillFromTemplate(node, answer->TemplateFile);
  return node;
}

}  // namespace zeruzi
