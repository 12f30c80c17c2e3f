// bench_document.cpp
//
// bench_document [--project FILE.mdb] [pages] [folder]: makes a project from the template with the given
// number of pages (default 1,000), each with text, a table and a picture and
// one keyword and a link to the next page (or, with --project, compiles a copy
// of a project made elsewhere, such as zeruzi-make-project --rich --doc-size 2000), then times the PDF document (target under 20 s, peak memory
// under 500 MB), the Word RTF document (target under 10 s) and an unchanged second PDF compile with
// optimise compile time on (target under 8 s). The PDF is made with each stored value of the
// compression box and its structure named (object streams or the classic table). Where LibreOffice
// is installed it converts the Word RTF to PDF, timed, as the yardstick for our PDF's size (no
// larger) and time (at least three times faster). With a folder, the PDF, the Word RTF and
// LibreOffice's PDF are copied there for a look.
//
// bench_document --series: the growth series, each project as zeruzi-make-project --rich
// --links-per-page 7 makes it: 250, 1,000 and 4,000 small pages (--doc-size 2000) and 1,000 large
// ones (--doc-size 20000), each compiled to PDF and Word RTF and the RTF converted by LibreOffice, all
// in one run, so the PDF's time stands beside LibreOffice's on the same machine at the same load.
// Targets: the PDF of 1,000 small and of 1,000 large pages in at most 0.3 of LibreOffice's time and no
// larger than its file; four times the pages in at most 4.5 times the time.
#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include "common/bench_documents.h"
#include "common/bench_project.h"

#include <sys/resource.h>

#include <cstdio>
#include <vector>

#include "app/globals.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "compile/compile_session.h"
#include "compile/topic_rtf_writer.h"
#include "output/document/document_output.h"
#include "settings/outputs/document/rv_document_pager.h"
#include "platform/db/connection.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvtable.h"
#include "platform/sys/files.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

using namespace zeruzi;

namespace {

QByteArray PageDocument(int page) { return bench::SmallHelpPage(page, true, true); }

// "object streams" for a PDF 1.5 file of packed objects, "classic table" otherwise.
const char* PdfStructure(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) && f.read(8) == "%PDF-1.5" ? "object streams" : "classic table";
}

long PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

// LibreOffice converting rtfFile to PDF in dir: milliseconds and the file's size (0 when it is not installed
// or the conversion failed), and the converted file.
struct TConversion {
  qint64 ms = 0, bytes = 0;
  QString file;
};
TConversion LibreOfficeConversion(const QString& rtfFile, const QTemporaryDir& dir) {
  TConversion conversion;
  const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (soffice.isEmpty() || rtfFile.isEmpty()) return conversion;
  const QString out = dir.filePath(QStringLiteral("LibreOffice"));
  QProcess process;
  QElapsedTimer timer;
  timer.start();
  process.start(soffice, {QStringLiteral("-env:UserInstallation=") +
                              QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString(),
                          QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                          QStringLiteral("pdf"), QStringLiteral("--outdir"), out, rtfFile});
  process.waitForFinished(-1);
  conversion.ms = timer.elapsed();
  conversion.file = out + QStringLiteral("/") + QFileInfo(rtfFile).completeBaseName() + QStringLiteral(".pdf");
  conversion.bytes = QFileInfo(conversion.file).size();
  return conversion;
}

// One project of the series: our PDF and Word RTF, then LibreOffice's PDF of that RTF.
struct TSeriesRow {
  QString name;
  qint64 pdfMs = 0, pdfBytes = 0, rtfMs = 0, officeMs = 0, officeBytes = 0;
  bool ok = false;
};

TSeriesRow CompileSeriesProject(const QString& name, const QString& source) {
  TSeriesRow row;
  row.name = name;
  bench::TBenchProjectCopy copy(source);
  if (!copy.IsValid()) return row;
  QTemporaryDir dir;
  plIni.DirPDF = dir.filePath(QStringLiteral("PDF"));
  plIni.DirDoc = dir.filePath(QStringLiteral("Doc"));
  Tdm module;
  module.Hooks.Sleep = [](int) {};
  dm = &module;
  if (!module.OpenProjectDatabase(copy.Path(), false)) return row;
  TOutputRegistry outputs;
  RegisterDocumentOutputs(outputs, &NewRichViewDocumentPager);
  TCompileSession session(module, outputs);
  QElapsedTimer timer;
  timer.start();
  const TCompileResult pdf = session.Compile(QStringLiteral("pdf"));
  row.pdfMs = timer.elapsed();
  row.pdfBytes = QFileInfo(pdf.outputFile).size();
  timer.restart();
  const TCompileResult rtf = session.Compile(QStringLiteral("rtf"));
  row.rtfMs = timer.elapsed();
  const TConversion office = rtf.ok ? LibreOfficeConversion(rtf.outputFile, dir) : TConversion();
  row.officeMs = office.ms;
  row.officeBytes = office.bytes;
  row.ok = pdf.ok && rtf.ok;
  module.CloseProjectDatabase();
  dm = nullptr;
  std::printf("%-22s pdf %s %8lld ms %10lld bytes | rtf %7lld ms | LibreOffice %8lld ms %10lld bytes | pdf/LO time %.2f size %.2f\n",
              qPrintable(name), row.ok ? "ok    " : "FAILED", row.pdfMs, row.pdfBytes, row.rtfMs, row.officeMs, row.officeBytes,
              row.officeMs > 0 ? double(row.pdfMs) / double(row.officeMs) : 0.0,
              row.officeBytes > 0 ? double(row.pdfBytes) / double(row.officeBytes) : 0.0);
  std::fflush(stdout);
  return row;
}

