// tq_project_test.cpp
#include "store/tq_project.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "app/charsets.h"
#include "app/contextstrings.h"
#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "platform/sys/keyboard.h"
#include "platform/zip/zip.h"
#include "store/property_indexes.h"
#include "store_fixture.h"

using namespace zeruzi;
using namespace zeruzi::test;
using namespace Qt::StringLiterals;

namespace {

// Runs the project commands (save, open, recent list, new, save as, rename, delete, compact, back
// up, clear locks, settings) against database files in a temporary folder. The fixture builds a
// TProjectCommands over the data module it inherits and wires hooks that record callbacks in its
// members, so a test can check what the commands asked the user interface to do. Dialog answers
// are queued before the command that shows them. Results are then read back from the module, from
// the disk, or through a second data module that opens the same file. Two tests need no project
// and check only how text is formatted.
class Commands : public StoreTest {
 protected:
  // The base set-up comes first because everything after it relies on module. A hook a test needs
  // beyond these three is set in the test itself, before the command runs.
  void SetUp() override {
    StoreTest::SetUp();
    // plIni is global, so the template folder is set again for each test; NewProject looks for its
    // template there, and one test points it at a missing folder on purpose.
    plIni.DirTemplates = QFileInfo(TemplateDatabase()).absolutePath();
    commands = std::make_unique<TProjectCommands>(*module);
    commands->Hooks.EditorsModified = [this] { return editorsModified; };
    // Records which kind of sender started the save and, when asked, starts a second Save All from
    // inside the first. Only the refusal of that nested call keeps the two from calling each other
    // without end.
    commands->Hooks.SaveCurrentPage = [this](bool fromButton) {
      savedPages << fromButton;
      if (saveAgainInsidePageSave) commands->btnSaveProjectClick(TSaveSender::SaveAllButton);
    };
    commands->Hooks.MakeTopicCurrent = [this](int id) { madeCurrent << id; };
    module->Hooks.TerminateApplication = [this] { ++terminated; };
  }
  // The commands were built on *module, so they go before the base class tears its part down.
  void TearDown() override {
    commands.reset();
    StoreTest::TearDown();
  }
  // Opens the project through Open Project as a user picking the file.
  void OpenThroughCommand(const QString& path) {
    // The answer has to be queued before the click, because the click itself asks for the file and
    // expects a reply at once.
    dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(path));
    commands->btnOpenProjectClick();
  }
  // Derives the whole answer from a name: "Atlas" gets the title "Atlas Help". The folder is
  // relative to the temporary directory and may have several levels.
  TNewProjectAnswer NewAnswer(const QString& name, const QString& folder) {
    TNewProjectAnswer a;
    a.ProjectName = name;
    a.Title = name + u" Help"_s;
    a.ProjectDir = tmp.path() + u'/' + folder;
    return a;
  }

  std::unique_ptr<TProjectCommands> commands;
  // What the EditorsModified hook reports; it lets a test claim an edited page without having an
  // editor.
  bool editorsModified = false;
  bool saveAgainInsidePageSave = false;
  // One entry per page save, holding the fromButton flag, so both the number and the origin of the
  // saves can be compared.
  QList<bool> savedPages;
  // The topic ids passed to MakeTopicCurrent, in call order; -1 is recorded when no opening page
  // number was found.
  QList<int> madeCurrent;
  // Counts requests to end the application, which here ends nothing.
  int terminated = 0;
};

// ---------------------------------------------------------------- Save All

TEST_F(Commands, SaveAllBeforeAnyProjectDoesNothingAndLeavesNoFlag) {
  commands->btnSaveProjectClick();
  // The flag marks a save in progress. If the early exit left it set, later saves would be refused
  // as already running.
  EXPECT_FALSE(module->mw.BO_SAVING_PAGE);
  EXPECT_TRUE(savedPages.isEmpty());
}

TEST_F(Commands, SaveAllWritesTheProjectStoreAndMarksIt) {
  const QString path = MakeProject(u"Atlas"_s);
  ASSERT_TRUE(module->OpenProjectDatabase(path, false));
  // The note sign lies outside Latin-1, so the title survives the round trip only if the store is
  // written as Unicode.
  module->SetProjectProperty(ProjectProp::HelpTitle, u"Atlas Help ♪"_s);
  commands->btnSaveProjectClick();
  EXPECT_FALSE(module->mw.BO_SAVING_PAGE);
  EXPECT_FALSE(module->rvProperties.Modified());
  // A second module with its own user name reads the file afresh, so the checks see what was
  // written and not what the first module still holds in memory.
  auto reader = NewDm();
  reader->UserName = u"reader"_s;
  ASSERT_TRUE(reader->OpenProjectDatabase(path, false));
  EXPECT_EQ(reader->GetProjectProperty(ProjectProp::HelpTitle), u"Atlas Help ♪"_s);
  EXPECT_EQ(reader->GetProjectProperty(ProjectProp::SaveMark), u"R"_s);
  const QByteArray stored = reader->ds->FieldByName(u"Properties"_s).AsBytes();
  // FF FE is the byte order mark of little-endian UTF-16; the stored field has to begin with it.
  EXPECT_TRUE(stored.startsWith(QByteArray("\xFF\xFE", 2)));
  // Nothing changed since: the next Save All leaves early.
  commands->btnSaveProjectClick();
  EXPECT_TRUE(Logged(u"There are no changes to save, so exiting this method early."_s));
}

TEST_F(Commands, SaveAllSavesAnEditedPageEvenWithAnUnmodifiedStore) {
  ASSERT_TRUE(module->OpenProjectDatabase(MakeProject(u"Atlas"_s), false));
  // This first save settles the property store, so that from here on only the edited page gives
  // Save All a reason to run.
  commands->btnSaveProjectClick();
  ASSERT_FALSE(module->rvProperties.Modified());
  editorsModified = true;
  commands->btnSaveProjectClick(TSaveSender::MainWindow);
  commands->btnSaveProjectClick(TSaveSender::SaveAllButton);
  // The main window arrives as false and the button as true, which shows that the sender is passed
  // through to the page save.
  EXPECT_EQ(savedPages, (QList<bool>{false, true}));
}

