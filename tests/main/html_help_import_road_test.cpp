// html_help_import_road_test.cpp
//
// The round trip: the shipped demo project compiled by the real program into
// HTML Help sources and a .chm by chmcmd, then both imported into a project
// made from the template. Titles, the contents tree, keywords, the text of the
// pages, pictures and the links between pages come back as they were. The
// wizard in the real window: the project open now is never the target, and a
// truncated .chm says what it lost before anything is made.
#include "common/demo_window_test.h"

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "import/html_help_import.h"
#include "import/tq_import_html_help_decompile.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "pages/page_controls.h"
#include "pages/tq_hot_image.h"
#include "pages/stored_page_container.h"
#include "pagetools/ui/tq_report_images.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvstyle.h"
#include "platform/richview/rvtable.h"
#include "platform/ui/scripted_responder.h"
#include "platform/vt/vt_tree.h"
#include "store/property_indexes.h"
#include "store/property_store.h"
#include "store/tq_dm.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QMap>

#include <gtest/gtest.h>

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

struct TPageRow {
  QString title, parentTitle, pageType, text, region;
};

QString StoredText(const QByteArray& stored) {
  QBuffer packed;
  packed.setData(stored);
  packed.open(QIODevice::ReadOnly);
  auto plain = UnCompressStream(packed);
  if (!plain) return {};
  rv::TRVStyle style;
  rv::TRichView view(nullptr, &style);
  plain->seek(0);
  return view.LoadRVFFromStream(*plain) ? view.RVData()->GetPlainText().simplified() : QString();
}

// Title -> page of every Topics row, with the text of its document.
QMap<QString, TPageRow> ReadPages(const QString& database) {
  QMap<QString, TPageRow> pages;
  zdb::TADOConnection db(nullptr, u"look"_s);
  db.Open(database);
  zdb::TADODataSet rows(nullptr, u"rows"_s);
  rows.SetConnection(&db);
  rows.SetCommandText(u"select t.Title, t.PageType, t.RV, t.RVNonscroll, p.Title as ParentTitle from Topics t "
                      u"left join Topics p on p.ID = t.ParentID"_s);
  rows.Open();
  for (; !rows.Eof(); rows.Next()) {
    TPageRow page;
    page.title = rows.FieldByName(u"Title"_s).AsString();
    page.pageType = rows.FieldByName(u"PageType"_s).AsString();
    page.parentTitle = rows.FieldByName(u"ParentTitle"_s).AsString();
    page.region = StoredText(rows.FieldByName(u"RVNonscroll"_s).AsBytes());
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
    // The demo's popup comes back as a popup, not a page.
    EXPECT_EQ(result.popups, 1);
    EXPECT_EQ(calls, result.pages + result.popups);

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
      // The page's non-scrolling region comes back into its own editor, and
      // the body does not repeat it.
      EXPECT_EQ(back.region, page.region) << page.title.toStdString();
      if (!page.region.isEmpty() && !page.text.startsWith(page.region)) {
        EXPECT_FALSE(back.text.startsWith(page.region)) << page.title.toStdString() << ": " << back.text.toStdString();
      }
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

// The one compiled help file in folder reads clean.
void ExpectCompiledHelpReadsClean(const QString& folder, const QString& printed) {
  const QFileInfoList chm = QDir(folder).entryInfoList({u"*.chm"_s}, QDir::Files);
  ASSERT_EQ(chm.size(), 1) << printed.toStdString();
  QProcess check;
  check.setProcessChannelMode(QProcess::MergedChannels);
  check.start(u"/work/shared/tools/check-chm"_s, {chm.first().absoluteFilePath()});
  ASSERT_TRUE(check.waitForFinished(120000));
  EXPECT_EQ(check.exitCode(), 0) << check.readAll().toStdString();
}

// A hand-made HTML Help project whose contents and index write their titles
// and keywords with character entities, imported through File > Import: the
// titles and keywords show the characters (named entities, escaped ones, bare
// names and numeric references), the check is in the diagnostic log, and the
// Images Report lists the picture the imported page shows without a refresh.
TEST_F(HtmlHelpImportRoadTest, EntityTitlesAndKeywordsBecomeCharactersAndPicturesAreRegistered) {
  struct TTitleCase {
    const char* written;
    QString shown;
  };
  const TTitleCase titles[] = {
      {"Caf&eacute; &amp; Bar", u"Caf\u00e9 & Bar"_s},
      // "&amp;" is taken first, so an escaped entity gives its character too.
      {"&amp;lt;b&amp;gt; tags", u"<b> tags"_s},
      {"copy; 2005 &pi; day", u"\u00a9 2005 p day"_s},
      {"&Yuml; end", u"\u0178 end"_s},
      {"&#233;t&#233;", u"\u00e9t\u00e9"_s},
      // Bare names are found inside words too.
      {"Default; next", u"Defau< next"_s},
      {"&Copy; stays", u"&Copy; stays"_s},
  };
  const QString source = tmp.path() + u"/entities"_s;
  QDir().mkpath(source + u"/pics"_s);
  QImage picture(12, 10, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  ASSERT_TRUE(picture.save(source + u"/pics/mark.png"_s));
  QByteArray hhc = "<HTML><BODY><UL>\n";
  QByteArray files;
  for (int i = 0; i < int(std::size(titles)); ++i) {
    const QByteArray file = "page" + QByteArray::number(i) + ".htm";
    files += file + "\r\n";
    Write(source + u'/' + QString::fromLatin1(file),
          "<html><body><p>Text " + QByteArray::number(i) + "</p>" + (i == 0 ? "<p><img src=\"pics/mark.png\"></p>" : "") +
              "</body></html>");
    hhc += "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"" + QByteArray(titles[i].written) +
           "\"><param name=\"Local\" value=\"" + file + "\"></OBJECT>\n";
  }
  hhc += "</UL></BODY></HTML>";
  Write(source + u"/ent.hhp"_s,
        "[OPTIONS]\r\nCompiled file=Ent.chm\r\nContents file=ent.hhc\r\nIndex file=ent.hhk\r\n"
        "Default topic=page0.htm\r\nTitle=Entities\r\nLanguage=0x409 English (United States)\r\n\r\n[FILES]\r\n" +
            files);
  Write(source + u"/ent.hhc"_s, hhc);
  Write(source + u"/ent.hhk"_s,
        "<HTML><BODY><UL>\n<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"copy; key\">"
        "<param name=\"Local\" value=\"page0.htm\"></OBJECT>\n"
        "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"na&iuml;ve\">"
        "<param name=\"Local\" value=\"page1.htm\"></OBJECT>\n</UL></BODY></HTML>");

  Open();
  QStringList log;
  MainLog().SetMemorySink(&log);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_IMPORT_FINISHED"_s, Ok());
  dialogs->ExpectForm(u"frmImportHtmlHelp"_s, [&](QDialog& d) {
    QTest::keyClicks(d.findChild<QLineEdit*>(u"fldHHP"_s), source + u"/ent.hhp"_s);
    Click(d, "btnNext");
    Click(d, "btnNext");
    return d.result();
  });
  QAction* import = MenuCommand({u"File"_s, u"Import"_s, u"HtmlHelp (CHM) Project"_s});
  ASSERT_NE(import, nullptr);
  import->trigger();
  MainLog().SetMemorySink(nullptr);
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  ASSERT_EQ(QFileInfo(dm->ProjectFile()).fileName(), u"Ent.mdb"_s);
  project = dm->ProjectFile();

  // The contents tree shows each title as the characters it stands for.
  TVTree& contents = *window->Navigation->Contents->vtC;
  QStringList shownTitles;
  for (TVNode* node : contents.Model().Roots()) shownTitles << contents.Model().NodeText(node, 0);
  for (const TTitleCase& c : titles) {
    SCOPED_TRACE(c.written);
    EXPECT_TRUE(shownTitles.contains(c.shown)) << shownTitles.join(u" | "_s).toStdString();
    EXPECT_EQ(Scalar(u"select count(*) from Topics where Title = ?"_s, {c.shown}).toInt(), 1);
  }
  EXPECT_EQ(Scalar(u"select count(*) from Keys"_s).toInt(), 2);
  for (const QString& keyword : {u"\u00a9 key"_s, u"na\u00efve"_s})
    EXPECT_EQ(Scalar(u"select count(*) from Keys where Keyword = ?"_s, {keyword}).toInt(), 1) << keyword.toStdString();
  Shot("html_help_import_entity_titles");
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const QString& line) {
    return line.contains(u"CheckCharacterEntityValues: copy; key"_s);
  })) << log.filter(u"CheckCharacter"_s).join(u"\n"_s).toStdString();

  // Tools > Reports > Images Report right after the import: the picture of
  // the first page is in use there.
  const int first = PageId(titles[0].shown);
  ASSERT_GT(first, 0);
  dialogs->ExpectForm(u"TfrmReportImages"_s, [&](QDialog& d) {
    auto& report = static_cast<TfrmReportImages&>(d);
    EXPECT_EQ(report.labTotalImagesInUseNumber->text(), u"1"_s);
    EXPECT_EQ(report.vtNames->topLevelItemCount(), 1);
    if (report.vtNames->topLevelItemCount() == 1) {
      EXPECT_EQ(report.vtNames->topLevelItem(0)->text(0), u"mark.png"_s);
    }
    EXPECT_EQ(report.vtTP->findItems(titles[0].shown, Qt::MatchFixedString).size(), 1);
    EXPECT_EQ(report.labTotalMissingNumber->text(), u"0"_s);
    Shot(&d, "html_help_import_images_report");
    return int(mrCancel);
  });
  QAction* images = MenuCommand({u"Tools"_s, u"Reports"_s, u"Images Report"_s});
  ASSERT_NE(images, nullptr);
  images->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_EQ(Scalar(u"select PageID || '|' || ImageName || '|' || Used || '|' || ISize from Images"_s).toString(),
            u"T%1|mark.png|1|%2"_s.arg(first).arg(QFileInfo(QFileInfo(project).absolutePath() + u"/Images/mark.png"_s).size()));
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
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_IMPORT_FILE_NOT_FOUND"_s, Yes());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_PROJECT_ALREADY_EXISTS"_s, Yes());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_IMPORT_FINISHED"_s, Ok());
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
  // The contents' section entry is an entry of its own, below the start page.
  EXPECT_EQ(Scalar(u"select group_concat(t.Title || '<' || coalesce(p.Title, ''), ', ') from "
                   u"(select * from Topics order by ID) t left join Topics p on p.ID = t.ParentID"_s)
                .toString(),
            u"Start<, Other<Start, Tips<Start"_s);
  EXPECT_EQ(Scalar(u"select ContextString from Topics where Title = ?"_s, {u"Other"_s}).toString(), u"other_page"_s);
  EXPECT_EQ(Scalar(u"select LinkToCS || '#' || Bookmark from Links where LinkType = 'T'"_s).toString(),
            u"other_page#tips"_s);
  // The index entry at the section's anchor leads to the section's entry.
  EXPECT_EQ(Scalar(u"select ContextString from KeysTopics where Keyword = 'tips'"_s).toString(),
            Scalar(u"select ContextString from Topics where Title = 'Tips'"_s).toString());
  EXPECT_TRUE(QFileInfo::exists(QFileInfo(target).absolutePath() + u"/Images/dot.png"_s));
  // The first page is on screen.
  EXPECT_TRUE(BodyText().contains(u"Welcome aboard"_s)) << BodyText().toStdString();
  Shot("html_help_import_first_page");
  Close();

  // Compiled, the section entry opens the other page at its anchor.
  QString printed;
  const QString out = QFileInfo(project).absolutePath() + u"/HtmlHelp"_s;
  const auto log = [&] {
    QFile err(out + u"/Guide.err"_s);
    return err.open(QIODevice::ReadOnly) ? err.readAll().toStdString() : std::string();
  };
  const int compiled = CompileToHtmlHelp(project, printed);
  if (const QString keep = qEnvironmentVariable("ZERUZI_KEEP_COMPILED"); !keep.isEmpty())
    QProcess::execute(u"cp"_s, {u"-r"_s, out, keep});
  ASSERT_EQ(compiled, 0) << printed.toStdString() << log();
  QFile hhc(out + u"/Guide.hhc"_s);
  ASSERT_TRUE(hhc.open(QIODevice::ReadOnly)) << QDir(out).entryList().join(u", "_s).toStdString();
  const QString contents = QString::fromLatin1(hhc.readAll());
  const QRegularExpression tips(u"\"Tips\">\\s*<param name=\"Local\" value=\"other_page\\.html#tips\">"_s);
  EXPECT_TRUE(tips.match(contents).hasMatch()) << contents.toStdString();
  QFile index(out + u"/Guide.hhk"_s);
  ASSERT_TRUE(index.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromLatin1(index.readAll()).contains(u"value=\"other_page.html#tips\""_s));
  QFile other(out + u"/other_page.html"_s);
  ASSERT_TRUE(other.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(other.readAll()).contains(u"<a name=\"tips\""_s));
  ExpectCompiledHelpReadsClean(out, printed);
}


