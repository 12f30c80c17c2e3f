// tq_Variables.cpp
#include "editing/ui/tq_Variables.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/edit_field_menu.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "editing/variables.h"
#include "formatdialogs/ui/format_bar.h"
#include "pages/page_documents.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvstyle.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/ui/format_bar_icons.h"
#include "platform/ui/modal.h"

namespace zeruzi {
namespace {

// The key is a resource name in Latin-1, while the English fallback is read as UTF-8, so a
// fallback may hold characters beyond Latin-1.
QString T(const char* key, const char* english) {
  return GetUITextOrDefault(QString::fromLatin1(key), QString::fromUtf8(english));
}

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The button is made without a parent; the layout it is added to hands it to the dialog.
// Auto-default is switched off because a QDialog would otherwise let Enter, typed in the
// description field, press Add or Delete.
QPushButton* Button(const QString& caption, const char* name) {
  auto* b = new QPushButton(caption);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  return b;
}

// Each row carries its database ID in Qt::UserRole, which is how the dialog gets from a list row
// back to its record. The call to clear() can change the current item, so a list whose signals are
// already connected has to be blocked around this call, as LoadVTree does.
void FillList(QListWidget* list, const QList<TVariableRow>& rows) {
  list->clear();
  for (const TVariableRow& row : rows) {
    auto* item = new QListWidgetItem(row.Variable, list);
    item->setData(Qt::UserRole, row.ID);
  }
}

}  // namespace

// The list decides what is shown: a change of row reaches FocusChanged, which stores the old
// variable through SaveShown and reads the new one through ShowVariable. FShownId names the record
// that the editor, description and check box belong to, and FShownDescription, FShownPlainText and
// the document's Modified flag are the baseline for telling whether anything changed. The
// connection is kept by reference and must outlive the dialog.
TfrmVariables::TfrmVariables(zdb::TADOConnection& db,
                             std::function<std::optional<QString>(const QString&, const QString&, const QString&)> getResponse,
                             QWidget* parent)
    : QDialog(parent), FDb(db), FGetResponse(std::move(getResponse)) {
  setObjectName(QStringLiteral("TfrmVariables"));
  setWindowTitle(T("IDS_VARIABLES", "Variables"));
  vtV = new QListWidget;
  vtV->setObjectName(QStringLiteral("vtV"));
  vtV->setFixedWidth(200);
  rvVDocument = new rv::TRichViewEdit(this);
  rvV = rv::CreateView(*rvVDocument, this);
  rvV->setObjectName(QStringLiteral("rvV"));
  fldDescription = new QLineEdit;
  fldDescription->setObjectName(QStringLiteral("fldDescription"));
  // The replacement text and the description take the program's edit menu.
  rvV->OnContextPopup = [](rv::TRichViewEditWidget* view, QPoint at, bool& handled) {
    // The point arrives in viewport coordinates, so it is mapped from the viewport and not from
    // the view, whose origin can differ by the frame.
    handled = ShowEditFieldMenu(view, view->viewport()->mapToGlobal(at));
  };
  UseEditFieldMenu(fldDescription);
  xbxPlainText = new QCheckBox(T("IDS_VARIABLE_PLAIN_TEXT_ONLY", "Make this Variable Plain Text only"));
  xbxPlainText->setObjectName(QStringLiteral("xbxPlainText"));
  xbxPlainText->setChecked(true);

  // The editor's own bar: the formatting of the variable's text, and a picture.
  auto* bar = new TFormatBar(*rvVDocument, *rvV, this);
  bar->setObjectName(QStringLiteral("tbVariable"));
  cmbFont = bar->cmbFont;
  cmbFont->setMinimumContentsLength(12);  // room for every button of the bar beside the list
  cmbSizes = bar->cmbSizes;
  btnBold = bar->btnBold;
  btnItalic = bar->btnItalic;
  btnUnderline = bar->btnUnderline;
  FBar = bar;
  bar->addSeparator();
  btnImage = new QToolButton(bar);
  btnImage->setObjectName(QStringLiteral("btnImage"));
  btnImage->setIcon(FormatBarIcon(TFormatBarIcon::Picture));
  // A hint text may have a short and a long part divided by "|". Only the part before it becomes
  // the tooltip: "Insert Image|Adds a picture" gives "Insert Image".
  btnImage->setToolTip(
      GetUITextOrDefault(QStringLiteral("IDS_INSERT_IMAGE_HINT"), QStringLiteral("Insert Image")).section(u'|', 0, 0));
  btnImage->setAutoRaise(true);
  btnImage->setEnabled(false);  // until the window gives the command
  bar->addWidget(btnImage);
  connect(btnImage, &QToolButton::clicked, this, &TfrmVariables::btnImageClick);
  // A plain-text variable is put into the page as its text alone, in the
  // page's style: formatting it here would show what never reaches a page.
  bar->setEnabled(!xbxPlainText->isChecked());
  // With the bar as context object the connection ends when the bar is destroyed, so the captured
  // pointer is not used after that.
  connect(xbxPlainText, &QCheckBox::toggled, bar, [bar](bool plain) { bar->setEnabled(!plain); });

  // Any accelerator mark in the translation is removed before one is put in front, so "A&dd"
  // becomes "&Add" and never holds two marks.
  btnAdd = Button(QStringLiteral("&") + T("IDS_ADD", "Add").remove(u'&'), "btnAdd");
  btnDelete = Button(T("IDS_DELETE", "Delete"), "btnDelete");
  auto* buttons = new QDialogButtonBox;
  btnOK = buttons->addButton(T("IDS_OK", "OK"), QDialogButtonBox::AcceptRole);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnCancel = buttons->addButton(T("IDS_CANCEL", "Cancel"), QDialogButtonBox::RejectRole);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  auto* btnHelp = NewHelpButton(this);
  buttons->addButton(btnHelp, QDialogButtonBox::HelpRole);
  InstallWindowHelp(this, {10226, QStringLiteral("TfrmVariables")}, btnHelp);

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(T("IDS_VARIABLES", "Variables") + QLatin1Char(':')), 0, 0);
  grid->addWidget(vtV, 1, 0, 4, 1);
  auto* listButtons = new QHBoxLayout;
  listButtons->addWidget(btnAdd);
  listButtons->addWidget(btnDelete);
  grid->addLayout(listButtons, 5, 0);
  grid->addWidget(new QLabel(T("IDS_REPLACE_WITH_THIS_TEXT", "Replace Variable with this text:")), 0, 1);
  grid->addWidget(bar, 1, 1);
  grid->addWidget(rvV, 2, 1);
  auto* description = new QHBoxLayout;
  description->addWidget(new QLabel(T("IDS_DESCRIPTION", "Description") + QLatin1Char(':')));
  description->addWidget(fldDescription, 1);
  grid->addLayout(description, 3, 1);
  grid->addWidget(xbxPlainText, 4, 1);
  grid->addWidget(buttons, 5, 1);
  // Extra height goes to the row of the text editor, and the next line gives extra width to its
  // column; the list keeps its fixed 200 pixels.
  grid->setRowStretch(2, 1);
  grid->setColumnStretch(1, 1);

