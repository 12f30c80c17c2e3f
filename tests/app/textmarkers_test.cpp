// textmarkers_test.cpp
#include "app/textmarkers.h"

#include <gtest/gtest.h>

#include "platform/sys/files.h"

using namespace Qt::StringLiterals;

namespace zeruzi {
namespace {

// Checks two marker replacers against tables of texts and results. ReplacePagePlaceholders calls a
// reader for the row and a function for the time, and knows fixed spellings only;
// ReplaceMarkersAnyCase takes a finished row and time, accepts any capitals, and fills in either
// the page's or the clock's values in one call. Row wraps plain values as a reader, and kNow fixes
// the time. Expected dates are built with the same text helpers as the results, so no date format
// is written into the tables.
TPageMarkerRowReader Row(const QString& title, const QString& helpId, const QString& contextString = {},
                         std::optional<QDateTime> modified = std::nullopt) {
  // Captures by value, because the strings passed in are temporaries that are gone when the reader
  // is called.
  return [=] { return TPageMarkerRow{title, helpId, contextString, modified}; };
}

// Deliberately not midnight, where a date and time shrinks to the date alone.
const QDateTime kNow(QDate(2026, 12, 17), QTime(13, 14, 15));

QDateTime FixedClock() { return kNow; }

struct MarkerCase {
  const char* name;
  QString text;
  TPageMarkerRowReader row;
  QString result;
};

TEST(ReplacePagePlaceholders, Table) {
  // Markers are handled one kind after another over the whole text. A title "Page [$HELPID]"
  // therefore becomes "Page 7", as the help id comes after the title, while "[$TITLE]" inside a
  // context string stays because its turn is over. A spelling that its own value contains is left
  // alone: with the title "About [$TITLE]", "[$TITLE] [$Title]" gives "[$TITLE] About [$TITLE]". A
  // row without a modification date prints as 30 December 1899.
  const MarkerCase cases[] = {
      {"empty", QString(), Row(u"Intro"_s, u"10"_s), QString()},
      {"title and help id", u"[$TITLE] - [$HELPID]"_s, Row(u"Intro"_s, u"10"_s), u"Intro - 10"_s},
      {"two spellings", u"[$Title]/[$TITLE]"_s, Row(u"Intro"_s, u"10"_s), u"Intro/Intro"_s},
      {"other spellings stay", u"[$TITLE ] [$TiTle]"_s, Row(u"Intro"_s, u"10"_s), u"[$TITLE ] [$TiTle]"_s},
      {"three times", u"[$title][$title][$title]"_s, Row(u"A"_s, u"1"_s), u"AAA"_s},
      {"value holding its own spelling", u"[$TITLE] [$Title]"_s, Row(u"About [$TITLE]"_s, u"1"_s),
       u"[$TITLE] About [$TITLE]"_s},
      {"later marker inside a title", u"[$TITLE]"_s, Row(u"Page [$HELPID]"_s, u"7"_s), u"Page 7"_s},
      {"earlier marker inside a later value stays", u"[$CONTEXT_STRING]"_s,
       Row(u"T"_s, u"1"_s, u"cs_[$TITLE]"_s), u"cs_[$TITLE]"_s},
      {"context string", u"[$context_string].htm"_s, Row(u"T"_s, u"1"_s, u"intro"_s), u"intro.htm"_s},
      {"user variables pass", u"[$ProductVersion] [$HelpID]"_s, Row(u"T"_s, u"5"_s),
       u"[$ProductVersion] 5"_s},
      {"today", u"[$TODAY]"_s, Row(u"T"_s, u"1"_s), ShortDateText(kNow.date())},
      {"time", u"[$Time]"_s, Row(u"T"_s, u"1"_s), LongTimeText(kNow.time())},
      {"date and time", u"[$Date_and_Time]"_s, Row(u"T"_s, u"1"_s), DateTimeText(kNow)},
      {"last modified, empty field", u"[$DATE_LAST_MODIFIED]"_s, Row(u"T"_s, u"1"_s),
       ShortDateText(QDate(1899, 12, 30))},
      {"date and time last modified at midnight", u"[$date_and_time_last_modified]"_s,
       Row(u"T"_s, u"1"_s, {}, QDateTime(QDate(2020, 5, 6), QTime(0, 0))), ShortDateText(QDate(2020, 5, 6))},
      {"date and time last modified", u"[$Date_And_Time_Last_Modified]"_s,
       Row(u"T"_s, u"1"_s, {}, QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9))),
       DateTimeText(QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9)))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReplacePagePlaceholders(c.text, c.row, &FixedClock), c.result);
  }
}

