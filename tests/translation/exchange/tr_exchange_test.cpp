// tr_exchange_test.cpp
//
// The packages exchanged with a translator, on a project made from the
// template. The translator package: its members, the rows its database holds
// (everything, or one revision's), that it opens as a project the way the
// translator's program opens it, and that a cancel or a missing folder leaves
// no package. The return package: what is refused with both databases left
// as they were, what is taken, counters that equal a fresh count, and that
// taking a package twice gives what taking it once gives.
#include <gtest/gtest.h>

#include <QDir>
#include <functional>
#include <QFile>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

#include "app/plini.h"
#include "compile/topic_rtf_writer.h"
#include "platform/db/connection.h"
#include "platform/db/jettext.h"
#include "platform/db/dataset.h"
#include "platform/zip/zip.h"
#include "store/store_fixture.h"
#include "store/tq_dm.h"
#include "translation/exchange/tr_export_package.h"
#include "translation/exchange/tr_import_package.h"
#include "translation/exchange/tr_send_package.h"
#include "translation/store/tr_language_create.h"
#include "translation/store/tr_language_load.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// Each case starts from a project Atlas on disk, open in module with French loaded: two topics,
// one string, two pictures and a separate language database. Tests act through the module and then
// read the files back over connections of their own, so a result counts only once it has reached
// the disk.
class TrExport : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    path = MakeProject(u"Atlas"_s);
    folder = QFileInfo(path).absolutePath();
    // Topics and the string go in before the language is added, because the updates further down
    // look for translated rows with these original titles.
    Exec(path, u"INSERT INTO Topics (ParentID, Sequence, Title, PageType, ContextString, RV) VALUES (0, 1, 'Welcome', 'T', 'Welcome', X'0102')"_s);
    Exec(path, u"INSERT INTO Topics (ParentID, Sequence, Title, PageType, ContextString) VALUES (0, 2, 'Printing', 'T', 'Printing')"_s);
    Exec(path, u"INSERT INTO Strings (StringID, String) VALUES ('IDS_OK', 'OK')"_s);
    // QFile creates no folders, so both levels have to exist before the pictures are written. The
    // picture in the subfolder shows whether the package keeps relative paths.
    QDir().mkpath(folder + u"/Images/sub"_s);
    for (const QString& name : {u"Images/logo.png"_s, u"Images/sub/arrow.gif"_s}) {
      // Each file is closed when f leaves the loop body, so the content is on disk before an
      // export reads it.
      QFile f(folder + u'/' + name);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("picture");
    }
    ASSERT_TRUE(module->OpenProjectDatabase(path, false));
    InstallTopicRtfWriter();
    TNewTrLanguage request;
    request.language = u"French"_s;
    request.lid = u"0x040c"_s;
    // This makes the French database and its translated rows. It has to succeed before the load
    // below, and before the statements that change those rows.
    ASSERT_TRUE(AddTranslationLanguage(*module, request).ok);
    TTrLanguageViews views;
    ASSERT_TRUE(LoadTranslationLanguage(*module, u"French"_s, views));
    module->mw.fldTrLanguage = u"French"_s;
    language = folder + u"/Translations/French/[Atlas] French.mdb"_s;
    // Work so far, a page of another project, and a second revision's page.
    Exec(language, u"UPDATE TranslatedTopics SET TranslatedTitle='Bienvenue', StatusIndex=2, TrRevision='1' WHERE OriginalTitle='Welcome'"_s);
    // Welcome is in revision 1 and Printing in revision 2, so an export of revision 2 has exactly
    // one topic to pick.
    Exec(language, u"UPDATE TranslatedTopics SET TrRevision='2' WHERE OriginalTitle='Printing'"_s);
    // ReferencedProject marks this page as belonging elsewhere. An export must leave it out, yet
    // the author's counters still include it after an import, which is why the import test counts
    // afresh instead of expecting fixed numbers.
    Exec(language, u"INSERT INTO TranslatedTopics (ID, TrLanguage, TrRevision, OriginalTitle, ReferencedProject) VALUES (900, 'French', '1', 'Elsewhere', 1)"_s);
    // Neither out nor Export is created here; the export has to make the folders itself.
    exportFolder = tmp.path() + u"/out/Export"_s;
  }

  // An empty revision asks for everything. The last field is the progress callback, left empty
  // here, so nothing can cancel the run.
  TTrExportResult Export(const QString& revision = {}) {
    TTrExportRequest request{u"French"_s, revision, exportFolder, {}};
    return ExportTranslatorPackage(*module, request);
  }

  // Unpacks the package's database into a folder of its own.
  QString Unpack(const QString& package, QStringList* members = nullptr) {
    // The function returns a value, which rules out the ASSERT macros, so a package that does not
    // open is reported by EXPECT and followed by an explicit return of an empty path.
    TZipStatus status;
    auto zip = TZipArchive::Open(package, &status);
    EXPECT_TRUE(zip);
    if (!zip) return {};
    if (members) *members = zip->MemberNames();
    const QString target = tmp.path() + u"/unpacked"_s;
    // A test may unpack more than once; files left from an earlier package would otherwise be
    // taken for members of this one.
    QDir(target).removeRecursively();
    QStringList written;
    zip->ExtractMatching(u"*.*"_s, target, false, nullptr, &written);
    return target;
  }

  // Runs one query over a connection of its own and gives the first column of every row as text. A
  // query without rows gives an empty list, so comparing with a one-element list also checks the
  // number of rows.
  static QStringList Column(const QString& db, const QString& sql) {
    zdb::TADOConnection c(nullptr, u"probe"_s);
    // Set before Open, as the probe also reads the project and language databases while the module
    // has them open.
    c.UseInUseMarker = false;
    c.Open(db);
    zdb::TADODataSet q(nullptr, u"q"_s);
    q.SetConnection(&c);
    q.SetCommandText(sql);
    q.Open();
    QStringList values;
    for (q.First(); !q.Eof(); q.Next()) values << q.Fields(0).AsString();
    q.Close();
    return values;
  }

  // In order: the project database, the folder holding it, the French database, and the folder
  // that exports are written to.
  QString path, folder, language, exportFolder;
};

