// editor_utils.cpp
#include "pages/editor_utils.h"

#include "app/diagnostic_log.h"
#include "platform/richview/rvcontrol.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvlinear.h"
#include "platform/richview/rvtable.h"

#include <QBuffer>
#include <QSaveFile>
#include <QStringDecoder>

namespace zeruzi {

namespace {

// Carries out shared editing jobs in two ways: through the editor, with its caret and selection,
// or straight on the item list behind it. The functions that work on the data call themselves for
// table cells, because a cell holds an item list of its own. Those that select text first go down
// to the innermost editor, so a selection made inside a cell stays in that cell. Several log an
// exception and return a plain result instead of passing it on to the caller.
QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// A style number of 0 or more marks text; other items carry a negative one.
bool IsTextItem(const rv::TCustomRVData& data, int i) { return data.GetItem(i) && data.GetItem(i)->StyleNo() >= 0; }

}  // namespace

void SelectWholeParagraphs(rv::TCustomRichViewEdit* editor) {
  rv::TCustomRichViewEdit* edit = rv::RVInnermostEditor(editor);
  rv::TCustomRVData& data = *edit->RVData();
  if (data.ItemCount() == 0) return;
  // The range starts as the selection, or as the caret's item alone, and grows outward to
  // paragraph starts. With paragraphs starting at items 0 and 2 and the caret in item 1, items 0
  // to 1 end up selected.
  int startItem = 0, startOffs = 0, endItem = 0, endOffs = 0;
  if (edit->SelectionExists()) {
    edit->GetSelectionBounds(startItem, startOffs, endItem, endOffs, true);
  } else {
    startItem = endItem = edit->GetCurrentItemNo();
  }
  while (startItem > 0 && !data.IsParaStart(startItem)) --startItem;
  while (endItem + 1 < data.ItemCount() && !data.IsParaStart(endItem + 1)) ++endItem;
  edit->SetSelectionBounds(startItem, 0, endItem, rv::RVItemEndOffset(data, endItem));
}

QString SelectCurrentLink(rv::TCustomRichViewEdit* editor) {
  MainLog().LogMessage(QStringLiteral("SelectCurrentLink"));
  try {
    rv::TCustomRichViewEdit* edit = rv::RVInnermostEditor(editor);
    rv::TCustomRVData& data = *edit->RVData();
    const rv::TRVStyle& style = *edit->Style();
    // An item is a link when its text style has Jump set. The range check comes first because the
    // style number is used as an index.
    auto isLink = [&data, &style](int i) {
      const rv::TCustomRVItemInfo* item = data.GetItem(i);
      const int styleNo = item ? item->StyleNo() : -1;
      return styleNo >= 0 && styleNo < style.TextStyles.size() && style.TextStyles[styleNo].Jump;
    };
    int item = edit->GetCurrentItemNo();
    // At the very end of a link the caret stands after it: the link is still the one meant.
    if (!isLink(item) && edit->GetOffsetInCurrentItem() == 0 && item > 0 && isLink(item - 1) &&
        !data.IsParaStart(item))
      --item;
    if (!isLink(item)) return QString();
    // The run grows over neighbouring link items, whatever their styles, so a link that is partly
    // bold is still taken whole. It stops at the paragraph's edge or at the first item that is no
    // link.
    int first = item, last = item;
    while (first > 0 && !data.IsParaStart(first) && isLink(first - 1)) --first;
    while (last + 1 < data.ItemCount() && !data.IsParaStart(last + 1) && isLink(last + 1)) ++last;
    edit->SetSelectionBounds(first, 0, last, rv::RVItemEndOffset(data, last));
    QString text = edit->GetSelText();
    // A selection that yields only blanks falls back to the text of the item the search started
    // from.
    if (text.trimmed().isEmpty()) text = data.GetItemText(item);
    return text;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("SelectCurrentLink exception: ") + What(e));
    return QString();
  }
}

