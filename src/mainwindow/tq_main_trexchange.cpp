// tq_main_trexchange.cpp
//
// The Translations menu commands that act on the loaded language as a whole:
// compacting its database, opening its compiled HTML Help file and that
// file's error log. The handlers ask and report; the work is in
// translation/exchange.
#include <QAction>
#include <QFileInfo>

#include "app/open_document.h"
#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "mainwindow/tq_main.h"
#include "platform/sys/paths.h"
#include "platform/sys/shell.h"
#include "platform/ui/modal.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"
#include "translation/exchange/tr_compact.h"
#include "translation/exchange/tr_export_package.h"
#include "translation/exchange/ui/tq_tr_export.h"
#include "translation/exchange/ui/tq_tr_import.h"

namespace zeruzi {

void TfrmMain::CreateTranslationExchangeCommands() {
  if (QAction* action = Action(QStringLiteral("mnuTrCompactandRepair")))
    connect(action, &QAction::triggered, this, [this] { mnuTrCompactandRepairClick(); });
  if (QAction* action = Action(QStringLiteral("mnuTrDisplayCHM")))
    connect(action, &QAction::triggered, this, [this] { mnuTrDisplayCHMClick(); });
  if (QAction* action = Action(QStringLiteral("mnuTrViewHtmlHelpErrorLog")))
    connect(action, &QAction::triggered, this, [this] { mnuTrViewHtmlHelpErrorLogClick(); });
  if (QAction* action = Action(QStringLiteral("mnuExportToTranslator")))
    connect(action, &QAction::triggered, this, [this] { mnuExportToTranslatorClick(); });
  if (QAction* action = Action(QStringLiteral("mnuImportFromTranslator")))
    connect(action, &QAction::triggered, this, [this] { mnuImportFromTranslatorClick(); });
}

namespace {

// The loaded translation language; "" (the author told to load one) when none is.
QString LoadedLanguageOrSaySo(const Tdm& dm) {
  if (!dm.mw.fldTrLanguage.isEmpty() && dm.mw.pcTranslationsEnabled) return dm.mw.fldTrLanguage;
  TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"),
                       QStringLiteral("Please load a translation language first: Translations menu, Language Manager."), {},
                       MB_OK | MB_ICONINFORMATION);
  return {};
}

// "<translation HtmlHelp folder>/<output base name><extension>", "" without a loaded language.
QString TranslatedHtmlHelpFile(Tdm& dm, const QString& extension) {
  if (dm.mw.fldTrLanguage.isEmpty() || plIni.CurrentTrProjectDataPath.isEmpty()) return {};
  const QString folder = plIni.DirTrHtmlHelp.isEmpty() ? JoinPath(plIni.CurrentTrProjectDataPath, QStringLiteral("HtmlHelp"))
                                                       : plIni.DirTrHtmlHelp;
  const QString base = dm.GetProjectProperty(ProjectProp::OutputFileName).section(u'.', 0, 0);
  return base.isEmpty() ? QString() : JoinPath(folder, base + extension);
}

// Opens file, or says that it is missing (messageKey).
void OpenTranslatedOutput(const QString& file, const QString& messageKey, QWidget* owner) {
  MainLog().LogMessage(QStringLiteral("Opening translated output: ") + file);
  if (!file.isEmpty() && QFileInfo(file).isFile()) {
    OpenDocumentOrOfferFolder(file, owner);
    return;
  }
  TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), messageKey, {}, MB_OK | MB_ICONINFORMATION);
}

}  // namespace

void TfrmMain::mnuTrDisplayCHMClick() {
  if (!dm) return;
  try {
    OpenTranslatedOutput(TranslatedHtmlHelpFile(*dm, QStringLiteral(".chm")),
                         QStringLiteral("IDS_MSG_COMPILED_FILE_NOT_FOUND"), this);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuTrDisplayCHMClick exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmMain::mnuTrViewHtmlHelpErrorLogClick() {
  if (!dm) return;
  try {
    OpenTranslatedOutput(TranslatedHtmlHelpFile(*dm, QStringLiteral(".err")),
                         QStringLiteral("IDS_MSG_ERROR_LOG_NOT_FOUND"), this);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuTrViewHtmlHelpErrorLogClick exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmMain::mnuTrCompactandRepairClick() {
  if (!dm || Busy) return;
  MainLog().LogMessage(QStringLiteral("mnuTrCompactandRepairClick"));
  try {
    const QString language = LoadedLanguageOrSaySo(*dm);
    if (language.isEmpty()) return;
    if (TranslatedMessageBox(QStringLiteral("IDS_CONFIRM"), QStringLiteral("IDS_MSG_COMPACT_REPAIR"),
                             GetUIText(QStringLiteral("IDS_TRANSLATION")), MB_YESNO | MB_ICONQUESTION) == mrNo) {
      return;
    }
    btnSaveProjectClick();
    const TTrCompactResult result = CompactTranslationDatabase(*dm, language);
    using Kind = TTrCompactResult::Kind;
    switch (result.kind) {
      case Kind::NoLanguage:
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
        TranslatedMessageBox(QStringLiteral("IDS_WARNING"), result.error, {}, MB_OK | MB_ICONWARNING);
        break;
      case Kind::Compacted: {
        const QString what = GetUIText(QStringLiteral("IDS_TRANSLATION"));
        const QString text =
            LoadStrWV(QStringLiteral("IDS_COMPACTED1"), what) + u'\r' +
            LoadStrWV(QStringLiteral("IDS_COMPACTED2"), QString::number(result.oldSize) + QStringLiteral(" bytes")) + u'\r' +
            LoadStrWV(QStringLiteral("IDS_COMPACTED3"), QString::number(result.newSize) + QStringLiteral(" bytes")) + u'\r' +
            LoadStrWV(QStringLiteral("IDS_COMPACTED4"), QString::number(result.oldSize - result.newSize));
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
    btnSaveProjectClick();
    const QString language = LoadedLanguageOrSaySo(*dm);
    if (language.isEmpty()) return;
    TfrmTrImport form(*dm, language, this);
    form.SaveAll = [this] { btnSaveProjectClick(); };
    form.Reload = [this, language] {
      if (dm->Hooks.LoadTranslationLanguage) dm->Hooks.LoadTranslationLanguage(language);
    };
    ExecModal(form, QStringLiteral("TfrmTrImport"));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuImportFromTranslatorClick exception: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace zeruzi
