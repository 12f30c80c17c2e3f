// chm_viewers.h
//
// Which CHM viewers the program finds: while one of these lives, the PATH is
// a folder of its own holding stand-ins of the viewers named (scripts that do
// nothing: the recording launcher never starts them) and the real HTML Help
// compiler, so a test decides what is "installed" whatever this machine has.
// Header only.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace zeruzi::test {

class TChmViewersOnPath {
 public:
  explicit TChmViewersOnPath(const QStringList& viewers) : FSaved(qgetenv("PATH")) {
    const QString chmcmd = QStandardPaths::findExecutable(QStringLiteral("chmcmd"));
    if (!chmcmd.isEmpty()) QFile::link(chmcmd, FBin.filePath(QStringLiteral("chmcmd")));
    for (const QString& name : viewers) {
      QFile stand(FBin.filePath(name));
      if (!stand.open(QIODevice::WriteOnly)) continue;
      stand.write("#!/bin/sh\n");
      stand.close();
      stand.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    qputenv("PATH", FBin.path().toUtf8());
  }
  ~TChmViewersOnPath() { qputenv("PATH", FSaved); }
  TChmViewersOnPath(const TChmViewersOnPath&) = delete;
  TChmViewersOnPath& operator=(const TChmViewersOnPath&) = delete;

  // The stand-in of a viewer named.
  QString Program(const QString& name) const { return FBin.filePath(name); }

 private:
  QByteArray FSaved;
  QTemporaryDir FBin;
};

}  // namespace zeruzi::test
