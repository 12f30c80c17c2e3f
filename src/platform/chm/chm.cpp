// chm.cpp
//
// TChmArchive over chmlib. The units found by one enumeration are kept, so a
// member is read from its own directory record: a damaged index that would
// send a lookup elsewhere cannot change which bytes a listed name gives.
// The file's own headers are read beside the library: what it would divide
// by is checked before it opens the file, and a member is read only when
// the file holds all the bytes it is decoded from.
#include "platform/chm/chm.h"

#include "platform/sys/paths.h"
#include "platform/sys/platform_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <unordered_set>

#include <csetjmp>
#include <csignal>

#include <chm_lib.h>

namespace zeruzi {

struct TChmArchive::TUnit {
  QString path;  // as stored, with its leading "/"
  chmUnitInfo info;
};

namespace {

// chmlib divides by sizes read from the file without checking them, so a
// damaged file raises SIGFPE inside the library. The sizes it divides by are
// checked before it sees them (LibraryCanOpen, ReadLayout); as a last
// resort, calls into it run under a guard that turns that signal into a
// failed call. What the library held at that moment (an open file, its
// memory, a lock of the handle) is lost, so a handle that failed once is
// not used again.
thread_local sigjmp_buf* tGuard = nullptr;
struct sigaction gPreviousFpe;

void OnFpe(int signal, siginfo_t* info, void* context) {
  if (tGuard) siglongjmp(*tGuard, 1);
  // Not ours: hand it on as before.
  if (gPreviousFpe.sa_flags & SA_SIGINFO) {
    if (gPreviousFpe.sa_sigaction) return gPreviousFpe.sa_sigaction(signal, info, context);
  } else if (gPreviousFpe.sa_handler != SIG_DFL && gPreviousFpe.sa_handler != SIG_IGN && gPreviousFpe.sa_handler) {
    return gPreviousFpe.sa_handler(signal);
  }
  std::signal(SIGFPE, SIG_DFL);
  std::raise(SIGFPE);
}

void InstallFpeGuard() {
  static const bool installed = [] {
    struct sigaction action {};
    action.sa_sigaction = OnFpe;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(SIGFPE, &action, &gPreviousFpe);
    return true;
  }();
  (void)installed;
}

// Runs call; false when the library raised SIGFPE.
template <typename F>
bool Guarded(F&& call) {
  InstallFpeGuard();
  sigjmp_buf buffer;
  sigjmp_buf* outer = tGuard;
  if (sigsetjmp(buffer, 1) != 0) {
    tGuard = outer;
    PlatformLogWarning(QStringLiteral("A damaged compiled help file stopped the reader"));
    return false;
  }
  tGuard = &buffer;
  call();
  tGuard = outer;
  return true;
}

// What the directory walk has gathered, and how far it may go.
struct TUnitWalk {
  std::vector<chmUnitInfo> units;
  std::unordered_set<std::string> names;
  // Each directory entry takes at least four bytes of the file (a name of
  // one byte and three numbers), so a file cannot list more entries than a
  // quarter of its size: a directory whose chunks lead round in a circle is
  // stopped there, at a cost in line with the file's own size.
  size_t limit = 0;
};

int CollectUnit(chmFile*, chmUnitInfo* ui, void* context) {
  auto* walk = static_cast<TUnitWalk*>(context);
  // A name met again means the walk has come round to a chunk it read before.
  const char* end = static_cast<const char*>(memchr(ui->path, 0, sizeof ui->path));
  if (!walk->names.emplace(ui->path, end ? size_t(end - ui->path) : sizeof ui->path).second)
    return CHM_ENUMERATOR_SUCCESS;
  walk->units.push_back(*ui);
  return walk->units.size() >= walk->limit ? CHM_ENUMERATOR_SUCCESS : CHM_ENUMERATOR_CONTINUE;
}

QString StoredName(const chmUnitInfo& info) {
  const char* end = static_cast<const char*>(memchr(info.path, 0, sizeof info.path));
  const qsizetype length = end ? end - info.path : qsizetype(sizeof info.path);
  return QString::fromUtf8(info.path, length);
}

QString WithoutLeadingSlash(const QString& path) {
  return path.startsWith(QLatin1Char('/')) ? path.mid(1) : path;
}

}  // namespace

namespace {

// Reads one ENCINT (seven bits a byte, high bit: more follow) at pos.
bool ReadEncInt(const QByteArray& data, qsizetype& pos, qsizetype end, quint64& value) {
  value = 0;
  for (int i = 0; i < 9 && pos < end; ++i) {
    const quint8 byte = quint8(data[pos++]);
    value = (value << 7) | (byte & 0x7F);
    if (!(byte & 0x80)) return true;
  }
  return false;
}

// A little-endian number at `at`; 0 when the bytes are not all there.
quint64 ReadLE(const QByteArray& data, qsizetype at, int bytes) {
  if (at < 0 || at + bytes > data.size()) return 0;
  quint64 value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | quint8(data[at + i]);
  return value;
}

// a + b <= limit without overflow.
bool FitsWithin(quint64 a, quint64 b, quint64 limit) { return a <= limit && b <= limit - a; }

const char kContent[] = "::DataSpace/Storage/MSCompressed/Content";
const char kControlData[] = "::DataSpace/Storage/MSCompressed/ControlData";
const char kResetTable[] =
    "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/InstanceData/ResetTable";

// The file header, the directory header and the directory itself.
struct TDirectory {
  quint64 dirOffset = 0, dirLength = 0, dataOffset = 0;
  quint64 headerLength = 0, chunkSize = 0;
  qint32 indexRoot = -1, indexHead = -1;
  QByteArray bytes;  // the directory as far as the file holds it
};

bool ReadDirectory(QFile& f, TDirectory& d) {
  if (!f.seek(0)) return false;
  const QByteArray header = f.read(0x60);
  if (header.size() < 0x58 || !header.startsWith("ITSF")) return false;
  d.dirOffset = ReadLE(header, 0x48, 8);
  d.dirLength = ReadLE(header, 0x50, 8);
  // Version 3 names where the data starts; version 2 puts it after the directory.
  d.dataOffset = ReadLE(header, 0x04, 4) == 3 ? ReadLE(header, 0x58, 8) : d.dirOffset + d.dirLength;
  if (d.dirLength < 0x54 || d.dirLength > quint64(64) * 1024 * 1024 || d.dirOffset > quint64(INT64_MAX) ||
      !f.seek(qint64(d.dirOffset)))
    return false;
  d.bytes = f.read(qint64(d.dirLength));
  if (d.bytes.size() < 0x54 || !d.bytes.startsWith("ITSP")) return false;
  d.headerLength = ReadLE(d.bytes, 0x08, 4);
  d.chunkSize = ReadLE(d.bytes, 0x10, 4);
  d.indexRoot = qint32(quint32(ReadLE(d.bytes, 0x1C, 4)));
  d.indexHead = qint32(quint32(ReadLE(d.bytes, 0x20, 4)));
  return d.chunkSize >= 32 && d.chunkSize <= 1024 * 1024;
}

struct TDirEntry {
  QByteArray name;
  quint64 section = 0, offset = 0, length = 0;
};

// The entries of one listing chunk ("PMGL").
void ListingEntries(const QByteArray& chunk, QList<TDirEntry>& into) {
  if (!chunk.startsWith("PMGL")) return;
  const quint64 freeSpace = ReadLE(chunk, 4, 4);
  if (freeSpace > quint64(chunk.size()) - 20) return;
  const qsizetype end = chunk.size() - qsizetype(freeSpace);
  qsizetype pos = 20;
  while (pos < end && into.size() < 1000000) {
    TDirEntry entry;
    quint64 length = 0;
    if (!ReadEncInt(chunk, pos, end, length) || length == 0 || length > CHM_MAX_PATHLEN ||
        pos + qsizetype(length) > end)
      break;
    entry.name = chunk.mid(pos, qsizetype(length));
    pos += qsizetype(length);
    if (!ReadEncInt(chunk, pos, end, entry.section) || !ReadEncInt(chunk, pos, end, entry.offset) ||
        !ReadEncInt(chunk, pos, end, entry.length))
      break;
    into << entry;
  }
}

// Every entry of every listing chunk of the directory. chmlib's enumeration
// starts at the chunk the header calls the first, which some writers (chmcmd
// with a few hundred files) set past the real first one, so members would go
// missing; the directory itself lists them all.
QList<TDirEntry> DirectoryEntries(const TDirectory& d) {
  QList<TDirEntry> entries;
  if (d.headerLength >= quint64(d.bytes.size())) return entries;
  for (qsizetype chunk = qsizetype(d.headerLength); chunk + qsizetype(d.chunkSize) <= d.bytes.size();
       chunk += qsizetype(d.chunkSize))
    ListingEntries(d.bytes.mid(chunk, qsizetype(d.chunkSize)), entries);
  return entries;
}

// The library finds a name by walking its index from the root chunk through
// the index chunks ("PMGI") to a listing chunk, reading each chunk from the
// file wherever its number puts it. Walks every chunk so reachable and adds
// the entries of its listing chunks; false when a chunk leads back to one on
// its own path, where a lookup would go round without end.
bool IndexEntries(QFile& f, const TDirectory& d, QList<TDirEntry>& into) {
  const qint64 root = d.indexRoot <= -1 ? d.indexHead : d.indexRoot;
  QSet<qint64> done, onPath;
  int visits = 0;
  std::function<bool(qint64, int)> walk = [&](qint64 page, int depth) {
    if (page < 0 || done.contains(page)) return true;
    if (onPath.contains(page) || depth > 64) return false;
    if (++visits > 100000) return true;  // far beyond any real index
    const quint64 at = d.dirOffset + d.headerLength + quint64(page) * d.chunkSize;
    if (at > quint64(INT64_MAX) || !f.seek(qint64(at))) return true;
    const QByteArray chunk = f.read(qint64(d.chunkSize));
    if (chunk.size() != qsizetype(d.chunkSize)) return true;
    if (chunk.startsWith("PMGL")) {
      ListingEntries(chunk, into);
    } else if (chunk.startsWith("PMGI")) {
      onPath.insert(page);
      const quint64 freeSpace = ReadLE(chunk, 4, 4);
      const qsizetype end = freeSpace > quint64(chunk.size()) - 8 ? 8 : chunk.size() - qsizetype(freeSpace);
      qsizetype pos = 8;
      while (pos < end) {
        quint64 length = 0, child = 0;
        if (!ReadEncInt(chunk, pos, end, length) || length > CHM_MAX_PATHLEN || pos + qsizetype(length) > end) break;
        pos += qsizetype(length);
        if (!ReadEncInt(chunk, pos, end, child)) break;
        if (!walk(qint64(qint32(quint32(child))), depth + 1)) return false;
      }
      onPath.remove(page);
    }
    done.insert(page);
    return true;
  };
  return walk(root, 0);
}

// False when chm_open would fail inside itself on this file: it divides by
// half the window size of the compression data, and a failure there loses
// the open file and the memory the library took for it; or a lookup in the
// index would never end.
bool LibraryCanOpen(const QString& file) {
  QFile f(file);
  TDirectory d;
  if (!f.open(QIODevice::ReadOnly)) return true;  // the library refuses it itself
  if (!ReadDirectory(f, d)) {
    // The library takes a buffer of the directory's chunk size as the header
    // states it: a chunk larger than the file can hold (gigabytes, from a few
    // damaged bytes) would cost that much memory for nothing.
    if (d.bytes.startsWith("ITSP") && (d.chunkSize > 1024 * 1024 || d.chunkSize > quint64(f.size()))) {
      PlatformLogWarning(QStringLiteral("A compiled help file whose directory chunks are larger than the file: ") + file);
      return false;
    }
    return true;  // the library refuses it itself
  }
  QList<TDirEntry> entries = DirectoryEntries(d);
  if (!IndexEntries(f, d, entries)) {
    PlatformLogWarning(QStringLiteral("A compiled help file whose index goes round in a circle: ") + file);
    return false;
  }
  for (const TDirEntry& entry : entries) {
    if (entry.section != 0 || entry.name.compare(kControlData, Qt::CaseInsensitive) != 0) continue;
    // The library takes the numbers as they are, without looking for the
    // "LZXC" mark; a record too short to hold them leaves it with whatever
    // its buffer held.
    QByteArray control;
    if (FitsWithin(d.dataOffset, entry.offset, quint64(INT64_MAX)) && f.seek(qint64(d.dataOffset + entry.offset)))
      control = f.read(0x18);
    if (entry.length < 0x18) {
      if (control.size() < qsizetype(entry.length)) continue;  // unreadable for the library too
      PlatformLogWarning(QStringLiteral("A compiled help file with damaged compression data: ") + file);
      return false;
    }
    // Not there whole: the library leaves the data uncompressed.
    if (control.size() < 0x18) continue;
    quint32 window = quint32(ReadLE(control, 0x10, 4));
    if (ReadLE(control, 0x08, 4) == 2) window *= 0x8000u;  // counted in 32 kB units, as the library does
    if (window / 2 == 0) {
      PlatformLogWarning(QStringLiteral("A compiled help file without a compression window: ") + file);
      return false;
    }
  }
  return true;
}

}  // namespace

// Where the members' bytes lie in the file, to tell a member the file holds
// whole from one it ends inside.
struct TChmArchive::TLayout {
  bool known = false;              // the file's own headers could be read
  quint64 fileSize = 0, dataOffset = 0;
  quint64 contentStart = 0;
  bool compressed = false;         // the compressed members can be read at all
  quint64 blockLength = 0;         // bytes a compressed block holds
  quint64 uncompressedLength = 0;  // bytes all compressed members hold
  std::vector<quint64> blockNeeds; // per block: compressed bytes needed to decode it
};

TChmArchive::TChmArchive(chmFile* handle, const QString& file) : handle_(handle) {
  TUnitWalk walk;
  walk.limit = size_t(std::max<qint64>(16, QFileInfo(file).size() / 4));
  if (!Guarded([&] { chm_enumerate(handle_, CHM_ENUMERATE_ALL, CollectUnit, &walk); })) {
    walk.units.clear();
    broken_ = true;
  }
  const std::vector<chmUnitInfo>& infos = walk.units;
  QSet<QString> seen;
  units_.reserve(infos.size());
  for (const chmUnitInfo& info : infos) {
    units_.push_back(TUnit{StoredName(info), info});
    seen.insert(units_.back().path);
  }
  QFile f(file);
  TDirectory directory;
  const bool hasDirectory = f.open(QIODevice::ReadOnly) && ReadDirectory(f, directory);
  for (const TDirEntry& entry : hasDirectory && !broken_ ? DirectoryEntries(directory) : QList<TDirEntry>()) {
    const QString path = QString::fromUtf8(entry.name);
    if (seen.contains(path)) continue;
    chmUnitInfo info{};
    int resolved = CHM_RESOLVE_FAILURE;
    const QByteArray zeroEnded = entry.name;  // QByteArray keeps a terminating NUL
    if (!Guarded([&] { resolved = chm_resolve_object(handle_, zeroEnded.constData(), &info); })) {
      broken_ = true;
      break;
    }
    if (resolved != CHM_RESOLVE_SUCCESS) continue;
    seen.insert(path);
    units_.push_back(TUnit{path, info});
  }
  layout_ = std::make_unique<TLayout>();
  layout_->fileSize = quint64(QFileInfo(file).size());
  if (hasDirectory) {
    layout_->known = true;
    layout_->dataOffset = directory.dataOffset;
    truncated_ = !FitsWithin(directory.dirOffset, directory.dirLength, layout_->fileSize);
  }
  ReadLayout(file);
}

void TChmArchive::ReadLayout(const QString& file) {
  TLayout& l = *layout_;
  if (broken_) return;
  // The units the library itself uses, found as it finds them. They are all
  // stored uncompressed.
  auto unit = [&](const char* name, chmUnitInfo& info, QByteArray* bytes, quint64 most) {
    int resolved = CHM_RESOLVE_FAILURE;
    if (!Guarded([&] { resolved = chm_resolve_object(handle_, name, &info); })) broken_ = true;
    if (broken_ || resolved != CHM_RESOLVE_SUCCESS || info.space != CHM_UNCOMPRESSED) return false;
    if (!bytes) return true;
    if (!InFile(info) || info.length > most) return false;
    bytes->resize(qsizetype(info.length));
    LONGINT64 got = -1;
    if (!Guarded([&] {
          got = chm_retrieve_object(handle_, &info, reinterpret_cast<unsigned char*>(bytes->data()), 0,
                                    LONGINT64(info.length));
        }))
      broken_ = true;
    return !broken_ && got == LONGINT64(info.length);
  };
  chmUnitInfo content{}, control{}, reset{};
  QByteArray controlBytes, resetBytes;
  if (!unit(kContent, content, nullptr, 0)) return;
  l.contentStart = content.start;
  if (!FitsWithin(l.dataOffset, content.start, l.fileSize) ||
      !FitsWithin(l.dataOffset + content.start, content.length, l.fileSize)) {
    truncated_ = true;
    PlatformLogWarning(QStringLiteral("The compiled help file ends inside its compressed data: ") + file);
  }
  if (!unit(kControlData, control, &controlBytes, 256) || !unit(kResetTable, reset, &resetBytes, 64 * 1024 * 1024))
    return;
  if (controlBytes.size() < 0x18 || controlBytes.mid(4, 4) != "LZXC" || resetBytes.size() < 0x28) return;
  // The library decodes block b starting from the block its group of
  // blocks between resets begins with; both counts come from here, and a
  // zero would make it divide by zero.
  quint32 resetInterval = quint32(ReadLE(controlBytes, 0x0C, 4)), window = quint32(ReadLE(controlBytes, 0x10, 4));
  if (ReadLE(controlBytes, 0x08, 4) == 2) {
    resetInterval *= 0x8000u;
    window *= 0x8000u;
  }
  if (window / 2 == 0 || resetInterval / (window / 2) * quint32(ReadLE(controlBytes, 0x14, 4)) == 0) return;
  const quint64 blocks = ReadLE(resetBytes, 0x04, 4), tableOffset = ReadLE(resetBytes, 0x0C, 4);
  const quint64 compressedLength = ReadLE(resetBytes, 0x18, 8);
  l.blockLength = ReadLE(resetBytes, 0x20, 8);
  l.uncompressedLength = ReadLE(resetBytes, 0x10, 8);
  // A block is decoded whole into a buffer of its length; real files use
  // 32 kB, and no block is longer than the largest window.
  if (l.blockLength == 0 || l.blockLength > quint64(2) * 1024 * 1024 || blocks == 0 ||
      tableOffset + blocks * 8 > quint64(resetBytes.size()))
    return;
  l.blockNeeds.resize(size_t(blocks));
  quint64 most = 0;
  for (quint64 b = 0; b < blocks; ++b) {
    const quint64 start = ReadLE(resetBytes, qsizetype(tableOffset + b * 8), 8);
    const quint64 end = b + 1 < blocks ? ReadLE(resetBytes, qsizetype(tableOffset + (b + 1) * 8), 8) : compressedLength;
    // The library reads a compressed block into a buffer of the block length
    // plus 6144 bytes without checking the block's stored size: a longer or
    // backwards block would run past that buffer, so none is read at all.
    if (end < start || end - start > l.blockLength + 6144) {
      l.blockNeeds.clear();
      PlatformLogWarning(QStringLiteral("The compiled help file's compressed blocks are damaged: ") + file);
      return;
    }
    most = std::max(most, end);
    l.blockNeeds[size_t(b)] = most;
  }
  l.compressed = true;
}

bool TChmArchive::InFile(const chmUnitInfo& info) const {
  const TLayout& l = *layout_;
  if (info.length == 0) return true;
  if (!l.known) return false;
  if (info.space == CHM_UNCOMPRESSED)
    return FitsWithin(l.dataOffset, info.start, l.fileSize) &&
           FitsWithin(l.dataOffset + info.start, info.length, l.fileSize);
  if (info.space != CHM_COMPRESSED || !l.compressed) return false;
  if (!FitsWithin(info.start, info.length, l.uncompressedLength)) return false;
  const quint64 last = (info.start + info.length - 1) / l.blockLength;
  if (last >= l.blockNeeds.size()) return false;
  const quint64 base = l.dataOffset + l.contentStart;
  return FitsWithin(l.dataOffset, l.contentStart, l.fileSize) && FitsWithin(base, l.blockNeeds[size_t(last)], l.fileSize);
}

TChmArchive::~TChmArchive() {
  if (handle_) chm_close(handle_);
}

std::unique_ptr<TChmArchive> TChmArchive::Open(const QString& file) {
  if (!QFileInfo(file).isFile()) return nullptr;
  if (!LibraryCanOpen(file)) return nullptr;
  chmFile* handle = nullptr;
  const QByteArray name = QFile::encodeName(file);
  if (!Guarded([&] { handle = chm_open(name.constData()); })) handle = nullptr;
  if (!handle) {
    PlatformLogWarning(QStringLiteral("Not a compiled help file: ") + file);
    return nullptr;
  }
  return std::unique_ptr<TChmArchive>(new TChmArchive(handle, file));
}

std::vector<TChmEntry> TChmArchive::Entries() const {
  std::map<QString, TChmEntry> byPath;
  for (const TUnit& unit : units_) {
    QString path = WithoutLeadingSlash(unit.path);
    const bool folder = path.endsWith(QLatin1Char('/'));
    if (folder) path.chop(1);
    if (path.isEmpty()) continue;
    // Every prefix of a member's path is a folder.
    qsizetype slash = path.indexOf(QLatin1Char('/'));
    while (slash > 0) {
      const QString prefix = path.left(slash);
      byPath.try_emplace(prefix, TChmEntry{prefix, true, 0});
      slash = path.indexOf(QLatin1Char('/'), slash + 1);
    }
    TChmEntry& entry = byPath[path];
    entry.path = path;
    entry.isFolder = entry.isFolder || folder;
    if (!folder) {
      entry.isFolder = false;
      entry.size = qint64(std::min<LONGUINT64>(unit.info.length, LONGUINT64(INT64_MAX)));
    }
  }
  std::vector<TChmEntry> result;
  result.reserve(byPath.size());
  for (auto& [path, entry] : byPath) result.push_back(entry);
  return result;
}

bool TChmArchive::Read(const QString& path, QByteArray& out) const {
  out.clear();
  if (broken_) return false;
  const QString stored = path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
  chmUnitInfo info{};
  auto found = std::find_if(units_.begin(), units_.end(), [&](const TUnit& u) { return u.path == stored; });
  if (found != units_.end()) {
    info = found->info;
  } else {
    const QByteArray name = stored.toUtf8();
    int resolved = CHM_RESOLVE_FAILURE;
    if (!Guarded([&] { resolved = chm_resolve_object(handle_, name.constData(), &info); })) {
      broken_ = true;
      return false;
    }
    if (resolved != CHM_RESOLVE_SUCCESS) return false;
  }
  if (info.length == 0) return true;
  // A damaged directory can claim any length; the file itself bounds what is real.
  if (info.length > LONGUINT64(512) * 1024 * 1024) return false;
  // The library decodes missing bytes into plausible garbage of the full
  // length: a member the file does not hold whole is not read at all.
  if (!InFile(info)) return false;
  out.resize(qsizetype(info.length));
  LONGINT64 got = -1;
  const bool done = Guarded([&] {
    got = chm_retrieve_object(handle_, &info, reinterpret_cast<unsigned char*>(out.data()), 0, LONGINT64(info.length));
  });
  if (!done) broken_ = true;
  if (!done || got != LONGINT64(info.length)) {
    out.clear();
    return false;
  }
  return true;
}

bool IsChmSystemMember(const QString& path) {
  const QString name = WithoutLeadingSlash(path);
  if (name.contains(QLatin1String("::"))) return true;
  return name.startsWith(QLatin1Char('#')) || name.startsWith(QLatin1Char('$'));
}

int ExtractChm(const TChmArchive& archive, const QString& targetFolder, QStringList& written,
               QStringList& refused, qint64 maxBytes, QStringList* unreadable) {
  if (!ForceDirectories(targetFolder)) {
    PlatformLogError(QStringLiteral("Could not create the folder ") + targetFolder);
    return -1;
  }
  qint64 total = 0;
  int count = 0;
  for (const TChmEntry& entry : archive.Entries()) {
    if (IsChmSystemMember(entry.path)) continue;
    const QString target = SafeArchivePath(targetFolder, entry.path);
    if (target.isEmpty()) {
      // A folder named by a refused path is no file of its own.
      if (entry.isFolder) continue;
      refused << entry.path;
      PlatformLogWarning(QStringLiteral("Compiled help member refused: ") + entry.path);
      continue;
    }
    if (entry.isFolder) {
      ForceDirectories(target);
      continue;
    }
    if (total + entry.size > maxBytes) {
      PlatformLogWarning(QStringLiteral("Compiled help extraction stopped at its size limit"));
      break;
    }
    QByteArray data;
    if (!archive.Read(entry.path, data)) {
      PlatformLogWarning(QStringLiteral("Compiled help member unreadable: ") + entry.path);
      if (unreadable) *unreadable << entry.path;
      continue;
    }
    total += data.size();
    if (!ForceDirectories(QFileInfo(target).absolutePath())) continue;
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
      PlatformLogError(QStringLiteral("Could not write ") + target);
      continue;
    }
    written << target;
    ++count;
  }
  return count;
}

std::map<quint32, QString> ChmContextIds(const TChmArchive& archive) {
  std::map<quint32, QString> ids;
  QByteArray ivb;
  QByteArray strings;
  if (!archive.Read(QStringLiteral("#IVB"), ivb) || !archive.Read(QStringLiteral("#STRINGS"), strings)) return ids;
  const auto dword = [&ivb](qsizetype at) {
    const auto* b = reinterpret_cast<const uchar*>(ivb.constData() + at);
    return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
  };
  // A length, then pairs of (context number, offset of the page's name in #STRINGS).
  if (ivb.size() < 4) return ids;
  const qsizetype end = std::min<qsizetype>(ivb.size(), 4 + qsizetype(dword(0)));
  for (qsizetype at = 4; at + 8 <= end; at += 8) {
    const quint32 offset = dword(at + 4);
    if (offset >= quint32(strings.size())) continue;
    const qsizetype stop = strings.indexOf('\0', qsizetype(offset));
    const QByteArray name = strings.mid(qsizetype(offset), stop < 0 ? -1 : stop - qsizetype(offset));
    if (!name.isEmpty()) ids.emplace(dword(at), QString::fromUtf8(name));
  }
  return ids;
}

}  // namespace zeruzi
