// rvcontroltext.cpp
//
// Writer and reader of the controls' textual form. Values: integers, floats
// (C locale, always with a point or exponent), True/False, identifiers,
// strings ('…' with '' for a quote, control and non-ASCII characters as
// #code), sets [a, b], string lists ( 'a' 'b' ), number lists ( 1.5 2 ),
// binary { hex } (length-prefixed graphic class name, then the bytes) and
// collections < item … end >. The reader bounds nesting and length.
#include "platform/richview/xml/rvcontroltext.h"

#include <QLocale>

namespace zeruzi::rv {

namespace {

// Turns a property bag into an indented text block and parses such a block back. Writing is a
// mutual recursion: WriteBag emits the name of a property, WriteValue its value, and a collection
// value calls WriteBag again for its items. Reading mirrors this with Bag and Value on one
// TParser, whose cursor P moves forward through the text; the first character of a value selects
// its type. Any reader method returning false ends the whole parse, leaving what was filled so
// far. The depth limit below bounds the reader's recursion, not the writer's.
constexpr int kMaxDepth = 16;

// Switches between quoted runs and # codes with inQuote, so a line feed followed by 1 becomes
// #10'1': the digit sits inside quotes and cannot extend the code. Codes are UTF-16 units, so a
// character outside the BMP gives two of them.
QString Quote(const QString& s) {
  QString out;
  bool inQuote = false;
  for (QChar ch : s) {
    const char16_t c = ch.unicode();
    if (c >= 32 && c < 127) {
      if (!inQuote) out += QLatin1Char('\''), inQuote = true;
      out += c == '\'' ? QStringLiteral("''") : QString(ch);
    } else {
      if (inQuote) out += QLatin1Char('\''), inQuote = false;
      out += QLatin1Char('#') + QString::number(int(c));
    }
  }
  if (inQuote) out += QLatin1Char('\'');
  // An empty string still needs a token, because String() fails when it finds neither a quote nor
  // a #.
  if (out.isEmpty()) out = QStringLiteral("''");
  return out;
}

QString Number(double v) {
  // 17 significant digits are enough for any finite double to read back as the same value.
  QString s = QString::number(v, 'g', 17);
  if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')) && !s.contains(QLatin1String("inf")) &&
      !s.contains(QLatin1String("nan")))
    s += QStringLiteral(".0");
  return s;
}

void WriteBag(const TStoredProperties& bag, int level, QString& out);

void WriteValue(const TStoredValue& v, int level, QString& out) {
  const QString pad(level * 2, QLatin1Char(' '));
  switch (v.Type) {
    case TStoredType::Int: out += QString::number(v.Int); break;
    case TStoredType::Double: out += Number(v.Double); break;
    case TStoredType::Bool: out += v.Bool ? QStringLiteral("True") : QStringLiteral("False"); break;
    case TStoredType::String: out += Quote(v.String); break;
    case TStoredType::Ident: out += v.String; break;
    case TStoredType::Set: out += QLatin1Char('[') + v.List.join(QStringLiteral(", ")) + QLatin1Char(']'); break;
    case TStoredType::StringList:
      out += QStringLiteral("(");
      for (const QString& s : v.List) out += QLatin1Char('\n') + pad + QStringLiteral("  ") + Quote(s);
      out += QStringLiteral(")");
      break;
    case TStoredType::NumberList:
      out += QStringLiteral("(");
      for (double d : v.Numbers) out += QLatin1Char(' ') + Number(d);
      out += QStringLiteral(" )");
      break;
    case TStoredType::Binary: {
      // The length prefix is a single byte, so the name is cut to 255 characters.
      const QByteArray cls = v.String.toLatin1().left(255);
      QByteArray bytes;
      // Name AB with the one data byte 01 gives {02414201}.
      bytes += char(cls.size());
      bytes += cls;
      bytes += v.Bytes;
      out += QStringLiteral("{") + QString::fromLatin1(bytes.toHex().toUpper()) + QStringLiteral("}");
      break;
    }
    case TStoredType::Collection:
      out += QStringLiteral("<");
      for (const TStoredProperties& item : v.Collection) {
        out += QLatin1Char('\n') + pad + QStringLiteral("  item\n");
        // Item properties go two levels deeper, since the item and end lines already take one
        // level.
        WriteBag(item, level + 2, out);
        out += pad + QStringLiteral("  end");
      }
      out += QStringLiteral(">");
      break;
  }
}

void WriteBag(const TStoredProperties& bag, int level, QString& out) {
  const QString pad(level * 2, QLatin1Char(' '));
  for (const TStoredProperty& p : bag) {
    out += pad + p.Name + QStringLiteral(" = ");
    WriteValue(p.Value, level, out);
    out += QLatin1Char('\n');
  }
}

class TParser {
 public:
  // Keeps a reference, so the text must outlive the parser.
  explicit TParser(const QString& text) : T(text) {}
  const QString& T;
  qsizetype P = 0;

