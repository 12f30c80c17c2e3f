// jettext_test.cpp
#include "platform/db/jettext.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace zdb {
namespace {

// Checks text comparison, Like matching and stored dates. JetTextCompare and JetTextKey must
// agree: two texts have equal keys exactly when they compare as 0. JetLike likewise ignores case
// but not accents. Dates are kept as text, and text that names no real date reads as a null
// QDateTime instead of raising an error.
struct CompareCase {
  const char* name;
  QString a, b;
  int sign;
};

TEST(JetTextCompare, CaseBlindAccentSensitive) {
  const CompareCase cases[] = {
      {"ascii case", u"Intro"_s, u"INTRO"_s, 0},
      {"accented case", u"Éclair"_s, u"éclair"_s, 0},
      {"accent differs", u"resume"_s, u"résumé"_s, -1},
      {"accent beside base", u"éclair"_s, u"Eclipse"_s, -1},
      {"prefix", u"abc"_s, u"ABCD"_s, -1},
      {"empty", u""_s, u"a"_s, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int r = JetTextCompare(c.a, c.b);
    // The size of the result is not fixed, so it is reduced to -1, 0 or 1.
    EXPECT_EQ((r > 0) - (r < 0), c.sign);
    // Swapping the operands must flip the sign; sorting and indexes rely on that.
    const int back = JetTextCompare(c.b, c.a);
    EXPECT_EQ((back > 0) - (back < 0), -c.sign);
    EXPECT_EQ(JetTextKey(c.a) == JetTextKey(c.b), c.sign == 0);
  }
}

TEST(JetTextCompare, SortsAccentedLettersBesideTheirBase) {
  QStringList words{u"zebra"_s, u"Eclipse"_s, u"éclair"_s, u"Banana"_s, u"apple"_s};
  // Base letters decide before accents: éclair precedes Eclipse because a comes before i at the
  // fifth position.
  std::sort(words.begin(), words.end(), [](const QString& a, const QString& b) { return JetTextCompare(a, b) < 0; });
  EXPECT_EQ(words, (QStringList{u"apple"_s, u"Banana"_s, u"éclair"_s, u"Eclipse"_s, u"zebra"_s}));
}

TEST(JetLike, WildcardsAndClasses) {
  struct Case {
    // The wildcards are % and _, so a star matches just itself; [!a-c] excludes a range.
    QString pattern, text;
    bool match;
  } cases[] = {
      {u"%intro%"_s, u"An INTRODUCTION"_s, true}, {u"%intro%"_s, u"Intr"_s, false},
      {u"a_c"_s, u"ABC"_s, true},                 {u"a_c"_s, u"ac"_s, false},
      {u"[a-c]x"_s, u"Bx"_s, true},               {u"[!a-c]x"_s, u"bx"_s, false},
      {u"*"_s, u"anything"_s, false},             {u"a*"_s, u"a*"_s, true},
      {u"%éclair"_s, u"Chocolate ÉCLAIR"_s, true}, {u"resume"_s, u"résumé"_s, false},
      {u""_s, u""_s, true},                       {u"%"_s, u""_s, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern.toStdString() + " ~ " + c.text.toStdString());
    EXPECT_EQ(JetLike(c.pattern, c.text), c.match);
  }
}

TEST(StoredDates, ReadTolerantlyAndRoundTrip) {
  const QDateTime exact(QDate(2024, 3, 5), QTime(14, 7, 9, 123));
  // The milliseconds must survive the trip through text.
  EXPECT_EQ(DateFromStorage(DateToStorage(exact)), exact);
  struct Case {
    QString text;
    QDateTime expected;
  } cases[] = {
      {u"2024-03-05T14:07:09"_s, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))},
      {u"2024-03-05 14:07:09.500"_s, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 500))},
      {u"2024-03-05"_s, QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
      {u"2.5"_s, QDateTime(QDate(1900, 1, 1), QTime(12, 0))},
      {u"nonsense"_s, QDateTime()},
      // The stored form's own shape with values no date has, and with a letter.
      {u"2024-13-05T14:07:09.123"_s, QDateTime()},
      {u"2024-02-30T14:07:09.123"_s, QDateTime()},
      {u"2024-03-05T14:07:0x.123"_s, QDateTime()},
      {u"2024-03-05T24:00:00.000"_s, QDateTime()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(DateFromStorage(c.text), c.expected);
  }
  // Day 0 is 30 December 1899, so 1 January 1900 is day 2 and noon adds 0.5.
  EXPECT_EQ(DateToDayCount(QDateTime(QDate(1900, 1, 1), QTime(12, 0))), 2.5);
}

}  // namespace
}  // namespace zdb
