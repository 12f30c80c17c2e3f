// tq_main_formatdialogs.cpp
//
// The control panel of the main window's rich-text commands: the commands
// that ask the user (font, symbol, bullets and numbering, insert table, split
// cells, the row count of rows added at a table's end) reach the formatting
// dialogs through it,
// and the preview and print commands its print component.
// The dialogs are parented to the window and speak the dialog language the
// panel holds.
#include "mainwindow/tq_main.h"

#include <memory>

#include "formatdialogs/ui/format_dialogs.h"
#include "platform/richview/actions/rvactions.h"
#include "platform/richview/print/rvprint.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

class TFormatControlPanel : public rv::TRVAControlPanel {
 public:
  TFormatControlPanel(QObject* owner, QWidget* window)
      : rv::TRVAControlPanel(owner), FDialogs(std::make_unique<fmt::TFormatDialogs>(window)) {
    Dialogs = FDialogs.get();
    // The gallery keeps its lists in the open project's custom lists file.
    FDialogs->CustomListsFile = [] { return S_CUSTOM_LISTS_FILE; };
    // Preview, page setup and printing lay pages out with this component;
    // its margins, paper, header and footer last for the run.
    PrintComponent = new rv::TRVPrint(this);
  }

 private:
  std::unique_ptr<fmt::TFormatDialogs> FDialogs;
};

}  // namespace

rv::TRVAControlPanel* TfrmMain::CreateFormatControlPanel(QObject* owner) {
  return new TFormatControlPanel(owner, this);
}

}  // namespace zeruzi
