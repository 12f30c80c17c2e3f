// demo_window_test.cpp
#include "common/demo_window_test.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

#include "app/globals.h"
#include "common/program_settings.h"
#include "common/run_program.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "mainwindow/stored_control_classes.h"
#include "mainwindow/tq_main_road.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/rvdata.h"
#include "platform/ui/scripted_responder.h"
#include "platform/vt/vt_tree.h"
#include "store/tq_dm.h"

namespace zeruzi::test {

using namespace Qt::StringLiterals;

// The private settings must be in place before Open() builds the window, which takes its project
// from them. BO_PROGRAM_CLOSING is a global that outlives a test, so it is put back to false here.
void DemoWindowTest::SetUp() {
  SeamTest::SetUp();
  ASSERT_TRUE(tmp.isValid());
  UsePrivateProgramSettings(tmp.path());
  BO_PROGRAM_CLOSING = false;
  // As the program does at its start: the demo's pictures and controls read back whole.
  RegisterStoredControlClasses();
}

// The window goes first, while what the base fixture set up still stands. After Close() it is
// already null and the reset does nothing.
void DemoWindowTest::TearDown() {
  window.reset();
  SeamTest::TearDown();
}

// The file name check keeps a test from working on some other project. A failed ASSERT leaves this
// function but not the test that called it.
void DemoWindowTest::Open() {
  window = std::make_unique<TfrmMain>();
  window->resize(1280, 800);
  window->show();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  ASSERT_NE(dm, nullptr);
  project = dm->ProjectFile();
  ASSERT_TRUE(QFileInfo(project).fileName().startsWith(u"Demo"_s, Qt::CaseInsensitive)) << project.toStdString();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

// The trigger runs the dialogs before it returns, so the form's script and both message box
// answers have to be queued ahead of it.
void DemoWindowTest::DeleteTheDemoLanguage() {
  dialogs->ExpectForm(u"TfrmLanguageManager"_s, [](QDialog& d) {
    auto* list = d.findChild<QListWidget*>(u"vtL"_s);
    const QList<QListWidgetItem*> found = list ? list->findItems(u"French"_s, Qt::MatchExactly) : QList<QListWidgetItem*>();
    EXPECT_EQ(found.size(), 1);
    // Without exactly one match the failure is recorded and the clicks below still follow, so
    // Cancel is pressed either way.
    if (found.size() == 1) list->setCurrentItem(found.first());
    QTest::mouseClick(d.findChild<QPushButton*>(u"btnDeleteLanguage"_s), Qt::LeftButton);
    QTest::mouseClick(d.findChild<QPushButton*>(u"btnCancel"_s), Qt::LeftButton);
    return d.result();
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_CONFIRM_DELETE_TR_LANGUAGE"_s, Yes());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_LANG_DELETED"_s, Ok());
  window->Action(u"mnuLanguageManager"_s)->trigger();
  QCoreApplication::processEvents();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  ASSERT_TRUE(dm->mw.fldTrLanguage.isEmpty());
}

// isAncestorOf is false for the widget itself, hence the separate comparison for a caller that
// passes the tab's own page. When no tab holds the widget, the current tab stays.
void DemoWindowTest::ShowTranslationTab(QWidget* inside) {
  QTabWidget* tabs = window->pcTranslations;
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->widget(i) == inside || tabs->widget(i)->isAncestorOf(inside)) tabs->setCurrentIndex(i);
  QCoreApplication::processEvents();
}

// Scrolling moves the node, so its rectangle is asked for afterwards; a click at the earlier place
// could hit another node.
void DemoWindowTest::ClickNode(TVTree& tree, int id) {
  TVNode* node = tree.Model().FindNodeByTableID(id);
  ASSERT_NE(node, nullptr) << id;
  tree.ScrollIntoView(node);
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.GetDisplayRect(node, 1, false).center());
  QCoreApplication::processEvents();
}

// close() sends the window its close event, which destroying it alone would not do. Afterwards
// window is null and the helpers that use it need a new Open(), while Scalar and PageId still work
// because project keeps the path.
void DemoWindowTest::Close() {
  window->close();
  window.reset();
}

QVariant DemoWindowTest::Scalar(const QString& sql, const QVariantList& values) { return ScalarIn(project, sql, values); }

// Opens a connection of its own for each call, so it sees what has been written to the file, not
// what an editor still holds.
QVariant DemoWindowTest::ScalarIn(const QString& file, const QString& sql, const QVariantList& values) {
  zdb::TADOConnection db(nullptr, u"look"_s);
  db.Open(file);
  zdb::TADODataSet row(nullptr, u"row"_s);
  row.SetConnection(&db);
  row.SetCommandText(sql);
  for (const QVariant& value : values) row.Parameters().AddParameter().SetValue(value);
  row.Open();
  return row.IsEmpty() ? QVariant() : row.Fields(0).Value();
}

// No row gives an invalid QVariant, which toInt turns into 0. The query sets no order, so a title
// used twice can give either page's ID.
int DemoWindowTest::PageId(const QString& title) {
  return Scalar(u"select ID from Topics where Title = ?"_s, {title}).toInt();
}

void DemoWindowTest::Select(int id) {
  TVTree& tree = *window->Navigation->Contents->vtC;
  TVNode* node = tree.Model().FindNodeByTableID(id);
  ASSERT_NE(node, nullptr);
  tree.SetFocusedNode(node, -1, true);
  QCoreApplication::processEvents();
}

rv::TRichViewEditWidget* DemoWindowTest::Body() const { return window->PageEditors->rvScrollView; }

rv::TRichViewEdit& DemoWindowTest::BodyEditor() const { return window->PageEditors->rvScroll; }

// Reads the document in the editor, so edits not yet saved to the project are included.
QString DemoWindowTest::BodyText() const { return BodyEditor().RVData()->GetPlainText(); }

// Finds the action by its name, which does not show that a person can reach it; MenuCommand checks
// that.
QAction* DemoWindowTest::Item(const char* name) const { return window->Action(QString::fromLatin1(name)); }

// Walks down one menu level per step: for "Translations", "Cascade Changes" the first pass
// searches the menu bar and the second the actions of the menu found. steps must hold at least one
// text, because found is used after the loop.
QAction* DemoWindowTest::MenuCommand(const QStringList& steps) {
  QList<QAction*> level = window->menuBar()->actions();
  QAction* found = nullptr;
  for (const QString& step : steps) {
    found = nullptr;
    for (QAction* a : level)
      if (a->isVisible() && a->text().remove(u'&').remove(QStringLiteral("...")).trimmed() == step) found = a;
    if (!found) {
      ADD_FAILURE() << "no visible menu item " << step.toStdString();
      return nullptr;
    }
    if (found->menu()) {
      // Slots on aboutToShow may fill the menu or enable its items, so the signal comes before the
      // actions are read.
      emit found->menu()->aboutToShow();
      level = found->menu()->actions();
    }
  }
  EXPECT_TRUE(found->isEnabled()) << steps.join(QStringLiteral(" > ")).toStdString();
  return found;
}

// The key goes to whichever widget has the focus, so the caller has to focus the right one first.
void DemoWindowTest::Key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QTest::keyClick(QApplication::focusWidget(), key, modifiers);
  QCoreApplication::processEvents();
}

