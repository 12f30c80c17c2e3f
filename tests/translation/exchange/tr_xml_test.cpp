// tr_xml_test.cpp
//
// The translation XML files on a project made from the template with a real
// language database: the whole set written and read back changes nothing
// but the statuses the import raises (values holding "&", "<" and a planted
// entry tag included), the list reader's refusals and its line-start rule,
// the page and document files' edge cases, and the backup an import makes
// first (and that a failed backup stops the import).
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/plini.h"
#include "compile/topic_rtf_writer.h"
#include "pages/page_documents.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/zip/zip.h"
#include "store/store_fixture.h"
#include "store/tq_dm.h"
#include "translation/exchange/tr_xml_lists.h"
#include "translation/exchange/tr_xml_set.h"
#include "translation/store/tr_language_create.h"
#include "translation/store/tr_language_load.h"
#include "translation/store/tr_store_sql.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// A stored page document holding the lines given.
QByteArray Document(const QStringList& lines) {
  // Builds the document through the editor itself, so the tests hold no stored bytes of their own.
  // The check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
  rv::TRichViewEdit editor;
  for (const QString& line : lines) editor.RVData()->AddNL(line, 0, 0);
  editor.Format();
  QByteArray stored;
  EXPECT_TRUE(StorePageDocument(editor, stored));
  return stored;
}

// The text of a stored document, one line per paragraph.
QString DocumentText(const QByteArray& stored) {
  // An empty value and an unreadable one give different results, so a damaged document cannot pass
  // for an empty one in a comparison. Trimming drops the line end after the last paragraph.
  if (stored.isEmpty()) return {};
  rv::TRichViewEdit editor;
  if (!LoadPageDocument(editor, stored)) return u"<unreadable>"_s;
  editor.Format();
  return editor.RVData()->GetPlainText(0).trimmed();
}

