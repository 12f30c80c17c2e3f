// tr_cascade_sections.h
//
// The sections of Cascade Changes besides the pages: the language's general
// texts and help windows, the keyword index and its links, the documentation
// settings and texts, the web-site texts, variables and strings, and the
// language's folders with the copy of the shared images. Each compares the
// base with the language's originals, reports what changed in the log,
// refreshes what is still red, applies the status rule of its kind and
// recounts its counters. They run on the language connection with the
// project attached as "proj", inside the cascade's transaction. With another
// translation as the base they read its texts from the scratch copies of
// tr_cascade_base.h; the strings always take the project's.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace zeruzi {

class TSqlRunner;
class TCascadeLog;

struct TCascadeSectionContext {
  TSqlRunner& sql;
  TCascadeLog& log;
  QString language;
  QString revision;
  bool updateStatusIcons = false;
  std::function<void()> processMessages;
  bool otherBase = false;   // another translation gives the base texts
  // The progress window's text as the section moves on (and a repaint).
  std::function<void(const QString& status)> status{};
};

// The project's general texts as the base gives them.
struct TProjectTexts {
  QString helpTitle, copyright;
  QByteArray citation;
  QString citationModified;
};

void CascadeProjectData(TCascadeSectionContext& c, const TProjectTexts& base);
void CascadeWindows(TCascadeSectionContext& c);
void CascadeIndex(TCascadeSectionContext& c);
void CascadeDocumentation(TCascadeSectionContext& c);
void CascadeWebsite(TCascadeSectionContext& c);
void CascadeVariables(TCascadeSectionContext& c);
void CascadeStrings(TCascadeSectionContext& c);

// Copies the plain files of the shared image folder into the language's
// image folder: missing files always, older copies when updateImages is on
// (a copy newer than the project's picture stays). Logs "Images" and one
// line per copy, or "    No changes".
void CopyTrImages(const QString& sourceFolder, const QString& targetFolder, bool updateImages, TCascadeLog& log,
                  const std::function<void()>& processMessages);

// Where each page stands and what it is called, from the project's rows
// (attached as "proj") into the language's: for topics Sequence, PageType,
// ParentID, ContextString and HelpID, for popups ContextString and HelpID.
// The translation's trees, its Next/Previous, its exported file names and a
// language later made from it read these columns from the language, so they
// follow the project whatever the page's status or lock. Returns the
// project's titles of the pages it changed.
QStringList CopyTrPageStructure(TSqlRunner& sql, bool topics, const QString& language);

}  // namespace zeruzi
