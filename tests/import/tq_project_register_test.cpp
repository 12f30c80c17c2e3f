// tq_project_register_test.cpp
#include "import/tq_project_register.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "app/globals.h"
#include "import_fixture.h"
#include "import/project_register.h"
#include "platform/ui/modal.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// Scripts the project register dialog from inside its own modal run. Each test registers projects
// or leaves the register empty, queues the answers for any file pickers and message boxes, and
// hands ExpectForm a lambda that clicks buttons while ExecModal is running. Checks inside the
// lambda see the live form; checks after ExecModal see what closing left in the register table,
// the project properties and the global slot ids. The answers must be queued before ExecModal,
// because the clicks use them up.
class ProjectRegisterDialogTest : public ImportTest {};

TEST_F(ProjectRegisterDialogTest, AddChoosesAProjectShowsItsDetailsAndReopensTheSlotsOnClose) {
  // This one page is what the dialog later counts as the available topic, so B must get it before
  // the dialog reads the file.
  AddPage(b, u"one"_s, "1");
  OpenA();
  TfrmProjectRegister form(*module, *second);
  dialogs->ExpectForm(u"frmProjectRegister"_s, [&](QDialog& d) {
    Click(d, "btnAdd");
    EXPECT_EQ(form.vtV->topLevelItemCount(), 1);
    EXPECT_EQ(form.labSelectedProjectField->text(), u"B"_s);
    EXPECT_EQ(form.labAvailableTopicsField->text(), u"1"_s);
    EXPECT_EQ(form.labFolderPathField->text(), b);
    // The box says what ticking it does: the opener names a project it cannot open.
    EXPECT_EQ(form.xbxUseLocal->text(), u"Notify me if a Referenced Project is unavailable"_s);
    SetChecked(d, "xbxUseLocal", true);
    Click(d, "btnClose");
    return mrOk;
  });
  // Queued after the form script here and before it in other tests. Both work, because the picker
  // opens when btnAdd is clicked, inside ExecModal.
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(b));
  EXPECT_EQ(ExecModal(form, u"frmProjectRegister"_s), mrOk);
  EXPECT_TRUE(form.RegisterChanged);
  // Ticking the box has to reach two places: the stored project property, as the text "Yes", and
  // the global flag.
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::NotifyReferencedUnavailable), u"Yes"_s);
  EXPECT_TRUE(BO_NOTIFY_REFERENCED_UNAVAILABLE);
  // The slots were filled when the dialog closed.
  EXPECT_NE(I_REFERENCED_PROJECT_IDS[0], 0);
  // An id in the slot shows that the project was assigned. The active dataset shows that its
  // database was really opened.
  EXPECT_TRUE(second->GetReferencedDataSet(I_REFERENCED_PROJECT_IDS[0], true)->Active());
}

// A project nobody registered yet: the list is empty (the open project is
// never one of its entries), a line under it says how to register one and
// Remove and Edit Path wait for a project; the line goes with the first
// project added and comes back with the last removed.
TEST_F(ProjectRegisterDialogTest, AnEmptyRegisterSaysHowToRegisterAProject) {
  OpenA();
  TfrmProjectRegister form(*module, *second);
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(b));
  dialogs->ExpectForm(u"frmProjectRegister"_s, [&](QDialog& d) {
    EXPECT_EQ(form.vtV->topLevelItemCount(), 0);
    EXPECT_TRUE(form.labNoProjects->isVisible());
    EXPECT_TRUE(form.labNoProjects->text().contains(u"Click Add"_s)) << form.labNoProjects->text().toStdString();
    // Nothing to remove or re-point yet.
    EXPECT_FALSE(form.btnRemove->isEnabled());
    EXPECT_FALSE(form.btnEditPath->isEnabled());
    Click(d, "btnAdd");
    EXPECT_EQ(form.vtV->topLevelItemCount(), 1);
    EXPECT_FALSE(form.labNoProjects->isVisible());
    EXPECT_TRUE(form.btnRemove->isEnabled());
    EXPECT_TRUE(form.btnEditPath->isEnabled());
    // No message box is queued for this removal, so a question about an unused project would be
    // unexpected here.
    Click(d, "btnRemove");
    EXPECT_EQ(form.vtV->topLevelItemCount(), 0);
    EXPECT_TRUE(form.labNoProjects->isVisible());
    EXPECT_FALSE(form.btnRemove->isEnabled());
    Click(d, "btnClose");
    return mrOk;
  });
  EXPECT_EQ(ExecModal(form, u"frmProjectRegister"_s), mrOk);
}

