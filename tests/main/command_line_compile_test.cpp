// command_line_compile_test.cpp
//
// The headless compile as a build script runs it: the real program, offscreen,
// on a project made from the template with two pages and a compile settings
// file. An output word nothing registered ends with a non-zero exit code and
// says the output is not available; "htmlhelp" ends with 0 and a real .chm.
// Two compiles of one project never write over each other (the second gives
// up with a message while the first holds the project's compile lock), and a
// page that would inflate past its bound is left empty with a warning.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QCoreApplication>
#include <QImage>
#include <QRect>
#include <QRegularExpression>
#include <QUrl>
#include <QtEndian>

#include <cstring>

#include <csignal>

#include <chm_lib.h>
#include <gtest/gtest.h>

#include "app/chm_viewer.h"
#include "compile/compile_lock.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"

#include <sqlite3.h>

#include "pageprops/page_conditions.h"
#include "platform/richview/richviewedit.h"
#include "platform/zip/zip.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"
#include "common/page_document.h"
#include "common/run_program.h"
#include "store/store_fixture.h"

#include <QBuffer>
#include <QProcessEnvironment>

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

  // The demo project of the translator package, unpacked; its folder, or "" when that failed.
  QString UnpackDemo() {
    TZipStatus status{};
    auto package = TZipArchive::Open(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/TrData.zip"_s, &status);
    const QString folder = tmp.path() + u"/TrData"_s;
    // As an unzip program does: members keep their folders.
    return package && package->ExtractMatching(u"*"_s, folder, true) > 0 ? folder : QString();
  }

  // Runs the program the way a script does; returns its exit code, its output in printed.
  int RunProgram(const QStringList& args, QString& printed) {
    return test::RunProgramOffscreen(QStringLiteral(ZERUZI_PROGRAM_FILE), args, home, printed, 120000);
  }

  QString project, home;
};

TEST_F(CommandLineCompileTest, AnOutputNothingRegisteredFailsAndSaysSo) {
  QString printed;
  EXPECT_EQ(RunProgram({project, u"-compile="_s + SettingsFile(u"ebook"_s)}, printed), 1) << printed.toStdString();
  EXPECT_TRUE(printed.contains(u"ebook: FAILED"_s)) << printed.toStdString();
  EXPECT_TRUE(printed.contains(u"not available"_s)) << printed.toStdString();
}

// A project whose file name leaves no room for the journal of a save
// ("<name>-journal" in at most 255 bytes): the compile says so and fails,
// rather than compile, lose what it saves and report the compile done.
TEST_F(CommandLineCompileTest, AProjectNameWithoutRoomForItsJournalFailsWithTheReason) {
  const QString longName = QFileInfo(project).absolutePath() + u'/' + QString(246, u'g') + u".mdb"_s;
  ASSERT_TRUE(QFile::copy(project, longName));
  QString printed;
  EXPECT_EQ(RunProgram({longName, u"-compile="_s + SettingsFile(u"htmlhelp"_s)}, printed), 2) << printed.toStdString();
  EXPECT_TRUE(printed.contains(u"The file name of this project is 250 bytes long"_s)) << printed.toStdString();
  EXPECT_FALSE(printed.contains(u"htmlhelp: /"_s)) << printed.toStdString();
}

TEST_F(CommandLineCompileTest, PocketPcMakesOneHelpFileAndItsLinkFile) {
  QString printed;
  ASSERT_EQ(RunProgram({project, u"-compile="_s + SettingsFile(u"pocketpc"_s)}, printed), 0) << printed.toStdString();
  const QString folder = QFileInfo(project).absolutePath() + u"/PocketPC/"_s;
  EXPECT_TRUE(printed.contains(u"pocketpc: "_s + folder + u"Guide.htm"_s)) << printed.toStdString();
  QFile help(folder + u"Guide.htm"_s);
  ASSERT_TRUE(help.open(QIODevice::ReadOnly));
  const QByteArray text = help.readAll();
  EXPECT_TRUE(text.contains("<A NAME=\"Welcome\"></A>\r\n")) << text.constData();
  EXPECT_LT(text.indexOf("Welcome to the guide."), text.indexOf("Then read on."));
  QFile link(folder + u"Guide.lnk"_s);
  ASSERT_TRUE(link.open(QIODevice::ReadOnly));
  EXPECT_EQ(link.readAll(), "18#\\windows\\Guide.htm\r\n");
}

