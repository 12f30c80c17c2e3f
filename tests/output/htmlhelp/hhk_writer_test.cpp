// hhk_writer_test.cpp
#include <QFileInfo>

#include "htmlhelp_fixture.h"
#include "output/htmlhelp/htmlhelp_compiler.h"
#include "store/property_indexes.h"

using namespace zeruzi;
using namespace zeruzi::test;
using namespace Qt::StringLiterals;

namespace {

TEST_F(HtmlHelpTest, KeywordFilterByOutput) {
  module->db->Execute(u"UPDATE Topics SET ExcludeWebsiteHelp = 1, ExcludeWxWidgets = 1 WHERE ID = 2"_s);
  module->db->Execute(u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('case', 'intro', 'x')"_s);
  struct Case { const char* keyword; const char* output; bool wx; bool expected; };
  const Case cases[] = {
      {"install", "HtmlHelp", false, true},       // one of two pages excluded by the flag
      {"hidden", "HtmlHelp", false, false},       // its only page is excluded by its conditions
      {"no such keyword", "HtmlHelp", false, true},
      {"first steps", "HtmlHelp", false, true},
      {"first steps", "Website", false, false},
      {"first steps", "Other", false, true},
      {"first steps", "HtmlHelp", true, false},   // the wxWidgets tab adds its own flag
      {"CASE", "HtmlHelp", false, false},         // keywords match in any case, context strings exactly
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keyword) + " " + c.output);
    EXPECT_EQ(IncludeKeyword(*module, QLatin1String(c.keyword), QLatin1String(c.output), c.wx), c.expected);
  }
}


}  // namespace

namespace {

// Keyword names and list lines of an index file, without its head and last line.
QStringList IndexSkeleton(const QByteArray& hhk, QString& lastLine) {
  QStringList lines = QString::fromUtf8(hhk).split(u"\r\n"_s);
  while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  lastLine = lines.isEmpty() ? QString() : lines.takeLast();
  QStringList result;
  bool entry = false;
  for (qsizetype i = lines.indexOf(u"</object>"_s) + 2; i < lines.size(); ++i) {
    const QString t = lines[i].trimmed();
    if (t == u"<UL>"_s || t == u"</UL>"_s) result << t;
    if (t.startsWith(u"<LI>"_s)) entry = true;
    else if (entry && t.startsWith(u"<param name=\"Name\" value=\""_s)) {
      result << t.mid(26).chopped(2);
      entry = false;
    }
  }
  return result;
}

TEST_F(HtmlHelpTest, IndexNestingFollowsTheKeptKeywords) {
  module->db->Execute(u"DELETE FROM Keys"_s);
  module->db->Execute(u"DELETE FROM KeysTopics"_s);
  struct Key { int id, parent, sequence; const char* keyword; const char* page; };
  const Key keys[] = {
      {1, 0, 1, "a", "Intro"}, {2, 1, 1, "b", "Intro"}, {3, 2, 1, "c", "Reference"},
      // Every page of x is excluded: x has no entry, and y keeps its own level,
      // so it joins the list still open at that level.
      {4, 0, 2, "x", "Legacy"},
      {5, 4, 1, "y", "Intro"},  {6, 0, 3, "z", "Reference"},
  };
  for (const Key& k : keys) {
    module->db->Execute(u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (?, ?, ?, ?)"_s,
                        {k.id, k.parent, k.sequence, QLatin1String(k.keyword)});
    module->db->Execute(u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES (?, ?, 'x')"_s,
                        {QLatin1String(k.keyword), QLatin1String(k.page)});
  }
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  compiler->LoadTrees();
  ASSERT_TRUE(compiler->SaveHtmlHelpIndex(Out(u"Case.hhk"_s)));
  QString last;
  EXPECT_EQ(IndexSkeleton(ReadAll(Out(u"Case.hhk"_s)), last),
            (QStringList{u"a"_s, u"<UL>"_s, u"b"_s, u"<UL>"_s, u"c"_s, u"</UL>"_s, u"y"_s, u"</UL>"_s, u"z"_s}));
  EXPECT_EQ(last, u"</UL></body></html>"_s);
  const QByteArray text = ReadAll(Out(u"Case.hhk"_s)).toUpper();
  EXPECT_EQ(text.count("<UL>"), text.count("</UL>"));
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::IndexChangedSinceCompile), u"No"_s);
}

}  // namespace

