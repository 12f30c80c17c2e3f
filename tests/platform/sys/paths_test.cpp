// paths_test.cpp
#include "platform/sys/paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/sys/platform_error.h"

using namespace zeruzi;
using namespace Qt::StringLiterals;

namespace {

TEST(Paths, TextRulesTable) {
  struct Case { const char* name; QString got; QString want; };
  QString path = u"a/b/c"_s, copy;
  // Changes path in place and writes the same result to copy. It has to run before the table is
  // built, because the rows take the values both have at that moment.
  SlashesToBackslashes(path, copy);
  // Joining puts exactly one separator between the parts, even when both bring one. An empty
  // folder stays empty, since adding "/" to it would turn it into the root.
  const Case cases[] = {
      {"join", JoinPath(u"/p"_s, u"x.txt"_s), u"/p/x.txt"_s},
      {"join without doubling", JoinPath(u"/p/"_s, u"/x.txt"_s), u"/p/x.txt"_s},
      {"join onto nothing", JoinPath(QString(), u"x.txt"_s), u"x.txt"_s},
      {"foreign separators", ForeignToNativePath(u"Images\\a.gif"_s), u"Images/a.gif"_s},
      {"strip one separator", StripTrailingBackslash(u"/p/q/"_s), u"/p/q"_s},
      {"strip drive root keeps colon", StripTrailingBackslash(u"C:\\"_s), u"C:"_s},
      {"strip without separator", StripTrailingBackslash(u"/p"_s), u"/p"_s},
      {"strip empty", StripTrailingBackslash(QString()), QString()},
      {"trailing separator added", IncludeTrailingSeparator(u"/p"_s), u"/p/"_s},
      {"empty folder never becomes the root", IncludeTrailingSeparator(QString()), QString()},
      {"slashes to backslashes", path, u"a\\b\\c"_s},
      {"copy receives the new path", copy, u"a\\b\\c"_s},
      {"short names are the names", ShortenPath(u"/long folder/name.txt"_s), u"/long folder/name.txt"_s},
      {"no system folder", GetSystemFolder(), QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got, c.want);
  }
}

TEST(Paths, ForeignAbsolutePaths) {
  EXPECT_TRUE(IsForeignAbsolutePath(u"C:\\Help\\a.htm"_s));
  EXPECT_TRUE(IsForeignAbsolutePath(u"c:/Help"_s));
  EXPECT_TRUE(IsForeignAbsolutePath(u"\\\\server\\share"_s));
  EXPECT_TRUE(IsForeignAbsolutePath(u"/usr/share"_s));
  EXPECT_FALSE(IsForeignAbsolutePath(u"Images\\a.gif"_s));
  // A drive letter without a separator after the colon is relative to that drive's current folder,
  // so it is not absolute.
  EXPECT_FALSE(IsForeignAbsolutePath(u"C:a.gif"_s));
  EXPECT_FALSE(IsForeignAbsolutePath(QString()));
}

TEST(Paths, FoldersAndDrives) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString existing = dir.path();
  // Two levels below the existing folder, so neither "not" nor "yet" is there until
  // ForceDirectories creates both.
  const QString missing = dir.path() + u"/not/yet"_s;
  EXPECT_TRUE(FolderExists(existing));
  EXPECT_FALSE(FolderExists(missing));
  EXPECT_FALSE(FolderExists(QString()));

  EXPECT_TRUE(IsValidFolderPath(existing));
  EXPECT_TRUE(IsValidFolderPath(missing));  // can be created
  EXPECT_FALSE(IsValidFolderPath(u"relative/folder"_s));
  EXPECT_FALSE(IsValidFolderPath(u"C:\\Help"_s));
  EXPECT_FALSE(IsValidFolderPath(QString()));
  QFile file(existing + u"/plain.txt"_s);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  EXPECT_FALSE(IsValidFolderPath(file.fileName()));
  // A plain file on the way means that no folder can ever be created below it.
  EXPECT_FALSE(IsValidFolderPath(file.fileName() + u"/below"_s));

