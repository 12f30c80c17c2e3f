// tq_main_menus.cpp
//
// The main window's menus and tabs: building the main menu with its named
// items, standard shortcuts and caption keys; the rules applied when a menu
// opens or a main tab is clicked; the keyboard toggle between text and page
// list; the Help menu and the About box; the status line that shows the long
// part of every hint. The commands behind most items belong to other
// subsystems, which connect to the named actions (Action("mnuFileNewProject")).
#include "mainwindow/tq_main.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QStatusTipEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "compile/compiled_output.h"
#include "mainwindow/main_settings.h"
#include "app/program_help.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "mainwindow/navigation/page_hints.h"
#include "mainwindow/project_menu_rules.h"
#include "mainwindow/tq_splash.h"
#include "platform/ui/modal.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"
#include "store/tq_project.h"

namespace zeruzi {
namespace {

// One row of a menu table in BuildMenus. The rows are positional aggregates, so field order here
// is the order in every row: a new field belongs at the end with a default, otherwise the existing
// rows shift their values into the wrong fields.
struct TItem {
  // Becomes the action's object name, the handle that Action("...") looks up from other code.
  // Renaming a row therefore cuts its connections without any compile error, and two rows must not
  // share a name.
  const char* name;
  // Caption text in UTF-8, where "&" marks the accelerator letter: "Rena&me Project" answers to M
  // while the File menu is open.
  const char* caption;
  // Id of the interface text for the caption. Null means that no caption is registered, so the
  // item starts with, and keeps, the literal caption of its row unless other code sets another
  // text.
  const char* key;
  // Id of the hint text. It is read only when key is set as well, because both go to AddCaption in
  // one call; a hint beside a null key would be dropped.
  const char* hintKey;
  // An empty sequence, written {} in the rows, means no shortcut. A standard key such as
  // QKeySequence::Print also ends up empty where the platform binds nothing to it, and the item is
  // then built as if it had no key.
  QKeySequence shortcut;
  // Rows that leave this out are shown. A row ending in false still creates a full action that can
  // be found by name, triggered and shown later.
  bool visible = true;
};

// Shared by the catch blocks below. The text of the exception is read as UTF-8, the handler name
// as Latin-1, so handler names passed here should stay plain ASCII.
void LogHandlerError(const char* handler, const std::exception& e) {
  MainLog().LogError(QString::fromLatin1(handler) + QStringLiteral(" exception: ") + QString::fromUtf8(e.what()));
}

}  // namespace

// Without a parent the menu becomes a title in the menu bar, with one it becomes a submenu
// appended at the parent's current end. The caller therefore sets the position by when it calls
// this between its add calls.
QMenu* TfrmMain::AddMenu(QMenu* parent, const char* name, const char* caption, const char* key) {
  QMenu* menu = parent ? parent->addMenu(QString::fromUtf8(caption)) : menuBar()->addMenu(QString::fromUtf8(caption));
  menu->setObjectName(QString::fromLatin1(name));
  // A menu and the action that opens it are two objects, so they get two names: "mnuDisplay" is
  // the menu, "mnuDisplayItem" its entry. To hide or show a menu, change menuAction(), as
  // mnuProjectClick does.
  menu->menuAction()->setObjectName(QString::fromLatin1(name) + QStringLiteral("Item"));
  // A null key, as the View and Diagnosis menus pass, becomes a null string here, and AddCaption
  // is still called. This differs from AddItem, which makes no such call for a null key.
  AddCaption(menu, QString::fromLatin1(key));
  return menu;
}

QAction* TfrmMain::AddItem(QMenu* menu, const char* name, const char* caption, const char* key, const char* hintKey,
                           const QKeySequence& shortcut, bool visible) {
  auto* action = new QAction(QString::fromUtf8(caption), this);
  action->setObjectName(QString::fromLatin1(name));
  if (!shortcut.isEmpty()) {
    action->setShortcut(shortcut);
    // Adding the action to the window itself as well as to the menu ties its shortcut to the
    // window, so the key works without the menu being opened.
    addAction(action);
    if (!visible) AnswerShortcutWhileHidden(action);
  }
  action->setVisible(visible);
  menu->addAction(action);
  if (key) AddCaption(action, QString::fromLatin1(key), hintKey ? QString::fromLatin1(hintKey) : QString());
  return action;
}

// A hidden action takes no keys, so an item the menu hides answers its key
// through a shortcut of the window, which stands aside while the item shows
// (two owners of one key would fire neither).
void TfrmMain::AnswerShortcutWhileHidden(QAction* action) {
  auto* key = new QShortcut(action->shortcut(), this);
  key->setObjectName(action->objectName() + QStringLiteral("Key"));
  key->setContext(Qt::WindowShortcut);
  // Exactly one of the two owns the key at a time. With F3 for mnuEditFindNext: item hidden, the
  // QShortcut is enabled and answers; item shown, the QShortcut is disabled and the action
  // answers.
  const auto follow = [key, action] { key->setEnabled(!action->isVisible()); };
  // visibleChanged reports changes and not the present state, so the starting state is set by hand
  // once.
  follow();
  connect(action, &QAction::visibleChanged, key, follow);
  // A hidden action always reads as disabled; trigger() still refuses one
  // that its command disabled.
  connect(key, &QShortcut::activated, this, [this, action] {
    // While Busy is set the key press is dropped, not kept for later.
    if (!Busy) action->trigger();
  });
}

// Builds each menu in the order it appears, since every call appends. It has to run once, before
// any code looks items up by name: nothing is cleared first, so a second run would add a second
// set under the same names.
void TfrmMain::BuildMenus() {
  menuBar()->setObjectName(QStringLiteral("mnuMain"));
  // The rows exist until the add call ends. That is enough, because AddItem copies the names,
  // captions and keys into QString objects and the shortcut into the action.
  auto add = [this](QMenu* menu, std::initializer_list<TItem> items) {
    for (const TItem& i : items) AddItem(menu, i.name, i.caption, i.key, i.hintKey, i.shortcut, i.visible);
  };

  QMenu* file = AddMenu(nullptr, "mnuFile", "&File", "IDS_FILE");
  // Save takes Ctrl+S outright, while Open, Save As and Print take the platform's standard key.
  // Where the platform lists several bindings for a standard key, the sequence holds the first.
  add(file, {{"mnuFileNewProject", "&New Project", "IDS_NEW_PROJECT", nullptr, {}},
             {"mnuFileOpenProject", "&Open Project", "IDS_OPEN_PROJECT", nullptr, QKeySequence::Open},
             {"mnuFileSaveProject", "&Save Project", "IDS_SAVE_PROJECT", nullptr, QKeySequence(Qt::CTRL | Qt::Key_S)},
             {"mnuFileSaveProjectAs", "Save Project As...", "IDS_SAVE_PROJECT_AS", nullptr, QKeySequence::SaveAs},
             {"mnuFileRenameProject", "Rena&me Project", "IDS_RENAME_PROJECT", nullptr, {}},
             {"mnuSetProjectTitle", "Set Project Title", "IDS_MENU_SET_PROJECT_TITLE", nullptr, {}},
             {"mnuBackupRestore", "Backup/Restore Project", "IDS_BACKUP_RESTORE_PROJECT", nullptr, {}},
             {"mnuFileDeleteProject", "&Delete Project", "IDS_DELETE_PROJECT", nullptr, {}}});
  file->addSeparator();
  // This submenu falls between Delete Project and Print Page because it is made between the two
  // add calls for the File menu. Moving this block moves the entry.
  QMenu* savePage = AddMenu(file, "mnuSavePageAs", "Save Page As...", "IDS_SAVE_PAGE_AS");
  add(savePage, {{"mnuSavePageAsXML", "XML", nullptr, nullptr, {}},
                 {"mnuSavePageAsHtml", "Html", "IDS_HTML", nullptr, {}},
                 {"mnuSavePageAsRTF", "RTF Document", "IDS_RTF_DOCUMENT", nullptr, {}},
                 {"mnuSavePageAsTemplate", "Zeruzi Template", "IDS_TQ_TEMPLATE", nullptr, {}}});
  QMenu* loadPage = AddMenu(file, "mnuLoadPageFrom", "Load Page From...", "IDS_LOAD_PAGE_FROM");
  add(loadPage, {{"mnuLoadPageFromXML", "XML", nullptr, nullptr, {}},
                 {"mnuLoadPageFromRTF", "RTF Document", "IDS_RTF_DOCUMENT", nullptr, {}, false},
                 {"mnuLoadPageFromHtml", "Html", "IDS_HTML", nullptr, {}, false}});
  add(file, {{"mnuFilePrint", "&Print Page", "IDS_PRINT_PAGE", nullptr, QKeySequence::Print},
             {"mnuFilePrintPreview", "P&rint Page Preview", "IDS_PRINT_PAGE_PREVIEW", nullptr, {}}});
  QMenu* import = AddMenu(file, "mnuImport", "Import...", "IDS_IMPORT");
  add(import, {{"mnuImportWinHelp", "WinHelp (HLP) Project", "IDS_IMPORT_WINHELP", nullptr, {}},
               {"mnuImportHtmlHelp", "HtmlHelp (CHM) Project", "IDS_IMPORT_CHM_PROJECT", nullptr, {}},
               {"mnuImportHtmlFiles", "Html Files", "IDS_HTML_FILES", nullptr, {}},
               {"mnuImportMSOffice", "MS Office Document", "IDS_MSOFFICE_DOCUMENT", nullptr, {}},
               {"mnuImportOtherProjects", "Pages from other Projects", "IDS_PAGES_FROM_OTHER_PROJECTS", nullptr, {}},
               {"mnuImportHM", ".HM File", nullptr, nullptr, {}}});
  file->addSeparator();
  // Ctrl+Q as such: some platform themes give the standard Quit key no binding.
  add(file, {{"mnuFileExit", "E&xit", "IDS_EXIT", nullptr, QKeySequence(Qt::CTRL | Qt::Key_Q)}});
  // This separator is given a name, unlike the others in these menus, so that it can be found
  // apart from the entries below it.
  file->addSeparator()->setObjectName(QStringLiteral("mnuRecentSeparator"));
  // Ten empty, hidden slots named mnuFileRecent1 to mnuFileRecent10, which ShowRecentProjects
  // fills. It runs through the same numbers, so the two loop limits must be changed together.
  for (int i = 1; i <= 10; ++i) {
    QAction* recent = AddItem(file, "", "", nullptr, nullptr, {}, false);
    // The real name is set after AddItem because it is put together from the slot number, while
    // AddItem takes a fixed character string.
    recent->setObjectName(QStringLiteral("mnuFileRecent%1").arg(i));
  }

  QMenu* edit = AddMenu(nullptr, "mnuEdit", "&Edit", "IDS_EDIT");
  // Three rows here are hidden but carry a key: Find Next on F3, Next Topic on F11 and Previous
  // Topic on F12. Their keys work through AnswerShortcutWhileHidden. Paste as OLE Container is
  // hidden without a key and can be reached by name alone.
  add(edit, {{"mnuEditUndo", "&Undo", "IDS_UNDO", "IDS_UNDO_HINT", QKeySequence::Undo},
             {"mnuEditRedo", "&Redo", "IDS_REDO", "IDS_REDO_HINT", QKeySequence::Redo},
             {"mnuEditCut", "Cu&t", "IDS_CUT", "IDS_CUT_HINT", QKeySequence::Cut},
             {"mnuEditCopy", "&Copy", "IDS_COPY", "IDS_COPY_HINT", QKeySequence::Copy},
             {"mnuEditPaste", "&Paste", "IDS_PASTE", "IDS_PASTE_HINT", QKeySequence::Paste},
             {"mnuMainPasteAsPlainText", "Paste as Plain Text", "IDS_PASTE_AS_PLAIN_TEXT", "IDS_PASTE_AS_PLAIN_TEXT_HINT",
              QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V)},
             {"mnuPasteAsOle", "Paste as OLE Container", nullptr, nullptr, {}, false},
             {"mnuAddTopicHeading", "Add Topic/Heading", "IDS_ADD_TOPIC_HEADING", nullptr, QKeySequence(Qt::CTRL | Qt::Key_N)},
             {"mnuAddaPagefromanotherProject", "Add a Topic from another Project", "IDS_ADD_TOPIC_FROM_ANOTHER_PROJECT", nullptr, {}},
             {"mnuDeleteTopic", "&Delete Topic/Heading", "IDS_MNU_DELETE_TOPIC", "IDS_MNU_DELETE_TOPIC_HINT",
              QKeySequence(Qt::CTRL | Qt::Key_D)},
             {"mnuDeleteMultiplePages", "Delete Multiple Pages", "IDS_DELETE_MULTIPLE_PAGES", nullptr, {}},
             {"mnuConvertToTopic", "Con&vert to a Topic", "IDS_CONVERT_TO_TOPIC", nullptr, {}},
             {"mnuConvertAllPopupsToTopics", "Convert ALL Popups to Topics", "IDS_CONVERT_ALL_POPUPS_TO_TOPICS", nullptr, {}},
             {"mnuEditSelectAll", "Select &All", "IDS_SELECT_ALL", "IDS_SELECT_ALL_HINT", QKeySequence::SelectAll},
             {"mnuEditFind", "&Find...", "IDS_FIND", "IDS_FIND_HINT", QKeySequence::Find},
             {"mnuEditFindNext", "Find &Next", nullptr, nullptr, QKeySequence(Qt::Key_F3), false},
             {"mnuNextTopic", "Next Topic", nullptr, nullptr, QKeySequence(Qt::Key_F11), false},
             {"mnuPreviousTopic", "Previous Topic", nullptr, nullptr, QKeySequence(Qt::Key_F12), false},
             {"mnuGoToTopicNumber", "Go To Topic Number", "IDS_GOTO_TOPIC_NUMBER", "IDS_GOTO_TOPIC_NUMBER_HINT", {}},
             {"mnuEditReplace", "&Replace...", "IDS_REPLACE", "IDS_REPLACE_HINT", QKeySequence(Qt::CTRL | Qt::Key_H)},
             {"mnuRestoretoanearlierPoint", "Restore to an earlier point", "IDS_RESTORE_TO_EARLIER_POINT", nullptr, {}},
             {"mnuDeleteLink", "Delete &Link", "IDS_DELETE_LINK", "IDS_DELETE_LINK_HINT", {}}});
  // aboutToShow fires just before the menu is drawn, so the rules are applied on each opening. A
  // shortcut pressed without opening the menu, such as Ctrl+N, meets the enabled state that the
  // last opening or other code left behind.
  connect(edit, &QMenu::aboutToShow, this, &TfrmMain::mnuEditClick);

