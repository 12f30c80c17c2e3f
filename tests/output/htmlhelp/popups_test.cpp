// popups_test.cpp
//
// Popups of the kinds other than HTML pages: the three text popup files
// (golden), how a topic page calls a text or WinHelp popup, the files listed
// for the compiler and compiled into the .chm by the real chmcmd, and the
// WinHelp popup sources (project file, RTF read back by LibreOffice) with the
// compiler missing, a stand-in that makes the popups help file and one that
// makes none.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include "htmlhelp_fixture.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "compile/compile_registry.h"
#include "compile/compile_session.h"
#include "output/htmlhelp/chm_compiler.h"
#include "output/htmlhelp/htmlhelp_compiler.h"
#include "output/winhelp/winhelp_compiler.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

using namespace zeruzi;
using namespace zeruzi::test;
using namespace Qt::StringLiterals;

namespace {

// Builds a stored popup body with one paragraph per string. The last argument of AddNL is the
// paragraph style, and 0 begins a new paragraph each time, so an empty string becomes an empty
// paragraph, which the text popup rules depend on.
QByteArray Paragraphs(const QStringList& paragraphs) {
  rv::TRichViewEdit editor;
  for (const QString& p : paragraphs) editor.RVData()->AddNL(p, 0, 0);
  return StoredDocument(editor);
}

// The helpers write straight to the project database, bypassing the program's own editing code.
// Tests put their rows and properties in place before they prepare the compiler run.
class PopupsTest : public HtmlHelpTest {
 protected:
  // The help id is derived from the row id: popup 1 gets 9001. The WinHelp tests expect that
  // number in the [MAP] section and wherever [$HELPID] is replaced. An empty document stands for a
  // popup with no body.
  void AddPopup(int id, const QString& title, const QString& cs, const QByteArray& document) {
    module->db->Execute(u"INSERT INTO Popups (ID, Title, ContextString, HelpID) VALUES (?, ?, ?, ?)"_s,
                        {id, title, cs, 9000 + id});
    module->db->Execute(u"UPDATE Popups SET RV = ? WHERE ID = ?"_s, {document, id});
  }
  // The source is fixed to Intro, so the row only matters once LinkFromIntro places an item with
  // the same link id in that topic's body. Type 'P' makes it a popup link.
  void AddPopupLink(int linkId, const QString& to) {
    module->db->Execute(u"INSERT INTO Links (LinkID, LinkToCS, LinkType, LinkFromCS) VALUES (?, ?, 'P', 'Intro')"_s,
                        {linkId, to});
  }
  // Intro's body: a popup link to each link id.
  void LinkFromIntro(const QList<int>& linkIds) {
    rv::TRichViewEdit editor;
    rv::TFontInfo link;
    link.Jump = true;
    // AddTextStyle returns the index of the new style. The link items must use that index, because
    // the Jump flag on the style is what makes an item a hyperlink.
    const int linkStyle = editor.Style()->AddTextStyle(link);
    editor.RVData()->AddNL(u"See:"_s, 0, 0);
    for (int id : linkIds) {
      editor.RVData()->AddNL(u"popup %1"_s.arg(id), linkStyle, 0);
      // The tag ties the text to its row in Links: an item tagged "501" is the link with LinkID
      // 501. It has to be set right after AddNL, while the new item is still the last one.
      editor.RVData()->SetItemTag(editor.RVData()->ItemCount() - 1, QString::number(id));
    }
    // Replaces the whole body of topic 2, so a second call would drop the links of the first. Pass
    // all link ids in one list.
    module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 2"_s, {StoredDocument(editor)});
  }
};

TEST_F(PopupsTest, TextPopupsAreWrittenAsUtf8AndCompiled) {
  module->SetProjectProperty(ProjectProp::HtmlPopupKind, u"Text"_s);
  // Differs from the Arial that the script file names when a test leaves this property alone, as
  // the next test shows.
  module->SetProjectProperty(ProjectProp::DialogFontName, u"Tahoma"_s);
  // Only the first paragraph counts; quotes become single quotes; a hyphen
  // becomes "_" in the script name, the topic line and the header.
  AddPopup(1, u"Quotes"_s, u"pop-quotes"_s,
           Paragraphs({u"He said \"yes\" in [$title] \\ </script>"_s, u"Second paragraph."_s}));
  // One leading empty paragraph is skipped; Cyrillic text stays as it is.
  AddPopup(2, u"Всплывающее"_s, u"PopCyr"_s, Paragraphs({u""_s, u"Текст окна [$TITLE]"_s, u"Третий"_s}));
  // Two empty paragraphs in front: the first is skipped and the second is then the one that
  // counts, so "Late" must not become the popup's text.
  AddPopup(3, u"Empty"_s, u"PopEmpty"_s, Paragraphs({u""_s, u""_s, u"Late"_s}));
  // The link uses the context string with its hyphen. Only the script name derived from it
  // changes, to popup_pop_quotes.
  AddPopupLink(501, u"pop-quotes"_s);
  AddPopupLink(502, u"PopCyr"_s);
  LinkFromIntro({501, 502});

  // The usual order of a run: PrepareRun, then the basic checks, then WriteSources. The last two
  // return false on failure, so a test stops there instead of comparing files that were not
  // written.
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  ASSERT_TRUE(compiler->CompileHtmlHelpCheckBasics());
  ASSERT_TRUE(compiler->WriteSources()) << compiler->FErrorText.toStdString();
  CompareWithGolden(Out(u"CSGuide.txt"_s), u"text_popups/CSGuide.txt"_s);
  CompareWithGolden(Out(u"CSGuide.h"_s), u"text_popups/CSGuide.h"_s);
  CompareWithGolden(Out(u"CSGuide.js"_s), u"text_popups/CSGuide.js"_s);

  const QByteArray page = ReadAll(Out(u"Intro.html"_s));
  // The page needs three parts that fit together: the script that defines popFont and the popup
  // variables, the TxtPopup object, and links that call the object with those names. A link
  // without either of the others would do nothing.
  EXPECT_TRUE(page.contains("src=\"CSGuide.js\"")) << page.constData();
  EXPECT_FALSE(page.contains("TQHtmlPopups.js"));
  EXPECT_TRUE(page.contains("<object id=TxtPopup")) << page.constData();
  EXPECT_TRUE(page.contains("href=\"JavaScript:TxtPopup.TextPopup(popup_pop_quotes,popFont,7,7,-1,-1)\"")) << page.constData();
  EXPECT_TRUE(page.contains("href=\"JavaScript:TxtPopup.TextPopup(popup_PopCyr,popFont,7,7,-1,-1)\""));

  const QByteArray hhp = ReadAll(compiler->HhpPath());
  // Matches the two names as adjacent whole lines, so the order and the line ends are checked too.
  EXPECT_TRUE(hhp.contains("\r\nCSGuide.txt\r\nCSGuide.js\r\n")) << hhp.constData();
  // The compiler takes no map of contexts that share one file.
  EXPECT_FALSE(hhp.contains("#include CSGuide.h"));
  EXPECT_TRUE(hhp.contains("[TEXT POPUPS]\r\nCSGuide.txt\r\nCSGuide.h\r\n")) << hhp.constData();

  // The real compiler takes the project file with its text popups.
  const TChmRunResult result = RunHtmlHelpCompiler(compiler->HhpPath(), compiler->CompilerPath, nullptr);
  // Must come before the entries are read, since a failed run has no .chm to list. The compiler's
  // error output is printed to show the cause.
  ASSERT_TRUE(result.ok) << ReadAll(result.errPath).constData();
  const std::set<QString> entries = ChmEntries(result.chmPath);
  for (const char* file : {"/CSGuide.txt", "/CSGuide.js", "/Intro.html"}) EXPECT_TRUE(entries.count(QLatin1String(file))) << file;
}

// With no popup rows the three files are still made, because the project file and the pages refer
// to them by name. Whole files are compared, so a stray byte fails the test.
TEST_F(PopupsTest, NoPopupsStillWritesTheFirstLines) {
  module->SetProjectProperty(ProjectProp::HtmlPopupKind, u"Text"_s);
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  ASSERT_TRUE(compiler->CompileHtmlHelpCheckBasics());
  ASSERT_TRUE(compiler->WriteSources()) << compiler->FErrorText.toStdString();
  EXPECT_EQ(ReadAll(Out(u"CSGuide.txt"_s)), QByteArray("\xEF\xBB\xBF \r\n"));
  EXPECT_EQ(ReadAll(Out(u"CSGuide.h"_s)), QByteArray("\xEF\xBB\xBF \r\n\r\n"));
  // EF BB BF is the UTF-8 byte order mark. The hex escape ends at "p" because that is no hex
  // digit; text starting with 0-9 or a-f would be swallowed by the escape and would need a
  // separate string literal.
  EXPECT_EQ(ReadAll(Out(u"CSGuide.js"_s)), QByteArray("\xEF\xBB\xBFpopFont=\"Arial,8\"\r\n"));
}

TEST_F(PopupsTest, TextPopupFileThatCannotBeSavedFailsTheRun) {
  module->SetProjectProperty(ProjectProp::HtmlPopupKind, u"Text"_s);
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  ASSERT_TRUE(compiler->CompileHtmlHelpCheckBasics());
  // A folder where the header file goes.
  ASSERT_TRUE(QDir().mkpath(Out(u"CSGuide.h"_s)));
  // This compiler reports through a message box, so the expected box and its answer are registered
  // before WriteSources opens it. The WinHelp fixture below runs with a command line session and
  // expects no box.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_FILE_COULD_NOT_BE_SAVED"_s, Ok());
  EXPECT_FALSE(compiler->WriteSources());
  EXPECT_TRUE(compiler->FErrorText.contains(Out(u"CSGuide.h"_s))) << compiler->FErrorText.toStdString();
}

// A popup document: text, then each link as (text, link id), then more text.
QByteArray WithLinks(const QString& before, const QList<std::pair<QString, int>>& links, const QString& after) {
  rv::TRichViewEdit editor;
  rv::TFontInfo link;
  link.Jump = true;
  const int linkStyle = editor.Style()->AddTextStyle(link);
  editor.RVData()->AddNL(before, 0, 0);
  for (const auto& [text, id] : links) {
    // The -1 continues the current paragraph, where 0 would start a new one. The text before, the
    // links and the text after must form one line for the check on "About Pop 9001: see the
    // intro".
    editor.RVData()->AddNL(text, linkStyle, -1);
    editor.RVData()->SetItemTag(editor.RVData()->ItemCount() - 1, QString::number(id));
  }
  editor.RVData()->AddNL(after, 0, -1);
  return StoredDocument(editor);
}

// Sets up four popups of which two may reach the output: PopOne, with text and three kinds of
// link, and PopEmpty, with no body. PopOut and PopRevised must be left out, and the counts of 2 in
// the tests rest on that.
class WinHelpPopupsTest : public PopupsTest {
 protected:
  void SetUp() override {
    // The base class comes first, because the lines after it use the module it sets up.
    PopupsTest::SetUp();
    module->SetProjectProperty(ProjectProp::HtmlPopupKind, u"WinHelp"_s);
    module->SetProjectProperty(ProjectProp::HelpLanguage, u"English (United States)"_s);
    module->SetProjectProperty(ProjectProp::CharsetName, u"ANSI"_s);
    // Variables are nested here: the body asks for the title, and the title asks for the help id,
    // so the text must read "About Pop 9001". The typed [$#2BAR] looks like a marker of the popup
    // writer and has to come through untouched.
    AddPopup(1, u"Pop [$HELPID]"_s, u"PopOne"_s,
             WithLinks(u"About [$title]: see "_s, {{u"the intro"_s, 610}, {u"our site"_s, 611}, {u"an ftp"_s, 612}},
                       u" and typed [$#2BAR] stays."_s));
    // A popup with no body still needs its footnotes and its [MAP] line, or a call to it would
    // find no topic.
    AddPopup(2, u"Empty"_s, u"PopEmpty"_s, QByteArray());
    AddPopup(3, u"Left out"_s, u"PopOut"_s, Paragraphs({u"Not for HTML Help"_s}));
    module->db->Execute(u"UPDATE Popups SET ExcludeHtmlHelp = 1 WHERE ID = 3"_s);
    AddPopup(4, u"Revised"_s, u"PopRevised"_s, Paragraphs({u"Conditions leave it out"_s}));
    module->db->Execute(u"UPDATE Popups SET Revised = 1 WHERE ID = 4"_s);
    // The bookmark has a space and brackets on purpose. Topic and bookmark together are expected
    // as the jump target IntroPart, with the space and the "[2]" gone.
    module->db->Execute(u"INSERT INTO Links (LinkID, LinkToCS, LinkType, LinkFromCS, Bookmark) "
                        "VALUES (610, 'Intro', 'T', 'PopOne', 'Part [2]')"_s);
    // The two internet links are written differently: this address without a scheme becomes an !EF
    // macro, while the ftp address below becomes the target of an ordinary jump code.
    module->db->Execute(u"INSERT INTO Links (LinkID, LinkToCS, LinkType, LinkFromCS) "
                        "VALUES (611, 'www.example.com', 'I', 'PopOne')"_s);
    module->db->Execute(u"INSERT INTO Links (LinkID, LinkToCS, LinkType, LinkFromCS) "
                        "VALUES (612, 'ftp://files.example.org/readme', 'I', 'PopOne')"_s);
    AddPopupLink(601, u"PopOne"_s);
    LinkFromIntro({601});
  }

