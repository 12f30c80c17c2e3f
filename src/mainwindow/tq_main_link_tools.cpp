// tq_main_link_tools.cpp
//
// The main window's link tools: the link analyzer (Tools, Reports) with its
// options dialog, progress window and report, and the AutoLink settings
// command, which the compile dialog's AutoLink buttons open as well. The
// analysis and the report are editing/link_analyzer.h and
// editing/link_analysis_report.h; the dialogs are in editing/ui.
#include <QAction>
#include <QApplication>
#include <QLabel>

#include "app/open_document.h"
#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "app/tq_smallforms.h"
#include "app/ui_texts.h"
#include "editing/autolink_defaults.h"
#include "editing/link_analysis_report.h"
#include "editing/link_analyzer.h"
#include "editing/ui/tq_AutoLinkSettings.h"
#include "editing/ui/tq_LinkAnalyzer.h"
#include "mainwindow/tq_main.h"
#include "platform/db/dataset.h"
#include "platform/sys/shell.h"
#include "platform/ui/modal.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

#include <QDir>

namespace zeruzi {
namespace {

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

void TfrmMain::ConnectLinkTools() {
  for (const auto& [name, handler] : {std::pair{"mnuLinkAnalyzer", &TfrmMain::mnuLinkAnalyzerClick},
                                      std::pair{"mnuAutoLinkSettings", &TfrmMain::mnuAutoLinkSettingsClick}}) {
    if (QAction* action = Action(QString::fromLatin1(name))) connect(action, &QAction::triggered, this, handler);
  }
}

void TfrmMain::mnuLinkAnalyzerClick() {
  MainLog().LogMessage(QStringLiteral("mnuLinkAnalyzerClick"));
  RunLinkAnalyzer({});
}

void TfrmMain::RunLinkAnalyzer(const QString& translationLanguage) {
  if (!dm || dm->ProjectFile().isEmpty() || Busy) return;
  bool cursorSet = false;
  try {
    // The analysis reads the pages from the project: what is on screen is saved first.
    btnSaveProjectClick();
    // A translation's report goes to the translation's own Reports folder.
    const QString reportFile = LinkAnalysisReportFile(translationLanguage.isEmpty() ? plIni.CurrentProjectDataPath
                                                                                    : plIni.CurrentTrProjectDataPath);
    TLinkAnalyzerOptions options;
    options.TranslationLanguage = translationLanguage;
    {
      TfrmLinkAnalyzer dialog(plIni.IniFile, reportFile, this);
      if (!translationLanguage.isEmpty()) dialog.ForTranslation();
      if (ExecModal(dialog, QStringLiteral("TfrmLinkAnalyzer")) != QDialog::Accepted) return;
      options.BrokenOnly = dialog.BrokenOnly();
    }
    if (frmProgress) {
      frmProgress->SetTitle(WithoutAcceleratorMark(GetUITextOrDefault(QStringLiteral("IDS_LINK_ANALYZER"), QStringLiteral("Link Analyzer"))));
      frmProgress->labStatus->setText(GetUITextOrDefault(QStringLiteral("IDS_TOPICS"), QStringLiteral("Topics")));
      frmProgress->CancelRequested = false;
      frmProgress->show();
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    cursorSet = true;
    const TLinkAnalysis analysis = AnalyzeProjectLinks(*dm, options, [this](const QString& title) {
      if (frmProgress) frmProgress->labStatus->setText(title);
      QCoreApplication::processEvents();
      return !(frmProgress && frmProgress->CancelRequested);
    });
    if (frmProgress) frmProgress->hide();
    // Repairs changed Links rows under the link data set.
    if (dm->dsLinks && dm->dsLinks->Active() && dm->dsLinks->State() == zdb::DsState::Browse) dm->dsLinks->Requery();
    QApplication::restoreOverrideCursor();
    cursorSet = false;
    if (analysis.Cancelled) return;
    QString error;
    if (!WriteLinkAnalysisReport(analysis, reportFile, &error)) {
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_FILE_COULD_NOT_BE_SAVED"),
                           QDir::toNativeSeparators(reportFile), MB_OK | MB_ICONWARNING, this);
      return;
    }
    MainLog().LogMessage(LinkAnalysisSummaryLine(analysis, reportFile));
    // The report on screen, in the program's own preview: printed or saved from there.
    PreviewReport(reportFile);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuLinkAnalyzerClick exception: ") + What(e));
  }
  if (frmProgress) frmProgress->hide();
  if (cursorSet) QApplication::restoreOverrideCursor();
}

void TfrmMain::mnuAutoLinkSettingsClick() {
  MainLog().LogMessage(QStringLiteral("mnuAutoLinkSettingsClick"));
  if (!dm || dm->ProjectFile().isEmpty() || Busy) return;
  try {
    btnSaveProjectClick();
    ShowAutoLinkSettings();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("frmAutoLinkSettings exception: ") + What(e));
    MainLog().LogMessage(QStringLiteral("* EXCEPT frmAutoLinkSettings: ") + What(e));
  }
}

void TfrmMain::ShowAutoLinkSettings() {
  if (!dm) return;
  if (dm->GetProjectProperty(ProjectProp::AutoLinkDefaultsStored) != u"Yes") AutoLinkAddDefaultProperties(*dm);
  TfrmAutoLinkSettings dialog(*dm, QDir(plIni.CurrentProjectDataPath).filePath(QStringLiteral("Reports/AutoLinkLog.txt")),
                              QApplication::activeModalWidget() ? QApplication::activeModalWidget() : this);
  ExecModal(dialog, QStringLiteral("TfrmAutoLinkSettings"));
}

}  // namespace zeruzi
