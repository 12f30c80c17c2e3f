// topic_rtf_writer.h
//
// The topic RTF writer: turns one rich-text document into RTF 1.x text. The
// WinHelp compile, the Word RTF document, WinHelp-style popups and every "save
// as RTF" run through it. The body loop, the header tables, paragraph and
// character properties, text escaping and hyperlinks are in
// topic_rtf_writer.cpp; the RTF of each non-text item (tables, pictures,
// markers, lines, controls) and the page setup are in topic_rtf_items.cpp.
//
// One outermost call builds the save context (font, colour and list tables);
// table cells are written by nested calls that share it. Lengths in the model
// are pixels at a fixed 96 ppi, so twips per pixel is 15 on every machine.
#pragma once

#include "platform/richview/richview.h"
#include "platform/richview/rvtable.h"

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QRandomGenerator>
#include <QString>
#include <QVector>

#include <optional>

namespace zeruzi {

// How hyperlinks are written and how list ids are drawn. The installed SaveRTF
// entry point fills the link modes from BO_RTF_WINHELP_LINKS and
// BO_LINKS_IN_RTF; tests and callers that must not depend on the globals pass
// them here.
struct TTopicRtfOptions {
  bool WinHelpLinks = false;  // hotspots "{\uldb " / "{\ul " closed by the target text
  bool LinksInRtf = false;    // local HYPERLINK fields "\\l" drawn in blue
  // Seed of the list and template ids; without one they are truly random.
  std::optional<quint32> ListIdSeed;
  // False leaves out the closing "\par": a selection that ends inside a paragraph.
  bool CloseLastParagraph = true;
};

// The options of the switches as they stand now.
TTopicRtfOptions TopicRtfOptionsFromSwitches();

// Bytes on their way to the stream. Control words are appended as they are
// produced; the buffer goes to the device in large pieces (and whatever was
// produced before a failure still reaches it).
class TRVRTFOut {
 public:
  explicit TRVRTFOut(QIODevice& device);
  ~TRVRTFOut();
  TRVRTFOut& operator<<(const char* text) {
    FBuffer.append(text);
    return *this;
  }
  TRVRTFOut& operator<<(const QByteArray& bytes) {
    FBuffer.append(bytes);
    MaybeFlush();
    return *this;
  }
  TRVRTFOut& operator<<(char c) {
    FBuffer.append(c);
    return *this;
  }
  // A decimal number.
  TRVRTFOut& Num(qint64 value);
  // Control word followed by a decimal number ("\fs" 20 → "\fs20").
  TRVRTFOut& Word(const char* word, qint64 value) {
    FBuffer.append(word);
    return Num(value);
  }
  void LineEnd() { FBuffer.append("\r\n", 2); }
  // 8-bit text escaped as MakeRtfText does it, straight into the buffer.
  void Text(const char* data, qsizetype size, bool asCode, bool specialChars);
  void Text(const QByteArray& bytes, bool asCode, bool specialChars) { Text(bytes.constData(), bytes.size(), asCode, specialChars); }
  // Bytes as upper-case hexadecimal, two digits each, in one run.
  void Hex(const QByteArray& bytes, qsizetype from = 0);
  bool Flush();
  bool Failed() const { return FFailed; }

 private:
  void MaybeFlush() {
    if (FBuffer.size() > (1 << 18)) Flush();
  }
  QIODevice& FDevice;
  QByteArray FBuffer;
  bool FFailed = false;
};

// The context shared by the outermost call, its nested calls and the item writers.
struct TRVRTFSaveContext {
  TRVRTFSaveContext(TRVRTFOut& out, rv::TCustomRichView& owner, rv::TRVStyle& style, TTopicRtfOptions options)
      : Out(out), Owner(owner), Style(style), Options(std::move(options)) {}

  TRVRTFOut& Out;
  rv::TCustomRichView& Owner;
  rv::TRVStyle& Style;
  TTopicRtfOptions Options;
  QString Path;  // folder of the target file, or empty for streams
  double TwipsPerPixel = rv::TwipsPerPixel;
  rv::TRVRTFOptions RTFOptions = 0;

