// run_program.h
//
// Runs the real program the way a build script does, offscreen, with its own
// home and documents folders under a folder the test owns. Header only.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "platform/zip/zip.h"

namespace zeruzi::test {

// The environment the program runs in: offscreen, with its home, documents and
// settings folders under home.
inline QProcessEnvironment ProgramEnvironment(const QString& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home);
  env.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), home + QStringLiteral("/Documents"));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("ZERUZI_PROGRAM_DATA_DIR"), QStringLiteral(ZERUZI_PROGRAM_DATA_DIR));
  return env;
}

// Unpacks the demo project of the built program into folder, with the
// languages it comes with in its Translations folder, as a first start does;
// returns its path, or an empty text when the package could not be read.
inline QString UnpackDemoProject(const QString& folder) {
  TZipStatus status = TZipStatus::Ok;
  auto package = TZipArchive::Open(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + QStringLiteral("/TrData.zip"), &status);
  if (!package || package->ExtractMatching(QStringLiteral("*.mdb"), folder, false) != 1) return {};
  if (package->ExtractMatching(QStringLiteral("Translations.zip"), folder, false) == 1) {
    const QString languages = folder + QStringLiteral("/Translations.zip");
    auto translations = TZipArchive::Open(languages, &status);
    if (!translations || translations->ExtractMatching(QStringLiteral("*.*"), folder + QStringLiteral("/Translations"), true) < 1)
      return {};
    translations.reset();
    QFile::remove(languages);
  }
  return folder + QStringLiteral("/Demo.mdb");
}

// Starts the program's window on project and waits until its first show is
// done (its diagnostic log says so). Returns an empty text, or why it did not show.
inline QString StartProgramWindow(QProcess& process, const QString& project, const QString& home) {
  process.setProcessEnvironment(ProgramEnvironment(home));
  process.start(QStringLiteral(ZERUZI_PROGRAM_FILE), {project});
  if (!process.waitForStarted(30000)) return QStringLiteral("the program did not start");
  const QString log = home + QStringLiteral("/Documents/Zeruzi Projects/ZeruziDiagnosticLog.log");
  for (int i = 0; i < 600 && process.state() == QProcess::Running; ++i) {
    QFile file(log);
    if (file.open(QIODevice::ReadOnly) && file.readAll().contains("END TfrmMain.FormShow")) return {};
    process.waitForFinished(100);
  }
  return QStringLiteral("the program did not show: ") + QString::fromUtf8(process.readAllStandardError());
}

// Returns the exit code (-100 not started, -101 timed out, -102 crashed);
// printed receives standard output followed by standard error.
inline int RunProgramOffscreen(const QString& program, const QStringList& args, const QString& home, QString& printed,
                               int timeoutMs = 180000) {
  QDir().mkpath(home + QStringLiteral("/Documents"));
  QProcess process;
  process.setProcessEnvironment(ProgramEnvironment(home));
  process.start(program, args);
  if (!process.waitForStarted(30000)) return -100;
  if (!process.waitForFinished(timeoutMs)) {
    process.kill();
    process.waitForFinished();
    return -101;
  }
  printed = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -102;
}

}  // namespace zeruzi::test
