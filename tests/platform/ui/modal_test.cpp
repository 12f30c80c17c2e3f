// modal_test.cpp
//
// The modal seam: what the scripted responder answers, how a live form is
// driven through its own buttons, and that nothing ever waits for a user.
#include "platform/ui/modal.h"

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "common/seam_test.h"
#include "platform/ui/application.h"
#include "platform/ui/scripted_responder.h"

using namespace Qt::StringLiterals;

namespace zeruzi {
namespace {

// Checks the single path that all modal dialogs take: a request goes to the installed responder,
// which looks for a scripted answer, records what was shown and returns a result. Live forms are
// driven through their own buttons while open. The responder, the headless guard, the real handler
// and the monitor override belong to the process, so tests that replace them put them back. Tests
// on ModalSeam use the dialogs responder of the shared fixture, the others install their own and
// then return to the strict default.
class ModalSeam : public test::SeamTest {};

// A small form with an OK button whose handler refuses while the box is not
// ticked, like forms that validate before closing.
class TfrmProbe : public QDialog {
 public:
  TfrmProbe() {
    auto* layout = new QVBoxLayout(this);
    box = new QCheckBox(u"tick"_s, this);
    // The form script finds the widgets by these object names, so they must match the names passed
    // to Click and SetChecked.
    box->setObjectName(u"xbxTick"_s);
    auto* ok = new QPushButton(u"OK"_s, this);
    ok->setObjectName(u"btnOK"_s);
    layout->addWidget(box);
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, [this] {
      // Unticked, the click does nothing and the form stays open. done() closes it and sets the
      // result that ExecModal returns.
      if (box->isChecked()) done(mrOk);
    });
  }
  QCheckBox* box;
};

TEST_F(ModalSeam, AnswersByKeyFormNameOrTextAndRecordsWhatWasShown) {
  // Three ways to match: by message id, by the name ShowMessage, and by a part of the text, as
  // "disk is full" is found in "The disk is full now.".
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_SAVE_IT"_s, Yes())
      .Expect(TDialogKind::PlainMessage, u"ShowMessage"_s, Ok())
      .Expect(TDialogKind::MessageBox, u"disk is full"_s, Cancel());
  EXPECT_EQ(ShowMessageBox(u"Confirm"_s, u"Save the page?"_s, MB_YESNO, nullptr, u"IDS_SAVE_IT"_s), mrYes);
  ShowMessage(u"Done."_s);
  EXPECT_EQ(ShowMessageBox(u"Warning"_s, u"The disk is full now."_s, MB_OKCANCEL), mrCancel);
  ASSERT_EQ(dialogs->Shown().size(), 3u);
  EXPECT_EQ(dialogs->Shown()[0].request.caption, u"Confirm"_s);
  EXPECT_EQ(dialogs->Shown()[1].request.text, u"Done."_s);
  EXPECT_TRUE(dialogs->AllConsumed());
}

TEST_F(ModalSeam, SameMatchIsUsedInOrderThenAlways) {
  // The two single answers are used up first, in the order given. The third call finds none left
  // and falls to Always, which also serves the fourth.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_Q"_s, Yes())
      .Expect(TDialogKind::MessageBox, u"IDS_Q"_s, No())
      .Always(TDialogKind::MessageBox, u"IDS_Q"_s, Cancel());
  EXPECT_EQ(ShowMessageBox({}, u"q"_s, MB_YESNOCANCEL, nullptr, u"IDS_Q"_s), mrYes);
  EXPECT_EQ(ShowMessageBox({}, u"q"_s, MB_YESNOCANCEL, nullptr, u"IDS_Q"_s), mrNo);
  EXPECT_EQ(ShowMessageBox({}, u"q"_s, MB_YESNOCANCEL, nullptr, u"IDS_Q"_s), mrCancel);
  EXPECT_EQ(ShowMessageBox({}, u"q"_s, MB_YESNOCANCEL, nullptr, u"IDS_Q"_s), mrCancel);
}

TEST(ScriptedResponder, UnexpectedRequestsGetTheSafeAnswerAndAreReported) {
  struct Case { const char* name; TDialogKind kind; int flags; int result; };
  // The answer is the one that commits to least: Cancel where there is one, No for yes/no, and OK
  // when it is the only button. Icon bits make no difference, and the pickers, which have no
  // flags, are cancelled by kind.
  const Case cases[] = {
      {"ok box", TDialogKind::MessageBox, MB_OK | MB_ICONWARNING, mrOk},
      {"ok/cancel", TDialogKind::MessageBox, MB_OKCANCEL, mrCancel},
      {"yes/no", TDialogKind::MessageBox, MB_YESNO | MB_ICONQUESTION, mrNo},
      {"yes/no/cancel", TDialogKind::MessageBox, MB_YESNOCANCEL, mrCancel},
      {"open file", TDialogKind::OpenFile, 0, mrCancel},
      {"folder", TDialogKind::PickFolder, 0, mrCancel},
      {"colour", TDialogKind::Color, 0, mrCancel},
  };
  auto responder = std::make_shared<ScriptedResponder>();
  int reported = 0;
  responder->SetUnexpectedHandler([&reported](const ScriptedResponder::Record&) { ++reported; });
  InstallDialogResponder(responder);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TDialogRequest request;
    request.kind = c.kind;
    request.flags = c.flags;
    request.text = u"nobody scripted this"_s;
    const TDialogAnswer answer = RunDialog(request);
    EXPECT_EQ(answer.result, c.result);
    EXPECT_TRUE(answer.text.isEmpty());
  }
  // The strict default goes back in before the checks. The local pointer keeps the responder
  // alive, so its records can still be read.
  InstallDialogResponder(test::StrictDefault());
  EXPECT_EQ(reported, int(std::size(cases)));
  EXPECT_EQ(responder->UnexpectedRecords().size(), std::size(cases));
  EXPECT_NE(Dump(responder->Shown()).find("nobody scripted this"), std::string::npos);
}