// Checks the full package from the outside in: the name of the zip, its members, the pictures
// inside the inner zip, then the rows of the database.
TEST_F(TrExport, EverythingMakesTrDataWithTheDatabaseAndThePictures) {
  const TTrExportResult result = Export();
  ASSERT_EQ(result.outcome, TTrExportResult::Outcome::Exported) << result.message.toStdString();
  EXPECT_EQ(result.packagePath, exportFolder + u"/TrData.zip"_s);
  // Only the package is left in the folder.
  EXPECT_EQ(QDir(exportFolder).entryList(QDir::Files), QStringList{u"TrData.zip"_s});
  QStringList members;
  const QString unpacked = Unpack(result.packagePath, &members);
  // The list is compared in order, so the database must come first and the pictures second.
  EXPECT_EQ(members, (QStringList{u"Atlas.mdb"_s, u"Images.zip"_s}));
  TZipStatus status;
  auto images = TZipArchive::Open(unpacked + u"/Images.zip"_s, &status);
  ASSERT_TRUE(images);
  QStringList pictures = images->MemberNames();
  // The order of the pictures inside the inner zip does not matter, so the names are sorted before
  // comparing. They are relative to the Images folder, which is why it does not appear in them.
  pictures.sort();
  EXPECT_EQ(pictures, (QStringList{u"logo.png"_s, u"sub/arrow.gif"_s}));

  const QString db = unpacked + u"/Atlas.mdb"_s;
  EXPECT_EQ(Column(db, u"SELECT Project FROM Project"_s), QStringList{u"Atlas"_s});
  EXPECT_EQ(Column(db, u"SELECT TranslatedTitle FROM TranslatedTopics WHERE OriginalTitle='Welcome'"_s), QStringList{u"Bienvenue"_s});
  EXPECT_EQ(Column(db, u"SELECT COUNT(*) FROM TranslatedTopics"_s), QStringList{u"2"_s}) << "a page of another project is left out";
  // Only the fixture's own string is looked for, so other strings in the table do not disturb the
  // check.
  EXPECT_EQ(Column(db, u"SELECT StringID FROM Strings"_s).contains(u"IDS_OK"_s), true);
  EXPECT_EQ(Column(db, u"SELECT TrLanguage FROM TranslatedProject"_s), QStringList{u"French"_s});
  EXPECT_EQ(Column(db, u"SELECT COUNT(*) FROM TranslatedStatus"_s), QStringList{u"1"_s});
}

