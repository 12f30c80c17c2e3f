// import_cancel_road_test.cpp
//
// An author opens each File > Import dialog of the real main window, looks
// and cancels, and goes on working: the next structure command (deleting a
// page from the contents tree's toolbar) must work on the project that is
// still open, the page must be gone from the tree and from the file, and
// the file must still open as a project.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "common/demo_window_test.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

class ImportCancelRoad : public DemoWindowTest {
 protected:
  // The command chosen from the File > Import menu; the dialog that shows is
  // cancelled with its Cancel button, as a person does.
  void OpenAndCancel(const char* command, const char* form) {
    SCOPED_TRACE(form);
    bool shown = false;
    dialogs->ExpectForm(QString::fromLatin1(form), [&shown](QDialog& dialog) {
      shown = true;
      auto* cancel = dialog.findChild<QPushButton*>(u"btnCancel"_s);
      EXPECT_TRUE(cancel && cancel->isVisible() && cancel->isEnabled()) << "no Cancel button to press";
      if (cancel) QTest::mouseClick(cancel, Qt::LeftButton);
      return int(mrCancel);
    });
    QAction* action = Item(command);
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled()) << command << " is disabled";
    action->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown) << command << " did not open " << form;
  }

  // The contents tree's own delete button, clicked.
  void ClickContentsDelete() {
    QToolButton* button = nullptr;
    for (QToolBar* bar : window->findChildren<QToolBar*>())
      for (QAction* action : bar->actions())
        if (action->objectName() == u"btnContentsDelete"_s)
          button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible() && button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
  }
};

TEST_F(ImportCancelRoad, DeletingAPageAfterTheImportDialogsWereCancelled) {
  Open();
  // A page no other page links to and without children: one question only.
  const int id = Scalar(u"select t.ID from Topics t where t.PageType = 'T' "
                        "and not exists (select 1 from Topics c where c.ParentID = t.ID) "
                        "and not exists (select 1 from Links l where l.LinkToCS = t.ContextString) "
                        "order by t.ID desc"_s)
                     .toInt();
  ASSERT_GT(id, 0);
  const int pages = Scalar(u"select count(*) from Topics"_s).toInt();

  OpenAndCancel("mnuImportWinHelp", "frmImportWinHelp");
  OpenAndCancel("mnuImportHtmlHelp", "frmImportHtmlHelp");
  OpenAndCancel("mnuImportHtmlFiles", "frmImportHtmlFiles");
  OpenAndCancel("mnuImportMSOffice", "frmImportWord");
  OpenAndCancel("mnuImportOtherProjects", "frmImportPages");
  OpenAndCancel("mnuImportHM", "frmImportList");
  ASSERT_EQ(dm->ProjectFile(), project) << "a cancelled import changed the open project";

  window->pcMain->setCurrentWidget(window->tsContentsTopics);
  window->pcLeft->setCurrentWidget(window->tsC);
  Select(id);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_CONFIRM_DELETE_ITEM"_s, Yes());
  ClickContentsDelete();

  EXPECT_EQ(window->Navigation->Contents->vtC->Model().FindNodeByTableID(id), nullptr);
  EXPECT_FALSE(Scalar(u"select ID from Topics where ID = ?"_s, {id}).isValid()) << "the row is still in the file";
  EXPECT_EQ(Scalar(u"select count(*) from Topics"_s).toInt(), pages - 1);

  // The file still opens as a project: the program's own check, once the
  // window has let it go.
  Close();
  QString printed;
  EXPECT_EQ(RunProgram({u"--check"_s, project}, printed), 0) << printed.toStdString();
  EXPECT_TRUE(printed.trimmed().endsWith(u": ok"_s)) << printed.toStdString();
}

}  // namespace
}  // namespace zeruzi::test
