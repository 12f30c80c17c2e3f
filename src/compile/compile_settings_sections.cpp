// compile_settings_sections.cpp
//
// The output sections of a compile settings file ("WinHelp Options", "HtmlHelp
// Options", "wxWidgets Options", "WebSite Options", "PocketPC Options", "RTF
// Options", "PDF Options"). A key sets the option of the control it names for
// this compile; the file name, the copy folders, the home page, compression of
// WinHelp files and the web site's tabs also change the project. A missing or
// empty value leaves its option alone; for a yes/no key "Y" means yes and any
// other value no.
#include "app/diagnostic_log.h"
#include "compile/compile_session.h"
#include "platform/db/dataset.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Carries the output sections of a compile settings file over into the compile form and, for some
// keys, into the project. ApplyCommandLineIni is the entry: it runs the output section first and
// the shared sections after it. The output step works in two passes over the same settings, both
// picked by the normalized output word. The first walks a table of yes/no keys and sets one check
// box per key, and the second handles what a check box alone can't express, such as names,
// folders, page numbers and the web dataset. A few keys are read in both passes, because the box
// and the project value or action behind it are set separately.
struct TYesNoKey {
  const char* word;     // the output that reads it ("rtf+pdf": both)
  // The section need not be named after the output that reads it: an htmlhelp compile takes
  // ConvertUnicodeToAnsi from "WebSite Options" as well, and a pdf compile takes several keys from
  // "RTF Options".
  const char* section;
  const char* key;
  const char* control;
};

