// rvspell.cpp
//
// Hunspell behind the live-spelling highlighter, and the word walker the
// spelling dialog steps with.
#include "platform/richview/view/rvspell.h"

#include "platform/richview/view/rvwidget.h"
#include "platform/spell/spell.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include <hunspell/hunspell.h>

namespace zeruzi::rv {

namespace {

// The word spans of a text, shared with the spelling dialog.
std::vector<std::pair<int, int>> Words(const QString& text) { return spell::SplitWords(text); }

// A wave underline changes no metrics, so the block's lines are made again
// where they were, with the widths the document layout gave them; asking the
// document layout instead costs a walk to the end of the document. False
// when the lines break differently after all (then they need the layout).
bool SetMarksKeepingLines(QTextLayout& layout, const QList<QTextLayout::FormatRange>& marks) {
  struct TLine {
    int start, length;
    qreal width;
    QPointF position;
    bool leading;
  };
  std::vector<TLine> lines;
  for (int i = 0; i < layout.lineCount(); ++i) {
    const QTextLine line = layout.lineAt(i);
    lines.push_back({line.textStart(), line.textLength(), line.width(), line.position(), line.leadingIncluded()});
  }
  layout.setFormats(marks);
  layout.beginLayout();
  bool same = true;
  for (const TLine& old : lines) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
      same = false;
      break;
    }
    line.setLeadingIncluded(old.leading);
    line.setLineWidth(old.width);
    line.setPosition(old.position);
    if (line.textStart() != old.start || line.textLength() != old.length) {
      same = false;
      break;
    }
  }
  if (same && layout.createLine().isValid()) same = false;
  layout.endLayout();
  return same;
}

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
    : FWidget(&widget), FChecker(checker) {
  FTimer.setSingleShot(true);
  FTimer.setInterval(0);
  connect(&FTimer, &QTimer::timeout, this, [this] { RunSlice(kSliceMs); });
  widget.SetLiveSpelling(this);
  setDocument(widget.document());
  connect(&widget, &TRichViewEditWidget::documentChanged, this, [this] {
    if (LiveSpellingMode == rvlspOnChange && !FActive) StartLiveSpelling();
  });
  // Blocks scrolled into view during a pass are checked before the rest.
  connect(widget.verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
    if (PassPending()) CheckVisibleBlocks();
  });
}

TRVLiveSpelling::~TRVLiveSpelling() {
  // The widget hands rebuilt documents to its spelling; it must not reach a dead one.
  if (FWidget && FWidget->LiveSpelling() == this) FWidget->SetLiveSpelling(nullptr);
}

