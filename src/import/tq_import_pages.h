// tq_import_pages.h
//
// Import of pages from another project as copies: each chosen topic and popup
// becomes a new page of the open project with its fields and documents; its
// help id and context string stay when they are free and are replaced when
// they clash; the parent-child structure among the imported pages stays; the
// hyperlinks of the documents get rows in the open project's Links and the
// variables they use are defined when missing. Keywords, search keys, status
// and references are not carried across. The dialog that picks the source
// and the pages is the form's; it opens the source with
// Tdm2::OpenImportProjectDatabase and calls this.
#pragma once

#include <QList>

namespace zeruzi {

class Tdm;
class Tdm2;

struct TImportPagesRequest {
  // IDs in the source project, topics in tree order (parents first).
  QList<int> topicIds;
  QList<int> popupIds;
};

struct TImportPagesResult {
  QList<int> newTopicIds;
  QList<int> newPopupIds;
};

// source: a Tdm2 whose import project (db3 and its data sets) is open.
TImportPagesResult ImportPagesFromProject(Tdm& store, Tdm2& source, const TImportPagesRequest& request);

}  // namespace zeruzi
