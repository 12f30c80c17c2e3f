// tree_nodes_test.cpp
#include "mainwindow/navigation/tree_nodes.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/db/connection.h"
#include "platform/db/dataset.h"

using namespace zeruzi;
using namespace Qt::StringLiterals;

namespace {

// Checks how one database row becomes the data of a tree node, and that the page pictures hold a
// distinct one for missing pages. Each RecordCase describes a one-row table, which the test
// creates in its own database file, reads through a dataset and passes to vtdbInitNode by way of
// FillTreeFromDataSet. The resulting node is flattened to text by Describe and compared with the
// expected string.
struct RecordCase {
  const char* view;
  // Name of the column that supplies ImageIndex; empty when the view has none.
  const char* image;
  // Used both as the column list of CREATE TABLE and as that of INSERT, so it holds bare names
  // without types, which SQLite accepts.
  const char* columns;  // of table R, with ID first
  const char* values;
  // "TableID|Title|OriginalTitle|ExtraText|PageKind|ImageIndex|HelpID|Revised|TrRevision"
  QString expected;
};

// The view field decides where a column lands, so the same member has different uses. For
// "Condition", Color 255 goes to PageKind, FontColor 16711680 to HelpID and Use to Revised. The
// "Variable" row appears twice with the same data: its status and its revision 'r4' reach the node
// only when StatusIndex is named as the image field.
const RecordCase recordCases[] = {
    {"Keyword", "", "ID, ParentID, Keyword", "5, 0, 'apple'", u"5|||apple|0|0||0|"_s},
    {"Condition", "", "ID, ParentID, Condition, Color, FontColor, Use", "6, 0, 'Draft', 255, 16711680, 1",
     u"6|Draft|||255|0|16711680|1|"_s},
    {"KeywordTranslated", "StatusIndex", "ID, ParentID, KeywordTranslated, KeywordOriginal, StatusIndex, TrRevision",
     "7, 0, 'pomme', 'apple', 3, 'r2'", u"7||apple|pomme|0|3||0|r2"_s},
    {"StringID", "", "ID, ParentID, StringID, String", "8, 8, 'IDS_X', 'Hello'", u"8|IDS_X|Hello||0|0||0|"_s},
    {"TranslatedString", "StatusIndex", "ID, ParentID, StringID, TranslatedString, OriginalString, StatusIndex, TrRevision",
     "9, 9, 'IDS_X', 'Bonjour', 'Hello', 2, 'r1'", u"9|Bonjour|Hello|IDS_X|0|2||0|r1"_s},
    {"Name", "StatusIndex", "ID, ParentID, Name, StatusIndex, TrRevision", "10, 10, 'main', 1, 'r3'",
     u"10|main|||0|1||0|r3"_s},
    {"Variable", "", "ID, ParentID, Variable, StatusIndex, TrRevision", "11, 11, 'Product', 4, 'r4'",
     u"11|Product|||0|0||0|"_s},
    {"Variable", "StatusIndex", "ID, ParentID, Variable, StatusIndex, TrRevision", "11, 11, 'Product', 4, 'r4'",
     u"11|Product|||0|4||0|r4"_s},
    {"ReferencedProject", "", "ID, ParentID, ReferencedProject", "12, 0, 'Atlas'", u"12|Atlas|||0|0||0|"_s},
};

// Gives the nine members in the order of the comment above expected; an empty text leaves nothing
// between its bars, so a value in the wrong member is seen at once.
QString Describe(const TDBVTData& d) {
  return QStringList{QString::number(d.TableID), d.Title, d.OriginalTitle, d.ExtraText, QString::number(d.PageKind),
                     QString::number(d.ImageIndex), QString::fromUtf8(d.HelpID), QString::number(d.Revised),
                     QString::fromUtf8(d.TrRevision)}
      .join(u'|');
}

TEST(vtdbInitNode, RecordByViewField) {
  QTemporaryDir dir;
  int n = 0;
  for (const auto& c : recordCases) {
    SCOPED_TRACE(c.view);
    // A new file for each case, because each one creates a table named R.
    const QString path = dir.filePath(u"r%1.db"_s.arg(++n));
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
    // The two-argument arg() replaces both uses of %1 and the %2 in one pass, so text in the
    // values is not searched for place markers again.
    const QByteArray sql = QStringLiteral("CREATE TABLE R (%1); INSERT INTO R (%1) VALUES (%2);")
                               .arg(QString::fromLatin1(c.columns), QString::fromLatin1(c.values))
                               .toUtf8();
    ASSERT_EQ(sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    // The plain SQLite handle only prepares the file and is closed before the connection under
    // test opens it.
    sqlite3_close(raw);
    zdb::TADOConnection db(nullptr, u"r"_s);
    db.Open(path);
    zdb::TADODataSet ds(nullptr, u"dsVTDb"_s);
    ds.SetConnection(&db);
    ds.SetCommandText(u"select * from R"_s);
    ds.Open();
    TVTreeModel tree;
    FillTreeFromDataSet(tree, ds, TDbTreeFields{u"ID"_s, u"ParentID"_s, QString::fromLatin1(c.image), QString::fromLatin1(c.view)},
                        [&](TVNode* node, zdb::TDataSet& rows) {
                          vtdbInitNode(node, rows, QString::fromLatin1(c.view), QString::fromLatin1(c.image));
                        });
    // Some rows name themselves as parent, such as 8, 8, and must still give exactly one node.
    ASSERT_EQ(tree.TotalCount(), 1);
    EXPECT_EQ(Describe(tree.GetFirst()->Data), c.expected);
    ds.Close();
    db.Close();
  }
}

// The refresh of referenced pages gives a page missing from its project
// picture 58: the list must hold it, and it must not look like a page found.
TEST(MakePageImages, AMissingReferencedPageHasAPictureOfItsOwn) {
  const TImageList pictures = MakePageImages();
  // With 59 entries the last index is 58, the picture asked for below.
  ASSERT_EQ(pictures.size(), 59);
  // Compared as QImage because that type compares pixels, which QPixmap does not offer.
  const QImage missing = pictures[58].pixmap(16, 16).toImage();
  for (int other : {9, 55, 56, 57})
    EXPECT_NE(missing, pictures[other].pixmap(16, 16).toImage()) << other;
}

}  // namespace
