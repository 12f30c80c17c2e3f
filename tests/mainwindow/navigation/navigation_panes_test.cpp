// navigation_panes_test.cpp
#include "mainwindow/navigation/navigation_panes.h"

#include <QFontMetrics>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/globals.h"
#include "nav_fixture.h"

using namespace zeruzi;
using namespace zeruzi::test;
using namespace Qt::StringLiterals;

namespace {

// Tests the object that creates the navigation panes and sets them into places offered by the main
// window. One test builds a small window from tab pages, opens a project and follows it to filled
// trees, captions and view switches; the other checks how captions widen the left pane. Pane gives
// a page a layout to receive its content. Without a tab widget the page has no parent, and the
// caller must provide one.
QWidget* Pane(QTabWidget* tabs, const QString& caption) {
  auto* page = new QWidget;
  new QVBoxLayout(page);
  if (tabs) tabs->addTab(page, caption);
  return page;
}

TEST_F(NavTest, PanesFillTheirPlacesWhenAProjectOpens) {
  QWidget window;
  auto* pcLeft = new QTabWidget(&window);
  auto* pcTopics = new QTabWidget(&window);
  TNavigationPlaces places;
  places.pcLeft = pcLeft;
  places.tsC = Pane(pcLeft, u"Contents"_s);
  places.tsP = Pane(pcLeft, u"Popups"_s);
  places.pcTopics = pcTopics;
  places.tsHT = Pane(pcTopics, u"HT"_s);
  places.tsNav = Pane(pcTopics, u"Nav"_s);
  places.pnlKeywordsContainer = Pane(nullptr, {});
  places.pnlKeywordsContainer->setParent(&window);
  places.pnlCntRight = Pane(nullptr, {});
  places.pnlCntRight->setParent(&window);
  // Owned by the window, which deletes it on leaving the test. The fixture's own contents pane
  // takes no part, as its hooks are not installed here.
  auto* panes = new TNavigationPanes(*module, places, &window);
  QStringList loaded;
  // Set before the project opens, because opening already loads the first page. It stores the
  // loaded id, as the fixture's stub does.
  panes->Pages.LoadTopic = [&](TVNode* node, bool) {
    loaded << node->Data.Title;
    module->GetTopicFromTable(node->Data.TableID);
    I_V5_CURRENTLY_LOADED_TOPIC_ID = node->Data.TableID;
  };
  const QString path = MakeProjectWithPages({{1, 0, 10000, "One"}, {2, 0, 20000, "Two"}});
  Exec(path, u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (1, 0, 1, 'alpha')"_s);
  ASSERT_TRUE(module->OpenProjectDatabase(path, false));
  // The tree sits on a page of the topics tabs, while its count appears in the caption of the left
  // Contents tab.
  EXPECT_EQ(panes->Contents->vtC->parentWidget(), places.tsHT);
  EXPECT_EQ(panes->ContentsNodeCount(), 2);
  EXPECT_EQ(pcLeft->tabText(0), u"Contents (2)"_s);
  EXPECT_EQ(pcLeft->tabText(1), u"Popups (0)"_s);
  EXPECT_EQ(panes->FocusedContentsPageId(), 1);
  EXPECT_EQ(loaded, QStringList{u"One"_s});
  EXPECT_TRUE(panes->State.BO_VTI_READY);
  ASSERT_TRUE(panes->Keywords->vtI->FocusedNode());
  EXPECT_EQ(panes->Keywords->vtI->FocusedNode()->Data.ExtraText, u"alpha"_s);
  // The navigation list waits for its first request.
  EXPECT_EQ(panes->Navigation->vtNav->Model().TotalCount(), 0);
  panes->Navigation->btnNavViewClick();
  EXPECT_EQ(pcTopics->currentWidget(), places.tsNav);
  EXPECT_EQ(panes->Navigation->vtNav->Model().TotalCount(), 2);
  panes->btnContentsTreeView->click();
  EXPECT_EQ(pcTopics->currentWidget(), places.tsHT);
  module->CloseProjectDatabase();
}

TEST_F(NavTest, LongTabCaptionsWidenTheLeftPane) {
  QSplitter window;
  auto* pcLeft = new QTabWidget;
  window.addWidget(pcLeft);
  window.addWidget(new QWidget);
  window.resize(800, 400);
  // Starts narrower than the long captions need, so a widening can be seen.
  window.setSizes({100, 700});
  TNavigationPlaces places;
  places.pcLeft = pcLeft;
  places.tsC = Pane(pcLeft, u"Contents"_s);
  places.tsP = Pane(pcLeft, u"Popups"_s);
  TNavigationPanes panes(*module, places);
  // Measured with the tab widget's own font, so the expected width holds whichever font the system
  // supplies.
  const QFontMetrics metrics(pcLeft->font());
  panes.Window.SetContentsCaption(u"Inhaltsverzeichnis mit sehr langem Namen (2)"_s);
  panes.Window.SetPopupsCaption(u"Einblendfenster (12)"_s);
  const int captions = metrics.horizontalAdvance(u"Inhaltsverzeichnis mit sehr langem Namen (2)"_s) +
                       metrics.horizontalAdvance(u"Einblendfenster (12)"_s);
  // The pane gets the text width of both captions together plus a fixed 79 pixels.
  EXPECT_EQ(window.sizes()[0], captions + 79);
  // Short captions leave the pane alone.
  window.setSizes({100, 700});
  // Read back instead of assuming 100, since a splitter may adjust the requested sizes to its
  // widgets.
  const int before = window.sizes()[0];
  panes.Window.SetContentsCaption(u"C (1)"_s);
  panes.Window.SetPopupsCaption(u"P (0)"_s);
  EXPECT_EQ(window.sizes()[0], before);
}

}  // namespace
