// tr_language_test.cpp
//
// Adding, loading and deleting translation languages on projects made from
// the template: the language database beside the project, its seeded rows,
// the language list, the revision log, the folders and images, and what a
// failure leaves behind (nothing).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTextStream>

#include "app/plini.h"
#include "compile/command_line_compile.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "store/property_indexes.h"
#include "store/property_store.h"
#include "store/tq_dm.h"
#include "store/v2_migration_seam.h"
#include "store/store_fixture.h"
#include "translation/store/tr_cascade.h"
#include "translation/store/tr_language_create.h"
#include "translation/store/tr_language_delete.h"
#include "translation/store/tr_language_files.h"
#include "translation/store/tr_language_load.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// Counts what the given views saw.
class TRecordingViews : public TTrLanguageViews {
 public:
  // All three callbacks write into the same list, so a test can check their order too. Loading
  // French ends with "begin French" followed by "show French", and unloading ends with "none".
  void BeginLoading(const QString& language) override { calls << u"begin "_s + language; }
  void ShowNoLanguage() override { calls << u"none"_s; }
  void ShowLanguage(const QString& language) override { calls << u"show "_s + language; }
  // Grows with every load and is not cleared, so the tests look at its last entries.
  QStringList calls;
};

// Every test starts from a project "Atlas" that is open and has no language yet. The rows are few
// and chosen so that the expected counts can be worked out by hand: three topics of which two are
// translated, two popups of which one is, and one each of keyword, link, string and variable. The
// tests change the files with Exec and read them with Scalar, past the module.
class TrLanguage : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    path = MakeProject(u"Atlas"_s);
    const QString f = QFileInfo(path).absolutePath();
    folder = f;
    // The two bytes let a test see that a page's text arrives in the translation unchanged.
    // 'Printing' has no text at all.
    Exec(path, u"INSERT INTO Topics (ParentID, Sequence, Title, PageType, ContextString, RV) VALUES (0, 1, 'Welcome', 'T', 'Welcome', X'0102')"_s);
    Exec(path, u"INSERT INTO Topics (ParentID, Sequence, Title, PageType, ContextString) VALUES (0, 2, 'Printing', 'T', 'Printing')"_s);
    // A merge entry has no page of its own to translate, so a new language must leave it out. That
    // makes two seeded topics out of three.
    Exec(path, u"INSERT INTO Topics (ParentID, Sequence, Title, PageType, MergeFile) VALUES (0, 3, 'Merged', 'I', 'other.chm')"_s);
    Exec(path, u"INSERT INTO Popups (Title, ContextString, ParentID) VALUES ('Tip', 'Tip', 0)"_s);
    // Has no context string and must not be seeded, so a new language holds one popup out of two.
    Exec(path, u"INSERT INTO Popups (Title, ContextString, HelpID, ParentID) VALUES ('Loose', NULL, 5, 0)"_s);
    Exec(path, u"INSERT INTO Keys (ParentID, Sequence, Keyword) VALUES (0, 1, 'Margins')"_s);
    Exec(path, u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('Margins', 'Printing', 'Printing')"_s);
    Exec(path, u"INSERT INTO Strings (StringID, String) VALUES ('IDS_OK', 'OK')"_s);
    Exec(path, u"INSERT INTO Variables (Variable, Description) VALUES ('<%Product%>', 'name')"_s);
    // Adding a language copies the project's images into the language's folder and logs each one.
    // The three bytes are no real picture, since the file is only copied.
    QDir().mkpath(folder + u"/Images"_s);
    QFile image(folder + u"/Images/logo.png"_s);
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    image.write("png");
    image.close();
    // Opened last, so that the module finds all the rows and the image in place.
    ASSERT_TRUE(module->OpenProjectDatabase(path, false));
  }

  // The first column of the first row; invalid when none.
  static QVariant Scalar(const QString& file, const QString& sql, const QVariantList& values = {}) {
    zdb::TADOConnection db(nullptr, u"probe"_s);
    db.Open(file);
    zdb::TADODataSet q(nullptr, u"q"_s);
    q.SetConnection(&db);
    q.SetCommandText(sql);
    // The values go to the parameters by position, the first to the first. This has to come after
    // the command text, which defines the parameters, and before Open.
    for (int i = 0; i < values.size(); ++i) q.Parameters()[i].SetValue(values[i]);
    q.Open();
    // Without a row the result is an invalid QVariant, whose toInt() is 0 and whose toString() is
    // empty. Tests that expect something to be gone therefore ask for count(*).
    const QVariant v = q.IsEmpty() ? QVariant() : q.Fields(0).Value();
    q.Close();
    db.Close();
    return v;
  }

  // Leaves the other members of the request at their defaults, so the new language takes its
  // originals from the project itself. The default LID is the one for French.
  TTrAddResult Add(const QString& language, const QString& lid = u"0x040c"_s) {
    TNewTrLanguage request;
    request.language = language;
    request.lid = lid;
    return AddTranslationLanguage(*module, request);
  }

  // For "French" this gives "Translations/French/[Atlas] French.mdb" below the project's folder.
  // It only puts the path together, so it also serves to check that a file does not exist.
  QString LanguageDb(const QString& language) const {
    return folder + u"/Translations/"_s + language + u"/[Atlas] "_s + language + u".mdb"_s;
  }

  QString path, folder;
};

