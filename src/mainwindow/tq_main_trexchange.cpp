// tq_main_trexchange.cpp
//
// The Translations menu commands that act on the loaded language's database
// as a whole. The handlers ask and report; the work is in translation/exchange.
#include <QAction>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "mainwindow/tq_main.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"
#include "translation/exchange/tr_compact.h"

namespace zeruzi {

void TfrmMain::CreateTranslationExchangeCommands() {
  if (QAction* action = Action(QStringLiteral("mnuTrCompactandRepair")))
    connect(action, &QAction::triggered, this, [this] { mnuTrCompactandRepairClick(); });
}

void TfrmMain::mnuTrCompactandRepairClick() {
  if (!dm || Busy) return;
  MainLog().LogMessage(QStringLiteral("mnuTrCompactandRepairClick"));
  try {
    const QString language = dm->mw.fldTrLanguage;
    if (language.isEmpty() || !dm->mw.pcTranslationsEnabled) {
      TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"),
                           QStringLiteral("Please load a translation language first: Translations menu, Language Manager."),
                           {}, MB_OK | MB_ICONINFORMATION);
      return;
    }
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

}  // namespace zeruzi
