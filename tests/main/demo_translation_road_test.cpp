// demo_translation_road_test.cpp
//
// The French translation the demo comes with, as a person meets it at a first
// start in the real main window: the Language Manager lists French, the
// language is loaded with its translated titles in the translation trees, a
// translated page in the translation editors and its mixed statuses on the
// Status tab; and the translation compiles from the compile dialog, with
// "Compile Translation" ticked, to HTML Help (read back from the compiled
// file), a web site and a PDF (read with pdftotext), each with the French
// titles.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "app/plini.h"
#include "common/chm_file.h"
#include "common/demo_window_test.h"
#include "compile/compile_registry.h"
#include "main/outputs.h"
#include "mainwindow/tq_main_translation_pages.h"
#include "platform/richview/rvdata.h"
#include "platform/sys/paths.h"
#include "platform/sys/shell.h"
#include "platform/ui/modal.h"
#include "platform/ui/scripted_responder.h"
#include "platform/vt/vt_tree.h"
#include "platform/zip/zip.h"
#include "store/tq_dm.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

const QString kFrench = u"French"_s;

// Project pages and the titles the shipped translation gives them.
const struct {
  const char* original;
  const char* french;
} kTitles[] = {{"Welcome to Zeruzi", "Bienvenue dans Zeruzi"},
               {"Writing your help", "Rédiger votre aide"},
               {"Writing pages", "Rédiger des pages"},
               {"Tables and pictures", "Tableaux et images"},
               {"Compiling your help", "Compiler votre aide"}};

QString PdfText(const QString& pdf) {
  QProcess text;
  text.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
  text.waitForFinished(60000);
  return QString::fromUtf8(text.readAllStandardOutput()).simplified();
}

class DemoTranslationRoadTest : public DemoWindowTest {
 protected:
  void SetUp() override {
    qputenv("ZERUZI_PROGRAM_DATA_DIR", QByteArray(ZERUZI_PROGRAM_DATA_DIR));
    DemoWindowTest::SetUp();
    InstallTopicWriters();
    if (!outputs.Find(u"htmlhelp"_s)) RegisterOutputs(outputs);
    // What a compile opens afterwards is only recorded.
    InstallShellLauncher(std::make_shared<RecordingShell>());
  }
  void TearDown() override {
    DemoWindowTest::TearDown();
    InstallShellLauncher(nullptr);
  }
  // The window with every output the program compiles to.
  void OpenWindow() {
    Open();
    window->UseOutputs(outputs);
  }
  TTrPageViews& Pages() const { return *window->TrPages; }
  void ShowTranslations() {
    window->pcMain->setCurrentWidget(window->tsTranslations);
    QCoreApplication::processEvents();
  }
  // Project > Compile: the output's button, Compile Translation ticked, OK.
  bool CompileTranslation(const char* output) {
    dialogs->ExpectForm(u"TfrmCompile"_s, [output](QDialog& d) {
      QTest::mouseClick(d.findChild<QToolButton*>(QLatin1String(output)), Qt::LeftButton);
      if (auto* display = d.findChild<QCheckBox*>(u"xbxPDFDisplayPDF"_s)) display->setChecked(false);
      auto* translation = d.findChild<QCheckBox*>(u"xbxCompileTr"_s);
      EXPECT_TRUE(translation->isVisibleTo(&d));
      if (!translation->isChecked()) QTest::mouseClick(translation, Qt::LeftButton);
      QTest::mouseClick(d.findChild<QPushButton*>(u"btnOK"_s), Qt::LeftButton);
      return d.result();
    });
    dialogs->Expect(TDialogKind::MessageBox, u"IDS_COMPILE_FINISHED"_s, Ok());
    const size_t before = dialogs->Shown().size();
    window->Action(u"mnuCompile"_s)->trigger();
    for (size_t i = before; i < dialogs->Shown().size(); ++i)
      if (dialogs->Shown()[i].request.textKey == u"IDS_COMPILE_FINISHED"_s) return true;
    return false;
  }
  // The status tab's red, amber and green counts of a section ("T", "P", …).
  QStringList Counts(const char* section) const {
    for (const TTrPageViews::TStatusRow& row : Pages().StatusRows)
      if (qstrcmp(row.section, section) == 0)
        return {row.counts[0]->text(), row.counts[1]->text(), row.counts[2]->text()};
    return {};
  }

  static TOutputRegistry outputs;
};

TOutputRegistry DemoTranslationRoadTest::outputs;