// A set whose contents open one page at many of its sections (as Sphinx and
// DocBook write them) and that is built with its search tab, imported through
// the wizard and compiled: the compiled help stores the page once, lists it
// once in its project file, keeps the search tab, and each section entry
// still opens the page at its anchor.
TEST_F(HtmlHelpImportRoadTest, SectionEntriesStoreTheirPageOnceAndTheSearchTabStays) {
  const QString source = tmp.path() + u"/sections"_s;
  QByteArray page = "<html><head><title>Reference</title></head><body><h1>Reference</h1>";
  QByteArray hhc = "<HTML><BODY><UL>\n<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Reference\">"
                   "<param name=\"Local\" value=\"reference.htm\"></OBJECT>\n<UL>\n";
  constexpr int kSections = 12;
  for (int n = 1; n <= kSections; ++n) {
    const QByteArray id = "part" + QByteArray::number(n);
    page += "<h2 id=\"" + id + "\">Part " + QByteArray::number(n) + "</h2><p>Text of part " + QByteArray::number(n) +
            ".</p>";
    hhc += "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Part " + QByteArray::number(n) +
           "\"><param name=\"Local\" value=\"reference.htm#" + id + "\"></OBJECT>\n";
  }
  page += "</body></html>";
  hhc += "</UL></UL></BODY></HTML>";
  Write(source + u"/ref.hhp"_s,
        "[OPTIONS]\r\nCompiled file=Ref.chm\r\nContents file=ref.hhc\r\nIndex file=ref.hhk\r\n"
        "Default topic=reference.htm\r\n"
        "Full-text search=Yes\r\nTitle=Sections\r\nLanguage=0x409 English (United States)\r\n\r\n"
        "[FILES]\r\nreference.htm\r\n");
  Write(source + u"/reference.htm"_s, page);
  Write(source + u"/ref.hhc"_s, hhc);
  Write(source + u"/ref.hhk"_s,
        "<HTML><BODY><UL>\n<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"third part\">"
        "<param name=\"Local\" value=\"reference.htm#part3\"></OBJECT>\n"
        "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"whole reference\">"
        "<param name=\"Local\" value=\"reference.htm\"></OBJECT>\n</UL></BODY></HTML>");

  Open();
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_IMPORT_FINISHED"_s, Ok());
  dialogs->ExpectForm(u"frmImportHtmlHelp"_s, [&](QDialog& d) {
    QTest::keyClicks(d.findChild<QLineEdit*>(u"fldHHP"_s), source + u"/ref.hhp"_s);
    Click(d, "btnNext");
    Click(d, "btnNext");
    return d.result();
  });
  Item("mnuImportHtmlHelp")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  ASSERT_EQ(QFileInfo(dm->ProjectFile()).fileName(), u"Ref.mdb"_s);
  project = dm->ProjectFile();
  EXPECT_EQ(Scalar(u"select count(*) from Topics"_s).toInt(), kSections + 1);
  Close();

  QString printed;
  ASSERT_EQ(CompileToHtmlHelp(project, printed), 0) << printed.toStdString();
  const QString out = QFileInfo(project).absolutePath() + u"/HtmlHelp"_s;
  QFile hhp(out + u"/Ref.hhp"_s);
  ASSERT_TRUE(hhp.open(QIODevice::ReadOnly)) << QDir(out).entryList().join(u", "_s).toStdString();
  const QStringList lines = QString::fromLatin1(hhp.readAll()).split(u"\r\n"_s);
  EXPECT_EQ(lines.count(u"reference.html"_s), 1) << lines.join(u"\n"_s).toStdString();
  EXPECT_TRUE(lines.contains(u"Full-text search=Yes"_s)) << lines.join(u"\n"_s).toStdString();
  QFile contents(out + u"/Ref.hhc"_s);
  ASSERT_TRUE(contents.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromLatin1(contents.readAll()).count(u"value=\"reference.html#part"_s), kSections);
  // An index entry at a section's anchor still opens the page there.
  QFile index(out + u"/Ref.hhk"_s);
  ASSERT_TRUE(index.open(QIODevice::ReadOnly));
  const QString keywords = QString::fromLatin1(index.readAll());
  // The entry names its keyword alone, then the page it opens.
  const QRegularExpression third(u"value=\"third part\">\\s*<param name=\"Local\" value=\"reference\\.html#part3\">"_s);
  EXPECT_TRUE(third.match(keywords).hasMatch()) << keywords.toStdString();
  EXPECT_TRUE(keywords.contains(u"value=\"reference.html\">"_s)) << keywords.toStdString();
  // The compiler warns of nothing and stores the page once.
  QFile err(out + u"/Ref.err"_s);
  const QString warnings = err.open(QIODevice::ReadOnly) ? QString::fromLatin1(err.readAll()) : QString();
  EXPECT_FALSE(warnings.contains(u"reference.html"_s, Qt::CaseInsensitive)) << warnings.toStdString();
  ExpectCompiledHelpReadsClean(out, printed);
  QProcess list;
  list.setProcessChannelMode(QProcess::MergedChannels);
  list.start(u"chmls"_s, {u"list"_s, out + u"/Ref.chm"_s});
  ASSERT_TRUE(list.waitForFinished(120000));
  const QString listed = QString::fromUtf8(list.readAll());
  EXPECT_EQ(listed.count(u"/reference.html"_s, Qt::CaseInsensitive), 1) << listed.toStdString();
}

