// tr_template_download.cpp
//
// The fetch runs through libcurl restricted to https (redirects too), with a
// time limit, into a temporary file; the check opens the file read-only.
#include "translation/exchange/tr_template_download.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <curl/curl.h>
#include <sqlite3.h>

#include <cstdio>
#include <mutex>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "platform/sys/paths.h"

namespace zeruzi {
namespace {

// Fetches an exchange template over https into a temporary folder, checks that it is a database
// with the required tables, and only then puts it in the Templates folder. The address is derived
// from a server setting and the template's name, and an unusable setting stops the run before any
// network access. The transfer goes through an installed fetcher if there is one, otherwise
// through libcurl. Each failing step logs its reason, returns it in the result and leaves a
// template already in place untouched.
size_t WriteToFile(char* data, size_t size, size_t count, void* file) {
  // libcurl compares the returned number with the bytes it delivered and aborts the transfer when
  // they differ, which is how a full disk shows up as an error. fwrite counts items, hence the
  // multiplication.
  return std::fwrite(data, size, count, static_cast<std::FILE*>(file)) * size;
}

bool CurlFetch(const QUrl& url, const QString& targetFile, QString* error) {
  static std::once_flag init;
  // curl_global_init is to run once per process, before the first handle is made; call_once keeps
  // that true when two threads fetch at the same time.
  std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  std::FILE* out = std::fopen(QFile::encodeName(targetFile).constData(), "wb");
  if (!out) {
    if (error) *error = QStringLiteral("the download file cannot be written: ") + targetFile;
    return false;
  }
  CURL* curl = curl_easy_init();
  if (!curl) {
    std::fclose(out);
    if (error) *error = QStringLiteral("the download could not start");
    return false;
  }
  const QByteArray address = url.toEncoded();
  curl_easy_setopt(curl, CURLOPT_URL, address.constData());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  // Redirects have a protocol list of their own; without this line a redirect could leave https.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  // Makes an HTTP status of 400 or above a failed transfer; otherwise the server's error page
  // would be stored as the download.
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
  // Limits the whole transfer to 300 seconds, including the up to 20 seconds allowed for
  // connecting.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 300L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteToFile);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, out);
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  // Closing flushes buffered data, so it has to happen before the caller opens the file for
  // checking.
  std::fclose(out);
  if (code != CURLE_OK) {
    if (error) *error = QString::fromUtf8(curl_easy_strerror(code));
    return false;
  }
  return true;
}

// Starts as an empty function, which means CurlFetch is used; installing an empty one switches
// back to it.
TTemplateFetcher& Fetcher() {
  static TTemplateFetcher fetcher;
  return fetcher;
}

// The tables of requiredTables that file lacks; all of them when it is no SQLite database.
QStringList MissingTables(const QString& file, const QStringList& requiredTables) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return requiredTables;
  }
  QStringList missing;
  for (const QString& table : requiredTables) {
    sqlite3_stmt* stmt = nullptr;
    bool found = false;
    // SQLite opens a file without reading it, so one that is no database is usually noticed only
    // here: preparing fails, found stays false and each table is reported missing.
    if (sqlite3_prepare_v2(db, "select 1 from sqlite_master where type='table' and name=?1 collate nocase", -1, &stmt,
                           nullptr) == SQLITE_OK) {
      const QByteArray name = table.toUtf8();
      sqlite3_bind_text(stmt, 1, name.constData(), name.size(), SQLITE_TRANSIENT);
      found = sqlite3_step(stmt) == SQLITE_ROW;
    }
    sqlite3_finalize(stmt);
    if (!found) missing << table;
  }
  sqlite3_close(db);
  return missing;
}

}  // namespace

QString TemplateDownloadServer() {
  return IniReadString(plIni.IniFile, QStringLiteral("Preferences"), QStringLiteral("DownloadServer"), {}).trimmed();
}

QUrl TemplateDownloadUrl(const QString& server, const QString& templateName) {
  // Strict mode rejects a malformed address instead of repairing it.
  QUrl base(server.trimmed(), QUrl::StrictMode);
  if (!base.isValid() || base.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 || base.host().isEmpty())
    return {};
  QString path = base.path();
  while (path.endsWith(u'/')) path.chop(1);
  // A server path of "/app/" and the name "MasterImport.mdb" give
  // "/app/download/international/MasterImport.dat". The trailing slashes were cut so that none is
  // doubled, and only the last suffix of the name is replaced.
  base.setPath(path + QStringLiteral("/download/international/") + QFileInfo(templateName).completeBaseName() +
               QStringLiteral(".dat"));
  return base;
}

void InstallTemplateFetcher(TTemplateFetcher fetcher) { Fetcher() = std::move(fetcher); }

TTemplateDownloadResult DownloadExchangeTemplateFile(const QString& templateName, const QStringList& requiredTables) {
  TTemplateDownloadResult result;
  const QString server = TemplateDownloadServer();
  const QUrl url = TemplateDownloadUrl(server, templateName);
  // Both a missing setting and an unsuitable one give an empty address; the server text tells
  // which message fits.
  if (url.isEmpty()) {
    result.error = server.isEmpty() ? QStringLiteral("no download server is set")
                                    : QStringLiteral("the download server is no https:// address: ") + server;
    MainLog().LogError(QStringLiteral("Template download: ") + result.error);
    return result;
  }
  if (plIni.DirTemplates.isEmpty()) {
    result.error = QStringLiteral("the settings have no Templates folder");
    MainLog().LogError(QStringLiteral("Template download: ") + result.error);
    return result;
  }
  QTemporaryDir work;
  const QString fetched = work.filePath(QStringLiteral("download.dat"));
  MainLog().LogMessage(QStringLiteral("Downloading ") + url.toString());
  QString error;
  const bool got = Fetcher() ? Fetcher()(url, fetched, &error) : CurlFetch(url, fetched, &error);
  // An installed fetcher may report success without having made a file, so the file itself is
  // checked as well.
  if (!got || !QFileInfo(fetched).isFile()) {
    result.error = error.isEmpty() ? QStringLiteral("the download failed") : error;
    MainLog().LogError(QStringLiteral("Template download: ") + result.error);
    return result;
  }
  const QStringList missing = MissingTables(fetched, requiredTables);
  if (!missing.isEmpty()) {
    result.error = QStringLiteral("the downloaded file is no exchange template (missing %1)").arg(missing.join(QStringLiteral(", ")));
    MainLog().LogError(QStringLiteral("Template download: ") + result.error);
    return result;
  }
  QDir().mkpath(plIni.DirTemplates);
  const QString target = JoinPath(plIni.DirTemplates, templateName);
  QFile source(fetched);
  QSaveFile out(target);
  // Comparing the bytes written with the source's size catches a short read as well as a short
  // write. Until commit() succeeds, an existing template of that name stays in place.
  if (!source.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) || out.write(source.readAll()) != source.size() ||
      !out.commit()) {
    result.error = QStringLiteral("the template could not be installed: ") + target;
    MainLog().LogError(QStringLiteral("Template download: ") + result.error);
    return result;
  }
  MainLog().LogMessage(QStringLiteral("Template installed: ") + target);
  result.ok = true;
  result.installed = target;
  return result;
}

}  // namespace zeruzi
