// tq_compile_test.cpp
//
// The compile dialog offscreen on a project made from the template: the
// states a new project opens with and the properties written at creation, OK
// storing the HTML Help tab's options before a stub compile runs, the home
// page clash, an output that is not available, the automatic OK and the
// Pocket PC version radios.
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

#include "app/ini_helpers.h"
#include "app/plini.h"
#include "compile/compile_settings_keys.h"
#include "compile/ui/tq_compile.h"
#include "compile_fixture.h"
#include "platform/ui/modal.h"
#include "store/property_indexes.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

class CompileDialogTest : public CompileTest {
 protected:
  // A new project: every property empty but the output base name.
  void OpenEmptyProject() {
    OpenNewProject();
    module->rvProperties.SetItems({});
    module->SetProjectProperty(ProjectProp::OutputFileName, u"Demo"_s);
  }
  void RegisterStubs() {
    for (const char* word : {"htmlhelp", "website", "wxwidgets"}) {
      outputs.Add({QString::fromLatin1(word), [this, word](TCompileSession&) {
                     compiled << QString::fromLatin1(word);
                     if (current) progressSeen = current->pnlProgress->isVisible();
                     return TCompileResult{true, u"/out/Demo"_s, {}};
                   }});
    }
  }
  QString Prop(int index) const { return module->GetProjectProperty(index); }
  static bool Checked(QDialog& d, const char* name) {
    auto* box = d.findChild<QAbstractButton*>(QString::fromLatin1(name));
    EXPECT_NE(box, nullptr) << name;
    return box && box->isChecked();
  }

  TOutputRegistry outputs;
  QStringList compiled;
  TfrmCompile* current = nullptr;  // the form whose progress panel a stub looks at
  bool progressSeen = false;
};

TEST_F(CompileDialogTest, ANewProjectOpensWithTheDefaultStatesAndWritesItsDefaults) {
  OpenEmptyProject();
  module->SetProjectProperty(ProjectProp::CompileTranslation, u"Y"_s);
  TfrmCompile form(*module, outputs);
  form.SelectOutput(u"HtmlHelp"_s);
  dialogs->ExpectForm(u"TfrmCompile"_s, [&](QDialog& d) {
    const char* unchecked[] = {
        "xbxPDFCompress", "xbxAutoBrowse", "xbxIncludeNonscroll", "xbxAddBrowseButtons", "xbxAutolink",
        "xbxAutolinkWeb", "xbxWxAutolink", "xbxWebFTS", "xbxEnableSSL", "xbxAppleMAC",
        "xbxAutomaticallySortIndexHtml", "xbxAutomaticallySortIndexHLP", "xbxQuickCompile", "xbxCopyHtmlFilesTo",
        "xbxCopyWinHelpFilesTo", "xbxCopyWxFileTo", "xbxSaveStyleNames", "xbxPrintEditableHeadingsRTF",
        "xbxPrintEditableHeadingsPDF", "xbxAddPageBreakAfterHeading", "xbxAddPageBreakAfterTopic",
        "xbxFirstTopicAfterHeadingStartsNewPage", "xbxLinkToContents", "xbxLinkToIndex",
        "xbxWxSaveContentsAsUnicode", "xbxHlpCompress", "xbxCompileTr"};
    const char* checked[] = {
        "xbxHtmlHelpConvertBmps2Jpgs", "xbxRtfConvertBMPs2JPGs", "xbxWxConvertBmps2Jpgs", "xbxConvertPngToJpg",
        "xbxExternalImages", "xbxFlyoverPopups", "xbxDocOptimize", "xbxPDFOptimize", "xbxPDFDisplayPDF", "xbxPDFLinks",
        "xbxPPCAutoCreateContents", "xbxPPCIndex", "xbxPPCKeywords", "xbxPPCLinkFile", "xbxPPCDisplay",
        "xbxPPSaveAsUTF8", "xbxWxIncludeNonscroll", "xbxWxAddBrowseButtons", "xbxWxAutomaticallySortIndexHtml",
        "rbtnPPCv2002", "cbxDocPrintable"};
    for (const char* name : unchecked) EXPECT_FALSE(Checked(d, name)) << name;
    for (const char* name : checked) EXPECT_TRUE(Checked(d, name)) << name;
    EXPECT_FALSE(form.pnlTr->isVisible()) << "no translation language";
    EXPECT_EQ(form.fldChmFileName->text(), u"Demo.chm"_s);
    EXPECT_EQ(form.fldDocFileName->text(), u"Demo"_s);
    EXPECT_EQ(form.fldPDFFilename->text(), u"Demo"_s);
    EXPECT_EQ(form.fldPocketPCFileName->text(), u"Demo.htm"_s);
    EXPECT_EQ(form.fldWebsiteHomePage->text(), u"index.html"_s);
    EXPECT_FALSE(form.pnlProgress->isVisible());
    return mrCancel;
  });
  EXPECT_EQ(ExecModal(form, u"TfrmCompile"_s), mrCancel);
  EXPECT_EQ(Prop(ProjectProp::WebHomePage), u"index.html"_s);
  EXPECT_EQ(Prop(ProjectProp::DocumentType), u"Print"_s);
  EXPECT_TRUE(compiled.isEmpty());
}

