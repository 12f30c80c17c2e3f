// tq_dm_ids.cpp
//
// Help ids, context strings, a page's keywords and link rows: the identifiers
// by which the rest of the program and the compiled help address pages.
// Lookups go through LocateW, so context strings compare without regard to
// case as the database compares them.
#include "store/tq_dm.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/contextstrings.h"
#include "app/diagnostic_log.h"
#include "platform/db/locatew.h"
#include "platform/sys/codepage.h"
#include "platform/ui/modal.h"
#include "store/property_indexes.h"

namespace zeruzi {

namespace {

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

bool Editing(const zdb::TDataSet& d) {
  return d.State() == zdb::DsState::Edit || d.State() == zdb::DsState::Insert || d.State() == zdb::DsState::SetKey;
}

int NextId(Tdm& module, const QString& counter, const QString& table, const QString& logName) {
  try {
    int n = module.ds->FieldByName(counter).AsInteger() + 1;
    while (zdb::LocateW(*module.db, *module.dsFind, table, QStringLiteral("HelpID"), n)) ++n;
    if (!Editing(*module.ds)) module.ds->Edit();
    module.ds->FieldByName(counter).SetAsInteger(n);
    module.ds->CheckBrowseMode();
    return n;
  } catch (const std::exception& e) {
    MainLog().LogError(logName + QStringLiteral(" exception: ") + What(e));
    return 0;
  }
}

}  // namespace

int Tdm::GetNextHelpID() {
  return NextId(*this, QStringLiteral("NextHelpID"), QStringLiteral("Topics"), QStringLiteral("GetNextHelpID"));
}

int Tdm::GetNextPopupHelpID() {
  return NextId(*this, QStringLiteral("NextPopupHelpID"), QStringLiteral("Popups"), QStringLiteral("GetNextPopupHelpID"));
}

QString Tdm::GetContextString(const QString& title, const QString& fallback) {
  try {
    MainLog().LogMessage(QStringLiteral("Original Context String = ") + title);
    QString cs = ParseContextString(title);
    if (cs.isEmpty()) cs = fallback;
    return GetUniqueContextString(cs);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("GetContextString exception: ") + What(e));
    return {};
  }
}

// A candidate free among popups is checked against the pages again: both
// tables share one name space (file names, link targets).
QString Tdm::GetUniqueContextString(const QString& proposed) {
  try {
    QString candidate = proposed;
    int number = 0;
    const QString cs = QStringLiteral("ContextString");
    for (;;) {
      while (zdb::LocateW(*db, *dsFind, QStringLiteral("Topics"), cs, candidate)) {
        candidate = proposed + QString::number(++number);
      }
      bool movedByPopups = false;
      while (zdb::LocateW(*db, *dsFind, QStringLiteral("Popups"), cs, candidate)) {
        candidate = proposed + QString::number(++number);
        movedByPopups = true;
      }
      if (!movedByPopups) break;
    }
    return candidate;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("GetUniqueContextString exception: ") + What(e));
    return proposed;
  }
}

