// htmlhelp_options_road_test.cpp
//
// Every option a person sets for HTML Help reaches the compiled help: on the
// real main window, Project > HtmlHelp Compiler Options and the compile
// dialog's HTML Help tab are set by clicks and typing, OK, then the real
// compile with chmcmd runs, and the written project, contents, index, map
// files, pages and the .chm are looked at. One row per option; rows that do
// not disturb each other share a group, and each group runs on a fresh project,
// compiled once before its rows are set (the option's effect must be absent)
// and once after (it must be there).
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "common/chm_file.h"
#include "common/page_document.h"
#include "common/program_settings.h"
#include "common/run_program.h"
#include "common/seam_test.h"
#include "compile/compile_registry.h"
#include "compile/compile_settings_keys.h"
#include "main/outputs.h"
#include "main/settings_wiring.h"
#include "mainwindow/stored_control_classes.h"
#include "mainwindow/tq_main.h"
#include "platform/db/connection.h"
#include "platform/richview/rvcontrol.h"
#include "platform/richview/richviewedit.h"
#include "platform/sys/files.h"
#include "platform/sys/shell.h"
#include "platform/ui/modal.h"
#include "store/property_indexes.h"
#include "store/property_store.h"
#include "store/tq_dm.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

// What a compile left in the HTML Help folder.
struct TOutput {
  // The base name has no ending; the readers add one. Output() takes it from the project's
  // OutputFileName property, so a row that renames the help file moves the rows read after it to
  // the new name, such as Manual.hhp instead of Guide.hhp.
  QString folder, base;
  // A file that cannot be opened reads as empty, just like an empty file. A check that looks for
  // text then simply fails, while a check that wants text absent holds, so a negated check says
  // nothing about whether the file was written.
  QByteArray Read(const QString& name) const {
    QFile f(folder + u'/' + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QByteArray Hhp() const { return Read(base + u".hhp"_s); }
  QByteArray Hhc() const { return Read(base + u".hhc"_s); }
  QByteArray Hhk() const { return Read(base + u".hhk"_s); }
  // QFileInfo gives size 0 for a file that does not exist, so one test covers both a missing file
  // and an empty one.
  bool Has(const QString& name) const { return QFileInfo(folder + u'/' + name).size() > 0; }
  // A number the contents file gives a site property ("0x..." as hexadecimal).
  quint32 ContentsStyle(const char* param) const {
    // The pattern wants the 0x prefix and upper-case digits. A value of 0x1220 yields the number
    // 0x1220, in which bit 0x200 is set and bit 0x1 is not. With no such parameter the result is
    // 0, so each style bit reads as off.
    const QRegularExpression re(u"<param name=\""_s + QLatin1String(param) + u"\" value=\"0x([0-9A-F]+)\">"_s);
    const auto match = re.match(QString::fromLatin1(Hhc()));
    return match.hasMatch() ? match.captured(1).toUInt(nullptr, 16) : 0;
  }
  // A part of the project file's line of the window Main: 1 to 8 its quoted
  // texts, then navigation style, contents width, buttons, left, top, right,
  // bottom, style, extended style, contents closed, default tab.
  QString MainWindowPart(int part) const {
    // The first quoted text, the title, is matched but not captured, so the count starts at the
    // second one: 1 to 8 the quoted texts, 9 navigation style, 10 width, 11 buttons, 12 to 15 the
    // rectangle, 16 style, 17 extended style, 18 the closed flag, 19 the default tab. The flag is
    // either 1 or empty. The pattern is anchored at both ends, so a line with one field more or
    // less does not match at all.
    static const QRegularExpression line(
        u"^Main=\"[^\"]*\","_s + u"\"([^\"]*)\","_s.repeated(8) +
        u"(0x[0-9A-F]+),(\\d+),(0x[0-9A-F]+),\\[(-?\\d+),(-?\\d+),(-?\\d+),(-?\\d+)\\],(0x[0-9A-F]+),(0x[0-9A-F]+),,(1?),(\\d+),,0$"_s);
    for (const QString& text : HhpSection(u"WINDOWS"_s)) {
      const auto match = line.match(text);
      if (match.hasMatch()) return match.captured(part);
    }
    // A null string stands for "no such line". MainWindowBit turns it into 0, so a row that waits
    // for a bit to be cleared would already look fulfilled after the first compile, and RunGroup
    // reports that as seen too early.
    return {};
  }
  // toUInt with base 16 accepts the 0x prefix that the captured part still carries. It is meant
  // for the hexadecimal parts 9, 11, 16 and 17; the other parts are decimal or text.
  bool MainWindowBit(int part, quint32 bit) const { return (MainWindowPart(part).toUInt(nullptr, 16) & bit) != 0; }
  // The line of the project file that starts with key.
  QString HhpLine(const QString& key) const {
    // The key is compared as a prefix and with case, and the first hit wins, so callers include
    // the equals sign to avoid matching a longer key. No hit gives a null string, on which
    // endsWith and contains are false for the texts the rows look for.
    for (const QString& line : QString::fromLatin1(Hhp()).split(u"\r\n"_s))
      if (line.startsWith(key)) return line;
    return {};
  }
  // The lines of one section of the project file.
  QStringList HhpSection(const QString& name) const {
    // The result keeps blank lines and leaves out the header. Callers that use contains on the
    // list compare whole lines; those that look for a fragment join the list first.
    const QStringList lines = QString::fromLatin1(Hhp()).split(u"\r\n"_s);
    QStringList out;
    bool in = false;
    for (const QString& line : lines) {
      // Each bracketed line switches the flag anew: it turns on for the wanted section and off at
      // the next header. A section that occurs twice therefore has its lines gathered from both
      // places.
      if (line.startsWith(u'[') && line.endsWith(u']')) in = line == u'[' + name + u']';
      else if (in) out << line;
    }
    return out;
  }
};

// Shows the tab that holds widget, as a click on that tab would.
void ShowTabOf(QWidget* widget) {
  // QTabWidget keeps its pages in an inner QStackedWidget, so a page is recognised by a stacked
  // parent whose own parent is a tab widget. The walk goes on up to the top-level window, so with
  // tabs inside tabs each level is switched to the page that leads to the widget. A widget outside
  // any tab changes nothing.
  for (QWidget* page = widget; page && page->parentWidget(); page = page->parentWidget()) {
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    if (tabs) tabs->setCurrentWidget(page);
  }
  // The page just brought forward gets its show and layout events here, so that a following
  // isVisible check and mouse position refer to the widget as laid out.
  QCoreApplication::processEvents();
}

// Clicks a check box or radio button with the mouse until it shows on.
void Tick(QDialog& d, const char* name, bool on = true) {
  // The lookup is by object name and takes any kind of button, which is why the same helper serves
  // check boxes and the popup choices. A failed ASSERT leaves this helper and not the calling
  // test, so the rows after it are still set.
  auto* box = d.findChild<QAbstractButton*>(QLatin1String(name));
  ASSERT_NE(box, nullptr) << name;
  ShowTabOf(box);
  ASSERT_TRUE(box->isVisible()) << name;
  // A button that already shows the wanted state is left alone, since a click would flip it. The
  // click lands half the height from the left edge, at (10, 10) for a box 20 high, which is on the
  // indicator. The centre, where QTest clicks by default, can lie beyond the label of a wide check
  // box and would do nothing there.
  if (box->isChecked() != on) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
  // A click that does not take, for instance on a disabled box, shows up here with the box's name,
  // instead of later as an option missing from the compiled help.
  EXPECT_EQ(box->isChecked(), on) << name;
}

// Types into a field as a person does: everything in it selected, then the keys.
void Type(QDialog& d, const char* name, const QString& text) {
  // The kind of widget decides how the text goes in: line edits, plain text boxes and spin boxes
  // get real key presses, a combo box gets an entry chosen. The text must not be empty, because
  // keyClicks then sends nothing and the old content stays.
  QWidget* widget = d.findChild<QWidget*>(QLatin1String(name));
  ASSERT_NE(widget, nullptr) << name;
  ShowTabOf(widget);
  widget->setFocus();
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->selectAll();
    QTest::keyClicks(edit, text);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
    plain->selectAll();
    QTest::keyClicks(plain, text);
  } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) {
    spin->selectAll();
    QTest::keyClicks(spin, text);
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    // The entry must exist in the list with exactly this text; nothing is typed into the combo
    // box.
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << name << " has no entry " << text.toStdString();
    combo->setCurrentIndex(index);
    // Qt emits activated for a person's choice but not for setCurrentIndex, so the signal is sent
    // by hand to reach handlers connected to it as well as those connected to currentIndexChanged.
    emit combo->activated(index);
  }
  QCoreApplication::processEvents();
}

