// tr_protection.h
//
// What a translator may not change in a translated page: the text styles of
// links and variables get protection sets (a link cannot be typed over,
// deleted or extended; a variable cannot be deleted either), and bookmarks,
// condition and expandable-paragraph markers, buttons, HTML Help panels and
// page images are protected from deletion. With unprotected editing allowed
// the same walk removes the protection again and clears every text style's
// set. The sets belong to the styles, so every item of a style is alike.
#pragma once

#include "platform/richview/rvstyle.h"

#include <QString>

#include <functional>
#include <optional>

namespace zeruzi {

namespace rv {
class TCustomRichView;
class TCustomRichViewEdit;
}

// The protection sets of the translation editors (bits of rvstyle.h).
inline constexpr rv::TRVProtectOptions kProtectedLink = 284;
inline constexpr rv::TRVProtectOptions kVariableText = 277;
inline constexpr rv::TRVProtectOptions kProtectedVariable = 285;

// Protects (protect true) or unprotects the document of editor. Never
// throws; errors are logged as "ProtectEditor exception: ".
void ProtectEditor(rv::TCustomRichView& editor, bool protect);

// Translates the text of the link at the caret without unprotecting it: ask
// gets the link's text and answers the new one (nullopt or empty: nothing
// changes). The first item of the link takes the new text, with its style and
// tag, so the link keeps its target; the link's other items are emptied.
// False when the caret is in no link or nothing changed.
bool TranslateLinkAtCaret(rv::TCustomRichViewEdit& editor,
                          const std::function<std::optional<QString>(const QString& linkText)>& ask);

}  // namespace zeruzi
