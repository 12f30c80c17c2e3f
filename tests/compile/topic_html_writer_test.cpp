// topic_html_writer_test.cpp
//
// The topic HTML writer end to end: the fixture document saved with both
// variants against checked-in pages, every output checked by a real HTML
// parser, and the behaviours later steps and readers rely on.
#include "compile/topic_html_writer.h"

#include "compile/topic_switches.h"
#include "html_fixture.h"

#include "platform/richview/rvtable.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zeruzi {
namespace {

using namespace rv;
using namespace zeruzi::testing;

// Yields an empty array when the file can't be opened, so a missing page looks the same as an
// empty one. Callers rely on that: a content check on a page that was not written fails instead of
// crashing.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// The data directory is a string literal supplied by the build and is joined to the subfolder at
// compile time. The name must be Latin-1.
QString GoldenPath(const char* name) {
  return QStringLiteral(ZERUZI_TEST_DATA_DIR "/html/") + QLatin1String(name);
}

// Runs the parser check; returns its complaints, empty when the page is sound.
QString ParserProblems(const QString& file, const char* encoding = "cp1252") {
  QProcess p;
  p.start(QStringLiteral("python3"), {QStringLiteral(ZERUZI_CHECK_HTML_SCRIPT), file, QLatin1String(encoding)});
  // The wait gives up after 30 seconds and also returns false when python3 cannot be started. A
  // machine without the interpreter therefore reports a problem instead of passing the page
  // unchecked.
  if (!p.waitForFinished(30000)) return QStringLiteral("python3 did not finish");
  // The exit status is tested first because the exit code means nothing after a crash. Anything
  // but a normal exit with code 0 becomes a message that carries the script's error output.
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    return QStringLiteral("exit ") + QString::number(p.exitCode()) + QStringLiteral(": ") +
           QString::fromUtf8(p.readAllStandardError());
  return {};
}

// Shared state for the tests below. The BO_ and S_ switches are globals that outlive a test, so
// they are reset on both sides of it, while the output directory and the style belong to one test.
class TopicHtmlWriter : public ::testing::Test {
 protected:
  // Puts the writer in place before any save and gives the switches known values, so a test starts
  // from them whatever ran earlier. The directory check is fatal: when it fails, GoogleTest skips
  // the test body.
  void SetUp() override {
    InstallTopicHtmlWriter();
    BO_HTML_CONVERT_TO_ANSI = false;
    BO_HTML_USE_CHARSET = false;
    S_HTML_CODE_PAGE.clear();
    ASSERT_TRUE(dir.isValid());
  }
  void TearDown() override {
    BO_HTML_CONVERT_TO_ANSI = false;
    BO_HTML_USE_CHARSET = false;
    S_HTML_CODE_PAGE.clear();
    BO_HTML_RTL = false;
  }
  QString Out(const char* name) const { return dir.filePath(QLatin1String(name)); }

  // A one-paragraph document of style 0 built by the caller.
  std::unique_ptr<TRichView> NewView() {
    // The view gets a raw pointer to this style, which stays owned by the fixture. A second call
    // replaces the style and leaves an earlier view pointing at freed memory, so drop the old view
    // first, as the charset loop does by scope.
    style = MakeHtmlStyle();
    auto v = std::make_unique<TRichView>(nullptr, style.get());
    // Tests that expect a page colour set one themselves before saving.
    v->Color = clNone;
    return v;
  }
  // Saves with an empty title and the default checkpoint prefix, and returns the bytes. Repeated
  // calls overwrite page.html, but the pictures of earlier saves stay in the directory. The check
  // is an EXPECT because a fatal assertion cannot be used in a function that returns a value.
  QByteArray SaveEx(TRichView& v, TRVSaveOptions options = 0) {
    const QString file = Out("page.html");
    EXPECT_TRUE(v.SaveHTMLEx(file, {}, QStringLiteral("Images\\TQBullets"), {}, {}, {}, options));
    return ReadAll(file);
  }
  // The counterpart of SaveEx for the variant without a style sheet. It has its own file name, so
  // the results of both can lie side by side and be handed to the parser check afterwards.
  QByteArray SavePlain(TRichView& v, TRVSaveOptions options = 0) {
    const QString file = Out("plain.html");
    EXPECT_TRUE(v.SaveHTML(file, {}, QStringLiteral("Images\\TQBullets"), options));
    return ReadAll(file);
  }
  // The body of a page: what stands between the body start tag and its end.
  static QByteArray Body(const QByteArray& page) {
    // Looks for the end of the start tag from "<body" onwards, so attributes are skipped. The line
    // break after the tag stays in the result, which is why whole-body comparisons begin with one.
    // A '>' inside a body attribute would cut the tag short.
    const qsizetype start = page.indexOf('>', page.indexOf("<body")) + 1;
    return page.mid(start, page.indexOf("</body>") - start);
  }

