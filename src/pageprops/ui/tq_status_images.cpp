// tq_status_images.cpp
#include "pageprops/ui/tq_status_images.h"
#include "pageprops/ui/dialog_parts.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"
#include "platform/ui/modal.h"

namespace zeruzi {

namespace {

}  // namespace

// Builds the controls, connects them and only then fills the list. FillStatusImagesList selects
// the list in use, and that selection loads its rows through the currentItemChanged handler, so
// the handler must be connected by then. From there on CurrentList names the list whose rows are
// on screen, Modified tells whether those rows differ from what was loaded or saved, and FLoading
// mutes the handlers while code changes the controls.
TfrmStatusImages::TfrmStatusImages(Tdm& dataModule, TStatusImagesHost host, QWidget* parent)
    : QDialog(parent), dm(dataModule), FHost(std::move(host)) {
  setObjectName(QStringLiteral("frmStatusImages"));
  setWindowTitle(GetUIText(QStringLiteral("IDS_STATUS_IMAGES")));
  fldStatusImages = new QLineEdit(FHost.StartFolder, this);
  fldStatusImages->setObjectName(QStringLiteral("fldStatusImages"));
  btnStatusImagesFolder = new QToolButton(this);
  btnStatusImagesFolder->setText(QStringLiteral("..."));
  vt = new QListWidget(this);
  vt->setObjectName(QStringLiteral("vt"));
  btnPreview = DialogButton(this, "btnPreview", "IDS_PREVIEW_IMAGE_LIST");
  btnResetAll = DialogButton(this, "btnResetAll", "IDS_RESET_ALL_PAGES_TO_ONE_STATUS");
  btnSave = DialogButton(this, "btnSave", "IDS_SAVE_CHANGES");
  btnNewImageList = DialogButton(this, "btnNewImageList", "IDS_NEW_IMAGE_LIST");
  btnRenameImageList = DialogButton(this, "btnRenameImageList", "IDS_RENAME_IMAGE_LIST");
  btnDeleteImageList = DialogButton(this, "btnDeleteImageList", "IDS_DELETE_IMAGE_LIST");
  btnEnableStatusImages = DialogButton(this, "btnEnableStatusImages", "IDS_ENABLE_STATUS_IMAGES");
  labDisabled = new QLabel(GetUIText(QStringLiteral("IDS_STATUS_IMAGES_DISABLED")), this);
  labDisabled->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  btnOK = DialogButton(this, "btnOK", "IDS_OK");
  btnOK->setDefault(true);
  btnCancel = DialogButton(this, "btnCancel", "IDS_CANCEL");

  // Created without a parent, because the scroll area takes ownership in setWidget further down.
  auto* rowsPanel = new QWidget;
  auto* grid = new QGridLayout(rowsPanel);
  auto* labImage = new QLabel(WithoutAcceleratorMark(GetUIText(QStringLiteral("IDS_IMAGE"))), rowsPanel);
  grid->addWidget(labImage, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("#"), rowsPanel), 0, 0);
  grid->addWidget(new QLabel(GetUIText(QStringLiteral("IDS_CAPTION")), rowsPanel), 0, 4);
  // Row 0 of the grid holds the headings, so the status with index n sits in grid row n + 1 and
  // shows the number n + 1.
  for (int n = 0; n < kStatusRows; ++n) {
    // Object names carry two digits: index 0 gives "01" and so fldImage01, index 9 gives "10".
    const QString number = QStringLiteral("%1").arg(n + 1, 2, 10, QLatin1Char('0'));
    fldImage[size_t(n)] = new QLineEdit(rowsPanel);
    fldImage[size_t(n)]->setObjectName(QStringLiteral("fldImage") + number);
    btnImage[size_t(n)] = new QToolButton(rowsPanel);
    btnImage[size_t(n)]->setObjectName(QStringLiteral("btnImage") + number);
    btnImage[size_t(n)]->setText(QStringLiteral("..."));
    img[size_t(n)] = new QLabel(rowsPanel);
    img[size_t(n)]->setObjectName(QStringLiteral("img") + number);
    img[size_t(n)]->setMinimumSize(20, 16);
    fldCaption[size_t(n)] = new QLineEdit(rowsPanel);
    fldCaption[size_t(n)]->setObjectName(QStringLiteral("fldCaption") + number);
    grid->addWidget(new QLabel(QString::number(n + 1), rowsPanel), n + 1, 0);
    grid->addWidget(fldImage[size_t(n)], n + 1, 1);
    grid->addWidget(btnImage[size_t(n)], n + 1, 2);
    grid->addWidget(img[size_t(n)], n + 1, 3);
    grid->addWidget(fldCaption[size_t(n)], n + 1, 4);
    // textEdited fires for the user's edits but not for setText, so code that fills these fields
    // must set Modified itself when its change has to be saved.
    for (QLineEdit* field : {fldImage[size_t(n)], fldCaption[size_t(n)]}) {
      connect(field, &QLineEdit::textEdited, this, [this] {
        if (!FLoading) Modified = true;
      });
    }
    // The picture is looked up when the field is left or Enter is pressed, not at each keystroke,
    // so half-typed names are not tried as files.
    connect(fldImage[size_t(n)], &QLineEdit::editingFinished, this, [this, n] { ShowPicture(n); });
    connect(btnImage[size_t(n)], &QToolButton::clicked, this, [this, n] { ChooseImage(n); });
  }
  popList = new QMenu(this);
  popList->setObjectName(QStringLiteral("popList"));
  const auto item = [this](const char* name, const QString& caption) {
    QAction* action = popList->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
  };
  InsertRow1 = item("InsertRow1", QStringLiteral("Insert Row"));
  popList->addSeparator();
  popDeleteRow = item("popDeleteRow", QStringLiteral("Delete Row"));
  popList->addSeparator();
  mnuPCut = item("mnuPCut", QStringLiteral("Cu&t"));
  mnuPCopy = item("mnuPCopy", QStringLiteral("&Copy"));
  mnuPPaste = item("mnuPPaste", QStringLiteral("&Paste"));
  // The keys are the fields' own; the menu only shows them.
  mnuPCut->setShortcut(QKeySequence::Cut);
  mnuPCopy->setShortcut(QKeySequence::Copy);
  mnuPPaste->setShortcut(QKeySequence::Paste);
  // The widget context keeps these actions from competing with the fields for the same keys; a
  // window-wide shortcut would make the key ambiguous or take it away from the field being edited.
  for (QAction* action : {mnuPCut, mnuPCopy, mnuPPaste}) action->setShortcutContext(Qt::WidgetShortcut);
  connect(InsertRow1, &QAction::triggered, this, &TfrmStatusImages::InsertRow1Click);
  connect(popDeleteRow, &QAction::triggered, this, &TfrmStatusImages::popDeleteRowClick);
  // Asks the dialog for its focus child at the moment of the call. The dialog remembers that child
  // while the menu is open, and the cast gives null when it is not a line edit.
  const auto focusedEdit = [this] { return qobject_cast<QLineEdit*>(focusWidget()); };
  connect(mnuPCut, &QAction::triggered, this, [focusedEdit] {
    if (QLineEdit* edit = focusedEdit()) edit->cut();
  });
  connect(mnuPCopy, &QAction::triggered, this, [focusedEdit] {
    if (QLineEdit* edit = focusedEdit()) edit->copy();
  });
  connect(mnuPPaste, &QAction::triggered, this, [focusedEdit] {
    if (QLineEdit* edit = focusedEdit()) edit->paste();
  });
  // The entries are set anew at each opening: cutting and copying need selected text, pasting only
  // needs a field.
  connect(popList, &QMenu::aboutToShow, this, [this, focusedEdit] {
    const QLineEdit* edit = focusedEdit();
    const bool selection = edit && edit->hasSelectedText();
    mnuPCut->setEnabled(selection);
    mnuPCopy->setEnabled(selection);
    mnuPPaste->setEnabled(edit != nullptr);
  });
  // The menu acts on the row of the field it was opened on, so that field takes the focus.
  for (int n = 0; n < kStatusRows; ++n) {
    for (QLineEdit* field : {fldImage[size_t(n)], fldCaption[size_t(n)]}) {
      field->setContextMenuPolicy(Qt::CustomContextMenu);
      // The position arrives in the field's own coordinates, while popup expects screen
      // coordinates.
      connect(field, &QWidget::customContextMenuRequested, this, [this, field](const QPoint& pos) {
        field->setFocus(Qt::PopupFocusReason);
        popList->popup(field->mapToGlobal(pos));
      });
    }
  }
  // The heading's access key ("&Image") leads to the first image field.
  labImage->setBuddy(fldImage[0]);
  auto* scroll = new QScrollArea(this);
  scroll->setWidget(rowsPanel);
  scroll->setWidgetResizable(true);

