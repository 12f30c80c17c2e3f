// rvrtfread.cpp
//
// The reading half of the RTF reader: one pass over the bytes with a
// tokenizer for groups, control words, control symbols and text; the stack of
// group states (character and paragraph properties, destination, field and
// link); the control words; and the lookup of the text, paragraph and list
// styles the text needs. Building items, tables and pictures, and the public
// entry points, are in rvrtfread_build.cpp.
#include "platform/richview/rvrtfread.h"

#include "platform/richview/rvrtfread_internal.h"

#include "platform/richview/richview.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvtable.h"
#include "platform/sys/symbol_fonts.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace zeruzi::rv::rtfread {

// Turns RTF bytes into text runs, styles and list and table definitions. Run splits the input and
// hands it to Byte, ControlWord or ControlSymbol, which act on G(), the top of the group stack;
// its destination D decides where text goes. Plain bytes gather in FBytes until FlushBytes decodes
// them with their font's code page and passes them to Text, so code that changes properties or
// writes text directly has to flush first. Closing a group brings back the outer properties, after
// which EndDestination stores what the group collected, such as a list level.
const QHash<QByteArray, Kw>& Keywords() {
  // The table is built on the first call and shared by later ones. Names match with their case. A
  // word missing here has no effect, unless it follows \*, when the rest of its group is skipped.
  static const QHash<QByteArray, Kw> table = [] {
    QHash<QByteArray, Kw> t;
    const std::pair<const char*, Kw> list[] = {
        {"rtf", Kw::rtf}, {"ansi", Kw::ansi}, {"mac", Kw::mac}, {"pc", Kw::pc}, {"pca", Kw::pca},
        {"ansicpg", Kw::ansicpg}, {"deff", Kw::deff}, {"uc", Kw::uc}, {"u", Kw::u}, {"fonttbl", Kw::fonttbl},
        {"colortbl", Kw::colortbl}, {"stylesheet", Kw::stylesheet}, {"f", Kw::f}, {"fcharset", Kw::fcharset},
        {"red", Kw::red}, {"green", Kw::green}, {"blue", Kw::blue}, {"s", Kw::s}, {"cs", Kw::cs},
        {"plain", Kw::plain}, {"b", Kw::b}, {"i", Kw::i}, {"ul", Kw::ul}, {"uld", Kw::uld}, {"uldb", Kw::uldb},
        {"ulw", Kw::ulw}, {"ulth", Kw::ulth}, {"uldash", Kw::uldash}, {"uldashd", Kw::uldashd},
        {"uldashdd", Kw::uldashdd}, {"ulldash", Kw::ulldash}, {"ulthd", Kw::ulthd}, {"ulthdash", Kw::ulthdash},
        {"ulnone", Kw::ulnone}, {"strike", Kw::strike}, {"caps", Kw::caps}, {"sub", Kw::sub},
        {"super", Kw::super}, {"nosupersub", Kw::nosupersub}, {"up", Kw::up}, {"dn", Kw::dn}, {"fs", Kw::fs},
        {"cf", Kw::cf}, {"cb", Kw::cb}, {"highlight", Kw::highlight}, {"chcbpat", Kw::chcbpat},
        {"expnd", Kw::expnd}, {"expndtw", Kw::expndtw}, {"charscalex", Kw::charscalex}, {"rtlch", Kw::rtlch},
        {"ltrch", Kw::ltrch}, {"v", Kw::v}, {"pard", Kw::pard}, {"par", Kw::par}, {"ql", Kw::ql},
        {"qc", Kw::qc}, {"qr", Kw::qr}, {"qj", Kw::qj}, {"li", Kw::li}, {"ri", Kw::ri}, {"fi", Kw::fi},
        {"sb", Kw::sb}, {"sa", Kw::sa}, {"sl", Kw::sl}, {"slmult", Kw::slmult}, {"keep", Kw::keep},
        {"keepn", Kw::keepn}, {"pagebb", Kw::pagebb}, {"rtlpar", Kw::rtlpar}, {"ltrpar", Kw::ltrpar},
        {"tx", Kw::tx}, {"tqr", Kw::tqr}, {"tqc", Kw::tqc}, {"tldot", Kw::tldot}, {"tlhyph", Kw::tlhyph},
        {"tlul", Kw::tlul}, {"tlth", Kw::tlth}, {"brdrt", Kw::brdrt}, {"brdrb", Kw::brdrb},
        {"brdrl", Kw::brdrl}, {"brdrr", Kw::brdrr}, {"box", Kw::box}, {"brdrs", Kw::brdrs},
        {"brdrdb", Kw::brdrdb}, {"brdrth", Kw::brdrth}, {"brdrtriple", Kw::brdrtriple},
        {"brdrnone", Kw::brdrnone}, {"brdrnil", Kw::brdrnone}, {"brdrw", Kw::brdrw}, {"brdrcf", Kw::brdrcf},
        {"brsp", Kw::brsp}, {"cbpat", Kw::cbpat}, {"line", Kw::line}, {"tab", Kw::tab}, {"page", Kw::page},
        {"sect", Kw::sect}, {"emdash", Kw::emdash}, {"endash", Kw::endash}, {"bullet", Kw::bullet},
        {"lquote", Kw::lquote}, {"rquote", Kw::rquote}, {"ldblquote", Kw::ldblquote},
        {"rdblquote", Kw::rdblquote}, {"trowd", Kw::trowd}, {"cellx", Kw::cellx}, {"trgaph", Kw::trgaph},
        {"trleft", Kw::trleft}, {"clmgf", Kw::clmgf}, {"clmrg", Kw::clmrg}, {"clvmgf", Kw::clvmgf},
        {"clvmrg", Kw::clvmrg}, {"clcbpat", Kw::clcbpat}, {"clvertalt", Kw::clvertalt},
        {"clvertalc", Kw::clvertalc}, {"clvertalb", Kw::clvertalb}, {"clbrdrt", Kw::clbrdrt},
        {"clbrdrb", Kw::clbrdrb}, {"clbrdrl", Kw::clbrdrl}, {"clbrdrr", Kw::clbrdrr}, {"trbrdrt", Kw::trbrdrt},
        {"trbrdrb", Kw::trbrdrb}, {"trbrdrl", Kw::trbrdrl}, {"trbrdrr", Kw::trbrdrr}, {"trbrdrh", Kw::trbrdrh},
        {"trbrdrv", Kw::trbrdrv}, {"intbl", Kw::intbl}, {"itap", Kw::itap}, {"cell", Kw::cell}, {"row", Kw::row},
        {"nestcell", Kw::nestcell}, {"nestrow", Kw::nestrow}, {"nesttableprops", Kw::nesttableprops},
        {"nonesttables", Kw::nonesttables}, {"listtable", Kw::listtable}, {"list", Kw::list},
        {"listlevel", Kw::listlevel}, {"listid", Kw::listid}, {"levelnfc", Kw::levelnfc},
        {"levelnfcn", Kw::levelnfcn}, {"levelstartat", Kw::levelstartat}, {"leveltext", Kw::leveltext},
        {"listoverridetable", Kw::listoverridetable}, {"listoverride", Kw::listoverride}, {"ls", Kw::ls},
        {"ilvl", Kw::ilvl}, {"listtext", Kw::listtext}, {"pntext", Kw::pntext}, {"pict", Kw::pict},
        {"pngblip", Kw::pngblip}, {"jpegblip", Kw::jpegblip}, {"dibitmap", Kw::dibitmap},
        {"wbitmap", Kw::wbitmap}, {"wmetafile", Kw::wmetafile}, {"emfblip", Kw::emfblip}, {"picw", Kw::picw},
        {"pich", Kw::pich}, {"picwgoal", Kw::picwgoal}, {"pichgoal", Kw::pichgoal},
        {"picscalex", Kw::picscalex}, {"picscaley", Kw::picscaley}, {"bin", Kw::bin}, {"field", Kw::field},
        {"fldinst", Kw::fldinst}, {"fldrslt", Kw::fldrslt}, {"bkmkstart", Kw::bkmkstart},
        {"object", Kw::object}, {"result", Kw::result}, {"shp", Kw::shp}, {"shprslt", Kw::shprslt},
        {"shppict", Kw::shppict}, {"nonshppict", Kw::nonshppict}, {"paperw", Kw::paperw},
        {"paperh", Kw::paperh}, {"margl", Kw::margl}, {"margr", Kw::margr}, {"margt", Kw::margt},
        {"margb", Kw::margb}, {"headery", Kw::headery}, {"footery", Kw::footery}, {"landscape", Kw::landscape},
        // Destinations whose content never becomes document text.
        {"info", Kw::skipdest}, {"header", Kw::skipdest}, {"headerl", Kw::skipdest}, {"headerr", Kw::skipdest},
        {"headerf", Kw::skipdest}, {"footer", Kw::skipdest}, {"footerl", Kw::skipdest},
        {"footerr", Kw::skipdest}, {"footerf", Kw::skipdest}, {"footnote", Kw::skipdest},
        {"annotation", Kw::skipdest}, {"pn", Kw::pn}, {"pnlvlblt", Kw::pnlvlblt},
        {"pnlvlbody", Kw::pnlvlbody}, {"pnlvlcont", Kw::pnlvlcont}, {"pndec", Kw::pndec}, {"pnucltr", Kw::pnucltr},
        {"pnlcltr", Kw::pnlcltr}, {"pnucrm", Kw::pnucrm}, {"pnlcrm", Kw::pnlcrm}, {"pntxtb", Kw::pntxtb},
        {"pntxta", Kw::pntxta}, {"pnf", Kw::pnf}, {"pnstart", Kw::pnstart}, {"pgdsctbl", Kw::skipdest},
        {"themedata", Kw::skipdest}, {"xmlnstbl", Kw::skipdest}, {"listname", Kw::skipdest},
        {"levelnumbers", Kw::skipdest}, {"bkmkend", Kw::skipdest}, {"datastore", Kw::skipdest},
        {"latentstyles", Kw::skipdest}, {"colorschememapping", Kw::skipdest}, {"rsidtbl", Kw::skipdest},
        {"generator", Kw::skipdest}, {"fldtype", Kw::skipdest}, {"panose", Kw::skipdest},
        {"falt", Kw::skipdest}, {"objdata", Kw::skipdest}, {"xe", Kw::skipdest}, {"tc", Kw::skipdest},
        {"txe", Kw::skipdest}, {"atnid", Kw::skipdest}, {"atnauthor", Kw::skipdest}, {"blipuid", Kw::skipdest},
        {"userprops", Kw::skipdest}, {"docvar", Kw::skipdest}, {"template", Kw::skipdest},
    };
    for (const auto& [name, kw] : list) t.insert(QByteArray(name), kw);
    return t;
  }();
  return table;
}