// A project named "Prueba ñ" in a folder named in Cyrillic: every output is
// named as the author named the project, and the run names the file that is
// there. Its page "Übersicht" keeps a context string outside ASCII (as
// earlier imports made them): the run renames it and the help file's contents
// lead to it.
TEST_F(CommandLineCompileTest, EveryOutputOfAProjectNamedOutsideAsciiIsNamedAsTheAuthorNamedIt) {
  const QString named = MakeProject(u"Prueba ñ"_s, u"Прoект"_s);
  Exec(named, u"DELETE FROM Topics"_s);
  Exec(named, u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, HelpID) "
              "VALUES (1, 0, 1, 'Welcome', 'T', 'Welcome', 10)"_s);
  Exec(named, u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, HelpID) "
              "VALUES (2, 0, 2, 'Übersicht', 'T', 'Übersicht', 11)"_s);
  ASSERT_TRUE(module->OpenProjectDatabase(named, false));
  module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 1"_s, {PageDocument(u"Welcome to the guide."_s)});
  module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 2"_s, {PageDocument(u"The overview."_s)});
  module->SetProjectProperty(ProjectProp::OutputFileName, u"Prueba ñ"_s);
  module->SetProjectProperty(ProjectProp::HelpTitle, u"Prueba ñ"_s);
  module->db->Execute(u"UPDATE Project SET Properties = ?"_s, {module->rvProperties.ToStoredBytes()});
  module->CloseProjectDatabase();
  const QString folder = QFileInfo(named).absolutePath();
  const bool chmcmd = !QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty();
  // WinHelp's compiler takes plain names only: that run refuses and says so.
  const QString plainOnly = u"winhelp: FAILED: WinHelp only allows plain characters in the file name."_s;
  const struct {
    const char* word;
    QString file;  // what the run names, under the project's folder ("" when it refuses)
    bool needsCompiler;
  } rows[] = {
      {"htmlhelp", u"/HtmlHelp/Prueba ñ.chm"_s, true}, {"wxwidgets", u"/wxWidgets/Prueba ñ.htb"_s, false},
      {"website", u"/Website/index.html"_s, false},    {"pdf", u"/PDF/Prueba ñ.pdf"_s, false},
      {"rtf", u"/Documentation/Prueba ñ.rtf"_s, false}, {"pocketpc", u"/PocketPC/Prueba ñ.htm"_s, false},
      {"winhelp", QString(), false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.word);
    if (row.needsCompiler && !chmcmd) continue;
    QString printed;
    const int exitCode = RunProgram({named, u"-compile="_s + SettingsFile(QString::fromLatin1(row.word))}, printed);
    if (row.file.isEmpty()) {
      EXPECT_EQ(exitCode, 1);
      EXPECT_TRUE(printed.contains(plainOnly)) << printed.toStdString();
      continue;
    }
    ASSERT_EQ(exitCode, 0) << printed.toStdString();
    const QString file = folder + row.file;
    EXPECT_TRUE(printed.contains(QString::fromLatin1(row.word) + u": "_s + file)) << printed.toStdString();
    EXPECT_GT(QFileInfo(file).size(), 0) << file.toStdString();
  }
  if (chmcmd) {
    // The contents are inside the help file and lead to the renamed page.
    chmFile* chm = chm_open(QFile::encodeName(folder + u"/HtmlHelp/Prueba ñ.chm"_s).constData());
    ASSERT_NE(chm, nullptr);
    QStringList members;
    chm_enumerate(chm, CHM_ENUMERATE_ALL,
                  [](chmFile*, chmUnitInfo* unit, void* context) {
                    static_cast<QStringList*>(context)->append(QString::fromUtf8(unit->path));
                    return CHM_ENUMERATOR_CONTINUE;
                  },
                  &members);
    QByteArray contents;
    for (const QString& member : members) {
      if (!member.endsWith(u".hhc"_s)) continue;
      chmUnitInfo unit;
      ASSERT_EQ(chm_resolve_object(chm, member.toUtf8().constData(), &unit), CHM_RESOLVE_SUCCESS);
      contents.resize(qsizetype(unit.length));
      chm_retrieve_object(chm, &unit, reinterpret_cast<unsigned char*>(contents.data()), 0, unit.length);
    }
    chm_close(chm);
    EXPECT_TRUE(contents.contains("<param name=\"Local\" value=\"Ubersicht.html\">")) << contents.constData();
    EXPECT_TRUE(members.contains(u"/Ubersicht.html"_s)) << members.join(u' ').toStdString();
  }
  ASSERT_TRUE(module->OpenProjectDatabase(named, false));
  QString renamed;
  module->db->ForEachRow(u"select ContextString from Topics where ID = 2"_s, {},
                         [&renamed](const QVector<QVariant>& row) { renamed = row[0].toString(); });
  module->CloseProjectDatabase();
  EXPECT_EQ(renamed, u"Ubersicht"_s);
}

