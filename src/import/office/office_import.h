// office_import.h
//
// The Office document import's core: an Office document is turned into RTF by
// the office converter (LibreOffice's soffice, "Settings"/OfficeConverter of
// the program settings, run with an argument list and a private profile in a
// work folder of its own), read by the RTF reader, and, once the author has
// checked the topic markers, cut at every kept marker into top-level topics of
// a project: each page runs from its marker to the item before the next kept
// marker (the last to the document's end), without the markers, with its
// pictures written as files of the images folder, its title as its keyword,
// and the non-scrolling region of the page template when one is set. Links
// between the document's parts become page links (office_links.h), and a
// numbered list a page cut in two goes on with its numbers on the next page.
#pragma once

#include <QString>

#include <atomic>
#include <functional>

namespace zeruzi {

namespace rv {
class TCustomRichView;
}

// The open dialog's filter: RTF, then the Office documents (preselected).
QString OfficeDocumentFilter();
// The converter the settings name ("Settings"/OfficeConverter of iniFile,
// else "soffice" on the PATH); "" when neither is a program.
QString OfficeConverterProgram(const QString& iniFile);
// The message when OfficeConverterProgram is "": it names the setting.
QString OfficeConverterMissingText();

// Converts source to RTF in workFolder with program; rtfPath is the RTF made.
// RTF files need no conversion (rtfPath is source). False with error set when
// the converter fails, makes nothing, or is cancelled (cancelled set).
bool ConvertOfficeDocumentToRtf(const QString& program, const QString& source, const QString& workFolder,
                                QString& rtfPath, QString& error, const std::atomic_bool* cancel = nullptr,
                                bool* cancelled = nullptr);

// Reads the RTF file into document (replacing it, styles added as needed).
bool LoadOfficeRtf(const QString& rtfPath, rv::TCustomRichView& document, QString& error);

// The language a document states for its text as a whole, as a Windows
// language identifier: the default of a .docx's or .odt's styles (w:lang of
// the document defaults, fo:language and fo:country of the default paragraph
// style), an RTF file's \deflang; 0 when it states none. A .doc and the other
// formats are not asked: they reach the import only as the converter's RTF,
// whose default language is the converting program's own, not the document's.
int OfficeDocumentLanguage(const QString& path);

struct TOfficePagesRequest {
  QString database;      // the project receiving the pages
  QString sourceFile;    // the document read, so its links to itself are found
  QString imagesFolder;  // the project's images folder
  QString templateFile;  // the page template (".tqt"), "" for none
  QString ignoreText;    // the UI text of "Ignore this Topic"
  QString titlePlaceholder;  // the UI language's own "[Title]"
  // Called before each page with its title, position and total; false
  // cancels (pages written so far stay).
  std::function<bool(const QString& title, int done, int total)> progress;
};

struct TOfficePagesResult {
  bool ok = false;
  bool cancelled = false;
  QString error;
  int pages = 0, pictures = 0;
  int firstPageId = 0;
};

// Copies items first to last of document's top level into page (emptied
// first, given document's styles), without topic markers, as a document of
// its own, its list markers numbered as document numbers them (as last
// refreshed); false for a range outside the document.
bool CutOfficePage(const rv::TCustomRichView& document, int first, int last, rv::TCustomRichView& page);

// The pages of document's kept markers; document is not changed.
TOfficePagesResult ImportOfficePages(const rv::TCustomRichView& document, const TOfficePagesRequest& request);

}  // namespace zeruzi
