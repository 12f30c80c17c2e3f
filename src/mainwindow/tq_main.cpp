// tq_main.cpp
//
// The main window's creation: the settings it reads, the UI language, the data
// module and the forms of the whole run, the layout with its named places for
// the panes of other subsystems, and the window's placement. Captions are set
// in tq_main_captions.cpp, menus built in tq_main_menus.cpp; the first project
// is opened only when the window is first shown (tq_main_show.cpp).
#include "mainwindow/tq_main.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/program_folders.h"
#include "app/settings_keys.h"
#include "app/ui_texts.h"
#include "import/tq_dm2.h"
#include "mainwindow/main_settings.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "mainwindow/structure/structure_wiring.h"
#include "app/tq_smallforms.h"
#include "mainwindow/tq_splash.h"
#include "platform/sys/keyboard.h"
#include "platform/sys/paths.h"
#include "platform/sys/sysinfo.h"
#include "platform/ui/application.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"
#include "store/tq_project.h"
#include "store/ui/tq_database_problem.h"
#include "app/tq_smallforms.h"
#include "app/tntpxedit.h"
#include "mainwindow/unbuilt_commands.h"

namespace zeruzi {

// Builds the main window and starts what works inside it. The constructor creates the widgets,
// menus and toolbar, then calls FormCreate, which reads the settings, loads the texts, creates the
// data module, places the window and connects the commands. The order carries dependencies:
// commands are attached to actions looked up by object name, so the menus must exist, and later
// steps use the settings in plIni and the objects dm, Project and Navigation made by earlier ones.
// The data module and the project commands reach back to the window through hooks, small functions
// set in CreateDataModule.
TfrmMain* frmMain = nullptr;
bool BO_PROGRAM_CLOSING = false;
QString WS_FADE_MSG;

using namespace mainkeys;

namespace {

// A named empty pane another subsystem fills.
QWidget* Pane(const QString& name, QWidget* parent = nullptr) {
  // The pane gets its layout at once because callers add to layout() without testing it. Without a
  // parent given, the tab control, splitter or layout it is put into takes ownership.
  auto* pane = new QWidget(parent);
  pane->setObjectName(name);
  auto* layout = new QVBoxLayout(pane);
  layout->setContentsMargins(0, 0, 0, 0);
  return pane;
}

QTabWidget* PageControl(const QString& name, QWidget* parent = nullptr) {
  auto* tabs = new QTabWidget(parent);
  tabs->setObjectName(name);
  tabs->setDocumentMode(true);
  return tabs;
}

// Made without a parent, so the caller has to add it to a layout or another container, which then
// owns it.
QSplitter* Splitter(const QString& name, Qt::Orientation orientation) {
  auto* splitter = new QSplitter(orientation);
  splitter->setObjectName(name);
  splitter->setHandleWidth(6);
  splitter->setChildrenCollapsible(true);
  return splitter;
}

// The box waits for an answer, so with step messages on the start halts at each step and shows how
// far it came.
void StepMessage(bool on, const QString& text) {
  if (on) ShowMessage(text);
}

}  // namespace

TfrmMain::TfrmMain(const QStringList& args, TfrmMainHooks hooks, QWidget* parent)
    : QMainWindow(parent), Hooks(std::move(hooks)) {
  setObjectName(QStringLiteral("frmMain"));
  // Set before anything is built, so that code reached from the builders can already use the
  // global pointer.
  frmMain = this;
  Arguments = ParseInstanceArguments(args);
  // Must follow the assignment above, which replaces the whole structure. PlaceWindow decides by
  // this count whether the stored placement is used.
  Arguments.count = int(args.size());
  FOffScreen = StartsOffScreen(args);
  // The three builders come before FormCreate, which fills the panes and looks up actions by name.
  BuildLayout();
  BuildMenus();
  BuildMainToolbar();
  Timer1.setInterval(2000);
  Timer1.setSingleShot(false);
  connect(&Timer1, &QTimer::timeout, this, &TfrmMain::Timer1Timer);
  timerResizeFix.setInterval(100);
  connect(&timerResizeFix, &QTimer::timeout, this, &TfrmMain::timerResizeFixTimer);
  // The queued call runs PaintFadeFrame later in the window's own thread, whichever thread asks
  // for it. Widgets may be painted only there.
  FadeWorker.PostPaint = [this] { QMetaObject::invokeMethod(this, &TfrmMain::PaintFadeFrame, Qt::QueuedConnection); };
  // Without an application object the window still works, but nothing passes exceptions on to it.
  if (TZeruziApplication* app = Application()) {
    app->MainForm = this;
    app->OnException = [this](const std::exception& e) { JvApplication1Exception(e); };
  }
  // Runs after the exception hook is in place and after all named widgets exist. It catches
  // standard exceptions itself, so the constructor goes on even when a step in it fails.
  FormCreate();
  // After every menu and context menu exists.
  WatchMenuAccelerators();
}

void TfrmMain::BuildLayout() {
  setWindowTitle(QStringLiteral("Zeruzi"));
  // A starting size. It remains when the program is started with arguments and not off screen,
  // since PlaceWindow then returns early.
  resize(797, 580);

  pcMain = PageControl(QStringLiteral("pcMain"));
  setCentralWidget(pcMain);
  tsContentsTopics = Pane(QStringLiteral("tsContentsTopics"));
  tsIndexMain = Pane(QStringLiteral("tsIndexMain"));
  tsTranslations = Pane(QStringLiteral("tsTranslations"));
  tsTasks = Pane(QStringLiteral("tsTasks"));
  pcMain->addTab(tsContentsTopics, QStringLiteral("Help Text"));
  pcMain->addTab(tsIndexMain, QStringLiteral("Index"));
  pcMain->addTab(tsTranslations, QStringLiteral("Translations"));
  pcMain->addTab(tsTasks, QStringLiteral("Tasks"));
  // tabBarClicked comes before the tab bar changes the page. The zero timer lets the switch
  // finish, so pcMainTabClick finds the new page current.
  connect(pcMain->tabBar(), &QTabBar::tabBarClicked, this, [this] { QTimer::singleShot(0, this, &TfrmMain::pcMainTabClick); });

  // Help text: the left pane (contents, navigation list, popups) and the page.
  splitContents = Splitter(QStringLiteral("splitContents"), Qt::Horizontal);
  tsContentsTopics->layout()->addWidget(splitContents);
  pcLeft = PageControl(QStringLiteral("pcLeft"));
  tsC = Pane(QStringLiteral("tsC"));
  tsP = Pane(QStringLiteral("tsP"));
  // Not a tab yet; owned by the window so it is freed with it.
  tsLoading = Pane(QStringLiteral("tsLoading"), this);
  tsLoading->hide();
  pcLeft->addTab(tsC, QStringLiteral("Contents"));
  pcLeft->addTab(tsP, QStringLiteral("Popups"));
  pcTopics = PageControl(QStringLiteral("pcTopics"));
  // The user sees no tabs here, so the page shown is changed by code alone.
  pcTopics->tabBar()->hide();
  tsHT = Pane(QStringLiteral("tsHT"));
  tsNav = Pane(QStringLiteral("tsNav"));
  pcTopics->addTab(tsHT, QStringLiteral("HT"));
  pcTopics->addTab(tsNav, QStringLiteral("Nav"));
  tsC->layout()->addWidget(pcTopics);
  connect(pcLeft->tabBar(), &QTabBar::tabBarClicked, this, [this](int index) {
    // The signal comes before the switch, so currentIndex is still the old page. A click beside
    // the tabs gives -1 and one on the open tab changes nothing. The hook is tested at the click
    // because CreateDataModule may fill it in after this connection is made.
    if (index < 0 || index == pcLeft->currentIndex() || !Hooks.LeftPaneChanging) return;
    LogMessageSafe(QStringLiteral("pcLeftChanging"));
    try {
      // The hook gets true when the Popups tab is about to open. With Contents shown as tab 0, a
      // click on tab 1 passes both tests and sends true.
      Hooks.LeftPaneChanging(index == pcLeft->indexOf(tsP));
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("pcLeftChanging exception: ") + QString::fromUtf8(e.what()));
    }
  });
  splitContents->addWidget(pcLeft);

