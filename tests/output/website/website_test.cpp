// website_test.cpp
//
// The web-site compile on a real project made from the template: the files
// of the site, the checks that refuse before anything is written, the
// contents data, the home, top and index pages, the search script, and the
// search run by headless Chromium from disk.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

#include "app/ini_helpers.h"
#include "app/plini.h"
#include "compile/compile_registry.h"
#include "compile/compile_session.h"
#include "editing/variables.h"
#include "htmlhelp_fixture.h"
#include "output/website/website_compiler.h"
#include "output/website/website_output.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvcontrol.h"
#include "platform/sys/paths.h"
#include "store/property_indexes.h"

using namespace Qt::StringLiterals;

namespace zeruzi::test {
namespace {

// The DOM Chromium holds after loading the address and running its scripts.
QString DumpUrl(const QString& url) {
  // The address goes in as its own argument, so no shell touches quotes or percent signs in it.
  // The virtual time budget lets Chromium run the page's timers ahead by 3000 ms before it dumps
  // the DOM.
  QProcess browser;
  browser.start(Chromium(), {u"--headless"_s, u"--no-sandbox"_s, u"--disable-gpu"_s, u"--virtual-time-budget=3000"_s,
                             u"--dump-dom"_s, url});
  // After a minute the browser is killed and waited for, so that the QProcess is not destroyed
  // while its program still runs. The caller then gets an empty DOM, which Found turns into -1.
  if (!browser.waitForFinished(60000)) {
    browser.kill();
    browser.waitForFinished();
    return {};
  }
  return QString::fromUtf8(browser.readAllStandardOutput());
}

// Lines of the written file, without the byte-order mark.
QStringList Lines(const QString& path) {
  QByteArray bytes = ReadAll(path);
  // The mark is three bytes long. Empty lines are dropped by the split below, so an index into the
  // result counts non-empty lines only, and a lone line feed stays inside its line.
  if (bytes.startsWith("\xef\xbb\xbf")) bytes = bytes.mid(3);
  return QString::fromUtf8(bytes).split(u"\r\n"_s, Qt::SkipEmptyParts);
}

// Gives every test a project with two pages that go into the site, Intro (ID 2) and Reference (ID
// 5), and a session with the compile settings. Compile runs the compiler straight on that session,
// without the output registry, and the tests then read the written files through Site or load them
// in the browser through Results.
class WebsiteTest : public HtmlHelpTest {
 protected:
  void SetUp() override {
    // The base class must run first: the module and the project path used below come from it.
    HtmlHelpTest::SetUp();
    plIni.DirTemplates = QStringLiteral(ZERUZI_TEMPLATES_DIR);
    site = QFileInfo(project).absolutePath() + u"/Website"_s;
    plIni.DirWeb = site;
    // Page names in the tests rest on this: context string plus extension, such as Intro.html.
    plIni.DefaultHtmlExtension = u".html"_s;
    // Setup is left out of the site by its own flag; Legacy by its conditions.
    module->db->Execute(u"UPDATE Topics SET ExcludeWebsiteHelp = 1 WHERE ContextString = 'Setup'"_s);
    // The wording of both pages is counted on by the search tests: "configuration wizard" stands
    // in both, "command" only in Reference, and "Re-install (now)" exercises the word splitting. A
    // change here changes the expected hits, ranks and the search record.
    module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 5"_s,
                        {PageDocument(u"Reference of the configuration wizard and the command line"_s)});
    module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 2"_s,
                        {PageDocument(u"The configuration wizard opens first. Re-install (now) with care"_s)});
    session = std::make_unique<TCompileSession>(*module, outputs);
    session->FCommandLineFormat = u"website"_s;  // nothing opens the site
    // These two settings stand for what the author would enter before compiling: the name of the
    // frameset page and the full-text search. Tests change them on the session, and a change lasts
    // for every later Compile in the same test.
    session->Controls.SetText(u"fldWebsiteHomePage"_s, u"index.html"_s);
    session->Controls.SetChecked(u"xbxWebFTS"_s, true);
  }

  // Each call builds a new compiler, so only the project, the session and the files on disk carry
  // over from one run to the next. The message of the last run stays in error after the compiler
  // is gone.
  bool Compile() {
    TWebsiteCompiler compiler(*module, session.get());
    const bool ok = compiler.CompileWebsite();
    error = compiler.FErrorText;
    return ok;
  }
  // The number of pages found, as the results page shows it.
  static int Found(const QString& dom) {
    // The results page writes the number right behind the script element that calls num_jse, so
    // "num_jse();</script>2</b>" gives 2. A DOM without that piece gives -1, which keeps "no
    // result was written" apart from "0 pages found".
    const QRegularExpressionMatch m = QRegularExpression(u"num_jse\\(\\);</script>(\\d+)</b>"_s).match(dom);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
  }
  QString Site(const QString& name) const { return site + u'/' + name; }
  QString Results(const QString& query) const {
    // Percent encoding carries spaces, quotes and angle brackets through the address: "reference
    // wizard" becomes "reference%20wizard". The encoded form is plain ASCII, so the Latin-1
    // conversion loses nothing.
    return DumpUrl(QUrl::fromLocalFile(Site(u"TQSearchResults.html"_s)).toString() + u"?d="_s +
                   QString::fromLatin1(QUrl::toPercentEncoding(query)));
  }

  // Declared before the session that is built with it, so it is destroyed after the session.
  TOutputRegistry outputs;
  std::unique_ptr<TCompileSession> session;
  QString site, error;
};

