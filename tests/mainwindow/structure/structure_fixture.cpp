// structure_fixture.cpp
#include "structure_fixture.h"

#include <sqlite3.h>

#include "platform/db/dataset.h"
#include "platform/vt/vt_dbfill.h"

namespace zeruzi::test {

// Gives the structure tests a project database, the commands under test and helpers to fill and
// inspect both the rows and the trees. A test usually adds rows with the Add helpers, calls
// LoadTrees to mirror them in the models, runs a command and then compares tree and database. The
// helpers write through the module's own connection, so the project has to be open before any of
// them is used. Rows added after LoadTrees do not show in the trees until it is called again.
void StructureTest::SetUp() {
  StoreTest::SetUp();
  path = MakeProject(QStringLiteral("Structure"));
  ASSERT_TRUE(module->OpenProjectDatabase(path, false));
  commands = std::make_unique<TStructureCommands>(*module, vtC, vtNav, vtP, vtI);
}

// The commands hold on to the module and the trees, so they are released before the base fixture
// closes down.
void StructureTest::TearDown() {
  commands.reset();
  StoreTest::TearDown();
}

// Returns the id of the new page, read as the highest in the table, which relies on ids growing
// with each insert. The title also serves as search keys.
int StructureTest::AddTopic(const QString& title, int parentId, int sequence, const QString& pageType,
                            const QString& contextString) {
  // Without a context string the title takes its place, so pages with the same title then share
  // one context string.
  const QString cs = contextString.isEmpty() ? title : contextString;
  // Page type "H" gets picture 1, any other type gets 9.
  module->db->Execute(QStringLiteral("INSERT INTO Topics (Title, ParentID, Sequence, PageType, ImageIndex, ContextString, "
                                     "HelpID, SearchKeys) VALUES (?, ?, ?, ?, ?, ?, 0, ?)"),
                      {title, parentId, sequence, pageType, pageType == u"H" ? 1 : 9, cs, title});
  return Value(QStringLiteral("select max(ID) from Topics")).toInt();
}

// Help id, user field and PDF exclusion are the same fixed values for each popup, so a test can
// tell whether they survive a command.
int StructureTest::AddPopupRow(const QString& title, const QString& contextString, int referencedProject) {
  module->db->Execute(QStringLiteral("INSERT INTO Popups (Title, ContextString, HelpID, ReferencedProject, UserField, "
                                     "ExcludePDF) VALUES (?, ?, 500, ?, 'note', 1)"),
                      {title, contextString, referencedProject});
  return Value(QStringLiteral("select max(ID) from Popups")).toInt();
}

int StructureTest::AddKey(const QString& keyword, int parentId, int sequence) {
  module->db->Execute(QStringLiteral("INSERT INTO Keys (Keyword, ParentID, Sequence) VALUES (?, ?, ?)"),
                      {keyword, parentId, sequence});
  return Value(QStringLiteral("select max(ID) from Keys")).toInt();
}

// The context string is stored as the title too.
void StructureTest::AddKeyTopic(const QString& keyword, const QString& contextString) {
  module->db->Execute(QStringLiteral("INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES (?, ?, ?)"),
                      {keyword, contextString, contextString});
}

void StructureTest::AddLink(const QString& fromCS, const QString& toCS, const QString& type) {
  module->db->Execute(QStringLiteral("INSERT INTO Links (LinkFromCS, LinkToCS, LinkType) VALUES (?, ?, ?)"),
                      {fromCS, toCS, type});
}

// Clears and refills three of the trees from the database; vtNav is left as it is. Nodes fetched
// earlier are gone after Clear, so look them up again.
void StructureTest::LoadTrees() {
  const auto fill = [this](TVTreeModel& tree, const QString& sql, const QString& titleField, bool flat) {
    tree.Clear();
    zdb::TADOQuery q(nullptr, QStringLiteral("qFill"));
    q.SetConnection(module->db);
    q.SetCommandText(sql);
    q.Open();
    // Popups have no hierarchy here, so each row becomes a root in query order.
    if (flat) {
      for (q.First(); !q.Eof(); q.Next()) {
        TVNode* node = tree.AddChild(nullptr);
        node->Data.TableID = q.FieldByName(QStringLiteral("ID")).AsInteger();
        node->Data.Title = q.FieldByName(titleField).AsString();
      }
      return;
    }
    FillTreeFromDataSet(tree, q, TDbTreeFields{}, [titleField](TVNode* node, zdb::TDataSet& ds) {
      node->Data.TableID = ds.FieldByName(QStringLiteral("ID")).AsInteger();
      node->Data.Title = ds.FieldByName(titleField).AsString();
      // The same callback serves Topics and Keys, so the picture is read only if the query
      // delivers that column.
      if (ds.FindField(QStringLiteral("ImageIndex"))) {
        node->Data.ImageIndex = ds.FieldByName(QStringLiteral("ImageIndex")).AsInteger();
      }
    });
  };
  // Ordering by parent and then sequence makes siblings arrive in their stored order.
  fill(vtC, QStringLiteral("select * from Topics order by ParentID, Sequence"), QStringLiteral("Title"), false);
  fill(vtP, QStringLiteral("select * from Popups order by Title"), QStringLiteral("Title"), true);
  fill(vtI, QStringLiteral("select * from Keys order by ParentID, Sequence"), QStringLiteral("Keyword"), false);
}

// Returns the first field of the first row. Values are bound by position to parameters named by
// letter, the first to :A, the second to :B, so a query has to use those names in that order. No
// row gives an invalid QVariant, which toInt() turns into 0.
QVariant StructureTest::Value(const QString& sql, const QVariantList& values) {
  zdb::TADOQuery q(nullptr, QStringLiteral("qValue"));
  q.SetConnection(module->db);
  q.SetCommandText(sql);
  for (int i = 0; i < values.size(); ++i) q.Parameters().ParamByName(QString(QChar(u'A' + i))).SetValue(values[i]);
  q.Open();
  return q.IsEmpty() ? QVariant() : q.Fields(0).Value();
}

// Lists the pages in tree order as "Title:ParentID:Sequence", with the title from the node and
// both numbers from its row. A page "Intro" at the top with sequence 10000 gives "Intro:0:10000".
// One comparison thus covers tree order and stored rows.
QStringList StructureTest::Contents() {
  QStringList out;
  for (TVNode* node = vtC.GetFirst(); node; node = vtC.GetNext(node)) {
    const int id = node->Data.TableID;
    out << QStringLiteral("%1:%2:%3")
               .arg(node->Data.Title)
               .arg(Value(QStringLiteral("select ParentID from Topics where ID=:A"), {id}).toInt())
               .arg(Value(QStringLiteral("select Sequence from Topics where ID=:A"), {id}).toInt());
  }
  return out;
}

// Returns the first match in tree order, so titles should be unique in a test that uses it.
TVNode* StructureTest::Node(const QString& title) {
  for (TVNode* node = vtC.GetFirst(); node; node = vtC.GetNext(node)) {
    if (node->Data.Title == title) return node;
  }
  return nullptr;
}

TVNode* StructureTest::KeyNode(const QString& keyword) {
  for (TVNode* node = vtI.GetFirst(); node; node = vtI.GetNext(node)) {
    if (node->Data.Title == keyword) return node;
  }
  return nullptr;
}

// Puts as many dots before a title as its level: a page A with a child B gives "A,.B". The rows
// are not consulted.
QString StructureTest::Shape() {
  QStringList out;
  for (TVNode* node = vtC.GetFirst(); node; node = vtC.GetNext(node)) {
    out << QString(vtC.GetNodeLevel(node), u'.') + node->Data.Title;
  }
  return out.join(u',');
}

// Compares the stored parent of each page with its parent in the tree, 0 standing for a root;
// sequences are not checked. EXPECT lets the walk go on, so one run names each page that differs.
void StructureTest::ExpectRowsFollowTree() {
  for (TVNode* node = vtC.GetFirst(); node; node = vtC.GetNext(node)) {
    const int expected = node->Parent() ? node->Parent()->Data.TableID : 0;
    EXPECT_EQ(Value(QStringLiteral("select ParentID from Topics where ID=:A"), {node->Data.TableID}).toInt(), expected)
        << node->Data.Title.toStdString();
  }
}

// Hands the SQL straight to SQLite on the module's connection and returns the result code, so the
// caller can check for a failure itself.
int StructureTest::ExecOnHandle(const QByteArray& sql) {
  return sqlite3_exec(module->db->Handle(), sql.constData(), nullptr, nullptr, nullptr);
}

// Makes each later attempt to delete a row of this table fail, which lets a test see how a command
// copes halfway through. A TEMP trigger exists only on the connection that made it, hence the
// module's handle. ABORT undoes the failing statement but leaves an open transaction open. A
// delete that matches no row still succeeds, because the trigger fires per row.
void StructureTest::FailDeletesFrom(const QString& table) {
  // Identifiers cannot be bound as parameters, so the table name is joined into the text. It is
  // also part of the trigger's name, so a second call for the same table fails the assertion.
  const QByteArray sql = "CREATE TEMP TRIGGER fail_" + table.toUtf8() + " BEFORE DELETE ON " + table.toUtf8() +
                         " BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END";
  ASSERT_EQ(sqlite3_exec(module->db->Handle(), sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
}

}  // namespace zeruzi::test
