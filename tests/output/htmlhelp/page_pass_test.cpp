// page_pass_test.cpp
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QImage>

#include "app/plini.h"
#include "htmlhelp_fixture.h"
#include "output/htmlhelp/htmlhelp_compiler.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvcontrol.h"
#include "platform/richview/rvtable.h"
#include "platform/sys/colors.h"
#include "platform/sys/files.h"
#include "platform/db/dataset.h"
#include "store/property_indexes.h"

using namespace zeruzi;
using namespace zeruzi::test;
using namespace Qt::StringLiterals;

namespace {

// Compiles small changes of the shared project to HTML Help sources and checks the pages, project
// file, pictures and warnings that result. The builders put anchors, links or markers into a
// stored document, which a test writes into a topic's RV column before it makes a compiler. Most
// tests then call PrepareRun, CompileHtmlHelpCheckBasics and WriteSources in that order and read
// the files back through Out. The browse sequence test asks the compiler for its answers without
// writing pages, and the last test calls SavePageFile without a project.
QByteArray PageWithAnchors() {
  rv::TRichViewEdit editor;
  rv::TCustomRVData& d = *editor.RVData();
  d.AddNL(u"Steps"_s, 0, 0);
  const auto anchor = [](const QString& hint) {
    auto button = std::make_unique<rv::TRVGenericControl>(u"TRzToolButton"_s);
    // The hint carries the anchor's name and, in square brackets, its number for the map: Step1
    // [25] gives the anchor Step1 and the number 25.
    button->Hint = hint;
    return button;
  };
  d.AddControl(u"a1"_s, anchor(u"Step1 [25]"_s), 0, rv::rvvaBaseline);
  auto table = std::make_unique<rv::TRVTableItemInfo>(1, 2);
  // Two anchors sit in table cells, so the test also shows that the search for anchors goes into
  // tables. Step2 has the number 0, the case that gets an anchor but no map entry.
  table->Cells(0, 1)->AddControl(u"a2"_s, anchor(u"Step2 [0]"_s), 0, rv::rvvaBaseline);
  table->Cells(0, 0)->AddControl(u"a3"_s, anchor(u"InCell [26]"_s), 0, rv::rvvaBaseline);
  d.AddItem(std::move(table));
  editor.Format();
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  editor.SaveRVFToStream(out);
  return out.data();
}

TEST_F(HtmlHelpTest, AnchorButtonsGiveAnchorsAndBookmarkIds) {
  // Topic 5 is Reference, whose context string stands in front of each anchor name in the project
  // file.
  module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 5"_s, {PageWithAnchors()});
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  ASSERT_TRUE(compiler->CompileHtmlHelpCheckBasics());
  ASSERT_TRUE(compiler->WriteSources());
  const QByteArray hhp = ReadAll(Out(u"Guide.hhp"_s));
  // The ID is the context string and the anchor name joined without a separator, Reference and
  // Step1 giving ReferenceStep1. The two lines are matched as one text, so nothing may stand
  // between them.
  EXPECT_TRUE(hhp.contains("#define ReferenceStep1 25\r\n#define ReferenceInCell 26\r\n")) << hhp.constData();
  EXPECT_TRUE(hhp.contains("ReferenceStep1=Reference.html#Step1\r\nReferenceInCell=Reference.html#InCell\r\n"))
      << hhp.constData();
  // The number 0 keeps Step2 out of the whole project file, though the page below still has its
  // anchor.
  EXPECT_FALSE(hhp.contains("Step2"));
  const QByteArray page = ReadAll(Out(u"Reference.html"_s));
  EXPECT_TRUE(page.contains("<a name=\"Step1\"></a>")) << page.constData();
  EXPECT_TRUE(page.contains("<a name=\"Step2\"></a>"));
}


TEST_F(HtmlHelpTest, BrowseSequenceStepsOverWhatIsNoTopicOfTheOutput) {
  // The fixture's topics have to go first, because the rows below use their IDs again.
  module->db->Execute(u"DELETE FROM Topics"_s);
  struct Row { int id, parent; const char* type; int image; const char* cs; bool excluded; };
  // Only T1, T2 and T3 are stops of the sequence. A is a heading, X is excluded, E stands for an
  // outside file, and G is a page like T1 but with the image index 46. T3 lies outside the
  // heading, so the sequence has to go on past the heading's end.
  const Row rows[] = {{1, 0, "H", 1, "A", false},  {2, 1, "T", 9, "T1", false}, {3, 1, "T", 46, "G", false},
                      {4, 1, "T", 9, "X", true},   {5, 1, "T", 9, "E", false},  {6, 1, "T", 9, "T2", false},
                      {7, 0, "T", 57, "T3", false}};
  // One counter runs over all rows. It does not start again for each parent, but among the pages
  // of one parent the order is still right.
  int sequence = 0;
  for (const Row& r : rows) {
    TPropertyStore store;
    // Only E gets properties that name an outside file; the other rows store an empty set.
    if (QLatin1String(r.cs) == u"E"_s) {
      store.SetItem(PageProp::IsExternalFile, u"Yes"_s);
      store.SetItem(PageProp::ExternalFile, u"outside.html"_s);
    }
    module->db->Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ImageIndex, ContextString, "
                        "ExcludeHtmlHelp, Properties) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                        {r.id, r.parent, ++sequence, QLatin1String(r.cs), QLatin1String(r.type), r.image,
                         QLatin1String(r.cs), r.excluded, store.ToStoredBytes()});
  }
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  // The sequence is built from the loaded trees, so LoadTrees has to come before
  // PrepareBrowseSequences.
  compiler->LoadTrees();
  compiler->PrepareBrowseSequences();
  struct Expected { int id; const char* before; const char* after; };
  // From T1 the next page is T2, past G, X and E, and from T2 it is T3. E is nobody's neighbour,
  // yet it gets neighbours of its own, T1 and T2. The heading, G and X get none, and the two ends
  // of the sequence have one empty side.
  const Expected expected[] = {{1, "", ""},          {2, "", "T2.html"},        {3, "", ""}, {4, "", ""},
                               {5, "T1.html", "T2.html"}, {6, "T1.html", "T3.html"}, {7, "T2.html", ""}};
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.id);
    QString before, after;
    compiler->GetAutoBrowseBeforeAndAfter(e.id, before, after);
    EXPECT_EQ(before, QLatin1String(e.before));
    EXPECT_EQ(after, QLatin1String(e.after));
  }
}