  auto* layout = new QVBoxLayout(this);
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(new QLabel(GetUIText(QStringLiteral("IDS_STATUS_IMAGES_FOLDER")), this));
  folderRow->addWidget(fldStatusImages, 1);
  folderRow->addWidget(btnStatusImagesFolder);
  layout->addLayout(folderRow);
  auto* body = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel(GetUIText(QStringLiteral("IDS_AVAILABLE_IMAGE_LISTS")), this));
  left->addWidget(vt, 1);
  for (QPushButton* button : {btnPreview, btnResetAll, btnSave, btnNewImageList, btnRenameImageList,
                              btnDeleteImageList, btnEnableStatusImages})
    left->addWidget(button);
  left->addWidget(labDisabled);
  body->addLayout(left);
  auto* right = new QVBoxLayout;
  right->addWidget(new QLabel(GetUIText(QStringLiteral("IDS_IMAGE_LIST_INFO")), this));
  right->addWidget(scroll, 1);
  body->addLayout(right, 1);
  layout->addLayout(body, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto* btnHelp = NewHelpButton(this);
  buttons->addWidget(btnHelp);
  InstallWindowHelp(this, {10361, QStringLiteral("TfrmStatusImages")}, btnHelp);
  layout->addLayout(buttons);
  resize(760, 600);

  // Cancel or an empty answer leaves the folder field as it was.
  connect(btnStatusImagesFolder, &QToolButton::clicked, this, [this] {
    TDialogRequest request;
    request.kind = TDialogKind::PickFolder;
    request.formName = QStringLiteral("fd2");
    request.initialPath = Folder();
    request.owner = this;
    const TDialogAnswer answer = RunDialog(request);
    if (answer.result == mrOk && !answer.text.isEmpty()) fldStatusImages->setText(answer.text);
  });
  // Changing the selected list loads its rows. Nothing happens while the list is being filled,
  // when no item is current, or when the item is the list already shown. Unsaved rows raise a
  // question first: Yes saves them, any other answer drops them, since LoadList overwrites the
  // fields and resets Modified.
  connect(vt, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* current, QListWidgetItem* previous) {
    if (FLoading || !current || current->text() == CurrentList) return;
    if (Modified) {
      const int answer = TranslatedMessageBox(QStringLiteral("IDS_CONFIRM"), QStringLiteral("IDS_SAVE_STATUS_IMAGES"), {},
                                              MB_YESNO | MB_ICONQUESTION, this);
      if (answer == mrYes && !SaveStatusImagesList()) {
        // The save failed, so the edited rows stay on screen and the selection returns to the list
        // they belong to. Blocking the signals keeps this step back from entering the handler
        // again.
        const QSignalBlocker block(vt);
        vt->setCurrentItem(previous);
        return;
      }
    }
    LoadList(current->text());
  });
  // One list in use: the radio follows the click.
  connect(vt, &QListWidget::itemChanged, this, [this](QListWidgetItem* changed) {
    // Only a box being ticked matters. Clearing a box is let through, so it is possible to have no
    // list ticked; btnOKClick deals with that case.
    if (FLoading || changed->checkState() != Qt::Checked) return;
    // Each box cleared below would raise itemChanged again, so the signals are held back during
    // the loop.
    const QSignalBlocker block(vt);
    for (int row = 0; row < vt->count(); ++row)
      if (vt->item(row) != changed) vt->item(row)->setCheckState(Qt::Unchecked);
  });
  connect(btnPreview, &QPushButton::clicked, this, &TfrmStatusImages::btnPreviewClick);
  connect(btnResetAll, &QPushButton::clicked, this, &TfrmStatusImages::btnResetAllClick);
  // The returned bool is not needed here, because the method reports a failure itself.
  connect(btnSave, &QPushButton::clicked, this, &TfrmStatusImages::SaveStatusImagesList);
  connect(btnNewImageList, &QPushButton::clicked, this, &TfrmStatusImages::btnNewImageListClick);
  connect(btnRenameImageList, &QPushButton::clicked, this, &TfrmStatusImages::btnRenameImageListClick);
  connect(btnDeleteImageList, &QPushButton::clicked, this, &TfrmStatusImages::btnDeleteImageListClick);
  connect(btnEnableStatusImages, &QPushButton::clicked, this, &TfrmStatusImages::btnEnableStatusImagesClick);
  connect(btnOK, &QPushButton::clicked, this, &TfrmStatusImages::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  // FEnabled is the dialog's own working state; a host without the flag counts as switched off.
  // The host's flag is written back by btnOKClick, and by btnPreviewClick when that switches the
  // images on.
  FEnabled = FHost.StatusImagesEnabled && *FHost.StatusImagesEnabled;
  ShowEnabled();
  FillStatusImagesList();
}

