// htmlhelp_compiler.h
//
// THtmlHelpCompiler: one HTML Help compile of the open project. It reads the
// contents tree, the keyword tree and the project's options once, writes one
// HTML page per page of the output, the project file (.hhp), the contents
// (.hhc), the index (.hhk) and the map files, and hands the project file to
// the outside compiler (chm_compiler.h). Core only: whatever the user must be
// told goes through the message seam, and progress and cancel through the
// compile session.
//
// Definitions are split by concern: htmlhelp_compiler.cpp (sequence, options,
// pre-checks, text files), hhp_writer.cpp (project file and map files),
// hhc_writer.cpp (contents), hhk_writer.cpp (index and keyword filter),
// page_pass.cpp (pages and popup pages, their frame and link targets),
// page_controls.cpp (embedded controls and pictures), support_output.cpp
// (scripts and pictures the pages use), referenced_sources.cpp (pages other
// projects own: their current documents, links and pictures).
#pragma once

#include <unordered_map>

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "compile/referenced_projects.h"
#include "app/textmarkers.h"
#include "store/property_store.h"

namespace zdb {
class TDataSet;
}

namespace zeruzi {

class Tdm;
class TCompileSession;

namespace rv {
class TRVControl;
class TCustomRichView;
class TRichViewEdit;
class TRVStyle;
}  // namespace rv

// One node of the contents tree with the page row's fields the outputs read.
struct THtmlHelpPage {
  int id = 0;
  int parentId = 0;
  QString title;
  QString pageType;
  int imageIndex = 0;
  QString contextString;
  int helpId = 0;
  QString searchKeys;
  bool revised = false;
  bool excludeHtmlHelp = false;
  bool excludeWxWidgets = false;
  bool excludeWebsite = false;
  int referencedProject = 0;  // register ID of the project that owns the page, 0 for an own page
  int referencedId = 0;       // the page's ID in that project
  QString modified;  // ModifiedDateTime as the field's text
  QByteArray properties;
  // Tree links: index of the parent node (-1 at the top level), children in order.
  int parent = -1;
  std::vector<int> children;
  int level = 0;
};

// The contents tree in depth-first order: a node, its children, then its next sibling.
struct THtmlHelpTree {
  std::vector<THtmlHelpPage> nodes;  // in depth-first order
  std::vector<int> roots;
  const std::vector<int>& ChildrenOf(int node) const { return node < 0 ? roots : nodes[node].children; }
};
// Pages as the main window's contents tree shows them: by parent, then sequence.
// A page whose parent row is missing stands at the top level.
THtmlHelpTree LoadContentsTree(Tdm& module);

// One node of the keyword tree.
struct THtmlHelpKeyword {
  int id = 0;
  QString keyword, frame, window, comment;
  QString shown;  // the text the index shows when it differs from keyword (a translation's)
  int level = 0;
  bool hasChildren = false;
};
// The keyword tree in depth-first order; sorted by keyword text when sorted is true.
std::vector<THtmlHelpKeyword> LoadKeywordTree(Tdm& module, bool sorted);
// A translated keyword tree: every level sorted by the shown text, letter case
// ignored; of keywords whose shown texts differ only in case the first in that
// order stays and the later ones go with their sub-keywords.
void SortTranslatedKeywords(std::vector<THtmlHelpKeyword>& keywords);
// A translation's titles and output flags on the contents tree; the ids of
// the pages the language has no row for (they keep the project's) are returned.
QSet<int> ApplyTranslatedPages(Tdm& module, const QString& language, THtmlHelpTree& tree);
// A translation's keyword texts on the keyword tree (shown), then sorted and
// without duplicates as SortTranslatedKeywords makes it; a keyword the language
// has no row for shows the project's text.
void ApplyTranslatedKeywords(Tdm& module, const QString& language, std::vector<THtmlHelpKeyword>& keywords);

// The failure codes of a run that passed the checks.
enum class THtmlHelpFailure {
  None = 0,
  CancelBeforePage = 1,
  CancelAfterPages = 2,
  HhMapFile = 5,
  PasMapFile = 6,
  BasMapFile = 7,
  CompiledFileName = 8,
  ContentsFile = 10,
  IndexFile = 12,
};

// The options of one run (the HTML Help tab's boxes).
struct THtmlHelpOptions {
  bool quickCompile = false;
  bool includeNonscroll = false;
  bool addBrowseButtons = false;
  bool convertToAnsi = false;
  bool useIntCharset = false;
  bool listsAsText = false;
  bool sortIndex = false;  // sort the index by keyword text for this run
  bool autoLink = false;
  // Pictures with hotspots kept as BMP files are written as JPEG files.
  bool convertBmpsToJpgs = true;
};

class THtmlHelpCompiler;
// One popup of the output with its stored document.
struct TOutputPopup {
  THtmlHelpPage popup;
  QByteArray stored;
};

// What other parts of the program add to a run (wired where the outputs are
// registered). Every one is optional; an empty one is skipped.
struct THtmlHelpHooks {
  // The WinHelp popup kind: writes the popup RTF and project files (base name
  // + "Popups.rtf" and "Popups.hpj") of popups into the output folder and has
  // the WinHelp compiler make the popups help file. False when a source could
  // not be saved (compiler.FErrorText says why); what the run went on without
  // joins compiler.FWarnings. Without it the kind is only warned about.
  std::function<bool(THtmlHelpCompiler& compiler, const std::vector<TOutputPopup>& popups)> WriteWinHelpPopups;
  // The projects whose pages this project references; without it referenced
  // pages are written from the copies this project keeps.
  TReferencedProjectsSource ReferencedProjects;
  // Web-site mode: called after each page is written, with the page's body
  // editor as it was written (the site's search record of that page).
  std::function<void(const THtmlHelpPage& page, rv::TRichViewEdit& scroll)> WebsitePageWritten;
};

class TAutoLinker;

class THtmlHelpCompiler {
 public:
  THtmlHelpCompiler(Tdm& module, TCompileSession* session);
  ~THtmlHelpCompiler();
  THtmlHelpCompiler(const THtmlHelpCompiler&) = delete;
  THtmlHelpCompiler& operator=(const THtmlHelpCompiler&) = delete;

