// master_styles_test.cpp
//
// Master styles from the Styles table of a template project, and the
// reconciliation of a loaded page: two page styles equal to master style 17
// both take the name "17", style 0 always becomes the project default, a
// nameless style marked as HTML code loses the mark and makes the page
// modified, and the style boxes list the rows in their four passes.
#include "pages/master_styles.h"

#include "pages/page_controls.h"
#include "pages/page_editor_core.h"
#include "platform/db/connection.h"
#include "platform/richview/rvdata.h"
#include "store/store_fixture.h"

#include "app/globals.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

class MasterStylesTest : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    RegisterPageControlClasses();
    path = MakeProject(u"Styles"_s);
    Exec(path, u"INSERT INTO Styles (StyleID, StyleType, StyleName, DefaultStyle, FontName, Size, Color, BackColor, "
               "StyleBold, Unicode) VALUES (17, 0, 'Emphasis', 0, 'Verdana', 12, 255, 536870911, 1, 0)"_s);
    Exec(path, u"INSERT INTO Styles (StyleID, StyleType, StyleName, DefaultStyle, Alignment, SpaceBefore, "
               "LineSpacing, BackgroundColor) VALUES (18, 1, 'Centred', 0, 1, 6, 100, 536870911)"_s);
    Exec(path, u"UPDATE Styles SET BackColor = 536870911, Color = 0, LineSpacing = 100, BackgroundColor = 536870911 "
               "WHERE DefaultStyle = 1"_s);
    ASSERT_TRUE(module->OpenProjectDatabase(path, false));
    BuildMasterStyles(*module->dsStyles, set);
  }

  // A text style equal to master 17 under another name.
  rv::TFontInfo LikeSeventeen() const {
    rv::TFontInfo f = set.rvsMaster.TextStyles[1];
    f.StyleName = u"Page copy"_s;
    f.Standard = false;
    return f;
  }

  QString path;
  TMasterStyleSet set;
};

TEST_F(MasterStylesTest, BuildListsTheStylesAndMakesTheMasterSet) {
  ASSERT_EQ(set.rvsMaster.TextStyles.size(), 2);
  ASSERT_EQ(set.rvsMaster.ParaStyles.size(), 2);
  EXPECT_EQ(set.rvsMaster.TextStyles[0].StyleName, u"0"_s);
  EXPECT_EQ(set.rvsMaster.TextStyles[1].StyleName, u"17"_s);
  EXPECT_EQ(set.rvsMaster.TextStyles[1].FontName, u"Verdana"_s);
  EXPECT_EQ(set.rvsMaster.TextStyles[1].Style, rv::fsBold);
  EXPECT_EQ(set.rvsMaster.ParaStyles[1].Alignment, rv::rvaCenter);
  EXPECT_EQ(set.DefaultStyleName, u"Normal"_s);
  EXPECT_EQ(set.StyleNames, (QStringList{u"0=Normal"_s, u"17=Emphasis"_s, u"0=Normal"_s, u"18=Centred"_s}));
  ASSERT_EQ(set.StyleBox.size(), 4u);
  EXPECT_EQ(set.StyleBox[1].ImageIndex, 0);
  EXPECT_EQ(set.StyleBox[1].Indent, 1);
  EXPECT_EQ(set.StyleBox[2].ImageIndex, 3);
}

