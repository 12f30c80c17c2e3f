// translated_document_test.cpp
//
// A translation's PDF and Word RTF documents, compiled by the document
// outputs on a project with a French language added and loaded: the
// language's titles, pages, contents order and keywords, its own flags for
// leaving pages out, and its cover, in the language's own folders. Read back
// with pdftotext and from the RTF file.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/plini.h"
#include "common/page_document.h"
#include "compile/compile_session.h"
#include "compile/topic_rtf_writer.h"
#include "libreoffice_convert.h"
#include "output/document/document_output.h"
#include "pdf_test_support.h"
#include "pages/page_properties.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "settings/outputs/document/rv_document_pager.h"
#include "store/property_indexes.h"
#include "store/property_store.h"
#include "store/tq_dm.h"
#include "store_fixture.h"
#include "translation/store/tr_language_create.h"
#include "translation/store/tr_language_load.h"
#include "import/referenced_compile_source.h"
#include "import/tq_dm2.h"
#include "pages/tq_hot_image.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

class TranslatedDocumentTest : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    InstallTopicRtfWriter();
    project = MakeProject(u"Guide"_s);
    Exec(project, u"DELETE FROM Topics"_s);
    // Getting Started (heading) > Intro, Setup; Legacy (a condition not in use); Reference.
    struct Row { int id, parent, seq; const char* title; const char* type; int excluded; int revised; };
    const Row rows[] = {
        {1, 0, 1, "Getting Started", "H", 0, 0}, {2, 1, 1, "Intro", "T", 0, 0}, {3, 1, 2, "Setup", "T", 1, 0},
        {4, 0, 2, "Legacy", "T", 0, 1},          {5, 0, 3, "Reference", "T", 0, 0},
    };
    for (const Row& r : rows) {
      Exec(project, u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, HelpID, ExcludePDF, "
                    "ExcludeRTF, Revised) VALUES (%1, %2, %3, '%4', '%5', '%4', %1, %6, %6, %7)"_s
                        .arg(r.id).arg(r.parent).arg(r.seq).arg(QLatin1String(r.title)).arg(QLatin1String(r.type))
                        .arg(r.excluded).arg(r.revised));
    }
    Exec(project, u"DELETE FROM Keys"_s);
    Exec(project, u"DELETE FROM KeysTopics"_s);
    Exec(project, u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (1, 0, 1, 'install')"_s);
    Exec(project, u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (2, 0, 2, 'setting up')"_s);
    Exec(project, u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('install', 'Intro', 'x')"_s);
    Exec(project, u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('setting up', 'Setup', 'x')"_s);
    Exec(project, u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('setting up', 'Reference', 'x')"_s);
    ASSERT_TRUE(module->OpenProjectDatabase(project, false));
    for (int id = 1; id <= 5; ++id)
      module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = ?"_s, {test::PageDocument(u"Own text %1."_s.arg(id)), id});
    module->db->Execute(u"UPDATE Documentation SET IncludeFrontPage = True, IncludeIndex = True, FrontCover = ?, "
                        "Header = ?, Footer = ?"_s,
                        {test::PageDocument(u"Own cover"_s), test::PageDocument(u"Own header"_s),
                         test::PageDocument(u"Own footer"_s)});
    module->SetProjectProperty(ProjectProp::OutputFileName, u"Guide"_s);
    RegisterDocumentOutputs(outputs, &NewRichViewDocumentPager);

    TNewTrLanguage request;
    request.language = u"French"_s;
    request.lid = u"0x040c"_s;
    ASSERT_TRUE(AddTranslationLanguage(*module, request).ok);
    TTrLanguageViews views;
    ASSERT_TRUE(LoadTranslationLanguage(*module, u"French"_s, views));
    module->mw.fldTrLanguage = u"French"_s;
    ASSERT_TRUE(module->dbTr->Connected());
    // The translation: its titles and texts, Setup before Intro, Setup its
    // own to print though the project leaves it out, Reference left out by
    // the translation; both keywords translated alike.
    const struct { int id; const char* title; int seq; int excluded; } translated[] = {
        {1, "Premiers pas", 1, 0}, {2, "Présentation", 2, 0}, {3, "Réglages", 1, 0},
        {4, "Ancien", 2, 0},       {5, "Référence", 3, 1},
    };
    for (const auto& t : translated) {
      module->dbTr->Execute(u"UPDATE TranslatedTopics SET TranslatedTitle = ?, Sequence = ?, ExcludePDF = ?, "
                            "ExcludeRTF = ?, RVTranslation = ? WHERE ID = ?"_s,
                            {QString::fromUtf8(t.title), t.seq, bool(t.excluded), bool(t.excluded),
                             test::PageDocument(u"Texte traduit %1."_s.arg(t.id)), t.id});
    }
    module->dbTr->Execute(u"UPDATE TranslatedKeys SET KeywordTranslated = 'installer' WHERE ID IN (1, 2)"_s);
    module->dbTr->Execute(u"UPDATE TranslatedDocumentation SET FrontCoverTranslated = ?, HeaderTranslated = ?, "
                          "FooterTranslated = ?"_s,
                          {test::PageDocument(u"Couverture traduite"_s), test::PageDocument(u"Entete traduit"_s),
                           test::PageDocument(u"Pied traduit"_s)});
  }
  TCompileResult Compile(const QString& word) {
    TCompileSession session(*module, outputs);
    session.CompileTranslation = true;
    session.TranslationLanguage = u"French"_s;
    return session.Compile(word);
  }

  QString project;
  TOutputRegistry outputs;
};

TEST_F(TranslatedDocumentTest, TheLanguagesTitlesPagesOrderFlagsAndKeywordsMakeItsDocuments) {
  const QString languageFolder = QFileInfo(project).absolutePath() + u"/Translations/French"_s;
  const TCompileResult pdf = Compile(u"pdf"_s);
  ASSERT_TRUE(pdf.ok) << pdf.message.toStdString();
  EXPECT_EQ(QFileInfo(pdf.outputFile).absolutePath(), languageFolder + u"/PDF"_s);
  const QString text = test::PdfText(pdf.outputFile).simplified();
  const TCompileResult rtf = Compile(u"rtf"_s);
  ASSERT_TRUE(rtf.ok) << rtf.message.toStdString();
  EXPECT_EQ(QFileInfo(rtf.outputFile).absolutePath(), languageFolder + u"/Documents"_s);
  QFile file(rtf.outputFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray rtfBytes = file.readAll();
  // The project's own output folders stay empty.
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(project).absolutePath() + u"/PDF/Guide.pdf"_s));

  // In the PDF: the body in the translation's order.
  const qsizetype heading = text.lastIndexOf(u"Premiers pas"_s), setup = text.lastIndexOf(u"Réglages"_s),
                  setupText = text.indexOf(u"Texte traduit 3."_s), intro = text.lastIndexOf(u"Présentation"_s),
                  introText = text.indexOf(u"Texte traduit 2."_s);
  EXPECT_TRUE(heading >= 0 && heading < setup && setup < setupText && setupText < intro && intro < introText)
      << text.toStdString();
  EXPECT_TRUE(text.contains(u"Couverture traduite"_s));
  // The pages between the covers carry the translation's header and footer.
  EXPECT_GE(text.count(u"Entete traduit"_s), 2) << text.toStdString();
  EXPECT_GE(text.count(u"Pied traduit"_s), 2);
  // One index entry for both keywords, with the pages of both.
  EXPECT_EQ(text.count(u"installer"_s), 1) << text.toStdString();
  for (const char* absent : {"Référence", "Texte traduit 5.", "Ancien", "Own text", "Own cover", "Own header", "Own footer",
                             "Intro", "install,", "setting up", "Getting Started"}) {
    EXPECT_FALSE(text.contains(QString::fromUtf8(absent))) << absent << "\n" << text.toStdString();
  }

  // The Word RTF document holds the same pages and leaves out the same.
  const auto inRtf = [&rtfBytes](const QString& ascii) { return rtfBytes.contains(ascii.toLatin1()); };
  for (const QString& present : {u"Couverture traduite"_s, u"Texte traduit 3."_s, u"Texte traduit 2."_s, u"installer"_s,
                                  u"Entete traduit"_s, u"Pied traduit"_s})
    EXPECT_TRUE(inRtf(present)) << present.toStdString();
  for (const QString& absent : {u"Texte traduit 5."_s, u"Own text"_s, u"Own cover"_s, u"Own header"_s, u"Own footer"_s,
                                u"Getting Started"_s})
    EXPECT_FALSE(inRtf(absent)) << absent.toStdString();
}

// With optimise compile time on, a translated page is prepared again once
// the translation editors saved it (they keep that time in the page's
// properties, while the row's change time stays that of the project's page).
TEST_F(TranslatedDocumentTest, AnOptimisedCompileTakesATranslatedPageAgainOnceItWasSaved) {
  const struct {
    const char* word;
    const char* optimise;
  } kinds[] = {{"pdf", "xbxPDFOptimize"}, {"rtf", "xbxDocOptimize"}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.word);
    module->dbTr->Execute(u"UPDATE TranslatedTopics SET RVTranslation = ?, ModifiedDateTime = ?, "
                          "TranslationProperties = NULL WHERE ID = 2"_s,
                          {test::PageDocument(u"Texte traduit 2."_s), QDateTime(QDate(2026, 1, 2), QTime(10, 0))});
    const auto compile = [&] {
      TCompileSession session(*module, outputs);
      session.CompileTranslation = true;
      session.TranslationLanguage = u"French"_s;
      session.Controls.SetChecked(QLatin1String(kind.optimise), true);
      const TCompileResult result = session.Compile(QLatin1String(kind.word));
      EXPECT_TRUE(result.ok) << result.message.toStdString();
      if (QLatin1String(kind.word) == QLatin1String("pdf")) return test::PdfText(result.outputFile);
      QFile file(result.outputFile);
      return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    };
    const QString first = compile();
    ASSERT_TRUE(first.contains(u"Texte traduit 2."_s)) << first.toStdString();
    EXPECT_EQ(compile(), first) << "an unchanged translation comes from the cache";
    // Saved by the translation editors: the text and the time it was saved.
    {
      zdb::TADODataSet row(nullptr, u"saved"_s);
      row.SetConnection(module->dbTr);
      row.SetCommandText(u"select * from TranslatedTopics where TrLanguage='French' and ID=2"_s);
      row.Open();
      ASSERT_FALSE(row.Eof());
      TPropertyStore properties;
      LoadTranslationPageProperties(properties, row);
      properties.SetItem(TrPageProp::LastSaved, u"2026-03-04 08:15:00"_s);
      row.Edit();
      row.FieldByName(u"RVTranslation"_s).SetAsBytes(test::PageDocument(u"Traduction revue."_s));
      SaveStoreToField(properties, row.FieldByName(u"TranslationProperties"_s));
      row.Post();
    }
    const QString second = compile();
    EXPECT_TRUE(second.contains(u"Traduction revue."_s)) << second.toStdString();
    EXPECT_FALSE(second.contains(u"Texte traduit 2."_s));
  }
}

// The language's database closed (as when another project's language was
// read last): the compile says so and writes nothing, rather than making the
// project's own document under the translation's name.
TEST_F(TranslatedDocumentTest, WithoutTheLanguagesDatabaseNothingIsWritten) {
  module->dbTr->Close();
  for (const char* word : {"pdf", "rtf"}) {
    SCOPED_TRACE(word);
    const TCompileResult result = Compile(QLatin1String(word));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains(u"\"French\" cannot be compiled"_s)) << result.message.toStdString();
  }
  const QString languageFolder = QFileInfo(project).absolutePath() + u"/Translations/French"_s;
  EXPECT_TRUE(QDir(languageFolder + u"/PDF"_s).entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(QDir(languageFolder + u"/Documents"_s).entryList(QDir::Files).isEmpty());
}


// [$TITLE] in a translated page and in its title region prints the page's
// translated title in both documents, as the translated HTML outputs do.
TEST_F(TranslatedDocumentTest, TheTitleMarkerInATranslatedPagePrintsItsTranslatedTitle) {
  module->dbTr->Execute(u"UPDATE TranslatedTopics SET RVTranslation = ? WHERE ID = 2"_s,
                        {test::PageDocument(u"Page [$TITLE] fin."_s)});
  // Setup prints its title region in place of its title line; the region names it too.
  module->db->Execute(u"UPDATE Documentation SET UseExistingNonscroll = 1"_s);
  module->dbTr->Execute(u"UPDATE TranslatedTopics SET RVNonscrollTranslation = ? WHERE ID = 3"_s,
                        {test::PageDocument(u"Region [$TITLE] ici."_s)});
  const TCompileResult pdf = Compile(u"pdf"_s);
  ASSERT_TRUE(pdf.ok) << pdf.message.toStdString();
  const QString text = test::PdfText(pdf.outputFile).simplified();
  EXPECT_TRUE(text.contains(u"Page Présentation fin."_s)) << text.toStdString();
  EXPECT_TRUE(text.contains(u"Region Réglages ici."_s)) << text.toStdString();
  EXPECT_FALSE(text.contains(u"Intro"_s)) << text.toStdString();
  EXPECT_FALSE(text.contains(u"[$"_s)) << text.toStdString();
  const TCompileResult rtf = Compile(u"rtf"_s);
  ASSERT_TRUE(rtf.ok) << rtf.message.toStdString();
  const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
  if (soffice.isEmpty()) GTEST_SKIP() << "soffice is not installed";
  QTemporaryDir dir;
  const QString said = test::ConvertWithLibreOffice(soffice, rtf.outputFile, u"txt:Text (encoded):UTF8"_s, dir);
  QFile txt(dir.filePath(QFileInfo(rtf.outputFile).completeBaseName() + u".txt"_s));
  ASSERT_TRUE(txt.open(QIODevice::ReadOnly)) << said.toStdString();
  const QString rtfText = QString::fromUtf8(txt.readAll()).simplified();
  EXPECT_TRUE(rtfText.contains(u"Page Présentation fin."_s)) << rtfText.toStdString();
  EXPECT_TRUE(rtfText.contains(u"Region Réglages ici."_s)) << rtfText.toStdString();
  EXPECT_FALSE(rtfText.contains(u"Intro"_s)) << rtfText.toStdString();
  EXPECT_FALSE(rtfText.contains(u"[$"_s)) << rtfText.toStdString();
}


// The translation's PDF title, subject and keywords make the PDF's document
// information; the project's title, as the compile dialog stores it from its
// Title field, stays the project's.
TEST_F(TranslatedDocumentTest, ThePdfsDocumentInformationIsTheLanguagesOwn) {
  module->db->Execute(u"UPDATE Documentation SET PDFTitle = 'Own PDF title', PDFSubject = 'Own subject', "
                      "PDFKeywords = 'own words'"_s);
  module->dbTr->Execute(u"UPDATE TranslatedDocumentation SET PDFTitleTranslated = ?, PDFSubjectTranslated = ?, "
                        "PDFKeywordsTranslated = ?"_s,
                        {u"Guide complet en français"_s, u"Sujet traduit"_s, u"mots traduits"_s});
  const TCompileResult pdf = Compile(u"pdf"_s);
  ASSERT_TRUE(pdf.ok) << pdf.message.toStdString();
  const QString info = QString::fromUtf8(test::RunTool(u"pdfinfo"_s, {pdf.outputFile}).out);
  EXPECT_TRUE(info.contains(QRegularExpression(u"Title:\\s+Guide complet en français\\n"_s))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(u"Subject:\\s+Sujet traduit\\n"_s))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(u"Keywords:\\s+mots traduits\\n"_s))) << info.toStdString();
  EXPECT_FALSE(info.contains(u"Own"_s)) << info.toStdString();

  // A language without a PDF title of its own keeps the project's.
  module->dbTr->Execute(u"UPDATE TranslatedDocumentation SET PDFTitleTranslated = ''"_s);
  const TCompileResult untitled = Compile(u"pdf"_s);
  ASSERT_TRUE(untitled.ok) << untitled.message.toStdString();
  const QString kept = QString::fromUtf8(test::RunTool(u"pdfinfo"_s, {untitled.outputFile}).out);
  EXPECT_TRUE(kept.contains(QRegularExpression(u"Title:\\s+Own PDF title\\n"_s))) << kept.toStdString();
}

