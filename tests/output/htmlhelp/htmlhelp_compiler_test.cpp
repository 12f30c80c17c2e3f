// htmlhelp_compiler_test.cpp
#include "output/htmlhelp/htmlhelp_compiler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

#include <atomic>
#include <set>

#include "app/charsets.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "compile/command_line_compile.h"
#include "compile/compile_registry.h"
#include "compile/compile_session.h"
#include "htmlhelp_fixture.h"
#include "output/htmlhelp/htmlhelp_output.h"
#include "platform/db/dataset.h"
#include "platform/sys/process.h"
#include "platform/sys/shell.h"
#include "store/property_indexes.h"

using namespace zeruzi;
using namespace zeruzi::test;
using namespace Qt::StringLiterals;

namespace {



// Runs the HTML Help compiler on a small fixture project and checks what it leaves on disk, in the
// database and on screen. Most tests take the steps one by one: PrepareRun, then
// CompileHtmlHelpCheckBasics, then WriteSources, which writes the pages and the project, contents
// and index files. Others go through CompileHtmlHelp, a session or the command line to reach the
// external compiler or a refusal before it. Project properties and table rows are the shared
// input, so a test changes them before the step that reads them. Dialogs are announced beforehand
// with the answer they get.
TEST_F(HtmlHelpTest, SourcesOfTheFixtureMatchTheExpectedFiles) {
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  ASSERT_TRUE(compiler->CompileHtmlHelpCheckBasics());
  ASSERT_TRUE(compiler->WriteSources()) << compiler->FErrorText.toStdString();
  for (const char* name : {"Guide.hhp", "Guide.hhc", "Guide.hhk", "Guide.hh", "Guide.bas"}) {
    SCOPED_TRACE(name);
    CompareWithGolden(Out(QLatin1String(name)), QLatin1String(name));
  }
  // Both tags are counted in upper case, so a list opened as <ul> and closed as </UL> still
  // balances.
  for (const char* name : {"Guide.hhc", "Guide.hhk"}) {
    const QByteArray text = ReadAll(Out(QLatin1String(name))).toUpper();
    EXPECT_EQ(text.count("<UL>"), text.count("</UL>")) << name;
  }
  // One page per kept topic; excluded pages (flag, condition) and the heading have none.
  EXPECT_EQ(compiler->FWrittenPages, (QStringList{u"Intro"_s, u"Reference"_s}));
  EXPECT_TRUE(QFileInfo::exists(Out(u"Intro.html"_s)));
  EXPECT_FALSE(QFileInfo::exists(Out(u"Setup.html"_s)));
  EXPECT_FALSE(QFileInfo::exists(Out(u"Legacy.html"_s)));
  EXPECT_FALSE(QFileInfo::exists(Out(u"GettingStarted.html"_s)));
  const QByteArray page = ReadAll(Out(u"Intro.html"_s));
  // The title element escapes the ampersand but keeps bare quotes, while the same title in the
  // page text has them as &quot;.
  EXPECT_TRUE(page.contains("<title>Intro &amp; \"Overview\"</title>")) << page.constData();
  EXPECT_TRUE(page.contains("Text of page 2 Intro &amp; &quot;Overview&quot;")) << page.constData();
  EXPECT_TRUE(page.contains("<body bgcolor=\"#")) << page.constData();
  EXPECT_TRUE(page.contains("TQUtilities.js"));
}


TEST_F(HtmlHelpTest, QuickCompileLeavesUnchangedPagesUntouched) {
  auto first = NewCompiler();
  first->PrepareRun();
  ASSERT_TRUE(first->CompileHtmlHelpCheckBasics());
  ASSERT_TRUE(first->WriteSources());
  const QString intro = Out(u"Intro.html"_s);
  // Pictures the unchanged page shows, as an earlier compile wrote them: in an
  // attribute and in a script; one of them is gone from the folder since.
  {
    // The appended text is something the compiler would not write itself, so finding it again
    // after the second run shows that the page was left alone.
    QFile page(intro);
    ASSERT_TRUE(page.open(QIODevice::Append));
    page.write("<img src=\"Images/kept.png\"><a onclick=\"return TQToggleHiddenParagraphs('ExpPara1','x',"
               "'Images/Hidden.png','Images/gone.png');\">");
  }
  // Images/gone.png is not created, which makes it the missing picture. Opening a file for writing
  // makes no folder, so Images must exist by now.
  for (const char* name : {"Images/kept.png", "Images/Hidden.png"}) {
    QFile picture(Out(QString::fromLatin1(name)));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write("png");
  }
  {
    QFile touch(intro);
    // ReadWrite keeps the content, where WriteOnly would empty the page. The old date makes a
    // rewrite visible even if both runs fall within the same clock tick.
    ASSERT_TRUE(touch.open(QIODevice::ReadWrite));
    touch.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime);
  }
  // Read back from the disk instead of reusing the date set above, so rounding by the file system
  // cannot break the comparison.
  const QDateTime stamp = QFileInfo(intro).lastModified();
  const QByteArray before = ReadAll(intro);
  // The reference page changed since; the other stays as it was.
  module->db->Execute(u"UPDATE Topics SET ModifiedDateTime = '2026-12-16 08:00:00' WHERE ID = 5"_s);
  module->SetProjectProperty(ProjectProp::QuickCompile, u"Yes"_s);

