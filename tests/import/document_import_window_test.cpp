// document_import_window_test.cpp
//
// File > Import > Html Files and MS Office Document, and File > Load Page
// From > RTF Document and Html, in the real main window on the demo project,
// used as a person would: the wizards' own checks, files chosen through the
// dialogs, the pages made and shown.
#include <QAction>
#include <QComboBox>
#include <QToolButton>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTest>
#include <QTreeWidget>

#include "app/globals.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "store/tq_dm.h"
#include "common/demo_window_test.h"
#include "common/small_screen.h"
#include "office_fixtures.h"
#include "mainwindow/tq_main_road.h"
#include "pages/tq_hot_image.h"
#include "formatdialogs/ui/format_bar.h"
#include "import/wizard_frame.h"
#include "import/htmlfiles/tq_import_html_files.h"
#include "import/office/topic_markers.h"
#include "import/office/tq_import_word.h"
#include "app/tq_smallforms.h"
#include "app/tntpxedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvstyle.h"
#include "platform/ui/scripted_responder.h"
#include "platform/richview/view/rvmirror.h"
#include "platform/richview/view/rvwidget.h"

#include <QApplication>
#include <QBuffer>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// Fixture for the import tests. ChaptersRtf and OfficeDocument supply the documents, Write puts
// input files under the test's temporary folder, and MarkerTitles reads the state of the markers
// step. A test queues the answers to dialogs first and then triggers the menu item; the wizard's
// script runs inside that trigger, so the database and the shown page can be checked right after
// it.
class DocumentImportWindowTest : public DemoWindowTest {
 protected:
  // Three bold-headed chapters split by page breaks, the second with a picture.
  QByteArray ChaptersRtf() {
    // The picture's 4 by 3 pixels must agree with \picw4\pich3 below. The goal size is in twips,
    // 20 to a point, so 600 by 450 asks for 30 by 22.5 points.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    image.save(&png, "PNG");
    // The adjacent literals join into one string before the hex digits are appended; RTF carries
    // picture data as hex text, hence toHex. The tests look up items by the exact chapter
    // sentences and expect the bold headings as marker titles, so a change of wording here has to
    // be carried through to them.
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n"
           "\\pard\\b Chapter One\\b0\\par\\pard First chapter text.\\par\n"
           "\\page\\pard\\b Chapter Two\\b0\\par\\pard Second chapter text.\\par\n"
           "\\pard{\\pict\\pngblip\\picw4\\pich3\\picwgoal600\\pichgoal450 " +
           png.data().toHex() +
           "}\\par\n"
           "\\page\\pard\\b Chapter Three\\b0\\par\\pard Third chapter text.\\par}";
  }
  // The document as LibreOffice saves it in format.
  QString OfficeDocument(const char* format) {
    // The converted file takes its name from this source: chapters.rtf becomes chapters.docx in
    // the same folder, which is the path returned at the end.
    const QString source = tmp.path() + u"/doc/chapters.rtf"_s;
    Write(source, ChaptersRtf());
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    // A profile of its own under the temporary folder keeps this run apart from a LibreOffice the
    // user may have open, which would otherwise take the request over or hold the profile's lock.
    run.start(u"soffice"_s, {u"--headless"_s, u"--norestore"_s, u"-env:UserInstallation=file://"_s + tmp.path() + u"/lo"_s,
                              u"--convert-to"_s, QString::fromLatin1(format), u"--outdir"_s, tmp.path() + u"/doc"_s, source});
    // The function returns a value, so the fatal ASSERT macros cannot be used here; after a
    // failure the path is still returned and the caller goes on with it. The limit is two minutes,
    // in milliseconds.
    EXPECT_TRUE(run.waitForFinished(120000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAll().toStdString();
    // format serves both as the conversion target and as the file extension, so it must be a plain
    // extension such as docx, without an export filter after a colon.
    return tmp.path() + u"/doc/chapters."_s + QString::fromLatin1(format);
  }
  static QStringList MarkerTitles(const TfrmImportWord& form, bool all) {
    QStringList titles;
    // The second argument is the title text whose markers are left out. An empty string leaves
    // none out, so with three chapters and the second ignored, all gives three titles and
    // otherwise two.
    for (const TTopicMarkerPlace& p : CollectTopicMarkers(*form.rvDOC.RVData(), all ? QString() : u"Ignore this Topic"_s))
      titles << p.title;
    return titles;
  }

  // Makes the parent folders first, so callers can name a file in a folder that does not exist
  // yet. A failed ASSERT leaves only this function; the calling test carries on.
  void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
};

// Walks the three steps of the HTML wizard, including both refusals to go on, and imports into the
// open project. The queued answers stand in the order the wizard asks for them: nothing chosen,
// the folder, then the missing project details.
TEST_F(DocumentImportWindowTest, HtmlFilesBecomePagesOfTheOpenProject) {
  Open();
  const QString folder = tmp.path() + u"/site"_s;
  QImage picture(10, 10, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  // QImage::save does not create folders, and the picture is saved before the first Write, so the
  // folder has to be made here.
  QDir().mkpath(folder);
  ASSERT_TRUE(picture.save(folder + u"/blue-square.png"_s));
  // The three pages cover the sources of a title. This one has a heading but no title element and
  // is listed by its file name as INTRO; intro.html gives its title element, Second; myPageName is
  // split at its capitals into MY PAGE NAME.
  Write(folder + u"/intro.htm"_s,
        "<html><body><h1>Welcome</h1><p>First page <img src=\"blue-square.png\"></p></body></html>");
  Write(folder + u"/intro.html"_s, "<html><head><title>Second</title></head><body><p>Second text</p></body></html>");
  Write(folder + u"/myPageName.htm"_s, "<html><body><h1>Mine</h1><p>My text</p></body></html>");
  Write(folder + u"/notes.txt"_s, "not a page");
  // The demo project has topics of its own, so the result is checked as a difference from this
  // count rather than as a fixed number.
  const int topicsBefore = Scalar(u"select count(*) from Topics"_s).toInt();

  dialogs->Expect(TDialogKind::MessageBox, u"IDS_SELECT_FILE_OR_ALL_HTML_FILES"_s, Ok());
  dialogs->Expect(TDialogKind::PickFolder, u"fdHtmlFiles"_s, Path(folder));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_ENTER_NEW_PROJECT_DETAILS"_s, Ok());
  dialogs->ExpectForm(u"frmImportHtmlFiles"_s, [&](QDialog& d) {
    auto& form = static_cast<TfrmImportHtmlFiles&>(d);
    EXPECT_EQ(form.windowTitle(), u"Import Html Files Wizard"_s);
    // With the field empty, Next uses up the queued message about selecting a file and the wizard
    // stays on its first page.
    form.fldFilename->clear();
    Click(form, "btnNext");
    EXPECT_EQ(form.pc->currentWidget(), form.tsPick);
    Click(form, "btnFolder");
    // The folder holds five files; the picture and notes.txt are left out, which leaves three.
    EXPECT_EQ(form.shList->count(), 3);  // the HTML files only
    // The pattern takes in intro.html as well as the two .htm files, as the three rows of the next
    // step show.
    form.fldFilename->setText(u"*.htm"_s);
    Shot(&form, "html-files-step1");
    ExpectFitsSmallScreen(form, {form.btnPrevious, form.btnNext, form.btnCancel}, "html files, step 1");
    Click(form, "btnNext");
    EXPECT_EQ(form.pc->currentWidget(), form.tsTopics);
    QStringList shown;
    // Column 1 holds the file name and column 0 the page title, so each row is compared as
    // file=title.
    for (int i = 0; i < form.vt->topLevelItemCount(); ++i)
      shown << form.vt->topLevelItem(i)->text(1) + u'=' + form.vt->topLevelItem(i)->text(0);
    EXPECT_EQ(shown, (QStringList{u"intro.htm=INTRO"_s, u"intro.html=Second"_s, u"myPageName.htm=MY PAGE NAME"_s}));
    // The author renames the first page in the title field.
    form.vt->setCurrentItem(form.vt->topLevelItem(0));
    // The typed keys replace the whole selected title, and the row in the tree has to follow while
    // typing, before Next is pressed.
    form.fldNewTitle->selectAll();
    QTest::keyClicks(form.fldNewTitle, u"Introduction"_s);
    EXPECT_EQ(form.vt->topLevelItem(0)->text(0), u"Introduction"_s);
    Shot(&form, "html-files-step2");
    ExpectFitsSmallScreen(form, {form.btnPrevious, form.btnNext, form.btnCancel}, "html files, step 2");
    Click(form, "btnNext");
    EXPECT_EQ(form.pc->currentWidget(), form.tsMethod);
    // The same button finishes the wizard; only its caption changes on the last step.
    EXPECT_EQ(form.btnNext->text(), u"&Finish"_s);
    // The new project without a name makes Next show the queued message and keep the wizard open.
    // The choice then goes back to the open project, so the last Next really imports.
    form.rbtnCreateProject->click();
    form.fldProjectName->clear();
    Click(form, "btnNext");  // a new project needs its details
    form.rbtnCurrenProject->click();
    Shot(&form, "html-files-step3");
    ExpectFitsSmallScreen(form, {form.btnPrevious, form.btnNext, form.btnCancel}, "html files, step 3");
    Click(form, "btnNext");
    return form.result();
  });
  Item("mnuImportHtmlFiles")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed());

  EXPECT_EQ(Scalar(u"select count(*) from Topics"_s).toInt(), topicsBefore + 3);
  const int intro = PageId(u"Introduction"_s);
  ASSERT_GT(intro, 0);
  EXPECT_EQ(Scalar(u"select ContextString from Topics where ID = ?"_s, {intro}).toString(), u"intro"_s);
  // Both intro.htm and intro.html would give the context string intro. The first file keeps it and
  // the second gets a number, intro1, so that links can tell the pages apart.
  EXPECT_EQ(Scalar(u"select ContextString from Topics where Title = 'Second'"_s).toString(), u"intro1"_s);
  EXPECT_GT(PageId(u"MY PAGE NAME"_s), 0);
  EXPECT_TRUE(QFileInfo::exists(QDir(plIni.DirSharedImages).filePath(u"blue-square.png"_s))) << plIni.DirSharedImages.toStdString();
  // The window shows the first imported page.
  EXPECT_TRUE(BodyText().contains(u"First page"_s)) << BodyText().toStdString();
  Shot("html-files-imported");
}

// The three chapters give three markers. The author ignores the second and renames the first, so
// two pages come out, and the text and picture of the ignored chapter end up in the first. This
// test runs soffice to make its document.
TEST_F(DocumentImportWindowTest, AnOfficeDocumentIsSplitAtTheMarkersTheAuthorKeeps) {
  Open();
  const QString document = OfficeDocument("docx");
  const int topicsBefore = Scalar(u"select count(*) from Topics"_s).toInt();
  const int picturesBefore = QDir(plIni.DirSharedImages).entryList(QDir::Files).size();

  // These answers belong to different moments: the message to Next without a document, the file to
  // the button beside the field, and the prompt to the marker menu's Edit Title.
  dialogs->Expect(TDialogKind::MessageBox, u"Please choose the MS Office document"_s, Ok());
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(document));
  dialogs->ExpectForm(u"TfrmGetResponse"_s, [](QDialog& d) {
    auto& prompt = static_cast<TfrmGetResponse&>(d);
    // The prompt starts with the marker's present title, so the author edits it rather than typing
    // it anew.
    EXPECT_EQ(prompt.editText->text(), u"Chapter One"_s);
    prompt.editText->setText(u"First Chapter"_s);
    return int(mrOk);
  });
  dialogs->ExpectForm(u"frmImportWord"_s, [&](QDialog& d) {
    auto& form = static_cast<TfrmImportWord&>(d);
    EXPECT_EQ(form.windowTitle(), u"Import MS Office Document"_s);
    form.show();
    Click(form, "btnNext");  // no document yet
    Shot(&form, "office-step1");
    ExpectFitsSmallScreen(form, {form.btnPrevious, form.btnNext, form.btnCancel}, "office, step 1");
    Click(form, "fldFileButton");
    EXPECT_EQ(form.pc->currentWidget(), form.tsTopicMarkers);
    EXPECT_EQ(MarkerTitles(form, true), (QStringList{u"Chapter One"_s, u"Chapter Two"_s, u"Chapter Three"_s}));
    // Lets the pending layout and painting happen before the screenshot and before ItemRect is
    // asked for positions to click on.
    QApplication::processEvents();
    Shot(&form, "office-step2");
    ExpectFitsSmallScreen(form, {form.btnPrevious, form.btnNext, form.btnCancel, form.btnAdd}, "office, step 2");
    // A click on the second marker opens the marker menu; the author ignores its page.
    const QList<TTopicMarkerPlace> places = CollectTopicMarkers(*form.rvDOC.RVData(), QString());
    // places counts from 0, so index 1 is Chapter Two. Its item number in the document leads to
    // the rectangle the view draws it in, and an empty rectangle would leave nothing to click on.
    const QRect second = form.rvDOCView->ItemRect(form.rvDOC.RVData(), places[1].itemNo);
    EXPECT_FALSE(second.isEmpty());
    QTest::mouseClick(form.rvDOCView->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_TRUE(form.popTopicMarker->isVisible());
    EXPECT_TRUE(form.mnuPopIgnorethisTopic->isEnabled());
    // The ampersands mark keyboard shortcuts in the captions and are taken out before comparing.
    // QStringList::value gives an empty string past the end, so a menu that is too short fails the
    // check instead of stopping the program.
    QStringList entries;
    for (const QAction* a : form.popTopicMarker->actions())
      if (!a->isSeparator()) entries << QString(a->text()).remove(u'&');
    EXPECT_EQ(entries.value(1), u"Ignore this Topic"_s);
    EXPECT_EQ(entries.value(2), u"Delete this Topic Marker"_s);
    // The menu was opened only to see its entries. The action is triggered directly and works on
    // the marker clicked just before.
    form.popTopicMarker->hide();
    form.mnuPopIgnorethisTopic->trigger();
    // The ignored marker remains in the document but is skipped by this listing, which leaves the
    // first and third.
    EXPECT_EQ(MarkerTitles(form, false), (QStringList{u"Chapter One"_s, u"Chapter Three"_s}));
    // The first marker gets a title of the author's.
    const QRect first = form.rvDOCView->ItemRect(form.rvDOC.RVData(), places[0].itemNo);
    // places was collected before the second marker was ignored. The first marker stands ahead of
    // that one, so its item number still holds.
    QTest::mouseClick(form.rvDOCView->viewport(), Qt::LeftButton, {}, first.center());
    form.popTopicMarker->hide();
    // Runs the queued TfrmGetResponse script, which puts First Chapter in place of Chapter One.
    form.mnuPopEditTitle->trigger();
    EXPECT_EQ(MarkerTitles(form, false), (QStringList{u"First Chapter"_s, u"Chapter Three"_s}));
    QApplication::processEvents();
    Shot(&form, "office-step2-checked");
    Click(form, "btnNext");
    EXPECT_EQ(form.pc->currentWidget(), form.tsMethod);
    Shot(&form, "office-step3");
    ExpectFitsSmallScreen(form, {form.btnPrevious, form.btnNext, form.btnCancel}, "office, step 3");
    // Neither choice of project is touched on this step, and the topic count below shows that the
    // pages go into the open project.
    Click(form, "btnNext");
    return form.result();
  });
  Item("mnuImportMSOffice")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed());

  // Three markers less the ignored one make two new pages.
  EXPECT_EQ(Scalar(u"select count(*) from Topics"_s).toInt(), topicsBefore + 2);
  const int first = PageId(u"First Chapter"_s);
  ASSERT_GT(first, 0);
  EXPECT_GT(PageId(u"Chapter Three"_s), 0);
  EXPECT_EQ(PageId(u"Chapter Two"_s), 0);
  // The page's title is also entered as its keyword, exactly once.
  EXPECT_EQ(Scalar(u"select count(*) from KeysTopics where Keyword = 'Chapter Three'"_s).toInt(), 1);
  // The only picture belongs to the ignored second chapter. It is still stored, since that
  // chapter's content stays in the page before it.
  EXPECT_EQ(QDir(plIni.DirSharedImages).entryList(QDir::Files).size(), picturesBefore + 1);
  // The window shows the first page, the ignored page's text in it, no marker.
  const QString body = BodyText();
  EXPECT_TRUE(body.contains(u"Second chapter text"_s)) << body.toStdString();
  EXPECT_FALSE(body.contains(u"BEGIN TOPIC"_s)) << body.toStdString();
  Shot("office-imported");
}

// The list markers a view draws, in order.
QStringList DrawnMarkers(const QTextDocument& shown) {
  QStringList markers;
  // A marker is found by a property of the fragment's character format, not by its text. Fragments
  // without the property give an empty string and are passed over, so a document without lists
  // returns an empty list.
  for (QTextBlock block = shown.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it)
      if (const QString m = it.fragment().charFormat().property(rv::RvMarkerText).toString(); !m.isEmpty()) markers << m;
  return markers;
}

// A Word document with a bulleted list, as LibreOffice saves it: the markers
// step draws the list's bullets, not the symbol face's codes as empty boxes,
// and so does the page made from it.
TEST_F(DocumentImportWindowTest, AWordListShowsItsBulletsInTheMarkersStepAndOnThePage) {
  Open();
  const QString html = tmp.path() + u"/doc/list.html"_s;
  Write(html, "<html><body><h1>Shopping</h1><p>Items:</p><ul><li>one</li><li>two</li></ul><p>End.</p></body></html>");
  QProcess run;
  run.setProcessChannelMode(QProcess::MergedChannels);
  // The part after the colon names the export filter, while the extension remains docx. That is
  // why the result is looked for as list.docx below and OfficeDocument, which reuses its argument
  // as the extension, is not called.
  run.start(u"soffice"_s, {u"--headless"_s, u"--norestore"_s, u"-env:UserInstallation=file://"_s + tmp.path() + u"/lo"_s,
                            u"--convert-to"_s, u"docx:MS Word 2007 XML"_s, u"--outdir"_s, tmp.path() + u"/doc"_s, html});
  ASSERT_TRUE(run.waitForFinished(120000));
  const QString document = tmp.path() + u"/doc/list.docx"_s;
  // The file itself is checked, since the import needs it, and what soffice printed is shown when
  // it is not there.
  ASSERT_TRUE(QFileInfo::exists(document)) << run.readAll().toStdString();
  // U+2022 is the bullet sign, expected once for each of the two list items, both in the wizard's
  // view and on the finished page.
  const QStringList bullets{QString(QChar(0x2022)), QString(QChar(0x2022))};

  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(document));
  dialogs->ExpectForm(u"frmImportWord"_s, [&](QDialog& d) {
    auto& form = static_cast<TfrmImportWord&>(d);
    form.show();
    Click(form, "fldFileButton");
    EXPECT_EQ(form.pc->currentWidget(), form.tsTopicMarkers);
    QApplication::processEvents();
    EXPECT_EQ(DrawnMarkers(*form.rvDOCView->document()), bullets);
    Shot(&form, "office-step2-bullets");
    // The first Next leaves the markers step for the method step, the second finishes the import.
    Click(form, "btnNext");
    Click(form, "btnNext");
    return form.result();
  });
  Item("mnuImportMSOffice")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed());
  const int page = PageId(u"Shopping"_s);
  ASSERT_GT(page, 0);
  // The page is selected explicitly, so the bullets are read from this page whatever the window
  // shows after the import.
  Select(page);
  EXPECT_EQ(DrawnMarkers(*Body()->document()), bullets);
  Shot("office-imported-bullets");
}

