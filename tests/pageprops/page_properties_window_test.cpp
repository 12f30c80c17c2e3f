// page_properties_window_test.cpp
//
// The page-properties panel in the real main window, offscreen, on a project
// made from the template: what a popup and a locked page show, that moving
// between pages writes nothing, that every keystroke in a footnote field is
// stored, the condition switch, the context-string rename and Reset HelpIDs
// as a person reaches them. Each tab is also grabbed to /tmp for a look.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QProcess>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolButton>

#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "common/page_document.h"
#include "common/program_settings.h"
#include "common/project_rows.h"
#include "common/run_program.h"
#include "common/seam_test.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "mainwindow/stored_control_classes.h"
#include "mainwindow/tq_main.h"
#include "mainwindow/tq_main_road.h"
#include "pageprops/page_conditions.h"
#include "pageprops/ui/tq_change_ids.h"
#include "pageprops/ui/tq_conditions.h"
#include "pageprops/ui/tq_main_props.h"
#include "pageprops/ui/tq_restore_point.h"
#include "pageprops/ui/tq_status_images.h"
#include "pageprops/ui/tq_page_element_dialogs.h"
#include <QComboBox>
#include <QRadioButton>
#include "app/tq_smallforms.h"
#include "app/tntpxedit.h"
#include <QDirIterator>
#include <QImage>
#include "pages/page_controls.h"
#include "pages/restore_points.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/db/connection.h"
#include "platform/sys/files.h"
#include "platform/sys/process.h"
#include "platform/ui/modal.h"
#include "platform/vt/vt_tree.h"
#include "store/property_indexes.h"
#include "store/property_store.h"
#include "store/tq_dm.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;
using test::PageDocument;

// A complete page store as the program saves it.
QByteArray Store(int id, const QString& footnote) {
  // The store is built with the program's own functions so that it is complete.
  // MovingBetweenPagesWritesNoPropertiesBlob compares these bytes after browsing, and a store that
  // loading wanted to fill up would be written back and fail it.
  TPropertyStore store;
  InitialisePageStore(store, true);
  store.SetItem(PageProp::WinHelpAFootnote, footnote);
  PreparePageStoreForTopicSave(store, id);
  return store.ToStoredBytes();
}

// Turns "Print\nWeb" into a stored list of two conditions. An empty text splits into one empty
// line, not into no lines; the exclusion rule treats blank lines as no condition.
QByteArray Tags(const QString& text) { return WriteConditionList(text.split(u'\n')); }

// Fixture around the whole main window. SetUp writes the project file and the settings but opens
// no window, so a test can still change rows before it calls Open. After that the widgets are
// driven through window and props, dialogs are answered by what was queued in dialogs beforehand,
// and results are read back from the project with Row. A dialog opened from inside another one is
// queued too before the action that starts them both.
class PagePropertiesWindow : public test::SeamTest {
 protected:
  void SetUp() override {
    SeamTest::SetUp();
    ASSERT_TRUE(tmp.isValid());
    // As start-up does: pages may hold markers.
    RegisterStoredControlClasses();
    // Done before anything is written to the settings: LastProject at the end of SetUp must land
    // in the temporary folder, not in the settings of the person running the tests.
    test::UsePrivateProgramSettings(tmp.path());
    // The flag is global, so a value left by a window closed in an earlier test would carry over
    // into this one.
    BO_PROGRAM_CLOSING = false;
    QDir().mkpath(tmp.path() + u"/Props"_s);
    project = tmp.path() + u"/Props/Props.mdb"_s;
    ASSERT_TRUE(FileCopy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/Templates/MasterDatabase.mdb"_s, project));
    zdb::TADOConnection db(nullptr, u"fixture"_s);
    db.Open(project);
    // These two numbers are what the Reset HelpIDs dialog is expected to offer as start values, 4
    // for topics and 2 for popups.
    db.Execute(u"UPDATE Project SET Project = ?, NextHelpID = 4, NextPopupHelpID = 2"_s, {u"Props"_s});
    for (const char* table : {"Topics", "Popups", "Links", "KeysTopics", "Keys", "Conditions"})
      db.Execute(u"DELETE FROM "_s + QLatin1String(table));
    // Both conditions start switched on, so no page is excluded until a test switches one off. The
    // IDs matter as well: the begin marker in BodyWithMarker names condition 1, and the marker
    // chooser is expected to return 2 for Print.
    db.Execute(u"INSERT INTO Conditions (ID, Condition, [Use], Color, FontColor) VALUES (1, 'Web', 1, 10092543, 0), "
               "(2, 'Print', 1, 10092543, 0)"_s);
    // A heading with three pages below it, and a locked page.
    const struct {
      int id, parent, sequence;
      const char* title;
      const char* type;
      const char* cs;
      const char* tags;
      int completed;
    } pages[] = {{1, 0, 1, "Guide", "H", "Guide", "", 0}, {2, 1, 1, "Alpha", "T", "Alpha", "Web", 0},
                 {3, 1, 2, "Beta", "T", "Beta", "Print\nWeb", 0}, {4, 1, 3, "Gamma", "T", "Gamma", "", 0},
                 {5, 0, 2, "Locked", "T", "Locked", "", 1}};
    for (const auto& p : pages) {
      // Each page's HelpID equals its ID, so 3 is Beta's number in the HelpID test. The heading
      // gets ImageIndex 1 and the topics 9; the test that makes the heading editable expects 1 to
      // become 21 and to return to 1.
      db.Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, HelpID, Completed, "
                 "ImageIndex, RV, Properties, BuildTags) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                 {p.id, p.parent, p.sequence, QString::fromLatin1(p.title), QString::fromLatin1(p.type),
                  QString::fromLatin1(p.cs), p.id, p.completed, QString::fromLatin1(p.type) == u"H"_s ? 1 : 9,
                  PageDocument(QString::fromLatin1(p.title) + u" text."_s), Store(p.id, u"note %1"_s.arg(p.id)),
                  Tags(QString::fromLatin1(p.tags))});
    }
    // The popup gets no Properties value here; the test that needs a stored one writes it before
    // it opens the window.
    db.Execute(u"INSERT INTO Popups (ID, Title, ContextString, HelpID, RV, BuildTags) VALUES (1, 'Hint', 'Hint', 1, ?, ?)"_s,
               {PageDocument(u"Hint text."_s), Tags(u"Web"_s)});
    // Alpha is the target of link 1 and the source of link 2, so one rename of Alpha has to change
    // both ends of the table.
    db.Execute(u"INSERT INTO Links (LinkID, LinkFromCS, LinkToCS, LinkType) VALUES (1, 'Beta', 'Alpha', 'T'), "
               "(2, 'Alpha', 'Gamma', 'T')"_s);
    db.Execute(u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('first', 'Alpha', 'Alpha')"_s);
    // The fixture lets go of the file before the window opens it with a connection of its own.
    db.Close();
    // A window started without arguments opens the project named here, which is how Open reaches
    // the fixture project.
    IniWriteString(plIni.IniFile, u"IDE"_s, u"LastProject"_s, project);
  }
  void TearDown() override {
    // The window goes while the rest of the fixture still stands: its project lies in the
    // temporary folder, which is deleted with the fixture.
    window.reset();
    SeamTest::TearDown();
  }
  // Starts the window on the project named in the settings and sets props. A test may call it
  // again after window.reset(); between the two, props points to a panel already deleted and must
  // not be used. The assertion inside ends only this function, not the test that called it.
  void Open() {
    window = std::make_unique<TfrmMain>();
    ASSERT_NE(window->frmMainProps, nullptr);
    window->resize(1100, 760);
    window->show();
    QCoreApplication::processEvents();
    // A second pass, for events that were posted while the first one was running.
    QCoreApplication::processEvents();
    props = window->frmMainProps;
  }
  // Runs the real program on the project with a settings file naming one
  // output; returns its exit code, with what it printed in `printed`.
  int CompileFromCommandLine(const QString& format, QString& printed) {
    const QString settings = tmp.path() + u"/compile.ini"_s;
    QFile file(settings);
    if (!file.open(QIODevice::WriteOnly)) return -1;
    file.write("[Compile Options]\r\nFormatToCompileTo=" + format.toLatin1() + "\r\n");
    file.close();
    // A second process works on the project file, so the tests close their own window first. What
    // the compile then sees is what the file holds, not what a window had in memory. Its home
    // folder lies in the temporary directory too.
    return test::RunProgramOffscreen(QStringLiteral(ZERUZI_PROGRAM_FILE), {project, u"-compile="_s + settings},
                                     tmp.path() + u"/home"_s, printed, 120000);
  }
  // Gives the node with this table ID the focus in the contents tree and lets the events run,
  // which loads the page into the editors and the panel. The last check makes sure the load really
  // happened; without it, later expectations could be read from the page shown before.
  void Select(int id) {
    TVTree& tree = *window->Navigation->Contents->vtC;
    TVNode* node = tree.Model().FindNodeByTableID(id);
    ASSERT_NE(node, nullptr);
    tree.SetFocusedNode(node, -1, true);
    QCoreApplication::processEvents();
    ASSERT_EQ(I_V5_CURRENTLY_LOADED_TOPIC_ID, id);
  }
  // The popups tab as the author clicks it, then the popup.
  void SelectPopup(int id) {
    // setCurrentWidget alone changes the tab without a click, and QTabBar sends tabBarClicked only
    // for a real one. The signal is therefore sent by hand, before the tab changes, so that
    // whatever listens to it runs as it would for the author.
    emit window->pcLeft->tabBar()->tabBarClicked(window->pcLeft->indexOf(window->tsP));
    window->pcLeft->setCurrentWidget(window->tsP);
    QCoreApplication::processEvents();
    TVTree& popups = *window->Navigation->Popups->vtP;
    popups.SetFocusedNode(popups.Model().FindNodeByTableID(id), -1, true);
    QCoreApplication::processEvents();
  }
  // Two levels of tabs have to be in front: the Properties tab beside the editors, then the tab
  // inside the panel. A widget on a tab that is not in front is not visible, so isVisible checks
  // and mouse clicks depend on this call.
  void ShowTab(QWidget* tab) {
    window->pcRtf->setCurrentWidget(window->tsProperties);
    props->pcProperties->setCurrentWidget(tab);
    QCoreApplication::processEvents();
  }
  // The result of the save is not checked, so a picture that cannot be written fails no test.
  void Grab(const QString& name) { window->pcRtf->grab().save(u"/tmp/zeruzi_props_%1.png"_s.arg(name)); }
  // Reads one value from the project file by its path, so an expectation on it is about what was
  // stored and not about what the widgets show.
  QVariant Row(const QString& sql) { return test::ValueFromProject(project, sql); }
  // The status images folder with the list "Simple" of rows used rows ("Step N",
  // red and green pictures of one size), made the folder of the settings; "" on failure.
  QString StatusFolderWithList(int used) {
    const QString folder = tmp.path() + u"/Status"_s;
    QDir().mkpath(folder);
    for (auto [name, colour] : {std::pair{u"red.bmp"_s, QColor(Qt::red)}, std::pair{u"green.bmp"_s, QColor(Qt::green)}}) {
      QImage image(16, 16, QImage::Format_RGB32);
      image.fill(colour);
      image.save(QDir(folder).filePath(name), "BMP");
    }
    QString error;
    TStatusRows rows;
    // Rows count from 0 and captions from 1: rows[0] is "Step 1" in red, rows[1] is "Step 2" in
    // green, and so on. Rows from used onwards stay empty, which the tests use to tell a filled
    // row from a free one.
    for (int n = 0; n < used; ++n) rows[size_t(n)] = {n % 2 ? u"green.bmp"_s : u"red.bmp"_s, u"Step %1"_s.arg(n + 1)};
    if (!CreateStatusList(folder, u"Simple"_s, error) || !SaveStatusList(folder, u"Simple"_s, rows, error)) {
      ADD_FAILURE() << error.toStdString();
      return {};
    }
    // The setting changes only after the list has been written, so a failure above leaves it as it
    // was.
    plIni.DirStatusImages = folder;
    return folder;
  }
  // Asks the tab bar, not the page widget: a page behind another one is not visible itself
  // although its tab is there to be clicked.
  bool TabShown(QWidget* tab) { return props->pcProperties->isTabVisible(props->pcProperties->indexOf(tab)); }

  // Declared ahead of window, so it is destroyed after it and the folder outlives anything the
  // window still has open in it.
  QTemporaryDir tmp;
  QString project;
  std::unique_ptr<TfrmMain> window;
  // Belongs to window and is not deleted here; Open sets it anew for each window.
  TfrmMainProps* props = nullptr;
};

