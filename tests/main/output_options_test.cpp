// output_options_test.cpp
//
// Every option of the compile dialog's wxWidgets, Pocket PC and web-site tabs,
// and of the options dialogs their Options button opens, on the real main
// window with the real outputs. Each table row is set the way a person sets
// it (the output button, then a click on the box or typing into the field,
// and OK), the output is compiled for real, and the row says which file to
// read and what to look for. Every table first compiles once with the
// options as a new project has them: each row's look-for must not hold
// there, so a row that passes shows its option changed the output.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>

#include "app/charsets.h"
#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "common/page_document.h"
#include "common/program_settings.h"
#include "common/seam_test.h"
#include "compile/compile_registry.h"
#include "compile/topic_html_writer.h"
#include "main/settings_wiring.h"
#include "mainwindow/tq_main.h"
#include "output/htmlhelp/htmlhelp_output.h"
#include "output/pocketpc/pocketpc_compiler.h"
#include "output/website/website_output.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/rvstyle.h"
#include "platform/sys/files.h"
#include "platform/sys/shell.h"
#include "platform/ui/modal.h"
#include "platform/zip/zip.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

// What a person does in the dialog a row names.
using TAct = std::function<void(QDialog&)>;

// The widget by name, with the tab that holds it shown, as a person would
// click that tab first.
QWidget* Find(QDialog& d, const char* name) {
  QWidget* widget = d.findChild<QWidget*>(QString::fromLatin1(name));
  EXPECT_NE(widget, nullptr) << name;
  for (QWidget* w = widget; w && w != &d; w = w->parentWidget()) {
    QWidget* page = w;
    QWidget* stack = page->parentWidget();
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    if (tabs && tabs->indexOf(page) >= 0) tabs->setCurrentWidget(page);
  }
  return widget;
}

// Where a person clicks a button: a check box or radio button on its mark
// (its row may be wider than its text), any other in its middle.
QPoint ClickPoint(QAbstractButton* button) {
  QStyleOptionButton option;
  option.initFrom(button);
  if (qobject_cast<QCheckBox*>(button))
    return button->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, button).center();
  if (qobject_cast<QRadioButton*>(button))
    return button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button).center();
  return button->rect().center();
}

// A click on a box the person sees, when it is not in the wanted state yet.
void Tick(QDialog& d, const char* name, bool on) {
  auto* box = qobject_cast<QAbstractButton*>(Find(d, name));
  ASSERT_NE(box, nullptr) << name;
  ASSERT_TRUE(box->isVisible()) << name << " is not shown";
  ASSERT_TRUE(box->isEnabled()) << name << " cannot be clicked";
  if (box->isChecked() != on) QTest::mouseClick(box, Qt::LeftButton, {}, ClickPoint(box));
  ASSERT_EQ(box->isChecked(), on) << name;
}

// The field's text selected and typed over.
void Type(QDialog& d, const char* name, const QString& text) {
  auto* field = qobject_cast<QLineEdit*>(Find(d, name));
  ASSERT_NE(field, nullptr) << name;
  ASSERT_TRUE(field->isVisible()) << name << " is not shown";
  ASSERT_TRUE(field->isEnabled()) << name << " cannot be typed into";
  field->setFocus();
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, text);
  ASSERT_EQ(field->text(), text) << name;
}

void Choose(QDialog& d, const char* name, const QString& item) {
  auto* list = qobject_cast<QComboBox*>(Find(d, name));
  ASSERT_NE(list, nullptr) << name;
  const int index = list->findText(item);
  ASSERT_GE(index, 0) << name << " has no " << item.toStdString();
  list->setCurrentIndex(index);
}

void Press(QDialog& d, const char* name) {
  auto* button = qobject_cast<QAbstractButton*>(Find(d, name));
  ASSERT_NE(button, nullptr) << name;
  QTest::mouseClick(button, Qt::LeftButton, {}, ClickPoint(button));
}

