// tq_dm_ids_test.cpp
#include <QFile>

#include <utility>

#include "app/contextstrings.h"
#include "app/globals.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"
#include "store_fixture.h"

using namespace zeruzi;
using namespace zeruzi::test;
using namespace Qt::StringLiterals;

namespace {

class Ids : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    path = MakeProject(u"Atlas"_s);
  }
  void Open() { ASSERT_TRUE(module->OpenProjectDatabase(path, false)); }
  QString path;
};

TEST_F(Ids, NextHelpIdSkipsIdsInUse) {
  Exec(path, u"INSERT INTO Topics (Title, HelpID) VALUES ('a', 10001)"_s);
  Exec(path, u"INSERT INTO Topics (Title, HelpID) VALUES ('b', 10002)"_s);
  Exec(path, u"INSERT INTO Popups (Title, HelpID, ContextString) VALUES ('p', 2, 'p')"_s);
  Open();
  EXPECT_EQ(module->GetNextHelpID(), 10003);
  EXPECT_EQ(module->ds->FieldByName(u"NextHelpID"_s).AsInteger(), 10003);
  EXPECT_EQ(module->GetNextHelpID(), 10004);
  // Popup ids are checked against popups only: 2 is taken there, topics do not matter.
  EXPECT_EQ(module->GetNextPopupHelpID(), 3);
  // The counters are in the file.
  auto other = NewDm();
  other->UserName = u"bob"_s;
  ASSERT_TRUE(other->OpenProjectDatabase(path, false));
  EXPECT_EQ(other->ds->FieldByName(u"NextHelpID"_s).AsInteger(), 10004);
}

TEST_F(Ids, UniqueContextStringsIgnoreCase) {
  Exec(path, u"INSERT INTO Topics (Title, ContextString) VALUES ('a', 'Intro')"_s);
  Exec(path, u"INSERT INTO Topics (Title, ContextString) VALUES ('b', 'intro1')"_s);
  Exec(path, u"INSERT INTO Popups (Title, ContextString, HelpID) VALUES ('p', 'Help', 1)"_s);
  Exec(path, u"INSERT INTO Popups (Title, ContextString, HelpID) VALUES ('q', 'Mixed', 2)"_s);
  Exec(path, u"INSERT INTO Topics (Title, ContextString) VALUES ('c', 'Mixed1')"_s);
  Open();
  struct Case {
    QString proposed, expected;
  } cases[] = {
      {u"INTRO"_s, u"INTRO2"_s},
      {u"Help"_s, u"Help1"_s},
      {u"Free"_s, u"Free"_s},
      // Free among popups after one step, but then taken by a page: stepped on.
      {u"Mixed"_s, u"Mixed2"_s},
  };
  for (const auto& c : cases) EXPECT_EQ(module->GetUniqueContextString(c.proposed), c.expected) << c.proposed.toStdString();
}

TEST_F(Ids, ContextStringFromTitleOrFallback) {
  Exec(path, u"INSERT INTO Topics (Title, ContextString) VALUES ('x', 'Page')"_s);
  Open();
  BO_CS_REMOVE_SPACES = true;
  EXPECT_EQ(module->GetContextString(u"Getting Started"_s, u"Page"_s), u"GettingStarted"_s);
  EXPECT_EQ(module->GetContextString(QString(), u"Page"_s), u"Page1"_s);
}

