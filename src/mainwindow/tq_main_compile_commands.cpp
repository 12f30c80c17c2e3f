// tq_main_compile_commands.cpp
//
// The Project menu's commands around the Compile command: "Compile again!",
// which runs the Compile command with the dialog pressing its own OK a second
// after it opens; the Display submenu, which shows only the outputs whose
// compiled file exists and opens one with the desktop's viewer (or offers its
// folder when no viewer shows it); and the error-log submenu, which shows
// only the logs that exist. Paths, viewers and messages are the compiled
// output routines'; the handlers here only connect them to the menus.
#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "app/diagnostic_log.h"
#include "mainwindow/tq_main.h"
#include "compile/compiled_output.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

struct TDisplayItem {
  const char* action;
  TCompiledOutput output;
};

// The Display submenu's items in menu order.
const TDisplayItem kDisplayItems[] = {
    {"mnuDisplayHtmlHelp", TCompiledOutput::HtmlHelp},
    {"mnuDisplayWinHelp", TCompiledOutput::WinHelp},
    {"mnuDisplayWebsite", TCompiledOutput::Website},
    {"mnuDisplayPrintable", TCompiledOutput::PrintableDocument},
    {"mnuDisplayRTF", TCompiledOutput::RtfDocument},
    {"mnuDisplayPDF", TCompiledOutput::PdfDocument},
    {"mnuDisplayPocketPC", TCompiledOutput::PocketPC},
    {"mnuDisplayWxWidgets", TCompiledOutput::WxWidgets},
};

struct TErrorLogItem {
  const char* action;
  bool winHelp;
};

const TErrorLogItem kErrorLogItems[] = {
    {"mnuViewErrorLogHtmlHelp", false},
    {"mnuViewErrorLogWinHelp", true},
};

// An action the menus are built with; a missing one is a programming error
// that must not pass unnoticed.
QAction* RequiredAction(const TfrmMain& window, const char* name) {
  QAction* action = window.Action(QString::fromLatin1(name));
  if (!action) throw std::logic_error(std::string("the main window has no action ") + name);
  return action;
}

bool HasProject() { return dm && !dm->ProjectFile().isEmpty(); }

}  // namespace

void TfrmMain::ConnectCompileCommands() {
  connect(RequiredAction(*this, "mnuCompileAgain"), &QAction::triggered, this, &TfrmMain::mnuCompileAgainClick);
  for (const TDisplayItem& item : kDisplayItems) {
    const TCompiledOutput output = item.output;
    const QString name = QString::fromLatin1(item.action);
    connect(RequiredAction(*this, item.action), &QAction::triggered, this, [this, output, name] {
      if (Busy || !HasProject()) return;
      try {
        MainLog().LogMessage(name + QStringLiteral("Click"));
        // The printout is shown in the print preview, where it is printed.
        const QString printout = CompiledOutputFile(*dm, TCompiledOutput::PrintableDocument);
        if (output == TCompiledOutput::PrintableDocument && QFileInfo(printout).isFile() &&
            PreviewPrintableDocument(printout)) {
          return;
        }
        DisplayCompiledOutput(*dm, output);
      } catch (const std::exception& e) {
        MainLog().LogError(name + QStringLiteral("Click exception: ") + QString::fromUtf8(e.what()));
      }
    });
  }
  for (const TErrorLogItem& item : kErrorLogItems) {
    const bool winHelp = item.winHelp;
    const QString name = QString::fromLatin1(item.action);
    connect(RequiredAction(*this, item.action), &QAction::triggered, this, [this, winHelp, name] {
      if (Busy || !HasProject()) return;
      try {
        ShowErrorLog(*dm, winHelp);
      } catch (const std::exception& e) {
        MainLog().LogError(name + QStringLiteral("Click exception: ") + QString::fromUtf8(e.what()));
      }
    });
  }
  if (QMenu* display = Menu(QStringLiteral("mnuDisplay")))
    connect(display, &QMenu::aboutToShow, this, &TfrmMain::btnDisplayCompiledHelpFileClick);
  if (QMenu* logs = Menu(QStringLiteral("mnuViewErrorLog")))
    connect(logs, &QMenu::aboutToShow, this, &TfrmMain::btnViewErrorLogClick);
}

void TfrmMain::mnuCompileAgainClick() {
  MainLog().LogMessage(QStringLiteral("mnuCompileAgainClick"));
  CompileAgain = 1;
  mnuCompileClick();
  CompileAgain = 0;
}

void TfrmMain::btnDisplayCompiledHelpFileClick() {
  try {
    const QList<TCompiledOutput> found = HasProject() ? AvailableCompiledOutputs(*dm) : QList<TCompiledOutput>();
    for (const TDisplayItem& item : kDisplayItems)
      RequiredAction(*this, item.action)->setVisible(found.contains(item.output));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnDisplayCompiledHelpFileClick exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmMain::btnViewErrorLogClick() {
  try {
    for (const TErrorLogItem& item : kErrorLogItems)
      RequiredAction(*this, item.action)->setVisible(HasProject() && QFileInfo(ErrorLogFile(*dm, item.winHelp)).isFile());
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnViewErrorLogClick exception: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace zeruzi
