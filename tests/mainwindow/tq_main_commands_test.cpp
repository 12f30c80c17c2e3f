// tq_main_commands_test.cpp
//
// The commands on the main window's panes, clicked on the real window over a
// project made from the template: the navigation list's button and menu (its
// CSV export read back by Python's csv module), the keyword tree's and the
// contents tree's printing (to a PDF read back by pdftotext), the popups
// toolbar, the snapshot switch, Convert to Unicode, the property dump, the
// reloads after the project settings, the Tasks tab, Delete Project and the
// keyword commands' refusal of an existing keyword.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QCheckBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QTableView>
#include <QImage>
#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QStyleOptionViewItem>

#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "common/page_document.h"
#include "common/program_settings.h"
#include "common/project_rows.h"
#include "common/seam_test.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "mainwindow/navigation/tree_nodes.h"
#include "mainwindow/tq_main.h"
#include "mainwindow/tq_main_road.h"
#include "app/tntpxedit.h"
#include "app/tq_smallforms.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/sys/files.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"
#include "store/tq_project.h"
#include "store/property_store.h"
#include "store/ui/tq_delete_project.h"
#include "mainwindow/navigation/page_hints.h"
#include "mainwindow/structure/tq_add_topic.h"
#include "pages/page_documents.h"
#include "pages/page_editor_core.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvstyle.h"
#include "platform/richview/view/rvwidget.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

// Answers the print dialog with a PDF file as the printer; everything else
// goes to the test's strict responder.
class PrintToPdf : public IDialogResponder {
 public:
  // The fallback responder is shared, so it lives at least as long as this wrapper.
  PrintToPdf(QString path, std::shared_ptr<IDialogResponder> rest) : path_(std::move(path)), rest_(std::move(rest)) {}
  TDialogAnswer Respond(TDialogRequest& request) override {
    // A print request that carries no printer is passed on as well, since there would be nothing
    // to redirect.
    if (request.kind != TDialogKind::Print || !request.printer) return rest_->Respond(request);
    // The settings go onto the request's own printer object, which is how they reach the code that
    // prints after mrOk. Setting the format explicitly keeps it independent of the file name's
    // ending.
    request.printer->setOutputFormat(QPrinter::PdfFormat);
    request.printer->setOutputFileName(path_);
    TDialogAnswer answer;
    answer.result = mrOk;
    return answer;
  }

 private:
  QString path_;
  std::shared_ptr<IDialogResponder> rest_;
};

// A left click in the middle of the widget, as the mouse makes it.
void MouseClick(QWidget* widget) {
  const QPointF at = QRectF(widget->rect()).center();
  // sendEvent delivers straight to this widget before it returns, so the click arrives even if
  // another widget covers it. The global position is still filled in for handlers that read it.
  const QPointF global = widget->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
  // Buttons held after the release: none. The press above reports the left button both as its
  // cause and as held.
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &release);
  QCoreApplication::processEvents();
}

// Runs a program to its end and returns its output followed by its error text. The exit code is
// not looked at: a traceback from a failing script lands in the returned text and makes the
// caller's comparison fail with the reason in view.
QString RunProgram(const QString& program, const QStringList& args, const QByteArray& input = {}) {
  QProcess process;
  process.start(program, args);
  // A missing program gives this marker instead of an empty string, so a failed comparison tells
  // it apart from a program that printed nothing.
  if (!process.waitForStarted(10000)) return u"<did not start>"_s;
  process.write(input);
  // Closing the channel gives the program its end of input; one that reads standard input would
  // otherwise wait until the time limit.
  process.closeWriteChannel();
  process.waitForFinished(30000);
  return QString::fromUtf8(process.readAllStandardOutput()) + QString::fromUtf8(process.readAllStandardError());
}

