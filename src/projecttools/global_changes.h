// global_changes.h
//
// Global changes: one change made to the stored documents of every page of
// the project, or of the translation language loaded. The settings of a run
// (which change, which regions, the criteria and replacements, the
// snippet), the changes themselves on one
// loaded document (change all fonts, find a text or paragraph format and
// replace it, add a snippet, empty a region, replace a word by a variable),
// the remembered settings of the wizard in the program settings file, and
// the run over all pages: restore points first, pages locked by another
// author and referenced pages skipped and listed, commits batched, cancel
// between pages. The wizard that collects the settings is in ui/.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "platform/richview/rvstyle.h"

namespace zeruzi {

class Tdm;
}  // namespace zeruzi
namespace zdb {
class TADOConnection;
}
namespace zeruzi {
namespace rv {
class TCustomRichView;
}

enum class TGlobalOperation {
  None,
  ConvertProjectToUnicode,
  ConvertTranslationToUnicode,
  ChangeFontTo,
  FindTextStyles,
  FindParaStyles,
  Add,
  Delete,
  ReplaceTextWithVariable
};

// The operation's name as the settings file and the log give it ("ChangeFontTo").
QString OperationName(TGlobalOperation operation);
// None for an unknown name.
TGlobalOperation OperationFromName(const QString& name);
// The number kept under GlobalChangesLastOptionChosen (0 to 7); -1 for None.
int OperationNumber(TGlobalOperation operation);
TGlobalOperation OperationFromNumber(int number);

enum class TAddPlacement { BeginningOfFirstParagraph, EndOfLastParagraph, NewParagraphAtTop, NewParagraphAtBottom };

inline constexpr int kNoColour = 536870911;  // the stored value of "no colour"

struct TGlobalChangeSettings {
  TGlobalOperation Operation = TGlobalOperation::None;
  bool Nonscroll = false, Scroll = false;  // the regions changed
  bool BackupFirst = true, RestorePoints = true;

  QString NewFontName;  // ChangeFontTo

  // FindTextStyles: each criterion and replacement counts only when its flag is on.
  bool FindFontOn = true, FindSizeOn = true, FindColorOn = false, FindStyleOn = false;
  QString FindFontName = QStringLiteral("Verdana");
  int FindSize = 10;
  rv::TColor FindColor = kNoColour;
  quint8 FindStyle = 0;  // bold 1, italic 2, underline 4
  bool ReplaceFontOn = true, ReplaceSizeOn = true, ReplaceColorOn = false, ReplaceStyleOn = false;
  QString ReplaceFontName = QStringLiteral("Verdana");
  int ReplaceSize = 10;
  rv::TColor ReplaceColor = kNoColour;
  quint8 ReplaceStyle = 0;

  // FindParaStyles; alignments in the document's coding (left 0, right 1, centre 2, justify 3).
  bool FindAlignmentOn = false, FindBackColorOn = false, FindIndentsOn = false, FindSpacingOn = false;
  rv::TRVAlignment FindAlignment = rv::rvaLeft;
  rv::TColor FindBackColor = kNoColour;
  int FindLeftIndent = 0, FindRightIndent = 0, FindFirstIndent = 0;
  int FindSpaceBefore = 0, FindSpaceAfter = 0, FindLineSpacing = 100;
  bool ReplaceAlignmentOn = false, ReplaceBackColorOn = false, ReplaceIndentsOn = false, ReplaceSpacingOn = false;
  rv::TRVAlignment ReplaceAlignment = rv::rvaLeft;
  rv::TColor ReplaceBackColor = kNoColour;
  int ReplaceLeftIndent = 0, ReplaceRightIndent = 0, ReplaceFirstIndent = 0;
  int ReplaceSpaceBefore = 0, ReplaceSpaceAfter = 0, ReplaceLineSpacing = 100;

  // Add: the snippet as a stored document (RVF).
  QByteArray Snippet;
  TAddPlacement Placement = TAddPlacement::BeginningOfFirstParagraph;

