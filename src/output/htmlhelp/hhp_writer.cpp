// hhp_writer.cpp
//
// The HTML Help project file (.hhp) and the three map files (.hh, .pas,
// .bas): the head before the page pass, the [FILES] section started before it
// and filled during it, and the closing sections after the popups.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>

#include "app/charsets.h"
#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "output/htmlhelp/htmlhelp_compiler.h"
#include "output/htmlhelp/support_files.h"
#include "platform/db/dataset.h"
#include "platform/sys/codepage.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Builds the project text as one growing list of lines, FHhp, and the three map files as lists of
// their own, and saves them at the end. The head and the opened [FILES] section come first; then
// each page handed to AddPageToLists adds its file to that open section and parks its map and
// alias lines in separate lists, because their sections come later. FinishProjectFile swaps the
// image marker for the collected pictures, appends the parked lines section by section and saves.
// WriteMapHeaders must run before the first page is added, since it empties the map file lists and
// decides which of them are filled.
QString YesNo(bool on) { return on ? QStringLiteral("Yes") : QStringLiteral("No"); }

// The options the HTML Help Options dialog shows ticked while the project has
// never stored them: the compile does what that dialog shows.
bool OnUnlessStoredOff(const QString& value) {
  // Empty and a single space both count as never stored, so the option is on for "Y", "" and " ",
  // and off for any other value, such as "N".
  return value == QLatin1String("Y") || value.isEmpty() || value == QLatin1String(" ");
}

// The digits alone are put in upper case, so the prefix keeps its small x: 0xc0000 gives
// "0xC0000", and zero gives "0x0".
QString Hex(quint32 value) { return QStringLiteral("0x") + QString::number(value, 16).toUpper(); }

// The comma belongs to the result because the fields of a window line are told apart by position
// alone: an empty text still gives "", and holds its place.
QString Quoted(const QString& text) { return u'"' + text + QStringLiteral("\","); }

}  // namespace