int ReplaceAllRv2(rv::TCustomRichViewEdit* editor, const QString& search, const QString& replacement) {
  int count = 0;
  try {
    MainLog().LogMessage(QStringLiteral("ReplaceAllRv2"));
    if (search.isEmpty()) return 0;
    editor->Format();
    // Each search continues from the caret, so it has to stand at the start to cover the whole
    // document.
    rv::RVSetLinearCaretPos(editor, 0);
    int previousEnd = 0;
    while (editor->SearchText(search, rv::rvseoDown)) {
      int start = 0, length = 0;
      rv::RVGetSelection(editor, start, length);
      // A negative length means the selection runs backward from start: start 10 with length -3
      // becomes start 7 with length 3.
      if (length < 0) {
        start += length;
        length = -length;
      }
      // A match that begins before the end of the last insertion means the search is no longer
      // moving forward, and going on could loop without end.
      if (count > 0 && start < previousEnd) break;
      if (!editor->InsertText(replacement)) break;
      ++count;
      // The caret goes behind the inserted text so that the next search skips it. Replacing "a"
      // with "aa" at position 0 continues at 2.
      previousEnd = start + int(replacement.size());
      rv::RVSetLinearCaretPos(editor, previousEnd);
    }
    editor->Format();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("ReplaceAllRv2 exception: ") + What(e));
  }
  // After an exception this still reports the replacements made before it.
  return count;
}

int ReplaceTextInRVData(rv::TCustomRVData& data, const QString& search, const QString& replacement) {
  // An empty search text would match at every position, and the loop below would never end.
  if (search.isEmpty()) return 0;
  int count = 0;
  for (int i = 0; i < data.ItemCount(); ++i) {
    if (auto* table = dynamic_cast<rv::TRVTableItemInfo*>(data.GetItem(i))) {
      for (rv::TRVTableCellData* cell : table->MainCells())
        if (cell) count += ReplaceTextInRVData(*cell, search, replacement);
      continue;
    }
    if (!IsTextItem(data, i)) continue;
    QString text = data.GetItemText(i);
    qsizetype at = 0;
    bool changed = false;
    // Each item is searched by itself, so a match split over two items, for instance by a change
    // of style, is not found. Replacing "a" with "ab" in "aa" gives "aba" with at 2, then "abab"
    // with at 4, and counts 2.
    while ((at = text.indexOf(search, at, Qt::CaseSensitive)) >= 0) {
      text.replace(at, search.size(), replacement);
      at += replacement.size();
      ++count;
      changed = true;
    }
    if (changed) data.SetItemText(i, text);
  }
  return count;
}

bool SaveRvToUTF8(rv::TCustomRichViewEdit* editor, const QString& fileName) {
  try {
    QBuffer text;
    text.open(QIODevice::ReadWrite);
    if (!editor->SaveTextToStreamW(text, 80, false, false)) throw std::runtime_error("the text export failed");
    const QByteArray utf16 = text.data();
    // The export delivers UTF-16 bytes, two to a code unit, hence the halved size.
    const QString decoded = QString::fromUtf16(reinterpret_cast<const char16_t*>(utf16.constData()), utf16.size() / 2);
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failure
    // keeps the former file. A failed write also makes commit return false, which is why the
    // writes are not checked one by one.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error(file.errorString().toStdString());
    file.write("\xEF\xBB\xBF");
    file.write(decoded.toUtf8());
    if (!file.commit()) throw std::runtime_error(file.errorString().toStdString());
    return true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("SaveRvToUTF8 exception: ") + What(e));
    return false;
  }
}

void MoveCursorToBOF(rv::TCustomRichViewEdit* editor) {
  try {
    if (editor->RVData()->ItemCount() > 0) editor->MoveCaretToItem(0, 0);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("MoveCursorToBOF exception: iItem:0 iOffS:0 ItemCount:") +
                       QString::number(editor->RVData()->ItemCount()) + QStringLiteral(" - ") + What(e));
  }
}

