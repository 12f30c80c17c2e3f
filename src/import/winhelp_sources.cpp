// winhelp_sources.cpp
#include "import/winhelp_sources.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace zeruzi {
namespace {

// Outside text could hold absurdly long lines; no value we read needs more.
constexpr qsizetype kMaxField = 4096;

// Cuts an over-long text rather than rejecting it, so a caller still gets the first 4096
// characters of the line.
QString Bounded(const QString& text) { return text.left(kMaxField); }

// Blank text, trailing letters and numbers too large for an int give nothing, which keeps a
// missing value apart from a real 0.
std::optional<int> ToInt(const QString& text) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  return ok ? std::optional<int>(n) : std::nullopt;
}

// The colour of "(r12632256)" or "(192,192,192)"; nothing for text that is neither.
std::optional<int> Colour(const QString& inside) {
  const QString text = inside.trimmed();
  if (text.startsWith(u'r', Qt::CaseInsensitive)) return ToInt(text.mid(1));
  const QStringList parts = text.split(u',');
  if (parts.size() != 3) return std::nullopt;
  const auto r = ToInt(parts[0]), g = ToInt(parts[1]), b = ToInt(parts[2]);
  if (!r || !g || !b || *r < 0 || *g < 0 || *b < 0 || *r > 255 || *g > 255 || *b > 255) return std::nullopt;
  // Red sits in the lowest byte: "192,192,192" gives 192 + 49152 + 12582912 = 12632256, the same
  // value "r12632256" carries directly.
  return *r + 256 * *g + 65536 * *b;
}

// Cuts the parenthesised part at the start of rest (continuing after "),"),
// or the next comma-separated field; gives the inside, or nothing when rest
// did not begin with "(".
std::optional<QString> TakeGroup(QString& rest) {
  rest = rest.trimmed();
  if (rest.startsWith(u'(')) {
    const qsizetype close = rest.indexOf(u')');
    if (close >= 0) {
      const QString inside = rest.mid(1, close - 1);
      // The search starts at ")" so commas inside the parentheses do not split the group: "(1,2),
      // 0, f3" gives "1,2" and leaves " 0, f3" in rest.
      const qsizetype next = rest.indexOf(u',', close);
      rest = next >= 0 ? rest.mid(next + 1) : QString();
      return inside;
    }
  }
  // A plain field is consumed too, as is a "(" that is never closed, so each call moves rest past
  // one comma even when it returns nothing.
  const qsizetype comma = rest.indexOf(u',');
  rest = comma >= 0 ? rest.mid(comma + 1) : QString();
  return std::nullopt;
}

}  // namespace

QStringList WinHelpSourceLines(const QByteArray& bytes) {
  // Stateless makes a multi-byte sequence cut off at the end count as an error, which then selects
  // the Latin-1 reading of the whole content.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (utf8.hasError()) text = QString::fromLatin1(bytes);
  // A byte order mark left in place would stick to the first line and defeat comparisons with a
  // section header or a level digit.
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  // CR LF has to go first; replacing CR alone beforehand would turn each line end into two and add
  // empty lines, which end a section in HpjSection.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(u'\r', u'\n');
  return text.split(u'\n');
}

QStringList HpjSection(const QStringList& lines, const QString& header) {
  const QString wanted = header.toUpper();
  qsizetype at = 0;
  while (at < lines.size() && lines.at(at).trimmed().toUpper() != wanted) ++at;
  QStringList section;
  // With the header missing, at already equals the size, so this step leaves nothing to loop over
  // and the list stays empty.
  for (++at; at < lines.size(); ++at) {
    const QString& line = lines.at(at);
    if (line.trimmed().isEmpty() || line.startsWith(u'[')) break;
    section << Bounded(line);
  }
  return section;
}

QStringList HpjTopicFiles(const QStringList& lines) {
  qsizetype at = 0;
  while (at < lines.size() && lines.at(at).trimmed().toUpper() != u"[FILES]") ++at;
  QStringList files;
  for (++at; at < lines.size(); ++at) {
    const QString line = lines.at(at).trimmed();
    if (!line.toLower().contains(QLatin1String(".rtf"))) break;
    files << Bounded(line);
  }
  return files;
}

QString HpjValue(const QStringList& lines, const QString& section, const QString& key) {
  const QString header = u'[' + section.toUpper() + u']';
  bool inside = false;
  for (const QString& raw : lines) {
    // Unlike HpjSection, an empty line does not end the section here; only another "[" line does.
    // A section that appears twice is searched both times, and the first matching key wins.
    const QString line = raw.trimmed();
    if (line.startsWith(u'[')) {
      inside = line.toUpper() == header;
      continue;
    }
    if (!inside || line.startsWith(u';')) continue;
    const qsizetype equals = line.indexOf(u'=');
    if (equals > 0 && line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0)
      return Bounded(line.mid(equals + 1).trimmed());
  }
  return {};
}

