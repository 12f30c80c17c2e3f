// profile.cpp
//
// The ini engine. Each call reads the whole file, so another process's write is
// seen at once; the files are small. A file that holds NUL bytes or does not
// decode cleanly is still read line by line (lines that are no section or key
// simply never match) and reported once per read in the platform log.
#include "platform/sys/profile.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

#include "platform/sys/codepage.h"
#include "platform/sys/platform_log.h"

namespace zeruzi {
namespace {

// Edits ini files as plain lists of lines. Load turns the bytes into lines and remembers the line
// ending and BOM, FindKey locates an entry by its section and key, and the writing methods change
// the list and pass it to Save, which writes the whole file anew. Between calls an object keeps
// just its path and encoding, so nothing goes stale. The small helpers at the top decide what
// counts as a section or key, and the classic-style functions at the end build a temporary object
// for each call.
bool IsSectionLine(const QString& trimmed) { return trimmed.startsWith(u'[') && trimmed.contains(u']'); }

// Expects a line that passed IsSectionLine. The name ends at the first "]", so "[ Main ] x" gives
// "Main".
QString SectionName(const QString& trimmed) {
  return trimmed.mid(1, trimmed.indexOf(u']') - 1).trimmed();
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The key of a "key=value" line, or a null string when the line holds none.
QString KeyOf(const QString& trimmed) {
  if (trimmed.isEmpty() || trimmed.startsWith(u';') || IsSectionLine(trimmed)) return {};
  const qsizetype eq = trimmed.indexOf(u'=');
  if (eq < 0) return {};
  return trimmed.left(eq).trimmed();
}

// Splits at the first "=", so "a=b=c" gives "b=c". Callers pass lines in which KeyOf has found a
// key.
QString ValueOf(const QString& line) { return line.mid(line.indexOf(u'=') + 1).trimmed(); }

// Names come partly from users (a section is named after the project), and a
// name that reads back as another line would corrupt the file's structure.
bool IsStorableName(const QString& section, const QString& key) {
  static const QRegularExpression lineBreak(QStringLiteral("[\r\n]"));
  const QString trimmedKey = key.trimmed();
  // Each test stops a name that would read back differently: section "a]b" would return as "a",
  // key "a=b" as key "a" with a longer value, and a key starting with ";" or "[" would no longer
  // be seen as a key.
  return !section.trimmed().isEmpty() && !section.contains(u']') && !section.contains(lineBreak) &&
         !trimmedKey.isEmpty() && !key.contains(u'=') && !key.contains(lineBreak) && !trimmedKey.startsWith(u'[') &&
         !trimmedKey.startsWith(u';');
}

}  // namespace

TIniFileText::TIniFileText(QString path, TIniEncoding enc) : FPath(std::move(path)), FEncoding(enc) {}

// A missing file gives no lines and the default flags, crlf included, so a file created by the
// first write gets "\r\n" endings.
TIniFileText::TLoaded TIniFileText::Load() const {
  TLoaded result;
  QFile file(FPath);
  if (!file.exists()) return result;
  if (!file.open(QIODevice::ReadOnly)) {
    PlatformLogWarning(QStringLiteral("TIniFileText: cannot read ") + FPath);
    return result;
  }
  result.exists = true;
  QByteArray bytes = file.readAll();
  // The BOM has to go before the lines are split, or a "[" at the start of the file would not be
  // the first character of its line. The flag lets Save put it back when writing UTF-8.
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    result.utf8Bom = true;
    bytes.remove(0, 3);
  }
  QString text;
  bool decodedAsUtf8 = false;
  if (FEncoding != TIniEncoding::Ansi) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = utf8.decode(bytes);
    // With Auto, a decoding error sends the bytes to the code page below, unless a BOM has settled
    // the matter. With Utf8 the decoded text is kept despite errors and only a warning is logged.
    decodedAsUtf8 = FEncoding == TIniEncoding::Utf8 || result.utf8Bom || !utf8.hasError();
    if (FEncoding == TIniEncoding::Utf8 && utf8.hasError())
      PlatformLogWarning(QStringLiteral("TIniFileText: ") + FPath + QStringLiteral(" is not valid UTF-8 text"));
  }
  if (!decodedAsUtf8) {
    text = CodePageToWide(bytes, 0);
  }
  if (bytes.contains('\0'))
    PlatformLogWarning(QStringLiteral("TIniFileText: ") + FPath + QStringLiteral(" holds binary data"));
  // A single "\r\n" makes the whole file count as CRLF, so mixed endings become uniform at the
  // next save. A file without any "\n" counts as CRLF too.
  result.crlf = !bytes.contains('\n') || bytes.contains("\r\n");
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // Must follow the replacement of the pairs; done first, it would turn every "\r\n" into two
  // breaks and add empty lines.
  text.replace(u'\r', u'\n');
  result.lines = text.split(u'\n');
  // "a\nb\n" splits into "a", "b" and "". Save ends the text with a line break itself, so keeping
  // the empty piece would add a blank line at every save.
  if (!result.lines.isEmpty() && result.lines.last().isEmpty()) result.lines.removeLast();
  return result;
}