namespace {

// Gives -1 for a character that is no hex digit; callers use the sign to tell the two apart.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// The division drops the fraction towards zero, and the clamp keeps later sums of pixel values far
// from the limits of int. The parameter is 64 bits wide so that callers can pass a sum of two
// ints.
int TwipsToPixels(qint64 twips) { return int(std::clamp<qint64>(twips / TwipsPerPixel, -100000, 100000)); }

// RTF places a list marker at \li + \fi and starts the text after it at the
// level's tab stop (or at \li when the tab lies before it); a level keeps the
// text's indent, the marker's position and the first line's offset from the
// text's indent.
void SetMarkerIndents(TRVListLevel& level, int li, int fi, int tab) {
  level.LeftIndent = std::max(0, TwipsToPixels(li));
  // Added in 64 bits, because li and fi come straight from the input and may both be near the int
  // limit.
  const qint64 marker = qint64(li) + fi;
  level.MarkerIndent = std::max(0, TwipsToPixels(marker));
  // With li 720, fi -360 and a tab at 1080 the marker is at 360 and the text starts at the tab, so
  // FirstIndent is the distance from 720 to 1080 in pixels. With the tab at 720 it does not lie
  // beyond li, the text starts at LeftIndent and FirstIndent is 0. When fi is zero or positive the
  // tab plays no part.
  const int textAt = tab > marker && tab > li ? TwipsToPixels(tab) : level.LeftIndent;
  level.FirstIndent = fi < 0 ? textAt - level.LeftIndent : TwipsToPixels(fi);
}

// ------------------------------------------------------------------ tokenizer

bool TRTFParser::Run(Items& out, std::optional<TRVCPInfo>& trailing) {
  const qsizetype n = FIn.size();
  qsizetype pos = 0;
  while (pos < n && (FIn[pos] == ' ' || FIn[pos] == '\r' || FIn[pos] == '\n' || FIn[pos] == '\t')) ++pos;
  if (!FIn.mid(pos, 5).startsWith("{\\rtf")) return Fail(QStringLiteral("not RTF"));
  bool rootClosed = false;
  // Reading ends with the brace that closes the first group; whatever follows it is ignored.
  while (pos < n && !rootClosed) {
    const char c = FIn[pos];
    if (c == '{') {
      // Waiting bytes belong to the text before the brace, so they are decoded while the outer
      // group's properties are still on top.
      FlushBytes();
      // Tested before the push, so the stack does not grow past MaxGroupDepth.
      if (int(FGroups.size()) >= FOpt.MaxGroupDepth) return Fail(QStringLiteral("groups nested too deep"));
      PushGroup();
      ++pos;
    } else if (c == '}') {
      FlushBytes();
      ++pos;
      // The root group is left on the stack: the closing steps after the loop still call G().
      if (FGroups.size() <= 1) rootClosed = true;
      else PopGroup();
    } else if (c == '\\') {
      ++pos;
      if (pos >= n) break;
      const char d = FIn[pos];
      if ((d >= 'a' && d <= 'z') || (d >= 'A' && d <= 'Z')) {
        const qsizetype start = pos;
        while (pos < n && ((FIn[pos] >= 'a' && FIn[pos] <= 'z') || (FIn[pos] >= 'A' && FIn[pos] <= 'Z'))) ++pos;
        // The name is cut to 32 characters, but pos has already passed the whole word, so the rest
        // of a longer name does not turn into text.
        const QByteArray word = FIn.mid(start, std::min<qsizetype>(pos - start, 32));
        bool hasParam = false, negative = false;
        qint64 value = 0;
        // A minus sign belongs to the word only when a digit follows. Otherwise it stays in the
        // input and is read as text.
        if (pos < n && FIn[pos] == '-' && pos + 1 < n && FIn[pos + 1] >= '0' && FIn[pos + 1] <= '9') {
          negative = true;
          ++pos;
        }
        while (pos < n && FIn[pos] >= '0' && FIn[pos] <= '9') {
          hasParam = true;
          // Once the value reaches 100000000000 further digits are consumed but not added, so it
          // cannot overflow. The clamp below then brings it into int range.
          if (value < 100000000000LL) value = value * 10 + (FIn[pos] - '0');
          ++pos;
        }
        // One space after a control word is its delimiter and is swallowed; a second one is text.
        if (pos < n && FIn[pos] == ' ') ++pos;
        if (negative) value = -value;
        // The lower bound is -2147483647 rather than the smallest int, so that negating a
        // parameter or taking its absolute value stays within int.
        const int param = int(std::clamp<qint64>(value, -2147483647LL, 2147483647LL));
        // Handled here and not in ControlWord, since the bytes that follow are raw: a brace or
        // backslash among them must not reach the tokenizer. They are stepped over even when the
        // group is not a picture.
        if (word == "bin") {
          FlushBytes();
          if (!hasParam || value < 0 || value > n - pos) return Fail(QStringLiteral("\\bin longer than the input"));
          if (G().D == Dest::Pict) {
            // A block that would pass the limit is left out whole and the picture is marked
            // TooBig; reading goes on behind it.
            if (FPict.Data.size() + value > FOpt.MaxPictureBytes) FPict.TooBig = true;
            else FPict.Data.append(FIn.constData() + pos, qsizetype(value));
          }
          pos += qsizetype(value);
          continue;
        }
        if (!ControlWord(word, hasParam, param)) return false;
      } else if (d == '\'') {
        ++pos;
        // Two hex digits make one byte: \'e9 gives 14 * 16 + 9 = 233. If just the first is valid,
        // it is dropped, and if the first is not, nothing past the quote is consumed.
        const int hi = pos < n ? HexValue(FIn[pos]) : -1;
        const int lo = pos + 1 < n ? HexValue(FIn[pos + 1]) : -1;
        if (hi >= 0 && lo >= 0) {
          pos += 2;
          Byte(uchar(hi * 16 + lo));
        } else if (hi >= 0) {
          ++pos;
        }
      } else {
        ++pos;
        // The symbol may add text directly, so the bytes before it have to be decoded first to
        // keep the order.
        FlushBytes();
        ControlSymbol(d);
      }
    } else if (c == '\r' || c == '\n') {
      // Bare line ends merely wrap the file and are not text; a paragraph ends with \par.
      ++pos;
    } else {
      ++pos;
      if (G().D == Dest::Pict) {
        const int h = HexValue(c);
        // Characters that are not hex digits are passed over, so spaces inside the picture data do
        // no harm.
        if (h < 0) continue;
        // The first digit of a pair waits in Nibble, which is -1 when none is waiting. The pair
        // may be split by a line break: 4 and then 7 give 4 * 16 + 7 = 71.
        if (FPict.Nibble < 0) {
          FPict.Nibble = h;
        } else {
          if (FPict.Data.size() >= FOpt.MaxPictureBytes) FPict.TooBig = true;
          else FPict.Data.append(char(FPict.Nibble * 16 + h));
          FPict.Nibble = -1;
        }
        continue;
      }
      // A tab character in the file takes the same path as the word \tab, so both produce the same
      // tab item.
      if (c == '\t') {
        FlushBytes();
        ControlWord(QByteArrayLiteral("tab"), false, 0);
        continue;
      }
      Byte(uchar(c));
    }
  }
  // The closing steps depend on their order: bytes become text, open groups store what they
  // collected, the run becomes an item, and the paragraph takes that item. Tables are adjusted
  // when no more content can come.
  FlushBytes();
  // Unbalanced braces: whatever is open ends here.
  while (FGroups.size() > 1) PopGroup();
  FinishRun();
  // Needs pending items, so a document that ends with \par gets no extra empty paragraph.
  if (!FParaItems.empty()) EndParagraph(true, ParaLevel());
  AdjustTables(0);
  // Steps that return nothing report failure through Error. It is tested before out is written, so
  // a failed read leaves the caller's items alone.
  if (!Error.isEmpty()) return false;
  out = std::move(FTop);
  trailing = FCheckpoint;
  // Doc is touched only if the input held at least one page size, margin or orientation word.
  if (FDocParams) Doc = FDoc;
  return true;
}

void TRTFParser::PushGroup() {
  if (FGroups.empty()) {
    FGroups.emplace_back();
  } else {
    // The new group starts as a copy of the outer one, so it inherits properties, destination,
    // field and link, and its own changes vanish when it closes.
    TGroup g = G();
    // Font and style entries often sit in groups of their own. Clearing here keeps text from
    // before the brace out of the entry's name.
    if (g.D == Dest::FontTable || g.D == Dest::StyleSheet) FDestText.clear();
    FGroups.push_back(std::move(g));
  }
  FUcSkip = 0;
  FStar = false;
}

void TRTFParser::PopGroup() {
  const TGroup popped = std::move(FGroups.back());
  FGroups.pop_back();
  FUcSkip = 0;
  FStar = false;
  // A group that merely inherited its destination ends nothing; the work is done when the group
  // that switched destination closes. By then G() is the outer group, which the Pn case uses to
  // reach the paragraph.
  if (popped.D != G().D) EndDestination(popped);
}

void TRTFParser::EndDestination(const TGroup& g) {
  switch (g.D) {
    case Dest::Pict:
      FinishPicture();
      break;
    case Dest::Bookmark:
      // A later bookmark replaces one still held here. Blank names are ignored. What FCheckpoint
      // holds at the end of the input is handed out by Run as the trailing checkpoint.
      if (!FDestText.trimmed().isEmpty()) FCheckpoint = TRVCPInfo{FDestText.trimmed(), QString(), true};
      FDestText.clear();
      break;
    case Dest::FontTable:
    case Dest::StyleSheet:
      // Names are stored at their semicolon, so text left without one is discarded.
      FDestText.clear();
      break;
    case Dest::ListLevel: {
      TRVListLevel& level = FCurLevel.Level;
      const int nfc = FCurLevel.Nfc;
      // The level text: a length, then characters with placeholders 0…8 for the counters.
      QString body = FCurLevel.Text;
      if (!body.isEmpty()) {
        // The stated length is cut to the characters present. For the characters 2, 0 and a full
        // stop, len is 2 and the body is placeholder 0 followed by the full stop.
        const int len = std::min<int>(body.at(0).unicode(), int(body.size()) - 1);
        body = body.mid(1, std::max(0, len));
      }
      QString format;
      bool wide = false;
      for (QChar ch : body)
        if (ch.unicode() > 255) wide = true;
      body = MarkerText(body, FCurLevel.Font, nfc == 23 || nfc == 255);
      // Placeholder n becomes the text %n:s. In the pattern %%1:s the first percent sign is
      // literal and %1 is the argument, so placeholder 0 and a full stop give "%0:s.".
      for (QChar ch : body) {
        // A level without numbers (255) prints no counter: its placeholders
        // stand for nothing, and only its own characters remain.
        if (ch.unicode() < 9 && nfc != 255) format += QStringLiteral("%%1:s").arg(int(ch.unicode()));
        else if (ch.unicode() >= 9) format += ch;
      }
      // Number format 0 reaches decimal through the default, as does a format not listed here.
      switch (nfc) {
        case 1: level.ListType = rvlstUpperRoman; break;
        case 2: level.ListType = rvlstLowerRoman; break;
        case 3: level.ListType = rvlstUpperAlpha; break;
        case 4: level.ListType = rvlstLowerAlpha; break;
        case 23:
        case 255: level.ListType = wide ? rvlstUnicodeBullet : rvlstBullet; break;
        default: level.ListType = rvlstDecimal; break;
      }
      // A Unicode bullet fills FormatStringW and a plain bullet FormatString, while numbered types
      // get the same text in both.
      if (level.ListType == rvlstUnicodeBullet) level.FormatStringW = format;
      else level.FormatString = format;
      if (level.ListType != rvlstBullet && level.ListType != rvlstUnicodeBullet) level.FormatStringW = format;
      if (FCurLevel.Font >= 0 && !((nfc == 23 || nfc == 255) && IsSymbolFont(FCurLevel.Font))) {
        level.Font.Name = FontName(FCurLevel.Font);
        const auto it = FFonts.find(FCurLevel.Font);
        if (it != FFonts.end()) level.Font.Charset = it->second.Charset;
      } else if (FCurLevel.Font >= 0) {
        // A symbol font's bullet is now a Unicode one: drawn in the document's own font.
        level.Font.Name = FontName(FDefFont);
      }
      SetMarkerIndents(level, FCurLevel.Li, FCurLevel.Fi, FCurLevel.Tab);
      // Nine levels at most, which matches the range 0 to 8 that \ilvl is clamped to. Further
      // levels are read but dropped.
      if (FCurList.Levels.size() < 9) FCurList.Levels.push_back(level);
      FCurLevel = {};
      break;
    }
    case Dest::List:
      // A list without an id or without levels is not stored. ListStyleFor relies on this: it
      // looks up id 0 for an unknown override and has to find nothing.
      if (FCurListId != 0 && !FCurList.Levels.isEmpty()) {
        FCurList.StyleName = QStringLiteral("List Style");
        FCurList.Standard = false;
        FCurList.ListId = FCurListId;
        FLists[FCurListId] = FCurList;
      }
      FCurList = {};
      FCurListId = 0;
      break;
    case Dest::Pn: {
      // A continued item defines no list, and past 10000 lists no more are made. In both cases the
      // paragraph keeps the PnList it had.
      if (FPn.Continue || FPnLists.size() >= 10000) break;
      // An old-style bullet or number becomes a one-level list.
      TRVListLevel level;
      bool wide = false;
      for (QChar ch : FPn.Before + FPn.After) wide = wide || ch.unicode() > 255;
      FPn.Before = MarkerText(FPn.Before, FPn.Font, FPn.Bullet);
      FPn.After = MarkerText(FPn.After, FPn.Font, false);
      QString text = FPn.Before;
      if (FPn.Bullet) {
        level.ListType = wide ? rvlstUnicodeBullet : rvlstBullet;
        if (text.isEmpty()) text = QString(QChar(0x2022)), level.ListType = rvlstUnicodeBullet;
        if (level.ListType == rvlstUnicodeBullet) level.FormatStringW = text;
        else level.FormatString = text;
      } else {
        level.ListType = FPn.Type;
        // The counter goes between the two texts: "(" before and ")" after give "(%0:s)".
        level.FormatString = level.FormatStringW = FPn.Before + QStringLiteral("%0:s") + FPn.After;
      }
      level.StartFrom = FPn.Start;
      if (FPn.Font >= 0 && FPn.Bullet && IsSymbolFont(FPn.Font)) {
        level.Font.Name = FontName(FDefFont);
      } else if (FPn.Font >= 0) {
        level.Font.Name = FontName(FPn.Font);
        const auto it = FFonts.find(FPn.Font);
        if (it != FFonts.end()) level.Font.Charset = it->second.Charset;
      }
      TRVListInfo list;
      list.StyleName = QStringLiteral("List Style");
      list.Standard = false;
      list.ListId = TRVListInfo::NewListId();
      list.Levels.push_back(level);
      FPnLists.push_back(list);
      // Runs parallel to FPnLists: both grow together, so one index serves both.
      FPnListStyleNo.push_back(-2);
      // The \pn group has been popped, so this sets the list on the properties around it. They
      // keep it until \pard resets them or the group closes.
      G().Pa.PnList = int(FPnLists.size()) - 1;
      break;
    }
    case Dest::ListOverride:
      // The override number is the key that a paragraph's \ls refers to. Numbers of zero or below
      // are not recorded.
      if (FCurOverrideLs > 0) FOverrides[FCurOverrideLs] = FCurOverrideList;
      FCurOverrideLs = FCurOverrideList = 0;
      break;
    default:
      break;
  }
}

void TRTFParser::Byte(uchar b) {
  if (FUcSkip > 0) {
    --FUcSkip;
    return;
  }
  const Dest d = G().D;
  if (d == Dest::Normal) {
    if (G().Ch.Hidden && !FOpt.KeepHiddenText) return;
    const int cp = CodePageOfFont(G().Ch.Font);
    // Bytes are collected instead of being decoded one by one, because in double-byte code pages
    // two of them make one character. A change of code page ends the batch, so that no batch mixes
    // two encodings.
    if (cp != FBytesCP) FlushBytes();
    FBytesCP = cp;
    FBytes.append(char(b));
    return;
  }
  if (d == Dest::LevelText) {
    // Kept as raw byte values, since the level's font may be named later. MarkerText converts them
    // when the level ends.
    FCurLevel.Text += QChar(b);
    return;
  }
  if (d == Dest::ListText) {
    if (FListText.size() < 64) FListText += QChar(b);
    return;
  }
  if (d == Dest::PnTextBefore || d == Dest::PnTextAfter) {
    // Bullet characters keep their byte value, as list format strings do.
    if (b != ';' && FPn.Before.size() + FPn.After.size() < 64) (d == Dest::PnTextBefore ? FPn.Before : FPn.After) += QChar(b);
    return;
  }
  if (d == Dest::FontTable || d == Dest::StyleSheet || d == Dest::Bookmark || d == Dest::FieldInst ||
      d == Dest::ColorTable) {
    // In these three tables a semicolon ends an entry, and the text collected so far is its name.
    if (b == ';' && (d == Dest::FontTable || d == Dest::StyleSheet || d == Dest::ColorTable)) {
      if (d == Dest::FontTable && FFontEntry >= 0) {
        FFonts[FFontEntry].Name = FDestText.trimmed();
        // Reset so that a stray semicolon does not rename the font just stored.
        FFontEntry = -1;
      } else if (d == Dest::StyleSheet) {
        // An entry with \cs names a character style and one with \s a paragraph style. An entry
        // with neither is taken as paragraph style 0, unless that already has a name.
        if (FSheetChar >= 0) FCharStyleNames.insert(FSheetChar, FDestText.trimmed());
        else if (FSheetPara >= 0 || !FParaStyleNames.contains(0))
          FParaStyleNames.insert(std::max(0, FSheetPara), FDestText.trimmed());
        FSheetChar = FSheetPara = -1;
      } else if (d == Dest::ColorTable) {
        if (FColors.size() < 4096) {
          // An entry without components is stored as empty, so that later indexes stay right. In
          // \colortbl;\red255\green0\blue0; index 0 is empty and index 1 is red; ColorAt answers
          // an empty entry with its fallback.
          if (FColorSet) FColors.emplace_back(QColor(FRed & 255, FGreen & 255, FBlue & 255));
          else FColors.emplace_back(std::nullopt);
        }
        FRed = FGreen = FBlue = 0;
        FColorSet = false;
      }
      FDestText.clear();
      return;
    }
    // Between semicolons the colour table holds control words; other characters there mean
    // nothing.
    if (d == Dest::ColorTable) return;
    if (FDestText.size() < 4096) FDestText += QChar(b);
    // The instruction is kept with its field, because \fldrslt reads it after this group has
    // closed.
    if (d == Dest::FieldInst && G().Field >= 0 && FFields[size_t(G().Field)].Inst.size() < 4096)
      FFields[size_t(G().Field)].Inst += QChar(b);
  }
}

void TRTFParser::FlushBytes() {
  if (FBytes.isEmpty()) return;
  const QByteArray bytes = std::move(FBytes);
  // Emptied explicitly, because a moved-from byte array is not guaranteed to be empty.
  FBytes.clear();
  // Code page -2 stands for a symbol font. Latin-1 keeps one character per byte with the same
  // value, so 0xB7 stays U+00B7.
  QString text = FBytesCP == -2 ? QString::fromLatin1(bytes) : RVFromCodePage(bytes, FBytesCP);
  Text(text);
}

void TRTFParser::Text(const QString& text) {
  const TGroup& g = G();
  if (g.D == Dest::Normal) {
    if (g.Ch.Hidden && !FOpt.KeepHiddenText) return;
    // A run goes on as long as the character properties and the link are unchanged, so groups and
    // words that change neither do not split the text into more items.
    if (!FRunText.isEmpty() && (!(FRunCh == g.Ch) || FRunLink != g.Link)) FinishRun();
    if (FRunText.isEmpty()) {
      FRunCh = g.Ch;
      FRunLink = g.Link;
    }
    FRunText += text;
  } else if (g.D == Dest::LevelText) {
    FCurLevel.Text += text;
  } else if (g.D == Dest::ListText) {
    if (FListText.size() < 64) FListText += text;
  } else if (g.D == Dest::PnTextBefore || g.D == Dest::PnTextAfter) {
    if (FPn.Before.size() + FPn.After.size() < 64) (g.D == Dest::PnTextBefore ? FPn.Before : FPn.After) += text;
  } else if (g.D == Dest::FieldInst) {
    if (g.Field >= 0 && FFields[size_t(g.Field)].Inst.size() < 4096) FFields[size_t(g.Field)].Inst += text;
  } else if (g.D == Dest::FontTable || g.D == Dest::StyleSheet || g.D == Dest::Bookmark) {
    if (FDestText.size() < 4096) FDestText += text;
  }
}

void TRTFParser::ControlSymbol(char c) {
  if (c == '*') {
    // Only noted here; the next control word takes the mark and clears it.
    FStar = true;
    return;
  }
  if (FUcSkip > 0) {
    --FUcSkip;
    return;
  }
  switch (c) {
    case '\\': Text(QStringLiteral("\\")); break;
    case '{': Text(QStringLiteral("{")); break;
    case '}': Text(QStringLiteral("}")); break;
    case '~': Text(QString(QChar(0xA0))); break;
    case '_': Text(QString(QChar(0x2011))); break;
    // A backslash before a line end is another way to write \par.
    case '\r':
    case '\n': ControlWord(QByteArrayLiteral("par"), false, 0); break;
    default: break;  // "\-" optional hyphens and the rest are dropped
  }
}

// ------------------------------------------------------------------ control words

bool TRTFParser::ControlWord(const QByteArray& word, bool hasParam, int param) {
  // Taken and cleared first, so that the mark affects this word alone, even on the early returns
  // below.
  const bool star = FStar;
  FStar = false;
  const auto it = Keywords().constFind(word);
  TGroup& g = G();
  // Nothing is interpreted in a skipped group. The destination comes back when the group closes,
  // because it is part of the group state.
  if (g.D == Dest::Skip || g.D == Dest::Ignore) return true;
  if (it == Keywords().constEnd()) {
    if (star) g.D = Dest::Skip;  // an unknown destination
    return true;
  }
  const Kw kw = it.value();
  // For objects and shapes only the ready-made result is read. Groups in between inherit this
  // destination, and their text is dropped because Byte and Text have no branch for it.
  if (g.D == Dest::SkipUntilResult) {
    if (kw == Kw::result || kw == Kw::shprslt) g.D = Dest::Normal;
    return true;
  }
  if (kw != Kw::u) FlushBytes();
  // A control word, too, uses up one of the fallback characters and is then ignored.
  if (FUcSkip > 0 && kw != Kw::u) {
    --FUcSkip;
    return true;
  }
  // p is for switches: \b counts as 1 and turns bold on, \b0 turns it off. param is 0 when no
  // number is given, which suits measures such as \li.
  const int p = hasParam ? param : 1;
  TCharProps& ch = g.Ch;
  TParaProps& pa = g.Pa;
  switch (kw) {
    case Kw::rtf: break;
    case Kw::ansi: break;
    case Kw::mac: FCodePage = 10000; break;
    case Kw::pc: FCodePage = 437; break;
    case Kw::pca: FCodePage = 850; break;
    case Kw::ansicpg: if (hasParam && param > 0 && param < 100000) FCodePage = param; break;
    case Kw::deff: FDefFont = param; break;
    // Part of the group state, so a changed fallback count ends with its group.
    case Kw::uc: g.Uc = std::clamp(param, 0, 16); break;
    case Kw::u: {
      FlushBytes();
      const int code = param < 0 ? param + 65536 : param;
      if (code >= 0 && code <= 0xFFFF) Text(QString(QChar(char16_t(code))));
      FUcSkip = g.Uc;
      break;
    }
    case Kw::fonttbl: g.D = Dest::FontTable; FDestText.clear(); break;
    case Kw::colortbl: g.D = Dest::ColorTable; break;
    case Kw::stylesheet: g.D = Dest::StyleSheet; FDestText.clear(); break;
    case Kw::f:
      // The bare FFonts[param] creates the entry right away, so the font is known even if its name
      // never follows.
      if (g.D == Dest::FontTable) FFontEntry = param, FFonts[param];
      else if (g.D == Dest::ListLevel) FCurLevel.Font = param;
      else ch.Font = param;
      break;
    case Kw::fcharset: if (g.D == Dest::FontTable && FFontEntry >= 0) FFonts[FFontEntry].Charset = param; break;
    case Kw::red: FRed = param, FColorSet = true; break;
    case Kw::green: FGreen = param, FColorSet = true; break;
    case Kw::blue: FBlue = param, FColorSet = true; break;
    case Kw::s:
      if (g.D == Dest::StyleSheet) FSheetPara = param;
      else pa.ParaStyle = param;
      break;
    case Kw::cs:
      if (g.D == Dest::StyleSheet) FSheetChar = param;
      else ch.CharStyle = param;
      break;
    // Resets the character style and hidden state as well. A link survives, because it belongs to
    // the group and not to the character properties.
    case Kw::plain: ch = TCharProps(); break;
    case Kw::b: ch.Bold = p != 0; break;
    case Kw::i: ch.Italic = p != 0; break;
    case Kw::ul: ch.Underline = p != 0 ? rvutNormal : -1; break;
    case Kw::uld: ch.Underline = rvutDotted; break;
    case Kw::uldb: ch.Underline = rvutDouble; break;
    case Kw::ulw: ch.Underline = rvutNormal; break;
    case Kw::ulth: ch.Underline = rvutThick; break;
    case Kw::uldash: ch.Underline = rvutDashed; break;
    case Kw::uldashd: ch.Underline = rvutDashDotted; break;
    case Kw::uldashdd: ch.Underline = rvutDashDotDotted; break;
    case Kw::ulldash: ch.Underline = rvutLongDashed; break;
    case Kw::ulthd: ch.Underline = rvutThickDotted; break;
    case Kw::ulthdash: ch.Underline = rvutThickDashed; break;
    case Kw::ulnone: ch.Underline = -1; break;
    case Kw::strike: ch.Strike = p != 0; break;
    case Kw::caps: ch.Caps = p != 0; break;
    case Kw::sub: ch.SubSuper = rvsssSubscript; break;
    case Kw::super: ch.SubSuper = rvsssSuperScript; break;
    case Kw::nosupersub: ch.SubSuper = rvsssNormal; break;
    // Measured in half-points, with 6 when no number is given. \dn stores the same distance with a
    // minus sign.
    case Kw::up: ch.Up = hasParam ? std::clamp(param, -1000, 1000) : 6; break;
    case Kw::dn: ch.Up = -(hasParam ? std::clamp(param, -1000, 1000) : 6); break;
    case Kw::fs: if (hasParam && param > 0) ch.HalfPoints = std::min(param, 3276); break;
    case Kw::cf: ch.Fore = param; break;
    case Kw::cb:
    case Kw::highlight:
    case Kw::chcbpat: ch.Back = param; break;
    case Kw::expnd: ch.SpacingTwips = std::clamp(param, -10000, 10000) * 5; break;  // quarter points
    case Kw::expndtw: ch.SpacingTwips = std::clamp(param, -40000, 40000); break;
    case Kw::charscalex: ch.Scale = hasParam ? std::clamp(param, 1, 600) : 100; break;
    case Kw::rtlch: ch.Rtl = true; break;
    case Kw::ltrch: ch.Rtl = false; break;
    case Kw::v: ch.Hidden = p != 0; break;
    // Also drops tabs, borders, table membership and list numbers. Without a \pard they carry over
    // to the next paragraph.
    case Kw::pard: pa = TParaProps(); break;
    case Kw::par:
      if (g.D == Dest::Normal) EndParagraph(true);
      break;
    case Kw::ql: pa.Align = rvaLeft; break;
    case Kw::qc: pa.Align = rvaCenter; break;
    case Kw::qr: pa.Align = rvaRight; break;
    case Kw::qj: pa.Align = rvaJustify; break;
    case Kw::li: if (g.D == Dest::ListLevel) FCurLevel.Li = param; else pa.Li = param; break;
    case Kw::ri: pa.Ri = param; break;
    case Kw::fi: if (g.D == Dest::ListLevel) FCurLevel.Fi = param; else pa.Fi = param; break;
    case Kw::sb: pa.Sb = param; break;
    case Kw::sa: pa.Sa = param; break;
    case Kw::sl: pa.Sl = param; break;
    case Kw::slmult: pa.SlMult = p != 0; break;
    case Kw::keep: pa.Keep = true; break;
    case Kw::keepn: pa.KeepNext = true; break;
    case Kw::pagebb: pa.PageBefore = true; break;
    case Kw::rtlpar: pa.Rtl = true; break;
    case Kw::ltrpar: pa.Rtl = false; break;
    case Kw::tqr: pa.TabAlign = rvtaRight; break;
    case Kw::tqc: pa.TabAlign = rvtaCenter; break;
    case Kw::tldot: pa.TabLeader = QStringLiteral("."); break;
    case Kw::tlhyph: pa.TabLeader = QStringLiteral("-"); break;
    case Kw::tlul:
    case Kw::tlth: pa.TabLeader = QStringLiteral("_"); break;
    case Kw::tx:
      if (g.D == Dest::ListLevel) {
        FCurLevel.Tab = param;
        break;
      }
      // Alignment and leader words come before the position they describe, as in
      // \tqr\tldot\tx9000. They are used for this one stop and then reset, also when the limit of
      // 64 stops leaves it out.
      if (pa.Tabs.size() < 64) pa.Tabs.push_back({TwipsToPixels(param), pa.TabAlign, pa.TabLeader});
      pa.TabAlign = rvtaLeft;
      pa.TabLeader.clear();
      break;
    // A side word draws nothing yet. It notes where the style, width, colour and spacing words
    // that follow apply, and ApplyBorder reads that note.
    case Kw::brdrt: g.Border = BorderTarget::Para, g.BorderSide = rvbTop; break;
    case Kw::brdrb: g.Border = BorderTarget::Para, g.BorderSide = rvbBottom; break;
    case Kw::brdrl: g.Border = BorderTarget::Para, g.BorderSide = rvbLeft; break;
    case Kw::brdrr: g.Border = BorderTarget::Para, g.BorderSide = rvbRight; break;
    case Kw::box: g.Border = BorderTarget::Para, g.BorderSide = rvbAll; break;
    case Kw::clbrdrt:
    case Kw::clbrdrb:
    case Kw::clbrdrl:
    // For cells and rows the side is not kept, since their definitions hold just one flag for
    // borders.
    case Kw::clbrdrr: g.Border = BorderTarget::Cell; break;
    case Kw::trbrdrt:
    case Kw::trbrdrb:
    case Kw::trbrdrl:
    case Kw::trbrdrr:
    case Kw::trbrdrh:
    case Kw::trbrdrv: g.Border = BorderTarget::Row; break;
    case Kw::brdrs:
    case Kw::brdrdb:
    case Kw::brdrth:
    case Kw::brdrtriple:
    case Kw::brdrnone:
    case Kw::brdrw:
    case Kw::brdrcf:
    case Kw::brsp: ApplyBorder(kw, param); break;
    case Kw::cbpat: pa.Shading = param; break;
    case Kw::line:
      if (g.D == Dest::Normal) {
        FinishRun();
        // A break at the very start of a paragraph needs something before it, so an empty text
        // item stands for the first line.
        if (FParaItems.empty()) PutItem(std::make_unique<TRVTextItemInfo>(QString(), TextStyleFor(ch, g.Link, nullptr)));
        FNextBR = true;
      }
      break;
    case Kw::tab:
      // A hidden tab goes to Text instead, which drops it like other hidden text. In other
      // destinations the tab becomes a plain character of what is being collected.
      if (g.D == Dest::Normal && !(ch.Hidden && !FOpt.KeepHiddenText)) {
        FinishRun();
        PutItem(std::make_unique<TRVTabItemInfo>(TextStyleFor(ch, g.Link, nullptr)));
      } else {
        Text(QStringLiteral("\t"));
      }
      break;
    case Kw::page:
      if (g.D == Dest::Normal) {
        FinishRun();
        // An open paragraph is closed before the flag is set, so the break applies to what comes
        // next. With nothing pending no empty paragraph is made.
        if (!FParaItems.empty()) EndParagraph(true);
        FPageBreak = true;
      }
      break;
    case Kw::sect:
      if (g.D == Dest::Normal) {
        FinishRun();
        if (!FParaItems.empty()) EndParagraph(true);
      }
      break;
    case Kw::emdash: Text(QString(QChar(0x2014))); break;
    case Kw::endash: Text(QString(QChar(0x2013))); break;
    case Kw::bullet: Text(QString(QChar(0x2022))); break;
    case Kw::lquote: Text(QString(QChar(0x2018))); break;
    case Kw::rquote: Text(QString(QChar(0x2019))); break;
    case Kw::ldblquote: Text(QString(QChar(0x201C))); break;
    case Kw::rdblquote: Text(QString(QChar(0x201D))); break;
    // Row definitions start afresh here; a row without its own \trowd uses the previous one.
    case Kw::trowd: RowDefFor() = TRowDef(); FPendingCell = TCellDef(); break;
    case Kw::cellx: {
      TRowDef& def = RowDefFor();
      // The cell's properties come before \cellx, which completes the cell with its right edge.
      // The pending cell is reset even when the limit is reached, so its merge flags and colour do
      // not leak into the next.
      if (int(def.Cells.size()) < kMaxRowsOrCols) {
        FPendingCell.Right = param;
        def.Cells.push_back(FPendingCell);
      }
      FPendingCell = TCellDef();
      break;
    }
    case Kw::trgaph: RowDefFor().Gaph = param; break;
    case Kw::trleft: RowDefFor().Left = param; break;
    case Kw::clmgf: FPendingCell.MergeFirst = true; break;
    case Kw::clmrg: FPendingCell.Merged = true; break;
    case Kw::clvmgf: FPendingCell.VMergeFirst = true; break;
    case Kw::clvmrg: FPendingCell.VMerged = true; break;
    case Kw::clcbpat: FPendingCell.Color = param; break;
    case Kw::clvertalt: FPendingCell.VAlign = rvcTop; break;
    case Kw::clvertalc: FPendingCell.VAlign = rvcMiddle; break;
    case Kw::clvertalb: FPendingCell.VAlign = rvcBottom; break;
    case Kw::intbl: pa.InTable = true; break;
    // Level 0 means outside tables, so it also cancels an earlier \intbl.
    case Kw::itap: pa.Itap = std::clamp(param, 0, 1000); if (pa.Itap == 0) pa.InTable = false; break;
    case Kw::cell: if (g.D == Dest::Normal) EndCell(1); break;
    // The outermost table is level 1, so a nested cell is at least level 2 even if \itap is
    // missing or smaller.
    case Kw::nestcell: if (g.D == Dest::Normal) EndCell(std::max(2, pa.Itap)); break;
    case Kw::row: EndRow(1); break;
    case Kw::nestrow: EndRow(std::max(2, pa.Itap)); break;
    case Kw::nesttableprops: g.InNestProps = true; break;
    case Kw::nonesttables: g.D = Dest::Skip; break;
    case Kw::listtable:
      if (FOpt.ReadLists) g.D = Dest::ListTable, FHaveListTable = true;
      else g.D = Dest::Skip;
      break;
    case Kw::list:
      // Each list word works only inside its parent: table, list, level, level text. The test
      // keeps a misplaced word from starting a list in the wrong destination.
      if (g.D == Dest::ListTable) {
        g.D = Dest::List;
        FCurList = {};
        FCurListId = 0;
      }
      break;
    case Kw::listlevel:
      if (g.D == Dest::List) {
        g.D = Dest::ListLevel;
        FCurLevel = {};
      }
      break;
    case Kw::listid:
      // The same word names the list being defined and, in an override, the list it points to.
      // This id is what connects FOverrides to FLists.
      if (g.D == Dest::List) FCurListId = param;
      else if (g.D == Dest::ListOverride) FCurOverrideList = param;
      break;
    case Kw::levelnfc:
    case Kw::levelnfcn: if (g.D == Dest::ListLevel) FCurLevel.Nfc = param; break;
    case Kw::levelstartat: if (g.D == Dest::ListLevel) FCurLevel.Level.StartFrom = param; break;
    case Kw::leveltext:
      if (g.D == Dest::ListLevel) {
        g.D = Dest::LevelText;
        FCurLevel.Text.clear();
      }
      break;
    case Kw::listoverridetable: g.D = FOpt.ReadLists ? Dest::ListOverrideTable : Dest::Skip; break;
    case Kw::listoverride:
      if (g.D == Dest::ListOverrideTable) {
        g.D = Dest::ListOverride;
        FCurOverrideLs = FCurOverrideList = 0;
      }
      break;
    case Kw::ls:
      // In the override table \ls defines a number; in a paragraph it refers to one.
      if (g.D == Dest::ListOverride) FCurOverrideLs = param;
      else pa.Ls = param;
      break;
    case Kw::ilvl: pa.Ilvl = std::clamp(param, 0, 8); break;
    case Kw::listtext:
      // The numbers as text, for readers without lists: not shown when the
      // lists are read, but kept to see where the numbering restarts.
      if (FOpt.ReadLists && FHaveListTable) {
        g.D = Dest::ListText;
        FListText.clear();
      }
      break;
    case Kw::pntext:
      // The same for old-style numbers, which the "\pn" group that follows makes into a list.
      if (FOpt.ReadLists) g.D = Dest::Skip;
      break;
    case Kw::pict:
      if (!FOpt.ReadPictures) {
        g.D = Dest::Skip;
      } else {
        // The text before the picture becomes an item first, so that the two keep their order.
        FinishRun();
        g.D = Dest::Pict;
        FPict = TPict();
      }
      break;
    case Kw::pngblip: FPict.Type = TPict::Png; break;
    case Kw::jpegblip: FPict.Type = TPict::Jpeg; break;
    case Kw::dibitmap: FPict.Type = TPict::Dib; break;
    case Kw::wbitmap: FPict.Type = TPict::None; break;
    case Kw::wmetafile: FPict.Type = TPict::Wmf; break;
    case Kw::emfblip: FPict.Type = TPict::Emf; break;
    case Kw::picw: FPict.PicW = param; break;
    case Kw::pich: FPict.PicH = param; break;
    case Kw::picwgoal: FPict.GoalW = param; break;
    case Kw::pichgoal: FPict.GoalH = param; break;
    case Kw::picscalex: FPict.ScaleX = std::clamp(param, 1, 10000); break;
    case Kw::picscaley: FPict.ScaleY = std::clamp(param, 1, 10000); break;
    case Kw::bin: break;
    case Kw::field:
      // The groups for instruction and result both lie inside this one and inherit the index,
      // which is how the result finds its instruction.
      if (FFields.size() < 100000) {
        FFields.push_back({});
        g.Field = int(FFields.size()) - 1;
      }
      break;
    case Kw::fldinst: g.D = Dest::FieldInst; break;
    case Kw::fldrslt:
      if (g.Field >= 0) {
        const QString inst = FFields[size_t(g.Field)].Inst.trimmed();
        if (inst.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive)) {
          QString url, anchor;
          // For HYPERLINK "a.htm" \l "top" the parts after the nine letters are a blank, a.htm,
          // \l, top and an empty end. Part 1 becomes the address, part 3 follows \l and becomes
          // the anchor, and the link is a.htm#top.
          const QStringList parts = inst.mid(9).split(QLatin1Char('"'));
          // Quoted arguments are at odd positions; "\l" before one marks an anchor.
          for (int k = 1; k < parts.size(); k += 2) {
            if (parts[k - 1].trimmed().endsWith(QLatin1String("\\l"))) anchor = parts[k];
            else if (url.isEmpty()) url = parts[k];
          }
          // A single part means there were no quotes; the address then runs to the first space.
          if (url.isEmpty() && parts.size() == 1) url = inst.mid(9).trimmed().section(QLatin1Char(' '), 0, 0);
          if (!anchor.isEmpty()) url += QLatin1Char('#') + anchor;
          // Set on the result's group, so the text in it and in its inner groups is linked, and
          // the link ends with the group.
          g.Link = url;
        }
      }
      g.D = Dest::Normal;
      break;
    case Kw::bkmkstart: g.D = Dest::Bookmark; FDestText.clear(); break;
    case Kw::object:
    case Kw::shp: g.D = Dest::SkipUntilResult; break;
    case Kw::result:
    case Kw::shprslt: break;
    case Kw::shppict: break;
    case Kw::nonshppict: g.D = Dest::Skip; break;
    // RTF gives page measures in twips, 1440 to the inch: a width of 12240 becomes 8.5.
    case Kw::paperw: FDoc.PageWidth = param / 1440.0, FDocParams = true; break;
    case Kw::paperh: FDoc.PageHeight = param / 1440.0, FDocParams = true; break;
    case Kw::margl: FDoc.LeftMargin = param / 1440.0, FDocParams = true; break;
    case Kw::margr: FDoc.RightMargin = param / 1440.0, FDocParams = true; break;
    case Kw::margt: FDoc.TopMargin = param / 1440.0, FDocParams = true; break;
    case Kw::margb: FDoc.BottomMargin = param / 1440.0, FDocParams = true; break;
    case Kw::headery: FDoc.HeaderY = param / 1440.0, FDocParams = true; break;
    case Kw::footery: FDoc.FooterY = param / 1440.0, FDocParams = true; break;
    case Kw::landscape: FDoc.Orientation = 1, FDocParams = true; break;
    case Kw::pn:
      if (FOpt.ReadLists) {
        g.D = Dest::Pn;
        // Starts from a clean record, so that nothing carries over from the paragraph before.
        FPn = TPn();
      } else {
        g.D = Dest::Skip;
      }
      break;
    case Kw::pnlvlblt: FPn.Bullet = true; break;
    case Kw::pnlvlbody: FPn.Bullet = false; break;
    case Kw::pnlvlcont: FPn.Continue = true; break;
    case Kw::pndec: FPn.Type = rvlstDecimal; break;
    case Kw::pnucltr: FPn.Type = rvlstUpperAlpha; break;
    case Kw::pnlcltr: FPn.Type = rvlstLowerAlpha; break;
    case Kw::pnucrm: FPn.Type = rvlstUpperRoman; break;
    case Kw::pnlcrm: FPn.Type = rvlstLowerRoman; break;
    // Accepted directly inside \pn only. Its own group ends the text, and the collected part stays
    // in FPn.
    case Kw::pntxtb: if (g.D == Dest::Pn) g.D = Dest::PnTextBefore; break;
    case Kw::pntxta: if (g.D == Dest::Pn) g.D = Dest::PnTextAfter; break;
    case Kw::pnf: FPn.Font = param; break;
    case Kw::pnstart: FPn.Start = std::clamp(param, 0, 1000000); break;
    case Kw::skipdest: g.D = Dest::Skip; break;
  }
  return true;
}

