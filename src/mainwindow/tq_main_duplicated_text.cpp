// tq_main_duplicated_text.cpp
//
// Translations > Deal with Duplicated Text: Save All, the rules dialog, the
// run behind the progress window (Cancel stops it; what was changed before
// stays and is reported), the language loaded again so the trees, lists and
// counters show the changes, and the report saved in the language's Reports
// folder and shown in the print preview.
#include <QAction>
#include <QApplication>
#include <QLabel>

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "app/tq_smallforms.h"
#include "app/ui_texts.h"
#include "mainwindow/tq_main.h"
#include "mainwindow/tq_main_translation_pages.h"
#include "platform/db/dataset.h"
#include "platform/richview/actions/rvactions.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvrtfread.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"
#include "translation/workspace/tr_duplicated_text.h"
#include "translation/workspace/ui/tq_tr_duplicated_text.h"

namespace zeruzi {

// Each step that cannot go on returns early, so the report is reached only with a loaded language,
// accepted rules and a run that did not fail. Changes already made are not undone when a later
// step, such as writing the report, fails.
void TfrmMain::mnuTrDealwithDuplicatedTextClick() {
  if (Busy || !dm) return;
  MainLog().LogMessage(QStringLiteral("mnuTrDealwithDuplicatedTextClick"));
  try {
    const QString language = dm->mw.fldTrLanguage;
    if (language.isEmpty() || !dm->dsTrT || !dm->dsTrT->Active()) {
      TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"),
                           QStringLiteral("Please load a translation language first: Translations menu, Language Manager."),
                           {}, MB_OK | MB_ICONINFORMATION, this);
      return;
    }
    // The language table's own connection is preferred, with the project's connection as the
    // fallback.
    zdb::TADOConnection* connection = dm->dsTrT->Connection() ? dm->dsTrT->Connection() : dm->db;
    if (!connection) return;

    // Saving comes before the run because the run works on the database, where text still being
    // typed in an editor would be missing.
    btnSaveProjectClick();
    TfrmTrDuplicatedText form(this);
    form.SetOptions(LoadDupOptions(*dm));
    if (ExecModal(form, QStringLiteral("TfrmTrDuplicatedText")) != QDialog::Accepted) return;
    const TDupOptions options = form.Options();
    // The rules are stored only after the dialog is accepted, so cancelling it keeps the earlier
    // ones.
    StoreDupOptions(*dm, options);

    QString title = GetUIText(QStringLiteral("IDS_DEALING_WITH_DUPLICATED_TEXT"));
    // The text doubles as a menu caption, so its accelerator mark is taken out before it serves as
    // a window title and in messages.
    title.remove(u'&');
    TfrmProgress progress(this);
    progress.SetTitle(title);
    progress.labStatus->clear();
    progress.CancelRequested = false;
    progress.show();
    ProcessMessages();
    TDupProgress report;
    // Returning false asks the run to stop. Messages are processed before the flag is read, so a
    // click on Cancel during this step already counts.
    report.Status = [&progress](const QString& status) {
      progress.labStatus->setText(status);
      progress.repaint();
      ProcessMessages();
      return !progress.CancelRequested;
    };
    // The place is noted before the run because reloading the language below replaces what the
    // pages show.
    const TTrPageViews::TPlace place = TrPages ? TrPages->Place() : TTrPageViews::TPlace{};
    // The status callback processes messages, so a menu click can arrive in the middle of the run;
    // this flag makes a second call of this handler return at once.
    Busy = true;
    const TDupResult result = DealWithDuplicatedText(*connection, language, options, report);
    Busy = false;
    progress.close();

    // The trees, lists and counters show what changed, cancelled or not.
    if (!result.Replacements.isEmpty() && dm->Hooks.LoadTranslationLanguage) {
      dm->Hooks.LoadTranslationLanguage(language);
      if (TrPages) TrPages->ReturnTo(place);
    }
    if (result.Failed) {
      ShowMessageBox(GetUIText(QStringLiteral("IDS_WARNING")),
                     title + QStringLiteral(": nothing was changed.\n") + result.Error, MB_OK | MB_ICONWARNING, this);
      return;
    }
    QString error;
    // An empty path means the report was not written, and the reason is then in the error text.
    LastDuplicatedTextReport = WriteDuplicatedTextReport(
        result, options, dm->mw.fldProject, language, plIni.CurrentTrProjectDataPath + QStringLiteral("/Reports"), &error);
    if (LastDuplicatedTextReport.isEmpty()) {
      MainLog().LogError(QStringLiteral("mnuTrDealwithDuplicatedTextClick exception: ") + error);
      ShowMessageBox(GetUIText(QStringLiteral("IDS_WARNING")), error, MB_OK | MB_ICONWARNING, this);
      return;
    }
    // The report is already on disk here; without the format panel only the preview is left out.
    if (!FormatPanel) return;
    rv::TRichViewEdit document;
    if (!rv::LoadRTF(document, LastDuplicatedTextReport)) {
      MainLog().LogError(QStringLiteral("The report cannot be read: ") + LastDuplicatedTextReport);
      return;
    }
    document.Format();
    PreviewEditorDocument(document);
  } catch (const std::exception& e) {
    // An exception during the run skips the reset after it, and a flag left set would keep this
    // command blocked.
    Busy = false;
    MainLog().LogError(QStringLiteral("mnuTrDealwithDuplicatedTextClick exception: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace zeruzi
