// chm_compiler.cpp
//
// Running chmcmd over a project file and writing and filtering its log.
#include "output/htmlhelp/chm_compiler.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopeGuard>

#include <cstdio>

#include "app/diagnostic_log.h"
#include "compile/compile_settings_keys.h"
#include "platform/sys/codepage.h"
#include "platform/sys/paths.h"
#include "platform/sys/process.h"

namespace zeruzi {

namespace {

bool WriteLog(const QString& path, const QStringList& lines) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  QByteArray bytes;
  for (const QString& line : lines) bytes += line.toUtf8() + "\r\n";
  file.write(bytes);
  return file.commit();
}

// The file a [FILES] entry names on disk, or "" when there is none. Entries
// of an 8-bit project file name non-ASCII files in its code page, while disk
// names are UTF-8.
QString EntryOnDisk(const QString& folder, const QByteArray& entry, QByteArray& diskBytes) {
  const QString asUtf8 = QString::fromUtf8(entry);
  QString path = JoinPath(folder, ForeignToNativePath(asUtf8));
  if (QFileInfo(path).isFile()) {
    diskBytes = entry;
    return path;
  }
  const QString asAnsi = CodePageToWide(entry, SystemAnsiCodePage());
  path = JoinPath(folder, ForeignToNativePath(asAnsi));
  if (QFileInfo(path).isFile()) {
    diskBytes = asAnsi.toUtf8();
    return path;
  }
  return {};
}

struct TPartFiles {
  QString hhp, chm;
};

// Hidden names beside the real ones, so that the compiled file is renamed
// within one file system.
TPartFiles PartFilesFor(const QString& folder, const QString& base, const QString& chmPath) {
  const QFileInfo chm(chmPath);
  return {JoinPath(folder, u'.' + base + QStringLiteral(".part.hhp")),
          JoinPath(chm.absolutePath(), u'.' + chm.fileName() + QStringLiteral(".part"))};
}

}  // namespace