// Read from the field at each use, so a folder typed or picked a moment ago applies to the next
// file operation without a second copy to keep in step.
QString TfrmStatusImages::Folder() const { return fldStatusImages->text().trimmed(); }

void TfrmStatusImages::Say(const QString& text) { ShowMessageBox(windowTitle(), text, MB_OK | MB_ICONWARNING, this); }

// The button names the action it offers, not the state: while images are on it says disable. The
// empty style sheet takes the green background away again. Call this after each change of
// FEnabled.
void TfrmStatusImages::ShowEnabled() {
  btnEnableStatusImages->setText(GetUIText(FEnabled ? QStringLiteral("IDS_DISABLE_STATUS_IMAGES")
                                                    : QStringLiteral("IDS_ENABLE_STATUS_IMAGES")));
  btnEnableStatusImages->setStyleSheet(FEnabled ? QString() : QStringLiteral("background-color: #00FF00;"));
  labDisabled->setVisible(!FEnabled);
}

// Rebuilds the list from the folder and ticks the entry whose name matches the project's list. If
// none matches, nothing is selected and CurrentList stays empty, which the save, rename and
// preview actions treat as no list open.
void TfrmStatusImages::FillStatusImagesList() {
  try {
    const QString inUse = StatusListInUse(dm.GetProjectProperty(ProjectProp::StatusImageList));
    // Clearing the list and adding ticked items raises the same signals as a user's click; the
    // flag keeps the handlers from loading rows or changing ticks halfway.
    FLoading = true;
    vt->clear();
    QListWidgetItem* checked = nullptr;
    for (const QString& name : StatusListNames(Folder())) {
      auto* item = new QListWidgetItem(name, vt);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(name == inUse ? Qt::Checked : Qt::Unchecked);
      if (name == inUse && !checked) checked = item;
    }
    FLoading = false;
    // Emptied before the selection is set. If it still held the same name, the handler would take
    // the list as already shown and would not read its rows again.
    CurrentList.clear();
    if (checked) vt->setCurrentItem(checked);
  } catch (const std::exception& e) {
    // Must be reset on this path too, or the list handlers would stay mute for the rest of the
    // dialog's life.
    FLoading = false;
    MainLog().LogError(QStringLiteral("FillStatusImagesList exception: ") + QString::fromUtf8(e.what()));
  }
}

