// bench_website.cpp
//
// bench_website [pages]: a project from the template with the pages of
// bench_htmlhelp (default 1,000, each with text, a table and a picture and
// three keywords), then the whole web-site compile with full-text search,
// twice (target under 3 s each), the size of the search script (target under
// 4 MB) and the peak memory.
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>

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
#include "store/property_indexes.h"
#include "store/tq_dm.h"

using namespace zeruzi;

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int pages = argc > 1 ? std::atoi(argv[1]) : 1000;
  if (!SL_UI_TEXTS) CreateUITextTables();
  LoadEnglish();
  InstallTopicHtmlWriter();
  bench::TBenchTemplateProject project;
  if (!project.Error().isEmpty()) {
    std::printf("%s\n", qPrintable(project.Error()));
    return 1;
  }
  Tdm& module = project.Module();
  module.db->Execute(QStringLiteral("DELETE FROM Topics"));
  module.db->Execute(QStringLiteral("BEGIN"));
  bench::InsertBenchChapters(*module.db, pages, [](int page) { return bench::SmallHelpPage(page, false, true); },
                             [&module](int i) { bench::InsertBenchKeywords(*module.db, i); });
  module.db->Execute(QStringLiteral("COMMIT"));
  plIni.DirTemplates = QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + QStringLiteral("/Templates");
  plIni.DirWeb = project.Folder() + QStringLiteral("/Website");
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
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak memory: %ld MB\n", usage.ru_maxrss / 1024);
  return ok ? 0 : 1;
}
