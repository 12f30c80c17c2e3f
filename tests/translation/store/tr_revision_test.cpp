// tr_revision_test.cpp
//
// Merging a revision package (TrRevision.zip) into a language when the
// project opens: packages made here from the program's own export template,
// holding the language's rows with the changes of each case. What a refused
// or failed package leaves (the package, and both databases as they were),
// what a merged one changes, and that the counters are a fresh count.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <QTextStream>

#include "app/plini.h"
#include "compile/command_line_compile.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "compile/topic_rtf_writer.h"
#include "store/store_fixture.h"
#include "store/tq_dm.h"
#include "translation/store/tr_language_create.h"
#include "translation/store/tr_language_load.h"
#include "translation/store/tr_revision_import.h"
#include "tr_package_fixture.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// Each test starts from a project with two topics and one popup, keyword, string and variable, and
// a French language made from it and loaded. Tests call Package to write a changed copy of that
// language as TrRevision.zip, run the merge, and then read the database files through Scalar
// rather than through the data module.
class TrRevision : public StoreTest {
 protected:
  // The order matters: the project's rows go in before AddTranslationLanguage, because the tests
  // count on finding them in the language's own tables, for example the keyword 'Margins' in
  // TranslatedKeys.
  void SetUp() override {
    StoreTest::SetUp();
    path = MakeProject(u"Atlas"_s);
    folder = QFileInfo(path).absolutePath();
    Exec(path, u"INSERT INTO Topics (ParentID, Sequence, Title, PageType, ContextString, RV) VALUES (0, 1, 'Welcome', 'T', 'Welcome', X'0102')"_s);
    Exec(path, u"INSERT INTO Topics (ParentID, Sequence, Title, PageType, ContextString) VALUES (0, 2, 'Printing', 'T', 'Printing')"_s);
    Exec(path, u"INSERT INTO Popups (Title, ContextString, ParentID) VALUES ('Tip', 'Tip', 0)"_s);
    Exec(path, u"INSERT INTO Keys (ParentID, Sequence, Keyword) VALUES (0, 1, 'Margins')"_s);
    Exec(path, u"INSERT INTO Strings (StringID, String) VALUES ('IDS_OK', 'OK')"_s);
    Exec(path, u"INSERT INTO Variables (Variable, Description, Modified) VALUES ('<%Product%>', 'name', '2026-01-01T00:00:00.000')"_s);
    ASSERT_TRUE(module->OpenProjectDatabase(path, false));
    InstallTopicRtfWriter();
    TNewTrLanguage request;
    request.language = u"French"_s;
    request.lid = u"0x040c"_s;
    ASSERT_TRUE(AddTranslationLanguage(*module, request).ok);
    TTrLanguageViews views;
    ASSERT_TRUE(LoadTranslationLanguage(*module, u"French"_s, views));
    module->mw.fldTrLanguage = u"French"_s;
    language = folder + u"/Translations/French/[Atlas] French.mdb"_s;
    // The translator's work so far: a green page.
    Exec(language, u"UPDATE TranslatedTopics SET TranslatedTitle='Bienvenue', StatusIndex=2 WHERE OriginalTitle='Welcome'"_s);
    // The raw update above bypasses the counters, so they are set by hand to match: of the two
    // topics, 'Welcome' is now green and 'Printing' is still red.
    Exec(language, u"UPDATE TranslatedStatus SET TopicsR=1, TopicsG=1"_s);
  }

  // A package of the language as it stands, changed by the statements.
  QString Package(const QStringList& changes, const QList<std::pair<QString, QString>>& extraMembers = {},
                  bool databaseFirst = true) {
    // The fields are filled by position, and the first four are all strings, so a change of their
    // order in the struct would still compile but mix up the paths. The language is copied as it
    // is at this call, so whatever a test wants in the package's rows must be written before it.
    TRevisionPackageSpec spec{path, language, tmp.path() + u"/package"_s,
                              QDir(plIni.CurrentProjectDataPath).filePath(u"TrRevision.zip"_s), changes, extraMembers, databaseFirst};
    // A fatal ASSERT cannot be used in a function that returns a value. A failed build marks the
    // test as failed, but the path is still returned and the test goes on.
    EXPECT_TRUE(BuildRevisionPackage(spec));
    return spec.zipPath;
  }