TEST_F(WebsiteTest, CompileWritesTheSiteAndEveryHtmlFileParses) {
  ASSERT_TRUE(Compile()) << error.toStdString();
  // A sample of each kind of output: frameset and pane pages, scripts, style sheet, topic pages,
  // and a tab picture in the Images subfolder.
  for (const char* name : {"index.html", "TQTop.html", "TQContents.html", "TQKeywords.html", "TQSearch.html",
                           "TQSearchResults.html", "TQSearch.js", "TQSearchForm.js", "TQTocTab.js", "TQTocParas.js",
                           "TQDisplayToc.js", "TQContent.css", "Intro.html", "Reference.html", "Images/TQTabSearch.png"}) {
    EXPECT_TRUE(QFileInfo::exists(Site(QString::fromLatin1(name)))) << name;
  }
  // Left out of the site: by its web-site flag, by its conditions.
  EXPECT_FALSE(QFileInfo::exists(Site(u"Setup.html"_s)));
  EXPECT_FALSE(QFileInfo::exists(Site(u"Legacy.html"_s)));
  // Pages are site pages: marked for the browser, sent back into the frameset when opened alone.
  const QString intro = QString::fromLatin1(ReadAll(Site(u"Intro.html"_s)));
  // The 0014 is the length of "about:internet". Testing the start of the file also shows that no
  // byte-order mark comes before the comment.
  EXPECT_TRUE(intro.startsWith(u"<!-- saved from url=(0014)about:internet -->"_s));
  EXPECT_TRUE(intro.contains(u"{location.href = \"index.html?\"+extractFileNameWithoutKnownExtension(location.href);}"_s));
  // hhctrl.ocx is the HTML Help control, which belongs to pages inside a help file and not to
  // pages for a browser.
  EXPECT_FALSE(intro.contains(u"hhctrl.ocx"_s));

  // Every HTML file of the site goes through Python's parser without an error.
  QProcess python;
  // Latin-1 can decode any byte, so the reading cannot fail on an encoding and a non-zero exit
  // code points to the parser or the file access. With -c, the site folder arrives as sys.argv[1].
  python.start(u"python3"_s, {u"-c"_s, u"import sys, glob, html.parser\n"
                                        "n = 0\n"
                                        "for f in glob.glob(sys.argv[1] + '/*.html'):\n"
                                        "    p = html.parser.HTMLParser(); p.feed(open(f, encoding='latin-1').read()); p.close(); n += 1\n"
                                        "print(n)\n"_s,
                                 site});
  ASSERT_TRUE(python.waitForFinished(30000));
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  // Eight are the home page, TQTop, TQContents, TQKeywords, TQSearch and TQSearchResults, plus the
  // topics Intro and Reference. The glob does not go into subfolders. A new page in the site or in
  // the fixture's project changes this number.
  EXPECT_EQ(python.readAllStandardOutput().trimmed().toInt(), 8);
}

TEST_F(WebsiteTest, ChecksRefuseBeforeAnyFileIsWritten) {
  // Each row breaks one rule and names the message it must bring. "Index.html" against a page
  // "index" shows that the names are compared without regard to case. In the templates column only
  // empty or not empty counts; the text itself is not used as a path.
  struct Case {
    const char* home;
    const char* templates;  // empty: the shipped ones
    const char* contextString;
    const char* expected;
  } cases[] = {
      {"", "", "", "Please type in a Home page name"},
      {"index", "", "", "Your home page name needs to have an extension"},
      {"Index.html", "", "index", "IDS_HOME_PAGE_NOT_UNIQUE"},
      {"../escape.html", "", "", "IDS_INVALID_CHAR_IN_FILENAME"},
      {"index.html", "missing", "", "IDS_2_REQUIRED_FILE_MISSING"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.home);
    // The folder is removed before each row, so that its absence after Compile proves that the
    // refusal came before even the folder was made.
    QDir(site).removeRecursively();
    // Cleared so that a home page name stored in the project by an earlier run plays no part in
    // this row.
    module->SetProjectProperty(ProjectProp::WebHomePage, u""_s);
    session->Controls.SetText(u"fldWebsiteHomePage"_s, QString::fromLatin1(c.home));
    plIni.DirTemplates = *c.templates ? tmp.path() + u"/none"_s : QStringLiteral(ZERUZI_TEMPLATES_DIR);
    // Written in every row, not just the one that needs it: otherwise the "index" of the third row
    // would still clash in the rows after it.
    module->db->Execute(u"UPDATE Topics SET ContextString = ? WHERE ID = 5"_s,
                        {*c.contextString ? QString::fromLatin1(c.contextString) : u"Reference"_s});
    // The answer has to be queued before Compile, because the message box comes up while it runs.
    dialogs->Expect(TDialogKind::MessageBox, QString::fromLatin1(c.expected), Ok());
    EXPECT_FALSE(Compile());
    EXPECT_FALSE(QFileInfo::exists(site));
  }
  // The warning names the page's context string as the project stores it.
  plIni.DirTemplates = QStringLiteral(ZERUZI_TEMPLATES_DIR);
  // The loop's last row left the templates folder pointing nowhere and its own home page name in
  // the session; both are put back so that the name clash is the only reason left to refuse.
  session->Controls.SetText(u"fldWebsiteHomePage"_s, u"index.html"_s);
  module->db->Execute(u"UPDATE Topics SET ContextString = 'inDex' WHERE ID = 5"_s);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_HOME_PAGE_NOT_UNIQUE"_s, Ok());
  EXPECT_FALSE(Compile());
  // Stops the test before back() is called on an empty list.
  ASSERT_FALSE(dialogs->Shown().empty());
  EXPECT_TRUE(dialogs->Shown().back().request.text.contains(u"\"inDex\""_s)) << dialogs->Shown().back().request.text.toStdString();
  EXPECT_TRUE(error.contains(u"\"inDex.html\""_s)) << error.toStdString();
  // A home page of another name beside a page "index" is accepted.
  session->Controls.SetText(u"fldWebsiteHomePage"_s, u"Index2.html"_s);
  // The page "inDex" is still in the project, so this also shows that the whole name is compared:
  // "Index2" merely begins with it.
  EXPECT_TRUE(Compile()) << error.toStdString();
  EXPECT_TRUE(QFileInfo::exists(Site(u"Index2.html"_s)));
}