  connect(vtV, &QListWidget::currentItemChanged, this, &TfrmVariables::FocusChanged);
  connect(btnAdd, &QPushButton::clicked, this, &TfrmVariables::btnAddVariableClick);
  connect(btnDelete, &QPushButton::clicked, this, &TfrmVariables::btnDeleteVariableClick);
  // OK is wired to btnOKClick and not to accept(), because the dialog must stay open when the save
  // fails. Cancel goes straight to reject() and saves nothing.
  connect(btnOK, &QPushButton::clicked, this, &TfrmVariables::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(900, 480);
  // Loading comes last: it selects the first row, which runs FocusChanged and fills the editor,
  // the description and the bar, so these and the connections must exist by now.
  LoadVTree();
}

// This body runs before the base class deletes the child widgets. Dropping the callback first
// means that a style change during the teardown calls nothing.
TfrmVariables::~TfrmVariables() { rvVDocument->OnCurTextStyleChanged = nullptr; }

// Rebuilds the list from the database and shows its first variable. Edits not yet saved are not
// written here; a caller that wants them kept has to store them first. The rows are read before
// FillList clears anything, so a failed read leaves the old list in place.
void TfrmVariables::LoadVTree() {
  try {
    MainLog().LogMessage(QStringLiteral("LoadVTree"));
    // With no variable marked as shown, SaveShown has nothing to write and ShowVariable does not
    // skip the first row as already shown.
    FShownId = 0;
    // Without the blocker, clearing the list could run FocusChanged in the middle of the rebuild.
    const QSignalBlocker block(vtV);
    FillList(vtV, ReadVariables(FDb));
    MainLog().LogMessage(QStringLiteral("Finished loading nodes"));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("LoadVTree exception: ") + What(e));
  }
  if (vtV->count() > 0) {
    vtV->setCurrentRow(0);
    // Normally the signal from setCurrentRow has shown the variable already, and this call returns
    // at once because the ID matches. It matters when row 0 was current before, since no signal
    // comes then.
    ShowVariable(vtV->item(0)->data(Qt::UserRole).toInt());
  } else {
    ShowCaretFont();
  }
}

