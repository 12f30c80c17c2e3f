// tr_cascade_page_rules.cpp
#include "translation/store/tr_cascade_page_rules.h"

#include <QFileInfo>
#include <QHash>
#include <QVariant>

#include <map>
#include <memory>

#include "app/diagnostic_log.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "store/property_indexes.h"
#include "store/property_store.h"
#include "translation/store/tr_store_sql.h"

namespace zeruzi {

namespace {

// The status of a row whose referenced translation is not open: outside the
// counted values 0 to 2.
constexpr int kReferencedNotOpen = 12;

// The translation database of the language for a register row: beside the
// registered project, as every language database lies beside its project.
QString ReferencedTranslationDatabase(const QString& projectPath, const QString& projectName, const QString& language) {
  // Only the folder of projectPath counts; its file name is dropped. A project file in /work/docs
  // with the name Guide and the language French gives /work/docs/Translations/French/[Guide]
  // French.mdb.
  return QFileInfo(projectPath).absolutePath() + QStringLiteral("/Translations/") + language + QStringLiteral("/[") +
         projectName + QStringLiteral("] ") + language + QStringLiteral(".mdb");
}

// One referenced project's translated pages, read once through a read-only connection.
class TReferencedSource {
 public:
  // True only when the database opens and has both page tables. The caller throws the object away
  // on false, so Row may rely on FConnection being open.
  bool Open(const QString& path) {
    // A database that isn't there is answered without an error in the log; only a failure while
    // opening is logged as one.
    if (!QFileInfo(path).isFile()) return false;
    try {
      FConnection = std::make_unique<zdb::TADOConnection>(nullptr, QStringLiteral("dbCascadeReferenced"));
      FConnection->SetConnectionString(zdb::JetConnectionString(path));
      FConnection->SetReadOnlyMode(true);
      FConnection->Open();
      return FConnection->HasTable(QStringLiteral("TranslatedTopics")) &&
             FConnection->HasTable(QStringLiteral("TranslatedPopups"));
    } catch (const std::exception& e) {
      // The exception stops here, so one unreadable database costs its own rows the update and
      // does not end the cascade.
      MainLog().LogError(QStringLiteral("The referenced translation could not be opened: ") + path + QStringLiteral(" - ") +
                         QString::fromUtf8(e.what()));
      FConnection.reset();
      return false;
    }
  }
  // The row of the referenced page, as column name -> value; empty when it has none.
  QVariantHash Row(bool topics, qint64 id, const QStringList& columns) {
    QVariantHash values;
    zdb::TADODataSet rows(nullptr, QStringLiteral("dsCascadeReferenced"));
    rows.SetConnection(FConnection.get());
    rows.SetCommandText(QStringLiteral("select * from %1 where ID=:I")
                            .arg(topics ? QStringLiteral("TranslatedTopics") : QStringLiteral("TranslatedPopups")));
    rows.Parameters().ParamByName(QStringLiteral("I")).SetValue(id);
    rows.Open();
    // An empty result tells the caller that there is nothing to take over.
    if (rows.Eof()) return values;
    for (const QString& column : columns) {
      // A column this database lacks is left out of the result, so the caller's update does not
      // touch it. A null field is different: its key goes in with an empty value.
      if (zdb::TField* field = rows.FindField(column)) values.insert(column, field->IsNull() ? QVariant() : field->Value());
    }
    return values;
  }

