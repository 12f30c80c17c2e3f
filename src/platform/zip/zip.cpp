// zip.cpp
//
// libzip behind the ZIP class: in-memory single-member containers, reading and
// safe extraction, building archives from folders.
#include "platform/zip/zip.h"

#include "platform/sys/paths.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <algorithm>

#include <sys/stat.h>
#include <zip.h>

namespace zeruzi {

namespace {

// Packs one member into an in-memory archive and takes it out again, unpacks archives on disk and
// builds new ones, with libzip handling the format. Member data is read through StreamMember,
// which counts it against the inflation limit: ReadMember gathers the pieces in a byte array,
// ExtractMatching sends them to a file. Both writers only queue their sources; zip_close does the
// reading and compressing, so data and files must stay in place until then. A source belongs to an
// archive only once the call that takes it has succeeded, which decides who frees it on each error
// path.
QString ErrorText(zip_error_t* error) { return QString::fromUtf8(zip_error_strerror(error)); }

// Reads one member in pieces and hands each to sink; stops with an error once
// the member passes its inflation bound, whatever its header claims.
template <typename Sink>
bool StreamMember(zip_t* za, zip_int64_t index, const TInflateLimit& limit, QString* errorText, Sink&& sink) {
  zip_stat_t st;
  zip_stat_init(&st);
  // The cap alone applies when the archive states no compressed size; a stated one can only
  // tighten the bound.
  qint64 bound = limit.cap;
  if (zip_stat_index(za, zip_uint64_t(index), 0, &st) == 0) {
    if (st.valid & ZIP_STAT_COMP_SIZE) bound = limit.BoundFor(qint64(st.comp_size));
    // A stated size past the bound is refused before anything is inflated. The count in the loop
    // below is still needed, since a header may state less than the data holds.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(bound)) {
      if (errorText)
        *errorText = QStringLiteral("the member would inflate to %1 bytes, more than its limit of %2 bytes")
                         .arg(st.size)
                         .arg(bound);
      return false;
    }
  }
  zip_file_t* file = zip_fopen_index(za, zip_uint64_t(index), 0);
  if (!file) {
    if (errorText) *errorText = QString::fromUtf8(zip_strerror(za));
    return false;
  }
  char buffer[65536];
  bool ok = true;
  qint64 total = 0;
  for (;;) {
    // Zero ends the member, a negative count is an error. An error can come after pieces have
    // already reached sink, so a caller has to drop what it received when false comes back:
    // ReadMember clears its array, ExtractMatching cancels its file.
    const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
    if (n < 0) {
      if (errorText) *errorText = QString::fromUtf8(zip_file_strerror(file));
      ok = false;
      break;
    }
    if (n == 0) break;
    total += n;
    // Tested before the piece is handed on, so sink never receives more than bound bytes in all.
    if (total > bound) {
      if (errorText)
        *errorText = QStringLiteral("the member inflates past its limit of %1 bytes").arg(bound);
      ok = false;
      break;
    }
    if (!sink(buffer, qsizetype(n))) {
      if (errorText) *errorText = QStringLiteral("the member could not be written");
      ok = false;
      break;
    }
  }
  zip_fclose(file);
  return ok;
}

// Collects the member through StreamMember's sink. After a failure out is empty, so no half-read
// member gets to a caller.
bool ReadMember(zip_t* za, zip_int64_t index, QByteArray& out, QString* errorText, const TInflateLimit& limit) {
  out.clear();
  // The size a header states is only a hint: room for it (within the bound)
  // saves the copies of growing, the bound is still counted while reading.
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(za, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
      st.size <= zip_uint64_t(limit.cap))
    out.reserve(qsizetype(st.size));
  const bool ok = StreamMember(za, index, limit, errorText, [&out](const char* data, qsizetype n) {
    out.append(data, n);
    return true;
  });
  if (!ok) out.clear();
  return ok;
}

QRegularExpression WildcardRegex(const QString& wildcard) {
  // "*.*" means every file, with or without a dot, as on the system the
  // archives come from.
  if (wildcard == QLatin1String("*.*") || wildcard == QLatin1String("*"))
    return QRegularExpression(QStringLiteral(".*"), QRegularExpression::CaseInsensitiveOption);
  // Qt anchors the converted expression, so a mask must fit the whole base name: "*.txt" takes
  // "A.TXT" but not "a.txt.bak".
  return QRegularExpression(QRegularExpression::wildcardToRegularExpression(wildcard),
                            QRegularExpression::CaseInsensitiveOption);
}

bool IsLinkEntry(zip_t* za, zip_uint64_t index) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0) return false;
  if (opsys != ZIP_OPSYS_UNIX) return false;
  // Unix entries keep the file mode in the upper 16 bits. 0xA1FF0000 shifts down to 0xA1FF, and
  // the S_IFMT mask leaves 0xA000, which is S_IFLNK.
  return ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

}  // namespace

