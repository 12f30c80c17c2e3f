// plini.cpp
#include "app/plini.h"

#include <QDir>

namespace zeruzi {

// Defines the shared settings instance and derives from a folder or a memo the values that need
// computing.
TIniSettings plIni;

namespace {

QString MarkerTag(const QString& source, const QString& id, const QString& style) {
  QString tag = QStringLiteral("<IMG SRC=\"") + source + QStringLiteral("\" ID=\"") + id + u'"';
  if (!style.isEmpty()) tag += QStringLiteral(" style=\"") + style + u'"';
  return tag + u'>';
}

}  // namespace

// Each tag embeds the image path and ID set just before it, so a new folder needs a new call to
// keep them in step.
void TIniSettings::SetMarkerImages(const QString& editorImagesFolder) {
  TempImageBookmark = QDir(editorImagesFolder).filePath(QStringLiteral("bookmark.gif"));
  TempImageBookmarkID = QStringLiteral("QVXFLAGA");
  TagBookmark = MarkerTag(TempImageBookmark, TempImageBookmarkID, QString());
  TempImagePage = QDir(editorImagesFolder).filePath(QStringLiteral("Page.gif"));
  TempImagePageID = QStringLiteral("QVXFLAGPAGE");
  TagPage = MarkerTag(TempImagePage, TempImagePageID, QStringLiteral("MARGIN-TOP: 10.0pt; MARGIN-bottom : 10.0pt"));
}

// Index 3 is the fourth line; value() gives an empty string for a shorter memo, which leads to the
// default.
QString MasterCssFileFromMemo(const QStringList& memoLines) {
  const QString line = memoLines.value(3).trimmed();
  return line.isEmpty() ? QStringLiteral("TolmerHelp.css") : line;
}

}  // namespace zeruzi
