// property_indexes.h
//
// The meaning of every item of the four numbered property stores, as named
// constants: the page store (items of the topic or popup on screen), the
// translation project store (values of the current translation language), the
// translation page store and the project store. Every caller passes one of
// these names rather than a bare number, so a search for the constant finds
// every reader and writer of an item. The comment on each says what it holds
// and its values; "empty is off/on" says how readers take an empty item.
#pragma once

namespace zeruzi {

// Page store: 33 items, 0 to 32.
namespace PageProp {
inline constexpr int Count = 33;                  // items of a page store
inline constexpr int TextMark = 0;                // "N" when created; "N", "Y", "Yes" mark a text store
inline constexpr int Created1 = 1;                // "N" when created; not read
inline constexpr int Created2 = 2;
inline constexpr int Created3 = 3;
inline constexpr int Created4 = 4;
inline constexpr int WinHelpAFootnote = 5;
inline constexpr int WinHelpBFootnote = 6;
inline constexpr int WinHelpEntryMacro = 7;
inline constexpr int WinHelpCustomFootnoteChar = 8;
inline constexpr int WinHelpCustomFootnoteText = 9;
inline constexpr int WinHelpHelpFile = 10;
inline constexpr int WinHelpWindow = 11;
inline constexpr int WinHelpMacro = 12;
inline constexpr int HtmlHelpWindow = 13;
inline constexpr int HtmlHelpAlternativeUrl = 14;
inline constexpr int HtmlHelpFrame = 15;
inline constexpr int OverrideBackColor = 16;      // "Yes"/"No", empty is off
inline constexpr int BackColor = 17;              // colour number
inline constexpr int OverrideBackImage = 18;      // "Yes"/"No", empty is off
inline constexpr int BackImage = 19;              // file name
inline constexpr int IsExternalFile = 20;         // "Yes"/"No", empty is off
inline constexpr int ExternalFile = 21;           // file or address ("HTTP:", "www." are addresses)
inline constexpr int EditableHeading = 22;        // "Yes"/"No", empty is off
inline constexpr int GhostTopic = 23;             // "Y"/"N"
inline constexpr int QuickCompileOutputFile = 24;
inline constexpr int QuickCompileModifiedTime = 25;
inline constexpr int Unused26 = 26;
inline constexpr int QuickCompileRowModified = 27;
inline constexpr int HasExpandableParagraph = 28;  // "Yes"
inline constexpr int PageID = 29;                 // the row's ID, set by every topic save
inline constexpr int PopupSaverLogged = 30;
inline constexpr int DocNoNewPage = 31;           // "Y"/"N", empty is off
inline constexpr int AutoLinkIgnore = 32;         // "Y"/"N", empty is off
}  // namespace PageProp

// Translation project store: indexes 1 to 25.
namespace TrProjectProp {
inline constexpr int WordCountTopics = 1;
inline constexpr int WordCountPopups = 2;
inline constexpr int WordCountIndex = 3;
inline constexpr int WordCountVariables = 4;
inline constexpr int WordCountGeneralTexts = 5;
inline constexpr int WordCountDocumentation = 6;
inline constexpr int WordCountWebsite = 7;
inline constexpr int WordCountStrings = 8;
inline constexpr int WordCountDateTime = 9;
inline constexpr int WordCountDetails = 10;
inline constexpr int WordCountTotal = 11;
inline constexpr int LastStringsExportFile = 12;
inline constexpr int ExportTopics = 13;           // "Yes"/"No", empty is on
inline constexpr int ExportPopups = 14;           // empty is on
inline constexpr int ExportContents = 15;         // empty is on
inline constexpr int ExportIndex = 16;            // empty is on
inline constexpr int ExportVariables = 17;        // empty is on
inline constexpr int ExportDocumentation = 18;    // empty is on
inline constexpr int ExportStrings = 19;          // empty is on
inline constexpr int RightToLeft = 20;            // empty is off
inline constexpr int HtmlRightToLeft = 21;        // empty is off
inline constexpr int CascadeUseBase = 22;         // empty is on
inline constexpr int CascadeOtherLanguage = 23;   // language name
inline constexpr int CascadeBackup = 24;          // "No" turns it off
inline constexpr int ExportWebsite = 25;          // empty is on
}  // namespace TrProjectProp

// Translation page store: at least 101 items, 0 to 100.
namespace TrPageProp {
inline constexpr int Count = 101;
inline constexpr int Mark = 0;                    // "TrProps"
inline constexpr int Emptied5 = 5;
inline constexpr int Emptied6 = 6;
inline constexpr int Emptied7 = 7;
inline constexpr int EditableHeading = 22;        // "Yes"
inline constexpr int QuickCompileOutputFile = 24;
inline constexpr int QuickCompileModifiedTime = 25;
inline constexpr int LastSaved = 26;              // date-time text
inline constexpr int QuickCompileLastSaved = 27;
inline constexpr int EndMark = 100;               // "100"
}  // namespace TrPageProp

// Project store: indexes 0 to 220 (25, 43, 44, 59, 60, 62, 207 unused).
namespace ProjectProp {
inline constexpr int TranslateVariables = 0;      // "Yes"/"No", empty is off
inline constexpr int TranslateStrings = 1;        // empty is off
inline constexpr int TranslateWebsite = 2;        // empty is off
inline constexpr int TranslateDocumentation = 3;  // empty is off
inline constexpr int MergedHtmlHelp = 4;          // "Y"/"N", empty is off
inline constexpr int OpeningPageID = 5;           // read only
inline constexpr int InternationalCharset = 6;    // "Y"/"N", empty is off
inline constexpr int OutputFileName = 7;
inline constexpr int HelpTitle = 8;
inline constexpr int WinHelpImagesExternal = 9;   // "Y"/"N", empty is on
inline constexpr int BackgroundImage = 10;
inline constexpr int RightToLeft = 11;            // "Y"/"N", empty is off
inline constexpr int PdfBookmarks = 12;           // "Yes"/"No", empty is on
inline constexpr int LastStringsExportFile = 13;  // read only
inline constexpr int PdfExpandBookmarks = 14;     // empty is on
inline constexpr int SaveMark = 15;               // "R" after every Save All
inline constexpr int WinHelpPngToJpg = 16;        // "Y"/"N", empty is on
inline constexpr int DocFirstTopicNewPage = 17;   // "Y"/"N", empty is off
inline constexpr int PocketPcFile = 18;
inline constexpr int WebFullTextSearch = 19;      // "Yes"/"No", empty is off
inline constexpr int HasExpandableParagraph = 20; // "Yes"
inline constexpr int ExpandHiddenImage = 21;
inline constexpr int ExpandVisibleImage = 22;
inline constexpr int IndexChangedSinceCompile = 23;  // "Yes"/"No"
inline constexpr int NeverRead24 = 24;            // "N"
inline constexpr int Copyright = 26;
inline constexpr int WinHelpIcon = 27;
inline constexpr int BackColorNonscroll = 28;     // colour number
inline constexpr int BackColorScroll = 29;        // colour number
// What an empty or zero region colour (28, 29) stands for, in the editors and in the outputs alike.
inline constexpr unsigned DefaultBackColorNonscroll = 16750950;  // light blue
inline constexpr unsigned DefaultBackColorScroll = 16777215;     // white
inline constexpr int WinHelpBrowseButtons = 30;   // "Y"/"N", empty is off
inline constexpr int WinHelpCompilerFolder = 31;
inline constexpr int HtmlHelpCompiler = 32;
inline constexpr int PdfFile = 33;
inline constexpr int PdfDisplayAfterCompile = 34; // "Y"/"N", empty is on
inline constexpr int WebBoldHeadings = 35;        // "Yes"/"No", empty is off
inline constexpr int HtmlHelpCopyFolder = 36;
inline constexpr int HtmlHelpCopy = 37;           // empty is off
inline constexpr int WinHelpCopy = 38;            // empty is off
inline constexpr int WinHelpCopyFolder = 39;
inline constexpr int AutoSortIndex = 40;          // "Yes"/"No", empty is off
inline constexpr int DocHeadingsNewPage = 41;
inline constexpr int DocTopicsNewPage = 42;
inline constexpr int HelpSortIndex = 45;
inline constexpr int QuickCompile = 46;
inline constexpr int DocumentFile = 47;
inline constexpr int DocumentType = 48;           // "Print", "RTF", "PDF"
inline constexpr int WebHomePage = 49;            // "index.html"
inline constexpr int CompileTranslation = 50;     // "Y"/"N", empty is off
inline constexpr int HtmlNonscrollRegion = 51;    // "Y"/"N", empty is off
inline constexpr int HtmlBrowseButtons = 52;      // "Y"/"N", empty is off
inline constexpr int HtmlPopupKind = 53;          // "Html", "Text", "WinHelp", "Flyover"
inline constexpr int BrowseImagePrevious = 54;
inline constexpr int BrowseImageNext = 55;
inline constexpr int StringsImportPattern = 56;
inline constexpr int StringsExportPattern = 57;
inline constexpr int AutoBrowseSequence = 58;     // "Y"/"N", empty is off
inline constexpr int HtmlHelpDefaultWindow = 61;
inline constexpr int LastTranslationLanguage = 63;
inline constexpr int DefaultTopic = 64;
inline constexpr int HelpLanguage = 65;
inline constexpr int CharsetName = 66;
inline constexpr int DialogFontName = 67;
inline constexpr int DialogFontSize = 68;
inline constexpr int WinHelpDialogCharset = 69;
inline constexpr int FullTextSearch = 70;
inline constexpr int CompressCompiled = 71;
inline constexpr int DoubleByteCharsets = 72;
inline constexpr int MapFileBas = 73;
inline constexpr int MapFileConstantText = 74;
inline constexpr int MapFileConstantPrefix = 75;
inline constexpr int MapFileHh = 76;
inline constexpr int KeywordsTooLong = 77;        // "Y"
inline constexpr int HtmlHelpKeywordsFromHtml = 78;
inline constexpr int HtmlHelpBinaryIndex = 79;
inline constexpr int ContentsPlusMinus = 80;
inline constexpr int HtmlHelpStopListFile = 81;
inline constexpr int HtmlHelpBinaryContents = 82;
inline constexpr int HtmlHelpChiFile = 83;
inline constexpr int HtmlHelpDecompilation = 84;
inline constexpr int HtmlHelpNoFolders = 85;
inline constexpr int ContentsBackColor = 86;
inline constexpr int ContentsForeColor = 87;
inline constexpr int ContentsLines = 88;
inline constexpr int ContentsLinesFromRoot = 89;
inline constexpr int ContentsTrackSelection = 90;
inline constexpr int ContentsBorder = 91;
inline constexpr int ContentsDialogFrame = 92;
inline constexpr int ContentsFullRowSelect = 93;
inline constexpr int ContentsRaisedEdge = 94;
inline constexpr int ContentsSingleExpand = 95;
inline constexpr int ContentsShowSelectionAlways = 96;
inline constexpr int ContentsScrollBarLeft = 97;
inline constexpr int ContentsRightToLeft = 98;
inline constexpr int PocketPcVersion = 99;
inline constexpr int PocketPcAutoContents = 100;
inline constexpr int PocketPcContentsTopic = 101;
inline constexpr int PocketPcIndex = 102;
inline constexpr int PocketPcSearchKeywords = 103;
inline constexpr int PocketPcLinkFile = 104;
inline constexpr int PocketPcContentsTitleFont = 105;
inline constexpr int PocketPcContentsTitleSize = 106;
inline constexpr int PocketPcContentsTitleColor = 107;
inline constexpr int PocketPcContentsTitleStyle = 108;
inline constexpr int PocketPcContentsTitleAlign = 109;
inline constexpr int PocketPcDisplayAfterCompile = 110;
inline constexpr int PocketPcContentsItemsFont = 111;
inline constexpr int PocketPcContentsItemsSize = 112;
inline constexpr int PocketPcContentsItemsColor = 113;
inline constexpr int PocketPcContentsItemsStyle = 114;
inline constexpr int PocketPcContentsItemsAlign = 115;
inline constexpr int PocketPcIndexTitleFont = 116;
inline constexpr int PocketPcIndexTitleSize = 117;
inline constexpr int PocketPcIndexTitleColor = 118;
inline constexpr int PocketPcIndexTitleStyle = 119;
inline constexpr int PocketPcIndexTitleAlign = 120;
inline constexpr int PocketPcIndexItemsFont = 121;
inline constexpr int PocketPcIndexItemsSize = 122;
inline constexpr int PocketPcIndexItemsColor = 123;
inline constexpr int PocketPcIndexItemsStyle = 124;
inline constexpr int PocketPcIndexItemsAlign = 125;
inline constexpr int PocketPcImagesFolder = 126;
inline constexpr int PocketPcLinkContents = 127;
inline constexpr int PocketPcLinkIndex = 128;
inline constexpr int DuplicatedSearchWhat = 129;
inline constexpr int DuplicatedUsePartTranslated = 130;
inline constexpr int DuplicatedApplyPartTranslated = 131;
inline constexpr int DuplicatedApplyTranslated = 132;
inline constexpr int DuplicatedApplyNonscroll = 133;
inline constexpr int DuplicatedApplyTitles = 134;
inline constexpr int DuplicatedApplyKeywords = 135;
inline constexpr int DuplicatedApplyHelpText = 136;
inline constexpr int DuplicatedApplyStrings = 137;
inline constexpr int WordCountTopics = 138;
inline constexpr int WordCountPopups = 139;
inline constexpr int WordCountIndex = 140;
inline constexpr int WordCountVariables = 141;
inline constexpr int WordCountGeneralTexts = 142;
inline constexpr int WordCountDocumentation = 143;
inline constexpr int WordCountWebsite = 144;
inline constexpr int WordCountStrings = 145;
inline constexpr int WordCountDate = 146;
inline constexpr int WordCountDetails = 147;
inline constexpr int WordCountTotal = 148;
inline constexpr int AutoSave = 149;              // "Yes"/"No", empty is off
inline constexpr int RestorePointsKept = 150;     // number; empty or no number is 5
inline constexpr int DocFooterPosition = 151;
inline constexpr int DocHeaderPosition = 152;
inline constexpr int RtfSaveStyleNames = 153;
inline constexpr int PdfOptimise = 154;
inline constexpr int AutoLinkDefaultsStored = 155;
inline constexpr int AutoLinkTitles = 156;
inline constexpr int AutoLinkKeywords = 157;
inline constexpr int AutoLinkFirstOnly = 158;
inline constexpr int AutoLinkUrls = 159;
inline constexpr int AutoLinkEmail = 160;
inline constexpr int AutoLinkHtmlHelp = 161;
inline constexpr int AutoLinkWeb = 162;
inline constexpr int WebSearchRanking = 163;
inline constexpr int WebSearchShowRankingCaption = 164;
inline constexpr int WebSearchRankingCaption = 165;
inline constexpr int WebSearchPercent = 166;
inline constexpr int WebSearchWeightTitle = 167;
inline constexpr int WebSearchWeightKeywords = 168;
inline constexpr int WebSearchWeightText = 169;
inline constexpr int DocOptimise = 170;
inline constexpr int PdfLinks = 171;
inline constexpr int RtfEditableHeadings = 172;
inline constexpr int PdfEditableHeadings = 173;
inline constexpr int RtfBmpToJpg = 174;
inline constexpr int HtmlHelpBmpToJpg = 175;
inline constexpr int CsRemoveSpaces = 176;        // "Yes"/"No", empty is on
inline constexpr int CsSpacesToHyphen = 177;      // empty is off
inline constexpr int CsSpacesToUnderscore = 178;  // empty is off
inline constexpr int CsUpperCase = 179;           // empty is off
inline constexpr int CsLowerCase = 180;           // empty is off
inline constexpr int CsPrefix = 181;
inline constexpr int AutoLinkIgnoreNonscroll = 182;
inline constexpr int TemplatesFolder = 183;
inline constexpr int WxCopyHtb = 184;
inline constexpr int WxCopyFolder = 185;
inline constexpr int WxNonscrollRegion = 186;
inline constexpr int WxBrowseButtons = 187;
inline constexpr int WxSortIndex = 188;
inline constexpr int WxQuickCompile = 189;
inline constexpr int Unused190 = 190;
inline constexpr int DocNoHeadingTitles = 191;
inline constexpr int DocPageSize = 192;
inline constexpr int DocOrientation = 193;
inline constexpr int PdfMarginLeft = 194;
inline constexpr int PdfMarginRight = 195;
inline constexpr int PdfMarginTop = 196;
inline constexpr int PdfMarginBottom = 197;
inline constexpr int WebMacSupport = 198;
inline constexpr int PdfReduceImages = 199;
inline constexpr int CsHyphenAsSpace = 200;       // empty is off
inline constexpr int HtmlRightToLeft = 201;
inline constexpr int WebSsl = 202;
inline constexpr int ThemesFolder = 203;
inline constexpr int FlyoverTheme = 204;          // "Long Arrow Pale Blue"
inline constexpr int FlyoverPopups = 205;
inline constexpr int WebForceFrameSet = 206;
inline constexpr int RefreshTranslatedOnLoad = 208;   // "Yes"/"No", empty is off
inline constexpr int NotifyReferencedUnavailable = 209;  // empty is off
inline constexpr int StatusImagesFolder = 210;
inline constexpr int StatusImagesShown = 211;     // "Yes"/"No", empty is off
inline constexpr int StatusImageList = 212;
inline constexpr int DiacriticsToEntities = 213;
inline constexpr int EditorUnicodeOnly = 214;
inline constexpr int AdvancedUnicodeKeyboard = 215;
inline constexpr int TrEditorUnicodeOnly = 216;
inline constexpr int MapFilePas = 217;
inline constexpr int HtmlHeadText = 218;
inline constexpr int PocketPcUtf8 = 219;
inline constexpr int WxUnicodeContents = 220;
inline constexpr int Last = 220;
}  // namespace ProjectProp

}  // namespace zeruzi