  pnlCntRight = Pane(QStringLiteral("pnlCntRight"));
  pcRtf = PageControl(QStringLiteral("pcRtf"));
  tsRvEdit = Pane(QStringLiteral("tsRvEdit"));
  tsProperties = Pane(QStringLiteral("tsProperties"));
  tsXML = Pane(QStringLiteral("tsXML"));
  pcRtf->addTab(tsRvEdit, QStringLiteral("Editor"));
  pcRtf->addTab(tsProperties, QStringLiteral("Properties"));
  pcRtf->addTab(tsXML, QStringLiteral("XML"));
  pnlCntRight->layout()->addWidget(pcRtf);
  pnlHTPropsParent = Pane(QStringLiteral("pnlHTPropsParent"));
  tsProperties->layout()->addWidget(pnlHTPropsParent);
  pnlRvEdits = Pane(QStringLiteral("pnlRvEdits"));
  tsRvEdit->layout()->addWidget(pnlRvEdits);
  splitScrollNonscroll = Splitter(QStringLiteral("splitScrollNonscroll"), Qt::Vertical);
  pnlPopupContainer = Pane(QStringLiteral("pnlPopupContainer"));
  pnlRvScrollContainer = Pane(QStringLiteral("pnlRvScrollContainer"));
  splitScrollNonscroll->addWidget(pnlPopupContainer);
  splitScrollNonscroll->addWidget(pnlRvScrollContainer);
  // The lower pane takes the space when the window grows, and the popup pane above keeps its
  // height. The other splitters do the same with their second pane.
  splitScrollNonscroll->setStretchFactor(1, 1);
  // The signal comes when a handle is moved, not from setSizes, so placing the window does not
  // call this.
  connect(splitScrollNonscroll, &QSplitter::splitterMoved, this, &TfrmMain::splitScrollNonscrollResize);
  pnlRvEdits->layout()->addWidget(splitScrollNonscroll);
  BuildNoticePanels();
  splitContents->addWidget(pnlCntRight);
  splitContents->setStretchFactor(1, 1);

