// html_help_import_road_test.cpp
//
// The round trip: the shipped demo project compiled by the real program into
// HTML Help sources and a .chm by chmcmd, then both imported into a project
// made from the template. Titles, the contents tree, keywords, the text of the
// pages, pictures and the links between pages come back as they were.
#include "common/demo_window_test.h"

#include "import/html_help_import.h"
#include "pages/stored_page_container.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvstyle.h"
#include "platform/ui/scripted_responder.h"
#include "store/tq_dm.h"

#include <QAction>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMap>

#include <gtest/gtest.h>

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

struct TPageRow {
  QString title, parentTitle, pageType, text;
};

// Title -> page of every Topics row, with the text of its document.
QMap<QString, TPageRow> ReadPages(const QString& database) {
  QMap<QString, TPageRow> pages;
  zdb::TADOConnection db(nullptr, u"look"_s);
  db.Open(database);
  zdb::TADODataSet rows(nullptr, u"rows"_s);
  rows.SetConnection(&db);
  rows.SetCommandText(u"select t.Title, t.PageType, t.RV, p.Title as ParentTitle from Topics t "
                      u"left join Topics p on p.ID = t.ParentID"_s);
  rows.Open();
  for (; !rows.Eof(); rows.Next()) {
    TPageRow page;
    page.title = rows.FieldByName(u"Title"_s).AsString();
    page.pageType = rows.FieldByName(u"PageType"_s).AsString();
    page.parentTitle = rows.FieldByName(u"ParentTitle"_s).AsString();
    QBuffer packed;
    packed.setData(rows.FieldByName(u"RV"_s).AsBytes());
    packed.open(QIODevice::ReadOnly);
    if (auto plain = UnCompressStream(packed)) {
      rv::TRVStyle style;
      rv::TRichView view(nullptr, &style);
      plain->seek(0);
      if (view.LoadRVFFromStream(*plain)) page.text = view.RVData()->GetPlainText().simplified();
    }
    pages.insert(page.title, page);
  }
  return pages;
}

QSet<QString> Pairs(const QString& database, const QString& sql) {
  QSet<QString> pairs;
  zdb::TADOConnection db(nullptr, u"pairs"_s);
  db.Open(database);
  zdb::TADODataSet rows(nullptr, u"rows"_s);
  rows.SetConnection(&db);
  rows.SetCommandText(sql);
  rows.Open();
  for (; !rows.Eof(); rows.Next()) pairs.insert(rows.Fields(0).AsString() + u" -> "_s + rows.Fields(1).AsString());
  return pairs;
}

class HtmlHelpImportRoadTest : public DemoWindowTest {
 protected:
  QString NewProject(const QString& name) {
    const QString folder = tmp.path() + u"/"_s + name;
    QDir().mkpath(folder + u"/Images"_s);
    const QString path = folder + u"/"_s + name + u".mdb"_s;
    const QString templ = QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/Templates/MasterDatabase.mdb"_s;
    EXPECT_TRUE(QFile::copy(templ, path)) << templ.toStdString();
    QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
    return path;
  }
};

TEST_F(HtmlHelpImportRoadTest, DemoComesBackFromItsHhpAndItsChm) {
  Open();
  const QString demo = project;
  Close();
  QString printed;
  ASSERT_EQ(CompileToHtmlHelp(demo, printed), 0) << printed.toStdString();
  const QString folder = QFileInfo(demo).absolutePath() + u"/HtmlHelp"_s;
  const QFileInfoList hhp = QDir(folder).entryInfoList({u"*.hhp"_s}, QDir::Files);
  const QFileInfoList chm = QDir(folder).entryInfoList({u"*.chm"_s}, QDir::Files);
  ASSERT_EQ(hhp.size(), 1) << printed.toStdString();
  ASSERT_EQ(chm.size(), 1) << printed.toStdString();

  const QMap<QString, TPageRow> before = ReadPages(demo);
  const QString beforeKeys = u"select k.Keyword, t.Title from KeysTopics k join Topics t on t.ContextString = k.ContextString"_s;
  const QString linkPairs = u"select f.Title, t.Title from Links l join Topics f on f.ContextString = l.LinkFromCS "
                            u"join Topics t on t.ContextString = l.LinkToCS where l.LinkType = 'T'"_s;
  ASSERT_GE(before.size(), 5);
  ASSERT_FALSE(Pairs(demo, beforeKeys).isEmpty()) << "the demo has keywords";
  ASSERT_FALSE(Pairs(demo, linkPairs).isEmpty()) << "the demo links its pages";

  for (const QFileInfo& source : {hhp.first(), chm.first()}) {
    SCOPED_TRACE(source.fileName().toStdString());
    const QString target = NewProject(source.suffix());
    THtmlHelpImportRequest request;
    request.source = source.absoluteFilePath();
    request.database = target;
    request.imagesFolder = QFileInfo(target).absolutePath() + u"/Images"_s;
    int calls = 0;
    request.progress = [&](const QString&, int, int) { return ++calls > 0; };
    const THtmlHelpImportResult result = ImportHtmlHelp(request);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_TRUE(result.missingFiles.isEmpty()) << result.missingFiles.join(u", "_s).toStdString();
    EXPECT_EQ(calls, result.pages);

    const QMap<QString, TPageRow> after = ReadPages(target);
    for (const TPageRow& page : before) {
      // A heading without text of its own becomes a heading again.
      ASSERT_TRUE(after.contains(page.title)) << page.title.toStdString();
      const TPageRow& back = after[page.title];
      EXPECT_EQ(back.parentTitle, page.parentTitle) << page.title.toStdString();
      EXPECT_EQ(back.pageType, page.pageType) << page.title.toStdString();
      // The first words of the page's text come back.
      const QString start = page.text.left(40);
      EXPECT_TRUE(back.text.contains(start)) << page.title.toStdString() << "\n  " << start.toStdString()
                                             << "\n  " << back.text.toStdString();
    }
    EXPECT_EQ(Pairs(target, beforeKeys), Pairs(demo, beforeKeys));
    EXPECT_TRUE(Pairs(demo, linkPairs).subtract(Pairs(target, linkPairs)).isEmpty())
        << "links between pages come back";
    EXPECT_GE(result.pictures, 1);
    EXPECT_FALSE(QDir(request.imagesFolder).entryList(QDir::Files).isEmpty());
  }
}