// The page-number line: the language's own words once it has a text of its
// own, the project's until then; both with their numbers in place.
TEST_F(TranslatedDocumentTest, ThePageNumberLineIsTheLanguagesOnceItHasItsOwnText) {
  module->db->Execute(u"UPDATE Documentation SET IncludePageNumbers = 1, PNShowInHeader = 0, "
                      "PageNumberFormat = 'Page [PAGE_NO] of [PAGE_TOTAL]'"_s);
  const struct {
    const char* translated;
    const char* pdfExpected;
    const char* rtfExpected;
    const char* absent;
  } cases[] = {
      {"Page [PAGE_NO] sur [PAGE_TOTAL]", "Page 2 sur ", " sur {\\field{\\*\\fldinst NUMPAGES", " of "},
      {"", "Page 2 of ", " of {\\field{\\*\\fldinst NUMPAGES", " sur "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.translated);
    module->dbTr->Execute(u"UPDATE TranslatedDocumentation SET PageNumberFormatTranslated = ?"_s,
                          {QString::fromUtf8(c.translated)});
    const TCompileResult pdf = Compile(u"pdf"_s);
    ASSERT_TRUE(pdf.ok) << pdf.message.toStdString();
    const QString text = test::PdfText(pdf.outputFile);
    EXPECT_TRUE(text.contains(QLatin1String(c.pdfExpected))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String(c.absent))) << text.toStdString();
    EXPECT_FALSE(text.contains(u"[PAGE_"_s));
    const TCompileResult rtf = Compile(u"rtf"_s);
    ASSERT_TRUE(rtf.ok) << rtf.message.toStdString();
    QFile file(rtf.outputFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray rtfBytes = file.readAll();
    EXPECT_TRUE(rtfBytes.contains(c.rtfExpected)) << rtfBytes.right(3000).toStdString();
    EXPECT_FALSE(rtfBytes.contains(c.absent));
  }
}


