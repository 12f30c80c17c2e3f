// tr_captions_window_test.cpp
//
// The Translations tab as a person reads it in another UI language: in the
// real main window on the demo, with a French translation loaded, every
// caption of the tab's panes (labels, buttons, check boxes, groups and tabs)
// is the UI language's text for its key, when the window starts in that
// language and when the language is chosen in the program settings while
// the window is open.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QComboBox>
#include <QDialog>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabBar>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <algorithm>

#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "common/demo_french.h"
#include "common/demo_window_test.h"
#include "common/dialog_captions.h"
#include "main/settings_wiring.h"
#include "mainwindow/tq_main_translation_pages.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

bool IsName(const QString& caption);

class TrCaptionsWindow : public DemoWindowTest {
 protected:
  void SetUp() override {
    qputenv("ZERUZI_PROGRAM_DATA_DIR", QByteArray(ZERUZI_PROGRAM_DATA_DIR));
    DemoWindowTest::SetUp();
  }
  void TearDown() override {
    DemoWindowTest::TearDown();
    UseUILanguage(u"English"_s);
    plIni.Language = u"English"_s;
  }

  // The window started in language (as the settings dialog keeps the
  // choice) on the demo, with French loaded and the Translations tab shown.
  void OpenIn(const QString& language) {
    IniWriteString(plIni.IniFile, u"IDE"_s, u"Language"_s, language);
    Open();
    if (dm->mw.fldTrLanguage != u"French"_s) { ASSERT_FALSE(AddDemoFrench(*dm).isEmpty()); }
    ASSERT_EQ(dm->mw.fldTrLanguage, u"French"_s);
    window->pcMain->setCurrentWidget(window->tsTranslations);
    QCoreApplication::processEvents();
  }
  std::map<QString, QString> Captions() { return CaptionsByPlace(*window->tsTranslations); }

  // "place: English \"caption\"" for every caption that reads as it does in
  // the English window where the language words it otherwise.
  static QStringList LeftInEnglish(const std::map<QString, QString>& english, const std::map<QString, QString>& shown,
                                   const QString& language) {
    QStringList left;
    for (const auto& [place, caption] : shown) {
      const auto it = english.find(place);
      // A count after the caption ("Popups (3)") is no word of either.
      const QString words = QString(caption).remove(QRegularExpression(u"\\s*\\(\\d+\\)$"_s));
      if (it == english.end() || it->second != caption) continue;
      // A caption made of two texts ("ORIGINAL - Citation:") is kept when each is.
      const QStringList parts = words.split(u" - "_s);
      if (std::all_of(parts.begin(), parts.end(),
                      [&language](const QString& part) { return IsKeptAsEnglish(part, language) || IsName(part); }))
        continue;
      left << place + u": English \""_s + caption + u'"';
    }
    return left;
  }
};

// How a caption shows its key's text.
enum class TForm {
  Plain,     // as the file has it
  Label,     // as a field's label, with its colon
  Caption,   // the caption part of a "caption|hint" text
  Command,   // without its accelerator mark
  Counted,   // followed by a count: "Popups (3)"
};

struct TKeyedCaption {
  const char* object;  // a label, button or group under the tab; or a tab page
  const char* key;
  TForm form;
};