// The document of a page row's field, loaded.
struct TLoadedPage {
  rv::TRVStyle style;
  rv::TRichView view{nullptr, &style};
};
bool LoadPageField(const QByteArray& stored, TLoadedPage& page) {
  QBuffer packed;
  packed.setData(stored);
  packed.open(QIODevice::ReadOnly);
  auto plain = UnCompressStream(packed);
  if (!plain) return false;
  plain->seek(0);
  return page.view.LoadRVFFromStream(*plain);
}

// An author's HTML Help project with its shared pages in a folder beside it
// ("..\shared\common.htm" in [FILES]), named anchors, style classes, a page
// background picture, a page the contents leave out and a nested index,
// imported through the wizard in the real window and compiled by the real
// program: the compiled help reads clean and every "#anchor" a page links to
// is in the page it names.
TEST_F(HtmlHelpImportRoadTest, SharedFilesAnchorsAndClassesComeThroughToTheCompiledHelp) {
  const QString root = tmp.path() + u"/author"_s;
  QImage tile(8, 8, QImage::Format_RGB32);
  tile.fill(QColor(240, 240, 200));
  QDir().mkpath(root + u"/proj"_s);
  ASSERT_TRUE(tile.save(root + u"/proj/paper.png"_s));
  Write(root + u"/proj/help.hhp"_s,
        "[OPTIONS]\r\nCompiled file=Help.chm\r\nContents file=help.hhc\r\nIndex file=help.hhk\r\n"
        "Default topic=intro.htm\r\nTitle=Shared Help\r\nLanguage=0x409 English (United States)\r\n\r\n"
        "[FILES]\r\nintro.htm\r\n..\\shared\\common.htm\r\nextra.htm\r\n");
  Write(root + u"/proj/intro.htm"_s,
        "<html><head><title>Intro</title><style>\r\nP.Note {color: red; font-size: 14pt}\r\n"
        ".Big {font-weight: bold; font-family: 'Courier New', monospace}\r\n</style></head>"
        "<body background=\"paper.png\"><p>Start here and read <a href=\"../shared/common.htm#shared1\">the "
        "shared part</a> or <a href=\"#part2\">part two</a>.</p>"
        "<p class=Note>Red note text</p><p><a name=\"part2\"></a>Part two <span class=\"Big\">big words</span>"
        "</p></body></html>");
  Write(root + u"/shared/common.htm"_s,
        "<html><head><title>Common</title></head><body><p>Shared text first.</p>"
        "<h2><a name=\"shared1\">Shared heading</a></h2><p>Back to <a href=\"../proj/intro.htm#part2\">part two"
        "</a>.</p></body></html>");
  Write(root + u"/proj/extra.htm"_s, "<html><head><title>Extra</title></head><body><p>Extra text.</p></body></html>");
  Write(root + u"/proj/help.hhc"_s,
        "<HTML><BODY><UL>\n<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Intro\">"
        "<param name=\"Local\" value=\"intro.htm\"></OBJECT>\n<UL>\n"
        "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Common\">"
        "<param name=\"Local\" value=\"../shared/common.htm\"></OBJECT>\n</UL></UL></BODY></HTML>");
  Write(root + u"/proj/help.hhk"_s,
        "<HTML><BODY><UL>\n"
        "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"zebra\">"
        "<param name=\"Local\" value=\"intro.htm\"></OBJECT>\n"
        "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"apple\">"
        "<param name=\"Local\" value=\"intro.htm\"></OBJECT>\n<UL>\n"
        "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"pips\">"
        "<param name=\"Local\" value=\"../shared/common.htm\"></OBJECT>\n"
        "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"core\">"
        "<param name=\"Local\" value=\"../shared/common.htm\"></OBJECT>\n</UL>\n"
        "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"mango\">"
        "<param name=\"Local\" value=\"extra.htm\"></OBJECT>\n</UL></BODY></HTML>");

  Open();
  // The shared page exists: nothing asks about it.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_IMPORT_FINISHED"_s, Ok());
  dialogs->ExpectForm(u"frmImportHtmlHelp"_s, [&](QDialog& d) {
    QTest::keyClicks(d.findChild<QLineEdit*>(u"fldHHP"_s), root + u"/proj/help.hhp"_s);
    Click(d, "btnNext");
    EXPECT_EQ(d.findChild<QStackedWidget*>()->currentWidget()->objectName(), u"tsProject"_s);
    Click(d, "btnNext");
    return d.result();
  });
  Item("mnuImportHtmlHelp")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  ASSERT_EQ(QFileInfo(dm->ProjectFile()).fileName(), u"Help.mdb"_s);
  project = dm->ProjectFile();

  EXPECT_EQ(Scalar(u"select group_concat(Title || ':' || ImageIndex, ', ') from (select * from Topics order by ID)"_s)
                .toString(),
            u"Intro:21, Common:9, Extra:46"_s);
  // Keywords keep their nesting, numbered alphabetically from 0 below each parent.
  EXPECT_EQ(Scalar(u"select group_concat(k.Keyword || '/' || coalesce(p.Keyword, '') || '/' || k.Sequence, ', ') "
                   u"from (select * from Keys order by ParentID, Sequence) k left join Keys p on p.ID = k.ParentID"_s)
                .toString(),
            u"apple//0, mango//1, zebra//2, core/apple/0, pips/apple/1"_s);
  EXPECT_EQ(Scalar(u"select Bookmarks from Topics where Title = 'Intro'"_s).toString(), u"part2"_s);
  EXPECT_EQ(Scalar(u"select Bookmarks from Topics where Title = 'Common'"_s).toString(), u"shared1"_s);
  EXPECT_TRUE(QFileInfo::exists(QFileInfo(project).absolutePath() + u"/Images/paper.png"_s));
  {
    TPropertyStore properties;
    properties.LoadFromStoredBytes(
        Scalar(u"select Properties from Topics where Title = 'Intro'"_s).toByteArray());
    EXPECT_EQ(properties.Item(PageProp::OverrideBackImage), u"Yes"_s);
    EXPECT_EQ(properties.Item(PageProp::BackImage), u"paper.png"_s);
  }
  // The classes' look: the note red in 14 points, the big words bold Courier New.
  {
    TLoadedPage intro;
    ASSERT_TRUE(LoadPageField(Scalar(u"select RV from Topics where Title = 'Intro'"_s).toByteArray(), intro));
    bool sawNote = false, sawBig = false;
    rv::TCustomRVData& data = *intro.view.RVData();
    for (int i = 0; i < data.ItemCount(); ++i) {
      if (data.GetItemStyle(i) < 0) continue;
      const rv::TFontInfo& font = intro.style.TextStyles[data.GetItemStyle(i)];
      if (data.GetItemText(i).contains(u"Red note"_s)) {
        sawNote = true;
        EXPECT_EQ(font.Color, rv::clRed);
        EXPECT_EQ(font.Size, 14);
      }
      if (data.GetItemText(i).contains(u"big words"_s)) {
        sawBig = true;
        EXPECT_TRUE(font.Style & rv::fsBold);
        EXPECT_EQ(font.FontName, u"Courier New"_s);
      }
    }
    EXPECT_TRUE(sawNote && sawBig);
  }
  Shot("html_help_import_shared_anchors");
  Close();

  QString printed;
  ASSERT_EQ(CompileToHtmlHelp(project, printed), 0) << printed.toStdString();
  const QString out = QFileInfo(project).absolutePath() + u"/HtmlHelp"_s;
  ExpectCompiledHelpReadsClean(out, printed);
  // Every "page.html#anchor" of every compiled page lands on an anchor of that page.
  QMap<QString, QString> pages;
  for (const QFileInfo& f : QDir(out).entryInfoList({u"*.htm"_s, u"*.html"_s}, QDir::Files)) {
    QFile file(f.absoluteFilePath());
    if (file.open(QIODevice::ReadOnly)) pages.insert(f.fileName().toLower(), QString::fromUtf8(file.readAll()));
  }
  int anchored = 0;
  static const QRegularExpression href(u"href=\"([^\"#:]*)#([^\"]+)\""_s);
  for (auto page = pages.cbegin(); page != pages.cend(); ++page)
    for (auto it = href.globalMatch(page.value()); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      const QString target = m.captured(1).isEmpty() ? page.key() : m.captured(1).toLower();
      ASSERT_TRUE(pages.contains(target)) << page.key().toStdString() << " -> " << target.toStdString();
      EXPECT_TRUE(pages.value(target).contains(u"<a name=\""_s + m.captured(2) + u'"'))
          << page.key().toStdString() << " -> " << m.captured(0).toStdString();
      ++anchored;
    }
  EXPECT_GE(anchored, 3);
  EXPECT_FALSE(pages.value(u"intro.html"_s).contains(u"RichViewCheckpoint"_s));
}

