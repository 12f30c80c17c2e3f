// command_line_compile.cpp
//
// The command-line compile: one session over one opened project, one compile
// per output word, the settings file read again by every compile (each
// output's routine reads its own section and the shared ones).
#include "compile/command_line_compile.h"

#include <QFileInfo>
#include <QTextStream>

#include <memory>

#include "app/diagnostic_log.h"
#include "compile/compile_options.h"
#include "compile/compile_registry.h"
#include "compile/compile_session.h"
#include "platform/sys/profile.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"
#include "store/tq_project.h"

namespace zeruzi {

namespace {

const QString kCompileOptions = QStringLiteral("Compile Options");

// Nobody sits at a command-line run: whatever it would ask or tell the user
// is printed and answered as Escape would, so no window appears and the run
// never waits.
class THeadlessResponder : public IDialogResponder {
 public:
  explicit THeadlessResponder(QTextStream& out) : FOut(out) {}
  TDialogAnswer Respond(TDialogRequest& request) override {
    QString text = request.text.isEmpty() ? request.formName : request.text;
    text.replace(u'\n', u' ').remove(u'\r');
    FOut << (request.caption.isEmpty() ? QString() : request.caption + QStringLiteral(": ")) << text << "\n";
    FOut.flush();
    MainLog().LogMessage(QStringLiteral("Command-line run answered: ") + text);
    return SafeAnswer(request);
  }

