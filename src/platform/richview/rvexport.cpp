// rvexport.cpp
//
// Export entry points: they keep the call form the program uses and forward
// to the writers installed at start-up, with the control actions around them.
#include "platform/richview/rvexport.h"

#include "platform/richview/richview.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace zeruzi::rv {

namespace {

// Runs each export in one order: check that the writer is set, Format, the before-save control
// actions, the writer, then the after-save actions. The after-save actions come before the
// writer's result is acted on, so a writer that returns false still gets them. The writer table is
// a function-local static, built on first use, so it can be filled even during static
// initialisation.
TRVExportWriters& Writers() {
  static TRVExportWriters writers;
  return writers;
}

// Returns false so that an entry point can log and fail in one statement.
bool NoWriter(const char* entry) {
  RVLog(TRVLogLevel::Error, QString::fromLatin1(entry) + QStringLiteral(": no topic writer installed"));
  return false;
}

}  // namespace

void RVSetExportWriters(const TRVExportWriters& writers) { Writers() = writers; }

// A reference to the live table: a later RVSetExportWriters shows through it.
const TRVExportWriters& RVExportWriters() { return Writers(); }

bool TCustomRichView::SaveHTML(const QString& fileName, const QString& title, const QString& imagesPrefix,
                               TRVSaveOptions options) {
  if (!Writers().SaveHTML) return NoWriter("SaveHTML");
  Format();
  RaiseControlActions(rvcaBeforeRVFSave);
  const bool ok = Writers().SaveHTML(*this, fileName, title, imagesPrefix, options);
  RaiseControlActions(rvcaAfterRVFSave);
  return ok;
}

bool TCustomRichView::SaveHTMLEx(const QString& fileName, const QString& title, const QString& imagesPrefix,
                                 const QString& extraStyles, const QString& externalCSS, const QString& cpPrefix,
                                 TRVSaveOptions options) {
  if (!Writers().SaveHTMLEx) return NoWriter("SaveHTMLEx");
  Format();
  RaiseControlActions(rvcaBeforeRVFSave);
  const bool ok = Writers().SaveHTMLEx(*this, fileName, title, imagesPrefix, extraStyles, externalCSS, cpPrefix, options);
  RaiseControlActions(rvcaAfterRVFSave);
  return ok;
}

bool TCustomRichView::SaveRTF(const QString& fileName, bool selectionOnly) {
  if (!Writers().SaveRTFToStream) return NoWriter("SaveRTF");
  // QSaveFile leaves an existing target untouched until commit, so a failed export keeps the old
  // file.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) return false;
  Format();
  RaiseControlActions(rvcaBeforeRVFSave);
  // The writer gets the target's absolute folder here; SaveRTFToStream has no file and passes an
  // empty path.
  const QString path = QFileInfo(fileName).absolutePath();
  const bool ok = Writers().SaveRTFToStream(*this, file, path, selectionOnly);
  RaiseControlActions(rvcaAfterRVFSave);
  if (!ok) {
    file.cancelWriting();
    return false;
  }
  // commit also returns false if an earlier write failed, even when the writer reported success.
  return file.commit();
}

bool TCustomRichView::SaveRTFToStream(QIODevice& stream, bool selectionOnly) {
  if (!Writers().SaveRTFToStream) return NoWriter("SaveRTFToStream");
  // A stream opened here stays open on return.
  if (!stream.isOpen() && !stream.open(QIODevice::WriteOnly)) return false;
  Format();
  RaiseControlActions(rvcaBeforeRVFSave);
  const bool ok = Writers().SaveRTFToStream(*this, stream, QString(), selectionOnly);
  RaiseControlActions(rvcaAfterRVFSave);
  return ok;
}

bool TCustomRichView::IsRTFStream(QIODevice& stream) {
  if (!stream.isOpen()) return false;
  // peek leaves the read position alone, so a reader can still start at the first byte.
  const QByteArray head = stream.peek(6);
  // The signature is five bytes and one more must follow: "{\rtf1" passes, a bare "{\rtf" does
  // not.
  return head.size() > 5 && head.startsWith("{\\rtf");
}

}  // namespace zeruzi::rv