// A page as the editor keeps it: one paragraph of Unicode text.
QByteArray UnicodePage(const QString& text) {
  rv::TRichViewEdit editor;
  editor.Style()->TextStyles[0].Unicode = true;
  editor.RVData()->AddNL(text, 0, 0);
  return test::StoredDocument(editor);
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A family the Pocket PC options offer that is installed and not the default.
QString OtherFont() {
  for (const QString& family : {u"DejaVu Sans"_s, u"Liberation Serif"_s, u"DejaVu Serif"_s})
    if (QFontDatabase::families().contains(family)) return family;
  return QFontDatabase::families().value(0);
}

// One option: set in the compile dialog (compile) and, when the tab's
// Options button opens a dialog for it, in that dialog (options, named by its
// form); then the file to read and what must be found there.
struct TOptionRow {
  const char* option;
  TAct compile;
  const char* optionsForm;  // nullptr: the compile dialog's tab only
  TAct options;
  const char* file;         // relative to the project's folder
  std::function<bool(const QByteArray&)> shows;
};

class OutputOptionsTest : public test::SeamTest {
 protected:
  void SetUp() override {
    SeamTest::SetUp();
    ASSERT_TRUE(tmp.isValid());
    BO_PROGRAM_CLOSING = false;
    InstallTopicHtmlWriter();
    RegisterWxWidgetsOutput(outputs);
    RegisterWebsiteOutput(outputs);
    RegisterPocketPcOutput(outputs);
    shell = std::make_shared<RecordingShell>();
    InstallShellLauncher(shell);
  }
  void TearDown() override {
    Close();
    InstallShellLauncher(nullptr);
    SeamTest::TearDown();
  }
  void Close() {
    if (window) window->close();
    window.reset();
  }

  // A fresh project in a fresh folder, with fresh program settings: two
  // pages with a heading region each, text in and out of the 8-bit code
  // page, a page that names the other, and two keywords stored out of order.
  void NewProject(const QString& name) {
    Close();
    root = tmp.path() + u'/' + name;
    test::UsePrivateProgramSettings(root);
    QDir().mkpath(root + u"/Guide"_s);
    project = root + u"/Guide/Guide.mdb"_s;
    ASSERT_TRUE(FileCopy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/Templates/MasterDatabase.mdb"_s, project));
    zdb::TADOConnection db(nullptr, u"fixture"_s);
    db.Open(project);
    db.Execute(u"UPDATE Project SET Project = ?"_s, {u"Guide"_s});
    db.Execute(u"DELETE FROM Topics"_s);
    db.Execute(u"DELETE FROM Keys"_s);
    db.Execute(u"DELETE FROM KeysTopics"_s);
    const QString later = u" More words follow here so that the description of the page ends before the "
                          "last word of its text, which is zeppelinword."_s;
    db.Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, HelpID, RV, RVNonscroll) "
               "VALUES (1, 0, 1, 'Welcome', 'T', 'Welcome', 10, ?, ?)"_s,
               {UnicodePage(u"Welcome to the guide: caf\u00e9 \u0416\u0443\u043a. Read Second page next."_s),
                test::PageDocument(u"Welcome heading region"_s)});
    db.Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, HelpID, RV, RVNonscroll) "
               "VALUES (2, 0, 2, 'Second page', 'T', 'Second', 20, ?, ?)"_s,
               {test::PageDocument(u"The second page of the guide."_s + later),
                test::PageDocument(u"Second heading region"_s)});
    db.Execute(u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (1, 0, 1, 'Zebra')"_s);
    db.Execute(u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (2, 0, 2, 'Apple \u0416\u0443\u043a')"_s);
    db.Execute(u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('Zebra', 'Welcome', 'Welcome')"_s);
    db.Execute(u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('Apple \u0416\u0443\u043a', 'Second', "
               "'Second page')"_s);
    db.Close();
    IniWriteString(plIni.IniFile, u"IDE"_s, u"LastProject"_s, project);
    window = std::make_unique<TfrmMain>();
    InstallSettingsDialogs(*window);
    window->UseOutputs(outputs);
    // The compile dialog's Options button opens what the Project menu opens.
    window->ShowOutputOptions = [this](const QString& tab) {
      const char* command = tab == u"PocketPC"_s ? "mnuProjectPocketPCOptions"
                            : tab == u"Website"_s ? "mnuProjectWebsiteOptions"
                                                  : nullptr;
      ASSERT_NE(command, nullptr) << tab.toStdString();
      window->Action(QString::fromLatin1(command))->trigger();
    };
    window->show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(dm->ProjectFile(), project);
    dm->SetProjectProperty(ProjectProp::HelpTitle, u"The Guide"_s);
    dm->SetProjectProperty(ProjectProp::OutputFileName, u"Guide"_s);
    // The project's character set is the one of code page 1251 (HTML Help Options).
    dm->SetProjectProperty(ProjectProp::CharsetName, CharsetNumberToCharsetName(u"238"_s));
  }

  // F8, the output button, what the row does (its options dialog through
  // Options, when it has one), then OK; the compile must say it finished.
  void Compile(const char* outputButton, const TOptionRow* row) {
    if (row && row->optionsForm) {
      dialogs->ExpectForm(QString::fromLatin1(row->optionsForm), [row](QDialog& d) {
        row->options(d);
        Press(d, "btnOK");
        return d.result();
      });
    }
    dialogs->ExpectForm(u"TfrmCompile"_s, [outputButton, row](QDialog& d) {
      Press(d, outputButton);
      if (row && row->optionsForm) Press(d, "btnOptions");
      if (row && row->compile) row->compile(d);
      Press(d, "btnOK");
      return d.result();
    });
    dialogs->Expect(TDialogKind::MessageBox, u"IDS_COMPILE_FINISHED"_s, Ok());
    shell->Calls.clear();
    window->Action(u"mnuCompile"_s)->trigger();
    ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  }

  QByteArray Output(const char* file) const {
    const QString name = QString::fromLatin1(file);
    // What the shell was asked to open, one target a line.
    if (name == u"shell:"_s) {
      QByteArray targets;
      for (const auto& call : shell->Calls) targets += call.target.toUtf8() + '\n';
      return targets;
    }
    if (name.startsWith(u"dir:"_s))
      return QFileInfo(root + u"/Guide/"_s + name.mid(4)).isDir() ? QByteArray("folder") : QByteArray();
    // Every file of a folder, one after the other: "Website/*".
    if (name.endsWith(u"/*"_s)) {
      QByteArray all;
      const QDir folder(root + u"/Guide/"_s + name.chopped(2));
      for (const QString& entry : folder.entryList(QDir::Files, QDir::Name)) all += ReadAll(folder.filePath(entry));
      return all;
    }
    // A file inside the wxWidgets help book: "wxWidgets/Guide.htb:Welcome.html".
    const qsizetype member = name.indexOf(u':');
    if (member < 0) return ReadAll(root + u"/Guide/"_s + name);
    TZipStatus status{};
    auto book = TZipArchive::Open(root + u"/Guide/"_s + name.left(member), &status);
    QByteArray bytes;
    if (book) book->Read(name.mid(member + 1), bytes);
    return bytes;
  }

  // The baseline compile, then one compile per row.
  void RunTable(const char* outputButton, const std::vector<TOptionRow>& rows) {
    NewProject(u"baseline"_s);
    Compile(outputButton, nullptr);
    for (const TOptionRow& row : rows) {
      SCOPED_TRACE(row.option);
      EXPECT_FALSE(row.shows(Output(row.file))) << "holds before the option is set: " << row.file;
    }
    int n = 0;
    for (const TOptionRow& row : rows) {
      SCOPED_TRACE(row.option);
      NewProject(u"row"_s + QString::number(++n));
      Compile(outputButton, &row);
      const QByteArray bytes = Output(row.file);
      EXPECT_TRUE(row.shows(bytes)) << row.file << ":\n" << bytes.left(3000).constData();
    }
  }

  static std::function<bool(const QByteArray&)> Has(const char* text) {
    return [text](const QByteArray& bytes) { return bytes.contains(text); };
  }
  static std::function<bool(const QByteArray&)> Lacks(const char* text) {
    return [text](const QByteArray& bytes) { return !bytes.isEmpty() && !bytes.contains(text); };
  }
  static std::function<bool(const QByteArray&)> Exists() {
    return [](const QByteArray& bytes) { return !bytes.isEmpty(); };
  }

  QTemporaryDir tmp;
  QString root, project;
  TOutputRegistry outputs;
  std::shared_ptr<RecordingShell> shell;
  std::unique_ptr<TfrmMain> window;
};

// The help book names one charset for all its files, and its pages are
// written in it whether or not "Use International Character Set" is ticked:
// the project's character set is Cyrillic, so "Жук" is three bytes of 1251.
TEST_F(OutputOptionsTest, TheHelpBooksPagesAreInTheCharsetItsProjectFileNames) {
  for (const bool international : {false, true}) {
    SCOPED_TRACE(international ? "international character set" : "as a new project has it");
    NewProject(international ? u"international"_s : u"plain"_s);
    TOptionRow row{"Use International Character Set",
                   [international](QDialog& d) { Tick(d, "xbxWxUseIntCharset", international); }, nullptr, {}, "", {}};
    Compile("btnWx", &row);
    const QByteArray hhp = Output("wxWidgets/Guide.htb:Guide.hhp");
    const QByteArray page = Output("wxWidgets/Guide.htb:Welcome.html");
    EXPECT_TRUE(hhp.contains("Charset=CP1251")) << hhp.constData();
    EXPECT_TRUE(page.contains("charset=Windows-1251")) << page.left(600).constData();
    EXPECT_TRUE(page.contains("caf&#233; \xC6\xF3\xEA")) << page.constData();
  }
}

TEST_F(OutputOptionsTest, EveryOptionOfTheWxWidgetsTabReachesTheHelpBook) {
  const std::vector<TOptionRow> rows = {
      {"File name", [](QDialog& d) { Type(d, "fldWxFileName", u"Other.htb"_s); }, nullptr, {},
       "wxWidgets/Other.htb:Other.hhp", Exists()},
      {"Include Nonscroll/Header section off", [](QDialog& d) { Tick(d, "xbxWxIncludeNonscroll", false); }, nullptr, {},
       "wxWidgets/Guide.htb:Welcome.html", Lacks("Welcome heading region")},
      {"Add Browse Buttons off", [](QDialog& d) { Tick(d, "xbxWxAddBrowseButtons", false); }, nullptr, {},
       "wxWidgets/Guide.htb:Welcome.html", Lacks("align=\"right\" nowrap")},
      {"Convert Unicode to Ansi off", [](QDialog& d) { Tick(d, "xbxWxAnsi", false); }, nullptr, {},
       "wxWidgets/Guide.htb:Welcome.html", Has("&#1046;&#1091;&#1082;")},
      {"Automatically Sort the Index off", [](QDialog& d) { Tick(d, "xbxWxAutomaticallySortIndexHtml", false); },
       nullptr, {}, "wxWidgets/Guide.htb:Guide.hhk",
       [](const QByteArray& b) { return b.indexOf("Zebra") >= 0 && b.indexOf("Zebra") < b.indexOf("Apple"); }},
      {"AutoLink", [](QDialog& d) { Tick(d, "xbxWxAutolink", true); }, nullptr, {},
       "wxWidgets/Guide.htb:Welcome.html", Has("href=\"Second.html\">Second page</A>")},
      {"Save Contents and Index as Unicode", [](QDialog& d) { Tick(d, "xbxWxSaveContentsAsUnicode", true); }, nullptr,
       {}, "wxWidgets/Guide.htb:Guide.hhk",
       [](const QByteArray& b) {
         return b.startsWith("\xEF\xBB\xBF") && b.contains(u"Apple \u0416\u0443\u043a"_s.toUtf8());
       }},
      {"Copy Compiled files to...",
       [this](QDialog& d) {
         QDir().mkpath(root + u"/Copies"_s);
         Tick(d, "xbxCopyWxFileTo", true);
         Type(d, "btnCopyWxFilesTo", root + u"/Copies"_s);
       },
       nullptr, {}, "../Copies/Guide.htb", Exists()},
      {"Show/Hide Copy options", [](QDialog& d) { Press(d, "btnShowWx"); }, nullptr, {},
       "../Settings/ZeDaziSettings.ini", Has("CompileShowCopyWxOptions=0")},
  };
  RunTable("btnWx", rows);
}

// A help book is no HTML Help file: the error log the HTML Help compiler left
// beside the project's help stays for the author to read.
TEST_F(OutputOptionsTest, AHelpBookLeavesTheHtmlHelpErrorLogAlone) {
  NewProject(u"errorlog"_s);
  const QString log = root + u"/Guide/HtmlHelp/Guide.err"_s;
  QDir().mkpath(QFileInfo(log).absolutePath());
  QFile file(log);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("Warning: the HTML Help compiler's own words\n");
  file.close();
  Compile("btnWx", nullptr);
  EXPECT_TRUE(QFileInfo(root + u"/Guide/wxWidgets/Guide.htb"_s).isFile());
  EXPECT_EQ(ReadAll(log), QByteArray("Warning: the HTML Help compiler's own words\n"));
  // And the book's end message does not pass the HTML Help compiler's warnings off as its own.
  for (const auto& shown : dialogs->Shown())
    EXPECT_FALSE(shown.request.text.contains(u"own words"_s)) << shown.request.text.toStdString();
}

// "Automatically Sort the Index" sorts the project's keywords, not only the
// tree on the screen: the next compile and the next opening see them sorted.
TEST_F(OutputOptionsTest, SortingTheIndexBeforeABookKeepsTheSortedOrder) {
  NewProject(u"sorted"_s);
  Compile("btnWx", nullptr);
  zdb::TADOConnection db(nullptr, u"check"_s);
  db.Open(project);
  zdb::TADODataSet keys(nullptr, u"keys"_s);
  keys.SetConnection(&db);
  keys.SetCommandText(u"select Keyword from Keys order by Sequence"_s);
  keys.Open();
  QStringList order;
  for (keys.First(); !keys.Eof(); keys.Next()) order << keys.FieldByName(u"Keyword"_s).AsString();
  EXPECT_EQ(order, (QStringList{u"Apple \u0416\u0443\u043a"_s, u"Zebra"_s}));
}

// The look of one section of the Pocket PC file: the text that opens it.
QByteArray PocketPcLook(const QByteArray& file, int group) {
  const qsizetype contents = file.indexOf("<A NAME=\"Contents\"></A>");
  if (group == 0) {  // the contents title
    if (contents < 0) return {};
    return file.mid(contents, file.indexOf("The Guide", contents) - contents);
  }
  if (group == 1) {  // the contents items: the line after the title's
    const qsizetype start = file.indexOf("\r\n", contents) + 2;
    return contents < 0 ? QByteArray() : file.mid(start, file.indexOf("\r\n", start) - start);
  }
  if (group == 2) {  // the index: the line before its anchor
    const qsizetype anchor = file.indexOf("<A NAME=\"index\"></A>");
    if (anchor < 2) return {};
    const qsizetype start = file.lastIndexOf("\r\n", anchor - 3) + 2;
    return file.mid(start, anchor - start);
  }
  // the link bar at the end of a page
  const qsizetype link = file.indexOf("<A HREF=\"Guide.htm#Contents\">");
  if (link < 0) return {};
  const qsizetype bar = file.lastIndexOf("<BR>", link);
  return file.mid(bar, link - bar);
}

TEST_F(OutputOptionsTest, EveryOptionOfThePocketPcTabAndItsOptionsReachesTheHelpFile) {
  const char* file = "PocketPC/Guide.htm";
  std::vector<TOptionRow> rows = {
      {"File name", [](QDialog& d) { Type(d, "fldPocketPCFileName", u"Pocket.htm"_s); }, nullptr, {},
       "PocketPC/Pocket.htm", Exists()},
      {"v2.0", [](QDialog& d) { Tick(d, "rbtnPPCv20", true); }, nullptr, {}, "PocketPC/Guide.htp",
       Has("CONTENT=\"Guide.htp#Main_Contents\"")},
      {"Automatically Create Contents off", [](QDialog& d) { Tick(d, "xbxPPCAutoCreateContents", false); }, nullptr,
       {}, file, Lacks("<!-- RuzAzid --><P><A NAME=\"Main_Contents\"")},
      {"Include an Index off", [](QDialog& d) { Tick(d, "xbxPPCIndex", false); }, nullptr, {}, file,
       Lacks("<A NAME=\"index\"></A>")},
      {"Include Search Keywords off", [](QDialog& d) { Tick(d, "xbxPPCKeywords", false); }, nullptr, {}, file,
       Lacks("<KEYWORD VALUE=")},
      {"Create a Link file off", [](QDialog& d) { Tick(d, "xbxPPCLinkFile", false); }, nullptr, {},
       "PocketPC/Guide.lnk", [](const QByteArray& b) { return b.isEmpty(); }},
      {"Display in Browser when finished off", [](QDialog& d) { Tick(d, "xbxPPCDisplay", false); }, nullptr, {},
       "shell:", [](const QByteArray& b) { return !b.contains("PocketPC/Guide.htm"); }},
      {"Save as UTF-8 off", [](QDialog& d) { Tick(d, "xbxPPSaveAsUTF8", false); }, nullptr, {}, file,
       [](const QByteArray& b) { return !b.isEmpty() && !b.startsWith("\xEF\xBB\xBF"); }},
      {"Images sub-folder", [](QDialog& d) { Type(d, "fldPPCImagesFolder", u"pics"_s); }, nullptr, {},
       "dir:PocketPC/pics", Exists()},
      {"Link to Contents", [](QDialog& d) { Tick(d, "xbxLinkToContents", true); }, nullptr, {}, file,
       Has("<A HREF=\"Guide.htm#Contents\">")},
      {"Link to Index", [](QDialog& d) { Tick(d, "xbxLinkToIndex", true); }, nullptr, {}, file,
       Has("<A HREF=\"Guide.htm#Index\">")},
  };
  // The options dialog: each group's font, size, colour, styles and alignment.
  struct TGroupNames {
    const char *font, *size, *colour, *bold, *italic, *underline, *centre, *right;
  };
  static const TGroupNames groups[] = {
      {"cmbTOCFont", "fldTOCSize", "fldCTOCColor", "btnTitleBold", "btnTitleItalic", "btnTitleUnderline",
       "btnTitleAlignC", "btnTitleAlignR"},
      {"cmbFont", "fldSize", "fldColor", "btnBold", "btnItalic", "btnUnderline", "btnAlignC", "btnAlignR"},
      {"cmbIFont", "fldISize", "fldIColor", "btnIBold", "btnIItalic", "btnIUnderline", "btnIAlignC", "btnIAlignR"},
      {"cmbLFont", "fldLSize", "fldLColor", "btnLBold", "btnLItalic", "btnLUnderline", "btnLAlignC", "btnLAlignR"},
  };
  static const QByteArray font = "face=\"" + OtherFont().toUtf8() + '"';
  for (int g = 0; g < 4; ++g) {
    const TGroupNames& n = groups[g];
    // The link bar is there only when a page links to the contents.
    const TAct compile = g == 3 ? TAct([](QDialog& d) { Tick(d, "xbxLinkToContents", true); }) : TAct();
    const auto look = [g](const char* text) {
      return [g, text](const QByteArray& b) { return PocketPcLook(b, g).contains(text); };
    };
    rows.push_back({n.font, compile, "TfrmPPC", [n](QDialog& d) { Choose(d, n.font, OtherFont()); }, file,
                    [g](const QByteArray& b) { return PocketPcLook(b, g).contains(font); }});
    rows.push_back({n.size, compile, "TfrmPPC", [n](QDialog& d) { Type(d, n.size, u"14"_s); }, file, look("size=4 ")});
    rows.push_back({n.colour, compile, "TfrmPPC", [n](QDialog& d) { Type(d, n.colour, u"#FF0000"_s); }, file,
                    look("color=#FF0000")});
    rows.push_back({n.bold, compile, "TfrmPPC", [n](QDialog& d) { Tick(d, n.bold, true); }, file, look("<B>")});
    rows.push_back({n.italic, compile, "TfrmPPC", [n](QDialog& d) { Tick(d, n.italic, true); }, file, look("<I>")});
    rows.push_back(
        {n.underline, compile, "TfrmPPC", [n](QDialog& d) { Tick(d, n.underline, true); }, file, look("<U>")});
    rows.push_back({n.centre, compile, "TfrmPPC", [n](QDialog& d) { Tick(d, n.centre, true); }, file,
                    look("<DIV align=center>")});
    rows.push_back({n.right, compile, "TfrmPPC", [n](QDialog& d) { Tick(d, n.right, true); }, file,
                    look("<DIV align=right>")});
  }
  RunTable("btnPocketPC", rows);
}

TEST_F(OutputOptionsTest, EveryOptionOfTheWebsiteTabAndItsOptionsReachesTheSite) {
  const char* top = "Website/TQTop.html";
  const char* page = "Website/Welcome.html";
  const char* search = "Website/TQSearch.js";
  const char* site = "Website/*";
  std::vector<TOptionRow> rows = {
      {"Home page File name", [](QDialog& d) { Type(d, "fldWebsiteHomePage", u"start.html"_s); }, nullptr, {},
       "Website/start.html", Exists()},
      {"Include Contents Tab off", [](QDialog& d) { Tick(d, "xbxWebContents", false); }, nullptr, {}, top,
       Lacks("href=\"TQContents.html\"")},
      {"Include Index Tab off", [](QDialog& d) { Tick(d, "xbxWebIndex", false); }, nullptr, {}, top,
       Lacks("href=\"TQKeywords.html\"")},
      {"Include Search Tab off", [](QDialog& d) { Tick(d, "xbxWebSearch", false); }, nullptr, {}, top,
       Lacks("href=\"TQSearch.html\"")},
      {"Full Text Search", [](QDialog& d) { Tick(d, "xbxWebFTS", true); }, nullptr, {}, search, Has("zeppelinword")},
      {"Include Nonscroll/Header section", [](QDialog& d) { Tick(d, "xbxIncludeNonscrollWeb", true); }, nullptr, {},
       page, Has("Welcome heading region")},
      {"Add Browse Buttons (with the header section)",
       [](QDialog& d) {
         Tick(d, "xbxIncludeNonscrollWeb", true);
         Tick(d, "xbxAddBrowseButtonsWeb", true);
       },
       nullptr, {}, page, Has("align=\"right\" nowrap")},
      {"Quick Compile (a new site: no search script to keep)", [](QDialog& d) { Tick(d, "xbxQuickCompileWeb", true); },
       nullptr, {}, search, [](const QByteArray& b) { return b.isEmpty(); }},
      {"AutoLink", [](QDialog& d) { Tick(d, "xbxAutolinkWeb", true); }, nullptr, {}, page,
       Has("href=\"Second.html\">Second page</A>")},
      {"Allow access to this site via SSL", [](QDialog& d) { Tick(d, "xbxEnableSSL", true); }, nullptr, {},
       "Website/TQBlank.html", Exists()},
      {"Enable Apple MAC browser support", [](QDialog& d) { Tick(d, "xbxAppleMAC", true); }, nullptr, {}, search,
       [](const QByteArray& b) { return !b.isEmpty() && !b.startsWith("\xEF\xBB\xBF"); }},
      {"Use Flyover Popups off", [](QDialog& d) { Tick(d, "xbxFlyoverPopups", false); }, nullptr, {}, page,
       Lacks("TQFlyoverPopups.js")},
      // Converted, "é" is a byte of the page's code page; what that lacks stays a reference.
      {"Convert Unicode to Ansi", [](QDialog& d) { Tick(d, "xbxAnsiWebsite", true); }, nullptr, {}, page,
       [](const QByteArray& b) { return b.contains("caf\xe9 &#1046;&#1091;&#1082;"); }},
      {"Convert Unicode to Ansi is remembered", [](QDialog& d) { Tick(d, "xbxAnsiWebsite", true); }, nullptr, {},
       "../Settings/ZeDaziSettings.ini", Has("CompileWebsiteConvertToAnsi=1")},
  };
  // The Website Options dialog: a value typed or chosen there, found in the site.
  const auto typed = [&rows, site](const char* control, const char* value) {
    rows.push_back({control, {}, "TfrmWebsite", [control, value](QDialog& d) { Type(d, control, QString::fromLatin1(value)); },
                    site, Has(value)});
  };
  typed("cobBackColor", "#123456");
  typed("fldTopSectionHeight", "93");
  typed("fldPosFromTop", "37");
  typed("fldBackImage", "backpicture.png");
  typed("fldContentsTab", "contentstab.png");
  typed("fldIndexTab", "indextab.png");
  typed("fldSearchTab", "searchtab.png");
  typed("fldCBackColor", "#A1B2C3");
  typed("fldCWidth", "277");
  typed("fldCActiveColor", "#A1B2C4");
  typed("fldCLastVisitedColor", "#A1B2C5");
  typed("fldTOCTitle", "Table of the guide");
  typed("fldCTOCColor", "#A1B2C6");
  typed("fldHColor", "#A1B2C7");
  typed("fldCText", "Copyright line of the guide");
  typed("fldImageTopic", "topicpicture.gif");
  typed("fldImageClosed", "closedpicture.gif");
  typed("fldImageOpen", "openpicture.gif");
  typed("cobIBackColor", "#B1B2C3");
  typed("cobIFontColor", "#B1B2C4");
  typed("cobSBackColor", "#C1B2C3");
  typed("cobSFontColor", "#C1B2C4");
  typed("cobSResultsBackColor", "#C1B2C5");
  typed("fldHEAD", "<meta name=\"checked\" content=\"headtext\">");
  const auto chosen = [&rows, site](const char* control) {
    rows.push_back({control, {}, "TfrmWebsite", [control](QDialog& d) { Choose(d, control, OtherFont()); }, site,
                    [](const QByteArray& b) { return b.contains(OtherFont().toUtf8()); }});
  };
  chosen("cmbTOCFont");
  chosen("fldHFont");
  chosen("cmbIFont");
  chosen("cmbSFont");
  const auto ticked = [&rows](const char* control, bool on, const char* file, std::function<bool(const QByteArray&)> shows) {
    rows.push_back({control, {}, "TfrmWebsite", [control, on](QDialog& d) { Tick(d, control, on); }, file, shows});
  };
  ticked("xbxContentsTab", false, top, Lacks("href=\"TQContents.html\""));
  ticked("xbxIndexTab", false, top, Lacks("href=\"TQKeywords.html\""));
  ticked("xbxSearchTab", false, top, Lacks("href=\"TQSearch.html\""));
  ticked("xbxHBold", true, "Website/TQTocParas.js", Has("mLevel = 9,"));
  ticked("xbxPrefixSearchWithNumbers", false, search, Has("var include_num = 0;"));
  ticked("xbxHighlightSearchResults", false, search, Has("var bold = 0;"));
  ticked("xbxEnableRanking", false, search, Lacks("arFound.sort(compareNum);"));
  ticked("xbxShowRankingCaption", true, search, Has("'+os[0]"));
  rows.push_back({"fldRankingCaption", {}, "TfrmWebsite",
                  [](QDialog& d) {
                    Tick(d, "xbxShowRankingCaption", true);
                    Type(d, "fldRankingCaption", u"Score of the page"_s);
                  },
                  search, Has("Score of the page")});
  rows.push_back({"xbxUsePercentageSymbol", {}, "TfrmWebsite",
                  [](QDialog& d) {
                    Tick(d, "xbxShowRankingCaption", true);
                    Tick(d, "xbxUsePercentageSymbol", false);
                  },
                  search, Has("'+os[0];")});
  // The three shares of a rank add up to a hundred.
  const auto shares = [&rows, search](const char* control, const char* title, const char* keywords, const char* text,
                                      const char* shows) {
    rows.push_back({control, {}, "TfrmWebsite",
                    [title, keywords, text](QDialog& d) {
                      Type(d, "fldPercentageTitle", QString::fromLatin1(title));
                      Type(d, "fldPercentageKeywords", QString::fromLatin1(keywords));
                      Type(d, "fldPercentageHelpText", QString::fromLatin1(text));
                    },
                    search, Has(shows)});
  };
  shares("fldPercentageTitle", "10", "25", "65", "iTitlePercentage = 10;");
  shares("fldPercentageKeywords", "15", "20", "65", "iKeywordsPercentage = 20;");
  shares("fldPercentageHelpText", "25", "25", "50", "iHelpTextPercentage = 50;");
  ticked("xbxFrame", false, "Website/index.html", Has("frameborder=\"NO\""));
  ticked("xbxScroll", false, "Website/TQTocParas.js", Has("tocScroll=false,"));
  ticked("xbxCollapse", true, "Website/TQTocParas.js", Has("tocBehaviour = new Array(2,1)"));
  // Background pictures of the index and search frames: the templates' own pictures.
  const auto picture = [&rows, site](const char* box, const char* field, const char* name, const char* shows) {
    rows.push_back({field, {}, "TfrmWebsite",
                    [box, field, name](QDialog& d) {
                      Tick(d, box, true);
                      Type(d, field, QString::fromLatin1(name));
                    },
                    site, Has(shows)});
  };
  picture("xbxIUseBackImage", "fldIBackImage", "TQPage.png", "background=\"Images/TQPage.png\"");
  picture("xbxSUseBackImage", "fldSBackImage", "TQBookOpen.png", "background=\"Images/TQBookOpen.png\"");
  picture("xbxSResultsUseBackImage", "fldSResultsBackImage", "TQBookClosed.png",
          "background=\"Images/TQBookClosed.png\"");
  rows.push_back({"cmbISize", {}, "TfrmWebsite", [](QDialog& d) { Choose(d, "cmbISize", u"14"_s); },
                  "Website/TQKeywords.html", Has("14pt")});
  rows.push_back({"cmbSSize", {}, "TfrmWebsite", [](QDialog& d) { Choose(d, "cmbSSize", u"14"_s); },
                  "Website/TQSearch.html", Has("font-size: 14pt")});
  // The copyright line's look, written when the line has a text.
  rows.push_back({"fldCColor", {}, "TfrmWebsite",
                  [](QDialog& d) {
                    Type(d, "fldCText", u"Copyright line of the guide"_s);
                    Type(d, "fldCColor", u"#A1B2C8"_s);
                  },
                  "Website/TQDisplayToc.js", Has("#A1B2C8")});
  rows.push_back({"fldCFont", {}, "TfrmWebsite",
                  [](QDialog& d) {
                    Type(d, "fldCText", u"Copyright line of the guide"_s);
                    Choose(d, "fldCFont", OtherFont());
                  },
                  "Website/TQDisplayToc.js", [](const QByteArray& b) { return b.contains(OtherFont().toUtf8()); }});
  // Point sizes of the contents frame, written as em.
  const auto size = [&rows](const char* control, const char* points, const char* file, const char* shows) {
    rows.push_back({control, {}, "TfrmWebsite",
                    [control, points](QDialog& d) {
                      // The copyright line is written only when it has a text.
                      if (QLatin1String(control) == QLatin1String("fldCSize"))
                        Type(d, "fldCText", u"Copyright line of the guide"_s);
                      Type(d, control, QString::fromLatin1(points));
                    },
                    file, Has(shows)});
  };
  size("fldTOCSize", "28", "Website/TQTocParas.js", "2.6");
  size("fldHSize", "26", "Website/TQTocParas.js", "2.4");
  size("fldCSize", "30", "Website/TQDisplayToc.js", "font-size:2.8em");
  // The top section is a small document the author types.
  rows.push_back({"rvV", {}, "TfrmWebsite",
                  [](QDialog& d) {
                    QWidget* editor = Find(d, "rvV");
                    ASSERT_NE(editor, nullptr);
                    editor->setFocus();
                    QTest::keyClicks(editor, u"Words typed on top"_s);
                  },
                  top, Has("Words typed on top")});
  RunTable("btnWebsite", rows);
}

}  // namespace
}  // namespace zeruzi
