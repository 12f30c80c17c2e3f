// html_help_tags_test.cpp
//
// The HTML Help control tags: for each of the eleven kinds the lines built
// from the editor's values and read back into the same values, with a double
// quote in a value; the exact lines where the help viewer depends on them;
// and the reading refusals (a text shorter than its kind's layout).
#include <gtest/gtest.h>

#include "editing/html_help_tags.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

// Sets the kind alone, so every field a test leaves out keeps its TTagValues default. The round
// trip compares whole values, so those defaults must survive building and reading too.
TTagValues Values(const QString& kind) {
  TTagValues v;
  v.Kind = kind;
  return v;
}

// One row of the round-trip table. The name is put on the trace so a failure tells which row
// broke, and the expected line is compared whole, leading tab included.
struct TRoundTrip {
  const char* name;
  TTagValues values;
  QString lineThatMustAppear;  // exact, one of the built lines
};

// Each row is built in a block of its own, so nothing set for one kind carries over into the next.
// A new tag kind needs a row here, because the test counts the distinct kinds against
// AllTagKinds().
std::vector<TRoundTrip> RoundTrips() {
  std::vector<TRoundTrip> cases;
  {
    TTagValues v = Values(TagKind::Tag);
    // Bare quotes and a leading tab must come through untouched. This kind is therefore left out
    // of the closing-line and quote-count checks.
    v.FreeText = {u"<b>raw \"quoted\" html</b>"_s, u"\tsecond"_s};
    cases.push_back({"TAG keeps its text raw", v, u"<b>raw \"quoted\" html</b>"_s});
  }
  {
    TTagValues v = Values(TagKind::ShortCut);
    v.ButtonText = u"Run \"it\""_s;
    v.ScClass = u"Notepad"_s;
    v.ScProgram = u"calc.exe"_s;
    v.ScParameters = u"/x"_s;
    v.ScMessage = u"WM_COMMAND"_s;
    // Both numbers are filled in on purpose: an empty one is read back as 0, and the comparison of
    // whole values would then fail.
    v.ScWparam = u"5"_s;
    v.ScLparam = u"7"_s;
    v.ScErrorPage = u"error.htm"_s;
    cases.push_back({"ShortCut with a quote in the caption", v, u"\t<PARAM name=\"Button\" value=\"Text:Run &quot;it&quot;\">"_s});
  }
  {
    TTagValues v = Values(TagKind::RelatedTopics);
    v.Menu = true;
    v.Force = true;
    v.Display = TTagDisplay::AsButton;
    v.ButtonType = TTagButtonType::Bitmap;
    v.ButtonText = u"Images\\rt.bmp"_s;
    // The first entry has no alternative address and the second has one, so both forms are read
    // back. Both page names already carry an extension, which keeps the builder from adding one.
    v.Topics = {{u"Set \"up\""_s, u"Setup.htm"_s, {}}, {u"Web"_s, u"page.html"_s, u"http://example.org/x"_s}};
    cases.push_back({"Related Topics, two entries", v, u"\t<PARAM name=\"Item1\" value=\"Set &quot;up&quot;;Setup.htm\">"_s});
  }
  {
    TTagValues v = Values(TagKind::CloseWindow);
    // A hidden control takes no room, so the codebase line closes right after the version, without
    // width and height.
    v.Display = TTagDisplay::Hidden;
    cases.push_back({"Close Window hidden", v, u"\tcodebase=\"hhctrl.ocx#Version=4,73,8412,0\">"_s});
  }
  {
    TTagValues v = Values(TagKind::ALinkSearch);
    v.ButtonType = TTagButtonType::Icon;
    v.ButtonText = u"a.ico"_s;
    v.ChmFile = u"other.chm"_s;
    v.Keywords = {u"one"_s, u"t\"wo"_s};
    cases.push_back({"ALink search", v, u"\t<PARAM name=\"Command\" value=\"ALink\">"_s});
  }
  {
    TTagValues v = Values(TagKind::ALinkName);
    v.ALinkName = u"Say \"hi\""_s;
    cases.push_back({"ALink name", v, u"\t<param name=\"ALink Name\" value=\"Say &quot;hi&quot;\">"_s});
  }
  {
    TTagValues v = Values(TagKind::Splash);
    v.SplashBitmap = u"splash.bmp"_s;
    // The delay is held in seconds and written in milliseconds: 12 becomes 12000 in Item2.
    v.SplashDelay = u"12"_s;
    cases.push_back({"Splash, 12 seconds", v, u"\t<PARAM name=\"Item2\" value=\"12000\">"_s});
  }
  {
    TTagValues v = Values(TagKind::WinHelp);
    v.WinHelpFile = u"old.hlp"_s;
    // The window name is joined to the file name with ">", giving old.hlp>main in a single
    // parameter.
    v.WinHelpWindow = u"main"_s;
    v.WinHelpId = u"42"_s;
    cases.push_back({"WinHelp into a window", v, u"\t<PARAM name=\"Item1\" value=\"old.hlp>main\">"_s});
  }
  {
    TTagValues v = Values(TagKind::KLink);
    v.ButtonText = u""_s;
    // Item1 is taken by something other than a keyword, so the keywords are numbered from Item2
    // and the third, gamma, lands in Item4.
    v.Keywords = {u"alpha"_s, u"beta"_s, u"gamma"_s};
    cases.push_back({"KLink, three keywords after Item1", v, u"\t<PARAM name=\"Item4\" value=\"gamma\">"_s});
  }
  {
    TTagValues v = Values(TagKind::Index);
    v.IndexPath = u"C:\\help\\extra.hhk"_s;
    v.IndexWidth = u"80"_s;
    v.IndexHeight = u"60"_s;
    // Puts a percent sign behind both sizes, so 80 and 60 are written as width=80% height=60% and
    // not as plain numbers.
    v.IndexPercent = true;
    cases.push_back({"Index in percentages", v,
                     u"\tcodebase=\"hhctrl.ocx#Version=4,73,8412,0\" width=80% height=60%>"_s});
  }
  {
    TTagValues v = Values(TagKind::TCard);
    v.ButtonText = u"Go"_s;
    v.TcWparam = u"3"_s;
    v.TcLparam = u"say \"x\""_s;
    cases.push_back({"TCard", v, u"\t<PARAM name=\"Item2\" value=\"say &quot;x&quot;\">"_s});
  }
  return cases;
}

