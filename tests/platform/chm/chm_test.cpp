// chm_test.cpp
//
// Compiled help files made by chmcmd: listing, reading and extracting
// byte for byte, the system members left out, a file whose directory names a
// member "../../../x.htm" writing nothing outside the target, a damaged file
// that leaves nothing open, and a truncated file giving only what it holds.
#include "platform/chm/chm.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace zeruzi {
namespace {

void WriteFile(const QString& path, const QByteArray& data) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Compiles pages (relative name -> bytes) with chmcmd into folder/p.chm.
QString Compile(const QString& folder, const std::vector<std::pair<QString, QByteArray>>& pages) {
  QByteArray hhp =
      "[OPTIONS]\r\nCompiled file=p.chm\r\nDefault topic=a.htm\r\nTitle=Test\r\n"
      "Language=0x409 English (United States)\r\n\r\n[FILES]\r\n";
  for (const auto& [name, data] : pages) {
    WriteFile(folder + QLatin1Char('/') + name, data);
    hhp += name.toUtf8() + "\r\n";
  }
  WriteFile(folder + QStringLiteral("/p.hhp"), hhp);
  QProcess chmcmd;
  chmcmd.setWorkingDirectory(folder);
  chmcmd.start(QStringLiteral("chmcmd"), {QStringLiteral("p.hhp")});
  EXPECT_TRUE(chmcmd.waitForFinished(60000));
  return folder + QStringLiteral("/p.chm");
}

const std::vector<std::pair<QString, QByteArray>> kPages = {
    {QStringLiteral("a.htm"), "<html><head><title>A</title></head><body><p>Alpha</p></body></html>"},
    {QStringLiteral("sub/b.htm"), QByteArray("<html><body>B ") + QByteArray(70000, 'x') + "</body></html>"},
    {QStringLiteral("sub/empty.htm"), QByteArray()},
    {QStringLiteral("sub/#hash.htm"), "<p>a page named with #</p>"},
    {QStringLiteral("zzzzzzzzzz.htm"), "XYZ"},
};

TEST(ChmArchive, ListsReadsAndExtractsChmcmdOutputByteForByte) {
  QTemporaryDir dir;
  const QString chm = Compile(dir.filePath(QStringLiteral("src")), kPages);
  auto archive = TChmArchive::Open(chm);
  ASSERT_TRUE(archive);

  bool sawFolder = false, sawSystem = false;
  QStringList paths;
  for (const TChmEntry& e : archive->Entries()) {
    paths << e.path;
    if (e.path == QLatin1String("sub")) sawFolder = e.isFolder;
    if (IsChmSystemMember(e.path)) sawSystem = true;
  }
  EXPECT_TRUE(sawFolder);
  EXPECT_TRUE(sawSystem) << "chmcmd writes #SYSTEM and friends";
  QStringList sorted = paths;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(paths, sorted);

  QByteArray a;
  ASSERT_TRUE(archive->Read(QStringLiteral("a.htm"), a));
  EXPECT_EQ(a, kPages[0].second);
  EXPECT_FALSE(archive->Read(QStringLiteral("missing.htm"), a));

  const QString target = dir.filePath(QStringLiteral("out"));
  QStringList written, refused;
  // chmcmd adds a member "_#_README_#_" of its own beside the pages.
  EXPECT_EQ(ExtractChm(*archive, target, written, refused), int(kPages.size()) + 1);
  EXPECT_EQ(written.size(), int(kPages.size()) + 1);
  EXPECT_TRUE(refused.isEmpty());
  for (const auto& [name, data] : kPages)
    EXPECT_EQ(ReadFile(target + QLatin1Char('/') + name), data) << name.toStdString();
  // Nothing of the file's own data is written.
  QDirIterator it(target, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString rel = QDir(target).relativeFilePath(it.next());
    EXPECT_FALSE(rel.startsWith(QLatin1Char('#')) || rel.startsWith(QLatin1Char('$'))) << rel.toStdString();
  }
}

TEST(ChmArchive, DotDotNamesWriteNothingOutside) {
  QTemporaryDir dir;
  const QString chm = Compile(dir.filePath(QStringLiteral("src")), kPages);
  // Same length, so the directory stays well formed with the hostile name.
  QByteArray bytes = ReadFile(chm);
  const QByteArray plain = "/zzzzzzzzzz.htm", hostile = "/../../../x.htm";
  ASSERT_EQ(plain.size(), hostile.size());
  ASSERT_EQ(bytes.count(plain), 1);
  bytes.replace(plain, hostile);
  const QString crafted = dir.filePath(QStringLiteral("crafted.chm"));
  WriteFile(crafted, bytes);

  auto archive = TChmArchive::Open(crafted);
  ASSERT_TRUE(archive);
  const QString target = dir.filePath(QStringLiteral("a/b/c/out"));
  QStringList written, refused;
  ExtractChm(*archive, target, written, refused);
  EXPECT_EQ(refused, QStringList{QStringLiteral("../../../x.htm")});
  EXPECT_EQ(ReadFile(target + QStringLiteral("/a.htm")), kPages[0].second);
  QDirIterator it(dir.path(), {QStringLiteral("x.htm")}, QDir::Files, QDirIterator::Subdirectories);
  EXPECT_FALSE(it.hasNext()) << it.next().toStdString();
}

TEST(ChmArchive, ListsEveryMemberOfAFileWithHundredsOfPages) {
  // chmcmd marks a later listing chunk as the first once the directory grows;
  // the library's own enumeration then misses the members before it.
  QTemporaryDir dir;
  std::vector<std::pair<QString, QByteArray>> pages = {{QStringLiteral("a.htm"), "<p>a</p>"}};
  for (int i = 0; i < 600; ++i) pages.emplace_back(QStringLiteral("p%1.htm").arg(i), QByteArray::number(i));
  auto archive = TChmArchive::Open(Compile(dir.filePath(QStringLiteral("src")), pages));
  ASSERT_TRUE(archive);
  int listed = 0;
  bool system = false;
  for (const TChmEntry& e : archive->Entries()) {
    if (e.path.endsWith(QLatin1String(".htm"))) ++listed;
    system = system || e.path == QLatin1String("#SYSTEM");
  }
  EXPECT_EQ(listed, 601);
  EXPECT_TRUE(system);
  QStringList written, refused;
  const QString target = dir.filePath(QStringLiteral("out"));
  ExtractChm(*archive, target, written, refused);
  EXPECT_EQ(ReadFile(target + QStringLiteral("/p0.htm")), QByteArray("0"));
  EXPECT_EQ(ReadFile(target + QStringLiteral("/p599.htm")), QByteArray("599"));
}

TEST(ChmArchive, UnreadableFilesGiveNoArchive) {
  QTemporaryDir dir;
  const QString junk = dir.filePath(QStringLiteral("junk.chm"));
  WriteFile(junk, "ITSF this is not a compiled help file at all");
  EXPECT_FALSE(TChmArchive::Open(junk));
  EXPECT_FALSE(TChmArchive::Open(dir.filePath(QStringLiteral("missing.chm"))));
  EXPECT_FALSE(TChmArchive::Open(dir.path()));
  // A window size of 0 in the compression data made the library divide by zero.
  EXPECT_FALSE(TChmArchive::Open(QStringLiteral(ZERUZI_TEST_DATA_DIR "/chm/zero-window.chm")));
}

// A directory whose chunks lead round without end made a 5.5 KB file cost a
// second or two and more than a gigabyte before a fixed cap stopped the walk.
// The reader's work is bounded by the file's own size: such a file gives at
// most a few entries per byte, quickly and in little memory.
TEST(ChmArchive, ADirectoryWithoutEndCostsNoMoreThanTheFileSize) {
  // The last: a directory whose chunks are stated 4 GB long, which the
  // library took a buffer of before reading anything.
  for (const char* name : {"endless-directory-1.chm", "endless-directory-2.chm", "endless-directory-3.chm",
                           "chunk-larger-than-file.chm"}) {
    const QString file = QStringLiteral(ZERUZI_TEST_DATA_DIR "/chm/") + QString::fromLatin1(name);
    const qint64 size = QFileInfo(file).size();
    ASSERT_GT(size, 4000) << name;
    struct rusage before {}, after {};
    getrusage(RUSAGE_SELF, &before);
    QElapsedTimer timer;
    timer.start();
    const auto archive = TChmArchive::Open(file);
    const qint64 elapsed = timer.elapsed();
    getrusage(RUSAGE_SELF, &after);
    const size_t entries = archive ? archive->Entries().size() : 0;
    EXPECT_LE(qint64(entries), size / 4) << name;
    EXPECT_LT(elapsed, 500) << name;
    // The peak of the whole process may only grow by a few megabytes.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << name << " (KB)";
  }
}

int OpenFiles() { return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System | QDir::Files).size()); }

