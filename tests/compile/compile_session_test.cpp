// compile_session_test.cpp
//
// The compile session: dispatch through the output registry, outside programs
// with real processes, and the command-line compile over a real project.
#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <QTimer>

#include "app/ui_texts.h"
#include "compile/command_line_compile.h"
#include "compile/compile_lock.h"
#include "compile/compile_registry.h"
#include "compile/compile_session.h"
#include "compile_fixture.h"
#include "platform/richview/richviewedit.h"
#include "platform/ui/modal.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// Checks how a compile session runs output routines, shares a project with other compiles, starts
// outside programs and serves the command line. Most tests register small lambdas in a
// TOutputRegistry in place of real compilers, so what is checked is the session's own work:
// lookup, flags, locking and error reports. The process tests run real shell commands, and the
// lock tests use real lock files beside them. The command-line tests begin with MakeProjectFile
// alone, since RunCommandLineCompile is given the path of the project rather than an open module.
class CompileSessionTest : public CompileTest {};

TEST_F(CompileSessionTest, DispatchRunsTheRegisteredRoutineAndRefusesUnknownWords) {
  OpenNewProject();
  TOutputRegistry outputs;
  int runs = 0;
  // The routine is registered as htmlhelp and called below as HtmlHelp, so the lookup has to
  // ignore case.
  outputs.Add({u"htmlhelp"_s, [&](TCompileSession& session) {
                 ++runs;
                 EXPECT_TRUE(session.Compiling());
                 // A second compile while this one runs is refused and runs nothing.
                 EXPECT_FALSE(session.Compile(u"htmlhelp"_s).ok);
                 return TCompileResult{true, u"/out/Demo.chm"_s, {}};
               }});
  TCompileSession session(*module, outputs);
  // Set beforehand, as if left over from a cancelled compile; otherwise the check after the run
  // would prove nothing.
  session.FCancelRequested = true;

  const TCompileResult done = session.Compile(u"HtmlHelp"_s);
  EXPECT_TRUE(done.ok);
  EXPECT_EQ(done.outputFile, u"/out/Demo.chm"_s);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(session.FCancelRequested) << "each compile starts with the cancel flag cleared";
  EXPECT_FALSE(session.Compiling());

  // An unknown word gives a failed result whose message names the word, not an exception.
  const TCompileResult missing = session.Compile(u"pdf"_s);
  EXPECT_FALSE(missing.ok);
  EXPECT_TRUE(missing.message.contains(u"not available"_s)) << missing.message.toStdString();
  EXPECT_TRUE(missing.message.contains(u"pdf"_s));
}

// While another compile of the project holds its lock, a compile from the
// dialog shows that it waits and runs once the lock is free, or runs nothing
// when the author cancels; a command-line compile gives up at once.
TEST_F(CompileSessionTest, ACompileWaitsForAnotherCompileOfTheProjectOrIsCancelled) {
  OpenNewProject();
  enum class TEnd { Released, Cancelled, CommandLine };
  for (const TEnd end : {TEnd::Released, TEnd::Cancelled, TEnd::CommandLine}) {
    SCOPED_TRACE(int(end));
    TOutputRegistry outputs;
    int runs = 0;
    outputs.Add({u"htmlhelp"_s, [&](TCompileSession&) {
                   ++runs;
                   return TCompileResult{true, u"/out/Demo.chm"_s, {}};
                 }});
    TCompileSession session(*module, outputs);
    // A non-empty command-line format is what makes the session give up instead of waiting.
    if (end == TEnd::CommandLine) session.FCommandLineFormat = u"htmlhelp"_s;
    auto other = std::make_unique<TCompileLock>(module->ProjectFile());
    // A second lock object in this same process plays the other compile, so the lock has to
    // exclude holders within one process too.
    ASSERT_TRUE(other->TryLock());
    QStringList statuses;
    session.OnStatus = [&](const QString& status) {
      statuses << status;
      // The first status arrives once the session is already waiting. The timer fires 300 ms
      // later, and only if that wait keeps processing events; a wait that blocked the event loop
      // would never see the lock freed or the flag set.
      QTimer::singleShot(300, [&] {
        if (end == TEnd::Released) other.reset();
        else session.FCancelRequested = true;
      });
    };
    const TCompileResult result = session.Compile(u"htmlhelp"_s);
    // Only the released lock leads to a run: Released gives ok and 1 run, Cancelled and
    // CommandLine give a failure and 0 runs.
    EXPECT_EQ(result.ok, end == TEnd::Released) << result.message.toStdString();
    EXPECT_EQ(runs, end == TEnd::Released ? 1 : 0);
    if (end == TEnd::CommandLine) {
      EXPECT_TRUE(statuses.isEmpty());
      EXPECT_EQ(result.message, AnotherCompileRunningText());
    } else {
      EXPECT_EQ(statuses.value(0), GetUIText(u"IDS_WAITING_FOR_OTHER_COMPILE"_s));
      EXPECT_TRUE(statuses.value(0).contains(u"another compile of this project"_s)) << statuses.value(0).toStdString();
    }
    // Giving up has to clear the running state as well, or the session would refuse its next
    // compile.
    EXPECT_FALSE(session.Compiling());
  }
  // The lock is gone with the compile that held it.
  TCompileLock after(module->ProjectFile());
  EXPECT_TRUE(after.TryLock());
}

