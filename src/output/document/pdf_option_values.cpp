// pdf_option_values.cpp
#include "output/document/pdf_option_values.h"

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "platform/db/dataset.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

#include <QRegularExpression>

namespace zeruzi {

namespace {

// Moves the PDF options between a TPdfOptionValues and the three places that keep them: the PDF
// section of the help settings, project properties, and the row of the module's dsDoc dataset.
// Loading fills one struct from all three and falls back to defaults where a value is absent or
// unusable. Storing writes settings and properties first and the row last, so a false result means
// only that the row was not saved. The two bookmark choices are loaded with the rest but stored by
// a function of their own.
const QString kSection = QStringLiteral("PDF");

// Insert counts as well as Edit, because a row begun with Append needs the same Post or Cancel.
bool Editing(const zdb::TDataSet& d) { return d.State() == zdb::DsState::Edit || d.State() == zdb::DsState::Insert; }

// A property as a whole number's text; fallback when it is not one.
QString WholeNumber(Tdm& module, int property, int fallback) {
  // Surrounding blanks are accepted, but the rest must be an integer: " 12 " gives "12", while
  // "3.5" or an empty property gives the fallback.
  bool ok = false;
  const int value = module.GetProjectProperty(property).trimmed().toInt(&ok);
  return QString::number(ok ? value : fallback);
}

}  // namespace

TPdfOptionValues LoadPdfOptionValues(Tdm& module) {
  TPdfOptionValues v;
  const auto flagText = [](const QString& key, const char* def) {
    // The match is exact and case-sensitive, so "true" or "1" reads as false; StorePdfOptionValues
    // writes the same spelling.
    return HelpSettingsReadString(kSection, key, QLatin1String(def)) == QLatin1String("True");
  };
  v.includeImages = flagText(QStringLiteral("IncludeImages"), "True");
  v.resizeImages = flagText(QStringLiteral("ResizeImages"), "True");
  v.grayscale = flagText(QStringLiteral("ConvertColorImagesToGrayscale"), "False");
  v.compressImages = flagText(QStringLiteral("CompressImages"), "True");
  v.compressionPercentage = HelpSettingsReadInteger(kSection, QStringLiteral("CompressionPercentage"), 60);
  const QString type = HelpSettingsReadString(kSection, QStringLiteral("SaveImageType"), QStringLiteral("JPG"));
  // A type outside these four, or in lower case, leaves the struct's own default in place.
  if (QStringList{QStringLiteral("JPG"), QStringLiteral("PNG"), QStringLiteral("BMP"), QStringLiteral("GIF")}.contains(type)) {
    v.saveImageType = type;
  }

  zdb::TDataSet* row = module.dsDoc;
  // Without an open, filled row, the fields below keep the defaults of TPdfOptionValues, and
  // loading still goes on to the project properties.
  if (row && row->Active() && !row->IsEmpty()) {
    const auto text = [&](const char* name) { return row->FieldByName(QString::fromLatin1(name)).AsString(); };
    const auto flag = [&](const char* name) { return row->FieldByName(QString::fromLatin1(name)).AsBoolean(); };
    v.title = text("PDFTitle");
    v.subject = text("PDFSubject");
    v.author = text("PDFAuthor");
    v.creator = text("PDFCreator");
    v.keywords = text("PDFKeywords");
    // A set flag leaves the file uncompressed: the box shows what the file gets.
    v.compress = !flag("PDFCompress");
    v.singlePage = flag("PDFDisplaySinglePage");
    v.twoPages = flag("PDFDisplayTwoPages");
    v.fullScreen = flag("PDFShowFullScreen");
    v.outlines = flag("PDFShowOutline");
    v.thumbs = flag("PDFShowThumbs");
    v.hideToolbar = flag("PDFHideToolbar");
    v.hideMenubar = flag("PDFHideMenubar");
    v.hideNav = flag("PDFHideNav");
    v.fitWindow = flag("PDFFitWindow");
    v.centerWindow = flag("PDFCenterWindow");
    v.useProtection = flag("PDFUseProtection");
    v.key40 = flag("PDFKey40");
    v.key128 = flag("PDFKey128");
    // These four pass straight through on load and store despite the Prevent in the column names,
    // unlike PDFCompress, which is inverted both ways. Change both directions together or saved
    // rows switch meaning.
    v.printing = flag("PDFPreventPrinting");
    v.modifying = flag("PDFPreventModifying");
    v.copying = flag("PDFPreventCopying");
    v.annotations = flag("PDFPreventAnnotations");
    v.password = text("PDFPassword");
    // The list is UTF-8 text with one name per line. Runs of line breaks count as one, so
    // "A\r\n\r\nB" gives two names and an empty field gives none.
    v.nonEmbeddedFonts = QString::fromUtf8(row->FieldByName(QStringLiteral("PDFNonEmbeddedFonts")).AsBytes())
                             .split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
  }
  // This also covers a missing row. Storing the loaded values unchanged then writes the help title
  // into PDFTitle.
  if (v.title.isEmpty()) v.title = module.GetProjectProperty(ProjectProp::HelpTitle);
  // Only the exact text "No" turns the choice off; an unset property means on.
  v.addBookmarks = module.GetProjectProperty(ProjectProp::PdfBookmarks) != QLatin1String("No");
  v.expandBookmarks = module.GetProjectProperty(ProjectProp::PdfExpandBookmarks) != QLatin1String("No");
  v.adjustLeft = WholeNumber(module, ProjectProp::PdfMarginLeft, 0);
  v.adjustRight = WholeNumber(module, ProjectProp::PdfMarginRight, 0);
  v.adjustTop = WholeNumber(module, ProjectProp::PdfMarginTop, 0);
  v.adjustBottom = WholeNumber(module, ProjectProp::PdfMarginBottom, 0);
  v.reduceImagesBy = WholeNumber(module, ProjectProp::PdfReduceImages, 100);
  return v;
}

bool StorePdfOptionValues(Tdm& module, const TPdfOptionValues& v) {
  const auto trueFalse = [](bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); };
  HelpSettingsWriteString(kSection, QStringLiteral("IncludeImages"), trueFalse(v.includeImages));
  HelpSettingsWriteString(kSection, QStringLiteral("ResizeImages"), trueFalse(v.resizeImages));
  HelpSettingsWriteString(kSection, QStringLiteral("ConvertColorImagesToGrayscale"), trueFalse(v.grayscale));
  HelpSettingsWriteString(kSection, QStringLiteral("CompressImages"), trueFalse(v.compressImages));
  HelpSettingsWriteInteger(kSection, QStringLiteral("CompressionPercentage"), v.compressionPercentage);
  // An empty type keeps the stored setting.
  if (!v.saveImageType.isEmpty()) HelpSettingsWriteString(kSection, QStringLiteral("SaveImageType"), v.saveImageType);
  // The texts go in unchecked; WholeNumber replaces one that is not an integer at the next load.
  module.SetProjectProperty(ProjectProp::PdfMarginLeft, v.adjustLeft);
  module.SetProjectProperty(ProjectProp::PdfMarginRight, v.adjustRight);
  module.SetProjectProperty(ProjectProp::PdfMarginTop, v.adjustTop);
  module.SetProjectProperty(ProjectProp::PdfMarginBottom, v.adjustBottom);
  module.SetProjectProperty(ProjectProp::PdfReduceImages, v.reduceImagesBy);