// An empty name or a file that cannot be read gives a null pixmap, which clears the label, so no
// earlier picture is left standing. Names are resolved against the current folder; an absolute
// path is used as it stands.
void TfrmStatusImages::ShowPicture(int row) {
  const QString name = fldImage[size_t(row)]->text().trimmed();
  const QPixmap picture(name.isEmpty() ? QString() : QDir(Folder()).filePath(name));
  img[size_t(row)]->setPixmap(picture);
}

// Makes the named list the open one and replaces whatever the fields held, so callers must settle
// unsaved rows beforehand. Modified is reset after the fields are filled, because from then on
// they match what was read.
void TfrmStatusImages::LoadList(const QString& name) {
  MainLog().LogMessage(QStringLiteral("vtFocusChanged StatusImages"));
  FLoading = true;
  CurrentList = name;
  ShowRows(ReadStatusList(Folder(), name));
  Modified = false;
  FLoading = false;
}

// Writes fields and pictures but leaves Modified alone, since the callers differ: LoadList resets
// it, while inserting and deleting a row set it.
void TfrmStatusImages::ShowRows(const TStatusRows& rows) {
  for (int n = 0; n < kStatusRows; ++n) {
    fldImage[size_t(n)]->setText(rows[size_t(n)].Image);
    fldCaption[size_t(n)]->setText(rows[size_t(n)].Caption);
    ShowPicture(n);
  }
}