  // A compiler with the WinHelp output's popup writer, in a run that reports
  // on the command line (no message boxes).
  bool WriteSources(const QString& hcw = {}) {
    // Written on each call, so the default empty string really means that no WinHelp compiler is
    // set, whatever the settings file held before.
    IniWriteString(plIni.IniFile, u"Settings"_s, u"HCW"_s, hcw);
    session = std::make_unique<TCompileSession>(*module, outputs);
    session->FCommandLineFormat = u"htmlhelp"_s;
    compiler = std::make_unique<THtmlHelpCompiler>(*module, session.get());
    // A fixed clock keeps the output the same from run to run.
    compiler->Now = [] { return QDateTime(QDate(2026, 12, 17), QTime(9, 30, 0)); };
    // This hook connects the WinHelp writer to the HTML Help compiler. Without it the run only
    // warns that WinHelp popups are not available, as a later test shows.
    compiler->Hooks.WriteWinHelpPopups = &WriteWinHelpPopupSources;
    compiler->PrepareRun();
    // EXPECT rather than ASSERT: a failing ASSERT returns without a value, which does not compile
    // in a function that returns bool.
    EXPECT_TRUE(compiler->CompileHtmlHelpCheckBasics());
    return compiler->WriteSources();
  }

  // Writes a shell script that takes the place of the WinHelp compiler. The body sees the
  // compiler's arguments as $1, $2 and so on, and its exit code is that of its last command unless
  // it exits earlier.
  QString FakeCompiler(const QString& body) {
    const QString path = tmp.filePath(u"hcw.sh"_s);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("#!/bin/sh\n" + body + "\n").toUtf8());
    f.close();
    // The script is started as a program, so it needs the execute permission as well as its first
    // line.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
  }

