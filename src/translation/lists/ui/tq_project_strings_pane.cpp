// tq_project_strings_pane.cpp
//
// The project strings pane and its add and edit dialog. Every change is
// written at once through the project strings routines; the list keeps the
// rows' order by StringID and follows each change without a refill, except
// after adding.
#include "translation/lists/ui/tq_project_strings_pane.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "app/questions.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "editing/picture_rebind.h"
#include "pages/document_checks.h"
#include "pages/page_documents.h"
#include "pages/page_images.h"
#include "pages/tq_hot_image.h"
#include "platform/richview/rvcontrol.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Shows the project's strings in a list with the shown string's text and notes beside it, and asks
// for new or changed strings in a modal dialog. FStrings is the pane's copy of the rows, and each
// list item carries its row's ID under kIdRole, which leads from a selection back to the row.
// FShownID names the row whose texts stand in the fields, -1 for none, and FReady is false while
// the list is refilled. A selection goes to Show, which has SaveChanges write the row being left
// before the fields take the new one. Adding, editing and deleting write to the data set first and
// then refill through Fill.
constexpr int kIdRole = Qt::UserRole + 1;

QString Text(const char* key, const char* english) {
  return GetUITextOrDefault(QLatin1String(key), QString::fromUtf8(english));
}

}  // namespace

// The dialog checks against its own copy of the list, as it stood when the dialog opened. An empty
// originalId means adding, and decides both the title and the way CheckProjectString works.
TfrmAddString::TfrmAddString(QList<TProjectString> strings, const QString& originalId, QWidget* parent)
    : QDialog(parent), FStrings(std::move(strings)), FOriginalId(originalId) {
  setObjectName(QStringLiteral("TfrmAddString"));
  InstallWindowHelp(this, {0, QStringLiteral("TfrmAddString")});
  setWindowTitle(WithoutAcceleratorMark(originalId.isEmpty() ? Text("IDS_ADD_STRING", "Add String") : Text("IDS_EDIT_STRING", "Edit String")));
  auto* form = new QFormLayout;
  fldStringID = new QLineEdit(this);
  fldStringID->setObjectName(QStringLiteral("fldStringID"));
  fldStringID->setMinimumWidth(380);
  fldString = new QLineEdit(this);
  fldString->setObjectName(QStringLiteral("fldString"));
  fldString->setMinimumWidth(600);
  // Each field has a button beside it that pastes the clipboard at its caret.
  const auto withPaste = [this](QLineEdit* field, QToolButton*& button, const char* name) {
    // The button parameter is a reference to the member pointer, so this assignment is what fills
    // btnPaste or btnPaste2.
    button = new QToolButton(this);
    button->setObjectName(QLatin1String(name));
    button->setText(WithoutAcceleratorMark(Text("IDS_PASTE", "Paste")));
    button->setToolTip(WithoutAcceleratorMark(Text("IDS_PASTE", "Paste")));
    // The field pointer is captured by value, since the lambda runs long after withPaste has
    // returned.
    connect(button, &QToolButton::clicked, this, [field] {
      field->setFocus();
      field->paste();
    });
    auto* row = new QHBoxLayout;
    row->addWidget(field);
    row->addWidget(button);
    row->addStretch(1);
    return row;
  };
  form->addRow(AsFieldLabel(Text("IDS_STRING_ID", "String ID")), withPaste(fldStringID, btnPaste, "btnPaste"));
  form->addRow(Text("IDS_STRING", "String") + u':', withPaste(fldString, btnPaste2, "btnPaste2"));
  labStringSize = new QLabel(this);
  labStringSize->setObjectName(QStringLiteral("labStringSize"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
  // OK leads to the checks and not straight to accept, so the dialog closes only on an accepted
  // verdict.
  connect(buttons, &QDialogButtonBox::accepted, this, &TfrmAddString::btnOKClick);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // textChanged also fires for setText, so the size is right when the edit button fills the field
  // after construction.
  connect(fldString, &QLineEdit::textChanged, this, &TfrmAddString::ShowSize);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(labStringSize, 1);
  bottom->addWidget(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(bottom);
  // The field is still empty and has sent no signal, so the first size is shown by hand.
  ShowSize();
}

void TfrmAddString::ShowSize() {
  const qsizetype length = fldString->text().size();
  // Only a length of 1 takes the singular text; 0 and 2 take the plural one.
  QString size = length == 1 ? GetUITextOrDefault(CountedKey(QStringLiteral("IDS_CURRENT_STRING_SIZE"), length),
                                                  QStringLiteral("This string has %s character."))
                             : Text("IDS_CURRENT_STRING_SIZE", "This string has %s characters.");
  labStringSize->setText(size.replace(QStringLiteral("%s"), QString::number(fldString->text().size())));
  // The field has no length limit of its own, so a long paste stays whole and turns the label red:
  // 255 is still navy, 256 is red. The bound is the one CheckProjectString uses.
  labStringSize->setStyleSheet(fldString->text().size() > 255 ? QStringLiteral("color: red")
                                                              : QStringLiteral("color: navy"));
}

// Asks CheckProjectString for a verdict and closes the dialog only when it is Accepted. Any other
// outcome shows a message and returns with the typed texts still in their fields.
void TfrmAddString::btnOKClick() {
  const bool adding = FOriginalId.isEmpty();
  // Repeats the empty and length tests of CheckProjectString, so the log speaks of checking only
  // when the list is really walked.
  const bool filled = !fldStringID->text().isEmpty() && !fldString->text().isEmpty() && fldString->text().size() <= 255;
  if (adding && filled) MainLog().LogMessage(QStringLiteral("Checking if strings used before..."));
  TStringVerdict verdict = CheckProjectString(FStrings, fldStringID->text(), fldString->text(), FOriginalId);
  // Only adding can give this verdict; an edit does not compare texts.
  if (verdict.check == TStringCheck::TextUsed) {
    const int answer = TranslatedMessageBox(
        QStringLiteral("IDS_CONFIRM"), QStringLiteral("IDS_MSG_STRING_USED_BEFORE"), u'"' + verdict.usedBy + u'"',
        MB_YESNO | MB_ICONQUESTION, this);
    // Anything but yes keeps the dialog open and puts the StringID that already has this text on
    // the clipboard, ready to be used in place of a new one.
    if (answer != mrYes) {
      QGuiApplication::clipboard()->setText(verdict.usedBy);
      fldStringID->setFocus();
      return;
    }
    // The first walk stopped at the repeated text, so the strings after it have not been compared
    // yet. This second walk can still find the StringID in use.
    verdict = CheckProjectString(FStrings, fldStringID->text(), fldString->text(), FOriginalId, true);
  }
  switch (verdict.check) {
    case TStringCheck::Accepted:
      if (adding) MainLog().LogMessage(QStringLiteral("Finished Checking"));
      accept();
      return;
    case TStringCheck::Empty:
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_MSG_FILL_IN_STRING"), {}, MB_OK | MB_ICONWARNING,
                           this);
      return;
    case TStringCheck::TooLong:
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_MSG_STRING_OVER_255"),
                           QString::number(fldString->text().size()), MB_OK | MB_ICONWARNING, this);
      return;
    case TStringCheck::IdUsed:
    // The second check accepts repeated texts, so TextUsed does not get this far; the label
    // completes the switch.
    case TStringCheck::TextUsed:
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_MSG_STRING_ID_USED_BEFORE"), {},
                           MB_OK | MB_ICONWARNING, this);
      return;
  }
}

