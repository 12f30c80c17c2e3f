// htmlhelp_compiler.cpp
//
// The sequence of one HTML Help compile: options and folders, the pre-checks,
// the order in which the sources are written, and the compiler run. Loading
// the contents and keyword trees and saving 8-bit text files are here too,
// since every writer of this output shares them.
#include "output/htmlhelp/htmlhelp_compiler.h"
#include "output/htmlhelp/autolink.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QScopeGuard>

#include <algorithm>
#include <map>

#include "app/charsets.h"
#include "app/diacritics.h"
#include "app/diagnostic_log.h"
#include "app/htmlcodes.h"
#include "compile/compile_report.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/program_folders.h"
#include "app/ui_texts.h"
#include "compile/compile_session.h"
#include "compile/compile_settings_keys.h"
#include "compile/html_image_files.h"
#include "compile/topic_switches.h"
#include "output/htmlhelp/chm_compiler.h"
#include "compile/compiled_output.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/rvtypes.h"
#include "platform/sys/codepage.h"
#include "platform/sys/paths.h"
#include "platform/sys/files.h"
#include "platform/sys/process.h"
#include "platform/sys/shell.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {

// From the topic writers' text helpers; their header's colour type clashes
// with the system colour type another header here brings in.
bool GetCodePageFromDescription(const QString& description, int& codePage);
QString CodePageToDescription(int codePage);

namespace {

constexpr int kMbOk = 0;

std::unique_ptr<zdb::TADODataSet> OpenQuery(Tdm& module, const QString& sql) {
  auto rows = std::make_unique<zdb::TADODataSet>(nullptr, QStringLiteral("dsHtmlHelpRows"));
  rows->SetConnection(module.db);
  rows->SetCommandText(sql);
  rows->Open();
  return rows;
}

}  // namespace

THtmlHelpTree LoadContentsTree(Tdm& module) {
  auto rows = OpenQuery(module, QStringLiteral(
      "select ID, ParentID, Sequence, Title, PageType, ImageIndex, ContextString, HelpID, SearchKeys, Revised, "
      "ExcludeHtmlHelp, ExcludeWxWidgets, ExcludeWebsiteHelp, ReferencedProject, ReferencedID, ModifiedDateTime, Properties "
      "from Topics order by ParentID, Sequence"));
  std::vector<THtmlHelpPage> flat;
  for (rows->First(); !rows->Eof(); rows->Next()) {
    THtmlHelpPage p;
    p.id = rows->FieldByName(QStringLiteral("ID")).AsInteger();
    p.parentId = rows->FieldByName(QStringLiteral("ParentID")).AsInteger();
    p.title = rows->FieldByName(QStringLiteral("Title")).AsString();
    p.pageType = rows->FieldByName(QStringLiteral("PageType")).AsString();
    p.imageIndex = rows->FieldByName(QStringLiteral("ImageIndex")).AsInteger();
    p.contextString = rows->FieldByName(QStringLiteral("ContextString")).AsString();
    p.helpId = rows->FieldByName(QStringLiteral("HelpID")).AsInteger();
    p.searchKeys = rows->FieldByName(QStringLiteral("SearchKeys")).AsString();
    p.revised = rows->FieldByName(QStringLiteral("Revised")).AsBoolean();
    p.excludeHtmlHelp = rows->FieldByName(QStringLiteral("ExcludeHtmlHelp")).AsBoolean();
    p.excludeWxWidgets = rows->FieldByName(QStringLiteral("ExcludeWxWidgets")).AsBoolean();
    p.excludeWebsite = rows->FieldByName(QStringLiteral("ExcludeWebsiteHelp")).AsBoolean();
    p.referencedProject = rows->FieldByName(QStringLiteral("ReferencedProject")).AsInteger();
    p.referencedId = rows->FieldByName(QStringLiteral("ReferencedID")).AsInteger();
    p.modified = rows->FieldByName(QStringLiteral("ModifiedDateTime")).AsString();
    p.properties = rows->FieldByName(QStringLiteral("Properties")).AsBytes();
    flat.push_back(std::move(p));
  }
  // Rows come ordered by parent, then sequence, so each parent's children are
  // already in tree order; a depth-first walk over them gives contents order.
  std::map<int, std::vector<int>> childrenOf;
  std::map<int, int> indexOf;
  for (int i = 0; i < int(flat.size()); ++i) indexOf[flat[i].id] = i;
  std::vector<int> tops;
  for (int i = 0; i < int(flat.size()); ++i) {
    const int parentId = flat[i].parentId;
    if (parentId != 0 && parentId != flat[i].id && indexOf.count(parentId)) {
      childrenOf[parentId].push_back(i);
    } else {
      tops.push_back(i);
    }
  }
  THtmlHelpTree tree;
  tree.nodes.reserve(flat.size());
  std::vector<bool> visited(flat.size(), false);
  // Explicit stack: deep trees must not exhaust the call stack.
  struct Frame { int flatIndex; int parent; int level; };
  std::vector<Frame> stack;
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) stack.push_back({*it, -1, 0});
  while (!stack.empty()) {
    const Frame f = stack.back();
    stack.pop_back();
    if (visited[f.flatIndex]) continue;  // a cycle in ParentID: each row once
    visited[f.flatIndex] = true;
    const int node = int(tree.nodes.size());
    tree.nodes.push_back(flat[f.flatIndex]);
    tree.nodes[node].parent = f.parent;
    tree.nodes[node].level = f.level;
    if (f.parent < 0) tree.roots.push_back(node); else tree.nodes[f.parent].children.push_back(node);
    const auto found = childrenOf.find(flat[f.flatIndex].id);
    if (found == childrenOf.end()) continue;
    for (auto c = found->second.rbegin(); c != found->second.rend(); ++c) stack.push_back({*c, node, f.level + 1});
  }
  return tree;
}