// Fixture for a real main window over a project file in a temporary folder. Tests normally fill
// the project with AddTopic, AddKeyword and Exec first and call Open afterwards, so that the
// window finds the rows when it loads. Commands are then given by action name through Click, and
// Value reads the result back from the file.
class MainCommandsTest : public test::SeamTest {
 protected:
  void SetUp() override {
    SeamTest::SetUp();
    ASSERT_TRUE(tmp.isValid());
    test::UsePrivateProgramSettings(tmp.path());
    // A global outlives the test that set it, so a window closed by an earlier test must not leave
    // its mark here.
    BO_PROGRAM_CLOSING = false;
    folder = tmp.path() + u"/Fixture"_s;
    QDir().mkpath(folder);
    project = folder + u"/Fixture.mdb"_s;
    // The tests work on a copy, so the deletes and edits below never touch the template.
    ASSERT_TRUE(FileCopy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/Templates/MasterDatabase.mdb"_s, project));
    Exec(u"UPDATE Project SET Project = 'Fixture'"_s);
    // The template's own pages, popups and keywords are removed so that the tests can expect exact
    // counts and lists.
    Exec(u"DELETE FROM Topics"_s);
    Exec(u"DELETE FROM Popups"_s);
    Exec(u"DELETE FROM Keys"_s);
    Exec(u"DELETE FROM KeysTopics"_s);
    // This entry is how the window finds the project: Open passes no path and only checks that
    // this file was the one opened.
    IniWriteString(plIni.IniFile, u"IDE"_s, u"LastProject"_s, project);
  }
  void TearDown() override {
    // The window is destroyed before the base fixture takes down what it set up.
    window.reset();
    SeamTest::TearDown();
  }

  // Exec and Value address the project by its path and not through the window, so they also work
  // before Open.
  void Exec(const QString& sql, const QVariantList& values = {}) { test::ExecOnProject(project, sql, values); }
  QVariant Value(const QString& sql) { return test::ValueFromProject(project, sql); }
  // Adds a page at the root and returns its ID; tests that need a child page set ParentID
  // afterwards. The context string is built from the help ID, so help ID 10 gives "page_10", the
  // name by which keyword rows refer to the page.
  int AddTopic(const QString& title, int helpId, int sequence, const QString& text = u"Body."_s) {
    Exec(u"INSERT INTO Topics (ParentID, Sequence, Title, PageType, ImageIndex, HelpID, ContextString, RV) "
         "VALUES (0, ?, ?, 'T', 9, ?, ?, ?)"_s,
         {sequence, title, helpId, u"page_%1"_s.arg(helpId), test::PageDocument(text)});
    // The row just inserted has the highest ID, as nothing else adds topics in between.
    return Value(u"SELECT max(ID) FROM Topics"_s).toInt();
  }
  // KeysTopics is tied to the keyword by its text, not by an ID. Without a context string no such
  // row is written and the keyword has no page. The title 'x' is only a filler; a test that cares
  // about the title inserts its own row.
  void AddKeyword(const QString& keyword, int sequence, const QString& contextString = {}) {
    Exec(u"INSERT INTO Keys (ParentID, Sequence, Keyword) VALUES (0, ?, ?)"_s, {sequence, keyword});
    if (!contextString.isEmpty())
      Exec(u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES (?, ?, 'x')"_s, {keyword, contextString});
  }
  void Open() {
    window = std::make_unique<TfrmMain>();
    window->show();
    QCoreApplication::processEvents();
    // The second pass handles what the first one posted while it ran.
    QCoreApplication::processEvents();
    // A failed ASSERT in a helper leaves only the helper; the test that called Open goes on after
    // it.
    ASSERT_EQ(dm->ProjectFile(), project);
  }
  // The next one-line prompt is answered with text and OK.
  void AnswerPrompt(const QString& text) {
    // The answer has to be queued before the command that asks. The text is captured by value
    // because the lambda runs after this function has returned. The cast relies on the form name
    // given here belonging to a TfrmGetResponse.
    dialogs->ExpectForm(u"TfrmGetResponse"_s, [text](QDialog& d) {
      static_cast<TfrmGetResponse&>(d).editText->setText(text);
      return int(mrOk);
    });
  }
  QAction* Item(const char* name) const {
    QAction* action = window->findChild<QAction*>(QString::fromLatin1(name));
    // A missing action is reported here but still returned as null, so a caller that goes on with
    // it has to check.
    EXPECT_NE(action, nullptr) << name;
    return action;
  }
  // Gives a command the way the window offers it at that moment. An action with a visible toolbar
  // button gets mouse events on that button; any other action is triggered directly, without
  // opening its menu.
  void Click(const char* name) {
    QAction* action = Item(name);
    ASSERT_NE(action, nullptr);
    // Triggering a disabled action does nothing and reports nothing, so the test would fail later
    // in a place that does not show the cause.
    ASSERT_TRUE(action->isEnabled()) << name;
    // A toolbar's button is clicked with the mouse; a menu item is chosen.
    for (QObject* shown : action->associatedObjects()) {
      // An action can sit in menus and toolbars at once. Menus fail the cast, and a button on a
      // hidden pane fails the visibility check, so the loop can end without a click.
      if (auto* button = qobject_cast<QToolButton*>(shown); button && button->isVisible()) {
        MouseClick(button);
        return;
      }
    }
    action->trigger();
    QCoreApplication::processEvents();
  }
  // Reads the top level only, in the order shown by the model. Column 1 holds the title in the
  // navigation list; the keyword tree's callers pass 0.
  QStringList Rows(TVTree& tree, int column = 1) {
    QStringList out;
    for (TVNode* n : tree.Model().Roots()) out << tree.Model().NodeText(n, column);
    return out;
  }
  // The dash makes pdftotext write to standard output, where RunProgram picks it up.
  QString PdfText(const QString& pdf) { return RunProgram(u"pdftotext"_s, {pdf, u"-"_s}); }

  // Members are destroyed in reverse order, so the temporary folder is removed after any window
  // that still stands.
  QTemporaryDir tmp;
  QString folder, project;
  std::unique_ptr<TfrmMain> window;
};

TEST_F(MainCommandsTest, NavigationListShowsSortsAndExportsACsvThatPythonReadsBack) {
  // The comma and the quotes in this title force the export to quote the field and double the
  // quotes. The three help IDs, 30, 10 and 20, give an order different from that of the titles.
  AddTopic(u"a, \"b\""_s, 30, 10000);
  AddTopic(u"Alpha"_s, 10, 20000);
  AddTopic(u"Zulu"_s, 20, 30000);
  Open();
  TNavigationPanes& panes = *window->Navigation;
  TVTree& list = *panes.Navigation->vtNav;

  Click("btnNavView");
  EXPECT_EQ(window->pcTopics->currentWidget(), window->tsNav);
  ASSERT_EQ(list.Model().Roots().size(), 3);

  Click("popNavSortByTitle");
  // The lower-case title comes first, which a plain comparison by character code would not give:
  // there "A" sorts before "a".
  EXPECT_EQ(Rows(list), (QStringList{u"a, \"b\""_s, u"Alpha"_s, u"Zulu"_s}));
  Click("popNavSortByHelpID");
  EXPECT_EQ(Rows(list), (QStringList{u"Alpha"_s, u"Zulu"_s, u"a, \"b\""_s}));

  const QString csv = tmp.path() + u"/Contents.csv"_s;
  // The file dialog is answered inside the click, so its answer is queued first.
  dialogs->Expect(TDialogKind::SaveFile, u"SaveDialog1"_s, Path(csv));
  Click("munPopNavSaveNavigationTreeas");
  ASSERT_TRUE(QFileInfo::exists(csv));
  // Prints the number of fields and the second field of each row. A comma that was not quoted
  // would raise the count above 3. newline='' leaves the line ends to the csv module, and latin-1
  // can decode any byte.
  const QString script = u"import csv, sys\n"
                         "rows = list(csv.reader(open(sys.argv[1], newline='', encoding='latin-1')))\n"
                         "for r in rows: print(len(r), r[1], sep='|')\n"_s;
  const QString read = RunProgram(u"python3"_s, {u"-c"_s, script, csv});
  // A header row, then the pages in the order of the last sort, by help ID: the export follows the
  // list as it is shown.
  EXPECT_EQ(read, u"3|Title\n3|Alpha\n3|Zulu\n3|a, \"b\"\n"_s);

  // The button above the list brings the tree back.
  ASSERT_NE(panes.btnContentsTreeView, nullptr);
  MouseClick(panes.btnContentsTreeView);
  EXPECT_EQ(window->pcTopics->currentWidget(), window->tsHT);
  window->close();
}

// A page with a status picture shows it before its icon in the HelpID column;
// the column is wide enough that no row's HelpID is cut short.
TEST_F(MainCommandsTest, TheNavigationViewShowsAStatusRowsHelpIdWhole) {
  const int plain = AddTopic(u"Plain"_s, 10000, 10);
  const int marked = AddTopic(u"Marked"_s, 123456, 20);
  // Only one of the two pages gets a status, so the column is measured for a row with the extra
  // picture and for one without.
  Exec(u"UPDATE Topics SET StatusIndex = 1 WHERE ID = ?"_s, {marked});
  Open();
  TVTree& list = *window->Navigation->Navigation->vtNav;
  // The menu item is a switch, so it is clicked only while the pictures are off; a blind click
  // could turn them off.
  if (!dm->mw.BO_STATUS_IMAGES_SHOWN) Click("mnuShowStatusImages");  // the contents tree's menu
  Click("btnNavView");
  ASSERT_EQ(list.Model().Roots().size(), 2);
  // Without the status picture in the row, the width check below would pass without testing what
  // it is meant for.
  ASSERT_TRUE(list.HasStateImage(FindNodeWithID(list.Model(), marked), 0));
  QCoreApplication::processEvents();
  for (const int id : {plain, marked}) {
    SCOPED_TRACE(id);
    const QModelIndex index = list.Model().IndexOf(FindNodeWithID(list.Model(), id), 0);
    ASSERT_TRUE(index.isValid());
    QStyleOptionViewItem option;
    option.initFrom(&list);
    option.decorationSize = list.iconSize();
    // The delegate's size hint is the width the cell asks for. With the list's own icon size in
    // the option, it is measured for the pictures the list really draws.
    const int needed = list.itemDelegate()->sizeHint(option, index).width();
    EXPECT_LE(needed, list.columnWidth(0)) << list.Model().NodeText(FindNodeWithID(list.Model(), id), 0).toStdString();
  }
}

// The popups list in its pane at the window's first size: no text of a row
// is cut short, the columns reach across the list, and the context strings
// begin inside the pane (the list scrolls sideways for the rest).
TEST_F(MainCommandsTest, ThePopupsListShowsItsTextsWholeAndFillsThePane) {
  Exec(u"INSERT INTO Popups (ParentID, Title, HelpID, ContextString, RV) VALUES (0, ?, 1, ?, ?)"_s,
       {u"What is a popup?"_s, u"what_is_a_popup"_s, test::PageDocument(u"Body."_s)});
  Open();
  QTabBar* tabs = window->pcLeft->tabBar();
  // The tab is clicked with the mouse, so the pane goes through the same change of page as for a
  // user.
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(window->pcLeft->indexOf(window->tsP)).center());
  QCoreApplication::processEvents();
  ASSERT_EQ(window->pcLeft->currentWidget(), window->tsP);
  TVTree& list = *window->Navigation->Popups->vtP;
  ASSERT_EQ(list.Model().Roots().size(), 1);
  // Sums the three column widths, to be compared with the width of the viewport after the loop.
  int across = 0;
  for (int column = 0; column < 3; ++column) {
    SCOPED_TRACE(column);
    const QModelIndex index = list.Model().IndexOf(list.Model().Roots()[0], column);
    QStyleOptionViewItem option;
    option.initFrom(&list);
    const int needed = list.itemDelegate()->sizeHint(option, index).width();
    EXPECT_LE(needed, list.columnWidth(column)) << list.Model().NodeText(list.Model().Roots()[0], column).toStdString();
    // No room given away before the last column: what a column does not
    // need pushes the context strings out of the pane.
    if (column < 2) {
      // A column may be as wide as its text or its header needs, whichever is more. If the text
      // needs 90 pixels and the header 60, then 90 is the limit.
      EXPECT_LE(list.columnWidth(column), std::max(needed, list.header()->sectionSizeHint(column)));
    }
    across += list.columnWidth(column);
  }
  // The columns together are at least as wide as the viewport, so no empty strip is left at the
  // right.
  EXPECT_GE(across, list.viewport()->width());
  EXPECT_LT(list.columnViewportPosition(2), list.viewport()->width()) << "the context strings begin in the pane";
}

TEST_F(MainCommandsTest, TheTreesPrintOnThePrinterTheDialogSetUp) {
  const int page = AddTopic(u"Getting started"_s, 10, 10000);
  AddTopic(u"Printing pages"_s, 11, 20000);
  AddKeyword(u"installation"_s, 1, u"page_10"_s);
  AddKeyword(u"toner"_s, 2);
  Q_UNUSED(page);
  Open();
  const struct {
    const char* item;
    QStringList expected;
  } cases[] = {
      {"mnuPopPrintIndexTree", {u"installation"_s, u"toner"_s}},
      {"popContentsPrint", {u"Getting started"_s, u"Printing pages"_s}},
      {"mnuPrintNavigationTree", {}},  // the list is not filled before it is first shown
  };
  for (const auto& c : cases) {
    const QString pdf = tmp.path() + u'/' + QString::fromLatin1(c.item) + u".pdf"_s;
    // The wrapper is in place for one command only, because each case prints to its own file; the
    // strict responder is put back straight after.
    InstallDialogResponder(std::make_shared<PrintToPdf>(pdf, dialogs));
    Click(c.item);
    InstallDialogResponder(dialogs);
    // For the navigation list, which has no expected lines, this is the whole check: the command
    // prints a file even when the list is empty.
    ASSERT_TRUE(QFileInfo::exists(pdf)) << c.item;
    const QString text = PdfText(pdf);
    // Looks for each title anywhere in the text, so page headings and line breaks around it do not
    // matter.
    for (const QString& line : c.expected) EXPECT_TRUE(text.contains(line)) << c.item << ": " << text.toStdString();
  }
  window->close();
}

TEST_F(MainCommandsTest, PopupsToolbarAddsConvertsAndDeletesPopups) {
  AddTopic(u"Page"_s, 10, 10000);
  Open();
  // Chosen first so that the popups toolbar is on screen and Click can use its buttons.
  window->pcLeft->setCurrentWidget(window->tsP);
  TVTree& popups = *window->Navigation->Popups->vtP;
  AnswerPrompt(u"First popup"_s);
  Click("btnAddPopup");
  EXPECT_EQ(Value(u"SELECT count(*) FROM Popups WHERE Title = 'First popup'"_s).toInt(), 1);
  ASSERT_EQ(popups.Model().TotalCount(), 1);

  AnswerPrompt(u"Second popup"_s);
  Click("btnAddPopup");
  ASSERT_EQ(popups.Model().TotalCount(), 2);

  // Two popups are in the list now. The one to convert is focused explicitly, so the step does not
  // depend on which one the last add left current.
  popups.SetFocusedNode(popups.Model().FindNodeByTableID(Value(u"SELECT ID FROM Popups WHERE Title = 'First popup'"_s).toInt()));
  QCoreApplication::processEvents();
  Click("btnPopupToTopic");
  // The conversion moves the popup: it has to appear among the topics and also be gone from the
  // popups.
  EXPECT_EQ(Value(u"SELECT count(*) FROM Topics WHERE Title = 'First popup'"_s).toInt(), 1);
  EXPECT_EQ(Value(u"SELECT count(*) FROM Popups WHERE Title = 'First popup'"_s).toInt(), 0);

  // The popups tab is chosen again, so the next step does not depend on the tab the conversion
  // left in front.
  window->pcLeft->setCurrentWidget(window->tsP);
  popups.SetFocusedNode(popups.Model().FindNodeByTableID(Value(u"SELECT ID FROM Popups WHERE Title = 'Second popup'"_s).toInt()));
  QCoreApplication::processEvents();
  // Deleting asks first. A question that was not queued here would reach the strict responder
  // without an answer.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_CONFIRM_DELETE_ITEM"_s, Yes());
  Click("btnDeletePopup");
  EXPECT_EQ(Value(u"SELECT count(*) FROM Popups"_s).toInt(), 0);
  window->close();
}

TEST_F(MainCommandsTest, TheContentsMenuGivesABranchItsPagesSettings) {
  const int chapter = AddTopic(u"Chapter"_s, 10, 10000);
  // The chapter carries both flags while the pages added after it do not, so a flag found on the
  // child can only have come from the command.
  Exec(u"UPDATE Topics SET PageType = 'H', ImageIndex = 1, Completed = 1, ExcludePDF = 1 WHERE ID = ?"_s, {chapter});
  const int child = AddTopic(u"Section"_s, 11, 10000);
  // AddTopic puts pages at the root, so the child is moved under the chapter before the window
  // loads the tree.
  Exec(u"UPDATE Topics SET ParentID = ? WHERE ID = ?"_s, {chapter, child});
  const int other = AddTopic(u"Other"_s, 12, 20000);
  Open();
  TVTree& contents = *window->Navigation->Contents->vtC;
  contents.SetFocusedNode(contents.Model().FindNodeByTableID(chapter));
  QCoreApplication::processEvents();
  Click("mnuPopApplyPropertiesToChildPages");
  // The sum is 2 only when both flags are set, 1 + 1. The page outside the branch must stay at 0.
  EXPECT_EQ(Value(u"SELECT Completed + ExcludePDF FROM Topics WHERE ID = %1"_s.arg(child)).toInt(), 2);
  EXPECT_EQ(Value(u"SELECT Completed + ExcludePDF FROM Topics WHERE ID = %1"_s.arg(other)).toInt(), 0);
  // The node in memory must change along with the table, or the tree would show the old state
  // until the next load.
  EXPECT_TRUE(contents.Model().FindNodeByTableID(child)->Data.Completed);
  window->close();
}

// Renaming a page in one chapter through its Edit Title dialog leaves the
// other chapters open as the author left them.
TEST_F(MainCommandsTest, RenamingAPageKeepsTheOtherChaptersOpen) {
  const int first = AddTopic(u"Chapter one"_s, 10, 10000);
  const int second = AddTopic(u"Chapter two"_s, 11, 20000);
  Exec(u"UPDATE Topics SET PageType = 'H', ImageIndex = 1 WHERE ID IN (?, ?)"_s, {first, second});
  // The two child pages can share a sequence number because they end up under different parents.
  const int inFirst = AddTopic(u"In one"_s, 12, 10);
  const int inSecond = AddTopic(u"In two"_s, 13, 10);
  Exec(u"UPDATE Topics SET ParentID = ? WHERE ID = ?"_s, {first, inFirst});
  Exec(u"UPDATE Topics SET ParentID = ? WHERE ID = ?"_s, {second, inSecond});
  Open();
  TVTree& contents = *window->Navigation->Contents->vtC;
  TVNode* chapterTwo = contents.Model().FindNodeByTableID(second);
  ASSERT_NE(chapterTwo, nullptr);
  contents.FullExpand();
  QCoreApplication::processEvents();
  contents.SetFocusedNode(contents.Model().FindNodeByTableID(inFirst), -1, true);
  QCoreApplication::processEvents();
  // Chapter two has to be open before the rename, or finding it open afterwards would prove
  // nothing.
  ASSERT_TRUE(contents.isExpanded(contents.Model().IndexOf(chapterTwo)));
  dialogs->ExpectForm(u"TfrmChangeTitle"_s, [](QDialog& d) {
    SetText(d, "fldTitle", u"Renamed in one"_s);
    // The qualifier is needed: inside the fixture, the plain name finds the member Click, which
    // takes an action name and not a dialog.
    zeruzi::Click(d, "btnOK");
    return d.result();
  });
  Click("popContentsEdit");
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_EQ(contents.Model().FindNodeByTableID(inFirst)->Data.Title, u"Renamed in one"_s);
  // chapterTwo is still the node found before the rename, so this also relies on the tree keeping
  // its nodes.
  EXPECT_TRUE(contents.isExpanded(contents.Model().IndexOf(chapterTwo))) << "the other chapter stayed open";
  EXPECT_TRUE(contents.isExpanded(contents.Model().IndexOf(contents.Model().FindNodeByTableID(first))));
  window->close();
}

TEST_F(MainCommandsTest, SnapshotSwitchFollowsItsCaptionAndTheSetting) {
  AddTopic(u"Page"_s, 10, 10000);
  Open();
  TPageHints& hints = *window->Navigation->Hints;
  QMenu* menu = window->findChild<QMenu*>(u"popContents"_s);
  ASSERT_NE(menu, nullptr);
  QAction* item = Item("mnuPopEnableSnapShotInformation");
  // The switch is off at the start; the captions and stored values below are counted from that
  // state.
  ASSERT_FALSE(hints.BO_SNAPSHOT_HINTS);
  // The caption is brought up to date when the menu is about to open. Calling the signal by name
  // does this without showing the menu.
  QMetaObject::invokeMethod(menu, "aboutToShow");
  // The caption names what a click would do, not the present state: "Show" while the information
  // is off, "Hide" while it is on.
  EXPECT_EQ(item->text(), u"Show Snapshot Information"_s);
  Click("mnuPopEnableSnapShotInformation");
  EXPECT_TRUE(hints.BO_SNAPSHOT_HINTS);
  // The click stores the setting at once, as 1 here and as 0 after the second click.
  EXPECT_EQ(IniReadString(plIni.IniFile, u"IDE"_s, u"EnableTopicHints"_s, {}), u"1"_s);
  QMetaObject::invokeMethod(menu, "aboutToShow");
  EXPECT_EQ(item->text(), u"Hide Snapshot Information"_s);
  Click("mnuPopEnableSnapShotInformation");
  EXPECT_FALSE(hints.BO_SNAPSHOT_HINTS);
  EXPECT_EQ(IniReadString(plIni.IniFile, u"IDE"_s, u"EnableTopicHints"_s, {}), u"0"_s);
  window->close();
}

TEST_F(MainCommandsTest, ConvertToUnicodeMarksThePageAndSaysSo) {
  const int page = AddTopic(u"Page"_s, 10, 10000, u"Some text."_s);
  Open();
  // The only page is loaded when the window opens, without a click in the tree.
  ASSERT_EQ(I_V5_CURRENTLY_LOADED_TOPIC_ID, page);
  // Hidden by hand, so that finding it shown afterwards is the work of the command and not of the
  // page load.
  window->statusUnicode->hide();
  ASSERT_FALSE(window->PageEditors->Modified());
  Click("mnuConvertToUnicode");
  EXPECT_EQ(window->labStatus->text(), u"Topic converted to Unicode"_s);
  EXPECT_FALSE(window->statusUnicode->isHidden());
  // The conversion changes the page in the editor and leaves the saving to the author, hence the
  // modified mark.
  EXPECT_TRUE(window->PageEditors->Modified());
  EXPECT_TRUE(window->PageEditors->rvScroll.RVData()->GetPlainText().contains(u"Some text."_s));
  // The page is still marked as changed and this test queues no answer for a save question, so the
  // editors are emptied before the window closes.
  window->PageEditors->ClearAll();
  window->close();
}

TEST_F(MainCommandsTest, DumpPropertiesWritesEveryPagesStore) {
  const int one = AddTopic(u"One"_s, 10, 10000);
  const int two = AddTopic(u"Two"_s, 11, 20000);
  Open();
  Click("mnuDumpPropertiesFields");
  // The folder name is appended without a slash, so the data path has to end with one.
  const QString dump = plIni.CurrentProjectDataPath + u"Dump of Property Fields"_s;
  // There is one file for each topic, named by its table ID and not by its title or help ID.
  for (const int id : {one, two}) EXPECT_TRUE(QFileInfo::exists(dump + u"/%1 original.txt"_s.arg(id))) << id;
  window->close();
}

TEST_F(MainCommandsTest, ProjectSettingsReloadTheKeywordSortHintsSpellingAndTasksTab) {
  AddTopic(u"Page"_s, 10, 10000);
  // The stored order is zeta, alpha, the reverse of the alphabetical one, so a sort after the
  // reload can be seen.
  AddKeyword(u"zeta"_s, 1);
  AddKeyword(u"alpha"_s, 2);
  Open();
  TVTree& keywords = *window->Navigation->Keywords->vtI;
  EXPECT_EQ(Rows(keywords, 0), (QStringList{u"zeta"_s, u"alpha"_s}));
  EXPECT_FALSE(window->pcMain->isTabVisible(window->pcMain->indexOf(window->tsTasks)));
  // What the settings dialog stores on OK.
  window->Project->Hooks.ShowProjectSettings = [](bool) {
    dm->SetProjectProperty(ProjectProp::AutoSortIndex, u"Yes"_s);
    IniWriteString(plIni.IniFile, u"IDE"_s, u"ShowTasks"_s, u"1"_s);
    IniWriteString(plIni.IniFile, u"IDE"_s, u"EnableTopicHints"_s, u"1"_s);
    IniWriteString(plIni.IniFile, u"IDE"_s, u"CloseTopicHintsAfterXseconds"_s, u"5"_s);
    IniWriteString(plIni.IniFile, u"IDE"_s, u"EnableLiveSpelling"_s, u"0"_s);
    return true;
  };
  Click("mnuProjectSettings");
  // The tree is reloaded in sorted order although the Sequence values still say zeta first. The
  // manual sort button goes away at the same time.
  EXPECT_EQ(Rows(keywords, 0), (QStringList{u"alpha"_s, u"zeta"_s}));
  EXPECT_FALSE(Item("btnIndexSortAscending")->isVisible());
  EXPECT_TRUE(window->pcMain->isTabVisible(window->pcMain->indexOf(window->tsTasks)));
  EXPECT_TRUE(window->Navigation->Hints->BO_SNAPSHOT_HINTS);
  // The setting is stored as text and arrives as a number.
  EXPECT_EQ(window->Navigation->Hints->I_HINT_SECONDS, 5);
  EXPECT_FALSE(window->LiveSpellingOn);

  // Cancel still reloads the hints and spelling, and leaves the rest.
  window->Project->Hooks.ShowProjectSettings = [](bool) {
    IniWriteString(plIni.IniFile, u"IDE"_s, u"EnableTopicHints"_s, u"0"_s);
    IniWriteString(plIni.IniFile, u"IDE"_s, u"EnableLiveSpelling"_s, u"1"_s);
    IniWriteString(plIni.IniFile, u"IDE"_s, u"ShowTasks"_s, u"0"_s);
    return false;
  };
  Click("mnuProjectSettings");
  EXPECT_FALSE(window->Navigation->Hints->BO_SNAPSHOT_HINTS);
  EXPECT_TRUE(window->LiveSpellingOn);
  // ShowTasks was set to 0 in the hook, yet the tab stays: after Cancel this setting is not
  // applied.
  EXPECT_TRUE(window->pcMain->isTabVisible(window->pcMain->indexOf(window->tsTasks)));
  window->close();
}

TEST_F(MainCommandsTest, AnAutomaticallySortedIndexOpensWithoutItsSortButton) {
  AddTopic(u"Page"_s, 10, 10000);
  AddKeyword(u"zeta"_s, 1);
  AddKeyword(u"alpha"_s, 2);
  Open();
  // Without the property the button is there, so finding it hidden later is the effect of the
  // setting.
  EXPECT_TRUE(Item("btnIndexSortAscending")->isVisible());
  dm->SetProjectProperty(ProjectProp::AutoSortIndex, u"Yes"_s);
  // The property is set on the open project and saved before the same file is opened again below.
  window->btnSaveProjectClick();
  // Opens the project a second time under the same window, so the window itself has to refresh the
  // button and the keyword order.
  dm->OpenProjectDatabase(project, false);
  QCoreApplication::processEvents();
  EXPECT_FALSE(Item("btnIndexSortAscending")->isVisible());
  EXPECT_EQ(Rows(*window->Navigation->Keywords->vtI, 0), (QStringList{u"alpha"_s, u"zeta"_s}));
  window->close();
}

TEST_F(MainCommandsTest, BackupAndRestoreOpensItsDialog) {
  Open();
  QAction* backup = Item("mnuBackupRestore");
  // The window gives the project commands the backups dialog from the start.
  EXPECT_TRUE(backup->isEnabled());
  // Counts the calls of the hook that stands in for the backups dialog; exactly one is expected
  // for one choice of the item.
  int shown = 0;
  window->Project->Hooks.ShowBackupsDialog = [&shown] { ++shown; };
  // Opening the File menu can change the state of its items, so the signal is sent first and the
  // item checked again before it is triggered.
  QMetaObject::invokeMethod(window->Menu(u"mnuFile"_s), "aboutToShow");
  ASSERT_TRUE(backup->isEnabled());
  backup->trigger();
  EXPECT_EQ(shown, 1);
  window->close();
}

// Notes the cursor the program shows at each question, then lets the test's
// responder answer it.
class CursorAtEachQuestion : public IDialogResponder {
 public:
  explicit CursorAtEachQuestion(std::shared_ptr<IDialogResponder> rest) : rest_(std::move(rest)) {}
  TDialogAnswer Respond(TDialogRequest& request) override {
    // overrideCursor returns null while no override is set, which is recorded as -1. The cursor is
    // noted before the answer, so the list tells what was on screen while each question stood
    // open.
    const QCursor* shown = QApplication::overrideCursor();
    cursors.push_back(shown ? int(shown->shape()) : -1);
    return rest_->Respond(request);
  }
  std::vector<int> cursors;  // -1: the normal cursor

