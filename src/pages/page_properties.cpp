// page_properties.cpp
#include "pages/page_properties.h"

#include "app/diagnostic_log.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvdata.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

#include <QBuffer>

namespace zeruzi {

namespace {

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Both numbers are compared with the ImageIndex stored in topic rows, so changing one changes how
// existing rows are read.
constexpr int kTreeImageEditableHeading = 21;
constexpr int kTreeImageGhost = 46;

// The paragraphs of a stored document, one item each.
bool ItemsFromDocument(const QByteArray& bytes, QStringList& items) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  rv::TRichView view;
  // A failed load returns before items is touched, so the caller's list keeps what it had.
  if (!view.LoadRVFFromStream(buffer)) return false;
  const rv::TCustomRVData& data = *view.RVData();
  items.clear();
  for (int i = 0; i < data.ItemCount(); ++i) {
    // The i == 0 test guarantees an entry exists before items.last() is used. With three text
    // items where only the third starts a new paragraph, the first two join into one entry and the
    // result has two.
    if (i == 0 || data.IsParaStart(i)) items << QString();
    // Items with a negative style number are not text and add nothing, but one that starts a
    // paragraph still leaves an empty entry, which keeps later entries at their index.
    if (data.GetItem(i)->StyleNo() >= 0) items.last() += data.GetItemText(i);
  }
  return true;
}

}  // namespace

// Reads the field as plain text first and, if the result doesn't look like a page store, parses
// the same bytes again as a rich document with one property per paragraph. The store is marked
// unmodified on each return, because loading is not an edit.
bool LoadPageStoreFromField(TPropertyStore& store, const zdb::TField& field) {
  LoadStoreFromField(store, field);
  store.RepairGlyphs();
  // An empty store counts as success; the callers below spot it by its count and fill in defaults.
  if (store.Count() == 0 || IsTextPageStore(store)) {
    store.SetModified(false);
    return true;
  }
  MainLog().LogMessage(QStringLiteral("  LoadPageProperties: Reverting to Stream otherwise properties would be knackered"));
  QStringList items;
  if (!ItemsFromDocument(field.AsBytes(), items)) {
    // Drops the misread text. The callers ignore the return value and go by the count, so an empty
    // store is what makes them initialise it.
    store.Clear();
    store.SetModified(false);
    MainLog().LogError(QStringLiteral("LoadRVFFromStream ABC01 exception: the stored properties cannot be read"));
    return false;
  }
  store.SetItems(items);
  store.SetModified(false);
  return true;
}

// Works on the current row of dm.qT and leaves the properties in dm.rvPageProperties. An exception
// inside the try is logged, and the values gathered up to then are returned.
TTopicPanelValues LoadTopicProperties(Tdm& dm, bool& propertiesInitialised) {
  TTopicPanelValues values;
  propertiesInitialised = false;
  zdb::TDataSet& row = *dm.qT;
  const QString title = row.FieldByName(QStringLiteral("Title")).AsString();
  MainLog().EnterMethod(QStringLiteral("BEGIN LoadTopicProperties: ") + title);
  try {
    LoadPageStoreFromField(dm.rvPageProperties, row.FieldByName(QStringLiteral("Properties")));
    // This fills only the store in memory; the row itself is written only in the heading branch
    // below.
    if (dm.rvPageProperties.Count() < PageProp::Count) {
      InitialisePageStore(dm.rvPageProperties, true);
      propertiesInitialised = true;
    }
    values.Title = title;
    values.ContextString = row.FieldByName(QStringLiteral("ContextString")).AsString();
    values.HelpID = row.FieldByName(QStringLiteral("HelpID")).AsString();
    values.LastUpdated = row.FieldByName(QStringLiteral("ModifiedDateTime")).AsString();
    values.PageType = row.FieldByName(QStringLiteral("PageType")).AsString();
    // The order must match Exclusions, and the list needs at least as many names as Exclusions has
    // entries, since the loop is bounded by the latter.
    const char* const flags[] = {"ExcludeHtmlHelp", "ExcludeWinHelp",  "ExcludeWebsiteHelp", "ExcludePrintable",
                                 "ExcludeRTF",      "ExcludePDF",      "ExcludePocketPC",    "ExcludeWxWidgets"};
    // Starts true and is ANDed with each flag, so a single false flag makes it false.
    values.AllExcluded = true;
    for (size_t i = 0; i < values.Exclusions.size(); ++i) {
      values.Exclusions[i] = row.FieldByName(QString::fromLatin1(flags[i])).AsBoolean();
      values.AllExcluded = values.AllExcluded && values.Exclusions[i];
    }
    values.Locked = row.FieldByName(QStringLiteral("Completed")).AsBoolean();
    const int image = row.FieldByName(QStringLiteral("ImageIndex")).AsInteger();
    values.Ghost = image == kTreeImageGhost;
    // Images 1, 9 and 45 are reported as -1; others pass through, so 46 stays 46 and also sets
    // Ghost.
    values.ImageIndex = (image == 1 || image == 9 || image == 45) ? -1 : image;
    values.BrowseName = row.FieldByName(QStringLiteral("BrowseName")).AsString();
    values.BrowseID = row.FieldByName(QStringLiteral("BrowseID")).AsString();
    if (dm.GetPageProperty(PageProp::EditableHeading) == QLatin1String("Yes")) {
      values.HeadingEditable = true;
    } else if (image == kTreeImageEditableHeading) {
      dm.SetPageProjectProperty(PageProp::EditableHeading, QStringLiteral("Yes"));
      propertiesInitialised = true;
      values.HeadingEditable = true;
      // Written at once, as every change the panel makes.
      const int id = row.FieldByName(QStringLiteral("ID")).AsInteger();
      row.Edit();
      PreparePageStoreForTopicSave(dm.rvPageProperties, id);
      SaveStoreToField(dm.rvPageProperties, row.FieldByName(QStringLiteral("Properties")));
      row.Post();
    }
  } catch (const std::exception& e) {
    // A failure between Edit and Post would otherwise leave the shared dataset in edit state.
    if (row.State() == zdb::DsState::Edit) row.Cancel();
    MainLog().LogError(QStringLiteral("LoadTopicProperties exception: ") + What(e));
  }
  MainLog().LeaveMethod(QStringLiteral("END LoadTopicProperties"));
  return values;
}