TEST_F(HtmlHelpTest, NonScrollingRegionWithBrowseButtons) {
  // Only Intro gets a region, which leaves Reference as the page without one for the check further
  // down.
  module->db->Execute(u"UPDATE Topics SET RVNonscroll = ? WHERE ID = 2"_s, {PageDocument(u"Header of the page"_s)});
  module->SetProjectProperty(ProjectProp::HtmlNonscrollRegion, u"Y"_s);
  module->SetProjectProperty(ProjectProp::HtmlBrowseButtons, u"Y"_s);
  // The previous button is a picture of the author's, the next button names a
  // file that is gone and falls back to the program's own picture.
  const QString own = QFileInfo(project).absolutePath() + u"/prev.gif"_s;
  // The format argument decides what is written, so this is PNG data under a gif name. The pixels
  // are left unset, which does not matter because the copy is later compared byte for byte.
  QImage(4, 4, QImage::Format_RGB32).save(own, "PNG");
  module->SetProjectProperty(ProjectProp::BrowseImagePrevious, own);
  module->SetProjectProperty(ProjectProp::BrowseImageNext, u"/gone/next.gif"_s);
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  ASSERT_TRUE(compiler->CompileHtmlHelpCheckBasics());
  ASSERT_TRUE(compiler->WriteSources());
  const QByteArray intro = ReadAll(Out(u"Intro.html"_s));
  EXPECT_TRUE(intro.contains("<div id=\"TQNonScroll\">")) << intro.constData();
  EXPECT_TRUE(intro.contains("Header of the page"));
  // The next page after Intro is Reference, since Setup and Legacy are left out of the output.
  EXPECT_TRUE(intro.contains("<a href=\"Reference.html\"><img src=\"Images/BrowseBlueRight.png\" border=\"0\" alt=\"Next topic\"></a>&nbsp;"))
      << intro.constData();
  // Intro is the first page of the sequence and so has no previous button. The picture is still
  // listed in the project file and copied, as the checks below show.
  EXPECT_FALSE(intro.contains("prev.gif"));
  EXPECT_TRUE(intro.contains("src=\"TQNonscroll.js\""));
  EXPECT_TRUE(intro.contains("</div></body></html>"));
  // No colour set: the region compiles in the colour the editors show for it.
  EXPECT_TRUE(intro.contains("background: " + ColorToHtml(TColor(ProjectProp::DefaultBackColorNonscroll)).toLatin1() + ";"))
      << intro.constData();
  // A page whose region is empty is written without the region's block.
  const QByteArray reference = ReadAll(Out(u"Reference.html"_s));
  EXPECT_FALSE(reference.contains("TQNonScroll")) << reference.constData();
  const QByteArray hhp = ReadAll(Out(u"Guide.hhp"_s));
  // The three files are matched as one text, so their order in the project file counts too.
  EXPECT_TRUE(hhp.contains("TQNonscroll.js\r\nImages/prev.gif\r\nImages/BrowseBlueRight.png\r\n")) << hhp.constData();
  // Every file the pages and the project name is in the output.
  for (const char* file : {"TQNonscroll.js", "TQUtilities.js", "Images/prev.gif", "Images/BrowseBlueRight.png"}) {
    EXPECT_TRUE(QFileInfo::exists(Out(QLatin1String(file)))) << file;
  }
  // The author's picture has to arrive unchanged, even though its content does not fit its
  // extension.
  EXPECT_EQ(ReadAll(Out(u"Images/prev.gif"_s)), ReadAll(own));
  EXPECT_EQ(QImage(Out(u"Images/BrowseBlueRight.png"_s)).size(), QSize(22, 22));
}


