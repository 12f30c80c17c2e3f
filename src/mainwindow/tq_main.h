// tq_main.h
//
// TfrmMain: the main window. One class, its members grouped by the file that
// defines them: creation and layout (tq_main.cpp), the UI language and
// captions (tq_main_captions.cpp), menus, tabs and help (tq_main_menus.cpp),
// first show and project re-opening (tq_main_show.cpp), closing
// (tq_main_close.cpp), the application-wide error handler, activation,
// resizing and timers (tq_main_events.cpp), and the fading notice
// (tq_main_fade.cpp), the referenced projects and the pages taken from other
// projects (tq_main_referenced.cpp). The navigation trees, the page editors and the docked
// panes belong to other subsystems: the window gives them named places (tab
// sheets and panels below) and calls them through TfrmMainHooks.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "mainwindow/fade_notice.h"
#include "mainwindow/startup_rules.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QTableView;
class QSplitter;
class QTabWidget;
class QPlainTextEdit;
class QToolBar;
class QToolButton;

namespace zdb {
class TDataSetModel;
class TDataSet;
}

namespace zeruzi::spell {
class TSpellChecker;
class TThesaurus;
}

namespace zeruzi {

namespace rv {
class TCustomRichViewEdit;
class TRichViewEdit;
class TCustomRVData;
class TRichViewEditWidget;
class TRVControl;
class TRVAControlPanel;
}

class Tdm;
class Tdm2;
class TProjectCommands;
class TfrmProgress;
class TfrmFind;
class TfrmDeleteAll;
class TVTree;
struct TReplaceAllResult;
struct TFindHost;
struct TPageWindow;
struct TTemplateEditorServices;
class TfrmMainProps;
class TNavigationHistory;
struct TLinkCommandContext;
struct TTagEditorHost;
struct TImportHtmlHelpAnswer;
struct TImportWinHelpAnswer;
struct TImportHtmlFilesAnswer;
struct TImportWordAnswer;
class TfrmImportWord;
class TNavigationPanes;
class TOutputRegistry;
class TPageEditors;
class TTrPageViews;
class TTrDocPair;
class TRichTextCommands;
class TStructureWiring;
class TStyleCommands;
class TtqHotImage;
class THotSpots;
enum class TPageNotice;

// What the subsystems above the shell plug into the window. Each is optional;
// an empty one is skipped (and logged where the window would have relied on it).
struct TfrmMainHooks {
  // The flyover theme editor, shown modally over owner.
  std::function<void(QWidget* owner)> ShowFlyoverThemes;
  // Decorates the rich-text print component for one print or preview (the
  // page-number line; for a printout also its header and footer, a
  // translation's printout those of its language); dropping the token undoes it.
  std::function<std::shared_ptr<void>(QObject* printComponent, bool printout, const QString& language)> DecoratePrinting;
  // Id of the page focused in the contents tree, 0 when none.
  std::function<int()> FocusedContentsPageId;
  // Node counts for the tab captions "Contents (n)" and "Popups (n)".
  std::function<int()> ContentsNodeCount;
  std::function<int()> PopupsNodeCount;
  // After the command line's project opened: select the page a second
  // instance was asked for, or run the compile settings file.
  std::function<void(const TInstanceArguments& args)> OpenRequestedPage;
  std::function<void(const QString& settingsFile)> CompileFromCommandLine;
  // The page editors are emptied before the window closes.
  std::function<void()> ClearAllEditors;
  // The docked forms set their captions again after a language change.
  std::function<void()> ReLoadOtherFormsInternationalStrings;
  // The left pane is about to switch between Contents and Popups (toPopups).
  std::function<void(bool toPopups)> LeftPaneChanging;
};

// The panels of the page-property panes that LoadControls docks; set by the
// page-properties subsystem when it creates its forms.
struct TPagePropertyPanels {
  QPointer<QWidget> pnlGeneral, pnlGeneralParent, btnPPTitle;
  QPointer<QWidget> pnlHtmlHelp, pnlHtmlHelpParent;
  QPointer<QWidget> pnlWinHelp, pnlWinHelpParent;
  QPointer<QWidget> pnlHTProps;
};

// The clipboard's content as plain text, as Paste as Plain Text inserts it.
QString ClipboardAsPlainText();

class TfrmMain : public QMainWindow {
  Q_OBJECT
 public:
  // FormCreate; args are the command-line arguments after the program name.
  explicit TfrmMain(const QStringList& args = {}, TfrmMainHooks hooks = {}, QWidget* parent = nullptr);
  ~TfrmMain() override;  // FormDestroy: tq_main_close.cpp

  TfrmMainHooks Hooks;
  TPagePropertyPanels PagePropertyPanels;
  TInstanceArguments Arguments;

  // --- creation (tq_main.cpp) ---
  void FormCreate();
  // Makes the given panel the only visible child of target, at its top left.
  static void DockPanel(QWidget* panel, QWidget* target);
  void LoadControls();
  void LoadRightToLeftSettings();
  void ApplyRightToLeft(bool rightToLeft);
  // The named command or menu; an unknown name is logged and throws
  // TUnknownCommand (unbuilt_commands.h), so the result is never null.
  QAction* Action(const QString& name) const;
  QMenu* Menu(const QString& name) const;

  // --- UI language and captions (tq_main_captions.cpp) ---
  void LoadInternationalStrings();
  // The Translations tab's language field and help tip in the UI language
  // (tq_main_translations.cpp).
  void LoadLanguagePanelCaptions();
  // The message panel over the main page control: shown with a caption while
  // long work runs (tq_main_translations.cpp); hiding says "Completed" for half a second first.
  void ShowMessagesPanel(const QString& caption);
  void HideMessagesPanel();
  QLabel* pnlMessages = nullptr;
  // Gives the commands made with a caption in the code their language's text,
  // and the items of every menu letters of their own, now and whenever a menu opens.
  void WatchMenuAccelerators();
  void ReLoadOtherFormsInternationalStrings();