TEST_F(WebsiteTest, ContentsDataNumbersEntriesByTheirPlaceAndKeepsNinePositions) {
  // A chain eleven levels deep under Reference.
  module->db->Execute(u"BEGIN"_s);
  // Level 1 gets ID 101 under Reference (ID 5); each later level hangs under the one before, as
  // level 2 with ID 102 and parent 99 + 2 = 101. Every entry is an only child, so each level adds
  // a 0 to the place number.
  for (int level = 1; level <= 11; ++level) {
    module->db->Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ImageIndex, ContextString, HelpID) "
                        "VALUES (?, ?, 1, ?, 'T', 9, ?, 0)"_s,
                        {100 + level, level == 1 ? 5 : 99 + level, u"Deep %1"_s.arg(level), u"Deep%1"_s.arg(level)});
  }
  module->db->Execute(u"COMMIT"_s);
  ASSERT_TRUE(Compile()) << error.toStdString();
  const QStringList lines = Lines(Site(u"TQTocTab.js"_s));
  // The first, second and last lines are read below, so a shorter file must stop the test here.
  ASSERT_GE(lines.size(), 3);
  EXPECT_EQ(lines.first(), u"var tocTab = new Array();var ir=0;"_s);
  // The first entry stands for the site's start page and has "Top" in place of a number. Its last
  // field is empty, so the search by context string below finds the page's own entry and not this
  // one. The title is escaped for HTML, with the apostrophes as &#39;.
  EXPECT_EQ(lines[1].toStdString(), u"tocTab[ir++] = new Array (\"Top\", \"Intro &amp; &#39;Overview&#39;\", \"Intro.html\", \"\", \"\");"_s.toStdString());
  EXPECT_EQ(lines.last(), u"var nCols = 9;"_s);
  // Finds an entry by its last field, the context string. The opening quote is part of the match,
  // so "Deep1" does not find the entry of Deep11. A topic without an entry gives an empty string.
  const auto line = [&](const QString& contextString) {
    for (const QString& l : lines) if (l.endsWith(u"\""_s + contextString + u"\");"_s)) return l;
    return QString();
  };
  // A heading without its own page has no address; skipped siblings still count.
  EXPECT_EQ(line(u"GettingStarted"_s), u"tocTab[ir++] = new Array (\"0\", \"Getting Started\", \"\", \"10\", \"GettingStarted\");"_s);
  EXPECT_TRUE(line(u"Intro"_s).startsWith(u"tocTab[ir++] = new Array (\"0.0\", "_s));
  EXPECT_TRUE(line(u"Setup"_s).isEmpty());
  EXPECT_TRUE(line(u"Legacy"_s).isEmpty());
  // Places count from zero among all siblings: Getting Started is 0 and Reference is 2, although
  // the sibling between them has no line in the file.
  EXPECT_TRUE(line(u"Reference"_s).startsWith(u"tocTab[ir++] = new Array (\"2\", "_s));
  EXPECT_TRUE(line(u"Deep1"_s).startsWith(u"tocTab[ir++] = new Array (\"2.0\", "_s));
  // Deep8 is the deepest entry that fits: the 2 of Reference and eight zeros make nine positions.
  // Deep11 would need twelve, a 2 and eleven zeros; the nine expected below no longer hold the 2,
  // so the leading positions are the ones cut off.
  EXPECT_TRUE(line(u"Deep8"_s).startsWith(u"tocTab[ir++] = new Array (\"2.0.0.0.0.0.0.0.0\", "_s));
  EXPECT_TRUE(line(u"Deep11"_s).startsWith(u"tocTab[ir++] = new Array (\"0.0.0.0.0.0.0.0.0\", "_s)) << line(u"Deep11"_s).toStdString();
}

// A page a reader opened on its own comes back through the home page with its
// name after "?": the contents pane then opens the headings above it and marks
// it, instead of showing the site's first page.
TEST_F(WebsiteTest, TheContentsPaneOpensOnThePageNamedInItsAddress) {
  if (Chromium().isEmpty()) GTEST_SKIP() << "no headless Chromium";
  module->db->Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ImageIndex, ContextString, HelpID) "
                      "VALUES (101, 5, 1, 'Deep page', 'T', 9, 'DeepPage', 0)"_s);
  ASSERT_TRUE(Compile()) << error.toStdString();
  const QString contents = QUrl::fromLocalFile(Site(u"TQContents.html"_s)).toString();
  // Matches only if the pane's script has written the entry into the DOM, and captures the colour
  // of its link. An entry under a closed heading is not written at all, so a missing match means
  // hidden.
  const QRegularExpression deepEntry(u"<a href=\"DeepPage.html\"[^>]*style=\"color: ([^;]+);"_s);

  // Opened plainly, the pane starts on the first page: the nested page is hidden under its closed heading.
  EXPECT_FALSE(deepEntry.match(DumpUrl(contents)).hasMatch());

  // The name after "?" has no extension, the same form in which a page opened alone passes itself
  // on to the home page.
  const QString asked = DumpUrl(contents + u"?DeepPage"_s);
  const QRegularExpressionMatch m = deepEntry.match(asked);
  ASSERT_TRUE(m.hasMatch()) << asked.toStdString();
  // The expected colour is read from the written script rather than fixed here, so the test holds
  // for any colour set in the template project. The first section call drops everything up to the
  // opening quote, the second cuts at the closing one.
  const QString active = QString::fromUtf8(ReadAll(Site(u"TQTocParas.js"_s)))
                             .section(u"activeColor = \""_s, 1).section(u'"', 0, 0);
  ASSERT_FALSE(active.isEmpty());
  EXPECT_EQ(m.captured(1).trimmed(), active);
}

