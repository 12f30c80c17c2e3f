// v2_migration.h
//
// Bringing a version-2 project up to date in place. Version 2 kept each page
// as RTF with plain-text markers for pictures, jumps and variables, and its
// options as plain lines of text. The conversion turns every topic and popup
// into stored-page documents (links as Links rows and hyperlinks, pictures as
// page images, variables protected), rebuilds the project and page stores,
// files the keywords into the index and turns the variables' texts into
// documents. It needs no window.
//
// Nothing is lost: an online-backup copy of the project (and of its language
// database) is taken first, and the whole conversion, including the clearing
// of the "Migratev2" mark, runs in one transaction on both connections. A
// failure rolls both back, is shown, and the next opening tries again.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace zdb {
class TADOConnection;
}

namespace zeruzi {

class Tdm;
namespace rv {
class TCustomRichViewEdit;
}

struct TV2MigrationOptions {
  // The WinHelp import built the project: its store stays as the import made
  // it and no closing message is shown.
  bool ImportingWinHelp = false;
  std::function<void(const QString& text)> Status;
};

// Runs the conversion; false (and the project as it was) on failure, after
// the failure message. The backup copy's path goes to backupPath.
bool MigrateDataFromV2(Tdm& dm, const TV2MigrationOptions& options = {}, QString* backupPath = nullptr);

// The jumps of one version-2 RTF region: hotspots with hidden targets become
// "[$LINK<id>]" text "[$END]" markers, one Links row each (from fromCS); the
// new ids are appended to linkIds. Text without hidden text comes back as it was.
QByteArray MigrateLinksApril05(Tdm& dm, const QByteArray& rtf, const QString& fromCS, QStringList& linkIds);

// Turns each marker of linkIds in the loaded document into a hyperlink whose
// tag is the link id.
void MigrateLinksWeJustAdded(rv::TCustomRichViewEdit& editor, const QStringList& linkIds);

// Files a page's version-2 keyword text ("a; master:sub; b") into Keys and KeysTopics.
void MigrateIndex(Tdm& dm, const QString& keys, const QString& contextString, const QString& title);

// Brings one version-2 translation language up to date in place: copies the
// index, keyword assignments and windows into the language's translated
// tables, converts its translated topics, popups and variables to documents
// (with the base documents beside them), carries its translated keywords
// over, counts its red, amber and green items and clears the language's mark
// (TranslatedProject.ImageIndex 47). tr holds the translated tables (the
// language database; the project database in a project that keeps them
// there). Rows a failed earlier attempt may have left are replaced, never
// doubled. As for the project: a copy first, one transaction over both
// connections, and false (nothing changed) on failure.
bool MigrateTranslationLanguageDataFromV2(Tdm& dm, zdb::TADOConnection& tr, const QString& language,
                                          const TV2MigrationOptions& options = {});

// Installs MigrateDataFromV2 as the routine every opening of a marked project
// runs, and MigrateTranslationLanguageDataFromV2 as the one for a marked language.
void InstallV2MigrationRoutine();

}  // namespace zeruzi
