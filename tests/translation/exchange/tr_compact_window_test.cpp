// tr_compact_window_test.cpp
//
// Compact and Repair of the loaded language from the real main window's
// Translations menu, on the demo project: the compacted database keeps every
// row, the original stays beside it as ".Backup" (replaced by a second run),
// the language is loaded again; a database in use moves nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QFileInfo>

#include "common/demo_french.h"
#include "common/demo_window_test.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/ui/scripted_responder.h"
#include "store/tq_dm.h"
#include "translation/store/tr_language_create.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

class TrCompactWindow : public DemoWindowTest {
 protected:
  const QString language = u"German (Germany)"_s;
  QString database;

  void SetUp() override {
    // Two folders deeper than the program's own: the shipped files are found by name.
    qputenv("ZERUZI_PROGRAM_DATA_DIR", QByteArray(ZERUZI_PROGRAM_DATA_DIR));
    DemoWindowTest::SetUp();
  }

  void OpenWithLanguage() {
    Open();
    RemoveShippedFrench(*dm);
    TNewTrLanguage request;
    request.language = language;
    request.lid = u"0x0407"_s;
    ASSERT_TRUE(AddTranslationLanguage(*dm, request).ok);
    ASSERT_TRUE(dm->Hooks.LoadTranslationLanguage);
    dm->Hooks.LoadTranslationLanguage(language);
    ASSERT_TRUE(dm->dbTr->Connected());
    ASSERT_EQ(dm->mw.fldTrLanguage, language);
    database = dm->dbTr->DatabasePath();
    ASSERT_TRUE(QFileInfo(database).isFile());
  }
  int TranslatedPages() {
    zdb::TADODataSet rows(nullptr, u"dsCount"_s);
    rows.SetConnection(dm->dbTr);
    rows.SetCommandText(u"select count(*) as N from TranslatedTopics where TrLanguage=:L"_s);
    rows.Parameters().ParamByName(u"L"_s).SetValue(language);
    rows.Open();
    return rows.FieldByName(u"N"_s).AsInteger();
  }
};

TEST_F(TrCompactWindow, CompactingKeepsTheRowsAndABackupAndLoadsTheLanguageAgain) {
  OpenWithLanguage();
  const int pages = TranslatedPages();
  ASSERT_GT(pages, 0);
  dm->dbTr->Execute(u"UPDATE TranslatedTopics SET TranslatedTitle = 'Übersetzt & <gut>' WHERE TrLanguage = ?"_s, {language});
  QAction* command = Item("mnuTrCompactandRepair");
  ASSERT_NE(command, nullptr);
  ASSERT_TRUE(command->isEnabled());
  const QString backup = database.left(database.size() - 4) + u".Backup"_s;
  for (int run = 0; run < 2; ++run) {  // a second run replaces the first backup
    dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_COMPACT_REPAIR"_s, Yes());
    dialogs->Expect(TDialogKind::MessageBox, u"successfully Compacted"_s, Ok());
    command->trigger();
    EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
    EXPECT_TRUE(QFileInfo(backup).isFile()) << backup.toStdString();
    EXPECT_FALSE(QFileInfo::exists(database.left(database.size() - 4) + u"1.mdb"_s));
    ASSERT_TRUE(dm->dbTr->Connected()) << "the language is loaded again";
    EXPECT_EQ(dm->dbTr->DatabasePath(), database);
    EXPECT_EQ(TranslatedPages(), pages);
    EXPECT_EQ(dm->mw.fldTrLanguage, language);
  }
  zdb::TADODataSet titles(nullptr, u"dsTitles"_s);
  titles.SetConnection(dm->dbTr);
  titles.SetCommandText(u"select distinct TranslatedTitle from TranslatedTopics"_s);
  titles.Open();
  ASSERT_FALSE(titles.Eof());
  EXPECT_EQ(titles.FieldByName(u"TranslatedTitle"_s).AsString(), u"Übersetzt & <gut>"_s);
}

TEST_F(TrCompactWindow, ADatabaseInUseMovesNothingAndNoAnswerNoWork) {
  OpenWithLanguage();
  const QString backup = database.left(database.size() - 4) + u".Backup"_s;
  QAction* command = Item("mnuTrCompactandRepair");
  // "No" leaves everything as it was.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_COMPACT_REPAIR"_s, No());
  command->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_FALSE(QFileInfo::exists(backup));
  // Another connection holds the language database open.
  zdb::TADOConnection other;
  other.SetConnectionString(zdb::JetConnectionString(database));
  other.Open();
  ASSERT_TRUE(zdb::IsDatabaseInUse(database));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_COMPACT_REPAIR"_s, Yes());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_PROJECT_IS_LOCKED"_s, Ok());
  command->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_FALSE(QFileInfo::exists(backup));
  EXPECT_TRUE(QFileInfo(database).isFile());
  EXPECT_FALSE(QFileInfo::exists(database.left(database.size() - 4) + u"1.mdb"_s));
  other.Close();
  EXPECT_TRUE(dm->dbTr->Connected()) << "the language is loaded again";
}

}  // namespace
}  // namespace zeruzi::test