  // --- menus, tabs and help (tq_main_menus.cpp) ---
  void mnuEditClick();
  void mnuProjectClick();
  void pcMainTabClick();
  void TogglebetweenHelpTextandTopicList1Click();
  void mnuHelpContentsClick();
  void mnuHelpSearchClick();
  void mnuAboutClick();
  // Tools > Product Updates: the version installed and where updates come from.
  void mnuProductUpdatesClick();
  void JvApplication1Hint(const QString& hint);
  // The recent projects at the bottom of the File menu (entries 1 to 10).
  void ShowRecentProjects(const QStringList& names);
  void btnSaveProjectClick();

  // --- the link dialog as a topic picker for other dialogs (tq_main_links.cpp) ---
  // Over a copy of the contents tree; caption empty keeps the dialog's own.
  // The link target on OK, nullopt on Cancel or without a project.
  std::optional<QString> PickTopic(const QString& caption, QWidget* owner);

  // --- first show (tq_main_show.cpp) ---
  void FormShow();
  // Unpacks TrData.zip of the program data folder into the settings folder's
  // "TrData" and returns the project path ("" and a warning when it fails).
  QString UnpackTranslatorPackage();
  // Opens the demo project: the one unpacked before (with the author's
  // changes), else the translator package unpacked afresh.
  bool OpenDemoProject();
  bool RecoverAtStart();

  // --- closing (tq_main_close.cpp) ---
  void btnExitClick();
  void FormCloseQuery();

  // --- events and timers (tq_main_events.cpp) ---
  void JvApplication1Exception(const std::exception& e);
  void FormActivate();
  // The stored size, place and maximised state, fitted to the first screen.
  void ApplyStoredPlacement();
  void FormResize();
  void splitScrollNonscrollResize();
  void timerResizeFixTimer();
  void Timer1Timer();

  // --- fading notice (tq_main_fade.cpp) ---
  // What the page editors call when the author types into a read-only page:
  // shows the notice and starts its fade, unless a notice already shows.
  void RequestFadeNotice();
  void ShowFadeMessage();
  void ShowFadingPanel();
  void PaintFadeFrame();
  // Frames painted so far in this fade (the worker's pace), for the notice's owner.
  int FadeFramesPainted() const { return FFadeFramesPainted; }
  TFadeWorker FadeWorker;

  // --- state read across the program ---
  bool BO_FormLoaded = false;
  bool Busy = false;                 // a page is being saved
  bool SaveCancelled = false;        // the page-saving question was answered with Cancel
  bool ActivatedOnce = false;
  bool DisableResizingCode = false;
  bool StepMessages = false;
  int CloseTopicHintsAfterXseconds = 3;
  bool LiveSpellingOn = true;        // "IDE"/EnableLiveSpelling as the project settings left it
  int HelpTextSplitter = 55;
  QString ScreenFont;
  int ScreenCharset = 1;
  QString TrSortOrder;
  QStringList CustomColors;          // "ColorA=FFFFFF" … "ColorP=000000"
  std::unique_ptr<Tdm> OwnedDm;      // the data module of the run
  std::unique_ptr<Tdm2> OwnedDm2;    // dm2: the slots of the referenced projects; freed before OwnedDm
  std::unique_ptr<TProjectCommands> Project;  // the project commands on it
  TfrmProgress* frmProgress = nullptr;
  TNavigationPanes* Navigation = nullptr;  // the trees of the left side; a child of the window
  TPageEditors* PageEditors = nullptr;     // rvNonscroll, rvScroll and the page core; a child of the window
  TTrPageViews* TrPages = nullptr;         // the translation trees and editors of the Help Text tab; a child
  const TOutputRegistry* Outputs = nullptr;  // what the Compile command can compile to; start-up's registry
  quint8 CompileAgain = 0;                 // the compile dialog's compile-again flag
  // The options dialog of a compile dialog's output tab ("WinHelp", "HtmlHelp",
  // "Website", "Doc", "PDF", "PocketPC"); start-up sets it, since the settings
  // dialogs sit above the window.
  std::function<void(const QString& tabName)> ShowOutputOptions;

  // --- page editors and the Compile command (tq_main_road.cpp) ---
  void CreatePageEditors();
  // The outputs of the run: the Compile command and a compile settings file
  // given on the command line use them.
  void UseOutputs(const TOutputRegistry& outputs);
  void mnuCompileClick();

  // --- compile again, compiled output and error logs (tq_main_compile_commands.cpp) ---
  void ConnectCompileCommands();
  void mnuCompileAgainClick();
  void btnDisplayCompiledHelpFileClick();  // the Display submenu opens: only outputs that exist
  void btnViewErrorLogClick();             // the error-log submenu opens: only logs that exist

  // --- page-properties panel (tq_main_props.cpp) ---
  // Creates the panel for the run, docks nothing yet (LoadControls does) and
  // connects it to the page core, the trees and Reset HelpIDs.
  void CreatePageProperties();
  void mnuResetHelpIDsClick();
  // The conditions manager for the Conditions command: afterwards the
  // panel's list follows and the page on screen is loaded again, so its
  // condition markers show the new names and colours.
  void ShowConditionsManager();
  // The condition the Condition Begin IF command inserts; 0 when cancelled.
  int ChooseConditionForMarker();
  TfrmMainProps* frmMainProps = nullptr;

  // --- referenced projects and pages of other projects (tq_main_referenced.cpp) ---
  // Project > Multi-Project Register.
  void mnuProjectRegisterClick();
  // The add-referenced-page wizard: topics when the contents tree shows on the
  // help-text tab, popups otherwise.
  void mnuPopAddaTopicfromanotherProjectClick();
  // File > Import > Pages from other Projects.
  void mnuImportPagesfromotherProjectsClick();
  // File > Import: the map file and WinHelp imports (tq_main_imports.cpp).
  void ConnectImportCommands();
  void mnuImportHMClick();

