// project_menu_rules.cpp
#include "mainwindow/project_menu_rules.h"

#include <QFileInfo>

#include "app/plini.h"
#include "platform/sys/paths.h"

namespace zeruzi {
namespace {

// Answers both questions by asking the disk at the moment of the call whether certain files exist,
// and caches nothing. Each test joins a folder with a file name; an empty folder or name counts as
// not found, so an output without a setting never turns a flag on.
bool Exists(const QString& folder, const QString& name) {
  return !folder.isEmpty() && !name.isEmpty() && QFileInfo::exists(JoinPath(folder, name));
}

}  // namespace

TCompiledOutputs FindCompiledOutputs(const TIniSettings& folders, const TProjectOutputNames& names) {
  const QString& b = names.baseName;
  TCompiledOutputs found;
  found.errorLog = Exists(folders.DirHtmlHelp, b + QStringLiteral(".err")) || Exists(folders.DirWinHelp, b + QStringLiteral(".err"));
  // A Pocket PC name of one character or less counts as unset: with base name Help, "x" leads to
  // Help.htm.
  const QString pocketPc = names.pocketPcName.size() <= 1 ? b + QStringLiteral(".htm") : names.pocketPcName;
  const QString data = folders.CurrentProjectDataPath;
  // The first hit ends the search; only the PDF needs two files.
  found.display = Exists(folders.DirHtmlHelp, b + QStringLiteral(".chm")) || Exists(folders.DirWeb, names.webHomePage) ||
                  Exists(folders.DirDoc, b + QStringLiteral(".tqd")) || Exists(folders.DirWinHelp, b + QStringLiteral(".hlp")) ||
                  Exists(folders.DirDoc, b + QStringLiteral(".rtf")) ||
                  (Exists(folders.DirPDF, b + QStringLiteral(".pdf")) && Exists(folders.DirPDF, names.pdfName + QStringLiteral(".pdf"))) ||
                  Exists(JoinPath(data, QStringLiteral("PocketPC")), pocketPc) ||
                  Exists(JoinPath(data, QStringLiteral("wxWidgets")), b + QStringLiteral(".htb"));
  return found;
}

}  // namespace zeruzi
