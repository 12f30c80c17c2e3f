// tr_template_download.h
//
// Fetching a missing exchange template from the maker's download server.
// The program ships its templates, so this runs only when one was removed,
// and only after the author agreed. Nothing unchecked is installed: the
// server is a setting with no default and must be an https:// address, the
// file is fetched into a temporary file, and it is installed into the
// settings' Templates folder (searched before the program's own) only when it
// opens as an SQLite database that has the tables the exchange needs.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace zeruzi {

// The download server setting: "Preferences"/"DownloadServer" of the program settings.
QString TemplateDownloadServer();

// The address of a template on a server: server + "/download/international/" + the
// template's base name + ".dat"; empty when the server is no https:// address.
QUrl TemplateDownloadUrl(const QString& server, const QString& templateName);

// Fetches url into targetFile; false with error on failure. Replaceable, so
// tests never reach the network.
using TTemplateFetcher = std::function<bool(const QUrl& url, const QString& targetFile, QString* error)>;
void InstallTemplateFetcher(TTemplateFetcher fetcher);

struct TTemplateDownloadResult {
  bool ok = false;
  QString installed;  // the template's path once installed
  QString error;      // why not
};

// Downloads templateName ("MasterImport.mdb") and installs it when it holds
// every table of requiredTables.
TTemplateDownloadResult DownloadExchangeTemplateFile(const QString& templateName, const QStringList& requiredTables);

}  // namespace zeruzi
