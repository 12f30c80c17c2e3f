// page_conditions_test.cpp
//
// Condition lists and the exclusion rule on a project file made from the
// template: which pages leave the compile, the commands over many pages,
// and that a failure half way leaves every row as it was.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include "common/project_rows.h"
#include "pageprops/page_conditions.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/sys/files.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

QByteArray Utf16(const QString& text, bool bom = false, bool swapped = false) {
  QByteArray bytes;
  if (bom) bytes.append(swapped ? "\xFE\xFF" : "\xFF\xFE", 2);
  for (const QChar c : text) {
    const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
    if (swapped) bytes.append(hi).append(lo);
    else bytes.append(lo).append(hi);
  }
  return bytes;
}

TEST(ConditionList, ReadsEveryStoredForm) {
  const QStringList expected{u"Web"_s, u"Print"_s};
  EXPECT_EQ(ReadConditionList(Utf16(u"Web\r\nPrint"_s)), expected);
  EXPECT_EQ(ReadConditionList(Utf16(u"Web\r\nPrint\r\n"_s)), expected);
  EXPECT_EQ(ReadConditionList(Utf16(u"Web\r\nPrint"_s, true)), expected);
  EXPECT_EQ(ReadConditionList(Utf16(u"Web\r\nPrint"_s, true, true)), expected);
  EXPECT_TRUE(ReadConditionList({}).isEmpty());
  EXPECT_EQ(WriteConditionList(expected), Utf16(u"Web\r\nPrint"_s));
}

TEST(ConditionList, AddAndRemoveFollowTheRules) {
  QStringList empty;
  EXPECT_TRUE(AddNameToList(empty, u"Web"_s));
  EXPECT_EQ(empty, QStringList{u"Web"_s});
  QStringList blank{u"  "_s};
  EXPECT_TRUE(AddNameToList(blank, u"Web"_s));
  // The blanks go: a line "  Web" would never match the condition Web.
  EXPECT_EQ(blank, QStringList{u"Web"_s});
  QStringList listed{u"Web"_s};
  EXPECT_FALSE(AddNameToList(listed, u"Web"_s));
  EXPECT_EQ(listed.size(), 1);
  // Only the line equal to the name goes, not one it begins.
  QStringList two{u"WebOnly"_s, u"Web"_s};
  EXPECT_TRUE(RemoveNameFromList(two, u"Web"_s));
  EXPECT_EQ(two, QStringList{u"WebOnly"_s});
  EXPECT_FALSE(RemoveNameFromList(two, u"Print"_s));
}