TEST_F(TrExport, ARevisionMakesTrRevisionWithThatRevisionsRowsOnly) {
  const TTrExportResult result = Export(u"2"_s);
  ASSERT_EQ(result.outcome, TTrExportResult::Outcome::Exported) << result.message.toStdString();
  EXPECT_EQ(result.packagePath, exportFolder + u"/TrRevision.zip"_s);
  QStringList members;
  // The database name joins the project, the word Revision and the revision asked for: Atlas and 2
  // give AtlasRevision2.mdb.
  const QString db = Unpack(result.packagePath, &members) + u"/AtlasRevision2.mdb"_s;
  EXPECT_EQ(members, (QStringList{u"AtlasRevision2.mdb"_s, u"Images.zip"_s}));
  EXPECT_EQ(Column(db, u"SELECT OriginalTitle FROM TranslatedTopics"_s), QStringList{u"Printing"_s});
  // Strings and conditions are tables filtered by revision. IDS_OK is in the full package but must
  // be absent here, while the tables checked below keep their row.
  EXPECT_EQ(Column(db, u"SELECT COUNT(*) FROM Strings"_s), QStringList{u"0"_s});
  EXPECT_EQ(Column(db, u"SELECT COUNT(*) FROM Conditions"_s), QStringList{u"0"_s});
  // Written whole whatever the revision.
  EXPECT_EQ(Column(db, u"SELECT COUNT(*) FROM TranslatedStatus"_s), QStringList{u"1"_s});
  EXPECT_EQ(Column(db, u"SELECT COUNT(*) FROM Project"_s), QStringList{u"1"_s});
}

TEST_F(TrExport, ThePackageOpensAsTheTranslatorsProject) {
  const TTrExportResult result = Export();
  ASSERT_EQ(result.outcome, TTrExportResult::Outcome::Exported) << result.message.toStdString();
  const QString db = Unpack(result.packagePath) + u"/Atlas.mdb"_s;
  // A second module stands in for the translator's program while the author's stays open. It sees
  // just the unpacked folder, which has no Translations subfolder, so the language has to come
  // from the project database.
  std::unique_ptr<Tdm> translator = NewDm();
  ASSERT_TRUE(translator->OpenProjectDatabase(db, false));
  EXPECT_EQ(translator->ds->FieldByName(u"Project"_s).AsString(), u"Atlas"_s);
  // The translator's program reads the language from the project itself.
  TTrLanguageViews views;
  translator->mw.fldTrLanguage = u"French"_s;
  EXPECT_TRUE(LoadTranslationLanguage(*translator, u"French"_s, views));
}

TEST_F(TrExport, ACancelOrAMissingFolderLeavesNoPackage) {
  // The callback returns true at its first call, which asks the export to stop.
  TTrExportRequest request{u"French"_s, {}, exportFolder, [](const QString&) { return true; }};
  EXPECT_EQ(ExportTranslatorPackage(*module, request).outcome, TTrExportResult::Outcome::Cancelled);
  EXPECT_FALSE(QFile::exists(exportFolder + u"/TrData.zip"_s));
  // The partly filled database stays for a look.
  EXPECT_TRUE(QFile::exists(exportFolder + u"/Atlas.mdb"_s));

  // A plain file where a parent folder is needed makes creating the export folder impossible,
  // whatever rights the test runs with.
  QFile blocker(tmp.path() + u"/file"_s);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // The callback is empty again, so the outcome can come only from the folder and not from a
  // cancel.
  request = {u"French"_s, {}, blocker.fileName() + u"/Export"_s, {}};
  EXPECT_EQ(ExportTranslatorPackage(*module, request).outcome, TTrExportResult::Outcome::NoFolder);
}

