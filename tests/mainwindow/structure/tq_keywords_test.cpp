// tq_keywords_test.cpp
#include <gtest/gtest.h>

#include <functional>

#include "structure_fixture.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// Exercises the index keywords: renaming, adding, moving, sorting, deleting and refusing
// duplicates. A keyword lives in several places that must agree: its row in Keys, its uses in
// KeysTopics, the SearchKeys text of the pages in Topics and its node in the index tree. Tests
// either fill the tables and call LoadTrees before asking KeyNode for a node, or start from an
// empty index and work with the nodes that the commands return. Afterwards they read the rows
// back.
class KeywordsTest : public StructureTest {};

TEST_F(KeywordsTest, RenameRewritesEveryPagesSearchKeys) {
  AddTopic(QStringLiteral("One"), 0, 10000, QStringLiteral("T"), QStringLiteral("one"));
  AddTopic(QStringLiteral("Two"), 0, 20000, QStringLiteral("T"), QStringLiteral("two"));
  // Three does not use Print, so it shows whether a rename leaves other pages alone.
  AddTopic(QStringLiteral("Three"), 0, 30000, QStringLiteral("T"), QStringLiteral("three"));
  AddKey(QStringLiteral("Print"), 0, 1);
  AddKey(QStringLiteral("Setup"), 0, 2);
  AddKeyTopic(QStringLiteral("Print"), QStringLiteral("one"));
  AddKeyTopic(QStringLiteral("Print"), QStringLiteral("two"));
  AddKeyTopic(QStringLiteral("Setup"), QStringLiteral("two"));
  AddKeyTopic(QStringLiteral("Setup"), QStringLiteral("three"));
  LoadTrees();

  // The unchanged text is an existing keyword: refused with a message.
  dialogs->Expect(TDialogKind::MessageBox, QStringLiteral("IDS_KEYWORD_EXISTS"), Ok());
  EXPECT_FALSE(commands->RenameKeyword(KeyNode(QStringLiteral("Print")), QStringLiteral("Print")));
  // This rename has to update two rows in KeysTopics, one row in Keys and the SearchKeys of two
  // pages.
  ASSERT_TRUE(commands->RenameKeyword(KeyNode(QStringLiteral("Print")), QStringLiteral("Printing")));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from KeysTopics where Keyword='Print'")), 0);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from KeysTopics where Keyword='Printing'")), 2);
  EXPECT_EQ(Value(QStringLiteral("select SearchKeys from Topics where ContextString='one'")).toString(), u"Printing");
  // The list is split at the semicolons and tested by membership, so the order of the keywords
  // within SearchKeys is left open.
  const QStringList two =
      Value(QStringLiteral("select SearchKeys from Topics where ContextString='two'")).toString().split(u';');
  EXPECT_TRUE(two.contains(QStringLiteral("Printing")) && two.contains(QStringLiteral("Setup")));
  // SearchKeys still holds the text the row started with, although the page has Setup in
  // KeysTopics. A rename that rebuilt every page would have replaced it with 'Setup'.
  EXPECT_EQ(Value(QStringLiteral("select SearchKeys from Topics where ContextString='three'")).toString(), u"Three");
  EXPECT_EQ(Value(QStringLiteral("select Keyword from Keys where Keyword='Printing'")).toString(), u"Printing");
  EXPECT_NE(KeyNode(QStringLiteral("Printing")), nullptr);
}