QByteArray FuzzFixture(const QString& name) {
  QFile file(QStringLiteral(ZERUZI_TEST_DATA_DIR "/pageprops/fuzz/") + name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Stored lists the condition-list fuzz target failed on.
TEST(ConditionList, FuzzFixturesKeepTheirNamesWhenStored) {
  // One blank line: the name added takes the line's place, so the condition it
  // names (switched off) excludes the page.
  QStringList blank = ReadConditionList(FuzzFixture(u"condition-list-one-blank-line"_s));
  ASSERT_EQ(blank, QStringList{u" "_s});
  ASSERT_TRUE(AddNameToList(blank, u"Draft"_s));
  const QStringList stored = ReadConditionList(WriteConditionList(blank));
  EXPECT_EQ(stored, QStringList{u"Draft"_s});
  EXPECT_EQ(ConditionState(stored, {{1, u"Draft"_s, false, 0, 0}}), TPageConditionState::Excluded);

  // A list whose first character reads as a mark once stored without one.
  const QStringList marked = ReadConditionList(FuzzFixture(u"condition-list-first-char-a-mark"_s));
  ASSERT_EQ(marked, QStringList{QString(QChar(0xFEFF))});
  for (const QStringList& lines : {marked, QStringList{QString(QChar(0xFFFE)) + u"Web"_s, u"Print"_s}}) {
    SCOPED_TRACE(lines.join(u'|').toStdString());
    EXPECT_EQ(ReadConditionList(WriteConditionList(lines)), lines);
  }
  // Other lists are still stored without a mark.
  EXPECT_EQ(WriteConditionList({u"Web"_s}), Utf16(u"Web"_s));
}

TEST(ConditionList, NamesOverTwentyFiveCharactersAreRefused) {
  EXPECT_TRUE(IsValidConditionName(QString(25, u'x')));
  EXPECT_FALSE(IsValidConditionName(QString(26, u'x')));
  EXPECT_FALSE(IsValidConditionName(u"   "_s));
}

TEST(ExclusionRule, Table) {
  const QList<TConditionRow> conditions{{1, u"Web"_s, false, 0, 0}, {2, u"Print"_s, true, 0, 0},
                                        {3, u"Web"_s, true, 0, 0}};
  struct Case {
    QStringList lines;
    TPageConditionState state;
  } cases[] = {
      {{}, TPageConditionState::None},
      {{u""_s, u"  "_s}, TPageConditionState::None},
      {{u"Print"_s}, TPageConditionState::Included},
      {{u"Print"_s, u"Web"_s}, TPageConditionState::Excluded},
      // Case counts; an unknown name counts as switched on.
      {{u"web"_s}, TPageConditionState::Included},
      {{u"Gone"_s}, TPageConditionState::Included},
      // Untrimmed comparison: " Web" is no condition of the project.
      {{u" Web"_s}, TPageConditionState::Included},
  };
  for (const Case& c : cases) EXPECT_EQ(ConditionState(c.lines, conditions), c.state) << c.lines.join(u'|').toStdString();
}

class ConditionCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    path = tmp.filePath(u"Conditions.mdb"_s);
    ASSERT_TRUE(FileCopy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/Templates/MasterDatabase.mdb"_s, path));
    db.Open(path);
    db.Execute(u"DELETE FROM Topics"_s);
    db.Execute(u"DELETE FROM Popups"_s);
    db.Execute(u"DELETE FROM Conditions"_s);
    db.Execute(u"INSERT INTO Conditions (ID, Condition, [Use]) VALUES (1, 'Web', 1)"_s);
    db.Execute(u"INSERT INTO Conditions (ID, Condition, [Use]) VALUES (2, 'Print', 1)"_s);
    for (int id = 1; id <= 4; ++id) {
      const QString tags = id % 2 ? u"Web"_s : u"Print"_s;
      db.Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, BuildTags) VALUES (?, 0, ?, ?, 'T', ?)"_s,
                 {id, id, u"Page %1"_s.arg(id), Utf16(tags)});
    }
    db.Execute(u"INSERT INTO Popups (ID, Title, ContextString, BuildTags) VALUES (1, 'Tip', 'Tip', ?)"_s,
               {Utf16(u"Web"_s, true)});
  }
  bool Revised(const QString& table, int id) {
    zdb::TADODataSet rows(nullptr, u"rows"_s);
    rows.SetConnection(&db);
    rows.SetCommandText(u"select Revised from %1 where ID=%2"_s.arg(table).arg(id));
    rows.Open();
    return rows.Fields(0).AsBoolean();
  }
  QStringList Tags(const QString& table, int id) {
    zdb::TADODataSet rows(nullptr, u"rows"_s);
    rows.SetConnection(&db);
    rows.SetCommandText(u"select BuildTags from %1 where ID=%2"_s.arg(table).arg(id));
    rows.Open();
    return ReadConditionList(rows.Fields(0).AsBytes());
  }
  QTemporaryDir tmp;
  QString path;
  zdb::TADOConnection db{nullptr, u"conditions"_s};
};

