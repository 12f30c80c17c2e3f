// demo_translation.cpp
//
// The translation runs on a data module of its own with the project opened as
// the program opens it, and goes through the routines behind the
// Translations tab's editors, lists and status buttons, so the language's
// rows are what a translator's work leaves: documents stored as the
// translation editor stores them, statuses and counters moved together.
#include "main/demo_translation.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <stdexcept>

#include "app/globals.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "editing/variables.h"
#include "main/demo_documents.h"
#include "platform/db/dataset.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvtable.h"
#include "store/tq_dm.h"
#include "translation/exchange/tr_exchange_sql.h"
#include "translation/lists/tr_list_core.h"
#include "translation/store/tr_language_create.h"
#include "translation/store/tr_language_load.h"
#include "translation/views/tr_section_store.h"
#include "translation/views/tr_variables_store.h"
#include "translation/workspace/tr_page_core.h"

namespace zeruzi::demo {

namespace {

// One "==" section of the source. The paragraphs keep the order of their lines, and a picture line
// stands among them as a marker entry, so its place in the text is not lost; the picture flag only
// tells whether the image has to be handed over.
struct TTranslatedPage {
  QString contextString, title;
  int status = 0;
  QStringList paragraphs;
  bool picture = false;
};

// One three-part line of the source. The name is the key the row is later looked up by, and the
// status is already the stored number: 0 red, 1 amber, 2 green.
struct TTranslatedItem {
  QString name;
  int status = 0;
  QString text;
};

struct TTranslationSource {
  QString helpTitle;
  QList<TTranslatedPage> pages;
  QList<TTranslatedItem> variables, strings, keywords;
  // The printed documents' own texts: "contents title", "index title", "page numbers".
  QList<TTranslatedItem> documentation;
};

// Being noreturn lets StatusNamed and ListRow end in a call to it without a return value. The
// exception unwinds through AddDemoTranslation, whose scope guard closes the databases.
[[noreturn]] void Fail(const QString& why) { throw std::runtime_error(why.toStdString()); }

// The colour must be spelled in lower case; spaces around it are ignored. The whole source line is
// passed along only for the error text.
int StatusNamed(const QString& name, const QString& line) {
  const QString status = name.trimmed();
  if (status == u"red") return 0;
  if (status == u"amber") return 1;
  if (status == u"green") return 2;
  Fail(QStringLiteral("bad status in: ") + line);
}

// "<name> | <status> | <text>"
TTranslatedItem ReadItem(const QString& rest, const QString& line) {
  // Exactly two bars are needed, so a text cannot contain one itself. An empty text is accepted:
  // "a | red |" still splits into three parts, the last one empty.
  const QStringList parts = rest.split(u'|');
  if (parts.size() != 3) Fail(QStringLiteral("bad line: ") + line);
  return {parts[0].trimmed(), StatusNamed(parts[1], line), parts[2].trimmed()};
}

// Reads the source line by line, and the first matching prefix decides. Item lines may stand
// anywhere, even between a page's paragraphs, and do not end that page; a paragraph that begins
// with such a prefix is taken as an item.
TTranslationSource ReadTranslation(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) Fail(QStringLiteral("cannot read ") + file);
  TTranslationSource source;
  QTextStream in(&f);
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    if (line.startsWith(QLatin1String("=="))) {
      // The section head uses the item format, with the title as its text: "== intro | green |
      // Welcome" gives context string "intro", status 2 and title "Welcome". The fields are
      // reordered here because a page holds the title before the status.
      const TTranslatedItem page = ReadItem(line.mid(2), line);
      source.pages.append({page.name, page.text, page.status, {}, false});
    } else if (line.startsWith(QLatin1String("help title:"))) {
      // The number passed to mid is the length of the prefix, colon included, here and in the
      // branches below; change both together. A repeated help title replaces the earlier one.
      source.helpTitle = line.mid(11).trimmed();
    } else if (line.startsWith(QLatin1String("variable:"))) {
      source.variables << ReadItem(line.mid(9), line);
    } else if (line.startsWith(QLatin1String("string:"))) {
      source.strings << ReadItem(line.mid(7), line);
    } else if (line.startsWith(QLatin1String("keyword:"))) {
      source.keywords << ReadItem(line.mid(8), line);
    } else if (line.startsWith(QLatin1String("documentation:"))) {
      source.documentation << ReadItem(line.mid(14), line);
    } else if (source.pages.isEmpty()) {
      // Tested before the picture branch, so the calls to last() below are never made on an empty
      // list.
      Fail(QStringLiteral("text before the first page: ") + line);
    } else if (line.startsWith(QLatin1String("picture:"))) {
      source.pages.last().picture = true;
      // The leading control character sets the marker apart from a typed paragraph reading
      // "picture". Whatever follows the colon on the source line is dropped.
      source.pages.last().paragraphs << QStringLiteral("\x01picture");
    } else {
      source.pages.last().paragraphs << line;
    }
  }
  return source;
}

