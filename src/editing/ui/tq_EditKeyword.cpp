// tq_EditKeyword.cpp
//
// The Edit Keyword dialog's layout and its checks on OK.
#include "editing/ui/tq_EditKeyword.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "editing/ui/dialog_buttons.h"
#include "editing/ui/tq_AddKeyword.h"
#include "platform/ui/modal.h"

namespace zeruzi {

namespace {

// Asks for the new text of one keyword and closes with OK once that text passes three checks in
// turn: not empty, not too long, not already in the index. The dialog changes no topic itself; the
// caller reads the result from fldKeyword after it was accepted. The keyword list is fetched
// through the callback at the moment of OK, so it reflects the index as it is then.
QString Text(const char* key, const char* english) {
  return GetUITextOrDefault(QString::fromLatin1(key), QString::fromUtf8(english));
}

}  // namespace

TfrmEditKeyword::TfrmEditKeyword(const QString& current, std::function<QStringList()> keywords, QWidget* parent)
    : QDialog(parent), FKeywords(std::move(keywords)) {
  setObjectName(QStringLiteral("TfrmEditKeyword"));
  InstallWindowHelp(this, {0, QStringLiteral("TfrmEditKeyword")});
  setWindowTitle(Text("IDS_EDIT_KEYWORD", "Edit Keyword"));
  auto* root = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  QString ck = Text("IDS_CURRENT_KEYWORD", "Current keyword");
  // A translation may or may not end with a colon; this adds one just when it is missing, so there
  // are never two.
  if (!ck.endsWith(u':')) ck += u':';
  labCK = new QLabel(ck);
  labCK->setObjectName(QStringLiteral("labCK"));
  labCurrent = new QLabel(current);
  labCurrent->setObjectName(QStringLiteral("labCurrent"));
  // QLabel would otherwise guess the format, and a keyword such as <b>Tables</b> would appear as
  // bold text instead of as written.
  labCurrent->setTextFormat(Qt::PlainText);
  labUK = new QLabel(Text("IDS_UPDATED_KEYWORD", "Updated Keyword:"));
  labUK->setObjectName(QStringLiteral("labUK"));
  fldKeyword = new QLineEdit(current);
  fldKeyword->setObjectName(QStringLiteral("fldKeyword"));
  labUK->setBuddy(fldKeyword);
  labNote = new QLabel(Text("IDS_THIS_WILL_UPDATE_ALL_TOPICS_KEYWORD", "Note: This will update all Topics that use this keyword"));
  labNote->setObjectName(QStringLiteral("labNote"));
  labNote->setWordWrap(true);
  grid->addWidget(labCK, 0, 0);
  grid->addWidget(labCurrent, 0, 1);
  grid->addWidget(labUK, 1, 0);
  grid->addWidget(fldKeyword, 1, 1);
  grid->addWidget(labNote, 2, 0, 1, 2);
  grid->setColumnStretch(1, 1);
  root->addLayout(grid);
  // Creates the two buttons and sets btnOK and btnCancel, so the connections below must come after
  // it.
  AddOkCancelRow(root, btnOK, btnCancel);
  connect(btnOK, &QPushButton::clicked, this, &TfrmEditKeyword::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(460, 140);
}

void TfrmEditKeyword::btnOKClick() {
  try {
    const QString keyword = fldKeyword->text().trimmed();
    // Tested after trimming, so a text of spaces alone counts as empty.
    if (keyword.isEmpty()) {
      ShowMessageBox(Text("IDS_WARNING", "Warning"), Text("IDS_NO_KEYWORD", "Please type in a new keyword or select Cancel"),
                     MB_OK | MB_ICONWARNING, this, QStringLiteral("IDS_NO_KEYWORD"));
      fldKeyword->setFocus();
      return;
    }
    // A text of exactly the limit passes. QString::size() counts UTF-16 units, so a character
    // outside the basic plane, such as an emoji, counts as two.
    if (keyword.size() > kMaxKeywordLength) {
      ShowMessageBox(Text("IDS_WARNING", "Warning"),
                     Text("IDS_KEYWORD_TOO_LONG", "A keyword can have at most 100 characters. Please shorten it."),
                     MB_OK | MB_ICONWARNING, this, QStringLiteral("IDS_KEYWORD_TOO_LONG"));
      fldKeyword->setFocus();
      return;
    }
    // Comes last so that the list is fetched only for a text that passed the cheaper checks. With
    // "Index" in the list, "Index" is refused but "index" passes. Without a callback this check is
    // skipped.
    if (FKeywords && FKeywords().contains(keyword, Qt::CaseSensitive)) {
      ShowMessageBox(Text("IDS_INFORMATION", "Information"),
                     Text("IDS_KEYWORD_EXISTS",
                          "This keyword already exists. Please choose another one that has not been used before."),
                     MB_OK | MB_ICONINFORMATION, this, QStringLiteral("IDS_KEYWORD_EXISTS"));
      return;
    }
    // Puts the trimmed text back into the field, so the caller reads exactly what was checked.
    fldKeyword->setText(keyword);
    accept();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("frmEditKeyword.btnOKClick exception: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace zeruzi
