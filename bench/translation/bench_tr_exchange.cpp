// bench_tr_exchange.cpp
//
// bench_tr_exchange [pages]: makes a project from the template with the given
// number of pages (default 1,000; text, a table and a picture each, two
// keywords) and 100 popups, adds a language and translates every title and
// popup, then times the translator package of the whole language (TrData.zip,
// target under 6 s), the translator's return package of it (MasterImport.mdb
// zipped), and writing every translated HTML Help source (target under
// 2.5 s), and prints the peak memory.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

#include "app/globals.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "common/bench_documents.h"
#include "common/bench_project.h"
#include "compile/topic_html_writer.h"
#include "output/htmlhelp/htmlhelp_compiler.h"
#include "platform/db/connection.h"
#include "platform/sys/files.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"
#include "translation/exchange/tr_export_package.h"
#include "translation/exchange/tr_send_package.h"
#include "translation/store/tr_language_create.h"
#include "translation/store/tr_language_load.h"

using namespace zeruzi;

namespace {

// Runs a translation project once from creation to output, with a stopwatch instead of a benchmark
// library. main fills the database file directly, opens it through the module, adds and loads a
// language, and then times three output steps in turn. A failed step is printed and the later ones
// still run, but the exit code is 0 only when all three succeed. PeakMegabytes divides by 1024
// because Linux reports ru_maxrss in kilobytes; the figure is the highest of the whole process,
// setup included.
long PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

}  // namespace

int main(int argc, char** argv) {
  // Must be set before the application object is made, because Qt chooses its platform plugin
  // there.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("ZERUZI_PROGRAM_DATA_DIR", ZERUZI_PROGRAM_DATA_DIR);
  QGuiApplication app(argc, argv);
  // An argument that is not a number gives 0 pages, since atoi reports no error.
  const int pages = argc > 1 ? std::atoi(argv[1]) : 1000;
  QTemporaryDir dir;
  plIni = TIniSettings();
  plIni.IniFile = dir.filePath(QStringLiteral("settings.ini"));
  if (!SL_UI_TEXTS) CreateUITextTables();
  LoadEnglish();
  InstallTopicHtmlWriter();
  const QString project = dir.filePath(QStringLiteral("Bench/Bench.mdb"));
  QDir().mkpath(dir.filePath(QStringLiteral("Bench")));
  FileCopy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + QStringLiteral("/Templates/MasterDatabase.mdb"), project);
  {
    // The block ends this connection's life before the module opens the same file below.
    zdb::TADOConnection db(nullptr, QStringLiteral("bench"));
    db.Open(project);
    db.Execute(QStringLiteral("DELETE FROM Topics"));
    // One transaction spans all the inserts, which spares a commit for each row. The delete before
    // it stands alone.
    db.Execute(QStringLiteral("BEGIN"));
    bench::InsertBenchChapters(db, pages, [](int i) { return bench::SmallHelpPage(i, false, true); },
                               [&db](int i) { bench::InsertBenchKeywords(db, i); });
    for (int i = 1; i <= 100; ++i) {
      db.Execute(QStringLiteral("INSERT INTO Popups (ID, Title, ContextString, HelpID, RV) VALUES (?, ?, ?, ?, ?)"),
                 {i, QStringLiteral("Popup %1").arg(i), QStringLiteral("Pop%1").arg(i), 5000 + i, bench::SmallHelpPage(i, false, false)});
    }
    db.Execute(QStringLiteral("COMMIT"));
  }
  Tdm module;
  // Waits requested through this hook return at once and add nothing to the times.
  module.Hooks.Sleep = [](int) {};
  // The global has to point at this module while the steps below run; it is cleared at the end,
  // after the project is closed.
  dm = &module;
  if (!module.OpenProjectDatabase(project, false)) return 1;
  module.SetProjectProperty(ProjectProp::OutputFileName, QStringLiteral("Bench"));
  module.mw.fldHelpTitle = QStringLiteral("Bench");
  const QString language = QStringLiteral("French");
  TNewTrLanguage request;
  request.language = language;
  request.lid = QStringLiteral("0x040c");
  if (!AddTranslationLanguage(module, request).ok) return 1;
  TTrLanguageViews views;
  if (!LoadTranslationLanguage(module, language, views)) return 1;
  module.mw.fldTrLanguage = language;
  // Titles are derived in SQL, so "Popup 7" becomes "FR Popup 7". The topic and popup rows are in
  // the language's own database, reached by dbTr, whereas the translated project row is in the
  // project database and is picked by language name.
  module.dbTr->Execute(QStringLiteral("UPDATE TranslatedTopics SET TranslatedTitle = 'FR ' || OriginalTitle, StatusIndex = 2"));
  module.dbTr->Execute(QStringLiteral("UPDATE TranslatedPopups SET TranslatedTitle = 'FR ' || OriginalTitle, StatusIndex = 2"));
  module.db->Execute(QStringLiteral("UPDATE TranslatedProject SET TranslatedHelpTitle = 'Banc' WHERE TrLanguage = ?"), {language});

  QElapsedTimer timer;
  timer.start();
  const TTrExportResult exported = ExportTranslatorPackage(module, {language, {}, dir.filePath(QStringLiteral("Export")), {}});
  // The time is read before printing, so neither the output nor the file size lookup counts.
  const qint64 exportMs = timer.elapsed();
  std::printf("translator package of %d pages: %s in %lld ms (%lld bytes)\n", pages,
              exported.outcome == TTrExportResult::Outcome::Exported ? "ok" : "FAILED", exportMs,
              qint64(QFileInfo(exported.packagePath).size()));

  timer.restart();
  const TTrSendResult sent =
      SendTranslationToCustomer(module, {language, {}, dir.filePath(QStringLiteral("Send to Customer/Bench-French All.zip"))});
  const qint64 sendMs = timer.elapsed();
  std::printf("return package: %s in %lld ms\n", sent.outcome == TTrSendResult::Outcome::Written ? "ok" : "FAILED", sendMs);

  THtmlHelpCompiler sources(module, nullptr);
  timer.restart();
  // LoadTranslatedProject takes no argument, so the language must be set on the compiler first.
  sources.FLanguage = language;
  const bool loaded = sources.LoadTranslatedProject();
  sources.PrepareRun();
  // The chain stops at the first failure: nothing is written unless the project was loaded and the
  // basic checks passed. Loading, preparing and checking all count in the time.
  const bool written = loaded && sources.CompileHtmlHelpCheckBasics() && sources.WriteSources();
  const qint64 sourcesMs = timer.elapsed();
  std::printf("translated HTML Help sources: %s, %d pages written in %lld ms (%s)\n", written ? "ok" : "FAILED",
              int(sources.FWrittenPages.size()), sourcesMs, qPrintable(sources.FDestination));
  std::printf("peak memory: %ld MB\n", PeakMegabytes());
  module.CloseProjectDatabase();
  dm = nullptr;
  return exported.outcome == TTrExportResult::Outcome::Exported && sent.outcome == TTrSendResult::Outcome::Written && written ? 0 : 1;
}