  // --- editing commands on the page editors (tq_main_editing.cpp) ---
  // The rich-text editor the Edit menu's editing commands and Format > Bold,
  // Italic, Underline act on: the focused one, else on the help-text tab the
  // page editor that last had the focus; nullptr when none.
  rv::TRichViewEditWidget* EditingTarget() const;
  // Enables the commands and checks Bold, Italic, Underline as that editor stands.
  void UpdateEditingCommands();
  void mnuEditUndoClick();
  void mnuEditRedoClick();
  void mnuEditCutClick();
  void mnuEditCopyClick();
  void mnuEditPasteClick();
  void mnuMainPasteAsPlainTextClick();
  void mnuEditSelectAllClick();
  void mnuFormatBoldClick();
  void mnuFormatItalicClick();
  void mnuFormatUnderlineClick();

  // --- the editor the author works in (tq_main_current_editor.cpp) ---
  // rvCurrent: the page editor (non-scrolling region or body) that last
  // received the focus; the body until one did; nullptr before the editors exist.
  rv::TRichViewEditWidget* rvCurrent() const;
  // Makes a page editor current; any other widget is ignored.
  void SetRvCurrent(rv::TRichViewEditWidget* view);
  // rvTrCurrent: the translation editor that last received the focus, set by
  // the translation workspace; nullptr while none has.
  rv::TRichViewEditWidget* rvTrCurrent() const;
  void SetRvTrCurrent(rv::TRichViewEditWidget* view);
  // rvCurrent on the help-text tab, rvTrCurrent on the translations tab, else nullptr.
  rv::TRichViewEditWidget* ActiveTabEditor() const;
  // The editor the formatting bar acts on: the translation editor that last
  // had the focus on the Translations tab (its body at first), else rvCurrent.
  rv::TRichViewEditWidget* FormatBarEditor() const;
  // The report file of the last Deal with Duplicated Text run.
  QString LastDuplicatedTextReport;

  // --- named styles, paragraph properties, style boxes, templates (tq_main_styles.cpp) ---
  void mnuFormatStyleGalleryClick();
  void mnuRefreshAllPagesClick();
  void mnuFormatParagraphClick();
  void mnuFormatClick();       // the Format menu opens: Horizontal Line only on a line
  void mnuFormatLineClick();   // Horizontal Line...
  void mnuTemplatesClick();
  // What the template editor takes from the project and this window.
  TTemplateEditorServices TemplateEditorServices();
  // The style, font and size boxes from the text at rvCurrent's caret.
  void RvScrollCurTextStyleChanged();
  void cmbFontSelect();
  void cmbSizesSelect();
  void cmbSSelect();
  // The style box from the master styles (after every rebuild).
  void FillStyleBox();
  // The topic in the editors takes the template pair's documents, its title
  // in place of "[Title]", and is saved; without bodyToo the body is kept.
  void FillFromTemplate(int pageId, const QString& templateFile, const QString& title, bool bodyToo = true);
  void FillNewPopup(int popupId, const QString& title);
  // Asks before a text style goes over links of the selection; false on No.
  bool ConfirmStyleOverLinks(rv::TCustomRichViewEdit& edit);
  QComboBox *cmbS = nullptr, *cmbFont = nullptr, *cmbSizes = nullptr;
  bool BO_UPDATING_STYLE_COMBOS = false;
  TStyleCommands* StyleCommands = nullptr;  // the cascade and the boxes; a child of the window

