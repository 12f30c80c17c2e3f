// hhp_options_test.cpp
#include "settings/hhp_options.h"

#include <QFile>
#include <QFileInfo>

#include <span>

#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "compile/topic_html_writer.h"
#include "output/htmlhelp/htmlhelp_compiler.h"
#include "settings/hhp_windows.h"
#include "settings_fixture.h"
#include "store/property_indexes.h"

using namespace zeruzi;
using namespace zeruzi::test;
using namespace Qt::StringLiterals;

namespace {

// Checks the HTML Help options against an open project: how names and section texts convert
// between stored and shown form, which defaults loading writes back, and that stored values
// survive a save and reopen. The text tests call plain functions, while the fixture tests work on
// the project behind module. The last test goes furthest: a window and a section are edited and
// stored, the compiler writes its sources, and the resulting project file is searched for both.
class HhpOptions : public SettingsTest {};

// At most one trailing extension is cut, whatever its case, so x.chm.chm keeps its first one. A
// name that is nothing but .chm stays whole, since cutting it would leave an empty name.
TEST(HhpOptionTexts, CompiledFileName) {
  const std::pair<QString, QString> cases[] = {
      {u"Help.CHM"_s, u"Help"_s}, {u".chm"_s, u".chm"_s}, {u"x.chm.chm"_s, u"x.chm"_s}, {u"Help"_s, u"Help"_s}};
  for (const auto& [shown, stored] : cases) EXPECT_EQ(CompiledNameToStore(shown), stored) << shown.toStdString();
}

TEST(HhpOptionTexts, SectionsReadInEitherFormAndShowAsTheEditorWould) {
  const QString text = u"Ελληνικά=1\r\nZweite Zeile ♪"_s;
  const QByteArray stored = EncodeHhpText(text);
  // FF FE is the UTF-16 little-endian byte order mark. Encoding writes it first, and decoding also
  // accepts bytes without it, as the plain Compatibility line shows.
  EXPECT_TRUE(stored.startsWith("\xff\xfe"));
  EXPECT_EQ(DecodeHhpText(stored), text);
  EXPECT_EQ(DecodeHhpText(QByteArray("Compatibility=1.1")), u"Compatibility=1.1"_s);
  struct Case { const char* name; QString stored; QString shown; };
  // A lone question mark, even between blanks, and the bare pattern count as no text and show as
  // empty. Code page 437 draws carriage return as ♪ and line feed as ◙, so that pair is a line end
  // and becomes one \n, just as \r\n does.
  const Case cases[] = {
      {"question mark", u" ? "_s, QString()},
      {"leaked strings pattern", u"[STRING_ID]=[STRING]"_s, QString()},
      {"code page 437 glyphs", u"a♪◙b"_s, u"a\nb"_s},
      {"line ends", u"a\r\nb"_s, u"a\nb"_s},
  };
  for (const Case& c : cases) EXPECT_EQ(SectionTextForEditor(c.stored), c.shown) << c.name;
}

TEST_F(HhpOptions, LoadingWritesTheDefaultsAtOnce) {
  // A single blank counts as unset here and turns into Y, whereas the blank stop list file below
  // is cleared to an empty string.
  module->SetProjectProperty(ProjectProp::FullTextSearch, u" "_s);
  module->SetProjectProperty(ProjectProp::HtmlHelpDecompilation, QString());
  module->SetProjectProperty(ProjectProp::HtmlPopupKind, u"html"_s);
  module->SetProjectProperty(ProjectProp::HelpLanguage, QString());
  module->SetProjectProperty(ProjectProp::CharsetName, QString());
  module->SetProjectProperty(ProjectProp::HtmlHelpStopListFile, u" "_s);
  module->SetProjectProperty(ProjectProp::OutputFileName, u"Guide"_s);
  // No file exists at this path, so loading replaces it with the stock image and logs the change.
  module->SetProjectProperty(ProjectProp::BrowseImagePrevious, u"/media/gone/left.png"_s);
  module->SetProjectProperty(ProjectProp::FlyoverTheme, QString());
  const THhpOptionValues v = LoadHhpOptions(*module);
  EXPECT_TRUE(v.Flags.value(ProjectProp::FullTextSearch));
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::FullTextSearch), u"Y"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::HtmlHelpDecompilation), u"Y"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::HtmlPopupKind), u"Html"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::HelpLanguage), u"English (United States)"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::CharsetName), u"ANSI"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::HtmlHelpStopListFile), QString());
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::FlyoverTheme), u"Long Arrow Pale Blue"_s);
  // The stored name has no extension; loading adds .chm for display, the reverse of
  // CompiledNameToStore.
  EXPECT_EQ(v.Texts.value(ProjectProp::OutputFileName), u"Guide.chm"_s);
  EXPECT_TRUE(module->GetProjectProperty(ProjectProp::BrowseImagePrevious).endsWith(u"/Images/BrowseBlueLeft.png"_s));
  EXPECT_TRUE(Logged(u"Changed to: "_s));
}

