// zip_test.cpp
//
// The ZIP class: single-member containers, telling "no archive" from damage,
// safe extraction of hostile member names, and building archives from folders.
#include "platform/zip/zip.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zip.h>

namespace zeruzi {
namespace {

// Writes an archive holding the given members as they are named, through
// libzip directly, so names a well-behaved writer would never produce get in.
void WriteRawArchive(const QString& path, const std::vector<std::pair<QByteArray, QByteArray>>& members,
                     const QByteArray& linkName = {}) {
  int code = 0;
  zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(za, nullptr);
  for (const auto& [name, data] : members) {
    // The last argument 0 leaves the buffer with the caller. libzip reads it as late as zip_close,
    // so members must stay alive and unchanged until then.
    zip_source_t* src = zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0);
    const zip_int64_t index = zip_file_add(za, name.constData(), src, ZIP_FL_ENC_RAW);
    ASSERT_GE(index, 0) << name.constData();
    // The upper 16 bits of the external attributes hold the Unix mode, here a symbolic link with
    // full permissions. The member's data then serves as the link target.
    if (name == linkName)
      zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (0120777u) << 16);
  }
  // The archive is written to disk at this point, not while members are added.
  ASSERT_EQ(zip_close(za), 0);
}

// A file that can't be opened gives the same empty result as an empty file, so callers compare
// with non-empty content.
QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(Zip, OneMemberRoundTripAndStatuses) {
  const QByteArray document = QByteArray("ZRVF document ").repeated(200);
  // No member name is passed; the round-trip case shows that the default is DummyFileName.
  const QByteArray archive = ZipOneMember(document);
  ASSERT_FALSE(archive.isEmpty());
  EXPECT_LT(archive.size(), document.size());

  struct Case {
    const char* name;
    QByteArray input;
    QString member;
    TZipStatus status;
    QByteArray out;
  };
  const Case cases[] = {
      {"round trip", archive, QStringLiteral("DummyFileName"), TZipStatus::Ok, document},
      {"empty", {}, QStringLiteral("DummyFileName"), TZipStatus::Empty, {}},
      {"random bytes", QByteArray("this is no archive at all, just some bytes"), QStringLiteral("DummyFileName"),
       TZipStatus::NotAZip, {}},
      {"other member", ZipOneMember("x", QStringLiteral("Other")), QStringLiteral("DummyFileName"),
       TZipStatus::MemberMissing, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled beforehand, so that a failing call which left the old content in place would be
    // noticed.
    QByteArray out("stale");
    QString error;
    EXPECT_EQ(UnzipOneMember(c.input, c.member, out, &error), c.status);
    EXPECT_EQ(out, c.out);
    if (c.status == TZipStatus::NotAZip) {
      EXPECT_EQ(error, QStringLiteral("Incomplete Zip File"));
    }
  }
  // Empty input gives no archive at all, not one with an empty member.
  EXPECT_TRUE(ZipOneMember({}).isEmpty());
}

TEST(Zip, TruncatedAndCorruptArchivesNeverCrash) {
  const QByteArray archive = ZipOneMember(QByteArray("payload ").repeated(100));
  // Starts at 1 because an empty input has its own status. A cut removes at least part of the end
  // record, and whether that counts as no archive or as damage is left open.
  for (qsizetype cut = 1; cut < archive.size(); ++cut) {
    QByteArray out;
    const TZipStatus status = UnzipOneMember(archive.left(cut), QStringLiteral("DummyFileName"), out);
    EXPECT_TRUE(status == TZipStatus::NotAZip || status == TZipStatus::Damaged) << cut;
  }
  // A flipped byte inside the compressed data is damage, not "no archive".
  QByteArray corrupt = archive;
  // The local header takes 30 bytes and the name DummyFileName 13, so without an extra field the
  // data starts at 43 and offset 50 lies inside it. The directory at the end stays intact, so the
  // archive is still recognized.
  corrupt[50] = char(corrupt[50] ^ 0x55);
  QByteArray out;
  QString error;
  EXPECT_EQ(UnzipOneMember(corrupt, QStringLiteral("DummyFileName"), out, &error), TZipStatus::Damaged);
  EXPECT_NE(error, QStringLiteral("Incomplete Zip File"));
  EXPECT_TRUE(out.isEmpty());
}

// One member kept as it is (no compression), so the ratio is 1.
QByteArray StoredOneMember(const QByteArray& data) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("stored.zip"));
  int code = 0;
  zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  // Failures return an empty array, which the calling test catches with its check for an empty
  // archive.
  if (!za) return {};
  zip_source_t* src = zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0);
  const zip_int64_t index = zip_file_add(za, "DummyFileName", src, ZIP_FL_ENC_UTF_8);
  // The method is set on the added entry and takes effect when zip_close writes it.
  zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_STORE, 0);
  if (zip_close(za) != 0) return {};
  return ReadFile(path);
}

