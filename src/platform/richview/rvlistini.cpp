// rvlistini.cpp
//
// Writing and reading the list-style ini form.
#include "platform/richview/rvlistini.h"

#include <cmath>

namespace zeruzi::rv {

namespace {

// Turns list styles into key and value pairs for an ini file and builds them again through a
// lookup function. The writer leaves out many values that equal a default, and the reader puts the
// same default in when a key gives an empty string, so the defaults on both sides must change
// together. Keys carry the list number and, for levels, the level number. Fonts become one
// comma-separated line, while pictures and wide format strings become hex digits. The reader
// limits counts and enumerated values and falls back to defaults for numbers it cannot parse.
constexpr int kPieceLength = 500;
// A hostile file cannot make us build millions of styles.
constexpr int kMaxLists = 1000;
// A LevelsCount of 100 is read as 64, and a negative one as 0.
constexpr int kMaxLevels = 64;

// The number goes last: list 0 with "StyleName" gives "ListStyleName0".
QString ListKey(int n, const char* key) { return QStringLiteral("List") + QLatin1String(key) + QString::number(n); }

// The list number stands in the middle and the level number at the end: list 0, level 2 and "Font"
// give "List0LvlFont2".
QString LevelKey(int n, int k, const char* key) {
  return QStringLiteral("List") + QString::number(n) + QStringLiteral("Lvl") + QLatin1String(key) + QString::number(k);
}

QString YesNo(bool value) { return value ? QStringLiteral("Yes") : QStringLiteral("No"); }

// Only an empty value gives the default. Yes counts in any letter case, and any other text is
// false.
bool ReadBool(const QString& value, bool def) { return value.isEmpty() ? def : value.toUpper() == QLatin1String("YES"); }

// Text that is no number, or one too large for an int, gives the default like an empty value does.
int ReadInt(const QString& value, int def) {
  bool ok = false;
  const int v = value.trimmed().toInt(&ok);
  return ok ? v : def;
}

QString FontToText(const TRVMarkerFont& font) {
  QString style;
  if (font.Style & fsBold) style += QLatin1Char('B');
  if (font.Style & fsItalic) style += QLatin1Char('I');
  if (font.Style & fsUnderline) style += QLatin1Char('U');
  if (font.Style & fsStrikeOut) style += QLatin1Char('S');
  // Points become a negative pixel height at 96 dpi. Size 10 gives 13.33, stored as -13, and
  // reading it back gives 9.75, rounded to 10. The rounding error is small enough that every
  // positive whole size survives the round trip.
  const int height = -int(std::lround(font.Size * 96.0 / 72.0));
  return QStringLiteral("%1,%2,%3,%4,%5,%6")
      .arg(font.Name)
      .arg(height)
      .arg(style)
      .arg(font.Pitch)
      .arg(ColorToName(font.Color))
      .arg(font.Charset);
}

bool TextToFont(const QString& text, TRVMarkerFont& font) {
  // The name may itself hold commas: the other five fields are taken from the end.
  QStringList parts = text.split(QLatin1Char(','));
  // An empty or short value returns here with the font untouched.
  if (parts.size() < 6) return false;
  const QString charset = parts.takeLast();
  const QString color = parts.takeLast();
  const QString pitch = parts.takeLast();
  const QString style = parts.takeLast().toUpper();
  const QString height = parts.takeLast();
  // Seven parts, for example, leave two after the five fields are taken, and these are joined
  // again with their comma.
  font.Name = parts.join(QLatin1Char(','));
  const int h = ReadInt(height, 0);
  // The sign is ignored, and a height that is 0 or unreadable keeps the size the font already had.
  if (h != 0) font.Size = int(std::lround(std::abs(h) * 72.0 / 96.0));
  font.Style = (style.contains(QLatin1Char('B')) ? fsBold : 0) | (style.contains(QLatin1Char('I')) ? fsItalic : 0) |
               (style.contains(QLatin1Char('U')) ? fsUnderline : 0) | (style.contains(QLatin1Char('S')) ? fsStrikeOut : 0);
  font.Pitch = ReadInt(pitch, 0);
  TColor c = font.Color;
  // The colour is looked up into a copy, so an unknown name leaves the font's colour alone.
  if (NameToColor(color, c)) font.Color = c;
  font.Charset = ReadInt(charset, DEFAULT_CHARSET);
  return true;
}

// Writes each UTF-16 unit as four hex digits, low byte first, so "A" (U+0041) becomes 4100. A
// character outside the basic plane takes two units and so eight digits.
QString Utf16Hex(const QString& text) {
  QByteArray bytes;
  for (QChar c : text) {
    bytes.append(char(c.unicode() & 0xFF));
    bytes.append(char(c.unicode() >> 8));
  }
  return QString::fromLatin1(bytes.toHex().toUpper());
}

QString Utf16FromHex(const QString& hex) {
  const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
  QString text;
  // Stops before a lone last byte, so an incomplete unit is dropped. The quint8 casts below keep a
  // byte such as E9 from being sign-extended, which would fill the high byte with ones.
  for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
    text.append(QChar(char16_t(quint8(bytes[i]) | (quint8(bytes[i + 1]) << 8))));
  return text;
}

}  // namespace

QList<QPair<QString, QString>> ListStylesToIni(const QVector<TRVListInfo>& lists) {
  QList<QPair<QString, QString>> out;
  out.append({QStringLiteral("ListCount"), QString::number(lists.size())});
  for (int n = 0; n < lists.size(); ++n) {
    const TRVListInfo& list = lists[n];
    out.append({ListKey(n, "StyleName"), list.StyleName});
    // This and the other conditions below test against the value that ListStylesFromIni assumes
    // for a missing key.
    if (list.BaseStyleNo != -1) out.append({ListKey(n, "BaseStyleNo"), QString::number(list.BaseStyleNo)});
    if (!list.Standard) out.append({ListKey(n, "Standard"), QStringLiteral("0")});
    if (!list.Levels.isEmpty()) out.append({ListKey(n, "LevelsCount"), QString::number(list.Levels.size())});
    if (list.OneLevelPreview) out.append({QStringLiteral("OneLevelPreview"), YesNo(true)});
    if (list.ListId != 0) out.append({QStringLiteral("ListId"), QString::number(list.ListId)});
    for (int k = 0; k < list.Levels.size(); ++k) {
      const TRVListLevel& level = list.Levels[k];
      if (level.ListType != rvlstBullet) out.append({LevelKey(n, k, "ListType"), QString::number(int(level.ListType))});
      if (level.ImageIndex != 0) out.append({LevelKey(n, k, "ImageIndex"), QString::number(level.ImageIndex)});
      out.append({LevelKey(n, k, "FormatString"), level.FormatString});
      if (level.LeftIndent != 0) out.append({LevelKey(n, k, "LeftIndent"), QString::number(level.LeftIndent)});
      // The default here is 10, not 0, so an indent of 0 is written out.
      if (level.FirstIndent != 10) out.append({LevelKey(n, k, "FirstIndent"), QString::number(level.FirstIndent)});
      if (level.MarkerIndent != 0) out.append({LevelKey(n, k, "MarkerIndent"), QString::number(level.MarkerIndent)});
      if (level.MarkerAlignment != 0)
        out.append({LevelKey(n, k, "MarkerAlignment"), QString::number(level.MarkerAlignment)});
      if (!level.Picture.IsEmpty()) {
        out.append({LevelKey(n, k, "GraphicClass"), level.Picture.ClassName});
        const QString hex = QString::fromLatin1(level.Picture.Data.toHex().toUpper());
        // Splits the digits into numbered values: 600 bytes are 1200 digits and give pieces 0 and
        // 1 of 500 and piece 2 of 200.
        for (qsizetype at = 0, piece = 0; at < hex.size(); at += kPieceLength, ++piece)
          out.append({LevelKey(n, k, "Picture") + QStringLiteral("_") + QString::number(piece), hex.mid(at, kPieceLength)});
      }
      out.append({LevelKey(n, k, "Font"), FontToText(level.Font)});
      // Both options count as on when their key is missing, so only the off state is written.
      if (!(level.Options & rvloContinuous)) out.append({LevelKey(n, k, "Continuous"), YesNo(false)});
      if (!(level.Options & rvloLevelReset)) out.append({LevelKey(n, k, "LevelReset"), YesNo(false)});
      if (!level.FormatStringW.isEmpty()) out.append({LevelKey(n, k, "FormatStringW"), Utf16Hex(level.FormatStringW)});
    }
  }
  return out;
}

// The lookup function must return an empty string for a key that does not exist; that is how
// defaults are chosen and how the reading of picture pieces ends.
QVector<TRVListInfo> ListStylesFromIni(const std::function<QString(const QString& key)>& read) {
  QVector<TRVListInfo> lists;
  const int count = std::clamp(ReadInt(read(QStringLiteral("ListCount")), 0), 0, kMaxLists);
  const bool oneLevelPreview = ReadBool(read(QStringLiteral("OneLevelPreview")), false);
  const int listId = ReadInt(read(QStringLiteral("ListId")), 0);
  for (int n = 0; n < count; ++n) {
    TRVListInfo list;
    const QString name = read(ListKey(n, "StyleName"));
    // An empty name is not kept: it reads back as the default name, the same as a missing key.
    list.StyleName = name.isEmpty() ? QStringLiteral("List Style") : name;
    list.BaseStyleNo = ReadInt(read(ListKey(n, "BaseStyleNo")), -1);
    // Stored as a number, unlike the Yes and No flags; a missing key means true.
    list.Standard = ReadInt(read(ListKey(n, "Standard")), 1) != 0;
    list.OneLevelPreview = oneLevelPreview;
    list.ListId = listId;
    const int levels = std::clamp(ReadInt(read(ListKey(n, "LevelsCount")), 0), 0, kMaxLevels);
    for (int k = 0; k < levels; ++k) {
      TRVListLevel level;
      // The clamp comes before the cast so that the enum holds a value in its range; 99 becomes
      // rvlstUnicodeBullet.
      level.ListType = TRVListType(std::clamp(ReadInt(read(LevelKey(n, k, "ListType")), 0), 0, int(rvlstUnicodeBullet)));
      level.ImageIndex = ReadInt(read(LevelKey(n, k, "ImageIndex")), 0);
      level.FormatString = read(LevelKey(n, k, "FormatString"));
      level.LeftIndent = ReadInt(read(LevelKey(n, k, "LeftIndent")), 0);
      level.FirstIndent = ReadInt(read(LevelKey(n, k, "FirstIndent")), 10);
      level.MarkerIndent = ReadInt(read(LevelKey(n, k, "MarkerIndent")), 0);
      // Limited to 0 to 2 before narrowing, since 300 put straight into a quint8 would become 44.
      level.MarkerAlignment = quint8(std::clamp(ReadInt(read(LevelKey(n, k, "MarkerAlignment")), 0), 0, 2));
      const QString graphicClass = read(LevelKey(n, k, "GraphicClass"));
      if (!graphicClass.isEmpty()) {
        QString hex;
        // Pieces are numbered without gaps, so the first empty one marks the end; pieces after a
        // gap would not be read.
        for (int piece = 0;; ++piece) {
          const QString part = read(LevelKey(n, k, "Picture") + QStringLiteral("_") + QString::number(piece));
          if (part.isEmpty()) break;
          hex += part;
        }
        level.Picture.ClassName = graphicClass;
        // The bytes are only stored here; whether they form a picture shows when Image() decodes
        // them.
        level.Picture.Data = QByteArray::fromHex(hex.toLatin1());
      }
      // The result can be ignored, because a line that cannot be split leaves the level its
      // default font.
      TextToFont(read(LevelKey(n, k, "Font")), level.Font);
      // The flags are built anew from these two keys, so other option bits do not pass through the
      // ini form.
      level.Options = quint8((ReadBool(read(LevelKey(n, k, "Continuous")), true) ? rvloContinuous : 0) |
                             (ReadBool(read(LevelKey(n, k, "LevelReset")), true) ? rvloLevelReset : 0));
      level.FormatStringW = Utf16FromHex(read(LevelKey(n, k, "FormatStringW")));
      list.Levels.push_back(level);
    }
    lists.push_back(list);
  }
  return lists;
}

}  // namespace zeruzi::rv