TEST_F(ConditionCommands, SwitchingOffExcludesEveryPageListingIt) {
  EXPECT_EQ(SwitchCondition(db, 1, false), 3);  // topics 1 and 3, the popup
  EXPECT_TRUE(Revised(u"Topics"_s, 1));
  EXPECT_FALSE(Revised(u"Topics"_s, 2));
  EXPECT_TRUE(Revised(u"Topics"_s, 3));
  EXPECT_TRUE(Revised(u"Popups"_s, 1));
  EXPECT_EQ(SwitchCondition(db, 1, true), 3);
  EXPECT_FALSE(Revised(u"Topics"_s, 1));
  EXPECT_FALSE(Revised(u"Popups"_s, 1));
  // All switched on: a refresh writes nothing.
  EXPECT_EQ(RefreshAllPages(db), 0);
}

TEST_F(ConditionCommands, AddingToPagesChangesOnlyThoseWithoutIt) {
  db.Execute(u"UPDATE Conditions SET [Use] = 0 WHERE ID = 2"_s);
  EXPECT_EQ(AddConditionToPages(db, TPageTable::Topics, {1, 2, 3}, u"Print"_s), 2);
  EXPECT_EQ(Tags(u"Topics"_s, 1), (QStringList{u"Web"_s, u"Print"_s}));
  EXPECT_EQ(Tags(u"Topics"_s, 2), QStringList{u"Print"_s});
  EXPECT_TRUE(Revised(u"Topics"_s, 1));
  EXPECT_FALSE(Revised(u"Topics"_s, 4)) << "not among the pages";
  EXPECT_EQ(RemoveConditionFromAllPages(db, u"Print"_s), 4);
  EXPECT_FALSE(Revised(u"Topics"_s, 1));
  EXPECT_EQ(AddConditionToAllPages(db, u"Print"_s), 5);
  EXPECT_EQ(Tags(u"Popups"_s, 1), (QStringList{u"Web"_s, u"Print"_s}));
}

TEST_F(ConditionCommands, AFailureHalfWayLeavesEveryRowAsItWas) {
  // The fourth page refuses to be written: the three before it must come back.
  // (Triggers are off on project connections; this one switches them on to inject the fault.)
  int on = 0;
  sqlite3_db_config(db.Handle(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 1, &on);
  ASSERT_EQ(sqlite3_exec(db.Handle(), "CREATE TRIGGER refuse BEFORE UPDATE ON Topics WHEN NEW.ID = 4 BEGIN SELECT RAISE(ABORT, 'disk full'); END", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_THROW(AddConditionToPages(db, TPageTable::Topics, {1, 2, 3, 4}, u"Extra"_s), TConditionCommandFailed);
  for (int id = 1; id <= 3; ++id) EXPECT_FALSE(Tags(u"Topics"_s, id).contains(u"Extra"_s)) << id;
  EXPECT_FALSE(db.InTransaction());
}

TEST_F(ConditionCommands, NewConditionRowsAreCheckedAndUnique) {
  int id = 0;
  EXPECT_EQ(AddConditionRow(db, u"WEB"_s, &id), u"IDS_CONDITION_MUST_BE_UNIQUE"_s);
  EXPECT_EQ(AddConditionRow(db, QString(26, u'x'), &id), u"IDS_CONDITION_NAME_TOO_LONG"_s);
  EXPECT_EQ(ReadConditions(db).size(), 2);
  EXPECT_EQ(AddConditionRow(db, QString(25, u'x'), &id), QString());
  const QList<TConditionRow> conditions = ReadConditions(db);
  ASSERT_EQ(conditions.size(), 3);
  EXPECT_EQ(conditions.last().ID, id);
  EXPECT_TRUE(conditions.last().Use);
  EXPECT_EQ(conditions.last().Color, kNewConditionColor);
  EXPECT_EQ(conditions.last().FontColor, 0);
  // Deleting leaves the page lists alone: a name without a row counts as switched on.
  db.Execute(u"UPDATE Conditions SET [Use] = 0 WHERE ID = 1"_s);
  DeleteConditionRow(db, 1);
  EXPECT_EQ(RefreshAllPages(db), 0);
  EXPECT_EQ(Tags(u"Topics"_s, 1), QStringList{u"Web"_s});
}

}  // namespace
}  // namespace zeruzi
