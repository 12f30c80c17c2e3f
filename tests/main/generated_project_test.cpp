// generated_project_test.cpp
//
// A project of realistic pages made by zeruzi-make-project --rich compiles
// from a compile settings file as it comes (it names its help title and its
// output), and every address of every compiled page names a file inside the
// .chm: the pages' links to headings, which have no page of their own, open
// the first page below each heading.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <chm_lib.h>
#include <gtest/gtest.h>

#include <set>

#include "common/run_program.h"
#include "store/store_fixture.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

// Every path inside a compiled file, in lower case, with the bytes of its HTML pages.
struct TChmContents {
  std::set<QString> paths;
  QHash<QString, QByteArray> pages;
};

TChmContents ReadChm(const QString& file) {
  TChmContents contents;
  chmFile* chm = chm_open(QFile::encodeName(file).constData());
  if (!chm) return contents;
  struct TWalk {
    TChmContents* contents;
  } walk{&contents};
  chm_enumerate(chm, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES,
                [](chmFile* h, chmUnitInfo* ui, void* context) {
                  auto* c = static_cast<TWalk*>(context)->contents;
                  const QString path = QString::fromUtf8(ui->path);
                  c->paths.insert(path.toLower());
                  if (path.endsWith(u".html"_s, Qt::CaseInsensitive)) {
                    QByteArray bytes(qsizetype(ui->length), '\0');
                    chm_retrieve_object(h, ui, reinterpret_cast<unsigned char*>(bytes.data()), 0, ui->length);
                    c->pages.insert(path, bytes);
                  }
                  return CHM_ENUMERATOR_CONTINUE;
                },
                &walk);
  chm_close(chm);
  return contents;
}

class GeneratedProjectTest : public test::StoreTest {};

TEST_F(GeneratedProjectTest, ARichProjectCompilesFromASettingsFileWithNoDeadLink) {
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  const QString folder = tmp.path() + u"/Big"_s;
  QDir().mkpath(folder);
  const QString project = folder + u"/Big.mdb"_s;
  // Three headings (pages 1, 21 and 41) with the topics below them; every
  // page links to others, headings among them.
  ASSERT_EQ(QProcess::execute(QStringLiteral(ZERUZI_MAKE_PROJECT),
                              {u"--rich"_s, u"--pages"_s, u"60"_s, u"--popups"_s, u"2"_s, u"--doc-size"_s, u"400"_s,
                               u"--links-per-page"_s, u"20"_s, project}),
            0);
  const QString settings = tmp.path() + u"/compile.ini"_s;
  {
    QFile f(settings);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Compile Options]\r\nFormatToCompileTo=htmlhelp\r\n");
  }
  QString printed;
  ASSERT_EQ(test::RunProgramOffscreen(QStringLiteral(ZERUZI_PROGRAM_FILE), {project, u"-compile="_s + settings},
                                      tmp.path() + u"/home"_s, printed, 170000),
            0)
      << printed.toStdString();
  EXPECT_FALSE(printed.contains(u"lead to no page"_s)) << printed.toStdString();

  const TChmContents chm = ReadChm(folder + u"/HtmlHelp/Big.chm"_s);
  ASSERT_GE(chm.pages.size(), 57) << printed.toStdString();
  EXPECT_FALSE(chm.paths.count(u"/page_1.html"_s)) << "a heading has no page of its own";
  static const QRegularExpression reference(u"(?:src|href)=\"([^\"]*)\""_s, QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression outside(u"^(https?:|mailto:|javascript:|#|ms-its:)"_s, QRegularExpression::CaseInsensitiveOption);
  QStringList missing;
  int headingLinks = 0;
  for (auto it = chm.pages.constBegin(); it != chm.pages.constEnd(); ++it) {
    const QString html = QString::fromUtf8(it.value());
    for (auto m = reference.globalMatch(html); m.hasNext();) {
      const QString target = m.next().captured(1);
      if (target.isEmpty() || outside.match(target).hasMatch()) continue;
      const QString path = u'/' + target.section(u'#', 0, 0).toLower();
      if (!chm.paths.count(path)) missing << it.key() + u" -> "_s + target;
    }
    // Links to the headings open the first page below each.
    static const QRegularExpression toHeading(u"href=\"page_(\\d+)\\.html\">Page (1|21|41)<"_s);
    for (auto m = toHeading.globalMatch(html); m.hasNext(); ++headingLinks) {
      const auto link = m.next();
      EXPECT_EQ(link.captured(1).toInt(), link.captured(2).toInt() + 1) << link.captured(0).toStdString();
    }
  }
  EXPECT_TRUE(missing.isEmpty()) << missing.size() << " dead:\n" << missing.mid(0, 20).join(u'\n').toStdString();
  EXPECT_GT(headingLinks, 0);
}

// --help and --version answer at once, with no display and no window, and the
// generator refuses what it does not know instead of writing a project named
// after it.
TEST_F(GeneratedProjectTest, HelpAndVersionArePrintedWithoutAWindow) {
  const auto run = [&](const QString& program, const QStringList& args, QString& printed) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(u"DISPLAY"_s);
    env.remove(u"WAYLAND_DISPLAY"_s);
    env.remove(u"QT_QPA_PLATFORM"_s);
    env.insert(u"HOME"_s, tmp.path() + u"/home"_s);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(tmp.path() + u"/run"_s);
    process.start(program, args);
    if (!process.waitForFinished(30000)) {
      process.kill();
      process.waitForFinished();
      return -1;
    }
    printed = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  };
  ASSERT_TRUE(QDir().mkpath(tmp.path() + u"/run"_s));
  const QString zeruzi = QStringLiteral(ZERUZI_PROGRAM_FILE);
  const QString generator = QStringLiteral(ZERUZI_MAKE_PROJECT);
  QString printed;
  ASSERT_EQ(run(zeruzi, {u"--help"_s}, printed), 0) << printed.toStdString();
  for (const char* run : {"Usage: zeruzi", "-compile=", "-linkanalyzer", "-wordcount", "-globalchanges=", "--check"})
    EXPECT_TRUE(printed.contains(QLatin1String(run))) << run << "\n" << printed.toStdString();
  EXPECT_TRUE(printed.simplified().contains(u"ID is the page's ID in the project (the ID column of its Topics or Popups "
                                            u"table), not its HelpID"_s))
      << "which number an -open switch takes\n" << printed.toStdString();
  ASSERT_EQ(run(zeruzi, {u"--version"_s}, printed), 0) << printed.toStdString();
  EXPECT_TRUE(QRegularExpression(u"^Zeruzi \\d+\\.\\d+\\.\\d+\\n$"_s).match(printed).hasMatch()) << printed.toStdString();

  ASSERT_EQ(run(generator, {u"--help"_s}, printed), 0) << printed.toStdString();
  EXPECT_TRUE(printed.startsWith(u"usage: zeruzi-make-project"_s)) << printed.toStdString();
  EXPECT_EQ(run(generator, {u"--bogus"_s, u"out.mdb"_s}, printed), 2) << printed.toStdString();
  EXPECT_TRUE(printed.contains(u"unknown option --bogus"_s)) << printed.toStdString();
  EXPECT_EQ(run(generator, {u"--pages"_s, u"many"_s, u"out.mdb"_s}, printed), 2) << printed.toStdString();
  EXPECT_EQ(QDir(tmp.path() + u"/run"_s).entryList(QDir::Files), QStringList()) << "nothing is written for a refused command";
  EXPECT_FALSE(QFileInfo::exists(tmp.path() + u"/home"_s)) << "--help and --version start nothing";
}

}  // namespace
}  // namespace zeruzi
