// winhelp_topics.cpp
//
// One tokenizer over the RTF bytes serves every step: the header is the run
// of table groups after "{\rtf1", pages are cut at "\page" control words,
// footnotes are whole groups whose first control word is "\footnote" (their
// letter is the reference mark right before the group, plain or in a group of
// its own), and the non-scrolling region is the run of paragraphs around the
// first "\keepn". Cuts that fall inside groups are mended by balancing braces.
#include "import/winhelp/winhelp_topics.h"

#include <QSet>

#include <algorithm>

#include "platform/sys/codepage.h"

namespace zeruzi {
namespace {

struct TToken {
  enum Kind { End, Open, Close, Word, Symbol, Char } kind = End;
  qsizetype start = 0, end = 0;
  QByteArrayView name;  // Word: the control word's letters
  int param = 0;
  bool hasParam = false;
  char ch = 0;          // Symbol: the character after "\"; Char: the byte
};

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; }

TToken NextToken(QByteArrayView s, qsizetype pos) {
  TToken t;
  t.start = pos;
  if (pos >= s.size()) {
    t.end = pos;
    return t;
  }
  const char c = s[pos];
  if (c == '{' || c == '}') {
    t.kind = c == '{' ? TToken::Open : TToken::Close;
    t.end = pos + 1;
    return t;
  }
  if (c != '\\' || pos + 1 >= s.size()) {
    t.kind = TToken::Char;
    t.ch = c;
    t.end = pos + 1;
    return t;
  }
  const char n = s[pos + 1];
  if (!IsAlpha(n)) {
    t.kind = TToken::Symbol;
    t.ch = n;
    t.end = pos + 2;
    if (n == '\'') t.end = std::min<qsizetype>(s.size(), pos + 4);
    return t;
  }
  qsizetype at = pos + 1;
  while (at < s.size() && IsAlpha(s[at]) && at - pos <= 32) ++at;
  t.kind = TToken::Word;
  t.name = s.sliced(pos + 1, at - pos - 1);
  const qsizetype numberStart = at;
  if (at < s.size() && s[at] == '-') ++at;
  qsizetype digits = at;
  while (at < s.size() && IsDigit(s[at]) && at - digits < 10) ++at;
  if (at > digits) {
    t.hasParam = true;
    t.param = QByteArrayView(s.sliced(numberStart, at - numberStart)).toInt();
  } else {
    at = numberStart;
  }
  if (at < s.size() && s[at] == ' ') ++at;
  if (t.name == "bin" && t.hasParam && t.param > 0) at = std::min<qsizetype>(s.size(), at + t.param);
  t.end = at;
  return t;
}

// The position just after the "}" that closes the group opened at open; -1
// when it is never closed.
qsizetype ClosedGroupEnd(QByteArrayView s, qsizetype open) {
  int depth = 0;
  for (qsizetype pos = open; pos < s.size();) {
    const TToken t = NextToken(s, pos);
    if (t.kind == TToken::Open) ++depth;
    else if (t.kind == TToken::Close && --depth == 0) return t.end;
    pos = t.end;
  }
  return -1;
}

// As ClosedGroupEnd; the end of the text when the group is never closed.
qsizetype GroupEnd(QByteArrayView s, qsizetype open) {
  const qsizetype end = ClosedGroupEnd(s, open);
  return end < 0 ? s.size() : end;
}

// The first control word of the group opened at open ("\*" passed over).
QByteArrayView FirstWord(QByteArrayView s, qsizetype open) {
  qsizetype pos = open + 1;
  for (int n = 0; n < 3; ++n) {
    const TToken t = NextToken(s, pos);
    if (t.kind == TToken::Symbol && t.ch == '*') {
      pos = t.end;
      continue;
    }
    if (t.kind == TToken::Char && IsBlank(t.ch)) {
      pos = t.end;
      continue;
    }
    return t.kind == TToken::Word ? t.name : QByteArrayView();
  }
  return {};
}

bool IsIgnorableGroup(QByteArrayView s, qsizetype open) {
  const TToken t = NextToken(s, open + 1);
  return t.kind == TToken::Symbol && t.ch == '*';
}

// Braces added so that text is one balanced run: "{" in front for each
// unmatched "}", "}" behind for each unmatched "{".
QByteArray Balanced(QByteArrayView text) {
  int depth = 0, lowest = 0;
  qsizetype end = text.size();
  for (qsizetype pos = 0; pos < text.size();) {
    const TToken t = NextToken(text, pos);
    if (t.kind == TToken::Open) ++depth;
    else if (t.kind == TToken::Close) lowest = std::min(lowest, --depth);
    // A lone "\" or a cut "\'h" at the end would take the brace put after it.
    else if (t.end == text.size() && ((t.kind == TToken::Char && t.ch == '\\') ||
                                      (t.kind == TToken::Symbol && t.ch == '\'' && t.end - t.start < 4)))
      end = t.start;
    pos = t.end;
  }
  QByteArray out(-lowest, '{');
  out += text.first(end);
  out += QByteArray(depth - lowest, '}');
  return out;
}

struct TWordAt {
  QByteArrayView name;
  qsizetype start, end;
};

// Every control word of text named one of names, in order.
QList<TWordAt> WordsNamed(QByteArrayView text, std::initializer_list<const char*> names) {
  QList<TWordAt> found;
  for (qsizetype pos = 0; pos < text.size();) {
    const TToken t = NextToken(text, pos);
    if (t.kind == TToken::Word)
      for (const char* name : names)
        if (t.name == name) found.append({t.name, t.start, t.end});
    pos = t.end;
  }
  return found;
}

// Plain text with the decoding state of one run.
class TPlainText {
 public:
  explicit TPlainText(int codePage) : codePage_(codePage) {}
  void Byte(char c) { bytes_.append(c); }
  void Unicode(char16_t c) {
    Flush();
    text_.append(QChar(c));
  }
  QString Result() {
    Flush();
    return text_;
  }