  QMenu* view = AddMenu(nullptr, "mnuView", "View", nullptr);
  // The title is hidden through the menu's action; the menu object stays and can be found by its
  // name. No items are added to it here.
  view->menuAction()->setVisible(false);

  QMenu* insert = AddMenu(nullptr, "mnuInsert", "&Insert", "IDS_INSERT");
  add(insert, {{"mnuInsertImage", "&Image", "IDS_IMAGE", "IDS_INSERT_IMAGE_HINT", {}},
               {"mnuInsertLink", "&Link", "IDS_LINK", "IDS_INSERT_LINK_HINT", QKeySequence(Qt::Key_F4)},
               {"mnuInsertSymbol", "S&ymbol", "IDS_SYMBOL", "IDS_INSERT_SYMBOL_HINT", {}},
               {"mnuInsertHorizontalLine", "&Horizontal Line", "IDS_HORIZONTAL_LINE", "IDS_HORIZONTAL_LINE_HINT", {}},
               {"mnuInsertExpandablePara", "E&xpandable Paragraph", "IDS_EXPANDABLE_PARAGRAPH", "IDS_EXPANDABLE_PARAGRAPH_HINT", {}},
               {"mnuInsertPageBreak", "Page &Break", "IDS_INSERT_PAGE_BREAK", nullptr, {}}});
  QMenu* hhControl = AddMenu(insert, "mnuHtmlHelpControl", "&HtmlHelp Control", "IDS_HTMLHELP_CONTROL");
  // The rows <TAG> and TCard have a null key and so keep their literal captions, while the others
  // register an id for the interface text.
  add(hhControl, {{"mnuHHTag", "<&TAG>", nullptr, nullptr, {}},
                  {"mnuHHShortCut", "&Short Cut", "IDS_SHORT_CUT", "IDS_SHORT_CUT_HINT", {}},
                  {"mnuHHRelatedTopics", "&Related Topics", "IDS_RELATED_TOPICS", "IDS_RELATED_TOPICS_HINT", {}},
                  {"mnuHHCloseWindow", "&Close Window", "IDS_CLOSE_WINDOW", "IDS_CLOSE_WINDOW_HINT", {}},
                  {"mnuHHALinkSearch", "A&Link Search", "IDS_ALINK_SEARCH", "IDS_ALINK_SEARCH_HINT", {}},
                  {"mnuHHALinkName", "ALink &Name", "IDS_ALINK_NAME", "IDS_ALINK_NAME_HINT", {}},
                  {"mnuHHSplash", "&Splash Screen", "IDS_SPLASH_SCREEN", "IDS_SPLASH_SCREEN_HINT", {}},
                  {"mnuHHWinHelpTopic", "&WinHelp Topic", "IDS_WINHELP_TOPIC", "IDS_WINHELP_TOPIC_HINT", {}},
                  {"mnuHHKeywordSearch", "&Keyword Search", "IDS_KEYWORD_SEARCH", "IDS_KEYWORD_SEARCH_HINT", {}},
                  {"mnuHHIndexFile", "&Index File", "IDS_INDEX_FILE", "IDS_INDEX_FILE_HINT", {}},
                  {"mnuHHTCard", "TC&ard", nullptr, nullptr, {}}});
  add(insert, {{"mnuConditionBeginIf", "Condition &Begin IF", "IDS_CONDITION_BEGIN_IF", "IDS_CONDITION_BEGIN_IF_HINT", {}},
               {"mnuConditionEndIf", "Condition &END IF", "IDS_CONDITION_END_IF", "IDS_CONDITION_END_IF_HINT", {}},
               {"mnuInsertButton", "&Button", nullptr, nullptr, {}, false},
               {"mnuInsertVariable", "&Variable", "IDS_VARIABLE", "IDS_VARIABLE_HINT", {}},
               {"mnuInsertAnchor", "Anchor", "IDS_BOOKMARK", "IDS_BOOKMARK_HINT", {}},
               {"mnuMergeAnotherContents", "&Merge another Contents", "IDS_MERGE_ANOTHER_CONTENTS",
                "IDS_MERGE_ANOTHER_CONTENTS_HINT", {}}});

