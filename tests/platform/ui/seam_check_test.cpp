// seam_check_test.cpp
//
// Dialogs reach the user only through the modal seam, so tests can answer them.
// This scans the program's sources for direct uses of Qt's dialogs and modal
// loops outside src/platform/ui; a line that runs another kind of event loop
// says so with the comment "// not a dialog".
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(SeamCheck, NoDialogOutsideTheSeam) {
  const QString srcRoot = QStringLiteral(ZERUZI_SOURCE_DIR "/src");
  const QRegularExpression forbidden(QStringLiteral(
      R"(QMessageBox|QFileDialog::get|QInputDialog|QColorDialog::get|QFontDialog::get|QPrintDialog|QPrintPreviewDialog|\.exec\(\)|->exec\(\))"));
  QStringList offences;
  QDirIterator it(srcRoot, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (path.startsWith(srcRoot + QStringLiteral("/platform/ui/"))) continue;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) continue;
    int lineNo = 0;
    while (!file.atEnd()) {
      const QString line = QString::fromUtf8(file.readLine());
      ++lineNo;
      if (line.contains(QStringLiteral("// not a dialog"))) continue;
      if (forbidden.match(line).hasMatch())
        offences.append(path.mid(srcRoot.size() + 1) + u':' + QString::number(lineNo) + QStringLiteral(": ") + line.trimmed());
    }
  }
  EXPECT_TRUE(offences.isEmpty()) << offences.join(u'\n').toStdString();
}

}  // namespace