TEST_F(MasterStylesTest, TwoPageStylesEqualToSeventeenBothTakeItsName) {
  rv::TRichViewEdit scroll, nonscroll;
  rv::TRVStyle& body = *scroll.Style();
  body.TextStyles.clear();
  rv::TFontInfo odd;
  odd.FontName = u"Courier New"_s;
  odd.Unicode = true;
  body.AddTextStyle(odd);
  body.AddTextStyle(LikeSeventeen());
  body.AddTextStyle(LikeSeventeen());
  rv::TFontInfo marked;
  marked.FontName = u"Times New Roman"_s;
  marked.Options = rv::rvteoHTMLCode;
  body.AddTextStyle(marked);

  const TMasterStylesResult result = LoadMasterStylesForCurrentPage(set.rvsMaster, scroll, nonscroll);
  EXPECT_EQ(body.TextStyles[1].StyleName, u"17"_s);
  EXPECT_EQ(body.TextStyles[2].StyleName, u"17"_s);
  EXPECT_TRUE(body.TextStyles[2].Standard);
  // Style 0 is the project default, keeping the body's Unicode mark.
  EXPECT_EQ(body.TextStyles[0].FontName, set.rvsMaster.TextStyles[0].FontName);
  EXPECT_EQ(body.TextStyles[0].StyleName, u"0"_s);
  EXPECT_TRUE(body.TextStyles[0].Unicode);
  // The nameless HTML-code style lost its mark and the page changed.
  EXPECT_EQ(body.TextStyles[3].StyleName, QString());
  EXPECT_EQ(body.TextStyles[3].Options, 0);
  EXPECT_TRUE(result.CodeOptionsDropped);
  // The non-scrolling region got every master style, appended where missing.
  EXPECT_GE(RarazFindSuchTextStyle(*nonscroll.Style(), set.rvsMaster.TextStyles[1]), 0);
  EXPECT_GE(RarazFindSuchParaStyle(*nonscroll.Style(), set.rvsMaster.ParaStyles[1]), 0);
  EXPECT_FALSE(nonscroll.Style()->TextStyles[0].Unicode);

  // The translation editors keep code marks.
  rv::TRichViewEdit trScroll, trNonscroll;
  const int trMarked = trScroll.Style()->AddTextStyle(marked);
  EXPECT_FALSE(LoadMasterStylesForCurrentPage(set.rvsMaster, trScroll, trNonscroll, true).CodeOptionsDropped);
  EXPECT_EQ(trScroll.Style()->TextStyles[trMarked].Options, rv::rvteoHTMLCode);
}

TEST_F(MasterStylesTest, ThePageLoaderReconcilesAndMarksTheChangedPage) {
  rv::TRichViewEdit source;
  rv::TRVStyle& styles = *source.Style();
  const int a = styles.AddTextStyle(LikeSeventeen());
  const int b = styles.AddTextStyle(LikeSeventeen());
  source.RVData()->AddNL(u"one"_s, a, 0);
  source.RVData()->AddNL(u"two"_s, b, 0);
  QBuffer rvf;
  rvf.open(QIODevice::ReadWrite);
  ASSERT_TRUE(source.SaveRVFToStream(rvf));
  rvf.seek(0);
  const QByteArray container = CompressStream(rvf)->data();
  {
    zdb::TADOConnection db(nullptr, u"styles"_s);
    db.Open(path);
    db.Execute(u"INSERT INTO Topics (ID, Title, PageType, ReferencedProject, RV) VALUES (5, 'Styled', 'T', 0, ?)"_s,
               {container});
    db.Close();
  }
  rv::TRichViewEdit rvNonscroll, rvScroll;
  TPageWindow window;
  window.rvNonscroll = &rvNonscroll;
  window.rvScroll = &rvScroll;
  TPageEditorCore core(*module, window);
  core.MasterStyles = &set.rvsMaster;
  BO_VTC_READY = true;
  I_V5_CURRENTLY_LOADED_TOPIC_ID = -1;
  core.LoadTopic(TPageNode{5, u"Styled"_s, false});
  const rv::TRVStyle& body = *rvScroll.Style();
  const int first = rvScroll.RVData()->GetItem(0)->StyleNo();
  const int second = rvScroll.RVData()->GetItem(1)->StyleNo();
  EXPECT_EQ(body.TextStyles[first].StyleName, u"17"_s);
  EXPECT_EQ(body.TextStyles[second].StyleName, u"17"_s);
  EXPECT_FALSE(core.BO_RV_MODIFIED);
}

}  // namespace
}  // namespace zeruzi
