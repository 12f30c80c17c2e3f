// referenced_compile_source.cpp
#include "import/referenced_compile_source.h"

#include "app/diagnostic_log.h"
#include "import/tq_dm2.h"
#include "import/tq_referenced_pages.h"
#include "platform/db/dataset.h"
#include "store/tq_dm.h"

namespace zeruzi {
namespace {

// The object either borrows the main window's dm2 or owns a private Tdm2, and second points at
// whichever is in use. A borrowed module outlives this object, so the destructor must undo what
// was opened here for one compile, the translations, and leaves the rest of dm2 alone.
class TDm2ReferencedProjects : public TReferencedProjects {
 public:
  explicit TDm2ReferencedProjects(Tdm& module) : store(module) {
    if (dm2) {
      second = dm2;
    } else {
      own = std::make_unique<Tdm2>(nullptr, &module);
      second = own.get();
    }
  }

  bool Open() override { return second->OpenReferencedProjects(); }

  QVariant CurrentValue(int registerId, int referencedId, bool topics, const QString& field) override {
    return CurrentReferencedValue(*second, registerId, referencedId, topics, field);
  }

  QVariant CurrentTranslatedValue(int registerId, int referencedId, const QString& language,
                                  const QString& field) override {
    try {
      // The translations are opened for one language at a time, once.
      if (translationsOpen != language) {
        second->OpenReferencedTrProjects(language);
        // The language is noted after the open has returned, so when opening "fr" throws, the next
        // call for "fr" tries again instead of reading sets that were never opened.
        translationsOpen = language;
      }
      zdb::TDataSet* rows = second->GetTrReferencedDataSet(registerId, true);
      // An invalid QVariant stands for all three cases: no data set, a closed one, or no row with
      // that ID.
      if (!rows || !rows->Active() || !rows->Locate(QStringLiteral("ID"), referencedId)) return {};
      zdb::TField* value = rows->FindField(field);
      return value ? value->Value() : QVariant();
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("CurrentTranslatedValue exception: ") + QString::fromUtf8(e.what()));
      return {};
    }
  }

  ~TDm2ReferencedProjects() override {
    if (!translationsOpen.isNull()) second->CloseReferencedTrProjects();
  }

  zdb::TDataSet* Links(int registerId) override {
    zdb::TDataSet* links = second->GetReferencedLinksDataSet(registerId);
    // A closed set is reported as null too, so the caller needs one check before it uses the
    // result.
    return links && links->Active() ? links : nullptr;
  }

  QHash<int, QString> ProjectFiles() override {
    QHash<int, QString> files;
    try {
      // A query of its own: the register's data set may be bound to a window.
      zdb::TADODataSet rows(nullptr, QStringLiteral("dsReferencedFolders"));
      rows.SetConnection(store.db);
      rows.SetCommandText(QStringLiteral("select ID, FolderPath, FolderPath2 from ProjectRegister"));
      rows.Open();
      for (rows.First(); !rows.Eof(); rows.Next()) {
        const QString path = Tdm2::RegisteredPath(rows);
        // Rows without a path are left out. When reading throws halfway, the files collected up to
        // then are still returned.
        if (!path.isEmpty()) files.insert(rows.FieldByName(QStringLiteral("ID")).AsInteger(), path);
      }
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("ProjectFiles exception: ") + QString::fromUtf8(e.what()));
    }
    return files;
  }

 private:
  Tdm& store;
  Tdm2* second = nullptr;
  std::unique_ptr<Tdm2> own;
  QString translationsOpen;  // the language whose translations are open, or null
};

}  // namespace

std::unique_ptr<TReferencedProjects> ReferencedProjectsForCompile(Tdm& module) {
  return std::make_unique<TDm2ReferencedProjects>(module);
}

}  // namespace zeruzi
