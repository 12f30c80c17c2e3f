// tr_cascade_base.h
//
// Another translation of the project as the base of Cascade Changes. Its
// language database is attached read-only beside the project, and each
// section that carries translatable texts gets a scratch copy of the
// project's table in which that translation's texts stand in place of the
// project's: page titles and documents, help-window titles and button
// captions, keywords, the documentation's titles, PDF texts and rich-text
// parts, the web site's title, copyright and top section, and variable
// values. Everything else in the copy (where a page stands, its dates, the
// documentation's layout and PDF options, the web site's colours and fonts,
// a variable's date) stays the project's, so the sections compare and copy
// as they do with the base language. An item that translation has no row
// for keeps the project's text. Strings have nothing to take: their base is
// always the project's table. The general texts (help title, copyright,
// citation) come from that translation's row of the project's language list.
#pragma once

#include <QString>

namespace zeruzi {

class TSqlRunner;
struct TProjectTexts;

// Attaches the database at path as schema, opened only to be read when the
// SQLite library understands file names given as URIs. Throws when it does
// not attach.
void AttachReadOnly(TSqlRunner& sql, const QString& path, const QString& schema);

// Where a section reads its base rows of the project's table: the project's
// own ("proj.Windows"), or with another translation as the base, the scratch
// copy holding that translation's texts.
QString CascadeBaseTable(bool otherBase, const QString& table);

// Makes the scratch copies from the translation attached as "base" (its
// rows of otherLanguage) and the project attached as "proj".
void MakeOtherTranslationBase(TSqlRunner& sql, const QString& otherLanguage);
// Drops the scratch copies again; nothing happens for those never made.
void DropOtherTranslationBase(TSqlRunner& sql);

// The general texts as that translation has them; a translation without a
// row in the language list leaves texts as they are.
void TakeOtherTranslationTexts(TSqlRunner& sql, const QString& otherLanguage, TProjectTexts& texts);

}  // namespace zeruzi
