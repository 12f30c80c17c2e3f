// files.h
//
// Single files: copying with their dates, sizes, dates as the user reads them,
// the read-only test, and listing a folder by a wildcard mask. Masks match as
// Windows matches them: "*" and "?", without regard to case, "*.*" for every
// name. Whole folders are in folders.h.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTime>

namespace zeruzi {

// Copies over an existing target; true on success.
bool CopyFileOver(const QString& source, const QString& target);
// Copies into a fresh target (an existing one is replaced) and gives it the
// source's last-write time; false when the source is missing or on any error,
// which is logged. A failed copy leaves no partial target behind.
bool FileCopy(const QString& source, const QString& target);
// -1 when the file cannot be opened.
qint64 GetFileSizeBytes(const QString& file);
// Last-write time in local time; invalid when the file does not exist.
QDateTime GetFileDateTime(const QString& file);
// Last-write date and time in the user's short date and long time format; ""
// when the file does not exist.
QString GetFileDateText(const QString& file);
// True when the file exists and we may not write it, and on an error.
bool IsFileReadOnly(const QString& file);

// The user's short date format.
QString ShortDateText(const QDate& date, const QLocale& locale = QLocale::system());
// The user's long time format, without a time zone.
QString LongTimeText(const QTime& time, const QLocale& locale = QLocale::system());
// Short date, one blank, long time.
QString DateTimeText(const QDateTime& dateTime, const QLocale& locale = QLocale::system());

// True when name matches the wildcard pattern, case-insensitively.
bool MatchesMask(const QString& name, const QString& pattern);
// Empties list, then adds the names (not paths) of the entries of the mask's
// folder that match the mask, do not begin with "." and end with ext (compared
// in lower case; a name shorter than ext is compared whole). Logs its steps.
void ListFilesInFolderWithExtension(const QString& mask, const QString& ext, QStringList& list);
// Empties list, then adds the names of the entries matching the mask that do
// not begin with ".".
void ListFilesMatchingMask(const QString& mask, QStringList& list);

}  // namespace zeruzi
