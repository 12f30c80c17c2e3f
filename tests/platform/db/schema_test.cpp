// schema_test.cpp
//
// The template databases made at build time: every table and column in the
// declared order (the exchange copies depend on it), the seed rows, integrity,
// and the upgrade statements finding everything already in place.
#include "platform/db/schema.h"

#include "db_fixture.h"
#include "platform/db/command.h"
#include "platform/db/errors.h"
#include "platform/db/upgrades.h"

#include <QFile>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace zdb {
namespace {

// section, table, "column:type …" in declared order. Types: c counter, i integer,
// b yes/no, d date, tN text(N), m memo, o binary.
struct GoldenTable {
  // The section of the schema script that the table belongs to. A template made without this
  // section is not expected to hold the table.
  const char* section;
  // The order of the entries counts, because the table names of a template are compared with them
  // as a list.
  const char* table;
  // Kept as one string with single blanks between the columns, so that a table is checked in one
  // comparison and a failure prints both lists side by side.
  const char* columns;
};
// Held apart from the schema script, so a column that is added, dropped, moved or retyped there
// fails the test until the same change is made here. A table without a counter, such as
// KeysTopics, has a hidden row key in the database; that column is not listed. The counter need
// not come first either: in Keys it is the third column.
const GoldenTable kGolden[] = {
    {"core", "Project", "Project:t50 Language:t100 BaseLanguage:b Created:d LastModified:d HtmlLastCompiled:d RtfLastCompiled:d NextHelpID:i NextPopupHelpID:i HpjCitationModified:d Notes:o Properties:o WholeRtf:o DetailFilter:o UserView:o PmFilter:o HhpOptions:o HhpFiles:o HhpMap:o HhpTextPopups:o HhpMergeFiles:o HhpAlias:o HhpInfoTypes:o HhpWindows:o HpjOptions:o HpjFiles:o HpjMap:o HpjConfig:o HpjWindows:o HpjAlias:o HpjOther:o HlpCntLinkFiles:o HlpCntIndexFiles:o HlpCntTabs:o HpjCitation:o VbAppend:o BuildTags:o HtmlHeader:o AutoLinkExceptions:o AutoLinkCustom:o AutoLinkInternetPrefixes:o AutoLinkEmailExtensions:o"},
    {"core", "Topics", "ID:c ParentID:i Sequence:i Title:t255 PageType:t1 ImageIndex:i ContextString:t255 HelpID:i SearchKeys:t255 BrowseID:t255 BrowseName:t255 ModifiedDateTime:d FileName:t255 HLPContentsJump:t255 CHMContentsJump:t255 MarkAsNew:b Filter:t255 Level:i MergeFile:t255 Completed:b PrimaryEditor:i PlainText:b ReadOnly:b ExternalOnly:b Version:t50 CompileFor:t255 Revised:b UserFlag:b UserField:t255 RtfNeedsWriting:b HtmlNeedsWriting:b RtfPrepared:b HtmlPrepared:b Properties:o Rtf:o RtfNonscroll:o Html:o HtmlNonscroll:o Plain:o Bookmarks:m RV:o RVNonscroll:o BuildTags:o ExcludeHtmlHelp:b ExcludeWinHelp:b ExcludeWebsiteHelp:b ExcludePrintable:b ExcludeRTF:b ExcludePDF:b ExcludePocketPC:b ExcludeEBook:b AuthorNotes:o ExcludeWxWidgets:b ReferencedProject:i ReferencedID:i StatusIndex:i"},
    {"core", "Popups", "ID:c ParentID:i Sequence:i Title:t255 PageType:t1 ImageIndex:i ContextString:t255 HelpID:i SearchKeys:t255 BrowseID:t255 BrowseName:t255 ModifiedDateTime:d FileName:t255 HLPContentsJump:t255 CHMContentsJump:t255 MarkAsNew:b Filter:t255 Level:i MergeFile:t255 Completed:b PrimaryEditor:i PlainText:b ReadOnly:b ExternalOnly:b Version:t50 CompileFor:t255 Revised:b UserFlag:b UserField:t255 RtfNeedsWriting:b HtmlNeedsWriting:b RtfPrepared:b HtmlPrepared:b Properties:o Rtf:o RtfNonscroll:o Html:o HtmlNonscroll:o Plain:o Bookmarks:m RV:o RVNonscroll:o BuildTags:o ExcludeHtmlHelp:b ExcludeWinHelp:b ExcludeWebsiteHelp:b ExcludePrintable:b ExcludeRTF:b ExcludePDF:b ExcludePocketPC:b ExcludeEBook:b AuthorNotes:o ExcludeWxWidgets:b ReferencedProject:i ReferencedID:i StatusIndex:i"},
    {"core", "Keys", "ParentID:i Sequence:i ID:c Keyword:t255 AlternatePage:t100 SortID:i Level:i SeeAlso:t255 Window:t255 Frame:t255 Comment:t255"},
    {"core", "KeysTopics", "Keyword:t100 ContextString:t255 Title:t255"},
    {"core", "Links", "LinkID:c LinkToCS:t255 LinkType:t1 HelpFile:t255 Window:t50 Frame:t50 LinkFromCS:t255 Bookmark:t100 HtmlPopupWidth:i"},
    {"core", "Styles", "StyleID:i ParentID:i StyleType:i StyleName:t50 Alignment:i BackgroundLeft:i BackgroundTop:i BackgroundRight:i BackgroundBottom:i BackgroundColor:i BaseStyleNo:i BiDiMode:i BorderLeft:i BorderTop:i BorderRight:i BorderBottom:i BorderColor:i BorderInternalWidth:i BorderStyle:i BorderVisibleLeft:b BorderVisibleTop:b BorderVisibleRight:b BorderVisibleBottom:b BorderWidth:i FirstIndent:i LeftIndent:i LineSpacing:i LineSpacingType:i NextParaNo:i OptionsNoWrap:b OptionsReadOnly:b OptionsStyleProtect:b OptionsDoNotWantReturns:b RightIndent:i SpaceAfter:i SpaceBefore:i BackColor:i PadLeft:i PadTop:i PadRight:i PadBottom:i CharScale:i Charset:t50 CharSpacing:i Color:i FontName:t50 HoverBackColor:i HoverColor:i Jump:b JumpCursor:i NextStyleNo:i OptionsHtmlCode:b OptionsRtfCode:b ProtectionStyle:b ProtectionModify:b ProtectionDelete:b ProtectionConcate:b ProtectionRVFInsert:b ProtectionDoNotAutoSwitch:b ProtectionParaStart:b ProtectionSticking:b Size:i StyleBold:b StyleItalic:b StyleUnderline:b StyleStrikeout:b StyleExOverline:b StyleExAllCaps:b Unicode:b VShift:i DefaultStyle:b OptionRtf:b OptionHtml:b General:m"},
    {"core", "Variables", "ID:c ParentID:i Variable:t255 Description:t255 ReplaceWith:o Modified:d PlainText:b"},
    {"core", "Windows", "ID:c Name:t255 Title:t255 BackColorNonscroll:i BackColorScroll:i Left:i Top:i Width:i Height:i WAutoSizeHeight:b WMaximizeWindow:b WKeepOnTop:b WBContents:b WBIndex:b WBHelpTopics:b WBFind:b WBPrint:b WBBack:b WBOptions:b WBBrowse:b HSavePosition:b HContentsWidth:i HShowButtonBarAndContents:b HOpenWithContentsClosed:b HAutoShowContents:b HSyncContentsAndTopics:b HShowSearchTab:b HShowAdvancedSearch:b HShowFavorites:b HBHideShow:b HBLocate:b HBBack:b HBForward:b HBStop:b HBRefresh:b HBHome:b HBFontZoom:b HBPrint:b HBOptions:b HBJump1:b HBJump2:b HHomeURL:t255 HJump1Caption:t255 HJump1URL:t255 HJump2Caption:t255 HJump2URL:t255 HSToolWindow:b HSDialogFrame:b HSPopup:b HSThickFrame:b HSBorder:b HSClientEdge:b HSStaticEdge:b HSHorizontalScroll:b HSVerticalScroll:b HSTransparent:b HSMazimizeBox:b HSMinimizeBox:b HSSystemMenu:b HSVisible:b HSOpenMinimized:b HSOpenMaximized:b HSTopmost:b HSLeftScrollBar:b HSRTLReadOrder:b HSRightAlignedText:b HSANoParentModify:b HSAAcceptFiles:b HSAContextHelp:b HSADisabled:b HSAClipSiblingWindow:b HSAClipChildWindows:b HSAChildWindow:b HSAControlParentWindow:b DefaultTopic:t255 ContentsFileName:t255 IndexFileName:t255 HDefaultTab:i"},
    {"core", "Conditions", "Condition:t25 Use:b Color:i Notes:o ID:c ParentID:i FontColor:i"},
    {"core", "Tasks", "ID:c ParentID:i Done:i Priority:i ToDo:t255 AssignedTo:t15 DateAdded:d DateDue:d DateCompleted:d"},
    {"core", "Website", "BackColor:t7 Width:i Activecolor:t7 LastVisitedColor:t7 TitleText:t255 TitleFont:t100 TitleSize:i TitleColor:t7 HeadingFont:t100 HeadingSize:i HeadingColor:t7 CopyrightText:t255 CopyrightFont:t100 CopyrightSize:i CopyrightColor:t7 ImageClosed:t255 ImageOpen:t255 ImageTopic:t255 RV:o TopBackColor:t7 TopBackImage:t255 ContentsImage:t255 IndexImage:t255 SearchImage:t255 UseContentsImage:b UseIndexImage:b UseSearchImage:b UseBackImage:b SUseBackImage:b SBackImage:t255 SBackColor:t7 SFont:t50 SSize:i SFontColor:t7 SPrefixNumbers:b SExactMatchBold:b SResultsUseBackImage:b SResultsBackImage:t255 SResultsBackColor:t7 IUseBackImage:b IBackImage:t255 IBackColor:t7 IFont:t50 ISize:i IFontColor:t7 ImagePosFromTop:i FrameBorder:b ID:c TopSectionHeight:i RVModified:d"},
    {"core", "Documentation", "IncludeFrontPage:b AddBlankAfterFP:b IncludeForewordPage:b AddBlankAfterForeword:b IncludeTOC:b AddBlankAfterTOC:b IncludeAppendix:b AddBlankAfterAppendix:b IncludeIndex:b AddBlankAfterIndex:b IncludeBackCover:b LeftM:i RightM:i TopM:i BottomM:i HeaderSpacing:i FooterSpacing:i TOCHFont:t50 TOCHSize:i TOCHStyleBold:b TOCHStyleItalic:b TOCHStyleUnderline:b TOCHColor:i TOCTFont:t50 TOCTSize:i TOCTStyleBold:b TOCTStyleItalic:b TOCTStyleUnderline:b TOCTColor:i TOCShowPageNumbers:b TOCTrailingCharacter:t1 TOCTitle:t255 TOCTitleFont:t50 TOCTitleSize:i TOCTitleStyleBold:b TOCTitleStyleItalic:b TOCTitleStyleUnderline:b TOCTitleAlign:i TOCTitleColor:i UseExistingNonscroll:b HTHFont:t50 HTHSize:i HTHColor:i HTHStyleBold:b HTHStyleItalic:b HTHStyleUnderline:b HTHAlignment:i HTHAddLine:b HTTFont:t50 HTTSize:i HTTColor:i HTTStyleBold:b HTTStyleItalic:b HTTStyleUnderline:b HTTAlignment:i HTTAddLine:b IncludePageNumbers:b PageNumberFormat:t255 PNShowInHeader:b PNFont:t50 PNSize:i PNColor:i PNStyleBold:b PNStyleItalic:b PNStyleUnderline:b PNAlignment:i KTitle:t255 KFont:t50 KSize:i KColor:i KStyleBold:b KStyleItalic:b KStyleUnderline:b KAlignment:i KUseAlphabeticalHeadings:b KAHFont:t50 KAHSize:i KAHColor:i KAHStyleBold:b KAHStyleItalic:b KAHStyleUnderline:b KWFont:t50 KWSize:i KWColor:i KWStyleBold:b KWStyleItalic:b KWStyleUnderline:b NoLinesAfterHeadingTitle:i NoLinesAfterTopicTitle:i TextAfterHelpText:t255 TextAfterHelpTextAlignment:i AfterHTAddHLine:b BlankLinesAfterHT:i PDFTitle:t255 PDFSubject:t255 PDFAuthor:t255 PDFCreator:t255 PDFKeywords:t255 PDFCompress:b PDFDisplaySinglePage:b PDFDisplayTwoPages:b PDFShowFullScreen:b PDFShowOutline:b PDFShowThumbs:b PDFHideToolbar:b PDFHideMenubar:b PDFHideNav:b PDFFitWindow:b PDFUseProtection:b PDFKey40:b PDFKey128:b PDFPreventPrinting:b PDFPreventModifying:b PDFPreventCopying:b PDFPreventAnnotations:b PDFPassword:t255 PDFCenterWindow:b PDFNonEmbeddedFonts:o FrontCover:o BackCover:o Foreword:o TOC:o Header:o Footer:o Appendix:o Extras:o HelpText:o ID:c FrontCoverModified:d BackCoverModified:d ForewordModified:d HeaderModified:d FooterModified:d AppendixModified:d"},
    {"core", "Strings", "ID:c ParentID:i StringID:t255 String:t255 Modified:d Notes:o"},
    {"core", "Images", "PageID:t20 ImageName:t255 Used:i ISize:i Missing:b"},
    {"core", "PreCompile", "PageID:t20 PDF:o PDFModified:d RTF:o RTFModified:d Printable:o PrintableModified:d WinHelp:o WinHelpModified:d Web:o WebModified:d CHM:o CHMModified:d"},
    {"core", "ProjectRegister", "ID:c ParentID:i ReferencedProject:t50 FolderPath:t255 FolderPath2:t255 DateAdded:d AvailableTopics:i UsedTopics:i AvailablePopups:i UsedPopups:i"},
    {"core", "Multi", "ID:c UserName:t255 TableName:t50 PageID:i Added:d"},
    {"core", "TranslatedProject", "Project:t50 TrLanguage:t100 LID:t10 FontName:t100 FontSize:i FontCharset:t20 ParentID:i ImageIndex:i Created:d LastModified:d HtmlLastCompiled:d RtfLastCompiled:d StatusProject:i StatusTopics:i StatusPopups:i StatusIndex:i StatusStrings:i StatusVariables:i StatusOverall:i OriginalHelpTitle:t255 TranslatedHelpTitle:t255 OriginalCopyright:t255 TranslatedCopyright:t255 Notes:o Properties:o HhpOptions:o HhpFiles:o HhpMap:o HhpTextPopups:o HhpMergeFiles:o HhpAlias:o HhpInfoTypes:o HhpWindows:o HpjOptions:o HpjFiles:o HpjMap:o HpjConfig:o HpjWindows:o HpjAlias:o HpjOther:o HlpCntLinkFiles:o HlpCntIndexFiles:o HlpCntTabs:o VbAppend:o BuildTags:o HtmlHeader:o RightToLeft:b HpjCitationOriginal:o HpjCitationTranslated:o HpjCitationModified:d"},
    {"core", "TrExportImportLog", "ID:c TrLanguage:t100 Added:d TrRevision:t5 Action:t50 Log:o"},
    {"core", "MigrateImages", "ID:c ImageName:t255 Alignment:t3"},
    {"core", "MigrateObjects", "ID:c ObjectType:t50 Caption:t255 Macro:t255 Lines:m"},
    {"translation", "TranslatedTopics", "ID:i ParentID:i Sequence:i TrLanguage:t100 TrRevision:t5 StatusIndex:i PageType:t1 ImageIndex:i OriginalTitle:t255 TranslatedTitle:t255 RVOriginal:o RVTranslation:o RVNonscrollOriginal:o RVNonscrollTranslation:o OriginalSearchKeys:t255 TranslatedSearchKeys:t255 ContextString:t255 HelpID:i FileName:t255 HLPContentsJump:t255 CHMContentsJump:t255 MarkAsNew:b MergeFile:t255 ReadOnly:b ExternalOnly:b BrowseID:t255 BrowseName:t255 TranslatedVersion:t50 Bookmarks:m BuildTags:o TranslationProperties:m ModifiedDateTime:d ReferencedProject:i ReferencedID:i CascadeLock:b ExcludeHtmlHelp:b ExcludeWinHelp:b ExcludeWebsiteHelp:b ExcludePrintable:b ExcludeRTF:b ExcludePDF:b ExcludePocketPC:b ExcludeEBook:b ExcludeWxWidgets:b Completed:b RtfNeedsWriting:b HtmlNeedsWriting:b Rtf:o RtfNonscroll:o RtfPrepared:b Html:o HtmlNonscroll:o HtmlPrepared:b"},
    {"translation", "TranslatedPopups", "ID:i ParentID:i TrLanguage:t100 TrRevision:t5 StatusIndex:i OriginalTitle:t255 TranslatedTitle:t255 RVOriginal:o RVTranslation:o SearchKeys:t255 ContextString:t255 HelpID:i FileName:t255 Filter:t255 PrimaryEditor:i PlainText:b Properties:o ReadOnly:b ExternalOnly:b TranslatedVersion:t50 BuildTags:o ModifiedDateTime:d ReferencedProject:i ReferencedID:i CascadeLock:b ExcludeHtmlHelp:b ExcludeWinHelp:b ExcludeWebsiteHelp:b ExcludePrintable:b ExcludeRTF:b ExcludePDF:b ExcludePocketPC:b ExcludeEBook:b ExcludeWxWidgets:b Completed:b CompileFor:t255 Revised:b UserFlag:b RtfNeedsWriting:b HtmlNeedsWriting:b Rtf:o RtfPrepared:b Plain:o Html:o HtmlPrepared:b TranslationProperties:m"},
    {"translation", "TranslatedKeys", "ID:i ParentID:i Sequence:i TrLanguage:t100 TrRevision:t5 StatusIndex:i KeywordOriginal:t255 KeywordTranslated:t255 AlternatePage:t100 SortID:i Level:i SeeAlso:t255 Window:t255 Frame:t255 Comment:t255"},
    {"translation", "TranslatedKeysTopics", "TrLanguage:t100 KeywordOriginal:t255 KeywordTranslated:t255 ContextString:t255 Title:t255"},
    {"translation", "TranslatedVariables", "ID:i ParentID:i TrLanguage:t100 TrRevision:t5 StatusIndex:i Variable:t255 Description:t255 ReplaceWithOriginal:o ReplaceWithTranslated:o Modified:d"},
    {"translation", "TranslatedStrings", "TrLanguage:t50 ID:i ParentID:i Modified:d StatusIndex:i TrRevision:t5 StringID:t255 OriginalString:t255 TranslatedString:t255 Notes:o CascadeLock:b"},
    {"translation", "TranslatedWindows", "TrLanguage:t50 ID:i ParentID:i TrRevision:t5 StatusIndex:i Name:t255 OriginalTitle:t255 TranslatedTitle:t255 OriginalHJump1Caption:t255 TranslatedHJump1Caption:t255 OriginalHJump2Caption:t255 TranslatedHJump2Caption:t255"},
    {"translation", "TranslatedWebsite", "TrLanguage:t50 TrRevision:t5 MiscStatusIndex:i TopStatusIndex:i BackColor:t7 Width:i Activecolor:t7 LastVisitedColor:t7 TitleTextTranslated:t255 TitleTextOriginal:t255 TitleFontOriginal:t100 TitleFontTranslated:t100 TitleSizeOriginal:i TitleSizeTranslated:i TitleColor:t7 HeadingFontOriginal:t100 HeadingFontTranslated:t100 HeadingSizeOriginal:i HeadingSizeTranslated:i HeadingColor:t7 CopyrightTextTranslated:t255 CopyrightTextOriginal:t255 CopyrightFontOriginal:t100 CopyrightFontTranslated:t100 CopyrightSizeOriginal:i CopyrightSizeTranslated:i CopyrightColor:t7 ImageClosed:t255 ImageOpen:t255 ImageTopic:t255 IFontOriginal:t50 IFontTranslated:t50 ISizeOriginal:i ISizeTranslated:i SFontOriginal:t50 SFontTranslated:t50 SSizeOriginal:i SSizeTranslated:i RVModified:d RVOriginal:o RVTranslated:o"},
    {"translation", "TranslatedDocumentation", "TrLanguage:t50 TrRevision:t5 MiscStatusIndex:i FrontCoverStatusIndex:i ForewordStatusIndex:i AppendixStatusIndex:i BackCoverStatusIndex:i PDFStatusIndex:i IncludeFrontPage:b AddBlankAfterFP:b IncludeForewordPage:b AddBlankAfterForeword:b IncludeTOC:b AddBlankAfterTOC:b IncludeAppendix:b AddBlankAfterAppendix:b IncludeIndex:b AddBlankAfterIndex:b IncludeBackCover:b LeftM:i RightM:i TopM:i BottomM:i HeaderSpacing:i FooterSpacing:i TOCHFont:t50 TOCHSize:i TOCHStyleBold:b TOCHStyleItalic:b TOCHStyleUnderline:b TOCHColor:i TOCTFont:t50 TOCTSize:i TOCTStyleBold:b TOCTStyleItalic:b TOCTStyleUnderline:b TOCTColor:i TOCShowPageNumbers:b TOCTrailingCharacter:t1 TOCTitleTranslated:t255 TOCTitleOriginal:t255 TOCTitleFont:t50 TOCTitleSize:i TOCTitleStyleBold:b TOCTitleStyleItalic:b TOCTitleStyleUnderline:b TOCTitleAlign:i TOCTitleColor:i UseExistingNonscroll:b HTHFont:t50 HTHSize:i HTHColor:i HTHStyleBold:b HTHStyleItalic:b HTHStyleUnderline:b HTHAlignment:i HTHAddLine:b HTTFont:t50 HTTSize:i HTTColor:i HTTStyleBold:b HTTStyleItalic:b HTTStyleUnderline:b HTTAlignment:i HTTAddLine:b IncludePageNumbers:b PageNumberFormat:t255 PageNumberFormatTranslated:t255 PNShowInHeader:b PNFont:t50 PNSize:i PNColor:i PNStyleBold:b PNStyleItalic:b PNStyleUnderline:b PNAlignment:i KTitleTranslated:t255 KTitleOriginal:t255 KFont:t50 KSize:i KColor:i KStyleBold:b KStyleItalic:b KStyleUnderline:b KAlignment:i KUseAlphabeticalHeadings:b KAHFont:t50 KAHSize:i KAHColor:i KAHStyleBold:b KAHStyleItalic:b KAHStyleUnderline:b KWFont:t50 KWSize:i KWColor:i KWStyleBold:b KWStyleItalic:b KWStyleUnderline:b NoLinesAfterHeadingTitle:i NoLinesAfterTopicTitle:i TextAfterHelpText:t255 TextAfterHelpTextAlignment:i AfterHTAddHLine:b BlankLinesAfterHT:i PDFTitleOriginal:t255 PDFTitleTranslated:t255 PDFSubjectOriginal:t255 PDFSubjectTranslated:t255 PDFAuthor:t255 PDFCreator:t255 PDFKeywordsOriginal:t255 PDFKeywordsTranslated:t255 PDFCompress:b PDFDisplaySinglePage:b PDFDisplayTwoPages:b PDFShowFullScreen:b PDFShowOutline:b PDFShowThumbs:b PDFHideToolbar:b PDFHideMenubar:b PDFHideNav:b PDFFitWindow:b PDFUseProtection:b PDFKey40:b PDFKey128:b PDFPreventPrinting:b PDFPreventModifying:b PDFPreventCopying:b PDFPreventAnnotations:b PDFPassword:t255 PDFCenterWindow:b PDFNonEmbeddedFonts:o FrontCoverOriginal:o FrontCoverTranslated:o FrontCoverModified:d BackCoverOriginal:o BackCoverTranslated:o BackCoverModified:d ForewordOriginal:o ForewordTranslated:o ForewordModified:d TOC:o HeaderOriginal:o HeaderTranslated:o HeaderModified:d FooterOriginal:o FooterTranslated:o FooterModified:d AppendixOriginal:o AppendixTranslated:o AppendixModified:d Extras:o HelpText:o HeaderStatusIndex:i FooterStatusIndex:i"},
    {"translation", "TranslatedRevisions", "TrLanguage:t100 Added:d ModifiedDateTime:d Log:o Notes:o TrRevision:t5"},
    {"translation", "TranslatedStatus", "TrLanguage:t100 GeneralTitles:i VR:i VA:i VG:i WR:i WA:i WG:i TopicsR:i TopicsA:i TopicsG:i PopupsR:i PopupsA:i PopupsG:i IndexR:i IndexA:i IndexG:i StringsR:i StringsA:i StringsG:i"},
    {"translation", "TranslatedPreCompile", "PageID:t20 PDF:o PDFModified:d RTF:o RTFModified:d Printable:o PrintableModified:d WinHelp:o WinHelpModified:d Web:o WebModified:d CHM:o CHMModified:d"},
    {"translation", "CheckProject", "Project:t50 Language:t100"},
};

// Turns a column as the connection reports it into the notation of kGolden, so that a text column
// of 255 characters gives t255 and a yes/no column gives b.
QString Notation(const ColumnInfo& c) {
  switch (c.kind) {
    // Telling c from i matters: ID is an auto-number in Topics but a plain integer in
    // TranslatedTopics.
    case FieldKind::AutoInc: return u"c"_s;
    case FieldKind::Integer: return u"i"_s;
    case FieldKind::Boolean: return u"b"_s;
    case FieldKind::DateTime: return u"d"_s;
    // The size is part of the notation, so a text column whose length changes from 50 to 100 is
    // reported as well.
    case FieldKind::WideString: return u"t"_s + QString::number(c.size);
    case FieldKind::WideMemo: return u"m"_s;
    case FieldKind::Blob: return u"o"_s;
    // No entry of kGolden uses this mark, so a column of another kind shows up as a mismatch.
    default: return u"?"_s;
  }
}

// The data folder is fixed when the tests are compiled, so the tests read the templates that the
// build made.
QString TemplatePath(const char* file) {
  return QString::fromUtf8(ZERUZI_PROGRAM_DATA_DIR) + u"/Templates/"_s + QLatin1String(file);
}

QString Pragma(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  // If the text cannot be prepared, s stays null. Stepping a null statement returns an error code
  // and not a row, so the result is then a null string.
  sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  // fromUtf8 copies the text, which must happen before the statement is finalized, because the
  // pointer from SQLite is invalid afterwards.
  QString out = sqlite3_step(s) == SQLITE_ROW ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) : QString();
  sqlite3_finalize(s);
  return out;
}

