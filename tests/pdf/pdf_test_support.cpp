// pdf_test_support.cpp
#include "pdf_test_support.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

namespace zeruzi::test {

// Runs a tool to its end and gathers both output streams. A tool that does not start within ten
// seconds returns the untouched defaults, exit code -1 and no output.
TToolResult RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  TToolResult result;
  if (!process.waitForStarted(10000)) return result;
  process.waitForFinished(60000);
  // A crashed process has no meaningful exit code, so it is reported as -1, the same as one that
  // never started.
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

// The final "-" makes pdftotext write to standard output, which is decoded as UTF-8. The exit code
// is dropped, so a tool that cannot start shows up as empty text.
QString PdfText(const QString& file, const QString& password) {
  QStringList args;
  if (!password.isEmpty()) args << QStringLiteral("-upw") << password;
  args << file << QStringLiteral("-");
  return QString::fromUtf8(RunTool(QStringLiteral("pdftotext"), args).out);
}

// The same number as first and last page limits pdftoppm to one page, and -singlefile keeps the
// page number out of the file name, so the result is always page.png.
QImage RenderPage(const QString& file, int dpi, const QString& password, int page) {
  QTemporaryDir dir;
  QStringList args{QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                   QString::number(page), QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile")};
  if (!password.isEmpty()) args << QStringLiteral("-upw") << password;
  args << file << dir.filePath(QStringLiteral("page"));
  RunTool(QStringLiteral("pdftoppm"), args);
  // The image is loaded here, before the temporary directory is removed on return. If nothing was
  // written, the image is null.
  return QImage(dir.filePath(QStringLiteral("page.png")));
}

// Turning object streams off leaves each object as plain text that a search can find. The result
// is read whole before the temporary directory goes away, and is empty if qpdf wrote no file.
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

QJsonObject QpdfObjects(const QString& file, const QString& password) {
  QStringList args{QStringLiteral("--json=2"), QStringLiteral("--json-key=qpdf")};
  if (!password.isEmpty()) args << QStringLiteral("--password=") + password;
  args << file;
  const QJsonObject json = QJsonDocument::fromJson(RunTool(QStringLiteral("qpdf"), args).out).object();
  // The "qpdf" value is an array with header data first and the map of objects second.
  return json.value(QStringLiteral("qpdf")).toArray().at(1).toObject();
}

// The key is looked up as it stands and needs its slash, while the name gets one here: "/Type"
// with "Page" counts dictionaries whose /Type is "/Page".
int CountObjectsOfType(const QJsonObject& objects, const QString& key, const QString& name) {
  int count = 0;
  for (auto it = objects.begin(); it != objects.end(); ++it) {
    if (!it.key().startsWith(QStringLiteral("obj:"))) continue;  // not the trailer
    const QJsonObject object = it.value().toObject();
    // A stream keeps its dictionary one level deeper, under "dict"; other objects hold it directly
    // in "value". An object that is not a dictionary becomes an empty one and does not match a
    // name.
    const QJsonObject dict = object.contains(QStringLiteral("stream"))
                                 ? object.value(QStringLiteral("stream")).toObject().value(QStringLiteral("dict")).toObject()
                                 : object.value(QStringLiteral("value")).toObject();
    if (dict.value(key).toString() == QStringLiteral("/") + name) ++count;
  }
  return count;
}

TXrefKinds XrefKinds(const QString& file, const QString& password) {
  QStringList args{QStringLiteral("--show-xref")};
  if (!password.isEmpty()) args << QStringLiteral("--password=") + password;
  args << file;
  TXrefKinds kinds;
  for (const QByteArray& line : RunTool(QStringLiteral("qpdf"), args).out.split('\n')) {
    // The colon and space are part of the pattern because "uncompressed;" also ends in
    // "compressed;".
    if (line.contains(": compressed;")) ++kinds.compressed;
    else if (line.contains(": uncompressed;")) ++kinds.uncompressed;
  }
  return kinds;
}

}  // namespace zeruzi::test