TEST_F(Commands, SecondSaveAllWhileOneRunsIsRefused) {
  ASSERT_TRUE(module->OpenProjectDatabase(MakeProject(u"Atlas"_s), false));
  editorsModified = true;
  saveAgainInsidePageSave = true;
  // The outer call reaches the page save, whose hook calls Save All again. The inner call finds
  // the flag set, logs its message and returns without reaching the hook, so one page save is
  // recorded.
  commands->btnSaveProjectClick();
  EXPECT_TRUE(Logged(u"We are already saving, please wait!"_s));
  EXPECT_EQ(savedPages.size(), 1);
  // The refused inner call must not disturb the flag, and the outer call has to clear it when it
  // finishes.
  EXPECT_FALSE(module->mw.BO_SAVING_PAGE);
}

TEST_F(Commands, SaveAllWithATranslationShownAlwaysRuns) {
  const QString path = MakeProject(u"Atlas"_s);
  // The row is inserted before the project is opened, so that opening finds a translation to show.
  Exec(path, u"INSERT INTO TranslatedProject (TrLanguage, Project) VALUES ('French', 'Atlas')"_s);
  ASSERT_TRUE(module->OpenProjectDatabase(path, false));
  ASSERT_EQ(module->mw.fldTrLanguage, u"French"_s);
  QList<bool> translations;
  commands->Hooks.SaveTranslation = [&](bool fromButton) { translations << fromButton; };
  // Nothing was edited before this call, yet the translation is saved; the second call follows a
  // changed translation property. Both must reach the hook.
  commands->btnSaveProjectClick();
  module->SetTrProjectProperty(TrProjectProp::WordCountTopics, u"1,234"_s);
  commands->btnSaveProjectClick();
  EXPECT_EQ(translations, (QList<bool>{true, true}));
  EXPECT_FALSE(module->rvTrProperties.Modified());
  // Fetches the row again, so the store below is loaded from the database and not from a row read
  // earlier.
  module->dsTr->Requery();
  TPropertyStore stored;
  LoadStoreFromField(stored, module->dsTr->FieldByName(u"Properties"_s));
  EXPECT_EQ(stored.Item(TrProjectProp::WordCountTopics), u"1,234"_s);
}

// ---------------------------------------------------------------- Open Project

TEST_F(Commands, OpenProjectMovesItToTheTopOfTheRecentList) {
  const QString first = MakeProject(u"First"_s);
  const QString second = MakeProject(u"Second"_s);
  OpenThroughCommand(first);
  OpenThroughCommand(second);
  EXPECT_EQ(module->ProjectFile(), second);
  // Opening First and then Second leaves Second in slot 0 and pushes First to slot 1.
  EXPECT_EQ(commands->Recent.MRUProjectName[0], u"Second"_s);
  EXPECT_EQ(commands->Recent.MRUProjectName[1], u"First"_s);
  EXPECT_EQ(commands->Recent.MRUProjectPath[1], QFileInfo(first).absolutePath());
  // The settings file counts from one: Project1 is slot 0 of the list.
  EXPECT_EQ(IniReadString(plIni.IniFile, u"UserSettings"_s, u"Project1"_s, {}), u"First"_s);
  // Neither project names an opening page, so each of the two opens passes -1.
  EXPECT_EQ(madeCurrent, (QList<int>{-1, -1}));
}

TEST_F(Commands, OpenProjectCancelledKeepsTheProjectAndMakesThePageCurrent) {
  const QString path = MakeProject(u"Atlas"_s);
  TPropertyStore store;
  store.SetItem(ProjectProp::OpeningPageID, u"12"_s);
  // The store is written as a hex blob literal straight into the closed file, so the page number
  // is already there when the project is opened.
  Exec(path, u"UPDATE Project SET Properties = X'%1'"_s.arg(QString::fromLatin1(store.ToStoredBytes().toHex())));
  OpenThroughCommand(path);
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Cancel());
  commands->btnOpenProjectClick();
  EXPECT_EQ(module->ProjectFile(), path);
  // The first 12 comes from opening the project, the second from the cancelled dialog, which makes
  // the opening page current again.
  EXPECT_EQ(madeCurrent, (QList<int>{12, 12}));
  // An item that starts with a letter leaves the -1.
  module->SetProjectProperty(ProjectProp::OpeningPageID, u"Intro"_s);
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Cancel());
  commands->btnOpenProjectClick();
  EXPECT_EQ(madeCurrent.last(), -1);
}

TEST_F(Commands, FailedOpenReturnsToThePreviousProject) {
  const QString good = MakeProject(u"Good"_s);
  OpenThroughCommand(good);
  const QString bad = tmp.path() + u"/bad.mdb"_s;
  QFile f(bad);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The file exists and can be read but holds no database, so the failure comes from its contents
  // and not from a missing file.
  f.write(QByteArray(2048, 'x'));
  f.close();
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_PROJECT_CANNOT_OPEN_NOT_TQ"_s, Ok());
  OpenThroughCommand(bad);
  // The open project is given up for the new one, so after the failure the previous file has to be
  // open and connected again.
  EXPECT_EQ(module->ProjectFile(), good);
  EXPECT_TRUE(module->db->Connected());
  // A project that failed to open must not take the top of the recent list.
  EXPECT_EQ(commands->Recent.MRUProjectName[0], u"Good"_s);
}

TEST_F(Commands, WhenThePreviousProjectFailsTooTheRecoveryRuns) {
  const QString good = MakeProject(u"Good"_s);
  OpenThroughCommand(good);
  // The database is closed before its file is removed, since an open file cannot be deleted on
  // every platform. With the file gone, falling back to the previous project has to fail as well.
  module->CloseProjectDatabase();
  QFile::remove(good);
  int asked = 0;
  commands->Hooks.RunDatabaseProblemDialog = [&] {
    ++asked;
    return TDatabaseProblemChoice::Cancel;
  };
  // Always, where other tests use Expect, because the message may appear more than once: the
  // picked file and the previous project both fail to open.
  dialogs->Always(TDialogKind::MessageBox, u"IDS_MSG_PROJECT_COULD_NOT_BE_OPENED"_s, Ok());
  OpenThroughCommand(tmp.path() + u"/missing.mdb"_s);
  // The recovery dialog is shown once, and its Cancel answer leads to a single request to end the
  // application.
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(terminated, 1);
}

