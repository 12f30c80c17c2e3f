// compiled_output.cpp
//
// Paths of the compiled outputs and the display and error-log commands.
#include "compile/compiled_output.h"

#include <QFileInfo>

#include "app/chm_viewer.h"
#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "compile/compile_report.h"
#include "platform/sys/paths.h"
#include "platform/sys/shell.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Works out where each compiled output and error log should lie, and lists or opens those that are
// there. Listing and displaying both get their path from CompiledOutputFile, so an output that is
// offered is looked up at the same place when it is opened. Paths are built afresh on each call
// from the folders in plIni and the names in the project's properties, so a change to either takes
// effect at once. An empty path stands for "no such output" and is treated like a file that isn't
// found.
constexpr int kMbIconInformation = 0x40;

// The data folder the outputs live under: the project's, or the loaded
// translation language's ("" when no language is loaded, so nothing is found).
QString DataPath(bool translated) {
  return translated ? plIni.CurrentTrProjectDataPath : plIni.CurrentProjectDataPath;
}

// An output folder: the configured one, else its usual place in the data folder.
QString Folder(bool translated, const QString& configured, const QString& configuredTr, const QString& fallbackName) {
  // A configured folder is used as it stands, not placed below the data folder. With none
  // configured, a data folder "/data/demo" and the fallback "PDF" give "/data/demo/PDF".
  const QString& chosen = translated ? configuredTr : configured;
  if (!chosen.isEmpty()) return chosen;
  return IncludeTrailingSeparator(DataPath(translated)) + fallbackName;
}

void Inform(const QString& textKey, const QString& argument = {}) {
  TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), textKey, argument, kMbIconInformation);
}

}  // namespace

// Tests for both kinds of slash and the drive colon whatever the platform, so "C:manual" and
// "out/manual" count as paths while "manual.v2" and an empty name don't.
bool OutputFileNameIsAPath(const QString& name) {
  return name.contains(u':') || name.contains(u'/') || name.contains(u'\\');
}

// Returns the path where the output belongs, whether or not a file is there; callers must check
// for it. Only the PDF case looks at the disk.
QString CompiledOutputFile(Tdm& module, TCompiledOutput output, bool translated) {
  // Needed even though the folders may be configured: a configured translation folder would
  // otherwise still produce a path while no language is loaded.
  if (translated && DataPath(true).isEmpty()) return {};
  const QString p7 = module.GetProjectProperty(ProjectProp::OutputFileName);
  const QString data = IncludeTrailingSeparator(DataPath(translated));
  const auto folder = [translated](const QString& configured, const QString& configuredTr, const char* name) {
    return Folder(translated, configured, configuredTr, QString::fromLatin1(name));
  };
  switch (output) {
    case TCompiledOutput::WinHelp:
      return JoinPath(folder(plIni.DirWinHelp, plIni.DirTrWinHelp, "WinHelp"), p7 + QStringLiteral(".hlp"));
    case TCompiledOutput::HtmlHelp:
      return JoinPath(folder(plIni.DirHtmlHelp, plIni.DirTrHtmlHelp, "HtmlHelp"), p7 + QStringLiteral(".chm"));
    // The home page property supplies the whole file name, so no extension is added. The usual
    // folder is "Web" for a translation but "Website" for the project; the document cases below
    // differ in the same way.
    case TCompiledOutput::Website:
      return JoinPath(folder(plIni.DirWeb, plIni.DirTrWeb, translated ? "Web" : "Website"),
                      module.GetProjectProperty(ProjectProp::WebHomePage));
    case TCompiledOutput::PrintableDocument:
      return JoinPath(folder(plIni.DirDoc, plIni.DirTrDoc, translated ? "Documents" : "Documentation"), p7 + QStringLiteral(".tqd"));
    case TCompiledOutput::RtfDocument:
      return JoinPath(folder(plIni.DirDoc, plIni.DirTrDoc, translated ? "Documents" : "Documentation"), p7 + QStringLiteral(".rtf"));
    case TCompiledOutput::PdfDocument: {
      const QString folder = Folder(translated, plIni.DirPDF, plIni.DirTrPDF, QStringLiteral("PDF"));
      // The PDF's own name goes first, and the general output name is the fallback. With "guide"
      // and "manual", guide.pdf is returned if it exists, otherwise manual.pdf, even when that is
      // missing too. If both exist, guide.pdf wins regardless of age.
      const QString named = JoinPath(folder, module.GetProjectProperty(ProjectProp::PdfFile) + QStringLiteral(".pdf"));
      return QFileInfo::exists(named) ? named : JoinPath(folder, p7 + QStringLiteral(".pdf"));
    }
    case TCompiledOutput::PocketPC: {
      const QString p18 = module.GetProjectProperty(ProjectProp::PocketPcFile);
      // A stored name of one character or less counts as unset, and the output name with ".htm" is
      // used. A longer one is taken whole, including its extension. This output and wxWidgets have
      // no configurable folder.
      return data + QStringLiteral("PocketPC/") + (p18.size() > 1 ? p18 : p7 + QStringLiteral(".htm"));
    }
    case TCompiledOutput::WxWidgets:
      return data + QStringLiteral("wxWidgets/") + p7 + QStringLiteral(".htb");
  }
  return {};
}