TEST_F(DemoTranslationRoadTest, AFirstStartShowsTheShippedFrenchAtWork) {
  // The package reads as every translator package does: the project's
  // database first, then Images.zip; the language folder comes after them.
  {
    TZipStatus status = TZipStatus::Ok;
    auto package = TZipArchive::Open(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/TrData.zip"_s, &status);
    ASSERT_TRUE(package);
    const QStringList members = package->MemberNames();
    ASSERT_GE(members.size(), 3);
    EXPECT_EQ(members[0], u"Demo.mdb"_s);
    EXPECT_EQ(members[1], u"Images.zip"_s);
    EXPECT_TRUE(members.contains(u"Translations.zip"_s));
  }
  Open();
  // Where the project looks for its languages.
  const QString database = QFileInfo(project).absolutePath() + u"/Translations/French/[Demo] French.mdb"_s;
  ASSERT_TRUE(QFileInfo(database).isFile()) << database.toStdString();
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(project).absolutePath() + u"/Translations.zip"_s));
  EXPECT_EQ(dm->mw.fldTrLanguage, kFrench);

  // Translations > Language Manager lists it.
  QStringList listed;
  QColor dot;
  dialogs->ExpectForm(u"TfrmLanguageManager"_s, [&listed, &dot](QDialog& d) {
    auto* list = d.findChild<QListWidget*>(u"vtL"_s);
    for (int i = 0; list && i < list->count(); ++i) listed << list->item(i)->text();
    if (list && list->count() > 0) dot = list->item(0)->icon().pixmap(14, 14).toImage().pixelColor(7, 7);
    QTest::mouseClick(d.findChild<QPushButton*>(u"btnCancel"_s), Qt::LeftButton);
    return d.result();
  });
  Item("mnuLanguageManager")->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_EQ(listed, QStringList{kFrench});
  // Part-translated, as the Status tab shows it: the amber dot, not red.
  EXPECT_EQ(dot, QColor(0xe8, 0xa0, 0x20)) << dot.name().toStdString();

  // The translation trees carry the French titles; an untranslated page keeps its own.
  ShowTranslations();
  for (const auto& title : kTitles) {
    const int id = PageId(QString::fromUtf8(title.original));
    ASSERT_GT(id, 0) << title.original;
    for (TVTree* tree : {Pages().vtTrC, Pages().vtTrT}) {
      TVNode* node = tree->Model().FindNodeByTableID(id);
      ASSERT_NE(node, nullptr) << title.original;
      EXPECT_EQ(node->Data.Title, QString::fromUtf8(title.french));
    }
  }
  const int untranslated = PageId(u"Keywords and the index"_s);
  ASSERT_NE(Pages().vtTrT->Model().FindNodeByTableID(untranslated), nullptr);
  EXPECT_EQ(Pages().vtTrT->Model().FindNodeByTableID(untranslated)->Data.Title, u"Keywords and the index"_s);

  // A translated page opens in the translation editors beside its original.
  ShowTranslationTab(Pages().vtTrT);
  ClickNode(*Pages().vtTrT, PageId(u"Writing pages"_s));
  EXPECT_EQ(Pages().fldTrTitle->text(), u"Rédiger des pages"_s);
  EXPECT_EQ(Pages().fldTrTitleOriginal->text(), u"Writing pages"_s);
  const QString body = Pages().rvTrScroll.RVData()->GetPlainText();
  EXPECT_TRUE(body.contains(u"Cette page montre comment une page peut mettre en forme son texte"_s)) << body.toStdString();
  EXPECT_TRUE(body.contains(u"Bienvenue dans Zeruzi"_s)) << "the link's text is translated";
  EXPECT_TRUE(Pages().rvTrOriginal.RVData()->GetPlainText().contains(u"This page shows the ways"_s));
  EXPECT_TRUE(Pages().btnTrStatusGreen->isChecked());
  Shot("demo-french-translations");
  ClickNode(*Pages().vtTrT, PageId(u"Tables and pictures"_s));
  EXPECT_TRUE(Pages().btnTrStatusAmber->isChecked());
  EXPECT_TRUE(Pages().rvTrScroll.RVData()->GetPlainText().contains(u"Les tableaux alignent"_s));

  // The Status tab counts what the translator left: green, amber and red.
  ShowTranslationTab(Pages().tsTrStatus);
  EXPECT_EQ(Counts("T"), (QStringList{u"3"_s, u"2"_s, u"4"_s}));
  EXPECT_EQ(Counts("P"), (QStringList{u"0"_s, u"0"_s, u"1"_s}));
  EXPECT_EQ(Counts("V"), (QStringList{u"0"_s, u"1"_s, u"1"_s}));
  EXPECT_EQ(Counts("Strings"), (QStringList{u"0"_s, u"1"_s, u"1"_s}));
  EXPECT_EQ(Counts("K"), (QStringList{u"7"_s, u"1"_s, u"5"_s}));
  Shot("demo-french-status");
  // The counters stored are the rows' own count.
  EXPECT_EQ(ScalarIn(database, u"select TopicsG from TranslatedStatus where TrLanguage = 'French'"_s).toInt(),
            ScalarIn(database, u"select count(*) from TranslatedTopics where StatusIndex = 2"_s).toInt());
}

