// html_help_files.h
//
// The extra files the author lists for the HTML Help project (the Project
// row's HhpFiles: one file a line, written into the [FILES] section). A
// picture a Related Topics button shows joins that list once, so the
// compiler puts it into the .chm beside the pages that name it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zdb {
class TADOConnection;
}

namespace zeruzi {

// The lines of a stored HhpFiles text (UTF-16LE with a mark, UTF-8 with a
// mark, else 8-bit text); an older form's U+266A marks are dropped and its
// U+25D9 taken for line breaks.
QStringList HtmlHelpFileLines(const QByteArray& stored);
// The stored form: UTF-16LE with a mark, lines joined by CR LF.
QByteArray StoredHtmlHelpFileLines(const QStringList& lines);

// Adds entry ("Images\" + a file name) to the Project row's list unless a
// line, trimmed and without a leading "?", names it already (case aside).
// True when it was added.
bool AddHtmlHelpProjectFile(zdb::TADOConnection& db, const QString& entry);

}  // namespace zeruzi
