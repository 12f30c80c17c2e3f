// topic_html_writer.cpp
//
// The two save variants of the topic HTML writer: head, document walk and end,
// hyperlinks, checkpoint anchors and the HTML text of text items. What a
// non-text item writes is in html_items.cpp. Output is collected in a buffer
// that is handed to the file as it grows, so a failed save keeps what was
// written before the failure.
#include "compile/topic_html_writer.h"

#include "compile/html_css.h"
#include "compile/html_writer_state.h"
#include "compile/text_encoding.h"
#include "compile/topic_switches.h"

#include "app/diagnostic_log.h"
#include "platform/sys/codepage.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace zeruzi {

using namespace rv;

// ------------------------------------------------------------ state

THtmlSave::THtmlSave(TCustomRichView& owner, QIODevice& file, const QString& path, const QString& imagesPrefix,
                     TRVSaveOptions options, bool useCss)
    : Owner(owner), Style(*owner.Style()), File(file), Path(path), ImagesPrefix(imagesPrefix), Options(options),
      UseCss(useCss) {
  // True when text in style 0 can stand without a span: the style exists, is no link, has no
  // background colour of its own, and rvsoNoDefCSSStyle is off. WriteCssBody relies on this to
  // leave such text bare.
  Style0Default = !Style.TextStyles.isEmpty() && !Style.TextStyles[0].Jump &&
                  Style.TextStyles[0].BackColor == clNone && !(options & rvsoNoDefCSSStyle);
}

QByteArray THtmlSave::Slash() const { return XhtmlSlash(Options); }

// Font tags are built as 8-bit text in code page 0. On a UTF-8 page they must be recoded, or a
// font name with non-ASCII letters would put invalid bytes into the file.
QByteArray THtmlSave::FontMarkup(const QByteArray& markup) const {
  return UTF8() ? AnsiToUtf8InCodePage(0, markup) : markup;
}

namespace {

// A page whose first style takes the default charset is written in, and
// names, the document's default code page.
QByteArray DefaultCharsetName(const TRVStyle& style) {
  return CodePageToHtmlCharsetName(ResolveCodePage(style.DefCodePage));
}

}  // namespace

// Chooses the encoding that Enc and ItemText write in. The tests follow the same order as
// HeadCharset, so that the bytes agree with the charset named in the head; change the two
// together.
int THtmlSave::PageCodePage() const {
  if (UTF8()) return kUtf8CodePage;
  // Code pages 0 and 1 do not count as a choice, and one without an HTML name is passed over
  // because the head could not declare it.
  if (FrameCodePage > 1 && !CodePageToHtmlCharsetName(FrameCodePage).isEmpty()) return FrameCodePage;
  if (Style.TextStyles.isEmpty()) return kAsciiCodePage;
  const int charset = Style.TextStyles[0].Charset;
  if (charset == DEFAULT_CHARSET && DefaultCharsetName(Style).size()) return ResolveCodePage(Style.DefCodePage);
  // With no name to declare, the page keeps to ASCII and everything else becomes character
  // references, which read the same whatever encoding the browser assumes.
  if (CharsetToHtmlCharsetName(charset).isEmpty() || charset == 255) return kAsciiCodePage;
  return CharsetToCodePage(charset, Style.DefCodePage);
}

// Characters the page's code page lacks become character references rather than being lost.
// Nothing is escaped here, so plain text must be escaped before it is passed in.
QByteArray THtmlSave::Enc(const QString& text) const {
  return UTF8() ? text.toUtf8() : UnicodeToCodePageOrReferences(PageCodePage(), text);
}

// The body loops call this between items, so the buffer can pass the limit of 262144 bytes by the
// size of what the last item wrote.
void THtmlSave::FlushIfLarge() {
  if (Out.size() >= 256 * 1024) Flush();
}

// A short write counts as a failure and throws; WriteDocument turns that into a log entry and a
// false result. Out is cleared only once the device has taken all of it.
void THtmlSave::Flush() {
  if (Out.isEmpty()) return;
  if (File.write(Out) != Out.size()) throw std::runtime_error(File.errorString().toStdString());
  Out.clear();
}

// Checked access to a text style. An index outside the list throws and so ends the save, instead
// of reading past the list.
const TFontInfo& THtmlSave::TextStyle(int styleNo) const {
  if (styleNo < 0 || styleNo >= Style.TextStyles.size()) throw std::out_of_range("text style index out of range");
  return Style.TextStyles[styleNo];
}

const TParaInfo& THtmlSave::ParaStyle(int paraNo) const {
  if (paraNo < 0 || paraNo >= Style.ParaStyles.size()) throw std::out_of_range("paragraph style index out of range");
  return Style.ParaStyles[paraNo];
}

// Finds the text style an item is written in. A tab keeps its style in TextStyleNo, and
// rvsDefStyle stands for the paragraph's DefStyleNo; if that is negative, as with -1, style 0 is
// used.
int THtmlSave::ItemTextStyle(const TCustomRVData& data, int itemNo) const {
  const TCustomRVItemInfo* item = data.GetItem(itemNo);
  int styleNo = item->Kind() == TRVItemKind::Tab ? static_cast<const TRVTabItemInfo*>(item)->TextStyleNo
                                                  : item->StyleNo();
  if (styleNo == rvsDefStyle) {
    const int def = ParaStyle(item->ParaNo).DefStyleNo;
    styleNo = def >= 0 ? def : 0;
  }
  // Called for its range check alone: a bad number throws here, so callers can use the returned
  // one as an index.
  TextStyle(styleNo);
  return styleNo;
}

// Text is left out only when its style is marked as RTF code and not also as HTML code; a style
// with both flags is written.
bool THtmlSave::StyleWritten(const TFontInfo& style) {
  return !((style.Options & rvteoRTFCode) && !(style.Options & rvteoHTMLCode));
}