TEST_F(ProjectRegisterDialogTest, AMovedProjectIsRedAndReported) {
  OpenA();
  Register(b);
  // Nothing creates a "moved" folder, so this entry points at a missing file while the first entry
  // points at the real B.
  Register(tmp.path() + u"/moved/B.mdb"_s);
  TfrmProjectRegister form(*module, *second);
  dialogs->Expect(TDialogKind::PlainMessage, u"Problem Projects are in red"_s, Ok());
  dialogs->ExpectForm(u"frmProjectRegister"_s, [&](QDialog& d) {
    EXPECT_EQ(form.vtV->topLevelItemCount(), 2);
    // Rows appear in the order of registration: item 0 is the reachable project and keeps its
    // normal colour, item 1 is the missing one.
    EXPECT_NE(form.vtV->topLevelItem(0)->foreground(0).color(), QColor(Qt::red));
    EXPECT_EQ(form.vtV->topLevelItem(1)->foreground(0).color(), QColor(Qt::red));
    Click(d, "btnClose");
    return mrOk;
  });
  EXPECT_EQ(ExecModal(form, u"frmProjectRegister"_s), mrOk);
  // Finding a broken path and closing the dialog does not count as a change. The flag stays false
  // until a button that may alter the register is used.
  EXPECT_FALSE(form.RegisterChanged);
}

TEST_F(ProjectRegisterDialogTest, AddOrEditPathWithoutAChoiceStillReopensTheProjectsOnClose) {
  struct Case {
    const char* name;
    const char* button;
    // Cancel() is a picker that was dismissed, while Path(QString()) is one that was accepted
    // without a file. Just the second leads to a message.
    TDialogAnswer answer;
    QString told;  // "" when nothing is said
  };
  const Case cases[] = {
      {"add cancelled", "btnAdd", Cancel(), QString()},
      {"edit path cancelled", "btnEditPath", Cancel(), QString()},
      {"add, empty choice", "btnAdd", Path(QString()), u"IDS_MSG_SELECT_A_ZERUZI_PROJECT"_s},
      {"edit path, empty choice", "btnEditPath", Path(QString()), u"IDS_MSG_SELECT_A_ZERUZI_PROJECT"_s},
  };
  OpenA();
  const int id = Register(b);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case leaves its id in slot 0. Clearing the slots means the check after closing
    // can pass only if this run filled them again.
    I_REFERENCED_PROJECT_IDS.fill(0);
    TfrmProjectRegister form(*module, *second);
    dialogs->Expect(TDialogKind::OpenFile, u"od"_s, c.answer);
    if (!c.told.isEmpty()) dialogs->Expect(TDialogKind::MessageBox, c.told, Ok());
    dialogs->ExpectForm(u"frmProjectRegister"_s, [&](QDialog& d) {
      Click(d, c.button);
      Click(d, "btnClose");
      return mrOk;
    });
    ExecModal(form, u"frmProjectRegister"_s);
    // Clicking Add or Edit Path is enough to set the flag, even when nothing was picked, and the
    // flag goes with the reopening of the slots on close.
    EXPECT_TRUE(form.RegisterChanged);
    EXPECT_EQ(I_REFERENCED_PROJECT_IDS[0], id);
    // Neither a cancelled nor an empty choice may add a row or drop the existing one.
    EXPECT_EQ(ListRegisteredProjects(*module).size(), 1);
  }
}

TEST_F(ProjectRegisterDialogTest, ALongPathIsStoredInTwoPartsAndShownWholeAndRemovingAnUnusedProjectAsksNothing) {
  OpenA();
  const int id = Register(b);
  // Pads the temporary folder to exactly 300 characters: with a 20-character folder that is 20 + 1
  // slash + 279 letters. The folder itself must be shorter than 299 characters.
  const QString longPath = tmp.path() + u"/"_s + QString(300 - tmp.path().size() - 1, u'p');
  ASSERT_EQ(longPath.size(), 300);
  TfrmProjectRegister form(*module, *second);
  // Two picks for two Edit Path clicks, used in this order: first the long path, then the short
  // one.
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(longPath));
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(b));
  dialogs->ExpectForm(u"frmProjectRegister"_s, [&](QDialog& d) {
    Click(d, "btnEditPath");
    EXPECT_EQ(form.labFolderPathField->text(), longPath);
    // The 300 characters split into 255 in FolderPath and the remaining 45 in FolderPath2.
    EXPECT_EQ(LocalField(u"ProjectRegister"_s, id, u"FolderPath"_s).toString(), longPath.left(255));
    EXPECT_EQ(LocalField(u"ProjectRegister"_s, id, u"FolderPath2"_s).toString(), longPath.mid(255));
    Click(d, "btnEditPath");
    EXPECT_EQ(form.labFolderPathField->text(), b);
    // A shorter path must also empty the second part, or the old 45-character tail would be joined
    // to the new path when it is shown.
    EXPECT_EQ(LocalField(u"ProjectRegister"_s, id, u"FolderPath2"_s).toString(), QString());
    // Used counts of 0: no question, and the details go with the last row.
    EXPECT_EQ(form.labUsedTopicsField->text(), u"0"_s);
    Click(d, "btnRemove");
    EXPECT_EQ(form.vtV->topLevelItemCount(), 0);
    EXPECT_TRUE(form.labFolderPathField->text().isEmpty());
    Click(d, "btnClose");
    return mrOk;
  });
  ExecModal(form, u"frmProjectRegister"_s);
  EXPECT_TRUE(ListRegisteredProjects(*module).isEmpty());
}