// A compile that was killed leaves its lock file; the next compile takes it
// over because its process is gone. A lock of a running process holds.
TEST_F(CompileSessionTest, ALockLeftByAProcessThatIsGoneIsTakenOver) {
  OpenNewProject();
  // The lock file as this process writes it, then under the id of a process that has ended.
  QString path;
  QByteArray written;
  {
    // The probe is used to learn the path and the content of a lock file; leaving the block
    // releases the lock and removes the file.
    TCompileLock probe(module->ProjectFile());
    path = probe.LockFilePath();
    ASSERT_TRUE(probe.TryLock());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    written = file.readAll();
  }
  ASSERT_FALSE(QFile::exists(path));
  const QByteArray ownPid = QByteArray::number(QCoreApplication::applicationPid());
  // The cases below replace only the leading process id, so this layout, the id followed by a
  // newline, has to hold first.
  ASSERT_TRUE(written.startsWith(ownPid + '\n'));
  QProcess gone;
  gone.start(u"true"_s, {});
  ASSERT_TRUE(gone.waitForStarted(10000));
  // The id is read while QProcess still knows it, since processId() gives 0 once the process has
  // finished.
  const qint64 gonePid = gone.processId();
  // Waiting for the end also reaps the child, so its id no longer belongs to a process.
  ASSERT_TRUE(gone.waitForFinished(10000));
  struct Case {
    qint64 pid;
    bool taken;
  };
  const Case cases[] = {{gonePid, true}, {QCoreApplication::applicationPid(), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pid);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Only the id changes; the rest stays as this process wrote it, so the outcome depends on
    // whether that process is alive.
    file.write(QByteArray::number(c.pid) + written.mid(ownPid.size()));
    file.close();
    TCompileLock lock(module->ProjectFile());
    EXPECT_EQ(lock.TryLock(), c.taken);
    // A refused lock leaves the file in place, so the test removes the one it wrote itself.
    if (!c.taken) QFile::remove(path);
  }
}

TEST_F(CompileSessionTest, ARoutineThatThrowsFailsTheCompileAndIsLogged) {
  OpenNewProject();
  TOutputRegistry outputs;
  // The exception has to end inside Compile: it becomes a failed result, the running state is
  // cleared and the text goes to the log.
  outputs.Add({u"website"_s, [](TCompileSession&) -> TCompileResult { throw std::runtime_error("disk full"); }});
  TCompileSession session(*module, outputs);
  const TCompileResult result = session.Compile(u"website"_s);
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(session.Compiling());
  EXPECT_TRUE(Logged(u"Compile exception: disk full"_s));
}

// One run of an outside program; an exitCode of -1 stands for a program that could not be started.
struct ProcessCase {
  const char* name;
  QString program;
  QStringList args;
  int exitCode;
};

