// chm.h
//
// Compiled HTML Help files (".chm") read over chmlib. An archive lists its
// members and reads one member's bytes; ExtractChm writes the pages and
// pictures of a file into a folder. Member names come from outside input: every
// target passes SafeArchivePath, so a name with ".." or an absolute path is
// refused and nothing is written outside the folder. A damaged or truncated
// file gives what it really holds: a member whose bytes are not all in the
// file is unreadable (the library would hand out what it decoded from the
// missing bytes), and values that would make the library divide by zero are
// found before it sees them.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

struct chmFile;
struct chmUnitInfo;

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
  // there is no such member or it cannot be read whole, as when the file ends
  // before the member's bytes.
  bool Read(const QString& path, QByteArray& out) const;
  // True when the file is shorter than its own header and sections say: some
  // members cannot be read.
  bool Truncated() const { return truncated_; }

 private:
  TChmArchive(chmFile* handle, const QString& file);
  struct TUnit;
  struct TLayout;
  void ReadLayout(const QString& file);
  bool InFile(const ::chmUnitInfo& info) const;
  chmFile* handle_ = nullptr;
  std::vector<TUnit> units_;
  std::unique_ptr<TLayout> layout_;
  bool truncated_ = false;
  // Set when the library failed inside a call: the handle is not used again.
  mutable bool broken_ = false;
};

// The context numbers a compiled file maps to its pages (the [MAP] and
// [ALIAS] of its project, kept in the "#IVB" and "#STRINGS" members): number ->
// the page's file as the compiler wrote it, "page.html" or the full path of its
// source ("/work/help/page.html", as chmcmd writes it). Empty when the file maps
// none; entries pointing outside "#STRINGS" are left out.
std::map<quint32, QString> ChmContextIds(const TChmArchive& archive);

// Members the extraction never writes: the file's own system data and
// indexes (a first path component starting with "#" or "$") and "::" streams.
bool IsChmSystemMember(const QString& path);

// Writes every member except the system ones into targetFolder (folders
// recreated). written gets the full paths written, refused the member names
// whose target would not be safe, unreadable (when given) the member names
// that could not be read. Stops when the running total would exceed maxBytes.
// Returns the number of files written, -1 when the target folder cannot be
// made.
int ExtractChm(const TChmArchive& archive, const QString& targetFolder, QStringList& written,
               QStringList& refused, qint64 maxBytes = qint64(2) * 1024 * 1024 * 1024,
               QStringList* unreadable = nullptr);

}  // namespace zeruzi