// Every pane of the tab: the left pane, the page and its properties, the
// language field, and the Status, General, Documentation, Index, Variables,
// Website and Strings tabs.
const TKeyedCaption kKeyedCaptions[] = {
    {"labTrLanguage", "IDS_LANGUAGE", TForm::Label},
    {"tsTrContents", "IDS_CONTENTS", TForm::Counted},
    {"tsTrPopups", "IDS_POPUPS", TForm::Counted},
    {"btnShowTrC", "IDS_SHOW_CONTENTS_TREE", TForm::Caption},
    {"btnShowTrNav", "IDS_SHOW_NAVIGATION_VIEW", TForm::Caption},
    {"tsZeDaziText", "IDS_HELP_TEXT", TForm::Plain},
    {"labTrTitle", "IDS_TRANSLATED_TITLE", TForm::Label},
    {"labTrTitleOriginal", "IDS_ORIGINAL_TITLE", TForm::Label},
    {"labRevisionT", "IDS_REVISION", TForm::Label},
    {"labTrStatus", "IDS_STATUS", TForm::Label},
    {"btnTrStatusAmber", "IDS_PART_TRANSLATED", TForm::Plain},
    {"tsTrPropEdit", "IDS_EDIT", TForm::Command},
    {"tsTrPropProperties", "IDS_PROPERTIES", TForm::Plain},
    {"labTrTranslationSide", "IDS_TRANSLATION_CAPTION", TForm::Plain},
    {"labTrOriginalSide", "IDS_ORIGINAL_READ_ONLY", TForm::Plain},
    {"grpTrExcludes", "IDS_EXCLUDE_COMPILING_TO_THESE_FORMATS", TForm::Plain},
    {"xbxTrPrintableDoc", "IDS_PRINTABLE_DOCUMENT", TForm::Plain},
    {"xbxTrPocketPC", "IDS_POCKETPC_HELP", TForm::Plain},
    {"btnRefresh", "IDS_REFRESH_FROM_ORIGINAL", TForm::Plain},
    {"btnEditOriginal", "IDS_EDIT_THE_ORIGINAL", TForm::Plain},
    {"tsTrStatus", "IDS_STATUS", TForm::Plain},
    {"labTrStatusHead1", "IDS_PART_TRANSLATED", TForm::Plain},
    {"labTrStatusSectionT", "IDS_TOPICS", TForm::Plain},
    {"labTrStatusSectionDoc", "IDS_DOCUMENTATION", TForm::Plain},
    {"labTrStatusSectionDocFrontCover", "IDS_FRONT_COVER", TForm::Plain},
    {"labTrStatusSectionWebTop", "IDS_TOP_SECTION", TForm::Plain},
    {"labTrStatusSectionGTitles", "IDS_TITLES", TForm::Plain},
    {"grpTrEnable", "IDS_ENABLE_OPTIONS", TForm::Plain},
    {"xbxTrEnableS", "IDS_STRINGS", TForm::Plain},
    {"tsTrGeneral", "IDS_GENERAL", TForm::Plain},
    {"tsTrGTitles", "IDS_TITLES", TForm::Plain},
    {"tsTrGSettings", "IDS_AUTHOR_SETTINGS", TForm::Plain},
    {"labNote", "IDS_AUTHOR_SETTINGS_NOTE", TForm::Plain},
    {"xbxTrR2L", "IDS_RIGHT_TO_LEFT", TForm::Plain},
    {"tsTrDoc", "IDS_DOCUMENTATION", TForm::Plain},
    {"tsDocHF", "IDS_HEADER_FOOTER", TForm::Plain},
    {"tsDocPDF", "IDS_PDF_OPTIONS", TForm::Plain},
    {"tsTrIndex", "IDS_INDEX", TForm::Plain},
    {"tsTrV", "IDS_VARIABLES", TForm::Plain},
    {"labRevisionV", "IDS_REVISION", TForm::Label},
    {"tsTrWebsite", "IDS_WEBSITE", TForm::Plain},
    {"tsTrWebTop", "IDS_TOP_SECTION", TForm::Plain},
    {"splitStrings", "IDS_STRINGS", TForm::Plain},
    {"labProjectStrings", "IDS_PROJECT_STRINGS", TForm::Counted},
    {"btnCopyOriginalString", "IDS_COPY_ORIGINAL_HINT", TForm::Caption},
    {"btnAddString", "IDS_ADD_STRING", TForm::Plain},
};

QString Expected(const QString& text, TForm form) {
  switch (form) {
    case TForm::Plain: return text;
    case TForm::Label: return AsFieldLabel(text);
    case TForm::Caption: return text.section(u'|', 0, 0);
    case TForm::Command: return WithoutAcceleratorMark(text);
    case TForm::Counted: return text;
  }
  return text;
}

// What the object shows: its caption, or for a tab page its tab's.
QString Shown(QWidget& root, const char* name, bool& found) {
  QWidget* w = root.findChild<QWidget*>(QLatin1String(name));
  found = w != nullptr;
  if (!w) return {};
  if (auto* tabs = w->parentWidget() ? qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget()) : nullptr)
    return tabs->tabText(tabs->indexOf(w));
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
  if (auto* group = qobject_cast<QGroupBox*>(w)) return group->title();
  found = false;
  return {};
}

// "object: shows \"…\", the file has \"…\"" for every caption of the table
// that is not the language file's text for its key.
QStringList NotFromTheirKeys(QWidget& root, const QString& language) {
  QStringList wrong;
  for (const TKeyedCaption& row : kKeyedCaptions) {
    const QString text = UITextOfLanguage(language, QLatin1String(row.key));
    if (text.isEmpty()) {
      wrong << QLatin1String(row.key) + u": not in the language file"_s;
      continue;
    }
    bool found = false;
    const QString shown = Shown(root, row.object, found);
    const QString expected = Expected(text, row.form);
    const bool same = row.form == TForm::Counted ? shown == expected || shown.startsWith(expected + u" ("_s)
                                                 : shown == expected;
    if (!found) wrong << QLatin1String(row.object) + u": not on the tab"_s;
    else if (!same) wrong << QLatin1String(row.object) + u": shows \""_s + shown + u"\", the file has \""_s + expected + u'"';
  }
  return wrong;
}

