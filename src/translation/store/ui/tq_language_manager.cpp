// tq_language_manager.cpp
#include "translation/store/ui/tq_language_manager.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "app/charsets.h"
#include "app/diagnostic_log.h"
#include "app/tq_smallforms.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "platform/db/dataset.h"
#include "platform/db/locatew.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"
#include "translation/store/tr_language_create.h"
#include "translation/store/tr_language_delete.h"

namespace zeruzi {

namespace {

// Exception texts are decoded as UTF-8, the encoding TSqlRunner::Fail gives its messages, so names
// with non-ASCII letters stay readable in the log.
QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

QString Text(const char* key) { return GetUIText(QString::fromLatin1(key)); }

// Takes out every ampersand, since Qt would show it literally in a window title or plain label; a
// button that should keep its shortcut gets one put back by hand, as btnAddLanguage does.
QString Plain(QString text) { return text.remove(u'&'); }

// Red, amber or green: the language's overall status.
QIcon StatusIcon(int status) {
  // The position is the status value: 0 red, 1 amber, 2 green. Reordering the colors changes what
  // the list tells the user.
  static const QColor colors[] = {QColor(0xd0, 0x30, 0x30), QColor(0xe8, 0xa0, 0x20), QColor(0x30, 0xa0, 0x40)};
  QPixmap pixmap(14, 14);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // The status is clamped before it indexes the array, so an odd stored value cannot read outside
  // it: -1 paints red, 7 paints green.
  painter.setBrush(colors[qBound(0, status, 2)]);
  painter.setPen(Qt::NoPen);
  // The circle is inset by one pixel in the 14 pixel square so that its antialiased edge is not
  // cut off.
  painter.drawEllipse(1, 1, 12, 12);
  return QIcon(pixmap);
}

// The key serves twice: to look up the message text and, as the last argument, to identify the
// message to ShowMessageBox.
void Warn(QWidget* owner, const QString& key) {
  ShowMessageBox(Text("IDS_WARNING"), GetUIText(key), MB_OK | MB_ICONWARNING, owner, key);
}

}  // namespace

// ---------------------------------------------------------------- add-language dialog

TfrmLanguages::TfrmLanguages(Tdm& dm, const QStringList& existing, QWidget* parent) : QDialog(parent), FDm(dm) {
  setObjectName(QStringLiteral("frmLanguages"));
  setWindowTitle(Plain(Text("IDS_ADD_LANGUAGE")));
  cmbLanguage = new QComboBox(this);
  cmbLanguage->setObjectName(QStringLiteral("cmbLanguage"));
  QStringList names;
  // Only languages that have a name and are not yet in the project are offered. The comparison is
  // exact, so existing must hold the names as the table spells them.
  for (const QString& code : LanguageCodes()) {
    const QString name = LanguageCodeToLanguageName(code);
    if (!name.isEmpty() && !existing.contains(name)) names << name;
  }
  names.sort(Qt::CaseInsensitive);
  cmbLanguage->addItems(names);
  // Nothing is preselected, so the user has to choose: with index -1 the current text is empty and
  // btnOKClick refuses it.
  cmbLanguage->setCurrentIndex(-1);
  fldLID = new QLineEdit(this);
  fldLID->setObjectName(QStringLiteral("fldLID"));
  xbxManual = new QCheckBox(Text("IDS_MANUALLY_ADD_LANG_ID"), this);
  xbxManual->setObjectName(QStringLiteral("xbxManual"));
  grpBase = new QGroupBox(QStringLiteral("What do you want to use as the \"Original\" Help Text?"), this);
  grpBase->setObjectName(QStringLiteral("grpBase"));
  xbxUseBase = new QCheckBox(QStringLiteral("Use the Base Language"), grpBase);
  xbxUseBase->setObjectName(QStringLiteral("xbxUseBase"));
  xbxUseBase->setChecked(true);
  fldOtherTranslation = new QComboBox(grpBase);
  fldOtherTranslation->setObjectName(QStringLiteral("fldOtherTranslation"));
  QStringList others = existing;
  others.sort(Qt::CaseInsensitive);
  fldOtherTranslation->addItems(others);
  // Matches the checked xbxUseBase above. The signals are connected further down, so
  // xbxUseBaseClick has not run yet and the starting state must be set by hand.
  fldOtherTranslation->setEnabled(false);
  auto* baseLayout = new QFormLayout(grpBase);
  baseLayout->addRow(xbxUseBase);
  baseLayout->addRow(QStringLiteral("Or choose an existing Translation"), fldOtherTranslation);

  // Falls back to a fixed caption when the text table has no entry, so the button is not left
  // blank.
  btnOK = new QPushButton(Text("IDS_OK").isEmpty() ? QStringLiteral("OK") : Plain(Text("IDS_OK")), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(Text("IDS_CANCEL").isEmpty() ? QStringLiteral("Cancel") : Plain(Text("IDS_CANCEL")), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));

  auto* form = new QFormLayout;
  form->addRow(Plain(Text("IDS_LANGUAGE")) + u':', cmbLanguage);
  form->addRow(Text("IDS_LANG_ID"), fldLID);
  form->addRow(xbxManual);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto* btnHelp = NewHelpButton(this);
  buttons->addWidget(btnHelp);
  InstallWindowHelp(this, {10387, QStringLiteral("TfrmLanguages")}, btnHelp);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(grpBase);
  layout->addLayout(buttons);

  // Connected only after the controls are filled, so that building the dialog runs none of the
  // handlers.
  connect(cmbLanguage, &QComboBox::currentIndexChanged, this, [this] { cmbLanguageChange(); });
  connect(xbxManual, &QCheckBox::toggled, this, [this] { xbxManualClick(); });
  connect(xbxUseBase, &QCheckBox::toggled, this, [this] { xbxUseBaseClick(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Fills in the ID belonging to the chosen name. In manual mode it does nothing, because there the
// ID is the user's own and must not be overwritten while a name is typed or picked.
void TfrmLanguages::cmbLanguageChange() {
  if (xbxManual->isChecked()) return;
  const QString code = LanguageNameToLanguageCode(cmbLanguage->currentText());
  if (!code.isEmpty()) fldLID->setText(code);
}

// Manual mode makes the combo box editable, so a language missing from the known codes can be
// typed in.
void TfrmLanguages::xbxManualClick() { cmbLanguage->setEditable(xbxManual->isChecked()); }

void TfrmLanguages::xbxUseBaseClick() { fldOtherTranslation->setEnabled(!xbxUseBase->isChecked()); }

// Checks the input step by step; a failed check warns, puts the focus on the field concerned and
// leaves the dialog open. The caller reads the controls after accept, so whatever it relies on has
// to be settled here.
void TfrmLanguages::btnOKClick() {
  const QString name = cmbLanguage->currentText().trimmed();
  if (name.isEmpty()) {
    Warn(this, QStringLiteral("IDS_NO_LANGUAGE"));
    cmbLanguage->setFocus();
    return;
  }
  if (fldLID->text().trimmed().isEmpty()) {
    Warn(this, QStringLiteral("IDS_NO_LANGUAGE"));
    fldLID->setFocus();
    return;
  }
  // Looks in the table itself and not in the offered list, because a name typed in manual mode may
  // be one that the list left out as already existing.
  if (zdb::LocateW(*FDm.db, *FDm.dsFind, QStringLiteral("TranslatedProject"), QStringLiteral("TrLanguage"), name)) {
    Warn(this, QStringLiteral("IDS_LANGUAGE_EXISTS"));
    cmbLanguage->setFocus();
    return;
  }
  // Without a translation to choose from, as when the first language is added, the base language
  // is used instead of stopping the user. Checking the box also disables fldOtherTranslation again
  // through xbxUseBaseClick.
  if (!xbxUseBase->isChecked() && fldOtherTranslation->currentText().isEmpty()) {
    xbxUseBase->setChecked(true);
  }
  accept();
}

// ---------------------------------------------------------------- language manager

TfrmLanguageManager::TfrmLanguageManager(Tdm& dm, const QString& currentLanguage, QWidget* parent)
    : QDialog(parent), FDm(dm), FCurrent(currentLanguage) {
  setObjectName(QStringLiteral("frmLanguageManager"));
  setWindowTitle(Text("IDS_LANGUAGE_MANAGER"));
  vtL = new QListWidget(this);
  vtL->setObjectName(QStringLiteral("vtL"));
  vtL->setMinimumWidth(220);
  grpProps = new QGroupBox(Text("IDS_PROPERTIES"), this);
  grpProps->setObjectName(QStringLiteral("grpProps"));
  fldLID = new QLineEdit(grpProps);
  fldLID->setObjectName(QStringLiteral("fldLID"));
  cmbFontName = new QFontComboBox(grpProps);
  cmbFontName->setObjectName(QStringLiteral("cmbFontName"));
  cmbSize = new QComboBox(grpProps);
  cmbSize->setObjectName(QStringLiteral("cmbSize"));
  cmbSize->setEditable(true);
  for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72}) cmbSize->addItem(QString::number(size));
  cmbCharset = new QComboBox(grpProps);
  cmbCharset->setObjectName(QStringLiteral("cmbCharset"));
  QStringList charsets;
  for (const QString& number : CharsetNumbers()) charsets << CharsetNumberToCharsetName(number);
  charsets.sort(Qt::CaseInsensitive);
  cmbCharset->addItems(charsets);
  auto* props = new QFormLayout(grpProps);
  props->addRow(Text("IDS_LANG_ID"), fldLID);
  props->addRow(Plain(Text("IDS_FONT")) + u':', cmbFontName);
  props->addRow(Plain(Text("IDS_SIZE")) + u':', cmbSize);
  props->addRow(Text("IDS_CHARACTER_SET"), cmbCharset);

  btnAddLanguage = new QPushButton(u'&' + Plain(Text("IDS_ADD")), this);
  btnAddLanguage->setObjectName(QStringLiteral("btnAddLanguage"));
  btnDeleteLanguage = new QPushButton(Text("IDS_DELETE"), this);
  btnDeleteLanguage->setObjectName(QStringLiteral("btnDeleteLanguage"));
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));

  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel(Text("IDS_EXISTING_LANGUAGES"), this));
  left->addWidget(vtL);
  auto* side = new QVBoxLayout;
  side->addWidget(grpProps);
  auto* listButtons = new QHBoxLayout;
  listButtons->addWidget(btnAddLanguage);
  listButtons->addWidget(btnDeleteLanguage);
  listButtons->addStretch();
  side->addLayout(listButtons);
  side->addStretch();
  auto* top = new QHBoxLayout;
  top->addLayout(left, 1);
  top->addLayout(side, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto* btnHelp = NewHelpButton(this);
  buttons->addWidget(btnHelp);
  InstallWindowHelp(this, {10112, QStringLiteral("TfrmLanguageManager")}, btnHelp);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);
  resize(620, 360);

