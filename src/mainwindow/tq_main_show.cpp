// tq_main_show.cpp
//
// The main window's first show: it opens the project the user worked on last
// (or the project named on the command line), or, when none is recorded,
// unpacks the translator package TrData.zip of the program data folder into
// the settings folder and opens its project, with the translations the
// package carries put into the project's Translations folder. A project that
// does not open closes the window and ends the program. Unpacking never writes outside the
// "TrData" folder: members with absolute names, drive letters or ".." are
// refused and logged. A start that never got back to its event loop after
// opening the recorded project (a hang, a kill) leaves a mark beside the
// settings file; the next start then asks before opening that project again,
// so one bad project cannot lock the author out of the program.
#include "mainwindow/tq_main_translation_pages.h"
#include "mainwindow/tq_main.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSplitter>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/program_folders.h"
#include "app/ui_texts.h"
#include "mainwindow/main_settings.h"
#include "app/program_help.h"
#include "mainwindow/tq_splash.h"
#include "platform/sys/paths.h"
#include "platform/sys/sysinfo.h"
#include "platform/ui/application.h"
#include "platform/ui/modal.h"
#include "platform/zip/zip.h"
#include "store/tq_dm.h"
#include "store/tq_project.h"

namespace zeruzi {

using namespace mainkeys;

namespace {

void Warn(const char* key) { TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QString::fromLatin1(key), QString(), MB_OK); }

// The close must not run inside the show event: it is queued.
void CloseLater(TfrmMain* window) { QTimer::singleShot(0, window, [window] { window->close(); }); }

// Beside the settings file that records the last project, so each settings
// folder keeps its own.
QString OpeningMarkFile() {
  return JoinPath(QFileInfo(plIni.IniFile).absolutePath(), QStringLiteral("OpeningProject.dat"));
}

// True when a start that was opening this project ended before it was done.
bool LastStartHungOn(const QString& project) {
  QFile mark(OpeningMarkFile());
  if (!mark.open(QIODevice::ReadOnly)) return false;
  const QString marked = QString::fromUtf8(mark.readAll()).trimmed();
  return QFileInfo(marked).absoluteFilePath() == QFileInfo(project).absoluteFilePath();
}

void MarkOpening(const QString& project) {
  QFile mark(OpeningMarkFile());
  if (!mark.open(QIODevice::WriteOnly | QIODevice::Truncate) || mark.write(project.toUtf8()) < 0)
    MainLog().LogWarning(QStringLiteral("The opening mark could not be written: ") + mark.fileName());
}

void ClearOpeningMark() { QFile::remove(OpeningMarkFile()); }

// True when the author wants the project opened again after a start that did
// not finish opening it.
bool OpenAgainAfterUnfinishedStart(const QString& project) {
  LogMessageSafe(QStringLiteral("The last start did not finish opening ") + project);
  const int answer = TranslatedMessageBoxWithDefault(
      QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_MSG_LAST_START_DID_NOT_FINISH_OPENING"),
      QStringLiteral("The last time Zeruzi started, it did not finish opening the project \"%s\".\n\n"
                     "Open it again? Choose No to open another project instead."),
      project, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
  return answer == mrYes;
}

}  // namespace

// The recovery dialog at start-up; true when a project is open afterwards.
bool TfrmMain::RecoverAtStart() {
  if (!Project || !dm) return false;
  if (frmSplash) frmSplash->hide();
  Project->RecoverFromDatabaseOpenProblem();
  return !dm->ProjectFile().isEmpty() && dm->db->Connected();
}

void TfrmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (FShown) return;
  FShown = true;
  FormShow();
}

