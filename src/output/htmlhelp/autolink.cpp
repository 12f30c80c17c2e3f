// autolink.cpp
#include "output/htmlhelp/autolink.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "app/diagnostic_log.h"
#include "compile/text_encoding.h"
#include "editing/autolink_defaults.h"
#include "output/htmlhelp/htmlhelp_compiler.h"

namespace zeruzi {

namespace {

// Builds a table of phrases with targets and rewrites page bytes so that matching text becomes an
// anchor. Start clears everything and loads custom phrases first, then AddTitle and AddKeyword
// fill the gaps, so an earlier source wins a phrase. LinkText picks where linking begins, fills
// the four-byte filter for that page and runs phrases, URLs and e-mail addresses in that order
// over the same buffer. Each pass sees the anchors of the one before, which is why so many checks
// look for existing links. Log lines pile up in Log across pages until SaveLog writes and clears
// them.
const QString kDashes(72, u'-');
constexpr qsizetype kLook = 300;   // how far the look after a phrase goes
constexpr qsizetype kUrlMax = 301;  // the longest URL or address taken
// The filter holds 2^20 bits, kept as 16384 words of 64 bits. LinkText's allocation and QuadBit's
// shift both derive from this number.
constexpr int kQuadBits = 20;

// The range '-' to ':' takes in '.', '/' and the digits; '?' to 'z' takes in '@' and the letters.
// Quotes, '<', '>', spaces and bytes beyond ASCII fall outside, so a run of these characters stops
// at markup.
bool IsUrlChar(char c) {
  return c == '!' || c == '%' || c == '&' || (c >= '-' && c <= ':') || c == '=' || (c >= '?' && c <= 'z');
}

QByteArray UpperMid(const QByteArray& text, qsizetype from, qsizetype count) {
  return from >= text.size() ? QByteArray() : text.mid(from, count).toUpper();
}

// True when an attribute value opens right before this position, as in href="; the test on at
// keeps both reads inside the text.
bool AfterEqualsQuote(const QByteArray& text, qsizetype at) {
  return at >= 2 && text[at - 2] == '=' && text[at - 1] == '"';
}

// Needs four readable bytes at p. The casts through uchar keep bytes from 0x80 up from spreading
// their sign into the higher bits.
quint32 Quad(const char* p) {
  return quint32(uchar(p[0])) | quint32(uchar(p[1])) << 8 | quint32(uchar(p[2])) << 16 | quint32(uchar(p[3])) << 24;
}

// The product wraps at 32 bits and its top 20 bits are kept, so the result runs from 0 to 1048575
// and fits the filter.
quint32 QuadBit(quint32 quad) { return (quad * 2654435761u) >> (32 - kQuadBits); }

// An attribute value in double quotes: the characters that end or confuse it escaped, beyond ASCII as references.
QByteArray AttributeValue(const QString& value) {
  QString escaped = value;
  // The ampersand goes first; replaced later, it would turn a fresh &quot; into &amp;quot;.
  escaped.replace(u'&', QStringLiteral("&amp;")).replace(u'"', QStringLiteral("&quot;"));
  escaped.replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
  return RawUnicodeToHtmlEntities(escaped, true);
}

QByteArray Anchor(const QByteArray& href, const QByteArray& text) {
  return "<A href=\"" + href + "\">" + text + "</A>";
}

}  // namespace

void TAutoLinker::Start(const TAutoLinkSettings& settings, bool ignoreNonscroll, const QDateTime& now) {
  *this = TAutoLinker();
  FTitles = settings.Titles;
  FKeywords = settings.Keywords;
  FUrls = settings.Urls;
  FEmail = settings.Email;
  FFirstOnly = settings.FirstOnly;
  FIgnoreNonscroll = ignoreNonscroll;
  Log << kDashes << QStringLiteral(" AutoLink Log ") + now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) << kDashes;
  MainLog().LogMessage(QStringLiteral("Extracting Custom List"));
  for (const QString& raw : settings.Custom) {
    const QString item = raw.trimmed();
    const qsizetype equals = item.indexOf(u'=');
    // Only the first '=' splits, so "Setup=a.htm?x=1" gives the phrase "Setup" and the target
    // "a.htm?x=1". An item without '=' is skipped.
    if (equals < 0) continue;
    MainLog().LogMessage(QStringLiteral("  ") + item);
    AddPhrase(item.left(equals), item.mid(equals + 1));
  }
  MainLog().LogMessage(QStringLiteral("Extracting Ignore List"));
  // Custom phrases are already in the table by now and AddPhrase does not consult this list, so it
  // holds back titles and keywords only.
  for (const QString& raw : settings.Exceptions) {
    const QString item = raw.trimmed();
    if (!item.isEmpty()) FExceptions << item.toLower();
  }
  const auto list = [](const QStringList& items) {
    QStringList out;
    for (const QString& raw : items) {
      // Matched against the page's bytes, which hold ASCII around addresses.
      const QString item = raw.trimmed();
      // An empty item must not get through: the search loops step on by the item's length after a
      // rejected match, and a length of zero would leave them on the spot.
      if (!item.isEmpty()) out << item;
    }
    return out;
  };
  if (FUrls) FUrlPrefixes = list(settings.InternetPrefixes);
  if (FEmail) FEmailEndings = list(settings.EmailExtensions);
}