TEST_F(CommandLineCompileTest, MissingProjectOrSettingsFileEndsWithTwo) {
  QString printed;
  EXPECT_EQ(RunProgram({tmp.path() + u"/None.mdb"_s, u"-compile="_s + SettingsFile(u"htmlhelp"_s)}, printed), 2);
  EXPECT_EQ(RunProgram({project, u"-compile="_s + tmp.path() + u"/none.ini"_s}, printed), 2);
  EXPECT_TRUE(printed.contains(u"The compile settings file "_s + tmp.path() + u"/none.ini was not found."_s))
      << printed.toStdString();
  // An empty value: the message says what is missing, not a name of nothing.
  EXPECT_EQ(RunProgram({project, u"-compile="_s}, printed), 2);
  EXPECT_TRUE(printed.contains(u"No compile settings file was named"_s)) << printed.toStdString();
  EXPECT_FALSE(printed.contains(u"file  was"_s)) << printed.toStdString();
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

// True while the process runs (a zombie waiting for its parent to read
// its end has ended).
bool ProcessRuns(qint64 pid) {
  QFile stat(u"/proc/%1/stat"_s.arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray text = stat.readAll();
  const qsizetype close = text.lastIndexOf(')');
  return close > 0 && close + 2 < text.size() && text[close + 2] != 'Z' && text[close + 2] != 'X';
}

// A compile killed while its compiler runs (kill -9, as a crash or an
// impatient script ends it): the compiler ends with it instead of writing on
// in the background, and the next compile leaves none of the hidden part
// files behind. The compiler here is a stand-in named chmcmd on the PATH that
// says who it is and waits, so the kill always comes while it runs.
TEST_F(CommandLineCompileTest, AKilledCompileTakesItsCompilerWithItAndTheNextCompileClearsUp) {
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  const QString bin = tmp.path() + u"/slowbin"_s;
  ASSERT_TRUE(QDir().mkpath(bin));
  const QString pidFile = tmp.path() + u"/compiler.pid"_s;
  {
    QFile script(bin + u"/chmcmd"_s);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho $$ > '" + pidFile.toUtf8() + ".new'\nmv '" + pidFile.toUtf8() + ".new' '" +
                 pidFile.toUtf8() + "'\nexec sleep 300\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  const QString settings = SettingsFile(u"htmlhelp"_s);
  QDir().mkpath(home + u"/Documents"_s);
  QProcess compile;
  QProcessEnvironment env = test::ProgramEnvironment(home);
  env.insert(u"PATH"_s, bin + u':' + env.value(u"PATH"_s));
  compile.setProcessEnvironment(env);
  compile.start(QStringLiteral(ZERUZI_PROGRAM_FILE), {project, u"-compile="_s + settings});
  ASSERT_TRUE(compile.waitForStarted(30000));
  qint64 compiler = 0;
  for (int i = 0; i < 600 && compiler == 0 && compile.state() == QProcess::Running; ++i) {
    QFile f(pidFile);
    if (f.open(QIODevice::ReadOnly)) compiler = f.readAll().trimmed().toLongLong();
    if (compiler == 0) compile.waitForFinished(100);
  }
  ASSERT_GT(compiler, 0) << "the compiler was never started: " << compile.readAll().toStdString();
  ASSERT_EQ(::kill(pid_t(compile.processId()), SIGKILL), 0);
  compile.waitForFinished(10000);
  bool runs = true;
  for (int i = 0; i < 50 && runs; ++i) {
    runs = ProcessRuns(compiler);
    if (runs) QThread::msleep(100);
  }
  EXPECT_FALSE(runs) << "the compiler " << compiler << " outlived the killed compile";
  if (runs) ::kill(pid_t(compiler), SIGKILL);
  const QString output = QFileInfo(project).absolutePath() + u"/HtmlHelp"_s;
  const auto partFiles = [&output] {
    return QDir(output).entryList({u"*.part*"_s}, QDir::Files | QDir::Hidden);
  };
  EXPECT_FALSE(partFiles().isEmpty()) << "the killed compile was expected to leave its part files";

  // The next compile, with the real compiler.
  QString printed;
  ASSERT_EQ(RunProgram({project, u"-compile="_s + settings}, printed), 0) << printed.toStdString();
  EXPECT_GT(QFileInfo(output + u"/Guide.chm"_s).size(), 0);
  EXPECT_EQ(partFiles(), QStringList()) << printed.toStdString();
}

// A screen of its own for a viewer: Xvfb writing its frame buffer into a
// file, so the test can look at what the viewer drew.
class TScreen {
 public:
  explicit TScreen(const QString& folder) : FFolder(folder) {
    for (int n = 170 + int(QCoreApplication::applicationPid() % 60); n < 400 && FDisplay.isEmpty(); ++n) {
      if (QFileInfo::exists(u"/tmp/.X11-unix/X%1"_s.arg(n)) || QFileInfo::exists(u"/tmp/.X%1-lock"_s.arg(n))) continue;
      FServer.start(u"Xvfb"_s, {u":%1"_s.arg(n), u"-screen"_s, u"0"_s, u"1024x768x24"_s, u"-fbdir"_s, folder,
                                u"-nolisten"_s, u"tcp"_s});
      if (!FServer.waitForStarted(10000)) continue;
      for (int i = 0; i < 150 && FServer.state() == QProcess::Running; ++i) {
        if (QFileInfo::exists(u"/tmp/.X11-unix/X%1"_s.arg(n))) {
          FDisplay = u":%1"_s.arg(n);
          break;
        }
        FServer.waitForFinished(100);
      }
      if (FDisplay.isEmpty() && FServer.state() == QProcess::Running) {
        FServer.kill();
        FServer.waitForFinished();
      }
    }
  }
  ~TScreen() {
    FServer.kill();
    FServer.waitForFinished();
  }
  QString Display() const { return FDisplay; }
  // The top-level windows: name and rectangle.
  QList<QPair<QString, QRect>> Windows() const {
    QProcess info;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, FDisplay);
    info.setProcessEnvironment(env);
    info.start(u"xwininfo"_s, {u"-root"_s, u"-children"_s});
    info.waitForFinished(10000);
    QList<QPair<QString, QRect>> windows;
    static const QRegularExpression line(u"\"([^\"]*)\".*\\s(\\d+)x(\\d+)\\+(-?\\d+)\\+(-?\\d+)\\s"_s);
    for (const QString& text : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n')) {
      const QRegularExpressionMatch m = line.match(text + u' ');
      if (m.hasMatch())
        windows << qMakePair(m.captured(1), QRect(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(2).toInt(),
                                                  m.captured(3).toInt()));
    }
    return windows;
  }
  // What the screen shows now (the frame buffer's XWD file, 32 bits a pixel).
  QImage Picture() const {
    QFile f(FFolder + u"/Xvfb_screen0"_s);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray data = f.readAll();
    const auto field = [&data](int i) { return qFromBigEndian<quint32>(data.constData() + 4 * i); };
    if (data.size() < 100) return {};
    const quint32 headerSize = field(0), width = field(4), height = field(5), bitsPerPixel = field(11),
                  bytesPerLine = field(12), colours = field(19);
    const qsizetype start = qsizetype(headerSize) + qsizetype(colours) * 12;
    if (bitsPerPixel != 32 || start + qsizetype(bytesPerLine) * height > data.size()) return {};
    QImage image(int(width), int(height), QImage::Format_RGB32);
    for (quint32 y = 0; y < height; ++y)
      memcpy(image.scanLine(int(y)), data.constData() + start + qsizetype(y) * bytesPerLine, width * 4);
    return image;
  }

 private:
  QString FFolder, FDisplay;
  QProcess FServer;
};

// Text drawn in the part of rect where a viewer shows its page (right of its
// contents tree, below its tool bar): dark pixels on a page that is mostly
// light. A window not drawn yet is black, so it has none.
int InkInPage(const QImage& picture, const QRect& rect) {
  int ink = 0, light = 0, all = 0;
  for (int y = rect.top() + rect.height() * 18 / 100; y < rect.bottom() && y < picture.height(); ++y) {
    for (int x = rect.left() + rect.width() * 35 / 100; x < rect.right() && x < picture.width(); ++x) {
      const int gray = qGray(picture.pixel(x, y));
      ++all;
      if (gray < 110) ++ink;
      if (gray > 200) ++light;
    }
  }
  return all > 0 && light * 2 > all ? ink : 0;
}

// Each compiled help file opens in the CHM viewers readers use, as the
// program starts them: the compiled demo and the help of a project made from
// the new-project template, each viewer on a screen of its own, must show its
// window and a page with text in it. kchmviewer refuses a file that names no
// language ("Could not detect LCID") and ends at once.
TEST_F(CommandLineCompileTest, TheCompiledHelpOpensInEveryChmViewerInstalled) {
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  if (QStandardPaths::findExecutable(u"Xvfb"_s).isEmpty() || QStandardPaths::findExecutable(u"xwininfo"_s).isEmpty())
    GTEST_SKIP() << "Xvfb or xwininfo is not installed";
  QList<TChmViewer> viewers;
  for (const QString& name : ChmViewerNames())
    if (const QString program = QStandardPaths::findExecutable(name); !program.isEmpty()) viewers << TChmViewer{program, name};
  if (viewers.isEmpty()) GTEST_SKIP() << "neither kchmviewer nor xchm is installed";
  const QString folder = UnpackDemo();
  ASSERT_FALSE(folder.isEmpty());
  QString printed;
  ASSERT_EQ(RunProgram({folder + u"/Demo.mdb"_s, u"-compile="_s + SettingsFile(u"htmlhelp"_s)}, printed), 0)
      << printed.toStdString();
  ASSERT_EQ(RunProgram({project, u"-compile="_s + SettingsFile(u"htmlhelp"_s)}, printed), 0) << printed.toStdString();
  const QList<QPair<QString, QString>> files = {{folder + u"/HtmlHelp/Demo.chm"_s, u"Zeruzi Demo"_s},
                                                {QFileInfo(project).absolutePath() + u"/HtmlHelp/Guide.chm"_s,
                                                 u"The Guide"_s}};
  for (const TChmViewer& viewer : viewers) {
    for (const auto& [file, title] : files) {
      SCOPED_TRACE(viewer.name.toStdString() + " " + file.toStdString());
      const QString frames = tmp.path() + u"/screen-"_s + viewer.name + u'-' + QFileInfo(file).baseName();
      ASSERT_TRUE(QDir().mkpath(frames));
      TScreen screen(frames);
      ASSERT_FALSE(screen.Display().isEmpty()) << "no screen for the viewer";
      QProcess shown;
      QProcessEnvironment env = test::ProgramEnvironment(home);
      env.remove(u"QT_QPA_PLATFORM"_s);
      env.insert(u"DISPLAY"_s, screen.Display());
      shown.setProcessEnvironment(env);
      shown.setProcessChannelMode(QProcess::MergedChannels);
      shown.start(viewer.program, ChmViewerOpeningArguments(viewer, file));
      ASSERT_TRUE(shown.waitForStarted(10000));
      QRect window;
      int ink = 0;
      for (int i = 0; i < 100 && shown.state() == QProcess::Running && ink < 100; ++i) {
        shown.waitForFinished(150);
        for (const auto& [name, rect] : screen.Windows()) {
          const bool ours = viewer.name == u"kchmviewer"_s ? name.contains(title) : name.startsWith(u"xCHM"_s);
          if (ours && rect.width() > 300 && rect.height() > 300) window = rect;
        }
        if (window.isValid()) ink = InkInPage(screen.Picture(), window);
      }
      const bool running = shown.state() == QProcess::Running;
      if (qEnvironmentVariableIsSet("ZERUZI_KEEP_SHOTS"))
        screen.Picture().save(qEnvironmentVariable("ZERUZI_KEEP_SHOTS") + u'/' + viewer.name + u'-' +
                              QFileInfo(file).baseName() + u".png"_s);
      shown.kill();
      shown.waitForFinished(5000);
      const QString said = QString::fromUtf8(shown.readAll());
      EXPECT_TRUE(running) << "the viewer ended: " << said.toStdString();
      EXPECT_FALSE(said.contains(u"Could not detect LCID"_s)) << said.toStdString();
      EXPECT_TRUE(window.isValid()) << "no viewer window";
      EXPECT_GE(ink, 100) << "no page text drawn";
    }
  }
}

TEST_F(CommandLineCompileTest, WebsiteMakesTheSiteWithItsSearch) {
  const QString settings = SettingsFile(u"website"_s);
  QFile f(settings);
  ASSERT_TRUE(f.open(QIODevice::Append));
  f.write("[WebSite Options]\r\nHomePageFileName=home.html\r\nFullTextSearch=Y\r\nIncludeSearch=Y\r\n");
  f.close();
  QString printed;
  ASSERT_EQ(RunProgram({project, u"-compile="_s + settings}, printed), 0) << printed.toStdString();
  const QString site = QFileInfo(project).absolutePath() + u"/Website"_s;
  EXPECT_TRUE(printed.contains(u"website: "_s + site + u"/home.html"_s)) << printed.toStdString();
  for (const char* name : {"home.html", "Welcome.html", "NextSteps.html", "TQTop.html", "TQSearchResults.html"}) {
    EXPECT_TRUE(QFileInfo::exists(site + u'/' + QString::fromLatin1(name))) << name;
  }
  QFile script(site + u"/TQSearch.js"_s);
  ASSERT_TRUE(script.open(QIODevice::ReadOnly));
  const QByteArray search = script.readAll();
  EXPECT_TRUE(search.contains("s[1] = \"Next Steps^NextSteps.html^Then read on....^^read,on.\";")) << search.constData();
}

TEST_F(CommandLineCompileTest, PdfAndWordRtfDocumentsAreMadeInContentsOrder) {
  QString printed;
  ASSERT_EQ(RunProgram({project, u"-compile="_s + SettingsFile(u"pdf"_s)}, printed), 0) << printed.toStdString();
  const QString pdf = QFileInfo(project).absolutePath() + u"/PDF/Guide.pdf"_s;
  EXPECT_TRUE(printed.contains(u"pdf: "_s + pdf)) << printed.toStdString();
  QFile pdfFile(pdf);
  ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdfFile.read(5) == "%PDF-");
  if (!QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()) {
    QProcess text;
    text.start(u"pdftotext"_s, {pdf, u"-"_s});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString shown = QString::fromUtf8(text.readAllStandardOutput());
    const qsizetype welcome = shown.indexOf(u"Welcome to the guide."_s), next = shown.indexOf(u"Then read on."_s);
    EXPECT_TRUE(welcome >= 0 && welcome < next) << shown.toStdString();
  }

  ASSERT_EQ(RunProgram({project, u"-compile="_s + SettingsFile(u"rtf"_s)}, printed), 0) << printed.toStdString();
  const QString rtf = QFileInfo(project).absolutePath() + u"/Documentation/Guide.rtf"_s;
  EXPECT_TRUE(printed.contains(u"rtf: "_s + rtf)) << printed.toStdString();
  QFile rtfFile(rtf);
  ASSERT_TRUE(rtfFile.open(QIODevice::ReadOnly));
  const QByteArray bytes = rtfFile.readAll();
  EXPECT_TRUE(bytes.startsWith("{\\rtf1"));
  EXPECT_LT(bytes.indexOf("Welcome to the guide."), bytes.indexOf("Then read on."));
}

// Without a WinHelp compiler the sources are still written: the run succeeds,
// names the setting and lists the project file a compiler elsewhere takes.
TEST_F(CommandLineCompileTest, HtmlHelpWithWinHelpPopupsWritesThePopupSources) {
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  ASSERT_TRUE(module->OpenProjectDatabase(project, false));
  module->SetProjectProperty(ProjectProp::HtmlPopupKind, u"WinHelp"_s);
  module->db->Execute(u"UPDATE Project SET Properties = ?"_s, {module->rvProperties.ToStoredBytes()});
  module->db->Execute(u"DELETE FROM Popups"_s);
  module->db->Execute(u"INSERT INTO Popups (ID, Title, ContextString, HelpID, RV) VALUES (1, 'Term', 'Term', 20, ?)"_s,
                      {PageDocument(u"A term explained."_s)});
  module->CloseProjectDatabase();
  QString printed;
  ASSERT_EQ(RunProgram({project, u"-compile="_s + SettingsFile(u"htmlhelp"_s)}, printed), 0) << printed.toStdString();
  const QString folder = QFileInfo(project).absolutePath() + u"/HtmlHelp/"_s;
  QFile rtf(folder + u"GuidePopups.rtf"_s);
  ASSERT_TRUE(rtf.open(QIODevice::ReadOnly)) << printed.toStdString();
  const QByteArray text = rtf.readAll();
  EXPECT_TRUE(text.contains("{\\cs16\\super #} Term}") && text.contains("A term explained.")) << text.constData();
  QFile hpj(folder + u"GuidePopups.hpj"_s);
  ASSERT_TRUE(hpj.open(QIODevice::ReadOnly));
  EXPECT_TRUE(hpj.readAll().contains("\r\n[Files]\r\nGuidePopups.rtf\r\n\r\n[MAP]\r\nTerm 20\r\n"));
  // No WinHelp compiler here: the end of the run says which setting names one,
  // and that the sources are beside the compiled help, where they were written.
  EXPECT_TRUE(printed.contains(u"\"WinHelp compiler (program or folder)\" box in Program Settings"_s)) << printed.toStdString();
  EXPECT_TRUE(printed.contains(u"popups are written to the HtmlHelp folder"_s)) << printed.toStdString();
  EXPECT_FALSE(printed.contains(u"WinHelp folder"_s)) << printed.toStdString();
}

TEST_F(CommandLineCompileTest, WinHelpWithoutACompilerWritesTheSourcesAndNamesTheSetting) {
  QString printed;
  ASSERT_EQ(RunProgram({project, u"-compile="_s + SettingsFile(u"winhelp"_s)}, printed), 0) << printed.toStdString();
  const QString folder = QFileInfo(project).absolutePath() + u"/WinHelp/"_s;
  EXPECT_TRUE(printed.contains(u"winhelp: "_s + folder + u"Guide.hpj"_s)) << printed.toStdString();
  EXPECT_TRUE(printed.contains(u"(the \"WinHelp compiler (program or folder)\" box in Program Settings is empty)"_s))
      << printed.toStdString();
  for (const char* name : {"Guide001.rtf", "GuideP002.rtf", "Guide.hpj", "Guide.cnt"}) {
    QFile file(folder + QLatin1String(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    const QByteArray text = file.readAll();
    EXPECT_FALSE(text.contains("[$#")) << name;
    EXPECT_FALSE(text.contains("[$X$")) << name;
  }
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

// chmlib opens the file and finds the page in it: the file is whole.
bool ChmHoldsPage(const QString& file, const char* page) {
  chmFile* chm = chm_open(QFile::encodeName(file).constData());
  if (!chm) return false;
  chmUnitInfo unit;
  const bool found = chm_resolve_object(chm, page, &unit) == CHM_RESOLVE_SUCCESS && unit.length > 0;
  chm_close(chm);
  return found;
}

// The store's own connection (it knows the collation the tables use).
QString IntegrityOf(const QString& project) {
  zdb::TADOConnection db(nullptr, u"integrity"_s);
  db.Open(project);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db.Handle(), "PRAGMA integrity_check", -1, &statement, nullptr);
  const QString result = sqlite3_step(statement) == SQLITE_ROW
                             ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)))
                             : QString();
  sqlite3_finalize(statement);
  db.Close();
  return result;
}

