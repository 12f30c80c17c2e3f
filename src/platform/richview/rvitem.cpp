// rvitem.cpp
//
// Common item fields, copies and deep comparison.
#include "platform/richview/rvitem.h"

#include "platform/richview/rvstyle.h"

#include <atomic>

namespace zeruzi::rv {

namespace {

// Copies and compares document items. Construction and copying both draw a number from one shared
// atomic counter, so a clone never carries the Serial of its source. Each SameAs first calls its
// base version, down to the common one, which compares Kind(); only when that passes does an
// override cast the other item to its own class and compare its own fields. A new stored field
// therefore needs a place in the copying code as well as in SameAs.
quint64 NextSerial() {
  static std::atomic<quint64> serial{0};
  return ++serial;
}

}  // namespace

TCustomRVItemInfo::TCustomRVItemInfo() : Serial(NextSerial()) {}

TCustomRVItemInfo::~TCustomRVItemInfo() = default;

// FContainer is not copied, so a copy belongs to no container until SetContainer is called. The
// list is written out by hand: a common field added to the class but not here would keep its
// default value in clones.
TCustomRVItemInfo::TCustomRVItemInfo(const TCustomRVItemInfo& o)
    : ParaNo(o.ParaNo),
      SameAsPrev(o.SameAsPrev),
      BR(o.BR),
      PageBreakBefore(o.PageBreakBefore),
      Tag(o.Tag),
      Hint(o.Hint),
      Name(o.Name),
      Checkpoint(o.Checkpoint),
      DeleteProtect(o.DeleteProtect),
      Serial(NextSerial()),
      JumpIndex(o.JumpIndex) {}

bool TCustomRVItemInfo::SameAs(const TCustomRVItemInfo& o) const {
  // Equal kinds are what make the static_casts in the overrides valid, so this test has to stay in
  // the base version.
  return Kind() == o.Kind() && ParaNo == o.ParaNo && SameAsPrev == o.SameAsPrev && BR == o.BR &&
         PageBreakBefore == o.PageBreakBefore && Tag == o.Tag && Hint == o.Hint && Name == o.Name &&
         Checkpoint == o.Checkpoint && DeleteProtect == o.DeleteProtect;
}

bool TCustomRVItemInfo::IsHyperlinkItem(const TRVStyle* style) const {
  switch (Kind()) {
    case TRVItemKind::Text: {
      const int s = StyleNo();
      // Without a style table, or with a number outside it, text counts as no link; the range test
      // must come before the lookup.
      return style && s >= 0 && s < style->TextStyles.size() && style->TextStyles[s].Jump;
    }
    case TRVItemKind::HotPicture:
    case TRVItemKind::Hotspot: return true;
    default: return false;
  }
}

bool TRVTextItemInfo::SameAs(const TCustomRVItemInfo& other) const {
  if (!TCustomRVItemInfo::SameAs(other)) return false;
  const auto& o = static_cast<const TRVTextItemInfo&>(other);
  return Text == o.Text && TextStyleNo == o.TextStyleNo;
}

bool TRVBreakItemInfo::SameAs(const TCustomRVItemInfo& other) const {
  if (!TCustomRVItemInfo::SameAs(other)) return false;
  const auto& o = static_cast<const TRVBreakItemInfo&>(other);
  return Color == o.Color && Width == o.Width && BreakStyle == o.BreakStyle;
}

bool TRVRectItemInfo::SameAs(const TCustomRVItemInfo& other) const {
  if (!TCustomRVItemInfo::SameAs(other)) return false;
  const auto& o = static_cast<const TRVRectItemInfo&>(other);
  return VAlign == o.VAlign && VShift == o.VShift && VShiftAbs == o.VShiftAbs && Spacing == o.Spacing;
}

// This serves hot pictures as well, because the base check has already told the two kinds apart.
bool TRVGraphicItemInfo::SameAs(const TCustomRVItemInfo& other) const {
  if (!TRVRectItemInfo::SameAs(other)) return false;
  const auto& o = static_cast<const TRVGraphicItemInfo&>(other);
  // Pictures are compared by file bytes and settings without decoding, so the same pixels stored
  // once as PNG and once as BMP differ.
  return Graphic == o.Graphic && ImageWidth == o.ImageWidth && ImageHeight == o.ImageHeight &&
         MinHeightOnPage == o.MinHeightOnPage && NoHTMLImageSize == o.NoHTMLImageSize && AltText == o.AltText &&
         ImageFileName == o.ImageFileName;
}

bool TRVBulletItemInfo::SameAs(const TCustomRVItemInfo& other) const {
  if (!TRVRectItemInfo::SameAs(other)) return false;
  const auto& o = static_cast<const TRVBulletItemInfo&>(other);
  // One shared list, or none on both sides, passes at once. A list against none fails, since the
  // second branch needs both pointers.
  const bool sameList = ImageList == o.ImageList ||
                        (ImageList && o.ImageList && ImageList->Width == o.ImageList->Width &&
                         ImageList->Height == o.ImageList->Height && ImageList->Images.size() == o.ImageList->Images.size());
  return sameList && ImageIndex == o.ImageIndex && NoHTMLImageSize == o.NoHTMLImageSize;
}

bool TRVHotspotItemInfo::SameAs(const TCustomRVItemInfo& other) const {
  return TRVBulletItemInfo::SameAs(other) && HotImageIndex == static_cast<const TRVHotspotItemInfo&>(other).HotImageIndex;
}

std::unique_ptr<TCustomRVItemInfo> TRVControlItemInfo::Clone() const {
  // The unique_ptr member rules out a copy constructor, so the control is cloned and the fields of
  // all three class levels are assigned one by one. A field added to any of them must be added
  // here too. The new object already has its own Serial and no container.
  auto copy = std::make_unique<TRVControlItemInfo>(Control ? Control->Clone() : nullptr);
  copy->ParaNo = ParaNo;
  copy->SameAsPrev = SameAsPrev;
  copy->BR = BR;
  copy->PageBreakBefore = PageBreakBefore;
  copy->Tag = Tag;
  copy->Hint = Hint;
  copy->Name = Name;
  copy->Checkpoint = Checkpoint;
  copy->DeleteProtect = DeleteProtect;
  copy->JumpIndex = JumpIndex;
  copy->VAlign = VAlign;
  copy->VShift = VShift;
  copy->VShiftAbs = VShiftAbs;
  copy->Spacing = Spacing;
  copy->Resizable = Resizable;
  return copy;
}

bool TRVControlItemInfo::SameAs(const TCustomRVItemInfo& other) const {
  if (!TRVRectItemInfo::SameAs(other)) return false;
  const auto& o = static_cast<const TRVControlItemInfo&>(other);
  // After this test either both controls exist or neither does, so the code below may dereference
  // both once the null case has returned.
  if (Resizable != o.Resizable || bool(Control) != bool(o.Control)) return false;
  if (!Control) return true;
  return Control->ClassName() == o.Control->ClassName() &&
         StoredPropertiesOf(*Control) == StoredPropertiesOf(*o.Control);
}

bool TRVMarkerItemInfo::SameAs(const TCustomRVItemInfo& other) const {
  if (!TRVRectItemInfo::SameAs(other)) return false;
  const auto& o = static_cast<const TRVMarkerItemInfo&>(other);
  // Counter and DisplayString are left out because they are computed, so renumbering does not make
  // two markers differ.
  return ListNo == o.ListNo && Level == o.Level && StartFrom == o.StartFrom && Reset == o.Reset &&
         NoHTMLImageSize == o.NoHTMLImageSize;
}

bool TRVTabItemInfo::SameAs(const TCustomRVItemInfo& other) const {
  return TRVRectItemInfo::SameAs(other) && TextStyleNo == static_cast<const TRVTabItemInfo&>(other).TextStyleNo;
}

}  // namespace zeruzi::rv
