// page_title_road_test.cpp
//
// A page renamed in the real main window on the demo project, the two ways an
// author reaches the title dialog: Edit Title on the contents tree's menu and
// the title's "..." button on the Properties tab. With "Update Nonscroll
// Title" ticked the region above the page follows the title: in the editor
// shown, in the stored page and in the help the real program compiles.
#include <QCheckBox>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <functional>

#include "app/globals.h"
#include "common/demo_window_test.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "mainwindow/structure/tq_change_title.h"
#include "mainwindow/tq_main.h"
#include "mainwindow/tq_main_road.h"
#include "pageprops/ui/tq_main_props.h"
#include "pages/page_documents.h"
#include "platform/richview/rvdata.h"
#include "platform/vt/vt_tree.h"
#include "store/tq_dm.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

class PageTitleRoadTest : public test::DemoWindowTest {
 public:
  QString RegionText() const { return window->PageEditors->rvNonscroll.RVData()->GetPlainText(); }
  QString StoredRegion(int id) {
    rv::TRichViewEdit doc;
    LoadPageDocument(doc, Scalar(u"select RVNonscroll from Topics where ID = ?"_s, {id}).toByteArray());
    return doc.RVData()->GetPlainText();
  }
  // The title dialog as the author answers it: it opens with the old title
  // selected, so the new title typed replaces it; both boxes left ticked, OK.
  void ExpectTitleDialog(const QString& newTitle) {
    dialogs->ExpectForm(u"TfrmChangeTitle"_s, [newTitle](QDialog& d) {
      auto& form = static_cast<TfrmChangeTitle&>(d);
      EXPECT_TRUE(form.xbxUpdateNonscroll->isChecked());
      EXPECT_TRUE(form.xbxUpdateIndex->isChecked());
      EXPECT_FALSE(form.fldTitle->text().isEmpty());
      EXPECT_EQ(form.fldTitle->selectedText(), form.fldTitle->text()) << "the whole title is selected";
      QTest::keyClicks(form.fldTitle, newTitle);
      QTest::mouseClick(form.btnOK, Qt::LeftButton);
      return form.result();
    });
  }
  // Right-click on the page in the contents tree, then Edit Title in its menu.
  void EditTitleFromTheContentsMenu(int id) {
    TVTree& tree = *window->Navigation->Contents->vtC;
    TVNode* node = tree.Model().FindNodeByTableID(id);
    ASSERT_NE(node, nullptr);
    const QPoint at = tree.GetDisplayRect(node, 0, true).center();
    QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, at);
    auto* menu = tree.findChild<QMenu*>(u"popContents"_s);
    ASSERT_NE(menu, nullptr);
    if (!menu->isVisible()) {
      QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree.viewport()->mapToGlobal(at));
      QCoreApplication::sendEvent(tree.viewport(), &event);
    }
    ASSERT_TRUE(menu->isVisible());
    QAction* edit = menu->findChild<QAction*>(u"popContentsEdit"_s);
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(edit).center());
    QCoreApplication::processEvents();
  }
  // The "..." button beside the title on the Properties tab's General page.
  void EditTitleFromTheProperties(int id) {
    Select(id);
    window->pcRtf->setCurrentWidget(window->tsProperties);
    window->frmMainProps->pcProperties->setCurrentWidget(window->frmMainProps->tsPPGeneral);
    QCoreApplication::processEvents();
    QToolButton* dots = window->frmMainProps->btnPPTitle;
    ASSERT_TRUE(dots->isVisible() && dots->isEnabled());
    QTest::mouseClick(dots, Qt::LeftButton);
    QCoreApplication::processEvents();
    window->pcRtf->setCurrentWidget(window->tsRvEdit);
  }
};

TEST_F(PageTitleRoadTest, ARenamedPageShowsAndCompilesItsNewHeading) {
  const struct {
    const char* name;
    QString title;
    std::function<void(PageTitleRoadTest&, int)> open;
  } cases[] = {
      {"contents menu", u"Welcome Aboard"_s, &PageTitleRoadTest::EditTitleFromTheContentsMenu},
      {"properties button", u"Welcome Tour"_s, &PageTitleRoadTest::EditTitleFromTheProperties},
  };
  Open();
  const int welcome = PageId(u"Welcome to Zeruzi"_s);
  ASSERT_GT(welcome, 0);
  const int other = PageId(u"Writing pages"_s);
  Select(welcome);
  ASSERT_TRUE(RegionText().contains(u"Welcome to Zeruzi"_s)) << "the demo page shows its title above the text";
  QString oldTitle = u"Welcome to Zeruzi"_s;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The author stands on another page and reaches the page being renamed.
    Select(other);
    ExpectTitleDialog(c.title);
    c.open(*this, welcome);
    ASSERT_TRUE(dialogs->AllConsumed());
    EXPECT_EQ(Scalar(u"select Title from Topics where ID = ?"_s, {welcome}).toString(), c.title);
    EXPECT_EQ(I_V5_CURRENTLY_LOADED_TOPIC_ID, welcome);
    EXPECT_TRUE(RegionText().contains(c.title)) << RegionText().toStdString();
    EXPECT_FALSE(RegionText().contains(oldTitle)) << RegionText().toStdString();
    EXPECT_TRUE(StoredRegion(welcome).contains(c.title)) << StoredRegion(welcome).toStdString();
    EXPECT_FALSE(StoredRegion(welcome).contains(oldTitle)) << StoredRegion(welcome).toStdString();
    EXPECT_FALSE(window->PageEditors->Modified()) << "the renamed page is stored with its heading";
    // Away and back: the region still reads the new title.
    Select(other);
    Select(welcome);
    EXPECT_TRUE(RegionText().contains(c.title)) << RegionText().toStdString();
    Shot(c.name);
    oldTitle = c.title;
  }
  window->close();
  window.reset();

  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  QString printed;
  ASSERT_EQ(CompileToHtmlHelp(project, printed), 0) << printed.toStdString();
  const QString folder = QFileInfo(project).absolutePath() + u"/HtmlHelp"_s;
  const QString html = FindCompiledPage(folder, [](const QString& text) { return text.contains(u"<title>Welcome Tour"_s); });
  ASSERT_FALSE(html.isEmpty()) << "the compiled page of the renamed page";
  const QString body = html.mid(html.indexOf(u"<body"_s));
  EXPECT_TRUE(body.contains(u"Welcome Tour"_s)) << body.left(1500).toStdString();
  EXPECT_FALSE(body.contains(u"Welcome to Zeruzi"_s)) << body.left(1500).toStdString();
}

}  // namespace
}  // namespace zeruzi