// A row reaches a check box and nothing else. A key that must also change the project or trigger
// work needs its own code in the output's branch below, as Compress of WinHelp and the
// AutomaticallySortTheIndex keys have. No control appears in two rows, so no row overrides
// another.
const TYesNoKey kYesNoKeys[] = {
    {"winhelp", "WinHelp Options", "Compress", "xbxHlpCompress"},
    {"winhelp", "WinHelp Options", "AutomaticBrowseSequence", "xbxAutoBrowse"},
    {"winhelp", "WinHelp Options", "AutomaticallySortTheIndex", "xbxAutomaticallySortIndexHLP"},
    {"htmlhelp", "HtmlHelp Options", "IncludeNonscroll", "xbxIncludeNonscroll"},
    {"htmlhelp", "HtmlHelp Options", "AddBrowseButtons", "xbxAddBrowseButtons"},
    {"htmlhelp", "HtmlHelp Options", "ConvertUnicodeToAnsi", "xbxAnsi"},
    {"htmlhelp", "HtmlHelp Options", "UserInternationalCharacterSet", "xbxUseIntCharset"},
    {"htmlhelp", "HtmlHelp Options", "AutomaticallySortTheIndex", "xbxAutomaticallySortIndexHtml"},
    {"htmlhelp", "HtmlHelp Options", "QuickCompile", "xbxQuickCompile"},
    {"htmlhelp", "HtmlHelp Options", "ConvertBMPsToJPGs", "xbxHtmlHelpConvertBmps2Jpgs"},
    {"htmlhelp", "HtmlHelp Options", "AutoLink", "xbxAutolink"},
    {"htmlhelp", "WebSite Options", "ConvertUnicodeToAnsi", "xbxAnsiWebsite"},
    {"wxwidgets", "wxWidgets Options", "IncludeNonscroll", "xbxWxIncludeNonscroll"},
    {"wxwidgets", "wxWidgets Options", "AddBrowseButtons", "xbxWxAddBrowseButtons"},
    {"wxwidgets", "wxWidgets Options", "ConvertUnicodeToAnsi", "xbxWxAnsi"},
    {"wxwidgets", "wxWidgets Options", "UserInternationalCharacterSet", "xbxWxUseIntCharset"},
    {"wxwidgets", "wxWidgets Options", "QuickCompile", "xbxWxQuickCompile"},
    {"wxwidgets", "wxWidgets Options", "ConvertBMPsToJPGs", "xbxWxConvertBmps2Jpgs"},
    {"wxwidgets", "wxWidgets Options", "AutoLink", "xbxWxAutolink"},
    {"wxwidgets", "wxWidgets Options", "AutomaticallySortTheIndex", "xbxWxAutomaticallySortIndexHtml"},
    {"website", "WebSite Options", "IncludeContents", "xbxWebContents"},
    {"website", "WebSite Options", "IncludeIndex", "xbxWebIndex"},
    {"website", "WebSite Options", "IncludeSearch", "xbxWebSearch"},
    {"website", "WebSite Options", "FullTextSearch", "xbxWebFTS"},
    {"website", "WebSite Options", "IncludeNonscroll", "xbxIncludeNonscrollWeb"},
    {"website", "WebSite Options", "AddBrowseButtons", "xbxAddBrowseButtonsWeb"},
    {"website", "WebSite Options", "QuickCompile", "xbxQuickCompileWeb"},
    {"website", "WebSite Options", "AllowAccessToThisSiteViaSSL", "xbxEnableSSL"},
    {"website", "WebSite Options", "EnableAppleMacBrowserSupport", "xbxAppleMAC"},
    {"website", "WebSite Options", "AutoLink", "xbxAutolinkWeb"},
    {"website", "WebSite Options", "UseFlyoverPopups", "xbxFlyoverPopups"},
    {"pocketpc", "PocketPC Options", "AutomaticallyCreateContents", "xbxPPCAutoCreateContents"},
    {"pocketpc", "PocketPC Options", "IncludeIndex", "xbxPPCIndex"},
    {"pocketpc", "PocketPC Options", "IncludeSearchKeywords", "xbxPPCKeywords"},
    {"pocketpc", "PocketPC Options", "CreateALinkFile", "xbxPPCLinkFile"},
    {"pocketpc", "PocketPC Options", "AppendLinkToContents", "xbxLinkToContents"},
    {"pocketpc", "PocketPC Options", "AppendLinkToIndex", "xbxLinkToIndex"},
    {"rtf+pdf", "RTF Options", "HeadingsStartOnNewPage", "xbxAddPageBreakAfterHeading"},
    {"rtf+pdf", "RTF Options", "TopicsStartOnNewPage", "xbxAddPageBreakAfterTopic"},
    {"rtf+pdf", "RTF Options", "FirstTopicAfterHeadingStartsOnNewPage", "xbxFirstTopicAfterHeadingStartsNewPage"},
    {"rtf", "RTF Options", "OptimizeCompileTime", "xbxDocOptimize"},
    {"rtf", "RTF Options", "PrintEditableHeadings", "xbxPrintEditableHeadingsRTF"},
    {"rtf", "RTF Options", "ConvertBMPsToJPGs", "xbxRtfConvertBMPs2JPGs"},
    {"rtf", "RTF Options", "ConvertAnyPNGImagesToJPG", "xbxConvertPngToJpg"},
    {"rtf", "RTF Options", "StoreImagesExternally", "xbxExternalImages"},
    {"rtf", "RTF Options", "SaveStyleNames", "xbxSaveStyleNames"},
    {"pdf", "RTF Options", "UseLinks", "xbxPDFLinks"},
    {"pdf", "PDF Options", "OptimizeCompileTime", "xbxPDFOptimize"},
    {"pdf", "PDF Options", "PrintEditableHeadings", "xbxPrintEditableHeadingsPDF"},
    {"pdf", "PDF Options", "Compress", "xbxPDFCompress"},
};

// Compares whole words between the plus signs, not substrings: "rtf+pdf" splits into "rtf" and
// "pdf" and matches either, while "rt" matches neither. The comparison is case-sensitive, so the
// word must already be normalized.
bool ReadBy(const char* words, const QString& word) {
  return QString::fromLatin1(words).split(u'+').contains(word);
}

// Cuts at the first dot, not the last: "manual.v2.hlp" becomes "manual", and a name without a dot
// comes back whole. ".hlp" becomes empty, which the callers treat like a missing key, so the
// option keeps its value.
QString BeforeFirstDot(const QString& name) {
  const qsizetype dot = name.indexOf(u'.');
  return dot < 0 ? name : name.left(dot);
}

}  // namespace

