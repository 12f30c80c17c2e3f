// tag_editor_test.cpp
//
// The tag editor's OK checks, page by page: what each page refuses (and with
// which warning) and what it lets through, the lines it then builds, and the
// keyword list kept through the one-line prompt.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include "common/seam_test.h"
#include "editing/html_help_tags.h"
#include "editing/ui/tq_EditRelatedTopics.h"
#include "editing/ui/tq_TagEditor.h"
#include "platform/sys/shell.h"
#include "platform/ui/modal.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

// Drives the tag editor and the related-topic entry without a user. A test fills the widgets
// directly, queues the dialogs it expects together with their answers, and then calls the click
// handler itself. The outcome is read from the form's result, its built lines and its widget
// texts. The order matters: an expected dialog has to be queued before the call that opens it, and
// AllConsumed then confirms that it really appeared.
class TagEditorTest : public test::SeamTest {};

// One row of the OK table: the page to open, how to fill it, and the warning that must stop it. An
// empty setUp leaves the page as OpenKind made it.
struct TOkCheck {
  const char* name;
  QString kind;
  std::function<void(TfrmTagEditor&)> setUp;
  const char* warningKey;  // nullptr: OK closes the dialog
  // The start of the warning's text, compared only when a warning is expected. Three list pages
  // share the key IDS_NO_RELATED_TOPICS_ADDED, so the key alone would not show that each names its
  // own kind of entry.
  const char* warningHolds = nullptr;
};

TEST_F(TagEditorTest, OkRefusesWhatAPageLacksAndBuildsTheLinesOtherwise) {
  const std::vector<TOkCheck> checks = {
      {"keywords: an empty list comes before the picture check", TagKind::KLink,
       [](TfrmTagEditor& f) { f.KS.Bitmap->setChecked(true); }, "IDS_NO_RELATED_TOPICS_ADDED", "There are no Keywords."},
      {"ALink search: an empty list", TagKind::ALinkSearch, {}, "IDS_NO_RELATED_TOPICS_ADDED", "There are no ALinks."},
      {"related topics: an empty list", TagKind::RelatedTopics, {}, "IDS_NO_RELATED_TOPICS_ADDED",
       "There are no Related Topics."},
      {"close window: a bitmap button without its picture", TagKind::CloseWindow,
       [](TfrmTagEditor& f) { f.CW.Bitmap->setChecked(true); }, "IDS_HHWIZ_SELECT_BTN_IMAGE"},
      {"close window: a caption button with no caption passes", TagKind::CloseWindow, {}, nullptr},
      {"close window: a hidden one needs no picture", TagKind::CloseWindow,
       [](TfrmTagEditor& f) {
         // An icon button without a picture would be refused like the bitmap one above; Hidden
         // lifts that demand.
         f.CW.Icon->setChecked(true);
         f.CW.Hidden->setChecked(true);
       },
       nullptr},
      {"training card: an icon button without its picture", TagKind::TCard,
       [](TfrmTagEditor& f) { f.TC.Icon->setChecked(true); }, "IDS_HHWIZ_SELECT_BTN_IMAGE"},
      {"short cut: no program", TagKind::ShortCut, {}, "IDS_HHWIZ_SELECT_PROGRAM"},
      {"short cut: a program passes", TagKind::ShortCut, [](TfrmTagEditor& f) { f.editSCProgram->setText(u"calc.exe"_s); },
       nullptr},
      {"WinHelp: no help file", TagKind::WinHelp, [](TfrmTagEditor& f) { f.editWTHelpID->setText(u"3"_s); },
       "IDS_SELECT_WINHELP_AND_ID"},
      {"WinHelp: no HelpID", TagKind::WinHelp, [](TfrmTagEditor& f) { f.editWTHelpFile->setText(u"a.hlp"_s); },
       "IDS_SELECT_WINHELP_AND_ID"},
      {"splash: no bitmap", TagKind::Splash, {}, "IDS_SELECT_IMAGE"},
      {"splash: no delay chosen is two seconds", TagKind::Splash, [](TfrmTagEditor& f) { f.editSplash->setText(u"s.bmp"_s); },
       nullptr},
      {"index: no file", TagKind::Index, {}, "IDS_SELECT_INDEX_OR_CANCEL"},
      {"TAG: anything, even nothing", TagKind::Tag, {}, nullptr},
  };
  for (const TOkCheck& check : checks) {
    SCOPED_TRACE(check.name);
    // A new form for each row, so no widget state, result or lines carry over from the row before.
    TfrmTagEditor editor({});
    editor.OpenKind(check.kind);
    EXPECT_EQ(editor.Kind(), check.kind);
    // Calling an empty std::function throws, so rows without a setup are passed over.
    if (check.setUp) check.setUp(editor);
    if (check.warningKey) dialogs->Expect(TDialogKind::MessageBox, QString::fromLatin1(check.warningKey), Ok());
    editor.btnOKClick();
    EXPECT_TRUE(dialogs->AllConsumed());
    if (check.warningKey) {
      // 0 is the result a dialog starts with, so it shows that OK did not accept the form.
      EXPECT_EQ(editor.result(), 0) << "the dialog stays open";
      EXPECT_TRUE(editor.Lines().isEmpty());
      if (check.warningHolds) {
        EXPECT_TRUE(dialogs->Shown().back().request.text.startsWith(QString::fromUtf8(check.warningHolds)))
            << dialogs->Shown().back().request.text.toStdString();
      }
    } else {
      EXPECT_EQ(editor.result(), int(QDialog::Accepted));
      // With no delay chosen the page still writes one, in milliseconds: 2000 for two seconds.
      if (check.kind == TagKind::Splash) {
        EXPECT_TRUE(editor.Lines().contains(u"\t<PARAM name=\"Item2\" value=\"2000\">"_s)) << editor.Lines().join(u'\n').toStdString();
      }
      // The TAG page is accepted with nothing entered and then builds no lines, so it has no
      // closing line to compare.
      if (check.kind == TagKind::Tag) EXPECT_TRUE(editor.Lines().isEmpty());
      else EXPECT_EQ(editor.Lines().last(), u"</OBJECT>"_s);
    }
  }
}

