// translated_output.cpp
//
// What a translation compile of the HTML Help output (and of the web site,
// whose pages this pass writes) takes from the language database: the
// TranslatedProject row (help title, font, language id), the translated page
// titles and output flags, and the translated keyword texts.
// The writers of the contents, index, project and page files read them from
// the compiler's trees, so one writer serves both the project's own output
// and a translation's. A page or keyword without a translated row keeps the
// project's text: the language is expected to hold a row for each, and a
// missing one must not leave an entry without a name.
#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>

#include "app/charsets.h"
#include "app/diagnostic_log.h"
#include "output/htmlhelp/htmlhelp_compiler.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// The language's rows; TranslatedProject lives in the project database, the
// other Translated* tables in the language's own.
std::unique_ptr<zdb::TADODataSet> OpenTranslated(Tdm& module, const QString& language, const QString& sql,
                                                 bool projectDatabase = false) {
  auto rows = std::make_unique<zdb::TADODataSet>(nullptr, QStringLiteral("dsHtmlHelpTranslated"));
  rows->SetConnection(projectDatabase ? module.db : module.dbTr);
  rows->SetCommandText(sql);
  rows->Parameters().ParamByName(QStringLiteral("L")).SetValue(language);
  rows->Open();
  return rows;
}

}  // namespace

void SortTranslatedKeywords(std::vector<THtmlHelpKeyword>& keywords) {
  // Rebuild the nesting from the levels, sort every level, then walk it depth
  // first keeping the first of each text.
  struct TNode {
    int keyword = -1;
    std::vector<int> children;
  };
  std::vector<TNode> nodes(1);  // node 0 stands above the top level
  std::vector<int> path{0};
  for (int i = 0; i < int(keywords.size()); ++i) {
    const int level = std::max(0, keywords[size_t(i)].level);
    while (int(path.size()) > level + 1) path.pop_back();
    const int node = int(nodes.size());
    nodes.push_back({i, {}});
    nodes[size_t(path.back())].children.push_back(node);
    path.push_back(node);
  }
  const auto text = [&](int node) {
    const THtmlHelpKeyword& k = keywords[size_t(nodes[size_t(node)].keyword)];
    return (k.shown.isNull() ? k.keyword : k.shown).toCaseFolded();
  };
  for (TNode& node : nodes) {
    std::stable_sort(node.children.begin(), node.children.end(), [&](int a, int b) { return text(a) < text(b); });
  }
  std::vector<THtmlHelpKeyword> result;
  result.reserve(keywords.size());
  QSet<QString> seen;
  struct TFrame { int node; int level; };
  std::vector<TFrame> stack;
  for (auto it = nodes[0].children.rbegin(); it != nodes[0].children.rend(); ++it) stack.push_back({*it, 0});
  while (!stack.empty()) {
    const TFrame f = stack.back();
    stack.pop_back();
    const QString key = text(f.node);
    if (seen.contains(key)) continue;  // goes with its sub-keywords
    seen.insert(key);
    THtmlHelpKeyword k = keywords[size_t(nodes[size_t(f.node)].keyword)];
    k.level = f.level;
    const std::vector<int>& children = nodes[size_t(f.node)].children;
    result.push_back(std::move(k));
    const size_t index = result.size() - 1;
    result[index].hasChildren = false;
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back({*it, f.level + 1});
  }
  // A keyword keeps its list only when one of its sub-keywords stayed.
  for (size_t i = 0; i + 1 < result.size(); ++i) result[i].hasChildren = result[i + 1].level > result[i].level;
  keywords = std::move(result);
}

bool THtmlHelpCompiler::LoadTranslatedProject() {
  FTrProject = {};
  auto row = OpenTranslated(dm, FLanguage, QStringLiteral(
      "select LID, FontName, FontSize, FontCharset, TranslatedHelpTitle from TranslatedProject where TrLanguage=:L"),
      true);
  if (row->Eof()) {
    MainLog().LogError(QStringLiteral("The translation has no project row: ") + FLanguage);
    return false;
  }
  FTrProject.lid = row->FieldByName(QStringLiteral("LID")).AsString().trimmed();
  FTrProject.fontName = row->FieldByName(QStringLiteral("FontName")).AsString();
  FTrProject.fontSize = row->FieldByName(QStringLiteral("FontSize")).AsString();
  FTrProject.fontCharset = row->FieldByName(QStringLiteral("FontCharset")).AsString().trimmed();
  FTrProject.helpTitle = row->FieldByName(QStringLiteral("TranslatedHelpTitle")).AsString();
  MainLog().LogMessage(QStringLiteral("This is a Translation: ") + FLanguage);
  return true;
}