  // A new object, so what it knows of the earlier pages comes from the project and the output
  // folder, not from the lists of the first compiler.
  auto second = NewCompiler();
  second->PrepareRun();
  ASSERT_TRUE(second->CompileHtmlHelpCheckBasics());
  ASSERT_TRUE(second->WriteSources());
  EXPECT_EQ(second->FUnchangedPages, QStringList{u"Intro"_s});
  EXPECT_EQ(second->FWrittenPages, QStringList{u"Reference"_s});
  EXPECT_EQ(QFileInfo(intro).lastModified(), stamp);
  EXPECT_EQ(ReadAll(intro), before);
  // The unchanged page is still listed in the project file, with the pictures it shows.
  const QByteArray hhp = ReadAll(Out(u"Guide.hhp"_s));
  // The line breaks on both sides make this match a whole line of the file list, not a part of
  // some other entry.
  EXPECT_TRUE(hhp.contains("\r\nIntro.html\r\n"));
  EXPECT_TRUE(hhp.contains("\r\nImages/kept.png\r\n")) << hhp.constData();
  EXPECT_TRUE(hhp.contains("\r\nImages/Hidden.png\r\n"));
  // A picture that the page names but the folder lacks is left out of the list.
  EXPECT_FALSE(hhp.contains("gone.png"));
}


// The author presses Cancel on the progress panel while the page after Intro
// is being processed.
void CancelOnceIntroIsWritten(TCompileSession& session, THtmlHelpCompiler& compiler) {
  compiler.Session = &session;
  // The compiler watches the session's own flag through a pointer, so the session has to outlive
  // the run.
  compiler.CancelFlag = &session.FCancelRequested;
  session.OnStatus = [&session, &compiler](const QString&) {
    // Takes effect at the first status message after Intro enters the written list. The flag is
    // not cleared again here, so a session prepared this way serves one cancelled run.
    if (compiler.FWrittenPages.contains(u"Intro"_s)) session.FCancelRequested = true;
  };
}

// Pages written with other options than the compile's are written again by a
// quick compile; with the same options only changed pages are.
TEST_F(HtmlHelpTest, QuickCompileWritesEveryPageAgainWhenThePageOptionsChanged) {
  module->SetProjectProperty(ProjectProp::QuickCompile, u"Yes"_s);
  // Uses EXPECT because the lambda returns a value, and a failing ASSERT can only leave a function
  // that returns void.
  const auto compile = [&] {
    auto compiler = NewCompiler();
    compiler->PrepareRun();
    EXPECT_TRUE(compiler->CompileHtmlHelpCheckBasics());
    EXPECT_TRUE(compiler->WriteSources());
    return compiler->FWrittenPages;
  };
  const QStringList all{u"Intro"_s, u"Reference"_s};
  EXPECT_EQ(compile(), all);  // no page written before
  // Nothing changed since the last run, so no page is written.
  EXPECT_EQ(compile(), QStringList());
  module->SetProjectProperty(ProjectProp::HtmlBrowseButtons, u"Y"_s);
  EXPECT_EQ(compile(), all);
  EXPECT_EQ(compile(), QStringList());
  // A pass that ends early leaves the pages with mixed options: the next quick compile writes all.
  module->SetProjectProperty(ProjectProp::HtmlBrowseButtons, u"N"_s);
  TOutputRegistry outputs;
  TCompileSession session(*module, outputs);
  auto stopped = NewCompiler();
  CancelOnceIntroIsWritten(session, *stopped);
  stopped->PrepareRun();
  ASSERT_TRUE(stopped->CompileHtmlHelpCheckBasics());
  EXPECT_FALSE(stopped->WriteSources());
  // Intro now has the new option value and Reference still the old one. Going by the dates alone
  // would skip Intro, so the expected full list shows that the unfinished pass was not taken as a
  // complete one.
  EXPECT_EQ(compile(), all);
}