// Follows one language through everything that adding it writes: the check row, the entry in the
// project's list, the rows of each section, the counters, the first revision, and the folders on
// disk.
TEST_F(TrLanguage, AddingALanguageSeedsItsOwnDatabaseAndTheLanguageList) {
  const TTrAddResult added = Add(u"French (France)"_s);
  ASSERT_TRUE(added.ok) << added.message.toStdString();
  const QString tr = LanguageDb(u"French (France)"_s);
  ASSERT_TRUE(QFileInfo(tr).isFile());
  // Both sides are made canonical, because the returned path and the one built here may be spelled
  // differently and still mean the same file.
  EXPECT_EQ(QFileInfo(added.databasePath).canonicalFilePath(), QFileInfo(tr).canonicalFilePath());
  EXPECT_EQ(Scalar(tr, u"select Project from CheckProject"_s).toString(), u"Atlas"_s);
  EXPECT_EQ(Scalar(tr, u"select Language from CheckProject"_s).toString(), u"French (France)"_s);

  // The language list stays in the project.
  EXPECT_EQ(Scalar(path, u"select LID from TranslatedProject where TrLanguage='French (France)'"_s).toString(), u"0x040c"_s);
  EXPECT_EQ(Scalar(path, u"select FontName from TranslatedProject"_s).toString(), u"Arial"_s);
  EXPECT_EQ(Scalar(path, u"select FontSize from TranslatedProject"_s).toInt(), 10);
  EXPECT_FALSE(Scalar(path, u"select FontCharset from TranslatedProject"_s).toString().isEmpty());
  EXPECT_FALSE(Scalar(path, u"select Created from TranslatedProject"_s).isNull());

  // Rows: no merge entry, no popup without a context string; both columns of a pair.
  EXPECT_EQ(Scalar(tr, u"select count(*) from TranslatedTopics where TrLanguage='French (France)'"_s).toInt(), 2);
  // The count of two alone could also come from losing another page, so the merge entry is looked
  // for by name.
  EXPECT_EQ(Scalar(tr, u"select count(*) from TranslatedTopics where OriginalTitle='Merged'"_s).toInt(), 0);
  EXPECT_EQ(Scalar(tr, u"select TranslatedTitle from TranslatedTopics where OriginalTitle='Welcome'"_s).toString(), u"Welcome"_s);
  // A new row holds the original in both columns of a pair. The translator starts from the base
  // text, and a text that still equals its original can be told from one that was worked on.
  EXPECT_EQ(Scalar(tr, u"select RVTranslation from TranslatedTopics where OriginalTitle='Welcome'"_s).toByteArray(), QByteArray("\x01\x02"));
  EXPECT_EQ(Scalar(tr, u"select TrRevision from TranslatedTopics where OriginalTitle='Welcome'"_s).toString(), u"1.0"_s);
  EXPECT_EQ(Scalar(tr, u"select count(*) from TranslatedPopups"_s).toInt(), 1);
  EXPECT_EQ(Scalar(tr, u"select KeywordTranslated from TranslatedKeys"_s).toString(), u"Margins"_s);
  EXPECT_EQ(Scalar(tr, u"select KeywordOriginal from TranslatedKeysTopics"_s).toString(), u"Margins"_s);
  EXPECT_EQ(Scalar(tr, u"select TranslatedString from TranslatedStrings"_s).toString(), u"OK"_s);
  EXPECT_EQ(Scalar(tr, u"select Variable from TranslatedVariables"_s).toString(), u"<%Product%>"_s);
  // The windows come from the template, so their number is read from the project and not written
  // down here.
  EXPECT_EQ(Scalar(tr, u"select count(*) from TranslatedWindows"_s).toInt(),
            Scalar(path, u"select count(*) from Windows"_s).toInt());
  EXPECT_EQ(Scalar(tr, u"select count(*) from TranslatedDocumentation"_s).toInt(), 1);
  EXPECT_EQ(Scalar(tr, u"select count(*) from TranslatedWebsite"_s).toInt(), 1);

  // Counters: everything new is red.
  EXPECT_EQ(Scalar(tr, u"select TopicsR from TranslatedStatus"_s).toInt(), 2);
  EXPECT_EQ(Scalar(tr, u"select PopupsR from TranslatedStatus"_s).toInt(), 1);
  EXPECT_EQ(Scalar(tr, u"select StringsR from TranslatedStatus"_s).toInt(), 1);
  EXPECT_EQ(Scalar(tr, u"select IndexR from TranslatedStatus"_s).toInt(), 1);
  // Nothing can be green at this point, since every seeded row starts with status 0.
  EXPECT_EQ(Scalar(tr, u"select TopicsG from TranslatedStatus"_s).toInt(), 0);

  // The first revision and its log, one "Added" line per section.
  EXPECT_EQ(Scalar(tr, u"select TrRevision from TranslatedRevisions"_s).toString(), u"1.0"_s);
  const QStringList log = RevisionLogLines(Scalar(tr, u"select Log from TranslatedRevisions"_s).toByteArray());
  ASSERT_FALSE(log.isEmpty());
  // Only the start of the first line is fixed, because the line goes on after the revision.
  EXPECT_TRUE(log.first().startsWith(u"Creating New Translation. Language=[French (France)] Revision=[1.0] "_s));
  // The sections are indented by four spaces, and the line for the project data is not. An image
  // is logged by its file name alone.
  for (const char* line : {"Added Project Data", "    Added Windows", "    Added Topics", "    Added Popups", "    Added Index",
                           "    Added Documentation", "    Added Website", "    Added Variables", "    Added Strings",
                           "    Added: logo.png"})
    EXPECT_TRUE(log.contains(QString::fromLatin1(line))) << line;

  // Folders and images.
  for (const QString& name : TrOutputFolderNames())
    EXPECT_TRUE(QFileInfo(folder + u"/Translations/French (France)/"_s + name).isDir()) << name.toStdString();
  EXPECT_TRUE(QFileInfo::exists(folder + u"/Translations/French (France)/Images/logo.png"_s));
  // The language stays open after it is added, so it can be worked on at once.
  EXPECT_TRUE(module->dbTr->Connected());
}

// A new language's pages start without the project's exclusions (the
// translator decides them); a page the project gains later takes them with
// the next cascade.
TEST_F(TrLanguage, SeededPagesStartWithoutExclusionsAndAddedPagesTakeThem) {
  const char* const flags[] = {"ExcludeHtmlHelp", "ExcludeWinHelp", "ExcludeWebsiteHelp", "ExcludePrintable",
                               "ExcludeRTF", "ExcludePDF", "ExcludePocketPC"};
  // Builds one assignment list, "ExcludeHtmlHelp=1,ExcludeWinHelp=1,...", that serves both the
  // topic and the popup.
  QStringList all;
  for (const char* flag : flags) all << QString::fromLatin1(flag) + u"=1"_s;
  Exec(path, u"UPDATE Topics SET %1 WHERE Title='Printing'"_s.arg(all.join(u',')));
  Exec(path, u"UPDATE Popups SET %1 WHERE Title='Tip'"_s.arg(all.join(u',')));
  // The flags were written to the file while the module had it open. Closing and opening the
  // project makes the module read them before the language is added.
  module->CloseProjectDatabase();
  ASSERT_TRUE(module->OpenProjectDatabase(path, false));
  ASSERT_TRUE(Add(u"French"_s).ok);
  const QString tr = LanguageDb(u"French"_s);
  for (const char* flag : flags) {
    SCOPED_TRACE(flag);
    const QString column = QString::fromLatin1(flag);
    // A flag that was never set may be null or 0, and COALESCE lets both count as not excluded.
    EXPECT_EQ(Scalar(tr, u"select COALESCE(%1,0) from TranslatedTopics where OriginalTitle='Printing'"_s.arg(column)).toInt(), 0);
    EXPECT_EQ(Scalar(tr, u"select COALESCE(%1,0) from TranslatedPopups where OriginalTitle='Tip'"_s.arg(column)).toInt(), 0);
  }
  // The seven ones in VALUES stand for the seven names in flags. A new flag needs another one
  // here, or the statement no longer fits its column list.
  Exec(path, u"INSERT INTO Topics (ParentID, Sequence, Title, PageType, %1) VALUES (0, 4, 'Later', 'T', 1, 1, 1, 1, 1, 1, 1)"_s.arg(
                 QStringList(std::begin(flags), std::end(flags)).join(u',')));
  // 'Later' is not in the translation yet, so the cascade adds it as a new page. Only that path
  // carries the project's flags over.
  const TTrCascadeResult cascade = CascadeTrPageChanges(*module, {u"French"_s, u"1.1"_s, false, {}});
  ASSERT_TRUE(cascade.ok) << cascade.message.toStdString();
  for (const char* flag : flags) {
    SCOPED_TRACE(flag);
    EXPECT_EQ(Scalar(tr, u"select %1 from TranslatedTopics where OriginalTitle='Later'"_s.arg(QString::fromLatin1(flag))).toInt(), 1);
    // 'Printing' still has all its flags set in the project, yet the cascade must leave the
    // translator's choice for a page that was there before.
    EXPECT_EQ(Scalar(tr, u"select COALESCE(%1,0) from TranslatedTopics where OriginalTitle='Printing'"_s.arg(QString::fromLatin1(flag))).toInt(), 0);
  }
}