void TfrmMain::FormShow() {
  MainLog().LogSeparator();
  MainLog().EnterMethod(QStringLiteral("BEGIN TfrmMain.FormShow"));
  bool endedEarly = false;
  try {
    if (QFileInfo::exists(JoinPath(ProgramDataFolder(), QStringLiteral("Zeruziv6.dpr"))))
      if (QMenu* diagnosis = Menu(QStringLiteral("mnuDiagnosis"))) diagnosis->menuAction()->setVisible(true);
    if (Project) Project->Recent.InitializeMainFileMenu();
    LogMessageSafe(QStringLiteral("PixelsPerInch=") + QString::number(ScreenPixelsPerInch()));
    pcMain->setCurrentWidget(tsTranslations);
    pcMain->setCurrentWidget(tsContentsTopics);
    ProcessMessages();
    const QString login = GetLoginName();
    if (!login.isEmpty()) WS_LOGIN_NAME = login;

    // A project named on the command line wins over the recorded one.
    QString project = Arguments.projectPath;
    if (project.isEmpty()) project = IniReadString(plIni.IniFile, kIde, kLastProject, QString());
    if (!project.isEmpty()) {
      // A project that moved or was deleted does not end the program: the
      // author chooses another one, a new one or the demo, or cancels. So
      // does a No to opening again a project the last start hung on.
      const bool openIt = !LastStartHungOn(project) || OpenAgainAfterUnfinishedStart(project);
      bool opened = false;
      if (dm && openIt) {
        MarkOpening(project);
        opened = dm->OpenProjectDatabase(project, false);
      }
      if (!dm || (!opened && !RecoverAtStart())) {
        CloseLater(this);
        endedEarly = true;
      }
    } else {
      project = UnpackTranslatorPackage();
      if (project.isEmpty()) {
        CloseLater(this);
        endedEarly = true;
      } else {
        BO_FormLoaded = true;
        if (!dm || !dm->OpenProjectDatabase(project, false)) {
          CloseLater(this);
          endedEarly = true;
        }
      }
    }
    // The mark goes once the event loop has run what the opening queued
    // (the first page, its layout and spelling).
    QTimer::singleShot(0, this, [] { ClearOpeningMark(); });
    if (!endedEarly) {
      BO_FormLoaded = true;
      LoadInternationalStrings();  // the tabs show the loaded trees' counts
      LogMessageSafe(QStringLiteral("Closing Splash"));
      Timer1.start();
      if (Arguments.compile && Hooks.CompileFromCommandLine) Hooks.CompileFromCommandLine(Arguments.settingsFile);
      else if (Arguments.kind != TInstanceArguments::Kind::None && Hooks.OpenRequestedPage) Hooks.OpenRequestedPage(Arguments);

      const QString updateMark = JoinPath(WS_PROJECTS_FOLDER, QStringLiteral("Update.dat"));
      if (QFileInfo::exists(updateMark)) {
        ShowProgramHelp(10349);  // what changed in this update
        QFile::remove(updateMark);
      }

      LogMessageSafe(QStringLiteral("Checking if we need to load Welcome page"));
      const int opened = IniReadInteger(plIni.IniFile, kSettings, kNumberOfTimesWelcomeScreenOpened, -1);
      if (IniReadInteger(plIni.IniFile, kSettings, kWelcomeScreen, -1) == 1) {
        LogMessageSafe(QStringLiteral("  Loading Help File"));
        if (opened > 1) {
          IniWriteInteger(plIni.IniFile, kSettings, kWelcomeScreen, 0);
        } else {
          IniWriteInteger(plIni.IniFile, kSettings, kNumberOfTimesWelcomeScreenOpened, opened + 1);
          LogMessageSafe(IniReadString(plIni.IniFile, kUserSettings, kProject0, QString()).isEmpty()
                             ? QStringLiteral("First Time Program run")
                             : QStringLiteral("Program has run before"));
          ShowProgramHelp(0);
        }
      }
      QDir().rmdir(JoinPath(WS_PROJECTS_FOLDER, QStringLiteral("~PlTemp")));  // only an empty folder goes

      const bool english = plIni.Language == QLatin1String("English");
      const bool translatedPopups = dm && dm->dsTrP && dm->dsTrP->Active() && !dm->dsTrP->IsEmpty();
      const int trPosition = IniReadInteger(plIni.IniFile, kPreferences, kMainTrContentSplitter, english ? 235 : 280);
      trMainSplitter->setSizes({qMax(trPosition, translatedPopups ? 260 : 235), 1000});
      // A language loaded before the window showed still gets room for its tab captions.
      if (TrPages) TrPages->WidenLeftPaneForTabs();
    }
  } catch (const std::exception& e) {
    const QString message = QString::fromUtf8(e.what());
    MainLog().LogError(QStringLiteral("FormShow exception: ") + message);
    LogMessageSafe(QStringLiteral("* Exception: ") + message);
  }
  MainLog().LeaveMethod(endedEarly ? QStringLiteral("TfrmMain.FormShow") : QStringLiteral("END TfrmMain.FormShow"));
}

bool TfrmMain::OpenDemoProject() {
  try {
    QString project;
    const QDir unpacked(JoinPath(WS_PROJECTS_FOLDER, QStringLiteral("TrData")));
    const QStringList found = unpacked.entryList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Name);
    if (!found.isEmpty()) project = unpacked.filePath(found.first());
    else project = UnpackTranslatorPackage();
    if (project.isEmpty() || !dm) return false;
    LogMessageSafe(QStringLiteral("Opening the demo project ") + project);
    BO_FormLoaded = true;
    return dm->OpenProjectDatabase(project, false);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("OpenDemoProject exception: ") + QString::fromUtf8(e.what()));
    return false;
  }
}