// The markers step's formatting bar changes the document before it is cut
// into pages: the first chapter's text made bold, 14 points, centred, red
// and a bulleted item comes into its page so.
TEST_F(DocumentImportWindowTest, TheFormattingBarChangesTheDocumentBeforeItIsCut) {
  Open();
  const QString rtf = tmp.path() + u"/doc/chapters.rtf"_s;
  Write(rtf, ChaptersRtf());
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(rtf));
  // The colour dialog opens only when btnTextColor is clicked; the same red, 200, 0, 0, is looked
  // for in the imported page at the end.
  dialogs->Expect(TDialogKind::Color, u"ColorDialog"_s, ColorAnswer(QColor(200, 0, 0)));
  dialogs->ExpectForm(u"frmImportWord"_s, [&](QDialog& d) {
    auto& form = static_cast<TfrmImportWord&>(d);
    Click(form, "fldFileButton");
    EXPECT_NE(form.FormatBar, nullptr);
    // The script returns an int, so an ASSERT cannot be used in it. The EXPECT records the failure
    // and this return keeps the null bar from being used.
    if (!form.FormatBar) return int(mrCancel);
    TFormatBar& bar = *form.FormatBar;
    for (QToolButton* b : {bar.btnBold, bar.btnItalic, bar.btnUnderline, bar.btnAlignLeft, bar.btnAlignCenter,
                           bar.btnAlignRight, bar.btnNumbering, bar.btnBullets, bar.btnBackColor, bar.btnTextColor}) {
      EXPECT_FALSE(b->toolTip().isEmpty()) << b->objectName().toStdString();
      // An ampersand would mean that a menu caption with its shortcut mark had been taken over as
      // the tooltip unchanged.
      EXPECT_FALSE(b->toolTip().contains(u'&')) << b->objectName().toStdString();
    }
    for (QToolButton* b : {bar.btnAlignCenter, bar.btnBullets, bar.btnNumbering, bar.btnTextColor})
      EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
    EXPECT_EQ(bar.cmbSizes->itemText(0), u"8"_s);
    EXPECT_EQ(bar.cmbSizes->itemText(bar.cmbSizes->count() - 1), u"72"_s);
    rv::TCustomRVData& data = *form.rvDOC.RVData();
    // The item number cannot be written down as a constant, because the document also holds
    // headings and topic markers as items. It stays -1 when the sentence is not found, and the
    // script then cancels.
    int first = -1;
    for (int i = 0; i < data.ItemCount(); ++i)
      if (data.GetItemText(i) == u"First chapter text."_s) first = i;
    EXPECT_GE(first, 0);
    if (first < 0) return int(mrCancel);
    // The bounds are pairs of item and offset. From 0 to the text's length, 19 characters here,
    // selects the whole sentence, so the character formats reach all of it.
    form.rvDOC.SetSelectionBounds(first, 0, first, int(data.GetItemText(first).size()));
    bar.btnBold->click();
    EXPECT_TRUE(bar.btnBold->isChecked());
    bar.cmbSizes->setCurrentIndex(bar.cmbSizes->findText(u"14"_s));
    // QComboBox sends activated only when a user chooses an entry; setCurrentIndex alone does not,
    // so the signal is sent by hand.
    emit bar.cmbSizes->activated(bar.cmbSizes->currentIndex());
    bar.btnTextColor->click();
    bar.btnAlignCenter->click();
    EXPECT_TRUE(bar.btnAlignCenter->isChecked());
    bar.btnBullets->click();
    EXPECT_TRUE(bar.btnBullets->isChecked());
    QApplication::processEvents();
    Shot(&form, "office-step2-format-bar");
    ExpectFitsSmallScreen(form, {form.btnPrevious, form.btnNext, form.btnCancel, form.btnAdd}, "office, format bar");
    // Formatting one paragraph must leave the topic markers alone, since the document is cut at
    // them next.
    EXPECT_EQ(MarkerTitles(form, true), (QStringList{u"Chapter One"_s, u"Chapter Two"_s, u"Chapter Three"_s}));
    Click(form, "btnNext");
    Click(form, "btnNext");
    return form.result();
  });
  Item("mnuImportMSOffice")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed());

  const int page = PageId(u"Chapter One"_s);
  ASSERT_GT(page, 0);
  Select(page);
  const rv::TCustomRVData& body = *BodyEditor().RVData();
  const rv::TRVStyle& style = *BodyEditor().Style();
  // found remains -1 if the sentence did not reach the page. markers counts list markers in the
  // whole body, so a bullet that spread to other paragraphs would show as more than one.
  int found = -1, markers = 0;
  for (int i = 0; i < body.ItemCount(); ++i) {
    if (body.GetItemText(i) == u"First chapter text."_s) found = i;
    if (body.GetItem(i)->Kind() == rv::TRVItemKind::Marker) ++markers;
  }
  ASSERT_GE(found, 0) << BodyText().toStdString();
  // The item holds only an index into the text styles of the editor it is shown in, so the font is
  // looked up in the body editor's style, not in the wizard's.
  const rv::TFontInfo& font = style.TextStyles[body.GetItemStyle(found)];
  EXPECT_TRUE(font.Style & rv::fsBold);
  EXPECT_EQ(font.Size, 14);
  EXPECT_EQ(font.Color, rv::QColorToTColor(QColor(200, 0, 0)));
  EXPECT_EQ(style.ParaStyles[body.GetItemPara(found)].Alignment, rv::rvaCenter);
  EXPECT_EQ(markers, 1);
  Shot("office-imported-formatted");
}

