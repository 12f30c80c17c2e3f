// master_styles_test.cpp
//
// Master styles from the Styles table of a template project, and the
// reconciliation of a loaded page: two page styles equal to master style 17
// both take the name "17", style 0 always becomes the project default, a
// nameless style marked as HTML code loses the mark and makes the page
// modified, and the style boxes list the rows in their four passes. What a
// default row leaves undefined (NULL, clDefault, line spacing 0) never
// overrides page style 0, and a project carrying the old seed rows (text
// colour 0, nothing else) is mended when it opens.
#include "pages/master_styles.h"

#include "pages/page_controls.h"
#include "pages/page_editor_core.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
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
    // The two default rows alone; the styles below are this test's.
    Exec(path, u"DELETE FROM Styles WHERE StyleID <> 0"_s);
    Exec(path, u"INSERT INTO Styles (StyleID, StyleType, StyleName, DefaultStyle, FontName, Size, Color, BackColor, "
               "StyleBold, Unicode) VALUES (17, 0, 'Emphasis', 0, 'Verdana', 12, 255, 536870911, 1, 0)"_s);
    Exec(path, u"INSERT INTO Styles (StyleID, StyleType, StyleName, DefaultStyle, Alignment, SpaceBefore, "
               "LineSpacing, BackgroundColor) VALUES (18, 1, 'Centred', 0, 1, 6, 100, 536870911)"_s);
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
  EXPECT_EQ(set.StyleNames, (QStringList{u"0=Normal"_s, u"17=Emphasis"_s, u"0=Normal Paragraph"_s, u"18=Centred"_s}));
  ASSERT_EQ(set.StyleBox.size(), 4u);
  EXPECT_EQ(set.StyleBox[1].ImageIndex, 0);
  EXPECT_EQ(set.StyleBox[1].Indent, 1);
  EXPECT_EQ(set.StyleBox[2].ImageIndex, 3);
}