// Appends [OPTIONS] with the user's own option lines, then [WINDOWS]. The windows table is opened
// once and walked twice, first to check the chosen default window and later to write one line per
// window.
void THtmlHelpCompiler::WriteProjectHead() {
  const auto prop = [&](int index) { return dm.GetProjectProperty(index); };
  MainLog().LogMessage(QStringLiteral("Writing Html HHP file. CharSet=") + QString::number(FCharsetNumber));
  FHhp << QStringLiteral(";Created with ") + ProductName() + QStringLiteral(" on ") + NowText();
  FHhp << QStringLiteral("[OPTIONS]");
  // "Include Keywords from Html files": the compiler adds the keywords the
  // pages carry in their own objects to the index.
  if (prop(ProjectProp::HtmlHelpKeywordsFromHtml) == QLatin1String("Y")) FHhp << QStringLiteral("Auto Index=Yes");
  FHhp << QStringLiteral("Binary Index=") + YesNo(prop(ProjectProp::HtmlHelpBinaryIndex) == QLatin1String("Y"));
  FHhp << QStringLiteral("Compatibility=1.1 or later");
  FHhp << QStringLiteral("Compiled file=") + FBaseName + QStringLiteral(".chm");
  FHhp << QStringLiteral("Contents file=") + FBaseName + QStringLiteral(".hhc");
  if (prop(ProjectProp::HtmlHelpChiFile) == QLatin1String("Y")) FHhp << QStringLiteral("Create CHI file=Yes");
  const QString charset = prop(ProjectProp::CharsetName);
  if (!FLanguage.isEmpty()) {
    // A translation without a font charset gets no Default Font line at all; it does not fall back
    // to the project's dialog font. The value is name, size and charset number, joined by commas.
    if (!FTrProject.fontCharset.isEmpty()) {
      FHhp << QStringLiteral("Default Font=") + FTrProject.fontName + u',' + FTrProject.fontSize + u',' +
                  CharsetNameToCharsetNumber(FTrProject.fontCharset);
    }
  } else if (!charset.isEmpty() && !prop(ProjectProp::DialogFontName).isEmpty()) {
    FHhp << QStringLiteral("Default Font=") + prop(ProjectProp::DialogFontName) + u',' +
                prop(ProjectProp::DialogFontSize) + u',' + CharsetNameToCharsetNumber(charset);
  }
  // The window the help opens in: the one chosen as "Default Window", else
  // Main (also when the chosen window was deleted since).
  auto windows = std::make_unique<zdb::TADODataSet>(nullptr, QStringLiteral("dsHhpWindows"));
  windows->SetConnection(dm.db);
  windows->SetCommandText(QStringLiteral("select * from Windows"));
  windows->Open();
  QString defaultWindow = QStringLiteral("Main");
  const QString chosenWindow = prop(ProjectProp::HtmlHelpDefaultWindow).trimmed();
  // The loop is skipped when no window is chosen. The name must match a row exactly, letter case
  // included, or Main stays the default.
  for (windows->First(); !windows->Eof() && !chosenWindow.isEmpty(); windows->Next()) {
    if (windows->FieldByName(QStringLiteral("Name")).AsString() == chosenWindow) defaultWindow = chosenWindow;
  }
  // WindowLine puts the same prefix before the names it defines under the same flag. Both places
  // must agree, or the default would name a window that [WINDOWS] does not define.
  FHhp << QStringLiteral("Default Window=") + (FGlobalWindowNames ? QStringLiteral("$global_") : QString()) + defaultWindow;
  if (!prop(ProjectProp::DefaultTopic).isEmpty()) {
    FHhp << QStringLiteral("Default topic=") + prop(ProjectProp::DefaultTopic) + FExtension;
  } else {
    // Without a stored default topic, the first page of type "T" in tree order that is not
    // excluded is taken. anyTopic separates two failures: with no such page in the tree the Topics
    // table is asked next, but when such pages exist and all are excluded, no Default topic line
    // is written.
    bool anyTopic = false;
    const THtmlHelpPage* chosen = nullptr;
    for (const THtmlHelpPage& page : FTree.nodes) {
      if (page.pageType != QLatin1String("T")) continue;
      anyTopic = true;
      if (!IsOutputExcluded(page)) {
        chosen = &page;
        break;
      }
    }
    if (chosen) {
      FHhp << QStringLiteral("Default topic=") + chosen->contextString + FExtension;
    } else if (!anyTopic) {
      auto first = std::make_unique<zdb::TADODataSet>(nullptr, QStringLiteral("dsFirstPage"));
      first->SetConnection(dm.db);
      // The query gives no order, so the row tested is whichever the database returns first; later
      // rows are not tried. If it does not qualify, the line falls back to about:blank.
      first->SetCommandText(QStringLiteral("select ImageIndex, ContextString from Topics"));
      first->Open();
      if (!first->Eof() && first->FieldByName(QStringLiteral("ImageIndex")).AsInteger() == 21 &&
          !first->FieldByName(QStringLiteral("ContextString")).AsString().isEmpty()) {
        FHhp << QStringLiteral("Default topic=") + first->FieldByName(QStringLiteral("ContextString")).AsString() +
                    FExtension;
      } else {
        FHhp << QStringLiteral("Default topic=about:blank");
      }
    }
  }
  FHhp << QStringLiteral("Display compile notes=No");
  FHhp << QStringLiteral("Display compile progress=No");
  // "Support Enhanced Decompilation": the project's own sources go into the compiled file.
  if (OnUnlessStoredOff(prop(ProjectProp::HtmlHelpDecompilation))) FHhp << QStringLiteral("Enhanced decompilation=Yes");
  FHhp << QStringLiteral("Error log file=") + FBaseName + QStringLiteral(".err");
  FHhp << QStringLiteral("Index file=") + FBaseName + QStringLiteral(".hhk");
  FHhp << QStringLiteral("Binary TOC=") + YesNo(prop(ProjectProp::HtmlHelpBinaryContents) == QLatin1String("Y"));
  FHhp << QStringLiteral("Flat=") + YesNo(prop(ProjectProp::HtmlHelpNoFolders) == QLatin1String("Y"));
  FHhp << QStringLiteral("Full-text search=") + YesNo(OnUnlessStoredOff(prop(ProjectProp::FullTextSearch)));
  if (!prop(ProjectProp::HtmlHelpStopListFile).isEmpty()) {
    FHhp << QStringLiteral("Full text search stop list file=") + prop(ProjectProp::HtmlHelpStopListFile);
  }
  // Every compiled file names its language: viewers read the file's texts
  // in its code page, and kchmviewer refuses a file that names none.
  if (!FLanguage.isEmpty() && !FTrProject.lid.isEmpty()) {
    FHhp << QStringLiteral("Language=") + FTrProject.lid + u' ' + FLanguage;
  } else {
    // Reached for a project without translation, and for a translation that has no lid of its own.
    // When the language name has no known code, the name is derived from the code HelpLanguageCode
    // gives, so that the number and the name on the line describe the same language.
    const QString named = FLanguage.isEmpty() ? prop(ProjectProp::HelpLanguage) : FLanguage;
    FHhp << QStringLiteral("Language=") + HelpLanguageCode(named) + u' ' +
                (LanguageNameToLanguageCode(named).isEmpty() ? LanguageCodeToLanguageName(HelpLanguageCode(named)) : named);
  }
  // wxWidgets reads the contents and the index in the encoding this line
  // names and ignores the language; without it non-Latin titles break.
  if (WxMode) FHhp << QStringLiteral("Charset=") + QString::fromLatin1(IconvName(FCodePage));
  // The title is picked in rising order of priority: the project property, then fldHelpTitle when
  // it is filled, then the translation's own title when a translation is compiled and has one.
  QString title = dm.mw.fldHelpTitle.isEmpty() ? prop(ProjectProp::HelpTitle) : dm.mw.fldHelpTitle;
  if (!FLanguage.isEmpty() && !FTrProject.helpTitle.isEmpty()) title = FTrProject.helpTitle;
  FHhp << QStringLiteral("TITLE=") + TitleText(title, nullptr);
  MainLog().LogMessage(QStringLiteral("User Options"));
  // The user's options go in before the next section header, because a line in this format belongs
  // to the last header above it.
  AppendUserSection(FHhp, QStringLiteral("HhpOptions"));
  FHhp << QStringLiteral(" ");
  MainLog().LogMessage(QStringLiteral("Windows"));
  FHhp << QStringLiteral("[WINDOWS]");
  // First() is needed again here: the check for the default window may have left the dataset at
  // its end.
  for (windows->First(); !windows->Eof(); windows->Next()) {
    const QString line = WindowLine(*windows);
    MainLog().LogMessage(line);
    FHhp << line;
  }
  MainLog().LogMessage(QStringLiteral("Finished Initial HHP writing"));
}

