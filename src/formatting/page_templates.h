// page_templates.h
//
// Page templates: pairs of documents in the templates folder from which a new
// page starts. Template N is the body file N.tqt and the non-scrolling file
// NNonscroll.tqt, each one document in the editor's own stored format written
// straight to the file (no container, no compression); a missing file stands
// for an empty document. Wherever a template says "[Title]" (or the UI
// language's own placeholder), the new page's title takes its place.
#pragma once

#include <QString>
#include <QStringList>

namespace zeruzi {

namespace rv {
class TCustomRichView;
class TCustomRVData;
}

inline constexpr const char* kTitlePlaceholder = "[Title]";

// The template names of folder in listing order: files ending in "tqt"
// (any case) without their last four characters, leaving out the
// non-scrolling halves (names longer than nine characters ending in
// "Nonscroll"). A missing folder gives none.
QStringList TemplateNames(const QString& folder);

QString TemplateBodyPath(const QString& folder, const QString& name);
QString TemplateNonscrollPath(const QString& folder, const QString& name);

// The two files of the template file chosen in folder. A chosen file whose
// name ends in "nonscroll.tqt" (any case) is the non-scrolling half, and the
// body is the same name without that ending plus ".tqt"; any other file is
// the body, beside "<name>Nonscroll.tqt".
struct TTemplateFiles {
  QString Body, Nonscroll;
};
TTemplateFiles TemplateFilesFor(const QString& folder, const QString& file);

// Empties editor and reads the file into it. A missing file leaves the editor
// empty and gives true; a file that is not a document gives false (editor empty).
bool LoadTemplateFile(rv::TCustomRichView& editor, const QString& path);
// Writes the whole document of editor to path (replacing it); false, with the
// old file intact, when it cannot be written.
bool SaveTemplateFile(rv::TCustomRichView& editor, const QString& path);

// Replaces, in every text item of data and of its table cells, localPlaceholder
// (when not empty) and then "[Title]", both without regard to case, by title.
// Returns the number of replacements.
int ReplaceTitlePlaceholders(rv::TCustomRVData& data, const QString& localPlaceholder, const QString& title);

}  // namespace zeruzi