TEST_F(TagEditorTest, KeywordsAreKeptThroughThePromptAndReadBackInOrder) {
  QStringList answers = {u"alpha"_s, u"beta"_s, u"gamma"_s, u"BETA"_s};
  TTagEditorHost host;
  // Hands out the answers in order, one for each prompt, and nullopt once they are used up. The
  // four answers fit three additions and one edit; a prompt too many or too few would shift the
  // texts checked below.
  host.GetResponse = [&answers](const QString&, const QString&, const QString&) -> std::optional<QString> {
    return answers.isEmpty() ? std::nullopt : std::optional<QString>(answers.takeFirst());
  };
  TfrmTagEditor editor(host);
  editor.OpenKind(TagKind::KLink);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_NOTHING_TO_EDIT"_s, Ok());
  // Editing an empty list only warns and must not prompt, or it would use up "alpha".
  editor.ListEdit(editor.listKS);
  for (int i = 0; i < 3; ++i) editor.ListAdd(editor.listKS);
  editor.listKS->setCurrentRow(-1);
  editor.ListEdit(editor.listKS);  // no selection: the first entry
  // The list is now BETA, beta, gamma: "alpha" was replaced, and a text that differs from another
  // entry only in case was accepted.
  EXPECT_EQ(editor.listKS->item(0)->text(), u"BETA"_s);
  editor.listKS->setCurrentRow(0);
  // Deletion goes by row, not by text: "BETA" goes and "beta" stays, which the reloaded list
  // confirms.
  editor.ListDelete(editor.listKS);
  editor.btnOKClick();
  ASSERT_EQ(editor.result(), int(QDialog::Accepted));
  const QStringList lines = editor.Lines();
  TfrmTagEditor again(host);
  // A second form gets nothing but the built lines, so the entries and their order must survive in
  // the tag's text.
  again.LoadTag(TagKind::KLink, lines);
  ASSERT_EQ(again.listKS->count(), 2);
  EXPECT_EQ(again.listKS->item(0)->text(), u"beta"_s);
  EXPECT_EQ(again.listKS->item(1)->text(), u"gamma"_s);
  EXPECT_EQ(again.windowTitle(), u"Keyword Search"_s);
}