 private:
  void Flush() {
    if (bytes_.isEmpty()) return;
    text_ += CodePageToWide(bytes_, codePage_);
    bytes_.clear();
  }
  int codePage_;
  QByteArray bytes_;
  QString text_;
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

const QSet<QByteArray>& SkippedDestinations() {
  static const QSet<QByteArray> names = {"fonttbl", "colortbl", "stylesheet", "info", "pict", "object", "header",
                                         "footer", "listtable", "listoverridetable", "rsidtbl", "field", "fldinst"};
  return names;
}

const QSet<QByteArray>& HeaderGroups() {
  static const QSet<QByteArray> names = {"fonttbl", "colortbl", "stylesheet", "listtable", "listoverridetable",
                                         "rsidtbl", "info", "generator", "xmlnstbl", "latentstyles", "themedata",
                                         "colorschememapping", "defchp", "defpap", "pgdsctbl", "filetbl", "revtbl",
                                         "userprops", "mmathPr", "datastore", "fchars", "lchars", "pnseclvl"};
  return names;
}

struct TFootnote {
  char letter = 0;
  QString text;
  qsizetype removeFrom = 0, removeTo = 0;
};

// The reference mark of the footnote group that opens at open: a letter right
// before it, or a small group holding only the letter. Sets from to where the
// removal starts.
char ReferenceMark(QByteArrayView page, qsizetype open, qsizetype& from, int codePage) {
  from = open;
  qsizetype k = open - 1;
  while (k >= 0 && IsBlank(page[k])) --k;
  if (k < 0) return 0;
  if (page[k] == '}') {
    // A group of its own: find its "{" by walking back over balanced braces.
    int depth = 0;
    qsizetype at = k;
    for (; at >= 0 && k - at < 400; --at) {
      if (page[at] == '}' && !(at > 0 && page[at - 1] == '\\')) ++depth;
      else if (page[at] == '{' && !(at > 0 && page[at - 1] == '\\') && --depth == 0) break;
    }
    if (at < 0 || depth != 0) return 0;
    const QString mark = WinHelpRtfPlainText(page.sliced(at, k + 1 - at), codePage).trimmed();
    if (mark.size() != 1 || mark.at(0).unicode() > 127) return 0;
    from = at;
    return char(mark.at(0).unicode());
  }
  // A letter that is not the end of a control word or its number.
  const char c = page[k];
  if (IsAlpha(c) || IsDigit(c) || c == '-') {
    qsizetype back = k;
    while (back >= 0 && (IsAlpha(page[back]) || IsDigit(page[back]) || page[back] == '-')) --back;
    if (back >= 0 && page[back] == '\\') return 0;
    if (k - back != 1) return 0;  // a word of text, not a mark
  } else if (c == '\\' || c == '{') {
    return 0;
  } else if (k > 0 && page[k - 1] == '\\') {
    return 0;  // an escaped symbol
  }
  from = k;
  return c;
}

QList<TFootnote> FindFootnotes(QByteArrayView page, int codePage) {
  QList<TFootnote> notes;
  for (qsizetype pos = 0; pos < page.size();) {
    const TToken t = NextToken(page, pos);
    pos = t.end;
    if (t.kind != TToken::Open || FirstWord(page, t.start) != "footnote") continue;
    TFootnote note;
    note.removeTo = GroupEnd(page, t.start);
    note.letter = ReferenceMark(page, t.start, note.removeFrom, codePage);
    // The text after the "\footnote" word, without its own reference mark.
    qsizetype inner = t.start + 1;
    for (;;) {
      const TToken w = NextToken(page, inner);
      inner = w.end;
      if (w.kind == TToken::End || (w.kind == TToken::Word && w.name == "footnote")) break;
    }
    const qsizetype innerEnd = std::max(inner, note.removeTo - 1);
    QString text = WinHelpRtfPlainText(page.sliced(inner, innerEnd - inner), codePage).trimmed();
    if (note.letter == 0 && text.size() >= 2 && text.at(1).isSpace() && text.at(0).unicode() < 128)
      note.letter = char(text.at(0).unicode());  // "{\footnote # id}" with the mark only inside
    // The mark repeated at the start of the text ("# id", "K word") is not
    // part of it; a lone letter is the text itself ("K{\footnote k}").
    const bool markFirst = note.letter && !text.isEmpty() &&
                           text.at(0).toUpper() == QChar(QLatin1Char(note.letter)).toUpper();
    if (markFirst && ((text.size() >= 2 && text.at(1).isSpace()) || (text.size() == 1 && !IsAlpha(note.letter))))
      text = text.mid(1).trimmed();
    note.text = text;
    notes.append(note);
    pos = note.removeTo;
  }
  return notes;
}

// Cuts the non-scrolling region out of page: the paragraphs from the one
// holding the first "\keepn" (or the start of the page, when the paragraph
// before the page still keeps with the next) to the next "\pard". Without a
// later "\pard" every paragraph from there on keeps with the next.
void SplitRegions(QByteArray& page, bool carried, QByteArray& region, bool& hasRegion) {
  hasRegion = false;
  const QList<TWordAt> words = WordsNamed(page, {"keepn", "pard", "par"});
  qsizetype start = -1, end = -1;
  if (carried) {
    start = 0;
    for (const TWordAt& w : words)
      if (w.name == "pard") {
        end = w.start;
        break;
      }
    if (end < 0) end = page.size();
  } else {
    qsizetype keepn = -1;
    for (qsizetype i = 0; i < words.size(); ++i)
      if (words[i].name == "keepn") {
        keepn = i;
        break;
      }
    if (keepn < 0) return;
    start = 0;
    for (qsizetype i = keepn - 1; i >= 0; --i)
      if (words[i].name == "par" || words[i].name == "pard") {
        start = words[i].start;
        break;
      }
    end = page.size();
    for (qsizetype i = keepn + 1; i < words.size(); ++i)
      if (words[i].name == "pard") {
        end = words[i].start;
        break;
      }
  }
  if (end <= start) return;
  region = page.mid(start, end - start);
  page.remove(start, end - start);
  hasRegion = !WinHelpRtfPlainText(region).trimmed().isEmpty() || region.contains("{bm");
}

// True when the last paragraph of text keeps with the next one.
bool EndsKeepingWithNext(QByteArrayView text) {
  const QList<TWordAt> words = WordsNamed(text, {"keepn", "pard"});
  return !words.isEmpty() && words.last().name == "keepn";
}

void ApplyFootnote(TWinHelpTopicPage& page, const TFootnote& note) {
  if (note.text.isEmpty()) return;
  switch (QChar(QLatin1Char(note.letter)).toUpper().toLatin1()) {
    case '#': page.ContextStrings << note.text; break;
    case '$':
      if (page.Title.isEmpty()) page.Title = note.text;
      break;
    case 'K': page.Keywords << note.text; break;
    case '+': {
      const qsizetype colon = note.text.indexOf(u':');
      if (colon >= 0) {
        page.BrowseName = note.text.left(colon).trimmed();
        page.BrowseNumber = note.text.mid(colon + 1).trimmed();
      }
      break;
    }
    case '>': page.Window = note.text; break;
    case 'A': page.AText = note.text; break;
    case 'B': page.BText = note.text; break;
    case '!': page.EntryMacro = note.text; break;
    default: break;  // "@" notes and marks of other tools are not kept
  }
}

bool ToNumber(const QString& text, int& value) {
  bool ok = false;
  value = text.trimmed().toInt(&ok);
  return ok;
}

}  // namespace

QString TWinHelpTopicPage::ContextString() const {
  if (ContextStrings.isEmpty()) return {};
  if (ContextStrings.size() == 1) return ContextStrings.first();
  int number = 0;
  return ToNumber(ContextStrings.at(0), number) ? ContextStrings.at(1) : ContextStrings.at(0);
}

int TWinHelpTopicPage::HelpID() const {
  if (ContextStrings.size() < 2) return 0;
  int number = 0;
  if (ToNumber(ContextStrings.at(0), number)) return std::max(number, 0);
  if (ToNumber(ContextStrings.at(1), number)) return std::max(number, 0);
  return 0;
}

QString TWinHelpTopicPage::SearchKeys() const { return Keywords.join(u';'); }

QString WinHelpRtfPlainText(QByteArrayView s, int codePage) {
  TPlainText out(codePage);
  int unicodeSkip = 1, pendingSkip = 0;
  for (qsizetype pos = 0; pos < s.size();) {
    const TToken t = NextToken(s, pos);
    pos = t.end;
    switch (t.kind) {
      case TToken::End: break;
      case TToken::Open:
        if (IsIgnorableGroup(s, t.start) || SkippedDestinations().contains(FirstWord(s, t.start).toByteArray()))
          pos = GroupEnd(s, t.start);
        break;
      case TToken::Close: break;
      case TToken::Word:
        if (pendingSkip > 0) {
          --pendingSkip;
          break;
        }
        if (t.name == "par" || t.name == "line" || t.name == "sect") out.Byte(' ');
        else if (t.name == "tab") out.Byte('\t');
        else if (t.name == "uc" && t.hasParam) unicodeSkip = std::clamp(t.param, 0, 8);
        else if (t.name == "u" && t.hasParam) {
          out.Unicode(char16_t(t.param < 0 ? t.param + 65536 : t.param));
          pendingSkip = unicodeSkip;
        } else if (t.name == "emdash") out.Unicode(u'\u2014');
        else if (t.name == "endash") out.Unicode(u'\u2013');
        else if (t.name == "bullet") out.Unicode(u'\u2022');
        else if (t.name == "lquote") out.Unicode(u'\u2018');
        else if (t.name == "rquote") out.Unicode(u'\u2019');
        else if (t.name == "ldblquote") out.Unicode(u'\u201C');
        else if (t.name == "rdblquote") out.Unicode(u'\u201D');
        break;
      case TToken::Symbol:
        if (pendingSkip > 0) {
          --pendingSkip;
          break;
        }
        if (t.ch == '\'') {
          const int hi = t.end - t.start == 4 ? HexValue(s[t.start + 2]) : -1;
          const int lo = t.end - t.start == 4 ? HexValue(s[t.start + 3]) : -1;
          if (hi >= 0 && lo >= 0) out.Byte(char(hi * 16 + lo));
        } else if (t.ch == '~') {
          out.Unicode(u'\u00A0');
        } else if (t.ch == '_') {
          out.Byte('-');
        } else if (t.ch == '{' || t.ch == '}' || t.ch == '\\') {
          out.Byte(t.ch);
        }
        break;
      case TToken::Char:
        if (t.ch == '\r' || t.ch == '\n') break;
        if (pendingSkip > 0) {
          --pendingSkip;
          break;
        }
        out.Byte(t.ch);
        break;
    }
  }
  return out.Result();
}

TWinHelpTopicFile ReadWinHelpTopicFile(const QByteArray& rtf, const std::function<bool()>& cancel) {
  TWinHelpTopicFile file;
  const QByteArrayView s(rtf);
  int codePage = 1252;

  // The header: "{\rtf1", its control words and the table groups after them.
  qsizetype pos = 0;
  while (pos < s.size() && IsBlank(s[pos])) ++pos;
  qsizetype headerEnd = pos;
  bool isRtf = false;
  if (pos < s.size() && s[pos] == '{') {
    const TToken first = NextToken(s, pos + 1);
    isRtf = first.kind == TToken::Word && first.name == "rtf";
    if (isRtf) headerEnd = first.end;
  }
  if (!isRtf) {
    file.Header = "{\\rtf1\\ansi ";
    headerEnd = 0;
  } else {
    for (pos = headerEnd; pos < s.size();) {
      const TToken t = NextToken(s, pos);
      if (t.kind == TToken::Word) {
        if (t.name == "pard" || t.name == "plain" || t.name == "par" || t.name == "page" || t.name == "sectd") break;
        if (t.name == "ansicpg" && t.hasParam && t.param > 0) codePage = t.param;
        headerEnd = pos = t.end;
      } else if (t.kind == TToken::Open) {
        if (!HeaderGroups().contains(FirstWord(s, t.start).toByteArray())) break;
        const qsizetype end = ClosedGroupEnd(s, t.start);
        // A table never closed is no header: the pages would inherit its open group.
        if (end < 0) break;
        headerEnd = pos = end;
      } else if (t.kind == TToken::Char && IsBlank(t.ch)) {
        pos = t.end;
      } else {
        break;
      }
    }
    file.Header = rtf.left(headerEnd);
  }

  // The body up to the "}" that closes the document; pages cut at "\page".
  QList<std::pair<qsizetype, qsizetype>> pages;
  {
    int depth = isRtf ? 1 : 0;
    qsizetype pageStart = headerEnd, bodyEnd = s.size();
    for (pos = headerEnd; pos < s.size();) {
      const TToken t = NextToken(s, pos);
      pos = t.end;
      if (t.kind == TToken::Open) {
        ++depth;
      } else if (t.kind == TToken::Close) {
        if (--depth == 0 && isRtf) {
          bodyEnd = t.start;
          break;
        }
      } else if (t.kind == TToken::Word && t.name == "page") {
        pages.append({pageStart, t.start});
        pageStart = t.end;
      }
    }
    pages.append({pageStart, bodyEnd});
  }

  bool carried = false;
  for (const auto& [from, to] : pages) {
    if (cancel && cancel()) {
      file.Cancelled = true;
      break;
    }
    QByteArray text = rtf.mid(from, to - from);
    while (!text.isEmpty() && (text.back() == '\r' || text.back() == '\n')) text.chop(1);
    TWinHelpTopicPage page;
    const QList<TFootnote> notes = FindFootnotes(text, codePage);
    for (const TFootnote& note : notes) ApplyFootnote(page, note);
    for (qsizetype i = notes.size() - 1; i >= 0; --i)
      text.remove(notes[i].removeFrom, notes[i].removeTo - notes[i].removeFrom);
    // A page whose paragraphs still keep with the next at its end hands that
    // on: the next page begins inside a non-scrolling region.
    const bool carryOn = EndsKeepingWithNext(text);
    QByteArray region;
    SplitRegions(text, carried, region, page.HasNonscroll);
    carried = carryOn;
    if (page.HasNonscroll) page.RtfNonscroll = file.Header + Balanced(region) + '}';
    page.Rtf = file.Header + Balanced(text) + '}';
    if (page.Title.isEmpty()) {
      if (!page.Keywords.isEmpty()) page.Title = page.Keywords.first().section(u';', 0, 0).trimmed();
      else page.Title = page.ContextString();
    }
    // What follows the last "\page" of a file is usually nothing at all.
    if (notes.isEmpty() && &from == &pages.last().first && WinHelpRtfPlainText(text, codePage).trimmed().isEmpty())
      continue;
    file.Pages.append(page);
  }
  return file;
}

}  // namespace zeruzi
