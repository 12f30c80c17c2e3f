// rvcontrol_test.cpp
//
// Embedded controls: property bags refuse damaged bytes, unknown classes keep
// their bag, converted graphic buttons get their bookmark name, and a view
// outlives a shared style sheet deleted before it.
#include "platform/richview/rvcontrol.h"

#include "platform/richview/richview.h"
#include "platform/richview/rvbytes.h"

#include <gtest/gtest.h>

namespace zeruzi::rv {
namespace {

// Checks that property bags survive encoding and are refused when damaged, that stored controls
// are kept or converted by class name, and that a view copes with losing its style sheet.
// SampleBag supplies mixed value kinds with a nested collection, and the first two tests compare
// whole bags against it, so a kind added there is covered by both. The style sheet test stands
// alone.
TStoredProperties SampleBag() {
  TStoredProperties inner = {{QStringLiteral("PolyPoints"), TStoredValue::FromNumbers({2, 0, 1, 2, 3, 4})}};
  return {{QStringLiteral("Width"), TStoredValue::FromInt(40)},
          {QStringLiteral("Caption"), TStoredValue::FromString(QStringLiteral("Go"))},
          {QStringLiteral("Cursor"), TStoredValue::FromIdent(QStringLiteral("crHandPoint"))},
          {QStringLiteral("Options"), TStoredValue::FromSet({QStringLiteral("a")})},
          {QStringLiteral("Lines"), TStoredValue::FromStringList({QStringLiteral("x"), QStringLiteral("y")})},
          {QStringLiteral("Picture.Data"), TStoredValue::FromBinary(QStringLiteral("TPNGObject"), "PNG")},
          {QStringLiteral("HotSpots"), TStoredValue::FromCollection({inner, inner})},
          {QStringLiteral("Ratio"), TStoredValue::FromDouble(1.5)},
          {QStringLiteral("Flat"), TStoredValue::FromBool(true)}};
}

TEST(PropertyBags, RoundTripAndDamage) {
  const TStoredProperties bag = SampleBag();
  const QByteArray bytes = EncodeStoredProperties(bag);
  TStoredProperties back;
  ASSERT_TRUE(DecodeStoredProperties(bytes, back));
  EXPECT_EQ(back, bag);
  // Tries each shorter prefix, including the empty one, and stops before the full length, which is
  // valid. A failed decode must also leave no half-read entries behind.
  for (qsizetype cut = 0; cut < bytes.size(); ++cut) {
    TStoredProperties partial;
    EXPECT_FALSE(DecodeStoredProperties(bytes.left(cut), partial)) << cut;
    EXPECT_TRUE(partial.empty());
  }
  // Nesting beyond the limit is refused instead of recursing without end.
  TStoredProperties deep;
  // Each pass wraps the previous bag in a new collection, giving 40 levels. Encoding accepts them
  // and the refusal comes from decoding.
  for (int i = 0; i < 40; ++i) deep = {{QStringLiteral("C"), TStoredValue::FromCollection({deep})}};
  TStoredProperties out;
  EXPECT_FALSE(DecodeStoredProperties(EncodeStoredProperties(deep), out));
  // A count larger than the bytes could hold.
  TRVByteWriter w;
  // Announces 16,777,215 entries with no bytes after the count, so the decoder has to refuse it.
  w.U32(0x00FFFFFF);
  EXPECT_FALSE(DecodeStoredProperties(w.Bytes, out));
}

TEST(StoredClasses, UnknownKeepsItsBagAndGraphicButtonsConvert) {
  RegisterGenericControlClasses();
  const TStoredProperties bag = SampleBag();
  auto unknown = CreateStoredControl(QStringLiteral("TSomeVendorWidget"), bag);
  EXPECT_EQ(unknown->ClassName(), QStringLiteral("TSomeVendorWidget"));
  // Width is applied to the control and also stays in the bag, which the next check needs in full.
  EXPECT_EQ(unknown->Width, 40);
  EXPECT_EQ(StoredPropertiesOf(*unknown), bag);
  EXPECT_EQ(StoredPropertiesOf(*unknown->Clone()), bag);

  struct Case {
    const char* hint;
    const char* caption;
    const char* expectedHint;
  };
  // A usable hint wins over the caption and loses its outer spaces and bracketed part. An empty
  // hint falls back to the caption, where #Anchor_2 here gives Anchor_2. If neither yields a name,
  // the hint ends up empty.
  const Case cases[] = {{"  Intro [page 3]", "x", "Intro"}, {"", "#Anchor_2 here", "Anchor_2"}, {"~~", "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hint);
    auto button = CreateStoredControl(QStringLiteral("TElGraphicButton"),
                                      {{QStringLiteral("Hint"), TStoredValue::FromString(QString::fromLatin1(c.hint))},
                                       {QStringLiteral("Caption"), TStoredValue::FromString(QString::fromLatin1(c.caption))}});
    EXPECT_EQ(button->ClassName(), QStringLiteral("TRzToolButton"));
    EXPECT_EQ(button->Hint, QString::fromLatin1(c.expectedHint));
    auto* generic = dynamic_cast<TRVGenericControl*>(button.get());
    ASSERT_TRUE(generic);
    // The bag passed in holds only a hint and a caption, so the image index, width and flags
    // checked here must come from the conversion.
    EXPECT_EQ(generic->ImageIndex, 143);
    EXPECT_EQ(button->Width, 25);
    EXPECT_FALSE(generic->Flat);
    EXPECT_TRUE(generic->ShowHint);
  }
}

TEST(StyleSheets, ViewOutlivesASharedSheet) {
  auto sheet = std::make_unique<TRVStyle>();
  TRichView view(nullptr, sheet.get());
  view.RVData()->AddNL(QStringLiteral("x"), 0, 0);
  // The view was given a plain pointer and does not own the sheet. It must notice the deletion and
  // switch to another sheet, or Format would read freed memory.
  sheet.reset();
  ASSERT_NE(view.Style(), nullptr);
  view.Format();
  EXPECT_EQ(view.RVData()->GetPlainText(), QStringLiteral("x"));
}

}  // namespace
}  // namespace zeruzi::rv
