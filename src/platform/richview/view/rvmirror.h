// rvmirror.h
//
// The mirror of a document in a QTextDocument: one block per paragraph, one
// QTextTable per table, inline objects for pictures, controls and list
// markers, and the custom format properties that tie every character back to
// the item it came from. After each change of the model the mirror compares
// paragraph fingerprints and replaces only the paragraphs that differ; it maps
// positions both ways. Drawing of the inline objects is in rvobjects.h, input
// in rvwidget.h.
#pragma once

#include "platform/richview/richview.h"
#include "platform/richview/rvlinear.h"
#include "platform/richview/rvtable.h"

#include <QHash>
#include <QPointer>
#include <QRectF>
#include <QTextBlock>
#include <QAbstractTextDocumentLayout>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextTable>

#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

class QTextTable;

namespace zeruzi::rv {

// Custom properties of the mirror's formats.
enum TRVMirrorProperty {
  RvSerial = QTextFormat::UserProperty + 1,  // item serial (chars, empty blocks, phantoms, tables)
  RvKind,                                    // TRVItemKind of the item
  RvStyleNo,                                 // text style of text and tab items
  RvParaNo,                                  // block: paragraph style
  RvPhantom,                                 // block: Qt's block beside a table, no paragraph of its own
  RvPhantomOffset,                           // block: 0 before the table, 1 after it
  RvLineBreak,                               // char: the U+2028 that stands for an item's BR
  RvImage,                                   // object: the picture to draw (QImage)
  RvObjectSize,                              // object: display size without spacing (QSizeF)
  RvSpacing,                                 // object: spacing around the display size
  RvMarkerText,                              // object: a list marker's text
  RvMarkerFont,                              // object: a list marker's font
  RvBreakWidth,                              // object: line width of a break
  RvBreakColor,                              // object: colour of a break (QColor)
  RvBreakStyle,                              // object: TRVBreakStyle
  RvFullWidth,                               // object: stretches across the available width (breaks)
  RvTextBackground,                          // char: the text's background colour (QColor), see PaintTextBackgrounds
  RvTableBorderWidth,                        // table: width of its own frame, drawn by PaintTableBorders
  RvTableBorderFirst,                        // table: colour of the frame's top and left edges (QColor)
  RvTableBorderSecond,                       // table: colour of the frame's bottom and right edges (QColor)
};
inline constexpr int RvObjectType = QTextFormat::UserObject + 1;

// The text engine fills a text's background over the whole height of its
// line, so a picture on the line would stretch a highlighted word into a tall
// band. The mirror's text formats therefore carry their background colour in
// RvTextBackground and ask the engine for none; this pass, run right after the
// document is drawn, fills each run's band at the height of its own font
// (ascent and descent, on the line's baseline) and draws that part of the line
// again over it, with the given selections, so the text and a selection stay
// on top. The painter is in document coordinates; only blocks that meet clip
// are visited. What lies inside keep (the caret's column) is left as the
// engine drew it: PaintTextBackgroundsUnder fills the bands there before the
// document is drawn, so the engine's caret shows over them as it blinks.
void PaintTextBackgrounds(QPainter& p, const QTextDocument& doc, const QRectF& clip,
                          const QList<QAbstractTextDocumentLayout::Selection>& selections = {},
                          const QRectF& keep = {});
void PaintTextBackgroundsUnder(QPainter& p, const QTextDocument& doc, const QRectF& area);

// The text engine draws a raised or sunken frame in shades of one colour; a
// table's frame takes two colours of its own (a light one and the border
// colour). The mirror leaves the frame's room empty and this pass draws it
// there: width nested one-pixel rectangles whose top and left edges take the
// first colour and bottom and right edges the second. The painter is in
// document coordinates; tables inside cells are drawn too.
void PaintTableBorders(QPainter& p, const QTextDocument& doc, const QRectF& clip);

// The rectangle a table takes in doc (margins included), in document
// coordinates. The layout's frame rectangle of a table starts at its first
// cell, not at the table.
QRectF RVTableRect(const QTextDocument& doc, QTextTable* table);

// Autosized tables at the top of doc whose cells ask for more than width
// leaves them: their cells' fixed widths shrink in proportion until each
// table ends inside width. True when a table changed.
bool RVFitTablesToWidth(QTextDocument& doc, qreal width);

// Calls visit(block, rect) with its bounding rectangle for the blocks of doc,
// in order, from the last top-level paragraph that ends above top to the
// first one that starts below bottom; of the tables between, the blocks of the
// rows near the band (TableRowsNear) and of the cells from above that reach
// into them are passed. The first is found by halving, so the pass costs
// what lies near the band, not the length of the document: a drawing pass of
// every page or every screen of a long document would otherwise grow with the
// square of its length. visit returns false to stop.
void ForEachBlockNear(const QTextDocument& doc, qreal top, qreal bottom,
                      const std::function<bool(const QTextBlock&, const QRectF&)>& visit);

// The rows of a laid-out top-level table of doc whose blocks can meet the band
// from top to bottom: from first up to, not including, end. Cells that start
// in rows above first may reach into the band too; they are the cells that
// cover row first. Found by halving over the rows, so a pass over each page of
// a table many pages long costs the rows of the page.
std::pair<int, int> TableRowsNear(const QTextDocument& doc, const QTextTable& table, qreal top, qreal bottom);

class TRVMirror {
 public:
  TRVMirror(TCustomRichView& view, QTextDocument& doc);