qint64 TInflateLimit::BoundFor(qint64 compressedBytes) const {
  qint64 bound = cap;
  // Dividing the cap, rather than multiplying first, keeps the product from overflowing. With
  // kPageInflateLimit, 10,000 bytes give 2,000,000, raised to the 4 MiB floor; 100,000 give
  // 20,000,000; 200,000 lie above 33,554,432 / 200 = 167,772, so the cap stands. A ratio of 0
  // means the cap alone.
  if (ratio > 0 && compressedBytes >= 0 && compressedBytes <= cap / ratio)
    bound = std::max(floor, compressedBytes * ratio);
  return std::min(bound, cap);
}

// Writes the archive into a growing memory source and reads that source back after zip_close. Any
// failure gives an empty array, the same as empty input.
QByteArray ZipOneMember(const QByteArray& data, const QString& memberName, int level) {
  if (data.isEmpty()) return {};
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* archiveSource = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!archiveSource) return {};
  // A second reference: zip_close and zip_discard release the archive's own one, and the finished
  // bytes are read from the source after that.
  zip_source_keep(archiveSource);
  zip_t* za = zip_open_from_source(archiveSource, ZIP_TRUNCATE, &error);
  if (!za) {
    // The failed open took no reference, so both the created and the kept one are released here.
    zip_source_free(archiveSource);
    zip_source_free(archiveSource);
    zip_error_fini(&error);
    return {};
  }
  QByteArray result;
  // The last argument 0 means libzip neither copies nor frees the data; it must outlive zip_close,
  // which reads it.
  zip_source_t* member = zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0);
  const zip_int64_t index =
      member ? zip_file_add(za, memberName.toUtf8().constData(), member, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
  if (index < 0) {
    // The member source passes to the archive only with a successful add, so after a failed one it
    // is still ours to free.
    if (member) zip_source_free(member);
    zip_discard(za);
    zip_source_free(archiveSource);
    zip_error_fini(&error);
    return {};
  }
  zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, zip_uint32_t(level));
  zip_file_set_mtime(za, zip_uint64_t(index), time_t(QDateTime::currentSecsSinceEpoch()), 0);
  if (zip_close(za) != 0) {
    // A failed zip_close leaves the archive open, so it has to be discarded as well.
    zip_discard(za);
    zip_source_free(archiveSource);
    zip_error_fini(&error);
    return {};
  }
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_source_stat(archiveSource, &st) == 0 && zip_source_open(archiveSource) == 0) {
    result.resize(qsizetype(st.size));
    const zip_int64_t n = zip_source_read(archiveSource, result.data(), st.size);
    // A short read would be a cut-off archive; an empty result is returned instead.
    if (n != zip_int64_t(st.size)) result.clear();
    zip_source_close(archiveSource);
  }
  zip_source_free(archiveSource);
  zip_error_fini(&error);
  return result;
}

TZipStatus UnzipOneMember(const QByteArray& archive, const QString& memberName, QByteArray& out,
                          QString* errorText, const TInflateLimit& limit) {
  out.clear();
  if (archive.isEmpty()) return TZipStatus::Empty;
  zip_error_t error;
  zip_error_init(&error);
  // The archive bytes are used in place, not copied, so the caller's array has to live until the
  // discard below.
  zip_source_t* source = zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &error);
  if (!source) {
    if (errorText) *errorText = ErrorText(&error);
    zip_error_fini(&error);
    return TZipStatus::Damaged;
  }
  // ZIP_CHECKCONS compares the directory with the local headers, so an inconsistent container
  // fails here and not halfway through a member.
  zip_t* za = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!za) {
    const bool noZip = zip_error_code_zip(&error) == ZIP_ER_NOZIP;
    if (errorText) *errorText = noZip ? QString::fromLatin1(kIncompleteZipFile) : ErrorText(&error);
    zip_source_free(source);
    zip_error_fini(&error);
    return noZip ? TZipStatus::NotAZip : TZipStatus::Damaged;
  }
  zip_error_fini(&error);
  // Without flags the name must match exactly, case included. When it is missing, out stays empty
  // and errorText is not touched.
  const zip_int64_t index = zip_name_locate(za, memberName.toUtf8().constData(), 0);
  TZipStatus status = TZipStatus::Ok;
  if (index < 0) {
    status = TZipStatus::MemberMissing;
  } else if (!ReadMember(za, index, out, errorText, limit)) {
    status = TZipStatus::Damaged;
  }
  zip_discard(za);
  return status;
}

TZipArchive::TZipArchive(void* handle) : FHandle(handle) {}

