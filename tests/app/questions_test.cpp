// questions_test.cpp
#include "app/questions.h"

#include <QDialog>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "common/seam_test.h"
#include "platform/ui/modal.h"
#include "platform/ui/scripted_responder.h"

using namespace Qt::StringLiterals;

namespace zeruzi {
namespace {

// Runs ConfirmWithDontAskAgain against scripted dialogs: ExpectForm queues a function for a named
// form, that function works the dialog's controls, and the test then compares the return value,
// the dialogs shown and the ini value. One name serves as both the form name and the key in the
// CheckBoxQuestions section. The result is 0 for OK or a silenced question, and mrNo for Cancel or
// a closed dialog. SetUp prepares the ini path and the text tables, and TearDown undoes this in
// reverse order.
class ConfirmWithDontAskAgainTest : public test::SeamTest {
 protected:
  QTemporaryDir dir;
  QString saved = plIni.IniFile;
  void SetUp() override {
    SeamTest::SetUp();
    plIni.IniFile = dir.filePath(u"ZeDaziSettings.ini"_s);
    // The tables must exist before LoadLanguage, which is handed the dereferenced SL_UI_TEXTS.
    CreateUITextTables();
    LoadLanguage(u"English"_s, *SL_UI_TEXTS);
  }
  void TearDown() override {
    FreeUITextTables();
    plIni.IniFile = saved;
    SeamTest::TearDown();
  }
  QString Stored(const QString& key) { return IniReadString(plIni.IniFile, u"CheckBoxQuestions"_s, key, {}); }
  // Builds the script for the usual case. The button name is kept as a bare pointer, so it has to
  // outlive the script, as string literals do.
  static std::function<int(QDialog&)> Press(const char* button, bool tick) {
    return [button, tick](QDialog& d) {
      // The box is set before the click, because the click ends the dialog.
      SetChecked(d, "xbxDontAskAgain", tick);
      Click(d, button);
      return mrNone;
    };
  }
};

TEST_F(ConfirmWithDontAskAgainTest, StoredValueAnswersWithoutAsking) {
  struct Case { const char* stored; bool silenced; };
  // Any of the nonzero values 1, 2 and -1 silences the question; 0 still asks.
  const Case cases[] = {{"1", true}, {"2", true}, {"-1", true}, {"0", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    IniWriteString(plIni.IniFile, u"CheckBoxQuestions"_s, u"DeleteTask"_s, QString::fromLatin1(c.stored));
    dialogs->Reset();
    // Cancel gives mrNo, so an answer from the dialog cannot be mistaken for the 0 of a silenced
    // question.
    if (!c.silenced) dialogs->ExpectForm(u"DeleteTask"_s, Press("btnCancel", false));
    const int result = ConfirmWithDontAskAgain(u"IDS_CONFIRM"_s, u"IDS_MSG_CONFIRM_DELETE_TASK"_s, u"DeleteTask"_s);
    EXPECT_EQ(result, c.silenced ? 0 : mrNo);
    EXPECT_EQ(dialogs->Shown().empty(), c.silenced);
  }
}

TEST_F(ConfirmWithDontAskAgainTest, OkWithTheBoxTickedSilencesTheQuestion) {
  dialogs->ExpectForm(u"InsertImageCopied"_s, Press("btnOK", true));
  EXPECT_EQ(ConfirmWithDontAskAgain(u"IDS_INFORMATION"_s, u"IDS_MSG_IMAGE_COPIED_TO_SHARED"_s, u"InsertImageCopied"_s), 0);
  EXPECT_EQ(Stored(u"InsertImageCopied"_s), u"1"_s);
  ASSERT_EQ(dialogs->Shown().size(), 1u);
  EXPECT_EQ(dialogs->Shown()[0].request.caption, u"Information"_s);
  EXPECT_TRUE(dialogs->Shown()[0].request.text.startsWith(u"Zeruzi keeps all your images"_s));
  // The next time nothing is shown.
  EXPECT_EQ(ConfirmWithDontAskAgain(u"IDS_INFORMATION"_s, u"IDS_MSG_IMAGE_COPIED_TO_SHARED"_s, u"InsertImageCopied"_s), 0);
  EXPECT_EQ(dialogs->Shown().size(), 1u);
}

TEST_F(ConfirmWithDontAskAgainTest, OkUntickedAndCancelStoreNothing) {
  struct Case { const char* name; const char* button; bool tick; int result; };
  // The tick counts only together with OK. If Cancel stored it, later calls would return 0 and the
  // refused action would go ahead unasked.
  const Case cases[] = {{"OK, not ticked", "btnOK", false, 0}, {"Cancel, ticked", "btnCancel", true, mrNo}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs->ExpectForm(u"PopupLinks"_s, Press(c.button, c.tick));
    EXPECT_EQ(ConfirmWithDontAskAgain(u"IDS_WARNING"_s, u"IDS_POPUPS_DO_NOT_SUPPORT_LINKS"_s, u"PopupLinks"_s), c.result);
    EXPECT_EQ(Stored(u"PopupLinks"_s), QString());
  }
}

TEST_F(ConfirmWithDontAskAgainTest, ClosingTheDialogIsCancel) {
  // Starts at a value that is not mrCancel, so the test fails if finished is never emitted.
  int closedWith = -1;
  dialogs->ExpectForm(u"ConvertTopicToPopup"_s, [&closedWith](QDialog& d) {
    SetChecked(d, "xbxDontAskAgain", true);
    // Connected before close(), which emits the signal. The dialog ends with mrCancel, and the
    // function turns that into mrNo.
    QObject::connect(&d, &QDialog::finished, &d, [&closedWith](int r) { closedWith = r; });
    d.close();
    return mrNone;
  });
  EXPECT_EQ(ConfirmWithDontAskAgain(u"IDS_CONFIRM"_s, u"IDS_MSG_CONVERTING_POPUPS_WARNING"_s, u"ConvertTopicToPopup"_s), mrNo);
  EXPECT_EQ(closedWith, mrCancel);
  EXPECT_EQ(Stored(u"ConvertTopicToPopup"_s), QString());
}

TEST_F(ConfirmWithDontAskAgainTest, CaptionThatIsNoKeyIsShownUnchanged) {
  dialogs->ExpectForm(u"DeleteString"_s, [](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), u"Please Confirm"_s);
    Click(d, "btnOK");
    return mrNone;
  });
  EXPECT_EQ(ConfirmWithDontAskAgain(u"Please Confirm"_s, u"Are you sure you want to permanently delete this String?"_s,
                                    u"DeleteString"_s),
            0);
  EXPECT_EQ(dialogs->Shown()[0].request.text, u"Are you sure you want to permanently delete this String?"_s);
}

TEST_F(ConfirmWithDontAskAgainTest, DialogGrowsWithItsText) {
  int oneLine = 0;
  int sixLines = 0;
  auto measure = [](int* height) {
    return [height](QDialog& d) {
      *height = d.height();
      // The label keeps its width of 339, so longer text can only make the dialog taller.
      EXPECT_EQ(d.findChild<QLabel*>(u"lab"_s)->width(), 339);
      Click(d, "btnCancel");
      return mrNone;
    };
  };
  // Both heights are taken through pointers to locals of this test, which live until the two calls
  // below have returned.
  dialogs->ExpectForm(u"Short"_s, measure(&oneLine)).ExpectForm(u"Long"_s, measure(&sixLines));
  ConfirmWithDontAskAgain(u"IDS_CONFIRM"_s, u"One line."_s, u"Short"_s);
  ConfirmWithDontAskAgain(u"IDS_CONFIRM"_s, u"1\n2\n3\n4\n5\n6"_s, u"Long"_s);
  EXPECT_LT(oneLine, 204);
  EXPECT_GT(sixLines, 204);
}

}  // namespace
}  // namespace zeruzi