TEST_F(HtmlHelpTest, CancelAfterTheFirstPageEndsAsCancelled) {
  TOutputRegistry outputs;
  TCompileSession session(*module, outputs);
  auto compiler = NewCompiler();
  CancelOnceIntroIsWritten(session, *compiler);
  compiler->PrepareRun();
  ASSERT_TRUE(compiler->CompileHtmlHelpCheckBasics());
  EXPECT_FALSE(compiler->WriteSources());
  // The request arrives after Intro is written and is noticed before Reference is, so the failure
  // is a cancel ahead of a page.
  EXPECT_EQ(compiler->FFailure, THtmlHelpFailure::CancelBeforePage);
  EXPECT_EQ(compiler->FWrittenPages, QStringList{u"Intro"_s});
  // A cancelled pass leaves no project file that would list pages it did not write.
  EXPECT_FALSE(QFileInfo::exists(Out(u"Guide.hhp"_s)));
  // The page written before the cancel keeps its dates for the next quick compile.
  zdb::TADODataSet row(nullptr, u"row"_s);
  row.SetConnection(module->db);
  row.SetCommandText(u"select Properties, ModifiedDateTime from Topics where ID = 2"_s);
  row.Open();
  TPropertyStore store;
  store.LoadFromStoredBytes(row.FieldByName(u"Properties"_s).AsBytes());
  EXPECT_EQ(store.Item(PageProp::QuickCompileRowModified), row.FieldByName(u"ModifiedDateTime"_s).AsString());
  // Two empty values would also pass the comparison above, so this makes sure a date was really
  // stored.
  EXPECT_FALSE(store.Item(PageProp::QuickCompileRowModified).isEmpty());
}


TEST_F(HtmlHelpTest, MissingCompilerIsNamedAndNothingRuns) {
  auto fake = std::make_shared<FakeProcessRunner>();
  // The fake records each start request, so the empty call list below proves that no process was
  // asked for.
  InstallProcessRunner(fake);
  IniWriteString(plIni.IniFile, u"Settings"_s, u"HHC"_s, u"/nowhere/chmcmd"_s);
  const QByteArray path = qgetenv("PATH");
  // Hides a chmcmd installed on this machine, which could otherwise be found in place of the
  // configured path.
  qputenv("PATH", "/nonexistent");
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_HTMLHELP_COMPILER_NOT_RUNNABLE"_s, Ok());
  auto compiler = NewCompiler();
  const bool ok = compiler->CompileHtmlHelp();
  // The variable belongs to the whole test process, so it is restored before any check; the result
  // waits in ok.
  qputenv("PATH", path);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(compiler->FErrorText.contains(u"/nowhere/chmcmd"_s)) << compiler->FErrorText.toStdString();
  EXPECT_TRUE(compiler->FErrorText.contains(u"Settings/HHC"_s)) << compiler->FErrorText.toStdString();
  EXPECT_TRUE(fake->Calls.isEmpty());
  // The missing compiler is reported before any source is written.
  EXPECT_FALSE(QFileInfo::exists(Out(u"Guide.hhp"_s)));
}


// One refused combination of output name and popup kind, with the message key its dialog must
// show.
struct CheckCase {
  const char* name;
  const char* outputName;  // property 7
  const char* popupKind;
  const char* expectedKey;
};
// In the second row the ending .chm is cut first, which leaves My.Help; the full stop still in the
// name is what gets refused.
const CheckCase checkCases[] = {
    {"hash in name", "My#Help", "Html", "IDS_INVALID_CHAR_IN_FILENAME"},
    {"full stop after .chm is cut", "My.Help.chm", "Html", "IDS_INVALID_CHAR_IN_FILENAME"},
    {"blank with WinHelp popups", "My Help", "WinHelp", "IDS_2_NO_SPACES_WHEN_USING_WINHELP_POPUPS"},
};

