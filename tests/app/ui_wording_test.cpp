// ui_wording_test.cpp
//
// The English UI texts read as written by a person. A text that is only its
// key made readable ("IDS_HH_COMPILER_OPTIONS" shown as "Hh compiler
// options", "IDS_2_INCLUDE_NONSCROLL" as "2 include nonscroll", "IDS_FTS" as
// "Fts") tells the user nothing the key did not; this test finds them.
//
// A text counts as its key made readable when it equals the key without
// "IDS_", with spaces for the underscores and without a leading number word,
// in any case, and carries no sign that a person chose it:
// - an accelerator mark, a colon or an ellipsis are written, never derived;
// - a capital letter past the first character (Title Case captions such as
//   "Add Browse Buttons", names such as "HtmlHelp", abbreviations such as
//   "HTML header") is a choice; a text in capitals only is not, since the key
//   itself is in capitals;
// - a text of one word that is an English word of the installed dictionary
//   ("Bold", "Index", "Processing") is the right caption of a one-word key;
//   "Fts" or "Hh" are not words.
// A few phrases are the right wording although they read like their key; they
// are listed below with the reason.
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include "app/ui_texts.h"
#include "platform/richview/view/rvspell.h"

using namespace Qt::StringLiterals;

namespace zeruzi {
namespace {

// Phrases that are the right wording although they read like their key: the
// short sentence-case names of things that a label, a list column, a check
// box or a progress line shows, where any longer wording would say less.
const QSet<QString> kRightAsTheyRead = {
    // progress lines, as the compiles and cascades word them
    u"IDS_ADJUSTING_POSITION"_s, u"IDS_PLEASE_WAIT"_s,
    // names of settings and of parts of a window or document
    u"IDS_ACTIVE_COLOR"_s, u"IDS_ALPHABETICAL_HEADINGS"_s, u"IDS_AS_A_BUTTON"_s, u"IDS_BLANK_LINES"_s,
    u"IDS_BORDER_SIDES"_s, u"IDS_CHARACTER_SET"_s, u"IDS_CHILD_WINDOW"_s, u"IDS_COLORS_AND_WIDTH"_s,
    u"IDS_CONTENTS_ENTRY"_s, u"IDS_CONTENTS_ITEMS"_s, u"IDS_CUSTOM_BUTTON"_s, u"IDS_CUSTOM_IMAGE"_s,
    u"IDS_CUSTOM_LINKS"_s, u"IDS_DEFAULT_STYLE"_s, u"IDS_DEFAULT_TAB"_s, u"IDS_DIALOG_FRAME"_s,
    u"IDS_EXPORT_METHOD"_s, u"IDS_FILE_NAME"_s, u"IDS_FONT_SETTINGS"_s, u"IDS_FULL_SCREEN"_s,
    u"IDS_HOME_BUTTON"_s, u"IDS_IMAGE_ADJUSTMENTS"_s, u"IDS_IMPORT_INTO"_s, u"IDS_INDEX_FILES"_s,
    u"IDS_LAST_UPDATED"_s, u"IDS_NEW_FILE_NAME"_s, u"IDS_PAGE_NUMBERS"_s, u"IDS_PARTIAL_MATCH"_s,
    u"IDS_PRINTER_ADJUSTMENTS"_s, u"IDS_PRINTER_SETTINGS"_s, u"IDS_PROJECT_STRINGS"_s, u"IDS_SEARCH_RESULTS"_s,
    u"IDS_SPECIAL_FILE_OPTIONS"_s, u"IDS_SPECIAL_SEARCH_OPTIONS"_s, u"IDS_STYLE_AND_ALIGNMENT"_s,
    u"IDS_SUPPORT_ENHANCED_DECOMPILATION"_s, u"IDS_THEME_NAME"_s, u"IDS_LIST_ONLY_PAGES_THAT_HAVE_LINKS"_s,
    // the styles and parts of a help window, by the names the help viewer gives them
    u"IDS_NAVIGATION_PANE"_s, u"IDS_OPEN_MAXIMIZED"_s, u"IDS_OPEN_MINIMIZED"_s, u"IDS_RAISED_EDGE"_s,
    u"IDS_SEARCH_TAB"_s, u"IDS_STATIC_EDGE"_s, u"IDS_SYSTEM_MENU"_s, u"IDS_TOOL_WINDOW"_s,
    u"IDS_WINDOWS_MESSAGES"_s, u"IDS_WINDOW_FRAME_STYLE"_s,
    // the tooltips of the browse buttons in compiled pages and of two shell commands
    u"IDS_NEXT_TOPIC"_s, u"IDS_PREVIOUS_TOPIC"_s, u"IDS_OPEN_FILE"_s, u"IDS_OPEN_FOLDER"_s,
    // the product's own name
    u"IDS_TRANSMERE"_s,
};

struct TEnglishText {
  QString key, text;
};

QList<TEnglishText> EnglishTexts() {
  QFile file(u":/translations/ENGLISH.txt"_s);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  QList<TEnglishText> texts;
  for (const QString& line : ReadUITextResource(file.readAll())) {
    const qsizetype eq = line.indexOf(u'=');
    texts.append({line.left(eq), line.mid(eq + 1)});
  }
  return texts;
}

// The key as the words it is made of: "IDS_2_INCLUDE_NONSCROLL" gives
// "2 include nonscroll" and "include nonscroll".
QStringList KeyMadeReadable(const QString& key) {
  const QString words = key.mid(4).replace(u'_', u' ').trimmed().toLower();
  QStringList forms{words};
  static const QRegularExpression number(u"^(\\d+|one|two|three|four|five|six|seven|eight|nine|ten) (.+)$"_s);
  if (const auto m = number.match(words); m.hasMatch()) forms << m.captured(2);
  return forms;
}

bool CapitalPastTheFirst(const QString& text) {
  if (text.toUpper() == text) return false;
  for (qsizetype i = 1; i < text.size(); ++i)
    if (text[i].isUpper()) return true;
  return false;
}

class UIWording : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const QString base = rv::THunspellChecker::DictionaryBase(u"en_US"_s);
    dictionary = new rv::THunspellChecker(base + u".aff"_s, base + u".dic"_s);
  }
  static void TearDownTestSuite() {
    delete dictionary;
    dictionary = nullptr;
  }
  static bool IsKeyMadeReadable(const QString& key, const QString& text) {
    if (!KeyMadeReadable(key).contains(text.toLower())) return false;
    if (CapitalPastTheFirst(text)) return false;
    if (!text.contains(u' ') && dictionary->Spell(text)) return false;  // one English word
    return true;
  }
  static inline rv::THunspellChecker* dictionary = nullptr;
};