// Builds the definition of one window from its row in the Windows table. The format is purely
// positional, so a value that is not set still needs its comma; dropping or moving one shifts the
// meaning of everything after it.
QString THtmlHelpCompiler::WindowLine(zdb::TDataSet& row) const {
  const auto text = [&](const char* name) { return row.FieldByName(QString::fromLatin1(name)).AsString(); };
  const auto flag = [&](const char* name) { return row.FieldByName(QString::fromLatin1(name)).AsBoolean(); };
  const auto number = [&](const char* name) { return row.FieldByName(QString::fromLatin1(name)).AsInteger(); };
  // A name without a dot is taken as a page of the project and gets the page extension: with
  // ".htm", "intro" becomes "intro.htm". Anything containing a dot, such as "start.html" or a web
  // address, stays as typed, and so does an empty value.
  const auto withExtension = [&](const QString& value) {
    return !value.isEmpty() && !value.contains(u'.') ? value + FExtension : value;
  };
  const QString name = text("Name");
  const bool isMain = name == QLatin1String("Main");
  // A translation shows its own window titles; a window it has no row for gets none.
  const QString title = FLanguage.isEmpty() ? text("Title") : FTrWindowTitles.value(name);
  QString line = (FGlobalWindowNames ? QStringLiteral("$global_") : QString()) + name + QStringLiteral("=\"") +
                 TitleText(title, nullptr) + QStringLiteral("\",");
  QString contents = text("ContentsFileName");
  // The built-in contents file is filled in for Main alone, and just when its contents pane is
  // shown; the index file below is filled in for Main regardless of the pane. Other windows keep
  // their empty fields.
  if (contents.isEmpty() && isMain && flag("HShowButtonBarAndContents")) contents = FBaseName + QStringLiteral(".hhc");
  QString index = text("IndexFileName");
  if (index.isEmpty() && isMain) index = FBaseName + QStringLiteral(".hhk");
  line += Quoted(contents) + Quoted(index) + Quoted(withExtension(text("DefaultTopic"))) +
          Quoted(withExtension(text("HHomeURL"))) + Quoted(withExtension(text("HJump1URL"))) +
          Quoted(text("HJump1Caption")) + Quoted(withExtension(text("HJump2URL"))) + Quoted(text("HJump2Caption"));
  // This value stands alone when the pane is off, and the pane's other flags are then ignored.
  // With the pane on, the sum restarts from 0x20: HShowSearchTab and HSyncContentsAndTopics
  // together give 0x20 + 0x400 + 0x100 = 0x520. The 0x10000 part comes from a project property, so
  // it is the same for all windows with a pane.
  quint32 nav = 0x2000;
  if (flag("HShowButtonBarAndContents")) {
    nav = 0x20;
    if (flag("HSavePosition")) nav += 0x40000;
    if (flag("HShowAdvancedSearch")) nav += 0x20000;
    if (dm.GetProjectProperty(ProjectProp::HtmlHelpChiFile) == QLatin1String("Y")) nav += 0x10000;
    if (flag("HShowFavorites")) nav += 0x1000;
    if (flag("HShowSearchTab")) nav += 0x400;
    if (flag("HSyncContentsAndTopics")) nav += 0x100;
    if (flag("HAutoShowContents")) nav += 0x1;
  }
  line += Hex(nav) + u',' + QString::number(number("HContentsWidth")) + u',';
  quint32 buttons = 0;
  // Each button has a bit of its own, so adding equals combining: HBPrint, HBBack and HBHideShow
  // give 0x2000 + 0x4 + 0x2 = 0x2006. A bit entered twice in the table would carry into a
  // neighbouring one.
  const std::pair<const char*, quint32> buttonFlags[] = {
      {"HBFontZoom", 0x100000}, {"HBJump2", 0x80000}, {"HBJump1", 0x40000}, {"HBPrint", 0x2000},
      {"HBOptions", 0x1000},    {"HBLocate", 0x800},  {"HBHome", 0x40},     {"HBRefresh", 0x20},
      {"HBStop", 0x10},         {"HBForward", 0x8},   {"HBBack", 0x4},      {"HBHideShow", 0x2}};
  for (const auto& [field, bit] : buttonFlags) if (flag(field)) buttons += bit;
  line += Hex(buttons) + u',';
  const int left = number("Left"), top = number("Top");
  // The table stores a size, while the line wants the right and bottom edges. Left 100, Top 50,
  // Width 600 and Height 400 become [100,50,700,450].
  line += u'[' + QString::number(left) + u',' + QString::number(top) + u',' + QString::number(left + number("Width")) +
          u',' + QString::number(top + number("Height")) + QStringLiteral("],");
  quint32 style = 0;
  // The bits are distinct and run up to the top bit of 32, so the sum needs an unsigned type and
  // cannot overflow it. HSBorder with HSDialogFrame gives 0x800000 + 0x400000 = 0xC00000.
  const std::pair<const char*, quint32> styleFlags[] = {
      {"HSPopup", 0x80000000u},        {"HSAChildWindow", 0x40000000},      {"HSOpenMinimized", 0x20000000},
      {"HSVisible", 0x10000000},       {"HSADisabled", 0x8000000},          {"HSAClipSiblingWindow", 0x4000000},
      {"HSAClipChildWindows", 0x2000000}, {"HSOpenMaximized", 0x1000000}, {"HSBorder", 0x800000},
      {"HSDialogFrame", 0x400000},     {"HSVerticalScroll", 0x200000},      {"HSHorizontalScroll", 0x100000},
      {"HSSystemMenu", 0x80000},       {"HSThickFrame", 0x40000},           {"HSMazimizeBox", 0x20000},
      {"HSMinimizeBox", 0x10000}};
  for (const auto& [field, bit] : styleFlags) if (flag(field)) style += bit;
  quint32 extended = 0;
  const std::pair<const char*, quint32> extendedFlags[] = {
      {"HSStaticEdge", 0x20000}, {"HSAControlParentWindow", 0x10000}, {"HSLeftScrollBar", 0x4000},
      {"HSRTLReadOrder", 0x2000}, {"HSRightAlignedText", 0x1000},     {"HSAContextHelp", 0x400},
      {"HSClientEdge", 0x200},   {"HSToolWindow", 0x80},              {"HSTransparent", 0x20},
      {"HSAAcceptFiles", 0x10},  {"HSTopmost", 0x8},                  {"HSANoParentModify", 0x4}};
  for (const auto& [field, bit] : extendedFlags) if (flag(field)) extended += bit;
  // The second comma leaves one position empty between the extended style and the flag that
  // follows.
  line += Hex(style) + u',' + Hex(extended) + QStringLiteral(",,");
  line += (flag("HOpenWithContentsClosed") ? QStringLiteral("1") : QString()) + u',';
  line += QString::number(number("HDefaultTab")) + QStringLiteral(",,0");
  return line;
}

