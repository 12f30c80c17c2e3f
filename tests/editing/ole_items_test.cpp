// ole_items_test.cpp
//
// An OLE object stored in a page stays opaque: read with the page and stored
// again it keeps every byte of its stored data and every property, in order,
// beside the markers and control tags of the same page.
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include "pages/orv_controls.h"
#include "mainwindow/stored_control_classes.h"
#include "pages/page_controls.h"
#include "pages/page_documents.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvcontrol.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

// Builds a page by hand, stores it, loads the bytes into a second editor and stores that again, so
// that an object's properties pass through writer, reader and writer. The stored control classes
// are registered before the object is created from its property bag. Two checks work together: the
// two stored pages must be equal, and the object found in the reread page must still hold the
// bytes that were put in at the start.
TEST(OleItems, AStoredOleObjectIsStoredAgainByteForByte) {
  RegisterStoredControlClasses();
  QByteArray data(4096, '\0');
  // Random bytes bring in zeros, line ends and values above 127, so a path that treated the data
  // as text would alter it.
  for (char& c : data) c = char(QRandomGenerator::global()->bounded(256));
  rv::TStoredProperties bag = {
      {u"Left"_s, rv::TStoredValue::FromInt(3)},
      {u"Width"_s, rv::TStoredValue::FromInt(120)},
      {u"Height"_s, rv::TStoredValue::FromInt(80)},
      {u"AllowInPlace"_s, rv::TStoredValue::FromBool(false)},
      {u"SizeMode"_s, rv::TStoredValue::FromIdent(u"smAutoSize"_s)},
      {u"Data"_s, rv::TStoredValue::FromBinary(QString(), data)},
  };
  rv::TRichViewEdit page;
  page.RVData()->AddNL(u"Before the object"_s, 0, 0);
  page.RVData()->AddControl(QString(), rv::CreateStoredControl(u"TOleContainer"_s, bag), -1, rv::rvvaBaseline);
  auto tag = std::make_unique<TorvButtonPanel>();
  tag->HHType = u"TAG"_s;
  tag->Lines = {u"<b>x</b>"_s};
  page.RVData()->AddControl(u"TAG"_s, std::move(tag), -1, rv::rvvaBaseline);
  page.RVData()->AddNL(u"After"_s, 0, 0);
  page.Format();
  QByteArray first;
  ASSERT_TRUE(StorePageDocument(page, first));

  rv::TRichViewEdit reread;
  ASSERT_TRUE(LoadPageDocument(reread, first));
  reread.Format();
  QByteArray second;
  ASSERT_TRUE(StorePageDocument(reread, second));
  // Equality here can't show a loss that the first store already made, as both pages would then
  // lack the same thing. The comparison with the original data at the end covers that.
  EXPECT_EQ(second, first) << "the page is stored again unchanged";

  const rv::TRVControl* ole = nullptr;
  // The pointer is borrowed from the item, which belongs to the reread page, so that editor has to
  // outlive its use.
  for (int i = 0; i < reread.RVData()->ItemCount(); ++i)
    if (auto* item = dynamic_cast<rv::TRVControlItemInfo*>(reread.RVData()->GetItem(i)))
      if (item->Control->ClassName() == u"TOleContainer"_s) ole = item->Control.get();
  ASSERT_NE(ole, nullptr);
  const rv::TStoredProperties back = rv::StoredPropertiesOf(*ole);
  const rv::TStoredValue* bytes = rv::FindStoredProperty(back, u"Data"_s);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes->Bytes, data);
}

}  // namespace
}  // namespace zeruzi
