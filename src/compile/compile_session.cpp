// compile_session.cpp
//
// Dispatch of an output word to its compile routine, outside programs with the
// cancel flag, the project flags every compile reads, and the page editors'
// highlight clean-up. The settings file and variables are in their own files.
#include "compile/compile_session.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "app/contextstrings.h"
#include "compile/compile_lock.h"
#include "compile/compile_settings_keys.h"
#include "pageprops/page_ids.h"
#include "platform/db/connection.h"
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
  UnwritableNames.clear();
  MissingGlyphWarnings.clear();
  WinHelpUnwritableTitles.clear();
  MissingPictureWarnings.clear();
  LinksLeadingNowhere.clear();
  FProjectPageNames.clear();
  FProjectPageNamesLoaded = false;
  FLinksToGonePagesSeen.clear();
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
    RenameContextStringsOutsideAscii();
    result = entry->compile(*this);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("Compile exception: ") + QString::fromUtf8(e.what()));
    result.ok = false;
    result.message = QString::fromUtf8(e.what());
  }
  TellEndWarnings(result);
  return result;
}

// A context string names the page's file and every link to it. Compilers and
// readers take file names as bytes in whatever code page they assume, so a
// name outside ASCII ("Übersicht") is found by none of them: the contents
// entry and the links to such a page lead nowhere.
void TCompileSession::RenameContextStringsOutsideAscii() {
  if (!dm.db || !dm.db->Connected()) return;
  struct TRename {
    bool popup;
    int id;
    QString from, to;
  };
  QList<TRename> renames;
  const auto isAscii = [](const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; });
  };
  for (const bool popup : {false, true}) {
    auto rows = OpenRows(popup ? QStringLiteral("select ID, ContextString from Popups order by ID")
                               : QStringLiteral("select ID, ContextString from Topics order by ID"));
    for (; !rows->Eof(); rows->Next()) {
      const QString cs = rows->Fields(1).AsString();
      if (isAscii(cs)) continue;
      renames.append({popup, rows->Fields(0).AsInteger(), cs, {}});
      MainLog().LogWarning(QStringLiteral("Context string outside ASCII: ") + cs);
    }
  }
  if (renames.isEmpty()) return;
  // The names shown are the names written: free in the project and among
  // each other.
  QStringList shown;
  QSet<QString> taken;
  for (TRename& r : renames) {
    QString proposed = ContextStringOfFileName(r.from);
    if (proposed.isEmpty()) proposed = (r.popup ? QStringLiteral("Popup") : QStringLiteral("Page")) + QString::number(r.id);
    r.to = dm.GetUniqueContextString(proposed);
    for (int n = 1; taken.contains(r.to.toLower()); ++n) r.to = dm.GetUniqueContextString(proposed + QString::number(n));
    taken.insert(r.to.toLower());
    shown << r.from + QStringLiteral(" \u2192 ") + r.to;
  }
  if (FCommandLineFormat.isEmpty()) {
    const QString list = QStringLiteral("\n\n") + shown.mid(0, 20).join(u'\n') +
                         (shown.size() > 20 ? QStringLiteral("\n...") : QString()) + QStringLiteral("\n\n");
    if (TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_RENAME_CONTEXT_STRINGS_OUTSIDE_ASCII"),
                             list, MB_YESNO | MB_ICONQUESTION) != mrYes)
      return;
  }
  for (const TRename& r : renames) {
    RenameContextString(*dm.db, r.popup, r.id, r.from, r.to);
    MainLog().LogWarning(QStringLiteral("Context string renamed for the compile: %1 became %2").arg(r.from, r.to));
  }
  for (zdb::TDataSet* rows : std::initializer_list<zdb::TDataSet*>{dm.dsT, dm.dsP, dm.dsLinks, dm.dsKT})
    if (rows && rows->Active()) rows->Requery();
  // The trees keep each page's context string for links and lists.
  if (dm.Hooks.LoadTrees) dm.Hooks.LoadTrees(false);
}

namespace {
// The lines of one kind of warning the end message shows.
constexpr int kEndWarningLines = 25;
}  // namespace