TEST_F(CompileSessionTest, RunProcessAndWaitGivesTheExitCode) {
  OpenNewProject();
  TOutputRegistry outputs;
  TCompileSession session(*module, outputs);
  const ProcessCase cases[] = {
      {"exit code 2", u"sh"_s, {u"-c"_s, u"exit 2"_s}, 2},
      {"success", u"sh"_s, {u"-c"_s, u"exit 0"_s}, 0},
      {"missing program", tmp.path() + u"/no-such-compiler"_s, {}, -1},
      {"empty program", QString(), {}, -1},
  };
  for (const ProcessCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(session.RunProcessAndWait(c.program, c.args), c.exitCode);
  }
}

TEST_F(CompileSessionTest, RunProcessAndWaitPassesArgumentsUnchangedInTheWorkingFolder) {
  OpenNewProject();
  TOutputRegistry outputs;
  TCompileSession session(*module, outputs);
  const QString folder = tmp.path() + u"/work folder"_s;
  QDir().mkpath(folder);
  // Each argument would be changed by a shell or by careless quoting: a space, double quotes, an
  // apostrophe, a variable with a semicolon, and an empty string.
  const QStringList args = {u"two words"_s, u"say \"hi\""_s, u"it's"_s, u"$HOME; rm -rf x"_s, u""_s};
  // The sh after the script becomes $0, so the arguments under test start at $1 and "$@" yields
  // exactly those. The relative args.txt lands in the working folder, whose name has a space as
  // well.
  const int code = session.RunProcessAndWait(
      u"sh"_s, QStringList{u"-c"_s, u"for a in \"$@\"; do printf '%s\\n' \"$a\"; done > args.txt"_s, u"sh"_s} + args,
      folder);
  ASSERT_EQ(code, 0);
  QFile written(folder + u"/args.txt"_s);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << "the program ran in the working folder";
  // The loop prints one line per argument, so the empty last one shows as a blank line: the file
  // ends with two newlines, just as the join plus a final newline does.
  EXPECT_EQ(QString::fromUtf8(written.readAll()), args.join(u'\n') + u'\n');
}

TEST_F(CompileSessionTest, RunProcessAndWaitStopsAtTheCancelFlag) {
  OpenNewProject();
  TOutputRegistry outputs;
  TCompileSession session(*module, outputs);
  session.FCancelRequested = true;
  // With the flag already set the call returns -1 without waiting out the 30 seconds, the same
  // value as for a program that cannot start.
  EXPECT_EQ(session.RunProcessAndWait(u"sh"_s, {u"-c"_s, u"sleep 30"_s}), -1);
}

TEST_F(CompileSessionTest, CopyingACompiledFileReplacesTheTargetSilentlyAndTakesNothingElse) {
  OpenNewProject();
  TOutputRegistry outputs;
  TCompileSession session(*module, outputs);
  const QString first = WriteFile(u"Demo.chm"_s, "new help");
  const QString second = WriteFile(u"DemoPopups.hlp"_s, "popups");
  // The target already exists with other content, so the first copy has to replace it without
  // asking.
  const QString target = WriteFile(u"copy of Demo.chm"_s, "old help");
  QDir().mkpath(tmp.path() + u"/out"_s);
  ASSERT_TRUE(session.CopyCompiledFile(first, target));
  ASSERT_TRUE(session.CopyCompiledFile(second, tmp.path() + u"/out/DemoPopups.hlp"_s));
  QFile copied(target);
  ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
  EXPECT_EQ(copied.readAll(), QByteArray("new help"));
  EXPECT_EQ(QDir(tmp.path() + u"/out"_s).entryList(QDir::Files), QStringList{u"DemoPopups.hlp"_s})
      << "the second copy takes only its own file";
  // The session reuses one file operation; a source left in its list would be copied again with
  // the next file.
  EXPECT_TRUE(session.ShellFileOp1.Files().isEmpty());
  EXPECT_FALSE(session.CopyCompiledFile(tmp.path() + u"/missing.chm"_s, target));
  EXPECT_TRUE(dialogs->Shown().empty()) << "no question and no progress window";
}