// The demo compiled by the real program and its .chm imported back: the
// look its pages' style sheet gives comes back (bold words, the heading
// style, the shaded table cells), and each page's title stays in its
// non-scrolling region, not repeated at the top of the body.
TEST_F(HtmlHelpImportRoadTest, OurOwnChmComesBackWithItsLook) {
  Open();
  const QString demo = project;
  Close();
  QString printed;
  ASSERT_EQ(CompileToHtmlHelp(demo, printed), 0) << printed.toStdString();
  const QFileInfoList chm =
      QDir(QFileInfo(demo).absolutePath() + u"/HtmlHelp"_s).entryInfoList({u"*.chm"_s}, QDir::Files);
  ASSERT_EQ(chm.size(), 1);
  THtmlHelpImportRequest request;
  request.source = chm.first().absoluteFilePath();
  request.database = NewProject(u"back"_s);
  request.imagesFolder = QFileInfo(request.database).absolutePath() + u"/Images"_s;
  const THtmlHelpImportResult result = ImportHtmlHelp(request);
  ASSERT_TRUE(result.ok) << result.error.toStdString();

  zdb::TADOConnection db(nullptr, u"back"_s);
  db.Open(request.database);
  auto page = [&](const QString& title, const char* field, TLoadedPage& into) {
    zdb::TADODataSet ds(nullptr, u"page"_s);
    ds.SetConnection(&db);
    ds.SetCommandText(u"select %1 from Topics where Title = :T"_s.arg(QLatin1String(field)));
    ds.Parameters().ParamByName(u"T"_s).SetValue(title);
    ds.Open();
    return !ds.Eof() && LoadPageField(ds.Fields(0).AsBytes(), into);
  };
  // Looks of the demo's own source, read from it the same way.
  zdb::TADOConnection source(nullptr, u"demo"_s);
  source.Open(demo);
  QStringList titles;
  {
    zdb::TADODataSet ds(nullptr, u"titles"_s);
    ds.SetConnection(&source);
    ds.SetCommandText(u"select Title from Topics where PageType = 'T' order by ID"_s);
    ds.Open();
    for (; !ds.Eof(); ds.Next()) titles << ds.Fields(0).AsString();
  }
  ASSERT_FALSE(titles.isEmpty());
  int boldWords = 0, shadedCells = 0;
  for (const QString& title : titles) {
    SCOPED_TRACE(title.toStdString());
    TLoadedPage body;
    ASSERT_TRUE(page(title, "RV", body));
    rv::TCustomRVData& data = *body.view.RVData();
    data.ForEachItem([&](rv::TCustomRVData* d, int i) {
      if (d->GetItemStyle(i) >= 0 && !d->GetItemText(i).trimmed().isEmpty() &&
          (body.style.TextStyles[d->GetItemStyle(i)].Style & rv::fsBold))
        ++boldWords;
      if (d->GetItem(i)->Kind() == rv::TRVItemKind::Table) {
        auto* table = static_cast<rv::TRVTableItemInfo*>(d->GetItem(i));
        for (int r = 0; r < table->RowCount(); ++r)
          for (int c = 0; c < table->ColCount(); ++c)
            if (table->Cells(r, c) && table->Cells(r, c)->Color == rv::TColor(0xF0E6DC)) ++shadedCells;
      }
      return true;
    });
    TLoadedPage region;
    ASSERT_TRUE(page(title, "RVNonscroll", region));
    const QString heading = region.view.RVData()->GetPlainText().simplified();
    EXPECT_FALSE(heading.isEmpty());
    EXPECT_FALSE(data.GetPlainText().simplified().startsWith(heading)) << data.GetPlainText().toStdString();
  }
  EXPECT_GE(boldWords, 3);
  EXPECT_GE(shadedCells, 1);
}