// Gives the row counted from 1, with 0 meaning that the focus is in none of the row fields. With
// the focus in fldCaption[2] the result is 3, and the callers pass 3 - 1 = 2 on as the array
// index.
int TfrmStatusImages::GetStartingRow() const {
  const QWidget* focused = focusWidget();
  if (!focused) return 0;
  for (int n = 0; n < kStatusRows; ++n)
    if (focused == fldImage[size_t(n)] || focused == fldCaption[size_t(n)]) return n + 1;
  return 0;
}

void TfrmStatusImages::InsertRow1Click() {
  try {
    const int row = GetStartingRow();
    if (row == 0) return;
    // The last row falls off: only a row with a picture is worth a question.
    if (!fldImage[kStatusRows - 1]->text().trimmed().isEmpty() &&
        TranslatedMessageBox(QStringLiteral("IDS_CONFIRM"), QStringLiteral("IDS_DELETE_LAST_STATUS_IMAGE"), {},
                             MB_YESNO | MB_ICONQUESTION, this) != mrYes)
      return;
    // The change is made on an array read from the fields, then all rows are written back, so
    // pictures and captions move together. With the focus in row 3 the new row goes in at index 2.
    TStatusRows rows = Rows();
    InsertStatusRow(rows, row - 1);
    ShowRows(rows);
    // ShowRows fills the fields with setText, which does not raise textEdited, so the change has
    // to be recorded by hand.
    Modified = true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("InsertRow1Click exception: ") + QString::fromUtf8(e.what()));
  }
}

// Takes the same path as InsertRow1Click but without a question. The deletion affects only the
// fields until the list is saved.
void TfrmStatusImages::popDeleteRowClick() {
  try {
    const int row = GetStartingRow();
    if (row == 0) return;
    TStatusRows rows = Rows();
    DeleteStatusRow(rows, row - 1);
    ShowRows(rows);
    // A deleted row is a change to save, whatever the focused field shows now.
    Modified = true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("popDeleteRowClick exception: ") + QString::fromUtf8(e.what()));
    MainLog().LogMessage(QStringLiteral("* EXCEPT popDeleteRowClick StatusImages: ") + QString::fromUtf8(e.what()));
  }
}

