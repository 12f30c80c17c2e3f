// support_output.cpp
//
// Puts the support files a compile's pages use into the output folder: the
// page scripts, the browse buttons, the expandable paragraph pictures and the
// project's background picture, and the redirect page of a master project.
// Each is written only when its content changed, and every picture is listed
// for the project file.
#include <QFileInfo>
#include <QSaveFile>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "output/htmlhelp/htmlhelp_compiler.h"
#include "output/htmlhelp/support_files.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"

namespace zeruzi {

namespace {

QByteArray ReadFileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// Writes bytes to path unless the file already holds them.
bool WriteIfChanged(const QString& path, const QByteArray& bytes) {
  if (QFileInfo(path).size() == bytes.size() && ReadFileBytes(path) == bytes) return true;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    MainLog().LogError(QStringLiteral("Could not write ") + path);
    return false;
  }
  return true;
}

// The redirect page of a master project: opened as "<page>#<target>" it goes
// on to the target, so a program reaches a merged slave's topic through the
// master file. Only a page name, or a page inside a compiled help file
// ("its:Slave.chm::/Topic.html"), is followed: never a script, another
// protocol or an address outside the help.
QByteArray SlaveRedirectPage() {
  return QByteArrayLiteral(
      "<html><head><title>Redirect Page</title>\r\n"
      "<script>\r\n"
      "var target = window.location.hash.substring(1); "
      "if (/^(?:(?:ms-)?its:[^:\\/\\\\]+\\.chm::\\/)?[^:\\/\\\\][^:]*$/i.test(target)) window.location.replace(target);\r\n"
      "</script>\r\n"
      "</head><body></body></html>\r\n");
}

}  // namespace

QString THtmlHelpCompiler::PlaceSlaveRedirectPage() {
  if (WebsiteMode) return {};
  const QString section = QStringLiteral("HtmlHelp Merge Preferences");
  if (HelpSettingsReadInteger(section, QStringLiteral("ThisIsTheMasterProject"), 0) != 1 ||
      HelpSettingsReadInteger(section, QStringLiteral("AddSupportForAccessingSlaveTopicsProgrammatically"), 0) != 1) {
    return {};
  }
  QString name = HelpSettingsReadString(section, QStringLiteral("InternalFileName"), {}).trimmed();
  if (name.isEmpty()) name = QStringLiteral("DisplaySlaveTopic.xhtm");
  // The name is typed by the author: the page goes beside the others, never elsewhere.
  if (!IsSafeFileName(name)) {
    const QString text = QStringLiteral("The redirect page of the master project is not written: \"%1\" is no plain "
                                        "file name (HTML Help Options, Merging).").arg(name);
    MainLog().LogError(text);
    FWarnings << text;
    return {};
  }
  MainLog().LogMessage(QStringLiteral("Writing the redirect page of the master project: ") + name);
  if (!WriteIfChanged(JoinPath(FDestination, name), SlaveRedirectPage())) {
    const QString text = QStringLiteral("The redirect page of the master project could not be written: ") +
                         JoinPath(FDestination, name);
    FWarnings << text;
    return {};
  }
  WaitForDelayedWrite();
  return name;
}

bool THtmlHelpCompiler::PlaceSupportScript(const QString& name, bool overwrite) {
  const QString target = JoinPath(FDestination, name);
  if (!overwrite && QFileInfo::exists(target)) return true;
  QByteArray bytes;
  if (!plIni.DirTemplates.isEmpty()) bytes = ReadFileBytes(JoinPath(plIni.DirTemplates, name));
  if (bytes.isEmpty()) bytes = BuiltInSupportScript(name);
  if (bytes.isEmpty()) {
    MainLog().LogError(QStringLiteral("No script of this name to write: ") + name);
    return false;
  }
  return WriteIfChanged(target, bytes);
}

QString THtmlHelpCompiler::PlaceSupportPicture(const QString& source, const QString& fallback) {
  const QString key = source + u'\n' + fallback;
  if (const auto found = FPlacedPictures.constFind(key); found != FPlacedPictures.constEnd()) return *found;
  const auto bytesFor = [](const QString& wanted, QString& name) -> QByteArray {
    name = QFileInfo(QString(wanted).replace(u'\\', u'/')).fileName();
    if (name.isEmpty()) return {};
    const QFileInfo given(wanted);
    if (given.isAbsolute() && given.isFile()) return ReadFileBytes(wanted);
    if (!plIni.DirTemplates.isEmpty()) {
      const QString templated = JoinPath(JoinPath(plIni.DirTemplates, QStringLiteral("Images")), name);
      if (QFileInfo(templated).isFile()) return ReadFileBytes(templated);
    }
    const QByteArray drawn = DrawnSupportPicture(name);
    // Drawn pictures are PNG: the name tells the truth about the content.
    if (!drawn.isEmpty() && QFileInfo(name).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) != 0) {
      name = QFileInfo(name).completeBaseName() + QStringLiteral(".png");
    }
    return drawn;
  };
  QString name;
  QByteArray bytes = bytesFor(source.trimmed(), name);
  if (bytes.isEmpty() && !fallback.isEmpty()) {
    if (!source.trimmed().isEmpty()) MainLog().LogWarning(QStringLiteral("Picture not found, using the default: ") + source);
    bytes = bytesFor(fallback, name);
  }
  QString placed;
  if (!bytes.isEmpty()) {
    const QString images = JoinPath(FDestination, QStringLiteral("Images"));
    ForceDirectories(images);
    if (WriteIfChanged(JoinPath(images, name), bytes)) {
      placed = QStringLiteral("Images/") + name;
      FImageFiles.insert(placed);
    }
  }
  FPlacedPictures.insert(key, placed);
  return placed;
}

QString THtmlHelpCompiler::PlaceProjectPicture(const QString& name) {
  const QString file = QFileInfo(QString(name).replace(u'\\', u'/')).fileName();
  if (file.isEmpty()) return {};
  const QString source = JoinPath(plIni.DirSharedImages, file);
  if (!QFileInfo(source).isFile()) {
    MainLog().LogWarning(QStringLiteral("Picture not found in the project's images: ") + source);
    return {};
  }
  return PlaceSupportPicture(source, {});
}

}  // namespace zeruzi
