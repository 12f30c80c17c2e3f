// rvspell.h
//
// Live spelling of the editor widget: a highlighter on the mirror that
// splits blocks into words, asks OnSpellingCheck (or, when none is assigned,
// the Hunspell checker it was given) about the words of text items, and
// underlines the misspelled ones with a red wave. The marks live in the
// blocks' layouts, not in the fragments, so serials and styles are untouched.
// Checking runs on the main thread (Qt's text objects are not thread-safe)
// and never takes the whole document at once: a changed block is checked as
// it changes, while a pass over the document (a new page, a validated word,
// spelling switched on or off) checks the blocks on screen first and the
// rest in short slices from a timer, so the window stays live on a page of
// any size. A block whose marks do not change is not touched, and one whose
// marks change keeps its lines: a wave underline changes no metrics, and a
// relayout request to Qt walks the document from the block to its end.
#pragma once

#include "platform/richview/richviewedit.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <deque>
#include <utility>
#include <vector>
#include <functional>

struct Hunhandle;

namespace zeruzi::rv {

class TRichViewEditWidget;

// A Hunspell dictionary (aff + dic files).
class THunspellChecker {
 public:
  THunspellChecker(const QString& affPath, const QString& dicPath);
  ~THunspellChecker();
  THunspellChecker(const THunspellChecker&) = delete;
  THunspellChecker& operator=(const THunspellChecker&) = delete;
  // The dictionary of a language ("en_US") from the system's dictionary folder.
  static QString DictionaryBase(const QString& language);
  bool IsValid() const { return FHandle != nullptr; }
  bool Spell(const QString& word) const;
  QStringList Suggest(const QString& word) const;
  void AddWord(const QString& word);

 private:
  QByteArray Encode(const QString& word) const;
  Hunhandle* FHandle = nullptr;
  bool FUtf8 = true;
};

enum TRVLiveSpellingMode { rvlspManualStart, rvlspOnChange };

class TRVLiveSpelling : public QObject {
  Q_OBJECT

 public:
  // checker may be null when OnSpellingCheck decides alone.
  TRVLiveSpelling(TRichViewEditWidget& widget, THunspellChecker* checker);
  ~TRVLiveSpelling() override;

  TRVLiveSpellingMode LiveSpellingMode = rvlspManualStart;
  std::function<void(TCustomRichViewEdit* sender, const QString& word, int styleNo, bool& misspelled)>
      OnSpellingCheck;
  // The spans [start, end) of a paragraph's text to mark, when the checker
  // judges words in their place (a repeated word, an Internet address);
  // OnSpellingCheck then only answers for single words.
  std::function<std::vector<std::pair<int, int>>(const QString& text)> OnFindMisspellings;

  void StartLiveSpelling();
  void ClearLiveSpellingResults();
  bool Active() const { return FActive; }
  // The word is taken as correct from now on and loses its marks.
  void LiveSpellingValidateWord(const QString& word);
  // The misspelled word at the caret, selected when selectIt.
  bool GetCurrentMisspelling(bool selectIt, QString& word, int& styleNo);
  bool IsMisspelled(const QString& word, int styleNo);

  // The document whose blocks are marked; the widget hands over each new one.
  void setDocument(QTextDocument* doc);
  QTextDocument* document() const { return FDoc; }
  // A pass over the whole document: the blocks on screen and as many more as
  // one slice allows now, the rest from the timer.
  void rehighlight();
  // True while a pass still has blocks to check.
  bool PassPending() const { return FFullPassDue || !FRanges.empty(); }

  // The longest a slice of a pass runs before the event loop gets its turn.
  static constexpr int kSliceMs = 15;
  // The most characters a slice lays out again (a few hundred paragraphs).
  static constexpr int kMostToLayOut = 30000;

 private:
  // A stretch of blocks still to check: from the block at next up to (not
  // including) the block at end, or to the end of the document when end is
  // null. Cursors move with edits, so a pass survives typing.
  struct TRange {
    QTextCursor next, end;
  };
  void ContentsChange(int from, int removed, int added);
  void SchedulePass();
  // Runs the pending work for about budgetMs; checks the screen first when a pass is due.
  void RunSlice(int budgetMs);
  void CheckVisibleBlocks();
  void CheckBlock(const QTextBlock& block);
  // One relayout for the blocks whose marks changed their lines since the
  // last one, and a repaint when marks changed at all.
  void LayOutChangedBlocks();
  // A slice stops early when its relayout would be long.
  bool TooMuchToLayOut() const { return FDirtyFrom >= 0 && FDirtyTo - FDirtyFrom > kMostToLayOut; }
  // The wave underlines the block should carry (none while spelling is off).
  QList<QTextLayout::FormatRange> Marks(const QTextBlock& block);
  // The first and last block on screen (a few hundred blocks apart at most).
  std::pair<QTextBlock, QTextBlock> VisibleBlocks() const;

  QPointer<TRichViewEditWidget> FWidget;
  QPointer<QTextDocument> FDoc;
  THunspellChecker* FChecker;
  QHash<QString, bool> FCache;
  bool FActive = false;
  bool FFullPassDue = false;
  bool FApplying = false;
  int FDirtyFrom = -1, FDirtyTo = -1;
  bool FRepaint = false;
  std::deque<TRange> FRanges;
  QTimer FTimer;
};

// Selects the next word from the caret through the text items in document
// order, cells included; false at the end of the document.
bool SelectNextWord(TCustomRichViewEdit* edit, QString& word);

}  // namespace zeruzi::rv
