// tq_hot_image_test.cpp
//
// The page image in a document: a hot image with a 13-point polygon and a
// rotation goes through the stored form and back exactly, its picture is not
// stored and comes back from the images folder; the default rules of the
// stored properties; the hotspot cursor; markers and unknown classes survive.
#include "pages/tq_hot_image.h"

#include "pages/page_controls.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zeruzi {
namespace {

using rv::TStoredProperties;

// Builds page controls in memory, writes them through a rich view editor into a byte buffer, loads
// those bytes into a second editor and compares what arrives with what was put in. The tests share
// no state: each makes its own editors and controls, and the fixture supplies only class
// registration, a sample image and the save step. A control is moved into its document, so
// anything needed for comparison is copied out first. The stored bytes themselves serve as a
// second check, by saving the loaded document again.
class HotImageTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterPageControlClasses(); }

  std::unique_ptr<TtqHotImage> NewImage() {
    auto image = std::make_unique<TtqHotImage>();
    image->Width = 60;
    image->Height = 40;
    image->ImageName = QStringLiteral("logo.png");
    image->CursorName = QStringLiteral("crArrow");
    image->HotSpotCursor = QStringLiteral("crHandPoint");
    THotSpot* spot = image->HotSpots().Add();
    spot->SetShapeType(stPolygon);
    TPoints points;
    // x runs from 0 to 37.5 and y starts again every five points: i = 7 gives (21.875, 13.33...).
    // One third has no exact binary or decimal form, so a stored form that rounded would fail the
    // exact comparison later.
    for (int i = 0; i < 13; ++i) points.emplace_back(3.125 * i, 1.0 / 3.0 + (i % 5) * 6.5);
    spot->SetPoints(points);
    spot->SetAngleField(30);
    // Assigns right to left, so both fields get 3.
    spot->JumpType = spot->ID = 3;
    spot->Hint = QStringLiteral("https://example.org/ü");
    return image;
  }

  static QByteArray Save(rv::TRichViewEdit& editor) {
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function returning
    // QByteArray cannot do.
    EXPECT_TRUE(editor.SaveRVFToStream(buffer));
    return buffer.data();
  }
};

TEST_F(HotImageTest, PolygonAndRotationRoundTripThroughTheStoredForm) {
  QTemporaryDir images;
  QImage picture(24, 16, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(QDir(images.path()).filePath(QStringLiteral("logo.png"))));

  rv::TRichViewEdit editor;
  auto image = NewImage();
  // A copy, taken now because the image is moved into the document below and the pointer is null
  // afterwards.
  const TPoints points = image->HotSpots().Items(0)->GetPoints();
  image->Picture = rv::TRVGraphic::FromImage(picture, QStringLiteral("TPNGObject"));
  // Pages are stored without picture bytes.
  image->Picture = {};
  editor.RVData()->AddControl(QStringLiteral("HotImage"), std::move(image), 0, rv::rvvaBaseline);
  const QByteArray stored = Save(editor);

  rv::TRichViewEdit loaded;
  QBuffer in;
  // The data must be set before the buffer is opened; QBuffer ignores setData while open.
  in.setData(stored);
  in.open(QIODevice::ReadOnly);
  ASSERT_TRUE(loaded.LoadRVFFromStream(in));
  ASSERT_EQ(loaded.RVData()->ItemCount(), 1);
  auto* item = dynamic_cast<rv::TRVControlItemInfo*>(loaded.RVData()->GetItem(0));
  ASSERT_NE(item, nullptr);
  auto* back = dynamic_cast<TtqHotImage*>(item->Control.get());
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->HotSpots().Count(), 1);
  const THotSpot* spot = back->HotSpots().Items(0);
  EXPECT_EQ(spot->ShapeType(), stPolygon);
  EXPECT_EQ(spot->GetPoints(), points);  // exact doubles
  EXPECT_EQ(spot->Angle(), 30);
  EXPECT_EQ(spot->ID, 3);
  EXPECT_EQ(spot->Hint, QStringLiteral("https://example.org/ü"));
  EXPECT_TRUE(back->Picture.IsEmpty());
  EXPECT_EQ(back->CursorName, QStringLiteral("crArrow"));

  // The file is found by the image's stored name in the given folder. Its 24 x 16 size differs
  // from the control's 60 x 40, so the checks below show that the actual size comes from the
  // picture.
  ASSERT_TRUE(LoadHotImagePicture(*back, images.path()));
  EXPECT_EQ(back->Picture.Image().size(), QSize(24, 16));
  EXPECT_EQ(back->ActualWidth, 24);
  EXPECT_EQ(back->ActualHeight, 16);
  EXPECT_NE(back->ModifiedDateTime, 0.0);
  // Saving the loaded document again gives the same bytes once the picture is emptied.
  back->Picture = {};
  // Loading the picture filled these in, so they go back to their values at the first save before
  // the bytes are compared.
  back->ActualWidth = back->ActualHeight = 0;
  back->ModifiedDateTime = 0;
  EXPECT_EQ(Save(loaded), stored);
}

