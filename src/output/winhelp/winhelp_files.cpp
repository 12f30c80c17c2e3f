// winhelp_files.cpp
//
// The files around the topic files: the project file (.hpj) with its
// [OPTIONS], [FILES], [MAP], [WINDOWS], [CONFIG] and [ALIAS] sections, the
// contents file (.cnt) and the map files (.hh for C, .bas for Basic). All are
// built as lines and written with CR LF in the WinHelp character set's code
// page ("Preferences"/SaveHPJAsUnicode 1 writes the project file as UTF-8).
#include <QDir>
#include <QLocale>
#include <QStringDecoder>

#include "app/charsets.h"
#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/textmarkers.h"
#include "compile/compile_session.h"
#include "output/htmlhelp/htmlhelp_compiler.h"
#include "output/winhelp/winhelp_compiler.h"
#include "output/winhelp/winhelp_options.h"
#include "platform/db/dataset.h"
#include "platform/sys/codepage.h"
#include "platform/sys/paths.h"
#include "store/property_indexes.h"
#include "store/property_store.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Gives the caller an open dataset on the module's connection, which closes when the returned
// pointer goes. Nothing is caught here: StoredProjectField turns a failure into an empty text,
// while the Windows and Topics queries let an exception pass on to whoever asked for the file.
std::unique_ptr<zdb::TADODataSet> OpenRows(Tdm& module, const QString& sql) {
  auto rows = std::make_unique<zdb::TADODataSet>(nullptr, QStringLiteral("dsWinHelpFiles"));
  rows->SetConnection(module.db);
  rows->SetCommandText(sql);
  rows->Open();
  return rows;
}

}  // namespace

// One closing line break is dropped before the split, so "a\nb\n" gives two lines and not a third,
// empty one. A text that is just a line break still gives one empty line, so a caller that needs
// content must test the first line as well as the list.
QStringList WinHelpStoredTextLines(const QByteArray& stored) {
  QString text = WinHelpTextForBox(stored);
  if (text.isEmpty()) return {};
  if (text.endsWith(u'\n')) text.chop(1);
  return text.split(u'\n');
}

QString WinHelpWindowLine(const TWinHelpWindow& w) {
  // The value 4 is present in every window's flags. The options add distinct powers of two, so the
  // sum works like a bitwise or: find, back and maximize give 4 + 32768 + 16384 + 1 = 49157.
  int flags = 4;
  if (w.find) flags += 32768;
  if (w.back) flags += 16384;
  if (w.print) flags += 8192;
  if (w.helpTopics) flags += 4096;
  if (w.index) flags += 2048;
  if (w.contents) flags += 1024;
  if (w.browse) flags += 512;
  if (w.options) flags += 256;
  if (w.maximize) flags += 1;
  // A window "main" titled "Help" at 0,0 sized 600 by 400, with no options and both colours 255,
  // becomes main="Help",(0,0,600,400),4,(r255),(r255). Colours are written as plain decimal
  // numbers after the r.
  QString line = w.name + QStringLiteral("=\"") + w.title + QStringLiteral("\",(") + QString::number(w.left) + u',' +
                 QString::number(w.top) + u',' + QString::number(w.width) + u',' + QString::number(w.height) +
                 QStringLiteral("),") + QString::number(flags) + QStringLiteral(",(r") +
                 QString::number(w.backColorScroll) + QStringLiteral("),(r") + QString::number(w.backColorNonscroll) +
                 u')';
  // The two settings share one suffix, so the case with both has to be tested first; otherwise
  // keepOnTop alone would match and the automatic height would be lost.
  if (w.keepOnTop && w.autoSizeHeight) {
    line += QStringLiteral(",f3");
  } else if (w.keepOnTop) {
    line += QStringLiteral(",1");
  } else if (w.autoSizeHeight) {
    line += QStringLiteral(",f2");
  }
  return line;
}

