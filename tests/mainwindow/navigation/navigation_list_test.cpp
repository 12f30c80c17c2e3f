// navigation_list_test.cpp
#include "mainwindow/navigation/navigation_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>

#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "mainwindow/navigation/tree_nodes.h"
#include "nav_fixture.h"
#include "platform/ui/application.h"
#include "platform/ui/modal.h"

using namespace zeruzi;
using namespace zeruzi::test;
using namespace Qt::StringLiterals;

namespace {

// Exercises the flat page list: sorting, search by typing, CSV export, the save dialog, filling on
// demand and printing. Tests of the list alone put rows straight into the model with AddRow and
// need no project. The others open one, and there a selection in the list travels through the
// contents tree to the stub editor. The window hooks write to the same record as the editor, so
// the order of notices, saves and loads can be compared in one list.
class NavListTest : public NavTest {
 protected:
  void SetUp() override {
    NavTest::SetUp();
    pages.SaveAll = [this] { did << u"save all"_s; };
    window.NavigationShown = [this] { return navShown; };
    window.ShowNavigation = [this](bool on) { navShown = on; };
    // Returns the function that ends the notice. The pane has to call it, which is why a complete
    // run leaves "notice closed" behind the notice itself.
    window.ShowNotice = [this](const QString&, const QString& title, const QString&) {
      did << u"notice "_s + title;
      return std::function<void()>([this] { did << u"notice closed"_s; });
    };
    nav = std::make_unique<TNavigationListPane>(*module, state, pages, window, *contents);
  }
  void TearDown() override {
    // The list was built on the contents pane, so it must be gone before the base releases that.
    nav.reset();
    NavTest::TearDown();
  }
  // Adds a top-level row. The title is taken as UTF-8, which the accented CSV row relies on, and
  // the status text goes to ExtraText.
  void AddRow(const char* helpId, const char* title, const char* cs, const char* status = "") {
    TVNode* n = nav->vtNav->Model().AddChild(nullptr);
    n->Data.HelpID = helpId;
    n->Data.Title = QString::fromUtf8(title);
    n->Data.ContextString = cs;
    n->Data.ExtraText = QString::fromLatin1(status);
  }
  // Reads the root nodes in their present order through the pane's own text method; columns 0, 1
  // and 2 are HelpID, Title and ContextString.
  QString Order(int column) {
    QStringList out;
    for (TVNode* n : nav->vtNav->Model().Roots()) out << nav->vtNavGetText(n, column);
    return out.join(u' ');
  }
  std::unique_ptr<TNavigationListPane> nav;
  bool navShown = false;
};

TEST_F(NavListTest, SortTable) {
  AddRow("10", "beta", "B", "3");
  AddRow("9", "Alpha", "c", "");
  AddRow("x", "gamma", "a", "1");
  struct Step {
    const char* name;
    std::function<void()> act;
    int column;
    QString order;
  };
  // The steps build on each other and must keep their order. HelpID sorts by number, so 9 precedes
  // 10, with the non-numeric x first. Its second header click reverses the order although a status
  // sort came between, because that sort leaves the header's column alone. Context strings ignore
  // case: a, B, c.
  const Step steps[] = {
      {"HelpID header", [&] { nav->vtNavHeaderClick(0, Qt::LeftButton); }, 0, u"x 9 10"_s},
      {"by status", [&] { nav->popNavSortByStatusImageClick(); }, 1, u"Alpha gamma beta"_s},
      {"HelpID header again turns", [&] { nav->vtNavHeaderClick(0, Qt::LeftButton); }, 0, u"10 9 x"_s},
      {"Title header", [&] { nav->vtNavHeaderClick(1, Qt::LeftButton); }, 1, u"Alpha beta gamma"_s},
      {"Title header twice", [&] { nav->vtNavHeaderClick(1, Qt::LeftButton); }, 1, u"gamma beta Alpha"_s},
      {"Title header thrice", [&] { nav->vtNavHeaderClick(1, Qt::LeftButton); }, 1, u"Alpha beta gamma"_s},
      {"right button does nothing", [&] { nav->vtNavHeaderClick(0, Qt::RightButton); }, 1, u"Alpha beta gamma"_s},
      {"menu context string", [&] { nav->popNavSortByContextStringClick(); }, 2, u"a B c"_s},
      {"menu help id", [&] { nav->popNavSortByHelpIDClick(); }, 0, u"x 9 10"_s},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.act();
    EXPECT_EQ(Order(s.column), s.order);
  }
  // The status sort of the second step must not outlast the sorts that follow it.
  EXPECT_FALSE(state.BO_SORT_BY_STATUS);
  // The menu leaves the header's sort column alone.
  EXPECT_EQ(nav->vtNav->Model().SortColumn(), 1);
}

TEST_F(NavListTest, IncrementalSearchUsesTheFocusedColumn) {
  AddRow("5", "Zed", "z");
  AddRow("123", "abacus", "a");
  AddRow("12", "Above", "b");
  ASSERT_TRUE(nav->vtNav->SetFocusedNode(nav->vtNav->Model().GetFirst(), 1));
  nav->vtNav->IncrementalSearchKey(u"A"_s);
  nav->vtNav->IncrementalSearchKey(u"B"_s);
  EXPECT_EQ(nav->vtNav->FocusedNode()->Data.Title, u"abacus"_s);
  ASSERT_TRUE(nav->vtNav->SetFocusedNode(nav->vtNav->Model().GetFirst(), 0));
  // Waits until the typed "AB" has lapsed; otherwise the digits would be added to it and match
  // nothing.
  SleepWithMessages(2500);
  nav->vtNav->IncrementalSearchKey(u"1"_s);
  nav->vtNav->IncrementalSearchKey(u"2"_s);
  // Both 123 and 12 begin with the typed text, and 123 stands first in the list.
  EXPECT_EQ(nav->vtNav->FocusedNode()->Data.HelpID, QByteArray("123"));
}

TEST_F(NavListTest, CsvQuotesFieldsWithCommasAndQuotes) {
  const QString path = tmp.filePath(u"list.csv"_s);
  ASSERT_TRUE(nav->SaveNavigationListAsCsv(path));
  QFile empty(path);
  ASSERT_TRUE(empty.open(QIODevice::ReadOnly));
  // An empty list still yields the header line, ended by CR and LF.
  EXPECT_EQ(empty.readAll(), QByteArray("HelpID,Title,ContextString\r\n"));
  // Closed before the same path is written again.
  empty.close();

  AddRow("1", "Plain", "Plain");
  AddRow("2", "Salt, pepper", "Salt");
  AddRow("3", "The \"best\" page", "Best");
  AddRow("4", "Caf\xc3\xa9", "Cafe");
  AddRow("5", "Two\nlines", "Two");
  ASSERT_TRUE(nav->SaveNavigationListAsCsv(path));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Splitting at LF leaves the CR at the end of a record, so the expected lines carry it.
  const QList<QByteArray> lines = file.readAll().split('\n');
  ASSERT_EQ(lines.size(), 8);  // six lines, the line break inside row 5, and the empty rest
  EXPECT_EQ(lines[0], "HelpID,Title,ContextString\r");
  EXPECT_EQ(lines[1], "1,Plain,Plain\r");
  EXPECT_EQ(lines[2], "2,\"Salt, pepper\",Salt\r");
  EXPECT_EQ(lines[3], "3,\"The \"\"best\"\" page\",Best\r");
  EXPECT_EQ(lines[4], "4,Caf\xe9,Cafe\r");  // 8-bit text
  // The quoted title runs across the line break: this piece ends inside the quotes, and the next
  // one holds the rest of the record.
  EXPECT_EQ(lines[5], "5,\"Two");
}

// A comma, a quote or a line break calls for surrounding quotes, and inner quotes are doubled. A
// single quote character therefore becomes four: two around the field and two for the character.
TEST(CsvField, QuotesOnlyWhatNeedsIt) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"plain text", "plain text"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"line\rbreak", "\"line\rbreak\""},
  };
  for (const auto& c : cases) EXPECT_EQ(CsvField(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST_F(NavListTest, SaveDialogRemembersTheFolder) {
  OpenWithContents(MakeProjectWithPages({{1, 0, 10000, "One"}}));
  const QString chosen = tmp.filePath(u"out/report"_s);
  // The folder must exist, since the answer names a file inside it. That name has no extension, so
  // the check below shows that ".csv" is added.
  QDir().mkpath(tmp.filePath(u"out"_s));
  TDialogAnswer answer;
  answer.result = mrOk;
  answer.text = chosen;
  dialogs->Expect(TDialogKind::SaveFile, u"SaveDialog1"_s, answer);
  nav->munPopNavSaveNavigationTreeasClick();
  EXPECT_TRUE(QFile::exists(chosen + u".csv"_s));
  EXPECT_EQ(dialogs->Shown().back().request.initialPath, plIni.CurrentProjectDataPath + u"Reports/Contents.csv"_s);
  // Just the folder is remembered, under the project's own section, not the file name.
  EXPECT_EQ(IniReadString(plIni.IniFile, module->mw.fldProject, u"SaveContentsListToFolder"_s, {}), tmp.filePath(u"out"_s));
}

TEST_F(NavListTest, FilledOnFirstRequestAndSelectionsGoThroughTheContentsTree) {
  OpenWithContents(MakeProjectWithPages({{1, 0, 10000, "One"}, {2, 0, 20000, "Two"}, {3, 1, 10000, "Three"}}));
  nav->LoadVNavTree();
  // Loading leaves the list empty; the rows come with the first click on the view button.
  EXPECT_EQ(nav->vtNav->Model().TotalCount(), 0);
  did.clear();
  nav->btnNavViewClick();
  EXPECT_TRUE(navShown);
  EXPECT_EQ(did, (QStringList{u"notice Loading Navigation View"_s, u"notice closed"_s}));
  EXPECT_EQ(nav->vtNav->Model().TotalCount(), 3);
  // Page 3 is a child of page 1 in the contents tree but a root here, so both counts are 3.
  EXPECT_EQ(nav->vtNav->Model().RootNodeCount(), 3);
  ASSERT_TRUE(nav->vtNav->FocusedNode());
  EXPECT_EQ(nav->vtNav->FocusedNode()->Data.TableID, 1);

  did.clear();
  ASSERT_TRUE(nav->vtNav->SetFocusedNode(FindNodeWithID(nav->vtNav->Model(), 3)));
  // The editors are saved before the contents tree moves on and loads the page; the other order
  // would save after the old page had been replaced.
  EXPECT_EQ(did, (QStringList{u"save all"_s, u"load 3"_s}));
  EXPECT_EQ(contents->vtC->FocusedNode()->Data.TableID, 3);
  EXPECT_FALSE(state.BO_NAV_SYNCHING);
  // The page already in the editors: nothing happens.
  did.clear();
  nav->vtNavFocusChanged(FindNodeWithID(nav->vtNav->Model(), 3), 0);
  EXPECT_TRUE(did.isEmpty());
  // A second request does not show the notice again.
  did.clear();
  nav->btnNavViewClick();
  EXPECT_TRUE(did.isEmpty());
}

}  // namespace

namespace {

// Answers the print dialog with a PDF file as the printer.
class PrintToPdf : public IDialogResponder {
 public:
  explicit PrintToPdf(QString path) : path_(std::move(path)) {}
  // Changes the printer handed in with the request, so the caller prints to the file. Requests of
  // another kind, or without a printer, get a default answer.
  TDialogAnswer Respond(TDialogRequest& request) override {
    TDialogAnswer answer;
    if (request.kind != TDialogKind::Print || !request.printer) return answer;
    request.printer->setOutputFormat(QPrinter::PdfFormat);
    request.printer->setOutputFileName(path_);
    answer.result = mrOk;
    return answer;
  }

 private:
  QString path_;
};

TEST_F(NavListTest, PrintingGoesToThePrinterTheDialogChose) {
  AddRow("1", "One", "one");
  AddRow("2", "Two", "two");
  const QString pdf = tmp.filePath(u"list.pdf"_s);
  InstallDialogResponder(std::make_shared<PrintToPdf>(pdf));
  nav->mnuPrintNavigationTreeClick();
  // Puts the fixture's responder back, so later dialogs reach it again.
  InstallDialogResponder(dialogs);
  // QFileInfo reports 0 for a missing file too, so this covers both existence and content.
  EXPECT_GT(QFileInfo(pdf).size(), 0);
  EXPECT_FALSE(Logged(u"exception"_s));
}

}  // namespace