// Copies the support files into the output, lists those that arrived, and remembers the button and
// background pictures by their output names. The section is left open on purpose: until the next
// header is appended, each file added to FHhp belongs to [FILES].
void THtmlHelpCompiler::StartFilesSection() {
  MainLog().LogMessage(QStringLiteral("FILES Section"));
  FHhp << QStringLiteral(" ") << QStringLiteral("[FILES]");
  if (const QString redirect = PlaceSlaveRedirectPage(); !redirect.isEmpty()) FHhp << redirect;
  const QStringList userFiles = UserSectionLines(QStringLiteral("HhpFiles"));
  // The blank line sets the user's files apart from a redirect page listed above them. Without a
  // redirect page it would directly follow the header, and FinishProjectFile then removes it.
  if (!userFiles.isEmpty()) FHhp << QString() << userFiles;
  // Only files that are really in the output are listed: the compiler would
  // otherwise warn about each missing one.
  if (PlaceSupportScript(QStringLiteral("TQUtilities.js"), true)) FHhp << QStringLiteral("TQUtilities.js");
  if (Options.includeNonscroll && PlaceSupportScript(QStringLiteral("TQNonscroll.js"), true)) {
    FHhp << QStringLiteral("TQNonscroll.js");
  }
  // Cleared before the option is tested, so that a compile without browse buttons does not keep
  // the names from an earlier one.
  FPreviousButton.clear();
  FNextButton.clear();
  if (Options.addBrowseButtons) {
    // The properties hold a picture's full path; pages name the copy in the output.
    FPreviousButton = PlaceSupportPicture(dm.GetProjectProperty(ProjectProp::BrowseImagePrevious), QStringLiteral("BrowseBlueLeft.png"));
    FNextButton = PlaceSupportPicture(dm.GetProjectProperty(ProjectProp::BrowseImageNext), QStringLiteral("BrowseBlueRight.png"));
    for (const QString& button : {FPreviousButton, FNextButton}) if (!button.isEmpty()) FHhp << button;
  }
  const QString kind = PopupKind();
  // If the popup script applies but cannot be placed, the test fails as a whole and the flyover
  // case is still tried.
  if (UsesHtmlPopupScript() && PlaceSupportScript(QStringLiteral("TQHtmlPopups.js"), false)) {
    FHhp << QStringLiteral("TQHtmlPopups.js");
  } else if (UsesFlyovers()) {
    FHhp << PlaceFlyoverSupport();
  } else if (kind == QLatin1String("Text")) {
    // The popup pass writes both before the project file is saved.
    FHhp << QStringLiteral("CS") + FBaseName + QStringLiteral(".txt") << QStringLiteral("CS") + FBaseName + QStringLiteral(".js");
  }
  if (dm.GetProjectProperty(ProjectProp::HasExpandableParagraph) == QLatin1String("Yes")) {
    for (const QString& picture : {ParagraphPicture(ProjectProp::ExpandHiddenImage), ParagraphPicture(ProjectProp::ExpandVisibleImage)}) {
      if (!picture.isEmpty()) FHhp << picture;
    }
  }
  FBackgroundPicture.clear();
  const QString background = dm.GetProjectProperty(ProjectProp::BackgroundImage).trimmed();
  if (!background.isEmpty()) {
    MainLog().LogMessage(QStringLiteral("Copying Background Image: ") + background);
    // The picture's output name is only remembered here; this step adds no line for it to the
    // section.
    FBackgroundPicture = PlaceProjectPicture(background);
  }
  // Keeps the place for pictures that are collected later. FinishProjectFile looks for this exact
  // text, so both spellings must change together. Page files are appended after it and thus end up
  // below the pictures.
  FHhp << QStringLiteral("[$IMAGES_GO_HERE]");
  if (UsesHtmlPopupScript()) FHhp << QStringLiteral("[$POPUPS_GO_HERE]");
  MainLog().LogMessage(QStringLiteral("Finished HHP writing, stage 2"));
}