// The clock is read once, so date and time belong to the same moment even around midnight. The
// date follows the system's short format, the time has a fixed one.
QString TWinHelpCompiler::NowText() const {
  const QDateTime now = Now();
  return QLocale::system().toString(now.date(), QLocale::ShortFormat) + u' ' + now.time().toString(QStringLiteral("hh:mm:ss"));
}

// The field name goes into the SQL text as it stands, so pass column names fixed in the code, as
// the callers here do. No row, or an exception (which is logged), gives empty bytes, and the
// compile goes on without that text.
QByteArray TWinHelpCompiler::StoredProjectField(const QString& field) const {
  try {
    auto rows = OpenRows(dm, QStringLiteral("select ") + field + QStringLiteral(" from Project"));
    if (rows->Eof()) return {};
    return rows->FieldByName(field).AsBytes();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("Stored text ") + field + QStringLiteral(" exception: ") + QString::fromUtf8(e.what()));
    return {};
  }
}

// A field the translation lacks comes back empty. It does not fall back to the project's property,
// so callers must cope with an empty text.
QString TWinHelpCompiler::ProjectText(int property, const char* translatedField) const {
  return FTrLanguage.isEmpty() ? Prop(property) : FTrProject.value(QLatin1String(translatedField));
}

// Joining puts breaks between lines, so a last CR LF is added to end the final line too.
QByteArray TWinHelpCompiler::Encode(const QStringList& lines) const {
  return WideToCodePage(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), FCodePage);
}