namespace {

// Text and tabs are the kinds the body loops wrap in font tags or spans. For them ItemTextStyle
// gives a usable style number.
bool HasOwnTextStyle(const TCustomRVItemInfo& item) {
  return item.Kind() == TRVItemKind::Text || item.Kind() == TRVItemKind::Tab;
}

QByteArray Num(int v) { return QByteArray::number(v); }

}  // namespace

// ------------------------------------------------------------ links, anchors, text

QByteArray THtmlSave::LinkTag(TCustomRVData& data, int itemNo, const QByteArray& classAttr) {
  // Returns the opening tag, or an empty array when the item has neither a target nor extra
  // attributes. Callers must write the closing tag only if the result is not empty.
  const TCustomRVItemInfo* item = data.GetItem(itemNo);
  // An item without an index of its own takes the running counter. With FirstJumpNo 100, JumpIndex
  // -1 and JumpCounter 2, the id is 102.
  const int jump = item->JumpIndex >= 0 ? item->JumpIndex : JumpCounter;
  // Advances even when the item has its own index or the link comes to nothing below, so the
  // numbers of later links do not depend on what the handlers return.
  ++JumpCounter;
  const int id = Owner.FirstJumpNo + jump;
  QString target;
  QString extras = MakeHintAttribute(rvsfHTML, item->Hint);
  // OnWriteHyperlink wins over OnURLNeeded and is the one that also receives the extras, already
  // filled with the hint, so it can extend or replace them.
  if (Owner.OnWriteHyperlink) Owner.OnWriteHyperlink(&Owner, id, &data, itemNo, rvsfHTML, target, extras);
  else if (Owner.OnURLNeeded) Owner.OnURLNeeded(&Owner, id, target);
  if (target.isEmpty() && extras.isEmpty()) return {};
  QByteArray tag = "<a";
  if (!classAttr.isEmpty()) tag += ' ' + classAttr;
  if (!target.isEmpty()) tag += " href=\"" + Enc(EscapeHtmlAttribute(target)) + '"';
  // The extras are attribute markup already, so they are encoded but not escaped; escaping them
  // would break their quotes.
  if (!extras.isEmpty()) tag += ' ' + Enc(extras);
  return tag + '>';
}

void THtmlSave::WriteCheckpoint(const TRVCPInfo& cp, bool leadingLineEnd) {
  if (leadingLineEnd) Write("\r\n");
  QString name;
  if ((Options & rvsoUseCheckpointsNames) && !cp.Name.isEmpty())
    name = EscapeHtmlAttribute(cp.Name);
  else
    name = (CPPrefix.isEmpty() ? QStringLiteral("RichViewCheckpoint") : EscapeHtmlAttribute(CPPrefix)) +
           QString::number(CheckpointCounter);
  // A checkpoint with its own name uses up a number too. If the counter stands at 4 on a named
  // one, the next unnamed one becomes "RichViewCheckpoint5" when no prefix is set.
  ++CheckpointCounter;
  WriteLn("<a name=\"" + Enc(name) + "\"></a>");
}

QByteArray THtmlSave::ItemText(TCustomRVData& data, int itemNo, int styleNo) {
  // A handler that clears doDefault replaces the whole text. Its result is encoded but not
  // escaped, so it goes into the page as markup.
  if (Owner.OnSaveItemToFile) {
    QString out;
    bool doDefault = true;
    Owner.OnSaveItemToFile(&Owner, Path, &data, itemNo, rvsfHTML, UTF8(), out, doDefault);
    if (!doDefault) return Enc(out);
  }
  const auto* item = static_cast<const TRVTextItemInfo*>(data.GetItem(itemNo));
  const QString& text = item->Text;
  // An empty text that is alone on its line would give an element without height. A line break
  // keeps the blank line visible; a null next item means the document ends here.
  if (text.isEmpty() && !item->SameAsPrev) {
    const TCustomRVItemInfo* next = data.GetItem(itemNo + 1);
    if (!next || next->IsParaStart()) return "<br" + Slash() + '>';
  }
  const TFontInfo& font = TextStyle(styleNo);
  const bool asCode = font.Options & rvteoHTMLCode;
  const int charset = font.Charset;
  // This code page serves only the symbol text below, where the 8-bit codes of the font are
  // wanted. Ordinary text goes by the page's code page instead.
  const int codePage = charset == DEFAULT_CHARSET ? Style.DefCodePage : CharsetToCodePage(charset, Style.DefCodePage);
  // The name must match as a whole, though "SYMBOL" counts as well. Without CSS, text in this font
  // is handled like any other.
  const bool symbol = UseCss && font.FontName.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0;
  // The text is what the author typed; a style's charset only says which
  // 8-bit code page the style has. Whatever the page's own code page lacks is
  // written as character references, never as "?".
  if (font.Unicode) {
    if (symbol) return RawUnicodeSymbolTextToHtml(text);
    if (UTF8()) return RawUnicodeToHtml(text, asCode);
    // With conversion switched off, everything beyond ASCII is written as numeric references, so
    // the result does not depend on the page's encoding.
    if (!BO_HTML_CONVERT_TO_ANSI) return RawUnicodeToHtmlEntities(text, asCode);
    int cp = PageCodePage();
    // When the charset option is on, the configured description replaces the page's code page; a
    // description that is not in the table gives code page 0.
    if (BO_HTML_USE_CHARSET && !GetCodePageFromDescription(S_HTML_CODE_PAGE, cp)) cp = 0;
    return UnicodeToHtmlInCodePage(cp, text, asCode);
  }
  // Symbol text stands for the font's own byte codes.
  if (symbol) return SymbolTextToHtml(RawUnicodeToAnsi(codePage, text));
  // UTF-8 needs no branch of its own here: PageCodePage returns kUtf8CodePage for it, which this
  // call writes as UTF-8.
  return UnicodeToHtmlInCodePage(PageCodePage(), text, asCode);
}