  QMenu* format = AddMenu(nullptr, "mnuFormat", "For&mat", "IDS_FORMAT");
  add(format, {{"mnuFormatFont", "&Font...", "IDS_FONT", "IDS_FONT_HINT", {}},
               {"mnuFormatParagraph", "&Paragraph", "IDS_PARAGRAPH", nullptr, {}},
               {"mnuFormatHorizontalLine", "Horizontal Line...", nullptr, nullptr, {}},
               {"mnuFormatBold", "&Bold", "IDS_BOLD", "IDS_BOLD_HINT", QKeySequence::Bold},
               {"mnuFormatItalic", "&Italic", "IDS_ITALIC", "IDS_ITALIC_HINT", QKeySequence::Italic},
               {"mnuFormatUnderline", "&Underline", "IDS_UNDERLINE", "IDS_UNDERLINE_HINT", QKeySequence::Underline},
               {"mnuFormatBullets", "Bullets", "IDS_BULLETS", "IDS_BULLETS_HINT", {}},
               {"mnuFormatNumbering", "Numbering", "IDS_NUMBERING", "IDS_NUMBERING_HINT", {}},
               {"mnuFormatBulletsAndNumbering", "Bullets and Numbering...", "IDS_BULLETS_AND_NUMBERING",
                "IDS_BULLETS_AND_NUMBERING_HINT", {}},
               {"mnuFormatObjectProperties", "Object P&roperties...", "IDS_OBJECT_PROPERTIES",
                "IDS_OBJECT_PROPERTIES_HINT", {}},
               {"mnuStyleGallery", "Style &Gallery", "IDS_STYLE_GALLERY", "IDS_STYLE_GALLERY_HINT", {}},
               {"mnuConvertToUnicode", "Convert to &Unicode", "IDS_CONVERT_TO_UNICODE", "IDS_CONVERT_TO_UNICODE_HINT", {}},
               {"mnuFormatGlobalChanges", "Global Changes", "IDS_GLOBAL_CHANGES", nullptr, {}}});

