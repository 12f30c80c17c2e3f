// plini.h
//
// The settings object: folders of the open project and of every output, the
// path of the program settings file, the UI language and a few values the main
// window computes once at start-up. Plain fields, read and written directly.
// One instance, plIni, lives for the whole run so core code and tests can reach
// it without the main window; the main window fills it when it is created.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace zeruzi {

using TColor = int;

class TIniSettings {
 public:
  // Full path of the program settings file: settings folder + "ZeDaziSettings.ini".
  QString IniFile;
  QString Language;
  QString Version;
  // Folder of the open project database, with a trailing separator.
  QString CurrentProjectDataPath;
  // The project's name as the main window's project name field holds it; names
  // the per-project settings file. Set by the project store with the folder.
  QString ProjectName;
  QString DirWinHelp, DirSharedImages, DirTemplates, DirEditorImages, DirThemes, DirStatusImages;
  QString DirHtmlHelp, DirWeb, DirDoc, DirPDF, DirHtmlHelpImages, DirWebImages, DirPocketPC, DirPocketPCImages;
  QString CurrentTrProjectDataPath;
  QString DirTrWinHelp, DirTrSharedImages, DirTrWeb, DirTrWebImages, DirTrPocketPC, DirTrPocketPCImages;
  QString DirTrHtmlHelp, DirTrHtmlHelpImages, DirTrDoc, DirTrPDF;
  QString DefaultHtmlExtension = QStringLiteral(".html");
  QString MasterCssFile;
  QString MasterScript;
  QString TempImageBookmark, TempImageBookmarkID, TagBookmark;
  QString TempImagePage, TempImagePageID, TagPage;
  QString HHObjectID = QStringLiteral("hhctrl type=\"application/x-oleobject\"");
  QString HHClassID = QStringLiteral("clsid:adb880a6-d8ff-11cf-9377-00aa003b7a11");
  QString HHCodebase = QStringLiteral("hhctrl.ocx#Version=4,73,8412,0");
  QString WindowsCEVersion;
  // The code pages standing for the system's 8-bit and OEM code pages, from
  // "Preferences"/SystemCodePage and OemCodePage (ApplyCodePageSettings).
  int SystemCodePage = 1252;
  int OemCodePage = 437;

  // Carried with their stored defaults; no routine reads or writes them.
  QString DataPath, MetaNameContent, MetaName, MetaHttpEquivCharset, MetaHttpEquivContentType;
  bool Debug = false, CreatedOK = false, TableMainModified = false;
  QString HHParagraphTag;
  int PSDIndentLeft = 0, PSDIndentFirst = 0, PSDIndentRight = 0, PSDSpaceBefore = 0, PSDSpaceAfter = 0,
      PSDSpaceBetween = 0;
  quint8 PSDStyle = 0, PSDShading = 0, PSDColor = 0;
  bool PSDApplyParSettings = false, DBCSEnabled = false, DBCSOnlyNotAnsiChar = false, DBCSCalcCharWidth = false,
       DBCSNoWordWrapAtSpace = false, RemoveHiddenLink = false, RemoveHiddenText = false;
  int LastUIDa = 0, LastUIDb = 0;
  bool UseCharset = false, AllowInsertTrStrings = false, AllowInsertTrCnt = false, AllowInsertTrd = false,
       AllowInsertTrv = false, CompilingTranslation = false;
  int CompileRecordTimerInterval = 0;
  QString TranslationFilterLanguage;
  int HHTimeOut = 0;
  bool RulerInches = false;
  QString MainHelpFile;
  bool TranslatorOnly = false, DisableResourceChecking = false, ButtonCodeBusy = false, TrIsCurrentLanguageNew = false;
  int GoBackX = 0, GoBackY = 0, WpCurrentlyLoadedHelpID = 0, WpCurrentlyLoadedZeDaziID = 0;
  QString TrLastRevision, TrLastLanguage;
  TColor TrStatusColorUntranslated = 0, TrStatusColorTranslated = 0, TrStatusColorPartTranslated = 0;
  int SystemFontSize = 0;
  bool FontsUseCustom = false;
  int FontsCustomSize = 0;
  QString FontsCustomFontName;
  int FontsCustomCharset = 0;
  QString HHFileName, HHBackgroundGraphic, WindowsHHVersion;
  bool WindowsCE = false, CancelCompile = false, DisplayBackgroundImage = false, ConvertGifsJpgs = false,
       AutoSynchPastedText = false, RightClickHyperlinkEvent = false, PrefsPublishHelpIDs = false,
       ShowingGraphicOnRightClick = false, HtmlIgnorePopups = false;
  QString EmailServer;
  int EmailPort = 0;
  QString EmailAddress;
  QStringList PrefsVBAppend;
  QString PrefsVBPrefix, PrefsVBPrecede;
  bool PrefsVB = false, ShuttingDown = false, DblClickJumpFollows = false, AdvancedMenu = false;
  QString LastFindText;
  bool SaveOnExit = false, Advanced = false, CopyHelpToCopyCnt = false, TranslateMenu = false;
  bool RuntimeDebug = true;
  bool SpecialTools = false;
  int GraphicFilenameCursorPos = 0, LastPostedId = 0;
  bool ChangeTrapForCS = false;
  int DefaultTabSize = 0;
  bool UseFontRegistry = false, HtmlUseLongNames = false, HtmlConvertJumps = false;
  QString DictionaryName, LastInheritedFrom, LastCSChangeFrom, LastCSChangeTo;
  bool SynchBrowseIDs = false, TreeShowButtons = false, TreeShowLines = false;
  QString RunBeforeCompile, RunAfterCompile;
  bool DisplayImportMessage = false, GenerateHHFile = false;
  QDateTime StartTime, EndTime;

  // The bookmark and page-break marker images of the editors, from the folder
  // of the editor images.
  void SetMarkerImages(const QString& editorImagesFolder);
};

extern TIniSettings plIni;

// The style sheet named on the fourth line of the project properties memo,
// "TolmerHelp.css" when that line is empty or missing.
QString MasterCssFileFromMemo(const QStringList& memoLines);

}  // namespace zeruzi
