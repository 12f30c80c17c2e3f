// chm_viewer.h
//
// Which program shows a compiled HTML Help file. The viewers this system may
// have are tried best first: kchmviewer draws the pages with their style
// sheets, so the author sees the formatting the readers will see; xchm draws
// their text but ignores the style sheets; without either the desktop's
// program for .chm files opens it. Display, the compile's "open it" and the
// program's own help all choose here.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace zeruzi {

struct TChmViewer {
  QString program;  // full path; empty: the desktop's program for .chm files
  QString name;     // "kchmviewer", "xchm"; empty with the desktop's program
};

// The viewer names, best first.
QStringList ChmViewerNames();
// The best viewer installed (found on the PATH).
TChmViewer BestChmViewer();
// The arguments that open file in viewer, at page (a member of the file such
// as "welcome.html") when one is given.
QStringList ChmViewerArguments(const TChmViewer& viewer, const QString& file, const QString& page = {});
// The arguments the program starts viewer with to show file from its start
// (xchm is told the file's first page: given the file alone it shows none).
QStringList ChmViewerOpeningArguments(const TChmViewer& viewer, const QString& file);
// What the settings dialog shows: the viewer's name and path, or that the
// desktop's program is used.
QString ChmViewerDescription(const TChmViewer& viewer);
// Opens file in the best viewer; when none is installed, with the desktop's
// program, offering the folder when nothing opens it. True when it opened.
bool OpenChmInBestViewer(const QString& file, QWidget* owner = nullptr);

}  // namespace zeruzi