// Works on copies in the test's own folder, so that opening or changing a database does not touch
// the built templates that other tests read.
class TemplateTest : public test::DbTest {
 protected:
  // Copies a template and opens the copy on the shared connection db. The tests that go through
  // several templates close db before they ask for the next one.
  TADOConnection& OpenCopy(const char* file) {
    const QString copy = dir.filePath(QLatin1String(file));
    // QFile::copy does not overwrite an existing file, so a copy left from an earlier call has to
    // go first. When there is none, remove just returns false.
    QFile::remove(copy);
    EXPECT_TRUE(QFile::copy(TemplatePath(file), copy)) << TemplatePath(file).toStdString();
    // QFile::copy carries over the permissions of the source, so a read-only template would give a
    // copy that cannot be written.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    db.Open(copy);
    return db;
  }
};

// Compares each template with the part of kGolden that its sections select, in both directions: a
// missing table or column fails, and so does an extra one.
TEST_F(TemplateTest, EveryTableAndColumnInDeclaredOrder) {
  for (const TemplateFile& t : TemplateFiles()) {
    SCOPED_TRACE(t.fileName);
    OpenCopy(t.fileName);
    EXPECT_EQ(Pragma(db.Handle(), "PRAGMA integrity_check"), u"ok"_s);
    EXPECT_EQ(Pragma(db.Handle(), "PRAGMA application_id").toInt(), kApplicationId);
    // Write-ahead logging is recorded in the database file itself and would pass to each copy,
    // along with its extra files beside the database. The delete mode leaves a single file once
    // the journal is gone.
    EXPECT_EQ(Pragma(db.Handle(), "PRAGMA journal_mode"), u"delete"_s);
    QStringList expectedTables;
    for (const GoldenTable& g : kGolden) {
      // A template may be built from some of the sections only; tables from other sections are
      // passed over here and so must be absent in the check of the table names below.
      if (!t.sections.contains(QLatin1String(g.section))) continue;
      // Collected in the order of kGolden, for the comparison of the whole list after the loop.
      expectedTables << QLatin1String(g.table);
      const TableInfo* info = db.Table(QLatin1String(g.table));
      // An assertion and not an expectation, because the columns are read through this pointer
      // next.
      ASSERT_NE(info, nullptr) << g.table;
      QStringList have;
      // Hidden columns stay out. Otherwise a table without a counter would start with its row key
      // and differ from its entry in kGolden.
      for (const ColumnInfo& c : info->columns)
        if (!c.hidden) have << c.name + u':' + Notation(c);
      // Comparing the joined text checks names, kinds, sizes and order at once. The Keys table,
      // for example, must start with "ParentID:i Sequence:i ID:c".
      EXPECT_EQ(have.join(u' '), QLatin1String(g.columns)) << g.table;
    }
    // The lookups above find tables that are missing; this comparison also finds tables too many
    // and tables in the wrong order.
    EXPECT_EQ(db.GetTableNames(), expectedTables);
    // The next round opens another file on the same connection.
    db.Close();
  }
}

