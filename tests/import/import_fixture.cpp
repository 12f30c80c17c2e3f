// import_fixture.cpp
#include "import_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QBuffer>

#include "common/project_rows.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/richview.h"

namespace zeruzi::test {

// Extends the base store fixture with two projects, A and B, and a second data module built on the
// first. Pages, links and plain queries go by SQL straight into whichever database a path names.
// Register rows, referencing rows and field lookups go through the first module, so OpenA comes
// before them. The helpers that add rows return the new row's ID, which lets a test chain them:
// the ID from Register and the ID from AddPage feed AddReferencing.
void ImportTest::SetUp() {
  StoreTest::SetUp();
  I_REFERENCED_PROJECT_IDS.fill(0);
  BO_NOTIFY_REFERENCED_UNAVAILABLE = false;
  a = MakeProject(QStringLiteral("A"));
  b = MakeProject(QStringLiteral("B"));
  second = std::make_unique<Tdm2>(nullptr, module.get());
  second->SetSlotBusyTimeout(0);
}

// The second module was built on a raw pointer to the first, so it is destroyed before the base
// class tears down.
void ImportTest::TearDown() {
  second.reset();
  StoreTest::TearDown();
}

// The table name is pasted into the SQL because a placeholder can't stand for an identifier; the
// page's own values are bound. An empty contextString falls back to the title, so AddPage(b,
// "one", "1") also gets the context string "one".
int ImportTest::AddPage(const QString& path, const QString& title, const QByteArray& content, bool topic,
                        int helpId, const QString& contextString) {
  const QString table = topic ? QStringLiteral("Topics") : QStringLiteral("Popups");
  Run(path,
      QStringLiteral("INSERT INTO %1 (ParentID, Sequence, Title, PageType, HelpID, ContextString, RV, "
                     "ReferencedProject, ReferencedID, StatusIndex) VALUES (0, 1, ?, 'T', ?, ?, ?, 0, 0, 2)")
          .arg(table),
      {title, helpId, contextString.isEmpty() ? title : contextString, content});
  // Reads the new ID back as the highest one, which holds as long as nothing else adds rows to the
  // table in between.
  return Value(path, QStringLiteral("SELECT max(ID) FROM %1").arg(table)).toInt();
}

QVariant ImportTest::Value(const QString& path, const QString& sql) { return test::ValueFromProject(path, sql); }

void ImportTest::Run(const QString& path, const QString& sql, const QVariantList& values) {
  test::ExecOnProject(path, sql, values);
}

int ImportTest::AddLink(const QString& path, const QString& type, const QString& target) {
  // The bound values follow the column list, target before type, the reverse of this method's
  // parameters.
  Run(path, QStringLiteral("INSERT INTO Links (LinkFromCS, LinkToCS, LinkType) VALUES ('page', ?, ?)"), {target, type});
  return Value(path, QStringLiteral("SELECT max(LinkID) FROM Links")).toInt();
}

QByteArray ImportTest::Document(const std::function<void(rv::TCustomRVData& document, int jumpStyle)>& build) {
  rv::TRichView view;
  rv::TFontInfo jump;
  jump.Jump = true;
  // The link style is added before build runs, because build needs its index to mark text as a
  // link.
  const int jumpStyle = view.Style()->AddTextStyle(jump);
  build(*view.RVData(), jumpStyle);
  view.Format();
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  view.SaveRVFToStream(out);
  return out.data();
}

QString ImportTest::MakeTranslation(const QString& path) {
  // QFile::copy neither creates folders nor overwrites, so the folder is made first and path must
  // not exist yet. A failed copy is recorded but path is still returned.
  QDir().mkpath(QFileInfo(path).absolutePath());
  EXPECT_TRUE(QFile::copy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + QStringLiteral("/Templates/TrMaster.mdb"), path));
  return path;
}

// A failed ASSERT leaves only this helper: the test is marked failed, yet its body runs on.
void ImportTest::OpenA() { ASSERT_TRUE(module->OpenProjectDatabase(a, false)); }

int ImportTest::Register(const QString& path) {
  zdb::TDataSet& reg = *module->dsRegister;
  reg.Insert();
  reg.FieldByName(QStringLiteral("ReferencedProject")).SetAsString(QStringLiteral("?"));
  reg.FieldByName(QStringLiteral("FolderPath")).SetAsString(path);
  reg.FieldByName(QStringLiteral("FolderPath2")).SetAsString(QString());
  reg.FieldByName(QStringLiteral("AvailableTopics")).SetAsInteger(0);
  reg.FieldByName(QStringLiteral("AvailablePopups")).SetAsInteger(0);
  reg.FieldByName(QStringLiteral("UsedTopics")).SetAsInteger(0);
  reg.FieldByName(QStringLiteral("UsedPopups")).SetAsInteger(0);
  reg.Post();
  // Read after Post, while the dataset still stands on the row just added.
  return reg.FieldByName(QStringLiteral("ID")).AsInteger();
}

int ImportTest::AddReferencing(int registerId, int referencedId, bool topic) {
  zdb::TDataSet& rows = topic ? *module->dsT : *module->dsP;
  rows.Insert();
  rows.FieldByName(QStringLiteral("ParentID")).SetAsInteger(0);
  rows.FieldByName(QStringLiteral("Sequence")).SetAsInteger(1);
  rows.FieldByName(QStringLiteral("Title")).SetAsString(QStringLiteral("stored copy"));
  rows.FieldByName(QStringLiteral("ImageIndex")).SetAsInteger(1);
  // The fixed title and content differ from the referenced page's own, so a test can tell whether
  // the local copy was replaced.
  rows.FieldByName(QStringLiteral("RV")).SetAsBytes(QByteArray("stored content"));
  rows.FieldByName(QStringLiteral("ReferencedProject")).SetAsInteger(registerId);
  rows.FieldByName(QStringLiteral("ReferencedID")).SetAsInteger(referencedId);
  rows.Post();
  return rows.FieldByName(QStringLiteral("ID")).AsInteger();
}

QVariant ImportTest::LocalField(const QString& table, int id, const QString& field) {
  // A dataset of its own on the module's connection, so the lookup doesn't move the cursor of the
  // module's datasets. A missing row gives an invalid QVariant.
  zdb::TADODataSet rows(nullptr, QStringLiteral("check"));
  rows.SetConnection(module->db);
  rows.SetCommandText(QStringLiteral("select * from %1").arg(table));
  rows.Open();
  QVariant value;
  if (rows.Locate(QStringLiteral("ID"), id)) value = rows.FieldByName(field).Value();
  rows.Close();
  return value;
}

}  // namespace zeruzi::test