  EXPECT_TRUE(IsOnFixedOrNetworkDrive(existing));
  EXPECT_TRUE(IsOnFixedOrNetworkDrive(missing));
  EXPECT_FALSE(IsOnFixedOrNetworkDrive(u"relative"_s));
  // Compares the two answers with each other without fixing either: the case of the drive letter
  // must make no difference.
  EXPECT_EQ(IsOnFixedOrNetworkDrive(u"c:\\Help"_s), IsOnFixedOrNetworkDrive(u"C:\\Help"_s));
  EXPECT_TRUE(HasVolumeInformation(u"/"_s));
  EXPECT_FALSE(HasVolumeInformation(QString()));

  // Has to come after the checks above that need this folder to be missing.
  EXPECT_TRUE(ForceDirectories(missing));
  EXPECT_TRUE(FolderExists(missing));
  EXPECT_FALSE(ForceDirectories(QString()));
  // These two end in a separator, whereas GetMyDocumentsFolder returns its path without one.
  EXPECT_TRUE(GetCurrentFolder().endsWith(u'/'));
  EXPECT_TRUE(GetTempDirectory().endsWith(u'/'));
}

TEST(Paths, DocumentsFolderOverrideAndFallback) {
  QTemporaryDir dir;
  // The trailing separator is given on purpose; the getter must strip it. Special folder 5 follows
  // the same override.
  SetDocumentsFolderOverride(dir.path() + u"/"_s);
  EXPECT_EQ(GetMyDocumentsFolder(), dir.path());
  EXPECT_EQ(GetSpecialFolder(5), dir.path());
  // An empty override brings back the real folder. It also keeps later tests from using a
  // temporary folder that is deleted when this test ends.
  SetDocumentsFolderOverride(QString());
  const QString real = GetMyDocumentsFolder();
  EXPECT_FALSE(real.isEmpty());
  EXPECT_FALSE(real.endsWith(u'/'));
  EXPECT_EQ(GetSpecialFolder(999), QString());
}

// A name must be a single path part: blank names, "." and "..", both kinds of separator, colons
// and control characters are refused, while inner blanks, brackets and accents pass.
TEST(Paths, SafeFileNames) {
  for (const QString& good : {u"English"_s, u"Portuguese (Brazil)"_s, u"my page.htm"_s, u"Français"_s})
    EXPECT_TRUE(IsSafeFileName(good)) << good.toStdString();
  for (const QString& bad : {QString(), u"  "_s, u"."_s, u".."_s, u"a/b"_s, u"a\\b"_s, u"C:x"_s, u"a\tb"_s})
    EXPECT_FALSE(IsSafeFileName(bad)) << bad.toStdString();
}

// Separators are allowed here, but no step out of the folder. Two dots count only as a whole part,
// so "a..b" passes and "a/../../b" does not.
TEST(Paths, SafeRelativePaths) {
  for (const QString& good : {u"intro"_s, u"chapter1\\intro"_s, u"a/b.htm"_s, u"a..b"_s})
    EXPECT_TRUE(IsSafeRelativePath(good)) << good.toStdString();
  for (const QString& bad : {QString(), u" "_s, u"..\\up"_s, u"a/../../b"_s, u"/etc/x"_s, u"\\\\server\\x"_s,
                             u"C:\\x"_s, u"c:x"_s, u"a\nb"_s})
    EXPECT_FALSE(IsSafeRelativePath(bad)) << bad.toStdString();
}

// Returns the full path below the root, with backslashes turned into slashes, or empty text when
// the entry is refused.
TEST(Paths, SafeArchivePathRefusesEscapes) {
  QTemporaryDir dir;
  const QString root = dir.path();
  EXPECT_EQ(SafeArchivePath(root, u"a/b.txt"_s), root + u"/a/b.txt"_s);
  EXPECT_EQ(SafeArchivePath(root, u"Images\\x.gif"_s), root + u"/Images/x.gif"_s);
  for (const QString& bad : {QString(), u"/etc/passwd"_s, u"..\\evil"_s, u"a/../../evil"_s, u"C:\\evil"_s,
                             u"\\\\server\\x"_s})
    EXPECT_EQ(SafeArchivePath(root, bad), QString()) << bad.toStdString();
  // A link inside the folder that leads out of it is no way out either.
  QTemporaryDir outside;
  ASSERT_TRUE(QFile::link(outside.path(), root + u"/link"_s));
  // The text holds no "..", so the refusal has to come from resolving the link. x.txt itself does
  // not exist; its parent decides.
  EXPECT_EQ(SafeArchivePath(root, u"link/x.txt"_s), QString());
}

}  // namespace
