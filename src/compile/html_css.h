// html_css.h
//
// The CSS side of the topic HTML writer: the style sheet of a document's text
// and paragraph styles, the declarations of one style (multi-line for the
// sheet, one line for inline style attributes), and the ol/ul markup of lists
// with its CSS. The writer itself is topic_html_writer.h.
#pragma once

#include "platform/richview/rvitem.h"
#include "platform/richview/rvstyle.h"

#include <QByteArray>

namespace zeruzi {

struct TStyleSheetOptions {
  bool NoDefaultStyle = false;  // no style is treated as the page default
  bool UTF8 = false;
  bool SkipTextStyle0 = false;
};

void WriteStyleSheet(const rv::TRVStyle& style, QByteArray& out, const TStyleSheetOptions& options);
// Declarations of a text style; with a base only those that differ from it.
void WriteTextStyleCSS(const rv::TFontInfo& style, QByteArray& out, const rv::TFontInfo* base, bool multiline,
                       bool utf8, int defCodePage = 0);
void WriteParaStyleCSS(const rv::TParaInfo& style, QByteArray& out, const rv::TParaInfo* base, bool multiline,
                       bool omitLeftAlign, bool forListParagraph);

// The level a marker shows, or null when its list style or level is missing. A
// level number beyond the last level takes the last one.
const rv::TRVListLevel* MarkerListLevel(const rv::TRVStyle& style, int listNo, int level);
bool IsNumberedListLevel(const rv::TRVListLevel& level);
// A numbered level whose numbers a browser's list item cannot draw: anything
// but this level's own counter followed by a dot ("(1)", "1.1.", "Step 1").
bool ListLevelNeedsTextNumbers(const rv::TRVListLevel& level, int levelIndex);

void WriteListOpenTag(const rv::TRVListInfo& list, int level, QByteArray& out, bool useCss);
void WriteListCloseTag(const rv::TRVListInfo& list, int level, QByteArray& out);
// Closes the levels fromLevel down to toLevel + 1, then opens toLevel's levels
// above fromLevel; -1 means outside the list.
void WriteListLevelTags(const rv::TRVListInfo& list, QByteArray& out, int fromLevel, bool useCss, int toLevel);
// The list markup between the open list item (or none) and this marker.
void WriteListTransition(const rv::TRVMarkerItemInfo& marker, QByteArray& out,
                         const rv::TRVMarkerItemInfo* previous, bool useCss, const rv::TRVStyle& style);
// CSS of a paragraph that shows its marker as text; mirrored under BO_HTML_RTL.
QByteArray GetListLevelTextCSS(const rv::TRVListLevel& level);

}  // namespace zeruzi