bool TIniFileText::Save(const TLoaded& file) const {
  const QString eol = file.crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
  QString text = file.lines.join(eol);
  text += eol;
  QByteArray bytes;
  if (FEncoding == TIniEncoding::Ansi) {
    bytes = WideToCodePage(text, 0, '?');
  } else {
    if (file.utf8Bom) bytes = "\xEF\xBB\xBF";
    bytes += text.toUtf8();
  }
  QSaveFile out(FPath);
  // The target is replaced only by commit. If opening or writing fails first, the old file keeps
  // its content.
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
    PlatformLogWarning(QStringLiteral("TIniFileText: cannot write ") + FPath + QStringLiteral(": ") + out.errorString());
    return false;
  }
  return true;
}

// sectionEnd is also -1 when the key is found, so callers must test the returned index first. For
// the lines "[A]", "x=1", "", "[B]" and a missing key y in A, the last non-empty line is 1 and
// sectionEnd becomes 2: the new entry lands below "x=1" and the blank line stays in front of
// "[B]".
int TIniFileText::FindKey(const QStringList& lines, const QString& section, const QString& key, int* sectionEnd) {
  bool inSection = false;
  bool sectionFound = false;
  int lastNonEmpty = -1;
  for (int i = 0; i < lines.size(); ++i) {
    const QString trimmed = lines[i].trimmed();
    if (IsSectionLine(trimmed)) {
      if (inSection) break;  // only the first matching section counts
      inSection = SameName(SectionName(trimmed), section);
      if (inSection) {
        sectionFound = true;
        // The header itself counts as non-empty, so an empty section gets its first key directly
        // beneath it.
        lastNonEmpty = i;
      }
      continue;
    }
    if (!inSection) continue;
    if (!trimmed.isEmpty()) lastNonEmpty = i;
    const QString k = KeyOf(trimmed);
    if (!k.isNull() && SameName(k, key)) {
      if (sectionEnd) *sectionEnd = -1;
      return i;
    }
  }
  if (sectionEnd) *sectionEnd = sectionFound ? lastNonEmpty + 1 : -1;
  return -1;
}

QString TIniFileText::ReadString(const QString& section, const QString& key, const QString& def, int maxChars) const {
  const TLoaded file = Load();
  const int at = FindKey(file.lines, section, key, nullptr);
  // The default stands in only for a missing key; a key with nothing after "=" reads as "".
  QString value = at < 0 ? def : ValueOf(file.lines[at]);
  // The default is cut as well, and a negative maxChars means no limit. With a limit of 3, "ab"
  // followed by a character that takes two units is first cut between those units, then shortened
  // to "ab".
  if (maxChars >= 0 && value.size() > maxChars) {
    value.truncate(maxChars);
    // Never leave half of a character outside the basic plane.
    if (!value.isEmpty() && value.back().isHighSurrogate()) value.chop(1);
  }
  return value;
}

bool TIniFileText::ValueExists(const QString& section, const QString& key) const {
  return FindKey(Load().lines, section, key, nullptr) >= 0;
}

int TIniFileText::ReadInteger(const QString& section, const QString& key, int def) const {
  const TLoaded file = Load();
  const int at = FindKey(file.lines, section, key, nullptr);
  return at < 0 ? def : ProfileStringToInt(ValueOf(file.lines[at]));
}