// Fixture with a small project and a French language in which each kind of translated row holds
// something to export. Many values contain markup characters, and the statuses are chosen so that
// raised and unchanged rows can be told apart after an import.
class TrXml : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    path = MakeProject(u"Atlas"_s);
    folder = QFileInfo(path).absolutePath();
    // The topics have to exist before the language is added. SetUp inserts no TranslatedTopics
    // rows itself, yet looks them up by their original titles further down.
    Exec(path, u"INSERT INTO Topics (ParentID, Sequence, Title, PageType, ContextString) VALUES (0, 1, 'Welcome', 'T', 'Welcome')"_s);
    Exec(path, u"INSERT INTO Topics (ParentID, Sequence, Title, PageType, ContextString) VALUES (0, 2, 'Printing', 'T', 'Printing')"_s);
    Exec(path, u"INSERT INTO Topics (ParentID, Sequence, Title, PageType, ContextString) VALUES (0, 3, 'Basics', 'H', 'Basics')"_s);
    ASSERT_TRUE(module->OpenProjectDatabase(path, false));
    InstallTopicRtfWriter();
    TNewTrLanguage request;
    request.language = u"French"_s;
    request.lid = u"0x040c"_s;
    ASSERT_TRUE(AddTranslationLanguage(*module, request).ok);
    TTrLanguageViews views;
    ASSERT_TRUE(LoadTranslationLanguage(*module, u"French"_s, views));
    module->mw.fldTrLanguage = u"French"_s;
    language = module->dbTr->DatabasePath();
    // The IDs are looked up and not assumed, because the rows are not inserted here. A title that
    // is not found gives 0, which the two checks below catch.
    welcome = Scalar(u"SELECT ID FROM TranslatedTopics WHERE OriginalTitle='Welcome'"_s).toInt();
    printing = Scalar(u"SELECT ID FROM TranslatedTopics WHERE OriginalTitle='Printing'"_s).toInt();
    ASSERT_GT(welcome, 0);
    ASSERT_GT(printing, 0);
    // A value that names the next entry's tag must not stand in for it.
    const QString planted = u"Bienvenue & <b> <contentsentry id=\"%1\">Pirate"_s.arg(printing);
    Tr(u"UPDATE TranslatedTopics SET TranslatedTitle=?, StatusIndex=0, RVTranslation=?, RVNonscrollTranslation=? WHERE ID=?"_s,
       {planted, Document({u"Corps & <texte>"_s, u"deux"_s}), Document({u"Haut"_s}), welcome});
    Tr(u"UPDATE TranslatedTopics SET TranslatedTitle='Imprimer', StatusIndex=2, RVTranslation=? WHERE ID=?"_s, {Document({u"Imprimer"_s}), printing});
    Tr(u"INSERT INTO TranslatedPopups (ID, TrLanguage, TrRevision, OriginalTitle, TranslatedTitle, StatusIndex, ContextString, RVTranslation) "
       "VALUES (31, 'French', '1', 'Hint', 'Astuce', 0, 'Hint', ?)"_s,
       {Document({u"Astuce < & >"_s})});
    Tr(u"INSERT INTO TranslatedKeys (ID, TrLanguage, TrRevision, StatusIndex, KeywordOriginal, KeywordTranslated, SortID) "
       "VALUES (1, 'French', '1', 0, 'print', 'imprimer & <x>', 1)"_s);
    // The translation equals its original and the status is already 1, so the import has no reason
    // to change it. Its ID 12 begins with the ID of the other keyword, 1, so a match on the first
    // digits alone would confuse them.
    Tr(u"INSERT INTO TranslatedKeys (ID, TrLanguage, TrRevision, StatusIndex, KeywordOriginal, KeywordTranslated, SortID) "
       "VALUES (12, 'French', '1', 1, 'page', 'page', 2)"_s);
    // The stored text itself contains "&amp;". It must return exactly so; unescaping it once too
    // often would turn it into a plain ampersand.
    Tr(u"INSERT INTO TranslatedStrings (ID, TrLanguage, TrRevision, StatusIndex, StringID, OriginalString, TranslatedString) "
       "VALUES (5, 'French', '1', 0, 'MSG_OK', 'OK', 'Bien &amp; <ok>')"_s);
    // Status 0 with a text equal to its original: the counterpart to MSG_OK, to show that such a
    // row is not raised.
    Tr(u"INSERT INTO TranslatedStrings (ID, TrLanguage, TrRevision, StatusIndex, StringID, OriginalString, TranslatedString) "
       "VALUES (6, 'French', '1', 0, 'MSG_SAME', 'Same', 'Same')"_s);
    Tr(u"INSERT INTO TranslatedVariables (ID, TrLanguage, TrRevision, StatusIndex, Variable, ReplaceWithTranslated) "
       "VALUES (4, 'French', '1', 0, 'Product', ?)"_s,
       {Document({u"Produit"_s})});
    Tr(u"UPDATE TranslatedWindows SET TranslatedTitle='Fenêtre & <principale>', TranslatedHJump1Caption='Un', StatusIndex=0 WHERE TrLanguage='French'"_s);
    Tr(u"UPDATE TranslatedDocumentation SET HeaderTranslated=?, TOCTitleTranslated='Sommaire <toc>', KTitleTranslated='Index & co' "
       "WHERE TrLanguage='French'"_s,
       {Document({u"En-tête"_s})});
    Tr(u"UPDATE TranslatedWebsite SET RVTranslated=?, TitleTextTranslated='Site' WHERE TrLanguage='French'"_s, {Document({u"Haut du site"_s})});
    // A citation over two lines whose second line looks like an entry of its own.
    module->db->Execute(u"UPDATE TranslatedProject SET TranslatedHelpTitle='Aide & <tout>', HpjCitationTranslated=? WHERE TrLanguage='French'"_s,
                        {Document({u"Cité par"_s, u"<toctitle>Pirate"_s})});
    // Backups, reports and the temporary import folder are looked for below this path, so it is
    // set to a folder beside the test project.
    plIni.CurrentTrProjectDataPath = folder + u"/Translations/French"_s;
  }

  void Tr(const QString& sql, const QVariantList& values = {}) { module->dbTr->Execute(sql, values); }
  // Returns the first value of the first row. The row is a hash without column order, so a query
  // must select a single column. No row gives an invalid QVariant, which reads as 0 or as an empty
  // string.
  QVariant Scalar(const QString& sql, const QVariantList& values = {}) {
    TSqlRunner runner(module->dbTr->Handle());
    const QList<QVariantHash> rows = runner.Table(sql, values);
    return rows.isEmpty() || rows.first().isEmpty() ? QVariant() : rows.first().begin().value();
  }

  // Every value of the language's rows and the project's TranslatedProject
  // row, documents as their text; status columns apart.
  struct TSnapshot {
    // Keys are made of table, row number and column, such as TranslatedTopics/0/TranslatedTitle,
    // so a failed comparison tells where the difference lies.
    QMap<QString, QString> values, statuses;
  };
  TSnapshot Snapshot() {
    TSnapshot snap;
    const auto read = [&](zdb::TADOConnection* c, const QString& table) {
      zdb::TADODataSet q(nullptr, u"q"_s);
      q.SetConnection(c);
      // Ordering by rowid gives a record the same row number in both snapshots, without which the
      // keys would not match.
      q.SetCommandText(u"SELECT * FROM "_s + table + u" WHERE TrLanguage='French' ORDER BY rowid"_s);
      q.Open();
      int row = 0;
      for (q.First(); !q.Eof(); q.Next(), ++row) {
        for (int i = 0; i < q.FieldCount(); ++i) {
          const QString name = q.Fields(i).FieldName();
          const QString key = table + u'/' + QString::number(row) + u'/' + name;
          const QVariant v = q.Fields(i).Value();
          // Documents are compared by their text, so a document that was stored anew with the same
          // content does not count as a change.
          const QString text = v.typeId() == QMetaType::QByteArray ? DocumentText(v.toByteArray()) : v.toString();
          // The columns an import may raise are kept apart, together with the whole
          // TranslatedStatus table of counters. This leaves values as the part that a round trip
          // must not alter.
          if (name.contains(u"Status"_s) || name == u"ImageIndex"_s || table == u"TranslatedStatus"_s) snap.statuses[key] = text;
          else snap.values[key] = text;
        }
      }
      q.Close();
    };
    for (const QString& table : {u"TranslatedTopics"_s, u"TranslatedPopups"_s, u"TranslatedKeys"_s, u"TranslatedStrings"_s,
                                 u"TranslatedWindows"_s, u"TranslatedVariables"_s, u"TranslatedDocumentation"_s, u"TranslatedWebsite"_s,
                                 u"TranslatedStatus"_s})
      read(module->dbTr, table);
    read(module->db, u"TranslatedProject"_s);
    return snap;
  }

  // Writes to the same folder whatever the form, so a test that exports again, or wants the files
  // elsewhere, has to remove or rename that folder first.
  TTrXmlExportResult ExportSet(bool zip) {
    TTrXmlExportRequest request;
    request.scope = TrXmlScope(*module, u"French"_s);
    request.folder = tmp.path() + u"/xml"_s;
    request.zip = zip;
    request.zipName = u"French.zip"_s;
    return ExportTranslationToXml(*module, request);
  }

  // The backup is off unless asked for, so the other tests run without one and only the backup
  // test has to deal with a Backups folder.
  TTrXmlImportResult ImportSet(const QString& source, bool fromZip, bool backup = false) {
    TTrXmlImportRequest request;
    request.scope = TrXmlScope(*module, u"French"_s);
    request.source = source;
    request.fromZip = fromZip;
    request.backup = backup;
    return ImportXmlTranslation(*module, request);
  }

  // Returns the number that the query selects, not the number of rows it finds, and therefore also
  // serves to read a single StatusIndex.
  int Count(const QString& sql) { return Scalar(sql).toInt(); }

  // The field language holds the path of the language database, not the name of the language; the
  // two numbers are IDs in TranslatedTopics.
  QString path, folder, language;
  int welcome = 0, printing = 0;
};

