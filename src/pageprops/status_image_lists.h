// status_image_lists.h
//
// Status image lists: small ini files ("<name>.txt") in the project's status
// images folder naming up to 20 pictures with captions; row N is status N of
// every page. Lists are checked whole before anything is written and written
// in one piece, so a refused or failed save leaves the file as it was. Names
// must be safe file names; a chosen picture is copied into the folder and
// never over another file, so a saved list never names a missing picture.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <array>

namespace zdb {
class TADOConnection;
}

namespace zeruzi {

inline constexpr int kStatusRows = 20;

struct TStatusRow {
  QString Image, Caption;
};
using TStatusRows = std::array<TStatusRow, kStatusRows>;

QString StatusListPath(const QString& folder, const QString& name);
// The list names of the folder ("<name>.txt" without the extension), in folder order.
QStringList StatusListNames(const QString& folder);
// Property 212 as a list name: trimmed, "Simple" when empty, the extension dropped.
QString StatusListInUse(const QString& property);
TStatusRows ReadStatusList(const QString& folder, const QString& name);

// Row editing (row counted from 0). Insert opens an empty row at row: the
// rows from there move down one and the last row falls off (the caller asks
// first when it holds a picture). Delete closes the row: the rows below move
// up one and the last row is left empty. Rows stay positional otherwise.
void InsertStatusRow(TStatusRows& rows, int row);
void DeleteStatusRow(TStatusRows& rows, int row);

// "" when the rows may be saved, else the message: row 1 needs a picture,
// every used row a picture of row 1's size. size receives that size.
QString CheckStatusRows(const QString& folder, const TStatusRows& rows, QSize* size = nullptr);
// Checks, then writes the whole list; false with the message in error.
bool SaveStatusList(const QString& folder, const QString& name, const TStatusRows& rows, QString& error);
// The eight-line empty list; refused for an unsafe name or an existing file.
bool CreateStatusList(const QString& folder, const QString& name, QString& error);
bool RenameStatusList(const QString& folder, const QString& from, const QString& to, QString& error);
bool DeleteStatusList(const QString& folder, const QString& name);
// Copies a chosen picture into the folder and returns the name it has there:
// its own name, or, when another file holds that name, a free variant. The
// same picture already there is used as it is. "" with error on failure.
QString TakePictureIntoFolder(const QString& folder, const QString& source, QString& error);

// Gives every topic, heading and popup the status, in one transaction; the
// number of rows written.
int ResetAllStatuses(zdb::TADOConnection& db, int status);

}  // namespace zeruzi
