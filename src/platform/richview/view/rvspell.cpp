// rvspell.cpp
//
// Hunspell behind the live-spelling highlighter, and the word walker the
// spelling dialog steps with.
#include "platform/richview/view/rvspell.h"

#include "platform/richview/view/rvwidget.h"
#include "platform/spell/spell.h"

#include <QFileInfo>
#include <QTextBlock>

#include <hunspell/hunspell.h>

namespace zeruzi::rv {

namespace {

// The word spans of a text, shared with the spelling dialog.
std::vector<std::pair<int, int>> Words(const QString& text) { return spell::SplitWords(text); }

}  // namespace

THunspellChecker::THunspellChecker(const QString& affPath, const QString& dicPath) {
  if (!QFileInfo::exists(affPath) || !QFileInfo::exists(dicPath)) return;
  FHandle = Hunspell_create(QFile::encodeName(affPath).constData(), QFile::encodeName(dicPath).constData());
  if (FHandle) {
    const char* enc = Hunspell_get_dic_encoding(FHandle);
    FUtf8 = enc && QByteArray(enc).toUpper().replace('-', "") == "UTF8";
  }
}

THunspellChecker::~THunspellChecker() {
  if (FHandle) Hunspell_destroy(FHandle);
}

QString THunspellChecker::DictionaryBase(const QString& language) {
  return QStringLiteral("/usr/share/hunspell/") + language;
}

QByteArray THunspellChecker::Encode(const QString& word) const {
  return FUtf8 ? word.toUtf8() : word.toLatin1();
}

bool THunspellChecker::Spell(const QString& word) const {
  if (!FHandle) return true;
  const QString w = QString(word).replace(QChar(0x2019), QLatin1Char('\''));
  return Hunspell_spell(FHandle, Encode(w).constData()) != 0;
}

QStringList THunspellChecker::Suggest(const QString& word) const {
  QStringList out;
  if (!FHandle) return out;
  char** list = nullptr;
  const int n = Hunspell_suggest(FHandle, &list, Encode(word).constData());
  for (int i = 0; i < n; ++i) out << (FUtf8 ? QString::fromUtf8(list[i]) : QString::fromLatin1(list[i]));
  if (list) Hunspell_free_list(FHandle, &list, n);
  return out;
}

void THunspellChecker::AddWord(const QString& word) {
  if (FHandle) Hunspell_add(FHandle, Encode(word).constData());
}

TRVLiveSpelling::TRVLiveSpelling(TRichViewEditWidget& widget, THunspellChecker* checker)
    : QSyntaxHighlighter(widget.document()), FWidget(&widget), FChecker(checker) {
  widget.SetLiveSpelling(this);
  connect(&widget, &TRichViewEditWidget::documentChanged, this, [this] {
    if (LiveSpellingMode == rvlspOnChange && !FActive) StartLiveSpelling();
  });
}

TRVLiveSpelling::~TRVLiveSpelling() {
  // The widget hands rebuilt documents to its spelling; it must not reach a dead one.
  if (FWidget && FWidget->LiveSpelling() == this) FWidget->SetLiveSpelling(nullptr);
}

void TRVLiveSpelling::StartLiveSpelling() {
  FActive = true;
  rehighlight();
}

void TRVLiveSpelling::ClearLiveSpellingResults() {
  FActive = false;
  FCache.clear();
  rehighlight();
}

void TRVLiveSpelling::LiveSpellingValidateWord(const QString& word) {
  FCache.insert(word, false);
  if (FChecker) FChecker->AddWord(word);
  if (FActive) rehighlight();
}

bool TRVLiveSpelling::IsMisspelled(const QString& word, int styleNo) {
  auto it = FCache.constFind(word);
  if (it != FCache.constEnd()) return *it;
  bool misspelled = false;
  if (OnSpellingCheck && FWidget) OnSpellingCheck(&FWidget->Editor(), word, styleNo, misspelled);
  else if (FChecker) misspelled = !FChecker->Spell(word);
  FCache.insert(word, misspelled);
  return misspelled;
}

void TRVLiveSpelling::highlightBlock(const QString& text) {
  if (!FActive || text.isEmpty()) return;
  const QTextBlock block = currentBlock();
  // Style and kind of each character's fragment.
  std::vector<std::pair<int, int>> styles;  // (fragment start, style or -1 when not text)
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment f = it.fragment();
    const QTextCharFormat cf = f.charFormat();
    const bool isText = cf.intProperty(RvKind) == int(TRVItemKind::Text) && !cf.boolProperty(RvLineBreak) &&
                        !cf.isImageFormat() && cf.objectType() == 0;
    styles.emplace_back(f.position() - block.position(), isText ? cf.intProperty(RvStyleNo) : -1);
  }
  auto styleAt = [&](int pos) {
    int s = -1;
    for (const auto& [start, style] : styles)
      if (start <= pos) s = style;
    return s;
  };
  QTextCharFormat wave;
  wave.setUnderlineStyle(QTextCharFormat::WaveUnderline);
  wave.setUnderlineColor(Qt::red);
  for (const auto& [start, end] : Words(text)) {
    const int style = styleAt(start);
    if (style < 0 || styleAt(end - 1) != style) continue;
    if (IsMisspelled(text.mid(start, end - start), style)) setFormat(start, end - start, wave);
  }
}

bool TRVLiveSpelling::GetCurrentMisspelling(bool selectIt, QString& word, int& styleNo) {
  if (!FWidget) return false;
  TCustomRichViewEdit& edit = FWidget->Editor();
  const TRVPosition caret = edit.CaretPosition();
  if (!caret.Data) return false;
  const TCustomRVItemInfo* item = caret.Data->GetItem(caret.ItemNo);
  if (!item || !item->IsText()) return false;
  const QString& text = static_cast<const TRVTextItemInfo*>(item)->Text;
  for (const auto& [start, end] : Words(text)) {
    if (caret.Offset < start || caret.Offset > end) continue;
    const QString w = text.mid(start, end - start);
    if (!IsMisspelled(w, item->StyleNo())) return false;
    word = w;
    styleNo = item->StyleNo();
    if (selectIt) {
      edit.SetCaretPosition({caret.Data, caret.ItemNo, start}, {caret.Data, caret.ItemNo, end});
      FWidget->SyncCaretFromModel();
    }
    return true;
  }
  return false;
}

bool SelectNextWord(TCustomRichViewEdit* edit, QString& word) {
  const TRVPosition caret = edit->CaretPosition();
  bool reached = false, found = false;
  edit->RVData()->ForEachItem([&](TCustomRVData* d, int i) {
    const bool here = d == caret.Data && i == caret.ItemNo;
    if (here) reached = true;
    if (!reached) return true;
    const TCustomRVItemInfo* item = d->GetItem(i);
    if (!item->IsText()) return true;
    const QString& text = static_cast<const TRVTextItemInfo*>(item)->Text;
    for (const auto& [start, end] : Words(text)) {
      if (here && start < caret.Offset) continue;
      word = text.mid(start, end - start);
      edit->SetCaretPosition({d, i, start}, {d, i, end});
      found = true;
      return false;
    }
    return true;
  });
  return found;
}

}  // namespace zeruzi::rv
