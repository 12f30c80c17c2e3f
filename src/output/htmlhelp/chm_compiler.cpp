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
#include <QStringDecoder>
#include <QScopeGuard>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>

#include "app/contextstrings.h"
#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/program_folders.h"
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

bool IsAscii(const QByteArray& bytes) {
  for (const char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// A name of the project file as text: UTF-8 when its bytes are, else the
// project file's code page.
QString DecodedName(const QByteArray& bytes, int codePage) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8(bytes);
  return utf8.hasError() ? CodePageToWide(bytes, codePage) : text;
}

// The file a file name of the project file stands for on disk, or "" when
// there is none. The project file is 8-bit text in its code page while disk
// names are UTF-8; a name the code page could not hold ("??.hhc") is found by
// writing the folder's names in that code page too.
QString EntryOnDisk(const QString& folder, const QByteArray& entry, int codePage) {
  for (const QString& name : {QString::fromUtf8(entry), CodePageToWide(entry, codePage)}) {
    const QString path = JoinPath(folder, ForeignToNativePath(name));
    if (QFileInfo(path).isFile()) return path;
  }
  const qsizetype cut = std::max(entry.lastIndexOf('/'), entry.lastIndexOf('\\')) + 1;
  const QByteArray leaf = entry.mid(cut);
  if (IsAscii(leaf) && !leaf.contains('?')) return {};
  const QDir dir(JoinPath(folder, ForeignToNativePath(CodePageToWide(entry.left(cut), codePage))));
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
    if (WideToCodePage(name, codePage) == leaf) return dir.filePath(name);
  }
  return {};
}

// An ASCII name for a copy of a file beside it, one no other file has yet:
// chmcmd keeps the names it is given inside the compiled file, where a reader
// looks them up as bytes.
QString AsciiStandIn(const QString& path) {
  const QFileInfo info(path);
  const QString stem = AsciiLookAlike(info.completeBaseName());
  const QString suffix = AsciiLookAlike(info.suffix());
  QString name = stem + u'.' + suffix;
  for (int n = 2; QFileInfo::exists(info.dir().filePath(name)); ++n)
    name = stem + u'-' + QString::number(n) + u'.' + suffix;
  return info.dir().filePath(name);
}

struct TPartFiles {
  QString hhp, chm;
};

// Hidden names beside the real ones, so that the compiled file is renamed
// within one file system; in ASCII, whatever the help file is called.
TPartFiles PartFilesFor(const QString& folder, const QString& base, const QString& chmPath) {
  const QFileInfo chm(chmPath);
  return {JoinPath(folder, u'.' + AsciiLookAlike(base) + QStringLiteral(".part.hhp")),
          JoinPath(chm.absolutePath(), u'.' + AsciiLookAlike(chm.fileName()) + QStringLiteral(".part"))};
}

bool IsProgram(const QString& path) {
  const QFileInfo info(path);
  return info.isFile() && info.isExecutable();
}

}  // namespace

QString ConfiguredHtmlHelpCompiler() {
  const QString setting = IniReadString(plIni.IniFile, QStringLiteral("Settings"), QStringLiteral("HHC"), {}).trimmed();
  const QString shippedFolder = JoinPath(ProgramDataFolder(), QStringLiteral("Compilers"));
  const QString defaultName = QStringLiteral("chmcmd");
  if (setting.isEmpty()) {
    const QString onPath = QStandardPaths::findExecutable(defaultName);
    if (!onPath.isEmpty()) return onPath;
    const QString shipped = JoinPath(shippedFolder, defaultName);
    return IsProgram(shipped) ? shipped : QString();
  }
  const QString named = ForeignToNativePath(setting);
  if (QDir::isAbsolutePath(named)) {
    if (IsProgram(named)) return named;
    if (QFileInfo(named).isDir()) {
      const QString inFolder = JoinPath(named, defaultName);
      return IsProgram(inFolder) ? inFolder : QString();
    }
  } else if (!named.contains(u'/')) {
    const QString onPath = QStandardPaths::findExecutable(named);
    if (!onPath.isEmpty()) return onPath;
  }
  // A compiler shipped beside the program, under the setting's file name.
  const QString name = QFileInfo(named).fileName();
  const QString shipped = name.isEmpty() ? QString() : JoinPath(shippedFolder, name);
  return !shipped.isEmpty() && IsProgram(shipped) ? shipped : QString();
}

