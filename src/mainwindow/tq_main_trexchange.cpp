// tq_main_trexchange.cpp
//
// The Translations menu commands that act on the loaded language as a whole:
// compacting its database, the exchange with a translator and a customer,
// the Display and error-log submenus of the language's compiled outputs, and
// the Link Analyzer on its pages. The handlers ask and report; the work is in
// translation/exchange and compile/compiled_output.
#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "app/open_document.h"
#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "store/tq_project.h"
#include "compile/compiled_output.h"
#include "mainwindow/tq_main.h"
#include "platform/sys/paths.h"
#include "platform/sys/shell.h"
#include "platform/ui/modal.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"
#include "translation/exchange/tr_compact.h"
#include "translation/exchange/tr_export_package.h"
#include "pagetools/ui/tq_word_count.h"
#include "translation/exchange/ui/tq_tr_export.h"
#include "translation/exchange/ui/tq_tr_import.h"
#include "translation/exchange/ui/tq_tr_to_customer.h"

namespace zeruzi {

namespace {

// The Display submenu's items in menu order, with the output each opens.
struct TTrDisplayItem {
  // Looked up by TrAction as Latin-1 text and also used in the log lines, so it has to match the
  // name of an existing menu action exactly.
  const char* action;
  // Passed to DisplayCompiledOutput on a click and compared with the list of available outputs
  // when the menu opens.
  TCompiledOutput output;
};
// Read twice: CreateTranslationExchangeCommands connects a click handler for each row, and
// mnuTrDisplayClick shows or hides the same rows. A new row therefore needs no further code here,
// but its action must exist, or the window's set-up ends in the exception from TrAction.
const TTrDisplayItem kTrDisplayItems[] = {
    {"mnuTrDisplayCHM", TCompiledOutput::HtmlHelp},
    {"mnuTrDisplayHLP", TCompiledOutput::WinHelp},
    {"mnuTrDisplayWebHelp", TCompiledOutput::Website},
    {"mnuTrDisplayPrintableDoc", TCompiledOutput::PrintableDocument},
    {"mnuTrDisplayRTF", TCompiledOutput::RtfDocument},
    {"mnuTrDisplayPDF", TCompiledOutput::PdfDocument},
    {"mnuTrDisplayPocketPC", TCompiledOutput::PocketPC},
    {"mnuTrDisplayWxWidgets", TCompiledOutput::WxWidgets},
};

// Pairs an error-log menu item with the flag that selects its log. The flag goes to ErrorLogFile
// when visibility is decided and to ShowErrorLog on the click, so both work on the same log.
struct TTrLogItem {
  const char* action;
  bool winHelp;
};
const TTrLogItem kTrLogItems[] = {{"mnuTrViewHtmlHelpErrorLog", false}, {"mnuTrViewWinHelpErrorLog", true}};

// An action the menus are built with; a missing one is a programming error.
QAction* TrAction(const TfrmMain& window, const char* name) {
  QAction* action = window.Action(QString::fromLatin1(name));
  // CreateTranslationExchangeCommands does not catch this, so a misspelled name surfaces while the
  // menus are being connected. In the two routines that set item visibility the same exception is
  // caught and merely logged.
  if (!action) throw std::logic_error(std::string("the main window has no action ") + name);
  return action;
}

}  // namespace

// Meant to run once per window, after the menus are built: connections to lambdas are not
// deduplicated, so a second call would make a single click run its command twice.
void TfrmMain::CreateTranslationExchangeCommands() {
  connect(TrAction(*this, "mnuTrCompactandRepair"), &QAction::triggered, this, [this] { mnuTrCompactandRepairClick(); });
  connect(TrAction(*this, "mnuExportToTranslator"), &QAction::triggered, this, [this] { mnuExportToTranslatorClick(); });
  connect(TrAction(*this, "mnuImportFromTranslator"), &QAction::triggered, this, [this] { mnuImportFromTranslatorClick(); });
  connect(TrAction(*this, "mnuTrSendToCustomer"), &QAction::triggered, this, [this] { btnTrToCustomerClick(); });
  connect(TrAction(*this, "mnuTrLinkAnalyzer"), &QAction::triggered, this, [this] { mnuTrLinkAnalyzerClick(); });
  connect(TrAction(*this, "mnuTrWordCount"), &QAction::triggered, this, [this] { mnuTrWordCountClick(); });
  for (const TTrDisplayItem& item : kTrDisplayItems) {
    // The output and the name are copied into the lambda, which runs long after this loop has
    // ended.
    const TCompiledOutput output = item.output;
    const QString name = QString::fromLatin1(item.action);
    connect(TrAction(*this, item.action), &QAction::triggered, this, [this, output, name] {
      if (!dm || Busy) return;
      try {
        MainLog().LogMessage(name + QStringLiteral("Click"));
        // The printout is shown in the print preview, where it is printed.
        const QString printout = CompiledOutputFile(*dm, TCompiledOutput::PrintableDocument, true);
        // The preview is tried just for the printable document and needs an existing file. If the
        // path is empty, the file is missing or PreviewPrintableDocument returns false, control
        // falls through to DisplayCompiledOutput, as it does for the other outputs.
        if (output == TCompiledOutput::PrintableDocument && !printout.isEmpty() && QFileInfo(printout).isFile() &&
            PreviewPrintableDocument(printout)) {
          return;
        }
        DisplayCompiledOutput(*dm, output, true);
      } catch (const std::exception& e) {
        // Exceptions are caught inside the handler because Qt does not support one leaving a slot;
        // the item's own name tells the log which command failed.
        MainLog().LogError(name + QStringLiteral("Click exception: ") + QString::fromUtf8(e.what()));
      }
    });
  }
  for (const TTrLogItem& item : kTrLogItems) {
    const bool winHelp = item.winHelp;
    const QString name = QString::fromLatin1(item.action);
    connect(TrAction(*this, item.action), &QAction::triggered, this, [this, winHelp, name] {
      if (!dm || Busy) return;
      try {
        ShowErrorLog(*dm, winHelp, true);
      } catch (const std::exception& e) {
        MainLog().LogError(name + QStringLiteral("Click exception: ") + QString::fromUtf8(e.what()));
      }
    });
  }
  if (QMenu* display = Menu(QStringLiteral("mnuTrDisplay")))
    connect(display, &QMenu::aboutToShow, this, &TfrmMain::mnuTrDisplayClick);
  if (QMenu* logs = Menu(QStringLiteral("mnuTrViewErrorLog")))
    connect(logs, &QMenu::aboutToShow, this, &TfrmMain::mnuTrViewErrorLogClick);
  // A submenu whose items are all hidden never opens, so its own aboutToShow
  // cannot bring them back: the items are sorted out as the Translations menu
  // opens, and a submenu with nothing to show is greyed rather than dead.
  if (QMenu* translations = Menu(QStringLiteral("mnuTranslations")))
    connect(translations, &QMenu::aboutToShow, this, [this] {
      // Both refreshes must come before the loop below, which judges a submenu by the visibility
      // they have just set.
      mnuTrDisplayClick();
      mnuTrViewErrorLogClick();
      for (const char* name : {"mnuTrDisplay", "mnuTrViewErrorLog"}) {
        QMenu* sub = Menu(QString::fromLatin1(name));
        if (!sub) continue;
        bool any = false;
        // One visible item is enough: with a PDF as the sole output found, one of the eight
        // display items is visible and the submenu stays enabled; with no output found, they are
        // all hidden and it is greyed.
        for (QAction* item : sub->actions()) any = any || item->isVisible();
        // The menu's own action is its entry in the Translations menu, so this greys the entry and
        // leaves the items inside untouched.
        sub->menuAction()->setEnabled(any);
      }
    });
}

namespace {

// The loaded translation language; "" (the author told to load one) when none is.
QString LoadedLanguageOrSaySo(const Tdm& dm) {
  // Both tests are needed. When the views are told that no language is shown, they clear
  // pcTranslationsEnabled but leave the name in fldTrLanguage, so a name alone does not prove that
  // a language is loaded.
  if (!dm.mw.fldTrLanguage.isEmpty() && dm.mw.pcTranslationsEnabled) return dm.mw.fldTrLanguage;
  TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"),
                       QStringLiteral("Please load a translation language first: Translations menu, Language Manager."), {},
                       MB_OK | MB_ICONINFORMATION);
  return {};
}

}  // namespace

