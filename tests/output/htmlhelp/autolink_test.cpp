// autolink_test.cpp
//
// AutoLink: the rules for where a phrase, a URL or an e-mail address becomes
// a link (a table of pages as the page pass writes them), and a real compile
// with AutoLink on: the pages linked, a page left alone by its own setting,
// titles of pages the output leaves out not linked, and the AutoLink log
// (golden).
#include <QFileInfo>

#include "editing/autolink_defaults.h"
#include "htmlhelp_fixture.h"
#include "output/htmlhelp/autolink.h"
#include "platform/db/dataset.h"
#include "store/property_indexes.h"
#include "store/property_store.h"
#include "store/tq_dm.h"

using namespace zeruzi;
using namespace zeruzi::test;
using namespace Qt::StringLiterals;

namespace {

// "Index" stands here as an exception and in Linker() as a title, so the table can show that the
// exception wins. The custom target carries an ampersand and quotes on purpose: written into an
// href they have to come out as &amp; and &quot;.
TAutoLinkSettings Defaults() {
  TAutoLinkSettings s;
  s.InternetPrefixes = {u"http:"_s, u"www."_s, u"https:"_s, u"mailto:"_s};
  s.EmailExtensions = {u".com"_s, u".net"_s};
  s.Custom = {u"Support=https://example.org/help?a=1&b=\"2\""_s};
  s.Exceptions = {u"Index"_s};
  return s;
}

// Builds the linker in the order it needs: Start with the settings, then titles and keywords, then
// FinishTable, and only after that LinkText. "Установка" and "Tips & Tricks" are added as plain
// text, while the pages may hold them as character references or as &amp;.
TAutoLinker Linker(bool firstOnly = true) {
  TAutoLinkSettings s = Defaults();
  s.FirstOnly = firstOnly;
  TAutoLinker linker;
  linker.Start(s, true, QDateTime(QDate(2026, 12, 17), QTime(9, 30)));
  linker.AddTitle(u"Setup"_s, u"Setup.html"_s);
  linker.AddTitle(u"Index"_s, u"Index.html"_s);
  linker.AddTitle(u"Установка"_s, u"Install.html"_s);
  linker.AddTitle(u"Tips & Tricks"_s, u"Tips.html"_s);
  linker.AddKeyword(u"setup"_s, u"Other.html"_s);  // already a title: the first target stays
  linker.FinishTable();
  return linker;
}

// Each row gives a body and the same body after linking; equal strings mean that nothing may be
// linked. The rows also pin down the word ends: a letter after the phrase stops the link
// ("Setups"), a letter before it does not ("reSetup").
TEST(AutoLinkTest, WhereLinksAreMade) {
  const struct {
    const char* name;
    const char* body;      // between <body> and </body>
    const char* expected;  // the body after AutoLink
    // Rows that leave this out link just the first occurrence of a phrase; the "every occurrence"
    // row passes false.
    bool firstOnly = true;
  } cases[] = {
      {"phrase before a full stop", "See Setup.", "See <A href=\"Setup.html\">Setup</A>."},
      {"phrase followed by a letter", "Setups", "Setups"},
      {"phrase at the end of a longer word", "reSetup now", "re<A href=\"Setup.html\">Setup</A> now"},
      {"text of an existing link", "<a href=\"x.html\">Setup</A>", "<a href=\"x.html\">Setup</A>"},
      {"start of a file name", "Setup.html", "Setup.html"},
      {"near a picture name", "Setup.x.png", "Setup.x.png"},
      {"first occurrence only", "Setup, Setup.", "<A href=\"Setup.html\">Setup</A>, Setup."},
      {"every occurrence", "Setup, Setup.",
       "<A href=\"Setup.html\">Setup</A>, <A href=\"Setup.html\">Setup</A>.", false},
      {"an exception", "Index.", "Index."},
      {"Cyrillic as references", "&#1059;&#1089;&#1090;&#1072;&#1085;&#1086;&#1074;&#1082;&#1072; ",
       "<A href=\"Install.html\">&#1059;&#1089;&#1090;&#1072;&#1085;&#1086;&#1074;&#1082;&#1072;</A> "},
      {"Cyrillic as UTF-8", "Установка.", "<A href=\"Install.html\">Установка</A>."},
      {"an ampersand as the page writes it", "Tips &amp; Tricks.", "<A href=\"Tips.html\">Tips &amp; Tricks</A>."},
      {"custom target escaped", "Ask Support.",
       "Ask <A href=\"https://example.org/help?a=1&amp;b=&quot;2&quot;\">Support</A>."},
      {"www address", "Visit www.example.net now",
       "Visit <A href=\"http://www.example.net\">www.example.net</A> now"},
      {"address in an href", "<a href=\"http://example.org/x\">site</a>", "<a href=\"http://example.org/x\">site</a>"},
      {"e-mail address", "Mail me@example.com.", "Mail <A href=\"mailto:me@example.com\">me@example.com</A>."},
      {"e-mail ending inside a longer domain", "me@example.com.au ",
       "<A href=\"mailto:me@example.com\">me@example.com</A>.au "},
      {"mailto link", "mailto:me@example.com ",
       "<A href=\"mailto:me@example.com\">mailto:me@example.com</A> "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new linker for each row, so that a phrase linked in one row cannot count as already linked
    // in the next.
    TAutoLinker linker = Linker(c.firstOnly);
    // The head holds the phrase "Setup" as well and is expected back unchanged. So each row also
    // checks that the title is not linked, and "first occurrence only" shows that the one in the
    // title does not use up the single link.
    QByteArray page = QByteArray("<html><head><title>Setup</title></head><body>") + c.body + "</body></html>";
    const bool changed = linker.LinkText(page, u"Page.html"_s);
    EXPECT_EQ(page, QByteArray("<html><head><title>Setup</title></head><body>") + c.expected + "</body></html>");
    // The return value has to agree with the text: true for "See Setup.", which gains a link, and
    // false for "Setups", which stays as it was.
    EXPECT_EQ(changed, qstrcmp(c.body, c.expected) != 0);
  }
}

TEST(AutoLinkTest, APageNeverLinksToItself) {
  TAutoLinker linker = Linker();
  QByteArray page = "<body>See Setup.</body>";
  // The target was added as "Setup.html"; the page is named "setup.HTML" here, so the comparison
  // of the two has to ignore case.
  EXPECT_FALSE(linker.LinkText(page, u"setup.HTML"_s));
  EXPECT_EQ(page, QByteArray("<body>See Setup.</body>"));
}

// Links are limited to the first occurrence here, so the second "Setup" gets its link only if the
// skipped one in the non-scrolling region is not counted.
TEST(AutoLinkTest, TheNonscrollRegionIsLeftAlone) {
  TAutoLinker linker = Linker();
  QByteArray page = "<body><div id=\"TQNonScroll\">Setup.</div><div id=\"TQScroll\">Setup.</div></body>";
  EXPECT_TRUE(linker.LinkText(page, u"Page.html"_s));
  EXPECT_EQ(page, QByteArray("<body><div id=\"TQNonScroll\">Setup.</div><div id=\"TQScroll\">"
                             "<A href=\"Setup.html\">Setup</A>.</div></body>"));
}

TEST_F(HtmlHelpTest, AutoLinkLinksTheCompiledPagesAndWritesItsLog) {
  // The defaults go in before the switch, so that the "Y" is the last value written for
  // AutoLinkHtmlHelp.
  AutoLinkAddDefaultProperties(*module);
  module->SetProjectProperty(ProjectProp::AutoLinkHtmlHelp, u"Y"_s);
  // Topic 2 is written as Intro.html. Its text mixes a title to link, the title of a page the
  // output leaves out ("Setup"), a web address and an e-mail address.
  module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 2"_s,
                      {PageDocument(u"See Reference, Setup or www.example.com, or mail help@example.com."_s)});
  module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = 5"_s, {PageDocument(u"Back to Intro, see install."_s)});
  // The reference page asks to be left alone.
  {
    zdb::TADODataSet row(nullptr, u"dsProps"_s);
    row.SetConnection(module->db);
    row.SetCommandText(u"select Properties from Topics where ID = 5"_s);
    row.Open();
    TPropertyStore store;
    store.LoadFromStoredBytes(row.FieldByName(u"Properties"_s).AsBytes());
    // The stored properties are loaded, changed in one item and written back whole, so the page
    // keeps its other settings.
    store.SetItem(PageProp::AutoLinkIgnore, u"Y"_s);
    module->db->Execute(u"UPDATE Topics SET Properties = ? WHERE ID = 5"_s, {store.ToStoredBytes()});
  }
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  ASSERT_TRUE(compiler->CompileHtmlHelpCheckBasics());
  ASSERT_TRUE(compiler->WriteSources()) << compiler->FErrorText.toStdString();
  const QByteArray intro = ReadAll(Out(u"Intro.html"_s));
  // "Setup" stays plain text between two links: a link to a page that is not written would lead
  // nowhere.
  EXPECT_TRUE(intro.contains("See <A href=\"Reference.html\">Reference</A>, Setup or "
                             "<A href=\"http://www.example.com\">www.example.com</A>, or mail "
                             "<A href=\"mailto:help@example.com\">help@example.com</A>."))
      << intro.constData();
  EXPECT_TRUE(ReadAll(Out(u"Reference.html"_s)).contains("Back to Intro, see install."));
  const QString log = QFileInfo(project).absolutePath() + u"/Reports/AutoLinkLog.txt"_s;
  CompareWithGolden(log, u"AutoLinkLog.txt"_s);
}

TEST_F(HtmlHelpTest, AutoLinkOffStillWritesTheLog) {
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  ASSERT_TRUE(compiler->CompileHtmlHelpCheckBasics());
  ASSERT_TRUE(compiler->WriteSources());
  EXPECT_FALSE(ReadAll(Out(u"Intro.html"_s)).contains("<A href="));
  const QByteArray log = ReadAll(QFileInfo(project).absolutePath() + u"/Reports/AutoLinkLog.txt"_s);
  // The log is compared byte for byte, time included, so the run has to take its time from a fixed
  // value and not from the clock.
  EXPECT_EQ(log, QByteArray("  \r\nAutoLinking completed: 2026-12-17 09:30:00\r\n"));
}

}  // namespace