namespace {

// An index entry names only pages the output has a file for: a heading without
// a page of its own is left out, a heading with one is listed, and a keyword
// left with no such page drops out of the index.
TEST_F(HtmlHelpTest, IndexEntriesNameOnlyCompiledPages) {
  module->db->Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ImageIndex, ContextString, HelpID, "
                      "Properties) VALUES (6, 0, 4, 'Editable', 'H', 21, 'EditableHeading', 16, ?)"_s,
                      {[] {
                        TPropertyStore store;
                        store.SetItem(PageProp::EditableHeading, u"Yes"_s);
                        return store.ToStoredBytes();
                      }()});
  module->db->Execute(u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (5, 0, 4, 'headings')"_s);
  module->db->Execute(u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (6, 0, 5, 'only a heading')"_s);
  module->db->Execute(u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('headings', 'GettingStarted', 'x')"_s);
  module->db->Execute(u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('headings', 'EditableHeading', 'x')"_s);
  module->db->Execute(u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('only a heading', 'GettingStarted', 'x')"_s);
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  ASSERT_TRUE(compiler->CompileHtmlHelpCheckBasics());
  ASSERT_TRUE(compiler->WriteSources());
  const QByteArray hhk = ReadAll(Out(u"Guide.hhk"_s));
  EXPECT_FALSE(hhk.contains("GettingStarted")) << hhk.constData();
  EXPECT_FALSE(hhk.contains("only a heading"));
  EXPECT_TRUE(hhk.contains("<param name=\"Local\" value=\"EditableHeading.html\">"));
  EXPECT_TRUE(QFileInfo::exists(Out(u"EditableHeading.html"_s)));
  // Every index entry's page was written.
  for (const QByteArray& line : hhk.split('\n')) {
    const qsizetype at = line.indexOf("name=\"Local\" value=\"");
    if (at < 0) continue;
    const QByteArray file = line.mid(at + 20, line.indexOf('"', at + 20) - at - 20);
    EXPECT_TRUE(QFileInfo::exists(Out(QString::fromLatin1(file)))) << file.constData();
  }
}

// Each index entry is named by its keyword alone, with a Local line for each
// of its pages: kchmviewer shows an entry by the last name it carries, so a
// page title after the keyword took the keyword's place in its Index tab,
// and xchm opens one of the pages of a keyword that has several.
TEST_F(HtmlHelpTest, AnIndexEntryIsNamedByItsKeywordAndListsEachPage) {
  module->db->Execute(u"DELETE FROM Keys"_s);
  module->db->Execute(u"DELETE FROM KeysTopics"_s);
  module->db->Execute(u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (1, 0, 1, 'setup')"_s);
  module->db->Execute(u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (2, 0, 2, 'wizard')"_s);
  module->db->Execute(u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('setup', 'Intro', 'x')"_s);
  module->db->Execute(u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('setup', 'Reference', 'x')"_s);
  module->db->Execute(u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('wizard', 'Reference', 'x')"_s);
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  compiler->LoadTrees();
  ASSERT_TRUE(compiler->SaveHtmlHelpIndex(Out(u"Case.hhk"_s)));
  QStringList entries;
  QString entry;
  for (const QString& line : QString::fromUtf8(ReadAll(Out(u"Case.hhk"_s))).split(u"\r\n"_s)) {
    const QString t = line.trimmed();
    if (t.startsWith(u"<LI>"_s)) entry.clear();
    else if (t.startsWith(u"<param name="_s)) entry += t.section(u'"', 1, 1) + u'=' + t.section(u'"', 3, 3) + u';';
    else if (t == u"</OBJECT>"_s) entries << entry;
  }
  EXPECT_EQ(entries, (QStringList{u"Name=setup;Local=Intro.html;Local=Reference.html;"_s,
                                  u"Name=wizard;Local=Reference.html;"_s}));
}

// Text markers of titles, keywords and the help title go through the one
// marker routine: its spellings exactly, any other mixture of capitals stays.
TEST_F(HtmlHelpTest, TextMarkersInTitlesAndTheHeadTextOfPages) {
  module->db->Execute(u"UPDATE Topics SET Title = 'Writing [$HELPID] [$TiTle]', SearchKeys = 'about [$CONTEXT_STRING]' "
                      "WHERE ID = 2"_s);
  module->mw.fldHelpTitle = u"Guide of [$TODAY]"_s;
  const QString head = u"<link rel=\"stylesheet\" href=\"https://example.org/site.css\">\r\n<meta name=\"author\" content=\"Ann\">"_s;
  QByteArray blob("\xff\xfe");
  blob += QByteArray(reinterpret_cast<const char*>(head.utf16()), head.size() * 2);
  module->db->Execute(u"UPDATE Project SET HtmlHeader = ?"_s, {blob});
  auto compiler = NewCompiler();
  compiler->PrepareRun();
  ASSERT_TRUE(compiler->CompileHtmlHelpCheckBasics());
  ASSERT_TRUE(compiler->WriteSources());
  const QByteArray hhc = ReadAll(Out(u"Guide.hhc"_s));
  EXPECT_TRUE(hhc.contains("<param name=\"Name\" value=\"Writing 11 [$TiTle]\">")) << hhc.constData();
  const QByteArray page = ReadAll(Out(u"Intro.html"_s));
  EXPECT_TRUE(page.contains("<title>Writing 11 [$TiTle]</title>")) << page.constData();
  EXPECT_TRUE(page.contains("<meta name=\"keywords\" content=\"about Intro\">"));
  // The author's head text, once, inside the head.
  const qsizetype at = page.indexOf("<meta name=\"author\" content=\"Ann\">");
  EXPECT_GT(at, 0);
  EXPECT_LT(at, page.indexOf("</head>"));
  EXPECT_EQ(page.count("https://example.org/site.css"), 1);
  EXPECT_TRUE(ReadAll(Out(u"Reference.html"_s)).contains("<meta name=\"author\" content=\"Ann\">"));
  const QByteArray hhp = ReadAll(Out(u"Guide.hhp"_s));
  EXPECT_FALSE(hhp.contains("[$TODAY]")) << hhp.constData();
  EXPECT_TRUE(hhp.contains("TITLE=Guide of "));
  // Written once: no work page of the old assembly is left beside the pages.
  EXPECT_FALSE(QFileInfo::exists(Out(u"~Nonscroll901.html"_s)));
}

}  // namespace