  // ReplaceTextWithVariable.
  QString FindText, VariableText;
  bool VariableTopics = true, VariablePopups = true, VariableContents = true, VariableIndex = true;
  // The variable change acts on the current translation (its translated
  // pages, titles and keywords) instead of the project.
  bool VariableInTranslation = false;
};

// Wizard numbering of alignments (left 0, centre 1, right 2, justify 3) to
// the document's, and back.
rv::TRVAlignment AlignmentFromWizard(int number);
int AlignmentToWizard(rv::TRVAlignment alignment);
// Line spacing list item (0 single, 1 one and a half, 2 double) to a
// percentage, and back (-1 for a percentage the list does not hold).
int LineSpacingFromItem(int item);
int LineSpacingItem(int percent);

// Applies the change to one loaded document and formats it. True when the
// change is one this routine makes (every operation but the Unicode
// conversions, which need the translation store). Throws when a snippet to
// add cannot be read.
bool ApplyGlobalChange(rv::TCustomRichView& document, const TGlobalChangeSettings& settings);

// The remembered settings of the wizard, "Preferences" of the program
// settings file: read (defaults where a key is missing) and written after OK.
TGlobalChangeSettings ReadRememberedSettings(const QString& iniFile);
void WriteRememberedSettings(const QString& iniFile, const TGlobalChangeSettings& settings);
// The same keys in section "Global Changes" of a settings file given on the
// command line, with "Operation" (the operation's name), "NewFontName",
// "SnippetFile" and the variable's "FindText" and "Variable". The error
// names what is missing or wrong.
bool ReadGlobalChangesFile(const QString& file, TGlobalChangeSettings& settings, QString& error);

struct TGlobalChangesHooks {
  // The status line of the progress window ("ContextString..."); false
  // when the user pressed Cancel.
  std::function<bool(const QString& status, int done, int total)> Progress;
  // The backup before the first page; throws on failure.
  std::function<QString()> Backup;
};

struct TGlobalChangesResult {
  int Changed = 0;
  QStringList Locked;      // "Title" of pages locked by another author, not changed
  QStringList Referenced;  // pages of a referenced project, not changed
  QStringList Failed;      // pages whose stored document could not be read or written
  int TitlesChanged = 0, KeywordsChanged = 0;  // the variable change
  QStringList ReportLines;  // the variable change: what was replaced where
  bool Cancelled = false;
  QString BackupFile;
  QString Error;  // the run did not start or stopped
};

// Topics in the order of topicIds, then popups of popupIds. Pages already
// changed when the run stops stay changed.
TGlobalChangesResult RunGlobalChanges(Tdm& dm, const TGlobalChangeSettings& settings, const QList<int>& topicIds,
                                      const QList<int>& popupIds, const TGlobalChangesHooks& hooks);
// The same change over the translated pages of language, in that language's
// database (connection): the translated documents of its topics and popups
// are rewritten, the project's pages are not touched. Restore points go to
// the translation's data folder; the variable change replaces in the
// translated pages, the translated titles and the translated keywords.
TGlobalChangesResult RunGlobalChangesOnTranslation(Tdm& dm, zdb::TADOConnection& connection, const QString& language,
                                                   const QString& translationDataFolder,
                                                   const TGlobalChangeSettings& settings, const QList<int>& topicIds,
                                                   const QList<int>& popupIds, const TGlobalChangesHooks& hooks);

// The report of a variable change, as RTF, in the Reports folder of the
// project data folder: "Global Changes - Variables <date and time>.rtf". The
// path written, or "" (logged) when it could not be written.
QString WriteVariablesReport(const QString& projectDataFolder, const QString& heading, const QStringList& lines,
                             const QDateTime& when);

// The ids of every topic and popup in the order the trees show them.
QList<int> TopicIdsInTreeOrder(Tdm& dm);
QList<int> PopupIdsInListOrder(Tdm& dm);

}  // namespace zeruzi