TEST_F(ProjectRegisterDialogTest, PreferencesButtonShowsAndHidesTheGroupAndHelpOpensItsContext) {
  OpenA();
  TfrmProjectRegister form(*module, *second);
  dialogs->ExpectForm(u"frmProjectRegister"_s, [&](QDialog& d) {
    // Showing the group makes the dialog 95 pixels taller, 333 to 428, and hiding it must give
    // back exactly that height.
    EXPECT_EQ(d.height(), 333);
    EXPECT_FALSE(form.grpPreferences->isVisible());
    Click(d, "btnPreferences");
    EXPECT_EQ(d.height(), 428);
    EXPECT_TRUE(form.grpPreferences->isVisible());
    // Qt marks a button's shortcut letter with "&" inside the text, so it is removed to compare
    // the wording alone.
    EXPECT_EQ(form.btnPreferences->text().remove(u'&'), u"Hide Preferences"_s);
    Click(d, "btnPreferences");
    EXPECT_EQ(d.height(), 333);
    EXPECT_FALSE(form.grpPreferences->isVisible());
    EXPECT_EQ(form.btnPreferences->text().remove(u'&'), u"Show Preferences"_s);
    Click(d, "btnHelp");
    Click(d, "btnClose");
    return mrOk;
  });
  ExecModal(form, u"frmProjectRegister"_s);
  EXPECT_TRUE(Logged(u"ShowProgramHelp context=10395"_s));
}

TEST_F(ProjectRegisterDialogTest, RefreshBringsTheReferencedPagesBeforeTheWindowReloadsItsTrees) {
  const int page = AddPage(b, u"B one"_s, "old content");
  OpenA();
  const int id = Register(b);
  const int local = AddReferencing(id, page);
  // B changes after A already holds its row for the page, so the new content can reach A only
  // through the refresh.
  Run(b, u"UPDATE Topics SET RV = ? WHERE ID = ?"_s, {QByteArray("new content"), page});
  // Both ids start at values other than -1, so the callback can tell that the refresh reset them.
  I_V5_CURRENTLY_LOADED_TOPIC_ID = local;
  I_CURRENT_POPUP_ID = 7;
  TfrmProjectRegister form(*module, *second);
  int reloads = 0;
  form.OnPagesRefreshed = [&] {
    ++reloads;
    // The window reloads the page it focuses from the refreshed copy, and
    // no editor still claims a page; the author has not been told yet.
    EXPECT_EQ(LocalField(u"Topics"_s, local, u"RV"_s).toByteArray(), QByteArray("new content"));
    EXPECT_EQ(I_V5_CURRENTLY_LOADED_TOPIC_ID, -1);
    EXPECT_EQ(I_CURRENT_POPUP_ID, -1);
    // The message is queued for this run but must not have been shown when the callback fires:
    // copy the pages, reload the window, then tell the author.
    for (const auto& shown : dialogs->Shown()) EXPECT_NE(shown.request.textKey, u"IDS_MULTI_PROJECT_REGISTER_UPDATED"_s);
  };
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MULTI_PROJECT_REGISTER_UPDATED"_s, Ok());
  dialogs->ExpectForm(u"frmProjectRegister"_s, [&](QDialog& d) {
    Click(d, "btnRefresh");
    EXPECT_EQ(form.vtV->topLevelItemCount(), 1);
    Click(d, "btnClose");
    return mrOk;
  });
  ExecModal(form, u"frmProjectRegister"_s);
  // One refresh gives one reload, however many pages or projects it covered.
  EXPECT_EQ(reloads, 1);
}

}  // namespace
}  // namespace zeruzi::test
