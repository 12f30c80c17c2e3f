// word_count.cpp
#include "pagetools/word_count.h"

#include <QDateTime>
#include <QLocale>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "pages/page_documents.h"
#include "pagetools/tool_queries.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvdata.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Counts the words of a help project or of one translation, section by section, and keeps the
// figures as project properties. CountProjectWords and CountTranslationWords read their tables,
// pass short texts to CountShortText and stored documents to CountStoredDocumentWords, and append
// eight sections in one fixed order: topics, popups, index, variables, general, documentation,
// website, strings. StoreWordCount, ReadStoredWordCount and WordCountLines match by position in
// that order. One TPass goes through the loops, so a stop in one section also ends the later loops
// that ask it. Finish sets CountedAt only when nothing was stopped.
bool IsSeparator(QChar c) {
  switch (c.unicode()) {
    case u' ': case u';': case u',': case u'.': case u'?': case u'!': case u'(': case u')': case u'"':
    case u'\r': case u'\n':
      return true;
    default:
      return c >= u'0' && c <= u'9';
  }
}

// These characters do not split words; they are left out only when one stands alone. "and/or" is
// one word, while the slash in "and / or" is not counted.
bool IsLoneSymbol(QChar c) {
  static const QString symbols = QStringLiteral("/\\[]{}@#~-_=+*&^%$\u00A3<>|:");
  return symbols.contains(c);
}

QString Text(const char* key) { return GetUIText(QString::fromLatin1(key)); }

// The counting pass of one section: asks the progress callback and stops when it says so.
struct TPass {
  // Held by reference, so the callback has to outlive the pass.
  const std::function<bool()>& progress;
  bool stopped = false;
  // Asked before each row. Once stopped it stays stopped and the callback is not called again; an
  // empty callback never stops the pass.
  bool Next() {
    if (stopped) return false;
    if (progress && !progress()) stopped = true;
    return !stopped;
  }
};

}  // namespace

// Counts runs of characters between separators. Digits are separators, so numbers are not words
// and "abc123def" gives 2. "Hello, world 2 / x" gives 3: Hello, world and x, as the 2 separates
// and the slash is a lone symbol.
int CountWordsInText(const QString& text) {
  int count = 0;
  // Index where the current word began, or -1 between words.
  qsizetype start = -1;
  // Ends the word that is open, if there is one. Several separators in a row find start at -1 and
  // add nothing.
  auto close = [&](qsizetype end) {
    if (start < 0) return;
    const qsizetype length = end - start;
    if (!(length == 1 && IsLoneSymbol(text[start]))) ++count;
    start = -1;
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (IsSeparator(text[i])) {
      close(i);
    } else if (start < 0) {
      start = i;
    }
  }
  // A text that does not end in a separator still has its last word open here.
  close(text.size());
  return count;
}

// One more than the number of spaces, with digits and punctuation counting like letters. "Setup,
// part 2" gives 3 here, but 2 in CountWordsInText. Used for titles, captions, keywords and
// strings.
int CountShortText(const QString& text) {
  if (text.isEmpty()) return 0;
  return int(text.count(u' ')) + 1;
}

// A document whose text cannot be extracted is logged and counts 0, so that one failure does not
// end the whole count.
int CountRvWords(const rv::TCustomRichView& editor) {
  try {
    return CountWordsInText(editor.RVData()->GetPlainText(80, rv::rvteTextOnly));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("CountRvWords exception: ") + QString::fromUtf8(e.what()));
    return 0;
  }
}

// Loads the stored bytes into a scratch editor that lives for this call only. Empty bytes, and
// bytes that do not load, count 0.
int CountStoredDocumentWords(const QByteArray& stored) {
  if (stored.isEmpty()) return 0;
  rv::TRichView scratch;
  if (!LoadPageDocument(scratch, stored)) return 0;
  return CountRvWords(scratch);
}

// The locale is fixed to English so that the grouping sign is a comma whatever the user's
// language: 12345 becomes "12,345". ReadWordFigure depends on this when it reads stored figures
// back.
QString FormatWordFigure(int value) {
  QLocale english(QLocale::English);
  // Widened to 64 bits before qAbs, because the smallest int has no positive counterpart in 32
  // bits.
  const QString digits = english.toString(qAbs(qint64(value)));
  return value < 0 ? u'(' + digits + u')' : digits;
}