  TCustomRichView& View() const { return FView; }
  QTextDocument& Document() const { return *FDoc; }

  // When set, a rebuild fills a new document made by NewDocument and hands it
  // over through DocumentReplaced (the old one is the receiver's to delete).
  // Qt lays out a freshly attached document lazily, screen by screen, while
  // refilling an attached one lays it out at once.
  std::function<QTextDocument*()> NewDocument;
  std::function<void(QTextDocument* oldDoc, QTextDocument* newDoc)> DocumentReplaced;

  // False for a mirror nobody maps a position of back to the model (a print
  // mirror): its text then carries no item serials, so the runs of one style
  // share one format instead of holding one each, which for a long document
  // is a second copy of every style per item. Objects, tables and their
  // neighbouring blocks keep theirs. Set before the first build.
  bool TextSerials = true;

  // Builds the whole mirror anew.
  void Rebuild();
  // Replaces the paragraphs that changed since the last build or update;
  // falls back to a rebuild when tables appear, vanish or change shape, or
  // when styles changed. Returns the number of paragraphs written.
  int Update();
  int RebuildCount() const { return FRebuilds; }

  // Mirror position of a model position (clamped to the item).
  int ModelToMirror(const TRVPosition& pos) const;
  // Model position of a mirror position; positions before a list marker
  // move after it, positions in a phantom block go before or after its table.
  TRVPosition MirrorToModel(int pos) const;
  // The item a serial stands for; false when the model has no such item.
  bool FindSerial(quint64 serial, TCustomRVData*& data, int& itemNo) const;
  // The mirror position of the item's first character (or where it would be).
  int ItemPosition(const TCustomRVData* data, int itemNo) const;

  QTextCharFormat TextFormat(int styleNo) const;
  QTextBlockFormat ParaFormat(int paraNo) const;
  // Whether the paragraph style reads right to left: its own direction, or
  // the view's when it has none.
  bool ParaRightToLeft(int paraNo) const;
  // Whether it reads right to left because the view does (it has no
  // direction of its own): its alignment and list indent then mirror.
  bool ViewRightToLeft(int paraNo) const;

  // Rectangle of an inline object (picture, control, marker) in document
  // coordinates from the current layout; empty when the item has no object.
  QRectF ObjectRect(const TCustomRVData* data, int itemNo) const;

 private:
  struct TPara {
    int FirstItem = 0, ItemCount = 0;
    size_t Hash = 0;
    bool IsTable = false;
    quint64 TableSerial = 0;
    size_t Shape = 0;
    QTextBlock Block;
    QPointer<QTextTable> Table;
  };
  struct TContainer {
    std::vector<TPara> Paras;
  };

  std::vector<TPara> SplitParagraphs(const TCustomRVData& data) const;
  size_t ParagraphHash(const TCustomRVData& data, int first, int count) const;
  size_t ContainerHash(const TCustomRVData& data) const;
  size_t TableShape(const TRVTableItemInfo& table) const;
  void BuildContainer(QTextCursor& cursor, TCustomRVData& data);
  void FillParagraph(QTextCursor& cursor, TCustomRVData& data, TPara& para, bool newBlock);
  QTextTable* InsertTable(QTextCursor& cursor, TRVTableItemInfo& table);
  QTextCharFormat ObjectFormat(const TCustomRVData& data, const TCustomRVItemInfo& item) const;
  // -1: rebuild needed; otherwise the number of paragraphs written.
  int UpdateContainer(TCustomRVData& data);
  bool StylesChanged() const;
  void RememberStyles();
  void ClearIndex() const { FIndexValid = false; }
  void BuildIndex() const;
  const TContainer* ContainerOf(const TCustomRVData* data) const;

  TCustomRichView& FView;
  QTextDocument* FDoc;
  std::unordered_map<const TCustomRVData*, TContainer> FContainers;
  mutable QHash<quint64, std::pair<TCustomRVData*, int>> FIndex;
  mutable bool FIndexValid = false;
  mutable QVector<QTextCharFormat> FTextFormats;
  QVector<TFontInfo> FTextStyles;
  QVector<TParaInfo> FParaStyles;
  QVector<TRVListInfo> FListStyles;
  TRVBiDiMode FBiDiMode = rvbdUnspecified;
  int FRebuilds = 0;
};

// Mirror length of one item: its characters, plus one for the line break
// before it.
int RVMirrorItemLength(const TCustomRVData& data, int itemNo);

}  // namespace zeruzi::rv