TEST_F(WebsiteTest, HomeAndTopPagesCarryTheOptions) {
  // Each value can be found again below: 80 and 230 in the frameset sizes, FrameBorder 0 as "NO",
  // ImagePosFromTop 0 as top:0px, the colour in the body tag, and UseIndexImage 0 in the missing
  // link to TQKeywords.
  module->db->Execute(u"UPDATE Website SET TopSectionHeight = 80, Width = 230, FrameBorder = 0, ImagePosFromTop = 0, "
                      "UseBackImage = 0, TopBackColor = '#123456', UseIndexImage = 0"_s);
  // The default topic decides the page in the content frame, with its extension, and the value of
  // IndexPageToLoad, without it.
  module->SetProjectProperty(ProjectProp::DefaultTopic, u"Reference"_s);
  ASSERT_TRUE(Compile()) << error.toStdString();
  const QString home = QString::fromLatin1(ReadAll(Site(u"index.html"_s)));
  EXPECT_TRUE(home.contains(u"<title>The Guide</title>"_s));
  EXPECT_TRUE(home.contains(u"rows=\"80,*\" frameborder=\"NO\""_s));
  EXPECT_TRUE(home.contains(u"onload=\"reDisplay(IndexPageToLoad,1,0,0);\""_s));
  EXPECT_TRUE(home.contains(u"<frameset cols=\"230,*\">"_s));
  EXPECT_TRUE(home.contains(u"src=\"TQTop.html\""_s));
  EXPECT_TRUE(home.contains(u"<frame name=\"toc\" src=\"TQContents.html\">"_s));
  EXPECT_TRUE(home.contains(u"<frame name=\"content\" src=\"Reference.html\">"_s));
  EXPECT_TRUE(home.contains(u"var IndexPageToLoad = \"Reference\";"_s));
  // A leftover "[$" would be a template marker that the compiler did not fill in.
  EXPECT_FALSE(home.contains(u"[$"_s));

  const QString top = QString::fromLatin1(ReadAll(Site(u"TQTop.html"_s)));
  EXPECT_TRUE(top.startsWith(u"<!-- saved from url=(0014)about:internet -->"_s));
  // The tag is matched as a whole up to the tabs, so a background picture attribute in it would
  // also fail the test.
  EXPECT_TRUE(top.contains(u"<body bgcolor=\"#123456\" leftmargin=\"0\" topmargin=\"0\" marginwidth=\"0\" marginheight=\"0\">"
                           "<div id=\"Tabs\" style=\"position:absolute; left:0px; top:0px;"_s));
  EXPECT_TRUE(top.contains(u"<a href=\"TQContents.html\" target=\"toc\"><img src=\"Images/TQTabContents.png\" alt=\"Contents\" border=\"0\"></a>"
                           "<a href=\"TQSearch.html\" target=\"toc\"><img src=\"Images/TQTabSearch.png\" alt=\"Search\" border=\"0\"></a></div>"_s));
  EXPECT_FALSE(top.contains(u"TQKeywords"_s));
  EXPECT_TRUE(top.contains(u"<title>Top</title><meta name=\"generator\" content=\"Zeruzi\">"_s));
}

// A top section with two blocks of a condition not in use and one of a condition in use.
QByteArray TopSectionWithConditions() {
  rv::TRichViewEdit editor;
  rv::TCustomRVData& d = *editor.RVData();
  // A condition block lies between two controls of class TCondition. The Caption holds the ID of
  // the condition and the Hint tells the start (IF) from the end (END). The controls stand in the
  // text flow, and the document takes ownership of them.
  const auto marker = [&d](const char* name, const char* id, const char* hint) {
    auto c = std::make_unique<rv::TRVGenericControl>(u"TCondition"_s);
    c->Caption = QString::fromLatin1(id);
    c->Hint = QString::fromLatin1(hint);
    d.AddControl(QString::fromLatin1(name), std::move(c), 0, rv::rvvaBaseline);
  };
  // AddNL starts the paragraph and the Add calls continue it, so all blocks share one paragraph.
  // The word "middle" stands between two blocks of condition 7: cutting from the first IF to the
  // last END would take it away too.
  d.AddNL(u"Product Guide "_s, 0, 0);
  marker("a1", "7", "IF");
  d.Add(u"draft one"_s, 0);
  marker("a2", "7", "END");
  d.Add(u" middle "_s, 0);
  marker("b1", "7", "IF");
  d.Add(u"draft two"_s, 0);
  marker("b2", "7", "END");
  marker("c1", "8", "IF");
  d.Add(u"final text"_s, 0);
  marker("c2", "8", "END");
  editor.Format();
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  editor.SaveRVFToStream(out);
  return out.data();
}

