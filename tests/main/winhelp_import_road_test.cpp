// winhelp_import_road_test.cpp
//
// File > Import > WinHelp (HLP) Project in the real main window, used as an
// author would: a WinHelp project written as Word and hand editing write
// them (footnotes, hidden-text jumps, a picture by reference, a button, a
// non-scrolling region, a contents file, [MAP] and [WINDOWS]) imported into
// a new project whose first page then shows; a compiled help file without a
// decompiler; a project whose topic file is missing, which must leave
// nothing behind.
#include "common/demo_window_test.h"
#include "common/small_screen.h"

#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "import/winhelp/ui/tq_import_winhelp.h"
#include "pages/tq_hot_image.h"
#include "platform/sys/process.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvstyle.h"
#include "platform/richview/rvtypes.h"
#include "platform/ui/scripted_responder.h"
#include "store/tq_dm.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

class WinHelpImportRoadTest : public DemoWindowTest {
 public:
  QString Folder() const { return tmp.path(); }
  int Run(const QStringList& args, QString& printed) { return RunProgram(args, printed); }

 protected:
  // File > Import > WinHelp Project of hpj into a new project under the
  // test's folder, which the window then holds.
  void ImportThroughTheWizard(const QString& hpj);
};

void Write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

const QByteArray kTopics =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red0\\green0\\blue0;}\r\n"
    "{\\stylesheet{\\fs20 Normal;}{\\s15\\fs16 footnote text;}{\\*\\cs16\\super footnote reference;}}\r\n"
    "\\pard\\plain\\fs20 {\\cs16\\super #{\\*\\footnote \\pard\\plain \\s15 {\\cs16\\super #} welcome}}"
    "{\\cs16\\super ${\\*\\footnote \\pard\\plain \\s15 {\\cs16\\super $} Welcome}}"
    "{\\cs16\\super K{\\*\\footnote \\pard\\plain \\s15 {\\cs16\\super K} start;tour}}\r\n"
    "\\keepn {\\b Welcome to the Field Guide}\\par\r\n"
    "\\pard Read the {\\uldb tips}{\\v tips} or look up a {\\ul term}{\\v glossary}.\\par\r\n"
    "\\{bmc dot.bmp\\}\\par\r\n"
    "\\{button Next,JI(`',`tips')\\}\\par\r\n"
    "\\page\r\n"
    "#{\\footnote tips}${\\footnote Tips and tricks}K{\\footnote tips}+{\\footnote tour:2}\r\n"
    "\\pard Tip text here.\\par\r\n"
    "\\page\r\n"
    "#{\\footnote glossary}${\\footnote Glossary}\r\n"
    "\\pard A term means a word.\\par\r\n"
    "}";

