// tr_duplicated_text.h
//
// Deal with Duplicated Text: every (translated, original) pair of one kind of
// source of the loaded language (titles, non-scrolling regions or index
// keywords) is written wherever the original text still stands untranslated
// in the chosen kinds of target: other non-scrolling regions, help text of
// topics and popups, titles, keywords and strings. Searches compare Unicode
// text. Each target document is read, changed by every pair in turn and
// written once per run; plain fields are changed in memory and written at the
// end, all in one transaction. A cancelled run keeps (and reports) what was
// changed before the cancel. The report is an RTF file in the language's
// Reports folder. No widgets here.
#pragma once

#include <QList>
#include <QString>

#include <array>
#include <functional>

namespace zdb {
class TADOConnection;
}

namespace zeruzi {

class Tdm;

enum class TDupSource { Titles = 0, Nonscroll = 1, Index = 2 };

// The kinds of target, in the order of the summary lines.
enum TDupTarget { dupNonscroll = 0, dupIndex, dupHelpText, dupTitles, dupStrings, dupTargetCount };

struct TDupOptions {
  TDupSource Source = TDupSource::Titles;
  bool UsePartToo = true;
  bool ApplyTitles = false, ApplyNonscroll = true, ApplyIndex = true, ApplyHelpText = false, ApplyStrings = true;
  bool ApplyToTranslated = false, ApplyToPartTranslated = true;
  // A target kind takes part when its box is ticked and it is not the source.
  bool Applies(TDupTarget target) const;
};

// Project properties 129 to 137 that remember the dialog.
TDupOptions LoadDupOptions(const Tdm& dm);
void StoreDupOptions(Tdm& dm, const TDupOptions& options);

struct TDupPair {
  QString Translated, Original;
};

// One replacement, for the report: the pair that made it, the kind of target
// and the original title (keyword, string) of the row it changed; Popup for
// help text of a popup.
struct TDupReplacement {
  int Pair = 0;
  TDupTarget Target = dupNonscroll;
  bool Popup = false;
  QString Name;
};

struct TDupResult {
  QList<TDupPair> Pairs;
  QList<TDupReplacement> Replacements;
  std::array<int, dupTargetCount> Counts{};
  bool Cancelled = false;
  bool Failed = false;  // the changes could not be written (logged); nothing was changed
  QString Error;
};

// Progress: the status line (and, for a new source pair, the title); false cancels.
struct TDupProgress {
  std::function<bool(const QString& status)> Status;
};

// Runs the command over the rows of language on connection.
TDupResult DealWithDuplicatedText(zdb::TADOConnection& connection, const QString& language, const TDupOptions& options,
                                  const TDupProgress& progress);

// The report's RTF: header (command, project and language, date and time),
// the searching line, one section per pair that changed something, the
// summary and the line naming savedTo.
QByteArray DuplicatedTextReportRtf(const TDupResult& result, const TDupOptions& options, const QString& projectName,
                                   const QString& language, const QString& savedTo);

// Writes the report into folder (created when missing) as "DuplicatedText
// <date and time>.rtf"; the full path, or "" with error set.
QString WriteDuplicatedTextReport(const TDupResult& result, const TDupOptions& options, const QString& projectName,
                                  const QString& language, const QString& folder, QString* error);

}  // namespace zeruzi