// Takes out the grouping commas, so "12,345" gives 12345. An empty property, as before the first
// count, is no number and gives 0.
int ReadWordFigure(const QString& stored) {
  QString text = stored;
  text.remove(u',');
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : 0;
}

namespace {

// Row and section figure grow together here, which keeps Figure equal to the sum of the rows.
void AddRow(TWordCountSection& section, const QString& label, int n) {
  section.Rows << TWordCountRow{label, {n}};
  section.Figure += n;
}

// A one-column section over rows whose first field labels the row and whose
// second is counted; no rows: no table in the report.
TWordCountSection ListSection(const char* key, zdb::TADOQuery& rows, TPass& pass, int (*count)(const zdb::TField&)) {
  TWordCountSection section{.Name = Text(key), .Columns = {Text("IDS_TOTAL")}};
  // Taken before the loop, so Items is the number of rows in the query even when the pass stops
  // early.
  section.Items = rows.RecordCount();
  section.Skipped = rows.IsEmpty();
  // Eof is tested before Next, so the progress callback is called only for rows that exist.
  for (rows.First(); !rows.Eof() && pass.Next(); rows.Next()) AddRow(section, rows.Fields(0).AsString(), count(rows.Fields(1)));
  return section;
}
// The two counters handed to ListSection: the first for plain text fields, the second for fields
// that hold a stored document.
int ShortTextOf(const zdb::TField& field) { return CountShortText(field.AsString()); }
int DocumentOf(const zdb::TField& field) { return CountStoredDocumentWords(field.AsBytes()); }

// The WinHelp citation is plain text; its music-note marker is no word.
void AddCitationRow(TWordCountSection& general, QString citation) {
  citation.remove(QChar(0x266A));
  // Becomes a carriage return, which IsSeparator knows, so the words on either side of the mark
  // count as two and not as one.
  citation.replace(QChar(0x25D9), u'\r');
  if (const int n = CountWordsInText(citation); n > 0) AddRow(general, QStringLiteral("WinHelp ") + Text("IDS_CITATION"), n);
}

// Help windows: title, button 1 and button 2 captions, a row each when not empty.
void AddWindowRows(TWordCountSection& general, zdb::TADOQuery& windows) {
  for (windows.First(); !windows.Eof(); windows.Next()) {
    const QString title = windows.Fields(0).AsString();
    // A window without a title is passed over together with its button captions.
    if (title.isEmpty()) continue;
    AddRow(general, Text("IDS_WINDOW") + QStringLiteral(": \"") + title + u'"', CountShortText(title));
    // b is also the field index, so the query must select the title first and then the captions of
    // buttons 1 and 2.
    for (int b = 1; b <= 2; ++b) {
      const QString caption = windows.Fields(b).AsString();
      if (caption.isEmpty()) continue;
      const QString key = b == 1 ? QStringLiteral("IDS_CUSTOMER_BUTTON_1_CAPTION") : QStringLiteral("IDS_CUSTOMER_BUTTON_2_CAPTION");
      AddRow(general, QStringLiteral("    ") + GetUIText(key) + QStringLiteral(": \"") + caption + u'"', CountShortText(caption));
    }
  }
}

// The printable document's eleven texts, from a row holding (in this order)
// the contents and index titles, header, footer, front cover, foreword,
// appendix, back cover, PDF title, subject and keywords.
TWordCountSection DocumentationSection(zdb::TADOQuery& row) {
  TWordCountSection doc{.Name = Text("IDS_DOCUMENTATION"), .Columns = {Text("IDS_TOTAL")}};
  // Without a record the rows are still added, each with 0, so the section keeps the same eleven
  // rows for every project.
  const bool has = !row.IsEmpty();
  auto text = [&](int i) { return has ? CountShortText(row.Fields(i).AsString()) : 0; };
  auto document = [&](int i) { return has ? CountStoredDocumentWords(row.Fields(i).AsBytes()) : 0; };
  const QString titled = QStringLiteral(" (") + Text("IDS_TITLE") + u')';
  AddRow(doc, Text("IDS_TABLE_OF_CONTENTS") + titled, text(0));
  AddRow(doc, Text("IDS_INDEX") + titled, text(1));
  const char* parts[] = {"IDS_HEADER", "IDS_FOOTER", "IDS_FRONT_COVER", "IDS_FOREWORD", "IDS_APPENDIX", "IDS_BACK_COVER"};
  // The six documents sit in fields 2 to 7, in the order of parts: the header is field 2, the back
  // cover field 7.
  for (int i = 0; i < 6; ++i) AddRow(doc, Text(parts[i]), document(2 + i));
  AddRow(doc, QStringLiteral("PDF ") + Text("IDS_TITLE"), text(8));
  AddRow(doc, QStringLiteral("PDF ") + Text("IDS_SUBJECT"), text(9));
  AddRow(doc, QStringLiteral("PDF ") + Text("IDS_KEYWORDS"), text(10));
  return doc;
}

// The web site's title, copyright and top section, from a row holding them in this order.
TWordCountSection WebsiteSection(zdb::TADOQuery& row) {
  TWordCountSection web{.Name = Text("IDS_WEBSITE"), .Columns = {Text("IDS_TOTAL")}};
  // As with the documentation, a missing record gives the same three rows with 0.
  const bool has = !row.IsEmpty();
  AddRow(web, Text("IDS_TABLE_OF_CONTENTS") + QStringLiteral(" (") + Text("IDS_TITLE") + u')',
         has ? CountShortText(row.Fields(0).AsString()) : 0);
  AddRow(web, Text("IDS_COPYRIGHT"), has ? CountShortText(row.Fields(1).AsString()) : 0);
  AddRow(web, Text("IDS_TOP_SECTION"), has ? CountStoredDocumentWords(row.Fields(2).AsBytes()) : 0);
  return web;
}

// Title, header region and help text of one topic; title and help text of one popup.
void AddTopicRow(TWordCountSection& topics, const QString& title, const QByteArray& header, const QByteArray& body) {
  // The row ends with its own total. A title of 2 words, a header of 5 and a body of 100 give 2,
  // 5, 100, 107, and the section figure grows by 107.
  const int t = CountShortText(title), h = CountStoredDocumentWords(header), b = CountStoredDocumentWords(body);
  topics.Rows << TWordCountRow{title, {t, h, b, t + h + b}};
  topics.Figure += t + h + b;
}
void AddPopupRow(TWordCountSection& popups, const QString& title, const QByteArray& body) {
  const int t = CountShortText(title), b = CountStoredDocumentWords(body);
  popups.Rows << TWordCountRow{title, {t, b, t + b}};
  popups.Figure += t + b;
}
// The columns must stay in step with the numbers that AddTopicRow puts in a row: title, header,
// help text, total. PopupsSection and AddPopupRow go together in the same way.
TWordCountSection TopicsSection() {
  return {.Name = Text("IDS_TOPICS"),
          .Columns = {Text("IDS_TITLE"), Text("IDS_HEADER"), Text("IDS_HELP_TEXT"), Text("IDS_TOTAL")}};
}
TWordCountSection PopupsSection() {
  return {.Name = Text("IDS_POPUPS"), .Columns = {Text("IDS_TITLE"), Text("IDS_HELP_TEXT"), Text("IDS_TOTAL")}};
}

// CountedAt doubles as the sign of a complete count: it stays empty after a stop, and the dialog
// then drops the result. The date is written in the default locale's short format, as text for
// display.
void Finish(TWordCountResult& result, const TPass& pass) {
  for (const TWordCountSection& s : result.Sections) result.Total += s.Figure;
  if (!pass.stopped) result.CountedAt = QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
}

}  // namespace

