// document_checks.cpp
#include "pages/document_checks.h"

#include <QFile>
#include <QStringDecoder>

#include "app/diagnostic_log.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvtable.h"

namespace zeruzi {

// Tests, cleans and fills rich text documents by going through the items of the data behind an
// editor. The editor form of the empty test hands its data to the data form, which logs what made
// the document count as filled. The jobs share no state, and neither function that changes a
// document formats it afterwards.
bool IsRVDocumentEmpty(const rv::TCustomRVData& data) {
  try {
    for (int i = 0; i < data.ItemCount(); ++i) {
      const rv::TCustomRVItemInfo* item = data.GetItem(i);
      switch (item->Kind()) {
        case rv::TRVItemKind::Table:
        case rv::TRVItemKind::Control:
        case rv::TRVItemKind::Picture:
        case rv::TRVItemKind::HotPicture:
          MainLog().LogMessage(QStringLiteral("There is an image in this rv"));
          return false;
        case rv::TRVItemKind::Text:
          if (!data.GetItemText(i).isEmpty()) {
            MainLog().LogMessage(QStringLiteral("There is text in this rv"));
            return false;
          }
          break;
        default: break;
      }
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("IsRVDocumentEmpty exception: ") + QString::fromUtf8(e.what()));
  }
  return true;
}

bool IsRVDocumentEmpty(const rv::TCustomRichView& editor) { return IsRVDocumentEmpty(*editor.RVData()); }

// The walk runs backward so that deleting item i leaves the indexes still to be visited unchanged.
void RemoveEmptyParagraphs(rv::TCustomRVData& data) {
  for (int i = data.ItemCount() - 1; i >= 0; --i) {
    rv::TCustomRVItemInfo* item = data.GetItem(i);
    if (item->Kind() == rv::TRVItemKind::Table) {
      std::vector<rv::TRVTableCellData*> cells = static_cast<rv::TRVTableItemInfo*>(item)->MainCells();
      for (auto cell = cells.rbegin(); cell != cells.rend(); ++cell)
        if (*cell) RemoveEmptyParagraphs(**cell);
      continue;
    }
    // Tables are dealt with above this check, so a table standing alone still has its cells
    // cleaned. Each cell applies the check to its own items.
    if (data.ItemCount() <= 1) break;
    if (!item->IsText() || !data.IsParaStart(i) || !data.GetItemText(i).isEmpty()) continue;
    // The next item on the same line now starts the paragraph.
    rv::TCustomRVItemInfo* next = data.GetItem(i + 1);
    // Left set, the flag would join that item to the paragraph before the deleted one.
    if (next && next->SameAsPrev) next->SameAsPrev = false;
    data.DeleteItems(i, 1);
  }
}

bool LoadRvFromUTF8(rv::TCustomRichView& editor, const QString& file, int styleNo, int paraNo) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) {
    MainLog().LogError(QStringLiteral("LoadRvFromUTF8: cannot read ") + file);
    return false;
  }
  QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decode(in.readAll());
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  // Only the pair is folded, so a carriage return standing alone stays in the text.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  editor.Clear();
  editor.RVData()->AddTextNL(text, styleNo, paraNo, paraNo);
  return true;
}

}  // namespace zeruzi
