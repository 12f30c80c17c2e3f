// compile_settings_sections_test.cpp
//
// The output sections of a compile settings file and the options a headless
// compile starts from: the options of this compile change by control name,
// and only what the file format stores reaches the project.
#include "compile/compile_options.h"
#include "compile/compile_registry.h"
#include "compile/compile_session.h"
#include "compile_fixture.h"
#include "platform/db/dataset.h"
#include "store/property_indexes.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// Each test applies the output sections of an INI file to a session and looks at the result in two
// places: session->Controls, which holds the options of this compile, and the project's
// properties, read through Prop. SetUp brings the session to the state a headless compile starts
// from, and the first test pins that state down. The later tests then change it through
// ApplyCommandLineIni or, for the output section alone, ApplyCommandLineIniOutputSection.
class CompileSettingsSectionsTest : public CompileTest {
 protected:
  void SetUp() override {
    CompileTest::SetUp();
    OpenNewProject();
    // The list is emptied before the output name is set, since the other order would lose the
    // name. The name in turn has to be there before the controls load, because default file names
    // such as Demo.chm are made from it.
    module->rvProperties.SetItems({});
    module->SetProjectProperty(ProjectProp::OutputFileName, u"Demo"_s);
    session = std::make_unique<TCompileSession>(*module, outputs);
    // Both calls fill the same Controls, one for each value of the last argument; the tests rely
    // on the two together.
    LoadCompileControls(*module, session->Controls, {}, false);
    LoadCompileControls(*module, session->Controls, {}, true);
  }
  QString Prop(int index) const { return module->GetProjectProperty(index); }

  TOutputRegistry outputs;
  // A pointer, because the session can only be built once SetUp has opened the project. It is
  // declared after outputs and so is destroyed before the registry it uses.
  std::unique_ptr<TCompileSession> session;
};

TEST_F(CompileSettingsSectionsTest, AHeadlessCompileStartsFromTheDialogsDefaults) {
  const TCompileControls& c = session->Controls;
  EXPECT_FALSE(c.Checked(u"xbxAutolink"_s));
  EXPECT_TRUE(c.Checked(u"xbxHtmlHelpConvertBmps2Jpgs"_s));
  EXPECT_TRUE(c.Checked(u"xbxWxIncludeNonscroll"_s));
  EXPECT_TRUE(c.Checked(u"rbtnPPCv2002"_s));
  EXPECT_TRUE(c.Checked(u"xbxAnsi"_s)) << "Convert Unicode to Ansi is on unless the program settings say 0";
  EXPECT_FALSE(c.Checked(u"xbxAnsiWebsite"_s));
  EXPECT_EQ(c.Text(u"fldChmFileName"_s), u"Demo.chm"_s);
  EXPECT_EQ(c.Text(u"fldPocketPCFileName"_s), u"Demo.htm"_s);
  // SetUp stores neither of these, so they are defaults as well, but found in the project's
  // properties instead of the controls.
  EXPECT_EQ(Prop(ProjectProp::WebHomePage), u"index.html"_s);
  EXPECT_EQ(Prop(ProjectProp::DocumentType), u"Print"_s);
}

TEST_F(CompileSettingsSectionsTest, HtmlHelpSectionSetsThisCompilesOptionsAndStoresNameAndFolder) {
  // The keys cover a Y, a word other than Y, an empty value and a section name in lower case.
  session->FCommandLineIni = WriteFile(u"build.ini"_s,
                                       "[HtmlHelp Options]\r\nFileName=Manual.v2.chm\r\nAutoLink=Y\r\n"
                                       "ConvertBMPsToJPGs=No\r\nQuickCompile=\r\nCopyFileTo=/srv/help\r\n"
                                       "[website options]\r\nConvertUnicodeToAnsi=Y\r\nUseFlyoverPopups=N\r\n"
                                       "[Translations]\r\nCompileTranslation=Y\r\n");
  // Counts calls of the sort callback. This file has no key that asks for sorting, so the count
  // must stay at zero.
  int sorts = 0;
  session->SortIndexAscending = [&] { ++sorts; };
  session->ApplyCommandLineIni(u"htmlhelp"_s, u"htmlhelp"_s);
  const TCompileControls& c = session->Controls;
  EXPECT_TRUE(c.Checked(u"xbxAutolink"_s));
  EXPECT_FALSE(c.Checked(u"xbxHtmlHelpConvertBmps2Jpgs"_s)) << "any value but Y is no";
  EXPECT_FALSE(c.Checked(u"xbxQuickCompile"_s)) << "an empty value leaves the option";
  EXPECT_TRUE(c.Checked(u"xbxAnsiWebsite"_s)) << "the web-site section's key is read by the HTML Help run";
  EXPECT_TRUE(c.Checked(u"xbxFlyoverPopups"_s)) << "other keys of the web-site section are not";
  // One key, CopyFileTo, does three things: it ticks the box, fills in the folder and stores the
  // folder in the project.
  EXPECT_TRUE(c.Checked(u"xbxCopyHtmlFilesTo"_s));
  EXPECT_EQ(c.Text(u"btnCopyHtmlFilesTo"_s), u"/srv/help"_s);
  EXPECT_TRUE(session->CompileTranslation);
  EXPECT_EQ(sorts, 0);
  // The stored name ends at the first dot, not at the extension: Manual.v2.chm becomes Manual, not
  // Manual.v2.
  EXPECT_EQ(Prop(ProjectProp::OutputFileName), u"Manual"_s);
  EXPECT_EQ(Prop(ProjectProp::HtmlHelpCopyFolder), u"/srv/help"_s);
  EXPECT_EQ(Prop(ProjectProp::AutoLinkHtmlHelp), QString()) << "a box acts on this compile only";
}

