// html_help_source.h
//
// Reading an HTML Help source: the project file (".hhp": its options and
// [FILES]), the sitemap files of the contents (".hhc", a tree of entries) and
// the index (".hhk", keywords with the pages they lead to), and the system
// data of a compiled file (its contents and index file names, title, default
// page and language). Sitemap text is decoded by the help file's language
// unless the file declares its charset; parameters and "</OBJECT>" may share
// a line. Paths stay as the source writes them ("\" is turned into "/").
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace zeruzi {

class TChmArchive;

struct THhcEntry {
  QString name;
  QStringList locals;  // "file.htm" or "file.htm#anchor", in order
  std::vector<THhcEntry> children;
};

struct THtmlHelpProject {
  QString title, contentsFile, indexFile, defaultTopic, compiledFile;
  int lcid = 0;  // 0 when the source names no language
  bool fullTextSearch = false;  // the help is built with its search tab
  QStringList files;  // [FILES], in order
};

// The Windows code page text of a language uses (1252 when unknown).
int CodePageOfLcid(int lcid);

// False when the file cannot be read.
bool ReadHhpFile(const QString& path, THtmlHelpProject& project);
// The project options a compiled file keeps in its "#SYSTEM" member.
bool ReadChmSystem(const TChmArchive& archive, THtmlHelpProject& project);
// Entries at the top level of a sitemap (contents or index).
std::vector<THhcEntry> ReadSitemap(const QByteArray& bytes, int codePage);

}  // namespace zeruzi
