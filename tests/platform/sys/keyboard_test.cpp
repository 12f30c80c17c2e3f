// keyboard_test.cpp
#include "platform/sys/keyboard.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace zeruzi;
using namespace Qt::StringLiterals;

namespace {

// The layout is the locale's identifier as four hex digits. A country without its own row falls
// back to the language, so de_BE gives 0407 like de_DE, and "C" gives empty text. The outputs
// start as "stale" to show that they are overwritten even then.
TEST(Keyboard, LayoutNamesFromLocaleOverrides) {
  struct Case { const char* locale; QString layout; QString language; };
  const Case cases[] = {
      {"fr_FR", u"040C"_s, u"French"_s},  {"en_US", u"0409"_s, u"English"_s}, {"en_GB", u"0809"_s, u"English"_s},
      {"de_DE", u"0407"_s, u"German"_s},  {"pt_BR", u"0416"_s, u"Portuguese"_s},
      {"fr_CA", u"0C0C"_s, u"French"_s},  {"de_BE", u"0407"_s, u"German"_s},  // same language, other country
      {"C", QString(), QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    SetKeyboardLocaleOverride(QString::fromLatin1(c.locale));
    QString layout = u"stale"_s, language = u"stale"_s;
    RarazGetKeyboardLayoutName(layout);
    RarazGetKeyboardLocalizedName(language);
    EXPECT_EQ(layout, c.layout);
    EXPECT_EQ(language, c.language);
  }
  // The override is global and would otherwise reach later tests.
  SetKeyboardLocaleOverride(QString());
}

TEST(Keyboard, LocaleNamesTable) {
  // The encoding after the dot is ignored; a name not in the table gives 0.
  EXPECT_EQ(LcidForLocaleName(u"pl_PL.UTF-8"_s), 0x0415);
  EXPECT_EQ(LcidForLocaleName(u"es_ES"_s), 0x040a);  // the first of two rows
  EXPECT_EQ(LcidForLocaleName(u"POSIX"_s), 0);
  EXPECT_EQ(LcidForLocaleName(u"xx_YY"_s), 0);
  EXPECT_EQ(LcidForLocaleName(QString()), 0);
}

TEST(Keyboard, TableHoldsTheKnownIdentifiersOnce) {
  QSet<int> seen;
  // The set merges equal identifiers, so matching counts mean that none occurs twice.
  for (const auto& row : LcidTable()) seen.insert(row.lcid);
  EXPECT_EQ(LcidTable().size(), 135);
  EXPECT_EQ(seen.size(), 135);
}

}  // namespace