// The second pass starts from the rows the first one left, with statuses already raised. The same
// expectations hold for both passes, so importing again must neither raise a status further nor
// lower it.
TEST_F(TrXml, TheWholeSetWrittenAndReadBackChangesOnlyTheStatusesTheImportRaises) {
  for (const bool zip : {false, true}) {
    SCOPED_TRACE(zip ? "zipped" : "folder");
    const TSnapshot before = Snapshot();
    const TTrXmlExportResult written = ExportSet(zip);
    ASSERT_EQ(written.outcome, TTrXmlExportResult::Outcome::Exported) << written.message.toStdString();
    // The settings file leads the list. It is also the file an import cannot do without, as the
    // test of an empty folder shows.
    EXPECT_EQ(written.files.first(), u"[Atlas] French Project Settings.xml"_s);
    EXPECT_TRUE(written.files.contains(u"[Atlas] French Contents.xml"_s));
    EXPECT_TRUE(written.files.contains(u"[Popup] Hint.xml"_s));
    EXPECT_TRUE(written.files.contains(u"[Topic] Basics.xml"_s));  // a heading gets a file too
    // With zip set, the separate XML files must not remain beside the archive.
    if (zip) { EXPECT_EQ(QDir(tmp.path() + u"/xml"_s).entryList(QDir::Files), QStringList{u"French.zip"_s}); }

    const TTrXmlImportResult read =
        ImportSet(zip ? written.zipPath : tmp.path() + u"/xml"_s, zip);
    ASSERT_EQ(read.outcome, TTrXmlImportResult::Outcome::Imported) << read.argument.toStdString();
    // The outcome can be Imported although a single file failed, so the log is checked line by
    // line as well.
    for (const TTrXmlLogLine& line : read.log) EXPECT_FALSE(line.failed) << line.text.toStdString();

    const TSnapshot after = Snapshot();
    // Covers each column of the listed tables except the statuses, so a value lost or altered on
    // the way fails here even if no check below names it.
    EXPECT_EQ(after.values, before.values);
    EXPECT_EQ(Scalar(u"SELECT TranslatedTitle FROM TranslatedTopics WHERE ID=?"_s, {welcome}).toString(),
              u"Bienvenue & <b> <contentsentry id=\"%1\">Pirate"_s.arg(printing));
    // Printing must keep its own title; "Pirate" here would mean that the tag planted in the title
    // of Welcome was taken for an entry.
    EXPECT_EQ(Scalar(u"SELECT TranslatedTitle FROM TranslatedTopics WHERE ID=?"_s, {printing}).toString(), u"Imprimer"_s);
    EXPECT_EQ(Scalar(u"SELECT TranslatedString FROM TranslatedStrings WHERE ID=5"_s).toString(), u"Bien &amp; <ok>"_s);
    // The raised statuses: red rows that differ from their original. Pages,
    // variables, windows and the general titles came back as they went out,
    // so they keep their statuses.
    EXPECT_EQ(Count(u"SELECT StatusIndex FROM TranslatedTopics WHERE ID=%1"_s.arg(welcome)), 1);
    EXPECT_EQ(Count(u"SELECT StatusIndex FROM TranslatedTopics WHERE ID=%1"_s.arg(printing)), 2);
    EXPECT_EQ(Count(u"SELECT StatusIndex FROM TranslatedPopups WHERE ID=31"_s), 0);
    EXPECT_EQ(Count(u"SELECT StatusIndex FROM TranslatedKeys WHERE ID=1"_s), 2);
    EXPECT_EQ(Count(u"SELECT StatusIndex FROM TranslatedKeys WHERE ID=12"_s), 1);
    EXPECT_EQ(Count(u"SELECT StatusIndex FROM TranslatedStrings WHERE ID=5"_s), 2);
    EXPECT_EQ(Count(u"SELECT StatusIndex FROM TranslatedStrings WHERE ID=6"_s), 0);  // equal to its original
    EXPECT_EQ(Count(u"SELECT StatusIndex FROM TranslatedVariables WHERE ID=4"_s), 0);
    EXPECT_EQ(Count(u"SELECT MIN(StatusIndex) FROM TranslatedWindows WHERE TrLanguage='French'"_s), 0);
    EXPECT_EQ(Count(u"SELECT GeneralTitles FROM TranslatedStatus WHERE TrLanguage='French'"_s), 0);
    // Every counter is a fresh count of its section.
    const struct {
      const char* table;
      const char* prefix;
    } sections[] = {{"TranslatedTopics", "Topics"}, {"TranslatedPopups", "Popups"}, {"TranslatedKeys", "Index"},
                    {"TranslatedStrings", "Strings"}, {"TranslatedVariables", "V"}, {"TranslatedWindows", "W"}};
    // The counter names are the section prefix plus a letter, with R for status 0, A for 1 and G
    // for 2. TopicsR, for example, must equal the number of French topic rows whose StatusIndex is
    // 0.
    for (const auto& s : sections)
      for (int status = 0; status < 3; ++status)
        EXPECT_EQ(Count(u"SELECT %1%2 FROM TranslatedStatus WHERE TrLanguage='French'"_s.arg(QString::fromLatin1(s.prefix), QString(u"RAG"_s[status]))),
                  Count(u"SELECT COUNT(*) FROM %1 WHERE TrLanguage='French' AND StatusIndex=%2"_s.arg(QString::fromLatin1(s.table)).arg(status)))
            << s.table << " " << status;
    // The work folder of a zip is gone.
    EXPECT_TRUE(QDir(plIni.CurrentTrProjectDataPath).entryList({u"TQ Temp Import*"_s}, QDir::Dirs).isEmpty());
    // Empties the place for the next pass. The check that the zip is the only file in the folder
    // would otherwise find the XML files of the first pass.
    QDir(tmp.path() + u"/xml"_s).removeRecursively();
  }
}