// The demo compiled by the real program and its .chm imported back: its
// popup comes back as a popup that its link opens, not as a page of the
// contents, and its expandable paragraph as an expandable paragraph whose
// link shows and hides the text between its markers.
TEST_F(HtmlHelpImportRoadTest, OurOwnPopupsAndExpandableParagraphsComeBack) {
  Open();
  const QString demo = project;
  Close();
  QString printed;
  ASSERT_EQ(CompileToHtmlHelp(demo, printed), 0) << printed.toStdString();
  const QString compiled = QFileInfo(demo).absolutePath() + u"/HtmlHelp"_s;
  if (const QString keep = qEnvironmentVariable("ZERUZI_KEEP_COMPILED"); !keep.isEmpty())
    QProcess::execute(u"cp"_s, {u"-r"_s, compiled, keep});
  const QFileInfoList chm = QDir(compiled).entryInfoList({u"*.chm"_s}, QDir::Files);
  ASSERT_EQ(chm.size(), 1);
  // Imported through the wizard, as an author brings a help file back.
  const QString copy = tmp.path() + u"/returned/Demo.chm"_s;
  QDir().mkpath(QFileInfo(copy).absolutePath());
  ASSERT_TRUE(QFile::copy(chm.first().absoluteFilePath(), copy));
  Open();
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_YOUR_CHM_HAS_BEEN_DECOMPILED"_s, Ok());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_IMPORT_FINISHED"_s, Ok());
  dialogs->ExpectForm(u"frmImportHtmlHelp"_s, [&](QDialog& d) {
    QTest::keyClicks(d.findChild<QLineEdit*>(u"fldCHM"_s), copy);
    Click(d, "btnNext");
    EXPECT_EQ(d.findChild<QStackedWidget*>()->currentWidget()->objectName(), u"tsProject"_s);
    auto* name = d.findChild<QLineEdit*>(u"fldProjectName"_s);
    if (name) {
      name->clear();
      QTest::keyClicks(name, u"Returned"_s);
    }
    Click(d, "btnNext");
    return d.result();
  });
  Item("mnuImportHtmlHelp")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  // The notice after the file was unpacked, on the project step, in words.
  for (const auto& record : dialogs->Shown()) {
    if (record.request.textKey != u"IDS_YOUR_CHM_HAS_BEEN_DECOMPILED"_s) continue;
    EXPECT_EQ(record.request.caption, GetUIText(u"IDS_INFORMATION"_s));
    EXPECT_TRUE(record.request.text.startsWith(u"Your compiled help file has been decompiled"_s)) << record.request.text.toStdString();
  }
  const QString back = dm->ProjectFile();
  ASSERT_NE(QFileInfo(back).canonicalFilePath(), QFileInfo(demo).canonicalFilePath());
  Shot("html_help_import_own_popups");
  project = back;
  Select(PageId(u"Expandable paragraphs"_s));
  EXPECT_TRUE(BodyText().contains(u"These details stay hidden"_s)) << BodyText().toStdString();
  Shot("html_help_import_own_expandable");
  Close();
  auto rows = [&](const QString& sql) {
    QStringList out;
    zdb::TADOConnection db(nullptr, u"rows"_s);
    db.Open(back);
    zdb::TADODataSet ds(nullptr, u"rows"_s);
    ds.SetConnection(&db);
    ds.SetCommandText(sql);
    ds.Open();
    for (; !ds.Eof(); ds.Next()) {
      QStringList f;
      for (int i = 0; i < ds.FieldCount(); ++i) f << ds.Fields(i).AsString();
      out << f.join(u" | "_s);
    }
    return out;
  };
  EXPECT_EQ(rows(u"select Title from Popups"_s), QStringList{u"What is a popup?"_s});
  EXPECT_TRUE(rows(u"select Title from Topics where Title = 'What is a popup?'"_s).isEmpty());
  const QString popup = rows(u"select ContextString from Popups"_s).value(0);
  EXPECT_FALSE(rows(u"select LinkFromCS from Links where LinkType = 'P' and LinkToCS = '"_s + popup + u"'"_s).isEmpty());
  // The expandable paragraph: its link row, the link text tagged with it, and
  // the hidden text between the two markers.
  const QStringList expanding = rows(u"select l.LinkID from Links l join Topics t on t.ContextString = l.LinkFromCS "
                                     u"where l.LinkType = 'X' and t.Title = 'Expandable paragraphs'"_s);
  ASSERT_EQ(expanding.size(), 1);
  zdb::TADOConnection db(nullptr, u"page"_s);
  db.Open(back);
  zdb::TADODataSet ds(nullptr, u"page"_s);
  ds.SetConnection(&db);
  ds.SetCommandText(u"select RV from Topics where Title = 'Expandable paragraphs'"_s);
  ds.Open();
  ASSERT_FALSE(ds.Eof());
  TLoadedPage body;
  ASSERT_TRUE(LoadPageField(ds.Fields(0).AsBytes(), body));
  rv::TCustomRVData& data = *body.view.RVData();
  QString linkText, between;
  int markers = 0;
  for (int i = 0; i < data.ItemCount(); ++i) {
    rv::TCustomRVItemInfo* item = data.GetItem(i);
    if (item->Tag == expanding.first()) linkText += data.GetItemText(i);
    QString name, tag;
    rv::TRVControl* control = nullptr;
    rv::TRVVAlign va;
    if (data.GetControlInfo(i, name, control, va, tag) && dynamic_cast<TExpandablePara*>(control)) {
      EXPECT_EQ(control->Caption, expanding.first());
      ++markers;
    } else if (markers == 1 && item->IsText()) {
      between += data.GetItemText(i);
    }
  }
  EXPECT_EQ(linkText, u"Show the details"_s);
  EXPECT_EQ(markers, 2);
  // The link's state picture is the marker's to show: no anchor or picture of its own.
  EXPECT_TRUE(rows(u"select coalesce(Bookmarks, '') from Topics where Title = 'Expandable paragraphs'"_s)
                  .value(0)
                  .isEmpty());
  EXPECT_EQ(between.simplified(), u"These details stay hidden until the link above is clicked. Click it again to hide them."_s);
  ds.Close();
  db.Close();

  // Compiled again, the help opens the popup over its page and hides the details until asked.
  ASSERT_EQ(CompileToHtmlHelp(back, printed), 0) << printed.toStdString();
  const QString again = QFileInfo(back).absolutePath() + u"/HtmlHelp"_s;
  const QString expandablePage = FindCompiledPage(again, [](const QString& html) { return html.contains(u"Show the details"_s); });
  const QString id = expanding.first();
  EXPECT_TRUE(expandablePage.contains(u"TQToggleHiddenParagraphs('ExpPara"_s + id + u"'"_s)) << expandablePage.toStdString();
  const QRegularExpression hidden(u"<DIV ID=\"ExpPara"_s + id + u"\" style=\"display:none\">.*These details stay hidden.*</DIV>"_s,
                                  QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
  EXPECT_TRUE(hidden.match(expandablePage).hasMatch()) << expandablePage.toStdString();
  // (The new project shows its popups as flyovers.)
  const QString linking = FindCompiledPage(again, [](const QString& html) { return html.contains(u">popup</a>"_s); });
  const QRegularExpression popupLink(u"<a [^>]*(TQDisplayFlyoverPopup|DisplayHtmlPopup)\\([^>]*>popup</a>"_s);
  EXPECT_TRUE(popupLink.match(linking).hasMatch()) << linking.toStdString();
}

// Words no page shares with another, so a page's text tells it apart, and
// long enough that the compressed pages fill most of the file.
QString PageWords(int page) {
  QStringList words;
  quint32 seed = quint32(page) * 7919u + 1u;
  for (int i = 0; i < 300; ++i) {
    seed = seed * 1103515245u + 12345u;
    words << u"w%1x%2"_s.arg(page).arg(seed >> 8, 0, 36);
  }
  return words.join(u' ');
}

// A help file of `pages` pages (one a heading over the others), a picture
// per five pages, contents and index, compiled by chmcmd into folder/name.chm.
QString CompileChm(const QString& folder, const QString& name, int pages) {
  QByteArray files, contents = "<HTML><BODY><UL>\n<LI> <OBJECT type=\"text/sitemap\">"
                                      "<param name=\"Name\" value=\"Part\"><param name=\"Local\" value=\"p00.htm\">"
                                      "</OBJECT>\n<UL>\n";
  QByteArray index = "<HTML><BODY><UL>\n";
  for (int i = 0; i < pages; ++i) {
    const QByteArray file = QStringLiteral("p%1.htm").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
    const QByteArray title = "Page " + QByteArray::number(i);
    Write(folder + u'/' + QString::fromLatin1(file),
          "<html><head><title>" + title + "</title></head><body><p>" + PageWords(i).toLatin1() + "</p>" +
              (i % 5 == 0 ? "<p><img src=\"pic" + QByteArray::number(i / 5) + ".png\"></p>" : "") + "</body></html>");
    files += file + "\r\n";
    if (i > 0)
      contents += "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"" + title +
                  "\"><param name=\"Local\" value=\"" + file + "\"></OBJECT>\n";
    index += "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"key" + QByteArray::number(i) +
             "\"><param name=\"Local\" value=\"" + file + "\"></OBJECT>\n";
  }
  for (int p = 0; p * 5 < pages; ++p) {
    QImage picture(40, 40, QImage::Format_RGB32);
    quint32 seed = quint32(p) + 3u;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) picture.setPixel(x, y, (seed = seed * 1103515245u + 12345u) >> 8);
    EXPECT_TRUE(picture.save(folder + u"/pic%1.png"_s.arg(p)));
    files += "pic" + QByteArray::number(p) + ".png\r\n";
  }
  Write(folder + u"/s.hhc"_s, contents + "</UL></UL></BODY></HTML>");
  Write(folder + u"/s.hhk"_s, index + "</UL></BODY></HTML>");
  Write(folder + u"/s.hhp"_s, "[OPTIONS]\r\nCompiled file=" + name.toLatin1() +
                                  ".chm\r\nContents file=s.hhc\r\nIndex file=s.hhk\r\nDefault topic=p00.htm\r\n"
                                  "Title=Sample\r\nLanguage=0x409 English (United States)\r\n\r\n[FILES]\r\n" +
                                  files);
  QProcess chmcmd;
  chmcmd.setWorkingDirectory(folder);
  chmcmd.start(u"chmcmd"_s, {u"s.hhp"_s});
  EXPECT_TRUE(chmcmd.waitForFinished(60000));
  return folder + u'/' + name + u".chm"_s;
}

