// pdf_option_values.h
//
// What the PDF options dialog shows and stores, without a window: the
// Documentation row's PDF fields, the bookmark choices (project properties 12
// and 14), the printer adjustments (194 to 197, 199) and the image options of
// section "PDF" of the per-project settings file, which no control shows but
// OK writes back as read. The dialog only moves these values in and out of
// its controls.
#pragma once

#include <QString>
#include <QStringList>

namespace zeruzi {

class Tdm;

inline constexpr int kPdfPasswordMaxLength = 30;

struct TPdfOptionValues {
  QString title, subject, author, creator, keywords;
  bool compress = false;
  bool singlePage = true, twoPages = false;
  bool fullScreen = false, outlines = true, thumbs = false;
  bool hideToolbar = false, hideMenubar = false, hideNav = false, fitWindow = false, centerWindow = false;
  bool addBookmarks = true, expandBookmarks = true;
  QStringList nonEmbeddedFonts;
  bool useProtection = false;
  QString password;
  bool key40 = true, key128 = false;
  bool printing = false, modifying = false, copying = false, annotations = false;
  // Printer adjustments as typed: a text that is not a whole number is stored as it stands.
  QString adjustLeft = QStringLiteral("0"), adjustRight = QStringLiteral("0"), adjustTop = QStringLiteral("0"),
          adjustBottom = QStringLiteral("0"), reduceImagesBy = QStringLiteral("100");
  // The hidden image options.
  bool includeImages = true, resizeImages = true, grayscale = false, compressImages = true;
  int compressionPercentage = 60;
  QString saveImageType = QStringLiteral("JPG");
};

// The values of the open project; the title is the help title when the row has none.
TPdfOptionValues LoadPdfOptionValues(Tdm& module);
// OK: settings file, properties, the Documentation row. False (logged) when the row could not be written.
bool StorePdfOptionValues(Tdm& module, const TPdfOptionValues& values);
// Every close, OK and Cancel alike: the two bookmark choices.
void StorePdfBookmarkChoices(Tdm& module, bool addBookmarks, bool expandBookmarks);

}  // namespace zeruzi
