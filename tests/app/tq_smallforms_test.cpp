// tq_smallforms_test.cpp
#include "app/tq_smallforms.h"

#include <QLabel>
#include <QPushButton>

#include "app/globals.h"
#include "app/ui_texts.h"
#include "common/seam_test.h"
#include "app/tntpxedit.h"
#include "platform/ui/modal.h"

namespace zeruzi {
namespace {

// Drives small dialogs and an edit control without a user: the tests click real buttons, read
// captions and colours back, and let the scripted dialog handler of the base fixture answer
// whatever opens modally. The fixture loads the English texts before each test, because the
// captions are compared in English.
class SmallFormsTest : public test::SeamTest {
 protected:
  void SetUp() override {
    SeamTest::SetUp();
    // An earlier test may have left the tables in place, as this fixture has no teardown that
    // frees them.
    if (!SL_UI_TEXTS) CreateUITextTables();
    LoadLanguage(QStringLiteral("English"), *SL_UI_TEXTS);
  }
};

TEST_F(SmallFormsTest, ProgressCancelSetsTheFlagAndAsksToWait) {
  TfrmProgress progress;
  progress.SetTitle(QStringLiteral("Importing..."));
  progress.FormShow();
  EXPECT_EQ(progress.btnCancelCompile->text(), QStringLiteral("&Cancel"));
  EXPECT_EQ(progress.labTitleShadow->text(), QStringLiteral("Importing..."));
  EXPECT_FALSE(progress.CancelRequested);
  progress.btnCancelCompile->click();
  EXPECT_TRUE(progress.CancelRequested);
  EXPECT_EQ(progress.btnCancelCompile->text(), QStringLiteral("Please wait"));
}

TEST_F(SmallFormsTest, ResponseOkWithEmptyTextWarnsAndStaysOpen) {
  TfrmGetResponse prompt;
  dialogs->ExpectForm(QStringLiteral("TfrmGetResponse"), [](QDialog& d) {
    auto& form = static_cast<TfrmGetResponse&>(d);
    form.btnOK->click();               // empty: warning, still open
    form.editText->setText(QStringLiteral(" "));
    form.btnOK->click();               // a blank counts as text
    // Returning mrNone leaves the outcome to the form, so the mrOk expected below has to come from
    // the second click.
    return mrNone;
  });
  // This must be registered before ExecModal, since the warning opens while the form's callback is
  // still running.
  dialogs->Expect(TDialogKind::MessageBox, QStringLiteral("IDS_PLEASE_ENTER_TEXT"), TDialogAnswer{mrOk, {}, {}, 1});
  EXPECT_EQ(ExecModal(prompt, QStringLiteral("TfrmGetResponse")), mrOk);
  EXPECT_EQ(prompt.editText->text(), QStringLiteral(" "));
  EXPECT_EQ(prompt.btnOK->text(), QStringLiteral("&OK"));
}

TEST_F(SmallFormsTest, NoticeTextsAndEditFrameColours) {
  TfrmNotice notice;
  notice.FormShow();
  EXPECT_EQ(notice.labTitle->text(), QStringLiteral("Loading Navigation View"));
  TTntPxEdit edit;
  EXPECT_EQ(edit.BorderColorActive(), QColor(48, 159, 214));
  edit.SetBorderColor(QColor(10, 20, 30));
  EXPECT_EQ(edit.BorderColorActive(), QColor(10, 20, 30));
}

}  // namespace
}  // namespace zeruzi
