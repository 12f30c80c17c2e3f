// compile_options.cpp
//
// The compile dialog's option table and the loading of every option from the
// project, the program settings file and the Website and Documentation rows.
// A missing stored value never fails: each rule turns an empty property into
// the option's default state.
#include "compile/compile_options.h"

#include <QFileInfo>

#include "app/plini.h"
#include "compile/compile_settings_keys.h"
#include "platform/db/dataset.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {

using namespace ProjectProp;

// The table is built on the first call and then shared by reference. A property may stand in two
// rows: HtmlNonscrollRegion feeds both xbxIncludeNonscroll on tab H and xbxIncludeNonscrollWeb on
// tab S. Such rows carry the same rule, words and atShow value, so both boxes load the same state;
// change them together.
const std::vector<TCheckOption>& CompileCheckOptions() {
  using R = TCheckOption::Rule;
  // Columns follow TCheckOption: name, tab, property, on word, off word, rule, atShow,
  // neverUncheck. The words are compared exactly, so a row with "Y" does not recognise a stored
  // "Yes".
  static const std::vector<TCheckOption> options = {
      {"xbxHlpCompress", 'W', CompressCompiled, "Y", "N", R::CheckedWhenOn, false, false},
      {"xbxAutoBrowse", 'W', AutoBrowseSequence, "Y", "N", R::CheckedWhenOn, false, false},
      {"xbxAutomaticallySortIndexHLP", 'W', HelpSortIndex, "Yes", "No", R::CheckedWhenOn, true, false},
      {"xbxCopyWinHelpFilesTo", 'w', WinHelpCopy, "Yes", "No", R::CheckedWhenOn, true, false},
      {"xbxIncludeNonscroll", 'H', HtmlNonscrollRegion, "Y", "N", R::CheckedWhenOn, false, false},
      {"xbxAddBrowseButtons", 'H', HtmlBrowseButtons, "Y", "N", R::CheckedWhenOn, false, false},
      {"xbxUseIntCharset", 'h', InternationalCharset, "Y", "N", R::CheckedWhenOn, true, false},
      {"xbxAutomaticallySortIndexHtml", 'H', HelpSortIndex, "Yes", "No", R::CheckedWhenOn, true, false},
      {"xbxQuickCompile", 'H', QuickCompile, "Yes", "No", R::CheckedWhenOn, true, false},
      {"xbxHtmlHelpConvertBmps2Jpgs", 'H', HtmlHelpBmpToJpg, "Y", "N", R::CheckedUnlessOff, true, false},
      {"xbxAutolink", 'H', AutoLinkHtmlHelp, "Y", "N", R::CheckedWhenOn, false, false},
      {"xbxCopyHtmlFilesTo", 'h', HtmlHelpCopy, "Yes", "No", R::CheckedWhenOn, true, false},
      {"xbxEnableSSL", 'S', WebSsl, "Y", "N", R::CheckedWhenOn, true, false},
      {"xbxAppleMAC", 'S', WebMacSupport, "Y", "N", R::CheckedWhenOn, true, false},
      {"xbxIncludeNonscrollWeb", 'S', HtmlNonscrollRegion, "Y", "N", R::CheckedWhenOn, false, false},
      {"xbxAddBrowseButtonsWeb", 'S', HtmlBrowseButtons, "Y", "N", R::CheckedWhenOn, false, false},
      {"xbxQuickCompileWeb", 'S', QuickCompile, "Yes", "No", R::CheckedWhenOn, true, false},
      {"xbxWebFTS", 'S', WebFullTextSearch, "Yes", "No", R::CheckedWhenOn, false, false},
      {"xbxAutolinkWeb", 'S', AutoLinkWeb, "Y", "N", R::CheckedWhenOn, false, false},
      {"xbxFlyoverPopups", 'S', FlyoverPopups, "Y", "N", R::CheckedUnlessOff, false, false},
      {"xbxConvertPngToJpg", 'D', WinHelpPngToJpg, "Y", "N", R::CheckedUnlessOff, true, false},
      {"xbxSaveStyleNames", 'D', RtfSaveStyleNames, "Y", "N", R::CheckedWhenOn, true, false},
      {"xbxRtfConvertBMPs2JPGs", 'D', RtfBmpToJpg, "Y", "N", R::CheckedUnlessOff, true, false},
      {"xbxPrintEditableHeadingsRTF", 'D', RtfEditableHeadings, "Y", "N", R::CheckedWhenOn, true, false},
      {"xbxExternalImages", 'D', WinHelpImagesExternal, "Y", "N", R::CheckedUnlessOff, true, false},
      {"xbxFirstTopicAfterHeadingStartsNewPage", 'D', DocFirstTopicNewPage, "Y", "N", R::CheckedWhenOn, true, false},
      {"xbxAddPageBreakAfterHeading", 'D', DocHeadingsNewPage, "Yes", "No", R::CheckedWhenOn, true, true},
      {"xbxAddPageBreakAfterTopic", 'd', DocTopicsNewPage, "Yes", "No", R::CheckedWhenOn, true, true},
      {"xbxDocOptimize", 'D', DocOptimise, "Y", "N", R::CheckedUnlessOff, false, false},
      {"xbxPDFDisplayPDF", 'P', PdfDisplayAfterCompile, "Y", "N", R::CheckedUnlessOff, false, false},
      {"xbxPDFOptimize", 'P', PdfOptimise, "Y", "N", R::CheckedUnlessOff, false, false},
      {"xbxPDFLinks", 'P', PdfLinks, "Y", "N", R::CheckedUnlessOff, false, false},
      {"xbxPrintEditableHeadingsPDF", 'P', PdfEditableHeadings, "Y", "N", R::CheckedWhenOn, true, false},
      {"xbxPPCAutoCreateContents", 'C', PocketPcAutoContents, "Yes", "No", R::CheckedUnlessOff, false, false},
      {"xbxPPCIndex", 'C', PocketPcIndex, "Yes", "No", R::CheckedUnlessOff, false, false},
      {"xbxPPCKeywords", 'C', PocketPcSearchKeywords, "Yes", "No", R::CheckedUnlessOff, false, false},
      {"xbxPPCLinkFile", 'C', PocketPcLinkFile, "Yes", "No", R::CheckedUnlessOff, false, false},
      {"xbxPPCDisplay", 'C', PocketPcDisplayAfterCompile, "Yes", "No", R::CheckedUnlessOff, false, false},
      {"xbxPPSaveAsUTF8", 'C', PocketPcUtf8, "Yes", "No", R::CheckedUnlessOff, false, false},
      {"xbxLinkToContents", 'C', PocketPcLinkContents, "Yes", "No", R::CheckedWhenOn, false, false},
      {"xbxLinkToIndex", 'C', PocketPcLinkIndex, "Yes", "No", R::CheckedWhenOn, false, false},
      {"xbxWxIncludeNonscroll", 'X', WxNonscrollRegion, "Y", "N", R::CheckedUnlessOff, false, false},
      {"xbxWxAddBrowseButtons", 'X', WxBrowseButtons, "Y", "N", R::CheckedUnlessOff, false, false},
      {"xbxWxUseIntCharset", 'x', InternationalCharset, "Y", "N", R::CheckedWhenOn, true, false},
      {"xbxWxAutomaticallySortIndexHtml", 'X', WxSortIndex, "Yes", "No", R::CheckedUnlessOff, false, false},
      {"xbxWxQuickCompile", 'X', WxQuickCompile, "Yes", "No", R::NeverChecked, false, false},
      {"xbxWxSaveContentsAsUnicode", 'X', WxUnicodeContents, "Yes", "No", R::CheckedWhenOn, false, false},
      {"xbxWxConvertBmps2Jpgs", 'X', HtmlHelpBmpToJpg, "Y", "N", R::CheckedUnlessOff, true, false},
      {"xbxWxAutolink", 'X', AutoLinkHtmlHelp, "Y", "N", R::CheckedWhenOn, false, false},
      {"xbxCopyWxFileTo", 'x', WxCopyHtb, "Yes", "No", R::CheckedWhenOn, false, false},
  };
  return options;
}