void DemoWindowTest::Type(const QString& text) { TypeKeys(QApplication::focusWidget(), text); }

// The click gives the body the focus but leaves the caret where it landed; Ctrl+Home then moves it
// to the start.
void DemoWindowTest::StartOfBody() {
  QTest::mouseClick(Body()->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), Body());
  Key(Qt::Key_Home, Qt::ControlModifier);
}

void DemoWindowTest::Shot(QWidget* widget, const char* name) {
  const QString dir = qEnvironmentVariable("ZERUZI_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;
  QDir().mkpath(dir);
  QCoreApplication::processEvents();
  EXPECT_TRUE(widget->grab().save(dir + u'/' + QLatin1String(name) + u".png"_s));
}

void DemoWindowTest::Shot(const char* name) { Shot(window.get(), name); }

int DemoWindowTest::RunProgram(const QStringList& args, QString& printed) {
  return RunProgramOffscreen(QStringLiteral(ZERUZI_PROGRAM_FILE), args, tmp.path() + u"/home"_s, printed);
}

int DemoWindowTest::CompileToHtmlHelp(const QString& projectFile, QString& printed) {
  const QString settings = tmp.path() + u"/compile.ini"_s;
  QFile f(settings);
  if (!f.open(QIODevice::WriteOnly) || f.write("[Compile Options]\r\nFormatToCompileTo=htmlhelp\r\n") < 0) {
    printed = u"cannot write "_s + settings + u": "_s + f.errorString();
    return -103;
  }
  // Closing writes out the buffered text, so the program started next reads the whole file.
  f.close();
  return RunProgram({projectFile, u"-compile="_s + settings}, printed);
}

// The search goes on after a match and QDirIterator promises no order, so wanted should accept a
// single page if the result is to be definite. Without a match pageFile is left untouched.
QString DemoWindowTest::FindCompiledPage(const QString& folder, const std::function<bool(const QString&)>& wanted,
                                         QString* pageFile) {
  QString html;
  for (QDirIterator it(folder, {u"*.htm"_s, u"*.html"_s}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
    QFile f(it.next());
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(f.readAll());
    if (!wanted(text)) continue;
    html = text;
    if (pageFile) *pageFile = f.fileName();
  }
  return html;
}

}  // namespace zeruzi::test