void TRTFParser::ApplyBorder(Kw kw, int param) {
  TGroup& g = G();
  // Cells and rows keep no style, width or colour; a border word other than brdrnone just switches
  // their borders on.
  if (g.Border == BorderTarget::Cell) {
    if (kw != Kw::brdrnone) FPendingCell.Borders = true;
    return;
  }
  if (g.Border == BorderTarget::Row) {
    if (kw != Kw::brdrnone) RowDefFor().Borders = true;
    return;
  }
  if (g.Border != BorderTarget::Para) return;
  TRVBorder& b = g.Pa.Border;
  switch (kw) {
    case Kw::brdrs: b.Style = rvbSingle; break;
    case Kw::brdrdb: b.Style = rvbDouble; break;
    case Kw::brdrth: b.Style = rvbThickOutside; break;
    case Kw::brdrtriple: b.Style = rvbTriple; break;
    // Takes the named side out and leaves the others as they are. The early return also skips the
    // code below that would show the side.
    case Kw::brdrnone: b.VisibleBorders &= quint8(~g.BorderSide); return;
    case Kw::brdrw: b.Width = std::clamp(TwipsToPixels(param), 1, 100); return;
    case Kw::brdrcf: b.Color = ColorAt(param, clWindowText); return;
    case Kw::brsp: {
      const int px = std::clamp(TwipsToPixels(param), 0, 1000);
      // BorderSide is a set of bits: \box names four sides at once, so the sides are tested one by
      // one rather than with else.
      if (g.BorderSide & rvbLeft) b.BorderOffsets.Left = px;
      if (g.BorderSide & rvbTop) b.BorderOffsets.Top = px;
      if (g.BorderSide & rvbRight) b.BorderOffsets.Right = px;
      if (g.BorderSide & rvbBottom) b.BorderOffsets.Bottom = px;
      return;
    }
    default: return;
  }
  // The sides named are the sides that show.
  if (!g.Pa.BorderSeen) b.VisibleBorders = 0;
  // The set is emptied at the first style word alone, so sides add up: \brdrt\brdrs\brdrb\brdrs
  // shows top and bottom. The style itself is shared, and the last one given counts.
  g.Pa.BorderSeen = true;
  b.VisibleBorders |= g.BorderSide;
}