  QMenu* table = AddMenu(nullptr, "mnuTable", "T&able", "IDS_TABLE");
  add(table, {{"mnuTableInsert", "&Insert Table...", "IDS_INSERT_TABLE", "IDS_INSERT_TABLE_HINT", {}},
              {"mnuTableInsertColLeft", "Insert Column Left", "IDS_INSERT_COL_LEFT", "IDS_INSERT_COL_LEFT_HINT", {}},
              {"mnuTableInsertColRight", "Insert Column Right", "IDS_INSERT_COL_RIGHT", "IDS_INSERT_COL_RIGHT_HINT", {}},
              {"mnuTableInsertRowAbove", "Insert Row Above", "IDS_INSERT_ROW_ABOVE", "IDS_INSERT_ROW_ABOVE_HINT", {}},
              {"mnuTableInsertRowBelow", "Insert Row Below", "IDS_INSERT_ROW_BELOW", "IDS_INSERT_ROW_BELOW_HINT", {}},
              {"mnuTableDeleteRows", "Delete Rows", "IDS_DELETE_ROWS", "IDS_DELETE_ROWS_HINT", {}},
              {"mnuTableDeleteCols", "Delete Columns", "IDS_DELETE_COLS", "IDS_DELETE_COLS_HINT", {}},
              {"mnuTableDeleteTable", "Delete Table", "IDS_DELETE_TABLE", "IDS_DELETE_TABLE_HINT", {}},
              {"mnuTableSplitCells", "Split Cells...", "IDS_SPLIT_CELLS", "IDS_SPLIT_CELLS_HINT", {}},
              {"mnuTableMergeCells", "Merge Cells", "IDS_MERGE_CELLS", "IDS_MERGE_CELLS_HINT", {}},
              {"mnuTableProperties", "Table Properties...", "IDS_TABLE_PROPERTIES", "IDS_TABLE_PROPERTIES_HINT", {}}});

  QMenu* project = AddMenu(nullptr, "mnuProject", "&Project", "IDS_PROJECT");
  add(project, {{"mnuCompile", "&Compile", "IDS_COMPILE", nullptr, QKeySequence(Qt::Key_F8)},
                {"mnuCompileAgain", "Compile again!", "IDS_COMPILE_AGAIN", "IDS_COMPILE_AGAIN_HINT", QKeySequence(Qt::CTRL | Qt::Key_F8)},
                {"mnuProjectHtmlHelpOptions", "&HtmlHelp Compiler Options", "IDS_HH_COMPILER_OPTIONS", nullptr, {}},
                {"mnuProjectCompilerOptions", "&WinHelp Compiler Options", "IDS_HLP_COMPILER_OPTIONS", nullptr, {}},
                {"mnuProjectWebsiteOptions", "&Website Options", "IDS_WEBSITE_OPTIONS", nullptr, {}},
                {"mnuProjectDocOptions", "&Documentation Options", "IDS_DOC_OPTIONS", nullptr, {}},
                {"mnuProjectPDFOptions", "&PDF Options", "IDS_PDF_OPTIONS", nullptr, {}},
                {"mnuProjectPocketPCOptions", "PocketPC Options", "IDS_POCKETPC_OPTIONS", nullptr, {}},
                {"mnuProjectSettings", "Project &Settings", "IDS_PROJECT_SETTINGS", nullptr, {}},
                {"mnuAutoLinkSettings", "AutoLink Settings", "IDS_AUTOLINK_SETTINGS", nullptr, {}},
                {"mnuProjectRegister", "Multi-Project Register", "IDS_PROJECT_REGISTER", nullptr, {}},
                {"mnuProfileManager", "Profile Manager", "IDS_PROFILE_MANAGER", nullptr, {}}});
  // Connected to the Project menu, not to its two submenus, because mnuProjectClick decides
  // whether the entries for those submenus are shown at all, and that must be settled before the
  // parent menu is drawn.
  connect(project, &QMenu::aboutToShow, this, &TfrmMain::mnuProjectClick);
  QMenu* display = AddMenu(project, "mnuDisplay", "&Display...", "IDS_DISPLAY");
  add(display, {{"mnuDisplayHtmlHelp", "Compiled HtmlHelp File", "IDS_COMPILED_HH_FILE", nullptr, {}},
                {"mnuDisplayWinHelp", "Compiled WinHelp File", "IDS_COMPILED_HLP_FILE", nullptr, {}},
                {"mnuDisplayWebsite", "Website Help", "IDS_WEBSITE_HELP", nullptr, {}},
                {"mnuDisplayPrintable", "Printable Document", "IDS_PRINTABLE_DOCUMENT", nullptr, {}},
                {"mnuDisplayRTF", "RTF Document", "IDS_RTF_DOCUMENT", nullptr, {}},
                {"mnuDisplayPDF", "PDF Document", "IDS_PDF_DOCUMENT", nullptr, {}},
                {"mnuDisplayPocketPC", "PocketPC Help", "IDS_POCKETPC_HELP", nullptr, {}},
                {"mnuDisplayWxWidgets", "wxWidgets Help", nullptr, nullptr, {}}});
  QMenu* errorLog = AddMenu(project, "mnuViewErrorLog", "View &Error Log...", "IDS_VIEW_ERROR_LOG");
  add(errorLog, {{"mnuViewErrorLogHtmlHelp", "HtmlHelp Error Log", "IDS_HH_ERROR_LOG", nullptr, {}},
                 {"mnuViewErrorLogWinHelp", "WinHelp Error Log", "IDS_HLP_ERROR_LOG", nullptr, {}}});

