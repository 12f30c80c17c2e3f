// bench_pocketpc.cpp
//
// bench_pocketpc [pages]: makes a project from the template with the given
// number of pages (default 1,000), each with text, a table, a picture, a link
// to the next page and a keyword, then times the whole Pocket PC compile:
// contents, pages, index, the saved file and the link file (target under 2 s).
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "common/bench_documents.h"
#include "common/bench_project.h"

#include <cstdio>

#include "app/globals.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "compile/compile_options.h"
#include "compile/compile_registry.h"
#include "compile/compile_session.h"
#include "compile/topic_html_writer.h"
#include "output/pocketpc/pocketpc_compiler.h"
#include "platform/db/connection.h"
#include "platform/sys/files.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

using namespace zeruzi;

// Only the call to Compile is timed. The exit code is 1 when the project cannot be opened or the
// compile reports failure, otherwise 0.
int main(int argc, char** argv) {
  // Qt picks its platform plugin while the application object is constructed, so this has to come
  // first; offscreen lets the run work without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int pages = argc > 1 ? std::atoi(argv[1]) : 1000;
  QTemporaryDir dir;
  plIni = TIniSettings();
  // The settings file sits in the temporary folder, which is deleted with dir at the end of the
  // run.
  plIni.IniFile = dir.filePath(QStringLiteral("settings.ini"));
  if (!SL_UI_TEXTS) CreateUITextTables();
  LoadEnglish();
  InstallTopicHtmlWriter();
  const QString project = dir.filePath(QStringLiteral("Bench/Bench.mdb"));
  QDir().mkpath(dir.filePath(QStringLiteral("Bench")));
  FileCopy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + QStringLiteral("/Templates/MasterDatabase.mdb"), project);
  {
    // The block ends this connection's life before the module opens the same database file.
    zdb::TADOConnection db(nullptr, QStringLiteral("bench"));
    db.Open(project);
    db.Execute(QStringLiteral("DELETE FROM Topics"));
    // One transaction spans all the inserts, so the rows are not committed one at a time.
    db.Execute(QStringLiteral("BEGIN"));
    bench::InsertBenchChapters(
        db, pages, [](int page) { return bench::SmallHelpPage(page, true, true); },
        [&db, pages](int i) {
          db.Execute(QStringLiteral("INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES (?, ?, ?)"),
                     {QStringLiteral("keyword %1").arg(i), QStringLiteral("Page%1").arg(i), QStringLiteral("Page %1").arg(i)});
          db.Execute(QStringLiteral("INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (?, 0, ?, ?)"),
                     {i, i, QStringLiteral("keyword %1").arg(i)});
          // The target is the next page, wrapping at the end: with 1000 pages, i = 999 links to
          // Page1000 and i = 1000 gives 0 + 1, back to Page1.
          db.Execute(QStringLiteral("INSERT INTO Links (LinkID, LinkToCS, LinkType, LinkFromCS) VALUES (?, ?, 'T', ?)"),
                     {100000 + i, QStringLiteral("Page%1").arg(i % pages + 1), QStringLiteral("Page%1").arg(i)});
        });
    db.Execute(QStringLiteral("COMMIT"));
  }
  Tdm module;
  // An empty hook, so pauses requested through it add nothing to the measured time.
  module.Hooks.Sleep = [](int) {};
  dm = &module;
  if (!module.OpenProjectDatabase(project, false)) return 1;
  module.SetProjectProperty(ProjectProp::OutputFileName, QStringLiteral("Bench"));
  module.SetProjectProperty(ProjectProp::HelpTitle, QStringLiteral("Bench"));

  TOutputRegistry outputs;
  RegisterPocketPcOutput(outputs);
  TCompileSession session(module, outputs);
  session.FCommandLineFormat = QStringLiteral("pocketpc");
  LoadCompileControls(module, session.Controls, {}, false);
  LoadCompileControls(module, session.Controls, {}, true);
  // Ticked after both loads, so that loaded values cannot replace these two choices.
  session.Controls.SetChecked(QStringLiteral("xbxLinkToContents"), true);
  session.Controls.SetChecked(QStringLiteral("xbxLinkToIndex"), true);
  QElapsedTimer timer;
  timer.start();
  const TCompileResult result = session.Compile(QStringLiteral("pocketpc"));
  // A failed compile still prints its line, with the message in place of "ok"; QFileInfo gives
  // size 0 for a file that does not exist.
  std::printf("Pocket PC file of %d pages: %lld ms, %lld bytes (%s)\n", pages, timer.elapsed(),
              QFileInfo(result.outputFile).size(), result.ok ? "ok" : qPrintable(result.message));
  module.CloseProjectDatabase();
  // The global points at a local object, so it is cleared before module is destroyed on return.
  dm = nullptr;
  return result.ok ? 0 : 1;
}
