// child_pages.cpp
#include "pageprops/child_pages.h"

#include "pageprops/project_transaction.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "store/property_indexes.h"
#include "store/property_store.h"

namespace zeruzi {

// Copies one page's settings onto a list of Topics rows, working through the ids one by one inside
// a single RunInTransaction call. Each row's property bytes are loaded into a TPropertyStore,
// three items are set there, and the store goes back together with the lock, picture and exclusion
// columns in one UPDATE.
int ApplyToChildPages(zdb::TADOConnection& db, const QList<int>& ids, const TChildPageSettings& settings) {
  return RunInTransaction<TChildPagesFailed>(db, "btnApplyToChildPagesClick", [&] {
    int written = 0;
    for (const int id : ids) {
      zdb::TADODataSet row(nullptr, QStringLiteral("dsChildPage"));
      row.SetConnection(&db);
      row.SetCommandText(QStringLiteral("select PageType, Properties from Topics where ID=%1").arg(id));
      row.Open();
      if (row.IsEmpty()) continue;
      TPropertyStore store;
      store.LoadFromStoredBytes(row.FieldByName(QStringLiteral("Properties")).AsBytes());
      // The items below are set after this call, so it cannot replace them.
      InitialisePageStore(store, false);
      store.SetItem(PageProp::GhostTopic, settings.Ghost ? QStringLiteral("Y") : QStringLiteral("N"));
      store.SetItem(PageProp::DocNoNewPage, settings.DocNoNewPage);
      store.SetItem(PageProp::AutoLinkIgnore, settings.AutoLinkIgnore);
      PreparePageStoreForTopicSave(store, id);
      const bool heading = row.FieldByName(QStringLiteral("PageType")).AsString() == QLatin1String("H");
      // Ghost is tested first, so a ghost heading gets 46, not 1.
      const int image = settings.Ghost ? 46 : heading ? 1 : 9;
      const auto& x = settings.Exclusions;
      // Values bind by position: x[0] to x[7] must stay in the column order used here.
      db.Execute(QStringLiteral("UPDATE Topics SET Properties = ?, ImageIndex = ?, Completed = ?, ExcludeHtmlHelp = ?, "
                                "ExcludeWinHelp = ?, ExcludeWebsiteHelp = ?, ExcludePrintable = ?, ExcludeRTF = ?, "
                                "ExcludePDF = ?, ExcludePocketPC = ?, ExcludeWxWidgets = ? WHERE ID = ?"),
                 {store.ToStoredBytes(), image, settings.Locked, x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7], id});
      // An id listed twice is written and counted twice.
      ++written;
    }
    return written;
  });
}

}  // namespace zeruzi