// The library failed inside its own open on that file and kept the file it
// had opened and its memory: a folder of such files used up the process's
// files.
TEST(ChmArchive, ADamagedFileLeavesNoFileOpen) {
  const QString damaged = QStringLiteral(ZERUZI_TEST_DATA_DIR "/chm/zero-window.chm");
  const int before = OpenFiles();
  for (int i = 0; i < 300; ++i) EXPECT_FALSE(TChmArchive::Open(damaged));
  EXPECT_EQ(OpenFiles(), before);
}

// A compressed block stored longer than the library's buffer for it (found by
// fuzzing): the library read past its buffer, which only a build with the
// address sanitizer sees (the fuzz target runs this file as a seed). Such a
// file opens, but nothing compressed is read from it, and every read says so.
TEST(ChmArchive, ABlockLongerThanTheLibrarysBufferIsNotRead) {
  const auto archive = TChmArchive::Open(QStringLiteral(ZERUZI_TEST_DATA_DIR "/chm/long-block.chm"));
  ASSERT_TRUE(archive);
  int pages = 0;
  for (const TChmEntry& entry : archive->Entries()) {
    if (!entry.path.endsWith(QLatin1String(".html"))) continue;
    ++pages;
    QByteArray bytes;
    EXPECT_FALSE(archive->Read(entry.path, bytes)) << entry.path.toStdString();
    EXPECT_TRUE(bytes.isEmpty());
  }
  EXPECT_GT(pages, 0);
}

