// winhelp_rewrite_test.cpp
//
// The rewriting of saved WinHelp topic files: each stage on small texts, the
// whole rewriting on the writer's fixture, and LibreOffice reading the result.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include "output/winhelp/winhelp_rewrite.h"

namespace zeruzi {
namespace {

// The macro must expand to a string literal, since QStringLiteral works on literals alone. A file
// that can't be opened gives an empty array, not a failure, so a caller has to check for that
// itself.
QByteArray Fixture() {
  QFile f(QStringLiteral(ZERUZI_RTF_FIXTURE));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(WinHelpRewrite, FootnoteMarkersBecomeFootnotesWhateverTheirCase) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The mark comes out twice: superscript in the body, then again at the head of the footnote's
  // own text. The second input is in lower case and its text "Intro" keeps its capital, so case is
  // ignored in the marker but preserved in the content. The last input names its mark between the
  // part markers, here Z, instead of taking it from the marker's name.
  const Case cases[] = {
      {"[$#FOOTNOTE]intro[$#2BAR]", "{\\cs16\\super #{\\*\\footnote \\pard\\plain \\s15\\widctlpar {\\cs16\\super #} intro}}"},
      {"[$#footnote_title]Intro[$#2bar]", "{\\cs16\\super ${\\*\\footnote \\pard\\plain \\s15\\widctlpar {\\cs16\\super $} Intro}}"},
      {"[$#FOOTNOTE_KEYS]Alpha;Beta:Gamma[$#2BAR]",
       "{\\cs16\\super K{\\*\\footnote \\pard\\plain \\s15\\widctlpar {\\cs16\\super K} Alpha;Beta:Gamma}}"},
      {"[$#FOOTNOTE_BROWSE]main : 00000000012[$#2BAR]",
       "{\\cs16\\super +{\\*\\footnote \\pard\\plain \\s15\\widctlpar {\\cs16\\super +} main : 00000000012}}"},
      {"[$#FOOTNOTE_A]a1[$#2BAR]", "{\\cs16\\super A{\\*\\footnote \\pard\\plain \\s15\\widctlpar {\\cs16\\super A} a1}}"},
      {"[$#FOOTNOTE_B]b1[$#2BAR]", "{\\cs16\\super B{\\*\\footnote \\pard\\plain \\s15\\widctlpar {\\cs16\\super B} b1}}"},
      {"[$#FOOTNOTE_TOPICMACRO]CloseWindow(main)[$#2BAR]",
       "{\\cs16\\super !{\\*\\footnote \\pard\\plain \\s15\\widctlpar {\\cs16\\super !} CloseWindow(main)}}"},
      {"[$#FOOTNOTE_CUSTOM_PART1]Z[$#FOOTNOTE_CUSTOM_PART2]Z[$#FOOTNOTE_CUSTOM_PART3]note[$#2BAR]",
       "{\\cs16\\super Z{\\*\\footnote \\pard\\plain \\s15\\widctlpar {\\cs16\\super Z} note}}"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReplaceFootnoteMarkers(c.in), QByteArray(c.out)) << c.in;
  }
}

TEST(WinHelpRewrite, StagesOnSmallTexts) {
  struct Case {
    const char* name;
    // A plain function pointer lets one table drive several stages; a lambda without captures
    // converts to it, which is how the region stage is wrapped.
    QByteArray (*stage)(const QByteArray&);
    const char* in;
    const char* out;
  };
  // In the three-paragraph region a single \pard\plain \keepn opens the group and each inner \pard
  // is dropped, because \pard resets paragraph properties and would end the \keepn. Only the
  // control word goes, so "\par \pard Two" keeps both blanks and becomes "\par  Two". The
  // alignment inputs already hold the opened region, as \qc or \qr is put after the \pard in front
  // of it. Removing \keepn has to come before regions are opened, or it would strip theirs too.
  const Case cases[] = {
      {"keepn removed", RemoveKeepWithNext, "\\pard\\keepn\\s1 A\\par \\pard\\KEEPN B", "\\pard\\s1 A\\par \\pard B"},
      {"region of three paragraphs", [](const QByteArray& t) { return RewriteNonscrollRegions(t); },
       "x[$#KEEPN]\r\n\\par \\pard\\s1 One\r\n\\par \\pard Two\r\n\\par \\pard Three[$#ENDKEEPN]y",
       "x{\\pard\\plain \\keepn {\r\n\\par \\s1 One\r\n\\par  Two\r\n\\par  Three}\\par\\pard }y"},
      {"region without its end stays", [](const QByteArray& t) { return RewriteNonscrollRegions(t); },
       "[$#KEEPN]\\pard A", "[$#KEEPN]\\pard A"},
      {"centred region", ReplaceAlignmentMarkers, "{\\pard\\plain \\keepn {[$#2QC]A", "{\\pard\\qc\\plain \\keepn {A"},
      {"right region", ReplaceAlignmentMarkers, "{\\pard\\plain \\keepn {[$#2qr]A", "{\\pard\\qr\\plain \\keepn {A"},
      {"region marker without pard goes", ReplaceAlignmentMarkers, "[$#2QC]A", "A"},
      {"centred body", ReplaceAlignmentMarkers, "x[$#2QC2]y", "x\\pard \\qc y"},
      {"right body", ReplaceAlignmentMarkers, "x[$#2QR2]y", "x\\pard \\qr y"},
      {"list paragraph", MendListParagraphs, "\\par\\pard {\\listtext x}", "\\tx360\\par\\pard {\\listtext x}"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.stage(c.in), QByteArray(c.out)) << c.name;
  }
}

TEST(WinHelpRewrite, ConditionalTextGoesOnlyBetweenMarkersOfOneCondition) {
  // With condition 3 given, the first pair goes along with the line break inside it, leaving "ad
  // ". The second starts with 3 but ends with 4, and the third belongs to condition 1, so both
  // stay, markers included.
  const QByteArray text = "a[$X$IF_CON3]b\r\nc[$X$END_CON3]d [$X$IF_CON3]e[$X$END_CON4]f [$X$IF_CON1]g[$X$END_CON1]h";
  EXPECT_EQ(RemoveConditionalText(text, {QStringLiteral("3")}),
            QByteArray("ad [$X$IF_CON3]e[$X$END_CON4]f [$X$IF_CON1]g[$X$END_CON1]h"));
  EXPECT_EQ(RemoveConditionalText("[$x$if_con3]b[$X$END_CON3]", {QStringLiteral("3")}), QByteArray());
}

TEST(WinHelpRewrite, BracesAreBalancedAllowingOneOpenInTheFirstFile) {
  // Four braces are open and one may remain so, hence three are added; with false, all four are
  // closed.
  EXPECT_EQ(BalanceBraces("{{{{x", true), QByteArray("{{{{x}}}"));
  EXPECT_EQ(BalanceBraces("{{{{x", false), QByteArray("{{{{x}}}}"));
  // A surplus closing brace is left alone: the stage appends but does not delete.
  EXPECT_EQ(BalanceBraces("{x}}", false), QByteArray("{x}}"));
}

TEST(WinHelpRewrite, AuthorTextThatReadsLikeAMarkerComesOutAsTyped) {
  const QString typed = QStringLiteral("See [$#2BAR] and [$X$IF_CON3] here");
  const QString shielded = ShieldAuthorMarkers(typed);
  // Without "[$" no stage can take the typed text for a marker.
  EXPECT_FALSE(shielded.contains(QLatin1String("[$")));
  // As the writer escapes the stand-in character.
  QByteArray written = shielded.toLatin1();
  // Skipping this step would test a form the rewriting does not get from the writer, which stores
  // the character as an RTF hex escape.
  written.replace(QByteArray(1, '\x01'), "\\'01");
  const QByteArray result =
      RewriteWinHelpRtf("{\\rtf1 [$#FOOTNOTE]intro[$#2BAR]" + written + "\\par}", {{QStringLiteral("3")}, false, {}});
  EXPECT_TRUE(result.contains("See [$#2BAR] and [$X$IF_CON3] here")) << result.constData();
  // The genuine footnote must still end at its own [$#2BAR], before the typed one.
  EXPECT_TRUE(result.contains("{\\cs16\\super #} intro}}")) << result.constData();
}

TEST(WinHelpRewrite, FixtureKeepsNoMarkerAndItsRegion) {
  const QByteArray fixture = Fixture();
  // Stops here on an unreadable fixture, since the checks for absent text would pass on an empty
  // result.
  ASSERT_FALSE(fixture.isEmpty());
  const QByteArray result = RewriteWinHelpRtf(fixture, {{}, true, {}});
  EXPECT_FALSE(result.contains("[$#"));
  // Searching for \keepn alone would fail, because the region's own \keepn, followed by " {", is
  // meant to remain.
  EXPECT_FALSE(result.contains("\\keepn\\fi"));  // the heading style's keep-with-next is gone
  EXPECT_TRUE(result.contains("{\\cs16\\super #{\\*\\footnote \\pard\\plain \\s15\\widctlpar {\\cs16\\super #} intro}}"));
  EXPECT_TRUE(result.contains("{\\pard\\plain \\keepn {"));
  // The region closes its paragraph; the list stage mends the nearest "\\par\\"
  // before each list paragraph, here the region's, which gains tab stops.
  EXPECT_TRUE(result.contains("Getting started\\plain \\cs3\\f0\\fs20 }\\tx360"));
  EXPECT_TRUE(result.contains("\\tx360\\par\\pard }"));
  EXPECT_TRUE(result.contains("\\pard \\qc "));
  EXPECT_TRUE(result.contains("\\tx360\\par"));
  // Counts raw bytes, so escaped braces in the text would be included as well.
  EXPECT_EQ(result.count('{'), result.count('}'));
}

TEST(WinHelpRewrite, TwentyMegabytesAreRewrittenInOneGo) {
  // One page holds a footnote, a region, a list paragraph and a centring marker, so several stages
  // have work throughout. At 87 bytes a page, the loop below makes about 241,000 copies.
  QByteArray page = "[$#FOOTNOTE]p[$#2BAR][$#KEEPN]\\pard A[$#ENDKEEPN]{\\listtext x}\\par\\pard Text [$#2QC2]\r\n";
  QByteArray big;
  while (big.size() < 20 * 1024 * 1024) big += page;
  const QByteArray result = RewriteWinHelpRtf(big, {{}, false, {}});
  EXPECT_FALSE(result.contains("[$#"));
}

TEST(WinHelpRewrite, LibreOfficeReadsTheRewrittenFixture) {
  const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (soffice.isEmpty()) GTEST_SKIP() << "soffice is not installed";
  // Holds the input, the LibreOffice profile and the output, and is deleted with everything in it
  // when the test ends.
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("Topic001.rtf"));
  {
    // The inner scope closes the file, and so flushes it, before soffice is started on it.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(RewriteWinHelpRtf(Fixture(), {{}, true, {}}));
  }
  QProcess lo;
  // A profile of its own keeps the run apart from the user's settings and from an instance already
  // open; the option takes a file URL, not a path.
  lo.start(soffice, {QStringLiteral("-env:UserInstallation=") +
                         QUrl::fromLocalFile(dir.filePath(QStringLiteral("lo"))).toString(),
                     QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                     QStringLiteral("html"), QStringLiteral("--outdir"), dir.path(), file});
  // Waits up to four minutes, as a fresh profile has to be set up first. It also returns false if
  // the process never started.
  ASSERT_TRUE(lo.waitForFinished(240000));
  QFile html(dir.filePath(QStringLiteral("Topic001.html")));
  // The exit code is not looked at; a conversion that produced nothing shows up here as a missing
  // file.
  ASSERT_TRUE(html.open(QIODevice::ReadOnly));
  // Words of the HTML break across lines: compare the text with its tags out and blanks folded.
  const QString text = QString::fromUtf8(html.readAll())
                           .remove(QRegularExpression(QStringLiteral("<[^>]*>")))
                           .simplified();
  EXPECT_TRUE(text.contains(QLatin1String("Getting started")));
  EXPECT_TRUE(text.contains(QLatin1String("First bullet")));
  EXPECT_TRUE(text.contains(QLatin1String("# intro"))) << text.toStdString();  // the footnote mark and its text
  EXPECT_FALSE(text.contains(QLatin1String("[$#")));
}

}  // namespace
}  // namespace zeruzi
