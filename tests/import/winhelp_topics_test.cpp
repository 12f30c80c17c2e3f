// winhelp_topics_test.cpp
//
// The topic-file reader on footnotes as the common word processors and hand
// editing write them, on page splitting and on the non-scrolling region.
#include "import/winhelp/winhelp_topics.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// The header leaves its {\rtf1 group open; File() closes it after the body. The tests expect each
// page region they check to start with these exact bytes, so that it can be read as a document of
// its own. Style s15 is the one the Word-like footnote case uses.
const QByteArray kHeader =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red0\\green0\\blue255;}"
    "{\\stylesheet{\\s0 Normal;}{\\s15 footnote text;}}";

QByteArray File(const QByteArray& body) { return kHeader + "\n\\pard\\plain " + body + "\n}"; }

// Reads a body that must give exactly one page. The count is checked with EXPECT because ASSERT
// cannot be used in a function that returns a value; value(0) then gives an empty page instead of
// reading past the end of an empty list.
TWinHelpTopicPage OnlyPage(const QByteArray& body) {
  const TWinHelpTopicFile file = ReadWinHelpTopicFile(File(body));
  EXPECT_EQ(file.Pages.size(), 1) << body.constData();
  return file.Pages.value(0);
}

struct FootnoteCase {
  // Becomes the last part of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  const char* rtf;
  const char* contextString;
  // 0 when no "#" footnote holds a number.
  int helpId;
  // The title expected after the fallbacks: the "$" footnote, else the first keyword, else the
  // context string. "apple;pear" without a "$" gives "apple", and a page with only a "#" footnote
  // is titled by its context string.
  const char* title;
  const char* keys;
  const char* browseName;
  const char* browseNumber;
};

class FootnoteSnippets : public testing::TestWithParam<FootnoteCase> {};

TEST_P(FootnoteSnippets, GiveThePageData) {
  const FootnoteCase& c = GetParam();
  // The body text is added here, so a case lists footnotes only and the check on the remaining
  // text is the same for every case.
  const TWinHelpTopicPage page = OnlyPage(QByteArray(c.rtf) + " Body text.\\par ");
  EXPECT_EQ(page.ContextString(), QString::fromUtf8(c.contextString));
  EXPECT_EQ(page.HelpID(), c.helpId);
  EXPECT_EQ(page.Title, QString::fromUtf8(c.title));
  EXPECT_EQ(page.SearchKeys(), QString::fromUtf8(c.keys));
  EXPECT_EQ(page.BrowseName, QString::fromUtf8(c.browseName));
  EXPECT_EQ(page.BrowseNumber, QString::fromUtf8(c.browseNumber));
  // The footnotes leave the page; its own text stays.
  const QString text = WinHelpRtfPlainText(page.Rtf).simplified();
  EXPECT_EQ(text, u"Body text."_s) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    WinHelpTopics, FootnoteSnippets,
    testing::Values(
        FootnoteCase{"UpForm", "{\\up #}{\\footnote # intro_page}{\\up $}{\\footnote $ Introduction}", "intro_page", 0,
                     "Introduction", "", "", ""},
        FootnoteCase{"UpFormPlainInside",
                     "{\\up #}{\\footnote\\pard\\plain{\\up #} intro}{\\up $}{\\footnote\\pard\\plain{\\up $} Intro}",
                     "intro", 0, "Intro", "", "", ""},
        FootnoteCase{"WordSuperForm",
                     "{\\cs16\\super #{\\*\\footnote \\pard\\plain \\s15\\widctlpar {\\cs16\\super #} word_page}}"
                     "{\\cs16\\super ${\\*\\footnote \\pard\\plain \\s15 {\\cs16\\super $} Word Page}}",
                     "word_page", 0, "Word Page", "", "", ""},
        FootnoteCase{"PlainForm", "#{\\footnote plain_page}${\\footnote Plain page}K{\\footnote one;two}",
                     "plain_page", 0, "Plain page", "one;two", "", ""},
        FootnoteCase{"SuperGroupThenFootnote", "{\\super #}{\\footnote sg}{\\super K}{\\footnote alpha}", "sg", 0,
                     "alpha", "alpha", "", ""},
        FootnoteCase{"NumberFirst", "#{\\footnote 1234}#{\\footnote named}", "named", 1234, "named", "", "", ""},
        FootnoteCase{"NameFirst", "#{\\footnote named}#{\\footnote 77}", "named", 77, "named", "", "", ""},
        FootnoteCase{"TwoNames", "#{\\footnote first}#{\\footnote second}", "first", 0, "first", "", "", ""},
        FootnoteCase{"TitleWithControlWords", "#{\\footnote t}${\\footnote {\\b Bold} caf\\'e9 \\u8364? x\\{y\\}}",
                     "t", 0, "Bold caf\u00e9 \u20ac x{y}", "", "", ""},
        FootnoteCase{"KeywordsJoined", "#{\\footnote k}K{\\footnote apple;pear}K{\\footnote fruit:plum}", "k", 0,
                     "apple", "apple;pear;fruit:plum", "", ""},
        FootnoteCase{"Browse", "#{\\footnote b}${\\footnote B}+{\\footnote main : 00000000005}K{\\footnote k}", "b",
                     0, "B", "k", "main", "00000000005"},
        FootnoteCase{"BrowseWithoutColon", "#{\\footnote b}${\\footnote B}+{\\footnote auto}", "b", 0, "B", "", "", ""},
        FootnoteCase{"NoTitleNoKeywords", "#{\\footnote only_cs}", "only_cs", 0, "only_cs", "", "", ""},
        FootnoteCase{"NoFootnotes", "", "", 0, "", "", "", ""}),
    [](const testing::TestParamInfo<FootnoteCase>& info) { return std::string(info.param.name); });