// The declaration includes the UTF-8 byte order mark. Names are compared without regard to case,
// Greek letters included. A file for another project gives the same answer as one for another
// language, while one without the declaration is not recognised at all.
TEST_F(TrXml, ListFilesAreRecognisedOnlyForTheirProjectAndLanguage) {
  const QByteArray declaration = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
  const struct {
    const char* name;
    QByteArray bytes;
    TTrXmlList::Check check;
  } cases[] = {
      {"ours", declaration + "<topic project=\"Atlas\" language=\"Ελληνικά\">\r\n</topic>\r\n", TTrXmlList::Check::Ok},
      {"names in another case, Unicode too", declaration + "<TOPIC PROJECT=\"ATLAS\" LANGUAGE=\"ΕΛΛΗΝΙΚΆ\">\r\n</topic>\r\n",
       TTrXmlList::Check::Ok},
      {"no declaration", "<topic project=\"Atlas\" language=\"Ελληνικά\">\r\n</topic>\r\n", TTrXmlList::Check::NotOurXml},
      {"another language", declaration + "<topic project=\"Atlas\" language=\"French\">\r\n</topic>\r\n", TTrXmlList::Check::OtherLanguage},
      {"another project", declaration + "<topic project=\"Other\" language=\"Ελληνικά\">\r\n</topic>\r\n", TTrXmlList::Check::OtherLanguage},
      {"empty", QByteArray(), TTrXmlList::Check::NotOurXml},
  };
  for (const auto& c : cases) {
    TTrXmlList list;
    EXPECT_EQ(TTrXmlList::Read(c.bytes, u"Atlas"_s, u"Ελληνικά"_s, list), c.check) << c.name;
  }
}