TEST_F(HhpOptions, EveryFieldRoundTripsThroughTheProject) {
  THhpOptionValues v = LoadHhpOptions(*module);
  // Neighbouring boxes get opposite values, so two adjacent flags stored under each other's
  // property would be noticed.
  bool on = true;
  for (int i = 0; i < kHhpFlagBoxCount; ++i) {
    v.Flags[kHhpFlagBoxes[i].property] = on;
    on = !on;
  }
  // The index makes each text different, and the ü checks that a character outside ASCII survives.
  for (int i = 0; i < kHhpTextControlCount; ++i) v.Texts[kHhpTextControls[i].property] = u"text %1 ü"_s.arg(i);
  v.Texts[ProjectProp::OutputFileName] = u"Manual.CHM"_s;
  v.ContentsBackColor = u"255"_s;
  v.ContentsForeColor = QString();
  int n = 0;
  // The number ties each text to its place in kHhpSections. HhpOptions is the second entry, which
  // is why its blob is expected to begin with 2, with the \n stored as \r\n.
  for (const THhpSection& s : kHhpSections) v.Sections[QLatin1String(s.column)] = u"%1 line one ♫ 中文\nline two"_s.arg(++n);
  v.Master = true;
  v.AddSlaveSupport = true;
  v.InternalFileName = u"Slave.htm"_s;
  ASSERT_TRUE(StoreHhpOptions(*module, v));
  EXPECT_EQ(module->mw.fldFilename, u"Manual"_s);
  // The blobs are in their one stored form.
  const QByteArray blob = module->ds->FieldByName(u"HhpOptions"_s).AsBytes();
  EXPECT_TRUE(blob.startsWith("\xff\xfe"));
  EXPECT_EQ(DecodeHhpText(blob), u"2 line one ♫ 中文\r\nline two"_s);

  auto reader = SaveAndReopen();
  const THhpOptionValues back = LoadHhpOptions(*reader);
  // The extension is dropped on storing and added again in lower case on loading, so Manual.CHM
  // comes back as Manual.chm. The expected value has to change before the maps are compared.
  v.Texts[ProjectProp::OutputFileName] = u"Manual.chm"_s;
  EXPECT_EQ(back.Flags, v.Flags);
  EXPECT_EQ(back.Texts, v.Texts);
  EXPECT_EQ(back.Sections, v.Sections);
  EXPECT_EQ(back.ContentsBackColor, u"255"_s);
  EXPECT_EQ(back.ContentsForeColor, QString());
  EXPECT_TRUE(back.Master);
  EXPECT_TRUE(back.AddSlaveSupport);
  EXPECT_EQ(back.InternalFileName, u"Slave.htm"_s);
  reader->CloseProjectDatabase();
}

