// tr_save_as_project.h
//
// Saving a translation as a project of its own: the open project database is
// copied with the database's online backup (the project stays open and
// whole), every translated text of the language is written over the
// base-language text in the copy (titles, documents, keywords, strings,
// variables, windows, web site and documentation texts, the project's
// names), the copy's translation languages are removed and the language's
// images are copied beside it. The original project and its translation are
// only read. The caller opens the copy.
#pragma once

#include <QString>

#include <functional>

namespace zeruzi {

class Tdm;

struct TTrProjectCopyRequest {
  QString language;
  QString folder;  // made when missing
  QString name;    // the new project's name and file name (without ".mdb")
  QString title;   // the new help title
};

struct TTrProjectCopyResult {
  bool ok = false;
  QString path;        // folder/name.mdb
  QString messageKey;  // IDS_ key of the message to show when not ok
  QString detail;      // its argument or the error
};

// The default name of the copy: "<project> - <language>".
QString TranslationProjectName(const QString& project, const QString& language);

// status is told what is being converted (may be empty). Never throws.
TTrProjectCopyResult SaveTranslationAsProject(Tdm& dm, const TTrProjectCopyRequest& request,
                                              const std::function<void(const QString&)>& status = {});

}  // namespace zeruzi
