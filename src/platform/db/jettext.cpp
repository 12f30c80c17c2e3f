// jettext.cpp
//
// The companions of the JETTEXT comparator (jettext_compare.cpp): the LIKE
// matcher, the FIRST/LAST aggregates, dates and the 8-bit codec hook, and the
// registration of all of them on a connection.
#include "platform/db/jettext.h"

#include <QTimeZone>

#include <sqlite3.h>

#include <cmath>

namespace zdb {
namespace {

// Carries text matching, row-order aggregates, date conversion and byte decoding between SQL
// statements and in-memory code. JetLike folds pattern, text and escape with JetTextKey before
// LikeAt walks them, and LikeFunc puts the same matcher behind SQL's LIKE. DateFromStorage tries
// the fixed stored layout first, then looser formats, then a day count, so dates from either
// source end up as one type. The two codec hooks are function-local statics that SetAnsiCodec
// fills and AnsiDecode and AnsiEncode read on every call. RegisterJetFunctions has to run on a
// connection before any statement there needs these names.
std::function<QString(QByteArrayView)>& Decoder() {
  static std::function<QString(QByteArrayView)> f;
  return f;
}
std::function<QByteArray(QStringView)>& Encoder() {
  static std::function<QByteArray(QStringView)> f;
  return f;
}

// LIKE over folded texts. Both arguments are already folded.
bool LikeAt(QStringView p, QStringView t, QChar esc) {
  qsizetype pi = 0, ti = 0;
  while (pi < p.size()) {
    const QChar c = p[pi];
    // An escaped character is compared literally, so a quoted % or _ loses its wildcard meaning.
    // An escape that ends the pattern has nothing to quote and falls through to the tests below.
    if (!esc.isNull() && c == esc && pi + 1 < p.size()) {
      if (ti >= t.size() || t[ti] != p[pi + 1]) return false;
      pi += 2; ++ti; continue;
    }
    if (c == u'%') {
      while (pi < p.size() && p[pi] == u'%') ++pi;
      if (pi == p.size()) return true;
      // Tries the rest of the pattern at each remaining position, the end of the text included,
      // because % may also stand for nothing. With "a%b" against "axb", "b" fails against "xb" and
      // then matches "b".
      for (qsizetype k = ti; k <= t.size(); ++k)
        if (LikeAt(p.mid(pi), t.mid(k), esc)) return true;
      return false;
    }
    if (ti >= t.size()) return false;
    if (c == u'_') { ++pi; ++ti; continue; }
    if (c == u'[') {
      const qsizetype close = p.indexOf(u']', pi + 1);
      // Without a closing bracket, or with the empty class "[]", the bracket is compared as an
      // ordinary character further down.
      if (close > pi + 1) {
        QStringView cls = p.mid(pi + 1, close - pi - 1);
        bool negate = false;
        if (cls.startsWith(u'!') || cls.startsWith(u'^')) { negate = true; cls = cls.mid(1); }
        bool hit = false;
        for (qsizetype k = 0; k < cls.size(); ++k) {
          // A range needs a character on both sides of the dash, so in "[a-]" the dash stands for
          // itself. Pattern and text are both folded by now, which makes [A-C] work as [a-c].
          if (k + 2 < cls.size() && cls[k + 1] == u'-') {
            if (t[ti] >= cls[k] && t[ti] <= cls[k + 2]) hit = true;
            k += 2;
          } else if (cls[k] == t[ti]) {
            hit = true;
          }
        }
        // Rejects a hit in a negated class as well as a miss in a plain one.
        if (hit == negate) return false;
        pi = close + 1; ++ti; continue;
      }
    }
    if (c != t[ti]) return false;
    ++pi; ++ti;
  }
  // Text left over after the pattern means no match; LIKE covers the whole value.
  return ti == t.size();
}

// SQLite glue.
QString ArgText(sqlite3_value* v) {
  // The text call must come before the byte count: it may convert the value to UTF-8, and the
  // length has to describe the converted form.
  const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
  return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

// SQLite evaluates "X LIKE Y" as like(Y, X), so the pattern arrives first. A NULL on either side
// gives NULL, as SQL expects.
void LikeFunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  QChar esc;
  if (argc == 3) {
    const QString e = ArgText(argv[2]);
    // Size counts UTF-16 units. A NULL escape becomes an empty string and is refused here too.
    if (e.size() != 1) {
      sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
      return;
    }
    esc = e[0];
  }
  sqlite3_result_int(ctx, JetLike(ArgText(argv[0]), ArgText(argv[1]), esc) ? 1 : 0);
}

// SQLite zeroes this block when it first hands it out, so set starts false. The value is a
// duplicate owned by the state and freed in FirstLastFinal or when LastStep replaces it.
struct FirstLastState { sqlite3_value* value; bool set; };

void FirstStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto* st = static_cast<FirstLastState*>(sqlite3_aggregate_context(ctx, sizeof(FirstLastState)));
  // The argument is valid only during this call, hence the duplicate. The set flag, not the value,
  // marks the first row, so a NULL there still counts as the first value.
  if (st && !st->set) { st->value = sqlite3_value_dup(argv[0]); st->set = true; }
}
void LastStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto* st = static_cast<FirstLastState*>(sqlite3_aggregate_context(ctx, sizeof(FirstLastState)));
  if (!st) return;
  if (st->set) sqlite3_value_free(st->value);
  st->value = sqlite3_value_dup(argv[0]);
  st->set = true;
}
void FirstLastFinal(sqlite3_context* ctx) {
  // Size 0 asks for the existing state without allocating one; a group without rows has none and
  // yields NULL.
  auto* st = static_cast<FirstLastState*>(sqlite3_aggregate_context(ctx, 0));
  if (st && st->set) {
    sqlite3_result_value(ctx, st->value);
    sqlite3_value_free(st->value);
  } else {
    sqlite3_result_null(ctx);
  }
}

}  // namespace

