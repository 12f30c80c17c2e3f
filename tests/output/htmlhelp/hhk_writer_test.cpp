// hhk_writer_test.cpp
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