TEST_F(Commands, RecoveryCanStartANewProject) {
  // Choosing a new project in the recovery dialog leads on to AskNewProject, and the answer given
  // there is used to create the project. Because that succeeds, the application is not ended.
  commands->Hooks.RunDatabaseProblemDialog = [] { return TDatabaseProblemChoice::NewProject; };
  commands->Hooks.AskNewProject = [this](const TNewProjectAnswer&, bool) {
    return std::optional<TNewProjectAnswer>(NewAnswer(u"Rescue"_s, u"Rescue"_s));
  };
  commands->RecoverFromDatabaseOpenProblem();
  EXPECT_EQ(module->mw.fldProject, u"Rescue"_s);
  EXPECT_EQ(terminated, 0);
}

TEST_F(Commands, FileNameFieldRefusesExtensions) {
  ASSERT_TRUE(module->OpenProjectDatabase(MakeProject(u"Atlas"_s), false));
  commands->fldFilenameChange(u"atlas"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::OutputFileName), u"atlas"_s);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_NO_EXTENSIONS_PLEASE"_s, Ok());
  commands->fldFilenameChange(u"atlas.chm"_s);
  // The refused name leaves the last accepted value in the store.
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::OutputFileName), u"atlas"_s);
  commands->fldHelpTitleChange(u"Title"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::HelpTitle), u"Title"_s);
}

// ---------------------------------------------------------------- recent projects

TEST_F(Commands, RecentListRules) {
  const QString a = MakeProject(u"A"_s), b = MakeProject(u"B"_s), c = MakeProject(u"C"_s);
  TRecentProjects& mru = commands->Recent;
  // Fills a slot directly, without moving entries or reporting a menu change. It splits the path
  // the way the list keeps it: the name without extension and the folder on its own.
  const auto set = [&mru](int i, const QString& path) {
    mru.MRUProjectName[i] = QFileInfo(path).completeBaseName();
    mru.MRUProjectPath[i] = QFileInfo(path).absolutePath();
  };
  set(0, a);
  set(1, b);
  set(2, c);
  QStringList menu;
  mru.OnMenuChanged = [&menu](const QStringList& names) { menu = names; };
  // The list is A, B, C. The extension is dropped whatever its case, so C.MDB matches C in slot 2;
  // C moves to the top and A and B each slide down one.
  mru.MoveProjectNameToTopOfMRU(u"C.MDB"_s, QFileInfo(c).absolutePath());
  EXPECT_EQ(mru.MRUProjectName[0], u"C"_s);
  EXPECT_EQ(mru.MRUProjectName[1], u"A"_s);
  EXPECT_EQ(mru.MRUProjectName[2], u"B"_s);
  // The menu leaves out slot 0, the project just moved to the top, and lists the ones after it.
  EXPECT_EQ(menu, (QStringList{u"A"_s, u"B"_s}));
  // The same name in another folder is a duplicate by name alone.
  const QString otherA = MakeProject(u"A"_s, u"elsewhere"_s);
  // The list was C, A, B. The old A is taken out even though its folder differs, and the new A
  // goes on top with its own folder, giving A, C, B.
  mru.MoveProjectNameToTopOfMRU(u"A"_s, QFileInfo(otherA).absolutePath());
  EXPECT_EQ(mru.MRUProjectName[0], u"A"_s);
  EXPECT_EQ(mru.MRUProjectPath[0], QFileInfo(otherA).absolutePath());
  EXPECT_EQ(mru.MRUProjectName[1], u"C"_s);
  EXPECT_EQ(mru.MRUProjectName[2], u"B"_s);
  // An empty slot 3 shows that the old A was not pushed along as a second entry.
  EXPECT_EQ(mru.MRUProjectName[3], QString());
  // A missing file keeps its place instead of moving along.
  QFile::remove(b);
  // The list was A, C, B with B's file deleted. A and C slide down and C takes slot 2 from B. New
  // has no file either, yet goes on top: the check for a missing file concerns the entries being
  // moved.
  mru.MoveProjectNameToTopOfMRU(u"New"_s, tmp.path());
  EXPECT_EQ(mru.MRUProjectName[0], u"New"_s);
  EXPECT_EQ(mru.MRUProjectName[1], u"A"_s);
  EXPECT_EQ(mru.MRUProjectName[2], u"C"_s);
  // An empty entry hides everything behind it from the menu.
  mru.MRUProjectName[3].clear();
  mru.MRUProjectName[4] = u"Hidden"_s;
  EXPECT_EQ(mru.MenuNames(), (QStringList{u"A"_s, u"C"_s}));
  // A fresh list knows only what the settings file holds, so finding C in slot 2 shows that the
  // moves were saved.
  TRecentProjects loaded;
  loaded.LoadMRU();
  EXPECT_EQ(loaded.MRUProjectName[2], u"C"_s);
  EXPECT_EQ(StripMdb(u"x.mdbqq"_s), u"x.m"_s);
}

// ---------------------------------------------------------------- new, save as, rename, delete