QByteArray PageWithLinks(const QList<int>& linkIds) {
  rv::TRichViewEdit editor;
  rv::TFontInfo link;
  // The jump style makes the text a link; the tag set below says which one.
  link.Jump = true;
  const int linkStyle = editor.Style()->AddTextStyle(link);
  rv::TCustomRVData& d = *editor.RVData();
  d.AddNL(u"Links:"_s, 0, 0);
  for (int id : linkIds) {
    d.Add(u"link %1"_s.arg(id), linkStyle);
    // The tag holds the LinkID that ties this text to its row in Links. It goes to the last item,
    // so it has to be set straight after the text is added.
    d.SetItemTag(d.ItemCount() - 1, QString::number(id));
  }
  editor.Format();
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  editor.SaveRVFToStream(out);
  return out.data();
}

TEST_F(HtmlHelpTest, LinkTargetsByLinkKind) {
  // The href field is the piece of HTML the page has to contain, including the onclick part where
  // the link kind needs one.
  struct Link { int id; const char* type; const char* to; const char* bookmark; const char* window; const char* href; };
  // Link 102 shows that the number in brackets is dropped from a bookmark. Link 103 leads from
  // Intro to Intro, so its address is the anchor alone. Link 104 names a window and opens through
  // an object that carries its LinkID, and the ExecFile macro of 107 becomes a plain address.
  const Link links[] = {
      {101, "T", "Reference", "", "", "href=\"Reference.html\""},
      {102, "T", "Reference", "Step1 [25]", "", "href=\"Reference.html#Step1\""},
      {103, "T", "Intro", "Top", "", "href=\"#Top\""},
      {104, "T", "Reference", "", "Second", "href=\"Reference.html\" onclick=\"TQHHSW104.Click(); return false;\""},
      {105, "I", "http://example.com/", "", "", "href=\"http://example.com/\""},
      {106, "P", "Pop", "", "", "href=\"Pop.html\" onclick=\"return DisplayHtmlPopup('Guide.chm::/Pop.html',-1,-1,250);\""},
      {107, "M", "ExecFile('mailto:someone@example.com')", "", "", "href=\"mailto:someone@example.com\""},
  };
  // The popup the popup link opens.
  module->db->Execute(u"INSERT INTO Popups (ID, Title, ContextString, HelpID) VALUES (41, 'Pop', 'Pop', 41)"_s);
  QList<int> ids;
  for (const Link& l : links) {
    // LinkFromCS is Intro for every row, the page that holds the links; topic 2 gets the matching
    // document below.
    module->db->Execute(u"INSERT INTO Links (LinkID, LinkToCS, LinkType, LinkFromCS, Bookmark, Window) "
                        "VALUES (?, ?, ?, 'Intro', ?, ?)"_s,
                        {l.id, QLatin1String(l.to), QLatin1String(l.type), QLatin1String(l.bookmark), QLatin1String(l.window)});
    ids << l.id;
  }
  module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 2"_s, {PageWithLinks(ids)});
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  ASSERT_TRUE(compiler->CompileHtmlHelpCheckBasics());
  ASSERT_TRUE(compiler->WriteSources());
  const QByteArray page = ReadAll(Out(u"Intro.html"_s));
  for (const Link& l : links) {
    SCOPED_TRACE(l.id);
    EXPECT_TRUE(page.contains(l.href)) << page.constData();
  }
  // The secondary window's object stands before the end of the body, once.
  EXPECT_EQ(page.count("<object id=\"TQHHSW104\""), 1);
  EXPECT_TRUE(page.contains("<param name=\"Window\" value=\"Second\">"));
  // The file name in front of the page comes from the project's output name, Guide.
  EXPECT_TRUE(page.contains("<param name=\"Item1\" value=\";Guide.chm::/Reference.html\">"));
  // The popup link calls a function on click, so the page has to load the script for it.
  EXPECT_TRUE(page.contains("src=\"TQHtmlPopups.js\""));
}