  void Skip() {
    while (P < T.size() && T[P].isSpace()) ++P;
  }
  bool At(char c) {
    Skip();
    return P < T.size() && T[P] == QLatin1Char(c);
  }
  bool Eat(char c) {
    if (!At(c)) return false;
    ++P;
    return true;
  }
  // Returns an empty string and leaves P in place when no word character follows; callers treat
  // that as a syntax error, which also stops their loops from spinning. A point belongs to the
  // word, so a dotted name is one token.
  QString Word() {
    Skip();
    const qsizetype s = P;
    while (P < T.size() && (T[P].isLetterOrNumber() || T[P] == QLatin1Char('_') || T[P] == QLatin1Char('.'))) ++P;
    return T.mid(s, P - s);
  }
  // Joins adjacent quoted runs and # codes into one string; white space between them ends it,
  // which is what separates the entries of a string list. The result tells '' (true, nothing
  // appended) from no string at all (false).
  bool String(QString& out) {
    Skip();
    bool any = false;
    while (P < T.size() && (T[P] == QLatin1Char('\'') || T[P] == QLatin1Char('#'))) {
      any = true;
      if (T[P] == QLatin1Char('#')) {
        ++P;
        const qsizetype s = P;
        while (P < T.size() && T[P].isDigit() && P - s < 6) ++P;
        bool ok = false;
        const int code = T.mid(s, P - s).toInt(&ok);
        if (!ok || code > 0xFFFF) return false;
        out += QChar(char16_t(code));
      } else {
        ++P;
        for (;;) {
          if (P >= T.size()) return false;
          if (T[P] == QLatin1Char('\'')) {
            // A doubled quote is content, a single one closes the run: 'it''s' yields it's.
            if (P + 1 < T.size() && T[P + 1] == QLatin1Char('\'')) {
              out += QLatin1Char('\'');
              P += 2;
              continue;
            }
            ++P;
            break;
          }
          out += T[P++];
        }
      }
    }
    return any;
  }
  bool NumberText(QString& out) {
    Skip();
    const qsizetype s = P;
    while (P < T.size() && (T[P].isDigit() || QStringLiteral("+-.eE").contains(T[P]))) ++P;
    // Takes the longest run of number characters without checking its form; the conversion in the
    // caller rejects text such as 1-2.
    out = T.mid(s, P - s);
    return !out.isEmpty();
  }