std::vector<THtmlHelpKeyword> LoadKeywordTree(Tdm& module, bool sorted) {
  auto rows = OpenQuery(module, QStringLiteral(
      "select ID, ParentID, Sequence, Keyword, Frame, Window, Comment from Keys order by ParentID, Sequence"));
  struct Row { THtmlHelpKeyword k; int parentId; };
  std::vector<Row> flat;
  std::map<int, int> indexOf;
  for (rows->First(); !rows->Eof(); rows->Next()) {
    Row r;
    r.k.id = rows->FieldByName(QStringLiteral("ID")).AsInteger();
    r.parentId = rows->FieldByName(QStringLiteral("ParentID")).AsInteger();
    r.k.keyword = rows->FieldByName(QStringLiteral("Keyword")).AsString();
    r.k.frame = rows->FieldByName(QStringLiteral("Frame")).AsString();
    r.k.window = rows->FieldByName(QStringLiteral("Window")).AsString();
    r.k.comment = rows->FieldByName(QStringLiteral("Comment")).AsString();
    indexOf[r.k.id] = int(flat.size());
    flat.push_back(r);
  }
  std::map<int, std::vector<int>> childrenOf;
  std::vector<int> tops;
  for (int i = 0; i < int(flat.size()); ++i) {
    const int parentId = flat[i].parentId;
    if (parentId != 0 && parentId != flat[i].k.id && indexOf.count(parentId)) childrenOf[parentId].push_back(i);
    else tops.push_back(i);
  }
  const auto order = [&](std::vector<int>& list) {
    if (!sorted) return;
    std::stable_sort(list.begin(), list.end(), [&](int a, int b) {
      return QString::compare(flat[a].k.keyword, flat[b].k.keyword, Qt::CaseInsensitive) < 0;
    });
  };
  order(tops);
  for (auto& [id, list] : childrenOf) order(list);
  std::vector<THtmlHelpKeyword> result;
  std::vector<bool> visited(flat.size(), false);
  std::vector<std::pair<int, int>> stack;
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) stack.push_back({*it, 0});
  while (!stack.empty()) {
    const auto [index, level] = stack.back();
    stack.pop_back();
    if (visited[index]) continue;
    visited[index] = true;
    THtmlHelpKeyword k = flat[index].k;
    k.level = level;
    const auto found = childrenOf.find(k.id);
    k.hasChildren = found != childrenOf.end() && !found->second.empty();
    result.push_back(k);
    if (!k.hasChildren) continue;
    for (auto c = found->second.rbegin(); c != found->second.rend(); ++c) stack.push_back({*c, level + 1});
  }
  return result;
}

bool SaveOutputLines(const QString& path, const QStringList& lines, int codePage) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    MainLog().LogError(QStringLiteral("SaveOutputLines: cannot create ") + path);
    return false;
  }
  QByteArray bytes;
  for (const QString& line : lines) {
    bytes += WideToCodePage(line, codePage);
    bytes += "\r\n";
  }
  if (file.write(bytes) != bytes.size() || !file.commit()) {
    MainLog().LogError(QStringLiteral("SaveOutputLines: cannot write ") + path);
    return false;
  }
  return true;
}

THtmlHelpCompiler::THtmlHelpCompiler(Tdm& module, TCompileSession* session)
    : dm(module),
      Session(session),
      CancelFlag(session ? &session->FCancelRequested : nullptr) {}

THtmlHelpCompiler::~THtmlHelpCompiler() = default;

QString THtmlHelpCompiler::HhpPath() const { return JoinPath(FDestination, FBaseName + QStringLiteral(".hhp")); }

QString THtmlHelpCompiler::PageFile(const QString& contextString) const {
  // A context string with a backslash names a page in a subfolder.
  return JoinPath(FDestination, ForeignToNativePath(contextString + FExtension));
}

void THtmlHelpCompiler::Warn(const QString& textKey, const QString& argument) {
  TranslatedMessageBox(QStringLiteral("IDS_WARNING"), textKey, argument, kMbOk);
  QString text = GetUIText(textKey);
  if (!argument.isEmpty()) text.replace(QStringLiteral("%s"), argument);
  FErrorText = text;
}

void THtmlHelpCompiler::WaitForDelayedWrite() const {
  for (int second = 0; second < FDelayedWriteSeconds; ++second) {
    for (int half = 0; half < 2; ++half) {
      if (dm.Hooks.Sleep) dm.Hooks.Sleep(500);
      dm.ProcessMessages();
    }
  }
}

bool THtmlHelpCompiler::Cancelled() const { return CancelFlag && CancelFlag->load(); }

void THtmlHelpCompiler::ShowStatus(const QString& text) const {
  if (Session) Session->ShowStatus(text);
}

QString THtmlHelpCompiler::ProductName() const { return QStringLiteral("Zeruzi"); }

QString THtmlHelpCompiler::NowText() const {
  const QDateTime now = Now();
  return QLocale::system().toString(now.date(), QLocale::ShortFormat) + u' ' +
         now.time().toString(QStringLiteral("hh:mm:ss"));
}

QString THtmlHelpCompiler::ReplaceTitleVariables(const QString& text) const {
  if (!Session) return text;
  return Session->ReplaceAllDmVariables(text);
}

TPageMarkerRow THtmlHelpCompiler::MarkerRowOf(const THtmlHelpPage* page) {
  TPageMarkerRow row;
  if (!page) return row;
  row.Title = page->title;
  row.HelpID = QString::number(page->helpId);
  row.ContextString = page->contextString;
  const QDateTime modified = QDateTime::fromString(page->modified, Qt::ISODate);
  if (modified.isValid()) row.ModifiedDateTime = modified;
  return row;
}