// One option: where a person sets it and what the compiled help shows for it.
struct TOptionRow {
  // The text also serves as the trace label that names the row in a failure.
  const char* option;  // as the dialog labels it
  // Set in the HTML Help options dialog (hhp) or on the compile dialog's HTML Help tab.
  std::function<void(QDialog& hhp)> inOptions;
  // Either function may be left empty, and RunGroup then skips it. A row with both, such as the
  // international character set, is set in the options dialog first and in the compile dialog
  // afterwards.
  std::function<void(QDialog& compile)> inCompile;
  // This is called once after each of the group's two compiles and must answer false, then true.
  // An option that is on from the start is therefore tested by switching it off and looking for
  // the change that brings.
  std::function<bool(const TOutput&)> seen;
};

// The rows of a group share one project and one pair of compiles, so they must not undo or hide
// each other's effect. The name is also the project's folder name and must therefore be usable as
// one.
struct TGroup {
  const char* name;
  std::vector<TOptionRow> rows;
};

// The fixture drives the real main window, with dialog handlers registered ahead of the action
// that opens each dialog. OpenFreshProject comes first, as SetHtmlHelpOptions and Compile trigger
// actions of that window and Output reads the project it has open. MakeProject alone is enough for
// a test that starts the program as a separate process.
class HtmlHelpOptionsRoadTest : public test::SeamTest {
 protected:
  void SetUp() override {
    SeamTest::SetUp();
    ASSERT_TRUE(tmp.isValid());
    // The settings are directed to the temporary folder before a window exists, because
    // OpenFreshProject writes the last project into the settings file and the window reads it from
    // there.
    test::UsePrivateProgramSettings(tmp.path());
    // The flag is put back for each test, so that a value left by a window closed earlier does not
    // carry over.
    BO_PROGRAM_CLOSING = false;
    RegisterStoredControlClasses();
    InstallTopicWriters();
    RegisterOutputs(outputs);
    InstallShellLauncher(std::make_shared<RecordingShell>());
    // The flyover preview finds no theme files here; it says so each time.
    dialogs->Always(TDialogKind::PlainMessage, u"This Theme no longer exists"_s, Ok());
    dialogs->Always(TDialogKind::MessageBox, u"IDS_CONFIRM_FOLDERS_NOT_INCLUDED_IN_CHM"_s, Yes());
  }
  void TearDown() override {
    // The window goes first, while the shell launcher and the dialog answers it may call on while
    // closing are still in place. The base class is torn down last, mirroring SetUp.
    CloseWindow();
    InstallShellLauncher(nullptr);
    SeamTest::TearDown();
  }

