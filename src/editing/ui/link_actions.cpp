// link_actions.cpp
//
// Insert Link / Edit Link and Delete Link on a page editor, through the rich-
// text actions: the insert-hyperlink action selects the whole link and applies
// the link style (found among the equal styles of the table, so links do not
// grow it); the dialog and the Links rows are EditLink's.
#include "editing/ui/link_actions.h"

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "editing/link_rows.h"
#include "platform/richview/actions/rvactions.h"
#include "platform/richview/actions/rvattributes.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvlinear.h"
#include "platform/richview/rvstyle.h"
#include "platform/ui/modal.h"

namespace zeruzi {
namespace {

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The insert-hyperlink action as the link commands run it: the link colour,
// and only underline, cursor, jump and colours taken from the action.
void PrepareLinkAction(rv::TrvActionInsertHyperlink& action, const TLinkCommandContext& context) {
  action.Color = action.HoverColor = context.LinkColor;
  action.BackColor = action.HoverBackColor = rv::clNone;
  action.ValidProperties = rv::rvfiUnderline | rv::rvfiJumpCursor | rv::rvfiJump | rv::rvfiColor | rv::rvfiHoverColor;
}

}  // namespace

bool InsertOrEditLink(TLinkCommandContext& context, rv::TCustomRichViewEdit& editor) {
  MainLog().LogMessage(QStringLiteral("mnuInsertLinkClick"));
  try {
    rv::TCustomRichViewEdit* edit = rv::RVInnermostEditor(&editor);
    if (!edit) return false;
    if (!edit->SelectionExists() && LinkItemAtCaret(*edit) < 0) {
      InformLinkCommand("IDS_MSG_SELECT_TEXT_FOR_LINK",
             "Please select some text first. For example, double-click the current word and then create your Link");
      return false;
    }
    if (!edit->SelectionExists()) {
      // At the end of a link the caret stands after it: put it inside, so the action takes the whole link.
      const int item = LinkItemAtCaret(*edit);
      edit->SetCaretPosition({edit->RVData(), item, 0}, {edit->RVData(), item, 0});
    }
    MainLog().LogMessage(QStringLiteral("Selected Text=") + edit->GetSelText());
    rv::TrvActionInsertHyperlink action(nullptr);
    PrepareLinkAction(action, context);
    action.OnHyperlinkForm = [&context, edit](bool isNew, QString& text, QString& target, bool& proceed) {
      EditLink(context, *edit, isNew, text, target, proceed);
    };
    MainLog().LogMessage(QStringLiteral("Calling Execute"));
    const bool changed = action.ExecuteTarget(edit);
    if (changed) {
      editor.Modified = true;
      edit->Modified = true;
    }
    return changed;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuInsertLinkClick exception: ") + What(e));
    return false;
  }
}

bool DeleteCurrentLink(rv::TCustomRichViewEdit& editor) {
  try {
    rv::TCustomRichViewEdit* edit = rv::RVInnermostEditor(&editor);
    const int item = edit ? LinkItemAtCaret(*edit) : -1;
    if (item < 0) {
      InformLinkCommand("IDS_MSG_NO_LINK_HERE",
             "Either there is no link here, or some of the highlighted text is outside the link. Please do not "
             "select any text, then right-click within the link and select \"Delete Link\". Thank you");
      return false;
    }
    rv::TCustomRVData& data = *edit->RVData();
    edit->SetCaretPosition({&data, item, 0}, {&data, item, rv::RVItemEndOffset(data, item)});
    const rv::TFontInfo& plain = edit->Style()->TextStyles.value(0);
    rv::TRVTextAttributes attrs;
    attrs.ValidProperties = rv::rvfiUnderline | rv::rvfiJump | rv::rvfiColor | rv::rvfiHoverColor;
    attrs.Font.Jump = false;
    attrs.Font.Style = 0;
    attrs.Font.Color = plain.Color;
    attrs.Font.HoverColor = plain.HoverColor;
    edit->BeginUndoGroup(QStringLiteral("unlink"));
    edit->SetCurrentTag(QString());
    rv::ApplyTextAttributes(*edit, attrs);
    edit->EndUndoGroup();
    editor.Modified = true;
    edit->Modified = true;
    return true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("DeleteCurrentLink exception: ") + What(e));
    return false;
  }
}

bool LinkSelectionToAnchor(TLinkCommandContext& context, rv::TCustomRichViewEdit& editor, const QString& anchorName) {
  try {
    rv::TCustomRichViewEdit* edit = rv::RVInnermostEditor(&editor);
    if (!edit || !edit->SelectionExists()) {
      InformLinkCommand("IDS_MSG_SELECT_TEXT_FOR_LINK",
             "Please select some text first. For example, double-click the current word and then create your Link");
      return false;
    }
    rv::TrvActionInsertHyperlink action(nullptr);
    PrepareLinkAction(action, context);
    action.OnHyperlinkForm = [&context, &anchorName](bool, QString&, QString& target, bool& proceed) {
      TLinkRow row;
      row.LinkFromCS = row.LinkToCS = context.CurrentContextString;
      row.LinkType = QStringLiteral("T");
      row.Bookmark = anchorName;
      row.HtmlPopupWidth = QStringLiteral("400");
      target = QString::number(InsertLinkRow(context.dm, row));
      proceed = true;
    };
    const bool changed = action.ExecuteTarget(edit);
    if (changed) editor.Modified = edit->Modified = true;
    return changed;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("EditLink exception: ") + What(e));
    return false;
  }
}

}  // namespace zeruzi
