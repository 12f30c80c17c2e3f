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
// Tdm2::OpenImportProjectDatabase (or OpenTrImportProjectDatabase for a
// translation) and calls this.
#pragma once

#include <QList>

namespace zeruzi {

class Tdm;
class Tdm2;

struct TImportPagesRequest {
  // IDs in the source project, topics in tree order (parents first).
  QList<int> topicIds;
  QList<int> popupIds;
  // The source is a translation database (Tdm2's db4): titles, bodies and
  // variable values are the translated ones and the fields only a project
  // has are left out. Links and conditions are looked up in the project it
  // belongs to when Tdm2::OpenTrImportBaseProject found it; otherwise links
  // keep their numbers and condition markers stay as they are.
  bool translation = false;
};

struct TImportPagesResult {
  QList<int> newTopicIds;
  QList<int> newPopupIds;
  // An error outside a page's own copy ended the import (logged); the pages
  // posted before it stay.
  bool failed = false;
};

// source: a Tdm2 whose import project (db3 and its data sets) is open, or
// for a translation, its translation to import (db4).
TImportPagesResult ImportPagesFromProject(Tdm& store, Tdm2& source, const TImportPagesRequest& request);

}  // namespace zeruzi
