// topic_switches.h
//
// The topic writers' switches: process-wide values that the compiles, the main
// window, the imports and the data module set before they call the rich-text
// writers, which take no program objects of their own. A few shared flags and
// paths unrelated to writing live here too, because every module may include
// this one. All start at zero, false or empty; nothing locks them, since every
// reader and writer runs on the main thread.
#pragma once

#include <QString>

namespace zeruzi {

// HTML writer: Unicode runs converted to an 8-bit code page (true) or written as
// numeric character references (false).
extern bool BO_HTML_CONVERT_TO_ANSI;
// HTML writer: the 8-bit conversion uses the code page named by S_HTML_CODE_PAGE
// instead of the run's own character set.
extern bool BO_HTML_USE_CHARSET;
// A code-page description such as "1252 ANSI - Latin I".
extern QString S_HTML_CODE_PAGE;
// RTF writer: hyperlinks as WinHelp hotspots instead of HYPERLINK fields. The
// WinHelp compile sets it for the duration of its pass only.
extern bool BO_RTF_WINHELP_LINKS;
// RTF writer: links that are not hotspots become local HYPERLINK fields.
extern bool BO_LINKS_IN_RTF;
extern bool BO_POCKETPC_COMPILE;
// Printable document: page 1 is a front page without header, footer or number.
extern bool BO_DOC_INCLUDE_FRONT_PAGE;
// Printable document: the last page (I_DOC_PAGE_COUNT) is a back cover.
extern bool BO_DOC_INCLUDE_BACK_COVER;
extern int I_DOC_PAGE_COUNT;
extern int I_PDF_PAGE_WIDTH;
extern int I_PDF_PAGE_HEIGHT;
extern int I_PRINTER_PAGE_WIDTH;
// Database tree: key of the record whose node is being created.
extern int I_VTDB_NODE_ID;
extern QString S_CUSTOM_LISTS_INI;
extern QString S_IMPORT_BACK_IMAGE;
// Page editors changed since the page was loaded or saved.
extern bool BO_RV_MODIFIED;
extern bool BO_TR_RV_MODIFIED;
extern bool BO_IMPORT_OWN_HTML;
extern bool BO_RTL_EDITING;
// List CSS of marker paragraphs uses right margins and padding.
extern bool BO_HTML_RTL;
extern bool BO_FREE_CONTEXT_STRINGS;

// Called once at program end: empties S_IMPORT_BACK_IMAGE, S_CUSTOM_LISTS_INI and
// S_HTML_CODE_PAGE, in that order. The other switches keep their values.
void FinalizeTopicSwitches();

}  // namespace zeruzi
