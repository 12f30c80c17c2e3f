// bench_winhelp.cpp
//
// bench_winhelp [pages] [popups]: makes a project from the template with the
// given number of pages (default 1,000) and popups (default 100), each with
// text, a table and a keyword, then times writing every WinHelp source with
// all rewriting stages (target under 3 s, no compiler set), and the rewriting
// of a 20 MB topic file on its own (target under 1 s).
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "common/bench_documents.h"
#include "common/bench_project.h"

#include <cstdio>

#include "app/globals.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "compile/compile_registry.h"
#include "compile/compile_session.h"
#include "output/winhelp/winhelp_compiler.h"
#include "output/winhelp/winhelp_rewrite.h"
#include "platform/db/connection.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvtable.h"
#include "platform/sys/files.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

using namespace zeruzi;

namespace {

// Fixes the two switches of SmallHelpPage, which leaves a function of the page number alone, the
// form InsertBenchChapters takes. The popups get their documents from it too.
QByteArray PageDocument(int page) { return bench::SmallHelpPage(page, false, false); }

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int pages = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int popups = argc > 2 ? std::atoi(argv[2]) : 100;
  QTemporaryDir dir;
  // Starts from default settings with the ini file in the temporary folder, so the run does not
  // depend on the settings of whoever starts it.
  plIni = TIniSettings();
  plIni.IniFile = dir.filePath(QStringLiteral("settings.ini"));
  if (!SL_UI_TEXTS) CreateUITextTables();
  LoadEnglish();
  const QString project = dir.filePath(QStringLiteral("Bench/Bench.mdb"));
  QDir().mkpath(dir.filePath(QStringLiteral("Bench")));
  FileCopy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + QStringLiteral("/Templates/MasterDatabase.mdb"), project);
  {
    // The connection has a block of its own, so it is gone before the module opens the same file.
    zdb::TADOConnection db(nullptr, QStringLiteral("bench"));
    db.Open(project);
    // Removes the topics and popups that come with the template, so the project holds just the
    // numbers asked for.
    db.Execute(QStringLiteral("DELETE FROM Topics"));
    db.Execute(QStringLiteral("DELETE FROM Popups"));
    // All rows go in as one transaction, which keeps the preparation short for large page counts.
    db.Execute(QStringLiteral("BEGIN"));
    // The last function runs for each page and adds its keyword: page 7 gets "keyword 7", pointing
    // to Page7.
    bench::InsertBenchChapters(db, pages, PageDocument, [&db, pages](int i) {
      db.Execute(QStringLiteral("INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES (?, ?, ?)"),
                 {QStringLiteral("keyword %1").arg(i), QStringLiteral("Page%1").arg(i), QStringLiteral("Page %1").arg(i)});
    });
    for (int i = 1; i <= popups; ++i) {
      // The help ids start above 5000, so popup 1 gets 5001 and popup 100 gets 5100.
      db.Execute(QStringLiteral("INSERT INTO Popups (ID, Title, ContextString, HelpID, RV) VALUES (?, ?, ?, ?, ?)"),
                 {i, QStringLiteral("Popup %1").arg(i), QStringLiteral("Popup%1").arg(i), 5000 + i, PageDocument(i)});
    }
    db.Execute(QStringLiteral("COMMIT"));
  }
  Tdm module;
  // Pauses asked for through this hook return at once and do not count as time spent on the
  // sources.
  module.Hooks.Sleep = [](int) {};
  dm = &module;
  if (!module.OpenProjectDatabase(project, false)) return 1;
  module.SetProjectProperty(ProjectProp::OutputFileName, QStringLiteral("Bench"));
  module.SetProjectProperty(ProjectProp::HelpTitle, QStringLiteral("Bench"));

  TOutputRegistry outputs;
  TCompileSession session(module, outputs);
  session.FCommandLineFormat = QStringLiteral("winhelp");
  TWinHelpCompiler compiler(module, &session);
  QElapsedTimer timer;
  timer.start();
  // A result of 1 is success here: the exit status at the end is 0 only for that value.
  const int result = compiler.Compile32bit();
  std::printf("sources: %d files for %d pages and %d popups in %lld ms (result %d)\n", int(compiler.FRtfFiles.size()),
              pages, popups, timer.elapsed(), result);

  // One short fragment full of markers is repeated until the text reaches 20,971,520 bytes. It
  // overshoots by less than one fragment, so the whole-number division below prints 20 MB.
  QByteArray big;
  const QByteArray page =
      "[$#FOOTNOTE]p[$#2BAR][$#KEEPN]\\pard A[$#ENDKEEPN]{\\listtext x}\\par\\pard Text of the page [$#2QC2]\r\n";
  while (big.size() < 20 * 1024 * 1024) big += page;
  // Restarted after the text is built, so neither that nor the compile is in the second figure.
  timer.restart();
  const QByteArray rewritten = RewriteWinHelpRtf(big, {{QStringLiteral("3")}, false, {}});
  std::printf("rewriting %lld MB: %lld ms (%lld bytes out)\n", big.size() / (1024 * 1024), timer.elapsed(),
              rewritten.size());
  // The project is closed while dm still points to the module; only then is the pointer cleared.
  module.CloseProjectDatabase();
  dm = nullptr;
  return result == 1 ? 0 : 1;
}
