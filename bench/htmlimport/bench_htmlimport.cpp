// bench_htmlimport.cpp
//
// bench_htmlimport [pages]: writes an HTML Help project of the given number of
// pages (default 500), each with text, a table, a picture, links to its
// neighbours and a keyword, compiles it with chmcmd and times the import of
// the .chm into a project made from the template (target under 10 s). Then
// times one 1 MB page of 40 nested tables through the HTML importer (target
// under 1 s).
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

#include "import/html_help_import.h"
#include "import/html_importer.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvstyle.h"

using namespace zeruzi;

namespace {

// Truncates whatever the file held. The bytes reach the disk when the local QFile is destroyed on
// return, so chmcmd, started later, reads complete files.
void Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  f.write(bytes);
}

// Writes the picture, the pages and the three project files into the folder, then runs chmcmd
// there and waits for it.
QString MakeChm(const QString& folder, int pages) {
  QImage picture(48, 32, QImage::Format_RGB32);
  picture.fill(qRgb(40, 80, 160));
  picture.save(folder + QStringLiteral("/pic.png"));
  // The project text ends inside its [FILES] section, so the page loop can list each page just by
  // appending its name.
  QByteArray hhc = "<HTML><BODY><UL>\n", hhk = "<HTML><BODY><UL>\n",
             hhp = "[OPTIONS]\r\nCompiled file=bench.chm\r\nContents file=bench.hhc\r\nIndex file=bench.hhk\r\n"
                   "Default topic=p0.htm\r\nTitle=Bench\r\n\r\n[FILES]\r\npic.png\r\n";
  for (int i = 0; i < pages; ++i) {
    const QByteArray name = "p" + QByteArray::number(i) + ".htm";
    QByteArray html = "<html><head><title>Page " + QByteArray::number(i) + "</title></head><body><h1>Page " +
                      QByteArray::number(i) + "</h1>";
    // Each page links to the next and the last wraps round: with 500 pages, page 499 links to
    // p0.htm. A single page links to itself.
    for (int p = 0; p < 20; ++p)
      html += "<p>Ordinary running text of a help page, <b>long enough</b> to wrap, with a <a href=\"p" +
              QByteArray::number((i + 1) % pages) + ".htm\">link</a>.</p>";
    html += "<table border=1><tr><td>a</td><td>b</td><td>c</td></tr><tr><td>d</td><td>e</td><td>f</td></tr></table>"
            "<p><img src=\"pic.png\"></p></body></html>";
    Write(folder + QLatin1Char('/') + QString::fromLatin1(name), html);
    hhp += name + "\r\n";
    // One sitemap entry serves both the contents and the index, which gives each page one keyword,
    // its own title.
    const QByteArray object = "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Page " +
                              QByteArray::number(i) + "\"><param name=\"Local\" value=\"" + name + "\"></OBJECT>\n";
    hhc += object;
    hhk += object;
  }
  Write(folder + QStringLiteral("/bench.hhp"), hhp);
  Write(folder + QStringLiteral("/bench.hhc"), hhc + "</UL></BODY></HTML>");
  Write(folder + QStringLiteral("/bench.hhk"), hhk + "</UL></BODY></HTML>");
  QProcess chmcmd;
  // The project file names its pages and picture without a folder, so chmcmd has to run where they
  // lie.
  chmcmd.setWorkingDirectory(folder);
  chmcmd.start(QStringLiteral("chmcmd"), {QStringLiteral("bench.hhp")});
  // Ten minutes, because the default wait of 30 seconds could end before a large project is
  // compiled.
  chmcmd.waitForFinished(600000);
  return folder + QStringLiteral("/bench.chm");
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  // atoi gives 0 for text that is no number; the lower bound of 1 keeps the modulo in MakeChm from
  // dividing by zero.
  const int pages = argc > 1 ? std::max(1, atoi(argv[1])) : 500;
  QTemporaryDir dir;
  const QString source = dir.filePath(QStringLiteral("source"));
  QDir().mkpath(source);
  const QString chm = MakeChm(source, pages);
  const QString project = dir.filePath(QStringLiteral("project"));
  QDir().mkpath(project + QStringLiteral("/Images"));
  const QString database = project + QStringLiteral("/bench.mdb");
  QFile::copy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + QStringLiteral("/Templates/MasterDatabase.mdb"), database);
  // QFile::copy carries the template's permissions over, so a read-only template would leave a
  // database the import cannot write to.
  QFile::setPermissions(database, QFile::permissions(database) | QFile::WriteOwner);

  THtmlHelpImportRequest request;
  request.source = chm;
  request.database = database;
  request.imagesFolder = project + QStringLiteral("/Images");
  // Started only now, so that making the .chm and copying the template stay out of the figure.
  QElapsedTimer timer;
  timer.start();
  const THtmlHelpImportResult result = ImportHtmlHelp(request);
  std::printf("import of a %d-page .chm: %lld ms, %d pages, %d keywords, %d pictures%s (target under 10000 ms)\n",
              pages, timer.elapsed(), result.pages, result.keywords, result.pictures,
              result.ok ? "" : qPrintable(QStringLiteral(", failed: ") + result.error));

  // Forty tables are opened one inside the other, the innermost cell is filled up to 1,048,576
  // characters, and then all forty are closed.
  QString nested;
  for (int i = 0; i < 40; ++i) nested += QStringLiteral("<table border=1><tr><td>level %1 ").arg(i);
  const QString cell = QStringLiteral("<p>text <b>bold</b> <a href=\"x.htm\">link</a></p>");
  while (nested.size() < 1024 * 1024) nested += cell;
  for (int i = 0; i < 40; ++i) nested += QStringLiteral("</td></tr></table>");
  // Declared before the view that receives its address, so it is destroyed after it.
  rv::TRVStyle style;
  rv::TCustomRichView view(nullptr, &style);
  TRvHtmlImporter importer;
  timer.restart();
  importer.LoadHtml(nested, view);
  std::printf("1 MB page of 40 nested tables: %lld ms (target under 1000 ms)\n", timer.elapsed());
  return 0;
}