// The link ids of a document in the order its links stand, cells included.
void CollectLinkTags(const rv::TCustomRVData& data, QList<int>& tags) {
  // Walks the items in order and goes into a table where it stands, row by row and cell by cell,
  // so the ids come out in reading order. TranslatePage depends on that order to pair links.
  for (int i = 0; i < data.ItemCount(); ++i) {
    const rv::TCustomRVItemInfo* item = data.GetItem(i);
    if (const auto* table = dynamic_cast<const rv::TRVTableItemInfo*>(item)) {
      for (int r = 0; r < table->RowCount(); ++r)
        for (int c = 0; c < table->ColCount(); ++c)
          if (const rv::TCustomRVData* cell = table->Cells(r, c)) CollectLinkTags(*cell, tags);
      continue;
    }
    // A link without a tag is left out, so it does not count towards the links a translation must
    // supply.
    if (data.GetItemStyle(i) == kLink && !item->Tag.isEmpty()) tags << item->Tag.toInt();
  }
}

// Every document in the translation editors, as a translator replaces the
// original's text: the links are the original's, in the same order.
void TranslatePage(TTrPageCore& core, TTrPageWindow& window, const TTranslatedPage& page, const QImage& picture,
                   bool popup) {
  // The title is stored even when the page has no paragraphs; such a page gets just its title and
  // status, and its body is left alone.
  if (!core.StoreTitle(page.title)) Fail(QStringLiteral("the title of ") + page.contextString + QStringLiteral(" was not stored"));
  if (!page.paragraphs.isEmpty()) {
    QList<int> tags;
    // Taken from the editor showing the original, so the page must have been loaded into this
    // window before the call.
    CollectLinkTags(*window.rvTrOriginal->RVData(), tags);
    const qsizetype links = tags.size();
    // Hands out the original's ids one by one. With ids 12 and 40, the first link of the
    // translation gets 12, the second 40, and a third one fails. The target written in the source
    // serves only the error message; the position decides.
    const TLinkSink original = [&](const QString&, const QString& to, const QString&) {
      if (tags.isEmpty()) Fail(QStringLiteral("the translation of ") + page.contextString + QStringLiteral(" has more links than the page (") + to + u')');
      return tags.takeFirst();
    };
    rv::TRichViewEdit& body = *window.rvTrScroll;
    body.Clear();
    AddParagraphs(*body.RVData(), page.paragraphs, page.picture ? &picture : nullptr, &original);
    // Too few links fail as well, before the body is saved. With three links in the original and
    // one id left over, the message says 2 of 3.
    if (!tags.isEmpty())
      Fail(QStringLiteral("the translation of ") + page.contextString + QStringLiteral(" has ") +
           QString::number(links - tags.size()) + QStringLiteral(" of the page's ") + QString::number(links) + QStringLiteral(" links"));
    body.Format();
    // The text was put in through the document's data and not typed, so the flag is set by hand.
    body.Modified = true;
    // A topic's title also stands as a heading in the non-scrolling editor; for a popup that
    // editor is left untouched.
    if (!popup) {
      rv::TRichViewEdit& region = *window.rvTrNonscroll;
      region.Clear();
      region.RVData()->AddNL(page.title, kHeading, kParaHeading);
      region.Format();
      region.Modified = true;
    }
    core.EditorChanged();
    if (!core.SaveShown(true)) Fail(QStringLiteral("the translation of ") + page.contextString + QStringLiteral(" was not saved"));
  }
  // Set after the save, so the status named in the source is the last one written for the page.
  if (!core.SetStatus(page.status)) Fail(QStringLiteral("the status of ") + page.contextString + QStringLiteral(" was not set"));
}