QString THtmlHelpCompiler::TitleText(const QString& text, const THtmlHelpPage* page) const {
  const TPageMarkerRow row = MarkerRowOf(page);
  return ReplaceTitleVariables(ReplacePagePlaceholders(text, [&row] { return row; }, Now));
}

QString THtmlHelpCompiler::SitemapName(const QString& text) {
  // A help book's contents hold every character: as Unicode, or as the
  // character references its viewer reads where its code page has none.
  if (FCodePage == 65001 || WxMode) return text;
  QByteArray bytes;
  bool replaced = false;
  bool ownTable = !FLanguage.isEmpty();
  if (ownTable && FLanguageCode == QLatin1String("0x0402")) bytes = WideToAnsiBulgarian(text, FCodePage);
  else if (ownTable && FLanguageCode == QLatin1String("0x0419")) bytes = WideToAnsiRussian(text, FCodePage);
  else if (ownTable && FLanguageCode == QLatin1String("0x0415")) bytes = WideToAnsiPolish(text, FCodePage);
  else ownTable = false;
  if (!ownTable) bytes = WideToCodePage(text, FCodePage, '?', TUnmappable::QuestionMark, &replaced);
  // Sitemap readers decode no character references in names, so what the
  // code page cannot hold is lost; the author is told which names.
  if (replaced || CodePageToWide(bytes, FCodePage) != text.normalized(QString::NormalizationForm_C)) {
    if (!FUnwritableNames.contains(text)) FUnwritableNames << text;
  }
  if (!ownTable && Session && Session->FConvertKnownDiacritics) bytes = ConvertDiactricsToHtml(bytes);
  return CodePageToWide(bytes, FCodePage);
}

QString THtmlHelpCompiler::CompiledTarget(const THtmlHelpPage& page) const {
  if (page.revised || IsOutputExcluded(page)) return {};
  TPropertyStore store;
  store.LoadFromStoredBytes(page.properties);
  if (page.pageType != QLatin1String("T") && store.Item(PageProp::EditableHeading) != QLatin1String("Yes")) return {};
  if (!IsSafeRelativePath(page.contextString + FExtension)) return {};
  if (store.Item(PageProp::IsExternalFile) == QLatin1String("Yes")) {
    return store.Item(PageProp::ExternalFile).trimmed().section(u'#', 0, 0);
  }
  return page.contextString + FExtension;
}

