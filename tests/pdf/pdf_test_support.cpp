// pdf_test_support.cpp
#include "pdf_test_support.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace zeruzi::test {

TToolResult RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  TToolResult result;
  if (!process.waitForStarted(10000)) return result;
  process.waitForFinished(60000);
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.out = process.readAllStandardOutput();
  result.err = process.readAllStandardError();
  return result;
}

TToolResult QpdfCheck(const QString& file, const QString& password) {
  QStringList args{QStringLiteral("--check")};
  if (!password.isEmpty()) args << QStringLiteral("--password=") + password;
  args << file;
  return RunTool(QStringLiteral("qpdf"), args);
}

QString PdfText(const QString& file, const QString& password) {
  QStringList args;
  if (!password.isEmpty()) args << QStringLiteral("-upw") << password;
  args << file << QStringLiteral("-");
  return QString::fromUtf8(RunTool(QStringLiteral("pdftotext"), args).out);
}

QImage RenderPage(const QString& file, int dpi, const QString& password, int page) {
  QTemporaryDir dir;
  QStringList args{QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                   QString::number(page), QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile")};
  if (!password.isEmpty()) args << QStringLiteral("-upw") << password;
  args << file << dir.filePath(QStringLiteral("page"));
  RunTool(QStringLiteral("pdftoppm"), args);
  return QImage(dir.filePath(QStringLiteral("page.png")));
}

QByteArray QdfOf(const QString& file, const QString& password) {
  QTemporaryDir dir;
  const QString out = dir.filePath(QStringLiteral("qdf.pdf"));
  QStringList args{QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable")};
  if (!password.isEmpty()) args << QStringLiteral("--password=") + password;
  args << file << out;
  RunTool(QStringLiteral("qpdf"), args);
  QFile f(out);
  if (!f.open(QIODevice::ReadOnly)) return QByteArray();
  return f.readAll();
}

}  // namespace zeruzi::test