void Write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// File > Import > HtmlHelp (CHM) Project as an author uses it: the project
// file lists a page that is not there (let pass), the new project's file
// exists already (replaced), and Finish shows the first page.
TEST_F(HtmlHelpImportRoadTest, WizardImportsIntoANewProjectAndShowsTheFirstPage) {
  const QString source = tmp.path() + u"/source"_s;
  QImage picture(16, 8, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  ASSERT_TRUE(picture.save(source + u"/pics/dot.png"_s) || (QDir().mkpath(source + u"/pics"_s) &&
                                                             picture.save(source + u"/pics/dot.png"_s)));
  Write(source + u"/guide.hhp"_s,
        "[OPTIONS]\r\nCompiled file=Guide.chm\r\nContents file=guide.hhc\r\nIndex file=guide.hhk\r\n"
        "Default topic=welcome.htm\r\nTitle=Field Guide\r\nLanguage=0x409 English (United States)\r\n\r\n"
        "[FILES]\r\nwelcome.htm\r\nother page.htm\r\ngone.htm\r\n");
  Write(source + u"/welcome.htm"_s,
        "<html><head><title>Welcome</title></head><body><h1>Welcome aboard</h1>"
        "<p>See <a href=\"other%20page.htm#tips\">the other page</a>.</p><p><img src=\"pics/dot.png\"></p>"
        "</body></html>");
  Write(source + u"/other page.htm"_s,
        "<html><body><p>Other text</p><h2 id=\"tips\">Tips</h2><p>AT&T rules</p></body></html>");
  Write(source + u"/guide.hhc"_s,
        "<HTML><BODY><UL>\n<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Start\">"
        "<param name=\"Local\" value=\"welcome.htm\"></OBJECT>\n<UL>\n"
        "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Other\">"
        "<param name=\"Local\" value=\"other page.htm\"></OBJECT>\n"
        "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Tips\">"
        "<param name=\"Local\" value=\"other page.htm#tips\"></OBJECT>\n</UL></UL></BODY></HTML>");
  Write(source + u"/guide.hhk"_s,
        "<HTML><BODY><UL><LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"tips\">"
        "<param name=\"Local\" value=\"other page.htm#tips\"></OBJECT></UL></BODY></HTML>");
  const QString target = source + u"/Guide.mdb"_s;
  Write(target, "an older project of the same name");

  Open();
  bool sawProjectStep = false;
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_IMPORT_FILE_NOT_FOUND"_s, {mrYes});
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_PROJECT_ALREADY_EXISTS"_s, {mrYes});
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_IMPORT_FINISHED"_s, {mrOk});
  dialogs->ExpectForm(u"frmImportHtmlHelp"_s, [&](QDialog& d) {
    d.findChild<QLineEdit*>(u"fldHHP"_s)->setText(source + u"/guide.hhp"_s);
    Shot(&d, "html_help_import_wizard_source");
    d.findChild<QPushButton*>(u"btnNext"_s)->click();
    auto* pages = d.findChild<QStackedWidget*>();
    sawProjectStep = pages->currentWidget()->objectName() == u"tsProject"_s;
    EXPECT_EQ(d.findChild<QLineEdit*>(u"fldProjectName"_s)->text(), u"Guide"_s);
    EXPECT_EQ(d.findChild<QLineEdit*>(u"fldTitle"_s)->text(), u"Field Guide"_s);
    EXPECT_EQ(QDir::cleanPath(d.findChild<QLineEdit*>(u"fldProjectDir"_s)->text()), QDir::cleanPath(source));
    Shot(&d, "html_help_import_wizard_project");
    d.findChild<QPushButton*>(u"btnNext"_s)->click();
    return int(mrCancel);
  });
  Item("mnuImportHtmlHelp")->trigger();
  EXPECT_TRUE(sawProjectStep);
  EXPECT_TRUE(dialogs->AllConsumed());

  ASSERT_EQ(QFileInfo(dm->ProjectFile()).canonicalFilePath(), QFileInfo(target).canonicalFilePath());
  project = dm->ProjectFile();
  EXPECT_EQ(Scalar(u"select count(*) from Topics"_s).toInt(), 2);
  EXPECT_EQ(Scalar(u"select ContextString from Topics where Title = ?"_s, {u"Other"_s}).toString(), u"other_page"_s);
  EXPECT_EQ(Scalar(u"select LinkToCS || '#' || Bookmark from Links where LinkType = 'T'"_s).toString(),
            u"other_page#tips"_s);
  EXPECT_EQ(Scalar(u"select ContextString from KeysTopics where Keyword = 'tips'"_s).toString(), u"other_page"_s);
  EXPECT_TRUE(QFileInfo::exists(QFileInfo(target).absolutePath() + u"/Images/dot.png"_s));
  // The first page is on screen.
  EXPECT_TRUE(BodyText().contains(u"Welcome aboard"_s)) << BodyText().toStdString();
  Shot("html_help_import_first_page");
}

}  // namespace
}  // namespace zeruzi::test
