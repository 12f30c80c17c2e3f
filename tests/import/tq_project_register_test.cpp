// tq_project_register_test.cpp
#include "import/tq_project_register.h"

#include <QCheckBox>
#include <QLabel>
#include <QTreeWidget>

#include "import_fixture.h"
#include "import/project_register.h"
#include "platform/ui/modal.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

class ProjectRegisterDialogTest : public ImportTest {};

TEST_F(ProjectRegisterDialogTest, AddChoosesAProjectShowsItsDetailsAndReopensTheSlotsOnClose) {
  AddPage(b, u"one"_s, "1");
  OpenA();
  TfrmProjectRegister form(*module, *second);
  dialogs->ExpectForm(u"frmProjectRegister"_s, [&](QDialog& d) {
    Click(d, "btnAdd");
    EXPECT_EQ(form.vtV->topLevelItemCount(), 1);
    EXPECT_EQ(form.labSelectedProjectField->text(), u"B"_s);
    EXPECT_EQ(form.labAvailableTopicsField->text(), u"1"_s);
    EXPECT_EQ(form.labFolderPathField->text(), b);
    SetChecked(d, "xbxUseLocal", true);
    Click(d, "btnClose");
    return mrOk;
  });
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(b));
  EXPECT_EQ(ExecModal(form, u"frmProjectRegister"_s), mrOk);
  EXPECT_TRUE(form.RegisterChanged);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::NotifyReferencedUnavailable), u"Yes"_s);
  EXPECT_TRUE(BO_NOTIFY_REFERENCED_UNAVAILABLE);
  // The slots were filled when the dialog closed.
  EXPECT_NE(I_REFERENCED_PROJECT_IDS[0], 0);
  EXPECT_TRUE(second->GetReferencedDataSet(I_REFERENCED_PROJECT_IDS[0], true)->Active());
}

TEST_F(ProjectRegisterDialogTest, AMovedProjectIsRedAndReported) {
  OpenA();
  Register(b);
  Register(tmp.path() + u"/moved/B.mdb"_s);
  TfrmProjectRegister form(*module, *second);
  dialogs->Expect(TDialogKind::PlainMessage, u"Problem Projects are in red"_s, Ok());
  dialogs->ExpectForm(u"frmProjectRegister"_s, [&](QDialog& d) {
    EXPECT_EQ(form.vtV->topLevelItemCount(), 2);
    EXPECT_NE(form.vtV->topLevelItem(0)->foreground(0).color(), QColor(Qt::red));
    EXPECT_EQ(form.vtV->topLevelItem(1)->foreground(0).color(), QColor(Qt::red));
    Click(d, "btnClose");
    return mrOk;
  });
  EXPECT_EQ(ExecModal(form, u"frmProjectRegister"_s), mrOk);
  EXPECT_FALSE(form.RegisterChanged);
}

}  // namespace
}  // namespace zeruzi::test
