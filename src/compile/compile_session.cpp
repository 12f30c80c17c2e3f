// compile_session.cpp
//
// Dispatch of an output word to its compile routine, outside programs with the
// cancel flag, the project flags every compile reads, and the page editors'
// highlight clean-up. The settings file and variables are in their own files.
#include "compile/compile_session.h"

#include <QCoreApplication>
#include <QScopeGuard>

#include <algorithm>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "compile/compile_lock.h"
#include "compile/compile_settings_keys.h"
#include "platform/db/dataset.h"
#include "platform/richview/richviewedit.h"
#include "platform/sys/process.h"
#include "platform/ui/modal.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {
// The text background that marks highlighting nobody should see in output.
constexpr rv::TColor kInvisibleHighlight = 8053758;
}  // namespace

int ReadCompileSetting(const TCompileSettingKey& key) {
  return IniReadInteger(plIni.IniFile, key.section, key.key, key.defaultValue);
}

void WriteCompileSetting(const TCompileSettingKey& key, int value) {
  IniWriteInteger(plIni.IniFile, key.section, key.key, value);
}

TCompileSession::TCompileSession(Tdm& module, const TOutputRegistry& outputs) : dm(module), Outputs(outputs) {
  TranslationLanguage = module.mw.fldTrLanguage;
}

TCompileSession::~TCompileSession() = default;

void TCompileSession::LoadProjectFlags() {
  FAutoLinkIgnoreNonscroll = dm.GetProjectProperty(ProjectProp::AutoLinkIgnoreNonscroll) != QLatin1String("No");
  FConvertKnownDiacritics = dm.GetProjectProperty(ProjectProp::DiacriticsToEntities) == QLatin1String("Yes");
}

void TCompileSession::ShowStatus(const QString& status) const {
  if (OnStatus) OnStatus(status);
}

void TCompileSession::Finished() const {
  if (OnFinished) OnFinished();
}

TCompileResult TCompileSession::Compile(const QString& word) {
  TCompileResult result;
  // A second compile would re-enter the shared work editors and the writers'
  // switches, so a press while one runs does nothing.
  if (FCompiling) {
    MainLog().LogWarning(QStringLiteral("Compile refused: a compile is running"));
    result.message = QStringLiteral("A compile is running.");
    return result;
  }
  const TOutputEntry* entry = Outputs.Find(word);
  if (!entry) {
    result.message = OutputNotAvailableText(NormalizedOutputWord(word));
    MainLog().LogWarning(result.message);
    return result;
  }
  FCompiling = true;
  const auto running = qScopeGuard([this] { FCompiling = false; });
  FCancelRequested = false;
  VariableWarnings.clear();
  MissingGlyphWarnings.clear();
  // Another process compiling this project would write the same files: a
  // command-line run gives up at once, the dialog waits until it ends or the
  // author cancels.
  TCompileLock lock(dm.ProjectFile());
  if (!lock.TryLock()) {
    if (!FCommandLineFormat.isEmpty()) {
      result.message = AnotherCompileRunningText();
      MainLog().LogWarning(result.message);
      return result;
    }
    ShowStatus(GetUIText(QStringLiteral("IDS_WAITING_FOR_OTHER_COMPILE")));
    const bool locked = lock.WaitForLock([this] {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      return !FCancelRequested.load();
    });
    if (!locked) {
      result.message = QStringLiteral("The compile was cancelled while it waited for another compile of this project.");
      MainLog().LogMessage(result.message);
      return result;
    }
  }
  try {
    result = entry->compile(*this);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("Compile exception: ") + QString::fromUtf8(e.what()));
    result.ok = false;
    result.message = QString::fromUtf8(e.what());
  }
  ReportVariableWarnings(result);
  ReportMissingGlyphWarnings(result);
  return result;
}