TEST_F(HhpOptions, WindowRules) {
  module->LoadWindowNames();
  // Nine characters are refused and the eight of the next name are accepted, so eight is the
  // limit.
  EXPECT_EQ(AddHhpWindow(*module, u"TooLong12"_s, u"t"_s), TAddWindowResult::TooLong);
  EXPECT_EQ(AddHhpWindow(*module, u"Eight__8"_s, u"t"_s), TAddWindowResult::Added);
  EXPECT_EQ(AddHhpWindow(*module, u"Eight__8"_s, u"t"_s), TAddWindowResult::Exists);
  EXPECT_EQ(AddHhpWindow(*module, u"main"_s, u"t"_s), TAddWindowResult::Added);  // names compare with case
  // Sorts a copy of the current list, so the checks don't depend on the order in which windows are
  // kept. Upper case sorts before lower case, which puts Main ahead of main.
  const auto names = [this] {
    QStringList list = module->mw.fldIndexWindow;
    list.sort();
    return list;
  };
  EXPECT_EQ(names(), (QStringList{QString(), u"Eight__8"_s, u"Main"_s, u"main"_s}));
  THhpWindow w;
  ASSERT_TRUE(LoadWindowProperties(*module, u"Eight__8"_s, w));
  // Loading a window's properties also makes it the current window.
  EXPECT_EQ(WS_CURRENT_WINDOW, u"Eight__8"_s);
  EXPECT_EQ(w.value(u"Width"_s).toInt(), 300);
  EXPECT_TRUE(w.value(u"HSThickFrame"_s).toBool());
  EXPECT_EQ(DeleteHhpWindow(*module, u"Main"_s), TDeleteWindowResult::IsMain);
  // The empty name is in the list, yet it can't be deleted as a window.
  EXPECT_EQ(DeleteHhpWindow(*module, QString()), TDeleteWindowResult::NotFound);
  EXPECT_EQ(DeleteHhpWindow(*module, u"main"_s), TDeleteWindowResult::Deleted);
  EXPECT_EQ(names(), (QStringList{QString(), u"Eight__8"_s, u"Main"_s}));
  // Saving Main gives the page editors its colours.
  ASSERT_TRUE(LoadWindowProperties(*module, u"Main"_s, w));
  w[u"BackColorScroll"_s] = 12345;
  w[u"BackColorNonscroll"_s] = 54321;
  ASSERT_TRUE(SaveWindowProperties(*module, u"Main"_s, w));
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::BackColorScroll), u"12345"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::BackColorNonscroll), u"54321"_s);
}

// A file that can't be opened gives an empty string, so the caller's contains checks fail instead
// of the read. Latin-1 maps each byte to one character, so no byte is lost in decoding.
QString ReadLatin1(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

TEST_F(HhpOptions, AnEditedWindowAndTheOptionsReachTheNextCompile) {
  InstallTopicHtmlWriter();
  module->LoadWindowNames();
  ASSERT_EQ(AddHhpWindow(*module, u"Side"_s, u"Side Help"_s), TAddWindowResult::Added);
  THhpWindow w;
  ASSERT_TRUE(LoadWindowProperties(*module, u"Side"_s, w));
  // A new window starts with some booleans on, such as HSThickFrame. Clearing them all first means
  // that only the ones set below add bits to the expected masks.
  for (const TWindowField& f : std::span(kWindowFields, kWindowFieldCount)) {
    if (f.kind == TWindowFieldKind::Boolean) w[QLatin1String(f.field)] = false;
  }
  // The project file holds edges, not sizes: left 10 plus width 300 gives 310, and top 20 plus
  // height 400 gives 420, hence [10,20,310,420].
  w[u"Left"_s] = 10;
  w[u"Top"_s] = 20;
  w[u"Width"_s] = 300;
  w[u"Height"_s] = 400;
  w[u"HShowButtonBarAndContents"_s] = true;
  w[u"HShowSearchTab"_s] = true;
  w[u"HBBack"_s] = true;
  w[u"HBPrint"_s] = true;
  w[u"HSBorder"_s] = true;
  w[u"HSVisible"_s] = true;
  w[u"HSTopmost"_s] = true;
  w[u"HContentsWidth"_s] = 180;
  w[u"HDefaultTab"_s] = 2;
  w[u"ContentsFileName"_s] = u"side.hhc"_s;
  w[u"IndexFileName"_s] = u"side.hhk"_s;
  ASSERT_TRUE(SaveWindowProperties(*module, u"Side"_s, w));
  THhpOptionValues v = LoadHhpOptions(*module);
  v.Sections[u"HhpOptions"_s] = u"Auto Index=Yes"_s;
  ASSERT_TRUE(StoreHhpOptions(*module, v));

  THtmlHelpCompiler compiler(*module, nullptr);
  compiler.PrepareRun();
  ASSERT_TRUE(compiler.WriteSources()) << compiler.FErrorText.toStdString();
  const QString hhp = ReadLatin1(compiler.HhpPath());
  // Search tab 0x400 + contents 0x20; Back 0x4 + Print 0x2000; visible and border
  // 0x10000000 + 0x800000; topmost 0x8.
  EXPECT_TRUE(hhp.contains(u"Side=\"Side Help\",\"side.hhc\",\"side.hhk\",\"\",\"\",\"\",\"\",\"\",\"\","
                           "0x420,180,0x2004,[10,20,310,420],0x10800000,0x8,,,2,,0"_s))
      << hhp.toStdString();
  EXPECT_TRUE(hhp.contains(u"\r\nAuto Index=Yes\r\n"_s)) << hhp.toStdString();
}

}  // namespace
