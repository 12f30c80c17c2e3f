// topic_rtf_writer_test.cpp
//
// The document side of the topic RTF writer: the golden files of the WinHelp
// and Word callers, the tokens the WinHelp post-processing searches for, and
// the body rules (paragraph starts, text escaping, Unicode, hyperlinks,
// bookmarks, failure of the stream).
#include "compile/topic_rtf_writer.h"

#include "compile/topic_switches.h"
#include "platform/richview/richviewedit.h"
#include "rtf_fixture.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zeruzi {
namespace {

using namespace rv;
using test::WriteRtf;

// Returns an empty array if the file cannot be opened; CompareWithGolden treats empty as a
// failure, so a missing golden file is not mistaken for a match.
QByteArray ReadGolden(const QString& name) {
  QFile file(QStringLiteral(ZERUZI_TEST_DATA_DIR "/rtf/") + name);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// ZERUZI_UPDATE_GOLDEN=1 rewrites the checked-in files; review the diff before committing.
void CompareWithGolden(const QByteArray& actual, const QString& name) {
  // The rewrite happens only for the value 1. The comparison below still runs and reads the file
  // back, which works because the QFile goes out of scope, and so is closed, at the end of this
  // block.
  if (qEnvironmentVariableIntValue("ZERUZI_UPDATE_GOLDEN") == 1) {
    QFile file(QStringLiteral(ZERUZI_TEST_DATA_DIR "/rtf/") + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(actual);
  }
  const QByteArray golden = ReadGolden(name);
  ASSERT_FALSE(golden.isEmpty()) << name.toStdString();
  EXPECT_EQ(actual.toStdString(), golden.toStdString()) << name.toStdString();
}

// List ids are otherwise different on every write, so a comparison with a stored file needs a
// fixed seed.
TTopicRtfOptions Seeded(bool winHelp) {
  TTopicRtfOptions o;
  o.WinHelpLinks = winHelp;
  o.ListIdSeed = 20261217;
  return o;
}

// A view with one text style and one paragraph style and no RTF options.
struct PlainView {
  TRichView rv;
  PlainView() {
    // Tests switch on the options they need after construction. Text style 0 and paragraph style 0
    // are the ones the plain items below refer to.
    rv.RTFOptions = 0;
    rv.Style()->ResetStyles();
  }
  QByteArray Body(const TTopicRtfOptions& options = {}) {
    const QByteArray all = WriteRtf(rv, options);
    const qsizetype at = all.indexOf("\\uc0");
    return at < 0 ? all : all.mid(at + 4);
  }
};

TEST(TopicRtfWriter, GoldenWinHelpFixture) {
  TRichView rv;
  // The fixture and the options must be given the same WinHelp flag, since the fixture builds its
  // content for one of the two callers.
  test::BuildRtfFixture(rv, true);
  bool ok = false;
  const QByteArray rtf = WriteRtf(rv, Seeded(true), &ok);
  EXPECT_TRUE(ok);
  CompareWithGolden(rtf, QStringLiteral("winhelp_fixture.rtf"));
}

TEST(TopicRtfWriter, GoldenWordFixture) {
  TRichView rv;
  test::BuildRtfFixture(rv, false);
  bool ok = false;
  const QByteArray rtf = WriteRtf(rv, Seeded(false), &ok);
  EXPECT_TRUE(ok);
  CompareWithGolden(rtf, QStringLiteral("word_fixture.rtf"));
}

TEST(TopicRtfWriter, SameSeedGivesSameListIdsOtherwiseTheyDiffer) {
  TRichView rv;
  test::BuildRtfFixture(rv, false);
  EXPECT_EQ(WriteRtf(rv, Seeded(false)), WriteRtf(rv, Seeded(false)));
  // Default options carry no seed, so two writes of the same document differ in their list ids.
  EXPECT_NE(WriteRtf(rv, {}), WriteRtf(rv, {}));
}

// The WinHelp post-processing finds these within one line of the file.
TEST(TopicRtfWriter, PostProcessingTokensNeverSpanLines) {
  TRichView rv;
  test::BuildRtfFixture(rv, true);
  const QByteArray rtf = WriteRtf(rv, Seeded(true));
  const QList<QByteArray> lines = rtf.split('\n');
  for (const char* token : {"\\pard", "\\keepn", "{\\listtext", "\\plain", "\\par\\", "\\uldb", "\\ul\\v"}) {
    SCOPED_TRACE(token);
    qsizetype inLines = 0;
    for (const QByteArray& line : lines) inLines += line.count(token);
    EXPECT_EQ(inLines, rtf.count(token));
  }
  EXPECT_EQ(rtf.count("\\keepn"), 2);  // the style sheet and the heading
  // Both markers are searched as one piece. Their brackets, "$" and "#" must come through without
  // escaping or a break for the count to be one.
  for (const char* marker : {"[$#FOOTNOTE]intro[$#2BAR][$#KEEPN]", "[$#ENDKEEPN][$#2QC2]"}) {
    SCOPED_TRACE(marker);
    EXPECT_EQ(rtf.count(marker), 1);
  }
  EXPECT_EQ(rtf.count("{\\listtext"), 5);
  // The marker paragraphs are followed by "\par \plain" so their font does not leak on.
  EXPECT_TRUE(rtf.contains("\\par \\plain\\pard"));
}

TEST(TopicRtfWriter, EmptyDocumentWritesNothing) {
  TRichView rv;
  bool ok = false;
  // Not even a header is written, yet the result is success: an empty document is not an error.
  EXPECT_TRUE(WriteRtf(rv, {}, &ok).isEmpty());
  EXPECT_TRUE(ok);
}

TEST(TopicRtfWriter, OneParagraphOfPlainText) {
  PlainView v;
  v.rv.RVData()->AddNL(QStringLiteral("Hello"), 0, 0);
  const QByteArray all = WriteRtf(v.rv);
  // The empty entry at the start of the colour table is the automatic colour 0, so black is colour
  // 1 and later indexes count on from there.
  EXPECT_TRUE(all.startsWith("{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\\deflang0\\deflangfe0{\\fonttbl{\\f0\\fnil Arial;}}"
                             "{\\colortbl;\\red0\\green0\\blue0;"))
      << all.toStdString();
  // An exact comparison of the whole body. "\fs20" is in half points, a 10 point font, and the
  // last paragraph ends with "\par" before the closing brace.
  EXPECT_EQ(v.Body().toStdString(), "\r\n\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\plain \\f0\\fs20 Hello\\par}");
}

// Readers look styles up by name: every entry of the style sheet has a name
// of its own, a character style clashing with a paragraph style taking " Char".
TEST(TopicRtfWriter, StyleSheetNamesAreUnique) {
  PlainView v;
  v.rv.RTFOptions = rvrtfSaveStyleSheet;
  TRVStyle& style = *v.rv.Style();
  style.ParaStyles[0].StyleName = QStringLiteral("Normal");
  // The copy keeps the name "Normal" but has other spacing, so two different paragraph styles now
  // compete for one name.
  TParaInfo second = style.ParaStyles[0];
  second.SpaceAfter = 6;
  style.AddParaStyle(second);
  style.TextStyles[0].StyleName = QStringLiteral("Normal");
  TFontInfo bold = style.TextStyles[0];
  bold.Style = fsBold;
  // Differs from "Normal" in case alone. It must still count as a clash, as the expected "normal
  // Char 2" shows.
  bold.StyleName = QStringLiteral("normal");
  style.AddTextStyle(bold);
  TFontInfo link = style.TextStyles[0];
  link.StyleName = QStringLiteral("Link");
  style.AddTextStyle(link);
  for (TParaInfo& p : style.ParaStyles) p.Standard = true;
  for (TFontInfo& f : style.TextStyles) f.Standard = true;
  v.rv.RVData()->AddNL(QStringLiteral("Hello"), 0, 0);
  const QByteArray all = WriteRtf(v.rv);
  const qsizetype start = all.indexOf("{\\stylesheet");
  ASSERT_GE(start, 0) << all.toStdString();
  // The first "}}" is the end of the last entry followed by the end of the sheet; adding 2 keeps
  // both braces.
  const QByteArray sheet = all.mid(start, all.indexOf("}}", start) + 2 - start);
  std::vector<std::string> names;
  // The first space in an entry comes before its name, and ";}" ends it. The search goes on from
  // that end and not from the space, so the space inside "Normal 2" is not taken for the start of
  // another name.
  for (qsizetype at = sheet.indexOf(' '); at >= 0; at = sheet.indexOf(' ', sheet.indexOf(";}", at))) {
    names.push_back(sheet.mid(at + 1, sheet.indexOf(";}", at) - at - 1).toStdString());
  }
  // Paragraph styles come first and keep their names where they can; a repeat gets a number. Then
  // "Normal" as a character style takes " Char", "normal" finds that taken too and becomes "normal
  // Char 2", and "Link" clashes with nothing.
  EXPECT_EQ(names, (std::vector<std::string>{"Normal", "Normal 2", "Normal Char", "normal Char 2", "Link"}))
      << sheet.toStdString();
}

struct TextCase {
  const char* name;
  QString text;
  quint8 options;
  bool unicode;
  bool duplicate;
  const char* written;
};

TEST(TopicRtfWriter, TextEscaping) {
  const TextCase cases[] = {
      {"braces", QStringLiteral("a{b}\\c"), 0, false, false, "a\\{b\\}\\\\c"},
      {"braces as code", QStringLiteral("\\b bold\\b0"), rvteoRTFCode, false, false, "\\b bold\\b0"},
      {"8-bit specials", QStringLiteral("x\u00A0y\u2022z\u00E9"), 0, false, false, "x\\~y\\bullet z\\'e9"},
      {"unicode words", QStringLiteral("\u2013\u201C\u00AD"), 0, true, false, "\\endash \\ldblquote \\-"},
      {"unicode negative", QString(QChar(0x8000)), 0, true, false, "\\u-32768 "},
      {"unicode zero", QString(QChar(0)), 0, true, false, "\\u0 "},
      {"unicode duplicated", QStringLiteral("\u00E9\u0416"), 0, true, true, "\\u233 \\'e9\\u1046 ?"},
      {"unicode as code", QStringLiteral("{\u2013"), rvteoRTFCode, true, false, "{\\u8211 "},
      // Text of a style that is not Unicode keeps what its code page lacks.
      {"8-bit beyond the code page", QStringLiteral("?\u00E9\u0416\u6F22\u0644"), 0, false, false,
       "?\\'e9{\\uc1\\u1046?\\u28450?\\u1604?}"},
      {"8-bit beyond the code page duplicated", QStringLiteral("a\u0416b"), 0, false, true, "a{\\u1046?}b"},
      {"8-bit beyond the code page, a pair", QStringLiteral("x\U0001F600 "), 0, false, false, "x{\\uc1\\u-10179?\\u-8704?} "},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlainView v;
    v.rv.Style()->TextStyles[0].Options = c.options;
    v.rv.Style()->TextStyles[0].Unicode = c.unicode;
    if (c.duplicate) v.rv.RTFOptions = rvrtfDuplicateUnicode;
    v.rv.RVData()->AddNL(c.text, 0, 0);
    const QByteArray all = WriteRtf(v.rv);
    // The font size in front and the paragraph end behind enclose the text, so a stray character
    // on either side fails the case.
    const QByteArray expected = QByteArray("\\fs20 ") + c.written + "\\par}";
    EXPECT_TRUE(all.endsWith(expected)) << all.toStdString();
  }
}

TEST(TopicRtfWriter, DuplicateUnicodeWithSeveralBytesNamesTheirCount) {
  PlainView v;
  v.rv.Style()->TextStyles[0].Unicode = true;
  v.rv.Style()->TextStyles[0].Charset = 128;  // Shift-JIS
  v.rv.RTFOptions = rvrtfDuplicateUnicode;
  v.rv.RVData()->AddNL(QStringLiteral("\u6F22"), 0, 0);
  EXPECT_TRUE(WriteRtf(v.rv).contains("\\uc2\\u28450 \\'8a\\'bf\\uc1 "));
}

TEST(TopicRtfWriter, ParagraphPropertiesOnlyWhenTheStyleChanges) {
  PlainView v;
  TParaInfo centred;
  centred.Alignment = rvaCenter;
  v.rv.Style()->ParaStyles.push_back(centred);
  auto& d = *v.rv.RVData();
  d.AddNL(QStringLiteral("one"), 0, 0);
  d.AddNL(QStringLiteral("two"), 0, 0);
  d.AddNL(QStringLiteral("three"), 0, 1);
  d.AddNL(QStringLiteral("four"), 0, 1);
  const QByteArray body = v.Body();
  // Four paragraphs but two "\pard": one at the start and one where style 1 begins. "two" and
  // "four" inherit the properties of the paragraph before them.
  EXPECT_EQ(body.count("\\pard"), 2);
  EXPECT_TRUE(body.contains("\r\n\\par two")) << body.toStdString();
  EXPECT_TRUE(body.contains("\r\n\\par \\pard\\fi0\\li0\\qc\\ri0\\sb0\\sa0\\itap0 three"));
}

TEST(TopicRtfWriter, LineBreaksAndPageBreaks) {
  PlainView v;
  auto& d = *v.rv.RVData();
  d.AddNL(QStringLiteral("one"), 0, 0);
  d.AddNL(QStringLiteral("two"), 0, 0);
  // A text that would start a paragraph continues the current one on a new line instead, so
  // "\line" takes the place of "\par".
  d.GetItem(1)->BR = true;
  d.AddNL(QStringLiteral("three"), 0, 0);
  // The page break comes after the "\par" that ends the previous paragraph; the style is
  // unchanged, so no "\pard" stands between them.
  d.GetItem(2)->PageBreakBefore = true;
  const QByteArray body = v.Body();
  EXPECT_TRUE(body.contains("one\r\n\\line two\r\n\\par \\page three")) << body.toStdString();
}

TEST(TopicRtfWriter, BookmarksAreMadeSafe) {
  PlainView v;
  auto& d = *v.rv.RVData();
  // Spaces, the colon and the slash turn into underscores one by one, so the colon and the space
  // after it leave two: "Step_1__a_b".
  d.AddCheckpoint(QStringLiteral("Step 1: a/b"));
  d.AddNL(QStringLiteral("x"), 0, 0);
  // An empty name cannot be a bookmark, so a numbered one is made up for it.
  d.AddCheckpoint(QString());
  d.AddNL(QStringLiteral("y"), 0, 0);
  // No item follows this checkpoint, so it is written at the end of the last paragraph, before its
  // "\par".
  d.AddCheckpoint(QStringLiteral("end"));
  const QByteArray body = v.Body();
  EXPECT_TRUE(body.contains("{\\*\\bkmkstart Step_1__a_b}{\\*\\bkmkend Step_1__a_b}"));
  EXPECT_TRUE(body.contains("{\\*\\bkmkstart RichViewCheckpoint1}{\\*\\bkmkend RichViewCheckpoint1}"));
  EXPECT_TRUE(body.endsWith("y{\\*\\bkmkstart end}{\\*\\bkmkend end}\\par}")) << body.toStdString();
}

struct LinkCase {
  const char* name;
  // winHelp chooses hotspots over fields; without it, linksInRtf chooses the "\l" field that
  // points into the same document.
  bool winHelp, linksInRtf;
  // The target is what the OnURLNeeded handler returns, and the hint is set on the item itself.
  QString target, hint;
  const char* written;
};

TEST(TopicRtfWriter, HyperlinkForms) {
  const LinkCase cases[] = {
      {"bookmark field", false, false, QStringLiteral("#Intro page"), QString(),
       "{\\field{\\*\\fldinst HYPERLINK \"Intro_page\" \\\\l}{\\fldrslt \\plain \\f0\\fs20\\cf2 go}}"},
      {"url field escaped", false, false, QStringLiteral("c:\\a{b}.htm"), QStringLiteral("Say \"hi\""),
       "{\\field{\\*\\fldinst HYPERLINK \"c:\\\\\\\\a\\\\{b\\\\}.htm\" \\o \"Say 'hi'\"}{\\fldrslt \\plain \\f0\\fs20\\cf2 go}}"},
      {"local field", false, true, QStringLiteral("intro"), QString(),
       "{\\field{\\*\\fldinst HYPERLINK \\\\l \"intro\"}{\\cf2\\fldrslt \\plain \\f0\\fs20\\cf2 go}}"},
      {"winhelp jump", true, false, QStringLiteral("\\uldb\\v intro}"), QString(), "{\\uldb go\\uldb\\v intro}"},
      {"winhelp popup", true, false, QStringLiteral("\\ul\\v popup}"), QString(), "{\\ul go\\ul\\v popup}"},
      // The WinHelp compiler refuses a hotspot without a target: its text is plain.
      {"winhelp blank target", true, false, QStringLiteral(" "), QString(), "\\plain \\f0\\fs20\\cf2 go"},
      {"winhelp hint only", true, false, QString(), QStringLiteral("tip"), "\\plain \\f0\\fs20\\cf2 go"},
      {"no target no hint", false, false, QString(), QString(), "\\plain \\f0\\fs20\\cf2 go"},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlainView v;
    TFontInfo link;
    link.Jump = true;
    link.Color = clBlue;
    v.rv.Style()->TextStyles.push_back(link);
    // Style 1 is the jump style pushed above, which makes this text a link.
    v.rv.RVData()->AddNL(QStringLiteral("go"), 1, 0);
    v.rv.RVData()->GetItem(0)->Hint = c.hint;
    // Link ids count from this value, so the first link must be reported as 100.
    v.rv.FirstJumpNo = 100;
    int seenId = -1;
    const QString target = c.target;
    v.rv.OnURLNeeded = [&seenId, target](TCustomRichView*, int id, QString& url) {
      seenId = id;
      url = target;
    };
    TTopicRtfOptions o;
    o.WinHelpLinks = c.winHelp;
    o.LinksInRtf = c.linksInRtf;
    const QByteArray body = v.Body(o);
    EXPECT_TRUE(body.contains(c.written)) << body.toStdString();
    // The handler is asked in the plain text cases too; whether there is a target is known only
    // after it has answered.
    EXPECT_EQ(seenId, 100);
  }
}

TEST(TopicRtfWriter, ExtraCodeOfTheDocumentAndStyles) {
  PlainView v;
  v.rv.RVData()->AddNL(QStringLiteral("x"), 0, 0);
  // The event is raised for several areas. Code is set for two of them and left as it came for the
  // others.
  v.rv.OnSaveRTFExtra = [](TCustomRichView*, TRVRTFSaveArea area, void*, int, int, bool, QByteArray& code) {
    if (area == rv_rtfs_Doc) code = "{\\info{\\title T}}";
    if (area == rv_rtfs_TextStyle) code = "\\kerning0";
  };
  const QByteArray all = WriteRtf(v.rv);
  EXPECT_TRUE(all.contains("}\r\n{\\info{\\title T}}\r\n\\uc0\r\n\\pard")) << all.toStdString();
  // Code of a text style joins the character properties, before the space that separates them from
  // the text.
  EXPECT_TRUE(all.contains("\\fs20\\kerning0 x"));
}

TEST(TopicRtfWriter, HtmlCodeWithoutBackgroundBecomesText) {
  PlainView v;
  TFontInfo html;
  html.Options = rvteoHTMLCode;
  v.rv.Style()->TextStyles.push_back(html);
  TFontInfo shaded = html;
  // The background colour is the one difference between the two HTML styles, and it decides
  // whether the text is written or left out.
  shaded.BackColor = 0x00FFFF;
  v.rv.Style()->TextStyles.push_back(shaded);
  v.rv.RVData()->AddNL(QStringLiteral("<b>kept</b>"), 1, 0);
  v.rv.RVData()->Add(QStringLiteral("<i>dropped</i>"), 2);
  const QByteArray body = v.Body();
  EXPECT_TRUE(body.contains("<b>kept</b>"));
  EXPECT_FALSE(body.contains("dropped"));
  // Saving changes the view: the HTML option is cleared in the style itself, not in a copy, so the
  // style stays ordinary text after the write.
  EXPECT_EQ(v.rv.Style()->TextStyles[1].Options, 0);
}

TEST(TopicRtfWriter, ItemsSavedByTheEvent) {
  PlainView v;
  v.rv.RVData()->AddNL(QStringLiteral("own"), 0, 0);
  v.rv.OnSaveItemToFile = [](TCustomRichView*, const QString&, TCustomRVData*, int, TRVSaveFormat, bool, QString& out,
                             bool& doDefault) {
    out = QStringLiteral("{\\b replaced}");
    // With doDefault false the returned text replaces the item's own. It goes out as RTF code,
    // unescaped, and the paragraph and font properties are still written around it.
    doDefault = false;
  };
  EXPECT_TRUE(v.Body().contains("\\fs20 {\\b replaced}\\par}"));
}

// A device that refuses to be written: the writer reports failure.
TEST(TopicRtfWriter, StreamFailureIsReported) {
  PlainView v;
  v.rv.RVData()->AddNL(QStringLiteral("x"), 0, 0);
  QByteArray bytes;
  QBuffer readOnly(&bytes);
  // A buffer opened for reading rejects writes, which makes the failure without touching the disk.
  readOnly.open(QIODevice::ReadOnly);
  EXPECT_FALSE(SaveTopicRtfToStream(v.rv, readOnly, QString(), {}));
}

TEST(TopicRtfWriter, SaveRTFGoesThroughTheInstalledWriter) {
  InstallTopicRtfWriter();
  QTemporaryDir dir;
  TRichView rv;
  rv.RTFOptions = 0;
  rv.RVData()->AddNL(QStringLiteral("saved"), 0, 0);
  TFontInfo link;
  link.Jump = true;
  rv.Style()->TextStyles.push_back(link);
  rv.RVData()->Add(QStringLiteral("hot"), 1);
  // The closing brace is part of the target and ends the hotspot group that the writer opens
  // before "hot".
  rv.OnURLNeeded = [](TCustomRichView*, int, QString& url) { url = QStringLiteral("\\uldb\\v t}"); };
  // SaveRTF has no parameter for the link form; the installed writer takes it from this global
  // switch. It is set back below so that later tests in the process get field links.
  BO_RTF_WINHELP_LINKS = true;
  const QString file = dir.filePath(QStringLiteral("page.rtf"));
  ASSERT_TRUE(rv.SaveRTF(file));
  BO_RTF_WINHELP_LINKS = false;
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray rtf = f.readAll();
  EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
  EXPECT_TRUE(rtf.contains("saved{\\uldb hot\\uldb\\v t}\\par}"));
  // The folder does not exist and is not created, so the file cannot be opened and the call
  // returns false.
  EXPECT_FALSE(rv.SaveRTF(dir.filePath(QStringLiteral("missing/page.rtf"))));
}

TEST(TopicRtfWriter, SelectionOnlyWritesTheSelectedText) {
  InstallTopicRtfWriter();
  TRichViewEdit editor;
  editor.RTFOptions = 0;
  editor.RVData()->AddNL(QStringLiteral("first paragraph"), 0, 0);
  editor.RVData()->AddNL(QStringLiteral("second paragraph"), 0, 0);
  editor.Format();
  // Item and offset of both ends, counted from 0: characters 0 to 6 of item 1 are "second".
  editor.SetSelectionBounds(1, 0, 1, 6);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(editor.SaveRTFToStream(buffer, true));
  // The selection stops inside the paragraph, so no "\par" is written before the closing brace.
  EXPECT_TRUE(bytes.endsWith("second}")) << bytes.toStdString();
  EXPECT_FALSE(bytes.contains("first"));
  EXPECT_FALSE(bytes.contains("paragraph"));
  // A selection up to the end of a paragraph keeps its paragraph end.
  editor.SetSelectionBounds(0, 6, 0, 15);
  bytes.clear();
  // The buffer is reused and its position still stands after the first output; without going back
  // to the start the second one would not begin at byte 0.
  buffer.seek(0);
  ASSERT_TRUE(editor.SaveRTFToStream(buffer, true));
  EXPECT_TRUE(bytes.endsWith("paragraph\\par}")) << bytes.toStdString();
}

TEST(TopicRtfWriter, SelectionInsideAListParagraphKeepsItsMarker) {
  InstallTopicRtfWriter();
  TRichViewEdit editor;
  editor.RTFOptions = 0;
  TRVListInfo list;
  TRVListLevel level;
  level.ListType = rvlstDecimal;
  level.FormatString = QStringLiteral("%0:s.");
  list.Levels.push_back(level);
  editor.Style()->ListStyles.push_back(list);
  // The marker is item 0, so the text added next is item 1, the one the selection below refers to.
  editor.RVData()->AddItem(std::make_unique<TRVMarkerItemInfo>(0, 0));
  editor.RVData()->Add(QStringLiteral("numbered text"), 0);
  editor.Format();
  // "numbered " is 9 characters long, so 9 to 13 selects "text" up to the end of the paragraph.
  // The marker lies outside the selection.
  editor.SetSelectionBounds(1, 9, 1, 13);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(editor.SaveRTFToStream(buffer, true));
  // The marker is written with its number although it was not selected, since a list paragraph
  // without it would turn into plain text. The selection reaches the paragraph end, so "\par" is
  // kept.
  EXPECT_TRUE(bytes.contains("{\\listtext\\pard\\plain\\f0\\fs16 1.\\tab}\\ls1\\ilvl0 \\plain \\f0\\fs20 text\\par}"))
      << bytes.toStdString();
}

}  // namespace
}  // namespace zeruzi
