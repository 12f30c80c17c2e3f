// tq_templates.cpp
#include "formatting/ui/tq_templates.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/tntpxedit.h"
#include "app/tq_smallforms.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "formatting/ui/form_parts.h"
#include "formatting/page_templates.h"
#include "platform/richview/actions/rvactions.h"
#include "platform/richview/actions/rvattributes.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/ui/modal.h"

namespace zeruzi {

namespace {


// Runs the dialog in which page templates are edited, each one a pair of files (non-scrolling
// region and body) named by TemplateNonscrollPath and TemplateBodyPath. Selecting a list row
// drives the loading: the list's signal first settles unsaved edits, then vtFocusChanged reads the
// new pair into rvNonscroll and rvScroll. CurrentTemplate names the pair now in the editors, and
// saving, renaming and deleting build their paths from it, so it must change only after the old
// files are dealt with. FListReady mutes the list while code rearranges it, FUpdating mutes the
// format boxes while they mirror the caret, and FCurrent remembers which editor the toolbar acts
// on.
QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

QToolButton* Tool(QWidget* parent, const char* name, const QString& text, const QString& hint) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(text);
  button->setToolTip(hint);
  return button;
}

}  // namespace

// The order of construction matters. FServices is filled before the body runs because
// BuildFormatTools, BuildContextMenu and StartSpelling read it; the two views must exist before
// the menu and the spelling are attached to them; and the list is filled only when all connections
// stand.
TfrmTemplates::TfrmTemplates(const QString& folder, QWidget* parent, TTemplateEditorServices services)
    : QDialog(parent), FServices(std::move(services)) {
  setObjectName(QStringLiteral("frmTemplates"));
  setWindowTitle(FormText("IDS_TEMPLATES", "Templates"));
  auto* layout = new QVBoxLayout(this);
  labTemplates = new QLabel(FormText("IDS_TEMPLATES_FOLDER_INFO",
                                 "Templates Folder - Stores Zeruzi Templates (Can be a shared location):"),
                            this);
  layout->addWidget(labTemplates);
  auto* folderRow = new QHBoxLayout;
  fldTemplates = new QLineEdit(folder, this);
  fldTemplates->setObjectName(QStringLiteral("fldTemplates"));
  // Only the folder button changes this text, so the field can serve as the one record of the
  // folder that Folder() reads.
  fldTemplates->setReadOnly(true);
  btnTemplatesFolder = Tool(this, "btnTemplatesFolder", QStringLiteral("..."), FormText("IDS_TEMPLATES", "Templates"));
  folderRow->addWidget(fldTemplates, 1);
  folderRow->addWidget(btnTemplatesFolder);
  layout->addLayout(folderRow);

  auto* split = new QSplitter(this);
  auto* left = new QWidget(split);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  auto* tools = new QHBoxLayout;
  btnSave = Tool(left, "btnSave", FormText("IDS_SAVE", "Save"), FormText("IDS_SAVE", "Save"));
  btnAdd = Tool(left, "btnAdd", QStringLiteral("+"), FormText("IDS_ADD_TEMPLATE", "Add a new Template"));
  btnDeleteTemplate =
      Tool(left, "btnDeleteTemplate", QStringLiteral("\u2715"), FormText("IDS_DELETE_TEMPLATE", "Delete the current Template"));
  btnRename = Tool(left, "btnRename", QStringLiteral("Aa"), FormText("IDS_RENAME_TEMPLATE", "Rename the current Template"));
  for (QToolButton* b : {btnSave, btnAdd, btnDeleteTemplate, btnRename}) tools->addWidget(b);
  tools->addStretch();
  leftLayout->addLayout(tools);
  leftLayout->addWidget(new QLabel(FormText("IDS_TEMPLATES", "Templates") + QStringLiteral(":"), left));
  vt = new QListWidget(left);
  vt->setObjectName(QStringLiteral("vt"));
  leftLayout->addWidget(vt, 1);

  auto* right = new QWidget(split);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  auto* editTools = new QHBoxLayout;
  btnInsertTitle = Tool(right, "btnInsertTitle", FormText("IDS_INSERT_TITLE_VARIABLE", "Insert [Title] Variable"),
                        FormText("IDS_INSERT_TITLE_VARIABLE", "Insert [Title] Variable"));
  cmbFont = Named(new QComboBox(right), "cmbFont");
  cmbFont->setEditable(true);
  // Typed text must not become a list entry: cmbFontSelect tells a known font family from a
  // half-typed name by looking it up in this list.
  cmbFont->setInsertPolicy(QComboBox::NoInsert);
  cmbFont->addItems(QFontDatabase::families());
  cmbFont->setMinimumWidth(160);
  cmbSizes = Named(new QComboBox(right), "cmbSizes");
  cmbSizes->setEditable(true);
  cmbSizes->setInsertPolicy(QComboBox::NoInsert);
  for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72}) cmbSizes->addItem(QString::number(size));
  btnBold = Tool(right, "btnBold", QStringLiteral("B"), FormText("IDS_BOLD", "&Bold"));
  btnItalic = Tool(right, "btnItalic", QStringLiteral("I"), FormText("IDS_ITALIC", "&Italic"));
  btnUnderline = Tool(right, "btnUnderline", QStringLiteral("U"), FormText("IDS_UNDERLINE", "&Underline"));
  btnAlignLeft = Tool(right, "btnAlignLeft", QStringLiteral("←"), FormText("IDS_LEFT", "Left"));
  btnAlignCenter = Tool(right, "btnAlignCenter", QStringLiteral("↔"), FormText("IDS_CENTER", "Center"));
  btnAlignRight = Tool(right, "btnAlignRight", QStringLiteral("→"), FormText("IDS_RIGHT", "Right"));
  editTools->addWidget(cmbFont);
  editTools->addWidget(cmbSizes);
  for (QToolButton* b : {btnBold, btnItalic, btnUnderline, btnAlignLeft, btnAlignCenter, btnAlignRight})
    editTools->addWidget(b);
  // Called at this point because it appends its buttons to the bar: they land between the
  // alignment buttons and Insert [Title], while the style box is put at the far left.
  BuildFormatTools(editTools, right);
  editTools->addWidget(btnInsertTitle);
  editTools->addStretch();
  rightLayout->addLayout(editTools);
  auto* editors = new QSplitter(Qt::Vertical, right);
  auto* upper = new QWidget(editors);
  auto* lower = new QWidget(editors);
  for (QWidget* w : {upper, lower}) (new QVBoxLayout(w))->setContentsMargins(0, 0, 0, 0);
  rvNonscrollView = rv::CreateView(rvNonscroll, upper);
  rvNonscrollView->setObjectName(QStringLiteral("rvNonscroll"));
  upper->layout()->addWidget(rvNonscrollView);
  rvScrollView = rv::CreateView(rvScroll, lower);
  rvScrollView->setObjectName(QStringLiteral("rvScroll"));
  lower->layout()->addWidget(rvScrollView);
  // The stretch factors and the starting heights agree: 90 of 90 + 440 is about 17 percent, so the
  // proportion holds when the dialog is resized.
  editors->setStretchFactor(0, 17);
  editors->setStretchFactor(1, 83);
  editors->setSizes({90, 440});
  rightLayout->addWidget(editors, 1);
  split->setStretchFactor(1, 1);
  split->setSizes({180, 620});
  layout->addWidget(split, 1);
  labNote = new QLabel(FormText("IDS_TEMPLATES_NOTE",
                            "(Note: Wherever you use the variable [Title], it will be replaced with the Topic Title.)"),
                       this);
  layout->addWidget(labNote);
  auto* buttons = new QHBoxLayout;
  btnHelp = new QPushButton(FormText("IDS_HELP", "&Help"), this);
  btnHelp->setObjectName(QStringLiteral("btnHelp"));
  btnClose = new QPushButton(FormText("IDS_CLOSE", "&Close"), this);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  // Enter in the folder field closes the editor as OK would; without a
  // default the dialog would hand Enter to Help, the first button it finds.
  btnClose->setDefault(true);
  buttons->addWidget(btnHelp);
  buttons->addStretch();
  buttons->addWidget(btnClose);
  layout->addLayout(buttons);
  resize(860, 620);

  // Until an editor gets the focus or its caret moves, toolbar commands go to the body.
  FCurrent = rvScrollView;
  // Focus moving to a button or a combo box leaves FCurrent alone, so a command still reaches the
  // editor the user came from. Passing this as the context ends the connection with the dialog;
  // qApp outlives it.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now == rvScrollView || now == rvNonscrollView) FCurrent = static_cast<rv::TRichViewEditWidget*>(now);
  });
  // A click or a key in an editor makes it current even while the window is not active.
  for (rv::TRichViewEditWidget* view : {rvNonscrollView, rvScrollView})
    connect(view, &rv::TRichViewEditWidget::caretMoved, this, [this, view] { FCurrent = view; });
  // When this signal arrives the row has already changed, but CurrentTemplate and the editors
  // still hold the old pair. Saving therefore comes first and goes to the old files; loading first
  // would replace the edits before they could be written.
  connect(vt, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* now, QListWidgetItem* before) {
    if (!FListReady) return;
    if (before && Modified()) SaveTemplate(false);
    vtFocusChanged(now);
  });
  connect(btnSave, &QToolButton::clicked, this, [this] { SaveTemplate(true); });
  connect(btnAdd, &QToolButton::clicked, this, &TfrmTemplates::btnAddClick);
  connect(btnRename, &QToolButton::clicked, this, &TfrmTemplates::btnRenameClick);
  connect(btnDeleteTemplate, &QToolButton::clicked, this, &TfrmTemplates::btnDeleteTemplateClick);
  connect(btnTemplatesFolder, &QToolButton::clicked, this, &TfrmTemplates::fldTemplatesButtonClick);
  connect(btnInsertTitle, &QToolButton::clicked, this, &TfrmTemplates::InsertTitleVariable1Click);
  connect(cmbFont, &QComboBox::activated, this, &TfrmTemplates::cmbFontSelect);
  connect(cmbSizes, &QComboBox::activated, this, &TfrmTemplates::cmbSizesSelect);
  // A size that is not in the list, such as 13, is typed and confirmed with Enter, which this
  // connection passes on.
  connect(cmbSizes->lineEdit(), &QLineEdit::returnPressed, this, &TfrmTemplates::cmbSizesSelect);
  const std::pair<QToolButton*, quint8> styles[] = {{btnBold, rv::fsBold}, {btnItalic, rv::fsItalic},
                                                    {btnUnderline, rv::fsUnderline}};
  for (const auto& [button, style] : styles)
    connect(button, &QToolButton::clicked, this, [this, style] {
      // The style flag is captured by value, since the table and the loop variable are gone by the
      // time a button is clicked.
      RunOnCurrent([style](rv::TCustomRichViewEdit& edit) { rv::TrvActionFontStyle(style).ExecuteTarget(&edit); });
    });
  connect(btnAlignLeft, &QToolButton::clicked, this,
          [this] { RunOnCurrent([](rv::TCustomRichViewEdit& e) { rv::TrvActionAlignLeft().ExecuteTarget(&e); }); });
  connect(btnAlignCenter, &QToolButton::clicked, this,
          [this] { RunOnCurrent([](rv::TCustomRichViewEdit& e) { rv::TrvActionAlignCenter().ExecuteTarget(&e); }); });
  connect(btnAlignRight, &QToolButton::clicked, this,
          [this] { RunOnCurrent([](rv::TCustomRichViewEdit& e) { rv::TrvActionAlignRight().ExecuteTarget(&e); }); });
  // Connected after the handler that sets FCurrent on the same signal. Qt calls slots in the order
  // of connection, so the boxes are updated from the editor whose caret has just moved, not from
  // the previous one.
  for (rv::TRichViewEditWidget* view : {rvNonscrollView, rvScrollView})
    connect(view, &rv::TRichViewEditWidget::caretMoved, this, &TfrmTemplates::rvScrollCurTextStyleChanged);
  BuildContextMenu();
  StartSpelling();
  InstallWindowHelp(this, {10384, QStringLiteral("TfrmTemplates")}, btnHelp);
  connect(btnClose, &QPushButton::clicked, this, &TfrmTemplates::btnCloseClick);
  // Stays last: selecting the first row at once runs the list handler, which loads both editors
  // and enables or disables the tools.
  FillTemplatesList();
}