  // The fading notice over the page editors.
  pnlFade = new QWidget(pnlRvEdits);
  // The notice is a child of the editors' pane but not in its layout, so it lies over the editors
  // at a fixed position.
  pnlFade->setObjectName(QStringLiteral("pnlFade"));
  pnlFade->setGeometry(16, 160, 576, 54);
  pnlFade->setAutoFillBackground(true);
  QPalette fadePalette = pnlFade->palette();
  fadePalette.setColor(QPalette::Window, Qt::white);
  pnlFade->setPalette(fadePalette);
  QFont fadeFont(QStringLiteral("Arial"));
  fadeFont.setBold(true);
  fadeFont.setPixelSize(19);
  labTopShadow = new QLabel(QStringLiteral("This Page is currently"), pnlFade);
  labTopShadow->setObjectName(QStringLiteral("labTopShadow"));
  labTopShadow->setGeometry(6, 15, 561, 22);
  labTopWhite = new QLabel(QStringLiteral("This Page is currently"), pnlFade);
  labTopWhite->setObjectName(QStringLiteral("labTopWhite"));
  // One pixel right and down of the grey label, at 7, 16 against 6, 15. Created later, it lies on
  // top, and the grey text shows as a shadow. Both labels must always carry the same text for this
  // to work.
  labTopWhite->setGeometry(7, 16, 561, 22);
  for (auto [label, color] : {std::pair{labTopShadow, QColor(192, 192, 192)}, std::pair{labTopWhite, QColor(150, 152, 213)}}) {
    label->setFont(fadeFont);
    label->setAlignment(Qt::AlignCenter);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
  }
  imgFadeFrame = new QLabel(pnlFade);
  imgFadeFrame->setObjectName(QStringLiteral("imgFadeFrame"));
  // Covers the whole notice, so its 576 by 54 has to follow the size of pnlFade.
  imgFadeFrame->setGeometry(0, 0, 576, 54);
  imgFadeFrame->hide();
  pnlFade->hide();

  // Index: the keyword tree and the keyword's pages and settings.
  splitIndex = Splitter(QStringLiteral("splitIndex"), Qt::Horizontal);
  pnlKeywordsContainer = Pane(QStringLiteral("pnlKeywordsContainer"));
  pcIndexProperties = PageControl(QStringLiteral("pcIndexProperties"));
  pcIndexProperties->addTab(Pane(QStringLiteral("tsTopicsThatUseThisKeyword")), QStringLiteral("Topics"));
  pcIndexProperties->addTab(Pane(QStringLiteral("tsIndexHtml")), QStringLiteral("HtmlHelp"));
  splitIndex->addWidget(pnlKeywordsContainer);
  splitIndex->addWidget(pcIndexProperties);
  splitIndex->setStretchFactor(1, 1);
  tsIndexMain->layout()->addWidget(splitIndex);
  // Comes after the index panes are created and placed.
  BuildIndexPanels();

  // Translations: the translation trees and the translation views.
  trMainSplitter = Splitter(QStringLiteral("trMainSplitter"), Qt::Horizontal);
  pnlvtTrC = Pane(QStringLiteral("pnlvtTrC"));
  pcTranslations = PageControl(QStringLiteral("pcTranslations"));
  tsZeDaziText = Pane(QStringLiteral("tsZeDaziText"));
  pcTranslations->addTab(tsZeDaziText, QStringLiteral("Help Text"));
  trMainSplitter->addWidget(pnlvtTrC);
  trMainSplitter->addWidget(pcTranslations);
  trMainSplitter->setStretchFactor(1, 1);
  tsTranslations->layout()->addWidget(trMainSplitter);

  pnlTasks = Pane(QStringLiteral("pnlTasks"));
  tsTasks->layout()->addWidget(pnlTasks);

  BuildStatusBar();
}