// A help file of `pages` pages compiled by chmcmd and cut to `percent` of its
// length, as a broken copy or download leaves it, at folder/cut/Cut.chm;
// empty when the file was not made.
QString CutChm(const QString& folder, int pages, int percent) {
  QFile whole(CompileChm(folder + u"/source"_s, u"Sample"_s, pages));
  if (!whole.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = whole.readAll();
  const QString cut = folder + u"/cut/Cut.chm"_s;
  Write(cut, bytes.left(bytes.size() * percent / 100));
  return cut;
}

// The hex dump's rows: offset, bytes in groups of four, the bytes as text.
TEST(HexDump, RowsShowOffsetGroupedBytesAndText) {
  const QByteArray data = QByteArray("<html>\x01\x7f" "abcdefghijklmnopq", 25);
  EXPECT_EQ(HexDumpRows(data), 2);
  EXPECT_EQ(HexDumpRows(QByteArray(16, 'a')), 1);
  EXPECT_EQ(HexDumpRows(QByteArray()), 0);
  EXPECT_EQ(HexDumpOffset(1), u"000010"_s);
  EXPECT_EQ(HexDumpBytes(data, 0), u"3C 68 74 6D  6C 3E 01 7F  61 62 63 64  65 66 67 68 "_s);
  EXPECT_EQ(HexDumpText(data, 0), u"<html>..abcdefgh"_s);
  EXPECT_EQ(HexDumpBytes(data, 1), u"69 6A 6B 6C  6D 6E 6F 70  71 "_s);
  EXPECT_EQ(HexDumpText(data, 1), u"ijklmnopq"_s);
}

// Diagnostic View on the wizard's first step opens the HH File Viewer on the
// compiled file named there: its folders and members with their sizes, the
// bytes and the page of the member clicked, and Traverse Tree listing the
// files it wrote. One of its two pages always stays.
TEST_F(HtmlHelpImportRoadTest, DiagnosticViewShowsWhatTheCompiledFileHolds) {
  const QString chm = CompileChm(tmp.path() + u"/source"_s, u"Sample"_s, 3);
  ASSERT_TRUE(QFileInfo::exists(chm));
  Open();
  bool viewed = false;
  dialogs->ExpectForm(u"frmImportHtmlHelpDecompile"_s, [&](QDialog& d) -> int {
    auto& viewer = static_cast<TfrmImportHtmlHelpDecompile&>(d);
    viewed = true;
    EXPECT_TRUE(viewer.windowTitle().startsWith(u"HH File Viewer - "_s)) << viewer.windowTitle().toStdString();
    EXPECT_EQ(viewer.fldChmFile->text(), chm);
    QTreeWidgetItem* page = nullptr;
    QStringList shown;
    for (int i = 0; i < viewer.TreeView1->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = viewer.TreeView1->topLevelItem(i);
      shown << item->text(0);
      if (item->text(0).startsWith(u"p01.htm ("_s)) page = item;
    }
    if (!page) {
      ADD_FAILURE() << shown.join(u", "_s).toStdString();
      return int(mrCancel);
    }
    viewer.show();
    viewer.TreeView1->scrollToItem(page);
    const QRect at = viewer.TreeView1->visualItemRect(page);
    QTest::mouseClick(viewer.TreeView1->viewport(), Qt::LeftButton, {}, at.center());
    EXPECT_TRUE(viewer.DataBuffer().startsWith("<html>"));
    const QFileInfo source(tmp.path() + u"/source/p01.htm"_s);
    EXPECT_EQ(viewer.DataBuffer().size(), source.size());
    EXPECT_TRUE(page->text(0).endsWith(u" ("_s + QLocale().toString(source.size()) + u')'));
    EXPECT_EQ(viewer.ListView1->model()->data(viewer.ListView1->model()->index(0, 1)).toString().left(15),
              u"3C 68 74 6D  6C"_s);
    // The row's sixteen bytes are shown whole, without "...".
    const QString bytes = viewer.ListView1->model()->data(viewer.ListView1->model()->index(0, 1)).toString();
    EXPECT_GE(viewer.ListView1->columnWidth(1), QFontMetrics(viewer.ListView1->font()).horizontalAdvance(bytes))
        << bytes.toStdString();
    // The text column is whole too, without scrolling sideways.
    viewer.PageControl->setCurrentWidget(viewer.HexDumpTabSheet);
    QCoreApplication::processEvents();
    const QString text = viewer.ListView1->model()->data(viewer.ListView1->model()->index(0, 2)).toString();
    EXPECT_LE(viewer.ListView1->columnViewportPosition(2) +
                  QFontMetrics(viewer.ListView1->font()).horizontalAdvance(text),
              viewer.ListView1->viewport()->width())
        << text.toStdString();
    viewer.PageControl->setCurrentWidget(viewer.FormattedTabSheet);
    EXPECT_TRUE(viewer.WebBrowser1->toPlainText().contains(PageWords(1).left(30)));
    Shot(&viewer, "hh_file_viewer");
    Click(viewer, "btnTraverseTree");
    const QString written = viewer.Memo1->toPlainText();
    EXPECT_TRUE(written.contains(u"/p00.htm"_s)) << written.toStdString();
    EXPECT_TRUE(written.contains(u"/pic0.png"_s)) << written.toStdString();
    EXPECT_FALSE(written.contains(u"#SYSTEM"_s)) << written.toStdString();
    // Hiding both pages keeps the last one.
    viewer.HexDumpToolButton->click();
    viewer.FormattedToolButton->click();
    EXPECT_EQ(viewer.PageControl->count(), 1);
    EXPECT_TRUE(viewer.FormattedToolButton->isChecked());
    EXPECT_FALSE(viewer.HexDumpToolButton->isChecked());
    Click(viewer, "btnLoadChm");
    return int(mrCancel);
  });
  dialogs->ExpectForm(u"frmImportHtmlHelp"_s, [&](QDialog& d) {
    QTest::keyClicks(d.findChild<QLineEdit*>(u"fldCHM"_s), chm);
    Click(d, "btnDiagnostic");
    Click(d, "btnCancel");
    return d.result();
  });
  Item("mnuImportHtmlHelp")->trigger();
  EXPECT_TRUE(viewed);
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
}

// File > Import > HtmlHelp (CHM) Project with the name and folder of the
// project open now (typed as they are, or with "." in the folder): making the
// new project would replace the open one's file, so Finish refuses it and the
// wizard stays open. The open project keeps its pages.
TEST_F(HtmlHelpImportRoadTest, TheProjectOpenNowIsNeverTheTarget) {
  const QString chm = CompileChm(tmp.path() + u"/source"_s, u"Sample"_s, 3);
  Open();
  const QString demo = dm->ProjectFile();
  const QMap<QString, TPageRow> before = ReadPages(demo);
  ASSERT_GT(before.size(), 3);
  const QString folder = QFileInfo(demo).absolutePath();
  const QStringList folders = {folder, folder + u"/."_s};
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_YOUR_CHM_HAS_BEEN_DECOMPILED"_s, Ok());
  for (int i = 0; i < folders.size(); ++i)
    dialogs->Expect(TDialogKind::MessageBox, u"This is the project that is open now"_s, Ok());
  dialogs->ExpectForm(u"frmImportHtmlHelp"_s, [&](QDialog& d) {
    auto* pages = d.findChild<QStackedWidget*>();
    auto* name = d.findChild<QLineEdit*>(u"fldProjectName"_s);
    auto* dir = d.findChild<QLineEdit*>(u"fldProjectDir"_s);
    QTest::keyClicks(d.findChild<QLineEdit*>(u"fldCHM"_s), chm);
    Click(d, "btnNext");
    EXPECT_EQ(pages->currentWidget()->objectName(), u"tsProject"_s);
    for (const QString& typed : folders) {
      name->clear();
      QTest::keyClicks(name, QFileInfo(demo).completeBaseName());
      dir->clear();
      QTest::keyClicks(dir, typed);
      Click(d, "btnNext");
      EXPECT_EQ(pages->currentWidget()->objectName(), u"tsProject"_s) << typed.toStdString();
      EXPECT_EQ(d.result(), 0) << "the wizard stays open";
    }
    Click(d, "btnCancel");
    return d.result();
  });
  Item("mnuImportHtmlHelp")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_EQ(dm->ProjectFile(), demo);
  const QMap<QString, TPageRow> after = ReadPages(demo);
  EXPECT_EQ(after.keys(), before.keys());
  for (const TPageRow& page : before) EXPECT_EQ(after.value(page.title).text, page.text) << page.title.toStdString();
}

// A .chm cut short loses its last pages, its pictures, its contents and its
// index; the library would hand out made-up bytes for them. Finish says what
// could not be read and asks: No makes nothing and leaves the wizard open,
// Yes imports the pages the file holds whole, each with its own text.
TEST_F(HtmlHelpImportRoadTest, ATruncatedChmSaysWhatItLostBeforeAnythingIsMade) {
  constexpr int kPages = 55;
  const QString cut = CutChm(tmp.path(), kPages, 50);
  ASSERT_FALSE(cut.isEmpty());
  const QString target = tmp.path() + u"/cut/Cut.mdb"_s;

  Open();
  const QString demo = dm->ProjectFile();
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_YOUR_CHM_HAS_BEEN_DECOMPILED"_s, Ok());
  dialogs->Expect(TDialogKind::MessageBox, u"Import what could be read"_s, No());
  dialogs->Expect(TDialogKind::MessageBox, u"Import what could be read"_s, Yes());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_IMPORT_FINISHED"_s, Ok());
  dialogs->ExpectForm(u"frmImportHtmlHelp"_s, [&](QDialog& d) {
    auto* pages = d.findChild<QStackedWidget*>();
    QTest::keyClicks(d.findChild<QLineEdit*>(u"fldCHM"_s), cut);
    Click(d, "btnNext");
    EXPECT_EQ(d.findChild<QLineEdit*>(u"fldProjectName"_s)->text(), u"Cut"_s);
    Click(d, "btnNext");
    // No: nothing is made, the project open before stays open.
    EXPECT_EQ(pages->currentWidget()->objectName(), u"tsProject"_s);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(dm->ProjectFile(), demo);
    Click(d, "btnNext");
    return d.result();
  });
  Item("mnuImportHtmlHelp")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed());

  QString question;
  for (const auto& record : dialogs->Shown())
    if (record.request.text.contains(u"Import what could be read"_s)) question = record.request.text;
  SCOPED_TRACE(question.toStdString());
  const QRegularExpressionMatch lost = QRegularExpression(u"(\\d+) of its (\\d+) pages"_s).match(question);
  ASSERT_TRUE(lost.hasMatch());
  EXPECT_EQ(lost.captured(2).toInt(), kPages);
  const int unread = lost.captured(1).toInt();
  EXPECT_GT(unread, 0);
  EXPECT_LT(unread, kPages);
  EXPECT_TRUE(question.contains(u"pictures"_s));
  EXPECT_TRUE(question.contains(u"table of contents (s.hhc)"_s));
  EXPECT_TRUE(question.contains(u"index (s.hhk)"_s));

  ASSERT_EQ(QFileInfo(dm->ProjectFile()).canonicalFilePath(), QFileInfo(target).canonicalFilePath());
  project = dm->ProjectFile();
  // Every page kept is one the file holds whole: its own words, nothing made up.
  const QMap<QString, TPageRow> imported = ReadPages(target);
  EXPECT_EQ(imported.size(), kPages - unread);
  for (const TPageRow& page : imported) {
    const int number = page.title.mid(5).toInt();
    EXPECT_TRUE(page.title.startsWith(u"Page "_s)) << page.title.toStdString();
    EXPECT_TRUE(page.text.contains(PageWords(number))) << page.title.toStdString();
  }
  EXPECT_EQ(Scalar(u"select count(*) from KeysTopics"_s).toInt(), 0);
}