// Member editors are destroyed right after this body, but child widgets only later, in the base
// class destructor. Without the explicit deletes the views would outlive rvNonscroll and rvScroll.
// Deleting a child also takes it out of its parent, so it is not deleted twice.
TfrmTemplates::~TfrmTemplates() {
  // The views go before the editors they show.
  delete rvNonscrollView;
  delete rvScrollView;
}

// Read from the field at each call, so every path built after a folder change points to the new
// folder. Code that still needs the old one must take it before the field is set.
QString TfrmTemplates::Folder() const { return fldTemplates->text().trimmed(); }

void TfrmTemplates::WarnNotSaved() {
  TranslatedMessageBoxWithDefault(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_TEMPLATE_NOT_SAVED"),
                                  QStringLiteral("The template could not be written to the templates folder: %s"),
                                  Folder(), MB_OK | MB_ICONWARNING, this);
}

// Empties the editors, lists the folder afresh and selects the first template. Whatever is in the
// editors is dropped without a question, so a caller with possible unsaved edits has to offer
// saving first, as fldTemplatesButtonClick does.
void TfrmTemplates::FillTemplatesList() {
  try {
    // Clearing and refilling the list can move its current row; while this is false the list
    // handler ignores that.
    FListReady = false;
    vt->clear();
    rvNonscroll.Clear();
    rvScroll.Clear();
    rvNonscroll.Format();
    rvScroll.Format();
    // Forgetting the name forces a load. If the old and the new folder both hold a template of the
    // same name, vtFocusChanged would otherwise take it as already shown and leave the emptied
    // editors blank.
    CurrentTemplate.clear();
    vt->addItems(TemplateNames(Folder()));
    FListReady = true;
    // With the list live again, selecting a row fires the handler that loads it. An empty list has
    // no row to select, so the tools are disabled by a direct call.
    if (vt->count() > 0) vt->setCurrentRow(0);
    else vtFocusChanged(nullptr);
  } catch (const std::exception& e) {
    // Set here too, or a failure halfway would leave the list deaf to the user's clicks.
    FListReady = true;
    MainLog().LogError(QStringLiteral("FillTemplatesList exception: ") + What(e));
  }
}