// While ShowVariable fills the document the caret style is passing through half-loaded text, so
// the bar is left alone until FLoading is off again.
void TfrmVariables::ShowCaretFont() {
  if (FLoading) return;
  FBar->Refresh();
}

void TfrmVariables::SetImageInserter(const QString& imagesFolder,
                                     std::function<void(rv::TRichViewEditWidget& editor)> insert) {
  FImagesFolder = imagesFolder;
  FInsertImage = std::move(insert);
  // An empty function counts as no inserter, so passing one turns the button off again.
  btnImage->setEnabled(bool(FInsertImage));
  // The variable shown already came without its pictures' files.
  ShowPictures();
}

// Does nothing until SetImageInserter has given a folder. The order matters: the pictures are
// reloaded first, then the text is laid out with them, and the view is refreshed from the finished
// layout.
void TfrmVariables::ShowPictures() {
  if (FImagesFolder.isEmpty()) return;
  ReloadHotImagePictures(*rvVDocument->RVData(), FImagesFolder);
  rvVDocument->Format();
  rvV->RefreshView();
}

void TfrmVariables::btnImageClick() {
  try {
    // A picture needs a variable to belong to. With an empty list FShownId is 0, and anything
    // inserted would have no record to be saved in.
    if (!FInsertImage || FShownId <= 0) return;
    FInsertImage(*rvV);
    ShowCaretFont();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuInsertImageClick exception: ") + What(e));
  }
}

// Fills the editor from a fresh read of the table, so it shows what was last saved. An ID of 0
// matches no row and leaves the text and description empty. Asking for the variable already shown
// returns at once, which keeps unsaved typing from being overwritten.
void TfrmVariables::ShowVariable(int id) {
  try {
    if (id == FShownId) return;
    MainLog().LogMessage(QStringLiteral("vtVFocusChanged"));
    FLoading = true;
    FShownId = id;
    rvVDocument->Clear();
    fldDescription->clear();
    for (const TVariableRow& row : ReadVariables(FDb)) {
      if (row.ID != id) continue;
      // An empty stored text is a normal case, such as a variable not yet written, and leaves the
      // cleared document as it is.
      if (!row.ReplaceWith.isEmpty()) {
        QBuffer buffer;
        buffer.setData(row.ReplaceWith);
        buffer.open(QIODevice::ReadOnly);
        // Text that cannot be read is shown as an empty document and logged. Since Modified is
        // reset below, merely moving on does not write that empty text over the stored one.
        if (!rvVDocument->LoadRVFFromStream(buffer)) {
          rvVDocument->Clear();
          MainLog().LogMessage(QStringLiteral("LoadRVFFromStream ABC56 exception: unreadable text"));
        }
      }
      fldDescription->setText(row.Description);
      xbxPlainText->setChecked(row.PlainText);
      FShownDescription = row.Description;
      FShownPlainText = row.PlainText;
    }
    rvVDocument->Format();
    // Pictures are kept by name: they show what the images folder holds.
    ShowPictures();
    // Loading and formatting are not edits. If the flag stayed set, SaveShown would rewrite the
    // record each time the author moved to another row.
    rvVDocument->Modified = false;
    FLoading = false;
    ShowCaretFont();
  } catch (const std::exception& e) {
    FLoading = false;
    MainLog().LogError(QStringLiteral("vtVFocusChanged exception: ") + What(e));
  }
}