// ------------------------------------------------------------ SaveHTML body

namespace {

// Left alignment and an unset text direction add no attribute, since they are what the browser
// assumes or inherits.
QByteArray PlainParagraphTag(const THtmlSave& s, const TCustomRVItemInfo& item) {
  const TParaInfo& para = s.ParaStyle(item.ParaNo);
  QByteArray tag = "<div";
  switch (para.Alignment) {
    case rvaRight: tag += " align=" + HtmlStrValue("right", s.Options); break;
    case rvaCenter: tag += " align=" + HtmlStrValue("center", s.Options); break;
    case rvaJustify: tag += " align=" + HtmlStrValue("justify", s.Options); break;
    default: break;
  }
  if (para.BiDiMode == rvbdLeftToRight) tag += " dir=" + HtmlStrValue("LTR", s.Options);
  else if (para.BiDiMode == rvbdRightToLeft) tag += " dir=" + HtmlStrValue("RTL", s.Options);
  // A page break has no plain HTML form, so even this variant needs a style attribute for it; it
  // is written only if rvsoForceNonTextCSS permits.
  if ((s.Options & rvsoForceNonTextCSS) && item.PageBreakBefore) tag += " style=\"page-break-before: always;\"";
  return tag + '>';
}

// Brings the level into the range the list has: level 5 in a list of three levels gives 2, a
// negative one gives 0. The list must have at least one level, which holds for the open markers
// passed in, as MarkerListLevel has found a level for them.
int MarkerLevel(const TRVStyle& style, const TRVMarkerItemInfo& m) {
  return std::clamp(m.Level, 0, int(style.ListStyles[m.ListNo].Levels.size()) - 1);
}

}  // namespace

// Walks the items once and keeps track of the open tags: paraOpen for a div, liOpen for a list
// item, and openMarker for the list around it. openMarker outlives the closing of its list item,
// because the next marker needs it to work out which levels to open or close.
void THtmlSave::WritePlainBody(TCustomRVData& data, TColor docColor) {
  const TFontInfo& normal = TextStyle(0);
  // The font tag of style 0 encloses the whole body, so items in style 0 write no font tag and
  // other styles are written relative to it. The closing call after the loop tests the same
  // option, and the two must stay paired.
  if (!(Options & rvsoDefault0Style)) WriteLn(FontMarkup(HtmlOpenFontTag(normal, normal, false, Options)));
  bool paraOpen = false, liOpen = false;
  const TRVMarkerItemInfo* openMarker = nullptr;
  // Does nothing when no list is open, so paragraphs outside lists can call it without a test.
  auto closeList = [&] {
    if (!openMarker) return;
    WriteListLevelTags(Style.ListStyles[openMarker->ListNo], Out, MarkerLevel(Style, *openMarker), false, -1);
    openMarker = nullptr;
  };
  const int count = data.ItemCount();
  for (int i = 0; i < count; ++i) {
    TCustomRVItemInfo* item = data.GetItem(i);
    if (!item->SameAsPrev) {
      // A line break inside a paragraph leaves its element open. Otherwise a new paragraph begins
      // and whichever element was open is closed first.
      if (item->BR) {
        WriteLn("<br" + Slash() + '>');
      } else {
        if (liOpen) WriteLn("</li>");
        liOpen = false;
        if (paraOpen) WriteLn("</div>");
        paraOpen = false;
      }
    }
    if (item->IsParaStart()) {
      const auto* marker = item->Kind() == TRVItemKind::Marker ? static_cast<const TRVMarkerItemInfo*>(item) : nullptr;
      const TRVListLevel* level = marker ? MarkerListLevel(Style, marker->ListNo, marker->Level) : nullptr;
      const QByteArray pageBreak = ((Options & rvsoForceNonTextCSS) && item->PageBreakBefore)
                                       ? QByteArray(" style=\"page-break-before: always;\"")
                                       : QByteArray();
      if (level && !MarkerAsText(*marker)) {
        // A marker of another list ends the old list completely. Within the same list
        // WriteListTransition starts from openMarker, so that must not be updated until the call
        // is done.
        if (openMarker && openMarker->ListNo != marker->ListNo) closeList();
        WriteListTransition(*marker, Out, openMarker, false, Style);
        openMarker = marker;
        liOpen = true;
        // The number is written out because a list interrupted by a normal paragraph is closed and
        // opened again; without it the browser would count from the start. A Counter of 7 gives
        // value 7.
        if (IsNumberedListLevel(*level)) Write("<li value=" + HtmlIntValue(marker->Counter, Options) + pageBreak + '>');
        else Write("<li" + pageBreak + '>');
      } else if (marker) {
        // Reached by markers written as text and by those whose list level was not found. They
        // become ordinary paragraphs, and WriteItemHTML is still called for the marker below.
        closeList();
        Write(PlainParagraphTag(*this, *item));
        paraOpen = true;
      } else {
        // A line closes a list too: an <hr> is no list item.
        closeList();
        if (item->Kind() != TRVItemKind::Break) {
          Write(PlainParagraphTag(*this, *item));
          paraOpen = true;
        }
      }
    }
    // The anchor comes before the link tag and is complete in itself, since HTML does not allow
    // one a element inside another.
    if (item->Checkpoint) WriteCheckpoint(*item->Checkpoint, true);
    QByteArray link;
    QString hint;
    if (item->IsHyperlinkItem(&Style)) link = LinkTag(data, i, {});
    // LinkTag has already offered the hint as part of its attributes, so a separate span is needed
    // only when there is no link.
    if (link.isEmpty()) hint = MakeHintAttribute(rvsfHTML, item->Hint);
    Write(link);
    if (!HasOwnTextStyle(*item)) {
      WriteItemHTML(data, i, docColor);
      if (item->Kind() == TRVItemKind::Break) Write("\r\n");
    } else {
      const int styleNo = ItemTextStyle(data, i);
      const TFontInfo& font = TextStyle(styleNo);
      if (StyleWritten(font)) {
        if (!hint.isEmpty()) Write("<span " + Enc(hint) + '>');
        if (styleNo != 0) Write(FontMarkup(HtmlOpenFontTag(font, normal, true, Options)));
        if (item->IsText()) Write(ItemText(data, i, styleNo));
        else WriteItemHTML(data, i, docColor);
        if (styleNo != 0) Write(HtmlCloseFontTag(font, normal, true));
        if (!hint.isEmpty()) Write("</span>");
      }
    }
    if (!link.isEmpty()) Write("</a>");
    FlushIfLarge();
  }
  // The list item lies inside the list, so it has to be closed before the list tags are.
  if (liOpen) WriteLn("</li>");
  closeList();
  if (paraOpen) WriteLn("</div>");
  if (!(Options & rvsoDefault0Style)) WriteLn(HtmlCloseFontTag(normal, normal, false));
  if (data.TrailingCheckpoint) WriteCheckpoint(*data.TrailingCheckpoint, false);
}