TEST_F(WebsiteTest, TopPageLeavesOutEveryBlockOfAConditionNotInUse) {
  // The IDs 7 and 8 must agree with the captions of the markers in TopSectionWithConditions.
  module->db->Execute(u"INSERT INTO Conditions (ID, Condition, Use) VALUES (7, 'Draft', 0)"_s);
  module->db->Execute(u"INSERT INTO Conditions (ID, Condition, Use) VALUES (8, 'Final', 1)"_s);
  module->db->Execute(u"UPDATE Website SET RV = ?"_s, {TopSectionWithConditions()});
  ASSERT_TRUE(Compile()) << error.toStdString();
  const QString top = QString::fromLatin1(ReadAll(Site(u"TQTop.html"_s)));
  EXPECT_TRUE(top.contains(u"Product Guide"_s)) << top.toStdString();
  EXPECT_TRUE(top.contains(u"middle"_s));
  EXPECT_TRUE(top.contains(u"final text"_s));
  // "draft" occurs in both blocks of condition 7, so one check covers the two of them.
  EXPECT_FALSE(top.contains(u"draft"_s)) << top.toStdString();
  EXPECT_FALSE(top.contains(u"[$X$"_s));
}

TEST_F(WebsiteTest, PopupsArePagesOfTheSiteUnlessLeftOutOfIt) {
  // The table is emptied first so that the IDs 1 and 2 are free and no other popup adds pages.
  module->db->Execute(u"DELETE FROM Popups"_s);
  module->db->Execute(u"INSERT INTO Popups (ID, Title, ContextString, HelpID, RV, ExcludeWebsiteHelp) VALUES (1, 'Tip', 'Tip', 1, ?, 0)"_s,
                      {PageDocument(u"A short tip"_s)});
  module->db->Execute(u"INSERT INTO Popups (ID, Title, ContextString, HelpID, RV, ExcludeWebsiteHelp) VALUES (2, 'Old', 'Old', 2, ?, 1)"_s,
                      {PageDocument(u"Left out"_s)});
  ASSERT_TRUE(Compile()) << error.toStdString();
  const QString tip = QString::fromLatin1(ReadAll(Site(u"Tip.html"_s)));
  EXPECT_TRUE(tip.startsWith(u"<!-- saved from url=(0014)about:internet -->"_s)) << tip.toStdString();
  EXPECT_TRUE(tip.contains(u"A short tip"_s));
  EXPECT_FALSE(tip.contains(u"TQHtmlPopups.js"_s));
  EXPECT_FALSE(QFileInfo::exists(Site(u"Old.html"_s)));
}

TEST_F(WebsiteTest, KeywordIndexPageShowsCaptionsAndLinksInTheContentFrame) {
  // The font colour is expected in two places: in a style rule of the page and in the font tag
  // around the link text.
  module->db->Execute(u"UPDATE Website SET IBackColor = '#EEEEEE', IFontColor = '#003366', IUseBackImage = 0"_s);
  ASSERT_TRUE(Compile()) << error.toStdString();
  const QString page = QString::fromLatin1(ReadAll(Site(u"TQKeywords.html"_s)));
  EXPECT_TRUE(page.startsWith(u"<!-- saved from url=(0014)about:internet -->\r\n"_s));
  EXPECT_TRUE(page.contains(u"<body bgcolor=\"#EEEEEE\">"_s));
  EXPECT_TRUE(page.contains(u"color: #003366;"_s));
  // "install" has a sub-keyword: a caption without a link, then the sub-keyword indented.
  EXPECT_TRUE(page.contains(u"<div><b><i>install</i></b></div>\r\n<div>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<a href=\"Intro.html\" "
                            "target=\"content\"><font color=#003366>first steps</font></a></div>"_s));
  EXPECT_TRUE(page.contains(u"<a href=\"Reference.html\" target=\"content\">"_s));
  // The only page of "hidden" is excluded by its conditions.
  EXPECT_FALSE(page.contains(u"hidden"_s));
}

// The progress panel's status line says the site is compiling, in the UI language.
TEST_F(WebsiteTest, TheStatusLineSaysTheWebsiteIsCompiling) {
  QStringList statuses;
  // Has to be set before Compile. The session lives longer than this local list, so nothing may
  // report a status through it once the test body has ended.
  session->OnStatus = [&statuses](const QString& status) { statuses << status; };
  ASSERT_TRUE(Compile()) << error.toStdString();
  ASSERT_FALSE(statuses.isEmpty());
  EXPECT_TRUE(statuses.contains(u"Compiling Website..."_s)) << statuses.join(u" | "_s).toStdString();
}

TEST_F(WebsiteTest, WordListKeepsLongWordsOutsideTheStopList) {
  // Row 1: the hyphen splits "Re-install", the short "Re" is dropped and the parentheses fall
  // away. Row 2: the stop list ignores case, but words that differ only in case are both kept. Row
  // 3: words with a path, an address or an opening bracket are left out whole. Row 4: quotes and
  // punctuation separate words.
  struct Case {
    const char* text;
    QStringList stop;
    const char* expected;
  } cases[] = {
      {"Re-install (now)", {}, "install,now"},
      {"the Setup the setup", {u"THE"_s}, "Setup,setup"},
      {"C:\\path a/b http: [$TITLE] [note plain", {}, "plain"},
      {"\"quoted\";semi,comma?ask!bang", {}, "quoted,semi,comma,ask,bang"},
  };
  for (const Case& c : cases) EXPECT_EQ(WebsiteWordList(QString::fromUtf8(c.text), c.stop), QString::fromUtf8(c.expected)) << c.text;
  // Without separators the result is an empty list, not the whole text as one word. In the next
  // check the double dot yields no empty word between its neighbours.
  EXPECT_TRUE(GetWordListFromText(u"a b"_s, QString()).isEmpty());
  EXPECT_EQ(GetWordListFromText(u"one.two..three"_s, u"."_s), (QStringList{u"one"_s, u"two"_s, u"three"_s}));
}