 private:
  std::unique_ptr<zdb::TADOConnection> FConnection;
};

}  // namespace

// Gives rows that refer to a page of another registered project that page's translation and status
// in the same language. The rows are collected, each project's language database is opened once,
// and the columns a row may take are copied by name. The set added holds the IDs of rows new in
// this cascade, which decides what a popup receives.
void ApplyReferencedPageRule(TSqlRunner& sql, const QString& language, bool topics, const QSet<qint64>& added) {
  const QString table = topics ? QStringLiteral("TranslatedTopics") : QStringLiteral("TranslatedPopups");
  struct TRow {
    qint64 id, project, referencedId;
    bool locked;
  };
  // Collected in full before the first update, so the table is not changed while a select on it is
  // still being stepped.
  QList<TRow> rows;
  sql.Rows(QStringLiteral("SELECT ID, ReferencedProject, COALESCE(ReferencedID,0), COALESCE(CascadeLock,0) FROM main.%1 "
                          "WHERE TrLanguage=? AND COALESCE(ReferencedProject,0)>=1")
               .arg(table),
           {language}, [&rows](sqlite3_stmt* row) {
             rows << TRow{sqlite3_column_int64(row, 0), sqlite3_column_int64(row, 1), sqlite3_column_int64(row, 2),
                          sqlite3_column_int(row, 3) != 0};
           });
  if (rows.isEmpty()) return;

  // The registered projects and, opened when first needed, their translations of this language.
  QHash<qint64, QString> databases;
  // The folder is stored in two parts, joined here without a separator.
  sql.Rows(QStringLiteral("SELECT ID, COALESCE(FolderPath,'') || COALESCE(FolderPath2,''), ReferencedProject "
                          "FROM proj.ProjectRegister"),
           {}, [&](sqlite3_stmt* row) {
             databases.insert(sqlite3_column_int64(row, 0),
                              ReferencedTranslationDatabase(TSqlRunner::Text(row, 1), TSqlRunner::Text(row, 2), language));
           });
  std::map<qint64, std::unique_ptr<TReferencedSource>> sources;
  // A project that failed to open is kept as a null entry, so it is tried and logged once however
  // many rows refer to it. The map owns the sources, and the pointers stay valid for the whole
  // loop.
  const auto source = [&](qint64 project) -> TReferencedSource* {
    auto found = sources.find(project);
    if (found == sources.end()) {
      auto opened = std::make_unique<TReferencedSource>();
      const QString path = databases.value(project);
      MainLog().LogMessage(QStringLiteral("Opening Referenced TR Project: ") + path);
      // The path is empty when the row names a project that is not in the register.
      if (path.isEmpty() || !opened->Open(path)) opened.reset();
      found = sources.emplace(project, std::move(opened)).first;
    }
    return found->second.get();
  };

  for (const TRow& row : rows) {
    TReferencedSource* from = source(row.project);
    if (!from) {
      // Only the status changes; texts taken over by an earlier cascade stay, and a locked row is
      // marked as well.
      sql.Exec(QStringLiteral("UPDATE main.%1 SET StatusIndex=? WHERE TrLanguage=? AND ID=?").arg(table),
               {kReferencedNotOpen, language, row.id});
      continue;
    }
    // What a row takes: a page all of its translation; a popup its title only when new,
    // and its original only when not locked.
    const bool isNew = added.contains(row.id);
    // For example, an old locked popup takes just these two columns, an old unlocked one three, a
    // new popup four, and a topic all six whether locked or not.
    QStringList columns = {QStringLiteral("RVTranslation"), QStringLiteral("StatusIndex")};
    if (topics || isNew || !row.locked) columns << QStringLiteral("RVOriginal");
    if (topics || isNew) columns << QStringLiteral("TranslatedTitle");
    if (topics) columns << QStringLiteral("RVNonscrollOriginal") << QStringLiteral("RVNonscrollTranslation");
    // Looked up by the ID in the other project, while the update below goes by the row's own ID.
    const QVariantHash values = from->Row(topics, row.referencedId, columns);
    // The referenced page has no row there, so this row keeps its texts and its status.
    if (values.isEmpty()) continue;
    sql.Update(QStringLiteral("main.") + table, values, QStringLiteral("TrLanguage=? AND ID=?"), {language, row.id});
  }
}

// Carries the editable-heading flag from each project page's properties into those of its
// translated row. The join leaves out translated rows without a project page.
void ApplyEditableHeadingRule(TSqlRunner& sql, const QString& language, const QSet<qint64>& added) {
  struct TRow {
    qint64 id;
    QByteArray page, translation;
  };
  QList<TRow> rows;
  sql.Rows(QStringLiteral("SELECT t.ID, s.Properties, t.TranslationProperties FROM main.TranslatedTopics AS t "
                          "JOIN proj.Topics AS s ON s.ID=t.ID WHERE t.TrLanguage=?"),
           {language}, [&rows](sqlite3_stmt* row) {
             // The bytes are copied because SQLite's pointer is good only until the next step. A
             // null column becomes an empty array.
             const auto bytes = [row](int column) {
               const char* data = static_cast<const char*>(sqlite3_column_blob(row, column));
               return data ? QByteArray(data, sqlite3_column_bytes(row, column)) : QByteArray();
             };
             rows << TRow{sqlite3_column_int64(row, 0), bytes(1), bytes(2)};
           });
  for (const TRow& row : rows) {
    try {
      QStringList pageItems;
      if (!TPropertyStore::TryParseStoredBytes(row.page, pageItems)) continue;  // a store this rule cannot read
      // A property list too short to hold the flag gives an empty string.
      const QString flag = pageItems.value(PageProp::EditableHeading);
      const bool isNew = added.contains(row.id);
      // A new row needs a write only for "Yes". An old row follows the page both ways, so a flag
      // changed from "Yes" to "No" is carried over too.
      if (isNew && flag != QLatin1String("Yes")) continue;
      TPropertyStore store;
      QStringList items;
      if (TPropertyStore::TryParseStoredBytes(row.translation, items)) store.SetItems(items);
      InitialiseTranslationPageStore(store);
      // Rows that already agree are not written again.
      if (store.Item(TrPageProp::EditableHeading) == flag) continue;
      store.SetItem(TrPageProp::EditableHeading, flag);
      sql.Exec(QStringLiteral("UPDATE main.TranslatedTopics SET TranslationProperties=? WHERE TrLanguage=? AND ID=?"),
               {store.ToStoredBytes(), language, row.id});
    } catch (const std::exception& e) {
      // The row is kept as it is; the rest of the cascade goes on.
      MainLog().LogError(QStringLiteral("The heading flag of translated page ") + QString::number(row.id) +
                         QStringLiteral(" was not carried over: ") + QString::fromUtf8(e.what()));
    }
  }
}

}  // namespace zeruzi
