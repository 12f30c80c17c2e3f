// chm_compiler_test.cpp
#include "output/htmlhelp/chm_compiler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <atomic>

#include <chm_lib.h>

#include "htmlhelp_fixture.h"
#include "platform/sys/codepage.h"
#include "platform/sys/process.h"

using namespace zeruzi;
using namespace zeruzi::test;
using namespace Qt::StringLiterals;

namespace {

// The compiled file a project file names, as chmcmd reads it.
QString CompiledFileOf(const QString& hhp) {
  // Splitting at the line feed leaves a carriage return on each line, which trimmed() takes off.
  // The key is matched in lower case, but the value is cut from the line as it stands, after the
  // 14 characters of "compiled file=", so the name keeps its case. A relative name is resolved
  // against the project's folder. Without such a line the result is a null string.
  for (const QByteArray& line : ReadAll(hhp).split('\n')) {
    if (line.toLower().startsWith("compiled file="))
      return QFileInfo(hhp).absoluteDir().absoluteFilePath(QString::fromUtf8(line.mid(14)).trimmed());
  }
  return {};
}

// One member of a compiled file, read with chmlib.
QByteArray ChmMember(const QString& file, const QString& member) {
  // Stays empty when the file cannot be opened or has no such member, so a caller has to compare
  // the content and not just loop over it.
  QByteArray data;
  chmFile* chm = chm_open(QFile::encodeName(file).constData());
  if (!chm) return data;
  chmUnitInfo unit;
  if (chm_resolve_object(chm, member.toUtf8().constData(), &unit) == CHM_RESOLVE_SUCCESS) {
    data.resize(qsizetype(unit.length));
    // The first resize makes room for the length the directory states; this one cuts the array to
    // the bytes really read.
    data.resize(qsizetype(chm_retrieve_object(chm, &unit, reinterpret_cast<unsigned char*>(data.data()), 0, unit.length)));
  }
  chm_close(chm);
  return data;
}

// The pages a contents or index file leads to.
QStringList SitemapLocals(const QByteArray& sitemap) {
  QStringList locals;
  // Expects the name before the value and both in double quotes, as the sitemaps in these tests
  // write them; only the case may differ.
  static const QRegularExpression local(uR"re(<param name="Local" value="([^"]*)">)re"_s, QRegularExpression::CaseInsensitiveOption);
  for (auto it = local.globalMatch(QString::fromLatin1(sitemap)); it.hasNext();) locals << it.next().captured(1);
  return locals;
}

// Hidden files are listed too, otherwise a part file left behind would go unnoticed. The order is
// by name, so the result can be compared with a written list.
QStringList FolderEntries(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The project lists a page that is not on disk, and the fake compiler fails after creating an
// empty output file. The run has to report the failure, drop the page, remove the output and still
// leave a log.
TEST(RunHtmlHelpCompiler, FailureOfTheCompilerIsNoSuccess) {
  QTemporaryDir dir;
  const QString hhp = dir.filePath(u"Book.hhp"_s);
  QFile f(hhp);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[OPTIONS]\r\nCompiled file=Book.chm\r\n[FILES]\r\nMissing.html\r\n");
  f.close();
  auto fake = std::make_shared<FakeProcessRunner>();
  fake->OnRun = [&](const FakeProcessRunner::TCall& call) {
    // The compiler leaves an empty file behind and fails.
    QFile chm(CompiledFileOf(call.args.last()));
    chm.open(QIODevice::WriteOnly);
    TProcessResult r;
    r.started = true;
    r.exitCode = 217;
    r.output = "chmcmd, a CHM compiler. (c) 2010-2019 Free Pascal core.\nAn unhandled exception occurred at $0000\n  $00401000\n";
    return r;
  };
  InstallProcessRunner(fake);
  const TChmRunResult result = RunHtmlHelpCompiler(hhp, u"/usr/bin/chmcmd"_s, nullptr);
  InstallProcessRunner(nullptr);
  EXPECT_FALSE(result.ok);
  // The missing page is reported to the caller, named in the log and, as checked further down,
  // taken out of the project file itself.
  EXPECT_EQ(result.droppedFiles, QStringList{u"Missing.html"_s});
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"Book.chm"_s)));
  const QByteArray log = ReadAll(dir.filePath(u"Book.err"_s));
  EXPECT_TRUE(log.contains("Warning: File Missing.html was listed but does not exist; it was left out."));
  EXPECT_TRUE(log.contains("Compiler exit code: 217"));
  EXPECT_TRUE(log.contains("Error: the HTML Help compiler failed; no compiled file was produced."));
  // The compiler's banner and the bare addresses of its crash report are noise to the author; the
  // exit code and the plain error line stay.
  EXPECT_FALSE(log.contains("$00401000"));
  EXPECT_FALSE(log.contains("chmcmd, a CHM compiler."));
  EXPECT_FALSE(ReadAll(hhp).contains("Missing.html"));
  // Just the log and the project file remain: neither the empty output nor a part file may stay in
  // the folder.
  EXPECT_EQ(FolderEntries(dir.path()), (QStringList{u"Book.err"_s, u"Book.hhp"_s}));
}

// The compiler writes a hidden part file; only a whole one replaces the help
// file, so a compiler stopped half-way (here: it writes, then is cancelled)
// leaves the old file untouched and no part behind.
TEST(RunHtmlHelpCompiler, OnlyAWholeCompiledFileIsMovedIntoPlace) {
  struct Case {
    const char* name;
    int exitCode;
    bool cancel;
    bool whole;
  };
  // In the "cancelled" row the compiler ends with code 0 and has written all its bytes, yet the
  // run must not succeed: the cancel flag outweighs the exit code. In the "failed" row the file
  // looks complete too, and the exit code 1 alone rules it out.
  const Case cases[] = {{"success", 0, false, true}, {"cancelled", 0, true, false}, {"failed", 1, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString hhp = dir.filePath(u"Book.hhp"_s);
    QFile f(hhp);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // There is no "Compiled file=" line here, so the name the fake compiler finds has to be
    // supplied by the run, and the final Book.chm follows from the name Book.hhp.
    f.write("[OPTIONS]\r\nTitle=Book\r\n[FILES]\r\n");
    f.close();
    std::atomic_bool cancel{false};
    QString writtenTo;
    auto fake = std::make_shared<FakeProcessRunner>();
    fake->OnRun = [&](const FakeProcessRunner::TCall& call) {
      // The last argument is the project file handed to the compiler. Where to write is read from
      // it, as the real compiler would do, and kept for the check after the run.
      writtenTo = CompiledFileOf(call.args.last());
      QFile chm(writtenTo);
      chm.open(QIODevice::WriteOnly);
      chm.write("ITSF new help file");
      chm.close();
      // Set only after the file is written and closed, so the cancel arrives when the output
      // already exists and has to be cleaned up.
      cancel = c.cancel;
      TProcessResult r;
      r.started = true;
      r.exitCode = c.exitCode;
      return r;
    };
    InstallProcessRunner(fake);
    const TChmRunResult result = RunHtmlHelpCompiler(hhp, u"/usr/bin/chmcmd"_s, &cancel);
    // The fake's function refers to locals of this loop pass, so it is taken out before they go.
    InstallProcessRunner(nullptr);
    EXPECT_EQ(result.ok, c.whole);
    EXPECT_NE(QFileInfo(writtenTo).fileName(), u"Book.chm"_s);
    // An empty result does not tell a missing file from an empty one; the folder listing below
    // settles that.
    EXPECT_EQ(ReadAll(dir.filePath(u"Book.chm"_s)), c.whole ? QByteArray("ITSF new help file") : QByteArray());
    QStringList expected{u"Book.err"_s, u"Book.hhp"_s};
    if (c.whole) expected.prepend(u"Book.chm"_s);
    EXPECT_EQ(FolderEntries(dir.path()), expected);
    // The project file the author keeps names the real compiled file.
    EXPECT_FALSE(ReadAll(hhp).toLower().contains("part"));
  }
}

// A project named outside ASCII: its project file is 8-bit text in the
// project's code page, the files on disk are named in UTF-8, and the folder
// may be named in any script. The help file comes out under the author's
// name, with the contents and index inside, and nothing else is left behind.
TEST(RunHtmlHelpCompiler, NamesOutsideAsciiGiveTheAuthorsHelpFileWithItsContentsAndIndex) {
  const QString chmcmd = QStandardPaths::findExecutable(u"chmcmd"_s);
  if (chmcmd.isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  struct Case {
    QString name;
    int codePage;
  };
  const Case cases[] = {{u"Prueba ñ"_s, 1252},      // the code page holds the name
                        {u"Компиляция"_s, 1251},    // another code page holds it
                        {u"漢字テスト"_s, 1252},     // the code page cannot hold it ("?????")
                        {u"Plain"_s, 1252}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"Прoект"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    // ASSERT_TRUE needs a function without a return value, and a failure in here leaves just this
    // function, not the test. The file closes at the end of each call, so its bytes are on disk
    // before the compiler starts.
    const auto write = [&folder](const QString& name, const QByteArray& bytes) {
      QFile f(folder + u'/' + name);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    };
    // The same sitemap serves as contents and as index, so one check further down fits both.
    const QByteArray sitemap =
        "<html><body><ul><li><object type=\"text/sitemap\"><param name=\"Name\" value=\"Overview\">"
        "<param name=\"Local\" value=\"Ubersicht.html\"></object></ul></body></html>";
    write(c.name + u".hhc"_s, sitemap);
    write(c.name + u".hhk"_s, sitemap);
    write(u"Ubersicht.html"_s, "<html><head><title>Overview</title></head><body>Text</body></html>");
    // The project text is put together from raw bytes in the given code page. For the name that
    // the code page cannot hold, these bytes no longer match the files on disk, so the right name
    // can only come from the path of the project file.
    const QByteArray name = WideToCodePage(c.name, c.codePage);
    write(c.name + u".hhp"_s, "[OPTIONS]\r\nCompiled file=" + name + ".chm\r\nContents file=" + name +
                                  ".hhc\r\nIndex file=" + name + ".hhk\r\nDefault topic=Ubersicht.html\r\n"
                                  "[WINDOWS]\r\nMain=\"Help\",\"" + name + ".hhc\",\"" + name +
                                  ".hhk\",\"Ubersicht.html\",,,,,,0x2520,,0x3006,,,,,,,,0\r\n"
                                  "[FILES]\r\nUbersicht.html\r\n");
    // Taken after the sources are written and before the compile, so the later listing shows
    // exactly what the run added.
    const QStringList before = FolderEntries(folder);
    const TChmRunResult result = RunHtmlHelpCompiler(folder + u'/' + c.name + u".hhp"_s, chmcmd, nullptr, c.codePage);
    ASSERT_TRUE(result.ok) << ReadAll(result.errPath).toStdString();
    const QString chm = folder + u'/' + c.name + u".chm"_s;
    EXPECT_EQ(result.chmPath, chm);
    ASSERT_TRUE(QFileInfo(chm).isFile());
    const std::set<QString> entries = ChmEntries(chm);
    EXPECT_TRUE(entries.count(u"/Ubersicht.html"_s));
    // The contents and index are inside, under names every reader looks up alike.
    int sitemaps = 0;
    for (const QString& entry : entries) {
      if (!entry.endsWith(u".hhc"_s) && !entry.endsWith(u".hhk"_s)) continue;
      ++sitemaps;
      // ASCII names are the same bytes in every code page used here, so a lookup does not depend
      // on the reader's.
      for (const QChar ch : entry) EXPECT_LT(ch.unicode(), 128) << entry.toStdString();
    }
    // One contents file and one index file. Without this count the loops over the entries would
    // also pass if neither were inside.
    EXPECT_EQ(sitemaps, 2);
    // Every page the contents and index lead to is in the file.
    for (const QString& entry : entries) {
      if (!entry.endsWith(u".hhc"_s) && !entry.endsWith(u".hhk"_s)) continue;
      // Comparing the whole list also catches a member that could not be read, since that gives an
      // empty list.
      const QStringList locals = SitemapLocals(ChmMember(chm, entry));
      EXPECT_EQ(locals, QStringList{u"Ubersicht.html"_s}) << entry.toStdString();
      for (const QString& local : locals) EXPECT_TRUE(entries.count(u'/' + local)) << local.toStdString();
    }
    QStringList after = before;
    after << c.name + u".chm"_s << c.name + u".err"_s;
    // The two new names were appended at the end, while the folder listing comes sorted by name.
    after.sort();
    EXPECT_EQ(FolderEntries(folder), after);
  }
}


// Nine lines go in and four stay. Dropped are the script call taken for a file, the two HHC
// messages, the "not compiled" heading and the web address under it. The warning about
// missing.html stays, because that file may really be absent; "  first  " also loses its spaces.
TEST(RemoveWarningsFromCHMErrorLog, DropsTheNotCompiledNoise) {
  QTemporaryDir dir;
  const QString log = dir.filePath(u"Book.err"_s);
  QFile f(log);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("  first  \r\nWarning: Found file JavaScript:void(0); while scanning welcome.html, but couldn't find it on disk\r\n"
          "Warning: Found file missing.html while scanning welcome.html, but couldn't find it on disk\r\n"
          "HHC3015: Warning: An alias has been created to \"x\"\r\nHHC5003: Error: failed\r\nkept one\r\n"
          "The following files were not compiled:\r\nhttp://example.com/a.html\r\nkept two\r\n");
  f.close();
  RemoveWarningsFromCHMErrorLog(log);
  QStringList lines = QString::fromUtf8(ReadAll(log)).split(u"\r\n"_s);
  // The three lines of the heading are read by index next, so a shorter log has to end the test
  // here.
  ASSERT_GE(lines.size(), 3);
  EXPECT_EQ(lines[0], QString(71, u'-'));
  // Just the start of this line is compared; what follows it is left open.
  EXPECT_TRUE(lines[1].startsWith(u" Created with Zeruzi on "_s));
  EXPECT_EQ(lines[2], QString(71, u'-'));
  // Takes off the heading; the loop below then removes the empty strings that the line end of the
  // last line leaves after the split.
  lines = lines.mid(3);
  while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  EXPECT_EQ(lines, (QStringList{u"first"_s,
                                u"Warning: Found file missing.html while scanning welcome.html, but couldn't find it on disk"_s,
                                u"kept one"_s, u"kept two"_s}));
  // A log that does not exist is accepted, and no file holding only a heading may appear in its
  // place.
  RemoveWarningsFromCHMErrorLog(dir.filePath(u"missing.err"_s));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"missing.err"_s)));
}


}  // namespace
