// rvitem.h
//
// The item classes a document holds: text, breaks, pictures and hot pictures,
// image-list bullets and hotspots, embedded controls, list markers and tabs.
// Tables, which hold containers of their own, are in rvtable.h.
#pragma once

#include "platform/richview/rvcontrol.h"
#include "platform/richview/rvgraphic.h"
#include "platform/richview/rvtypes.h"

#include <QString>

#include <memory>
#include <optional>

namespace zeruzi::rv {

// Defines the items of a document as a class tree: a base with paragraph, line-break and
// bookkeeping fields, a middle class for things placed in a line like a character, and a concrete
// class for each kind except tables. Code that holds items through the base uses Kind() to find
// the concrete class, Clone() to copy and SameAs() to compare. Copy constructors are protected or
// deleted, so Clone() is the way to copy an item without losing its derived fields. An item refers
// to its container by a plain pointer, filled in by SetContainer, and does not own it.
class TCustomRVData;

// The kind numbers are those of the stored form.
enum class TRVItemKind : quint8 {
  // Only Text has a written number; the rest count up from it, so Break is 2 and Tab is 10. Add
  // new kinds at the end, because one put in the middle would shift the later numbers and stored
  // documents would be read as other kinds.
  Text = 1, Break, Picture, HotPicture, Bullet, Hotspot, Control, Table, Marker, Tab
};

class TCustomRVItemInfo {
 public:
  TCustomRVItemInfo();
  virtual ~TCustomRVItemInfo();
  virtual TRVItemKind Kind() const = 0;
  // The text style of a text item, else the negative kind constant (rvsBreak …).
  virtual int StyleNo() const = 0;
  // The caller owns the result. For the classes here it has its own Serial and no container yet.
  virtual std::unique_ptr<TCustomRVItemInfo> Clone() const = 0;
  // Deep comparison of stored content (not Serial, JumpIndex or containers).
  virtual bool SameAs(const TCustomRVItemInfo& other) const;
  // Items that always start their own paragraph (breaks, tables).
  virtual bool OwnParagraph() const { return false; }
  bool IsText() const { return Kind() == TRVItemKind::Text; }
  bool IsHyperlinkItem(const class TRVStyle* style) const;
  // Called when the item is put into a container; tables tell their cells.
  virtual void SetContainer(TCustomRVData* container) { FContainer = container; }
  TCustomRVData* Container() const { return FContainer; }

  int ParaNo = 0;
  // True keeps the item on the line of the one before it; false starts a new line, and BR then
  // tells which sort.
  bool SameAsPrev = false;
  bool BR = false;
  bool PageBreakBefore = false;
  QString Tag, Hint, Name;
  std::optional<TRVCPInfo> Checkpoint;
  bool DeleteProtect = false;
  // The constructors set this from a counter whose first value is 1, so the 0 written here does
  // not remain.
  quint64 Serial = 0;
  int JumpIndex = -1;  // numbered by Format()

  // With SameAsPrev false, BR decides: false begins a paragraph, true only a new line within one.
  // An item after a line break is thus from a new line but no paragraph start.
  bool IsParaStart() const { return !SameAsPrev && !BR; }
  bool IsFromNewLine() const { return !SameAsPrev; }

 protected:
  TCustomRVItemInfo(const TCustomRVItemInfo& other);
  // Assigning through the base would copy the common fields and leave the derived ones, giving a
  // mixed item; replace the whole item with a clone instead.
  TCustomRVItemInfo& operator=(const TCustomRVItemInfo&) = delete;

