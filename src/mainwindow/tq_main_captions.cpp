// tq_main_captions.cpp
//
// The main window's captions and hints in the UI language. Every menu item,
// menu and tab registers its key when it is built; the caption pass looks each
// key up in the current table, with the English table behind it and the
// item's built-in English caption as the last resort, and sets the counts of
// the tabs that show them. The tables themselves are loaded by app/ui_texts.
#include "mainwindow/tq_main.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTabWidget>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/ui_texts.h"

namespace zeruzi {
namespace {

// The tab a pane sits on, with its caption key.
struct TTabKey {
  QTabWidget* TfrmMain::*tabs;
  QWidget* TfrmMain::*sheet;
  const char* key;
};

const TTabKey kTabKeys[] = {
    {&TfrmMain::pcMain, &TfrmMain::tsContentsTopics, "IDS_HELP_TEXT"},
    {&TfrmMain::pcMain, &TfrmMain::tsIndexMain, "IDS_INDEX"},
    {&TfrmMain::pcMain, &TfrmMain::tsTranslations, "IDS_TRANSLATIONS"},
    {&TfrmMain::pcMain, &TfrmMain::tsTasks, "IDS_TASKS"},
    {&TfrmMain::pcRtf, &TfrmMain::tsRvEdit, "IDS_EDITOR"},
    {&TfrmMain::pcRtf, &TfrmMain::tsProperties, "IDS_PROPERTIES"},
    {&TfrmMain::pcTranslations, &TfrmMain::tsZeDaziText, "IDS_HELP_TEXT"},
};

// Commands built with an English caption in the code where they are made (the
// trees' and lists' menus, the editor menu, items of the menu tables without a
// key of their own): the key each takes its caption from. An item whose
// English caption ends in "..." keeps the ellipsis.
struct TBuiltCaption {
  const char* item;
  const char* key;
};

const TBuiltCaption kBuiltCaptions[] = {
    {"mnuDisplayWxWidgets", "IDS_WXWIDGETS_HELP"},
    {"mnuEditFindNext", "IDS_FIND_NEXT"},
    {"mnuNextTopic", "IDS_NEXT_TOPIC_MENU"},
    {"mnuPreviousTopic", "IDS_PREVIOUS_TOPIC_MENU"},
    {"mnuFormatHorizontalLine", "IDS_HORIZONTAL_LINE"},
    {"mnuHHTCard", "IDS_TCARD_MENU"},
    {"mnuHHTag", "IDS_TAG_MENU"},
    {"mnuImportHM", "IDS_HM_FILE"},
    {"mnuInsertButton", "IDS_BUTTON_MENU"},
    {"mnuTemplates", "IDS_TEMPLATES"},
    {"popContentsEdit", "IDS_EDIT_TITLE"},
    {"popPopupEditTitle", "IDS_EDIT_TITLE"},
    {"mnuPopDeletethisContentsentry", "IDS_DELETE_THIS_CONTENTS_ENTRY"},
    {"popContentsExpand", "IDS_EXPAND_CONTENTS_TREE"},
    {"popContentsCollapse", "IDS_COLLAPSE_CONTENTS_TREE"},
    {"popContentsPrint", "IDS_PRINT_CONTENTS_TREE"},
    {"popTrContentsExpand", "IDS_EXPAND_CONTENTS_TREE"},
    {"popTrContentsCollapse", "IDS_COLLAPSE_CONTENTS_TREE"},
    {"popTrContentsPrint", "IDS_PRINT_CONTENTS_TREE"},
    {"mnuPopGoToFirstTopic", "IDS_GO_TO_FIRST_TOPIC_WITH_KEYWORD"},
    {"mnuPrintNavigationTree", "IDS_PRINT_NAVIGATION_TREE"},
    {"popNavSortByContextString", "IDS_SORT_BY_CONTEXTSTRING"},
    {"popNavSortByStatusImage", "IDS_SORT_BY_STATUS_IMAGE"},
    {"popNavSortByTitle", "IDS_SORT_BY_TITLE"},
    {"popNavSortByHelpID", "IDS_SORT_BY_HELPID"},
    {"popPSortByContextString", "IDS_SORT_BY_CONTEXTSTRING"},
    {"popPSortByStatusImage", "IDS_SORT_BY_STATUS_IMAGE"},
    {"popPSortByTitle", "IDS_SORT_BY_TITLE"},
    {"popPSortByHelpID", "IDS_SORT_BY_HELPID"},
    {"mnuPopAddPopup", "IDS_ADD_A_POPUP"},
    {"mnuPopConvertAllPopupsToTopics", "IDS_CONVERT_ALL_POPUPS_TO_TOPICS"},
    {"mnuPopIgnoreAll", "IDS_IGNORE_ALL"},
    {"AllTopics1", "IDS_ALL_TOPICS"},
    {"AllPopups1", "IDS_ALL_POPUPS"},
    {"mnuTranslateItem", "IDS_AUTOMATED_TRANSLATION"},
    {"mnuTranslationSettings", "IDS_TRANSLATION_SETTINGS"},
    {"mnuTranslateAllStrings", "IDS_TRANSLATE_ALL_STRINGS"},
    {"mnuTrDealwithDuplicatedText", "IDS_DEALING_WITH_DUPLICATED_TEXT"},
    {"mnuClearProtectionSettings", "IDS_CLEAR_PROTECTION_SETTINGS"},
    {"mnuPopTrDeleteImage", "IDS_DELETE_IMAGE"},
    {"mnuPopDeleteImage", "IDS_DELETE_IMAGE"},
    {"mnuPopTranslateTitle", "IDS_TITLE"},
    {"mnuPopTranslateHelpText", "IDS_HELP_TEXT"},
    {"ConvertallImagestoJPGs1", "IDS_CONVERT_ALL_IMAGES_TO_JPGS"},
    {"mnuDumpPropertiesFields", "IDS_DUMP_PROPERTIES_FIELDS"},
    {"mnuContentsConvertTopicToPopup", "IDS_CONVERT_TO_POPUP"},
    {"mnuPopConvertToTopic", "IDS_CONVERT_TO_TOPIC"},
    {"mnuPopAddTopicHeading", "IDS_ADD_TOPIC_HEADING"},
    {"mnuPopDeleteKeyword", "IDS_DELETE_KEYWORD"},
    {"mnuPopEditKeyword", "IDS_EDIT_KEYWORD"},
    {"mnuPopPrintIndexTree", "IDS_PRINT_INDEX"},
    {"mnuPopDeletethisPopup", "IDS_DELETE_THIS_POPUP"},
    {"popPopupPrintPopupsList", "IDS_PRINT_POPUPS_LIST"},
    {"CurrentPage1", "IDS_CURRENT_PAGE"},
    {"mnuImagesReport", "IDS_IMAGES_REPORT"},
    {"munPopNavSaveNavigationTreeas", "IDS_SAVE_NAVIGATION_TREE_AS_CSV"},
    {"TogglebetweenHelpTextandTopicList1", "IDS_TOGGLE_HELP_TEXT_AND_TOPIC_LIST"},
    {"mnuPasteAsOle", "IDS_PASTE_AS_OLE_CONTAINER"},
    {"mnuPopAddToDictionary", "IDS_ADD_TO_DICTIONARY"},
    {"mnuPopRefreshImage", "IDS_REFRESH_IMAGE"},
    {"mnuPopImageProperties", "IDS_IMAGE_PROPERTIES"},
    {"mnuPopEditHotSpots", "IDS_EDIT_HOTSPOTS"},
    {"mnuTrDisplayWxWidgets", "IDS_WXWIDGETS_HELP"},
};

// Where the accelerator letter of a caption stands, or -1 ("&&" shows an ampersand).
qsizetype AcceleratorAt(const QString& text) {
  for (qsizetype i = text.indexOf(u'&'); i >= 0 && i + 1 < text.size(); i = text.indexOf(u'&', i + 2))
    if (text[i + 1] != u'&') return i + 1;
  return -1;
}

// A menu of the menu bar whose caption has no accelerator (a text the menu
// shares with other places, or a translation without one) gets the first
// letter of its caption that no other menu of the bar uses, so every menu
// opens with Alt and a letter.
void GiveMenuBarAccelerators(QMenuBar& bar) {
  QSet<QChar> used;
  for (const QAction* menu : bar.actions())
    if (const qsizetype at = AcceleratorAt(menu->text()); at >= 0) used.insert(menu->text()[at].toLower());
  for (QAction* menu : bar.actions()) {
    QString text = menu->text();
    if (menu->isSeparator() || AcceleratorAt(text) >= 0) continue;
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar letter = text[i].toLower();
      if (!letter.isLetterOrNumber() || used.contains(letter)) continue;
      used.insert(letter);
      menu->setText(text.insert(i, u'&'));
      break;
    }
  }
}

// The letters a caption offers for an accelerator: its letters and digits
// before a shortcut text ("\tCtrl+V"), none right after an "&&".
bool OffersAccelerator(const QString& text, qsizetype i) {
  if (!text[i].isLetterOrNumber()) return false;
  if (i > 0 && text[i - 1] == u'&') return false;
  const qsizetype tab = text.indexOf(u'\t');
  return tab < 0 || i < tab;
}

// Within one menu a letter leads to one command. The texts of a language come
// from many keys that were translated one by one, so two items of one menu
// can share a letter: the first keeps it, each later one moves to the first
// free letter of its caption, and an item written "Name(&X)" (the East Asian
// form) to the first free letter A–Z. An item with no free letter keeps none.
void GiveMenuAccelerators(QMenu& menu) {
  QList<QAction*> items;
  for (QAction* a : menu.actions())
    if (!a->isSeparator() && a->isVisible()) items << a;
  QSet<QChar> used;
  QList<QAction*> moving;
  for (QAction* a : items) {
    const qsizetype at = AcceleratorAt(a->text());
    if (at < 0) continue;
    const QChar key = a->text()[at].toLower();
    if (used.contains(key)) moving << a;
    else used.insert(key);
  }
  for (QAction* a : moving) {
    QString text = a->text();
    const qsizetype at = AcceleratorAt(text);
    if (at >= 2 && text[at - 2] == u'(' && at + 1 < text.size() && text[at + 1] == u')') {
      for (char16_t c = u'A'; c <= u'Z'; ++c) {
        if (used.contains(QChar(c).toLower())) continue;
        used.insert(QChar(c).toLower());
        text[at] = QChar(c);
        break;
      }
      a->setText(text);
      continue;
    }
    text.remove(at - 1, 1);
    for (qsizetype i = 0; i < text.size(); ++i) {
      if (!OffersAccelerator(text, i) || used.contains(text[i].toLower())) continue;
      used.insert(text[i].toLower());
      text.insert(i, u'&');
      break;
    }
    a->setText(text);
  }
}

QString CountedCaption(const QString& key, const std::function<int()>& count) {
  return GetUIText(key) + QStringLiteral(" (") + QString::number(count ? count() : 0) + u')';
}

}  // namespace