// ------------------------------------------------------------------ styles

int TRTFParser::CodePageOfFont(int font) const {
  // A negative number means the text named no font, so the document's default font decides.
  const auto it = FFonts.find(font < 0 ? FDefFont : font);
  if (it == FFonts.end()) return FCodePage;
  if (it->second.Charset == SYMBOL_CHARSET) return -2;  // bytes kept as they are
  const int cp = CharsetToCodePage(it->second.Charset, FCodePage);
  // A 0 for the charset leaves the document's own code page in force.
  return cp == 0 ? FCodePage : cp;
}

bool TRTFParser::IsSymbolFont(int font) const {
  const auto it = FFonts.find(font < 0 ? FDefFont : font);
  if (it == FFonts.end()) return false;
  // The charset decides first; the names catch symbol fonts declared with an ordinary charset.
  if (it->second.Charset == SYMBOL_CHARSET) return true;
  const QString name = it->second.Name.trimmed();
  return name.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0 ||
         name.startsWith(QLatin1String("Wingdings"), Qt::CaseInsensitive) ||
         name.compare(QLatin1String("Webdings"), Qt::CaseInsensitive) == 0;
}

namespace {

// The bullets of the symbol fonts word processors put in lists, by the byte
// they are written as (symbol fonts also appear as U+F000 plus the byte). The
// Wingdings faces read as Wingdings, every other symbol face as Symbol; a byte
// the Symbol face leaves empty is the plain bullet.
QChar SymbolBullet(const QString& fontName, uchar code) {
  if (fontName.startsWith(QLatin1String("Wingdings"), Qt::CaseInsensitive)) return QChar(WingdingsToUnicode(code));
  if (const char16_t u = SymbolToUnicode(code)) return QChar(u);
  return QChar(0x2022);
}

}  // namespace

