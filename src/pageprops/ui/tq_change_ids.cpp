// tq_change_ids.cpp
#include "pageprops/ui/tq_change_ids.h"
#include "pageprops/ui/dialog_parts.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/edit_field_menu.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "platform/ui/modal.h"

namespace zeruzi {

namespace {

// Builds one edit field of the three dialogs, owned by the dialog. The fields are public members
// of the forms, and no constructor here puts a value in them.
QLineEdit* Field(QDialog* dialog, const char* name, bool readOnly) {
  auto* field = new QLineEdit(dialog);
  field->setObjectName(QString::fromLatin1(name));
  field->setReadOnly(readOnly);
  if (readOnly) {
    // Keeps Tab and clicks from landing in a field that cannot be edited.
    field->setFocusPolicy(Qt::NoFocus);
    // The palette is changed on a copy and set back, so only this field turns grey and the other
    // edits keep the normal background.
    QPalette p = field->palette();
    p.setColor(QPalette::Base, QColor(0xDD, 0xDD, 0xDD));
    field->setPalette(p);
  }
  return field;
}

// The stretch comes first and pushes both buttons to the right edge. As the default button, OK is
// also pressed by Enter in a field.
void Buttons(QVBoxLayout* layout, QPushButton* ok, QPushButton* cancel) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  layout->addLayout(row);
  ok->setDefault(true);
}

// Takes keys of UI texts, not finished captions. The checks' refusals are passed straight in as
// textKey, so a check has to answer with a key.
void Refuse(QWidget* owner, const char* captionKey, const QString& textKey) {
  TranslatedMessageBox(QString::fromLatin1(captionKey), textKey, {}, MB_OK | MB_ICONWARNING, owner);
}

}  // namespace