// Has to run before AddMapLines, SaveMapFiles and FinishProjectFile. It clears FProject and fills
// it up to an open [MAP] section, which FinishProjectFile continues, and it sets the flags,
// headers and prefix the map files are built from.
void TWinHelpCompiler::BeginProjectFile() {
  const bool translating = !FTrLanguage.isEmpty();
  const QString charsetName = translating ? FTrProject.value(QStringLiteral("FontCharset")) : Prop(ProjectProp::CharsetName);
  const QString charset = CharsetNameToCharsetNumber(charsetName);
  MainLog().LogMessage(QStringLiteral("Writing WinHelp HPJ file. CharSet=") + charset);
  const auto yes = [this](int index) { return Prop(index) == QLatin1String("Y"); };
  QStringList& p = FProject;
  p.clear();
  p << QStringLiteral(";Created with Zeruzi on ") + NowText() << QString() << QStringLiteral("[OPTIONS]")
    << QStringLiteral("ERRORLOG=") + FBaseName + QStringLiteral(".err");
  if (yes(ProjectProp::DoubleByteCharsets)) p << QStringLiteral("DBCS=Yes");
  const QString language = Prop(ProjectProp::HelpLanguage);
  if (translating) {
    const QString lid = FTrProject.value(QStringLiteral("LID"));
    // In a translation compile the project's own help language is not consulted: a language row
    // without a LID gives no LCID line at all. The text after the semicolon is the language's
    // name.
    if (!lid.isEmpty()) p << QStringLiteral("LCID=") + lid + QStringLiteral(" 0x0 0x0 ;") + FTrProject.value(QStringLiteral("TrLanguage"));
  } else if (!language.isEmpty()) {
    p << QStringLiteral("LCID=") + LanguageNameToLanguageCode(language) + QStringLiteral(" 0x0 0x0 ;") + language;
  }
  p << QStringLiteral("REPORT=Yes") << QStringLiteral("TITLE=") + ProjectText(ProjectProp::HelpTitle, "TranslatedHelpTitle");
  if (!Prop(ProjectProp::DefaultTopic).isEmpty()) p << QStringLiteral("CONTENTS=") + Prop(ProjectProp::DefaultTopic);
  // The test is on the name, not the number, so an unset character set leaves the line out
  // whatever the lookup returned for it.
  if (!charsetName.isEmpty()) p << QStringLiteral("CHARSET=") + charset;
  if (yes(ProjectProp::FullTextSearch)) p << QStringLiteral("FTS=1");
  if (yes(ProjectProp::CompressCompiled)) p << QStringLiteral("COMPRESS=12 Hall Zeck");
  if (!Prop(ProjectProp::WinHelpIcon).isEmpty()) p << QStringLiteral("ICON=") + Prop(ProjectProp::WinHelpIcon);
  const QString copyright = ProjectText(ProjectProp::Copyright, "TranslatedCopyright");
  if (!copyright.isEmpty()) p << QStringLiteral("COPYRIGHT=") + copyright;
  p << QStringLiteral("CNT=") + FBaseName + QStringLiteral(".cnt");
  const QStringList citation =
      WinHelpStoredTextLines(translating ? FTrCitation : StoredProjectField(QStringLiteral("HpjCitation")));
  // The first line must stand behind the keyword and the others follow as lines of their own. A
  // citation whose first line is empty is left out whole, as there would be nothing to put after
  // CITATION=.
  if (!citation.isEmpty() && !citation.first().isEmpty()) {
    p << QStringLiteral("CITATION=") + citation.first() << citation.mid(1);
  } else {
    MainLog().LogMessage(QStringLiteral("No Citation"));
  }
  // A translation uses the character set already worked out for its CHARSET line, while the
  // project's dialog font has a character set property of its own.
  if (translating) {
    if (!FTrProject.value(QStringLiteral("FontName")).isEmpty()) {
      p << QStringLiteral("DEFFONT=") + FTrProject.value(QStringLiteral("FontName")) + u',' +
               FTrProject.value(QStringLiteral("FontSize")) + u',' + charset;
    }
  } else if (!Prop(ProjectProp::DialogFontName).isEmpty()) {
    p << QStringLiteral("DEFFONT=") + Prop(ProjectProp::DialogFontName) + u',' + Prop(ProjectProp::DialogFontSize) + u',' +
             CharsetNameToCharsetNumber(Prop(ProjectProp::WinHelpDialogCharset));
  }
  p << QStringLiteral("BMROOT=..\\Images") << QStringLiteral("HLP=") + FBaseName + QStringLiteral(".hlp");
  // The author's options come last, yet before the next section header, so they still belong to
  // [OPTIONS].
  p << WinHelpStoredTextLines(StoredProjectField(QStringLiteral("HpjOptions")));
  // The marker line keeps the place of the topic and popup files, whose names FinishProjectFile
  // takes from FRtfFiles. The author's additional files follow it in the same section.
  p << QStringLiteral(" ") << QStringLiteral("[FILES]") << QStringLiteral("[#$RTFFILES]");
  p << WinHelpStoredTextLines(StoredProjectField(QStringLiteral("HpjFiles")));
  p << QStringLiteral(" ") << QStringLiteral("[MAP]");

  // Map file headers.
  FWriteHh = yes(ProjectProp::MapFileHh);
  FWriteBas = yes(ProjectProp::MapFileBas);
  const QString name = Prop(ProjectProp::OutputFileName);
  const QString generated = QStringLiteral("Zeruzi - ") + NowText();
  const QString hyphens(84, u'-');
  // The four header lines form a single C comment, opened in the first and closed in the last, so
  // a line added to the header has to go between them. In the Basic header below, every line needs
  // its own apostrophe.
  FHh = {QStringLiteral("/*") + hyphens, QStringLiteral(" Help Context Strings and HelpIDs for ") + name,
         QStringLiteral(" Generated by ") + generated, hyphens + QStringLiteral("*/")};
  FBas = {u'\'' + hyphens, QStringLiteral("' Help Context Strings and HelpIDs for ") + name,
          QStringLiteral("' Generated by ") + generated, u'\'' + hyphens};
  const QString text = Prop(ProjectProp::MapFileConstantText);
  // With the text "Const" and the prefix "HELP_", topic Intro with ID 12 later becomes "Const
  // HELP_Intro = 12". The space is added only when there is a text, so a prefix alone starts at
  // the first column.
  FBasPrefix = text + (text.isEmpty() ? QString() : QStringLiteral(" ")) + Prop(ProjectProp::MapFileConstantPrefix);
}