  // Members are destroyed in reverse order: first the compiler, which was given a plain pointer to
  // the session, then the session, which was built on the registry. Keep this order of
  // declaration.
  TOutputRegistry outputs;
  std::unique_ptr<TCompileSession> session;
  std::unique_ptr<THtmlHelpCompiler> compiler;
};

// A missing WinHelp compiler is a warning and not an error: WriteSources succeeds, and the sources
// stay behind for compiling by hand.
TEST_F(WinHelpPopupsTest, SourcesAreWrittenAndTheMissingCompilerIsNamed) {
  ASSERT_TRUE(WriteSources()) << compiler->FErrorText.toStdString();
  const QByteArray page = ReadAll(Out(u"Intro.html"_s));
  // The link id 601 names the object, and the href calls that same name, so both checks must
  // agree. Item1 is the help file and Item2 the context string of the popup.
  EXPECT_TRUE(page.contains("href=\"JavaScript:TQWHPop601.Click()\"")) << page.constData();
  EXPECT_TRUE(page.contains("<object id=\"TQWHPop601\" type=\"application/x-oleobject\"\r\n"
                            "    classid=\"clsid:adb880a6-d8ff-11cf-9377-00aa003b7a11\">\r\n"
                            "    <param name=\"Command\" value=\"WinHelp, Popup\">\r\n"
                            "    <param name=\"Item1\" value=\"GuidePopups.hlp\">\r\n"
                            "    <param name=\"Item2\" value=\"PopOne\">\r\n</object>"))
      << page.constData();

  // The popups project file, line by line, in the WinHelp code page.
  EXPECT_EQ(ReadAll(Out(u"GuidePopups.hpj"_s)),
            QByteArray("\r\n[Options]\r\nLCID=0x0409 0x0 0x0 ;English (United States)\r\nTITLE=WinHelp Popups\r\n"
                       "CHARSET=0\r\nBMROOT=..\\Images\r\n\r\n[Windows]\r\nmain=\"\",,,,\r\n\r\n[Bitmaps]\r\n\r\n"
                       "[Files]\r\nGuidePopups.rtf\r\n\r\n[MAP]\r\nPopOne 9001\r\nPopEmpty 9002\r\n"));

  // The popup file: a "#" and a "$" footnote per popup, WinHelp link codes,
  // the author's marker-like text as typed, no marker of the pass left.
  const QByteArray rtf = ReadAll(Out(u"GuidePopups.rtf"_s));
  // The closing brace in "[$#2BAR]}" matters: it matches a marker left at the end of an RTF group
  // but not the author's typed "[$#2BAR] stays.", which the next line requires.
  for (const char* marker : {"[$#FOOTNOTE", "[$#2BAR]}", "[\\'01"}) EXPECT_FALSE(rtf.contains(marker)) << marker;
  EXPECT_TRUE(rtf.contains("typed [$#2BAR] stays.")) << rtf.constData();
  // In WinHelp sources a "#" footnote holds the context string and a "$" footnote the title. Two
  // of each means PopOne and PopEmpty; a left-out popup that slipped in would raise the count.
  EXPECT_EQ(rtf.count("{\\cs16\\super #{\\*\\footnote"), 2) << rtf.constData();
  EXPECT_EQ(rtf.count("{\\cs16\\super ${\\*\\footnote"), 2);
  const struct {
    // Each code includes its closing brace, so a target with anything extra after it does not
    // match.
    const char* code;
  } codes[] = {{"\\uldb\\v IntroPart}"}, {"\\v !EF(\"www.example.com\",\"\",5,\"\")}"}, {"\\uldb\\v ftp://files.example.org/readme}"}};
  for (const auto& c : codes) EXPECT_TRUE(rtf.contains(c.code)) << c.code << "\n" << rtf.constData();
  EXPECT_FALSE(rtf.contains("Not for HTML Help"));
  EXPECT_FALSE(rtf.contains("Conditions leave it out"));
  // An unbalanced group would make the RTF unreadable from that point on. The plain count works
  // because the popup texts contain no braces of their own.
  EXPECT_EQ(rtf.count('{'), rtf.count('}'));

  // The warning names the setting and the folder the sources really are in.
  ASSERT_EQ(compiler->FWarnings.size(), 1);
  EXPECT_EQ(compiler->FWarnings[0],
            GetUIText(u"IDS_2_HCW_POPUPS_COMPILER_MISSING"_s)
                .replace(u"%s"_s, u"the \"WinHelp compiler (program or folder)\" box in Program Settings is empty"_s));
  EXPECT_TRUE(compiler->FWarnings[0].contains(u"written to the HtmlHelp folder"_s)) << compiler->FWarnings[0].toStdString();
  EXPECT_FALSE(compiler->FWarnings[0].contains(u"WinHelp folder"_s)) << compiler->FWarnings[0].toStdString();
  EXPECT_FALSE(QFileInfo::exists(Out(u"GuidePopups.hlp"_s)));

  // LibreOffice reads the popup file back with its footnotes and texts.
  const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
  // A skip leaves the test at this point, so the checks that need no extra program stand above it.
  if (soffice.isEmpty()) GTEST_SKIP() << "soffice is not installed";
  QProcess lo;
  // A profile folder of its own keeps the conversion apart from a LibreOffice that is already
  // open, which could otherwise take over the request. The setting expects a file URL, not a plain
  // path.
  lo.start(soffice, {u"-env:UserInstallation="_s + QUrl::fromLocalFile(tmp.filePath(u"lo"_s)).toString(), u"--headless"_s,
                     u"--norestore"_s, u"--convert-to"_s, u"html"_s, u"--outdir"_s, tmp.filePath(u"html"_s),
                     Out(u"GuidePopups.rtf"_s)});
  // Up to four minutes, since the first start with a new profile is slow.
  ASSERT_TRUE(lo.waitForFinished(240000));
  // Dropping the tags and then collapsing white space lets a phrase match even where the HTML
  // splits it, as between "see" and the link text "the intro".
  const QString text = QString::fromUtf8(ReadAll(tmp.filePath(u"html/GuidePopups.html"_s)))
                           .remove(QRegularExpression(u"<[^>]*>"_s))
                           .simplified();
  for (const char* expected : {"# PopOne", "$ Pop 9001", "# PopEmpty", "$ Empty", "About Pop 9001: see the intro",
                               "typed [$#2BAR] stays."}) {
    EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
  }
}