// A return package as the translator's program makes it: the language's rows
// in a copy of the import template, changed by the statements of a case.
class TrImport : public TrExport {
 protected:
  // Copies the import template, fills it from the author's current databases, applies the changes
  // of the case and zips the result. Extra members go after the database, or before it when
  // databaseFirst is false. databaseName alters only the name inside the zip, not the file on
  // disk.
  QString ReturnPackage(const QStringList& changes, const QList<std::pair<QString, QByteArray>>& members = {},
                        bool databaseFirst = true, const QString& databaseName = u"MasterImport.mdb"_s) {
    const QString work = tmp.path() + u"/return"_s;
    // QFile::copy refuses to overwrite, so the database of an earlier call has to go first.
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    const QString db = work + u"/MasterImport.mdb"_s;
    EXPECT_TRUE(QFile::copy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/Templates/MasterImport.mdb"_s, db));
    // The copy takes over the permissions of the template, which may be read-only, and the
    // statements below need to write.
    QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
    // The return database is main; the author's language and project databases are attached as tr
    // and proj. Only TranslatedProject comes from the project, the other tables come from the
    // language database.
    QStringList statements = {u"ATTACH DATABASE '%1' AS tr"_s.arg(language), u"ATTACH DATABASE '%1' AS proj"_s.arg(path),
                              u"INSERT INTO main.TranslatedProject SELECT * FROM proj.TranslatedProject"_s};
    // SELECT * relies on the template and the language database having the same columns in the
    // same order.
    for (const char* table : {"TranslatedDocumentation", "TranslatedKeys", "TranslatedPopups", "TranslatedStatus", "TranslatedStrings",
                              "TranslatedTopics", "TranslatedVariables", "TranslatedWebsite", "TranslatedWindows"})
      statements << u"INSERT INTO main.%1 SELECT * FROM tr.%1"_s.arg(QString::fromLatin1(table));
    // The changes run last, on rows already copied. Their table names carry no schema, and SQLite
    // looks in main before attached databases, so an UPDATE alters the package and not the
    // author's data.
    statements << changes;
    sqlite3* handle = nullptr;
    EXPECT_EQ(sqlite3_open(QFile::encodeName(db).constData(), &handle), SQLITE_OK);
    // SQLite functions belong to a single connection, so this raw handle needs its own
    // registration before any statement runs.
    zdb::RegisterJetFunctions(handle);
    for (const QString& sql : statements) {
      char* error = nullptr;
      // The error text stays null on success and must not be streamed as a null pointer. Freeing
      // null below is harmless.
      EXPECT_EQ(sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK) << sql.toStdString() << (error ? error : "");
      sqlite3_free(error);
    }
    // Closing also detaches the author's databases, so nothing here still holds them when the
    // import runs, and the file is complete before it is zipped.
    sqlite3_close(handle);
    TZipBuildSpec zip;
    for (const auto& [name, content] : members) {
      // The files on disk are numbered extra0, extra1 and so on, because a member name such as
      // ../x is meant for the zip alone.
      QFile extra(work + u"/extra"_s + QString::number(zip.namedMembers.size()));
      EXPECT_TRUE(extra.open(QIODevice::WriteOnly));
      extra.write(content);
      extra.close();
      zip.namedMembers.append({name, extra.fileName()});
    }
    if (databaseFirst) zip.namedMembers.prepend({databaseName, db});
    else zip.namedMembers.append({databaseName, db});
    // Every call writes to this same path, so a package has to be imported before the next one is
    // made.
    zip.archivePath = tmp.path() + u"/Return.zip"_s;
    EXPECT_TRUE(BuildZip(zip));
    return zip.archivePath;
  }

  TTrImportResult Import(const QString& package) {
    TTrImportRequest request{package, u"French"_s, {}};
    return ImportTranslatorPackage(*module, request);
  }

  static QByteArray Hash(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
  }

  // The language's translated topics and counters, as text.
  QString State() {
    // In SQL a null joined with || makes the whole text null, so COALESCE keeps a row visible when
    // one value is unset. Sorting by ID makes two snapshots comparable as plain text.
    return Column(language, u"SELECT ID||'|'||COALESCE(TranslatedTitle,'')||'|'||COALESCE(TrRevision,'')||'|'||COALESCE(StatusIndex,'') "
                            "FROM TranslatedTopics ORDER BY ID"_s).join(u';') +
           u" / "_s + Column(language, u"SELECT TopicsR||','||TopicsA||','||TopicsG FROM TranslatedStatus"_s).join(u';');
  }
};

// Runs a table of bad packages, each with the outcome expected and, where there is one, the entry
// or value the refusal must name. Both author databases are hashed around each import, so even a
// changed byte fails the case.
TEST_F(TrImport, RefusedPackagesChangeNeitherDatabase) {
  using Outcome = TTrImportResult::Outcome;
  const QByteArray notADatabase("this is not a database at all, only some text that fills a file", 62);
  struct TCase {
    const char* name;
    // A function and not a finished path, because the packages share one file name and have to be
    // built one at a time inside the loop.
    std::function<QString()> make;
    Outcome outcome;
    // Empty means the argument is not compared for this case.
    const char* argument;
  };
  const TCase cases[] = {
      {"the database spelled in other letters", [&] { return ReturnPackage({}, {}, true, u"masterimport.mdb"_s); },
       Outcome::NotFromTranslator, "masterimport.mdb"},
      {"Images.zip first", [&] { return ReturnPackage({}, {{u"Images.zip"_s, "zip"}}, false); }, Outcome::NotFromTranslator, "Images.zip"},
      {"another project", [&] { return ReturnPackage({u"UPDATE TranslatedProject SET Project='Other'"_s}); }, Outcome::OtherProject, "Other"},
      {"another language", [&] { return ReturnPackage({u"UPDATE TranslatedProject SET TrLanguage='German'"_s}); }, Outcome::OtherLanguage,
       "German"},
      {"an entry leaving the folder", [&] { return ReturnPackage({}, {{u"../x"_s, "x"}}); }, Outcome::NotFromTranslator, "../x"},
      {"not SQLite", [&] {
         const QString file = tmp.path() + u"/fake.mdb"_s;
         QFile f(file);
         EXPECT_TRUE(f.open(QIODevice::WriteOnly));
         f.write(notADatabase);
         f.close();
         TZipBuildSpec zip;
         // The zip itself is sound and the member has the expected name, so the refusal has to
         // come from opening the database.
         zip.namedMembers = {{u"MasterImport.mdb"_s, file}};
         zip.archivePath = tmp.path() + u"/Fake.zip"_s;
         EXPECT_TRUE(BuildZip(zip));
         return zip.archivePath;
       },
       Outcome::NotOpened, ""},
      // A database that opens and then fails at its first read (a fuzzing find).
      {"a damaged database", [&] {
         TZipBuildSpec zip;
         zip.namedMembers = {{u"MasterImport.mdb"_s, QStringLiteral(ZERUZI_TRANSLATOR_PACKAGE_FIXTURES "/damaged-masterimport.mdb")}};
         zip.archivePath = tmp.path() + u"/Damaged.zip"_s;
         EXPECT_TRUE(BuildZip(zip));
         return zip.archivePath;
       },
       Outcome::NotOpened, ""},
      {"no file", [&] { return tmp.path() + u"/missing.zip"_s; }, Outcome::NoFile, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString package = c.make();
    // Hashed after the package is made, since making it attaches both databases; only the import
    // lies between the two readings.
    const QByteArray projectBefore = Hash(path), languageBefore = Hash(language);
    const TTrImportResult result = Import(package);
    EXPECT_EQ(result.outcome, c.outcome);
    if (*c.argument) { EXPECT_EQ(result.argument, QString::fromUtf8(c.argument)); }
    EXPECT_EQ(Hash(path), projectBefore);
    EXPECT_EQ(Hash(language), languageBefore);
  }
}

TEST_F(TrImport, ValuesAreTakenCountersRecountedAndTwiceIsOnce) {
  // The package mixes good changes with two traps: a keyword the author's database does not have,
  // and a counter of 99 that matches no rows.
  const QString package = ReturnPackage({u"UPDATE TranslatedTopics SET TranslatedTitle='Impression', StatusIndex=2, TrRevision='2' "
                                         "WHERE OriginalTitle='Printing'"_s,
                                         u"UPDATE TranslatedTopics SET TranslatedTitle='Bienvenue!', StatusIndex=0 WHERE OriginalTitle='Welcome'"_s,
                                         u"UPDATE TranslatedProject SET TranslatedHelpTitle='Aide'"_s,
                                         u"INSERT INTO TranslatedKeys (ID, TrLanguage, KeywordOriginal) VALUES (777, 'French', 'Gone')"_s,
                                         u"UPDATE TranslatedStatus SET TopicsR=99"_s});
  const TTrImportResult once = Import(package);
  ASSERT_EQ(once.outcome, TTrImportResult::Outcome::Imported) << once.argument.toStdString();
  // An unknown keyword does not stop the import. It is reported as a message name, a tab and the
  // keyword, and the other values are still taken.
  EXPECT_EQ(once.missing, QStringList{u"IDS_IMPORT_KEYWORD_NOT_EXIST\tGone"_s});
  EXPECT_EQ(Column(language, u"SELECT TranslatedTitle||'|'||TrRevision||'|'||StatusIndex FROM TranslatedTopics WHERE OriginalTitle='Printing'"_s),
            QStringList{u"Impression|2|2"_s});
  EXPECT_EQ(Column(language, u"SELECT TranslatedTitle||'|'||StatusIndex FROM TranslatedTopics WHERE OriginalTitle='Welcome'"_s),
            QStringList{u"Bienvenue!|0"_s});
  // The help title lives in the project database, so one import has to write to both databases.
  EXPECT_EQ(Column(path, u"SELECT TranslatedHelpTitle FROM TranslatedProject WHERE TrLanguage='French'"_s), QStringList{u"Aide"_s});
  // A fresh count, also of the page of another project the package did not carry.
  const QStringList fresh = Column(language, u"SELECT (SELECT COUNT(*) FROM TranslatedTopics WHERE StatusIndex=0)||','||"
                                             "(SELECT COUNT(*) FROM TranslatedTopics WHERE StatusIndex=1)||','||"
                                             "(SELECT COUNT(*) FROM TranslatedTopics WHERE StatusIndex=2)"_s);
  // TopicsR, TopicsA and TopicsG stand for status 0, 1 and 2, in the order of the fresh count.
  // Welcome now counts under the first and Printing under the last; the 99 from the package must
  // be gone.
  EXPECT_EQ(Column(language, u"SELECT TopicsR||','||TopicsA||','||TopicsG FROM TranslatedStatus"_s), fresh);
  const QString afterOnce = State();
  const QStringList project = Column(path, u"SELECT TranslatedHelpTitle FROM TranslatedProject"_s);
  // The same file is imported again: titles, revisions, statuses and counters must equal the
  // snapshot, so nothing may be added up twice.
  ASSERT_EQ(Import(package).outcome, TTrImportResult::Outcome::Imported);
  EXPECT_EQ(State(), afterOnce);
  EXPECT_EQ(Column(path, u"SELECT TranslatedHelpTitle FROM TranslatedProject"_s), project);
}

// The whole round: the author's package opened as the translator's project,
// a title translated there, the return package (one entry) sent back and
// taken by the author.
TEST_F(TrImport, AnExportedLanguageTranslatedAndSentBackIsTaken) {
  const TTrExportResult exported = Export();
  ASSERT_EQ(exported.outcome, TTrExportResult::Outcome::Exported) << exported.message.toStdString();
  const QString translatorDb = Unpack(exported.packagePath) + u"/Atlas.mdb"_s;
  std::unique_ptr<Tdm> translator = NewDm();
  ASSERT_TRUE(translator->OpenProjectDatabase(translatorDb, false));
  // The ampersand and angle brackets must arrive as typed, neither escaped nor dropped on the way
  // through both databases and the zip.
  translator->db->Execute(u"UPDATE TranslatedTopics SET TranslatedTitle = 'Impression & <co>', StatusIndex = 2 WHERE OriginalTitle = 'Printing'"_s);

  // The folder does not exist yet, so sending has to create it.
  const QString zipPath = tmp.path() + u"/Send to Customer/Atlas-French All.zip"_s;
  const TTrSendResult sent = SendTranslationToCustomer(*translator, {u"French"_s, {}, zipPath, {}, {}});
  ASSERT_EQ(sent.outcome, TTrSendResult::Outcome::Written) << sent.message.toStdString();
  TZipStatus status;
  auto zip = TZipArchive::Open(zipPath, &status);
  ASSERT_TRUE(zip);
  EXPECT_EQ(zip->MemberNames(), QStringList{u"MasterImport.mdb"_s});
  // Nothing stands between mailto: and the question mark, so the recipient is left open.
  EXPECT_TRUE(sent.mailto.startsWith(u"mailto:?subject="_s)) << sent.mailto.toStdString();
  // The path is turned to native separators first and encoded after, so a space becomes %20 and
  // the separators are encoded too. Doing it in the other order would give a different text.
  EXPECT_TRUE(sent.mailto.contains(QString::fromUtf8(QUrl::toPercentEncoding(QDir::toNativeSeparators(zipPath))))) << sent.mailto.toStdString();
  // The translator's module is gone before the import, so the zip is all that passes from one side
  // to the other.
  translator.reset();

  const TTrImportResult taken = Import(zipPath);
  ASSERT_EQ(taken.outcome, TTrImportResult::Outcome::Imported) << taken.argument.toStdString();
  EXPECT_EQ(Column(language, u"SELECT TranslatedTitle||'|'||StatusIndex FROM TranslatedTopics WHERE OriginalTitle='Printing'"_s),
            QStringList{u"Impression & <co>|2"_s});
  // A title the translator did not touch travels out and back and must still be the author's own.
  EXPECT_EQ(Column(language, u"SELECT TranslatedTitle FROM TranslatedTopics WHERE OriginalTitle='Welcome'"_s), QStringList{u"Bienvenue"_s});
}

}  // namespace
}  // namespace zeruzi::test