bool JetLike(QStringView pattern, QStringView text, QChar escape) {
  const QString p = JetTextKey(pattern), t = JetTextKey(text);
  return LikeAt(p, t, escape.isNull() ? QChar() : JetTextKey(QString(escape)).at(0));
}

QDateTime DayZero() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }

// Fixed width with the largest unit first, so for four-digit years comparing the texts as strings
// also orders them by time.
QString DateToStorage(const QDateTime& dt) {
  return dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

namespace {

// The digits of text from at, count of them; -1 when any is no digit.
int Digits(const QString& text, qsizetype at, int count) {
  int value = 0;
  for (int i = 0; i < count; ++i) {
    const char16_t c = text[at + i].unicode();
    if (c < u'0' || c > u'9') return -1;
    value = value * 10 + (c - u'0');
  }
  return value;
}

// The form the layer writes, "yyyy-MM-ddTHH:mm:ss.zzz" (or a blank for the
// T), read without the general date parser: a compile reads one per page.
QDateTime StoredFormDate(const QString& text) {
  // The length test comes first because the separator checks and Digits index the text directly.
  if (text.size() != 23 || text[4] != u'-' || text[7] != u'-' || (text[10] != u'T' && text[10] != u' ') ||
      text[13] != u':' || text[16] != u':' || text[19] != u'.')
    return {};
  const int year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
  const int hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
  const int ms = Digits(text, 20, 3);
  if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || ms < 0) return {};
  const QDate date(year, month, day);
  const QTime time(hour, minute, second, ms);
  // Digits alone do not make a date: 2023-02-30 passes the layout test and is refused here.
  if (!date.isValid() || !time.isValid()) return {};
  return QDateTime(date, time);
}

}  // namespace

QDateTime DateFromStorage(const QString& input) {
  const QString text = input.trimmed();
  if (text.isEmpty()) return {};
  if (const QDateTime stored = StoredFormDate(text); stored.isValid()) return stored;
  static const char* const formats[] = {"yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss",
                                        "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm", "yyyy-MM-dd HH:mm"};
  for (const char* f : formats) {
    const QDateTime dt = QDateTime::fromString(text, QLatin1String(f));
    if (dt.isValid()) return dt;
  }
  const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
  if (d.isValid()) return QDateTime(d, QTime(0, 0));
  bool ok = false;
  const double days = text.toDouble(&ok);
  // A plain number is a day count: "2.5" becomes 1900-01-01 12:00. The parser also accepts "inf"
  // and "nan", which must not reach the integer conversion.
  if (ok && std::isfinite(days) && std::abs(days) < 3e6) return DateFromDayCount(days);
  return {};
}

double DateToDayCount(const QDateTime& dt) {
  const qint64 days = DayZero().date().daysTo(dt.date());
  const double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
  // Before day zero the time of day is subtracted, so the fraction keeps its size: 1899-12-29
  // 06:00 gives -1.25, which DateFromDayCount splits back into day -1 and a quarter of a day.
  return days + (days < 0 ? -frac : frac);
}

QDateTime DateFromDayCount(double days) {
  const double whole = std::trunc(days);
  const double frac = std::abs(days - whole);
  const QDate d = DayZero().date().addDays(qint64(whole));
  return QDateTime(d, QTime::fromMSecsSinceStartOfDay(int(std::llround(frac * 86400000.0)) % 86400000));
}

// Replaces both directions together; passing empty functions brings back Latin-1.
void SetAnsiCodec(std::function<QString(QByteArrayView)> decode, std::function<QByteArray(QStringView)> encode) {
  Decoder() = std::move(decode);
  Encoder() = std::move(encode);
}

QString AnsiDecode(QByteArrayView bytes) {
  if (Decoder()) return Decoder()(bytes);
  return QString::fromLatin1(bytes.data(), bytes.size());
}

QByteArray AnsiEncode(QStringView text) {
  if (Encoder()) return Encoder()(text);
  return text.toLatin1();
}

void RegisterJetFunctions(sqlite3* db) {
  // Deterministic lets SQLite reuse a result for equal arguments, which holds for LIKE but not for
  // the order-dependent aggregates below.
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
  sqlite3_create_collation(db, "JETTEXT", SQLITE_UTF8, nullptr, &JetTextCollate);
  // Registering "like" with two and three arguments replaces the built-in operator, without and
  // with ESCAPE.
  sqlite3_create_function(db, "like", 2, flags, nullptr, &LikeFunc, nullptr, nullptr);
  sqlite3_create_function(db, "like", 3, flags, nullptr, &LikeFunc, nullptr, nullptr);
  // FIRST/LAST depend on row order, but so does Jet's; they may be used anywhere.
  sqlite3_create_function(db, "first", 1, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr, nullptr, &FirstStep, &FirstLastFinal);
  sqlite3_create_function(db, "last", 1, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr, nullptr, &LastStep, &FirstLastFinal);
}

}  // namespace zdb
