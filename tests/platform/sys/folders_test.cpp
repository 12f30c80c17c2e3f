// folders_test.cpp
#include "platform/sys/folders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/sys/paths.h"
#include "platform/sys/platform_log.h"

using namespace zeruzi;
using namespace Qt::StringLiterals;

namespace {

// Creates the parent folders first, so tests can write straight into "src/sub" and the like. As in
// any helper, a failed ASSERT returns from here and not from the test.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
}

QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sorted by name and including hidden entries, so tests can compare whole lists and an unexpected
// leftover shows up.
QStringList Names(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(Folders, DeleteRefusesDangerousTargets) {
  QTemporaryDir keep;
  WriteFile(keep.filePath(u"survivor.txt"_s), "x");
  AddProtectedFolder(keep.path());
  QStringList log;
  // Counts error entries and ignores other levels, because each refusal below must log exactly one
  // error.
  SetPlatformLogSink([&](TPlatformLogLevel level, const QString& text) {
    if (level == TPlatformLogLevel::Error) log << text;
  });
  // The protected folder is tried with and without a trailing separator: both spellings must be
  // recognised as the same folder.
  for (const QString& bad : {QString(), u"/"_s, QDir::homePath(), u"relative/folder"_s, GetMyDocumentsFolder(),
                             keep.path(), keep.path() + u"/"_s}) {
    SCOPED_TRACE(bad.toStdString());
    log.clear();
    EXPECT_FALSE(DeleteFolderAndContents(bad));
    EXPECT_EQ(log.size(), 1);
  }
  SetPlatformLogSink({});
  EXPECT_TRUE(QFileInfo::exists(keep.filePath(u"survivor.txt"_s)));
  EXPECT_TRUE(QFileInfo::exists(GetMyDocumentsFolder()));
}

TEST(Folders, DeleteRemovesLinksWithoutFollowingThem) {
  QTemporaryDir outside;
  WriteFile(outside.filePath(u"precious.txt"_s), "keep me");
  QTemporaryDir dir;
  const QString victim = dir.filePath(u"victim"_s);
  WriteFile(victim + u"/a.txt"_s, "a");
  WriteFile(victim + u"/sub/.hidden"_s, "b");
  ASSERT_TRUE(QFile::link(outside.filePath(u"precious.txt"_s), victim + u"/file-link"_s));
  // Sits one level down, so the recursion meets it too. Following it would delete precious.txt in
  // the other folder.
  ASSERT_TRUE(QFile::link(outside.path(), victim + u"/sub/folder-link"_s));

  EXPECT_TRUE(DeleteFolderAndContents(victim));
  EXPECT_FALSE(QFileInfo::exists(victim));
  EXPECT_EQ(ReadFile(outside.filePath(u"precious.txt"_s)), "keep me");
  // A folder that is already gone counts as deleted.
  EXPECT_TRUE(DeleteFolderAndContents(dir.filePath(u"never-existed"_s)));
}

TEST(Folders, RenameOnCollisionGivesNumberedNames) {
  QTemporaryDir dir;
  WriteFile(dir.filePath(u"src/a.txt"_s), "first");
  const QString dest = dir.filePath(u"dest"_s);
  // The first pass creates "a.txt"; the second finds that name taken and writes "a (2).txt".
  for (int i = 0; i < 2; ++i) {
    TShellFileOp op;
    op.RenameOnCollision = true;
    op.AddFile(dir.filePath(u"src/a.txt"_s));
    // The folder must exist before the copy, since a single file copied to a missing path takes
    // that path as its new name, as SingleFileToNewName shows.
    QDir().mkpath(dest);
    EXPECT_TRUE(op.CopyFiles(dest));
  }
  EXPECT_EQ(Names(dest), (QStringList{u"a (2).txt"_s, u"a.txt"_s}));
}

// RenameOnCollision is left at its default here, which overwrites the target and adds no numbered
// copy.
TEST(Folders, WithoutRenameTheTargetIsReplaced) {
  QTemporaryDir dir;
  WriteFile(dir.filePath(u"src/a.txt"_s), "new");
  WriteFile(dir.filePath(u"dest/a.txt"_s), "old");
  TShellFileOp op;
  op.AddFile(dir.filePath(u"src/a.txt"_s));
  EXPECT_TRUE(op.CopyFiles(dir.filePath(u"dest"_s)));
  EXPECT_EQ(Names(dir.filePath(u"dest"_s)), (QStringList{u"a.txt"_s}));
  EXPECT_EQ(ReadFile(dir.filePath(u"dest/a.txt"_s)), "new");
}

TEST(Folders, MaskCopiesOnlyMatchingFilesCaseInsensitively) {
  QTemporaryDir dir;
  for (const char* name : {"one.rtf", "TWO.RTF", "three.txt"}) WriteFile(dir.filePath(u"src/"_s + QLatin1String(name)), name);
  // The folder's name matches the mask too; FilesOnly keeps it out of the copy.
  WriteFile(dir.filePath(u"src/sub.rtf/inner.txt"_s), "folder named like a match");
  TShellFileOp op;
  op.FilesOnly = true;
  op.AddFile(dir.filePath(u"src/*.rtf"_s));
  op.AddFile(dir.filePath(u"src/*.rtf"_s));  // duplicates are ignored
  // The queue holds the mask itself and not the files it matches, so one entry stands for both
  // files.
  EXPECT_EQ(op.Files().size(), 1);
  // With a mask the missing target is created as a folder, parents included.
  EXPECT_TRUE(op.CopyFiles(dir.filePath(u"out/new"_s)));
  EXPECT_EQ(Names(dir.filePath(u"out/new"_s)), (QStringList{u"TWO.RTF"_s, u"one.rtf"_s}));
}

TEST(Folders, ProgressReportsAndCancels) {
  QTemporaryDir dir;
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) WriteFile(dir.filePath(u"src/"_s + QLatin1String(name)), "x");
  TShellFileOp op;
  op.AddFile(dir.filePath(u"src/*.txt"_s));
  QStringList seen;
  // Called before each file with an index counted from 0. Returning false stops the run before
  // that file is copied, so index 2 is reported but c.txt never arrives.
  op.OnProgress = [&seen](int index, int count, const QString& path) {
    seen << QStringLiteral("%1/%2 %3").arg(index).arg(count).arg(QFileInfo(path).fileName());
    return index < 2;  // cancel before the third file
  };
  // A cancelled run returns false, yet the files copied before it stay in place.
  EXPECT_FALSE(op.CopyFiles(dir.filePath(u"out"_s)));
  EXPECT_EQ(seen, (QStringList{u"0/3 a.txt"_s, u"1/3 b.txt"_s, u"2/3 c.txt"_s}));
  EXPECT_EQ(Names(dir.filePath(u"out"_s)), (QStringList{u"a.txt"_s, u"b.txt"_s}));
}