// Enables or disables everything that needs a template, then loads the pair of the given row. A
// null item means that no template is selected; the editors are then disabled but not emptied,
// which is left to the caller.
void TfrmTemplates::vtFocusChanged(QListWidgetItem* item) {
  try {
    const bool any = item != nullptr;
    // Add and the folder button are not in this list, since they are the ways out of an empty
    // folder. The casts give the braces one common element type.
    for (QWidget* w : {static_cast<QWidget*>(btnSave), static_cast<QWidget*>(btnDeleteTemplate),
                       static_cast<QWidget*>(btnRename), static_cast<QWidget*>(btnInsertTitle),
                       static_cast<QWidget*>(rvNonscrollView), static_cast<QWidget*>(rvScrollView)})
      w->setEnabled(any);
    if (!item) return;
    const QString name = item->text();
    // A template already shown is not read again, which would throw away edits in progress. A list
    // with a single entry is the exception and is always read.
    if (name == CurrentTemplate && vt->count() != 1) return;
    CurrentTemplate = name;
    rvNonscroll.ReadOnly = rvScroll.ReadOnly = false;
    LoadTemplate(rvNonscroll, TemplateNonscrollPath(Folder(), name));
    LoadTemplate(rvScroll, TemplateBodyPath(Folder(), name));
    for (rv::TRichViewEdit* editor : {&rvNonscroll, &rvScroll}) {
      editor->Format();
      // Undo must not reach back past the load into the text of the template shown before.
      editor->ClearUndo();
      // Cleared last, because loading and the fix-up of pictures may touch the flag; a template
      // only looked at should not raise the save question.
      editor->Modified = false;
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("2 vtCFocusChanged exception: ") + What(e));
  }
}