TEST_F(ModalSeam, FormScriptRunsTheFormsOwnHandlers) {
  // Runs while the form is open. The first click proves that the form's own check is in force, and
  // after the second the form has already ended with mrOk, so the returned mrCancel has no effect.
  dialogs->ExpectForm(u"TfrmProbe"_s, [](QDialog& d) {
    Click(d, "btnOK");  // refused: not ticked yet
    EXPECT_TRUE(d.isVisible());
    SetChecked(d, "xbxTick", true);
    Click(d, "btnOK");
    return mrCancel;  // the form's own done() wins
  });
  TfrmProbe form;
  EXPECT_EQ(ExecModal(form, u"TfrmProbe"_s), mrOk);
  EXPECT_FALSE(form.isVisible());
}

TEST_F(ModalSeam, AnswerClosesAFormThatDidNotCloseItself) {
  // The box is never ticked, so a click on OK would be refused. Getting mrOk shows that a plain
  // answer closes the form directly, past its button handler.
  dialogs->Expect(TDialogKind::ModalForm, u"TfrmProbe"_s, Ok());
  TfrmProbe form;
  EXPECT_EQ(ExecModal(form, u"TfrmProbe"_s), mrOk);
  EXPECT_EQ(form.result(), mrOk);
}

TEST(ScriptedResponder, UnexpectedFormIsCancelledWithoutRunningAScript) {
  auto responder = std::make_shared<ScriptedResponder>();
  responder->OnUnexpected(ScriptedResponder::Unexpected::AnswerSafely);
  InstallDialogResponder(responder);
  TfrmProbe form;
  EXPECT_EQ(ExecModal(form, u"TfrmProbe"_s), mrCancel);
  InstallDialogResponder(test::StrictDefault());
  EXPECT_TRUE(responder->UnexpectedRecords().empty());  // AnswerSafely reports nothing
  ASSERT_EQ(responder->Shown().size(), 1u);
  // The form is still recorded, marked as not expected, so a silent answer leaves a trace.
  EXPECT_FALSE(responder->Shown()[0].expected);
}

TEST(ScriptedResponder, FileDialogAnswerCarriesThePath) {
  auto responder = std::make_shared<ScriptedResponder>();
  // Path() answers OK and fills both text and paths, so callers that read either one get the file.
  responder->Expect(TDialogKind::OpenFile, u"od"_s, Path(u"/tmp/a.rtf"_s));
  InstallDialogResponder(responder);
  TDialogRequest request;
  request.kind = TDialogKind::OpenFile;
  request.formName = u"od"_s;
  request.filter = u"RTF|*.rtf"_s;
  const TDialogAnswer answer = RunDialog(request);
  InstallDialogResponder(test::StrictDefault());
  EXPECT_EQ(answer.result, mrOk);
  EXPECT_EQ(answer.text, u"/tmp/a.rtf"_s);
  EXPECT_EQ(answer.paths, QStringList{u"/tmp/a.rtf"_s});
}