 private:
  QTextStream& FOut;
};

std::function<void(Tdm&)>& HeadlessModuleSetup() {
  static std::function<void(Tdm&)> setup;
  return setup;
}

}  // namespace

void SetHeadlessModuleSetup(std::function<void(Tdm&)> setup) { HeadlessModuleSetup() = std::move(setup); }

THeadlessRun::THeadlessRun(QTextStream& out) : FPreviousResponder(InstalledDialogResponder()) {
  if (!FPreviousResponder) InstallDialogResponder(std::make_shared<THeadlessResponder>(out));
  FModule = std::make_unique<Tdm>();
  FModule->Hooks.Sleep = [](int) {};
  FModule->RecordInProgramSettings = false;
  // The translated compile reads the project's language from its own database.
  if (HeadlessModuleSetup()) HeadlessModuleSetup()(*FModule);
  FPreviousModule = dm;
  dm = FModule.get();
}

THeadlessRun::~THeadlessRun() {
  dm = FPreviousModule;
  FModule.reset();
  if (!FPreviousResponder) InstallDialogResponder(nullptr);
}

int RunOnHeadlessProject(const QString& projectPath, QTextStream& out, const QString& logName,
                         const QString& failurePrefix, const std::function<int(Tdm&)>& work) {
  MainLog().LogMessage(QStringLiteral("BEGIN ") + logName + u' ' + projectPath);
  if (!QFileInfo(projectPath).isFile()) {
    out << "The project " << projectPath << " was not found.\n";
    out.flush();
    return 2;
  }
  THeadlessRun run(out);
  Tdm& module = run.Module();
  int exitCode = 0;
  try {
    if (!module.OpenProjectDatabase(projectPath, false)) {
      out << "The project " << projectPath << " could not be opened.\n";
      exitCode = 2;
    } else {
      exitCode = work(module);
    }
    module.CloseProjectDatabase();
  } catch (const std::exception& e) {
    MainLog().LogError(logName + QStringLiteral(" exception: ") + QString::fromUtf8(e.what()));
    out << failurePrefix << QString::fromUtf8(e.what()) << "\n";
    exitCode = exitCode == 0 ? 1 : exitCode;
  }
  out.flush();
  MainLog().LogMessage(QStringLiteral("END ") + logName);
  return exitCode;
}

TCompileSettingsRun ReadCompileSettingsRun(const QString& settingsFile) {
  TCompileSettingsRun run;
  const QStringList keys = {QStringLiteral("FormatToCompileTo"), QStringLiteral("SecondCompile"),
                            QStringLiteral("ThirdCompile"),      QStringLiteral("FourthCompile"),
                            QStringLiteral("FifthCompile"),      QStringLiteral("SixthCompile"),
                            QStringLiteral("SeventhCompile")};
  for (const QString& key : keys) {
    const QString word = NormalizedOutputWord(GetPrivateProfileString(kCompileOptions, key, QString(), settingsFile));
    if (!word.isEmpty()) run.outputs << word;
  }
  run.closeAfterCompile =
      GetPrivateProfileString(kCompileOptions, QStringLiteral("CloseAfterCompile"), QStringLiteral("Y"), settingsFile)
          .trimmed() == QLatin1String("Y");
  return run;
}

int RunCommandLineCompile(const QString& projectPath, const QString& settingsFile, const TOutputRegistry& outputs,
                          QTextStream& out) {
  MainLog().LogMessage(QStringLiteral("BEGIN RunCommandLineCompile ") + settingsFile);
  if (settingsFile.trimmed().isEmpty()) {
    out << "No compile settings file was named: give its path after -compile=, as in "
           "-compile=/path/to/settings.ini.\n";
    out.flush();
    return 2;
  }
  if (!QFileInfo(settingsFile).isFile()) {
    out << "The compile settings file " << settingsFile << " was not found.\n";
    out.flush();
    return 2;
  }
  const TCompileSettingsRun run = ReadCompileSettingsRun(settingsFile);
  if (run.outputs.isEmpty()) {
    out << "The compile settings file " << settingsFile << " names no output (Compile Options/FormatToCompileTo).\n";
    out.flush();
    return 2;
  }
  if (!QFileInfo(projectPath).isFile()) {
    out << "The project " << projectPath << " was not found.\n";
    out.flush();
    return 2;
  }

  int exitCode = 0;
  THeadlessRun headless(out);
  Tdm* module = &headless.Module();
  try {
    if (!module->OpenProjectDatabase(projectPath, false)) {
      out << "The project " << projectPath << " could not be opened.\n";
      exitCode = 2;
    } else if (module->ds->FieldByName(QStringLiteral("Language")).AsString() == u"Migratev2") {
      // A version-2 project whose conversion failed keeps its pages as they
      // were; compiling it would give empty pages and report success.
      out << "The project " << projectPath << " could not be brought up to date; nothing was compiled.\n";
      exitCode = 2;
    } else {
      for (const QString& word : run.outputs) {
        TCompileSession session(*module, outputs);
        session.FCommandLineFormat = word;
        session.FCommandLineIni = settingsFile;
        session.LoadProjectFlags();
        // The options as the compile dialog would show them for this output.
        LoadCompileControls(*module, session.Controls, session.TranslationLanguage, false);
        LoadCompileControls(*module, session.Controls, session.TranslationLanguage, true);
        if (word == QLatin1String("rtf")) {
          session.Controls.SetChecked(QStringLiteral("cbxDocPrintable"), false);
          session.Controls.SetChecked(QStringLiteral("cbxDocRtf"), true);
        }
        session.SetCompileTranslation(session.Controls.Checked(QStringLiteral("xbxCompileTr")));
        const TCompileResult result = session.Compile(word);
        if (result.ok) {
          out << word << ": " << result.outputFile << "\n";
          // A compile that wrote its sources but could not finish them says why.
          if (!result.message.isEmpty()) out << result.message << "\n";
        } else {
          out << word << ": FAILED: " << (result.message.isEmpty() ? QStringLiteral("the compile failed") : result.message)
              << "\n";
          exitCode = 1;
        }
        out.flush();
      }
      // What the settings file stores with the project (output names, copy
      // folders, home page and the like) stays after the run, as it would
      // after a compile from the window.
      TProjectCommands(*module).btnSaveProjectClick(TSaveSender::Other);
      // Save All logs its failures and goes on; a run whose results were not
      // kept is not done.
      if (module->rvProperties.Modified()) {
        out << "The project could not be saved after the compile; what the compile settings file stores with it "
               "was lost (the diagnostic log says why).\n";
        exitCode = 1;
      }
    }
    module->CloseProjectDatabase();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("RunCommandLineCompile exception: ") + QString::fromUtf8(e.what()));
    out << "The compile stopped: " << QString::fromUtf8(e.what()) << "\n";
    exitCode = exitCode == 0 ? 1 : exitCode;
  }
  out.flush();
  MainLog().LogMessage(QStringLiteral("END RunCommandLineCompile"));
  return exitCode;
}

}  // namespace zeruzi