// The result follows the order of the list below. A new output has to be added there as well as to
// the switches, or it will never be offered.
QList<TCompiledOutput> AvailableCompiledOutputs(Tdm& module, bool translated) {
  QList<TCompiledOutput> result;
  for (TCompiledOutput output :
       {TCompiledOutput::WinHelp, TCompiledOutput::HtmlHelp, TCompiledOutput::Website, TCompiledOutput::PrintableDocument,
        TCompiledOutput::RtfDocument, TCompiledOutput::PdfDocument, TCompiledOutput::PocketPC, TCompiledOutput::WxWidgets}) {
    const QString file = CompiledOutputFile(module, output, translated);
    // Testing for a file rather than mere existence keeps out a folder that happens to lie at the
    // path.
    if (!file.isEmpty() && QFileInfo(file).isFile()) result << output;
  }
  return result;
}

// Gives true only when the viewer or opener called reports success. A missing file is announced to
// the user here, so a caller needs no message of its own for that.
bool DisplayCompiledOutput(Tdm& module, TCompiledOutput output, bool translated) {
  const QString file = CompiledOutputFile(module, output, translated);
  const bool exists = !file.isEmpty() && QFileInfo(file).isFile();
  switch (output) {
    case TCompiledOutput::WinHelp:
      // No viewer for compiled WinHelp files exists on this system.
      Inform(exists ? QStringLiteral("IDS_WINHELP_VISTA") : QStringLiteral("IDS_MSG_COMPILED_FILE_NOT_FOUND"));
      return false;
    case TCompiledOutput::PrintableDocument:
      if (!exists) {
        Inform(QStringLiteral("IDS_MSG_DOCUMENT_FILE_NOT_FOUND"), QStringLiteral("IDS_PRINTABLE"));
        return false;
      }
      // No print preview of its own yet: the desktop's program, or its folder.
      return OpenCompiledFileOrFolder(file);
    case TCompiledOutput::PocketPC:
      if (!exists) {
        Inform(QStringLiteral("IDS_MSG_COMPILED_FILE_NOT_FOUND"));
        return false;
      }
      // The Pocket PC help is one HTML page: any browser shows it.
      return OpenCompiledFileOrFolder(file);
    case TCompiledOutput::RtfDocument:
    case TCompiledOutput::PdfDocument:
      if (!exists) {
        Inform(QStringLiteral("IDS_MSG_DOCUMENT_FILE_NOT_FOUND"),
               output == TCompiledOutput::RtfDocument ? QStringLiteral("RTF") : QStringLiteral("PDF"));
        return false;
      }
      return OpenCompiledFileOrFolder(file);
    case TCompiledOutput::WxWidgets: {
      if (!exists) {
        Inform(QStringLiteral("IDS_MSG_COMPILED_FILE_NOT_FOUND"));
        return false;
      }
      // The viewer's path comes from the IDE section of the program's ini file and is read on each
      // call. An empty entry and one that no longer points to a file get the same message, and
      // nothing is started.
      const QString viewer = IniReadString(plIni.IniFile, QStringLiteral("IDE"), QStringLiteral("wxWidgetsHelpViewer"), {});
      if (viewer.isEmpty() || !QFileInfo(viewer).isFile()) {
        TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_WXWIDGETS_HELP_VIEWER_MISSING"), {},
                             kMbIconInformation);
        return false;
      }
      return ShellLauncher().StartViewer(viewer, {file});
    }
    case TCompiledOutput::HtmlHelp:
    case TCompiledOutput::Website:
      // Both outputs share this check and part only afterwards: a .chm goes to the help viewer,
      // the home page to the general opener.
      if (!exists) {
        Inform(QStringLiteral("IDS_MSG_COMPILED_FILE_NOT_FOUND"));
        return false;
      }
      // The process-wide current folder is never changed; the viewer gets the full path.
      if (output == TCompiledOutput::HtmlHelp) return OpenChmInBestViewer(file);
      return OpenCompiledFileOrFolder(file);
  }
  return false;
}

// The name is trimmed and then cut at its first dot, unlike in CompiledOutputFile: for "manual.v2"
// the log is "manual.err" while the HtmlHelp output is "manual.v2.chm". The log lies in the same
// folder as the output it belongs to.
QString ErrorLogFile(Tdm& module, bool winHelp, bool translated) {
  if (translated && DataPath(true).isEmpty()) return {};
  // The compilers name their files after the output name up to its first dot.
  const QString name =
      module.GetProjectProperty(ProjectProp::OutputFileName).trimmed().section(u'.', 0, 0) + QStringLiteral(".err");
  return winHelp ? JoinPath(Folder(translated, plIni.DirWinHelp, plIni.DirTrWinHelp, QStringLiteral("WinHelp")), name)
                 : JoinPath(Folder(translated, plIni.DirHtmlHelp, plIni.DirTrHtmlHelp, QStringLiteral("HtmlHelp")), name);
}

bool ShowErrorLog(Tdm& module, bool winHelp, bool translated) {
  const QString log = ErrorLogFile(module, winHelp, translated);
  // The empty path of an unloaded translation and a log that was never written lead to the same
  // message.
  if (log.isEmpty() || !QFileInfo(log).isFile()) {
    Inform(QStringLiteral("IDS_MSG_ERROR_LOG_NOT_FOUND"));
    return false;
  }
  MainLog().LogMessage(QStringLiteral("Showing error log: ") + log);
  return OpenCompiledFileOrFolder(log);
}

}  // namespace zeruzi