  // --- the whole run (htmlhelp_compiler.cpp) ---
  // The run makes a wxWidgets help book instead of a compiled help file: the
  // pages, project, contents and index go into a ".htb" archive (wx_book.cpp),
  // and the pages' wxWidgets flag decides what is left out.
  bool WxMode = false;
  // The run writes the pages of a web site (website_pass.cpp): into the web
  // folder, the pages' web-site flag decides what is left out, and no project,
  // contents or index file is written.
  bool WebsiteMode = false;
  // Pre-checks, sources, compiler run. True only when a non-empty .chm was made.
  bool CompileHtmlHelp();
  // Everything before the compiler starts: pages, map files, project, contents
  // and index files. False with FFailure and FErrorText set on a failure.
  bool WriteSources();
  // Copies the compiled file to the copy-to folder and opens it (not in a
  // command-line run).
  void Deliver();
  // The pre-checks; false after the message was shown.
  bool CompileHtmlHelpCheckBasics();
  // Reads the options from the project (and from the compile settings file of
  // a command-line run) and fixes folder, base name, extension and code page.
  void PrepareRun();

  // Reads the contents tree, the keyword tree and the keyword links.
  void LoadTrees();

  // --- compiling a translation (translated_output.cpp) ---
  // The language being compiled, empty for the project's own pages. Its
  // TranslatedProject row stands for the project's title, font and language.
  QString FLanguage;
  struct TTranslatedProject {
    QString lid, fontName, fontSize, fontCharset, helpTitle;
  };
  TTranslatedProject FTrProject;
  // Reads the language's TranslatedProject row; false when it has none.
  bool LoadTranslatedProject();
  // Puts the translated titles and output flags on the contents tree and the
  // translated keyword texts on the keyword tree (sorted and without
  // duplicates, as the translated index always is).
  void ApplyTranslationToTrees();
  // The value of the Font line of the contents and index files; empty for none.
  QString FontParamValue() const;
  // The language's popups (title, document, output flags) by popup ID and its
  // window titles by window name, read by ApplyTranslationToTrees.
  struct TTranslatedPopup {
    QString title;
    QByteArray document;
    bool excludeHtmlHelp = false, excludeWxWidgets = false, excludeWebsiteHelp = false;
  };
  QHash<int, TTranslatedPopup> FTrPopups;
  QHash<QString, QString> FTrWindowTitles;