bool THtmlHelpCompiler::UsesHtmlPopupScript() const {
  // A web site's popups are pages of the site, opened as links or as flyovers.
  if (WebsiteMode) return false;
  return PopupKind() == QLatin1String("Html");
}

// Builds the onclick attribute that opens a popup page from inside the compiled file. The handler
// returns the script's result, which decides whether the browser also follows the link. The width
// goes into the call without quotes, so it must be valid there as it stands, such as a plain
// number.
QString THtmlHelpCompiler::PopupClick(const QString& contextString, const QString& width) const {
  if (WxMode) return {};  // the book's viewer follows the link to the popup's page
  QString page = contextString + FExtension;
  // The ampersand has to be replaced first, or the one in &quot; would be escaped again. The
  // apostrophe gets a backslash because the address sits in a single-quoted script string: "tom's"
  // becomes "tom\'s".
  page.replace(u'&', QStringLiteral("&amp;")).replace(u'"', QStringLiteral("&quot;")).replace(u'\'', QStringLiteral("\\'"));
  return QStringLiteral("onclick=\"return DisplayHtmlPopup('") + FBaseName + QStringLiteral(".chm::/") + page +
         QStringLiteral("',-1,-1,") + width + QStringLiteral(");\"");
}

QString THtmlHelpCompiler::ParagraphPicture(int property) {
  const QString fallback = property == ProjectProp::ExpandHiddenImage ? DefaultHiddenParagraphPicture()
                                                                       : DefaultVisibleParagraphPicture();
  return PlaceSupportPicture(dm.GetProjectProperty(property), fallback);
}