TEST_F(CompileDialogTest, OkOnTheHtmlHelpTabStoresItsOptionsThenCompiles) {
  OpenEmptyProject();
  RegisterStubs();
  TfrmCompile form(*module, outputs);
  current = &form;
  form.SelectOutput(u"HtmlHelp"_s);
  dialogs->ExpectForm(u"TfrmCompile"_s, [&](QDialog& d) {
    SetText(d, "fldChmFileName", u"Guide.CHM"_s);
    SetChecked(d, "xbxIncludeNonscroll", true);
    SetChecked(d, "xbxQuickCompile", true);
    SetChecked(d, "xbxHtmlHelpConvertBmps2Jpgs", false);
    SetChecked(d, "xbxAutolink", true);
    SetChecked(d, "btnShowHtml", false);
    SetChecked(d, "xbxEnableSSL", true);  // another tab: not stored by this OK
    Click(d, "btnOK");
    return mrNone;
  });
  EXPECT_EQ(ExecModal(form, u"TfrmCompile"_s), mrOk);
  EXPECT_EQ(compiled, QStringList{u"htmlhelp"_s});
  EXPECT_TRUE(progressSeen) << "the progress panel covers the options while the compile runs";
  EXPECT_FALSE(form.pnlProgress->isVisible());
  const std::pair<int, QString> stored[] = {
      {ProjectProp::OutputFileName, u"Guide"_s}, {ProjectProp::HtmlNonscrollRegion, u"Y"_s},
      {ProjectProp::HtmlBrowseButtons, u"N"_s},  {ProjectProp::HelpSortIndex, u"No"_s},
      {ProjectProp::QuickCompile, u"Yes"_s},     {ProjectProp::HtmlHelpBmpToJpg, u"N"_s},
      {ProjectProp::AutoLinkHtmlHelp, u"Y"_s},   {ProjectProp::CompileTranslation, u"N"_s},
      {ProjectProp::WebSsl, QString()},
  };
  for (const auto& [property, value] : stored) EXPECT_EQ(Prop(property), value) << "property " << property;
  EXPECT_EQ(module->mw.fldFilename, u"Guide"_s);
  EXPECT_EQ(ReadCompileSetting(CompileKeys::ShowCopyHtml), 0);
}

TEST_F(CompileDialogTest, AHomePageThatClashesWithATopicNamedIndexStopsOk) {
  MakeProjectFile();
  Exec(u"INSERT INTO Topics (Title, ContextString) VALUES ('Index', 'Index')"_s);
  ASSERT_TRUE(module->OpenProjectDatabase(projectPath, false));
  module->rvProperties.SetItems({});
  RegisterStubs();
  TfrmCompile form(*module, outputs);
  form.SelectOutput(u"website"_s);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_HOME_PAGE_NOT_UNIQUE"_s, Ok());
  dialogs->ExpectForm(u"TfrmCompile"_s, [&](QDialog& d) {
    SetText(d, "fldWebsiteHomePage", u"INDEX.htm"_s);
    SetChecked(d, "xbxEnableSSL", true);
    Click(d, "btnOK");
    EXPECT_TRUE(d.isVisible()) << "the dialog stays open";
    return mrCancel;
  });
  EXPECT_EQ(ExecModal(form, u"TfrmCompile"_s), mrCancel);
  EXPECT_TRUE(compiled.isEmpty());
  EXPECT_EQ(Prop(ProjectProp::WebSsl), QString()) << "nothing of the tab is stored";
  EXPECT_EQ(Prop(ProjectProp::WebHomePage), u"index.html"_s);
}

TEST_F(CompileDialogTest, AnOutputThatIsNotAvailableSaysSoAndKeepsTheDialogOpen) {
  OpenEmptyProject();
  RegisterStubs();
  TfrmCompile form(*module, outputs);
  form.SelectOutput(u"pdf"_s);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_OUTPUT_NOT_AVAILABLE"_s, Ok());
  dialogs->ExpectForm(u"TfrmCompile"_s, [&](QDialog& d) {
    Click(d, "btnOK");
    return mrCancel;
  });
  EXPECT_EQ(ExecModal(form, u"TfrmCompile"_s), mrCancel);
  ASSERT_FALSE(dialogs->Shown().empty());
  EXPECT_TRUE(dialogs->Shown().front().request.text.contains(u"\"pdf\""_s));
  EXPECT_TRUE(compiled.isEmpty());
}

TEST_F(CompileDialogTest, TheTimerPressesOkOnlyWhenCompileAgainIsSet) {
  OpenEmptyProject();
  RegisterStubs();
  for (const quint8 flag : {quint8(0), quint8(1)}) {
    SCOPED_TRACE(int(flag));
    compiled.clear();
    quint8 compileAgain = flag;
    TfrmCompile form(*module, outputs, nullptr, &compileAgain);
    form.SelectOutput(u"wxwidgets"_s);
    dialogs->ExpectForm(u"TfrmCompile"_s, [&](QDialog&) {
      EXPECT_TRUE(form.timerCheckCompileAgain.isActive()) << "FormShow starts the timer";
      form.timerCheckCompileAgainTimer();
      return mrCancel;
    });
    ExecModal(form, u"TfrmCompile"_s);
    EXPECT_EQ(compiled.size(), flag);
  }
}

TEST_F(CompileDialogTest, PocketPcVersionRadiosChangeTheExtension) {
  OpenEmptyProject();
  TfrmCompile form(*module, outputs);
  struct Case { const char* name; QString before; bool v20; QString after; };
  const Case cases[] = {
      {"v2.0 replaces from the first dot", u"Help.v1.htm"_s, true, u"Help.htp"_s},
      {"no dot appends", u"Help"_s, true, u"Help.htp"_s},
      {"2002", u"Help.htp"_s, false, u"Help.htm"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form.fldPocketPCFileName->setText(c.before);
    (c.v20 ? form.rbtnPPCv20 : form.rbtnPPCv2002)->click();
    EXPECT_EQ(form.fldPocketPCFileName->text(), c.after);
  }
}

}  // namespace
}  // namespace zeruzi::test