  // --- links in the page editors (tq_main_links.cpp) ---
  // Insert > Link (F4): makes a link of the selected text, or edits the link at the caret.
  void mnuInsertLinkClick();
  // The pictures and tag objects of a translated page just loaded answer a
  // double-click as on the Help Text tab (tq_main_translation_images.cpp).
  void AttachTranslationControlEvents(rv::TCustomRVData& data);
  // Ctrl+double-click on a link of a translated page: the caret goes to the
  // link's anchor when it is on the page shown.
  void FollowTranslatedLink(rv::TCustomRichViewEdit& editor);
  // Edit > Delete Link: the link item at the caret becomes plain text.
  void mnuEditUnlinkClick();
  // The context string of the page or popup in the editors.
  QString CurrentPageContextString() const;
  // Follows the link whose item carries tag (Ctrl+click, Ctrl+double-click):
  // a topic or popup is selected in its pane and loaded, an address opened.
  // recordPopup: a popup followed is recorded in the history too.
  void FollowLink(const QString& tag, bool recordPopup);
  // The page being left (the focused node of the shown pane) goes on top of the history.
  void LiveLinkTo();
  // A history entry (0 the newest): its page is selected and loaded; popups do nothing.
  void mnuPopNavBack0Click(int index);
  void ResetNavigationHistory();
  // Insert > Anchor: an anchor at the caret of the page body.
  void mnuInsertBookmarkClick();
  // An anchor in the page was clicked: Edit Anchor renames it, and the links
  // of this page to its old name follow.
  void btnBookmarkTemplateDblClick(rv::TRVControl* anchor);
  // The page editors' context menu, prepared each time it opens.
  QMenu* popRV = nullptr;
  void popRVPopup(rv::TRichViewEditWidget* view);
  // "Link to an Anchor on this Page": the selected text links to anchor name.
  void mnuPopLinkAnchor0Click(const QString& name);
  std::shared_ptr<TNavigationHistory> NavigationHistory;
  QMenu* popLinkNavBack = nullptr;
  // --- spelling and the thesaurus (tq_main_spelling.cpp) ---
  // The dictionary of the interface language; hides the spelling commands without one.
  void ApplySpellingLanguage();
  void mnuSpellClick();
  // Every topic of the contents tree (or every popup) in turn.
  void mnuSpellAllPagesClick(bool popups);
  void SpellCheckTranslatedPages(bool popups);
  void mnuThesaurusClick();
  void mnuPopSpellSuggest1Click(QAction* item);
  void mnuPopSpellAddtoDictionaryClick();
  void mnuPopSpellIgnoreAllClick();
  // Null when no dictionary of the interface language is installed.
  std::shared_ptr<spell::TSpellChecker> SpellChecker;
  // The checker of the loaded translation's language (opened on first use,
  // again when another language loads); null when none is installed.
  spell::TSpellChecker* TranslationSpellChecker();
  std::shared_ptr<spell::TSpellChecker> TrSpellChecker;
  QString TrSpellLanguage;
  std::shared_ptr<spell::TThesaurus> Thesaurus;
  QString ThesaurusFiles;
  // --- keyword dialogs (tq_main_keywords.cpp) ---
  // "Add as a Keyword" of the page editors' menu.
  void mnuPopAddKeywordClick();
  // --- the page saved to files and loaded from XML (tq_main_page_forms.cpp) ---
  // Save As of one kind: "HTML", "RTF", "TQT" (template pair) or "RVF".
  void mnuPopSaveAsClick(const QString& kind);
  void mnuPopSaveXMLClick();
  void mnuLoadXMLClick();
  // --- the XML tab beside the page editors (tq_main_xml_view.cpp) ---
  // The XML tab chosen: its memo shows the page's XML, ready to be edited.
  void pcRtfTabClick();
  void fldXMLChange();
  void btnXMLCutClick();
  void btnXMLCopyClick();
  void btnXMLPasteClick();
  void btnXMLUndoClick();
  void btnXMLRedoClick();
  void btnXMLFindClick();
  void btnXMLReplaceClick();
  // Save Changes: the page is read again from the memo's XML.
  void btnSaveXMLClick();
  QPlainTextEdit* fldXML = nullptr;
  QToolButton* btnSaveXML = nullptr;
  // --- the editors' plain-text paste and the edit-field menu (tq_main_clipboard.cpp) ---
  // popEdit: Cut, Copy, Paste, Paste as Plain Text, Select All on the focused control.
  QMenu* popEdit = nullptr;
  void UseEditFieldMenu(QWidget* field);
  void mnuPCutClick();
  void mnuPCopyClick();
  void mnuPPasteClick(bool plainText);
  void mnuPSelectAllClick();
  // --- pictures in pages (tq_main_pictures.cpp) ---
  // Insert > Image: a picture file into the page editor the author works in.
  void mnuInsertImageClick();
  // The insert-image dialog, then the chosen picture as a page image at the
  // caret of editor, as one undoable step. A page editor's pictures get the
  // page's picture commands; a translation editor's come from the
  // translation's images folder and mark the translated page modified;
  // another editor's (the Global Changes snippet) stay plain pictures, which
  // the commands on the page editors never reach.
  void InsertPictureAtCaret(rv::TRichViewEditWidget* editor, bool pageEditor);
  // The writable editor the picture commands act on; nullptr while none is or a page is being saved.
  rv::TRichViewEditWidget* PictureTarget() const;
  // One of the translated page's two editors (rvTrNonscroll, rvTrScroll).
  bool IsTranslationEditor(const rv::TRichViewEditWidget* view) const;
  // Where a translated page's pictures live: DirTrSharedImages, or the project's when none is set.
  QString TrImagesFolder() const;
  void UpdatePictureCommands();
  // Before a paste into a page editor: pictures on the clipboard become files of the images folder.
  void SavePastedPicturesAsFiles();
  // The picture's own commands of its context menu (popImage), on the picture at the caret.
  void mnuPopResetImagetoOriginalSizeClick();
  void mnuPopRefreshImageClick();
  void mnuPopDeleteImageClick();
  void mnuPopReplaceImageClick();
  void mnuPopSaveImagetoanewnameClick();
  void mnuPopImagePropertiesClick();
  // The hotspot editor on the picture at the caret (tq_main_hotspots.cpp).
  void mnuPopEditHotSpotsClick();
  // Diagnosis > Convert all Images to JPGs (tq_main_convert_images.cpp).
  void ConvertallImagestoJPGs1Click();
  // The page image at the caret of the picture commands' editor (not in a table cell), or nullptr.
  TtqHotImage* CurrentPageImage(rv::TRichViewEditWidget** view, int* itemNo) const;
  // The picture commands of the translation editors' menu (tq_main_translation_images.cpp),
  // on the picture at the caret of rvTrCurrent (CurrentTrImage; nullptr when there is none
  // or the translated page may not change).
  void mnuPopTrDeleteImageClick();
  void mnuPopTrResetImagetoOriginalSizeClick();
  void mnuPopTrReplaceImageClick();
  TtqHotImage* CurrentTrImage(rv::TRichViewEditWidget** view, int* itemNo) const;

  // --- find and replace, several pages, word count, images report (tq_main_tools.cpp) ---
  void ConnectPageTools();
  void btnRvFindClick();
  void btnReplaceClick();
  void btnFindNextClick();
  void mnuDeleteMultiplePagesClick();
  void mnuWordCountClick();
  void mnuImagesReportClick();
  TfrmFind* frmFind = nullptr;            // created with the window, kept for the run
  TfrmDeleteAll* frmDeleteAll = nullptr;  // likewise
  // --- markers and HTML Help controls in pages (tq_main_markers.cpp) ---
  // Insert menu opening: Begin IF while no condition is open, else END IF.
  void mnuInsertClick();
  void mnuInsertConditionBeginIfClick();
  void mnuInsertConditionEndIfClick();
  // The HtmlHelp Control submenu: the tag editor (a prompt for an ALink
  // name), then a new tag object of the kind at the caret.
  void InsertHtmlHelpControl(const QString& kind);
  // A tag object double-clicked: its editor with its values; OK rewrites its lines.
  void tagTemplateDblClick(rv::TRVControl* tag);
  // Insert > Expandable Paragraph: the selected text shows and hides a new block below it.
  void mnuExpandableParagraphClick();
  // Tools > Variables: the variables manager.
  void mnuVariablesClick();
  // Insert > Variable: the chosen marker at the caret of the page editor.
  void mnuInsertVariableClick();
  // The hidden Insert > Button: a test macro button in the body.
  void mnuInsertButtonClick();
  // The condition whose begin marker was inserted last and not yet closed; 0 when none.
  int I_CONDITION_ID = 0;