  // Returns the first column of the first row, read on a connection opened and closed here, so it
  // shows what the file holds and not what a loaded dataset remembers. No row gives an invalid
  // QVariant, which toInt turns into 0 and toString into an empty text.
  QVariant Scalar(const QString& file, const QString& sql) {
    zdb::TADOConnection db(nullptr, u"probe"_s);
    db.UseInUseMarker = false;
    db.Open(file);
    zdb::TADODataSet q(nullptr, u"q"_s);
    q.SetConnection(&db);
    q.SetCommandText(sql);
    q.Open();
    const QVariant v = q.IsEmpty() ? QVariant() : q.Fields(0).Value();
    q.Close();
    db.Close();
    return v;
  }

  // Each section's three counters equal a fresh count of its rows.
  void ExpectFreshCounters() {
    // Table name and counter prefix differ, so they are paired here. The prefix and a status
    // letter make the column: TranslatedKeys with status 0 is compared with IndexR.
    const QList<std::pair<const char*, const char*>> sections = {
        {"TranslatedTopics", "Topics"}, {"TranslatedPopups", "Popups"}, {"TranslatedKeys", "Index"},
        {"TranslatedStrings", "Strings"}, {"TranslatedVariables", "V"}, {"TranslatedWindows", "W"}};
    for (const auto& [table, counter] : sections) {
      for (int status = 0; status <= 2; ++status) {
        // The position in the text is the status value: 0 gives R, 1 gives A and 2 gives G.
        const QString letter = QString(u"RAG"_s[status]);
        // A row without a status counts as red through coalesce. The count takes in the rows of
        // the whole table, whatever their TrLanguage.
        EXPECT_EQ(Scalar(language, u"select %1%2 from TranslatedStatus"_s.arg(QString::fromLatin1(counter), letter)).toInt(),
                  Scalar(language, u"select count(*) from %1 where coalesce(StatusIndex,0)=%2"_s.arg(QString::fromLatin1(table)).arg(status)).toInt())
            << table << " " << letter.toStdString();
      }
    }
  }

  QString path, folder, language;
};

