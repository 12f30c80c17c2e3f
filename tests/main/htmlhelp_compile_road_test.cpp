// htmlhelp_compile_road_test.cpp
//
// HTML Help compiles through the real program from a compile settings file,
// read back from the compiled help with chmlib: the redirect page of a master
// project (and what its script follows, in a headless browser), the compiler
// setting naming no program, variables within variables in titles, contents
// deeper than eight levels, and bitmaps with hotspots written as JPEG files.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "common/chm_file.h"
#include "common/page_document.h"
#include "common/run_program.h"
#include "platform/richview/richviewedit.h"
#include "settings/hhp_options.h"
#include "store/property_indexes.h"
#include "store/store_fixture.h"
#include "store/tq_dm.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

using test::PageDocument;
using test::TChmFile;

struct TPageRow {
  int id, parent, sequence;
  QString title, type, contextString;
};

class HtmlHelpCompileRoadTest : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
    home = tmp.path() + u"/home"_s;
    project = MakeProject(u"Guide"_s);
    settings = tmp.path() + u"/compile.ini"_s;
    QFile f(settings);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Compile Options]\r\nFormatToCompileTo=htmlhelp\r\n");
  }

  // Gives the project these pages (each with a line of text) and opens it in module.
  void SetPages(const std::vector<TPageRow>& pages) {
    Exec(project, u"DELETE FROM Topics"_s);
    ASSERT_TRUE(module->OpenProjectDatabase(project, false));
    for (const TPageRow& p : pages) {
      module->db->Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, HelpID, RV) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                          {p.id, p.parent, p.sequence, p.title, p.type, p.contextString, 100 + p.id,
                           PageDocument(u"The page "_s + p.contextString + u'.')});
    }
    module->SetProjectProperty(ProjectProp::OutputFileName, u"Guide"_s);
    module->SetProjectProperty(ProjectProp::HelpTitle, u"The Guide"_s);
  }
  // The Merging tab's boxes and file name, stored as the HTML Help Options dialog's OK stores them.
  void StoreMergingOptions(bool master, bool slaveSupport, const QString& internalFileName) {
    THhpOptionValues options = LoadHhpOptions(*module);
    options.Master = master;
    options.AddSlaveSupport = slaveSupport;
    options.InternalFileName = internalFileName;
    ASSERT_TRUE(StoreHhpOptions(*module, options));
  }
  // Stores the open project's properties and closes it, for the program to compile.
  void CloseProject() {
    module->db->Execute(u"UPDATE Project SET Properties = ?"_s, {module->rvProperties.ToStoredBytes()});
    module->CloseProjectDatabase();
  }

  // The program settings file of the run.
  void ProgramSetting(const QByteArray& lines) {
    const QString ini = home + u"/Documents/Zeruzi Projects/ZeDaziSettings.ini"_s;
    QDir().mkpath(QFileInfo(ini).absolutePath());
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(lines);
  }

  int Compile(QString& printed) {
    return test::RunProgramOffscreen(QStringLiteral(ZERUZI_PROGRAM_FILE), {project, u"-compile="_s + settings}, home,
                                     printed, 180000);
  }
  QString Output(const QString& name) const { return QFileInfo(project).absolutePath() + u"/HtmlHelp/"_s + name; }
  QByteArray ReadOutput(const QString& name) const {
    QFile f(Output(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  QString home, project, settings;
};

// The DOM Chromium holds once the page at url ran its scripts; empty without Chromium.
QString DomAt(const QUrl& url) {
  const QString chromium = QStandardPaths::findExecutable(u"chromium"_s);
  if (chromium.isEmpty()) return {};
  QProcess browser;
  browser.start(chromium, {u"--headless"_s, u"--no-sandbox"_s, u"--disable-gpu"_s, u"--allow-file-access-from-files"_s,
                           u"--virtual-time-budget=3000"_s, u"--dump-dom"_s, url.toString()});
  if (!browser.waitForFinished(60000)) {
    browser.kill();
    browser.waitForFinished();
    return {};
  }
  return QString::fromUtf8(browser.readAllStandardOutput());
}

// "This is the Master Project" and "Add Support for accessing Slave Topics
// programmatically" ticked and stored as the HTML Help Options dialog stores
// them: the redirect page is written under the name typed (or the default),
// listed, and in the compiled help. A name that is no plain file name writes
// nothing outside the output folder and says so.
TEST_F(HtmlHelpCompileRoadTest, AMasterProjectCompilesItsRedirectPageIntoTheHelp) {
  const struct {
    const char* name;
    bool master, slaveSupport;
    QString typed;
    QString written;  // "" when no redirect page is to be written
  } cases[] = {
      {"default name", true, true, u"DisplaySlaveTopic.xhtm"_s, u"DisplaySlaveTopic.xhtm"_s},
      {"name typed", true, true, u"Slaves.xhtm"_s, u"Slaves.xhtm"_s},
      {"box emptied", true, true, u""_s, u"DisplaySlaveTopic.xhtm"_s},
      {"not the master", false, true, u"DisplaySlaveTopic.xhtm"_s, u""_s},
      {"no slave support", true, false, u"DisplaySlaveTopic.xhtm"_s, u""_s},
      {"a path out of the folder", true, true, u"../Escaped.xhtm"_s, u""_s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetPages({{1, 0, 1, u"Welcome"_s, u"T"_s, u"Welcome"_s}});
    StoreMergingOptions(c.master, c.slaveSupport, c.typed);
    CloseProject();
    for (const QString& old : QDir(Output({})).entryList({u"*.xhtm"_s}, QDir::Files)) QFile::remove(Output(old));

    QString printed;
    ASSERT_EQ(Compile(printed), 0) << printed.toStdString();
    const TChmFile chm(Output(u"Guide.chm"_s));
    ASSERT_TRUE(chm.Open()) << printed.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(project).absolutePath() + u"/Escaped.xhtm"_s));
    if (c.written.isEmpty()) {
      for (const QString& entry : chm.Entries()) EXPECT_FALSE(entry.endsWith(u".xhtm"_s)) << entry.toStdString();
      if (QString(c.typed).startsWith(u"../"_s)) {
        EXPECT_TRUE(printed.contains(u"\"../Escaped.xhtm\" is no plain file name"_s)) << printed.toStdString();
      }
      continue;
    }
    const QByteArray page = chm.Read(u'/' + c.written);
    EXPECT_EQ(page, ReadOutput(c.written));
    const QList<QByteArray> lines = page.split('\n');
    ASSERT_EQ(lines.size(), 6) << page.constData();
    EXPECT_EQ(lines[0], "<html><head><title>Redirect Page</title>\r");
    EXPECT_EQ(lines[1], "<script>\r");
    EXPECT_TRUE(lines[2].contains("window.location.replace(")) << lines[2].constData();
    EXPECT_EQ(lines[3], "</script>\r");
    EXPECT_EQ(lines[4], "</head><body></body></html>\r");
    EXPECT_FALSE(printed.contains(u"not found"_s)) << printed.toStdString();
  }
}

// What the redirect page's script follows: a page of the help, also inside
// another compiled help file; never a script, another protocol or a path
// outside the help.
TEST_F(HtmlHelpCompileRoadTest, TheRedirectPageFollowsOnlyPagesOfTheHelp) {
  if (QStandardPaths::findExecutable(u"chromium"_s).isEmpty()) GTEST_SKIP() << "chromium is not installed";
  SetPages({{1, 0, 1, u"Welcome"_s, u"T"_s, u"Welcome"_s}});
  StoreMergingOptions(true, true, u"DisplaySlaveTopic.xhtm"_s);
  CloseProject();
  QString printed;
  ASSERT_EQ(Compile(printed), 0) << printed.toStdString();
  const TChmFile chm(Output(u"Guide.chm"_s));
  // The page as the help holds it, beside a page to go to, opened by the browser.
  const QString folder = tmp.path() + u"/browse"_s;
  QDir().mkpath(folder + u"/sub"_s);
  const auto write = [](const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  write(folder + u"/redirect.html"_s, chm.Read(u"/DisplaySlaveTopic.xhtm"_s));
  write(folder + u"/Target.html"_s, "<html><body><p id=\"arrived\">Target page</p></body></html>");
  write(folder + u"/sub/Deeper.html"_s, "<html><body><p id=\"arrived\">Deeper page</p></body></html>");
  const struct {
    const char* name;
    QString hash;
    bool follows;
  } cases[] = {
      {"a page", u"Target.html"_s, true},
      {"a page in a folder", u"sub/Deeper.html"_s, true},
      {"a script", u"javascript:document.body.innerHTML='<p id=arrived>script ran</p>'"_s, false},
      {"an address", u"https://example.com/"_s, false},
      {"another protocol", u"file:///etc/passwd"_s, false},
      {"a root path", u"/etc/passwd"_s, false},
      {"a network path", u"//example.com/x.html"_s, false},
      {"a help file outside the folder", u"its:../Other.chm::/Topic.html"_s, false},
      {"nothing", u""_s, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QUrl url = QUrl::fromLocalFile(folder + u"/redirect.html"_s);
    url.setFragment(c.hash, QUrl::DecodedMode);
    const QString dom = DomAt(url);
    ASSERT_FALSE(dom.isEmpty());
    EXPECT_EQ(dom.contains(u"id=\"arrived\""_s), c.follows) << dom.toStdString();
  }
}

// A "Settings"/HHC that names no program that can run stops the compile with
// a message naming the setting; chmcmd found elsewhere does not stand in for
// it. A setting naming the program, or the folder that holds it, compiles.
TEST_F(HtmlHelpCompileRoadTest, ACompilerSettingThatNamesNoProgramIsSaid) {
  const QString chmcmd = QStandardPaths::findExecutable(u"chmcmd"_s);
  const QString notRunnable = tmp.path() + u"/chmcmd.txt"_s;
  {
    QFile f(notRunnable);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a program\n");
  }
  const QString emptyFolder = tmp.path() + u"/nocompiler"_s;
  const QString compilerFolder = tmp.path() + u"/compiler"_s;
  QDir().mkpath(emptyFolder);
  QDir().mkpath(compilerFolder);
  ASSERT_TRUE(QFile::link(chmcmd, compilerFolder + u"/chmcmd"_s));
  const struct {
    const char* name;
    QString setting;
    bool compiles;
  } cases[] = {
      {"a missing program", u"/nonexistent/chmcmd"_s, false},
      {"a file that cannot run", notRunnable, false},
      {"a folder without the compiler", emptyFolder, false},
      {"a program name not on the path", u"no-such-chm-compiler"_s, false},
      {"the program", chmcmd, true},
      {"the folder that holds it", compilerFolder, true},
      {"no setting", u""_s, true},
  };
  SetPages({{1, 0, 1, u"Welcome"_s, u"T"_s, u"Welcome"_s}});
  CloseProject();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramSetting("[Settings]\r\nHHC=" + c.setting.toUtf8() + "\r\n");
    QFile::remove(Output(u"Guide.chm"_s));
    QString printed;
    const int code = Compile(printed);
    if (c.compiles) {
      EXPECT_EQ(code, 0) << printed.toStdString();
      EXPECT_GT(QFileInfo(Output(u"Guide.chm"_s)).size(), 0) << printed.toStdString();
      continue;
    }
    EXPECT_NE(code, 0) << printed.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Output(u"Guide.chm"_s)));
    EXPECT_TRUE(printed.contains(u"the program \""_s + c.setting +
                                 u"\" named in the \"HTML Help compiler (program or folder)\" box in Program Settings (Settings/HHC) cannot be run"_s))
        << printed.toStdString();
  }
}