TEST_F(HtmlHelpTest, PreChecksRefuseAndKeepTheOldOutput) {
  for (const CheckCase& c : checkCases) {
    SCOPED_TRACE(c.name);
    auto compiler = NewCompiler();
    // Runs before the properties of the row are set, so the check has to read the current values
    // itself and not rely on what was prepared.
    compiler->PrepareRun();
    module->SetProjectProperty(ProjectProp::OutputFileName, QLatin1String(c.outputName));
    module->SetProjectProperty(ProjectProp::HtmlPopupKind, QLatin1String(c.popupKind));
    QFile old(Out(u"Guide.chm"_s));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    // Closed at once, so the file is complete on disk and not held open while the check runs.
    old.close();
    dialogs->Expect(TDialogKind::MessageBox, QLatin1String(c.expectedKey), Ok());
    EXPECT_FALSE(compiler->CompileHtmlHelpCheckBasics());
    EXPECT_TRUE(QFileInfo::exists(Out(u"Guide.chm"_s)));
  }
  // No pages at all.
  module->db->Execute(u"DELETE FROM Topics"_s);
  // A valid name again, so the lack of topics is the one complaint left. The popup kind is still
  // WinHelp from the last row, but Guide has no blank.
  module->SetProjectProperty(ProjectProp::OutputFileName, u"Guide"_s);
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_2_NO_TOPICS"_s, Ok());
  EXPECT_FALSE(compiler->CompileHtmlHelpCheckBasics());
}


TEST_F(HtmlHelpTest, CommandLineCompileMakesAChmWithEveryKeptPage) {
  // Needs the real compiler, so machines without it skip the test instead of failing.
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  // The command line run gets the project by its path, so properties held in memory are stored
  // first and the database is closed after that.
  module->db->Execute(u"UPDATE Project SET Properties = ?"_s, {module->rvProperties.ToStoredBytes()});
  module->CloseProjectDatabase();
  const QString settings = tmp.path() + u"/compile.ini"_s;
  {
    QFile f(settings);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The format named here selects the output registered below.
    f.write("[Compile Options]\r\nFormatToCompileTo=htmlhelp\r\n");
  }
  TOutputRegistry outputs;
  RegisterHtmlHelpOutput(outputs);
  QString printed;
  QTextStream out(&printed);
  EXPECT_EQ(RunCommandLineCompile(project, settings, outputs, out), 0) << printed.toStdString();
  const QString chm = Out(u"Guide.chm"_s);
  ASSERT_TRUE(QFileInfo(chm).size() > 0) << printed.toStdString() << ReadAll(Out(u"Guide.err"_s)).constData();
  const std::set<QString> entries = ChmEntries(chm);
  for (const char* name : {"/Intro.html", "/Reference.html", "/Guide.hhc", "/Guide.hhk"}) {
    EXPECT_TRUE(entries.count(QLatin1String(name))) << name;
  }
  for (const char* name : {"/Setup.html", "/Legacy.html"}) EXPECT_FALSE(entries.count(QLatin1String(name))) << name;
  // The log is also written when the compile succeeds, with the exit code in it.
  EXPECT_TRUE(ReadAll(Out(u"Guide.err"_s)).contains("Compiler exit code: 0"));
}


TEST_F(HtmlHelpTest, TranslationCompileIsRefusedNotReplacedByTheBaseLanguage) {
  TOutputRegistry outputs;
  RegisterHtmlHelpOutput(outputs);
  TCompileSession session(*module, outputs);
  session.CompileTranslation = true;
  // The refusal must name this language in its message and leave no project file behind.
  session.TranslationLanguage = u"German"_s;
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_HTMLHELP_TRANSLATION_NOT_AVAILABLE"_s, Ok());
  const TCompileResult result = session.Compile(u"htmlhelp"_s);
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.message.contains(u"German"_s));
  EXPECT_FALSE(QFileInfo::exists(Out(u"Guide.hhp"_s)));
}