// An RTF file is read as it is; Add starts a page at the selection, titled
// with the selected text, and a marker the author deletes starts none.
TEST_F(DocumentImportWindowTest, AddAndDeleteMarkersInAnRtfFile) {
  // Starts with three markers, adds one and deletes one. Three pages are made: Chapter One,
  // Chapter Three and Closing words. The RTF needs no converter, so soffice is not used.
  Open();
  const QString rtf = tmp.path() + u"/doc/chapters.rtf"_s;
  Write(rtf, ChaptersRtf());
  const int topicsBefore = Scalar(u"select count(*) from Topics"_s).toInt();
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(rtf));
  dialogs->ExpectForm(u"TfrmGetResponse"_s, [](QDialog& d) {
    auto& prompt = static_cast<TfrmGetResponse&>(d);
    // Add offers the selected text as the new page's title; the script replaces it, and the marker
    // carries the replacement.
    EXPECT_EQ(prompt.editText->text(), u"Third chapter text."_s);
    prompt.editText->setText(u"Closing words"_s);
    return int(mrOk);
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_SELECT_TOPIC_MARKER"_s, Ok());
  dialogs->ExpectForm(u"frmImportWord"_s, [&](QDialog& d) {
    auto& form = static_cast<TfrmImportWord&>(d);
    Click(form, "fldFileButton");
    EXPECT_EQ(MarkerTitles(form, true), (QStringList{u"Chapter One"_s, u"Chapter Two"_s, u"Chapter Three"_s}));
    rv::TCustomRVData& data = *form.rvDOC.RVData();
    int third = -1;
    for (int i = 0; i < data.ItemCount(); ++i)
      if (data.GetItemText(i) == u"Third chapter text."_s) third = i;
    EXPECT_GE(third, 0);
    if (third < 0) return int(mrCancel);
    form.rvDOC.SetSelectionBounds(third, 0, third, int(data.GetItemText(third).size()));
    Click(form, "btnAdd");
    // The titles come in document order. The new marker is last because the selected sentence
    // follows the third chapter's heading.
    EXPECT_EQ(MarkerTitles(form, true),
              (QStringList{u"Chapter One"_s, u"Chapter Two"_s, u"Chapter Three"_s, u"Closing words"_s}));
    // Delete the second marker; with the caret on text the menu asks for a marker first.
    const QList<TTopicMarkerPlace> places = CollectTopicMarkers(data, QString());
    // The delete command works on the selected marker, so the marker is selected as a control
    // first. The places are collected afresh after Add, since the insertion can shift item
    // numbers.
    form.rvDOC.SelectControl(TopicMarkerAt(data, places[1].itemNo));
    form.mnuPopDeletethisTopicMarker->trigger();
    EXPECT_EQ(MarkerTitles(form, true), (QStringList{u"Chapter One"_s, u"Chapter Three"_s, u"Closing words"_s}));
    // Start and end are the same, which sets the caret and selects nothing. With no marker
    // selected the command shows the queued message and deletes nothing, so the three titles
    // remain.
    form.rvDOC.SetSelectionBounds(third, 0, third, 0);
    form.mnuPopDeletethisTopicMarker->trigger();
    Click(form, "btnNext");
    Click(form, "btnNext");
    return form.result();
  });
  Item("mnuImportMSOffice")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_EQ(Scalar(u"select count(*) from Topics"_s).toInt(), topicsBefore + 3);
  EXPECT_GT(PageId(u"Closing words"_s), 0);
  EXPECT_EQ(PageId(u"Chapter Two"_s), 0);
}

// The author may type the document's path instead of picking it; Next
// without one says what to do, and the markers step fits a 1400x900 screen.
TEST_F(DocumentImportWindowTest, ATypedPathIsReadAndTheMarkersStepFitsTheScreen) {
  // The two messages come in this order: Next with an empty field, then Next with a path where no
  // file exists. Both leave the wizard on its first step; only the right path opens the markers
  // step.
  Open();
  const QString rtf = tmp.path() + u"/doc/chapters.rtf"_s;
  Write(rtf, ChaptersRtf());
  dialogs->Expect(TDialogKind::MessageBox, u"Please choose the MS Office document"_s, Ok());
  dialogs->Expect(TDialogKind::MessageBox, u"There is no document at"_s, Ok());
  dialogs->ExpectForm(u"frmImportWord"_s, [&](QDialog& d) {
    auto& form = static_cast<TfrmImportWord&>(d);
    Click(form, "btnNext");
    QTest::keyClicks(form.fldFile, rtf + u".missing"_s);
    Click(form, "btnNext");
    EXPECT_EQ(form.pc->currentWidget(), form.tsPick);
    // keyClicks adds to what the field holds, so the wrong path has to be cleared before the right
    // one is typed.
    form.fldFile->clear();
    QTest::keyClicks(form.fldFile, rtf);
    EXPECT_EQ(form.fldFile->text(), rtf);
    Click(form, "btnNext");
    EXPECT_EQ(form.pc->currentWidget(), form.tsTopicMarkers);
    EXPECT_EQ(MarkerTitles(form, true), (QStringList{u"Chapter One"_s, u"Chapter Two"_s, u"Chapter Three"_s}));
    QCoreApplication::processEvents();
    // 860 leaves 40 of the 900 pixels free. The minimum size is checked as well, because a window
    // cannot be made smaller than its layout allows.
    EXPECT_LE(form.frameGeometry().height(), 860);
    EXPECT_LE(form.minimumSizeHint().height(), 860);
    // The lower edge of the Next button in the form's own coordinates, which must lie within the
    // form for the button to be fully visible.
    const QPoint bottom = form.btnNext->mapTo(&form, QPoint(0, form.btnNext->height()));
    EXPECT_LE(bottom.y(), form.height());
    return int(mrCancel);
  });
  Item("mnuImportMSOffice")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed());
  for (const auto& record : dialogs->Shown())
    EXPECT_NE(record.request.text, GetUIText(u"IDS_SELECT_MSOFFICE_DOC_TO_IMPORT"_s));
}

