// document_contents.cpp
#include "output/document/document_contents.h"

#include "app/diagnostic_log.h"
#include "app/textmarkers.h"
#include "app/ui_texts.h"
#include "compile/compile_session.h"
#include "output/document/document_body.h"
#include "output/document/document_options.h"
#include "output/htmlhelp/htmlhelp_compiler.h"
#include "platform/db/dataset.h"
#include "store/tq_dm.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace zeruzi {

const QString kDocumentIndent = QStringLiteral("    ");

namespace {

// Rows of the project; with translation, of the loaded language's own
// database (its rows of language, the :L parameter).
std::unique_ptr<zdb::TADODataSet> OpenRows(Tdm& module, const QString& sql, bool translation = false,
                                           const QString& language = QString()) {
  // The :L parameter is bound only for a translation, so that SQL must contain it and other SQL
  // must not rely on it. When the translation database is absent or not connected, the query runs
  // on the project's database instead.
  auto rows = std::make_unique<zdb::TADODataSet>(nullptr, QStringLiteral("dsDocumentContents"));
  rows->SetConnection(translation && module.dbTr && module.dbTr->Connected() ? module.dbTr : module.db);
  rows->SetCommandText(sql);
  if (translation) rows->Parameters().ParamByName(QStringLiteral("L")).SetValue(language);
  rows->Open();
  return rows;
}

// One Topics row: the values its placeholders take, and its type in trimmed capitals so that the
// comparisons with "H", "T" and "I" hold however it was stored.
struct TPageRow {
  TPageMarkerRow markers;
  QString pageType;
};

// A keyword of the tree with what the index would show of it.
struct TIndexCandidate {
  // The text is kept without indentation, because the letter heading is taken from its first
  // character; the indentation is added when the line is written.
  QString text;
  int level = 0;
  std::vector<int> entries;
  bool listed = false;
};

}  // namespace

// Only a to z are raised to capitals, so "apple" and "Apple" share the group "A", while an
// accented small letter and its capital form separate groups. An empty keyword gives an empty
// letter, which the caller takes as no change of group.
QString IndexLetter(const QString& keyword) {
  if (keyword.isEmpty()) return QString();
  // A character outside the basic plane stays whole.
  const int length = keyword.front().isHighSurrogate() && keyword.size() > 1 ? 2 : 1;
  QString letter = keyword.left(length);
  if (letter.size() == 1 && letter.front() >= u'a' && letter.front() <= u'z') letter = letter.toUpper();
  return letter;
}

// Both the point size and the pixel result are held at 1 or more, because Qt does not accept a
// pixel size of zero. A 10 point style at 1.5 pixels per point gives 15 pixels; a size of 0 is
// treated as 1 point. An empty font name falls back to Arial.
QFont DocumentFont(const TDocumentTextStyle& style, double pixelsPerPoint) {
  QFont font(style.font.isEmpty() ? QStringLiteral("Arial") : style.font);
  font.setPixelSize(std::max(1, int(std::lround(std::max(1, style.size) * pixelsPerPoint))));
  font.setBold(style.bold);
  font.setItalic(style.italic);
  font.setUnderline(style.underline);
  return font;
}

