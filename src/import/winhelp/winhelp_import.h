// winhelp_import.h
//
// The WinHelp import into a project made from the template: the project
// file's windows, pictures folder and topic files, the context numbers of its
// [MAP] and [ALIAS] sections (and of a ForeHelp ".rtx" file beside it), and
// the contents file's tree. Pages are written with their text as RTF;
// FinishWinHelpImport then turns those texts into page documents (jumps and
// popups into links, "{bmc x.bmp}" into pictures, "{button …}" into buttons,
// keywords into the index) through the version-2 conversion.
//
// Everything the sources name is outside input: topic files are looked up
// beside the project file when their own path fails, and only files that load
// as pictures are copied from the pictures folder.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace zeruzi {

class Tdm;

struct TWinHelpImportRequest {
  QString projectFile;    // the ".hpj"
  QString database;       // the new project's database
  QString imagesFolder;   // the new project's pictures folder
  QString title;          // the help title; the window "Main" takes it
  // Shown before each topic file and page; false cancels (what was imported
  // so far stays and the rest of the import runs on it).
  std::function<bool(const QString& status)> progress;
};

struct TWinHelpImportResult {
  bool ok = false;          // every topic file read (or the run was cancelled)
  bool cancelled = false;
  QString error;            // why the import failed; the project is then no use
  QString missingFile;      // the topic file the project file names that was not found
  int topics = 0, popups = 0, headings = 0, windows = 0, pictures = 0;
  int firstPageId = 0;      // the first page of the contents
  QStringList warnings;     // contents lines naming no page, pictures not copied, …
};

// The project file's "HLP" option as a project name ("sub\Guide.hlp" gives
// "Guide"), else the project file's own name; its "TITLE" option.
QString WinHelpProjectName(const QString& projectFile);
QString WinHelpProjectTitle(const QString& projectFile);

TWinHelpImportResult ImportWinHelpSources(const TWinHelpImportRequest& request);

// Turns the imported RTF texts of the project open in dm into page documents
// and files the keywords; false (nothing converted) on failure.
bool FinishWinHelpImport(Tdm& dm, const std::function<void(const QString&)>& status = {});

}  // namespace zeruzi