// Builds text as the project stores it: the mark FF FE, then two bytes per UTF-16 unit. utf16()
// gives the byte order of the machine, so the mark fits a little-endian one.
QByteArray Utf16Blob(const QString& text) {
  QByteArray blob("\xff\xfe", 2);
  blob.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  return blob;
}

TEST_F(HtmlHelpTest, CharacterSetAndUserSections) {
  const QString greek = CharsetNumberToCharsetName(u"161"_s);
  // An empty name would leave the project without the Greek set and make the checks below fail for
  // an unclear reason.
  ASSERT_FALSE(greek.isEmpty());
  module->SetProjectProperty(ProjectProp::CharsetName, greek);
  module->SetProjectProperty(ProjectProp::DialogFontName, u"Arial"_s);
  module->SetProjectProperty(ProjectProp::DialogFontSize, u"10"_s);
  module->db->Execute(u"UPDATE Topics SET Title = ? WHERE ID = 5"_s, {QString::fromUtf8("Αναφορά")});
  // User sections are UTF-16 with a mark; one that reads "?" adds nothing.
  module->db->Execute(u"UPDATE Project SET HhpOptions = ?, HhpMergeFiles = ?, HhpAlias = ?"_s,
                      {Utf16Blob(u"Auto Index=Yes\r\n"_s), Utf16Blob(u"Other.chm"_s), Utf16Blob(u"?"_s)});
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  ASSERT_TRUE(compiler->CompileHtmlHelpCheckBasics());
  ASSERT_TRUE(compiler->WriteSources());
  // The Greek title has seven letters, so it takes seven bytes in the code page, where UTF-8 would
  // need fourteen.
  const QByteArray hhc = ReadAll(Out(u"Guide.hhc"_s));
  EXPECT_TRUE(hhc.contains("  <param name=\"Font\" value=\"Arial,10,161\">\r\n"));
  // The title in the code page of the character set (1253), not UTF-8.
  EXPECT_TRUE(hhc.contains("value=\"\xc1\xed\xe1\xf6\xef\xf1\xdc\"")) << hhc.constData();
  const QByteArray hhp = ReadAll(Out(u"Guide.hhp"_s));
  EXPECT_TRUE(hhp.contains("Default Font=Arial,10,161\r\n"));
  // The user's option line follows the generated ones and stays inside its section, ahead of
  // [WINDOWS].
  EXPECT_TRUE(hhp.contains("TITLE=The Guide\r\nAuto Index=Yes\r\n \r\n[WINDOWS]")) << hhp.constData();
  // The stored text had no line end, yet the entry in the file gets one.
  EXPECT_TRUE(hhp.contains("[MERGE FILES]\r\nOther.chm\r\n"));
  // The generated aliases run straight into the end of the section, so the stored question mark
  // left no line.
  EXPECT_TRUE(hhp.contains("[ALIAS]\r\nIntro=Intro.html\r\nReference=Reference.html\r\n \r\n[TEXT POPUPS]"));
}


TEST_F(HtmlHelpTest, CompilerFailureIsShownWithItsLog) {
  auto fake = std::make_shared<FakeProcessRunner>();
  fake->OnRun = [](const FakeProcessRunner::TCall&) {
    TProcessResult r;
    // Started with exit code 1 means the compiler ran and failed, which is a different case from
    // one that cannot be started.
    r.started = true;
    r.exitCode = 1;
    r.output = "This HHP CHM project seems corrupt\n";
    return r;
  };
  InstallProcessRunner(fake);
  // Records the request to open the log instead of starting a viewer.
  auto shell = std::make_shared<RecordingShell>();
  InstallShellLauncher(shell);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_HTMLHELP_COMPILE_FAILED"_s, Ok());
  auto compiler = NewCompiler();
  const bool ok = compiler->CompileHtmlHelp();
  // Taken out before the checks, because a failing ASSERT below would return and leave the
  // recording shell installed for later tests.
  InstallShellLauncher(nullptr);
  EXPECT_FALSE(ok);
  // An ASSERT, since the lines below read the first call and need it to exist.
  ASSERT_EQ(fake->Calls.size(), 1);
  EXPECT_EQ(fake->Calls[0].workingDir, output);
  // The compiler runs over a hidden copy that names the part file it writes.
  EXPECT_EQ(fake->Calls[0].args, (QStringList{u"--html-scan"_s, Out(u".Guide.part.hhp"_s)}));
  ASSERT_EQ(shell->Calls.size(), 1);
  EXPECT_EQ(shell->Calls[0].target, Out(u"Guide.err"_s));
  const QByteArray log = ReadAll(Out(u"Guide.err"_s));
  EXPECT_TRUE(log.contains("This HHP CHM project seems corrupt"));
  EXPECT_TRUE(log.contains("Compiler exit code: 1"));
}


}  // namespace