 private:
  std::shared_ptr<IDialogResponder> rest_;
};

// The hourglass shows from the answer to the question to the end of the
// compaction, also when the project cannot be compacted, and goes afterwards.
TEST_F(MainCommandsTest, CompactAndRepairShowsTheHourglassUntilItEnds) {
  Open();
  auto watch = std::make_shared<CursorAtEachQuestion>(dialogs);
  InstallDialogResponder(watch);
  // Two dialogs in this order: the question whether to compact, then the report of the result.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_COMPACT_REPAIR"_s, Yes());
  dialogs->Expect(TDialogKind::MessageBox, u"successfully Compacted"_s, Ok());
  Click("mnuCompactAndRepair");
  // One entry for each dialog: the normal cursor at the question and the hourglass still set at
  // the report.
  EXPECT_EQ(watch->cursors, (std::vector<int>{-1, int(Qt::WaitCursor)}));
  // Nothing may be left on the stack of override cursors, or the hourglass would stay for the rest
  // of the program.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // The compaction leaves a copy under this name beside the project.
  EXPECT_TRUE(QFileInfo(folder + u"/Fixture.Backup"_s).isFile());

  // Another program holds the project: refused, and the cursor is normal again.
  watch->cursors.clear();
  // A second connection to the same file stands in for the other program. It stays open to the end
  // of the test, so the lock holds during the whole command.
  zdb::TADOConnection other;
  other.Open(project);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_COMPACT_REPAIR"_s, Yes());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_PROJECT_IS_LOCKED"_s, Ok());
  Click("mnuCompactAndRepair");
  // The refusal also comes after the hourglass was set, so that path has to clear it too.
  EXPECT_EQ(watch->cursors, (std::vector<int>{-1, int(Qt::WaitCursor)}));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  InstallDialogResponder(dialogs);
  window->close();
}