// Two starting points are covered. For French there is no file, so a failure must remove
// everything that was made for it, folder included. For German a database is already there, and a
// failure must put back its earlier content without deleting it.
TEST_F(TrLanguage, AFailureAnywhereLeavesBothDatabasesAsTheyWere) {
  // A database file already there (made by hand, no language row) must keep its rows.
  const QString existing = LanguageDb(u"German"_s);
  QDir().mkpath(QFileInfo(existing).absolutePath());
  ASSERT_TRUE(QFile::copy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/Templates/TrMaster.mdb"_s, existing));
  // QFile::copy takes the permissions of its source along, and an installed template may be
  // read-only. The test has to write into the copy.
  QFile::setPermissions(existing, QFile::ReadOwner | QFile::WriteOwner);
  // The row that has to survive each failed attempt. It is the only string in the file, so a count
  // of 1 afterwards means that it was kept and nothing was added.
  Exec(existing, u"INSERT INTO TranslatedStrings (TrLanguage, StringID, TranslatedString) VALUES ('German', 'KEEP', 'Behalten')"_s);

  // The database itself refuses one write after another: a row of another
  // language already holds the value written, and a unique index allows it
  // once. A new language's file comes from the templates folder's
  // TrMaster.mdb, so there the refusal is put into a copy of it.
  const QString shippedTemplates = plIni.DirTemplates;
  const QString templates = tmp.path() + u"/RefusingTemplates"_s;
  QDir().mkpath(templates);
  const auto restoreTemplates = qScopeGuard([&] { plIni.DirTemplates = shippedTemplates; });
  // Names the write to refuse: the table, the column, and the value that adding the language is
  // going to write there. fileBefore tells whether the refusal goes into the existing database or
  // into the template for a new one.
  struct Case {
    const char* language;
    const char* table;
    const char* column;
    const char* value;
    bool fileBefore;
  };
  // The refused values are ones the project or the defaults supply: the topic 'Printing', the
  // string 'IDS_OK', the first revision '1.0' and a status of 0. They fall at different points of
  // the work, so that the undoing is tried with little and with much already written.
  const Case cases[] = {
      {"French", "TranslatedTopics", "OriginalTitle", "Printing", false},
      {"French", "TranslatedStrings", "StringID", "IDS_OK", false},
      {"French", "TranslatedRevisions", "TrRevision", "1.0", false},
      {"German", "TranslatedTopics", "OriginalTitle", "Printing", true},
      {"German", "TranslatedStatus", "GeneralTitles", "0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " refused in " + c.table);
    const QString language = QString::fromLatin1(c.language), table = QString::fromLatin1(c.table),
                  column = QString::fromLatin1(c.column), value = QString::fromLatin1(c.value);
    // The row goes in under the language 'Other', so it can be removed again without touching the
    // rows of the language being added. The index covers just the one value, which leaves other
    // repeated values alone.
    const QString refusal = u"INSERT INTO %1 (TrLanguage, %2) VALUES ('Other', '%3');"
                            "CREATE UNIQUE INDEX only_once ON %1 (%2) WHERE %2 = '%3';"_s
                                .arg(table, column, value);
    if (c.fileBefore) {
      ExecSqlite(LanguageDb(language), refusal);
    } else {
      const QString master = templates + u"/TrMaster.mdb"_s;
      // QFile::copy does not overwrite a file, and the copy of the case before still holds that
      // case's row and index.
      QFile::remove(master);
      ASSERT_TRUE(QFile::copy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/Templates/TrMaster.mdb"_s, master));
      QFile::setPermissions(master, QFile::ReadOwner | QFile::WriteOwner);
      ExecSqlite(master, refusal);
      plIni.DirTemplates = templates;
    }
    dialogs->Reset();
    dialogs->Expect(TDialogKind::PlainMessage, u"could not be added"_s, Ok());
    TNewTrLanguage request;
    request.language = language;
    request.lid = u"0x0407"_s;
    const TTrAddResult added = AddTranslationLanguage(*module, request);
    // Put back right after the call, so that only this one request ever sees the refusing
    // template.
    plIni.DirTemplates = shippedTemplates;
    // Has to come before the counts below. With the refusal in TranslatedTopics, the row of
    // 'Other' would make that count 1 where 0 is expected.
    if (c.fileBefore)
      ExecSqlite(LanguageDb(language), u"DROP INDEX only_once; DELETE FROM %1 WHERE TrLanguage = 'Other';"_s.arg(table));
    EXPECT_FALSE(added.ok);
    // The database's own error text shows that the planted index stopped the work, and not some
    // other failure before it.
    EXPECT_TRUE(added.message.contains(u"UNIQUE constraint failed"_s)) << added.message.toStdString();
    EXPECT_TRUE(dialogs->AllConsumed());
    // The language list is in the project database and the rest in the language's, so an undo that
    // reached only one of them would show here.
    EXPECT_EQ(Scalar(path, u"select count(*) from TranslatedProject"_s).toInt(), 0);
    const QString tr = LanguageDb(request.language);
    EXPECT_EQ(QFileInfo(tr).isFile(), c.fileBefore);
    if (c.fileBefore) {
      EXPECT_EQ(Scalar(tr, u"select count(*) from TranslatedStrings"_s).toInt(), 1);
      EXPECT_EQ(Scalar(tr, u"select count(*) from TranslatedTopics"_s).toInt(), 0);
      EXPECT_EQ(Scalar(tr, u"select count(*) from TranslatedRevisions"_s).toInt(), 0);
      EXPECT_EQ(Scalar(tr, u"select count(*) from CheckProject"_s).toInt(), 0);
    } else {
      // The language's folder must be gone too and not only the file in it.
      EXPECT_FALSE(QFileInfo::exists(QFileInfo(tr).absolutePath()));
    }
  }
  // And the same request without the failure goes through.
  dialogs->Reset();
  // Uses the shipped template, and must not be hindered by anything the failed French attempts
  // left behind.
  EXPECT_TRUE(Add(u"French"_s).ok);
}

// A language's name becomes a folder below Translations and part of the database's file name.
// Names that hold a separator, climb to the parent folder or are blank are therefore refused
// before anything is created.
TEST_F(TrLanguage, NamesThatCannotNameAFolderAreRefused) {
  for (const QString& name : {u"../x"_s, u"a/b"_s, u"a\\b"_s, u".."_s, u"  "_s}) {
    SCOPED_TRACE(name.toStdString());
    dialogs->Reset();
    dialogs->Expect(TDialogKind::PlainMessage, u"cannot be used"_s, Ok());
    EXPECT_FALSE(Add(name).ok);
    EXPECT_TRUE(dialogs->AllConsumed());
  }
  // This is where "../x" would have led: from Translations up to the project's folder and down
  // into x.
  EXPECT_FALSE(QFileInfo::exists(folder + u"/x"_s));
  EXPECT_FALSE(QFileInfo::exists(folder + u"/Translations"_s));
  EXPECT_EQ(Scalar(path, u"select count(*) from TranslatedProject"_s).toInt(), 0);
}

TEST_F(TrLanguage, AnotherTranslationCanGiveTheOriginals) {
  Exec(path, u"INSERT INTO Strings (StringID, String) VALUES ('IDS_OK', 'OK')"_s);
  ASSERT_TRUE(Add(u"French"_s).ok);
  Exec(LanguageDb(u"French"_s), u"UPDATE TranslatedTopics SET TranslatedTitle='Bienvenue' WHERE OriginalTitle='Welcome'"_s);
  // French has 'D\'accord' for the string from here on, but the new language must not take it, as
  // the check of the strings further down shows.
  Exec(LanguageDb(u"French"_s), u"UPDATE TranslatedStrings SET TranslatedString='D''accord'"_s);
  Exec(path, u"UPDATE TranslatedProject SET TranslatedHelpTitle='Aide' WHERE TrLanguage='French'"_s);
  // A page moved and renamed in the project since French was last cascaded.
  Exec(path, u"UPDATE Topics SET ParentID=(SELECT ID FROM Topics WHERE Title='Welcome'), Sequence=99000, "
             "ContextString='printing_moved', HelpID=4711 WHERE Title='Printing'"_s);
  TNewTrLanguage request;
  request.language = u"Walloon"_s;
  request.lid = u"0x080c"_s;
  // With useBase off the originals come from the translated texts of otherLanguage. French's
  // 'Bienvenue' becomes the original of the new language, where the project has 'Welcome'.
  request.useBase = false;
  request.otherLanguage = u"French"_s;
  ASSERT_TRUE(AddTranslationLanguage(*module, request).ok);
  const QString tr = LanguageDb(u"Walloon"_s);
  EXPECT_EQ(Scalar(tr, u"select OriginalTitle from TranslatedTopics where ContextString='Welcome'"_s).toString(), u"Bienvenue"_s);
  // The original and the translated column start out equal, here as with the project as the base.
  // The new language starts from the French text in both.
  EXPECT_EQ(Scalar(tr, u"select TranslatedTitle from TranslatedTopics where ContextString='Welcome'"_s).toString(), u"Bienvenue"_s);
  EXPECT_EQ(Scalar(tr, u"select TrLanguage from TranslatedTopics"_s).toString(), u"Walloon"_s);
  // Where the page stands and what it is called come from the project, not from French.
  const QString printing = u"select ParentID || '|' || Sequence || '|' || ContextString || '|' || HelpID from %1 where %2"_s;
  // Four columns are joined with '|' so that one comparison covers them all. In SQL a null would
  // make the whole join null, which is why the page was given a HelpID as well.
  EXPECT_EQ(Scalar(tr, printing.arg(u"TranslatedTopics"_s, u"OriginalTitle='Printing'"_s)).toString().toStdString(),
            Scalar(path, printing.arg(u"Topics"_s, u"Title='Printing'"_s)).toString().toStdString());
  // Guards the comparison above: two empty results would also be equal, and this one shows that
  // the new context string did arrive.
  EXPECT_EQ(Scalar(tr, u"select ContextString from TranslatedTopics where OriginalTitle='Printing'"_s).toString().toStdString(),
            "printing_moved");
  // The help title follows the same rule, but from the project's language list: French's
  // translated 'Aide' becomes the original for Walloon.
  EXPECT_EQ(Scalar(path, u"select OriginalHelpTitle from TranslatedProject where TrLanguage='Walloon'"_s).toString(), u"Aide"_s);
  // The strings always take the project's texts.
  EXPECT_EQ(Scalar(tr, u"select OriginalString || '|' || TranslatedString from TranslatedStrings"_s).toString(), u"OK|OK"_s);
  const QStringList log = RevisionLogLines(Scalar(tr, u"select Log from TranslatedRevisions"_s).toByteArray());
  EXPECT_TRUE(log.contains(u"Using the \"French\" Translation as the Base Language"_s));

  // A base translation missing a page is out of date: nothing is made.
  Exec(LanguageDb(u"French"_s), u"DELETE FROM TranslatedTopics WHERE OriginalTitle='Printing'"_s);
  dialogs->Reset();
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_OTHER_LANGUAGE_AS_BASE_IS_OUT_OF_DATE"_s, Ok());
  // The request is used again with a new name, so French is still the base.
  request.language = u"Picard"_s;
  EXPECT_FALSE(AddTranslationLanguage(*module, request).ok);
  // The gap in French is found before the new language leaves a database behind.
  EXPECT_FALSE(QFileInfo::exists(LanguageDb(u"Picard"_s)));
}

// Runs the start-up path on a second data module: installing the translation store is enough for a
// later opening of the project to load the language too, with its datasets, paths and output
// folders.
TEST_F(TrLanguage, AWindowlessDataModuleOpensTheLanguageOnItsOwnDatabase) {
  ASSERT_TRUE(Add(u"French (France)"_s).ok);
  module->CloseProjectDatabase();
  module->dbTr->Close();
  // A translator's package arrives without the output folders.
  const QString languageFolder = folder + u"/Translations/French (France)"_s;
  // Two of the output folders are removed, to see that loading makes them again. The rest of the
  // language's folder stays.
  QDir(languageFolder + u"/PDF"_s).removeRecursively();
  QDir(languageFolder + u"/HtmlHelp"_s).removeRecursively();

  auto fresh = NewDm();
  auto views = std::make_shared<TRecordingViews>();
  // Must come before the project is opened, since the opening is what starts the loading.
  InstallTranslationStore(*fresh, views);
  // The global pointer has to name the module in use while this one works. It goes back to the
  // fixture's module on the last line, before the one made here is destroyed.
  dm = fresh.get();
  ASSERT_TRUE(fresh->OpenProjectDatabase(path, false));
  // Makes sure that there are two entries to take from the end. Earlier calls may have been
  // recorded as well, so only the last two are compared.
  ASSERT_GE(views->calls.size(), 2);
  EXPECT_EQ(views->calls.mid(views->calls.size() - 2), (QStringList{u"begin French (France)"_s, u"show French (France)"_s}));
  ASSERT_TRUE(fresh->dbTr->Connected());
  EXPECT_EQ(QFileInfo(fresh->dbTr->DatabasePath()).canonicalFilePath(),
            QFileInfo(LanguageDb(u"French (France)"_s)).canonicalFilePath());
  // A dataset left on the project's connection could open and still read the wrong tables, so the
  // connection is checked for each one and not only that it is active.
  for (zdb::TDataSet* d : fresh->TranslationDataSets()) {
    EXPECT_EQ(d->Connection(), fresh->dbTr) << d->Name().toStdString();
    EXPECT_TRUE(d->Active()) << d->Name().toStdString();
  }
  EXPECT_EQ(fresh->dsTrT->RecordCount(), 2);
  EXPECT_EQ(fresh->dsTrSt->RecordCount(), 1);
  EXPECT_EQ(fresh->dsTrStatus->FieldByName(u"StringsR"_s).AsInteger(), 1);
  EXPECT_EQ(fresh->dsTr->FieldByName(u"TrLanguage"_s).AsString(), u"French (France)"_s);
  // The stored paths may end in a slash or be written with other separators, which cleanPath evens
  // out before the comparison.
  EXPECT_EQ(QDir::cleanPath(plIni.CurrentTrProjectDataPath), QDir::cleanPath(languageFolder));
  EXPECT_EQ(QDir::cleanPath(plIni.DirTrPDF), QDir::cleanPath(languageFolder + u"/PDF"_s));
  EXPECT_EQ(QDir::cleanPath(plIni.DirTrHtmlHelp), QDir::cleanPath(languageFolder + u"/HtmlHelp"_s));
  EXPECT_TRUE(QFileInfo(languageFolder + u"/PDF"_s).isDir());
  EXPECT_TRUE(QFileInfo(languageFolder + u"/HtmlHelp"_s).isDir());

  // The command-line compile's data module, which has no window, loads the
  // language the same way.
  fresh->CloseProjectDatabase();
  {
    QString printed;
    QTextStream out(&printed);
    // As start-up hands the translation store to every headless run.
    SetHeadlessModuleSetup([](Tdm& d) { InstallTranslationStore(d); });
    // Made after the setup is in place, so that its module gets the translation store. It has no
    // views, and the language must load without them.
    THeadlessRun headless(out);
    Tdm& compileModule = headless.Module();
    ASSERT_TRUE(compileModule.OpenProjectDatabase(path, false));
    ASSERT_TRUE(compileModule.dbTr->Connected());
    for (zdb::TDataSet* d : compileModule.TranslationDataSets()) EXPECT_EQ(d->Connection(), compileModule.dbTr);
    EXPECT_EQ(compileModule.dsTrT->RecordCount(), 2);
    compileModule.CloseProjectDatabase();
  }
  // The headless run worked with a module of its own, so the global is pointed at this one again
  // before the project is opened with it.
  dm = fresh.get();
  ASSERT_TRUE(fresh->OpenProjectDatabase(path, false));

  // Loading it again gives the same state; the empty name unloads.
  EXPECT_TRUE(LoadTranslationLanguage(*fresh, u"French (France)"_s, *views));
  EXPECT_EQ(fresh->dsTrT->RecordCount(), 2);
  // An empty name is a valid request and not an error: it unloads the language, returns true and
  // tells the views that there is none.
  EXPECT_TRUE(LoadTranslationLanguage(*fresh, QString(), *views));
  EXPECT_EQ(views->calls.last(), u"none"_s);
  fresh->CloseProjectDatabase();
  dm = module.get();
}

// A language an older program wrote: its translated strings hold 50
// characters and its topics, popups and strings lack the newer columns.
// Loading it adds the columns and widens the strings, keeping the rows, so a
// long translation is stored whole and the cascade lock can be set.
TEST_F(TrLanguage, AnOlderLanguageGetsItsMissingColumnsAndLongStringsWhenItIsLoaded) {
  const QString language = u"French (France)"_s;
  ASSERT_TRUE(Add(language).ok);
  // Gives the row a text that differs from its original 'OK', so that the check after loading can
  // tell a kept translation from one seeded again.
  module->dbTr->Execute(u"UPDATE TranslatedStrings SET TranslatedString = 'Valider'"_s);
  // Takes the new database back to the older shape, with the short string column and without the
  // later ones. The row of each table stays, since the upgrade has to work on tables with content.
  for (const char* sql : {"ALTER TABLE TranslatedStrings ALTER COLUMN TranslatedString TEXT(50)",
                          "ALTER TABLE TranslatedStrings DROP COLUMN CascadeLock",
                          "ALTER TABLE TranslatedTopics DROP COLUMN CascadeLock",
                          "ALTER TABLE TranslatedTopics DROP COLUMN ExcludeWxWidgets",
                          "ALTER TABLE TranslatedPopups DROP COLUMN CascadeLock"}) {
    module->dbTr->Execute(QLatin1String(sql));
  }
  TRecordingViews views;
  ASSERT_TRUE(LoadTranslationLanguage(*module, language, views));
  ASSERT_TRUE(module->dsTrSt->Active());
  // The widened column takes 255 characters, against the 50 it was cut to above.
  EXPECT_EQ(module->dsTrSt->FieldByName(u"TranslatedString"_s).Size(), 255);
  EXPECT_EQ(module->dsTrSt->RecordCount(), 1);
  // The row and its text must come through the change of the column.
  EXPECT_EQ(module->dsTrSt->FieldByName(u"TranslatedString"_s).AsString(), u"Valider"_s);
  for (const char* column : {"CascadeLock", "ExcludeWxWidgets"}) {
    EXPECT_TRUE(module->dsTrT->FindField(QLatin1String(column))) << column;
  }
  EXPECT_TRUE(module->dsTrSt->FindField(u"CascadeLock"_s));
  EXPECT_EQ(module->dsTrT->RecordCount(), 2);

  // Two hundred characters are more than the old 50 and fewer than the new 255. In UTF-8 each
  // takes two bytes, 400 in all, so a limit counted in bytes would show up here.
  const QString longer(200, u'\u00e9');
  module->dsTrSt->Edit();
  module->dsTrSt->FieldByName(u"TranslatedString"_s).SetAsString(longer);
  module->dsTrSt->FieldByName(u"CascadeLock"_s).SetAsBoolean(true);
  module->dsTrSt->Post();
  // The popups' column was removed as well, so this statement fails unless the loading has added
  // it again.
  module->dbTr->Execute(u"UPDATE TranslatedPopups SET CascadeLock = 1"_s);
  const QString db = LanguageDb(language);
  // Closed first, so that the values are read from the file through another connection and not
  // from the module's datasets.
  module->dbTr->Close();
  EXPECT_EQ(Scalar(db, u"SELECT TranslatedString FROM TranslatedStrings"_s).toString(), longer);
  EXPECT_EQ(Scalar(db, u"SELECT CascadeLock FROM TranslatedPopups"_s).toInt(), 1);
}

// A language a version-2 project kept (its row of the language list marked 47)
// is converted when it is loaded, after the warning, with the connection that
// holds its translated tables, and only once.
TEST_F(TrLanguage, AMarkedLanguageIsConvertedOnceWhenItIsLoaded) {
  ASSERT_TRUE(Add(u"French (France)"_s).ok);
  module->db->Execute(u"UPDATE TranslatedProject SET ImageIndex = 47 WHERE TrLanguage = 'French (France)'"_s);
  module->dsTr->Requery();  // as an opening of the project reads it
  // The installed conversion belongs to the whole program and not to this test, so it is kept here
  // and put back once both loads are done.
  const TV2TranslationMigration previous = InstalledV2TranslationMigration();
  QStringList runs;
  // Stands in for the real conversion. It notes the language, checks that it is handed the
  // connection with the translated tables, and clears the mark in the project. Clearing it is what
  // makes the second load pass without a conversion.
  InstallV2TranslationMigration([&runs](Tdm& d, zdb::TADOConnection& tr, const QString& language) {
    runs << language;
    EXPECT_EQ(&tr, d.dbTr);
    d.db->Execute(u"UPDATE TranslatedProject SET ImageIndex = 0 WHERE TrLanguage = ?"_s, {language});
    return true;
  });
  TRecordingViews views;
  // One answer is prepared for two loads, as the warning belongs to the conversion and the second
  // load has none to do.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_MIGRATE_PROJECT"_s, Ok());
  EXPECT_TRUE(LoadTranslationLanguage(*module, u"French (France)"_s, views));
  EXPECT_TRUE(LoadTranslationLanguage(*module, u"French (France)"_s, views));
  InstallV2TranslationMigration(previous);
  EXPECT_EQ(runs, QStringList{u"French (France)"_s});
  // The conversion changed the list behind the dataset's back, so after loading it must stand on
  // the language again and show the cleared mark.
  EXPECT_EQ(module->dsTr->FieldByName(u"TrLanguage"_s).AsString(), u"French (France)"_s);
  EXPECT_EQ(module->dsTr->FieldByName(u"ImageIndex"_s).AsInteger(), 0);
}

// The second argument of DeleteTrLanguage names the current language. The two calls differ in
// whether it equals the one to delete, and only then may the open database be closed.
TEST_F(TrLanguage, DeletingTheCurrentLanguageRemovesItsFolderAndClosesItsDatabase) {
  ASSERT_TRUE(Add(u"French"_s).ok);
  ASSERT_TRUE(Add(u"German"_s, u"0x0407"_s).ok);
  TTrLanguageViews views;
  // German was added last, so French has to be loaded to become the current language.
  ASSERT_TRUE(LoadTranslationLanguage(*module, u"French"_s, views));
  module->SetProjectProperty(63, u"French"_s);

  // Another language: the current one stays open, property 63 is cleared all the same.
  ASSERT_TRUE(DeleteTrLanguage(*module, u"German"_s, u"French"_s));
  EXPECT_FALSE(QFileInfo::exists(folder + u"/Translations/German"_s));
  // French is the one that is open, and deleting German must not disturb it.
  EXPECT_TRUE(module->dbTr->Connected());
  EXPECT_EQ(module->GetProjectProperty(63), QString());
  EXPECT_EQ(Scalar(path, u"select count(*) from TranslatedProject where TrLanguage='German'"_s).toInt(), 0);

  // The first deletion cleared the property, so it is set again. Otherwise the check after the
  // second deletion would hold without anything having been done.
  module->SetProjectProperty(63, u"French"_s);
  ASSERT_TRUE(DeleteTrLanguage(*module, u"French"_s, u"French"_s));
  EXPECT_FALSE(QFileInfo::exists(folder + u"/Translations/French"_s));
  // The folder above the languages stays, even though the last of them is gone.
  EXPECT_TRUE(QFileInfo(folder + u"/Translations"_s).isDir());
  EXPECT_FALSE(module->dbTr->Connected());
  EXPECT_EQ(module->GetProjectProperty(63), QString());
  EXPECT_EQ(Scalar(path, u"select count(*) from TranslatedProject"_s).toInt(), 0);
  // The language had its own copy of the image. Deleting that copy must not reach the project's
  // file.
  EXPECT_TRUE(QFileInfo::exists(folder + u"/Images/logo.png"_s));
}

// Pages of another registered project: the language takes their translation
// from that project's own translation of the language, when it is made and at
// every cascade; a page whose project has no such translation is marked 12 and
// counted nowhere. A heading's editable flag goes into its translation store,
// and follows the project's at the next cascade.
TEST_F(TrLanguage, ReferencedPagesTakeTheirProjectsTranslationAndHeadingsTheirEditableFlag) {
  const QString language = u"French"_s;
  // The referenced project, with its own French translation.
  module->CloseProjectDatabase();
  // The second project gets a folder of its own, so that its Translations folder is not mixed up
  // with the one of Atlas.
  const QString shared = MakeProject(u"Shared"_s, u"shared"_s);
  // The ID is given outright, because the page in Atlas refers to it by number.
  Exec(shared, u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString) VALUES (7, 0, 1, 'Common', 'T', 'Common')"_s);
  ASSERT_TRUE(module->OpenProjectDatabase(shared, false));
  ASSERT_TRUE(Add(language).ok);
  module->CloseProjectDatabase();
  const QString sharedTr = QFileInfo(shared).absolutePath() + u"/Translations/French/[Shared] French.mdb"_s;
  ASSERT_TRUE(QFileInfo::exists(sharedTr));
  // Changes all three values that a reference must carry over: the title, the text and the status.
  Exec(sharedTr, u"UPDATE TranslatedTopics SET TranslatedTitle='Commun', RVTranslation=X'0A0B', StatusIndex=2 WHERE ID=7"_s);

  // Builds a property store that holds nothing but the heading flag and returns it in hex, ready
  // for an X'...' literal.
  const auto store = [](const QString& item22) {
    TPropertyStore s;
    s.SetItem(PageProp::EditableHeading, item22);
    return QString::fromLatin1(s.ToStoredBytes().toHex());
  };
  // Project 1 is found by joining the folder, which ends in a slash, and the file name. Project 2
  // below has a folder that does not exist, so no translation can be found for it.
  Exec(path, u"INSERT INTO ProjectRegister (ID, ReferencedProject, FolderPath, FolderPath2) VALUES (1, 'Shared', '%1/', 'Shared.mdb')"_s
                 .arg(QFileInfo(shared).absolutePath()));
  Exec(path, u"INSERT INTO ProjectRegister (ID, ReferencedProject, FolderPath, FolderPath2) VALUES (2, 'Gone', '%1/gone/', 'Gone.mdb')"_s
                 .arg(folder));
  // Page 20 stands for page 7 of project 1, which has a French translation. Page 21 points into
  // the missing project 2, and must end up with status 12.
  Exec(path, u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, ReferencedProject, ReferencedID) "
             "VALUES (20, 0, 5, 'Common', 'T', 'Common', 1, 7)"_s);
  Exec(path, u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, ReferencedProject, ReferencedID) "
             "VALUES (21, 0, 6, 'Lost', 'T', 'Lost', 2, 3)"_s);
  Exec(path, u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, Properties) "
             "VALUES (22, 0, 7, 'Chapter', 'H', 'Chapter', X'%1')"_s.arg(store(u"Yes"_s)));
  // The flag is there but says "No", and the page is no heading by its type either. It must get no
  // property store in the translation until the flag changes.
  Exec(path, u"UPDATE Topics SET Properties=X'%1' WHERE Title='Printing'"_s.arg(store(u"No"_s)));
  ASSERT_TRUE(module->OpenProjectDatabase(path, false));
  ASSERT_TRUE(Add(language).ok);

  const QString tr = LanguageDb(language);
  const auto value = [&](const char* column, int id) {
    return Scalar(tr, u"SELECT %1 FROM TranslatedTopics WHERE ID=%2"_s.arg(QLatin1String(column)).arg(id));
  };
  // The project keeps the flag as PageProp::EditableHeading, and the translation in a store of its
  // own as TrPageProp::EditableHeading. This reads the second, and a store without the item gives
  // no "Yes".
  const auto heading = [&](int id) {
    TPropertyStore s;
    s.LoadFromStoredBytes(value("TranslationProperties", id).toByteArray());
    return s.Item(TrPageProp::EditableHeading);
  };
  EXPECT_EQ(value("TranslatedTitle", 20).toString(), u"Commun"_s);
  EXPECT_EQ(value("RVTranslation", 20).toByteArray(), QByteArray("\x0a\x0b"));
  // Status 2 comes from the other project's translation. A page seeded from the base would have 0.
  EXPECT_EQ(value("StatusIndex", 20).toInt(), 2);
  EXPECT_EQ(value("StatusIndex", 21).toInt(), 12);
  EXPECT_EQ(heading(22), u"Yes"_s);
  const qint64 printing = Scalar(path, u"SELECT ID FROM Topics WHERE Title='Printing'"_s).toLongLong();
  EXPECT_TRUE(value("TranslationProperties", int(printing)).isNull()) << "a page that is no editable heading keeps no store";
  // Adds up the red, amber and green counters, so a page with any other status is missing from the
  // sum.
  const auto counted = [&] {
    return Scalar(tr, u"SELECT TopicsR + TopicsA + TopicsG FROM TranslatedStatus WHERE TrLanguage='French'"_s).toInt();
  };
  // There are five rows: Welcome, Printing, Common, Lost and Chapter, as the merge entry was left
  // out. The counters must give four, because Lost has status 12.
  const int rows = Scalar(tr, u"SELECT COUNT(*) FROM TranslatedTopics"_s).toInt();
  EXPECT_EQ(counted(), rows - 1) << "the page marked 12 is in no counter";

  // The referenced translation moves on; the heading is no longer editable, Printing now is.
  Exec(sharedTr, u"UPDATE TranslatedTopics SET TranslatedTitle='Commun partagé', StatusIndex=1 WHERE ID=7"_s);
  // The two flags trade places, so that one cascade has to turn an editable heading off and make a
  // store for a page that had none.
  Exec(path, u"UPDATE Topics SET Properties=X'%1' WHERE ID=22"_s.arg(store(u"No"_s)));
  Exec(path, u"UPDATE Topics SET Properties=X'%1' WHERE Title='Printing'"_s.arg(store(u"Yes"_s)));
  const TTrCascadeResult run = CascadeTrPageChanges(*module, {language, u"1.1"_s, true, {}});
  ASSERT_TRUE(run.ok) << run.message.toStdString();
  EXPECT_EQ(value("TranslatedTitle", 20).toString(), u"Commun partagé"_s);
  // The status follows the other project's translation from 2 to 1.
  EXPECT_EQ(value("StatusIndex", 20).toInt(), 1);
  EXPECT_EQ(value("StatusIndex", 21).toInt(), 12);
  // The store stays and its item now says "No". It is not removed along with the flag.
  EXPECT_EQ(heading(22), u"No"_s);
  EXPECT_EQ(heading(int(printing)), u"Yes"_s);
  EXPECT_EQ(counted(), rows - 1);
}