TZipArchive::~TZipArchive() {
  // The archive was opened read-only, so there is nothing to write back and discarding just frees
  // it.
  if (FHandle) zip_discard(static_cast<zip_t*>(FHandle));
}

std::unique_ptr<TZipArchive> TZipArchive::Open(const QString& path, TZipStatus* status, QString* errorText) {
  int code = 0;
  zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
  if (!za) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    if (errorText) *errorText = code == ZIP_ER_NOZIP ? QString::fromLatin1(kIncompleteZipFile) : ErrorText(&error);
    zip_error_fini(&error);
    if (status) {
      // Failures to open, find or read the file count as I/O errors, so a caller can tell them
      // from a file that was read and found damaged.
      if (code == ZIP_ER_NOZIP) *status = TZipStatus::NotAZip;
      else if (code == ZIP_ER_OPEN || code == ZIP_ER_READ || code == ZIP_ER_NOENT) *status = TZipStatus::IoError;
      else *status = TZipStatus::Damaged;
    }
    return nullptr;
  }
  if (status) *status = TZipStatus::Ok;
  return std::unique_ptr<TZipArchive>(new TZipArchive(za));
}

QStringList TZipArchive::MemberNames() const {
  auto* za = static_cast<zip_t*>(FHandle);
  QStringList names;
  const zip_int64_t count = zip_get_num_entries(za, 0);
  // Entries without a readable name are left out, so a position in this list is not always the
  // archive index.
  for (zip_int64_t i = 0; i < count; ++i)
    if (const char* name = zip_get_name(za, zip_uint64_t(i), 0)) names << QString::fromUtf8(name);
  return names;
}

TZipStatus TZipArchive::Read(const QString& member, QByteArray& out) const {
  auto* za = static_cast<zip_t*>(FHandle);
  const zip_int64_t index = zip_name_locate(za, member.toUtf8().constData(), 0);
  if (index < 0) {
    out.clear();
    return TZipStatus::MemberMissing;
  }
  // Holds the whole member in memory, up to the 1 GiB cap of kArchiveInflateLimit; ExtractMatching
  // streams to disk instead.
  return ReadMember(za, index, out, nullptr, kArchiveInflateLimit) ? TZipStatus::Ok : TZipStatus::Damaged;
}

int TZipArchive::ExtractMatching(const QString& wildcard, const QString& targetFolder, bool storedPaths,
                                 QStringList* refused, QStringList* writtenFiles) {
  auto* za = static_cast<zip_t*>(FHandle);
  const QRegularExpression pattern = WildcardRegex(wildcard);
  QDir().mkpath(targetFolder);
  // Links in the target path are resolved first, because the check before writing compares real
  // paths against this one. An empty result means the folder does not exist.
  const QString root = QFileInfo(targetFolder).canonicalFilePath();
  if (root.isEmpty()) return 0;
  int written = 0;
  qint64 total = 0;
  const zip_int64_t count = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* rawName = zip_get_name(za, zip_uint64_t(i), 0);
    if (!rawName) continue;
    const QString member = QString::fromUtf8(rawName);
    QString normalized = member;
    // Converted before the name is split or judged; otherwise "a\b.txt" would pass as one base
    // name.
    normalized.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool folderEntry = normalized.endsWith(QLatin1Char('/'));
    const QString baseName = normalized.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
    QString target = SafeArchivePath(root, storedPaths ? normalized : baseName);
    // Refusal comes before the wildcard test, so refused can also list members that the mask would
    // have passed over.
    if (target.isEmpty() || IsLinkEntry(za, zip_uint64_t(i))) {
      if (refused) *refused << member;
      continue;
    }
    // Folder entries are created whatever the wildcard says, but only with stored paths, and they
    // are not counted as written.
    if (folderEntry) {
      if (storedPaths) QDir().mkpath(target);
      continue;
    }
    if (!pattern.match(baseName).hasMatch()) continue;
    const QString folder = QFileInfo(target).absolutePath();
    QDir().mkpath(folder);
    // A link already inside the target could still lead outside: check where
    // the folder really is before writing.
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    // The added slash stops a mere prefix from passing: with root "/out", "/outside" is refused
    // while "/out/a" is accepted.
    if (realFolder.isEmpty() || !(realFolder == root || realFolder.startsWith(root + QLatin1Char('/'))) ||
        QFileInfo(target).isSymLink()) {
      if (refused) *refused << member;
      continue;
    }
    // QSaveFile writes beside the target and swaps on commit, so an existing file stays whole if
    // the member turns out damaged.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) continue;
    bool overTotal = false;
    const bool read = StreamMember(za, i, kArchiveInflateLimit, nullptr, [&](const char* data, qsizetype n) {
      // Runs across all members, and bytes of a member that later fails remain counted.
      total += n;
      if (total > MaxExtractBytes) {
        overTotal = true;
        return false;
      }
      return file.write(data, n) == n;
    });
    if (!read) {
      file.cancelWriting();
      // The total limit ends the whole extraction; a damaged member costs only itself.
      if (overTotal) break;
      continue;
    }
    if (!file.commit()) continue;
    ++written;
    if (writtenFiles) *writtenFiles << target;
  }
  return written;
}

