// tr_list_core.h
//
// The rows behind a translation list (help windows, index keywords, project
// strings) of the loaded language: reading the list, loading one item's
// original beside its translation, writing back what changed, and moving an
// item between red, amber and green while the language's status counters
// follow. A kind of list is a table of field names, so each list shares one
// routine for every step. No widgets: the views in ui/ sit on top.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zdb {
class TDataSet;
}

namespace zeruzi {

class Tdm;
class TVTreeModel;

// What typing into a translation does to the item's status.
enum class TTrTypingRule {
  None,
  // A saved change to a red item turns it amber (help windows).
  SavedRedTurnsAmber,
  // The first key turns an item that is not green green (index, strings).
  KeyTurnsGreen,
};

struct TTrListText {
  const char* translated;
  const char* original;
};

struct TTrListKind {
  const char* key;            // a name for the log ("Windows", "Index", "Strings")
  zdb::TDataSet* (*dataSet)(Tdm&);
  const char* nameField;      // column after Status
  const char* secondField;    // the original shown as a third column, or nullptr
  const char* counterPrefix;  // TranslatedStatus fields prefix + R, A, G
  QList<TTrListText> texts;
  TTrTypingRule typing;
  // The list shows the first translation as its own column (strings), held
  // in the node's ExtraText.
  bool listsTranslation = false;
  // The translator's notes of an item (a stored page document), or nullptr.
  const char* notesField = nullptr;
};

const TTrListKind& TrWindowsListKind();
const TTrListKind& TrIndexListKind();
const TTrListKind& TrStringsListKind();
// The variables: their values are rich-text documents (TTrVariableStore), so
// the kind has no line texts.
const TTrListKind& TrVariablesListKind();

// The longest text a translation field keeps.
constexpr int kTrListTextLimit = 255;

struct TTrListRow {
  int id = 0;
  QString name;
  QString second;
  QString revision;
  int status = 0;
};

struct TTrListItem {
  int id = 0;
  QString name;
  QString revision;
  int status = 0;
  QStringList translated;  // in the order of the kind's texts
  QStringList original;
  QByteArray notes;  // the kind's notesField
};

class TTrListStore {
 public:
  TTrListStore(Tdm& dm, const TTrListKind& kind) : FDm(dm), FKind(kind) {}
  const TTrListKind& Kind() const { return FKind; }

  // Every row of the open language, in the data set's order; empty when the
  // data set is closed.
  QList<TTrListRow> Rows() const;
  // The list's loader: one flat node per row of the open language, in the
  // data set's order, with the record the views show (TableID, Title,
  // OriginalTitle, TrRevision, ImageIndex = status). Empties the tree when the
  // data set is closed.
  void LoadTree(TVTreeModel& tree) const;
  // The item's texts, or nothing when its row is gone.
  std::optional<TTrListItem> Load(int id) const;
  // Writes the translations (each cut to kTrListTextLimit) and the revision
  // when any of them differs from the row. True when the row was written.
  // Never changes the status, except by the kind's SavedRedTurnsAmber rule;
  // statusAfter gets the item's status after the save.
  bool Save(int id, const QStringList& translated, const QString& revision, int* statusAfter = nullptr);
  // Moves the item to status 0, 1 or 2: the old status's counter falls by one,
  // the new one's rises by one (the same status leaves them alone). False when
  // the row is gone or the status is out of range.
  bool SetStatus(int id, int status);
  // Index: a keyword turned green gives its translation to the first of its
  // keyword-to-page links (the first TranslatedKeysTopics row with the same
  // original keyword, compared exactly); the others keep theirs. False when
  // there is no such link.
  bool CopyKeywordToFirstLink(int id);
  // The language's red, amber and green counters of this kind.
  void Counters(int& red, int& amber, int& green) const;

 private:
  bool Locate(int id) const;
  Tdm& FDm;
  const TTrListKind& FKind;
};

}  // namespace zeruzi
