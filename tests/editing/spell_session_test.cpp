// spell_session_test.cpp
//
// A dialog check of one editor with the real en_US dictionary: misspelled
// words are selected one by one from the caret (table cells included), each
// answer does what it says, "Change All" replaces later occurrences without
// stopping, "Add" writes the user dictionary, and a read-only editor is only
// read. The spelling dialog's buttons drive the same session.
#include "editing/spell_session.h"
#include "editing/ui/tq_spell_check.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "common/seam_test.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvtable.h"
#include "platform/spell/spell.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

class SpellSessionTest : public test::SeamTest {
 protected:
  QTemporaryDir tmp;
  spell::TSpellChecker checker;
  rv::TRichViewEdit edit;
  void SetUp() override {
    SeamTest::SetUp();
    const QString aff = spell::FindDictionary(u"en_US"_s);
    ASSERT_FALSE(aff.isEmpty());
    ASSERT_TRUE(checker.Open(aff, aff.left(aff.size() - 4) + u".dic"_s, tmp.filePath(u"UserDictionary.dic"_s)));
    rv::TCustomRVData& d = *edit.RVData();
    d.AddNL(u"Teh cat sat on teh mat."_s, 0, 0);
    d.AddNL(u"Recieve teh zorblax."_s, 0, 0);
    auto table = std::make_unique<rv::TRVTableItemInfo>(1, 1);
    table->Cells(0, 0)->SetItemText(0, u"a wrod here"_s);
    d.AddItem(std::move(table));
    edit.Format();
    edit.SetCaretPosition({&d, 0, 0}, {&d, 0, 0});
  }
  QString Text() const { return edit.RVData()->GetPlainText(255).trimmed(); }
};

TEST_F(SpellSessionTest, AnswersDoWhatTheySay) {
  TSpellSession session(edit, checker);
  QStringList accepted;
  session.OnWordAccepted = [&](const QString& w) { accepted << w; };
  ASSERT_TRUE(session.FindNext());
  EXPECT_EQ(session.Word(), u"Teh"_s);
  EXPECT_EQ(edit.GetSelText(), u"Teh"_s);
  const QStringList suggestions = session.Suggestions();
  EXPECT_TRUE(suggestions.contains(u"The"_s)) << suggestions.join(u',').toStdString();
  EXPECT_LE(suggestions.size(), 10);
  EXPECT_TRUE(session.Change(u"The"_s));
  ASSERT_TRUE(session.FindNext());
  EXPECT_EQ(session.Word(), u"teh"_s);
  EXPECT_TRUE(session.ChangeAll(u"the"_s));  // the later "teh" goes without a stop
  ASSERT_TRUE(session.FindNext());
  EXPECT_EQ(session.Word(), u"Recieve"_s);
  session.Ignore();
  ASSERT_TRUE(session.FindNext());
  EXPECT_EQ(session.Word(), u"zorblax"_s);
  EXPECT_TRUE(session.AddToDictionary());
  ASSERT_TRUE(session.FindNext());
  EXPECT_EQ(session.Word(), u"wrod"_s) << "words in table cells are checked";
  session.IgnoreAll();
  EXPECT_FALSE(session.FindNext());
  EXPECT_EQ(session.ChangeCount(), 3);
  EXPECT_EQ(accepted, (QStringList{u"zorblax"_s, u"wrod"_s}));
  EXPECT_TRUE(Text().startsWith(u"The cat sat on the mat.\r\nRecieve the zorblax."_s)) << Text().toStdString();
  EXPECT_TRUE(edit.Modified);
  EXPECT_TRUE(checker.IsWordAcceptable(u"zorblax"_s));
  EXPECT_TRUE(edit.CanUndo());
}

TEST_F(SpellSessionTest, AReadOnlyEditorIsOnlyRead) {
  edit.ReadOnly = true;
  TSpellSession session(edit, checker);
  ASSERT_TRUE(session.FindNext());
  EXPECT_FALSE(session.Change(u"The"_s));
  ASSERT_TRUE(session.FindNext());
  EXPECT_EQ(session.Word(), u"teh"_s);
  EXPECT_EQ(session.ChangeCount(), 0);
  EXPECT_TRUE(Text().startsWith(u"Teh cat"_s));
}

TEST_F(SpellSessionTest, TheDialogWalksThePageAndCancelStops) {
  TSpellSession session(edit, checker);
  ASSERT_TRUE(session.FindNext());
  TfrmSpellCheck dialog(session);
  int changes = 0;
  dialog.OnPageChanged = [&] { ++changes; };
  EXPECT_EQ(dialog.labWord->text(), u"Teh"_s);
  EXPECT_EQ(dialog.fldChangeTo->text(), dialog.lstSuggestions->item(0)->text());
  dialog.fldChangeTo->setText(u"The"_s);
  dialog.btnChange->click();
  EXPECT_EQ(dialog.labWord->text(), u"teh"_s);
  dialog.btnIgnoreAll->click();
  EXPECT_EQ(dialog.labWord->text(), u"Recieve"_s);
  dialog.btnCancel->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_GT(changes, 0);
  EXPECT_TRUE(Text().startsWith(u"The cat sat on teh mat."_s)) << Text().toStdString();
}

// Enter in the change field presses Change, the dialog's default button:
// the word is replaced and the next one is shown.
TEST_F(SpellSessionTest, EnterInTheChangeFieldChangesTheWord) {
  TSpellSession session(edit, checker);
  ASSERT_TRUE(session.FindNext());
  TfrmSpellCheck dialog(session);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  dialog.fldChangeTo->setFocus();
  dialog.fldChangeTo->clear();
  QTest::keyClicks(dialog.fldChangeTo, u"The"_s);
  QTest::keyClick(dialog.fldChangeTo, Qt::Key_Return);
  EXPECT_EQ(dialog.labWord->text(), u"teh"_s);
  EXPECT_TRUE(Text().startsWith(u"The cat sat on teh mat."_s)) << Text().toStdString();
  EXPECT_TRUE(dialog.isVisible());
}

}  // namespace
}  // namespace zeruzi