// Titles in the contents, the index of pages and the pages themselves: a
// value that holds markers gets them replaced too, however the values nest,
// a marker that names nothing stays without stopping the ones after it, and
// a value holding its own marker is put in once.
TEST_F(HtmlHelpCompileRoadTest, TitlesGetVariablesWithinVariablesReplaced) {
  QString many, manyReplaced;
  for (int i = 0; i < 25; ++i) {
    many += u"[$Product] "_s;
    manyReplaced += u"Zeruzi "_s;
  }
  const struct {
    const char* name;
    QString title, shown;
  } cases[] = {
      {"value within a value", u"About [$Full]"_s, u"About Zeruzi 2.0"_s},
      {"three deep", u"[$Banner]!"_s, u"Welcome to Zeruzi 2.0!"_s},
      {"marker naming nothing first", u"[$Nothing] and [$Product]"_s, u"[$Nothing] and Zeruzi"_s},
      {"value holding its own marker", u"[$Self]"_s, u"x[$Self]"_s},
      {"two values naming each other", u"[$Ping]"_s, u"ping pong [$Ping]"_s},
      {"25 markers", many.trimmed(), manyReplaced.trimmed()},
  };
  std::vector<TPageRow> pages;
  for (int i = 0; i < int(std::size(cases)); ++i) {
    pages.push_back({i + 1, 0, i + 1, cases[i].title, u"T"_s, u"Page"_s + QString::number(i + 1)});
  }
  SetPages(pages);
  module->db->Execute(u"DELETE FROM Variables"_s);
  const std::pair<QString, QString> variables[] = {
      {u"[$Product]"_s, u"Zeruzi"_s},       {u"[$Version]"_s, u"2.0"_s},
      {u"[$Full]"_s, u"[$Product] [$Version]"_s}, {u"[$Banner]"_s, u"Welcome to [$Full]"_s},
      {u"[$Self]"_s, u"x[$Self]"_s},        {u"[$Ping]"_s, u"ping [$Pong]"_s},
      {u"[$Pong]"_s, u"pong [$Ping]"_s}};
  for (const auto& [marker, value] : variables) {
    module->db->Execute(u"INSERT INTO Variables (Variable, ReplaceWith, PlainText) VALUES (?, ?, 1)"_s,
                        {marker, PageDocument(value)});
  }
  CloseProject();
  QString printed;
  ASSERT_EQ(Compile(printed), 0) << printed.toStdString();
  const TChmFile chm(Output(u"Guide.chm"_s));
  const QString contents = QString::fromLatin1(chm.Read(u"/Guide.hhc"_s));
  ASSERT_FALSE(contents.isEmpty()) << printed.toStdString();
  for (int i = 0; i < int(std::size(cases)); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_TRUE(contents.contains(u"<param name=\"Name\" value=\""_s + cases[i].shown + u"\">"_s)) << contents.toStdString();
    const QString page = QString::fromLatin1(chm.Read(u"/Page"_s + QString::number(i + 1) + u".html"_s));
    EXPECT_TRUE(page.contains(u"<title>"_s + cases[i].shown + u"</title>"_s)) << page.left(600).toStdString();
  }
}

