// support_files_test.cpp
//
// The scripts and pictures compiled pages use besides their own: which the
// program draws, which a file of the templates folder replaces, and what a
// compile leaves of files already in the output.
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "app/plini.h"
#include "htmlhelp_fixture.h"
#include "output/htmlhelp/support_files.h"
#include "store/property_indexes.h"

using namespace zeruzi;
using namespace zeruzi::test;
using namespace Qt::StringLiterals;

namespace {

TEST(SupportPictures, DrawnByNameOrNotAtAll) {
  struct Case { const char* name; QSize size; };
  const Case cases[] = {
      {"BrowseBlueLeft.png", {22, 22}},
      {"BrowseRedRight.gif", {22, 22}},
      {"ParagraphHidden.gif", {13, 13}},
      {"ParagraphVisibleSquareGreen.gif", {13, 13}},
      {"ParagraphHiddenLongArrowGreen.gif", {18, 13}},
      {"ParagraphVisibleArrowPurple.gif", {}},  // a colour the program does not know
      {"logo.png", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray png = DrawnSupportPicture(QLatin1String(c.name));
    EXPECT_EQ(png.isEmpty(), !c.size.isValid());
    if (c.size.isValid()) {
      EXPECT_EQ(QImage::fromData(png, "PNG").size(), c.size);
    }
  }
  // Visible and hidden differ, so the reader sees the state change.
  EXPECT_NE(DrawnSupportPicture(u"ParagraphHidden.png"_s), DrawnSupportPicture(u"ParagraphVisible.png"_s));
}

TEST(SupportScripts, TheProgramHasItsOwn) {
  for (const char* name : {"TQUtilities.js", "TQNonscroll.js", "TQHtmlPopups.js", "TQFlyoverPopups.js",
                           "TQFlyoverPopupStyle.css"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(BuiltInSupportScript(QLatin1String(name)).isEmpty());
  }
  EXPECT_TRUE(BuiltInSupportScript(u"TQOther.js"_s).isEmpty());
  EXPECT_TRUE(BuiltInSupportScript(u"../TQUtilities.js"_s).isEmpty());
  EXPECT_TRUE(BuiltInSupportScript(u"TQUtilities.js"_s).contains("function TQToggleHiddenParagraphs"));
  EXPECT_TRUE(BuiltInSupportScript(u"TQHtmlPopups.js"_s).contains("function DisplayHtmlPopup"));
  // The flyover templates hold each theme placeholder once, in the order the compile fills them.
  const QByteArray flyover = BuiltInSupportScript(u"TQFlyoverPopups.js"_s);
  qsizetype at = 0;
  for (const char* p : {"[$SHOW_ARROW]", "[$DOWN_ARROW]", "[$UP_ARROW]", "[$ARROW_HEIGHT_TO_REVEAL]", "[$DISTANCE_FROM_LINK]",
                        "[$OPERA_ADJUSTMENT]", "[$IE_ADJUSTMENT]"}) {
    EXPECT_EQ(flyover.count(p), 1) << p;
    EXPECT_GT(flyover.indexOf(p), at) << p;
    at = flyover.indexOf(p);
  }
  const QByteArray style = BuiltInSupportScript(u"TQFlyoverPopupStyle.css"_s);
  at = 0;
  for (const char* p : {"[$PADDING]", "[$BORDER_WIDTH]", "[$BORDER_STYLE]", "[$BORDER_COLOR]", "[$BACKGROUND_COLOR]",
                        "[$ADD_SHADOW]"}) {
    EXPECT_EQ(style.count(p), 1) << p;
    EXPECT_GT(style.indexOf(p), at) << p;
    at = style.indexOf(p);
  }
}

// The templates folder's files take the place of the program's own; an edited
// popup script already in the output stays, the other scripts are replaced.
TEST_F(HtmlHelpTest, TemplatesFolderFilesAndFilesAlreadyInTheOutput) {
  const QString templates = tmp.path() + u"/Templates"_s;
  ASSERT_TRUE(QDir().mkpath(templates + u"/Images"_s));
  plIni.DirTemplates = templates;
  QFile script(templates + u"/TQNonscroll.js"_s);
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write("// the author's own region script\n");
  script.close();
  QImage own(5, 5, QImage::Format_RGB32);
  own.fill(Qt::red);
  ASSERT_TRUE(own.save(templates + u"/Images/ParagraphHiddenArrowRed.gif"_s, "PNG"));
  module->SetProjectProperty(ProjectProp::HtmlNonscrollRegion, u"Y"_s);
  module->SetProjectProperty(ProjectProp::HasExpandableParagraph, u"Yes"_s);
  module->SetProjectProperty(ProjectProp::ExpandHiddenImage, u"ParagraphHiddenArrowRed.gif"_s);
  module->SetProjectProperty(ProjectProp::ExpandVisibleImage, u"ParagraphVisibleArrowRed.gif"_s);
  ASSERT_TRUE(QDir().mkpath(output));
  for (const char* name : {"TQHtmlPopups.js", "TQUtilities.js"}) {
    QFile old(Out(QLatin1String(name)));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("// edited in the output\n");
  }
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  ASSERT_TRUE(compiler->CompileHtmlHelpCheckBasics());
  ASSERT_TRUE(compiler->WriteSources());
  EXPECT_EQ(ReadAll(Out(u"TQNonscroll.js"_s)), QByteArray("// the author's own region script\n"));
  EXPECT_EQ(ReadAll(Out(u"TQHtmlPopups.js"_s)), QByteArray("// edited in the output\n"));
  EXPECT_EQ(ReadAll(Out(u"TQUtilities.js"_s)), BuiltInSupportScript(u"TQUtilities.js"_s));
  // The author's picture keeps its name; the one the program draws is a PNG and named so.
  EXPECT_EQ(QImage(Out(u"Images/ParagraphHiddenArrowRed.gif"_s)).size(), QSize(5, 5));
  EXPECT_FALSE(QFileInfo::exists(Out(u"Images/ParagraphVisibleArrowRed.gif"_s)));
  EXPECT_EQ(QImage(Out(u"Images/ParagraphVisibleArrowRed.png"_s)).size(), QSize(13, 13));
  const QByteArray hhp = ReadAll(Out(u"Guide.hhp"_s));
  EXPECT_TRUE(hhp.contains("\r\nImages/ParagraphHiddenArrowRed.gif\r\nImages/ParagraphVisibleArrowRed.png\r\n")) << hhp.constData();
  EXPECT_EQ(hhp.count("Images/ParagraphHiddenArrowRed.gif"), 1);
}

}  // namespace