TEST_F(PagePropertiesWindow, TheFiveTabsSitOnThePropertiesTabAndShowThePage) {
  Open();
  Select(2);
  EXPECT_TRUE(window->tsProperties->isAncestorOf(props->pnlHTProps));
  EXPECT_EQ(props->pcProperties->count(), 5);
  EXPECT_EQ(props->fldPPTitle->text(), u"Alpha"_s);
  EXPECT_EQ(props->fldPPCS->text(), u"Alpha"_s);
  EXPECT_EQ(props->fldPPPageType->currentText(), u"Topic"_s);
  EXPECT_EQ(props->fldPPAFootnote->text(), u"note 2"_s);
  EXPECT_EQ(props->vtTCon->count(), 1);
  // Alpha carries Web, yet the status is the one for no exclusion, because Web is switched on.
  // Only a condition that is switched off changes this text.
  EXPECT_EQ(props->labStatus2->text(), GetUIText(u"IDS_CONDITIONS_STATUS_NONE2"_s));
  ShowTab(props->tsPPGeneral);
  Grab(u"general"_s);
  ShowTab(props->tsPPHtml);
  Grab(u"htmlhelp"_s);
  ShowTab(props->tsWinHelp);
  Grab(u"winhelp"_s);
  ShowTab(props->tsConditions);
  Grab(u"conditions"_s);
  ShowTab(props->tsKeywords);
  EXPECT_EQ(props->gridKeywords->count(), 1);
  Grab(u"keywords"_s);
}

// The Keywords tab says what its list holds, above the list, and its two
// buttons say what they do when the pointer rests on them.
TEST_F(PagePropertiesWindow, TheKeywordsTabNamesItsListAndItsButtons) {
  Open();
  Select(2);
  ShowTab(props->tsKeywords);
  QLabel* caption = props->tsKeywords->findChild<QLabel*>(u"labListAllKeywords"_s);
  ASSERT_NE(caption, nullptr);
  EXPECT_TRUE(caption->isVisible());
  EXPECT_EQ(caption->text(), u"This Topic uses the following keywords in the Index"_s);
  // Both positions are mapped to the tab, since the caption and the list may sit in different
  // containers, where their own coordinates could not be compared.
  const QPoint captionAt = caption->mapTo(props->tsKeywords, QPoint(0, 0));
  const QPoint listAt = props->gridKeywords->mapTo(props->tsKeywords, QPoint(0, 0));
  // The caption must end at or above the top of the list. A caption at 20 with a height of 15 ends
  // at 35 and passes with the list at 35, but fails with the list at 34.
  EXPECT_LT(captionAt.y() + caption->height(), listAt.y() + 1);
  EXPECT_EQ(props->btnAddKeyword->toolTip(), u"Add a New Keyword"_s);
  EXPECT_EQ(props->btnDeleteKeyword->toolTip(), u"Delete the current Keyword"_s);
  Grab(u"keywords-captioned"_s);
}

// A popup whose store an older version left short is given its full store
// and written back as soon as it is shown, not only when it is left.
TEST_F(PagePropertiesWindow, AShortPopupStoreIsSavedFullWhenThePopupLoads) {
  {
    TPropertyStore old;
    // Eight items, fewer than PageProp::Count, are written before the window opens, so the popup
    // is short from its first load.
    old.SetItems({u"N"_s, u"N"_s, u"N"_s, u"N"_s, u"N"_s, QString(), QString(), QString()});
    test::ExecOnProject(project, u"UPDATE Popups SET Properties = ? WHERE ID = 1"_s, {old.ToStoredBytes()});
  }
  Open();
  Select(2);
  SelectPopup(1);
  ASSERT_EQ(I_CURRENT_POPUP_ID, 1);
  EXPECT_EQ(props->fldPPTitle->text(), u"Hint"_s);
  TPropertyStore stored;
  // The popup is still on show at this point, so a full store in the file can only have been
  // written by loading it, not by leaving it.
  stored.LoadFromStoredBytes(Row(u"select Properties from Popups where ID = 1"_s).toByteArray());
  EXPECT_EQ(stored.Count(), PageProp::Count);
  // Filling up must keep the items already there; the first was stored as "N".
  EXPECT_EQ(stored.Item(0), u"N"_s);
}

TEST_F(PagePropertiesWindow, APopupShowsGeneralAndConditionsOnly) {
  Open();
  Select(2);
  // The WinHelp tab is brought to the front first. A popup hides that tab, so the panel has to
  // move to another one, and the check further down expects General.
  ShowTab(props->tsWinHelp);
  SelectPopup(1);
  EXPECT_TRUE(TabShown(props->tsPPGeneral));
  EXPECT_TRUE(TabShown(props->tsConditions));
  EXPECT_FALSE(TabShown(props->tsPPHtml));
  EXPECT_FALSE(TabShown(props->tsWinHelp));
  EXPECT_FALSE(TabShown(props->tsKeywords));
  EXPECT_EQ(props->pcProperties->currentWidget(), props->tsPPGeneral);
  EXPECT_EQ(props->fldPPTitle->text(), u"Hint"_s);
  EXPECT_EQ(props->fldPPPageType->currentText(), GetUIText(u"IDS_POPUP"_s));
  EXPECT_FALSE(props->xbxGhost->isVisible());
  EXPECT_EQ(props->vtTCon->count(), 1);
  Grab(u"popup"_s);
}

TEST_F(PagePropertiesWindow, ALockedPageGreysTheOutputFields) {
  Open();
  // The tab is in front before the locked page is chosen, so the fields have to change while they
  // are on screen.
  ShowTab(props->tsWinHelp);
  Select(5);
  for (QWidget* field : std::initializer_list<QWidget*>{props->fldPPAFootnote, props->fldPP32Macro, props->fldPPAlt,
                                                         props->fldPPImage, props->fldPPBrowseName}) {
    EXPECT_FALSE(field->isEnabled()) << field->objectName().toStdString();
    // Only the difference from white is checked; the exact grey is left open.
    EXPECT_NE(field->palette().color(QPalette::Base), QColor(Qt::white)) << field->objectName().toStdString();
  }
  EXPECT_TRUE(props->xbxLock->isChecked());
  Grab(u"locked"_s);
  // The same widgets serve every page, so going back to an unlocked page must undo both the
  // disabling and the grey ground.
  Select(2);
  EXPECT_TRUE(props->fldPPAFootnote->isEnabled());
  EXPECT_EQ(props->fldPPAFootnote->palette().color(QPalette::Base), QColor(Qt::white));
}

TEST_F(PagePropertiesWindow, MovingBetweenPagesWritesNoPropertiesBlob) {
  // Taken before the window exists, so that writes made while the project opens count as changes
  // too.
  QList<QByteArray> before;
  for (int id = 1; id <= 5; ++id) before << Row(u"select Properties from Topics where ID=%1"_s.arg(id)).toByteArray();
  Open();
  // The round is repeated with each tab in front. It visits the five pages and ends on the page it
  // began with, so each page is both entered and left.
  for (QWidget* tab : {props->tsPPGeneral, props->tsPPHtml, props->tsWinHelp, props->tsConditions, props->tsKeywords}) {
    ShowTab(tab);
    for (int id : {2, 3, 4, 5, 1, 2}) Select(id);
  }
  // Closing comes before the comparison, so that a write made on leaving the last page or on
  // closing the window would be noticed as well.
  window->close();
  window.reset();
  for (int id = 1; id <= 5; ++id)
    EXPECT_EQ(Row(u"select Properties from Topics where ID=%1"_s.arg(id)).toByteArray(), before[id - 1]) << id;
}

TEST_F(PagePropertiesWindow, LoadingRepairsOnlyTheNamedDamage) {
  // Changes only the named items: the stored bytes are loaded first and written back whole, so the
  // rest of the page's store stays as SetUp made it.
  const auto store = [this](int id, std::initializer_list<std::pair<int, QString>> items) {
    TPropertyStore s;
    s.LoadFromStoredBytes(Row(u"select Properties from Topics where ID=%1"_s.arg(id)).toByteArray());
    for (const auto& [item, text] : items) s.SetItem(item, text);
    test::ExecOnProject(project, u"UPDATE Topics SET Properties = ? WHERE ID = ?"_s, {s.ToStoredBytes(), id});
  };
  // Reads one item back from the file; an empty string means the item was cleared.
  const auto item = [this](int id, int index) {
    TPropertyStore s;
    s.LoadFromStoredBytes(Row(u"select Properties from Topics where ID=%1"_s.arg(id)).toByteArray());
    return s.Item(index);
  };
  // A WinHelp macro of " Yes " marks items 5 to 12 as damaged; "yes" is a macro.
  store(3, {{PageProp::WinHelpMacro, u" Yes "_s}, {PageProp::WinHelpAFootnote, u"kept?"_s},
            {PageProp::HtmlHelpWindow, u"10:42:17 PM (old)"_s}});
  store(4, {{PageProp::WinHelpMacro, u"yes"_s}, {PageProp::HtmlHelpWindow, u"10:42:17 PM"_s},
            {PageProp::HtmlHelpAlternativeUrl, u" 9:05:00 AM "_s}});
  // A window name or address with ":" but no " AM"/" PM" is a value, not damage.
  store(2, {{PageProp::HtmlHelpWindow, u"Main:Win"_s}, {PageProp::HtmlHelpAlternativeUrl, u"https://example.com/AMPM"_s}});
  Open();
  // Repair happens when a page is loaded, so each of the three prepared pages is shown once before
  // its items are looked at.
  Select(3);
  Select(4);
  Select(2);
  EXPECT_EQ(item(3, PageProp::WinHelpMacro), QString());
  // The footnote "kept?" is an ordinary text and goes only because it lies in the range that the
  // damaged macro condemns. Page 4 has the macro "yes", in small letters and without blanks, and
  // keeps it.
  EXPECT_EQ(item(3, PageProp::WinHelpAFootnote), QString());
  EXPECT_EQ(item(4, PageProp::WinHelpMacro), u"yes"_s);
  EXPECT_EQ(item(4, PageProp::HtmlHelpWindow), QString()) << "a time of day is no window";
  EXPECT_EQ(item(4, PageProp::HtmlHelpAlternativeUrl), QString()) << "a time of day is no address";
  EXPECT_EQ(item(2, PageProp::HtmlHelpWindow), u"Main:Win"_s);
  EXPECT_EQ(item(2, PageProp::HtmlHelpAlternativeUrl), u"https://example.com/AMPM"_s);
  EXPECT_EQ(item(3, PageProp::HtmlHelpWindow), QString()) << "the time need not end the item";
}

TEST_F(PagePropertiesWindow, CheckAllTogglesAndLockMakesThePageReadOnly) {
  Open();
  Select(2);
  ShowTab(props->tsPPGeneral);
  const char* const flags[] = {"ExcludeHtmlHelp", "ExcludeWinHelp",  "ExcludeWebsiteHelp", "ExcludePrintable",
                               "ExcludeRTF",      "ExcludePDF",      "ExcludePocketPC",    "ExcludeWxWidgets"};
  // Counts how many of the eight columns are set for Alpha; a true value adds 1, so 8 means all of
  // them and 0 none.
  const auto excluded = [&] {
    int n = 0;
    for (const char* flag : flags) n += Row(u"select %1 from Topics where ID=2"_s.arg(QLatin1String(flag))).toBool();
    return n;
  };
  // The button works both ways and its caption tells which way comes next: the first click sets
  // the eight boxes and the caption becomes "Un-check All", the second clears them again.
  QTest::mouseClick(props->btnCheckAll, Qt::LeftButton);
  EXPECT_EQ(excluded(), 8);
  EXPECT_EQ(props->btnCheckAll->text(), u"Un-check All"_s);
  QTest::mouseClick(props->btnCheckAll, Qt::LeftButton);
  EXPECT_EQ(excluded(), 0);
  // A box is clicked on its square, as a person does.
  const auto tick = [](QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); };
  tick(props->xbxExcludes[5]);  // PDF
  EXPECT_TRUE(Row(u"select ExcludePDF from Topics where ID=2"_s).toBool());
  // The tree node keeps its own copy of the flag, so the row and the node both have to follow the
  // box.
  EXPECT_TRUE(window->Navigation->Contents->vtC->Model().FindNodeByTableID(2)->Data.ExcludePDF);
  tick(props->xbxLock);
  EXPECT_TRUE(Row(u"select Completed from Topics where ID=2"_s).toBool());
  // Locking takes effect at once in the editors and on the other tabs, without the page being
  // loaded again.
  EXPECT_TRUE(window->PageEditors->rvScroll.ReadOnly);
  EXPECT_FALSE(props->btnAddKeyword->isEnabled());
  EXPECT_FALSE(props->fldPPAFootnote->isEnabled());
}

