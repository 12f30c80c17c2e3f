// winhelp_sources_test.cpp
//
// The readers of a WinHelp project file and contents file, on the cases the
// import depends on: windows, context numbers, topic files and contents lines.
#include "import/winhelp_sources.h"

#include <gtest/gtest.h>

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

// The input shared by the section test and the map and alias test. Changing a line here can change
// what both of them expect. The two [WINDOWS] rows are only counted, never parsed; the window test
// brings its own lines.
const QByteArray kProject =
    "; made by hand\r\n"
    "[OPTIONS]\r\n"
    "TITLE=Acme Help\r\n"
    "HLP=.\\out\\ACME.HLP\r\n"
    "BMROOT=pictures\r\n"
    "\r\n"
    "[FILES]\r\n"
    "intro.rtf\r\n"
    "Chapters\\setup.RTF\r\n"
    "notes.txt\r\n"
    "late.rtf\r\n"
    "\r\n"
    "[WINDOWS]\r\n"
    "main=\"Acme Help\",(0,0,512,480),0,(r12632256),(192,192,192),f3\r\n"
    "side=\"Side\",,0,,(0,0,255)\r\n"
    "\r\n"
    "[MAP]\r\n"
    "#define IDH_INTRO 0x0A\r\n"
    "IDH_SETUP\t20\r\n"
    "#DEFINE IDH_LAST     30\r\n"
    "[ALIAS]\r\n"
    "IDH_OLD = IDH_INTRO\r\n"
    "no equals here\r\n";

// In [FILES], notes.txt is what ends the run, so late.rtf after it is not listed although it is a
// topic file. setup.RTF shows that the extension is matched in either case.
TEST(WinHelpSources, ProjectFileSectionsAndValues) {
  const QStringList lines = WinHelpSourceLines(kProject);
  EXPECT_EQ(HpjValue(lines, u"options"_s, u"title"_s), u"Acme Help"_s);
  EXPECT_EQ(HpjValue(lines, u"OPTIONS"_s, u"HLP"_s), u".\\out\\ACME.HLP"_s);
  EXPECT_EQ(HpjValue(lines, u"OPTIONS"_s, u"LCID"_s), QString());
  // TITLE stands in [OPTIONS] only, so a lookup must not run on into another section. An empty
  // QString equals a null one, so these checks do not tell the two apart.
  EXPECT_EQ(HpjValue(lines, u"FILES"_s, u"TITLE"_s), QString());
  // The run of topic files ends at the first line naming none.
  EXPECT_EQ(HpjTopicFiles(lines), (QStringList{u"intro.rtf"_s, u"Chapters\\setup.RTF"_s}));
  EXPECT_EQ(HpjSection(lines, u"[windows]"_s).size(), 2);
  EXPECT_TRUE(HpjSection(lines, u"[CONFIG]"_s).isEmpty());
  // Lines ending in a bare LF are split as well as CRLF ones.
  EXPECT_TRUE(HpjTopicFiles(WinHelpSourceLines("[OPTIONS]\nTITLE=x\n")).isEmpty());
}