// A wizard that grows for a step stays on the screen: on 1280x800 (less a
// task bar) the Office import's step 1, centred, grows to the markers step
// and moves up so that its buttons stay above the screen's edge.
TEST(WizardStepGeometry, AGrowingStepStaysOnTheScreen) {
  // 760 is 800 less 40 for the task bar. The frame stands outside the window's rectangle, 30 above
  // and 4 on the other sides, so a window's own area may reach from 30 down to 756.
  const QRect screen(0, 0, 1280, 760);
  const QMargins frame(4, 30, 4, 4);
  const struct {
    const char* name;
    // First case: 680 high from 270 would end at 950, so the top moves to 756 - 680 = 76. Third
    // case: the height is cut to 760 - 30 - 4 = 726 and starts at 30. Fourth case: the left edge
    // becomes 1280 - 4 - 900 = 376.
    QRect current;
    QSize wanted;
    QRect expected;
  } cases[] = {
      {"grows below the edge: moves up", {340, 270, 600, 260}, {900, 680}, {340, 76, 900, 680}},
      {"fits where it is", {100, 100, 600, 260}, {600, 460}, {100, 100, 600, 460}},
      {"taller than the screen: as tall as it can be", {100, 100, 600, 260}, {900, 1000}, {100, 30, 900, 726}},
      {"past the right edge: moves left", {900, 50, 600, 260}, {900, 680}, {376, 50, 900, 680}},
      {"above the screen: moves down", {100, -50, 600, 260}, {600, 260}, {100, 30, 600, 260}},
  };
  for (const auto& c : cases) {
    const QRect placed = WizardStepGeometry(c.current, c.wanted, screen, frame);
    EXPECT_EQ(placed, c.expected) << c.name;
    // WizardStepGeometry returns the area without its frame; the margins are added again here to
    // check that the title bar and borders are on the screen too.
    EXPECT_TRUE(screen.contains(placed.marginsAdded(frame))) << c.name;
  }
}