TEST_F(PagePropertiesWindow, SettingsGoToEveryChildPage) {
  Open();
  // Page 1 is the heading above pages 2, 3 and 4. Page 5 stands beside it at the top level, which
  // makes it the one that must not be touched.
  Select(1);
  ShowTab(props->tsPPGeneral);
  ASSERT_TRUE(props->btnApplyToChildPages->isVisible());
  const auto tick = [](QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); };
  tick(props->xbxExcludes[5]);  // PDF
  tick(props->xbxDocNoNewPage);
  QTest::mouseClick(props->btnApplyToChildPages, Qt::LeftButton);
  // Two kinds of setting are followed to each child: ExcludePDF is a column of its own,
  // DocNoNewPage an item inside the Properties store. The child's own footnote must survive, so
  // the item is set in the child's store and the heading's store is not copied over it.
  for (int id : {2, 3, 4}) {
    EXPECT_TRUE(Row(u"select ExcludePDF from Topics where ID=%1"_s.arg(id)).toBool()) << id;
    TPropertyStore stored;
    stored.LoadFromStoredBytes(Row(u"select Properties from Topics where ID=%1"_s.arg(id)).toByteArray());
    EXPECT_EQ(stored.Item(PageProp::DocNoNewPage), u"Y"_s) << id;
    EXPECT_EQ(stored.Item(PageProp::WinHelpAFootnote), u"note %1"_s.arg(id)) << "the rest of the store stays";
    EXPECT_TRUE(window->Navigation->Contents->vtC->Model().FindNodeByTableID(id)->Data.ExcludePDF);
  }
  EXPECT_FALSE(Row(u"select ExcludePDF from Topics where ID=5"_s).toBool());
  // Gamma has no pages below it, so there is nothing to apply to and the button goes.
  Select(4);
  EXPECT_FALSE(props->btnApplyToChildPages->isVisible());
}

TEST_F(PagePropertiesWindow, EachKeystrokeInTheAFootnoteIsStored) {
  Open();
  Select(2);
  ShowTab(props->tsWinHelp);
  props->fldPPAFootnote->setFocus();
  // The cursor goes to the end with nothing selected, so that the letters are added to "note 2"
  // and do not replace it.
  props->fldPPAFootnote->end(false);
  QString expected = u"note 2"_s;
  for (const QChar c : u"xy"_s) {
    QTest::keyClick(props->fldPPAFootnote, c.toLatin1());
    expected += c;
    // Read back after each key while the field still has the focus. After the first key the file
    // must hold "note 2x" and after the second "note 2xy"; storing only when the field is left
    // would fail on the first.
    TPropertyStore stored;
    stored.LoadFromStoredBytes(Row(u"select Properties from Topics where ID=2"_s).toByteArray());
    EXPECT_EQ(stored.Item(PageProp::WinHelpAFootnote), expected);
    EXPECT_EQ(stored.Count(), PageProp::Count);
  }
}

TEST_F(PagePropertiesWindow, UncheckingWebExcludesEveryPageListingIt) {
  Open();
  Select(2);
  ShowTab(props->tsConditions);
  // The item is used again further down to switch Web back on, so the list must keep its items
  // while a condition is being switched. Rebuilding it would leave this pointer to a deleted item.
  QListWidgetItem* web = props->vtCon->findItems(u"Web"_s, Qt::MatchExactly).value(0);
  ASSERT_NE(web, nullptr);
  web->setCheckState(Qt::Unchecked);
  QCoreApplication::processEvents();
  EXPECT_FALSE(Row(u"select [Use] from Conditions where ID=1"_s).toBool());
  // Revised is the flag for a page left out. Alpha has only Web; Beta has Print as well, which is
  // still on, but one switched-off condition is enough. Gamma lists nothing and stays in.
  EXPECT_TRUE(Row(u"select Revised from Topics where ID=2"_s).toBool());
  EXPECT_TRUE(Row(u"select Revised from Topics where ID=3"_s).toBool());
  EXPECT_FALSE(Row(u"select Revised from Topics where ID=4"_s).toBool());
  EXPECT_TRUE(Row(u"select Revised from Popups where ID=1"_s).toBool());
  // The tree holds the flag in its nodes besides the rows, so it is checked for one page that
  // carries Web and for one that does not.
  TVTree& tree = *window->Navigation->Contents->vtC;
  EXPECT_TRUE(tree.Model().FindNodeByTableID(3)->Data.Revised);
  EXPECT_FALSE(tree.Model().FindNodeByTableID(4)->Data.Revised);
  EXPECT_EQ(props->labStatus2->text(), GetUIText(u"IDS_CONDITIONS_STATUS_EXCLUDE2"_s));
  Grab(u"conditions_excluded"_s);
  // Switching on again clears the flag, as none of Beta's conditions is off any longer.
  web->setCheckState(Qt::Checked);
  QCoreApplication::processEvents();
  EXPECT_FALSE(Row(u"select Revised from Topics where ID=3"_s).toBool());
}

// What chmls lists of a compiled file, one path a line.
QString ChmListing(const QString& chm) {
  // An empty text comes back when chmls cannot be started or does not finish within 30 seconds. A
  // search for a page that should be missing would succeed on that, so the callers first look for
  // one that must be there.
  QProcess chmls;
  chmls.start(u"chmls"_s, {chm});
  chmls.waitForFinished(30000);
  return QString::fromUtf8(chmls.readAllStandardOutput());
}

TEST_F(PagePropertiesWindow, AnExcludedPageLeavesTheCompiledHelp) {
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty() || QStandardPaths::findExecutable(u"chmls"_s).isEmpty())
    GTEST_SKIP() << "chmcmd or chmls is not installed";
  {
    // A compile needs the help file's name and title.
    TPropertyStore project;
    // The local store hides the fixture's path of the same name, hence this->project further down.
    // The stored settings are loaded first, so only the two items named here change.
    project.LoadFromStoredBytes(Row(u"select Properties from Project"_s).toByteArray());
    project.SetItem(ProjectProp::OutputFileName, u"Props"_s);
    project.SetItem(ProjectProp::HelpTitle, u"Props"_s);
    test::ExecOnProject(this->project, u"UPDATE Project SET Properties = ?"_s, {project.ToStoredBytes()});
  }
  Open();
  Select(4);
  ShowTab(props->tsConditions);
  props->vtCon->findItems(u"Web"_s, Qt::MatchExactly).value(0)->setCheckState(Qt::Unchecked);
  QCoreApplication::processEvents();
  // Makes sure the exclusion is in force before the slow part: if this fails, the fault lies in
  // the switch and not in the compile.
  EXPECT_TRUE(window->Navigation->Contents->vtC->Model().FindNodeByTableID(2)->Data.Revised);
  // The window is closed and gone before the program is started on the same file.
  window->close();
  window.reset();

  QString printed;
  ASSERT_EQ(CompileFromCommandLine(u"htmlhelp"_s, printed), 0) << printed.toStdString();
  // The name of the compiled file is not assumed; the first .chm in the output folder is taken.
  // With none there the path is empty and the next check stops the test.
  const QString chm = QDir(tmp.path() + u"/Props/HtmlHelp"_s).entryInfoList({u"*.chm"_s}).value(0).absoluteFilePath();
  ASSERT_FALSE(chm.isEmpty()) << printed.toStdString();
  // Lower case on both sides, so the comparison does not depend on how the page file names are
  // written.
  const QString listing = ChmListing(chm).toLower();
  // Alpha and Beta list Web; Gamma lists nothing.
  EXPECT_TRUE(listing.contains(u"gamma"_s)) << listing.toStdString();
  // Alpha and Beta both list Web, Beta together with Print, which is on. Both must be gone from
  // the compiled file.
  EXPECT_FALSE(listing.contains(u"alpha"_s)) << listing.toStdString();
  EXPECT_FALSE(listing.contains(u"beta"_s)) << listing.toStdString();
}

// WinHelp tab, "Help File": typed into on one page, picked with "..." on
// another (a file in some folder of this machine). The WinHelp contents file
// of the next compile sends each entry to its help file by name.
TEST_F(PagePropertiesWindow, TheWinHelpHelpFileIsTypedOrPickedAndTheContentsFileNamesIt) {
  {
    TPropertyStore project;
    project.LoadFromStoredBytes(Row(u"select Properties from Project"_s).toByteArray());
    project.SetItem(ProjectProp::OutputFileName, u"Props"_s);
    project.SetItem(ProjectProp::HelpTitle, u"Props"_s);
    test::ExecOnProject(this->project, u"UPDATE Project SET Properties = ?"_s, {project.ToStoredBytes()});
  }
  Open();
  Select(2);
  ShowTab(props->tsWinHelp);
  ASSERT_TRUE(props->fldPP32HelpFile->isVisible());
  ASSERT_FALSE(props->fldPP32HelpFile->isReadOnly());
  // Clicked first so that the field has the focus; the letters after that go through the field as
  // real key events.
  QTest::mouseClick(props->fldPP32HelpFile, Qt::LeftButton);
  QTest::keyClicks(props->fldPP32HelpFile, u"typed.hlp"_s);
  EXPECT_EQ(props->fldPP32HelpFile->text(), u"typed.hlp"_s);
  Select(3);
  ShowTab(props->tsWinHelp);
  const QString picked = tmp.path() + u"/elsewhere/picked.hlp"_s;
  // The answer has to be queued before the click that opens the file chooser. Nothing is created
  // at this path, so what the field shows afterwards, "picked.hlp", comes from the path alone with
  // its folder cut off.
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(picked));
  ASSERT_TRUE(props->btnPP32HelpFile->isVisible());
  QTest::mouseClick(props->btnPP32HelpFile, Qt::LeftButton);
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_EQ(props->fldPP32HelpFile->text(), u"picked.hlp"_s);
  // Back to Alpha, which fills the field anew from what was kept for that page. Beta's name still
  // being there would show that the two pages share a value.
  Select(2);
  ShowTab(props->tsWinHelp);
  EXPECT_EQ(props->fldPP32HelpFile->text(), u"typed.hlp"_s) << "the typed name was kept";
  window->btnSaveProjectClick();
  window->close();
  window.reset();

  QString printed;
  ASSERT_EQ(CompileFromCommandLine(u"winhelp"_s, printed), 0) << printed.toStdString();
  QString contents;
  // The folder of the contents file is not assumed: the project folder is searched with everything
  // below it, and the text of each .cnt file found is joined into one.
  for (QDirIterator it(tmp.path() + u"/Props"_s, {u"*.cnt"_s}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
    QFile cnt(it.next());
    if (cnt.open(QIODevice::ReadOnly)) contents += QString::fromLatin1(cnt.readAll());
  }
  ASSERT_FALSE(contents.isEmpty()) << printed.toStdString();
  // An entry reads title, "=", page and then "@" with the help file. Alpha must name the typed
  // file and Beta the picked one, so neither falls back to the project's own.
  EXPECT_TRUE(contents.contains(u"Alpha=Alpha@typed.hlp"_s)) << contents.toStdString();
  EXPECT_TRUE(contents.contains(u"Beta=Beta@picked.hlp"_s)) << contents.toStdString();
  EXPECT_FALSE(contents.contains(u"elsewhere"_s)) << contents.toStdString();
}