void TfrmMain::AddCaption(QObject* target, const QString& key, const QString& hintKey) {
  if (key.isEmpty() && hintKey.isEmpty()) return;
  TCaptionEntry entry;
  entry.target = target;
  entry.key = key;
  entry.hintKey = hintKey;
  if (auto* action = qobject_cast<QAction*>(target)) entry.englishCaption = action->text();
  else if (auto* menu = qobject_cast<QMenu*>(target)) entry.englishCaption = menu->title();
  FCaptions.push_back(entry);
  // A command made after the language was applied shows its language at once.
  ApplyCaptionEntry(entry);
}

void TfrmMain::ApplyCaptionEntry(const TCaptionEntry& entry) {
  if (!entry.target) return;
  const QString caption = entry.key.isEmpty() ? entry.englishCaption : GetUITextOrDefault(entry.key, entry.englishCaption);
  const QString hint = entry.hintKey.isEmpty() ? QString() : GetUIText(entry.hintKey);
  if (auto* action = qobject_cast<QAction*>(entry.target)) {
    action->setText(caption);
    if (!hint.isEmpty()) {
      // "short|long": the short part is the tool tip, the long part the status line.
      const int bar = hint.indexOf(u'|');
      action->setToolTip(bar < 0 ? hint : hint.left(bar));
      action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
    }
  } else if (auto* menu = qobject_cast<QMenu*>(entry.target)) {
    menu->setTitle(caption);
  }
}

