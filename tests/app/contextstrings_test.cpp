// contextstrings_test.cpp
#include "app/contextstrings.h"

#include <gtest/gtest.h>

#include "platform/sys/codepage.h"

using namespace Qt::StringLiterals;

namespace zeruzi {
namespace {

// The rules of a new project are the default-constructed ones. The first case shows their effect:
// "Page one" becomes "PageOne".
TContextStringRules NewProject() { return {}; }

// Starts from the defaults and lets the callback change single fields, so each case names only
// what differs. The parameter is a plain function pointer, so the lambdas passed in must not
// capture anything.
TContextStringRules With(void (*change)(TContextStringRules&)) {
  TContextStringRules rules;
  change(rules);
  return rules;
}

struct ParseCase {
  const char* name;
  QString title;
  TContextStringRules rules;
  QString result;
};

// Several rows depend on the order of steps. A blank makes the next letter a capital even if other
// characters are dropped in between: in "Setup (version 3.0)" the bracket goes and the v still
// becomes V. The hard sign turns into a blank, which capitalises the е after it and is then
// removed, giving "ObEkt". The prefix is filtered like the title, so "ID H." ends as "IDH".
const ParseCase parseCases[] = {
    {"spaces removed", u"Page one"_s, NewProject(), u"PageOne"_s},
    {"spaces to hyphens", u"Page one"_s,
     With([](TContextStringRules& r) { r.removeSpaces = false; r.spacesToHyphen = true; }), u"Page-One"_s},
    {"spaces to underscores", u"Page one"_s,
     With([](TContextStringRules& r) { r.removeSpaces = false; r.spacesToUnderscore = true; }), u"Page_One"_s},
    {"hyphen wins over underscore", u"Page one"_s,
     With([](TContextStringRules& r) {
       r.removeSpaces = false;
       r.spacesToHyphen = true;
       r.spacesToUnderscore = true;
     }),
     u"Page-One"_s},
    {"no space rule adds nothing", u"Page one"_s, With([](TContextStringRules& r) { r.removeSpaces = false; }),
     u"PageOne"_s},
    {"first letter not capitalised", u"page one"_s, NewProject(), u"pageOne"_s},
    {"capitalisation reaches across dropped characters", u"Setup (version 3.0)"_s, NewProject(),
     u"SetupVersion30"_s},
    {"accents", u"Über Straße"_s, NewProject(), u"UberStraBe"_s},
    {"accent table look-alikes", u"þorn œuvre Ðž"_s, NewProject(), u"pornAuvreDz"_s},
    {"backslash allowed", u"A\\B"_s, NewProject(), u"A\\B"_s},
    {"brackets dropped", u"[Beta]"_s, NewProject(), u"Beta"_s},
    {"allowed punctuation", u"a_b^c`d-e"_s, NewProject(), u"a_b^c`d-e"_s},
    {"Cyrillic transliterated", u"Москва"_s, NewProject(), u"Moskva"_s},
    {"hard sign becomes a space", u"Объект"_s, NewProject(), u"ObEkt"_s},
    {"multi-letter transliteration", u"Щука и Жёлудь"_s, NewProject(), u"SCHukaIZHjolud"_s},
    {"prefix added", u"Start"_s, With([](TContextStringRules& r) { r.prefix = u"IDH_"_s; }), u"IDH_Start"_s},
    {"prefix with blanks trimmed", u"Start"_s, With([](TContextStringRules& r) { r.prefix = u"  IDH_ "_s; }),
     u"IDH_Start"_s},
    {"prefix already there", u"IDH_Start"_s, With([](TContextStringRules& r) { r.prefix = u"IDH_"_s; }),
     u"IDH_Start"_s},
    {"prefix compared with case", u"idh_Start"_s, With([](TContextStringRules& r) { r.prefix = u"IDH_"_s; }),
     u"IDH_idh_Start"_s},
    {"hyphen as space", u"Page-one"_s, With([](TContextStringRules& r) { r.hyphenAsSpace = true; }),
     u"PageOne"_s},
    {"hyphen kept", u"Page-one"_s, NewProject(), u"Page-one"_s},
    {"upper case", u"Page one"_s, With([](TContextStringRules& r) { r.upperCase = true; }), u"PAGEONE"_s},
    {"lower case wins over upper case", u"Page one"_s,
     With([](TContextStringRules& r) { r.upperCase = true; r.lowerCase = true; }), u"pageone"_s},
    {"leading blank with hyphens", u" Page"_s,
     With([](TContextStringRules& r) { r.removeSpaces = false; r.spacesToHyphen = true; }), u"-Page"_s},
    {"title not trimmed", u"Page "_s,
     With([](TContextStringRules& r) { r.removeSpaces = false; r.spacesToUnderscore = true; }), u"Page_"_s},
    {"empty title", QString(), NewProject(), QString()},
    {"empty title with prefix", QString(), With([](TContextStringRules& r) { r.prefix = u"ID H."_s; }),
     u"IDH"_s},
    {"characters without mapping dropped", u"日本 Help"_s, NewProject(), u"Help"_s},
    {"tab dropped, not a space", u"a\tb"_s, NewProject(), u"ab"_s},
    {"letters outside the tables as their plain letter", u"Zażółć gęślą jaźń"_s, NewProject(), u"ZazolcGeslaJazn"_s},
};

TEST(ParseContextString, Table) {
  for (const auto& c : parseCases) {
    // The trace adds the row's name to a failure message, since all rows share one expectation
    // line. A failed row does not stop the rest.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseContextString(c.title, c.rules), c.result);
  }
}

TEST(ParseContextString, CyrillicCodePageSkipsTransliteration) {
  // With 1251 as the system's ANSI code page, Cyrillic letters are dropped instead of
  // transliterated. "Москва 2" keeps only the digit, and the blank before it is removed too.
  SetSystemCodePages(1251, 866);
  EXPECT_EQ(ParseContextString(u"Москва"_s, NewProject()), QString());
  EXPECT_EQ(ParseContextString(u"Москва 2"_s, NewProject()), u"2"_s);
  // The code pages are set for the whole process. Left at 1251, the bounded transliteration test
  // below would lose its first letter and fail.
  SetSystemCodePages(1252, 437);
}

TEST(ParseContextString, PrefixRuleIsLeftUnchanged) {
  const bool removeSpaces = BO_CS_REMOVE_SPACES;
  // The call without rules takes them from global settings, so the prefix is set there. One title
  // already has the prefix and one does not, which covers both paths before the setting is checked
  // for changes.
  S_CS_PREFIX = u"IDH_"_s;
  EXPECT_EQ(ParseContextString(u"IDH_Start"_s), u"IDH_Start"_s);
  EXPECT_EQ(ParseContextString(u"Intro"_s), u"IDH_Intro"_s);
  EXPECT_EQ(S_CS_PREFIX, u"IDH_"_s);
  // The prefix is global, and a later case that uses the global rules would otherwise get it added
  // to its result.
  S_CS_PREFIX.clear();
  BO_CS_REMOVE_SPACES = removeSpaces;
}

TEST(ParseContextString, TransliterationIsBounded) {
  // Letters far behind the first multi-letter replacement are cut off rather
  // than making the routine slow; the result stays within the allowed set.
  const QString title = u"Ж"_s + QString(5000, u'a');
  const QString result = ParseContextString(title, NewProject());
  EXPECT_TRUE(result.startsWith(u"ZHa"_s));
  EXPECT_LE(result.size(), 1002);
  for (const QChar c : result) EXPECT_TRUE(IsContextStringChar(c));
}

// Imported pages are named after their files; compilers and readers take file
// names as bytes, so the name must be ASCII whatever the file was called.
TEST(ContextStringOfFileName, IsAsciiAndKeepsWhatItCan) {
  // Unlike the title rules, blanks become underscores and no capitals are added. A character
  // without an ASCII look-alike also becomes an underscore: "帮助 2" gives two for the letters and
  // one for the blank, hence "___2". If nothing usable remains, the result is empty instead of a
  // row of underscores, so a caller has to be ready for an empty name.
  const struct {
    QString file, result;
  } cases[] = {
      {u"other page"_s, u"other_page"_s},
      {u"Übersicht"_s, u"Ubersicht"_s},
      {u"Prueba ñ"_s, u"Prueba_n"_s},
      {u"Zażółć"_s, u"Zazolc"_s},
      {u"Справка"_s, u"Spravka"_s},
      {u"漢字テスト"_s, QString()},
      {u"帮助 2"_s, u"___2"_s},
      {u"ملف"_s, QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    EXPECT_EQ(ContextStringOfFileName(c.file), c.result);
  }
  // The look-alike function keeps blanks and dots and replaces one character at a time. It
  // therefore returns "__.hhc" and leaves the extension readable.
  EXPECT_EQ(AsciiLookAlike(u"Prueba ñ.chm"_s), u"Prueba n.chm"_s);
  EXPECT_EQ(AsciiLookAlike(u"漢字.hhc"_s), u"__.hhc"_s);
}

}  // namespace
}  // namespace zeruzi