TEST_F(WinHelpPopupsTest, TheCompilerMakesThePopupsHelpFile) {
  const QString hcw = FakeCompiler(u"test \"$1\" = /c && test \"$2\" = /e && test -f \"$3\" || exit 3\n"
                                   "grep -q GuidePopups.rtf \"$3\" && printf 'help' > GuidePopups.hlp"_s);
  ASSERT_TRUE(WriteSources(hcw)) << compiler->FErrorText.toStdString();
  EXPECT_EQ(ReadAll(Out(u"GuidePopups.hlp"_s)), QByteArray("help"));
  EXPECT_TRUE(compiler->FWarnings.isEmpty()) << compiler->FWarnings.join(u'\n').toStdString();
}

TEST_F(WinHelpPopupsTest, ACompilerThatMakesNoHelpFileIsReported) {
  // A popups help file of an earlier run does not pass for this run's.
  QFile old(Out(u"GuidePopups.hlp"_s));
  // The output folder may not exist before a run, so it is made before the old help file is put
  // there.
  ASSERT_TRUE(QDir().mkpath(output) && old.open(QIODevice::WriteOnly));
  old.write("old");
  old.close();
  ASSERT_TRUE(WriteSources(FakeCompiler(u"exit 0"_s))) << compiler->FErrorText.toStdString();
  EXPECT_FALSE(QFileInfo::exists(Out(u"GuidePopups.hlp"_s)));
  ASSERT_EQ(compiler->FWarnings.size(), 1);
  EXPECT_TRUE(compiler->FWarnings[0].contains(u"made no popups help file"_s)) << compiler->FWarnings[0].toStdString();
}