// Returns true when there is nothing to do as well as after a successful save, so btnOKClick can
// close on true. IDs of 0 (none shown) and -1 (just deleted) both count as nothing to save.
bool TfrmVariables::SaveShown() {
  if (FShownId <= 0) return true;
  const bool textChanged = rvVDocument->Modified;
  if (!textChanged && fldDescription->text() == FShownDescription && xbxPlainText->isChecked() == FShownPlainText) return true;
  try {
    TVariableRow row;
    row.ID = FShownId;
    row.Description = fldDescription->text();
    row.PlainText = xbxPlainText->isChecked();
    if (textChanged) {
      // Styles no longer used by the text are dropped before it is written, so the stored data
      // does not carry leftovers of earlier formatting.
      rvVDocument->DeleteUnusedStyles(true, true, true);
      QBuffer buffer;
      buffer.open(QIODevice::WriteOnly);
      if (!rvVDocument->SaveRVFToStream(buffer)) throw std::runtime_error("the text could not be written");
      row.ReplaceWith = buffer.data();
    }
    // When only the description or the check box changed, ReplaceWith is still empty here;
    // textChanged tells SaveVariable which of the two cases it has.
    SaveVariable(FDb, row, textChanged);
    // The baseline moves only after SaveVariable has returned. If it throws, the differences
    // remain and the next attempt tries to save them again.
    rvVDocument->Modified = false;
    FShownDescription = row.Description;
    FShownPlainText = row.PlainText;
    return true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("vtVChange exception: ") + What(e));
    return false;
  }
}

// The save must come first, because it reads the very fields that ShowVariable then overwrites.
// After the list has been emptied there is no previous item, and with no current item the editor
// is cleared through ID 0.
void TfrmVariables::FocusChanged(QListWidgetItem* current, QListWidgetItem* previous) {
  if (previous && previous != current) SaveShown();
  ShowVariable(current ? current->data(Qt::UserRole).toInt() : 0);
}

void TfrmVariables::btnAddVariableClick() {
  try {
    MainLog().LogMessage(QStringLiteral("btnAddVariableClick"));
    if (!FGetResponse) return;
    const std::optional<QString> name =
        FGetResponse(T("IDS_NEW_VARIABLE", "New Variable"), T("IDS_VARIABLE_NAME", "Variable Name:"), QString());
    // Cancel and an empty name both end the command without a message.
    if (!name || name->isEmpty()) return;
    // The answer is empty for an acceptable name; otherwise it is the key of the message to show,
    // so it also picks the text and names the message box.
    const QString refused = RefuseVariableName(FDb, *name);
    if (!refused.isEmpty()) {
      ShowMessageBox(T("IDS_WARNING", "Warning"),
                     refused == u"IDS_VARIABLE_MUST_BE_UNIQUE"
                         ? T("IDS_VARIABLE_MUST_BE_UNIQUE", "A Variable with this name already exists. Please type in a "
                                                            "unique Variable name. Thank you.")
                         : T("IDS_VARIABLE_NAME_CHARACTERS", "A Variable name may not hold \"[\", \"]\" or a line break."),
                     MB_OK | MB_ICONWARNING, this, refused);
      return;
    }
    // The shown variable is stored before the new record is made, so its edits are kept even if
    // AddVariable throws.
    SaveShown();
    MainLog().LogMessage(QStringLiteral("Adding: ") + VariableMarker(*name));
    const int id = AddVariable(FDb, *name);
    auto* item = new QListWidgetItem(VariableMarker(*name), vtV);
    // The ID has to be on the item before it becomes current: setCurrentItem runs FocusChanged,
    // which reads it to show the new variable.
    item->setData(Qt::UserRole, id);
    vtV->setCurrentItem(item);
    vtV->scrollToItem(item);
    rvV->setFocus();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnAddVariableClick exception: ") + What(e));
  }
}