  QTemporaryDir dir;
  // Must outlive the view made from it. Views are locals of the test body, so they are gone before
  // the fixture is destroyed.
  std::unique_ptr<TRVStyle> style;
};

// Regenerate the expected pages with ZERUZI_UPDATE_GOLDEN=1 after a deliberate change.
void CompareWithGolden(const QString& written, const char* goldenName) {
  const QByteArray actual = ReadAll(written);
  // Stops an unwritten page from being recorded as the expected one. A fatal assertion here leaves
  // this helper only; the calling test goes on.
  ASSERT_FALSE(actual.isEmpty());
  if (qEnvironmentVariableIsSet("ZERUZI_UPDATE_GOLDEN")) {
    // The file object ends with this block, which flushes and closes it before the comparison
    // below reads the same path. An updating run thus compares the page with what it has just
    // stored.
    QFile f(GoldenPath(goldenName));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(actual);
  }
  const QByteArray expected = ReadAll(GoldenPath(goldenName));
  // Compared as strings so that a failure prints a readable difference. A missing expected page
  // reads as empty and fails here.
  EXPECT_EQ(actual.toStdString(), expected.toStdString()) << goldenName;
}

TEST_F(TopicHtmlWriter, FixtureMatchesTheExpectedPagesAndWritesThePictures) {
  auto f = MakeHtmlFixture();
  ASSERT_EQ(f->view->RVData()->ItemCount() > 0, true);
  const QString cssPage = Out("fixture_css.html");
  ASSERT_TRUE(f->view->SaveHTMLEx(cssPage, QStringLiteral("Fixture & <title>"), QStringLiteral("Images\\TQBullets"),
                                  {}, {}, {}, 0));
  // Counted before the second save, so these numbers cover a single save: one question for a link
  // target and one for a control.
  EXPECT_EQ(f->urlRequests, 1);
  EXPECT_EQ(f->controlRequests, 1);
  CompareWithGolden(cssPage, "fixture_css.html");
  // PNG and GIF are registered as formats pages keep.
  const QImage png(Out("Images/TQBullets1.png"));
  // A picture that could not be loaded has size 0 by 0, so this also fails when the file is
  // missing or damaged.
  EXPECT_EQ(png.size(), QSize(8, 6));
  const QImage gif(Out("Images/TQBullets2.gif"));
  EXPECT_EQ(gif.size(), QSize(2, 2));
  EXPECT_TRUE(ParserProblems(cssPage).isEmpty()) << ParserProblems(cssPage).toStdString();

  const QString plainPage = Out("fixture_plain.html");
  ASSERT_TRUE(f->view->SaveHTML(plainPage, QStringLiteral("Fixture"), QStringLiteral("Images\\TQBullets"), 0));
  CompareWithGolden(plainPage, "fixture_plain.html");
  // A second save of the same pictures reuses their files instead of adding copies.
  EXPECT_FALSE(QFile::exists(Out("Images/TQBullets3.png")));
  EXPECT_FALSE(QFile::exists(Out("Images/TQBullets3.gif")));
  // Counting the files catches a copy saved under any other name or extension, which the two
  // checks above would miss.
  EXPECT_EQ(QDir(Out("Images")).entryList(QDir::Files).size(), 2);
  EXPECT_TRUE(ParserProblems(plainPage).isEmpty()) << ParserProblems(plainPage).toStdString();
}

TEST_F(TopicHtmlWriter, EveryOptionVariantOfTheFixtureParses) {
  // The encoding is what the parser check decodes the file with. It has to agree with the options:
  // utf-8 goes with rvsoUTF8 and cp1252 with the others.
  struct Variant {
    const char* name;
    bool css;
    TRVSaveOptions options;
    const char* encoding;
  };
  const Variant variants[] = {
      {"css-markers-as-text", true, rvsoMarkersAsText, "cp1252"},
      {"css-inline", true, rvsoInlineCSS, "cp1252"},
      {"css-no-default", true, rvsoNoDefCSSStyle | rvsoDefault0Style, "cp1252"},
      {"css-xhtml-utf8", true, rvsoXHTML | rvsoUTF8 | rvsoImageSizes, "utf-8"},
      {"plain-markers-as-text", false, rvsoMarkersAsText | rvsoForceNonTextCSS, "cp1252"},
      {"plain-xhtml", false, rvsoXHTML | rvsoNoHypertextImageBorders, "cp1252"},
  };
  for (const auto& v : variants) {
    SCOPED_TRACE(v.name);
    auto f = MakeHtmlFixture();
    // The variant's name doubles as the file name, so no round overwrites another's page. The
    // rounds do share one directory and one picture prefix, so later rounds find the earlier
    // pictures in place.
    const QString file = Out(v.name);
    const bool ok = v.css ? f->view->SaveHTMLEx(file, QStringLiteral("T"), QStringLiteral("Images\\TQBullets"), {}, {},
                                                {}, v.options | rvsoOverrideImages)
                          : f->view->SaveHTML(file, QStringLiteral("T"), QStringLiteral("Images\\TQBullets"),
                                              v.options | rvsoOverrideImages);
    // Fatal, because there is no page to parse after a failed save. It ends the whole test,
    // including the variants still to come.
    ASSERT_TRUE(ok);
    const QString problems = ParserProblems(file, v.encoding);
    EXPECT_TRUE(problems.isEmpty()) << problems.toStdString();
  }
}

TEST_F(TopicHtmlWriter, PinsTheFragmentsLaterStepsSearchFor) {
  // Page assembly and the popups look for these in SaveHTMLEx pages (case-insensitively).
  auto f = MakeHtmlFixture();
  // The checks compare exact bytes, including CRLF line ends and attribute order. Testing the
  // start of the page also rules out a byte order mark or anything else before the doctype.
  const QByteArray css = SaveEx(*f->view);
  EXPECT_TRUE(css.startsWith("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n<html><head>"
                             "<title></title>\r\n"));
  EXPECT_TRUE(css.contains("<style type=\"text/css\">\r\n<!--\r\n"));
  EXPECT_TRUE(css.contains("body {\r\n  margin: 5px 5px 5px 5px;\r\n  background-color: #ffffff;\r\n}\r\n"));
  EXPECT_TRUE(css.contains("--></style>\r\n</head>\r\n<body>\r\n"));
  EXPECT_TRUE(css.endsWith("</body></html>\r\n"));

  // The non-scrolling region, wxWidgets pages, the keyword index page and the
  // Pocket PC pages look for these in SaveHTML pages.
  auto v = NewView();
  v->Color = clWhite;
  // A copy of style 0 that differs in colour alone. The run's own font tag below therefore holds
  // just the colour, while size and face come from the font element around the whole body.
  TFontInfo coloured = style->TextStyles[0];
  coloured.Color = clRed;
  style->TextStyles.append(coloured);
  v->RVData()->AddNL(QStringLiteral("[$RuzAzidBreak]"), 0, 0);
  // An empty paragraph must still take up a line, so it is expected as a div holding a line break.
  v->RVData()->AddNL(QString(), 0, 0);
  v->RVData()->AddNL(QStringLiteral("red"), 1, 0);
  v->Format();
  const QByteArray plain = SavePlain(*v);
  EXPECT_TRUE(plain.startsWith("<html><head><title></title>\r\n"));
  EXPECT_TRUE(plain.contains("</head>\r\n<body bgcolor=\"#ffffff\" leftmargin=5 topmargin=5 rightmargin=5 "
                             "bottommargin=5>\r\n<font size=2 color=\"#000000\" face=\"Arial, sans-serif\">\r\n"));
  EXPECT_TRUE(plain.contains("<div>[$RuzAzidBreak]</div>\r\n<div><br></div>\r\n<div><font color=\"#ff0000\">red</font>"
                             "</div>\r\n</font>\r\n"));
  EXPECT_TRUE(plain.endsWith("</body></html>\r\n"));
}

TEST_F(TopicHtmlWriter, SavePartsAndMissingStyle) {
  auto v = NewView();
  v->RVData()->AddNL(QStringLiteral("x"), 0, 0);
  const QByteArray head = SaveEx(*v, rvsoFirstOnly);
  EXPECT_TRUE(head.endsWith("<body>\r\n"));
  // The parts are cut so that they can be joined. The head ends with the body tag and a line
  // break, and the middle and the end each bring a leading line break, which adds up to the body
  // layout of an undivided page.
  EXPECT_EQ(SaveEx(*v, rvsoMiddleOnly), QByteArray("\r\n<p>x</p>\r\n"));
  EXPECT_EQ(SaveEx(*v, rvsoLastOnly), QByteArray("\r\n</body></html>\r\n"));
  // Without a style sheet, the font element that sets the default text belongs to the middle part,
  // which opens and closes it itself.
  EXPECT_EQ(SavePlain(*v, rvsoMiddleOnly),
            QByteArray("<font size=2 color=\"#000000\" face=\"Arial, sans-serif\">\r\n<div>x</div>\r\n</font>\r\n"));

  // An unwritable target fails without throwing.
  EXPECT_FALSE(v->SaveHTMLEx(dir.filePath(QStringLiteral("missing/folder/page.html")), {}, {}, {}, {}, {}, 0));
}

TEST_F(TopicHtmlWriter, ParagraphsSpansAndLineBreaks) {
  auto v = NewView();
  TFontInfo bold = style->TextStyles[0];
  bold.Style = fsBold;
  style->TextStyles.append(bold);
  TCustomRVData& d = *v->RVData();
  // AddNL starts a paragraph and Add continues the current one. The document is an empty
  // paragraph, then a and b in bold, c in the default style and d in bold.
  d.AddNL(QString(), 0, 0);
  d.AddNL(QStringLiteral("a"), 1, 0);
  d.Add(QStringLiteral("b"), 1);
  d.Add(QStringLiteral("c"), 0);
  auto br = std::make_unique<TRVTextItemInfo>(QStringLiteral("d"), 1);
  // Starts a new line inside the same paragraph, so d is expected after a br and not in a
  // paragraph of its own.
  br->BR = true;
  d.AddItem(std::move(br));
  v->Format();
  // Neighbouring runs of one style share a span, so a and b come out as "ab", and text in style 0
  // gets no span at all.
  EXPECT_EQ(Body(SaveEx(*v)).toStdString(),
            std::string("\r\n\r\n<p><br></p>\r\n<p><span class=rvts1>ab</span>c\r\n<br><span class=rvts1>d</span></p>\r\n\r\n"));
  // The XHTML option closes empty elements and puts attribute values in quotes.
  const QByteArray xhtml = Body(SaveEx(*v, rvsoXHTML));
  EXPECT_TRUE(xhtml.contains("<p><br /></p>"));
  EXPECT_TRUE(xhtml.contains("<span class=\"rvts1\">"));
  // The plain variant does not join runs: a and b each get their own b element. It also puts the
  // line break after the br, where the other variant puts it before.
  EXPECT_EQ(Body(SavePlain(*v, rvsoDefault0Style)).toStdString(),
            std::string("\r\n<div><br></div>\r\n<div><b>a</b><b>b</b>c<br>\r\n<b>d</b></div>\r\n"));
}

TEST_F(TopicHtmlWriter, HyperlinksTakeTheirTargetFromTheOwner) {
  auto v = NewView();
  TFontInfo link = style->TextStyles[0];
  // Marks style 1 as hypertext, which is what makes the save ask the owner for a target.
  link.Jump = true;
  style->TextStyles.append(link);
  TCustomRVData& d = *v->RVData();
  d.AddNL(QStringLiteral("none"), 1, 0);
  d.AddNL(QStringLiteral("hint"), 1, 0);
  // Each AddNL above added one item, so index 1 is the paragraph "hint".
  d.GetItem(1)->Hint = QStringLiteral("Say \"hi\" <now>");
  d.AddNL(QStringLiteral("url"), 1, 0);
  v->FirstJumpNo = 10;
  v->Format();
  QList<int> ids;
  // Set after Format, so the list holds requests made by the save alone. The address stays empty
  // for 10 and 11; only 12 gets one.
  v->OnURLNeeded = [&](TCustomRichView*, int id, QString& url) {
    ids << id;
    if (id == 12) url = QStringLiteral("a\"b.html");
  };
  const QByteArray body = Body(SaveEx(*v));
  // Links are numbered from FirstJumpNo in document order, and one save asks once for each: 10,
  // 11, 12.
  EXPECT_EQ(ids, QList<int>({10, 11, 12}));
  // With neither target nor hint the text falls back to a span. A hint alone gives an anchor with
  // a title and no href. Double quotes turn into single ones in the title but into &quot; in the
  // address.
  EXPECT_TRUE(body.contains("<p><span class=rvts1>none</span></p>"));
  EXPECT_TRUE(body.contains("<p><a class=rvts1 title=\"Say 'hi' &lt;now&gt;\">hint</a></p>"));
  EXPECT_TRUE(body.contains("<p><a class=rvts1 href=\"a&quot;b.html\">url</a></p>"));
}

TEST_F(TopicHtmlWriter, UnicodeTextFollowsTheSwitches) {
  auto v = NewView();
  style->TextStyles[0].Unicode = true;
  v->RVData()->AddNL(QString::fromUtf8("\u0416\u00e9 x"), 0, 0);
  v->Format();
  // With the switches off, whatever lies outside ASCII is written as a decimal reference: U+0416
  // is 1046 and U+00E9 is 233.
  EXPECT_TRUE(Body(SaveEx(*v)).contains("<p>&#1046;&#233; x</p>"));
  // Converted to the code page, what it lacks becomes a character reference.
  BO_HTML_CONVERT_TO_ANSI = true;
  // The byte E9 is U+00E9 in Windows-1252, so that letter is now a single byte, while the Cyrillic
  // one has no place there and stays a reference.
  EXPECT_TRUE(Body(SaveEx(*v)).contains("<p>&#1046;\xe9 x</p>"));
  BO_HTML_USE_CHARSET = true;
  // The page's code page comes from the number at the start of this text. In 1251 the roles swap:
  // the Cyrillic letter is the byte C6 and the accented one needs a reference.
  S_HTML_CODE_PAGE = QStringLiteral("1251 ANSI - Cyrillic");
  EXPECT_TRUE(Body(SaveEx(*v)).contains("<p>\xc6&#233; x</p>"));
  const QString file = Out("utf8.html");
  // Both switches are still on here, so this also shows that the UTF-8 option takes precedence
  // over them, in the title as well as in the body.
  ASSERT_TRUE(v->SaveHTMLEx(file, QString::fromUtf8("\u00c9t\u00e9"), {}, {}, {}, {}, rvsoUTF8));
  const QByteArray utf8 = ReadAll(file);
  EXPECT_TRUE(utf8.contains("<title>\xc3\x89t\xc3\xa9</title>"));
  EXPECT_TRUE(utf8.contains("charset=UTF-8"));
  EXPECT_TRUE(Body(utf8).contains("<p>\xd0\x96\xc3\xa9 x</p>"));
}

// The demo's styles are not Unicode: their text is still what the author
// typed, written in the page's code page with character references for the
// rest, or as UTF-8 on a UTF-8 page; the page names the charset of its bytes.
TEST_F(TopicHtmlWriter, TextOfAStyleThatIsNotUnicodeIsWrittenAsTyped) {
  // Mixes scripts so that no single-byte code page holds all of it, and ends with markup
  // characters, which must be escaped in every encoding.
  const QString typed = QString::fromUtf8("caf\u00e9 \u041a\u043e \u017c\u0142 \u03a9 \u6f22\u5b57 \u5e2e \u0645\u0644\u0641 <&>");
  const QByteArray references =
      "caf\xe9 &#1050;&#1086; &#380;&#322; &#937; &#28450;&#23383; &#24110; &#1605;&#1604;&#1601; &lt;&amp;&gt;";
  // Each case pairs a style charset with the charset the page must declare and the bytes expected
  // in its body. Charset 204 leads to Windows-1251, where the two Cyrillic letters are the bytes
  // CA and EE; in Windows-1252 they are references.
  const struct {
    const char* name;
    int charset;
    TRVSaveOptions options;
    QByteArray declared, body;
  } cases[] = {
      {"western", 0, 0, "charset=Windows-1252", references},
      {"cyrillic", 204, 0, "charset=Windows-1251",
       "caf&#233; \xca\xee &#380;&#322; &#937; &#28450;&#23383; &#24110; &#1605;&#1604;&#1601; &lt;&amp;&gt;"},
      {"utf-8", 0, rvsoUTF8, "charset=UTF-8", typed.toUtf8().replace("<&>", "&lt;&amp;&gt;")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto v = NewView();
    style->TextStyles[0].Unicode = false;
    style->TextStyles[0].Charset = c.charset;
    v->RVData()->AddNL(typed, 0, 0);
    v->Format();
    for (const QByteArray& page : {SaveEx(*v, c.options), SavePlain(*v, c.options)}) {
      EXPECT_TRUE(page.contains(c.declared)) << page.left(400).constData();
      EXPECT_TRUE(Body(page).contains(c.body)) << Body(page).constData();
      EXPECT_FALSE(Body(page).contains('?')) << Body(page).constData();
    }
  }
}

TEST_F(TopicHtmlWriter, CodeStylesAreRawAndRtfCodeIsLeftOut) {
  auto v = NewView();
  TFontInfo html = style->TextStyles[0];
  html.Options = rvteoHTMLCode;
  style->TextStyles.append(html);
  // Copied from style 0 again, not from the HTML style, so style 2 does not inherit the raw HTML
  // option.
  TFontInfo rtf = style->TextStyles[0];
  rtf.Options = rvteoRTFCode;
  style->TextStyles.append(rtf);
  v->RVData()->AddNL(QStringLiteral("<b>raw</b>"), 1, 0);
  v->RVData()->Add(QStringLiteral("{\\b rtf}"), 2);
  v->RVData()->Add(QStringLiteral("<x>"), 0);
  v->Format();
  // The first run keeps its markup unescaped and gets class rvts-1 instead of rvts1. The RTF run
  // leaves no trace, and the ordinary text after it is escaped as usual.
  EXPECT_TRUE(Body(SaveEx(*v)).contains("<p><span class=rvts-1><b>raw</b></span>&lt;x&gt;</p>"));
}

TEST_F(TopicHtmlWriter, CheckpointsAreNumberedInDocumentOrder) {
  auto v = NewView();
  TCustomRVData& d = *v->RVData();
  d.AddCheckpoint(QStringLiteral("first"));
  d.AddNL(QStringLiteral("a"), 0, 0);
  d.AddCheckpoint(QStringLiteral("sec\"ond"));
  d.AddNL(QStringLiteral("b"), 0, 0);
  // No item follows this checkpoint, yet it must still get its anchor and number.
  d.AddCheckpoint(QStringLiteral("end"));
  v->Format();
  const QByteArray body = Body(SaveEx(*v));
  // The anchor goes inside the paragraph it precedes. SaveEx passes no checkpoint prefix, so the
  // default one is used, with numbers counted from 0.
  EXPECT_TRUE(body.contains("<p><a name=\"RichViewCheckpoint0\"></a>\r\na</p>"));
  EXPECT_TRUE(body.contains("<a name=\"RichViewCheckpoint1\"></a>"));
  EXPECT_TRUE(body.contains("<a name=\"RichViewCheckpoint2\"></a>"));
  const QString file = Out("named.html");
  // With this option the names replace prefix and number, and a quote in a name is escaped. The
  // save below repeats the call without the option, and the second checkpoint becomes "cp1".
  ASSERT_TRUE(v->SaveHTMLEx(file, {}, {}, {}, {}, QStringLiteral("cp"), rvsoUseCheckpointsNames));
  const QByteArray named = ReadAll(file);
  EXPECT_TRUE(named.contains("<a name=\"first\"></a>"));
  EXPECT_TRUE(named.contains("<a name=\"sec&quot;ond\"></a>"));
  ASSERT_TRUE(v->SaveHTMLEx(file, {}, {}, {}, {}, QStringLiteral("cp"), 0));
  EXPECT_TRUE(ReadAll(file).contains("<a name=\"cp1\"></a>"));
}

TEST_F(TopicHtmlWriter, ListsOpenAndCloseAroundTheirItems) {
  auto f = MakeHtmlFixture();
  const QByteArray body = Body(SaveEx(*f->view));
  EXPECT_TRUE(body.contains(
      "<ul style=\"text-indent: -24px; margin-left: 24px; list-style-position: outside;\">\r\n"
      "<li style=\"text-indent: -24px\">First item"));
  EXPECT_TRUE(body.contains("<ol type=\"i\" style=\"text-indent: -24px; margin-left: 24px; list-style-position: "
                            "outside;\">\r\n<li value=1 style=\"text-indent: -24px\">Nested item"));
  // Moving back to level 0 closes the nested list, the next ordinary paragraph the outer one.
  EXPECT_TRUE(body.contains("</li>\r\n</ol>\r\n<li style=\"text-indent: -24px\">Back out</li>\r\n</ul>\r\n<div class=rvps1>"));
  // With markers as text no list is opened. The indent that the list tag carried as margin-left
  // moves to the paragraph as padding-left, and the marker becomes a span in front of the text.
  const QByteArray asText = Body(SaveEx(*f->view, rvsoMarkersAsText));
  EXPECT_FALSE(asText.contains("<ul"));
  EXPECT_TRUE(asText.contains("<p style=\"text-indent: -24px; padding-left: 24px; margin-left: 0px;\"><span style="));
}

// A numbering a list item cannot draw, "(i)" or "Step i", is written as text
// before its paragraph; the plain numbering around it stays a list.
TEST_F(TopicHtmlWriter, AnOwnNumberFormatIsWrittenAsText) {
  for (const char* format : {"(%1:s)", "Step %1:s"}) {
    SCOPED_TRACE(format);
    auto f = MakeHtmlFixture();
    // Level 1 is the nested one. The placeholder %1:s counts from 0, so it stands for that level's
    // own number, shown as "i".
    rv::TRVListLevel& nested = f->style->ListStyles[0].Levels[1];
    nested.FormatString = QLatin1String(format);
    f->view->Format();
    const QByteArray shown = format[0] == '(' ? QByteArray("(i)") : QByteArray("Step i");
    for (const bool css : {true, false}) {
      const QByteArray body = Body(css ? SaveEx(*f->view) : SavePlain(*f->view));
      EXPECT_FALSE(body.contains("<ol")) << body.toStdString();
      EXPECT_TRUE(body.contains(shown)) << body.toStdString();
      EXPECT_TRUE(body.contains("First item")) << body.toStdString();
      // The outer list is closed before the text numbers and opened again after.
      const qsizetype nestedAt = body.indexOf("Nested item");
      // Searches backwards from the nested text, so a closing tag must lie between "First item"
      // and "Nested item". The next check looks forward for the list that opens again.
      EXPECT_GT(body.lastIndexOf("</ul>", nestedAt), body.indexOf("First item")) << body.toStdString();
      EXPECT_GT(body.indexOf("<ul", nestedAt), nestedAt) << body.toStdString();
      // The names that SaveEx and SavePlain have just written to in this round.
      const QString file = Out(css ? "page.html" : "plain.html");
      EXPECT_TRUE(ParserProblems(file).isEmpty()) << ParserProblems(file).toStdString();
      // Kept for a person to open in a browser, with ZERUZI_SCREENSHOT_DIR set.
      if (const QString keep = qEnvironmentVariable("ZERUZI_SCREENSHOT_DIR"); !keep.isEmpty())
        QFile::copy(file, keep + u'/' + QLatin1String(format[0] == '(' ? "paren" : "step") + (css ? "-css" : "-plain") + ".html");
    }
  }
}

TEST_F(TopicHtmlWriter, RepeatedPicturesAndBullets) {
  auto v = NewView();
  TCustomRVData& d = *v->RVData();
  d.AddPicture(QStringLiteral("p"), MakePngPicture(4, 4), 0, rvvaBaseline);
  // Paragraph number -1 keeps the picture in the current paragraph. It is made by a separate call
  // with the same size, and both pictures must end up in one file.
  d.AddPicture(QStringLiteral("p"), MakePngPicture(4, 4), -1, rvvaBaseline);
  auto images = std::make_shared<TRVImageList>();
  QImage img(16, 16, QImage::Format_ARGB32);
  img.fill(Qt::green);
  images->Images << img;
  for (int i = 0; i < 2; ++i) {
    auto bullet = std::make_unique<TRVBulletItemInfo>();
    // Both bullets point to the same list and leave the image index at its default, so they show
    // the same picture.
    bullet->ImageList = images;
    bullet->SameAsPrev = true;
    d.AddItem(std::move(bullet));
  }
  v->Format();
  const QByteArray body = Body(SaveEx(*v, rvsoImageSizes));
  // One file for each picture, however often the document shows it.
  EXPECT_EQ(body.count("src=\"Images/TQBullets1.png\""), 2);
  // The number runs on across pictures and bullets: the PNG took 1, so the bullet image gets 2. It
  // is saved as a JPEG.
  EXPECT_EQ(body.count("src=\"Images/TQBullets2.jpg\""), 2);
  EXPECT_TRUE(body.contains("width=4 height=4"));
  EXPECT_FALSE(QFile::exists(Out("Images/TQBullets3.jpg")));
  EXPECT_FALSE(QFile::exists(Out("Images/TQBullets3.png")));
}

TEST_F(TopicHtmlWriter, AbsoluteImagePrefixWritesIntoThatFolder) {
  auto v = NewView();
  v->RVData()->AddPicture(QStringLiteral("p"), MakePngPicture(2, 2), 0, rvvaBaseline);
  v->Format();
  // The folder is not created here, so the save has to create it. An absolute prefix also goes
  // into the page unchanged, in contrast to the relative sources elsewhere.
  const QString folder = dir.filePath(QStringLiteral("shared"));
  ASSERT_TRUE(v->SaveHTMLEx(Out("abs.html"), {}, folder + QStringLiteral("/pic"), {}, {}, {}, 0));
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/pic1.png")));
  EXPECT_TRUE(ReadAll(Out("abs.html")).contains("src=\"" + folder.toUtf8() + "/pic1.png\""));
}

TEST_F(TopicHtmlWriter, TablesCellsAndLines) {
  auto v = NewView();
  auto table = std::make_unique<TRVTableItemInfo>(1, 2);
  table->BestWidth = 300;
  // Empties the second cell before its text is added. The first cell is left as it was created and
  // must come out as a line break, so that it is not an empty td.
  table->Cells(0, 1)->Clear();
  table->Cells(0, 1)->AddNL(QStringLiteral("x"), 0, 0);
  v->RVData()->AddItem(std::move(table));
  v->RVData()->AddBreak(3, rvbsLine, clNone);
  v->Format();
  const QByteArray plain = Body(SavePlain(*v, rvsoDefault0Style));
  EXPECT_TRUE(plain.contains("<table width=300 border=0 bgcolor=\"#ffffff\">\r\n<tr valign=top>\r\n<td><br>\r\n</td>\r\n<td>"));
  EXPECT_TRUE(plain.contains("<hr noshade size=3>\r\n"));
  const QByteArray xhtml = Body(SavePlain(*v, rvsoDefault0Style | rvsoXHTML));
  EXPECT_TRUE(xhtml.contains("<td><br />\r\n</td>"));
  EXPECT_TRUE(xhtml.contains("<hr noshade=\"noshade\" size=\"3\" />"));
}

TEST_F(TopicHtmlWriter, TabsLinesAndListsAroundThem) {
  auto v = NewView();
  style->SpacesInTab = 4;
  TParaInfo tabbed;
  // The first tab stop has no leader and the second has one of three characters. The two tab items
  // below land on them in that order.
  tabbed.Tabs = {TRVTabInfo{100, rvtaLeft, QString()}, TRVTabInfo{200, rvtaLeft, QStringLiteral("._.")}};
  style->ParaStyles.append(tabbed);
  TRVListInfo list;
  list.Levels = {TRVListLevel()};
  style->ListStyles.append(list);
  TCustomRVData& d = *v->RVData();
  d.AddNL(QStringLiteral("a"), 0, 1);
  for (int i = 0; i < 2; ++i) {
    auto tab = std::make_unique<TRVTabItemInfo>(0);
    tab->SameAsPrev = true;
    tab->ParaNo = 1;
    d.AddItem(std::move(tab));
  }
  auto marker = std::make_unique<TRVMarkerItemInfo>(0, 0);
  d.AddItem(std::move(marker));
  d.Add(QStringLiteral("item"), 0);
  d.AddBreak(1, rvbsDotted, clRed);
  d.AddNL(QStringLiteral("after"), 0, 0);
  v->Format();
  const QByteArray body = Body(SaveEx(*v));
  // The first tab becomes four characters, a space and a non-breaking space in turn, matching
  // SpacesInTab. The second becomes two copies of its leader, six characters.
  EXPECT_TRUE(body.contains("<p class=rvps1>a &nbsp; &nbsp;._.._.</p>")) << body.toStdString();
  // A line after a list item closes the list: an <hr> is no list item.
  EXPECT_TRUE(body.contains("<li>item</li>\r\n</ul>\r\n<hr noshade size=1 style=\"color : #ff0000; border-style: dotted\">\r\n"
                            "<p>after</p>"))
      << body.toStdString();
  const QByteArray plain = Body(SavePlain(*v));
  EXPECT_TRUE(plain.contains("<hr noshade size=1 color=\"#ff0000\">\r\n"));
  // The plain variant must close the list before the line too, and it gives the line's colour as
  // an attribute instead of a style.
  EXPECT_LT(plain.indexOf("</ul>"), plain.indexOf("<hr")) << plain.toStdString();
}

TEST_F(TopicHtmlWriter, SymbolAndWingdingsText) {
  auto v = NewView();
  TFontInfo symbol = style->TextStyles[0];
  symbol.FontName = QStringLiteral("Symbol");
  style->TextStyles.append(symbol);
  TRVListInfo list;
  TRVListLevel level;
  level.Font.Name = QStringLiteral("Wingdings");
  // Character 108 is the letter l, which Wingdings draws as a filled circle, so the page is
  // expected to hold the Unicode circle 9679 and not the letter.
  level.FormatString = QString(QChar(108));
  list.Levels = {level};
  style->ListStyles.append(list);
  v->RVData()->AddNL(QStringLiteral("ab<"), 1, 0);
  v->RVData()->AddItem(std::make_unique<TRVMarkerItemInfo>(0, 0));
  v->RVData()->Add(QStringLiteral("x"), 0);
  v->Format();
  // Markers are saved as text here because a list item would not show the converted character.
  const QByteArray css = Body(SaveEx(*v, rvsoMarkersAsText));
  EXPECT_TRUE(css.contains("<span class=rvts1>&alpha;&beta;&lt;</span>"));
  EXPECT_TRUE(css.contains("&#9679;</span>"));
  const QByteArray plain = Body(SavePlain(*v));
  // The plain variant keeps the letters and names the Symbol face, whereas the style sheet variant
  // turns a and b into Greek letter entities.
  EXPECT_TRUE(plain.contains("<font face=\"Symbol, sans-serif\">ab&lt;</font>"));
}

TEST_F(TopicHtmlWriter, TableBordersColoursAndSpacing) {
  auto v = NewView();
  auto item = std::make_unique<TRVTableItemInfo>(1, 1);
  // Stays valid after the move below, because the document takes over the same object. The test
  // uses it to change the table between saves.
  TRVTableItemInfo* t = item.get();
  v->RVData()->AddItem(std::move(item));
  t->BorderWidth = 2;
  t->BorderStyle = rvtbRaisedColor;
  t->BorderColor = clRed;
  t->BorderLightColor = clWhite;
  t->CellBorderWidth = 1;
  t->CellBorderStyle = rvtbColor;
  // HTML has one cellspacing for both directions; with 3 and 4 here, 4 is written.
  t->CellHSpacing = 3;
  t->CellVSpacing = 4;
  t->Color = clNone;
  t->VisibleBorders = rvbAll & ~rvbBottom;
  t->Rows[0].VAlign = rvcVDefault;
  t->Cells(0, 0)->VAlign = rvcMiddle;
  // A negative width is a percentage, so -25 becomes width="25%". A positive one, such as the 300
  // in the previous table test, is in pixels.
  t->Cells(0, 0)->BestWidth = -25;
  v->Format();
  const QByteArray plain = Body(SavePlain(*v, rvsoDefault0Style));
  EXPECT_TRUE(plain.contains("<table border=2 bordercolorlight=\"#ffffff\" bordercolordark=\"#ff0000\" cellspacing=4>\r\n"
                             "<tr>\r\n<td width=\"25%\" valign=middle><br>\r\n</td>"))
      << plain.toStdString();
  const QByteArray css = Body(SaveEx(*v));
  // The colours run top, right, bottom, left. A raised border has the light colour at the top and
  // left and the dark one at the right and bottom, and the hidden bottom side is switched off
  // afterwards.
  EXPECT_TRUE(css.contains("<table border=2 cellspacing=4 style=\"border-color: #ffffff #ff0000 #ff0000 #ffffff; "
                           "border-style: solid; border-bottom: none;\">"))
      << css.toStdString();
  // A one-pixel cell border inside a wider table border needs no width of its own.
  EXPECT_TRUE(css.contains("<td width=\"25%\" valign=middle style=\"border-color: #000000; border-style: solid;\">"))
      << css.toStdString();
  // Now wider than the table's border of 2, so the cell must state its width. Its own colour
  // replaces the black used before, and its left side is hidden.
  t->CellBorderWidth = 3;
  t->Cells(0, 0)->BorderColor = clBlue;
  t->Cells(0, 0)->VisibleBorders = rvbAll & ~rvbLeft;
  EXPECT_TRUE(Body(SaveEx(*v)).contains("<td width=\"25%\" valign=middle style=\"border-width : 3px; border-color: "
                                        "#0000ff; border-style: solid; border-left: none;\">"));
}

TEST_F(TopicHtmlWriter, HooksOfTheOwner) {
  auto v = NewView();
  v->RVData()->AddNL(QStringLiteral("text"), 0, 0);
  v->RVData()->AddPicture(QStringLiteral("p"), MakePngPicture(2, 2), -1, rvvaBaseline);
  v->Format();
  v->OnSaveHTMLExtra = [](TCustomRichView*, TRVHTMLSaveArea area, bool, QString& code) {
    if (area == rv_thms_Head) code = QStringLiteral("<!-- head -->");
    if (area == rv_thms_BodyAttribute) code = QStringLiteral("class=page");
  };
  int saved = 0;
  // Clearing doDefault tells the writer that the owner has dealt with the picture. The page then
  // uses the given location and no file is written.
  v->OnSaveImage2 = [&](TCustomRichView*, const TRVGraphic&, TRVSaveFormat, const QString&, const QString&, int&,
                        QString& location, bool& doDefault) {
    ++saved;
    location = QStringLiteral("elsewhere/pic.png");
    doDefault = false;
  };
  const QByteArray page = SaveEx(*v);
  EXPECT_TRUE(page.contains("<!-- head --></head>\r\n<body class=page>\r\n"));
  EXPECT_TRUE(page.contains("src=\"elsewhere/pic.png\""));
  EXPECT_EQ(saved, 1);
  EXPECT_FALSE(QFile::exists(Out("Images/TQBullets1.png")));
  // This hook replaces the output of text and pictures alike. Its text goes into the paragraph as
  // it is, without the usual span or escaping.
  v->OnSaveItemToFile = [](TCustomRichView*, const QString&, TCustomRVData*, int itemNo, TRVSaveFormat, bool,
                           QString& out, bool& doDefault) {
    out = QStringLiteral("[item %1]").arg(itemNo);
    doDefault = false;
  };
  EXPECT_TRUE(Body(SaveEx(*v)).contains("<p>[item 0][item 1]</p>"));
}

TEST_F(TopicHtmlWriter, DocumentBackgroundPicture) {
  auto v = NewView();
  v->Color = clWhite;
  v->BackgroundBitmap = MakePngPicture(3, 3);
  v->BackgroundStyle = bsTopRight;
  v->RVData()->AddNL(QStringLiteral("x"), 0, 0);
  v->Format();
  const QByteArray css = SaveEx(*v);
  // The background counts as a picture of the page and, being the first one met, takes number 1.
  EXPECT_TRUE(css.contains("  background-image: url(\"Images/TQBullets1.png\");\r\n  background-repeat: no-repeat;\r\n"
                           "  background-attachment: fixed;\r\n  background-position: top right;\r\n}"));
  // The picture from the save above is still in the directory, and with this option the second
  // save uses the name with number 1 again.
  const QByteArray plain = SavePlain(*v, rvsoOverrideImages);
  EXPECT_TRUE(plain.contains("<body bgcolor=\"#ffffff\" background=\"Images/TQBullets1.png\" bgproperties=fixed "
                             "leftmargin=5"));
}

TEST_F(TopicHtmlWriter, StyleNumberOutsideTheTableFailsTheSave) {
  // The document's entry points format the document first; the writer itself
  // refuses a number outside the style table.
  auto v = NewView();
  // NewView's style table has one entry, so 7 is out of range.
  v->RVData()->AddItem(std::make_unique<TRVTextItemInfo>(QStringLiteral("x"), 7));
  const QString file = Out("broken.html");
  // Calls the writer directly, since going through the view would format the document with the bad
  // number first.
  EXPECT_FALSE(TopicSaveHTMLEx(*v, file, {}, {}, {}, {}, {}, 0));
  // What was written before the failure stays.
  EXPECT_TRUE(ReadAll(file).endsWith("<body>\r\n\r\n<p>"));
}

}  // namespace
}  // namespace zeruzi