  // --- wxWidgets help book (wx_book.cpp) ---
  // The book's path: the project data folder's "wxWidgets" folder, base name, ".htb".
  QString HelpBookPath() const;
  // The files of the book relative to the output folder: the project,
  // contents and index files, then every file the project file lists.
  QStringList HelpBookFiles() const;
  // Packs the book; false with the error text set when no book was made.
  bool PackHelpBook();
  // The book's contents and index are Unicode (the wxWidgets tab's "Save
  // Contents and Index as Unicode"): UTF-8 with a byte-order mark. Otherwise
  // they are 8-bit text in the project's code page. Names stay text in both:
  // wxWidgets' help reader shows a name written as character references as
  // an empty entry.
  bool FUnicodeSitemaps = false;
  // Saves the lines of the contents or index file in its encoding.
  bool SaveSitemapLines(const QString& path, const QStringList& lines) const;

  // --- web-site mode (website_pass.cpp) ---
  // The options, folder and extension of a web-site page pass into folder
  // destination; call instead of PrepareRun.
  void PrepareWebsiteRun(const QString& destination);
  // The pass of a web site once its templates are in the web folder: the home
  // page's placeholders, the page scripts, the pages, the top frame page and
  // the popup pages. False when the run was cancelled.
  bool RunWebsitePass();
  // Fills the placeholders of the home page (project property 49) in the web folder.
  void UpdateWebsiteHomePage();
  // The top frame page TQTop with the tab pictures of the web-site options.
  void WriteWebsiteTopPage();
  // The page the site opens first (file name) and the page name the home page loads.
  void WebsiteDefaultPage(QString& file, QString& name) const;
  // The head text of the site's pages (project property 218).
  QString WebsiteHeadText() const;
  // Flyover popups in the web site (the Website tab's box).
  bool FWebsiteFlyovers = false;
  // The frameset's home page file name (project property 49).
  QString FWebsiteHomePage;

  // --- project file and map files (hhp_writer.cpp) ---
  void WriteProjectHead();
  void StartFilesSection();
  void WriteMapHeaders();
  // --- support files (support_output.cpp) ---
  // Writes a page script into the output folder: the templates folder's file
  // of that name, else the program's own. overwrite false keeps a file that is
  // there already. False when there is no such script or it cannot be written.
  bool PlaceSupportScript(const QString& name, bool overwrite);
  // Puts a picture into the output's Images folder and returns its name there
  // ("Images/<file>"), listed for the project file; empty when there is none.
  // source is a full path or a file name (then looked for in the templates
  // folder's Images, else drawn); fallback stands in when source gives nothing.
  QString PlaceSupportPicture(const QString& source, const QString& fallback);
  // The same for a picture of the project's own images folder.
  QString PlaceProjectPicture(const QString& name);
  // A master project that lets programs reach its slaves' topics: writes the
  // redirect page named in the merge preferences into the output folder and
  // returns its name for the project file; empty when the project is no such
  // master, or the page could not be written (said in FWarnings).
  QString PlaceSlaveRedirectPage();
  // The expandable paragraph picture a project property names, or the default one.
  QString ParagraphPicture(int property);
  // Popup links open popup pages through the HTML popup script.
  bool UsesHtmlPopupScript() const;
  // The click attribute that shows popup page contextString over the page.
  QString PopupClick(const QString& contextString, const QString& width) const;
  // Lines of one page for the project file and the map files.
  void AddPageToLists(const THtmlHelpPage& page, const TPropertyStore& pageProperties);
  bool SaveMapFiles();
  // Fills the placeholders, writes the closing sections, saves and checks.
  bool FinishProjectFile();
  // One line of the [WINDOWS] section for the Windows row under the cursor.
  QString WindowLine(zdb::TDataSet& row) const;