TEST(VclFilterToQt, Table) {
  struct Case { QString in; QStringList out; };
  // The input alternates description and patterns, split by "|". Each pair becomes one Qt filter
  // with its patterns in brackets, and ";" turns into the blank that Qt expects. An empty filter
  // gives an empty list.
  const Case cases[] = {
      {u"RTF|*.rtf|All|*.*"_s, {u"RTF (*.rtf)"_s, u"All (*.*)"_s}},
      {u"Images|*.gif;*.jpg"_s, {u"Images (*.gif *.jpg)"_s}},
      {u"Help project|project.hhp"_s, {u"Help project (project.hhp)"_s}},
      // A description that shows its own patterns lists them once.
      {u"Zeruzi Projects (*.mdb)|*.mdb"_s, {u"Zeruzi Projects (*.mdb)"_s}},
      {u"Pictures (*.gif, *.jpg)|*.gif;*.jpg"_s, {u"Pictures (*.gif *.jpg)"_s}},
      {QString(), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.toStdString());
    EXPECT_EQ(VclFilterToQt(c.in), c.out);
  }
}

TEST(HeadlessGuard, DialogWithoutResponderStopsTheBinaryInsteadOfWaiting) {
  // The threadsafe style starts the binary anew for the child instead of only forking, which
  // matters when other threads may be running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The statement runs in the child process, so taking the responder away there leaves this
  // process's responder in place.
  EXPECT_DEATH(
      {
        InstallDialogResponder(nullptr);
        ShowMessageBox(u"Warning"_s, u"Nobody answers"_s, MB_OK);
      },
      "modal dialog without responder");
}

// Without a responder and without the guard, the dialog goes to whatever shows
// dialogs for real; a program that has none (no window at all) gets the answer
// Escape would give instead of a dialog nobody can see.
TEST(SeamWithoutResponder, RealHandlerOrTheSafeAnswer) {
  // Kept so that the last line can put back the responder that was installed before.
  const auto previous = InstalledDialogResponder();
  InstallDialogResponder(nullptr);
  SetHeadlessGuard(false);
  struct Case {
    const char* name;
    // A plain function pointer, so a handler given as a lambda cannot capture anything.
    TDialogAnswer (*handler)(TDialogRequest&);
    int flags;
    int expected;
  };
  // Static because the handler has no captures and can reach it only that way.
  static QString seenText;
  const Case cases[] = {
      {"no handler, yes/no", nullptr, MB_YESNO, mrNo},
      {"no handler, OK", nullptr, MB_OK, mrOk},
      {"no handler, yes/no/cancel", nullptr, MB_YESNOCANCEL, mrCancel},
      {"a handler answers", [](TDialogRequest& r) {
         seenText = r.text;
         TDialogAnswer a;
         a.result = mrYes;
         return a;
       }, MB_YESNO, mrYes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case so that text left by an earlier one cannot pass for a handler call.
    seenText.clear();
    SetRealDialogHandler(c.handler);
    EXPECT_EQ(ShowMessageBox(u"Question"_s, u"Go on?"_s, c.flags), c.expected);
    EXPECT_EQ(seenText, c.handler ? u"Go on?"_s : QString());
  }
  SetRealDialogHandler(nullptr);
  SetHeadlessGuard(true);
  InstallDialogResponder(previous);
}

TEST(ApplicationHelpers, SleepAdvancesTheTestClockAtOnce) {
  const quint32 before = GetTickCount();
  SleepWithMessages(10000);
  // The difference is unsigned, so it stays right even if the tick count wraps around in between.
  EXPECT_EQ(GetTickCount() - before, 10000u);
}

TEST(ApplicationHelpers, MonitorsPrimaryFirstAndOverride) {
  ASSERT_GE(MonitorCount(), 1);  // the offscreen platform has one screen
  // The second screen starts at x=1920, where the first one ends, as with two monitors side by
  // side.
  SetMonitorRectsOverride({QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)});
  EXPECT_EQ(MonitorCount(), 2);
  EXPECT_EQ(MonitorRects()[1], QRect(1920, 0, 1280, 1024));
  // An empty list removes the override, and the count comes from the real platform again.
  SetMonitorRectsOverride({});
  EXPECT_GE(MonitorCount(), 1);
}

}  // namespace
}  // namespace zeruzi
