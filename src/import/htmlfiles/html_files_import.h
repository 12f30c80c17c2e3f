// html_files_import.h
//
// The import of HTML files of one folder: each file becomes a top-level topic
// at the end of a project's contents, in the order given. Its text is read by
// the HTML importer, its pictures are copied into the images folder and become
// page images, links to other files of the same import become page links
// (mail and web addresses internet links), and, when asked, its first
// paragraph moves into the page's non-scrolling region. A page's context
// string comes from its file name ("intro.htm" gives "intro", a second
// "intro.html" "intro1"), its title from the file's title element or else
// from the file name (GetTitleForHtmlFile). Each file is read in the charset
// it declares and its text kept in Unicode text styles. Its named anchors
// become the page's anchors, its body background picture the page's own
// background, and each page is found in the index under its title.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace zeruzi {

// The title a file proposes: the text of its title element ("&nbsp;" taken
// out, entities decoded, blanks folded); when there is none, the file name's
// (TitleFromHtmlFileName). "" when the file cannot be read.
QString GetTitleForHtmlFile(const QString& path, int fallbackCodePage = 0);
// The file name before its first ".": as it stands when it holds a blank or
// no lower-case letter, else in capitals with a blank before every character
// that was no lower-case letter ("myPageName.htm" gives "MY PAGE NAME").
QString TitleFromHtmlFileName(const QString& fileName);
// The titles without the ending every one of them shares after a separator,
// as documentation tools name the manual in each page's title
// ("Introduction (libffi: the ...)", "Concepts — aiosmtpd 1.4.3
// documentation"): unchanged when fewer than two titles share it or it would
// leave one empty.
QStringList WithoutSharedTitleEnd(const QStringList& titles);

struct THtmlFileToImport {
  QString fileName;  // in the request's folder, without folder
  QString title;
};

struct THtmlFilesImportRequest {
  QString folder;
  QList<THtmlFileToImport> files;
  QString database;      // the project receiving the pages
  QString imagesFolder;  // the project's images folder
  bool moveFirstHeading = true;
  int fallbackCodePage = 0;  // for files that declare no charset
  // A project made for the import takes the language its files name
  // (HtmlFilesLanguage); an existing project keeps its own.
  bool setProjectLanguage = false;
  // Called before each file with its name, position and total; false cancels
  // (pages written so far stay).
  std::function<bool(const QString& fileName, int done, int total)> progress;
};

struct THtmlFilesImportResult {
  bool ok = false;
  bool cancelled = false;
  QString error;
  int pages = 0, pictures = 0;
  int firstPageId = 0;  // the first page written, 0 when none
  int lcid = 0;         // the language the files name, 0 when none
};

// Every file is checked to be readable before the first page is written, so
// a missing or unreadable file changes nothing.
THtmlFilesImportResult ImportHtmlFiles(const THtmlFilesImportRequest& request);

}  // namespace zeruzi
