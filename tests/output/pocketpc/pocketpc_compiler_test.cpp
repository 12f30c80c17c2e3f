// pocketpc_compiler_test.cpp
//
// The Pocket PC pass on a real project made from the template: the file's
// line layout against a golden file, names, pictures as 24-bit bitmaps at
// their shown size, links, skipped and excluded nodes, Cancel, refused names,
// the look groups and the corrections they store; the file parsed by Python's
// html.parser and loaded by headless Chromium.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>

#include "app/plini.h"
#include "app/ui_texts.h"
#include "common/page_document.h"
#include "compile/compile_options.h"
#include "compile/compile_registry.h"
#include "compile/compile_session.h"
#include "compile/topic_html_writer.h"
#include "output/pocketpc/pocketpc_compiler.h"
#include "platform/richview/rvcontrol.h"
#include "platform/richview/rvstyle.h"
#include "platform/ui/scripted_responder.h"
#include "store/property_indexes.h"
#include "store/property_store.h"
#include "translation/store/tr_language_create.h"
#include "translation/store/tr_language_load.h"
#include "store_fixture.h"

using namespace Qt::StringLiterals;

namespace zeruzi::test {
namespace {

// A file that cannot be opened reads as empty bytes. A missing output therefore shows up as a
// failed comparison or a failed contains check, with no error of its own.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A picture of a page as the editor stores it.
std::unique_ptr<rv::TRVGenericControl> Picture(const QString& name, int actualW, int actualH, int w, int h) {
  auto image = std::make_unique<rv::TRVGenericControl>(u"TtqHotImage"_s);
  // Width and Height are the size the page shows the picture at; ActualWidth and ActualHeight
  // below are the size of the picture itself. Where the two differ, the pass has to resample.
  image->Width = w;
  image->Height = h;
  // The alt text holds quotes on purpose, so that the written attribute must escape them as
  // &quot;. HtmlAlignment 2 comes out as align="right", which the picture test looks for.
  image->Extra = {{u"ImageName"_s, rv::TStoredValue::FromString(name)},
                  {u"ActualWidth"_s, rv::TStoredValue::FromInt(actualW)},
                  {u"ActualHeight"_s, rv::TStoredValue::FromInt(actualH)},
                  {u"HtmlAltText"_s, rv::TStoredValue::FromString(u"A \"shot\""_s)},
                  {u"HtmlAlignment"_s, rv::TStoredValue::FromInt(2)}};
  return image;
}

// What Caption and Hint mean depends on the class. A TCondition keeps the ID of its Conditions row
// in Caption and IF or END in Hint; the anchor made from TRzToolButton keeps its name in Hint and
// has no caption.
std::unique_ptr<rv::TRVGenericControl> Control(const char* className, const QString& caption, const QString& hint) {
  auto c = std::make_unique<rv::TRVGenericControl>(QLatin1String(className));
  c->Caption = caption;
  c->Hint = hint;
  return c;
}

// The Intro page: a topic link and a popup link in the same text style, an
// anchor, a condition not in use around some text, and a picture.
QByteArray IntroDocument() {
  rv::TRichViewEdit editor;
  rv::TFontInfo link;
  link.Jump = true;
  link.Style = rv::fsUnderline;
  // The colour has blue in its high byte and red in its low one, so 0xFF0000 is blue here and
  // reaches the HTML as #0000ff.
  link.Color = 0xFF0000;
  const int linkStyle = editor.Style()->AddTextStyle(link);
  rv::TCustomRVData& d = *editor.RVData();
  d.AddNL(u"Intro text on [$TITLE]."_s, 0, 0);
  d.AddNL(u"See "_s, 0, 0);
  d.Add(u"the reference"_s, linkStyle);
  // The tag holds the LinkID of a row in Links, here 101, and it belongs to the item added last.
  // It must be set before the next Add, or it would land on the wrong text.
  d.SetItemTag(d.ItemCount() - 1, u"101"_s);
  d.Add(u" or "_s, 0);
  d.Add(u"a term"_s, linkStyle);
  d.SetItemTag(d.ItemCount() - 1, u"102"_s);
  d.AddControl(u"a"_s, Control("TRzToolButton", {}, u"Step1 [25]"_s), 0, rv::rvvaBaseline);
  d.AddNL(u"Shown "_s, 0, 0);
  // Caption 7 is the Conditions row that SetUp inserts with Use 0. The IF and the END carry the
  // same ID, with the conditional text between them.
  d.AddControl(u"c1"_s, Control("TCondition", u"7"_s, u"IF"_s), 0, rv::rvvaBaseline);
  d.Add(u"only for print"_s, 0);
  d.AddControl(u"c2"_s, Control("TCondition", u"7"_s, u"END"_s), 0, rv::rvvaBaseline);
  d.Add(u" always."_s, 0);
  d.AddNL(QString(), 0, 0);
  // The numbers match shot.png, which SetUp saves at 40 by 20. Shown at 20 by 10 it cannot simply
  // be copied, so an ordinary compile goes through the resampling.
  d.AddControl(u"img"_s, Picture(u"shot.png"_s, 40, 20, 20, 10), 0, rv::rvvaBaseline);
  return StoredDocument(editor);
}

// The fixture builds a small project with known topics, keywords, links and one picture, then lets
// each test change it before calling Compile. Tests that replace a page mostly use topic 5,
// Reference, and leave Intro to supply the picture and the first two links.
class PocketPcTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    InstallTopicHtmlWriter();
    rv::RegisterGenericControlClasses();
    project = MakeProject(u"Guide"_s);
    // The template brings rows of its own. They go first, so that the fixed IDs below are free and
    // the output holds nothing but what the tests know about.
    Exec(project, u"DELETE FROM Topics"_s);
    Exec(project, u"DELETE FROM Keys"_s);
    Exec(project, u"DELETE FROM KeysTopics"_s);
    Exec(project, u"DELETE FROM Conditions"_s);
    struct Row { int id, parent, seq; const char* title; const char* type; int image; const char* cs; int excluded; };
    // Getting Started is the parent of Intro and Setup; the other two stand at the top level.
    // Setup carries the exclude flag, so its page and the keyword that leads only to it should be
    // missing. The ampersand in Intro's title checks escaping: it is expected as &amp; in the
    // contents.
    const Row rows[] = {
        {1, 0, 1, "Getting Started", "H", 1, "GettingStarted", 0},
        {2, 1, 1, "Intro & More", "T", 9, "Intro", 0},
        {3, 1, 2, "Setup", "T", 9, "Setup", 1},
        {4, 0, 2, "Ghost", "T", 46, "Ghost", 0},
        {5, 0, 3, "Reference", "T", 9, "Reference", 0},
    };
    for (const Row& r : rows) {
      // %1 appears twice in the values, so HelpID is always the same number as ID.
      Exec(project, u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ImageIndex, ContextString, HelpID, "
                    "ExcludePocketPC, Revised) VALUES (%1, %2, %3, '%4', '%5', %6, '%7', %1, %8, 0)"_s
                        .arg(r.id).arg(r.parent).arg(r.seq).arg(QLatin1String(r.title)).arg(QLatin1String(r.type))
                        .arg(r.image).arg(QLatin1String(r.cs)).arg(r.excluded));
    }
    // The four keywords cover different cases: install has a page and a child, from disk is that
    // child, setup only leads just to the excluded page, and no pages has no KeysTopics row at
    // all.
    Exec(project, u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (1, 0, 1, 'install')"_s);
    Exec(project, u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (2, 1, 1, 'from disk')"_s);
    Exec(project, u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (3, 0, 2, 'setup only')"_s);
    Exec(project, u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (4, 0, 3, 'no pages')"_s);
    // KeysTopics refers to the keyword by its text and to the page by its context string, not by
    // ID. A test that adds a keyword has to repeat the exact text here.
    Exec(project, u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('install', 'Intro', 'x')"_s);
    Exec(project, u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('from disk', 'Reference', 'x')"_s);
    Exec(project, u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('setup only', 'Setup', 'x')"_s);
    Exec(project, u"INSERT INTO Conditions (ID, Condition, Use) VALUES (7, 'Print', 0)"_s);
    Exec(project, u"INSERT INTO Links (LinkID, LinkToCS, LinkType, LinkFromCS) VALUES (101, 'Reference', 'T', 'Intro')"_s);
    // Link 102 is the popup link of the Intro page. Its target Term has no row in Topics.
    Exec(project, u"INSERT INTO Links (LinkID, LinkToCS, LinkType, LinkFromCS) VALUES (102, 'Term', 'P', 'Intro')"_s);
    ASSERT_TRUE(module->OpenProjectDatabase(project, false));
    // The page documents are bytes, so they are bound to a placeholder through the open database.
    // Exec is only given SQL that is complete as text.
    module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 2"_s, {IntroDocument()});
    module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 5"_s, {PageDocument(u"Reference text"_s)});
    module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 4"_s, {PageDocument(u"Ghost text"_s)});
    module->SetProjectProperty(ProjectProp::HelpTitle, u"The Guide"_s);
    module->SetProjectProperty(ProjectProp::OutputFileName, u"Guide"_s);
    module->mw.fldHelpTitle = u"The Guide"_s;
    // QImage::save does not create folders, so the shared images folder has to exist before the
    // picture is saved.
    QDir().mkpath(plIni.DirSharedImages);
    QImage shot(40, 20, QImage::Format_ARGB32);
    // One plain colour lets a test read any pixel of the resampled picture and still know what to
    // expect.
    shot.fill(QColor(0, 0, 255));
    ASSERT_TRUE(shot.save(plIni.DirSharedImages + u"/shot.png"_s));
    // The data path is joined without a separator, so it has to end in one already.
    folder = plIni.CurrentProjectDataPath + u"PocketPC"_s;
    // The registry holds this single output, under the same name that Compile asks for.
    outputs.Add({u"pocketpc"_s, [](TCompileSession& s) { return CompilePocketPcOutput(s); }});
  }

  // Every call makes a new session, so control values set by one test run do not reach the next
  // call. Changes to the project itself, such as rows and properties, do stay between calls in the
  // same test.
  TCompileResult Compile(const std::function<void(TCompileSession&)>& change = {}) {
    TCompileSession session(*module, outputs);
    // With a command line format set, the result comes back in TCompileResult and the tests need
    // no scripted message boxes. The test for the window leaves this out and has to expect two.
    session.FCommandLineFormat = u"pocketpc"_s;
    LoadCompileControls(*module, session.Controls, {}, false);
    LoadCompileControls(*module, session.Controls, {}, true);
    // The change runs after both loads, because loading afterwards could put the project's own
    // values back over what the test has set.
    if (change) change(session);
    return session.Compile(u"pocketpc"_s);
  }

  QString Out(const QString& name) const { return folder + u'/' + name; }

  QString project, folder;
  TOutputRegistry outputs;
};

TEST_F(PocketPcTest, GoldenLineLayout) {
  // A heading whose page is written (editable) and a page with a non-scrolling region.
  module->db->Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ImageIndex, ContextString, HelpID, "
                      "RV, Properties) VALUES (6, 0, 4, 'Editable', 'H', 21, 'EditableHeading', 16, ?, ?)"_s,
                      {PageDocument(u"Heading text"_s), [] {
                         TPropertyStore store;
                         // This property is what makes the heading count as editable, so that its
                         // page text is written too. Getting Started is a heading without it.
                         store.SetItem(PageProp::EditableHeading, u"Yes"_s);
                         return store.ToStoredBytes();
                       }()});
  module->db->Execute(u"UPDATE Topics SET RVNonscroll = ? WHERE ID = 5"_s, {PageDocument(u"Reference heading"_s)});
  const TCompileResult result = Compile([](TCompileSession& s) {
    s.Controls.SetChecked(u"xbxLinkToContents"_s, true);
    s.Controls.SetChecked(u"xbxLinkToIndex"_s, true);
    s.Controls.SetChecked(u"xbxIncludeNonscroll"_s, true);
  });
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  EXPECT_EQ(result.outputFile, Out(u"Guide.htm"_s));
  const QByteArray actual = ReadAll(Out(u"Guide.htm"_s));
  const QString golden = QStringLiteral(ZERUZI_POCKETPC_GOLDEN_DIR) + u"/Guide.htm"_s;
  // With the variable set, the golden file is overwritten before it is compared, so the comparison
  // below agrees with whatever was just written. Read the difference in the golden file before
  // keeping it.
  if (qEnvironmentVariableIsSet("ZERUZI_UPDATE_GOLDEN")) {
    QFile f(golden);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(actual);
  }
  EXPECT_EQ(actual, ReadAll(golden));
  // The link file points to the help file in the device's \windows\ folder.
  EXPECT_EQ(ReadAll(Out(u"Guide.lnk"_s)), "18#\\windows\\Guide.htm\r\n");
}

TEST_F(PocketPcTest, NamesOfTheFiles) {
  struct Case { const char* field; bool v2002; const char* file; const char* base; };
  // The name is cut at its first dot and the extension comes from the version: .htm for 2002, .htp
  // for the older one. My.Help.htm therefore gives My.htm, and Help.htm with v2002 false gives
  // Help.htp. A name without a dot is kept whole. The base also names the .lnk file.
  const Case cases[] = {
      {"Help.htm", true, "Help.htm", "Help"},
      {"My.Help.htm", true, "My.htm", "My"},
      {"Help.htm", false, "Help.htp", "Help"},
      {"Manual", true, "Manual.htm", "Manual"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    const TPocketPcNames names = PocketPcNames(QLatin1String(c.field), c.v2002);
    EXPECT_EQ(names.file, QLatin1String(c.file));
    EXPECT_EQ(names.base, QLatin1String(c.base));
  }
  EXPECT_EQ(PocketPcLinkLine(u"Help.htm"_s), u"17#\\windows\\Help.htm"_s);
}

TEST_F(PocketPcTest, VersionTwoWritesHtpAndEveryLinkUsesIt) {
  const TCompileResult result = Compile([](TCompileSession& s) {
    s.Controls.SetText(u"fldPocketPCFileName"_s, u"My.Help.htm"_s);
    // Both radio buttons are set, so that exactly one of the two versions is checked whatever the
    // loaded controls held.
    s.Controls.SetChecked(u"rbtnPPCv20"_s, true);
    s.Controls.SetChecked(u"rbtnPPCv2002"_s, false);
  });
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  EXPECT_EQ(result.outputFile, Out(u"My.htp"_s));
  const QByteArray file = ReadAll(Out(u"My.htp"_s));
  EXPECT_TRUE(file.contains("CONTENT=\"My.htp#Main_Contents\"")) << file.constData();
  EXPECT_TRUE(file.contains("<A HREF=\"My.htp#Intro\">Intro &amp; More</A><BR>"));
  EXPECT_TRUE(file.contains("href=\"My.htp#Reference\""));
  // The typed name ended in .htm, so a link that still used that ending instead of the name worked
  // out for version two would be caught here.
  EXPECT_FALSE(file.contains(".htm#"));
  EXPECT_EQ(ReadAll(Out(u"My.lnk"_s)), "15#\\windows\\My.htp\r\n");
}

TEST_F(PocketPcTest, PicturesAre24BitBitmapsAtTheirShownSize) {
  // A BMP shown at its own size is copied as it is; a GIF in a sub-folder.
  QImage bmp(8, 6, QImage::Format_RGB888);
  bmp.fill(Qt::red);
  ASSERT_TRUE(bmp.save(plIni.DirSharedImages + u"/logo.bmp"_s));
  QImage gif(30, 30, QImage::Format_RGB32);
  gif.fill(Qt::green);
  // The file is named .gif but written as PNG, since Qt can read GIF and not write it. The extra
  // dot in the name checks that only the last extension is replaced: a.b.gif becomes a.b.2bp,
  // unlike the help file's name, which is cut at its first dot.
  ASSERT_TRUE(gif.save(plIni.DirSharedImages + u"/a.b.gif"_s, "PNG"));
  rv::TRichViewEdit editor;
  rv::TCustomRVData& d = *editor.RVData();
  d.AddNL(u"Pictures:"_s, 0, 0);
  d.AddControl(u"p1"_s, Picture(u"logo.bmp"_s, 8, 6, 8, 6), 0, rv::rvvaBaseline);
  d.AddControl(u"p2"_s, Picture(u"a.b.gif"_s, 30, 30, 15, 12), 0, rv::rvvaBaseline);
  // No file of this name is saved, so this is the picture that has to be reported.
  d.AddControl(u"p3"_s, Picture(u"gone.gif"_s, 10, 10, 10, 10), 0, rv::rvvaBaseline);
  module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 5"_s, {StoredDocument(editor)});
  const TCompileResult result = Compile([](TCompileSession& s) { s.Controls.SetText(u"fldPPCImagesFolder"_s, u"Pics"_s); });
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  struct Case { const char* file; QSize size; };
  // shot.2bp comes from the Intro page, which is still compiled; the other two come from the page
  // stored above. The sizes are those the pages show, so the 30 by 30 picture is expected at 15 by
  // 12.
  const Case cases[] = {{"Pics/shot.2bp", {20, 10}}, {"Pics/logo.2bp", {8, 6}}, {"Pics/a.b.2bp", {15, 12}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const QByteArray bytes = ReadAll(Out(QLatin1String(c.file)));
    // The two headers of a common BMP take 14 + 40 = 54 bytes, so anything longer has pixel data.
    // The assertion also keeps the read of byte 28 below inside the array.
    ASSERT_GT(bytes.size(), 54);
    EXPECT_TRUE(bytes.startsWith("BM"));
    EXPECT_EQ(quint8(bytes[28]), 24);  // bits a pixel
    QImage read;
    ASSERT_TRUE(read.loadFromData(bytes, "BMP"));
    EXPECT_EQ(read.size(), c.size);
  }
  // Comparing all bytes tells a plain copy from a picture that was decoded and saved again, which
  // the size and depth checks above could not.
  EXPECT_EQ(ReadAll(Out(u"Pics/logo.2bp"_s)), ReadAll(plIni.DirSharedImages + u"/logo.bmp"_s));
  // The resampled picture keeps its colour.
  EXPECT_EQ(QImage(Out(u"Pics/shot.2bp"_s), "BMP").pixelColor(10, 5), QColor(0, 0, 255));
  // No copy under the picture's own name stays behind.
  EXPECT_FALSE(QFileInfo::exists(Out(u"Pics/shot.png"_s)));
  const QByteArray file = ReadAll(Out(u"Guide.htm"_s));
  EXPECT_TRUE(file.contains("<img border=\"0\" src=\"Pics\\shot.2bp\" alt=\"A &quot;shot&quot;\"  align=\"right\" >"))
      << file.constData();
  EXPECT_TRUE(file.contains("src=\"Pics\\a.b.2bp\""));
  // A missing picture is left out and said.
  EXPECT_FALSE(file.contains("gone")) << file.constData();
  // These two look for a picture name reduced to its bare extension, without and with the folder
  // in front.
  EXPECT_FALSE(file.contains("src=\"gif\""));
  EXPECT_FALSE(file.contains("src=\"Pics\\gif\""));
  // A missing picture does not fail the compile: the result is still ok and its message names the
  // file.
  EXPECT_TRUE(result.message.contains(u"gone.gif"_s)) << result.message.toStdString();
}

// Text outside ASCII reads the same from the UTF-8 file and from the 8-bit file.
TEST_F(PocketPcTest, TextOutsideAsciiReadsTheSameInBothEncodings) {
  Exec(project, u"UPDATE Topics SET Title = 'Über Ω' WHERE ID = 5"_s);
  rv::TRichViewEdit editor;
  editor.Style()->TextStyles[0].Unicode = true;  // as the page editors keep text
  editor.RVData()->AddNL(u"Größe € Ω"_s, 0, 0);
  module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 5"_s, {StoredDocument(editor)});
  const auto shown = [](const QString& html) {
    // What a browser shows: numeric references resolved.
    QString text = html;
    // Decimal references are resolved one at a time until none is left, so &#233; becomes é. Each
    // one turns into a single QChar, which is enough for the characters used here but not for code
    // points above 65535.
    static const QRegularExpression reference(u"&#(\\d+);"_s);
    QRegularExpressionMatch m;
    while ((m = reference.match(text)).hasMatch())
      text.replace(m.capturedStart(), m.capturedLength(), QString(QChar(m.captured(1).toInt())));
    return text;
  };
  for (const bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8);
    ASSERT_TRUE(Compile([utf8](TCompileSession& s) { s.Controls.SetChecked(u"xbxPPSaveAsUTF8"_s, utf8); }).ok);
    const QByteArray bytes = ReadAll(Out(u"Guide.htm"_s));
    // The byte order mark is expected in the UTF-8 file and must be absent from the 8-bit one.
    EXPECT_EQ(bytes.startsWith("\xEF\xBB\xBF"), utf8);
    // Latin-1 has no Ω, so in the 8-bit file the title can only pass if that letter was written as
    // a numeric reference.
    const QString text = shown(utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes));
    EXPECT_TRUE(text.contains(u"Größe"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u">Über Ω</A><BR>"_s)) << text.toStdString();
    // Latin-1 has no euro sign either, so the whole line of page text is compared in the UTF-8
    // round only.
    if (utf8) { EXPECT_TRUE(text.contains(u"Größe € Ω"_s)) << text.toStdString(); }
  }
}

TEST_F(PocketPcTest, QuotesInKeywordsAndTitlesStayInsideTheirAttributes) {
  Exec(project, u"UPDATE Topics SET Title = 'The \"best\" part' WHERE ID = 5"_s);
  Exec(project, u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (9, 0, 9, 'say \"hi\" <now>')"_s);
  Exec(project, u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('say \"hi\" <now>', 'Reference', 'x')"_s);
  ASSERT_TRUE(Compile().ok);
  const QByteArray file = ReadAll(Out(u"Guide.htm"_s));
  // A sub-keyword is written as parent:child and the keywords of one page are joined by
  // semicolons. Inside the attributes both the quotes and the angle brackets are escaped.
  EXPECT_TRUE(file.contains("<KEYWORD VALUE=\"install:from disk;say &quot;hi&quot; &lt;now&gt;\" "
                            "TITLE=\"The &quot;best&quot; part\" HREF=\"Guide.htm#Reference\">"))
      << file.constData();
  // In text between tags the quotes stay as they are; only the angle brackets need escaping, as
  // the next check shows.
  EXPECT_TRUE(file.contains("<A HREF=\"Guide.htm#Reference\">The \"best\" part</A><BR>"));
  EXPECT_TRUE(file.contains("<A HREF=\"Guide.htm#Reference\">say \"hi\" &lt;now&gt;</A><BR>"));
}

// A keyword under two parents, and a sub-keyword that is also a top-level
// keyword: the file names the parent of the first one the index tree shows.
TEST_F(PocketPcTest, ARepeatedKeywordIsWrittenUnderItsFirstParentInTheIndexTree) {
  // Moving install behind update makes the tree order differ from the ID order. A lookup by lowest
  // ID would still give install:from disk and fail the test.
  Exec(project, u"UPDATE Keys SET Sequence = 9 WHERE ID = 1"_s);
  Exec(project, u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (10, 0, 1, 'update')"_s);
  Exec(project, u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (11, 10, 1, 'from disk')"_s);
  Exec(project, u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (12, 10, 2, 'setup only')"_s);
  // setup only leads to the excluded Setup page alone, so it needs a page that is written before
  // it can show up in the output.
  Exec(project, u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('setup only', 'Reference', 'x')"_s);
  ASSERT_TRUE(Compile().ok);
  const QByteArray file = ReadAll(Out(u"Guide.htm"_s));
  // from disk stands under update and install, and setup only stands under update and at the top
  // level. Since update has the lowest sequence, both are expected with update in front.
  EXPECT_TRUE(file.contains("<KEYWORD VALUE=\"update:from disk;update:setup only\" TITLE=\"Reference\" "
                            "HREF=\"Guide.htm#Reference\">"))
      << file.constData();
}

// Loading a language reports its progress to a views object. The tests have no window to show it
// in, so these do nothing.
class NoViews : public TTrLanguageViews {
 public:
  void BeginLoading(const QString&) override {}
  void ShowNoLanguage() override {}
  void ShowLanguage(const QString&) override {}
};

// A translation: its own folder, translated titles, pages, keywords and flags;
// the index finds its pages by the project's keywords.
TEST_F(PocketPcTest, ATranslationIsWrittenIntoItsOwnFolderWithItsOwnTexts) {
  const QString language = u"French (France)"_s;
  // Not loaded yet: refused before anything is written.
  const TCompileResult refused = Compile([&](TCompileSession& s) {
    s.CompileTranslation = true;
    s.TranslationLanguage = language;
  });
  EXPECT_FALSE(refused.ok);
  EXPECT_TRUE(refused.message.contains(language)) << refused.message.toStdString();
  TNewTrLanguage request;
  request.language = language;
  request.lid = u"0x040c"_s;
  ASSERT_TRUE(AddTranslationLanguage(*module, request).ok);
  NoViews views;
  ASSERT_TRUE(LoadTranslationLanguage(*module, language, views));
  ASSERT_TRUE(module->dbTr->Connected());
  module->mw.fldTrLanguage = language;  // as the main window shows the loaded language
  // These updates rely on AddTranslationLanguage having made a row for each topic and keyword. An
  // UPDATE that matches no row changes nothing and gives no error; only the checks on the output
  // would then fail.
  module->dbTr->Execute(u"UPDATE TranslatedTopics SET TranslatedTitle = 'Référence', RVTranslation = ? "
                        "WHERE ID = 5"_s, {PageDocument(u"Texte de référence"_s)});
  module->dbTr->Execute(u"UPDATE TranslatedTopics SET TranslatedTitle = 'Intro FR', ExcludePocketPC = 1 WHERE ID = 2"_s, {});
  // Setup is excluded in the project but not in the translation.
  module->dbTr->Execute(u"UPDATE TranslatedTopics SET TranslatedTitle = 'Installation', ExcludePocketPC = 0, "
                        "RVTranslation = ? WHERE ID = 3"_s, {PageDocument(u"Installer"_s)});
  // Only keywords 2 and 3 get a translation. KeysTopics still holds the project's wording, so the
  // pages of a translated keyword must be found through the original text.
  module->dbTr->Execute(u"UPDATE TranslatedKeys SET KeywordTranslated = 'du disque' WHERE ID = 2"_s, {});
  module->dbTr->Execute(u"UPDATE TranslatedKeys SET KeywordTranslated = 'installer seulement' WHERE ID = 3"_s, {});
  const TCompileResult result = Compile([&](TCompileSession& s) {
    s.CompileTranslation = true;
    s.TranslationLanguage = language;
  });
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  EXPECT_EQ(result.outputFile, plIni.DirTrPocketPC + u"/Guide.htm"_s);
  EXPECT_TRUE(result.outputFile.contains(u"/Translations/"_s)) << result.outputFile.toStdString();
  // A translation that wrote into the project's own output folder would overwrite the original
  // help file.
  EXPECT_FALSE(QFileInfo::exists(Out(u"Guide.htm"_s)));
  const QString file = QString::fromUtf8(ReadAll(result.outputFile));
  EXPECT_TRUE(file.contains(u"<A HREF=\"Guide.htm#Reference\">R&#233;f&#233;rence</A><BR>"_s)) << file.toStdString();
  // The text stops before the é, so the check holds whether that letter is written directly or as
  // a reference.
  EXPECT_TRUE(file.contains(u"Texte de r"_s));
  EXPECT_TRUE(file.contains(u"<A NAME=\"Setup\"></A>"_s));
  EXPECT_TRUE(file.contains(u"Installer"_s));
  EXPECT_FALSE(file.contains(u"Intro FR"_s));
  EXPECT_FALSE(file.contains(u"<A NAME=\"Intro\"></A>"_s));
  EXPECT_TRUE(file.contains(u">du disque</A><BR>"_s)) << file.toStdString();
  // The only page of "install" is left out of the translation: so is the keyword.
  EXPECT_FALSE(file.contains(u">install</A>"_s));
  // The excluded flag of the translation counts here, not the project's: Setup is written, and
  // with it the keyword that leads only to it.
  EXPECT_TRUE(file.contains(u"<KEYWORD VALUE=\"installer seulement\" TITLE=\"Installation\" HREF=\"Guide.htm#Setup\">"_s));
  EXPECT_TRUE(file.contains(u"<A HREF=\"Guide.htm#Setup\">installer seulement</A><BR>"_s)) << file.toStdString();
}

TEST_F(PocketPcTest, FromTheWindowTheAuthorIsToldWhichPicturesWereLeftOut) {
  rv::TRichViewEdit editor;
  editor.RVData()->AddNL(u"Pictures:"_s, 0, 0);
  editor.RVData()->AddControl(u"p"_s, Picture(u"gone.gif"_s, 10, 10, 10, 10), 0, rv::rvvaBaseline);
  module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 5"_s, {StoredDocument(editor)});
  // The boxes are scripted in the order they are to appear: first the pictures left out, then the
  // message that the compile has finished.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_PPC_PICTURES_LEFT_OUT"_s, Ok());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_COMPILE_FINISHED"_s, Ok());
  // The session is built by hand because the Compile helper sets a command line format, and this
  // test is about a compile started from the window.
  TCompileSession session(*module, outputs);
  LoadCompileControls(*module, session.Controls, {}, false);
  LoadCompileControls(*module, session.Controls, {}, true);
  session.Controls.SetChecked(u"xbxPPCDisplay"_s, false);
  ASSERT_TRUE(session.Compile(u"pocketpc"_s).ok);
  ASSERT_EQ(dialogs->Shown().size(), 2u);
  EXPECT_TRUE(dialogs->Shown().front().request.text.contains(u"gone.gif"_s));
}

TEST_F(PocketPcTest, TopicLinksPointIntoTheFileAndOtherLinksBecomePlainText) {
  // A null href means that the link must become plain text; otherwise it is the attribute expected
  // in the file.
  struct Link { int id; const char* type; const char* to; const char* bookmark; const char* window; const char* helpFile; const char* href; };
  // The first three become links. A bookmark is cut to its name, so Step1 [25] gives #Step1, and a
  // help file replaces the name in front of #. The other four stay text: one because it names a
  // window, the rest because of their type.
  const Link links[] = {
      {201, "T", "Reference", "", "", "", "href=\"Guide.htm#Reference\""},
      {202, "T", "Reference", "Step1 [25]", "", "", "href=\"Guide.htm#Step1\""},
      {203, "T", "Other", "", "", "Other.htm", "href=\"Other.htm#Other\""},
      {204, "T", "Reference", "", "Second", "", nullptr},
      {205, "I", "http://example.com/", "", "", "", nullptr},
      {206, "M", "Exec()", "", "", "", nullptr},
      {207, "X", "", "", "", "", nullptr},
  };
  rv::TRichViewEdit editor;
  rv::TFontInfo link;
  link.Jump = true;
  link.Style = rv::fsUnderline;
  const int linkStyle = editor.Style()->AddTextStyle(link);
  rv::TCustomRVData& d = *editor.RVData();
  d.AddNL(u"Links:"_s, 0, 0);
  for (const Link& l : links) {
    Exec(project, u"INSERT INTO Links (LinkID, LinkToCS, LinkType, LinkFromCS, Bookmark, Window, HelpFile) "
                  "VALUES (%1, '%2', '%3', 'Reference', '%4', '%5', '%6')"_s
                      .arg(l.id).arg(QLatin1String(l.to), QLatin1String(l.type), QLatin1String(l.bookmark),
                                     QLatin1String(l.window), QLatin1String(l.helpFile)));
    // The ID in the text makes each link's text unique, so it can be found again in the output.
    d.Add(u" link%1 "_s.arg(l.id), linkStyle);
    d.SetItemTag(d.ItemCount() - 1, QString::number(l.id));
  }
  d.Add(u" orphan "_s, linkStyle);
  // No Links row has ID 999. The text must stay without a link, and the number itself must not
  // reach the page.
  d.SetItemTag(d.ItemCount() - 1, u"999"_s);
  module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 5"_s, {StoredDocument(editor)});
  const TCompileResult result = Compile();
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  const QString file = QString::fromUtf8(ReadAll(Out(u"Guide.htm"_s)));
  const qsizetype start = file.indexOf(u"Links:"_s);
  ASSERT_GE(start, 0);
  // The search is limited to the Reference page, from its first words to the next topic break.
  // Links in the contents, the index or other pages would spoil the count below.
  const QString page = file.mid(start, file.indexOf(u"Topic Break"_s, start) - start);
  for (const Link& l : links) {
    SCOPED_TRACE(l.id);
    const QString text = u" link%1 "_s.arg(l.id);
    ASSERT_TRUE(page.contains(text)) << page.toStdString();
    const qsizetype at = page.indexOf(text);
    const qsizetype opened = page.lastIndexOf(u"<a "_s, at);
    // The text lies inside a link if the nearest <a before it has not been closed before the text
    // starts. If no </a> comes earlier, lastIndexOf gives -1, which is below any opening position
    // and counts as open.
    const bool insideLink = opened >= 0 && page.lastIndexOf(u"</a>"_s, at) < opened;
    EXPECT_EQ(insideLink, l.href != nullptr) << page.mid(std::max<qsizetype>(0, at - 80), 80).toStdString();
    if (l.href) { EXPECT_TRUE(page.mid(opened, at - opened).contains(QLatin1String(l.href))); }
  }
  // Three is the number of entries above with an href. Ignoring case also catches anchors written
  // as <A.
  EXPECT_EQ(page.count(u"<a "_s, Qt::CaseInsensitive), 3) << page.toStdString();
  EXPECT_FALSE(page.contains(u"999"_s));
}

// In the Intro page both links use one shared text style. Clearing the look in that style for the
// popup would also take the underline and colour from the topic link, which comes before it in the
// same line.
TEST_F(PocketPcTest, APopupLinkLosesItsLookWithoutTakingItFromTopicLinks) {
  ASSERT_TRUE(Compile().ok);
  const QString file = QString::fromUtf8(ReadAll(Out(u"Guide.htm"_s)));
  // The topic link keeps its underline and colour; the popup's text has neither and no link.
  EXPECT_TRUE(file.contains(
      u"See <a href=\"Guide.htm#Reference\"><font color=\"#0000ff\"><u>the reference</u></font></a> or "
      "<font color=\"#000000\">a term</font></div>"_s))
      << file.toStdString();
}

TEST_F(PocketPcTest, AMissingRowSkipsItsNodeAndLaterAnchorsKeepTheirPlaces) {
  // The Reference row disappears while the pass runs (another user deleted it).
  bool deleted = false;
  const TCompileResult result = Compile([&](TCompileSession& s) {
    // The status callback runs in the middle of the pass, which gives a fixed moment for the
    // deletion: when Intro is reported, before Reference has been read. The flag makes sure it
    // happens once.
    s.OnStatus = [&](const QString& status) {
      if (!deleted && status.contains(u"Intro"_s)) {
        module->db->Execute(u"DELETE FROM Topics WHERE ID = 5"_s, {});
        deleted = true;
      }
    };
  });
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  EXPECT_TRUE(deleted);
  const QByteArray file = ReadAll(Out(u"Guide.htm"_s));
  EXPECT_FALSE(file.contains("<A NAME=\"Reference\"></A>"));
  EXPECT_FALSE(file.contains("Reference text"));
  // The page before the gap must be written exactly once, not again in place of the missing one.
  EXPECT_EQ(file.count("Intro text"), 1);
  EXPECT_TRUE(Logged(u"Could not find ID:5"_s));
}

TEST_F(PocketPcTest, CancelBetweenNodesWritesNothing) {
  const TCompileResult result = Compile([](TCompileSession& s) {
    // The session lives in the Compile helper until the pass is over, so the callback can keep a
    // reference to it. The request comes from inside the run, at the Intro node.
    s.OnStatus = [&s](const QString& status) {
      if (status.contains(u"Intro"_s)) s.FCancelRequested = true;
    };
  });
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, GetUIText(u"IDS_CANCEL"_s));
  EXPECT_FALSE(QFileInfo::exists(Out(u"Guide.htm"_s)));
  EXPECT_FALSE(QFileInfo::exists(Out(u"Guide.lnk"_s)));
}

TEST_F(PocketPcTest, NamesThatLeaveTheFolderAreRefusedBeforeAnythingIsWritten) {
  struct Case { const char* file; const char* images; };
  // The cases are a help file outside the folder, an images folder outside it, an images folder
  // with a separator inside, and a name that has nothing left before its first dot.
  const Case cases[] = {{"../Escape.htm", ""}, {"Help.htm", "../up"}, {"Help.htm", "a/b"}, {".htm", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.images);
    const TCompileResult result = Compile([&](TCompileSession& s) {
      s.Controls.SetText(u"fldPocketPCFileName"_s, QLatin1String(c.file));
      s.Controls.SetText(u"fldPPCImagesFolder"_s, QLatin1String(c.images));
    });
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.startsWith(u"The name"_s)) << result.message.toStdString();
  }
  // Not even the output folder may exist, so the names have to be checked before it is created.
  EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(PocketPcTest, LookOfAGroup) {
  struct Case { const char* font; int points; const char* style; const char* align; const char* open; const char* close; };
  // Point sizes map to HTML sizes, 8 to 1, 10 to 2, 14 to 4 and 24 to 6; 11 has no match and
  // leaves the size empty. The style digits stand for bold, italic and underline in that order,
  // and the two-digit 01 gives no tag. L and an empty alignment write no DIV. The closing tags
  // come in reverse order.
  const Case cases[] = {
      {"Verdana", 10, "", "", "<FONT face=\"Verdana\" size=2 color=#000000>", "</FONT>"},
      {"Verdana", 11, "100", "", "<FONT face=\"Verdana\" size= color=#000000><B>", "</B></FONT>"},
      {"Arial", 24, "111", "R", "<FONT face=\"Arial\" size=6 color=#000000><B><I><U><DIV align=right>",
       "</DIV></U></I></B></FONT>"},
      {"Arial", 8, "01", "C", "<FONT face=\"Arial\" size=1 color=#000000><DIV align=center>", "</DIV></FONT>"},
      {"Arial", 14, "010", "L", "<FONT face=\"Arial\" size=4 color=#000000><I>", "</I></FONT>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open);
    const TPocketPcLook look =
        PocketPcLook(QLatin1String(c.font), c.points, u"#000000"_s, QLatin1String(c.style), QLatin1String(c.align));
    EXPECT_EQ(look.open, QLatin1String(c.open));
    EXPECT_EQ(look.close, QLatin1String(c.close));
  }
}

TEST_F(PocketPcTest, UnusableLookValuesAreCorrectedAndStored) {
  using namespace ProjectProp;
  // The contents group falls back to Verdana, 10 points and black, and the compile writes these
  // corrections into the project.
  module->SetProjectProperty(PocketPcContentsTitleFont, u"No Such Face 123"_s);
  module->SetProjectProperty(PocketPcContentsTitleSize, u"big"_s);
  module->SetProjectProperty(PocketPcContentsTitleColor, u"red"_s);
  module->SetProjectProperty(PocketPcIndexTitleColor, u"red"_s);
  module->SetProjectProperty(PocketPcIndexTitleSize, u"big"_s);
  ASSERT_TRUE(Compile().ok);
  EXPECT_EQ(module->GetProjectProperty(PocketPcContentsTitleFont), u"Verdana"_s);
  EXPECT_EQ(module->GetProjectProperty(PocketPcContentsTitleSize), u"10"_s);
  EXPECT_EQ(module->GetProjectProperty(PocketPcContentsTitleColor), u"#000000"_s);
  // The index group writes its values as stored and stores nothing.
  EXPECT_EQ(module->GetProjectProperty(PocketPcIndexTitleColor), u"red"_s);
  EXPECT_EQ(module->GetProjectProperty(PocketPcIndexTitleSize), u"big"_s);
  const QByteArray file = ReadAll(Out(u"Guide.htm"_s));
  // The colour red is written as it was stored. The size big is no number, so the tag has size=2,
  // the same as for 10 points, while the property keeps its old text.
  EXPECT_TRUE(file.contains("<FONT face=\"Verdana\" size=2 color=red>\r\n<A NAME=\"index\"></A>")) << file.constData();
}

TEST_F(PocketPcTest, AnAnchorTableLargerThanTenThousandNodes) {
  // 10,050 headings before one topic: the topic's anchor stands at its place.
  module->db->Execute(u"BEGIN"_s, {});
  for (int i = 0; i < 10050; ++i) {
    // The IDs run from 1000 to 11049 and the sequences from 10 to 10059. They stay clear of the
    // fixture's rows and of 20000, so Last really is the last node.
    module->db->Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ImageIndex, ContextString) "
                        "VALUES (?, 0, ?, 'H', 'H', 1, ?)"_s,
                        {1000 + i, 10 + i, u"H%1"_s.arg(i)});
  }
  module->db->Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ImageIndex, ContextString, RV) "
                      "VALUES (20000, 0, 20000, 'Last', 'T', 9, 'Last', ?)"_s,
                      {PageDocument(u"Last page"_s)});
  module->db->Execute(u"COMMIT"_s, {});
  const TCompileResult result = Compile([](TCompileSession& s) {
    // Contents, index and keywords are switched off because only the anchor and the page of the
    // last topic matter here.
    s.Controls.SetChecked(u"xbxPPCAutoCreateContents"_s, false);
    s.Controls.SetChecked(u"xbxPPCIndex"_s, false);
    s.Controls.SetChecked(u"xbxPPCKeywords"_s, false);
  });
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  const QByteArray file = ReadAll(Out(u"Guide.htm"_s));
  EXPECT_TRUE(file.contains("<A NAME=\"Last\"></A>\r\n")) << file.right(400).constData();
  EXPECT_TRUE(file.contains("Last page"));
}

// ---------------------------------------------------------------- real readers

QString Chromium() {
  // The first program found on the search path wins. An empty result means that no browser is
  // installed, and the caller skips its browser half.
  for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
    const QString path = QStandardPaths::findExecutable(QLatin1String(name));
    if (!path.isEmpty()) return path;
  }
  return {};
}

TEST_F(PocketPcTest, TheFileParsesAndLoadsInABrowser) {
  ASSERT_TRUE(Compile().ok);
  const QString file = Out(u"Guide.htm"_s);
  // Python's parser reads it to the end, with every element it opened closed again.
  QProcess python;
  // The script keeps a stack of the listed tags and prints those still open at the end, so a good
  // file prints open: and nothing more. A closing tag also drops unclosed tags inside it, so only
  // elements left open to the end are noticed. The utf-8-sig encoding removes the byte order mark.
  python.start(u"python3"_s, {u"-c"_s, uR"(
import sys
from html.parser import HTMLParser
class P(HTMLParser):
    def __init__(self):
        super().__init__(); self.stack = []
    def handle_starttag(self, tag, attrs):
        if tag in ('font', 'b', 'i', 'u', 'div', 'a', 'p', 'html', 'head', 'body', 'title'): self.stack.append(tag)
    def handle_endtag(self, tag):
        if tag in self.stack:
            while self.stack and self.stack.pop() != tag: pass
p = P(); p.feed(open(sys.argv[1], encoding='utf-8-sig').read()); p.close()
print('open:' + ','.join(p.stack))
)"_s, file});
  ASSERT_TRUE(python.waitForFinished(30000));
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
  EXPECT_EQ(python.readAllStandardOutput().trimmed(), "open:");
  // The skip comes after the parser check, so that half still runs on a machine without a browser.
  if (Chromium().isEmpty()) GTEST_SKIP() << "Chromium is not installed";
  // The browser shows the picture at its size and the contents' links.
  QByteArray probe = ReadAll(file);
  // The script is put in front of the file's exact closing tags. If those were written differently
  // nothing would be replaced, and the title check at the end would fail.
  probe.replace("</BODY></HTML>", "<script>window.onload = function() { document.title = "
                                  "document.images.length + ':' + (document.images[0] ? "
                                  "document.images[0].naturalWidth : -1) + ':' + document.links.length; };"
                                  "</script></BODY></HTML>");
  // The probe stands next to the help file, so the relative picture paths still lead to the same
  // files.
  const QString probeFile = Out(u"probe.htm"_s);
  QFile out(probeFile);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(probe);
  // Closing writes out what is still buffered; the browser must find the whole file.
  out.close();
  QProcess browser;
  // The time budget lets the page's onload script run before the DOM is printed, so the printed
  // title already holds the numbers.
  browser.start(Chromium(), {u"--headless"_s, u"--no-sandbox"_s, u"--disable-gpu"_s, u"--allow-file-access-from-files"_s,
                             u"--virtual-time-budget=3000"_s, u"--dump-dom"_s, QUrl::fromLocalFile(probeFile).toString()});
  ASSERT_TRUE(browser.waitForFinished(60000));
  const QString dom = QString::fromUtf8(browser.readAllStandardOutput());
  // The title must begin with one picture of natural width 20, the shown width and not the 40 of
  // the source. The number of links after the last colon is left open.
  EXPECT_TRUE(dom.contains(u"<title>1:20:"_s)) << dom.left(600).toStdString();
}

}  // namespace
}  // namespace zeruzi::test