  // --- notice panels in place of the editors (tq_main_notices.cpp) ---
  // Shows the panel of a notice (external page, heading without text, merge
  // entry, no pages yet) instead of the editors, or the editors for none.
  void ShowPageNotice(TPageNotice notice);
  // The heading notice's button: the focused heading becomes an editable page
  // and is loaded again as one.
  void btnMakeHeadingEditableClick();
  // Loads the heading again after it was made editable (filling an empty one
  // from the last template) or plain.
  void ShowHeadingAsEditable(int pageId, bool editable);
  QWidget *pnlNoticeExternal = nullptr, *pnlNoticeHeading = nullptr, *pnlNoticeMerge = nullptr,
          *pnlNoTopicsYet = nullptr;
  QPushButton* btnMakeHeadingEditable = nullptr;
  QLabel *labClickAddTopicBtn = nullptr, *labAddTopicMoreInfo = nullptr;
  TStructureWiring* Structure = nullptr;  // the structure commands in the window; a child of the window

  // --- the Index tab's keyword panels (tq_main_index.cpp) ---
  QLabel* labIndexCurrentKeyword = nullptr;
  QTableView* grdKeywordTopics = nullptr;  // the pages that use the keyword
  QGroupBox* grpIndexHtml = nullptr;
  QComboBox* fldIndexWindow = nullptr;
  QLineEdit *fldIndexFrame = nullptr, *fldIndexAlternateURL = nullptr, *fldIndexComment = nullptr;
  zdb::TDataSetModel* KeywordTopicsModel = nullptr;

