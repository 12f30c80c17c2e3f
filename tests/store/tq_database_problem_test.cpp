// tq_database_problem_test.cpp
#include "store/ui/tq_database_problem.h"

#include <QLabel>
#include <QPushButton>

#include "app/globals.h"
#include "app/ui_texts.h"
#include "common/seam_test.h"

using namespace zeruzi;
using namespace zeruzi::test;
using namespace Qt::StringLiterals;

namespace {

// Checks the captions of a project choice dialog, the result of each of its buttons and the reset
// of its state on showing. Where the dialog runs modally, a handler is queued with ExpectForm
// before the call that shows it, then receives the open dialog and acts on it. The texts are
// loaded first because captions are compared with GetUIText.
class DatabaseProblem : public SeamTest {
 protected:
  void SetUp() override {
    SeamTest::SetUp();
    if (!SL_UI_TEXTS) CreateUITextTables();
    LoadLanguage(u"English"_s, *SL_UI_TEXTS);
  }
};

TEST_F(DatabaseProblem, CaptionsComeFromTheUiTexts) {
  TfrmDatabaseProblem form;
  EXPECT_EQ(form.windowTitle(), GetUIText(u"IDS_SELECT_PROJECT"_s));
  EXPECT_EQ(form.btnCancel->text(), GetUIText(u"IDS_CANCEL"_s));
  EXPECT_EQ(form.labWhat->text(), GetUIText(u"IDS_WHAT_WOULD_YOU_LIKE_TO_DO_NOW"_s));
  // The form is never shown here, so isVisible would be false for every child; isVisibleTo asks
  // whether the button would appear with its form.
  EXPECT_FALSE(form.btnHelp->isVisibleTo(&form));
}

TEST_F(DatabaseProblem, EachButtonGivesItsChoice) {
  struct Case {
    const char* button;
    TDatabaseProblemChoice choice;
  } cases[] = {
      {"btnOpen", TDatabaseProblemChoice::OpenProject},
      {"btnNew", TDatabaseProblemChoice::NewProject},
      {"btnCancel", TDatabaseProblemChoice::Cancel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    dialogs->ExpectForm(u"TfrmDatabaseProblem"_s, [&c](QDialog& d) {
      EXPECT_FALSE(d.findChild<QPushButton*>(u"btnDemo"_s)->isVisibleTo(&d));
      Click(d, c.button);
      // The handler adds no result of its own, so the choice checked below comes from the click.
      return int(mrNone);
    });
    EXPECT_EQ(RunDatabaseProblemDialog(), c.choice);
  }
  // Where a demo project is at hand it is offered too.
  dialogs->ExpectForm(u"TfrmDatabaseProblem"_s, [](QDialog& d) {
    auto* demo = d.findChild<QPushButton*>(u"btnDemo"_s);
    EXPECT_TRUE(demo->isVisibleTo(&d));
    EXPECT_EQ(demo->text(), GetUIText(u"IDS_OPEN_DEMO_PROJECT"_s));
    Click(d, "btnDemo");
    return int(mrNone);
  });
  EXPECT_EQ(RunDatabaseProblemDialog(nullptr, true), TDatabaseProblemChoice::DemoProject);
}

TEST_F(DatabaseProblem, ShowingClearsAnEarlierNewProjectChoice) {
  TfrmDatabaseProblem form;
  // The slot is called directly to leave the flag set on a form not yet shown; showing that same
  // form must then clear it, or a reused form would report an old choice.
  form.btnNewClick();
  EXPECT_TRUE(form.NewProjectChosen);
  dialogs->ExpectForm(u"TfrmDatabaseProblem"_s, [](QDialog& d) {
    EXPECT_FALSE(static_cast<TfrmDatabaseProblem&>(d).NewProjectChosen);
    return int(mrCancel);
  });
  EXPECT_EQ(ExecModal(form, u"TfrmDatabaseProblem"_s), int(mrCancel));
}

}  // namespace
