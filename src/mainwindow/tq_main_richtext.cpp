// tq_main_richtext.cpp
//
// The commands of the Format, Insert and Table menus that the rich-text
// layer carries out without asking anything: Bullets and Numbering, Page
// Break and Horizontal Line, and the table commands that insert and delete
// rows and columns, delete the table and merge cells; also the formatting
// bar's alignment and text colour commands, which no menu holds. They act on the editor
// the Edit menu's commands act on (EditingTarget), through the layer's own
// commands, so each change is one undoable step, is refused on a read-only
// page and marks the page modified (leaving the page saves it). Their state
// follows that editor: every one is disabled on a read-only page or with no
// page editor; the table commands are enabled only with the caret in a
// table, Merge Cells only on a selection of cells that can be merged; Bullets
// and Numbering are checked while the caret's paragraph is in such a list,
// an alignment while the caret's paragraph has it.
#include "mainwindow/tq_main.h"

#include <QAction>
#include <QMenu>

#include "app/diagnostic_log.h"
#include "mainwindow/page_background.h"
#include "mainwindow/tq_main_road.h"
#include "platform/richview/actions/rvactions.h"
#include "platform/richview/actions/rvtableactions.h"
#include "platform/richview/view/rvwidget.h"

namespace zeruzi {

// One menu item and the rich-text command behind it.
struct TRichTextCommand {
  QAction* item = nullptr;
  const char* handler = nullptr;  // the name its errors are logged under
  rv::TrvAction* command = nullptr;
  // Whether the command can change a writable editor now.
  std::function<bool(const rv::TCustomRichViewEdit&)> available;
};

// The commands, owned (with their rich-text actions) by the editing context.
class TRichTextCommands : public QObject {
 public:
  using QObject::QObject;
  std::vector<TRichTextCommand> commands;
  rv::TrvActionParaBullets* bullets = nullptr;
  rv::TrvActionParaNumbering* numbering = nullptr;
};

namespace {

bool Always(const rv::TCustomRichViewEdit&) { return true; }

bool CaretInTable(const rv::TCustomRichViewEdit& edit) {
  rv::TRVTableAtCaret at;
  return rv::GetTableAtCaret(edit, at);
}

}  // namespace

void TfrmMain::ConnectRichTextCommands() {
  auto* owner = new TRichTextCommands(FEditingContext.get());
  FRichTextCommands = owner;
  auto add = [this, owner](const char* name, const char* handler, rv::TrvAction* command,
                           std::function<bool(const rv::TCustomRichViewEdit&)> available) {
    QAction* item = Action(QString::fromLatin1(name));  // throws on an unknown name
    owner->commands.push_back({item, handler, command, std::move(available)});
    connect(item, &QAction::triggered, owner, [this, handler, command] {
      RunEditingCommand(handler, [command](rv::TRichViewEditWidget& view) { command->ExecuteTarget(&view.Editor()); });
    });
  };

  owner->bullets = new rv::TrvActionParaBullets(owner);
  owner->numbering = new rv::TrvActionParaNumbering(owner);
  add("mnuFormatBullets", "mnuFormatBulletsClick", owner->bullets, Always);
  add("mnuFormatNumbering", "mnuFormatNumberingClick", owner->numbering, Always);
  for (const char* name : {"mnuFormatBullets", "mnuFormatNumbering"}) Action(QString::fromLatin1(name))->setCheckable(true);

  // A plain line one pixel wide across the page in the text colour.
  add("mnuInsertHorizontalLine", "mnuInsertHorizontalLineClick", new rv::TrvActionInsertHLine(owner), Always);

  struct TPageBreak : rv::TrvAction {
    using TrvAction::TrvAction;
    bool ExecuteTarget(rv::TCustomRichViewEdit* edit) override { return edit->InsertPageBreak(); }
  };
  add("mnuInsertPageBreak", "mnuInsertPageBreakClick", new TPageBreak(owner), Always);

  // Rows below the selected cells; at the table's end the row-count prompt asks how many.
  // The commands that ask the user do so through the formatting dialogs.
  rv::TRVAControlPanel* panel = CreateFormatControlPanel(owner);
  FormatPanel = panel;
  auto asking = [panel](rv::TrvAction* command) {
    command->ControlPanel = panel;
    return command;
  };
  auto* rowsBelow = new rv::TrvActionTableInsertRowsBelow(owner);
  rowsBelow->AllowMultiple = true;  // rows added at the table's end are counted first
  add("mnuTableInsertRowBelow", "mnuTableInsertRowBelowClick", asking(rowsBelow), CaretInTable);
  add("mnuFormatFont", "mnuFormatFontClick", asking(new rv::TrvActionFontEx(owner)), Always);
  add("mnuInsertSymbol", "mnuInsertSymbolClick", asking(new rv::TrvActionInsertSymbol(owner)), Always);
  add("mnuTableInsert", "mnuTableInsertClick", asking(new rv::TrvActionInsertTable(owner)), Always);
  add("mnuTableSplitCells", "mnuTableSplitCellsClick", asking(new rv::TrvActionTableSplitCells(owner)), CaretInTable);
  add("mnuTableProperties", "mnuTablePropertiesClick", asking(new rv::TrvActionTableProperties(owner)), CaretInTable);
  // The picture, line or table at the caret.
  add("mnuFormatObjectProperties", "mnuFormatObjectPropertiesClick", asking(new rv::TrvActionItemProperties(owner)),
      [](const rv::TCustomRichViewEdit& edit) { return rv::TrvActionItemProperties::CanExecute(edit); });
  // The gallery's lists become the list commands' next lists.
  auto* gallery = new rv::TrvActionParaList(owner);
  gallery->Bullets = owner->bullets;
  gallery->Numbering = owner->numbering;
  add("mnuFormatBulletsAndNumbering", "mnuFormatBulletsAndNumberingClick", asking(gallery), Always);
  // Commands the window holds on no menu, toolbar or shortcut; they act on
  // the editor being edited like the menu's own.
  const struct {
    const char* name;
    const char* caption;
    rv::TrvAction* command;
  } held[] = {
      {"rvActionParagraph1", "&Paragraph...", new rv::TrvActionParagraph(owner)},
      {"rvActionParaBorder1", "Paragraph &Borders and Background...", new rv::TrvActionParaBorder(owner)},
      {"rvActionFillColor1", "&Fill Color...", new rv::TrvActionFillColor(owner)},
      {"rvActionPasteSpecial1", "Paste &Special...", new rv::TrvActionPasteSpecial(owner)},
      {"rvActionBackground1", "&Background...",
       new TPageBackgroundCommand(owner, [this](rv::TCustomRichViewEdit& edit) { PageBackColourChosen(edit); })},
  };
  for (const auto& h : held) {
    auto* item = new QAction(QString::fromLatin1(h.caption), this);
    item->setObjectName(QString::fromLatin1(h.name));
    add(h.name, h.name, asking(h.command), Always);
  }
  // The formatting bar's alignment and colour buttons; the alignment shows
  // checked from the caret's paragraph, the colours ask through the colour dialog.
  const struct {
    const char* name;
    const char* caption;
    const char* hintKey;
    rv::TrvAction* command;
  } formatBar[] = {
      {"rvActionAlignLeft1", "Align &Left", "IDS_ALIGN_LEFT_HINT", new rv::TrvActionAlignLeft(owner)},
      {"rvActionAlignCenter", "&Center", "IDS_ALIGN_CENTER_HINT", new rv::TrvActionAlignCenter(owner)},
      {"rvActionAlignRight1", "Align &Right", "IDS_ALIGN_RIGHT_HINT", new rv::TrvActionAlignRight(owner)},
      {"rvActionFontBackColor1", "Text &Background Color...", "IDS_TEXT_BACK_COLOR_HINT",
       new rv::TrvActionFontBackColor(owner)},
      {"rvActionFontColor1", "Text &Color...", "IDS_TEXT_COLOR_HINT", new rv::TrvActionFontColor(owner)},
  };
  for (const auto& f : formatBar) {
    auto* item = new QAction(QString::fromLatin1(f.caption), this);
    item->setObjectName(QString::fromLatin1(f.name));
    item->setCheckable(f.command->isCheckable());
    AddCaption(item, QString(), QString::fromLatin1(f.hintKey));
    add(f.name, f.name, asking(f.command), Always);
  }
  const struct {
    const char* name;
    const char* handler;
    rv::TRVTableCommand command;
  } tableCommands[] = {
      {"mnuTableInsertRowAbove", "mnuTableInsertRowAboveClick", rv::rvtcInsertRowAbove},
      {"mnuTableInsertColLeft", "mnuTableInsertColLeftClick", rv::rvtcInsertColLeft},
      {"mnuTableInsertColRight", "mnuTableInsertColRightClick", rv::rvtcInsertColRight},
      {"mnuTableDeleteRows", "mnuTableDeleteRowsClick", rv::rvtcDeleteRows},
      {"mnuTableDeleteCols", "mnuTableDeleteColsClick", rv::rvtcDeleteCols},
      {"mnuTableDeleteTable", "mnuTableDeleteTableClick", rv::rvtcDeleteTable},
      {"mnuTableMergeCells", "mnuTableMergeCellsClick", rv::rvtcMergeCells},
  };
  for (const auto& t : tableCommands) {
    auto* command = new rv::TrvActionTableCommand(t.command, owner);
    add(t.name, t.handler, command, [command](const rv::TCustomRichViewEdit& edit) { return command->CanExecute(edit); });
  }

  // Page breaks show as a dashed line in the page editors.
  if (PageEditors)
    for (rv::TRichViewEditWidget* view : {PageEditors->rvScrollView, PageEditors->rvNonscrollView}) view->ShowPageBreaks = true;
  for (const char* name : {"mnuInsert", "mnuTable"})
    if (QMenu* menu = Menu(QString::fromLatin1(name)))
      connect(menu, &QMenu::aboutToShow, owner, [this] { UpdateEditingCommands(); });
}

void TfrmMain::UpdateRichTextCommands(rv::TCustomRichViewEdit* edit) {
  if (!FRichTextCommands) return;
  const bool writable = edit && !edit->ReadOnly;
  for (const TRichTextCommand& c : FRichTextCommands->commands) c.item->setEnabled(writable && c.available(*edit));
  // The layer's list and alignment commands check themselves from the
  // caret's paragraph; the menu items and buttons show what they found.
  for (const TRichTextCommand& c : FRichTextCommands->commands) {
    if (!c.item->isCheckable()) continue;
    if (edit) c.command->UpdateTarget(edit);
    c.item->setChecked(edit && c.command->isChecked());
  }
}

}  // namespace zeruzi