// Runs when the submenu or its parent menu is about to open, so the items follow the outputs
// present at that moment. Without a data module the list is empty and all display items are
// hidden.
void TfrmMain::mnuTrDisplayClick() {
  try {
    const QList<TCompiledOutput> found = dm ? AvailableCompiledOutputs(*dm, true) : QList<TCompiledOutput>();
    // Visibility is set in both directions, which brings back an item hidden earlier once its
    // output has been compiled.
    for (const TTrDisplayItem& item : kTrDisplayItems) TrAction(*this, item.action)->setVisible(found.contains(item.output));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuTrDisplayClick exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmMain::mnuTrViewErrorLogClick() {
  try {
    for (const TTrLogItem& item : kTrLogItems) {
      const QString log = dm ? ErrorLogFile(*dm, item.winHelp, true) : QString();
      // A path alone is not enough: the log must exist as a file, so an item stays hidden until
      // there is something to open.
      TrAction(*this, item.action)->setVisible(!log.isEmpty() && QFileInfo(log).isFile());
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuTrViewErrorLogClick exception: ") + QString::fromUtf8(e.what()));
  }
}

// Goes through the action, so a call from code passes the same Busy check, preview attempt and
// error handling as a click in the menu.
void TfrmMain::mnuTrDisplayCHMClick() { TrAction(*this, "mnuTrDisplayCHM")->trigger(); }

void TfrmMain::mnuTrViewHtmlHelpErrorLogClick() { TrAction(*this, "mnuTrViewHtmlHelpErrorLog")->trigger(); }

void TfrmMain::mnuTrLinkAnalyzerClick() {
  if (!dm || Busy) return;
  MainLog().LogMessage(QStringLiteral("mnuTrLinkAnalyzerClick"));
  try {
    // Saving comes before the language test, so the project is saved even when the command then
    // stops at the message that no language is loaded.
    btnSaveProjectClick();
    const QString language = LoadedLanguageOrSaySo(*dm);
    if (language.isEmpty()) return;
    RunLinkAnalyzer(language);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuLinkAnalyzerClick exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmMain::mnuTrWordCountClick() {
  if (!dm || Busy) return;
  MainLog().LogMessage(QStringLiteral("mnuTrWordCountClick"));
  try {
    const QString language = LoadedLanguageOrSaySo(*dm);
    if (language.isEmpty()) return;
    TfrmWordCount form(*dm, this);
    // The language and the callbacks are set before LoadStoredFigures and before the dialog runs,
    // so both find them in place. The callbacks capture the window, which outlives this local
    // form.
    form.TranslationLanguage = language;
    form.SaveAll = [this] { btnSaveProjectClick(); };
    form.OpenDocument = [this](const QString& path) { PreviewReport(path); };
    form.LoadStoredFigures();
    ExecModal(form, QStringLiteral("TfrmWordCount"));
    // Saves once the dialog has closed, whatever its result; the command itself does not save
    // before opening it.
    btnSaveProjectClick();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuTrWordCountClick exception: ") + QString::fromUtf8(e.what()));
    MainLog().LogMessage(QStringLiteral("* EXCEPT mnuTrWordCountClick: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmMain::btnTrToCustomerClick() {
  if (!dm || Busy) return;
  MainLog().LogMessage(QStringLiteral("btnTrToCustomerClick"));
  try {
    btnSaveProjectClick();
    const QString language = LoadedLanguageOrSaySo(*dm);
    if (language.isEmpty()) return;
    TfrmTrToCustomer form(*dm, this);
    form.SaveAll = [this] { btnSaveProjectClick(); };
    // A project without a title is named after its file: completeBaseName drops just the last
    // suffix, so "guide.v2.abc" gives "guide.v2". FormShow fills the form and must precede
    // ExecModal, which returns when the dialog is closed.
    form.FormShow(dm->mw.fldProject.isEmpty() ? QFileInfo(dm->ProjectFile()).completeBaseName() : dm->mw.fldProject, language,
                  TrRevisionLabels(*dm, language));
    ExecModal(form, QStringLiteral("TfrmTrToCustomer"));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnTrToCustomerClick exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmMain::mnuTrCompactandRepairClick() {
  if (!dm || Busy) return;
  MainLog().LogMessage(QStringLiteral("mnuTrCompactandRepairClick"));
  try {
    const QString language = LoadedLanguageOrSaySo(*dm);
    if (language.isEmpty()) return;
    // The question comes before the save, so answering No leaves both the unsaved edits and the
    // database as they were.
    if (TranslatedMessageBox(QStringLiteral("IDS_CONFIRM"), QStringLiteral("IDS_MSG_COMPACT_REPAIR"),
                             GetUIText(QStringLiteral("IDS_TRANSLATION")), MB_YESNO | MB_ICONQUESTION) == mrNo) {
      return;
    }
    // Pending edits are written first, so the compacting works on a database that already holds
    // them.
    btnSaveProjectClick();
    const TTrCompactResult result = CompactTranslationDatabase(*dm, language);
    using Kind = TTrCompactResult::Kind;
    switch (result.kind) {
      case Kind::NoLanguage:
        // Nothing is said here, since LoadedLanguageOrSaySo has already dealt with an absent
        // language above.
        break;
      case Kind::Missing:
        TranslatedMessageBox(QStringLiteral("IDS_WARNING"),
                             QStringLiteral("The Translation database was not found: ") + result.database, {},
                             MB_OK | MB_ICONWARNING);
        break;
      case Kind::InUse:
        TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_MSG_PROJECT_IS_LOCKED"), {},
                             MB_OK | MB_ICONWARNING);
        break;
      case Kind::Failed:
        // The error text goes where other calls pass a text identifier; the message box is given
        // plain sentences in the same way elsewhere in these handlers.
        TranslatedMessageBox(QStringLiteral("IDS_WARNING"), result.error, {}, MB_OK | MB_ICONWARNING);
        break;
      case Kind::Compacted: {
        const QString what = GetUIText(QStringLiteral("IDS_TRANSLATION"));
        // Four lines joined by carriage returns: what was compacted, the old size, the new size
        // and the saving. For sizes 5000 and 3000 the middle lines receive "5000 bytes" and "3000
        // bytes", without digit grouping, and CompactedSavedLine works out the last line from both
        // numbers.
        const QString text =
            LoadStrWV(QStringLiteral("IDS_COMPACTED1"), what) + u'\r' +
            LoadStrWV(QStringLiteral("IDS_COMPACTED2"), QString::number(result.oldSize) + QStringLiteral(" bytes")) + u'\r' +
            LoadStrWV(QStringLiteral("IDS_COMPACTED3"), QString::number(result.newSize) + QStringLiteral(" bytes")) + u'\r' +
            CompactedSavedLine(result.oldSize, result.newSize);
        TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), text, {}, MB_OK | MB_ICONINFORMATION);
        break;
      }
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuTrCompactandRepairClick exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmMain::mnuExportToTranslatorClick() {
  if (!dm || Busy) return;
  MainLog().LogMessage(QStringLiteral("mnuExportToTranslatorClick"));
  try {
    const QString language = LoadedLanguageOrSaySo(*dm);
    if (language.isEmpty()) return;
    TfrmTrExport form(*dm, this);
    // Unlike the import, this command does not save before the dialog opens; saving is handed to
    // the form as a callback.
    form.SaveAll = [this] { btnSaveProjectClick(); };
    form.FormShow(language, TrRevisionLabels(*dm, language));
    ExecModal(form, QStringLiteral("TfrmTrExport"));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuExportToTranslatorClick exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmMain::mnuImportFromTranslatorClick() {
  if (!dm || Busy) return;
  MainLog().LogMessage(QStringLiteral("mnuImportFromTranslatorClick"));
  try {
    // Saved before the form exists, so edits still open in the window are stored before an import
    // can change the translation.
    btnSaveProjectClick();
    const QString language = LoadedLanguageOrSaySo(*dm);
    if (language.isEmpty()) return;
    TfrmTrImport form(*dm, language, this);
    form.SaveAll = [this] { btnSaveProjectClick(); };
    // The language is captured by value, so the reload names the one the import was started for,
    // even if the current language field changes meanwhile. The hook is tested first because
    // calling an empty std::function throws.
    form.Reload = [this, language] {
      if (dm->Hooks.LoadTranslationLanguage) dm->Hooks.LoadTranslationLanguage(language);
    };
    // Changing the tab also fires the currentChanged handlers set up in CreateTranslationStore,
    // which refresh the language state and the editing commands.
    form.ShowTranslations = [this] { pcMain->setCurrentWidget(tsTranslations); };
    // The import log on screen in the program's own preview, printed or saved from there.
    form.OpenDocument = [this](const QString& path) { PreviewReport(path); };
    ExecModal(form, QStringLiteral("TfrmTrImport"));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuImportFromTranslatorClick exception: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace zeruzi
