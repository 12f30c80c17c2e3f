// field.cpp
//
// Conversion rules. Empty text and empty byte arrays are stored as Null (Jet's
// habit, relied upon by "IS NULL" clean-ups); flags store 1/0 and read any
// non-zero value as true; dates are text "yyyy-MM-ddTHH:mm:ss.zzz".
#include "platform/db/field.h"

#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/jettext.h"

#include <QFile>
#include <QIODevice>
#include <QLocale>

#include <cmath>

namespace zdb {
namespace {

// Being noreturn, it can end a switch case or a non-void function without a return statement.
[[noreturn]] void ConversionError(const QString& text, const char* what) {
  throw EDatabaseError(EDatabaseError::Code::Conversion, QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1String(what)));
}

bool IsNullish(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Unknown counts as text here; callers that must treat it differently test for it separately.
bool IsTextKind(FieldKind k) { return k == FieldKind::WideString || k == FieldKind::WideMemo || k == FieldKind::Unknown; }

// Surrounding spaces are allowed, but the rest must be a whole number: " 12 " gives 12, while
// "12.0" raises. The message quotes the untrimmed input.
qint64 ParseInteger(const QString& text) {
  bool ok = false;
  const QString t = text.trimmed();
  const qint64 v = t.toLongLong(&ok);
  if (!ok) ConversionError(text, "integer value");
  return v;
}

// Text for people in the system locale, not the storage format. A time of exactly midnight is left
// out, so a pure date shows no time.
QString DateText(const QDateTime& dt) {
  const QLocale loc = QLocale::system();
  const QString date = loc.toString(dt.date(), QLocale::ShortFormat);
  if (dt.time() == QTime(0, 0)) return date;
  return date + u' ' + loc.toString(dt.time(), QLocale::LongFormat);
}

// The first format that fits wins: locale date with time, locale date alone (taken as midnight),
// storage text, then ISO. The two locale forms come first because DateText writes them, and they
// decide how an ambiguous text such as 03/04/2024 is read.
QDateTime ParseDate(const QString& text) {
  const QLocale loc = QLocale::system();
  QDateTime dt = loc.toDateTime(text, loc.dateFormat(QLocale::ShortFormat) + u' ' + loc.timeFormat(QLocale::LongFormat));
  if (!dt.isValid()) {
    const QDate d = loc.toDate(text, QLocale::ShortFormat);
    if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
  }
  if (!dt.isValid()) dt = DateFromStorage(text);
  if (!dt.isValid()) dt = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!dt.isValid()) ConversionError(text, "date and time");
  return dt;
}

// Accepts both forms a date column may hold, a numeric day count or storage text. Null becomes
// DayZero(), so callers that must tell Null apart check for it beforehand.
QDateTime StoredDate(const QVariant& stored) {
  if (IsNullish(stored)) return DayZero();
  if (stored.typeId() == QMetaType::Double || stored.typeId() == QMetaType::LongLong) return DateFromDayCount(stored.toDouble());
  const QDateTime dt = DateFromStorage(stored.toString());
  if (!dt.isValid()) ConversionError(stored.toString(), "date and time");
  return dt;
}

// Rebuilds the value from its calendar date and time of day, so a time zone or UTC offset carried
// by dt is not kept.
QDateTime TruncateMs(const QDateTime& dt) {
  return QDateTime(dt.date(), QTime::fromMSecsSinceStartOfDay(dt.time().msecsSinceStartOfDay()));
}

}  // namespace

TField::TField(TDataSet* dataSet, int index, const QString& name, FieldKind kind, int size, bool calculated)
    : dataSet_(dataSet), index_(index), name_(name), kind_(kind), size_(size), calculated_(calculated) {}

// The field holds no value of its own; it reads and writes the data set's value at index_. Setters
// convert before they call Store, so a failed conversion leaves the old value in place.
QVariant TField::Stored() const { return dataSet_->StoredValue(index_); }
void TField::Store(const QVariant& stored) { dataSet_->AssignStored(index_, stored); }

bool TField::IsNull() const { return IsNullish(Stored()); }
// A flag is cleared to 0 rather than Null, matching what ToStored does with a Null.
void TField::Clear() { Store(kind_ == FieldKind::Boolean ? QVariant(qlonglong(0)) : QVariant()); }