// Picks the map files to write and starts each with its header. Pascal excludes the other two,
// while the C++ and VB files can be written together. The lists are emptied even for a format that
// is off, so nothing remains from an earlier run.
void THtmlHelpCompiler::WriteMapHeaders() {
  const auto prop = [&](int index) { return dm.GetProjectProperty(index); };
  FMapPas = prop(ProjectProp::MapFilePas) == QLatin1String("Y");
  FMapHh = !FMapPas && prop(ProjectProp::MapFileHh) == QLatin1String("Y");
  FMapBas = !FMapPas && prop(ProjectProp::MapFileBas) == QLatin1String("Y");
  FVbPrefix.clear();
  if (prop(ProjectProp::MapFileBas) == QLatin1String("Y")) {
    const QString precede = prop(ProjectProp::MapFileConstantText);
    // The space appears only after a non-empty leading text. "Public Const" with the prefix "hlp"
    // gives "Public Const hlp", and a page Intro with id 10 then becomes "Public Const hlpIntro =
    // 10".
    FVbPrefix = precede + (precede.isEmpty() ? QString() : QStringLiteral(" ")) + prop(ProjectProp::MapFileConstantPrefix);
  }
  const QString dashes(84, u'-');
  const QString project = prop(ProjectProp::OutputFileName);
  const QString generated = ProductName() + QStringLiteral(" - ") + NowText();
  FHh.clear();
  FPas.clear();
  FBas.clear();
  if (FMapBas) {
    MainLog().LogMessage(QStringLiteral("Adding VB Support"));
    FBas << u'\'' + dashes << QStringLiteral("' Help Context Strings and HelpIDs for ") + project
         << QStringLiteral("' Generated by ") + generated << u'\'' + dashes;
  }
  if (FMapHh) {
    MainLog().LogMessage(QStringLiteral("Adding C++ support"));
    // One block comment spans the whole header: it opens before the first dashes and closes after
    // the last, so the lines between need no marks. The VB and Pascal headers mark each line
    // instead.
    FHh << QStringLiteral("/*") + dashes << QStringLiteral(" Help Context Strings and HelpIDs for ") + project
        << QStringLiteral(" Generated by ") + generated << dashes + QStringLiteral("*/");
  }
  if (FMapPas) {
    MainLog().LogMessage(QStringLiteral("PAS Support"));
    // The closing "const" opens the declaration block that the page lines continue, which is why
    // those end in a semicolon.
    FPas << QStringLiteral("//") + dashes << QStringLiteral("// Help Context Strings and HelpIDs for ") + project
         << QStringLiteral("// Generated by ") + generated << QStringLiteral("//") + dashes << QStringLiteral("const");
  }
}

