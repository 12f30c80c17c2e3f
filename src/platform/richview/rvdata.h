// rvdata.h
//
// TCustomRVData, the ordered item list a document (or a table cell) is made
// of: item access, the content-level additions the program builds documents
// with, the structural invariants every operation keeps, list numbering,
// hyperlink numbering, and plain-text export. Editing at a caret, undo and
// protection are in richviewedit.h; the stored form in rvf.h.
#pragma once

#include "platform/richview/rvitem.h"
#include "platform/richview/rvstyle.h"

#include <QIODevice>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zeruzi::rv {

class TCustomRichView;
class TRVTableItemInfo;
class TRVTableCellData;

enum TRVTextExportMode { rvteTextOnly };

class TCustomRVData {
 public:
  TCustomRVData();
  virtual ~TCustomRVData();
  TCustomRVData(const TCustomRVData&) = delete;
  TCustomRVData& operator=(const TCustomRVData&) = delete;

  // The style sheet: the owner's for a document, the enclosing document's for a cell.
  TRVStyle* GetRVStyle() const;
  void SetRVStyle(TRVStyle* style) { FStyle = style; }
  TCustomRichView* Owner() const;
  void SetOwner(TCustomRichView* owner) { FOwner = owner; }
  // The cell's table for a cell, else null.
  virtual TRVTableItemInfo* ParentTable() const { return nullptr; }
  // The container holding this one's table, or null at the top.
  TCustomRVData* ParentData() const;
  TCustomRVData* RootData();

  int ItemCount() const { return int(FItems.size()); }
  TCustomRVItemInfo* GetItem(int i) const { return (i >= 0 && i < ItemCount()) ? FItems[size_t(i)].get() : nullptr; }
  int GetItemStyle(int i) const;
  int GetItemPara(int i) const;
  bool IsParaStart(int i) const;
  bool IsFromNewLine(int i) const;
  QString GetItemText(int i) const;
  QString GetItemTextW(int i) const { return GetItemText(i); }
  QByteArray GetItemTextA(int i) const;
  void SetItemText(int i, const QString& text);
  void SetItemTextW(int i, const QString& text) { SetItemText(i, text); }
  void SetItemTextA(int i, const QByteArray& text);
  QString GetItemTag(int i) const;
  void SetItemTag(int i, const QString& tag);

  void AddNL(const QString& text, int styleNo, int paraNo);
  void Add(const QString& text, int styleNo);
  void AddTextNL(const QString& text, int styleNo, int firstParaNo, int otherParaNo);
  void AddBreak(int width, TRVBreakStyle style, TColor color);
  void AddPicture(const QString& name, const TRVGraphic& graphic, int paraNo, TRVVAlign valign);
  void AddHotPicture(const QString& name, const TRVGraphic& graphic, int paraNo, TRVVAlign valign, const QString& tag);
  void AddControl(const QString& name, std::unique_ptr<TRVControl> control, int paraNo, TRVVAlign valign);
  // Appends as given: the caller sets ParaNo, SameAsPrev and BR on the item.
  void AddItem(std::unique_ptr<TCustomRVItemInfo> item);
  void AddCheckpoint(const QString& name, const QString& tag = {}, bool raiseEvent = true);
  void InsertItem(int index, std::unique_ptr<TCustomRVItemInfo> item);
  std::unique_ptr<TCustomRVItemInfo> TakeItem(int index);
  void DeleteItems(int first, int count);
  void Clear();

  std::optional<TRVCPInfo> TrailingCheckpoint;

  bool GetControlInfo(int i, QString& name, TRVControl*& ctrl, TRVVAlign& va, QString& tag) const;
  bool GetPictureInfo(int i, QString& name, TRVGraphic& g, TRVVAlign& va, QString& tag) const;
  void SetPictureInfo(int i, const QString& name, const TRVGraphic& g, TRVVAlign va, const QString& tag);
  bool GetBreakInfo(int i, int& width, TRVBreakStyle& style, TColor& color, QString& tag) const;
  void SetBreakInfo(int i, int width, TRVBreakStyle style, TColor color, const QString& tag);

  // Visits items in document order; the callback returns false to stop.
  // Returns false when stopped.
  bool ForEachItem(const std::function<bool(TCustomRVData*, int itemNo)>& visit, bool intoCells = true);

  // Restores the structural invariants: the first item starts a paragraph;
  // breaks and tables start a paragraph, have no BR, and so does the item
  // after them; continuing items take their paragraph's style; a marker starts
  // its paragraph; numbers outside the style tables become 0 (lists: -1).
  // Empty cells get an empty text item.
  void NormalizeItems(bool intoCells = true);
  // The same for items [first, last] alone, for an edit that changed only
  // those (the items before them already normal).
  void NormalizeRange(int first, int last, bool intoCells = true);
  // Normalizes items first..last just put in, and the items after them up to
  // the next paragraph start: all that an insertion can change, so appending
  // page after page costs what the pages hold, not the whole document each.
  void NormalizeInserted(int first, int last, bool intoCells = true);
  void RefreshListMarkers();

  // Deep copy of items [first, first + count) into a new item list.
  std::vector<std::unique_ptr<TCustomRVItemInfo>> CopyItems(int first, int count) const;
  // Replaces all items (used by undo and readers).
  void ReplaceItems(std::vector<std::unique_ptr<TCustomRVItemInfo>> items);
  // Replaces items [first, first + count) by items (used by undo records
  // that hold only the part of a container an edit changed).
  void ReplaceRange(int first, int count, std::vector<std::unique_ptr<TCustomRVItemInfo>> items);
  std::vector<std::unique_ptr<TCustomRVItemInfo>> TakeAllItems();
  // Deep comparison of two containers' content.
  bool SameContent(const TCustomRVData& other) const;

  bool InsertRVFFromStream(QIODevice& stream, int index);
  bool SaveRVFToStream(QIODevice& stream) const;
  QString GetPlainText(int lineWidth = 80, TRVTextExportMode mode = rvteTextOnly) const;

  // Plain text of items [first, last] with offsets into the end items.
  QString GetRangeText(int firstItem, int firstOffs, int lastItem, int lastOffs, int lineWidth) const;

 protected:
  std::vector<std::unique_ptr<TCustomRVItemInfo>> FItems;

 private:
  TRVStyle* FStyle = nullptr;
  TCustomRichView* FOwner = nullptr;
};

// Text of one item for plain-text export (markers give their display string
// and a space, breaks a line of "-" or "=", tables their cells).
QString ItemPlainText(const TCustomRVData& data, int itemNo, int lineWidth);

}  // namespace zeruzi::rv