TEST_F(MainCommandsTest, TheTasksTabShowsWhenTheSettingAsksForIt) {
  // Written before Open, because the window decides about the tab while it is opening.
  IniWriteString(plIni.IniFile, u"IDE"_s, u"ShowTasks"_s, u"1"_s);
  Open();
  EXPECT_TRUE(window->pcMain->isTabVisible(window->pcMain->indexOf(window->tsTasks)));
  window->pcMain->setCurrentWidget(window->tsTasks);
  // The button belongs to the tasks grid, not to the window's own toolbars, and is found by its
  // object name.
  auto* add = window->findChild<QToolButton*>(u"btnAddTask"_s);
  ASSERT_NE(add, nullptr);
  MouseClick(add);
  EXPECT_EQ(Value(u"SELECT count(*) FROM Tasks"_s).toInt(), 1);
  window->close();
}

TEST_F(MainCommandsTest, DeleteProjectRemovesTheTickedFoldersAndKeepsTheProjectOpen) {
  AddTopic(u"Page"_s, 10, 10000);
  // The nested path makes a Translations folder with something in it, so removing it has to take
  // its contents along.
  for (const char* sub : {"PDF", "HtmlHelp", "Website", "Images", "Translations/French"})
    QDir().mkpath(folder + u'/' + QString::fromLatin1(sub));
  Open();
  dialogs->ExpectForm(u"TfrmDeleteProject"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmDeleteProject&>(d);
    // Nothing else in the recent list: a new project would follow a deleted database.
    EXPECT_TRUE(form.cbxNew->isChecked());
    EXPECT_TRUE(form.cbx1->isHidden());
    EXPECT_TRUE(form.xbxHtmlHelp->isChecked());
    EXPECT_FALSE(form.xbxDeleteDatabase->isChecked());
    EXPECT_FALSE(form.xbxImages->isChecked());
    // Unticking Website shows that the answer follows the boxes and not a fixed list of folders.
    form.xbxWeb->setChecked(false);
    form.btnDelete->click();
    return int(mrOk);
  });
  Click("mnuFileDeleteProject");
  for (const char* gone : {"PDF", "HtmlHelp", "Translations"})
    EXPECT_FALSE(QFileInfo::exists(folder + u'/' + QString::fromLatin1(gone))) << gone;
  for (const char* kept : {"Website", "Images"})
    EXPECT_TRUE(QFileInfo::exists(folder + u'/' + QString::fromLatin1(kept))) << kept;
  // The database box stayed unticked, so the project file is kept and remains the open project.
  EXPECT_TRUE(QFileInfo::exists(project));
  EXPECT_EQ(dm->ProjectFile(), project);

  // Cancel deletes nothing.
  dialogs->ExpectForm(u"TfrmDeleteProject"_s, [](QDialog&) { return int(mrCancel); });
  Click("mnuFileDeleteProject");
  // Website had survived the first round, so it is there to show whether the cancelled dialog
  // deleted something.
  EXPECT_TRUE(QFileInfo::exists(folder + u"/Website"_s));
  window->close();
}

