// bindlabel_test.cpp
#include "platform/db/ui/bindlabel.h"

#include "db_fixture.h"
#include "platform/db/datasource.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace zdb {
namespace {

// Drives a label bound through a data source to one field, and compares its text straight after
// each dataset call, with no event loop run in between.
class BindLabelTest : public test::DbTest {};

TEST_F(BindLabelTest, FollowsTheCurrentRow) {
  OpenProject();
  db.Execute(u"INSERT INTO Keys (Keyword) VALUES ('alpha')"_s);
  db.Execute(u"INSERT INTO Keys (Keyword) VALUES ('beta')"_s);
  auto keys = DataSet(u"select * from Keys"_s, u"dsK"_s);
  TDataSource src(nullptr, u"srcK"_s);
  src.SetDataSet(keys.get());
  QLabel label;
  BindLabel(&label, &src, u"Keyword"_s);
  EXPECT_EQ(label.text(), u"alpha"_s);
  keys->Next();
  EXPECT_EQ(label.text(), u"beta"_s);
  // The label shows the edit buffer before any Post, so Cancel must put the stored beta back.
  keys->Edit();
  keys->FieldByName(u"Keyword"_s).SetAsString(u"gamma"_s);
  EXPECT_EQ(label.text(), u"gamma"_s);
  keys->Cancel();
  EXPECT_EQ(label.text(), u"beta"_s);
  keys->Close();
  EXPECT_EQ(label.text(), QString());
}

}  // namespace
}  // namespace zdb
