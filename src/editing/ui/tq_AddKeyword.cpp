// tq_AddKeyword.cpp
//
// The Add Keyword dialog's layout and its checks on OK.
#include "editing/ui/tq_AddKeyword.h"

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
#include "platform/ui/modal.h"

namespace zeruzi {

namespace {

// Collects a keyword and a topic and lets OK close the dialog only when both pass the checks. The
// picker writes the topic's context string into the visible topic field and into the hidden labCS,
// and typing in the topic field clears labCS again, so a filled labCS means that a page was really
// picked. btnOKClick runs its checks in a fixed order; the first that fails shows a message and
// leaves the dialog open. After OK the trimmed keyword stands in fldKeyword and the topic in
// labCS, where the caller can read them.
QString Text(const char* key, const char* english) {
  return GetUITextOrDefault(QString::fromLatin1(key), QString::fromUtf8(english));
}

// The dialog's messages: a warning about what is missing, or the information
// that the keyword exists.
void Tell(QWidget* owner, bool warning, const char* key, const QString& text) {
  // The text arrives ready translated, because one message has a placeholder that must be filled
  // first; key is passed along beside it.
  ShowMessageBox(warning ? Text("IDS_WARNING", "Warning") : Text("IDS_INFORMATION", "Information"), text,
                 MB_OK | (warning ? MB_ICONWARNING : MB_ICONINFORMATION), owner, QString::fromLatin1(key));
}

}  // namespace

// Either function may be empty: without pickTopic the ellipsis button does nothing, and without
// keywordExists the check for an existing keyword is skipped.
TfrmAddKeyword::TfrmAddKeyword(std::function<bool(const QString&)> keywordExists,
                               std::function<std::optional<TPickedTopic>()> pickTopic, QWidget* parent)
    : QDialog(parent), FKeywordExists(std::move(keywordExists)), FPickTopic(std::move(pickTopic)) {
  try {
    setObjectName(QStringLiteral("TfrmAddKeyword"));
    InstallWindowHelp(this, {0, QStringLiteral("TfrmAddKeyword")});
    setWindowTitle(Text("IDS_ADD_KEYWORD", "Add Keyword"));
    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    labKeyword = new QLabel(Text("IDS_NEW_KEYWORD", "New Keyword:"));
    labKeyword->setObjectName(QStringLiteral("labKeyword"));
    fldKeyword = new QLineEdit;
    fldKeyword->setObjectName(QStringLiteral("fldKeyword"));
    labKeyword->setBuddy(fldKeyword);
    grid->addWidget(labKeyword, 0, 0);
    grid->addWidget(fldKeyword, 0, 1, 1, 2);
    labLink = new QLabel(Text("IDS_LINK_TO_TOPIC", "Link To Topic:"));
    labLink->setObjectName(QStringLiteral("labLink"));
    fldTopicTitle = new QLineEdit;
    fldTopicTitle->setObjectName(QStringLiteral("fldTopicTitle"));
    labLink->setBuddy(fldTopicTitle);
    btnPickTopic = new QPushButton(QStringLiteral("..."));
    btnPickTopic->setObjectName(QStringLiteral("btnPickTopic"));
    btnPickTopic->setToolTip(Text("IDS_PICK_TOPIC", "Pick Topic"));
    btnPickTopic->setMaximumWidth(32);
    grid->addWidget(labLink, 1, 0);
    grid->addWidget(fldTopicTitle, 1, 1);
    grid->addWidget(btnPickTopic, 1, 2);
    labCS = new QLabel;
    labCS->setObjectName(QStringLiteral("labCS"));
    // A widget hidden explicitly stays hidden when the dialog shows its children, so this label
    // only stores the picked context string.
    labCS->setVisible(false);
    grid->addWidget(labCS, 2, 1);
    grid->setColumnStretch(1, 1);
    root->addLayout(grid);
    // This call also assigns btnOK and btnCancel, so the connections below have to come after it.
    AddOkCancelRow(root, btnOK, btnCancel);
    // OK leads to the checks and not straight to accept, which is what keeps the dialog open after
    // a refusal.
    connect(btnOK, &QPushButton::clicked, this, &TfrmAddKeyword::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnPickTopic, &QPushButton::clicked, this, &TfrmAddKeyword::fldDefaultTopicButtonClick);
    // A title typed by hand names no page until one is picked.
    connect(fldTopicTitle, &QLineEdit::textEdited, this, [this] { labCS->clear(); });
    resize(460, 130);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmAddKeyword.FormCreate exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmAddKeyword::fldDefaultTopicButtonClick() {
  try {
    if (!FPickTopic) return;
    const std::optional<TPickedTopic> picked = FPickTopic();
    // A cancelled picker leaves the topic chosen before in place.
    if (!picked) return;
    // setText does not emit textEdited, so filling the field from here does not clear labCS; only
    // typing does.
    fldTopicTitle->setText(picked->ContextString);
    labCS->setText(picked->ContextString);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("fldDefaultTopicButtonClick exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmAddKeyword::btnOKClick() {
  try {
    const QString keyword = fldKeyword->text().trimmed();
    if (keyword.isEmpty()) {
      Tell(this, true, "IDS_NO_KEYWORD", Text("IDS_NO_KEYWORD", "Please type in a new keyword or select Cancel"));
      fldKeyword->setFocus();
      return;
    }
    // The limit applies after trimming and counts UTF-16 units: 100 pass, 101 are refused, and a
    // character outside the basic plane counts as two.
    if (keyword.size() > kMaxKeywordLength) {
      Tell(this, true, "IDS_KEYWORD_TOO_LONG",
           Text("IDS_KEYWORD_TOO_LONG", "A keyword can have at most 100 characters. Please shorten it."));
      fldKeyword->setFocus();
      return;
    }
    // Both tests are needed. A hand-typed "Intro" fills the field but leaves labCS empty, and a
    // field holding only spaces names nothing.
    if (fldTopicTitle->text().trimmed().isEmpty() || labCS->text().isEmpty()) {
      Tell(this, true, "IDS_SELECT_TOPIC_LINK",
           Text("IDS_SELECT_TOPIC_LINK", "Please select a Topic to link this %s too.")
               .replace(QStringLiteral("%s"), Text("IDS_KEYWORD", "Keyword")));
      fldTopicTitle->setFocus();
      return;
    }
    // The lookup comes last, so it runs only for a keyword that is otherwise acceptable, and it
    // gets the trimmed text.
    if (FKeywordExists && FKeywordExists(keyword)) {
      Tell(this, false, "IDS_KEYWORD_EXISTS",
           Text("IDS_KEYWORD_EXISTS", "This keyword already exists. Please choose another one that has not been used before."));
      return;
    }
    // The text that was checked is put back before closing: "  install " is returned as "install".
    fldKeyword->setText(keyword);
    accept();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmAddKeyword.btnOKClick exception: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace zeruzi