// Checks each row in two ways: rebuilding from the values read back must give identical lines, and
// the values themselves must match. The first alone would miss a field that neither the builder
// nor the reader handles.
TEST(HtmlHelpTags, EveryKindReadsBackTheValuesItWasBuiltFrom) {
  const TTagSettings settings;
  QStringList kinds;
  for (const TRoundTrip& c : RoundTrips()) {
    SCOPED_TRACE(c.name);
    kinds << c.values.Kind;
    const QStringList lines = BuildTagLines(c.values, settings);
    EXPECT_TRUE(lines.contains(c.lineThatMustAppear)) << lines.join(u'\n').toStdString();
    // A parameter line holds four bare quotes, two around the name and two around the value. A
    // quote in a value that was not turned into &quot; would raise the count to five or more.
    if (c.values.Kind != TagKind::Tag) {
      EXPECT_EQ(lines.last(), u"</OBJECT>"_s);
      // Only the program's own quoting: no value leaks a bare quote into an attribute.
      for (const QString& line : lines)
        if (line.contains(u"value=\""_s)) { EXPECT_EQ(line.count(u'"'), 4) << line.toStdString(); }
    }
    const TTagValues back = ReadTagLines(c.values.Kind, lines);
    EXPECT_EQ(BuildTagLines(back, settings), lines) << "values -> lines -> values -> the same lines";
    if (c.values.Kind == TagKind::RelatedTopics) {
      // Stops the test here when the count is wrong, since the checks below index both entries.
      ASSERT_EQ(back.Topics.size(), 2);
      EXPECT_EQ(back.Topics[0].Title, u"Set \"up\""_s);
      EXPECT_EQ(back.Topics[1].AltUrl, u"http://example.org/x"_s);
      EXPECT_EQ(back.ButtonType, TTagButtonType::Bitmap);
      EXPECT_TRUE(back.Menu && back.Force);
    } else {
      EXPECT_EQ(back, c.values);
    }
  }
  // Duplicates go first, so two rows of one kind cannot hide a kind that has none.
  kinds.removeDuplicates();
  EXPECT_EQ(kinds.size(), 11) << "the table covers every kind";
  EXPECT_EQ(kinds.size(), AllTagKinds().size());
}