void TfrmMain::FormCreate() {
  // Paired with LeaveMethod after the catch block, so the log's nesting closes even when a step
  // throws.
  MainLog().EnterMethod(QStringLiteral("Main Create"));
  try {
    // The mere presence of the file Test.txt in the program data folder turns the step messages
    // on. Its contents are not read.
    StepMessages = QFileInfo::exists(JoinPath(ProgramDataFolder(), QStringLiteral("Test.txt")));
    StepMessage(StepMessages, QStringLiteral("MAIN:001a - TfrmMain.FormCreate"));
    LogMessageSafe(QStringLiteral("TfrmMain.FormCreate"));
    statusShared->hide();
    statusEditConflict->hide();
    StepMessage(StepMessages, QStringLiteral("MAIN:001 - Checking Memory Used"));
    QString keyboard;
    RarazGetKeyboardLocalizedName(keyboard);
    LogMessageSafe(QStringLiteral("Keyboard LocalizedName=") + keyboard);
    StepMessage(StepMessages, QStringLiteral("MAIN:001a - Language Set"));
    BO_PROGRAM_CLOSING = false;

    // Has to come before the steps below: it sets the settings file, the language, the screen font
    // and the splitter height that they use.
    ReadProgramSettings();

    // UI texts.
    LogMessageSafe(QStringLiteral("Loading Language Strings"));
    // Tables that already exist are kept. LoadLanguage dereferences the pointer, so they must
    // exist by the next step.
    if (!SL_UI_TEXTS) CreateUITextTables();
    LogMessageSafe(QStringLiteral("Loading Language Strings 2"));
    StepMessage(StepMessages, QStringLiteral("MAIN:006 - Load Language: ") + plIni.Language);
    LoadLanguage(plIni.Language, *SL_UI_TEXTS);
    LogMessageSafe(QStringLiteral("Total Lang Strings=") + QString::number(SL_UI_TEXTS->size()));
    // Needs the texts of the chosen language loaded, or the captions would be set from tables not
    // yet filled.
    LoadInternationalStrings();
    LogMessageSafe(QStringLiteral("Strings Loaded"));
    pcMain->setCurrentWidget(tsContentsTopics);
    pcTranslations->setCurrentWidget(tsZeDaziText);
    LogMessageSafe(QStringLiteral("splitter settings"));
    QFont windowFont = font();
    // An empty font setting keeps the family the window already has. The size is left alone either
    // way.
    if (!ScreenFont.isEmpty()) windowFont.setFamily(ScreenFont);
    setFont(windowFont);

    LogMessageSafe(QStringLiteral("plIni settings"));
    plIni.DirEditorImages = JoinPath(ShortenPath(plIni.DirTemplates), QStringLiteral("EditorImages"));
    plIni.SetMarkerImages(plIni.DirEditorImages);
    plIni.MasterScript.clear();
    plIni.MasterCssFile = MasterCssFileFromMemo({});
    plIni.DefaultHtmlExtension = IniReadString(plIni.IniFile, kDefaults, kHtmlExtension, QStringLiteral(".html"));

    StepMessage(StepMessages, QStringLiteral("MAIN:008 - Creating other forms"));
    LogMessageSafe(QStringLiteral("Other Forms..."));
    // Creates dm and Project, which the following steps use without a test.
    CreateDataModule();
    LogMessageSafe(QStringLiteral(" Dm done"));
    LogMessageSafe(QStringLiteral("MRU"));
    // The list is loaded after CreateDataModule has set OnMenuChanged, so that the menu can be
    // told of the names.
    Project->Recent.LoadMRU();
    frmProgress = new TfrmProgress(this);
    LogMessageSafe(QStringLiteral(" Progress done"));
    LogMessageSafe(QStringLiteral("Other Forms Done"));
    StepMessage(StepMessages, QStringLiteral("MAIN:009 - Setting Project Options"));

    // Turns the mark from Yes to No, so that a later start no longer finds it set.
    if (IniReadString(plIni.IniFile, kIde, kJustInstalled, QString()) == QLatin1String("Yes"))
      IniWriteString(plIni.IniFile, kIde, kJustInstalled, QStringLiteral("No"));

    // The splitter sizes set in there depend on the language and on HelpTextSplitter, both read by
    // ReadProgramSettings.
    PlaceWindow();

    LogMessageSafe(QStringLiteral("  Loading Custom Colors"));
    // Appended in order, so position i in the list is colour slot i of the dialog. The next loop
    // relies on that.
    for (int i = 0; i < 16; ++i)
      CustomColors << IniReadString(plIni.IniFile, kUserSettings, CustomColorKey(i), QString::fromLatin1(kCustomColorDefaults[i]));
    // Every colour dialog of the program shares these sixteen; closing the window keeps what the author added.
    for (int i = 0; i < 16; ++i) {
      QColor colour = CustomColorFromSetting(CustomColors.at(i));
      // A setting that does not give a valid colour falls back to the built-in one of the same
      // slot, so the other fifteen keep their places.
      if (!colour.isValid()) colour = CustomColorFromSetting(QString::fromLatin1(kCustomColorDefaults[i]));
      QColorDialog::setCustomColor(i, colour);
    }

    StepMessage(StepMessages, QStringLiteral("MAIN:010 - Loading Controls"));
    LogMessageSafe(QStringLiteral("  LoadControls"));
    // The panels are moved into their parents here, once CreateDataModule has run. A panel that is
    // not there is passed over.
    LoadControls();
    LogMessageSafe(QStringLiteral("MASTER - TR ONLY loading Tr Controls"));
    CreateTranslationStore();
    CreateTranslationExchangeCommands();
    CreateTranslationLists();
    ConnectTranslationNavigation();
    CreateMachineTranslation();
    // After the forms of the run, so the translation language loader they
    // install runs before the referenced translations are refreshed.
    CreateReferencedProjects();
    ConnectHtmlHelpImport();
    ConnectWinHelpImport();
    ConnectImportCommands();
    ConnectDocumentImports();
    ConnectLoadPageFromFile();
    ApplyUnbuiltCommandTable();
    StepMessage(StepMessages, QStringLiteral("MAIN:011 - FormCreate finished OK."));
  } catch (const std::exception& e) {
    // The first step that throws ends the whole sequence: the steps after it are not run, and the
    // window stays with what was made so far. The log tells how far it came.
    const QString message = QString::fromUtf8(e.what());
    StepMessage(StepMessages, QStringLiteral("MAIN: EXCEPTION - ") + message);
    MainLog().LogError(QStringLiteral("FormCreate exception: ") + message);
    LogMessageSafe(QStringLiteral("* FormCreate Exception: ") + message);
  }
  MainLog().LeaveMethod(QStringLiteral("Main Create"));
}