// Reads the project database. Topics and popups are fetched one record at a time by ID, in the
// order that the ID lists give; the other sections run over a single query each or read project
// properties.
TWordCountResult CountProjectWords(Tdm& dm, const std::function<bool()>& progress) {
  MainLog().LogMessage(QStringLiteral("Word Stats"));
  zdb::TADOConnection& db = *dm.db;
  TPass pass{progress};
  TWordCountResult result;

  // Topics: title, header region, help text, in contents order.
  MainLog().LogMessage(QStringLiteral("TOPICS"));
  TWordCountSection topics = TopicsSection();
  const QList<int> topicIds = TopicIdsInContentsOrder(db);
  topics.Items = int(topicIds.size());
  for (const int id : topicIds) {
    if (!pass.Next()) break;
    auto row = ToolQuery(db, QStringLiteral("select Title, RVNonscroll, RV from Topics where ID=:A"), {id});
    if (row->IsEmpty()) {
      MainLog().LogWarning(QStringLiteral("Could not locate this Topic"));
      // The topic is in the list but has no record. A blank row holds its place, and the figure
      // does not change.
      topics.Rows << TWordCountRow{};
      continue;
    }
    AddTopicRow(topics, row->Fields(0).AsString(), row->Fields(1).AsBytes(), row->Fields(2).AsBytes());
  }
  result.Sections << topics;

  MainLog().LogMessage(QStringLiteral("POPUPS"));
  TWordCountSection popups = PopupsSection();
  const QList<int> popupIds = PopupIdsInListOrder(db);
  popups.Items = int(popupIds.size());
  popups.Skipped = popupIds.isEmpty();
  for (const int id : popupIds) {
    if (!pass.Next()) break;
    auto row = ToolQuery(db, QStringLiteral("select Title, RV from Popups where ID=:A"), {id});
    // A popup without a record gets no row, although Items still includes it.
    if (row->IsEmpty()) continue;
    AddPopupRow(popups, row->Fields(0).AsString(), row->Fields(1).AsBytes());
  }
  result.Sections << popups;

  MainLog().LogMessage(QStringLiteral("INDEX"));
  // Keyword is selected twice because ListSection takes the label from field 0 and the text to
  // count from field 1.
  result.Sections << ListSection("IDS_INDEX", *ToolQuery(db, QStringLiteral("select Keyword, Keyword from Keys order by Sequence, ID")),
                                 pass, ShortTextOf);
  MainLog().LogMessage(QStringLiteral("VARIABLES"));
  result.Sections << ListSection("IDS_VARIABLES",
                                 *ToolQuery(db, QStringLiteral("select Variable, ReplaceWith from Variables order by Variable")), pass,
                                 DocumentOf);

  MainLog().LogMessage(QStringLiteral("GENERAL"));
  TWordCountSection general{.Name = Text("IDS_GENERAL"), .Columns = {Text("IDS_TOTAL")}};
  // A help title held by the main window goes before the stored property, which is read only when
  // that one is empty.
  const QString helpTitle = dm.mw.fldHelpTitle.isEmpty() ? dm.GetProjectProperty(ProjectProp::HelpTitle) : dm.mw.fldHelpTitle;
  AddRow(general, Text("IDS_HELP_TITLE"), CountShortText(helpTitle));
  // The trimmed copy only decides whether there is a row: a property that is empty or nothing but
  // spaces gets none.
  QString copyright = dm.GetProjectProperty(ProjectProp::Copyright);
  while (copyright.startsWith(u' ')) copyright.remove(0, 1);
  if (!copyright.isEmpty())
    AddRow(general, QStringLiteral("WinHelp ") + Text("IDS_COPYRIGHT"), CountShortText(dm.GetProjectProperty(ProjectProp::Copyright)));
  AddCitationRow(general, QString::fromUtf8(ToolScalar(db, QStringLiteral("select HpjCitation from Project")).toByteArray()));
  AddWindowRows(general, *ToolQuery(db, QStringLiteral("select Title, HJump1Caption, HJump2Caption from Windows order by Name")));
  result.Sections << general;

  MainLog().LogMessage(QStringLiteral("DOC"));
  result.Sections << DocumentationSection(*ToolQuery(db, QStringLiteral("select TOCTitle, KTitle, Header, Footer, FrontCover, Foreword, "
                                                                        "Appendix, BackCover, PDFTitle, PDFSubject, PDFKeywords "
                                                                        "from Documentation")));
  MainLog().LogMessage(QStringLiteral("WEB"));
  result.Sections << WebsiteSection(*ToolQuery(db, QStringLiteral("select TitleText, CopyrightText, RV from Website")));

  // Strings are counted only in a translation's count: the base language has none to translate.
  MainLog().LogMessage(QStringLiteral("STRINGS"));
  // The empty section is still appended, so that a project count has eight sections like a
  // translation count and strings stay at position 7.
  TWordCountSection strings{.Name = Text("IDS_STRINGS"), .Columns = {Text("IDS_TOTAL")}};
  strings.Skipped = true;
  strings.Items = 0;
  result.Sections << strings;

  Finish(result, pass);
  return result;
}