int RunSeries(char** argv) {
  struct TSize { int pages, textSize; const char* name; };
  const TSize sizes[] = {{250, 2000, "250 small pages"}, {1000, 2000, "1,000 small pages"},
                         {4000, 2000, "4,000 small pages"}, {1000, 20000, "1,000 large pages"}};
  std::vector<TSeriesRow> rows;
  for (const TSize& size : sizes) {
    const QString source = bench::BenchProjectSource(1, argv, bench::RealisticProjectFileName(size.pages, size.textSize),
                                                     bench::RealisticProjectArguments(size.pages, size.textSize));
    if (source.isEmpty()) {
      std::fprintf(stderr, "cannot make the project of %s\n", size.name);
      return 1;
    }
    rows.push_back(CompileSeriesProject(QLatin1String(size.name), source));
  }
  const auto growth = [&](size_t from, size_t to) {
    return rows[from].pdfMs > 0 ? double(rows[to].pdfMs) / double(rows[from].pdfMs) : 0.0;
  };
  const auto share = [&](size_t at) {
    return rows[at].officeMs > 0 ? double(rows[at].pdfMs) / double(rows[at].officeMs) : 0.0;
  };
  std::printf("pdf growth for 4x the pages: 250 -> 1,000 %.2fx, 1,000 -> 4,000 %.2fx (target at most 4.5x)\n", growth(0, 1),
              growth(1, 2));
  std::printf("pdf time against LibreOffice's: 1,000 small %.2f, 1,000 large %.2f (target at most 0.3)\n", share(1), share(3));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  if (args.contains(QStringLiteral("--series"))) {
    if (!SL_UI_TEXTS) CreateUITextTables();
    LoadEnglish();
    InstallTopicRtfWriter();
    return RunSeries(argv);
  }
  QString given;  // a project to compile instead of the generated one
  if (const qsizetype at = args.indexOf(QStringLiteral("--project")); at >= 0 && at + 1 < args.size()) {
    given = args.at(at + 1);
    args.remove(at, 2);
  }
  const int pages = !args.isEmpty() ? args.at(0).toInt() : 1000;
  const QString keep = args.size() > 1 ? args.at(1) : QString();
  const auto keepCopy = [&keep](const QString& file, const QString& name) {
    if (keep.isEmpty() || file.isEmpty()) return;
    QDir().mkpath(keep);
    QFile::remove(keep + QStringLiteral("/") + name);
    QFile::copy(file, keep + QStringLiteral("/") + name);
  };
  QTemporaryDir dir;
  plIni = TIniSettings();
  plIni.IniFile = dir.filePath(QStringLiteral("settings.ini"));
  plIni.DirPDF = dir.filePath(QStringLiteral("PDF"));
  plIni.DirDoc = dir.filePath(QStringLiteral("Doc"));
  if (!SL_UI_TEXTS) CreateUITextTables();
  LoadEnglish();
  InstallTopicRtfWriter();
  const QString project = dir.filePath(QStringLiteral("Bench/Bench.mdb"));
  QDir().mkpath(dir.filePath(QStringLiteral("Bench")));
  if (!given.isEmpty()) {
    if (!FileCopy(given, project)) {
      std::fprintf(stderr, "cannot copy %s\n", qPrintable(given));
      return 1;
    }
    std::printf("project: %s\n", qPrintable(given));
  } else {
    FileCopy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + QStringLiteral("/Templates/MasterDatabase.mdb"), project);
  }
  if (given.isEmpty()) {
    zdb::TADOConnection db(nullptr, QStringLiteral("bench"));
    db.Open(project);
    db.Execute(QStringLiteral("DELETE FROM Topics"));
    db.Execute(QStringLiteral("BEGIN"));
    bench::InsertBenchChapters(db, pages, PageDocument, [&db, pages](int i) {
      db.Execute(QStringLiteral("INSERT INTO Links (LinkID, LinkToCS, LinkType, LinkFromCS) VALUES (?, ?, 'T', ?)"),
                 {100000 + i, QStringLiteral("Page%1").arg(i % pages + 1), QStringLiteral("Page%1").arg(i)});
      db.Execute(QStringLiteral("INSERT INTO Keys (ParentID, Sequence, Keyword) VALUES (0, ?, ?)"),
                 {i, QStringLiteral("keyword %1").arg(i)});
      db.Execute(QStringLiteral("INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES (?, ?, ?)"),
                 {QStringLiteral("keyword %1").arg(i), QStringLiteral("Page%1").arg(i), QStringLiteral("Page %1").arg(i)});
    });
    db.Execute(QStringLiteral("COMMIT"));
  }
  Tdm module;
  module.Hooks.Sleep = [](int) {};
  dm = &module;
  if (!module.OpenProjectDatabase(project, false)) return 1;
  module.SetProjectProperty(ProjectProp::OutputFileName, QStringLiteral("Bench"));
  module.SetProjectProperty(ProjectProp::HelpTitle, QStringLiteral("Bench"));

  TOutputRegistry outputs;
  RegisterDocumentOutputs(outputs, &NewRichViewDocumentPager);
  TCompileSession session(module, outputs);
  qint64 pdfMs = 0, pdfBytes = 0;
  QString rtfFile;
  for (const char* word : {"pdf", "rtf"}) {
    QElapsedTimer timer;
    timer.start();
    const TCompileResult result = session.Compile(QLatin1String(word));
    const qint64 ms = timer.elapsed(), bytes = QFileInfo(result.outputFile).size();
    std::printf("%s: %s in %lld ms, %lld bytes (%s)\n", word, result.ok ? "ok" : "FAILED", ms, bytes,
                qPrintable(result.ok ? result.outputFile : result.message));
    if (result.ok && QLatin1String(word) == QLatin1String("pdf")) {
      pdfMs = ms;
      pdfBytes = bytes;
      std::printf("pdf structure: %s\n", PdfStructure(result.outputFile));
      keepCopy(result.outputFile, QStringLiteral("Bench.pdf"));
    }
    if (result.ok && QLatin1String(word) == QLatin1String("rtf")) {
      rtfFile = result.outputFile;
      keepCopy(rtfFile, QStringLiteral("Bench.rtf"));
    }
    std::printf("peak memory so far: %ld MB\n", PeakMegabytes());
  }
  // The other stored value of the compression box, for the size of the other structure.
  {
    bool stored = false;
    module.db->ForEachRow(QStringLiteral("SELECT PDFCompress FROM Documentation"), {},
                          [&](const QVector<QVariant>& row) { stored = row.value(0).toBool(); });
    module.db->Execute(QStringLiteral("UPDATE Documentation SET PDFCompress = ?"), {stored ? 0 : 1});
    QElapsedTimer timer;
    timer.start();
    const TCompileResult result = session.Compile(QStringLiteral("pdf"));
    std::printf("pdf with PDFCompress = %d: %s in %lld ms, %lld bytes, %s\n", stored ? 0 : 1, result.ok ? "ok" : "FAILED",
                timer.elapsed(), QFileInfo(result.outputFile).size(), PdfStructure(result.outputFile));
    module.db->Execute(QStringLiteral("UPDATE Documentation SET PDFCompress = ?"), {stored ? 1 : 0});
  }
  if (const TConversion office = LibreOfficeConversion(rtfFile, dir); !office.file.isEmpty()) {
    keepCopy(office.file, QStringLiteral("LibreOffice.pdf"));
    std::printf("LibreOffice, our Word RTF to PDF: in %lld ms, %lld bytes\n", office.ms, office.bytes);
    if (office.bytes > 0 && pdfMs > 0)
      std::printf("our PDF against LibreOffice's: %.2f of its size, %.1f times as fast\n", double(pdfBytes) / double(office.bytes),
                  double(office.ms) / double(pdfMs));
  }
  // Every page as prepared by the compiles above (each keeps its page's change time).
  module.db->Execute(QStringLiteral("UPDATE Topics SET ModifiedDateTime = ?"), {QDateTime(QDate(2026, 1, 1), QTime(9, 0))});
  session.Controls.SetChecked(QStringLiteral("xbxPDFOptimize"), true);
  for (const char* run : {"first, fills the page cache", "second, unchanged"}) {
    QElapsedTimer timer;
    timer.start();
    const TCompileResult result = session.Compile(QStringLiteral("pdf"));
    std::printf("pdf optimised (%s): %s in %lld ms\n", run, result.ok ? "ok" : "FAILED", timer.elapsed());
  }
  module.CloseProjectDatabase();
  return 0;
}
