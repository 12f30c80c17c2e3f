// emf_text.cpp
//
// The text side of the replay: logical fonts, their mapping to a PDF font of
// the page, text colour and alignment, and the text records. Rich-text pages
// reach the PDF almost entirely through EXTTEXTOUTW, so these placement rules
// decide where every word of a document stands.
#include "pdf/emf_parser.h"

#include "pdf/pdf_document.h"
#include "pdf/pdf_fonts.h"
#include "pdf/pdf_page.h"
#include "platform/sys/codepage.h"
#include "platform/sys/fonts.h"
#include "platform/sys/symbol_fonts.h"

#include <cmath>

namespace zeruzi {

// Replays text state and text records as page operators, deferring work until something is drawn.
// Selecting a font only stores it and raises fontDirty_; the next text record sends the colour,
// maps the font if the flag is up, works out the start point from alignment and escapement, and
// shows the string. Text and background fills share lastFillColor_, because both use the PDF fill
// colour. A record that clips opens its own graphics state, replacing the outer clip until the
// text is done. Closing that state raises fontDirty_ again, so the next record resends font and
// colour.
void TEMWParser::SelectFont(const TLogFont& font, bool restoring) {
  TLogFont f = font;
  if (f.charSet == 1) f.charSet = uint8_t(SystemDefaultCharset());
  const bool same = f.faceName == logFont_.faceName && f.weight == logFont_.weight && f.italic == logFont_.italic &&
                    f.underline == logFont_.underline && f.strikeOut == logFont_.strikeOut &&
                    f.charSet == logFont_.charSet && f.height == logFont_.height;
  // Escapement and orientation don't force a new mapping: the text records read the escapement for
  // each string and pass it on as an angle, so storing it is enough.
  if (same) {
    logFont_.escapement = f.escapement;
    logFont_.orientation = f.orientation;
    if (restoring && f.width != logFont_.width) logFont_.width = f.width;
    return;
  }
  logFont_ = f;
  fontDirty_ = true;
}

void TEMWParser::SetTextAlign(int value) {
  dc_.Current.textAlign = value;
  // TA_RIGHT is 2 and TA_CENTER is 6, so the horizontal choice is a two-bit field and must be
  // compared as a whole; testing the bit of TA_RIGHT alone would also match centred text. The
  // vertical field under mask 24 works alike, with TA_BOTTOM 8 and TA_BASELINE 24. A value
  // matching no case keeps the previous alignment.
  const int a = value & 6;
  if (a == 0) hAlign_ = 0;
  else if (a == TA_RIGHT) hAlign_ = 2;
  else if (a == TA_CENTER) hAlign_ = 1;
  const int b = value & 24;
  if (b == 0) vAlign_ = 0;
  else if (b == TA_BOTTOM) vAlign_ = 2;
  else if (b == TA_BASELINE) vAlign_ = 1;
  updateCP_ = (value & TA_UPDATECP) != 0;
}

void TEMWParser::SendTextColor() {
  // A dirty font forces the colour out even when it looks unchanged, since a graphics state
  // restore may have undone it in the PDF. This must therefore run before MapFont, which clears
  // the flag.
  if (textColor_ == lastFillColor_ && !fontDirty_) return;
  lastFillColor_ = textColor_;
  // The colour holds red in its low byte: 0x0000FF gives 1, 0, 0.
  page_->SetRGBFillColor((textColor_ & 0xFF) / 255.0, ((textColor_ >> 8) & 0xFF) / 255.0,
                         ((textColor_ >> 16) & 0xFF) / 255.0);
}

void TEMWParser::SendBkColor() {
  if (bkColor_ == lastFillColor_) return;
  lastFillColor_ = bkColor_;
  page_->SetRGBFillColor((bkColor_ & 0xFF) / 255.0, ((bkColor_ >> 8) & 0xFF) / 255.0, ((bkColor_ >> 16) & 0xFF) / 255.0);
}

void TEMWParser::MapFont() {
  fontDirty_ = false;
  uint8_t style = 0;
  if (logFont_.weight >= 600) style |= 1;
  if (logFont_.italic) style |= 2;
  if (logFont_.underline) style |= 4;
  if (logFont_.strikeOut) style |= 8;
  const QString upper = logFont_.faceName.toUpper();
  int charset = logFont_.charSet;
  // Helvetica is replaced only for a nonzero character set. With no substitute face found, it ends
  // at the Arial fallback below.
  bool substitute = upper == QLatin1String("HELVETICA") && charset != 0;
  const bool exempt = upper == QLatin1String("ZAPFDINGBATS") || upper == QLatin1String("SYMBOL");
  // The forced value is written back to logFont_ too, so later measuring with TextExtent uses the
  // same character set as the mapping.
  if (upper == QLatin1String("WINGDINGS")) {
    charset = 2;
    logFont_.charSet = 2;
  }
  TPDFFonts& fonts = page_->Document()->Fonts();
  QString substituteFace;
  if (!exempt && !fonts.IsTrueType(logFont_.faceName, charset)) {
    substitute = true;
    substituteFace = fonts.TrueTypeFaceForCharset(charset);
  }
  // Height may be negative, so its magnitude counts. It is taken as 96 per inch and turned into
  // points: -16 at unit scales gives 16 * 72 / 96 = 12.
  const double size = std::abs(logFont_.height) * 72.0 / 96.0 * std::abs(scaleY_) * MapScaleY();
  // Text in these faces is turned into Unicode by TextOut before it is shown, so the font chosen
  // here needs Unicode glyphs rather than the symbol font's own codes.
  if (IsSymbolFontFace(logFont_.faceName)) page_->SetFont(QStringLiteral("Arial Unicode MS"), style, size, 0);
  // 8-bit text of a non-Latin character set is converted by its code page;
  // shown as it stands it would come out as Latin letters.
  else if (!substitute) page_->SetFont(logFont_.faceName, style, size, charset == 2 ? 0 : charset);
  else if (upper == QLatin1String("COURIER")) page_->SetFont(QStringLiteral("Courier New"), style, size, charset);
  else if (upper == QLatin1String("TIMES")) page_->SetFont(QStringLiteral("Times New Roman"), style, size, charset);
  else if (!substituteFace.isEmpty()) page_->SetFont(substituteFace, style, size, charset);
  else page_->SetFont(QStringLiteral("Arial"), style, size, 0);
  // A nonzero width asks for stretched or narrowed glyphs. The ratio comes from measuring "A" with
  // and without that width: 12 against 10 gives 120 percent. The other branch resets to 100, or an
  // earlier font's scaling would carry over.
  if (logFont_.width != 0) {
    TLogFont natural = logFont_;
    natural.width = 0;
    const double wide = TextExtent(logFont_, QStringLiteral("A")).width();
    const double normal = TextExtent(natural, QStringLiteral("A")).width();
    page_->SetHorizontalScaling(normal > 0 ? wide / normal * 100 : 100);
  } else {
    page_->SetHorizontalScaling(100);
  }
}

void TEMWParser::SuspendClipForText(const QRectF& rect) {
  outerClipSuspended_ = false;
  // PDF clips can only shrink within a graphics state. The outer clip's state is popped first so
  // that the text rectangle replaces it instead of being intersected with it.
  if (clipActive_) {
    page_->GStateRestore();
    outerClipSuspended_ = true;
  }
  page_->GStateSave();
  page_->NewPath();
  page_->Rectangle(X(rect.left()), Y(rect.top()), X(rect.right()), Y(rect.bottom()));
  page_->Clip();
  page_->NewPath();
  textClipSet_ = true;
}

void TEMWParser::ResumeClipAfterText() {
  if (!textClipSet_) return;
  textClipSet_ = false;
  page_->GStateRestore();
  fontDirty_ = true;
  if (!outerClipSuspended_) return;
  outerClipSuspended_ = false;
  // Only a rectangular clip can be rebuilt, from clipRect_, which is already in page coordinates
  // and so skips X() and Y(). clipActive_ stays true there, matching the newly saved state.
  // Another clip shape is not restored, and the flag is cleared so that nobody pops a state that
  // is gone.
  if (clipIsRect_) {
    page_->GStateSave();
    page_->Rectangle(clipRect_.left(), clipRect_.top(), clipRect_.right(), clipRect_.bottom());
    page_->Clip();
    page_->NewPath();
  } else {
    clipActive_ = false;
  }
}

void TEMWParser::TextOut(const TMetaRecord& r) {
  page_->SetTextYIsBaseline(false);
  const bool wide = r.type == EMR_EXTTEXTOUTW;
  const int n = int(wide ? r.text.size() : r.text8.size());
  const QRectF rect = r.box;
  // The clip is opened before the background is filled, so both fill and text fall inside it. An
  // empty string opens no clip but can still paint its box, which is how a record serves as a
  // plain filled rectangle.
  if ((r.mode & (ETO_CLIPPED | ETO_OPAQUE)) || bkOpaque_) {
    if ((r.mode & ETO_CLIPPED) && n > 0) SuspendClipForText(rect);
    if (((r.mode & ETO_OPAQUE) || bkOpaque_) && rect.width() > 0 && rect.height() > 0) {
      SendBkColor();
      page_->NewPath();
      page_->Rectangle(X(rect.left()), Y(rect.top()), X(rect.right()), Y(rect.bottom()));
      page_->Fill();
    }
  }
  if (n > 0 && !r.points.empty()) {
    SendTextColor();
    if (fontDirty_) MapFont();
    std::vector<double> advances;
    double total;
    if (!r.dx.empty()) {
      double sum = 0;
      for (double d : r.dx) sum += d;
      total = sum * MapScaleX();
      // The advances carry factorX_ because they go to the page directly, whereas total leaves it
      // out and is used with positions that X() and Y() convert later.
      for (double d : r.dx) advances.push_back(std::abs(scaleY_) * MapScaleX() * d * factorX_);
    } else {
      total = rect.right() - rect.left();
    }
    const int e = logFont_.escapement;
    double x, y;
    // With TA_UPDATECP the record's own point is ignored and the text starts at the current
    // position, which then moves along the baseline. Escapement is in tenths of a degree and y
    // grows downwards: at 900 with a total of 100, x stays and y drops by 100.
    if (updateCP_) {
      x = currentPos_.x();
      y = currentPos_.y();
      if (e == 0) {
        currentPos_.setX(x + std::round(total));
      } else {
        currentPos_ = QPointF(x + std::round(total * std::cos(e * M_PI / 1800)),
                              y - std::round(total * std::sin(e * M_PI / 1800)));
      }
    } else {
      x = r.points[0].x();
      y = r.points[0].y();
    }
    double px, py;
    if (e != 0) {
      // Rotated text: move back along the baseline for the horizontal
      // alignment and up across it for a bottom reference; a baseline
      // reference stays where it is and is shown as the baseline.
      const double h = hAlign_ == 1 ? total / 2 : hAlign_ == 2 ? total : 0;
      const double v = vAlign_ == 2 ? TextExtent(logFont_, QStringLiteral("Wg")).height() : 0;
      const double a = e * M_PI / 1800;
      // At escapement 900, right-aligned text with total 100 starts 100 further down and runs up
      // to the reference point; a bottom reference with height 20 moves it 20 to the left.
      x += -h * std::cos(a) - v * std::sin(a);
      y += h * std::sin(a) - v * std::cos(a);
      if (vAlign_ == 1) page_->SetTextYIsBaseline(true);
      px = X(x);
      py = Y(y);
    } else {
      if (vAlign_ == 1) {
        py = Y(y);
        page_->SetTextYIsBaseline(true);
      } else if (vAlign_ == 2) {
        py = Y(y - TextExtent(logFont_, QStringLiteral("Wg")).height());
      } else {
        py = Y(y);
      }
      px = hAlign_ == 1 ? X(x - total / 2) : hAlign_ == 2 ? X(x - total) : X(x);
    }
    const double angle = e / 10.0;
    if (IsSymbolFontFace(logFont_.faceName)) {
      const QString text = SymbolFontTextToUnicode(logFont_.faceName, wide ? r.text : QString::fromLatin1(r.text8));
      if (!r.dx.empty()) page_->WideTextOutAdvances(px, py, angle, text, advances);
      else page_->WideTextOut(px, py, angle, text);
    } else if (wide) {
      if (!r.dx.empty()) page_->WideTextOutAdvances(px, py, angle, r.text, advances);
      else page_->WideTextOut(px, py, angle, r.text);
    } else {
      if (!r.dx.empty()) page_->TextOutAdvances(px, py, angle, r.text8, advances);
      else page_->TextOut(px, py, angle, r.text8);
    }
  }
  ResumeClipAfterText();
}

void TEMWParser::SmallTextOut(const TMetaRecord& r) {
  const bool eight = (r.mode & ETO_SMALL_CHARS) != 0;
  const int n = int(eight ? r.text8.size() : r.text.size());
  if (n == 0 || r.points.empty()) return;
  const bool withRect = !(r.mode & ETO_NO_RECT);
  // This clip pairs with the resume at the end. The early return above must stay ahead of it, or a
  // graphics state would be left open.
  if (withRect) SuspendClipForText(r.box);
  const double px = X(r.points[0].x()), py = Y(r.points[0].y());
  SendTextColor();
  if (fontDirty_) MapFont();
  const double angle = logFont_.escapement / 10.0;
  if (eight) page_->TextOut(px, py, angle, r.text8);
  else page_->WideTextOut(px, py, angle, r.text);
  if (withRect) ResumeClipAfterText();
}

}  // namespace zeruzi