// The demo copied without its Translations folder: the next start says the
// language's database is missing and where it was looked for, and opens the
// project with no language, instead of a failed-open message over a half-loaded tab.
TEST_F(DemoTranslationRoadTest, ALanguageWhoseDatabaseIsMissingIsNamedAndLeftUnloaded) {
  Open();
  const QString folder = QFileInfo(project).absolutePath() + u"/Translations"_s;
  ASSERT_TRUE(QFileInfo(folder).isDir());
  Close();
  ASSERT_TRUE(QDir(folder).removeRecursively());

  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_TR_LANGUAGE_DATABASE_MISSING"_s, Ok());
  Open();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  bool named = false;
  for (const auto& shown : dialogs->Shown()) {
    EXPECT_NE(shown.request.textKey, u"IDS_MSG_PROJECT_OPEN_FAILED"_s) << Dump(dialogs->Shown());
    if (shown.request.textKey == u"IDS_MSG_TR_LANGUAGE_DATABASE_MISSING"_s)
      named = shown.request.text.contains(u"[Demo] French.mdb"_s);
  }
  EXPECT_TRUE(named) << Dump(dialogs->Shown());
  // The Translations tab shows its no-language tip, not a half-loaded language.
  ShowTranslations();
  auto* notice = window->tsTranslations->findChild<QWidget*>(u"pnlTrNoLanguage"_s);
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->isVisible());
  // The project itself is open and its pages are there.
  EXPECT_GT(PageId(u"Writing pages"_s), 0);
}