void TranslatePages(Tdm& dm, const QList<TTranslatedPage>& pages, const QImage& picture) {
  // The editors are declared before the core that works on them through the window's pointers, so
  // they are destroyed after it. One set serves all pages in turn.
  rv::TRichViewEdit nonscroll, scroll, originalNonscroll, original;
  TTrPageWindow window;
  window.rvTrNonscroll = &nonscroll;
  window.rvTrScroll = &scroll;
  window.rvTrOriginalNonscroll = &originalNonscroll;
  window.rvTrOriginal = &original;
  TTrPageCore core(dm, window);
  for (const TTranslatedPage& page : pages) {
    const bool topic = dm.dsTrT->Locate(QStringLiteral("ContextString"), page.contextString);
    // Topics are searched first, so a context string found in both tables means the topic. Locate
    // also moves the dataset to the row, which is where the ID below is read from.
    const bool popup = !topic && dm.dsTrP->Locate(QStringLiteral("ContextString"), page.contextString);
    if (!topic && !popup) Fail(QStringLiteral("no page has the context string ") + page.contextString);
    const int id = (topic ? dm.dsTrT : dm.dsTrP)->FieldByName(QStringLiteral("ID")).AsInteger();
    if (!(topic ? core.LoadTopic(id) : core.LoadPopup(id))) Fail(QStringLiteral("the page ") + page.contextString + QStringLiteral(" did not load"));
    TranslatePage(core, window, page, picture, popup);
  }
}

// The row of a list whose name (or, for the index, original keyword) is name.
int ListRow(const TTrListStore& list, const QString& name, bool byOriginal) {
  // The comparison is exact, case included, and the first matching row wins.
  for (const TTrListRow& row : list.Rows())
    if ((byOriginal ? row.second : row.name) == name) return row.id;
  Fail(QStringLiteral("the ") + QString::fromLatin1(list.Kind().key) + QStringLiteral(" list has no ") + name);
}

void TranslateList(TTrListStore& list, const QList<TTranslatedItem>& items, bool byOriginal) {
  for (const TTranslatedItem& item : items) {
    const int id = ListRow(list, item.name, byOriginal);
    // Loaded first because the save has to give back the revision that was read.
    const std::optional<TTrListItem> shown = list.Load(id);
    if (!shown) Fail(QStringLiteral("cannot load ") + item.name);
    list.Save(id, {item.text}, shown->revision);
    if (!list.SetStatus(id, item.status)) Fail(QStringLiteral("the status of ") + item.name + QStringLiteral(" was not set"));
    // As the index list does when a keyword turns green.
    if (item.status == 2 && &list.Kind() == &TrIndexListKind()) list.CopyKeywordToFirstLink(id);
  }
}

void TranslateVariables(Tdm& dm, const QList<TTranslatedItem>& items) {
  TTrVariableStore variables(dm);
  for (const TTranslatedItem& item : items) {
    // The list holds variables under their markers, so the plain name from the source is converted
    // before the lookup.
    const int id = ListRow(variables.List(), VariableMarker(item.name), false);
    const std::optional<TTrVariableItem> shown = variables.Load(id);
    if (!shown) Fail(QStringLiteral("cannot load the variable ") + item.name);
    // A variable's value is stored as a document, unlike the plain text of strings and keywords.
    const QByteArray value = ValueDocument(item.text);
    if (!variables.Save(id, &value, shown->revision)) Fail(QStringLiteral("the variable ") + item.name + QStringLiteral(" was not saved"));
    if (!variables.List().SetStatus(id, item.status)) Fail(QStringLiteral("the status of ") + item.name + QStringLiteral(" was not set"));
  }
}

void TranslateHelpTitle(Tdm& dm, const QString& language, const QString& helpTitle) {
  if (helpTitle.isEmpty()) return;
  // The section stores below are given no language, so its row is made the current one first.
  if (!dm.dsTr->Locate(QStringLiteral("TrLanguage"), language)) Fail(QStringLiteral("the language has no row"));
  TTrSectionStore general(dm, TrGeneralTitlesSection());
  QStringList texts;
  // The section is written as a whole: the present texts are read, the first is replaced, and the
  // others go back unchanged.
  for (const TTrSectionValue& value : general.Load()) texts << value.translated;
  if (texts.isEmpty()) Fail(QStringLiteral("the general texts did not load"));
  texts[0] = helpTitle;
  if (!general.Write(texts)) Fail(QStringLiteral("the help title was not written"));
  general.Post();
  TTrSectionStore status(dm, TrStatusRowSection());
  // The source gives the help title no status of its own; it is set to amber.
  if (!status.SetStatus("GeneralTitles", 1)) Fail(QStringLiteral("the general titles' status was not set"));
}