// Text that deflates about 1:2, like pages with many pictures' data.
QByteArray PoorlyCompressible(qsizetype size) {
  QByteArray data(size, Qt::Uninitialized);
  // A fixed seed gives the same bytes on each run, so the compressed size doesn't vary between
  // runs.
  quint32 state = 12345;
  for (qsizetype i = 0; i < size; ++i) {
    state = state * 1103515245u + 12345u;
    // Sixteen different characters carry 4 bits of information in 8-bit bytes, hence about half
    // the size. The shift skips the low bits of the generator, which repeat after short periods.
    data[i] = "0123456789ABCDEF"[(state >> 16) & 15];
  }
  return data;
}

TEST(Zip, PageInflationBoundFollowsRatioFloorAndCap) {
  constexpr qint64 MiB = qint64(1) << 20;
  const TInflateLimit& page = kPageInflateLimit;
  struct Case {
    qint64 compressed, bound;
  };
  // The bound is 200 times the compressed size, held between 4 MiB and 32 MiB. 4 MiB / 200 rounds
  // down to 20971; one more gives 20972 * 200 = 4194400, 96 bytes above the floor. 32 MiB / 200
  // gives 167772, whose bound 33554400 is 32 bytes below the cap, and 167773 would pass it.
  const Case cases[] = {
      {0, 4 * MiB},                       // the floor
      {1000, 4 * MiB},                    // 1:200 would be 200 KB: the floor
      {4 * MiB / 200 + 1, (4 * MiB / 200 + 1) * 200},  // just past the floor: the ratio
      {100 * 1000, 20 * 1000 * 1000},     // the ratio
      {32 * MiB / 200, 32 * MiB / 200 * 200},  // the ratio just under the cap
      {32 * MiB / 200 + 1, 32 * MiB},     // the cap
      {917 * 1000, 32 * MiB},             // a big page: the cap, not 1 GiB
      {qint64(1) << 40, 32 * MiB},        // no overflow
  };
  for (const Case& c : cases) EXPECT_EQ(page.BoundFor(c.compressed), c.bound) << c.compressed;
  // Whole archives have a different limit: the same 1000 bytes may grow to 1 GiB here.
  EXPECT_EQ(kArchiveInflateLimit.BoundFor(1000), qint64(1) << 30);
}

// Real members at and above the bound: ratio beyond 1:200 past the floor,
// size beyond the cap at ratio 1, and a bomb that would inflate to 128 MiB.
TEST(Zip, MembersPastThePageBoundAreDamage) {
  constexpr qsizetype MiB = qsizetype(1) << 20;
  struct Case {
    const char* name;
    QByteArray archive;
    qsizetype size;
    TZipStatus status;
  };
  const QByteArray text = PoorlyCompressible(8 * MiB);
  const QByteArray stored = QByteArray(32 * MiB, 'x');
  // 4 MiB of zeros shrink to a few KB, and 200 times that is still under the floor, so the floor
  // decides and one more byte fails. The text compresses to about 4 MiB, which puts its bound at
  // the cap, well above its 8 MiB.
  const Case cases[] = {
      {"zeros at the floor (1:1000)", ZipOneMember(QByteArray(4 * MiB, '\0')), 4 * MiB, TZipStatus::Ok},
      {"zeros one byte past the floor", ZipOneMember(QByteArray(4 * MiB + 1, '\0')), 4 * MiB + 1,
       TZipStatus::Damaged},
      {"8 MiB of text at 1:2", ZipOneMember(text), text.size(), TZipStatus::Ok},
      {"stored, at the cap", StoredOneMember(stored), stored.size(), TZipStatus::Ok},
      {"stored, one byte past the cap", StoredOneMember(stored + 'x'), stored.size() + 1, TZipStatus::Damaged},
      {"bomb of 128 MiB", ZipOneMember(QByteArray(128 * MiB, '\0')), 128 * MiB, TZipStatus::Damaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.archive.isEmpty());
    QByteArray out("stale");
    QString error;
    EXPECT_EQ(UnzipOneMember(c.archive, QStringLiteral("DummyFileName"), out, &error), c.status);
    if (c.status == TZipStatus::Ok) {
      EXPECT_EQ(out.size(), c.size);
    } else {
      EXPECT_TRUE(out.isEmpty());
      // The message has to mention the limit, which tells this kind of damage from a corrupt
      // stream.
      EXPECT_TRUE(error.contains(QStringLiteral("limit"))) << error.toStdString();
    }
  }
}