TEST_F(WebsiteTest, SearchScriptFollowsTheRankingSettings) {
  // An empty ranking counts as on; only "No" turns it off and brings the unranked line into the
  // script. A title weight that is no number is written to the script as 15. The project keeps
  // "2x" as it was, while in the first row "abc" is replaced by 15. With the Apple Mac setting the
  // script has no byte-order mark.
  struct Case {
    const char* ranking;      // property 163
    const char* titleWeight;  // property 167
    bool appleMac;
    const char* expectedLine;
    const char* storedWeight;
    bool bom;
  } cases[] = {
      {"", "abc", false, "      var iTitlePercentage = 15;", "15", true},
      {"Yes", "2x", false, "      var iTitlePercentage = 15;", "2x", true},
      {"Yes", "40", true, "      var iTitlePercentage = 40;", "40", false},
      {"No", "40", false, "  arFound[iFound] = s[c];", "40", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.titleWeight);
    module->SetProjectProperty(ProjectProp::WebSearchRanking, QString::fromLatin1(c.ranking));
    module->SetProjectProperty(ProjectProp::WebSearchWeightTitle, QString::fromLatin1(c.titleWeight));
    session->Controls.SetChecked(u"xbxAppleMAC"_s, c.appleMac);
    ASSERT_TRUE(Compile()) << error.toStdString();
    const QByteArray bytes = ReadAll(Site(u"TQSearch.js"_s));
    EXPECT_EQ(bytes.startsWith("\xef\xbb\xbf"), c.bom);
    const QStringList lines = Lines(Site(u"TQSearch.js"_s));
    EXPECT_TRUE(lines.contains(QString::fromLatin1(c.expectedLine)));
    EXPECT_EQ(lines.contains(u"  var iRank = 100;"_s), QByteArray(c.ranking) != "No");
    EXPECT_EQ(module->GetProjectProperty(ProjectProp::WebSearchWeightTitle), QString::fromLatin1(c.storedWeight));
  }
  // Head and one record per page written, in contents order.
  const QStringList lines = Lines(Site(u"TQSearch.js"_s));
  EXPECT_EQ(lines.mid(1, 4), (QStringList{u"var include_num = 1;"_s, u"var bold = 1;"_s, u"var boFTS = 1;"_s, u"var s = new Array();"_s}));
  // The parts of a record are separated by "^": title, address, description, keywords and words of
  // the text. Apostrophes in the title become backquotes. "The" and "with" are missing from the
  // words, and "first." keeps its dot because a dot does not separate words here.
  EXPECT_EQ(lines[5].toStdString(), u"s[0] = \"Intro & `Overview`^Intro.html^The configuration wizard opens first. Re-install (now) with care...^"
                      "install;install:first steps^configuration,wizard,opens,first.,install,now,care\";"_s.toStdString());
  EXPECT_TRUE(lines[6].startsWith(u"s[1] = \"Reference^Reference.html^"_s));
  // Pages left out of the site take no number, so Intro and Reference are 0 and 1 and the list
  // ends there.
  EXPECT_FALSE(lines[7].startsWith(u"s[2]"_s));
}

TEST_F(WebsiteTest, QuickCompileLeavesTheSearchScriptAsItWas) {
  ASSERT_TRUE(Compile()) << error.toStdString();
  // The script of the full compile is replaced by a text that no compile would write, so finding
  // it again proves that the quick compile did not touch the file.
  QFile script(Site(u"TQSearch.js"_s));
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write("// kept");
  script.close();
  session->Controls.SetChecked(u"xbxQuickCompileWeb"_s, true);
  ASSERT_TRUE(Compile()) << error.toStdString();
  EXPECT_EQ(ReadAll(Site(u"TQSearch.js"_s)), QByteArray("// kept"));
}

// A search script that cannot be written leaves the site without a working
// search: the log says so and the author is told with the finished site.
TEST_F(WebsiteTest, ASearchScriptThatCannotBeWrittenIsLoggedAndTold) {
  ASSERT_TRUE(Compile()) << error.toStdString();
  ASSERT_TRUE(QFile::remove(Site(u"TQSearch.js"_s)));
  // A folder with the name of the script makes opening it for writing fail whatever the user's
  // rights are; the subfolder keeps it from being empty.
  ASSERT_TRUE(QDir().mkpath(Site(u"TQSearch.js"_s) + u"/held"_s));
  // Built here instead of through Compile, because the warnings are needed afterwards. The compile
  // still returns true: a failed search script is a warning, not a refusal.
  TWebsiteCompiler compiler(*module, session.get());
  ASSERT_TRUE(compiler.CompileWebsite()) << compiler.FErrorText.toStdString();
  EXPECT_TRUE(log.join(u'\n').contains(u"FinishWebsiteSearch exception: "_s)) << log.join(u'\n').toStdString();
  const QString told = compiler.FWarnings.join(u'\n');
  EXPECT_TRUE(told.contains(u"could not be saved"_s)) << told.toStdString();
  EXPECT_TRUE(told.contains(u"TQSearch.js"_s)) << told.toStdString();
}