TEST(DeleteProjectForm, OffersTheNextRecentProjectsAndAnswersWhatIsTicked) {
  // The form is built without a window or a project. Its four names are the recent projects that
  // could be opened next; an empty name hides its box.
  TfrmDeleteProject form({u"Second"_s, u"Tom & Jerry"_s, QString(), QString()});
  EXPECT_TRUE(form.cbx1->isChecked()) << "the next recent project is chosen";
  EXPECT_FALSE(form.cbx2->isHidden());
  // A single ampersand in a caption would mark the next character as its shortcut, so it is
  // doubled for display.
  EXPECT_EQ(form.cbx2->text(), u"Tom && Jerry"_s);
  EXPECT_TRUE(form.cbx3->isHidden());
  EXPECT_TRUE(form.cbx4->isHidden());
  TDeleteProjectAnswer answer = form.Answer();
  EXPECT_TRUE(answer.DeleteTranslations && answer.DeletePDF && answer.Web && answer.Doc && answer.HtmlHelp && answer.WinHelp);
  EXPECT_FALSE(answer.Images || answer.DeleteDatabase);
  // OpenRecent counts the recent projects from 1; 0 means that a new project is wanted.
  EXPECT_EQ(answer.OpenRecent, 1);
  // The choices exclude each other: ticking the second one changes the answer from 1 to 2 without
  // unticking the first by hand.
  form.cbx2->setChecked(true);
  form.xbxDeleteDatabase->setChecked(true);
  form.xbxDoc->setChecked(false);
  answer = form.Answer();
  EXPECT_EQ(answer.OpenRecent, 2);
  EXPECT_TRUE(answer.DeleteDatabase);
  EXPECT_FALSE(answer.Doc);
  form.cbxNew->setChecked(true);
  EXPECT_EQ(form.Answer().OpenRecent, 0);
}

TEST_F(MainCommandsTest, KeywordMenuRefusesRenamingOntoAnExistingKeyword) {
  AddTopic(u"Page"_s, 10, 10000);
  AddKeyword(u"install"_s, 1, u"page_10"_s);
  AddKeyword(u"setup"_s, 2, u"page_10"_s);
  Open();
  TVTree& keywords = *window->Navigation->Keywords->vtI;
  // The second root is "setup", as its sequence number is 2. It is the keyword the edit command
  // acts on.
  keywords.SetFocusedNode(keywords.Model().Roots().at(1));
  QCoreApplication::processEvents();
  // The Edit Keyword dialog refuses an existing keyword and stays open; Cancel leaves the index as it was.
  const auto typeAndOk = [](const char* field, const QString& text) {
    // Field and text are captured by value, because the returned function runs only when the
    // dialog opens, after typeAndOk has returned.
    return [field, text](QDialog& d) {
      d.findChild<QLineEdit*>(QString::fromLatin1(field))->setText(text);
      // With an existing keyword this click brings up the refusal as a nested message box,
      // answered before click() returns.
      d.findChild<QPushButton*>(u"btnOK"_s)->click();
      // A refused form is still on screen, so Cancel is reported for it. Had it accepted the
      // keyword, its own result would be passed on and the counts below would show the change.
      return d.isVisible() ? int(mrCancel) : d.result();
    };
  };
  dialogs->ExpectForm(u"TfrmEditKeyword"_s, typeAndOk("fldKeyword", u"install"_s));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_KEYWORD_EXISTS"_s, Ok());
  Click("mnuPopEditKeyword");
  EXPECT_EQ(Value(u"SELECT count(*) FROM Keys WHERE Keyword = 'setup'"_s).toInt(), 1);
  // KeysTopics repeats the keyword's text, so a rename that slipped through could change either
  // table.
  EXPECT_EQ(Value(u"SELECT count(*) FROM KeysTopics WHERE Keyword = 'setup'"_s).toInt(), 1);

  // The same through the index toolbar's add button: a case variant is refused too.
  dialogs->ExpectForm(u"TfrmAddKeyword"_s, typeAndOk("fldKeyword", u"Setup"_s));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_KEYWORD_EXISTS"_s, Ok());
  Click("btnIndexAdd");
  EXPECT_EQ(Value(u"SELECT count(*) FROM Keys"_s).toInt(), 2);
  // The tree is compared as well as the table: a refused keyword must not stay behind as a node.
  EXPECT_EQ(keywords.Model().TotalCount(), 2);

  // "Go to the first Topic" shows the keyword's page in the contents tree.
  window->pcMain->setCurrentWidget(window->tsIndexMain);
  Click("mnuPopGoToFirstTopic");
  EXPECT_EQ(window->pcMain->currentWidget(), window->tsContentsTopics);
  window->close();
}

// A status image list of three pictures, the first caption with an accelerator.
QString MakeStatusList(const QString& folder) {
  // The list is a text file in ini form, with the size of the pictures and, under the same
  // numbers, their file names and captions.
  QDir().mkpath(folder);
  const QColor colours[] = {Qt::red, Qt::yellow, Qt::green};
  const char* captions[] = {"&Draft", "Review", "Done"};
  const QString list = folder + u"/Workflow.txt"_s;
  IniWriteString(list, u"Image Dimensions"_s, u"Width"_s, u"16"_s);
  IniWriteString(list, u"Image Dimensions"_s, u"Height"_s, u"16"_s);
  // The keys in the list count from 1 and the arrays from 0: n = 2 stores s2.png, filled with
  // yellow, under the caption "Review".
  for (int n = 1; n <= 3; ++n) {
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(colours[n - 1]);
    const QString file = u"s%1.png"_s.arg(n);
    picture.save(folder + u'/' + file);
    IniWriteString(list, u"Images"_s, QString::number(n), file);
    IniWriteString(list, u"Captions"_s, QString::number(n), QString::fromLatin1(captions[n - 1]));
  }
  return list;
}

// The menu a right-click on the node's text opens: the press and release, and
// the context-menu request the windowing system makes of them.
QMenu* RightClick(TVTree& tree, TVNode* node) {
  // The third argument asks for the rectangle of the text alone, so the click does not fall on an
  // icon or on the empty part of the row.
  const QPoint at = tree.GetDisplayRect(node, 0, true).center();
  // QTest sends the press and the release but no context-menu request, which normally comes from
  // the windowing system. Without the event below no menu would open.
  QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, at);
  QContextMenuEvent request(QContextMenuEvent::Mouse, at, tree.viewport()->mapToGlobal(at));
  QCoreApplication::sendEvent(tree.viewport(), &request);
  QCoreApplication::processEvents();
  // Null when no popup is open or when the open one is not a menu, so callers check the result
  // before they use it.
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// A submenu can be found by the name of its entry or by the name of the menu behind it. Returns
// null when neither matches; hidden entries are found too.
QAction* ItemOf(QMenu* menu, const QString& name) {
  for (QAction* a : menu->actions())
    if (a->objectName() == name || (a->menu() && a->menu()->objectName() == name)) return a;
  return nullptr;
}

// Clicks the item with the mouse; a submenu opens and is returned.
QMenu* ClickItem(QMenu* menu, QAction* item) {
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
  // A plain item is done with its click and returns null, so only callers that expect a submenu
  // use the result.
  if (!item->menu()) return nullptr;
  // A submenu may open after a delay, so it is polled for up to three seconds. It is returned even
  // if it never showed, which is why callers also check isVisible.
  QElapsedTimer waited;
  waited.start();
  while (!item->menu()->isVisible() && waited.elapsed() < 3000) QTest::qWait(20);
  return item->menu();
}