QByteArray PageWithMarkers() {
  rv::TRichViewEdit editor;
  rv::TCustomRVData& d = *editor.RVData();
  const auto control = [](const char* className, const QString& caption, const QString& hint) {
    // For a condition the caption is the condition's ID, for an expandable paragraph it is a
    // LinkID. The hint says whether the marker opens or closes its range.
    auto c = std::make_unique<rv::TRVGenericControl>(QLatin1String(className));
    c->Caption = caption;
    c->Hint = hint;
    return c;
  };
  d.AddNL(u"before"_s, 0, 0);
  // Condition 7 and condition 8 enclose one text each, so a single page shows both outcomes.
  d.AddControl(u"c1"_s, control("TCondition", u"7"_s, u"IF"_s), 0, rv::rvvaBaseline);
  d.Add(u"hidden by condition"_s, 0);
  d.AddControl(u"c2"_s, control("TCondition", u"7"_s, u"END"_s), 0, rv::rvvaBaseline);
  d.AddControl(u"c3"_s, control("TCondition", u"8"_s, u"IF"_s), 0, rv::rvvaBaseline);
  d.Add(u"kept by condition"_s, 0);
  d.AddControl(u"c4"_s, control("TCondition", u"8"_s, u"END"_s), 0, rv::rvvaBaseline);
  d.AddNL(QString(), 0, 0);
  d.AddControl(u"e1"_s, control("TExpandablePara", u"300"_s, u"BEGIN"_s), 0, rv::rvvaBaseline);
  d.AddNL(u"expandable text"_s, 0, 0);
  d.AddControl(u"e2"_s, control("TExpandablePara", u"300"_s, u"END"_s), 0, rv::rvvaBaseline);
  auto tag = control("TorvButtonPanel", {}, {});
  // The button's lines are raw HTML that has to reach the page without escaping.
  tag->Extra.push_back({u"Lines.Strings"_s, rv::TStoredValue::FromStringList({u"<b>raw</b>"_s, u"<i>two</i>"_s})});
  d.AddNL(QString(), 0, 0);
  d.AddControl(u"t1"_s, std::move(tag), 0, rv::rvvaBaseline);
  editor.Format();
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  editor.SaveRVFToStream(out);
  return out.data();
}