// Exceptions derived from std::exception end here in the log. Settings applied before the failure
// stay in force and the remaining ones are skipped, but the caller goes on, so the shared sections
// are still applied.
void TCompileSession::ApplyCommandLineIniOutputSection(const QString& outputWord) {
  if (FCommandLineIni.isEmpty()) return;
  // The table words and the branches below are compared exactly and in lower case, so they all
  // have to use this normalized form rather than the caller's spelling.
  const QString word = NormalizedOutputWord(outputWord);
  try {
    auto value = [this](const char* section, const char* key) {
      return CommandLineIniString(QString::fromLatin1(section), QString::fromLatin1(key));
    };
    // Ticking the sort box comes from the table; this does the sorting itself. It needs exactly
    // "Y" and a SortIndexAscending callback that has been set, since calling an empty one would
    // fail. "N" only clears the box and doesn't undo an earlier sort.
    auto sortNow = [this](const QString& sortValue) {
      if (sortValue == QLatin1String("Y") && SortIndexAscending) SortIndexAscending();
    };
    for (const TYesNoKey& entry : kYesNoKeys) {
      if (!ReadBy(entry.word, word)) continue;
      // The empty test has to come before the comparison with "Y": without it each key left out of
      // the file would count as "no" and clear its box. The comparison is case-sensitive, so "y"
      // clears the box too.
      const QString text = value(entry.section, entry.key);
      if (!text.isEmpty()) Controls.SetChecked(QString::fromLatin1(entry.control), text == QLatin1String("Y"));
    }
    // A folder implies the wish to copy, so giving one also ticks the copy box; there is no value
    // here that clears the box. A property below zero means that the folder goes to the form only
    // and the project isn't changed.
    auto copyTo = [&](const char* section, const char* field, const char* box, int property) {
      const QString folder = value(section, "CopyFileTo");
      if (folder.isEmpty()) return;
      Controls.SetText(QString::fromLatin1(field), folder);
      Controls.SetChecked(QString::fromLatin1(box), true);
      if (property >= 0) dm.SetProjectProperty(property, folder);
    };

    if (word == QLatin1String("winhelp")) {
      const QString name = BeforeFirstDot(value("WinHelp Options", "FileName"));
      if (!name.isEmpty()) {
        // The project keeps the bare name while the field shows it with its extension: "guide.hlp"
        // is stored as "guide" and displayed as "guide.hlp". The HtmlHelp branch writes the same
        // property, so a name given for one of the two outputs also renames the other in the
        // project.
        dm.SetProjectProperty(ProjectProp::OutputFileName, name);
        Controls.SetText(QStringLiteral("fldHlpFileName"), name + QStringLiteral(".hlp"));
      }
      // The table has already set the check box from this key; here the project gets the value
      // too. Anything but "Y" is stored as "N", so the property never receives free text from the
      // settings file.
      const QString compress = value("WinHelp Options", "Compress");
      if (!compress.isEmpty())
        dm.SetProjectProperty(ProjectProp::CompressCompiled,
                              compress == QLatin1String("Y") ? QStringLiteral("Y") : QStringLiteral("N"));
      sortNow(value("WinHelp Options", "AutomaticallySortTheIndex"));
      copyTo("WinHelp Options", "fldCopyWinHelpFilesTo", "xbxCopyWinHelpFilesTo", ProjectProp::WinHelpCopyFolder);
    } else if (word == QLatin1String("htmlhelp")) {
      const QString name = BeforeFirstDot(value("HtmlHelp Options", "FileName"));
      if (!name.isEmpty()) {
        dm.SetProjectProperty(ProjectProp::OutputFileName, name);
        Controls.SetText(QStringLiteral("fldChmFileName"), name + QStringLiteral(".chm"));
      }
      sortNow(value("HtmlHelp Options", "AutomaticallySortTheIndex"));
      copyTo("HtmlHelp Options", "btnCopyHtmlFilesTo", "xbxCopyHtmlFilesTo", ProjectProp::HtmlHelpCopyFolder);
    } else if (word == QLatin1String("wxwidgets")) {
      const QString name = BeforeFirstDot(value("wxWidgets Options", "FileName"));
      if (!name.isEmpty()) Controls.SetText(QStringLiteral("fldWxFileName"), name);
      sortNow(value("wxWidgets Options", "AutomaticallySortTheIndex"));
      // The -1 keeps the folder out of the project. The file name above is likewise written only
      // to its field, so a wxWidgets compile changes neither value in the project.
      copyTo("wxWidgets Options", "btnCopyWxFilesTo", "xbxCopyWxFileTo", -1);
    } else if (word == QLatin1String("website")) {
      const QString home = value("WebSite Options", "HomePageFileName");
      if (!home.isEmpty()) {
        Controls.SetText(QStringLiteral("fldWebsiteHomePage"), home);
        dm.SetProjectProperty(ProjectProp::WebHomePage, home);
      }
      // Each pair joins a settings key to the field of the web dataset that holds the same choice.
      // The three keys are also in the table, which sets their check boxes; a renamed key must be
      // changed in both places.
      const std::pair<const char*, const char*> tabs[] = {{"IncludeContents", "UseContentsImage"},
                                                          {"IncludeIndex", "UseIndexImage"},
                                                          {"IncludeSearch", "UseSearchImage"}};
      zdb::TDataSet* web = dm.dsWeb;
      // With no dataset, a closed one or one without rows there is no record to edit, so the tabs'
      // choices then reach the check boxes only.
      if (web && web->Active() && !web->IsEmpty()) {
        bool edited = false;
        for (const auto& [key, field] : tabs) {
          const QString text = value("WebSite Options", key);
          if (text.isEmpty()) continue;
          // Edit is called at most once, before the first field that really changes, and not at
          // all when the record is already being edited or inserted. With only IncludeIndex and
          // IncludeSearch given, it runs for IncludeIndex and the second key reuses the open edit.
          if (!edited && web->State() != zdb::DsState::Edit && web->State() != zdb::DsState::Insert) web->Edit();
          edited = true;
          web->FieldByName(QString::fromLatin1(field)).SetAsBoolean(text == QLatin1String("Y"));
        }
        // One Post stores all changed fields together; if none of the three keys has a value the
        // record is neither edited nor posted.
        if (edited) web->Post();
      }
    } else if (word == QLatin1String("pocketpc")) {
      const QString name = BeforeFirstDot(value("PocketPC Options", "FileName"));
      if (!name.isEmpty()) Controls.SetText(QStringLiteral("fldPocketPCFileName"), name);
      const QString version = value("PocketPC Options", "Version2002orGreater");
      if (!version.isEmpty()) {
        // The two radio buttons are set as opposites, so one is on and the other off: "Y" picks
        // rbtnPPCv2002, any other non-empty value picks rbtnPPCv20.
        Controls.SetChecked(QStringLiteral("rbtnPPCv2002"), version == QLatin1String("Y"));
        Controls.SetChecked(QStringLiteral("rbtnPPCv20"), version != QLatin1String("Y"));
      }
      const QString images = value("PocketPC Options", "ImagesFolder");
      if (!images.isEmpty()) Controls.SetText(QStringLiteral("fldPPCImagesFolder"), images);
    }
    // A separate test rather than another branch of the chain, because both outputs share these
    // settings. A pdf compile passes through here and then through its own block below.
    if (word == QLatin1String("rtf") || word == QLatin1String("pdf")) {
      const QString name = BeforeFirstDot(value("RTF Options", "FileName"));
      if (!name.isEmpty()) Controls.SetText(QStringLiteral("fldDocFileName"), name);
      // The two page-number keys are read together, so both empty switches
      // page numbers off; with both "Y" the footer wins.
      const bool header = value("RTF Options", "IncludePageNumbersInHeader") == QLatin1String("Y");
      const bool footer = value("RTF Options", "IncludePageNumbersInFooter") == QLatin1String("Y");
      Controls.SetChecked(QStringLiteral("grpIncludePageNumbers"), header || footer);
      // With only the header key "Y", cbxPNHeader is set and cbxPNFooter cleared. With neither key
      // the group is switched off and these two keep their earlier state.
      if (header || footer) {
        Controls.SetChecked(QStringLiteral("cbxPNHeader"), !footer);
        Controls.SetChecked(QStringLiteral("cbxPNFooter"), footer);
      }
    }
    if (word == QLatin1String("pdf")) {
      // The pdf name has its own field, so it doesn't replace the document name that the shared
      // block may have taken from "RTF Options".
      const QString name = BeforeFirstDot(value("PDF Options", "FileName"));
      if (!name.isEmpty()) Controls.SetText(QStringLiteral("fldPDFFilename"), name);
      const QString title = value("PDF Options", "Title");
      if (!title.isEmpty()) Controls.SetText(QStringLiteral("fldPDFTitle"), title);
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("ApplyCommandLineIniOutputSection exception: ") + QString::fromUtf8(e.what()));
  }
}

// Does nothing when the compile was started without a settings file. The output word selects the
// section applied first; the exclude word is only handed on to the shared sections.
void TCompileSession::ApplyCommandLineIni(const QString& outputWord, const QString& excludeWord) {
  if (FCommandLineIni.isEmpty()) return;
  ApplyCommandLineIniOutputSection(outputWord);
  ApplyCommandLineIniSharedSections(excludeWord);
}

}  // namespace zeruzi