QStringList THtmlHelpCompiler::UserSectionLines(const QString& column) const {
  auto rows = OpenQuery(dm, QStringLiteral("select ") + column + QStringLiteral(" from Project"));
  if (rows->Eof()) return {};
  const QByteArray blob = rows->FieldByName(column).AsBytes();
  if (blob.isEmpty()) return {};
  // One form (UTF-16LE with a mark); a blob without a mark is 8-bit text.
  QString text;
  if (blob.startsWith("\xff\xfe")) {
    text = QString::fromUtf16(reinterpret_cast<const char16_t*>(blob.constData() + 2), (blob.size() - 2) / 2);
  } else if (blob.startsWith("\xef\xbb\xbf")) {
    text = QString::fromUtf8(blob.mid(3));
  } else {
    text = CodePageToWide(blob, SystemAnsiCodePage());
  }
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  const QString trimmedAll = text.trimmed();
  if (trimmedAll.isEmpty() || trimmedAll == QLatin1String("?")) return {};
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList lines = text.split(u'\n');
  while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

void THtmlHelpCompiler::AppendUserSection(QStringList& lines, const QString& column) const {
  lines += UserSectionLines(column);
}

const THtmlHelpPage* THtmlHelpCompiler::PageByContextString(const QString& contextString) const {
  const auto found = FPageIndex.constFind(contextString);
  return found == FPageIndex.constEnd() ? nullptr : &FTree.nodes[*found];
}

void THtmlHelpCompiler::PrepareRun() {
  MainLog().LogMessage(QStringLiteral("CompileHtmlHelp"));
  FFailure = THtmlHelpFailure::None;
  FErrorText.clear();
  FWrittenPages.clear();
  FUnchangedPages.clear();
  FUnsafePages.clear();
  FPlacedPictures.clear();
  ForgetHtmlPictures();
  FExtension = plIni.DefaultHtmlExtension.isEmpty() ? QStringLiteral(".html") : plIni.DefaultHtmlExtension;
  if (plIni.DirHtmlHelp.isEmpty()) {
    // Projects keep their HTML Help output beside the database unless the settings say otherwise.
    plIni.DirHtmlHelp = IncludeTrailingSeparator(plIni.CurrentProjectDataPath) + QStringLiteral("HtmlHelp");
  }
  if (!FLanguage.isEmpty() && plIni.DirTrHtmlHelp.isEmpty()) {
    // A translation's output goes into the language's own folder, never over the project's.
    plIni.DirTrHtmlHelp = JoinPath(plIni.CurrentTrProjectDataPath, QStringLiteral("HtmlHelp"));
  }
  FDestination = StripTrailingBackslash(FLanguage.isEmpty() ? plIni.DirHtmlHelp : plIni.DirTrHtmlHelp);
  while (FDestination.size() > 1 && FDestination.endsWith(u'/')) FDestination.chop(1);
  ForceDirectories(JoinPath(FDestination, QStringLiteral("Images")));

  if (Session && !Session->FCommandLineIni.isEmpty() && !WebsiteMode && !WxMode) {
    // The file's HTML Help section sets this compile's boxes as the dialog's
    // would be set; only the file name and the copy folder stay with the project.
    Session->ApplyCommandLineIni(QStringLiteral("htmlhelp"), QStringLiteral("htmlhelp"));
  } else if (Session && !Session->FCommandLineIni.isEmpty() && !WebsiteMode) {
    const auto value = [&](const char* key) {
      return Session->CommandLineIniString(WxMode ? QStringLiteral("wxWidgets Options") : QStringLiteral("HtmlHelp Options"),
                                           QString::fromLatin1(key));
    };
    const QString fileName = value("FileName");
    if (!fileName.isEmpty()) dm.SetProjectProperty(ProjectProp::OutputFileName, fileName.section(u'.', 0, 0));
    const auto box = [&](const char* key, int property) {
      const QString v = value(key);
      if (!v.isEmpty()) dm.SetProjectProperty(property, v == QLatin1String("Y") ? QStringLiteral("Y") : QStringLiteral("N"));
    };
    // The quick-compile boxes store "Yes"/"No", as the compile dialog does.
    const QString quick = value("QuickCompile");
    if (!quick.isEmpty()) {
      dm.SetProjectProperty(WxMode ? ProjectProp::WxQuickCompile : ProjectProp::QuickCompile,
                            quick == QLatin1String("Y") ? QStringLiteral("Yes") : QStringLiteral("No"));
    }
    // A help book keeps these boxes of its own tab.
    box("IncludeNonscroll", WxMode ? ProjectProp::WxNonscrollRegion : ProjectProp::HtmlNonscrollRegion);
    box("AddBrowseButtons", WxMode ? ProjectProp::WxBrowseButtons : ProjectProp::HtmlBrowseButtons);
    box("UserInternationalCharacterSet", ProjectProp::InternationalCharset);
    if (WxMode && !value("UserInternationalCharacterSet").isEmpty()) {
      Session->Controls.SetChecked(QStringLiteral("xbxWxUseIntCharset"),
                                   value("UserInternationalCharacterSet") == QLatin1String("Y"));
    }
    // The book's AutoLink box, for this run.
    if (WxMode && !value("AutoLink").isEmpty())
      Session->Controls.SetChecked(QStringLiteral("xbxWxAutolink"), value("AutoLink") == QLatin1String("Y"));
    const QString ansi = value("ConvertUnicodeToAnsi");
    if (!ansi.isEmpty()) WriteCompileSetting(CompileKeys::ConvertToAnsi, ansi == QLatin1String("Y") ? 1 : 0);
    const QString websiteAnsi =
        Session->CommandLineIniString(QStringLiteral("Website Options"), QStringLiteral("ConvertUnicodeToAnsi"));
    if (!websiteAnsi.isEmpty()) {
      WriteCompileSetting(CompileKeys::WebsiteConvertToAnsi, websiteAnsi == QLatin1String("Y") ? 1 : 0);
    }
    const QString sortIndex = value("AutomaticallySortTheIndex");
    if (!sortIndex.isEmpty()) {
      dm.SetProjectProperty(WxMode ? ProjectProp::WxSortIndex : ProjectProp::HelpSortIndex,
                            sortIndex == QLatin1String("Y") ? QStringLiteral("Yes") : QStringLiteral("No"));
    }
    const QString copyTo = value("CopyFileTo");
    if (!copyTo.isEmpty()) {
      dm.SetProjectProperty(WxMode ? ProjectProp::WxCopyFolder : ProjectProp::HtmlHelpCopyFolder, copyTo);
      dm.SetProjectProperty(WxMode ? ProjectProp::WxCopyHtb : ProjectProp::HtmlHelpCopy, QStringLiteral("Yes"));
    }
    Session->ApplyCommandLineIniSharedSections(QStringLiteral("htmlhelp"));
  }
  FDelayedWriteSeconds =
      IniReadInteger(plIni.IniFile, QStringLiteral("UserSettings"), QStringLiteral("WaitForDelayedWriteOnNetwork"), 0);

  // Each mode has its own box; "Y" is what command-line compiles stored before.
  const QString quick = dm.GetProjectProperty(WxMode ? ProjectProp::WxQuickCompile : ProjectProp::QuickCompile);
  Options.quickCompile = quick == QLatin1String("Yes") || quick == QLatin1String("Y");
  Options.includeNonscroll = dm.GetProjectProperty(ProjectProp::HtmlNonscrollRegion) == QLatin1String("Y");
  Options.addBrowseButtons = dm.GetProjectProperty(ProjectProp::HtmlBrowseButtons) == QLatin1String("Y");
  Options.useIntCharset = dm.GetProjectProperty(ProjectProp::InternationalCharset) == QLatin1String("Y");
  Options.sortIndex = dm.GetProjectProperty(ProjectProp::HelpSortIndex) == QLatin1String("Yes");
  FUnicodeSitemaps = false;
  if (WxMode) {
    // A help book follows the boxes of the wxWidgets tab, not the HTML Help
    // tab's; its non-scrolling region, browse buttons and sorted index are on
    // until the author unticks them.
    Options.includeNonscroll = dm.GetProjectProperty(ProjectProp::WxNonscrollRegion) != QLatin1String("N");
    Options.addBrowseButtons = dm.GetProjectProperty(ProjectProp::WxBrowseButtons) != QLatin1String("N");
    Options.sortIndex = dm.GetProjectProperty(ProjectProp::WxSortIndex) != QLatin1String("No");
    FUnicodeSitemaps = dm.GetProjectProperty(ProjectProp::WxUnicodeContents) == QLatin1String("Yes");
    // The tab's character-set box is kept by the compile, not by OK.
    const QString charsetBox = QStringLiteral("xbxWxUseIntCharset");
    if (Session && Session->Controls.HasCheck(charsetBox)) Options.useIntCharset = Session->Controls.Checked(charsetBox);
  }
  Options.convertToAnsi = ReadCompileSetting(CompileKeys::ConvertToAnsi) == 1;
  Options.autoLink = dm.GetProjectProperty(ProjectProp::AutoLinkHtmlHelp) == QLatin1String("Y");
  if (WxMode && Session) {
    // A book's AutoLink box is its own tab's (a compile settings file's
    // [wxWidgets Options] AutoLink sets it for the run).
    const QString autoLinkBox = QStringLiteral("xbxWxAutolink");
    if (Session->Controls.HasCheck(autoLinkBox)) Options.autoLink = Session->Controls.Checked(autoLinkBox);
  }
  Options.convertBmpsToJpgs = dm.GetProjectProperty(ProjectProp::HtmlHelpBmpToJpg) != QLatin1String("N");
  Options.listsAsText = IniReadInteger(plIni.IniFile, QStringLiteral("Preferences"), QStringLiteral("SaveListsAsText"), 0) == 1;
  if (Session && !WxMode && !WebsiteMode) {
    // The HTML Help tab's boxes as the author left them for this compile (or
    // as a compile settings file set them); a box the run does not know
    // keeps what the tab stored.
    const TCompileControls& boxes = Session->Controls;
    const auto box = [&](const char* name, bool& option) {
      const QString control = QString::fromLatin1(name);
      if (boxes.HasCheck(control)) option = boxes.Checked(control);
    };
    box("xbxQuickCompile", Options.quickCompile);
    box("xbxIncludeNonscroll", Options.includeNonscroll);
    box("xbxAddBrowseButtons", Options.addBrowseButtons);
    box("xbxAnsi", Options.convertToAnsi);
    box("xbxUseIntCharset", Options.useIntCharset);
    box("xbxAutomaticallySortIndexHtml", Options.sortIndex);
    box("xbxAutolink", Options.autoLink);
    box("xbxHtmlHelpConvertBmps2Jpgs", Options.convertBmpsToJpgs);
    // Both "Convert Unicode to Ansi" boxes are remembered for the next compile.
    WriteCompileSetting(CompileKeys::ConvertToAnsi, Options.convertToAnsi ? 1 : 0);
    if (boxes.HasCheck(QStringLiteral("xbxAnsiWebsite"))) {
      WriteCompileSetting(CompileKeys::WebsiteConvertToAnsi, boxes.Checked(QStringLiteral("xbxAnsiWebsite")) ? 1 : 0);
    }
  }

  // A translation is written in the character set of its own font.
  const QString charsetName = FLanguage.isEmpty() ? dm.GetProjectProperty(ProjectProp::CharsetName) : FTrProject.fontCharset;
  FCharsetNumber = charsetName.isEmpty() ? 0 : CharsetNameToCharsetNumber(charsetName).toInt();
  // The help viewer reads the contents, the index and the project file in the
  // code page of the language the project file names, so that language
  // decides it (a translation's own); the character set only stands in for a
  // language without one.
  FLanguageCode = (FLanguage.isEmpty() ? LanguageNameToLanguageCode(dm.GetProjectProperty(ProjectProp::HelpLanguage))
                                       : FTrProject.lid).toLower();
  const int languageCodePage = LanguageCodeToCodePage(FLanguageCode);
  // The code page of the chosen character set; an OEM page ("866 OEM -
  // Russian") is no page for Windows text, so the character set's own ANSI
  // page stands for it. 0 when the character set names none.
  int charsetCodePage = 0;
  if (!charsetName.isEmpty() &&
      !GetCodePageFromDescription(CharsetNameToCodePageText(charsetName), charsetCodePage)) {
    charsetCodePage = FCharsetNumber == 179 ? 1256 : rv::CharsetToCodePage(FCharsetNumber, 0);  // 179: Arabic too
  }
  if (charsetCodePage <= 1 || !IconvName(charsetCodePage)) charsetCodePage = 0;
  FCodePage = languageCodePage > 0 ? languageCodePage : charsetCodePage;
  if (FCodePage <= 1 || !IconvName(FCodePage)) FCodePage = SystemAnsiCodePage();
  // The pages: "Use International Character Set" puts them in the character
  // set's code page; otherwise they are in the language's.
  FPageCodePage = languageCodePage > 0 && IconvName(languageCodePage) ? languageCodePage : SystemAnsiCodePage();
  if (Options.useIntCharset) FPageCodePage = charsetCodePage > 0 ? charsetCodePage : FCodePage;
  MainLog().LogMessage(QStringLiteral("Code page of the help file's language ") + FLanguageCode + QStringLiteral(": ") +
                       QString::number(FCodePage) + QStringLiteral(", of its pages: ") + QString::number(FPageCodePage));
  FUnwritableNames.clear();
  BO_HTML_CONVERT_TO_ANSI = Options.convertToAnsi;
  BO_HTML_RTL = FLanguage.isEmpty() ? dm.GetProjectProperty(ProjectProp::HtmlRightToLeft) == QLatin1String("Yes")
                                    : dm.GetTrProjectProperty(21) == QLatin1String("Yes");
  BO_HTML_USE_CHARSET = Options.useIntCharset;
  dm.SetProjectProperty(ProjectProp::InternationalCharset, Options.useIntCharset ? QStringLiteral("Y") : QStringLiteral("N"));
  if (Options.useIntCharset) {
    // The description the page writer can read, also for an OEM character set.
    S_HTML_CODE_PAGE = CodePageToDescription(FPageCodePage);
    if (S_HTML_CODE_PAGE.isEmpty()) S_HTML_CODE_PAGE = CharsetNameToCodePageText(charsetName);
  }
  FGlobalWindowNames = dm.GetProjectProperty(ProjectProp::MergedHtmlHelp) == QLatin1String("Y");
  FBaseName = dm.GetProjectProperty(ProjectProp::OutputFileName).section(u'.', 0, 0);
  FChmFile = JoinPath(FDestination, FBaseName + QStringLiteral(".chm"));
  FErrFile = JoinPath(FDestination, FBaseName + QStringLiteral(".err"));
  if (WxMode) {
    // Unicode contents and index are UTF-8, named by the project file's
    // Charset line; otherwise the book's files keep the project's code page.
    if (FUnicodeSitemaps) FCodePage = 65001;
    FChmFile = HelpBookPath();
  }

  CompilerPath = ConfiguredHtmlHelpCompiler();
  // The project remembers the compiler it was compiled with.
  if (!CompilerPath.isEmpty()) dm.SetProjectProperty(ProjectProp::HtmlHelpCompiler, CompilerPath);
  MainLog().LogMessage(QStringLiteral("Destination Folder=") + FDestination);
}

bool THtmlHelpCompiler::CompileHtmlHelpCheckBasics() {
  MainLog().LogMessage(QStringLiteral("CompileHtmlHelpCheckBasics"));
  try {
    QString title = dm.mw.fldHelpTitle.isEmpty() ? dm.GetProjectProperty(ProjectProp::HelpTitle) : dm.mw.fldHelpTitle;
    if (title.isEmpty()) {
      auto windows = OpenQuery(dm, QStringLiteral("select Title from Windows"));
      if (!windows->Eof()) {
        title = windows->FieldByName(QStringLiteral("Title")).AsString();
        dm.mw.fldHelpTitle = title;
        dm.SetProjectProperty(ProjectProp::HelpTitle, title);
      }
    }
    QString output = dm.GetProjectProperty(ProjectProp::OutputFileName);
    if (output.isEmpty()) {
      output = !dm.mw.fldFilename.isEmpty() ? dm.mw.fldFilename : QFileInfo(dm.ProjectFile()).completeBaseName();
      output = output.section(u'.', 0, 0);
      dm.SetProjectProperty(ProjectProp::OutputFileName, output);
      FBaseName = output;
      FChmFile = WxMode ? HelpBookPath() : JoinPath(FDestination, FBaseName + QStringLiteral(".chm"));
      FErrFile = JoinPath(FDestination, FBaseName + QStringLiteral(".err"));
    }
    if (output.isEmpty() || title.isEmpty()) {
      MainLog().LogError(QStringLiteral("Cannot Compile: fldProject.Text = ") + output +
                         QStringLiteral(", fldHelpTitle.Text = ") + title);
      Warn(QStringLiteral("IDS_2_ENTER_FILENAME_TITLE"), {});
      return false;
    }
    if (!FolderExists(FDestination)) {
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"),
                           QStringLiteral("Your Project directories no longer exist. Please change them in Project "
                                          "Options. Thank you."), {}, kMbOk);
      FErrorText = QStringLiteral("The output folder does not exist: ") + FDestination;
      return false;
    }
    // The outside compiler is checked before anything is written, so a missing
    // one costs no waiting.
    if (CompilerPath.isEmpty() && !WxMode) {
      // A setting that names no program is the author's to mend: another
      // compiler found elsewhere would hide it.
      const QString setting =
          IniReadString(plIni.IniFile, QStringLiteral("Settings"), QStringLiteral("HHC"), {}).trimmed();
      MainLog().LogError(QStringLiteral("No HTML Help compiler: Settings/HHC=") + setting);
      if (setting.isEmpty()) Warn(QStringLiteral("IDS_HTMLHELP_COMPILER_NOT_FOUND"), QStringLiteral("chmcmd"));
      else Warn(QStringLiteral("IDS_HTMLHELP_COMPILER_NOT_RUNNABLE"), QDir::toNativeSeparators(setting));
      return false;
    }
    bool anyPage = false;
    auto first = OpenQuery(dm, QStringLiteral("select PageType from Topics order by ParentID, Sequence"));
    if (!first->Eof()) anyPage = !first->FieldByName(QStringLiteral("PageType")).AsString().isEmpty();
    if (!anyPage) {
      Warn(QStringLiteral("IDS_2_NO_TOPICS"), {});
      return false;
    }
    if (PopupKind() == QLatin1String("WinHelp") && output.contains(u' ')) {
      Warn(QStringLiteral("IDS_2_NO_SPACES_WHEN_USING_WINHELP_POPUPS"), {});
      return false;
    }
    // The name is refused before old output is deleted, so a refused compile keeps it.
    QString name = output;
    if (name.contains(QLatin1String(".chm"), Qt::CaseInsensitive)) name.chop(4);
    for (const QChar c : {u'#', u'\\', u'/', u'.'}) {
      if (name.contains(c)) {
        Warn(QStringLiteral("IDS_INVALID_CHAR_IN_FILENAME"), u'"' + QString(c) + u'"');
        return false;
      }
    }
    if (plIni.CurrentProjectDataPath.contains(u'#') || FDestination.contains(u'#')) {
      Warn(QStringLiteral("IDS_HTMLHELP_HASH_IN_FOLDER"), {});
      return false;
    }
    if (IniReadInteger(plIni.IniFile, QStringLiteral("Preferences"), QStringLiteral("DeleteTQBulletImages"), 1) == 1 &&
        !Options.quickCompile) {
      QDir images(JoinPath(FDestination, QStringLiteral("Images")));
      // Every picture the writer numbered, whatever its format: pictures no page uses any more go too.
      for (const QString& pattern : {QStringLiteral("TQBullets*"), QStringLiteral("TQOle*.jpg")}) {
        for (const QString& file : images.entryList({pattern}, QDir::Files)) {
          MainLog().LogMessage(file);
          images.remove(file);
        }
      }
      ForgetHtmlPictures();
    }
    QFile::remove(FChmFile);
    // The error log is the HTML Help compiler's: a help book leaves it alone.
    if (!WxMode) QFile::remove(FErrFile);
    if (WxMode && QFileInfo::exists(FChmFile)) {
      // An old book a viewer holds open would be handed over as the new one.
      Warn(QStringLiteral("IDS_2_CLOSE_HELP_FILE_BEFORE_COMPILE"), FChmFile);
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("CompileHtmlHelpCheckBasics exception: ") + QString::fromUtf8(e.what()));
    FErrorText = QString::fromUtf8(e.what());
    return false;
  }
}

