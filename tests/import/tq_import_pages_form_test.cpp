// tq_import_pages_form_test.cpp
#include "import/tq_import_pages_form.h"

#include <QFile>
#include <QTreeWidget>

#include "import_fixture.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

class ImportPagesFormTest : public ImportTest {};

TEST_F(ImportPagesFormTest, ChosenProjectFillsTheTreesAndOkImportsTheCheckedPages) {
  const int parent = AddPage(b, u"Parent"_s, QByteArray(), true, 50, u"parent"_s);
  const int child = AddPage(b, u"Child"_s, QByteArray(), true, 51, u"child"_s);
  AddPage(b, u"Other"_s, QByteArray(), true, 52, u"other"_s);
  AddPage(b, u"Tip"_s, QByteArray(), false, 53, u"tip"_s);
  Run(b, u"UPDATE Topics SET ParentID = ? WHERE ID = ?"_s, {parent, child});
  OpenA();
  bool reloaded = false;
  TfrmImportPages form(*module);
  form.OnImported = [&] { reloaded = true; };
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(b));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_X_PAGES_IMPORTED"_s, Ok());
  dialogs->ExpectForm(u"frmImportPages"_s, [&](QDialog& d) {
    Click(d, "btnSelectProject");
    EXPECT_EQ(form.vtC->topLevelItemCount(), 2);
    EXPECT_EQ(form.vtP->topLevelItemCount(), 1);
    QTreeWidgetItem* parentNode = form.vtC->topLevelItem(0);
    EXPECT_EQ(parentNode->text(0), u"Parent"_s);
    EXPECT_EQ(parentNode->childCount(), 1);
    parentNode->setCheckState(0, Qt::Checked);
    parentNode->child(0)->setCheckState(0, Qt::Checked);
    form.vtP->topLevelItem(0)->setCheckState(0, Qt::Checked);
    Click(d, "btnOK");
    return mrOk;
  });
  EXPECT_EQ(ExecModal(form, u"frmImportPages"_s), mrOk);
  EXPECT_TRUE(reloaded);
  bool counted = false;
  for (const auto& shown : dialogs->Shown()) counted |= shown.request.text == u"3 pages were imported."_s;
  EXPECT_TRUE(counted);
  zdb::TADODataSet rows(nullptr, u"topics"_s);
  rows.SetConnection(module->db);
  rows.SetCommandText(u"select * from Topics"_s);
  rows.Open();
  ASSERT_TRUE(rows.Locate(u"ContextString"_s, u"parent"_s));
  const int newParent = rows.FieldByName(u"ID"_s).AsInteger();
  ASSERT_TRUE(rows.Locate(u"ContextString"_s, u"child"_s));
  EXPECT_EQ(rows.FieldByName(u"ParentID"_s).AsInteger(), newParent);
  EXPECT_FALSE(rows.Locate(u"ContextString"_s, u"other"_s));
}

TEST_F(ImportPagesFormTest, AFileThatIsNotAProjectIsRefusedAndNothingCheckedStaysOpen) {
  const QString text = tmp.path() + u"/notes.mdb"_s;
  {
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
  }
  OpenA();
  TfrmImportPages form(*module);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_PROJECT_OPEN_FAILED"_s, Ok());
  EXPECT_FALSE(form.SelectSource(text));
  EXPECT_EQ(form.vtC->topLevelItemCount(), 0);
  ASSERT_TRUE(form.SelectSource(b));
  dialogs->Expect(TDialogKind::PlainMessage, u"No Pages have been checked"_s, Ok());
  form.btnOKClick();
  EXPECT_EQ(form.result(), 0);
}

}  // namespace
}  // namespace zeruzi::test