void TfrmMain::ReadProgramSettings() {
  // The settings file stays in the default folder whatever projects folder is chosen.
  plIni.IniFile = ProgramSettingsFile();
  const QString chosen = IniReadString(plIni.IniFile, kPreferences, kDefaultProjectsAndSettingsFolder, QString());
  // The separator is added before comparing, so a chosen folder written without one still counts
  // as equal to the current folder. An empty setting or a folder that no longer exists leaves the
  // default in place.
  if (!chosen.isEmpty() && FolderExists(chosen) && IncludeTrailingSeparator(chosen) != WS_PROJECTS_FOLDER)
    WS_PROJECTS_FOLDER = IncludeTrailingSeparator(chosen);

  plIni.RuntimeDebug = true;
  StepMessage(StepMessages, QStringLiteral("MAIN:003 - Creating Debug Log"));
  // The version is read from the splash form's label. Without a splash form plIni.Version keeps
  // its value, and the log heading below shows that.
  if (frmSplash) plIni.Version = frmSplash->labVersion->text();
  MainLog().LogSeparator();
  LogMessageSafe(u' ' + S_PRODUCT_DISPLAY_NAME + u' ' + plIni.Version + QStringLiteral(" Debug Log ") +
                 QDateTime::currentDateTime().toString(Qt::ISODate));
  MainLog().LogSeparator();

  if (TZeruziApplication* app = Application()) app->HelpFile = JoinPath(ProgramDataFolder(), QStringLiteral("Transmere.chm"));
  CloseTopicHintsAfterXseconds = IniReadInteger(plIni.IniFile, kIde, kCloseTopicHintsAfterXseconds, 3);
  StepMessage(StepMessages, QStringLiteral("MAIN:004 - OS = ") + GetWindowsVersionName());
  DisableResizingCode = IniReadInteger(plIni.IniFile, kIde, kDisableResizingCode, 0) == 1;

  plIni.Language = IniReadString(plIni.IniFile, kIde, QStringLiteral("Language"), QString());
  // Without a stored language, a marker file in the program data folder decides, and English
  // applies if there is none. A stored language makes the marker files count for nothing. The
  // choice is not written back here.
  if (plIni.Language.isEmpty()) {
    plIni.Language = QStringLiteral("English");
    const QString marked = LanguageFromMarkerFiles(ProgramDataFolder());
    if (!marked.isEmpty()) plIni.Language = marked;
  }
  LogMessageSafe(QStringLiteral("GUI Language = ") + plIni.Language);
  // Follows the choice of plIni.Language above, so that it is settled by then.
  ApplySpellingLanguage();
  // The tab is hidden, not removed, so indexOf still finds it when the ShowTasksTab hook shows it
  // later. Any value but 1, or none, hides it.
  pcMain->setTabVisible(pcMain->indexOf(tsTasks), IniReadInteger(plIni.IniFile, kIde, kShowTasks, 0) == 1);
  TrSortOrder = IniReadString(plIni.IniFile, kTranslations, kSortOrder, QStringLiteral("PageType, Sequence"));
  ScreenFont = ReadScreenFont();
  ScreenCharset = ReadScreenCharset();
  HelpTextSplitter = IniReadInteger(plIni.IniFile, kPreferences, kHelpTextSplitter, 55);
  // A missing key already gives 55. This catches a -1 that was actually stored.
  if (HelpTextSplitter == -1) HelpTextSplitter = 55;
}

