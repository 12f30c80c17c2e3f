// libreoffice_convert.h
//
// Opening a written document in LibreOffice, headless, with a profile of its
// own in a folder the test owns, and saving it in another format there.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

namespace zeruzi::test {

// Converts file with LibreOffice into dir; what it said, for a failure message.
inline QString ConvertWithLibreOffice(const QString& soffice, const QString& file, const QString& format,
                                      const QTemporaryDir& dir) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(soffice, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString(),
                          QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"), format,
                          QStringLiteral("--outdir"), dir.path(), file});
  if (!process.waitForFinished(240000)) return QStringLiteral("LibreOffice did not finish");
  return QString::fromLocal8Bit(process.readAll());
}

}  // namespace zeruzi::test