bool TIniFileText::WriteString(const QString& section, const QString& key, const QString& value) {
  if (!IsStorableName(section, key)) {
    PlatformLogWarning(QStringLiteral("TIniFileText: cannot store [") + section + QStringLiteral("] ") + key +
                       QStringLiteral(" in ") + FPath);
    return false;
  }
  TLoaded file = Load();
  // A line break in a value would split the entry; the classic functions
  // store only the first line.
  QString flat = value;
  const qsizetype cut = flat.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
  if (cut >= 0) flat.truncate(cut);
  // The whole line is replaced, so an existing entry takes on the caller's spelling of the key and
  // loses any blanks around "=".
  const QString line = key + u'=' + flat;
  int sectionEnd = -1;
  const int at = FindKey(file.lines, section, key, &sectionEnd);
  if (at >= 0) {
    file.lines[at] = line;
  } else if (sectionEnd >= 0) {
    file.lines.insert(sectionEnd, line);
  } else {
    // Puts one blank line before a new section, unless the file is empty or already ends with a
    // blank line.
    if (!file.lines.isEmpty() && !file.lines.last().trimmed().isEmpty()) file.lines.append(QString());
    file.lines.append(u'[' + section + u']');
    file.lines.append(line);
  }
  return Save(file);
}

// False means either that the key was not there or that saving failed. The section header stays
// even when its last key goes.
bool TIniFileText::DeleteKey(const QString& section, const QString& key) {
  TLoaded file = Load();
  const int at = FindKey(file.lines, section, key, nullptr);
  if (at < 0) return false;
  file.lines.removeAt(at);
  return Save(file);
}

bool TIniFileText::EnsureSection(const QString& section) {
  // "k" is merely a key that passes, so that the check judges the section name alone.
  if (!IsStorableName(section, QStringLiteral("k"))) return false;
  TLoaded file = Load();
  for (const QString& line : file.lines) {
    const QString trimmed = line.trimmed();
    if (IsSectionLine(trimmed) && SameName(SectionName(trimmed), section)) return true;
  }
  if (!file.lines.isEmpty() && !file.lines.last().trimmed().isEmpty()) file.lines.append(QString());
  file.lines.append(u'[' + section + u']');
  return Save(file);
}

// Names come in file order as written, and a section that occurs twice is listed twice.
QStringList TIniFileText::Sections() const {
  QStringList result;
  for (const QString& line : Load().lines) {
    const QString trimmed = line.trimmed();
    if (IsSectionLine(trimmed)) result.append(SectionName(trimmed));
  }
  return result;
}

QStringList TIniFileText::Keys(const QString& section) const {
  QStringList result;
  bool inSection = false;
  for (const QString& line : Load().lines) {
    const QString trimmed = line.trimmed();
    if (IsSectionLine(trimmed)) {
      // Stops after the first matching section, as FindKey does, so keys of a later section with
      // the same name are not listed.
      if (inSection) break;
      inSection = SameName(SectionName(trimmed), section);
      continue;
    }
    if (!inSection) continue;
    const QString k = KeyOf(trimmed);
    if (!k.isNull()) result.append(k);
  }
  return result;
}

int ProfileStringToInt(const QString& text) {
  const QString t = text.trimmed();
  qsizetype i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) negative = t[i++] == u'-';
  qint64 value = 0;
  for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i) {
    value = value * 10 + (t[i].unicode() - u'0');
    // Clamping after each digit keeps the 64-bit value from overflowing however long the number
    // is. The extra 1 for negatives allows the lowest int: "-99999999999" gives -2147483648,
    // "99999999999" gives 2147483647.
    if (value > 0x7FFFFFFFLL) value = 0x7FFFFFFFLL + (negative ? 1 : 0);
  }
  return static_cast<int>(negative ? -value : value);
}

QString GetPrivateProfileString(const QString& section, const QString& key, const QString& def,
                                const QString& file, int bufferChars) {
  // A bufferChars of 0 would give -1, which ReadString takes as no limit; qMax turns it into 0 and
  // the result is "".
  return TIniFileText(file).ReadString(section, key, def, qMax(0, bufferChars - 1));
}

bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& file) {
  return TIniFileText(file).WriteString(section, key, value);
}

int GetPrivateProfileInt(const QString& section, const QString& key, int def, const QString& file) {
  return TIniFileText(file).ReadInteger(section, key, def);
}

}  // namespace zeruzi
