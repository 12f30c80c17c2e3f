// files_test.cpp
#include "platform/sys/files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/sys/platform_log.h"

#include <unistd.h>

using namespace zeruzi;
using namespace Qt::StringLiterals;

namespace {

// A failed ASSERT leaves this helper, not the calling test, which runs on with the failure
// recorded. Opening with WriteOnly empties an existing file, and the QFile destructor flushes and
// closes it.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
}

// A file that cannot be opened reads as empty, so tests that care whether it exists must ask
// separately.
QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(Files, FileCopyKeepsBytesAndLastWriteTime) {
  QTemporaryDir dir;
  const QString source = dir.filePath(u"a.bin"_s);
  WriteFile(source, QByteArray(200000, 'x') + "end");
  QFile sourceFile(source);
  // ReadWrite, because WriteOnly would truncate the content just written; setFileTime needs the
  // file to be open.
  ASSERT_TRUE(sourceFile.open(QIODevice::ReadWrite));
  const QDateTime stamp(QDate(2001, 2, 3), QTime(4, 5, 6));
  ASSERT_TRUE(sourceFile.setFileTime(stamp, QFileDevice::FileModificationTime));
  sourceFile.close();

  const QString target = dir.filePath(u"b.bin"_s);
  WriteFile(target, "old content that is replaced");
  ASSERT_TRUE(FileCopy(source, target));
  EXPECT_EQ(ReadFile(target), ReadFile(source));
  EXPECT_EQ(GetFileDateTime(target), stamp);
  // 200000 times "x" plus the three bytes of "end".
  EXPECT_EQ(GetFileSizeBytes(target), 200003);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);  // no scratch copy left behind
}

TEST(Files, FileCopyOfMissingSourceCreatesNothing) {
  QTemporaryDir dir;
  const QString target = dir.filePath(u"b.bin"_s);
  // The target must not appear even as an empty file when the source cannot be read.
  EXPECT_FALSE(FileCopy(dir.filePath(u"missing.bin"_s), target));
  EXPECT_FALSE(QFileInfo::exists(target));
  EXPECT_FALSE(FileCopy(QString(), target));
}

TEST(Files, FileCopyIntoMissingFolderFailsAndLogs) {
  QTemporaryDir dir;
  const QString source = dir.filePath(u"a.txt"_s);
  WriteFile(source, "abc");
  QStringList log;
  // The sink is global and holds a reference to the local log, so it has to be removed before the
  // test returns.
  SetPlatformLogSink([&](TPlatformLogLevel, const QString& text) { log << text; });
  EXPECT_FALSE(FileCopy(source, dir.filePath(u"no/such/folder/a.txt"_s)));
  SetPlatformLogSink({});
  // ASSERT rather than EXPECT, since the next lines index both entries.
  ASSERT_EQ(log.size(), 2);
  EXPECT_TRUE(log[0].startsWith(u"FileCopy - "_s));
  EXPECT_TRUE(log[1].startsWith(u"FileCopy Failed: "_s));
}

TEST(Files, CopyFileOverReplaces) {
  QTemporaryDir dir;
  WriteFile(dir.filePath(u"a"_s), "new");
  // The old content is longer than the new, so bytes left over from it would show in the
  // comparison below.
  WriteFile(dir.filePath(u"b"_s), "old and longer");
  EXPECT_TRUE(CopyFileOver(dir.filePath(u"a"_s), dir.filePath(u"b"_s)));
  EXPECT_EQ(ReadFile(dir.filePath(u"b"_s)), "new");
  EXPECT_FALSE(CopyFileOver(dir.filePath(u"missing"_s), dir.filePath(u"b"_s)));
}

TEST(Files, SizesAndDatesOfMissingFiles) {
  // -1 tells a missing file from an empty one, whose size is 0.
  EXPECT_EQ(GetFileSizeBytes(u"/no/such/file"_s), -1);
  EXPECT_EQ(GetFileSizeBytes(QString()), -1);
  EXPECT_FALSE(GetFileDateTime(u"/no/such/file"_s).isValid());
  EXPECT_EQ(GetFileDateText(u"/no/such/file"_s), QString());
}

