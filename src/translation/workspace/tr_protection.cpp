// tr_protection.cpp
#include "translation/workspace/tr_protection.h"

#include <QSet>

#include "app/diagnostic_log.h"
#include "pages/editor_utils.h"
#include "platform/richview/richview.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvcontrol.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvtable.h"

namespace zeruzi {

namespace {

// Walks a document and its table cells, switching translator protection on or off, and replaces a
// link's text while its style stays protected. Text items lead to their shared style, whose
// protection set is changed, while embedded controls get a flag on their own item. A walk object
// lives for one ProtectEditor call, so its record of logged lines starts empty each time.
// Replacing a link works on the selection made around the caret and leaves the protection sets
// alone.
struct TProtectionWalk {
  rv::TRVStyle& style;
  bool protect;
  QSet<QString> logged;

  // A style used by hundreds of items would log the same line hundreds of times; each distinct
  // line is written once per walk.
  void Log(const QString& line) {
    if (!logged.contains(line)) {
      logged.insert(line);
      MainLog().LogMessage(line);
    }
  }

  void Text(int styleNo) {
    if (styleNo < 0 || styleNo >= style.TextStyles.size()) return;
    rv::TFontInfo& font = style.TextStyles[styleNo];
    // Variable styles are recognised by their set, 277 or 285, and tested before Jump, so a
    // variable that is also a link keeps the variable's set. Protecting turns 277 into 285, and a
    // second visit through another item leaves it at 285.
    if (font.Protection == kVariableText || font.Protection == kProtectedVariable) {
      font.Protection = protect ? kProtectedVariable : kVariableText;
      Log(protect ? QStringLiteral("Variables Added Protection") : QStringLiteral("Variables Removed Protection"));
    } else if (font.Jump) {
      font.Protection = protect ? kProtectedLink : 0;
      Log(protect ? QStringLiteral("Links Added Protection") : QStringLiteral("Links Removed Protection"));
    }
  }

  void Control(rv::TCustomRVItemInfo& item, const QString& className) {
    static const struct {
      const char* className;
      const char* what;
    } kinds[] = {{"TRzToolButton", "Bookmarks "},      {"TCondition", "Condition - "},
                 {"TExpandablePara", "Condition - "},  {"TorvButton", "Button - "},
                 {"TorvButtonPanel", "TAG Panel - "},  {"TtqHotImage", "HotImage - "}};
    // The first matching class decides; a control of a class not listed keeps its DeleteProtect.
    for (const auto& kind : kinds) {
      if (className != QLatin1String(kind.className)) continue;
      item.DeleteProtect = protect;
      Log(QString::fromLatin1(kind.what) + (protect ? QStringLiteral("Added Protection") : QStringLiteral("Removed Protection")));
      return;
    }
  }

  void Walk(rv::TCustomRVData& data) {
    for (int i = 0; i < data.ItemCount(); ++i) {
      rv::TCustomRVItemInfo* item = data.GetItem(i);
      if (!item) continue;
      if (auto* table = dynamic_cast<rv::TRVTableItemInfo*>(item)) {
        // Cells can be null, so each is checked before the walk descends into it; nested tables
        // are reached by the same recursion.
        for (rv::TRVTableCellData* cell : table->MainCells())
          if (cell) Walk(*cell);
        continue;
      }
      if (item->IsText()) {
        Text(item->StyleNo());
      } else if (auto* control = dynamic_cast<rv::TRVControlItemInfo*>(item); control && control->Control) {
        Control(*item, control->Control->ClassName());
      }
    }
  }
};

}  // namespace

void ProtectEditor(rv::TCustomRichView& editor, bool protect) {
  MainLog().LogMessage(QStringLiteral("ProtectEditor"));
  try {
    rv::TRVStyle* style = editor.Style();
    if (!style) return;
    TProtectionWalk walk{*style, protect, {}};
    walk.Walk(*editor.RVData());
    // The walk reaches just the styles that items use. This pass also clears unused ones and takes
    // variable styles from 277 down to 0.
    if (!protect) {
      for (rv::TFontInfo& font : style->TextStyles) font.Protection = 0;
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("ProtectEditor exception: ") + QString::fromUtf8(e.what()));
  }
}

bool TranslateLinkAtCaret(rv::TCustomRichViewEdit& editor,
                          const std::function<std::optional<QString>(const QString& linkText)>& ask) {
  MainLog().LogMessage(QStringLiteral("Translate the link"));
  try {
    const QString text = SelectCurrentLink(&editor);
    if (text.isEmpty()) return false;
    // The caret may be in a table cell, which has its own editor; the item numbers below count in
    // that editor's data.
    rv::TCustomRichViewEdit* edit = rv::RVInnermostEditor(&editor);
    rv::TCustomRVData& data = *edit->RVData();
    int first = 0, firstOffset = 0, last = 0, lastOffset = 0;
    edit->GetSelectionBounds(first, firstOffset, last, lastOffset, true);
    MainLog().LogMessage(QStringLiteral("TR Link Text=") + text);
    const std::optional<QString> answer = ask(text);
    if (!answer || answer->isEmpty()) return false;
    MainLog().LogMessage(QStringLiteral("New Text = ") + *answer);
    const rv::TRVStyle& style = *edit->Style();
    int link = -1;
    // With items 3 to 5 reading "Open", "the", "file", item 3 is remembered, all three are
    // emptied, and item 3 then gets the answer. Items whose style is no link are skipped and keep
    // their text.
    for (int i = first; i <= last && i < data.ItemCount(); ++i) {
      const int styleNo = data.GetItem(i) ? data.GetItem(i)->StyleNo() : -1;
      if (styleNo < 0 || styleNo >= style.TextStyles.size() || !style.TextStyles[styleNo].Jump) continue;
      if (link < 0) link = i;
      data.SetItemText(i, QString());
    }
    if (link < 0) return false;
    data.SetItemText(link, *answer);
    // SetItemText changes the text without laying it out again, so the document is formatted
    // before the caret is placed.
    edit->Format();
    edit->SetSelectionBounds(link, answer->size(), link, answer->size());
    // Set on the outer editor, even when the link was in a cell's inner editor.
    editor.Modified = true;
    return true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("rvTrScrollRVDblClick exception: ") + QString::fromUtf8(e.what()));
    return false;
  }
}

}  // namespace zeruzi
