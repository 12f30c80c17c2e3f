// tq_main_captions.cpp
//
// The main window's captions and hints in the UI language. Every menu item,
// menu and tab registers its key when it is built; the caption pass looks each
// key up in the current table, with the English table behind it and the
// item's built-in English caption as the last resort, and sets the counts of
// the tabs that show them. The tables themselves are loaded by app/ui_texts.
#include "mainwindow/tq_main.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QLabel>
#include <QTabWidget>

#include "app/diagnostic_log.h"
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
}

void TfrmMain::LoadInternationalStrings() {
  try {
    for (const TCaptionEntry& entry : FCaptions) {
      if (!entry.target) continue;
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