TEST(Files, DateTextUsesShortDateAndLongTimeWithoutZone) {
  const QString text = DateTimeText(QDateTime(QDate(2026, 12, 17), QTime(9, 8, 7)));
  EXPECT_TRUE(text.contains(u"09:08:07"_s)) << text.toStdString();
  EXPECT_FALSE(text.contains(u"UTC"_s)) << text.toStdString();
  QTemporaryDir dir;
  WriteFile(dir.filePath(u"a"_s), "x");
  EXPECT_FALSE(GetFileDateText(dir.filePath(u"a"_s)).isEmpty());
}

TEST(Files, ReadOnlyMeansNotWritable) {
  QTemporaryDir dir;
  const QString file = dir.filePath(u"p.db"_s);
  WriteFile(file, "x");
  EXPECT_FALSE(IsFileReadOnly(file));
  QFile::setPermissions(file, QFileDevice::ReadOwner);
  // Root may write whatever the permission bits say, so the expectation holds for other users
  // only.
  if (::geteuid() != 0) {
    EXPECT_TRUE(IsFileReadOnly(file));
  }
  EXPECT_FALSE(IsFileReadOnly(dir.filePath(u"missing.db"_s)));
}

// The mask must cover the whole name: "?" takes exactly one character, and "*.rtf" refuses
// "x.rtf.bak". "*.*" also accepts a name without a dot, and an empty mask matches nothing.
TEST(Files, MaskMatchingIsCaseInsensitive) {
  EXPECT_TRUE(MatchesMask(u"Page.RTF"_s, u"*.rtf"_s));
  EXPECT_TRUE(MatchesMask(u"noext"_s, u"*.*"_s));
  EXPECT_TRUE(MatchesMask(u"a1.txt"_s, u"a?.txt"_s));
  EXPECT_FALSE(MatchesMask(u"a12.txt"_s, u"a?.txt"_s));
  EXPECT_FALSE(MatchesMask(u"x.rtf.bak"_s, u"*.rtf"_s));
  EXPECT_FALSE(MatchesMask(u"x"_s, QString()));
}

TEST(Files, ListFilesInFolderWithExtension) {
  QTemporaryDir dir;
  // A file named just "tqt" counts as having that extension, the hidden one is left out, and case
  // is ignored.
  for (const char* name : {"Nonscroll.tqt", "tqt", "other.txt", ".hidden.tqt", "Upper.TQT"})
    WriteFile(dir.filePath(QString::fromUtf8(name)), "x");
  // The old entry shows that the call replaces the list instead of adding to it.
  QStringList list{u"stale"_s};
  QStringList log;
  SetPlatformLogSink([&](TPlatformLogLevel, const QString& text) { log << text; });
  // The last part of the path, here "*", is not part of the folder that is searched.
  ListFilesInFolderWithExtension(dir.filePath(u"*"_s), u"TQT"_s, list);
  // Sorted first, so the test does not depend on the order in which the folder is read.
  list.sort();
  EXPECT_EQ(list, (QStringList{u"Nonscroll.tqt"_s, u"Upper.TQT"_s, u"tqt"_s}));
  EXPECT_TRUE(log.contains(u"ListFilesInFolderWithExtension - END"_s));

  log.clear();
  ListFilesInFolderWithExtension(dir.filePath(u"missing/*.tqt"_s), u"tqt"_s, list);
  SetPlatformLogSink({});
  EXPECT_TRUE(list.isEmpty());
  EXPECT_EQ(log, (QStringList{u"ListFilesInFolderWithExtension - Folder does not exist: "_s +
                              dir.filePath(u"missing/*.tqt"_s)}));
}

TEST(Files, ListFilesMatchingMask) {
  QTemporaryDir dir;
  for (const char* name : {"a.rtf", "B.RTF", "c.txt", ".d.rtf"}) WriteFile(dir.filePath(QString::fromUtf8(name)), "x");
  QStringList list{u"stale"_s};
  ListFilesMatchingMask(dir.filePath(u"*.rtf"_s), list);
  list.sort();
  EXPECT_EQ(list, (QStringList{u"B.RTF"_s, u"a.rtf"_s}));
  // A missing folder empties the list as well, so no entries from the call before remain.
  ListFilesMatchingMask(dir.filePath(u"nowhere/*.rtf"_s), list);
  EXPECT_TRUE(list.isEmpty());
  ListFilesMatchingMask(QString(), list);
  EXPECT_TRUE(list.isEmpty());
}

}  // namespace