// Collects the fields as they stand, typed but unsaved text included. Outer blanks are removed, as
// ShowPicture does, so a saved image name is the one that was previewed.
TStatusRows TfrmStatusImages::Rows() const {
  TStatusRows rows;
  for (int n = 0; n < kStatusRows; ++n)
    rows[size_t(n)] = {fldImage[size_t(n)]->text().trimmed(), fldCaption[size_t(n)]->text().trimmed()};
  return rows;
}

// The result tells the caller whether it may go on. With no list open there is nothing to save and
// the answer is true. On failure the message is shown and Modified stays set, so btnOKClick keeps
// the dialog open and a change of list is taken back.
bool TfrmStatusImages::SaveStatusImagesList() {
  if (CurrentList.isEmpty()) return true;
  QString error;
  if (!SaveStatusList(Folder(), CurrentList, Rows(), error)) {
    Say(error);
    return false;
  }
  Modified = false;
  return true;
}

// The chosen file goes through TakePictureIntoFolder, and the field receives the name that call
// returns; an empty name means failure, with the reason in error. Nothing in the row changes on
// Cancel or failure.
void TfrmStatusImages::ChooseImage(int row) {
  TDialogRequest request;
  request.kind = TDialogKind::OpenFile;
  request.formName = QStringLiteral("od");
  request.caption = GetUIText(QStringLiteral("IDS_STATUS_IMAGES"));
  request.filter = QStringLiteral("Bitmaps|*.bmp|Pictures|*.png;*.gif;*.jpg");
  request.initialPath = Folder();
  request.owner = this;
  const TDialogAnswer answer = RunDialog(request);
  if (answer.result != mrOk || answer.text.isEmpty()) return;
  QString error;
  const QString name = TakePictureIntoFolder(Folder(), answer.text, error);
  if (name.isEmpty()) {
    Say(error);
    return;
  }
  // setText raises neither editingFinished nor textEdited, so the preview and Modified are both
  // updated by hand here. The caption below drops only the last extension: "flag.red.png" gives
  // "flag.red".
  fldImage[size_t(row)]->setText(name);
  ShowPicture(row);
  // An unnamed status is called after its picture.
  if (fldCaption[size_t(row)]->text().trimmed().isEmpty()) fldCaption[size_t(row)]->setText(QFileInfo(name).completeBaseName());
  Modified = true;
}

void TfrmStatusImages::btnNewImageListClick() {
  if (!FHost.GetResponse) return;
  const std::optional<QString> answer = FHost.GetResponse(GetUIText(QStringLiteral("IDS_NEW_IMAGE_LIST")),
                                                          GetUIText(QStringLiteral("IDS_NEW_IMAGE_LIST")) + QLatin1Char(':'), {});
  // Cancel and a name of nothing but blanks both come out as an empty string and end the command.
  const QString name = answer ? answer->trimmed() : QString();
  if (name.isEmpty()) return;
  QString error;
  if (!CreateStatusList(Folder(), name, error)) {
    Say(error);
    return;
  }
  // Stored before the refill, because FillStatusImagesList reads this property to decide which
  // entry to tick and open. It is written at once, not on OK, and Cancel does not take it back.
  dm.SetProjectProperty(ProjectProp::StatusImageList, name + QStringLiteral(".txt"));
  FillStatusImagesList();
}

void TfrmStatusImages::btnRenameImageListClick() {
  if (!FHost.GetResponse || CurrentList.isEmpty()) return;
  const std::optional<QString> answer =
      FHost.GetResponse(GetUIText(QStringLiteral("IDS_RENAME_IMAGE_LIST")),
                        GetUIText(QStringLiteral("IDS_NEW_NAME_FOR_IMAGE_LIST")) + QLatin1Char(':'), CurrentList);
  const QString name = answer ? answer->trimmed() : QString();
  // An unchanged name ends here, so the rename is never tried onto the list itself.
  if (name.isEmpty() || name == CurrentList) return;
  QString error;
  if (!RenameStatusList(Folder(), CurrentList, name, error)) {
    Say(error);
    return;
  }
  // The entry is renamed in place instead of refilling the list, so unsaved edits in the rows
  // survive. The signals are blocked because a new text raises itemChanged just as a tick does.
  if (QListWidgetItem* item = vt->currentItem()) {
    const QSignalBlocker block(vt);
    item->setText(name);
  }
  // Has to follow the new name: saving uses CurrentList as the file to write, and the selection
  // handler compares it with the item's text.
  CurrentList = name;
}