TEST_F(HtmlHelpTest, ConditionsExpandableParagraphsAndTagButtons) {
  // Use is 0 for condition 7, so its text is dropped, and 1 for condition 8, so its text stays.
  module->db->Execute(u"INSERT INTO Conditions (ID, Condition, Use) VALUES (7, 'Draft', 0)"_s);
  module->db->Execute(u"INSERT INTO Conditions (ID, Condition, Use) VALUES (8, 'Final', 1)"_s);
  // The LinkID 300 is the caption of the expandable markers and comes back in the ID of the DIV,
  // ExpPara300.
  module->db->Execute(u"INSERT INTO Links (LinkID, LinkToCS, LinkType, LinkFromCS, Bookmark) "
                      "VALUES (300, '', 'X', 'Intro', 'none')"_s);
  module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 2"_s, {PageWithMarkers()});
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  ASSERT_TRUE(compiler->CompileHtmlHelpCheckBasics());
  ASSERT_TRUE(compiler->WriteSources());
  const QByteArray page = ReadAll(Out(u"Intro.html"_s));
  EXPECT_FALSE(page.contains("hidden by condition")) << page.constData();
  EXPECT_TRUE(page.contains("kept by condition"));
  // The page must not show any marker text, neither of this kind nor the two looked for below.
  EXPECT_FALSE(page.contains("[$X$"));
  EXPECT_TRUE(page.contains("<DIV ID=\"ExpPara300\" style=\"display:none\">")) << page.constData();
  EXPECT_FALSE(page.contains("[$BEGIN_DIV]"));
  EXPECT_FALSE(page.contains("[$END_DIV]"));
  EXPECT_EQ(page.count("<DIV ID=\"ExpPara300\""), 1);
  // One opening and one closing tag show that the BEGIN and END markers were matched. The search
  // is case-sensitive, so lower-case div tags do not count.
  EXPECT_EQ(page.count("</DIV>"), 1);
  EXPECT_TRUE(page.contains("<b>raw</b>\r\n<i>two</i>\r\n")) << page.constData();
}


TEST_F(HtmlHelpTest, PictureWithHotspotsBecomesAnImageMap) {
  // The compiler takes page pictures from this folder, which may not exist yet when the test
  // starts.
  QDir().mkpath(plIni.DirSharedImages);
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  ASSERT_TRUE(picture.save(plIni.DirSharedImages + u"/pic.png"_s));
  module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 2"_s, {PageWithHotImage()});
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  ASSERT_TRUE(compiler->CompileHtmlHelpCheckBasics());
  ASSERT_TRUE(compiler->WriteSources());
  const QByteArray page = ReadAll(Out(u"Intro.html"_s));
  // The alignment 2 comes out as right, and the quotes in the alternative text are escaped so that
  // they do not end the attribute.
  EXPECT_TRUE(page.contains("<img border=\"0\" src=\"Images/pic.png\" usemap=\"#map1\" alt=\"A &quot;picture&quot;\" "
                            "align=\"right\" width=\"20\" height=\"10\"><map name=\"map1\">"))
      << page.constData();
  // The coordinates are left, top, right and bottom. The first spot has X 0, Y 1, width 5 and
  // height 4, which gives 0,1,5,5; the second starts at X 6 and gives 6,1,11,5.
  EXPECT_TRUE(page.contains("<area shape=\"RECT\" coords=\"0,1,5,5,\" HREF=\"Reference.html#Step1\">"));
  EXPECT_TRUE(page.contains("<area shape=\"RECT\" coords=\"6,1,11,5,\" HREF=\"Pop.html\" onclick=\"return DisplayHtmlPopup("))
      << page.constData();
  // A spot that is only a hint has no address, so its text goes into the alt attribute.
  EXPECT_TRUE(page.contains("<area shape=\"RECT\" coords=\"12,1,17,5,\" nohref alt=\"just a hint\"></map>"));
  // Shown at half its size: the output gets the picture as shown.
  EXPECT_EQ(QImage(Out(u"Images/pic.png"_s)).size(), QSize(20, 10));
  EXPECT_TRUE(ReadAll(Out(u"Guide.hhp"_s)).contains("\r\nImages/pic.png\r\n"));
  EXPECT_TRUE(compiler->FWarnings.isEmpty()) << compiler->FWarnings.join(u'\n').toStdString();
}