namespace {

// The keyword tree as the index pane shows it: rows read in the pane's order,
// each under its parent after the siblings read before it, rows whose parent
// never comes (or would close a cycle) at the end of the top level, siblings
// sorted by their text when the index sorts itself.
struct KeywordTree {
  struct Node {
    qint64 id = 0;
    QString keyword;
    int parent = -1;  // index into nodes, -1 at the top level
    std::vector<int> children;
  };
  std::vector<Node> nodes;
  std::vector<int> roots;
  // Each text's first node in tree order, by the text: its parent's text
  // ("" at the top level).
  QHash<QString, QString> firstParent;
};

KeywordTree ReadKeywordTree(Tdm& module, bool sortedByText) {
  KeywordTree tree;
  zdb::TADOQuery& q = *module.qGeneric2;
  q.Close();
  q.SetCommandText(QStringLiteral("select ID, ParentID, Keyword from Keys order by ParentID, Sequence"));
  q.Open();
  std::vector<qint64> parentKeys;
  QHash<qint64, int> byId;
  for (q.First(); !q.Eof(); q.Next()) {
    KeywordTree::Node n;
    n.id = q.FieldByName(QStringLiteral("ID")).AsLargeInt();
    n.keyword = q.FieldByName(QStringLiteral("Keyword")).AsString();
    const zdb::TField& parent = q.FieldByName(QStringLiteral("ParentID"));
    parentKeys.push_back(parent.IsNull() ? 0 : parent.AsLargeInt());
    if (!byId.contains(n.id)) byId.insert(n.id, int(tree.nodes.size()));
    tree.nodes.push_back(std::move(n));
  }
  q.Close();
  const auto isAncestor = [&tree](int ancestor, int node) {
    for (int p = tree.nodes[size_t(node)].parent; p >= 0; p = tree.nodes[size_t(p)].parent) {
      if (p == ancestor) return true;
    }
    return false;
  };
  std::vector<int> orphans;
  for (int i = 0; i < int(tree.nodes.size()); ++i) {
    const qint64 key = parentKeys[size_t(i)];
    if (key == 0 || key == tree.nodes[size_t(i)].id) {
      tree.roots.push_back(i);
      continue;
    }
    const int p = byId.value(key, -1);
    if (p < 0 || p == i || isAncestor(i, p)) {
      orphans.push_back(i);
      continue;
    }
    tree.nodes[size_t(i)].parent = p;
  }
  // Children in read order: the pane attaches each row after the siblings read before it.
  for (int i = 0; i < int(tree.nodes.size()); ++i) {
    if (const int p = tree.nodes[size_t(i)].parent; p >= 0) tree.nodes[size_t(p)].children.push_back(i);
  }
  tree.roots.insert(tree.roots.end(), orphans.begin(), orphans.end());
  if (sortedByText) {
    const auto byText = [&tree](int a, int b) {
      return CompareText(tree.nodes[size_t(a)].keyword, tree.nodes[size_t(b)].keyword) < 0;
    };
    std::stable_sort(tree.roots.begin(), tree.roots.end(), byText);
    for (KeywordTree::Node& n : tree.nodes) std::stable_sort(n.children.begin(), n.children.end(), byText);
  }
  // One walk in tree order (parents before their children) keeps each text's first node.
  std::vector<int> stack(tree.roots.rbegin(), tree.roots.rend());
  while (!stack.empty()) {
    const KeywordTree::Node& n = tree.nodes[size_t(stack.back())];
    stack.pop_back();
    if (!tree.firstParent.contains(n.keyword))
      tree.firstParent.insert(n.keyword, n.parent < 0 ? QString() : tree.nodes[size_t(n.parent)].keyword);
    stack.insert(stack.end(), n.children.rbegin(), n.children.rend());
  }
  return tree;
}

// The parent keyword of the first node, in tree order, whose text is
// keyword; "" for a top-level keyword or none.
QString KeysParent(const KeywordTree& tree, const QString& keyword) { return tree.firstParent.value(keyword); }

// The keyword tree, read again only when the project database may have
// changed since it was last read: a compile asks for every page's keywords,
// and reading the whole tree for each would grow with pages times keywords.
// Nothing written through this connection (its change count), nothing
// committed by another (the data version), and the same file unchanged on
// disk (for a connection opened anew) mean the same Keys table. The sort
// switch is a project property, held in memory until the project is saved.
struct KeywordTreeCache {
  const Tdm* module = nullptr;
  bool sortedByText = false;
  sqlite3* handle = nullptr;
  sqlite3_int64 changes = -1;
  int dataVersion = -1;
  QString file;
  qint64 fileSize = -1;
  QDateTime fileTime;
  std::shared_ptr<const KeywordTree> tree;
};

// readIfChanged false: nullptr when the tree kept is not known to hold.
std::shared_ptr<const KeywordTree> CachedKeywordTree(Tdm& module, bool readIfChanged) {
  static KeywordTreeCache cache;
  const bool sortedByText = module.GetProjectProperty(ProjectProp::AutoSortIndex) == QStringLiteral("Yes");
  sqlite3* handle = module.db ? module.db->Handle() : nullptr;
  if (!handle) return readIfChanged ? std::make_shared<const KeywordTree>(ReadKeywordTree(module, sortedByText)) : nullptr;
  int dataVersion = -1;
  sqlite3_file_control(handle, "main", SQLITE_FCNTL_DATA_VERSION, &dataVersion);
  const char* name = sqlite3_db_filename(handle, "main");
  const QString file = name ? QString::fromUtf8(name) : QString();
  const QFileInfo info(file);
  const bool same = cache.tree && cache.module == &module && cache.sortedByText == sortedByText && cache.handle == handle &&
                    cache.changes == sqlite3_total_changes64(handle) && cache.dataVersion == dataVersion &&
                    !file.isEmpty() && cache.file == file && cache.fileSize == info.size() &&
                    cache.fileTime == info.lastModified();
  if (same) return cache.tree;
  if (!readIfChanged) return nullptr;
  auto tree = std::make_shared<const KeywordTree>(ReadKeywordTree(module, sortedByText));
  // Reading the tree writes nothing: the counts taken now hold for it.
  cache = {&module, sortedByText, handle, sqlite3_total_changes64(handle), dataVersion, file, info.size(), info.lastModified(), tree};
  return tree;
}

// The same for one keyword. A tree kept from an unchanged database answers
// at once. Otherwise a text held by one Keys row names its parent row
// directly, and the whole tree is read (and kept) only for a text that
// several rows hold: a text shared by many pages' keywords would otherwise
// fetch all its rows for every page.
QString KeysParent(Tdm& module, std::shared_ptr<const KeywordTree>& tree, const QString& keyword) {
  if (!tree) tree = CachedKeywordTree(module, false);
  if (tree) return KeysParent(*tree, keyword);
  zdb::TADOQuery& q = *module.qGeneric2;
  q.Close();
  q.SetCommandText(QStringLiteral("select ID, ParentID, Keyword from Keys where Keyword=:X"));
  q.Parameters().ParamByName(QStringLiteral("X")).SetValue(keyword);
  q.Open();
  int matches = 0;
  qint64 parentId = 0;
  for (q.First(); !q.Eof(); q.Next()) {
    if (q.FieldByName(QStringLiteral("Keyword")).AsString() != keyword) continue;
    ++matches;
    const zdb::TField& parent = q.FieldByName(QStringLiteral("ParentID"));
    const qint64 id = q.FieldByName(QStringLiteral("ID")).AsLargeInt();
    parentId = parent.IsNull() || parent.AsLargeInt() == id ? 0 : parent.AsLargeInt();
  }
  q.Close();
  if (matches > 1) {
    tree = CachedKeywordTree(module, true);
    return KeysParent(*tree, keyword);
  }
  if (parentId == 0) return {};
  q.SetCommandText(QStringLiteral("select Keyword from Keys where ID=:X"));
  q.Parameters().ParamByName(QStringLiteral("X")).SetValue(parentId);
  q.Open();
  const QString parent = q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("Keyword")).AsString();
  q.Close();
  return parent;
}