void LoadPageProperties2(TPropertyStore& store, const zdb::TDataSet& row) {
  try {
    auto& dataSet = const_cast<zdb::TDataSet&>(row);
    MainLog().LogMessage(QStringLiteral("LoadPageProperties2"));
    LoadPageStoreFromField(store, dataSet.FieldByName(QStringLiteral("Properties")));
    // A store of 32 items is initialised, while one of 33 is kept as loaded.
    if (store.Count() <= 32) {
      InitialisePageStore(store, false);
      MainLog().LogMessage(QStringLiteral("LoadPageProperties2: 22=") + store.Item(PageProp::EditableHeading));
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("EXCEPTION - LoadPageProperties2: ") + What(e));
  }
}

void LoadCompilingPageProperties(TPropertyStore& store, const zdb::TDataSet& row, bool translated) {
  try {
    auto& dataSet = const_cast<zdb::TDataSet&>(row);
    // Translated properties are read directly, without the glyph repair and document fallback used
    // for page properties.
    if (translated) LoadStoreFromField(store, dataSet.FieldByName(QStringLiteral("TranslationProperties")));
    else LoadPageStoreFromField(store, dataSet.FieldByName(QStringLiteral("Properties")));
    if (store.Count() <= 32) InitialisePageStore(store, false);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("EXCEPTION - LoadCompilingPageProperties: ") + What(e));
  }
  // Placed after the handler so that the store ends up unmodified even when loading failed.
  store.SetModified(false);
}

void LoadTranslationPageProperties(TPropertyStore& store, const zdb::TDataSet& row) {
  try {
    LoadStoreFromField(store, const_cast<zdb::TDataSet&>(row).FieldByName(QStringLiteral("TranslationProperties")));
    // Runs whatever the item count, unlike the page loaders, which initialise only short stores.
    InitialiseTranslationPageStore(store);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("EXCEPTION - LoadTranslationPageProperties: ") + What(e));
  }
}

void SetEditorBackgroundColors(Tdm& dm, rv::TCustomRichView* scroll, rv::TCustomRichView* nonscroll) {
  // Text that isn't an unsigned number, and 0 itself, count as unset: "255" gives 255, while "",
  // "0" and "-5" give the fallback, which is also written back to the project.
  auto colour = [&dm](int index, unsigned fallback) {
    bool ok = false;
    const uint value = dm.GetProjectProperty(index).trimmed().toUInt(&ok);
    if (ok && value != 0) return rv::TColor(value);
    dm.SetProjectProperty(index, QString::number(fallback));
    return rv::TColor(fallback);
  };
  const rv::TColor body = colour(ProjectProp::BackColorScroll, ProjectProp::DefaultBackColorScroll);
  MainLog().LogMessage(QStringLiteral("ScrollColor=") + QString::number(body));
  if (scroll) scroll->Color = body;
  // Looked up even when the editor pointer is null, so a missing project colour still gets its
  // default.
  const rv::TColor top = colour(ProjectProp::BackColorNonscroll, ProjectProp::DefaultBackColorNonscroll);
  if (nonscroll) nonscroll->Color = top;
}

// Uses its own dataset on the shared connection, so the current row of dm.qT isn't moved. If no
// topic has this ID, nothing is written.
void StoreNewTopicProperties(Tdm& dm, int pageId) {
  try {
    zdb::TADODataSet row(nullptr, QStringLiteral("dsNewTopicStore"));
    row.SetConnection(dm.db);
    row.SetCommandText(QStringLiteral("select ID, Properties from Topics where ID = ") + QString::number(pageId));
    row.Open();
    if (row.IsEmpty()) return;
    TPropertyStore store;
    InitialisePageStore(store, true);
    // The store must be prepared with the topic's ID before it is saved to the field, as in
    // LoadTopicProperties.
    PreparePageStoreForTopicSave(store, pageId);
    row.Edit();
    SaveStoreToField(store, row.FieldByName(QStringLiteral("Properties")));
    row.Post();
    row.Close();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("StoreNewTopicProperties exception: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace zeruzi