TEST_F(CommandLineCompileTest, ACompileWhileAnotherHoldsTheProjectFailsAtOnceAndSaysWhy) {
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  const QString settings = SettingsFile(u"htmlhelp"_s);
  const QString chm = QFileInfo(project).absolutePath() + u"/HtmlHelp/Guide.chm"_s;
  QString printed;
  ASSERT_EQ(RunProgram({project, u"-compile="_s + settings}, printed), 0) << printed.toStdString();
  const QByteArray before = [&] {
    QFile f(chm);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  ASSERT_FALSE(before.isEmpty());
  {
    // Another compile of this project (this test process) holds the lock.
    TCompileLock other(project);
    ASSERT_TRUE(other.TryLock());
    EXPECT_EQ(RunProgram({project, u"-compile="_s + settings}, printed), 1);
    EXPECT_TRUE(printed.contains(u"htmlhelp: FAILED: Another compile of this project is running"_s))
        << printed.toStdString();
    QFile f(chm);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before) << "the other compile's output was touched";
  }
  // The lock of a compile that has ended is gone.
  EXPECT_EQ(RunProgram({project, u"-compile="_s + settings}, printed), 0) << printed.toStdString();
  EXPECT_TRUE(ChmHoldsPage(chm, "/Welcome.html"));
  EXPECT_EQ(IntegrityOf(project), u"ok"_s);
}