// The result means that the caller may go on, not that something was written: it is true with no
// template loaded and when the user answers No. False means that a write failed or an exception
// was caught.
bool TfrmTemplates::SaveTemplate(bool withoutAsking) {
  try {
    if (CurrentTemplate.isEmpty()) return true;
    if (!withoutAsking && TranslatedMessageBox(QStringLiteral("IDS_CONFIRM"), QStringLiteral("IDS_SAVE_CHANGES_TO_TEMPLATE"),
                                               {}, MB_YESNO | MB_ICONQUESTION, this) != mrYes) {
      // Answering No counts as settled, so the next Modified() check does not ask the same
      // question again.
      rvNonscroll.Modified = rvScroll.Modified = false;
      return true;
    }
    // Both files have to succeed; when the first fails the second is not tried. The Modified flags
    // then stay set, so the edits still count as unsaved.
    const bool saved = SaveTemplateFile(rvNonscroll, TemplateNonscrollPath(Folder(), CurrentTemplate)) &&
                       SaveTemplateFile(rvScroll, TemplateBodyPath(Folder(), CurrentTemplate));
    if (!saved) {
      WarnNotSaved();
      return false;
    }
    rvNonscroll.Modified = rvScroll.Modified = false;
    return true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("SaveTemplate exception: ") + What(e));
    return false;
  }
}