  struct FontEntry {
    QString Name;
    int Charset;
  };
  QVector<FontEntry> FontTable;
  QVector<int> StyleFonts;  // font number of each text style
  QVector<rv::TColor> Colors;
  QHash<rv::TColor, int> ColorIndex;
  QVector<int> ListBase;     // first the per-list counts, after the header the base numbers
  QVector<int> ListRunning;  // base numbers advanced by restarting markers
  // Markers that restart numbering at a numbered level, per list, in document order.
  QVector<QVector<const rv::TRVMarkerItemInfo*>> RestartMarkers;
  int CheckpointsWritten = 0;

  int Twips(double pixels) const;  // pixels × twips per pixel, halves to even
  // Colour number; colours missing from the table (never for collected ones) give 0.
  int ColorNo(rv::TColor color) const;
  void AddColor(rv::TColor color);
  int FindFont(const QString& name, int charset) const;
  int AddFont(const QString& name, int charset);
};

// What one document call remembers between items. A table sets FirstPara of
// its holder again so the paragraph after it starts without "\par ".
struct TRVRTFDocState {
  int LastTextStyle = -1;
  int LastParaStyle = -1;
  int LastListNo = -1, LastListLevel = -1;  // list and level of the last paragraph written
  bool FirstPara = true;
  bool PrevParaHadMarker = false;
};

// Writes data as RTF. complete with nesting level 0 writes the header and the
// closing "\par}"; cells call it with a higher level and write neither.
// Returns false when writing failed (what was written stays in the stream).
bool WriteRTFDocument(rv::TCustomRVData& data, TRVRTFSaveContext& ctx, bool complete, int nestingLevel);

// The whole document of rv, with rv's RTFOptions and events.
bool SaveTopicRtfToStream(rv::TCustomRichView& rv, QIODevice& stream, const QString& path,
                          const TTopicRtfOptions& options);
bool SaveTopicRtfToFile(rv::TCustomRichView& rv, const QString& fileName, const TTopicRtfOptions& options);

// Puts this writer behind TCustomRichView::SaveRTF and SaveRTFToStream, keeping
// the other writers already installed.
void InstallTopicRtfWriter();

// ---------------------------------------------------------------- text forms
// (MakeRtfText, MakeRtfSafeText and MakeRtfBookmarkName are in text_encoding.h.)
// UTF-16 text as RTF: ASCII as 8-bit text, a few units as control words,
// others "\u%d " (signed); with duplicate, each followed by its 8-bit form in codePage.
void WriteRTFUnicodeText(TRVRTFOut& out, const QString& text, bool asCode, bool duplicate, int codePage);
// Text converted to a code page (ASCII passes unchanged).
QByteArray RtfBytes(const QString& text, int codePage);
// List format strings and marker texts hold one character per byte; they are
// taken back as those bytes. Anything wider goes through the code page.
QByteArray MarkerBytes(const QString& text, int codePage);

// ---------------------------------------------------------------- item writers (topic_rtf_items.cpp)
// The item's RTF (nothing for text items).
void WriteItemRTF(TRVRTFSaveContext& ctx, rv::TCustomRVData& data, int itemNo, int nestingLevel,
                  TRVRTFDocState& state);
// Colours and per-list counts an item adds before the body is written.
void CollectItemRTFTables(TRVRTFSaveContext& ctx, const rv::TCustomRVData& data, int itemNo);
void WriteRTFPicture(TRVRTFSaveContext& ctx, const rv::TRVGraphic& graphic, int displayWidth, int displayHeight);
void WriteRTFImageListImage(TRVRTFSaveContext& ctx, const rv::TRVImageList* imageList, int imageIndex);
void WriteRTFDocParameters(TRVRTFSaveContext& ctx, const rv::TRVDocParameters& params);
QByteArray TableBorderWord(const TRVRTFSaveContext& ctx, rv::TRVTableBorderStyle style, int widthTwips,
                           rv::TColor color);
// The level a marker uses: its list's level, the last level beyond them, or null.
const rv::TRVListLevel* MarkerLevel(const rv::TRVStyle& style, const rv::TRVMarkerItemInfo& marker);
bool IsNumberedList(rv::TRVListType type);
// The marker font of a list level ("\f", "\b" … "\cf").
void WriteMarkerFont(TRVRTFSaveContext& ctx, const rv::TRVMarkerFont& font);

}  // namespace zeruzi