// Mirrors CountProjectWords section by section, but reads the translated columns of one language.
// Setting Language on the result is what makes StoreWordCount write to the translation's
// properties.
TWordCountResult CountTranslationWords(Tdm& dm, const QString& language, const std::function<bool()>& progress) {
  MainLog().LogMessage(QStringLiteral("Word Stats: ") + language);
  // Checked before dbTr is dereferenced below. The dialog catches the exception, logs it and keeps
  // its present figures.
  if (!dm.dbTr || !dm.dbTr->Connected()) throw std::runtime_error("no translation language is loaded");
  zdb::TADOConnection& tr = *dm.dbTr;
  TPass pass{progress};
  TWordCountResult result;
  result.Language = language;
  // Binds the language to the parameter A, so every statement passed here needs a TrLanguage=:A
  // condition. It runs on the translation connection only.
  const auto query = [&tr, &language](const char* sql) { return ToolQuery(tr, QString::fromLatin1(sql), {language}); };

  MainLog().LogMessage(QStringLiteral("TOPICS"));
  TWordCountSection topics = TopicsSection();
  {
    auto rows = query("select TranslatedTitle, RVNonscrollTranslation, RVTranslation from TranslatedTopics "
                      "where TrLanguage=:A order by ParentID, Sequence, ID");
    topics.Items = rows->RecordCount();
    for (rows->First(); !rows->Eof() && pass.Next(); rows->Next())
      AddTopicRow(topics, rows->Fields(0).AsString(), rows->Fields(1).AsBytes(), rows->Fields(2).AsBytes());
  }
  result.Sections << topics;

  MainLog().LogMessage(QStringLiteral("POPUPS"));
  TWordCountSection popups = PopupsSection();
  {
    auto rows = query("select TranslatedTitle, RVTranslation from TranslatedPopups where TrLanguage=:A order by ParentID, ID");
    popups.Items = rows->RecordCount();
    popups.Skipped = rows->IsEmpty();
    for (rows->First(); !rows->Eof() && pass.Next(); rows->Next())
      AddPopupRow(popups, rows->Fields(0).AsString(), rows->Fields(1).AsBytes());
  }
  result.Sections << popups;

  MainLog().LogMessage(QStringLiteral("INDEX"));
  result.Sections << ListSection("IDS_INDEX",
                                 *query("select KeywordTranslated, KeywordTranslated from TranslatedKeys where TrLanguage=:A "
                                        "order by Sequence, ID"),
                                 pass, ShortTextOf);
  MainLog().LogMessage(QStringLiteral("VARIABLES"));
  result.Sections << ListSection("IDS_VARIABLES",
                                 *query("select Variable, ReplaceWithTranslated from TranslatedVariables where TrLanguage=:A "
                                        "order by Variable"),
                                 pass, DocumentOf);

  MainLog().LogMessage(QStringLiteral("GENERAL"));
  TWordCountSection general{.Name = Text("IDS_GENERAL"), .Columns = {Text("IDS_TOTAL")}};
  {
    // TranslatedProject is read through the project connection, not the translation one, so the
    // query helper above cannot be used.
    auto project = ToolQuery(*dm.db, QStringLiteral("select TranslatedHelpTitle, TranslatedCopyright, HpjCitationTranslated "
                                                    "from TranslatedProject where TrLanguage=:A"),
                             {language});
    const bool has = !project->IsEmpty();
    AddRow(general, Text("IDS_HELP_TITLE"), has ? CountShortText(project->Fields(0).AsString()) : 0);
    QString copyright = dm.GetProjectProperty(ProjectProp::Copyright);
    while (copyright.startsWith(u' ')) copyright.remove(0, 1);
    if (!copyright.isEmpty())
      AddRow(general, QStringLiteral("WinHelp ") + Text("IDS_COPYRIGHT"), has ? CountShortText(project->Fields(1).AsString()) : 0);
    AddCitationRow(general, has ? QString::fromUtf8(project->Fields(2).AsBytes()) : QString());
    AddWindowRows(general, *query("select TranslatedTitle, TranslatedHJump1Caption, TranslatedHJump2Caption "
                                  "from TranslatedWindows where TrLanguage=:A order by Name"));
  }
  result.Sections << general;

  MainLog().LogMessage(QStringLiteral("DOC"));
  result.Sections << DocumentationSection(*query("select TOCTitleTranslated, KTitleTranslated, HeaderTranslated, FooterTranslated, "
                                                 "FrontCoverTranslated, ForewordTranslated, AppendixTranslated, BackCoverTranslated, "
                                                 "PDFTitleTranslated, PDFSubjectTranslated, PDFKeywordsTranslated "
                                                 "from TranslatedDocumentation where TrLanguage=:A"));
  MainLog().LogMessage(QStringLiteral("WEB"));
  result.Sections << WebsiteSection(*query("select TitleTextTranslated, CopyrightTextTranslated, RVTranslated "
                                           "from TranslatedWebsite where TrLanguage=:A"));
  MainLog().LogMessage(QStringLiteral("STRINGS"));
  // The row is labelled with the string's ID, and the translated string is what is counted.
  result.Sections << ListSection("IDS_STRINGS",
                                 *query("select StringID, TranslatedString from TranslatedStrings where TrLanguage=:A order by StringID"),
                                 pass, ShortTextOf);

  Finish(result, pass);
  return result;
}