QString TRTFParser::MarkerText(const QString& raw, int font, bool bullet) const {
  QString out;
  out.reserve(raw.size());
  if (bullet && IsSymbolFont(font)) {
    const QString name = FontName(font);
    for (QChar ch : raw) {
      // Symbol characters appear as the byte or as U+F000 plus the byte. Both come down to the low
      // byte, so U+F0B7 and U+00B7 give the same bullet.
      const ushort u = ch.unicode();
      if (u < 9 || u == ' ') out += ch;  // placeholders and spaces stay
      else if (u < 0x100 || (u >= 0xF000 && u <= 0xF0FF)) out += SymbolBullet(name, uchar(u & 0xFF));
      else out += ch;
    }
    return out;
  }
  const int cp = CodePageOfFont(font);
  for (QChar ch : raw) {
    const ushort u = ch.unicode();
    // Bytes above ASCII were kept as they came; U+0080…U+009F never are text.
    if (u >= 0x80 && u <= 0xFF && cp != -2) out += RVFromCodePage(QByteArray(1, char(u)), cp);
    // U+F020…U+F0FF is where only a symbol face draws anything: a bullet
    // written so is that face's bullet even when its font is one the table
    // does not hold (office converters name a font number they never define).
    else if (bullet && u >= 0xF020 && u <= 0xF0FF) out += SymbolBullet(FontName(font), uchar(u & 0xFF));
    else out += ch;
  }
  return out;
}