// rvNotes keeps to the style rvsNotes, whose address it is given here. rvsNotes is declared before
// it in the class and so is built first and destroyed last; keep that order.
TfrmProjectStrings::TfrmProjectStrings(Tdm& dm, QWidget* parent) : QWidget(parent), rvNotes(nullptr, &rvsNotes), FDm(dm) {
  setObjectName(QStringLiteral("pnlStrings"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The heading stands above its buttons: beside them, in the longer
  // languages, the row held the main window wider than a 1280-pixel screen.
  labProjectStrings = new QLabel(this);
  labProjectStrings->setObjectName(QStringLiteral("labProjectStrings"));
  layout->addWidget(labProjectStrings);
  auto* bar = new QHBoxLayout;
  // Each entry holds the address of a button member, so the loop below can create the button,
  // connect its handler and store it in the member.
  const struct {
    QToolButton** button;
    const char* name;
    void (TfrmProjectStrings::*handler)();
  } buttons[] = {
      {&btnAddString, "btnAddString", &TfrmProjectStrings::btnAddStringClick},
      {&btnEditString, "btnEditString", &TfrmProjectStrings::btnEditStringClick},
      {&btnDeleteString, "btnDeleteString", &TfrmProjectStrings::btnDeleteStringClick},
  };
  for (const auto& b : buttons) {
    auto* button = new QToolButton(this);
    button->setObjectName(QLatin1String(b.name));
    connect(button, &QToolButton::clicked, this, b.handler);
    bar->addWidget(button);
    *b.button = button;
  }
  bar->addStretch();
  layout->addLayout(bar);
  auto* row = new QHBoxLayout;
  vtS = new QTreeWidget(this);
  vtS->setObjectName(QStringLiteral("vtS"));
  vtS->setRootIsDecorated(false);
  vtS->header()->resizeSection(0, 200);
  // The list must keep the order in which Fill adds the items, which is the StringID order of
  // ProjectStrings.
  vtS->setSortingEnabled(false);
  // Clearing and refilling the list can change the current item too. FReady keeps those changes
  // from loading a row, and the item is null when the list becomes empty.
  connect(vtS, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (FReady && item) Show(item->data(0, kIdRole).toInt());
  });
  row->addWidget(vtS, 1);
  auto* form = new QFormLayout;
  fldStringID = new QLineEdit(this);
  fldStringID->setObjectName(QStringLiteral("fldStringID"));
  // A StringID changes only through the edit dialog, which checks that it is unused; this field
  // just shows it.
  fldStringID->setReadOnly(true);
  fldString = new QLineEdit(this);
  fldString->setObjectName(QStringLiteral("fldString"));
  // The text typed here is written without CheckProjectString, so the field itself holds the limit
  // of 255.
  fldString->setMaxLength(255);
  labStringID = new QLabel(this);
  labString = new QLabel(this);
  form->addRow(labStringID, fldStringID);
  form->addRow(labString, fldString);
  // A picture sized with the mouse is drawn anew from its file at that size.
  rvNotes.OnControlResized = [this](rv::TCustomRichViewEdit*, int, rv::TRVControl* control) {
    // An exception is logged here and does not reach the editor code that called the handler.
    try {
      if (auto* image = dynamic_cast<TtqHotImage*>(control)) {
        image->HelpContext = 1;
        ResampleHotImageFromFile(*image, plIni.DirSharedImages);
      }
      // Without the mark SaveChanges would skip the notes and the new size would be lost.
      rvNotes.SetModified(true);
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("Resized control exception: ") + QString::fromUtf8(e.what()));
    }
  };
  rvNotesView = new rv::TRichViewEditWidget(rvNotes, this);
  rvNotesView->setObjectName(QStringLiteral("rvNotes"));
  rvNotesView->setMinimumHeight(60);
  labNotes = new QLabel(this);
  form->addRow(labNotes, rvNotesView);
  row->addLayout(form, 1);
  layout->addLayout(row);
  // Comes last because it sets captions on the buttons, labels and list made above.
  LoadInternationalStrings();
}

