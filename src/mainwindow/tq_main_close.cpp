// tq_main_close.cpp
//
// Closing the main window, which ends the program: the Exit command, the
// close handler that records the window's placement and splitters, saves
// everything, closes the project and the forms of the whole run, and the
// destruction that stops the fading notice's worker before its frames go.
// Closing is never refused.
#include "mainwindow/tq_main.h"

#include <QCloseEvent>
#include <QColorDialog>
#include <QDir>
#include <QApplication>
#include <QFile>
#include <QSplitter>
#include <QTabWidget>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/tq_generic_system.h"
#include "app/ui_texts.h"
#include "import/tq_dm2.h"
#include "mainwindow/main_settings.h"
#include "app/tq_smallforms.h"
#include "mainwindow/tq_splash.h"
#include "platform/sys/paths.h"
#include "platform/ui/application.h"
#include "store/tq_dm.h"
#include "store/tq_project.h"

namespace zeruzi {

using namespace mainkeys;

void TfrmMain::btnExitClick() {
  try {
    SaveCancelled = false;
    btnSaveProjectClick();
    if (SaveCancelled) return;
    close();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnExitClick exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  FormCloseQuery();
  event->accept();
  // The program ends with its main window, even while the splash still shows
  // (a first project that did not open).
  if (frmSplash) frmSplash->hide();
  if (TZeruziApplication* app = Application()) app->Terminate();
}

void TfrmMain::FormCloseQuery() {
  if (FCloseDone) return;
  FCloseDone = true;
  MainLog().LogSeparator();
  LogMessageSafe(QStringLiteral("FormClose BEGIN"));
  try {
    if (!WS_TEMPFILE.isEmpty()) QFile::remove(WS_TEMPFILE);

    const QString ini = plIni.IniFile;
    SaveWindowPlacement(this, kPreferences, ini);
    const QRect placed = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    IniWriteInteger(ini, kPreferences, kMainTop, placed.top());
    IniWriteInteger(ini, kPreferences, kMainLeft, placed.left());
    IniWriteInteger(ini, kPreferences, kMainWidth, placed.width());
    IniWriteInteger(ini, kPreferences, kMainHeight, placed.height());
    IniWriteInteger(ini, kPreferences, kContentSplitter, splitContents->sizes().value(0));
    if (pcLeft->currentWidget() == tsC) {
      HelpTextSplitter = splitScrollNonscroll->sizes().value(0);
      IniWriteInteger(ini, kPreferences, kHelpTextSplitter, HelpTextSplitter);
    }
    if (pcMain->isTabVisible(pcMain->indexOf(tsTranslations)))
      IniWriteInteger(ini, kPreferences, kMainTrContentSplitter, trMainSplitter->sizes().value(0));
    if (dm && !dm->ProjectFile().isEmpty()) dm->SetProjectProperty(63, dm->mw.fldTrLanguage);

    // An open cell editor (a task being typed) hands its text over now, while
    // the data it belongs to is open, so Save All keeps it.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    LogMessageSafe(QStringLiteral("Save All"));
    btnSaveProjectClick();

    const int lastTopic = Hooks.FocusedContentsPageId ? Hooks.FocusedContentsPageId() : 0;
    IniWriteInteger(ini, kIde, kLastTopic, lastTopic);
    IniWriteInteger(ini, kSettings, kLastTopicWorkedOn, lastTopic);
    IniWriteString(ini, kDefaults, kHtmlExtension, plIni.DefaultHtmlExtension);

    BO_PROGRAM_CLOSING = true;
    BO_FormLoaded = false;
    for (int i = 0; i < CustomColors.size() && i < 16; ++i) {
      CustomColors[i] = CustomColorSetting(i, QColorDialog::customColor(i));
      IniWriteString(ini, kUserSettings, CustomColorKey(i), CustomColors.at(i));
    }

    LogMessageSafe(QStringLiteral("CloseProjecDatabase"));
    if (dm) dm->CloseProjectDatabase();
    QFile::remove(JoinPath(WS_PROJECTS_FOLDER, QStringLiteral("~uni.txt")));
    LogMessageSafe(QStringLiteral("Clearing all RV fields in case AV when components are destroyed later"));
    if (Hooks.ClearAllEditors) Hooks.ClearAllEditors();
    QDir().rmdir(JoinPath(WS_PROJECTS_FOLDER, QStringLiteral("~PlTemp")));

    LogMessageSafe(QStringLiteral("Closing frmProgress"));
    delete frmProgress;
    frmProgress = nullptr;
    LogMessageSafe(QStringLiteral("Closing dm"));
    OwnedDm2.reset();
    Project.reset();
    if (dm == OwnedDm.get()) dm = nullptr;
    OwnedDm.reset();
    setEnabled(false);
    LogMessageSafe(QStringLiteral("FormClose completed"));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("FormClose exception: ") + QString::fromUtf8(e.what()));
  }
}

TfrmMain::~TfrmMain() {
  // The worker is stopped and joined before the frames it paces are freed.
  FadeWorker.StopAndJoin();
  FadeFrames.clear();
  if (TZeruziApplication* app = Application()) {
    if (app->MainForm == this) app->MainForm = nullptr;
    app->OnException = nullptr;
  }
  if (dm == OwnedDm.get()) dm = nullptr;
  if (frmMain == this) frmMain = nullptr;
}

}  // namespace zeruzi