TEST_F(KeywordsTest, RenameFailureRollsBackEveryRow) {
  AddTopic(QStringLiteral("One"), 0, 10000, QStringLiteral("T"), QStringLiteral("one"));
  AddKey(QStringLiteral("Print"), 0, 1);
  AddKeyTopic(QStringLiteral("Print"), QStringLiteral("one"));
  LoadTrees();
  // In SQLite, RAISE(ABORT) undoes only the failing statement and leaves the transaction open, so
  // earlier writes disappear only if the command rolls back itself. A TEMP trigger exists only on
  // the connection that created it, so it must be made on the one the command uses. The 0 is
  // SQLite's success code.
  ASSERT_EQ(ExecOnHandle("CREATE TEMP TRIGGER fail_keys BEFORE UPDATE ON Keys BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"), 0);
  dialogs->Expect(TDialogKind::MessageBox, QStringLiteral("IDS_MSG_STRUCTURE_ROLLED_BACK"), Ok());
  EXPECT_FALSE(commands->RenameKeyword(KeyNode(QStringLiteral("Print")), QStringLiteral("Printing")));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from KeysTopics where Keyword='Print'")), 1);
  // 'One' is the text the row started with, so the page shows no trace of the new keyword.
  EXPECT_EQ(Value(QStringLiteral("select SearchKeys from Topics where ContextString='one'")).toString(), u"One");
}

TEST_F(KeywordsTest, AddDeleteAndMove) {
  // With no node to stand beside, the keyword becomes a root: ParentID 0 and, in the empty index,
  // Sequence 1.
  TVNode* first = commands->AddKeyword(nullptr, QStringLiteral("alpha"), {}, {});
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Count(QStringLiteral("select ParentID from Keys where Keyword='alpha'")), 0);
  EXPECT_EQ(Count(QStringLiteral("select Sequence from Keys where Keyword='alpha'")), 1);

  // The context string and title tie the new keyword to a page at once. No topic 'page' exists in
  // this test, and the KeysTopics row is written all the same.
  TVNode* beta = commands->AddKeyword(first, QStringLiteral("beta"), QStringLiteral("page"), QStringLiteral("Page"));
  ASSERT_NE(beta, nullptr);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from KeysTopics where Keyword='beta' and ContextString='page'")), 1);
  // Moving right puts beta under the keyword before it, alpha. Its Sequence stays 2, because the
  // numbers run through the whole index and do not restart below each parent.
  ASSERT_TRUE(commands->MoveKeyword(beta, TMoveDirection::Right));
  EXPECT_EQ(Count(QStringLiteral("select ParentID from Keys where Keyword='beta'")), first->Data.TableID);
  EXPECT_EQ(Count(QStringLiteral("select Sequence from Keys where Keyword='beta'")), 2);

  // Beside a sub-keyword: the same parent.
  TVNode* gamma = commands->AddKeyword(beta, QStringLiteral("gamma"), {}, {});
  // beta was passed in again after its move, so MoveKeyword has to keep the same node and not
  // replace it.
  ASSERT_NE(gamma, nullptr);
  EXPECT_EQ(Count(QStringLiteral("select ParentID from Keys where Keyword='gamma'")), first->Data.TableID);

  dialogs->Expect(TDialogKind::PlainMessage, QStringLiteral("indented below this keyword"), Ok());
  // alpha now has beta and gamma below it, so it is refused and both stay.
  EXPECT_FALSE(commands->DeleteKeyword(first));
  ASSERT_TRUE(commands->DeleteKeyword(beta));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from KeysTopics where Keyword='beta'")), 0);
  // Only beta was deleted, which leaves alpha and gamma.
  EXPECT_EQ(Count(QStringLiteral("select count(*) from Keys")), 2);
}

TEST_F(KeywordsTest, SortRenumbersTheWholeTree) {
  // The numbers before sorting are zeta 1, beta 2, alpha 3, eta 4, with beta and alpha below zeta.
  const int z = AddKey(QStringLiteral("zeta"), 0, 1);
  AddKey(QStringLiteral("beta"), z, 2);
  AddKey(QStringLiteral("alpha"), z, 3);
  AddKey(QStringLiteral("eta"), 0, 4);
  LoadTrees();
  commands->SortIndexAscending(true);
  QStringList order;
  // This is the expected tree order: the roots are sorted among themselves, and zeta's children
  // are sorted directly below it. One counter running through that order gives 1,2,3,4, so eta
  // goes from 4 to 1.
  for (const char* k : {"eta", "zeta", "alpha", "beta"}) {
    order << Value(QStringLiteral("select Sequence from Keys where Keyword=:A"), {QString::fromLatin1(k)}).toString();
  }
  EXPECT_EQ(order.join(u','), u"1,2,3,4");
}