// A name in capitals ("PDF") reads the same in every language.
bool IsName(const QString& caption) {
  const QString word = QString(caption).remove(u'&').trimmed();
  return !word.isEmpty() && std::all_of(word.begin(), word.end(), [](QChar c) { return c.isUpper() || c.isDigit(); });
}

TEST_F(TrCaptionsWindow, EveryPaneCaptionIsTheLanguagesTextForItsKey) {
  for (const QString& language : {u"German"_s, u"French"_s}) {
    SCOPED_TRACE(language.toStdString());
    OpenIn(language);
    const QStringList wrong = NotFromTheirKeys(*window->tsTranslations, language);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
    Shot(window->tsTranslations, language == u"German"_s ? "translations_tab_german" : "translations_tab_french");
    Close();
  }
}

// Held against the English window, no caption of any pane reads as it does
// there where the language's file words it otherwise.
TEST_F(TrCaptionsWindow, NoPaneCaptionStaysEnglish) {
  OpenIn(u"English"_s);
  const std::map<QString, QString> english = Captions();
  EXPECT_GT(english.size(), 150u) << "every pane of the tab is read";
  Close();
  for (const QString& language : {u"German"_s, u"French"_s}) {
    SCOPED_TRACE(language.toStdString());
    OpenIn(language);
    QStringList left = LeftInEnglish(english, Captions(), language);
    left << EnglishLeft(*window->tsTranslations, language);
    EXPECT_TRUE(left.isEmpty()) << left.join(u'\n').toStdString();
    Close();
  }
}

// The author chooses German in the program settings while the window is
// open: the tab is relabelled at once, nothing of it stays English.
TEST_F(TrCaptionsWindow, ChoosingAnotherLanguageInTheSettingsRelabelsTheTab) {
  OpenIn(u"English"_s);
  const std::map<QString, QString> english = Captions();
  InstallSettingsDialogs(*window);
  dialogs->ExpectForm(u"TfrmSettings"_s, [](QDialog& d) {
    auto* box = d.findChild<QComboBox*>(u"fldGUILanguage"_s);
    EXPECT_NE(box, nullptr);
    if (!box) return int(mrCancel);
    box->setCurrentIndex(1);
    emit box->activated(1);  // the author's choice
    QTest::mouseClick(d.findChild<QPushButton*>(u"btnOK"_s), Qt::LeftButton);
    return int(mrNone);
  });
  window->Action(u"mnuProjectSettings"_s)->trigger();
  ASSERT_EQ(plIni.Language, u"German"_s);
  const QStringList wrong = NotFromTheirKeys(*window->tsTranslations, u"German"_s);
  EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
  QStringList left = LeftInEnglish(english, Captions(), u"German"_s);
  EXPECT_TRUE(left.isEmpty()) << left.join(u'\n').toStdString();
  for (const char* tab : {"tsTrStatus", "tsTrGeneral", "splitStrings"}) {
    window->pcTranslations->setCurrentWidget(window->pcTranslations->findChild<QWidget*>(QLatin1String(tab)));
    QCoreApplication::processEvents();
    Shot(window->tsTranslations, tab);
  }
}

// The left pane of the Translations tab is wide enough for its two counted
// tab captions once a language is loaded, in English and in a language whose
// captions are longer.
TEST_F(TrCaptionsWindow, TheLeftPaneWidensToHoldBothTabCaptions) {
  for (const QString& language : {u"English"_s, u"Hungarian"_s}) {
    SCOPED_TRACE(language.toStdString());
    OpenIn(language);
    // A window wide enough for the editors beside a wider pane; the author
    // comes back to the Translations tab.
    window->pcMain->setCurrentIndex(0);
    window->resize(1600, 1000);
    QCoreApplication::processEvents();
    window->pcMain->setCurrentWidget(window->tsTranslations);
    QCoreApplication::processEvents();
    TTrPageViews& pages = *window->TrPages;
    QTabBar* bar = pages.pcTrContents->tabBar();
    const QFontMetrics fm(bar->font());
    const int captions = fm.horizontalAdvance(pages.pcTrContents->tabText(pages.pcTrContents->indexOf(pages.tsTrContents))) +
                         fm.horizontalAdvance(pages.pcTrContents->tabText(pages.pcTrContents->indexOf(pages.tsTrPopups)));
    ASSERT_GT(captions, 130) << "captions this long ask for a wider pane";
    const int needed = captions + (language == u"English"_s ? 111 : 122);
    EXPECT_GE(window->trMainSplitter->sizes().value(0), needed);
    // Both tabs are drawn whole inside the pane.
    const int last = bar->count() - 1;
    EXPECT_LE(bar->tabRect(last).right(), pages.pcTrContents->width());
    Shot(window->tsTranslations, language == u"English"_s ? "left_pane_english" : "left_pane_hungarian");
    Close();
  }
}

}  // namespace
}  // namespace zeruzi::test

