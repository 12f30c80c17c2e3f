// topic_switches.cpp
//
// Storage of the topic writers' switches declared in topic_switches.h.
#include "compile/topic_switches.h"

namespace zeruzi {

// Each switch that the header declares extern is defined here once; the values given hold until
// some module assigns others.
bool BO_HTML_CONVERT_TO_ANSI = false;
bool BO_HTML_USE_CHARSET = false;
QString S_HTML_CODE_PAGE;
bool BO_RTF_WINHELP_LINKS = false;
bool BO_LINKS_IN_RTF = false;
bool BO_POCKETPC_COMPILE = false;
bool BO_DOC_INCLUDE_FRONT_PAGE = false;
bool BO_DOC_INCLUDE_BACK_COVER = false;
int I_DOC_PAGE_COUNT = 0;
int I_PDF_PAGE_WIDTH = 0;
int I_PDF_PAGE_HEIGHT = 0;
int I_PRINTER_PAGE_WIDTH = 0;
int I_VTDB_NODE_ID = 0;
QString S_CUSTOM_LISTS_INI;
QString S_IMPORT_BACK_IMAGE;
bool BO_RV_MODIFIED = false;
bool BO_TR_RV_MODIFIED = false;
bool BO_IMPORT_OWN_HTML = false;
bool BO_RTL_EDITING = false;
bool BO_HTML_RTL = false;
bool BO_FREE_CONTEXT_STRINGS = false;

// Runs while the program still ends in an orderly way, ahead of the static destructors. A repeated
// call does no harm, since clearing an empty QString changes nothing.
void FinalizeTopicSwitches() {
  S_IMPORT_BACK_IMAGE.clear();
  S_CUSTOM_LISTS_INI.clear();
  S_HTML_CODE_PAGE.clear();
}

}  // namespace zeruzi