void TfrmMain::LoadInternationalStrings() {
  try {
    for (const TCaptionEntry& entry : FCaptions) ApplyCaptionEntry(entry);
    GiveMenuBarAccelerators(*menuBar());
    WatchMenuAccelerators();
    if (QAction* import = Action(QStringLiteral("mnuImport") + QStringLiteral("Item")))
      import->setText(GetUITextOrDefault(QStringLiteral("IDS_IMPORT"), QStringLiteral("Import")) + QStringLiteral("..."));
    for (QAction* own : {Action(QStringLiteral("mnuAddTopicHeading")), Action(QStringLiteral("mnuRestoretoanearlierPoint")),
                         Action(QStringLiteral("mnuFormatGlobalChanges"))}) {
      if (own) own->setStatusTip(own->text());
    }
    for (const TTabKey& t : kTabKeys) {
      QTabWidget* tabs = this->*(t.tabs);
      tabs->setTabText(tabs->indexOf(this->*(t.sheet)), GetUIText(QString::fromLatin1(t.key)));
    }
    pcLeft->setTabText(pcLeft->indexOf(tsC), CountedCaption(QStringLiteral("IDS_CONTENTS"), Hooks.ContentsNodeCount));
    pcLeft->setTabText(pcLeft->indexOf(tsP), CountedCaption(QStringLiteral("IDS_POPUPS"), Hooks.PopupsNodeCount));
    LogMessageSafe(QStringLiteral("tsContentsTopics.Caption=") + pcMain->tabText(pcMain->indexOf(tsContentsTopics)));
    statusShared->setToolTip(GetUIText(QStringLiteral("IDS_STATUS_SHARED")));
    statusUnicode->setToolTip(GetUIText(QStringLiteral("IDS_STATUS_UNICODE")));
    LoadNoticeCaptions();
    LoadIndexCaptions();
    if (FUnbuiltApplied) ApplyUnbuiltCommandTable();
  } catch (const std::exception& e) {
    const QString message = QString::fromUtf8(e.what());
    MainLog().LogError(QStringLiteral("LoadInternationalStrings exception: ") + message);
    LogMessageSafe(QStringLiteral("LoadInternationalStrings Exception: ") + message);
  }
}

