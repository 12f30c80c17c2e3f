// htmlcodes_test.cpp
#include "app/htmlcodes.h"

#include <gtest/gtest.h>

#include "platform/sys/codepage.h"

using namespace Qt::StringLiterals;

namespace zeruzi {
namespace {

// In a run of blanks every second one becomes &nbsp;, so three give blank, &nbsp;, blank and HTML
// does not collapse them. A character beyond the BMP takes two UTF-16 units but must give one
// number: U+1F600 is 128512, not two surrogate references.
TEST(GetHtmlCodesForWideString, Table) {
  struct Case { const char* name; QString in; QByteArray out; };
  const Case cases[] = {
      {"reserved and Latin-1", u"Café <1>"_s, "Caf&#233; &lt;1&gt;"},
      {"two blanks", u"a  b"_s, "a &nbsp;b"},
      {"three blanks", u"a   b"_s, "a &nbsp; b"},
      {"outer blanks are inner blanks", u" a "_s, " a "},
      {"no-break space", u"a\u00a0b"_s, "a&nbsp;b"},
      {"Cyrillic", u"Да"_s, "&#1044;&#1072;"},
      {"outside the BMP is one reference", u"😀"_s, "&#128512;"},
      {"ampersand", u"R&D"_s, "R&amp;D"},
      {"empty", QString(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GetHtmlCodesForWideString(c.in), c.out);
  }
}

// Characters that the language's conversion lacks come out as a question mark, byte 3f: Bulgarian
// gives it for Ё and Ы, while Russian has a8 for Ё.
TEST(WideToAnsiLanguageTables, Table) {
  // The function is part of the row, so one loop serves all three languages.
  struct Case { const char* name; QByteArray (*convert)(const QString&); QString in; QByteArray out; };
  const Case cases[] = {
      {"Russian", &WideToAnsiRussian, u"Ёлка"_s, QByteArray::fromHex("a8ebeae0")},
      {"Russian full range", &WideToAnsiRussian, u"Ая ё1"_s, QByteArray::fromHex("c0ff20b831")},
      {"Bulgarian lacks Ё", &WideToAnsiBulgarian, u"Ёлка"_s, QByteArray::fromHex("3febeae0")},
      {"Bulgarian lacks Ы", &WideToAnsiBulgarian, u"Ыа"_s, QByteArray::fromHex("3fe0")},
      {"Polish", &WideToAnsiPolish, u"Łódź"_s, QByteArray::fromHex("a3f3649f")},
      {"Polish all letters", &WideToAnsiPolish, u"ĄąĆćĘęŁłŃńÓóŚśŹźŻżÉé"_s,
       QByteArray::fromHex("a5b9c6e6caeaa3b3d1f1d3f38c9c8f9fafbfc9e9")},
      {"Polish other characters through the system page", &WideToAnsiPolish, u"ü€"_s, QByteArray::fromHex("fc80")},
      {"empty", &WideToAnsiRussian, QString(), QByteArray()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Compared as hex so that a failure shows readable byte values.
    EXPECT_EQ(c.convert(c.in).toHex(), c.out.toHex());
  }
}

}  // namespace
}  // namespace zeruzi