// Two real compiles started together, a few rounds: each ends either with the
// compiled file or with the message, never with a failure of the compiler,
// and the help file left is always whole.
TEST_F(CommandLineCompileTest, TwoCompilesStartedTogetherNeverDestroyEachOther) {
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  const QString folder = UnpackDemo();
  ASSERT_FALSE(folder.isEmpty());
  const QString demo = folder + u"/Demo.mdb"_s;
  const QString settings = SettingsFile(u"htmlhelp"_s);
  QDir().mkpath(home + u"/Documents"_s);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(u"HOME"_s, home);
  env.insert(u"XDG_DOCUMENTS_DIR"_s, home + u"/Documents"_s);
  env.insert(u"XDG_CONFIG_HOME"_s, home + u"/.config"_s);
  env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
  env.insert(u"ZERUZI_PROGRAM_DATA_DIR"_s, QStringLiteral(ZERUZI_PROGRAM_DATA_DIR));
  int refusedRounds = 0;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    QProcess first, second;
    for (QProcess* p : {&first, &second}) {
      p->setProcessEnvironment(env);
      p->setProcessChannelMode(QProcess::MergedChannels);
    }
    first.start(QStringLiteral(ZERUZI_PROGRAM_FILE), {demo, u"-compile="_s + settings});
    second.start(QStringLiteral(ZERUZI_PROGRAM_FILE), {demo, u"-compile="_s + settings});
    ASSERT_TRUE(first.waitForFinished(120000));
    ASSERT_TRUE(second.waitForFinished(120000));
    int succeeded = 0;
    for (QProcess* p : {&first, &second}) {
      const QString out = QString::fromUtf8(p->readAll());
      ASSERT_EQ(p->exitStatus(), QProcess::NormalExit);
      if (p->exitCode() == 0) {
        ++succeeded;
      } else {
        EXPECT_EQ(p->exitCode(), 1);
        EXPECT_TRUE(out.contains(u"Another compile of this project is running"_s)) << out.toStdString();
        ++refusedRounds;
      }
    }
    EXPECT_GE(succeeded, 1);
    EXPECT_TRUE(ChmHoldsPage(folder + u"/HtmlHelp/Demo.chm"_s, "/#SYSTEM"));
    EXPECT_FALSE(QFileInfo::exists(folder + u"/HtmlHelp/.Demo.chm.part"_s));
    EXPECT_FALSE(QFileInfo::exists(folder + u"/.zeruzi-compile.lock"_s));
  }
  EXPECT_EQ(IntegrityOf(demo), u"ok"_s);
  RecordProperty("refused", refusedRounds);
}

