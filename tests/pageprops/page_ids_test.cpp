// page_ids_test.cpp
//
// New HelpIDs and context strings as the dialogs check them, the rename that
// takes every link and keyword row along, and Reset HelpIDs, on a project
// file made from the template.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "pageprops/page_ids.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/sys/files.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

// Checks the rules for page HelpIDs and context strings on a project file in a temporary folder.
// SetUp copies the template and fills it with a small known set of topics, popups, links and
// keyword rows; each test then calls the page_ids functions on that open connection and looks at
// what they return, and most read cells back through Value. The expected counts and numbers follow
// from the rows SetUp inserts, so changing a row there means working the expectations out again.
class PageIds : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    const QString path = tmp.filePath(u"Ids.mdb"_s);
    ASSERT_TRUE(FileCopy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/Templates/MasterDatabase.mdb"_s, path));
    db.Open(path);
    // The template's own rows go first, since they could collide with the fixed IDs inserted below
    // or change the counts.
    for (const char* table : {"Topics", "Popups", "Links", "KeysTopics", "Keys"})
      db.Execute(u"DELETE FROM "_s + QLatin1String(table));
    // Heading A, topic B under A, merge entry C, topic D.
    db.Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, HelpID, ContextString) VALUES "
               "(1, 0, 1, 'A', 'H', 7, 'Intro'), (2, 1, 1, 'B', 'T', 8, 'Bee'), (3, 0, 2, 'C', 'I', 9, ''), "
               "(4, 0, 3, 'D', 'T', 10, 'Dee')"_s);
    // The titles run against the IDs: Zeta is 1 and Alpha is 2. Only so can the reset test tell
    // numbering by title from numbering by ID.
    db.Execute(u"INSERT INTO Popups (ID, Title, ContextString, HelpID) VALUES (1, 'Zeta', 'Zeta', 20), "
               "(2, 'Alpha', 'Alpha', 21)"_s);
    // Intro is the target of one link and the source of another, and it owns two of the three
    // keyword rows below. Renaming it must therefore report 1, 1 and 2.
    db.Execute(u"INSERT INTO Links (LinkID, LinkFromCS, LinkToCS, LinkType) VALUES (1, 'Bee', 'Intro', 'T'), "
               "(2, 'Intro', 'Dee', 'T'), (3, 'Dee', 'Bee', 'T')"_s);
    db.Execute(u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('start', 'Intro', 'A'), "
               "('begin', 'Intro', 'A'), ('other', 'Dee', 'D')"_s);
  }
  // Gives the first column of the first row, or an invalid QVariant when there is no row. An
  // invalid one converts to 0 or an empty string, so expecting 0 does not prove that a row exists.
  QVariant Value(const QString& sql) {
    zdb::TADODataSet rows(nullptr, u"rows"_s);
    rows.SetConnection(&db);
    rows.SetCommandText(sql);
    rows.Open();
    return rows.Eof() ? QVariant() : rows.Fields(0).Value();
  }
  QTemporaryDir tmp;
  zdb::TADOConnection db{nullptr, u"ids"_s};
};

TEST_F(PageIds, NewHelpIDTable) {
  // Typed text and expected message key; an empty key means accepted. Zero and negative numbers
  // pass here, while CheckResetStartValues refuses them as a start value.
  const std::pair<const char*, const char*> cases[] = {
      {"", "IDS_MSG_ENTER_NEW_HELPID"},
      {"12a", "IDS_MSG_HELPID_NUMBERS_ONLY"},
      {"7", "IDS_MSG_HELPID_EXISTS"},   // the page's own
      {"21", "IDS_MSG_HELPID_EXISTS"},  // a popup's, refused for a topic too
      {"0", ""},
      {"-5", ""},
      {"300", ""},
  };
  for (auto [text, key] : cases) EXPECT_EQ(CheckNewHelpID(db, QString::fromLatin1(text)), QLatin1String(key)) << text;
}

TEST_F(PageIds, NewContextStringTable) {
  struct Case {
    const char* text;
    TContextStringCheck check;
    const char* key;
  } cases[] = {
      {"", TContextStringCheck::Refused, "IDS_MSG_ENTER_CONTEXT_STRING"},
      {"Intro", TContextStringCheck::Unchanged, ""},
      {"INTRO", TContextStringCheck::Refused, "IDS_MSG_ENTER_UNIQUE_CONTEXT_STRING"},
      {"Intro page-2", TContextStringCheck::Accepted, ""},
      {"Intro.page", TContextStringCheck::Refused, "IDS_MSG_CONTEXT_STRINGS_USE_AZ"},
      {"Intro_Page", TContextStringCheck::Accepted, ""},
      {"Intro^Page", TContextStringCheck::Accepted, ""},
      {"Caf\xc3\xa9", TContextStringCheck::Refused, "IDS_MSG_CONTEXT_STRINGS_USE_AZ"},
      {"alpha", TContextStringCheck::Refused, "IDS_MSG_ENTER_UNIQUE_CONTEXT_STRING"},  // a popup's
  };
  for (const Case& c : cases) {
    // A fresh key for each case, so a message left by the case before cannot satisfy the
    // comparison.
    QString key;
    EXPECT_EQ(CheckNewContextString(db, u"Intro"_s, QString::fromUtf8(c.text), key), c.check) << c.text;
    EXPECT_EQ(key, QLatin1String(c.key)) << c.text;
  }
}