TEST(Folders, SingleFileToNewName) {
  QTemporaryDir dir;
  WriteFile(dir.filePath(u"a.txt"_s), "x");
  TShellFileOp op;
  op.AddFile(dir.filePath(u"a.txt"_s));
  EXPECT_TRUE(op.CopyFiles(dir.filePath(u"renamed.txt"_s)));
  EXPECT_EQ(ReadFile(dir.filePath(u"renamed.txt"_s)), "x");
}

// One operation object serves many runs (the compile copies each output with
// the same one): a run must not carry the files of the one before.
TEST(Folders, EachRunStartsWithAnEmptyQueue) {
  QTemporaryDir dir;
  WriteFile(dir.filePath(u"first.chm"_s), "1");
  WriteFile(dir.filePath(u"second.chm"_s), "2");
  QDir().mkpath(dir.filePath(u"one"_s));
  QDir().mkpath(dir.filePath(u"two"_s));
  TShellFileOp op;
  op.AddFile(dir.filePath(u"first.chm"_s));
  // The target folders were made beforehand so that the single file goes into them under its own
  // name.
  EXPECT_TRUE(op.CopyFiles(dir.filePath(u"one"_s)));
  EXPECT_TRUE(op.Files().isEmpty());
  op.AddFile(dir.filePath(u"second.chm"_s));
  EXPECT_TRUE(op.CopyFiles(dir.filePath(u"two"_s)));
  EXPECT_EQ(Names(dir.filePath(u"two"_s)), QStringList{u"second.chm"_s});
  // A single file to a new name stays a single file on the next run.
  op.AddFile(dir.filePath(u"first.chm"_s));
  EXPECT_TRUE(op.CopyFiles(dir.filePath(u"renamed.chm"_s)));
  op.AddFile(dir.filePath(u"second.chm"_s));
  // Had the earlier file stayed in the queue, there would be two files for one new name, and the
  // content check below would not find just "2".
  EXPECT_TRUE(op.CopyFiles(dir.filePath(u"again.chm"_s)));
  EXPECT_EQ(ReadFile(dir.filePath(u"again.chm"_s)), "2");
  // A failed run empties it too, and so does a delete.
  op.AddFile(dir.filePath(u"missing.chm"_s));
  // The result is not looked at; what matters is the empty queue afterwards.
  op.CopyFiles(QString());
  EXPECT_TRUE(op.Files().isEmpty());
  op.AddFile(dir.filePath(u"renamed.chm"_s));
  EXPECT_TRUE(op.DeleteFiles());
  EXPECT_TRUE(op.Files().isEmpty());
  op.AddFile(dir.filePath(u"again.chm"_s));
  EXPECT_TRUE(op.DeleteFiles());
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"again.chm"_s)));
  // first.chm was queued in earlier runs, so a queue that carried over would have deleted it here.
  EXPECT_TRUE(QFileInfo::exists(dir.filePath(u"first.chm"_s)));
}

