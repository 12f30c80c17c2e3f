// help_file.h
//
// A small compiled help file for the tests of the help seam: one page per
// entry, its file named after the entry's context string, its help id mapped
// in the project's [MAP] and [ALIAS] as the program's own HTML Help compile
// maps them, compiled by chmcmd.
#pragma once

#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace zeruzi::test {

struct THelpFilePage {
  QString name;  // context string; the page file is <name>.html
  int number;    // help id
};

// Compiles <folder>/<baseName>.chm from the pages; returns its path, or "" when
// chmcmd is missing or failed.
inline QString CompileHelpFile(const QString& folder, const QList<THelpFilePage>& pages,
                               const QString& baseName = QStringLiteral("Transmere")) {
  const QString chmcmd = QStandardPaths::findExecutable(QStringLiteral("chmcmd"));
  if (chmcmd.isEmpty() || pages.isEmpty()) return {};
  const QString work = QDir(folder).filePath(baseName + QStringLiteral("-source"));
  QDir().mkpath(work);
  QStringList hhp{QStringLiteral("[OPTIONS]"), QStringLiteral("Compiled file=") + baseName + QStringLiteral(".chm"),
                  QStringLiteral("Default topic=") + pages.first().name + QStringLiteral(".html"),
                  QStringLiteral("Title=Test help"), QString(), QStringLiteral("[FILES]")};
  QStringList map{QString(), QStringLiteral("[MAP]")};
  QStringList alias{QString(), QStringLiteral("[ALIAS]")};
  for (const THelpFilePage& page : pages) {
    const QString file = page.name + QStringLiteral(".html");
    QFile html(QDir(work).filePath(file));
    if (!html.open(QIODevice::WriteOnly)) return {};
    html.write(QStringLiteral("<html><head><title>%1</title></head><body><h1>%1</h1><p>The page of %1.</p></body></html>")
                   .arg(page.name)
                   .toUtf8());
    hhp << file;
    map << QStringLiteral("#define %1 %2").arg(page.name).arg(page.number);
    alias << page.name + u'=' + file;
  }
  QFile project(QDir(work).filePath(baseName + QStringLiteral(".hhp")));
  if (!project.open(QIODevice::WriteOnly)) return {};
  project.write((hhp + map + alias).join(u'\n').toUtf8() + '\n');
  project.close();
  QProcess compile;
  compile.setWorkingDirectory(work);
  compile.start(chmcmd, {baseName + QStringLiteral(".hhp")});
  if (!compile.waitForFinished(60000) || compile.exitCode() != 0) return {};
  const QString compiled = QDir(work).filePath(baseName + QStringLiteral(".chm"));
  const QString target = QDir(folder).filePath(baseName + QStringLiteral(".chm"));
  QFile::remove(target);
  return QFile::rename(compiled, target) ? target : QString();
}

}  // namespace zeruzi::test