void TfrmMain::CreateDataModule() {
  OwnedDm = std::make_unique<Tdm>();
  // A plain pointer for use all over the window. OwnedDm keeps the ownership, so dm is valid only
  // as long as that holds the object.
  dm = OwnedDm.get();
  // A reference into the data module, not a copy, so the hooks set through it further down take
  // effect too.
  TdmHooks& h = dm->Hooks;
  // The splash form is tested when the hook runs, not now, since it may be gone by then.
  h.HideSplash = [] {
    if (frmSplash) frmSplash->hide();
  };
  h.TerminateApplication = [] {
    if (TZeruziApplication* app = Application()) app->Terminate();
  };
  h.ProcessMessages = [] { ProcessMessages(); };
  h.Sleep = [](int ms) { SleepWithMessages(ms); };
  h.ApplyRightToLeft = [this](bool rightToLeft) { ApplyRightToLeft(rightToLeft); };
  // Project works on the data module, so it comes second. Its own hooks follow before any command
  // can use them.
  Project = std::make_unique<TProjectCommands>(*dm);
  Project->Hooks.RunDatabaseProblemDialog = [this] { return RunDatabaseProblemDialog(this, true); };
  Project->Hooks.OpenDemoProject = [this] { return OpenDemoProject(); };
  Project->Hooks.GetResponse = [this](const QString& caption, const QString& label,
                                      const QString& preset) -> std::optional<QString> {
    TfrmGetResponse prompt(this);
    // Callers pass menu texts; a title or a label shows no accelerator mark.
    prompt.setWindowTitle(WithoutAcceleratorMark(caption));
    prompt.lblTitle->setText(WithoutAcceleratorMark(label));
    prompt.editText->setText(preset);
    // Cancelling gives no value at all, while OK with an empty field gives an empty text. Callers
    // can tell the two apart.
    if (ExecModal(prompt, QStringLiteral("TfrmGetResponse")) != mrOk) return std::nullopt;
    return prompt.editText->text();
  };
  Project->Hooks.ShowTasksTab = [this](bool shown) { pcMain->setTabVisible(pcMain->indexOf(tsTasks), shown); };
  Project->Hooks.ShowBusyCursor = [](bool on) {
    if (on) {
      // Override cursors stack up, so each call with true needs one with false. Two with true and
      // one with false leave the wait cursor on.
      QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
      QApplication::restoreOverrideCursor();
    }
  };
  // Pairs a menu item's object name with the method it runs. A name that matches no action makes
  // Action throw, which stops FormCreate.
  const std::pair<const char*, void (TProjectCommands::*)()> commands[] = {
      {"mnuFileNewProject", &TProjectCommands::mnuFileNewProjectClick},
      {"mnuFileOpenProject", &TProjectCommands::btnOpenProjectClick},
      {"mnuFileSaveProjectAs", &TProjectCommands::mnuSaveProjectAsClick},
      {"mnuFileRenameProject", &TProjectCommands::mnuRenameProjectClick},
      {"mnuFileDeleteProject", &TProjectCommands::mnuDeleteProjectClick},
      {"mnuSetProjectTitle", &TProjectCommands::mnuSetProjectTitleClick},
      {"mnuBackupRestore", &TProjectCommands::mnuBackupRestoreProjectClick},
      {"mnuCompactAndRepair", &TProjectCommands::mnuCompactClick},
      {"mnuClearAllLocks", &TProjectCommands::mnuClearAllLocksClick},
      {"mnuProjectSettings", &TProjectCommands::mnuProjectSettingsClick},
  };
  // Has to be set before FormCreate calls LoadMRU.
  Project->Recent.OnMenuChanged = [this](const QStringList& names) { ShowRecentProjects(names); };
  // Ten menu items, numbered from 1, must exist under these names. Each handler keeps its own copy
  // of i, so mnuFileRecent3 opens entry 3.
  for (int i = 1; i <= 10; ++i) {
    connect(Action(QStringLiteral("mnuFileRecent%1").arg(i)), &QAction::triggered, this,
            [this, i] { Project->mnuFileRecent1Click(i); });
  }
  // The handlers copy the method pointer, because the table is gone once this method returns.
  // Project is looked up at the click.
  for (const auto& [name, command] : commands) {
    if (QAction* action = Action(QString::fromLatin1(name)))
      connect(action, &QAction::triggered, this, [this, command] { (Project.get()->*command)(); });
  }
  h.ShowProjectFields = [this] {
    // An empty caption leaves the present window title.
    if (!dm->mw.Caption.isEmpty()) setWindowTitle(dm->mw.Caption);
  };
  h.ShowSharedStatus = [this](int users, const QString& hint) {
    ShowSharedUsers(users, hint);
  };
  h.ShowEditConflict = [this](const QString& text) {
    statusEditConflict->setText(text);
    // An empty text serves as the signal to take the conflict notice away.
    statusEditConflict->setVisible(!text.isEmpty());
  };
  // The panes from BuildLayout are handed over in a fixed order, so a pane inserted or swapped
  // here lands in the wrong place without an error from the compiler.
  Navigation = new TNavigationPanes(*dm, {pcLeft, tsC, tsP, pcTopics, tsHT, tsNav, pnlKeywordsContainer, pnlCntRight}, this);
  // A hook given to the constructor wins, and Navigation fills in only the empty ones. These
  // defaults call Navigation, so they come after it is created.
  if (!Hooks.FocusedContentsPageId) Hooks.FocusedContentsPageId = [this] { return Navigation->FocusedContentsPageId(); };
  if (!Hooks.ContentsNodeCount) Hooks.ContentsNodeCount = [this] { return Navigation->ContentsNodeCount(); };
  if (!Hooks.PopupsNodeCount) Hooks.PopupsNodeCount = [this] { return Navigation->PopupsNodeCount(); };
  if (!Hooks.LeftPaneChanging) Hooks.LeftPaneChanging = [this](bool toPopups) { Navigation->LeftPaneChanging(toPopups); };
  // The commands that shape the project: menu items, toolbars, drops and the tasks grid.
  TStructurePlaces places{[this](const QString& name) { return Action(name); },
                          pcMain, tsContentsTopics, tsTasks, pcLeft, tsC, tsP, pcTopics, tsHT, pnlKeywordsContainer,
                          pnlTasks, labStatus, Project->Hooks.GetResponse, [this] { btnSaveProjectClick(); }, this, {}};
  // The contents tree's and popups list's "Add a … from another Project".
  places.AddPageFromAnotherProject = [this] { mnuPopAddaTopicfromanotherProjectClick(); };
  // The places include Project's GetResponse hook, so that hook has to be set before they are put
  // together, and Navigation must exist as well.
  Structure = InstallStructureCommands(*dm, Navigation, places);
  CreatePageEditors();
  ConnectEditingCommands();
  ConnectNoticePanels();
  ConnectIndexPanels();
  ConnectProjectTools();
  ConnectPaneCommands();
  CreatePageProperties();
  ConnectLinkCommands();
  ConnectSpellingCommands();
  ConnectKeywordDialogs();
  ConnectPageFormCommands();
  ConnectClipboardMenus();
  // After the link commands: a right-click on a picture opens the picture's
  // menu, any other right-click goes on to the editors' menu installed before.
  ConnectPictureCommands();
  ConnectPageTools();
  ConnectPrintPage();
  ConnectStyleCommands();
  ConnectMarkerCommands();
}