// Settles edits of the shown template, asks for a name, writes an empty pair under it and selects
// the new row. The list handler then loads that pair from disk like any other, so the files must
// exist before the row is made current.
void TfrmTemplates::btnAddClick() {
  try {
    if (Modified()) SaveTemplate(false);
    TfrmGetResponse prompt(this);
    prompt.setWindowTitle(FormText("IDS_NEW_TEMPLATE", "New Template Name"));
    prompt.lblTitle->setText(FormText("IDS_NEW_TEMPLATE", "New Template Name") + QStringLiteral(":"));
    prompt.btnHelp->hide();
    if (ExecModal(prompt, QStringLiteral("TfrmGetResponse")) != mrOk) return;
    const QString name = prompt.editText->text().trimmed();
    if (name.isEmpty()) return;
    QDir().mkpath(Folder());
    // A separate blank editor supplies the content, so the shown template stays as it is if
    // writing fails.
    rv::TRichViewEdit empty;
    empty.Clear();
    if (!SaveTemplateFile(empty, TemplateNonscrollPath(Folder(), name)) ||
        !SaveTemplateFile(empty, TemplateBodyPath(Folder(), name))) {
      WarnNotSaved();
      return;
    }
    // Clearing the flags keeps the list handler from asking about the previous template when the
    // row changes below; the empty CurrentTemplate makes sure that vtFocusChanged loads the new
    // pair.
    rvNonscroll.Modified = rvScroll.Modified = false;
    CurrentTemplate.clear();
    // Given the list as parent, the item adds itself at the end and belongs to the list.
    auto* item = new QListWidgetItem(name, vt);
    vt->setCurrentItem(item);
    vt->scrollToItem(item);
    rvNonscrollView->setFocus();
    // Set by hand because setFocus brings no focusChanged while the window is inactive.
    FCurrent = rvNonscrollView;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnAddClick exception: ") + What(e));
  }
}

// Renames by writing the contents of the editors under the new name and then removing the old
// pair. The editors are not reloaded; only the row's text and CurrentTemplate change.
void TfrmTemplates::btnRenameClick() {
  try {
    QListWidgetItem* item = vt->currentItem();
    if (!item || CurrentTemplate.isEmpty()) return;
    if (Modified()) SaveTemplate(false);
    TfrmGetResponse prompt(this);
    prompt.setWindowTitle(FormText("IDS_NEW_TEMPLATE", "New Template Name"));
    prompt.lblTitle->setText(FormText("IDS_NEW_TEMPLATE", "New Template Name") + QStringLiteral(":"));
    prompt.editText->setText(CurrentTemplate);
    prompt.btnHelp->hide();
    if (ExecModal(prompt, QStringLiteral("TfrmGetResponse")) != mrOk) return;
    const QString name = prompt.editText->text().trimmed();
    // An unchanged name has to stop here: the pair would be written to its own paths and then
    // deleted by the removal below.
    if (name.isEmpty() || name == CurrentTemplate) return;
    // The new pair is written before the old one goes, so a failed write loses nothing.
    if (!SaveTemplateFile(rvNonscroll, TemplateNonscrollPath(Folder(), name)) ||
        !SaveTemplateFile(rvScroll, TemplateBodyPath(Folder(), name))) {
      WarnNotSaved();
      return;
    }
    // Needs the old name, so CurrentTemplate is updated only after both removals.
    QFile::remove(TemplateNonscrollPath(Folder(), CurrentTemplate));
    QFile::remove(TemplateBodyPath(Folder(), CurrentTemplate));
    FListReady = false;
    item->setText(name);
    FListReady = true;
    CurrentTemplate = name;
    rvNonscroll.Modified = rvScroll.Modified = false;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnRenameClick exception: ") + What(e));
  }
}