TEST_F(CompileSessionTest, OnlyTheInvisibleHighlightBackgroundIsRemoved) {
  rv::TRVStyle style;
  // Both copies are taken before any background is set, so styles 1 and 2 do not inherit the value
  // given to style 0.
  style.TextStyles.append(style.TextStyles[0]);
  style.TextStyles.append(style.TextStyles[0]);
  style.TextStyles[0].BackColor = 8053758;
  style.TextStyles[1].BackColor = 0x0000FF;
  rv::TRichViewEdit editor(nullptr, &style);
  editor.RVData()->AddNL(u"marked"_s, 0, 0);
  editor.RVData()->AddNL(u"red"_s, 1, 0);
  TCompileSession::RemoveInvisibleHighlightColors(editor);
  // Style 0 held 8053758 and loses it, style 1 keeps its red, and the untouched style 2 still has
  // no background.
  EXPECT_EQ(style.TextStyles[0].BackColor, rv::clNone);
  EXPECT_EQ(style.TextStyles[1].BackColor, rv::TColor(0x0000FF));
  EXPECT_EQ(style.TextStyles[2].BackColor, rv::clNone);
}

TEST_F(CompileSessionTest, SettingsRunListsTheOutputsInOrderSkippingEmptyOnes) {
  // The section name is in lower case, one output is empty and another has spaces around it. The
  // reader ignores the section's case, skips the empty entry, and turns " PDF " into pdf and
  // WinHelp into winhelp.
  const QString file = WriteFile(u"run.ini"_s,
                                 "[compile options]\r\nFormatToCompileTo=WinHelp\r\nSecondCompile=\r\n"
                                 "ThirdCompile= PDF \r\nCloseAfterCompile=N\r\n");
  const TCompileSettingsRun run = ReadCompileSettingsRun(file);
  EXPECT_EQ(run.outputs, (QStringList{u"winhelp"_s, u"pdf"_s}));
  EXPECT_FALSE(run.closeAfterCompile);
  // Without the key, closing after the compile is the default.
  EXPECT_TRUE(ReadCompileSettingsRun(WriteFile(u"empty.ini"_s, "[Compile Options]\r\n")).closeAfterCompile);
}

TEST_F(CompileSessionTest, CommandLineCompileRunsEachOutputAndPrintsItsFile) {
  MakeProjectFile();
  // The topic starts as not excluded, so the true value read at the end can only come from the
  // settings file's intro=Y.
  Exec(u"INSERT INTO Topics (Title, ContextString, ExcludeHtmlHelp) VALUES ('Intro', 'intro', ?)"_s, {false});
  const QString settings = WriteFile(u"build.ini"_s,
                                     "[Compile Options]\r\nFormatToCompileTo=htmlhelp\r\nSecondCompile=website\r\n"
                                     "[ExcludeTopics]\r\nintro=Y\r\n");
  TOutputRegistry outputs;
  QStringList order;
  // Returns a routine that keeps its own copy of the file name but shares order, which therefore
  // has to outlive the registry's use of it.
  auto stub = [&](const QString& file) {
    return [&order, file](TCompileSession& session) {
      order << session.FCommandLineFormat;
      EXPECT_FALSE(session.FCommandLineIni.isEmpty());
      EXPECT_TRUE(session.Controls.HasCheck(u"xbxAutolink"_s)) << "the options start as the dialog would load them";
      // Writes the topic exclusions of the settings file into the project database, where the last
      // check reads them.
      session.ApplyCommandLineIniSharedSections(u"htmlhelp"_s);
      return TCompileResult{true, file, {}};
    };
  };
  outputs.Add({u"htmlhelp"_s, stub(u"/out/Demo.chm"_s)});
  outputs.Add({u"website"_s, stub(u"/out/web/index.html"_s)});
  QString printed;
  QTextStream out(&printed);

  EXPECT_EQ(RunCommandLineCompile(projectPath, settings, outputs, out), 0);
  EXPECT_EQ(order, (QStringList{u"htmlhelp"_s, u"website"_s}));
  // Each output that succeeds prints one line, its word and its file, in the order of the
  // settings.
  EXPECT_EQ(printed, u"htmlhelp: /out/Demo.chm\nwebsite: /out/web/index.html\n"_s);
  EXPECT_TRUE(Value(u"SELECT ExcludeHtmlHelp FROM Topics WHERE ContextString = 'intro'"_s).toBool());
}