void THtmlHelpCompiler::LoadTrees() {
  FTree = LoadContentsTree(dm);
  FPageIndex.clear();
  for (int i = int(FTree.nodes.size()) - 1; i >= 0; --i) FPageIndex.insert(FTree.nodes[i].contextString, i);
  LoadKeywordLinks();
  FKeywords = LoadKeywordTree(dm, Options.sortIndex || dm.GetProjectProperty(ProjectProp::AutoSortIndex) == QLatin1String("Yes"));
  if (!FLanguage.isEmpty()) ApplyTranslationToTrees();
}

bool THtmlHelpCompiler::WriteSources() {
  // Before the pages: referenced pages are written from their own projects.
  OpenReferencedProjects();
  LoadTrees();
  // The AutoLink log is written however the run ends.
  BuildAutoLinkSearchArrays();
  const auto autoLinkLog = qScopeGuard([this] { SaveAutoLinkLog(); });
  FHhp.clear();
  FListedPageFiles.clear();
  FMapLines.clear();
  FPageAliasLines.clear();
  FBookmarkMapLines.clear();
  FBookmarkAliasLines.clear();
  FImageFiles.clear();
  if (dm.GetProjectProperty(ProjectProp::HtmlPopupKind).trimmed().isEmpty()) {
    dm.SetProjectProperty(ProjectProp::HtmlPopupKind, QStringLiteral("Html"));
  }
  MainLog().LogMessage(QStringLiteral("Creating HHP file"));
  WriteProjectHead();
  StartFilesSection();
  WriteMapHeaders();

  if (UsesFlyovers()) {
    // Links take the bodies of these pages into the topic pages.
    MainLog().LogMessage(QStringLiteral("  Saving Flyover Popups"));
    WriteHtmlPopups();
  }
  MainLog().LogMessage(QStringLiteral("FOR EACH TOPIC"));
  if (!RunPagePass()) {
    FErrorText = QStringLiteral("The compile was cancelled.");
    return false;
  }
  MainLog().LogMessage(QStringLiteral("END OF TOPIC SAVING"));
  if (Cancelled()) {
    MainLog().LogWarning(QStringLiteral("USER PRESSED CANCEL on Progress screen: B2"));
    FFailure = THtmlHelpFailure::CancelAfterPages;
    FErrorText = QStringLiteral("The compile was cancelled.");
    return false;
  }

  QStringList popupFiles = WritePopupsOfKind();
  if (FPopupFilesFailed) return false;
  const qsizetype popups = FHhp.indexOf(QStringLiteral("[$POPUPS_GO_HERE]"));
  if (popups >= 0) {
    FHhp.removeAt(popups);
    if (popupFiles.isEmpty()) popupFiles << QString();
    for (qsizetype i = 0; i < popupFiles.size(); ++i) FHhp.insert(popups + i, popupFiles[i]);
  }

  if (!SaveMapFiles()) return false;
  if (!FinishProjectFile()) return false;

  ShowStatus(GetUIText(QStringLiteral("IDS_2_SAVING_CONTENTS")));
  const QString hhc = JoinPath(FDestination, FBaseName + QStringLiteral(".hhc"));
  if (!SaveHtmlHelpContents(hhc)) {
    FFailure = THtmlHelpFailure::ContentsFile;
    Warn(QStringLiteral("IDS_FILE_COULD_NOT_BE_SAVED"), hhc);
    return false;
  }
  const QString hhk = JoinPath(FDestination, FBaseName + QStringLiteral(".hhk"));
  ShowStatus(LoadStrWV(QStringLiteral("IDS_SAVING_FILE"), hhk) + QStringLiteral("..."));
  MainLog().LogMessage(QStringLiteral("QuickCompileHasIndexChanged=") +
                       dm.GetProjectProperty(ProjectProp::IndexChangedSinceCompile));
  if (!SaveHtmlHelpIndex(hhk)) {
    FFailure = THtmlHelpFailure::IndexFile;
    Warn(QStringLiteral("IDS_FILE_COULD_NOT_BE_SAVED"), hhk);
    return false;
  }
  if (Session) {
    for (const QString& name : FUnwritableNames)
      if (!Session->UnwritableNames.contains(name)) Session->UnwritableNames << name;
  }
  return true;
}