void TfrmMain::WatchMenuAccelerators() {
  for (const TBuiltCaption& built : kBuiltCaptions) {
    for (QAction* action : findChildren<QAction*>(QString::fromLatin1(built.item))) {
      // The English caption the code gave it is the last resort.
      if (!action->property("builtCaption").isValid()) action->setProperty("builtCaption", action->text());
      const QString english = action->property("builtCaption").toString();
      QString caption = GetUITextOrDefault(QString::fromLatin1(built.key), english);
      if (english.endsWith(QStringLiteral("...")) && !caption.endsWith(QStringLiteral("...")) &&
          !caption.endsWith(u'\u2026'))
        caption += QStringLiteral("...");
      action->setText(caption);
    }
  }
  // Every menu again as it opens: its items show and hide with the page.
  for (QMenu* menu : findChildren<QMenu*>()) {
    GiveMenuAccelerators(*menu);
    if (menu->property("acceleratorsWatched").toBool()) continue;
    menu->setProperty("acceleratorsWatched", true);
    connect(menu, &QMenu::aboutToShow, menu, [menu] { GiveMenuAccelerators(*menu); });
  }
}

void TfrmMain::ReLoadOtherFormsInternationalStrings() {
  try {
    if (Hooks.ReLoadOtherFormsInternationalStrings) Hooks.ReLoadOtherFormsInternationalStrings();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("ReLoadOtherFormsInternationalStrings exception: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace zeruzi
