// winhelp_topics.h
//
// The reader of WinHelp RTF topic files. A topic file holds many pages, each
// ended by "\page"; a page names itself in footnotes marked by a letter:
// "#" context strings (and a help id), "$" title, "K" keywords, "+" browse
// sequence, ">" window, "A"/"B" extra keywords, "!" entry macro, "@" notes.
// Paragraphs kept with the next ("\keepn") at the top of a page are its
// non-scrolling region. The reader hands back each page's data and its two
// regions as complete RTF documents (the file's header, the region, "}");
// jumps, popups, pictures by reference and buttons stay in the RTF for the
// conversion into page documents that follows.
//
// The text comes from outside: the reader works on the RTF's groups and
// control words (never on guessed byte offsets), bounds every loop by the
// input's size, and gives what it could read of damaged input.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace zeruzi {

struct TWinHelpTopicPage {
  QString Title;                 // "$"; when missing, the first keyword or context string
  QStringList ContextStrings;    // "#" footnotes in page order
  QStringList Keywords;          // "K" footnotes in page order (each may hold several, ";"-separated)
  QString BrowseName, BrowseNumber;  // "+ name:number"; both empty without ":"
  QString Window;                // ">"
  QString AText, BText;          // "A", "B"
  QString EntryMacro;            // "!"
  QByteArray Rtf;                // the scrolling region as an RTF document
  QByteArray RtfNonscroll;       // the non-scrolling region as an RTF document; empty when none
  bool HasNonscroll = false;

  // The page's context string and help id from its "#" footnotes: one entry
  // is the context string; of two, a number is the help id and the other the
  // context string, in either order. Help id 0 when none is given.
  QString ContextString() const;
  int HelpID() const;
  // A page without keywords and without a non-scrolling region is a popup.
  bool IsPopup() const { return Keywords.isEmpty() && !HasNonscroll; }
  // The keywords joined with ";" as the page's keyword text.
  QString SearchKeys() const;
};

struct TWinHelpTopicFile {
  QByteArray Header;             // from "{\rtf1" through the font, colour, style and list tables
  QList<TWinHelpTopicPage> Pages;
  bool Cancelled = false;        // cancel said stop; Pages holds those read before
};

// Reads a whole topic file. cancel is asked before each page; true stops.
TWinHelpTopicFile ReadWinHelpTopicFile(const QByteArray& rtf, const std::function<bool()>& cancel = {});

// The plain text of an RTF fragment: control words and braces out, escaped
// characters ("\'e9", "\u8364?", "\{", "\~") decoded with the code page given
// (the file's "\ansicpg"), ignorable destinations ("{\*...}") skipped.
QString WinHelpRtfPlainText(QByteArrayView fragment, int codePage = 1252);

}  // namespace zeruzi