TEST(WinHelpSources, WindowDefinitions) {
  struct TCase {
    const char* line;
    const char* name;
    const char* title;
    // Optional, so that a position not given differs from a left edge of 0, which the first case
    // has.
    std::optional<int> left, width;
    int scroll, nonscroll;
    bool autoSize;
  };
  // A colour is red + 256 * green + 65536 * blue, so (0,0,255) gives 16711680 and (255,0,0) gives
  // 255. The first colour is the scrolling one. An empty, out of range (300) or digitless (r)
  // colour gives white, 16777215. Left and width are the first and third numbers of the position;
  // x and y there leave both unset.
  const TCase cases[] = {
      {"main=\"Acme Help\",(0,0,512,480),0,(r12632256),(192,192,192),f3", "main", "Acme Help", 0, 512, 12632256,
       12632256, true},
      // An empty position keeps the row's, and both colours are still read.
      {"side=\"Side\",,0,(0,0,255),(255,0,0)", "side", "Side", std::nullopt, std::nullopt, 16711680, 255, false},
      {"pop=\"\",(x,10,y,20),1,,,", "pop", "", std::nullopt, std::nullopt, 16777215, 16777215, false},
      {"bad=\"B\",(1,2,3,4),0,(300,0,0),(r),0", "bad", "B", 1, 3, 16777215, 16777215, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.line);
    const auto window = ParseHpjWindow(QString::fromLatin1(c.line));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->Name, QString::fromLatin1(c.name));
    EXPECT_EQ(window->Title, QString::fromLatin1(c.title));
    EXPECT_EQ(window->Left, c.left);
    EXPECT_EQ(window->Width, c.width);
    EXPECT_EQ(window->BackColorScroll, c.scroll);
    EXPECT_EQ(window->BackColorNonscroll, c.nonscroll);
    EXPECT_EQ(window->AutoSizeHeight, c.autoSize);
  }
  EXPECT_FALSE(ParseHpjWindow(u"no name here"_s));
}

// Entries keep their values as written: "0x0A" is not converted, and an alias holds the name it
// stands for. The [ALIAS] line without "=" gives no entry.
TEST(WinHelpSources, MapAndAliasEntries) {
  using Entry = std::pair<QString, QString>;
  EXPECT_EQ(HpjContextEntries(WinHelpSourceLines(kProject)),
            (QList<Entry>{{u"IDH_INTRO"_s, u"0x0A"_s}, {u"IDH_SETUP"_s, u"20"_s}, {u"IDH_LAST"_s, u"30"_s},
                          {u"IDH_OLD"_s, u"IDH_INTRO"_s}}));
  EXPECT_EQ(WinHelpContextNumber(u"0x0A"_s), 10);
  EXPECT_EQ(WinHelpContextNumber(u" 20 "_s), 20);
  // Only whole positive numbers count; the long one does not fit in 32 bits.
  for (const char* bad : {"0", "-5", "IDH_INTRO", "0x", "99999999999", ""})
    EXPECT_FALSE(WinHelpContextNumber(QString::fromLatin1(bad))) << bad;
}

TEST(WinHelpSources, ContentsFile) {
  const QStringList lines = WinHelpSourceLines(
      ":Base acme.hlp\r\n"
      ":Title Acme Help\r\n"
      "\r\n"
      "1 Getting started\r\n"
      "2 Introduction=IDH_INTRO\r\n"
      "2 Setup=IDH_SETUP@other.hlp>side\r\n"
      "x\r\n"
      ":Include more.cnt\r\n"
      "2 In a window=IDH_WIN>side\r\n"
      "; a comment ends the reading\r\n"
      "1 Never read\r\n");
  QString error;
  const QList<TCntEntry> entries = ParseCntFile(lines, &error);
  // Stopping at the comment line keeps the four entries read before it.
  ASSERT_EQ(entries.size(), 4);
  EXPECT_TRUE(entries[0].Heading);
  EXPECT_EQ(entries[0].Title, u"Getting started"_s);
  EXPECT_EQ(entries[0].Index, 0);
  EXPECT_EQ(entries[1].Level, 2);
  EXPECT_EQ(entries[1].ContextString, u"IDH_INTRO"_s);
  EXPECT_EQ(entries[2].Title, u"Setup"_s);
  EXPECT_EQ(entries[2].ContextString, u"IDH_SETUP"_s);
  // Only "@" and what follows are cut: a window name stays and finds no page.
  EXPECT_EQ(entries[3].ContextString, u"IDH_WIN>side"_s);
  EXPECT_EQ(entries[3].Index, 5);
  EXPECT_TRUE(error.contains(u"Line 10 "_s)) << error.toStdString();
}

}  // namespace
}  // namespace zeruzi
