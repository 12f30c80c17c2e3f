// rvxml_internal.h
//
// Shared by the files of the rich-text XML form: value forms (integers,
// flags, colours, character sets, hexadecimal data), the read and write
// contexts, and the style-sheet and item routines each file provides.
#pragma once

#include "platform/richview/rvdata.h"
#include "platform/richview/rvstyle.h"
#include "platform/richview/xml/richviewxml.h"
#include "platform/richview/xml/rvxmlbase.h"

#include <QVector>

#include <vector>

namespace zeruzi::rv::xmlform {

// Decimal, or "$" and hexadecimal digits.
bool ParseInt(const QString& text, int& value);
QString HexData(const QByteArray& bytes);
// False for odd length or a character that is not a hexadecimal digit.
bool ParseHexData(const QString& text, QByteArray& bytes);
QString CharsetName(int charset);
bool CharsetFromName(const QString& name, int& charset);

// Reading: the first error ends the read.
struct TReadContext {
  QString Error;
  bool Failed() const { return !Error.isEmpty(); }
  void Fail(const QString& text) {
    if (Error.isEmpty()) Error = text;
  }
  // Value readers: an absent attribute leaves the value, a bad one leaves it
  // too (integers, flags) or fails the read (colours).
  void Int(const TXMLTag& tag, const char* name, int& value);
  void Flag(const TXMLTag& tag, const char* name, bool& value);
  void Color(const TXMLTag& tag, const char* name, TColor& value);
  // Sets or clears bit in bits when the flag is present.
  template <typename T>
  void Bit(const TXMLTag& tag, const char* name, T& bits, T bit, bool inverted = false) {
    bool on = ((bits & bit) != 0) != inverted;
    Flag(tag, name, on);
    if (on != inverted) bits = T(bits | bit);
    else bits = T(bits & ~bit);
  }
};

// Writing helpers: attributes in the given order.
void PutInt(TXMLTag& tag, const char* name, int value);
void PutColor(TXMLTag& tag, const char* name, TColor value);
inline void PutFlag(TXMLTag& tag, const char* name, bool value) {
  tag.Attr.AddAttr(QString::fromLatin1(name), value ? QStringLiteral("1") : QStringLiteral("0"));
}
inline void PutText(TXMLTag& tag, const char* name, const QString& value) {
  tag.Attr.AddAttr(QString::fromLatin1(name), value);
}

// Style sheet (richviewxml_styles.cpp).
void WriteStyleSheet(const TRVStyle& style, TXMLTag& node, bool names);
// Fills the maps (file number → sheet number) and changes style as the mode says.
void ReadStyleSheet(const TXMLTag* node, TRVStyle& style, TStyleLoadingMode mode, QVector<int>& textMap,
                    QVector<int>& paraMap, QVector<int>& listMap, TReadContext& ctx);

// Items (richviewxml_items.cpp).
struct TDefaults {
  int StyleNo = 0, ParaNo = 0;
  TRVVAlign VAlign = rvvaBaseline;
  TColor BreakColor = clNone;
  int BreakWidth = 1;
};

struct TItemWriter {
  TRichViewXML* Owner = nullptr;
  const TRVStyle* Style = nullptr;
  TDefaults Defaults;
  bool UseStyleNames = false;
  bool ImagesToFiles = false;
  QString BaseFilePath;  // folder of picture files, with its trailing separator
  std::vector<std::pair<const TRVImageList*, int>> Bullets;
  // Writes the picture as base + n + extension, the first n whose file does
  // not exist yet; the file name, or empty when it could not be written.
  QString SaveImageFile(const TRVGraphic& graphic, const QString& base) const;  // picture of each "bullets" child
  void CollectBullets(TCustomRVData& data);
  void WriteItems(TCustomRVData& data, TXMLTag& node, bool writeDefault);
};

struct TItemReader {
  TRichViewXML* Owner = nullptr;
  TRVStyle* Style = nullptr;
  QVector<int> TextMap, ParaMap, ListMap;
  std::vector<TRVImageListPtr> Bullets;
  bool StringTags = true;
  QString BaseFilePath;
  TReadContext* Ctx = nullptr;
  int Cells = 0;
  void ReadBullets(const TXMLTag* node);
  void ReadItems(const TXMLTag& node, TCustomRVData& data, TDefaults& defaults, int depth);
};

}  // namespace zeruzi::rv::xmlform
