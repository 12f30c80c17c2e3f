// textmarkers.cpp
//
// Each pass searches the whole current text, values inserted by earlier passes
// included, so a title holding "[$HELPID]" gets it replaced too; a marker of an
// earlier kind that a later value brings in stays, because its pass is over.
// The compile relies on both.
#include "app/textmarkers.h"

#include "platform/sys/files.h"

namespace zeruzi {
namespace {

// Replaces "[$...]" markers in a text with values from a page's row or from the clock. Both public
// functions run one pass per table entry and get the value from MarkerValue, which takes the row
// and the time as callables. ReplaceMarkersAnyCase ignores case, uses a fixed row and time and
// handles one group of markers per call; ReplacePagePlaceholders knows only the listed spellings
// and asks for row and time again at each hit.
enum class TMarker { Title, HelpId, ContextString, Today, Time, DateAndTime, DateLastModified, DateAndTimeLastModified };

struct TSpelling {
  TMarker marker;
  const char* text;
};

// The order here is the order of the passes. Matching is exact, so a spelling not listed, such as
// "[$tITLE]", stays in the text. The closing bracket keeps "[$DATE_AND_TIME]" from matching inside
// "[$DATE_AND_TIME_LAST_MODIFIED]".
const TSpelling kSpellings[] = {
    {TMarker::Title, "[$TITLE]"},
    {TMarker::Title, "[$Title]"},
    {TMarker::Title, "[$title]"},
    {TMarker::HelpId, "[$HELPID]"},
    {TMarker::HelpId, "[$HelpID]"},
    {TMarker::HelpId, "[$Helpid]"},
    {TMarker::HelpId, "[$helpid]"},
    {TMarker::ContextString, "[$CONTEXT_STRING]"},
    {TMarker::ContextString, "[$Context_String]"},
    {TMarker::ContextString, "[$Context_string]"},
    {TMarker::ContextString, "[$context_string]"},
    {TMarker::Today, "[$TODAY]"},
    {TMarker::Today, "[$Today]"},
    {TMarker::Today, "[$today]"},
    {TMarker::Time, "[$TIME]"},
    {TMarker::Time, "[$Time]"},
    {TMarker::Time, "[$time]"},
    {TMarker::DateAndTime, "[$DATE_AND_TIME]"},
    {TMarker::DateAndTime, "[$Date_And_Time]"},
    {TMarker::DateAndTime, "[$Date_and_Time]"},
    {TMarker::DateAndTime, "[$Date_and_time]"},
    {TMarker::DateAndTime, "[$date_and_time]"},
    {TMarker::DateLastModified, "[$DATE_LAST_MODIFIED]"},
    {TMarker::DateLastModified, "[$Date_Last_Modified]"},
    {TMarker::DateLastModified, "[$Date_last_modified]"},
    {TMarker::DateLastModified, "[$date_last_modified]"},
    {TMarker::DateAndTimeLastModified, "[$DATE_AND_TIME_LAST_MODIFIED]"},
    {TMarker::DateAndTimeLastModified, "[$Date_And_Time_Last_Modified]"},
    {TMarker::DateAndTimeLastModified, "[$Date_and_time_last_modified]"},
    {TMarker::DateAndTimeLastModified, "[$date_and_time_last_modified]"},
};

// Short date, and the long time after a blank unless it is midnight exactly.
QString DateAndTimeValue(const QDateTime& when) {
  const QTime time = when.time();
  // Milliseconds are not looked at: 00:00:00.500 still shows the date alone, 00:00:01 shows the
  // time too.
  if (time.hour() == 0 && time.minute() == 0 && time.second() == 0) return ShortDateText(when.date());
  return DateTimeText(when);
}

QDateTime LastModified(const TPageMarkerRow& row) {
  if (row.ModifiedDateTime && row.ModifiedDateTime->isValid()) return *row.ModifiedDateTime;
  // A missing or invalid date becomes this day at midnight, so DateAndTimeValue shows it without a
  // time.
  return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

QString MarkerValue(TMarker marker, const TPageMarkerRowReader& currentRow, const TMarkerClock& now) {
  // An empty now falls back to the system clock, read at each use, so two markers in one text may
  // show different times.
  auto clock = [&now] { return now ? now() : QDateTime::currentDateTime(); };
  switch (marker) {
    // The row is asked for only by markers that need it; the clock markers never call currentRow.
    case TMarker::Title: return currentRow().Title;
    case TMarker::HelpId: return currentRow().HelpID;
    case TMarker::ContextString: return currentRow().ContextString;
    case TMarker::Today: return ShortDateText(clock().date());
    case TMarker::Time: return LongTimeText(clock().time());
    case TMarker::DateAndTime: return DateAndTimeValue(clock());
    case TMarker::DateLastModified: return ShortDateText(LastModified(currentRow()).date());
    case TMarker::DateAndTimeLastModified: return DateAndTimeValue(LastModified(currentRow()));
  }
  return {};
}

}  // namespace

// A text with both groups of markers needs two calls, one for each group; the markers of the other
// group are left as they are.
QString ReplaceMarkersAnyCase(const QString& text, TMarkerValues values, const TPageMarkerRow& row,
                              const QDateTime& now) {
  static const struct {
    TMarker marker;
    const char* text;
  } kMarkers[] = {
      {TMarker::Title, "[$TITLE]"},
      {TMarker::HelpId, "[$HELPID]"},
      {TMarker::ContextString, "[$CONTEXT_STRING]"},
      {TMarker::DateLastModified, "[$DATE_LAST_MODIFIED]"},
      {TMarker::DateAndTimeLastModified, "[$DATE_AND_TIME_LAST_MODIFIED]"},
      {TMarker::Today, "[$TODAY]"},
      {TMarker::Time, "[$TIME]"},
      {TMarker::DateAndTime, "[$DATE_AND_TIME]"},
  };
  QString result = text;
  if (!result.contains(QLatin1String("[$"))) return result;
  // These wrap the fixed row and time in the callables MarkerValue expects, so every hit in this
  // call sees the same moment.
  const TPageMarkerRowReader reader = [&row] { return row; };
  const TMarkerClock clock = [&now] { return now; };
  for (const auto& m : kMarkers) {
    const bool clockMarker = m.marker == TMarker::Today || m.marker == TMarker::Time || m.marker == TMarker::DateAndTime;
    // With Clock asked for, Today passes (true equals true) and Title is skipped (false against
    // true); otherwise it is the other way round.
    if (clockMarker != (values == TMarkerValues::Clock)) continue;
    const QLatin1String marker(m.text);
    for (qsizetype at = result.indexOf(marker, 0, Qt::CaseInsensitive); at >= 0;) {
      const QString value = MarkerValue(m.marker, reader, clock);
      result.replace(at, marker.size(), value);
      // The search goes on behind the inserted value, so a title that holds "[$TITLE]" cannot
      // loop. In "[$title]!" with the title "Ab", 8 characters become 2 and the next search starts
      // at 2.
      at = result.indexOf(marker, at + value.size(), Qt::CaseInsensitive);
    }
  }
  return result;
}

QString ReplacePagePlaceholders(const QString& text, const TPageMarkerRowReader& currentRow,
                                const TMarkerClock& now) {
  QString result = text;
  if (result.isEmpty()) return result;
  for (const auto& spelling : kSpellings) {
    const QString marker = QString::fromLatin1(spelling.text);
    if (!result.contains(marker)) continue;
    // A value holding its own spelling would be replaced for ever.
    if (MarkerValue(spelling.marker, currentRow, now).contains(marker)) continue;
    // Each search starts at the front again, so the loop ends only because the value was checked
    // not to hold this spelling. A title "see [$title]" still goes in for "[$TITLE]"; the later
    // "[$title]" pass is then skipped and that text stays.
    for (qsizetype at = result.indexOf(marker); at >= 0; at = result.indexOf(marker)) {
      // Fetched anew for each hit, so currentRow and now must cope with repeated calls, the check
      // before the loop included.
      const QString value = MarkerValue(spelling.marker, currentRow, now);
      result = result.left(at) + value + result.mid(at + marker.size());
    }
  }
  return result;
}

}  // namespace zeruzi