  // --- contents (hhc_writer.cpp) ---
  bool SaveHtmlHelpContents(const QString& fileName);
  // --- index (hhk_writer.cpp) ---
  bool SaveHtmlHelpIndex(const QString& fileName);
  bool IncludeKeyword(const QString& keyword, const QString& outputType);

  // --- browse sequences (page_pass.cpp) ---
  // The previous and next page files of every topic in contents order.
  void PrepareBrowseSequences();
  void GetAutoBrowseBeforeAndAfter(int pageId, QString& before, QString& after) const;

  // --- pages (page_pass.cpp) ---
  // False when the run was cancelled.
  bool RunPagePass();
  // Deletes the files an earlier compile wrote for pages this compile leaves
  // out: the HTML Help compiler takes every file a page links to from the
  // output folder, and a folder output is read as it stands.
  void RemoveLeftOutPageFiles();
  // Popup pages for popup links that open them through the HTML popup
  // script; returns their file names for the project file.
  QStringList WriteHtmlPopups();

  // --- AutoLink (autolink_output.cpp) ---
  // Collects the phrases when the HTML Help tab's AutoLink box is on.
  void BuildAutoLinkSearchArrays();
  // Links the bytes of the page being written as file; set per page, as the
  // page asks (a page may ask to be left alone), so it is written once.
  void AutoLinkPage(const QString& file, QByteArray& bytes);
  bool FAutoLinkThisPage = false;
  // Writes Reports/AutoLinkLog.txt of the project data folder (every run).
  void SaveAutoLinkLog();
  std::unique_ptr<TAutoLinker> FAutoLinker;

  // --- flyover popups (flyover_output.cpp) ---
  bool UsesFlyovers() const;
  // Writes the flyover script and style sheet with the current theme and its
  // arrow pictures; returns the files to list in the project file.
  QStringList PlaceFlyoverSupport();
  // The address of a link to popup contextString shown as a flyover of the
  // given width: the popup page's body joins the page's collector, extras
  // receives the mouse attributes.
  QString FlyoverLink(const QString& contextString, const QString& width, QString& extras);
  // The flyovers of the page being written, put before its end.
  QString FFlyoverHtml;
  int FFlyoverCount = 0;