// Touches captions only, so it can run again after a language change without disturbing the rows
// or the typed texts.
void TfrmProjectStrings::LoadInternationalStrings() {
  ShowCount();
  const std::pair<QToolButton*, const char*> buttons[] = {
      {btnAddString, "IDS_ADD_STRING"}, {btnEditString, "IDS_EDIT_CURRENT_STRING"}, {btnDeleteString, "IDS_DELETE_STRING"}};
  for (const auto& [button, key] : buttons) {
    button->setText(GetUIText(QLatin1String(key)));
    button->setToolTip(button->text());
  }
  vtS->setHeaderLabels({GetUIText(QStringLiteral("IDS_STRING_ID")), GetUIText(QStringLiteral("IDS_STRING"))});
  labStringID->setText(AsFieldLabel(GetUIText(QStringLiteral("IDS_STRING_ID"))));
  labString->setText(AsFieldLabel(GetUIText(QStringLiteral("IDS_STRING"))));
  labNotes->setText(AsFieldLabel(GetUIText(QStringLiteral("IDS_NOTES_FOR_TRANSLATOR"))));
}

// Counts FStrings and not the list's items, so FStrings has to be up to date before the call.
void TfrmProjectStrings::ShowCount() {
  labProjectStrings->setText(GetUIText(QStringLiteral("IDS_PROJECT_STRINGS")) + QStringLiteral(" (") +
                             QString::number(FStrings.size()) + u')');
}

// Members are destroyed before the QWidget base deletes its children. Left to the base, the view
// would for a while outlive rvNotes, which it refers to.
TfrmProjectStrings::~TfrmProjectStrings() {
  // The view goes before the editor it shows.
  delete rvNotesView;
}

int TfrmProjectStrings::FocusedId() const {
  QTreeWidgetItem* item = vtS->currentItem();
  return item ? item->data(0, kIdRole).toInt() : -1;
}