TEST(ReplacePagePlaceholders, RowIsReadForEveryReplacement) {
  int reads = 0;
  auto row = [&reads] {
    ++reads;
    return TPageMarkerRow{u"T"_s, u"1"_s, {}, std::nullopt};
  };
  EXPECT_EQ(ReplacePagePlaceholders(u"[$TITLE][$TITLE]x"_s, row), u"TTx"_s);
  // Two markers need at least two reads; the exact number is left open.
  EXPECT_GE(reads, 2);
  reads = 0;
  EXPECT_EQ(ReplacePagePlaceholders(u"no markers"_s, row), u"no markers"_s);
  // Text without markers must not touch the reader, so it works even where reading the row would
  // fail.
  EXPECT_EQ(reads, 0);
}

TEST(ReplacePagePlaceholders, ReaderErrorsReachTheCaller) {
  // The return type is spelled out because a lambda that only throws would be deduced as void and
  // could not serve as a row reader.
  auto broken = []() -> TPageMarkerRow { throw std::runtime_error("dataset closed"); };
  EXPECT_THROW(ReplacePagePlaceholders(u"[$TITLE]"_s, broken), std::runtime_error);
}

// A printed document's markers: any mixture of capitals; the page's values
// in one pass, the clock's in the other; the search goes on after a value.
TEST(ReplaceMarkersAnyCase, Table) {
  const TPageMarkerRow page{u"Intro"_s, u"10"_s, u"intro_cs"_s, QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9))};
  // The title holds its own marker in small letters, which matching in any case would find again.
  // The search has to go on behind the inserted value, or it would never end.
  const TPageMarkerRow looping{u"About [$title]"_s, u"1"_s, u"cs"_s, std::nullopt};
  const struct {
    const char* name;
    QString text;
    TMarkerValues values;
    // A reference, so page and looping must be declared before the table and outlive it.
    const TPageMarkerRow& row;
    QString result;
  } cases[] = {
      {"any capitals", u"[$TiTle] [$helpID] [$Context_STRING]"_s, TMarkerValues::Page, page, u"Intro 10 intro_cs"_s},
      {"last modified", u"[$date_LAST_modified] / [$DATE_AND_TIME_LAST_MODIFIED]"_s, TMarkerValues::Page, page,
       ShortDateText(QDate(2020, 5, 6)) + u" / "_s + DateTimeText(QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9)))},
      {"clock left for its pass", u"[$TITLE] on [$TODAY]"_s, TMarkerValues::Page, page, u"Intro on [$TODAY]"_s},
      {"page left for its pass", u"[$TITLE] on [$today] at [$Time]"_s, TMarkerValues::Clock, page,
       u"[$TITLE] on "_s + ShortDateText(kNow.date()) + u" at "_s + LongTimeText(kNow.time())},
      {"date and time", u"[$Date_And_Time]"_s, TMarkerValues::Clock, page, DateTimeText(kNow)},
      {"a value holding its marker is put in once", u"[$TITLE] and [$TITLE]"_s, TMarkerValues::Page, looping,
       u"About [$title] and About [$title]"_s},
      {"not a marker", u"[$TITLE ] [$ProductVersion] [$"_s, TMarkerValues::Page, page, u"[$TITLE ] [$ProductVersion] [$"_s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Markers of the other pass must come through unchanged, since a document is run through both;
    // so must the unclosed "[$" of the last case.
    EXPECT_EQ(ReplaceMarkersAnyCase(c.text, c.values, c.row, kNow), c.result);
  }
  // At midnight the date and time is the date alone.
  const QDateTime midnight(QDate(2026, 1, 2), QTime(0, 0));
  EXPECT_EQ(ReplaceMarkersAnyCase(u"[$DATE_AND_TIME]"_s, TMarkerValues::Clock, page, midnight),
            ShortDateText(midnight.date()));
}

}  // namespace
}  // namespace zeruzi