// Return packages copy "the first 41 fields" of translated topics and "the first
// 33" of translated popups: up to ExcludePDF and ExcludeEBook.
TEST_F(TemplateTest, ExchangeCopiesEndAtTheRightColumns) {
  // This template is checked because the positions must hold in the database used for imports,
  // whatever the other templates contain.
  OpenCopy("MasterImport.mdb");
  // Positions count from zero, so 40 is the 41st field. TranslatedTopics has no counter and
  // therefore a hidden row key in front; if GetFieldNames included it, ExcludePDF would move to 41
  // and the copy would end one column early.
  EXPECT_EQ(db.GetFieldNames(u"TranslatedTopics"_s).at(40), u"ExcludePDF"_s);
  // Position 32 is the 33rd field. A column inserted anywhere before it would shift the end of the
  // copy.
  EXPECT_EQ(db.GetFieldNames(u"TranslatedPopups"_s).at(32), u"ExcludeEBook"_s);
  // Notes is the tenth field, and CascadeLock is the one column after it.
  EXPECT_EQ(db.GetFieldNames(u"TranslatedStrings"_s).at(9), u"Notes"_s);
}

// Checks the rows that a new project starts with, on the template that includes the seed section.
TEST_F(TemplateTest, ProjectTemplateHoldsTheSeedRows) {
  OpenCopy("MasterDatabase.mdb");
  auto project = DataSet(u"select * from Project"_s);
  // The fields below are read from the current row, so the test stops here when there is none.
  ASSERT_EQ(project->RecordCount(), 1);
  EXPECT_EQ(project->FieldByName(u"Project"_s).AsString(), u"New Project"_s);
  // The two counters start at different values, 10000 and 1, so a seed row that mixed them up
  // would fail.
  EXPECT_EQ(project->FieldByName(u"NextHelpID"_s).AsInteger(), 10000);
  EXPECT_EQ(project->FieldByName(u"NextPopupHelpID"_s).AsInteger(), 1);
  // The field must be null and not merely empty: the seed row leaves it without a value.
  EXPECT_TRUE(project->FieldByName(u"Properties"_s).IsNull());
  auto windows = DataSet(u"select * from Windows"_s, u"dsW"_s);
  ASSERT_EQ(windows->RecordCount(), 1);
  EXPECT_EQ(windows->FieldByName(u"Name"_s).AsString(), u"Main"_s);
  EXPECT_EQ(windows->FieldByName(u"BackColorNonscroll"_s).AsInteger(), 16750950);
  // Yes/no columns default to 0, so a true value here has to come from the seed row.
  EXPECT_TRUE(windows->FieldByName(u"HSThickFrame"_s).AsBoolean());
  // The counterpart to the line above: not all of the window's style flags are set.
  EXPECT_FALSE(windows->FieldByName(u"HSPopup"_s).AsBoolean());
  // These two tables hold a single row of settings, which has to exist before it can be edited.
  EXPECT_EQ(DataSet(u"select * from Website"_s, u"w"_s)->RecordCount(), 1);
  EXPECT_EQ(DataSet(u"select *  from Documentation"_s, u"d"_s)->RecordCount(), 1);
  auto styles = DataSet(u"select * from Styles order by StyleName"_s, u"dsStyles"_s);
  // The filter is written with Jet's True, which must work here as it does in a statement.
  styles->SetFilter(u"DefaultStyle=True"_s);
  // Setting the text alone does not filter; this switches it on. RecordCount then counts the rows
  // that pass.
  styles->SetFiltered(true);
  // Two styles are marked as default, however many other styles the seed holds.
  EXPECT_EQ(styles->RecordCount(), 2);
  // A new project has settings and styles but no topics yet.
  EXPECT_EQ(DataSet(u"select * from Topics"_s, u"t"_s)->RecordCount(), 0);
}