// The search path is pointed at the test's temporary folder, so no converter is found there. The
// wizard has to name the OfficeConverter setting, stay on the first step with an empty field, and
// add no topic.
TEST_F(DocumentImportWindowTest, WithoutTheConverterTheMessageNamesTheSettingAndNothingIsImported) {
  Open();
  const QString document = tmp.path() + u"/plain.odt"_s;
  // The content is no real document; the conversion fails before it matters, and only the .odt
  // extension asks for a converter.
  Write(document, "not read");
  const int topicsBefore = Scalar(u"select count(*) from Topics"_s).toInt();
  // The search path belongs to the whole process, and other tests here start soffice through it.
  // It is kept and put back right after the trigger, before any check that could end the test.
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", tmp.path().toUtf8());
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(document));
  dialogs->Expect(TDialogKind::MessageBox, u"OfficeConverter"_s, Ok());
  dialogs->ExpectForm(u"frmImportWord"_s, [&](QDialog& d) {
    auto& form = static_cast<TfrmImportWord&>(d);
    Click(form, "fldFileButton");
    EXPECT_EQ(form.pc->currentWidget(), form.tsPick);
    EXPECT_TRUE(form.fldFile->text().isEmpty());
    Click(form, "btnCancel");
    return form.result();
  });
  Item("mnuImportMSOffice")->trigger();
  qputenv("PATH", path);
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_EQ(Scalar(u"select count(*) from Topics"_s).toInt(), topicsBefore);
}

