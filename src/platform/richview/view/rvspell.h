// rvspell.h
//
// Live spelling of the editor widget: a syntax highlighter on the mirror
// that splits each changed block into words, asks OnSpellingCheck (or, when
// none is assigned, the Hunspell checker it was given) about the words of
// text items, and underlines the misspelled ones with a red wave. Highlight
// formats live in the layout, not in the fragments, so serials and styles are
// untouched. Checking runs on the main thread as Qt rehighlights changed
// blocks: Qt's text objects are not thread-safe and a lookup is fast.
#pragma once

#include "platform/richview/richviewedit.h"

#include <QHash>
#include <QPointer>
#include <QSyntaxHighlighter>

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

class TRVLiveSpelling : public QSyntaxHighlighter {
  Q_OBJECT

 public:
  // checker may be null when OnSpellingCheck decides alone.
  TRVLiveSpelling(TRichViewEditWidget& widget, THunspellChecker* checker);
  ~TRVLiveSpelling() override;

  TRVLiveSpellingMode LiveSpellingMode = rvlspManualStart;
  std::function<void(TCustomRichViewEdit* sender, const QString& word, int styleNo, bool& misspelled)>
      OnSpellingCheck;

  void StartLiveSpelling();
  void ClearLiveSpellingResults();
  bool Active() const { return FActive; }
  // The word is taken as correct from now on and loses its marks.
  void LiveSpellingValidateWord(const QString& word);
  // The misspelled word at the caret, selected when selectIt.
  bool GetCurrentMisspelling(bool selectIt, QString& word, int& styleNo);
  bool IsMisspelled(const QString& word, int styleNo);

 protected:
  void highlightBlock(const QString& text) override;

 private:
  QPointer<TRichViewEditWidget> FWidget;
  THunspellChecker* FChecker;
  QHash<QString, bool> FCache;
  bool FActive = false;
};

// Selects the next word from the caret through the text items in document
// order, cells included; false at the end of the document.
bool SelectNextWord(TCustomRichViewEdit* edit, QString& word);

}  // namespace zeruzi::rv