// Random bytes, so the compressed data is about as long as the pages.
QByteArray Noise(int size, quint32 seed) {
  QByteArray bytes(size, Qt::Uninitialized);
  for (char& c : bytes) {
    seed = seed * 1103515245u + 12345u;
    c = char(seed >> 16);
  }
  return bytes;
}

TEST(ChmArchive, ATruncatedFileGivesOnlyTheMembersItHoldsWhole) {
  QTemporaryDir dir;
  std::vector<std::pair<QString, QByteArray>> pages;
  for (int i = 0; i < 12; ++i)
    pages.emplace_back(QStringLiteral("p%1.htm").arg(i, 2, 10, QLatin1Char('0')), "<p>" + Noise(9000, i).toHex() + "</p>");
  const QString chm = Compile(dir.filePath(QStringLiteral("src")), pages);
  ASSERT_TRUE(TChmArchive::Open(chm));
  ASSERT_FALSE(TChmArchive::Open(chm)->Truncated());
  const QByteArray whole = ReadFile(chm);
  for (const double kept : {0.9, 0.6, 0.3}) {
    SCOPED_TRACE(kept);
    const QString cut = dir.filePath(QStringLiteral("cut.chm"));
    WriteFile(cut, whole.left(qsizetype(whole.size() * kept)));
    auto archive = TChmArchive::Open(cut);
    ASSERT_TRUE(archive);
    EXPECT_TRUE(archive->Truncated());
    // What is read is the page itself; the rest is not read at all (the
    // library made up bytes of the full length for them).
    QStringList unreadPages;
    for (const auto& [name, data] : pages) {
      QByteArray read;
      if (archive->Read(name, read))
        EXPECT_EQ(read, data) << name.toStdString();
      else
        unreadPages << name;
    }
    EXPECT_FALSE(unreadPages.isEmpty());
    EXPECT_LT(unreadPages.size(), int(pages.size()));
    EXPECT_TRUE(unreadPages.contains(pages.back().first));
    // The extraction names them and writes none of them.
    QStringList written, refused, unreadable;
    const QString target = dir.filePath(QStringLiteral("out%1").arg(int(kept * 10)));
    ExtractChm(*archive, target, written, refused, qint64(1) << 30, &unreadable);
    for (const QString& name : unreadPages) {
      EXPECT_TRUE(unreadable.contains(name)) << name.toStdString();
      EXPECT_FALSE(QFile::exists(target + QLatin1Char('/') + name)) << name.toStdString();
    }
  }
}

TEST(ChmArchive, ExtractionStopsAtItsLimit) {
  QTemporaryDir dir;
  auto archive = TChmArchive::Open(Compile(dir.filePath(QStringLiteral("src")), kPages));
  ASSERT_TRUE(archive);
  QStringList written, refused;
  const QString target = dir.filePath(QStringLiteral("out"));
  // The small members before it fit, sub/b.htm (70 kB) does not, and the run ends there.
  EXPECT_GE(ExtractChm(*archive, target, written, refused, 1000), 2);
  EXPECT_TRUE(written.contains(target + QStringLiteral("/a.htm")));
  EXPECT_FALSE(QFile::exists(target + QStringLiteral("/sub/b.htm")));
  EXPECT_FALSE(QFile::exists(target + QStringLiteral("/zzzzzzzzzz.htm")));
}

}  // namespace
}  // namespace zeruzi