// ------------------------------------------------------------ SaveHTMLEx body

void THtmlSave::WriteCssBody(TCustomRVData& data, TColor docColor) {
  // What element the current paragraph has open. A table gets a div because a p element may not
  // contain one, and TableWrapped means that a second div for the alignment is open inside it.
  enum class Para { None, Normal, Table, TableWrapped };
  Para para = Para::None;
  bool liOpen = false;
  const TRVMarkerItemInfo* openMarker = nullptr;
  // Style number of the span that is open, or -1000 for none. Real style numbers are never
  // negative here, as ItemTextStyle has checked them.
  int openSpan = -1000;
  const bool inlineCss = Options & rvsoInlineCSS;
  auto closeList = [&] {
    if (!openMarker) return;
    WriteListLevelTags(Style.ListStyles[openMarker->ListNo], Out, MarkerLevel(Style, *openMarker), true, -1);
    openMarker = nullptr;
  };
  auto closePara = [&] {
    // The alignment div is the inner one, so it is closed first and the paragraph's own div after
    // it.
    if (para == Para::TableWrapped) Write("</div>");
    if (para == Para::Table || para == Para::TableWrapped) WriteLn("</div>");
    else if (para == Para::Normal) WriteLn("</p>");
    para = Para::None;
  };
  // The class (or inline style) attribute of a paragraph, page break included;
  // extraStyle joins the same style attribute so that no element gets two.
  auto paraClassAttr = [&](const TCustomRVItemInfo& item, bool forList,
                           const QByteArray& extraStyle = {}) -> QByteArray {
    const QByteArray pageBreak = item.PageBreakBefore ? QByteArray("page-break-before: always;") : QByteArray();
    QByteArray cls, css;
    if (inlineCss) {
      WriteParaStyleCSS(ParaStyle(item.ParaNo), css, nullptr, false, forList, forList);
      css = css.trimmed();
    } else if (item.ParaNo > 0 || (Options & rvsoNoDefCSSStyle)) {
      // The result is dropped on purpose: the call throws on a bad number, which would otherwise
      // yield a class that no rule defines.
      ParaStyle(item.ParaNo);
      cls = "class=" + HtmlStrValue("rvps" + Num(item.ParaNo), Options);
    }
    AddTextWithSpace(css, pageBreak);
    if (!extraStyle.isEmpty()) {
      // Joins the declarations with exactly one semicolon between them: "page-break-before:
      // always;" and "color: red" become "page-break-before: always; color: red".
      if (css.isEmpty()) css = extraStyle;
      else css += (css.endsWith(';') ? " " : "; ") + extraStyle;
    }
    // Inline mode writes the attribute even when it is empty. In class mode it appears only if a
    // page break or an extra style calls for it.
    if (inlineCss || !css.isEmpty()) AddTextWithSpace(cls, "style=\"" + css + '"');
    return cls;
  };
  auto styleClassAttr = [&](int styleNo) -> QByteArray {
    if (inlineCss) {
      QByteArray css;
      WriteTextStyleCSS(TextStyle(styleNo), css, nullptr, false, UTF8());
      return "style=\"" + css.trimmed() + '"';
    }
    return "class=" + HtmlStrValue("rvts" + Num(styleNo), Options);
  };
  // Gives -2000 for a missing item or one without a text style. That differs from the -1000 of
  // openSpan and from real style numbers, so it never counts as the same span.
  auto spanStyleOf = [&](int itemNo) -> int {
    const TCustomRVItemInfo* it = data.GetItem(itemNo);
    return (it && HasOwnTextStyle(*it)) ? ItemTextStyle(data, itemNo) : -2000;
  };
  const int count = data.ItemCount();
  TColor fileColor = docColor;
  for (int i = 0; i < count; ++i) {
    TCustomRVItemInfo* item = data.GetItem(i);
    if (!item->SameAsPrev) {
      // Line ends here only lay out the source. When an element is still open, its closing tag
      // will write the line end, so only a line break needs one.
      if (para != Para::None || liOpen) {
        if (item->BR) Write("\r\n");
      } else {
        Write("\r\n");
      }
    }
    if (item->BR) Write("<br" + Slash() + '>');
    if (item->IsParaStart()) {
      // A list item and a paragraph element are never open together: opening one always follows
      // the closing of the other. Hence one of the two is enough here.
      if (liOpen) {
        WriteLn("</li>");
        liOpen = false;
      } else {
        closePara();
      }
      const TParaInfo& paraStyle = ParaStyle(item->ParaNo);
      // The colour behind the items up to the next paragraph start: the paragraph's background if
      // it has one, otherwise the document's. It is handed to WriteItemHTML.
      fileColor = paraStyle.Background.Color != clNone ? paraStyle.Background.Color : docColor;
      const auto* marker = item->Kind() == TRVItemKind::Marker ? static_cast<const TRVMarkerItemInfo*>(item) : nullptr;
      const TRVListLevel* level = marker ? MarkerListLevel(Style, marker->ListNo, marker->Level) : nullptr;
      // A marker written as text becomes a paragraph with the list form of the paragraph style,
      // and the level's text CSS joins the same attribute.
      if (level && MarkerAsText(*marker)) {
        closeList();
        para = Para::Normal;
        Write("<p " + paraClassAttr(*item, true, GetListLevelTextCSS(*level)) + '>');
      } else if (level) {
        if (openMarker && openMarker->ListNo != marker->ListNo) closeList();
        WriteListTransition(*marker, Out, openMarker, true, Style);
        openMarker = marker;
        liOpen = true;
        QByteArray li = IsNumberedListLevel(*level) ? "<li value=" + HtmlIntValue(marker->Counter, Options)
                                                    : QByteArray("<li");
        const QByteArray cls = paraClassAttr(*item, true, GetMarkerListItemStyle(data, i, *marker, fileColor));
        if (!cls.isEmpty()) li += ' ' + cls;
        Write(li + '>');
      } else if (marker) {
        // The list level is gone: the paragraph still gets its own tags.
        closeList();
        const QByteArray cls = paraClassAttr(*item, false);
        Write(cls.isEmpty() ? QByteArray("<p>") : "<p " + cls + '>');
        para = Para::Normal;
      } else if (item->Kind() == TRVItemKind::Break) {
        // A horizontal line may not stand inside a p element, so no paragraph is opened and
        // nothing has to be closed after it.
        closeList();
        para = Para::None;
      } else if (item->Kind() == TRVItemKind::Table) {
        closeList();
        const QByteArray cls = paraClassAttr(*item, false);
        Write(cls.isEmpty() ? QByteArray("<div>") : "<div " + cls + '>');
        para = Para::Table;
        // The align attribute of a div also moves a table, which text alignment in CSS does not
        // do. XHTML 1.1 has no such attribute, so the wrapper is left out there.
        if (!XHTML() && (paraStyle.Alignment == rvaRight || paraStyle.Alignment == rvaCenter)) {
          Write("<div align=" + QByteArray(paraStyle.Alignment == rvaRight ? "right" : "center") + '>');
          para = Para::TableWrapped;
        }
      } else {
        closeList();
        const QByteArray cls = paraClassAttr(*item, false);
        Write(cls.isEmpty() ? QByteArray("<p>") : "<p " + cls + '>');
        para = Para::Normal;
      }
    }
    if (item->Checkpoint) WriteCheckpoint(*item->Checkpoint, false);
    // No span can be open at this point, because the previous text item keeps its span only for a
    // following item with the same text style.
    if (!HasOwnTextStyle(*item)) {
      QByteArray link;
      if (item->IsHyperlinkItem(&Style)) link = LinkTag(data, i, {});
      Write(link);
      WriteItemHTML(data, i, fileColor);
      if (!link.isEmpty()) Write("</a>");
      FlushIfLarge();
      continue;
    }
    const int styleNo = ItemTextStyle(data, i);
    const TFontInfo& font = TextStyle(styleNo);
    // Skipping leaves no span open: the item before keeps one only for an equal style, and an
    // equal style would have been skipped as well.
    if (!StyleWritten(font)) continue;
    QByteArray link;
    // The link tag carries the text style itself, so linked text needs no span around it.
    if (item->IsHyperlinkItem(&Style)) link = LinkTag(data, i, styleClassAttr(styleNo));
    if (!link.isEmpty()) {
      Write(link);
    } else if (styleNo != openSpan) {
      // Style 0 goes without a span when the page's default rules cover it. Inline CSS has no such
      // rules, so there the span is always written.
      if (styleNo != 0 || !Style0Default || inlineCss) {
        // Text that is HTML code gets the class rvts-1 or a bare span instead of its own style.
        if (font.Options & rvteoHTMLCode) Write(inlineCss ? QByteArray("<span>") : "<span class=" + HtmlStrValue("rvts-1", Options) + '>');
        else Write("<span " + styleClassAttr(styleNo) + '>');
        openSpan = styleNo;
      }
    }
    const QString hint = link.isEmpty() ? MakeHintAttribute(rvsfHTML, item->Hint) : QString();
    if (!hint.isEmpty()) Write("<span " + Enc(hint) + '>');
    if (item->IsText()) Write(ItemText(data, i, styleNo));
    else WriteItemHTML(data, i, fileColor);
    if (!hint.isEmpty()) Write("</span>");
    if (!link.isEmpty()) {
      Write("</a>");
    } else if (openSpan != -1000) {
      const TCustomRVItemInfo* next = data.GetItem(i + 1);
      // Neighbouring items of one style on the same line share a span. For styles 2, 2, 3 the
      // first span encloses two items and closes before the third. Link styles do not share.
      const bool keep = next && next->SameAsPrev && spanStyleOf(i + 1) == openSpan && !font.Jump;
      if (!keep) {
        Write("</span>");
        openSpan = -1000;
      }
    }
    FlushIfLarge();
  }
  // At the end a list can be open only together with its list item, because a paragraph outside
  // the list has already closed it. So closing the list belongs to this branch alone.
  if (liOpen) {
    WriteLn("</li>");
    closeList();
  } else {
    closePara();
  }
  if (data.TrailingCheckpoint) WriteCheckpoint(*data.TrailingCheckpoint, false);
}