// A WinHelp project in source; returns the project file's path.
QString WriteWinHelpProject(const QString& folder, bool withTopicFile = true, bool withContents = true) {
  Write(folder + u"/guide.hpj"_s,
        "[OPTIONS]\r\nTITLE=Field Guide\r\nHLP=out\\Guide.hlp\r\nBMROOT=pics\r\n\r\n"
        "[FILES]\r\nGUIDE.RTF\r\n\r\n"
        "[MAP]\r\n#define welcome 100\r\ntips\t101\r\n\r\n"
        "[WINDOWS]\r\nmain=\"Field Guide\",(0,0,700,600),0,(r16777215),(192,192,192),f3\r\n"
        "side=\"Side notes\",,0,(r12632256),(r16777215)\r\n");
  if (withTopicFile) Write(folder + u"/guide.rtf"_s, kTopics);
  if (withContents)
    Write(folder + u"/guide.cnt"_s, ":Base Guide.hlp\r\n:Title Field Guide\r\n1 Getting started\r\n2 Welcome=welcome\r\n"
                                  "2 Tips=tips@Guide.hlp\r\n");
  QImage picture(16, 8, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  QDir().mkpath(folder + u"/pics"_s);
  EXPECT_TRUE(picture.save(folder + u"/pics/dot.bmp"_s, "BMP"));
  // A file that only wears a picture's name is not copied.
  Write(folder + u"/pics/notes.bmp"_s, "private notes, not a picture");
  return folder + u"/guide.hpj"_s;
}

TEST_F(WinHelpImportRoadTest, AProjectFileBecomesANewProjectShowingItsFirstPage) {
  const QString source = tmp.path() + u"/winhelp"_s;
  const QString hpj = WriteWinHelpProject(source);
  Open();
  bool sawProjectStep = false;
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_PLEASE_CHOOSE_HELP_FILE"_s, Ok());
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(hpj));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_IMPORT_FINISHED"_s, Ok());
  dialogs->ExpectForm(u"frmImportWinHelp"_s, [&](QDialog& d) {
    auto& wizard = static_cast<TfrmImportWinHelp&>(d);
    EXPECT_EQ(wizard.windowTitle(), u"WinHelp Import Wizard"_s);
    wizard.btnNext->click();  // nothing chosen yet
    wizard.btnHPJ->click();
    EXPECT_EQ(wizard.fldHPJ->text(), hpj);
    Shot(&wizard, "winhelp_import_wizard_source");
    ExpectFitsSmallScreen(wizard, {wizard.btnPrevious, wizard.btnNext, wizard.btnCancel}, "winhelp, step 1");
    wizard.btnNext->click();
    sawProjectStep = wizard.pc->currentWidget() == wizard.tsFinish;
    EXPECT_EQ(wizard.fldProjectName->text(), u"Guide"_s);
    EXPECT_EQ(wizard.fldTitle->text(), u"Field Guide"_s);
    EXPECT_EQ(QDir::cleanPath(wizard.fldProjectDir->text()), QDir::cleanPath(source));
    Shot(&wizard, "winhelp_import_wizard_project");
    ExpectFitsSmallScreen(wizard, {wizard.btnPrevious, wizard.btnNext, wizard.btnCancel}, "winhelp, step 2");
    wizard.btnNext->click();
    return int(mrCancel);
  });
  Item("mnuImportWinHelp")->trigger();
  EXPECT_TRUE(sawProjectStep);
  EXPECT_TRUE(dialogs->AllConsumed());

  ASSERT_EQ(QFileInfo(dm->ProjectFile()).canonicalFilePath(), QFileInfo(source + u"/Guide.mdb"_s).canonicalFilePath());
  project = dm->ProjectFile();
  // Pages: two topics under the contents heading, the page without keywords a popup.
  EXPECT_EQ(Scalar(u"select group_concat(Title || '/' || ContextString || '/' || HelpID, '; ') from "
                   "(select * from Topics where PageType = 'T' order by Sequence)"_s)
                .toString(),
            u"Welcome/welcome/100; Tips/tips/101"_s);
  EXPECT_EQ(Scalar(u"select Title from Topics where ID = (select ParentID from Topics where ContextString = 'tips')"_s)
                .toString(),
            u"Getting started"_s);
  EXPECT_EQ(Scalar(u"select Title from Popups where ContextString = 'glossary'"_s).toString(), u"Glossary"_s);
  EXPECT_EQ(Scalar(u"select BrowseName || ':' || BrowseID from Topics where ContextString = 'tips'"_s).toString(),
            u"tour:2"_s);
  EXPECT_EQ(Scalar(u"select count(*) from KeysTopics where ContextString = 'welcome'"_s).toInt(), 2);
  // Links: a jump to a topic and one to a popup.
  EXPECT_EQ(Scalar(u"select group_concat(LinkToCS || '/' || LinkType, '; ') from (select * from Links where "
                   "LinkFromCS = 'welcome' order by LinkID)"_s)
                .toString(),
            u"tips/T; glossary/P"_s);
  // Windows, with the main window's colours as the pages' colours.
  EXPECT_EQ(Scalar(u"select Title || '/' || Width || '/' || BackColorNonscroll from Windows where lower(Name) = 'main'"_s)
                .toString(),
            u"Field Guide/700/12632256"_s);
  EXPECT_EQ(Scalar(u"select Title || '/' || BackColorScroll from Windows where Name = 'side'"_s).toString(),
            u"Side notes/12632256"_s);
  // Only real pictures are copied.
  EXPECT_TRUE(QFileInfo::exists(source + u"/Images/dot.bmp"_s));
  EXPECT_FALSE(QFileInfo::exists(source + u"/Images/notes.bmp"_s));
  // The first page is on screen: its text, its picture and its button; the
  // title band is its non-scrolling region.
  EXPECT_TRUE(BodyText().contains(u"Read the tips or look up a term."_s)) << BodyText().toStdString();
  EXPECT_FALSE(BodyText().contains(u"Welcome to the Field Guide"_s)) << BodyText().toStdString();
  EXPECT_FALSE(Scalar(u"select RVNonscroll from Topics where ContextString = 'welcome'"_s).isNull());
  // The picture became a page image and the button a macro button: two controls.
  int controls = 0;
  for (int i = 0; i < BodyEditor().RVData()->ItemCount(); ++i)
    if (BodyEditor().RVData()->GetItemStyle(i) == rv::rvsComponent) ++controls;
  EXPECT_EQ(controls, 2);
  Shot("winhelp_import_first_page");
}

