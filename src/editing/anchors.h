// anchors.h
//
// Anchors: places inside a page that links jump to. An anchor is a tool-button
// control (class TRzToolButton, item name "Bookmark") in the page body whose
// hint is the anchor text, the name alone or the name, " [", a HelpID and "]";
// its caption is the context string of the page it was put into. Links name
// an anchor by its name alone. Here: reading and writing the anchor text, the
// rules a new anchor must meet, the anchors of a document, and the control.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace zeruzi {

namespace rv {
class TCustomRVData;
class TRVControl;
}  // namespace rv

struct TAnchorText {
  QString Name;
  QString HelpID;  // "0" when the text has none
};

// "Setup [1200]" gives Setup and 1200; "Setup" gives Setup and 0; a text cut
// short before its bracket ("Setup [12") keeps its whole HelpID, 12.
TAnchorText ParseAnchorText(const QString& text);
// The name, followed by " [" + helpId + "]" when helpId is not empty.
QString AnchorText(const QString& name, const QString& helpId);

// The checks of a new anchor, in order: a name; a text (as AnchorText builds
// it) no taken text equals, case ignored; a name of the characters "0"–"9"
// and "A"–"z" only; a HelpID that is empty or a whole number. Returns the key
// of the refusing message, "" when the anchor is accepted.
QString RefuseAnchor(const QString& name, const QString& helpId, const QStringList& takenTexts);

// The hints of the anchors of data in document order, cells of (nested)
// tables included, rows in order and cells left to right.
QStringList AnchorTexts(rv::TCustomRVData& data);
// Gives every anchor of data (cells of tables included) whose text is, case
// ignored, existing[i] the text changed[i]; returns how many changed.
int RenameAnchors(rv::TCustomRVData& data, const QStringList& existing, const QStringList& changed);
// The names the "Link to an Anchor on this Page" menu offers: sorted without
// regard to case, at most 31.
QStringList AnchorMenuNames(const QStringList& anchorTexts);

// A new anchor control with text as its hint and the page's context string as its caption.
std::unique_ptr<rv::TRVControl> MakeAnchorControl(const QString& text, const QString& contextString);

}  // namespace zeruzi
