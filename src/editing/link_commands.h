// link_commands.h
//
// Making, editing and removing links in a page editor. A new link is one row
// of Links, made when the author confirms the link dialog, and every item of
// the link text carries its LinkID as tag. Editing a link changes its row
// only; a link whose row belongs to another page (pasted text) or that is
// edited in a translation first gets a row of its own, and keeps it even when
// the dialog is cancelled. The dialog itself is a callback, so the rules run
// without a window; the window passes the real form.
#pragma once

#include <QString>

#include <functional>

#include "platform/richview/rvtypes.h"

namespace zeruzi {

namespace rv {
class TCustomRichViewEdit;
}

class Tdm;

// What the link dialog is filled with and gives back.
struct TLinkDialogValues {
  int Type = 0;                 // TLinkTypeIndex
  QString Target;               // fldLinkTo
  QString HelpFile, Window, Frame, Bookmark;
  QString PopupWidth = QStringLiteral("250");
  bool NewWindow = false;       // xbxURLNewWindow, for addresses
  QString SelectedText;         // fldText
  QString OriginalTarget;       // labOriginalCS: empty for a new link
};

// What the expandable-paragraph dialog edits of an "X" link's row.
struct TExpandableLinkState {
  bool Hidden = true;                  // Bookmark "none"
  QString HiddenImage, VisibleImage;   // LinkToCS, HelpFile
};

struct TLinkCommandContext {
  Tdm& dm;
  // The context string of the page in the editor (LinkFromCS of new rows).
  QString CurrentContextString{};
  // In a translation every edit gives the link a row of its own.
  bool TranslationMode = false;
  // Shows the link dialog filled with values; true for OK (values then hold the answer).
  std::function<bool(TLinkDialogValues& values)> RunDialog{};
  // Shows the expandable-paragraph dialog for an "X" link; true for OK
  // (state then holds the answer). Empty: such links are left as they are.
  std::function<bool(TExpandableLinkState& state)> EditExpandableParagraph{};
  // The link colour (Preferences/LinkFontColor).
  rv::TColor LinkColor = 16711680;
};

// The insert-hyperlink action's form callback.
void EditLink(TLinkCommandContext& context, rv::TCustomRichViewEdit& editor, bool isNew, QString& text,
              QString& target, bool& proceed);

// The link commands' information box: the text of key (english when the UI
// texts lack it), titled Information, OK only.
void InformLinkCommand(const char* key, const char* english);

// The link item at the caret of the innermost editor edit: the caret's item,
// or the one just before it when the caret stands at the end of a link; -1
// for none.
int LinkItemAtCaret(rv::TCustomRichViewEdit& edit);

// True when the text at the caret (or the item just before it) is link text.
bool CaretInLink(rv::TCustomRichViewEdit& editor);

}  // namespace zeruzi
