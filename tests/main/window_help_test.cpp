// window_help_test.cpp
//
// Help in the real dialogs: F1, and the Help button where the window has one,
// open the program's help at the window's own page. "Settings"/HelpViewer
// names a small script that writes down what it was started with, as a help
// viewer would be; the request must name the window's page, by the help id
// the compiled help gives it. Two small help files, compiled for the test,
// tell the two ways apart: one has a page for each window's name (under an id
// of its own), the other a page for each help id a window asks for. A third
// test reads the program's own compiled help and lists every window whose
// page is missing from it.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTest>

#include <functional>
#include <map>
#include <memory>

#include "app/globals.h"
#include "app/check_box_question.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/program_help.h"
#include "app/tq_smallforms.h"
#include "common/help_file.h"
#include "editing/ui/tq_AddKeyword.h"
#include "editing/ui/tq_AutoLinkSettings.h"
#include "editing/ui/tq_Bookmarks.h"
#include "editing/ui/tq_EditAnchor.h"
#include "editing/ui/tq_EditKeyword.h"
#include "editing/ui/tq_EditLink.h"
#include "editing/ui/tq_EditRelatedTopics.h"
#include "editing/ui/tq_LinkAnalyzer.h"
#include "editing/ui/tq_Variables.h"
#include "editing/ui/tq_hotspot_editor.h"
#include "editing/ui/tq_image_properties.h"
#include "editing/ui/tq_insert_image.h"
#include "editing/ui/tq_save_image.h"
#include "formatdialogs/ui/background_dialog.h"
#include "formatdialogs/ui/fill_color_dialog.h"
#include "formatdialogs/ui/font_dialog.h"
#include "formatdialogs/ui/four_sides_dialog.h"
#include "formatdialogs/ui/list_gallery_dialog.h"
#include "formatdialogs/ui/para_list_dialog.h"
#include "formatdialogs/ui/page_setup_dialog.h"
#include "formatdialogs/ui/para_border_dialog.h"
#include "formatdialogs/ui/para_dialog.h"
#include "formatdialogs/ui/symbol_dialog.h"
#include "formatdialogs/ui/table_border_dialog.h"
#include "formatdialogs/ui/table_dialogs.h"
#include "formatdialogs/ui/table_props_dialog.h"
#include "formatting/ui/tq_paragraph_properties.h"
#include "formatting/ui/tq_templates.h"
#include "import/htmlfiles/tq_import_html_files.h"
#include "import/office/tq_import_word.h"
#include "import/tq_add_referenced_page.h"
#include "import/tq_import_html_help.h"
#include "import/tq_import_list.h"
#include "import/tq_import_pages_form.h"
#include "import/winhelp/ui/tq_import_winhelp.h"
#include "mainwindow/structure/tq_add_topic.h"
#include "mainwindow/structure/tq_change_title.h"
#include "pageprops/ui/tq_change_ids.h"
#include "pageprops/ui/tq_conditions.h"
#include "pageprops/ui/tq_page_element_dialogs.h"
#include "pages/tq_save.h"
#include "pagetools/ui/tq_delete_all.h"
#include "pagetools/ui/tq_find.h"
#include "pagetools/ui/tq_word_count.h"
#include "platform/chm/chm.h"
#include "platform/sys/shell.h"
#include "projecttools/ui/tq_backups.h"
#include "projecttools/ui/tq_global_changes_wizard.h"
#include "projecttools/ui/tq_send_log.h"
#include "projecttools/ui/tq_styles_cascade_changes.h"
#include "settings/outputs/document/tq_doc.h"
#include "settings/outputs/document/tq_pdf.h"
#include "settings/outputs/pocketpc/tq_ppc.h"
#include "settings/outputs/website/tq_web_color.h"
#include "settings/outputs/website/tq_website.h"
#include "settings/outputs/winhelp/tq_hpj.h"
#include "settings/tq_hhp.h"
#include "settings/tq_newproject.h"
#include "store/ui/tq_database_problem.h"
#include "store/ui/tq_delete_project.h"
#include "store_fixture.h"
#include "translation/exchange/ui/tq_tr_export.h"
#include "translation/exchange/ui/tq_tr_to_customer.h"
#include "translation/lists/ui/tq_project_strings_pane.h"
#include "translation/store/ui/tq_language_manager.h"
#include "translation/store/ui/tq_tr_cascade.h"
#include "translation/store/ui/tq_tr_revisions.h"
#include "translation/views/ui/tq_get_tr_response.h"
#include "translation/workspace/ui/tq_tr_duplicated_text.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// One table of windows drives the tests, and each row carries a factory that builds its dialog
// from the running fixture. The fixture opens a project and points the program at a data folder
// and a viewer script inside the test's own folder. A key press or button click in a dialog ends
// in a start of that script, which adds a line to a record file, and the fixture reads that line
// back as the answer. The first two tests must compile their help file into the data folder before
// they open a window. The last one opens no window and only looks pages up.
class WindowHelpTest;