TEST_F(Commands, NewProjectFromTheTemplate) {
  // The help language of a new project follows the keyboard locale; fr_FR has to come out as the
  // language with code 0x040c in the check below.
  SetKeyboardLocaleOverride(u"fr_FR"_s);
  ASSERT_TRUE(commands->NewProject(NewAnswer(u"Atlas"_s, u"new/Atlas"_s)));
  SetKeyboardLocaleOverride(QString());
  // Neither "new" nor "new/Atlas" exists beforehand, so the command has to create the parent
  // folder too.
  const QString folder = tmp.path() + u"/new/Atlas"_s;
  EXPECT_TRUE(QFileInfo(folder + u"/Atlas.mdb"_s).isFile());
  EXPECT_TRUE(QFileInfo(folder + u"/Images"_s).isDir());
  EXPECT_TRUE(QFileInfo(folder + u"/Misc"_s).isDir());
  EXPECT_EQ(module->ProjectFile(), folder + u"/Atlas.mdb"_s);
  EXPECT_EQ(module->mw.fldProject, u"Atlas"_s);
  EXPECT_EQ(module->mw.fldHelpTitle, u"Atlas Help"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::OutputFileName), u"Atlas"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::TranslateVariables), u"Yes"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::FlyoverTheme), u"Long Arrow Pale Blue"_s);
  // The Pocket PC looks its options dialog proposes.
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::PocketPcContentsTitleStyle), u"100"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::PocketPcIndexItemsFont), u"Verdana"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::PocketPcIndexItemsStyle), u"000"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::PocketPcContentsItemsSize), u"10"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::PocketPcIndexTitleColor), u"#000000"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::TemplatesFolder), plIni.DirTemplates);
  // Only the end of the path is compared, because what precedes it depends on where the images are
  // found.
  EXPECT_TRUE(module->GetProjectProperty(ProjectProp::BrowseImagePrevious).endsWith(u"Images/BrowseBlueLeft.png"_s));
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::HelpLanguage), LanguageCodeToLanguageName(u"0x040c"_s));
  // The title typed once must also reach the Title field of this record, besides the project
  // property behind fldHelpTitle.
  EXPECT_EQ(module->dsW->FieldByName(u"Title"_s).AsString(), u"Atlas Help"_s);
  EXPECT_EQ(module->dsDoc->FieldByName(u"PDFCreator"_s).AsString(), u"Zeruzi"_s);
  EXPECT_EQ(commands->Recent.MRUProjectName[0], u"Atlas"_s);
  // The numbering of a new project starts here: 10001 for help ids and 2 for popups.
  EXPECT_EQ(module->GetNextHelpID(), 10001);
  EXPECT_EQ(module->GetNextPopupHelpID(), 2);
}

TEST_F(Commands, NewProjectWithoutTemplate) {
  // A folder that does not exist makes the template lookup fail; the command then reports it and
  // creates no database.
  plIni.DirTemplates = tmp.path() + u"/no-templates"_s;
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_MASTER_DB_NOT_FOUND"_s, Ok());
  EXPECT_FALSE(commands->NewProject(NewAnswer(u"Atlas"_s, u"Atlas"_s)));
  EXPECT_FALSE(QFileInfo::exists(tmp.path() + u"/Atlas/Atlas.mdb"_s));
}

// A name the project row cannot hold (50 characters) is refused by New
// Project and Save As with the reason, before anything is written; before,
// the files were copied and the command stopped half way with a log line.
TEST_F(Commands, ANameTooLongForTheProjectIsRefusedBeforeAnythingIsWritten) {
  // Exactly at the limit: this name is accepted below, and one more character makes the 51 that is
  // refused.
  const QString longest(50, u'n');
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_PROJECT_NAME_OVER_50"_s, Ok());
  EXPECT_FALSE(commands->NewProject(NewAnswer(longest + u'n', u"new"_s)));
  ASSERT_EQ(dialogs->Shown().size(), 1u);
  EXPECT_TRUE(dialogs->Shown()[0].request.text.contains(u"this one has 51"_s)) << dialogs->Shown()[0].request.text.toStdString();
  // Even the project folder must be absent, so the length is checked before any directory is made.
  EXPECT_FALSE(QFileInfo::exists(tmp.path() + u"/new"_s));

  // The filter text leaves out the first letter so that it matches both "Exception" and
  // "exception" in the log shown on failure.
  ASSERT_TRUE(commands->NewProject(NewAnswer(longest, u"new"_s))) << log.filter(u"xception"_s).join(u'\n').toStdString();
  module->SetProjectProperty(ProjectProp::HelpTitle, u"Long"_s);
  commands->btnSaveProjectClick(TSaveSender::SaveAllButton);
  // Creating the project is not enough: a project with a name of full length must also save, which
  // a second module confirms from the file.
  auto reader = NewDm();
  reader->UserName = u"reader"_s;
  ASSERT_TRUE(reader->OpenProjectDatabase(module->ProjectFile(), false));
  EXPECT_EQ(reader->GetProjectProperty(ProjectProp::HelpTitle), u"Long"_s);
  reader.reset();

  // Clears the dialogs shown so far, so the count of one below belongs to Save As alone.
  dialogs->Reset();
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_PROJECT_NAME_OVER_50"_s, Ok());
  EXPECT_FALSE(commands->SaveProjectAs(NewAnswer(QString(120, u'\u00e9'), u"copy"_s)));
  ASSERT_EQ(dialogs->Shown().size(), 1u);
  EXPECT_FALSE(QFileInfo::exists(tmp.path() + u"/copy"_s));
  // The refused copy leaves the project with the 50-character name open.
  EXPECT_EQ(QFileInfo(module->ProjectFile()).fileName(), longest + u".mdb"_s);
}