  zdb::TDataSet* row = module.dsDoc;
  try {
    // Thrown inside the try so that a closed dataset is logged and returns false like a failed
    // Post.
    if (!row || !row->Active()) throw std::runtime_error("the Documentation row is not open");
    // A row already being edited is used as it stands, so the Post below also saves changes
    // pending from before this call.
    if (!Editing(*row)) {
      if (row->IsEmpty()) row->Append(); else row->Edit();
    }
    const auto text = [&](const char* name, const QString& value) { row->FieldByName(QString::fromLatin1(name)).SetAsString(value); };
    const auto flag = [&](const char* name, bool value) { row->FieldByName(QString::fromLatin1(name)).SetAsBoolean(value); };
    text("PDFTitle", v.title);
    text("PDFSubject", v.subject);
    text("PDFAuthor", v.author);
    text("PDFCreator", v.creator);
    text("PDFKeywords", v.keywords);
    // A longer password is cut without notice, so the stored one can differ from v.password.
    text("PDFPassword", v.password.left(kPdfPasswordMaxLength));
    flag("PDFCompress", !v.compress);
    flag("PDFDisplaySinglePage", v.singlePage);
    flag("PDFDisplayTwoPages", v.twoPages);
    flag("PDFShowFullScreen", v.fullScreen);
    flag("PDFShowOutline", v.outlines);
    flag("PDFShowThumbs", v.thumbs);
    flag("PDFHideToolbar", v.hideToolbar);
    flag("PDFHideMenubar", v.hideMenubar);
    flag("PDFHideNav", v.hideNav);
    flag("PDFFitWindow", v.fitWindow);
    flag("PDFCenterWindow", v.centerWindow);
    flag("PDFUseProtection", v.useProtection);
    flag("PDFKey40", v.key40);
    flag("PDFKey128", v.key128);
    flag("PDFPreventPrinting", v.printing);
    flag("PDFPreventModifying", v.modifying);
    flag("PDFPreventCopying", v.copying);
    flag("PDFPreventAnnotations", v.annotations);
    row->FieldByName(QStringLiteral("PDFNonEmbeddedFonts")).SetAsBytes(v.nonEmbeddedFonts.join(QStringLiteral("\r\n")).toUtf8());
    row->Post();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmPDF.btnOKClick exception: ") + QString::fromUtf8(e.what()));
    // Ends an edit that Post did not complete, dropping the row's pending changes, including
    // earlier ones. Settings and properties written above stay changed.
    if (row && Editing(*row)) row->Cancel();
    return false;
  }
  return true;
}

// StorePdfOptionValues does not write these two, so saving every loaded option takes both calls.
void StorePdfBookmarkChoices(Tdm& module, bool addBookmarks, bool expandBookmarks) {
  module.SetProjectProperty(ProjectProp::PdfBookmarks, addBookmarks ? QStringLiteral("Yes") : QStringLiteral("No"));
  module.SetProjectProperty(ProjectProp::PdfExpandBookmarks, expandBookmarks ? QStringLiteral("Yes") : QStringLiteral("No"));
}

}  // namespace zeruzi