  // --- popups by kind (popup_output.cpp) ---
  // The popup pass for the project's popup kind; returns the popup page files
  // to list in the project file. A text popup file that cannot be saved sets
  // FPopupFilesFailed.
  QStringList WritePopupsOfKind();
  // The text popup file, its header and its script ("CS" + base name + ".txt", ".h", ".js").
  bool WriteTextPopups();
  // The address of a popup link for the text and WinHelp kinds; empty for the others.
  QString PopupLinkAddress(int linkId, const QString& contextString) const;
  // What a topic page adds to its head and before its body's end so its popup links work.
  QString PopupPageHead() const;
  QString PopupPageObjects(const QString& contextString);
  // The object that opens popup contextString of the WinHelp popups file; id names it.
  QString WinHelpPopupObject(int id, const QString& contextString) const;
  QString PopupKind() const;
  // Each popup of the output (not excluded by its conditions or its HTML Help
  // flag) in table order, with its stored document, until the run is cancelled.
  // Popup pages of a wxWidgets book (pagesOfBook) go by the wxWidgets flag
  // instead; text and WinHelp popups keep to the HTML Help flag in every mode.
  void ForEachOutputPopup(const std::function<void(THtmlHelpPage& popup, const QByteArray& stored)>& each,
                          bool pagesOfBook = false);
  // The HTML of a picture with hotspots, its file copied or resized into the
  // output's Images folder (page_controls.cpp).
  QString HotImageHtml(const rv::TRVControl& control);
  // Warns (log and end message) when a hotspot's page target names no page of the project.
  void ReportMissingHotSpotPage(const QString& imageName, const QString& contextString);
  // The href of a hyperlink whose tag is tag, for the page being written: a
  // LinkID of the Links of the project that owns the page. extras, when
  // given, receives attributes the link needs besides its address. A LinkID
  // without a row answers no address (the text is written plain) and is
  // noted, by linkText, for the end message.
  QString LinkTargetFor(const QString& tag, QString* extras = nullptr, const QString& linkText = {});
  // The file a link to page contextString opens in this output
  // (linked_pages.cpp): the page's own file, the outside file it stands for,
  // or, for a heading without a page of its own, the first page below it that
  // the output writes (otherPage, when given, tells that case). A link the
  // output has no page for keeps contextString and the extension, and is
  // noted for the end message.
  QString LinkedPageFile(const QString& contextString, bool* otherPage = nullptr);
  // One line per page and link target the output has no page for, in the
  // order met; the session's list gets each line too.
  QStringList FLinksLeadingNowhere;
  QSet<QString> FLinksLeadingNowhereSeen;
  void NoteLinkLeadingNowhere(const QString& target, const QString& reasonKey, const QString& reasonEnglish);
  // The fields of a Links row an address is made from.
  struct TLinkTargetRow {
    QString type, to, bookmark, frame, window, helpFile, popupWidth, from;
  };
  // A row of this project's Links; read once per page pass.
  bool FindOwnLink(int linkId, TLinkTargetRow& row);
  // The links of the loaded page or popup document whose LinkID has no row
  // (their page was deleted while a translation still holds them), or whose
  // row leads to a page no longer in the project (deleting several pages
  // leaves the links to them), become plain text, as the deletion of one page
  // makes them in the project's own pages, and are noted for the end message.
  void PlainLinksWithoutRow(rv::TRichViewEdit& editor);
  // Lists for the project file the pictures a page written by an earlier
  // compile shows (a quick compile leaves such pages as they are).
  void ListPicturesOfPage(const QString& file);
  // The LinkIDs of this project's links of the given type made on the page
  // with that context string (compared as the database compares it), lowest
  // first; from the same one read of the table.
  QList<int> OwnLinksFrom(const QString& contextString, const QString& type);

  // --- pages other projects own (referenced_sources.cpp) ---
  // Opens the projects of the register through Hooks.ReferencedProjects, once
  // per compiler. A project that is missing or cannot be read leaves its pages to the copies
  // this project keeps.
  void OpenReferencedProjects();
  // The current value of a field of page referencedId in the project of
  // register row registerId; invalid when that project or page is not available.
  QVariant ReferencedValue(int registerId, int referencedId, bool topics, const QString& field);
  // The open Links data set of a referenced project, or nullptr.
  zdb::TDataSet* ReferencedLinks(int registerId);
  // The folder the pictures of a referenced project's pages come from (empty
  // when the register has no such row), and the output's folder they go to,
  // relative to the output folder: "Images/Referenced0" + registerId + "Images".
  QString ReferencedImagesSource(int registerId);
  static QString ReferencedImagesFolder(int registerId);

  // --- state read by the tests and the session ---
  Tdm& dm;
  TCompileSession* Session;
  THtmlHelpOptions Options;
  THtmlHelpHooks Hooks;
  // The compiler program (from "Settings"/HHC, else chmcmd on the PATH).
  QString CompilerPath;
  // When the text files are dated; tests fix it.
  std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };
  // Set by Cancel; defaults to the session's flag.
  const std::atomic_bool* CancelFlag = nullptr;

