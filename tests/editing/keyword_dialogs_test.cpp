// keyword_dialogs_test.cpp
//
// The Add Keyword and Edit Keyword dialogs' checks on OK: what each refuses
// (with the message a person sees, the dialog staying open) and what each
// lets through; the topic picker fills the link field and the hidden context
// string.
#include "editing/ui/tq_AddKeyword.h"
#include "editing/ui/tq_EditKeyword.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/seam_test.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

class KeywordDialogsTest : public test::SeamTest {
 protected:
  // Stands in for the project's whole index. The tables below depend on these exact spellings.
  const QStringList index{u"Printing"_s, u"Setup"_s};
  // The check handed to the Add dialog. It captures the fixture, so a dialog using it must not
  // outlive the test. The Edit dialog gets the plain list instead and compares by itself.
  std::function<bool(const QString&)> ExistsIgnoringCase() {
    return [this](const QString& text) { return index.contains(text, Qt::CaseInsensitive); };
  }
  TDialogAnswer Ok() {
    TDialogAnswer a;
    a.result = mrOk;
    return a;
  }
};

// Each refused row has a single fault, so the expected message does not depend on the order of the
// checks. The two length rows mark the limit: kMaxKeywordLength characters pass, one more is
// refused.
TEST_F(KeywordDialogsTest, AddRefusesWhatTheIndexCannotTake) {
  const QString tooLong(kMaxKeywordLength + 1, u'k');
  const struct {
    QString keyword;
    bool picked;
    const char* message;  // empty: accepted
  } cases[] = {
      {u""_s, true, "IDS_NO_KEYWORD"},
      {u"   "_s, true, "IDS_NO_KEYWORD"},
      {tooLong, true, "IDS_KEYWORD_TOO_LONG"},
      {u"Installing"_s, false, "IDS_SELECT_TOPIC_LINK"},
      {u"setup"_s, true, "IDS_KEYWORD_EXISTS"},  // a case variant
      {u"Printing"_s, true, "IDS_KEYWORD_EXISTS"},
      {u"  Installing "_s, true, ""},
      {QString(kMaxKeywordLength, u'k'), true, ""},
  };
  for (const auto& c : cases) {
    // A new dialog for each row starts with result 0 and no topic. The picker stands in for the
    // real one and returns the same topic each time, but runs only when the row presses the
    // button.
    TfrmAddKeyword dialog(ExistsIgnoringCase(), [] { return std::optional<TPickedTopic>(TPickedTopic{u"Install"_s, u"install_cs"_s}); });
    dialog.fldKeyword->setText(c.keyword);
    if (c.picked) dialog.btnPickTopic->click();
    // The answer must be queued before OK is clicked, because the message box opens during the
    // click.
    if (*c.message) dialogs->Expect(TDialogKind::MessageBox, QString::fromLatin1(c.message), Ok());
    dialog.btnOK->click();
    // Result 0 means OK neither accepted nor closed the dialog. An empty message marks a row that
    // should be accepted.
    EXPECT_EQ(dialog.result(), *c.message ? 0 : int(QDialog::Accepted)) << c.message;
    if (!*c.message) {
      // The accepted text is written back trimmed, so "  Installing " leaves "Installing" in the
      // field.
      EXPECT_EQ(dialog.fldKeyword->text(), c.keyword.trimmed());
      EXPECT_EQ(dialog.labCS->text(), u"install_cs"_s);
      // The visible link field shows the context string too, not the picked title "Install".
      EXPECT_EQ(dialog.fldTopicTitle->text(), u"install_cs"_s);
    }
  }
  // The page message names a keyword in place of "%s".
  bool found = false;
  for (const auto& shown : dialogs->Shown())
    if (shown.request.textKey == u"IDS_SELECT_TOPIC_LINK"_s) {
      found = true;
      EXPECT_TRUE(shown.request.text.contains(u"Keyword"_s)) << shown.request.text.toStdString();
      EXPECT_FALSE(shown.request.text.contains(u"%s"_s));
    }
  // Without this the loop would pass even if the message had never been shown.
  EXPECT_TRUE(found);
}

TEST_F(KeywordDialogsTest, ATitleTypedByHandNamesNoPage) {
  // An empty optional is what the picker returns when it is cancelled.
  TfrmAddKeyword dialog(ExistsIgnoringCase(), [] { return std::optional<TPickedTopic>(); });
  dialog.fldKeyword->setText(u"New"_s);
  dialog.btnPickTopic->click();  // cancelled picker
  // Sends key events as a person would, where setText would write to the field directly. Whatever
  // the field does with them, no page is chosen.
  QTest::keyClicks(dialog.fldTopicTitle, u"typed"_s);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_SELECT_TOPIC_LINK"_s, Ok());
  dialog.btnOK->click();
  EXPECT_EQ(dialog.result(), 0);
}

// Unlike Add, a change of case is let through: "setup" is accepted for "Setup", while the
// unchanged keyword is refused because it is still in the list.
TEST_F(KeywordDialogsTest, EditRefusesOnlyAnExactMatch) {
  const struct {
    QString current, typed;
    const char* message;
  } cases[] = {
      {u"Setup"_s, u"Setup"_s, "IDS_KEYWORD_EXISTS"},  // unchanged: matches its own row
      {u"Setup"_s, u"Printing"_s, "IDS_KEYWORD_EXISTS"},
      {u"Setup"_s, u""_s, "IDS_NO_KEYWORD"},
      {u"Setup"_s, QString(kMaxKeywordLength + 1, u'x'), "IDS_KEYWORD_TOO_LONG"},
      {u"Setup"_s, u"setup"_s, ""},  // only the case changes
      {u"Setup"_s, u"printing"_s, ""},
      {u"Setup"_s, u"Installing"_s, ""},
  };
  for (const auto& c : cases) {
    TfrmEditKeyword dialog(c.current, [this] { return index; });
    // The dialog opens with the current keyword both in the label and in the field to edit.
    EXPECT_EQ(dialog.labCurrent->text(), c.current);
    EXPECT_EQ(dialog.fldKeyword->text(), c.current);
    dialog.fldKeyword->setText(c.typed);
    if (*c.message) dialogs->Expect(TDialogKind::MessageBox, QString::fromLatin1(c.message), Ok());
    dialog.btnOK->click();
    EXPECT_EQ(dialog.result(), *c.message ? 0 : int(QDialog::Accepted)) << c.typed.toStdString();
  }
}

}  // namespace
}  // namespace zeruzi
