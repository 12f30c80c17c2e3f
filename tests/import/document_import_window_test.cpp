// document_import_window_test.cpp
//
// File > Import > Html Files and MS Office Document, and File > Load Page
// From > RTF Document and Html, in the real main window on the demo project,
// used as a person would: the wizards' own checks, files chosen through the
// dialogs, the pages made and shown.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

#include "app/plini.h"
#include "common/demo_window_test.h"
#include "import/htmlfiles/tq_import_html_files.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

class DocumentImportWindowTest : public DemoWindowTest {
 protected:
  void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
};

TEST_F(DocumentImportWindowTest, HtmlFilesBecomePagesOfTheOpenProject) {
  Open();
  const QString folder = tmp.path() + u"/site"_s;
  QImage picture(10, 10, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  QDir().mkpath(folder);
  ASSERT_TRUE(picture.save(folder + u"/blue-square.png"_s));
  Write(folder + u"/intro.htm"_s,
        "<html><body><h1>Welcome</h1><p>First page <img src=\"blue-square.png\"></p></body></html>");
  Write(folder + u"/intro.html"_s, "<html><head><title>Second</title></head><body><p>Second text</p></body></html>");
  Write(folder + u"/myPageName.htm"_s, "<html><body><h1>Mine</h1><p>My text</p></body></html>");
  Write(folder + u"/notes.txt"_s, "not a page");
  const int topicsBefore = Scalar(u"select count(*) from Topics"_s).toInt();

  dialogs->Expect(TDialogKind::MessageBox, u"IDS_SELECT_FILE_OR_ALL_HTML_FILES"_s, Ok());
  dialogs->Expect(TDialogKind::PickFolder, u"fdHtmlFiles"_s, Path(folder));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_ENTER_NEW_PROJECT_DETAILS"_s, Ok());
  dialogs->ExpectForm(u"frmImportHtmlFiles"_s, [&](QDialog& d) {
    auto& form = static_cast<TfrmImportHtmlFiles&>(d);
    EXPECT_EQ(form.windowTitle(), u"Import Html Files Wizard"_s);
    form.fldFilename->clear();
    Click(form, "btnNext");
    EXPECT_EQ(form.pc->currentWidget(), form.tsPick);
    Click(form, "btnFolder");
    EXPECT_EQ(form.shList->count(), 3);  // the HTML files only
    form.fldFilename->setText(u"*.htm"_s);
    Shot(&form, "html-files-step1");
    Click(form, "btnNext");
    EXPECT_EQ(form.pc->currentWidget(), form.tsTopics);
    QStringList shown;
    for (int i = 0; i < form.vt->topLevelItemCount(); ++i)
      shown << form.vt->topLevelItem(i)->text(1) + u'=' + form.vt->topLevelItem(i)->text(0);
    EXPECT_EQ(shown, (QStringList{u"intro.htm=INTRO"_s, u"intro.html=Second"_s, u"myPageName.htm=MY PAGE NAME"_s}));
    // The author renames the first page in the title field.
    form.vt->setCurrentItem(form.vt->topLevelItem(0));
    form.fldNewTitle->selectAll();
    QTest::keyClicks(form.fldNewTitle, u"Introduction"_s);
    EXPECT_EQ(form.vt->topLevelItem(0)->text(0), u"Introduction"_s);
    Shot(&form, "html-files-step2");
    Click(form, "btnNext");
    EXPECT_EQ(form.pc->currentWidget(), form.tsMethod);
    EXPECT_EQ(form.btnNext->text(), u"&Finish"_s);
    form.rbtnCreateProject->click();
    form.fldProjectName->clear();
    Click(form, "btnNext");  // a new project needs its details
    form.rbtnCurrenProject->click();
    Shot(&form, "html-files-step3");
    Click(form, "btnNext");
    return form.result();
  });
  Item("mnuImportHtmlFiles")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed());

  EXPECT_EQ(Scalar(u"select count(*) from Topics"_s).toInt(), topicsBefore + 3);
  const int intro = PageId(u"Introduction"_s);
  ASSERT_GT(intro, 0);
  EXPECT_EQ(Scalar(u"select ContextString from Topics where ID = ?"_s, {intro}).toString(), u"intro"_s);
  EXPECT_EQ(Scalar(u"select ContextString from Topics where Title = 'Second'"_s).toString(), u"intro1"_s);
  EXPECT_GT(PageId(u"MY PAGE NAME"_s), 0);
  EXPECT_TRUE(QFileInfo::exists(QDir(plIni.DirSharedImages).filePath(u"blue-square.png"_s))) << plIni.DirSharedImages.toStdString();
  // The window shows the first imported page.
  EXPECT_TRUE(BodyText().contains(u"First page"_s)) << BodyText().toStdString();
  Shot("html-files-imported");
}

}  // namespace
}  // namespace zeruzi::test
