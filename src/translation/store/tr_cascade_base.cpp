// tr_cascade_base.cpp
//
// The copies are made with one statement per table and filled from the base
// translation with one more, on the language connection; blobs travel as
// stored. Columns are matched without regard to case, and a column either
// side lacks (an older database) is left as the project has it.
#include "translation/store/tr_cascade_base.h"

#include <QFile>
#include <QUrl>

#include <sqlite3.h>

#include "app/diagnostic_log.h"
#include "translation/store/tr_cascade_sections.h"
#include "translation/store/tr_store_sql.h"

namespace zeruzi {

namespace {

// One project table and what the base translation gives in it: the project's
// column, the translation's column that stands in for it.
struct TBaseTexts {
  const char* table;
  bool byId;   // rows paired by ID; otherwise the translation's one row gives every row its texts
  QList<std::pair<const char*, const char*>> columns;
  const char* extra = "";   // further columns of the copy, kept from the project
};

const QList<TBaseTexts>& BaseTexts() {
  static const QList<TBaseTexts> tables = {
      {"Topics", true, {{"Title", "TranslatedTitle"}, {"RV", "RVTranslation"}, {"RVNonscroll", "RVNonscrollTranslation"}}},
      {"Popups", true, {{"Title", "TranslatedTitle"}, {"RV", "RVTranslation"}}},
      {"Windows", true,
       {{"Title", "TranslatedTitle"}, {"HJump1Caption", "TranslatedHJump1Caption"}, {"HJump2Caption", "TranslatedHJump2Caption"}}},
      // A new keyword is reported by the project's own text.
      {"Keys", true, {{"Keyword", "KeywordTranslated"}}, ", Keyword AS ProjectKeyword"},
      {"Documentation", false,
       {{"TOCTitle", "TOCTitleTranslated"}, {"KTitle", "KTitleTranslated"}, {"PDFTitle", "PDFTitleTranslated"},
        {"PDFSubject", "PDFSubjectTranslated"}, {"PDFKeywords", "PDFKeywordsTranslated"}, {"FrontCover", "FrontCoverTranslated"},
        {"BackCover", "BackCoverTranslated"}, {"Foreword", "ForewordTranslated"}, {"Header", "HeaderTranslated"},
        {"Footer", "FooterTranslated"}, {"Appendix", "AppendixTranslated"}, {"HelpText", "HelpText"}}},
      {"Website", false, {{"TitleText", "TitleTextTranslated"}, {"CopyrightText", "CopyrightTextTranslated"}, {"RV", "RVTranslated"}}},
      {"Variables", true, {{"ReplaceWith", "ReplaceWithTranslated"}}},
  };
  return tables;
}

QString CopyName(const QString& table) { return QStringLiteral("cascade_") + table; }

}  // namespace

void AttachReadOnly(TSqlRunner& sql, const QString& path, const QString& schema) {
  // Without URI file names the plain path is attached: a "file:" name would
  // be taken for a new file of that name.
  if (sqlite3_compileoption_used("USE_URI") == 1) {
    const QByteArray encoded = QUrl::toPercentEncoding(QFile::encodeName(path), "/");
    sql.Exec(QStringLiteral("ATTACH DATABASE ? AS %1").arg(schema),
             {QStringLiteral("file:") + QString::fromLatin1(encoded) + QStringLiteral("?mode=ro")});
  } else {
    sql.Exec(QStringLiteral("ATTACH DATABASE ? AS %1").arg(schema), {path});
  }
}

QString CascadeBaseTable(bool otherBase, const QString& table) {
  if (otherBase) {
    for (const TBaseTexts& t : BaseTexts()) {
      if (table == QLatin1String(t.table)) return QStringLiteral("temp.") + CopyName(table);
    }
  }
  return QStringLiteral("proj.") + table;
}

void MakeOtherTranslationBase(TSqlRunner& sql, const QString& otherLanguage) {
  for (const TBaseTexts& t : BaseTexts()) {
    const QString table = QString::fromLatin1(t.table);
    const QString copy = CopyName(table);
    const QString source = QStringLiteral("Translated") + table;
    sql.Exec(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(copy));
    sql.Exec(QStringLiteral("CREATE TEMP TABLE %1 AS SELECT *%2 FROM proj.%3").arg(copy, QString::fromLatin1(t.extra), table));
    const QStringList have = sql.Columns(QStringLiteral("base"), source);
    const QStringList mine = sql.Columns(QStringLiteral("temp"), copy);
    QStringList sets;
    for (const auto& [to, from] : t.columns) {
      const QString target = QString::fromLatin1(to), given = QString::fromLatin1(from);
      if (have.contains(given, Qt::CaseInsensitive) && mine.contains(target, Qt::CaseInsensitive))
        sets << Quoted(target) + QStringLiteral("=b.") + Quoted(given);
    }
    if (sets.isEmpty()) {
      MainLog().LogMessage(QStringLiteral("The base translation has no texts of ") + table);
      continue;
    }
    if (t.byId && !have.contains(QStringLiteral("ID"), Qt::CaseInsensitive)) continue;
    sql.Exec(QStringLiteral("UPDATE temp.%1 SET %2 FROM (SELECT * FROM base.%3 WHERE TrLanguage=? %4) AS b %5")
                 .arg(copy, sets.join(u','), source,
                      t.byId ? QString() : QStringLiteral("ORDER BY rowid LIMIT 1"),
                      t.byId ? QStringLiteral("WHERE b.ID=temp.%1.ID").arg(copy) : QString()),
             {otherLanguage});
  }
}

void DropOtherTranslationBase(TSqlRunner& sql) {
  for (const TBaseTexts& t : BaseTexts())
    sql.Exec(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(CopyName(QString::fromLatin1(t.table))));
}

void TakeOtherTranslationTexts(TSqlRunner& sql, const QString& otherLanguage, TProjectTexts& texts) {
  sql.Rows(QStringLiteral("SELECT TranslatedHelpTitle, TranslatedCopyright, HpjCitationTranslated FROM proj.TranslatedProject "
                          "WHERE TrLanguage=? LIMIT 1"),
           {otherLanguage}, [&texts](sqlite3_stmt* row) {
             texts.helpTitle = TSqlRunner::Text(row, 0);
             texts.copyright = TSqlRunner::Text(row, 1);
             texts.citation = TSqlRunner::Value(row, 2).toByteArray();
           });
}

}  // namespace zeruzi
