// custom_lists.cpp
#include "formatdialogs/custom_lists.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/richview/rvlistini.h"
#include "platform/sys/symbol_fonts.h"

namespace zeruzi::fmt {

using namespace rv;

namespace {

// Supplies the built-in bulleted and numbered list templates and stores the author's own in an ini
// file. Level and Named build the templates, and Bullets sends its markers through
// WithUnicodeBullet, which swaps a symbol-font character for a Unicode one where a translation
// exists. WriteCustomLists writes both sets as two sections; ReadCustomLists lays the stored lists
// over the vectors it is given. A caller who wants the built-in lists as a fallback must therefore
// fill those vectors first.
constexpr int kGallerySize = 7;

// Builds level k, counted from 0. Each level moves 48 to the right and the text stands 24 beyond
// the marker: for k = 2 the marker is at 96 and the text at 120.
TRVListLevel Level(int k, TRVListType type, const QString& format, const QString& font, int height) {
  TRVListLevel level;
  level.ListType = type;
  level.LeftIndent = 24 + 48 * k;
  level.MarkerIndent = 48 * k;
  level.FirstIndent = 0;
  level.Options = rvloContinuous | rvloLevelReset;
  level.FormatString = format;
  level.Font.Name = font;
  // Integer division: a height of 16 gives size 12, and 13 gives 9.
  level.Font.Size = height * 3 / 4;
  // These fonts need the symbol character set for their codes to select symbols and not letters.
  // WithUnicodeBullet resets it when it changes the font.
  if (font == QStringLiteral("Symbol") || font == QStringLiteral("Wingdings")) level.Font.Charset = SYMBOL_CHARSET;
  return level;
}

TRVListInfo Named(int n, QVector<TRVListLevel> levels, bool oneLevel) {
  TRVListInfo list;
  list.StyleName = QString::number(n);
  list.Levels = std::move(levels);
  list.OneLevelPreview = oneLevel;
  return list;
}

// Marker font and 8-bit character of a bullet.
struct TMarker {
  const char* Font;
  char16_t Char;
};

// One level for each marker, in the order given; the position becomes the level number and so the
// indent.
QVector<TRVListLevel> Bullets(std::initializer_list<TMarker> markers) {
  QVector<TRVListLevel> levels;
  int k = 0;
  for (const TMarker& m : markers)
    levels << WithUnicodeBullet(Level(k++, rvlstBullet, QString(QChar(m.Char)), QString::fromLatin1(m.Font), 16));
  return levels;
}

}  // namespace

// Answers the Unicode character for a symbol font's code, or a null QChar when the font is not a
// symbol font or there is no translation.
QChar SymbolFontBullet(const QString& font, QChar ch) {
  if (!IsSymbolFontFace(font)) return {};
  char16_t code = ch.unicode();
  // Symbol characters may come from the private use range; 0xF0B7 is brought down to 0xB7 before
  // the look-up.
  if (code >= 0xF000 && code <= 0xF0FF) code -= 0xF000;
  if (code < 33 || code > 0xFF) return {};
  const QString shown = SymbolFontTextToUnicode(font, QString(QChar(code)));
  // A character that comes back unchanged counts as not translated, so the caller keeps the symbol
  // font.
  return shown[0].unicode() == code ? QChar() : shown[0];
}

// Works on its own copy and returns it unchanged unless it is a bullet of exactly one translatable
// character. A converted level has another ListType, so a second call does nothing to it.
TRVListLevel WithUnicodeBullet(TRVListLevel level) {
  if (level.ListType != rvlstBullet) return level;
  // The wide format wins when both are filled.
  const QString marker = level.FormatStringW.isEmpty() ? level.FormatString : level.FormatStringW;
  const QChar unicode = marker.size() == 1 ? SymbolFontBullet(level.Font.Name, marker[0]) : QChar();
  if (unicode.isNull()) return level;
  level.ListType = rvlstUnicodeBullet;
  level.FormatString.clear();
  level.FormatStringW = QString(unicode);
  level.Font.Name = QString::fromLatin1(kUnicodeBulletFont);
  level.Font.Charset = DEFAULT_CHARSET;
  return level;
}

// The number of levels differs: the first five templates have nine, the sixth three and the
// seventh eight, so code that walks them must go by Levels.size().
QVector<TRVListInfo> BulletedTemplates() {
  const TMarker wdArrow{"Wingdings", 0xD8}, wdSquare{"Wingdings", 0xA7}, symDot{"Symbol", 0xB7},
      symDiamond{"Symbol", 0xA8}, courO{"Courier New", u'o'};
  // Pictures are not kept with a template: the last two use Unicode bullets.
  auto unicode = [](int levels, char16_t ch) {
    QVector<TRVListLevel> out;
    for (int k = 0; k < levels; ++k) {
      TRVListLevel level = Level(k, rvlstUnicodeBullet, QString(), QStringLiteral("Arial"), 16);
      level.FormatStringW = QString(QChar(ch));
      out << level;
    }
    return out;
  };
  return {
      Named(1, Bullets({{"Wingdings", 0x76}, wdArrow, wdSquare, symDot, symDiamond, wdArrow, wdSquare, symDot, symDiamond}),
            true),
      Named(2, Bullets({symDot, courO, wdSquare, symDot, courO, wdSquare, symDot, courO, wdSquare}), true),
      Named(3, Bullets({{"Wingdings", u'q'}, wdSquare, symDot, courO, wdSquare, symDot, courO, wdSquare, symDot}), true),
      Named(4, Bullets({{"Wingdings", 0xFC}, wdSquare, symDot, courO, wdSquare, symDot, courO, wdSquare, symDot}), true),
      Named(5, Bullets({wdArrow, wdSquare, symDot, courO, wdSquare, symDot, courO, wdSquare, symDot}), true),
      Named(6, unicode(3, 0x25A0), true),
      Named(7, unicode(8, 0x2756), true),
  };
}

QVector<TRVListInfo> NumberedTemplates() {
  auto levels = [](const std::function<TRVListLevel(int)>& make) {
    QVector<TRVListLevel> out;
    for (int k = 0; k < 9; ++k) out << make(k);
    return out;
  };
  // Only "%1" is replaced and the percent sign before it stays: k = 2 gives "%2:s", a placeholder
  // for the counter of level 2.
  auto counter = [](int k) { return QStringLiteral("%%1:s").arg(k); };
  auto number = [](int k, TRVListType type, const QString& format) {
    return Level(k, type, format, QStringLiteral("Arial"), 13);
  };
  // Replaces the indents set by Level: the left indent falls back to the marker's and only the
  // first line is moved in by 24. At k = 1 marker and left indent are both 48, so wrapped lines
  // start under the number.
  auto hanging = [](TRVListLevel level, int k) {
    level.LeftIndent = 48 * k;
    level.FirstIndent = 24;
    return level;
  };
  const TRVListType kinds[] = {rvlstDecimal, rvlstLowerAlpha, rvlstLowerRoman};
  const TRVListType five[] = {rvlstUpperRoman, rvlstUpperAlpha, rvlstDecimal, rvlstLowerAlpha, rvlstDecimal,
                              rvlstLowerAlpha, rvlstLowerRoman, rvlstLowerAlpha, rvlstLowerRoman};
  return {
      Named(1, levels([&](int k) {
              QString format;
              // Joins the counters of all levels down to k: level 2 gets "%0:s.%1:s.%2:s.", shown
              // for instance as "1.1.1.".
              for (int j = 0; j <= k; ++j) format += counter(j) + u'.';
              return number(k, rvlstDecimal, format);
            }), false),
      Named(2, levels([&](int k) { return number(k, rvlstDecimal, counter(k) + u'.'); }), true),
      Named(3, levels([&](int k) { return hanging(number(k, rvlstDecimal, counter(k) + u'.'), k); }), true),
      Named(4, levels([&](int k) {
              const QString c = counter(k);
              // The punctuation changes every three levels while the number type cycles within
              // them: level 0 shows "1)", level 4 "(a)" and level 8 "i.".
              const QString format = k < 3 ? c + u')' : k < 6 ? u'(' + c + u')' : c + u'.';
              return number(k, kinds[k % 3], format);
            }), false),
      Named(5, levels([&](int k) {
              const QString c = counter(k);
              // Level 0 shows "I.", level 3 "a)" and level 4 "(1)"; from level 4 on, the counters
              // stand in brackets.
              const QString format = k < 3 ? c + u'.' : k == 3 ? c + u')' : u'(' + c + u')';
              return hanging(number(k, five[k], format), k);
            }), false),
      Named(6, levels([&](int k) { return number(k, rvlstLowerAlpha, counter(k) + u')'); }), true),
      Named(7, levels([&](int k) { return number(k, rvlstDecimal, counter(k) + u')'); }), true),
  };
}

// One level that is not a bullet or picture type is enough to make the list numbered; a list
// without levels is not.
bool IsNumberedList(const TRVListInfo& list) {
  for (const TRVListLevel& l : list.Levels)
    if (l.ListType != rvlstBullet && l.ListType != rvlstPicture && l.ListType != rvlstImageList &&
        l.ListType != rvlstUnicodeBullet)
      return true;
  return false;
}

bool WriteCustomLists(const QString& path, const QVector<TRVListInfo>& bulleted, const QVector<TRVListInfo>& numbered,
                      QString* error) {
  QString text;
  auto section = [&text](const char* name, const QVector<TRVListInfo>& lists) {
    text += u'[' + QLatin1String(name) + QStringLiteral("]\r\n");
    for (const auto& [key, value] : ListStylesToIni(lists)) text += key + u'=' + value + QStringLiteral("\r\n");
    text += QStringLiteral("\r\n");
  };
  section("BulletedLists", bulleted);
  section("NumberedLists", numbered);
  // QSaveFile puts its temporary file beside the target, so the folder has to exist before open.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile file(path);
  // The old file is replaced only by a successful commit; a failure at any of the three steps
  // leaves it as it was. The caller may pass a null error.
  if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}

// Answers false, with both vectors untouched, when the file is missing or cannot be opened. True
// means only that it was read: a section that is absent leaves its vector alone.
bool ReadCustomLists(const QString& path, QVector<TRVListInfo>& bulleted, QVector<TRVListInfo>& numbered) {
  if (path.isEmpty() || !QFileInfo::exists(path)) return false;
  // The file is read once into its sections' keys (names without regard to
  // case, the first of a name wins, values trimmed), as the profile routines
  // read it, but without reloading the file for each of its many keys.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  QString text = QString::fromUtf8(bytes);
  // A byte order mark left in place would keep the first line from starting with "[", and that
  // section would be lost.
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  QHash<QString, QHash<QString, QString>> sections;
  QHash<QString, QString>* current = nullptr;
  for (QStringView line : QStringView(text).split(u'\n')) {
    line = line.trimmed();
    if (line.startsWith(u'[') && line.endsWith(u']')) {
      const QString name = line.mid(1, line.size() - 2).trimmed().toString().toLower();
      // A repeated section is skipped whole, because current stays null until the next header. The
      // pointer into the hash is set anew at each header, so an insertion that moves the entries
      // does not leave it stale.
      current = sections.contains(name) ? nullptr : &sections[name];
      continue;
    }
    const qsizetype eq = line.indexOf(u'=');
    // Passes over lines before the first section, lines without "=" and lines with nothing before
    // it. The split is at the first "=", so a value may contain more of them.
    if (!current || eq <= 0) continue;
    const QString key = line.left(eq).trimmed().toString().toLower();
    if (!current->contains(key)) current->insert(key, line.mid(eq + 1).trimmed().toString());
  }
  auto read = [&sections](const char* name, QVector<TRVListInfo>& lists) {
    const auto section = sections.constFind(QString::fromLatin1(name).toLower());
    if (section == sections.constEnd()) return;
    // Keys were stored in lower case, so the requested key is lowered to match.
    const QVector<TRVListInfo> stored =
        ListStylesFromIni([&](const QString& key) { return section->value(key.toLower()); });
    // A list the file gives without levels keeps the gallery's own.
    for (int i = 0; i < std::min<int>(kGallerySize, stored.size()); ++i) {
      // A vector shorter than the stored lists grows as needed, and a new entry stays empty if its
      // stored list has no levels.
      if (i >= lists.size()) lists.resize(i + 1);
      if (!stored[i].Levels.isEmpty()) lists[i] = stored[i];
    }
  };
  read("BulletedLists", bulleted);
  read("NumberedLists", numbered);
  return true;
}

}  // namespace zeruzi::fmt