// The keywords of a page (its KeysTopics rows), in table order.
QStringList KeywordsOfPage(Tdm& module, const QString& contextString) {
  zdb::TADOQuery& q = *module.qGeneric;
  q.Close();
  q.SetConnection(module.db);
  q.SetCommandText(QStringLiteral("select * from KeysTopics where ContextString=:X"));
  q.Parameters().ParamByName(QStringLiteral("X")).SetValue(contextString);
  q.Open();
  QStringList keywords;
  for (q.First(); !q.Eof(); q.Next()) keywords << q.FieldByName(QStringLiteral("Keyword")).AsString();
  q.Close();
  return keywords;
}

}  // namespace

QString Tdm::GetKeywords(const QString& contextString, bool translated) {
  try {
    QString result;
    const QStringList keywords = KeywordsOfPage(*this, contextString);
    std::shared_ptr<const KeywordTree> tree;
    for (const QString& k : keywords) {
      if (!translated) {
        const QString parent = KeysParent(*this, tree, k);
        result += (parent.isEmpty() ? QString() : parent + u':') + k + u';';
        continue;
      }
      const auto restore = qScopeGuard([this] {
        dsX2->Close();
        dsX2->SetConnection(db);
      });
      // The language's translated keys, as its index view lists them.
      const auto translation = [this](const QString& original, QString* found) {
        dsX2->Close();
        dsX2->SetConnection(dbTr);
        dsX2->SetCommandText(QStringLiteral("select * from TranslatedKeys where TrLanguage=:X AND KeywordOriginal=:Y"));
        dsX2->Parameters().ParamByName(QStringLiteral("X")).SetValue(mw.fldTrLanguage);
        dsX2->Parameters().ParamByName(QStringLiteral("Y")).SetValue(original);
        dsX2->Open();
        if (dsX2->IsEmpty()) return QString();
        if (found) *found = dsX2->FieldByName(QStringLiteral("KeywordOriginal")).AsString();
        return dsX2->FieldByName(QStringLiteral("KeywordTranslated")).AsString();
      };
      QString o;
      const QString t = translation(k, &o);
      QString prefix;
      const QString parent = o.isEmpty() ? QString() : KeysParent(*this, tree, o);
      if (!parent.isEmpty()) {
        const QString translatedParent = translation(parent, nullptr);
        if (!translatedParent.isEmpty()) prefix = translatedParent + u':';
      }
      result += prefix + t + u';';
    }
    if (result.size() > 1) result.chop(1);
    return result;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("GetKeywords exception: ") + What(e));
    return {};
  }
}

int Tdm::TotalKeywordsForTopic(const QString& contextString) {
  try {
    const QStringList keywords = KeywordsOfPage(*this, contextString);
    if (keywords.isEmpty()) MainLog().LogWarning(QStringLiteral("No results from query!"));
    const QString joined = keywords.join(u';');
    if (joined.size() >= 256 && GetProjectProperty(ProjectProp::KeywordsTooLong).isEmpty()) {
      SetProjectProperty(ProjectProp::KeywordsTooLong, QStringLiteral("Y"));
    }
    if (Editing(*dsT)) dsT->Post();
    const auto store = [&joined](zdb::TDataSet& d) {
      d.Edit();
      d.FieldByName(QStringLiteral("SearchKeys")).SetAsString(joined.left(255));
      d.Post();
    };
    if (dsT->Active() && dsT->Locate(QStringLiteral("ContextString"), contextString)) {
      store(*dsT);
      MainLog().LogMessage(QStringLiteral("Saved all keywords: ") + joined);
    } else if (zdb::LocateW(*db, *dsFind, QStringLiteral("Topics"), QStringLiteral("ContextString"), contextString)) {
      store(*dsFind);
      MainLog().LogMessage(QStringLiteral("UNICODE: Saved all keywords: ") + joined);
    }
    return int(joined.size());
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TotalKeywordsForTopic exception: ") + What(e));
    return 0;
  }
}