TEST_F(WebsiteTest, BrowserSearchFromDiskRanksPhrasesExcludesAndKeepsQueriesAsText) {
  if (Chromium().isEmpty()) GTEST_SKIP() << "no headless Chromium";
  // Both properties must be set before the compile, since the results page gets its ranking
  // caption from the written files.
  module->SetProjectProperty(ProjectProp::WebSearchShowRankingCaption, u"Yes"_s);
  module->SetProjectProperty(ProjectProp::WebSearchRankingCaption, u"Rank:"_s);
  // The value 1 is the mark that the options dialog leaves after its first opening, when it fills
  // in the ranking caption.
  IniWriteInteger(plIni.IniFile, u"IDE"_s, u"RankedBefore"_s, 1);
  ASSERT_TRUE(Compile()) << error.toStdString();

  // Both pages hold "wizard" in their text only: the text weight and the least keyword weight.
  QString dom = Results(u"wizard"_s);
  // With the weights 15, 25 and 60 for title, keywords and text, the text brings 60 and the least
  // keyword weight 1, hence 61%. Both pages rank alike and appear in contents order.
  EXPECT_EQ(Found(dom), 2) << dom.toStdString();
  EXPECT_TRUE(dom.contains(u"1. <a href=\"Intro.html\">Intro &amp; `Overview`</a> Rank: 61%<br>"_s)) << dom.toStdString();
  EXPECT_TRUE(dom.contains(u"2. <a href=\"Reference.html\">Reference</a> Rank: 61%<br>"_s));

  // Both terms in one page only: half the title and keyword weights, the whole text weight.
  dom = Results(u"reference wizard"_s);
  // Half of 15 is 7.5 and half of 25 is 12.5; rounded up to 8 and 13, they make 81 with the 60 of
  // the text.
  EXPECT_TRUE(dom.contains(u"1. <a href=\"Reference.html\">Reference</a> Rank: 81%<br>"_s)) << dom.toStdString();

  // A quoted phrase is shown in bold in the description.
  dom = Results(u"\"configuration wizard\""_s);
  EXPECT_TRUE(dom.contains(u"The <b>configuration wizard</b> opens first."_s)) << dom.toStdString();
  EXPECT_TRUE(dom.contains(u"of the <b>configuration wizard</b> and"_s));

  // An exclusion term, typed before or after the inclusion term.
  for (const QString& query : {u"wizard -command"_s, u"-command wizard"_s}) {
    dom = Results(query);
    // Reference holds the word "command" and drops out, which leaves Intro whichever term is typed
    // first.
    EXPECT_EQ(Found(dom), 1) << query.toStdString();
    EXPECT_TRUE(dom.contains(u"Intro.html"_s));
    EXPECT_FALSE(dom.contains(u"Reference.html"_s));
  }

  // Markup and pattern characters in the query stay text.
  dom = Results(u"<img src=x onerror=alert(1)>"_s);
  // Chromium dumps an element with its attributes in quotes, so an img made from the query would
  // appear as src="x". As text, the query appears with its opening bracket escaped as &lt;, which
  // neither check matches.
  EXPECT_FALSE(dom.contains(u"<img src=\"x\""_s));
  EXPECT_FALSE(dom.contains(u"<img src=x"_s));
  EXPECT_EQ(Found(dom), 0) << dom.toStdString();
  EXPECT_TRUE(dom.contains(u"No pages match your search."_s));
  dom = Results(u"(wizard"_s);
  // An unclosed parenthesis is an error in a JavaScript pattern. A result of 0 instead of -1 shows
  // that the script ran on and wrote its number.
  EXPECT_EQ(Found(dom), 0) << dom.toStdString();
}

TEST_F(WebsiteTest, RegisteredAsWebsiteAndCompiledThroughTheSession) {
  // The fixture's own registry stays empty, so this test fills a separate one and drives a second
  // session with it. The control settings are taken over from the fixture; without them the home
  // page would have no name.
  TOutputRegistry registry;
  RegisterWebsiteOutput(registry);
  ASSERT_TRUE(registry.Contains(u"website"_s));
  TCompileSession driver(*module, registry);
  driver.FCommandLineFormat = u"website"_s;
  driver.Controls = session->Controls;
  const TCompileResult result = driver.Compile(u"website"_s);
  EXPECT_TRUE(result.ok) << result.message.toStdString();
  EXPECT_EQ(QFileInfo(result.outputFile).fileName(), u"index.html"_s);
  EXPECT_TRUE(QFileInfo::exists(result.outputFile));
}