// ------------------------------------------------------------ heads and ends

namespace {

// An empty result means that no charset is declared: the meta element and the encoding of the XML
// declaration are then left out.
QByteArray HeadCharset(const THtmlSave& s) {
  if (s.UTF8()) return "UTF-8";
  if (s.FrameCodePage > 1 && !CodePageToHtmlCharsetName(s.FrameCodePage).isEmpty())
    return CodePageToHtmlCharsetName(s.FrameCodePage);
  if (s.Style.TextStyles.isEmpty()) return {};
  if (s.Style.TextStyles[0].Charset == DEFAULT_CHARSET) return DefaultCharsetName(s.Style);
  return CharsetToHtmlCharsetName(s.Style.TextStyles[0].Charset);
}

QByteArray Title(const THtmlSave& s, const QString& title) {
  // The title is text: markup in it must not end the title element.
  QString t = title;
  // The ampersand must come first. Done last, it would turn the "&lt;" made from "<" into
  // "&amp;lt;", and the title would show the reference as text.
  t.replace(QLatin1Char('&'), QLatin1String("&amp;"));
  t.replace(QLatin1Char('<'), QLatin1String("&lt;"));
  t.replace(QLatin1Char('>'), QLatin1String("&gt;"));
  return s.Enc(t);
}

// XML allows nothing in front of this declaration, so the head writers must call it before any
// other output.
void XmlDeclaration(THtmlSave& s, const QByteArray& charset) {
  QByteArray decl = "<?xml version=\"1.0\"";
  if (!charset.isEmpty()) decl += " encoding=\"" + charset + '"';
  s.WriteLn(decl + "?>");
}

// Without a handler the result is empty. Callers encode the code but do not escape it, since it is
// markup.
QString HtmlExtra(THtmlSave& s, TRVHTMLSaveArea area) {
  QString code;
  if (s.Owner.OnSaveHTMLExtra) s.Owner.OnSaveHTMLExtra(&s.Owner, area, s.UseCss, code);
  return code;
}

// The document's own colour comes before that of the style sheet. The result can still be clNone,
// which the heads take as having no background colour to write.
TColor DocumentColor(const TCustomRichView& owner) {
  if (owner.Color != clNone) return owner.Color;
  return owner.Style() ? owner.Style()->Color : clWindow;
}

void WritePlainHead(THtmlSave& s, const QString& title, TColor docColor, const TTopicPageFrame& frame) {
  const QByteArray charset = HeadCharset(s);
  if (s.XHTML()) XmlDeclaration(s, charset);
  s.WriteLn("<html><head><title>" + Title(s, title) + "</title>");
  if (!charset.isEmpty())
    s.WriteLn("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" + charset + '"' + s.Slash() + '>');
  s.Write(s.Enc(HtmlExtra(s, rv_thms_Head)));
  s.Write(frame.headEnd);
  s.WriteLn("</head>");
  s.Write("<body");
  // Attributes from the frame replace the document's background colour, so the body never gets
  // both from here.
  if (!frame.bodyAttributes.isEmpty()) s.Write(' ' + frame.bodyAttributes);
  else if (docColor != clNone) s.Write(" bgcolor=" + ColorToHtmlRgb(docColor, true));
  const TCustomRichView& o = s.Owner;
  if (o.BackgroundStyle != bsNoBitmap && !o.BackgroundBitmap.IsEmpty()) {
    const QString location = s.BackgroundLocation(nullptr, -1, o.BackgroundBitmap, {}, docColor);
    // An empty location means there is no picture to refer to, and the page is written without
    // one.
    if (!location.isEmpty()) {
      s.Write(" background=\"" + MakeHtmlPath(EscapeHtmlAttribute(location), s.Options, s.Style.DefCodePage) + '"');
      if (o.BackgroundStyle != bsTiledAndScrolled) s.Write(" bgproperties=" + HtmlStrValue("fixed", s.Options));
    }
  }
  const QString attr = HtmlExtra(s, rv_thms_BodyAttribute);
  if (!attr.isEmpty()) s.Write(' ' + s.Enc(attr));
  s.WriteLn(" leftmargin=" + HtmlIntValue(o.LeftMargin, s.Options) + " topmargin=" +
            HtmlIntValue(o.TopMargin, s.Options) + " rightmargin=" + HtmlIntValue(o.RightMargin, s.Options) +
            " bottommargin=" + HtmlIntValue(o.BottomMargin, s.Options) + '>');
  s.Write(frame.bodyStart);
  s.Write(s.Enc(HtmlExtra(s, rv_thms_Body)));
}

// The body rule of the document's own margins, colour and background picture.
void WriteDocumentBodyRule(THtmlSave& s, TColor docColor) {
  const TCustomRichView& o = s.Owner;
  s.WriteLn("body {");
  // CSS takes the margins clockwise from the top. Margins of 1 top, 2 right, 3 bottom and 4 left
  // give "1px 2px 3px 4px".
  s.WriteLn("  margin: " + Num(o.TopMargin) + "px " + Num(o.RightMargin) + "px " + Num(o.BottomMargin) + "px " +
            Num(o.LeftMargin) + "px;");
  if (docColor != clNone) s.WriteLn("  background-color: " + ColorToHtmlRgb(docColor, false) + ';');
  if (o.BackgroundStyle != bsNoBitmap && !o.BackgroundBitmap.IsEmpty()) {
    const QString location = s.BackgroundLocation(nullptr, -1, o.BackgroundBitmap, {}, docColor);
    if (!location.isEmpty()) {
      // Indexed directly by BackgroundStyle, so the rows must stay in the order of that
      // enumeration, and a new value needs a row. The empty first row is a placeholder for the
      // case without a picture, which the test above keeps out.
      static const struct { const char* repeat; const char* attach; const char* v; const char* h; } kBg[] = {
          {"", "", nullptr, nullptr},
          {"no-repeat", "fixed", "center", "center"},
          {"repeat", "fixed", nullptr, nullptr},
          {"repeat", "scroll", nullptr, nullptr},
          {"no-repeat", "fixed", "center", "center"},
          {"no-repeat", "fixed", "top", "left"},
          {"no-repeat", "fixed", "top", "right"},
          {"no-repeat", "fixed", "bottom", "left"},
          {"no-repeat", "fixed", "bottom", "right"},
      };
      const auto& bg = kBg[o.BackgroundStyle];
      QString url = location;
      // A quote in the path would end the quoted url, so it is written in its percent form.
      url.replace(QLatin1Char('"'), QLatin1String("%22"));
      s.WriteLn("  background-image: url(\"" + MakeHtmlPath(url, s.Options, s.Style.DefCodePage) + "\");");
      s.WriteLn(QByteArray("  background-repeat: ") + bg.repeat + ';');
      s.WriteLn(QByteArray("  background-attachment: ") + bg.attach + ';');
      if (bg.v) s.WriteLn(QByteArray("  background-position: ") + bg.v + ' ' + bg.h + ';');
    }
  }
  s.WriteLn("}");
}

void WriteCssHead(THtmlSave& s, const QString& title, const QString& extraStyles, const QString& externalCSS,
                  TColor docColor, const TTopicPageFrame& frame) {
  const QByteArray charset = HeadCharset(s);
  if (s.XHTML()) {
    XmlDeclaration(s, charset);
    s.WriteLn("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" \"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">");
    s.WriteLn("<html xmlns=\"http://www.w3.org/1999/xhtml\">");
  } else {
    s.WriteLn("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">");
    s.Write("<html>");
  }
  s.WriteLn("<head><title>" + Title(s, title) + "</title>");
  if (!charset.isEmpty())
    s.WriteLn("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" + charset + '"' + s.Slash() + '>');
  s.WriteLn("<meta http-equiv=\"Content-Style-Type\" content=\"text/css\"" + s.Slash() + '>');
  s.WriteLn("<style type=\"text/css\">");
  // The comment marks hide the rules from browsers that do not know the style element. In XHTML
  // they would be a real XML comment and the rules would be lost.
  if (!s.XHTML()) s.WriteLn("<!--");
  if (frame.documentBodyRule) WriteDocumentBodyRule(s, docColor);
  // The styles are needed in the page only if no external sheet supplies them and they are not
  // written inline on each element.
  if (externalCSS.isEmpty() && !(s.Options & rvsoInlineCSS)) {
    TStyleSheetOptions sheet;
    sheet.NoDefaultStyle = s.Options & rvsoNoDefCSSStyle;
    sheet.UTF8 = s.UTF8();
    sheet.SkipTextStyle0 = s.Options & rvsoDefault0Style;
    WriteStyleSheet(s.Style, s.Out, sheet);
  }
  // The extra styles and those of the frame follow the generated sheet, so at equal weight they
  // override it.
  if (!extraStyles.isEmpty()) s.WriteLn(s.Enc(extraStyles));
  s.Write(frame.styles);
  if (!s.XHTML()) s.Write("-->");
  s.WriteLn("</style>");
  if (!externalCSS.isEmpty() && !(s.Options & rvsoInlineCSS))
    s.WriteLn("<link type=\"text/css\" href=\"" + s.Enc(EscapeHtmlAttribute(externalCSS)) +
              "\" rel=\"stylesheet\"" + s.Slash() + '>');
  s.Write(s.Enc(HtmlExtra(s, rv_thms_Head)));
  s.Write(frame.headEnd);
  s.WriteLn("</head>");
  s.Write("<body");
  if (!frame.bodyAttributes.isEmpty()) s.Write(' ' + frame.bodyAttributes);
  const QString attr = HtmlExtra(s, rv_thms_BodyAttribute);
  if (!attr.isEmpty()) s.Write(' ' + s.Enc(attr));
  s.WriteLn(">");
  s.Write(frame.bodyStart);
  s.Write(s.Enc(HtmlExtra(s, rv_thms_Body)));
}

// Gives an absolute folder that ends in one slash: "out/topic.html" with the working folder "/w"
// becomes "/w/out/". The root folder already ends in one and gets no second.
QString FolderOf(const QString& fileName) {
  QString folder = QFileInfo(fileName).absolutePath();
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

// Gathers the arguments of both variants. A field that an entry point leaves alone stays empty or
// zero, which the writers treat as not given.
struct TSaveArgs {
  QString title, imagesPrefix, extraStyles, externalCSS, cpPrefix;
  TRVSaveOptions options = 0;
  bool useCss = false;
  TTopicPageFrame frame;
};

// Writes the document to out; fileName fixes where its pictures go.
bool WriteDocument(TCustomRichView& owner, QIODevice& out, const QString& fileName, const TSaveArgs& a) {
  const char* name = a.useCss ? "SaveHTMLEx" : "SaveHTML";
  THtmlSave s(owner, out, FolderOf(fileName), a.imagesPrefix, a.options, a.useCss);
  s.CPPrefix = a.cpPrefix;
  s.FrameCodePage = a.frame.codePage;
  const TRVSaveOptions o = a.options;
  const TColor docColor = DocumentColor(owner);
  try {
    // The three part options each select one section. With rvsoFirstOnly only this test passes,
    // and with none of them set the head, body and end are all written.
    if (!(o & (rvsoMiddleOnly | rvsoLastOnly))) {
      if (a.useCss) WriteCssHead(s, a.title, a.extraStyles, a.externalCSS, docColor, a.frame);
      else WritePlainHead(s, a.title, docColor, a.frame);
    }
    if (!(o & (rvsoFirstOnly | rvsoLastOnly))) {
      if (a.useCss) s.WriteCssBody(*owner.RVData(), docColor);
      else s.WritePlainBody(*owner.RVData(), docColor);
    }
    if (!(o & (rvsoFirstOnly | rvsoMiddleOnly))) {
      if (a.useCss) s.Write("\r\n");
      s.Write(s.Enc(HtmlExtra(s, rv_thms_End)));
      s.Write(a.frame.bodyEnd);
      s.WriteLn("</body></html>");
    }
    // Flushed inside the try block, so that a write failing on the last piece is reported like an
    // earlier one.
    s.Flush();
  } catch (const std::exception& e) {
    MainLog().LogError(QString::fromLatin1(name) + QStringLiteral(" exception: ") + QString::fromUtf8(e.what()));
    try {
      // If the failure was not in the device, such as a style index out of range, the buffer still
      // holds finished output; this keeps it.
      s.Flush();
    } catch (const std::exception&) {
      // The file already refused a write; what reached it stays.
    }
    return false;
  }
  return true;
}

bool RunSave(TCustomRichView& owner, const QString& fileName, const TSaveArgs& a) {
  const char* name = a.useCss ? "SaveHTMLEx" : "SaveHTML";
  // Must come before WriteDocument, since THtmlSave dereferences the style sheet when it is built.
  // Being first, it also leaves an existing file untouched.
  if (!owner.Style()) {
    MainLog().LogError(QString::fromLatin1(name) + QStringLiteral(": the document has no style sheet"));
    return false;
  }
  // A new file rather than a truncated one: file systems flush a file that was
  // truncated and rewritten when it closes, which costs more than the writing.
  QFile::remove(fileName);
  QFile file(fileName);
  // Truncate still matters if the removal did not succeed, because the old contents are then
  // emptied here.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    MainLog().LogError(QString::fromLatin1(name) + QStringLiteral(" exception: ") + file.errorString() +
                       QStringLiteral(" ") + fileName);
    return false;
  }
  return WriteDocument(owner, file, fileName, a);
}

// The file name only fixes the folder for pictures; no file of that name is opened here. A failure
// while writing returns false but leaves in result what was written up to then.
bool RunSaveToMemory(TCustomRichView& owner, const QString& fileName, const TSaveArgs& a, QByteArray& result) {
  result.clear();
  if (!owner.Style()) {
    MainLog().LogError(QStringLiteral("TopicHtmlPage: the document has no style sheet"));
    return false;
  }
  QBuffer buffer(&result);
  buffer.open(QIODevice::WriteOnly);
  return WriteDocument(owner, buffer, fileName, a);
}

}  // namespace

bool TopicSaveHTML(TCustomRichView& owner, const QString& fileName, const QString& title,
                   const QString& imagesPrefix, TRVSaveOptions options) {
  TSaveArgs a;
  a.title = title;
  a.imagesPrefix = imagesPrefix;
  a.options = options;
  return RunSave(owner, fileName, a);
}

bool TopicSaveHTMLEx(TCustomRichView& owner, const QString& fileName, const QString& title,
                     const QString& imagesPrefix, const QString& extraStyles, const QString& externalCSS,
                     const QString& cpPrefix, TRVSaveOptions options) {
  TSaveArgs a;
  a.title = title;
  a.imagesPrefix = imagesPrefix;
  a.extraStyles = extraStyles;
  a.externalCSS = externalCSS;
  a.cpPrefix = cpPrefix;
  a.options = options;
  a.useCss = true;
  return RunSave(owner, fileName, a);
}

bool TopicHtmlPage(TCustomRichView& owner, const QString& fileName, const QString& title,
                   const QString& imagesPrefix, const TTopicPageFrame& frame, TRVSaveOptions options, bool useCss,
                   QByteArray& page) {
  TSaveArgs a;
  a.title = title;
  a.imagesPrefix = imagesPrefix;
  // The part options are removed, so the result is a whole page whatever the caller passes.
  a.options = options & ~(rvsoFirstOnly | rvsoMiddleOnly | rvsoLastOnly);
  a.useCss = useCss;
  a.frame = frame;
  return RunSaveToMemory(owner, fileName, a, page);
}

bool TopicHtmlFragment(TCustomRichView& owner, const QString& fileName, const QString& imagesPrefix,
                       TRVSaveOptions options, bool useCss, QByteArray& html, int codePage) {
  TSaveArgs a;
  // A fragment has no head to name a charset, so the caller gives the code page of the page that
  // will hold it. With 0 or 1 the choice falls back to the document's first style.
  a.frame.codePage = codePage;
  a.imagesPrefix = imagesPrefix;
  a.options = options | rvsoMiddleOnly;
  a.useCss = useCss;
  return RunSaveToMemory(owner, fileName, a, html);
}

// Starts from the writers already installed and replaces just these two, so the others stay in
// force. Saves that go through the installed writers use this code only after the call.
void InstallTopicHtmlWriter() {
  TRVExportWriters writers = RVExportWriters();
  writers.SaveHTML = &TopicSaveHTML;
  writers.SaveHTMLEx = &TopicSaveHTMLEx;
  RVSetExportWriters(writers);
}

}  // namespace zeruzi