 private:
  // Not owned, and null until the item is put into a container.
  TCustomRVData* FContainer = nullptr;
};

class TRVTextItemInfo : public TCustomRVItemInfo {
 public:
  // Has to be declared, because the declared copy constructor stops the compiler from supplying a
  // default one. The other classes with a copy constructor do the same.
  TRVTextItemInfo() = default;
  TRVTextItemInfo(QString text, int styleNo) : Text(std::move(text)), TextStyleNo(styleNo) {}
  TRVItemKind Kind() const override { return TRVItemKind::Text; }
  int StyleNo() const override { return TextStyleNo; }
  // Uses new inside the class because make_unique could not reach the protected copy constructor.
  // Each concrete class needs its own override: an inherited one would build the parent class and
  // drop the fields and kind of the child.
  std::unique_ptr<TCustomRVItemInfo> Clone() const override { return std::unique_ptr<TCustomRVItemInfo>(new TRVTextItemInfo(*this)); }
  bool SameAs(const TCustomRVItemInfo& other) const override;
  QString Text;
  // StyleNo() returns this number as it is, so it must not be negative, or it could be taken for
  // one of the kind constants.
  int TextStyleNo = 0;

 protected:
  TRVTextItemInfo(const TRVTextItemInfo&) = default;
};

class TRVBreakItemInfo : public TCustomRVItemInfo {
 public:
  TRVItemKind Kind() const override { return TRVItemKind::Break; }
  int StyleNo() const override { return rvsBreak; }
  bool OwnParagraph() const override { return true; }
  std::unique_ptr<TCustomRVItemInfo> Clone() const override { return std::unique_ptr<TCustomRVItemInfo>(new TRVBreakItemInfo(*this)); }
  bool SameAs(const TCustomRVItemInfo& other) const override;
  TColor Color = clNone;
  // Holds 0 to 255; a larger number would wrap on assignment, 256 becoming 0.
  quint8 Width = 1;
  TRVBreakStyle BreakStyle = rvbsLine;
  TRVBreakItemInfo() = default;

 protected:
  TRVBreakItemInfo(const TRVBreakItemInfo&) = default;
};

// Fields of items placed in a line like a character (pictures, bullets, controls, markers, tabs).
class TRVRectItemInfo : public TCustomRVItemInfo {
 public:
  bool SameAs(const TCustomRVItemInfo& other) const override;
  TRVVAlign VAlign = rvvaBaseline;
  int VShift = 0;
  bool VShiftAbs = false;
  int Spacing = 1;

 protected:
  TRVRectItemInfo() = default;
  TRVRectItemInfo(const TRVRectItemInfo&) = default;
};

class TRVGraphicItemInfo : public TRVRectItemInfo {
 public:
  TRVGraphicItemInfo() = default;
  TRVItemKind Kind() const override { return TRVItemKind::Picture; }
  int StyleNo() const override { return rvsPicture; }
  std::unique_ptr<TCustomRVItemInfo> Clone() const override { return std::unique_ptr<TCustomRVItemInfo>(new TRVGraphicItemInfo(*this)); }
  bool SameAs(const TCustomRVItemInfo& other) const override;
  // Copies share the file bytes and the decoded image, so cloning a picture item neither
  // duplicates the data nor decodes it again.
  TRVGraphic Graphic;
  int ImageWidth = 0, ImageHeight = 0;  // 0: natural size
  int MinHeightOnPage = 0;
  bool NoHTMLImageSize = false;
  QString AltText, ImageFileName;

 protected:
  TRVGraphicItemInfo(const TRVGraphicItemInfo&) = default;
};

// Differs from a plain picture only in its kind and style number. Fields and SameAs are inherited,
// and the Kind() test there keeps the two from comparing equal.
class TRVHotGraphicItemInfo : public TRVGraphicItemInfo {
 public:
  TRVHotGraphicItemInfo() = default;
  TRVItemKind Kind() const override { return TRVItemKind::HotPicture; }
  int StyleNo() const override { return rvsHotPicture; }
  std::unique_ptr<TCustomRVItemInfo> Clone() const override { return std::unique_ptr<TCustomRVItemInfo>(new TRVHotGraphicItemInfo(*this)); }