// Expects a finished count with ReportPath already filled in. An empty CountedAt stored here would
// make the project look as if it had never been counted, since CountIfNeverCounted tests just that
// property.
void StoreWordCount(Tdm& dm, const TWordCountResult& result) {
  if (!result.Language.isEmpty()) {
    // Translation project properties 1-8 the figures, 9 the date, 10 the report, 11 the total.
    for (int i = 0; i < 8 && i < result.Sections.size(); ++i)
      dm.SetTrProjectProperty(1 + i, FormatWordFigure(result.Sections[i].Figure));
    dm.SetTrProjectProperty(9, result.CountedAt);
    dm.SetTrProjectProperty(10, result.ReportPath);
    dm.SetTrProjectProperty(11, FormatWordFigure(result.Total));
    return;
  }
  // Gives the property for each position in Sections, so this list has to change together with the
  // order in which the sections are appended.
  const int properties[] = {ProjectProp::WordCountTopics,        ProjectProp::WordCountPopups,
                            ProjectProp::WordCountIndex,         ProjectProp::WordCountVariables,
                            ProjectProp::WordCountGeneralTexts,  ProjectProp::WordCountDocumentation,
                            ProjectProp::WordCountWebsite,       ProjectProp::WordCountStrings};
  for (int i = 0; i < 8 && i < result.Sections.size(); ++i)
    dm.SetProjectProperty(properties[i], FormatWordFigure(result.Sections[i].Figure));
  dm.SetProjectProperty(ProjectProp::WordCountDate, result.CountedAt);
  dm.SetProjectProperty(ProjectProp::WordCountDetails, result.ReportPath);
  dm.SetProjectProperty(ProjectProp::WordCountTotal, FormatWordFigure(result.Total));
}