// The cases run one after another on the same project and language, so each must leave both
// databases as it found them for the next to start clean. The first four are turned away for what
// the package holds; the last gets as far as writing rows and fails there.
TEST_F(TrRevision, APackageIsMergedOrRefusedAndKept) {
  struct Case {
    const char* name;
    QStringList changes;
    QList<std::pair<QString, QString>> extra;
    bool databaseFirst;
    // MessageBox cases are expected by the message's identifier, PlainMessage cases by a piece of
    // the text itself.
    TDialogKind kind;
    const char* says;
    const char* refusedKeyword;  // another language's index already holds it, and only once
    bool merged;
  };
  const QString other = u"UPDATE TranslatedProject SET Project='Borealis'"_s;
  const Case cases[] = {
      {"another project", {other}, {}, true, TDialogKind::MessageBox, "IDS_REVISION_NO_FOR_THIS_PROJECT", nullptr, false},
      {"another language", {u"UPDATE TranslatedProject SET TrLanguage='German'"_s}, {}, true, TDialogKind::MessageBox,
       "IDS_REVISION_NOT_FOR_THIS_LANGUAGE", nullptr, false},
      {"an entry leading outside", {}, {{u"../x"_s, u"x"_s}}, true, TDialogKind::PlainMessage, "outside the project folder", nullptr, false},
      {"no database first", {}, {{u"readme.txt"_s, u"hello"_s}}, false, TDialogKind::PlainMessage, "not made by this program", nullptr, false},
      {"a failure in topics", {u"UPDATE TranslatedKeys SET KeywordOriginal='Page margins', TrRevision='1.1'"_s}, {}, true,
       TDialogKind::MessageBox, "IDS_MSG_TR_REVISION_FAILED", "Page margins", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.refusedKeyword) {
      // Makes the merge fail in the middle: the package renames 'Margins' to 'Page margins', a
      // keyword the planted row already holds, so SQLite refuses the write. The index covers that
      // one keyword only, so other keywords are not restricted.
      ExecSqlite(language, u"INSERT INTO TranslatedKeys (TrLanguage, KeywordOriginal) VALUES ('Other', '%1');"
                           "CREATE UNIQUE INDEX only_once ON TranslatedKeys (KeywordOriginal) WHERE KeywordOriginal = '%1';"_s
                               .arg(QString::fromLatin1(c.refusedKeyword)));
    }
    // Taken after the index is planted, so that the planting is not seen as a change, and before
    // the package is built, so that building it is covered by the comparison too.
    const QByteArray projectBefore = FileHash(path), languageBefore = FileHash(language);
    const QString package = Package(c.changes, c.extra, c.databaseFirst);
    dialogs->Reset();
    // The dialog comes up inside ProcessRevision, so its answer has to be queued before the call.
    dialogs->Expect(c.kind, QString::fromLatin1(c.says), Ok());
    TTrRevisionRequest request;
    request.packagePath = package;
    const TTrRevisionResult result = ProcessRevision(*module, request);
    EXPECT_TRUE(dialogs->AllConsumed());
    EXPECT_NE(result.outcome, TTrRevisionResult::Outcome::Merged);
    EXPECT_TRUE(QFileInfo::exists(package)) << "the package stays";
    EXPECT_EQ(FileHash(path), projectBefore);
    EXPECT_EQ(FileHash(language), languageBefore);
    // This is where "../x" would land if it were unpacked from a folder directly inside the
    // project folder.
    EXPECT_FALSE(QFileInfo::exists(folder + u"/x"_s));
    // Images.zip with new.png is in every package built here, so its absence shows that the
    // pictures of a refused package were not unpacked either.
    EXPECT_FALSE(QFileInfo::exists(folder + u"/Images/new.png"_s));
    if (c.refusedKeyword) {
      // Shows that the merge failed on the planted index and not for some other reason.
      EXPECT_TRUE(Logged(u"UNIQUE constraint failed: TranslatedKeys.KeywordOriginal"_s));
      // Must come after the hashes are compared, since it changes the language's file.
      ExecSqlite(language, u"DROP INDEX only_once; DELETE FROM TranslatedKeys WHERE TrLanguage = 'Other';"_s);
    }
  }
}

