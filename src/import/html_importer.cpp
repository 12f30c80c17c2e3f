// html_importer.cpp
//
// The tokenizer cuts the text into comments, text runs and tags; the builder
// keeps a stack of containers (the body, and each open table, row and cell)
// and adds items to the part that receives them. Entities give their Unicode
// characters; an "&" that starts no known reference stays as written, so
// "AT&T rules" survives. Any element's "id" is an anchor like <a name>.
#include "import/html_importer.h"

#include "app/ui_texts.h"
#include "editing/expandable_paragraph.h"
#include "pages/page_controls.h"

#include "import/html_style_classes.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvstyle.h"
#include "platform/richview/rvtable.h"
#include "platform/sys/codepage.h"
#include "platform/sys/keyboard.h"
#include "platform/sys/paths.h"
#include "platform/sys/platform_log.h"

#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace zeruzi {

using namespace rv;

// ---------------------------------------------------------------------------
// Charset
// ---------------------------------------------------------------------------

int CodePageOfCharsetName(const QByteArray& charset) {
  // Trimming and lower-casing come before both lookups, because the table is keyed in lower case
  // and the pattern below has no case option: " Shift_JIS " finds 932. A name that neither step
  // knows gives 0, which callers treat as "no code page" rather than as an error.
  const QByteArray name = charset.trimmed().toLower();
  static const QHash<QByteArray, int> known = {
      {"shift_jis", 932}, {"shift-jis", 932}, {"x-sjis", 932}, {"sjis", 932}, {"ms_kanji", 932},
      {"euc-jp", 20932},  {"gb2312", 936},    {"gbk", 936},      {"big5", 950},   {"euc-kr", 949},
      {"ks_c_5601-1987", 949}, {"koi8-r", 20866}, {"koi8-u", 21866}, {"iso-8859-1", 1252},
      {"latin1", 1252},   {"us-ascii", 1252}, {"iso-8859-2", 28592}, {"iso-8859-5", 28595},
      {"iso-8859-7", 28597}, {"iso-8859-9", 28599}, {"iso-8859-15", 28605}, {"utf-8", 65001},
      {"utf8", 65001},    {"tis-620", 874},
  };
  if (auto it = known.find(name); it != known.end()) return it.value();
  // Numbered names need no table entry: "windows-1251" gives 1251 and "cp866" gives 866. The
  // anchors demand a match of the whole name, so "windows-1251x" or a number of two digits ends as
  // 0. At most five digits are taken, so the conversion to int cannot overflow.
  static const QRegularExpression numbered(QStringLiteral("^(?:windows-|cp|x-cp|ms)(\\d{3,5})$"));
  const auto m = numbered.match(QString::fromLatin1(name));
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QByteArray DeclaredHtmlCharset(const QByteArray& bytes) {
  // A byte order mark is looked for before any meta element, so it wins when the two disagree. The
  // names returned here are the very strings DecodeHtmlBytes compares with; change them in both
  // places.
  if (bytes.startsWith("\xEF\xBB\xBF")) return "utf-8";
  if (bytes.startsWith("\xFF\xFE")) return "utf-16le";
  if (bytes.startsWith("\xFE\xFF")) return "utf-16be";
  // A declaration belongs in the head: look at the first few kilobytes only.
  const QString head = QString::fromLatin1(bytes.left(4096));
  // The run before "charset" may hold other attributes, so one pattern serves both <meta
  // charset="utf-8"> and the longer content="text/html; charset=shift_jis". The match cannot leave
  // the tag, because ">" is excluded from that run.
  static const QRegularExpression meta(
      QStringLiteral("<meta[^>]*charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9_:.\\-]+)"),
      QRegularExpression::CaseInsensitiveOption);
  // An empty result means that nothing was declared. A declared name unknown to
  // CodePageOfCharsetName is still returned as written, in lower case, so callers can tell the two
  // cases apart.
  const auto m = meta.match(head);
  return m.hasMatch() ? m.captured(1).toLatin1().toLower() : QByteArray();
}

namespace {

// The language the file names for itself; 0 when none or one unknown here.
int DeclaredHtmlLanguage(const QByteArray& bytes) {
  // The declaration is ASCII in every charset a page can be read in; UTF-16
  // pages are looked at through their decoded text.
  const QByteArray charset = DeclaredHtmlCharset(bytes);
  // UTF-16 spends two bytes on a code unit, so 8192 bytes cover about the 4096 characters that the
  // other branch looks at. Read as Latin-1, such a page would have a zero between its letters and
  // neither pattern would match.
  const QString head = charset.startsWith("utf-16") ? DecodeHtmlBytes(bytes.left(8192), 0).left(4096)
                                                     : QString::fromLatin1(bytes.left(4096));
  // The white space required before "lang" keeps longer attribute names that merely end in it from
  // matching, and "xml:lang" is accepted as well. From <html lang="pt-BR"> the capture is "pt-BR",
  // subtags included.
  static const QRegularExpression html(
      QStringLiteral("<html\\b[^>]*?\\s(?:xml:)?lang\\s*=\\s*[\"']?\\s*([A-Za-z]{2,3}(?:[-_][A-Za-z0-9]{1,8})*)"),
      QRegularExpression::CaseInsensitiveOption);
  // This is consulted only when the html element names no language. Where the content lists
  // several, as in "en, fr", the capture stops at the comma and the first one counts.
  static const QRegularExpression meta(
      QStringLiteral("<meta[^>]*http-equiv\\s*=\\s*[\"']?content-language[\"']?[^>]*content\\s*=\\s*[\"']?\\s*"
                     "([A-Za-z]{2,3}(?:[-_][A-Za-z0-9]{1,8})*)"),
      QRegularExpression::CaseInsensitiveOption);
  QRegularExpressionMatch m = html.match(head);
  if (!m.hasMatch()) m = meta.match(head);
  if (!m.hasMatch()) return 0;
  return LanguageTagLcid(m.captured(1));
}

}  // namespace

int LanguageTagLcid(const QString& languageTag) {
  // Tags are compared in one form, lower case with hyphens, so "zh_TW" and "zh-tw" are the same
  // from here on. LcidForLocaleName receives that form too, not the spelling of the page.
  QString tag = languageTag.trimmed().toLower();
  tag.replace(u'_', u'-');
  if (tag.isEmpty()) return 0;
  // Chinese is told apart by its script or region; plain "zh" is most often
  // the simplified script of the mainland.
  if (tag == u"zh" || tag.startsWith(u"zh-hans") || tag == u"zh-cn") return 0x0804;
  if (tag == u"zh-sg") return 0x1004;
  if (tag == u"zh-hk") return 0x0c04;
  if (tag == u"zh-mo") return 0x1404;
  // This takes the Chinese tags that the tests above left over, so it has to stay behind them.
  // "zh-tw" gives 0x0404, and so does "zh-hant-hk", because the regional tests compare the whole
  // tag and not its end.
  if (tag.startsWith(u"zh-")) return 0x0404;
  return LcidForLocaleName(tag);
}

namespace {

// The language of a code page only one language uses; 0 for shared ones.
int LanguageOfCodePage(int codePage) {
  // Code pages such as 1252 and 65001 serve pages in many languages and say nothing about which
  // one, so they fall to the default and give 0. HtmlFileLanguage then reports the language as
  // unknown instead of guessing.
  switch (codePage) {
    case 1251: case 866: case 20866: case 28595: return 0x0419;  // Russian
    case 21866: return 0x0422;                                   // Ukrainian
    case 1253: case 28597: return 0x0408;                        // Greek
    case 932: case 20932: return 0x0411;                         // Japanese
    case 936: case 20936: return 0x0804;                         // Simplified Chinese
    case 950: return 0x0404;                                     // Traditional Chinese
    case 949: return 0x0412;                                     // Korean
    case 1255: case 28598: return 0x040d;                        // Hebrew
    case 1256: case 28596: return 0x0401;                        // Arabic
    case 1254: case 28599: return 0x041f;                        // Turkish
    case 874: return 0x041e;                                     // Thai
    case 1258: return 0x042a;                                    // Vietnamese
    default: return 0;
  }
}

}  // namespace

int HtmlFileLanguage(const QByteArray& bytes) {
  // The language a page names outright comes first, and its charset is only a hint for pages that
  // name none. A page with charset=shift_jis and no lang attribute goes through 932 to 0x0411,
  // while one in UTF-8 without a language ends as 0.
  if (const int declared = DeclaredHtmlLanguage(bytes)) return declared;
  const QByteArray charset = DeclaredHtmlCharset(bytes);
  return charset.isEmpty() ? 0 : LanguageOfCodePage(CodePageOfCharsetName(charset));
}

int HtmlFilesLanguage(const QList<QByteArray>& files) {
  // The hash holds the counts but has no dependable order of iteration, so this list remembers in
  // which order the languages first appeared. Files with an unknown language do not vote.
  QList<int> order;
  QHash<int, int> votes;
  for (const QByteArray& bytes : files) {
    const int lcid = HtmlFileLanguage(bytes);
    if (!lcid) continue;
    if (!votes.contains(lcid)) order << lcid;
    ++votes[lcid];
  }
  // The comparison is strict, so a tie goes to the language met first. Votes in the order 0x0409,
  // 0x0411, 0x0411, 0x0409 stand at two each, and 0x0409 is kept. An empty list, or one where no
  // file has a known language, gives 0.
  int best = 0;
  for (const int lcid : order)
    if (!best || votes.value(lcid) > votes.value(best)) best = lcid;
  return best;
}

QString DecodeHtmlBytes(const QByteArray& bytes, int fallbackCodePage) {
  const QByteArray charset = DeclaredHtmlCharset(bytes);
  if (charset == "utf-8" || charset == "utf8") {
    QByteArrayView body(bytes);
    // The three bytes of the mark are cut from the view before decoding, so they cannot turn into
    // a character at the start of the page. The view shares the memory of bytes and copies
    // nothing.
    if (bytes.startsWith("\xEF\xBB\xBF")) body = body.sliced(3);
    return QString::fromUtf8(body);
  }
  if (charset == "utf-16le" || charset == "utf-16be") {
    QStringDecoder decoder(charset == "utf-16le" ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    return decoder(QByteArrayView(bytes).sliced(2));
  }
  // Zero arises in two ways, from no declaration and from a charset name nobody knows, and both
  // take the caller's code page. A known declaration overrides that fallback.
  int cp = charset.isEmpty() ? 0 : CodePageOfCharsetName(charset);
  // UTF-8 can still turn up here under a numbered name: "cp65001" is not caught by the string
  // comparison at the top but is mapped to 65001 by the pattern for numbered names.
  if (cp == 65001) return QString::fromUtf8(bytes);
  if (cp == 0) cp = fallbackCodePage;
  return CodePageToWide(bytes, cp);
}

// ---------------------------------------------------------------------------
// Tokenizer
// ---------------------------------------------------------------------------

namespace {

enum class TTokenKind { Comment, Text, Tag };

// One token is reused for the whole page: THtmlParser::Next empties it and fills it again. For a
// comment only the kind is set, and its text is not handed on.
struct TToken {
  TTokenKind kind = TTokenKind::Text;
  QString text;  // the decoded run, or the tag name in lower case ("/p" for an end tag)
  // A name that appears twice is stored twice, and Attr returns the first one. The parser stores
  // at most 64 attributes for a tag.
  std::vector<std::pair<QString, QString>> attributes;  // names in lower case

  // An absent attribute and one without a value both read as an empty string. Where the difference
  // matters, ask Has: OpenTable gives a bare "border" a width of 1 and a missing one 0.
  QString Attr(const char* name) const {
    for (const auto& [n, v] : attributes)
      if (n == QLatin1String(name)) return v;
    return {};
  }
  bool Has(const char* name) const {
    return std::any_of(attributes.begin(), attributes.end(),
                       [&](const auto& a) { return a.first == QLatin1String(name); });
  }
};

// The references of page text and attribute values. The titles and keywords
// of contents and index files take CheckCharacterEntityValues first, whose
// table and rule (bare names replaced too, "&amp;" decoded twice) serve only
// those short texts: applied to page text it would turn "Default; next" into
// "Defau< next".
const QHash<QString, char32_t>& EntityTable() {
  // The table is built once, on first use, and then shared. Lookups are case-sensitive and have to
  // be, since "Agrave" and "agrave" are different letters.
  static const QHash<QString, char32_t> table = [] {
    QHash<QString, char32_t> t = {
        {QStringLiteral("nbsp"), U' '},     {QStringLiteral("quot"), U'"'},     {QStringLiteral("amp"), U'&'},
        {QStringLiteral("lt"), U'<'},       {QStringLiteral("gt"), U'>'},       {QStringLiteral("apos"), U'\''},
        {QStringLiteral("ndash"), 0x2013},  {QStringLiteral("mdash"), 0x2014},  {QStringLiteral("lsquo"), 0x2018},
        {QStringLiteral("rsquo"), 0x2019},  {QStringLiteral("sbquo"), 0x201A},  {QStringLiteral("ldquo"), 0x201C},
        {QStringLiteral("rdquo"), 0x201D},  {QStringLiteral("bdquo"), 0x201E},  {QStringLiteral("bull"), 0x2022},
        {QStringLiteral("hellip"), 0x2026}, {QStringLiteral("euro"), 0x20AC},   {QStringLiteral("trade"), 0x2122},
        {QStringLiteral("dagger"), 0x2020}, {QStringLiteral("larr"), 0x2190},   {QStringLiteral("rarr"), 0x2192},
        {QStringLiteral("uarr"), 0x2191},   {QStringLiteral("darr"), 0x2193},   {QStringLiteral("para"), 0xB6},
        {QStringLiteral("lsaquo"), 0x2039}, {QStringLiteral("rsaquo"), 0x203A}, {QStringLiteral("minus"), 0x2212},
    };
    // The Latin-1 entities of HTML 4.01, 161 to 255, in code order.
    static const char* const latin1[] = {
        "iexcl", "cent", "pound", "curren", "yen", "brvbar", "sect", "uml", "copy", "ordf", "laquo", "not",
        "shy", "reg", "macr", "deg", "plusmn", "sup2", "sup3", "acute", "micro", "para", "middot", "cedil",
        "sup1", "ordm", "raquo", "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc", "Atilde",
        "Auml", "Aring", "AElig", "Ccedil", "Egrave", "Eacute", "Ecirc", "Euml", "Igrave", "Iacute", "Icirc",
        "Iuml", "ETH", "Ntilde", "Ograve", "Oacute", "Ocirc", "Otilde", "Ouml", "times", "Oslash", "Ugrave",
        "Uacute", "Ucirc", "Uuml", "Yacute", "THORN", "szlig", "agrave", "aacute", "acirc", "atilde", "auml",
        "aring", "aelig", "ccedil", "egrave", "eacute", "ecirc", "euml", "igrave", "iacute", "icirc", "iuml",
        "eth", "ntilde", "ograve", "oacute", "ocirc", "otilde", "ouml", "divide", "oslash", "ugrave", "uacute",
        "ucirc", "uuml", "yacute", "thorn", "yuml"};
    // The position in the list is the code: "copy" has index 8 and becomes 169. A name added,
    // dropped or moved in the list would shift the characters of those behind it.
    for (int i = 0; i < int(std::size(latin1)); ++i) t.insert(QString::fromLatin1(latin1[i]), char32_t(161 + i));
    return t;
  }();
  return table;
}

// "&name;", "&#123;", "&#x7B;" at text[i]: the character and the length of
// the reference, or 0 when no known reference starts there.
int ReadReference(QStringView text, qsizetype i, char32_t& out) {
  // The search for ";" is bounded, so an ampersand in running text does not start a scan of the
  // rest of the page. The name between "&" and ";" can have up to 32 characters.
  const qsizetype limit = std::min<qsizetype>(text.size(), i + 34);
  qsizetype end = i + 1;
  while (end < limit && text[end] != u';' && (text[end].isLetterOrNumber() || text[end] == u'#')) ++end;
  // Without a closing ";" there is no reference: in "AT&T rules" the scan stops at the space, and
  // the 0 tells the caller to copy the "&" as it is.
  if (end >= limit || text[end] != u';') return 0;
  const QStringView name = text.mid(i + 1, end - i - 1);
  if (name.startsWith(u'#')) {
    bool ok = false;
    const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
    const uint code = hex ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
    // Zero, values past U+10FFFF and the surrogate range are no characters, so such references
    // stay in the text as written. For "&#x7B;" the digits "7B" are read in base 16 and give 123,
    // and the length returned is 6.
    if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    out = code;
  } else {
    const auto it = EntityTable().find(name.toString());
    if (it == EntityTable().end()) return 0;
    out = it.value();
  }
  return int(end - i + 1);
}

}  // namespace

QString DecodeHtmlEntities(QStringView raw) {
  QString out;
  out.reserve(raw.size());
  for (qsizetype i = 0; i < raw.size(); ++i) {
    if (raw[i] == u'&') {
      char32_t c = 0;
      // The loop adds one itself, hence length - 1. The character produced is not scanned again,
      // so each reference is decoded once: "&amp;lt;" becomes the text "&lt;" and not "<".
      if (const int length = ReadReference(raw, i, c)) {
        // A character beyond U+FFFF takes two code units in a QString. Going through fromUcs4
        // produces both, where a single QChar would cut the value off.
        out += QString::fromUcs4(&c, 1);
        i += length - 1;
        continue;
      }
    }
    out += raw[i];
  }
  return out;
}

namespace {

QString DecodeEntities(QStringView raw) { return DecodeHtmlEntities(raw); }

// Only the ASCII white space of HTML counts. A no-break space is left out on purpose of
// QChar::isSpace, which would include it, so that collapsing a run keeps it.
bool IsHtmlSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

// Tokens are cut one at a time, when the builder asks for them. That lets TBuilder steer the
// reading between two calls: it switches collapse off for preformatted text, sets
// lastEndedWithSpace at block boundaries and jumps over raw content with SkipTo. A tokenizer that
// read ahead would miss those changes.
class THtmlParser {
 public:
  explicit THtmlParser(const QString& html) : s_(html) {}
  bool collapse = true;
  // While this is true the next run loses its leading space. It starts as true so that white space
  // before the first word of the page vanishes, and the builder sets it again where a new line or
  // block begins.
  bool lastEndedWithSpace = true;

  bool Next(TToken& token) {
    token.attributes.clear();
    token.text.clear();
    const qsizetype n = s_.size();
    if (pos_ >= n) return false;
    // A "<" counts as markup only in front of a letter, "/", "!" or "?", so "5 < 6" stays one text
    // run. When a run begins at such a "<", the search starts one character later, so each call
    // moves forward.
    if (s_[pos_] == u'<' && pos_ + 1 < n && IsTagStart(s_[pos_ + 1])) return ReadTagOrComment(token);
    // A text run up to the next tag (a "<" that starts none is text).
    qsizetype end = pos_ + (s_[pos_] == u'<' ? 1 : 0);
    while (end < n && !(s_[end] == u'<' && end + 1 < n && IsTagStart(s_[end + 1]))) ++end;
    token.kind = TTokenKind::Text;
    // The decoded text can be empty although the run was not, for instance a lone space after text
    // that already ended in one. The token is returned all the same.
    token.text = DecodeRun(QStringView(s_).mid(pos_, end - pos_));
    pos_ = end;
    return true;
  }

  // Everything up to the end tag named endName (lower case, with "/"), raw.
  QString SkipTo(const QString& endName) {
    // The position is left in front of the end tag, which therefore comes back as the next token;
    // the builder has no use for "/script" and lets it pass. Without an end tag the rest of the
    // page is consumed.
    const qsizetype at = s_.indexOf(QLatin1Char('<') + endName, pos_, Qt::CaseInsensitive);
    const qsizetype stop = at < 0 ? s_.size() : at;
    QString skipped = s_.mid(pos_, stop - pos_);
    pos_ = stop;
    return skipped;
  }

 private:
  static bool IsTagStart(QChar c) { return c.isLetter() || c == u'/' || c == u'!' || c == u'?'; }

  bool ReadTagOrComment(TToken& token) {
    const qsizetype n = s_.size();
    if (QStringView(s_).mid(pos_, 4) == QLatin1String("<!--")) {
      const qsizetype close = s_.indexOf(QLatin1String("-->"), pos_ + 4);
      // A comment that is not closed reaches to the end of the text. A declaration such as
      // <!DOCTYPE html> does not start with "<!--" and is read as a tag named "!doctype".
      pos_ = close < 0 ? n : close + 3;
      token.kind = TTokenKind::Comment;
      return true;
    }
    ++pos_;
    // A slash belongs to the name only as its first character. "</p>" therefore gives "/p", while
    // "<br/>" gives "br" and leaves the slash to the attribute loop, which skips it.
    qsizetype start = pos_;
    while (pos_ < n && !IsHtmlSpace(s_[pos_]) && s_[pos_] != u'>' && !(s_[pos_] == u'/' && pos_ > start)) ++pos_;
    token.kind = TTokenKind::Tag;
    token.text = s_.mid(start, pos_ - start).toLower();
    // Attributes up to ">", values in double or single quotes or bare.
    while (pos_ < n && s_[pos_] != u'>') {
      if (IsHtmlSpace(s_[pos_]) || s_[pos_] == u'/') {
        ++pos_;
        continue;
      }
      start = pos_;
      while (pos_ < n && !IsHtmlSpace(s_[pos_]) && s_[pos_] != u'=' && s_[pos_] != u'>') ++pos_;
      QString name = s_.mid(start, pos_ - start).toLower();
      while (pos_ < n && IsHtmlSpace(s_[pos_])) ++pos_;
      // White space is allowed on both sides of "=". An attribute without "=" keeps this empty
      // value and is stored by name alone, which Has can still see.
      QString value;
      if (pos_ < n && s_[pos_] == u'=') {
        ++pos_;
        while (pos_ < n && IsHtmlSpace(s_[pos_])) ++pos_;
        if (pos_ < n && (s_[pos_] == u'"' || s_[pos_] == u'\'')) {
          const QChar quote = s_[pos_++];
          // A value in quotes may hold ">" and line breaks. When the closing quote is absent, the
          // value takes the rest of the text and the tag ends with it.
          const qsizetype close = s_.indexOf(quote, pos_);
          const qsizetype stop = close < 0 ? n : close;
          value = s_.mid(pos_, stop - pos_);
          pos_ = close < 0 ? n : close + 1;
        } else {
          // A bare value ends at white space or ">" but not at a slash, so href=sub/page.htm is
          // read whole.
          start = pos_;
          while (pos_ < n && !IsHtmlSpace(s_[pos_]) && s_[pos_] != u'>') ++pos_;
          value = s_.mid(start, pos_ - start);
        }
      }
      // Attributes past the limit are still scanned, only not stored, so the end of the tag is
      // found in the right place. References are decoded here: "a.htm?x=1&amp;y=2" reaches the
      // builder with a plain "&".
      if (!name.isEmpty() && token.attributes.size() < 64)
        token.attributes.emplace_back(std::move(name), DecodeEntities(value));
    }
    if (pos_ < n) ++pos_;  // ">"
    return true;
  }

  QString DecodeRun(QStringView raw) {
    QString text = DecodeEntities(raw);
    if (!collapse) {
      // Preformatted text keeps its spaces and line ends. A pair becomes one "\r", and
      // TBuilder::Flush later treats "\r" and "\n" alike as the end of a line.
      text.replace(QLatin1String("\r\n"), QLatin1String("\r"));
      return text;
    }
    QString out;
    out.reserve(text.size());
    // Each stretch of white space shrinks to one space: "a", a line break and three spaces, then
    // "b" gives "a b".
    bool inSpace = false;
    for (QChar c : text) {
      if (IsHtmlSpace(c)) {
        if (!inSpace) out += u' ';
        inSpace = true;
      } else {
        out += c;
        inSpace = false;
      }
    }
    // Collapsing has to work across tags as well. In "<b>one </b> two" the first run ends with a
    // space, so the second loses its own and one remains. A run that becomes empty leaves the flag
    // as it was.
    if (out.startsWith(u' ') && lastEndedWithSpace) out.remove(0, 1);
    if (!out.isEmpty()) lastEndedWithSpace = out.endsWith(u' ');
    return out;
  }

  const QString& s_;
  qsizetype pos_ = 0;
};

// ---------------------------------------------------------------------------
// Attribute values
// ---------------------------------------------------------------------------

TColor ReadColor(QString value) {
  value = value.trimmed().toLower();
  static const QHash<QString, quint32> names = {
      {QStringLiteral("white"), 0xFFFFFF},  {QStringLiteral("black"), 0x000000}, {QStringLiteral("red"), 0xFF0000},
      {QStringLiteral("green"), 0x008000},  {QStringLiteral("blue"), 0x0000FF},  {QStringLiteral("aqua"), 0x00FFFF},
      {QStringLiteral("fuchsia"), 0xFF00FF}, {QStringLiteral("gray"), 0x808080}, {QStringLiteral("lime"), 0x00FF00},
      {QStringLiteral("maroon"), 0x800000}, {QStringLiteral("navy"), 0x000080},  {QStringLiteral("olive"), 0x808000},
      {QStringLiteral("purple"), 0x800080}, {QStringLiteral("silver"), 0xC0C0C0}, {QStringLiteral("teal"), 0x008080},
      {QStringLiteral("yellow"), 0xFFFF00},
  };
  // Red stays in the highest byte until the return statement swaps the outer two: "#dce6f0" is
  // 0xDCE6F0 here and leaves as 0xF0E6DC.
  quint32 rgb = 0;
  if (auto it = names.find(value); it != names.end()) {
    rgb = it.value();
  } else {
    if (value.startsWith(u'#')) value.remove(0, 1);
    bool ok = false;
    // The "#" is optional and at most six digits are read. A value that is neither a known name
    // nor hexadecimal gives black, which StyleBackground relies on to recognise words that are no
    // colours.
    rgb = value.left(6).toUInt(&ok, 16);
    if (!ok) rgb = 0;
    if (ok && value.size() == 3) {  // "#abc"
      // A short colour repeats each digit, and multiplying by 17 does that: 0xA times 17 is 0xAA,
      // so "#abc" means the same as "#aabbcc".
      const quint32 r = (rgb >> 8) & 0xF, g = (rgb >> 4) & 0xF, b = rgb & 0xF;
      rgb = (r * 17) << 16 | (g * 17) << 8 | (b * 17);
    }
  }
  // Colours of the model are stored blue-green-red.
  return TColor(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

// The background colour an inline style gives ("background-color: #dce6f0",
// "background: #fff url(x.png)"), or nothing.
std::optional<TColor> StyleBackground(const QString& style) {
  static const QRegularExpression re(QStringLiteral("background(?:-color)?\\s*:\\s*(#[0-9a-fA-F]{3,6}\\b|[a-zA-Z]+)"),
                                     QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = re.match(style);
  if (!m.hasMatch()) return std::nullopt;
  const QString value = m.captured(1);
  // ReadColor answers 0 for a word it does not know, and that is also black. The word "black"
  // itself is let through, as is "#000", because values with "#" skip this test.
  if (!value.startsWith(u'#') && ReadColor(value) == TColor(0) && value.compare(u"black", Qt::CaseInsensitive) != 0)
    return std::nullopt;  // "none", "transparent", "url"
  return ReadColor(value);
}

// The leading whole number of value ("12px" gives 12), fallback when none.
int ReadInt(const QString& value, int fallback) {
  // Leading white space and one sign are accepted, and reading ends at the first character that is
  // no digit. At most seven digits count, so the number stays within an int: "12345678" gives
  // 1234567. A sign alone has no digits and gives the fallback.
  qsizetype i = 0;
  while (i < value.size() && value[i].isSpace()) ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == u'+' || value[i] == u'-')) negative = value[i++] == u'-';
  int number = 0, digits = 0;
  for (; i < value.size() && value[i] >= u'0' && value[i] <= u'9' && digits < 7; ++i, ++digits)
    number = number * 10 + (value[i].unicode() - u'0');
  if (digits == 0) return fallback;
  return negative ? -number : number;
}

// Percent as a negative number, else pixels; 0 when absent.
int ReadLength(const QString& value, int unreadablePercent = 100) {
  // The sign carries the unit: "50%" gives -50 and "300px" gives 300. Percentages are held between
  // 1 and 100, so "0%" gives -1 and cannot be taken for "absent". A "%" without a number uses
  // unreadablePercent.
  if (value.trimmed().isEmpty()) return 0;
  if (value.contains(u'%')) return -std::clamp(ReadInt(value, unreadablePercent), 1, 100);
  return std::clamp(ReadInt(value, 0), 0, 10000);
}

bool ReadAlign(const QString& value, TRVAlignment& align) {
  // An unknown word returns false and leaves align untouched. Callers count on this: they load the
  // inherited alignment first and ignore the result. ReadVAlign and ReadMarkerKind behave the same
  // way.
  const QString v = value.trimmed().toLower();
  if (v == QLatin1String("left")) align = rvaLeft;
  else if (v == QLatin1String("right")) align = rvaRight;
  else if (v == QLatin1String("center") || v == QLatin1String("middle")) align = rvaCenter;
  else if (v == QLatin1String("justify")) align = rvaJustify;
  else return false;
  return true;
}

bool ReadVAlign(const QString& value, TRVCellVAlign& align) {
  const QString v = value.trimmed().toLower();
  if (v == QLatin1String("top")) align = rvcTop;
  else if (v == QLatin1String("middle") || v == QLatin1String("center")) align = rvcMiddle;
  else if (v == QLatin1String("bottom")) align = rvcBottom;
  else return false;
  return true;
}

// Marker kinds of lists.
enum TMarkerKind { mkNone, mkDisc, mkCircle, mkSquare, mkDecimal, mkLowerAlpha, mkUpperAlpha, mkLowerRoman, mkUpperRoman };

bool ReadMarkerKind(const QString& value, TMarkerKind& kind) {
  // Only the bullet names are compared in lower case. For the single letters the case is the
  // meaning, "a" against "A" and "i" against "I", so those look at the value as given.
  const QString lower = value.trimmed().toLower();
  if (lower == QLatin1String("disc")) kind = mkDisc;
  else if (lower == QLatin1String("circle")) kind = mkCircle;
  else if (lower == QLatin1String("square")) kind = mkSquare;
  else if (value == QLatin1String("1")) kind = mkDecimal;
  else if (value == QLatin1String("a")) kind = mkLowerAlpha;
  else if (value == QLatin1String("A")) kind = mkUpperAlpha;
  else if (value == QLatin1String("i")) kind = mkLowerRoman;
  else if (value == QLatin1String("I")) kind = mkUpperRoman;
  else return false;
  return true;
}

// The point sizes behind <font size=1> to <font size=7>: size 3 is 12 points. The array must stay
// in ascending order, since relative sizes look for the first entry that is not smaller than the
// current font.
constexpr int kFontSizes[7] = {8, 10, 12, 14, 18, 24, 36};
constexpr int kMaxTextStyles = 4000;
constexpr int kMaxListLevels = 9;
constexpr int kMaxSpan = 64;
// A bound on rows times columns, tested before a table grows. Spans and long tables in a damaged
// page thus cannot make it grow without end.
constexpr int kMaxTableCells = 20000;

// ---------------------------------------------------------------------------
// Builder
// ---------------------------------------------------------------------------

enum TContainerKind { ckBody, ckTable, ckRow, ckCell };

// The flag ordered decides which end tag closes the list, and counter is the number its next item
// receives.
struct TListRecord {
  bool ordered = false;
  TMarkerKind kind = mkDisc;
  int counter = 1;
};

// One level of the builder's stack. Alignments, saved text styles and lists belong to the
// container, so whatever a cell leaves unclosed disappears with the cell and cannot leak into the
// next one or into the page.
struct TContainer {
  TContainerKind kind = ckBody;
  std::vector<TRVAlignment> alignments;
  // The depth of alignments before each paragraph still open pushed its own:
  // a paragraph nobody closed ends where the next block begins, so its
  // alignment does not run on over the rest of the page.
  std::vector<size_t> openParagraphs;
  // Numbers of the text styles to go back to, one for each open inline element that PushStyle
  // saved in this container.
  std::vector<int> styles;
  std::vector<TListRecord> lists;
  // One entry per open definition list: whether its definition ("dd") is
  // open. Each open definition sets its paragraphs one step further in.
  std::vector<bool> definitionLists;
  // The text style in force here when an inner container was opened. CloseContainers brings it
  // back once this container is on top again.
  int savedStyle = 0;
  // The list style shared by all nested lists that are open in this container, each using its own
  // level of it; -1 while none is open.
  int listStyle = -1;
  TRVCellVAlign valign = rvcMiddle;
  TColor color = clNone;
  // Set by "li" and cleared by NextParaNo, which puts the marker in front of the item's first
  // content.
  bool itemPending = false;
  TMarkerKind pendingKind = mkDisc;
  int pendingNumber = 0;
  // A table container owns its table until the table closes.
  std::unique_ptr<TRVTableItemInfo> table;
  TCustomRVData* parentPart = nullptr;
  // In a table container, the row and the last column filled so far; -1 before the first.
  int row = -1, col = -1;
  TCustomRVData* part = nullptr;  // null between the cells of a table
};

// Turns the tokens of one page into items. Text gathers in pending_ until a tag that matters
// arrives; Flush then places it with the state that held before the tag. The members font_ and
// current_ describe one thing twice, the look and its number in the style table, and each change
// has to leave them in agreement. Run does not reset all members, so a builder serves a single
// page.
class TBuilder {
 public:
  TBuilder(TRvHtmlImporter& importer, TCustomRichView& view)
      : imp_(importer), view_(view), style_(*view.Style()) {}

  void Run(const QString& html);

 private:
  // Valid once Run has pushed the body. CloseContainers stops at the last container, so the stack
  // does not become empty while tags are handled.
  TContainer& Top() { return stack_.back(); }
  TCustomRVData* Part() { return Top().part; }

  void Flush();
  void AddText(const QString& text);
  // The paragraph style the next item of part takes when it starts a
  // paragraph, or -1 when it continues the current one (a pending list
  // marker is added first and the item continues its paragraph).
  int NextParaNo(TCustomRVData& part);
  int ParaStyleFor(TRVAlignment align, int leftIndent = 0);
  int ContainerPara() {
    const TContainer& c = Top();
    // Each open definition adds one step, so a definition inside another stands in by 48.
    // Definition lists whose term is being read hold false and add nothing. The number of steps is
    // capped at 20.
    const int definitions = int(std::count(c.definitionLists.begin(), c.definitionLists.end(), true));
    return ParaStyleFor(c.alignments.empty() ? rvaLeft : c.alignments.back(), kDefinitionIndent * std::min(definitions, 20));
  }
  // The step a definition stands in from its term, as a list level's.
  static constexpr int kDefinitionIndent = 24;
  void PushAlign(TRVAlignment a) { Top().alignments.push_back(a); }
  // Ends the innermost paragraph still open: its alignment and whatever an
  // unclosed element inside it pushed go.
  void CloseOpenParagraph() {
    TContainer& c = Top();
    if (c.openParagraphs.empty()) return;
    // The depth noted at the start of the paragraph cuts off its own alignment together with those
    // pushed later. With "left" at the bottom, a paragraph notes depth 1 and pushes one entry; an
    // unclosed <center> in it adds a third, and closing goes back to 1. The lowest entry belongs
    // to the container and stays.
    const size_t depth = std::max<size_t>(1, c.openParagraphs.back());
    c.openParagraphs.pop_back();
    if (c.alignments.size() > depth) c.alignments.resize(depth);
  }
  void PopAlign() {
    if (Top().alignments.size() > 1) Top().alignments.pop_back();
  }
  void PushStyle() {
    // Callers change font_ first and then call this. The old number must be saved before FindStyle
    // replaces it, or the end tag would return to the new look. Beyond 10000 entries the style
    // still changes but is not saved.
    if (Top().styles.size() < 10000) Top().styles.push_back(current_);
    current_ = FindStyle();
  }
  void RestoreStyle() {
    // An end tag without a matching start falls back to style 0. In both cases font_ is loaded
    // again from the style table, so changes made by the next tag build on the restored look.
    if (!Top().styles.empty()) {
      current_ = Top().styles.back();
      Top().styles.pop_back();
    } else {
      current_ = 0;
    }
    font_ = style_.TextStyles.value(current_);
  }
  int FindStyle();
  void SetFontAttribute(quint8 bit, bool on) {
    font_.Style = on ? (font_.Style | bit) : (font_.Style & ~bit);
  }

  void OpenList(const TToken& t, bool ordered);
  void CloseList(bool ordered);

  void OpenContainer(TContainerKind kind, TRVAlignment align);
  void CloseContainers(TContainerKind downTo);
  TContainer* InnermostTable();
  void OpenTable(const TToken& t);
  void OpenRow(const TToken& t);
  void OpenCell(const TToken& t, bool heading);
  void CloseTable();

  void HandleTag(const TToken& t);
  void AddPicture(const TToken& t);
  void AddAnchor(const QString& name);
  // The begin or end marker of expandable paragraph number, on a line of its own.
  void AddExpandableMarker(int number, bool begin);
  QString Absolute(const QString& location) const;
  // where, when given, receives the file the picture was read from.
  bool RequestPicture(const QString& source, TRVGraphic& picture, QString* where = nullptr);
  // A table's or a cell's background attribute: its picture, tiled.
  template <typename T>
  void TileBackground(const TToken& t, T& target) {
    // A picture that cannot be read leaves the target without a background. Unlike AddPicture,
    // this draws no replacement and reports nothing as missing.
    TRVGraphic picture;
    QString location;
    if (!t.Has("background") || !RequestPicture(t.Attr("background").trimmed(), picture, &location)) return;
    target.BackgroundImage = picture;
    target.BackgroundStyle = rvbsTiled;
    target.BackgroundImageFileName = location;
  }

  TRvHtmlImporter& imp_;
  TCustomRichView& view_;
  TRVStyle& style_;
  // The open containers, innermost last. Pointers to them (the innermost
  // table) are held while rows and cells open inside: a deque keeps every
  // container where it is when another is pushed, where a vector would move
  // them all away.
  std::deque<TContainer> stack_;
  TFontInfo font_;
  int current_ = 0;
  // Text read but not placed yet. It can outlast a tag when it is only white space, since that
  // space may separate two words in different elements.
  QString pending_;
  // Tells the next item to start a paragraph. NextParaNo uses it up.
  bool newParaDue_ = true;
  bool linkOpen_ = false;
  QString linkTarget_;
  // How many styles were saved when the link opened, so that "</a>" can drop everything saved
  // since then.
  size_t linkDepth_ = 0;
  TColor linkColor_ = clBlue;
  int tableDepth_ = 0;
  // Counts the open tables nested deeper than MaxTableDepth. While it is above zero, row and cell
  // tags only start new paragraphs, so the text of such tables flows into the part around them.
  int ignoredTables_ = 0;
  // The alignment of each open table, pushed by OpenTable and popped when the table closes. It
  // applies to the paragraph that holds the table, not to the text in its cells.
  std::vector<TRVAlignment> tableAlign_;
  // Per open division: the number of the expandable paragraph it holds, else -1.
  std::vector<int> divisions_;
  // Points to a local object of Run and is null outside it. Functions that use it must be called
  // only while tags are being handled.
  THtmlParser* parser_ = nullptr;
};

// N of an own page's "ExpParaN" (the division) or "ExpParaStateImageN" (the
// link's state picture, with state set), else -1.
int ExpandableNumber(const QString& id, bool state = false) {
  const QLatin1String prefix = state ? QLatin1String("ExpParaStateImage") : QLatin1String("ExpPara");
  // The number must be all that follows the prefix. "ExpPara3" gives 3, while "ExpParaStateImage3"
  // asked for without state leaves "StateImage3", which is no number, and gives -1.
  if (!id.startsWith(prefix)) return -1;
  bool ok = false;
  const int n = id.mid(prefix.size()).toInt(&ok);
  return ok && n >= 0 ? n : -1;
}

QString TBuilder::Absolute(const QString& location) const {
  QString loc = location;
  loc.remove(u'\r');
  loc.remove(u'\n');
  // Anything with a colon, such as a scheme or a drive, and an anchor within the page stay as they
  // are. Other locations are appended directly to BasePath, which therefore has to end with its
  // own separator.
  if (loc.contains(u':') || loc.startsWith(u'#') || imp_.BasePath.isEmpty()) return loc;
  return imp_.BasePath + loc;
}

int TBuilder::FindStyle() {
  TFontInfo wanted = font_;
  // Whether a style is a link is taken from linkOpen_, not from font_, so the same look inside and
  // outside a link gets two different styles.
  wanted.Jump = linkOpen_;
  for (int i = 0; i < style_.TextStyles.size(); ++i) {
    const TFontInfo& s = style_.TextStyles[i];
    if (s.Size == wanted.Size && s.Color == wanted.Color && s.Jump == wanted.Jump && s.FontName == wanted.FontName &&
        s.Style == wanted.Style)
      return i;
  }
  // When the table is full, text continues in the current style. It loses the new look, but the
  // table stops growing and no text is lost.
  if (style_.TextStyles.size() >= kMaxTextStyles) return current_;
  wanted.Standard = false;
  return style_.AddTextStyle(wanted);
}

int TBuilder::ParaStyleFor(TRVAlignment align, int leftIndent) {
  // Styles are shared by alignment and indent, and the first that fits is used. A new one starts
  // as a copy of paragraph style 0, which Run makes sure exists after clearing the document.
  for (int i = 0; i < style_.ParaStyles.size(); ++i)
    if (style_.ParaStyles[i].Alignment == align && style_.ParaStyles[i].LeftIndent == leftIndent) return i;
  TParaInfo para = style_.ParaStyles.value(0);
  para.Alignment = align;
  para.LeftIndent = leftIndent;
  para.Standard = false;
  return style_.AddParaStyle(para);
}


int TBuilder::NextParaNo(TCustomRVData& part) {
  // Call this once for each item and immediately before adding it: the function clears newParaDue_
  // and may itself add a marker to the part.
  const int para = ContainerPara();
  TContainer& c = Top();
  bool starts = newParaDue_ || part.ItemCount() == 0;
  if (!starts) {
    const TCustomRVItemInfo* last = part.GetItem(part.ItemCount() - 1);
    // Nothing can continue the line of a table or a break, and a changed alignment or indent needs
    // a paragraph of its own even when no tag asked for one.
    starts = last->Kind() == TRVItemKind::Table || last->Kind() == TRVItemKind::Break || last->ParaNo != para;
  }
  newParaDue_ = false;
  if (c.itemPending) {
    c.itemPending = false;
    if (!c.lists.empty()) {
      // The marker opens the paragraph, so the item after it must continue there and -1 is
      // returned whatever starts says. The level is the depth of the list counted from 0. For an
      // "li" outside any list no marker is added and the normal result applies.
      auto marker = std::make_unique<TRVMarkerItemInfo>(c.listStyle, int(c.lists.size()) - 1,
                                                        std::max(0, c.pendingNumber), true);
      marker->ParaNo = para;
      part.AddItem(std::move(marker));
      return -1;
    }
  }
  return starts ? para : -1;
}

void TBuilder::AddText(const QString& text) {
  TCustomRVData* part = Part();
  if (!part) return;
  // The count is taken before NextParaNo, because a marker added there means that this text begins
  // a line although para is -1.
  const int count = part->ItemCount();
  const int para = NextParaNo(*part);
  // White space carried over from between tags does not open a paragraph.
  QString shown = text;
  const bool starts = para >= 0 || part->ItemCount() > count;
  // Collapsed text loses its spaces at the start of a line. In preformatted text those spaces are
  // the indentation and are kept.
  if (starts && parser_->collapse) {
    qsizetype lead = 0;
    while (lead < shown.size() && shown[lead] == u' ') ++lead;
    shown.remove(0, lead);
  }
  part->AddNL(shown, current_, para);
  if (linkOpen_) part->GetItem(part->ItemCount() - 1)->Tag = Absolute(linkTarget_);
}

void TBuilder::Flush() {
  if (pending_.isEmpty()) return;
  // Between the cells of a table no part can receive text, so it is dropped.
  if (!Part()) {
    pending_.clear();
    return;
  }
  if (!pending_.contains(u'\r') && !pending_.contains(u'\n')) {
    // White space between two tags is carried to the next text.
    if (pending_.trimmed().isEmpty()) return;
    // Text of white space only did not get this far and stays pending: in "<b>one</b> <i>two</i>"
    // the space waits and is placed together with "two".
    AddText(pending_);
    pending_.clear();
    return;
  }
  QString text = pending_;
  pending_.clear();
  // Line ends survive only in preformatted text, since collapsing turns them into spaces. From
  // here each line becomes a paragraph.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
  const QStringList lines = text.split(u'\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const bool last = i + 1 == lines.size();
    if (!lines[i].trimmed().isEmpty()) {
      AddText(lines[i]);
    } else if (!last && i > 0) {
      // An empty line within the text becomes an empty paragraph, while the pieces before the
      // first and after the last line end add none. "\na\n\nb\n" gives "a", an empty line and "b".
      Part()->AddNL(QString(), current_, ContainerPara());
    }
    if (!last) newParaDue_ = true;
  }
}

void TBuilder::AddAnchor(const QString& rawName) {
  TCustomRVData* part = Part();
  QString name = rawName;
  name.remove(u'\r');
  name.remove(u'\n');
  if (!part || name.isEmpty()) return;
  // One anchor waits for the next item; a second one needs an item of its own.
  if (part->TrailingCheckpoint) part->AddNL(QString(), current_, NextParaNo(*part));
  part->AddCheckpoint(name);
}

void TBuilder::AddExpandableMarker(int number, bool begin) {
  TCustomRVData* part = Part();
  if (!part) return;
  const QString hint = begin ? GetUITextOrDefault(QStringLiteral("IDS_BEGIN"), QStringLiteral("BEGIN"))
                             : GetUITextOrDefault(QStringLiteral("IDS_END"), QStringLiteral("END"));
  const QString caption = begin ? GetUITextOrDefault(QStringLiteral("IDS_BEGIN_EXPANDABLE_PARAGRAPH"),
                                                     QStringLiteral("BEGIN ExpandableParagraph"))
                                : GetUITextOrDefault(QStringLiteral("IDS_END_EXPANDABLE_PARAGRAPH"),
                                                     QStringLiteral("END ExpandableParagraph"));
  auto item = std::make_unique<TRVControlItemInfo>(MakeExpandableMarker(number, begin, hint, caption));
  item->Name = QStringLiteral("ExpandablePara");
  item->VAlign = rvvaBaseline;
  item->ParaNo = ContainerPara();
  // The explicit paragraph style and this flag separate the marker from what stands before it.
  // Setting newParaDue_ afterwards does the same for what follows, so no text ends up beside the
  // marker.
  item->SameAsPrev = false;
  part->AddItem(std::move(item));
  newParaDue_ = true;
}

// The replacement of a picture that could not be read: a red frame over
// the whole size (23 by 23 pixels when none was given) and a red "?!".
static TRVGraphic MissingPicture(int width, int height) {
  // A page may ask for any size: beyond a screen's the replacement is drawn
  // smaller and shown at the size asked for.
  constexpr int kLargest = 1024;
  QImage image(width > 0 ? std::min(width, kLargest) : 23, height > 0 ? std::min(height, kLargest) : 23,
               QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setPen(QColor(255, 0, 0));
  // The outline of a QPainter rectangle runs one pixel past its width and height. One less on each
  // side keeps the right and lower edges inside the image.
  painter.drawRect(0, 0, image.width() - 1, image.height() - 1);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(11);
  painter.setFont(font);
  painter.drawText(QRect(2, 2, image.width() - 2, image.height() - 2), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("?!"));
  painter.end();
  return TRVGraphic::FromImage(image, QStringLiteral("TBitmap"));
}

bool TBuilder::RequestPicture(const QString& source, TRVGraphic& picture, QString* where) {
  // Pictures are read from BasePath + source; the imports copy them into the
  // project afterwards from the file each picture names.
  QString location = QUrl::fromPercentEncoding(source.toUtf8());
  // The colon is looked for after decoding, and it rules out web addresses and drive paths. In
  // this case where is not set, and AddPicture then reports the source as the page wrote it.
  if (location.contains(u':')) return false;
  location = ForeignToNativePath(imp_.BasePath + location);
  // Set before the file is loaded, so a caller can name the file that was tried even when loading
  // fails.
  if (where) *where = location;
  return picture.LoadFromFile(location);
}

void TBuilder::AddPicture(const TToken& t) {
  const QString source = t.Attr("src").trimmed();
  TCustomRVData* part = Part();
  if (source.isEmpty() || !part) return;
  // The state picture an expandable paragraph's link shows is the marker's to draw.
  if (imp_.OwnExpandableParagraphs && ExpandableNumber(t.Attr("id"), true) >= 0) return;
  // A percentage in either dimension drops both. Both sizes are then 0, and neither is computed
  // from the other below.
  const bool percent = t.Attr("width").contains(u'%') || t.Attr("height").contains(u'%');
  int width = percent ? 0 : std::clamp(ReadInt(t.Attr("width"), 0), 0, 10000);
  int height = percent ? 0 : std::clamp(ReadInt(t.Attr("height"), 0), 0, 10000);
  TRVGraphic picture;
  QString where;
  if (!RequestPicture(source, picture, &where)) {
    // The picture's place stays marked with a red frame and "?!" of the
    // size asked for, so the author sees what to replace.
    const QString missing = where.isEmpty() ? source : where;
    imp_.MissingPictures << missing;
    PlatformLogWarning(QStringLiteral("WARNING: Picture not found: ") + missing);
    picture = MissingPicture(width, height);
  }
  // When one side is given, the other follows from the proportions of the picture: 200 by 100
  // pixels shown with height=50 get the width 100. The tests for a size above zero guard the
  // division.
  if (height > 0 && width == 0 && picture.Height() > 0)
    width = int(std::lround(double(picture.Width()) * height / picture.Height()));
  else if (width > 0 && height == 0 && picture.Width() > 0)
    height = int(std::lround(double(picture.Height()) * width / picture.Width()));
  // The file the picture came from, so an import can copy it.
  QString file = QUrl::fromPercentEncoding(source.toUtf8());
  if (!file.contains(u':')) file = ForeignToNativePath(imp_.BasePath + file);
  // Asked for only now, directly before the picture is added, because a pending list marker is
  // placed by this call and has to be followed by its item.
  const int para = NextParaNo(*part);
  if (linkOpen_)
    part->AddHotPicture(file, picture, para, rvvaBaseline, Absolute(linkTarget_));
  else
    part->AddPicture(file, picture, para, rvvaBaseline);
  // The cast relies on the picture just added being the last item of the part, so nothing may be
  // added in between.
  auto* item = static_cast<TRVGraphicItemInfo*>(part->GetItem(part->ItemCount() - 1));
  item->ImageWidth = width;
  item->ImageHeight = height;
  item->Spacing = 0;
  item->AltText = t.Attr("alt");
  item->ImageFileName = file;
}

void TBuilder::OpenList(const TToken& t, bool ordered) {
  TContainer& c = Top();
  TListRecord record;
  record.ordered = ordered;
  if (ordered) {
    record.kind = mkDecimal;
    record.counter = std::max(0, ReadInt(t.Attr("start"), 1));
  } else {
    // Without a type attribute bullets change with depth: a disc outside, a circle in the second
    // list and a square from the third on. Ordered lists inside count towards the depth too.
    record.kind = c.lists.empty() ? mkDisc : c.lists.size() == 1 ? mkCircle : mkSquare;
  }
  ReadMarkerKind(t.Attr("type"), record.kind);
  c.lists.push_back(record);
  const int level = int(c.lists.size()) - 1;

  TRVListLevel wanted;
  // Each level moves in by 24, with the text another 24 behind the marker: the first level has its
  // marker at 24 and text at 48, the second 48 and 72.
  const int marker = 24 * (std::min(level, 20) + 1);
  wanted.FirstIndent = 0;
  wanted.MarkerIndent = marker;
  wanted.LeftIndent = marker + 24;
  wanted.Font.Name = imp_.DefaultFontName;
  wanted.Font.Size = imp_.DefaultFontSize;
  // The format names its own level: "%0:s." for the outermost list, "%1:s." for the next. Unicode
  // bullets use FormatStringW instead, and this text is emptied for them.
  wanted.FormatString = QLatin1Char('%') + QString::number(level) + QLatin1String(":s.");
  switch (record.kind) {
    case mkNone: wanted.ListType = rvlstBullet; wanted.FormatString.clear(); break;
    // Unicode bullets: the symbol fonts of other systems are not to be had here.
    case mkDisc: wanted.ListType = rvlstUnicodeBullet; wanted.FormatStringW = QString(QChar(0x2022)); break;
    case mkCircle: wanted.ListType = rvlstUnicodeBullet; wanted.FormatStringW = QString(QChar(0x25E6)); break;
    case mkSquare: wanted.ListType = rvlstUnicodeBullet; wanted.FormatStringW = QString(QChar(0x25AA)); break;
    case mkDecimal: wanted.ListType = rvlstDecimal; break;
    case mkLowerAlpha: wanted.ListType = rvlstLowerAlpha; break;
    case mkUpperAlpha: wanted.ListType = rvlstUpperAlpha; break;
    case mkLowerRoman: wanted.ListType = rvlstLowerRoman; break;
    case mkUpperRoman: wanted.ListType = rvlstUpperRoman; break;
  }
  if (wanted.ListType == rvlstUnicodeBullet) wanted.FormatString.clear();
  if (level >= kMaxListLevels) return;  // deeper lists use the last level
  // A level already defined with another marker starts a list style of its own.
  if (c.listStyle >= 0) {
    // Items already added refer to the style by number, so a level in use must not be altered. If
    // an inner numbered list is followed by an inner bullet list, a new style copies the outer
    // levels and the bullet level is appended to it. A level defined alike is simply used again.
    const auto& levels = style_.ListStyles[c.listStyle].Levels;
    if (level < levels.size() && !(levels[level] == wanted)) {
      TRVListInfo copy;
      copy.Levels = levels.mid(0, level);
      copy.ListId = TRVListInfo::NewListId();
      c.listStyle = style_.AddListStyle(copy);
    }
  }
  if (c.listStyle < 0) {
    TRVListInfo list;
    list.ListId = TRVListInfo::NewListId();
    c.listStyle = style_.AddListStyle(list);
  }
  auto& levels = style_.ListStyles[c.listStyle].Levels;
  // Lists open one depth at a time, so a level not defined yet is always the next one and can be
  // appended.
  if (level >= levels.size()) levels.append(wanted);
}

void TBuilder::CloseList(bool ordered) {
  TContainer& c = Top();
  // The innermost list of the same sort closes, along with any left open inside it: "</ul>" after
  // an unclosed inner "ol" ends both. An end tag with no such list open changes nothing.
  for (int i = int(c.lists.size()) - 1; i >= 0; --i) {
    if (c.lists[size_t(i)].ordered != ordered) continue;
    c.lists.resize(size_t(i));
    if (c.lists.empty()) {
      // Once the outermost list has closed, the next one gets a list style of its own. A marker
      // still waiting for content is dropped, since its level no longer exists.
      c.listStyle = -1;
      c.itemPending = false;
    }
    return;
  }
}

void TBuilder::OpenContainer(TContainerKind kind, TRVAlignment align) {
  // Stored in the outer container before the inner one is pushed, because Top() means the new one
  // afterwards.
  Top().savedStyle = current_;
  TContainer next;
  next.kind = kind;
  next.valign = Top().valign;
  next.color = Top().color;
  next.alignments.push_back(align);
  stack_.push_back(std::move(next));
  // Text in a new container starts from style 0, so a <font> around a table does not reach into
  // its cells. Only the vertical alignment and the colour are passed on.
  current_ = 0;
  font_ = style_.TextStyles.value(0);
  newParaDue_ = true;
}

TContainer* TBuilder::InnermostTable() {
  // Searched from the inside out, so tags act on the nearest table. The result is null outside
  // tables.
  for (auto it = stack_.rbegin(); it != stack_.rend(); ++it)
    if (it->kind == ckTable) return &*it;
  return nullptr;
}

void TBuilder::CloseContainers(TContainerKind downTo) {
  bool closed = false;
  // The order of the kinds, body, table, row, cell, does the work here. Asked for a row, the loop
  // closes an open cell and then the row. If a table is on top already, nothing happens, so a
  // stray "</td>" cannot close the table around it.
  while (stack_.size() > 1 && Top().kind >= downTo) {
    const TContainerKind kind = Top().kind;
    // A cell without content receives one empty line, so a closed cell has at least one item.
    if (kind == ckCell && Top().part && Top().part->ItemCount() == 0) Top().part->AddNL(QString(), 0, 0);
    if (kind == ckTable) {
      // The table is taken out first, because popping the container would destroy it. It joins its
      // parent part only now, when its rows and columns are complete; one with no rows or no
      // columns is thrown away.
      std::unique_ptr<TRVTableItemInfo> table = std::move(Top().table);
      TCustomRVData* parent = Top().parentPart;
      const int para = ParaStyleFor(tableAlign_.empty() ? rvaLeft : tableAlign_.back());
      if (!tableAlign_.empty()) tableAlign_.pop_back();
      --tableDepth_;
      stack_.pop_back();
      if (table && parent && table->RowCount() > 0 && table->ColCount() > 0) {
        table->ParaNo = para;
        parent->AddItem(std::move(table));
      }
    } else {
      stack_.pop_back();
    }
    closed = true;
    if (kind == downTo) break;
  }
  if (closed) {
    // The container now on top kept the style it had when the first of the closed ones was opened,
    // so text after a table goes on with the look it had before.
    current_ = Top().savedStyle;
    font_ = style_.TextStyles.value(current_);
    newParaDue_ = true;
  }
}

void TBuilder::OpenTable(const TToken& t) {
  if (!Part()) return;  // between cells
  if (tableDepth_ >= imp_.MaxTableDepth) {
    // The matching "</table>" has to be counted off again, or it would close a table that was
    // really opened.
    ++ignoredTables_;
    newParaDue_ = true;
    return;
  }
  auto table = std::make_unique<TRVTableItemInfo>(0, 0);
  // "border" without a value means 1 and no attribute means 0, which is why the fallback depends
  // on Has.
  const int border = std::clamp(ReadInt(t.Attr("border"), t.Has("border") ? 1 : 0), 0, 20);
  table->BorderWidth = border;
  if (border > 0) table->CellBorderWidth = 1;
  const int spacing = std::clamp(ReadInt(t.Attr("cellspacing"), 2), 0, 100);
  table->BorderHSpacing = table->BorderVSpacing = table->CellHSpacing = table->CellVSpacing = spacing;
  const int padding = std::clamp(ReadInt(t.Attr("cellpadding"), 1), 0, 100);
  table->CellHPadding = table->CellVPadding = padding;
  if (t.Has("bordercolor")) {
    table->BorderColor = table->CellBorderColor = ReadColor(t.Attr("bordercolor"));
    table->BorderStyle = table->CellBorderStyle = rvtbColor;
  }
  table->BestWidth = ReadLength(t.Attr("width"));
  TRVAlignment align = rvaLeft;
  ReadAlign(t.Attr("align"), align);
  // Must be read before OpenContainer: a table container has no part of its own, so Part() would
  // be null afterwards.
  TCustomRVData* parent = Part();
  OpenContainer(ckTable, rvaLeft);
  TContainer& c = Top();
  ReadVAlign(t.Attr("valign"), c.valign);
  // A table does not inherit the colour around it. OpenCell compares with this value and colours a
  // cell only where it differs from its table.
  c.color = clNone;
  if (t.Has("bgcolor")) table->Color = c.color = ReadColor(t.Attr("bgcolor"));
  TileBackground(t, *table);
  c.table = std::move(table);
  c.parentPart = parent;
  tableAlign_.push_back(align);
  ++tableDepth_;
}

void TBuilder::OpenRow(const TToken& t) {
  if (ignoredTables_ > 0) {
    newParaDue_ = true;
    return;
  }
  if (!InnermostTable()) return;
  // A row that was never closed ends where the next one begins, and its open cell with it.
  CloseContainers(ckRow);
  TContainer* tc = InnermostTable();
  if (Top().kind != ckTable) return;
  TRVTableItemInfo& table = *tc->table;
  ++tc->row;
  tc->col = -1;
  // The row may exist already: a cell with rowspan=3 in the first row has made the table three
  // rows high, and the next two "tr" only step into rows that are there.
  if (tc->row >= table.RowCount()) {
    if ((table.RowCount() + 1) * std::max(1, table.ColCount()) > kMaxTableCells) {
      --tc->row;  // the table is full: later rows go on in its last row
    } else {
      table.InsertRows(table.RowCount(), 1, -1);
    }
  }
  TRVAlignment align = rvaLeft;
  ReadAlign(t.Attr("align"), align);
  // The alignment of the row becomes the first entry of its container, from where OpenCell takes
  // it for cells without their own.
  OpenContainer(ckRow, align);
  ReadVAlign(t.Attr("valign"), Top().valign);
  if (t.Has("bgcolor")) Top().color = ReadColor(t.Attr("bgcolor"));
  if (tc->row >= 0 && tc->row < table.RowCount()) table.Rows[size_t(tc->row)].VAlign = Top().valign;
}

void TBuilder::OpenCell(const TToken& t, bool heading) {
  if (ignoredTables_ > 0) {
    newParaDue_ = true;
    return;
  }
  if (!InnermostTable()) return;
  CloseContainers(ckCell);
  parser_->lastEndedWithSpace = true;
  // Text waiting at this point can only be white space between cells, and it must not become the
  // beginning of the new cell.
  pending_.clear();
  // A "td" directly inside a table opens the row it lacks.
  if (Top().kind == ckTable) OpenRow(TToken{});
  if (Top().kind != ckRow) return;
  TContainer* tc = InnermostTable();
  TRVTableItemInfo& table = *tc->table;
  if (tc->row < 0 || tc->row >= table.RowCount()) return;
  // The search starts right of the last cell and passes places already covered by a span from
  // above, for which Cells returns null. A new column is inserted only if no free place is left;
  // in a full table the last column is used again.
  int col = tc->col + 1;
  while (col < table.ColCount() && !table.Cells(tc->row, col)) ++col;
  if (col >= table.ColCount()) {
    if (table.RowCount() * (table.ColCount() + 1) <= kMaxTableCells)
      table.InsertCols(table.ColCount(), 1, -1);
    else
      col = table.ColCount() - 1;
  }
  if (col < 0) return;
  int mr = tc->row, mc = col;
  // If the place belongs to a merged area, mr and mc become its main cell and the content goes
  // there. For an ordinary cell they keep the place itself.
  table.GetCellMain(tc->row, col, mr, mc);
  tc->col = col;
  auto readSpan = [](const QString& value) {
    int span = std::max(1, ReadInt(value, 1));
    // Of a span above 40 only the first digit counts: "55" is read as 5 and "100" as 1.
    if (span > 40) span = QString::number(span).left(1).toInt();
    return std::clamp(span, 1, kMaxSpan);
  };
  const int rowSpan = readSpan(t.Attr("rowspan")), colSpan = readSpan(t.Attr("colspan"));
  if ((rowSpan > 1 || colSpan > 1) && mr == tc->row && mc == col) {
    const int rows = std::max(table.RowCount(), tc->row + rowSpan);
    const int cols = std::max(table.ColCount(), col + colSpan);
    // The table first grows to hold the spans and is merged afterwards. If that would exceed the
    // limit, the spans are ignored and the cell stays single.
    if (rows * cols <= kMaxTableCells) {
      if (rows > table.RowCount()) table.InsertRows(table.RowCount(), rows - table.RowCount(), -1);
      if (cols > table.ColCount()) table.InsertCols(table.ColCount(), cols - table.ColCount(), -1);
      table.MergeCells(tc->row, col, colSpan, rowSpan, true);
      // Moves to the last column covered: a cell in column 1 with colspan=3 leaves 3 here, so the
      // next search begins at 4.
      tc->col = col + colSpan - 1;
    }
  }
  TRVTableCellData* cell = table.Cells(mr, mc);
  if (!cell) return;
  // Only a cell opened at its own place is emptied. When several cells share a main cell, the
  // later ones add to what it already holds.
  if (mr == tc->row && mc == col) cell->Clear();
  TRVAlignment align = Top().alignments.empty() ? rvaLeft : Top().alignments.back();
  ReadAlign(t.Attr("align"), align);
  OpenContainer(ckCell, align);
  TContainer& c = Top();
  ReadVAlign(t.Attr("valign"), c.valign);
  if (t.Has("bgcolor")) c.color = ReadColor(t.Attr("bgcolor"));
  // Shading written as a style, as this program's own pages write it.
  if (const auto shade = StyleBackground(t.Attr("style"))) c.color = *shade;
  cell->VAlign = c.valign;
  if (c.color != clNone && c.color != tc->color) cell->Color = c.color;
  TileBackground(t, *cell);
  if (t.Has("bordercolor")) cell->BorderColor = ReadColor(t.Attr("bordercolor"));
  cell->BestWidth = ReadLength(t.Attr("width"));
  cell->BestHeight = std::clamp(ReadInt(t.Attr("height"), 0), 0, 10000);
  c.part = cell;
  if (heading) {
    // This comes after OpenContainer, so the bold style is saved in the cell's own container and
    // goes away with it, even if "</th>" is absent.
    SetFontAttribute(fsBold, true);
    PushStyle();
  }
}

void TBuilder::Run(const QString& html) {
  imp_.Title.clear();
  if (imp_.ClearDocument) {
    view_.Clear();
    style_.TextStyles.clear();
    style_.ParaStyles.clear();
    style_.ListStyles.clear();
    // Paragraph style 0 must exist again, since ParaStyleFor copies it to make new ones.
    style_.ParaStyles.append(TParaInfo{});
  }
  style_.Color = imp_.DefaultBGColor;
  view_.BackgroundBitmap = TRVGraphic();
  view_.BackgroundStyle = bsNoBitmap;
  imp_.BackgroundPicture.clear();
  linkColor_ = imp_.DefaultLinkCol;
  TFontInfo base;
  base.FontName = imp_.DefaultFontName;
  base.Size = imp_.DefaultFontSize;
  base.Color = imp_.DefaultColor;
  // Unicode styles: every output writes the text as it reads here, whatever
  // the code page of the project.
  base.Unicode = true;
  // Style 0 is the look of plain text and of each new container. If the document is not cleared,
  // its own style 0 stays, and FindStyle looks up or adds the base font beside it.
  if (style_.TextStyles.isEmpty()) style_.TextStyles.append(base);
  font_ = base;
  current_ = FindStyle();
  TContainer body;
  body.kind = ckBody;
  body.alignments.push_back(rvaLeft);
  body.color = imp_.DefaultBGColor;
  body.part = view_.RVData();
  stack_.clear();
  stack_.push_back(std::move(body));

  THtmlParser parser(html);
  parser_ = &parser;
  TToken t;
  while (parser.Next(t)) {
    if (t.kind == TTokenKind::Comment) continue;
    if (t.kind == TTokenKind::Text) {
      // Comments do not interrupt a text, since nothing is placed until a tag asks for it:
      // "foo<!-- x -->bar" becomes one item.
      pending_ += t.text;
      continue;
    }
    HandleTag(t);
  }
  // The last text has to be placed while its containers are still open. After that, each call of
  // the loop closes one table that the page left open, so its content is kept.
  Flush();
  while (stack_.size() > 1) CloseContainers(ckTable);
  parser_ = nullptr;
}

// Tags that place nothing are dealt with first and return before the text is flushed, so an
// unknown element in the middle of a sentence does not split it. The tags known here pass Flush
// first and change styles, alignment or containers afterwards.
void TBuilder::HandleTag(const TToken& t) {
  const QString& name = t.text;
  auto is = [&](const char* n) { return name == QLatin1String(n); };
  auto isAny = [&](std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == QLatin1String(n); });
  };
  if (is("script") || is("style") || is("noembed")) {
    // Scripts and style sheets may contain "<", which the tokenizer would take for tags.
    parser_->SkipTo(QLatin1Char('/') + name);
    return;
  }
  if (is("title")) {
    // The title is taken raw up to its end tag and decoded here, so it does not appear in the text
    // of the page.
    QString title = DecodeEntities(parser_->SkipTo(QStringLiteral("/title")));
    title.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    imp_.Title = title.trimmed();
    parser_->lastEndedWithSpace = true;
    return;
  }
  if (is("body")) {
    if (t.Has("bgcolor")) style_.Color = Top().color = ReadColor(t.Attr("bgcolor"));
    if (t.Has("text") && !style_.TextStyles.isEmpty()) {
      style_.TextStyles[0].Color = ReadColor(t.Attr("text"));
      // Style 0 has just changed in the table, so a font_ that mirrors it must be loaded again.
      // Otherwise the next FindStyle would look for the old colour and add a second style.
      if (current_ == 0) font_ = style_.TextStyles[0];
    }
    if (t.Has("link")) linkColor_ = ReadColor(t.Attr("link"));
    if (t.Has("background")) {
      TRVGraphic picture;
      QString location;
      if (RequestPicture(t.Attr("background").trimmed(), picture, &location)) {
        view_.BackgroundBitmap = picture;
        view_.BackgroundStyle = bsTiled;
        imp_.BackgroundPicture = location;
      }
    }
    return;
  }
  // An anchor written as <a name="x"> opens no link, so its end tag must not touch the styles.
  if (is("/a") && !linkOpen_) return;

  static const QStringList known = {
      QStringLiteral("p"), QStringLiteral("/p"), QStringLiteral("div"), QStringLiteral("/div"),
      QStringLiteral("center"), QStringLiteral("/center"), QStringLiteral("br"), QStringLiteral("b"),
      QStringLiteral("/b"), QStringLiteral("strong"), QStringLiteral("/strong"), QStringLiteral("i"),
      QStringLiteral("/i"), QStringLiteral("em"), QStringLiteral("/em"), QStringLiteral("u"), QStringLiteral("/u"),
      QStringLiteral("strike"), QStringLiteral("/strike"), QStringLiteral("s"), QStringLiteral("/s"),
      QStringLiteral("font"), QStringLiteral("/font"), QStringLiteral("span"), QStringLiteral("/span"),
      QStringLiteral("pre"), QStringLiteral("/pre"), QStringLiteral("code"), QStringLiteral("/code"),
      QStringLiteral("tt"), QStringLiteral("/tt"), QStringLiteral("kbd"), QStringLiteral("/kbd"),
      QStringLiteral("a"), QStringLiteral("/a"), QStringLiteral("hr"), QStringLiteral("img"), QStringLiteral("ol"),
      QStringLiteral("/ol"), QStringLiteral("ul"), QStringLiteral("/ul"), QStringLiteral("li"),
      QStringLiteral("table"), QStringLiteral("/table"), QStringLiteral("tr"), QStringLiteral("/tr"),
      QStringLiteral("td"), QStringLiteral("/td"), QStringLiteral("th"), QStringLiteral("/th"),
      QStringLiteral("h1"), QStringLiteral("h2"), QStringLiteral("h3"), QStringLiteral("h4"), QStringLiteral("h5"),
      QStringLiteral("h6"), QStringLiteral("/h1"), QStringLiteral("/h2"), QStringLiteral("/h3"),
      QStringLiteral("/h4"), QStringLiteral("/h5"), QStringLiteral("/h6"), QStringLiteral("dt"),
      QStringLiteral("dd"), QStringLiteral("/dd"), QStringLiteral("dl"), QStringLiteral("/dl"), QStringLiteral("blockquote"), QStringLiteral("/blockquote")};
  const bool handled = known.contains(name);
  if (!handled) {
    // Any other element with an id is still a place a link can land.
    if (t.Has("id") && !name.startsWith(u'/')) {
      Flush();
      AddAnchor(t.Attr("id"));
    }
    return;
  }
  // A table's anchor stands before the table, everything else's at its first item.
  if (is("table") && t.Has("id")) {
    Flush();
    AddAnchor(t.Attr("id"));
  }
  // What has been read so far belongs to the state before this tag. If it were placed later, it
  // would take on the style, alignment or cell the tag sets up.
  Flush();

  auto addEmptyParagraph = [&] {
    // Sets a paragraph or heading apart by an empty line, except at the top of a part, where there
    // is nothing to stand apart from.
    if (TCustomRVData* part = Part(); part && part->ItemCount() > 0) {
      part->AddNL(QString(), current_, ContainerPara());
    }
  };
  auto topAlign = [&] { return Top().alignments.empty() ? rvaLeft : Top().alignments.back(); };

  if (is("p")) {
    parser_->lastEndedWithSpace = true;
    CloseOpenParagraph();
    addEmptyParagraph();
    TRVAlignment a = topAlign();
    ReadAlign(t.Attr("align"), a);
    // The depth is noted before the alignment is pushed, so closing the paragraph removes exactly
    // that entry. It is pushed even without an align attribute, repeating the current one, so that
    // each paragraph has one to remove.
    Top().openParagraphs.push_back(Top().alignments.size());
    PushAlign(a);
    newParaDue_ = true;
  } else if (is("/p")) {
    CloseOpenParagraph();
    newParaDue_ = true;
  } else if (is("div") || is("blockquote")) {
    TRVAlignment a = topAlign();
    ReadAlign(t.Attr("align"), a);
    PushAlign(a);
    newParaDue_ = true;
    if (is("div")) {
      const int expandable = imp_.OwnExpandableParagraphs ? ExpandableNumber(t.Attr("id")) : -1;
      // An entry is made for each division, -1 for ordinary ones, so that each "</div>" takes its
      // own entry and the end marker lands at the right one.
      divisions_.push_back(expandable);
      if (expandable >= 0) {
        CloseOpenParagraph();
        AddExpandableMarker(expandable, true);
        // Spaces are removed before the comparison, so "display: none" and "display:none" both
        // mean that the paragraph starts hidden.
        imp_.ExpandableStartsHidden.insert(
            expandable, t.Attr("style").remove(u' ').contains(QLatin1String("display:none"), Qt::CaseInsensitive));
        return;  // its id is the marker's, no anchor
      }
    }
  } else if (is("center")) {
    PushAlign(rvaCenter);
    newParaDue_ = true;
  } else if (is("/div") || is("/center") || is("/blockquote")) {
    parser_->lastEndedWithSpace = true;
    // A paragraph left open inside the block ends with it.
    if (!Top().openParagraphs.empty() && Top().openParagraphs.back() + 1 == Top().alignments.size())
      CloseOpenParagraph();
    // With the page's alignment, the division's and an open paragraph's on the stack, the
    // paragraph noted depth 2, and 2 + 1 equals the size 3. It is closed first, and this line then
    // removes the entry of the division.
    PopAlign();
    newParaDue_ = true;
    if (is("/div") && !divisions_.empty()) {
      const int expandable = divisions_.back();
      divisions_.pop_back();
      if (expandable >= 0) AddExpandableMarker(expandable, false);
    }
  } else if (is("br")) {
    parser_->lastEndedWithSpace = true;
    // A single break only ends the line. In "a<br><br>b" the second one finds the flag already set
    // and adds the empty line between "a" and "b".
    if (newParaDue_) {
      if (TCustomRVData* part = Part()) part->AddNL(QString(), current_, ContainerPara());
    }
    newParaDue_ = true;
  } else if (name.size() == 2 && name[0] == u'h' && name[1] >= u'1' && name[1] <= u'6') {
    static constexpr int sizes[6] = {36, 24, 18, 14, 12, 10};
    CloseOpenParagraph();
    addEmptyParagraph();
    TRVAlignment a = topAlign();
    ReadAlign(t.Attr("align"), a);
    PushAlign(a);
    newParaDue_ = true;
    // The style is replaced, not extended: a heading is bold only, even inside italic text. The
    // end tag brings the former look back.
    font_.Style = fsBold;
    font_.Size = sizes[name[1].unicode() - u'1'];
    PushStyle();
  } else if (name.size() == 3 && name[0] == u'/' && name[1] == u'h' && name[2] >= u'1' && name[2] <= u'6') {
    PopAlign();
    newParaDue_ = true;
    RestoreStyle();
  } else if (isAny({"b", "strong", "i", "em", "u", "strike", "s"})) {
    const quint8 bit = (is("b") || is("strong")) ? fsBold : (is("i") || is("em")) ? fsItalic : is("u") ? fsUnderline
                                                                                                    : fsStrikeOut;
    SetFontAttribute(bit, true);
    PushStyle();
  } else if (isAny({"/b", "/strong", "/i", "/em", "/u", "/strike", "/s"})) {
    const QStringView n = QStringView(name).mid(1);
    const quint8 bit = (n == u"b" || n == u"strong") ? fsBold : (n == u"i" || n == u"em") ? fsItalic
                       : n == u"u"                                                        ? fsUnderline
                                                                                          : fsStrikeOut;
    // Only the bit of this tag is cleared, and the saved style is discarded instead of restored.
    // In "<b>a<i>b</b>c</i>" the "c" therefore stays italic although the tags overlap.
    SetFontAttribute(bit, false);
    if (!Top().styles.empty()) Top().styles.pop_back();
    current_ = FindStyle();
  } else if (is("font")) {
    if (t.Has("face")) {
      const QString face = t.Attr("face").section(u',', 0, 0).trimmed();
      if (!face.isEmpty()) font_.FontName = face;
    }
    if (t.Has("size")) {
      const QString v = t.Attr("size").trimmed();
      int step = 0;
      if (v.startsWith(u'+') || v.startsWith(u'-')) {
        // A relative size counts from the first step not smaller than the current font, or from 7
        // if the font is larger than all of them. At 12 points the step is 3, so "+1" leads to 4,
        // which is 14 points. The result is held between 1 and 7.
        int currentStep = 7;
        for (int i = 0; i < 7; ++i)
          if (kFontSizes[i] >= font_.Size) {
            currentStep = i + 1;
            break;
          }
        step = currentStep + ReadInt(v, 0);
      } else {
        step = ReadInt(v, 3);
      }
      font_.Size = kFontSizes[std::clamp(step, 1, 7) - 1];
    }
    if (t.Has("color")) font_.Color = ReadColor(t.Attr("color"));
    PushStyle();
  } else if (is("/font") || is("/span") || is("/code") || is("/tt") || is("/kbd")) {
    RestoreStyle();
  } else if (is("span")) {
    PushStyle();
  } else if (is("code") || is("tt") || is("kbd")) {
    font_.FontName = imp_.DefaultCFontName;
    PushStyle();
  } else if (is("pre")) {
    // The tokenizer has not read on yet, so the switch takes effect from the very next run.
    parser_->collapse = false;
    font_.FontName = imp_.DefaultCFontName;
    font_.Size = imp_.DefaultCFontSize;
    newParaDue_ = true;
    PushStyle();
  } else if (is("/pre")) {
    parser_->collapse = true;
    parser_->lastEndedWithSpace = true;
    newParaDue_ = true;
    RestoreStyle();
  } else if (is("a")) {
    // A link inside an open link is ignored, and the first one stays in force until "</a>".
    if (t.Has("href") && !linkOpen_) {
      linkOpen_ = true;
      linkTarget_ = t.Attr("href").trimmed();
      // Noted before PushStyle, so the entry at this position is the look from before the link.
      linkDepth_ = Top().styles.size();
      font_.Color = linkColor_;
      font_.Style = imp_.DefaultLinkStyle;
      PushStyle();
    }
    if (t.Has("name")) AddAnchor(t.Attr("name"));
  } else if (is("/a")) {
    // Everything saved since the link opened is dropped in one step, including elements left
    // unclosed inside it, and the look from before the link returns.
    linkOpen_ = false;
    auto& styles = Top().styles;
    current_ = linkDepth_ < styles.size() ? styles[linkDepth_] : 0;
    if (linkDepth_ < styles.size()) styles.resize(linkDepth_);
    font_ = style_.TextStyles.value(current_);
  } else if (is("hr")) {
    if (TCustomRVData* part = Part()) part->AddBreak(1, rvbsLine, clNone);
    newParaDue_ = true;
  } else if (is("img")) {
    AddPicture(t);
  } else if (is("ol") || is("ul")) {
    OpenList(t, is("ol"));
    newParaDue_ = true;
  } else if (is("/ol") || is("/ul")) {
    CloseList(is("/ol"));
    newParaDue_ = true;
  } else if (is("li")) {
    TContainer& c = Top();
    c.pendingKind = mkDisc;
    c.pendingNumber = std::max(0, ReadInt(t.Attr("value"), 0));
    if (!c.lists.empty()) {
      TListRecord& list = c.lists.back();
      c.pendingKind = list.kind;
      // A value attribute restarts the count: with start=3 the first item is 3 and the next would
      // be 4; <li value="7"> makes it 7, and 8 follows. The upper limit keeps the counter from
      // overflowing.
      if (c.pendingNumber >= 1) list.counter = c.pendingNumber;
      c.pendingNumber = list.counter;
      list.counter = std::min(list.counter + 1, 1000000);
    }
    ReadMarkerKind(t.Attr("type"), c.pendingKind);
    c.itemPending = true;
    newParaDue_ = true;
  } else if (is("dl")) {
    Top().definitionLists.push_back(false);
    newParaDue_ = true;
  } else if (is("dt") || is("dd") || is("/dd")) {
    // A term ends the definition before it, and only the innermost list is concerned. The flag
    // feeds the indent that ContainerPara computes.
    if (!Top().definitionLists.empty()) Top().definitionLists.back() = is("dd");
    newParaDue_ = true;
  } else if (is("/dl")) {
    if (!Top().definitionLists.empty()) Top().definitionLists.pop_back();
    newParaDue_ = true;
  } else if (is("table")) {
    OpenTable(t);
  } else if (is("tr")) {
    OpenRow(t);
  } else if (is("td") || is("th")) {
    OpenCell(t, is("th"));
  } else if (is("/td") || is("/th")) {
    if (ignoredTables_ > 0) {
      newParaDue_ = true;
    } else if (InnermostTable()) {
      CloseContainers(ckCell);
    }
    parser_->lastEndedWithSpace = true;
  } else if (is("/tr")) {
    if (ignoredTables_ > 0) newParaDue_ = true;
    else if (InnermostTable()) CloseContainers(ckRow);
  } else if (is("/table")) {
    if (ignoredTables_ > 0) {
      // Ignored tables are the innermost ones, so end tags count them off first and only then
      // close tables that were really opened.
      --ignoredTables_;
    } else if (InnermostTable()) {
      CloseContainers(ckTable);
    }
    newParaDue_ = true;
  }
  // The state picture of an expandable paragraph's link is no place to land.
  const bool statePicture = is("img") && imp_.OwnExpandableParagraphs && ExpandableNumber(t.Attr("id"), true) >= 0;
  // Done after the element has been handled, so the id of a cell is placed inside that cell. The
  // id of a row is dropped by AddAnchor, because no part is open there.
  if (t.Has("id") && !is("table") && !name.startsWith(u'/') && !statePicture) AddAnchor(t.Attr("id"));
}

}  // namespace

void TRvHtmlImporter::LoadHtml(const QString& html, TCustomRichView& view) {
  // TBuilder takes a reference to the style in its constructor, so a view without one has to be
  // turned away before it is made. Nothing is changed in this case.
  if (!view.Style()) return;
  ExpandableStartsHidden.clear();
  MissingPictures.clear();
  TBuilder builder(*this, view);
  // The parser keeps a reference to the text and not a copy. The temporary string lives until Run
  // returns, which is long enough.
  builder.Run(ApplyHtmlStyleClasses(html));
}

}  // namespace zeruzi