  bool Value(TStoredValue& v, int depth) {
    if (depth > kMaxDepth) return false;
    Skip();
    if (P >= T.size()) return false;
    const QChar c = T[P];
    if (c == QLatin1Char('\'') || c == QLatin1Char('#')) {
      v.Type = TStoredType::String;
      return String(v.String);
    }
    if (c == QLatin1Char('[')) {
      ++P;
      v.Type = TStoredType::Set;
      while (!Eat(']')) {
        const QString w = Word();
        if (w.isEmpty()) return false;
        v.List << w;
        // The comma is optional, so [a b] reads like [a, b].
        Eat(',');
      }
      return true;
    }
    if (c == QLatin1Char('(')) {
      ++P;
      Skip();
      // The first character inside the parenthesis decides the list type; an immediate closing one
      // gives an empty string list.
      if (P < T.size() && (T[P] == QLatin1Char('\'') || T[P] == QLatin1Char('#') || T[P] == QLatin1Char(')'))) {
        v.Type = TStoredType::StringList;
        while (!Eat(')')) {
          QString s;
          if (!String(s)) return false;
          v.List << s;
        }
        return true;
      }
      v.Type = TStoredType::NumberList;
      while (!Eat(')')) {
        QString n;
        bool ok = false;
        if (!NumberText(n)) return false;
        const double d = n.toDouble(&ok);
        if (!ok) return false;
        v.Numbers.push_back(d);
      }
      return true;
    }
    if (c == QLatin1Char('{')) {
      ++P;
      const qsizetype end = T.indexOf(QLatin1Char('}'), P);
      if (end < 0) return false;
      QString hex = T.mid(P, end - P);
      hex.remove(QLatin1Char(' '));
      hex.remove(QLatin1Char('\n'));
      P = end + 1;
      const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
      // The length byte must be covered by the data: a prefix of 2 needs at least 3 bytes. Nothing
      // after the name is valid and leaves Bytes empty.
      if (bytes.isEmpty() || uchar(bytes[0]) + 1 > bytes.size()) return false;
      v.Type = TStoredType::Binary;
      v.String = QString::fromLatin1(bytes.mid(1, uchar(bytes[0])));
      v.Bytes = bytes.mid(1 + uchar(bytes[0]));
      return true;
    }
    if (c == QLatin1Char('<')) {
      ++P;
      v.Type = TStoredType::Collection;
      while (!Eat('>')) {
        if (Word() != QLatin1String("item")) return false;
        TStoredProperties item;
        // Only items raise the depth. The outermost bag is at 0, so items may nest 16 deep and a
        // 17th level fails.
        if (!Bag(item, depth + 1)) return false;
        v.Collection.push_back(std::move(item));
        if (v.Collection.size() > 100000) return false;
      }
      return true;
    }
    if (c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('+')) {
      QString n;
      NumberText(n);
      bool ok = false;
      // The spelling alone picks the type: 5 is an Int, 5.0 and 5e0 are Doubles.
      if (n.contains(QLatin1Char('.')) || n.contains(QLatin1Char('e')) || n.contains(QLatin1Char('E'))) {
        v.Type = TStoredType::Double;
        v.Double = n.toDouble(&ok);
      } else {
        v.Type = TStoredType::Int;
        v.Int = n.toLongLong(&ok);
      }
      return ok;
    }
    const QString w = Word();
    if (w.isEmpty()) return false;
    if (w == QLatin1String("True") || w == QLatin1String("False")) {
      v.Type = TStoredType::Bool;
      v.Bool = w == QLatin1String("True");
    } else {
      v.Type = TStoredType::Ident;
      v.String = w;
    }
    return true;
  }

  // Properties up to and including "end".
  bool Bag(TStoredProperties& bag, int depth) {
    if (depth > kMaxDepth) return false;
    for (;;) {
      const QString name = Word();
      if (name.isEmpty()) return false;
      // The word end closes the block, so no property can carry that name. Text that runs out
      // first gives an empty word and fails above.
      if (name == QLatin1String("end")) return true;
      if (!Eat('=')) return false;
      TStoredProperty p;
      p.Name = name;
      if (!Value(p.Value, depth)) return false;
      bag.push_back(std::move(p));
      if (bag.size() > 100000) return false;
    }
  }
};

}  // namespace

QString StoredPropertiesToText(const QString& className, const TStoredProperties& bag) {
  QString out = QStringLiteral("object ") + className + QLatin1Char('\n');
  WriteBag(bag, 1, out);
  out += QStringLiteral("end");
  return out;
}

bool TextToStoredProperties(const QString& text, QString& className, TStoredProperties& bag) {
  TParser p(text);
  if (p.Word() != QLatin1String("object")) return false;
  className = p.Word();
  if (className.isEmpty()) return false;
  // Bag() appends, so earlier contents must go first.
  bag.clear();
  // Parsing stops at the closing end; text after it is not examined.
  return p.Bag(bag, 0);
}

}  // namespace zeruzi::rv
