// pdf_page_text.cpp
//
// Text output of a page: the text matrix, font selection at size 1 (the size
// lives in the matrix), 8-bit and Unicode runs, text with per-character
// advances, underline and strike-out, measuring, and automatic links over
// addresses in the text.
#include "pdf/pdf_page.h"

#include "pdf/pdf_document.h"
#include "pdf/pdf_fonts.h"
#include "pdf/pdf_helpers.h"
#include "platform/sys/codepage.h"

#include <algorithm>
#include <cmath>

namespace zeruzi {

namespace {

// Decides the split made in FontForChar: a character that passes goes to the 8-bit font, any other
// starts the search for a Unicode face.
bool IsEightBit(QChar ch) { return IsWinAnsiChar(ch.unicode()); }

// Arabic letters and their presentation forms: the isolated form, and whether
// the letter joins the letter after it (dual-joining: isolated, final, initial
// and medial forms follow) or only the one before it (isolated and final).
struct TArabicLetter {
  // The joined forms are reached by adding to this code: 1 for final, 2 for initial, 3 for medial.
  // For 0x0628 the isolated form is 0xFE8F, so its medial form is 0xFE92.
  char16_t isolated;
  bool dual;
};

// Looks the letter up by its distance from the start of its block, so the rows must stay in code
// point order without gaps. 0x0628 - 0x0621 = 7 picks {0xFE8F, true}. The tables are static, so
// the pointer stays valid and may be compared or kept; null means the character takes no part in
// joining.
const TArabicLetter* ArabicLetter(char16_t ch) {
  static const TArabicLetter kLetters[] = {
      {0xFE80, false}, {0xFE81, false}, {0xFE83, false}, {0xFE85, false}, {0xFE87, false}, {0xFE89, true},   // 0621-0626
      {0xFE8D, false}, {0xFE8F, true},  {0xFE93, false}, {0xFE95, true},  {0xFE99, true},  {0xFE9D, true},   // 0627-062C
      {0xFEA1, true},  {0xFEA5, true},  {0xFEA9, false}, {0xFEAB, false}, {0xFEAD, false}, {0xFEAF, false},  // 062D-0632
      {0xFEB1, true},  {0xFEB5, true},  {0xFEB9, true},  {0xFEBD, true},  {0xFEC1, true},  {0xFEC5, true},   // 0633-0638
      {0xFEC9, true},  {0xFECD, true}};                                                                    // 0639-063A
  // A second table, because the codes from 0x063B to 0x0640 lie between the two blocks and have no
  // entry here.
  static const TArabicLetter kLetters2[] = {
      {0xFED1, true}, {0xFED5, true}, {0xFED9, true}, {0xFEDD, true}, {0xFEE1, true}, {0xFEE5, true},  // 0641-0646
      {0xFEE9, true}, {0xFEED, false}, {0xFEEF, false}, {0xFEF1, true}};                              // 0647-064A
  if (ch >= 0x0621 && ch <= 0x063A) return &kLetters[ch - 0x0621];
  if (ch >= 0x0641 && ch <= 0x064A) return &kLetters2[ch - 0x0641];
  return nullptr;
}

// Marks that sit on a letter and do not break the joining of its neighbours.
bool IsArabicMark(char16_t ch) { return (ch >= 0x064B && ch <= 0x065F) || ch == 0x0670; }

// The lam-alef ligature (isolated form) for an alef after a lam; 0 for none.
char16_t LamAlef(char16_t alef) {
  // The form joined to the letter before is the next code up, which ShapeArabic gets by adding 1:
  // 0xFEFB becomes 0xFEFC.
  switch (alef) {
    case 0x0622: return 0xFEF5;
    case 0x0623: return 0xFEF7;
    case 0x0625: return 0xFEF9;
    case 0x0627: return 0xFEFB;
    default: return 0;
  }
}

}  // namespace

// A right-to-left record holds its characters in the order they stand on the
// line, letters in their plain form; on screen each Arabic letter takes the
// form its neighbours call for. Those forms are characters of their own, so the
// shaped line is written as such (each carrying its plain letter in the
// document's text map). A form no installed face has stays plain.
QString TPDFPage::ShapeArabic(const QString& visual, std::vector<double>* advances) {
  // Without an Arabic letter both the text and the advances come back unchanged.
  if (std::none_of(visual.begin(), visual.end(), [](QChar ch) { return ArabicLetter(ch.unicode()); })) return visual;
  const int n = int(visual.size());
  // Joining depends on reading order, so the line is turned round first and the advances with it.
  // A character beyond the end of the advances counts as 0, which keeps both the same length.
  QString logical;
  std::vector<double> adv;
  for (int k = n - 1; k >= 0; --k) {
    logical += visual.at(k);
    if (advances) adv.push_back(k < int(advances->size()) ? (*advances)[size_t(k)] : 0);
  }
  const auto shown = [&](char16_t form) {
    TFontChoice choice;
    TPDFFont* font = FontForChar(QChar(form), choice, false);
    return font && font->Unicode && font->TTF->HasGlyph(form);
  };
  // The nearest letter before or after position k, skipping marks.
  const auto neighbour = [&](int k, int step) -> const TArabicLetter* {
    for (int m = k + step; m >= 0 && m < n; m += step) {
      const char16_t c = logical.at(m).unicode();
      if (IsArabicMark(c)) continue;
      if (c == 0x0640) return ArabicLetter(0x0628);  // the tatweel joins both ways
      return ArabicLetter(c);
    }
    // Either end of the line gives null, as does a neighbour that is not an Arabic letter, and
    // both mean no joining on that side.
    return nullptr;
  };
  QString out;
  std::vector<double> outAdv;
  for (int k = 0; k < n; ++k) {
    const char16_t c = logical.at(k).unicode();
    const TArabicLetter* letter = ArabicLetter(c);
    double a = advances ? adv[size_t(k)] : 0;
    char16_t form = c;
    if (letter) {
      const TArabicLetter* before = neighbour(k, -1);
      const bool joinsBefore = before && before->dual;
      const TArabicLetter* after = neighbour(k, 1);
      // The alef must follow directly: this looks at the next character, not at the neighbour past
      // any marks, so a mark in between prevents the ligature.
      const char16_t ligature = c == 0x0644 && k + 1 < n ? LamAlef(logical.at(k + 1).unicode()) : 0;
      if (ligature && shown(char16_t(ligature + (joinsBefore ? 1 : 0)))) {
        form = char16_t(ligature + (joinsBefore ? 1 : 0));
        // Two characters become one, so the alef's advance is added to the lam's and the alef is
        // skipped. The result can therefore be shorter than the input, and callers must take the
        // length from the returned text.
        if (advances) a += adv[size_t(k + 1)];
        ++k;
      } else {
        const bool joinsAfter = letter->dual && after && after->isolated != 0xFE80;  // hamza joins nothing
        // The offset follows the order of the forms. A 0x0628 between two others joins both ways
        // and gets 3, giving 0xFE92; an alef 0x0627 after it joins only backwards and gets 1,
        // giving 0xFE8E.
        int offset = 0;
        if (joinsBefore && joinsAfter) offset = 3;
        else if (joinsBefore) offset = 1;
        else if (joinsAfter) offset = 2;
        // The hamza has a single form; adding 1 to 0xFE80 would give 0xFE81, which belongs to the
        // next letter in the table.
        if (c == 0x0621) offset = 0;
        const char16_t candidate = char16_t(letter->isolated + offset);
        if (shown(candidate)) form = candidate;
      }
    }
    out += QChar(form);
    outAdv.push_back(a);
  }
  // Back to the order on the line, which is what the caller writes from left to right.
  std::reverse(out.begin(), out.end());
  std::reverse(outAdv.begin(), outAdv.end());
  if (advances) {
    // The recorded advances are those of the plain letters; the joined forms
    // have widths of their own. They share the line's width as the forms'
    // own widths do, so the letters meet.
    double recorded = 0, natural = 0;
    std::vector<double> widths;
    TFontChoice choice;
    for (QChar ch : out) {
      TPDFFont* font = FontForChar(ch, choice, false);
      const int w = !font ? 0 : font->Unicode ? font->TTF->GetWidth(ch.unicode()) : font->CharWidth('?');
      widths.push_back(w / 1000.0);
      natural += w / 1000.0;
    }
    // Each form gets its share of the recorded total. Widths of 0.5 and 0.3 with a recorded sum of
    // 1.0 become 0.625 and 0.375. The sum stays the same, so text after the line does not move. If
    // no form has a width, the recorded advances are kept, which also avoids dividing by zero.
    for (double a : outAdv) recorded += a;
    if (natural > 0)
      for (size_t k = 0; k < outAdv.size(); ++k) outAdv[k] = widths[k] * recorded / natural;
    *advances = std::move(outAdv);
  }
  return out;
}

// Opens a text object unless one is open, so callers need not check. BT resets the text matrix,
// hence the zeroed origin.
void TPDFPage::BeginText() {
  if (inText_) return;
  Line("BT");
  textX_ = textY_ = 0;
  inText_ = true;
}

// Path operators may not stand inside a text object, so this has to run before any are written;
// Decorate relies on it.
void TPDFPage::EndText() {
  if (!inText_) return;
  Line("ET");
  inText_ = false;
}

// Writes no operator: it records the choice and raises fontChanged_, and SelectPdfFont writes the
// font when text is next shown. Setting the same face, style and size again costs nothing. The
// charset is stored in either case, as it affects how bytes are read and not which font is
// selected.
void TPDFPage::SetFont(const QString& faceName, uint8_t style, double size, int charset) {
  if (faceName != fontName_ || style != fontStyle_ || size != fontSize_) {
    fontName_ = faceName;
    fontStyle_ = style;
    fontSize_ = size;
    fontChanged_ = true;
    fontIsUnicode_ = false;
  }
  // Charset 1 is the Windows default charset and is resolved at once, so later tests need only
  // tell 0, the plain 8-bit path, from the rest.
  charset_ = charset == 1 ? SystemDefaultCharset() : charset;
}

// Scales the matrix by the font size, because fonts are selected at size 1. Size 12 at angle 0
// gives 12 0 0 12 x y; at 90 degrees it gives 0 12 -12 0 x y. One unit in a later Td is therefore
// one font size, not one point. The origin and angle are kept for Decorate.
void TPDFPage::SetTextMatrix(double angle, double x, double y) {
  BeginText();
  const double a = angle * M_PI / 180;
  const double c = std::cos(a) * fontSize_, s = std::sin(a) * fontSize_;
  Operands({c, s, -s, c, x, y}, "Tm");
  textAngle_ = angle;
  textX_ = x;
  textY_ = y;
}

TPDFFont* TPDFPage::EightBitFont() { return document_->Fonts().GetFont(fontName_, fontStyle_, false); }

// Distance in points from the given y down to the baseline, or 0 when y already is the baseline.
// An ascent of 750 at size 12 gives 9. After SetFont the current font is still the previous one,
// so the 8-bit font of the new face is asked instead.
double TPDFPage::TextAscent() {
  if (textYIsBaseline_) return 0;
  // A face that stands in for missing characters does not move the baseline.
  TPDFFont* font = (fontChanged_ || !currentFont_ || currentFont_->Fallback) ? EightBitFont() : currentFont_;
  return font->GetAscent() * fontSize_ / 1000.0;
}

// Turns the caller's point into the baseline origin in points. The shift by the ascent is at right
// angles to the text, so it turns with it: at 90 degrees the origin moves right by the ascent and
// keeps its height.
void TPDFPage::TextOrigin(double x, double y, double angle, double& ox, double& oy) {
  const double asc = TextAscent();
  const double X = UnitsToPointsX(x), Y = UnitsToPointsY(y);
  if (angle == 0) {
    ox = X;
    oy = Y - asc;
  } else {
    const double a = angle * M_PI / 180;
    ox = X + asc * std::sin(a);
    oy = Y - asc * std::cos(a);
  }
}

void TPDFPage::SelectFont(bool unicode) { SelectPdfFont(document_->Fonts().GetFont(fontName_, fontStyle_, unicode)); }

// Writes the font operator only when the font differs from the one in force or SetFont has changed
// something. The font is registered with the page before its resource name appears in the content.
// The font belongs to the graphics state, so depth_ is remembered with it.
void TPDFPage::SelectPdfFont(TPDFFont* font) {
  if (!fontChanged_ && currentFont_ == font) return;
  BeginText();
  usesText_ = true;
  AddFontToPage(font);
  Line("/" + font->ResourceName + " 1 Tf");
  font->Used = true;
  fontChanged_ = false;
  fontIsUnicode_ = font->Unicode;
  currentFont_ = font;
  fontDepth_ = depth_;
}

// Tries the 8-bit font, the face's own Unicode font, then a fallback face. The choice object
// carries the fonts found from one character to the next, so one object should serve a whole
// string and must not outlive a change of face or style.
TPDFFont* TPDFPage::FontForChar(QChar ch, TFontChoice& choice, bool noteMissing) {
  if (!choice.eightBit) choice.eightBit = EightBitFont();
  if (IsEightBit(ch)) return choice.eightBit;
  if (!choice.wide) choice.wide = document_->Fonts().GetFont(fontName_, fontStyle_, true);
  TPDFFont* wide = choice.wide;
  // Asking for a Unicode font can yield one that is not, so the flag is tested before TTF is used.
  if (wide->Unicode && wide->TTF->HasGlyph(ch.unicode())) return wide;
  if (TPDFFont* other = document_->Fonts().FallbackFont(fontName_, fontStyle_, ch.unicode(), choice.lastFallback))
    return choice.lastFallback = other;
  // Spaces and format characters leave no visible gap, so their absence is not noted.
  if (noteMissing && !ch.isSpace() && ch.category() != QChar::Other_Format) document_->NoteMissingGlyph(this, ch);
  // A face without a Unicode variant shows a question mark; one with it, nothing.
  return wide->Unicode ? nullptr : wide;
}

// Needs the text matrix to be set already. Neighbouring characters with the same font go out in
// one Tj, and since Tj moves the pen by itself, the next run follows on. Characters without a font
// are left out and take no space, as WideTextWidth also assumes.
void TPDFPage::ShowUnicodeRuns(const QString& text) {
  usesText_ = true;
  TFontChoice choice;
  std::vector<TPDFFont*> fontAt(static_cast<size_t>(text.size()));
  for (int k = 0; k < text.size(); ++k) fontAt[size_t(k)] = FontForChar(text.at(k), choice, true);
  int i = 0;
  while (i < text.size()) {
    TPDFFont* font = fontAt[size_t(i)];
    int j = i;
    while (j < text.size() && fontAt[size_t(j)] == font) ++j;
    const QStringView run = QStringView(text).mid(i, j - i);
    // Moved on before the test below, so that a skipped run cannot repeat for ever.
    i = j;
    if (!font) continue;
    SelectPdfFont(font);
    if (!font->Unicode) {
      QByteArray bytes;
      for (QChar ch : run) {
        const uint8_t b = UnicodeToWinAnsi(ch.unicode());
        // A result of 0 means the character has no 8-bit code, unless it is the null character
        // itself, which is kept.
        bytes += char(b || ch.unicode() == 0 ? b : '?');
      }
      font->MarkUsed(bytes);
      Line("(" + EscapeString(bytes) + ") Tj");
    } else {
      QByteArray hex;
      for (QChar ch : run) hex += WordToHex(font->TTF->GetGlyph(ch.unicode()));
      Line("<" + hex + "> Tj");
    }
  }
}

// Measures with the font TextOut would use. Horizontal scaling applies to the glyph widths only;
// word and character spacing are added afterwards, and only when positive. The early return for
// empty text also protects the look at the last byte below.
double TPDFPage::TextWidth(const QByteArray& text) {
  if (text.isEmpty() || horizScaling_ <= 0) return 0;
  if (charset_ != 0) return WideTextWidth(CharsetTextToUnicode(text, charset_));
  TPDFFont* font = EightBitFont();
  double sum = 0;
  int spaces = 0;
  for (int i = 0; i < text.size(); ++i) {
    sum += font->CharWidth(uint8_t(text[i]));
    // A space at the very end gets no word spacing: "a b " counts one space, not two.
    if (text[i] == ' ' && i != text.size() - 1) ++spaces;
  }
  double w = sum * fontSize_ / 1000;
  if (horizScaling_ != 100) w *= horizScaling_ / 100;
  if (wordSpacing_ > 0) w += wordSpacing_ * spaces;
  // Every character adds the spacing, except a last one of zero width. Five characters at spacing
  // 2 add 10, or 8 if the last has no width.
  if (charSpacing_ > 0) w += charSpacing_ * (text.size() - (font->CharWidth(uint8_t(text.back())) == 0 ? 1 : 0));
  return w;
}

// Picks fonts just as ShowUnicodeRuns does, but notes no missing characters, so measuring has no
// effect on the document. It does not shape Arabic; WideTextOut passes text that is already
// shaped.
double TPDFPage::WideTextWidth(const QString& text) {
  if (text.isEmpty() || horizScaling_ <= 0) return 0;
  TFontChoice choice;
  double sum = 0;
  int spaces = 0;
  int lastWidth = 0;
  for (int i = 0; i < text.size(); ++i) {
    const QChar ch = text.at(i);
    TPDFFont* font = FontForChar(ch, choice, false);
    if (!font) lastWidth = 0;
    else if (font->Unicode) lastWidth = font->TTF->GetWidth(ch.unicode());
    else lastWidth = font->CharWidth(IsEightBit(ch) ? UnicodeToWinAnsi(ch.unicode()) : uint8_t('?'));
    if (ch == QLatin1Char(' ') && i != text.size() - 1) ++spaces;
    sum += lastWidth;
  }
  double w = sum * fontSize_ / 1000;
  if (horizScaling_ != 100) w *= horizScaling_ / 100;
  if (wordSpacing_ > 0) w += wordSpacing_ * spaces;
  if (charSpacing_ > 0) w += charSpacing_ * (text.size() - (lastWidth == 0 ? 1 : 0));
  return w;
}

// Draws the bars for style bits 4 (underline) and 8 (strike-out) as filled shapes, with the width
// in points. It starts from the origin and angle left by SetTextMatrix, so it must follow the text
// it belongs to. With either bit set it leaves the text object closed.
void TPDFPage::Decorate(double width) {
  if (!(fontStyle_ & 12)) return;
  EndText();
  const double a = textAngle_ * M_PI / 180;
  // The re operator draws only upright rectangles, so for turned text the four corners are worked
  // out along the baseline and at right angles to it. A negative h extends the bar downwards.
  auto bar = [&](double px, double py, double h) {
    if (textAngle_ == 0) {
      Operands({px, py, width, h}, "re");
      return;
    }
    const double c = std::cos(a), s = std::sin(a);
    Operands({px, py}, "m");
    Operands({px + width * c, py + width * s}, "l");
    Operands({px + width * c - h * s, py + width * s + h * c}, "l");
    Operands({px - h * s, py + h * c}, "l");
    Operands({px, py}, "l");
  };
  // At size 20 and angle 0 the underline runs from 1 to 2 points below the baseline.
  if (fontStyle_ & 4) {
    if (textAngle_ == 0) bar(textX_, textY_ - 0.05 * fontSize_, -0.05 * fontSize_);
    else bar(textX_ + 3 * std::sin(a), textY_ - 3 * std::cos(a), -0.05 * fontSize_);
  }
  // At size 20 the strike-out starts 5 points above the baseline and is 1 point thick.
  if (fontStyle_ & 8) {
    if (textAngle_ == 0) bar(textX_, textY_ + fontSize_ / 4, 0.05 * fontSize_);
    else bar(textX_ - std::sin(a) * fontSize_ / 4, textY_ + std::cos(a) * fontSize_ / 4, 0.05 * fontSize_);
  }
  // One fill paints both bars, in the current fill colour.
  Line("f");
}

// Searches the lower-case copy and takes the address from the original, so both must match
// position for position. widthOf gives the width of a stretch of characters in drawing units. The
// link areas are upright rectangles, which is why callers use this only at angle 0.
void TPDFPage::AutoLinks(double x, double y, const QByteArray& lower, const QByteArray& original,
                         const std::function<double(int, int)>& widthOf) {
  static const char* const prefixes[] = {"http://", "ftp://", "mailto:"};
  const double asc = TextAscent();
  for (const char* prefix : prefixes) {
    int from = 0;
    while (from < lower.size()) {
      const int found = lower.indexOf(prefix, from);
      if (found < 0) break;
      // A prefix counts only at the start of the text or after a space; one inside a word is
      // passed over.
      if (found != 0 && lower[found - 1] != ' ') {
        from = found + int(qstrlen(prefix));
        continue;
      }
      int end = lower.indexOf(' ', found);
      if (end < 0) end = lower.size();
      const double left = x + widthOf(0, found);
      const double right = left + widthOf(found, end - found);
      // With y at the top the area reaches down to the baseline; with y on the baseline it reaches
      // one font size up, so this value is then the smaller one.
      const double bottom = textYIsBaseline_ ? y - fontSize_ * factor_ : y + asc * factor_;
      AddUrlLink(int(left), int(y), int(right), int(bottom), QString::fromLatin1(original.mid(found, end - found)));
      from = end;
    }
  }
}

void TPDFPage::TextOut(double x, double y, double angle, const QByteArray& text) {
  if (charset_ != 0) {
    const QString wide = CharsetTextToUnicode(text, charset_);
    // An empty result from text that was not empty means the conversion failed. This is checked
    // before anything is written to the page.
    if (wide.isEmpty() && !text.isEmpty()) throw TPDFException("Cannot convert text to unicode");
    WideTextOut(x, y, angle, wide);
    return;
  }
  usesText_ = true;
  double ox, oy;
  TextOrigin(x, y, angle, ox, oy);
  // The matrix comes before the font: it opens the text object, and the font operator and the
  // string then go into that same object.
  SetTextMatrix(angle, ox, oy);
  SelectFont(false);
  currentFont_->MarkUsed(text);
  Line("(" + EscapeString(text) + ") Tj");
  Decorate(TextWidth(text));
  if (document_->AutoCreateURL && angle == 0)
    AutoLinks(x, y, text.toLower(), text,
              [&](int from, int count) { return TextWidth(text.mid(from, count)) * factor_; });
}

// Shapes first, then shows and measures the shaped text, so that the underline has the width of
// the forms really drawn.
void TPDFPage::WideTextOut(double x, double y, double angle, const QString& text) {
  double ox, oy;
  TextOrigin(x, y, angle, ox, oy);
  SetTextMatrix(angle, ox, oy);
  const QString shaped = ShapeArabic(text, nullptr);
  ShowUnicodeRuns(shaped);
  Decorate(WideTextWidth(shaped));
  if (document_->AutoCreateURL && angle == 0) {
    // One byte per character keeps positions equal to those in the text, and the prefixes looked
    // for are plain ASCII.
    QByteArray low;
    for (QChar ch : text) low += char(ch.unicode() & 0xFF);
    AutoLinks(x, y, low.toLower(), low, [&](int from, int count) {
      // These bytes are not in the page's charset. With it set to 0 while measuring, TextWidth
      // takes them as they are instead of converting them.
      const int saved = charset_;
      charset_ = 0;
      const double w = TextWidth(low.mid(from, count)) * factor_;
      charset_ = saved;
      return w;
    });
  }
}

void TPDFPage::TextOutAdvances(double x, double y, double angle, const QByteArray& text,
                               const std::vector<double>& advances) {
  // Scaling and spacing are reset because the advances alone are to place the characters.
  SetHorizontalScaling(100);
  SetWordSpacing(0);
  SetCharacterSpacing(0);
  if (charset_ != 0) {
    const QString wide = CharsetTextToUnicode(text, charset_);
    if (wide.isEmpty() && !text.isEmpty()) throw TPDFException("Cannot convert text to unicode");
    WideTextOutAdvances(x, y, angle, wide, advances);
    return;
  }
  usesText_ = true;
  double ox, oy;
  TextOrigin(x, y, angle, ox, oy);
  SetTextMatrix(angle, ox, oy);
  SelectFont(false);
  currentFont_->MarkUsed(text);
  double total = 0;
  for (int i = 0; i < text.size(); ++i) {
    const double adv = i < int(advances.size()) ? advances[size_t(i)] : 0;
    total += adv;
    // Td moves from the start of the line and not from the end of the glyph, so the glyph's own
    // width plays no part. The advance goes from drawing units to points to font sizes: 20 units
    // with factor 2 and size 10 give 1.
    Line("(" + EscapeString(text.mid(i, 1)) + ") Tj " + FormatNumber(adv / factor_ / fontSize_) + " 0 Td");
  }
  Decorate(total / factor_);
  if (document_->AutoCreateURL && angle == 0) {
    AutoLinks(x, y, text.toLower(), text, [&](int from, int count) {
      double w = 0;
      // The advances are already in drawing units, so unlike the measured widths in TextOut they
      // are not multiplied by factor_.
      for (int i = from; i < from + count && i < int(advances.size()); ++i) w += advances[size_t(i)];
      return w;
    });
  }
}

// Shows characters in runs: as long as the recorded advances stay close to the font's own widths,
// one Tj serves several characters, and a Td then puts the next run exactly where the recorded
// advances say.
void TPDFPage::WideTextOutAdvances(double x, double y, double angle, const QString& original,
                                   const std::vector<double>& advances) {
  usesText_ = true;
  double ox, oy;
  TextOrigin(x, y, angle, ox, oy);
  SetTextMatrix(angle, ox, oy);
  std::vector<double> adv(original.size(), 0.0);
  double total = 0;
  for (int i = 0; i < int(original.size()); ++i) {
    const double a = i < int(advances.size()) ? advances[size_t(i)] : 0;
    total += a;
    // Advances are held in font sizes, the unit of both Td and the widths divided by 1000. A size
    // of zero gives 0 instead of a division by zero.
    adv[size_t(i)] = fontSize_ > 0 ? a / factor_ / fontSize_ : 0;
  }
  // Shaping may merge letters, changing text and adv together, so the loops below use the new
  // length.
  const QString text = ShapeArabic(original, &adv);
  const int n = int(text.size());
  TFontChoice choice;
  std::vector<TPDFFont*> fontAt(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) fontAt[size_t(k)] = FontForChar(text.at(k), choice, true);
  int i = 0;
  while (i < n) {
    TPDFFont* font = fontAt[size_t(i)];
    QByteArray shown;
    int count = 0;
    double runAdvance = 0, runNatural = 0;
    int j = i;
    while (j < n && fontAt[size_t(j)] == font) {
      const QChar ch = text.at(j);
      runAdvance += adv[size_t(j)];
      int width1000 = 0;
      if (!font) {
        // No installed face has it: the space it takes is kept.
        ++j;
        break;
      }
      if (font->Unicode) {
        shown += WordToHex(font->TTF->GetGlyph(ch.unicode()));
        width1000 = font->TTF->GetWidth(ch.unicode());
      } else if (IsEightBit(ch)) {
        // A control character shows nothing and ends the run, but its advance is already counted.
        if (ch.unicode() < 32) {
          ++j;
          break;
        }
        const uint8_t code = UnicodeToWinAnsi(ch.unicode());
        width1000 = font->CharWidth(code);
        shown += char(code);
      } else {
        width1000 = font->CharWidth('?');
        shown += '?';
      }
      double natural = width1000 / 1000.0;
      if (horizScaling_ != 100) natural *= horizScaling_ / 100;
      runNatural += natural;
      ++count;
      ++j;
      // The character that strays by more than 0.1 is still part of this run, and the Td after it
      // corrects the position. A width of 0.5 with an advance of 0.65 ends the run. j has already
      // moved on, hence j - 1.
      if (std::abs(natural - adv[size_t(j - 1)]) > 0.1) break;
    }
    // Spreads the difference evenly over the run: with factor_ 1, two characters with advances of
    // 1.1 and widths of 1.0 in total get 0.05 each. A single character needs none, as the Td
    // places whatever follows.
    if (count > 1) SetCharacterSpacing((runAdvance - runNatural) / count * factor_);
    if (count > 0) {
      SelectPdfFont(font);
      if (!font->Unicode) {
        font->MarkUsed(shown);
        Line("(" + EscapeString(shown) + ") Tj");
      } else {
        Line("<" + shown + "> Tj");
      }
    }
    // Measured from the start of this run, not from where Tj left the pen. After the last run
    // there is nothing left to place.
    if (j < n) {
      BeginText();
      Line(FormatNumber(runAdvance) + " 0 Td");
    }
    i = j;
  }
  Decorate(total / factor_);
  if (document_->AutoCreateURL && angle == 0) {
    QByteArray low;
    // Uses the text before shaping, because the caller's advances are indexed by its characters
    // and merged letters would shift the positions.
    for (QChar ch : original) low += char(ch.unicode() & 0xFF);
    AutoLinks(x, y, low.toLower(), low, [&](int from, int count) {
      double w = 0;
      for (int k = from; k < from + count && k < int(advances.size()); ++k) w += advances[size_t(k)];
      return w;
    });
  }
}

}  // namespace zeruzi
