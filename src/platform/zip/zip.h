// zip.h
//
// ZIP archives over libzip: the single-member in-memory containers that
// stored pages use, reading archives on disk with safe extraction (no member
// may write outside the target folder: absolute names, drive letters, ".."
// and links are refused), and building archives from folder trees. Callers
// get a status that tells "not a ZIP archive at all" apart from damage.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace zeruzi {

enum class TZipStatus { Ok, Empty, NotAZip, Damaged, MemberMissing, IoError };

// The text that stands for "the input is no ZIP archive at all".
inline constexpr const char* kIncompleteZipFile = "Incomplete Zip File";

// How far one member may inflate: at most ratio times its compressed size,
// never less than floor (small members of ordinary text compress well) and
// never more than cap. A member that would grow past its bound is damage; it
// is read in pieces, so the bound is also the most memory it can take.
struct TInflateLimit {
  qint64 floor = 0;
  qint64 ratio = 0;
  qint64 cap = 0;
  qint64 BoundFor(qint64 compressedBytes) const;
};

// The bound of a stored page. Deflate reaches about 1:1030 at most; the
// documents of real pages compress 1:3 to 1:30 (pictures are stored as file
// names), long tables of repeated formatting up to about 1:100. 1:200 with a
// 4 MiB floor leaves such pages room. 32 MiB of document is far beyond any
// page an editor can work with, and a compile over a page at the cap stays
// under 200 MB in all (the page is held as stored, inflated and parsed).
inline constexpr TInflateLimit kPageInflateLimit{qint64(4) << 20, 200, qint64(32) << 20};
// Members of archives on disk (packages, image archives) are larger by nature.
inline constexpr TInflateLimit kArchiveInflateLimit{qint64(1) << 30, 0, qint64(1) << 30};

// One deflated member (no path, comment or password); empty input gives empty output.
QByteArray ZipOneMember(const QByteArray& data, const QString& memberName = QStringLiteral("DummyFileName"),
                        int level = 6);
// Empty input: Empty. No archive: NotAZip with errorText "Incomplete Zip File".
// Other failures: Damaged with libzip's text. Missing member: MemberMissing, out empty.
// A member that would inflate past limit is Damaged, out empty.
TZipStatus UnzipOneMember(const QByteArray& archive, const QString& memberName, QByteArray& out,
                          QString* errorText = nullptr, const TInflateLimit& limit = kPageInflateLimit);

class TZipArchive {
 public:
  ~TZipArchive();
  static std::unique_ptr<TZipArchive> Open(const QString& path, TZipStatus* status, QString* errorText = nullptr);
  QStringList MemberNames() const;
  TZipStatus Read(const QString& member, QByteArray& out) const;
  // Extracts members whose base name matches wildcard (case-insensitive).
  // Existing files are replaced; refused names are listed. Members are
  // streamed to their files; the member that takes the running total past
  // MaxExtractBytes is not kept and ends the work. Returns the number of
  // files written; written gets their paths, in archive order.
  int ExtractMatching(const QString& wildcard, const QString& targetFolder, bool storedPaths,
                      QStringList* refused = nullptr, QStringList* written = nullptr);
  qint64 MaxExtractBytes = qint64(2) * 1024 * 1024 * 1024;

 private:
  explicit TZipArchive(void* handle);
  void* FHandle;
};

struct TZipBuildSpec {
  QString rootFolder;
  QStringList fileList;  // names or masks ("Images/*.*") relative to rootFolder
  bool recurse = true, storePaths = true, folderEntries = false;
  int level = 6;
  QString archivePath;
  // Files stored under a member name of the caller's choice, after the list
  // (a consistent copy of a live database kept under the database's own name).
  struct TNamedMember {
    QString memberName, file;
  };
  QList<TNamedMember> namedMembers = {};
};
// Writes archivePath + ".part" and renames it on success; an existing archive is replaced.
bool BuildZip(const TZipBuildSpec& spec, QStringList* added = nullptr, QString* error = nullptr);

}  // namespace zeruzi
