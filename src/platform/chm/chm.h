// chm.h
//
// Compiled HTML Help files (".chm") read over chmlib. An archive lists its
// members and reads one member's bytes; ExtractChm writes the pages and
// pictures of a file into a folder. Member names come from outside input: every
// target passes SafeArchivePath, so a name with ".." or an absolute path is
// refused and nothing is written outside the folder.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct chmFile;

namespace zeruzi {

struct TChmEntry {
  QString path;  // without the leading "/"; folders without their trailing "/"
  bool isFolder = false;
  qint64 size = 0;
};

class TChmArchive {
 public:
  // nullptr when the file is missing or no compiled help file.
  static std::unique_ptr<TChmArchive> Open(const QString& file);
  ~TChmArchive();
  TChmArchive(const TChmArchive&) = delete;
  TChmArchive& operator=(const TChmArchive&) = delete;

  // Every member and every folder (synthesised from the members' paths),
  // sorted by path so the order is stable.
  std::vector<TChmEntry> Entries() const;
  // The bytes of one member (path with or without the leading "/"); false when
  // there is no such member or it cannot be read whole.
  bool Read(const QString& path, QByteArray& out) const;

 private:
  TChmArchive(chmFile* handle, const QString& file);
  struct TUnit;
  chmFile* handle_ = nullptr;
  std::vector<TUnit> units_;
};

// Members the extraction never writes: the file's own system data and
// indexes (a first path component starting with "#" or "$") and "::" streams.
bool IsChmSystemMember(const QString& path);

// Writes every member except the system ones into targetFolder (folders
// recreated). written gets the full paths written, refused the member names
// whose target would not be safe. Stops when the running total would exceed
// maxBytes. Returns the number of files written, -1 when the target folder
// cannot be made.
int ExtractChm(const TChmArchive& archive, const QString& targetFolder, QStringList& written,
               QStringList& refused, qint64 maxBytes = qint64(2) * 1024 * 1024 * 1024);

}  // namespace zeruzi
