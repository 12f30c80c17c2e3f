// wx_book_test.cpp
//
// The wxWidgets help book as a build script makes it: the real program,
// offscreen, compiles a project made from the template with "wxwidgets" and
// AutoLink on. The book is read back by Python's zipfile (project, contents
// and index at the top, every page a member, every Local of the contents a
// member) and, where Debian's wxPython is installed, by wxWidgets' own help
// reader, whose contents must equal the project's tree with its Cyrillic
// titles intact. Its pages carry font markup, not style sheets. A page the
// author left out of wxWidgets books stays out.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "common/page_document.h"
#include "common/run_program.h"
#include "store/property_indexes.h"
#include "store/store_fixture.h"
#include "store/tq_dm.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

using test::PageDocument;

// Lists the book's members and the contents' Local values, one check per
// line; prints "OK" when all hold.
constexpr const char16_t* kZipCheck = uR"PY(
import sys, zipfile, re
book, pages = sys.argv[1], sys.argv[2].split(",")
z = zipfile.ZipFile(book)
names = z.namelist()
bad = [n for n in names if "\\" in n]
assert not bad, ("backslash names", bad)
for ext in (".hhp", ".hhc", ".hhk"):
    top = [n for n in names if n.endswith(ext) and "/" not in n]
    assert len(top) == 1, (ext, names)
for p in pages:
    assert p in names, ("page missing", p, names)
    # wxWidgets' viewer reads no style sheets: the pages carry font markup.
    assert "<style" not in z.read(p).decode("latin-1").lower(), ("style sheet in", p)
hhc = z.read([n for n in names if n.endswith(".hhc")][0]).decode("utf-8")
locals_ = re.findall(r'name="Local" value="([^"]*)"', hhc)
assert locals_, hhc
for l in locals_:
    assert l.split("#")[0] in names, ("Local not in book", l, names)
hhp = z.read([n for n in names if n.endswith(".hhp")][0]).decode("utf-8")
assert "Charset=UTF-8" in hhp.splitlines(), hhp
print("OK")
)PY";

// Loads the book with wxWidgets' help reader and prints the contents as
// "level|name|page" lines, the book's own title line first.
constexpr const char16_t* kWxLoad = uR"PY(
import sys, wx, wx.html
app = wx.App(False)
wx.FileSystem.AddHandler(wx.ArchiveFSHandler())
data = wx.html.HtmlHelpData()
assert data.AddBook(sys.argv[1]), "AddBook failed"
for item in data.GetContentsArray():
    sys.stdout.buffer.write(("%d|%s|%s\n" % (item.level, item.name, item.page)).encode("utf-8"))
)PY";

