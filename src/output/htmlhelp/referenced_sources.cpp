// referenced_sources.cpp
//
// Pages another project owns: a referenced page is written from that
// project's current document, its hyperlinks are LinkIDs of that project's
// Links table, and its pictures come from that project's Images folder. The
// projects are reached through the slots of the second data module, which
// opens them read-only; when one cannot be read, the page falls back to the
// copy this project keeps of it. Where the page pass and the control writer
// use these is in page_pass.cpp and page_controls.cpp.
#include <QFileInfo>

#include "app/diagnostic_log.h"
#include "import/tq_dm2.h"
#include "import/tq_referenced_pages.h"
#include "output/htmlhelp/htmlhelp_compiler.h"
#include "platform/db/dataset.h"
#include "store/tq_dm.h"

namespace zeruzi {

void THtmlHelpCompiler::OpenReferencedProjects() {
  FReferencedProjectsOpen = false;
  FReferencedImageSources.clear();
  if (dm2) {
    FReferenced = dm2;
  } else {
    // A compile without a main window has no dm2; the slots it opens close
    // with this compiler.
    if (!FOwnReferenced) FOwnReferenced = std::make_unique<Tdm2>(nullptr, &dm);
    FReferenced = FOwnReferenced.get();
  }
  FReferencedProjectsOpen = FReferenced->OpenReferencedProjects();
  try {
    // Taken from a query of its own: the register's data set may be bound to a window.
    zdb::TADODataSet rows(nullptr, QStringLiteral("dsReferencedFolders"));
    rows.SetConnection(dm.db);
    rows.SetCommandText(QStringLiteral("select ID, FolderPath, FolderPath2 from ProjectRegister"));
    rows.Open();
    for (rows.First(); !rows.Eof(); rows.Next()) {
      const QString path = Tdm2::RegisteredPath(rows);
      if (path.isEmpty()) continue;
      FReferencedImageSources.insert(rows.FieldByName(QStringLiteral("ID")).AsInteger(),
                                     QFileInfo(path).absolutePath() + QStringLiteral("/Images"));
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("OpenReferencedProjects exception: ") + QString::fromUtf8(e.what()));
  }
}

QVariant THtmlHelpCompiler::ReferencedValue(int registerId, int referencedId, bool topics, const QString& field) {
  if (!FReferencedProjectsOpen || !FReferenced || registerId < 1) return {};
  return CurrentReferencedValue(*FReferenced, registerId, referencedId, topics, field);
}

zdb::TDataSet* THtmlHelpCompiler::ReferencedLinks(int registerId) {
  if (!FReferencedProjectsOpen || !FReferenced || registerId < 1) return nullptr;
  zdb::TDataSet* links = FReferenced->GetReferencedLinksDataSet(registerId);
  return links && links->Active() ? links : nullptr;
}

QString THtmlHelpCompiler::ReferencedImagesSource(int registerId) { return FReferencedImageSources.value(registerId); }

QString THtmlHelpCompiler::ReferencedImagesFolder(int registerId) {
  return QStringLiteral("Images/Referenced0") + QString::number(registerId) + QStringLiteral("Images");
}

}  // namespace zeruzi