bool BuildZip(const TZipBuildSpec& request, QStringList* added, QString* error) {
  const QDir root(request.rootFolder);
  struct Entry {
    QString file, name;
  };
  QVector<Entry> entries;
  QSet<QString> seen, folders;
  auto addFile = [&](const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // A file reached both by name and by mask is stored once, at its first place in the list.
    if (seen.contains(absolute)) return;
    seen.insert(absolute);
    QString name = request.storePaths ? root.relativeFilePath(absolute) : QFileInfo(absolute).fileName();
    entries.push_back({absolute, name});
    if (request.folderEntries && request.storePaths) {
      QString folder = QFileInfo(name).path();
      // Collects every parent folder: "a/b/c.txt" yields "a/b/" and then "a/", and the "." left
      // over ends the loop.
      while (!folder.isEmpty() && folder != QLatin1String(".")) {
        folders.insert(folder + QLatin1Char('/'));
        folder = QFileInfo(folder).path();
      }
    }
  };
  for (const QString& item : request.fileList) {
    QString relative = item;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString pattern = relative.section(QLatin1Char('/'), -1);
    const QString folder = root.absoluteFilePath(relative.section(QLatin1Char('/'), 0, -2));
    if (!pattern.contains(QLatin1Char('*')) && !pattern.contains(QLatin1Char('?'))) {
      const QString path = root.absoluteFilePath(relative);
      if (QFileInfo(path).isFile()) addFile(path);
      continue;
    }
    const QRegularExpression regex = WildcardRegex(pattern);
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot,
                    request.recurse ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    QStringList found;
    while (it.hasNext()) {
      const QString path = it.next();
      if (regex.match(QFileInfo(path).fileName()).hasMatch()) found << path;
    }
    // The directory iterator promises no order; sorting gives the same archive order on each run.
    found.sort();
    for (const QString& path : found) addFile(path);
  }
  // Named members bypass the duplicate check, so a file may be stored under two names. A name
  // already taken is overwritten by the later entry.
  for (const TZipBuildSpec::TNamedMember& member : request.namedMembers) {
    const QString absolute = QFileInfo(member.file).absoluteFilePath();
    if (!QFileInfo(absolute).isFile()) continue;
    entries.push_back({absolute, member.memberName});
  }
  const QString partPath = request.archivePath + QStringLiteral(".part");
  QFile::remove(partPath);
  int code = 0;
  zip_t* za = zip_open(QFile::encodeName(partPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!za) {
    if (error) *error = QStringLiteral("cannot create ") + partPath;
    return false;
  }
  QStringList folderList(folders.begin(), folders.end());
  folderList.sort();
  for (const QString& folder : folderList) zip_dir_add(za, folder.toUtf8().constData(), ZIP_FL_ENC_UTF_8);
  for (const Entry& e : entries) {
    // The file is opened when zip_close reads it, not here, so an unreadable file may show up only
    // there.
    zip_source_t* source = zip_source_file(za, QFile::encodeName(e.file).constData(), 0, -1);
    const zip_int64_t index =
        source ? zip_file_add(za, e.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
    if (index < 0) {
      if (source) zip_source_free(source);
      // The text belongs to the archive and must be copied before zip_discard frees it.
      if (error) *error = QString::fromUtf8(zip_strerror(za));
      zip_discard(za);
      QFile::remove(partPath);
      return false;
    }
    zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, zip_uint32_t(request.level));
    zip_file_set_mtime(za, zip_uint64_t(index), time_t(QFileInfo(e.file).lastModified().toSecsSinceEpoch()), 0);
    if (added) *added << e.name;
  }
  if (zip_close(za) != 0) {
    if (error) *error = QString::fromUtf8(zip_strerror(za));
    zip_discard(za);
    QFile::remove(partPath);
    return false;
  }
  if (entries.isEmpty() && folderList.isEmpty()) {
    // libzip writes nothing for an empty archive; an empty file is not one.
    QFile::remove(partPath);
    if (error) *error = QStringLiteral("nothing to add");
    return false;
  }
  // QFile::rename does not replace an existing file, so the old archive has to go first, and does
  // so only once the new one is complete.
  QFile::remove(request.archivePath);
  if (!QFile::rename(partPath, request.archivePath)) {
    if (error) *error = QStringLiteral("cannot rename ") + partPath;
    return false;
  }
  return true;
}

}  // namespace zeruzi