// A click on the tab's title, as the author switches the left pane.
void ClickTab(QTabWidget* tabs, QWidget* page) {
  // The tab rectangle is in the tab bar's coordinates, so the click goes to the bar and not to the
  // tab widget. The page has to have a visible tab.
  const int index = tabs->indexOf(page);
  QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
  QCoreApplication::processEvents();
}

// Lists what a user can read in the menu: hidden entries and separators are skipped. The ampersand
// of a shortcut stays in the text, so "&Draft" is expected in that form.
QStringList VisibleTexts(QMenu* menu) {
  QStringList texts;
  for (QAction* a : menu->actions())
    if (a->isVisible() && !a->isSeparator()) texts << a->text();
  return texts;
}

// Tools > Product Updates, clicked in the open menu, says which version is
// installed and that updates are not fetched from the Internet; Project >
// Profile Manager is offered disabled, its hint saying why.
TEST_F(MainCommandsTest, ProductUpdatesAndProfileManagerAreInTheirMenus) {
  const QString version = QCoreApplication::applicationVersion();
  // The version belongs to the whole application object, so the guard puts it back for later
  // tests, also when a failed ASSERT leaves this one early.
  const auto restore = qScopeGuard([version] { QCoreApplication::setApplicationVersion(version); });
  QCoreApplication::setApplicationVersion(u"6.4.2"_s);
  Open();
  const auto openMenu = [this](const char* name) {
    QMenu* menu = window->Menu(QString::fromLatin1(name));
    // The menu is opened from the menu bar with the mouse, so it is really on screen and its items
    // have places where they can be clicked.
    QTest::mouseClick(window->menuBar(), Qt::LeftButton, {},
                      window->menuBar()->actionGeometry(menu->menuAction()).center());
    QCoreApplication::processEvents();
    EXPECT_TRUE(menu->isVisible()) << name;
    return menu;
  };
  QMenu* tools = openMenu("mnuTools");
  QAction* updates = ItemOf(tools, u"mnuProductUpdates"_s);
  ASSERT_NE(updates, nullptr);
  EXPECT_TRUE(updates->isVisible());
  EXPECT_TRUE(updates->isEnabled());
  EXPECT_EQ(updates->text(), u"Product Updates"_s);
  const int after = int(tools->actions().indexOf(updates));
  // Checks the place in the menu as well: the item directly follows the status images entry.
  EXPECT_EQ(tools->actions().at(after - 1)->objectName(), u"mnuStatusImages"_s);
  tools->grab().save(tmp.path() + u"/tools-menu.png"_s);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_PRODUCT_UPDATES_OFFLINE"_s, Ok());
  ClickItem(tools, updates);
  QCoreApplication::processEvents();
  // This has to hold before back() is called below, since the list of shown dialogs is empty if no
  // message came.
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  const TDialogRequest& shown = dialogs->Shown().back().request;
  EXPECT_EQ(shown.caption, u"Product Updates"_s);
  EXPECT_TRUE(shown.text.startsWith(u"Zeruzi 6.4.2 is installed."_s)) << shown.text.toStdString();
  EXPECT_TRUE(shown.text.contains(u"does not look for updates on the Internet"_s)) << shown.text.toStdString();

  QMenu* project = openMenu("mnuProject");
  QAction* profiles = ItemOf(project, u"mnuProfileManager"_s);
  ASSERT_NE(profiles, nullptr);
  EXPECT_TRUE(profiles->isVisible());
  EXPECT_FALSE(profiles->isEnabled());
  EXPECT_EQ(profiles->text(), u"Profile Manager"_s);
  EXPECT_EQ(profiles->toolTip(), u"Zeruzi keeps no profiles, so there is nothing to manage here."_s);
  const int placed = int(project->actions().indexOf(profiles));
  EXPECT_EQ(project->actions().at(placed - 1)->objectName(), u"mnuProjectRegister"_s);
  // A picture for looking at when a check fails; the file goes with the temporary folder.
  project->grab().save(tmp.path() + u"/project-menu.png"_s);
  // This menu was opened but nothing in it was chosen, so it is closed by hand.
  project->hide();
}

TEST_F(MainCommandsTest, StatusImagesAreSetFromTheContentsAndPopupsMenus) {
  const int page = AddTopic(u"Getting started"_s, 10, 10000);
  // The popup starts with status 1, so the 3 read at the end must come from the menu.
  Exec(u"INSERT INTO Popups (HelpID, ContextString, Title, StatusIndex) VALUES (900, 'tip', 'Tip', 1)"_s);
  const int popup = Value(u"SELECT ID FROM Popups WHERE Title = 'Tip'"_s).toInt();
  const QString statusFolder = tmp.path() + u"/Status"_s;
  MakeStatusList(statusFolder);
  Open();
  // What the status image lists dialog stores: the folder, the list, shown.
  dm->SetProjectProperty(ProjectProp::StatusImagesFolder, statusFolder);
  dm->SetProjectProperty(ProjectProp::StatusImageList, u"Workflow.txt"_s);
  dm->SetProjectProperty(ProjectProp::StatusImagesShown, u"Yes"_s);
  // The window is closed and opened again so that the image list is loaded from the stored
  // properties, as it is at the start of the program.
  window->close();
  Open();
  window->resize(1200, 800);
  QCoreApplication::processEvents();

  TVTree& contents = *window->Navigation->Contents->vtC;
  TVNode* node = contents.Model().FindNodeByTableID(page);
  ASSERT_NE(node, nullptr);
  QMenu* menu = RightClick(contents, node);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->objectName(), u"popContents"_s);
  QAction* setStatus = ItemOf(menu, u"popSetStatusImageTo"_s);
  ASSERT_NE(setStatus, nullptr);
  EXPECT_EQ(setStatus->text(), u"Set Status Image to..."_s);
  QAction* showStatus = ItemOf(menu, u"mnuShowStatusImages"_s);
  ASSERT_NE(showStatus, nullptr);
  EXPECT_EQ(showStatus->text(), u"Hide Status Images"_s);
  QMenu* statuses = ClickItem(menu, setStatus);
  ASSERT_TRUE(statuses && statuses->isVisible());
  // The list's three pictures with their captions; statuses without a picture are not offered.
  EXPECT_EQ(VisibleTexts(statuses), (QStringList{u"&Draft"_s, u"Review"_s, u"Done"_s}));
  // The second entry must carry the second picture. The pixel in the middle of the 16 by 16 icon
  // is enough, because each picture has one colour.
  EXPECT_EQ(statuses->actions().at(1)->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::yellow));
  statuses->grab().save(tmp.path() + u"/status-menu.png"_s);
  ClickItem(statuses, statuses->actions().at(1));
  QCoreApplication::processEvents();
  // Statuses count from 1 and menu entries from 0, so the entry at position 1 stores status 2. The
  // node keeps the same number as text.
  EXPECT_EQ(Value(u"SELECT StatusIndex FROM Topics WHERE ID = %1"_s.arg(page)).toInt(), 2);
  EXPECT_EQ(node->Data.ExtraText, u"2"_s);
  // The tree draws the list's second picture beside the page.
  const TImageList* drawn = contents.StateImages();
  ASSERT_NE(drawn, nullptr);
  int index = -1;
  bool ghosted = false;
  // Asks the tree's own handler which picture belongs to the node. It answers through the last two
  // arguments, and status 2 becomes index 1 in the image list.
  window->Navigation->Contents->vtCGetImageIndex(node, TImageKind::State, 0, ghosted, index);
  ASSERT_EQ(index, 1);
  EXPECT_EQ(drawn->at(index).pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::yellow));

  // The popups list's menu sets a popup's status the same way.
  ClickTab(window->pcLeft, window->tsP);
  TVTree& popups = *window->Navigation->Popups->vtP;
  TVNode* tip = popups.Model().FindNodeByTableID(popup);
  ASSERT_NE(tip, nullptr);
  menu = RightClick(popups, tip);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->objectName(), u"popPopup"_s);
  statuses = ClickItem(menu, ItemOf(menu, u"popPSetStatusImageTo"_s));
  ASSERT_TRUE(statuses && statuses->isVisible());
  EXPECT_EQ(VisibleTexts(statuses), (QStringList{u"&Draft"_s, u"Review"_s, u"Done"_s}));
  // The third entry, at position 2, stores status 3 in the Popups table.
  ClickItem(statuses, statuses->actions().at(2));
  QCoreApplication::processEvents();
  EXPECT_EQ(Value(u"SELECT StatusIndex FROM Popups WHERE ID = %1"_s.arg(popup)).toInt(), 3);
  EXPECT_EQ(tip->Data.ExtraText, u"3"_s);

  // "Hide Status Images" switches them off and the menu then offers to show them.
  ClickTab(window->pcLeft, window->tsC);
  // The menu is opened anew each time, because its captions are set for the state in which it
  // opens.
  menu = RightClick(contents, node);
  ASSERT_NE(menu, nullptr);
  ClickItem(menu, ItemOf(menu, u"mnuShowStatusImages"_s));
  QCoreApplication::processEvents();
  EXPECT_EQ(dm->GetProjectProperty(ProjectProp::StatusImagesShown), u"No"_s);
  menu = RightClick(contents, node);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(ItemOf(menu, u"mnuShowStatusImages"_s)->text(), u"Show Status Images"_s);
  menu->close();
  window->close();
}