// Test on the WinHelp page: no viewer runs here, so the help file goes to the
// desktop's opener, and only once the HelpID is a whole number.
TEST_F(TagEditorTest, TestWinHelpOpensTheHelpFileOnceTheHelpIdIsANumber) {
  auto shell = std::make_shared<RecordingShell>();
  InstallShellLauncher(shell);
  TfrmTagEditor editor({});
  editor.OpenKind(TagKind::WinHelp);
  editor.editWTHelpFile->setText(u"/tmp/old help.hlp"_s);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_SELECT_WINHELP_AND_ID"_s, Ok());
  editor.btnTestWinHelpClick();
  // The text begins with a number but is not one as a whole, so reading just the leading digits
  // would wrongly let it pass.
  editor.editWTHelpID->setText(u"12\" -x"_s);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_HELPID_GREATER_ZERO"_s, Ok());
  editor.btnTestWinHelpClick();
  // Neither refused attempt may have reached the launcher.
  EXPECT_TRUE(shell->Calls.isEmpty());
  editor.editWTHelpID->setText(u"12"_s);
  editor.btnTestWinHelpClick();
  ASSERT_EQ(shell->Calls.size(), 1);
  // The path arrives as one target, its space kept and no quotes added.
  EXPECT_EQ(shell->Calls[0].target, u"/tmp/old help.hlp"_s);
  EXPECT_TRUE(dialogs->AllConsumed());
  // Takes the recorder out again so that it does not stay installed for tests that run later.
  InstallShellLauncher(nullptr);
}

// The related-topic entry: the picker fills topic and title from the page
// chosen (a title typed before is replaced), Cancel keeps both, and the
// alternative URL is never touched; OK needs a topic only.
TEST_F(TagEditorTest, TheTopicPickerFillsTopicAndTitle) {
  const QList<TTopicChoice> topics = {{u"IDH_WELCOME"_s, u"Welcome"_s, 0}, {u"IDH_SETUP"_s, u"Setup"_s, 1}};
  TfrmEditRelatedTopic entry(topics);
  entry.fldTitle->setText(u"Typed"_s);
  entry.fldAlt->setText(u"http://example.org"_s);
  // The handler plays the user once fldTopicButtonClick opens the picker: it selects the second
  // page, presses OK and returns the form's result as the dialog's answer.
  dialogs->ExpectForm(u"TfrmPickTopic"_s, [](QDialog& d) {
    auto& picker = static_cast<TfrmPickTopic&>(d);
    EXPECT_EQ(picker.vtC->count(), 2) << "the pages in contents order";
    picker.vtC->setCurrentRow(1);
    Click(picker, "btnOK");
    return picker.result();
  });
  entry.fldTopicButtonClick();
  EXPECT_EQ(entry.fldTopic->text(), u"IDH_SETUP"_s);
  EXPECT_EQ(entry.fldTitle->text(), u"Setup"_s);
  dialogs->ExpectForm(u"TfrmPickTopic"_s, [](QDialog& d) {
    // The row selected before Cancel differs from the topic already taken, so a picker that copied
    // its selection anyway would show IDH_WELCOME.
    static_cast<TfrmPickTopic&>(d).vtC->setCurrentRow(0);
    Click(d, "btnCancel");
    return d.result();
  });
  entry.fldTopicButtonClick();
  EXPECT_EQ(entry.fldTopic->text(), u"IDH_SETUP"_s) << "Cancel keeps the topic";
  EXPECT_EQ(entry.fldAlt->text(), u"http://example.org"_s);
  entry.fldTitle->clear();
  entry.btnOKClick();
  EXPECT_EQ(entry.result(), int(QDialog::Accepted)) << "an empty title is allowed";
  EXPECT_TRUE(dialogs->AllConsumed());
}

}  // namespace
}  // namespace zeruzi