TEST_F(Commands, SaveAsCopiesTranslationsImagesAndMisc) {
  ASSERT_TRUE(commands->NewProject(NewAnswer(u"Atlas"_s, u"Atlas"_s)));
  const QString folder = tmp.path() + u"/Atlas/"_s;
  // French gets a folder, a database and an image, while German below has only a row in the table.
  // Save As has to cope with both.
  QDir().mkpath(folder + u"Translations/French/Images"_s);
  QFile::copy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/Templates/TrMaster.mdb"_s,
              folder + u"Translations/French/[Atlas] French.mdb"_s);
  // Opening for writing creates an empty file, and the temporary QFile closes it at the end of the
  // statement.
  QFile(folder + u"Translations/French/Images/fr.png"_s).open(QIODevice::WriteOnly);
  QFile(folder + u"Images/pic.png"_s).open(QIODevice::WriteOnly);
  QFile(folder + u"Misc/CustomLists.ini"_s).open(QIODevice::WriteOnly);
  module->db->Execute(u"INSERT INTO TranslatedProject (TrLanguage, Project) VALUES ('French', 'Atlas')"_s);
  module->db->Execute(u"INSERT INTO TranslatedProject (TrLanguage, Project) VALUES ('German', 'Atlas')"_s);
  module->db->Execute(u"INSERT INTO Topics (Title, HelpID) VALUES ('Kept', 10001)"_s);
  // The rows were inserted directly in the database, so the dataset has to fetch them before Save
  // As can go through them.
  module->dsTr->Requery();

  // The current name is refused.
  dialogs->Expect(TDialogKind::MessageBox, u"same as the current project name"_s, Ok());
  // The name differs from Atlas only in case and the folder is another one, and still it counts as
  // the current project.
  TNewProjectAnswer same = NewAnswer(u"atlas"_s, u"Other"_s);
  EXPECT_FALSE(commands->SaveProjectAs(same));

  // The copy goes into the folder of the original, so the two projects share Images and Misc and
  // differ in their file names.
  TNewProjectAnswer answer = NewAnswer(u"Atlas1"_s, u"Atlas"_s);
  answer.Title = u"Copy Title"_s;
  ASSERT_TRUE(commands->SaveProjectAs(answer));
  EXPECT_EQ(module->ProjectFile(), folder + u"Atlas1.mdb"_s);
  EXPECT_EQ(module->mw.fldProject, u"Atlas1"_s);
  // The database of a translation carries the project name in brackets, so the copy needs a file
  // of its own under the new name.
  EXPECT_TRUE(QFileInfo(folder + u"Translations/French/[Atlas1] French.mdb"_s).isFile());
  EXPECT_TRUE(QFileInfo(folder + u"Translations/French/Images/fr.png"_s).isFile());
  // German had no folder to copy, yet the copy gets one.
  EXPECT_TRUE(QFileInfo(folder + u"Translations/German"_s).isDir());
  EXPECT_TRUE(module->dsT->Locate(u"Title"_s, u"Kept"_s));
  // Each translation row has to name the new project, including German, which has no database.
  for (module->dsTr->First(); !module->dsTr->Eof(); module->dsTr->Next()) {
    EXPECT_EQ(module->dsTr->FieldByName(u"Project"_s).AsString(), u"Atlas1"_s);
  }
  EXPECT_EQ(module->dsDoc->FieldByName(u"PDFTitle"_s).AsString(), u"Copy Title"_s);
  // The first project is unchanged.
  auto first = NewDm();
  // A second module opens the original while the copy stays open in the first, so the name is read
  // from the original file.
  first->UserName = u"bob"_s;
  ASSERT_TRUE(first->OpenProjectDatabase(folder + u"Atlas.mdb"_s, false));
  EXPECT_EQ(first->mw.fldProject, u"Atlas"_s);

  // Into another folder: images and list styles travel along.
  ASSERT_TRUE(commands->SaveProjectAs(NewAnswer(u"Moved"_s, u"Moved"_s)));
  // This time the folder is different, so files that the copy beside the original could share have
  // to be copied as well.
  EXPECT_TRUE(QFileInfo(tmp.path() + u"/Moved/Images/pic.png"_s).isFile());
  EXPECT_TRUE(QFileInfo(tmp.path() + u"/Moved/Misc/CustomLists.ini"_s).isFile());
}

TEST_F(Commands, RenameChangesTheInternalNameAndItsSettingsFile) {
  ASSERT_TRUE(commands->NewProject(NewAnswer(u"Atlas"_s, u"Atlas"_s)));
  const QString folder = tmp.path() + u"/Atlas/"_s;
  // Makes sure the settings file exists before the rename; otherwise its absence at the end would
  // prove nothing.
  ASSERT_TRUE(QFileInfo(folder + u"Atlas.HelpSettings"_s).isFile());
  // An optional holding an empty text means the user accepted an empty name, which is not the same
  // as cancelling. The hook refers to this variable, so the test can change the answer between
  // clicks.
  std::optional<QString> typed = QString();
  commands->Hooks.GetResponse = [&typed](const QString&, const QString&, const QString&) { return typed; };
  commands->mnuRenameProjectClick();
  EXPECT_EQ(module->mw.fldProject, u"Atlas"_s);
  // A name the Project row cannot hold is refused with its reason on screen.
  typed = QString(60, u'n');
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_PROJECT_NAME_OVER_50"_s, Ok());
  commands->mnuRenameProjectClick();
  EXPECT_TRUE(dialogs->AllConsumed()) << "nothing said why the name was not taken";
  EXPECT_EQ(module->mw.fldProject, u"Atlas"_s);
  // Checks the database row as well as the value in memory, since a refused name must reach
  // neither.
  EXPECT_EQ(module->ds->FieldByName(u"Project"_s).AsString(), u"Atlas"_s);
  // A translation the project has: its database is named after the project.
  QDir().mkpath(folder + u"Translations/French"_s);
  const QString frenchBefore = folder + u"Translations/French/[Atlas] French.mdb"_s;
  // The project's own database serves as the translation here; the checks below look at its file
  // name and not at its contents.
  QFile::copy(folder + u"Atlas.mdb"_s, frenchBefore);
  module->db->Execute(u"INSERT INTO TranslatedProject (TrLanguage, Project) VALUES ('French', 'Atlas')"_s);
  typed = u"Globe"_s;
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_PROJECT_RENAMED"_s, Ok());
  commands->mnuRenameProjectClick();
  // The translation goes with the rename, so it is found under the new name.
  EXPECT_TRUE(QFileInfo(folder + u"Translations/French/[Globe] French.mdb"_s).isFile());
  EXPECT_FALSE(QFileInfo::exists(frenchBefore));
  QString trProject;
  // Reads the row from the database itself, because it was inserted behind the dataset. If no row
  // matched, the name would stay empty and the comparison would fail.
  module->db->ForEachRow(u"select Project from TranslatedProject where TrLanguage = 'French'"_s, {},
                         [&trProject](const QVector<QVariant>& row) { trProject = row[0].toString(); });
  EXPECT_EQ(trProject, u"Globe"_s);
  EXPECT_EQ(module->mw.fldProject, u"Globe"_s);
  EXPECT_EQ(module->ds->FieldByName(u"Project"_s).AsString(), u"Globe"_s);
  // A rename leaves the project's database file under its old name; the internal name, the
  // settings file and the translations are what change.
  EXPECT_TRUE(QFileInfo(folder + u"Atlas.mdb"_s).isFile());
  EXPECT_TRUE(QFileInfo(folder + u"Globe.HelpSettings"_s).isFile());
  EXPECT_FALSE(QFileInfo::exists(folder + u"Atlas.HelpSettings"_s));
}

