// fuzz_status_list.cpp
//
// An arbitrary file as the status image list "List.txt" of a status images
// folder that holds three pictures (two of 16 by 16 pixels, one of 8 by 8).
// The list is read, checked as the save checks it and, when the check lets it
// through, saved and read again. A finding, beside a crash or a sanitizer
// report: a list the check passes that names a picture the folder does not
// hold, whose save fails, or whose rows do not read back as saved (a caption
// of a row without a picture is dropped).
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "pageprops/status_image_lists.h"

using namespace zeruzi;

namespace {

const QString& Folder() {
  static const QString folder = [] {
    static QTemporaryDir dir;
    for (const auto& [name, side] : {std::pair{"a.png", 16}, std::pair{"b.png", 16}, std::pair{"c.png", 8}}) {
      QImage image(side, side, QImage::Format_ARGB32);
      image.fill(Qt::green);
      if (!image.save(dir.filePath(QString::fromLatin1(name)))) std::abort();
    }
    return dir.path();
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char name[] = "fuzz_status_list";
  static char* argv[] = {name, nullptr};
  static bool env = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
  }();
  (void)env;
  static QGuiApplication app(argc, argv);
  const QString folder = Folder();
  const QString list = QStringLiteral("List");
  {
    QFile file(StatusListPath(folder, list));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  const TStatusRows rows = ReadStatusList(folder, list);
  (void)StatusListNames(folder);
  QSize picture;
  if (!CheckStatusRows(folder, rows, &picture).isEmpty()) return 0;
  const int side = rows[0].Image == QStringLiteral("c.png") ? 8 : 16;
  if (picture != QSize(side, side)) std::abort();
  QString error;
  // Every picture the saved list names is a file of the folder.
  for (const TStatusRow& row : rows)
    if (!row.Image.isEmpty() && !QFileInfo(QDir(folder).filePath(row.Image)).isFile()) std::abort();
  if (!SaveStatusList(folder, list, rows, error)) std::abort();
  const TStatusRows again = ReadStatusList(folder, list);
  for (int n = 0; n < kStatusRows; ++n) {
    const TStatusRow& before = rows[size_t(n)];
    const TStatusRow& after = again[size_t(n)];
    if (after.Image != before.Image) std::abort();
    if (after.Caption != (before.Image.isEmpty() ? QString() : before.Caption)) std::abort();
  }
  return 0;
}
