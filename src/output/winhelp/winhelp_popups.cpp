// winhelp_popups.cpp
//
// The WinHelp popup kind of the HTML Help output: topic pages show popups
// through the help viewer's WinHelp popup command, so the popups become one
// WinHelp RTF file (a "#" footnote with the context string and a "$" footnote
// with the title each, a page break between them) and a small popups project
// file, and the WinHelp compiler of "Settings"/HCW makes the popups help file
// next to the compiled help file. The RTF is assembled and rewritten exactly
// as the WinHelp output's popup files are, so links, pictures and conditions
// come out the same in both.
//
// The popups project file is written in the WinHelp character set's code
// page like the WinHelp output's own project file: the WinHelp compiler reads
// 8-bit project files and would take a UTF-8 byte-order mark for text.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/charsets.h"
#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "compile/compile_session.h"
#include "compile/topic_rtf_writer.h"
#include "output/htmlhelp/htmlhelp_compiler.h"
#include "output/winhelp/winhelp_compiler.h"
#include "output/winhelp/winhelp_rewrite.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvtypes.h"
#include "platform/sys/paths.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {

QStringList TWinHelpCompiler::PopupsProjectFile(const QString& rtfName, const QStringList& map,
                                                const TPopupsLanguage& translation) const {
  QStringList lines{QString(), QStringLiteral("[Options]")};
  if (Prop(ProjectProp::DoubleByteCharsets) == QLatin1String("Y")) lines << QStringLiteral("DBCS=Yes");
  if (!translation.language.isEmpty()) {
    if (!translation.lid.trimmed().isEmpty()) {
      lines << QStringLiteral("LCID=") + translation.lid.trimmed() + QStringLiteral(" 0x0 0x0 ;") + translation.language;
    }
  } else {
    const QString language = Prop(ProjectProp::HelpLanguage);
    if (!language.isEmpty()) {
      lines << QStringLiteral("LCID=") + LanguageNameToLanguageCode(language) + QStringLiteral(" 0x0 0x0 ;") + language;
    }
  }
  lines << QStringLiteral("TITLE=WinHelp Popups");
  const QString charset = translation.language.isEmpty() ? Prop(ProjectProp::CharsetName) : translation.charset.trimmed();
  if (!charset.isEmpty()) lines << QStringLiteral("CHARSET=") + CharsetNameToCharsetNumber(charset);
  lines << QStringLiteral("BMROOT=..\\Images") << QString() << QStringLiteral("[Windows]")
        << QStringLiteral("main=\"\",,,,") << QString() << QStringLiteral("[Bitmaps]");
  lines << FPictures;
  lines << QString() << QStringLiteral("[Files]") << rtfName << QString() << QStringLiteral("[MAP]") << map;
  return lines;
}