// A project that names a status images folder of its own shows that folder
// in Tools > Status Images; the next project opened, naming none, shows the
// author's own folder again, not the one the project before named.
TEST_F(PagePropertiesWindow, AProjectNamingNoStatusImagesFolderShowsTheAuthorsOwn) {
  // Called before the first Open, so the author's own folder is already the setting when a project
  // that names another one is loaded.
  const QString own = StatusFolderWithList(3);
  ASSERT_FALSE(own.isEmpty());
  const QString theirs = tmp.path() + u"/Props/Their Status"_s;
  ASSERT_TRUE(QDir().mkpath(theirs));
  {
    TPropertyStore store;
    store.LoadFromStoredBytes(Row(u"select Properties from Project"_s).toByteArray());
    store.SetItem(ProjectProp::StatusImagesFolder, theirs);
    test::ExecOnProject(project, u"UPDATE Project SET Properties = ?"_s, {store.ToStoredBytes()});
  }
  // Opens the dialog from the menu, notes the folder in its field and cancels, so that looking
  // saves nothing. It works on whichever window is open, which lets the same steps serve both
  // projects.
  const auto shownFolder = [this] {
    QString shown;
    dialogs->ExpectForm(u"TfrmStatusImages"_s, [&shown](QDialog& dialog) {
      shown = static_cast<TfrmStatusImages&>(dialog).fldStatusImages->text();
      Click(dialog, "btnCancel");
      return dialog.result();
    });
    window->Action(u"mnuStatusImages"_s)->trigger();
    EXPECT_TRUE(dialogs->AllConsumed());
    // Cleaned, as are the paths it is compared with, so that a closing slash or a doubled one
    // makes no difference.
    return QDir::cleanPath(shown);
  };
  Open();
  EXPECT_EQ(shownFolder(), QDir::cleanPath(theirs));
  // The same process goes on with the second project, so a folder kept in the settings from the
  // first would still be there to be shown.
  window->close();
  window.reset();

  // A second project, made from the template: it names no folder.
  QDir().mkpath(tmp.path() + u"/Second"_s);
  const QString second = tmp.path() + u"/Second/Second.mdb"_s;
  ASSERT_TRUE(FileCopy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/Templates/MasterDatabase.mdb"_s, second));
  test::ExecOnProject(second, u"UPDATE Project SET Project = ?"_s, {u"Second"_s});
  // Open follows LastProject, so this has to be written before the second call.
  IniWriteString(plIni.IniFile, u"IDE"_s, u"LastProject"_s, second);
  Open();
  // Without this check the folder could be the right one for the wrong reason, namely that the
  // first project had not been opened again at all.
  ASSERT_EQ(dm->ProjectFile(), second);
  EXPECT_EQ(shownFolder(), QDir::cleanPath(own));
}

// A heading made editable shows the editors at once, and its page starts as a
// new topic's does: the title in the non-scrolling region, so the compiled page
// has the header bar every other page has.
TEST_F(PagePropertiesWindow, AHeadingMadeEditableGetsTheEditorsAndATitleRegion) {
  Open();
  Select(1);
  // isHidden asks for the widget's own state. isVisible would also say no when a tab further up is
  // not in front, and the Properties tab is brought forward just below.
  EXPECT_FALSE(window->pnlNoticeHeading->isHidden());
  ShowTab(props->tsPPHtml);
  ASSERT_TRUE(props->xbxHeadingIsEditable->isVisible());
  QTest::mouseClick(props->xbxHeadingIsEditable, Qt::LeftButton, {},
                    QPoint(6, props->xbxHeadingIsEditable->height() / 2));
  QCoreApplication::processEvents();
  EXPECT_TRUE(window->pnlNoticeHeading->isHidden());
  EXPECT_FALSE(window->pnlRvEdits->isHidden());
  // The picture in the tree tells an editable heading from a plain one: the stored index goes from
  // 1 to 21, and clearing the box brings it back to 1.
  EXPECT_EQ(Row(u"select ImageIndex from Topics where ID = 1"_s).toInt(), 21);
  // The title region holds the heading's title, stored with the page.
  EXPECT_TRUE(window->PageEditors->rvNonscroll.RVData()->GetPlainText().contains(u"Guide"_s))
      << window->PageEditors->rvNonscroll.RVData()->GetPlainText().toStdString();
  // Already in the file with no save asked for, so ticking the box writes the title region itself.
  EXPECT_FALSE(Row(u"select RVNonscroll from Topics where ID = 1"_s).toByteArray().isEmpty());

  // Cleared again, the notice comes back and the text stays stored.
  QTest::mouseClick(props->xbxHeadingIsEditable, Qt::LeftButton, {},
                    QPoint(6, props->xbxHeadingIsEditable->height() / 2));
  QCoreApplication::processEvents();
  EXPECT_FALSE(window->pnlNoticeHeading->isHidden());
  EXPECT_TRUE(window->pnlRvEdits->isHidden());
  EXPECT_EQ(Row(u"select ImageIndex from Topics where ID = 1"_s).toInt(), 1);
}

TEST_F(PagePropertiesWindow, TheConditionsManagerAddsSwitchesAndDeletes) {
  Open();
  Select(2);
  // One answer for each of the three clicks on Add. They are taken from the front, so their order
  // must match the order of the message boxes queued below.
  QStringList answers{u"web"_s, QString(26, u'x'), u"Online"_s};
  TConditionsDialogHost host;
  host.GetResponse = [&answers](const QString&, const QString&, const QString&) -> std::optional<QString> {
    return answers.takeFirst();
  };
  // The same name in other letters exists already; 26 characters do not fit.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_CONDITION_MUST_BE_UNIQUE"_s, Ok());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_CONDITION_NAME_TOO_LONG"_s, Ok());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_CONFIRM_DELETE_CONDITION"_s, Yes());
  dialogs->ExpectForm(u"TfrmConditions"_s, [](QDialog& dialog) {
    auto& form = static_cast<TfrmConditions&>(dialog);
    EXPECT_EQ(form.vtCon->count(), 2);
    // The first two clicks meet "web" and the name of 26 characters. Both are refused with a
    // message and the list stays at two entries; the third click adds "Online".
    form.btnAdd1->click();
    form.btnAdd1->click();
    EXPECT_EQ(form.vtCon->count(), 2);
    form.btnAdd1->click();
    EXPECT_EQ(form.vtCon->count(), 3);
    EXPECT_EQ(form.vtCon->currentItem()->text(), u"Online"_s);
    EXPECT_EQ(form.vtCon->currentItem()->background().color(), QColor(0xFF, 0xFF, 0x99));
    EXPECT_EQ(form.vtCon->currentItem()->checkState(), Qt::Checked);
    // Switching here excludes the pages that carry the condition at once.
    form.vtCon->item(0)->setCheckState(Qt::Unchecked);
    dialog.grab().save(u"/tmp/zeruzi_props_conditions_manager.png"_s);
    // Row 2 is the third entry, the condition just added. Deleting it asks first, and the Yes
    // queued above lets it go, which leaves Web and Print.
    form.vtCon->setCurrentRow(2);
    form.btnDelete1->click();
    EXPECT_EQ(form.vtCon->count(), 2);
    Click(dialog, "btnOK");
    return dialog.result();
  });
  // The dialog works on the connection of the open window, so its changes land in the project that
  // Row reads.
  EXPECT_EQ(ShowConditionsDialog(*dm->db, host, window.get()), int(mrOk));
  EXPECT_FALSE(Row(u"select [Use] from Conditions where Condition='Web'"_s).toBool());
  EXPECT_TRUE(Row(u"select Revised from Topics where ID=2"_s).toBool());
  EXPECT_EQ(Row(u"select count(*) from Conditions"_s).toInt(), 2);
}

// A condition just added is selected and shows its own colours on screen:
// the row is drawn light yellow with black text, not covered by the selection.
TEST_F(PagePropertiesWindow, ANewConditionShowsItsColoursWhileSelected) {
  Open();
  Select(2);
  TConditionsDialogHost host;
  host.GetResponse = [](const QString&, const QString&, const QString&) -> std::optional<QString> {
    return u"Online"_s;
  };
  dialogs->ExpectForm(u"TfrmConditions"_s, [](QDialog& dialog) {
    auto& form = static_cast<TfrmConditions&>(dialog);
    // Shown for real, so that the rows have their place and size and the picture taken below holds
    // what a person would see.
    dialog.show();
    QTest::mouseClick(form.btnAdd1, Qt::LeftButton);
    QCoreApplication::processEvents();
    QListWidgetItem* added = form.vtCon->currentItem();
    // An ASSERT macro returns nothing, so it cannot be used in a function that returns a result.
    // The check is therefore an EXPECT followed by a return of its own. The same form is used in
    // other dialog functions here.
    EXPECT_NE(added, nullptr);
    if (!added) return int(mrCancel);
    EXPECT_EQ(added->text(), u"Online"_s);
    EXPECT_TRUE(added->isSelected());
    // The rectangle is in the coordinates of the viewport, which is why the viewport and not the
    // list is grabbed on the next line.
    const QRect row = form.vtCon->visualItemRect(added);
    const QImage drawn = form.vtCon->viewport()->grab().toImage();
    // Right of the name, inside the row: the condition's own colour.
    const QPoint inside(row.right() - 8, row.center().y());
    EXPECT_EQ(drawn.pixelColor(inside), QColor(0xFF, 0xFF, 0x99));
    // The name is written in the font colour, black.
    bool black = false;
    // Looks through the left half of the row and stops at the first dark pixel. The yellow ground
    // has a lightness of (255 + 153) / 2 = 204, far above 60, so it cannot be taken for the text.
    for (int x = row.left(); x < row.left() + row.width() / 2 && !black; ++x)
      for (int y = row.top(); y <= row.bottom() && !black; ++y)
        black = drawn.pixelColor(x, y).lightness() < 60;
    EXPECT_TRUE(black);
    dialog.grab().save(u"/tmp/zeruzi_props_condition_added.png"_s);
    Click(dialog, "btnOK");
    return dialog.result();
  });
  EXPECT_EQ(ShowConditionsDialog(*dm->db, host, window.get()), int(mrOk));
}

// Tools > Conditions, the box of Web clicked off, OK: the page that carries
// Web says EXCLUDED on its Conditions tab, its title turns red in the tree,
// and the next compile leaves it out, with no Refresh All Pages between.
// Clicked on again, the page comes back.
TEST_F(PagePropertiesWindow, ATickTakenOffInTheConditionsManagerLeavesThePageOutOfTheNextCompile) {
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty() || QStandardPaths::findExecutable(u"chmls"_s).isEmpty())
    GTEST_SKIP() << "chmcmd or chmls is not installed";
  {
    TPropertyStore project;
    project.LoadFromStoredBytes(Row(u"select Properties from Project"_s).toByteArray());
    project.SetItem(ProjectProp::OutputFileName, u"Props"_s);
    project.SetItem(ProjectProp::HelpTitle, u"Props"_s);
    test::ExecOnProject(this->project, u"UPDATE Project SET Properties = ?"_s, {project.ToStoredBytes()});
  }
  Open();
  Select(2);
  ShowTab(props->tsConditions);
  ASSERT_EQ(props->labStatus2->text(), GetUIText(u"IDS_CONDITIONS_STATUS_NONE2"_s)) << "Alpha starts included";
  // Opens the manager from the Tools menu and clicks the box of Web once. The argument is the
  // state expected after the click; it does not set anything, so the caller has to know the state
  // before.
  const auto switchWeb = [this](Qt::CheckState wanted) {
    dialogs->ExpectForm(u"TfrmConditions"_s, [wanted](QDialog& dialog) {
      auto& form = static_cast<TfrmConditions&>(dialog);
      QListWidgetItem* web = form.vtCon->findItems(u"Web"_s, Qt::MatchExactly).value(0);
      EXPECT_NE(web, nullptr);
      if (!web) return int(mrCancel);
      // A click on the item's box, where a person clicks it.
      QStyleOptionViewItem option;
      // The style is asked where it draws the box. It needs the row's rectangle and the
      // HasCheckIndicator feature for that; without the feature it would not reckon with a box in
      // the row.
      option.initFrom(form.vtCon);
      option.rect = form.vtCon->visualItemRect(web);
      option.features |= QStyleOptionViewItem::HasCheckIndicator;
      const QRect box = form.vtCon->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, form.vtCon);
      QTest::mouseClick(form.vtCon->viewport(), Qt::LeftButton, {}, box.center());
      EXPECT_EQ(web->checkState(), wanted);
      Click(dialog, "btnOK");
      return dialog.result();
    });
    window->Action(u"mnuConditions"_s)->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs->AllConsumed());
  };
  switchWeb(Qt::Unchecked);
  ShowTab(props->tsConditions);
  // The tab was on show for Alpha before the dialog opened and Alpha has not been chosen again, so
  // the change in the manager has to reach the panel by itself.
  EXPECT_EQ(props->labStatus2->text(), GetUIText(u"IDS_CONDITIONS_STATUS_EXCLUDE2"_s));
  TVTree& tree = *window->Navigation->Contents->vtC;
  EXPECT_TRUE(tree.Model().FindNodeByTableID(2)->Data.Revised) << "Alpha is painted red";
  EXPECT_FALSE(tree.Model().FindNodeByTableID(4)->Data.Revised) << "Gamma carries no condition";
  Grab(u"conditions_manager_unticked"_s);
  window->btnSaveProjectClick();
  window->close();
  window.reset();

  // Compiles the project as it stands and lists the result, and is called once for each state of
  // Web. It returns a value, so its checks are EXPECT and an ASSERT would not compile.
  const auto compiledListing = [&]() {
    QString printed;
    EXPECT_EQ(CompileFromCommandLine(u"htmlhelp"_s, printed), 0) << printed.toStdString();
    const QString chm = QDir(tmp.path() + u"/Props/HtmlHelp"_s).entryInfoList({u"*.chm"_s}).value(0).absoluteFilePath();
    EXPECT_FALSE(chm.isEmpty()) << printed.toStdString();
    return ChmListing(chm).toLower();
  };
  QString listing = compiledListing();
  EXPECT_TRUE(listing.contains(u"gamma"_s)) << listing.toStdString();
  EXPECT_FALSE(listing.contains(u"alpha"_s)) << listing.toStdString();
  EXPECT_FALSE(listing.contains(u"beta"_s)) << listing.toStdString();

  // Ticked again in the manager: the page is back in the next compile.
  Open();
  // The new window has to choose Alpha again before the panel speaks of it. Web is still off from
  // the first round, so one click now ticks it.
  Select(2);
  switchWeb(Qt::Checked);
  ShowTab(props->tsConditions);
  EXPECT_EQ(props->labStatus2->text(), GetUIText(u"IDS_CONDITIONS_STATUS_NONE2"_s));
  // Save Project is not called this time: the switch must have reached the file without it for the
  // next compile to bring Alpha back.
  window->close();
  window.reset();
  listing = compiledListing();
  EXPECT_TRUE(listing.contains(u"alpha"_s)) << listing.toStdString();
}