TEST_F(Commands, DeleteRemovesOnlyTheChosenFoldersOfTheOpenProject) {
  ASSERT_TRUE(commands->NewProject(NewAnswer(u"Atlas"_s, u"Atlas"_s)));
  const QString folder = tmp.path() + u"/Atlas/"_s;
  for (const char* name : {"Translations", "PDF", "Website", "Documents", "HtmlHelp"}) {
    // The inner folder makes each of these non-empty, so removing it takes a recursive delete.
    QDir().mkpath(folder + QString::fromLatin1(name) + u"/sub"_s);
  }
  // A folder outside the project reached through a link is not followed.
  const QString outside = tmp.path() + u"/outside"_s;
  QDir().mkpath(outside);
  QFile(outside + u"/precious.txt"_s).open(QIODevice::WriteOnly);
  ASSERT_TRUE(QFile::link(outside, folder + u"WinHelp"_s));
  // An answer left at its defaults removes the output folders but keeps the database, the images
  // and the connection.
  commands->DeleteProject(TDeleteProjectAnswer{});
  for (const char* name : {"Translations", "PDF", "Website", "Documents", "HtmlHelp", "WinHelp"}) {
    // exists follows links, and the folder WinHelp points to is still there, as checked below. A
    // false result for WinHelp therefore means that the link itself is gone.
    EXPECT_FALSE(QFileInfo::exists(folder + QString::fromLatin1(name))) << name;
  }
  EXPECT_TRUE(QFileInfo(outside + u"/precious.txt"_s).isFile());
  EXPECT_TRUE(QFileInfo(folder + u"Images"_s).isDir());
  EXPECT_TRUE(QFileInfo(folder + u"Atlas.mdb"_s).isFile());
  EXPECT_TRUE(module->db->Connected());
}

TEST_F(Commands, DeleteWithTheDatabaseOpensTheChosenRecentProject) {
  const QString other = MakeProject(u"Other"_s);
  // Opened first so that it stands in slot 1 of the recent list once the new project takes slot 0.
  OpenThroughCommand(other);
  ASSERT_TRUE(commands->NewProject(NewAnswer(u"Atlas"_s, u"Atlas"_s)));
  const QString doomed = module->ProjectFile();
  // A settings value naming another file is never deleted.
  IniWriteString(plIni.IniFile, u"IDE"_s, u"LastProject"_s, other);
  TDeleteProjectAnswer answer;
  answer.DeleteDatabase = true;
  // An index into the recent list: slot 0 is the project being deleted, slot 1 is Other.
  answer.OpenRecent = 1;
  commands->DeleteProject(answer);
  // Although deletion was asked for, LastProject names a different file than the open project, so
  // neither database is removed. The chosen recent project is opened all the same.
  EXPECT_TRUE(QFileInfo(doomed).isFile());
  EXPECT_TRUE(QFileInfo(other).isFile());
  EXPECT_EQ(module->ProjectFile(), other);

  // The same answer again, but this time LastProject is not overwritten by the test, and the
  // database is deleted together with Misc.
  ASSERT_TRUE(commands->NewProject(NewAnswer(u"Atlas2"_s, u"Atlas2"_s)));
  const QString gone = module->ProjectFile();
  commands->DeleteProject(answer);
  EXPECT_FALSE(QFileInfo::exists(gone));
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(gone).absolutePath() + u"/Misc"_s));
  EXPECT_EQ(module->ProjectFile(), other);
}

// ---------------------------------------------------------------- compaction and backups

TEST_F(Commands, CompactKeepsABackupAndReopens) {
  ASSERT_TRUE(commands->NewProject(NewAnswer(u"Atlas"_s, u"Atlas"_s)));
  const QString path = module->ProjectFile();
  // Cuts the four characters of ".mdb", leaving the stem shared by the backup and the working
  // copy.
  const QString stem = path.left(path.size() - 4);
  TPropertyStore long40;
  // Forty items are more than a topic keeps; compaction cuts the store down to the 33 expected at
  // the end.
  for (int i = 0; i < 40; ++i) long40.SetItem(i, u"N"_s);
  module->db->Execute(u"INSERT INTO Topics (Title, Properties) VALUES ('long', ?)"_s, {long40.ToStoredBytes()});
  // A row of 200,000 zero bytes, deleted again at once, leaves free space in the file for
  // compaction to reclaim.
  module->db->Execute(u"INSERT INTO Topics (Title, RV) VALUES ('big', zeroblob(200000))"_s);
  module->db->Execute(u"DELETE FROM Topics WHERE Title = 'big'"_s);
  QFile(stem + u"1.mdb"_s).open(QIODevice::WriteOnly);  // left over by an interrupted run
  // The second round starts with a .Backup file already in place, so the command has to replace it
  // and not fail on it.
  for (int round = 0; round < 2; ++round) {
    dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_COMPACT_REPAIR"_s, Yes());
    dialogs->Expect(TDialogKind::MessageBox, u"successfully Compacted"_s, Ok());
    commands->mnuCompactClick();
    EXPECT_TRUE(QFileInfo(stem + u".Backup"_s).isFile());
    // The working copy beside the project has to be gone afterwards, including the one left lying
    // there before the first round.
    EXPECT_FALSE(QFileInfo::exists(stem + u"1.mdb"_s));
    EXPECT_EQ(module->ProjectFile(), path);
    EXPECT_TRUE(module->db->Connected());
  }
  ASSERT_TRUE(module->dsT->Locate(u"Title"_s, u"long"_s));
  TPropertyStore trimmed;
  LoadStoreFromField(trimmed, module->dsT->FieldByName(u"Properties"_s));
  EXPECT_EQ(trimmed.Count(), 33);
  EXPECT_EQ(module->mw.fldProject, u"Atlas"_s);
}