// A page whose stored document would inflate far past the bound of a page is
// written empty: the compile goes on, names the page in the log and stays
// small.
TEST_F(CommandLineCompileTest, APageThatInflatesPastItsBoundIsSkippedWithAWarning) {
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  {
    zdb::TADOConnection db(nullptr, u"bomb"_s);
    db.Open(project);
    db.Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, HelpID) "
               "VALUES (3, 0, 3, 'Bomb', 'T', 'BombPage', 12)"_s);
    db.Execute(u"UPDATE Topics SET RV = ? WHERE ID = 3"_s, {ZipOneMember(QByteArray(qsizetype(200) << 20, ' '))});
    db.Close();
  }
  QString printed;
  ASSERT_EQ(RunProgram({project, u"-compile="_s + SettingsFile(u"htmlhelp"_s)}, printed), 0) << printed.toStdString();
  const QString chm = QFileInfo(project).absolutePath() + u"/HtmlHelp/Guide.chm"_s;
  EXPECT_TRUE(ChmHoldsPage(chm, "/Welcome.html"));
  QFile log(home + u"/Documents/Zeruzi Projects/ZeruziDiagnosticLog.log"_s);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(log.readAll());
  EXPECT_TRUE(text.contains(u"limit of"_s) && text.contains(u"UnCompressStreamVar"_s));
  EXPECT_TRUE(text.contains(u"The stored page cannot be read, it is written empty: BombPage"_s));
}

