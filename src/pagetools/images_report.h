// images_report.h
//
// What the images report reads: the Images table (one row per image file per
// page, written by the page save) summed per image, the images of one page,
// the pages of one image with their titles, and the image files that lie in
// the shared images folder, counted by kind. The dialog is
// ui/tq_report_images; rebuilding the table page by page is the main
// window's (it loads each page in the editors).
#pragma once

#include <QList>
#include <QString>

namespace zdb {
class TADOConnection;
}

namespace zeruzi {

struct TImageUse {
  QString Name;
  int Used = 0;
  qint64 Size = 0;
  bool Missing = false;
};

struct TImagePage {
  bool Topic = true;
  int Id = 0;
  QString Title;  // "Not Found" when the page is gone
};

// Kinds counted in both summaries: jpg, gif, png, bmp.
struct TImageKindFigures {
  int Count[4] = {0, 0, 0, 0};
  qint64 Bytes[4] = {0, 0, 0, 0};
  int TotalCount() const { return Count[0] + Count[1] + Count[2] + Count[3]; }
  qint64 TotalBytes() const { return Bytes[0] + Bytes[1] + Bytes[2] + Bytes[3]; }
};

// Every image name once, by name, with its uses summed over the pages.
QList<TImageUse> ImagesInUse(zdb::TADOConnection& db);
// The images of one page ("T" or "P" followed by its id).
QList<TImageUse> ImagesOfPage(zdb::TADOConnection& db, const QString& pageKey);
// The pages that show the image.
QList<TImagePage> PagesOfImage(zdb::TADOConnection& db, const QString& imageName);
// The in-use figures by kind: a name longer than four characters whose last
// three letters (any case) are jpg, gif, png or bmp.
TImageKindFigures InUseFigures(const QList<TImageUse>& images);
// The files of the folder by kind (names starting with "." left out); zeros
// when the folder does not exist.
TImageKindFigures CountImageFiles(const QString& folder);
// Bytes as the report shows KB: 0 or less as is, 1 to 1000 bytes 1, more bytes / 1024 rounded down.
qint64 KilobytesShown(qint64 bytes);

}  // namespace zeruzi