// A page whose status has no picture in the list draws its page picture where
// its neighbour's row begins: no empty status gap that would make it look like
// a child of the entry above.
TEST_F(MainCommandsTest, AStatusWithoutAPictureLeavesNoGapBeforeThePagePicture) {
  AddTopic(u"Overview"_s, 9, 5000);  // the page shown first, whose row is highlighted
  const int pictured = AddTopic(u"Getting started"_s, 10, 10000);
  const int bare = AddTopic(u"Printing pages"_s, 11, 20000);
  Exec(u"UPDATE Topics SET StatusIndex = 1 WHERE ID = ?"_s, {pictured});
  Exec(u"UPDATE Topics SET StatusIndex = 4 WHERE ID = ?"_s, {bare});  // the list has three pictures
  const QString statusFolder = tmp.path() + u"/Status"_s;
  // The same list as in the menu test, with pictures for the statuses 1 to 3 only.
  MakeStatusList(statusFolder);
  Open();
  dm->SetProjectProperty(ProjectProp::StatusImagesFolder, statusFolder);
  dm->SetProjectProperty(ProjectProp::StatusImageList, u"Workflow.txt"_s);
  dm->SetProjectProperty(ProjectProp::StatusImagesShown, u"Yes"_s);
  // Opened a second time so that the list set above is in use when the tree is drawn.
  window->close();
  Open();
  window->resize(1200, 800);
  QCoreApplication::processEvents();
  TVTree& contents = *window->Navigation->Contents->vtC;
  const QImage drawn = contents.viewport()->grab().toImage();
  drawn.save(tmp.path() + u"/status-gap.png"_s);
  // The lower right corner lies below the three rows, so its colour is taken as the empty
  // background.
  const QColor background = drawn.pixelColor(drawn.width() - 2, drawn.height() - 2);
  // Walks along the middle line of a page's row from the left and returns the first x whose colour
  // differs from the background, or -1 for an empty row. The row must not be highlighted, or its
  // first pixel would already count as ink.
  const auto firstInk = [&](int id) {
    const QRect row = contents.visualRect(contents.Model().IndexOf(contents.Model().FindNodeByTableID(id)));
    const int y = row.center().y();
    for (int x = row.left(); x < row.right(); ++x)
      if (drawn.pixelColor(x, y) != background) return x;
    return -1;
  };
  const int withPicture = firstInk(pictured), withoutPicture = firstInk(bare);
  // An empty row would give -1, and two of those would pass the distance check below.
  ASSERT_GE(withPicture, 0);
  ASSERT_GE(withoutPicture, 0);
  // Eight pixels in is the middle of a 16-pixel picture, clear of its edges.
  EXPECT_EQ(drawn.pixelColor(withPicture + 8, contents.visualRect(contents.Model().IndexOf(
                                                  contents.Model().FindNodeByTableID(pictured))).center().y()),
            QColor(Qt::red))
      << "the first row starts with its red status picture";
  // The page picture has a margin of its own; the status gap would be 18 pixels.
  EXPECT_LT(std::abs(withoutPicture - withPicture), 9) << "the row without a status picture starts further right";
  window->close();
}

TEST_F(MainCommandsTest, ThePageHintNamesTheStatusAndGoesWhenTheMouseReachesTheEditor) {
  const int page = AddTopic(u"Getting started"_s, 10, 10000);
  AddTopic(u"Printing pages"_s, 11, 20000);
  // Status 1 is the first entry of the list: a red picture with the caption "&Draft".
  Exec(u"UPDATE Topics SET StatusIndex = 1 WHERE ID = ?"_s, {page});
  const QString statusFolder = tmp.path() + u"/Status"_s;
  MakeStatusList(statusFolder);
  Open();
  dm->SetProjectProperty(ProjectProp::StatusImagesFolder, statusFolder);
  dm->SetProjectProperty(ProjectProp::StatusImageList, u"Workflow.txt"_s);
  dm->SetProjectProperty(ProjectProp::StatusImagesShown, u"Yes"_s);
  window->close();
  Open();
  window->resize(1200, 800);
  QCoreApplication::processEvents();
  TVTree& contents = *window->Navigation->Contents->vtC;
  TVNode* node = contents.Model().FindNodeByTableID(page);
  ASSERT_NE(node, nullptr);
  // Snapshot information on, from the contents menu.
  QMenu* menu = RightClick(contents, node);
  ASSERT_NE(menu, nullptr);
  ClickItem(menu, ItemOf(menu, u"mnuPopEnableSnapShotInformation"_s));
  TPageHints& hints = *window->Navigation->Hints;
  ASSERT_TRUE(hints.BO_SNAPSHOT_HINTS);

  // The mouse comes to rest on the entry's text.
  const QRect text = contents.GetDisplayRect(node, 0, true);
  const QPoint rest = text.center();
  // Moves the real pointer and sends a move event too, so code that reads either one finds the
  // mouse on the entry.
  QCursor::setPos(contents.viewport()->mapToGlobal(rest));
  QTest::mouseMove(contents.viewport(), rest);
  QElapsedTimer waited;
  waited.start();
  while (hints.pnlTT->isHidden() && waited.elapsed() < 6000) QTest::qWait(50);
  ASSERT_FALSE(hints.pnlTT->isHidden()) << "no hint after resting on the entry";
  EXPECT_EQ(hints.labTTTitle->text(), u"Getting started"_s);
  // The stored caption is "&Draft"; the hint shows it without the shortcut mark.
  EXPECT_EQ(hints.labTTStatusCaption->text(), u"Draft"_s);
  EXPECT_FALSE(hints.btnSP_StatusImage->pixmap().isNull());
  EXPECT_EQ(hints.btnSP_StatusImage->pixmap().toImage().pixelColor(8, 8), QColor(Qt::red));
  // Beside the entry: below its text, within reach of the tree.
  const QPoint entry = contents.viewport()->mapTo(window.get(), text.bottomLeft());
  EXPECT_LE(std::abs(hints.pnlTT->x() - entry.x()), 4);
  EXPECT_LE(std::abs(hints.pnlTT->y() - entry.y()), 4);
  window->grab().save(tmp.path() + u"/page-hint.png"_s);

  // The mouse goes on into the editor: the hint goes at once.
  QWidget* editor = window->PageEditors->rvScrollView;
  ASSERT_NE(editor, nullptr);
  const QPoint inEditor = editor->rect().center();
  QCursor::setPos(editor->mapToGlobal(inEditor));
  QTest::mouseMove(editor, inEditor);
  // Checked without waiting or another pass of the event loop, so the hint has to be hidden while
  // the move itself is handled.
  EXPECT_TRUE(hints.pnlTT->isHidden());
  window->close();
}

// The pointer rests on another page's entry while the page on screen has
// changes: the hint shows, and a click on the entry asks about saving with the
// hint gone, not standing over the tree and the page.
TEST_F(MainCommandsTest, ThePageHintGoesWhileTheSaveQuestionIsOpen) {
  const int first = AddTopic(u"Getting started"_s, 10, 10000);
  const int second = AddTopic(u"Printing pages"_s, 11, 20000);
  Open();
  window->resize(1200, 800);
  QCoreApplication::processEvents();
  TVTree& contents = *window->Navigation->Contents->vtC;
  TVNode* node = contents.Model().FindNodeByTableID(second);
  ASSERT_NE(node, nullptr);
  // The menu is opened on the first page, the one already on screen, so switching the information
  // on does not lead away from it.
  QMenu* menu = RightClick(contents, contents.Model().FindNodeByTableID(first));
  ASSERT_NE(menu, nullptr);
  ClickItem(menu, ItemOf(menu, u"mnuPopEnableSnapShotInformation"_s));
  TPageHints& hints = *window->Navigation->Hints;
  ASSERT_TRUE(hints.BO_SNAPSHOT_HINTS);
  ASSERT_EQ(I_V5_CURRENTLY_LOADED_TOPIC_ID, first);
  // A word typed into the page.
  QWidget* editor = window->PageEditors->rvScrollView;
  editor->setFocus();
  QTest::keyClicks(editor, u"Changed "_s);
  QCoreApplication::processEvents();
  // The question about saving only comes for a changed page, so the typing must have registered.
  ASSERT_TRUE(window->PageEditors->Modified());

  const QPoint rest = contents.GetDisplayRect(node, 0, true).center();
  QCursor::setPos(contents.viewport()->mapToGlobal(rest));
  QTest::mouseMove(contents.viewport(), rest);
  QElapsedTimer waited;
  waited.start();
  while (hints.pnlTT->isHidden() && waited.elapsed() < 6000) QTest::qWait(50);
  ASSERT_FALSE(hints.pnlTT->isHidden()) << "no hint after resting on the entry";
  // Starts as true, so the check below also fails if the question never comes and the lambda never
  // runs.
  bool hintShownDuringQuestion = true;
  dialogs->ExpectForm(u"TfrmSave"_s, [&](QDialog&) {
    // Looks at the hint while the question is open; a check after the click would miss a hint that
    // was hidden too late.
    hintShownDuringQuestion = hints.pnlTT->isVisible();
    // The answer No lets the change of page go on without storing the typed word.
    return int(mrNo);
  });
  QTest::mouseClick(contents.viewport(), Qt::LeftButton, {}, rest);
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs->AllConsumed()) << "leaving the changed page asked";
  EXPECT_FALSE(hintShownDuringQuestion);
  window->close();
}