// The database is held by reference for the check on OK, so it must outlive the dialog.
TfrmChangeHelpID::TfrmChangeHelpID(zdb::TADOConnection& db, QWidget* parent) : QDialog(parent), FDb(db) {
  setObjectName(QStringLiteral("frmChangeHelpID"));
  InstallWindowHelp(this, {0, QStringLiteral("TfrmChangeHelpID")});
  setWindowTitle(GetUIText(QStringLiteral("IDS_CHANGE_HELPID")));
  labCurrent = new QLabel(GetUIText(QStringLiteral("IDS_CURRENT_HELPID")), this);
  labNew = new QLabel(GetUIText(QStringLiteral("IDS_NEW_HELPID")), this);
  fldOldHelpID = Field(this, "fldOldHelpID", true);
  fldNewHelpID = Field(this, "fldNewHelpID", false);
  btnOK = DialogButton(this, "btnOK", "IDS_OK");
  btnCancel = DialogButton(this, "btnCancel", "IDS_CANCEL");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  form->addRow(labCurrent, fldOldHelpID);
  form->addRow(labNew, fldNewHelpID);
  layout->addLayout(form);
  Buttons(layout, btnOK, btnCancel);
  // The old value is read-only, so typing starts in the new one.
  fldNewHelpID->setFocus();
  connect(btnOK, &QPushButton::clicked, this, &TfrmChangeHelpID::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Only checks and closes, it never writes: mrOk tells the caller that the text in fldNewHelpID
// passed and may be stored.
void TfrmChangeHelpID::btnOKClick() {
  try {
    // An empty string means accepted. A refusal shows its reason and returns without done(), which
    // leaves the dialog open with the typed value in place.
    const QString refusal = CheckNewHelpID(FDb, fldNewHelpID->text());
    if (!refusal.isEmpty()) {
      Refuse(this, "IDS_WARNING", refusal);
      return;
    }
    done(mrOk);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmChangeHelpID.btnOKClick exception: ") + QString::fromUtf8(e.what()));
  }
}

TfrmChangeCS::TfrmChangeCS(zdb::TADOConnection& db, QWidget* parent) : QDialog(parent), FDb(db) {
  setObjectName(QStringLiteral("frmChangeCS"));
  InstallWindowHelp(this, {0, QStringLiteral("TfrmChangeCS")});
  setWindowTitle(GetUIText(QStringLiteral("IDS_CHANGE_CONTEXT_STRING")));
  lblCurrent = new QLabel(GetUIText(QStringLiteral("IDS_CURRENT_CONTEXT_STRING")), this);
  labNewCS = new QLabel(GetUIText(QStringLiteral("IDS_NEW_CONTEXT_STRING")), this);
  fldOldCS = Field(this, "fldOldCS", true);
  fldNewCS = Field(this, "fldNewCS", false);
  // QLineEdit enforces this limit on typed, pasted and assigned text alike, so the check on OK
  // sees at most 255 characters.
  fldNewCS->setMaxLength(255);
  UseEditFieldMenu(fldNewCS);
  btnOK = DialogButton(this, "btnOK", "IDS_OK");
  btnCancel = DialogButton(this, "btnCancel", "IDS_CANCEL");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  form->addRow(lblCurrent, fldOldCS);
  form->addRow(labNewCS, fldNewCS);
  layout->addLayout(form);
  Buttons(layout, btnOK, btnCancel);
  // Asked for after the layout is filled, since the height hint comes from the rows in it; only
  // the width is fixed here.
  resize(380, sizeHint().height());
  fldNewCS->setFocus();
  connect(btnOK, &QPushButton::clicked, this, &TfrmChangeCS::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmChangeCS::btnOKClick() {
  try {
    QString refusal;
    // Needs the old string as well, to tell an unchanged name from a new one. An unchanged name
    // closes like Cancel, so the caller has nothing to write.
    switch (CheckNewContextString(FDb, fldOldCS->text(), fldNewCS->text(), refusal)) {
      case TContextStringCheck::Unchanged:
        done(mrCancel);
        return;
      case TContextStringCheck::Refused:
        Refuse(this, "IDS_WARNING", refusal);
        // The author corrects the name where it was typed.
        fldNewCS->setFocus();
        return;
      case TContextStringCheck::Accepted:
        done(mrOk);
        return;
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmChangeCS.btnOKClick exception: ") + QString::fromUtf8(e.what()));
  }
}

// The topic order is kept as a function, not as a list, so the pages are read when OK is pressed
// rather than when the dialog opens.
TfrmResetHelpIDs::TfrmResetHelpIDs(zdb::TADOConnection& db, std::function<QList<int>()> topicOrder, QWidget* parent)
    : QDialog(parent), FDb(db), FTopicOrder(std::move(topicOrder)) {
  setObjectName(QStringLiteral("frmResetHelpIDs"));
  InstallWindowHelp(this, {0, QStringLiteral("TfrmResetHelpIDs")});
  setWindowTitle(GetUIText(QStringLiteral("IDS_RESET_HELPIDS")));
  labInfo = new QLabel(GetUIText(QStringLiteral("IDS_RESET_HELID_INFO")), this);
  labInfo->setObjectName(QStringLiteral("labInfo"));
  labInfo->setWordWrap(true);
  labStart = new QLabel(GetUIText(QStringLiteral("IDS_RESET_HELID_START")), this);
  labPop = new QLabel(GetUIText(QStringLiteral("IDS_RESET_HELID_POPUP_START")), this);
  fldTID = Field(this, "fldTID", false);
  fldPID = Field(this, "fldPID", false);
  btnOK = DialogButton(this, "btnOK", "IDS_OK");
  btnCancel = DialogButton(this, "btnCancel", "IDS_CANCEL");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(labInfo);
  auto* form = new QFormLayout;
  form->addRow(labStart, fldTID);
  form->addRow(labPop, fldPID);
  layout->addLayout(form);
  Buttons(layout, btnOK, btnCancel);
  resize(420, sizeHint().height());
  connect(btnOK, &QPushButton::clicked, this, &TfrmResetHelpIDs::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmResetHelpIDs::btnOKClick() {
  // Must run before the conversions below: toInt() gives 0 for text that is no number, and that 0
  // would be taken as a start value.
  const QString refusal = CheckResetStartValues(fldTID->text(), fldPID->text());
  if (!refusal.isEmpty()) {
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), refusal, {}, MB_OK | MB_ICONINFORMATION, this);
    return;
  }
  // Override cursors are stacked, so this call needs exactly one restore on each way out: one in
  // the catch block, one after success.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    // Without a topic order function the renumbering gets an empty list. Blanks around the numbers
    // do no harm: " 1000 " is trimmed and becomes 1000. Result stays in the dialog for the caller
    // to read after mrOk.
    Result = ResetHelpIDs(FDb, FTopicOrder ? FTopicOrder() : QList<int>{}, fldTID->text().trimmed().toInt(),
                          fldPID->text().trimmed().toInt());
  } catch (const std::exception& e) {
    // Restored before the message, which would otherwise appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    // Rolled back: every HelpID is as it was.
    TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_PAGE_CHANGE_ROLLED_BACK"),
                         QString::fromUtf8(e.what()), MB_OK | MB_ICONWARNING, this);
    // No done() here: the dialog stays open with both start values, so the author can try again or
    // cancel.
    return;
  }
  QApplication::restoreOverrideCursor();
  done(mrOk);
}

}  // namespace zeruzi
