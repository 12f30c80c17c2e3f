// pdf_page.h
//
// One page of a TPDFDocument: its size, the content stream being built, the
// state that keeps repeated operators out, the fonts, images and link
// annotations it uses, and the recording canvas callers draw on. Drawing
// operations take drawing units (1/Resolution inch, origin top left, y down)
// and write PDF operators in points (origin bottom left, y up). The replay of
// the canvas (emf_parser.h) drives them.
#pragma once

#include "pdf/pdf_outlines.h"

#include <QByteArray>
#include <QPointF>
#include <QString>

#include <memory>
#include <vector>

namespace zeruzi {

class TPDFDocument;
class TPDFFont;
class TMetafileCanvas;

class TPDFPage {
 public:
  explicit TPDFPage(TPDFDocument* document);
  ~TPDFPage();

  // Page set-up.
  void SetSize(int code);
  int Size() const { return size_; }
  void SetOrientation(int orientation);
  int Orientation() const { return orientation_; }
  int GetWidth() const;   // drawing units
  int GetHeight() const;
  int Width() const { return width_; }    // points
  int Height() const { return height_; }
  double UnitsToPointsX(double x);
  double UnitsToPointsY(double y);
  double Factor() const { return factor_; }

  // Graphics state, colours, lines.
  void GStateSave();
  void GStateRestore();
  void SetLineWidth(double width);
  void SetDash(const QByteArray& pattern);
  void NoDash() { SetDash("[] 0"); }
  void SetRGBFillColor(double r, double g, double b);
  void SetRGBStrokeColor(double r, double g, double b);
  void SetCharacterSpacing(double value);
  void SetWordSpacing(double value);
  void SetHorizontalScaling(double percent);
  void SetFont(const QString& faceName, uint8_t style, double size, int charset = 0);
  void SetTextYIsBaseline(bool value) { textYIsBaseline_ = value; }
  bool TextYIsBaseline() const { return textYIsBaseline_; }
  double FontSize() const { return fontSize_; }

  // Paths, in drawing units.
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
  void Rectangle(double x1, double y1, double x2, double y2);
  void Ellipse(double x1, double y1, double x2, double y2);
  QPointF Arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
  QPointF ArcByAngles(double x1, double y1, double x2, double y2, double beginAngle, double endAngle);
  void Pie(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
  void RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight);
  void ClosePath() { Op("h"); }
  void NewPath() { Op("n"); }
  void Clip() { Op("W"); }
  void Fill() { Op("f"); }
  void EoFill() { Op("f*"); }
  void Stroke() { Op("S"); }
  void FillAndStroke() { Op("B"); }
  void EoFillAndStroke() { Op("B*"); }

  // Text, in drawing units; angle in degrees counter-clockwise.
  void TextOut(double x, double y, double angle, const QByteArray& text);
  void WideTextOut(double x, double y, double angle, const QString& text);
  void TextOutAdvances(double x, double y, double angle, const QByteArray& text, const std::vector<double>& advances);
  void WideTextOutAdvances(double x, double y, double angle, const QString& text,
                           const std::vector<double>& advances);
  // Width of text in points with the current font, size and spacing.
  double TextWidth(const QByteArray& text);
  double WideTextWidth(const QString& text);

  void ShowImage(int imageIndex, double x, double y, double width, double height, double angle);

  TPDFActionAnnotation* AddLinkToPage(int left, int top, int right, int bottom, int pageIndex, double topOffset);
  TPDFActionAnnotation* AddUrlLink(int left, int top, int right, int bottom, const QString& url);

  // Canvas and writing (driven by the document).
  void CreateCanvas();
  TMetafileCanvas* Canvas() const { return canvas_.get(); }
  void MarkCanvasHandedOut() { canvasHandedOut_ = true; }
  void EndCanvas();
  void FreeCanvas();
  void WritePage(TPDFDocument& document);

  TPDFDocument* Document() const { return document_; }
  int PageObject = 0;
  // The content lines written so far, each ending in CR LF.
  const QByteArray& Content() const { return content_; }
  bool InText() const { return inText_; }
  int AnnotationCount() const { return int(annotations_.size()); }

 private:
  friend class TEMWParser;
  void Line(const QByteArray& line);
  void Op(const char* op);
  void Operands(std::initializer_list<double> values, const char* op);
  void BeginText();
  void EndText();
  void SetTextMatrix(double angle, double x, double y);
  void TextOrigin(double x, double y, double angle, double& ox, double& oy);
  void SelectFont(bool unicode);
  void SelectPdfFont(TPDFFont* font);
  TPDFFont* EightBitFont();
  // The font that shows one character of the current font's text: the 8-bit
  // font, the face's Unicode font, or an installed face that has the glyph;
  // null when no installed face has it (the page then notes the character).
  struct TFontChoice {
    TPDFFont* eightBit = nullptr;
    TPDFFont* wide = nullptr;
    TPDFFont* lastFallback = nullptr;
  };
  TPDFFont* FontForChar(QChar ch, TFontChoice& choice, bool noteMissing);
  QString ShapeArabic(const QString& visual, std::vector<double>* advances);
  double TextAscent();
  void ShowUnicodeRuns(const QString& text);
  void Decorate(double width);
  void AutoLinks(double x, double y, const QByteArray& lower, const QByteArray& original,
                 const std::function<double(int, int)>& widthOf);
  void ArcPieces(double cx, double cy, double rx, double ry, double t0, double sweep);
  void AddFontToPage(TPDFFont* font);

  TPDFDocument* document_;
  QByteArray content_;
  int width_ = 595, height_ = 842;
  int size_ = 2;
  int orientation_ = 0;
  int resolution_ = 72;
  double factor_ = 1;
  double currentX_ = 0, currentY_ = 0;
  bool inText_ = false;
  double textX_ = 0, textY_ = 0, textAngle_ = 0;
  QString fontName_ = QStringLiteral("Helvetica");
  uint8_t fontStyle_ = 0;
  double fontSize_ = 10;
  int charset_ = 0;
  bool fontChanged_ = true;
  bool fontIsUnicode_ = false;
  TPDFFont* currentFont_ = nullptr;
  int fontDepth_ = 0;
  double charSpacing_ = 0, wordSpacing_ = 0, horizScaling_ = 100;
  QByteArray dash_ = "[] 0";
  int depth_ = 1;
  bool textYIsBaseline_ = false;
  std::vector<TPDFFont*> fonts_;
  std::vector<int> images_;
  bool usesText_ = false, usesGrayImages_ = false, usesColorImages_ = false;
  std::vector<std::unique_ptr<TPDFActionAnnotation>> annotations_;
  int resourcesObject_ = 0, contentsObject_ = 0;
  std::unique_ptr<TMetafileCanvas> canvas_;
  bool canvasHandedOut_ = false;
  bool inProgress_ = false;
};

}  // namespace zeruzi