TEST_F(KeywordsTest, AnExistingKeywordIsRefusedWithAMessage) {
  AddTopic(QStringLiteral("One"), 0, 10000, QStringLiteral("T"), QStringLiteral("one"));
  AddKey(QStringLiteral("Print"), 0, 1);
  AddKey(QStringLiteral("Setup"), 0, 2);
  AddKeyTopic(QStringLiteral("Print"), QStringLiteral("one"));
  AddKeyTopic(QStringLiteral("Setup"), QStringLiteral("one"));
  LoadTrees();
  // The snapshot lists keyword, Keys rows and KeysTopics rows, then the total of Keys after the
  // bar. Here it is "Print:1:1,Setup:1:1|2". The total also catches a row added under a different
  // spelling.
  const auto keysAndLinks = [this] {
    QStringList out;
    for (const char* k : {"Print", "Setup"}) {
      const QString keyword = QString::fromLatin1(k);
      out << keyword + u':' + QString::number(Count(u"select count(*) from Keys where Keyword=:A"_s, {keyword})) + u':' +
                 QString::number(Count(u"select count(*) from KeysTopics where Keyword=:A"_s, {keyword}));
    }
    return out.join(u',') + u'|' + QString::number(Count(u"select count(*) from Keys"_s));
  };
  const QString before = keysAndLinks();
  // Each case returns true if the command accepted the text. The lambdas look up their node when
  // run, not when the table is built. 'print' counts as a duplicate of 'Print', so the comparison
  // has to ignore case.
  const struct {
    const char* what;
    std::function<bool()> run;
  } cases[] = {
      {"add the same text", [this] { return commands->AddKeyword(KeyNode(u"Setup"_s), u"Print"_s, u"one"_s, u"One"_s) != nullptr; }},
      {"add in another case", [this] { return commands->AddKeyword(nullptr, u"print"_s, {}, {}) != nullptr; }},
      {"rename onto another", [this] { return commands->RenameKeyword(KeyNode(u"Setup"_s), u"Print"_s); }},
      {"rename onto itself", [this] { return commands->RenameKeyword(KeyNode(u"Setup"_s), u"Setup"_s); }},
  };
  for (const auto& c : cases) {
    // Every attempt shows its own message, so one is queued per round.
    dialogs->Expect(TDialogKind::MessageBox, QStringLiteral("IDS_KEYWORD_EXISTS"), Ok());
    EXPECT_FALSE(c.run()) << c.what;
    EXPECT_EQ(keysAndLinks(), before) << c.what;
    // Two nodes must remain: a refused keyword may not leave a node in the index tree either.
    EXPECT_EQ(vtI.TotalCount(), 2) << c.what;
  }
  const auto& shown = dialogs->Shown();
  // Calling back() on an empty container is undefined, so the test stops here if nothing was
  // shown.
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().request.caption, u"Warning"_s);
}

TEST_F(KeywordsTest, AddingAKeywordThePageHasAlreadyAddsNoRow) {
  // Neither the keyword nor a page exists yet. The call creates the keyword, its node and the row
  // that ties it to 'one'.
  ASSERT_TRUE(commands->AddKeywordToPage(QStringLiteral("print"), QStringLiteral("one"), QStringLiteral("One")));
  EXPECT_NE(KeyNode(QStringLiteral("print")), nullptr);
  dialogs->Expect(TDialogKind::MessageBox, QStringLiteral("IDS_MSG_KEYWORD_ALREADY_USED"), Ok());
  // Repeating the same keyword for the same page brings a different message from the one for a
  // duplicate keyword, and both tables keep their single row.
  EXPECT_FALSE(commands->AddKeywordToPage(QStringLiteral("print"), QStringLiteral("one"), QStringLiteral("One")));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from KeysTopics")), 1);
  EXPECT_EQ(Count(QStringLiteral("select count(*) from Keys")), 1);
}

}  // namespace
}  // namespace zeruzi::test