// Reads all rows again and shows the one with focusId. 0 picks the first row, and so does an ID
// that is not in the list. Typing that is not yet saved is dropped, so a caller who wants it kept
// calls SaveChanges first.
void TfrmProjectStrings::Fill(int focusId) {
  try {
    // If reading the rows throws, this stays false, and selections and SaveChanges do nothing
    // until a later Fill succeeds.
    FReady = false;
    // With no shown row, Show loads even the row that was shown before, and the SaveChanges inside
    // it returns at once instead of writing old field texts into a row.
    FShownID = -1;
    FStrings = ProjectStrings(FDm);
    vtS->clear();
    QTreeWidgetItem* focus = nullptr;
    QList<QTreeWidgetItem*> items;
    for (const TProjectString& s : FStrings) {
      auto* item = new QTreeWidgetItem({s.stringId, s.text});
      item->setData(0, kIdRole, s.id);
      items << item;
      // For focusId 0 the first item is taken and then kept, because focus is no longer null.
      if (s.id == focusId || (!focus && focusId == 0)) focus = item;
    }
    vtS->addTopLevelItems(items);
    ShowCount();
    // Set before the item is selected, so the selection handler works again from here on.
    FReady = true;
    if (!focus && !items.isEmpty()) focus = items.first();
    if (focus) {
      vtS->setCurrentItem(focus);
      // Selecting the item normally has shown it already, and Show then returns at once. The call
      // matters when the selection raised no change.
      Show(focus->data(0, kIdRole).toInt());
    } else {
      fldStringID->clear();
      fldString->clear();
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmProjectStrings.Fill exception: ") + QString::fromUtf8(e.what()));
  }
}

// Loads one row into the fields: StringID and text from FStrings, the notes from the data set. An
// id that FStrings does not have leaves the fields and FShownID as they are.
void TfrmProjectStrings::Show(int id) {
  // Loading the same row again would overwrite what is being typed.
  if (id == FShownID) return;
  // Must come before FShownID and the fields change, since SaveChanges writes the fields into the
  // row FShownID names.
  SaveChanges();
  for (const TProjectString& s : FStrings) {
    if (s.id != id) continue;
    FShownID = id;
    fldStringID->setText(s.stringId);
    fldString->setText(s.text);
    rvNotes.Clear();
    const QByteArray notes = ProjectStringNotes(FDm, id);
    // Empty notes are normal and not an error. When a document cannot be read, what was loaded of
    // it is cleared again below.
    if (!notes.isEmpty() && !LoadPageDocument(rvNotes, notes)) {
      MainLog().LogError(QStringLiteral("vtSFocusChanged exception: the notes of ") + s.stringId +
                         QStringLiteral(" could not be read"));
      rvNotes.Clear();
    }
    // The notes name their pictures' files: the pictures come back from the
    // project's images, a sized one drawn at its size; one whose file changed
    // since the notes were stored takes its new size, which the next save keeps.
    const bool picturesChanged = ReloadDocumentPictures(*rvNotes.RVData(), {plIni.DirSharedImages}, true);
    rvNotes.RVData()->ForEachItem([](rv::TCustomRVData* data, int itemNo) {
      // Items that are no controls give null here, and controls other than pictures are passed
      // over by the next test.
      auto* item = dynamic_cast<rv::TRVControlItemInfo*>(data->GetItem(itemNo));
      if (item && dynamic_cast<TtqHotImage*>(item->Control.get())) {
        // A click shows the picture's size handles.
        item->Resizable = true;
        item->Control->Hint = static_cast<TtqHotImage*>(item->Control.get())->ImageName;
      }
      return true;
    });
    // The content, the reloaded pictures and their settings are complete by now, so the layout is
    // made once for all of them.
    rvNotes.Format();
    // Loading is not an edit. The mark is reset so that leaving the row writes the notes only if
    // the user changed them or a picture came back changed.
    rvNotes.SetModified(picturesChanged);
    rvNotesView->RefreshView();
    return;
  }
}

// Writes the notes and the text independently, each only when changed. It does nothing while the
// list is being filled or no row is shown, so it can be called before any step that leaves the
// row.
void TfrmProjectStrings::SaveChanges() {
  if (!FReady || FShownID < 0) return;
  try {
    if (rvNotes.Modified) {
      // Pictures pasted into the notes become files of the images folder; the
      // notes keep their names, never their bytes.
      TPageImagePass pass;
      pass.ImagesFolder = plIni.DirSharedImages;
      pass.TrImagesFolder = plIni.DirTrSharedImages;
      // Without an images folder the pictures are not saved as files, but the notes are still
      // stored.
      if (!pass.ImagesFolder.isEmpty()) SaveAllUnknownImages(*rvNotes.RVData(), pass);
      QByteArray notes;
      // Notes emptied are stored as none, so the translators' panes stay hidden.
      if (IsRVDocumentEmpty(rvNotes))
        SetProjectStringNotes(FDm, FShownID, QByteArray());
      else if (StorePageDocument(rvNotes, notes))
        SetProjectStringNotes(FDm, FShownID, notes);
      rvNotes.SetModified(false);
    }
    for (TProjectString& s : FStrings) {
      // Passes over the other rows, and over the shown one when its text is unchanged, so nothing
      // is written without need.
      if (s.id != FShownID || s.text == fldString->text()) continue;
      // False means the row is gone; the copy and the list then keep the old text.
      if (!EditProjectString(FDm, s.id, s.stringId, fldString->text())) return;
      // The copy follows the row, so the next SaveChanges finds no difference and does not write
      // again.
      s.text = fldString->text();
      // The StringID is unchanged, so the row keeps its place and its item can be updated without
      // a refill that would move the selection.
      for (int i = 0; i < vtS->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = vtS->topLevelItem(i);
        if (item->data(0, kIdRole).toInt() == s.id) item->setText(1, s.text);
      }
      return;
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmProjectStrings.SaveChanges exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmProjectStrings::btnAddStringClick() {
  if (FDm.mw.fldTrLanguage.isEmpty()) return;
  try {
    MainLog().LogMessage(QStringLiteral("btnAddStringClick"));
    // Saved first because the dialog copies FStrings for its check, and because the Fill after
    // adding would drop the typing.
    SaveChanges();
    TfrmAddString ask(FStrings, {}, this);
    if (ExecModal(ask, QStringLiteral("TfrmAddString")) != QDialog::Accepted) return;
    // The dialog is a local object, so its fields can still be read after it has closed.
    const int id = AddProjectString(FDm, ask.fldStringID->text(), ask.fldString->text());
    FShownID = -1;
    // A refill puts the new row at its place in StringID order and selects it.
    Fill(id);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnAddStringClick exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmProjectStrings::btnEditStringClick() {
  if (FDm.mw.fldTrLanguage.isEmpty() || FShownID < 0) return;
  try {
    // Brings the text typed in the pane into FStrings, from which the dialog is filled below.
    SaveChanges();
    const int id = FShownID;
    QString stringId, text;
    for (const TProjectString& s : FStrings)
      if (s.id == id) stringId = s.stringId, text = s.text;
    // The present StringID is passed as originalId, so leaving it unchanged is accepted.
    TfrmAddString ask(FStrings, stringId, this);
    ask.fldStringID->setText(stringId);
    ask.fldString->setText(text);
    if (ExecModal(ask, QStringLiteral("TfrmAddString")) != QDialog::Accepted) return;
    // The row is found by its ID, so the StringID may change as well.
    if (!EditProjectString(FDm, id, ask.fldStringID->text(), ask.fldString->text())) return;
    // A new StringID can move the row, so the list is read again in order and the same row
    // selected.
    Fill(id);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnEditStringClick exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmProjectStrings::btnDeleteStringClick() {
  if (FStrings.isEmpty() || FShownID < 0) return;
  try {
    MainLog().LogMessage(QStringLiteral("btnDeleteStringClick"));
    // Only the answer 0 goes on to delete; every other one leaves the row alone.
    if (ConfirmWithDontAskAgain(QStringLiteral("Please Confirm"),
                                QStringLiteral("Are you sure you want to permanently delete this String?"),
                                QStringLiteral("DeleteString")) != 0)
      return;
    // The place is looked up in FStrings, which still holds the row after the data set has deleted
    // it, so its neighbours can be found.
    int index = -1;
    for (int i = 0; i < FStrings.size(); ++i)
      if (FStrings[i].id == FShownID) index = i;
    if (index < 0 || !DeleteProjectString(FDm, FShownID)) return;
    // The following row is shown next, or the one before when the last was deleted. With IDs 4, 9,
    // 6, deleting 9 leads to 6 and deleting 6 leads to 9; a single row gives -1.
    const int next = index + 1 < FStrings.size() ? FStrings[index + 1].id : index > 0 ? FStrings[index - 1].id : -1;
    // Reset before the list changes, so that no later SaveChanges tries to write the fields into
    // the deleted row.
    FShownID = -1;
    if (next < 0) {
      // The only string is gone: nothing loads, the fields stay as they were.
      FStrings.clear();
      vtS->clear();
      labProjectStrings->setText(Text("IDS_PROJECT_STRINGS", "Project Strings") + QStringLiteral(" (0)"));
      return;
    }
    Fill(next);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnDeleteStringClick exception: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace zeruzi
