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

// One deflated member (no path, comment or password); empty input gives empty output.
QByteArray ZipOneMember(const QByteArray& data, const QString& memberName = QStringLiteral("DummyFileName"),
                        int level = 6);
// Empty input: Empty. No archive: NotAZip with errorText "Incomplete Zip File".
// Other failures: Damaged with libzip's text. Missing member: MemberMissing, out empty.
TZipStatus UnzipOneMember(const QByteArray& archive, const QString& memberName, QByteArray& out,
                          QString* errorText = nullptr);

class TZipArchive {
 public:
  ~TZipArchive();
  static std::unique_ptr<TZipArchive> Open(const QString& path, TZipStatus* status, QString* errorText = nullptr);
  QStringList MemberNames() const;
  TZipStatus Read(const QString& member, QByteArray& out) const;
  // Extracts members whose base name matches wildcard (case-insensitive).
  // Existing files are replaced; refused names are listed. Stops once the
  // running total passes MaxExtractBytes. Returns the number of files written;
  // written gets their paths, in archive order.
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
};
// Writes archivePath + ".part" and renames it on success; an existing archive is replaced.
bool BuildZip(const TZipBuildSpec& spec, QStringList* added = nullptr, QString* error = nullptr);

}  // namespace zeruzi
