// vt_print.h
//
// Printing a tree as it shows: the visible rows (collapsed subtrees left
// out), indented by level, with their pictures and every column scaled to the
// page width, over as many pages as needed.
#pragma once

class QPrinter;

namespace zeruzi {

class TVTree;

// False when the printer cannot be painted on. rowsPrinted, when given, gets
// the number of rows drawn.
bool PrintTree(TVTree& tree, QPrinter& printer, bool printHeader = false, int* rowsPrinted = nullptr);

}  // namespace zeruzi