// The manager's seven tool buttons sit side by side inside the dialog, none
// over another, each showing its whole caption (wrapped where it is long);
// the list's label shows no accelerator mark.
TEST_F(PagePropertiesWindow, TheConditionsManagerShowsEveryToolButtonWhole) {
  Open();
  dialogs->ExpectForm(u"TfrmConditions"_s, [](QDialog& dialog) {
    auto& form = static_cast<TfrmConditions&>(dialog);
    // Forces the layout to place the buttons now; their sizes and positions are measured before
    // the dialog has gone through a normal showing.
    dialog.layout()->activate();
    QCoreApplication::processEvents();
    dialog.grab().save(u"/tmp/zeruzi_conditions_buttons.png"_s);
    // Starts as a null rectangle, which intersects nothing, so the first button passes. After that
    // each button is compared with the one before it.
    QRect previous;
    for (QToolButton* button : {form.btnAdd1, form.btnDelete1, form.btnRefresh1, form.btnGloballyAdd,
                                form.btnGloballyRemove, form.btnBackColor, form.btnFontColor}) {
      SCOPED_TRACE(button->objectName().toStdString());
      EXPECT_TRUE(button->isVisible()) << "not pushed off the bar";
      const QRect at(button->mapTo(&dialog, QPoint(0, 0)), button->size());
      EXPECT_TRUE(dialog.rect().contains(at)) << "inside the dialog";
      EXPECT_FALSE(at.intersects(previous)) << "clear of the button before it";
      previous = at;
      // The mark for the accelerator is not drawn as a character, so it must not be counted in the
      // width.
      const QString shown = WithoutAcceleratorMark(button->text());
      for (const QString& line : shown.split(u'\n'))
        EXPECT_LE(button->fontMetrics().horizontalAdvance(line), button->width() - 4) << line.toStdString();
      // The height must hold one line more than there are line breaks: a caption with one break
      // needs two line heights.
      EXPECT_GE(button->height(), button->fontMetrics().height() * int(shown.count(u'\n') + 1)) << "every line shows";
    }
    EXPECT_EQ(form.labConditions->text(), WithoutAcceleratorMark(GetUIText(u"IDS_CONDITIONS"_s)));
    EXPECT_FALSE(form.labConditions->text().contains(u'&'));
    // Each legend line stands beside a picture of its tick, ticked for Include,
    // empty for Exclude, on the same row and to its left.
    const auto pictureOf = [&](const char* name, QLabel* text) -> QImage {
      auto* picture = dialog.findChild<QLabel*>(QString::fromLatin1(name));
      if (!picture || picture->isHidden()) return {};
      const QRect at(picture->mapTo(&dialog, QPoint(0, 0)), picture->size());
      const QRect words(text->mapTo(&dialog, QPoint(0, 0)), text->size());
      EXPECT_LT(at.right(), words.left()) << name;
      EXPECT_TRUE(at.top() < words.bottom() && words.top() < at.bottom()) << name;
      return picture->grab().toImage();
    };
    const QImage include = pictureOf("imgInclude", form.labInclude);
    const QImage exclude = pictureOf("imgExclude", form.labExclude);
    EXPECT_FALSE(include.isNull()) << "no picture beside the Include line";
    EXPECT_FALSE(exclude.isNull()) << "no picture beside the Exclude line";
    // Two missing pictures have been reported already, so the comparison is made only when both
    // are there.
    if (!include.isNull() && !exclude.isNull()) {
      EXPECT_NE(include, exclude) << "the two ticks look alike";
    }
    Click(dialog, "btnCancel");
    return dialog.result();
  });
  // A host without functions is enough, since none of the buttons is clicked and the dialog is
  // cancelled.
  ShowConditionsDialog(*dm->db, TConditionsDialogHost{}, window.get());
  EXPECT_TRUE(dialogs->AllConsumed());
}

TEST_F(PagePropertiesWindow, TheChooserOfABeginMarkerGivesTheConditionPicked) {
  Open();
  dialogs->ExpectForm(u"TfrmInsertCondition"_s, [](QDialog& dialog) {
    auto& form = static_cast<TfrmInsertCondition&>(dialog);
    // Row 1 is Print, whose ID is 2. The expected 2 is thus the condition's ID and not its row,
    // which is what a marker has to store.
    form.vtCon->setCurrentRow(1);
    Click(dialog, "btnOK");
    return dialog.result();
  });
  EXPECT_EQ(window->ChooseConditionForMarker(), 2);
}

// A body document with a text and, when marked, a begin marker of condition 1 (Web).
QByteArray BodyWithMarker(const QString& text, bool marked) {
  rv::TRichViewEdit editor;
  editor.RVData()->AddNL(text, 0, 0);
  if (marked) {
    auto marker = std::make_unique<TCondition>();
    // The caption holds the condition's ID as text and not its name. The viewer test expects the
    // label "IF Web" from this 1 together with the hint, so the name is looked up when the page is
    // shown.
    marker->Caption = u"1"_s;
    marker->Hint = u"IF"_s;
    editor.RVData()->AddControl(u"Condition"_s, std::move(marker), 0, rv::rvvaBaseline);
  }
  editor.Format();
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  editor.SaveRVFToStream(out);
  return out.data();
}

TEST_F(PagePropertiesWindow, TheRestorePointViewerPreviewsAndRestores) {
  Open();
  Select(2);
  // The points are written straight into the folder the program looks in for topic 2, so the
  // viewer finds them without the page having been saved three times.
  const QString folder = RestorePointFolder(plIni.CurrentProjectDataPath, TRestorePageKind::Topic, 2);
  QDir().mkpath(folder);
  for (int version = 1; version <= 3; ++version) {
    ASSERT_TRUE(WriteRestorePoint(folder, TRestorePageKind::Topic, PageDocument(u"Top %1"_s.arg(version)),
                                  BodyWithMarker(u"Version %1"_s.arg(version), version == 2), 5));
    // One point a minute, oldest first.
    const QDateTime stamp = QDateTime::currentDateTime().addSecs(-600 + 60 * version);
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files, QDir::Time)) {
      // Only files less than two minutes old belong to the point just written. The stamps lie 540,
      // 480 and 420 seconds back for versions 1, 2 and 3, so a file already stamped in an earlier
      // round is passed over.
      if (file.lastModified() > QDateTime::currentDateTime().addSecs(-120)) {
        QFile f(file.absoluteFilePath());
        // QFile sets a time only on an open file, hence the opening without any reading or
        // writing.
        f.open(QIODevice::ReadWrite);
        f.setFileTime(stamp, QFileDevice::FileModificationTime);
      }
    }
  }
  ASSERT_EQ(ListRestorePoints(folder, TRestorePageKind::Topic).size(), 3);
  // Two answers to the same question: No for the first click on OK, Yes for the second.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_RESTORE_OVERWRITES"_s, No());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_RESTORE_OVERWRITES"_s, Yes());
  dialogs->ExpectForm(u"TfrmRestorePoint"_s, [](QDialog& dialog) {
    auto& form = static_cast<TfrmRestorePoint&>(dialog);
    EXPECT_EQ(form.listRP->count(), 3);
    // The newest point is listed first and previewed at once, so version 3 shows before anything
    // is chosen. The current page stands beside it.
    EXPECT_TRUE(form.rvPreviewScrollDocument->RVData()->GetPlainText().contains(u"Version 3"_s));
    EXPECT_TRUE(form.rvScrollDocument->RVData()->GetPlainText().contains(u"Alpha text."_s));
    form.listRP->setCurrentRow(1);  // entry 2
    const rv::TCustomRVData& preview = *form.rvPreviewScrollDocument->RVData();
    EXPECT_TRUE(preview.GetPlainText().contains(u"Version 2"_s)) << preview.GetPlainText().toStdString();
    // Searches the preview for the marker that only version 2 contains. Finding it shows that
    // controls inside a stored body are built again and not lost; its label shows that the
    // condition's name was filled in.
    TCondition* marker = nullptr;
    for (int item = 0; item < preview.ItemCount(); ++item) {
      if (auto* control = dynamic_cast<rv::TRVControlItemInfo*>(preview.GetItem(item)))
        if (auto* found = dynamic_cast<TCondition*>(control->Control.get())) marker = found;
    }
    EXPECT_NE(marker, nullptr);
    if (marker) { EXPECT_EQ(marker->LabelText, u"IF Web"_s); }
    dialog.resize(900, 460);
    dialog.grab().save(u"/tmp/zeruzi_props_restore_points.png"_s);
    Click(dialog, "btnOK");  // No: stays open
    // 0 is the value a dialog has before it is closed with a result, so the refused question must
    // have left it open.
    EXPECT_EQ(dialog.result(), 0);
    Click(dialog, "btnOK");  // Yes
    return dialog.result();
  });
  // Must be clean beforehand, or the check for Modified after the restore would prove nothing.
  EXPECT_FALSE(window->PageEditors->Modified());
  window->Action(u"mnuRestoretoanearlierPoint"_s)->trigger();
  EXPECT_TRUE(window->PageEditors->rvScroll.RVData()->GetPlainText().contains(u"Version 2"_s));
  EXPECT_TRUE(window->PageEditors->Modified());
  // Nothing is written until the page is saved.
  EXPECT_TRUE(PageDocument(u"Alpha text."_s) == Row(u"select RV from Topics where ID=2"_s).toByteArray());
}

TEST_F(PagePropertiesWindow, APopupsRestorePointsShowItsBodyOnly) {
  Open();
  Select(2);
  SelectPopup(1);
  // Makes sure that the popup and not Alpha is in the editors; the restore command takes its page
  // from there.
  ASSERT_TRUE(window->PageEditors->Core->PopupInEditors);
  const QString folder = RestorePointFolder(plIni.CurrentProjectDataPath, TRestorePageKind::Popup, 1);
  // A popup has no title region, so the part that holds it for a topic is left empty.
  for (int version = 1; version <= 2; ++version)
    ASSERT_TRUE(WriteRestorePoint(folder, TRestorePageKind::Popup, {}, PageDocument(u"Hint %1"_s.arg(version)), 5));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_RESTORE_OVERWRITES"_s, Yes());
  dialogs->ExpectForm(u"TfrmRestorePoint"_s, [](QDialog& dialog) {
    auto& form = static_cast<TfrmRestorePoint&>(dialog);
    EXPECT_EQ(form.windowTitle(), u"Restore Points for Popup: \"Hint\""_s);
    EXPECT_EQ(form.labCurrent->text(), GetUIText(u"IDS_YOUR_POPUP_CURRENTLY"_s));
    EXPECT_EQ(form.listRP->count(), 2);
    dialog.resize(900, 460);
    QCoreApplication::processEvents();
    // With no title region in a popup, both panes for it are hidden, and only the body panes
    // remain to compare.
    EXPECT_FALSE(form.rvPreviewNonScroll->isVisible());
    EXPECT_FALSE(form.rvNonscroll->isVisible());
    EXPECT_TRUE(form.rvPreviewScroll->isVisible());
    EXPECT_TRUE(form.rvScrollDocument->RVData()->GetPlainText().contains(u"Hint text."_s));
    form.listRP->setCurrentRow(1);
    EXPECT_TRUE(form.rvPreviewScrollDocument->RVData()->GetPlainText().contains(u"Hint 1"_s));
    dialog.grab().save(u"/tmp/zeruzi_props_restore_popup.png"_s);
    Click(dialog, "btnOK");
    return dialog.result();
  });
  window->Action(u"mnuRestoretoanearlierPoint"_s)->trigger();
  // The restored body is in the editors and marked as changed, while the row still holds the old
  // text until the popup is saved.
  EXPECT_TRUE(window->PageEditors->rvScroll.RVData()->GetPlainText().contains(u"Hint 1"_s));
  EXPECT_TRUE(window->PageEditors->Modified());
  EXPECT_TRUE(PageDocument(u"Hint text."_s) == Row(u"select RV from Popups where ID=1"_s).toByteArray());
}

