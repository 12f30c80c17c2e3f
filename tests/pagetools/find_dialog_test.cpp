// find_dialog_test.cpp
//
// The find dialog on its own, with editors and a project made from the
// template behind its host: Replace All in the current page and its count
// across runs of one showing, Find Next at the end of an upward walk, Replace
// after the region was hidden, and the field search over titles and context
// strings with its messages.
#include "pagetools/ui/tq_find.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "store/store_fixture.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

TDialogAnswer Ok() {
  TDialogAnswer a;
  a.result = 1;
  return a;
}

class FindDialogTest : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    path = MakeProject(u"Find"_s);
    ASSERT_TRUE(module->OpenProjectDatabase(path, false));
    auto& db = *module->db;
    // Contents: Intro heading (1) > "Intro two" (3), then "An intro one" (2) at the top after it.
    db.Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, HelpID) VALUES "
               u"(1, 0, 1, 'Intro heading', 'H', 'intro_heading', 10), (2, 0, 2, 'An intro one', 'T', 'one', 20), "
               u"(3, 1, 1, 'Intro two', 'T', 'two', 30), (4, 0, 3, 'Other', 'T', 'other', 40)"_s);
    db.Execute(u"INSERT INTO Popups (ID, Sequence, Title, PageType, ContextString, HelpID) VALUES "
               u"(7, 1, 'Intro tip', 'T', 'tip', 70)"_s);
    find = std::make_unique<TfrmFind>();
    find->Host.Db = &db;
    find->Host.Body = &body;
    find->Host.Region = &region;
    find->Host.RegionVisible = [this] { return regionVisible; };
    find->Host.PageOrder = [] { return QList<int>{1, 3, 2, 4}; };
    find->Host.FocusedPage = [this] { return focused; };
    find->Host.GoToPage = [this](int id) { wentTo << id; };
    find->Host.ShowFoundPage = [this](bool popup, int id) {
      shown << (popup ? u"P"_s : u"T"_s) + QString::number(id);
      return true;
    };
    find->Host.MarkPageModified = [this] { ++modified; };
  }
  void TearDown() override {
    find.reset();
    StoreTest::TearDown();
  }
  void Click(QPushButton* b) {
    QTest::mouseClick(b, Qt::LeftButton);
    QCoreApplication::processEvents();
  }
  QString LastText() const { return dialogs->Shown().empty() ? QString() : dialogs->Shown().back().request.text; }
  QString LastCaption() const {
    return dialogs->Shown().empty() ? QString() : dialogs->Shown().back().request.caption;
  }

  QString path;
  rv::TRichViewEdit body, region;
  bool regionVisible = true;
  int focused = 1;
  QList<int> wentTo;
  QStringList shown;
  int modified = 0;
  std::unique_ptr<TfrmFind> find;
};

TEST_F(FindDialogTest, ReplaceAllInTheCurrentPageCountsSinceTheDialogShowed) {
  body.RVData()->AddNL(u"cat and cat and CAT"_s, 0, 0);
  region.RVData()->AddNL(u"no hit"_s, 0, 0);
  find->ShowFor(true);
  find->fldFind->setText(u"dog"_s);
  find->fldReplace->setText(u"cow"_s);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_FINISHED_SEARCHING_NOT_FOUND"_s, Ok());
  Click(find->btnReplaceAll);
  EXPECT_TRUE(find->isVisible());  // the current page only: the dialog stays
  find->fldFind->setText(u"cat"_s);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_FINISHED_SEARCHING_FOUND"_s, Ok());
  Click(find->btnReplaceAll);
  EXPECT_TRUE(LastText().contains(u" 3 "_s)) << LastText().toStdString();
  EXPECT_EQ(body.RVData()->GetPlainText(), u"cow and cow and cow"_s);
  EXPECT_EQ(modified, 1);
  // A second run that finds nothing more reports the 3 of this showing.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_FINISHED_SEARCHING_FOUND"_s, Ok());
  Click(find->btnReplaceAll);
  EXPECT_TRUE(LastText().contains(u" 3 "_s)) << LastText().toStdString();
  // Showing the dialog again starts the count afresh.
  find->ShowFor(true);
  EXPECT_EQ(find->ReplacementCount, 0);
}