  // The order matters: the controls still hold the previous language's values, so they are written
  // before ShowProperties replaces them. FReady keeps this quiet while LoadVLTree clears and
  // refills the list.
  connect(vtL, &QListWidget::currentItemChanged, this, [this](QListWidgetItem*, QListWidgetItem* previous) {
    if (!FReady) return;
    if (previous && !FShown.isEmpty()) WriteProperties();
    ShowProperties();
  });
  connect(vtL, &QListWidget::itemDoubleClicked, this, [this] { btnOKClick(); });
  // textEdited and activated fire for user actions only, not for setText or setCurrentIndex.
  // ShowProperties can therefore fill the controls without writing the values straight back. A
  // size typed but not confirmed is picked up by the next WriteProperties, at a row change or OK.
  connect(fldLID, &QLineEdit::textEdited, this, [this] { WriteProperties(); });
  connect(cmbFontName, &QFontComboBox::activated, this, [this] { WriteProperties(); });
  connect(cmbSize, &QComboBox::activated, this, [this] { WriteProperties(); });
  connect(cmbCharset, &QComboBox::activated, this, [this] { WriteProperties(); });
  connect(btnAddLanguage, &QPushButton::clicked, this, [this] { btnAddLanguageClick(); });
  connect(btnDeleteLanguage, &QPushButton::clicked, this, [this] { btnDeleteLanguageClick(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  LoadVLTree();
}

// Rebuilds the list from the table and selects FCurrent, or the first language if that one is not
// found. It runs at start, after a deletion and after a failed addition.
void TfrmLanguageManager::LoadVLTree() {
  try {
    MainLog().LogMessage(QStringLiteral("LoadVLTree"));
    // Clearing the list can change the current item; with FReady false the handler then returns
    // early and does not touch the dataset being reopened here.
    FReady = false;
    vtL->clear();
    FShown.clear();
    // Closed and opened again so that the list shows the rows the table holds now, after languages
    // were added or deleted.
    FDm.dsTr->Close();
    FDm.dsTr->Open();
    FDm.dsTr->SetSort(QStringLiteral("TrLanguage"));
    MainLog().LogMessage(QStringLiteral("ds.RecordCount=") + QString::number(FDm.dsTr->RecordCount()));
    for (FDm.dsTr->First(); !FDm.dsTr->Eof(); FDm.dsTr->Next()) {
      const QString name = FDm.dsTr->FieldByName(QStringLiteral("TrLanguage")).AsString();
      auto* item = new QListWidgetItem(StatusIcon(FDm.dsTr->FieldByName(QStringLiteral("StatusOverall")).AsInteger()), name);
      vtL->addItem(item);
      MainLog().LogMessage(QStringLiteral("Added Language: ") + name);
    }
    FReady = true;
    // An empty list gives row -1, meaning no selection.
    int row = vtL->count() > 0 ? 0 : -1;
    if (!FCurrent.isEmpty()) {
      const auto found = vtL->findItems(FCurrent, Qt::MatchExactly);
      if (!found.isEmpty()) row = vtL->row(found.first());
    }
    vtL->setCurrentRow(row);
    // Called directly as well, because setCurrentRow sends no signal when the row does not change.
    // With an empty list this is what disables the properties and the Delete button.
    ShowProperties();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("LoadVLTree exception: ") + What(e));
  }
}

QString TfrmLanguageManager::FocusedLanguage() const {
  return vtL->currentItem() ? vtL->currentItem()->text() : QString();
}

// Moves the shared dataset to the language's record, and callers then read or edit that current
// record. The first test saves the scan when it is already there. The match is case-sensitive;
// after a failed scan the dataset stands at its end, so the result must be checked before any
// field is used.
bool TfrmLanguageManager::LocateLanguage(const QString& language) {
  if (language.isEmpty()) return false;
  if (!FDm.dsTr->Eof() && FDm.dsTr->FieldByName(QStringLiteral("TrLanguage")).AsString() == language) return true;
  for (FDm.dsTr->First(); !FDm.dsTr->Eof(); FDm.dsTr->Next()) {
    if (FDm.dsTr->FieldByName(QStringLiteral("TrLanguage")).AsString() == language) return true;
  }
  return false;
}

// Loads the focused language's record into the controls and notes it in FShown. Without a focused
// language the group and the Delete button are disabled and FShown is emptied, which turns
// WriteProperties into a no-op.
void TfrmLanguageManager::ShowProperties() {
  try {
    const QString language = FocusedLanguage();
    grpProps->setEnabled(!language.isEmpty());
    btnDeleteLanguage->setEnabled(!language.isEmpty());
    if (!LocateLanguage(language)) {
      FShown.clear();
      return;
    }
    MainLog().LogMessage(QStringLiteral("vtLFocusChanged: Loading a Language"));
    fldLID->setText(FDm.dsTr->FieldByName(QStringLiteral("LID")).AsString());
    const QString font = FDm.dsTr->FieldByName(QStringLiteral("FontName")).AsString();
    if (!font.isEmpty()) cmbFontName->setCurrentFont(QFont(font));
    // A font this machine lacks shows a stand-in; the stored name stays
    // unless the user picks another font.
    FStoredFont = font;
    // Read back from the control, since it may show another family than the one requested.
    // WriteProperties compares against this to tell whether the user picked a font.
    FFontShown = cmbFontName->currentFont().family();
    const int size = cmbSize->findText(FDm.dsTr->FieldByName(QStringLiteral("FontSize")).AsString());
    if (size >= 0) cmbSize->setCurrentIndex(size);
    const int charset = cmbCharset->findText(FDm.dsTr->FieldByName(QStringLiteral("FontCharset")).AsString());
    if (charset >= 0) cmbCharset->setCurrentIndex(charset);
    // From here on WriteProperties targets this language, so it is set after the controls have
    // been filled.
    FShown = language;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("vtLFocusChanged exception: ") + What(e));
  }
}

// Writes the shown language's four values from the controls.
void TfrmLanguageManager::WriteProperties() {
  try {
    // The target is FShown and not the focused item: during a selection change the focus is
    // already on the new row while the controls still belong to the old one.
    if (FShown.isEmpty() || !LocateLanguage(FShown)) return;
    bool number = false;
    const int size = cmbSize->currentText().trimmed().toInt(&number);
    FDm.dsTr->Edit();
    FDm.dsTr->FieldByName(QStringLiteral("LID")).SetAsString(fldLID->text());
    const QString family = cmbFontName->currentFont().family();
    // Example: the stored font is "Foo" and the control can only show "Arial". If it still shows
    // "Arial", "Foo" is written back; if the user picks "Verdana", that is written.
    FDm.dsTr->FieldByName(QStringLiteral("FontName")).SetAsString(family == FFontShown ? FStoredFont : family);
    // Text that is not a whole number, such as "12 pt" or an empty field, is stored as 10.
    FDm.dsTr->FieldByName(QStringLiteral("FontSize")).SetAsInteger(number ? size : 10);
    FDm.dsTr->FieldByName(QStringLiteral("FontCharset")).SetAsString(cmbCharset->currentText());
    // Values are posted at each change, not collected until OK; btnCancel only rejects the dialog
    // and takes none of them back itself.
    FDm.dsTr->Post();
    MainLog().LogMessage(QStringLiteral("vtLChange: ") + FShown);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("vtLChange exception: ") + What(e));
  }
}