// A branch ten levels deep, then more pages at the top: the contents keep
// every page at its own level; none after the branch is shown inside it. A
// branch as deep that is left out of HTML Help is left out to its last page.
TEST_F(HtmlHelpCompileRoadTest, ContentsDeeperThanEightLevelsKeepThePagesAfterThem) {
  std::vector<TPageRow> pages;
  for (int level = 0; level <= 9; ++level) {
    pages.push_back({level + 1, level, 1, u"Level "_s + QString::number(level), u"H"_s, u"Level"_s + QString::number(level)});
  }
  pages.push_back({20, 10, 1, u"Deep topic"_s, u"T"_s, u"Deep"_s});
  pages.push_back({21, 0, 2, u"After"_s, u"T"_s, u"After"_s});
  pages.push_back({22, 0, 4, u"Last"_s, u"T"_s, u"Last"_s});
  pages.push_back({23, 1, 2, u"Second under Level 0"_s, u"T"_s, u"Second"_s});
  for (int level = 0; level <= 9; ++level) {
    pages.push_back({31 + level, level == 0 ? 0 : 30 + level, level == 0 ? 3 : 1, u"Hidden "_s + QString::number(level), u"H"_s,
                     u"Hidden"_s + QString::number(level)});
  }
  pages.push_back({50, 40, 1, u"Hidden topic"_s, u"T"_s, u"HiddenTopic"_s});
  SetPages(pages);
  module->db->Execute(u"UPDATE Topics SET ExcludeHtmlHelp = 1 WHERE ID = 31"_s);
  CloseProject();
  QString printed;
  ASSERT_EQ(Compile(printed), 0) << printed.toStdString();
  const TChmFile chm(Output(u"Guide.chm"_s));
  const QString contents = QString::fromLatin1(chm.Read(u"/Guide.hhc"_s));
  ASSERT_FALSE(contents.isEmpty()) << printed.toStdString();
  // The list depth of each entry, as a reader nests them.
  std::map<QString, int> depthOf;
  int depth = 0;
  static const QRegularExpression token(u"<UL>|</UL>|<param name=\"Name\" value=\"([^\"]*)\">"_s,
                                        QRegularExpression::CaseInsensitiveOption);
  for (auto it = token.globalMatch(contents); it.hasNext();) {
    const auto match = it.next();
    if (match.captured(0).compare(u"<UL>"_s, Qt::CaseInsensitive) == 0) ++depth;
    else if (match.captured(0).compare(u"</UL>"_s, Qt::CaseInsensitive) == 0) --depth;
    else depthOf[match.captured(1)] = depth;
    EXPECT_GE(depth, 0);
  }
  EXPECT_EQ(depth, 0) << "the lists are balanced";
  const std::pair<const char*, int> expected[] = {{"Level 0", 1}, {"Level 9", 10}, {"Deep topic", 11},
                                                  {"Second under Level 0", 2}, {"After", 1}, {"Last", 1}};
  for (const auto& [title, level] : expected) {
    EXPECT_EQ(depthOf[QString::fromLatin1(title)], level) << title << "\n" << contents.toStdString();
  }
  EXPECT_FALSE(contents.contains(u"Hidden"_s)) << contents.toStdString();
}

