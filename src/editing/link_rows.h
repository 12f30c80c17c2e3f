// link_rows.h
//
// The Links table as the link commands see it: one row per link, named by the
// LinkID a hyperlink item carries as its tag. Reading a row, turning a link
// type letter into the link dialog's type index and back, the suggestion the
// dialog makes for a new link from the selected text, the checks its OK runs,
// and the recently used targets kept in the program settings. Everything here
// goes straight to the project connection with bound values; nothing needs a
// window.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zeruzi {

class Tdm;

struct TLinkRow {
  int LinkID = 0;
  QString LinkFromCS, LinkToCS, LinkType, HelpFile, Window, Frame, Bookmark;
  QString HtmlPopupWidth;  // as stored; "" or "0" read as 250 by the dialog
};

// The four types the link dialog lists, by type index.
enum TLinkTypeIndex { ltTopic = 0, ltPopup = 1, ltInternet = 2, ltMacro = 3 };

// "T" 0, "P" 1, "I" 2, "M" 3; -1 for any other letter ("X" and broken rows).
int LinkTypeIndex(const QString& letter);
// 0 "T", 1 "P", 2 "I", 3 "M"; "T" for anything else.
QString LinkTypeLetter(int index);

// The link id a tag names: nullopt when the tag is not a decimal number.
std::optional<int> LinkIdOfTag(const QString& tag);

// The row with this LinkID, nullopt when there is none.
std::optional<TLinkRow> ReadLinkRow(Tdm& dm, int linkId);
// Writes every field but LinkID to the row with row.LinkID; false when no row changed.
bool WriteLinkRow(Tdm& dm, const TLinkRow& row);
// A new row through GetNewLinkID; 0 when it could not be made.
int InsertLinkRow(Tdm& dm, const TLinkRow& row);

// Context string of the topic (popup) with this title, "" when none.
QString TopicContextStringOfTitle(Tdm& dm, const QString& title);
QString PopupContextStringOfTitle(Tdm& dm, const QString& title);
bool TopicExists(Tdm& dm, const QString& contextString);
bool PopupExists(Tdm& dm, const QString& contextString);
// Every context string of the project's topics (popups), sorted without regard to case.
QStringList PageContextStrings(Tdm& dm, bool popups);
// The context string of the topic or popup with this id, "" when none.
QString ContextStringOfPage(Tdm& dm, int id, bool popup);

// The anchor names of the topic's body (not its non-scrolling region), in
// document order, table cells included: each anchor button's hint up to its
// first " [". Empty when the topic is unknown or its body cannot be read.
QStringList AnchorNamesOfTopic(Tdm& dm, const QString& contextString);

// What the dialog proposes for a new link made from the selected text: an
// address for text that begins with "www" or "htt" in any case; else the
// topic, then the popup, whose title is the text; nullopt for none.
struct TLinkSuggestion {
  int Type = ltTopic;
  QString Target;
};
std::optional<TLinkSuggestion> SuggestNewLinkTarget(Tdm& dm, const QString& selectedText);

// The checks of the dialog's OK, in its order. Returns the key of the message
// that refuses the values ("" when they are accepted): an empty target; a
// topic target of this project that no topic has; a popup width that is not a
// whole number from 0 up.
QString RefuseLinkValues(Tdm& dm, int type, const QString& target, const QString& helpFile, const QString& popupWidth);

// Recently used targets, newest first: entries "0".."18" of section
// "RecentlyUsedLinks" up to the first empty one, each the type digit then the target.
struct TRecentLink {
  int Type = 0;
  QString Target;
};
QList<TRecentLink> ReadRecentLinks(const QString& iniFile);
// The confirmed target goes on top; an equal target further down goes; at most 20 keys are written.
void RememberRecentLink(const QString& iniFile, int type, const QString& target);

}  // namespace zeruzi