  QMenu* tools = AddMenu(nullptr, "mnuTools", "&Tools", "IDS_TOOLS");
  add(tools, {{"mnuSpell", "&Spell Check", "IDS_SPELL_CHECK", "IDS_SPELL_CHECK_HINT", QKeySequence(Qt::Key_F7)},
              {"mnuThesaurus", "&Thesaurus", "IDS_THESAURUS", "IDS_THESAURUS_HINT", QKeySequence(Qt::SHIFT | Qt::Key_F7), false},
              {"mnuVariables", "&Variables", "IDS_VARIABLES", "IDS_VARIABLES_HINT", {}},
              {"mnuConditions", "&Conditions", "IDS_CONDITIONS", "IDS_CONDITIONS_HINT", {}},
              {"mnuTemplates", "Templates", nullptr, nullptr, {}},
              {"mnuStatusImages", "Status Images", "IDS_STATUS_IMAGES", nullptr, {}},
              {"mnuProductUpdates", "Product Updates", "IDS_PRODUCT_UPDATES", "IDS_PRODUCT_UPDATES_HINT", {}},
              {"mnuResetHelpIDs", "&Reset HelpIDs", "IDS_RESET_HELPIDS", "IDS_RESET_HELPIDS_HINT", {}}});
  QMenu* reports = AddMenu(tools, "mnuReports", "Reports", "IDS_REPORTS");
  add(reports, {{"mnuLinkAnalyzer", "Link Analyzer", "IDS_LINK_ANALYZER", "IDS_LINK_ANALYZER_HINT", {}},
                {"mnuWordCount", "Word Count", "IDS_WORD_COUNT", nullptr, {}},
                {"mnuImagesReport", "Images Report", nullptr, nullptr, {}}});
  QMenu* maintenance = AddMenu(tools, "mnuMaintenance", "&Maintenance", "IDS_MAINTENANCE");
  add(maintenance, {{"mnuCompactAndRepair", "C&ompact and Repair your Project", "IDS_COMPACT_AND_REPAIR",
                     "IDS_COMPACT_AND_REPAIR_HINT", {}},
                    {"mnuCheckDataIntegrity", "Check &Data Integrity", "IDS_CHECK_DATA_INTEGRITY",
                     "IDS_CHECK_DATA_INTEGRITY_HINT", {}},
                    {"mnuRefreshAllPages", "&Refresh All Pages", "IDS_REFRESH_ALL_PAGES", nullptr, {}, false},
                    {"mnuClearAllLocks", "Clear All Locks", "IDS_CLEAR_ALL_LOCKS", nullptr, {}, false},
                    {"mnuSendDiagnosticLog", "Send Diagnostic Log to Support", "IDS_SEND_DIAGNOSTIC_LOG", nullptr, {}},
                    {"mnuClearHHDat", "Clear the Windows HtmlHelp Remembered Settings", "IDS_CLEAR_HH_DAT", nullptr, {}}});
  AddItem(tools, "TogglebetweenHelpTextandTopicList1", "Toggle between Help Text and Topic List", nullptr, nullptr,
          QKeySequence(Qt::Key_F9), false);

  QMenu* translations = AddMenu(nullptr, "mnuTranslations", "T&ranslations", "IDS_TRANSLATIONS");
  add(translations, {{"mnuLanguageManager", "Language Manager", "IDS_LANGUAGE_MANAGER", "IDS_LANGUAGE_MANAGER_HINT", {}}});
  translations->addSeparator();
  add(translations, {{"mnuCascadeChanges", "Cascade Changes", "IDS_CASCADE_CHANGES", "IDS_CASCADE_CHANGES_HINT", {}},
                     {"mnuRevisions", "Revisions", "IDS_REVISIONS", "IDS_REVISIONS_HINT", {}}});
  translations->addSeparator();
  add(translations, {{"mnuTrUnprotect", "Allow Unprotected Editing", "IDS_ALLOW_UNPROTECTED_EDITING",
                      "IDS_ALLOW_UNPROTECTED_EDITING_HINT", {}}});
  translations->addSeparator();
  QMenu* trDisplay = AddMenu(translations, "mnuTrDisplay", "&Display...", "IDS_DISPLAY");
  // These rows repeat captions from the Project menu and share their text ids, but each has its
  // own "mnuTr" name, because lookup goes by name. mnuProjectClick does not touch this submenu or
  // the error-log one below it.
  add(trDisplay, {{"mnuTrDisplayCHM", "Compiled &HtmlHelp File", "IDS_COMPILED_HH_FILE", nullptr, {}},
                  {"mnuTrDisplayHLP", "Compiled &WinHelp File", "IDS_COMPILED_HLP_FILE", nullptr, {}},
                  {"mnuTrDisplayWebHelp", "W&ebSite Help", "IDS_WEBSITE_HELP", nullptr, {}},
                  {"mnuTrDisplayPrintableDoc", "Printable &Document", "IDS_PRINTABLE_DOCUMENT", nullptr, {}},
                  {"mnuTrDisplayRTF", "&RTF Document", "IDS_RTF_DOCUMENT", nullptr, {}},
                  {"mnuTrDisplayPDF", "&PDF Document", "IDS_PDF_DOCUMENT", nullptr, {}},
                  {"mnuTrDisplayPocketPC", "PocketPC Help", "IDS_POCKETPC_HELP", nullptr, {}},
                  {"mnuTrDisplayWxWidgets", "wxWidgets Help", nullptr, nullptr, {}}});
  QMenu* trLogs = AddMenu(translations, "mnuTrViewErrorLog", "View &Error Log...", "IDS_VIEW_ERROR_LOG");
  add(trLogs, {{"mnuTrViewHtmlHelpErrorLog", "&HtmlHelp Error Log", "IDS_HH_ERROR_LOG", nullptr, {}},
               {"mnuTrViewWinHelpErrorLog", "&WinHelp Error Log", "IDS_HLP_ERROR_LOG", nullptr, {}}});
  QMenu* trReports = AddMenu(translations, "mnuTrReports", "Reports", "IDS_REPORTS");
  add(trReports, {{"mnuTrLinkAnalyzer", "Link Analyzer", "IDS_LINK_ANALYZER", "IDS_LINK_ANALYZER_HINT", {}},
                  {"mnuTrWordCount", "Word Count", "IDS_WORD_COUNT", nullptr, {}}});
  translations->addSeparator();
  add(translations, {{"mnuTrDealwithDuplicatedText", "Deal with Duplicated Text", nullptr, nullptr, {}},
                     {"mnuTrCompactandRepair", "Compact and Repair", "IDS_COMPACT_REPAIR_TRANSLATION", nullptr, {}}});
  translations->addSeparator();
  add(translations, {{"mnuExportToTranslator", "Export to Translator", "IDS_EXPORT_TO_TRANSLATOR",
                      "IDS_EXPORT_TO_TRANSLATOR_HINT", {}},
                     {"mnuImportFromTranslator", "Import from Translator", "IDS_IMPORT_FROM_TRANSLATOR",
                      "IDS_IMPORT_FROM_TRANSLATOR_HINT", {}},
                     {"mnuTrSendToCustomer", "Send Translation to Customer", "IDS_SEND_TR_TO_CUST",
                      "IDS_SEND_TR_TO_CUST_HINT", {}}});
  translations->addSeparator();
  // The desktop's own regional settings are no command of this program: no item for them.
  add(translations, {{"mnuSaveTranslationToNewProject", "Save Translation to a new Project",
                      "IDS_SAVE_TRANSLATION_TO_NEW_PROJECT", nullptr, {}}});
  // Must follow the add call that creates the item, since Action finds it by name. A checkable
  // action starts unchecked and flips its state each time it is triggered, before triggered is
  // sent.
  Action(QStringLiteral("mnuTrUnprotect"))->setCheckable(true);