  QString FDestination;  // output folder, no trailing separator
  QString FBaseName;     // output base name
  QString FExtension;    // ".html"
  int FCharsetNumber = 0;
  int FCodePage = 1252;
  // The code page of 8-bit pages: the language's, or the character set's with
  // "Use International Character Set".
  int FPageCodePage = 1252;
  // The language code of the help file ("0x0419"), in small letters; empty when unknown.
  QString FLanguageCode;
  // Titles and keywords the contents and index could not write whole in the
  // code page; the compile names them once at its end.
  QStringList FUnwritableNames;
  // A title or keyword as the contents and index name it: 8-bit text in the
  // code page (through the language's own table for Bulgarian, Russian and
  // Polish translations, known diacritics converted when the project asks),
  // returned in the form the file's line conversion writes back unchanged.
  // A character the code page lacks becomes "?" and the text is remembered.
  QString SitemapName(const QString& text);
  // The pages are 8-bit text in FPageCodePage: text of the default character
  // set in editor's document is taken as text of that code page.
  void UsePageCodePage(rv::TCustomRichView& editor) const;

  bool FGlobalWindowNames = false;
  THtmlHelpFailure FFailure = THtmlHelpFailure::None;
  QString FErrorText;
  // The referenced projects were opened for this run.
  bool FReferencedProjectsOpen = false;
  // The page being written belongs to another project (its ReferencedProject is 1 or more).
  bool FPageIsReferenced = false;
  std::unordered_map<int, TLinkTargetRow> FOwnLinks;
  // LinkIDs by the folded type and context string of the page they are made on.
  QHash<QString, QList<int>> FOwnLinksFrom;
  bool FOwnLinksLoaded = false;
  void LoadOwnLinks();
  // The folded context strings of every topic and popup of the project, read once.
  QSet<QString> FProjectPageNames;
  bool FProjectPageNamesLoaded = false;
  // A page or popup link of this project whose target page is no longer there.
  bool LinkTargetPageGone(const TLinkTargetRow& row);
  QString FChmFile;
  // Things the run could not do that it went on without, for the end message.
  QStringList FWarnings;
  bool FPopupFilesFailed = false;
  QString FErrFile;
  // Pages actually written by the page pass (context strings), for tests and the log.
  QStringList FWrittenPages;
  // Pages a quick compile left as they were.
  QStringList FUnchangedPages;
  // Pages left out because their context string would write outside the output folder.
  QStringList FUnsafePages;

  // The browse buttons as pages name them ("Images/<file>"), fixed before the page pass.
  QString FPreviousButton, FNextButton;
  // The project's background picture as pages name it, empty when there is none.
  QString FBackgroundPicture;

  QString HhpPath() const;
  QString PageFile(const QString& contextString) const;

 private:
  friend class THtmlPageWriter;
  // Shown through the message seam, then recorded as the run's error text.
  void Warn(const QString& textKey, const QString& argument);
  bool Cancelled() const;
  // After a written file: "UserSettings"/WaitForDelayedWriteOnNetwork seconds
  // with events handled, so files on network folders are complete.
  void WaitForDelayedWrite() const;
  int FDelayedWriteSeconds = 0;
  void ShowStatus(const QString& text) const;
  QString ProductName() const;
  QString NowText() const;
  QString ReplaceTitleVariables(const QString& text) const;
  // A short text of a page (title, keywords) as outputs show it: the reserved
  // markers with the values of page (none: only the clock's), then the variables.
  QString TitleText(const QString& text, const THtmlHelpPage* page) const;
  static TPageMarkerRow MarkerRowOf(const THtmlHelpPage* page);
  // The file the page pass writes for a page (or the outside file it stands
  // for); empty when the output has nothing for it.
  QString CompiledTarget(const THtmlHelpPage& page) const;
  // Appends the lines of a user section blob of the Project row, unless it is empty or "?".
  void AppendUserSection(QStringList& lines, const QString& column) const;
  QStringList UserSectionLines(const QString& column) const;
  // The context-string to page map used by link targets and the index.
  const THtmlHelpPage* PageByContextString(const QString& contextString) const;
  bool IsOutputExcluded(const THtmlHelpPage& page) const {
    return WebsiteMode ? page.excludeWebsite : WxMode ? page.excludeWxWidgets : page.excludeHtmlHelp;
  }

