// tq_compile_test.cpp
//
// The compile dialog offscreen on a project made from the template: the
// states a new project opens with and the properties written at creation, OK
// storing the HTML Help tab's options before a stub compile runs, the home
// page clash, an output that is not available, the automatic OK and the
// Pocket PC version radios.
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include "app/ini_helpers.h"
#include "app/plini.h"
#include "compile/compile_lock.h"
#include "compile/compile_settings_keys.h"
#include "compile/ui/tq_compile.h"
#include "compile/ui/tq_compile_run.h"
#include "compile_fixture.h"
#include "platform/ui/modal.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "store/property_indexes.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// Runs TfrmCompile against a project database and a registry of stub outputs, then checks the
// stored properties, which stubs ran and which messages appeared. The project has to be open and
// its properties prepared before the form is built, because building it already reads and fills
// some of them. Answers are queued on dialogs before the call that needs them. An ExpectForm
// callback acts as the user while the form is open, and its return value closes the form only if
// OK has not done so already.
class CompileDialogTest : public CompileTest {
 protected:
  // A new project: every property empty but the output base name.
  void OpenEmptyProject() {
    OpenNewProject();
    // Clearing comes before setting the name, or the name would be lost too. The file name fields
    // are built from it: Demo shows as Demo.chm on one tab and Demo.htm on another.
    module->rvProperties.SetItems({});
    module->SetProjectProperty(ProjectProp::OutputFileName, u"Demo"_s);
  }
  void RegisterStubs() {
    // These words are lower case although the tabs have names such as HtmlHelp. The pdf output is
    // left out on purpose: the test for an unavailable output relies on finding nothing under that
    // word.
    for (const char* word : {"htmlhelp", "website", "wxwidgets"}) {
      // Capturing word by value copies only a pointer, which stays valid after the loop because it
      // points at a string literal.
      outputs.Add({QString::fromLatin1(word), [this, word](TCompileSession&) {
                     compiled << QString::fromLatin1(word);
                     // A test that wants progressSeen must set current before OK runs; otherwise
                     // the flag just stays false.
                     if (current) progressSeen = current->pnlProgress->isVisible();
                     return TCompileResult{true, u"/out/Demo"_s, {}};
                   }});
    }
  }
  QString Prop(int index) const { return module->GetProjectProperty(index); }
  static bool Checked(QDialog& d, const char* name) {
    // Looking for a QAbstractButton finds both check boxes and radio buttons. A misspelt name
    // fails here by itself, so the false returned for it cannot pass unnoticed in an EXPECT_FALSE.
    auto* box = d.findChild<QAbstractButton*>(QString::fromLatin1(name));
    EXPECT_NE(box, nullptr) << name;
    return box && box->isChecked();
  }

  TOutputRegistry outputs;
  // Words of the fixture's stubs that ran, in order; an empty list shows that OK stopped before
  // reaching any of them.
  QStringList compiled;
  TfrmCompile* current = nullptr;  // the form whose progress panel a stub looks at
  bool progressSeen = false;
};