// Does not look for duplicates or exceptions; AddTitle and AddKeyword do that before calling. An
// empty phrase gets no forms, and LinkPhrases passes over it.
void TAutoLinker::AddPhrase(const QString& phrase, const QString& target) {
  TPhrase p;
  p.phrase = phrase;
  p.target = target;
  p.href = AttributeValue(target);
  if (!phrase.isEmpty()) {
    p.forms.push_back(RawUnicodeToHtmlEntities(phrase, false));
    const QByteArray utf8 = RawUnicodeToHtml(phrase, false);
    // When both encodings give the same bytes, one form is enough and the page is not searched
    // twice for it.
    if (utf8 != p.forms.front()) p.forms.push_back(utf8);
  }
  FIndex.insert(phrase.toLower(), int(FPhrases.size()));
  FPhrases.push_back(std::move(p));
}

bool TAutoLinker::Contains(const QString& phrase) const { return FIndex.contains(phrase.toLower()); }

bool TAutoLinker::IsException(const QString& phrase) const { return FExceptions.contains(phrase.toLower()); }

void TAutoLinker::AddTitle(const QString& title, const QString& target) {
  // Exceptions leave here silently, before the duplicate test, so they do not show up in the
  // duplicate report.
  if (!FTitles || title.trimmed().isEmpty() || IsException(title)) return;
  if (Contains(title)) FTitleDuplicates << title;
  else AddPhrase(title, target);
}

void TAutoLinker::AddKeyword(const QString& keyword, const QString& target) {
  if (!FKeywords || keyword.trimmed().isEmpty() || IsException(keyword)) return;
  // The table is shared, so a keyword equal to a custom phrase or a title counts as a duplicate
  // too. Titles must be added first to take precedence.
  if (Contains(keyword)) FKeywordDuplicates << keyword;
  else AddPhrase(keyword, target);
}

void TAutoLinker::FinishTable() {
  if (!FTitleDuplicates.isEmpty()) {
    Log << QStringLiteral("The following Titles appear more than once in your Contents. Only the first one is used.");
    for (const QString& d : FTitleDuplicates) Log << QStringLiteral("  ") + d;
    Log << kDashes;
  }
  if (!FKeywordDuplicates.isEmpty()) {
    Log << QStringLiteral("The following Keywords are either already used by Titles or they have multiple destinations.")
        << QStringLiteral("In the case of multiple destinations, only the first instance in each case will be used.")
        << kDashes;
    for (const QString& d : FKeywordDuplicates) Log << QStringLiteral("  ") + d;
    Log << kDashes;
  }
  Log << QStringLiteral("AutoLink is referencing %1 unique phrases, as follows:").arg(FPhrases.size()) << kDashes;
  for (const TPhrase& p : FPhrases) Log << p.phrase + u'=' + p.target;
  Log << QStringLiteral(" ");
}

void TAutoLinker::NoteQuads(const QByteArray& text, qsizetype from, qsizetype to) {
  from = std::max<qsizetype>(from, 0);
  // The last piece starts four bytes before the end: 10 bytes of text give starts 0 to 6. A text
  // under four bytes leaves the loop nothing to do.
  to = std::min(to, text.size() - 3);
  const char* data = text.constData();
  for (qsizetype i = from; i < to; ++i) {
    const quint32 bit = QuadBit(Quad(data + i));
    // The upper part of the number picks the word and the low six bits the bit in it: bit 130 is
    // bit 2 of word 2.
    FQuads[bit >> 6] |= quint64(1) << (bit & 63);
  }
}

// False is certain, true is only a maybe: hashes can collide and the pieces may lie apart, so the
// caller still searches. A form under four bytes has no piece to test and gives true.
bool TAutoLinker::MayContain(const QByteArray& form) const {
  // Every four-byte piece of the phrase must be in the page: phrases often
  // share their start ("Page 1", "Page 2"), seldom all their pieces.
  for (qsizetype i = 0; i + 4 <= form.size(); ++i) {
    const quint32 bit = QuadBit(Quad(form.constData() + i));
    if (!(FQuads[bit >> 6] & (quint64(1) << (bit & 63)))) return false;
  }
  return true;
}