// The question names the status by its caption, or by its number when the
// author has left the caption empty; No changes nothing.
TEST_F(PagePropertiesWindow, StatusImagesResetAsksByCaptionOrNumber) {
  Open();
  Select(2);
  ASSERT_FALSE(StatusFolderWithList(5).isEmpty());
  const int before = Row(u"select count(*) from Topics where StatusIndex = 5"_s).toInt();
  // Two rounds on the same five captions: in the first the question must say "Step 5", in the
  // second, with the caption deleted, just "5".
  for (const bool emptied : {false, true}) {
    // Asked from inside the status dialog for the number to set. The function fills the field and
    // returns mrOk itself, without a click on OK.
    dialogs->ExpectForm(u"TfrmGetResponse"_s, [](QDialog& dialog) {
      static_cast<TfrmGetResponse&>(dialog).editText->setText(u"5"_s);
      return int(mrOk);
    });
    dialogs->Expect(TDialogKind::MessageBox, u"IDS_RESET_ALL_TO_STATUS_CONFIRM"_s, No());
    QString asked;
    dialogs->ExpectForm(u"TfrmStatusImages"_s, [this, emptied, &asked](QDialog& dialog) {
      auto& form = static_cast<TfrmStatusImages&>(dialog);
      if (emptied) {
        // Row 5 has index 4. The text is removed with the Delete key, so the field passes through
        // its normal editing.
        form.fldCaption[4]->setFocus();
        form.fldCaption[4]->selectAll();
        QTest::keyClick(form.fldCaption[4], Qt::Key_Delete);
      }
      form.btnResetAll->click();
      // Read right after the click, while the confirmation is still the last dialog recorded.
      asked = dialogs->Shown().back().request.text;
      Click(dialog, "btnCancel");
      return dialog.result();
    });
    window->Action(u"mnuStatusImages"_s)->trigger();
    EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
    EXPECT_TRUE(asked.contains(emptied ? u"\"5\""_s : u"\"Step 5\""_s)) << asked.toStdString();
    // A place-holder still in the text would mean that the caption or number had not been filled
    // in.
    EXPECT_FALSE(asked.contains(u"%s"_s)) << asked.toStdString();
  }
  EXPECT_EQ(Row(u"select count(*) from Topics where StatusIndex = 5"_s).toInt(), before);
}

TEST_F(PagePropertiesWindow, StatusImagesResetEveryPageAfterABackup) {
  Open();
  Select(2);
  const QString folder = StatusFolderWithList(5);
  ASSERT_FALSE(folder.isEmpty());

  dialogs->ExpectForm(u"TfrmGetResponse"_s, [](QDialog& dialog) {
    static_cast<TfrmGetResponse&>(dialog).editText->setText(u"5"_s);
    return int(mrOk);
  });
  // The answer Yes leads on to a second box that reports the reset, so two are queued in this
  // order.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_RESET_ALL_TO_STATUS_CONFIRM"_s, Yes());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_IMAGE_STATUS_RESET_OK"_s, Ok());
  dialogs->ExpectForm(u"TfrmStatusImages"_s, [](QDialog& dialog) {
    auto& form = static_cast<TfrmStatusImages&>(dialog);
    EXPECT_EQ(form.CurrentList, u"Simple"_s);
    EXPECT_EQ(form.fldCaption[4]->text(), u"Step 5"_s);
    EXPECT_FALSE(form.img[0]->pixmap().isNull());
    dialog.resize(760, 620);
    dialog.grab().save(u"/tmp/zeruzi_props_status_images.png"_s);
    form.btnResetAll->click();
    // Switched on, so the trees draw the list's pictures.
    EXPECT_EQ(form.btnEnableStatusImages->text().remove(u'&'), u"Enable Status Images"_s);
    form.btnEnableStatusImages->click();
    Click(dialog, "btnOK");
    return dialog.result();
  });
  window->Action(u"mnuStatusImages"_s)->trigger();
  EXPECT_EQ(Row(u"select count(*) from Topics where StatusIndex <> 5"_s).toInt(), 0);
  EXPECT_EQ(Row(u"select count(*) from Popups where StatusIndex <> 5"_s).toInt(), 0);
  // Zero pages with another status would also be true of an empty table; the five topics must
  // still be there.
  EXPECT_EQ(Row(u"select count(*) from Topics"_s).toInt(), 5);
  bool backup = false;
  // Neither the name nor the folder of the backup is assumed; one .zip anywhere below the
  // temporary folder is enough.
  for (QDirIterator it(tmp.path(), {u"*.zip"_s}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
    it.next();
    backup = true;
  }
  EXPECT_TRUE(backup) << "no backup archive under " << tmp.path().toStdString();
  // The tree shows the number too, so the node of a page that was not selected has to be brought
  // up to date as well.
  EXPECT_EQ(window->Navigation->Contents->vtC->Model().FindNodeByTableID(3)->Data.ExtraText, u"5"_s);
  // The list in use is what the trees show now: status N is row N's picture.
  const TImageList* shown = window->Navigation->Contents->vtC->StateImages();
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->size(), kStatusRows);
  // Index 4 is status 5, the last row with a picture. Index 5 is the first unused row and stays
  // null, but it is present, so the list has kStatusRows entries however many are used.
  EXPECT_FALSE(shown->at(4).isNull());
  EXPECT_TRUE(shown->at(5).isNull());
  // Compared by address: both trees draw from one and the same list of pictures.
  EXPECT_EQ(window->Navigation->Popups->vtP->StateImages(), shown);
  QCoreApplication::processEvents();
  window->grab().save(u"/tmp/zeruzi_props_main_status.png"_s);
}

// The picture chooser starts in the status images folder, and a row without a
// caption is called after the picture chosen for it; a caption typed before stays.
TEST_F(PagePropertiesWindow, AChosenStatusPictureNamesAnEmptyRow) {
  Open();
  Select(2);
  const QString folder = StatusFolderWithList(5);
  ASSERT_FALSE(folder.isEmpty());
  QImage blue(16, 16, QImage::Format_RGB32);
  blue.fill(Qt::blue);
  ASSERT_TRUE(blue.save(QDir(folder).filePath(u"blue.bmp"_s), "BMP"));
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(QDir(folder).filePath(u"blue.bmp"_s)));
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(QDir(folder).filePath(u"blue.bmp"_s)));
  dialogs->ExpectForm(u"TfrmStatusImages"_s, [](QDialog& dialog) {
    auto& form = static_cast<TfrmStatusImages&>(dialog);
    // Index 5 is row 6, the first one free after five used rows. The caption "blue" it gets is the
    // file name without its ending.
    EXPECT_TRUE(form.fldCaption[5]->text().isEmpty());
    form.btnImage[5]->click();
    EXPECT_EQ(form.fldImage[5]->text(), u"blue.bmp"_s);
    EXPECT_EQ(form.fldCaption[5]->text(), u"blue"_s);
    EXPECT_TRUE(form.Modified);
    // Row 2 has the caption "Step 2" already, so only its picture may change.
    form.btnImage[1]->click();
    EXPECT_EQ(form.fldImage[1]->text(), u"blue.bmp"_s);
    EXPECT_EQ(form.fldCaption[1]->text(), u"Step 2"_s);
    Click(dialog, "btnCancel");
    return dialog.result();
  });
  window->Action(u"mnuStatusImages"_s)->trigger();
  int choosers = 0;
  // The status dialog itself is recorded too, so the records are sorted by kind. Exactly two file
  // choosers are expected, both starting in the status folder.
  for (const ScriptedResponder::Record& shown : dialogs->Shown())
    if (shown.request.kind == TDialogKind::OpenFile) {
      ++choosers;
      EXPECT_EQ(QDir(shown.request.initialPath), QDir(folder));
    }
  EXPECT_EQ(choosers, 2);
}

TEST_F(PagePropertiesWindow, TheStatusRowsMenuInsertsDeletesAndCopies) {
  Open();
  Select(2);
  // The list is filled to its last row, so inserting has to push a picture out at the end, and
  // that is what brings up the question.
  const QString folder = StatusFolderWithList(kStatusRows);
  ASSERT_FALSE(folder.isEmpty());

  dialogs->Expect(TDialogKind::MessageBox, u"IDS_DELETE_LAST_STATUS_IMAGE"_s, No());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_DELETE_LAST_STATUS_IMAGE"_s, Yes());
  dialogs->ExpectForm(u"TfrmStatusImages"_s, [](QDialog& dialog) {
    auto& form = static_cast<TfrmStatusImages&>(dialog);
    // Takes row numbers from 1, as the dialog counts them, while the field arrays start at 0:
    // caption(3) reads fldCaption[2].
    const auto caption = [&form](int row) { return form.fldCaption[size_t(row - 1)]->text(); };
    // The menu opens on the field right-clicked, which takes the focus.
    QLineEdit* third = form.fldCaption[2];
    // The request for the menu is sent directly, which stands for the right click on the field.
    emit third->customContextMenuRequested(QPoint(4, 4));
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.popList->isVisible());
    EXPECT_EQ(form.GetStartingRow(), 3);
    QStringList names;
    for (QAction* action : form.popList->actions())
      names << (action->isSeparator() ? u"-"_s : action->objectName());
    EXPECT_EQ(names, (QStringList{u"InsertRow1"_s, u"-"_s, u"popDeleteRow"_s, u"-"_s, u"mnuPCut"_s, u"mnuPCopy"_s,
                                  u"mnuPPaste"_s}));
    form.popList->grab().save(u"/tmp/zeruzi_props_status_rows_menu.png"_s);
    form.popList->close();
    // Row 20 holds a picture: No changes nothing.
    form.InsertRow1->trigger();
    EXPECT_EQ(caption(3), u"Step 3"_s);
    EXPECT_FALSE(form.Modified);
    form.InsertRow1->trigger();  // Yes
    // After Yes, row 3 is empty and the old rows 3 to 19 have moved to 4 to 20. Row 4 now says
    // "Step 3", row 20 says "Step 19", and "Step 20" is lost.
    EXPECT_EQ(caption(3), QString());
    EXPECT_EQ(form.fldImage[2]->text(), QString());
    EXPECT_TRUE(form.img[2]->pixmap().isNull());
    EXPECT_EQ(caption(4), u"Step 3"_s);
    EXPECT_EQ(caption(20), u"Step 19"_s);
    EXPECT_FALSE(form.img[19]->pixmap().isNull());
    EXPECT_TRUE(form.Modified);
    // Delete on row 19: row 20 moves up and row 20 is left empty.
    form.fldImage[18]->setFocus();
    form.popDeleteRow->trigger();
    EXPECT_EQ(caption(19), u"Step 19"_s);
    EXPECT_EQ(caption(20), QString());
    EXPECT_EQ(form.fldImage[19]->text(), QString());
    // The clipboard items work on the focused field.
    const auto menuOn = [&form](QLineEdit* field) {
      emit field->customContextMenuRequested(QPoint(4, 4));
      QCoreApplication::processEvents();
    };
    menuOn(form.fldCaption[3]);
    EXPECT_FALSE(form.mnuPCopy->isEnabled()) << "nothing selected";
    form.popList->close();
    form.fldCaption[0]->selectAll();
    menuOn(form.fldCaption[0]);
    EXPECT_TRUE(form.mnuPCopy->isEnabled());
    // "Step 1" is copied from row 1 and pasted over the selected text of row 2, so both rows carry
    // it afterwards.
    form.mnuPCopy->trigger();
    form.popList->close();
    form.fldCaption[1]->selectAll();
    menuOn(form.fldCaption[1]);
    form.mnuPPaste->trigger();
    form.popList->close();
    EXPECT_EQ(caption(2), u"Step 1"_s);
    // Outside the row fields the row items do nothing.
    form.vt->setFocus();
    EXPECT_EQ(form.GetStartingRow(), 0);
    form.popDeleteRow->trigger();
    EXPECT_EQ(caption(1), u"Step 1"_s);
    dialog.resize(760, 620);
    dialog.grab().save(u"/tmp/zeruzi_props_status_rows.png"_s);
    Click(dialog, "btnOK");  // the modified list is saved first
    return dialog.result();
  });
  window->Action(u"mnuStatusImages"_s)->trigger();
  // Read from the file after OK, with indexes from 0. saved[1] is row 2 with the pasted caption,
  // saved[2] the inserted empty row, saved[3] the old row 3, saved[18] the old row 19, and
  // saved[19] the row that the deletion left free.
  const TStatusRows saved = ReadStatusList(folder, u"Simple"_s);
  EXPECT_EQ(saved[1].Caption, u"Step 1"_s);
  EXPECT_EQ(saved[2].Image, QString());
  EXPECT_EQ(saved[3].Caption, u"Step 3"_s);
  EXPECT_EQ(saved[18].Caption, u"Step 19"_s);
  EXPECT_EQ(saved[19].Image, QString());
}

