// shell.cpp
//
// The desktop launcher maps xdg-open's exit codes onto the classic shell
// results, so callers keep testing "above 32" as they always did.
#include "platform/sys/shell.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QStandardPaths>
#include <QUrl>

#include <mutex>

#include "platform/sys/platform_log.h"
#include "platform/sys/process.h"

namespace zeruzi {
namespace {

std::mutex& ShellMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<IShellLauncher>& InstalledLauncher() {
  static std::shared_ptr<IShellLauncher> launcher;
  return launcher;
}

TShellErrorPresenter& Presenter() {
  static TShellErrorPresenter presenter;
  return presenter;
}

// "http://…" and the like, but not "C:\…" (a drive letter is no scheme).
bool HasUrlScheme(const QString& text) {
  const qsizetype colon = text.indexOf(u':');
  if (colon < 2) return false;
  for (qsizetype i = 0; i < colon; ++i) {
    const QChar c = text[i];
    if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'+' && c != u'-' && c != u'.') return false;
  }
  return true;
}

// Whether the desktop names a program for the address's scheme. Web
// addresses always find a browser; for "mailto:" and the like xdg-open gives
// up when no program is registered, after the launch was already reported
// started, so the registration is asked first. Unknown when xdg-mime is
// missing: the launch is tried then.
bool HasSchemeHandler(const QString& url) {
  const QString scheme = url.left(url.indexOf(u':')).toLower();
  if (scheme == u"http" || scheme == u"https" || scheme == u"file") return true;
  const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  if (query.isEmpty()) return true;
  const TProcessResult result = ProcessRunner().Run(
      query, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/") + scheme},
      QString(), 10000, nullptr, true);
  if (!result.started || result.timedOut) return true;
  return !result.output.trimmed().isEmpty();
}

enum class THandler { Registered, Unknown };

// Whether the desktop names a program for the file's type (xdg-mime's answer).
// Unknown when it names none or cannot be asked: xdg-open has other ways of
// finding one, so the caller then runs it and reads its exit.
THandler HasFileTypeHandler(const QString& file) {
  const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  if (query.isEmpty()) return THandler::Unknown;
  const auto ask = [&query](const QStringList& args) {
    const TProcessResult result = ProcessRunner().Run(query, args, QString(), 10000, nullptr, true);
    if (!result.started || result.timedOut || result.exitCode != 0) return QString();
    return QString::fromUtf8(result.output).trimmed().section(u'\n', 0, 0).trimmed();
  };
  const QString type = ask({QStringLiteral("query"), QStringLiteral("filetype"), file});
  if (type.isEmpty() || type.contains(u' ')) return THandler::Unknown;
  return ask({QStringLiteral("query"), QStringLiteral("default"), type}).endsWith(QLatin1String(".desktop"))
             ? THandler::Registered
             : THandler::Unknown;
}

bool IsProgram(const QString& file) {
  const QFileInfo info(file);
  return info.isFile() && info.isExecutable();
}

}  // namespace

void InstallShellLauncher(std::shared_ptr<IShellLauncher> launcher) {
  std::lock_guard lock(ShellMutex());
  InstalledLauncher() = std::move(launcher);
}

IShellLauncher& ShellLauncher() {
  static TDesktopShell desktop;
  std::lock_guard lock(ShellMutex());
  if (InstalledLauncher()) return *InstalledLauncher();
  return desktop;
}

int TDesktopShell::OpenDocument(const QString& fileOrUrl) {
  if (fileOrUrl.isEmpty()) return 2;
  if (HasUrlScheme(fileOrUrl)) {
    if (!HasSchemeHandler(fileOrUrl)) {
      PlatformLogWarning(QStringLiteral("No program is registered to open ") + fileOrUrl.left(fileOrUrl.indexOf(u':') + 1));
      return 31;
    }
    return QDesktopServices::openUrl(QUrl(fileOrUrl)) ? 42 : 31;
  }
  const QFileInfo info(fileOrUrl);
  if (!info.exists()) return QFileInfo(info.path()).isDir() ? 2 : 3;
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) return 31;
  // Without a desktop session xdg-open runs the program it chose and waits for
  // it, so its exit would be the viewer's. A file whose type has a program
  // registered is handed over without waiting: the viewer started is the file
  // shown, however long it stays open and however it ends.
  if (HasFileTypeHandler(fileOrUrl) == THandler::Registered)
    return ProcessRunner().StartDetached(opener, {fileOrUrl}, QString()) ? 42 : 31;
  // Otherwise xdg-open looks for a program itself, which can take seconds,
  // and then may run it and wait for it. The caller waits only a moment (the
  // window's events go on), long enough for an opener that finds nothing to
  // say so at once; one still running then goes on on its own, and when it
  // ends without having shown the file the author is told so in words.
  auto* process = new QProcess;
  process->setProgram(opener);
  process->setArguments({fileOrUrl});
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  process->start();
  if (!process->waitForStarted(5000)) {
    PlatformLogWarning(QStringLiteral("Could not start ") + opener + QStringLiteral(": ") + process->errorString());
    delete process;
    return 31;
  }
  QElapsedTimer waited;
  waited.start();
  const bool guiThread =
      QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
  while (!process->waitForFinished(50) && process->state() != QProcess::NotRunning && waited.elapsed() < 1500)
    if (guiThread) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  if (process->state() == QProcess::NotRunning) {
    const int code = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    delete process;
    switch (code) {
      case 0: return 42;
      case 2: return 2;
      case 3: return 31;
      default: return 0;
    }
  }
  QObject::connect(process, &QProcess::finished, process, [process, fileOrUrl](int code, QProcess::ExitStatus status) {
    process->deleteLater();
    if (status == QProcess::NormalExit && code == 0) return;
    ReportUnopenedDocument(fileOrUrl, status == QProcess::NormalExit ? code : -1);
  });
  return 42;
}

