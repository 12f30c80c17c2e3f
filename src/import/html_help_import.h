// html_help_import.h
//
// The HTML Help import: an HTML Help project (".hhp" with its contents,
// index and pages) or a compiled help file (".chm", unpacked into a private
// work folder first) becomes pages of a project database. The contents tree
// gives the pages, headings and their order; a file listed several times
// ("page.htm", "page.htm#section") becomes one page; files of [FILES] missing
// from the contents follow at the top level, marked as outside the contents,
// in the order their own "next" links give; a project's files may lie beside
// its folder ("..\shared\x.htm"). The index gives the keywords, nested as
// listed and numbered alphabetically below each parent. Named anchors become
// the pages' anchors, a page's background picture its own page background,
// and a page this program wrote gets its non-scrolling region back.
// Links between imported files become page links to the context string each
// file got, "#anchor" links keep their anchor, mailto and web addresses
// become internet links; pictures are copied into the project's images folder.
// The source's language (the project file's "Language=", the compiled file's
// LCID) decides how the contents, the index and the pages that declare no
// charset of their own are read, and becomes the project's language (a source
// that names none gives the language its pages tell); the text goes into
// Unicode text styles, so every output writes it as it was.
// A source that could be read only in part (a damaged or truncated compiled
// file, a missing contents or index file) says what is missing before any
// row is written, so the author decides whether to keep the rest.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace zeruzi {

struct THtmlHelpImportRequest {
  QString source;          // the ".hhp" or ".chm"
  QString database;        // the project database that receives the pages
  QString imagesFolder;    // the project's images folder
  int fallbackCodePage = 1252;  // for pages that declare no charset
  // Called before each page with its title, position and total; false cancels
  // (what was imported so far stays).
  std::function<bool(const QString& title, int done, int total)> progress;
};

struct THtmlHelpImportResult {
  bool ok = false;
  bool cancelled = false;
  QString error;                 // why nothing or not everything was imported
  int pages = 0, popups = 0, keywords = 0, pictures = 0;
  QString firstContextString;    // the page to show first
  int firstPageId = 0;           // its row, 0 when it was not written
  QString title;                 // the source's help title
  int lcid = 0;                  // the source's language (else its pages'), 0 when unknown
  QStringList missingFiles;      // listed by the source but not found
};

// True for the files the import reads: ".hhp" and ".chm".
bool CanReadHtmlHelp(const QString& path);
// The source's help title (for the wizard's title field), "" when unknown.
QString HtmlHelpSourceTitle(const QString& path);

// The import in two steps, for a caller that lets the author decide between
// them: Open reads the source (a compiled file is unpacked into a private
// work folder kept while the object lives), Import writes the pages.
class THtmlHelpImport {
 public:
  explicit THtmlHelpImport(const THtmlHelpImportRequest& request);
  ~THtmlHelpImport();
  THtmlHelpImport(const THtmlHelpImport&) = delete;
  THtmlHelpImport& operator=(const THtmlHelpImport&) = delete;

  // False when nothing can be imported from the source; Result().error says why.
  bool Open();
  // What the source lists but could not be read, told for the author; empty
  // when it was read whole.
  QString Unreadable() const;
  // Writes the pages into database, pictures into imagesFolder.
  THtmlHelpImportResult Import(const QString& database, const QString& imagesFolder);
  const THtmlHelpImportResult& Result() const;

 private:
  struct TState;
  std::unique_ptr<TState> state_;
};

// True for a page this program wrote (its generator mark).
bool IsOwnPage(const QString& html);
// A page this program wrote holds its non-scrolling region in a division of
// its own above the scrolling one: region gets a page of the region alone and
// html keeps the head and the scrolling division, so neither the title nor
// the two divisions come back into the body. Other pages are left alone.
void SplitOwnPage(QString& html, QString& region);

// Both steps; a source that could be read only in part imports nothing, and
// the error says what could not be read.
THtmlHelpImportResult ImportHtmlHelp(const THtmlHelpImportRequest& request);

}  // namespace zeruzi