TEST_F(UIWording, TheRuleTellsAKeyMadeReadableFromWording) {
  ASSERT_TRUE(dictionary->IsValid());
  struct Case { const char* key; QString text; bool readable; };
  const Case cases[] = {
      {"IDS_HH_COMPILER_OPTIONS", u"Hh compiler options"_s, true},
      {"IDS_2_INCLUDE_NONSCROLL", u"2 include nonscroll"_s, true},
      {"IDS_2_INCLUDE_NONSCROLL", u"Include nonscroll"_s, true},
      {"IDS_3_OPEN_EXISTING_PROJECT", u"3 open existing project"_s, true},
      {"IDS_MENU_SET_PROJECT_TITLE", u"MENU SET PROJECT TITLE"_s, true},
      {"IDS_FTS", u"Fts"_s, true},
      {"IDS_FTS", u"FTS"_s, true},
      {"IDS_FTS", u"Full-text search"_s, false},
      {"IDS_BOLD", u"Bold"_s, false},           // an English word
      {"IDS_BOLD", u"&Bold"_s, false},
      {"IDS_2_ADD_BROWSE_BUTTONS", u"Add Browse Buttons"_s, false},  // Title Case is chosen
      {"IDS_HTML_HEADER", u"HTML header"_s, false},
      {"IDS_CHM_FILE_NAME", u"CHM file name:"_s, false},
      {"IDS_DELETE_PROJECT", u"&Delete Project"_s, false},
      {"IDS_ADD_KEYWORD_HINT", u"Add keyword hint"_s, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(IsKeyMadeReadable(QString::fromLatin1(c.key), c.text), c.readable) << c.text.toStdString();
  }
}

TEST_F(UIWording, NoEnglishTextIsItsKeyMadeReadable) {
  ASSERT_TRUE(dictionary->IsValid());
  QStringList found;
  for (const auto& [key, text] : EnglishTexts()) {
    if (kRightAsTheyRead.contains(key)) continue;
    if (IsKeyMadeReadable(key, text)) found << key + u'=' + text;
  }
  EXPECT_TRUE(found.isEmpty()) << found.size() << " texts are their key made readable:\n"
                               << found.join(u'\n').toStdString();
}

TEST_F(UIWording, EveryListedExceptionIsStillAnExceptionOfItsKey) {
  QSet<QString> keys;
  for (const auto& [key, text] : EnglishTexts())
    if (IsKeyMadeReadable(key, text)) keys.insert(key);
  for (const QString& key : kRightAsTheyRead) EXPECT_TRUE(keys.contains(key)) << key.toStdString() << " reads well now: drop it from the list";
}

// Menu captions that also title a window or a prompt lose their mark there.
TEST(WithoutAcceleratorMark, Table) {
  struct Case { QString caption, shown; };
  const Case cases[] = {{u"&Compile"_s, u"Compile"_s},
                        {u"Go To Topic &Number..."_s, u"Go To Topic Number..."_s},
                        {u"Fish && Chips"_s, u"Fish & Chips"_s},
                        {u"Plain"_s, u"Plain"_s},
                        {u"Trailing&"_s, u"Trailing"_s}};
  for (const auto& c : cases) EXPECT_EQ(WithoutAcceleratorMark(c.caption), c.shown) << c.caption.toStdString();
}

}  // namespace
}  // namespace zeruzi
