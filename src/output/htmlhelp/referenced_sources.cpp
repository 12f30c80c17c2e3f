// referenced_sources.cpp
//
// Pages another project owns: a referenced page is written from that
// project's current document, its hyperlinks are LinkIDs of that project's
// Links table, and its pictures come from that project's Images folder. The
// projects are reached through the referenced-projects source start-up puts
// in the hooks, which opens them read-only; when one cannot be read, or no
// source is set, the page falls back to the copy this project keeps of it.
// Where the page pass and the control writer use these is in page_pass.cpp
// and page_controls.cpp.
#include <QFileInfo>

#include "output/htmlhelp/htmlhelp_compiler.h"

namespace zeruzi {

void THtmlHelpCompiler::OpenReferencedProjects() {
  FReferencedProjectsOpen = false;
  FReferencedImageSources.clear();
  if (!FReferenced && Hooks.ReferencedProjects) FReferenced = Hooks.ReferencedProjects(dm);
  if (!FReferenced) return;
  FReferencedProjectsOpen = FReferenced->Open();
  const QHash<int, QString> files = FReferenced->ProjectFiles();
  for (auto it = files.cbegin(); it != files.cend(); ++it)
    FReferencedImageSources.insert(it.key(), QFileInfo(it.value()).absolutePath() + QStringLiteral("/Images"));
}

QVariant THtmlHelpCompiler::ReferencedValue(int registerId, int referencedId, bool topics, const QString& field) {
  if (!FReferencedProjectsOpen || !FReferenced || registerId < 1) return {};
  return FReferenced->CurrentValue(registerId, referencedId, topics, field);
}

zdb::TDataSet* THtmlHelpCompiler::ReferencedLinks(int registerId) {
  if (!FReferencedProjectsOpen || !FReferenced || registerId < 1) return nullptr;
  return FReferenced->Links(registerId);
}

QString THtmlHelpCompiler::ReferencedImagesSource(int registerId) { return FReferencedImageSources.value(registerId); }

QString THtmlHelpCompiler::ReferencedImagesFolder(int registerId) {
  return QStringLiteral("Images/Referenced0") + QString::number(registerId) + QStringLiteral("Images");
}

}  // namespace zeruzi