// The stored variant need not have the type that kind suggests, because SQLite columns can hold
// mixed types. Whole numbers held as text are therefore parsed, and Null comes back as an invalid
// QVariant.
QVariant TField::ToValue(const QVariant& stored, FieldKind kind) {
  if (IsNullish(stored)) return {};
  switch (kind) {
    case FieldKind::Integer: case FieldKind::AutoInc:
      return stored.typeId() == QMetaType::QString ? QVariant(ParseInteger(stored.toString())) : QVariant(stored.toLongLong());
    case FieldKind::Boolean: return stored.toDouble() != 0;
    case FieldKind::Float: return stored.toDouble();
    case FieldKind::DateTime: return StoredDate(stored);
    case FieldKind::Blob: return stored.toByteArray();
    case FieldKind::WideString: case FieldKind::WideMemo: return stored.toString();
    case FieldKind::Unknown: return stored;
  }
  return stored;
}

QString TField::ToText(const QVariant& stored, FieldKind kind) {
  if (IsNullish(stored)) return {};
  switch (kind) {
    case FieldKind::Boolean: return stored.toDouble() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 shows as 0.3.
    case FieldKind::Float: return QString::number(stored.toDouble(), 'g', 15);
    case FieldKind::DateTime: return DateText(StoredDate(stored));
    case FieldKind::Blob: {
      const QByteArray b = stored.toByteArray();
      return AnsiDecode(QByteArrayView(b));
    }
    case FieldKind::Integer: case FieldKind::AutoInc:
      // A fraction found in an integer column stays visible, so 2.5 is shown as "2.5".
      if (stored.typeId() == QMetaType::Double) return QString::number(stored.toDouble(), 'g', 15);
      return stored.toString();
    default: return stored.toString();
  }
}

QVariant TField::StoredFromString(const QString& s, FieldKind kind) {
  // Only truly empty text becomes Null (0 for a flag). A single space is kept in a text field and
  // raises in an integer field.
  if (s.isEmpty()) return kind == FieldKind::Boolean ? QVariant(qlonglong(0)) : QVariant();
  switch (kind) {
    case FieldKind::Integer: case FieldKind::AutoInc: return QVariant(ParseInteger(s));
    case FieldKind::Boolean: {
      const QString t = s.trimmed().toUpper();
      // "-1" is accepted because Jet stores True as -1; it is normalised to 1. Other numbers in
      // text, such as "2", raise, although the number 2 assigned through ToStored counts as true.
      if (t == u"TRUE" || t == u"YES" || t == u"Y" || t == u"T" || t == u"-1" || t == u"1") return QVariant(qlonglong(1));
      if (t == u"FALSE" || t == u"NO" || t == u"N" || t == u"F" || t == u"0") return QVariant(qlonglong(0));
      ConversionError(s, "boolean value");
    }
    case FieldKind::Float: {
      bool ok = false;
      double d = s.trimmed().toDouble(&ok);
      // The system locale is only a fallback. "1.5" is read the same everywhere, while "1,5" works
      // only where the locale uses a decimal comma.
      if (!ok) d = QLocale::system().toDouble(s.trimmed(), &ok);
      if (!ok) ConversionError(s, "floating point value");
      return d;
    }
    case FieldKind::DateTime: return DateToStorage(TruncateMs(ParseDate(s)));
    case FieldKind::Blob: return AnsiEncode(s);
    default: return s;
  }
}