void TfrmMain::PlaceWindow() {
  // With two or more arguments the stored placement is neither read nor changed, and the splitters
  // keep their own sizes.
  if (Arguments.count >= 2) {
    if (FOffScreen) {
      // A size of its own, or the layout holds the window at its smallest
      // workable size and it shows at the top left of the screen.
      setMinimumSize(20, 20);
      // Covers -80 to -61 in both directions, entirely left of and above the screen's origin.
      setGeometry(-80, -80, 20, 20);
    }
    return;
  }
  // The fallback rectangle is used if no monitor is reported, so the window still gets a usable
  // size.
  const QRect screen = MonitorRects().value(0, QRect(0, 0, 1280, 800));
  // No stored right edge means that no placement has been kept yet, which is treated as the first
  // start.
  if (IniReadInteger(plIni.IniFile, kPreferences, kRight, -1) == -1) {
    LogMessageSafe(QStringLiteral("Maximizing Screen for first time loaded."));
    // The screen's rectangle is set before the maximized state, so height() and width() below give
    // the monitor's size although the window is not shown yet.
    setGeometry(screen);
    setWindowState(windowState() | Qt::WindowMaximized);
    IniWriteInteger(plIni.IniFile, kPreferences, kMainTop, 0);
    IniWriteInteger(plIni.IniFile, kPreferences, kMainLeft, 0);
    IniWriteInteger(plIni.IniFile, kPreferences, kMainHeight, height());
    IniWriteInteger(plIni.IniFile, kPreferences, kMainWidth, width());
  } else {
    LogMessageSafe(QStringLiteral("Setting Last Size and Position"));
    move(StoredWindowCoordinate(IniReadInteger(plIni.IniFile, kPreferences, kMainLeft, 0)),
         StoredWindowCoordinate(IniReadInteger(plIni.IniFile, kPreferences, kMainTop, 0)));
    // The size too, before the window is first shown: without a window
    // manager it may never be activated, and activation is where the size
    // was otherwise put back.
    ApplyStoredPlacement();
    LogMessageSafe(QStringLiteral("Form State=") + IniReadString(plIni.IniFile, kPreferences, kFormState, QString()));
  }
  const bool english = plIni.Language == QLatin1String("English");
  // A stored width wins. Otherwise the contents pane gets 203 for English and 242 for any other
  // language. The 1000 stands for the pane beside it, which takes the larger share.
  splitContents->setSizes({IniReadInteger(plIni.IniFile, kPreferences, kContentSplitter, english ? 203 : 242), 1000});
  splitScrollNonscroll->setSizes({HelpTextSplitter, 1000});
  trMainSplitter->setSizes({IniReadInteger(plIni.IniFile, kPreferences, kMainTrContentSplitter, english ? 215 : 280), 1000});
}