// The demo's own WinHelp sources, imported back: the bulleted paragraphs of
// its welcome page are list items again, each with a bullet the editor can
// draw (the Unicode bullet in a font that has it, not a box), hanging left
// of its text.
// The demo (open in the window) copied and compiled to WinHelp sources by
// the real program, as a script would; the project file's path.
QString CompileDemoCopyToWinHelp(WinHelpImportRoadTest& t, const QString& demoProject, QString& printed) {
  const QString copy = t.Folder() + u"/demo-copy"_s;
  const QString demoFolder = QFileInfo(demoProject).absolutePath();
  for (QDirIterator it(demoFolder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
    const QString file = it.next();
    const QString to = copy + u'/' + QDir(demoFolder).relativeFilePath(file);
    QDir().mkpath(QFileInfo(to).absolutePath());
    if (!QFile::copy(file, to)) {
      printed = u"cannot copy "_s + file;
      return {};
    }
  }
  const QString copied = copy + u'/' + QFileInfo(demoProject).fileName();
  const QString settings = t.Folder() + u"/winhelp.ini"_s;
  Write(settings, "[Compile Options]\r\nFormatToCompileTo=winhelp\r\n");
  if (t.Run({copied, u"-compile="_s + settings}, printed) != 0) return {};
  QString hpj;
  for (QDirIterator it(copy + u"/WinHelp"_s, {u"*.hpj"_s}, QDir::Files); it.hasNext();) hpj = it.next();
  return hpj;
}

void WinHelpImportRoadTest::ImportThroughTheWizard(const QString& hpj) {
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_IMPORT_FINISHED"_s, Ok());
  dialogs->ExpectForm(u"frmImportWinHelp"_s, [&](QDialog& d) {
    auto& wizard = static_cast<TfrmImportWinHelp&>(d);
    wizard.fldHPJ->setText(hpj);
    wizard.btnNext->click();
    wizard.fldProjectDir->setText(tmp.path() + u"/imported"_s);
    wizard.btnNext->click();
    return int(mrCancel);
  });
  Item("mnuImportWinHelp")->trigger();
  ASSERT_TRUE(dialogs->AllConsumed());
  project = dm->ProjectFile();
  ASSERT_TRUE(project.startsWith(tmp.path() + u"/imported"_s)) << project.toStdString();
}

TEST_F(WinHelpImportRoadTest, TheDemosBulletedPageComesBackAsAList) {
  Open();
  QString printed;
  const QString hpj = CompileDemoCopyToWinHelp(*this, project, printed);
  ASSERT_FALSE(hpj.isEmpty()) << printed.toStdString();
  ImportThroughTheWizard(hpj);
  if (HasFatalFailure()) return;

  const int welcome = PageId(u"Welcome to Zeruzi"_s);
  ASSERT_GT(welcome, 0);
  Select(welcome);
  const rv::TCustomRVData& d = *BodyEditor().RVData();
  const rv::TRVStyle& style = *BodyEditor().Style();
  QStringList items;
  for (int i = 0; i < d.ItemCount(); ++i) {
    if (d.GetItem(i)->Kind() != rv::TRVItemKind::Marker) continue;
    const auto& marker = static_cast<const rv::TRVMarkerItemInfo&>(*d.GetItem(i));
    ASSERT_GE(marker.ListNo, 0);
    ASSERT_LT(marker.ListNo, style.ListStyles.size());
    const rv::TRVListLevel& level = style.ListStyles[marker.ListNo].Levels.value(marker.Level);
    EXPECT_EQ(marker.DisplayString, QString(QChar(0x2022))) << i;
    QFont font(level.Font.Name);
    EXPECT_TRUE(QFontMetrics(font).inFontUcs4(0x2022)) << QFontInfo(font).family().toStdString();
    // The text starts right of the bullet: the marker hangs in the indent.
    EXPECT_GT(level.LeftIndent + level.FirstIndent, level.MarkerIndent) << i;
    EXPECT_GE(level.LeftIndent + level.FirstIndent - level.MarkerIndent,
              QFontMetrics(font).horizontalAdvance(QChar(0x2022)))
        << i;
    if (i + 1 < d.ItemCount()) items << d.GetItemText(i + 1);
  }
  ASSERT_EQ(items.size(), 3) << BodyText().toStdString();
  EXPECT_EQ(items.first(), u"Read "_s);
  Shot("winhelp_import_bullets");
  // The imported project too, to compile to a web site and a PDF and look at.
  const QString shots = qEnvironmentVariable("ZERUZI_SCREENSHOT_DIR");
  if (!shots.isEmpty()) {
    QFile::remove(shots + u"/winhelp_import_bullets.mdb"_s);
    QFile::copy(project, shots + u"/winhelp_import_bullets.mdb"_s);
  }

  // The web site of the imported project gives the items as a bulleted list
  // (the browser draws the bullet left of the text), no stray control character.
  Close();
  const QString website = tmp.path() + u"/website.ini"_s;
  Write(website, "[Compile Options]\r\nFormatToCompileTo=website\r\n");
  ASSERT_EQ(RunProgram({project, u"-compile="_s + website}, printed), 0) << printed.toStdString();
  const QString html = FindCompiledPage(QFileInfo(project).absolutePath() + u"/Website"_s,
                                        [](const QString& text) { return text.contains(u"to see headings, lists"_s); });
  ASSERT_FALSE(html.isEmpty()) << printed.toStdString();
  const qsizetype read = html.indexOf(u"Read&nbsp;"_s);
  ASSERT_GT(read, 0) << html.toStdString();
  const qsizetype list = html.lastIndexOf(u"<ul"_s, read);
  const qsizetype item = html.lastIndexOf(u"<li"_s, read);
  EXPECT_GE(list, 0) << html.mid(read - 300, 400).toStdString();
  EXPECT_GT(item, list) << html.mid(read - 300, 400).toStdString();
  EXPECT_GT(html.indexOf(u"</ul>"_s, list), read);
  EXPECT_FALSE(html.contains(QChar(0x95)));
  EXPECT_FALSE(html.contains(u"&#149;"_s));
}

// The demo's logo is a PNG; the WinHelp compiler reads only bitmaps. Every
// picture a topic file names is a real 24-bit BMP in the folder the project
// file's BMROOT names, as large as the picture it was made from, and the
// sources imported back show the logo as a picture, not as its code text.
TEST_F(WinHelpImportRoadTest, TheDemosLogoGoesOutAsABitmapAndComesBackAsAPicture) {
  Open();
  const QString demoImages = QFileInfo(project).absolutePath() + u"/Images"_s;
  const QImage logo(demoImages + u"/zeruzi-logo.png"_s);
  ASSERT_FALSE(logo.isNull());
  QString printed;
  const QString hpj = CompileDemoCopyToWinHelp(*this, project, printed);
  ASSERT_FALSE(hpj.isEmpty()) << printed.toStdString();

  QFile hpjFile(hpj);
  ASSERT_TRUE(hpjFile.open(QIODevice::ReadOnly));
  const QString hpjText = QString::fromLatin1(hpjFile.readAll());
  const QRegularExpressionMatch root = QRegularExpression(uR"(BMROOT=([^\r\n]*))"_s).match(hpjText);
  ASSERT_TRUE(root.hasMatch()) << hpjText.toStdString();
  const QDir pictures(QDir(QFileInfo(hpj).absolutePath()).filePath(root.captured(1).replace(u'\\', u'/')));
  QStringList names;
  for (QDirIterator it(QFileInfo(hpj).absolutePath(), {u"*.rtf"_s}, QDir::Files); it.hasNext();) {
    QFile rtf(it.next());
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(rtf.readAll());
    for (auto m = QRegularExpression(uR"(\\\{bm[lcr] ([^\\}]+)\\\})"_s).globalMatch(text); m.hasNext();)
      names << m.next().captured(1);
  }
  ASSERT_EQ(names, QStringList{u"zeruzi-logo.bmp"_s});
  const QString bmp = pictures.filePath(names.first());
  QFile bmpFile(bmp);
  ASSERT_TRUE(bmpFile.open(QIODevice::ReadOnly)) << bmp.toStdString();
  const QByteArray header = bmpFile.read(30);
  ASSERT_EQ(header.left(2), QByteArray("BM"));
  EXPECT_EQ(quint8(header[28]) | quint8(header[29]) << 8, 24);  // bits per pixel
  const QImage written(bmp, "BMP");
  ASSERT_FALSE(written.isNull()) << bmp.toStdString();
  EXPECT_EQ(written.size(), logo.size());

  ImportThroughTheWizard(hpj);
  if (HasFatalFailure()) return;
  const int welcome = PageId(u"Welcome to Zeruzi"_s);
  ASSERT_GT(welcome, 0);
  Select(welcome);
  EXPECT_FALSE(BodyText().contains(u"{bm"_s)) << BodyText().toStdString();
  const TtqHotImage* picture = nullptr;
  const rv::TCustomRVData& d = *BodyEditor().RVData();
  for (int i = 0; i < d.ItemCount() && !picture; ++i)
    if (d.GetItem(i)->Kind() == rv::TRVItemKind::Control)
      picture = dynamic_cast<const TtqHotImage*>(static_cast<const rv::TRVControlItemInfo*>(d.GetItem(i))->Control.get());
  ASSERT_NE(picture, nullptr) << BodyText().toStdString();
  EXPECT_EQ(picture->ImageName, u"zeruzi-logo.bmp"_s);
  EXPECT_EQ(QSize(picture->ActualWidth, picture->ActualHeight), logo.size());
  EXPECT_FALSE(QImage(QFileInfo(project).absolutePath() + u"/Images/zeruzi-logo.bmp"_s).isNull());
  Shot("winhelp_import_demo_logo");
}

TEST_F(WinHelpImportRoadTest, ACompiledFileWithoutADecompilerMakesNothing) {
  const QString hlp = tmp.path() + u"/winhelp/Guide.hlp"_s;
  Write(hlp, "?_\x03\x00 not decompiled here");
  Open();
  const QString before = dm->ProjectFile();
  dialogs->Expect(TDialogKind::MessageBox, u"Settings/HELPDECO"_s, Ok());
  dialogs->ExpectForm(u"frmImportWinHelp"_s, [&](QDialog& d) {
    auto& wizard = static_cast<TfrmImportWinHelp&>(d);
    wizard.fldHLP->setText(hlp);
    wizard.btnNext->click();
    EXPECT_EQ(wizard.pc->currentWidget(), wizard.tsWinHelp);
    EXPECT_FALSE(QFileInfo::exists(wizard.WorkFolder));
    return int(mrCancel);
  });
  Item("mnuImportWinHelp")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_EQ(dm->ProjectFile(), before);
  EXPECT_EQ(QDir(tmp.path() + u"/winhelp"_s).entryList(QDir::Files), QStringList{u"Guide.hlp"_s});
}

// The decompiler runs through the process seam with an argument list and
// the work folder; what it writes there is imported, with the contents file
// that lies beside the compiled file, and the work folder goes afterwards.
TEST_F(WinHelpImportRoadTest, ACompiledFileIsDecompiledIntoTheWorkFolderAndImported) {
  const QString hlp = tmp.path() + u"/shipped/Guide.hlp"_s;
  Write(hlp, "?_\x03\x00 compiled help");
  Write(tmp.path() + u"/shipped/Guide.cnt"_s, ":Base Guide.hlp\r\n1 Start here\r\n2 Tips=tips\r\n2 Welcome=welcome\r\n");
  const QString decompiler = tmp.path() + u"/tools/helpdeco"_s;
  Write(decompiler, "#!/bin/sh\nexit 0\n");
  QFile::setPermissions(decompiler, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  IniWriteString(plIni.IniFile, u"Settings"_s, u"HELPDECO"_s, decompiler);
  auto runner = std::make_shared<FakeProcessRunner>();
  runner->OnRun = [](const FakeProcessRunner::TCall& call) {
    WriteWinHelpProject(call.workingDir, true, false);
    TProcessResult result;
    result.started = true;
    result.exitCode = 0;
    return result;
  };
  InstallProcessRunner(runner);
  Open();
  QString workFolder;
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_IMPORT_FINISHED"_s, Ok());
  dialogs->ExpectForm(u"frmImportWinHelp"_s, [&](QDialog& d) {
    auto& wizard = static_cast<TfrmImportWinHelp&>(d);
    workFolder = wizard.WorkFolder;
    wizard.fldHLP->setText(hlp);
    wizard.btnNext->click();
    EXPECT_EQ(wizard.pc->currentWidget(), wizard.tsFinish);
    EXPECT_EQ(wizard.fldProjectName->text(), u"Guide"_s);
    // Never the work folder: a folder named after the project in the projects folder.
    EXPECT_EQ(QDir::cleanPath(wizard.fldProjectDir->text()), QDir::cleanPath(WS_PROJECTS_FOLDER + u"/Guide"_s));
    wizard.btnNext->click();
    return int(mrCancel);
  });
  Item("mnuImportWinHelp")->trigger();
  InstallProcessRunner(nullptr);
  EXPECT_TRUE(dialogs->AllConsumed());
  ASSERT_EQ(runner->Calls.size(), 1);
  EXPECT_EQ(runner->Calls[0].program, decompiler);
  EXPECT_EQ(runner->Calls[0].args, (QStringList{hlp, u"/y"_s}));
  EXPECT_EQ(runner->Calls[0].workingDir, workFolder);
  EXPECT_FALSE(QFileInfo::exists(workFolder));
  project = dm->ProjectFile();
  EXPECT_EQ(QDir::cleanPath(project), QDir::cleanPath(WS_PROJECTS_FOLDER + u"/Guide/Guide.mdb"_s));
  // The order of the contents file beside the compiled file.
  EXPECT_EQ(Scalar(u"select group_concat(Title, '; ') from (select * from Topics where PageType = 'T' "
                   "order by Sequence)"_s)
                .toString(),
            u"Tips; Welcome"_s);
  EXPECT_EQ(Scalar(u"select Title from Topics where PageType = 'H'"_s).toString(), u"Start here"_s);
}

// Names that would leave the folder and the project open now are refused;
// the wizard stays for a correction.
TEST_F(WinHelpImportRoadTest, UnsafeNamesAndTheOpenProjectAreRefused) {
  const QString hpj = WriteWinHelpProject(tmp.path() + u"/refused"_s);
  Open();
  const QString open = dm->ProjectFile();
  dialogs->Expect(TDialogKind::MessageBox, u"cannot hold"_s, Ok());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_PROJECT_ALREADY_EXISTS"_s, Yes());
  dialogs->Expect(TDialogKind::MessageBox, u"is the one open now"_s, Ok());
  dialogs->ExpectForm(u"frmImportWinHelp"_s, [&](QDialog& d) {
    auto& wizard = static_cast<TfrmImportWinHelp&>(d);
    wizard.fldHPJ->setText(hpj);
    wizard.btnNext->click();
    wizard.fldProjectName->setText(u"../Guide"_s);
    wizard.btnNext->click();
    wizard.fldProjectName->setText(QFileInfo(open).completeBaseName());
    wizard.fldProjectDir->setText(QFileInfo(open).absolutePath());
    wizard.btnNext->click();
    EXPECT_EQ(wizard.pc->currentWidget(), wizard.tsFinish);
    return int(mrCancel);
  });
  Item("mnuImportWinHelp")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_EQ(dm->ProjectFile(), open);
  EXPECT_FALSE(QFileInfo::exists(tmp.path() + u"/Guide.mdb"_s));
}

TEST_F(WinHelpImportRoadTest, AMissingTopicFileLeavesNothingHalfMade) {
  const QString source = tmp.path() + u"/broken"_s;
  const QString hpj = WriteWinHelpProject(source, false);
  Open();
  const QString before = dm->ProjectFile();
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_WINHELP_RTF_NOT_FOUND"_s, Ok());
  dialogs->ExpectForm(u"frmImportWinHelp"_s, [&](QDialog& d) {
    auto& wizard = static_cast<TfrmImportWinHelp&>(d);
    wizard.fldHPJ->setText(hpj);
    wizard.btnNext->click();
    wizard.fldProjectDir->setText(source + u"/new"_s);
    wizard.btnNext->click();
    // The wizard stays open for another try.
    EXPECT_EQ(wizard.pc->currentWidget(), wizard.tsFinish);
    return int(mrCancel);
  });
  Item("mnuImportWinHelp")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_EQ(dm->ProjectFile(), before);
  EXPECT_FALSE(QFileInfo::exists(source + u"/new"_s));
}

}  // namespace
}  // namespace zeruzi::test
