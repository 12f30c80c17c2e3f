// document_test_folders.h
//
// What the document-output fixtures share: the compiled documents go into
// the test's own folder, and a fixture that wants every page on a sheet of
// its own stores the page-break boxes as the compile dialog stores them ticked.
#pragma once

#include <QString>

#include "app/plini.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi::test {

inline void UseDocumentFolders(const QString& root) {
  plIni.DirPDF = root + QStringLiteral("/out/pdf");
  plIni.DirDoc = root + QStringLiteral("/out/doc");
}

inline void ForgetDocumentFolders() {
  plIni.DirPDF.clear();
  plIni.DirDoc.clear();
}

inline void StoreEveryPageOnItsOwnSheet(Tdm& module) {
  module.SetProjectProperty(ProjectProp::DocHeadingsNewPage, QStringLiteral("Yes"));
  module.SetProjectProperty(ProjectProp::DocTopicsNewPage, QStringLiteral("Yes"));
  module.SetProjectProperty(ProjectProp::DocFirstTopicNewPage, QStringLiteral("Y"));
}

}  // namespace zeruzi::test