// The mark alone decides which field a footnote fills. The "@" note fills none of those checked
// here, but it must still leave the page's text.
TEST(WinHelpTopics, OtherFootnotesAreKeptOrDropped) {
  const TWinHelpTopicPage page = OnlyPage(
      "#{\\footnote p}>{\\footnote wide}A{\\footnote alinks}B{\\footnote blinks}!{\\footnote Macro(1)}"
      "@{\\footnote author note} Text\\par ");
  EXPECT_EQ(page.Window, u"wide"_s);
  EXPECT_EQ(page.AText, u"alinks"_s);
  EXPECT_EQ(page.BText, u"blinks"_s);
  EXPECT_EQ(page.EntryMacro, u"Macro(1)"_s);
  EXPECT_EQ(WinHelpRtfPlainText(page.Rtf).simplified(), u"Text"_s);
}

TEST(WinHelpTopics, PagesAreCutAtPageBreaksAndKeepTheirJumps) {
  const TWinHelpTopicFile file = ReadWinHelpTopicFile(File(
      "#{\\footnote one}${\\footnote One}K{\\footnote k} See {\\uldb Two}{\\v two}.\\par\\page "
      "#{\\footnote two}${\\footnote Two} {\\ul Term}{\\v gloss} and \\{bmc pic.bmp\\}\\par\n\\page\n"));
  // The second \page is followed only by a line break and the closing brace, which must not make a
  // third, empty page.
  ASSERT_EQ(file.Pages.size(), 2);
  EXPECT_TRUE(file.Header.startsWith("{\\rtf1"));
  // The header ends with the style sheet; the \pard\plain that File() adds after it already
  // belongs to the first page.
  EXPECT_TRUE(file.Header.endsWith("{\\s15 footnote text;}}"));
  const TWinHelpTopicPage& one = file.Pages[0];
  EXPECT_TRUE(one.Rtf.startsWith(kHeader));
  EXPECT_TRUE(one.Rtf.contains("{\\uldb Two}{\\v two}"));
  EXPECT_FALSE(one.Rtf.contains("\\page"));
  EXPECT_FALSE(one.IsPopup());
  // Without keywords and without a non-scrolling region a page is a popup.
  EXPECT_TRUE(file.Pages[1].IsPopup());
  EXPECT_TRUE(file.Pages[1].Rtf.contains("\\{bmc pic.bmp\\}"));
  // Every region is a complete document: its braces balance.
  for (const TWinHelpTopicPage& page : file.Pages)
    EXPECT_EQ(page.Rtf.count('{') - page.Rtf.count("\\{"), page.Rtf.count('}') - page.Rtf.count("\\}"));
}

TEST(WinHelpTopics, AFileWithoutPageBreaksIsOnePage) {
  const TWinHelpTopicFile file = ReadWinHelpTopicFile(File("#{\\footnote solo}${\\footnote Solo} Last words.\\par"));
  ASSERT_EQ(file.Pages.size(), 1);
  EXPECT_EQ(WinHelpRtfPlainText(file.Pages[0].Rtf).simplified(), u"Last words."_s);
  // The line break File() puts before the closing brace is not kept.
  EXPECT_TRUE(file.Pages[0].Rtf.endsWith("\\par}"));
}

// \keepn starts the region and \pard ends it. The two parts go to separate documents, each with
// the full header. The page has no keywords, so the region alone keeps it from being a popup.
TEST(WinHelpTopics, KeepWithNextParagraphsAreTheNonScrollingRegion) {
  const TWinHelpTopicPage page = OnlyPage(
      "#{\\footnote ns}${\\footnote NS}\\keepn {\\b Title band}\\par\\pard Scrolling body.\\par ");
  ASSERT_TRUE(page.HasNonscroll);
  EXPECT_FALSE(page.IsPopup());
  EXPECT_EQ(WinHelpRtfPlainText(page.RtfNonscroll).simplified(), u"Title band"_s);
  EXPECT_EQ(WinHelpRtfPlainText(page.Rtf).simplified(), u"Scrolling body."_s);
  EXPECT_TRUE(page.RtfNonscroll.startsWith(kHeader));
}

