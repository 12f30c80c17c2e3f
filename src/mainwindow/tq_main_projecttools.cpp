// tq_main_projecttools.cpp
//
// The main window's project tools: Global Changes (the wizard, then the run
// over every page of the project, or of the translation when the
// Translations tab is in front, with the progress window and its Cancel,
// and the end message that counts what was skipped or failed),
// Backup/Restore (the backups dialog behind the project commands' hook),
// and Send Diagnostic Log to Support. The work is in projecttools; this file puts it on the
// menu items and reloads the window afterwards.
#include "mainwindow/tq_main.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <optional>

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "app/tq_smallforms.h"
#include "app/ui_texts.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "mainwindow/tq_main_translation_pages.h"
#include "platform/db/dataset.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/vt/vt_tree.h"
#include "platform/ui/modal.h"
#include "projecttools/global_changes.h"
#include "projecttools/project_backups.h"
#include "projecttools/ui/tq_backups.h"
#include "projecttools/ui/tq_global_changes_wizard.h"
#include "projecttools/ui/tq_send_log.h"
#include "store/tq_dm.h"
#include "store/tq_project.h"
#include "translation/workspace/tr_backup.h"

namespace zeruzi {

namespace {

void Guarded(const char* handler, const std::function<void()>& run) {
  try {
    run();
  } catch (const std::exception& e) {
    MainLog().LogError(QString::fromLatin1(handler) + QStringLiteral(" exception: ") + QString::fromUtf8(e.what()));
  }
}

// The ids of a tree's pages, in the order it shows them.
QList<int> TreeIds(TVTree& tree) {
  QList<int> ids;
  TVTreeModel& model = tree.Model();
  for (TVNode* n = model.GetFirst(); n; n = model.GetNext(n)) ids.append(n->Data.TableID);
  return ids;
}

// The end message: what changed and, by name, what did not.
QString GlobalChangesSummary(const TGlobalChangesResult& result) {
  QString text = GetUITextOrDefault(QStringLiteral("IDS_GLOBAL_CHANGES_COMPLETED_SUCCESSFULLY"),
                                    QStringLiteral("Your Global Changes have completed successfully."));
  const int notChanged = int(result.Locked.size() + result.Referenced.size() + result.Failed.size());
  if (result.Cancelled || notChanged > 0 || !result.Error.isEmpty()) {
    text = result.Cancelled ? QStringLiteral("The Global Changes were cancelled.")
                            : QStringLiteral("The Global Changes have finished.");
  }
  text += QStringLiteral("\n\nPages changed: %1").arg(result.Changed);
  auto list = [&text](const QString& heading, const QStringList& pages) {
    if (pages.isEmpty()) return;
    text += QStringLiteral("\n\n") + heading.arg(pages.size()) + u'\n';
    const QStringList shown = pages.mid(0, 20);
    text += QStringLiteral("  ") + shown.join(QStringLiteral("\n  "));
    if (pages.size() > shown.size()) text += QStringLiteral("\n  ... and %1 more").arg(pages.size() - shown.size());
  };
  list(QStringLiteral("Pages that failed and were left as they were: %1"), result.Failed);
  list(QStringLiteral("Pages locked by another author, not changed: %1"), result.Locked);
  list(QStringLiteral("Pages referenced from another project, not changed: %1"), result.Referenced);
  if (result.TitlesChanged > 0) text += QStringLiteral("\n\nContents titles changed: %1").arg(result.TitlesChanged);
  if (result.KeywordsChanged > 0) text += QStringLiteral("\nIndex keywords changed: %1").arg(result.KeywordsChanged);
  if (!result.Error.isEmpty()) text += QStringLiteral("\n\nThe run stopped: ") + result.Error;
  return text;
}

}  // namespace

void TfrmMain::ReopenProjectAfterTools() {
  // The editors hold the pages as they were: the project is opened again so
  // trees and editors show what is stored now.
  const QString project = dm->ProjectFile();
  if (project.isEmpty()) return;
  // Where the author was: the page in front and the open branches of the
  // contents come back after the reopening.
  QSet<int> expanded;
  int topic = 0, popup = 0;
  const bool onPopups = pcLeft->currentWidget() == tsP;
  if (Navigation) {
    TVTreeModel& contents = Navigation->Contents->vtC->Model();
    for (TVNode* n = contents.GetFirst(); n; n = contents.GetNext(n))
      if (n->Expanded()) expanded.insert(n->Data.TableID);
    if (TVNode* n = Navigation->Contents->vtC->FocusedNode()) topic = n->Data.TableID;
    if (TVNode* n = Navigation->Popups->vtP->FocusedNode()) popup = n->Data.TableID;
  }
  if (dm->db->Connected()) dm->CloseProjectDatabase();
  dm->OpenProjectDatabase(project, false);
  if (!Navigation) return;
  TVTree& contents = *Navigation->Contents->vtC;
  for (TVNode* n = contents.Model().GetFirst(); n; n = contents.Model().GetNext(n))
    if (expanded.contains(n->Data.TableID)) contents.SetExpanded(n, true);
  const int id = onPopups ? popup : topic;
  if (id > 0) GoToToolPage(onPopups, id);
}

void TfrmMain::mnuFormatGlobalChangesClick() {
  if (!dm || dm->mw.Busy || dm->ProjectFile().isEmpty()) return;
  btnSaveProjectClick();
  TfrmFormatGlobalChanges wizard(this);
  PresetFromProject(wizard, *dm, plIni.IniFile, !dm->mw.fldTrLanguage.isEmpty());
  wizard.SetImageInserter([this](rv::TRichViewEditWidget& editor) { InsertPictureAtCaret(&editor, false); });
  if (ExecModal(wizard, QStringLiteral("TfrmFormatGlobalChanges")) != mrOk) return;
  const TGlobalChangeSettings settings = wizard.Settings();
  WriteRememberedSettings(plIni.IniFile, settings);
  if (settings.Operation == TGlobalOperation::Add) {
    // The snippet is offered again next time.
    const QString file = LastGlobalAddFile(plIni.CurrentProjectDataPath);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(settings.Snippet) != settings.Snippet.size() || !out.commit())
      MainLog().LogError(QStringLiteral("mnuFormatGlobalChangesClick: cannot write ") + file);
  }
  // With the Translations tab in front, the changes that act on "the pages"
  // act on the translated pages of the language loaded. The variable change
  // says itself whose pages it changes: the project's or the translation's.
  const bool translation = settings.Operation == TGlobalOperation::ConvertTranslationToUnicode ||
                           (settings.Operation == TGlobalOperation::ReplaceTextWithVariable
                                ? settings.VariableInTranslation
                                : pcMain->currentWidget() == tsTranslations);
  if (translation && (!TrPages || dm->mw.fldTrLanguage.isEmpty() || !dm->dsTrT || !dm->dsTrT->Active())) {
    // Without a language there are no translated pages, and the project's
    // pages are not what the author asked to change from this tab.
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"),
                         QStringLiteral("Please load a translation language first: Translations menu, Language Manager."),
                         QString(), MB_OK | MB_ICONINFORMATION, this);
    return;
  }
  TfrmProgress* progress = frmProgress ? frmProgress : new TfrmProgress(this);
  progress->SetTitle(GetUITextOrDefault(QStringLiteral("IDS_2_PROCESSING"), QStringLiteral("Processing")) +
                     QStringLiteral("..."));
  progress->labStatus->clear();
  progress->CancelRequested = false;
  progress->btnCancelCompile->setVisible(true);
  progress->show();
  dm->mw.Busy = true;
  TGlobalChangesHooks hooks;
  hooks.Progress = [progress](const QString& status, int done, int total) {
    progress->labStatus->setText(total > 0 ? QStringLiteral("%1 (%2 / %3)").arg(status).arg(done + 1).arg(total) : status);
    QApplication::processEvents();
    return !progress->CancelRequested;
  };
  TGlobalChangesResult result;
  std::optional<TTrPageViews::TPlace> place;
  try {
    if (translation) {
      // The translation's own database is what the run rewrites, so that is what is backed up.
      const QString language = dm->mw.fldTrLanguage;
      zdb::TADOConnection* connection = dm->dsTrT->Connection() ? dm->dsTrT->Connection() : dm->db;
      hooks.Backup = [connection, language] {
        if (!IsSafeFileName(language)) throw std::runtime_error("the language name cannot name a backup file");
        return ZipDatabaseBackup(*connection, JoinPath(plIni.CurrentProjectDataPath, QStringLiteral("Backups")),
                                 QStringLiteral("Backup of Translation [") + language +
                                     QStringLiteral("] Prior to Global Changes ") + BackupDateStamp(QDateTime::currentDateTime()));
      };
      place = TrPages->Place();
      result = RunGlobalChangesOnTranslation(*dm, *connection, language, plIni.CurrentTrProjectDataPath, settings,
                                             TreeIds(*TrPages->vtTrT), TreeIds(*TrPages->vtTrP), hooks);
    } else {
      hooks.Backup = [this] { return BackupDatabaseOnly(*dm); };
      result = RunGlobalChanges(*dm, settings, TopicIdsInTreeOrder(*dm), PopupIdsInListOrder(*dm), hooks);
    }
  } catch (const std::exception& e) {
    result.Error = QString::fromUtf8(e.what());
  }
  dm->mw.Busy = false;
  progress->hide();
  if (progress != frmProgress) delete progress;
  if (settings.Operation == TGlobalOperation::ReplaceTextWithVariable && result.Error.isEmpty()) {
    const QDateTime now = QDateTime::currentDateTime();
    const QString heading = GetUITextOrDefault(QStringLiteral("IDS_GLOBAL_CHANGES"), QStringLiteral("Global Changes")).remove(u'&') +
                            QStringLiteral(" - ") + GetUITextOrDefault(QStringLiteral("IDS_VARIABLES"), QStringLiteral("Variables")) +
                            u' ' + DateTimeText(now);
    WriteVariablesReport(plIni.CurrentProjectDataPath, heading, result.ReportLines, now);
  }
  if (translation) {
    // The translation's trees and editors show what is stored now; the
    // project's pages were not touched and stay as they are shown.
    if (dm->Hooks.LoadTranslationLanguage) dm->Hooks.LoadTranslationLanguage(dm->mw.fldTrLanguage);
    if (place) TrPages->ReturnTo(*place);
  } else {
    ReopenProjectAfterTools();
  }
  const bool clean = result.Error.isEmpty() && !result.Cancelled && result.Failed.isEmpty() && result.Locked.isEmpty() &&
                     result.Referenced.isEmpty();
  TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), GlobalChangesSummary(result), QString(),
                       MB_OK | (clean ? MB_ICONINFORMATION : MB_ICONWARNING), this);
}

void TfrmMain::ConnectProjectTools() {
  if (QAction* action = Action(QStringLiteral("mnuFormatGlobalChanges"))) {
    connect(action, &QAction::triggered, this, [this] { Guarded("mnuFormatGlobalChangesClick", [this] { mnuFormatGlobalChangesClick(); }); });
  }
  if (QAction* action = Action(QStringLiteral("mnuSendDiagnosticLog"))) {
    connect(action, &QAction::triggered, this, [this] {
      Guarded("mnuSendDiagnosticLogtoSupportClick", [this] { ShowSendLogDialog(dm, this); });
    });
  }
  if (Project && !Project->Hooks.ShowBackupsDialog) {
    Project->Hooks.ShowBackupsDialog = [this] {
      ShowBackupsDialog(*dm, this, [this] {
        if (Project->Hooks.MakeTopicCurrent && dm->db->Connected()) Project->Hooks.MakeTopicCurrent(0);
      });
    };
  }
}

}  // namespace zeruzi