TEST_F(PagePropertiesWindow, EditTheOriginalStartsTheProgramWithItsArgumentsApart) {
  // Blanks and quotation marks in the folder name are the hard case: joined into one command line,
  // such a path could fall apart into several arguments.
  const QString folder = tmp.path() + u"/Other \"Q\" Help/"_s;
  test::ExecOnProject(project, u"INSERT INTO ProjectRegister (ID, ReferencedProject, FolderPath, FolderPath2) "
                               "VALUES (1, 'Other', ?, 'Other.mdb')"_s, {folder});
  // The popup's own ID is 2, while the page it borrows has ID 7 in the other project. The command
  // line has to name 7.
  test::ExecOnProject(project, u"INSERT INTO Popups (ID, Title, ContextString, HelpID, RV, ReferencedProject, ReferencedID) "
                               "VALUES (2, 'Borrowed', 'Borrowed', 2, ?, 1, 7)"_s, {PageDocument(u"Borrowed text."_s)});
  // Records the call and starts nothing. DetachedResult is set to true so that the start counts as
  // successful.
  auto runner = std::make_shared<FakeProcessRunner>();
  runner->DetachedResult = true;
  InstallProcessRunner(runner);
  // The runner is global. The guard puts the normal one back even when an assertion leaves the
  // test early.
  const auto restore = qScopeGuard([] { InstallProcessRunner(nullptr); });
  // The other project is not there: opening says so once.
  dialogs->Expect(TDialogKind::PlainMessage, u"Referenced Project was not found"_s, Ok());
  Open();
  SelectPopup(2);
  ShowTab(props->tsPPGeneral);
  ASSERT_TRUE(props->btnEditOriginal->isVisible());
  EXPECT_TRUE(props->labReferenced->text().contains(u"Other.mdb"_s)) << props->labReferenced->text().toStdString();
  Grab(u"referenced"_s);
  props->btnEditOriginal->click();
  ASSERT_EQ(runner->Calls.size(), 1);
  EXPECT_TRUE(runner->Calls[0].detached);
  EXPECT_EQ(runner->Calls[0].program, QCoreApplication::applicationFilePath());
  // The path and the switch must arrive as two entries, with the folder and the file name joined
  // and no quoting added.
  EXPECT_EQ(runner->Calls[0].args, (QStringList{folder + u"Other.mdb"_s, u"-openpopup=7"_s}));
}

// The receiving side of Edit the Original: a program started with a project
// and a page switch opens that project, not the last one, and shows the page.
TEST_F(PagePropertiesWindow, AProgramStartedOnAPageOpensItsProjectAndShowsThePage) {
  // The last project is another one: the command line wins.
  const QString last = tmp.path() + u"/Last/Last.mdb"_s;
  QDir().mkpath(tmp.path() + u"/Last"_s);
  // A copy of the same project has the same pages, so the page shown cannot tell the two apart.
  // Only the check of the project path proves which one was opened.
  ASSERT_TRUE(FileCopy(project, last));
  IniWriteString(plIni.IniFile, u"IDE"_s, u"LastProject"_s, last);
  const struct {
    const char* name;
    QString argument;
    bool popup;
    int id;
  } cases[] = {{"topic", u"-opentopic=3"_s, false, 3}, {"popup", u"-openpopup=1"_s, true, 1},
               {"missing", u"-opentopic=99"_s, false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // These numbers are global and would still hold the page of the case before, so a case that
    // loaded nothing could pass on them.
    I_V5_CURRENTLY_LOADED_TOPIC_ID = -1;
    I_CURRENT_POPUP_ID = -1;
    // Built here and not through Open, because the arguments have to be handed to the constructor.
    // props is not set in this test.
    window = std::make_unique<TfrmMain>(QStringList{project, c.argument});
    window->resize(1100, 760);
    window->show();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    // Canonical paths, so that a link somewhere in the temporary folder's path does not make one
    // file look like two.
    EXPECT_EQ(QFileInfo(window->OwnedDm->ProjectFile()).canonicalFilePath(), QFileInfo(project).canonicalFilePath());
    EXPECT_EQ(window->PageEditors->Core->PopupInEditors, c.popup);
    if (c.popup) {
      EXPECT_EQ(window->pcLeft->currentWidget(), window->tsP);
      EXPECT_EQ(I_CURRENT_POPUP_ID, c.id);
      TVNode* focused = window->Navigation->Popups->vtP->FocusedNode();
      ASSERT_NE(focused, nullptr);
      EXPECT_EQ(focused->Data.TableID, c.id);
      EXPECT_TRUE(window->PageEditors->rvScroll.RVData()->GetPlainText().contains(u"Hint text."_s));
    } else {
      EXPECT_EQ(window->pcLeft->currentWidget(), window->tsC);
      // For topic 99 the expected page is 1: an ID that is not found leaves the program on the
      // first page.
      EXPECT_EQ(I_V5_CURRENTLY_LOADED_TOPIC_ID, c.id);
      TVNode* focused = window->Navigation->Contents->vtC->FocusedNode();
      ASSERT_NE(focused, nullptr);
      EXPECT_EQ(focused->Data.TableID, c.id);
      // A page that is not there (any more) leaves the first page shown.
      if (c.id == 3) { EXPECT_TRUE(window->PageEditors->rvScroll.RVData()->GetPlainText().contains(u"Beta text."_s)); }
    }
    window->grab().save(u"/tmp/zeruzi_props_second_instance_%1.png"_s.arg(QLatin1String(c.name)));
    window->close();
    window.reset();
  }
}

TEST_F(PagePropertiesWindow, TheHorizontalLineDialogGivesColourAndWidth) {
  Open();
  dialogs->Expect(TDialogKind::Color, u"cob"_s, ColorAnswer(QColor(Qt::red)));
  dialogs->ExpectForm(u"TfrmHorizontalLine"_s, [](QDialog& dialog) {
    auto& form = static_cast<TfrmHorizontalLine&>(dialog);
    // The entries stand for widths from 1, so the index is the width less one: width 3 is index 2,
    // and index 5 chosen below comes back as 6.
    EXPECT_EQ(form.fldWidth->currentIndex(), 2);
    form.cob->click();
    form.fldWidth->setCurrentIndex(5);
    // Opened only for the picture that is taken next, and closed again so that OK can be clicked.
    form.fldWidth->showPopup();
    dialog.grab().save(u"/tmp/zeruzi_props_horizontal_line.png"_s);
    form.fldWidth->hidePopup();
    Click(dialog, "btnOK");
    return dialog.result();
  });
  const auto chosen = EditHorizontalLine(Qt::black, 3, window.get());
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->Colour, QColor(Qt::red));
  EXPECT_EQ(chosen->Width, 6);
  // A line wider than 6: no entry, and OK keeps the line's width.
  dialogs->ExpectForm(u"TfrmHorizontalLine"_s, [](QDialog& dialog) {
    EXPECT_EQ(static_cast<TfrmHorizontalLine&>(dialog).fldWidth->currentIndex(), -1);
    Click(dialog, "btnOK");
    return dialog.result();
  });
  const auto kept = EditHorizontalLine(Qt::black, 9, window.get());
  ASSERT_TRUE(kept);
  // An empty width says that none was chosen, so the caller keeps the one it has; for a line of 9
  // that means 9 stays and is not cut to the widest entry.
  EXPECT_FALSE(kept->Width.has_value());
  dialogs->ExpectForm(u"TfrmHorizontalLine"_s, [](QDialog& dialog) {
    Click(dialog, "btnCancel");
    return dialog.result();
  });
  // Cancel gives no result at all, which differs from a result whose width is empty.
  EXPECT_FALSE(EditHorizontalLine(Qt::black, 2, window.get()));
}

// The closed width box shows the chosen width as its line in the chosen
// colour, as thick as the width, and not the entry's number.
TEST_F(PagePropertiesWindow, TheClosedWidthBoxShowsTheLine) {
  Open();
  dialogs->ExpectForm(u"TfrmHorizontalLine"_s, [](QDialog& dialog) {
    auto& form = static_cast<TfrmHorizontalLine&>(dialog);
    dialog.show();
    QCoreApplication::processEvents();
    const QImage drawn = form.fldWidth->grab().toImage();
    // The style tells which part of the box is the field itself, so that the frame and the arrow
    // are not counted among the pixels.
    QStyleOptionComboBox option;
    option.initFrom(form.fldWidth);
    const QRect field = form.fldWidth->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                               QStyle::SC_ComboBoxEditField, form.fldWidth);
    int redRows = 0;
    int darkPixels = 0;
    for (int y = field.top(); y <= field.bottom(); ++y) {
      int red = 0;
      for (int x = field.left(); x <= field.right(); ++x) {
        const QColor pixel = drawn.pixelColor(x, y);
        if (pixel.red() > 200 && pixel.green() < 60 && pixel.blue() < 60) ++red;
        if (pixel.lightness() < 80) ++darkPixels;
      }
      // A row of pixels counts as line when more than half of its width is red. For width 3
      // exactly three such rows are expected. Black digits would show up as dark pixels, which
      // must not occur.
      if (red > field.width() / 2) ++redRows;
    }
    EXPECT_EQ(redRows, 3);
    EXPECT_EQ(darkPixels, 0) << "the number is drawn";
    dialog.grab().save(u"/tmp/zeruzi_props_horizontal_line_closed.png"_s);
    Click(dialog, "btnCancel");
    return dialog.result();
  });
  EXPECT_FALSE(EditHorizontalLine(Qt::red, 3, window.get()));
}

// Each field label ends in one colon, whether its UI text brings one
// ("Color:") or not ("Width").
TEST_F(PagePropertiesWindow, TheHorizontalLineDialogLabelsEndInOneColon) {
  Open();
  TfrmHorizontalLine dialog(window.get());
  auto* form = dialog.findChild<QFormLayout*>();
  ASSERT_TRUE(form);
  // The casts give both fields one type, which the list in the loop needs.
  for (QWidget* field : {static_cast<QWidget*>(dialog.cob), static_cast<QWidget*>(dialog.fldWidth)}) {
    SCOPED_TRACE(field->objectName().toStdString());
    auto* label = qobject_cast<QLabel*>(form->labelForField(field));
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->text().endsWith(u':')) << label->text().toStdString();
    EXPECT_FALSE(label->text().contains(u"::"_s)) << label->text().toStdString();
  }
}