// Adds to the map files' lines and leaves the project file's [MAP] section alone. The prefix goes
// into the Basic line only; the C line for the same topic is "#define Intro 12".
void TWinHelpCompiler::AddMapLines(const QString& contextString, int helpId) {
  if (FWriteBas) FBas << FBasPrefix + contextString + QStringLiteral(" = ") + QString::number(helpId);
  if (FWriteHh) FHh << QStringLiteral("#define ") + contextString + u' ' + QString::number(helpId);
}

// Stops at the first file that cannot be saved, so after false the .hh file may already be written
// while the .bas file is not.
bool TWinHelpCompiler::SaveMapFiles() {
  // The map files are the application programmer's; they always go to the project's WinHelp folder.
  if (FWriteHh) {
    const QString path = JoinPath(plIni.DirWinHelp, FBaseName + QStringLiteral(".hh"));
    MainLog().LogMessage(QStringLiteral("Saving HH file: ") + path);
    if (!SaveFile(path, Encode(FHh))) return false;
  }
  if (FWriteBas) {
    // The author's closing text is added to a copy, so FBas keeps just the generated lines and a
    // second call would not repeat that text.
    QStringList lines = FBas;
    lines << QStringLiteral(" ") << WinHelpStoredTextLines(StoredProjectField(QStringLiteral("VbAppend")));
    const QString path = JoinPath(plIni.DirWinHelp, FBaseName + QStringLiteral(".bas"));
    MainLog().LogMessage(QStringLiteral("Saving BAS file: ") + path);
    if (!SaveFile(path, Encode(lines))) return false;
  }
  return true;
}

