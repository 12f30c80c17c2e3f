// tq_main_translation_captions.cpp
//
// The captions and hints of the Translations tab's Help Text and Status tabs
// in the UI language: every caption comes from its key here, when the views
// are built and again after the user chose another UI language, so a caption
// never keeps the language the window started in.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "mainwindow/tq_main.h"
#include "mainwindow/tq_main_translation_pages.h"

namespace zeruzi {

namespace {

QString Text(const char* key) { return GetUIText(QLatin1String(key)); }
QString Label(const char* key) { return AsFieldLabel(Text(key)); }

// A "caption|hint" text onto a button.
void SetCaptionAndHint(QAbstractButton& button, const char* key) {
  const QString text = Text(key);
  button.setText(text.section(u'|', 0, 0));
  button.setToolTip(text.section(u'|', -1));
}

}  // namespace

QStringList TTrPageViews::ListColumns(bool popups) {
  // The help id is the name the project's files give it.
  return {Text("IDS_STATUS"),
          Text(popups ? "IDS_TRANSLATED_POPUP_TITLE" : "IDS_TRANSLATED_TITLE"),
          Text(popups ? "IDS_ORIGINAL_POPUP_TITLE" : "IDS_ORIGINAL_TITLE"),
          Text("IDS_REVISION"),
          QStringLiteral("HelpID"),
          Text("IDS_CONTEXT_STRING")};
}

void TTrPageViews::ShowTreeCounts() {
  const auto caption = [this](const char* key, TVTree* tree) {
    return FTreesCounted ? Text(key) + QStringLiteral(" (") + QString::number(tree->Model().TotalCount()) + u')'
                         : Text(key);
  };
  pcTrContents->setTabText(pcTrContents->indexOf(tsTrContents), caption("IDS_CONTENTS", vtTrT));
  pcTrContents->setTabText(pcTrContents->indexOf(tsTrPopups), caption("IDS_POPUPS", vtTrP));
}

void TTrPageViews::ShowOriginalSideCaption() {
  labTrOriginalSide->setText(Text(FOriginalLocked ? "IDS_ORIGINAL_LOCKED_EDITABLE" : "IDS_ORIGINAL_READ_ONLY"));
}

void TTrPageViews::LoadInternationalStrings() {
  try {
    // The left pane.
    ShowTreeCounts();
    SetCaptionAndHint(*btnShowTrC, "IDS_SHOW_CONTENTS_TREE");
    SetCaptionAndHint(*btnShowTrNav, "IDS_SHOW_NAVIGATION_VIEW");
    pcTrC->setTabText(pcTrC->indexOf(tsTrHT), Text("IDS_CONTENTS"));
    pcTrC->setTabText(pcTrC->indexOf(tsTrNav), Text("IDS_NAV_VIEW"));
    vtTrT->Model().SetColumns(ListColumns(false));
    vtTrP->Model().SetColumns(ListColumns(true));

    // The page: titles, revision, lock and status.
    labTrTitle->setText(Label("IDS_TRANSLATED_TITLE"));
    labTrTitleOriginal->setText(Label("IDS_ORIGINAL_TITLE"));
    labRevisionT->setText(Label("IDS_REVISION"));
    fldRevisionT->setToolTip(Text("IDS_TR_PAGE_REVISION_HINT"));
    labTrStatus->setText(Label("IDS_STATUS"));
    imgLocked->setToolTip(Text("IDS_ORIGINAL_LOCKED"));
    imgUnlocked->setToolTip(Text("IDS_ORIGINAL_UNLOCKED"));
    btnCopyOriginalToTr->setToolTip(Text("IDS_COPY_ORIGINAL_TO_TRANSLATION"));
    const std::pair<QToolButton*, const char*> statuses[] = {
        {btnTrStatusRed, "IDS_UNTRANSLATED"}, {btnTrStatusAmber, "IDS_PART_TRANSLATED"}, {btnTrStatusGreen, "IDS_TRANSLATED"}};
    for (const auto& [button, key] : statuses) {
      button->setText(Text(key));
      button->setToolTip(button->text());
    }
    pcTrEdit->setTabText(pcTrEdit->indexOf(tsTrPropEdit), WithoutAcceleratorMark(Text("IDS_EDIT")));
    pcTrEdit->setTabText(pcTrEdit->indexOf(tsTrPropProperties), Text("IDS_PROPERTIES"));
    labTrTranslationSide->setText(Text("IDS_TRANSLATION_CAPTION"));
    ShowOriginalSideCaption();

    // The page's properties: HtmlHelp, WinHelp and PDF are the outputs' names.
    grpTrExcludes->setTitle(Text("IDS_EXCLUDE_COMPILING_TO_THESE_FORMATS"));
    const char* const outputs[8] = {nullptr, nullptr, "IDS_WEBSITE_HELP", "IDS_PRINTABLE_DOCUMENT",
                                    "IDS_RTF_DOCUMENT", nullptr, "IDS_POCKETPC_HELP", "IDS_WXWIDGETS_HELP"};
    const char* const names[8] = {"HtmlHelp", "WinHelp", nullptr, nullptr, nullptr, "PDF", nullptr, nullptr};
    for (size_t i = 0; i < 8; ++i)
      xbxTrExcludes[i]->setText(outputs[i] ? Text(outputs[i]) : QString::fromLatin1(names[i]));
    btnRefresh->setText(Text("IDS_REFRESH_FROM_ORIGINAL"));
    btnRefresh->setToolTip(Text("IDS_REFRESH_FROM_ORIGINAL_HINT"));
    btnEditOriginal->setText(Text("IDS_EDIT_THE_ORIGINAL"));
    btnEditOriginal->setToolTip(Text("IDS_EDIT_THE_ORIGINAL_HINT"));

    // The Status tab.
    FWindow.pcTranslations->setTabText(FWindow.pcTranslations->indexOf(tsTrStatus), Text("IDS_STATUS"));
    const char* const heads[3] = {"IDS_UNTRANSLATED", "IDS_PART_TRANSLATED", "IDS_TRANSLATED"};
    for (int c = 0; c < 3; ++c) labStatusHeads[c]->setText(Text(heads[c]));
    for (const TStatusRow& row : StatusRows) row.caption->setText(Text(row.key));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TTrPageViews.LoadInternationalStrings exception: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace zeruzi