QString UnopenedDocumentText(const QString& file, int openerExit) {
  // xdg-open's exit codes: 2 the file is gone, 3 no program was found for
  // it, 4 the program found failed.
  switch (openerExit) {
    case 2: return QStringLiteral("The file %1 could not be found, so no program could open it.").arg(file);
    case 3:
      return QStringLiteral("No program on this computer opens %1: the desktop names none for this kind of file.")
          .arg(file);
    default:
      return QStringLiteral("The program the desktop chose for %1 could not show it (it ended with code %2).")
          .arg(file, QString::number(openerExit));
  }
}

void ReportUnopenedDocument(const QString& file, int openerExit) {
  const QString text = UnopenedDocumentText(file, openerExit);
  PlatformLogWarning(text);
  TShellErrorPresenter presenter;
  {
    std::lock_guard lock(ShellMutex());
    presenter = Presenter();
  }
  if (presenter) presenter(QStringLiteral("No program opened the file"), text);
}

bool TDesktopShell::StartViewer(const QString& program, const QStringList& args) {
  return ProcessRunner().StartDetached(program, args, QString());
}

int RecordingShell::OpenDocument(const QString& fileOrUrl) {
  Calls.append({fileOrUrl, {}, false});
  return Result;
}

bool RecordingShell::StartViewer(const QString& program, const QStringList& args) {
  Calls.append({program, args, true});
  return true;
}

bool ShellOpenDocument(const QString& file, QWidget*) {
  if (IsProgram(file)) {
    PlatformLogWarning(QStringLiteral("ShellOpenDocument refused to run a program: ") + file);
    return false;
  }
  return ShellLauncher().OpenDocument(file) > 32;
}

int ShellRun(QWidget*, const QString& file, const QStringList& params, const QString&, int, bool silent) {
  // Viewers run from their own folder; the working folder matters to none of them.
  int result;
  if (IsProgram(file)) {
    result = ShellLauncher().StartViewer(file, params) ? 42 : 2;
  } else {
    result = ShellLauncher().OpenDocument(file);
  }
  if (!silent && result < 32) ShowShellError(result, file);
  return result;
}

QString ShellErrorText(int code, const QString& file) {
  switch (code) {
    case 0: return QStringLiteral("System was out of memory, executable file was corrupt, or relocations were invalid.");
    case 2: return QStringLiteral("File was not found.\r\n") + file;
    case 3: return QStringLiteral("Path was not found.\r\n") + file;
    case 5:
      return QStringLiteral(
          "Attempt was made to dynamically link to a task, or there was a sharing or network-protection error.");
    case 6: return QStringLiteral("Library required separate data segments for each task.");
    case 8: return QStringLiteral("There was insufficient memory to start the application.");
    case 10: return QStringLiteral("Windows version was incorrect.");
    case 11:
      return QStringLiteral(
          "Executable file was invalid. Either it was not a Windows application or there was an error in the .EXE "
          "image.");
    case 12: return QStringLiteral("Application was designed for a different operating system.");
    case 13: return QStringLiteral("Application was designed for MS-DOS 4.0.");
    case 14: return QStringLiteral("Type of executable file was unknown.");
    case 15:
      return QStringLiteral(
          "Attempt was made to load a real-mode application (developed for an earlier version of Windows).");
    case 16:
      return QStringLiteral(
          "Attempt was made to load a second instance of an executable file containing multiple data segments that "
          "were not marked read-only.");
    case 19:
      return QStringLiteral(
          "Attempt was made to load a compressed executable file. The file must be decompressed before it can be "
          "loaded.");
    case 20:
      return QStringLiteral(
          "Dynamic-link library (DLL) file was invalid.  One of the DLLs required to run this application was "
          "corrupt.");
    case 21: return QStringLiteral("Application requires 32-bit extensions.");
    default: return {};
  }
}

void ShowShellError(int code, const QString& file) {
  const QString title = QStringLiteral("Win Exe Error");
  const QString text = ShellErrorText(code, file);
  TShellErrorPresenter presenter;
  {
    std::lock_guard lock(ShellMutex());
    presenter = Presenter();
  }
  PlatformLogError(title + QStringLiteral(" ") + QString::number(code) + QStringLiteral(": ") + text);
  if (presenter) presenter(title, text);
}

void SetShellErrorPresenter(TShellErrorPresenter presenter) {
  std::lock_guard lock(ShellMutex());
  Presenter() = std::move(presenter);
}

bool ShellOpenFolder(const QString& folder) {
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
  return ShellLauncher().OpenDocument(folder) > 32;
}

bool IsDirectlyOpenableUrl(const QString& url) {
  const QString scheme = QUrl(url.trimmed()).scheme().toLower();
  return HasUrlScheme(url.trimmed()) &&
         (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp") ||
          scheme == QLatin1String("mailto"));
}

bool ShellOpenUrl(const QString& url) {
  if (!IsDirectlyOpenableUrl(url)) {
    PlatformLogWarning(QStringLiteral("ShellOpenUrl refused: ") + url);
    return false;
  }
  return ShellLauncher().OpenDocument(url.trimmed()) > 32;
}

}  // namespace zeruzi