TEST(Folders, DeleteFilesByMask) {
  QTemporaryDir dir;
  // The mask must catch "b.TMP" as well, whatever its case.
  for (const char* name : {"a.tmp", "b.TMP", "keep.txt"}) WriteFile(dir.filePath(QLatin1String(name)), "x");
  TShellFileOp op;
  op.AddFile(dir.filePath(u"*.tmp"_s));
  EXPECT_TRUE(op.DeleteFiles());
  EXPECT_EQ(Names(dir.path()), (QStringList{u"keep.txt"_s}));
}

// Hidden files and subfolders come along. Unlike a plain TShellFileOp, a name clash keeps the
// existing file and numbers the new one.
TEST(Folders, CopyFolderContentsRecursesAndRenames) {
  QTemporaryDir dir;
  WriteFile(dir.filePath(u"src/a.txt"_s), "a");
  WriteFile(dir.filePath(u"src/.hidden"_s), "h");
  WriteFile(dir.filePath(u"src/sub/b.txt"_s), "b");
  WriteFile(dir.filePath(u"dest/a.txt"_s), "existing");
  EXPECT_TRUE(CopyFolderContents(dir.filePath(u"src"_s), dir.filePath(u"dest"_s)));
  EXPECT_EQ(Names(dir.filePath(u"dest"_s)), (QStringList{u".hidden"_s, u"a (2).txt"_s, u"a.txt"_s, u"sub"_s}));
  EXPECT_EQ(ReadFile(dir.filePath(u"dest/a.txt"_s)), "existing");
  EXPECT_EQ(ReadFile(dir.filePath(u"dest/sub/b.txt"_s)), "b");

  EXPECT_FALSE(CopyFolderContents(dir.filePath(u"missing"_s), dir.filePath(u"never"_s)));
  // The source is checked before the target is created, so a failed call leaves no empty folder
  // behind.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"never"_s)));
  EXPECT_FALSE(CopyFolderContents(QString(), dir.filePath(u"never"_s)));
}

TEST(Folders, WinCopyThisFolderCreatesTargetAndIgnoresMissingSource) {
  QTemporaryDir dir;
  WriteFile(dir.filePath(u"src/a.txt"_s), "a");
  // All three missing levels of the target are created.
  EXPECT_TRUE(WinCopyThisFolder(dir.filePath(u"src"_s), dir.filePath(u"x/y/z"_s)));
  EXPECT_EQ(ReadFile(dir.filePath(u"x/y/z/a.txt"_s)), "a");
  // A missing source gives false and, again, no target folder.
  EXPECT_FALSE(WinCopyThisFolder(dir.filePath(u"missing"_s), dir.filePath(u"t"_s)));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"t"_s)));
}

}  // namespace