void THtmlHelpCompiler::Deliver() {
  MainLog().LogMessage(QStringLiteral("Displaying help file: ") + FChmFile);
  // Books have a copy-to folder of their own; one that does not exist is skipped.
  const int copyOn = WxMode ? ProjectProp::WxCopyHtb : ProjectProp::HtmlHelpCopy;
  const int copyFolder = WxMode ? ProjectProp::WxCopyFolder : ProjectProp::HtmlHelpCopyFolder;
  bool copy = dm.GetProjectProperty(copyOn) == QLatin1String("Yes");
  // The HTML Help tab's copy box as this compile left it (a compile settings
  // file's CopyFileTo ticks it for the run).
  const QString copyBox = QStringLiteral("xbxCopyHtmlFilesTo");
  if (!WxMode && Session && Session->Controls.HasCheck(copyBox)) copy = Session->Controls.Checked(copyBox);
  if (copy && !(Session && Session->CompileTranslation)) {
    const QString folder = dm.GetProjectProperty(copyFolder);
    if (!folder.isEmpty() && FolderExists(folder)) {
      const QString target = JoinPath(folder, QFileInfo(FChmFile).fileName());
      if (QFileInfo(target).absoluteFilePath() != QFileInfo(FChmFile).absoluteFilePath()) {
        MainLog().LogMessage(QStringLiteral("Copying..."));
        if (!CopyFileOver(FChmFile, target)) MainLog().LogError(QStringLiteral("Could not copy to ") + target);
      }
    }
  }
  // A run from a compile settings file never opens the result.
  if (Session && !Session->FCommandLineFormat.isEmpty()) return;
  MainLog().LogMessage(QStringLiteral("Opening file now."));
  if (Session) Session->Finished();
  // A book opens in the wxWidgets help viewer of the program settings when
  // that names a program, else in the desktop's viewer for the file.
  QString viewer;
  if (WxMode) {
    viewer = IniReadString(plIni.IniFile, QStringLiteral("IDE"), QStringLiteral("wxWidgetsHelpViewer"), {});
    if (!viewer.isEmpty() && !QFileInfo(viewer).isFile()) {
      MainLog().LogWarning(QStringLiteral("The wxWidgets help viewer does not exist: ") + viewer);
      viewer.clear();
    }
  }
  // A help book has no compiler log of its own to report from.
  ReportCompiledOutput(FChmFile, WxMode ? QString() : FErrFile, nullptr, viewer, true,
                       Session ? Session->TakeEndWarnings() : QString());
}

