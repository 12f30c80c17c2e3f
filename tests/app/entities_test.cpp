// entities_test.cpp
#include "app/entities.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zeruzi {
namespace {

// One row of the table: the text given, the text expected, and a name that is shown when the row
// fails.
struct EntityCase {
  const char* name;
  QString in;
  QString out;
};

// Some rows pin down surprising results. In "&amp;lt;" the ampersand is resolved first, giving
// "&lt;", which then becomes "<". Names also match without their ampersand, so the "lt;" ending
// "Default;" turns into "<". Names are case-sensitive: "&Copy;" stays as it is.
const EntityCase entityCases[] = {
    {"nothing to do", u"Plain title"_s, u"Plain title"_s},
    {"e acute", u"&eacute;"_s, u"é"_s},
    {"A acute", u"&Aacute;"_s, u"Á"_s},
    {"acute alone", u"&acute;"_s, u"´"_s},
    {"nbsp is a plain blank", u"a&nbsp;b"_s, u"a b"_s},
    {"pi is p", u"&pi;"_s, u"p"_s},
    {"mixed", u"Caf&eacute; &amp; Bar"_s, u"Café & Bar"_s},
    {"escaped entities resolve twice", u"&amp;lt;b&amp;gt;"_s, u"<b>"_s},
    {"doubly escaped ampersand", u"&amp;amp;"_s, u"&"_s},
    {"bare name", u"copy; 2005"_s, u"© 2005"_s},
    {"other capitals are no entity", u"&Copy;"_s, u"&Copy;"_s},
    {"bare names inside words", u"Default; next"_s, u"Defau< next"_s},
    {"numeric references stay", u"&#233;"_s, u"&#233;"_s},
    {"outside Latin-1", u"&OElig;&scaron;&euro;&fnof;&circ;&tilde;&Yuml;"_s, u"Œš€ƒˆ˜Ÿ"_s},
    {"case-sensitive pairs", u"&ETH;&eth;&THORN;&thorn;"_s, u"ÐðÞþ"_s},
    {"longer names before their endings", u"&Uuml;&uml;&Ecirc;&circ;"_s, u"Ü¨Êˆ"_s},
    {"empty", QString(), QString()},
};

TEST(CheckCharacterEntityValues, Table) {
  for (const auto& c : entityCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CheckCharacterEntityValues(c.in), c.out);
  }
}

}  // namespace
}  // namespace zeruzi