  QMenu* help = AddMenu(nullptr, "mnuHelp", "&Help", "IDS_HELP");
  add(help, {{"mnuHelpContents", "&Contents", "IDS_CONTENTS", "IDS_HELP_CONTENTS_HINT", QKeySequence::HelpContents},
             {"mnuHelpSearch", "&Search", "IDS_SEARCH", "IDS_SEARCH_HINT", {}},
             {"mnuAbout", "&About", "IDS_ABOUT", "IDS_ABOUT_HINT", {}}});
  QMenu* diagnosis = AddMenu(nullptr, "mnuDiagnosis", "Diagnosis", nullptr);
  // The two items below belong to a menu whose title is hidden. They have no shortcut, so the
  // keyboard does not reach them either; code can still find and trigger them by name.
  diagnosis->menuAction()->setVisible(false);
  AddItem(diagnosis, "mnuDumpPropertiesFields", "Dump Properties Fields", nullptr);
  AddItem(diagnosis, "ConvertallImagestoJPGs1", "Convert all Images to JPGs", nullptr);

  // These connections stand at the end because every action they name has to exist first. Items
  // not connected here do nothing until another subsystem connects to them.
  connect(Action(QStringLiteral("mnuFileExit")), &QAction::triggered, this, &TfrmMain::btnExitClick);
  // File › Save Project, Ctrl+S and the toolbar's Save button are one command:
  // the author asked to save, so the translated page is saved without the
  // question leaving a page asks (the Help Text tab's page is saved so too).
  connect(Action(QStringLiteral("mnuFileSaveProject")), &QAction::triggered, this, [this] {
    if (Project) Project->btnSaveProjectClick(TSaveSender::SaveAllButton);
  });
  connect(Action(QStringLiteral("mnuHelpContents")), &QAction::triggered, this, &TfrmMain::mnuHelpContentsClick);
  connect(Action(QStringLiteral("mnuHelpSearch")), &QAction::triggered, this, &TfrmMain::mnuHelpSearchClick);
  connect(Action(QStringLiteral("mnuAbout")), &QAction::triggered, this, &TfrmMain::mnuAboutClick);
  connect(Action(QStringLiteral("mnuProductUpdates")), &QAction::triggered, this, &TfrmMain::mnuProductUpdatesClick);
  connect(Action(QStringLiteral("TogglebetweenHelpTextandTopicList1")), &QAction::triggered, this,
          &TfrmMain::TogglebetweenHelpTextandTopicList1Click);
}

// Writes all ten slots on every call, so entries left from a longer list are cleared and hidden.
// Names after the tenth are ignored. Call it after BuildMenus has made the slots.
void TfrmMain::ShowRecentProjects(const QStringList& names) {
  for (int i = 1; i <= 10; ++i) {
    QAction* item = Action(QStringLiteral("mnuFileRecent%1").arg(i));
    // value() returns an empty string past the end of the list, so a short list needs no length
    // check. With three names, slots 4 to 10 get an empty name and are hidden below.
    const QString name = names.value(i - 1);
    // "&1" … "1&0": the number is the accelerator, an "&" in a name is shown as is.
    const QString number = i < 10 ? u'&' + QString::number(i) : QStringLiteral("1&0");
    // Replacing works in place, hence the copy of the const name. A second entry "R&D" becomes "&2
    // R&&D", which the menu draws as "2 R&D" with 2 as its accelerator.
    item->setText(number + u' ' + QString(name).replace(u'&', QStringLiteral("&&")));
    // An empty name inside the list hides its own slot without renumbering the rest: "A", "", "C"
    // shows entries 1 and 3, so a slot number still matches the position in the list.
    item->setVisible(!name.isEmpty());
  }
}

// Passes MainWindow as the sender, whereas File › Save Project passes SaveAllButton, so the
// project can tell the two requests apart. Do not merge them into one call. While Project is null,
// nothing happens.
void TfrmMain::btnSaveProjectClick() {
  if (Project) Project->btnSaveProjectClick(TSaveSender::MainWindow);
}