void TRVLiveSpelling::setDocument(QTextDocument* doc) {
  if (FDoc) disconnect(FDoc, nullptr, this, nullptr);
  FRanges.clear();
  FFullPassDue = false;
  FTimer.stop();
  FDoc = doc;
  if (!FDoc) return;
  connect(FDoc, &QTextDocument::contentsChange, this, &TRVLiveSpelling::ContentsChange);
  // A new document carries no marks, so only active spelling has work; it
  // waits for the event loop, as the document is still being handed over.
  if (FActive) SchedulePass();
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

void TRVLiveSpelling::rehighlight() {
  SchedulePass();
  RunSlice(kSliceMs);
}

void TRVLiveSpelling::SchedulePass() {
  FRanges.clear();
  FFullPassDue = FDoc != nullptr;
  if (FFullPassDue) FTimer.start();
}

void TRVLiveSpelling::ContentsChange(int from, int removed, int added) {
  Q_UNUSED(removed);
  // Our own relayout requests come back through this signal.
  if (FApplying || !FDoc || !FActive) return;
  QTextBlock block = FDoc->findBlock(from);
  const QTextBlock last = FDoc->findBlock(from + added);
  if (!block.isValid()) return;
  // Typing and ordinary edits touch a few blocks: they are checked at once.
  // A change of many blocks joins the pass, screen first.
  constexpr int kCheckAtOnce = 64;
  if (!last.isValid() || last.blockNumber() - block.blockNumber() < kCheckAtOnce) {
    for (; block.isValid(); block = block.next()) {
      CheckBlock(block);
      if (block == last) break;
    }
    LayOutChangedBlocks();
    return;
  }
  TRange range{QTextCursor(FDoc), QTextCursor()};
  range.next.setPosition(block.position());
  if (const QTextBlock after = last.next(); after.isValid()) {
    range.end = QTextCursor(FDoc);
    range.end.setPosition(after.position());
  }
  FRanges.push_front(range);
  CheckVisibleBlocks();
  FTimer.start();
}

std::pair<QTextBlock, QTextBlock> TRVLiveSpelling::VisibleBlocks() const {
  if (!FDoc) return {};
  QTextBlock first = FDoc->begin();
  const bool shown = FWidget && FWidget->document() == FDoc;
  const QPoint scroll = shown ? QPoint(FWidget->horizontalScrollBar()->value(), FWidget->verticalScrollBar()->value())
                              : QPoint();
  const QRect screen = shown ? FWidget->viewport()->rect().translated(scroll) : QRect();
  QAbstractTextDocumentLayout* layout = FDoc->documentLayout();
  if (shown && scroll.y() > 0) {
    // Laid out down to the bottom of the screen first: while the lazy layout
    // is under way, a hit above that can land on a block's old place.
    layout->hitTest(screen.bottomLeft(), Qt::FuzzyHit);
    const QTextBlock hit = FDoc->findBlock(std::max(0, layout->hitTest(screen.topLeft(), Qt::FuzzyHit)));
    if (hit.isValid()) first = hit;
  }
  // Down from the first block while blocks start on screen. A screen holds
  // far fewer blocks than the limit, which only guards against a layout that
  // cannot tell where the screen ends.
  constexpr int kMostOnScreen = 300;
  QTextBlock last = first;
  int n = 0;
  for (QTextBlock block = first.next(); block.isValid() && ++n < kMostOnScreen; block = block.next()) {
    if (shown && layout->blockBoundingRect(block).top() > screen.bottom()) break;
    last = block;
  }
  return {first, last};
}

void TRVLiveSpelling::CheckVisibleBlocks() {
  if (!FDoc) return;
  const auto [first, last] = VisibleBlocks();
  for (QTextBlock block = first; block.isValid(); block = block.next()) {
    CheckBlock(block);
    if (block == last) break;
  }
  LayOutChangedBlocks();
}

void TRVLiveSpelling::RunSlice(int budgetMs) {
  if (!FDoc) {
    FRanges.clear();
    FFullPassDue = false;
    return;
  }
  QElapsedTimer clock;
  clock.start();
  if (FFullPassDue) {
    FFullPassDue = false;
    const auto [top, bottom] = VisibleBlocks();
    for (QTextBlock block = top; block.isValid(); block = block.next()) {
      CheckBlock(block);
      if (block == bottom) break;
    }
    LayOutChangedBlocks();
    // The rest: from below the screen to the end, then from the start up to the screen.
    FRanges.clear();
    if (bottom.isValid() && bottom.next().isValid()) {
      FRanges.push_back({QTextCursor(FDoc), QTextCursor()});
      FRanges.back().next.setPosition(bottom.next().position());
    }
    if (top.isValid() && top.position() > 0) {
      FRanges.push_back({QTextCursor(FDoc), QTextCursor(FDoc)});
      FRanges.back().end.setPosition(top.position());
    }
  }
  // The clock is read every few blocks: a block takes microseconds.
  constexpr int kBlocksPerLook = 16;
  while (!FRanges.empty() && clock.elapsed() < budgetMs && !TooMuchToLayOut()) {
    TRange& range = FRanges.front();
    const int stop = range.end.isNull() ? -1 : range.end.position();
    QTextBlock block = FDoc->findBlock(range.next.position());
    for (int n = 0; n < kBlocksPerLook && block.isValid() && (stop < 0 || block.position() < stop); ++n) {
      CheckBlock(block);
      block = block.next();
    }
    if (!block.isValid() || (stop >= 0 && block.position() >= stop)) FRanges.pop_front();
    else range.next.setPosition(block.position());
  }
  LayOutChangedBlocks();
  if (PassPending()) FTimer.start();
  else FTimer.stop();
}

QList<QTextLayout::FormatRange> TRVLiveSpelling::Marks(const QTextBlock& block) {
  QList<QTextLayout::FormatRange> marks;
  const QString text = block.text();
  if (!FActive || text.isEmpty()) return marks;
  // Start and style of each fragment (-1 when it is not a text item), in order.
  std::vector<std::pair<int, int>> styles;
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment f = it.fragment();
    const QTextCharFormat cf = f.charFormat();
    const bool isText = cf.intProperty(RvKind) == int(TRVItemKind::Text) && !cf.boolProperty(RvLineBreak) &&
                        !cf.isImageFormat() && cf.objectType() == 0;
    styles.emplace_back(f.position() - block.position(), isText ? cf.intProperty(RvStyleNo) : -1);
  }
  // Words and fragments both come in order: one walk finds each word's style.
  size_t fragment = 0;
  auto styleAt = [&](int pos) {
    while (fragment + 1 < styles.size() && styles[fragment + 1].first <= pos) ++fragment;
    return fragment < styles.size() && styles[fragment].first <= pos ? styles[fragment].second : -1;
  };
  QTextCharFormat wave;
  wave.setUnderlineStyle(QTextCharFormat::WaveUnderline);
  wave.setUnderlineColor(Qt::red);
  if (OnFindMisspellings) {
    for (const auto& [start, end] : OnFindMisspellings(text)) {
      const int style = styleAt(start);
      if (style >= 0 && styleAt(end - 1) == style) marks.append({start, end - start, wave});
    }
    return marks;
  }
  for (const auto& [start, end] : Words(text)) {
    const int style = styleAt(start);
    if (style < 0 || styleAt(end - 1) != style) continue;
    if (IsMisspelled(text.mid(start, end - start), style)) marks.append({start, end - start, wave});
  }
  return marks;
}