// Every upgrade statement on a template that already holds its table changes
// nothing: each ADD COLUMN and CREATE TABLE fails with its "already exists" text.
TEST_F(TemplateTest, UpgradeStatementsFindEverythingInPlace) {
  struct File {
    const char* name;
    // Statements to run on a copy of this template, in this order and on one connection.
    QStringList statements;
  };
  // The statements from upgrades.h are used as they are, so a statement added to one of these
  // functions is tested without a change here. The ones appended below are spelled out in the
  // test.
  QStringList project = AutoLinkStatements() + PreCompileStatements() + ImagesStatements() + ProjectRegisterStatements();
  // Two tables and eight columns give 16 statements, such as "ALTER TABLE Topics ADD COLUMN
  // ExcludeHtmlHelp LOGICAL". Both tables have these columns in kGolden.
  for (const char* t : {"Topics", "Popups"})
    for (const char* c : {"ExcludeHtmlHelp LOGICAL", "ExcludeWinHelp LOGICAL", "ExcludeEBook LOGICAL", "AuthorNotes OleObject",
                          "ExcludeWxWidgets LOGICAL", "ReferencedProject Integer", "ReferencedID Integer", "StatusIndex Integer"})
      project << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(QLatin1String(t), QLatin1String(c));
  project << u"ALTER TABLE Variables ADD COLUMN PlainText LOGICAL"_s << u"ALTER TABLE Strings ADD COLUMN Notes OleObject"_s;
  QStringList translation;
  // Two tables and five columns give ten statements for the translation tables.
  for (const char* t : {"TranslatedTopics", "TranslatedPopups"})
    for (const char* c : {"ExcludeHtmlHelp LOGICAL", "ExcludeWxWidgets LOGICAL", "ReferencedProject Integer",
                          "ReferencedID Integer", "CascadeLock LOGICAL"})
      translation << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(QLatin1String(t), QLatin1String(c));
  // The type is written here as Logical and above as LOGICAL; type names must be read without
  // regard to case.
  translation << u"ALTER TABLE TranslatedStrings ADD COLUMN CascadeLock Logical"_s
              << u"ALTER TABLE TranslatedStrings ADD COLUMN Notes OleObject"_s;
  // The pairing matters: a statement sent to the template without its table would fail for the
  // missing table and not because the column already exists.
  const File files[] = {{"MasterDatabase.mdb", project}, {"TrMaster.mdb", translation}};
  for (const File& f : files) {
    OpenCopy(f.name);
    // Joins the stored CREATE TABLE texts, so an added column or table changes the string. Indexes
    // are left out by the type filter, which means that an index made for a primary key does not
    // count as a change here.
    const QString schemaBefore = Pragma(db.Handle(), "SELECT group_concat(sql, ';') FROM sqlite_schema WHERE type='table'");
    TADOCommand cmd(nullptr, u"dsCommand"_s);
    cmd.SetConnection(&db);
    for (const QString& s : f.statements) {
      SCOPED_TRACE(s.toStdString());
      cmd.SetCommandText(s);
      // Statements with a primary key are the exception: they must succeed when run again. On a
      // counter, for instance, ADD PRIMARY KEY has nothing to do.
      if (s.contains(u"PRIMARY KEY"_s)) {
        EXPECT_NO_THROW(cmd.Execute());
        continue;
      }
      // The remaining statements must fail. One that succeeds has added something the template
      // lacked, and this is reported without ending the loop.
      try {
        cmd.Execute();
        ADD_FAILURE() << "statement succeeded";
      } catch (const EDatabaseError& e) {
        // The text of the message is checked because an error of another kind, such as a missing
        // table or a syntax error, would otherwise pass as well.
        EXPECT_TRUE(e.Message().contains(u"already exists"_s)) << e.Message().toStdString();
      }
    }
    // Compared after the whole list has run, so it also covers the primary key statements, which
    // raised no error.
    EXPECT_EQ(Pragma(db.Handle(), "SELECT group_concat(sql, ';') FROM sqlite_schema WHERE type='table'"), schemaBefore);
    // OpenCopy opens the next template on the same connection.
    db.Close();
  }
}