TChmRunResult RunHtmlHelpCompiler(const QString& hhpPath, const QString& compilerPath, const std::atomic_bool* cancel,
                                  int codePage) {
  TChmRunResult result;
  if (codePage <= 0) codePage = SystemAnsiCodePage();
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
  // The contents and index files the options name (line, value), and the
  // lines of the window definitions, which name them again.
  QList<QPair<qsizetype, QByteArray>> sitemaps;
  QList<qsizetype> windowLines;
  for (QByteArray line : lines) {
    if (line.endsWith('\r')) line.chop(1);
    const QByteArray trimmed = line.trimmed();
    const QByteArray key = trimmed.left(trimmed.indexOf('=')).trimmed().toLower();
    const QByteArray value = trimmed.mid(trimmed.indexOf('=') + 1).trimmed();
    if (trimmed.startsWith('[') && trimmed.endsWith(']')) {
      section = trimmed.toUpper();
      if (section == "[OPTIONS]" && optionsAt < 0) optionsAt = kept.size();
    } else if (section == "[OPTIONS]" && key == "compiled file") {
      // The help file is named as the author named the project file (on disk
      // in UTF-8) when the 8-bit line stands for that name.
      const QString named = base + QStringLiteral(".chm");
      compiled = WideToCodePage(named, codePage) == value ? named : DecodedName(value, codePage);
      compiledAt = kept.size();
    } else if (section == "[OPTIONS]" && (key == "contents file" || key == "index file") &&
               (!IsAscii(value) || value.contains('?'))) {
      sitemaps << qMakePair(kept.size(), value);
    } else if (section == "[WINDOWS]" && !trimmed.isEmpty()) {
      windowLines << kept.size();
    } else if (section == "[FILES]" && !trimmed.isEmpty() && !trimmed.startsWith(';')) {
      const QString path = EntryOnDisk(folder, trimmed, codePage);
      if (path.isEmpty()) {
        const QString entry = DecodedName(trimmed, codePage);
        MainLog().LogWarning(QStringLiteral("Left out of the compiled file (not found): ") + entry);
        result.droppedFiles << entry;
        continue;
      }
      if (!IsAscii(trimmed) || trimmed.contains('?')) line = QDir(folder).relativeFilePath(path).toUtf8();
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
  // A contents or index file named outside ASCII goes in under an ASCII copy,
  // and the window definitions name that copy.
  QStringList standIns;
  for (const auto& [at, value] : sitemaps) {
    const QString path = EntryOnDisk(folder, value, codePage);
    if (path.isEmpty()) continue;
    const QString standIn = AsciiStandIn(path);
    if (!QFile::copy(path, standIn)) continue;
    standIns << standIn;
    const QByteArray name = QFileInfo(standIn).fileName().toLatin1();
    const QByteArray& line = partLines[at];
    partLines[at] = line.left(line.indexOf('=') + 1) + name;
    for (const qsizetype window : windowLines) partLines[window].replace('"' + value + '"', '"' + name + '"');
  }
  if (compiledAt >= 0) partLines[compiledAt] = partEntry;
  else if (optionsAt >= 0) partLines.insert(optionsAt + 1, partEntry);
  else partLines = QList<QByteArray>{"[OPTIONS]", partEntry} + partLines;
  QByteArray partProject;
  for (const QByteArray& line : partLines) partProject += line + "\r\n";
  QFile::remove(part.chm);
  const auto dropPartFiles = qScopeGuard([&part, &standIns] {
    QFile::remove(part.hhp);
    QFile::remove(part.chm);
    for (const QString& standIn : standIns) QFile::remove(standIn);
  });
  QSaveFile partOut(part.hhp);
  if (!partOut.open(QIODevice::WriteOnly) || partOut.write(partProject) != partProject.size() || !partOut.commit()) {
    WriteLog(result.errPath, {QStringLiteral("Error: the project file ") + part.hhp + QStringLiteral(" cannot be written.")});
    return result;
  }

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