// Insert Variable shows a marker in the editor blue on yellow; the site's page
// shows the value, a reserved marker's and one that names no variable in the
// look of the words around them.
TEST_F(WebsiteTest, VariableMarkersPrintInTheLookOfTheTextAroundThem) {
  module->db->Execute(u"INSERT INTO Variables (Variable, ReplaceWith, PlainText) VALUES (?, ?, ?)"_s,
                      {u"[$Product]"_s, PageDocument(u"Zeruzi"_s), true});
  rv::TRichViewEdit editor;
  rv::TFontInfo words;
  // A font and size unlike the default style, so that a marker falling back to that style would
  // get another class than the words around it.
  words.FontName = u"Courier New"_s;
  words.Size = 14;
  const int wordsStyle = editor.Style()->AddTextStyle(words);
  editor.RVData()->AddNL(u"Made with "_s, wordsStyle, 0);
  editor.Format();
  // The offset 1000 lies far beyond the ten characters of the text and stands for its end.
  editor.MoveCaretToItem(0, 1000);
  editor.SetCurTextStyleNo(wordsStyle);
  // One marker of each kind: a variable of the project, a reserved name, and a name that stands
  // for nothing. The words' style is set again after each marker, so that "and " is typed in it
  // and not in the marker's blue on yellow.
  for (const char* marker : {"[$Product]", "[$HELPID]", "[$Missing]"}) {
    ASSERT_TRUE(InsertVariableMarker(editor, QLatin1String(marker)));
    editor.SetCurTextStyleNo(wordsStyle);
    ASSERT_TRUE(editor.InsertText(u"and "_s));
  }
  module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 2"_s, {StoredDocument(editor)});
  ASSERT_TRUE(Compile()) << error.toStdString();
  const QString intro = QString::fromLatin1(ReadAll(Site(u"Intro.html"_s)));
  EXPECT_TRUE(intro.contains(u"Zeruzi"_s)) << intro.toStdString();
  EXPECT_TRUE(intro.contains(u"[$Missing]"_s)) << "a marker that names no variable stays as typed";
  EXPECT_FALSE(intro.contains(u"[$HELPID]"_s));
  // Every span of the paragraph is in the class of the words around the markers.
  const QString body = intro.mid(intro.indexOf(u"<body"_s));
  const QRegularExpression span(u"<span class=(\\w+)>([^<]*)</span>"_s);
  QString wordsClass;
  int pieces = 0;
  // Spans before "Made with" are passed over; that span sets the class which all later ones must
  // have. Neighbouring text of one look may end up in a single span, so just one piece is required
  // below.
  for (auto m = span.globalMatch(body); m.hasNext();) {
    const auto piece = m.next();
    if (!piece.captured(2).contains(u"Made with"_s) && wordsClass.isEmpty()) continue;
    if (wordsClass.isEmpty()) wordsClass = piece.captured(1);
    EXPECT_EQ(piece.captured(1).toStdString(), wordsClass.toStdString()) << piece.captured(2).toStdString();
    ++pieces;
  }
  EXPECT_GE(pieces, 1) << body.toStdString();
}

// A formatted value goes in with its own look: its colours and background
// reach the page's style sheet, on the web site and in HTML Help.
TEST_F(WebsiteTest, AFormattedVariableKeepsItsColours) {
  rv::TRichViewEdit value;
  rv::TFontInfo red;
  // These are the colours looked for in the style sheet: 204 is CC in hexadecimal, so the text is
  // #cc0000, and the background is #ffff00.
  red.Color = rv::QColorToTColor(QColor(204, 0, 0));
  red.BackColor = rv::QColorToTColor(QColor(255, 255, 0));
  red.Style = rv::fsBold;
  value.RVData()->AddNL(u"Alarm"_s, value.Style()->AddTextStyle(red), 0);
  module->db->Execute(u"INSERT INTO Variables (Variable, ReplaceWith, PlainText) VALUES (?, ?, ?)"_s,
                      {u"[$Loud]"_s, StoredDocument(value), false});
  rv::TRichViewEdit editor;
  editor.RVData()->AddNL(u"Hear the "_s, 0, 0);
  editor.Format();
  editor.MoveCaretToItem(0, 1000);
  ASSERT_TRUE(InsertVariableMarker(editor, u"[$Loud]"_s));
  module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 2"_s, {StoredDocument(editor)});
  ASSERT_TRUE(Compile()) << error.toStdString();
  // The class's rule, in the page or in a style sheet beside it.
  const auto expectColoured = [](const QString& page, const QString& folder) {
    // An ASSERT in here leaves only this lambda, so the test goes on to the second output even if
    // the first fails. The page and the style sheets beside it are joined, because the rule may
    // stand in either.
    const QRegularExpression span(u"<span class=(\\w+)>Alarm</span>"_s);
    const auto found = span.match(page);
    ASSERT_TRUE(found.hasMatch()) << page.toStdString();
    QString css = page;
    for (const QString& name : QDir(folder).entryList({u"*.css"_s}))
      css += QString::fromLatin1(ReadAll(folder + u'/' + name));
    // After the class name only white space, one CSS comment and the opening brace may follow, so
    // a class whose name is merely longer does not match. The second capture is the body of the
    // rule.
    const QRegularExpression rule(u"\\."_s + found.captured(1) + u"\\s*(/\\*[^*]*\\*/)?\\s*\\{([^}]*)\\}"_s);
    const auto r = rule.match(css);
    ASSERT_TRUE(r.hasMatch()) << css.toStdString();
    EXPECT_TRUE(r.captured(2).contains(u"#cc0000"_s, Qt::CaseInsensitive)) << r.captured(2).toStdString();
    EXPECT_TRUE(r.captured(2).contains(u"#ffff00"_s, Qt::CaseInsensitive)) << r.captured(2).toStdString();
  };
  expectColoured(QString::fromLatin1(ReadAll(Site(u"Intro.html"_s))), Site({}));
  // And the HTML Help pages.
  THtmlHelpCompiler compiler(*module, session.get());
  // The steps run in this order and stop once the sources are written; the pages are read from the
  // output folder and no help file is built.
  compiler.PrepareRun();
  ASSERT_TRUE(compiler.CompileHtmlHelpCheckBasics());
  ASSERT_TRUE(compiler.WriteSources()) << compiler.FErrorText.toStdString();
  expectColoured(QString::fromLatin1(ReadAll(Out(u"Intro.html"_s))), Out({}));
}

}  // namespace
}  // namespace zeruzi::test