namespace {

// A package may carry the project's translations as "Translations.zip": each
// language's folder with its database, as the project's Translations folder
// holds it. It is unpacked there with its folders; a package without it (an
// export for a translator) has its languages in the project database itself.
void UnpackShippedTranslations(const QString& projectFolder) {
  const QString translationsZip = JoinPath(projectFolder, QStringLiteral("Translations.zip"));
  if (!QFileInfo::exists(translationsZip)) return;
  TZipStatus status = TZipStatus::Ok;
  QString errorText;
  auto archive = TZipArchive::Open(translationsZip, &status, &errorText);
  if (!archive) throw std::runtime_error(("Translations.zip: " + errorText).toStdString());
  QStringList refused;
  const int written = archive->ExtractMatching(QStringLiteral("*.*"), JoinPath(projectFolder, QStringLiteral("Translations")),
                                               true, &refused);
  for (const QString& name : refused) MainLog().LogWarning(QStringLiteral("Translations.zip member refused: ") + name);
  archive.reset();
  QFile::remove(translationsZip);
  LogMessageSafe(QStringLiteral("TRONLY - Unzipped Translations.zip: ") + QString::number(written) + QStringLiteral(" files"));
  ProcessMessages();
}

}  // namespace

QString TfrmMain::UnpackTranslatorPackage() {
  const QString package = JoinPath(ProgramDataFolder(), QStringLiteral("TrData.zip"));
  if (!QFileInfo::exists(package)) {
    Warn("IDS_MSG_TR_NO_TRDATA");
    return {};
  }
  LogMessageSafe(QStringLiteral("Created TrData Directory"));
  const QString target = JoinPath(WS_PROJECTS_FOLDER, QStringLiteral("TrData"));
  const QString images = JoinPath(target, QStringLiteral("Images"));
  if (!FolderExists(images)) ForceDirectories(images);
  if (!FolderExists(images)) {
    Warn("IDS_MSG_TR_IMAGE_FODER_PROBLEM");
    return {};
  }
  try {
    LogMessageSafe(QStringLiteral("TRONLY - Unzipping TrData.zip"));
    if (frmSplash) {
      frmSplash->Timer1.stop();
      frmSplash->labStatus7->setText(QStringLiteral("Extracting TrData.zip file"));
      frmSplash->repaint();
      ProcessMessages();
    }
    TZipStatus status = TZipStatus::Ok;
    QString errorText;
    auto archive = TZipArchive::Open(package, &status, &errorText);
    if (!archive) throw std::runtime_error(("TrData.zip: " + errorText).toStdString());
    for (const QString& member : archive->MemberNames()) LogMessageSafe(QStringLiteral("  ") + member);
    auto logRefused = [](const QStringList& refused) {
      for (const QString& name : refused) MainLog().LogWarning(QStringLiteral("TrData.zip member refused: ") + name);
    };
    // The project is the first database member, in archive order, that was
    // really written as a regular file: a member the extraction refused (a
    // link, a name leading outside) or failed to write is never chosen, even
    // when a file of its name lies in the folder from an earlier start.
    QStringList refused, databases;
    archive->ExtractMatching(QStringLiteral("*.mdb"), target, false, &refused, &databases);
    QSet<QString> written;
    for (const QString& file : databases) written.insert(QFileInfo(file).canonicalFilePath());
    QString project;
    for (const QString& member : archive->MemberNames()) {
      if (!IsSafeRelativePath(member) || !member.toUpper().contains(QLatin1String(".MDB"))) continue;
      const QFileInfo file(SafeArchivePath(target, QFileInfo(member).fileName()));
      if (file.filePath().isEmpty() || file.isSymLink() || !file.isFile()) continue;
      if (!written.contains(file.canonicalFilePath())) continue;
      project = file.filePath();
      break;
    }
    if (project.isEmpty()) {
      logRefused(refused);
      throw std::runtime_error("TrData.zip holds no project database");
    }
    LogMessageSafe(QStringLiteral("Project = ") + project);
    IniWriteString(plIni.IniFile, kIde, kLastProject, project);
    ProcessMessages();
    const QString imagesZip = JoinPath(target, QStringLiteral("Images.zip"));
    QFile::remove(imagesZip);
    if (archive->ExtractMatching(QStringLiteral("*.zip"), target, false, &refused) > 0)
      LogMessageSafe(QStringLiteral("TRONLY - Unzipped Images.zip"));
    else
      LogMessageSafe(QStringLiteral("TRONLY - FAILED to Unzip Images.zip to ") + target);
    logRefused(refused);
    refused.clear();
    ProcessMessages();
    if (QFileInfo::exists(imagesZip)) {
      auto imageArchive = TZipArchive::Open(imagesZip, &status, &errorText);
      if (imageArchive) imageArchive->ExtractMatching(QStringLiteral("*.*"), images, true, &refused);
      logRefused(refused);
      imageArchive.reset();
      QFile::remove(imagesZip);
    }
    ProcessMessages();
    UnpackShippedTranslations(target);
    if (!QFileInfo::exists(project)) throw std::runtime_error("the project database was not unpacked");
    return project;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("FormShow TR1 exception: ") + QString::fromUtf8(e.what()));
    Warn("IDS_MSG_TR_UNZIP_TRDATA_PROBLEM");
    return {};
  }
}

}  // namespace zeruzi
