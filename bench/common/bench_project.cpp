// bench_project.cpp
//
// Finding or generating the benches' large project and making their private
// working copy of it.
#include "common/bench_project.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "app/globals.h"
#include "app/plini.h"
#include "platform/db/connection.h"
#include "platform/sys/files.h"
#include "store/tq_dm.h"

namespace zeruzi::bench {

// Tries the command line, then an existing file, then the generator. An existing file is accepted
// by name alone, without looking at makeArguments, so fileName has to differ whenever the
// arguments do.
QString BenchProjectSource(int argc, char** argv, const QString& fileName, const QStringList& makeArguments) {
  QString source;
  // Stopping one short of argc keeps argv[i + 1] a real argument, so a trailing --project without
  // a path is ignored. If the option is repeated, the last one wins.
  for (int i = 1; i + 1 < argc; ++i)
    if (QByteArray(argv[i]) == "--project") source = QString::fromLocal8Bit(argv[i + 1]);
  if (!source.isEmpty()) return source;
  source = QDir::temp().filePath(fileName);
  if (QFileInfo::exists(source)) return source;
  // Blocks until the generator ends. A generator that cannot start or crashes gives a negative
  // code, so it also ends in the empty string.
  const int rc = QProcess::execute(QStringLiteral(ZERUZI_MAKE_PROJECT), makeArguments + QStringList{source});
  return rc == 0 ? source : QString();
}

QStringList RealisticProjectArguments(int pages, int textSize) {
  return {QStringLiteral("--rich"), QStringLiteral("--pages"), QString::number(pages), QStringLiteral("--links-per-page"),
          QStringLiteral("7"), QStringLiteral("--doc-size"), QString::number(textSize)};
}

// Both numbers are in the name so that projects of different sizes are not mistaken for each
// other. bench_db spells out the name for 10000 and 4000 itself, so a new pattern must be repeated
// there.
QString RealisticProjectFileName(int pages, int textSize) {
  return QStringLiteral("zeruzi-bench-realistic-%1-%2.mdb").arg(pages).arg(textSize);
}

QString RealisticProjectSource(int argc, char** argv, int pages, int textSize) {
  return BenchProjectSource(argc, argv, RealisticProjectFileName(pages, textSize), RealisticProjectArguments(pages, textSize));
}

// ProjectPath is set even if copying fails, so callers check IsValid() first. The program's
// globals change only once the copy exists.
TBenchProjectCopy::TBenchProjectCopy(const QString& source) {
  ProjectPath = Work.filePath(QStringLiteral("Bench.mdb"));
  if (!Work.isValid() || source.isEmpty() || !QFile::copy(source, ProjectPath)) return;
  // QFile::copy carries the source's permissions over, so a read-only source would otherwise give
  // a copy that cannot be written.
  QFile::setPermissions(ProjectPath, QFile::ReadOwner | QFile::WriteOwner);
  WS_PROJECTS_FOLDER = Work.path() + u'/';
  plIni.IniFile = Work.filePath(QStringLiteral("ZeDaziSettings.ini"));
  S_USER_NAME = QStringLiteral("bench");
  Valid = true;
}

void InsertBenchChapters(zdb::TADOConnection& db, int pages, const std::function<QByteArray(int)>& page,
                         const std::function<void(int)>& more) {
  for (int i = 1; i <= pages; ++i) {
    const bool heading = i % 20 == 1;
    // Integer division finds the chapter's heading: page 25 gives 24 / 20 = 1 and so parent 21,
    // while page 20 still belongs to heading 1. Headings themselves are 1, 21, 41 and so on, under
    // parent 0.
    const int parent = heading ? 0 : ((i - 1) / 20) * 20 + 1;
    db.Execute(QStringLiteral("INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ImageIndex, ContextString, "
                              "HelpID, RV) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {i, parent, i, QStringLiteral("Page %1").arg(i), heading ? QStringLiteral("H") : QStringLiteral("T"),
                heading ? 1 : 9, QStringLiteral("Page%1").arg(i), 1000 + i, page(i)});
    // Runs after the topic's own row is in. The default is an empty function, and calling that
    // would throw.
    if (more) more(i);
  }
}

// Page 45 is filed under "keyword 45", "paragraph 5" and "topic 45". Pages 5 and 25 share
// "paragraph 5", which gives keywords with several pages. Only the first of the three gets a Keys
// row.
void InsertBenchKeywords(zdb::TADOConnection& db, int i) {
  db.Execute(QStringLiteral("INSERT INTO Keys (ParentID, Sequence, Keyword) VALUES (0, ?, ?)"), {i, QStringLiteral("keyword %1").arg(i)});
  for (const QString& keyword : {QStringLiteral("keyword %1").arg(i), QStringLiteral("paragraph %1").arg(i % 20),
                                 QStringLiteral("topic %1").arg(i)}) {
    db.Execute(QStringLiteral("INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES (?, ?, ?)"),
               {keyword, QStringLiteral("Page%1").arg(i), QStringLiteral("Page %1").arg(i)});
  }
}

TBenchTemplateProject::TBenchTemplateProject() : FModule(std::make_unique<Tdm>()) {
  // The trailing slash matters, because the settings file name is appended directly to this
  // string.
  WS_PROJECTS_FOLDER = Work.filePath(QStringLiteral("Settings/"));
  QDir().mkpath(WS_PROJECTS_FOLDER);
  plIni.IniFile = WS_PROJECTS_FOLDER + QStringLiteral("ZeDaziSettings.ini");
  S_USER_NAME = WS_LOGIN_NAME = QStringLiteral("bench");
  const QString project = Work.filePath(QStringLiteral("Bench.mdb"));
  if (!FileCopy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR "/Templates/MasterDatabase.mdb"), project)) {
    FError = QStringLiteral("no template");
    return;
  }
  // Replaces the module's waiting with nothing, so pauses do not count in the timings.
  FModule->Hooks.Sleep = [](int) {};
  // Made current before opening, and it stays current if opening fails; a missing template returns
  // earlier and leaves dm as it was.
  dm = FModule.get();
  if (!FModule->OpenProjectDatabase(project, false)) FError = QStringLiteral("open failed");
}

// Clears dm only if it still points here, so a module made current later is kept. This body runs
// before the members go, and Work, declared first, is removed after the module.
TBenchTemplateProject::~TBenchTemplateProject() {
  if (dm == FModule.get()) dm = nullptr;
}

}  // namespace zeruzi::bench