void TRVLiveSpelling::CheckBlock(const QTextBlock& block) {
  QTextLayout* layout = block.layout();
  if (!layout) return;
  const QList<QTextLayout::FormatRange> marks = Marks(block);
  // Most blocks keep their marks: nothing to lay out again.
  if (layout->formats() == marks) return;
  // New marks drop the block's lines, which are then made again here. A
  // block the lazy layout has not reached yet is laid out first (with the
  // blocks before it, a step Qt takes anyway), so every block gets its marks
  // the same way.
  if (layout->lineCount() == 0) FDoc->documentLayout()->blockBoundingRect(block);
  if (layout->lineCount() == 0) {
    layout->setFormats(marks);
    return;
  }
  FRepaint = true;
  if (SetMarksKeepingLines(*layout, marks)) return;
  // The lines came out different: the document layout places the block
  // again, together with the other such blocks of this round, since each
  // relayout request walks the document from there to its end.
  const int end = block.position() + block.length();
  if (FDirtyFrom < 0) {
    FDirtyFrom = block.position();
    FDirtyTo = end;
  } else {
    FDirtyFrom = std::min(FDirtyFrom, block.position());
    FDirtyTo = std::max(FDirtyTo, end);
  }
}

void TRVLiveSpelling::LayOutChangedBlocks() {
  if (FRepaint && FWidget) FWidget->viewport()->update();
  FRepaint = false;
  if (FDirtyFrom < 0 || !FDoc) return;
  const int from = FDirtyFrom, length = FDirtyTo - FDirtyFrom;
  FDirtyFrom = FDirtyTo = -1;
  FApplying = true;
  FDoc->markContentsDirty(from, std::min(length, FDoc->characterCount() - from));
  FApplying = false;
}

bool TRVLiveSpelling::GetCurrentMisspelling(bool selectIt, QString& word, int& styleNo) {
  if (!FWidget) return false;
  TCustomRichViewEdit& edit = FWidget->Editor();
  const TRVPosition caret = edit.CaretPosition();
  if (!caret.Data) return false;
  const TCustomRVItemInfo* item = caret.Data->GetItem(caret.ItemNo);
  if (!item || !item->IsText()) return false;
  const QString& text = static_cast<const TRVTextItemInfo*>(item)->Text;
  const std::vector<std::pair<int, int>> marked = OnFindMisspellings ? OnFindMisspellings(text) : Words(text);
  for (const auto& [start, end] : marked) {
    if (caret.Offset < start || caret.Offset > end) continue;
    const QString w = text.mid(start, end - start);
    if (!OnFindMisspellings && !IsMisspelled(w, item->StyleNo())) return false;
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
