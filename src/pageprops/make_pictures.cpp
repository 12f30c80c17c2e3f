// make_pictures.cpp
//
// zeruzi-pictures --out <folder>: writes the pictures the program ships
// (shipped_pictures.h) into folder, the templates folder's Images, where the
// HTML Help options and the expandable-paragraph dialog look for them.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

#include "pageprops/shipped_pictures.h"

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  const qsizetype at = args.indexOf(QStringLiteral("--out"));
  if (at < 0 || at + 1 >= args.size()) {
    std::fprintf(stderr, "usage: zeruzi-pictures --out <folder>\n");
    return 2;
  }
  const QDir folder(args[at + 1]);
  if (!QDir().mkpath(folder.path())) {
    std::fprintf(stderr, "cannot make %s\n", qPrintable(folder.path()));
    return 1;
  }
  for (const zeruzi::TShippedPicture& picture : zeruzi::ShippedPictures()) {
    QFile file(folder.filePath(picture.name));
    if (!file.open(QIODevice::WriteOnly) || file.write(picture.bytes) != picture.bytes.size()) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
      return 1;
    }
  }
  return 0;
}
