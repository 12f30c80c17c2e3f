// print_decorations.h
//
// What the documentation options add to pages printed from the main window:
// the page-number line on every page of a printed page, and for the compiled
// printout also the header and footer documents, none of them on its covers;
// the printout is laid out on the options' paper and margins. Installed as the
// main window's DecoratePrinting hook, so the window names no output library.
#pragma once

namespace zeruzi {

class TfrmMain;

void InstallPrintDecorations(TfrmMain& window);

}  // namespace zeruzi