// Sets the Edit menu for the tab now in front. First come the rules for every main tab, then an
// early return, then the rules for tsContentsTopics, which depend on what pcLeft shows.
void TfrmMain::mnuEditClick() {
  try {
    // Hidden first and shown again only in the branch where pcLeft is not on tsC. Leaving early
    // for another main tab therefore cannot leave them visible from the last opening.
    for (const char* name : {"mnuConvertToTopic", "mnuConvertAllPopupsToTopics"}) Action(QString::fromLatin1(name))->setVisible(false);
    const bool helpText = pcMain->currentWidget() == tsContentsTopics;
    for (const char* name : {"mnuAddTopicHeading", "mnuDeleteTopic", "mnuDeleteMultiplePages"})
      Action(QString::fromLatin1(name))->setEnabled(helpText);
    // On other main tabs the rest keeps its state: Find, Replace, Copy and Paste stay as
    // pcMainTabClick or other code left them, and the captions stay as last set.
    if (!helpText) return;
    for (const char* name : {"mnuEditFind", "mnuEditReplace", "mnuEditCopy", "mnuEditPaste"})
      Action(QString::fromLatin1(name))->setEnabled(true);
    QAction* add = Action(QStringLiteral("mnuAddTopicHeading"));
    QAction* del = Action(QStringLiteral("mnuDeleteTopic"));
    QAction* fromProject = Action(QStringLiteral("mnuAddaPagefromanotherProject"));
    if (pcLeft->currentWidget() == tsC) {
      del->setText(GetUIText(QStringLiteral("IDS_MNU_DELETE_TOPIC")));
      del->setStatusTip(GetUIText(QStringLiteral("IDS_MNU_DELETE_TOPIC_HINT")));
      add->setText(GetUIText(QStringLiteral("IDS_ADD_TOPIC_HEADING")));
      // There is no separate hint text for this item, so the caption serves as its hint. It must
      // be read after setText, or the hint would lag one opening behind.
      add->setStatusTip(add->text());
      fromProject->setText(GetUIText(QStringLiteral("IDS_ADD_TOPIC_FROM_ANOTHER_PROJECT")));
      // With tsC in front, adding and deleting need the tree page tsHT as well; on another page of
      // pcTopics both are disabled again. Delete Multiple Pages is not narrowed this way and stays
      // enabled.
      const bool tree = pcTopics->currentWidget() == tsHT;
      add->setEnabled(tree);
      del->setEnabled(tree);
    } else {
      // The same three actions serve popups under new captions, so code connected to them has to
      // find out for itself which list is in front. Add and Delete keep the enabled state set
      // before the branch.
      del->setText(GetUIText(QStringLiteral("IDS_MNU_DELETE_POPUP")));
      del->setStatusTip(GetUIText(QStringLiteral("IDS_MNU_DELETE_POPUP_HINT")));
      add->setText(GetUIText(QStringLiteral("IDS_ADD_POPUP")));
      add->setStatusTip(add->text());
      fromProject->setText(GetUIText(QStringLiteral("IDS_ADD_POPUP_FROM_ANOTHER_PROJECT")));
      for (const char* name : {"mnuConvertToTopic", "mnuConvertAllPopupsToTopics"}) Action(QString::fromLatin1(name))->setVisible(true);
    }
    bool numberOk = false;
    // numberOk separates a stored zero from a missing or unreadable value, since toInt returns 0
    // for both. "0" disables the restore item, "5" enables it, and an empty value enables it too.
    // Without dm the item is disabled.
    const int kept = dm ? dm->GetProjectProperty(ProjectProp::RestorePointsKept).toInt(&numberOk) : 0;
    Action(QStringLiteral("mnuRestoretoanearlierPoint"))->setEnabled(dm && (numberOk ? kept >= 1 : true));
  } catch (const std::exception& e) {
    // The exception must end inside the handler, because Qt does not support exceptions that leave
    // a slot. Items changed before the throw keep their new state.
    LogHandlerError("mnuEditClick", e);
    LogMessageSafe(QStringLiteral("* EXCEPT mnuEditClick: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmMain::mnuProjectClick() {
  try {
    QAction* display = Menu(QStringLiteral("mnuDisplay"))->menuAction();
    QAction* errorLog = Menu(QStringLiteral("mnuViewErrorLog"))->menuAction();
    // Both entries are hidden before anything is looked up, so when no project is open or a lookup
    // throws, neither shows.
    display->setVisible(false);
    errorLog->setVisible(false);
    if (!dm || dm->ProjectFile().isEmpty()) return;
    const TCompiledOutputs found = FindCompiledOutputs(
        plIni, {dm->GetProjectProperty(ProjectProp::OutputFileName), dm->GetProjectProperty(ProjectProp::WebHomePage),
                dm->GetProjectProperty(ProjectProp::PdfFile), dm->GetProjectProperty(ProjectProp::PocketPcFile)});
    // The configured folders may be unset: the outputs then sit in the
    // project's own folders, where the Display and error-log items look.
    display->setVisible(found.display || !AvailableCompiledOutputs(*dm).isEmpty());
    // The two file checks run only when the first search found no error log, and one existing file
    // is enough. isFile is false for a folder and for a path that does not exist.
    errorLog->setVisible(found.errorLog || QFileInfo(ErrorLogFile(*dm, false)).isFile() ||
                         QFileInfo(ErrorLogFile(*dm, true)).isFile());
  } catch (const std::exception& e) {
    LogHandlerError("mnuProjectClick", e);
  }
}

// Recomputes the search and clipboard items from the tabs now in front, without regard to what was
// shown before. The strings rule comes last because it switches back on what the general rule has
// just switched off.
void TfrmMain::pcMainTabClick() {
  try {
    // On the Translations tab the editors take input only while a language is loaded.
    const bool editing = pcMain->currentWidget() == tsContentsTopics ||
                         (pcMain->currentWidget() == tsTranslations && pcTranslations->currentWidget() == tsZeDaziText &&
                          BO_TR_LOADED);
    // The Documentation tab's document panes take them too (Copy and Paste
    // then follow the pane's editor); its titles and PDF tabs hold no document.
    const bool documentation = DocumentationPane() != nullptr;
    // Find Next is a hidden item, but its state matters all the same: F3 reaches it through
    // trigger(), which refuses a disabled action. On the Translations tab with BO_TR_LOADED false
    // and no documentation pane, all five items go off.
    for (const char* name : {"mnuEditFind", "mnuEditReplace", "mnuEditFindNext", "mnuEditCopy", "mnuEditPaste"})
      Action(QString::fromLatin1(name))->setEnabled(editing || documentation);
    // The strings are searched row by row ("Find Strings"); nothing replaces there.
    if (StringsTabShown())
      for (const char* name : {"mnuEditFind", "mnuEditFindNext"}) Action(QString::fromLatin1(name))->setEnabled(true);
  } catch (const std::exception& e) {
    LogHandlerError("pcMainTabClick", e);
    LogMessageSafe(QStringLiteral("* pcMainTabClick Exception: ") + QString::fromUtf8(e.what()));
  }
}

// Focus inside the text goes to the list; from anywhere else on tsContentsTopics, including no
// focus at all, it goes to the text. Pressing F9 in a third place thus lands in the text first.
// The Translations tab has its own routine, and other tabs ignore the key.
void TfrmMain::TogglebetweenHelpTextandTopicList1Click() {
  LogMessageSafe(QStringLiteral("TogglebetweenHelpTextandTopicList1Click"));
  try {
    if (pcMain->currentWidget() == tsTranslations) {
      ToggleTranslationTextAndList();
      return;
    }
    QWidget* text = pnlRvScrollContainer;
    if (pcMain->currentWidget() != tsContentsTopics) return;
    // The list itself, not the first control of its pane (its toolbar).
    QWidget* list = FindTree();
    QWidget* focused = QApplication::focusWidget();
    // isAncestorOf does not count a widget as its own ancestor, so the container is compared
    // separately. focusWidget returns null when nothing in the program has focus, which counts as
    // not being in the text.
    const bool inText = focused && (focused == text || text->isAncestorOf(focused));
    // If FindTree returns null there is no list to go to, and control falls through to give the
    // text its focus again.
    if (inText && list) {
      list->setFocus();
      return;
    }
    QWidget* target = text;
    // The container merely holds the editor, so focus goes to the first child widget that
    // findChild returns, provided it accepts focus. If there is no such child, the container
    // itself is asked.
    if (QWidget* child = target->findChild<QWidget*>(); child && child->focusPolicy() != Qt::NoFocus) target = child;
    target->setFocus();
  } catch (const std::exception& e) {
    LogHandlerError("TogglebetweenHelpTextandTopicList1Click", e);
  }
}

void TfrmMain::mnuHelpContentsClick() {
  LogMessageSafe(QStringLiteral("mnuHelpContentsClick"));
  try {
    // The stored first project is read just to note in the log whether the program was used
    // before; the help is opened the same way in both cases.
    if (!IniReadString(plIni.IniFile, mainkeys::kUserSettings, mainkeys::kProject0, QString()).isEmpty())
      LogMessageSafe(QStringLiteral("Program has run before"));
    else
      LogMessageSafe(QStringLiteral("First Time Program run"));
    // A false result is written to the log and nothing more; this handler shows the user no
    // message.
    if (!ShowProgramHelpOnRequest(0)) LogMessageSafe(QStringLiteral("Help file open failed - must be because we have updated to the latest update"));
  } catch (const std::exception& e) {
    LogHandlerError("mnuHelpContentsClick", e);
    LogMessageSafe(QStringLiteral("* mnuHelpContentsClick Exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmMain::mnuHelpSearchClick() {
  try {
    // Opens the help with the same argument as Contents, but the result is not looked at, so a
    // failed opening leaves no entry from here.
    ShowProgramHelpOnRequest(0);
  } catch (const std::exception& e) {
    LogHandlerError("mnuHelpSearchClick", e);
  }
}

void TfrmMain::mnuProductUpdatesClick() {
  // Tested before the first log line, so a click while Busy is set leaves no trace. The same holds
  // for the About command below.
  if (Busy) return;
  try {
    LogMessageSafe(QStringLiteral("mnuProductUpdatesClick"));
    // The program reaches no update service: it says which version is
    // installed and where newer ones come from, without going online.
    TranslatedMessageBox(QStringLiteral("IDS_PRODUCT_UPDATES"), QStringLiteral("IDS_PRODUCT_UPDATES_OFFLINE"),
                         QCoreApplication::applicationVersion(), MB_OK | MB_ICONINFORMATION, this);
  } catch (const std::exception& e) {
    LogHandlerError("mnuProductUpdatesClick", e);
  }
}

void TfrmMain::mnuAboutClick() {
  if (Busy) return;
  try {
    LogMessageSafe(QStringLiteral("mnuAboutClick"));
    MainLog().LogSeparator();
    LogMessageSafe(QStringLiteral("Help | About"));
    // The dialog is local to this handler and owns the splash made below, so both are destroyed on
    // return, even when an exception is thrown. No delete is needed.
    QDialog about(this);
    about.setObjectName(QStringLiteral("frmAbout"));
    about.setWindowTitle(QStringLiteral("Zeruzi"));
    auto* splash = new TfrmSplash(&about);
    // Replaces whatever window flags the splash form has, so that it is laid out as an ordinary
    // child of the dialog instead of opening as a window of its own.
    splash->setWindowFlags(Qt::Widget);
    auto* layout = new QVBoxLayout(&about);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splash);
    LogMessageSafe(QStringLiteral("Splash formcreate finished"));
    splash->btnOK->setText(GetUIText(QStringLiteral("IDS_CLOSE")));
    // Showing a child while its dialog is still hidden just marks it as wanted; the button and the
    // two links then appear together with the dialog.
    splash->btnOK->show();
    splash->urlEmail->show();
    splash->urlWeb->show();
    splash->ReShowNewDate();
    LogMessageSafe(QStringLiteral("Ready to ShowModal"));
    // Comes last because the texts, the visible controls and the date have to be in place before
    // the dialog is shown.
    ExecModal(about, QStringLiteral("TfrmSplash"));
  } catch (const std::exception& e) {
    LogHandlerError("mnuAboutClick", e);
    LogMessageSafe(QStringLiteral("* mnuAboutClick Exception: ") + QString::fromUtf8(e.what()));
  }
}

bool TfrmMain::event(QEvent* event) {
  // Every hint's long part goes to the status label, which stays in place
  // (the status bar's own message would cover the other panels).
  if (event->type() == QEvent::StatusTip) {
    // The cast is valid because the event type was tested just above. Qt also sends an empty tip
    // when the pointer leaves an item, and passing that on clears the label.
    JvApplication1Hint(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  // All other events must reach the base class, which carries out the window's layout, painting
  // and closing.
  return QMainWindow::event(event);
}

void TfrmMain::JvApplication1Hint(const QString& hint) {
  // A hint of another control ends the page hint over the contents tree.
  if (Navigation && Navigation->Hints) Navigation->Hints->HideHintPanel();
  const int bar = hint.indexOf(u'|');
  // Cuts at the first bar: "Bold|Make the text bold" shows "Make the text bold", and a hint
  // without a bar is shown whole. "Bold|" leaves the label empty, and any further bar stays in the
  // text.
  labStatus->setText(bar < 0 ? hint : hint.mid(bar + 1));
}

}  // namespace zeruzi