class WxBookTest : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    project = MakeProject(u"Guide"_s);
    Exec(project, u"DELETE FROM Topics"_s);
    Exec(project, u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, HelpID) "
                  "VALUES (1, 0, 1, 'Глава первая', 'H', 'Chapter1', 10)"_s);
    Exec(project, u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, HelpID) "
                  "VALUES (2, 1, 1, 'Введение', 'T', 'Intro', 11)"_s);
    Exec(project, u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, HelpID) "
                  "VALUES (3, 0, 2, 'Next Steps', 'T', 'NextSteps', 12)"_s);
    Exec(project, u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, HelpID, "
                  "ExcludeWxWidgets) VALUES (4, 0, 3, 'Desktop Only', 'T', 'DesktopOnly', 13, 1)"_s);
    Exec(project, u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (1, 0, 1, 'Начало')"_s);
    Exec(project, u"INSERT INTO KeysTopics (Keyword, ContextString) VALUES ('Начало', 'Intro')"_s);
    ASSERT_TRUE(module->OpenProjectDatabase(project, false));
    module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 2"_s, {PageDocument(u"Добро пожаловать."_s)});
    module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 3"_s,
                        {PageDocument(u"Then read the Введение again."_s)});
    module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 4"_s, {PageDocument(u"Only in the desktop help."_s)});
    module->SetProjectProperty(ProjectProp::OutputFileName, u"Guide"_s);
    module->SetProjectProperty(ProjectProp::HelpTitle, u"Руководство"_s);
    module->SetProjectProperty(ProjectProp::AutoLinkHtmlHelp, u"Y"_s);
    // Titles in Cyrillic: the wxWidgets tab's "Save Contents and Index as Unicode".
    module->SetProjectProperty(ProjectProp::WxUnicodeContents, u"Yes"_s);
    module->db->Execute(u"UPDATE Project SET Properties = ?"_s, {module->rvProperties.ToStoredBytes()});
    module->CloseProjectDatabase();
    home = tmp.path() + u"/home"_s;
    book = QFileInfo(project).absolutePath() + u"/wxWidgets/Guide.htb"_s;
  }

  // Compiles the project the way a build script does.
  void Compile(const QByteArray& more = {}) {
    const QString settings = tmp.path() + u"/compile-wx.ini"_s;
    QFile f(settings);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Compile Options]\r\nFormatToCompileTo=wxwidgets\r\n" + more);
    f.close();
    QString printed;
    exitCode = test::RunProgramOffscreen(QStringLiteral(ZERUZI_PROGRAM_FILE), {project, u"-compile="_s + settings},
                                         home, printed, 120000);
    output = printed;
  }

  // Runs a Python snippet; its exit code, its standard output in out. With
  // display set, under that X display.
  static int Python(const QString& python, const QString& code, const QStringList& args, QString& out,
                    const QString& display = {}) {
    QProcess p;
    if (!display.isEmpty()) {
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert(u"DISPLAY"_s, display);
      env.remove(u"WAYLAND_DISPLAY"_s);
      p.setProcessEnvironment(env);
    }
    p.start(python, QStringList{u"-c"_s, code} + args);
    if (!p.waitForFinished(120000)) return -1;
    out = QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }

  // Starts a private X server; the server chooses a free display and names
  // it, so parallel tests never race for one. "" when none could start.
  static QString StartX(QProcess& server) {
    server.start(u"Xvfb"_s, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"800x600x24"_s, u"-nolisten"_s,
                             u"tcp"_s});
    if (!server.waitForStarted(10000)) return {};
    QByteArray number;
    while (!number.contains('\n') && server.waitForReadyRead(10000)) number += server.readAllStandardOutput();
    number = number.trimmed();
    return number.isEmpty() ? QString() : u":"_s + QString::fromLatin1(number);
  }

  // Compiles the book and has wxWidgets' help reader list its contents.
  void ReadContentsWithWxWidgets(const QString& python);

  QString project, home, output, book;
  int exitCode = -1;
};

TEST_F(WxBookTest, TheCommandLineMakesABookEveryReaderFindsItsPagesIn) {
  Compile();
  ASSERT_EQ(exitCode, 0) << output.toStdString();
  EXPECT_TRUE(output.contains(u"wxwidgets: "_s + book)) << output.toStdString();
  ASSERT_GT(QFileInfo(book).size(), 0);

  QString out;
  EXPECT_EQ(Python(u"python3"_s, QString::fromUtf16(kZipCheck), {book, u"Intro.html,NextSteps.html"_s}, out), 0)
      << out.toStdString();
  EXPECT_TRUE(out.contains(u"OK"_s)) << out.toStdString();

  // The page the author kept out of wxWidgets books is neither a member nor an entry.
  QProcess list;
  list.start(u"python3"_s, {u"-c"_s, u"import sys,zipfile; print(zipfile.ZipFile(sys.argv[1]).namelist())"_s, book});
  ASSERT_TRUE(list.waitForFinished(60000));
  const QString members = QString::fromUtf8(list.readAllStandardOutput());
  EXPECT_FALSE(members.contains(u"DesktopOnly"_s)) << members.toStdString();
  EXPECT_TRUE(members.contains(u"Intro.html"_s)) << members.toStdString();
}

