// tq_add_referenced_page_test.cpp
#include "import/tq_add_referenced_page.h"

#include <QCheckBox>
#include <QStackedWidget>
#include "platform/richview/view/rvwidget.h"
#include <QTreeWidget>

#include "import_fixture.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

class AddReferencedPageWizardTest : public ImportTest {};

TEST_F(AddReferencedPageWizardTest, ChooseAProjectCheckPagesAndFinishAddsThemAndShowsTheLog) {
  const int one = AddPage(b, u"B one"_s, "one", true, 60, u"b_one"_s);
  AddPage(b, u"B two"_s, "two", true, 61, u"b_two"_s);
  const int third = AddPage(b, u"From elsewhere"_s, "x", true, 62, u"b_ref"_s);
  Run(b, u"UPDATE Topics SET ImageIndex = 55 WHERE ID = ?"_s, {third});
  OpenA();
  const int id = Register(b);
  bool reloaded = false;
  TfrmAddReferencedPage form(*module, true, 0);
  form.OnPagesAdded = [&] { reloaded = true; };
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_PAGE_IS_ALREADY_REFERENCED"_s, Ok());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_TOTAL_PAGES_ADDED"_s, Ok());
  dialogs->ExpectForm(u"frmAddReferencedPage"_s, [&](QDialog& d) -> int {
    Click(d, "btnNext");
    EXPECT_EQ(form.pc->currentWidget(), form.tsTopics);
    if (form.vtC->topLevelItemCount() != 3) {
      ADD_FAILURE() << "the contents tree of B has " << form.vtC->topLevelItemCount() << " pages";
      return mrCancel;
    }
    form.vtC->topLevelItem(2)->setCheckState(0, Qt::Checked);  // refused: a reference itself
    EXPECT_EQ(form.vtC->topLevelItem(2)->checkState(0), Qt::Unchecked);
    form.vtC->topLevelItem(0)->setCheckState(0, Qt::Checked);
    SetChecked(d, "xbxBelow", false);
    Click(d, "btnNext");
    EXPECT_EQ(form.pc->currentWidget(), form.tsLog);
    EXPECT_TRUE(form.rvLogView->toPlainText().contains(u"B one"_s)) << form.rvLogView->toPlainText().toStdString();
    Click(d, "btnClose");
    return mrCancel;
  });
  ExecModal(form, u"frmAddReferencedPage"_s);
  EXPECT_TRUE(reloaded);
  zdb::TADODataSet rows(nullptr, u"topics"_s);
  rows.SetConnection(module->db);
  rows.SetCommandText(u"select * from Topics"_s);
  rows.Open();
  ASSERT_TRUE(rows.Locate(u"ReferencedID"_s, one));
  EXPECT_EQ(rows.FieldByName(u"ReferencedProject"_s).AsInteger(), id);
  EXPECT_EQ(rows.FieldByName(u"Title"_s).AsString(), u"B one"_s);
  EXPECT_TRUE(rows.FieldByName(u"ReadOnly"_s).AsBoolean());
  EXPECT_EQ(rows.RecordCount(), 1);
}

TEST_F(AddReferencedPageWizardTest, NoRegisteredProjectIsReported) {
  OpenA();
  TfrmAddReferencedPage form(*module, false, 0);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_NO_PROJECTS_HERE"_s, Ok());
  dialogs->ExpectForm(u"frmAddReferencedPage"_s, [&](QDialog& d) {
    Click(d, "btnNext");
    EXPECT_EQ(form.pc->currentWidget(), form.tsProject);
    return mrCancel;
  });
  ExecModal(form, u"frmAddReferencedPage"_s);
}

}  // namespace
}  // namespace zeruzi::test
