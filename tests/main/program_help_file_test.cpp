// program_help_file_test.cpp
//
// The program's own help as the build compiles it: Transmere.chm in the
// program data folder, read back with chmlib. Every area of the main window
// and every command group has its page, the pages hold their text, the
// contents and index came along, and every help number a window asks for
// leads to a page.
#include <QFileInfo>
#include <QString>

#include <chm_lib.h>
#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "platform/db/dataset.h"

#include <map>
#include <set>
#include <string>

namespace {

using namespace Qt::StringLiterals;

QString HelpFile() { return QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/Transmere.chm"_s; }

int Collect(chmFile*, chmUnitInfo* unit, void* context) {
  static_cast<std::set<std::string>*>(context)->insert(unit->path);
  return CHM_ENUMERATOR_CONTINUE;
}

// Looked up through the archive's index: chmlib's enumeration stops short in
// an archive whose listing spans several directory chunks, as a help of this
// size has, while the help viewers find every page.
bool Holds(chmFile* chm, const std::string& path) {
  chmUnitInfo unit;
  return chm_resolve_object(chm, path.c_str(), &unit) == CHM_RESOLVE_SUCCESS;
}

std::string Read(chmFile* chm, const std::string& path) {
  chmUnitInfo unit;
  if (chm_resolve_object(chm, path.c_str(), &unit) != CHM_RESOLVE_SUCCESS) return {};
  std::string data(unit.length, '\0');
  const LONGINT64 read = chm_retrieve_object(chm, &unit, reinterpret_cast<unsigned char*>(data.data()), 0, unit.length);
  data.resize(read > 0 ? size_t(read) : 0);
  return data;
}

class ProgramHelpFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!QFileInfo::exists(HelpFile())) GTEST_SKIP() << "the program's help was not built (no chmcmd)";
    chm = chm_open(HelpFile().toLocal8Bit().constData());
    ASSERT_NE(chm, nullptr);
    chm_enumerate(chm, CHM_ENUMERATE_ALL, &Collect, &entries);
  }
  void TearDown() override {
    if (chm) chm_close(chm);
  }
  chmFile* chm = nullptr;
  std::set<std::string> entries;
};

struct PageCase {
  const char* file;
  const char* text;  // a sentence the page must hold
};
const PageCase pageCases[] = {
    {"/welcome.html", "help-authoring tool"},
    {"/TfrmMain.html", "three tabs"},
    {"/contents_tree.html", "contents tree"},
    {"/navigation_list.html", "CSV file"},
    {"/popups_list.html", "Popups tab"},
    {"/index_tab.html", "keyword tree"},
    {"/page_editors.html", "non-scrolling region"},
    {"/TfrmMainProps.html", "Ghost Topic"},
    {"/tasks_tab.html", "to-do list"},
    {"/file_commands.html", "New Project"},
    {"/edit_commands.html", "Paste as Plain Text"},
    {"/insert_commands.html", "Merge Another Contents"},
    {"/format_commands.html", "Convert to Unicode"},
    {"/compiling.html", "chmcmd"},
    {"/tools_commands.html", "Spell Check"},
    {"/project_commands.html", "Project Settings"},
    {"/TfrmCompile.html", "Compile Translation"},
    {"/TfrmLanguageManager.html", "Languages of this project"},
    {"/TfrmHotSpotEditor.html", "Type of HotSpot"},
};

TEST_F(ProgramHelpFileTest, EveryAreaAndCommandGroupHasItsPage) {
  for (const PageCase& c : pageCases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(Holds(chm, c.file)) << "missing page";
    const std::string page = Read(chm, c.file);
    EXPECT_NE(page.find(c.text), std::string::npos) << page;
  }
}

TEST_F(ProgramHelpFileTest, ContentsAndIndexAreCompiledIn) {
  bool contents = false, index = false;
  for (const std::string& name : entries) {
    contents = contents || name.ends_with(".hhc");
    index = index || name.ends_with(".hhk");
  }
  EXPECT_TRUE(contents);
  EXPECT_TRUE(index);
  std::string hhc;
  for (const std::string& name : entries)
    if (name.ends_with(".hhc")) hhc = Read(chm, name);
  EXPECT_NE(hhc.find("The main window"), std::string::npos) << hhc;
  EXPECT_NE(hhc.find("File and project commands"), std::string::npos) << hhc;
}

// The windows that ask the help for a page by number find it: those pages carry the numbers.
TEST_F(ProgramHelpFileTest, PagesTheWindowsAskForCarryTheirHelpIds) {
  // A window's page is named after the window's form class.
  const std::pair<const char*, int> asked[] = {
      {"TfrmNewProject", 10001},       // the New Project window's Help button
      {"TfrmHHP", 10180},              // the HtmlHelp options' General tab
      {"TfrmProjectRegister", 10395},  // the Multi-Project Register
      {"TfrmImportPages", 10336},      // the import of pages from other projects
      {"editable_headings", 10325},    // the first editable heading
      {"TfrmCompile", 10173},          // the Compile window on its HtmlHelp output
      {"TfrmDoc", 10206},              // the Documentation Options on their Layout section
  };
  // Every number the program's windows and tabs pass to the help.
  const int numbers[] = {10001, 10036, 10080, 10171, 10173, 10174, 10175, 10176, 10180, 10182, 10184, 10185, 10187,
                         10190, 10191, 10192, 10194, 10206, 10207, 10208, 10209, 10210, 10211, 10212, 10213, 10215,
                         10216, 10217, 10218, 10280, 10289, 10301, 10307, 10309, 10310, 10314, 10325, 10336, 10347,
                         10348, 10349, 10352, 10360, 10375, 10384, 10395, 10401};
  zdb::TADOConnection db(nullptr, u"help"_s);
  db.Open(QStringLiteral(ZERUZI_HELP_PROJECT));
  zdb::TADODataSet rows(nullptr, u"rows"_s);
  rows.SetConnection(&db);
  rows.SetCommandText(u"select ContextString, HelpID from Topics"_s);
  rows.Open();
  std::map<std::string, int> ids;
  for (rows.First(); !rows.Eof(); rows.Next())
    ids[rows.FieldByName(u"ContextString"_s).AsString().toStdString()] = rows.FieldByName(u"HelpID"_s).AsInteger();
  rows.Close();
  db.Close();
  std::set<int> unique;
  for (const auto& [cs, id] : ids) EXPECT_TRUE(unique.insert(id).second) << "help id " << id << " given twice";
  for (const auto& [cs, id] : asked) EXPECT_EQ(ids[cs], id) << cs;
  for (int number : numbers) EXPECT_TRUE(unique.count(number)) << "no page has help id " << number;
}

}  // namespace