TEST(HtmlHelpTags, TheHeadAndTheButtonSizesFollowTheDisplay) {
  const TTagSettings settings;
  TTagValues v = Values(TagKind::CloseWindow);
  // An empty caption still makes a visible text button, here 12 by 12, and its Button line reads
  // "Text:" with nothing after it.
  v.ButtonText.clear();
  QStringList lines = BuildTagLines(v, settings);
  EXPECT_EQ(lines[0], u"<OBJECT id=hhctrl type=\"application/x-oleobject\""_s);
  EXPECT_EQ(lines[1], u"\tclassid=\"clsid:adb880a6-d8ff-11cf-9377-00aa003b7a11\""_s);
  EXPECT_EQ(lines[2], u"\tcodebase=\"hhctrl.ocx#Version=4,73,8412,0\" width=12 height=12>"_s) << "an empty caption";
  EXPECT_EQ(lines[3], u"\t<PARAM name=\"Command\" value=\"Close\">"_s);
  EXPECT_EQ(lines[4], u"\t<PARAM name=\"Button\" value=\"Text:\">"_s);
  // Hiding keeps the Button line in its place but empties its value. "Text:" means a button
  // without a caption, an empty value a hidden control, and reading the lines must give Hidden
  // back.
  v.Display = TTagDisplay::Hidden;
  lines = BuildTagLines(v, settings);
  EXPECT_EQ(lines[4], u"\t<PARAM name=\"Button\" value=\"\">"_s);
  EXPECT_EQ(ReadTagLines(TagKind::CloseWindow, lines).Display, TTagDisplay::Hidden);
  v.Display = TTagDisplay::AsButton;
  v.ButtonType = TTagButtonType::Icon;
  v.ButtonText = u"x.ico"_s;
  // With a picture on the button the size is a fixed 100 by 100. Only the end of the line is
  // compared, as its start is checked above.
  EXPECT_TRUE(BuildTagLines(v, settings)[2].endsWith(u"\" width=100 height=100>"_s));
}