TEST_F(WinHelpPopupsTest, APopupFileThatCannotBeSavedFailsTheRun) {
  // A folder with the name of the RTF file makes saving it fail.
  ASSERT_TRUE(QDir().mkpath(Out(u"GuidePopups.rtf"_s)));
  EXPECT_FALSE(WriteSources());
  EXPECT_TRUE(compiler->FErrorText.contains(u"GuidePopups.rtf"_s)) << compiler->FErrorText.toStdString();
  // No project file may be left that lists an RTF which was never saved.
  EXPECT_FALSE(QFileInfo::exists(Out(u"GuidePopups.hpj"_s)));
}

// This test sets no popup writer on the compiler. The run must still succeed, with one warning and
// no popup sources.
TEST_F(PopupsTest, WinHelpPopupsWithoutTheirWriterAreWarnedAbout) {
  module->SetProjectProperty(ProjectProp::HtmlPopupKind, u"WinHelp"_s);
  AddPopup(1, u"Pop"_s, u"PopOne"_s, Paragraphs({u"Text"_s}));
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  ASSERT_TRUE(compiler->CompileHtmlHelpCheckBasics());
  ASSERT_TRUE(compiler->WriteSources()) << compiler->FErrorText.toStdString();
  ASSERT_EQ(compiler->FWarnings.size(), 1);
  EXPECT_TRUE(compiler->FWarnings[0].contains(u"WinHelp popups are not available"_s));
  EXPECT_FALSE(QFileInfo::exists(Out(u"GuidePopups.rtf"_s)));
}