// A new project for the import: an existing one is replaced only when the
// author says so, the open project's own file never, and the pages go into
// the new project, which the window then shows.
TEST_F(DocumentImportWindowTest, HtmlFilesIntoANewProject) {
  Open();
  // project is pointed at the new file further down, so the demo's path is kept apart for the
  // wizard's fields.
  const QString demo = project;
  const int demoTopics = Scalar(u"select count(*) from Topics"_s).toInt();
  const QString folder = tmp.path() + u"/site"_s;
  Write(folder + u"/guide.htm"_s, "<html><head><title>Guide</title></head><body><p>Guide text</p></body></html>");
  const QString target = tmp.path() + u"/Made"_s;
  // Any content will do, since the wizard only has to find a file of that name. The same bytes are
  // read back afterwards to show that No left it untouched.
  Write(target + u"/Taken.mdb"_s, "someone's project");

  dialogs->Expect(TDialogKind::MessageBox, u"This is the project that is open now"_s, Ok());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_PROJECT_ALREADY_EXISTS"_s, No());
  dialogs->ExpectForm(u"frmImportHtmlFiles"_s, [&](QDialog& d) {
    auto& form = static_cast<TfrmImportHtmlFiles&>(d);
    form.SetFolder(folder);
    Click(form, "btnNext");
    Click(form, "btnNext");
    form.rbtnCreateProject->click();
    // The base name here and the folder below together make the path of the open project. The
    // wizard must refuse it outright with a message, without offering to replace it.
    form.fldProjectName->setText(QFileInfo(demo).completeBaseName());
    form.fldTitle->setText(u"Made by import"_s);
    form.fldProjectDir->setText(QFileInfo(demo).absolutePath());
    Click(form, "btnNext");  // the open project
    form.fldProjectName->setText(u"Taken"_s);
    form.fldProjectDir->setText(target);
    Click(form, "btnNext");  // exists: the author says No
    EXPECT_EQ(form.pc->currentWidget(), form.tsMethod);
    form.fldProjectName->setText(u"Fresh"_s);
    Shot(&form, "html-files-new-project");
    Click(form, "btnNext");
    return form.result();
  });
  Item("mnuImportHtmlFiles")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed());

  QFile taken(target + u"/Taken.mdb"_s);
  ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
  EXPECT_EQ(taken.readAll(), QByteArray("someone's project"));
  // Counted while project still names the demo: the import into another project must not add
  // topics to it. This check therefore has to come before project is changed.
  EXPECT_EQ(Scalar(u"select count(*) from Topics"_s).toInt(), demoTopics);
  ASSERT_EQ(QFileInfo(dm->ProjectFile()).absoluteFilePath(), QFileInfo(target + u"/Fresh.mdb"_s).absoluteFilePath());
  // The page lookup below must search the project just made, so the fixture is pointed at it
  // first.
  project = dm->ProjectFile();
  EXPECT_GT(PageId(u"Guide"_s), 0);
  EXPECT_TRUE(BodyText().contains(u"Guide text"_s)) << BodyText().toStdString();
}

// Loads an RTF file over an existing page, takes it back with one undo, then loads an HTML file
// over the same page. The second load is kept and must survive leaving the page and coming back.
TEST_F(DocumentImportWindowTest, LoadPageFromRtfAndHtmlReplacesTheBodyAsOneStep) {
  Open();
  const int page = PageId(u"Welcome to Zeruzi"_s);
  ASSERT_GT(page, 0);
  Select(page);
  const QString before = BodyText();
  // An empty body would spoil a later check: every string contains the empty string, so the test
  // that the old text is gone could not pass.
  ASSERT_FALSE(before.isEmpty());
  const QString rtf = tmp.path() + u"/doc/chapters.rtf"_s;
  Write(rtf, ChaptersRtf());
  const QString html = tmp.path() + u"/web/page.htm"_s;
  QImage picture(6, 6, QImage::Format_RGB32);
  picture.fill(Qt::green);
  QDir().mkpath(tmp.path() + u"/web"_s);
  ASSERT_TRUE(picture.save(tmp.path() + u"/web/green-dot.png"_s));
  Write(html, "<html><body><p>Loaded from <a href=\"https://example.org/x\">the web</a></p>"
              "<p><img src=\"green-dot.png\"></p></body></html>");
  // Counted after the source files are written but before any load, so the difference shows just
  // the picture taken from the RTF.
  const int picturesBefore = QDir(plIni.DirSharedImages).entryList(QDir::Files).size();

  EXPECT_TRUE(Item("mnuLoadPageFromRTF")->isVisible());
  EXPECT_TRUE(Item("mnuLoadPageFromRTF")->isEnabled());
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(rtf));
  Item("mnuLoadPageFromRTF")->trigger();
  EXPECT_TRUE(BodyText().startsWith(u"Chapter One"_s)) << BodyText().toStdString();
  EXPECT_TRUE(BodyText().contains(u"Third chapter text."_s));
  EXPECT_FALSE(BodyText().contains(before.left(20)));
  EXPECT_EQ(QDir(plIni.DirSharedImages).entryList(QDir::Files).size(), picturesBefore + 1);
  Shot("load-page-from-rtf");
  // One undo step gives the page back.
  StartOfBody();
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(BodyText(), before);

  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(html));
  Item("mnuLoadPageFromHtml")->trigger();
  EXPECT_TRUE(BodyText().startsWith(u"Loaded from the web"_s)) << BodyText().toStdString();
  EXPECT_TRUE(QFileInfo::exists(QDir(plIni.DirSharedImages).filePath(u"green-dot.png"_s)));
  // The address in the HTML becomes a row in the Links table, not just blue text on the page.
  EXPECT_EQ(Scalar(u"select LinkType from Links where LinkToCS = 'https://example.org/x'"_s).toString(), u"I"_s);
  // The page was saved: loading it again shows the file's text.
  Select(PageId(u"Writing your help"_s));
  Select(page);
  EXPECT_TRUE(BodyText().startsWith(u"Loaded from the web"_s)) << BodyText().toStdString();
  EXPECT_TRUE(dialogs->AllConsumed());
}


// The items of a document of a kind, in order (cells left out).
template <typename F>
QList<int> ItemsWhere(rv::TCustomRVData& data, F wanted) {
  QList<int> found;
  for (int i = 0; i < data.ItemCount(); ++i)
    if (wanted(data.GetItem(i))) found << i;
  return found;
}

