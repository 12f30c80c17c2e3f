// bench_website.cpp
//
// bench_website [pages]: makes the project of bench_htmlhelp (default 1,000
// pages, each with text, a table and a picture and three keywords), then
// times the whole web-site compile with full-text search (target under 3 s)
// and prints the size of the search script (target under 4 MB) and the peak
// memory.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "common/bench_documents.h"
#include "common/bench_project.h"

#include <sys/resource.h>

#include <cstdio>

#include "app/globals.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "compile/compile_registry.h"
#include "compile/compile_session.h"
#include "compile/topic_html_writer.h"
#include "output/website/website_compiler.h"
#include "platform/db/connection.h"
#include "platform/sys/files.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

using namespace zeruzi;

namespace {

QByteArray PageDocument(int page) { return bench::SmallHelpPage(page, false, true); }

long PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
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
    zdb::TADOConnection db(nullptr, QStringLiteral("bench"));
    db.Open(project);
    db.Execute(QStringLiteral("DELETE FROM Topics"));
    db.Execute(QStringLiteral("BEGIN"));
    bench::InsertBenchChapters(db, pages, PageDocument, [&db](int i) {
      db.Execute(QStringLiteral("INSERT INTO Keys (ParentID, Sequence, Keyword) VALUES (0, ?, ?)"),
                 {i, QStringLiteral("keyword %1").arg(i)});
      db.Execute(QStringLiteral("INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES (?, ?, ?)"),
                 {QStringLiteral("keyword %1").arg(i), QStringLiteral("Page%1").arg(i), QStringLiteral("Page %1").arg(i)});
      db.Execute(QStringLiteral("INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES (?, ?, ?)"),
                 {QStringLiteral("paragraph %1").arg(i % 20), QStringLiteral("Page%1").arg(i), QStringLiteral("Page %1").arg(i)});
      db.Execute(QStringLiteral("INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES (?, ?, ?)"),
                 {QStringLiteral("topic %1").arg(i), QStringLiteral("Page%1").arg(i), QStringLiteral("Page %1").arg(i)});
    });
    db.Execute(QStringLiteral("COMMIT"));
  }
  Tdm module;
  module.Hooks.Sleep = [](int) {};
  dm = &module;
  if (!module.OpenProjectDatabase(project, false)) return 1;
  plIni.DirTemplates = QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + QStringLiteral("/Templates");
  plIni.DirWeb = dir.filePath(QStringLiteral("Bench/Website"));
  module.SetProjectProperty(ProjectProp::HelpTitle, QStringLiteral("Bench"));

  TOutputRegistry outputs;
  TCompileSession session(module, outputs);
  session.FCommandLineFormat = QStringLiteral("website");  // nothing opens the site
  session.Controls.SetText(QStringLiteral("fldWebsiteHomePage"), QStringLiteral("index.html"));
  session.Controls.SetChecked(QStringLiteral("xbxWebFTS"), true);
  bool ok = true;
  for (const char* run : {"first", "again"}) {
    TWebsiteCompiler site(module, &session);
    QElapsedTimer timer;
    timer.start();
    ok = site.CompileWebsite() && ok;
    const qint64 ms = timer.elapsed();
    const qint64 script = QFileInfo(site.FDestination + QStringLiteral("/TQSearch.js")).size();
    std::printf("whole web site (%s run): %s in %lld ms, %d search records, TQSearch.js %lld bytes (%.2f MB)\n", run,
                ok ? "ok" : "FAILED", ms, site.FSearchCount, script, script / 1048576.0);
  }
  std::printf("peak memory: %ld MB\n", PeakMegabytes());
  module.CloseProjectDatabase();
  dm = nullptr;
  return ok ? 0 : 1;
}