// Edit Title on a page the first keyword lists: the Index tab's page list
// shows the new title at once, not after another keyword was clicked.
TEST_F(MainCommandsTest, TheIndexTabListsARenamedPageUnderItsNewTitle) {
  const int page = AddTopic(u"Welcome to Zeruzi"_s, 10, 10000);
  AddKeyword(u"welcome"_s, 1);
  // Inserted directly, because AddKeyword would store 'x' as the page's title and the list shows
  // the title from this table.
  Exec(u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('welcome', 'page_10', 'Welcome to Zeruzi')"_s);
  Open();
  TVTree& contents = *window->Navigation->Contents->vtC;
  contents.SetFocusedNode(contents.Model().FindNodeByTableID(page), -1, true);
  QCoreApplication::processEvents();
  ClickTab(window->pcMain, window->tsIndexMain);
  // The model is kept across the change of tabs and read again at the end, so the grid has to
  // refresh the same model and not put in another.
  QAbstractItemModel* pages = window->grdKeywordTopics->model();
  ASSERT_EQ(pages->rowCount(), 1);
  ASSERT_EQ(pages->index(0, 0).data().toString(), u"Welcome to Zeruzi"_s);
  ClickTab(window->pcMain, window->tsContentsTopics);
  dialogs->ExpectForm(u"TfrmChangeTitle"_s, [](QDialog& d) {
    SetText(d, "fldTitle", u"Welcome audit"_s);
    zeruzi::Click(d, "btnOK");
    return d.result();
  });
  Click("popContentsEdit");
  EXPECT_TRUE(dialogs->AllConsumed());
  // The stored title is checked first; if only the check on the grid fails, the list was not
  // refreshed.
  ASSERT_EQ(Value(u"SELECT Title FROM KeysTopics WHERE Keyword = 'welcome'"_s).toString(), u"Welcome audit"_s);
  ClickTab(window->pcMain, window->tsIndexMain);
  // Still one row: the rename changes the entry and does not add a second one for the same page.
  ASSERT_EQ(pages->rowCount(), 1);
  EXPECT_EQ(pages->index(0, 0).data().toString(), u"Welcome audit"_s);
  window->close();
}

TEST_F(MainCommandsTest, ANewTopicGetsItsPageStoreAtOnce) {
  AddTopic(u"Getting started"_s, 10, 10000);
  Open();
  TVTree& contents = *window->Navigation->Contents->vtC;
  // The right-click gives the menu a page to start from, here the only root in the tree.
  QMenu* menu = RightClick(contents, contents.Model().Roots().front());
  ASSERT_NE(menu, nullptr);
  dialogs->ExpectForm(u"TfrmAddTopic"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmAddTopic&>(d);
    form.fldTitle->setText(u"Installing the program"_s);
    // OK is pressed with the mouse and the form's own result is returned, so a refused title would
    // not pass as accepted.
    QTest::mouseClick(form.findChild<QPushButton*>(u"btnOK"_s), Qt::LeftButton);
    return form.result();
  });
  ClickItem(menu, ItemOf(menu, u"mnuPopAddTopicHeading"_s));
  QCoreApplication::processEvents();
  ASSERT_TRUE(dialogs->AllConsumed());
  const int added = Value(u"SELECT ID FROM Topics WHERE Title = 'Installing the program'"_s).toInt();
  ASSERT_GT(added, 0);
  const QByteArray stored = Value(u"SELECT Properties FROM Topics WHERE ID = %1"_s.arg(added)).toByteArray();
  ASSERT_FALSE(stored.isEmpty()) << "the new topic has no page store";
  const QStringList items = TPropertyStore::ParseStoredBytes(stored);
  // The list may be longer than the known properties but not shorter, so every index below Count
  // can be read.
  EXPECT_GE(items.size(), PageProp::Count);
  // The page's ID exists only once its row is inserted, so the store has to be filled after that.
  // value() would give an empty string for a missing item, not fail.
  EXPECT_EQ(items.value(PageProp::PageID), QString::number(added));
  window->close();
}

TEST_F(MainCommandsTest, ANewPopupStartsWithItsTitleInBoldAsTheSettingsAsk) {
  AddTopic(u"Getting started"_s, 10, 10000);
  struct Case {
    const char* setting;
    const char* title;
    bool titled;
  };
  const Case cases[] = {{"1", "Quick tip", true}, {"0", "Plain popup", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    // What Project Settings stores for "Add the title to the help text of Popups".
    IniWriteString(plIni.IniFile, u"Preferences"_s, u"AddTitleToPopupHelpText"_s, QString::fromLatin1(c.setting));
    // Each case opens its own window after its setting is written; the popup of the first case
    // stays in the project, hence the different titles.
    Open();
    ClickTab(window->pcLeft, window->tsP);
    AnswerPrompt(QString::fromLatin1(c.title));
    Click("btnAddPopup");
    QCoreApplication::processEvents();
    const int id = Value(u"SELECT ID FROM Popups WHERE Title = '%1'"_s.arg(QString::fromLatin1(c.title))).toInt();
    ASSERT_GT(id, 0);
    // The new popup has to be the one on screen, because the checks below read the editor.
    ASSERT_EQ(I_CURRENT_POPUP_ID, id);
    rv::TRichViewEdit& body = window->PageEditors->rvScroll;
    const QString shown = body.RVData()->GetPlainText();
    if (c.titled) {
      ASSERT_TRUE(shown.startsWith(QString::fromLatin1(c.title))) << shown.toStdString();
      // Item 0 is the title line. Its style number leads to the font in the document's own style
      // table.
      const rv::TFontInfo& first = body.Style()->TextStyles.at(body.RVData()->GetItemStyle(0));
      EXPECT_TRUE(first.Style & rv::fsBold) << "the title line is bold";
      EXPECT_FALSE(window->PageEditors->Modified()) << "stored at once: leaving the popup asks nothing";
      rv::TRVStyle storedStyle;
      // The stored bytes are loaded into a separate editor, so the check does not see what the
      // window still holds in memory. The style object is declared first and so outlives the
      // editor that uses it.
      rv::TRichViewEdit stored(nullptr, &storedStyle);
      ASSERT_TRUE(LoadPageDocument(stored, Value(u"SELECT RV FROM Popups WHERE ID = %1"_s.arg(id)).toByteArray()));
      EXPECT_TRUE(stored.RVData()->GetPlainText().startsWith(QString::fromLatin1(c.title)));
      // What the author types next is in the first text style.
      QTest::keyClicks(window->PageEditors->rvScrollView, u"More"_s);
      QCoreApplication::processEvents();
      EXPECT_TRUE(body.RVData()->GetPlainText().contains(u"More"_s));
      // Typing goes on in style 0 and not in the bold style of the title above it.
      EXPECT_EQ(body.CurTextStyleNo(), 0);
      EXPECT_FALSE(body.Style()->TextStyles.at(body.CurTextStyleNo()).Style & rv::fsBold);
    } else {
      EXPECT_TRUE(shown.trimmed().isEmpty()) << shown.toStdString();
    }
    window->close();
    // The old window is destroyed here, because Open would otherwise build the next one while this
    // one still exists.
    window.reset();
  }
}

TEST_F(MainCommandsTest, EditTitleOnThePopupsMenuRenamesThePopupAndItsPanel) {
  AddTopic(u"Getting started"_s, 10, 10000);
  Exec(u"INSERT INTO Popups (HelpID, ContextString, Title, StatusIndex) VALUES (900, 'tip', 'Tip', 1)"_s);
  const int popup = Value(u"SELECT ID FROM Popups WHERE Title = 'Tip'"_s).toInt();
  Open();
  ClickTab(window->pcLeft, window->tsP);
  TVTree& popups = *window->Navigation->Popups->vtP;
  TVNode* tip = popups.Model().FindNodeByTableID(popup);
  ASSERT_NE(tip, nullptr);
  QMenu* menu = RightClick(popups, tip);
  ASSERT_NE(menu, nullptr);
  // The right-click also makes the popup the current one, which the rename and the panel check
  // below rely on.
  ASSERT_EQ(I_CURRENT_POPUP_ID, popup);
  AnswerPrompt(u"Handy tip"_s);
  ClickItem(menu, ItemOf(menu, u"popPopupEditTitle"_s));
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_EQ(Value(u"SELECT Title FROM Popups WHERE ID = %1"_s.arg(popup)).toString(), u"Handy tip"_s);
  // tip was found before the rename, so the node is changed in place and not replaced by a reload
  // of the list.
  EXPECT_EQ(tip->Data.Title, u"Handy tip"_s);
  // The page-properties panel of the popup on screen shows the new title.
  QLineEdit* title = window->findChild<QLineEdit*>(u"fldPPTitle"_s);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), u"Handy tip"_s);
  window->close();
}

}  // namespace
}  // namespace zeruzi