TEST_F(PopupsTest, FlyoversShowThePopupBesideItsLink) {
  module->SetProjectProperty(ProjectProp::HtmlPopupKind, u"Flyover"_s);
  AddPopup(1, u"Fly"_s, u"PopFly"_s, Paragraphs({u"The flyover text of [$TITLE]."_s}));
  AddPopupLink(701, u"PopFly"_s);
  LinkFromIntro({701});
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  ASSERT_TRUE(compiler->CompileHtmlHelpCheckBasics());
  ASSERT_TRUE(compiler->WriteSources()) << compiler->FErrorText.toStdString();
  const QByteArray page = ReadAll(Out(u"Intro.html"_s));
  // The id in the mouse handler must equal the id of the div checked next, and the width 250
  // appears in both the call and the div's style.
  EXPECT_TRUE(page.contains("href=\"JavaScript:void(0);\" onMouseover=\"TQDisplayFlyoverPopup('TQFlyoverPopup1',250)\" "
                            "onMouseout=\"TQHideFlyoverPopup()\"")) << page.constData();
  EXPECT_TRUE(page.contains("<div id=\"TQFlyoverPopup1\" class=\"TQFlyoverPopupStyle\" style=\"width: 250px\">"));
  EXPECT_TRUE(page.contains("The flyover text of Fly."));
  EXPECT_TRUE(page.contains("src=\"TQFlyoverPopups.js\"") && page.contains("href=\"TQFlyoverPopupStyle.css\""));
  // The theme the program ships fills every placeholder.
  const QByteArray script = ReadAll(Out(u"TQFlyoverPopups.js"_s));
  const QByteArray style = ReadAll(Out(u"TQFlyoverPopupStyle.css"_s));
  // "[$" opens a placeholder, so finding it in the output would mean the theme left one unfilled.
  EXPECT_FALSE(script.contains("[$")) << script.constData();
  EXPECT_FALSE(style.contains("[$")) << style.constData();
  EXPECT_TRUE(script.contains("var TQFlyoverDownArrow = \"Images/LongArrowDownPaleBlue.png\";"));
  EXPECT_TRUE(style.contains("background-color: #d5e5fa;"));
  // The test sets no theme, so this is the one a project gets by default, and the image names and
  // colour above belong to it.
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::FlyoverTheme), u"Long Arrow Pale Blue"_s);
  const QByteArray hhp = ReadAll(compiler->HhpPath());
  // The arrow images have to be listed as well, because the .chm can show only files compiled into
  // it.
  EXPECT_TRUE(hhp.contains("TQFlyoverPopups.js\r\nTQFlyoverPopupStyle.css\r\nImages/LongArrowDownPaleBlue.png\r\n"
                           "Images/LongArrowUpPaleBlue.png\r\n")) << hhp.constData();

  const TChmRunResult result = RunHtmlHelpCompiler(compiler->HhpPath(), compiler->CompilerPath, nullptr);
  ASSERT_TRUE(result.ok) << ReadAll(result.errPath).constData();
  const std::set<QString> entries = ChmEntries(result.chmPath);
  for (const char* file : {"/TQFlyoverPopups.js", "/TQFlyoverPopupStyle.css", "/Images/LongArrowUpPaleBlue.png", "/Intro.html"}) {
    EXPECT_TRUE(entries.count(QLatin1String(file))) << file;
  }

  // In a browser: pointing at the link shows the popup under it, leaving hides it.
  if (Chromium().isEmpty()) GTEST_SKIP() << "Chromium is not installed";
  QByteArray probe = page;
  // Goes in just before the closing body tag, so the link and popup exist when the script runs. It
  // reports the popup's display value, whether its top is at or below the link's bottom, and the
  // number of up arrows: "block,true,1". After the mouse leaves, the display must be "none".
  probe.insert(probe.lastIndexOf("</body>"), R"(<script>
    var link = document.querySelector("a[onMouseover]");
    var popup = document.getElementById("TQFlyoverPopup1");
    link.dispatchEvent(new MouseEvent("mouseover", {bubbles: true}));
    var shown = getComputedStyle(popup).display + "," + (popup.getBoundingClientRect().top >= link.getBoundingClientRect().bottom) +
                "," + document.querySelectorAll("img[src$='LongArrowUpPaleBlue.png']").length;
    link.dispatchEvent(new MouseEvent("mouseout", {bubbles: true}));
    var report = document.createElement("pre");
    report.id = "TQReport";
    report.textContent = shown + " then " + getComputedStyle(popup).display;
    document.body.appendChild(report);
  </script>)");
  // Saved beside the real page, because the script, style sheet and images are referred to by
  // relative paths.
  const QString probeFile = Out(u"Intro_probe.html"_s);
  QFile out(probeFile);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(probe);
  out.close();
  const QString dom = DumpDom(probeFile);
  EXPECT_TRUE(dom.contains(u"<pre id=\"TQReport\">block,true,1 then none</pre>"_s)) << dom.toStdString();
}