// The style boxes show a page style under the name of the listed style it
// stands for: the whole name after the first "=", never a style whose id
// only begins like it.
TEST_F(MasterStylesTest, AStyleBoxShowsTheNameOfTheListedStyle) {
  TMasterStyleSet names;
  names.StyleNames = {u"1=Body"_s, u"12=Heading = Top"_s, u"18=Centred"_s};
  const std::pair<QString, QString> cases[] = {
      {u"12"_s, u"Heading = Top"_s}, {u"18"_s, u"Centred"_s}, {u"1"_s, u"Body"_s},
      {u"2"_s, QString()},           {u"Page copy"_s, QString()}, {QString(), QString()},
  };
  for (const auto& [styleName, shown] : cases)
    EXPECT_EQ(MasterStyleDisplayName(names, styleName), shown) << styleName.toStdString();
  EXPECT_EQ(MasterStyleDisplayName(set, u"17"_s), u"Emphasis"_s);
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

// Page style 0 after the reconciliation, for default rows that define or leave
// undefined the text colour, back colour, line spacing and paragraph background.
TEST_F(MasterStylesTest, DefaultRowsNeverForceWhatTheyLeaveUndefined) {
  struct Case {
    const char* name;
    const char *color, *back, *spacing, *background;  // SQL values of both default rows
    rv::TColor wantColor, wantBack;
    int wantSpacing;
    rv::TColor wantBackground;
  };
  // The page's own style 0: red on yellow, 150 percent, an aqua paragraph.
  const Case cases[] = {
      {"all NULL", "NULL", "NULL", "NULL", "NULL", rv::clRed, rv::TColor(0x00FFFF), 150, rv::TColor(0xFFFF00)},
      {"clDefault and spacing 0", "536870912", "536870912", "0", "536870912", rv::clRed, rv::TColor(0x00FFFF), 150, rv::TColor(0xFFFF00)},
      {"negative spacing", "NULL", "NULL", "-10", "NULL", rv::clRed, rv::TColor(0x00FFFF), 150, rv::TColor(0xFFFF00)},
      {"the current template", "NULL", "536870911", "100", "536870911", rv::clRed, rv::clNone, 100, rv::clNone},
      {"all defined", "255", "16777215", "120", "65280", rv::TColor(255), rv::TColor(16777215), 120, rv::TColor(65280)},
      {"black is a colour", "0", "0", "100", "0", rv::clBlack, rv::clBlack, 100, rv::clBlack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    module->db->Execute(QStringLiteral("UPDATE Styles SET Color = %1, BackColor = %2, LineSpacing = %3, "
                                       "BackgroundColor = %4 WHERE DefaultStyle = True")
                            .arg(QLatin1String(c.color), QLatin1String(c.back), QLatin1String(c.spacing),
                                 QLatin1String(c.background)));
    module->dsStyles->Close();
    BuildMasterStyles(*module->dsStyles, set);
    rv::TRichViewEdit scroll, nonscroll;
    for (rv::TRichViewEdit* editor : {&scroll, &nonscroll}) {
      rv::TFontInfo& text = editor->Style()->TextStyles[0];
      text.Color = rv::clRed;
      text.BackColor = rv::TColor(0x00FFFF);
      rv::TParaInfo& para = editor->Style()->ParaStyles[0];
      para.LineSpacing = 150;
      para.Background.Color = rv::TColor(0xFFFF00);
    }
    LoadMasterStylesForCurrentPage(set.rvsMaster, scroll, nonscroll);
    for (rv::TRichViewEdit* editor : {&scroll, &nonscroll}) {
      const rv::TRVStyle& table = *editor->Style();
      EXPECT_EQ(table.TextStyles[0].Color, c.wantColor);
      EXPECT_EQ(table.TextStyles[0].BackColor, c.wantBack);
      EXPECT_EQ(table.ParaStyles[0].LineSpacing, c.wantSpacing);
      EXPECT_EQ(table.ParaStyles[0].Background.Color, c.wantBackground);
      // The rest of the default styles is the project's.
      EXPECT_EQ(table.TextStyles[0].FontName, u"Arial"_s);
      EXPECT_EQ(table.TextStyles[0].StyleName, u"0"_s);
    }
    // Loading the page again finds every master style in place: nothing more is appended.
    const int texts = scroll.Style()->TextStyles.size(), paras = scroll.Style()->ParaStyles.size();
    LoadMasterStylesForCurrentPage(set.rvsMaster, scroll, nonscroll);
    EXPECT_EQ(scroll.Style()->TextStyles.size(), texts);
    EXPECT_EQ(scroll.Style()->ParaStyles.size(), paras);
  }
}

// A style row without a colour is appended to a page with the editor's
// default colour, and a page style in that colour counts as that style.
TEST_F(MasterStylesTest, AStyleWithoutAColourTakesTheEditorsDefaultInPages) {
  module->db->Execute(u"UPDATE Styles SET Color = NULL, BackColor = NULL WHERE StyleID = 17"_s);
  module->dsStyles->Close();
  BuildMasterStyles(*module->dsStyles, set);
  rv::TRichViewEdit scroll, nonscroll;
  LoadMasterStylesForCurrentPage(set.rvsMaster, scroll, nonscroll);
  const int at = RarazFindSuchTextStyle(*scroll.Style(), set.rvsMaster.TextStyles[1]);
  ASSERT_GT(at, 0);
  EXPECT_EQ(scroll.Style()->TextStyles[at].Color, rv::clWindowText);
  EXPECT_EQ(scroll.Style()->TextStyles[at].BackColor, rv::clNone);
  EXPECT_EQ(scroll.Style()->TextStyles[at].StyleName, u"17"_s);
}

// A page made by the program in a brand-new project keeps its look: the
// template's default rows define no black and no zero line spacing.
TEST_F(MasterStylesTest, ANewProjectLeavesThePagesLookAsItIs) {
  TMasterStyleSet fresh;
  auto other = NewDm();
  ASSERT_TRUE(other->OpenProjectDatabase(MakeProject(u"Fresh"_s), false));
  BuildMasterStyles(*other->dsStyles, fresh);
  rv::TRichViewEdit scroll, nonscroll;
  const rv::TFontInfo text = scroll.Style()->TextStyles[0];
  const rv::TParaInfo para = scroll.Style()->ParaStyles[0];
  LoadMasterStylesForCurrentPage(fresh.rvsMaster, scroll, nonscroll);
  EXPECT_EQ(scroll.Style()->TextStyles[0].Color, text.Color);
  EXPECT_EQ(scroll.Style()->TextStyles[0].BackColor, rv::clNone);
  EXPECT_EQ(scroll.Style()->ParaStyles[0].LineSpacing, para.LineSpacing);
  EXPECT_EQ(scroll.Style()->ParaStyles[0].Background.Color, rv::clNone);
  other->CloseProjectDatabase();
}

// A project whose default rows are the old seed (text colour 0, back colour,
// background and line spacing NULL or 0) is mended when it opens; a default
// row the author gave a back colour is left alone.
TEST_F(MasterStylesTest, OpeningAProjectMendsTheOldSeedRows) {
  struct Case {
    const char* name;
    const char* update;
    bool mended;
  };
  const Case cases[] = {
      {"old seed, NULLs", "Color = 0, BackColor = NULL, BackgroundColor = NULL, LineSpacing = NULL", true},
      {"old seed, zeros", "Color = 0, BackColor = 0, BackgroundColor = 0, LineSpacing = 0", true},
      {"author's back colour", "Color = 0, BackColor = 255, BackgroundColor = NULL, LineSpacing = NULL", false},
      {"author's line spacing", "Color = 0, BackColor = 0, BackgroundColor = 0, LineSpacing = 150", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString project = MakeProject(QString::fromLatin1(c.name).replace(u' ', u'_').remove(u','));
    Exec(project, u"UPDATE Styles SET "_s + QLatin1String(c.update) + u" WHERE DefaultStyle = True"_s);
    auto other = NewDm();
    ASSERT_TRUE(other->OpenProjectDatabase(project, false));
    zdb::TADODataSet rows(nullptr, u"rows"_s);
    rows.SetConnection(other->db);
    rows.SetCommandText(u"select Color, BackColor, BackgroundColor, LineSpacing from Styles where DefaultStyle = True"_s);
    rows.Open();
    ASSERT_EQ(rows.RecordCount(), 2);
    for (rows.First(); !rows.Eof(); rows.Next()) {
      if (c.mended) {
        EXPECT_TRUE(rows.FieldByName(u"Color"_s).IsNull());
        EXPECT_EQ(rows.FieldByName(u"BackColor"_s).AsInteger(), int(rv::clNone));
        EXPECT_EQ(rows.FieldByName(u"BackgroundColor"_s).AsInteger(), int(rv::clNone));
        EXPECT_EQ(rows.FieldByName(u"LineSpacing"_s).AsInteger(), 100);
      } else {
        EXPECT_EQ(rows.FieldByName(u"Color"_s).AsInteger(), 0);
        EXPECT_FALSE(rows.FieldByName(u"LineSpacing"_s).AsInteger() == 100 &&
                     rows.FieldByName(u"BackColor"_s).AsInteger() == int(rv::clNone));
      }
    }
    rows.Close();
    if (c.mended) {
      TMasterStyleSet mended;
      BuildMasterStyles(*other->dsStyles, mended);
      rv::TRichViewEdit scroll, nonscroll;
      LoadMasterStylesForCurrentPage(mended.rvsMaster, scroll, nonscroll);
      EXPECT_EQ(scroll.Style()->TextStyles[0].Color, rv::clWindowText);
      EXPECT_EQ(scroll.Style()->TextStyles[0].BackColor, rv::clNone);
      EXPECT_EQ(scroll.Style()->ParaStyles[0].LineSpacing, 100);
      EXPECT_EQ(scroll.Style()->ParaStyles[0].Background.Color, rv::clNone);
    }
    other->CloseProjectDatabase();
  }
}

}  // namespace
}  // namespace zeruzi