// The README's example: the demo project of the translator package compiles as it comes.
TEST_F(CommandLineCompileTest, TheDemoProjectCompilesAsItComes) {
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  const QString folder = UnpackDemo();
  ASSERT_FALSE(folder.isEmpty());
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

namespace zeruzi {
namespace {

// The pages of a real project keep their unset properties as one space: the
// contents file names no help file for them, so the viewer opens each topic
// in this help file.
TEST_F(CommandLineCompileTest, TheDemosWinHelpContentsNameNoOtherHelpFile) {
  const QString folder = UnpackDemo();
  ASSERT_FALSE(folder.isEmpty());
  QString printed;
  ASSERT_EQ(RunProgram({folder + u"/Demo.mdb"_s, u"-compile="_s + SettingsFile(u"winhelp"_s)}, printed), 0)
      << printed.toStdString();
  QFile cnt(folder + u"/WinHelp/Demo.cnt"_s);
  ASSERT_TRUE(cnt.open(QIODevice::ReadOnly)) << printed.toStdString();
  const QString text = QString::fromLatin1(cnt.readAll());
  EXPECT_TRUE(text.contains(u"\r\n1 Welcome to Zeruzi=welcome\r\n"_s)) << text.toStdString();
  int topics = 0;
  for (const QString& line : text.split(u"\r\n"_s)) {
    if (line.startsWith(u':') || !line.contains(u'=')) continue;
    ++topics;
    EXPECT_FALSE(line.contains(u'@')) << line.toStdString();
    EXPECT_FALSE(line.endsWith(u' ')) << line.toStdString();
  }
  EXPECT_GE(topics, 3) << text.toStdString();
}

}  // namespace
}  // namespace zeruzi

namespace zeruzi {
namespace {

// The context string of the demo's page that the tests below leave out.
const char* const kLeftOutPage = "tables_and_pictures";

// A page this compile leaves out is in no output, whatever an earlier
// compile left in the output folders: the HTML Help compiler takes every file
// a page links to from its folder, and a site is read as its folder stands.
// Left out by its flag, then by a condition a compile settings file switches
// off, then back in when the file switches the condition on again.
TEST_F(CommandLineCompileTest, APageLeftOutOfACompileIsInNoOutputWhateverEarlierCompilesLeft) {
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  const QString folder = UnpackDemo();
  ASSERT_FALSE(folder.isEmpty());
  const QString demo = folder + u"/Demo.mdb"_s;
  const QString page = QString::fromLatin1(kLeftOutPage) + u".html"_s;
  const QString chm = folder + u"/HtmlHelp/Demo.chm"_s;
  const auto compile = [&](const QByteArray& sections) {
    const QString settings = tmp.path() + u"/left-out.ini"_s;
    QFile f(settings);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[Compile Options]\r\nFormatToCompileTo=htmlhelp\r\nSecondCompile=website\r\n" + sections);
    f.close();
    QString printed;
    EXPECT_EQ(RunProgram({demo, u"-compile="_s + settings}, printed), 0) << printed.toStdString();
    return printed;
  };
  // The settings file's exclude section sets the HTML Help flag for both
  // outputs, which leaves the page on the site; a condition leaves it out of both.
  const auto inOutputs = [&](bool expected, const char* when, bool site = true) {
    SCOPED_TRACE(when);
    EXPECT_EQ(ChmHoldsPage(chm, ("/" + page.toStdString()).c_str()), expected);
    EXPECT_EQ(QFileInfo::exists(folder + u"/HtmlHelp/"_s + page), expected);
    QFile hhc(folder + u"/HtmlHelp/Demo.hhc"_s);
    ASSERT_TRUE(hhc.open(QIODevice::ReadOnly));
    EXPECT_EQ(hhc.readAll().contains(page.toUtf8()), expected);
    if (!site) return;
    EXPECT_EQ(QFileInfo::exists(folder + u"/Website/"_s + page), expected);
    QFile search(folder + u"/Website/TQSearch.js"_s);
    ASSERT_TRUE(search.open(QIODevice::ReadOnly));
    EXPECT_EQ(search.readAll().contains(page.toUtf8()), expected);
  };

  compile({});
  inOutputs(true, "the first compile, with the page in");

  compile("[ExcludeTopics]\r\n" + QByteArray(kLeftOutPage) + "=Y\r\n");
  inOutputs(false, "left out by its flag", false);

  // The page carries a condition, as the page's Conditions tab gives it one.
  {
    zdb::TADOConnection db(nullptr, u"conditions"_s);
    db.Open(demo);
    int conditionId = 0;
    ASSERT_EQ(AddConditionRow(db, u"Draft"_s, &conditionId), QString());
    zdb::TADODataSet row(nullptr, u"page"_s);
    row.SetConnection(&db);
    row.SetCommandText(u"select ID from Topics where ContextString = '"_s + QString::fromLatin1(kLeftOutPage) + u"'"_s);
    row.Open();
    ASSERT_FALSE(row.Eof());
    ASSERT_EQ(AddConditionToPages(db, TPageTable::Topics, {row.FieldByName(u"ID"_s).AsInteger()}, u"Draft"_s), 1);
    row.Close();
    db.Close();
  }
  compile("[ExcludeTopics]\r\n" + QByteArray(kLeftOutPage) + "=N\r\n[Conditions]\r\nDraft=N\r\n");
  inOutputs(false, "left out by a condition the settings file switched off");

  compile("[Conditions]\r\nDraft=Y\r\n");
  inOutputs(true, "back in once the settings file switches the condition on");
}

// The demo's site search finds a word from deep in a page's body, as the
// demo's compiled help does, and says how many pages it found.
TEST_F(CommandLineCompileTest, TheDemosSiteSearchFindsWordsOfThePagesText) {
  const QString folder = UnpackDemo();
  ASSERT_FALSE(folder.isEmpty());
  QString printed;
  ASSERT_EQ(RunProgram({folder + u"/Demo.mdb"_s, u"-compile="_s + SettingsFile(u"website"_s)}, printed), 0)
      << printed.toStdString();
  QFile script(folder + u"/Website/TQSearch.js"_s);
  ASSERT_TRUE(script.open(QIODevice::ReadOnly)) << printed.toStdString();
  const QByteArray search = script.readAll();
  EXPECT_TRUE(search.contains("var boFTS = 1")) << search.constData();
  const QString chromium = QStandardPaths::findExecutable(u"chromium"_s);
  if (chromium.isEmpty()) GTEST_SKIP() << "no headless Chromium";
  QProcess browser;
  browser.start(chromium, {u"--headless"_s, u"--no-sandbox"_s, u"--disable-gpu"_s, u"--virtual-time-budget=3000"_s,
                           u"--dump-dom"_s,
                           QUrl::fromLocalFile(folder + u"/Website/TQSearchResults.html"_s).toString() + u"?d=scrolls"_s});
  ASSERT_TRUE(browser.waitForFinished(60000));
  const QString dom = QString::fromUtf8(browser.readAllStandardOutput());
  const QRegularExpressionMatch found = QRegularExpression(u"num_jse\\(\\);</script>(\\d+)</b>"_s).match(dom);
  ASSERT_TRUE(found.hasMatch()) << dom.toStdString();
  EXPECT_GE(found.captured(1).toInt(), 1) << dom.toStdString();
  EXPECT_TRUE(dom.contains(u"welcome.html"_s)) << dom.toStdString();
}

// Every hotspot of the demo's WinHelp topic files has its hidden target
// after its text, or is plain text: the WinHelp compiler refuses a jump
// without one (the expandable paragraph's link has nowhere to jump).
TEST_F(CommandLineCompileTest, EveryWinHelpJumpOfTheDemoHasItsTarget) {
  const QString folder = UnpackDemo();
  ASSERT_FALSE(folder.isEmpty());
  QString printed;
  ASSERT_EQ(RunProgram({folder + u"/Demo.mdb"_s, u"-compile="_s + SettingsFile(u"winhelp"_s)}, printed), 0)
      << printed.toStdString();
  const QStringList topics = QDir(folder + u"/WinHelp"_s).entryList({u"*.rtf"_s}, QDir::Files);
  ASSERT_FALSE(topics.isEmpty()) << printed.toStdString();
  int hotspots = 0;
  bool sawDetails = false;
  for (const QString& name : topics) {
    SCOPED_TRACE(name.toStdString());
    QFile f(folder + u"/WinHelp/"_s + name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray rtf = f.readAll();
    sawDetails |= rtf.contains("Show the details");
    for (const QByteArray& open : {QByteArray("{\\uldb "), QByteArray("{\\ul ")}) {
      for (qsizetype at = rtf.indexOf(open); at >= 0; at = rtf.indexOf(open, at + 1)) {
        const QByteArray group = rtf.mid(at, rtf.indexOf('}', at) - at + 1);
        ++hotspots;
        EXPECT_TRUE(group.contains("\\v ")) << group.constData();
      }
    }
  }
  EXPECT_GT(hotspots, 0);
  EXPECT_TRUE(sawDetails) << "the expandable paragraph's words are still there";
}

// The demo's PDF places each letter with the widths of the font it embeds:
// a heading in a face this computer lacks reads as its words, not as letters
// spaced apart for a wider stand-in.
TEST_F(CommandLineCompileTest, TheDemosPdfReadsAsItsWords) {
  if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  const QString folder = UnpackDemo();
  ASSERT_FALSE(folder.isEmpty());
  // The document's heading titles in Verdana, as its options' font box sets them.
  {
    zdb::TADOConnection db(nullptr, u"documentation"_s);
    db.Open(folder + u"/Demo.mdb"_s);
    db.Execute(u"UPDATE Documentation SET HTHFont = 'Verdana'"_s);
    db.Close();
  }
  QString printed;
  ASSERT_EQ(RunProgram({folder + u"/Demo.mdb"_s, u"-compile="_s + SettingsFile(u"pdf"_s)}, printed), 0)
      << printed.toStdString();
  const QStringList pdfs = QDir(folder + u"/PDF"_s).entryList({u"*.pdf"_s}, QDir::Files);
  ASSERT_EQ(pdfs.size(), 1) << printed.toStdString();
  QProcess text;
  text.start(u"pdftotext"_s, {folder + u"/PDF/"_s + pdfs.first(), u"-"_s});
  ASSERT_TRUE(text.waitForFinished(60000));
  const QString words = QString::fromUtf8(text.readAllStandardOutput());
  // The heading is in the contents and above its page.
  EXPECT_EQ(words.count(u"Writing your help"_s), 2) << words.toStdString();
  EXPECT_FALSE(words.contains(u"W riting"_s)) << words.toStdString();
  for (const char* title : {"Welcome to Zeruzi", "Writing pages", "Tables and pictures", "Expandable paragraphs"}) {
    EXPECT_GE(words.count(QString::fromLatin1(title)), 2) << title << "\n" << words.toStdString();
  }
}

}  // namespace
}  // namespace zeruzi

namespace zeruzi {
namespace {

// What headless Chromium logs of the scripts' errors while it shows the
// address, and the DOM it then holds.
struct TBrowserRun {
  QString console, dom;
};
TBrowserRun ShowInChromium(const QString& chromium, const QString& url) {
  QProcess browser;
  browser.start(chromium, {u"--headless"_s, u"--no-sandbox"_s, u"--disable-gpu"_s, u"--enable-logging=stderr"_s,
                           u"--v=0"_s, u"--virtual-time-budget=3000"_s, u"--dump-dom"_s, url});
  if (!browser.waitForFinished(60000)) {
    browser.kill();
    browser.waitForFinished();
  }
  return {QString::fromUtf8(browser.readAllStandardError()), QString::fromUtf8(browser.readAllStandardOutput())};
}

// A site copied to a disk is read through file://, where every file is an
// origin of its own: the pages shown in the site's frames run their scripts
// without an error, and a page opened on its own still comes back inside the
// frameset.
TEST_F(CommandLineCompileTest, TheDemosSiteReadFromDiskRunsItsScriptsWithoutAnError) {
  const QString chromium = QStandardPaths::findExecutable(u"chromium"_s);
  if (chromium.isEmpty()) GTEST_SKIP() << "no headless Chromium";
  const QString folder = UnpackDemo();
  ASSERT_FALSE(folder.isEmpty());
  QString printed;
  ASSERT_EQ(RunProgram({folder + u"/Demo.mdb"_s, u"-compile="_s + SettingsFile(u"website"_s)}, printed), 0)
      << printed.toStdString();
  const QString site = folder + u"/Website/"_s;
  const TBrowserRun frames = ShowInChromium(chromium, QUrl::fromLocalFile(site + u"index.html"_s).toString());
  EXPECT_TRUE(frames.dom.contains(u"<frameset"_s)) << frames.dom.toStdString();
  EXPECT_FALSE(frames.console.contains(u"Uncaught"_s)) << frames.console.toStdString();
  EXPECT_FALSE(frames.console.contains(u"SecurityError"_s)) << frames.console.toStdString();

  const TBrowserRun alone = ShowInChromium(chromium, QUrl::fromLocalFile(site + u"tables_and_pictures.html"_s).toString());
  EXPECT_FALSE(alone.console.contains(u"Uncaught"_s)) << alone.console.toStdString();
  EXPECT_TRUE(alone.dom.contains(u"<frameset"_s)) << alone.dom.toStdString();
}

}  // namespace
}  // namespace zeruzi