bool TAutoLinker::LinkFile(const QString& path, bool leaveAlone) {
  const QString name = QFileInfo(path).fileName();
  MainLog().LogMessage(QStringLiteral("AutoLink: ") + name);
  if (leaveAlone) return true;
  QFile in(path);
  if (!in.exists()) {
    MainLog().LogMessage(QStringLiteral("File does not exist"));
    return false;
  }
  if (!in.open(QIODevice::ReadOnly)) {
    MainLog().LogError(QStringLiteral("AutoLink exception: cannot read ") + path);
    return false;
  }
  QByteArray text = in.readAll();
  in.close();
  // With nothing linked the file is not written again, and that counts as success.
  if (!LinkPage(text, name)) return true;
  if (!SavePageFile(path, text)) {
    MainLog().LogError(QStringLiteral("AutoLink exception: cannot write ") + path);
    return false;
  }
  return true;
}

bool TAutoLinker::LinkPage(QByteArray& text, const QString& ownFile) {
  const QString title = QStringLiteral("AutoLink results for ") + ownFile;
  Log << QString(title.size(), u'-') << title << QString(title.size(), u'-');
  if (LinkText(text, ownFile)) return true;
  Log << QStringLiteral("  No links were created for this page");
  return false;
}

bool TAutoLinker::LinkText(QByteArray& text, const QString& ownFile) {
  // With the flag set, linking begins at this marker and what comes before it stays as it is.
  // Without the flag or the marker it begins at the body tag, and failing that at the first byte.
  qsizetype start = FIgnoreNonscroll ? text.indexOf("id=\"TQScroll\">") : -1;
  if (start < 0) {
    // The body tag, found without regard to case.
    const QByteArray upper = text.toUpper();
    start = upper.indexOf("<BODY");
  }
  if (start < 0) start = 0;
  // Clears the bits of the previous page and gives the filter its size; MayContain indexes it
  // unchecked, so this has to come before LinkPhrases.
  FQuads.assign(std::size_t(1) << (kQuadBits - 6), 0);
  NoteQuads(text, start, text.size());
  bool changed = LinkPhrases(text, start, ownFile);
  // The call stands left of the || so that it runs even when phrases were already linked.
  if (FUrls) changed = LinkUrls(text, start) || changed;
  if (FEmail) changed = LinkEmails(text, start) || changed;
  return changed;
}

bool TAutoLinker::LinkPhrases(QByteArray& text, qsizetype start, const QString& ownFile) {
  bool changed = false;
  for (const TPhrase& p : FPhrases) {
    // A page gets no phrase links to itself; the file names are compared without regard to case.
    if (p.forms.empty() || p.target.compare(ownFile, Qt::CaseInsensitive) == 0) continue;
    bool linkedOnce = false;
    for (const QByteArray& form : p.forms) {
      if (linkedOnce || !MayContain(form)) continue;
      for (qsizetype at = text.indexOf(form, start); at >= 0;) {
        const qsizetype end = at + form.size();
        // One of these characters must follow the phrase, so "Page" is not linked in "Pages", nor
        // at the very end of the text.
        bool link = end < text.size() && QByteArrayView(" ,.:<>").contains(text[end]);
        // Inside an attribute value or at the end of an existing link's text: no link.
        for (qsizetype i = end; link && i < std::min(text.size(), end + kLook); ++i) {
          const char c = text[i];
          if (c == ' ' || c == '.' || c == '>') break;
          // For alt="Setup,x" the comma lets "Setup" through above, but the look then meets the
          // quote before a space, dot or '>' and refuses the link.
          if (c == '"') link = false;
          else if (c == '<' && UpperMid(text, i, 3) == "</A") link = false;
        }
        if (link) {
          const QByteArray three = UpperMid(text, end, 3);
          const QByteArray near = UpperMid(text, end, 26);
          // Keeps file names whole: "Setup" in "Setup.html" is followed by ".HT" and stays plain.
          // An image extension within the next 26 bytes also rules the link out.
          link = three != "</A" && three != ".HT" && !near.contains(".JPG") && !near.contains(".GIF") &&
                 !near.contains(".PNG") && !near.contains(".BMP");
        }
        if (!link) {
          at = text.indexOf(form, at + 1);
          continue;
        }
        const QByteArray anchor = Anchor(p.href, text.mid(at, form.size()));
        text.replace(at, form.size(), anchor);
        // The new anchor brings pieces the page may not have held, and pieces across its edges
        // start up to three bytes earlier. Left out of the filter, they could make MayContain
        // reject a later phrase that is now there.
        NoteQuads(text, at - 3, at + anchor.size() + 3);
        Log << QStringLiteral("  [AutoLink] ") + p.phrase + u'=' + p.target;
        changed = true;
        if (FFirstOnly) {
          // Also stops the phrase's other form, so the limit of one link holds for the phrase and
          // not for each encoding.
          linkedOnce = true;
          break;
        }
        // Goes on from the anchor's closing '>'; the anchor holds the phrase itself and would
        // otherwise be found again.
        at = text.indexOf(form, at + anchor.size() - 1);
      }
    }
  }
  return changed;
}