namespace {

// The tests run left to right, so the field is read only when there is a row to read. A null,
// closed or empty dataset gives false, which callers that negate the flag turn into a checked box.
bool RowFlag(zdb::TDataSet* rows, const char* field) {
  return rows && rows->Active() && !rows->IsEmpty() && rows->FieldByName(QString::fromLatin1(field)).AsBoolean();
}

// Has the same guard as RowFlag; the empty string it gives without a row lets the caller choose a
// fallback, as the PDF title does.
QString RowText(zdb::TDataSet* rows, const char* field) {
  if (!rows || !rows->Active() || rows->IsEmpty()) return {};
  return rows->FieldByName(QString::fromLatin1(field)).AsString();
}

// Loads only the rows whose atShow matches, so one pass covers part of the table. LoadAtCreation
// passes false and LoadAtShow passes true; together they cover every row.
void LoadCheckOptions(Tdm& dm, TCompileControls& controls, bool atShow) {
  for (const TCheckOption& option : CompileCheckOptions()) {
    if (option.atShow != atShow) continue;
    const QString name = QString::fromLatin1(option.name);
    const QString value = dm.GetProjectProperty(option.property);
    bool checked = false;
    // The rule decides what an unset property means. An empty value differs from "Y", so
    // CheckedWhenOn gives false; it also differs from "N", so CheckedUnlessOff gives true. An
    // unexpected word falls the same way as an empty one.
    switch (option.rule) {
      case TCheckOption::Rule::CheckedWhenOn: checked = value == QLatin1String(option.on); break;
      case TCheckOption::Rule::CheckedUnlessOff: checked = value != QLatin1String(option.off); break;
      // The stored value is ignored here: xbxWxQuickCompile starts unchecked even when its
      // property holds "Yes".
      case TCheckOption::Rule::NeverChecked: checked = false; break;
    }
    // For a neverUncheck row a false result is not written at all, so a check set earlier in the
    // same controls survives. If nothing set it, HasCheck stays false and Checked answers its
    // default, false.
    if (checked || !option.neverUncheck) controls.SetChecked(name, checked);
  }
}

// Besides filling the controls this writes to the project: browse images, home page and document
// type get a default when unset. Each default is stored before the control that depends on it is
// loaded, so keep that order.
void LoadAtCreation(Tdm& dm, TCompileControls& controls, const QString& translationLanguage) {
  // Asks the data module anew on each call. The reads of WebHomePage and DocumentType below depend
  // on this, because a default may have been stored just before them.
  auto prop = [&dm](int index) { return dm.GetProjectProperty(index); };
  // The base name carries no extension of its own: "manual" becomes manual.hlp, manual.chm,
  // manual.htb and, by default, manual.htm. The document and PDF fields take it without an
  // extension.
  const QString base = prop(OutputFileName);
  LoadCheckOptions(dm, controls, false);
  controls.SetText(QStringLiteral("fldHlpFileName"), base + QStringLiteral(".hlp"));
  controls.SetText(QStringLiteral("fldHelpTitle"), prop(HelpTitle));
  // Needs both a translation language and a stored "Y"; with an empty language the box is
  // unchecked whatever the project says.
  controls.SetChecked(QStringLiteral("xbxCompileTr"),
                      !translationLanguage.isEmpty() && prop(CompileTranslation) == QLatin1String("Y"));

  const QString images = plIni.DirTemplates + QStringLiteral("/Images/");
  const std::pair<int, const char*> browseImages[] = {{BrowseImagePrevious, "BrowseBlueLeft.png"},
                                                      {BrowseImageNext, "BrowseBlueRight.png"}};
  for (const auto& [property, file] : browseImages) {
    const QString path = images + QString::fromLatin1(file);
    // An image already chosen is never replaced; a value of blanks counts as unset. Without a
    // template folder the path would start at "/Images/", hence the test for an empty
    // DirTemplates. When the template picture does not exist, the property stays blank.
    if (prop(property).trimmed().isEmpty() && !plIni.DirTemplates.isEmpty() && QFileInfo::exists(path))
      dm.SetProjectProperty(property, path);
  }
  controls.SetText(QStringLiteral("fldChmFileName"), base + QStringLiteral(".chm"));
  controls.SetText(QStringLiteral("fldChmTitle"), prop(HelpTitle));

  // Fewer than two characters counts as unset: "" and "x" are replaced by index.html, while "ab"
  // is kept.
  if (prop(WebHomePage).size() < 2) dm.SetProjectProperty(WebHomePage, QStringLiteral("index.html"));
  controls.SetText(QStringLiteral("fldWebsiteHomePage"), prop(WebHomePage));
  controls.SetChecked(QStringLiteral("xbxWebContents"), RowFlag(dm.dsWeb, "UseContentsImage"));
  controls.SetChecked(QStringLiteral("xbxWebIndex"), RowFlag(dm.dsWeb, "UseIndexImage"));
  controls.SetChecked(QStringLiteral("xbxWebSearch"), RowFlag(dm.dsWeb, "UseSearchImage"));

  controls.SetText(QStringLiteral("fldWxFileName"), base + QStringLiteral(".htb"));

  // Stored first, so that the type read on the next line is never shorter than two characters once
  // the default is in place.
  if (prop(DocumentType).size() <= 1) dm.SetProjectProperty(DocumentType, QStringLiteral("Print"));
  const QString type = prop(DocumentType);
  controls.SetChecked(QStringLiteral("cbxDocRtf"), type == QLatin1String("RTF"));
  controls.SetChecked(QStringLiteral("cbxDocPDF"), type == QLatin1String("PDF"));
  // Exactly one of the three buttons ends up checked. Any word other than "RTF" or "PDF" in
  // capitals, including "Print", selects the printable document.
  controls.SetChecked(QStringLiteral("cbxDocPrintable"), type != QLatin1String("RTF") && type != QLatin1String("PDF"));
  controls.SetText(QStringLiteral("fldDocFileName"), prop(DocumentFile).size() <= 1 ? base : prop(DocumentFile));

  controls.SetText(QStringLiteral("fldPDFFilename"), prop(PdfFile).size() <= 1 ? base : prop(PdfFile));
  const QString pdfTitle = RowText(dm.dsDoc, "PDFTitle");
  // The title in the documentation row wins; when the row or its text is missing, the help title
  // stands in.
  controls.SetText(QStringLiteral("fldPDFTitle"), pdfTitle.isEmpty() ? prop(HelpTitle) : pdfTitle);
  // The stored flag means "no compression"; the box says "Compress".
  controls.SetChecked(QStringLiteral("xbxPDFCompress"), !RowFlag(dm.dsDoc, "PDFCompress"));

  // Only the default gets ".htm" added; a stored name of two or more characters is used as it
  // stands.
  controls.SetText(QStringLiteral("fldPocketPCFileName"),
                   prop(PocketPcFile).size() <= 1 ? base + QStringLiteral(".htm") : prop(PocketPcFile));
  // Only the exact text "2.0" selects the older version, so an unset property gives v2002.
  const bool v20 = prop(PocketPcVersion) == QLatin1String("2.0");
  controls.SetChecked(QStringLiteral("rbtnPPCv20"), v20);
  controls.SetChecked(QStringLiteral("rbtnPPCv2002"), !v20);
  controls.SetText(QStringLiteral("fldPPCContentsTopic"), prop(PocketPcContentsTopic));
  controls.SetText(QStringLiteral("fldPPCImagesFolder"), prop(PocketPcImagesFolder));
}

// Unlike LoadAtCreation this stores nothing in the project. It combines project properties, the
// program settings file and the documentation row.
void LoadAtShow(Tdm& dm, TCompileControls& controls) {
  auto prop = [&dm](int index) { return dm.GetProjectProperty(index); };
  LoadCheckOptions(dm, controls, true);
  // One program setting drives both the HTML Help and the wxWidgets box, and any value but 0
  // checks them. The web site has a key of its own.
  const bool ansi = ReadCompileSetting(CompileKeys::ConvertToAnsi) != 0;
  controls.SetChecked(QStringLiteral("xbxAnsi"), ansi);
  controls.SetChecked(QStringLiteral("xbxWxAnsi"), ansi);
  controls.SetChecked(QStringLiteral("xbxAnsiWebsite"), ReadCompileSetting(CompileKeys::WebsiteConvertToAnsi) != 0);
  controls.SetText(QStringLiteral("fldCopyWinHelpFilesTo"), prop(WinHelpCopyFolder));
  // Despite the btn prefix this entry is a text, the copy folder. Checks and texts live in
  // separate hashes, so read it with Text, not Checked.
  controls.SetText(QStringLiteral("btnCopyHtmlFilesTo"), prop(HtmlHelpCopyFolder));
  controls.SetText(QStringLiteral("btnCopyWxFilesTo"), prop(WxCopyFolder));
  controls.SetChecked(QStringLiteral("grpIncludePageNumbers"), RowFlag(dm.dsDoc, "IncludePageNumbers"));
  // One flag sets both buttons, so exactly one is checked; without a documentation row it is the
  // footer.
  const bool header = RowFlag(dm.dsDoc, "PNShowInHeader");
  controls.SetChecked(QStringLiteral("cbxPNHeader"), header);
  controls.SetChecked(QStringLiteral("cbxPNFooter"), !header);
  // The PDF Options dialog edits the same flag; it is read again each time.
  controls.SetChecked(QStringLiteral("xbxPDFCompress"), !RowFlag(dm.dsDoc, "PDFCompress"));
  // These three settings must be exactly 1 to count as on, whereas the ANSI settings above accept
  // any value but 0.
  controls.SetChecked(QStringLiteral("btnShowWinHelp"), ReadCompileSetting(CompileKeys::ShowCopyWinHelp) == 1);
  controls.SetChecked(QStringLiteral("btnShowHtml"), ReadCompileSetting(CompileKeys::ShowCopyHtml) == 1);
  controls.SetChecked(QStringLiteral("btnShowWx"), ReadCompileSetting(CompileKeys::ShowCopyWx) == 1);
}

}  // namespace

// Each call loads one half, so a full set of options needs a call with atShow false and one with
// true on the same controls. The language matters only to the first kind. Entries of the other
// half stay, and a name loaded by both, such as xbxPDFCompress, takes the later value.
void LoadCompileControls(Tdm& dm, TCompileControls& controls, const QString& translationLanguage, bool atShow) {
  if (atShow)
    LoadAtShow(dm, controls);
  else
    LoadAtCreation(dm, controls, translationLanguage);
}

}  // namespace zeruzi