// One package takes the merge through its different paths: a changed red row, a changed green row,
// a new row and a row with a moved date. SetUp made 'Welcome' green for this; the keyword and the
// variable are still red.
TEST_F(TrRevision, AMergeKeepsTheTranslatorsWorkAndCountsAfresh) {
  const QString package = Package({
      // A red keyword whose original changed takes the package's translation.
      u"UPDATE TranslatedKeys SET KeywordOriginal='Page margins', KeywordTranslated='Marges', TrRevision='1.1'"_s,
      // A green page whose title changed turns red and keeps its translation.
      u"UPDATE TranslatedTopics SET OriginalTitle='Welcome!', TranslatedTitle='Welcome!', TrRevision='1.1' WHERE OriginalTitle='Welcome'"_s,
      // A new string arrives whole.
      u"INSERT INTO TranslatedStrings (TrLanguage, ID, StringID, OriginalString, TranslatedString, StatusIndex, TrRevision) "
      "VALUES ('French', 999, 'IDS_NEW', 'New', 'Nouveau', 1, '1.1')"_s,
      // A variable whose date moved: red, so it takes the package's value.
      u"UPDATE TranslatedVariables SET Modified='2026-06-01T00:00:00.000', ReplaceWithTranslated=X'41'"_s,
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_TR_REVISION_ADDED"_s, Ok());
  TTrRevisionRequest request;
  request.packagePath = package;
  const TTrRevisionResult result = ProcessRevision(*module, request);
  ASSERT_EQ(result.outcome, TTrRevisionResult::Outcome::Merged) << result.message.toStdString();
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_EQ(result.revision, u"1.1"_s);

  EXPECT_EQ(Scalar(language, u"select KeywordOriginal from TranslatedKeys"_s).toString(), u"Page margins"_s);
  EXPECT_EQ(Scalar(language, u"select KeywordTranslated from TranslatedKeys"_s).toString(), u"Marges"_s);
  // The package offers 'Welcome!' as the translation, so finding 'Bienvenue' proves that the
  // translator's text won.
  EXPECT_EQ(Scalar(language, u"select TranslatedTitle from TranslatedTopics where OriginalTitle='Welcome!'"_s).toString(), u"Bienvenue"_s);
  // Was 2 before the merge. A missing row would read as 0 as well, but the check above has already
  // found this one.
  EXPECT_EQ(Scalar(language, u"select StatusIndex from TranslatedTopics where OriginalTitle='Welcome!'"_s).toInt(), 0);
  EXPECT_EQ(Scalar(language, u"select TranslatedString from TranslatedStrings where StringID='IDS_NEW'"_s).toString(), u"Nouveau"_s);
  EXPECT_EQ(Scalar(language, u"select TrLanguage from TranslatedStrings where StringID='IDS_NEW'"_s).toString(), u"French"_s);
  // X'41' in the package is the single byte 0x41, the letter A.
  EXPECT_EQ(Scalar(language, u"select ReplaceWithTranslated from TranslatedVariables"_s).toByteArray(), QByteArray("A"));
  EXPECT_EQ(Scalar(language, u"select count(*) from TranslatedRevisions where TrRevision='1.1'"_s).toInt(), 1);
  // For the topics, the counters set in SetUp were one red and one green; with 'Welcome!' turned
  // red there must now be two red and none green.
  ExpectFreshCounters();

  // Lines are compared whole, so the two leading spaces and the space after "updated." are part of
  // what is expected.
  for (const char* line : {"  CHANGE! Keyword changed from \"Margins\" to \"Page margins\"",
                           "  CHANGE! Topic changed from \"Welcome\" to \"Welcome!\"", "  Status set to Un-translated",
                           "  NEW! New String: ID=\"IDS_NEW\" added", "Revision [1.1] successfully updated. "})
    EXPECT_TRUE(result.logLines.contains(QString::fromLatin1(line))) << line;
  EXPECT_TRUE(QFileInfo(folder + u"/Logs/Revision 1.1.rtf"_s).isFile());
  EXPECT_TRUE(QFileInfo(folder + u"/Images/new.png"_s).isFile());
  EXPECT_FALSE(QFileInfo::exists(package));
  // Goes through files and folders alike, so work files or a work folder named after the package
  // would be found too, not just the zip.
  for (const QString& entry : QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
    EXPECT_FALSE(entry.startsWith(u"TrRevision"_s)) << entry.toStdString();

  // The same package again finds nothing to change and the counters still hold.
  Package({});
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_TR_REVISION_ADDED"_s, Ok());
  // The request can be used again because Package writes to the same path each time. This package
  // is copied from the language after the merge, so its rows equal those it is merged into.
  const TTrRevisionResult again = ProcessRevision(*module, request);
  EXPECT_EQ(again.outcome, TTrRevisionResult::Outcome::Merged);
  for (const QString& line : again.logLines) EXPECT_FALSE(line.contains(u"CHANGE!"_s)) << line.toStdString();
  ExpectFreshCounters();
}

// The labels are cleared before the package is built, so its copies of the rows carry none either,
// and the run has to fall back on the package's list of revisions.
TEST_F(TrRevision, AnEmptyRunLabelTakesThePackagesLabel) {
  // No row matched with a label: the package's newest revision names the log.
  for (const char* table : {"TranslatedKeys", "TranslatedPopups", "TranslatedStrings", "TranslatedTopics", "TranslatedVariables",
                            "TranslatedWindows"})
    Exec(language, u"UPDATE %1 SET TrRevision=NULL"_s.arg(QString::fromLatin1(table)));
  // The package already has a revision 1.1; the date far ahead makes 1.2 the newest.
  const QString package = Package({u"INSERT INTO TranslatedRevisions (TrLanguage, TrRevision, Added) VALUES ('French', '1.2', '2099-12-02T00:00:00.000')"_s});
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_TR_REVISION_ADDED"_s, Ok());
  TTrRevisionRequest request;
  request.packagePath = package;
  // Checks the starting point: the one keyword row really has no label when the merge begins.
  EXPECT_EQ(Scalar(language, u"select count(*) from TranslatedKeys where TrRevision is null"_s).toInt(), 1);
  const TTrRevisionResult result = ProcessRevision(*module, request);
  ASSERT_EQ(result.outcome, TTrRevisionResult::Outcome::Merged);
  EXPECT_EQ(result.revision, u"1.2"_s);
  EXPECT_TRUE(QFileInfo(folder + u"/Logs/Revision 1.2.rtf"_s).isFile());
  // Both revisions of the package are recorded, not just the one that names the log.
  EXPECT_EQ(Scalar(language, u"select count(*) from TranslatedRevisions where TrRevision in ('1.1','1.2')"_s).toInt(), 2);
}

// Opening the project merges a waiting package before the language loads,
// with the window-less data module the command-line compile uses as well.
TEST_F(TrRevision, OpeningTheProjectMergesAWaitingPackage) {
  Package({u"UPDATE TranslatedKeys SET KeywordOriginal='Page margins', TrRevision='1.1'"_s});
  module->CloseProjectDatabase();
  // The language's database has a connection of its own, closed here so that this module has let
  // go of it before another one merges into the file.
  module->dbTr->Close();
  auto fresh = NewDm();
  // The merge runs inside OpenProjectDatabase, so both the translation store and the expected
  // dialog have to be in place before that call.
  InstallTranslationStore(*fresh);
  dm = fresh.get();
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_TR_REVISION_ADDED"_s, Ok());
  ASSERT_TRUE(fresh->OpenProjectDatabase(path, false));
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_FALSE(QFileInfo::exists(folder + u"/TrRevision.zip"_s));
  // Read from the opened dataset, not from the file: the new keyword here shows that the merge
  // came before the language was loaded.
  EXPECT_EQ(fresh->dsTrK->FieldByName(u"KeywordOriginal"_s).AsString(), u"Page margins"_s);
  fresh->CloseProjectDatabase();

  // The command-line compile's data module merges a waiting package too.
  Package({u"UPDATE TranslatedKeys SET KeywordOriginal='Margins of a page', TrRevision='1.2'"_s});
  fresh->dbTr->Close();
  {
    // Locals are destroyed in reverse order, so the text and its stream, declared first, outlive
    // the headless run that is given the stream.
    QString printed;
    QTextStream out(&printed);
    // As start-up hands the translation store to every headless run.
    SetHeadlessModuleSetup([](Tdm& d) { InstallTranslationStore(d); });
    THeadlessRun headless(out);
    dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_TR_REVISION_ADDED"_s, Ok());
    ASSERT_TRUE(headless.Module().OpenProjectDatabase(path, false));
    EXPECT_TRUE(dialogs->AllConsumed());
    // A different keyword from the first package's, so this value can only come from the second
    // merge.
    EXPECT_EQ(headless.Module().dsTrK->FieldByName(u"KeywordOriginal"_s).AsString(), u"Margins of a page"_s);
    headless.Module().CloseProjectDatabase();
  }
  EXPECT_FALSE(QFileInfo::exists(folder + u"/TrRevision.zip"_s));
  // The pointer was set to fresh above, and fresh is destroyed when the test returns, so it is
  // turned back to the fixture's own module first.
  dm = module.get();
}

}  // namespace
}  // namespace zeruzi::test