TEST_F(CompileSessionTest, CommandLineCompileFailsForAnOutputThatIsNotAvailable) {
  MakeProjectFile();
  const QString settings =
      WriteFile(u"build.ini"_s, "[Compile Options]\r\nFormatToCompileTo=htmlhelp\r\nSecondCompile=ebook\r\n");
  TOutputRegistry outputs;
  outputs.Add({u"htmlhelp"_s, [](TCompileSession&) { return TCompileResult{true, u"/out/Demo.chm"_s, {}}; }});
  QString printed;
  QTextStream out(&printed);

  // The output that works is listed first: its line is still printed, but one failure is enough to
  // make the exit code non-zero.
  EXPECT_NE(RunCommandLineCompile(projectPath, settings, outputs, out), 0);
  const QStringList lines = printed.split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0], u"htmlhelp: /out/Demo.chm"_s);
  EXPECT_TRUE(lines[1].startsWith(u"ebook: FAILED: "_s)) << lines[1].toStdString();
  EXPECT_TRUE(lines[1].contains(u"not available"_s));
}

TEST_F(CompileSessionTest, CommandLineCompilePrintsWhatACompileWouldAskAndAnswersItSafely) {
  MakeProjectFile();
  const QString settings = WriteFile(u"build.ini"_s, "[Compile Options]\r\nFormatToCompileTo=htmlhelp\r\n");
  TOutputRegistry outputs;
  int answer = -1;
  outputs.Add({u"htmlhelp"_s, [&](TCompileSession&) {
                 // The box is asked for inside the routine, where the run's own responder has to
                 // answer it; a Yes/No question gets No, so nothing is overwritten.
                 answer = ShowMessageBox(u"Compile"_s, u"Overwrite the old help file?"_s, MB_YESNO);
                 return TCompileResult{false, {}, u"the user said no"_s};
               }});
  QString printed;
  QTextStream out(&printed);
  InstallDialogResponder(nullptr);  // as at start-up: no responder yet
  const int code = RunCommandLineCompile(projectPath, settings, outputs, out);
  EXPECT_EQ(InstalledDialogResponder(), nullptr) << "the run's own responder is gone afterwards";
  InstallDialogResponder(dialogs);
  // Here 1 means that a compile ran and failed; a run that could not begin gives 2.
  EXPECT_EQ(code, 1);
  EXPECT_EQ(answer, mrNo);
  // The question is printed when it is asked, so it comes before the result line of its output.
  EXPECT_EQ(printed, u"Compile: Overwrite the old help file?\nhtmlhelp: FAILED: the user said no\n"_s);
}

// One start that has to be refused before any output routine runs.
struct CommandLineRefusal {
  const char* name;
  bool projectExists;
  QByteArray settings;  // empty: no settings file
};

TEST_F(CompileSessionTest, CommandLineCompileRefusesWhatItCannotRun) {
  const CommandLineRefusal cases[] = {
      {"no settings file", true, {}},
      {"no output named", true, "[Compile Options]\r\nCloseAfterCompile=Y\r\n"},
      {"no project", false, "[Compile Options]\r\nFormatToCompileTo=htmlhelp\r\n"},
  };
  TOutputRegistry outputs;
  int runs = 0;
  outputs.Add({u"htmlhelp"_s, [&](TCompileSession&) { ++runs; return TCompileResult{true, {}, {}}; }});
  for (const CommandLineRefusal& c : cases) {
    SCOPED_TRACE(c.name);
    // The first two cases both use Demo.mdb, so the second copies the template over the existing
    // project.
    const QString project = c.projectExists ? MakeProjectFile() : tmp.path() + u"/missing.mdb"_s;
    const QString settings =
        c.settings.isEmpty() ? tmp.path() + u"/missing.ini"_s : WriteFile(u"refused.ini"_s, c.settings);
    QString printed;
    QTextStream out(&printed);
    // All three refusals share exit code 2 and print something, so a calling script can tell them
    // from a failed compile.
    EXPECT_EQ(RunCommandLineCompile(project, settings, outputs, out), 2);
    EXPECT_FALSE(printed.isEmpty());
  }
  EXPECT_EQ(runs, 0);
}

}  // namespace
}  // namespace zeruzi::test
