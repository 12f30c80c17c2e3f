// stored_page_container.cpp
//
// The six container operations over the ZIP class. The "not a ZIP archive"
// status is what "Incomplete Zip File" stands for: only then is the source
// taken as a plain document.
#include "pages/stored_page_container.h"

#include "platform/sys/platform_log.h"
#include "platform/zip/zip.h"

namespace zeruzi {

namespace {

// Part of the stored format, since zipping and unzipping both use it. With another name here,
// existing containers would come back as MemberMissing, which the readers turn into an empty
// document without logging anything.
const QString kMemberName = QStringLiteral("DummyFileName");
const QString kNotCompressed = QStringLiteral("UnCompressStreamVar - passed stream is not compressed.");

// Reads from the start wherever the source stood, opening it first if needed. A source that cannot
// be opened gives the same empty array as an empty one, so callers treat both as an empty
// document.
QByteArray ReadWhole(QIODevice& source) {
  if (!source.isOpen() && !source.open(QIODevice::ReadOnly)) return {};
  source.seek(0);
  return source.readAll();
}

void Append(QBuffer& dest, const QByteArray& bytes) {
  if (!dest.isOpen()) dest.open(QIODevice::ReadWrite);
  if (dest.size() == 0) {
    // An empty stream takes the bytes over without a copy: a large page is
    // held once, not twice.
    dest.buffer() = bytes;
    // Assigning buffer() does not move the device's position, so it is set to the end for a later
    // write to append.
    dest.seek(dest.size());
    return;
  }
  dest.seek(dest.size());
  dest.write(bytes);
}

// Zips source into dest; false with the failure text when the archive could not be built.
bool ZipInto(QIODevice& source, QBuffer& dest, QString& errorText) {
  const QByteArray document = ReadWhole(source);
  // Nothing to zip counts as success and writes nothing: an empty document is stored as zero
  // bytes, not as an archive with an empty member.
  if (document.isEmpty()) return true;
  const QByteArray archive = ZipOneMember(document, kMemberName, 6);
  if (archive.isEmpty()) {
    errorText = QStringLiteral("could not build the archive");
    return false;
  }
  Append(dest, archive);
  return true;
}

enum class TUnzipOutcome { Done, Plain, Failed };

// For Plain the container's own bytes are already in dest, so callers only log it. For Failed dest
// is left as it was and errorText carries the reason.
TUnzipOutcome UnzipInto(const QByteArray& container, QBuffer& dest, QString& errorText) {
  QByteArray document;
  const TZipStatus status = UnzipOneMember(container, kMemberName, document, &errorText);
  switch (status) {
    case TZipStatus::Ok:
      Append(dest, document);
      return TUnzipOutcome::Done;
    case TZipStatus::Empty:
    case TZipStatus::MemberMissing:
      // Another member name yields an empty document and no error.
      return TUnzipOutcome::Done;
    case TZipStatus::NotAZip:
      Append(dest, container);
      return TUnzipOutcome::Plain;
    default:
      return TUnzipOutcome::Failed;
  }
}

}  // namespace

void EmptyStream(QBuffer& stream) {
  // QBuffer refuses setData while it is open, so the stream is closed first and reopened
  // afterwards.
  stream.close();
  stream.setData(QByteArray());
  stream.open(QIODevice::ReadWrite);
}

std::unique_ptr<QBuffer> CompressStream(QIODevice& source) {
  auto dest = std::make_unique<QBuffer>();
  dest->open(QIODevice::ReadWrite);
  QString error;
  if (!ZipInto(source, *dest, error)) PlatformLogMessage(QStringLiteral(" EXCEPTION: CompressStream: ") + error);
  return dest;
}

std::unique_ptr<QBuffer> UnCompressStream(QIODevice& source) {
  auto dest = std::make_unique<QBuffer>();
  dest->open(QIODevice::ReadWrite);
  const QByteArray container = ReadWhole(source);
  if (container.isEmpty()) return dest;
  QByteArray document;
  QString error;
  const TZipStatus status = UnzipOneMember(container, kMemberName, document, &error);
  // Stricter than UnzipInto: data that is no archive is logged and gives an empty stream instead
  // of being passed through.
  if (status == TZipStatus::Ok) Append(*dest, document);
  else if (status != TZipStatus::MemberMissing)
    PlatformLogMessage(QStringLiteral(" EXCEPTION: UnCompressStream: ") + error);
  return dest;
}

void CompressStreamVar(QIODevice& source, QBuffer& dest) {
  // Emptied before source is read, so the two must not be the same buffer. After a failure dest
  // stays empty.
  EmptyStream(dest);
  QString error;
  if (!ZipInto(source, dest, error)) PlatformLogError(QStringLiteral(" EXCEPTION: CompressStreamVar: ") + error);
}

void UnCompressStreamVar(QIODevice& source, QBuffer& dest) {
  // Read before dest is emptied; this order lets an empty source leave dest as it was.
  const QByteArray container = ReadWhole(source);
  if (container.isEmpty()) return;
  EmptyStream(dest);
  QString error;
  switch (UnzipInto(container, dest, error)) {
    case TUnzipOutcome::Plain: PlatformLogMessage(kNotCompressed); break;
    case TUnzipOutcome::Failed:
      PlatformLogMessage(QStringLiteral(" EXCEPTION: UnCompressStreamVar: ") + error);
      break;
    case TUnzipOutcome::Done: break;
  }
}

TPageStreams::TPageStreams() {
  MS_PAGE.open(QIODevice::ReadWrite);
  MS_PAGE_ZIP.open(QIODevice::ReadWrite);
}

void TPageStreams::CompressStreamV6() {
  EmptyStream(MS_PAGE_ZIP);
  QString error;
  if (!ZipInto(MS_PAGE, MS_PAGE_ZIP, error))
    PlatformLogError(QStringLiteral(" EXCEPTION: CompressStreamV6: ") + error);
}

void TPageStreams::UnCompressStreamV6() {
  // Emptied first, unlike in UnCompressStreamVar: with an empty container MS_PAGE ends empty
  // rather than keeping the text of the page before.
  EmptyStream(MS_PAGE);
  const QByteArray container = ReadWhole(MS_PAGE_ZIP);
  if (container.isEmpty()) return;
  QString error;
  switch (UnzipInto(container, MS_PAGE, error)) {
    case TUnzipOutcome::Plain: PlatformLogMessage(kNotCompressed); break;
    case TUnzipOutcome::Failed:
      PlatformLogMessage(QStringLiteral(" EXCEPTION: UnCompressStreamVar: ") + error);
      break;
    case TUnzipOutcome::Done: break;
  }
}

}  // namespace zeruzi