TEST_F(FindDialogTest, UpFromTheFirstPageEndsAtOnceAndReplaceSkipsAHiddenRegion) {
  body.RVData()->AddNL(u"nothing here"_s, 0, 0);
  region.RVData()->AddNL(u"key word"_s, 0, 0);
  find->ShowFor(true);
  find->fldFind->setText(u"key"_s);
  find->xbxJustCurrentTopic->setChecked(false);
  find->rbtnUp->setChecked(true);
  region.SetSelectionBounds(0, 8, 0, 8);  // the caret at the region's end: upward finds "key"
  Click(find->btnFindNext);
  EXPECT_TRUE(find->LastHitInRegion);
  EXPECT_EQ(region.GetSelText(), u"key"_s);
  // No hit left above, and the focused page is the first of the tree.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_FINISHED_SEARCHING"_s, Ok());
  Click(find->btnFindNext);
  EXPECT_TRUE(wentTo.isEmpty());
  // The region was hidden after its hit: Replace does nothing.
  region.SetSelectionBounds(0, 0, 0, 3);
  regionVisible = false;
  find->fldReplace->setText(u"lock"_s);
  Click(find->btnReplace);
  EXPECT_EQ(region.RVData()->GetPlainText(), u"key word"_s);
  EXPECT_EQ(find->ReplacementCount, 0);
}

TEST_F(FindDialogTest, TitleSearchWalksItsResultAndContextStringsAreLookedUp) {
  find->ShowFor(false);
  find->pc->setCurrentWidget(find->tsOther);
  find->xbxFieldPartial->setChecked(true);
  find->fldFindField->setText(u"intro"_s);
  // Contents order: parent, then sequence: 1 and 2 at the top, then 3 under 1.
  for (int i = 0; i < 3; ++i) Click(find->btnFindNextField);
  EXPECT_EQ(shown, (QStringList{u"T1"_s, u"T2"_s, u"T3"_s}));
  // Changing the field but not the text goes on in the same result: it is at its end.
  find->fldField->setCurrentText(u"Popup Title"_s);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_FINISHED_SEARCHING"_s, Ok());
  Click(find->btnFindNextField);
  EXPECT_EQ(LastCaption(), u"Information"_s);
  // A popup title search at its end says so under "Warning".
  find->fldFindField->setText(u"tip"_s);
  Click(find->btnFindNextField);
  EXPECT_EQ(shown.last(), u"P7"_s);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_FINISHED_SEARCHING"_s, Ok());
  Click(find->btnFindNextField);
  EXPECT_EQ(LastCaption(), u"Warning"_s);
  // Context strings and help ids: exact, topics before popups.
  find->fldField->setCurrentText(u"Context String"_s);
  find->fldFindField->setText(u"tip"_s);
  Click(find->btnFindNextField);
  EXPECT_EQ(shown.last(), u"P7"_s);
  find->fldField->setCurrentText(u"HelpID"_s);
  find->fldFindField->setText(u"40"_s);
  Click(find->btnFindNextField);
  EXPECT_EQ(shown.last(), u"T4"_s);
  find->fldField->setCurrentText(u"Context String"_s);
  find->fldFindField->setText(u"missing"_s);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_FINISHED_SEARCHING_NOT_FOUND_FIELD"_s, Ok());
  Click(find->btnFindNextField);
  EXPECT_TRUE(LastText().contains(u"This ContextString is not in this Project"_s)) << LastText().toStdString();
  // A typed "_" or "%" is a character of the title, not a wildcard.
  find->fldField->setCurrentText(u"Topic Title"_s);
  for (const QString& typed : {u"_ntro"_s, u"in%o"_s}) {
    find->fldFindField->setText(typed);
    dialogs->Expect(TDialogKind::MessageBox, u"IDS_FINISHED_SEARCHING_NOT_FOUND"_s, Ok());
    const qsizetype before = shown.size();
    Click(find->btnFindNextField);
    EXPECT_EQ(shown.size(), before) << typed.toStdString();
    EXPECT_TRUE(dialogs->AllConsumed()) << typed.toStdString();
  }
}

}  // namespace
}  // namespace zeruzi
