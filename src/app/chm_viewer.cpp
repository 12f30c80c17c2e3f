// chm_viewer.cpp
#include "app/chm_viewer.h"

#include <QDir>
#include <QStandardPaths>

#include <memory>

#include "app/diagnostic_log.h"
#include "app/open_document.h"
#include "app/ui_texts.h"
#include "platform/chm/chm.h"
#include "platform/sys/shell.h"

namespace zeruzi {

namespace {

// The page the compiled file opens at: its #SYSTEM record 2.
QString DefaultPage(const QString& file) {
  const std::unique_ptr<TChmArchive> archive = TChmArchive::Open(file);
  QByteArray system;
  if (!archive || !archive->Read(QStringLiteral("/#SYSTEM"), system)) return {};
  // A 4-byte version number comes before the records. A record is a 2-byte code and a 2-byte
  // length, both low byte first, and then its data: 02 00 0D 00 announces code 2 with 13 bytes. A
  // tail too short for a record head ends the loop.
  for (qsizetype at = 4; at + 4 <= system.size();) {
    const int code = quint8(system[at]) | quint8(system[at + 1]) << 8;
    const int length = quint8(system[at + 2]) | quint8(system[at + 3]) << 8;
    at += 4;
    // With a length that runs past the end, mid would return a cut-off page name, so the search
    // stops without one.
    if (at + length > system.size()) break;
    // The name ends at its first zero byte: 13 bytes of data give the 12 characters of
    // welcome.html.
    if (code == 2) return QString::fromLatin1(system.mid(at, length)).section(QChar(0), 0, 0);
    at += length;
  }
  return {};
}

}  // namespace

// BestChmViewer takes the first of these it finds, and ChmViewerArguments tells them apart by
// name: a viewer added here without a branch there opens without its page.
QStringList ChmViewerNames() { return {QStringLiteral("kchmviewer"), QStringLiteral("xchm")}; }

TChmViewer BestChmViewer() {
  for (const QString& name : ChmViewerNames()) {
    const QString program = QStandardPaths::findExecutable(name);
    if (!program.isEmpty()) return {program, name};
  }
  return {};
}

QStringList ChmViewerArguments(const TChmViewer& viewer, const QString& file, const QString& page) {
  if (page.isEmpty()) return {file};
  const QString member = page.startsWith(u'/') ? page : u'/' + page;
  // kchmviewer takes the page as an option before the file; xchm as an
  // address made of both.
  if (viewer.name == QLatin1String("kchmviewer")) return {QStringLiteral("-showPage"), member, file};
  // One argument, not two: file and page are joined by "#xchm:", and the slash ensured above
  // starts the member.
  if (viewer.name == QLatin1String("xchm")) return {QStringLiteral("file:") + file + QStringLiteral("#xchm:") + member};
  return {file};
}

QStringList ChmViewerOpeningArguments(const TChmViewer& viewer, const QString& file) {
  // xchm given the file alone shows an empty page beside the contents.
  return ChmViewerArguments(viewer, file, viewer.name == QLatin1String("xchm") ? DefaultPage(file) : QString());
}

QString ChmViewerDescription(const TChmViewer& viewer) {
  if (viewer.program.isEmpty())
    return GetUITextOrDefault(QStringLiteral("IDS_CHM_VIEWER_DESKTOP"),
                              QStringLiteral("the desktop's program for .chm files (neither kchmviewer nor xchm is installed)"));
  return viewer.name + QStringLiteral(" (") + QDir::toNativeSeparators(viewer.program) + u')';
}

bool OpenChmInBestViewer(const QString& file, QWidget* owner) {
  const TChmViewer viewer = BestChmViewer();
  if (viewer.program.isEmpty()) return OpenDocumentOrOfferFolder(file, owner);
  MainLog().LogMessage(QStringLiteral("Opening ") + file + QStringLiteral(" in ") + viewer.program);
  // A viewer that is found but does not start is logged, and the desktop's program then gets its
  // turn.
  if (ShellLauncher().StartViewer(viewer.program, ChmViewerOpeningArguments(viewer, file))) return true;
  MainLog().LogWarning(QStringLiteral("The CHM viewer could not be started: ") + viewer.program);
  return OpenDocumentOrOfferFolder(file, owner);
}

}  // namespace zeruzi
