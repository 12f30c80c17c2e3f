// map_file_import_test.cpp
//
// A map file imported into a project made from the template: every kind of
// line, and the report line each gives.
#include "import/map_file_import.h"

#include <QFile>

#include "../store/store_fixture.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// Runs ImportMapFile on a small project whose help ids are known, then compares the lines it
// reports with what is left in Topics. SetUp lays down three topics and one popup and opens db on
// that project; a test names or writes a map file, imports it through db, and reads the table back
// with Topics() over the same connection. The expected values in both tests start from the rows of
// SetUp, so a change there shifts them too.
class MapFileImport : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    path = MakeProject(u"Map"_s);
    // Clearing the table leaves the three rows below as the only topics, which the exact list
    // comparisons in both tests depend on.
    Exec(path, u"DELETE FROM Topics"_s);
    Exec(path, u"INSERT INTO Topics (ID, Title, PageType, ContextString, HelpID) VALUES (1, 'Intro', 'T', 'Intro', 10)"_s);
    Exec(path, u"INSERT INTO Topics (ID, Title, PageType, ContextString, HelpID) VALUES (2, 'Setup', 'T', 'Setup', 11)"_s);
    Exec(path, u"INSERT INTO Topics (ID, Title, PageType, ContextString, HelpID) VALUES (3, 'Old', 'T', 'Old', 20)"_s);
    // 90 is 0x5A, the id the map file gives to Tip: name and id both match this popup, and the
    // line must still count as not found.
    Exec(path, u"INSERT INTO Popups (Title, ContextString, HelpID) VALUES ('Tip', 'Tip', 90)"_s);
    db.Open(path);
  }
  void TearDown() override {
    db.Close();
    StoreTest::TearDown();
  }
  QString WriteMap(const QByteArray& text) {
    const QString file = tmp.path() + u"/app.hm"_s;
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // Without the Text flag the bytes go out as given, so the mix of CRLF and bare LF reaches the
    // importer. The file is closed when f goes out of scope, before the import opens it.
    f.write(text);
    return file;
  }
  QStringList Topics() {
    zdb::TADOQuery q(nullptr, u"q"_s);
    q.SetConnection(&db);
    q.SetCommandText(u"select ContextString, HelpID from Topics order by ID"_s);
    q.Open();
    QStringList rows;
    for (q.First(); !q.Eof(); q.Next()) rows << q.Fields(0).AsString() + u'=' + q.Fields(1).AsString();
    return rows;
  }

  QString path;
  zdb::TADOConnection db;
};

TEST_F(MapFileImport, EachLineMakesTheTopicsAgreeOrSaysWhyNot) {
  const QString file = WriteMap(
      "// Help ids of the application\r\n"
      "#define Intro 0x000A\r\n"         // same id: nothing to do
      "#define Setup 0x000C\r\n"         // found by context string: new id
      "#define Renamed 0x14\r\n"         // found by id: new context string
      "#define Nothing 0x63\r\n"         // neither
      "#define Decimal 42\r\n"           // no "0x": skipped silently
      "#define Bad 0xZZ\r\n"             // does not convert
      "#define Tip 0x5A\r\n"             // popups are not touched
      "#define Intro\t0x000C\n"          // 12 is Setup's now: not given twice
      "   #define Setup 0x000D   \n"      // the last line for a topic wins
      "#define Intro 0x000C\r\n");       // Setup gave 12 up: now it can go to Intro
  const TMapImportResult result = ImportMapFile(db, file);
  EXPECT_TRUE(result.Error.isEmpty()) << result.Error.toStdString();
  // The old id is shown in decimal and the new one as the map spells it: Setup goes from [11] to
  // [0x000C], later from [12] to [0x000D]. The "//" line and the Decimal line leave no entry, so
  // eleven map lines give nine entries after "Reading in".
  EXPECT_EQ(result.Report,
            (QStringList{
                u"Reading in : "_s + file,
                u"NO CHANGE REQUIRED: ContextString [Intro] was found with HelpID [10]"_s,
                u"CHANGED: ContextString [Setup] was found and HelpID [11] was changed to [0x000C]"_s,
                u"CHANGED: HelpID [0x14] was found and ContextString [Old] was changed to [Renamed]"_s,
                u"NOT FOUND: Neither ContextString [Nothing] nor HelpID [99] were found in this Project."_s,
                u"PROBLEM: Hex HelpID [0xZZ] does not convert to a valid HelpID number."_s,
                u"NOT FOUND: Neither ContextString [Tip] nor HelpID [90] were found in this Project."_s,
                u"NOT CHANGED: HelpID [0x000C] is already the HelpID of ContextString [Setup]; ContextString [Intro] keeps HelpID [10]"_s,
                u"CHANGED: ContextString [Setup] was found and HelpID [12] was changed to [0x000D]"_s,
                u"CHANGED: ContextString [Intro] was found and HelpID [10] was changed to [0x000C]"_s,
            }));
  // This counts changes, not topics: Setup twice (11 to 12, 12 to 13), Old renamed once, and Intro
  // once (10 to 12).
  EXPECT_EQ(result.Changed, 4);
  EXPECT_EQ(Topics(), (QStringList{u"Intro=12"_s, u"Setup=13"_s, u"Renamed=20"_s}));

  const QString report = MapImportReportPath(tmp.path() + u"/Map/"_s);
  EXPECT_TRUE(report.endsWith(u"/Map/Misc/HM File Import Results.txt"_s));
  ASSERT_TRUE(WriteMapImportReport(report, result.Report));
  QFile written(report);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  // join puts a line end between the entries only; the one added here closes the last line.
  EXPECT_EQ(QString::fromUtf8(written.readAll()), result.Report.join(u"\r\n"_s) + u"\r\n"_s);
}

TEST_F(MapFileImport, AFileThatCannotBeReadStopsWithNothingChanged) {
  const TMapImportResult result = ImportMapFile(db, tmp.path() + u"/missing.hm"_s);
  EXPECT_FALSE(result.Error.isEmpty());
  // The report is not empty even when the file cannot be read, so a caller must look at Error to
  // tell failure from success.
  EXPECT_EQ(result.Report.size(), 1);
  EXPECT_EQ(Topics(), (QStringList{u"Intro=10"_s, u"Setup=11"_s, u"Old=20"_s}));
}

}  // namespace
}  // namespace zeruzi::test