void TfrmVariables::btnDeleteVariableClick() {
  try {
    QListWidgetItem* item = vtV->currentItem();
    if (!item) return;
    const QString question = T("IDS_MSG_CONFIRM_DELETE_ITEM", "Are you sure you want to permanently delete this %s?")
                                 .replace(QStringLiteral("%s"), T("IDS_VARIABLE", "Variable").remove(u'&'));
    if (ShowMessageBox(T("IDS_CONFIRM", "Confirm"), question, MB_YESNO | MB_ICONQUESTION, this,
                       QStringLiteral("IDS_MSG_CONFIRM_DELETE_ITEM")) != mrYes)
      return;
    // The record goes first. If this throws, the list and the editor still show the variable.
    DeleteVariable(FDb, item->data(Qt::UserRole).toInt());
    const int row = vtV->row(item);
    FShownId = -1;  // nothing of the deleted one is saved
    {
      const QSignalBlocker block(vtV);
      // takeItem hands the item over to the caller, so it has to be deleted here. The signals are
      // blocked so that the change of current row does not run FocusChanged before the editor has
      // been cleared.
      delete vtV->takeItem(row);
      MainLog().LogMessage(QStringLiteral("vtV entry deleted"));
    }
    rvVDocument->Clear();
    rvVDocument->Format();
    rvVDocument->Modified = false;
    fldDescription->clear();
    FShownId = 0;
    if (vtV->count() > 0) {
      // The row that moved up into the gap is chosen, or the last one when the end was deleted.
      // With three rows, deleting row 0 selects row 0 again, and deleting row 2 leaves two rows
      // and selects row 1.
      const int next = row < vtV->count() ? row : vtV->count() - 1;
      const QSignalBlocker block(vtV);
      vtV->setCurrentRow(next);
      // The blocked setCurrentRow sent no signal, so the variable is shown by a direct call.
      ShowVariable(vtV->item(next)->data(Qt::UserRole).toInt());
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnDeleteVariableClick exception: ") + What(e));
  }
}

void TfrmVariables::btnOKClick() {
  try {
    // Only the variable on show can still be unsaved, since the others were stored when the author
    // left them. A failed save keeps the dialog open with the text in it.
    if (SaveShown()) done(mrOk);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnOKClick exception: ") + What(e));
  }
}

// Both lists feed one result, Chosen, which the caller reads after the dialog returns mrOk. The
// database is used only while the dialog is being built, so no reference to it is kept.
TfrmInsertVariable::TfrmInsertVariable(zdb::TADOConnection& db, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TfrmInsertVariable"));
  setWindowTitle(T("IDS_INSERT_VARIABLE", "Insert Variable"));
  vtV = new QListWidget;
  vtV->setObjectName(QStringLiteral("vtV"));
  vtRV = new QListWidget;
  vtRV->setObjectName(QStringLiteral("vtRV"));
  try {
    // A failed read is logged and leaves the project list empty; the reserved markers can still be
    // chosen.
    FillList(vtV, ReadVariables(db));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("LoadVTree exception: ") + What(e));
  }
  vtRV->addItems(ReservedVariableMarkers());
  // The reserved names are read whole, never behind a scroll bar.
  vtRV->setMinimumWidth(vtRV->sizeHintForColumn(0) + 2 * vtRV->frameWidth() + 8);
  vtRV->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(T("IDS_PROJECT_VARIABLES", "Project Variables:")), 0, 0);
  grid->addWidget(new QLabel(T("IDS_RESERVED_VARIABLES", "Reserved Zeruzi Variables:")), 0, 1);
  grid->addWidget(vtV, 1, 0);
  grid->addWidget(vtRV, 1, 1);
  auto* buttons = new QDialogButtonBox;
  btnOK = buttons->addButton(QStringLiteral("&") + T("IDS_INSERT", "Insert").remove(u'&'), QDialogButtonBox::AcceptRole);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnCancel = buttons->addButton(T("IDS_CANCEL", "Cancel"), QDialogButtonBox::RejectRole);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  auto* btnHelp = NewHelpButton(this);
  buttons->addButton(btnHelp, QDialogButtonBox::HelpRole);
  InstallWindowHelp(this, {10226, QStringLiteral("TfrmInsertVariable")}, btnHelp);
  grid->addWidget(buttons, 2, 0, 1, 2);
  // Shared by both lists, so Chosen holds the text of the row last made current in either. A null
  // item, sent when a list loses its current row, leaves the earlier choice alone.
  auto choose = [this](QListWidgetItem* item) {
    if (!item) return;
    Chosen = item->text();
    MainLog().LogMessage(QStringLiteral("Current Variable=") + Chosen);
  };
  connect(vtV, &QListWidget::currentItemChanged, this, choose);
  connect(vtRV, &QListWidget::currentItemChanged, this, choose);
  connect(vtV, &QListWidget::itemDoubleClicked, this, &TfrmInsertVariable::btnOKClick);
  connect(vtRV, &QListWidget::itemDoubleClicked, this, &TfrmInsertVariable::btnOKClick);
  connect(btnOK, &QPushButton::clicked, this, &TfrmInsertVariable::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // This comes after the connections so that the preselected row also sets Chosen, and OK works
  // without a click in the list.
  if (vtV->count() > 0) vtV->setCurrentRow(0);
  resize(460, 320);
}

// Falls back to the current project variable when no choice was recorded. With nothing to insert
// the dialog simply stays open, so mrOk always comes with a marker.
void TfrmInsertVariable::btnOKClick() {
  if (Chosen.isEmpty() && vtV->currentItem()) Chosen = vtV->currentItem()->text();
  if (!Chosen.isEmpty()) done(mrOk);
}

}  // namespace zeruzi
