// autolink_defaults.cpp
//
// The AutoLink settings store on the Project row.
#include "editing/autolink_defaults.h"

#include "app/diagnostic_log.h"
#include "pages/page_documents.h"
#include "platform/db/dataset.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "store/property_indexes.h"
#include "store/property_store.h"
#include "store/tq_dm.h"

namespace zeruzi {
namespace {

// Moves a project's AutoLink switches and lists between a TAutoLinkSettings struct and the Project
// row. Switches travel as text properties through Tdm, lists as rich-text documents that a
// temporary editor builds and reads. Two tables pair a property number or field name with its
// struct member, so reading and writing loop over the same pairs. Writing sets the switches first,
// then fills the list fields and posts; adding the defaults is a read, an append and such a write.
QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

struct TSwitch {
  int property;
  bool TAutoLinkSettings::*value;
};
// A further switch needs a struct member and a row here; the reading and writing loops then pick
// it up without a change.
const TSwitch kSwitches[] = {
    {ProjectProp::AutoLinkTitles, &TAutoLinkSettings::Titles},
    {ProjectProp::AutoLinkKeywords, &TAutoLinkSettings::Keywords},
    {ProjectProp::AutoLinkFirstOnly, &TAutoLinkSettings::FirstOnly},
    {ProjectProp::AutoLinkUrls, &TAutoLinkSettings::Urls},
    {ProjectProp::AutoLinkEmail, &TAutoLinkSettings::Email},
    {ProjectProp::AutoLinkIgnoreNonscroll, &TAutoLinkSettings::IgnoreNonscroll},
};

struct TList {
  const char* field;
  QStringList TAutoLinkSettings::*value;
};
const TList kLists[] = {
    {"AutoLinkInternetPrefixes", &TAutoLinkSettings::InternetPrefixes},
    {"AutoLinkEmailExtensions", &TAutoLinkSettings::EmailExtensions},
    {"AutoLinkExceptions", &TAutoLinkSettings::Exceptions},
    {"AutoLinkCustom", &TAutoLinkSettings::Custom},
};

QStringList ReadList(const QByteArray& stored) {
  rv::TRichViewEdit work;
  if (stored.isEmpty() || !LoadPageDocument(work, stored)) return {};
  QStringList entries = work.RVData()->GetPlainText().split(QStringLiteral("\r\n"));
  entries.removeAll(QString());
  return entries;
}

QByteArray StoredList(const QStringList& entries) {
  rv::TRichViewEdit work;
  for (const QString& entry : entries) work.RVData()->AddNL(entry, 0, 0);
  work.Format();
  QByteArray stored;
  if (!StorePageDocument(work, stored)) throw std::runtime_error("an AutoLink list cannot be stored");
  return stored;
}

// With settings null only the post is done, which stores a property set just before without
// rebuilding the lists.
void WriteRow(Tdm& dm, const TAutoLinkSettings* settings) {
  zdb::TDataSet& row = *dm.ds;
  if (!row.Active()) row.Open();
  if (row.State() != zdb::DsState::Edit) row.Edit();
  try {
    if (settings) {
      for (const TList& list : kLists)
        row.FieldByName(QString::fromLatin1(list.field)).SetAsBytes(StoredList(settings->*list.value));
    }
    dm.PostProjectProperties();
  } catch (...) {
    // The state is tested again because the error may come after the row has left Edit; the
    // rethrow lets the caller log it.
    if (row.State() == zdb::DsState::Edit) row.Cancel();
    throw;
  }
}

}  // namespace

TAutoLinkSettings ReadAutoLinkSettings(Tdm& dm) {
  TAutoLinkSettings settings;
  // Just the exact text "No" turns a switch off; an empty or unknown value reads as on.
  for (const TSwitch& s : kSwitches) settings.*s.value = dm.GetProjectProperty(s.property) != u"No";
  if (!dm.ds->Active()) dm.ds->Open();
  for (const TList& list : kLists)
    settings.*list.value = ReadList(dm.ds->FieldByName(QString::fromLatin1(list.field)).AsBytes());
  return settings;
}

bool WriteAutoLinkSettings(Tdm& dm, const TAutoLinkSettings& settings) {
  try {
    // Done before WriteRow, so that the post at its end comes after all the switches are set.
    for (const TSwitch& s : kSwitches)
      dm.SetProjectProperty(s.property, settings.*s.value ? QStringLiteral("Yes") : QStringLiteral("No"));
    WriteRow(dm, &settings);
    return true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("WriteAutoLinkSettings exception: ") + What(e));
    return false;
  }
}

void AutoLinkAddDefaultProperties(Tdm& dm) {
  try {
    if (dm.GetProjectProperty(ProjectProp::AutoLinkDefaultsStored) == u"Yes") return;
    MainLog().LogMessage(QStringLiteral("AutoLinkAddDefaultProperties"));
    // Starting from the stored settings keeps the author's own entries and "No" switches; the
    // defaults are appended behind them.
    TAutoLinkSettings settings = ReadAutoLinkSettings(dm);
    settings.InternetPrefixes << QStringLiteral("http:") << QStringLiteral("www.") << QStringLiteral("https:")
                              << QStringLiteral("mailto:");
    settings.EmailExtensions << QStringLiteral(".com") << QStringLiteral(".biz") << QStringLiteral(".info")
                             << QStringLiteral(".co.uk") << QStringLiteral(".net") << QStringLiteral(".us")
                             << QStringLiteral(".fr") << QStringLiteral(".de") << QStringLiteral(".nl");
    if (!WriteAutoLinkSettings(dm, settings)) return;  // 155 stays unset: tried again next time
    dm.SetProjectProperty(ProjectProp::AutoLinkDefaultsStored, QStringLiteral("Yes"));
    WriteRow(dm, nullptr);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("AutoLinkAddDefaultProperties exception: ") + What(e));
    MainLog().LogMessage(QStringLiteral("* EXCEPT AutoLinkAddDefaultProperties: ") + What(e));
  }
}

}  // namespace zeruzi