// A header that understates the size does not get the member past the
// bound: the bound is counted while inflating.
TEST(Zip, AHeaderThatUnderstatesTheSizeIsStoppedWhileInflating) {
  QByteArray archive = ZipOneMember(QByteArray(32 << 20, '\0'));
  // Uncompressed size: offset 22 of the local header, 24 of the central one.
  const qsizetype central = archive.indexOf(QByteArray("PK\x01\x02", 4));
  ASSERT_GT(central, 0);
  // Both headers get the same false size, so they still agree with each other.
  for (const qsizetype at : {qsizetype(22), central + 24}) {
    // The field is little-endian: 10 00 00 00 in hex claims 16 bytes for a member that inflates to
    // 32 MiB.
    archive[at] = char(0x10);
    archive[at + 1] = archive[at + 2] = archive[at + 3] = 0;
  }
  QByteArray out("stale");
  EXPECT_EQ(UnzipOneMember(archive, QStringLiteral("DummyFileName"), out), TZipStatus::Damaged);
  EXPECT_TRUE(out.isEmpty());
}

TEST(Zip, ExtractionStopsAtTheMemberThatPassesTheTotal) {
  QTemporaryDir dir;
  const QString archivePath = dir.filePath(QStringLiteral("big.zip"));
  WriteRawArchive(archivePath, {{"a.txt", QByteArray(600, 'a')}, {"b.txt", QByteArray(600, 'b')}, {"c.txt", "c"}});
  TZipStatus status{};
  auto archive = TZipArchive::Open(archivePath, &status);
  ASSERT_TRUE(archive);
  archive->MaxExtractBytes = 1000;
  const QString target = dir.filePath(QStringLiteral("out"));
  // a.txt brings the total to 600 and b.txt would make it 1200, past the 1000 allowed. Extraction
  // ends there, so c.txt is left out too, although its single byte would have fitted.
  EXPECT_EQ(archive->ExtractMatching(QStringLiteral("*.*"), target, true), 1);
  // Hidden files are listed as well, so a partly written b.txt or a leftover temporary file would
  // show up.
  EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.txt")});
}

TEST(Zip, HostileMemberNamesAreRefused) {
  QTemporaryDir dir;
  const QString archivePath = dir.filePath(QStringLiteral("evil.zip"));
  // Two levels deep, so names that climb out would still land inside the temporary folder, where
  // the checks below can find them: "../x" would become target/x.
  const QString target = dir.filePath(QStringLiteral("target/inner"));
  WriteRawArchive(archivePath, {{"../x", "1"},
                                {"/etc/x", "2"},
                                {"C:\\x", "3"},
                                {"a/../../x", "4"},
                                {"..\\..\\y", "5"},
                                {"link", "/etc/passwd"},
                                {"good/p.mdb", "6"}},
                  "link");
  TZipStatus status;
  auto archive = TZipArchive::Open(archivePath, &status);
  ASSERT_TRUE(archive);
  QStringList refused;
  EXPECT_EQ(archive->ExtractMatching(QStringLiteral("*.*"), target, true, &refused), 1);
  // Six of the seven members are refused, and names with backslashes or a drive letter are among
  // them on each platform.
  EXPECT_EQ(refused.size(), 6);
  EXPECT_EQ(ReadFile(target + QStringLiteral("/good/p.mdb")), QByteArray("6"));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("target/x"))));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x"))));
  EXPECT_FALSE(QFileInfo(target + QStringLiteral("/link")).exists());
  const QStringList all = QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
  EXPECT_EQ(all, QStringList{QStringLiteral("evil.zip")});

  // The wildcard is matched case-insensitively against the base name.
  QTemporaryDir flat;
  // With false as the third argument the folder "good" is dropped and the file lands directly in
  // the target.
  EXPECT_EQ(archive->ExtractMatching(QStringLiteral("*.MDB"), flat.path(), false), 1);
  EXPECT_TRUE(QFile::exists(flat.filePath(QStringLiteral("p.mdb"))));
}