void TfrmStatusImages::btnDeleteImageListClick() {
  if (!vt->currentItem()) {
    Say(QStringLiteral("Please select the Image List you wish to delete."));
    return;
  }
  if (TranslatedMessageBox(QStringLiteral("IDS_CONFIRM"), QStringLiteral("IDS_CONFIRM_DELETE_STATUS_IMAGE_LIST"), {},
                           MB_YESNO | MB_ICONQUESTION, this) != mrYes)
    return;
  DeleteStatusList(Folder(), CurrentList);
  // The edits belonged to the list just deleted; left set, the flag would bring up the question
  // about saving them at the next selection.
  Modified = false;
  const int row = vt->currentRow();
  {
    // Removing the current item moves the selection, and the handler would then load a list in the
    // middle of this step. takeItem gives up ownership, hence the delete.
    const QSignalBlocker block(vt);
    delete vt->takeItem(row);
  }
  CurrentList.clear();
  if (vt->count() > 0) {
    // Selects the entry that moved into the gap, or the new last one. With three lists, deleting
    // row 2 leaves two and min(2, 1) selects row 1; deleting row 0 selects row 0 again.
    vt->setCurrentRow(std::min(row, vt->count() - 1));
    // Loaded explicitly, because the removal may already have made this row current, in which case
    // setCurrentRow raises no signal. If the signal did come, the list is merely read twice.
    if (vt->currentItem()) LoadList(vt->currentItem()->text());
  } else {
    FillStatusImagesList();
  }
}

// Changes the dialog's own state and the project's properties, but not the host's flag;
// btnPreviewClick and btnOKClick see to that.
void TfrmStatusImages::btnEnableStatusImagesClick() {
  FEnabled = !FEnabled;
  ShowEnabled();
  // Switching on reaches the project at once; switching off only through OK.
  if (FEnabled) {
    dm.SetProjectProperty(ProjectProp::StatusImagesShown, QStringLiteral("Yes"));
    dm.SetProjectProperty(ProjectProp::StatusImagesFolder, Folder());
  }
}

// Makes the open list the project's list and has the host load it while the dialog stays open. The
// properties are set first, so they are in place when the host's callback runs.
void TfrmStatusImages::btnPreviewClick() {
  if (CurrentList.isEmpty()) return;
  dm.SetProjectProperty(ProjectProp::StatusImageList, CurrentList + QStringLiteral(".txt"));
  // The click handler flips the state, so it is called only while images are off; that way a
  // preview can switch them on but never off.
  if (!FEnabled) {
    btnEnableStatusImagesClick();
    if (FHost.StatusImagesEnabled) *FHost.StatusImagesEnabled = true;
  }
  if (FHost.LoadStatusImages) FHost.LoadStatusImages();
}