// Covers an installation whose template file is gone: the database is made from the script
// compiled into the program, without the file from the build.
TEST_F(TemplateTest, MissingTemplateIsRecreatedFromTheCompiledScript) {
  // The test does not create this folder, so CreateTemplateFile has to do so.
  const QString folder = dir.filePath(u"Templates"_s);
  // The file name selects the sections of the script to run, which the checks below confirm.
  CreateTemplateFile(folder, u"TrMaster.mdb"_s);
  db.Open(folder + u"/TrMaster.mdb"_s);
  // CheckProject belongs to the translation section, so it must be there.
  EXPECT_TRUE(db.HasTable(u"CheckProject"_s));
  // Topics belongs to the core section. Finding it here would mean that the whole script ran and
  // not just the sections of this template.
  EXPECT_FALSE(db.HasTable(u"Topics"_s));
  // A name that is not among the templates has no sections to build from and must raise an error.
  EXPECT_THROW(CreateTemplateFile(folder, u"Other.mdb"_s), EDatabaseError);
}

// Two failures are covered: a target that already exists, and a script that breaks off halfway.
TEST_F(TemplateTest, CreateDatabaseFromScriptRefusesAndCleansUp) {
  const QString path = MakeDatabase();
  // The path holds a database already, which must be refused and not overwritten.
  EXPECT_THROW(CreateDatabaseFromScript(path, SchemaScript(), {u"core"_s}), EDatabaseError);
  const QString bad = dir.filePath(u"bad.mdb"_s);
  // The first CREATE TABLE succeeds and the second fails on the duplicate name, so the error comes
  // when part of the database has been written. The comment line in the script starts section x,
  // and the last argument selects it.
  EXPECT_THROW(CreateDatabaseFromScript(bad, u"-- @section x\nCREATE TABLE A (X TEXT(10));\nCREATE TABLE A (Y TEXT(10));\n"_s, {u"x"_s}),
               EDatabaseError);
  // A half-made file left under the final name could be taken for a finished database, and the
  // next attempt would be refused because the file exists.
  EXPECT_FALSE(QFileInfo::exists(bad));
  // The working file must be cleaned up as well.
  EXPECT_FALSE(QFileInfo::exists(bad + u".part"_s));
  // The project row, the default styles and the styles a new help page needs.
  EXPECT_EQ(ScriptStatements(SchemaScript(), {u"seed"_s}).size(), 13);
}

}  // namespace
}  // namespace zdb
