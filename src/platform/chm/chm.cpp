// chm.cpp
//
// TChmArchive over chmlib. The units found by one enumeration are kept, so a
// member is read from its own directory record: a damaged index that would
// send a lookup elsewhere cannot change which bytes a listed name gives.
#include "platform/chm/chm.h"

#include "platform/sys/paths.h"
#include "platform/sys/platform_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <map>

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
// damaged file raises SIGFPE inside the library. Calls into it run under a
// guard that turns that signal into a failed call (the library's memory for
// that file is lost, which is the lesser harm).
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

int CollectUnit(chmFile*, chmUnitInfo* ui, void* context) {
  auto* units = static_cast<std::vector<chmUnitInfo>*>(context);
  units->push_back(*ui);
  // A hostile directory can list without end; far beyond any real file.
  return units->size() > 1000000 ? CHM_ENUMERATOR_SUCCESS : CHM_ENUMERATOR_CONTINUE;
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

quint64 ReadLE(const QByteArray& data, qsizetype at, int bytes) {
  quint64 value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | quint8(data[at + i]);
  return value;
}

// Every name of every listing chunk of the directory. chmlib's enumeration
// starts at the chunk the header calls the first, which some writers (chmcmd
// with a few hundred files) set past the real first one, so members would go
// missing; the directory itself lists them all.
QList<QByteArray> DirectoryNames(const QString& file) {
  QList<QByteArray> names;
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return names;
  const QByteArray header = f.read(0x60);
  if (header.size() < 0x58 || !header.startsWith("ITSF")) return names;
  const quint64 dirOffset = ReadLE(header, 0x48, 8), dirLength = ReadLE(header, 0x50, 8);
  if (dirLength < 0x54 || dirLength > quint64(64) * 1024 * 1024 || !f.seek(qint64(dirOffset))) return names;
  const QByteArray dir = f.read(qint64(dirLength));
  if (dir.size() < 0x54 || !dir.startsWith("ITSP")) return names;
  const quint64 headerLength = ReadLE(dir, 0x08, 4), chunkSize = ReadLE(dir, 0x10, 4);
  if (chunkSize < 32 || chunkSize > 1024 * 1024 || headerLength >= quint64(dir.size())) return names;
  for (qsizetype chunk = qsizetype(headerLength); chunk + qsizetype(chunkSize) <= dir.size();
       chunk += qsizetype(chunkSize)) {
    if (dir.mid(chunk, 4) != "PMGL") continue;
    const quint64 freeSpace = ReadLE(dir, chunk + 4, 4);
    if (freeSpace > chunkSize - 20) continue;
    const qsizetype end = chunk + qsizetype(chunkSize - freeSpace);
    qsizetype pos = chunk + 20;
    while (pos < end && names.size() < 1000000) {
      quint64 length = 0, section = 0, offset = 0, size = 0;
      if (!ReadEncInt(dir, pos, end, length) || length == 0 || length > CHM_MAX_PATHLEN ||
          pos + qsizetype(length) > end)
        break;
      names << dir.mid(pos, qsizetype(length));
      pos += qsizetype(length);
      if (!ReadEncInt(dir, pos, end, section) || !ReadEncInt(dir, pos, end, offset) ||
          !ReadEncInt(dir, pos, end, size))
        break;
    }
  }
  return names;
}

}  // namespace

TChmArchive::TChmArchive(chmFile* handle, const QString& file) : handle_(handle) {
  std::vector<chmUnitInfo> infos;
  if (!Guarded([&] { chm_enumerate(handle_, CHM_ENUMERATE_ALL, CollectUnit, &infos); })) infos.clear();
  QSet<QString> seen;
  units_.reserve(infos.size());
  for (const chmUnitInfo& info : infos) {
    units_.push_back(TUnit{StoredName(info), info});
    seen.insert(units_.back().path);
  }
  for (const QByteArray& name : DirectoryNames(file)) {
    const QString path = QString::fromUtf8(name);
    if (seen.contains(path)) continue;
    chmUnitInfo info{};
    int resolved = CHM_RESOLVE_FAILURE;
    const QByteArray zeroEnded = name;  // QByteArray keeps a terminating NUL
    if (!Guarded([&] { resolved = chm_resolve_object(handle_, zeroEnded.constData(), &info); })) break;
    if (resolved != CHM_RESOLVE_SUCCESS) continue;
    seen.insert(path);
    units_.push_back(TUnit{path, info});
  }
}


TChmArchive::~TChmArchive() {
  if (handle_) chm_close(handle_);
}

std::unique_ptr<TChmArchive> TChmArchive::Open(const QString& file) {
  if (!QFileInfo(file).isFile()) return nullptr;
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
  const QString stored = path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
  chmUnitInfo info{};
  auto found = std::find_if(units_.begin(), units_.end(), [&](const TUnit& u) { return u.path == stored; });
  if (found != units_.end()) {
    info = found->info;
  } else {
    const QByteArray name = stored.toUtf8();
    int resolved = CHM_RESOLVE_FAILURE;
    if (!Guarded([&] { resolved = chm_resolve_object(handle_, name.constData(), &info); }) ||
        resolved != CHM_RESOLVE_SUCCESS)
      return false;
  }
  if (info.length == 0) return true;
  // A damaged directory can claim any length; the file itself bounds what is real.
  if (info.length > LONGUINT64(512) * 1024 * 1024) return false;
  out.resize(qsizetype(info.length));
  LONGINT64 got = -1;
  const bool done = Guarded([&] {
    got = chm_retrieve_object(handle_, &info, reinterpret_cast<unsigned char*>(out.data()), 0, LONGINT64(info.length));
  });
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
               QStringList& refused, qint64 maxBytes) {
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

}  // namespace zeruzi