TEST_F(HtmlHelpTest, AHotspotToAPageThatDoesNotExistIsReportedAsABrokenLink) {
  QDir().mkpath(plIni.DirSharedImages);
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  ASSERT_TRUE(picture.save(plIni.DirSharedImages + u"/pic.png"_s));
  module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 2"_s,
                      {PageWithHotImage({{0, u"Reference"_s},
                                         {0, u"Tables"_s},
                                         {0, u"Tables#Row"_s},
                                         {0, u"Missing#There"_s},
                                         {0, u"https://example.org/page.html"_s},
                                         {2, u"JumpId(`x`)"_s},
                                         {4, u"Nowhere"_s}})});
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  ASSERT_TRUE(compiler->CompileHtmlHelpCheckBasics());
  ASSERT_TRUE(compiler->WriteSources());
  const QString warnings = compiler->FWarnings.join(u'\n');
  // Seven spots give two warnings. Tables is named with and without an anchor but reported once,
  // and Missing is the other. Reference exists, while the web address, the macro and the hint are
  // not looked up as pages. The size is asserted because the lines below index the list.
  ASSERT_EQ(compiler->FWarnings.size(), 2) << warnings.toStdString();
  EXPECT_TRUE(compiler->FWarnings[0].contains(u"\"Tables\""_s)) << warnings.toStdString();
  EXPECT_TRUE(compiler->FWarnings[0].contains(u"\"Intro\""_s)) << "names the page holding the picture";
  EXPECT_TRUE(compiler->FWarnings[1].contains(u"\"Missing\""_s)) << warnings.toStdString();
  EXPECT_FALSE(warnings.contains(u"Reference"_s));
}

// With WinHelp popups a hotspot's popup opens through an object of its own
// after the map, numbered past the links' objects, not a page that the
// output does not have.
TEST_F(HtmlHelpTest, AHotspotOpensItsWinHelpPopupThroughAnObjectOfItsOwn) {
  QDir().mkpath(plIni.DirSharedImages);
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  ASSERT_TRUE(picture.save(plIni.DirSharedImages + u"/pic.png"_s));
  module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 2"_s, {PageWithHotImage({{1, u"Pop"_s}})});
  // No text on the page uses this link; its row alone is there for the numbering of the popup's
  // object.
  module->db->Execute(u"INSERT INTO Links (LinkID, LinkToCS, LinkType, LinkFromCS) VALUES (77, 'Reference', 'T', 'Intro')"_s);
  module->SetProjectProperty(ProjectProp::HtmlPopupKind, u"WinHelp"_s);
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  ASSERT_TRUE(compiler->CompileHtmlHelpCheckBasics());
  ASSERT_TRUE(compiler->WriteSources());
  const QByteArray page = ReadAll(Out(u"Intro.html"_s));
  // The name in the HREF and the id of the object have to be the same, or the click would find
  // nothing to open.
  EXPECT_TRUE(page.contains("<area shape=\"RECT\" coords=\"0,1,5,5,\" HREF=\"JavaScript:TQWHPop4378.Click()\"></map>"
                            "<object id=\"TQWHPop4378\" type=\"application/x-oleobject\""))
      << page.constData();
  // The popup is named by its context string inside a help file whose name is made from the output
  // name, Guide.
  EXPECT_TRUE(page.contains("<param name=\"Item1\" value=\"GuidePopups.hlp\">\r\n    <param name=\"Item2\" value=\"Pop\">"));
  EXPECT_FALSE(page.contains("Pop.html"));
}

