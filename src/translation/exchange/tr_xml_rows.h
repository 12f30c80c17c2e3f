// tr_xml_rows.h
//
// The rows the translation XML files are made from and written into: the
// language's tables on its own database (or the project's, for a translator's
// package, where both are one file) and TranslatedProject on the project's.
// Writes of one import run in one transaction on each connection, and the
// connections learn that their cached rows are stale.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantHash>

#include "translation/store/tr_store_sql.h"

namespace zdb {
class TADOConnection;
}

namespace zeruzi {

class Tdm;

class TTrRows {
 public:
  explicit TTrRows(Tdm& dm);
  ~TTrRows();
  TTrRows(const TTrRows&) = delete;
  TTrRows& operator=(const TTrRows&) = delete;

  TSqlRunner& Language() { return FLanguageSql; }
  TSqlRunner& Project() { return FProjectSql; }

  void Begin();
  void Commit();
  void Rollback();

  // The named columns of the language's first row of table (empty when none).
  QVariantHash First(TSqlRunner& sql, const QString& table, const QStringList& columns, const QString& language);
  // The language's translated topics in the order of the navigation tree:
  // each page followed by its children by Sequence; pages whose parent is
  // missing follow at the end. Columns: ID, TrRevision, TranslatedTitle,
  // ContextString, PageType, ReferencedProject.
  QList<QVariantHash> TopicsInNavigationOrder(const QString& language);
  // The language's translated popups by Title order of the list (ID order).
  QList<QVariantHash> Popups(const QString& language);
  // A fresh count of one section's counters.
  void Recount(const QString& language, const QString& table, const QString& prefix);
  // The language's TranslatedStatus row, made when missing.
  void EnsureStatusRow(const QString& language);

 private:
  zdb::TADOConnection* FLanguage;
  zdb::TADOConnection* FProject;
  TSqlRunner FLanguageSql;
  TSqlRunner FProjectSql;
  bool FOpen = false;
};

}  // namespace zeruzi