TEST_F(Ids, KeywordsWithTheirParents) {
  Exec(path, u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (1, 0, 1, 'Layout')"_s);
  Exec(path, u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (2, 1, 2, 'Margins')"_s);
  Exec(path, u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (3, 0, 3, 'Printing')"_s);
  Exec(path, u"INSERT INTO KeysTopics (Keyword, ContextString) VALUES ('Printing', 'Print')"_s);
  Exec(path, u"INSERT INTO KeysTopics (Keyword, ContextString) VALUES ('Margins', 'Print')"_s);
  Exec(path, u"INSERT INTO Topics (Title, ContextString) VALUES ('Print', 'Print')"_s);
  Exec(path, u"INSERT INTO Topics (Title, ContextString) VALUES ('None', 'None')"_s);
  Open();
  EXPECT_EQ(module->GetKeywords(u"Print"_s, false), u"Printing;Layout:Margins"_s);
  EXPECT_EQ(module->GetKeywords(u"None"_s, false), QString());
  EXPECT_EQ(module->TotalKeywordsForTopic(u"None"_s), 0);
  EXPECT_TRUE(Logged(u"No results from query!"_s));
  EXPECT_EQ(module->TotalKeywordsForTopic(u"Print"_s), 16);
  ASSERT_TRUE(module->dsT->Locate(u"ContextString"_s, u"Print"_s));
  EXPECT_EQ(module->dsT->FieldByName(u"SearchKeys"_s).AsString(), u"Printing;Margins"_s);
}

// A keyword text that appears more than once takes the parent of its first
// node as the index tree shows it, not of its first row by parent id.
TEST_F(Ids, RepeatedKeywordTakesTheParentOfItsFirstNodeInTreeOrder) {
  // Tree: Alpha (Shared, Twice), Zeta (Shared), Twice. Alpha has the higher
  // id, so its children come after Zeta's when rows are read by parent id.
  Exec(path, u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (1, 0, 4, 'Zeta')"_s);
  Exec(path, u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (2, 0, 1, 'Alpha')"_s);
  Exec(path, u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (3, 1, 5, 'Shared')"_s);
  Exec(path, u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (4, 2, 2, 'Shared')"_s);
  Exec(path, u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (5, 2, 3, 'Twice')"_s);
  Exec(path, u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (6, 0, 6, 'Twice')"_s);
  Exec(path, u"INSERT INTO KeysTopics (Keyword, ContextString) VALUES ('Shared', 'Print')"_s);
  Exec(path, u"INSERT INTO KeysTopics (Keyword, ContextString) VALUES ('Twice', 'Print')"_s);
  Open();
  EXPECT_EQ(module->GetKeywords(u"Print"_s, false), u"Alpha:Shared;Alpha:Twice"_s);
  // Alpha moved to the end: the first Shared is Zeta's, the first Twice the top-level one.
  Exec(path, u"UPDATE Keys SET Sequence = 7 WHERE ID = 2"_s);
  EXPECT_EQ(module->GetKeywords(u"Print"_s, false), u"Zeta:Shared;Twice"_s);
  // A self-sorting index shows siblings by their text, Alpha first again.
  module->SetProjectProperty(ProjectProp::AutoSortIndex, u"Yes"_s);
  EXPECT_EQ(module->GetKeywords(u"Print"_s, false), u"Alpha:Shared;Alpha:Twice"_s);
  // A keyword renamed through the program's own connection is seen at the next page.
  module->db->Execute(u"UPDATE Keys SET Keyword = 'Aardvark' WHERE ID = 2"_s);
  EXPECT_EQ(module->GetKeywords(u"Print"_s, false), u"Aardvark:Shared;Aardvark:Twice"_s);
}

TEST_F(Ids, TranslatedKeywordsWithTranslatedParents) {
  Exec(path, u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (1, 0, 1, 'Layout')"_s);
  Exec(path, u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (2, 1, 2, 'Margins')"_s);
  Exec(path, u"INSERT INTO KeysTopics (Keyword, ContextString) VALUES ('Margins', 'Print')"_s);
  Exec(path, u"INSERT INTO KeysTopics (Keyword, ContextString) VALUES ('Untranslated', 'Print')"_s);
  const QString tr = tmp.path() + u"/[Atlas] French.mdb"_s;
  ASSERT_TRUE(QFile::copy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/Templates/TrMaster.mdb"_s, tr));
  QFile::setPermissions(tr, QFile::ReadOwner | QFile::WriteOwner);
  Exec(tr, u"INSERT INTO TranslatedKeys (TrLanguage, KeywordOriginal, KeywordTranslated) VALUES ('French', 'Margins', 'Marges')"_s);
  Exec(tr, u"INSERT INTO TranslatedKeys (TrLanguage, KeywordOriginal, KeywordTranslated) VALUES ('French', 'Layout', 'Mise en page')"_s);
  Exec(tr, u"INSERT INTO TranslatedKeys (TrLanguage, KeywordOriginal, KeywordTranslated) VALUES ('German', 'Layout', 'Seitenlayout')"_s);
  Open();
  ASSERT_TRUE(module->OpenTranslationDatabase(tr));
  module->mw.fldTrLanguage = u"French"_s;
  // A keyword without translation contributes an empty entry.
  EXPECT_EQ(module->GetKeywords(u"Print"_s, true), u"Mise en page:Marges;"_s);
  EXPECT_EQ(module->dsX2->Connection(), module->db);
}

TEST_F(Ids, LongKeywordListIsCutAndMarked) {
  Exec(path, u"INSERT INTO Topics (Title, ContextString) VALUES ('Long', 'Long')"_s);
  for (int i = 0; i < 3; ++i) {
    Exec(path, u"INSERT INTO KeysTopics (Keyword, ContextString) VALUES ('%1', 'Long')"_s.arg(QString(99, QChar(u'a' + i))));
  }
  Open();
  EXPECT_EQ(module->TotalKeywordsForTopic(u"Long"_s), 299);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::KeywordsTooLong), u"Y"_s);
  ASSERT_TRUE(module->dsT->Locate(u"ContextString"_s, u"Long"_s));
  EXPECT_EQ(module->dsT->FieldByName(u"SearchKeys"_s).AsString().size(), 255);
}

TEST_F(Ids, NewLinkIdAndRollbackOnFailure) {
  Open();
  const int first = module->GetNewLinkID(u"A"_s, u"B"_s, u"T"_s, {}, {}, {}, {}, u"200"_s);
  ASSERT_GT(first, 0);
  const int rows = module->dsLinks->RecordCount();
  // A width that is no number fails the insert: nothing stays behind.
  EXPECT_EQ(module->GetNewLinkID(u"A"_s, u"C"_s, u"T"_s, {}, {}, {}, {}, u"wide"_s), 0);
  EXPECT_TRUE(Logged(u"Rolled Back Transaction"_s));
  EXPECT_EQ(module->dsLinks->RecordCount(), rows);
  EXPECT_FALSE(module->db->InTransaction());
  EXPECT_EQ(module->dsLinks->State(), zdb::DsState::Browse);
  const int next = module->GetNewLinkID(u"A"_s, u"D"_s, u"P"_s, {}, {}, {}, {}, {});
  EXPECT_GT(next, first);
}

TEST_F(Ids, WindowReferencesAreSplitOff) {
  Open();
  module->GetNewLinkID(u"A"_s, u"Overview>Main"_s, u"T"_s, {}, {}, {}, {}, {});
  module->GetNewLinkID(u"A"_s, u"Plain"_s, u"T"_s, {}, {}, {}, {}, {});
  module->StripOutAnyWindowReferencesFromImportedWinHelpProjects();
  ASSERT_TRUE(module->dsLinks->Locate(u"LinkToCS"_s, u"Overview"_s));
  EXPECT_EQ(module->dsLinks->FieldByName(u"Window"_s).AsString(), u"Main"_s);
  ASSERT_TRUE(module->dsLinks->Locate(u"LinkToCS"_s, u"Plain"_s));
  EXPECT_EQ(module->dsLinks->FieldByName(u"Window"_s).AsString(), QString());
}

// The opening leaves the link rows unread; a new link then goes in without
// reading them, and whatever reads them later (here the window split of an
// import, also after a first read) sees every row written by then.
TEST_F(Ids, LinkRowsAreReadOnFirstUseAndMissNoLink) {
  Exec(path, u"INSERT INTO Links (LinkFromCS, LinkToCS, LinkType) VALUES ('A', 'Before', 'T')"_s);
  Open();
  ASSERT_TRUE(module->dsLinks->Active());
  EXPECT_FALSE(module->dsLinks->RowsRead());
  const int made = module->GetNewLinkID(u"A"_s, u"Made>Side"_s, u"T"_s, {}, {}, {}, {}, u"0"_s);
  ASSERT_GT(made, 0);
  EXPECT_FALSE(module->dsLinks->RowsRead()) << "a new link reads no other link";
  module->db->Execute(u"INSERT INTO Links (LinkFromCS, LinkToCS, LinkType) VALUES ('A', 'Imported>Wide', 'T')"_s);
  EXPECT_EQ(module->dsLinks->RecordCount(), 3);
  ASSERT_TRUE(module->dsLinks->Locate(u"LinkID"_s, made));
  // Read now; a row an import writes by statement afterwards is split too.
  module->db->Execute(u"INSERT INTO Links (LinkFromCS, LinkToCS, LinkType) VALUES ('A', 'Late>Main', 'T')"_s);
  module->StripOutAnyWindowReferencesFromImportedWinHelpProjects();
  for (const auto& [target, window] : {std::pair{u"Made"_s, u"Side"_s}, std::pair{u"Imported"_s, u"Wide"_s},
                                       std::pair{u"Late"_s, u"Main"_s}, std::pair{u"Before"_s, QString()}}) {
    ASSERT_TRUE(module->dsLinks->Locate(u"LinkToCS"_s, target)) << target.toStdString();
    EXPECT_EQ(module->dsLinks->FieldByName(u"Window"_s).AsString(), window) << target.toStdString();
  }
  // With the rows read, a new link joins them in the data set itself.
  const int next = module->GetNewLinkID(u"A"_s, u"Next"_s, u"T"_s, {}, {}, {}, {}, u"0"_s);
  EXPECT_EQ(module->dsLinks->RecordCount(), 5);
  EXPECT_EQ(module->dsLinks->FieldByName(u"LinkID"_s).AsInteger(), next);
}

TEST_F(Ids, TopicDeletedByAnotherUser) {
  Exec(path, u"INSERT INTO Topics (ID, Title) VALUES (7, 'Seven')"_s);
  Open();
  EXPECT_TRUE(module->GetTopicFromTable(7));
  dialogs->Expect(TDialogKind::PlainMessage, u"deleted by another user"_s, Ok());
  EXPECT_FALSE(module->GetTopicFromTable(8));
  EXPECT_TRUE(module->qT->Active());
  EXPECT_TRUE(module->qT->IsEmpty());
}

}  // namespace
