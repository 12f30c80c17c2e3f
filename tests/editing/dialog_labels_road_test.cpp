// dialog_labels_road_test.cpp
//
// What the author reads in the dialogs the Insert menu opens from the real
// main window: labels say what to type, show no accelerator marks as text and
// no doubled colons, names are not cut off, and an empty choice says how to
// fill it.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QListWidget>

#include "app/tq_smallforms.h"
#include "common/demo_window_test.h"
#include "editing/ui/tq_Variables.h"
#include "mainwindow/stored_control_classes.h"
#include "mainwindow/tq_main.h"
#include "platform/db/connection.h"
#include "platform/ui/scripted_responder.h"
#include "store/tq_dm.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

class DialogLabelsRoadTest : public test::DemoWindowTest {
 protected:
  void SetUp() override {
    DemoWindowTest::SetUp();
    RegisterStoredControlClasses();
    Open();
    Select(PageId(u"Writing pages"_s));
    StartOfBody();
  }
};

// The text a label shows: a label with a buddy turns "&x" into an underlined
// x; one without shows every "&".
QString Shown(const QLabel& label) {
  if (!label.buddy()) return label.text();
  QString text = label.text();
  text.replace(u"&&"_s, u"\x01"_s).remove(u'&').replace(u'\x01', u'&');
  return text;
}

void ExpectReadableLabels(QDialog& d, const char* command) {
  d.show();
  for (const QLabel* label : d.findChildren<QLabel*>()) {
    if (!label->isVisibleTo(&d)) continue;
    const QString text = Shown(*label);
    EXPECT_FALSE(text.contains(u"::"_s)) << command << ": " << text.toStdString();
    EXPECT_FALSE(text.contains(u'&')) << command << ": " << text.toStdString();
  }
}

TEST_F(DialogLabelsRoadTest, TheHtmlHelpControlDialogsShowReadableLabels) {
  const char* const commands[] = {"mnuHHSplash", "mnuHHTag", "mnuHHWinHelpTopic", "mnuHHKeywordSearch",
                                  "mnuHHALinkSearch", "mnuHHShortCut", "mnuHHCloseWindow"};
  for (const char* command : commands) {
    dialogs->ExpectForm(u"TfrmTagEditor"_s, [command](QDialog& d) {
      ExpectReadableLabels(d, command);
      return int(QDialog::Rejected);
    });
    window->Action(QString::fromLatin1(command))->trigger();
    EXPECT_TRUE(dialogs->AllConsumed()) << command;
  }
}

TEST_F(DialogLabelsRoadTest, TheTagBoxSaysWhatToTypeInIt) {
  dialogs->ExpectForm(u"TfrmTagEditor"_s, [](QDialog& d) {
    d.show();
    auto* prompt = d.findChild<QLabel*>(u"labTagPrompt"_s);
    EXPECT_TRUE(prompt && prompt->isVisibleTo(&d) && prompt->text().contains(u"HTML"_s));
    return int(QDialog::Rejected);
  });
  window->Action(u"mnuHHTag"_s)->trigger();
  EXPECT_TRUE(dialogs->AllConsumed());
}

TEST_F(DialogLabelsRoadTest, TheALinkNamePromptShowsNoAcceleratorMark) {
  dialogs->ExpectForm(u"TfrmGetResponse"_s, [](QDialog& d) {
    auto& prompt = static_cast<TfrmGetResponse&>(d);
    EXPECT_EQ(prompt.lblTitle->text(), u"ALink Name"_s);
    EXPECT_EQ(prompt.windowTitle(), u"ALink Name"_s);
    return int(QDialog::Rejected);
  });
  window->Action(u"mnuHHALinkName"_s)->trigger();
  EXPECT_TRUE(dialogs->AllConsumed());
}

TEST_F(DialogLabelsRoadTest, BeginIfWithoutConditionsSaysHowToMakeOne) {
  dm->db->Execute(u"DELETE FROM Conditions"_s);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_NO_CONDITIONS_YET"_s, Ok());
  window->Action(u"mnuConditionBeginIf"_s)->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
}

TEST_F(DialogLabelsRoadTest, TheReservedVariableNamesAreShownWhole) {
  dialogs->ExpectForm(u"TfrmInsertVariable"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmInsertVariable&>(d);
    form.adjustSize();
    form.show();
    EXPECT_GE(form.vtRV->viewport()->width(), form.vtRV->sizeHintForColumn(0));
    return int(QDialog::Rejected);
  });
  window->Action(u"mnuInsertVariable"_s)->trigger();
  EXPECT_TRUE(dialogs->AllConsumed());
}

}  // namespace
}  // namespace zeruzi
