// wx_book.cpp
//
// The wxWidgets help book: once the pages, the project file, the contents and
// the index are written, they are packed into one ZIP archive with the
// extension ".htb" in the project data folder's "wxWidgets" folder. The
// archive holds the project, contents and index files at its top and every
// other file under its path relative to the output folder, always with "/"
// (wxWidgets' reader and the ZIP format expect it). A book that was not made
// is a failure with its message, never a success.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include "app/contextstrings.h"
#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "compile/compile_session.h"
#include "compile/code_page_references.h"
#include "output/htmlhelp/htmlhelp_compiler.h"
#include "platform/sys/codepage.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/zip/zip.h"

namespace zeruzi {

bool THtmlHelpCompiler::SaveSitemapLines(const QString& path, const QStringList& lines) const {
  if (!FUnicodeSitemaps && !WxMode) return SaveOutputLines(path, lines, FCodePage);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    MainLog().LogError(QStringLiteral("SaveSitemapLines: cannot create ") + path);
    return false;
  }
  QByteArray bytes;
  if (FUnicodeSitemaps) {
    bytes = "\xEF\xBB\xBF";
    for (const QString& line : lines) bytes += line.toUtf8() + "\r\n";
  } else {
    // The book's viewer reads character references in names as HTML does:
    // what the book's code page lacks is written as one.
    for (const QString& line : lines) bytes += UnicodeToCodePageOrReferences(FCodePage, line) + "\r\n";
  }
  if (file.write(bytes) != bytes.size() || !file.commit()) {
    MainLog().LogError(QStringLiteral("SaveSitemapLines: cannot write ") + path);
    return false;
  }
  return true;
}

QString THtmlHelpCompiler::HelpBookPath() const {
  const QString folder = JoinPath(FLanguage.isEmpty() ? plIni.CurrentProjectDataPath : plIni.CurrentTrProjectDataPath,
                                  QStringLiteral("wxWidgets"));
  return JoinPath(folder, FBaseName + QStringLiteral(".htb"));
}

QStringList THtmlHelpCompiler::HelpBookFiles() const {
  QStringList files{FBaseName + QStringLiteral(".hhp"), FBaseName + QStringLiteral(".hhc"),
                    FBaseName + QStringLiteral(".hhk")};
  // Every file the project file lists: pages, popup pages, scripts, pictures
  // and the author's own files (a leading "?" only tells the HTML Help
  // compiler not to complain when the file is missing).
  bool inFiles = false;
  for (const QString& line : FHhp) {
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(u'[')) {
      inFiles = trimmed == QLatin1String("[FILES]");
      continue;
    }
    if (!inFiles) continue;
    QString name = trimmed.startsWith(u'?') ? trimmed.mid(1).trimmed() : trimmed;
    if (name.isEmpty() || name.startsWith(u';')) continue;
    name.replace(u'\\', u'/');
    // Outside files of the author stay out: the book holds what lies under the output folder.
    if (!IsSafeRelativePath(name)) continue;
    if (!files.contains(name)) files << name;
  }
  for (const char* browse : {"Images/BrowseBlueRight.png", "Images/BrowseBlueLeft.png"}) {
    const QString name = QString::fromLatin1(browse);
    if (!files.contains(name) && QFileInfo::exists(JoinPath(FDestination, name))) files << name;
  }
  return files;
}

bool THtmlHelpCompiler::PackHelpBook() {
  ShowStatus(GetUIText(QStringLiteral("IDS_COMPILING")));
  const QString book = HelpBookPath();
  ForceDirectories(QFileInfo(book).absolutePath());
  TZipBuildSpec spec;
  spec.rootFolder = FDestination;
  spec.fileList = HelpBookFiles();
  spec.recurse = false;
  spec.storePaths = true;
  spec.archivePath = book;
  // A book named outside ASCII keeps its project, contents and index under
  // ASCII names: the reader looks up the names the 8-bit project file gives
  // among the members, whose names are UTF-8.
  QTemporaryDir scratch;
  const QString ascii = AsciiLookAlike(FBaseName);
  if (ascii != FBaseName) {
    QFile original(HhpPath());
    if (!original.open(QIODevice::ReadOnly) || !scratch.isValid()) {
      Warn(QStringLiteral("IDS_COMPILE_WAS_UNSUCCESSFUL"), {});
      return false;
    }
    QByteArray project = original.readAll();
    for (const char* extension : {".hhc", ".hhk", ".chm"}) {
      project.replace(WideToCodePage(FBaseName + QLatin1String(extension), FCodePage),
                      (ascii + QLatin1String(extension)).toLatin1());
    }
    const QString copy = scratch.filePath(QStringLiteral("book.hhp"));
    QFile out(copy);
    if (!out.open(QIODevice::WriteOnly) || out.write(project) != project.size()) {
      Warn(QStringLiteral("IDS_COMPILE_WAS_UNSUCCESSFUL"), {});
      return false;
    }
    out.close();
    for (const char* extension : {".hhp", ".hhc", ".hhk"}) spec.fileList.removeAll(FBaseName + QLatin1String(extension));
    spec.namedMembers = {{ascii + QStringLiteral(".hhp"), copy},
                         {ascii + QStringLiteral(".hhc"), JoinPath(FDestination, FBaseName + QStringLiteral(".hhc"))},
                         {ascii + QStringLiteral(".hhk"), JoinPath(FDestination, FBaseName + QStringLiteral(".hhk"))}};
  }
  MainLog().LogMessage(QStringLiteral("-----"));
  MainLog().LogMessage(QStringLiteral("ZIP Manifest: Root=") + FDestination);
  for (const QString& name : spec.fileList) MainLog().LogMessage(name);
  MainLog().LogMessage(QStringLiteral("-----"));
  QString error;
  QStringList added;
  const bool zipped = BuildZip(spec, &added, &error);
  MainLog().LogMessage(QStringLiteral("Zip complete"));
  if (!zipped || !QFileInfo(book).isFile() || QFileInfo(book).size() == 0) {
    MainLog().LogError(QStringLiteral("Could not find compiled file: ") + book +
                       (error.isEmpty() ? QString() : QStringLiteral(" (") + error + u')'));
    Warn(QStringLiteral("IDS_COMPILE_WAS_UNSUCCESSFUL"), {});
    return false;
  }
  return true;
}

}  // namespace zeruzi