// Chooses by the type of the incoming value first and by the field kind second. Strings, and bytes
// meant for kinds other than Blob and Unknown, go through StoredFromString, so typed text and
// assigned text follow the same rules.
QVariant TField::ToStored(const QVariant& v, FieldKind kind) {
  if (IsNullish(v)) return kind == FieldKind::Boolean ? QVariant(qlonglong(0)) : QVariant();
  switch (v.typeId()) {
    case QMetaType::QString: return StoredFromString(v.toString(), kind);
    case QMetaType::Bool:
      // Unknown is excluded, so a bool assigned to such a field is stored as 1 or 0 and not as a
      // word.
      if (IsTextKind(kind) && kind != FieldKind::Unknown) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
      if (kind == FieldKind::Float) return v.toBool() ? 1.0 : 0.0;
      if (kind == FieldKind::DateTime || kind == FieldKind::Blob) ConversionError(v.toString(), "value");
      return QVariant(qlonglong(v.toBool() ? 1 : 0));
    case QMetaType::QDateTime: case QMetaType::QDate: {
      const QDateTime dt = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
      if (kind == FieldKind::DateTime || IsTextKind(kind)) {
        // DateTime and Unknown fields get the storage format; real text fields get the locale text
        // from DateText. Of the remaining kinds, Float takes a day count and the others raise.
        if (kind == FieldKind::DateTime || kind == FieldKind::Unknown) return DateToStorage(TruncateMs(dt));
        return DateText(dt);
      }
      if (kind == FieldKind::Float) return DateToDayCount(dt);
      ConversionError(v.toString(), "value");
    }
    case QMetaType::QByteArray: {
      const QByteArray b = v.toByteArray();
      if (kind == FieldKind::Blob || kind == FieldKind::Unknown) return b.isEmpty() ? QVariant() : QVariant(b);
      return StoredFromString(AnsiDecode(QByteArrayView(b)), kind);
    }
    case QMetaType::Double: case QMetaType::Float: {
      const double d = v.toDouble();
      switch (kind) {
        // llround rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
        case FieldKind::Integer: case FieldKind::AutoInc: return QVariant(qlonglong(std::llround(d)));
        // Tested before any rounding, so 0.4 is true.
        case FieldKind::Boolean: return QVariant(qlonglong(d != 0 ? 1 : 0));
        case FieldKind::DateTime: return DateToStorage(TruncateMs(DateFromDayCount(d)));
        case FieldKind::Float: case FieldKind::Unknown: return d;
        case FieldKind::Blob: ConversionError(v.toString(), "value");
        default: return QString::number(d, 'g', 15);
      }
    }
    default: {
      // Types with no integer conversion are tried through their text form instead.
      if (!v.canConvert<qlonglong>()) return StoredFromString(v.toString(), kind);
      const qlonglong n = v.toLongLong();
      switch (kind) {
        case FieldKind::Integer: case FieldKind::AutoInc: case FieldKind::Unknown: return QVariant(n);
        case FieldKind::Boolean: return QVariant(qlonglong(n != 0 ? 1 : 0));
        case FieldKind::Float: return double(n);
        // Whole days carry no time fraction, so TruncateMs is not applied as it is for doubles.
        case FieldKind::DateTime: return DateToStorage(DateFromDayCount(double(n)));
        case FieldKind::Blob: ConversionError(v.toString(), "value");
        default: return QString::number(n);
      }
    }
  }
}

QVariant TField::Value() const { return ToValue(Stored(), kind_); }
void TField::SetValue(const QVariant& v) { Store(ToStored(v, kind_)); }
QString TField::AsString() const { return ToText(Stored(), kind_); }
void TField::SetAsString(const QString& s) { Store(StoredFromString(s, kind_)); }

// Null and blank text read as 0, and floats are rounded by llround. Dates and blobs raise instead
// of giving a made-up number.
qint64 TField::AsLargeInt() const {
  const QVariant s = Stored();
  if (IsNullish(s)) return 0;
  switch (kind_) {
    case FieldKind::Integer: case FieldKind::AutoInc:
      return s.typeId() == QMetaType::QString ? ParseInteger(s.toString()) : s.toLongLong();
    case FieldKind::Boolean: return s.toDouble() != 0 ? 1 : 0;
    case FieldKind::Float: return std::llround(s.toDouble());
    case FieldKind::WideString: case FieldKind::WideMemo: case FieldKind::Unknown: {
      if (s.typeId() == QMetaType::LongLong) return s.toLongLong();
      const QString t = s.toString().trimmed();
      return t.isEmpty() ? 0 : ParseInteger(t);
    }
    default: ConversionError(AsString(), "integer value");
  }
}

int TField::AsInteger() const {
  const qint64 v = AsLargeInt();
  // Raises instead of wrapping: 2147483648 fits the 64-bit value but not an int.
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    ConversionError(QString::number(v), "integer value");
  return int(v);
}

void TField::SetAsLargeInt(qint64 v) { Store(ToStored(QVariant(qlonglong(v)), kind_)); }

bool TField::AsBoolean() const {
  const QVariant s = Stored();
  if (IsNullish(s)) return false;
  switch (kind_) {
    case FieldKind::Integer: case FieldKind::AutoInc: case FieldKind::Boolean: case FieldKind::Float:
      return s.toDouble() != 0;
    case FieldKind::WideString: case FieldKind::WideMemo: case FieldKind::Unknown: {
      if (s.typeId() == QMetaType::LongLong || s.typeId() == QMetaType::Double) return s.toDouble() != 0;
      const QString t = s.toString().trimmed();
      if (t.isEmpty()) return false;
      // For text only the first letter counts, in either case: "Yes" and "t" are true, "no" is
      // false, and text starting with anything else raises.
      const QChar c = t[0].toUpper();
      if (c == u'T' || c == u'Y') return true;
      if (c == u'F' || c == u'N') return false;
      ConversionError(t, "boolean value");
    }
    default: ConversionError(AsString(), "boolean value");
  }
}