// A page image whose file is missing from the images folder is left out of
// the page and said in the end message, never written as a dead reference.
TEST_F(HtmlHelpTest, APageImageWhoseFileIsMissingIsLeftOutAndSaid) {
  // Other tests save this picture in the same folder, so it is removed first. The result is not
  // checked, because a file that was never there suits the test as well.
  QFile::remove(plIni.DirSharedImages + u"/pic.png"_s);
  module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 2"_s, {PageWithHotImage()});
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  ASSERT_TRUE(compiler->CompileHtmlHelpCheckBasics());
  ASSERT_TRUE(compiler->WriteSources());
  const QByteArray page = ReadAll(Out(u"Intro.html"_s));
  // Only the picture is dropped; the text in front of it is still written.
  EXPECT_TRUE(page.contains("Picture:"));
  EXPECT_FALSE(page.contains("pic.png"));
  // The hotspots go with their picture, so no map is left without an image.
  EXPECT_FALSE(page.contains("<map"));
  ASSERT_EQ(compiler->FWarnings.size(), 1);
  EXPECT_TRUE(compiler->FWarnings[0].contains(u"\"pic.png\""_s)) << compiler->FWarnings[0].toStdString();
}


}  // namespace

namespace {

TEST_F(HtmlHelpTest, ContextStringsNeverWriteOutsideTheOutput) {
  // After C++ escaping the stored name is ..\..\Escaped, which as a path would lead two folders up
  // from the output.
  module->db->Execute(u"UPDATE Topics SET ContextString = '..\\..\\Escaped' WHERE ID = 5"_s);
  module->db->Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ImageIndex, ContextString, HelpID) "
                      "VALUES (6, 0, 4, 'Nested', 'T', 9, 'Guides\\Nested', 15)"_s);
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  ASSERT_TRUE(compiler->CompileHtmlHelpCheckBasics());
  ASSERT_TRUE(compiler->WriteSources());
  // The page is reported under the context string as it is stored, and the compile still succeeds.
  EXPECT_EQ(compiler->FUnsafePages, QStringList{u"..\\..\\Escaped"_s});
  // The output folder lies in the project's folder, so two levels up from it is the parent of the
  // project's folder.
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(project).absolutePath() + u"/../Escaped.html"_s));
  // A context string with a backslash is a page in a subfolder.
  EXPECT_TRUE(QFileInfo::exists(Out(u"Guides/Nested.html"_s)));
  // The list keeps the context string with its backslash, while the file on disk lies in the
  // folder Guides.
  EXPECT_TRUE(compiler->FWrittenPages.contains(u"Guides\\Nested"_s));
}

