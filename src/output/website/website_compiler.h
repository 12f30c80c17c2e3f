// website_compiler.h
//
// TWebsiteCompiler: one web-site compile of the open project. The site needs
// no server: a frameset home page, a contents pane drawn from a contents data
// script, a keyword index page, a search page with a results page whose
// script searches records of every page in the reader's browser, and one page
// per contents entry. The checks come first and refuse before any file is
// written; then the templates of the templates folder's "Website" folder are
// copied into the web folder and filled with the web-site options, the index
// page, contents data and search script head are written, the HTML pass runs
// in its web-site mode for the pages (adding one search record per page), and
// the search script is finished. Core only: messages go through the message
// seam, progress and cancel through the compile session.
//
// Definitions: website_compiler.cpp (sequence, checks, templates, contents
// data), website_search.cpp (search records, word lists, the search
// program), website_index.cpp (keyword index page).
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

#include "output/htmlhelp/htmlhelp_compiler.h"

namespace zeruzi {

class Tdm;
class TCompileSession;

// The values of the one row of table Website, by column name, as text
// (Booleans as "1"/"0", empty for Null).
struct TWebsiteRow {
  QHash<QString, QString> values;
  QString Text(const char* column) const { return values.value(QString::fromLatin1(column)); }
  bool Flag(const char* column) const;
  int Number(const char* column, int fallback = 0) const;
};
TWebsiteRow ReadWebsiteRow(Tdm& module);

// The em size written for a point size into the contents scripts.
QString PointSizeToEm(const QString& pointSize);

// The words of text between separators (compared in upper case), in order;
// the project tools' word count shares it. Empty text or separators give none.
QStringList GetWordListFromText(const QString& text, const QString& separators);
// The word list of a page's text for the full-text search: words of more
// than two characters, not stop words (any letter case), not beginning with
// "[" and holding none of ":", "\", "/", joined by ",".
QString WebsiteWordList(const QString& pageText, const QStringList& stopWords);

// The search settings that shape the search program.
struct TWebsiteSearchSettings {
  bool prefixNumbers = false;  // SPrefixNumbers
  bool exactMatchBold = false; // SExactMatchBold
  bool fullText = false;       // project property 19
  bool ranked = true;          // project property 163 is not "No"
  bool showRank = false;       // 164 "Yes"
  QString rankCaption;         // 165
  bool percent = true;         // 166 not "No"
  int titleWeight = 15, keywordsWeight = 25, textWeight = 60;
  QString noMatchText;         // HTML shown when nothing matches
};
// The head of the search script (before the records).
QStringList WebsiteSearchHead(const TWebsiteSearchSettings& settings);
// One record line "s[n] = "...";" of a page.
QString WebsiteSearchRecord(int n, const QString& title, const QString& address, const QString& description,
                            const QString& keywords, const QString& words);
// The search program after the records: the ranked or the plain form.
QStringList WebsiteSearchProgram(const TWebsiteSearchSettings& settings);
// A JavaScript string literal's content: backslash, both quotes, line ends and "</" escaped.
QString JsStringText(const QString& text);
// Text as HTML: the five markup characters as references, beyond ASCII as references.
QString HtmlText(const QString& text);

class TWebsiteCompiler {
 public:
  TWebsiteCompiler(Tdm& module, TCompileSession* session);

  // The whole compile; true when it ran to its end.
  bool CompileWebsite();

  // --- pieces, each on the folders fixed by Prepare ---
  // The checks; false after the message was shown, nothing written.
  bool CheckBasics();
  // Folders, extension, home page and options of this run.
  void Prepare();
  bool CopyTemplates();
  void WriteSearchPages();
  void FillContentsScripts();
  // TQTocTab.js: the contents data.
  QStringList ContentsDataLines();
  // TQKeywords page (website_index.cpp).
  bool SaveWebsiteIndex(const QString& path);
  // Search script head, records and program (website_search.cpp).
  void PrepareWebsiteSearch();
  void AddSearchRecord(const THtmlHelpPage& page, rv::TRichViewEdit& scroll);
  bool FinishWebsiteSearch(const QString& path);
  TWebsiteSearchSettings SearchSettings();

  Tdm& dm;
  TCompileSession* Session;
  // The language compiled, empty for the project's own site. A translation's
  // site goes into the language's web folder and takes the language's titles,
  // keywords, site title, copyright, head text, variables and page flags.
  QString FLanguage;
  // The page pass of this run, in web-site mode.
  THtmlHelpHooks Hooks;

  QString FDestination;  // W, no trailing separator
  QString FTemplates;    // T\Website
  QString FExtension;    // X
  QString FHomePage;     // H
  QString FErrorText;
  QStringList FWarnings;
  TWebsiteRow FRow;
  bool FQuickCompile = false;
  bool FFullText = false;
  bool FAppleMac = false;
  QStringList FStopWords;
  QStringList FSearchLines;
  int FSearchCount = 0;

 private:
  void Warn(const QString& textKey, const QString& argument);
  QString LabelText(const QString& variable, const QString& fallbackKey) const;
  QString HeadText() const;
  bool Cancelled() const;
  void ShowStatus(const QString& text) const;
  bool SaveText(const QString& path, const QString& text, bool utf8) const;
  QString LoadTemplate(const QString& name) const;
  // The contents tree the compile lists and the page pass writes.
  THtmlHelpTree FTree;
  // Pages the language has no row for: not listed in the translation's contents.
  QSet<int> FUntranslated;
  // The language's TranslatedWebsite texts by column (empty for the project's site).
  QHash<QString, QString> FTrTexts;
  // The web-site text of column: the language's translated column in a translation.
  QString SiteText(const char* column, const char* translatedColumn) const;
  // Resolves the translation this run compiles; false after the message was shown.
  bool ChooseTranslation();
};

}  // namespace zeruzi