// The last line of the compaction message: a smaller file says what was
// saved, a larger one says that it grew, never a negative saving.
TEST_F(Commands, TheCompactionMessageSaysWhetherTheFileShrankOrGrew) {
  // Equal sizes are the boundary and count as a saving of 0. In the last case 1,004,096 less
  // 1,000,000 gives the growth of 4,096.
  const struct {
    qint64 oldSize, newSize;
    const char* line;
  } cases[] = {
      {1'250'000, 1'000'000, "Total space saved = 250,000 bytes"},
      {1'000'000, 1'000'000, "Total space saved = 0 bytes"},
      {1'000'000, 1'004'096, "The file grew by 4,096 bytes."},
  };
  for (const auto& c : cases) EXPECT_EQ(CompactedSavedLine(c.oldSize, c.newSize), QString::fromUtf8(c.line)) << c.line;
}

TEST_F(Commands, CompactWhileAnotherProgramHasTheProjectOpen) {
  ASSERT_TRUE(commands->NewProject(NewAnswer(u"Atlas"_s, u"Atlas"_s)));
  const QString path = module->ProjectFile();
  // A second open connection under another user name plays the other program.
  auto other = NewDm();
  other->UserName = u"bob"_s;
  ASSERT_TRUE(other->OpenProjectDatabase(path, false));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_COMPACT_REPAIR"_s, Yes());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_PROJECT_IS_LOCKED"_s, Ok());
  commands->mnuCompactClick();
  // The lock is noticed after the user confirms but before any backup is written.
  EXPECT_FALSE(QFileInfo::exists(path.left(path.size() - 4) + u".Backup"_s));
  EXPECT_TRUE(module->db->Connected());
  EXPECT_EQ(module->ProjectFile(), path);
}

TEST_F(Commands, QuickBackupIsOneZipInBackups) {
  ASSERT_TRUE(commands->NewProject(NewAnswer(u"Atlas"_s, u"Atlas"_s)));
  const QString archive = commands->BackupProjectNow(u"before reset."_s);
  const QString backups = tmp.path() + u"/Atlas/Backups"_s;
  EXPECT_EQ(QFileInfo(archive).absolutePath(), backups);
  // Listing the whole folder shows that no loose copy of the database is left beside the archive.
  EXPECT_EQ(QDir(backups).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{QFileInfo(archive).fileName()});
  TZipStatus status;
  auto zip = TZipArchive::Open(archive, &status);
  ASSERT_TRUE(zip);
  // The member is stored by its bare file name, without folders.
  EXPECT_EQ(zip->MemberNames(), QStringList{u"Atlas.mdb"_s});
  // Named by the system's short date and long time of now (the C locale
  // here: "d MMM yyyy" and "HH:mm:ss"), the note's full stop dropped.
  const QRegularExpression name(u"^Backup of \\[Atlas\\] \\d{1,2} [A-Z][a-z]{2} \\d{4} \\d{2}-\\d{2}-\\d{2} before reset\\.zip$"_s);
  EXPECT_TRUE(name.match(QFileInfo(archive).fileName()).hasMatch()) << QFileInfo(archive).fileName().toStdString();
}

// The date and time in the system's short date and long time format, then
// ":", "/" and "\" made "-" and every "." dropped over the whole name.
TEST(QuickBackupName, SystemDateAndTimeWithSeparatorsAndPointsCleared) {
  // A fixed moment and an explicit locale for each case keep the expected names independent of the
  // machine and the day.
  const QDateTime when(QDate(2026, 12, 17), QTime(13, 5, 9));
  // In the last case v1.2\x loses its point and its backslash turns into a hyphen, giving v12-x.
  // The date 12/17/26 becomes 12-17-26, the time 1:05:09 PM becomes 1-05-09 PM, and the note a:b
  // becomes a-b.
  const struct {
    QLocale locale;
    const char* project;
    const char* note;
    const char* name;
  } cases[] = {
      // Points in the date, colons in the time: digits run together, time parts hyphenated.
      {QLocale(QLocale::German, QLocale::Germany), "Atlas", "", "Backup of [Atlas] 171226 13-05-09"},
      {QLocale::c(), "A/B", "before reset.", "Backup of [A-B] 17 Dec 2026 13-05-09 before reset"},
      {QLocale(QLocale::English, QLocale::UnitedStates), "v1.2\\x", "a:b", "Backup of [v12-x] 12-17-26 1-05-09 PM a-b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QuickBackupName(QString::fromUtf8(c.project), when, QString::fromUtf8(c.note), c.locale).toStdString(), c.name);
  }
}

// ---------------------------------------------------------------- locks and title

TEST_F(Commands, ClearAllLocks) {
  ASSERT_TRUE(commands->NewProject(NewAnswer(u"Atlas"_s, u"Atlas"_s)));
  auto bob = NewDm();
  bob->UserName = u"bob"_s;
  ASSERT_TRUE(bob->OpenProjectDatabase(module->ProjectFile(), false));
  // Editing page 3 as bob creates the topic lock file, so there is a real lock to clear; the row
  // inserted next gives the Multi table something to lose.
  ASSERT_TRUE(bob->MultiUserCanWeEditThisPage(true, 3));
  module->db->Execute(u"INSERT INTO Multi (UserName, PageID) VALUES ('bob', 3)"_s);
  // Differs from the accepted phrase only in the case of its first letter, so the comparison has
  // to be exact.
  std::optional<QString> typed = u"yes do it"_s;
  commands->Hooks.GetResponse = [&typed](const QString&, const QString&, const QString&) { return typed; };
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_CLEAR_LOCKS_WARNING"_s, Yes());
  dialogs->Expect(TDialogKind::PlainMessage, u"Wrong Password."_s, Ok());
  commands->mnuClearAllLocksClick();
  // A wrong phrase leaves the locks alone even though the warning was answered with Yes.
  EXPECT_TRUE(QFileInfo(module->TopicLockFile).isFile());

  typed = u"Yes do it"_s;
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_CLEAR_LOCKS_WARNING"_s, Yes());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_LOCKS_CLEARED"_s, Ok());
  commands->mnuClearAllLocksClick();
  EXPECT_FALSE(QFileInfo::exists(module->TopicLockFile));
  const QString settings = module->ProjectSettingsFile();
  // The number is padded to two digits, giving the keys User01 to User10; all ten have to be
  // empty, whoever was signed on.
  for (int i = 1; i <= 10; ++i) {
    EXPECT_EQ(IniReadString(settings, u"Multi-Users"_s, u"User%1"_s.arg(i, 2, 10, QChar(u'0')), {}), QString());
  }
  module->dsMulti->Open();
  EXPECT_TRUE(module->dsMulti->IsEmpty());
  // The typed phrase must not turn up in the log.
  EXPECT_FALSE(Logged(u"Yes do it"_s));
  // The refresh signs the users on again.
  ASSERT_TRUE(bob->MultiUserLogon());
  // All places were cleared, so bob gets the first one.
  EXPECT_EQ(IniReadString(settings, u"Multi-Users"_s, u"User01"_s, {}), u"bob"_s);
}