// Both ways of writing the contents and index reach wxWidgets' reader whole:
// as Unicode, and as 8-bit text in the code page of the project's character
// set (EASTEUROPE stands for code page 1251), which the project file names.
TEST_F(WxBookTest, WxWidgetsReadsTheContentsAsTheTreeShowsThem) {
  // Debian's wxPython lives beside the system's Python, not a private one.
  const QString python = u"/usr/bin/python3"_s;
  QString out;
  if (Python(python, u"import wx.html"_s, {}, out) != 0) {
    GTEST_SKIP() << "wxPython (Debian python3-wxgtk4.0) is not installed: " << out.toStdString();
  }
  if (QStandardPaths::findExecutable(u"Xvfb"_s).isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
  for (const bool unicode : {true, false}) {
    SCOPED_TRACE(unicode ? "Unicode" : "code page 1251");
    ASSERT_TRUE(module->OpenProjectDatabase(project, false));
    module->SetProjectProperty(ProjectProp::WxUnicodeContents, unicode ? u"Yes"_s : u"No"_s);
    module->SetProjectProperty(ProjectProp::CharsetName, unicode ? QString() : u"EASTEUROPE"_s);
    module->db->Execute(u"UPDATE Project SET Properties = ?"_s, {module->rvProperties.ToStoredBytes()});
    module->CloseProjectDatabase();
    ReadContentsWithWxWidgets(python);
  }
}

// A book named outside ASCII ("Prueba ñ"): wxWidgets' reader finds its
// contents whichever way they are written, the names inside the book being
// read as bytes.
TEST_F(WxBookTest, ABookNamedOutsideAsciiShowsItsContentsInWxWidgets) {
  const QString python = u"/usr/bin/python3"_s;
  QString out;
  if (Python(python, u"import wx.html"_s, {}, out) != 0) {
    GTEST_SKIP() << "wxPython (Debian python3-wxgtk4.0) is not installed: " << out.toStdString();
  }
  if (QStandardPaths::findExecutable(u"Xvfb"_s).isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
  book = QFileInfo(project).absolutePath() + u"/wxWidgets/Prueba ñ.htb"_s;
  for (const bool unicode : {true, false}) {
    SCOPED_TRACE(unicode ? "Unicode" : "code page 1252");
    ASSERT_TRUE(module->OpenProjectDatabase(project, false));
    module->SetProjectProperty(ProjectProp::OutputFileName, u"Prueba ñ"_s);
    module->SetProjectProperty(ProjectProp::WxUnicodeContents, unicode ? u"Yes"_s : u"No"_s);
    module->SetProjectProperty(ProjectProp::CharsetName, unicode ? QString() : u"EASTEUROPE"_s);
    module->db->Execute(u"UPDATE Project SET Properties = ?"_s, {module->rvProperties.ToStoredBytes()});
    module->CloseProjectDatabase();
    ReadContentsWithWxWidgets(python);
  }
}

void WxBookTest::ReadContentsWithWxWidgets(const QString& python) {
  Compile();
  ASSERT_EQ(exitCode, 0) << output.toStdString();
  QString out;
  // GTK now and then fails to open a display that has just come up on a
  // busy machine; that start-up, never the book, gets two more tries.
  int code = -1;
  for (int attempt = 0; attempt < 3; ++attempt) {
    QProcess server;
    const QString display = StartX(server);
    ASSERT_FALSE(display.isEmpty()) << "Xvfb did not start";
    code = Python(python, QString::fromUtf16(kWxLoad), {book}, out, display);
    server.terminate();
    if (!server.waitForFinished(5000)) server.kill();
    if (code == 0 || !out.contains(u"display"_s, Qt::CaseInsensitive)) break;
  }
  ASSERT_EQ(code, 0) << out.toStdString();
  QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
  // Only the contents lines: the X server may add its own.
  lines.removeIf([](const QString& l) { return l.count(u'|') != 2; });
  const QStringList expected{u"0|Руководство|Intro.html"_s, u"1|Глава первая|"_s, u"2|Введение|Intro.html"_s,
                             u"1|Next Steps|NextSteps.html"_s};
  EXPECT_EQ(lines, expected) << out.toStdString();
}

// A build script turns AutoLink on for the book alone, with the key of the
// settings file's wxWidgets section: the page that names another page's title
// links to it, and the AutoLink log names the page it linked.
TEST_F(WxBookTest, TheSettingsFilesAutoLinkKeyLinksTheBooksPages) {
  ASSERT_TRUE(module->OpenProjectDatabase(project, false));
  module->SetProjectProperty(ProjectProp::AutoLinkHtmlHelp, u"N"_s);
  module->db->Execute(u"UPDATE Project SET Properties = ?"_s, {module->rvProperties.ToStoredBytes()});
  module->CloseProjectDatabase();
  Compile("[wxWidgets Options]\r\nAutoLink=Y\r\n");
  ASSERT_EQ(exitCode, 0) << output.toStdString();
  QProcess read;
  read.start(u"python3"_s, {u"-c"_s, u"import sys,zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read('NextSteps.html'))"_s, book});
  ASSERT_TRUE(read.waitForFinished(60000));
  const QString page = QString::fromUtf8(read.readAllStandardOutput());
  EXPECT_TRUE(page.contains(u"href=\"Intro.html\""_s)) << page.toStdString();
  QFile log(QFileInfo(project).absolutePath() + u"/Reports/AutoLinkLog.txt"_s);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << log.fileName().toStdString();
  const QString logText = QString::fromUtf8(log.readAll());
  EXPECT_TRUE(logText.contains(u"Введение"_s)) << logText.toStdString();
}

// The book's viewer runs no script and has no popup windows: whatever kind of
// popup the HTML Help options choose, a popup link of a book page leads to the
// popup's page, and the book holds that page with the popup's text.
TEST_F(WxBookTest, APopupLinkLeadsToThePopupsPageInTheBook) {
  for (const char* kind : {"Html", "Flyover", "Text", "WinHelp"}) {
    SCOPED_TRACE(kind);
    ASSERT_TRUE(module->OpenProjectDatabase(project, false));
    module->db->Execute(u"DELETE FROM Popups"_s);
    module->db->Execute(u"DELETE FROM Links"_s);
    module->db->Execute(u"INSERT INTO Popups (ID, Title, ContextString, HelpID, RV) VALUES (1, 'Tip', 'Tip', 1, ?)"_s,
                        {PageDocument(u"Grind the beans medium-fine."_s)});
    module->db->Execute(u"INSERT INTO Links (LinkID, LinkToCS, LinkType, LinkFromCS) VALUES (500, 'Tip', 'P', 'NextSteps')"_s);
    module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 3"_s, {test::PageWithLink(u"Then read on."_s, u"a tip"_s, 500)});
    module->SetProjectProperty(ProjectProp::HtmlPopupKind, QString::fromLatin1(kind));
    module->db->Execute(u"UPDATE Project SET Properties = ?"_s, {module->rvProperties.ToStoredBytes()});
    module->CloseProjectDatabase();
    QFile::remove(book);
    Compile();
    ASSERT_EQ(exitCode, 0) << output.toStdString();
    QProcess read;
    read.start(u"python3"_s, {u"-c"_s,
                              u"import sys,zipfile; z=zipfile.ZipFile(sys.argv[1]); n=z.namelist(); "
                              "sys.stdout.buffer.write(z.read('NextSteps.html')+b'\\n=====\\n'+(z.read('Tip.html') if 'Tip.html' in n else b'NO TIP PAGE'))"_s,
                              book});
    ASSERT_TRUE(read.waitForFinished(60000));
    const QString both = QString::fromUtf8(read.readAllStandardOutput());
    const QString page = both.section(u"\n=====\n"_s, 0, 0);
    const QString tip = both.section(u"\n=====\n"_s, 1);
    const QRegularExpressionMatch link = QRegularExpression(u"<a [^>]*href=\"([^\"]*)\"[^>]*>(?:<[^>]*>)*a tip"_s).match(page);
    ASSERT_TRUE(link.hasMatch()) << page.toStdString();
    EXPECT_EQ(link.captured(1), u"Tip.html"_s) << page.toStdString();
    EXPECT_TRUE(tip.contains(u"Grind the beans medium-fine."_s)) << tip.toStdString();
  }
}

// A book that cannot be written (here the book folder's name is taken by a
// file) is a failure with its message, never a success.
TEST_F(WxBookTest, NoBookIsAFailure) {
  QFile blocker(QFileInfo(project).absolutePath() + u"/wxWidgets"_s);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  Compile();
  EXPECT_NE(exitCode, 0) << output.toStdString();
  EXPECT_TRUE(output.contains(u"wxwidgets: FAILED"_s)) << output.toStdString();
  EXPECT_TRUE(output.contains(u"the compile failed"_s)) << output.toStdString();
  EXPECT_FALSE(QFileInfo::exists(book));
}

}  // namespace
}  // namespace zeruzi
