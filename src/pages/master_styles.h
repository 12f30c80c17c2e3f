// master_styles.h
//
// Master styles: the project's named text and paragraph styles (the Styles
// table) as a style set no editor shows, and the reconciliation that makes
// every master style present in a loaded page's style tables. A page style
// equal to a master style carries that style's StyleID, in decimal, as its
// name and the Standard mark: that name is a style's identity across pages.
// The style boxes of the main window are filled from TStyleBoxItem lists; the
// style gallery and its cascade over all pages live with the gallery.
#pragma once

#include "platform/richview/rvstyle.h"

#include <QStringList>

#include <vector>

namespace zdb {
class TDataSet;
}

namespace zeruzi {

namespace rv {
class TCustomRichViewEdit;
class TRichViewEdit;
}

// One entry of a style box (cmbS, cmbTrS): caption, image and indent.
struct TStyleBoxItem {
  QString Caption;
  int ImageIndex = 0;
  int Indent = 0;
  // A paragraph style whose row names a font face: the text of its
  // paragraphs takes that face when the style is chosen (a block of code in
  // a monospaced one).
  QString ParagraphFont;
};

struct TMasterStyleSet {
  rv::TRVStyle rvsMaster;
  // "StyleID=StyleName", one line per listed style.
  QStringList StyleNames;
  QString DefaultStyleName;
  std::vector<TStyleBoxItem> StyleBox;
};

// The caption a style box shows for a page style named styleName: the name
// of the listed style it stands for ("StyleID=StyleName"), or "" when no
// listed style has that name (an empty name stands for none).
QString MasterStyleDisplayName(const TMasterStyleSet& set, const QString& styleName);

// Rebuilds the set from the rows of dsStyles ("select * from Styles order by
// StyleName"); the data set's filter is left as "DefaultStyle=False", on.
void BuildMasterStyles(zdb::TDataSet& dsStyles, TMasterStyleSet& set);

// A Styles row may leave a style's colour, back colour, paragraph background
// or line spacing undefined: the field is NULL, holds clDefault, or (line
// spacing) is 0 or less. The master style then holds these markers there. An
// undefined look never overrides a page style's own; where master styles are
// compared or copied into a page it counts as the editor's default.
inline constexpr rv::TColor kUndefinedMasterColor = rv::clDefault;
inline constexpr int kUndefinedMasterLineSpacing = 0;

// The text style and the paragraph style a Styles row describes (with the
// markers above for what the row leaves undefined).
rv::TFontInfo MasterTextStyleFromRow(const zdb::TDataSet& row);
rv::TParaInfo MasterParaStyleFromRow(const zdb::TDataSet& row);
// The style with every undefined look replaced by the editor's default: the
// form a master style takes when it is compared or appended to a page.
rv::TFontInfo ResolvedMasterTextStyle(rv::TFontInfo style);
rv::TParaInfo ResolvedMasterParaStyle(rv::TParaInfo style);
// Copies a master style over a page style, keeping the page style's own
// colour, back colour, background or line spacing where the master leaves it
// undefined.
void OverlayMasterTextStyle(rv::TFontInfo& page, const rv::TFontInfo& master);
void OverlayMasterParaStyle(rv::TParaInfo& page, const rv::TParaInfo& master);

// Equality as the reconciliation sees it: every property but the name and
// the editing-only ones (hover, protection, underline type, next style);
// undefined looks of a master style count as the editor's defaults.
bool SameMasterTextStyle(const rv::TFontInfo& a, const rv::TFontInfo& b);
bool SameMasterParaStyle(const rv::TParaInfo& a, const rv::TParaInfo& b);
int RarazFindSuchTextStyle(const rv::TRVStyle& table, const rv::TFontInfo& style);
int RarazFindSuchParaStyle(const rv::TRVStyle& table, const rv::TParaInfo& style);

// What a reconciliation reports to the page loader.
struct TMasterStylesResult {
  bool CodeOptionsDropped = false;  // a nameless page style lost its code marks: the page changed
  bool PageChangedOnLoad = false;   // the style flood guard deleted unused styles
};

// Reconciles the style tables of the body and of the non-scrolling region
// with the master set. translation: the translation editors' variant (no
// code marks dropped, no flag from the flood guard).
TMasterStylesResult LoadMasterStylesForCurrentPage(const rv::TRVStyle& master, rv::TRichViewEdit& scroll,
                                                    rv::TRichViewEdit& nonscroll, bool translation = false);

// The same for one editor alone: the small documents of the settings dialogs
// (the web site's top section), whose style boxes offer the master styles.
TMasterStylesResult LoadMasterStylesForEditor(const rv::TRVStyle& master, rv::TRichViewEdit& editor);

// The conversion code of "remove link formatting".
inline constexpr int kRemoveLinkConversion = 747;
// Style conversion of the hidden work editors: for the remove-link code,
// appends a copy of the style without the link mark, black and not
// underlined, and answers its number; other codes keep newStyleNo.
void rvGenericStyleConversion(rv::TCustomRichViewEdit* editor, int styleNo, int userData, int& newStyleNo);

}  // namespace zeruzi