std::optional<TWinHelpWindow> ParseHpjWindow(const QString& line) {
  const qsizetype equals = line.indexOf(u'=');
  if (equals <= 0) return std::nullopt;
  TWinHelpWindow window;
  window.Name = Bounded(line.left(equals).trimmed());
  QString rest = line.mid(equals + 1);
  const qsizetype comma = rest.indexOf(u',');
  window.Title = Bounded((comma >= 0 ? rest.left(comma) : rest).remove(u'"').trimmed());
  rest = comma >= 0 ? rest.mid(comma + 1) : QString();
  if (const auto position = TakeGroup(rest)) {
    const QStringList numbers = position->split(u',');
    std::optional<int>* fields[] = {&window.Left, &window.Top, &window.Width, &window.Height};
    // Position counts: "(100,,600)" sets Left to 100 and Width to 600, and leaves Top and Height
    // unset.
    for (int i = 0; i < 4 && i < numbers.size(); ++i) *fields[i] = ToInt(numbers.at(i));
  }
  // The result is dropped, but the call must stay: it moves rest on, so that the next group read
  // is the scrolling colour.
  TakeGroup(rest);  // the window state
  if (const auto scroll = TakeGroup(rest)) {
    // A colour that does not convert leaves the default 16777215 in place.
    if (const auto colour = Colour(*scroll)) window.BackColorScroll = *colour;
  }
  if (const auto nonscroll = TakeGroup(rest)) {
    if (const auto colour = Colour(*nonscroll)) window.BackColorNonscroll = *colour;
  }
  window.AutoSizeHeight = rest.contains(QLatin1String("f3"));
  return window;
}

std::optional<int> WinHelpContextNumber(const QString& text) {
  const QString value = text.trimmed();
  bool ok = false;
  qlonglong n = 0;
  if (value.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) n = value.mid(2).toLongLong(&ok, 16);
  else n = value.toLongLong(&ok, 10);
  // Parsing in 64 bits lets a value such as 0x80000000 convert and then be refused here, so the
  // cast to int below cannot overflow.
  if (!ok || n <= 0 || n > 0x7FFFFFFF) return std::nullopt;
  return int(n);
}

QList<std::pair<QString, QString>> HpjContextEntries(const QStringList& lines) {
  QList<std::pair<QString, QString>> entries;
  static const QRegularExpression blank(QStringLiteral("[ \\t]"));
  for (QString line : HpjSection(lines, QStringLiteral("[MAP]"))) {
    const qsizetype define = line.indexOf(QLatin1String("#define"), 0, Qt::CaseInsensitive);
    // 7 is the length of "#define": "#define IDH_OPEN 1001" becomes the entry ("IDH_OPEN",
    // "1001"). A name with nothing after it gets an empty value.
    if (define >= 0) line = line.mid(define + 7);
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(u';')) continue;
    const qsizetype at = line.indexOf(blank);
    entries.append({at >= 0 ? line.left(at).trimmed() : line, at >= 0 ? line.mid(at).trimmed() : QString()});
  }
  entries += HpjAliasEntries(lines);
  return entries;
}

QList<std::pair<QString, QString>> HpjAliasEntries(const QStringList& lines) {
  QList<std::pair<QString, QString>> entries;
  for (const QString& line : HpjSection(lines, QStringLiteral("[ALIAS]"))) {
    const qsizetype equals = line.indexOf(u'=');
    if (equals >= 0) entries.append({line.left(equals).trimmed(), line.mid(equals + 1).trimmed()});
  }
  return entries;
}

QByteArray RenameWinHelpJumps(const QByteArray& rtf, const QString& from, const QString& to) {
  if (from.isEmpty() || !rtf.contains("\\v")) return rtf;
  // The topic files are 8-bit text; context strings are ASCII.
  const QString text = QString::fromLatin1(rtf);
  // Group 1 holds "\v", any control words after it, one optional space and the "%" or "*". The
  // lookahead after "\v" keeps longer words such as "\viewkind" out, and "\v0" does not match
  // either, as a digit follows. The closing lookahead demands the end of the name: renaming ID_A
  // changes "\v %ID_A>main" but not "\v ID_AB".
  const QRegularExpression jump(QStringLiteral("(\\\\v(?![a-z])(?:\\\\[a-z]+-?[0-9]*)*[ ]?[%*]?)") +
                                    QRegularExpression::escape(from) + QStringLiteral("(?=[>@}\\\\\\s]|$)"),
                                QRegularExpression::CaseInsensitiveOption);
  QString renamed = text;
  renamed.replace(jump, QStringLiteral("\\1") + QString(to).replace(u'\\', QStringLiteral("\\\\")));
  // Latin-1 maps each byte to one character and back, so bytes outside the renamed jumps survive
  // the round trip.
  return renamed == text ? rtf : renamed.toLatin1();
}

QList<TCntEntry> ParseCntFile(const QStringList& lines, QString* error) {
  qsizetype start = 0;
  while (start < lines.size() &&
         (lines.at(start).trimmed().isEmpty() || lines.at(start).startsWith(u';') || lines.at(start).startsWith(u':')))
    ++start;
  QList<TCntEntry> entries;
  for (qsizetype i = start; i < lines.size(); ++i) {
    const QString line = Bounded(lines.at(i));
    // A usable line needs a level digit, the character after it and at least one more, since the
    // title is read from position 2.
    if (line.size() < 3 || line.startsWith(u':')) continue;
    const QChar level = line.at(0);
    if (level < u'1' || level > u'9') {
      // Entries read before the bad line are still returned, so a caller has to look at error to
      // notice that reading stopped early. On success error is left untouched.
      if (error) *error = QStringLiteral("Line %1 of the contents file has no level: %2").arg(i + 1).arg(line.left(80));
      break;
    }
    TCntEntry entry;
    // Skipped lines still count, so the indexes of neighbouring entries can have gaps.
    entry.Index = int(i - start);
    entry.Level = level.digitValue();
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0) {
      entry.Heading = true;
      entry.Title = line.mid(2).trimmed();
    } else {
      entry.Title = line.mid(2, equals - 2).trimmed();
      QString cs = line.mid(equals + 1);
      if (const qsizetype at = cs.indexOf(u'@'); at >= 0) cs = cs.left(at);
      entry.ContextString = cs.trimmed();
    }
    entries << entry;
  }
  return entries;
}

}  // namespace zeruzi