// The merge of pages: one row per case, run as one cascade over a project
// whose base changed after the language was added.
TEST_F(TrLanguage, CascadeCarriesBaseChangesIntoThePagesByStatusAndLock) {
  // One page and what the cascade must make of it. The first four members set the page up, and the
  // last three say what is expected.
  struct Case {
    const char* title;      // the page, in the base when the language was added
    int status;             // its translation's status then
    bool locked;            // CascadeLock
    const char* newTitle;   // the base title afterwards ("" unchanged)
    const char* original;   // expected afterwards
    const char* translated;
    bool reported;          // a CHANGE! line names it
  };
  // 'Green' has the translation 'Vert', so only its original becomes 'Green 2'. 'Red' has none, so
  // both texts become 'Red 2', and that gets no line of its own in the log. 'Locked' keeps both
  // its texts, yet the difference is reported. 'Same' shows that a page without a change in the
  // base is left alone.
  const Case cases[] = {
      {"Green", 2, false, "Green 2", "Green 2", "Vert", true},
      {"Red", 0, false, "Red 2", "Red 2", "Red 2", false},
      {"Locked", 2, true, "Locked 2", "Locked", "Vert", true},
      {"Same", 2, false, "", "Same", "Vert", false},
  };
  for (const Case& c : cases)
    Exec(path, u"INSERT INTO Topics (ParentID, Sequence, Title, PageType) VALUES (0, 9, '%1', 'T')"_s.arg(QString::fromLatin1(c.title)));
  // The pages were written to the file past the open module, so the project is opened again before
  // the language is seeded from it.
  module->CloseProjectDatabase();
  ASSERT_TRUE(module->OpenProjectDatabase(path, false));
  ASSERT_TRUE(Add(u"French"_s).ok);
  const QString tr = LanguageDb(u"French"_s);
  for (const Case& c : cases) {
    // A page with status 0 is left just as it was seeded, original and translated text equal,
    // which is what lets it follow the base.
    if (c.status != 0)
      Exec(tr, u"UPDATE TranslatedTopics SET TranslatedTitle='Vert', StatusIndex=%1, CascadeLock=%2 WHERE OriginalTitle='%3'"_s
                   .arg(c.status).arg(c.locked ? 1 : 0).arg(QString::fromLatin1(c.title)));
    // An empty newTitle means that the base keeps its title, so there is nothing to update.
    if (*c.newTitle)
      Exec(path, u"UPDATE Topics SET Title='%1' WHERE Title='%2'"_s.arg(QString::fromLatin1(c.newTitle), QString::fromLatin1(c.title)));
  }
  // Together with the new page below this gives the cascade a row to delete and a row to add in
  // the same run as the changed ones.
  Exec(path, u"DELETE FROM Topics WHERE Title='Printing'"_s);
  Exec(path, u"INSERT INTO Topics (ParentID, Sequence, Title, PageType) VALUES (0, 10, 'Brand new', 'T')"_s);

  // Update Status Icons off: statuses stay as they were.
  const TTrCascadeResult first = CascadeTrPageChanges(*module, {u"French"_s, u"1.1"_s, false, {}});
  ASSERT_TRUE(first.ok) << first.message.toStdString();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // A page has the same ID in both databases, so it is looked up in the base by its present
    // title. The original title in the translation would not do, since the locked page keeps its
    // old one.
    const QString id = Scalar(path, u"select ID from Topics where Title='%1'"_s.arg(QString::fromLatin1(*c.newTitle ? c.newTitle : c.title))).toString();
    const QString where = u" FROM TranslatedTopics WHERE ID="_s + id;
    EXPECT_EQ(Scalar(tr, u"select OriginalTitle"_s + where).toString(), QString::fromLatin1(c.original));
    EXPECT_EQ(Scalar(tr, u"select TranslatedTitle"_s + where).toString(), QString::fromLatin1(c.translated));
    EXPECT_EQ(Scalar(tr, u"select StatusIndex"_s + where).toInt(), c.status);
    // The search text ends with the closing quote after the old title, so "Green" is not taken for
    // a line that begins with "Green 2".
    const bool reported = !first.logLines.filter(u"CHANGE! Topic Title: \""_s + QString::fromLatin1(c.title) + u'"').isEmpty();
    EXPECT_EQ(reported, c.reported);
  }
  EXPECT_TRUE(first.logLines.contains(u"    NEW! Added Topic: \"Brand new\""_s));
  EXPECT_TRUE(first.logLines.contains(
      u"    DELETION! Topic \"Printing\" has been deleted from the Translation as it no longer exists in the Base Language"_s));
  EXPECT_TRUE(first.logLines.contains(u"    Some Un-translated text was updated"_s));
  EXPECT_TRUE(first.logLines.contains(u"Popups"_s));
  // A page added by a cascade carries the revision of that run, while the seeded ones started at
  // 1.0.
  EXPECT_EQ(Scalar(tr, u"select TrRevision from TranslatedTopics where OriginalTitle='Brand new'"_s).toString(), u"1.1"_s);
  EXPECT_EQ(Scalar(tr, u"select count(*) from TranslatedRevisions"_s).toInt(), 2);
  // Six pages are left: Welcome, the four cases and Brand new. Adding, deleting and changing pages
  // in one run must leave the counters in step with the rows.
  EXPECT_EQ(Scalar(tr, u"select TopicsR + TopicsA + TopicsG from TranslatedStatus"_s).toInt(),
            Scalar(tr, u"select count(*) from TranslatedTopics"_s).toInt());

  // Icons on: a changed green page turns amber.
  Exec(path, u"UPDATE Topics SET Title='Green 3' WHERE Title='Green 2'"_s);
  // The same revision, 1.1, is used again, so this run replaces the log of the last one and adds
  // no row.
  ASSERT_TRUE(CascadeTrPageChanges(*module, {u"French"_s, u"1.1"_s, true, {}}).ok);
  EXPECT_EQ(Scalar(tr, u"select StatusIndex from TranslatedTopics where OriginalTitle='Green 3'"_s).toInt(), 1);

  // Nothing new in the base: every section but the topics says "No changes"
  // (the general texts, popups, index, documentation, web site, variables,
  // strings and images); the locked page keeps its old original, so it is
  // still reported; the same revision keeps one row.
  const TTrCascadeResult quiet = CascadeTrPageChanges(*module, {u"French"_s, u"1.1"_s, true, {}});
  ASSERT_TRUE(quiet.ok);
  EXPECT_EQ(quiet.logLines.count(u"    No changes"_s), 8);
  EXPECT_TRUE(quiet.logLines.contains(u"    No changes to Windows"_s));
  // The lock keeps 'Locked' as the original while the base says 'Locked 2', so the two differ
  // again at every run.
  EXPECT_EQ(quiet.logLines.filter(u"CHANGE! Topic Title: \"Locked\""_s).size(), 1);
  EXPECT_EQ(Scalar(tr, u"select count(*) from TranslatedRevisions"_s).toInt(), 2);

  // A failure inside the topics leaves both databases as they were.
  Exec(path, u"UPDATE Topics SET Title='Green 4' WHERE Title='Green 3'"_s);
  dialogs->Reset();
  dialogs->Expect(TDialogKind::PlainMessage, u"nothing was changed"_s, Ok());
  // The revision's log, written after the pages, is refused by the database:
  // another language's row of the same revision already has one.
  ExecSqlite(tr, u"INSERT INTO TranslatedRevisions (TrLanguage, TrRevision, Log) VALUES ('Other', '1.2', X'00');"
                 "CREATE UNIQUE INDEX only_once ON TranslatedRevisions (TrRevision) WHERE TrRevision = '1.2' AND Log IS NOT NULL;"_s);
  // Revision 1.2 is new, so the run has to make a row for it, and the planted index refuses the
  // log. By then 'Green 4' has already been merged and must be taken back.
  EXPECT_FALSE(CascadeTrPageChanges(*module, {u"French"_s, u"1.2"_s, true}).ok);
  // The row of 'Other' has revision 1.2 as well, so it must go before the count of such rows below
  // can be 0.
  ExecSqlite(tr, u"DROP INDEX only_once; DELETE FROM TranslatedRevisions WHERE TrLanguage = 'Other';"_s);
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_EQ(Scalar(tr, u"select count(*) from TranslatedTopics where OriginalTitle='Green 4'"_s).toInt(), 0);
  EXPECT_EQ(Scalar(tr, u"select count(*) from TranslatedRevisions where TrRevision='1.2'"_s).toInt(), 0);
  // The dialog only says that nothing was changed. The program's log keeps the database's own
  // error, and that shows that the planted index was the cause.
  EXPECT_TRUE(Logged(u"UNIQUE constraint failed: TranslatedRevisions.TrRevision"_s));
}

}  // namespace
}  // namespace zeruzi::test
