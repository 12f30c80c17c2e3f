// compile_report.cpp
#include "compile/compile_report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/chm_viewer.h"
#include "app/open_document.h"
#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "platform/sys/shell.h"
#include "platform/ui/modal.h"

namespace zeruzi {

namespace {

// A long list would not fit a message box; the error log holds all of it.
constexpr int kShownWarnings = 8;

}  // namespace

// An empty name or a log that cannot be opened gives an empty list, which the caller cannot tell
// from a log without warnings.
QStringList CompilerWarnings(const QString& errorLog) {
  QStringList warnings;
  if (errorLog.isEmpty()) return warnings;
  QFile file(errorLog);
  if (!file.open(QIODevice::ReadOnly)) return warnings;
  const QString text = QString::fromUtf8(file.readAll());
  for (QString line : text.split(u'\n')) {
    // Trimming also drops the carriage return of Windows line ends, so equal lines compare equal
    // when duplicates are removed.
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1String("Compiler exit code:"))) continue;
    const QString lower = line.toLower();
    if (lower.contains(QLatin1String("warning")) || lower.contains(QLatin1String("error")) ||
        lower.contains(QLatin1String("couldn't find")) || lower.contains(QLatin1String("not found")))
      warnings << line;
  }
  // The same warning said once for every copy of a file is one warning.
  warnings.removeDuplicates();
  return warnings;
}

bool OpenCompiledFileOrFolder(const QString& file, QWidget* owner) {
  return OpenDocumentOrOfferFolder(file, owner);
}

// The message comes first and the file is opened after it.
bool ReportCompiledOutput(const QString& outputFile, const QString& errorLog, QWidget* owner, const QString& viewer,
                          bool display, const QString& notes) {
  try {
    QString details = QDir::toNativeSeparators(outputFile);
    const QStringList warnings = CompilerWarnings(errorLog);
    if (!warnings.isEmpty()) {
      details += QStringLiteral("\n\n") + GetUIText(QStringLiteral("IDS_COMPILE_WARNINGS")) + u'\n';
      details += warnings.mid(0, kShownWarnings).join(u'\n');
      // With 11 warnings the box lists 8 and the added line counts the other 3.
      if (warnings.size() > kShownWarnings)
        details += QStringLiteral("\n") + LoadStrWV(QStringLiteral("IDS_COMPILE_MORE_WARNINGS"),
                                                    QString::number(warnings.size() - kShownWarnings));
    }
    if (!notes.isEmpty()) details += QStringLiteral("\n\n") + notes;
    // Notes add one to the logged count however many lines they hold: 3 warnings with notes log as
    // 4.
    MainLog().LogMessage(QStringLiteral("Compiled: ") + outputFile + QStringLiteral(", warnings: ") +
                         QString::number(warnings.size() + (notes.isEmpty() ? 0 : 1)));
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_COMPILE_FINISHED"), details,
                         MB_OK | (warnings.isEmpty() && notes.isEmpty() ? MB_ICONINFORMATION : MB_ICONWARNING), owner);
    // Not showing the file was the caller's wish, so this counts as success.
    if (!display) return true;
    // A given viewer takes precedence over the file type, even for a .chm file.
    if (!viewer.isEmpty()) return ShellLauncher().StartViewer(viewer, {outputFile});
    if (outputFile.endsWith(QLatin1String(".chm"), Qt::CaseInsensitive)) return OpenChmInBestViewer(outputFile, owner);
    return OpenCompiledFileOrFolder(outputFile, owner);
  } catch (const std::exception& e) {
    // An exception from any step above, reading the log or showing the message included, ends
    // here. False then says nothing about the compile, whose file was written before this call.
    MainLog().LogError(QStringLiteral("ReportCompiledOutput exception: ") + QString::fromUtf8(e.what()));
    return false;
  }
}

}  // namespace zeruzi