TEST_F(TrXml, EntriesAreTakenOnlyWhereTheirTagStartsALine) {
  // ID 12 stands before 1, so a search for 1 that accepts a longer number would return "douze".
  // Tags for entry 2 appear inside a line and at the start of the second line of the citation,
  // both before the real entry. The last entry is written in upper case and must be found all the
  // same.
  const QByteArray text = TrXmlListBytes(u"Atlas"_s, u"French"_s,
                                         {TrXmlListEntry(u"contentsentry"_s, u"12"_s, u"douze"_s),
                                          TrXmlListEntry(u"contentsentry"_s, u"1"_s, u"un <contentsentry id=\"2\">faux"_s),
                                          TrXmlListEntry(u"citation"_s, {}, u"ligne\r\n<contentsentry id=\"2\">faux"_s),
                                          TrXmlListEntry(u"contentsentry"_s, u"2"_s, u"deux & <trois>"_s),
                                          u"<CONTENTSENTRY ID=\"3\">trois</contentsentry>"_s});
  TTrXmlList list;
  ASSERT_EQ(TTrXmlList::Read(text, u"Atlas"_s, u"French"_s, list), TTrXmlList::Check::Ok);
  const struct {
    const char* id;
    const char* value;
  } cases[] = {{"1", "un <contentsentry id=\"2\">faux"}, {"12", "douze"}, {"2", "deux & <trois>"}, {"3", "trois"}};
  // For ID 2 the value must be "deux & <trois>", not "faux", although two other values hold the
  // same opening tag earlier in the text.
  for (const auto& c : cases) {
    const auto entry = list.Find(u"contentsentry"_s, QString::fromLatin1(c.id));
    ASSERT_TRUE(entry) << c.id;
    EXPECT_EQ(entry->value, QString::fromUtf8(c.value)) << c.id;
  }
  // The citation has no ID and is found by its tag alone. Its second line must still belong to it,
  // line break included.
  EXPECT_EQ(list.Find(u"citation"_s)->value, u"ligne\r\n<contentsentry id=\"2\">faux"_s);
  EXPECT_FALSE(list.Find(u"contentsentry"_s, u"4"_s));
}

