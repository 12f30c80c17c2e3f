// textmarkers.h
//
// The reserved markers authors type into page titles, keywords and headings
// ("[$TITLE]", "[$HELPID]", "[$TODAY]", …), replaced while a compile writes
// contents, index and headings. The page comes from a row reader the caller
// supplies (the store reads the positioned page row of the project); the
// user's own "[$name]" variables are left for the compile.
#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace zeruzi {

// The fields of the current page row that markers read.
struct TPageMarkerRow {
  QString Title;
  QString HelpID;          // as the field's text ("" when empty)
  QString ContextString;
  std::optional<QDateTime> ModifiedDateTime;  // empty field: day zero, 30 December 1899
};

using TPageMarkerRowReader = std::function<TPageMarkerRow()>;
using TMarkerClock = std::function<QDateTime()>;

// Replaces each reserved spelling, in a fixed order, by its value, reading the
// row (and the clock) afresh for every replacement. A spelling whose value
// holds that very spelling stays in the text. Errors of the reader reach the
// caller.
QString ReplacePagePlaceholders(const QString& text, const TPageMarkerRowReader& currentRow,
                                const TMarkerClock& now = {});

// Which reserved markers a printed document replaces in one pass: those that
// take the page's values, or those that take the clock.
enum class TMarkerValues { Page, Clock };

// The markers of one kind found in any mixture of capitals ("[$Title]",
// "[$today]"), as a document's text search finds them: title, help id,
// context string, date and date and time last modified (Page), or today,
// time, date and time (Clock), each kind in that order. The search for a
// marker goes on after the value it put in, so a value that holds the marker
// is put in once.
QString ReplaceMarkersAnyCase(const QString& text, TMarkerValues values, const TPageMarkerRow& row,
                              const QDateTime& now);

}  // namespace zeruzi
