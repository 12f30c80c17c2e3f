// hhk_writer_test.cpp
#include "htmlhelp_fixture.h"
#include "output/htmlhelp/htmlhelp_compiler.h"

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