// Alters two files of a complete export, so everything else in the folder stays importable and
// each effect can be traced to one change.
TEST_F(TrXml, PageFilesTakeWhatTheyHoldAndFilesNotOursChangeNothing) {
  const QString xmlFolder = tmp.path() + u"/pages"_s;
  ASSERT_EQ(ExportSet(false).outcome, TTrXmlExportResult::Outcome::Exported);
  // Moves the exported set to a folder of its own, which the import then reads in place of the
  // usual one.
  QDir().rename(tmp.path() + u"/xml"_s, xmlFolder);
  // A topic file without its non-scrolling region; a popup file whose root is not "topic".
  const QString topicFile = xmlFolder + u"/[Topic] Welcome.xml"_s;
  QFile topic(topicFile);
  ASSERT_TRUE(topic.open(QIODevice::ReadOnly));
  QByteArray bytes = topic.readAll();
  topic.close();
  const qsizetype from = bytes.indexOf("<helptextnonscroll");
  const qsizetype to = bytes.indexOf("</helptextnonscroll>");
  ASSERT_GE(from, 0);
  ASSERT_GT(to, from);
  // Cuts from the opening tag to the end of the closing tag, so the rest of the file stays well
  // formed and simply lacks the region.
  bytes.remove(from, to + qsizetype(strlen("</helptextnonscroll>")) - from);
  ASSERT_TRUE(topic.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // The search text is in escaped form because the file holds it that way. Only the first
  // paragraph of the body changes; "deux" stays as it was.
  topic.write(bytes.replace("Corps &amp; &lt;texte&gt;", "Nouveau corps"));
  topic.close();
  QFile popup(xmlFolder + u"/[Popup] Hint.xml"_s);
  ASSERT_TRUE(popup.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // The file is well-formed XML with the right project name, so the root element is the reason to
  // refuse it.
  popup.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<page project=\"Atlas\"><helptextscroll/></page>\r\n");
  popup.close();
  // Kept as raw bytes and not as text, because a refused file must leave the stored document
  // exactly as it was.
  const QByteArray popupBefore = Scalar(u"SELECT RVTranslation FROM TranslatedPopups WHERE ID=31"_s).toByteArray();

  const TTrXmlImportResult read = ImportSet(xmlFolder, false);
  ASSERT_EQ(read.outcome, TTrXmlImportResult::Outcome::Imported) << read.argument.toStdString();
  // The region present in the file is replaced, and the next check shows that the absent one keeps
  // "Haut". A missing region therefore does not mean an empty one.
  EXPECT_EQ(DocumentText(Scalar(u"SELECT RVTranslation FROM TranslatedTopics WHERE ID=?"_s, {welcome}).toByteArray()), u"Nouveau corps\r\ndeux"_s);
  EXPECT_EQ(DocumentText(Scalar(u"SELECT RVNonscrollTranslation FROM TranslatedTopics WHERE ID=?"_s, {welcome}).toByteArray()), u"Haut"_s);
  EXPECT_EQ(Count(u"SELECT StatusIndex FROM TranslatedTopics WHERE ID=%1"_s.arg(welcome)), 1);
  EXPECT_EQ(Scalar(u"SELECT RVTranslation FROM TranslatedPopups WHERE ID=31"_s).toByteArray(), popupBefore);
  EXPECT_EQ(Count(u"SELECT StatusIndex FROM TranslatedPopups WHERE ID=31"_s), 0);
  QStringList failed, succeeded;
  // Sorts the log by its failed flag. A refused page does not end the import: Welcome is still
  // reported as imported and the outcome stays Imported.
  for (const TTrXmlLogLine& line : read.log) (line.failed ? failed : succeeded) << line.text;
  EXPECT_EQ(failed.size(), 2) << failed.join(u'\n').toStdString();
  EXPECT_TRUE(succeeded.contains(u"Successfully Imported - [Topic] Welcome.xml"_s));
  // A documentation file without the root is refused.
  QFile doc(tmp.path() + u"/doc.xml"_s);
  ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
  doc.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<header/>\r\n");
  doc.close();
  // Calls the document import directly, outside the set, so the refusal shows as its own result
  // value and not as a log line.
  EXPECT_EQ(ImportTrDocFromXml(*module, TrXmlScope(*module, u"French"_s), doc.fileName()), TTrXmlDocResult::NotOurXml);
}

TEST_F(TrXml, AnImportWithoutTheSettingsFileSaysWhichFileItExpected) {
  QDir().mkpath(tmp.path() + u"/empty"_s);
  const TSnapshot before = Snapshot();
  const TTrXmlImportResult read = ImportSet(tmp.path() + u"/empty"_s, false);
  EXPECT_EQ(read.outcome, TTrXmlImportResult::Outcome::NoSettingsFile);
  // The argument carries the complete path of the expected file, which lets the caller tell the
  // user what was looked for and where.
  EXPECT_EQ(read.argument, tmp.path() + u"/empty/[Atlas] French Project Settings.xml"_s);
  EXPECT_EQ(Snapshot().values, before.values);
}

TEST_F(TrXml, TheBackupComesFirstAndAFailedBackupStopsTheImport) {
  ASSERT_EQ(ExportSet(false).outcome, TTrXmlExportResult::Outcome::Exported);
  // Changed after the export, so the title now differs from the one in the XML files. A backup
  // made before the import must hold "Changed since"; one made after it would hold "Imprimer".
  Tr(u"UPDATE TranslatedTopics SET TranslatedTitle='Changed since' WHERE ID=?"_s, {printing});
  const TTrXmlImportResult read = ImportSet(tmp.path() + u"/xml"_s, false, true);
  ASSERT_EQ(read.outcome, TTrXmlImportResult::Outcome::Imported) << read.argument.toStdString();
  ASSERT_FALSE(read.backupPath.isEmpty());
  EXPECT_TRUE(QFileInfo(read.backupPath).fileName().startsWith(u"Backup of [French] "_s));
  EXPECT_EQ(QFileInfo(read.backupPath).absolutePath(), QDir::cleanPath(plIni.CurrentTrProjectDataPath + u"/Backups"_s));
  // The copy in the backup is the language as it was before the import.
  TZipStatus status;
  auto zip = TZipArchive::Open(read.backupPath, &status);
  ASSERT_TRUE(zip);
  QStringList written;
  // Unpacks the database to a separate folder, so the probe reads the copy from the backup and not
  // the language database in use.
  zip->ExtractMatching(u"*.mdb"_s, tmp.path() + u"/restored"_s, false, nullptr, &written);
  ASSERT_EQ(written.size(), 1);
  {
    // The braces end the probe connection before the test goes on, so the extracted file is not
    // held open any longer than needed.
    zdb::TADOConnection c(nullptr, u"probe"_s);
    c.UseInUseMarker = false;
    c.Open(written.first());
    zdb::TADODataSet q(nullptr, u"q"_s);
    q.SetConnection(&c);
    q.SetCommandText(u"SELECT TranslatedTitle FROM TranslatedTopics WHERE ID=%1"_s.arg(printing));
    q.Open();
    EXPECT_EQ(q.Fields(0).AsString(), u"Changed since"_s);
    q.Close();
  }
  // The live database must hold the title from the XML again, which shows that the import did run
  // after the backup was taken.
  EXPECT_EQ(Scalar(u"SELECT TranslatedTitle FROM TranslatedTopics WHERE ID=?"_s, {printing}).toString(), u"Imprimer"_s);
  // The import log is written as RTF in the Reports folder.
  const QString logFile = SaveTrXmlImportLog(read.log);
  EXPECT_EQ(logFile, plIni.CurrentTrProjectDataPath + u"/Reports/XML Import Log.rtf"_s);
  QFile rtf(logFile);
  ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
  const QByteArray rtfText = rtf.readAll();
  EXPECT_TRUE(rtfText.startsWith("{\\rtf"));
  EXPECT_TRUE(rtfText.contains("IMPORTING TRANSLATION. Project=[Atlas] Language=[French]"));

  // A Backups "folder" that is a file: the backup fails and nothing is imported.
  Tr(u"UPDATE TranslatedTopics SET TranslatedTitle='Changed again' WHERE ID=?"_s, {printing});
  // The real folder from the first backup has to go first, because a file cannot be created under
  // the name of an existing folder.
  QDir(plIni.CurrentTrProjectDataPath + u"/Backups"_s).removeRecursively();
  // With a plain file of this name in the way, the folder cannot be created and no backup can be
  // written into it.
  QFile blocker(plIni.CurrentTrProjectDataPath + u"/Backups"_s);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const TTrXmlImportResult refused = ImportSet(tmp.path() + u"/xml"_s, false, true);
  EXPECT_EQ(refused.outcome, TTrXmlImportResult::Outcome::BackupFailed);
  EXPECT_EQ(Scalar(u"SELECT TranslatedTitle FROM TranslatedTopics WHERE ID=?"_s, {printing}).toString(), u"Changed again"_s);
}

}  // namespace
}  // namespace zeruzi::test