namespace {

TEST_F(HtmlHelpTest, PopupPagesOfThePopupPassAreListed) {
  int id = 40;
  for (const QString& popup : {u"PopOne"_s, u"PopTwo"_s}) {
    module->db->Execute(u"INSERT INTO Popups (ID, Title, ContextString, HelpID) VALUES (?, ?, ?, ?)"_s,
                        {id, popup, popup, id});
    // The page text goes in separately, as a stored document in the RV column.
    module->db->Execute(u"UPDATE Popups SET RV = ? WHERE ID = ?"_s, {PageDocument(u"About "_s + popup), id});
    ++id;
  }
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  ASSERT_TRUE(compiler->CompileHtmlHelpCheckBasics());
  ASSERT_TRUE(compiler->WriteSources());
  const QByteArray hhp = ReadAll(Out(u"Guide.hhp"_s));
  // Fixes the order of the list: popup pages in the order of their rows, then the topic pages.
  EXPECT_TRUE(hhp.contains("TQHtmlPopups.js\r\n\r\nPopOne.html\r\nPopTwo.html\r\nIntro.html\r\n")) << hhp.constData();
  // No text marker is left unreplaced in the project file.
  EXPECT_FALSE(hhp.contains("[$"));
}

// A compile settings file's wxWidgets keys set the boxes of the wxWidgets
// tab: the HTML Help tab's boxes keep what the author left in them.
TEST_F(HtmlHelpTest, ASettingsFilesWxWidgetsKeysSetTheBookBoxesOnly) {
  // The opposite of the N values in the settings file, so a key written to the wrong tab's box
  // would show.
  module->SetProjectProperty(ProjectProp::HtmlNonscrollRegion, u"Y"_s);
  module->SetProjectProperty(ProjectProp::HtmlBrowseButtons, u"Y"_s);
  const QString ini = QFileInfo(project).absolutePath() + u"/book.ini"_s;
  QFile file(ini);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[wxWidgets Options]\r\nIncludeNonscroll=N\r\nAddBrowseButtons=N\r\nAutomaticallySortTheIndex=N\r\n"
             "UserInternationalCharacterSet=Y\r\n");
  // Closing flushes the text, so the compiler finds the whole file when it reads it.
  file.close();
  TOutputRegistry outputs;
  TCompileSession session(*module, outputs);
  session.FCommandLineFormat = u"wxwidgets"_s;
  session.FCommandLineIni = ini;
  THtmlHelpCompiler compiler(*module, &session);
  // Set before PrepareRun, which fills the options from the settings file for this mode.
  compiler.WxMode = true;
  compiler.PrepareRun();
  EXPECT_FALSE(compiler.Options.includeNonscroll);
  EXPECT_FALSE(compiler.Options.addBrowseButtons);
  EXPECT_FALSE(compiler.Options.sortIndex);
  EXPECT_TRUE(compiler.Options.useIntCharset);
  // The values as stored after the run: the sort box holds No although the file says N, while the
  // other boxes keep the single letter. The last two rows are the HTML Help boxes, still Y.
  const std::pair<int, const char16_t*> stored[] = {
      {ProjectProp::WxNonscrollRegion, u"N"},   {ProjectProp::WxBrowseButtons, u"N"},
      {ProjectProp::WxSortIndex, u"No"},        {ProjectProp::InternationalCharset, u"Y"},
      {ProjectProp::HtmlNonscrollRegion, u"Y"}, {ProjectProp::HtmlBrowseButtons, u"Y"},
  };
  for (const auto& [property, value] : stored)
    EXPECT_EQ(module->GetProjectProperty(property), QString::fromUtf16(value)) << "property " << property;
}

}  // namespace
