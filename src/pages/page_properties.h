// page_properties.h
//
// The page property store of the page in the editors: loading it from a row
// (text, or an older rich-text document as the last resort), initialising a
// short store, the values the page-properties panel shows for a topic row,
// and the editors' background colours from the project. The panel itself
// (its tabs and change handlers) is a form of its own; the savers are in
// page_saving.cpp.
#pragma once

#include "store/property_store.h"

#include <QString>

#include <array>

namespace zdb {
class TDataSet;
class TField;
}

namespace zeruzi {

class Tdm;
namespace rv {
class TCustomRichView;
}

// What the page-properties panel shows for a topic row.
struct TTopicPanelValues {
  QString Title, ContextString, HelpID, LastUpdated, PageType;
  QString BrowseName, BrowseID;
  // ExcludeHtmlHelp, ExcludeWinHelp, ExcludeWebsiteHelp, ExcludePrintable,
  // ExcludeRTF, ExcludePDF, ExcludePocketPC, ExcludeWxWidgets.
  std::array<bool, 8> Exclusions{};
  bool AllExcluded = false;  // btnCheckAll then reads IDS_UNCHECK_ALL
  bool Locked = false;       // xbxLock
  bool Ghost = false;        // xbxGhost: tree image 46
  int ImageIndex = -1;       // fldPPImage; -1 for the tree's own images 1, 9 and 45
  bool HeadingEditable = false;
};

// Loads a page store from a Properties field: text in any accepted form, or,
// when item 0 says it is none, the paragraphs of an older rich-text document.
// Clears the modified flag. False when the field was neither.
bool LoadPageStoreFromField(TPropertyStore& store, const zdb::TField& field);

// LoadTopicProperties for the topic row (qT): loads dm.rvPageProperties (a
// short store is initialised but not saved), applies the editable-heading
// rule of tree image 21 (that one is saved at once through qT) and returns
// the panel's values. propertiesInitialised tells whether the store was
// initialised or item 22 set.
TTopicPanelValues LoadTopicProperties(Tdm& dm, bool& propertiesInitialised);

// LoadPageProperties2: a second page's store (cascades, translation work);
// initialisation appends empty items and saves nothing.
void LoadPageProperties2(TPropertyStore& store, const zdb::TDataSet& row);

// The store of the page being compiled: Properties of a topic row (text,
// or an older document), TranslationProperties of a translated row. Short
// stores get empty items; nothing is saved and the store ends unmodified.
void LoadCompilingPageProperties(TPropertyStore& store, const zdb::TDataSet& row, bool translated);

// A translated page's store from its TranslationProperties; a short one is
// initialised (and marked changed) as the translation code expects.
void LoadTranslationPageProperties(TPropertyStore& store, const zdb::TDataSet& row);

// Project properties 29 (body) and 28 (non-scrolling region): a value that is
// no number or 0 is replaced by white and by 16750950. Applies them to the editors.
// A topic row just made gets its page store written at once, every setting
// at its starting value and its own id in place, so the page carries a store
// from its first moment rather than only after a property is changed.
void StoreNewTopicProperties(Tdm& dm, int pageId);

void SetEditorBackgroundColors(Tdm& dm, rv::TCustomRichView* scroll, rv::TCustomRichView* nonscroll);

}  // namespace zeruzi