// A file cut so short that none of its pages survives has nothing to import:
// it is refused with the reason, no question is asked, no project is made and
// the project open before stays open.
TEST_F(HtmlHelpImportRoadTest, AChmWithNoReadablePageIsRefusedWithoutMakingAProject) {
  const QString cut = CutChm(tmp.path(), 8, 90);
  ASSERT_FALSE(cut.isEmpty());
  const QString target = tmp.path() + u"/cut/Cut.mdb"_s;

  Open();
  const QString demo = dm->ProjectFile();
  const int demoPages = Scalar(u"select count(*) from Topics"_s).toInt();
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_YOUR_CHM_HAS_BEEN_DECOMPILED"_s, Ok());
  dialogs->Expect(TDialogKind::MessageBox, u"could be read"_s, Ok());
  dialogs->ExpectForm(u"frmImportHtmlHelp"_s, [&](QDialog& d) {
    auto* pages = d.findChild<QStackedWidget*>();
    QTest::keyClicks(d.findChild<QLineEdit*>(u"fldCHM"_s), cut);
    Click(d, "btnNext");
    Click(d, "btnNext");
    EXPECT_EQ(pages->currentWidget()->objectName(), u"tsProject"_s);
    Click(d, "btnCancel");
    return d.result();
  });
  Item("mnuImportHtmlHelp")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  QString said;
  for (const auto& record : dialogs->Shown())
    if (record.request.text.contains(u"could be read"_s)) said = record.request.text;
  EXPECT_TRUE(said.contains(u"None of the"_s)) << said.toStdString();
  EXPECT_TRUE(said.contains(u"No project was made"_s)) << said.toStdString();
  EXPECT_FALSE(said.contains(u"Import what could be read"_s)) << said.toStdString();
  EXPECT_FALSE(QFileInfo::exists(target));
  EXPECT_EQ(dm->ProjectFile(), demo);
  EXPECT_EQ(Scalar(u"select count(*) from Topics"_s).toInt(), demoPages);
}

// The pictures of the body that the program draws as its own picture control.
QList<QSize> PictureSizes(rv::TCustomRVData& data) {
  QList<QSize> sizes;
  data.ForEachItem([&](rv::TCustomRVData* d, int i) {
    if (auto* item = dynamic_cast<rv::TRVControlItemInfo*>(d->GetItem(i)))
      if (auto* picture = dynamic_cast<TtqHotImage*>(item->Control.get())) sizes << QSize(picture->Width, picture->Height);
    return true;
  });
  return sizes;
}