int Tdm::GetNewLinkID(const QString& linkFromCS, const QString& linkToCS, const QString& linkType,
                      const QString& helpFile, const QString& window, const QString& frame, const QString& bookmark,
                      const QString& htmlPopupWidth) {
  bool began = false;
  // While dsLinks has not read its rows, the new row goes in through a cursor
  // over no rows: reading every link of a large project to add one would cost
  // the first new link of a session as much as the opening saved, and dsLinks
  // reads the new row with the others when first used. Once read, dsLinks
  // takes the row itself and stays current.
  zdb::TADODataSet fresh(nullptr, QStringLiteral("dsNewLink"));
  zdb::TDataSet* rows = dsLinks;
  try {
    db->BeginTrans();
    began = true;
    if (!dsLinks->RowsRead()) {
      fresh.SetConnection(db);
      fresh.SetCommandText(QStringLiteral("select * from Links where LinkID=0"));
      fresh.Open();
      rows = &fresh;
    }
    rows->Append();
    rows->FieldByName(QStringLiteral("LinkFromCS")).SetAsString(linkFromCS);
    rows->FieldByName(QStringLiteral("LinkToCS")).SetAsString(linkToCS);
    rows->FieldByName(QStringLiteral("LinkType")).SetAsString(linkType);
    rows->FieldByName(QStringLiteral("HelpFile")).SetAsString(helpFile);
    rows->FieldByName(QStringLiteral("Window")).SetAsString(window);
    rows->FieldByName(QStringLiteral("Frame")).SetAsString(frame);
    rows->FieldByName(QStringLiteral("Bookmark")).SetAsString(bookmark);
    rows->FieldByName(QStringLiteral("HtmlPopupWidth")).SetAsString(htmlPopupWidth);
    rows->Post();
    const int id = rows->FieldByName(QStringLiteral("LinkID")).AsInteger();
    db->CommitTrans();
    return id;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("GetNewLinkID exception: ") + What(e));
    try {
      if (rows->State() == zdb::DsState::Insert) rows->Cancel();
      if (began && db->InTransaction()) db->RollbackTrans();
    } catch (const std::exception& again) {
      MainLog().LogError(QStringLiteral("GetNewLinkID rollback exception: ") + What(again));
    }
    MainLog().LogWarning(QStringLiteral("Rolled Back Transaction"));
    return 0;
  }
}

bool Tdm::GetTopicFromTable(int id) {
  try {
    if (qT->Active() && Editing(*qT)) {
      try {
        qT->Post();
      } catch (const std::exception& e) {
        MainLog().LogError(QStringLiteral("GetTopicFromTable post: ") + What(e));
        qT->Cancel();
      }
    }
    qT->Close();
    qT->SetCommandText(QStringLiteral("SELECT * FROM Topics WHERE ID = ") + QString::number(id));
    qT->Open();
    if (qT->RecordCount() == 1) return true;
    ShowMessage(QStringLiteral("It appears that this Topic has been deleted by another user."));
    MainLog().LogMessage(QStringLiteral("WARNING! This topic has been deleted by another user: ") + QString::number(id));
    return false;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("EXCEPTION: GetTopicFromTable: ") + What(e));
    return false;
  }
}

void Tdm::StripOutAnyWindowReferencesFromImportedWinHelpProjects() {
  try {
    // Links written since the rows were read (an import adds them by
    // statement) must be seen too.
    if (dsLinks->Active()) dsLinks->Requery();
    else dsLinks->Open();
    for (dsLinks->First(); !dsLinks->Eof(); dsLinks->Next()) {
      const QString target = dsLinks->FieldByName(QStringLiteral("LinkToCS")).AsString();
      const qsizetype at = target.indexOf(u'>');
      if (at < 0) continue;
      dsLinks->Edit();
      dsLinks->FieldByName(QStringLiteral("Window")).SetAsString(target.mid(at + 1));
      dsLinks->FieldByName(QStringLiteral("LinkToCS")).SetAsString(target.left(at));
      dsLinks->Post();
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("StripOutAnyWindowReferencesFromImportedWinHelpProjects exception: ") + What(e));
  }
}

}  // namespace zeruzi