TEST_F(DemoTranslationRoadTest, TheShippedFrenchCompilesToHtmlHelpAWebSiteAndPdf) {
  OpenWindow();
  ASSERT_EQ(dm->mw.fldTrLanguage, kFrench);
  const QString folder = plIni.CurrentTrProjectDataPath;
  ASSERT_TRUE(folder.contains(u"/Translations/French"_s)) << folder.toStdString();
  const QString base = u"Demo"_s;

  if (!QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) {
    ASSERT_TRUE(CompileTranslation("btnHtmlHelp")) << Dump(dialogs->Shown());
    const TChmFile chm(JoinPath(folder, u"HtmlHelp/"_s + base + u".chm"_s));
    ASSERT_TRUE(chm.Open()) << folder.toStdString();
    // The contents file is in the language's code page (Latin for French) or in UTF-8.
    const QByteArray hhc = chm.Read(u"/"_s + base + u".hhc"_s);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString contents = utf8(hhc);
    if (utf8.hasError()) contents = QString::fromLatin1(hhc);
    ASSERT_FALSE(contents.isEmpty());
    for (const auto& title : kTitles) EXPECT_TRUE(contents.contains(QString::fromUtf8(title.french))) << title.french;
    EXPECT_FALSE(contents.contains(u"\"Writing pages\""_s)) << contents.toStdString();
  }

  ASSERT_TRUE(CompileTranslation("btnWebsite")) << Dump(dialogs->Shown());
  QString pageFile;
  const QString page = FindCompiledPage(JoinPath(folder, u"Web"_s),
                                        [](const QString& html) { return html.contains(u"Zeruzi vous aide"_s); }, &pageFile);
  EXPECT_FALSE(page.isEmpty()) << "the translated welcome page is written";
  EXPECT_TRUE(page.contains(u"Bienvenue dans Zeruzi"_s));
  QFile toc(JoinPath(folder, u"Web/TQTocTab.js"_s));
  ASSERT_TRUE(toc.open(QIODevice::ReadOnly));
  const QString tree = QString::fromUtf8(toc.readAll());
  EXPECT_TRUE(tree.contains(u"Bienvenue dans Zeruzi"_s)) << tree.toStdString();
  EXPECT_FALSE(tree.contains(u"\"Writing pages\""_s));
  // A reader of the French site meets its own words on the search pages and
  // the tabs (the UTF-8 files may keep them as character references).
  const auto siteFile = [&folder](const char* name) {
    QFile f(JoinPath(folder, u"Web/"_s + QString::fromLatin1(name)));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  };
  const QString searchPage = siteFile("TQSearch.html");
  EXPECT_TRUE(searchPage.contains(u"Saisissez le ou les mots"_s)) << searchPage.toStdString();
  EXPECT_FALSE(searchPage.contains(u"Type in the word"_s)) << searchPage.toStdString();
  const QString resultsPage = siteFile("TQSearchResults.html");
  EXPECT_TRUE(resultsPage.contains(u"Pages trouv"_s)) << resultsPage.toStdString();
  EXPECT_FALSE(resultsPage.contains(u"Pages found"_s)) << resultsPage.toStdString();
  const QString top = siteFile("TQTop.html");
  EXPECT_TRUE(top.contains(u"alt=\"Sommaire\""_s)) << top.toStdString();
  EXPECT_FALSE(top.contains(u"alt=\"Contents\""_s)) << top.toStdString();
  // The tab pictures show the same words: a French word is drawn in the stock
  // picture's look; "Index", the same word in French, keeps the stock one.
  const QRegularExpression contentsTab(u"<img src=\"Images/([^\"]+)\" alt=\"Sommaire\""_s);
  const QString contentsPicture = contentsTab.match(top).captured(1);
  EXPECT_NE(contentsPicture, u"TQTabContents.png"_s) << top.toStdString();
  EXPECT_TRUE(top.contains(u"<img src=\"Images/TQTabIndex.png\" alt=\"Index\""_s)) << top.toStdString();
  const QImage drawn(JoinPath(folder, u"Web/Images/"_s + contentsPicture));
  const QImage stock(JoinPath(plIni.DirTemplates, u"Website/Images/TQTabContents.png"_s));
  ASSERT_FALSE(drawn.isNull()) << contentsPicture.toStdString();
  ASSERT_FALSE(stock.isNull());
  EXPECT_EQ(drawn.size(), stock.size());
  for (const QPoint at : {QPoint(1, 12), QPoint(48, 1), QPoint(48, 5), QPoint(48, 22)})
    EXPECT_EQ(drawn.pixelColor(at).name(), stock.pixelColor(at).name()) << at.x() << "," << at.y() << " the tab's look";
  const auto inkColumns = [](const QImage& image) {
    QString columns;
    for (int x = 0; x < image.width(); ++x) {
      bool ink = false;
      for (int y = 6; y < 20; ++y) ink = ink || qGray(image.pixel(x, y)) < 120;
      columns += ink ? u'#' : u'.';
    }
    return columns;
  };
  EXPECT_NE(inkColumns(drawn), inkColumns(stock)) << "the word drawn is not the English one";
  EXPECT_TRUE(inkColumns(drawn).contains(u'#'));

  // The Pocket PC file is titled in French.
  ASSERT_TRUE(CompileTranslation("btnPocketPC")) << Dump(dialogs->Shown());
  const QStringList pocketFiles = QDir(JoinPath(folder, u"PocketPC"_s)).entryList({u"*.htm"_s}, QDir::Files);
  ASSERT_EQ(pocketFiles.size(), 1) << folder.toStdString();
  QFile pocket(JoinPath(folder, u"PocketPC/"_s + pocketFiles[0]));
  ASSERT_TRUE(pocket.open(QIODevice::ReadOnly));
  const QString pocketText = QString::fromUtf8(pocket.readAll());
  const QString pocketTitle = pocketText.section(u"<TITLE>"_s, 1).section(u"</TITLE>"_s, 0, 0);
  EXPECT_TRUE(pocketTitle.contains(u"D&#233;mo de Zeruzi"_s) || pocketTitle.contains(u"Démo de Zeruzi"_s))
      << pocketTitle.toStdString();

  if (!QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()) {
    ASSERT_TRUE(CompileTranslation("btnPDF")) << Dump(dialogs->Shown());
    const QStringList pdfs = QDir(JoinPath(folder, u"PDF"_s)).entryList({u"*.pdf"_s}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 1);
    const QString text = PdfText(JoinPath(folder, u"PDF/"_s + pdfs[0]));
    for (const auto& title : kTitles) EXPECT_TRUE(text.contains(QString::fromUtf8(title.french))) << title.french;
    EXPECT_TRUE(text.contains(u"Zeruzi vous aide"_s)) << text.toStdString();
    // The document's own words are the translation's.
    EXPECT_TRUE(text.contains(u"Sommaire"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Page 2 sur"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"Page 2 of"_s)) << text.toStdString();
  }
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
}

}  // namespace
}  // namespace zeruzi::test
