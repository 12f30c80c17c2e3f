// html_writer_state.h
//
// The state of one HTML save, shared by the document walk
// (topic_html_writer.cpp) and the item writers (html_items.cpp): output
// buffer, options, image counter, bullet list and the helpers both sides use.
// Internal to the writer.
#pragma once

#include "compile/topic_html_writer.h"

#include "platform/richview/rvtable.h"

#include <QByteArray>
#include <QFile>
#include <QVector>

namespace zeruzi {

class THtmlSave {
 public:
  THtmlSave(rv::TCustomRichView& owner, QIODevice& file, const QString& path, const QString& imagesPrefix,
            rv::TRVSaveOptions options, bool useCss);

  rv::TCustomRichView& Owner;
  rv::TRVStyle& Style;
  QIODevice& File;
  QByteArray Out;
  QString Path;          // folder of the output file, with a trailing separator
  QString ImagesPrefix;  // as given, may hold "\" separators
  rv::TRVSaveOptions Options;
  bool UseCss;
  QString CPPrefix;
  int FrameCodePage = 0;  // TTopicPageFrame::codePage
  int ImageCounter = 0;
  int CheckpointCounter = 0;
  int JumpCounter = 0;
  QVector<TRVHTMLBulletInfo> Bullets;
  bool Style0Default = false;  // CSS variant: style 0 needs no span

  bool UTF8() const { return Options & rv::rvsoUTF8; }
  bool XHTML() const { return Options & rv::rvsoXHTML; }
  bool NonTextCss() const { return UseCss || (Options & rv::rvsoForceNonTextCSS); }
  QByteArray Slash() const;
  // The code page of the page's bytes, the one its head names: kUtf8CodePage
  // under rvsoUTF8, else that of text style 0's charset, or kAsciiCodePage when
  // the head names none.
  int PageCodePage() const;
  // Text the writer puts into the file, in the page's code page; a character
  // it lacks becomes a character reference.
  QByteArray Enc(const QString& text) const;
  // Font markup carries font names in the 8-bit code page; UTF-8 pages need them converted.
  QByteArray FontMarkup(const QByteArray& markup) const;
  void Write(const QByteArray& text) { Out += text; }
  void WriteLn(const QByteArray& text) {
    Out += text;
    Out += "\r\n";
  }
  // Hands the buffer to the file once it has grown; throws when the file refuses.
  void FlushIfLarge();
  void Flush();

  // Text style of a text or tab item; throws for a number outside the table.
  int ItemTextStyle(const rv::TCustomRVData& data, int itemNo) const;
  const rv::TFontInfo& TextStyle(int styleNo) const;
  const rv::TParaInfo& ParaStyle(int paraNo) const;
  static bool StyleWritten(const rv::TFontInfo& style);

  // Document walks (topic_html_writer.cpp).
  void WritePlainBody(rv::TCustomRVData& data, rv::TColor docColor);
  void WriteCssBody(rv::TCustomRVData& data, rv::TColor docColor);
  void WriteCheckpoint(const rv::TRVCPInfo& cp, bool leadingLineEnd);
  // The a start tag of a hyperlink item, or empty when it has no target and no hint.
  QByteArray LinkTag(rv::TCustomRVData& data, int itemNo, const QByteArray& classAttr);
  QByteArray ItemText(rv::TCustomRVData& data, int itemNo, int styleNo);

  // Item writers (html_items.cpp).
  void WriteItemHTML(rv::TCustomRVData& data, int itemNo, rv::TColor fileColor);
  // The declarations of a list item's style attribute, joined by "; ".
  QByteArray GetMarkerListItemStyle(rv::TCustomRVData& data, int itemNo, const rv::TRVMarkerItemInfo& marker,
                                    rv::TColor fileColor);
  // Writes a picture file and returns its location (with the prefix's folder), or empty.
  QString SaveHTMLImageFile(const rv::TRVGraphic& graphic, rv::TColor fileColor);
  QString SaveBulletImage(const rv::TRVImageListPtr& list, int index, const rv::TRVGraphic* graphic,
                          rv::TColor fileColor);
  QString BackgroundLocation(rv::TCustomRVData* data, int itemNo, const rv::TRVGraphic& picture,
                             const QString& fileName, rv::TColor color);

 private:
  void WriteTable(rv::TRVTableItemInfo& table, rv::TCustomRVData& data, int itemNo, rv::TColor fileColor);
  void WritePicture(rv::TCustomRVData& data, int itemNo, rv::TColor fileColor);
  void WriteBullet(rv::TCustomRVData& data, int itemNo, rv::TColor fileColor);
  void WriteBreak(const rv::TCustomRVItemInfo& item);
  void WriteTab(rv::TCustomRVData& data, int itemNo);
  void WriteMarkerText(rv::TCustomRVData& data, int itemNo, rv::TColor fileColor);
  // Whether this marker is written as text before its paragraph rather than as
  // a list item: always under rvsoMarkersAsText, and for a numbering that a
  // list item cannot draw.
  bool MarkerAsText(const rv::TRVMarkerItemInfo& marker) const;
  void WriteControl(rv::TCustomRVData& data, int itemNo);
  // width: the cell's width code as written (its own, or its share of the row
  // in a table fitted to the window).
  QByteArray CellStyle(const rv::TRVTableItemInfo& table, const rv::TRVTableCellData& cell, int width,
                       const QString& cellImage) const;
  QString MarkerImage(rv::TCustomRVData& data, int itemNo, const rv::TRVMarkerItemInfo& marker,
                      const rv::TRVListLevel& level, rv::TColor fileColor, int& width, int& height, bool& sized);
};

}  // namespace zeruzi
