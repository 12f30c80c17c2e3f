// link_commands.cpp
//
// Insert Link / Edit Link and Delete Link on a page editor. The insert-
// hyperlink action selects the whole link and applies the link style (found
// among the equal styles of the table, so links do not grow the table); this
// file decides the target through the dialog and the Links rows.
#include "editing/link_commands.h"

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "editing/link_rows.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvlinear.h"
#include "platform/richview/rvstyle.h"
#include "platform/ui/modal.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {
namespace {

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

void InformLinkCommand(const char* key, const char* english) {
  ShowMessageBox(GetUITextOrDefault(QStringLiteral("IDS_INFORMATION"), QStringLiteral("Information")),
                 GetUITextOrDefault(QString::fromLatin1(key), QString::fromUtf8(english)), MB_OK | MB_ICONINFORMATION,
                 nullptr, QString::fromLatin1(key));
}

namespace {

bool IsLinkItem(rv::TCustomRVData& data, const rv::TRVStyle& style, int itemNo) {
  const rv::TCustomRVItemInfo* item = data.GetItem(itemNo);
  return item && item->IsText() && item->StyleNo() >= 0 && item->StyleNo() < style.TextStyles.size() &&
         style.TextStyles[item->StyleNo()].Jump;
}

// The state and pictures of an expandable paragraph, through its dialog, into
// its row; the pictures chosen are the next paragraph's defaults. True when
// the row was written.
bool EditExpandableLink(TLinkCommandContext& context, TLinkRow row) {
  if (!context.EditExpandableParagraph) return false;
  TExpandableLinkState state;
  state.Hidden = row.Bookmark == u"none";
  state.HiddenImage = row.LinkToCS.isEmpty() ? context.dm.GetProjectProperty(ProjectProp::ExpandHiddenImage) : row.LinkToCS;
  state.VisibleImage =
      row.HelpFile.isEmpty() ? context.dm.GetProjectProperty(ProjectProp::ExpandVisibleImage) : row.HelpFile;
  if (!context.EditExpandableParagraph(state)) return false;
  row.Bookmark = state.Hidden ? QStringLiteral("none") : QString();
  row.LinkToCS = state.HiddenImage;
  row.HelpFile = state.VisibleImage;
  if (!WriteLinkRow(context.dm, row)) return false;
  IniWriteString(plIni.IniFile, QStringLiteral("LastUsed"), QStringLiteral("ExpandabeParagraphHidden"), state.HiddenImage);
  IniWriteString(plIni.IniFile, QStringLiteral("LastUsed"), QStringLiteral("ExpandabeParagraphVisible"), state.VisibleImage);
  return true;
}

}  // namespace

int LinkItemAtCaret(rv::TCustomRichViewEdit& edit) {
  rv::TCustomRVData& data = *edit.RVData();
  const rv::TRVStyle& style = *edit.Style();
  int item = edit.GetCurrentItemNo();
  if (item < 0 || item >= data.ItemCount()) return -1;
  if (IsLinkItem(data, style, item)) return item;
  if (edit.GetOffsetInCurrentItem() == 0 && item > 0 && !data.IsParaStart(item) && IsLinkItem(data, style, item - 1))
    return item - 1;
  return -1;
}

bool CaretInLink(rv::TCustomRichViewEdit& editor) {
  rv::TCustomRichViewEdit* edit = rv::RVInnermostEditor(&editor);
  return edit && LinkItemAtCaret(*edit) >= 0;
}

void EditLink(TLinkCommandContext& context, rv::TCustomRichViewEdit& editor, bool isNew, QString& text,
              QString& target, bool& proceed) {
  MainLog().LogMessage(QStringLiteral("EditLink: ") + text + QStringLiteral(" - ") + target);
  proceed = false;
  try {
    TLinkDialogValues values;
    values.SelectedText = text;
    bool copyOnConfirm = false;
    std::optional<TLinkRow> row;
    if (!isNew) {
      MainLog().LogMessage(QStringLiteral("pc=") + target);
      const std::optional<int> id = LinkIdOfTag(target);
      if (!id) {
        MainLog().LogMessage(QStringLiteral("Failed to convert pc to an integer. Using Target:") + target);
        InformLinkCommand("IDS_MSG_BAD_LINK", "This link no longer exists. Please right-click and Delete it");
        return;
      }
      MainLog().LogMessage(QStringLiteral("Locating LinkID"));
      row = ReadLinkRow(context.dm, *id);
      if (!row) {
        InformLinkCommand("IDS_MSG_BAD_LINK", "This link no longer exists. Please right-click and Delete it");
        return;
      }
      // A translated link that shares the author's row gets a row of its own
      // once the dialog is confirmed; Cancel leaves the page and the rows as
      // they were. (Expandable paragraphs have their own dialog: at once.)
      copyOnConfirm = row->LinkID != 0 && context.TranslationMode && row->LinkFromCS == context.CurrentContextString &&
                      row->LinkType != u"X";
      if (row->LinkID != 0 && !copyOnConfirm &&
          (row->LinkFromCS != context.CurrentContextString || context.TranslationMode)) {
        // A link copied from another page (or in a translation) gets a row of
        // its own now, so editing it never changes the other page's link.
        MainLog().LogMessage(QStringLiteral("This link, ") + QString::number(row->LinkID) +
                             QStringLiteral(" is from another CS: ") + row->LinkFromCS +
                             QStringLiteral(". Pointing it now to: ") + context.CurrentContextString);
        TLinkRow copy = *row;
        copy.LinkFromCS = context.CurrentContextString;
        const int newId = InsertLinkRow(context.dm, copy);
        if (newId > 0) {
          copy.LinkID = newId;
          row = copy;
          target = QString::number(newId);
          proceed = true;
        }
      }
      if (row->LinkType == u"X") {
        // Expandable paragraphs keep their own dialog; their link is not a target to pick.
        MainLog().LogMessage(QStringLiteral("This is an ExpnadableParagraph"));
        if (EditExpandableLink(context, *row)) editor.Modified = true;
        return;
      }
      values.Target = row->LinkToCS;
      values.OriginalTarget = row->LinkToCS;
      if (const int type = LinkTypeIndex(row->LinkType); type >= 0) values.Type = type;
      values.HelpFile = row->HelpFile;
      if (!row->Window.isEmpty()) {
        if (values.Type == ltInternet) values.NewWindow = true;
        else values.Window = row->Window;
      }
      values.Frame = row->Frame;
      values.Bookmark = row->Bookmark;
      values.PopupWidth = row->HtmlPopupWidth;
    }
    if (values.PopupWidth.isEmpty() || values.PopupWidth == u"0") values.PopupWidth = QStringLiteral("250");
    MainLog().LogMessage(QStringLiteral("Opening Link screen"));
    if (!context.RunDialog || !context.RunDialog(values)) return;  // proceed stays true only for a re-pointed link

    TLinkRow result;
    result.LinkFromCS = context.CurrentContextString;
    result.LinkToCS = values.Target;
    result.LinkType = LinkTypeLetter(values.Type);
    result.HelpFile = values.HelpFile;
    result.Window = values.Type == ltInternet ? (values.NewWindow ? QStringLiteral("_blank") : QString()) : values.Window;
    result.Frame = values.Frame;
    result.Bookmark = values.Bookmark;
    result.HtmlPopupWidth = values.PopupWidth;
    MainLog().LogMessage(QStringLiteral("wsWindow=") + result.Window);
    if (row && copyOnConfirm) {
      MainLog().LogMessage(QStringLiteral("This link, ") + QString::number(row->LinkID) +
                           QStringLiteral(" is shared with the original page. Pointing it now to a new link of: ") +
                           context.CurrentContextString);
      const int id = InsertLinkRow(context.dm, result);
      if (id > 0) {
        target = QString::number(id);
        proceed = true;
      }
    } else if (row) {
      result.LinkID = row->LinkID;
      if (!WriteLinkRow(context.dm, result))
        MainLog().LogError(QStringLiteral("EditLink exception: the row of link ") + QString::number(row->LinkID) +
                           QStringLiteral(" was not written"));
    } else {
      const int id = InsertLinkRow(context.dm, result);
      target = QString::number(id);
      proceed = true;
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("EditLink exception: ") + What(e));
  }
}

}  // namespace zeruzi