// A translated page that another project B owns prints from B's own
// translation into the language, with the picture of that translation's
// Images folder, not from the copy the Guide's language keeps.
TEST_F(TranslatedDocumentTest, ATranslatedPageOfAnotherProjectPrintsFromThatProjectsTranslation) {
  I_REFERENCED_PROJECT_IDS.fill(0);
  BO_NOTIFY_REFERENCED_UNAVAILABLE = false;
  const QString b = MakeProject(u"B"_s, u"Other"_s);
  zdb::TDataSet& reg = *module->dsRegister;
  reg.Insert();
  reg.FieldByName(u"ReferencedProject"_s).SetAsString(u"B"_s);
  reg.FieldByName(u"FolderPath"_s).SetAsString(b);
  reg.FieldByName(u"FolderPath2"_s).SetAsString(QString());
  for (const char* count : {"AvailableTopics", "AvailablePopups", "UsedTopics", "UsedPopups"})
    reg.FieldByName(QLatin1String(count)).SetAsInteger(0);
  reg.Post();
  const int registerId = reg.FieldByName(u"ID"_s).AsInteger();
  // B's translation into French: a language database holding B's page 11
  // and a picture in its own Images folder.
  const QString bFrench = Tdm2::ReferencedTranslationPath(b, u"B"_s, u"French"_s);
  QDir().mkpath(QFileInfo(bFrench).absolutePath() + u"/Images"_s);
  const QStringList guideFrench =
      QDir(QFileInfo(project).absolutePath() + u"/Translations/French"_s).entryList({u"*.mdb"_s}, QDir::Files);
  ASSERT_EQ(guideFrench.size(), 1);
  module->dbTr->Execute(u"PRAGMA wal_checkpoint"_s);
  ASSERT_TRUE(QFile::copy(QFileInfo(project).absolutePath() + u"/Translations/French/"_s + guideFrench[0], bFrench));
  QImage green(32, 16, QImage::Format_RGB32);
  green.fill(qRgb(0, 160, 0));
  ASSERT_TRUE(green.save(QFileInfo(bFrench).absolutePath() + u"/Images/bpic.png"_s));
  rv::TRichViewEdit page;
  page.RVData()->AddNL(u"Texte actuel de B"_s, 0, 0);
  auto image = std::make_unique<TtqHotImage>();
  image->ImageName = u"bpic.png"_s;
  image->ActualWidth = image->Width = 32;
  image->ActualHeight = image->Height = 16;
  page.RVData()->AddControl(u"HotImage"_s, std::move(image), 0, rv::rvvaBaseline);
  {
    zdb::TADOConnection db(nullptr, u"fixture"_s);
    db.Open(bFrench);
    db.Execute(u"DELETE FROM TranslatedTopics"_s);
    db.Execute(u"INSERT INTO TranslatedTopics (ID, TrLanguage, ParentID, Sequence, TranslatedTitle, RVTranslation) "
               "VALUES (11, 'French', 0, 1, 'B un', ?)"_s,
               {test::StoredDocument(page)});
    db.Close();
  }
  // The Guide's copy of B's page, and its language's copy of the translation.
  module->db->Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, HelpID, RV, "
                      "ReferencedProject, ReferencedID) VALUES (6, 0, 4, 'B one', 'T', 'BOne', 6, ?, ?, 11)"_s,
                      {test::PageDocument(u"Own copy of B one"_s), registerId});
  module->dbTr->Execute(u"INSERT INTO TranslatedTopics (ID, TrLanguage, ParentID, Sequence, TranslatedTitle, "
                        "RVTranslation, ReferencedProject, ReferencedID) VALUES (6, 'French', 0, 4, 'B un', ?, ?, 11)"_s,
                        {test::PageDocument(u"Ancienne copie de B"_s), registerId});
  TOutputRegistry referencing;
  RegisterDocumentOutputs(referencing, &NewRichViewDocumentPager, &ReferencedProjectsForCompile);
  TCompileSession session(*module, referencing);
  session.CompileTranslation = true;
  session.TranslationLanguage = u"French"_s;
  const TCompileResult pdf = session.Compile(u"pdf"_s);
  ASSERT_TRUE(pdf.ok) << pdf.message.toStdString();
  const QString text = test::PdfText(pdf.outputFile).simplified();
  EXPECT_TRUE(text.contains(u"Texte actuel de B"_s)) << text.toStdString();
  EXPECT_FALSE(text.contains(u"Ancienne copie de B"_s));
  EXPECT_FALSE(text.contains(u"Own copy of B one"_s));
  EXPECT_TRUE(text.contains(u"Texte traduit 2."_s)) << "the Guide's own pages print as before";
  const QJsonObject objects = test::QpdfObjects(pdf.outputFile);
  EXPECT_EQ(test::CountObjectsOfType(objects, u"/Subtype"_s, u"Image"_s), 1) << "the picture of B's translation";
}

}  // namespace
}  // namespace zeruzi
