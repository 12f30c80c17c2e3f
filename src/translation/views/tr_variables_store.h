// tr_variables_store.h
//
// The variables of the loaded language: each variable's value is a rich-text
// document, its translation beside the original. Rows, statuses and counters
// are those of every translation list (TTrListStore over the variables kind);
// this adds reading both documents and writing the translation back.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include "translation/lists/tr_list_core.h"

namespace zeruzi {

// A stored translation larger than this is rewritten without its unused
// styles on the next save, even when nothing else changed.
constexpr qsizetype kTrDocumentReduceAbove = 100000;

struct TTrVariableItem {
  int id = 0;
  QString name;
  QString revision;
  int status = 0;
  QByteArray translated;
  QByteArray original;
};

class TTrVariableStore {
 public:
  explicit TTrVariableStore(Tdm& dm) : FDm(dm), FList(dm, TrVariablesListKind()) {}
  TTrListStore& List() { return FList; }

  std::optional<TTrVariableItem> Load(int id) const;
  // Writes the revision and, when document is given, the translation. Nothing
  // is written when neither differs from the row (a given document always
  // counts as a change: the editor says it was modified). True when written.
  bool Save(int id, const QByteArray* document, const QString& revision);

 private:
  Tdm& FDm;
  TTrListStore FList;
};

}  // namespace zeruzi
