// paragraph_tabs_road_test.cpp
//
// Tab stops from the real main window's paragraph commands: Format >
// Paragraph and the editor's right-click Paragraph show the Tabs tab, and a
// stop set there is in the paragraph's style afterwards.
#include <QAction>
#include <QDialog>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "common/demo_window_test.h"
#include "formatting/ui/paragraph_controls.h"
#include "formatting/ui/tq_paragraph_properties.h"
#include "mainwindow/tq_main.h"
#include "mainwindow/tq_main_road.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvstyle.h"
#include "platform/ui/scripted_responder.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

// One test drives the same dialog by two commands: the first pass sets a tab stop and presses OK,
// the second reopens the dialog and finds that stop listed. Each pass queues its script before
// triggering the command, and the second depends on the style the first left at the caret.
class ParagraphTabsRoadTest : public test::DemoWindowTest {};

TEST_F(ParagraphTabsRoadTest, BothParagraphCommandsShowTheTabsTabAndKeepTheStop) {
  Open();
  Select(PageId(u"Writing pages"_s));
  StartOfBody();
  rv::TRichViewEdit& body = window->PageEditors->rvScroll;
  dialogs->ExpectForm(u"TfrmParagraphProperties"_s, [this](QDialog& d) {
    auto& form = static_cast<TfrmParagraphProperties&>(d);
    const int at = form.pcParagraph->indexOf(form.tsTabs);
    EXPECT_GE(at, 0);
    EXPECT_TRUE(form.pcParagraph->isTabVisible(at));
    form.pcParagraph->setCurrentIndex(at);
    auto* position = form.tsTabs->findChild<QWidget*>(u"seTabPos"_s);
    EXPECT_NE(position, nullptr);
    // ASSERT macros return void and cannot be used in a lambda that returns int, so a missing
    // field ends the script by hand with a rejected result.
    if (!position) return int(QDialog::Rejected);
    QTest::keyClicks(position, u"120"_s);
    form.tsTabs->findChild<QRadioButton*>(u"rbTabRight"_s)->click();
    form.tsTabs->findChild<QPushButton*>(u"btnSet"_s)->click();
    Shot(&form, "paragraph-properties-tabs");
    Click(form, "btnOK");
    return form.result();
  });
  window->Action(u"mnuFormatParagraph"_s)->trigger();
  // The expectations inside the script count only if the dialog opened; this stops the test when
  // it did not.
  ASSERT_TRUE(dialogs->AllConsumed());
  // The style number is read after OK, since the dialog can put the paragraph in a newly made
  // style and an earlier number would still name the old one.
  const QVector<rv::TRVTabInfo> tabs = body.Style()->ParaStyles[body.CurParaStyleNo()].Tabs;
  ASSERT_EQ(tabs.size(), 1);
  EXPECT_EQ(tabs[0].Position, 120);
  EXPECT_EQ(tabs[0].Align, rv::rvtaRight);

  // The editor's right-click command opens the same dialog with the stop listed.
  auto* popup = window->findChild<QMenu*>(u"popRV"_s);
  ASSERT_NE(popup, nullptr);
  QAction* paragraph = nullptr;
  // Only the popup's own top-level actions are searched, not those in submenus.
  for (QAction* a : popup->actions())
    if (a->objectName() == u"mnuPopParagraph"_s) paragraph = a;
  ASSERT_NE(paragraph, nullptr);
  dialogs->ExpectForm(u"TfrmParagraphProperties"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmParagraphProperties&>(d);
    EXPECT_TRUE(form.pcParagraph->isTabVisible(form.pcParagraph->indexOf(form.tsTabs)));
    auto* list = form.tsTabs->findChild<QListWidget*>(u"lstTabs"_s);
    // The null check comes first, so a missing list fails the expectation instead of crashing.
    EXPECT_TRUE(list && list->count() == 1);
    Click(form, "btnCancel");
    return form.result();
  });
  paragraph->trigger();
  EXPECT_TRUE(dialogs->AllConsumed());
}

}  // namespace
}  // namespace zeruzi
