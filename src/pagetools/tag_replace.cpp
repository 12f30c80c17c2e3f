// tag_replace.cpp
#include "pagetools/tag_replace.h"

#include <QRegularExpression>

#include "app/diagnostic_log.h"
#include "pages/orv_controls.h"
#include "platform/richview/rvcontrol.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvtable.h"

namespace zeruzi {

namespace {

constexpr int kControlLimit = 3000;

void Walk(rv::TCustomRVData& data, const QString& findText, const QString& replaceWith, int pdfPageWidth,
          TTagReplaceResult& result) {
  // A local count, so each nested call for a cell starts again at zero.
  int controls = 0;
  // Escaped so that the find text is taken literally: "a.b" does not match "axb".
  const QRegularExpression anyCase(QRegularExpression::escape(findText), QRegularExpression::CaseInsensitiveOption);
  for (int i = 0; i < data.ItemCount(); ++i) {
    rv::TCustomRVItemInfo* item = data.GetItem(i);
    if (auto* table = dynamic_cast<rv::TRVTableItemInfo*>(item)) {
      // With a page width of 700, a table of 650 exceeds 600 and is set to -100, where a negative
      // width is a percentage.
      if (pdfPageWidth > 0 && table->BestWidth > pdfPageWidth - 100) {
        table->BestWidth = -100;
        result.TablesWidened = true;
      }
      for (int r = 0; r < table->RowCount(); ++r)
        for (int c = 0; c < table->ColCount(); ++c)
          if (rv::TRVTableCellData* cell = table->Cells(r, c)) Walk(*cell, findText, replaceWith, pdfPageWidth, result);
      continue;
    }
    QString name, tag;
    rv::TRVControl* control = nullptr;
    rv::TRVVAlign align{};
    if (!data.GetControlInfo(i, name, control, align, tag) || !control) continue;
    MainLog().LogMessage(QStringLiteral("Component: ") + control->ClassName());
    // Counted before the type is checked, so controls that are not tag panels use up the limit
    // too. The 3000th is still examined.
    if (++controls > kControlLimit) {
      MainLog().LogWarning(QStringLiteral("iLoopCheck in ProcessAllControls exceeded"));
      // Inside a cell this ends only that cell's walk; the caller carries on with the next cell.
      result.Truncated = true;
      return;
    }
    auto* panel = dynamic_cast<TorvButtonPanel*>(control);
    if (!panel) continue;
    for (QString& line : panel->Lines) {
      // Exact case decides whether a line is touched at all. For "Ab", the line "Ab ab" has both
      // replaced and counts once, while "ab" alone stays as it is.
      if (!line.contains(findText, Qt::CaseSensitive)) continue;
      line.replace(anyCase, QString(replaceWith).replace(u'\\', QStringLiteral("\\\\")));
      ++result.LinesChanged;
    }
  }
}

}  // namespace

TTagReplaceResult ReplaceWithinTags(rv::TCustomRVData& data, const QString& findText, const QString& replaceWith,
                                    int pdfPageWidth) {
  TTagReplaceResult result;
  if (findText.isEmpty()) return result;
  // An exception is logged and not passed on. Lines changed before it stay changed, and their
  // count is still returned.
  try {
    Walk(data, findText, replaceWith, pdfPageWidth, result);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("ProcessAllControls exception: ") + QString::fromUtf8(e.what()));
  }
  return result;
}

}  // namespace zeruzi