// No \pard follows, so both bands belong to the region, while the text before \keepn stays in the
// scrolling part. The region then ends with the page and must still get its closing brace.
TEST(WinHelpTopics, KeepWithNextToThePageEndMakesTheWholeRestNonScrolling) {
  const TWinHelpTopicPage page = OnlyPage("#{\\footnote ns}Intro.\\par \\keepn Band one.\\par Band two.\\par ");
  ASSERT_TRUE(page.HasNonscroll);
  EXPECT_EQ(WinHelpRtfPlainText(page.RtfNonscroll).simplified(), u"Band one. Band two."_s);
  EXPECT_EQ(WinHelpRtfPlainText(page.Rtf).simplified(), u"Intro."_s);
  EXPECT_TRUE(page.RtfNonscroll.endsWith('}'));
}

// \keepn is paragraph state and \page does not reset it. Page b therefore starts inside a region
// without a \keepn of its own, and its \pard ends the region. Page c comes after that reset, so it
// has no region and, without keywords, is a popup.
TEST(WinHelpTopics, KeepWithNextCarriesAcrossAPageBreakUntilTheNextParagraphReset) {
  const TWinHelpTopicFile file = ReadWinHelpTopicFile(
      File("#{\\footnote a}K{\\footnote a} Body a.\\par\\keepn Carried band\\page "
           "#{\\footnote b}${\\footnote B} Band of b.\\par\\pard Body of b.\\par\\page "
           "#{\\footnote c}${\\footnote C} Body of c.\\par "));
  ASSERT_EQ(file.Pages.size(), 3);
  EXPECT_TRUE(file.Pages[1].HasNonscroll);
  EXPECT_EQ(WinHelpRtfPlainText(file.Pages[1].RtfNonscroll).simplified(), u"Band of b."_s);
  EXPECT_EQ(WinHelpRtfPlainText(file.Pages[1].Rtf).simplified(), u"Body of b."_s);
  EXPECT_FALSE(file.Pages[2].HasNonscroll);
  EXPECT_TRUE(file.Pages[2].IsPopup());
}

TEST(WinHelpTopics, CancelStopsBetweenPages) {
  int asked = 0;
  // The callback answers false to its first two calls and true to the third. Pages a and b are
  // kept, c is not read, and the result is marked as cancelled.
  const TWinHelpTopicFile file = ReadWinHelpTopicFile(
      File("#{\\footnote a} A\\page #{\\footnote b} B\\page #{\\footnote c} C"), [&] { return ++asked > 2; });
  EXPECT_TRUE(file.Cancelled);
  EXPECT_EQ(file.Pages.size(), 2);
}

// Nothing is expected about how many pages come out or what they say, only that the braces of each
// one balance. The inputs include unclosed and surplus groups, a footnote cut short, and a \bin
// that announces more bytes than follow.
TEST(WinHelpTopics, DamagedInputGivesWhatCanBeRead) {
  for (const QByteArray& input : {QByteArray(), QByteArray("{"), QByteArray("}}}{{{\\page"), QByteArray("plain text"),
                                  QByteArray("{\\rtf1 #{\\footnote x"), QByteArray("{\\rtf1 \\bin99999 x}"),
                                  QByteArray("{\\rtf1 {\\up #}}}}{\\footnote }\\page\\page}")}) {
    const TWinHelpTopicFile file = ReadWinHelpTopicFile(input);
    for (const TWinHelpTopicPage& page : file.Pages)
      EXPECT_EQ(page.Rtf.count('{') - page.Rtf.count("\\{"), page.Rtf.count('}') - page.Rtf.count("\\}"))
          << input.constData();
  }
}

// The depth the braces of text reach, escapes passed over as the reader does;
// 0 when it is one balanced run, -1 when a "}" closes nothing.
int Depth(const QByteArray& text) {
  int depth = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == '\\') {
      // Steps over the escaped character, or over the quote and two hex digits of a \'xx, so that
      // an escaped brace is not counted. mid() gives an empty array past the end, so a backslash
      // as the last byte is handled too.
      i += text.mid(i + 1, 1) == "'" ? 3 : 1;
      continue;
    }
    if (text[i] == '{') ++depth;
    // Stopping here catches "}{", whose final count would be 0. The depth is lowered only when the
    // character is a closing brace, since && tests that first.
    if (text[i] == '}' && --depth < 0) return -1;
  }
  return depth;
}

// Inputs the fuzzer found: every page they give is still one balanced group.
TEST(WinHelpTopics, FuzzFindingsGiveBalancedPages) {
  const QDir folder(QStringLiteral(ZERUZI_WINHELP_FUZZ_FINDINGS));
  const QStringList names = folder.entryList(QDir::Files);
  // A missing or empty folder would otherwise let the loop pass without checking a single input.
  ASSERT_FALSE(names.isEmpty());
  for (const QString& name : names) {
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const TWinHelpTopicFile topics = ReadWinHelpTopicFile(file.readAll());
    for (const TWinHelpTopicPage& page : topics.Pages) {
      // Depth() rather than the brace counts used above: after an escaped backslash, as in \\{,
      // the brace is a real one, but counting "\{" would take it for escaped.
      EXPECT_EQ(Depth(page.Rtf), 0) << name.toStdString() << ": " << page.Rtf.right(300).constData();
      if (page.HasNonscroll) { EXPECT_EQ(Depth(page.RtfNonscroll), 0) << name.toStdString(); }
    }
  }
}

}  // namespace
}  // namespace zeruzi::test