// The contents and index titles and the page numbers of the printed
// documents, as the Documentation view stores them; their status is the
// view's one status of these texts.
void TranslateDocumentationTexts(Tdm& dm, const QList<TTranslatedItem>& items) {
  if (items.isEmpty()) return;
  static const std::pair<const char*, const char*> fields[] = {{"contents title", "TOCTitleTranslated"},
                                                               {"index title", "KTitleTranslated"},
                                                               {"page numbers", "PageNumberFormatTranslated"}};
  TTrSectionStore documentation(dm, TrDocTitlesSection());
  if (!documentation.HasRow()) Fail(QStringLiteral("the language has no documentation row"));
  // Starts at green and can only go down, so the least finished text decides: green, amber, green
  // gives 1, amber.
  int status = 2;
  for (const TTranslatedItem& item : items) {
    const auto field = std::find_if(std::begin(fields), std::end(fields),
                                    [&item](const auto& f) { return item.name == QLatin1String(f.first); });
    if (field == std::end(fields)) Fail(QStringLiteral("no documentation text is named ") + item.name);
    if (!documentation.WriteText(field->second, item.text)) Fail(QStringLiteral("the text was not written: ") + item.name);
    status = std::min(status, item.status);
  }
  documentation.Post();
  if (!documentation.SetStatus("MiscStatusIndex", status)) Fail(QStringLiteral("the documentation status was not set"));
}

}  // namespace

void AddDemoTranslation(const QString& projectDatabase, const TDemoTranslation& translation, const QImage& picture) {
  // Read before anything else, so a malformed source throws while the global settings and the
  // project are still untouched.
  const TTranslationSource source = ReadTranslation(translation.source);
  QTemporaryDir settings;
  if (!settings.isValid()) Fail(QStringLiteral("no folder for the settings"));
  WS_PROJECTS_FOLDER = settings.path() + u'/';
  // Reset before the file name is set, since the fresh object would otherwise wipe it.
  plIni = TIniSettings();
  plIni.IniFile = WS_PROJECTS_FOLDER + QStringLiteral("Settings.ini");
  S_USER_NAME = WS_LOGIN_NAME = QStringLiteral("demo");
  if (!SL_UI_TEXTS) CreateUITextTables();
  LoadLanguage(QStringLiteral("English"), *SL_UI_TEXTS);

  Tdm dm;
  dm.RecordInProgramSettings = false;
  dm.Hooks.Sleep = [](int) {};
  if (!dm.OpenProjectDatabase(projectDatabase, false)) Fail(QStringLiteral("the project did not open: ") + projectDatabase);
  // Created only once the project is open, and after dm, so it runs before dm is destroyed, on
  // success and on a throw alike. The translation database is closed before the project's.
  const auto close = qScopeGuard([&dm] {
    if (dm.dbTr->Connected()) dm.dbTr->Close();
    dm.CloseProjectDatabase();
  });
  TNewTrLanguage request;
  request.language = translation.language;
  request.lid = translation.lid;
  const TTrAddResult added = AddTranslationLanguage(dm, request);
  if (!added.ok) Fail(QStringLiteral("the language was not added: ") + added.message);
  TTrLanguageViews views;
  if (!LoadTranslationLanguage(dm, translation.language, views)) Fail(QStringLiteral("the language did not load"));
  dm.mw.fldTrLanguage = translation.language;

  TranslatePages(dm, source.pages, picture);
  // Built after the language is loaded, as they work on that language's rows through dm.
  TTrListStore strings(dm, TrStringsListKind()), keywords(dm, TrIndexListKind());
  TranslateList(strings, source.strings, false);
  // Keywords are looked up by their original text, the row's second column, and not by name.
  TranslateList(keywords, source.keywords, true);
  TranslateVariables(dm, source.variables);
  TranslateHelpTitle(dm, translation.language, source.helpTitle);
  TranslateDocumentationTexts(dm, source.documentation);

  // The counters as loading a language, a revision or a cascade leaves them.
  TSqlRunner sql(dm.dbTr->Handle());
  // Each pair is a table and the prefix its counters are kept under. Windows are recounted too,
  // although the source has no lines for them.
  const std::pair<const char*, const char*> sections[] = {
      {"TranslatedTopics", "Topics"},    {"TranslatedPopups", "Popups"}, {"TranslatedKeys", "Index"},
      {"TranslatedStrings", "Strings"}, {"TranslatedVariables", "V"},   {"TranslatedWindows", "W"}};
  for (const auto& [table, prefix] : sections)
    RecountTrStatus(sql, translation.language, QString::fromLatin1(table), QString::fromLatin1(prefix));
}

}  // namespace zeruzi::demo