void TCompileSession::ReportMissingGlyphWarnings(TCompileResult& result) const {
  TellAtEnd(QStringLiteral("IDS_PDF_CHARACTERS_NOT_SHOWN"), QStringLiteral("Characters no installed font has: "),
            MissingGlyphWarnings, result);
}

void TCompileSession::ReportVariableWarnings(TCompileResult& result) const {
  // A marker met in a title or a search text is named alone; once a page
  // names it too, that line says more.
  QStringList lines;
  for (const QString& warning : VariableWarnings) {
    const bool named = std::any_of(VariableWarnings.begin(), VariableWarnings.end(), [&warning](const QString& other) {
      return other != warning && other.endsWith(u'(' + warning + u')');
    });
    if (!named) lines << warning;
  }
  TellAtEnd(QStringLiteral("IDS_VARIABLES_NOT_REPLACED"), QStringLiteral("Variables not replaced: "), lines, result);
}

void TCompileSession::TellAtEnd(const QString& key, const QString& logText, const QStringList& lines,
                                TCompileResult& result) const {
  if (lines.isEmpty()) return;
  const QString list = QStringLiteral("\n") + lines.join(u'\n');
  MainLog().LogWarning(logText + lines.join(QStringLiteral(", ")));
  if (!FCommandLineFormat.isEmpty()) {
    result.message += (result.message.isEmpty() ? QString() : QStringLiteral("\n")) + LoadStrWV(key, list);
    return;
  }
  TranslatedMessageBox(QStringLiteral("IDS_WARNING"), key, list, MB_OK | MB_ICONWARNING);
}

int TCompileSession::RunProcessAndWait(const QString& program, const QStringList& args,
                                       const QString& workingDir) {
  const int seconds = ReadCompileSetting(CompileKeys::CompilerTimeout);
  const int timeoutMs = seconds > 0 ? seconds * 1000 : 0;
  MainLog().LogMessage(QStringLiteral("RunProcessAndWait ") + program);
  const int exitCode = zeruzi::RunProcessAndWait(program, args, workingDir, timeoutMs, &FCancelRequested);
  MainLog().LogMessage(QStringLiteral("RunProcessAndWait exit code ") + QString::number(exitCode));
  return exitCode;
}

bool TCompileSession::CopyCompiledFile(const QString& source, const QString& target) {
  ShellFileOp1.AddFile(source);
  const bool copied = ShellFileOp1.CopyFiles(target);
  if (!copied) MainLog().LogWarning(QStringLiteral("Could not copy ") + source + QStringLiteral(" to ") + target);
  return copied;
}

void TCompileSession::RemoveInvisibleHighlightColors(rv::TCustomRichViewEdit& editor) {
  MainLog().LogMessage(QStringLiteral("RemoveInvisibleHighlightColors"));
  try {
    editor.Format();
    if (rv::TRVStyle* style = editor.Style()) {
      for (rv::TFontInfo& textStyle : style->TextStyles) {
        if (textStyle.BackColor == kInvisibleHighlight) textStyle.BackColor = rv::clNone;
      }
    }
    editor.Format();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("RemoveInvisibleHighlightColors exception: ") + QString::fromUtf8(e.what()));
  }
}

QString ExcludeFieldForOutput(const QString& word) {
  const QString key = NormalizedOutputWord(word);
  if (key == QLatin1String("winhelp")) return QStringLiteral("ExcludeWinHelp");
  if (key == QLatin1String("htmlhelp")) return QStringLiteral("ExcludeHtmlHelp");
  if (key == QLatin1String("wxwidgets")) return QStringLiteral("ExcludeWxWidgets");
  if (key == QLatin1String("website")) return QStringLiteral("ExcludeWebsiteHelp");
  if (key == QLatin1String("rtf")) return QStringLiteral("ExcludeRTF");
  if (key == QLatin1String("pdf")) return QStringLiteral("ExcludePDF");
  if (key == QLatin1String("pocketpc")) return QStringLiteral("ExcludePocketPC");
  return {};
}

}  // namespace zeruzi