TEST_F(HotImageTest, DefaultRulesOfTheStoredProperties) {
  TtqHotImage image;
  const TStoredProperties bag = rv::StoredPropertiesOf(image);
  auto has = [&bag](const char* name) { return rv::FindStoredProperty(bag, QString::fromLatin1(name)) != nullptr; };
  // These are written even for an untouched image; the second list holds those left out while they
  // keep their initial values.
  for (const char* name : {"ActualWidth", "ActualHeight", "TotalHotspots", "HtmlAlignment", "BorderThickness",
                           "HSpacing", "VSpacing", "WinHelpAlignment", "HotSpotCursor", "HotSpots"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(has(name));
  }
  for (const char* name : {"ModifiedDateTime", "ImageName", "Url", "Target", "Tag", "Cursor", "Picture.Data"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(has(name));
  }
  // The order of the bag matters too: the hotspots come last.
  EXPECT_EQ(bag.back().Name, QStringLiteral("HotSpots"));
}

TEST_F(HotImageTest, HotSpotCursorFollowsTheFirstHit) {
  auto image = NewImage();
  image->HotSpots().Clear();
  image->HotSpots().Add()->SetBounds(0, 0, 30, 30);
  image->HotSpots().Add()->SetBounds(10, 10, 50, 30);
  // (20, 20) lies in both hotspots, while the next point lies in neither and falls back to the
  // image's own cursor.
  EXPECT_EQ(image->HotSpotCursorAt(QPoint(20, 20)), QStringLiteral("crHandPoint"));
  EXPECT_EQ(image->HotSpotCursorAt(QPoint(55, 35)), QStringLiteral("crArrow"));
  // x = Width is still inside the control, but no hotspot reaches it.
  EXPECT_EQ(image->HotSpotCursorAt(QPoint(60, 20)), QStringLiteral("crArrow"));
  EXPECT_EQ(image->CursorAt(QPoint(20, 20)), Qt::PointingHandCursor);
}

TEST_F(HotImageTest, MarkersAndUnknownClassesSurviveASave) {
  rv::TRichViewEdit editor;
  auto marker = std::make_unique<TCondition>();
  marker->Caption = QStringLiteral("7");
  marker->Hint = QStringLiteral("IF");
  editor.RVData()->AddControl(QStringLiteral("Condition"), std::move(marker), 0, rv::rvvaBaseline);
  // No class is registered under the name TNobody, so its two properties have to be carried along
  // as they are.
  TStoredProperties unknownBag{{QStringLiteral("Width"), rv::TStoredValue::FromInt(33)},
                               {QStringLiteral("Secret"), rv::TStoredValue::FromString(QStringLiteral("x"))}};
  editor.RVData()->AddControl(QStringLiteral("X"), rv::CreateStoredControl(QStringLiteral("TNobody"), unknownBag), 0,
                              rv::rvvaBaseline);
  const QByteArray stored = Save(editor);
  rv::TRichViewEdit loaded;
  QBuffer in;
  in.setData(stored);
  in.open(QIODevice::ReadOnly);
  ASSERT_TRUE(loaded.LoadRVFFromStream(in));
  auto* item = dynamic_cast<rv::TRVControlItemInfo*>(loaded.RVData()->GetItem(0));
  ASSERT_NE(item, nullptr);
  auto* condition = dynamic_cast<TCondition*>(item->Control.get());
  ASSERT_NE(condition, nullptr);
  EXPECT_EQ(condition->Caption, QStringLiteral("7"));
  EXPECT_TRUE(condition->IsBegin());
  TConditionLook look{true, QStringLiteral("Web"), rv::clBlue, rv::clWhite, false};
  QImage include(13, 13, QImage::Format_RGB32), exclude(13, 13, QImage::Format_RGB32);
  include.fill(Qt::green);
  exclude.fill(Qt::red);
  RebuildConditionMarker(*condition, look, QStringLiteral("IF"), QStringLiteral("END IF"), include, exclude);
  EXPECT_EQ(condition->LabelText, QStringLiteral("IF Web"));
  // This look selects the red picture; the two fills differ so that a mix-up shows.
  EXPECT_EQ(condition->imgInclude, exclude);
  // Measured from the label's own width, so the expected value follows the font in use.
  EXPECT_EQ(condition->Width, condition->LabelWidth() + 17 + 6);
  // Covers both controls, the unknown one included. Only the length is compared, so the rebuilt
  // label and picture must not make the stored form longer.
  EXPECT_EQ(Save(loaded).size(), stored.size());
}

}  // namespace
}  // namespace zeruzi
