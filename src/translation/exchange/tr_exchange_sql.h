// tr_exchange_sql.h
//
// What the package writers and the reader share: the columns of a table on
// an exchange connection, and a template database found in the settings'
// Templates folder before the program's own.
#pragma once

#include <QFileInfo>
#include <QString>
#include <QStringList>

#include "app/plini.h"
#include "app/program_folders.h"
#include "platform/sys/paths.h"
#include "translation/store/tr_store_sql.h"

namespace zeruzi {

// The column names of schema.table, in table order (none when it is missing).
inline QStringList ExchangeColumns(TSqlRunner& sql, const QString& schema, const QString& table) {
  QStringList names;
  sql.Rows(QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, Quoted(table)), {}, [&names](sqlite3_stmt* stmt) {
    names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
  });
  return names;
}

// Sets the language's red, amber and green counters of one section
// (TranslatedStatus <prefix>R, A, G) to a fresh count of the table's rows.
inline void RecountTrStatus(TSqlRunner& sql, const QString& language, const QString& table, const QString& prefix) {
  const QString count = QStringLiteral("(SELECT COUNT(*) FROM %1 WHERE TrLanguage=?1 AND StatusIndex=%2)");
  sql.Exec(QStringLiteral("UPDATE TranslatedStatus SET %1R=%2, %1A=%3, %1G=%4 WHERE TrLanguage=?1")
               .arg(prefix, count.arg(Quoted(table), QStringLiteral("0")), count.arg(Quoted(table), QStringLiteral("1")),
                    count.arg(Quoted(table), QStringLiteral("2"))),
           {language});
}

// "" when neither folder has the template.
inline QString ExchangeTemplate(const QString& name) {
  if (!plIni.DirTemplates.isEmpty()) {
    const QString own = JoinPath(plIni.DirTemplates, name);
    if (QFileInfo(own).isFile()) return own;
  }
  const QString shipped = JoinPath(JoinPath(ProgramDataFolder(), QStringLiteral("Templates")), name);
  return QFileInfo(shipped).isFile() ? shipped : QString();
}

}  // namespace zeruzi
