// bench_winhelpimport.cpp
//
// bench_winhelpimport [pages]: makes the HTML Help bench's project (default
// 1,000 pages in chapters, each with text, a picture and three keywords),
// writes its WinHelp sources with the program's own WinHelp output, then
// times their import into a new project made from the template: the reading
// of the topic files, project file and contents file, and the conversion of
// the imported texts into page documents (target: under 20 s together).
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

#include "app/globals.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "common/bench_documents.h"
#include "common/bench_project.h"
#include "compile/compile_registry.h"
#include "compile/compile_session.h"
#include "import/winhelp/winhelp_import.h"
#include "output/winhelp/winhelp_compiler.h"
#include "platform/db/connection.h"
#include "platform/sys/files.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

using namespace zeruzi;

namespace {

// Leaves only the page number open, as InsertBenchChapters expects of the function that makes its
// pages.
QByteArray PageDocument(int page) { return bench::SmallHelpPage(page, false, true); }

// Makes the folder, copies the empty master database into it and returns the path of the copy. It
// is used twice: for the project that is written out as WinHelp sources, and for the one these are
// read back into.
QString FromTemplate(const QString& folder, const QString& name) {
  QDir().mkpath(folder);
  const QString path = folder + u'/' + name + QStringLiteral(".mdb");
  FileCopy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + QStringLiteral("/Templates/MasterDatabase.mdb"), path);
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int pages = argc > 1 ? std::atoi(argv[1]) : 1000;
  QTemporaryDir dir;
  // Default settings and an ini file in the temporary folder keep the run apart from the user's
  // own settings.
  plIni = TIniSettings();
  plIni.IniFile = dir.filePath(QStringLiteral("settings.ini"));
  if (!SL_UI_TEXTS) CreateUITextTables();
  LoadEnglish();
  const QString project = FromTemplate(dir.filePath(QStringLiteral("Bench")), QStringLiteral("Bench"));
  {
    // Closed at the end of this block, before the module opens the same database.
    zdb::TADOConnection db(nullptr, QStringLiteral("bench"));
    db.Open(project);
    db.Execute(QStringLiteral("DELETE FROM Topics"));
    db.Execute(QStringLiteral("BEGIN"));
    // Each page gets three keywords, and two of them are its own. Page 25 has "keyword 25",
    // "paragraph 5" and "topic 25"; since the middle one repeats every 20 pages, 1,000 pages put
    // 50 topics under each paragraph keyword.
    bench::InsertBenchChapters(db, pages, PageDocument, [&db](int i) {
      for (const QString& keyword : {QStringLiteral("keyword %1").arg(i), QStringLiteral("paragraph %1").arg(i % 20),
                                     QStringLiteral("topic %1").arg(i)}) {
        // The page number serves as the sequence, so the three keywords of a page share one value.
        db.Execute(QStringLiteral("INSERT INTO Keys (ParentID, Sequence, Keyword) VALUES (0, ?, ?)"), {i, keyword});
        db.Execute(QStringLiteral("INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES (?, ?, ?)"),
                   {keyword, QStringLiteral("Page%1").arg(i), QStringLiteral("Page %1").arg(i)});
      }
    });
    db.Execute(QStringLiteral("COMMIT"));
  }
  Tdm module;
  // Waiting through this hook is turned off, so it does not lengthen the run.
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
  compiler.Compile32bit();
  // The file name must follow the OutputFileName set above, as the import starts from this project
  // file.
  const QString hpj = plIni.DirWinHelp + QStringLiteral("/Bench.hpj");
  std::printf("WinHelp sources: %d topic files in %lld ms\n", int(compiler.FRtfFiles.size()), timer.elapsed());
  // The same module opens the imported project later, so the first one is closed here.
  module.CloseProjectDatabase();

  const QString target = FromTemplate(dir.filePath(QStringLiteral("Back")), QStringLiteral("Back"));
  TWinHelpImportRequest request;
  request.projectFile = hpj;
  request.database = target;
  request.imagesFolder = dir.filePath(QStringLiteral("Back/Images"));
  request.title = QStringLiteral("Bench");
  // This one start covers both halves of the import. The clock is not restarted after the reading,
  // so with 4,000 ms read and 9,000 ms in total the conversion is shown as 5,000 ms, which
  // includes opening the new project.
  timer.restart();
  const TWinHelpImportResult result = ImportWinHelpSources(request);
  const qint64 readMs = timer.elapsed();
  std::printf("read: %d topics, %d popups, %d headings in %lld ms%s\n", result.topics, result.popups, result.headings,
              readMs, result.ok ? "" : qPrintable(QStringLiteral(" FAILED: ") + result.error));
  // The new project is opened only if the reading worked.
  if (!result.ok || !module.OpenProjectDatabase(target, false)) return 1;
  // The second half works on the project open in the module, so it can only come after the opening
  // above.
  const bool converted = FinishWinHelpImport(module);
  const qint64 totalMs = timer.elapsed();
  std::printf("converted in %lld ms; import total %lld ms (target under 20000 ms)%s\n", totalMs - readMs, totalMs,
              converted ? "" : " FAILED");
  module.CloseProjectDatabase();
  dm = nullptr;
  // The target decides the exit status as well: a total of 19,999 ms passes, while 20,000 ms fails
  // even if everything was converted.
  return converted && totalMs < 20000 ? 0 : 1;
}