// Enters one page in the project file and the map files. The file name goes straight into FHhp, so
// this must run while [FILES] is its last section; the map and alias lines wait in their own lists
// until FinishProjectFile has written those headers.
void THtmlHelpCompiler::AddPageToLists(const THtmlHelpPage& page, const TPropertyStore& pageProperties) {
  // The compiler stores a file once for every line that names it.
  const auto listFile = [this](const QString& file) {
    // The key is in lower case, so "Intro.htm" and "intro.htm" count as one file and the spelling
    // met first is the one listed.
    if (FListedPageFiles.contains(file.toLower())) return;
    FListedPageFiles.insert(file.toLower());
    FHhp << file;
  };
  if (pageProperties.Item(PageProp::IsExternalFile) == QLatin1String("Yes")) {
    listFile(pageProperties.Item(PageProp::ExternalFile).trimmed().section(u'#', 0, 0));
    // An entry that opens a page at an anchor ("page.html#part") is no
    // context of its own: a second alias of that page's file makes the
    // compiler lose the page's own context.
    if (pageProperties.Item(PageProp::ExternalFile).contains(u'#')) return;
  } else {
    listFile(page.contextString + FExtension);
  }
  const QString cs = page.contextString;
  const QString id = QString::number(page.helpId);
  FMapLines << QStringLiteral("#define ") + cs + u' ' + id;
  // An ordinary page Intro gives "Intro=Intro.htm" with the extension ".htm"; an external one
  // gives "Intro=page.html", its stored file. The target has to be the name listed under [FILES],
  // so it is trimmed and cut at the anchor in the same way.
  const QString target = pageProperties.Item(PageProp::IsExternalFile) == QLatin1String("Yes")
                             ? pageProperties.Item(PageProp::ExternalFile).trimmed().section(u'#', 0, 0)
                             : cs + FExtension;
  FPageAliasLines << cs + u'=' + target;
  if (FMapBas) FBas << FVbPrefix + cs + QStringLiteral(" = ") + id;
  if (FMapHh) FHh << QStringLiteral("#define ") + cs + u' ' + id;
  if (FMapPas) FPas << FVbPrefix + cs + QStringLiteral(" = ") + id + u';';
}

// Saves the chosen map files in turn and stops at the first that fails, leaving FFailure to tell
// which one it was.
bool THtmlHelpCompiler::SaveMapFiles() {
  const auto save = [&](bool on, const QStringList& lines, const char* extension, const char* label,
                        THtmlHelpFailure failure) {
    // A format that is switched off counts as saved, so the chain goes on to the next one.
    if (!on) return true;
    const QString path = JoinPath(FDestination, FBaseName + QLatin1String(extension));
    MainLog().LogMessage(QStringLiteral("Saving map file: ") + path);
    ShowStatus(LoadStrWV(QStringLiteral("IDS_SAVING_FILE"), QLatin1String(label)) + QStringLiteral("..."));
    if (SaveOutputLines(path, lines, FCodePage)) return true;
    WaitForDelayedWrite();
    FFailure = failure;
    Warn(QStringLiteral("IDS_FILE_COULD_NOT_BE_SAVED"), path);
    return false;
  };
  if (!save(FMapHh, FHh, ".hh", "C++", THtmlHelpFailure::HhMapFile)) return false;
  if (!save(FMapPas, FPas, ".pas", "PAS", THtmlHelpFailure::PasMapFile)) return false;
  // The user's VB lines must follow the page constants, so they are added just before saving. This
  // changes FBas itself: a second call without WriteMapHeaders in between would add them twice.
  if (FMapBas) {
    FBas << QStringLiteral(" ");
    AppendUserSection(FBas, QStringLiteral("VbAppend"));
  }
  return save(FMapBas, FBas, ".bas", "VB", THtmlHelpFailure::BasMapFile);
}