TEST(Zip, ExtractionDoesNotFollowLinksInTheTarget) {
  QTemporaryDir dir;
  const QString outside = dir.filePath(QStringLiteral("outside"));
  QDir().mkpath(outside);
  const QString target = dir.filePath(QStringLiteral("target"));
  QDir().mkpath(target);
  // The member name sub/file.txt is harmless in itself. It leads outside just because sub already
  // exists in the target as a link, so checking names alone would not catch it.
  QFile::link(outside, target + QStringLiteral("/sub"));
  const QString archivePath = dir.filePath(QStringLiteral("a.zip"));
  WriteRawArchive(archivePath, {{"sub/file.txt", "escaped"}});
  TZipStatus status;
  auto archive = TZipArchive::Open(archivePath, &status);
  ASSERT_TRUE(archive);
  QStringList refused;
  EXPECT_EQ(archive->ExtractMatching(QStringLiteral("*.*"), target, true, &refused), 0);
  EXPECT_FALSE(QFile::exists(outside + QStringLiteral("/file.txt")));
  EXPECT_EQ(refused, QStringList{QStringLiteral("sub/file.txt")});
}

TEST(Zip, OpenTellsMissingAndForeignFilesApart) {
  QTemporaryDir dir;
  // Starts as Ok, so the check below fails if Open doesn't set the status.
  TZipStatus status = TZipStatus::Ok;
  EXPECT_FALSE(TZipArchive::Open(dir.filePath(QStringLiteral("none.zip")), &status));
  EXPECT_EQ(status, TZipStatus::IoError);
  QFile text(dir.filePath(QStringLiteral("text.zip")));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("plain text, not an archive");
  text.close();
  EXPECT_FALSE(TZipArchive::Open(text.fileName(), &status));
  EXPECT_EQ(status, TZipStatus::NotAZip);
}

TEST(Zip, BuildZipStoresRelativePathsOrBaseNames) {
  QTemporaryDir dir;
  const QString root = dir.filePath(QStringLiteral("root"));
  QDir().mkpath(root + QStringLiteral("/Images/sub"));
  for (const char* name : {"a.htm", "Images/a.png", "Images/sub/b.gif"}) {
    QFile f(root + QLatin1Char('/') + QLatin1String(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A file's content is its own relative path, so the last check can tell which file was stored
    // even when the name is shortened.
    f.write(name);
  }
  struct Case {
    const char* name;
    bool storePaths, folderEntries;
    QStringList expected;
  };
  const Case cases[] = {
      {"paths", true, false,
       {QStringLiteral("a.htm"), QStringLiteral("Images/a.png"), QStringLiteral("Images/sub/b.gif")}},
      {"base names", false, false, {QStringLiteral("a.htm"), QStringLiteral("a.png"), QStringLiteral("b.gif")}},
      {"folder entries", true, true,
       {QStringLiteral("Images/"), QStringLiteral("Images/sub/"), QStringLiteral("a.htm"),
        QStringLiteral("Images/a.png"), QStringLiteral("Images/sub/b.gif")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TZipBuildSpec request;
    request.rootFolder = root;
    // The pattern also reaches into subfolders: Images/sub/b.gif is expected although just Images
    // is named.
    request.fileList = {QStringLiteral("a.htm"), QStringLiteral("Images/*.*")};
    request.storePaths = c.storePaths;
    request.folderEntries = c.folderEntries;
    // The cases share one path, so a later archive must replace the earlier one completely or old
    // members would remain in the list.
    request.archivePath = dir.filePath(QStringLiteral("out.zip"));
    QStringList added;
    QString error;
    ASSERT_TRUE(BuildZip(request, &added, &error)) << error.toStdString();
    // After success no ".part" file may remain beside the finished archive.
    EXPECT_FALSE(QFile::exists(request.archivePath + QStringLiteral(".part")));
    TZipStatus status;
    auto archive = TZipArchive::Open(request.archivePath, &status);
    ASSERT_TRUE(archive);
    // Order counts in this comparison: folder entries come before the files.
    EXPECT_EQ(archive->MemberNames(), c.expected);
    QByteArray data;
    EXPECT_EQ(archive->Read(c.storePaths ? QStringLiteral("Images/a.png") : QStringLiteral("a.png"), data),
              TZipStatus::Ok);
    EXPECT_EQ(data, QByteArray("Images/a.png"));
  }
}

}  // namespace
}  // namespace zeruzi