TChmRunResult RunHtmlHelpCompiler(const QString& hhpPath, const QString& compilerPath, const std::atomic_bool* cancel) {
  TChmRunResult result;
  const QFileInfo hhpInfo(hhpPath);
  const QString folder = hhpInfo.absolutePath();
  const QString base = hhpInfo.completeBaseName();
  result.errPath = JoinPath(folder, base + QStringLiteral(".err"));
  MainLog().LogMessage(QStringLiteral("RunHtmlHelpCompiler ") + hhpPath);

  QFile in(hhpPath);
  if (!in.open(QIODevice::ReadOnly)) {
    WriteLog(result.errPath, {QStringLiteral("Error: the project file ") + hhpPath + QStringLiteral(" cannot be read.")});
    return result;
  }
  const QByteArray original = in.readAll();
  in.close();
  QList<QByteArray> lines = original.split('\n');
  QString compiled = base + QStringLiteral(".chm");
  QByteArray section;
  QList<QByteArray> kept;
  qsizetype optionsAt = -1, compiledAt = -1;
  for (QByteArray line : lines) {
    if (line.endsWith('\r')) line.chop(1);
    const QByteArray trimmed = line.trimmed();
    if (trimmed.startsWith('[') && trimmed.endsWith(']')) {
      section = trimmed.toUpper();
      if (section == "[OPTIONS]" && optionsAt < 0) optionsAt = kept.size();
    } else if (section == "[OPTIONS]" && trimmed.toLower().startsWith("compiled file=")) {
      compiled = QString::fromUtf8(trimmed.mid(14)).trimmed();
      compiledAt = kept.size();
    } else if (section == "[FILES]" && !trimmed.isEmpty() && !trimmed.startsWith(';')) {
      QByteArray diskBytes;
      if (EntryOnDisk(folder, trimmed, diskBytes).isEmpty()) {
        const QString entry = QString::fromUtf8(trimmed);
        MainLog().LogWarning(QStringLiteral("Left out of the compiled file (not found): ") + entry);
        result.droppedFiles << entry;
        continue;
      }
      line = diskBytes;
    }
    kept << line;
  }
  while (!kept.isEmpty() && kept.last().isEmpty()) kept.removeLast();
  QByteArray rewritten;
  for (const QByteArray& line : kept) rewritten += line + "\r\n";
  if (rewritten != original) {
    QSaveFile out(hhpPath);
    if (out.open(QIODevice::WriteOnly)) {
      out.write(rewritten);
      out.commit();
    }
  }

  result.chmPath = QFileInfo(compiled).isAbsolute() ? compiled : JoinPath(folder, compiled);
  QFile::remove(result.chmPath);
  QFile::remove(result.errPath);

  // The compiler writes a hidden part file named by a copy of the project
  // file; only a whole compiled file is moved into place, so a compile that
  // is stopped or fails never leaves half a help file under the real name.
  const TPartFiles part = PartFilesFor(folder, base, result.chmPath);
  QList<QByteArray> partLines = kept;
  const QByteArray partEntry = "Compiled file=" + part.chm.toUtf8();
  if (compiledAt >= 0) partLines[compiledAt] = partEntry;
  else if (optionsAt >= 0) partLines.insert(optionsAt + 1, partEntry);
  else partLines = QList<QByteArray>{"[OPTIONS]", partEntry} + partLines;
  QByteArray partProject;
  for (const QByteArray& line : partLines) partProject += line + "\r\n";
  QFile::remove(part.chm);
  QSaveFile partOut(part.hhp);
  if (!partOut.open(QIODevice::WriteOnly) || partOut.write(partProject) != partProject.size() || !partOut.commit()) {
    WriteLog(result.errPath, {QStringLiteral("Error: the project file ") + part.hhp + QStringLiteral(" cannot be written.")});
    return result;
  }
  const auto dropPartFiles = qScopeGuard([&part] {
    QFile::remove(part.hhp);
    QFile::remove(part.chm);
  });

  const int seconds = ReadCompileSetting(CompileKeys::CompilerTimeout);
  MainLog().LogMessage(QStringLiteral("Compiling: ") + compilerPath + u' ' + hhpPath);
  const TProcessResult run = ProcessRunner().Run(compilerPath, {QStringLiteral("--html-scan"), part.hhp}, folder,
                                                 seconds > 0 ? seconds * 1000 : 0, cancel, true);
  MainLog().LogMessage(QStringLiteral("Finished Compiling"));
  result.exitCode = run.started && !run.timedOut && !run.cancelled ? run.exitCode : -1;
  result.cancelled = run.cancelled || (cancel && cancel->load());

  QStringList log;
  static const QRegularExpression address(QStringLiteral("^\\s*\\$[0-9A-Fa-f]+\\s*$"));
  for (QByteArray raw : run.output.split('\n')) {
    if (raw.endsWith('\r')) raw.chop(1);
    const QString line = QString::fromUtf8(raw);
    if (line.startsWith(QLatin1String("chmcmd, a CHM compiler."))) continue;
    if (address.match(line).hasMatch()) continue;
    if (line.trimmed().isEmpty()) continue;
    log << line;
  }
  for (const QString& entry : result.droppedFiles) {
    log << QStringLiteral("Warning: File ") + entry + QStringLiteral(" was listed but does not exist; it was left out.");
  }
  if (!run.started) log << QStringLiteral("Error: the HTML Help compiler ") + compilerPath + QStringLiteral(" could not be started.");
  if (run.timedOut) log << QStringLiteral("Error: the HTML Help compiler took too long and was stopped.");
  if (run.cancelled) log << QStringLiteral("The compile was cancelled.");
  log << QStringLiteral("Compiler exit code: ") + QString::number(result.exitCode);

  const QFileInfo written(part.chm);
  const bool whole = result.exitCode == 0 && !(cancel && cancel->load()) && written.isFile() && written.size() > 0;
  if (whole && std::rename(QFile::encodeName(part.chm).constData(), QFile::encodeName(result.chmPath).constData()) != 0) {
    log << QStringLiteral("Error: the compiled file could not be moved to ") + result.chmPath + u'.';
  }
  result.ok = whole && QFileInfo(result.chmPath).isFile() && QFileInfo(result.chmPath).size() > 0;
  if (!result.ok) log << QStringLiteral("Error: the HTML Help compiler failed; no compiled file was produced.");
  WriteLog(result.errPath, log);
  MainLog().LogMessage(QStringLiteral("RemoveWarningsFromCHMErrorLog..."));
  RemoveWarningsFromCHMErrorLog(result.errPath);
  return result;
}

void RemoveWarningsFromCHMErrorLog(const QString& fileName) {
  QFile file(fileName);
  if (!file.exists()) return;
  try {
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the log");
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    QStringList out;
    const QString dashes(71, u'-');
    out << dashes
        << QStringLiteral(" Created with Zeruzi on ") +
               QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat)
        << dashes;
    bool failed = false, listing = false;
    for (QString line : text.split(QStringLiteral("\r\n"))) {
      line = line.trimmed();
      if (line.contains(QLatin1String("HHC5003:"))) {
        failed = true;
        continue;
      }
      if (line.contains(QLatin1String("HHC3015: Warning: An alias has been created to \""))) continue;
      // chmcmd follows every href while scanning pages, so a popup's script
      // link ("JavaScript:void(0);") is reported as a file missing on disk
      // although it is a sound link; keeping it would flag every compile.
      if (line.contains(QLatin1String("couldn't find it on disk")) &&
          line.contains(QLatin1String("Found file javascript:"), Qt::CaseInsensitive))
        continue;
      if (failed && !listing) {
        if (line.contains(QLatin1String("The following files were not compiled:"))) {
          listing = true;
          continue;
        }
      } else if (failed && listing && line.startsWith(QLatin1String("http:"))) {
        continue;
      }
      out << line;
    }
    while (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    WriteLog(fileName, out);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("RemoveWarningsFromCHMErrorLog exception: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace zeruzi