void TField::SetAsBoolean(bool v) { Store(ToStored(QVariant(v), kind_)); }

double TField::AsFloat() const {
  const QVariant s = Stored();
  // Null returns here, before the date branch, so a Null date gives 0 without passing through
  // DayZero().
  if (IsNullish(s)) return 0;
  switch (kind_) {
    case FieldKind::DateTime: return DateToDayCount(StoredDate(s));
    case FieldKind::Blob: ConversionError(AsString(), "floating point value");
    default: {
      if (s.typeId() != QMetaType::QString) return s.toDouble();
      bool ok = false;
      const double d = s.toString().trimmed().toDouble(&ok);
      if (!ok) ConversionError(s.toString(), "floating point value");
      return d;
    }
  }
}

void TField::SetAsFloat(double v) { Store(ToStored(QVariant(v), kind_)); }

// Null gives DayZero() for date, float and text kinds. The remaining kinds raise even when the
// value is Null.
QDateTime TField::AsDateTime() const {
  const QVariant s = Stored();
  switch (kind_) {
    case FieldKind::DateTime: return StoredDate(s);
    case FieldKind::Float: return IsNullish(s) ? DayZero() : DateFromDayCount(s.toDouble());
    case FieldKind::WideString: case FieldKind::WideMemo: case FieldKind::Unknown:
      return IsNullish(s) || s.toString().isEmpty() ? DayZero() : ParseDate(s.toString());
    default: ConversionError(AsString(), "date and time");
  }
}

void TField::SetAsDateTime(const QDateTime& v) { Store(ToStored(QVariant(v), kind_)); }

QByteArray TField::AsBytes() const {
  const QVariant s = Stored();
  if (IsNullish(s)) return {};
  if (kind_ == FieldKind::Blob) return s.toByteArray();
  return AsString().toUtf8();
}

// A Blob keeps the bytes as given, with empty stored as Null. Other kinds go through SetAsString,
// so an integer field parses the decoded text and may raise.
void TField::SetAsBytes(const QByteArray& v) {
  if (kind_ == FieldKind::Blob) Store(v.isEmpty() ? QVariant() : QVariant(v));
  else SetAsString(AnsiDecode(QByteArrayView(v)));
}

qint64 TField::BlobSize() const {
  // A lazy field asks the data set for the size instead of fetching the value through Stored().
  if (lazy_) return dataSet_->LazyBlobSize(index_);
  const QVariant s = Stored();
  if (IsNullish(s)) return 0;
  if (kind_ == FieldKind::Blob) return s.toByteArray().size();
  // Text is measured in its ANSI encoding, the same bytes SaveToStream writes, not in characters.
  return AnsiEncode(s.toString()).size();
}

void TField::SaveToStream(QIODevice& device) const {
  const QByteArray bytes = kind_ == FieldKind::Blob ? AsBytes() : AnsiEncode(AsString());
  // A short write counts as a failure; an empty or Null value writes nothing and succeeds.
  if (!bytes.isEmpty() && device.write(bytes) != bytes.size())
    throw EDatabaseError(EDatabaseError::Code::DiskError, msg::DiskError());
}

void TField::LoadFromStream(QIODevice& device) {
  // Random-access devices are read from the start whatever their current position. Sequential ones
  // cannot seek, so they are read from where they stand.
  if (!device.isSequential()) device.seek(0);
  const QByteArray bytes = device.readAll();
  if (kind_ == FieldKind::Blob) SetAsBytes(bytes);
  else SetAsString(AnsiDecode(QByteArrayView(bytes)));
}

// An existing file is replaced, and a Null value leaves an empty file behind.
void TField::SaveToFile(const QString& path) const {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw EDatabaseError(EDatabaseError::Code::DiskError, QStringLiteral("Cannot create file \"%1\". %2").arg(path, f.errorString()));
  SaveToStream(f);
}

// A file that cannot be opened raises before the field is touched. An empty file sets a Blob or
// text field to Null.
void TField::LoadFromFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    throw EDatabaseError(EDatabaseError::Code::DiskError, QStringLiteral("Cannot open file \"%1\". %2").arg(path, f.errorString()));
  LoadFromStream(f);
}

}  // namespace zdb