TEST(HtmlHelpTags, ValuesTheLayoutNormalises) {
  const TTagSettings settings;  // .htm
  // A related-topic page gets the extension unless it holds it already.
  TTagValues rt = Values(TagKind::RelatedTopics);
  // The first page becomes Setup.htm. The second stays page.html because ".htm" is already part of
  // it; otherwise it would end up as page.html.htm.
  rt.Topics = {{u"Setup"_s, u"Setup"_s, {}}, {u"Long"_s, u"page.html"_s, {}}};
  QStringList lines = BuildTagLines(rt, settings);
  EXPECT_EQ(lines[6], u"\t<PARAM name=\"Item1\" value=\"Setup;Setup.htm\">"_s);
  EXPECT_EQ(lines[7], u"\t<PARAM name=\"Item2\" value=\"Long;page.html\">"_s);
  // What is read back is the completed page name, not the "Setup" that went in, which is why this
  // case cannot be in the round-trip table.
  EXPECT_EQ(ReadTagLines(TagKind::RelatedTopics, lines).Topics[0].Page, u"Setup.htm"_s);

  // ShortCut: a program alone gets a comma each side; empty WPARAM/LPARAM come back as 0.
  TTagValues sc = Values(TagKind::ShortCut);
  sc.ScProgram = u"calc.exe"_s;
  sc.ScMessage = u"WM_COMMAND"_s;
  sc.ScWparam = u"5"_s;
  lines = BuildTagLines(sc, settings);
  // Item1 holds class, program and parameters in that order, separated by commas. With class and
  // parameters empty, the program is left between two commas.
  EXPECT_EQ(lines[5], u"\t<PARAM name=\"Item1\" value=\",calc.exe,\">"_s);
  // The message is written as its number: WM_COMMAND is 273, followed by WPARAM 5 and the empty
  // LPARAM as 0. Reading turns 273 back into the name.
  EXPECT_EQ(lines[6], u"\t<PARAM name=\"Item2\" value=\"273,5,0\">"_s);
  TTagValues back = ReadTagLines(TagKind::ShortCut, lines);
  EXPECT_EQ(back.ScMessage, u"WM_COMMAND"_s);
  EXPECT_EQ(back.ScWparam, u"5"_s);
  EXPECT_EQ(back.ScLparam, u"0"_s);
  // A program line without a comma is all parameters.
  lines[5] = TagParamLine(u"Item1"_s, u"calc.exe"_s);
  back = ReadTagLines(TagKind::ShortCut, lines);
  EXPECT_TRUE(back.ScClass.isEmpty() && back.ScProgram.isEmpty());
  EXPECT_EQ(back.ScParameters, u"calc.exe"_s);

  // A Splash delay that is no whole number is written as two seconds.
  TTagValues splash = Values(TagKind::Splash);
  splash.SplashBitmap = u"s.bmp"_s;
  EXPECT_EQ(ReadTagLines(TagKind::Splash, BuildTagLines(splash, settings)).SplashDelay, u"2"_s);
  // The Splash head carries no width or height, although the same default display gives Close
  // Window a size.
  EXPECT_EQ(BuildTagLines(splash, settings)[2], u"\tcodebase=\"hhctrl.ocx#Version=4,73,8412,0\">"_s);

  // An Index height of five digits comes back cut to four.
  TTagValues index = Values(TagKind::Index);
  index.IndexPath = u"x.hhk"_s;
  index.IndexWidth = u"300"_s;
  index.IndexHeight = u"12345"_s;
  back = ReadTagLines(TagKind::Index, BuildTagLines(index, settings));
  // Three digits pass unchanged while 12345 comes back as 1234, so a longer height does not
  // survive a round trip.
  EXPECT_EQ(back.IndexWidth, u"300"_s);
  EXPECT_EQ(back.IndexHeight, u"1234"_s);
  EXPECT_FALSE(back.IndexPercent);
}

TEST(HtmlHelpTags, TextsShorterThanTheirLayoutAreRefused) {
  const TTagSettings settings;
  TTagValues card = Values(TagKind::TCard);
  card.TcWparam = u"1"_s;
  // Keeps the first five lines of a properly built tag, so the missing rest is the reason for the
  // refusal.
  const QStringList five = BuildTagLines(card, settings).mid(0, 5);
  EXPECT_THROW(ReadTagLines(TagKind::TCard, five), TTagReadError) << "a five-line TCard";
  // Gives the same verdict without an exception, for a caller that wants to ask before reading.
  EXPECT_FALSE(TagLinesReadable(TagKind::TCard, five));
  // A single line has no place for a name, so both reading it and replacing it must throw.
  EXPECT_THROW(ALinkNameOf({u"<OBJECT>"_s}), TTagReadError);
  EXPECT_THROW(WithALinkName({u"<OBJECT>"_s}, u"x"_s), TTagReadError);
  // An unknown kind opens as an empty Related Topics tag.
  const TTagValues unknown = ReadTagLines(QString(), {u"anything"_s});
  EXPECT_EQ(unknown.Kind, TagKind::RelatedTopics);
  EXPECT_TRUE(unknown.Topics.isEmpty());
  // TagParamValue on a line without value=": from the seventh character, less two.
  EXPECT_EQ(TagParamValue(u"\t<PARAM name=\"x\">"_s), u"M name=\"x"_s);
}

TEST(HtmlHelpTags, AnALinkNameIsRewrittenInPlace) {
  TTagValues v = Values(TagKind::ALinkName);
  v.ALinkName = u"First"_s;
  QStringList lines = BuildTagLines(v, TTagSettings());
  EXPECT_EQ(ALinkNameOf(lines), u"First"_s);
  // The result is a new list and the old one stays as it was, which lets the lines around the name
  // be compared below.
  const QStringList renamed = WithALinkName(lines, u"Second"_s);
  EXPECT_EQ(ALinkNameOf(renamed), u"Second"_s);
  EXPECT_EQ(renamed[0], lines[0]);
  EXPECT_EQ(renamed[2], lines[2]);
}

}  // namespace
}  // namespace zeruzi