// The page and its popup each have a text style 1 of their own: the page's a
// 36 pt bold heading, the popup's a 9 pt italic note. Shown over the page,
// the popup's words keep the popup's look.
TEST_F(PopupsTest, AFlyoverKeepsThePopupsOwnLookOnThePageThatShowsIt) {
  // Style numbers are local to each document, so style 1 of the popup and style 1 of the page meet
  // on one page. If both were written under the same class name, one look would override the
  // other.
  module->SetProjectProperty(ProjectProp::HtmlPopupKind, u"Flyover"_s);
  {
    rv::TRichViewEdit popup;
    rv::TFontInfo note;
    note.Size = 9;
    note.Style = rv::fsItalic;
    note.Standard = false;
    const int noteStyle = popup.Style()->AddTextStyle(note);
    // The test proves something only if the two numbers clash, so both documents assert that their
    // style is number 1.
    ASSERT_EQ(noteStyle, 1);
    popup.RVData()->AddNL(u"Grind the beans medium-fine."_s, noteStyle, 0);
    AddPopup(1, u"Grind tip"_s, u"GrindTip"_s, StoredDocument(popup));
  }
  AddPopupLink(701, u"GrindTip"_s);
  {
    rv::TRichViewEdit page;
    rv::TFontInfo heading;
    heading.Size = 36;
    heading.Style = rv::fsBold;
    heading.Standard = false;
    ASSERT_EQ(page.Style()->AddTextStyle(heading), 1);
    rv::TFontInfo link;
    link.Jump = true;
    const int linkStyle = page.Style()->AddTextStyle(link);
    page.RVData()->AddNL(u"Brewing coffee"_s, 1, 0);
    page.RVData()->AddNL(u"a grind tip"_s, linkStyle, 0);
    page.RVData()->SetItemTag(page.RVData()->ItemCount() - 1, u"701"_s);
    module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 2"_s, {StoredDocument(page)});
  }
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  ASSERT_TRUE(compiler->CompileHtmlHelpCheckBasics());
  ASSERT_TRUE(compiler->WriteSources()) << compiler->FErrorText.toStdString();
  const QByteArray html = ReadAll(Out(u"Intro.html"_s));
  // Checked ahead of the skip, so even without a browser the test shows that the popup's text
  // reached the page.
  ASSERT_TRUE(html.contains("Grind the beans medium-fine.")) << html.constData();
  if (Chromium().isEmpty()) GTEST_SKIP() << "Chromium is not installed";
  QByteArray probe = html;
  // textNode returns the element around the first text that contains the words, whose computed
  // style is what a reader sees. The probe's own script also contains "Brewing coffee", but it
  // stands last in the body, so the real heading is found first. Missing words give null, the
  // script then fails, and no report is written.
  probe.insert(probe.lastIndexOf("</body>"), R"(<script>
    function textNode(root, words) {
      var walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
      while (walker.nextNode()) if (walker.currentNode.nodeValue.indexOf(words) >= 0) return walker.currentNode.parentNode;
      return null;
    }
    var popup = textNode(document.getElementById("TQFlyoverPopup1"), "Grind the beans");
    var heading = textNode(document.body, "Brewing coffee");
    var look = function (e) { var s = getComputedStyle(e); return s.fontSize + " " + s.fontWeight + " " + s.fontStyle; };
    var report = document.createElement("pre");
    report.id = "TQReport";
    report.textContent = "popup=" + look(popup) + ";heading=" + look(heading);
    document.body.appendChild(report);
  </script>)");
  const QString probeFile = Out(u"Intro_probe.html"_s);
  QFile out(probeFile);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(probe);
  out.close();
  const QString dom = DumpDom(probeFile);
  // Browsers count 96 px to 72 pt, so 9 pt is 12px and 36 pt is 48px. Weight 400 is normal and 700
  // bold: the popup must be italic without taking on the heading's size or weight.
  EXPECT_TRUE(dom.contains(u"popup=12px 400 italic;heading=48px 700 normal"_s))
      << html.mid(html.indexOf("<div id=\"TQFlyoverPopup1")).constData();
}

// Needs no project, so it is a plain TEST. The generated script and the page links must use the
// same variable name, or a link would call something undefined.
TEST(TextPopupVariableTest, NamesAScriptCanHold) {
  const struct {
    const char16_t* contextString;
    const char16_t* variable;
  } cases[] = {
      {u"Plain", u"popup_Plain"},
      {u"with-hyphen-s", u"popup_with_hyphen_s"},
      {u"dot.and space", u"popup_dot_and_space"},
      {u"Ünïcode", u"popup__n_code"},
  };
  // Every character outside the plain ASCII letters becomes one underscore in these cases.
  // "Ünïcode" turns into "_n_code", which after the prefix "popup_" gives two underscores in a
  // row.
  for (const auto& c : cases) {
    EXPECT_EQ(TextPopupVariable(QString::fromUtf16(c.contextString)), QString::fromUtf16(c.variable));
  }
}

}  // namespace