// An HTML page whose navigation picture is a link and whose other picture is
// missing, imported through the wizard into the demo: the picture stays a
// link the author can follow with Ctrl+click and the compile writes; the
// missing one keeps its place as the red "?!" of its size.
TEST_F(DocumentImportWindowTest, HtmlFilesKeepLinkedPicturesAndMarkMissingOnes) {
  Open();
  const QString folder = tmp.path() + u"/linked"_s;
  QDir().mkpath(folder);
  QImage arrow(12, 12, QImage::Format_RGB32);
  // A plain colour is enough, since the test follows the picture's link and not its pixels.
  arrow.fill(QColor(0, 160, 0));
  ASSERT_TRUE(arrow.save(folder + u"/next.png"_s));
  // two.htm is in the same folder and is imported along with this page, so its link can be turned
  // into a link between topics. gone.png is never written; its 30 by 20 size comes from the
  // attributes alone.
  Write(folder + u"/one.htm"_s,
        "<html><head><title>Linked One</title></head><body><p>One text <a href=\"two.htm\"><img src=\"next.png\" "
        "alt=\"Next\"></a> then <img src=\"gone.png\" width=\"30\" height=\"20\"></p></body></html>");
  Write(folder + u"/two.htm"_s, "<html><head><title>Linked Two</title></head><body><p>Two text</p></body></html>");

  dialogs->ExpectForm(u"frmImportHtmlFiles"_s, [&](QDialog& d) {
    auto& form = static_cast<TfrmImportHtmlFiles&>(d);
    form.SetFolder(folder);
    Click(form, "btnNext");
    Click(form, "btnNext");
    form.rbtnCurrenProject->click();
    Click(form, "btnNext");
    return form.result();
  });
  Item("mnuImportHtmlFiles")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  const int one = PageId(u"Linked One"_s), two = PageId(u"Linked Two"_s);
  ASSERT_GT(one, 0);
  ASSERT_GT(two, 0);
  // The context string is given at import, so it is read back instead of being written into the
  // test; the link's target and the compiled file name are both compared with it.
  const QString twoCs = Scalar(u"select ContextString from Topics where ID = ?"_s, {two}).toString();
  Select(one);
  rv::TCustomRVData& data = *BodyEditor().RVData();
  const QList<int> linked = ItemsWhere(data, [](rv::TCustomRVItemInfo* item) {
    return item->Kind() == rv::TRVItemKind::HotPicture;
  });
  ASSERT_EQ(linked.size(), 1) << BodyText().toStdString();
  // The picture item keeps the LinkID as text in its Tag, and the Links row of that number holds
  // the target's context string.
  const QString tag = data.GetItem(linked[0])->Tag;
  EXPECT_EQ(Scalar(u"select LinkToCS from Links where LinkID = ?"_s, {tag.toInt()}).toString(), twoCs);
  // The missing picture: the red frame of the size the page gave it.
  const QList<int> plain = ItemsWhere(data, [](rv::TCustomRVItemInfo* item) {
    return item->Kind() == rv::TRVItemKind::Picture;
  });
  // Linked pictures have a kind of their own, so just the missing one is counted here.
  ASSERT_EQ(plain.size(), 1);
  const QImage missing = static_cast<rv::TRVGraphicItemInfo*>(data.GetItem(plain[0]))->Graphic.Image();
  EXPECT_EQ(missing.size(), QSize(30, 20));
  EXPECT_EQ(QColor(missing.pixel(0, 0)), QColor(255, 0, 0));
  // The image runs from 0 to 29 across and 0 to 19 down, so this is the middle of the bottom edge.
  // With the corner above it shows that the frame is drawn at the full size.
  EXPECT_EQ(QColor(missing.pixel(15, 19)), QColor(255, 0, 0));
  Shot("html-files-linked-picture");

  // Ctrl+click on the picture opens the page it links to.
  const QPoint at = Body()->ItemRect(&data, linked[0]).center();
  QTest::mouseClick(Body()->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
  // Handles what the click may have put in the event queue before the loaded topic is read.
  QCoreApplication::processEvents();
  EXPECT_EQ(I_V5_CURRENTLY_LOADED_TOPIC_ID, two) << "Ctrl+click followed the picture's link";
  // The window gives up the project before the compiler opens the same file.
  Close();

  QString printed;
  ASSERT_EQ(CompileToHtmlHelp(project, printed), 0) << printed.toStdString();
  const QString page = FindCompiledPage(QFileInfo(project).absolutePath() + u"/HtmlHelp"_s,
                                        [](const QString& html) { return html.contains(u"One text"_s); });
  // The anchor must stand directly around the image, with nothing but white space between them. %1
  // is the second page's context string, and the file may end in .htm or .html.
  const QRegularExpression pictureLink(u"<a [^>]*href=\"%1\\.html?\"[^>]*>\\s*<img "_s.arg(twoCs));
  EXPECT_TRUE(pictureLink.match(page).hasMatch()) << page.toStdString();
}

// A page this program wrote, imported back as an HTML file: its title goes
// back into the non-scrolling region, the body does not repeat it, and the
// two layout divisions of the written page do not become anchors.
TEST_F(DocumentImportWindowTest, HtmlFilesGiveOurOwnPageItsTitleRegionBack) {
  // A round trip: the demo is compiled, one written page is copied out and imported again as a new
  // topic. The window is closed for the compile and opened again for the import.
  Open();
  const QString demo = project;
  const int welcome = PageId(u"Welcome to Zeruzi"_s);
  ASSERT_GT(welcome, 0);
  const QString cs = Scalar(u"select ContextString from Topics where ID = ?"_s, {welcome}).toString();
  Close();
  QString printed;
  ASSERT_EQ(CompileToHtmlHelp(demo, printed), 0) << printed.toStdString();
  const QString folder = tmp.path() + u"/own"_s;
  QDir().mkpath(folder);
  QString written;
  for (const QString& name : QDir(QFileInfo(demo).absolutePath() + u"/HtmlHelp"_s).entryList({cs + u".htm*"_s}))
    written = QFileInfo(demo).absolutePath() + u"/HtmlHelp/"_s + name;
  ASSERT_FALSE(written.isEmpty());
  {
    QFile f(written);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Makes sure the written page has the layout division at all; without it the later checks for
    // a missing anchor would pass without showing anything.
    ASSERT_TRUE(f.readAll().contains("TQNonScroll"));
  }
  ASSERT_TRUE(QFile::copy(written, folder + u"/back.htm"_s));
  Open();
  // The imported page has the same title as the one it was made from, so it cannot be found by
  // title. It is taken as the topic with the highest ID, which must be greater than the highest
  // before.
  const int before = Scalar(u"select max(ID) from Topics"_s).toInt();
  dialogs->ExpectForm(u"frmImportHtmlFiles"_s, [&](QDialog& d) {
    auto& form = static_cast<TfrmImportHtmlFiles&>(d);
    form.SetFolder(folder);
    Click(form, "btnNext");
    Click(form, "btnNext");
    form.rbtnCurrenProject->click();
    Click(form, "btnNext");
    return form.result();
  });
  Item("mnuImportHtmlFiles")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  const int back = Scalar(u"select max(ID) from Topics"_s).toInt();
  ASSERT_GT(back, before);
  // coalesce turns a NULL Bookmarks field into an empty string, so a page without bookmarks
  // passes.
  EXPECT_EQ(Scalar(u"select coalesce(Bookmarks, '') from Topics where ID = ?"_s, {back}).toString().contains(u"TQ"_s),
            false);
  Select(back);
  const QString region = window->PageEditors->rvNonscroll.RVData()->GetPlainText().simplified();
  EXPECT_EQ(region, u"Welcome to Zeruzi"_s);
  EXPECT_FALSE(BodyText().simplified().startsWith(u"Welcome to Zeruzi"_s)) << BodyText().toStdString();
  // Nothing of the page is an anchor named after the written layout.
  QStringList anchors;
  // The callback gets the data that holds the item along with its number there, so the item must
  // be asked of d. Returning true goes on to the next one.
  BodyEditor().RVData()->ForEachItem([&](rv::TCustomRVData* d, int i) {
    if (d->GetItem(i)->Kind() == rv::TRVItemKind::Control) anchors << static_cast<rv::TRVControlItemInfo*>(d->GetItem(i))->Control->Hint;
    return true;
  });
  EXPECT_FALSE(anchors.contains(u"TQNonScroll"_s)) << anchors.join(u", "_s).toStdString();
  EXPECT_FALSE(anchors.contains(u"TQScroll"_s)) << anchors.join(u", "_s).toStdString();
  Shot("html-files-own-page");
}

// A manual's RTF with headings in a list level without numbers, a bookmark
// and a Windows metafile, loaded with File > Load Page From > RTF Document:
// the level prints nothing, the bookmark is an anchor under its own name that
// the compiled page carries, and the metafile is a picture of its colour.
TEST_F(DocumentImportWindowTest, LoadPageFromRtfKeepsBookmarksDrawsMetafilesAndLevelsWithoutNumbers) {
  Open();
  const int page = PageId(u"Welcome to Zeruzi"_s);
  ASSERT_GT(page, 0);
  Select(page);
  const QString rtf = tmp.path() + u"/doc/manual.rtf"_s;
  // An icon that is clear but for its middle.
  QImage icon(8, 8, QImage::Format_ARGB32);
  icon.fill(Qt::transparent);
  // Only the pixels 3 and 4 in each direction are filled, so the corner at 0, 0 is transparent and
  // can show which background the icon is given.
  for (int y = 3; y < 5; ++y)
    for (int x = 3; x < 5; ++x) icon.setPixel(x, y, qRgb(200, 0, 0));
  QBuffer iconPng;
  iconPng.open(QIODevice::WriteOnly);
  icon.save(&iconPng, "PNG");
  // Both list levels use \levelnfc255, which in RTF means no number. The paragraphs reach the list
  // through \ls1, which the override table ties to listid7. The bookmark surrounds the first
  // heading, and the metafile comes before the icon, the order in which they are checked below.
  Write(rtf, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n"
             "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc255\\levelstartat1{\\leveltext\\'01\\'00;}"
             "{\\levelnumbers;}\\li0\\fi0}{\\listlevel\\levelnfc255\\levelstartat1{\\leveltext\\'01\\'02;}"
             "{\\levelnumbers\\'01;}\\li360\\fi0}\\listid7}}\n"
             "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}\n"
             "\\pard\\ls1\\ilvl0\\b {\\*\\bkmkstart setup}Setting up{\\*\\bkmkend setup}\\b0\\par\n"
             "\\pard Some text.\\par\n"
             "\\pard\\ls1\\ilvl1\\b Second level\\b0\\par\n"
             "\\pard{\\pict\\wmetafile8\\picw3528\\pich1764\\picwgoal1500\\pichgoal750 " +
                 RectangleWmf().toHex() + "}\\par\n\\pard{\\pict\\pngblip\\picw8\\pich8 " + iconPng.data().toHex() +
                 "}\\par}");
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(rtf));
  Item("mnuLoadPageFromRTF")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  const QString text = BodyText();
  EXPECT_TRUE(text.startsWith(u"Setting up"_s)) << text.toStdString();
  EXPECT_FALSE(text.contains(u":s"_s)) << text.toStdString();
  rv::TCustomRVData& data = *BodyEditor().RVData();
  // A level without a number must not leave a marker item either, not even an empty one.
  EXPECT_TRUE(ItemsWhere(data, [](rv::TCustomRVItemInfo* item) { return item->Kind() == rv::TRVItemKind::Marker; })
                  .isEmpty());
  // The metafile is a page image of the project's pictures, drawn in its
  // blue; the icon's clear corners show the page's white, not black.
  QList<QImage> shown;
  for (int i : ItemsWhere(data, [](rv::TCustomRVItemInfo* item) { return item->Kind() == rv::TRVItemKind::Control; })) {
    // Anchors are control items too, so the kind alone does not prove a picture. dynamic_cast
    // gives null for the others and they are passed over.
    auto* image = dynamic_cast<TtqHotImage*>(static_cast<rv::TRVControlItemInfo*>(data.GetItem(i))->Control.get());
    if (image) shown << QImage(QDir(plIni.DirSharedImages).filePath(image->ImageName));
  }
  ASSERT_EQ(shown.size(), 2);
  // Allows each colour channel to differ by up to 23, so a blue of 0xC0, or 192, passes from 169
  // to 215. The picture has been drawn and stored, so an exact match is not asked for.
  const auto near = [](QRgb pixel, QColor wanted) {
    const QColor c(pixel);
    return std::abs(c.red() - wanted.red()) < 24 && std::abs(c.green() - wanted.green()) < 24 &&
           std::abs(c.blue() - wanted.blue()) < 24;
  };
  ASSERT_FALSE(shown[0].isNull());
  // The middle of the picture is tested, well away from edges where the drawing may blend with the
  // background.
  EXPECT_TRUE(near(shown[0].pixel(shown[0].width() / 2, shown[0].height() / 2), QColor(0x30, 0x60, 0xC0)))
      << QColor(shown[0].pixel(shown[0].width() / 2, shown[0].height() / 2)).name().toStdString();
  ASSERT_FALSE(shown[1].isNull());
  EXPECT_TRUE(near(shown[1].pixel(0, 0), Qt::white)) << QColor(shown[1].pixel(0, 0)).name().toStdString();
  Shot("load-page-from-rtf-manual");
  Close();

  QString printed;
  ASSERT_EQ(CompileToHtmlHelp(project, printed), 0) << printed.toStdString();
  const QString html = FindCompiledPage(QFileInfo(project).absolutePath() + u"/HtmlHelp"_s,
                                        [](const QString& h) { return h.contains(u"Some text."_s); });
  // The bookmark has to reach the compiled page under its own name, since links to it use that
  // name.
  EXPECT_TRUE(html.contains(u"<a name=\"setup\""_s)) << html.toStdString();
  EXPECT_FALSE(html.contains(u"RichViewCheckpoint"_s));
  // No list element may appear either: the two headings were list paragraphs in the RTF but print
  // no number or bullet.
  EXPECT_FALSE(html.contains(u"<li"_s)) << html.toStdString();
}

}  // namespace
}  // namespace zeruzi::test