// With an empty list there is nothing to choose, so OK closes the dialog as Cancel would; with
// languages but no selection it warns and stays open. FSelected is set only on the way to accept.
void TfrmLanguageManager::btnOKClick() {
  const QString language = FocusedLanguage();
  if (language.isEmpty()) {
    if (vtL->count() > 0) Warn(this, QStringLiteral("IDS_SELECT_LANG"));
    else reject();
    return;
  }
  WriteProperties();
  FSelected = language;
  accept();
}

void TfrmLanguageManager::btnAddLanguageClick() {
  MainLog().LogMessage(QStringLiteral("frmLanguageManager.btnAddLanguageClick"));
  MainLog().LogMessage(QStringLiteral("------------------------------"));
  MainLog().LogMessage(QStringLiteral(" ADD NEW TRANSLATION LANGUAGE"));
  MainLog().LogMessage(QStringLiteral("------------------------------"));
  QStringList existing;
  for (int i = 0; i < vtL->count(); ++i) existing << vtL->item(i)->text();
  // Saves pending edits first, such as a size still being typed, because a successful addition
  // closes this dialog without passing through btnOKClick.
  WriteProperties();
  TfrmLanguages add(FDm, existing, this);
  if (ExecModal(add, QStringLiteral("TfrmLanguages")) != QDialog::Accepted) return;
  TNewTrLanguage request;
  // The dialog object outlives its modal run, so its controls can still be read here. The name is
  // trimmed just as btnOKClick trimmed it for its check.
  request.language = add.cmbLanguage->currentText().trimmed();
  request.lid = add.fldLID->text().trimmed();
  request.useBase = add.xbxUseBase->isChecked();
  request.otherLanguage = add.fldOtherTranslation->currentText();
  // Lets windows repaint during the long run while holding back clicks and keys, so the user
  // cannot start a second action in the middle of it.
  request.processMessages = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
  MainLog().LogMessage(QStringLiteral("New Language=") + request.language + QStringLiteral(", LID=") + request.lid);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The new language is made in one transaction and is not cancelled.
  TfrmProgress progress(this);
  progress.SetTitle(GetUIText(QStringLiteral("IDS_CASCADING")));
  progress.labStatus->setText(GetUIText(QStringLiteral("IDS_SAVING_CHANGES")));
  progress.btnCancelCompile->hide();
  progress.show();
  progress.raise();
  // Painted at once, because no event loop runs between here and the start of the work.
  progress.repaint();
  // The callback holds a reference to the local progress window, so it may be called only while
  // this method runs. An empty or unchanged status skips the repaint but still lets events
  // through.
  request.progress = [&progress](const QString& status) {
    if (!status.isEmpty() && progress.labStatus->text() != status) {
      progress.labStatus->setText(status);
      progress.labStatus->repaint();
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  MainLog().LogMessage(QStringLiteral("Calling Cascade..."));
  const TTrAddResult result = AddTranslationLanguage(FDm, request);
  progress.hide();
  // Override cursors are stacked, so each set needs exactly one restore or the wait cursor stays
  // on.
  QApplication::restoreOverrideCursor();
  // On failure the dialog stays open, with its list read afresh from the table.
  if (!result.ok) {
    LoadVLTree();
    return;
  }
  MainLog().LogMessage(QStringLiteral(" END OF - ADD NEW TRANSLATION LANGUAGE"));
  MainLog().LogMessage(QStringLiteral("--------------------------------------"));
  // Closing with OK has the caller load the new language at once.
  FSelected = request.language;
  accept();
}

// Asks first, deletes the focused language, then reloads the list and selects a neighbor. If
// DeleteTrLanguage returns false, the list and the selection stay as they were.
void TfrmLanguageManager::btnDeleteLanguageClick() {
  try {
    if (vtL->count() == 0) return;
    const QString language = FocusedLanguage();
    if (language.isEmpty()) {
      Warn(this, QStringLiteral("IDS_SELECT_LANG_TO_DELETE"));
      return;
    }
    if (ShowMessageBox(Text("IDS_WARNING"), Text("IDS_CONFIRM_DELETE_TR_LANGUAGE"), MB_YESNO | MB_ICONWARNING, this,
                       QStringLiteral("IDS_CONFIRM_DELETE_TR_LANGUAGE")) != mrYes)
      return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool deleted = DeleteTrLanguage(FDm, language, FCurrent);
    QApplication::restoreOverrideCursor();
    if (!deleted) return;
    // The deleted language was the one the dialog was opened with. The flag records that, and
    // FCurrent is emptied so that LoadVLTree does not search for a name that is gone.
    if (language == FCurrent) {
      FCurrentDeleted = true;
      FCurrent.clear();
    }
    // Taken before LoadVLTree clears the list and with it the current row.
    const int row = vtL->currentRow();
    FShown.clear();
    LoadVLTree();
    // Keeps the position, or moves to the new last row. Of three languages, deleting row 2 leaves
    // two and selects min(2, 1) = 1; deleting row 0 selects row 0 again.
    if (vtL->count() > 0) vtL->setCurrentRow(qMin(row, vtL->count() - 1));
    // Needed when the row is the one LoadVLTree already selected, as no change signal comes then.
    ShowProperties();
    ShowMessageBox(Text("IDS_INFORMATION"), Text("IDS_LANG_DELETED"), MB_OK | MB_ICONINFORMATION, this,
                   QStringLiteral("IDS_LANG_DELETED"));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnDeleteLanguageClick exception: ") + What(e));
  }
}

}  // namespace zeruzi