// The keys are the lines written under [RTF Options]; the flags are the expected states of the
// group box, the header choice and the footer choice.
struct PageNumberCase {
  const char* name;
  QByteArray keys;
  bool include;
  bool header, footer;
};

TEST_F(CompileSettingsSectionsTest, PageNumberKeysAreReadTogether) {
  // Either key set to Y keeps the group on. With neither, the group goes off while the choice
  // between header and footer stays as it was preset.
  const PageNumberCase cases[] = {
      {"both empty", "", false, false, true},
      {"header", "IncludePageNumbersInHeader=Y\r\n", true, true, false},
      {"footer", "IncludePageNumbersInFooter=Y\r\n", true, false, true},
      {"both: the footer wins", "IncludePageNumbersInHeader=Y\r\nIncludePageNumbersInFooter=Y\r\n", true, false, true},
  };
  int file = 0;
  for (const PageNumberCase& pc : cases) {
    SCOPED_TRACE(pc.name);
    // The cases share one session, so the three controls are put back each time. The group starts
    // ticked so that the first case has to switch it off.
    session->Controls.SetChecked(u"grpIncludePageNumbers"_s, true);
    session->Controls.SetChecked(u"cbxPNHeader"_s, false);
    session->Controls.SetChecked(u"cbxPNFooter"_s, true);
    // A file of its own per case: the ini engine keeps a parsed copy while
    // size and time are unchanged.
    session->FCommandLineIni = WriteFile(u"doc%1.ini"_s.arg(++file), "[RTF Options]\r\n" + pc.keys);
    // The PDF run takes its page number keys from the [RTF Options] section.
    session->ApplyCommandLineIniOutputSection(u"pdf"_s);
    EXPECT_EQ(session->Controls.Checked(u"grpIncludePageNumbers"_s), pc.include);
    EXPECT_EQ(session->Controls.Checked(u"cbxPNHeader"_s), pc.header);
    EXPECT_EQ(session->Controls.Checked(u"cbxPNFooter"_s), pc.footer);
  }
}

TEST_F(CompileSettingsSectionsTest, SectionsOfOtherOutputsAreNotRead) {
  session->FCommandLineIni = WriteFile(u"build.ini"_s,
                                       "[WinHelp Options]\r\nFileName=Old.hlp\r\nCompress=Y\r\n"
                                       "AutomaticallySortTheIndex=Y\r\n"
                                       "[PocketPC Options]\r\nVersion2002orGreater=N\r\nFileName=Pocket.htm\r\n");
  int sorts = 0;
  session->SortIndexAscending = [&] { ++sorts; };
  session->ApplyCommandLineIniOutputSection(u"pocketpc"_s);
  // The two version buttons exclude each other: N selects this one and has to clear rbtnPPCv2002,
  // which is on by default.
  EXPECT_TRUE(session->Controls.Checked(u"rbtnPPCv20"_s));
  EXPECT_FALSE(session->Controls.Checked(u"rbtnPPCv2002"_s));
  // The Pocket PC name is shown without its extension, unlike the WinHelp name below, which keeps
  // .hlp in its box and loses it only in the project.
  EXPECT_EQ(session->Controls.Text(u"fldPocketPCFileName"_s), u"Pocket"_s);
  EXPECT_EQ(Prop(ProjectProp::OutputFileName), u"Demo"_s);
  EXPECT_EQ(sorts, 0);

  // The same session now runs the other section, which shows that the WinHelp keys were valid and
  // merely skipped before. The output name is given in mixed case on purpose.
  session->ApplyCommandLineIniOutputSection(u"WinHelp"_s);
  EXPECT_EQ(Prop(ProjectProp::OutputFileName), u"Old"_s);
  EXPECT_EQ(Prop(ProjectProp::CompressCompiled), u"Y"_s);
  EXPECT_EQ(session->Controls.Text(u"fldHlpFileName"_s), u"Old.hlp"_s);
  EXPECT_TRUE(session->Controls.Checked(u"xbxAutomaticallySortIndexHLP"_s));
  EXPECT_EQ(sorts, 1) << "\"Y\" also sorts the keyword index at once";
}

}  // namespace
}  // namespace zeruzi::test