// "Convert BMPs to JPGs" as a new project has it: a bitmap with hotspots is
// in the compiled help as a JPEG file the page names, and the bitmap is not.
TEST_F(HtmlHelpCompileRoadTest, ABitmapWithHotspotsIsCompiledAsAJpegFile) {
  const QString images = QFileInfo(project).absolutePath() + u"/Images"_s;
  QDir().mkpath(images);
  QImage bitmap(16, 16, QImage::Format_RGB32);
  bitmap.fill(Qt::darkGreen);
  ASSERT_TRUE(bitmap.save(images + u"/pic.bmp"_s, "BMP"));
  SetPages({{1, 0, 1, u"Welcome"_s, u"T"_s, u"Welcome"_s}, {2, 0, 2, u"Picture"_s, u"T"_s, u"Picture"_s}});
  module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 2"_s, {test::PageWithPictureHotspot(u"A map:"_s, u"pic.bmp"_s)});
  CloseProject();
  QString printed;
  ASSERT_EQ(Compile(printed), 0) << printed.toStdString();
  const TChmFile chm(Output(u"Guide.chm"_s));
  const QByteArray jpeg = chm.Read(u"/Images/pic.jpg"_s);
  ASSERT_TRUE(jpeg.startsWith("\xFF\xD8\xFF")) << printed.toStdString();
  EXPECT_EQ(QImage::fromData(jpeg, "JPEG").size(), QSize(16, 16));
  EXPECT_FALSE(chm.Has(u"/Images/pic.bmp"_s));
  const QByteArray page = chm.Read(u"/Picture.html"_s);
  EXPECT_TRUE(page.contains("src=\"Images/pic.jpg\" usemap=\"#map")) << page.constData();
  EXPECT_FALSE(page.contains("pic.bmp")) << page.constData();
}

}  // namespace
}  // namespace zeruzi