  // A fresh project with two pages, two keywords out of order and a second window.
  void MakeProject(const QString& name) {
    // The content is chosen for the rows that look at it. The first page's text holds the second
    // page's title, which AutoLink must find; the second page has accented, Cyrillic and Greek
    // text for the character set rows and a BMP for the picture rows; the help number 10 comes
    // back as "Welcome 10" in the generated map files.
    const QString folder = tmp.path() + u'/' + name;
    QDir().mkpath(folder + u"/Images"_s);
    project = folder + u"/Guide.mdb"_s;
    ASSERT_TRUE(FileCopy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/Templates/MasterDatabase.mdb"_s, project));
    QDir().mkpath(folder + u"/HtmlHelp"_s);
    // The file lies beside the compiled pages because the [Files] and [Alias] rows name it without
    // a folder. It has to exist before the second compile, in which the project file lists it.
    QFile extra(folder + u"/HtmlHelp/extra.html"_s);
    EXPECT_TRUE(extra.open(QIODevice::WriteOnly));
    extra.write("<html><body>An extra page.</body></html>");
    extra.close();
    QImage bitmap(16, 16, QImage::Format_RGB32);
    bitmap.fill(Qt::darkGreen);
    ASSERT_TRUE(bitmap.save(folder + u"/Images/pic.bmp"_s, "BMP"));
    {
      // The connection is closed at the end of this block, so the database file is released before
      // the main window or another process opens it.
      zdb::TADOConnection db(nullptr, u"fixture"_s);
      db.Open(project);
      db.Execute(u"UPDATE Project SET Project = ?"_s, {u"Guide"_s});
      db.Execute(u"DELETE FROM Topics"_s);
      // The context string becomes the page's file name, Welcome.html, and its name in the map
      // files. The words "Next Steps" stand here as plain text, so a link around them can come
      // from AutoLink alone.
      db.Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, HelpID, RV) "
                 "VALUES (1, 0, 1, 'Welcome', 'T', 'Welcome', 10, ?)"_s,
                 {test::PageDocument(u"Welcome to the guide. Read Next Steps after this."_s)});
      db.Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, HelpID, RV) "
                 "VALUES (2, 0, 2, 'Next Steps', 'T', 'NextSteps', 11, ?)"_s,
                 {test::PageWithPictureHotspot(u"Café Жук Ωμέγα"_s, u"pic.bmp"_s)});
      // Each page has a heading region that stays when the page scrolls.
      db.Execute(u"UPDATE Topics SET RVNonscroll = ?"_s, {test::PageDocument(u"The Guide"_s)});
      db.Execute(u"DELETE FROM Keys"_s);
      db.Execute(u"DELETE FROM KeysTopics"_s);
      // Sequence puts zebra before apple, against the alphabet. Without this the sort rows would
      // already be fulfilled before sorting is switched on.
      db.Execute(u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (1, 0, 1, 'zebra')"_s);
      db.Execute(u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (2, 0, 2, 'apple')"_s);
      db.Execute(u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('zebra', 'Welcome', 'x')"_s);
      db.Execute(u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('apple', 'NextSteps', 'x')"_s);
      // The Default Window row picks this window by name from a list, so the entry must exist
      // before the options dialog opens.
      db.Execute(u"INSERT INTO Windows (Name, Title, Left, Top, Width, Height) VALUES ('Side', 'Side', 10, 10, 300, 400)"_s);
      // Output name and title as the compile dialog shows them.
      TPropertyStore properties;
      // The stored bytes replace the whole Properties column, so these two are the properties the
      // project starts with. The test of the default options relies on the others being absent.
      properties.SetItem(ProjectProp::OutputFileName, u"Guide"_s);
      properties.SetItem(ProjectProp::HelpTitle, u"The Guide"_s);
      db.Execute(u"UPDATE Project SET Properties = ?"_s, {properties.ToStoredBytes()});
      db.Close();
    }
  }
  // MakeProject, then the main window opens it.
  void OpenFreshProject(const QString& name) {
    // Groups follow each other within one test, so the previous window is closed before the next
    // project is made and the project member changes.
    CloseWindow();
    MakeProject(name);
    // The window finds its project through this entry, so it has to be written before the window
    // is constructed. The assertion on dm->ProjectFile() below confirms that the window took this
    // project and not an earlier one.
    IniWriteString(plIni.IniFile, u"IDE"_s, u"LastProject"_s, project);
    window = std::make_unique<TfrmMain>();
    InstallSettingsDialogs(*window);
    window->UseOutputs(outputs);
    window->show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(dm->ProjectFile(), project);
    ASSERT_EQ(dm->GetProjectProperty(ProjectProp::OutputFileName), u"Guide"_s);
  }
  void CloseWindow() {
    // close() runs the window's own closing code, which destroying the object alone would skip.
    // With no window open both steps do nothing, so the method can be called at any time.
    if (window) window->close();
    window.reset();
  }

  // Project > HtmlHelp Compiler Options: set, then OK.
  void SetHtmlHelpOptions(const std::function<void(QDialog&)>& set) {
    // The handler is registered before the action is triggered, because the dialog runs inside
    // trigger(). That is also why the function may be captured by reference: it is used before
    // this method returns. An empty function means that the dialog is opened and confirmed as it
    // stands, which stores the defaults it shows.
    dialogs->ExpectForm(u"TfrmHHP"_s, [&set](QDialog& d) {
      if (set) set(d);
      QTest::mouseClick(d.findChild<QPushButton*>(u"btnOK"_s), Qt::LeftButton);
      return d.result();
    });
    window->Action(u"mnuProjectHtmlHelpOptions"_s)->trigger();
  }
  // Project > Compile, the HTML Help button, the tab's boxes, OK; true when the compile finished.
  bool Compile(const std::function<void(QDialog&)>& set = {}) {
    // The help format is chosen first, then the row's boxes are set on its page, and the click on
    // OK runs the compile itself.
    dialogs->ExpectForm(u"TfrmCompile"_s, [&set](QDialog& d) {
      QTest::mouseClick(d.findChild<QToolButton*>(u"btnHtmlHelp"_s), Qt::LeftButton);
      if (set) set(d);
      QTest::mouseClick(d.findChild<QPushButton*>(u"btnOK"_s), Qt::LeftButton);
      const int result = d.result();
      // A result of 0 means that OK did not close the dialog, as when the compile did not succeed.
      // It is then answered as Cancel so that the modal run ends and the test can go on to report
      // the failure.
      return result == 0 ? int(mrCancel) : result;
    });
    dialogs->Expect(TDialogKind::MessageBox, u"IDS_COMPILE_FINISHED"_s, Ok());
    // The record of shown dialogs grows over the whole test. Remembering its size keeps the
    // message of an earlier compile from counting: with 5 entries before, the search starts at
    // index 5.
    const size_t before = dialogs->Shown().size();
    window->Action(u"mnuCompile"_s)->trigger();
    for (size_t i = before; i < dialogs->Shown().size(); ++i)
      if (dialogs->Shown()[i].request.textKey == u"IDS_COMPILE_FINISHED"_s) return true;
    return false;
  }
  // Appends a comment to a written page, its file's time left as it was.
  static bool MarkPage(const QString& file) {
    QFile page(file);
    // The time is read before the append, since writing changes it.
    const QDateTime written = QFileInfo(file).lastModified();
    if (!page.open(QIODevice::Append) || page.write("<!-- kept -->") < 0) return false;
    page.close();
    // The file is opened a second time because setFileTime needs an open file and closing the
    // written one could still move the time. Append mode keeps the content, so the page has the
    // mark but looks as old as the compile left it.
    return page.open(QIODevice::Append) && page.setFileTime(written, QFileDevice::FileModificationTime);
  }
  TOutput Output() const {
    // The name is read from the project on each call, so the result follows a renamed help file. A
    // stored TOutput keeps the old name, although its files are still read from disk at the moment
    // of asking.
    return {QFileInfo(project).absolutePath() + u"/HtmlHelp"_s, dm->GetProjectProperty(ProjectProp::OutputFileName)};
  }

  void RunGroup(const TGroup& group) {
    SCOPED_TRACE(group.name);
    OpenFreshProject(QString::fromLatin1(group.name));
    // The options as a first look at the dialog leaves them (it stores its defaults).
    SetHtmlHelpOptions({});
    // What the compile dialog writes once (defaults) is written before either compile.
    ASSERT_TRUE(Compile()) << Dump(dialogs->Shown());
    // The answers are collected now because the second compile writes into the same folder; asked
    // later, the rows would see the new files.
    std::vector<bool> before;
    for (const TOptionRow& row : group.rows) before.push_back(row.seen(Output()));
    // The dialog is opened once for the whole group and the rows are applied in their order, so a
    // later row works on what the earlier ones left in the dialog.
    SetHtmlHelpOptions([&](QDialog& d) {
      for (const TOptionRow& row : group.rows)
        if (row.inOptions) row.inOptions(d);
    });
    ASSERT_TRUE(Compile([&](QDialog& d) {
      for (const TOptionRow& row : group.rows)
        if (row.inCompile) row.inCompile(d);
    })) << Dump(dialogs->Shown());
    // The output is taken after the second compile, so its base name already includes a rename
    // made by one of the rows.
    const TOutput after = Output();
    // Many rows look at the project file or the pages alone. This makes sure that chmcmd also
    // produced help from them.
    EXPECT_GT(QFileInfo(after.folder + u'/' + after.base + u".chm"_s).size(), 0);
    for (size_t i = 0; i < group.rows.size(); ++i) {
      SCOPED_TRACE(group.rows[i].option);
      // A row already fulfilled before its option was set would prove nothing, so that counts as a
      // failure in its own right.
      EXPECT_FALSE(before[i]) << "seen before the option was set";
      EXPECT_TRUE(group.rows[i].seen(after)) << after.Hhp().constData() << "\n" << after.Hhc().constData();
    }
  }

  // Members are destroyed in reverse order, so the window goes before the output registry and the
  // temporary folder it works with.
  QTemporaryDir tmp;
  QString project;
  TOutputRegistry outputs;
  std::unique_ptr<TfrmMain> window;
};

TOptionRow Box(const char* option, const char* box, std::function<bool(const TOutput&)> seen, bool on = true) {
  // The names are captured as plain pointers, which is enough for string literals. Pass false for
  // an option that a new project shows ticked; the row then clears the box and its check looks for
  // what clearing it changes.
  return {option, [box, on](QDialog& d) { Tick(d, box, on); }, {}, std::move(seen)};
}
TOptionRow CompileBox(const char* option, const char* box, std::function<bool(const TOutput&)> seen, bool on = true) {
  return {option, {}, [box, on](QDialog& d) { Tick(d, box, on); }, std::move(seen)};
}
std::function<bool(const TOutput&)> HhpHas(const char* line) {
  // The line ends on both sides make this a whole-line match, so "Flat=Yes" is not found inside a
  // longer line. The very first line of the file cannot match, having no line end before it.
  return [line](const TOutput& o) { return o.Hhp().contains(QByteArray("\r\n") + line + "\r\n"); };
}
std::function<bool(const TOutput&)> WindowStyle(quint32 bit) {
  // One compile can set many of these bits in a single number, so each row tests its own bit and
  // ignores the rest.
  return [bit](const TOutput& o) { return (o.ContentsStyle("Window Styles") & bit) != 0; };
}
std::function<bool(const TOutput&)> ExWindowStyle(quint32 bit) {
  return [bit](const TOutput& o) { return (o.ContentsStyle("ExWindow Styles") & bit) != 0; };
}

TEST_F(HtmlHelpOptionsRoadTest, EveryOptionReachesTheCompiledHelp) {
  // The pages and project files could be written without it, but each group also checks the
  // compiled help, so without the compiler the test is skipped and not failed.
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  const QString copies = tmp.path() + u"/Copies"_s;
  QDir().mkpath(copies);
  // The font is chosen while the dialog is open and needed again when the output is checked. Both
  // functions share one string, because std::function copies what it captures. It is empty until
  // the choice is made, which makes the row's first check false.
  const auto font = std::make_shared<QString>();
  const std::vector<TGroup> groups = {
      {"General",
       {
           {"CHM File Name", [](QDialog& d) { Type(d, "fldChmFileName", u"Manual.chm"_s); }, {},
            [](const TOutput& o) { return o.base == u"Manual"_s && o.Has(u"Manual.chm"_s) && HhpHas("Compiled file=Manual.chm")(o); }},
           {"Default Topic", [](QDialog& d) { Type(d, "fldDefaultTopic", u"NextSteps"_s); }, {},
            HhpHas("Default topic=NextSteps.html")},
           {"Default Window", [](QDialog& d) { Type(d, "fldDefaultWindow", u"Side"_s); }, {}, HhpHas("Default Window=Side")},
           Box("Include Keywords from Html files", "xbxIncludeKeywordsFromHtmlFiles", HhpHas("Auto Index=Yes")),
           Box("Create a Binary Index", "xbxBinaryIndex", HhpHas("Binary Index=Yes")),
           Box("Full Text Search Information (off)", "xbxFTS", HhpHas("Full-text search=No"), false),
           {"Exclude words in this list", [](QDialog& d) { Type(d, "fldExcludeList", u"stop.txt"_s); }, {},
            HhpHas("Full text search stop list file=stop.txt")},
           Box("Create a Binary TOC", "xbxBinaryTOC", HhpHas("Binary TOC=Yes")),
           Box("Create MSDN .CHI File", "xbxMSDN", HhpHas("Create CHI file=Yes")),
           Box("Support Enhanced Decompilation (off)", "xbxEnhancedDecompilation",
               [](const TOutput& o) { return !o.Hhp().contains("Enhanced decompilation=Yes"); }, false),
           Box("Don't include folders in compiled file", "xbxDontIncludeFolders", HhpHas("Flat=Yes")),
           Box("Include Nonscroll/Header section", "xbxIncludeNonscroll",
               [](const TOutput& o) { return o.Read(u"Welcome.html"_s).contains("<div id=\"TQNonScroll\">"); }),
           Box("Add Browse Buttons", "xbxAddBrowseButtons",
               [](const TOutput& o) { return o.HhpSection(u"FILES"_s).join(u'\n').contains(u"Images/Browse"_s); }),
           {"Language", [](QDialog& d) { Type(d, "cmbLanguage", u"German (Germany)"_s); }, {},
            [](const TOutput& o) { return o.HhpLine(u"Language="_s).endsWith(u" German (Germany)"_s); }},
           {"Font", [font](QDialog& d) {
              // Another font of those the box lists.
              auto* box = d.findChild<QComboBox*>(u"cmbFont"_s);
              // The first entry that differs from the current one is taken, so the setting really
              // changes. Names with a comma are passed over because commas separate the fields of
              // the Default Font line. The loop stops as soon as a font is found.
              for (int i = 0; i < box->count() && font->isEmpty(); ++i)
                if (box->itemText(i) != box->currentText() && !box->itemText(i).contains(u',')) *font = box->itemText(i);
              Type(d, "cmbFont", *font);
            }, {}, [font](const TOutput& o) { return !font->isEmpty() && o.HhpLine(u"Default Font="_s + *font + u',').size() > 0; }},
           {"Size", [](QDialog& d) { Type(d, "cmbSize", u"14"_s); }, {},
            [](const TOutput& o) { return o.HhpLine(u"Default Font="_s).contains(u",14,"_s); }},
           {"Character Set", [](QDialog& d) { Type(d, "cmbCharset", u"GREEK"_s); }, {},
            [](const TOutput& o) { return o.HhpLine(u"Default Font="_s).endsWith(u",161"_s); }},
       }},
      {"Contents",
       {
           {"Background colour", [](QDialog& d) {
              // The box is cleared before a colour is picked. Tick also brings the tab forward,
              // which the bare click on the colour button does not do. The standing answer for
              // this button is pure red, (255, 0, 0), written as 0xFF0000.
              Tick(d, "xbxContentsBackgroundColor", false);
              QTest::mouseClick(d.findChild<QPushButton*>(u"cobContentsBackground"_s), Qt::LeftButton);
            }, {}, [](const TOutput& o) { return o.Hhc().contains("<param name=\"Background\" value=\"0xFF0000\">"); }},
           {"Foreground colour", [](QDialog& d) {
              // This works as for the background, with the answer (0, 0, 255), written as
              // 0x0000FF. Two different colours show that the pair is neither swapped nor written
              // in reverse byte order.
              Tick(d, "xbxContentsForegroundColor", false);
              QTest::mouseClick(d.findChild<QPushButton*>(u"cobContentsForeground"_s), Qt::LeftButton);
            }, {}, [](const TOutput& o) { return o.Hhc().contains("<param name=\"Foreground\" value=\"0x0000FF\">"); }},
           Box("Plus Minus Squares", "xbxPlusMinusSquares", WindowStyle(0x1)),
           Box("Draw lines between items", "xbxDrawLinesBetweenItems", WindowStyle(0x2)),
           Box("Start line from root", "xbxStartLineFromRoot", WindowStyle(0x4)),
           Box("Show selection when focus lost", "xbxShowSelectionWhenFocusLost", WindowStyle(0x20)),
           Box("Automatically track selection", "xbxAutoTrackSelection", WindowStyle(0x200)),
           Box("Only expand a single heading", "xbxOnlyExpandSingleHeading", WindowStyle(0x400)),
           Box("Select entire row", "xbxSelectEntireRow", WindowStyle(0x1000)),
           Box("Dialog Frame", "xbxContentsDialogFrame", WindowStyle(0x400000)),
           Box("Border", "xbxContentsBorder", WindowStyle(0x800000)),
           Box("Raised edge", "xbxRaisedEdge", ExWindowStyle(0x100)),
           Box("Right-to-left Reading Order", "xbxR2LReadingOrder", ExWindowStyle(0x2000)),
           Box("Scroll bar on the left side", "xbxScrollBarOnLeft", ExWindowStyle(0x4000)),
           {"Contents tab's Size (shared with the General page)", [](QDialog& d) { Type(d, "cmbContentsSize", u"20"_s); }, {},
            [](const TOutput& o) { return o.Hhc().contains(",20,"); }},
       }},
      {"Visual Basic and Advanced",
       {
           Box("Generate .BAS file?", "xbxGenerateBasFile", [](const TOutput& o) { return o.Has(o.base + u".bas"_s); }),
           {"Precede each line with / Constant Prefix", [](QDialog& d) {
              // Both fields shape the same line, so they are checked together: "Public Const",
              // then the prefix joined to the page name, then the help number give "Public Const
              // HH_Welcome = 10".
              Type(d, "fldPrecede", u"Public Const"_s);
              Type(d, "fldConstantPrefix", u"HH_"_s);
            }, {}, [](const TOutput& o) { return o.Read(o.base + u".bas"_s).contains("\r\nPublic Const HH_Welcome = 10\r\n"); }},
           {"Append the following", [](QDialog& d) { Type(d, "rvVbAppend", u"' the end"_s); }, {},
            [](const TOutput& o) { return o.Read(o.base + u".bas"_s).endsWith("' the end\r\n"); }},
           {"[Options]", [](QDialog& d) { Type(d, "rvOptions", u"; options of the team"_s); }, {},
            [](const TOutput& o) { return o.HhpSection(u"OPTIONS"_s).contains(u"; options of the team"_s); }},
           {"[Merge Files]", [](QDialog& d) { Type(d, "rvMergeFiles", u"; merged later"_s); }, {},
            [](const TOutput& o) { return o.HhpSection(u"MERGE FILES"_s).contains(u"; merged later"_s); }},
           // A page of the author's own beside the compiled pages, listed, mapped and aliased.
           {"[Files]", [](QDialog& d) { Type(d, "rvFiles", u"extra.html"_s); }, {},
            [](const TOutput& o) { return o.HhpSection(u"FILES"_s).contains(u"extra.html"_s) && o.Has(u"Guide.chm"_s); }},
           {"[Map] and [Alias]", [](QDialog& d) {
              // The two belong together: the alias ties the name Extra, which the map defines as
              // 99, to the page that MakeProject wrote.
              Type(d, "rvMap", u"#define Extra 99"_s);
              Type(d, "rvAlias", u"Extra=extra.html"_s);
            }, {}, [](const TOutput& o) {
              return o.HhpSection(u"MAP"_s).contains(u"#define Extra 99"_s) && o.HhpSection(u"ALIAS"_s).contains(u"Extra=extra.html"_s);
            }},
           {"[Text Popups]", [](QDialog& d) { Type(d, "rvTextPopups", u"; popups of the team"_s); }, {},
            [](const TOutput& o) { return o.HhpSection(u"TEXT POPUPS"_s).contains(u"; popups of the team"_s); }},
           {"<HEAD>", [](QDialog& d) { Type(d, "rvHead", u"<meta name=\"team\" content=\"docs\">"_s); }, {},
            [](const TOutput& o) { return o.Read(u"Welcome.html"_s).contains("<meta name=\"team\" content=\"docs\">"); }},
           {"Text popups", [](QDialog& d) { Tick(d, "btnPopupsText"); }, {},
            [](const TOutput& o) { return o.HhpSection(u"TEXT POPUPS"_s).contains(u"CS"_s + o.base + u".txt"_s); }},
           {"Window title (Windows tab)", [](QDialog& d) { Type(d, "fldWindowTitle", u"Guide Window"_s); }, {},
            [](const TOutput& o) { return o.HhpSection(u"WINDOWS"_s).join(u'\n').contains(u"Main=\"Guide Window\","_s); }},
       }},
      {"C++ map and merging",
       {
           Box("Generate .HH file?", "xbxGenerateHhFile",
               [](const TOutput& o) { return o.Read(o.base + u".hh"_s).contains("\r\n#define Welcome 10\r\n"); }),
           Box("This Project is part of a Merged Project", "xbxMerged", [](const TOutput& o) {
             // The global window name has to appear both in the project file and in the contents
             // file, so one of them alone does not fulfil the row.
             return HhpHas("Default Window=$global_Main")(o) && o.Hhc().contains("<param name=\"WindowName\" value=\"$global_Main\">");
           }),
           {"Master project with slave support and its internal file name", [](QDialog& d) {
              Tick(d, "xbxMaster");
              Tick(d, "xbxAddSlaveSupport");
              Type(d, "fldDisplaySlaveTopic", u"Slaves.xhtm"_s);
            // The redirect page is written under the typed name, listed and in the compiled help.
            }, {}, [](const TOutput& o) {
              // The page is read out of the compiled file itself, since a line in [FILES] shows
              // merely that it was asked for. The error file must not mention it either.
              const test::TChmFile chm(o.folder + u'/' + o.base + u".chm"_s);
              return o.HhpSection(u"FILES"_s).contains(u"Slaves.xhtm"_s) &&
                     chm.Read(u"/Slaves.xhtm"_s).contains("window.location.replace(target)") &&
                     !o.Read(o.base + u".err"_s).contains("Slaves.xhtm");
            }},
           {"Flyover popups", [](QDialog& d) { Tick(d, "btnPopupsFlyover"); }, {},
            [](const TOutput& o) { return o.HhpSection(u"FILES"_s).contains(u"TQFlyoverPopups.js"_s); }},
       }},
      {"Pascal map",
       {
           Box("Generate .PAS file?", "xbxGeneratePasFile", [](const TOutput& o) {
             // The absence of the .hh file is part of the check, which is why the Pascal map
             // stands in a project of its own and not in the group that ticks the .HH box.
             return o.Read(o.base + u".pas"_s).contains("\r\nconst\r\nWelcome = 10;\r\n") && !o.Has(o.base + u".hh"_s);
           }),
           {"Browse button pictures (with Add Browse Buttons)", [](QDialog& d) {
              // The pictures matter once the buttons are on, so both are set in one row. Ticking
              // the box also shows the tab on which the two picture buttons are then clicked.
              Tick(d, "xbxAddBrowseButtons");
              QTest::mouseClick(d.findChild<QPushButton*>(u"btnPickBrowseLeft"_s), Qt::LeftButton);
              QTest::mouseClick(d.findChild<QPushButton*>(u"btnPickBrowseRight"_s), Qt::LeftButton);
            }, {}, [](const TOutput& o) {
              // The chosen files lie outside the project, yet are listed under Images/ with their
              // own names; for the left one the copy on disk is checked too.
              const QStringList files = o.HhpSection(u"FILES"_s);
              return files.contains(u"Images/myleft.png"_s) && files.contains(u"Images/myright.png"_s) &&
                     o.Has(u"Images/myleft.png"_s);
            }},
           {"WinHelp popups", [](QDialog& d) { Tick(d, "btnPopupsWinHelp"); }, {},
            [](const TOutput& o) { return !o.HhpSection(u"FILES"_s).contains(u"TQHtmlPopups.js"_s); }},
       }},
      {"Compile dialog",
       {
           {"File name (compile dialog)", {}, [](QDialog& d) { Type(d, "fldChmFileName", u"Handbook.chm"_s); },
            [](const TOutput& o) { return o.base == u"Handbook"_s && o.Has(u"Handbook.chm"_s); }},
           CompileBox("Include Nonscroll/Header section (compile dialog)", "xbxIncludeNonscroll",
                      [](const TOutput& o) { return o.HhpSection(u"FILES"_s).contains(u"TQNonscroll.js"_s); }),
           CompileBox("Add Browse Buttons (compile dialog)", "xbxAddBrowseButtons",
                      [](const TOutput& o) { return o.Read(u"Welcome.html"_s).contains("Images/Browse"); }),
           CompileBox("Convert Unicode to Ansi (off)", "xbxAnsi", [](const TOutput& o) {
             // Remembered for the next compile, as the program settings keep it.
             return o.Read(u"NextSteps.html"_s).contains("Caf&#233;") &&
                    IniReadInteger(plIni.IniFile, u"Preferences"_s, u"CompileConvertToAnsi"_s, 1) == 0;
           }, false),
           CompileBox("Automatically Sort the Index", "xbxAutomaticallySortIndexHtml", [](const TOutput& o) {
             // indexOf gives -1 for a missing word, which would count as "earlier", so apple must
             // be present first. A missing zebra fails the comparison by itself. The fixture's
             // unsorted order puts zebra first and makes this false.
             const QByteArray hhk = o.Hhk();
             return hhk.indexOf("value=\"apple\"") >= 0 && hhk.indexOf("value=\"apple\"") < hhk.indexOf("value=\"zebra\"");
           }),
           CompileBox("Convert BMPs to JPGs (off)", "xbxHtmlHelpConvertBmps2Jpgs",
                      [](const TOutput& o) { return o.Read(u"NextSteps.html"_s).contains("Images/pic.bmp") && o.Has(u"Images/pic.bmp"_s); },
                      false),
           CompileBox("AutoLink", "xbxAutolink",
                      [](const TOutput& o) { return o.Read(u"Welcome.html"_s).contains("<A href=\"NextSteps.html\">Next Steps</A>"); }),
           {"Copy Compiled files to...", {}, [copies](QDialog& d) {
              // The page with the copy settings is opened first, then copying is switched on, then
              // the folder is given. The folder exists but is empty until this compile, so finding
              // the help file there is the proof.
              Tick(d, "btnShowHtml");
              Tick(d, "xbxCopyHtmlFilesTo");
              Type(d, "btnCopyHtmlFilesTo", copies);
            }, [copies](const TOutput& o) { return QFileInfo(copies + u'/' + o.base + u".chm"_s).size() > 0; }},
       }},
      {"Window Main",
       [] {
         // The window page's boxes (its Buttons tab aside) with the part of Main's line each sets
         // and whether the option shows by ticking (a new window has some ticked).
         enum { kNav = 9, kWidth = 10, kStyle = 16, kExtended = 17 };
         // The last field is the state the row sets and also the one it expects, so it must be the
         // opposite of what a new window has. The search tab, for example, is listed with false:
         // it starts ticked and its bit 0x400 has to disappear.
         struct TWindowBox {
           const char* option;
           const char* box;
           int part;
           quint32 bit;
           bool on;
         };
         const TWindowBox boxes[] = {
             {"Remember the window position", "xbxStorePosition", kNav, 0x40000, false},
             {"Show contents automatically", "xbxAutoShowHide", kNav, 0x1, true},
             {"Synchronise contents and topics", "xbxSynchContentsAndTopics", kNav, 0x100, false},
             {"Search tab", "xbxSearchTab", kNav, 0x400, false},
             {"Advanced search", "xbxAdvancedSearch", kNav, 0x20000, false},
             {"Favorites tab", "xbxFavoritesTab", kNav, 0x1000, true},
             {"Tool window", "xbxWSToolWindow", kExtended, 0x80, true},
             {"Dialog frame", "xbxWSDialogFrame", kStyle, 0x400000, false},
             {"Popup", "xbxWSPopup", kStyle, 0x80000000u, true},
             {"Thick frame", "xbxWSThickFrame", kStyle, 0x40000, false},
             {"Border", "xbxWSBorder", kStyle, 0x800000, false},
             {"Client edge", "xbxWSClientEdge", kExtended, 0x200, true},
             {"Static edge", "xbxWSStaticEdge", kExtended, 0x20000, true},
             {"Horizontal scroll bar", "xbxWSHScroll", kStyle, 0x100000, true},
             {"Vertical scroll bar", "xbxWSVScroll", kStyle, 0x200000, true},
             {"Transparent", "xbxWSTransparent", kExtended, 0x20, true},
             {"Maximize box", "xbxWSMaxBox", kStyle, 0x20000, true},
             {"Minimize box", "xbxWSMinBox", kStyle, 0x10000, true},
             {"System menu", "xbxWSSystemBox", kStyle, 0x80000, true},
             {"Visible", "xbxWSVisible", kStyle, 0x10000000, true},
             {"Open minimized", "xbxWSOpenMinimized", kStyle, 0x20000000, true},
             {"Open maximized", "xbxWSOpenMaximized", kStyle, 0x1000000, true},
             {"Topmost", "xbxWSTopmost", kExtended, 0x8, true},
             {"Left scroll bar", "xbxWSLeftScrollBar", kExtended, 0x4000, true},
             {"Right-to-left reading order", "xbxWSRTLReadingOrder", kExtended, 0x2000, true},
             {"Right-aligned text", "xbxWSRightAlignedText", kExtended, 0x1000, true},
             {"No parent notify", "xbxWSNoParentModify", kExtended, 0x4, true},
             {"Accept files", "xbxWSAcceptFiles", kExtended, 0x10, true},
             {"Context help", "xbxWSContextHelp", kExtended, 0x400, true},
             {"Disabled", "xbxWSDisabled", kStyle, 0x8000000, true},
             {"Clip sibling windows", "xbxWSClipSiblingWindows", kStyle, 0x4000000, true},
             {"Clip child windows", "xbxWSClipChildWindows", kStyle, 0x2000000, true},
             {"Child window", "xbxWSChildWindow", kStyle, 0x40000000, true},
             {"Control parent", "xbxWSControlParentWindow", kExtended, 0x10000, true},
         };
         std::vector<TOptionRow> rows;
         for (const TWindowBox& w : boxes) {
           // Each entry is captured by value because the table is local to this function, while
           // the rows are used long after it has returned.
           rows.push_back({w.option, [w](QDialog& d) { Tick(d, w.box, w.on); }, {},
                           [w](const TOutput& o) { return o.MainWindowBit(w.part, w.bit) == w.on; }});
         }
         // Part 18 is empty as long as the contents start open and becomes 1 when the box is
         // ticked.
         rows.push_back({"Open with contents closed", [](QDialog& d) { Tick(d, "xbxOpenWithContentsClosed"); }, {},
                         [](const TOutput& o) { return o.MainWindowPart(18) == u"1"_s; }});
         rows.push_back({"Default tab", [](QDialog& d) {
                           auto* tabs = d.findChild<QComboBox*>(u"cmbDefaultTab"_s);
                           // The entry is picked by position, as the labels are not needed: the
                           // third entry has index 2, and 2 is what the line must carry.
                           Type(d, "cmbDefaultTab", tabs->itemText(2));
                         }, {}, [](const TOutput& o) { return o.MainWindowPart(19) == u"2"_s; }});
         // The width is a plain decimal number, so it is compared as text and not as a bit.
         rows.push_back({"Contents width", [](QDialog& d) { Type(d, "fldContentsWidth", u"250"_s); }, {},
                         [](const TOutput& o) { return o.MainWindowPart(kWidth) == u"250"_s; }});
         // The dialog takes width and height, the project file holds right and bottom edges. Left
         // 15 plus width 640 gives 655, and top 25 plus height 480 gives 505.
         rows.push_back({"Position and size", [](QDialog& d) {
                           Type(d, "fldLeft", u"15"_s);
                           Type(d, "fldTop", u"25"_s);
                           Type(d, "fldWidth", u"640"_s);
                           Type(d, "fldHeight", u"480"_s);
                         }, {}, [](const TOutput& o) {
                           return o.MainWindowPart(12) == u"15"_s && o.MainWindowPart(13) == u"25"_s &&
                                  o.MainWindowPart(14) == u"655"_s && o.MainWindowPart(15) == u"505"_s;
                         }});
         // The dialog takes the page's context string; the window line carries the file made from
         // it, NextSteps.html.
         rows.push_back({"Window's default topic", [](QDialog& d) { Type(d, "fldWinDefaultTopic", u"NextSteps"_s); }, {},
                         [](const TOutput& o) { return o.MainWindowPart(3) == u"NextSteps.html"_s; }});
         // Main's colours are the pages' colours.
         rows.push_back({"Scrolling region colour", [](QDialog& d) {
                           // The tab is brought forward explicitly, as no call to Tick or Type
                           // does it here.
                           ShowTabOf(d.findChild<QPushButton*>(u"cobScroll"_s));
                           QTest::mouseClick(d.findChild<QPushButton*>(u"cobScroll"_s), Qt::LeftButton);
                         }, {}, [](const TOutput& o) { return o.Read(u"Welcome.html"_s).contains("<body bgcolor=\"#00FF00\""); }});
         rows.push_back({"Non-scrolling region colour (with the region)", [](QDialog& d) {
                           // The region's colour is written into the page together with the
                           // region, which a new project leaves out, so the region is switched on
                           // in the same row. The answer (255, 255, 0) appears as #FFFF00.
                           Tick(d, "xbxIncludeNonscroll");
                           ShowTabOf(d.findChild<QPushButton*>(u"cobNonscroll"_s));
                           QTest::mouseClick(d.findChild<QPushButton*>(u"cobNonscroll"_s), Qt::LeftButton);
                         }, {}, [](const TOutput& o) { return o.Read(u"Welcome.html"_s).contains("background: #FFFF00;"); }});
         rows.push_back({"Window's contents and index files", [](QDialog& d) {
                           // The names stand in the first two quoted texts after the title,
                           // contents before index, so different endings show that the two are not
                           // swapped.
                           Type(d, "fldWinContents", u"Other.hhc"_s);
                           Type(d, "fldWinIndex", u"Other.hhk"_s);
                         }, {}, [](const TOutput& o) {
                           return o.MainWindowPart(1) == u"Other.hhc"_s && o.MainWindowPart(2) == u"Other.hhk"_s;
                         }});
         // The function is called on the spot, and its result becomes the group's list of rows.
         return rows;
       }()},
      {"Quick compile",
       {
           // The compile after the one the box was ticked for leaves a page that did not change as it stands.
           CompileBox("Quick Compile", "xbxQuickCompile", [this](const TOutput& o) {
             // This check runs a compile of its own, which rewrites the output, so the row stands
             // alone in its group. After the first compile the box is off, the page is written
             // again and the mark is lost; after the second the box is remembered and the mark
             // stays. A page that cannot be marked counts as not seen.
             if (!MarkPage(o.folder + u"/Welcome.html"_s)) return false;
             EXPECT_TRUE(Compile()) << Dump(dialogs->Shown());
             return Output().Read(u"Welcome.html"_s).endsWith("<!-- kept -->");
           }),
       }},
      {"International character set",
       {
           {"Use International Character Set", [](QDialog& d) { Type(d, "cmbCharset", u"GREEK"_s); },
            [](QDialog& d) {
              Tick(d, "xbxAnsi");  // the box is offered with Convert Unicode to Ansi
              Tick(d, "xbxUseIntCharset");
            },
            [](const TOutput& o) {
              // These are the five Windows-1253 bytes of the Greek word on the second page.
              // Characters written as references or as UTF-8 would not match. The property shows
              // that the choice is also stored in the project.
              return o.Read(u"NextSteps.html"_s).contains("\xD9\xEC\xDD\xE3\xE1") &&
                     dm->GetProjectProperty(ProjectProp::InternationalCharset) == u"Y"_s;
            }},
       }},
  };
  // The picture dialog of the browse buttons.
  for (const char* side : {"left", "right"}) {
    // The files have to exist before the groups run, because the standing answers below hand their
    // paths to the picture dialog.
    QImage picture(12, 12, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    ASSERT_TRUE(picture.save(tmp.path() + u"/my"_s + QLatin1String(side) + u".png"_s));
  }
  // The answers are tied to the button that asks, so left and right get different pictures, and
  // they hold for as many askings as there are.
  dialogs->Always(TDialogKind::OpenFile, u"btnPickBrowseLeft"_s, Path(tmp.path() + u"/myleft.png"_s));
  dialogs->Always(TDialogKind::OpenFile, u"btnPickBrowseRight"_s, Path(tmp.path() + u"/myright.png"_s));
  // The colour dialog: red for the background, blue for the text.
  dialogs->Always(TDialogKind::Color, u"cobContentsBackground"_s, ColorAnswer(QColor(255, 0, 0)));
  dialogs->Always(TDialogKind::Color, u"cobContentsForeground"_s, ColorAnswer(QColor(0, 0, 255)));
  dialogs->Always(TDialogKind::Color, u"cobScroll"_s, ColorAnswer(QColor(0, 255, 0)));
  dialogs->Always(TDialogKind::Color, u"cobNonscroll"_s, ColorAnswer(QColor(255, 255, 0)));
  // An ASSERT that fails inside a group ends that group alone; the loop goes on with the next one
  // on a fresh project.
  for (const TGroup& group : groups) RunGroup(group);
}

// A project that never stored the two options the HTML Help Options show
// ticked by default (as the demo): its compile does what the dialog shows.
TEST_F(HtmlHelpOptionsRoadTest, TheOptionsShownTickedForANewProjectAreWhatItsCompileWrites) {
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  OpenFreshProject(u"defaults"_s);
  // This is the precondition of the whole test. SetHtmlHelpOptions must not be called before the
  // compile, because confirming the dialog would store the defaults and hide what a compile does
  // without them.
  ASSERT_TRUE(dm->GetProjectProperty(ProjectProp::FullTextSearch).trimmed().isEmpty());
  ASSERT_TRUE(Compile()) << Dump(dialogs->Shown());
  const TOutput out = Output();
  EXPECT_EQ(out.HhpLine(u"Full-text search="_s), u"Full-text search=Yes"_s) << out.Hhp().constData();
  EXPECT_EQ(out.HhpLine(u"Enhanced decompilation="_s), u"Enhanced decompilation=Yes"_s) << out.Hhp().constData();
  bool search = false, decompilation = false;
  dialogs->ExpectForm(u"TfrmHHP"_s, [&](QDialog& d) {
    // Each box name is paired with the flag that receives its state, so the states can be compared
    // after the dialog has closed.
    for (const auto& [name, shown] : {std::pair{"xbxFTS", &search}, std::pair{"xbxEnhancedDecompilation", &decompilation}}) {
      auto* box = d.findChild<QCheckBox*>(QLatin1String(name));
      EXPECT_NE(box, nullptr) << name;
      if (box) *shown = box->isChecked();
    }
    // Cancel closes the dialog with nothing confirmed; the test just reads what it shows.
    QTest::mouseClick(d.findChild<QPushButton*>(u"btnCancel"_s), Qt::LeftButton);
    return d.result();
  });
  window->Action(u"mnuProjectHtmlHelpOptions"_s)->trigger();
  EXPECT_TRUE(search) << "Full-text search";
  EXPECT_TRUE(decompilation) << "Support Enhanced Decompilation";
}

// Cancel pressed on the progress panel while chmcmd packs the help stops the
// compiler; the author is told it was cancelled, not that the compile failed,
// nor offered its log.
TEST_F(HtmlHelpOptionsRoadTest, CancelWhileTheCompilerRunsIsACancel) {
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  OpenFreshProject(u"Cancelled"_s);
  // A large file the author lists in [Files]: packing it keeps the compiler busy.
  const QString folder = QFileInfo(project).absolutePath() + u"/HtmlHelp"_s;
  QDir().mkpath(folder);
  QFile big(folder + u"/big.bin"_s);
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  // A fixed seed makes the file the same in each run, and its noise hardly compresses, so the
  // compiler has real work to do. The loop writes 40 blocks of 1 MiB each.
  quint32 noise = 12345;
  QByteArray block(1 << 20, Qt::Uninitialized);
  for (int mb = 0; mb < 40; ++mb) {
    // The multiplication wraps at 32 bits, which is well defined for unsigned numbers. The top
    // byte is used because the low bits of such a generator repeat after a short cycle.
    for (char& c : block) c = char((noise = noise * 1103515245u + 12345u) >> 24);
    big.write(block);
  }
  big.close();
  SetHtmlHelpOptions([](QDialog& d) { Type(d, "rvFiles", u"big.bin"_s); });
  // The flag makes the timer press once, and later shows that the press happened at all: a compile
  // that ended too early leaves it false.
  bool pressed = false;
  dialogs->ExpectForm(u"TfrmCompile"_s, [&pressed](QDialog& d) {
    QTest::mouseClick(d.findChild<QToolButton*>(u"btnHtmlHelp"_s), Qt::LeftButton);
    auto* status = d.findChild<QLabel*>(u"labStatus"_s);
    auto* cancel = d.findChild<QPushButton*>(u"btnCancelCompile"_s);
    // The timer can fire during the compile because the dialog keeps handling events while the
    // compiler runs. It lives in this handler, so the variables it captures by reference outlast
    // it.
    QTimer watch;
    // The author presses Cancel once the panel says the compiled file is being made.
    QObject::connect(&watch, &QTimer::timeout, &d, [&] {
      // The file name in the status text marks the packing step. A press before that would cancel
      // the writing of pages, which is not the case under test.
      if (pressed || !status->text().contains(u"Guide.chm"_s)) return;
      pressed = true;
      QTest::mouseClick(cancel, Qt::LeftButton);
    });
    // The timer starts before the click on OK, since that click returns only after the compile has
    // ended.
    watch.start(5);
    QTest::mouseClick(d.findChild<QPushButton*>(u"btnOK"_s), Qt::LeftButton);
    watch.stop();
    EXPECT_TRUE(d.isVisible()) << "a cancelled compile leaves the dialog open";
    // The dialog is still open at this point, so its own result says nothing; this answer ends the
    // modal run.
    return int(mrCancel);
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_COMPILE_CANCELLED"_s, Ok());
  window->Action(u"mnuCompile"_s)->trigger();
  EXPECT_TRUE(pressed);
  // This project has not been compiled before, so a Guide.chm found here could only come from the
  // cancelled run.
  EXPECT_FALSE(QFileInfo::exists(folder + u"/Guide.chm"_s));
  for (const auto& shown : dialogs->Shown()) {
    EXPECT_NE(shown.request.textKey, u"IDS_HTMLHELP_COMPILE_FAILED"_s);
    EXPECT_NE(shown.request.textKey, u"IDS_COMPILE_FINISHED"_s);
  }
  EXPECT_TRUE(dialogs->UnexpectedRecords().empty()) << Dump(dialogs->Shown());
  // The expected message must really have been shown; registering it alone proves nothing.
  EXPECT_TRUE(dialogs->AllConsumed()) << "the author is told of the cancel\n" << Dump(dialogs->Shown());
}

// A compile settings file's "HtmlHelp Options" set the compile dialog's boxes
// for that run: each key, alone in the file, changes the compiled help as the
// box would, and only the file name and the copy folder stay with the project.
struct TKeyRow {
  // The text is written into the settings file as it stands, section header included, so it
  // carries its own line break between the two.
  const char* key;  // "Section/Key=value"
  std::function<bool(const TOutput&)> seen;
  // The default of -1 means that nothing is compared. It stands for the rows whose key the program
  // stores or remembers, and for the website key.
  int unchanged = -1;  // a project property the run must leave as it was
};

TEST_F(HtmlHelpOptionsRoadTest, EachKeyOfACompileSettingsFileActsOnThatCompile) {
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  // No main window is opened here. The program runs as a separate process, so dm and Output() are
  // not used and the lambdas below take their place.
  MakeProject(u"Headless"_s);
  {
    // The project's character set, as the HTML Help options store it.
    zdb::TADOConnection db(nullptr, u"charset"_s);
    db.Open(project);
    // The column is replaced as a whole, so the file name and title from MakeProject have to be
    // given again beside the character set.
    TPropertyStore properties;
    properties.SetItem(ProjectProp::OutputFileName, u"Guide"_s);
    properties.SetItem(ProjectProp::HelpTitle, u"The Guide"_s);
    properties.SetItem(ProjectProp::CharsetName, u"GREEK"_s);
    db.Execute(u"UPDATE Project SET Properties = ?"_s, {properties.ToStoredBytes()});
    db.Close();
  }
  // The runs share this home folder, so what one run remembers in the program settings is there
  // for the next.
  const QString home = tmp.path() + u"/home"_s;
  const QString copies = tmp.path() + u"/Copies"_s;
  QDir().mkpath(copies);
  int runs = 0;
  // Each run gets a settings file of its own, compile1.ini, compile2.ini and so on, and must end
  // with exit code 0. Empty keys leave just the format, so the project's stored settings apply.
  const auto run = [&](const QByteArray& keys) {
    const QString settings = tmp.path() + u"/compile%1.ini"_s.arg(++runs);
    QFile f(settings);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Compile Options]\r\nFormatToCompileTo=htmlhelp\r\n" + keys);
    f.close();
    QString printed;
    EXPECT_EQ(test::RunProgramOffscreen(QStringLiteral(ZERUZI_PROGRAM_FILE), {project, u"-compile="_s + settings}, home,
                                        printed, 120000),
              0)
        << printed.toStdString();
  };
  // The database is opened afresh for each value because another process has written it in the
  // meantime, and closed again so that the next run finds it free.
  const auto property = [&](int index) {
    Tdm module;
    module.RecordInProgramSettings = false;
    EXPECT_TRUE(module.OpenProjectDatabase(project, false));
    const QString value = module.GetProjectProperty(index);
    module.CloseProjectDatabase();
    return value;
  };
  const auto output = [&] {
    return TOutput{QFileInfo(project).absolutePath() + u"/HtmlHelp"_s, property(ProjectProp::OutputFileName)};
  };
  const QString programSettings = home + u"/Documents/Zeruzi Projects/ZeDaziSettings.ini"_s;
  // The rows run in this order on one project, and some leave traces. The file name comes last
  // because it changes the base name under which the output is read from then on.
  const std::vector<TKeyRow> rows = {
      {"[HtmlHelp Options]\r\nIncludeNonscroll=Y",
       [](const TOutput& o) { return o.Read(u"Welcome.html"_s).contains("<div id=\"TQNonScroll\">"); },
       ProjectProp::HtmlNonscrollRegion},
      // The buttons stand in the page's non-scrolling region, which the project leaves out here.
      {"[HtmlHelp Options]\r\nAddBrowseButtons=Y",
       [](const TOutput& o) { return o.HhpSection(u"FILES"_s).join(u'\n').contains(u"Images/Browse"_s); },
       ProjectProp::HtmlBrowseButtons},
      // Both are remembered (property 6, the program settings), so the character set comes first.
      {"[HtmlHelp Options]\r\nUserInternationalCharacterSet=Y",
       [](const TOutput& o) { return o.Read(u"NextSteps.html"_s).contains("\xD9\xEC\xDD\xE3\xE1"); }},
      // This page names no charset, so converted or not its text is written as
      // character references; the setting shows in what the program remembers.
      {"[HtmlHelp Options]\r\nConvertUnicodeToAnsi=N", [programSettings](const TOutput& o) {
         // The references are the code points of the page's own letters: é is 233 and Ж is 1046.
         // The default of 1 makes an unset preference count as not seen.
         return o.Read(u"NextSteps.html"_s).contains("Caf&#233; &#1046;") &&
                IniReadInteger(programSettings, u"Preferences"_s, u"CompileConvertToAnsi"_s, 1) == 0;
       }},
      {"[HtmlHelp Options]\r\nAutomaticallySortTheIndex=Y", [](const TOutput& o) {
         const QByteArray hhk = o.Hhk();
         return hhk.indexOf("value=\"apple\"") >= 0 && hhk.indexOf("value=\"apple\"") < hhk.indexOf("value=\"zebra\"");
       }, ProjectProp::HelpSortIndex},
      {"[HtmlHelp Options]\r\nConvertBMPsToJPGs=N",
       [](const TOutput& o) { return o.Read(u"NextSteps.html"_s).contains("Images/pic.bmp") && o.Has(u"Images/pic.bmp"_s); },
       ProjectProp::HtmlHelpBmpToJpg},
      {"[HtmlHelp Options]\r\nAutoLink=Y",
       [](const TOutput& o) { return o.Read(u"Welcome.html"_s).contains("<A href=\"NextSteps.html\">Next Steps</A>"); },
       ProjectProp::AutoLinkHtmlHelp},
      {"[Website Options]\r\nConvertUnicodeToAnsi=Y", [programSettings](const TOutput&) {
         // The compile is still one of HTML Help, so its output cannot show this key. The
         // remembered value does, and the default of 0 keeps an unset one from passing.
         return IniReadInteger(programSettings, u"Preferences"_s, u"CompileWebsiteConvertToAnsi"_s, 0) == 1;
       }},
      {"[HtmlHelp Options]\r\nCopyFileTo=", [copies](const TOutput& o) {
         return QFileInfo(copies + u'/' + o.base + u".chm"_s).size() > 0;
       }, ProjectProp::HtmlHelpCopy},
      {"[HtmlHelp Options]\r\nFileName=Manual.chm",
       [](const TOutput& o) { return o.base == u"Manual"_s && o.Has(u"Manual.chm"_s); }},
  };
  // One run without keys gives the baseline, and the rows are checked against it before the first
  // key is tried, since later runs change the remembered settings.
  run({});
  const TOutput baseline = output();
  for (const TKeyRow& row : rows) {
    SCOPED_TRACE(row.key);
    EXPECT_FALSE(row.seen(baseline));
  }
  for (const TKeyRow& row : rows) {
    SCOPED_TRACE(row.key);
    QByteArray keys = QByteArray(row.key) + "\r\n";
    // The row's text is a fixed literal and the folder is known at run time only, so the path is
    // put in behind the equals sign here.
    if (keys.contains("CopyFileTo=")) keys.replace("CopyFileTo=", "CopyFileTo=" + copies.toUtf8());
    // The value is read just before the run, so the comparison covers this key alone and not what
    // earlier rows changed.
    const QString before = row.unchanged >= 0 ? property(row.unchanged) : QString();
    run(keys);
    EXPECT_TRUE(row.seen(output())) << output().Hhp().constData();
    if (row.unchanged >= 0) {
      EXPECT_EQ(property(row.unchanged), before) << "a box acts on its compile only";
    }
  }
  // What the file format stores stays with the project.
  EXPECT_EQ(property(ProjectProp::OutputFileName), u"Manual"_s);
  EXPECT_EQ(property(ProjectProp::HtmlHelpCopyFolder), copies);

  // A quick compile leaves a page that did not change as it stands.
  run("[HtmlHelp Options]\r\nQuickCompile=Y\r\n");
  // The quick compile just before this brings the pages up to date with the settings now in force.
  // The next one then finds nothing changed and has to leave the mark.
  ASSERT_TRUE(MarkPage(output().folder + u"/Welcome.html"_s));
  run("[HtmlHelp Options]\r\nQuickCompile=Y\r\n");
  EXPECT_TRUE(output().Read(u"Welcome.html"_s).endsWith("<!-- kept -->"));
  // The page is marked again so that the last check stands on its own: the plain run after it must
  // write the page anew and drop the mark.
  ASSERT_TRUE(MarkPage(output().folder + u"/Welcome.html"_s));
  run({});
  EXPECT_FALSE(output().Read(u"Welcome.html"_s).endsWith("<!-- kept -->")) << "without the key the stored box decides";
}

}  // namespace
}  // namespace zeruzi