TEST_F(PageIds, RenameTakesEveryLinkAndKeywordAlong) {
  const TRenamedContextString renamed = RenameContextString(db, false, 1, u"Intro"_s, u"Welcome"_s);
  EXPECT_EQ(renamed.LinksTo, 1);
  EXPECT_EQ(renamed.LinksFrom, 1);
  EXPECT_EQ(renamed.Keywords, 2);
  EXPECT_EQ(Value(u"select ContextString from Topics where ID=1"_s).toString(), u"Welcome"_s);
  EXPECT_EQ(Value(u"select count(*) from Links where LinkToCS='Intro' or LinkFromCS='Intro'"_s).toInt(), 0);
  EXPECT_EQ(Value(u"select LinkToCS from Links where LinkID=1"_s).toString(), u"Welcome"_s);
  EXPECT_EQ(Value(u"select LinkFromCS from Links where LinkID=2"_s).toString(), u"Welcome"_s);
  EXPECT_EQ(Value(u"select count(*) from KeysTopics where ContextString='Welcome'"_s).toInt(), 2);
  EXPECT_EQ(Value(u"select ContextString from KeysTopics where Keyword='other'"_s).toString(), u"Dee"_s);
}

TEST_F(PageIds, AFailedRenameChangesNothing) {
  // Another page already has the keyword "start" under the new name: the
  // keyword rows cannot follow, so neither may the page row nor the links.
  db.Execute(u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('start', 'Welcome', 'W')"_s);
  EXPECT_THROW(RenameContextString(db, false, 1, u"Intro"_s, u"Welcome"_s), TPageIdCommandFailed);
  EXPECT_EQ(Value(u"select ContextString from Topics where ID=1"_s).toString(), u"Intro"_s);
  EXPECT_EQ(Value(u"select LinkToCS from Links where LinkID=1"_s).toString(), u"Intro"_s);
  EXPECT_FALSE(db.InTransaction());
}

TEST_F(PageIds, ResetNumbersContentsOrderAndPopupsByTitle) {
  // Topics start at 100 and popups at 500. In the order given, A gets 100, B 101, C is passed over
  // without using up a number, and D gets 102.
  const TResetHelpIDsResult result = ResetHelpIDs(db, {1, 2, 3, 4}, 100, 500);
  EXPECT_EQ(Value(u"select HelpID from Topics where ID=1"_s).toInt(), 100);
  EXPECT_EQ(Value(u"select HelpID from Topics where ID=2"_s).toInt(), 101);
  EXPECT_EQ(Value(u"select HelpID from Topics where ID=3"_s).toInt(), 9) << "merge entries keep theirs";
  EXPECT_EQ(Value(u"select HelpID from Topics where ID=4"_s).toInt(), 102);
  EXPECT_EQ(Value(u"select HelpID from Popups where Title='Alpha'"_s).toInt(), 500);
  EXPECT_EQ(Value(u"select HelpID from Popups where Title='Zeta'"_s).toInt(), 501);
  // The value returned and stored is the last number given out, not the first free one: three
  // topics from 100 end at 102.
  EXPECT_EQ(result.NextHelpID, 102);
  EXPECT_EQ(result.NextPopupHelpID, 501);
  EXPECT_EQ(Value(u"select NextHelpID from Project"_s).toInt(), 102);
  EXPECT_EQ(Value(u"select NextPopupHelpID from Project"_s).toInt(), 501);
}

TEST_F(PageIds, ResetWithoutPopupsAndItsStartValues) {
  db.Execute(u"DELETE FROM Popups"_s);
  // With no popup to number, the last number given out is one below the start: 500 - 1 = 499.
  EXPECT_EQ(ResetHelpIDs(db, {1, 2, 3, 4}, 100, 500).NextPopupHelpID, 499);
  EXPECT_EQ(CheckResetStartValues(u"0"_s, u"5"_s), u"IDS_HELPID_GREATER_ZERO"_s);
  EXPECT_EQ(CheckResetStartValues(u"-5"_s, u"5"_s), u"IDS_HELPID_GREATER_ZERO"_s);
  EXPECT_EQ(CheckResetStartValues(u"x"_s, u"5"_s), u"IDS_HELPID_GREATER_ZERO"_s);
  EXPECT_EQ(CheckResetStartValues(u""_s, u"5"_s), u"IDS_TYPE_STARTING_HELPID"_s);
  EXPECT_EQ(CheckResetStartValues(u"1"_s, u"1"_s), QString());
}

}  // namespace
}  // namespace zeruzi