QString TRTFParser::FontName(int font) const {
  const auto it = FFonts.find(font < 0 ? FDefFont : font);
  if (it == FFonts.end() || it->second.Name.isEmpty()) return QStringLiteral("Arial");
  return it->second.Name;
}

TColor TRTFParser::ColorAt(int index, TColor fallback) const {
  // The fallback serves indexes outside the table and also empty entries, which stand for an
  // automatic colour.
  if (index < 0 || index >= int(FColors.size()) || !FColors[size_t(index)]) return fallback;
  return QColorToTColor(*FColors[size_t(index)]);
}

int TRTFParser::TextStyleFor(const TCharProps& ch, const QString& link, QString* tag) {
  if (tag) *tag = link;
  // In this mode the document's formatting is ignored. The bounds make the result 0 when the
  // collection is empty.
  if (FOpt.StyleMode == rvrsUseSpecified)
    return std::clamp(FOpt.TextStyleNo, 0, std::max(0, int(FStyle.TextStyles.size()) - 1));
  TFontInfo f;
  f.Standard = false;
  f.Unicode = true;
  if (ch.CharStyle >= 0 && FCharStyleNames.contains(ch.CharStyle)) f.StyleName = FCharStyleNames.value(ch.CharStyle);
  f.FontName = FontName(ch.Font);
  const auto font = FFonts.find(ch.Font < 0 ? FDefFont : ch.Font);
  f.Charset = font == FFonts.end() ? DEFAULT_CHARSET : font->second.Charset;
  // Half-points are rounded up to whole points: 21 gives 11. The minimum is 1.
  f.Size = std::max(1, (ch.HalfPoints + 1) / 2);
  f.Color = ColorAt(ch.Fore, clWindowText);
  f.BackColor = ColorAt(ch.Back, clNone);
  f.Style = quint8((ch.Bold ? fsBold : 0) | (ch.Italic ? fsItalic : 0) | (ch.Underline >= 0 ? fsUnderline : 0) |
                   (ch.Strike ? fsStrikeOut : 0));
  if (ch.Underline >= 0) f.UnderlineType = TRVUnderlineType(ch.Underline);
  f.StyleEx = ch.Caps ? rvfsAllCaps : 0;
  f.SubSuperScriptType = ch.SubSuper;
  f.VShift = ch.Up == 0 ? 0 : ch.Up * 100 / std::max(1, ch.HalfPoints);
  f.CharSpacing = TwipsToPixels(ch.SpacingTwips);
  f.CharScale = ch.Scale;
  f.BiDiMode = ch.Rtl ? rvbdRightToLeft : rvbdUnspecified;
  // Links get one look here, whatever colour the text had, and this happens before the lookup so
  // that it is part of the style found or added.
  if (!link.isEmpty()) {
    f.Jump = true;
    f.Color = clBlue;
    f.Style |= fsUnderline;
  }
  int styleNo;
  // Neighbouring runs often look alike, so the last result is kept and saves a search through the
  // styles.
  if (FLastTextKeyStyle >= 0 && FLastTextKey == f) {
    styleNo = FLastTextKeyStyle;
  } else {
    styleNo = FStyle.FindTextStyle(f, rvscFull);
    if (styleNo < 0) {
      // Without an exact match, this mode falls back on the style of the same name, or on style 0.
      // The other mode adds a style until there are 30000, then uses 0 as well.
      if (FOpt.StyleMode == rvrsUseClosest) {
        styleNo = std::max(0, FStyle.FindTextStyleByName(f.StyleName));
      } else if (FStyle.TextStyles.size() < 30000) {
        styleNo = FStyle.AddTextStyle(f);
      } else {
        styleNo = 0;
      }
    }
    // Stored before the hyperlink handler runs, so a style the handler picks for one link is not
    // reused for the next text.
    FLastTextKey = f;
    FLastTextKeyStyle = styleNo;
  }
  if (!link.isEmpty() && FEvents && FEvents->OnReadHyperlink) {
    QString t = link, itemName;
    FEvents->OnReadHyperlink(FEvents, link, QString(), rvlfRTF, styleNo, t, itemName);
    if (tag) *tag = t;
    // The handler may have changed the number, so it is checked before items use it.
    if (styleNo < 0 || styleNo >= FStyle.TextStyles.size()) styleNo = 0;
  }
  return styleNo;
}

