// vt_dbfill_test.cpp
#include "platform/vt/vt_dbfill.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/db/connection.h"
#include "platform/db/dataset.h"

using namespace zeruzi;
using namespace Qt::StringLiterals;

namespace {

// Builds trees with FillTreeFromDataSet from small SQLite tables and compares the result, written
// as one pre-order string, with the expected text. In the table-driven test a case gets its own
// database file, written through raw sqlite3 and then read back through TADOConnection and
// TADODataSet in insertion order. The fill callback copies the current row into the node, so
// shape, sibling order and row position can be checked together. A second test names the same
// field as key and parent and expects a flat list.
struct FillCase {
  const char* name;
  QList<QPair<int, int>> rows;  // (key, parent) in read order; parent -1 stands for null
  QString expected;             // pre-order, "." per level
};

// In the first case keys 3, 2 and 7 have parent 0, which no row carries, so they are top level in
// read order. Key 6 is read before its parent 7 and still ends up below it. In both cycles the
// node read first, 1, becomes the top-level one.
const FillCase fillCases[] = {
    {"children before and after parents",
     {{3, 0}, {1, 3}, {6, 7}, {2, 0}, {7, 0}, {4, 4}, {5, 9}},
     u"3 .1 2 7 .6 4 5"_s},
    {"null parent and self parent are top level", {{1, -1}, {2, 2}, {3, 1}}, u"1 .3 2"_s},
    {"two-node cycle", {{1, 2}, {2, 1}, {3, 0}}, u"3 1 .2"_s},
    {"three-node cycle and an orphan", {{1, 3}, {2, 1}, {3, 2}, {4, 8}}, u"1 .2 ..3 4"_s},
    {"grandchild first", {{5, 4}, {4, 1}, {1, 0}}, u"1 .4 ..5"_s},
    {"equal order keeps read order", {{1, 0}, {9, 1}, {8, 1}, {7, 1}}, u"1 .9 .8 .7"_s},
};

QString PreOrder(const TVTreeModel& m) {
  QStringList out;
  for (TVNode* n = m.GetFirst(); n; n = m.GetNext(n))
    out << QString(m.GetNodeLevel(n), u'.') + QString::number(n->Data.TableID);
  return out.join(u' ');
}

TEST(FillTreeFromDataSet, Table) {
  QTemporaryDir dir;
  for (const auto& c : fillCases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(QString::fromLatin1(c.name).replace(u' ', u'_') + u".db"_s);
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
    // N is left out of the inserts, so SQLite numbers the rows itself and "order by N" returns
    // them as listed in the case.
    sqlite3_exec(raw, "CREATE TABLE T (N INTEGER PRIMARY KEY, ID INTEGER, ParentID INTEGER, Title TEXT)", nullptr, nullptr,
                 nullptr);
    for (const auto& [key, parent] : c.rows) {
      // The marker %1 stands twice and takes the key both times: key 3 gets the title t3, which
      // the title check below relies on.
      const QByteArray sql = QStringLiteral("INSERT INTO T (ID, ParentID, Title) VALUES (%1, %2, 't%1')")
                                 .arg(key)
                                 .arg(parent < 0 ? u"NULL"_s : QString::number(parent))
                                 .toUtf8();
      sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr);
    }
    sqlite3_close(raw);

    zdb::TADOConnection db(nullptr, u"fill"_s);
    db.Open(path);
    zdb::TADODataSet ds(nullptr, u"dsVTDb"_s);
    ds.SetConnection(&db);
    ds.SetCommandText(u"select * from T order by N"_s);
    ds.Open();
    TVTreeModel tree;
    QList<int> lastIds;
    FillTreeFromDataSet(tree, ds, TDbTreeFields{u"ID"_s, u"ParentID"_s, {}, u"Title"_s},
                        [&](TVNode* node, zdb::TDataSet& rows) {
                          node->Data.TableID = rows.FieldByName(u"ID"_s).AsInteger();
                          node->Data.Title = rows.FieldByName(u"Title"_s).AsString();
                          // Just the number of these values is checked, one for a record.
                          lastIds << I_DBTREE_LAST_ID;
                        });
    EXPECT_EQ(PreOrder(tree), c.expected);
    EXPECT_EQ(tree.TotalCount(), int(c.rows.size()));
    // Each record was filled while its own row was current.
    for (TVNode* n = tree.GetFirst(); n; n = tree.GetNext(n)) EXPECT_EQ(n->Data.Title, u"t%1"_s.arg(n->Data.TableID));
    EXPECT_EQ(lastIds.size(), c.rows.size());
    ds.Close();
    db.Close();
  }
}

TEST(FillTreeFromDataSet, FlatListWhenTheParentFieldIsTheKey) {
  QTemporaryDir dir;
  const QString path = dir.filePath(u"flat.db"_s);
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
  sqlite3_exec(raw, "CREATE TABLE T (ID INTEGER, ParentID INTEGER); INSERT INTO T VALUES (2, 1), (1, 0), (3, 2);",
               nullptr, nullptr, nullptr);
  sqlite3_close(raw);
  zdb::TADOConnection db(nullptr, u"flat"_s);
  db.Open(path);
  zdb::TADODataSet ds(nullptr, u"ds"_s);
  ds.SetConnection(&db);
  ds.SetCommandText(u"select * from T"_s);
  ds.Open();
  TVTreeModel tree;
  // With ID as key and parent field, the ParentID values 1, 0 and 2 have no effect.
  FillTreeFromDataSet(tree, ds, TDbTreeFields{u"ID"_s, u"ID"_s, {}, u"Title"_s},
                      [](TVNode* n, zdb::TDataSet& rows) { n->Data.TableID = rows.FieldByName(u"ID"_s).AsInteger(); });
  EXPECT_EQ(PreOrder(tree), u"2 1 3"_s);
}

}  // namespace
