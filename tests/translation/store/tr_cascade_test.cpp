// tr_cascade_test.cpp
//
// Cascade Changes over every section besides the pages: the general texts,
// help windows, keyword index, documentation, web site, variables and
// strings, on a project made here from the template with one language. Each
// case changes the language's statuses and the base, runs the cascade and
// reads what the language holds and what the log says. A failure in any
// section leaves both databases as they were.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include "app/plini.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "store/property_indexes.h"
#include "store/store_fixture.h"
#include "store/tq_dm.h"
#include "translation/store/tr_cascade.h"
#include "translation/store/tr_cascade_base.h"
#include "translation/store/tr_store_sql.h"
#include "translation/store/tr_language_create.h"
#include "tr_package_fixture.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// Each test starts with Fresh(), which leaves the module with the project open and one language
// added. The tests then write to the database files with Exec, run CascadeTrPageChanges on the
// module and read the files back with Scalar, which opens a connection of its own. What they
// compare is therefore what the cascade stored in the files, not what a dataset still holds in
// memory.
class TrCascade : public StoreTest {
 protected:
  // A fresh project "<name>" with one language, French, made from the base.
  void Fresh(const QString& name) {
    // The table test calls this once per case, so the module may still hold the project and the
    // language of the case before. The two connections are closed one by one, because either can
    // be open without the other.
    if (module->db->Connected()) module->CloseProjectDatabase();
    if (module->dbTr->Connected()) module->dbTr->Close();
    path = MakeProject(name);
    folder = QFileInfo(path).absolutePath();
    // The rows are written before the project is opened and before the language is added, so the
    // new language is seeded with them. A statement run after Fresh() is then a difference between
    // base and translation that the cascade has to find.
    Exec(path, u"INSERT INTO Topics (ParentID, Sequence, Title, PageType, ContextString, RV) VALUES (0, 1, 'Welcome', 'T', 'Welcome', X'0102')"_s);
    Exec(path, u"INSERT INTO Popups (Title, ContextString, RV, ModifiedDateTime) VALUES ('Tip', 'tip', X'0A', '2026-01-01T00:00:00.000')"_s);
    Exec(path, u"INSERT INTO Keys (ParentID, Sequence, Keyword) VALUES (0, 1, 'Margins')"_s);
    // With a second keyword the index cases can tell one row from the whole table: after 'Margins'
    // turns red IndexR is 2, and after 'Paper' is deleted one row is left.
    Exec(path, u"INSERT INTO Keys (ParentID, Sequence, Keyword) VALUES (0, 2, 'Paper')"_s);
    // One keyword gets two links, in this order. The case with the green keyword expects the link
    // to 'Welcome' to take the translation 'Marges' and the link to 'Printing' to stay 'Margins'.
    Exec(path, u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('Margins', 'Welcome', 'Welcome')"_s);
    Exec(path, u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('Margins', 'Printing', 'Printing')"_s);
    Exec(path, u"INSERT INTO Strings (StringID, String) VALUES ('IDS_OK', 'OK')"_s);
    Exec(path, u"INSERT INTO Variables (Variable, Description, ReplaceWith, Modified) VALUES ('<%Product%>', 'name', X'41', '2026-01-01T00:00:00.000')"_s);
    Exec(path, u"UPDATE Windows SET Title='Help', HJump1Caption='Home'"_s);
    // The footer's date matters as much as its bytes. The cases that want a footer change noticed
    // move the date to June 2026, and one case changes the bytes alone and expects the cascade to
    // say nothing.
    Exec(path, u"UPDATE Documentation SET TOCTitle='Contents', Footer=X'01', FooterModified='2026-01-01T00:00:00.000'"_s);
    Exec(path, u"UPDATE Website SET TitleText='Atlas', RV=X'02', RVModified='2026-01-01T00:00:00.000'"_s);
    // A failed ASSERT leaves only the function it stands in, which must return void. So this
    // helper returns nothing, and it hands its results to the tests through the members path,
    // folder and tr.
    ASSERT_TRUE(module->OpenProjectDatabase(path, false));
    // The title has to be set before the language is added, since adding it copies the title into
    // the language's row of TranslatedProject. The general titles case relies on that: its
    // TranslatedHelpTitle is still "Atlas Help" after the project moved on to "Atlas Help 2".
    module->SetProjectProperty(ProjectProp::HelpTitle, u"Atlas Help"_s);
    TNewTrLanguage request;
    request.language = u"French"_s;
    request.lid = u"0x040c"_s;
    ASSERT_TRUE(AddTranslationLanguage(*module, request).ok);
    // For the name "Atlas3" this gives "Translations/French/[Atlas3] French.mdb" below the
    // project's folder. The path is put together here by hand, so it must keep to the naming that
    // AddTranslationLanguage uses.
    tr = folder + u"/Translations/French/["_s + name + u"] French.mdb"_s;
  }

  QString Scalar(const QString& file, const QString& sql) {
    zdb::TADOConnection db(nullptr, u"probe"_s);
    db.UseInUseMarker = false;
    db.Open(file);
    zdb::TADODataSet q(nullptr, u"q"_s);
    q.SetConnection(&db);
    q.SetCommandText(sql);
    q.Open();
    const QString v = q.IsEmpty() ? u"<none>"_s : q.Fields(0).Value().toString();
    q.Close();
    db.Close();
    return v;
  }

  // All three are set by Fresh(): the project database, the folder it lies in, and the language
  // database. They change with each call, so a copy kept from an earlier call points at the
  // earlier project.
  QString path, folder, tr;
};

// One query to run after the cascade, with the text its first value must give. The comparison is
// between strings, so a status is written "0" and a revision "1.1".
struct TCheck {
  bool onLanguage;   // false: the project database
  const char* sql;
  const char* expected;
};

// The members are used in the order they are run: the language's statements, the base's
// statements, the help title, then the cascade with the icons option, and last the checks and log
// lines. A case without checks for some table says nothing about that table.
struct TCase {
  const char* name;
  QStringList languageBefore;   // statements on the language database
  QStringList baseChange;       // statements on the project
  // Update Status Icons, passed on in the request. With it on a changed green window drops from 2
  // to 0; with it off it stays at 2, although its original text is still brought up to date.
  bool icons;
  QList<TCheck> checks;
  QStringList lines;            // log lines the run must write
  QStringList absent;           // and must not
  // Null leaves the title as Fresh() set it, so the cases that don't touch it can leave this last
  // member out.
  const char* helpTitle = nullptr;   // the project's new help title
};

// The cases pin down three rules. A red text follows the base as long as the translator has not
// written in it. A text with a translation keeps it and takes only the new original. A row with
// CascadeLock keeps its original too, though a locked string is still reported and changes its
// status.
TEST_F(TrCascade, EverySectionMergesByStatusOptionAndLock) {
  // The same ending closes the log line of a deleted window and of a deleted keyword. The lines
  // are compared whole, so the wording must match the cascade's to the letter.
  const QString deleted = u" has been deleted from the Translation as it no longer exists in the Base Language"_s;
  // StatusIndex is 0 for red, 1 for amber and 2 for green, and the R, A and G columns of
  // TranslatedStatus count the rows of each. With icons on, a changed green window, keyword,
  // footer or variable goes to 0, but a page goes to 1. General titles and strings go to 1 even
  // with icons off. Where a query joins StatusIndex and TrRevision, "21.0" reads as status 2 and
  // revision 1.0: the row was not marked by this run.
  const TCase cases[] = {
      {"green window, icons on",
       {u"UPDATE TranslatedWindows SET TranslatedTitle='Aide', StatusIndex=2"_s},
       {u"UPDATE Windows SET Title='Help 2'"_s},
       true,
       {{true, "select StatusIndex from TranslatedWindows", "0"}, {true, "select TrRevision from TranslatedWindows", "1.1"},
        {true, "select TranslatedTitle from TranslatedWindows", "Aide"}, {true, "select OriginalTitle from TranslatedWindows", "Help 2"},
        {true, "select WR from TranslatedStatus", "1"}},
       {u"    CHANGE! Window: \"Help\" has changed to \"Help 2\""_s},
       {}},
      {"green window, icons off",
       {u"UPDATE TranslatedWindows SET TranslatedTitle='Aide', StatusIndex=2"_s},
       {u"UPDATE Windows SET HJump1Caption='Start'"_s},
       false,
       {{true, "select StatusIndex from TranslatedWindows", "2"}, {true, "select TrRevision from TranslatedWindows", "1.0"},
        {true, "select OriginalHJump1Caption from TranslatedWindows", "Start"},
        {true, "select TranslatedHJump1Caption from TranslatedWindows", "Home"}},
       {u"    CHANGE! Window: \"Help\", Custom Button 1 Caption: \"Home\" has changed to \"Start\""_s},
       {}},
      {"red window refreshed",
       {},
       {u"UPDATE Windows SET Title='Help 2'"_s},
       true,
       {{true, "select TranslatedTitle from TranslatedWindows", "Help 2"}},
       {u"    Some Windows Un-translated text was updated"_s},
       {u"    CHANGE! Window: \"Help\" has changed to \"Help 2\""_s}},
      {"deleted window",
       {},
       {u"DELETE FROM Windows"_s},
       false,
       {{true, "select count(*) from TranslatedWindows", "0"}, {true, "select WR + WA + WG from TranslatedStatus", "0"}},
       {u"    DELETION! Window \"Main\""_s + deleted},
       {}},
      {"green general titles",
       {u"UPDATE TranslatedStatus SET GeneralTitles=2"_s},
       {},
       false,
       {{true, "select GeneralTitles from TranslatedStatus", "1"},
        {false, "select OriginalHelpTitle from TranslatedProject", "Atlas Help 2"},
        {false, "select TranslatedHelpTitle from TranslatedProject", "Atlas Help"}},
       {u"    Help Title Changed"_s},
       {},
       "Atlas Help 2"},
      {"green keyword, icons on",
       {u"UPDATE TranslatedKeys SET KeywordTranslated='Marges', StatusIndex=2 WHERE KeywordOriginal='Margins'"_s},
       {u"UPDATE Keys SET Keyword='Page margins' WHERE Keyword='Margins'"_s},
       true,
       {{true, "select StatusIndex from TranslatedKeys where KeywordOriginal='Page margins'", "0"},
        {true, "select KeywordTranslated from TranslatedKeys where KeywordOriginal='Page margins'", "Marges"},
        {true, "select IndexR from TranslatedStatus", "2"}},
       {u"    CHANGE! Keyword: \"Margins\" has changed to \"Page margins\""_s, u"    Some Un-translated text"_s},
       {}},
      {"green keyword, icons off; its first link takes the translation",
       {u"UPDATE TranslatedKeys SET KeywordTranslated='Marges', StatusIndex=2 WHERE KeywordOriginal='Margins'"_s},
       {},
       false,
       {{true, "select StatusIndex from TranslatedKeys where KeywordOriginal='Margins'", "2"},
        {true, "select KeywordTranslated from TranslatedKeysTopics where ContextString='Welcome'", "Marges"},
        {true, "select KeywordTranslated from TranslatedKeysTopics where ContextString='Printing'", "Margins"}},
       {},
       {u"    CHANGE! Keyword: \"Margins\" has changed to \"Page margins\""_s}},
      {"red keyword refreshed, another deleted",
       {},
       {u"UPDATE Keys SET Keyword='Page margins' WHERE Keyword='Margins'"_s, u"DELETE FROM Keys WHERE Keyword='Paper'"_s},
       true,
       {{true, "select KeywordTranslated from TranslatedKeys where KeywordOriginal='Page margins'", "Page margins"},
        {true, "select count(*) from TranslatedKeys", "1"}},
       {u"    DELETION! Index \"Paper\""_s + deleted, u"    Some Un-translated text"_s},
       {}},
      {"translated footer by its date",
       {u"UPDATE TranslatedDocumentation SET FooterTranslated=X'09', FooterStatusIndex=2, MiscStatusIndex=2"_s},
       {u"UPDATE Documentation SET Footer=X'03', FooterModified='2026-06-01T00:00:00.000'"_s},
       true,
       {{true, "select hex(FooterOriginal) from TranslatedDocumentation", "03"},
        {true, "select hex(FooterTranslated) from TranslatedDocumentation", "09"},
        {true, "select FooterStatusIndex from TranslatedDocumentation", "0"}},
       {u"    CHANGE! Footer has changed"_s},
       {u"    Some Un-translated text"_s}},
      {"footer changed without its date goes unnoticed",
       {u"UPDATE TranslatedDocumentation SET FooterTranslated=X'09', FooterStatusIndex=2, MiscStatusIndex=2"_s},
       {u"UPDATE Documentation SET Footer=X'03'"_s},
       true,
       {{true, "select hex(FooterOriginal) from TranslatedDocumentation", "01"},
        {true, "select FooterStatusIndex from TranslatedDocumentation", "2"}},
       {},
       {u"    CHANGE! Footer has changed"_s}},
      {"red footer refreshed",
       {u"UPDATE TranslatedDocumentation SET MiscStatusIndex=2"_s},
       {u"UPDATE Documentation SET Footer=X'03', FooterModified='2026-06-01T00:00:00.000'"_s},
       false,
       {{true, "select hex(FooterTranslated) from TranslatedDocumentation", "03"}},
       {u"    Some Un-translated text"_s},
       {u"    CHANGE! Footer has changed"_s}},
      {"red front cover the translator wrote in is kept",
       {u"UPDATE TranslatedDocumentation SET FrontCoverTranslated=X'07'"_s},
       {},
       true,
       {{true, "select hex(FrontCoverTranslated) from TranslatedDocumentation", "07"}},
       {},
       {}},
      {"red footer the translator wrote in is kept when its original changes",
       {u"UPDATE TranslatedDocumentation SET FooterTranslated=X'07'"_s},
       {u"UPDATE Documentation SET Footer=X'03', FooterModified='2026-06-01T00:00:00.000'"_s},
       true,
       {{true, "select hex(FooterTranslated) || '|' || hex(FooterOriginal) from TranslatedDocumentation", "07|03"}},
       {u"    CHANGE! Footer has changed"_s},
       {}},
      {"red top section the translator wrote in is kept",
       {u"UPDATE TranslatedWebsite SET RVTranslated=X'07'"_s},
       {u"UPDATE Website SET RV=X'05', RVModified='2026-06-01T00:00:00.000'"_s},
       true,
       {{true, "select hex(RVTranslated) || '|' || hex(RVOriginal) from TranslatedWebsite", "07|05"}},
       {u"    CHANGE! Top Section has changed"_s},
       {}},
      {"translated contents title",
       {u"UPDATE TranslatedDocumentation SET TOCTitleTranslated='Sommaire', MiscStatusIndex=2"_s},
       {u"UPDATE Documentation SET TOCTitle='Table of contents'"_s},
       true,
       {{true, "select TOCTitleTranslated from TranslatedDocumentation", "Sommaire"},
        {true, "select MiscStatusIndex from TranslatedDocumentation", "0"}},
       {u"    CHANGE! TOC Title has changed from \"Contents\" to \"Table of contents\""_s},
       {}},
      {"translated web-site title",
       {u"UPDATE TranslatedWebsite SET TitleTextTranslated='Atlas FR', MiscStatusIndex=2, TopStatusIndex=2"_s},
       {u"UPDATE Website SET TitleText='Atlas 2'"_s},
       false,
       {{true, "select TitleTextTranslated from TranslatedWebsite", "Atlas FR"},
        {true, "select TitleTextOriginal from TranslatedWebsite", "Atlas 2"},
        {true, "select MiscStatusIndex from TranslatedWebsite", "2"}},
       {u"    CHANGE! Title has changed from \"Atlas\" to \"Atlas 2\""_s},
       {u"    Some Un-translated text was changed"_s}},
      {"red web-site top section follows the base",
       {u"UPDATE TranslatedWebsite SET MiscStatusIndex=2"_s},
       {u"UPDATE Website SET RV=X'05', RVModified='2026-06-01T00:00:00.000'"_s},
       false,
       {{true, "select hex(RVTranslated) from TranslatedWebsite", "05"}},
       {u"    Some Un-translated text was changed"_s},
       {}},
      {"red variable by its date",
       {},
       {u"UPDATE Variables SET ReplaceWith=X'42', Modified='2026-06-01T00:00:00.000'"_s},
       true,
       {{true, "select hex(ReplaceWithTranslated) from TranslatedVariables", "42"}},
       {u"    Some Un-translated text"_s},
       {}},
      {"green variable, icons on",
       {u"UPDATE TranslatedVariables SET ReplaceWithTranslated=X'43', StatusIndex=2"_s},
       {u"UPDATE Variables SET ReplaceWith=X'42', Modified='2026-06-01T00:00:00.000'"_s},
       true,
       {{true, "select hex(ReplaceWithTranslated) from TranslatedVariables", "43"},
        {true, "select StatusIndex from TranslatedVariables", "0"}, {true, "select VR from TranslatedStatus", "1"}},
       {u"    CHANGE! Variable: \"<%Product%>\" has changed\""_s},
       {}},
      {"green string turns amber whatever the option",
       {u"UPDATE TranslatedStrings SET TranslatedString='D''accord', StatusIndex=2"_s},
       {u"UPDATE Strings SET String='Okay'"_s},
       false,
       {{true, "select StatusIndex from TranslatedStrings", "1"}, {true, "select OriginalString from TranslatedStrings", "Okay"},
        {true, "select StringsA from TranslatedStatus", "1"}},
       {u"    CHANGE! StringID: [IDS_OK] String has changed from \"OK\" to \"Okay\""_s},
       {}},
      {"locked green string keeps its original",
       {u"UPDATE TranslatedStrings SET TranslatedString='D''accord', StatusIndex=2, CascadeLock=1"_s},
       {u"UPDATE Strings SET String='Okay'"_s},
       true,
       {{true, "select StatusIndex from TranslatedStrings", "1"}, {true, "select OriginalString from TranslatedStrings", "OK"},
        {true, "select TrRevision from TranslatedStrings", "1.1"}},
       {u"    CHANGE! StringID: [IDS_OK] String has changed from \"OK\" to \"Okay\""_s},
       {}},
      {"changed string id",
       {u"UPDATE TranslatedStrings SET TranslatedString='D''accord', StatusIndex=2"_s},
       {u"UPDATE Strings SET StringID='IDS_OKAY'"_s},
       false,
       {{true, "select TranslatedString from TranslatedStrings", "OK"}, {true, "select StringID from TranslatedStrings", "IDS_OKAY"}},
       {u"    Deleted StringID: IDS_OK"_s, u"    Added New StringID: IDS_OKAY"_s},
       {}},
      {"green page retitled and rewritten with an older date",
       {u"UPDATE TranslatedTopics SET StatusIndex=2, TranslatedTitle='Bienvenue', ModifiedDateTime='2026-06-01T00:00:00.000'"_s},
       {u"UPDATE Topics SET Title='Welcome 2', RV=X'0103', ModifiedDateTime='2026-01-01T00:00:00.000'"_s},
       true,
       {{true, "select hex(RVOriginal) from TranslatedTopics", "0103"}, {true, "select TranslatedTitle from TranslatedTopics", "Bienvenue"},
        {true, "select StatusIndex from TranslatedTopics", "1"},
        {true, "select ModifiedDateTime from TranslatedTopics", "2026-01-01T00:00:00.000"}},
       {u"    CHANGE! Topic Title: \"Welcome\" has changed to \"Welcome 2\""_s,
        u"    CHANGE! Topic Help Text for \"Welcome 2\" has changed. Please compare the changes in the ORIGINAL section"_s},
       {}},
      {"page rewritten without a new date: its original still follows",
       {u"UPDATE TranslatedTopics SET StatusIndex=2, RVTranslation=X'09'"_s},
       {u"UPDATE Topics SET RV=X'0104'"_s},
       true,
       {{true, "select hex(RVOriginal) from TranslatedTopics", "0104"}, {true, "select hex(RVTranslation) from TranslatedTopics", "09"},
        {true, "select StatusIndex || TrRevision from TranslatedTopics", "21.0"}},
       {},
       {u"    CHANGE! Topic Help Text for \"Welcome\" has changed. Please compare the changes in the ORIGINAL section"_s}},
      {"locked green popup: its title is neither compared nor copied",
       {u"UPDATE TranslatedPopups SET StatusIndex=2, TranslatedTitle='Astuce', CascadeLock=1"_s},
       {u"UPDATE Popups SET Title='Tip 2'"_s},
       true,
       {{true, "select OriginalTitle || '|' || TranslatedTitle from TranslatedPopups", "Tip|Astuce"},
        {true, "select StatusIndex || TrRevision from TranslatedPopups", "21.0"}},
       {},
       {u"    CHANGE! Popup Title: \"Tip\" has changed to \"Tip 2\""_s}},
      {"locked red popup keeps its translated title",
       {u"UPDATE TranslatedPopups SET CascadeLock=1"_s},
       {u"UPDATE Popups SET Title='Tip 2'"_s},
       true,
       {{true, "select OriginalTitle || '|' || TranslatedTitle from TranslatedPopups", "Tip|Tip"}},
       {},
       {}},
      {"green popup retitled and rewritten",
       {u"UPDATE TranslatedPopups SET StatusIndex=2, TranslatedTitle='Astuce'"_s},
       {u"UPDATE Popups SET Title='Tip 2', RV=X'0B', ModifiedDateTime='2026-06-01T00:00:00.000'"_s},
       false,
       {{true, "select hex(RVOriginal) || '|' || hex(RVTranslation) from TranslatedPopups", "0B|0A"},
        {true, "select OriginalTitle || '|' || TranslatedTitle from TranslatedPopups", "Tip 2|Astuce"}},
       {u"    CHANGE! Popup Title: \"Tip\" has changed to \"Tip 2\""_s,
        u"    CHANGE! Popup Help Text has changed. Compare the changes in the ORIGINAL section"_s},
       {}},
      {"nothing changed",
       {},
       {},
       true,
       {{true, "select count(*) from TranslatedRevisions where TrRevision='1.1'", "1"}},
       {u"    No changes to Windows"_s, u"General"_s, u"Index"_s, u"Documentation"_s, u"Website"_s, u"Variables"_s, u"Strings"_s},
       {u"    Some Un-translated text"_s}},
  };
  // Numbers the projects Atlas1, Atlas2 and so on, so that each case works on new databases and
  // nothing carries over from the case before.
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(u"Atlas"_s + QString::number(++n));
    // The language is brought to its starting state first, and the base changes after that. Both
    // come after Fresh(), because a base change made earlier would have been seeded into the
    // language and the cascade would find no difference.
    for (const QString& sql : c.languageBefore) Exec(tr, sql);
    for (const QString& sql : c.baseChange) Exec(path, sql);
    // The result of this case is looked for in the project database and not in the language's,
    // because the help titles of a language are kept in its TranslatedProject row.
    if (c.helpTitle) module->SetProjectProperty(ProjectProp::HelpTitle, QString::fromLatin1(c.helpTitle));
    // The language was made as revision 1.0, so a row that shows 1.1 afterwards was marked by this
    // run. A green window with icons off keeps 1.0 even though its original was updated.
    TTrCascadeRequest request{u"French"_s, u"1.1"_s, c.icons, {}};
    const TTrCascadeResult result = CascadeTrPageChanges(*module, request);
    // This stands in the test itself, so a failed run ends the whole table and not just this case.
    // The checks below use EXPECT and let the remaining ones go on.
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    for (const TCheck& check : c.checks)
      EXPECT_EQ(Scalar(check.onLanguage ? tr : path, QString::fromLatin1(check.sql)), QString::fromLatin1(check.expected)) << check.sql;
    // contains() looks for a whole entry of the list, so the four leading spaces and the quotes
    // count.
    for (const QString& line : c.lines) EXPECT_TRUE(result.logLines.contains(line)) << line.toStdString();
    for (const QString& line : c.absent) EXPECT_FALSE(result.logLines.contains(line)) << line.toStdString();
    // The revision keeps its log: what the run said is what the row holds.
    const QStringList stored = RevisionLogLines(QByteArray::fromHex(
        Scalar(tr, u"select hex(Log) from TranslatedRevisions where TrRevision='1.1'"_s).toLatin1()));
    // Scalar returns text, so the log's blob is fetched as hex, turned back into bytes and split
    // by RevisionLogLines. Comparing the two lists covers the order and number of the lines as
    // well as their text.
    EXPECT_EQ(stored, result.logLines);
    // The block is picked by the case's name. The name here and the one in the table have to
    // change together, or these checks are no longer run.
    if (QString::fromLatin1(c.name) == u"nothing changed") {
      // The nine are the general texts, topics, popups, index, documentation, web site, variables,
      // strings and images. count() compares whole entries, so "No changes to Windows" is not
      // among them.
      EXPECT_EQ(result.logLines.count(u"    No changes"_s), 9);   // every section but the windows' own line
      // The same revision again: one row, its log replaced by the second run's.
      const TTrCascadeResult again = CascadeTrPageChanges(*module, request);
      // The second run uses the same request, revision 1.1 included. If it added a row the count
      // below would be 2, and if it appended to the log the stored lines would be more than this
      // run's own.
      ASSERT_TRUE(again.ok);
      EXPECT_EQ(Scalar(tr, u"select count(*) from TranslatedRevisions where TrRevision='1.1'"_s), u"1"_s);
      EXPECT_EQ(RevisionLogLines(QByteArray::fromHex(
                    Scalar(tr, u"select hex(Log) from TranslatedRevisions where TrRevision='1.1'"_s).toLatin1())),
                again.logLines);
    }
  }
}

// With another translation as the base a refusal half-way (in the index,
// after the general texts, windows and pages took that translation's texts)
// leaves the project, the language and the base translation as they were;
// the next run takes them.
TEST_F(TrCascade, AFailureWithAnotherTranslationAsTheBaseLeavesEveryDatabaseAsItWas) {
  // Italian is added beside French on the same project, and only its translated columns are
  // changed below. Those are the texts French must receive as its originals, in place of the
  // project's own.
  Fresh(u"Atlas"_s);
  TNewTrLanguage italian;
  italian.language = u"Italian"_s;
  italian.lid = u"0x0410"_s;
  ASSERT_TRUE(AddTranslationLanguage(*module, italian).ok);
  const QString it = folder + u"/Translations/Italian/[Atlas] Italian.mdb"_s;
  Exec(it, u"UPDATE TranslatedWindows SET TranslatedTitle='Guida'"_s);
  Exec(it, u"UPDATE TranslatedTopics SET TranslatedTitle='Benvenuto'"_s);
  Exec(it, u"UPDATE TranslatedKeys SET KeywordTranslated='Margini' WHERE KeywordOriginal='Margins'"_s);
  // The translated help title is the one text here that is not in the Italian database. It stands
  // in Italian's row of the project's language list.
  Exec(path, u"UPDATE TranslatedProject SET TranslatedHelpTitle='Guida di Atlas' WHERE TrLanguage='Italian'"_s);
  // Italian was added last, but the cascade is for French, so the module's translation connection
  // is put on the French file.
  ASSERT_TRUE(module->OpenTranslationDatabase(tr));
  // The row of 'Other' already holds 'Margini', and the partial index allows that value once. When
  // the cascade writes 'Margini' as the original of the French keyword, the database refuses it,
  // at a point where earlier sections have already been merged.
  ExecSqlite(tr, u"INSERT INTO TranslatedKeys (TrLanguage, KeywordOriginal) VALUES ('Other', 'Margini');"
                 "CREATE UNIQUE INDEX only_once ON TranslatedKeys (KeywordOriginal) WHERE KeywordOriginal = 'Margini';"_s);
  // Taken after the extra row and index are in, so that a difference later can come only from the
  // cascade. Equal hashes mean that the files are the same byte for byte.
  const QByteArray projectBefore = FileHash(path), languageBefore = FileHash(tr), baseBefore = FileHash(it);
  // The last member names the translation to use as the base. The other tests leave it out and the
  // project's own texts are the base.
  TTrCascadeRequest request{u"French"_s, u"1.1"_s, true, false, {}, false, u"Italian"_s};
  dialogs->Reset();
  // The message and its answer have to be lined up before the call that shows it. AllConsumed()
  // then proves that the user was told.
  dialogs->Expect(TDialogKind::PlainMessage, u"nothing was changed"_s, Ok());
  EXPECT_FALSE(CascadeTrPageChanges(*module, request).ok);
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_EQ(FileHash(path), projectBefore);
  EXPECT_EQ(FileHash(tr), languageBefore);
  EXPECT_EQ(FileHash(it), baseBefore);

  // Takes away just what caused the refusal. The request is then repeated unchanged, which shows
  // that the failed run left nothing behind that stands in the way of the next.
  ExecSqlite(tr, u"DROP INDEX only_once; DELETE FROM TranslatedKeys WHERE TrLanguage = 'Other';"_s);
  dialogs->Reset();
  const TTrCascadeResult again = CascadeTrPageChanges(*module, request);
  ASSERT_TRUE(again.ok) << again.message.toStdString();
  EXPECT_EQ(FileHash(it), baseBefore) << "the base translation is only read";
  EXPECT_EQ(Scalar(tr, u"select OriginalTitle from TranslatedWindows"_s), u"Guida"_s);
  EXPECT_EQ(Scalar(tr, u"select OriginalTitle from TranslatedTopics"_s), u"Benvenuto"_s);
  // The lowest ID is the row seeded from 'Margins'. It is still red, so its translated text
  // follows the new original and becomes 'Margini' too.
  EXPECT_EQ(Scalar(tr, u"select KeywordTranslated from TranslatedKeys where ID=(select min(ID) from TranslatedKeys)"_s), u"Margini"_s);
  EXPECT_EQ(Scalar(path, u"select OriginalHelpTitle from TranslatedProject where TrLanguage='French'"_s), u"Guida di Atlas"_s);
  EXPECT_TRUE(again.logLines.contains(u"Using the \"Italian\" Translation as the Base Language"_s));
}

// The base translation is attached only to be read, also from a folder
// whose name holds the characters a file URI gives a meaning of its own.
TEST_F(TrCascade, TheBaseTranslationIsAttachedReadOnlyFromAnyFolder) {
  // In a file URI '%' begins an escape, '?' the query and '#' the fragment. A path put in as it
  // stands would be cut short at '#', after "50% off ", so the name has to be escaped before it is
  // attached.
  const QString odd = QFileInfo(MakeProject(u"Atlas"_s)).absolutePath() + u"/50% off #1? (yes)"_s;
  ASSERT_TRUE(QDir().mkpath(odd));
  const QString file = odd + u"/[Atlas] Italian.mdb"_s;
  {
    // The file is made with SQLite directly, in a block of its own, so that it is written and
    // closed before its hash is taken.
    sqlite3* made = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &made, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(made, "CREATE TABLE TranslatedKeys (ID INTEGER, KeywordTranslated TEXT);"
                                 "INSERT INTO TranslatedKeys VALUES (1, 'Margini');", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close_v2(made);
  }
  const QByteArray before = FileHash(file);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  // Closes the connection however the test ends, also when an ASSERT leaves it early. It is
  // declared before the runner, so the runner is destroyed first and the handle it uses is still
  // open at that moment.
  const auto close = qScopeGuard([db] { sqlite3_close_v2(db); });
  TSqlRunner sql(db);
  // The main database is in memory and the file is attached under the schema name "base", which
  // the statements below put before the table name.
  AttachReadOnly(sql, file, u"base"_s);
  EXPECT_EQ(sql.Integer(u"SELECT COUNT(*) FROM base.TranslatedKeys WHERE KeywordTranslated='Margini'"_s), 1);
  // The refusal comes from SQLite when the statement runs, and the runner turns it into an
  // exception. The hash afterwards shows that the file was not touched.
  EXPECT_THROW(sql.Exec(u"UPDATE base.TranslatedKeys SET KeywordTranslated='x'"_s), std::runtime_error);
  EXPECT_EQ(FileHash(file), before);
  // Reading must not leave a journal or another side file in the folder either, so the translation
  // has to be the only file there.
  EXPECT_EQ(QDir(odd).entryList(QDir::Files), QStringList{u"[Atlas] Italian.mdb"_s});
}

// The same changes wait in the base through all five refusals, since each failed run is undone
// completely. The last run, with nothing refusing, must therefore still find and take every one of
// them.
TEST_F(TrCascade, AFailureInAnySectionLeavesBothDatabasesAsTheyWere) {
  Fresh(u"Atlas"_s);
  Exec(tr, u"UPDATE TranslatedStrings SET StatusIndex=2"_s);
  Exec(tr, u"UPDATE TranslatedStatus SET GeneralTitles=2"_s);
  Exec(path, u"UPDATE Windows SET Title='Help 2'"_s);
  Exec(path, u"UPDATE Keys SET Keyword='Page margins' WHERE Keyword='Margins'"_s);
  Exec(path, u"UPDATE Strings SET String='Okay'"_s);
  // Only the date moves and the bytes stay X'01'. The date is what decides whether a footer counts
  // as changed, so this is enough to give the documentation something to write.
  Exec(path, u"UPDATE Documentation SET FooterModified='2026-06-01T00:00:00.000'"_s);
  module->SetProjectProperty(ProjectProp::HelpTitle, u"Atlas Help 2"_s);
  // One write after another is refused by the database itself: a row of
  // another language already holds the value the cascade writes, and a
  // unique index allows only one. From the project's language list, through
  // the windows, index and strings, to the revision's log written last.
  const struct {
    // Chooses the file that gets the row and the index. TranslatedProject belongs to the project
    // database, the other four tables to the language's.
    bool inProject;
    const char* table;
    // Goes straight after "INSERT INTO <table> ", so it starts with the column list.
    const char* sentinel;  // the other language's row
    // Goes straight after the table name in CREATE UNIQUE INDEX. The WHERE part limits the index
    // to the one value, so other repeated values in the column do no harm. For the revisions it
    // also asks for a log, so that the refusal comes when the log is written and not when the row
    // is made.
    const char* index;     // what may be there only once
  } refusals[] = {
      {true, "TranslatedProject", "(TrLanguage, OriginalHelpTitle) VALUES ('Other', 'Atlas Help 2')",
       "(OriginalHelpTitle) WHERE OriginalHelpTitle = 'Atlas Help 2'"},
      {false, "TranslatedWindows", "(TrLanguage, OriginalTitle) VALUES ('Other', 'Help 2')",
       "(OriginalTitle) WHERE OriginalTitle = 'Help 2'"},
      {false, "TranslatedKeys", "(TrLanguage, KeywordOriginal) VALUES ('Other', 'Page margins')",
       "(KeywordOriginal) WHERE KeywordOriginal = 'Page margins'"},
      {false, "TranslatedStrings", "(TrLanguage, OriginalString) VALUES ('Other', 'Okay')",
       "(OriginalString) WHERE OriginalString = 'Okay'"},
      {false, "TranslatedRevisions", "(TrLanguage, TrRevision, Log) VALUES ('Other', '1.2', X'00')",
       "(TrRevision) WHERE TrRevision = '1.2' AND Log IS NOT NULL"},
  };
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.table);
    const QString file = refusal.inProject ? path : tr, table = QString::fromLatin1(refusal.table);
    ExecSqlite(file, u"INSERT INTO %1 %2; CREATE UNIQUE INDEX only_once ON %1 %3;"_s.arg(
                         table, QString::fromLatin1(refusal.sentinel), QString::fromLatin1(refusal.index)));
    // Taken again for each refusal, after its row and index went in, because these change the file
    // themselves.
    const QByteArray projectBefore = FileHash(path), languageBefore = FileHash(tr);
    dialogs->Reset();
    dialogs->Expect(TDialogKind::PlainMessage, u"nothing was changed"_s, Ok());
    // Revision 1.2 is the value the last refusal waits for. The other four do not depend on it.
    EXPECT_FALSE(CascadeTrPageChanges(*module, {u"French"_s, u"1.2"_s, true}).ok);
    EXPECT_TRUE(dialogs->AllConsumed());
    EXPECT_EQ(FileHash(path), projectBefore);
    EXPECT_EQ(FileHash(tr), languageBefore);
    // Four of the refusals share the language database, and an index name can be used once per
    // database. Without this the next CREATE would fail, and the old index would go on refusing.
    ExecSqlite(file, u"DROP INDEX only_once; DELETE FROM %1 WHERE TrLanguage = 'Other';"_s.arg(table));
  }
  dialogs->Reset();
  EXPECT_TRUE(CascadeTrPageChanges(*module, {u"French"_s, u"1.2"_s, true, {}}).ok);
  // One value is read from each database, to show that the final run was stored in both.
  EXPECT_EQ(Scalar(tr, u"select OriginalString from TranslatedStrings"_s), u"Okay"_s);
  EXPECT_EQ(Scalar(path, u"select OriginalHelpTitle from TranslatedProject"_s), u"Atlas Help 2"_s);
}

}  // namespace
}  // namespace zeruzi::test
