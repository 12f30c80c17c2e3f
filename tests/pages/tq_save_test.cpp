// tq_save_test.cpp
//
// The save prompt: its layout follows the prompt's height, captions come from
// the UI texts when the language is not English, and the answers map to Yes,
// No and Cancel, a tick counting only with Yes or No.
#include "pages/tq_save.h"

#include "app/plini.h"
#include "app/ui_texts.h"
#include "store/store_fixture.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

class SavePromptTest : public test::StoreTest {};

TEST_F(SavePromptTest, LayoutFollowsThePrompt) {
  TfrmSave form;
  form.labPrompt->setText(QString(400, u'x').replace(u"xxxxx"_s, u"word "_s));
  form.FormShow();
  const int bottom = form.labPrompt->geometry().bottom();
  EXPECT_GT(form.labPrompt->height(), 20);
  EXPECT_EQ(form.btnYes->y(), bottom + 15);
  EXPECT_EQ(form.btnCancel->y(), bottom + 15);
  EXPECT_EQ(form.xbxAutoSave->y(), bottom + 47);
  EXPECT_EQ(form.height(), form.xbxAutoSave->y() + 60);
  EXPECT_EQ(form.btnYes->text(), u"&Yes"_s);
}

TEST_F(SavePromptTest, OtherLanguagesTakeTheirTexts) {
  plIni.Language = u"German"_s;
  TfrmSave form;
  form.FormShow();
  EXPECT_EQ(form.xbxAutoSave->text(), GetUIText(u"IDS_SAVE_WITHOUT_ASKING"_s));
  EXPECT_EQ(form.btnNo->text(), GetUIText(u"IDS_NO"_s));
  plIni.Language = u"English"_s;
}

TEST_F(SavePromptTest, AnswersAndTheTick) {
  struct Case {
    const char* name;
    int result;
    bool tick;
    TSaveAnswer answer;
    bool saveWithoutAsking;
  } cases[] = {
      {"yes ticked", mrYes, true, TSaveAnswer::Yes, true},
      {"no", mrNo, false, TSaveAnswer::No, false},
      {"cancel ticked", mrCancel, true, TSaveAnswer::Cancel, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QString shown;
    dialogs->ExpectForm(u"TfrmSave"_s, [&c, &shown](QDialog& form) {
      shown = static_cast<TfrmSave&>(form).labPrompt->text();
      static_cast<TfrmSave&>(form).xbxAutoSave->setChecked(c.tick);
      return c.result;
    });
    bool saveWithoutAsking = !c.saveWithoutAsking;
    EXPECT_EQ(ShowSavePrompt(u"Topic \"A\" has changed."_s, saveWithoutAsking), c.answer);
    EXPECT_EQ(saveWithoutAsking, c.saveWithoutAsking);
    EXPECT_EQ(shown, u"Topic \"A\" has changed."_s);
  }
}

}  // namespace
}  // namespace zeruzi
