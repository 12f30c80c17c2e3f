// link_analyzer.h
//
// The link analyzer: every hyperlink of every topic (in contents order) and
// every popup (in title order) is checked against the Links table and the
// pages it names. On the way two kinds of damage are repaired in the Links
// table at once: a row whose LinkFromCS is not the page that holds the link
// (a link copied from another page) gets the page's context string, and a
// popup link whose target has become a topic gets the type "T". The result
// lists the reported links per page and counts good and bad links per group;
// link_analysis_report.h turns it into the report document. No widgets: the
// options dialog and the on-screen report belong to the callers.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <functional>

namespace zeruzi {

class Tdm;

struct TLinkAnalyzerOptions {
  bool BrokenOnly = false;  // good links are counted but not listed
  // Not empty: the pages of this language in the open translation store
  // (their translated titles and documents) are analysed instead of the
  // project's. Links and target titles always come from the project.
  QString TranslationLanguage;
};

// One reported link. Code is "T", "TB" (a topic link to an anchor), "P", "I" or "M".
struct TAnalysedLink {
  QString Code, Text, LinksTo, Analysis;
  bool Good = false;
};

struct TAnalysedPage {
  bool Popup = false;
  QString Title, ContextString;
  QList<TAnalysedLink> Links;
};

// The four groups of the summary.
enum TLinkGroup { lgTopics = 0, lgPopups = 1, lgInternet = 2, lgMacro = 3 };

struct TLinkAnalysis {
  QString ProjectName;
  QString TranslationLanguage;   // as the options named it
  QDateTime Started;
  bool HasPopups = false;        // the report has a popups section
  QList<TAnalysedPage> Pages;    // only pages with at least one reported link
  std::array<int, 4> Good{}, Bad{};
  int RepairedFromCS = 0;        // rows whose LinkFromCS was corrected
  int RepairedType = 0;          // popup links turned into topic links
  int RemovedOrphans = 0;        // rows of pages no longer in the project, deleted
  int PagesChecked = 0;
  QString Error;                 // why the run ended early; empty when it went through
  bool Cancelled = false;        // progress asked to stop; the report is incomplete
  int GoodTotal() const { return Good[0] + Good[1] + Good[2] + Good[3]; }
  int BadTotal() const { return Bad[0] + Bad[1] + Bad[2] + Bad[3]; }
};

// The group a report code counts in.
TLinkGroup LinkGroupOfCode(const QString& code);

// Runs the analysis on the open project (or its open translation store; a
// translation run without one ends with Error set). progress (may be empty) gets each
// page's title before the page is read and returns false to stop the run. Repairs are written as they are found
// and stay when a later error ends the run (the error is logged and the
// result holds what was analysed up to it).
TLinkAnalysis AnalyzeProjectLinks(Tdm& dm, const TLinkAnalyzerOptions& options,
                                  const std::function<bool(const QString& title)>& progress = {});

}  // namespace zeruzi