 protected:
  TRVHotGraphicItemInfo(const TRVHotGraphicItemInfo&) = default;
};

class TRVBulletItemInfo : public TRVRectItemInfo {
 public:
  TRVBulletItemInfo() = default;
  TRVItemKind Kind() const override { return TRVItemKind::Bullet; }
  int StyleNo() const override { return rvsBullet; }
  std::unique_ptr<TCustomRVItemInfo> Clone() const override { return std::unique_ptr<TCustomRVItemInfo>(new TRVBulletItemInfo(*this)); }
  bool SameAs(const TCustomRVItemInfo& other) const override;
  // Clones point to the same list, so a change made to the list shows in all items that use it.
  TRVImageListPtr ImageList;
  int ImageIndex = 0;
  bool NoHTMLImageSize = false;

 protected:
  TRVBulletItemInfo(const TRVBulletItemInfo&) = default;
};

class TRVHotspotItemInfo : public TRVBulletItemInfo {
 public:
  TRVHotspotItemInfo() = default;
  TRVItemKind Kind() const override { return TRVItemKind::Hotspot; }
  int StyleNo() const override { return rvsHotspot; }
  std::unique_ptr<TCustomRVItemInfo> Clone() const override { return std::unique_ptr<TCustomRVItemInfo>(new TRVHotspotItemInfo(*this)); }
  bool SameAs(const TCustomRVItemInfo& other) const override;
  int HotImageIndex = 0;

 protected:
  TRVHotspotItemInfo(const TRVHotspotItemInfo&) = default;
};

class TRVControlItemInfo : public TRVRectItemInfo {
 public:
  TRVControlItemInfo() = default;
  // Takes ownership. A null control is allowed; Clone and SameAs both handle it.
  explicit TRVControlItemInfo(std::unique_ptr<TRVControl> control) : Control(std::move(control)) {}
  TRVItemKind Kind() const override { return TRVItemKind::Control; }
  int StyleNo() const override { return rvsComponent; }
  std::unique_ptr<TCustomRVItemInfo> Clone() const override;
  bool SameAs(const TCustomRVItemInfo& other) const override;
  std::unique_ptr<TRVControl> Control;
  bool Resizable = false;
};

class TRVMarkerItemInfo : public TRVRectItemInfo {
 public:
  TRVMarkerItemInfo() = default;
  // Without further arguments the marker starts from 1 and Reset stays false.
  TRVMarkerItemInfo(int listNo, int level, int startFrom = 1, bool reset = false)
      : ListNo(listNo), Level(level), StartFrom(startFrom), Reset(reset) {}
  TRVItemKind Kind() const override { return TRVItemKind::Marker; }
  int StyleNo() const override { return rvsListMarker; }
  std::unique_ptr<TCustomRVItemInfo> Clone() const override { return std::unique_ptr<TCustomRVItemInfo>(new TRVMarkerItemInfo(*this)); }
  bool SameAs(const TCustomRVItemInfo& other) const override;
  int ListNo = -1, Level = 0, StartFrom = 1;
  bool Reset = false, NoHTMLImageSize = false;
  // Computed by RefreshListMarkers.
  int Counter = 0;
  // Clone copies Counter and this text as they stand, so a clone put elsewhere shows the old
  // number until markers are refreshed.
  QString DisplayString;

 protected:
  TRVMarkerItemInfo(const TRVMarkerItemInfo&) = default;
};

class TRVTabItemInfo : public TRVRectItemInfo {
 public:
  TRVTabItemInfo() = default;
  explicit TRVTabItemInfo(int styleNo) : TextStyleNo(styleNo) {}
  TRVItemKind Kind() const override { return TRVItemKind::Tab; }
  int StyleNo() const override { return rvsTab; }
  std::unique_ptr<TCustomRVItemInfo> Clone() const override { return std::unique_ptr<TCustomRVItemInfo>(new TRVTabItemInfo(*this)); }
  bool SameAs(const TCustomRVItemInfo& other) const override;
  // StyleNo() returns rvsTab for a tab, so the text style has to be read from this field.
  int TextStyleNo = 0;

 protected:
  TRVTabItemInfo(const TRVTabItemInfo&) = default;
};

}  // namespace zeruzi::rv
