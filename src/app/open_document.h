// open_document.h
//
// Opening an output, a log or a report in the desktop's program for it, and
// saying so when nothing could show it. The shell seam only answers whether a
// program took the file; every command that opens something for the author
// goes through here, so a missing viewer never looks like a command that did
// nothing.
#pragma once

#include <QString>

class QWidget;

namespace zeruzi {

// Opens file; when no program shows it, logs that, says so and offers to open
// the folder that holds it. True when a program took the file.
bool OpenDocumentOrOfferFolder(const QString& file, QWidget* owner = nullptr);
// Opens a folder in the file manager; when none opens it, logs and says so.
bool OpenFolderOrSay(const QString& folder, QWidget* owner = nullptr);
// Opens a web or mail address; when no program takes it, logs and says so.
bool OpenUrlOrSay(const QString& url, QWidget* owner = nullptr);

}  // namespace zeruzi