void TfrmMain::DockPanel(QWidget* panel, QWidget* target) {
  // Either pointer may be null, and then nothing is moved. LoadControls relies on this for panels
  // not created.
  if (!panel || !target) return;
  // What the target held before is hidden, not deleted, so its owners can keep their pointers.
  // Only direct children are touched.
  for (QWidget* child : target->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child != panel) child->hide();
  }
  // setParent hides the widget it moves, hence the show() at the end. Without a layout in the
  // target, move puts the panel in its top left corner.
  panel->setParent(target);
  if (target->layout()) target->layout()->addWidget(panel);
  panel->move(0, 0);
  panel->show();
}

void TfrmMain::LoadControls() {
  try {
    TPagePropertyPanels& p = PagePropertyPanels;
    LogMessageSafe(QStringLiteral("Loading Controls General"));
    DockPanel(p.pnlGeneral, p.pnlGeneralParent);
    if (p.btnPPTitle) p.btnPPTitle->show();
    LogMessageSafe(QStringLiteral("Loading Controls HtmlHelp"));
    DockPanel(p.pnlHtmlHelp, p.pnlHtmlHelpParent);
    LogMessageSafe(QStringLiteral("Loading Controls WinHelp"));
    DockPanel(p.pnlWinHelp, p.pnlWinHelpParent);
    LogMessageSafe(QStringLiteral("Loading Controls"));
    // The inner panels are docked first, then the panel of all properties goes into the window's
    // own Properties tab.
    DockPanel(p.pnlHTProps, pnlHTPropsParent);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("LoadControls exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmMain::LoadRightToLeftSettings() {
  // Does nothing before CreateDataModule has made the data module. The data module's
  // ApplyRightToLeft hook leads back to the method below.
  if (dm) dm->LoadRightToLeftSettings();
}

void TfrmMain::ApplyRightToLeft(bool rightToLeft) {
  try {
    const Qt::LayoutDirection direction = rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    // The direction passes on to child widgets that have none of their own, so naming the
    // containers is enough. The window itself is not in the list, so its menu bar keeps its
    // direction. The casts give the list a single element type.
    for (QWidget* w : {static_cast<QWidget*>(pcMain), static_cast<QWidget*>(pcLeft), static_cast<QWidget*>(pcRtf),
                       static_cast<QWidget*>(pcIndexProperties), pnlPopupContainer, pnlRvScrollContainer, tsHT,
                       pnlKeywordsContainer, pnlTasks})
      w->setLayoutDirection(direction);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("ApplyRightToLeft exception: ") + QString::fromUtf8(e.what()));
  }
}

QAction* TfrmMain::Action(const QString& name) const {
  // Searches all levels below the window by object name, so the actions must already be created as
  // its descendants.
  if (auto* action = findChild<QAction*>(name)) return action;
  // A wrong name throws rather than giving null, so a misspelt one shows up in the log at the
  // start and not as a menu item that does nothing.
  throw UnknownCommand(QStringLiteral("command"), name);
}

QMenu* TfrmMain::Menu(const QString& name) const {
  // The same rule as for actions: callers may use the result without testing it.
  if (auto* menu = findChild<QMenu*>(name)) return menu;
  throw UnknownCommand(QStringLiteral("menu"), name);
}

}  // namespace zeruzi