// Deletes the pair after a confirmation and moves on to a neighbouring template, or to the empty
// state when it was the last one.
void TfrmTemplates::btnDeleteTemplateClick() {
  try {
    QListWidgetItem* item = vt->currentItem();
    if (!item || CurrentTemplate.isEmpty()) return;
    if (TranslatedMessageBox(QStringLiteral("IDS_CONFIRM"), QStringLiteral("IDS_DELETE_TEMPLATE_NOW"), {},
                             MB_YESNO | MB_ICONQUESTION, this) != mrYes)
      return;
    QFile::remove(TemplateBodyPath(Folder(), CurrentTemplate));
    QFile::remove(TemplateNonscrollPath(Folder(), CurrentTemplate));
    // Without this, moving to the next row would offer to save the template just deleted and so
    // bring its files back.
    rvNonscroll.Modified = rvScroll.Modified = false;
    CurrentTemplate.clear();
    const int row = vt->row(item);
    FListReady = false;
    // takeItem hands the item over to the caller, hence the delete. Taking the current row makes
    // Qt pick another one, which the muted handler must not act on yet.
    delete vt->takeItem(row);
    FListReady = true;
    if (vt->count() == 0) {
      rvNonscroll.Clear();
      rvScroll.Clear();
      rvNonscroll.Format();
      rvScroll.Format();
      vtFocusChanged(nullptr);
      return;
    }
    // The row that moved up is selected, or the new last one. With three rows, deleting row 2
    // leaves two, and min(2, 1) gives 1; deleting row 0 gives 0 again.
    vt->setCurrentRow(std::min(row, vt->count() - 1));
    // Qt may already have made this row current while the list was muted, and then setCurrentRow
    // signals nothing. If the signal did come, this call usually finds the name already loaded and
    // returns.
    vtFocusChanged(vt->currentItem());
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnDeleteTemplateClick exception: ") + What(e));
  }
}

// Closes at once when nothing is unsaved. Otherwise a No closes and drops the edits, and a failed
// save keeps the dialog open so that the text is not lost.
void TfrmTemplates::btnCloseClick() {
  if (Modified() && !SaveTemplate(false)) return;
  done(mrCancel);
}

// Escape and the window's close button end up here, so they ask about unsaved edits too.
// btnCloseClick finishes through done(), which does not call reject() again.
void TfrmTemplates::reject() { btnCloseClick(); }

void TfrmTemplates::fldTemplatesButtonClick() {
  try {
    TDialogRequest request;
    request.kind = TDialogKind::PickFolder;
    request.formName = QStringLiteral("fldTemplates");
    request.initialPath = Folder();
    request.owner = this;
    const TDialogAnswer answer = RunDialog(request);
    if (answer.result != mrOk || answer.text.trimmed().isEmpty()) return;
    // Has to come before the field changes, as SaveTemplate builds its paths from Folder().
    if (Modified()) SaveTemplate(false);
    const QString old = Folder();
    const QString chosen = answer.text.trimmed();
    QDir().mkpath(chosen);
    fldTemplates->setText(chosen);
    // Choosing the same folder again, or one that could not be created, neither notifies the
    // caller nor offers to copy; the list is still read again below.
    if (QDir(chosen).exists() && QDir(chosen) != QDir(old)) {
      if (OnFolderChanged) OnFolderChanged(chosen);
      if (TranslatedMessageBox(QStringLiteral("IDS_CONFIRM"), QStringLiteral("IDS_COPY_TEMPLATE_FILES_NOW"), {},
                               MB_YESNO | MB_ICONQUESTION, this) == mrYes) {
        // Takes the plain files of the old folder, whatever their type, but no subfolders. They
        // are copied, not moved.
        for (const QString& file : QDir(old).entryList(QDir::Files)) {
          // If notes.txt is taken, notes2.txt is tried, then notes3.txt. Only the last extension
          // is split off, so a.b.txt becomes a.b2.txt.
          QString target = QDir(chosen).filePath(file);
          // A name already taken in the new folder gets a number; nothing is overwritten.
          for (int n = 2; QFile::exists(target); ++n)
            target = QDir(chosen).filePath(QFileInfo(file).completeBaseName() + QString::number(n) + QStringLiteral(".") +
                                           QFileInfo(file).suffix());
          QFile::copy(QDir(old).filePath(file), target);
        }
      }
    }
    FillTemplatesList();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("fldTemplatesButtonClick exception: ") + What(e));
  }
}

void TfrmTemplates::InsertTitleVariable1Click() {
  rv::TRichViewEditWidget* view = FCurrent ? FCurrent : rvScrollView;
  if (view->Editor().InsertText(QString::fromLatin1(kTitlePlaceholder))) view->Editor().Format();
  view->setFocus();
}