// The reverse of StoreWordCount, with the figures in the same order. Properties never written read
// as 0 if their text is empty.
TStoredWordCount ReadStoredWordCount(Tdm& dm, bool translation) {
  TStoredWordCount stored;
  if (translation) {
    for (int p = 1; p <= 8; ++p) stored.Figures << ReadWordFigure(dm.GetTrProjectProperty(p));
    stored.CountedAt = dm.GetTrProjectProperty(9);
    stored.ReportPath = dm.GetTrProjectProperty(10);
    stored.Total = ReadWordFigure(dm.GetTrProjectProperty(11));
    return stored;
  }
  // Walks the property numbers from topics to strings, so these must be consecutive and in section
  // order; another property between them would shift every later figure.
  for (int p = ProjectProp::WordCountTopics; p <= ProjectProp::WordCountStrings; ++p)
    stored.Figures << ReadWordFigure(dm.GetProjectProperty(p));
  stored.Total = ReadWordFigure(dm.GetProjectProperty(ProjectProp::WordCountTotal));
  stored.CountedAt = dm.GetProjectProperty(ProjectProp::WordCountDate);
  stored.ReportPath = dm.GetProjectProperty(ProjectProp::WordCountDetails);
  return stored;
}

// Gives nine lines, the eight sections and then the total, such as "Topics: 1,234" with an English
// section name. figures must be in section order; missing entries show as 0.
QStringList WordCountLines(const QList<int>& figures, int total) {
  const char* keys[] = {"IDS_TOPICS",  "IDS_POPUPS",        "IDS_INDEX",   "IDS_VARIABLES",
                        "IDS_GENERAL", "IDS_DOCUMENTATION", "IDS_WEBSITE", "IDS_STRINGS"};
  QStringList lines;
  for (int i = 0; i < 8; ++i) lines << Text(keys[i]) + QStringLiteral(": ") + FormatWordFigure(figures.value(i));
  lines << Text("IDS_TOTAL") + QStringLiteral(": ") + FormatWordFigure(total);
  return lines;
}

}  // namespace zeruzi
