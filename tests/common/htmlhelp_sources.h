// htmlhelp_sources.h
//
// The HTML Help sources a compile of the open project writes, read back for
// byte comparison: tests that a dialog's Cancel changes nothing compare the
// sources written before and after it. Header only.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include "output/htmlhelp/htmlhelp_compiler.h"

namespace zeruzi::test {

// Writes the sources of module's project and returns each file of their
// folder by name. The project file names the time it was written; that line
// is left out so everything else can be compared byte for byte.
inline QMap<QString, QByteArray> HtmlHelpSourcesWithoutStamp(Tdm& module) {
  THtmlHelpCompiler compiler(module, nullptr);
  compiler.PrepareRun();
  EXPECT_TRUE(compiler.WriteSources()) << compiler.FErrorText.toStdString();
  QMap<QString, QByteArray> files;
  const QDir folder = QFileInfo(compiler.HhpPath()).absoluteDir();
  for (const QString& name : folder.entryList(QDir::Files)) {
    QFile f(folder.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    static const QRegularExpression stamp(QStringLiteral("^;Created with Zeruzi on [^\\r\\n]*"));
    files[name] = QString::fromLatin1(f.readAll()).replace(stamp, QString()).toLatin1();
  }
  return files;
}

}  // namespace zeruzi::test
