// command_line_compile_test.cpp
//
// The headless compile as a build script runs it: the real program, offscreen,
// on a project made from the template with two pages and a compile settings
// file. An output word nothing registered ends with a non-zero exit code and
// says the output is not available; "htmlhelp" ends with 0 and a real .chm.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "platform/richview/richviewedit.h"
#include "platform/zip/zip.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"
#include "common/page_document.h"
#include "common/run_program.h"
#include "store/store_fixture.h"

#include <QBuffer>

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

using test::PageDocument;

class CommandLineCompileTest : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    project = MakeProject(u"Guide"_s);
    Exec(project, u"DELETE FROM Topics"_s);
    Exec(project, u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, HelpID) "
                  "VALUES (1, 0, 1, 'Welcome', 'T', 'Welcome', 10)"_s);
    Exec(project, u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, HelpID) "
                  "VALUES (2, 0, 2, 'Next Steps', 'T', 'NextSteps', 11)"_s);
    ASSERT_TRUE(module->OpenProjectDatabase(project, false));
    module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 1"_s, {PageDocument(u"Welcome to the guide."_s)});
    module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 2"_s, {PageDocument(u"Then read on."_s)});
    module->SetProjectProperty(ProjectProp::OutputFileName, u"Guide"_s);
    module->SetProjectProperty(ProjectProp::HelpTitle, u"The Guide"_s);
    module->db->Execute(u"UPDATE Project SET Properties = ?"_s, {module->rvProperties.ToStoredBytes()});
    module->CloseProjectDatabase();
    home = tmp.path() + u"/home"_s;
  }

  QString SettingsFile(const QString& word) {
    const QString path = tmp.path() + u"/compile-"_s + word + u".ini"_s;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Compile Options]\r\nFormatToCompileTo=" + word.toUtf8() + "\r\n");
    return path;
  }

  // Runs the program the way a script does; returns its exit code, its output in printed.
  int RunProgram(const QStringList& args, QString& printed) {
    return test::RunProgramOffscreen(QStringLiteral(ZERUZI_PROGRAM_FILE), args, home, printed, 120000);
  }

  QString project, home;
};

TEST_F(CommandLineCompileTest, AnOutputNothingRegisteredFailsAndSaysSo) {
  QString printed;
  EXPECT_EQ(RunProgram({project, u"-compile="_s + SettingsFile(u"pocketpc"_s)}, printed), 1) << printed.toStdString();
  EXPECT_TRUE(printed.contains(u"pocketpc: FAILED"_s)) << printed.toStdString();
  EXPECT_TRUE(printed.contains(u"not available"_s)) << printed.toStdString();
}

TEST_F(CommandLineCompileTest, MissingProjectOrSettingsFileEndsWithTwo) {
  QString printed;
  EXPECT_EQ(RunProgram({tmp.path() + u"/None.mdb"_s, u"-compile="_s + SettingsFile(u"htmlhelp"_s)}, printed), 2);
  EXPECT_EQ(RunProgram({project, u"-compile="_s + tmp.path() + u"/none.ini"_s}, printed), 2);
}

TEST_F(CommandLineCompileTest, HtmlHelpMakesAChm) {
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  QString printed;
  ASSERT_EQ(RunProgram({project, u"-compile="_s + SettingsFile(u"htmlhelp"_s)}, printed), 0) << printed.toStdString();
  const QString chm = QFileInfo(project).absolutePath() + u"/HtmlHelp/Guide.chm"_s;
  EXPECT_TRUE(printed.contains(u"htmlhelp: "_s + chm)) << printed.toStdString();
  EXPECT_GT(QFileInfo(chm).size(), 0);
  EXPECT_TRUE(QFileInfo::exists(QFileInfo(project).absolutePath() + u"/HtmlHelp/Guide.hhc"_s));
}

// A run from a script changes the project as the settings file says (the
// output name is stored), but not the window's choices: the next start of the
// window still opens the project the author worked on last.
TEST_F(CommandLineCompileTest, TheSettingsFileChangesTheProjectButNotTheWindowsLastProject) {
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  QString printed;
  // The program settings file of the window, in the documents folder's projects folder.
  const QString ini = home + u"/Documents/Zeruzi Projects/ZeDaziSettings.ini"_s;
  QDir().mkpath(QFileInfo(ini).absolutePath());
  const QString authorsProject = tmp.path() + u"/Work/Manual.mdb"_s;
  {
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[IDE]\r\nLastProject=" + authorsProject.toUtf8() + "\r\n");
  }
  const QString settings = SettingsFile(u"htmlhelp"_s);
  {
    QFile f(settings);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("[HtmlHelp Options]\r\nFileName=Manual.chm\r\n");
  }
  ASSERT_EQ(RunProgram({project, u"-compile="_s + settings}, printed), 0) << printed.toStdString();
  const QString folder = QFileInfo(project).absolutePath();
  EXPECT_GT(QFileInfo(folder + u"/HtmlHelp/Manual.chm"_s).size(), 0) << printed.toStdString();
  QFile f(ini);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(text.contains(u"LastProject="_s + authorsProject)) << text.toStdString();
  EXPECT_FALSE(text.contains(project)) << text.toStdString();
  // Property 7 was stored with the project.
  ASSERT_TRUE(module->OpenProjectDatabase(project, false));
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::OutputFileName), u"Manual"_s);
  module->CloseProjectDatabase();
}

// The README's example: the demo project of the translator package compiles as it comes.
TEST_F(CommandLineCompileTest, TheDemoProjectCompilesAsItComes) {
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  TZipStatus status{};
  auto package = TZipArchive::Open(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/TrData.zip"_s, &status);
  ASSERT_TRUE(package);
  const QString folder = tmp.path() + u"/TrData"_s;
  ASSERT_GT(package->ExtractMatching(u"*"_s, folder, false), 0);
  QString printed;
  ASSERT_EQ(RunProgram({folder + u"/Demo.mdb"_s, u"-compile="_s + SettingsFile(u"htmlhelp"_s)}, printed), 0)
      << printed.toStdString();
  EXPECT_GT(QFileInfo(folder + u"/HtmlHelp/Demo.chm"_s).size(), 0) << printed.toStdString();
  // The demo shows the program at its best: the welcome page with its picture
  // and links opens first, and the pages show headings, lists, a table, a
  // popup link and an expandable paragraph.
  const auto read = [&folder](const QString& name) {
    QFile f(folder + u"/HtmlHelp/"_s + name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  };
  EXPECT_TRUE(read(u"Demo.hhp"_s).contains(u"Default topic=welcome.html"_s));
  const QString welcome = read(u"welcome.html"_s);
  EXPECT_TRUE(welcome.contains(u"<img"_s)) << welcome.toStdString();
  EXPECT_TRUE(welcome.contains(u"href=\"writing_pages.html\""_s)) << welcome.toStdString();
  EXPECT_TRUE(welcome.contains(u"what_is_a_popup"_s)) << welcome.toStdString();
  EXPECT_TRUE(welcome.contains(u"<li"_s)) << welcome.toStdString();
  EXPECT_TRUE(read(u"tables_and_pictures.html"_s).contains(u"<table"_s));
  EXPECT_TRUE(read(u"writing_pages.html"_s).contains(u"Pages and headings"_s));
  EXPECT_TRUE(read(u"expandable_paragraphs.html"_s).contains(u"ExpPara"_s));
  EXPECT_TRUE(read(u"Demo.hhk"_s).contains(u"getting started"_s));
}

}  // namespace
}  // namespace zeruzi