void MoveCursorToEOF(rv::TCustomRichViewEdit* editor) {
  const int last = editor->RVData()->ItemCount() - 1;
  if (last < 0) return;
  // The offset is worked out before the try block so that the log line in the handler can show it.
  const int offset = rv::RVItemEndOffset(*editor->RVData(), last);
  try {
    editor->MoveCaretToItem(last, offset);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("MoveCursorToEOF exception: iItem:") + QString::number(last) +
                       QStringLiteral(" iOffS:") + QString::number(offset) + QStringLiteral(" ItemCount:") +
                       QString::number(last + 1) + QStringLiteral(" - ") + What(e));
  }
}

void ConvertDataToUnicode(rv::TCustomRVData& data, rv::TRVStyle& style) {
  // Texts are held as Unicode already; what changes is the mark of their styles.
  for (int i = 0; i < data.ItemCount(); ++i) {
    if (auto* table = dynamic_cast<rv::TRVTableItemInfo*>(data.GetItem(i))) {
      for (rv::TRVTableCellData* cell : table->MainCells())
        if (cell) ConvertDataToUnicode(*cell, style);
    } else if (IsTextItem(data, i)) {
      const int styleNo = data.GetItem(i)->StyleNo();
      // The mark sits on the shared style, so it holds for every text in that style, not just for
      // this item.
      if (styleNo < style.TextStyles.size()) style.TextStyles[styleNo].Unicode = true;
    }
  }
}

void ConvertEditorToUnicode(rv::TCustomRichViewEdit* editor) {
  rv::TRVStyle& style = *editor->Style();
  ConvertDataToUnicode(*editor->RVData(), style);
  // This also marks the styles that no item on the page uses yet.
  for (rv::TFontInfo& f : style.TextStyles) f.Unicode = true;
}

bool PageUsesUnicodeStyle(const rv::TCustomRichView& editor, int items) {
  const rv::TCustomRVData& data = *editor.RVData();
  const rv::TRVStyle& style = *editor.Style();
  // The limit counts all items, including those without a text style.
  const int last = items > 0 ? std::min(items, data.ItemCount()) : data.ItemCount();
  for (int i = 0; i < last; ++i) {
    const rv::TCustomRVItemInfo* item = data.GetItem(i);
    int styleNo = -1;
    if (item->IsText()) styleNo = item->StyleNo();
    else if (item->Kind() == rv::TRVItemKind::Tab) styleNo = static_cast<const rv::TRVTabItemInfo*>(item)->TextStyleNo;
    // The default style stands for style 0 and must be translated before the range check, which
    // would otherwise pass the item over.
    if (styleNo == rv::rvsDefStyle) styleNo = 0;
    if (styleNo < 0 || styleNo >= style.TextStyles.size()) continue;
    if (style.TextStyles[styleNo].Unicode) return true;
    // Take a picture, a plain text and a Unicode text in that order: items 0 stops here at the
    // plain text and gives false, items 2 gives false, items 3 gives true.
    if (items <= 0) return false;
  }
  return false;
}

namespace {

// A button directly in data ends the scan at once. A match inside a table only sets found and the
// scan goes on, so a later match takes the caret over.
bool FindBookmark(rv::TCustomRichViewEdit* editor, rv::TCustomRVData& data, const QString& name) {
  bool found = false;
  for (int i = 0; i < data.ItemCount(); ++i) {
    rv::TCustomRVItemInfo* item = data.GetItem(i);
    if (auto* table = dynamic_cast<rv::TRVTableItemInfo*>(item)) {
      for (rv::TRVTableCellData* cell : table->MainCells())
        if (cell && FindBookmark(editor, *cell, name)) found = true;
      continue;
    }
    auto* control = dynamic_cast<rv::TRVControlItemInfo*>(item);
    if (control && control->Control && control->Control->ClassName() == QLatin1String("TRzToolButton") &&
        control->Control->Hint == name) {
      // The position names the data that holds the button, which may be a cell. Passing it as both
      // ends sets the caret without selecting anything.
      const rv::TRVPosition at{&data, i, 0};
      editor->SetCaretPosition(at, at);
      return true;
    }
  }
  return found;
}

}  // namespace

void GoToBookmarkControl(rv::TCustomRichViewEdit* editor, const QString& name) {
  FindBookmark(editor, *editor->RVData(), name);
}

}  // namespace zeruzi
