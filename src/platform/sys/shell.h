// shell.h
//
// Opening documents, folders and web addresses with the desktop's programs, and
// starting viewers. Every call goes through one replaceable launcher, so tests
// record what would have been opened and nothing starts. Results keep the
// classic shell codes: above 32 is success, 2 file not found, 3 path not found,
// 31 no program for the document. Nothing here waits for a program the
// desktop starts: a failure known only when it ends is told then.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace zeruzi {

class IShellLauncher {
 public:
  virtual ~IShellLauncher() = default;
  virtual int OpenDocument(const QString& fileOrUrl) = 0;
  virtual bool StartViewer(const QString& program, const QStringList& args) = 0;
};

// Replaces the launcher; nullptr restores the desktop one.
void InstallShellLauncher(std::shared_ptr<IShellLauncher> launcher);
IShellLauncher& ShellLauncher();

// The desktop launcher: xdg-open through the process runner, QDesktopServices for URLs.
class TDesktopShell : public IShellLauncher {
 public:
  int OpenDocument(const QString& fileOrUrl) override;
  bool StartViewer(const QString& program, const QStringList& args) override;
};

// Records every call, opens nothing and reports Result for documents
// (success, 42, unless a test says that nothing could open them).
class RecordingShell : public IShellLauncher {
 public:
  struct TCall {
    QString target;
    QStringList args;
    bool viewer = false;
  };
  QList<TCall> Calls;
  int Result = 42;
  int OpenDocument(const QString& fileOrUrl) override;
  bool StartViewer(const QString& program, const QStringList& args) override;
};

// Opens a document; true when the result is above 32. Files with the
// executable bit are refused (logged), so page content cannot run programs.
bool ShellOpenDocument(const QString& file, QWidget* owner = nullptr);
// Runs a program detached with its parameters, or opens a document; when not
// silent a result below 32 is shown by ShowShellError.
int ShellRun(QWidget* owner, const QString& file, const QStringList& params, const QString& folder, int showMode,
             bool silent);
// The "Win Exe Error" text for a shell result ("" for codes without one).
QString ShellErrorText(int code, const QString& file);
// Shows the error through the presenter start-up installs (the message seam);
// without one it is only logged.
void ShowShellError(int code, const QString& file);
using TShellErrorPresenter = std::function<void(const QString& title, const QString& text)>;
void SetShellErrorPresenter(TShellErrorPresenter presenter);
// What the author is told when the desktop's opener, started for file, ended
// with openerExit without showing it; ReportUnopenedDocument logs it and
// shows it through the presenter.
QString UnopenedDocumentText(const QString& file, int openerExit);
void ReportUnopenedDocument(const QString& file, int openerExit);
// Opens a folder in the file manager.
bool ShellOpenFolder(const QString& folder);
// True for the schemes that open without asking: http, https, ftp, mailto.
bool IsDirectlyOpenableUrl(const QString& url);
// Opens a URL of a directly openable scheme; anything else is refused and
// logged (callers ask the user first and then use ShellOpenDocument).
bool ShellOpenUrl(const QString& url);

}  // namespace zeruzi