// Does nothing while the editor is disabled, that is, with no template selected. Exceptions are
// logged here because they must not travel through Qt's event handling.
void TfrmTemplates::RunOnCurrent(const std::function<void(rv::TCustomRichViewEdit&)>& command) {
  try {
    rv::TRichViewEditWidget* view = FCurrent ? FCurrent : rvScrollView;
    if (!view->isEnabled()) return;
    command(view->Editor());
    view->setFocus();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmTemplates command exception: ") + What(e));
  }
}

// ValidProperties limits the action to one attribute, so callers fill in a single field of font
// and the rest is ignored: setting the size to 14 keeps each font name. Capturing font by
// reference is fine because RunOnCurrent runs the command before it returns.
void TfrmTemplates::ApplyFont(quint32 property, const rv::TFontInfo& font) {
  RunOnCurrent([property, &font](rv::TCustomRichViewEdit& edit) {
    rv::TrvActionFontEx action;
    action.UserInterface = false;
    action.ValidProperties = property;
    action.Font = font;
    action.ExecuteTarget(&edit);
  });
}

void TfrmTemplates::rvScrollCurTextStyleChanged() {
  rv::TRichViewEditWidget* view = FCurrent ? FCurrent : rvScrollView;
  // With the caret in a table cell the text style is that of the cell's own editor, not of the
  // outer one.
  rv::TCustomRichViewEdit* edit = rv::RVInnermostEditor(&view->Editor());
  if (!edit || !edit->Style()) return;
  const int no = edit->CurTextStyleNo();
  if (no < 0 || no >= edit->Style()->TextStyles.size()) return;
  const rv::TFontInfo& font = edit->Style()->TextStyles[no];
  FUpdating = true;
  if (cmbS) {
    // Text style 0 is the default style; another shows the name its page style stands for.
    QString shown = no == 0 ? FServices.DefaultStyleName : QString();
    // For the style name H1 the prefix is "H1=", so the line "H1=Heading 1" gives "Heading 1".
    // Including the equals sign keeps H1 from matching a line that starts with H10.
    const QString prefix = font.StyleName + QLatin1Char('=');
    for (const QString& line : FServices.StyleNames)
      if (no != 0 && !font.StyleName.isEmpty() && line.startsWith(prefix)) shown = line.mid(prefix.size());
    // Compares the stored caption, since the visible text is indented with spaces. Without a match
    // the index stays -1 and the box shows no style.
    int index = -1;
    for (int i = 0; i < cmbS->count() && index < 0 && !shown.isEmpty(); ++i)
      if (cmbS->itemData(i, Qt::UserRole).toString() == shown) index = i;
    cmbS->setCurrentIndex(index);
  }
  cmbFont->setCurrentIndex(cmbFont->findText(font.FontName));
  // A font that is not in the list gives index -1, which would leave the box blank; the edit text
  // still shows its name. The size box works the same way.
  cmbFont->setEditText(font.FontName);
  cmbSizes->setCurrentIndex(cmbSizes->findText(QString::number(font.Size)));
  cmbSizes->setEditText(QString::number(font.Size));
  FUpdating = false;
}

void TfrmTemplates::cmbFontSelect() {
  // A name that is not in the list, such as one typed halfway, is ignored without a message.
  if (FUpdating || cmbFont->findText(cmbFont->currentText()) < 0) return;
  rv::TFontInfo font;
  font.FontName = cmbFont->currentText();
  ApplyFont(rv::rvfiFontName, font);
}

void TfrmTemplates::cmbSizesSelect() {
  if (FUpdating) return;
  bool number = false;
  rv::TFontInfo font;
  // Whole numbers above zero pass, with blanks around them removed. Text such as "abc" or "10.5"
  // fails the conversion and, like 0 or -3, only beeps.
  font.Size = cmbSizes->currentText().trimmed().toInt(&number);
  if (!number || font.Size <= 0) {
    QApplication::beep();
    return;
  }
  ApplyFont(rv::rvfiSize, font);
}

// Blocks until the dialog closes. The dialog's result is not used: templates are saved from
// within, and a new folder is reported through onFolderChanged, which can be set after
// construction because the constructor does not call it.
void RunTemplateEditor(const QString& folder, const std::function<void(const QString&)>& onFolderChanged,
                       QWidget* owner, TTemplateEditorServices services) {
  TfrmTemplates editor(folder, owner, std::move(services));
  editor.OnFolderChanged = onFolderChanged;
  ExecModal(editor, QStringLiteral("TfrmTemplates"));
}

}  // namespace zeruzi
