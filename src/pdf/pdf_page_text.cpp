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

#include <cmath>

namespace zeruzi {

namespace {

bool IsEightBit(QChar ch) { return IsWinAnsiChar(ch.unicode()); }

}  // namespace

void TPDFPage::BeginText() {
  if (inText_) return;
  Line("BT");
  textX_ = textY_ = 0;
  inText_ = true;
}

void TPDFPage::EndText() {
  if (!inText_) return;
  Line("ET");
  inText_ = false;
}

void TPDFPage::SetFont(const QString& faceName, uint8_t style, double size, int charset) {
  if (faceName != fontName_ || style != fontStyle_ || size != fontSize_) {
    fontName_ = faceName;
    fontStyle_ = style;
    fontSize_ = size;
    fontChanged_ = true;
    fontIsUnicode_ = false;
  }
  charset_ = charset == 1 ? SystemDefaultCharset() : charset;
}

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

double TPDFPage::TextAscent() {
  if (textYIsBaseline_) return 0;
  TPDFFont* font = (fontChanged_ || !currentFont_) ? EightBitFont() : currentFont_;
  return font->GetAscent() * fontSize_ / 1000.0;
}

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

void TPDFPage::SelectFont(bool unicode) {
  if (!fontChanged_ && fontIsUnicode_ == unicode && currentFont_) return;
  BeginText();
  usesText_ = true;
  TPDFFont* font = document_->Fonts().GetFont(fontName_, fontStyle_, unicode);
  AddFontToPage(font);
  Line("/" + font->ResourceName + " 1 Tf");
  font->Used = true;
  fontChanged_ = false;
  fontIsUnicode_ = unicode;
  currentFont_ = font;
  fontDepth_ = depth_;
}

void TPDFPage::ShowUnicodeRuns(const QString& text) {
  usesText_ = true;
  int i = 0;
  while (i < text.size()) {
    const bool eight = IsEightBit(text.at(i));
    int j = i;
    while (j < text.size() && IsEightBit(text.at(j)) == eight) ++j;
    const QStringView run = QStringView(text).mid(i, j - i);
    SelectFont(!eight);
    if (eight || !currentFont_->Unicode) {
      // A face without a Unicode variant shows what it can of the run in 8 bits.
      QByteArray bytes;
      for (QChar ch : run) {
        const uint8_t b = UnicodeToWinAnsi(ch.unicode());
        bytes += char(b || ch.unicode() == 0 ? b : '?');
      }
      currentFont_->MarkUsed(bytes);
      Line("(" + EscapeString(bytes) + ") Tj");
    } else {
      QByteArray hex;
      for (QChar ch : run) hex += WordToHex(currentFont_->TTF->GetGlyph(ch.unicode()));
      Line("<" + hex + "> Tj");
    }
    i = j;
  }
}

double TPDFPage::TextWidth(const QByteArray& text) {
  if (text.isEmpty() || horizScaling_ <= 0) return 0;
  if (charset_ != 0) return WideTextWidth(CharsetTextToUnicode(text, charset_));
  TPDFFont* font = EightBitFont();
  double sum = 0;
  int spaces = 0;
  for (int i = 0; i < text.size(); ++i) {
    sum += font->CharWidth(uint8_t(text[i]));
    if (text[i] == ' ' && i != text.size() - 1) ++spaces;
  }
  double w = sum * fontSize_ / 1000;
  if (horizScaling_ != 100) w *= horizScaling_ / 100;
  if (wordSpacing_ > 0) w += wordSpacing_ * spaces;
  if (charSpacing_ > 0) w += charSpacing_ * (text.size() - (font->CharWidth(uint8_t(text.back())) == 0 ? 1 : 0));
  return w;
}

double TPDFPage::WideTextWidth(const QString& text) {
  if (text.isEmpty() || horizScaling_ <= 0) return 0;
  TPDFFont* eight = EightBitFont();
  TPDFFont* wide = nullptr;
  double sum = 0;
  int spaces = 0;
  int lastWidth = 0;
  for (int i = 0; i < text.size(); ++i) {
    const QChar ch = text.at(i);
    if (IsEightBit(ch)) {
      lastWidth = eight->CharWidth(UnicodeToWinAnsi(ch.unicode()));
      if (ch == QLatin1Char(' ') && i != text.size() - 1) ++spaces;
    } else {
      if (!wide) wide = document_->Fonts().GetFont(fontName_, fontStyle_, true);
      lastWidth = wide->Unicode ? wide->TTF->GetWidth(ch.unicode()) : wide->CharWidth('?');
    }
    sum += lastWidth;
  }
  double w = sum * fontSize_ / 1000;
  if (horizScaling_ != 100) w *= horizScaling_ / 100;
  if (wordSpacing_ > 0) w += wordSpacing_ * spaces;
  if (charSpacing_ > 0) w += charSpacing_ * (text.size() - (lastWidth == 0 ? 1 : 0));
  return w;
}

void TPDFPage::Decorate(double width) {
  if (!(fontStyle_ & 12)) return;
  EndText();
  const double a = textAngle_ * M_PI / 180;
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
  if (fontStyle_ & 4) {
    if (textAngle_ == 0) bar(textX_, textY_ - 0.05 * fontSize_, -0.05 * fontSize_);
    else bar(textX_ + 3 * std::sin(a), textY_ - 3 * std::cos(a), -0.05 * fontSize_);
  }
  if (fontStyle_ & 8) {
    if (textAngle_ == 0) bar(textX_, textY_ + fontSize_ / 4, 0.05 * fontSize_);
    else bar(textX_ - std::sin(a) * fontSize_ / 4, textY_ + std::cos(a) * fontSize_ / 4, 0.05 * fontSize_);
  }
  Line("f");
}

void TPDFPage::AutoLinks(double x, double y, const QByteArray& lower, const QByteArray& original,
                         const std::function<double(int, int)>& widthOf) {
  static const char* const prefixes[] = {"http://", "ftp://", "mailto:"};
  const double asc = TextAscent();
  for (const char* prefix : prefixes) {
    int from = 0;
    while (from < lower.size()) {
      const int found = lower.indexOf(prefix, from);
      if (found < 0) break;
      if (found != 0 && lower[found - 1] != ' ') {
        from = found + int(qstrlen(prefix));
        continue;
      }
      int end = lower.indexOf(' ', found);
      if (end < 0) end = lower.size();
      const double left = x + widthOf(0, found);
      const double right = left + widthOf(found, end - found);
      const double bottom = textYIsBaseline_ ? y - fontSize_ * factor_ : y + asc * factor_;
      AddUrlLink(int(left), int(y), int(right), int(bottom), QString::fromLatin1(original.mid(found, end - found)));
      from = end;
    }
  }
}

void TPDFPage::TextOut(double x, double y, double angle, const QByteArray& text) {
  if (charset_ != 0) {
    const QString wide = CharsetTextToUnicode(text, charset_);
    if (wide.isEmpty() && !text.isEmpty()) throw TPDFException("Cannot convert text to unicode");
    WideTextOut(x, y, angle, wide);
    return;
  }
  usesText_ = true;
  double ox, oy;
  TextOrigin(x, y, angle, ox, oy);
  SetTextMatrix(angle, ox, oy);
  SelectFont(false);
  currentFont_->MarkUsed(text);
  Line("(" + EscapeString(text) + ") Tj");
  Decorate(TextWidth(text));
  if (document_->AutoCreateURL && angle == 0)
    AutoLinks(x, y, text.toLower(), text,
              [&](int from, int count) { return TextWidth(text.mid(from, count)) * factor_; });
}

void TPDFPage::WideTextOut(double x, double y, double angle, const QString& text) {
  double ox, oy;
  TextOrigin(x, y, angle, ox, oy);
  SetTextMatrix(angle, ox, oy);
  ShowUnicodeRuns(text);
  Decorate(WideTextWidth(text));
  if (document_->AutoCreateURL && angle == 0) {
    QByteArray low;
    for (QChar ch : text) low += char(ch.unicode() & 0xFF);
    AutoLinks(x, y, low.toLower(), low, [&](int from, int count) {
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
    Line("(" + EscapeString(text.mid(i, 1)) + ") Tj " + FormatNumber(adv / factor_ / fontSize_) + " 0 Td");
  }
  Decorate(total / factor_);
  if (document_->AutoCreateURL && angle == 0) {
    AutoLinks(x, y, text.toLower(), text, [&](int from, int count) {
      double w = 0;
      for (int i = from; i < from + count && i < int(advances.size()); ++i) w += advances[size_t(i)];
      return w;
    });
  }
}

void TPDFPage::WideTextOutAdvances(double x, double y, double angle, const QString& text,
                                   const std::vector<double>& advances) {
  usesText_ = true;
  double ox, oy;
  TextOrigin(x, y, angle, ox, oy);
  SetTextMatrix(angle, ox, oy);
  const int n = int(text.size());
  std::vector<double> adv(size_t(n), 0.0);
  double total = 0;
  for (int i = 0; i < n; ++i) {
    const double a = i < int(advances.size()) ? advances[size_t(i)] : 0;
    total += a;
    adv[size_t(i)] = fontSize_ > 0 ? a / factor_ / fontSize_ : 0;
  }
  TPDFFont* wide = nullptr;
  TPDFFont* eightBit = EightBitFont();
  int i = 0;
  while (i < n) {
    const bool eight = IsEightBit(text.at(i));
    if (!eight && !wide) wide = document_->Fonts().GetFont(fontName_, fontStyle_, true);
    QByteArray shown;
    int count = 0;
    double runAdvance = 0, runNatural = 0;
    int j = i;
    while (j < n && IsEightBit(text.at(j)) == eight) {
      const QChar ch = text.at(j);
      runAdvance += adv[size_t(j)];
      uint16_t glyph = 0;
      int width1000 = 0;
      if (eight) {
        const uint8_t code = UnicodeToWinAnsi(ch.unicode());
        if (ch.unicode() < 32) {
          ++j;
          break;
        }
        width1000 = eightBit->CharWidth(code);
        shown += char(code);
      } else if (wide->Unicode) {
        glyph = wide->TTF->GetGlyph(ch.unicode());
        if (glyph == 0) {
          ++j;
          break;
        }
        width1000 = wide->TTF->GetWidth(ch.unicode());
        shown += WordToHex(glyph);
      } else {
        width1000 = wide->CharWidth('?');
        shown += '?';
      }
      double natural = width1000 / 1000.0;
      if (horizScaling_ != 100) natural *= horizScaling_ / 100;
      runNatural += natural;
      ++count;
      ++j;
      if (std::abs(natural - adv[size_t(j - 1)]) > 0.1) break;
    }
    if (count > 1) SetCharacterSpacing((runAdvance - runNatural) / count * factor_);
    if (count > 0) {
      if (eight || !wide->Unicode) {
        SelectFont(false);
        currentFont_->MarkUsed(shown);
        Line("(" + EscapeString(shown) + ") Tj");
      } else {
        SelectFont(true);
        Line("<" + shown + "> Tj");
      }
    }
    if (j < n) {
      BeginText();
      Line(FormatNumber(runAdvance) + " 0 Td");
    }
    i = j;
  }
  Decorate(total / factor_);
  if (document_->AutoCreateURL && angle == 0) {
    QByteArray low;
    for (QChar ch : text) low += char(ch.unicode() & 0xFF);
    AutoLinks(x, y, low.toLower(), low, [&](int from, int count) {
      double w = 0;
      for (int k = from; k < from + count && k < int(advances.size()); ++k) w += advances[size_t(k)];
      return w;
    });
  }
}

}  // namespace zeruzi