  THtmlHelpTree FTree;
  QHash<QString, int> FPageIndex;  // context string to node
  // KeysTopics: keyword in lower case to the linked context strings, in table order.
  QHash<QString, QStringList> FKeywordPages;
  void LoadKeywordLinks();
  std::vector<THtmlHelpKeyword> FKeywords;
  QStringList FHhp;
  // The page files [FILES] names so far, lower case: a page opened by several
  // contents entries at its anchors is stored once.
  QSet<QString> FListedPageFiles;
  QStringList FMapLines, FBookmarkMapLines, FBookmarkAliasLines;
  // Every mapped context string needs an alias naming its file, or the compiler refuses the map.
  QStringList FPageAliasLines;
  QStringList FHh, FPas, FBas;
  bool FMapHh = false, FMapPas = false, FMapBas = false;
  QString FVbPrefix;
  std::set<QString> FImageFiles;
  const THtmlHelpPage* FCurrentPage = nullptr;
  // The referenced projects of this run, from Hooks.ReferencedProjects.
  std::unique_ptr<TReferencedProjects> FReferenced;
  QHash<int, QString> FReferencedImageSources;  // register ID to its pictures folder
  QHash<int, std::pair<QString, QString>> FBrowse;
  QHash<QString, QString> FPlacedPictures;  // source and fallback to the placed name
  int FImageMapNumber = 0;
  // WinHelp popups of hotspots numbered so far in this run.
  int FHotSpotWinHelpPopups = 0;
};

// The keyword filter of every output's index: true when the keyword keeps at
// least one page in the output named by outputType ("HtmlHelp", "Website",
// "Printable", "PDF", "RTF", "PocketPC"). A keyword without pages stays. Pages
// excluded by their conditions never count; with wxWidgetsTab the wxWidgets
// flag excludes as well; with a translation language the translated rows'
// flags decide.
bool IncludeKeyword(Tdm& module, const QString& keyword, const QString& outputType, bool wxWidgetsTab = false,
                    const QString& translationLanguage = {});

// The folder of the flyover themes: the project's, else the one the program ships.
QString FlyoverThemesFolder();

// The script variable of a text popup: "popup_" and the context string with
// every character a script name cannot hold (the hyphen among them) as "_".
QString TextPopupVariable(const QString& contextString);

// Text for an HTML page: "&", "<", ">" and the double quote as references.
QString EscapeHtmlText(QString text);
// Every character beyond ASCII as a numeric character reference, so the text
// fits a page in whatever 8-bit encoding it is written.
QString AsciiCharacterReferences(const QString& text);

// Replaces the first occurrence of what (any letter case) by with, searching
// from the start, as the site's templates are filled; false when absent.
bool ReplaceFirstFromTop(QString& text, const QString& what, const QString& with);
// The bytes of a file; empty when it cannot be read.
QByteArray ReadWholeFile(const QString& path);

// Replaces a written page whole or not at all, without a disk sync per page
// (the pages are made again by the next compile anyway). modifiedSeconds, when
// given, receives the written file's modification time (seconds since 1970).
bool SavePageFile(const QString& path, const QByteArray& bytes, qint64* modifiedSeconds = nullptr);

// Writes lines as 8-bit text in codePage, each ending in CR LF, through a
// save file so a failed write leaves no half file.
bool SaveOutputLines(const QString& path, const QStringList& lines, int codePage);

}  // namespace zeruzi