QString THtmlHelpCompiler::FontParamValue() const {
  if (!FLanguage.isEmpty()) {
    if (FTrProject.fontCharset.isEmpty()) return {};
    return FTrProject.fontName + u',' + FTrProject.fontSize + u',' + QString::number(FCharsetNumber);
  }
  if (dm.GetProjectProperty(ProjectProp::CharsetName).isEmpty()) return {};
  return dm.GetProjectProperty(ProjectProp::DialogFontName) + u',' + dm.GetProjectProperty(ProjectProp::DialogFontSize) +
         u',' + QString::number(FCharsetNumber);
}

QSet<int> ApplyTranslatedPages(Tdm& module, const QString& language, THtmlHelpTree& tree) {
  struct TRow {
    QString title;
    bool excludeHtmlHelp = false;
    bool excludeWxWidgets = false;
    bool excludeWebsite = false;
  };
  QHash<int, TRow> pages;
  auto topics = OpenTranslated(module, language, QStringLiteral(
      "select ID, TranslatedTitle, ExcludeHtmlHelp, ExcludeWxWidgets, ExcludeWebsiteHelp from TranslatedTopics "
      "where TrLanguage=:L"));
  for (topics->First(); !topics->Eof(); topics->Next()) {
    pages.insert(topics->FieldByName(QStringLiteral("ID")).AsInteger(),
                 {topics->FieldByName(QStringLiteral("TranslatedTitle")).AsString(),
                  topics->FieldByName(QStringLiteral("ExcludeHtmlHelp")).AsBoolean(),
                  topics->FieldByName(QStringLiteral("ExcludeWxWidgets")).AsBoolean(),
                  topics->FieldByName(QStringLiteral("ExcludeWebsiteHelp")).AsBoolean()});
  }
  // The translation decides which pages its output holds; the project's
  // conditions (Revised) still leave pages out of every language.
  QSet<int> missing;
  for (THtmlHelpPage& page : tree.nodes) {
    const auto row = pages.constFind(page.id);
    if (row == pages.constEnd()) {
      MainLog().LogError(QStringLiteral("Could not find translated ID:") + QString::number(page.id));
      missing.insert(page.id);
      continue;
    }
    if (page.pageType != QLatin1String("I")) page.title = row->title;
    page.excludeHtmlHelp = row->excludeHtmlHelp;
    page.excludeWxWidgets = row->excludeWxWidgets;
    page.excludeWebsite = row->excludeWebsite;
  }
  return missing;
}

void ApplyTranslatedKeywords(Tdm& module, const QString& language, std::vector<THtmlHelpKeyword>& keywords) {
  QHash<int, QString> texts;
  auto keys = OpenTranslated(module, language,
                             QStringLiteral("select ID, KeywordTranslated from TranslatedKeys where TrLanguage=:L"));
  for (keys->First(); !keys->Eof(); keys->Next()) {
    texts.insert(keys->FieldByName(QStringLiteral("ID")).AsInteger(),
                 keys->FieldByName(QStringLiteral("KeywordTranslated")).AsString());
  }
  for (THtmlHelpKeyword& k : keywords) {
    const auto text = texts.constFind(k.id);
    k.shown = text == texts.constEnd() ? k.keyword : *text;
    if (k.shown.isNull()) k.shown = QStringLiteral("");
  }
  SortTranslatedKeywords(keywords);
}

void THtmlHelpCompiler::ApplyTranslationToTrees() {
  ApplyTranslatedPages(dm, FLanguage, FTree);
  ApplyTranslatedKeywords(dm, FLanguage, FKeywords);

  // Popups and window titles are read when their files are written.
  FTrPopups.clear();
  auto popups = OpenTranslated(dm, FLanguage, QStringLiteral(
      "select ID, TranslatedTitle, RVTranslation, ExcludeHtmlHelp, ExcludeWxWidgets, ExcludeWebsiteHelp "
      "from TranslatedPopups where TrLanguage=:L"));
  for (popups->First(); !popups->Eof(); popups->Next()) {
    const auto field = [&](const char* name) -> zdb::TField& { return popups->FieldByName(QString::fromLatin1(name)); };
    FTrPopups.insert(field("ID").AsInteger(), {field("TranslatedTitle").AsString(), field("RVTranslation").AsBytes(),
                                               field("ExcludeHtmlHelp").AsBoolean(), field("ExcludeWxWidgets").AsBoolean(),
                                               field("ExcludeWebsiteHelp").AsBoolean()});
  }
  FTrWindowTitles.clear();
  auto windows = OpenTranslated(dm, FLanguage,
                                QStringLiteral("select Name, TranslatedTitle from TranslatedWindows where TrLanguage=:L"));
  for (windows->First(); !windows->Eof(); windows->Next()) {
    FTrWindowTitles.insert(windows->FieldByName(QStringLiteral("Name")).AsString(),
                           windows->FieldByName(QStringLiteral("TranslatedTitle")).AsString());
  }
}

}  // namespace zeruzi