bool BuildDocumentContents(Tdm& module, TCompileSession* session, const TDocumentKind& kind,
                           const TDocumentOptions& options, TDocumentBody& body) {
  TDocumentContents& contents = body.Contents;
  // Emptied first, because the lines below are appended: a second call on the same body would
  // otherwise double them.
  contents = {};
  const bool pdf = kind.word == PdfDocumentKind().word;
  // The PDF replaces variables until none is left; the flowing documents make one pass.
  const auto variables = [&](const QString& text) {
    // Without a session there is nothing to look variables up in, so the text passes through with
    // its variables unreplaced.
    if (!session) return text;
    return pdf ? session->ReplaceAllDmVariables(text) : session->ReplaceDmVariables(text);
  };
  // The time is read once and handed out by clock, so every date or time placeholder in this run
  // shows the same moment, even across midnight.
  const QDateTime now = QDateTime::currentDateTime();
  const auto clock = [now] { return now; };

  std::map<int, TPageRow> pages;
  std::map<QString, int> pageOfContext;  // lower-case context string -> page id
  auto rows = OpenRows(module, QStringLiteral("select ID, Title, PageType, ContextString, HelpID, ModifiedDateTime from Topics"));
  for (rows->First(); !rows->Eof(); rows->Next()) {
    TPageRow page;
    page.markers.Title = rows->FieldByName(QStringLiteral("Title")).AsString();
    page.markers.HelpID = rows->FieldByName(QStringLiteral("HelpID")).AsString();
    page.markers.ContextString = rows->FieldByName(QStringLiteral("ContextString")).AsString();
    if (!rows->FieldByName(QStringLiteral("ModifiedDateTime")).IsNull()) {
      page.markers.ModifiedDateTime = rows->FieldByName(QStringLiteral("ModifiedDateTime")).AsDateTime();
    }
    page.pageType = rows->FieldByName(QStringLiteral("PageType")).AsString().trimmed().toUpper();
    const int id = rows->FieldByName(QStringLiteral("ID")).AsInteger();
    // emplace keeps the first page when two share a context string. The key is in lower case
    // because the keyword links below are looked up the same way.
    pageOfContext.emplace(page.markers.ContextString.toLower(), id);
    pages.emplace(id, std::move(page));
  }

  // Bookmarks: headings and topics under their titles as they print.
  contents.contentsBookmark = ReplacePagePlaceholders(options.tocTitle, [] { return TPageMarkerRow(); }, clock);
  // Sized to the entries beforehand, so that bookmarkTitles[e] belongs to Entries[e]; an entry
  // skipped below keeps its empty string.
  contents.bookmarkTitles.resize(body.Entries.size());
  for (size_t e = 0; e < body.Entries.size(); ++e) {
    const TDocumentEntry& entry = body.Entries[e];
    const auto page = pages.find(entry.pageId);
    // An entry whose page has no Topics row here, for example one that belongs to another project,
    // counts as a topic, and its own title is the only marker value it has.
    const QString type = page == pages.end() ? QStringLiteral("T") : page->second.pageType;
    if ((type != QLatin1String("H") && type != QLatin1String("T")) || entry.title.isEmpty()) continue;
    const TPageMarkerRow markers = page == pages.end() ? TPageMarkerRow{entry.title, {}, {}, {}} : page->second.markers;
    contents.bookmarkTitles[e] = ReplacePagePlaceholders(entry.title, [&markers] { return markers; }, clock);
  }

  // Contents: headings and topics; a merged help file's entry has no page to list.
  if (options.includeToc) {
    for (int e = 0; e < int(body.Entries.size()); ++e) {
      const TDocumentEntry& entry = body.Entries[size_t(e)];
      const auto page = pages.find(entry.pageId);
      const QString type = page == pages.end() ? QStringLiteral("T") : page->second.pageType;
      if (type == QLatin1String("I")) continue;
      const TPageMarkerRow markers = page == pages.end() ? TPageMarkerRow{entry.title, {}, {}, {}} : page->second.markers;
      const QString title = variables(ReplacePagePlaceholders(entry.title, [&markers] { return markers; }, clock));
      const QString text = kDocumentIndent.repeated(entry.level) + title;
      if (session) {
        if (session->FCancelRequested) return false;
        session->ShowStatus(GetUIText(QStringLiteral("IDS_2_ADDING_TOC_ENTRY")) + u' ' + title);
      }
      // The line stores the entry's position, not its page id. Types other than "T" take the
      // heading look; "I" was skipped above.
      contents.lines.push_back({e, text, type != QLatin1String("T")});
    }
  }
  // Without an index the title and the lines stay empty, and the result is still true, since false
  // is kept for a cancelled run.
  if (!options.includeIndex) return true;
  contents.indexTitle = variables(ReplacePagePlaceholders(options.indexTitle, [] { return TPageMarkerRow(); }, clock));

  // Index: the keyword tree, sub-keywords under their keyword.
  std::map<int, int> entryOfPage;
  // If a page stands in the body twice, emplace keeps its first entry, and the index refers to
  // that one.
  for (int e = 0; e < int(body.Entries.size()); ++e) entryOfPage.emplace(body.Entries[size_t(e)].pageId, e);
  std::map<QString, std::vector<int>> entriesOfKeyword;  // lower-case keyword -> entries
  std::map<QString, bool> keywordHasPages;
  auto links = OpenRows(module, QStringLiteral("select Keyword, ContextString from KeysTopics"));
  for (links->First(); !links->Eof(); links->Next()) {
    const QString keyword = links->FieldByName(QStringLiteral("Keyword")).AsString().trimmed().toLower();
    // Set before the page is looked up, so that a keyword whose pages are all left out can be told
    // from one that has no pages at all. The PDF rule below depends on this difference.
    keywordHasPages[keyword] = true;
    const auto page = pageOfContext.find(links->FieldByName(QStringLiteral("ContextString")).AsString().toLower());
    if (page == pageOfContext.end()) continue;
    const auto entry = entryOfPage.find(page->second);
    if (entry != entryOfPage.end()) entriesOfKeyword[keyword].push_back(entry->second);
  }
  const QString outputName = pdf ? QStringLiteral("PDF")
                             : kind.word == PrintableDocumentKind().word ? QStringLiteral("Printable")
                                                                          : QStringLiteral("RTF");
  // A printed index is read in alphabetical order, whatever order the author
  // keeps the keyword tree in: unsorted, its letter groups would repeat.
  std::vector<THtmlHelpKeyword> tree = LoadKeywordTree(module, true);
  // A translation's index shows its own keywords in its own order; two
  // keywords translated alike are one line with the pages of both (the
  // pages gathered by each keyword's place in the translated tree).
  const bool translated = !options.language.isEmpty();
  std::map<QString, std::vector<int>> entriesOfPlace;  // "level 0 text\nlevel 1 text…" case-folded
  const auto places = [](const std::vector<THtmlHelpKeyword>& keywords) {
    std::vector<QString> result, path;
    for (const THtmlHelpKeyword& k : keywords) {
      // Cutting the path to the keyword's level drops deeper and sibling names before its own is
      // added. Levels 0 "Files", 1 "Open", 0 "View" give "files", "files\nopen" and "view". The
      // full path keeps equal sub-keywords under different parents apart.
      path.resize(size_t(std::max(0, k.level)));
      path.push_back((k.shown.isNull() ? k.keyword : k.shown).trimmed().toCaseFolded());
      result.push_back(QStringList(path.begin(), path.end()).join(u'\n'));
    }
    return result;
  };
  if (translated) {
    auto rows = OpenRows(module, QStringLiteral("select ID, KeywordTranslated from TranslatedKeys where TrLanguage=:L"), true,
                         options.language);
    std::map<int, QString> texts;
    for (rows->First(); !rows->Eof(); rows->Next()) {
      const QString text = rows->FieldByName(QStringLiteral("KeywordTranslated")).AsString().trimmed();
      // Blank translations are not stored, so such a keyword falls back to its original text
      // below.
      if (!text.isEmpty()) texts[rows->FieldByName(QStringLiteral("ID")).AsInteger()] = text;
    }
    for (THtmlHelpKeyword& k : tree) {
      const auto text = texts.find(k.id);
      k.shown = text == texts.end() ? k.keyword : text->second;
    }
    const std::vector<QString> placeOf = places(tree);
    for (size_t i = 0; i < tree.size(); ++i) {
      const auto found = entriesOfKeyword.find(tree[i].keyword.trimmed().toLower());
      if (found == entriesOfKeyword.end()) continue;
      // Pages are gathered by place before the sort, because sorting changes positions in the tree
      // while the path text stays a usable key. Keywords with the same translated path add to the
      // same list.
      auto& list = entriesOfPlace[placeOf[i]];
      list.insert(list.end(), found->second.begin(), found->second.end());
    }
    SortTranslatedKeywords(tree);
  }
  // Worked out again after the sort, so that placeOf[i] matches tree[i] in its new order.
  const std::vector<QString> placeOf = translated ? places(tree) : std::vector<QString>();
  std::vector<TIndexCandidate> candidates;
  for (size_t i = 0; i < tree.size(); ++i) {
    const THtmlHelpKeyword& keyword = tree[i];
    TIndexCandidate candidate;
    candidate.level = keyword.level;
    candidate.text = variables(ReplacePagePlaceholders(translated ? keyword.shown : keyword.keyword,
                                                       [] { return TPageMarkerRow(); }, clock));
    if (session) {
      if (session->FCancelRequested) return false;
      session->ShowStatus(GetUIText(QStringLiteral("IDS_PROGRESS_PROCESSING_INDEX_ENTRY")) + u' ' + candidate.text);
    }
    // Links are stored under the original keyword, so the key comes from it even when the
    // translated text is shown.
    const QString key = keyword.keyword.trimmed().toLower();
    if (translated) {
      if (const auto found = entriesOfPlace.find(placeOf[i]); found != entriesOfPlace.end()) candidate.entries = found->second;
    } else if (const auto found = entriesOfKeyword.find(key); found != entriesOfKeyword.end()) {
      candidate.entries = found->second;
    }
    // Entry positions follow the body, so sorting them gives page order, and duplicates can then
    // be removed as neighbours: 7, 3, 7 becomes 3, 7.
    std::sort(candidate.entries.begin(), candidate.entries.end());
    candidate.entries.erase(std::unique(candidate.entries.begin(), candidate.entries.end()), candidate.entries.end());
    if (!candidate.entries.empty()) {
      candidate.listed = true;
    } else if (pdf) {
      // A page in the document settles it; asked only for keywords without one.
      candidate.listed = !keywordHasPages.count(key) || IncludeKeyword(module, keyword.keyword, outputName);
    }
    candidates.push_back(std::move(candidate));
  }
  // A keyword stands above its listed sub-keywords, whatever its own pages.
  for (int i = int(candidates.size()) - 1; i >= 0; --i) {
    if (candidates[size_t(i)].listed) continue;
    for (size_t j = size_t(i) + 1; j < candidates.size() && candidates[j].level > candidates[size_t(i)].level; ++j) {
      if (candidates[j].listed) {
        candidates[size_t(i)].listed = true;
        break;
      }
    }
  }

  QString letter;
  for (TIndexCandidate& candidate : candidates) {
    if (!candidate.listed) continue;
    // Only top-level keywords open a letter group; sub-keywords stay in their parent's group
    // whatever they begin with. Letters are compared with the previous group only, which is why
    // the tree has to arrive sorted.
    if (options.indexLetterHeadings && candidate.level == 0) {
      const QString first = IndexLetter(candidate.text);
      if (!first.isEmpty() && first != letter) {
        if (!letter.isEmpty()) contents.index.push_back({TDocumentIndexLineKind::Gap, QString(), {}});
        letter = first;
        contents.index.push_back({TDocumentIndexLineKind::LetterHeading, QStringLiteral("- ") + letter + QStringLiteral(" -"), {}});
      }
    }
    // The entries are moved out, so the candidates must not be read after this loop.
    contents.index.push_back({TDocumentIndexLineKind::Keyword, kDocumentIndent.repeated(candidate.level) + candidate.text,
                              std::move(candidate.entries)});
  }
  MainLog().LogMessage(QStringLiteral("Index lines: %1").arg(contents.index.size()));
  return true;
}

}  // namespace zeruzi