// Completes the list that the earlier steps began and writes it to disk. It must follow the page
// pass, because the pictures, map lines and alias lines are taken as they stand now.
bool THtmlHelpCompiler::FinishProjectFile() {
  QDir images(JoinPath(FDestination, QStringLiteral("Images")));
  for (const QString& name : images.entryList(QDir::Files)) {
    // "TQBullets" is nine characters long, so the size test asks for at least one more after it.
    // These pictures are picked up from the output folder itself, whether or not a page registered
    // them.
    if (name.size() > 9 && name.startsWith(QLatin1String("TQBullets"))) FImageFiles.insert(QStringLiteral("Images/") + name);
  }
  const qsizetype at = FHhp.indexOf(QStringLiteral("[$IMAGES_GO_HERE]"));
  if (at >= 0) {
    // The marker goes first, so its text is not part of the set of listed lines, and the entries
    // are inserted from its old position in order: with the marker at 20, three pictures land at
    // 20, 21 and 22, and what followed moves to 23.
    FHhp.removeAt(at);
    QStringList entries;
    // Pictures the section names already (browse buttons, paragraph pictures) are listed once.
    const QSet<QString> listed(FHhp.cbegin(), FHhp.cend());
    for (const QString& entry : FImageFiles) {
      // The comparison is by exact text, so a picture counts as listed only if letter case and
      // slashes agree. The bare folder name is no file and is left out.
      if (entry != QLatin1String("Images\\") && !listed.contains(entry)) entries << entry;
    }
    if (entries.isEmpty()) entries << QString();
    for (qsizetype i = 0; i < entries.size(); ++i) FHhp.insert(at + i, entries[i]);
  }
  FHhp << QStringLiteral(" ") << QStringLiteral("[MAP]");
  // The order is pages, then the user's lines, then bookmarks; [ALIAS] below keeps the same order.
  FHhp << FMapLines;
  AppendUserSection(FHhp, QStringLiteral("HhpMap"));
  FHhp << FBookmarkMapLines;
  const QString kind = PopupKind();
  // The text popups' header stays out of the map: the compiler refuses a
  // mapped context without an alias of its own file, and every text popup
  // lives in the one text file, which [TEXT POPUPS] names with its header.
  FHhp << QStringLiteral(" ") << QStringLiteral("[ALIAS]");
  FHhp << FPageAliasLines;
  AppendUserSection(FHhp, QStringLiteral("HhpAlias"));
  FHhp << FBookmarkAliasLines;
  FHhp << QStringLiteral(" ") << QStringLiteral("[TEXT POPUPS]");
  if (kind == QLatin1String("Text")) {
    FHhp << QStringLiteral("CS") + FBaseName + QStringLiteral(".txt") << QStringLiteral("CS") + FBaseName + QStringLiteral(".h");
  }
  AppendUserSection(FHhp, QStringLiteral("HhpTextPopups"));
  FHhp << QStringLiteral(" ") << QStringLiteral("[MERGE FILES]");
  AppendUserSection(FHhp, QStringLiteral("HhpMergeFiles"));

  const qsizetype files = FHhp.indexOf(QStringLiteral("[FILES]"));
  if (files >= 0 && files + 1 < FHhp.size() && FHhp[files + 1].isEmpty()) FHhp.removeAt(files + 1);
  // Drops up to two lines that hold nothing but the folder name. indexOf compares whole lines, so
  // "Images/a.png" is not touched.
  for (int pass = 0; pass < 2; ++pass) {
    const qsizetype empty = FHhp.indexOf(QStringLiteral("Images/"));
    if (empty >= 0) FHhp.removeAt(empty);
  }

  const QString path = HhpPath();
  MainLog().LogMessage(QStringLiteral("Saving Project file: ") + path);
  ShowStatus(LoadStrWV(QStringLiteral("IDS_SAVING_FILE"), QStringLiteral("IDS_PROJECT")) + QStringLiteral("..."));
  // The result is kept rather than tested at once, so that the wait for the delayed write happens
  // after a failure as well as after a success.
  const bool saved = SaveOutputLines(path, FHhp, FCodePage);
  WaitForDelayedWrite();
  if (!saved) {
    Warn(QStringLiteral("IDS_FILE_COULD_NOT_BE_SAVED"), path);
    return false;
  }
  // A file name the project's code page cannot hold is no hindrance: the
  // compiler run finds the files by their names on disk.
  return true;
}

}  // namespace zeruzi