QString ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// An author's help set as authoring tools write it: a home page "index.html"
// the other pages link to, a book whose list opens with an entry for the
// book's own page, a glossary as a definition list and a picture the page
// shows at twice its file's size. Imported through the wizard in the real
// window, naming the new project after the title is filled from the source:
// the help keeps the set's title, both contents entries come across, the page
// and its picture keep their size through an edit and a save, and the
// project compiles with the default settings to HTML Help and to a web site.
TEST_F(HtmlHelpImportRoadTest, AnAuthorsSetKeepsItsTitleBooksAndPicturesAndCompilesToTheWebSite) {
  const QString source = tmp.path() + u"/acme"_s;
  QDir().mkpath(source);
  QImage dot(16, 16, QImage::Format_RGB32);
  dot.fill(Qt::darkGreen);
  ASSERT_TRUE(dot.save(source + u"/dot.png"_s));
  Write(source + u"/acme.hhp"_s,
        "[OPTIONS]\r\nCompiled file=acme.chm\r\nContents file=acme.hhc\r\nDefault topic=index.html\r\n"
        "Title=Acme Widget Help\r\nLanguage=0x409 English (United States)\r\n\r\n"
        "[FILES]\r\nindex.html\r\ncounting.html\r\nglossary.html\r\n");
  Write(source + u"/index.html"_s,
        "<html><head><title>Welcome</title></head><body><p>Welcome to the widget.</p>"
        "<p>Read <a href=\"counting.html\">Counting</a>.</p></body></html>");
  Write(source + u"/counting.html"_s,
        "<html><head><title>Counting widgets</title></head><body><p>Count them one by one.</p>"
        "<p>Back <a href=\"index.html\">home</a>.</p></body></html>");
  Write(source + u"/glossary.html"_s,
        "<html><head><title>Glossary</title></head><body><dl><dt>Widget</dt><dd>A small device.</dd>"
        "<dt>Sprocket</dt><dd>A toothed wheel.</dd></dl><p>After the list.</p>"
        "<p><img src=\"dot.png\" width=\"32\" height=\"32\"></p></body></html>");
  const QString entry = u"<LI> <OBJECT type=\"text/sitemap\">\n<param name=\"Name\" value=\"%1\">\n"
                        u"<param name=\"Local\" value=\"%2\">\n</OBJECT>\n"_s;
  Write(source + u"/acme.hhc"_s,
        (u"<HTML><BODY><UL>\n"_s + entry.arg(u"Welcome"_s, u"index.html"_s) +
         entry.arg(u"Using Acme Widget"_s, u"counting.html"_s) + u"<UL>\n"_s +
         entry.arg(u"Counting widgets"_s, u"counting.html"_s) + u"</UL>\n"_s +
         entry.arg(u"Glossary"_s, u"glossary.html"_s) + u"</UL></BODY></HTML>"_s)
            .toLatin1());
  const QString folder = tmp.path() + u"/AcmeProject"_s;

  Open();
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_IMPORT_FINISHED"_s, Ok());
  dialogs->ExpectForm(u"frmImportHtmlHelp"_s, [&](QDialog& d) {
    d.show();
    QTest::keyClicks(d.findChild<QLineEdit*>(u"fldHHP"_s), source + u"/acme.hhp"_s);
    Click(d, "btnNext");
    auto* title = d.findChild<QLineEdit*>(u"fldTitle"_s);
    EXPECT_EQ(title->text(), u"Acme Widget Help"_s);
    // The author names the project: the title the source gave stays.
    auto* name = d.findChild<QLineEdit*>(u"fldProjectName"_s);
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, u"AcmeProject"_s);
    EXPECT_EQ(title->text(), u"Acme Widget Help"_s);
    auto* place = d.findChild<QLineEdit*>(u"fldProjectDir"_s);
    place->setFocus();
    place->selectAll();
    QTest::keyClicks(place, folder);
    Shot(&d, "html_help_import_acme_project");
    Click(d, "btnNext");
    return d.result();
  });
  Item("mnuImportHtmlHelp")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  ASSERT_EQ(QFileInfo(dm->ProjectFile()).absoluteFilePath(), QFileInfo(folder + u"/AcmeProject.mdb"_s).absoluteFilePath());
  project = dm->ProjectFile();
  EXPECT_EQ(dm->GetProjectProperty(ProjectProp::HelpTitle), u"Acme Widget Help"_s);

  // The book is a heading; the entry below it is the page, under its own title.
  EXPECT_EQ(Scalar(u"select group_concat(t.Title || '<' || coalesce(p.Title, '') || ':' || t.PageType, ', ') from "
                   u"(select * from Topics order by ParentID, Sequence) t left join Topics p on p.ID = t.ParentID"_s)
                .toString(),
            u"Welcome<:T, Using Acme Widget<:H, Glossary<:T, Counting widgets<Using Acme Widget:T"_s);
  // The home page's file gives no name the web site keeps for its own home
  // page, and the links to it follow it.
  const QString home = Scalar(u"select ContextString from Topics where Title = 'Welcome'"_s).toString();
  EXPECT_NE(home.toLower(), u"index"_s);
  EXPECT_EQ(Scalar(u"select count(*) from Links where LinkType = 'T' and LinkToCS = ?"_s, {home}).toInt(), 1);

  // The glossary page opened, edited and saved: its picture keeps its size.
  Select(PageId(u"Glossary"_s));
  EXPECT_EQ(PictureSizes(*BodyEditor().RVData()), QList<QSize>{QSize(32, 32)});
  Shot("html_help_import_acme_glossary");
  window->activateWindow();
  QApplication::setActiveWindow(window.get());
  StartOfBody();
  Type(u"Terms. "_s);
  Key(Qt::Key_S, Qt::ControlModifier);
  Select(PageId(u"Welcome"_s));
  Select(PageId(u"Glossary"_s));
  EXPECT_EQ(PictureSizes(*BodyEditor().RVData()), QList<QSize>{QSize(32, 32)});
  Close();

  // HTML Help with the default settings: the set's title, both entries, the
  // picture at its size and the definitions set in from their terms.
  QString printed;
  ASSERT_EQ(CompileToHtmlHelp(project, printed), 0) << printed.toStdString();
  const QString out = folder + u"/HtmlHelp"_s;
  EXPECT_TRUE(ReadAll(out + u"/AcmeProject.hhp"_s).contains(u"Title=Acme Widget Help"_s, Qt::CaseInsensitive))
      << ReadAll(out + u"/AcmeProject.hhp"_s).toStdString();
  const QString contents = ReadAll(out + u"/AcmeProject.hhc"_s);
  EXPECT_TRUE(contents.contains(u"value=\"Using Acme Widget\""_s)) << contents.toStdString();
  EXPECT_TRUE(contents.contains(u"value=\"Counting widgets\""_s)) << contents.toStdString();
  const QString glossary = FindCompiledPage(out, [](const QString& t) { return t.contains(u"A toothed wheel"_s); });
  static const QRegularExpression sized(u"<img[^>]*width=\"32\"[^>]*height=\"32\""_s);
  EXPECT_TRUE(sized.match(glossary).hasMatch()) << glossary.toStdString();
  // The definition's paragraph stands in from its term's.
  static const QRegularExpression definition(u"<p class=(rvps\\d+)>(<[^>]*>)*A toothed wheel"_s);
  const QString indented = definition.match(glossary).captured(1);
  ASSERT_FALSE(indented.isEmpty()) << glossary.toStdString();
  EXPECT_TRUE(QRegularExpression(u"\\."_s + indented + u"\\s*\\{\\s*margin: 0px 0px 0px 24px;"_s).match(glossary).hasMatch())
      << glossary.toStdString();
  EXPECT_FALSE(glossary.contains(QRegularExpression(u"<p class=rvps\\d+>(<[^>]*>)*Sprocket"_s))) << glossary.toStdString();
  ExpectCompiledHelpReadsClean(out, printed);

  // The web site with the default settings: compiled, the renamed home page's
  // page is there and the page that linked to it still does.
  const QString website = tmp.path() + u"/website.ini"_s;
  Write(website, "[Compile Options]\r\nFormatToCompileTo=website\r\n");
  ASSERT_EQ(RunProgram({project, u"-compile="_s + website}, printed), 0) << printed.toStdString();
  const QString site = folder + u"/Website"_s;
  EXPECT_TRUE(QFileInfo::exists(site + u"/index.html"_s));
  EXPECT_TRUE(QFileInfo::exists(site + u'/' + home + u".html"_s)) << QDir(site).entryList().join(u' ').toStdString();
  const QString counting = FindCompiledPage(site, [](const QString& t) { return t.contains(u"Count them one"_s); });
  EXPECT_TRUE(counting.contains(u"href=\""_s + home + u".html"_s)) << counting.toStdString();
  EXPECT_TRUE(ReadAll(site + u"/index.html"_s).contains(u"Acme Widget Help"_s));
}

}  // namespace
}  // namespace zeruzi::test
