// word_count.h
//
// How many words a project holds, split by kind of text: pages, popups,
// index keywords, variables, general texts, the printable-document texts,
// the web-site texts and the strings. The counting rules, the count over a
// project's rows, and the figures kept with the project (project properties
// 138 to 148) so the dialog shows the last count at once. The report file is
// written by word_count_report.cpp; the dialog is ui/tq_word_count.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace zeruzi {

namespace rv {
class TCustomRichView;
}
class Tdm;

// The counting rule for exported document text: pieces between the 21
// separators (space ; , . ? ! the ten digits ( ) " CR LF), less the pieces
// that are one of the lone symbols / \ [ ] { } @ # ~ - _ = + * & ^ % $ £ < > | :
int CountWordsInText(const QString& text);
// The short-text rule for titles, keywords, captions and strings: spaces + 1;
// an empty text counts 0.
int CountShortText(const QString& text);
// The words of an editor's whole document as plain text (cells included,
// pictures and controls give nothing); 0 for an empty document or on an error.
int CountRvWords(const rv::TCustomRichView& editor);
// A stored document (a page container or a plain document); unreadable bytes count 0.
int CountStoredDocumentWords(const QByteArray& stored);

// One row of a report table: its label and its figures (the last is the row total).
struct TWordCountRow {
  QString Label;
  QList<int> Cells;
};

// One of the eight sections.
struct TWordCountSection {
  QString Name;          // "Topics", "Popups", …
  QStringList Columns;   // the column titles after the first
  QList<TWordCountRow> Rows{};
  int Figure = 0;
  bool Skipped = false;  // no table in the report
  int Items = -1;        // the summary's item count; -1 shows "-"
};

struct TWordCountResult {
  QList<TWordCountSection> Sections;  // in the order of the stored figures
  int Total = 0;
  QString CountedAt;   // date and time as stored and shown
  QString ReportPath;  // the RTF report, once written
  QString Language;    // the translation language counted; "" for the project's own language
};

// Figures as the dialog shows and stores them: thousands separated by ",",
// negative numbers in brackets.
QString FormatWordFigure(int value);
// A stored figure: every "," removed, the rest read as an integer; 0 when it is no number.
int ReadWordFigure(const QString& stored);

// Counts the base language of the open project. progress is asked before
// each row of the long passes; false from it stops the count (the result is
// then marked incomplete by an empty CountedAt).
TWordCountResult CountProjectWords(Tdm& dm, const std::function<bool()>& progress = {});

// Counts a translation language's texts: translated titles, documents,
// keywords, variables, general texts, documentation, web-site texts and
// strings, from the language's rows (the language must be loaded).
TWordCountResult CountTranslationWords(Tdm& dm, const QString& language, const std::function<bool()>& progress = {});

// Writes the figures, date, report path and total as project properties
// 138-148, or for a translation (result.Language set) as translation
// project properties 1-11.
void StoreWordCount(Tdm& dm, const TWordCountResult& result);

// The stored figures in the order of the properties 138-145, then the total.
struct TStoredWordCount {
  QList<int> Figures;  // eight
  int Total = 0;
  QString CountedAt;
  QString ReportPath;
};
TStoredWordCount ReadStoredWordCount(Tdm& dm, bool translation = false);

// The figure lines printed by `zeruzi <project> -wordcount` and shown by the dialog.
QStringList WordCountLines(const QList<int>& figures, int total);

}  // namespace zeruzi