TEST_F(Commands, SetProjectTitleStoresAndSaves) {
  ASSERT_TRUE(commands->NewProject(NewAnswer(u"Atlas"_s, u"Atlas"_s)));
  // The current title has to be offered as the preset. The hook then returns an empty text inside
  // the optional, which is an accepted empty title and not a cancel.
  commands->Hooks.GetResponse = [](const QString&, const QString& label, const QString& preset) {
    EXPECT_EQ(label, u"Title:"_s);
    EXPECT_EQ(preset, u"Atlas Help"_s);
    return std::optional<QString>(QString());
  };
  commands->mnuSetProjectTitleClick();
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::HelpTitle), QString());
  // The store is unmodified again, so the command has saved the title itself without a separate
  // Save All.
  EXPECT_FALSE(module->rvProperties.Modified());
}

TEST_F(Commands, ProjectSettingsReloadWhatChanged) {
  ASSERT_TRUE(commands->NewProject(NewAnswer(u"Atlas"_s, u"Atlas"_s)));
  QList<bool> rightToLeft;
  int refocused = 0, statusImages = 0;
  QList<bool> spelling;
  module->Hooks.ApplyRightToLeft = [&](bool on) { rightToLeft << on; };
  commands->Hooks.RefocusCurrentPage = [&] { ++refocused; };
  commands->Hooks.LoadStatusImages = [&] { ++statusImages; };
  commands->Hooks.SetLiveSpelling = [&](bool on) { spelling << on; };
  bool accept = true;
  QString rtl = u"Y"_s;
  // Plays the settings dialog: it changes the properties first and then reports OK or Cancel, so
  // the changes are in the store even on a cancelled run.
  commands->Hooks.ShowProjectSettings = [&](bool) {
    module->SetProjectProperty(ProjectProp::RightToLeft, rtl);
    module->SetProjectProperty(ProjectProp::CsUpperCase, u"Yes"_s);
    return accept;
  };
  // Cleared by hand, so a true value afterwards can only come from reloading the rule from the
  // project.
  BO_CS_UPPERCASE = false;
  commands->mnuProjectSettingsClick();  // turned on
  commands->mnuProjectSettingsClick();  // unchanged
  rtl = u"N"_s;
  commands->mnuProjectSettingsClick();  // turned off
  // Three accepted runs with Y, Y and N give two calls: the direction is applied only when it
  // differs from before.
  EXPECT_EQ(rightToLeft, (QList<bool>{true, false}));
  EXPECT_EQ(refocused, 0);
  EXPECT_TRUE(BO_CS_UPPERCASE);
  // Cancel still reloads the rules, the status images and live spelling.
  accept = false;
  BO_CS_UPPERCASE = false;
  commands->mnuProjectSettingsClick();
  EXPECT_TRUE(BO_CS_UPPERCASE);
  // Four clicks, four reloads: the three accepted runs and the cancelled one.
  EXPECT_EQ(statusImages, 4);
  EXPECT_EQ(spelling, (QList<bool>{true, true, true, true}));
}

TEST_F(Commands, DumpPropertiesTrimsAndWritesFiles) {
  ASSERT_TRUE(commands->NewProject(NewAnswer(u"Atlas"_s, u"Atlas"_s)));
  // 33 items is exactly the length that trimming leaves, so the first store stays as it is, while
  // the second with 35 items has to be shortened.
  TPropertyStore exact, longer;
  for (int i = 0; i < 33; ++i) exact.SetItem(i, u"N"_s);
  for (int i = 0; i < 35; ++i) longer.SetItem(i, u"N"_s);
  // The ids are given explicitly because the names of the dump files begin with them.
  module->db->Execute(u"INSERT INTO Topics (ID, Title, Properties) VALUES (1, 'exact', ?)"_s, {exact.ToStoredBytes()});
  module->db->Execute(u"INSERT INTO Topics (ID, Title, Properties) VALUES (2, 'longer', ?)"_s, {longer.ToStoredBytes()});
  // The topics were inserted directly in the database, so the dataset has to fetch them before the
  // command goes through it.
  module->dsT->Requery();
  commands->mnuDumpPropertiesFieldsClick();
  const QString dump = tmp.path() + u"/Atlas/Dump of Property Fields/"_s;
  EXPECT_TRUE(QFileInfo(dump + u"1 original.txt"_s).isFile());
  // A "new" file is written only for a store that trimming changed, so topic 1 has just its
  // original.
  EXPECT_FALSE(QFileInfo::exists(dump + u"1 new.txt"_s));
  EXPECT_TRUE(QFileInfo(dump + u"2 new.txt"_s).isFile());
}

}  // namespace