bool THtmlHelpCompiler::CompileHtmlHelp() {
  FLanguage.clear();
  // A compile settings file decides whether a translation is compiled before
  // anything is chosen by it.
  if (Session && !Session->FCommandLineIni.isEmpty()) Session->ApplyCommandLineIniTranslation();
  if (Session && Session->CompileTranslation) {
    if (Session->TranslationLanguage.isEmpty()) {
      Warn(QStringLiteral("IDS_2_SELECT_TR_LANG_TO_COMPILE"), {});
      return false;
    }
    // Without the language's database the project's own pages would be
    // written under the translation's name.
    if (!(dm.dbTr && dm.dbTr->Connected())) {
      Warn(QStringLiteral("IDS_HTMLHELP_TRANSLATION_NOT_AVAILABLE"), Session->TranslationLanguage);
      return false;
    }
    FLanguage = Session->TranslationLanguage;
    if (!LoadTranslatedProject()) {
      FLanguage.clear();
      Warn(QStringLiteral("IDS_HTMLHELP_TRANSLATION_NOT_AVAILABLE"), Session->TranslationLanguage);
      return false;
    }
  }
  PrepareRun();
  if (!CompileHtmlHelpCheckBasics()) return false;
  MainLog().LogMessage(QStringLiteral("wsFileNoExt=") + FBaseName);
  ShowStatus(LoadStrWV(QStringLiteral("IDS_COMPILING_FILE"), QStringLiteral(".CHM")) + QStringLiteral("..."));
  try {
    if (!WriteSources()) return false;
    if (WxMode) {
      const bool made = PackHelpBook();
      QFile::remove(JoinPath(FDestination, QStringLiteral("~scroll901.html")));
      QFile::remove(JoinPath(FDestination, QStringLiteral("~Nonscroll901.html")));
      if (!made) {
        if (!Session || Session->FCommandLineFormat.isEmpty()) ShowErrorLog(dm, false);
        return false;
      }
      Deliver();
      MainLog().LogMessage(QStringLiteral("Compile Completed"));
      return true;
    }
    // The panel's title already says "Compiling..."; the status names the file being built.
    ShowStatus(LoadStrWV(QStringLiteral("IDS_COMPILING_FILE"), FBaseName + QStringLiteral(".chm")) + QStringLiteral("..."));
    const TChmRunResult run = RunHtmlHelpCompiler(HhpPath(), CompilerPath, CancelFlag, FCodePage);
    // The scratch pages of the non-scrolling region are not part of the output.
    QFile::remove(JoinPath(FDestination, QStringLiteral("~scroll901.html")));
    QFile::remove(JoinPath(FDestination, QStringLiteral("~Nonscroll901.html")));
    if (!run.ok && run.cancelled) {
      // The author stopped the compile: no failure to explain, no log to read.
      MainLog().LogWarning(QStringLiteral("USER PRESSED CANCEL while the HTML Help compiler ran"));
      FFailure = THtmlHelpFailure::CancelAfterPages;
      FErrorText = QStringLiteral("The compile was cancelled.");
      return false;
    }
    if (!run.ok) {
      MainLog().LogError(QStringLiteral("Could not find compiled file: ") + FChmFile);
      Warn(QStringLiteral("IDS_HTMLHELP_COMPILE_FAILED"), run.errPath);
      // The log helps to find the cause; a command-line run leaves it on disk.
      if (!Session || Session->FCommandLineFormat.isEmpty()) ShowErrorLog(dm, false);
      return false;
    }
    Deliver();
    MainLog().LogMessage(QStringLiteral("Compile Completed"));
    return true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("CompileHtmlHelp exception: ") + QString::fromUtf8(e.what()));
    Warn(QStringLiteral("IDS_2_COMPILE_WAS_UNSUCCESSFUL_WITH_ERROR"), QString::fromUtf8(e.what()));
    return false;
  }
}

}  // namespace zeruzi