// Pages go out on a writer thread of their own; a page that cannot be written
// is neither counted as written nor given dates, and the others carry the
// date of their own file for the next quick compile.
TEST_F(HtmlHelpTest, AFailedPageWriteIsNotCountedAndTheOthersKeepTheirFileDates) {
  // A folder standing where the reference page goes: its file cannot be made.
  ASSERT_TRUE(QDir().mkpath(Out(u"Reference.html"_s)));
  // A window link made on the page, its page named in another letter case,
  // as the database compares names.
  module->db->Execute(u"INSERT INTO Links (LinkID, LinkToCS, LinkType, LinkFromCS, Window) "
                      "VALUES (301, 'Reference', 'T', 'INTRO', 'Second')"_s);
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  ASSERT_TRUE(compiler->CompileHtmlHelpCheckBasics());
  // One page that cannot be written does not make the whole step fail.
  ASSERT_TRUE(compiler->WriteSources());
  // Intro and Reference are the only pages due here, as the heading has no page of its own and
  // Setup and Legacy are left out.
  EXPECT_EQ(compiler->FWrittenPages, QStringList{u"Intro"_s});
  EXPECT_TRUE(QFileInfo(Out(u"Reference.html"_s)).isDir());
  // The failed page must not leave a temporary file behind either.
  EXPECT_EQ(QDir(output).entryList({u"*.tmp"_s}, QDir::Files), QStringList());
  // The page text does not contain link 301, so the object comes from the row in Links alone.
  EXPECT_EQ(ReadAll(Out(u"Intro.html"_s)).count("<object id=\"TQHHSW301\""), 1);
  // Reads the properties from the database again, because the dates have to be stored there and
  // not just held by the compiler.
  const auto stored = [&](int id) {
    zdb::TADODataSet row(nullptr, u"row"_s);
    row.SetConnection(module->db);
    row.SetCommandText(u"select Properties from Topics where ID = :X"_s);
    row.Parameters().ParamByName(u"X"_s).SetValue(id);
    row.Open();
    TPropertyStore store;
    store.LoadFromStoredBytes(row.FieldByName(u"Properties"_s).AsBytes());
    return store;
  };
  // The stored text has to match the date of the file on disk exactly.
  EXPECT_EQ(stored(2).Item(PageProp::QuickCompileOutputFile), GetFileDateText(Out(u"Intro.html"_s)));
  EXPECT_FALSE(stored(2).Item(PageProp::QuickCompileRowModified).isEmpty());
  // A date stored for Reference would describe a file that was never made.
  EXPECT_TRUE(stored(5).Item(PageProp::QuickCompileOutputFile).isEmpty());
  EXPECT_TRUE(stored(5).Item(PageProp::QuickCompileRowModified).isEmpty());
}

TEST(SavePageFileTest, WritesNewPagesAndReplacesOldOnesWhole) {
  QTemporaryDir dir;
  const QString page = dir.filePath(u"page.html"_s);
  // Starts at a value no new file would give, so the check below fails if the call does not set
  // it.
  qint64 modified = -1;
  ASSERT_TRUE(SavePageFile(page, "first", &modified));
  EXPECT_EQ(ReadAll(page), QByteArray("first"));
  // The time is given in whole seconds since the epoch.
  EXPECT_EQ(modified, QFileInfo(page).lastModified().toSecsSinceEpoch());
  ASSERT_TRUE(SavePageFile(page, "second, longer"));
  EXPECT_EQ(ReadAll(page), QByteArray("second, longer"));
  // A link standing at the page's place is replaced, never followed.
  const QString elsewhere = dir.filePath(u"elsewhere.txt"_s);
  // This file is what the link points to; its text shows later whether a write went through the
  // link.
  ASSERT_TRUE(SavePageFile(elsewhere, "keep"));
  const QString linked = dir.filePath(u"linked.html"_s);
  ASSERT_TRUE(QFile::link(elsewhere, linked));
  ASSERT_TRUE(SavePageFile(linked, "page"));
  EXPECT_FALSE(QFileInfo(linked).isSymLink());
  EXPECT_EQ(ReadAll(linked), QByteArray("page"));
  // The text would read page here if the write had followed the link.
  EXPECT_EQ(ReadAll(elsewhere), QByteArray("keep"));
  // No folder, no page; nothing is left behind either way.
  EXPECT_FALSE(SavePageFile(dir.filePath(u"missing/page.html"_s), "x"));
  // The three files are page.html, elsewhere.txt and linked.html. Hidden files are counted too, so
  // a leftover under a hidden name would show.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

}  // namespace
