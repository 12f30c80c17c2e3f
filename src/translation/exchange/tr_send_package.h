// tr_send_package.h
//
// The translator's return package: the open language's translated rows (all
// of them, or those of one revision) read from a consistent snapshot of the
// translator's project into a copy of the import template, zipped as the
// package's only entry "MasterImport.mdb". Nothing is sent: the caller may
// offer the mailto: address made here, which names the package's path (a
// mailto: address cannot carry the file itself).
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace zeruzi {

class Tdm;

struct TTrSendRequest {
  QString language;
  QString revision;  // "" for everything
  QString zipPath;   // the package to make
  // Where the work copy "MasterImport.mdb" is filled; a cancel leaves it
  // there. Empty: a temporary folder.
  QString workFolder{};
  // Status text before each table (empty: only repaint); returning true cancels.
  std::function<bool(const QString& status)> progress{};
};

struct TTrSendResult {
  enum class Outcome { Written, NoTemplate, NoLanguage, Cancelled, ZipFailed, Failed };
  Outcome outcome = Outcome::Failed;
  QString message;     // Failed, ZipFailed: what went wrong
  QString mailto;      // subject and body naming the package
  QStringList tables;  // the tables written, in order
};

// The import template: the settings' Templates folder, then the program's.
QString MasterImportTemplate();

// A mailto: address whose subject names the project and language and whose
// body names the package's path.
QString ReturnPackageMailto(const QString& project, const QString& language, const QString& zipPath);

// The progress text before a table: "Exporting" and the section's name, or
// "Exporting" alone for an empty key.
QString SendProgressText(const QString& sectionKey);

TTrSendResult SendTranslationToCustomer(Tdm& dm, const TTrSendRequest& request);

}  // namespace zeruzi