  // --- the window's parts, named as the rest of the program knows them ---
  QTabWidget* pcMain;
  QWidget *tsContentsTopics, *tsIndexMain, *tsTranslations, *tsTasks;
  QSplitter* splitContents;
  QTabWidget* pcLeft;
  QWidget *tsC, *tsP, *tsLoading;
  QTabWidget* pcTopics;              // tabs hidden: tsHT (contents tree) or tsNav (navigation list)
  QWidget *tsHT, *tsNav;
  QWidget* pnlCntRight;
  QTabWidget* pcRtf;
  QWidget *tsRvEdit, *tsProperties, *tsXML;
  QWidget* pnlHTPropsParent;         // the page-properties panel docks here
  QWidget* pnlRvEdits;
  QSplitter* splitScrollNonscroll;
  QWidget* pnlPopupContainer;        // holds the non-scrolling editor rvNonscroll
  QWidget* pnlRvScrollContainer;     // holds the body editor rvScroll
  QSplitter* splitIndex;
  QWidget* pnlKeywordsContainer;     // the keyword tree vtI
  QTabWidget* pcIndexProperties;
  QSplitter* trMainSplitter;
  QWidget* pnlvtTrC;                 // the translation trees
  QTabWidget* pcTranslations;
  QWidget* tsZeDaziText;
  QWidget* pnlTasks;                 // the tasks grid gridTasks
  QLabel* labStatus;
  QToolBar* barMain = nullptr;       // the main toolbar: the menus' own commands (tq_main_bars.cpp)
  QLabel* statusShared;
  QLabel* statusEditConflict;
  QLabel* statusUnicode;
  QWidget* pnlFade;
  QLabel* labTopShadow;
  QLabel* labTopWhite;
  QLabel* imgFadeFrame;              // shows the frame being painted over the notice
  QTimer Timer1;
  QTimer timerResizeFix;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // tq_main.cpp
  void BuildLayout();
  void ReadProgramSettings();
  void PlaceWindow();
  void CreateDataModule();
  // tq_main_menus.cpp
  void BuildMenus();
  QAction* AddItem(QMenu* menu, const char* name, const char* caption, const char* key, const char* hintKey = nullptr,
                   const QKeySequence& shortcut = {}, bool visible = true);
  void AnswerShortcutWhileHidden(QAction* action);
  QMenu* AddMenu(QMenu* parent, const char* name, const char* caption, const char* key);
  // tq_main_bars.cpp
  void BuildMainToolbar();
  // The formatting bar's buttons, each showing a formatting command.
  void AddFormatBarButtons(QToolBar* bar);
  void BuildStatusBar();
  // The status bar's shared-project picture: the users' icon and their number.
  void ShowSharedUsers(int users, const QString& hint);
  // Disables the commands of the unbuilt-commands table with their hints;
  // again after a change of the UI language once the window is complete.
  void ApplyUnbuiltCommandTable();
  bool FUnbuiltApplied = false;
  // tq_main_referenced.cpp
  // Creates dm2, refreshes referenced pages when a project or a translation
  // language opens, and connects the commands above to their menu items.
  void CreateReferencedProjects();
  // tq_main_translations.cpp
  // Installs the translation language loader and connects the language manager.
  void CreateTranslationStore();
  // tq_main_translation_lists.cpp: the Windows, Index and Strings tabs of the
  // translation mode, filled after each language load and saved with Save All.
  void CreateTranslationLists();
  class TTrListTabs* TrLists = nullptr;
  // tq_main_translation_xml.cpp: the XML exchange commands of the translated
  // page editors, contents trees, lists and panes, and the strings tab's text
  // file export and import.
  void CreateTranslationXmlCommands(class TfrmMainTrList* windows, class TfrmMainTrList* index,
                                    class TfrmMainTrList* strings, class TfrmProjectStrings* projectStrings,
                                    QWidget* documentation, QWidget* variables);
  // The one shortcut menu of a translation list or pane, made and tied to
  // the right-click on first asking: every command of the list goes into it,
  // so a right-click opens one menu, never two on top of each other.
  QMenu* TranslationListMenu(QWidget* list, const char* name);
  void mnuPopTrExportToXMLClick();
  void mnuPopTrImportFromXMLClick();
  void ExportTranslationXml(int which);
  void ImportTranslationXml(int which);
  void btnExportStringsClick();
  void btnImportStringsClick();
  // Stores the translated page and the views before an exchange; false when
  // no language is open or the page could not be stored.
  bool StoreTranslationViews();
  // Loads the language again and returns to the page shown.
  void ReloadTranslationViews();
  class TfrmProjectStrings* TrStringsPane = nullptr;
  // Next and Previous on the list of the translation tab shown; false when
  // nothing moved (no list there, or at its end).
  bool StepTranslationList(bool forward);
  // tq_main_translation_nav.cpp: Next and Previous in the translation mode.
  void ConnectTranslationNavigation();
  void mnuTrNextClick(bool forward);
  // F9 on the Translations tab: the translated text and the list beside it.
  void ToggleTranslationTextAndList();
  // Delete Link of the translation editors' menu, and the link hint in the
  // status bar while the mouse is over a link of a translation editor.
  void mnuPopTrDeleteLinkClick();
  // Prints a translation list's rows as shown, without its header.
  void popTrTPrintTranslationListClick(TVTree& tree);
  void rvTrScrollMouseMove(rv::TRichViewEditWidget* view, QPoint pos);
  // The translated document pane with the keyboard focus (a variable, a
  // documentation part, the web site's top section), where a Translate
  // command acts; nullptr when none has it.
  class TTrDocPair* FocusedTranslationPane() const;
  // tq_main_machine_translation.cpp: machine translation through the
  // translation service (the Translate button of the Help Text tab, the
  // strings' Translate and Check, the Automated Translation submenu).
  void CreateMachineTranslation();
  void mnuPopTranslateTitleClick();
  void mnuPopTranslateHelpTextClick();
  void btnTranslateStringClick();
  void btnCheckTranslationClick();
  void mnuTranslationSettingsClick();
  void mnuTranslateAllStringsClick();
  class TfrmMainTrList* StringsTrList() const;
  class TfrmTranslatePanel* TranslatePanel();
  class TfrmTranslatePanel* pnlTranslate = nullptr;
  void mnuLanguageManagerClick();
  void mnuRevisionsClick();
  void mnuTrCascadeChangesClick();
  // tq_main_translation_commands.cpp: the translated page's commands on the
  // menus (unprotected editing, saving the translation as a project, …).
  void ConnectTranslationPageCommands();
  void mnuTrUnprotectClick();
  void mnuSaveTranslationToNewProjectClick();
  // The page editors' shortcut menu: Clear Protection Settings empties the
  // protection of the text style at the caret (shown only when it has any).
  void mnuClearProtectionSettingsClick();
  void UpdateClearProtectionItem();
  // Tools: the Windows viewer's remembered settings do not exist here; says so.
  void mnuClearHHDatClick();
  // tq_main_duplicated_text.cpp: Translations > Deal with Duplicated Text.
  void mnuTrDealwithDuplicatedTextClick();
  // tq_main_trexchange.cpp
  // Connects the commands that act on the loaded language's database.
  void CreateTranslationExchangeCommands();
  void mnuTrCompactandRepairClick();
  // Open the loaded language's compiled HTML Help file or its error log.
  void mnuTrDisplayCHMClick();
  void mnuTrViewHtmlHelpErrorLogClick();
  // The Display and error-log submenus show only the loaded language's files that exist.
  void mnuTrDisplayClick();
  void mnuTrViewErrorLogClick();
  // The Link Analyzer on the loaded language's pages.
  void mnuTrLinkAnalyzerClick();
  void mnuTrWordCountClick();
  // The translator's return package for the customer (the send dialog).
  void btnTrToCustomerClick();
  // Writes the loaded language's translator package (the export dialog).
  void mnuExportToTranslatorClick();
  // Merges a translator's return package into the loaded language.
  void mnuImportFromTranslatorClick();
  // False while the translation views are being refilled.
  bool BO_TR_LOADED = false;
  // After pages of other projects were added, imported, refreshed or
  // removed: the trees are read again, the help-text tab shows the popups
  // list (popups) or the contents tree, and the page pageId (the first when
  // it is gone or 0) is made current and loaded.
  void ReloadPagesAfterOtherProjects(bool popups, bool withKeywords, int pageId);
  // The page last worked on (project property 5), 0 when none.
  int PageLastWorkedOn() const;
  // tq_main_editing.cpp
  void ConnectEditingCommands();
  // tq_main_import_html_help.cpp
  // File > Import > HtmlHelp (CHM) Project: the wizard, then a new project
  // made from the template that the source is imported into.
  void ConnectHtmlHelpImport();
  void mnuImportCHMHtmlHelpProjectClick();
  // True when the wizard may close: the project was made (the import then
  // reports how it went); false when no project could be made.
  bool RunHtmlHelpImport(const TImportHtmlHelpAnswer& answer, QWidget* owner);
  // tq_main_import_winhelp.cpp
  // File > Import > WinHelp (HLP) Project: the wizard, then a new project made
  // from the template that the WinHelp sources are imported into.
  void ConnectWinHelpImport();
  void mnuImportWinHelpClick();
  // True when the wizard may close; false when no project was made (a failed
  // import takes back what it made).
  bool RunWinHelpImport(const TImportWinHelpAnswer& answer, QWidget* owner);
  // tq_main_import_documents.cpp: File > Import > Html Files and MS Office
  // Document into the open project or a new one.
  void ConnectDocumentImports();
  // Makes and opens the new project an import goes into; false (the reason shown) when it could not be made.
  bool MakeImportProject(const QString& name, const QString& title, const QString& folder);
  void mnuImportHtmlFilesClick();
  // True when the wizard may close (every file imported).
  bool RunHtmlFilesImport(const TImportHtmlFilesAnswer& answer, QWidget* owner);
  void mnuImportMSOfficeDocumentsClick();
  // True when the wizard may close (every page written).
  bool RunOfficeImport(const TImportWordAnswer& answer, TfrmImportWord& wizard);
  // tq_main_load_page.cpp: File > Load Page From > RTF Document and Html.
  void ConnectLoadPageFromFile();
  void mnuLoadPageFromFileClick(bool rtf);
  void RunEditingCommand(const char* handler, const std::function<void(rv::TRichViewEditWidget&)>& command);
  void ToggleFontStyle(const char* handler, quint8 style);
  // tq_main_richtext.cpp: Format > Bullets and Numbering, Insert > Page
  // Break and Horizontal Line, the table commands without a dialog.
  void ConnectRichTextCommands();
  void UpdateRichTextCommands(rv::TCustomRichViewEdit* edit);
  // The background command changed an editor's colour: on the page body, the page keeps it.
  void PageBackColourChosen(rv::TCustomRichViewEdit& edit);
  TRichTextCommands* FRichTextCommands = nullptr;  // owned by FEditingContext
  // tq_main_formatdialogs.cpp: the control panel through which the rich-text
  // commands open the formatting dialogs; owned by owner.
  rv::TRVAControlPanel* CreateFormatControlPanel(QObject* owner);
  // The control panel of the rich-text commands that ask the user or print.
  rv::TRVAControlPanel* FormatPanel = nullptr;
  // File > Print Page and Print Page Preview (tq_main_print_page.cpp).
  void ConnectPrintPage();
  void PrintCurrentPage(bool preview);
  // The printout's document file in the print preview, printed there or not;
  // false only when it cannot be read.
  bool PreviewPrintableDocument(const QString& fileName);
  // The print preview of a document in an editor of its own (a report, a revision's log).
  void PreviewEditorDocument(rv::TCustomRichViewEdit& document);
  // A report the program wrote (an RTF file: the word count, the link
  // analysis) in the print preview, printed or saved under another name from
  // there; false only when it cannot be read.
  bool PreviewReport(const QString& fileName);
  // tq_main_pictures.cpp
  void ConnectPictureCommands();
  void ConnectPictureMenu();
  // The handlers a page image gets when inserted or read from a page (end of a mouse resize).
  void AttachPictureEvents(TtqHotImage& image);
  // A document pane of the Documentation tab was loaded: its pictures come
  // from their files; in the translation a click selects a picture for
  // resizing and a resize draws it anew from its file.
  void ShowDocPanePictures(rv::TRichViewEdit& editor, bool translation);
  // The insert-image dialog (replace: "Select a New Image"), the file brought
  // into the images folder; its path there, or empty when nothing was chosen.
  // An SHG file's hotspots go into hotspots, when given.
  QString ChoosePictureForPage(bool replace, THotSpots* hotspots = nullptr, const QString& folder = QString());
  // The page image at itemNo shows the file at path at its natural size.
  bool PointPageImageAt(rv::TRichViewEditWidget& view, int itemNo, TtqHotImage& image, const QString& path);
  bool RunPictureCommand(const char* handler,
                         const std::function<void(rv::TRichViewEditWidget&, int, TtqHotImage&)>& command);
  // The same on the translation editors; the command says whether it changed the page.
  bool RunTrPictureCommand(const char* handler,
                           const std::function<bool(rv::TRichViewEditWidget&, rv::TCustomRichViewEdit&, int,
                                                    TtqHotImage&)>& command);
  QPointer<QWidget> FLastPageEditor;
  QPointer<QWidget> FTrCurrent;  // rvTrCurrent
  // The receiver of the signals that keep the commands' state; a member, so
  // it goes (and its connections with it) before the window's widgets do.
  std::unique_ptr<QObject> FEditingContext;
  // tq_main_clipboard.cpp
  void ConnectClipboardMenus();
  // tq_main_keywords.cpp
  void ConnectKeywordDialogs();
  // tq_main_page_forms.cpp
  void ConnectPageFormCommands();
  // tq_main_xml_view.cpp: the XML tab's bar and memo; a page loaded while
  // the tab shows is shown there in its turn.
  void BuildXmlView();
  void XmlViewFollowPage(TPageNotice notice);
  // The editors were just filled from a page XML (a file or the XML tab):
  // shown, marked modified and saved.
  void PageReadFromXml();
  // The page the memo's XML was taken from: popup or topic, and its id.
  bool FXmlViewPopup = false;
  int FXmlViewPageId = 0;
  // The title of the page in the editors (topic or popup row).
  QString PageTitleForExport() const;
  // tq_main_spelling.cpp
  void ConnectSpellingCommands();
  void UpdateSpellingMenuItems();
  void ValidateWordInEditors(const QString& word);
  // The spelling dialog over one editor; false when the author cancelled.
  bool SpellCheckEditor(rv::TRichViewEditWidget& view, bool fromStart, bool& cancelled);
  // tq_main_links.cpp
  void ConnectLinkCommands();
  // link tools: tq_main_link_tools.cpp
  void ConnectLinkTools();
  void mnuLinkAnalyzerClick();
  // The analysis of the project (language "") or of a loaded translation language.
  void RunLinkAnalyzer(const QString& translationLanguage);
  void mnuAutoLinkSettingsClick();
  void ShowAutoLinkSettings();
  // tq_main_styles.cpp
  void ConnectStyleCommands();
  // The page editor a link command acts on; nullptr (after the warning for a
  // read-only page) when none may be changed.
  rv::TRichViewEditWidget* LinkEditor(const char* handler);
  rv::TRichViewEditWidget* TranslationLinkEditor(const char* handler);
  // The context string of the translated topic shown; "" for a popup.
  QString TranslatedPageContextString() const;
  // Tells the author why the page on screen cannot be changed: referenced or locked.
  void ShowPageReadOnlyMessage();
  // Renames the body's anchors whose text is existing[i] to changed[i], and
  // the page's own links to them.
  void ApplyAnchorChanges(const QStringList& existing, const QStringList& changed);
  void ConnectLinkEvents(rv::TRichViewEditWidget* view);
  // The Links rows the page in the editors names by its tags: its own
  // project's for a referenced page (when that project is open), else null
  // for this project's table.
  zdb::TDataSet* CurrentPageLinks() const;
  void BuildEditorMenu();
  // What a link command needs of the window: the page's context string, the link colour, the dialog.
  std::unique_ptr<TLinkCommandContext> LinkContext();
  void ShowNavigationHistory();
  // tq_main_tools.cpp
  // The tree the find dialog walks: the popups list, the contents tree or the
  // navigation list as the help-text tab shows them; nullptr on other tabs.
  TVTree* FindTree() const;
  TVTree* FindTreeOrContents() const;
  void ShowFind(bool replace);
  // Selects and loads the page in its tree on the help-text tab; false when it is not there.
  bool GoToToolPage(bool popup, int id);
  // Walks the pages through the page core with progress and Cancel, then loads the tree's page again.
  TReplaceAllResult RunToolOverPages(TVTree& tree, bool popups, const QList<int>& ids,
                                     const std::function<bool(int)>& wanted,
                                     const std::function<int(const TPageWindow&, bool)>& work, const QString& title);
  void ReloadFocusedToolPage(TVTree& tree, bool popups);
  // Saves, then focuses the page in the tree as a click does (the tree saves
  // the page being left and loads this one); false when it is not there.
  bool FocusToolTreePage(TVTree& tree, int id);
  // What the find dialog's host is in both modes: the tree walked, its
  // editors (the body and the region) and where a hit is shown.
  void PrepareFindHost(TVTree& tree, bool popups, rv::TCustomRichViewEdit& body, rv::TCustomRichViewEdit& region,
                       rv::TRichViewEditWidget* bodyView, rv::TRichViewEditWidget* regionView);
  // tq_main_translation_find.cpp
  // The translated tree the find dialog walks on the Translations tab's Help
  // Text tab with a language loaded; nullptr elsewhere.
  TVTree* TranslationFindTree() const;
  void ShowTranslationFind(bool replace);
  // tq_main_translation_lists.cpp: with the strings tab in front, the host
  // gets its two grids for "Find Strings"; false (host untouched) elsewhere.
  bool PrepareStringsFind(TFindHost& host);
  // The Translations tab shows its Strings tab with a language loaded.
  bool StringsTabShown() const;
  // The document pane of the Documentation tab shown with a language loaded
  // (the header, footer or a cover text): Find, Replace, Copy and Paste act
  // on it. nullptr elsewhere and on the tabs without a document.
  TTrDocPair* DocumentationPane() const;
  // The find dialog searches that pane's translation, and only it.
  void PrepareDocumentationFind(TFindHost& host, TTrDocPair& pane);
  // The Find Other Fields search of the translated pages: the language's database and its trees.
  void PrepareTranslatedFieldFind(TFindHost& host);
  TReplaceAllResult RunToolOverTranslatedPages(TVTree& tree, bool popups, const QList<int>& ids,
                                               const std::function<bool(int)>& wanted,
                                               const std::function<int(const TPageWindow&, bool)>& work);
  bool PageHeldByAnotherAuthor(int id);
  // tq_main_markers.cpp
  void ConnectMarkerCommands();
  void InsertConditionMarker(bool begin);
  // The page editor a marker command acts on (focused), nullptr when none may be changed.
  rv::TRichViewEditWidget* MarkerEditor(const char* handler);
  // What an insertion or an edit of an object changed: the translated page
  // when view is a translation editor, else the page of the page editors.
  void MarkEditorChanged(rv::TRichViewEditWidget* view);
  TTagEditorHost TagEditorHost() const;
  // tq_main_notices.cpp
  void BuildNoticePanels();
  void LoadNoticeCaptions();
  // Once the structure commands and the page editors exist: deleting the last
  // page shows the empty-contents panel.
  void ConnectNoticePanels();
  // tq_main_commands.cpp
  // Once the panes, the structure commands and the page editors exist: their
  // buttons and menus, and the project commands' dialog and reload hooks.
  void ConnectPaneCommands();
  // tq_main_index.cpp
  void BuildIndexPanels();
  void LoadIndexCaptions();
  // Once the navigation panes exist: the keyword tree shows and reads the fields here.
  void ConnectIndexPanels();
  // tq_main_projecttools.cpp: Global Changes, Backup/Restore, Send Diagnostic Log.
  void ConnectProjectTools();
  void mnuFormatGlobalChangesClick();
  void ReopenProjectAfterTools();
  // tq_main_captions.cpp
  struct TCaptionEntry {
    QPointer<QObject> target;
    QString key, hintKey, englishCaption, englishHint;
  };
  std::vector<TCaptionEntry> FCaptions;
  void AddCaption(QObject* target, const QString& key, const QString& hintKey = {});
  static void ApplyCaptionEntry(const TCaptionEntry& entry);

  bool FShown = false;
  bool FOffScreen = false;
  bool FClosing = false;
  bool FCloseDone = false;
  bool FCompileConnected = false;
  QList<QImage> FadeFrames;
  int FadeFrameIndex = 0;
  int FFadeFramesPainted = 0;
};

// The main window of the run; nullptr before its creation and after its destruction.
extern TfrmMain* frmMain;
// True from closing (or a fatal start-up failure) to the end of the process.
extern bool BO_PROGRAM_CLOSING;
// The fading notice's text, set by the page loaders.
extern QString WS_FADE_MSG;

}  // namespace zeruzi