TEST_F(CompileDialogTest, ANewProjectOpensWithTheDefaultStatesAndWritesItsDefaults) {
  OpenEmptyProject();
  // This Y is there to be overruled: with no translation language, xbxCompileTr still opens
  // unchecked and its panel stays hidden.
  module->SetProjectProperty(ProjectProp::CompileTranslation, u"Y"_s);
  TfrmCompile form(*module, outputs);
  form.SelectOutput(u"HtmlHelp"_s);
  dialogs->ExpectForm(u"TfrmCompile"_s, [&](QDialog& d) {
    // The same cleared properties open some boxes off and others on, so each option needs its own
    // fallback. A loader that read every empty value as N would fail on the second list.
    const char* unchecked[] = {
        "xbxAutoBrowse", "xbxIncludeNonscroll", "xbxAddBrowseButtons", "xbxAutolink",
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
        "rbtnPPCv2002", "cbxDocPrintable",
        // A new project's Documentation row compresses its PDF.
        "xbxPDFCompress"};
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
  // The dialog was cancelled, yet these two properties now have values: the defaults are written
  // without waiting for OK.
  EXPECT_EQ(Prop(ProjectProp::WebHomePage), u"index.html"_s);
  EXPECT_EQ(Prop(ProjectProp::DocumentType), u"Print"_s);
  EXPECT_TRUE(compiled.isEmpty());
}

TEST_F(CompileDialogTest, EmptyBrowseButtonImagesTakeTheTemplatesImagesThatExist) {
  OpenEmptyProject();
  plIni.DirTemplates = tmp.path() + u"/Templates"_s;
  QDir().mkpath(plIni.DirTemplates + u"/Images"_s);
  // Just the left image exists, so one property can be filled from the templates and the other
  // cannot.
  WriteFile(u"Templates/Images/BrowseBlueLeft.png"_s, "png");
  // A single space, unlike an empty string, shows that a property with no matching image is left
  // exactly as it was and not rewritten.
  module->SetProjectProperty(ProjectProp::BrowseImageNext, u" "_s);
  TfrmCompile form(*module, outputs);
  EXPECT_EQ(Prop(ProjectProp::BrowseImagePrevious), plIni.DirTemplates + u"/Images/BrowseBlueLeft.png"_s);
  EXPECT_EQ(Prop(ProjectProp::BrowseImageNext), u" "_s) << "no right-hand image in the templates";
  module->SetProjectProperty(ProjectProp::BrowseImagePrevious, u"/mine/left.png"_s);
  // The images are filled in while the form is being built, so checking that a chosen one survives
  // takes a second form, not a second look at the first.
  TfrmCompile again(*module, outputs);
  EXPECT_EQ(Prop(ProjectProp::BrowseImagePrevious), u"/mine/left.png"_s) << "a chosen image stays";
}

// Each copy row has one browse button ("..."), beside its folder; the button
// that shows and hides the row is an arrow pointing the way the row is.
TEST_F(CompileDialogTest, ACopyRowHasOneBrowseButtonAndAnArrowToShowIt) {
  OpenEmptyProject();
  TfrmCompile form(*module, outputs);
  // Each pair holds the arrow button and the name of the row's folder field. The browse button's
  // name is the field's name plus "Button".
  const std::pair<const char*, const char*> rows[] = {
      {"btnShowWinHelp", "fldCopyWinHelpFilesTo"}, {"btnShowHtml", "btnCopyHtmlFilesTo"}, {"btnShowWx", "btnCopyWxFilesTo"}};
  for (const auto& [showName, folderName] : rows) {
    SCOPED_TRACE(showName);
    auto* show = form.findChild<QToolButton*>(QString::fromLatin1(showName));
    ASSERT_NE(show, nullptr);
    // Counting within the arrow's own parent keeps the browse buttons of the other tabs out of the
    // total.
    QWidget* tab = show->parentWidget();
    int browse = 0;
    for (auto* button : tab->findChildren<QToolButton*>())
      if (button->text() == u"..."_s) ++browse;
    EXPECT_EQ(browse, 1);
    EXPECT_NE(form.findChild<QToolButton*>(QString::fromLatin1(folderName) + u"Button"_s), nullptr);
    EXPECT_NE(show->text(), u"..."_s);
    // setChecked does not emit clicked, so the signal is sent by hand. Calling click() instead
    // would toggle whatever state the button opened in, and the expected arrow would then depend
    // on saved settings.
    show->setChecked(true);
    emit show->clicked();
    EXPECT_EQ(show->arrowType(), Qt::DownArrow);
    show->setChecked(false);
    emit show->clicked();
    EXPECT_EQ(show->arrowType(), Qt::RightArrow);
  }
}

TEST_F(CompileDialogTest, OkOnTheHtmlHelpTabStoresItsOptionsThenCompiles) {
  OpenEmptyProject();
  RegisterStubs();
  TfrmCompile form(*module, outputs);
  // Must be set before OK is clicked, since the stub reads the form's progress panel through this
  // pointer during the compile.
  current = &form;
  form.SelectOutput(u"HtmlHelp"_s);
  dialogs->ExpectForm(u"TfrmCompile"_s, [&](QDialog& d) {
    // The upper-case extension checks that it is recognised in any case: Guide.CHM is stored as
    // Guide.
    SetText(d, "fldChmFileName", u"Guide.CHM"_s);
    SetChecked(d, "xbxIncludeNonscroll", true);
    SetChecked(d, "xbxQuickCompile", true);
    SetChecked(d, "xbxHtmlHelpConvertBmps2Jpgs", false);
    SetChecked(d, "xbxAutolink", true);
    SetChecked(d, "btnShowHtml", false);
    SetChecked(d, "xbxEnableSSL", true);  // another tab: not stored by this OK
    Click(d, "btnOK");
    // mrNone adds no result of its own, so the mrOk expected below can come only from the dialog
    // closing itself after a successful compile.
    return mrNone;
  });
  EXPECT_EQ(ExecModal(form, u"TfrmCompile"_s), mrOk);
  EXPECT_EQ(compiled, QStringList{u"htmlhelp"_s});
  EXPECT_TRUE(progressSeen) << "the progress panel covers the options while the compile runs";
  EXPECT_FALSE(form.pnlProgress->isVisible());
  // Some options are stored as Y or N and others as Yes or No. The table pins the spelling
  // property by property, because code that reads them back may compare the exact text.
  const std::pair<int, QString> stored[] = {
      {ProjectProp::OutputFileName, u"Guide"_s}, {ProjectProp::HtmlNonscrollRegion, u"Y"_s},
      {ProjectProp::HtmlBrowseButtons, u"N"_s},  {ProjectProp::HelpSortIndex, u"No"_s},
      {ProjectProp::QuickCompile, u"Yes"_s},     {ProjectProp::HtmlHelpBmpToJpg, u"N"_s},
      {ProjectProp::AutoLinkHtmlHelp, u"Y"_s},   {ProjectProp::CompileTranslation, u"N"_s},
      {ProjectProp::WebSsl, QString()},
  };
  for (const auto& [property, value] : stored) EXPECT_EQ(Prop(property), value) << "property " << property;
  EXPECT_EQ(module->mw.fldFilename, u"Guide"_s);
  // Whether the copy row is shown is kept as a number among the compile settings, not as a project
  // property.
  EXPECT_EQ(ReadCompileSetting(CompileKeys::ShowCopyHtml), 0);
}

// Another compile of the project holds its lock: OK shows the progress
// panel saying the compile waits, and its Cancel ends the wait with nothing
// compiled and the dialog still open.
TEST_F(CompileDialogTest, OkWhileAnotherCompileRunsWaitsAndCancelEndsTheWait) {
  OpenEmptyProject();
  RegisterStubs();
  // A second lock object on the same project file plays the other compile. It lives until the end
  // of the test, so the wait can end only through Cancel.
  TCompileLock other(module->ProjectFile());
  ASSERT_TRUE(other.TryLock());
  TfrmCompile form(*module, outputs);
  form.SelectOutput(u"HtmlHelp"_s);
  QString shownStatus;
  bool panelShown = false;
  dialogs->ExpectForm(u"TfrmCompile"_s, [&](QDialog& d) {
    // The timer has to be started before OK is clicked, because that click does not return until
    // the wait is over. It fires from the event loop that keeps running during the wait, and
    // records the panel before cancelling, since cancelling hides it.
    QTimer::singleShot(400, &form, [&] {
      shownStatus = form.labStatus->text();
      panelShown = form.pnlProgress->isVisible() && form.btnCancelCompile->isVisible();
      form.btnCancelCompile->click();
    });
    Click(d, "btnOK");
    EXPECT_TRUE(form.isVisible()) << "a cancelled wait leaves the dialog open";
    return mrCancel;
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_COMPILE_CANCELLED"_s, Ok());
  EXPECT_EQ(ExecModal(form, u"TfrmCompile"_s), mrCancel);
  EXPECT_TRUE(dialogs->AllConsumed()) << "the author is told the compile was cancelled";
  EXPECT_TRUE(compiled.isEmpty());
  EXPECT_TRUE(panelShown);
  EXPECT_EQ(shownStatus, u"Waiting for another compile of this project..."_s);
  EXPECT_FALSE(form.pnlProgress->isVisible());
}

TEST_F(CompileDialogTest, AHomePageThatClashesWithATopicNamedIndexStopsOk) {
  // The project is built step by step here because the topic row must be in the file before the
  // module opens it.
  MakeProjectFile();
  Exec(u"INSERT INTO Topics (Title, ContextString) VALUES ('Index', 'Index')"_s);
  ASSERT_TRUE(module->OpenProjectDatabase(projectPath, false));
  module->rvProperties.SetItems({});
  RegisterStubs();
  TfrmCompile form(*module, outputs);
  form.SelectOutput(u"website"_s);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_HOME_PAGE_NOT_UNIQUE"_s, Ok());
  dialogs->ExpectForm(u"TfrmCompile"_s, [&](QDialog& d) {
    // INDEX.htm clashes with a topic called Index although the case differs and only one has an
    // extension, so the comparison must disregard both.
    SetText(d, "fldWebsiteHomePage", u"INDEX.htm"_s);
    SetChecked(d, "xbxEnableSSL", true);
    Click(d, "btnOK");
    EXPECT_TRUE(d.isVisible()) << "the dialog stays open";
    return mrCancel;
  });
  EXPECT_EQ(ExecModal(form, u"TfrmCompile"_s), mrCancel);
  EXPECT_TRUE(compiled.isEmpty());
  // The clash is checked before anything is written, so even the unrelated SSL box leaves no
  // trace. The home page below is still the default given to a new project.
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
  // Stops the test if nothing was shown, because calling front() on an empty list is undefined
  // behaviour.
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
    // The form gets a pointer to this flag and may change it, so it works on a copy while the
    // constant loop value remains the expectation.
    quint8 compileAgain = flag;
    TfrmCompile form(*module, outputs, nullptr, &compileAgain);
    form.SelectOutput(u"wxwidgets"_s);
    dialogs->ExpectForm(u"TfrmCompile"_s, [&](QDialog&) {
      EXPECT_TRUE(form.timerCheckCompileAgain.isActive()) << "FormShow starts the timer";
      // Calling the handler directly avoids waiting for the interval and makes the number of ticks
      // exactly one.
      form.timerCheckCompileAgainTimer();
      return mrCancel;
    });
    ExecModal(form, u"TfrmCompile"_s);
    // The flag doubles as the expected count: 0 compiles nothing, 1 compiles once.
    EXPECT_EQ(compiled.size(), flag);
  }
}

TEST_F(CompileDialogTest, ASettingsFileRunOpensOneDialogPerOutputAndPressesOk) {
  OpenEmptyProject();
  RegisterStubs();
  // Four entries lead to three dialogs: the empty second one is skipped, HtmlHelp and website
  // compile, and nonsense opens a dialog that compiles nothing.
  const QString settings = WriteFile(u"run.ini"_s,
                                     "[Compile Options]\r\nFormatToCompileTo=HtmlHelp\r\nSecondCompile=\r\n"
                                     "ThirdCompile=nonsense\r\nFourthCompile=website\r\nCloseAfterCompile=N\r\n");
  QStringList tabs;
  auto pressOkLikeTheTimer = [&](QDialog& d) {
    // The cast holds because this callback is queued only for forms named TfrmCompile.
    auto& form = static_cast<TfrmCompile&>(d);
    tabs << form.ActiveTabName();
    EXPECT_EQ(form.Session.FCommandLineIni, settings);
    form.timerCheckCompileAgainTimer();
    return mrCancel;  // what the user does with a dialog left open
  };
  for (int i = 0; i < 3; ++i) dialogs->ExpectForm(u"TfrmCompile"_s, pressOkLikeTheTimer);
  // Starting at 0 shows that the OK presses do not depend on the caller having set the flag.
  quint8 compileAgain = 0;
  const TCompileRunOutcome outcome = RunCompileSettingsFile(*module, outputs, settings, nullptr, compileAgain);
  EXPECT_EQ(compiled, (QStringList{u"htmlhelp"_s, u"website"_s}));
  EXPECT_EQ(outcome.compiled, 2);
  EXPECT_EQ(outcome.notCompiled, 1) << "a word that names no output waits for the user";
  EXPECT_FALSE(outcome.closeAfterCompile);
  EXPECT_EQ(compileAgain, 0) << "the run clears the compile-again flag";
  EXPECT_EQ(tabs.value(0), u"HtmlHelp"_s);
  EXPECT_EQ(tabs.value(2), u"Website"_s);
}

// One file name typed on one tab. The field must belong to that tab, since OK stores the name from
// the tab being compiled.
struct FileNameCase {
  const char* name;
  const char* tab;
  const char* field;
  QString typed;
  QString stored;  // property 7
};

TEST_F(CompileDialogTest, OkStoresTheOutputBaseNameWithoutTheTabsExtension) {
  OpenEmptyProject();
  RegisterStubs();
  // WinHelp and document compiles need stubs that RegisterStubs does not add. They report failure,
  // yet the name is still expected in the project, because storing comes before compiling.
  outputs.Add({u"winhelp"_s, [](TCompileSession&) { return TCompileResult{false, {}, {}}; }});
  outputs.Add({u"rtf"_s, [](TCompileSession&) { return TCompileResult{false, {}, {}}; }});
  // The document stub writes nothing, and the dialog says so.
  dialogs->Always(TDialogKind::MessageBox, u"IDS_DOCUMENT_NOT_WRITTEN"_s, Ok());
  // An extension is cut only from names longer than four characters. Guide.HlP has nine and
  // becomes Guide, while .hlp has exactly four and is kept, which avoids an empty output name. The
  // document tab cuts at the first dot, so Manual.v2.rtf becomes Manual, but a.bc is again too
  // short.
  const FileNameCase cases[] = {
      {"WinHelp extension in any case", "WinHelp", "fldHlpFileName", u"Guide.HlP"_s, u"Guide"_s},
      {"four characters are kept", "WinHelp", "fldHlpFileName", u".hlp"_s, u".hlp"_s},
      {"another tab's extension is kept", "WinHelp", "fldHlpFileName", u"Guide.chm"_s, u"Guide.chm"_s},
      {"wxWidgets", "wxWidgets", "fldWxFileName", u"Book.htb"_s, u"Book"_s},
      {"document: the part before the first dot", "Doc", "fldDocFileName", u"Manual.v2.rtf"_s, u"Manual"_s},
      {"document: four characters are kept", "Doc", "fldDocFileName", u"a.bc"_s, u"a.bc"_s},
  };
  for (const FileNameCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new form, which starts from the name stored by the case before; typing
    // replaces it.
    TfrmCompile form(*module, outputs);
    form.SelectOutput(QString::fromLatin1(c.tab));
    dialogs->ExpectForm(u"TfrmCompile"_s, [&](QDialog& d) {
      SetText(d, c.field, c.typed);
      Click(d, "btnOK");
      return mrCancel;
    });
    ExecModal(form, u"TfrmCompile"_s);
    EXPECT_EQ(Prop(ProjectProp::OutputFileName), c.stored);
  }
}

TEST_F(CompileDialogTest, OptionsComeBackAsTheyWereLeft) {
  OpenEmptyProject();
  RegisterStubs();
  {
    TfrmCompile form(*module, outputs);
    form.SelectOutput(u"website"_s);
    dialogs->ExpectForm(u"TfrmCompile"_s, [&](QDialog& d) {
      // One box goes from its default off to on, the other from its default on to off, so neither
      // can come back right by falling back to a default.
      SetChecked(d, "xbxEnableSSL", true);
      SetChecked(d, "xbxFlyoverPopups", false);
      Click(d, "xbxCopyWxFileTo");  // stored at once, whatever tab is compiled
      Click(d, "btnOK");
      return mrCancel;
    });
    EXPECT_EQ(ExecModal(form, u"TfrmCompile"_s), mrOk);
  }
  EXPECT_EQ(Prop(ProjectProp::WebSsl), u"Y"_s);
  EXPECT_EQ(Prop(ProjectProp::FlyoverPopups), u"N"_s);
  EXPECT_EQ(Prop(ProjectProp::WxCopyHtb), u"Yes"_s);
  {
    // The first form is gone by now, so these states can come only from what was stored.
    TfrmCompile form(*module, outputs);
    form.SelectOutput(u"website"_s);
    dialogs->ExpectForm(u"TfrmCompile"_s, [&](QDialog& d) {
      EXPECT_TRUE(Checked(d, "xbxEnableSSL"));
      EXPECT_FALSE(Checked(d, "xbxFlyoverPopups"));
      EXPECT_TRUE(Checked(d, "xbxCopyWxFileTo"));
      SetChecked(d, "xbxEnableSSL", false);
      Click(d, "btnOK");
      return mrCancel;
    });
    ExecModal(form, u"TfrmCompile"_s);
  }
  EXPECT_EQ(Prop(ProjectProp::WebSsl), u"N"_s);
  EXPECT_EQ(Prop(ProjectProp::FlyoverPopups), u"N"_s) << "left to the Use Flyover Popups box";
}

TEST_F(CompileDialogTest, TheWxAutoLinkBoxIsCopiedToTheHtmlHelpTab) {
  OpenEmptyProject();
  RegisterStubs();
  TfrmCompile form(*module, outputs);
  form.SelectOutput(u"wxWidgets"_s);
  form.xbxWxAutolink->setChecked(true);
  // Calls the OK handler without showing the form, so no ExpectForm answer is queued.
  form.btnOKClick();
  EXPECT_EQ(Prop(ProjectProp::AutoLinkHtmlHelp), u"Y"_s);
  // Both boxes share one stored property. Without the copy, the HTML Help tab would still show the
  // old state and could write it back on a later OK.
  EXPECT_TRUE(form.xbxAutolink->isChecked());
  EXPECT_EQ(compiled, QStringList{u"wxwidgets"_s});
}

TEST_F(CompileDialogTest, UncheckingIncludeSearchDisablesFullTextSearchWithoutChangingIt) {
  OpenEmptyProject();
  TfrmCompile form(*module, outputs);
  // Both boxes are switched on explicitly so that the result does not depend on defaults. The
  // click() below then takes the user's path, from on to off.
  form.xbxWebSearch->setChecked(true);
  form.xbxWebFTS->setChecked(true);
  form.xbxWebSearch->click();
  EXPECT_FALSE(form.xbxWebFTS->isEnabled());
  // The box is only disabled and keeps its check mark, so including the search again brings back
  // the earlier choice.
  EXPECT_TRUE(form.xbxWebFTS->isChecked());
  form.xbxWebSearch->click();
  EXPECT_TRUE(form.xbxWebFTS->isEnabled());
}

TEST_F(CompileDialogTest, ACopyFolderPickedWithTheBrowseButtonIsStoredAtOnce) {
  OpenEmptyProject();
  TfrmCompile form(*module, outputs);
  // The two answers are used in order: the first click picks a folder, the second is cancelled.
  dialogs->Expect(TDialogKind::PickFolder, u"JvBrowseFolder1"_s, Path(u"/srv/help"_s));
  dialogs->Expect(TDialogKind::PickFolder, u"JvBrowseFolder1"_s, Cancel());
  auto* browse = form.findChild<QAbstractButton*>(u"btnCopyHtmlFilesToButton"_s);
  ASSERT_NE(browse, nullptr);
  browse->click();
  EXPECT_EQ(form.btnCopyHtmlFilesTo->text(), u"/srv/help"_s);
  EXPECT_EQ(form.btnCopyHtmlFilesTo->toolTip(), u"/srv/help"_s);
  // Neither OK nor ExecModal is involved, so the property must have been written by the browse
  // button's own handler.
  EXPECT_EQ(Prop(ProjectProp::HtmlHelpCopyFolder), u"/srv/help"_s);
  browse->click();
  EXPECT_EQ(Prop(ProjectProp::HtmlHelpCopyFolder), u"/srv/help"_s) << "a cancelled pick keeps the folder";
  EXPECT_EQ(dialogs->Shown().back().request.initialPath, u"/srv/help"_s) << "the picker starts at the field's folder";
}

TEST_F(CompileDialogTest, TheWordDocumentTypeShowsItsOwnOptions) {
  OpenEmptyProject();
  TfrmCompile form(*module, outputs);
  QStringList firstTimeHelp;
  form.Hooks.ShowFirstTimeHelp = [&](const QString& feature, int topic) {
    firstTimeHelp << feature + u' ' + QString::number(topic);
  };
  form.SelectOutput(u"Doc"_s);
  dialogs->ExpectForm(u"TfrmCompile"_s, [&](QDialog& d) {
    // isVisible is true only for a widget whose window is showing, so these checks must run while
    // the dialog is open.
    EXPECT_FALSE(form.xbxSaveStyleNames->isVisible()) << "a printable document has no RTF-only options";
    Click(d, "cbxDocRtf");
    EXPECT_TRUE(form.xbxSaveStyleNames->isVisible());
    EXPECT_TRUE(form.xbxExternalImages->isVisible());
    EXPECT_TRUE(form.xbxConvertPngToJpg->isVisible());
    Click(d, "cbxDocPrintable");
    EXPECT_FALSE(form.xbxExternalImages->isVisible());
    return mrCancel;
  });
  ExecModal(form, u"TfrmCompile"_s);
  // Exactly one entry shows that the help is offered for the Word type and not for the printable
  // one, which was clicked as well.
  EXPECT_EQ(firstTimeHelp, QStringList{u"MSWordFields 10289"_s});
}

TEST_F(CompileDialogTest, CancelOnTheProgressPanelStopsTheCompileAndKeepsTheDialogOpen) {
  OpenEmptyProject();
  TfrmCompile* running = nullptr;
  bool cancelSeen = false;
  QString caption;
  // The stub plays both sides: it presses Cancel as the user would, then looks at the session as a
  // running output would. The request is only a flag, so the output has to notice it and return.
  outputs.Add({u"pocketpc"_s, [&](TCompileSession& session) {
                 EXPECT_TRUE(running->btnCancelCompile->isVisible());
                 running->btnCancelCompile->click();
                 caption = running->btnCancelCompile->text();
                 cancelSeen = session.FCancelRequested;
                 return TCompileResult{false, {}, u"cancelled"_s};
               }});
  TfrmCompile form(*module, outputs);
  // The stub was registered before the form existed, so it holds a reference to this pointer,
  // which must be filled in before OK is clicked.
  running = &form;
  form.SelectOutput(u"PocketPC"_s);
  dialogs->ExpectForm(u"TfrmCompile"_s, [&](QDialog& d) {
    Click(d, "btnOK");
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(form.pnlProgress->isVisible());
    return mrCancel;
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_COMPILE_CANCELLED"_s, Ok());
  EXPECT_EQ(ExecModal(form, u"TfrmCompile"_s), mrCancel);
  EXPECT_TRUE(dialogs->AllConsumed()) << "the author is told the compile was cancelled";
  EXPECT_TRUE(cancelSeen);
  EXPECT_EQ(caption, u"Please wait"_s);
  EXPECT_EQ(Prop(ProjectProp::PocketPcVersion), u"2002"_s) << "the options were stored before the compile";
}

TEST_F(CompileDialogTest, OptionsReloadWhatTheOptionsDialogMayHaveChanged) {
  OpenEmptyProject();
  // The hook below edits the current web row, so there has to be one.
  ASSERT_FALSE(module->dsWeb->IsEmpty()) << "the template holds the web-site row";
  TfrmCompile form(*module, outputs);
  QStringList opened;
  // Stands in for the options dialog by changing two properties and the web row behind the form's
  // back. The form must load them again once the hook returns, or a later OK would store outdated
  // boxes over them.
  form.Hooks.ShowOutputOptions = [&](const QString& tab) {
    opened << tab;
    module->SetProjectProperty(ProjectProp::DocFirstTopicNewPage, u"Y"_s);
    module->SetProjectProperty(ProjectProp::DocHeadingsNewPage, u"No"_s);
    module->dsWeb->Edit();
    module->dsWeb->FieldByName(u"UseSearchImage"_s).SetAsBoolean(true);
    module->dsWeb->Post();
  };
  form.SelectOutput(u"website"_s);
  // Checked in advance so that the No stored by the hook has something to uncheck if loading were
  // to follow it both ways.
  form.xbxAddPageBreakAfterHeading->setChecked(true);
  form.btnOptions->click();
  EXPECT_EQ(opened, QStringList{u"Website"_s});
  EXPECT_TRUE(form.xbxWebSearch->isChecked());
  EXPECT_TRUE(form.xbxWebFTS->isEnabled());
  EXPECT_TRUE(form.xbxFirstTopicAfterHeadingStartsNewPage->isChecked());
  EXPECT_TRUE(form.xbxAddPageBreakAfterHeading->isChecked()) << "loading never unchecks the page breaks";
  form.SelectOutput(u"wxwidgets"_s);
  EXPECT_FALSE(form.btnOptions->isEnabled()) << "the wxWidgets tab has no options dialog";
  // Qt ignores click() on a disabled button, so the count of opened dialogs stays at one.
  form.btnOptions->click();
  EXPECT_EQ(opened.size(), 1);
  // Without a form for an output's options the author is told so, not left guessing.
  form.Hooks.ShowOutputOptions = nullptr;
  form.SelectOutput(u"pdf"_s);
  EXPECT_TRUE(form.btnOptions->isEnabled());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_COMMAND_NOT_AVAILABLE_YET"_s, Ok());
  form.btnOptions->click();
}

TEST_F(CompileDialogTest, TheCompileCommandOpensOnTheLastChoiceAndRemembersTheCompiledOne) {
  OpenEmptyProject();
  RegisterStubs();
  // Reads the settings file anew on each call; "(none)" would show that no choice had been saved.
  auto last = [] {
    return IniReadString(plIni.IniFile, u"UserSettings"_s, u"LastCompileChoice"_s, u"(none)"_s);
  };
  quint8 compileAgain = 0;
  QString opened;
  dialogs->ExpectForm(u"TfrmCompile"_s, [&](QDialog& d) {
    // RunCompileDialog creates its own form, so the callback is the only place where the opening
    // tab can be seen. It is read before the tab button below changes it.
    opened = static_cast<TfrmCompile&>(d).ActiveTabName();
    Click(d, "btnWebsite");
    Click(d, "btnOK");
    return mrCancel;
  });
  EXPECT_EQ(RunCompileDialog(*module, outputs, nullptr, compileAgain), mrOk);
  EXPECT_EQ(opened, u"HtmlHelp"_s) << "the first time";
  EXPECT_EQ(last(), u"Website"_s);

  dialogs->ExpectForm(u"TfrmCompile"_s, [&](QDialog& d) {
    opened = static_cast<TfrmCompile&>(d).ActiveTabName();
    // Moves to another tab without compiling, to show that selecting a tab is not enough to be
    // remembered.
    Click(d, "btnPDF");
    return mrCancel;
  });
  EXPECT_EQ(RunCompileDialog(*module, outputs, nullptr, compileAgain), mrCancel);
  EXPECT_EQ(opened, u"Website"_s);
  EXPECT_EQ(last(), u"Website"_s) << "a dialog closed without compiling changes nothing";
}

TEST_F(CompileDialogTest, PocketPcVersionRadiosChangeTheExtension) {
  OpenEmptyProject();
  TfrmCompile form(*module, outputs);
  // One form serves all the cases in turn. Help.v1.htm loses everything from the first dot and
  // becomes Help.htp. The second case clicks a radio button that is already on, so the extension
  // must follow the click itself and not only a change of state.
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
