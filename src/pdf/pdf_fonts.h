// pdf_fonts.h
//
// The document's fonts: one of the 14 standard fonts, an 8-bit TrueType font
// (WinAnsi, embedded as a subset or only described) or a Unicode TrueType font
// written as a composite font whose codes are glyph numbers. Pages ask
// TPDFFonts for a font by face, style and kind and record what they used; each
// used font writes its objects at the end of the document.
#pragma once

#include "pdf/ttf_data.h"
#include "platform/sys/fonts.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace zeruzi {

class TPDFDocument;

class TPDFFont {
 public:
  int ObjectNumber = -1;
  QString FaceName;       // the face as the system spells it
  QString RequestedName;  // the face as pages ask for it
  uint8_t RequestedStyle = 0;
  uint8_t Style = 0;      // bit 0 bold, bit 1 italic
  bool Unicode = false;
  bool Standard = false;
  QByteArray ResourceName;
  int StandardIndex = 0;
  std::array<int, 256> Widths{};
  int Ascent = 0, Descent = 0;
  bool Embed = true;
  TFontMetrics1000 Metrics;
  std::array<bool, 256> UsedCodes{};
  int FirstUsed = 255, LastUsed = 0;
  bool Used = false;
  std::unique_ptr<TTTFData> TTF;  // Unicode fonts only
  bool MacEncoding = false;
  bool FixedPitch = false;
  bool Fallback = false;  // shows characters the requested face lacks

  void MarkUsed(const QByteArray& text);
  void MarkCharUsed(uint8_t code);
  int GetAscent() const;
  int CharWidth(uint8_t code) const;  // 1/1000 em, standard or 8-bit TrueType
  QByteArray PdfFontName() const;
  void WriteFont(TPDFDocument& document);

 private:
  int WriteDescriptor(TPDFDocument& document, int fontFileObject, const QByteArray& fontName);
  int WriteFontFileStream(TPDFDocument& document, const QByteArray& program);
};

class TPDFFonts {
 public:
  explicit TPDFFonts(TPDFDocument* document) : document_(document) {}
  // The document font for a request, created when needed. A face that does not
  // exist as TrueType becomes Helvetica; a face whose tables cannot be read
  // is logged and becomes Helvetica too.
  TPDFFont* GetFont(const QString& faceName, uint8_t style, bool unicode);
  // A Unicode font of an installed face that has the character, for text in
  // a face that lacks it; the preferred font when it has the glyph, so a run
  // of such characters stays in one face. Null when no installed face has it.
  TPDFFont* FallbackFont(const QString& faceName, uint8_t style, char16_t code, TPDFFont* preferred);
  void Clear() {
    fallbacks_.clear();
    fonts_.clear();
    requests_.clear();
    last_[0] = last_[1] = TLastRequest();
    trueType_.clear();
    faceForCharset_.clear();
  }
  const std::vector<std::unique_ptr<TPDFFont>>& Items() const { return fonts_; }
  void WriteAll(TPDFDocument& document);
  // Face look-ups of the replay, answered once per document: asking the
  // system means reading whole font tables.
  bool IsTrueType(const QString& face, int charset);
  QString TrueTypeFaceForCharset(int charset);

 private:
  TPDFFont* Resolve(const QString& faceName, uint8_t style, bool unicode);
  std::map<QString, TPDFFont*> requests_;
  struct TLastRequest {
    QString face;
    uint8_t style = 0;
    bool emulate = false;
    TPDFFont* font = nullptr;
  };
  TLastRequest last_[2];  // 8-bit and Unicode
  std::map<QString, bool> trueType_;
  std::map<int, QString> faceForCharset_;
  std::vector<TPDFFont*> fallbacks_;
  TPDFFont* Standard(int index);
  TPDFDocument* document_;
  std::vector<std::unique_ptr<TPDFFont>> fonts_;
};

// The base font name and ascent of a standard font by index (0..13).
const char* StandardFontName(int index);
int StandardFontAscent(int index);

}  // namespace zeruzi