bool TWinHelpCompiler::WriteHtmlHelpPopups(const QString& folder, const QString& baseName,
                                           const std::vector<TOutputPopup>& popups, const TPopupsLanguage& translation) {
  const TWinHelpHotspots hotspots;
  FFolder = folder;
  FBaseName = baseName;
  const QString charset = translation.language.isEmpty() ? Prop(ProjectProp::CharsetName) : translation.charset.trimmed();
  FCodePage = charset.isEmpty() ? 1252 : rv::CharsetToCodePage(CharsetNameToCharsetNumber(charset).toInt(), 1252);
  LoadConditionsAndLinks();
  FPictures.clear();
  rvAll->Clear();
  FPendingPageBreak = false;
  const QString rtfName = baseName + QStringLiteral("Popups.rtf");
  const QString rtfPath = JoinPath(folder, rtfName);
  const QString hpjPath = JoinPath(folder, baseName + QStringLiteral("Popups.hpj"));
  FHelpFile = JoinPath(folder, baseName + QStringLiteral("Popups.hlp"));

  QStringList map;
  for (const TOutputPopup& item : popups) {
    const THtmlHelpPage& row = item.popup;
    MainLog().LogMessage(QStringLiteral("WinHelp popup ID=") + QString::number(row.id));
    ShowStatus(GetUIText(QStringLiteral("IDS_2_PROCESSING")) + u' ' + row.title);
    if (Cancelled()) {
      FErrorText = GetUIText(QStringLiteral("IDS_CANCEL"));
      return false;
    }
    map << row.contextString + u' ' + QString::number(row.helpId);
    TPage page;
    page.id = row.id;
    page.title = row.title;
    page.contextString = row.contextString;
    page.helpId = row.helpId;
    page.modified = row.modified;
    page.body = item.stored;
    page.bodyStored = !page.body.isEmpty();
    AddPopup(page, Replaced(row.title, page));
  }

  MainLog().LogMessage(QStringLiteral("Saving Popup Rtf file: ") + rtfPath);
  ShowStatus(LoadStrWV(QStringLiteral("IDS_SAVING_FILE"), QStringLiteral("WinHelp Popup")) + QStringLiteral("..."));
  QByteArray rtf;
  if (!RenderRtf(rtfPath, rtf)) return false;
  ShowStatus(GetUIText(QStringLiteral("IDS_2_REPLACING")) + QStringLiteral(" hidden sections..."));
  TWinHelpRewriteOptions options;
  options.conditionIds = FConditionsNotInUse;
  if (!SaveFile(rtfPath, RewriteWinHelpRtf(rtf, options))) return false;

  MainLog().LogMessage(QStringLiteral("Saving Popup Project file: ") + hpjPath);
  ShowStatus(LoadStrWV(QStringLiteral("IDS_SAVING_FILE"), GetUIText(QStringLiteral("IDS_PROJECT"))) + QStringLiteral("..."));
  if (!SaveFile(hpjPath, Encode(PopupsProjectFile(rtfName, map, translation)))) return false;

  // A popups help file of an earlier run must not pass for this run's.
  QFile::remove(FHelpFile);
  const QString program = ConfiguredWinHelpCompiler();
  if (program.isEmpty()) {
    const QString tried = WinHelpCompilerSettingProblem(
        IniReadString(plIni.IniFile, QStringLiteral("Settings"), QStringLiteral("HCW"), QString()));
    MainLog().LogWarning(QStringLiteral("No WinHelp compiler in Settings/HCW: the popup sources stay in ") + folder);
    FWarnings << GetUIText(QStringLiteral("IDS_2_HCW_POPUPS_COMPILER_MISSING")).replace(QStringLiteral("%s"), tried);
    return true;
  }
  ShowStatus(LoadStrWV(QStringLiteral("IDS_COMPILING_FILE"), QStringLiteral("WinHelp Popups")) + QStringLiteral("..."));
  MainLog().LogMessage(QStringLiteral("  Compiling Popup HLP file: ") + program + QStringLiteral(" /c /e \"") + hpjPath + u'"');
  if (Session) Session->RunProcessAndWait(program, {QStringLiteral("/c"), QStringLiteral("/e"), hpjPath}, folder);
  FHelpFileMade = QFileInfo::exists(FHelpFile);
  if (!FHelpFileMade) {
    const QString text = QStringLiteral("The WinHelp compiler made no popups help file (") +
                         QDir::toNativeSeparators(FHelpFile) +
                         QStringLiteral("): WinHelp popups of the compiled help will not open.");
    MainLog().LogError(text);
    FWarnings << text;
  }
  return true;
}

bool WriteWinHelpPopupSources(THtmlHelpCompiler& compiler, const std::vector<TOutputPopup>& popups) {
  TWinHelpCompiler winHelp(compiler.dm, compiler.Session);
  winHelp.Now = compiler.Now;
  // A translation's popups help file is in the language's language and character set.
  TWinHelpCompiler::TPopupsLanguage translation;
  if (!compiler.FLanguage.isEmpty()) {
    translation = {compiler.FLanguage, compiler.FTrProject.lid, compiler.FTrProject.fontCharset};
  }
  const bool written = winHelp.WriteHtmlHelpPopups(compiler.FDestination, compiler.FBaseName, popups, translation);
  compiler.FWarnings << winHelp.FWarnings;
  if (!written) compiler.FErrorText = winHelp.FErrorText;
  return written;
}

}  // namespace zeruzi