// With the pictures the program ships, every quick selection shows its
// thumbnail, the plain pair is offered first, and choosing a pair shows both
// of its pictures beside their names.
TEST_F(PagePropertiesWindow, TheShippedExpandableParagraphPicturesAreOfferedWithThumbnails) {
  Open();
  const QString images = QStringLiteral(ZERUZI_PROGRAM_DATA_DIR "/Templates/Images");
  dialogs->ExpectForm(u"TfrmExpandableParagraph"_s, [](QDialog& dialog) -> int {
    auto& form = static_cast<TfrmExpandableParagraph&>(dialog);
    EXPECT_EQ(form.fldHiddenImage->text(), u"ParagraphHidden.gif"_s);
    EXPECT_EQ(form.fldVisibleImage->text(), u"ParagraphVisible.gif"_s);
    EXPECT_FALSE(form.imgHidden->pixmap().isNull());
    EXPECT_FALSE(form.imgVisible->pixmap().isNull());
    EXPECT_EQ(form.listImages->count(), 22);
    // The row with index 16 is used below, so a list of another length ends the function here and
    // does not go on to a missing item.
    if (form.listImages->count() != 22) return int(mrCancel);
    for (int row = 0; row < form.listImages->count(); ++row)
      EXPECT_FALSE(form.listImages->item(row)->icon().isNull()) << form.listImages->item(row)->text().toStdString();
    // Scrolled into view first: a click at the centre of a row outside the viewport would not
    // reach it.
    form.listImages->scrollToItem(form.listImages->item(16));  // "Ball Blue"
    QTest::mouseClick(form.listImages->viewport(), Qt::LeftButton, {},
                      form.listImages->visualItemRect(form.listImages->item(16)).center());
    EXPECT_EQ(form.fldHiddenImage->text(), u"ParagraphHiddenBallBlue.gif"_s);
    EXPECT_EQ(form.fldVisibleImage->text(), u"ParagraphVisibleBallBlue.gif"_s);
    EXPECT_NE(form.imgHidden->pixmap().toImage(), form.imgVisible->pixmap().toImage());
    // A picture is saved only when the variable names a folder; without it the test writes none.
    if (const QString dir = qEnvironmentVariable("ZERUZI_SCREENSHOT_DIR"); !dir.isEmpty()) {
      EXPECT_TRUE(dialog.grab().save(dir + u"/expandable-paragraph-pictures.png"_s));
    }
    return int(mrCancel);
  });
  EXPECT_FALSE(EditExpandableParagraph(*dm, images, {}, window.get()));
}

TEST_F(PagePropertiesWindow, TheExpandableParagraphDialogFillsItsDefaultsAndCopiesPictures) {
  Open();
  // A folder of its own with just the plain pair in it, so the other quick selections have no
  // files behind them.
  const QString images = tmp.path() + u"/Templates/Images"_s;
  QDir().mkpath(images);
  const auto picture = [](const QString& path, QColor colour) {
    QImage image(12, 12, QImage::Format_RGB32);
    image.fill(colour);
    // Qt reads GIF but does not write it, so the pictures are stored as PNG data under the .gif
    // names that the dialog asks for.
    image.save(path, "PNG");
  };
  picture(images + u"/ParagraphHidden.gif"_s, Qt::blue);
  picture(images + u"/ParagraphVisible.gif"_s, Qt::green);
  const QString chosen = tmp.path() + u"/ParagraphVisible.gif"_s;  // a name in use, another picture
  picture(chosen, Qt::red);
  // The picked file has the name of one already in the images folder but another colour, so
  // copying it under its own name would destroy the green picture.
  dialogs->Expect(TDialogKind::OpenFile, u"odImg"_s, Path(chosen));
  dialogs->ExpectForm(u"TfrmExpandableParagraph"_s, [](QDialog& dialog) {
    auto& form = static_cast<TfrmExpandableParagraph&>(dialog);
    EXPECT_EQ(form.fldHiddenImage->text(), u"ParagraphHidden.gif"_s);
    EXPECT_EQ(form.fldVisibleImage->text(), u"ParagraphVisible.gif"_s);
    EXPECT_FALSE(form.imgHidden->pixmap().isNull());
    form.listImages->setCurrentRow(5);  // its files are missing: nothing changes
    EXPECT_EQ(form.fldHiddenImage->text(), u"ParagraphHidden.gif"_s);
    form.btnVisibleImage->click();
    form.rbtVisible->setChecked(true);
    dialog.grab().save(u"/tmp/zeruzi_props_expandable_paragraph.png"_s);
    Click(dialog, "btnOK");
    return dialog.result();
  });
  const auto settings = EditExpandableParagraph(*dm, images, {}, window.get());
  ASSERT_TRUE(settings);
  EXPECT_FALSE(settings->Hidden);
  EXPECT_EQ(settings->HiddenImage, u"ParagraphHidden.gif"_s);
  // The copy got a number added to its name, and the settings name the copy and not the file that
  // was picked. The green picture under the old name is unchanged.
  EXPECT_EQ(settings->VisibleImage, u"ParagraphVisible_2.gif"_s);
  EXPECT_EQ(QImage(images + u"/ParagraphVisible.gif"_s).pixelColor(0, 0), QColor(Qt::green)) << "never overwritten";
  // Both names are also kept in the project's settings.
  EXPECT_EQ(dm->GetProjectProperty(ProjectProp::ExpandHiddenImage), u"ParagraphHidden.gif"_s);
  EXPECT_EQ(dm->GetProjectProperty(ProjectProp::ExpandVisibleImage), u"ParagraphVisible_2.gif"_s);
}

TEST_F(PagePropertiesWindow, AddingBelowAHeadingReportsItsThreePages) {
  Open();
  // The heading itself is the page on show, and Alpha, Beta and Gamma are the three pages below
  // it.
  Select(1);
  ShowTab(props->tsConditions);
  props->vtCon->setCurrentItem(props->vtCon->findItems(u"Print"_s, Qt::MatchExactly).value(0));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_CONDITION_ADDED_PAGES_BELOW"_s, Ok());
  props->mnuPopAddBelow->trigger();
  const auto& shown = dialogs->Shown();
  ASSERT_FALSE(shown.empty());
  EXPECT_TRUE(shown.back().request.text.contains(u"3"_s)) << shown.back().request.text.toStdString();
  // The loop starts at 1, as the heading gets the condition together with its pages. Beta carried
  // Print already and must not list it twice, hence a count of exactly 1.
  for (int id = 1; id <= 4; ++id) {
    const QStringList tags = ReadConditionList(Row(u"select BuildTags from Topics where ID=%1"_s.arg(id)).toByteArray());
    EXPECT_EQ(tags.count(u"Print"_s), 1) << id;
  }
  EXPECT_EQ(props->vtTCon->count(), 1);
  // Once more on the page itself: refused, nothing changes.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_CONDITION_ALREADY_APPLIED"_s, Ok());
  props->mnuPopAdd->trigger();
}

TEST_F(PagePropertiesWindow, ANewContextStringTakesLinksAndKeywordsAlong) {
  Open();
  Select(2);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_CONTEXT_STRINGS_USE_AZ"_s, Ok());
  dialogs->ExpectForm(u"TfrmChangeCS"_s, [](QDialog& dialog) {
    dialog.show();
    SetText(dialog, "fldNewCS", u"Alpha.1"_s);
    // A real mouse click moves the focus to the button, and the check below needs that: after the
    // refusal the focus must have gone back to the field.
    QTest::mouseClick(dialog.findChild<QPushButton*>(u"btnOK"_s), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), 0);
    // Refused, the typing goes on in the field, not on the button just clicked.
    EXPECT_EQ(dialog.focusWidget(), dialog.findChild<QLineEdit*>(u"fldNewCS"_s));
    SetText(dialog, "fldNewCS", u"Alpha_Page"_s);
    dialog.grab().save(u"/tmp/zeruzi_props_change_cs.png"_s);
    Click(dialog, "btnOK");
    return dialog.result();
  });
  props->btnPPCS->click();
  EXPECT_EQ(Row(u"select ContextString from Topics where ID=2"_s).toString(), u"Alpha_Page"_s);
  // One link points to Alpha and one leaves it, and a keyword row names it. A row left with the
  // old string would no longer belong to any page.
  EXPECT_EQ(Row(u"select LinkToCS from Links where LinkID=1"_s).toString(), u"Alpha_Page"_s);
  EXPECT_EQ(Row(u"select LinkFromCS from Links where LinkID=2"_s).toString(), u"Alpha_Page"_s);
  EXPECT_EQ(Row(u"select ContextString from KeysTopics where Keyword='first'"_s).toString(), u"Alpha_Page"_s);
  EXPECT_EQ(props->fldPPCS->text(), u"Alpha_Page"_s);
  // The tree node holds a copy of the context string and must not keep the old one.
  EXPECT_EQ(window->Navigation->Contents->vtC->Model().FindNodeByTableID(2)->Data.ContextString, "Alpha_Page");
}

TEST_F(PagePropertiesWindow, ANewHelpIDIsCheckedAndStored) {
  Open();
  Select(2);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_HELPID_EXISTS"_s, Ok());
  dialogs->ExpectForm(u"TfrmChangeHelpID"_s, [](QDialog& dialog) {
    // The first try is refused, because 3 is in use, and the dialog stays open; the second number
    // goes into the same dialog.
    SetText(dialog, "fldNewHelpID", u"3"_s);  // Beta's
    Click(dialog, "btnOK");
    SetText(dialog, "fldNewHelpID", u"77"_s);
    Click(dialog, "btnOK");
    return dialog.result();
  });
  props->btnPPHelpID->click();
  EXPECT_EQ(Row(u"select HelpID from Topics where ID=2"_s).toInt(), 77);
  EXPECT_EQ(props->fldPPHelpID->text(), u"77"_s);
}

TEST_F(PagePropertiesWindow, ResetHelpIDsFromTheToolsMenu) {
  Open();
  Select(2);
  QAction* reset = window->Action(u"mnuResetHelpIDs"_s);
  ASSERT_TRUE(reset->isEnabled());
  dialogs->ExpectForm(u"TfrmResetHelpIDs"_s, [](QDialog& dialog) {
    auto& form = static_cast<TfrmResetHelpIDs&>(dialog);
    // The fields start with the numbers stored in the Project row, the 4 and 2 that SetUp wrote
    // there.
    EXPECT_EQ(form.fldTID->text(), u"4"_s);
    EXPECT_EQ(form.fldPID->text(), u"2"_s);
    SetText(dialog, "fldTID", u"100"_s);
    SetText(dialog, "fldPID", u"500"_s);
    dialog.grab().save(u"/tmp/zeruzi_props_reset_helpids.png"_s);
    Click(dialog, "btnOK");
    return dialog.result();
  });
  reset->trigger();
  QCoreApplication::processEvents();
  // Contents order: Guide, Alpha, Beta, Gamma, Locked.
  for (int id = 1; id <= 5; ++id)
    EXPECT_EQ(Row(u"select HelpID from Topics where ID=%1"_s.arg(id)).toInt(), 99 + id) << id;
  EXPECT_EQ(Row(u"select HelpID from Popups where ID=1"_s).toInt(), 500);
  // The five topics take 100 to 104 and the one popup takes 500. Stored is the last number given
  // out in each series, not the one after it.
  EXPECT_EQ(Row(u"select NextHelpID from Project"_s).toInt(), 104);
  EXPECT_EQ(Row(u"select NextPopupHelpID from Project"_s).toInt(), 500);
  // Alpha was chosen before the reset; afterwards the first page of the contents is the one
  // loaded.
  EXPECT_EQ(I_V5_CURRENTLY_LOADED_TOPIC_ID, 1);
}

// The Keywords tab: Add says so in the status bar; Delete takes the keyword off
// the page, and the status bar no longer speaks of its adding.
TEST_F(PagePropertiesWindow, DeletingAKeywordLeavesNoWordOfItsAddingInTheStatusBar) {
  Open();
  Select(2);
  ShowTab(props->tsKeywords);
  dialogs->ExpectForm(u"TfrmGetResponse"_s, [](QDialog& d) {
    d.findChild<QLineEdit*>()->setText(u"second"_s);
    Click(d, "btnOK");
    return d.result();
  });
  QTest::mouseClick(props->btnAddKeyword, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs->AllConsumed());
  const QString added = GetUIText(u"IDS_KEYWORD_ADDED"_s);
  // Has to be an ASSERT: if the message had never appeared, the last check of this test would hold
  // without proving anything.
  ASSERT_EQ(window->labStatus->text(), added);
  ASSERT_EQ(Row(u"select count(*) from KeysTopics where Keyword='second' and ContextString='Alpha'"_s).toInt(), 1);
  const QList<QListWidgetItem*> shown = props->gridKeywords->findItems(u"second"_s, Qt::MatchExactly);
  ASSERT_EQ(shown.size(), 1);
  // Delete works on the current entry, so the new keyword is made current; Alpha's other keyword,
  // "first", is in the list as well.
  props->gridKeywords->setCurrentItem(shown.first());
  QTest::mouseClick(props->btnDeleteKeyword, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(Row(u"select count(*) from KeysTopics where Keyword='second'"_s).toInt(), 0);
  EXPECT_NE(window->labStatus->text(), added);
}

}  // namespace
}  // namespace zeruzi