// Gives all pages one status number. The input is checked, then confirmed, and only then does the
// work begin: backup, reset in the database, refresh of the open data sets, reload of the trees.
void TfrmStatusImages::btnResetAllClick() {
  if (!FHost.GetResponse) return;
  const std::optional<QString> answer =
      FHost.GetResponse(GetUIText(QStringLiteral("IDS_RESET_ALL_PAGES_TO_ONE_STATUS")),
                        GetUIText(QStringLiteral("IDS_TYPE_STATUS_IMAGE_NUMBER")), QStringLiteral("1"));
  if (!answer) return;
  const QString retry = QStringLiteral(
      "Please retry this action, using a number, such as 1 or 2. The number represents the Status Image.");
  // Blanks around the number are accepted, so " 3 " gives 3. Text such as "two", "1.5" or nothing
  // at all fails to convert and brings up the retry message.
  bool ok = false;
  const int status = answer->trimmed().toInt(&ok);
  if (!ok) {
    Say(retry);
    return;
  }
  // A number outside the rows ends the command without a message. The check also protects the
  // index status - 1 used for the caption below.
  if (status < 1 || status > kStatusRows) return;
  // A status without a caption is named by its number, never by a bare "%s".
  QString named = fldCaption[size_t(status - 1)]->text().trimmed();
  if (named.isEmpty()) named = QString::number(status);
  if (TranslatedMessageBox(QStringLiteral("IDS_CONFIRM"), QStringLiteral("IDS_RESET_ALL_TO_STATUS_CONFIRM"), named,
                           MB_YESNO | MB_ICONQUESTION, this) != mrYes)
    return;
  // The override cursor is a stack, so each way out must restore it exactly once; the error path
  // does so before its message box, which then appears with the normal cursor.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    // The backup comes first: no row changes when it cannot be made.
    if (FHost.BackupProjectNow) FHost.BackupProjectNow(QStringLiteral("Pre the resetting of Status Index on all Pages"));
    ResetAllStatuses(*dm.db, status);
    // The reset works on the database directly, so data sets already open would go on showing the
    // old numbers. One that is null or closed is skipped.
    for (zdb::TDataSet* rows : {static_cast<zdb::TDataSet*>(dm.dsT), static_cast<zdb::TDataSet*>(dm.dsP)})
      if (rows && rows->Active()) rows->Requery();
    if (FHost.ReloadTrees) FHost.ReloadTrees();
  } catch (const std::exception& e) {
    QApplication::restoreOverrideCursor();
    MainLog().LogError(QStringLiteral("btnResetAllClick exception: ") + QString::fromUtf8(e.what()));
    TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_PAGE_CHANGE_ROLLED_BACK"),
                         QString::fromUtf8(e.what()), MB_OK | MB_ICONWARNING, this);
    return;
  }
  QApplication::restoreOverrideCursor();
  TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_IMAGE_STATUS_RESET_OK"), {},
                       MB_OK | MB_ICONINFORMATION, this);
}

// Unsaved rows are written first, and a failed save keeps the dialog open. The project then gets
// the ticked list, which need not be the one selected and shown on the right.
void TfrmStatusImages::btnOKClick() {
  if (Modified && !SaveStatusImagesList()) return;
  QListWidgetItem* checked = nullptr;
  for (int row = 0; row < vt->count() && !checked; ++row)
    if (vt->item(row)->checkState() == Qt::Checked) checked = vt->item(row);
  // A ticked list is required even when images are switched off. Rows saved just above remain
  // saved.
  if (!checked) {
    TranslatedMessageBoxWithDefault(QStringLiteral("IDS_INFORMATION"), QString(), QStringLiteral("Please choose an Image List."),
                                    {}, MB_OK | MB_ICONINFORMATION, this);
    return;
  }
  // The three properties are written together only after both checks have passed. This is the
  // place where switching off reaches the project and the host.
  dm.SetProjectProperty(ProjectProp::StatusImagesFolder, Folder());
  dm.SetProjectProperty(ProjectProp::StatusImageList, checked->text() + QStringLiteral(".txt"));
  dm.SetProjectProperty(ProjectProp::StatusImagesShown, FEnabled ? QStringLiteral("Yes") : QStringLiteral("No"));
  if (FHost.StatusImagesEnabled) *FHost.StatusImagesEnabled = FEnabled;
  done(mrOk);
}

// The dialog holds its own copy of the host structure, but StatusImagesEnabled still points to the
// caller's flag and is written while the dialog runs, so that flag must live until this returns.
// The result is mrOk when btnOKClick closed the dialog.
int ShowStatusImagesDialog(Tdm& dm, TStatusImagesHost host, QWidget* owner) {
  TfrmStatusImages dialog(dm, std::move(host), owner);
  return ExecModal(dialog, QStringLiteral("TfrmStatusImages"));
}

}  // namespace zeruzi