// A row states what the tests expect of a window; nothing here sets the help id or the button on
// the form. The name and number only go into the pages that are compiled or looked up and into the
// expected address, so a row must be kept in step with its form.
struct TWindowCase {
  const char* name;    // the form class: its page's context string
  int number;          // the help id it asks for first (the tab in front, where tabs have pages); 0: none
  const char* button;  // its Help button's object name; nullptr: F1 only
  // Runs once for each request round, with the fixture already set up. The caller owns the window;
  // a null result is reported as "(not made)" and not dereferenced.
  std::function<std::unique_ptr<QDialog>(WindowHelpTest&)> make;
};

class WindowHelpTest : public StoreTest {
 public:
  // The factories are lambdas outside the class, so they reach the project and the folder through
  // these public members.
  Tdm& Module() { return *module; }
  QString Folder() const { return tmp.path(); }

 protected:
  // The base set-up comes first because the project is made and opened through what it prepares.
  // The data folder, the script and the shell follow, so all are in place before the test body
  // builds its first window.
  void SetUp() override {
    StoreTest::SetUp();
    project = MakeProject(u"Help"_s);
    ASSERT_TRUE(module->OpenProjectDatabase(project, false));
    // The program data folder of the test: the real one's files, and the test's help file.
    data = tmp.filePath(u"data"_s);
    QDir().mkpath(data);
    const QString real = QStringLiteral(ZERUZI_PROGRAM_DATA_DIR);
    // Subfolders are linked as a whole, so nothing is copied. The program's own help file is left
    // out to keep its name free in this folder: a link there would lead to the build's file
    // instead of the one compiled for the test.
    for (const QFileInfo& entry : QDir(real).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
      if (entry.fileName() != kProgramHelpFileName) QFile::link(entry.absoluteFilePath(), QDir(data).filePath(entry.fileName()));
    }
    // Read before the next line overwrites it, so that TearDown can put the old value back.
    savedData = qgetenv("ZERUZI_PROGRAM_DATA_DIR");
    qputenv("ZERUZI_PROGRAM_DATA_DIR", data.toUtf8());
    // The help viewer: a script that writes down its arguments.
    QDir().mkpath(tmp.filePath(u"viewer"_s));
    // The script bears the name of the xchm viewer, and the addresses the tests expect have the
    // matching "#xchm:/" part.
    viewer = tmp.filePath(u"viewer/xchm"_s);
    QFile script(viewer);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The shell joins all arguments with spaces into one line, and ">>" appends, so each start of
    // the viewer adds one line and earlier ones stay. The single quotes keep a record path with
    // spaces in one piece.
    script.write(QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1'\n").arg(Record()).toUtf8());
    // Closing writes out the buffered text and gives up the write handle. Linux refuses to run a
    // file that is still open for writing.
    script.close();
    // A newly created file is not executable, so without the owner's execute right the script
    // could not be started as a program.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    IniWriteString(plIni.IniFile, u"Settings"_s, u"HelpViewer"_s, viewer);
    // With the desktop shell a help request ends in a real process start, which the script needs
    // in order to run.
    InstallShellLauncher(std::make_shared<TDesktopShell>());
  }
  // The environment belongs to the whole process and outlives the fixture, so the value must be
  // put back or later tests would look for the program's data in this test's folder. The shell is
  // swapped for a recording one for the same reason, so later tests start no real programs.
  void TearDown() override {
    InstallShellLauncher(std::make_shared<RecordingShell>());
    qputenv("ZERUZI_PROGRAM_DATA_DIR", savedData);
    StoreTest::TearDown();
  }
  // The file does not exist until the script has run once; NextRequest takes a failed open as "not
  // yet".
  QString Record() const { return tmp.filePath(u"record"_s); }
  // The next line the viewer wrote, once it has written it.
  QString NextRequest() {
    // The viewer is a separate process, so its line turns up some time after the key or click. 200
    // tries with 25 ms between them give it about five seconds, and QTest::qWait keeps handling
    // events meanwhile, so the open dialog stays alive.
    for (int i = 0; i < 200; ++i) {
      QFile file(Record());
      if (file.open(QIODevice::ReadOnly)) {
        // The whole file is read anew on each try. Skipping empty parts drops the piece after the
        // last line break: "a\nb\n" counts as two lines, not three.
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        // Lines are handed out in order, one per call: with seen at 1 and two lines in the file,
        // this returns the second and sets seen to 2. A viewer started twice for one request would
        // therefore shift every later answer by one.
        if (lines.size() > seen) return lines[seen++];
      }
      QTest::qWait(25);
    }
    // Returned in place of an address, so the comparison in the test fails with a readable reason.
    return u"(the viewer was not started)"_s;
  }
  // Shows the window, presses F1 in it and clicks its Help button; what the
  // viewer was asked for each time.
  QStringList Requests(const TWindowCase& c) {
    QStringList requests;
    // Every call builds a fresh window, which is destroyed on return, so no dialog's state carries
    // over to the next row.
    std::unique_ptr<QDialog> window = c.make(*this);
    if (!window) return {u"(not made)"_s};
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    // Activation is answered by the window system later, not at once. Without this wait the focus
    // widget read below could still be missing or belong to another window.
    if (!QTest::qWaitForWindowActive(window.get())) return {u"(not active)"_s};
    // The key goes where a user's would, to the focused control; Qt passes a key that a control
    // ignores on to its parents, up to the dialog. A dialog in which nothing has the focus gets
    // the key itself.
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
    QTest::keyClick(focus, Qt::Key_F1);
    // The F1 answer is awaited before the button is clicked, so the two lines cannot arrive in the
    // wrong order.
    requests << NextRequest();
    if (c.button) {
      auto* button = window->findChild<QAbstractButton*>(QString::fromLatin1(c.button));
      // A button that is missing, or that sits on a hidden tab, gives a text that matches no
      // address. So a wrong object name in the table fails the test instead of dereferencing null.
      if (!button || !button->isVisible()) {
        requests << u"(no visible Help button)"_s;
      } else {
        QTest::mouseClick(button, Qt::LeftButton);
        requests << NextRequest();
      }
    }
    window->close();
    return requests;
  }

  QString project;
  QString data;
  QString viewer;
  QByteArray savedData;
  // How many lines of the record have been handed out. GoogleTest makes a new fixture object for
  // each test, so it starts at 0 each time.
  int seen = 0;
};

// Builds a factory for forms that need nothing from the fixture. The arguments are copied into the
// lambda, so temporaries such as QSize(10, 10) outlive the table's construction and the factory
// can be called again. The return type is spelled out so that the pointer to T converts to one to
// QDialog.
template <typename T, typename... Args>
std::function<std::unique_ptr<QDialog>(WindowHelpTest&)> Make(Args... args) {
  return [=](WindowHelpTest&) -> std::unique_ptr<QDialog> { return std::make_unique<T>(args...); };
}

// Adapts a factory that also wants the data module. The module is fetched when the factory is
// called, not when the table is built, and make is captured by value because the lambda outlives
// this call.
std::function<std::unique_ptr<QDialog>(WindowHelpTest&)> WithModule(
    std::function<std::unique_ptr<QDialog>(Tdm&, WindowHelpTest&)> make) {
  return [make](WindowHelpTest& t) { return make(t.Module(), t); };
}

// Every window a test can build on a project made from the template.
std::vector<TWindowCase> Windows() {
  using D = std::unique_ptr<QDialog>;
  // Only forms the path; no file is created here. The rows capture this lambda by value because it
  // is local to Windows(), while the factories live on in the returned table.
  const auto ini = [](WindowHelpTest& t) { return t.Folder() + u"/settings.ini"_s; };
  // A new window needs one row here to be covered by all the tests. Names must be unique, since
  // they become page names, but numbers may repeat: 10226 is shared by TfrmVariables,
  // TfrmInsertVariable and TfrmAddReferencedPage. A row may have a number and no button, as the
  // TfrmRV rows do; then only F1 is tried.
  return {
      {"TfrmCheckBoxQuestion", 0, nullptr, Make<TfrmCheckBoxQuestion>()},
      {"TfrmGetResponse", 0, nullptr, Make<TfrmGetResponse>()},
      {"TfrmAddKeyword", 0, nullptr,
       [](WindowHelpTest&) -> D {
         // The callbacks given to forms in this table are stubs with fixed answers, since the
         // tests only open a window, ask for help and close it.
         return std::make_unique<TfrmAddKeyword>([](const QString&) { return false; }, nullptr);
       }},
      {"TfrmEditKeyword", 0, nullptr,
       [](WindowHelpTest&) -> D { return std::make_unique<TfrmEditKeyword>(u"one"_s, [] { return QStringList(); }); }},
      {"TfrmAutoLinkSettings", 10345, "btnHelp",
       WithModule([](Tdm& m, WindowHelpTest& t) -> D {
         // Paths given to the forms lie in the test's folder, so a form that writes there does not
         // touch a user's files.
         return std::make_unique<TfrmAutoLinkSettings>(m, t.Folder() + u"/autolink.log"_s);
       })},
      {"TfrmBookmarks", 10164, "btnHelp",
       [](WindowHelpTest&) -> D { return std::make_unique<TfrmBookmarks>(QStringList(), [] { return 1; }); }},
      {"TfrmEditAnchor", 10377, "btnHelp",
       [](WindowHelpTest&) -> D { return std::make_unique<TfrmEditAnchor>(u"a"_s, u"1"_s, [] { return 1; }); }},
      {"TfrmEditLink", 10163, "btnHelp",
       WithModule([ini](Tdm& m, WindowHelpTest& t) -> D { return std::make_unique<TfrmEditLink>(m, ini(t), QStringList()); })},
      {"TfrmEditRelatedTopic", 10232, "btnHelp", Make<TfrmEditRelatedTopic>(QList<TTopicChoice>())},
      {"TfrmPickTopic", 0, nullptr, Make<TfrmPickTopic>(QList<TTopicChoice>())},
      {"TfrmLinkAnalyzer", 10345, "btnHelp",
       [ini](WindowHelpTest& t) -> D {
         return std::make_unique<TfrmLinkAnalyzer>(ini(t), t.Folder() + u"/links.txt"_s);
       }},
      {"TfrmVariables", 10226, "btnHelp",
       WithModule([](Tdm& m, WindowHelpTest&) -> D {
         // The database is dereferenced as the factory runs, so the project must be open by then;
         // SetUp sees to that.
         return std::make_unique<TfrmVariables>(*m.db, [](const QString&, const QString&, const QString&) {
           return std::optional<QString>();
         });
       })},
      {"TfrmInsertVariable", 10226, "btnHelp",
       WithModule([](Tdm& m, WindowHelpTest&) -> D { return std::make_unique<TfrmInsertVariable>(*m.db); })},
      {"TfrmHotSpotEditor", 10172, "btnHelp", Make<TfrmHotSpotEditor>()},
      {"TfrmImageProperties", 0, nullptr, Make<TfrmImageProperties>(u"a.png"_s, QSize(10, 10), 0)},
      {"TfrmInsertImage", 10066, "btnHelp",
       [ini](WindowHelpTest& t) -> D { return std::make_unique<TfrmInsertImage>(ini(t)); }},
      {"TfrmSaveImage", 10331, "btnHelp",
       [ini](WindowHelpTest& t) -> D {
         return std::make_unique<TfrmSaveImage>(ini(t), t.Folder(), u"a.png"_s);
       }},
      {"TfrmRVBack", 90000, nullptr, Make<fmt::TfrmRVBack>()},
      {"TfrmRVFillColor", 90100, nullptr, Make<fmt::TfrmRVFillColor>()},
      {"TfrmRVList", 91300, nullptr, Make<fmt::TfrmRVList>()},
      {"TfrmRVFont", 90200, nullptr, Make<fmt::TfrmRVFont>()},
      {"TfrmRVFourSides", 90300, nullptr, Make<fmt::TfrmRVFourSides>()},
      {"TfrmRVParaList", 91600, nullptr, Make<fmt::TfrmRVParaList>()},
      {"TfrmRVPageSetup", 91400, nullptr, Make<fmt::TfrmRVPageSetup>()},
      {"TfrmRVParaBrdr", 91500, nullptr, Make<fmt::TfrmRVParaBrdr>()},
      {"TfrmRVPara", 91700, nullptr, Make<fmt::TfrmRVPara>()},
      {"TfrmRVInsertSymbol", 90500, nullptr, Make<fmt::TfrmRVInsertSymbol>()},
      {"TfrmRVTableBrdr", 92200, nullptr, Make<fmt::TfrmRVTableBrdr>()},
      {"TfrmRVTableBack", 92100, nullptr, Make<fmt::TfrmRVTableBack>()},
      {"TfrmInsTable", 90600, nullptr, Make<fmt::TfrmInsTable>()},
      {"TfrmRVSplit", 92000, nullptr, Make<fmt::TfrmRVSplit>()},
      {"TfrmInteger", 90700, nullptr, Make<fmt::TfrmInteger>()},
      {"TfrmRVItemProp", 91000, nullptr, Make<fmt::TfrmRVItemProp>()},
      {"TfrmParagraphProperties", 0, nullptr, Make<TfrmParagraphProperties>()},
      {"TfrmTemplates", 10384, "btnHelp",
       [](WindowHelpTest& t) -> D { return std::make_unique<TfrmTemplates>(t.Folder()); }},
      {"TfrmImportHtmlFiles", 10288, "btnHelp", Make<TfrmImportHtmlFiles>()},
      {"TfrmImportWord", 10343, "btnHelp", Make<TfrmImportWord>()},
      {"TfrmImportWordProblems", 0, nullptr, Make<TfrmImportWordProblems>()},
      {"TfrmImportHtmlHelp", 10315, "btnHelp", Make<TfrmImportHtmlHelp>()},
      {"TfrmImportWinHelp", 10284, "btnHelp", Make<TfrmImportWinHelp>()},
      {"TfrmAddReferencedPage", 10226, "btnHelp",
       WithModule([](Tdm& m, WindowHelpTest&) -> D { return std::make_unique<TfrmAddReferencedPage>(m, true, 0); })},
      {"TfrmImportList", 10401, "btnHelp",
       WithModule([](Tdm& m, WindowHelpTest&) -> D { return std::make_unique<TfrmImportList>(m); })},
      {"TfrmImportPages", 10336, "btnHelp",
       WithModule([](Tdm& m, WindowHelpTest&) -> D { return std::make_unique<TfrmImportPages>(m); })},
      {"TfrmAddTopic", 10224, "btnHelp", Make<TfrmAddTopic>()},
      {"TfrmChangeTitle", 0, nullptr, Make<TfrmChangeTitle>()},
      {"TfrmChangeHelpID", 0, nullptr,
       WithModule([](Tdm& m, WindowHelpTest&) -> D { return std::make_unique<TfrmChangeHelpID>(*m.db); })},
      {"TfrmChangeCS", 0, nullptr,
       WithModule([](Tdm& m, WindowHelpTest&) -> D { return std::make_unique<TfrmChangeCS>(*m.db); })},
      {"TfrmResetHelpIDs", 0, nullptr,
       WithModule([](Tdm& m, WindowHelpTest&) -> D {
         return std::make_unique<TfrmResetHelpIDs>(*m.db, [] { return QList<int>(); });
       })},
      {"TfrmInsertCondition", 10225, "btnHelp",
       WithModule([](Tdm& m, WindowHelpTest&) -> D { return std::make_unique<TfrmInsertCondition>(*m.db); })},
      {"TfrmExpandableParagraph", 10257, "btnHelp",
       WithModule([](Tdm& m, WindowHelpTest& t) -> D {
         return std::make_unique<TfrmExpandableParagraph>(m, t.Folder());
       })},
      {"TfrmHorizontalLine", 10163, nullptr, Make<TfrmHorizontalLine>()},
      {"TfrmSave", 0, nullptr, Make<TfrmSave>()},
      {"TfrmDeleteAll", 0, nullptr, Make<TfrmDeleteAll>()},
      {"TfrmFind", 0, nullptr, Make<TfrmFind>()},
      {"TfrmWordCount", 10310, "btnHelp",
       WithModule([](Tdm& m, WindowHelpTest&) -> D { return std::make_unique<TfrmWordCount>(m); })},
      {"TfrmBackups", 10314, "btnHelp",
       WithModule([](Tdm& m, WindowHelpTest&) -> D { return std::make_unique<TfrmBackups>(m); })},
      {"TfrmFormatGlobalChanges", 10352, "btnHelp", Make<TfrmFormatGlobalChanges>()},
      {"TfrmSendLog", 10375, "btnHelp",
       WithModule([](Tdm& m, WindowHelpTest&) -> D { return std::make_unique<TfrmSendLog>(&m); })},
      {"TfrmStylesCascadeChanges", 10080, "btnHelp", Make<TfrmStylesCascadeChanges>()},
      // The document options: the section in front has its page.
      {"TfrmDoc", 10206, "btnHelp",
       WithModule([](Tdm& m, WindowHelpTest&) -> D { return std::make_unique<TfrmDoc>(m); })},
      {"TfrmPDF", 10215, "btnHelp",
       WithModule([](Tdm& m, WindowHelpTest&) -> D { return std::make_unique<TfrmPDF>(m); })},
      {"TfrmPPC", 10307, "btnHelp",
       WithModule([](Tdm& m, WindowHelpTest&) -> D { return std::make_unique<TfrmPPC>(m); })},
      {"TfrmWebColor", 0, nullptr, Make<TfrmWebColor>()},
      {"TfrmWebsite", 10201, "btnHelp",
       WithModule([](Tdm& m, WindowHelpTest&) -> D { return std::make_unique<TfrmWebsite>(m); })},
      {"TfrmHPJ", 10194, "btnHelp",
       WithModule([](Tdm& m, WindowHelpTest&) -> D { return std::make_unique<TfrmHPJ>(m); })},
      {"TfrmHHP", 10180, "RzToolButton2",
       WithModule([](Tdm& m, WindowHelpTest&) -> D { return std::make_unique<TfrmHHP>(m); })},
      {"TfrmNewProject", 10001, "btnHelp", Make<TfrmNewProject>()},
      {"TfrmDatabaseProblem", 0, nullptr, Make<TfrmDatabaseProblem>()},
      {"TfrmDeleteProject", 10280, "btnHelp", Make<TfrmDeleteProject>(QStringList())},
      {"TfrmTrExport", 10356, "btnHelp",
       WithModule([](Tdm& m, WindowHelpTest&) -> D { return std::make_unique<TfrmTrExport>(m); })},
      {"TfrmTrToCustomer", 10036, "btnHelp",
       WithModule([](Tdm& m, WindowHelpTest&) -> D { return std::make_unique<TfrmTrToCustomer>(m); })},
      {"TfrmAddString", 0, nullptr, Make<TfrmAddString>(QList<TProjectString>(), QString())},
      {"TfrmLanguages", 10387, "btnHelp",
       WithModule([](Tdm& m, WindowHelpTest&) -> D { return std::make_unique<TfrmLanguages>(m, QStringList()); })},
      {"TfrmLanguageManager", 10112, "btnHelp",
       WithModule([](Tdm& m, WindowHelpTest&) -> D { return std::make_unique<TfrmLanguageManager>(m, QString()); })},
      {"TfrmTrCascade", 10098, "btnHelp", Make<TfrmTrCascade>(u"French"_s, QStringList{u"1.0"_s})},
      {"TfrmTrRevisions", 10148, "btnHelp",
       WithModule([](Tdm& m, WindowHelpTest&) -> D { return std::make_unique<TfrmTrRevisions>(m); })},
      {"TfrmGetTrResponse", 0, nullptr, Make<TfrmGetTrResponse>()},
      {"TfrmTrDuplicatedText", 10309, "btnHelp", Make<TfrmTrDuplicatedText>()},
  };
}

// Pages for every window by name only, each under an id of its own: the name
// finds the page even where windows share a help id.
TEST_F(WindowHelpTest, F1AndTheHelpButtonOpenTheWindowsPageByItsName) {
  const std::vector<TWindowCase> windows = Windows();
  // The start page has an id that no row asks for, so landing on it cannot pass for finding a
  // window's page.
  QList<THelpFilePage> pages{{u"welcome"_s, 10000}};
  std::map<QString, int> ids;
  for (const TWindowCase& c : windows) {
    // The right side of an assignment is evaluated first since C++17, so size() does not yet count
    // the new entry: the first window gets 60000, the second 60001. The table's own numbers lie
    // below 11000 or from 90000 up, so none of them meets these ids and only the name can lead to
    // the page.
    ids[QString::fromLatin1(c.name)] = 60000 + int(ids.size());
    pages.append({QString::fromLatin1(c.name), ids[QString::fromLatin1(c.name)]});
  }
  // The file goes into the folder the environment variable names, where the program looks for its
  // help. An empty path means that nothing was compiled, and the test is skipped rather than
  // failed.
  const QString help = CompileHelpFile(data, pages);
  if (help.isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  for (const TWindowCase& c : windows) {
    SCOPED_TRACE(c.name);
    // For TfrmFind this gives "file:", the help file's path and "#xchm:/TfrmFind.html". Passing
    // both texts in one arg() call fills them in together, so a "%2" within the path would not be
    // replaced.
    const QString expected = u"file:%1#xchm:/%2.html"_s.arg(help, QString::fromLatin1(c.name));
    // Holds one answer for a window with F1 only and two for one with a button. EXPECT lets the
    // loop go on after a mismatch, so one run shows every window that fails.
    for (const QString& request : Requests(c)) EXPECT_EQ(request, expected);
  }
}

// Pages for every help id a window asks for, none named after a window.
TEST_F(WindowHelpTest, F1AndTheHelpButtonOpenTheWindowsPageByItsHelpId) {
  const std::vector<TWindowCase> windows = Windows();
  QList<THelpFilePage> pages{{u"welcome"_s, 10000}};
  QSet<int> numbers;
  for (const TWindowCase& c : windows) {
    // Windows that share an id share one page: 10226 is asked for by three rows, but page_10226 is
    // added once. A number of 0 means no id and gets no page.
    if (c.number && !numbers.contains(c.number)) pages.append({u"page_%1"_s.arg(c.number), c.number});
    numbers.insert(c.number);
  }
  const QString help = CompileHelpFile(data, pages);
  if (help.isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  for (const TWindowCase& c : windows) {
    SCOPED_TRACE(c.name);
    // A window without a help id of its own opens the help at its start here.
    const QString expected = c.number ? u"file:%1#xchm:/page_%2.html"_s.arg(help).arg(c.number) : help;
    for (const QString& request : Requests(c)) EXPECT_EQ(request, expected);
  }
}

// The program's own help as the build compiles it has a page for every window
// (by its form class name) and for every help id a window asks for.
TEST_F(WindowHelpTest, TheProgramsHelpHasAPageForEveryWindow) {
  // Taken from the build's folder directly, not through the environment variable, which SetUp has
  // pointed at the test's folder.
  const QString file = QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/"_s + kProgramHelpFileName;
  if (!QFileInfo::exists(file)) GTEST_SKIP() << "the program's help was not built (no chmcmd)";
  const auto archive = TChmArchive::Open(file);
  // Must stop the test here, because the next line dereferences the archive.
  ASSERT_TRUE(archive);
  // Maps each help id in the file to its page; only the presence of an id is checked below.
  const std::map<quint32, QString> ids = ChmContextIds(*archive);
  QStringList missing;
  for (const TWindowCase& c : Windows()) {
    // An id of 0 leaves only the name to search by, so a page that exists just under the window's
    // help id does not count.
    if (ProgramHelpPage(file, {0, QString::fromLatin1(c.name)}).isEmpty())
      missing << u"page %1 (the window's context string)"_s.arg(QString::fromLatin1(c.name));
    // Checked apart from the name, so that a page found by name cannot hide a missing id. An id
    // shared by several windows is listed once for each of them, with the window that asks for it.
    if (c.number && !ids.count(quint32(c.number)))
      missing << u"help id %1 (asked for by %2)"_s.arg(c.number).arg(QString::fromLatin1(c.name));
  }
  // The gaps are gathered first and reported together, so a single run gives the full list of
  // pages still to be written.
  EXPECT_TRUE(missing.isEmpty()) << "The program's help has no page for:\n  " << missing.join(u"\n  "_s).toStdString();
}

}  // namespace
}  // namespace zeruzi::test