bool TCompileSession::LinkTargetPageGone(const QString& linkType, const QString& linkToCS, const QString& helpFile) {
  const QString type = linkType.trimmed().toUpper();
  const bool toPage = type == QLatin1String("T") || type == QLatin1String("P");
  if (!toPage || !helpFile.trimmed().isEmpty() || linkToCS.trimmed().isEmpty() || !dm.db) return false;
  if (!FProjectPageNamesLoaded) {
    FProjectPageNamesLoaded = true;
    dm.db->ForEachRow(QStringLiteral("select ContextString from Topics union select ContextString from Popups"), {},
                      [this](const QVector<QVariant>& v) { FProjectPageNames.insert(v[0].toString().trimmed().toCaseFolded()); });
  }
  return !FProjectPageNames.contains(linkToCS.trimmed().toCaseFolded());
}

void TCompileSession::NoteLinkToGonePage(const QString& fromTitle, const QString& linkToCS) {
  const QString line = QStringLiteral("%1 \u2192 %2 (%3)")
                           .arg(fromTitle, linkToCS.trimmed(),
                                GetUITextOrDefault(QStringLiteral("IDS_LINK_TARGET_NO_PAGE"),
                                                   QStringLiteral("no page has this context string")));
  if (FLinksToGonePagesSeen.contains(line)) return;
  FLinksToGonePagesSeen.insert(line);
  MainLog().LogWarning(QStringLiteral("A link leads nowhere: ") + line);
  LinksLeadingNowhere << line;
}

QString TCompileSession::TakeEndWarnings(QString* firstKey) {
  // A marker met in a title or a search text is named alone; once a page
  // names it too, that line says more.
  QStringList variables;
  for (const QString& warning : VariableWarnings) {
    const bool named = std::any_of(VariableWarnings.begin(), VariableWarnings.end(), [&warning](const QString& other) {
      return other != warning && other.endsWith(u'(' + warning + u')');
    });
    if (!named) variables << warning;
  }
  const struct {
    const char* key;
    const char* logText;
    QStringList lines;
  } warnings[] = {
      {"IDS_VARIABLES_NOT_REPLACED", "Variables not replaced: ", variables},
      {"IDS_REGIONAL_SETTINGS_NAMES_NOT_WRITTEN", "Names the code page of the help file cannot hold: ", UnwritableNames},
      {"IDS_PDF_CHARACTERS_NOT_SHOWN", "Characters no installed font has: ", MissingGlyphWarnings},
      {"IDS_2_WINHELP_TITLES_NOT_WRITTEN", "Titles the WinHelp contents cannot hold: ", WinHelpUnwritableTitles},
      {"IDS_DOCUMENT_PICTURES_MISSING", "Pictures whose files are missing: ", MissingPictureWarnings},
      {"IDS_LINKS_LEAD_NOWHERE", "Links that lead nowhere: ", LinksLeadingNowhere},
  };
  QStringList texts;
  for (const auto& w : warnings) {
    if (w.lines.isEmpty()) continue;
    MainLog().LogWarning(QLatin1String(w.logText) + w.lines.join(QStringLiteral(", ")));
    // A message box of hundreds of lines shows none of them: the first ones
    // stand for the rest, which the log names.
    QStringList shown = w.lines.mid(0, kEndWarningLines);
    if (w.lines.size() > kEndWarningLines)
      shown << LoadStrWV(QStringLiteral("IDS_COMPILE_MORE_WARNINGS"), QString::number(w.lines.size() - kEndWarningLines));
    texts << LoadStrWV(QLatin1String(w.key), QStringLiteral("\n") + shown.join(u'\n'));
    if (firstKey && firstKey->isEmpty()) *firstKey = QLatin1String(w.key);
  }
  VariableWarnings.clear();
  UnwritableNames.clear();
  MissingGlyphWarnings.clear();
  WinHelpUnwritableTitles.clear();
  MissingPictureWarnings.clear();
  LinksLeadingNowhere.clear();
  return texts.join(QStringLiteral("\n\n"));
}

void TCompileSession::TellEndWarnings(TCompileResult& result) {
  QString key;
  const QString text = TakeEndWarnings(&key);
  if (text.isEmpty()) return;
  if (!FCommandLineFormat.isEmpty()) {
    result.message += (result.message.isEmpty() ? QString() : QStringLiteral("\n")) + text;
    return;
  }
  ShowMessageBox(GetUIText(QStringLiteral("IDS_WARNING")), text, MB_OK | MB_ICONWARNING, nullptr, key);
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