// Call it once per BeginProjectFile and after FRtfFiles is complete: it appends to FProject
// itself, so a second call would repeat the sections. The HpjMap lines come first because [MAP] is
// still the open section.
QByteArray TWinHelpCompiler::FinishProjectFile() {
  QStringList& p = FProject;
  p << WinHelpStoredTextLines(StoredProjectField(QStringLiteral("HpjMap")));
  p << QStringLiteral(" ") << QStringLiteral("[WINDOWS]");
  auto windows = OpenRows(dm, QStringLiteral("select * from Windows"));
  for (windows->First(); !windows->Eof(); windows->Next()) {
    const auto b = [&](const char* f) { return windows->FieldByName(QLatin1String(f)).AsBoolean(); };
    const auto i = [&](const char* f) { return windows->FieldByName(QLatin1String(f)).AsInteger(); };
    TWinHelpWindow w;
    w.name = windows->FieldByName(QStringLiteral("Name")).AsString();
    w.title = windows->FieldByName(QStringLiteral("Title")).AsString();
    if (!FTrLanguage.isEmpty()) {
      // The language's title of the window, empty when it has none.
      auto translated = OpenTranslated(QStringLiteral("select Name, TranslatedTitle from TranslatedWindows where TrLanguage=:X"));
      // The project's title is cleared before the search, so a window without a translated row
      // gets an empty title rather than one in the wrong language. Names are compared exactly,
      // including case.
      w.title.clear();
      for (translated->First(); !translated->Eof(); translated->Next()) {
        if (translated->FieldByName(QStringLiteral("Name")).AsString() == w.name) {
          w.title = translated->FieldByName(QStringLiteral("TranslatedTitle")).AsString();
          break;
        }
      }
    }
    w.left = i("Left");
    w.top = i("Top");
    w.width = i("Width");
    w.height = i("Height");
    // Colours are read as text and converted, so an empty or non-numeric value becomes 0 and
    // values above the signed 32-bit range are kept.
    w.backColorScroll = windows->FieldByName(QStringLiteral("BackColorScroll")).AsString().toLongLong();
    w.backColorNonscroll = windows->FieldByName(QStringLiteral("BackColorNonscroll")).AsString().toLongLong();
    w.maximize = b("WMaximizeWindow");
    w.keepOnTop = b("WKeepOnTop");
    w.autoSizeHeight = b("WAutoSizeHeight");
    w.find = b("WBFind");
    w.back = b("WBBack");
    w.print = b("WBPrint");
    w.helpTopics = b("WBHelpTopics");
    w.index = b("WBIndex");
    w.contents = b("WBContents");
    w.browse = b("WBBrowse");
    w.options = b("WBOptions");
    p << WinHelpWindowLine(w);
    MainLog().LogMessage(p.last());
  }
  p << QStringLiteral(" ") << QStringLiteral("[CONFIG]");
  p << WinHelpStoredTextLines(StoredProjectField(QStringLiteral("HpjConfig")));
  if (Prop(ProjectProp::WinHelpBrowseButtons) == QLatin1String("Y")) p << QStringLiteral("BrowseButtons()");
  p << QStringLiteral(" ") << QStringLiteral("[ALIAS]");
  p << WinHelpStoredTextLines(StoredProjectField(QStringLiteral("HpjAlias")));
  p << QStringLiteral(" ");
  // These lines get no section header of their own, so text that does not open a section continues
  // [ALIAS].
  p << WinHelpStoredTextLines(StoredProjectField(QStringLiteral("HpjOther")));
  // The marker is replaced in a separate list, so FProject itself keeps it. Empty names and "?"
  // are dropped from the file list.
  QStringList lines;
  for (const QString& line : p) {
    if (line == QLatin1String("[#$RTFFILES]")) {
      for (const QString& name : FRtfFiles) {
        if (!name.isEmpty() && name != QLatin1String("?")) lines << name;
      }
    } else {
      lines << line;
    }
  }
  if (IniReadString(plIni.IniFile, QStringLiteral("Preferences"), QStringLiteral("SaveHPJAsUnicode"), QStringLiteral("0")) ==
      QLatin1String("1")) {
    // The byte-order mark marks the bytes as UTF-8. This setting affects the project file alone;
    // the contents and map files still go through Encode.
    return "\xEF\xBB\xBF" + (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
  }
  return Encode(lines);
}

// The lines come in a fixed order: base file and title, then tabs, index and link files, then the
// contents tree in its stored order. A node that cannot be shown in WinHelp is skipped by itself;
// its neighbours keep their levels.
QByteArray TWinHelpCompiler::ContentsFile() {
  QStringList lines;
  const bool forceMain =
      IniReadInteger(plIni.IniFile, QStringLiteral("Preferences"), QStringLiteral("WinHelpForceMainWindow"), 0) == 1;
  lines << QStringLiteral(":Base ") + FBaseName + QStringLiteral(".hlp") + (forceMain ? QStringLiteral(">Main") : QString());
  lines << QStringLiteral(":Title ") + ProjectText(ProjectProp::HelpTitle, "TranslatedHelpTitle");
  // Blank lines and a lone "?" are dropped, since the prefix would otherwise be written with
  // nothing after it.
  const auto listed = [&](const char* field, const char* prefix) {
    for (const QString& raw : WinHelpStoredTextLines(StoredProjectField(QLatin1String(field)))) {
      const QString line = raw.trimmed();
      if (!line.isEmpty() && line != QLatin1String("?")) lines << QLatin1String(prefix) + line;
    }
  };
  listed("HlpCntTabs", ":Tab ");
  listed("HlpCntIndexFiles", ":Index ");
  listed("HlpCntLinkFiles", ":Link ");
  const THtmlHelpTree tree = LoadContentsTree(dm);
  auto excluded = OpenRows(dm, QStringLiteral("select ID, ExcludeWinHelp from Topics"));
  // The exclusion flags are read once into a table, which spares a query per node. An ID missing
  // from it counts as not excluded, because value() then returns false.
  QHash<int, bool> excludeWinHelp;
  for (excluded->First(); !excluded->Eof(); excluded->Next()) {
    excludeWinHelp.insert(excluded->FieldByName(QStringLiteral("ID")).AsInteger(),
                          excluded->FieldByName(QStringLiteral("ExcludeWinHelp")).AsBoolean());
  }
  // The node is taken by value because its title may be replaced by the translated one, and the
  // tree itself should stay as loaded.
  for (THtmlHelpPage node : tree.nodes) {
    if (!FTrLanguage.isEmpty() && (node.pageType == QLatin1String("T") || node.pageType == QLatin1String("H"))) {
      // The language's titles; a topic it has no row for, or leaves out, is not listed.
      const auto row = FTrTopics.constFind(node.id);
      // Topics and headings differ here: a topic without a row is skipped, while a heading without
      // one stays in the list under the project's title.
      if (node.pageType == QLatin1String("T") && (row == FTrTopics.constEnd() || row->excluded)) continue;
      if (row != FTrTopics.constEnd()) node.title = row->title;
    }
    TPropertyStore store;
    store.LoadFromStoredBytes(node.properties);
    if (store.Item(PageProp::IsExternalFile) == QLatin1String("Yes")) continue;
    // Levels are written one higher than in the tree, so a node at level 0 becomes a line starting
    // with 1.
    const QString level = QString::number(node.level + 1);
    QString line;
    if (node.pageType == QLatin1String("T")) {
      if (node.imageIndex == 46 || node.revised || excludeWinHelp.value(node.id)) continue;
      line = level + u' ' + node.title + u'=' + node.contextString;
      // Page stores pad unset items with one space: a blank help file names
      // no file, else every line would point into a help file " ".
      // The help file by its name: the contents file is read beside the
      // installed help files, never from the folder the author picked it in.
      const QString file = store.Item(PageProp::WinHelpHelpFile).trimmed().section(u'/', -1).section(u'\\', -1);
      const QString window = store.Item(PageProp::WinHelpWindow);
      if (!file.isEmpty()) line += u'@' + file;
      if (!window.isEmpty() && window != QLatin1String(" ")) line += u'>' + window;
    } else if (node.pageType == QLatin1String("H")) {
      if (node.revised) continue;
      line = level + u' ' + node.title;
    } else if (node.pageType == QLatin1String("M")) {
      const QString macro = store.Item(PageProp::WinHelpMacro).trimmed();
      // A stored "Yes" does not count as a macro name, so such a node is skipped just like one
      // with no macro.
      if (node.revised || macro.isEmpty() || macro == QLatin1String("Yes")) continue;
      line = level + u' ' + node.title + QStringLiteral("=!") + macro;
    } else if (node.pageType == QLatin1String("I")) {
      // An include node carries its file name in the title; a title containing "::" is left out.
      if (node.revised || node.title.contains(QLatin1String("::"))) continue;
      line = QStringLiteral(":include ") + node.title;
    } else {
      continue;
    }
    // Replaced needs a page, so one is made with just the title, context string and help ID; its
    // other fields keep their defaults. It runs on the finished line, so the file, window and
    // macro parts pass through it as well as the title.
    TPage page;
    page.title = node.title;
    page.contextString = node.contextString;
    page.helpId = node.helpId;
    line = Replaced(line, page);
    bool lost = false;
    // This trial conversion serves only to learn whether the title has characters outside the code
    // page; its result is thrown away. Such a title is noted once in the session, if there is one,
    // and the line is still listed.
    WideToCodePage(node.title, FCodePage, '?', TUnmappable::QuestionMark, &lost);
    if (lost && Session && !Session->WinHelpUnwritableTitles.contains(node.title))
      Session->WinHelpUnwritableTitles << node.title;
    if (!line.isEmpty()) lines << line;
  }
  // The empty last line makes the file end with a blank line, as Encode adds one more CR LF after
  // it.
  lines << QString();
  return Encode(lines);
}

}  // namespace zeruzi