bool TAutoLinker::LinkUrls(QByteArray& text, qsizetype start) {
  bool changed = false;
  for (const QString& prefixText : FUrlPrefixes) {
    const QByteArray prefix = prefixText.toUtf8();
    for (qsizetype at = text.indexOf(prefix, start); at >= 0;) {
      qsizetype from = at;
      while (from > start && IsUrlChar(text[from - 1]) && at - from < kUrlMax) --from;
      qsizetype end = from;
      while (end < text.size() && IsUrlChar(text[end]) && end - from < kUrlMax) ++end;
      const QByteArray after = UpperMid(text, end, 4);
      // Passes over addresses that already are an attribute value or a link's text, including
      // those an earlier prefix has just linked. The last test wants the run, cut at kUrlMax, to
      // cover the whole prefix.
      if (AfterEqualsQuote(text, at) || AfterEqualsQuote(text, from) || after == "</A>" || after.startsWith("\">") ||
          end <= at + prefix.size() - 1) {
        at = text.indexOf(prefix, at + prefix.size());
        continue;
      }
      const QByteArray url = text.mid(from, end - from);
      // Without a scheme a browser would take the href as a relative path; the visible text stays
      // as written.
      const QByteArray href = url.toLower().startsWith("www") ? "http://" + url : url;
      const QByteArray anchor = "<A href=\"" + href + "\">" + url + "</A>";
      text.replace(from, url.size(), anchor);
      Log << QStringLiteral("  [AutoLink URL] ") + QString::fromUtf8(url);
      changed = true;
      at = text.indexOf(prefix, from + anchor.size() - 1);
    }
  }
  return changed;
}

bool TAutoLinker::LinkEmails(QByteArray& text, qsizetype start) {
  bool changed = false;
  for (const QString& endingText : FEmailEndings) {
    const QByteArray ending = endingText.toUtf8();
    for (qsizetype at = text.indexOf(ending, start); at >= 0;) {
      const qsizetype end = at + ending.size();
      const QByteArray after = UpperMid(text, end, 4);
      // The address ends with the ending found, so the walk only goes backwards, and the ending's
      // own length counts towards kUrlMax.
      qsizetype from = end;
      while (from > start && IsUrlChar(text[from - 1]) && end - from < kUrlMax) --from;
      const QByteArray address = text.mid(from, end - from);
      // A ':' is a URL character, so inside an existing mail link the walk back takes in "mailto:"
      // and the match is dropped. Text without '@' is merely a host name or the like.
      if (after == "</A>" || after.startsWith('"') || AfterEqualsQuote(text, from) || !address.contains('@') ||
          address.toLower().contains("mailto:")) {
        at = text.indexOf(ending, end);
        continue;
      }
      const QByteArray anchor = "<A href=\"mailto:" + address + "\">" + address + "</A>";
      text.replace(from, address.size(), anchor);
      Log << QStringLiteral("  [AutoLink e-mail] ") + QString::fromUtf8(address);
      changed = true;
      at = text.indexOf(ending, from + anchor.size() - 1);
    }
  }
  return changed;
}

bool TAutoLinker::SaveLog(const QString& path, const QDateTime& now) {
  Log << QStringLiteral("  ") << QStringLiteral("AutoLinking completed: ") + now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  QSaveFile file(path);
  QByteArray bytes;
  for (const QString& line : Log) bytes += line.toUtf8() + "\r\n";
  // The lines are cleared before the write is tried, so a failed save cannot be repeated with the
  // same content.
  Log.clear();
  // QSaveFile replaces the target only on commit, so an earlier log survives a failed write.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    MainLog().LogError(QStringLiteral("The AutoLink log could not be written: ") + path);
    return false;
  }
  return true;
}

}  // namespace zeruzi