int TRTFParser::ParaStyleFor(const TParaProps& pa) {
  if (FOpt.StyleMode == rvrsUseSpecified)
    return std::clamp(FOpt.ParaStyleNo, 0, std::max(0, int(FStyle.ParaStyles.size()) - 1));
  TParaInfo s;
  s.Standard = false;
  if (pa.ParaStyle >= 0 && FParaStyleNames.contains(pa.ParaStyle)) s.StyleName = FParaStyleNames.value(pa.ParaStyle);
  s.Alignment = pa.Align;
  s.BiDiMode = pa.Rtl ? rvbdRightToLeft : rvbdUnspecified;
  s.FirstIndent = TwipsToPixels(pa.Fi);
  s.LeftIndent = TwipsToPixels(pa.Li);
  s.RightIndent = TwipsToPixels(pa.Ri);
  s.SpaceBefore = TwipsToPixels(pa.Sb);
  s.SpaceAfter = TwipsToPixels(pa.Sa);
  // Spacing in twips against a single line of 240; exact and at-least spacing are taken as proportional.
  if (pa.Sl != 0) s.LineSpacing = std::clamp(std::abs(pa.Sl) * 100 / 240, 50, 1000);
  s.Options = quint16((pa.Keep ? rvpaoKeepLinesTogether : 0) | (pa.KeepNext ? rvpaoKeepWithNext : 0));
  // A border needs both a style and a visible side. Otherwise the style keeps its default border,
  // so that equal-looking paragraphs share one style.
  if (pa.Border.Style != rvbNone && pa.Border.VisibleBorders != 0) s.Border = pa.Border;
  s.Background.Color = ColorAt(pa.Shading, clNone);
  s.Tabs = pa.Tabs;
  // Paragraphs in a row usually share their properties, so the last answer is tried first.
  if (FLastParaStyle >= 0 && FLastParaKey == s) return FLastParaStyle;
  int paraNo = -1;
  // A heading keeps its style name even where its looks equal body text's:
  // readers of the document (the Office import) find the headings by it.
  static const QRegularExpression heading(QStringLiteral("^heading\\s*\\d$"), QRegularExpression::CaseInsensitiveOption);
  // Exactly one digit is accepted: "heading 1" matches, "heading 10" does not. For a match the
  // name has to be equal as well as the looks.
  if (heading.match(s.StyleName.trimmed()).hasMatch()) {
    for (int i = 0; i < FStyle.ParaStyles.size() && paraNo < 0; ++i)
      if (FStyle.ParaStyles[i].StyleName == s.StyleName && SameParaStyle(FStyle.ParaStyles[i], s, rvscFull)) paraNo = i;
  } else {
    paraNo = FStyle.FindParaStyle(s, rvscFull);
  }
  if (paraNo < 0) {
    if (FOpt.StyleMode == rvrsUseClosest) paraNo = std::max(0, FStyle.FindParaStyleByName(s.StyleName));
    else if (FStyle.ParaStyles.size() < 30000) paraNo = FStyle.AddParaStyle(s);
    else paraNo = 0;
  }
  FLastParaKey = s;
  FLastParaStyle = paraNo;
  return paraNo;
}

int TRTFParser::ListStyleFor(int ls) {
  // Answers are remembered by override number, including -1 for a list that was not found, so each
  // number is resolved once.
  const auto known = FListStyleNo.find(ls);
  if (known != FListStyleNo.end()) return known->second;
  int listNo = -1;
  const auto over = FOverrides.find(ls);
  // An unknown override gives id 0, which FLists does not contain, so the result is -1.
  const int listId = over != FOverrides.end() ? over->second : 0;
  const auto list = FLists.find(listId);
  if (list != FLists.end()) {
    listNo = FStyle.FindListStyle(list->second);
    // An equal list style is reused. A new one is not added when the caller has fixed the styles
    // to use, nor beyond 10000.
    if (listNo < 0 && FOpt.StyleMode != rvrsUseSpecified && FStyle.ListStyles.size() < 10000)
      listNo = FStyle.AddListStyle(list->second);
  }
  FListStyleNo[ls] = listNo;
  return listNo;
}

}  // namespace zeruzi::rv::rtfread
