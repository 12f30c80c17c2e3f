// tq_TagEditor.cpp
//
// The tag editor's pages, their checks on OK and the browse and list commands.
#include "editing/ui/tq_TagEditor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QSyntaxHighlighter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/open_document.h"
#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "platform/sys/shell.h"
#include "platform/ui/modal.h"

namespace zeruzi {
namespace {

// The key is read as Latin-1, but the English default as UTF-8, so a default text may hold
// characters outside ASCII while a key may not.
QString T(const char* key, const char* english) {
  return GetUITextOrDefault(QString::fromLatin1(key), QString::fromUtf8(english));
}

// Joins two name parts, and either may be empty: Name("rbtn", "KS") gives "rbtnKS", Name("rbtn",
// "") gives plain "rbtn". The pages use this to build their object names from a short prefix.
QString Name(const char* prefix, const char* rest) { return QString::fromLatin1(prefix) + QString::fromLatin1(rest); }

// Returns the widget with its own type, so a control can be created, named and stored in one
// expression. The names matter at run time too: the constructor finds the list group boxes by name
// with findChild.
template <class W>
W* Named(W* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

QLineEdit* Edit(const char* name) { return Named(new QLineEdit, QString::fromLatin1(name)); }

QToolButton* BrowseButton(const QString& name) {
  auto* b = Named(new QToolButton, name);
  b->setText(QStringLiteral("..."));
  return b;
}

// Tags in blue, script bodies in maroon, the rest as the window's text.
class THtmlHighlighter : public QSyntaxHighlighter {
 public:
  using QSyntaxHighlighter::QSyntaxHighlighter;

 protected:
  // Qt calls this for one line of text at a time, and the block state carries what a line must
  // know of the one before it: 1 means a script is still open at the line's end, 0 means it is
  // not. When a line's end state changes, Qt highlights the next line again, so typing an opening
  // script tag recolours the lines below.
  void highlightBlock(const QString& text) override {
    // The closing bracket is optional in the pattern, so a tag still being typed, such as "<a
    // href=", is coloured up to the end of the line.
    static const QRegularExpression tag(QStringLiteral("<[^>]*>?"));
    QTextCharFormat blue;
    blue.setForeground(Qt::blue);
    QTextCharFormat maroon;
    maroon.setForeground(QColor(0x80, 0, 0));
    // Start from the state the previous line left. The first line has no predecessor and Qt
    // reports -1 for it, which becomes 0 here.
    setCurrentBlockState(previousBlockState() == 1 ? 1 : 0);
    for (auto it = tag.globalMatch(text); it.hasNext();) {
      const auto m = it.next();
      setFormat(int(m.capturedStart()), int(m.capturedLength()), blue);
      // The tags are met from left to right and the last script tag on the line decides the state.
      // For "<script>x</script>" it goes to 1 and back to 0, so the next line counts as ordinary
      // text.
      if (m.captured().startsWith(QLatin1String("<script"), Qt::CaseInsensitive)) setCurrentBlockState(1);
      if (m.captured().startsWith(QLatin1String("</script"), Qt::CaseInsensitive)) setCurrentBlockState(0);
    }
    // A line is painted maroon as a whole, and only when the script was open before it and still
    // is after it. Lines containing "<" are left out, because the format would cover the blue
    // already set on them. With "<script>", "var a = 1;" and "</script>" on three lines, just the
    // middle one turns maroon.
    if (currentBlockState() == 1 && previousBlockState() == 1 && !text.contains(u'<')) setFormat(0, int(text.size()), maroon);
  }
};

// A one-line field with its browse button at its right end.
QHBoxLayout* BrowseRow(QLineEdit*& field, const char* fieldName, QToolButton*& button, const char* buttonName) {
  field = Edit(fieldName);
  button = BrowseButton(QString::fromLatin1(buttonName));
  auto* row = new QHBoxLayout;
  row->addWidget(field, 1);
  row->addWidget(button);
  return row;
}

// The browse commands' open dialog; the chosen path, empty on Cancel.
QString ChooseFile(QWidget* owner, const QString& caption, const QString& filter, const QString& initialPath = {}) {
  TDialogRequest request;
  request.kind = TDialogKind::OpenFile;
  request.formName = QStringLiteral("od");
  request.caption = caption;
  request.filter = filter;
  request.initialPath = initialPath;
  request.owner = owner;
  const TDialogAnswer answer = RunDialog(request);
  return answer.result == mrOk ? answer.text : QString();
}

}  // namespace

// Builds the pages into one stack, pc, of which a single page is visible at a time. LoadTag picks
// the page and fills the controls, btnOKClick checks the visible page and turns the controls into
// FLines, and Lines hands these to the caller. Controls of hidden pages exist all the time, so
// Show and Values can touch them without asking which page is open.
TfrmTagEditor::TfrmTagEditor(TTagEditorHost host, QWidget* parent) : QDialog(parent), FHost(std::move(host)) {
  setObjectName(QStringLiteral("TfrmTagEditor"));
  setWindowTitle(T("IDS_TAG_EDITOR_CAPTION", "Tag Editor"));
  auto* root = new QVBoxLayout(this);
  // The stack must exist before the first call of Page, which adds its new widget to it.
  pc = Named(new QStackedWidget, QStringLiteral("pc"));
  root->addWidget(pc, 1);

  // Free text.
  tsTAG = Page("tsTAG");
  {
    auto* l = new QVBoxLayout(tsTAG);
    mHTML = Named(new QPlainTextEdit, QStringLiteral("mHTML"));
    auto* prompt = Named(new QLabel(T("IDS_TAG_EDITOR_PROMPT", "Type the HTML code that this marker places in the compiled page:")),
                         QStringLiteral("labTagPrompt"));
    prompt->setWordWrap(true);
    prompt->setBuddy(mHTML);
    l->addWidget(prompt);
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    mHTML->setFont(mono);
    mHTML->setTabChangesFocus(false);
    mHTML->setLineWrapMode(QPlainTextEdit::NoWrap);
    // No pointer is kept: the highlighter is a child of the document and is deleted with it.
    new THtmlHighlighter(mHTML->document());
    l->addWidget(mHTML);
  }
  // The three list pages share one builder. The prefix goes into the object names, and the members
  // are passed by reference for SearchPage to fill.
  tsKeywordSearch = SearchPage("tsKeywordSearch", "KS", KS, xboxKSMenu, xboxKSForceMenu, listKS, "listKS", btnKSAdd,
                               btnKSEdit, btnKSDelete, &editKSChmFile, "editKSChmFile");
  tsALink = SearchPage("tsALink", "AL", AL, xboxALMenu, xboxALForceMenu, listALinks, "listALinks", btnALAdd, btnALEdit,
                       btnALDelete, &editALinkChmFile, "editALinkChmFile");
  // The empty prefix gives this page names such as "editButton" and "xboxMenu". It also has no
  // field for a CHM file, hence the two null arguments.
  tsRelatedTopics = SearchPage("tsRelatedTopics", "", RT, xboxMenu, xboxForceMenu, listRT, "listRT", btnRTAdd,
                               btnRTEdit, btnRTDelete, nullptr, nullptr);
  // SearchPage leaves the list's group box untitled, and its name is the same on the three pages.
  // The search therefore starts from the page itself, not from the dialog, and must come after the
  // pages are built.
  tsKeywordSearch->findChild<QGroupBox*>(QStringLiteral("grpList"))->setTitle(T("IDS_KEYWORDS", "Keywords"));
  tsALink->findChild<QGroupBox*>(QStringLiteral("grpList"))->setTitle(QStringLiteral("ALink Names"));
  tsRelatedTopics->findChild<QGroupBox*>(QStringLiteral("grpList"))->setTitle(T("IDS_RELATED_TOPICS", "Related Topics"));

  // Short Cut.
  tsShortCut = Page("tsShortCut");
  {
    auto* l = new QVBoxLayout(tsShortCut);
    SC = ButtonFields(tsShortCut, "SC", "editSCButton", l);
    pcSC = Named(new QTabWidget, QStringLiteral("pcSC"));
    auto* program = Named(new QWidget, QStringLiteral("tsProgram"));
    auto* pf = new QFormLayout(program);
    QHBoxLayout* row = BrowseRow(editSCProgram, "editSCProgram", btnSCProgram, "btnSCProgram");
    pf->addRow(T("IDS_PROGRAM", "Program") + QLatin1Char(':'), row);
    editSCParameters = Edit("editSCParameters");
    pf->addRow(T("IDS_PARAMETERS", "Parameters") + QLatin1Char(':'), editSCParameters);
    editSCClass = Edit("editSCClass");
    pf->addRow(T("IDS_CLASS", "Class") + QLatin1Char(':'), editSCClass);
    pcSC->addTab(program, T("IDS_PROGRAM", "Program"));
    auto* messages = Named(new QWidget, QStringLiteral("tsSCWM"));
    auto* mf = new QFormLayout(messages);
    cbxSCMessage = Named(new QComboBox, QStringLiteral("cbxSCMessage"));
    // The empty first entry is the current one at the start, so a shortcut without a message reads
    // back as an empty string.
    cbxSCMessage->addItem(QString());
    for (const TWindowMessage& m : ShortCutMessages()) cbxSCMessage->addItem(QLatin1String(m.Name));
    mf->addRow(T("IDS_MESSAGE", "Message") + QLatin1Char(':'), cbxSCMessage);
    editSCWparam = Edit("editSCWparam");
    mf->addRow(QStringLiteral("WPARAM:"), editSCWparam);
    editSCLparam = Edit("editSCLparam");
    mf->addRow(QStringLiteral("LPARAM:"), editSCLparam);
    editSCErrorFile = Edit("editSCErrorFile");
    mf->addRow(T("IDS_ON_ERROR_SHOW_PAGE", "On Error, show this page:"), editSCErrorFile);
    pcSC->addTab(messages, T("IDS_WINDOWS_MESSAGES", "Windows Messages"));
    l->addWidget(pcSC, 1);
    connect(btnSCProgram, &QToolButton::clicked, this, [this] {
      const QString chosen = ChooseFile(this, T("IDS_SELECT_PROGRAM", "Select a Program"),
                                        QStringLiteral("All (*.*)|*|Executables (*.exe)|*.exe"));
      // Just the file name is kept, without its folder, unlike the help file and the index file
      // below, which keep the whole chosen path.
      if (!chosen.isEmpty()) editSCProgram->setText(QFileInfo(chosen).fileName());
    });
  }

  // Close Window.
  tsCloseWindow = Page("tsCloseWindow");
  {
    auto* l = new QVBoxLayout(tsCloseWindow);
    CW = ButtonFields(tsCloseWindow, "CW", "editCWButton", l);
    l->addStretch(1);
  }

  // Splash.
  tsSplash = Page("tsSplash");
  {
    auto* f = new QFormLayout(tsSplash);
    QHBoxLayout* row = BrowseRow(editSplash, "editSplash", btnSplash, "btnSplash");
    f->addRow(AsFieldLabel(T("IDS_SPLASH_SCREEN_BITMAP", "Splash screen bitmap:")), row);
    cboxDelay = Named(new QComboBox, QStringLiteral("cboxDelay"));
    for (int s = 1; s <= 30; ++s) cboxDelay->addItem(QString::number(s));
    // No delay is selected at first, so the text reads back empty until one is loaded or chosen;
    // btnOKClick then puts in its default.
    cboxDelay->setCurrentIndex(-1);
    auto* delayRow = new QHBoxLayout;
    delayRow->addWidget(cboxDelay);
    delayRow->addWidget(new QLabel(T("IDS_SECONDS", "seconds")));
    delayRow->addStretch(1);
    f->addRow(T("IDS_SPLASH_DELAY", "Show the splash screen for"), delayRow);
    connect(btnSplash, &QToolButton::clicked, this, &TfrmTagEditor::BrowseSplash);
  }

  // WinHelp.
  tsWinHelp = Page("tsWinHelp");
  {
    auto* l = new QVBoxLayout(tsWinHelp);
    WT = ButtonFields(tsWinHelp, "WT", "editWTButton", l);
    auto* display = new QGroupBox(T("IDS_WINHELP_DISPLAY_OPTIONS", "WinHelp Display Options"));
    auto* dl = new QHBoxLayout(display);
    rbtnWTPopup = Named(new QRadioButton(T("IDS_POPUP", "Popup")), QStringLiteral("rbtnWTPopup"));
    rbtnWTInWindow = Named(new QRadioButton(T("IDS_TOPIC", "Topic")), QStringLiteral("rbtnWTInWindow"));
    rbtnWTInWindow->setChecked(true);
    dl->addWidget(rbtnWTPopup);
    dl->addWidget(rbtnWTInWindow);
    dl->addWidget(new QLabel(T("IDS_WINDOW", "Window") + QLatin1Char(':')));
    editWWindow = Named(new QComboBox, QStringLiteral("editWWindow"));
    dl->addWidget(editWWindow, 1);
    l->addWidget(display);
    auto* file = new QGroupBox(T("IDS_WINHELP_FILE", "WinHelp File"));
    auto* ff = new QFormLayout(file);
    QHBoxLayout* row = BrowseRow(editWTHelpFile, "editWTHelpFile", btnWTHelpFile, "btnWTHelpFile");
    ff->addRow(T("IDS_HELP_FILENAME", ".HLP File Name:"), row);
    editWTHelpID = Edit("editWTHelpID");
    btnTestWinHelp = Named(new QPushButton(QStringLiteral("&") + T("IDS_TEST", "Test")), QStringLiteral("btnTestWinHelp"));
    auto* idRow = new QHBoxLayout;
    idRow->addWidget(editWTHelpID, 1);
    idRow->addWidget(btnTestWinHelp);
    ff->addRow(QStringLiteral("HelpID:"), idRow);
    l->addWidget(file);
    l->addStretch(1);
    connect(btnTestWinHelp, &QPushButton::clicked, this, &TfrmTagEditor::btnTestWinHelpClick);
    connect(btnWTHelpFile, &QToolButton::clicked, this, [this] {
      const QString chosen = ChooseFile(this, T("IDS_SELECT_WINHELP_FILE", "Select a WinHelp File"),
                                        QStringLiteral("Help Files (*.hlp)|*.hlp"));
      if (!chosen.isEmpty()) editWTHelpFile->setText(chosen);
    });
  }

  // Training card.
  tsTCard = Page("tsTCard");
  {
    auto* l = new QVBoxLayout(tsTCard);
    TC = ButtonFields(tsTCard, "TC", "editTCButton", l);
    auto* params = new QGroupBox(T("IDS_PARAMETERS", "Parameters"));
    auto* f = new QFormLayout(params);
    editTCwparam = Edit("editTCwparam");
    f->addRow(T("IDS_WPARAM_NUMBER", "WPARAM Number:"), editTCwparam);
    editTClparam = Edit("editTClparam");
    f->addRow(T("IDS_WPARAM_NUMBER_STRING", "LPARAM Number/String:"), editTClparam);
    l->addWidget(params);
    l->addStretch(1);
  }

  // External index.
  tsIndex = Page("tsIndex");
  {
    auto* f = new QFormLayout(tsIndex);
    QHBoxLayout* row = BrowseRow(editIndexPath, "editIndexPath", btnIndexPath, "btnIndexPath");
    f->addRow(T("IDS_INDEX_HHK_FILE", "Index (.hhk) file:"), row);
    editIndexWidth = Edit("editIndexWidth");
    f->addRow(T("IDS_WIDTH", "Width") + QLatin1Char(':'), editIndexWidth);
    editIndexHeight = Edit("editIndexHeight");
    f->addRow(T("IDS_HEIGHT", "Height") + QLatin1Char(':'), editIndexHeight);
    cbxIndexDimensionsPercentage = Named(new QCheckBox(T("IDS_DIMENSIONS_IN_PERCENTAGES", "Dimensions are Percentages")),
                                         QStringLiteral("cbxIndexDimensionsPercentage"));
    f->addRow(QString(), cbxIndexDimensionsPercentage);
    connect(btnIndexPath, &QToolButton::clicked, this, [this] {
      const QString chosen = ChooseFile(this, T("IDS_SELECT_INDEX_FILE", "Select an Index File"),
                                        QStringLiteral("Index File (*.hhk)|*.hhk"));
      if (!chosen.isEmpty()) editIndexPath->setText(chosen);
    });
  }

  // The empty entry stands first, for a topic that names no window. Show may add one more entry
  // later, when a loaded tag names a window the host did not list.
  editWWindow->addItem(QString());
  editWWindow->addItems(FHost.WindowNames);

  auto* buttons = new QDialogButtonBox;
  btnOK = buttons->addButton(T("IDS_OK", "OK"), QDialogButtonBox::AcceptRole);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setAutoDefault(false);
  btnCancel = buttons->addButton(T("IDS_CANCEL", "Cancel"), QDialogButtonBox::RejectRole);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  auto* btnHelp = NewHelpButton(this);
  buttons->addButton(btnHelp, QDialogButtonBox::HelpRole);
  // The function is asked for the topic when help is wanted, not now, so it reports the page
  // visible at that moment. If no page matches, it returns an empty topic.
  InstallWindowHelp(this, {0, QStringLiteral("TfrmTagEditor")}, btnHelp,
                    [this] {
                      // Each kind of control has its page of the help, the one shown here.
                      const std::pair<QWidget*, int> pages[] = {
                          {tsTAG, 10230},     {tsShortCut, 10231}, {tsRelatedTopics, 10232}, {tsCloseWindow, 10233},
                          {tsALink, 10234},   {tsSplash, 10235},   {tsWinHelp, 10236},       {tsKeywordSearch, 10237},
                          {tsIndex, 10238},   {tsTCard, 10239}};
                      for (const auto& [page, context] : pages)
                        if (pc->currentWidget() == page) return THelpTopic{context, {}};
                      return THelpTopic{};
                    });
  root->addWidget(buttons);
  // OK goes to btnOKClick and not straight to accept, so the dialog closes with Accepted only
  // after the checks have passed. Cancel rejects at once and leaves FLines as it was.
  connect(btnOK, &QPushButton::clicked, this, &TfrmTagEditor::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(520, 420);
  // This has to follow the building of the pages, since OpenKind looks up the page widgets. It
  // gives the dialog a valid kind even if LoadTag is not called.
  OpenKind(TagKind::RelatedTopics);
}

// The new page is added to the stack at once, which makes the stack its parent. Callers then give
// it a layout and fill it.
QWidget* TfrmTagEditor::Page(const char* name) {
  auto* page = Named(new QWidget, QString::fromLatin1(name));
  pc->addWidget(page);
  return page;
}

// Builds the display and picture choices shared by the pages whose tag can appear as a button. The
// result is a struct of pointers returned by value; the widgets themselves belong to the page. The
// caller stores the struct in the member that FieldsOf returns for that page, or the browse button
// will not find it.
TTagButtonFields TfrmTagEditor::ButtonFields(QWidget* page, const char* prefix, const char* editName, QLayout* into) {
  TTagButtonFields f;
  auto* row = new QHBoxLayout;
  auto* display = Named(new QGroupBox(T("IDS_DISPLAY_OPTIONS", "Display Options")), Name(prefix, "grpDisplay"));
  auto* dl = new QVBoxLayout(display);
  f.Hidden = Named(new QRadioButton(T("IDS_HIDDEN", "Hidden")), Name("rbtn", prefix) + QStringLiteral("Hidden"));
  f.AsButton = Named(new QRadioButton(T("IDS_AS_A_BUTTON", "As a Button")), Name("rbtn", prefix) + QStringLiteral("AsButton"));
  f.AsButton->setChecked(true);
  dl->addWidget(f.Hidden);
  dl->addWidget(f.AsButton);
  // Two separate groups keep the choices independent: picking Hidden must not clear Caption,
  // Bitmap or Icon. Both groups are children of the page and go with it.
  auto* displayGroup = new QButtonGroup(page);
  displayGroup->addButton(f.Hidden);
  displayGroup->addButton(f.AsButton);
  row->addWidget(display);
  auto* options = Named(new QGroupBox(T("IDS_BUTTON_OPTIONS", "Button Options")), Name(prefix, "grpButton"));
  auto* ol = new QGridLayout(options);
  f.Caption = Named(new QRadioButton(T("IDS_CAPTION", "Caption")), Name("rbtn", prefix) + QStringLiteral("Caption"));
  f.Bitmap = Named(new QRadioButton(T("IDS_BITMAP", "Bitmap")), Name("rbtn", prefix) + QStringLiteral("Bitmap"));
  f.Icon = Named(new QRadioButton(T("IDS_ICON", "Icon")), Name("rbtn", prefix) + QStringLiteral("Icon"));
  f.Caption->setChecked(true);
  auto* typeGroup = new QButtonGroup(page);
  for (QRadioButton* b : {f.Caption, f.Bitmap, f.Icon}) typeGroup->addButton(b);
  ol->addWidget(f.Caption, 0, 0);
  ol->addWidget(f.Bitmap, 0, 1);
  ol->addWidget(f.Icon, 0, 2);
  f.Label = new QLabel(T("IDS_CAPTION", "Caption") + QLatin1Char(':'));
  f.Edit = Edit(editName);
  f.Browse = BrowseButton(QString::fromLatin1(editName) + QStringLiteral("Browse"));
  // Caption was checked before the toggled signals are connected, so typeChanged does not run for
  // it. The starting look, the Caption label and no browse button, is therefore set by hand.
  f.Browse->hide();
  ol->addWidget(f.Label, 1, 0);
  auto* editRow = new QHBoxLayout;
  editRow->addWidget(f.Edit, 1);
  editRow->addWidget(f.Browse);
  ol->addLayout(editRow, 1, 1, 1, 2);
  row->addWidget(options, 1);
  // The layout passed in must be a box layout, as this cast is not checked. The callers here pass
  // a QVBoxLayout.
  static_cast<QBoxLayout*>(into)->addLayout(row);
  // Caption hides the browse button; Bitmap and Icon show it and name the field after themselves.
  auto typeChanged = [f] {
    f.Browse->setVisible(!f.Caption->isChecked());
    f.Label->setText(f.Caption->isChecked() ? T("IDS_CAPTION", "Caption") + QLatin1Char(':')
                     : f.Bitmap->isChecked() ? T("IDS_BITMAP", "Bitmap") + QLatin1Char(':')
                                             : T("IDS_ICON", "Icon") + QLatin1Char(':'));
  };
  // Changing the type toggles two buttons, the old and the new, so typeChanged runs twice. That
  // does no harm, since it reads the current state and does not depend on which button sent the
  // signal.
  for (QRadioButton* b : {f.Caption, f.Bitmap, f.Icon}) connect(b, &QRadioButton::toggled, this, typeChanged);
  // The fields are looked up by page at the click and not captured here. While this method runs,
  // the member has not been filled and the page pointer may not be stored yet. The lookup also
  // yields a reference to the member itself, which BrowseButtonPicture needs for its comparison
  // with RT.
  connect(f.Browse, &QToolButton::clicked, this, [this, page] {
    if (TTagButtonFields* fields = FieldsOf(page)) BrowseButtonPicture(*fields);
  });
  return f;
}

// Builds a page with the button choices, the menu checks and a list with Add, Edit and Delete. The
// results go into the caller's members through the reference parameters. The prefix may be empty
// but not null; chm may be null, and then chmName is not used.
QWidget* TfrmTagEditor::SearchPage(const char* name, const char* prefix, TTagButtonFields& fields, QCheckBox*& menu,
                                   QCheckBox*& force, QListWidget*& list, const char* listName, QPushButton*& add,
                                   QPushButton*& edit, QPushButton*& del, QLineEdit** chm, const char* chmName) {
  QWidget* page = Page(name);
  auto* l = new QVBoxLayout(page);
  // The prefix "KS" gives "editKSButton", and the empty one gives "editButton".
  const QByteArray editName = QByteArray("edit") + prefix + "Button";
  fields = ButtonFields(page, prefix, editName.constData(), l);
  auto* checks = new QHBoxLayout;
  menu = Named(new QCheckBox(T("IDS_ON_A_POPUP_MENU", "On a Popup Menu")), Name("xbox", prefix) + QStringLiteral("Menu"));
  force = Named(new QCheckBox(T("IDS_FORCE_DIALOG_OR_MENU", "Force Dialog or menu")),
                Name("xbox", prefix) + QStringLiteral("ForceMenu"));
  checks->addWidget(menu);
  checks->addWidget(force);
  checks->addStretch(1);
  l->addLayout(checks);
  auto* group = Named(new QGroupBox, QStringLiteral("grpList"));
  auto* gl = new QHBoxLayout(group);
  list = Named(new QListWidget, QString::fromLatin1(listName));
  gl->addWidget(list, 1);
  auto* bl = new QVBoxLayout;
  // The list's buttons do not follow the empty prefix: they fall back to "RT", which gives
  // "btnRTAdd", "btnRTEdit" and "btnRTDelete".
  const QString p = QString::fromLatin1(*prefix ? prefix : "RT");
  // A translated text may bring its own accelerator mark. It is taken out before the one in front
  // is added, so "&Add" does not become "&&Add", which Qt would show as a literal ampersand.
  add = Named(new QPushButton(QStringLiteral("&") + T("IDS_ADD", "Add").remove(u'&')), QStringLiteral("btn") + p + QStringLiteral("Add"));
  edit = Named(new QPushButton(QStringLiteral("&") + T("IDS_EDIT", "Edit").remove(u'&')), QStringLiteral("btn") + p + QStringLiteral("Edit"));
  del = Named(new QPushButton(T("IDS_DELETE", "Delete")), QStringLiteral("btn") + p + QStringLiteral("Delete"));
  for (QPushButton* b : {add, edit, del}) {
    // Push buttons in a QDialog are auto-default unless told otherwise. Turned off, none of these
    // three becomes the dialog's default button just by getting the focus.
    b->setAutoDefault(false);
    bl->addWidget(b);
  }
  bl->addStretch(1);
  gl->addLayout(bl);
  l->addWidget(group, 1);
  // A plain copy of the pointer for the lambdas, which run long after the reference parameter is
  // gone. ListAdd, ListEdit and ListDelete tell the lists apart by comparing this pointer.
  QListWidget* theList = list;
  connect(add, &QPushButton::clicked, this, [this, theList] { ListAdd(theList); });
  connect(edit, &QPushButton::clicked, this, [this, theList] { ListEdit(theList); });
  connect(del, &QPushButton::clicked, this, [this, theList] { ListDelete(theList); });
  if (chm) {
    auto* row = new QFormLayout;
    *chm = Edit(chmName);
    row->addRow(T("IDS_OPTIONAL_CHM_FILE", "Optional .CHM File:"), *chm);
    l->addLayout(row);
  }
  return page;
}

// Maps a page to its button controls, or to null for the pages that have none: free text, splash
// and index. Callers must test for null. The pointer leads to a member of the dialog, so changes
// through it reach the real fields.
TTagButtonFields* TfrmTagEditor::FieldsOf(QWidget* page) {
  if (page == tsKeywordSearch) return &KS;
  if (page == tsShortCut) return &SC;
  if (page == tsRelatedTopics) return &RT;
  if (page == tsCloseWindow) return &CW;
  if (page == tsALink) return &AL;
  if (page == tsWinHelp) return &WT;
  if (page == tsTCard) return &TC;
  return nullptr;
}

// Sets FKind and the visible page together. Values and btnOKClick rely on the two agreeing: one
// goes by FKind, the other by the current widget. The fields keep their contents.
void TfrmTagEditor::OpenKind(const QString& kind) {
  const std::pair<QString, QWidget*> pages[] = {
      {TagKind::Tag, tsTAG},           {TagKind::ShortCut, tsShortCut}, {TagKind::RelatedTopics, tsRelatedTopics},
      {TagKind::CloseWindow, tsCloseWindow}, {TagKind::ALinkSearch, tsALink}, {TagKind::Splash, tsSplash},
      {TagKind::WinHelp, tsWinHelp},   {TagKind::KLink, tsKeywordSearch}, {TagKind::Index, tsIndex},
      {TagKind::TCard, tsTCard}};
  // Related topics is set first as the fallback, so an unknown kind ends up there with FKind
  // matching the page shown.
  FKind = TagKind::RelatedTopics;
  pc->setCurrentWidget(tsRelatedTopics);
  for (const auto& [name, page] : pages)
    if (name == kind) {
      FKind = kind;
      pc->setCurrentWidget(page);
    }
  if (FKind == TagKind::Tag) mHTML->setFocus();
}

// Parses the marker's lines and shows them for editing. From here on the kind is the one the
// parser returned, not the argument. FLines is not touched, so Lines does not reflect the loaded
// tag until OK has been pressed.
void TfrmTagEditor::LoadTag(const QString& kind, const QStringList& lines) {
  const TTagValues values = ReadTagLines(kind, lines);
  // The page has to be switched before Show, which writes the button choices to the page that is
  // current at that time.
  OpenKind(values.Kind);
  Show(values);
  const std::pair<QString, QString> captions[] = {
      {TagKind::Tag, T("IDS_TAG_EDITOR_CAPTION", "Tag Editor")},
      {TagKind::ShortCut, T("IDS_SHORTCUT", "ShortCut")},
      {TagKind::RelatedTopics, T("IDS_RELATED_TOPICS", "Related Topics")},
      {TagKind::CloseWindow, T("IDS_CLOSE_WINDOW", "Close Window")},
      {TagKind::ALinkSearch, T("IDS_ALINK_SEARCH", "ALink Search")},
      {TagKind::Splash, T("IDS_SPLASH_SCREEN", "Splash Screen")},
      {TagKind::WinHelp, T("IDS_WINHELP_TOPIC", "WinHelp Topic")},
      {TagKind::KLink, T("IDS_KEYWORD_SEARCH", "Keyword Search")},
      {TagKind::Index, T("IDS_INDEX", "Index")},
      {TagKind::TCard, T("IDS_TRAINING_CARD", "Training Card")}};
  // A kind not in the table leaves the window title as it was. The captions go through
  // WithoutAcceleratorMark because a title bar has no use for an accelerator.
  for (const auto& [name, caption] : captions)
    if (name == values.Kind) setWindowTitle(WithoutAcceleratorMark(caption));
}

// Holds what the last successful OK built; it is meant to be read after the dialog was accepted.
QStringList TfrmTagEditor::Lines() const { return FLines; }

// Writes the values to the controls of all pages, not just the visible one. The button choices are
// the exception: they go to the current page only, and are skipped if it has none.
void TfrmTagEditor::Show(const TTagValues& v) {
  if (TTagButtonFields* f = FieldsOf(pc->currentWidget())) {
    (v.Display == TTagDisplay::Hidden ? f->Hidden : f->AsButton)->setChecked(true);
    (v.ButtonType == TTagButtonType::Caption  ? f->Caption
     : v.ButtonType == TTagButtonType::Bitmap ? f->Bitmap
                                              : f->Icon)
        ->setChecked(true);
    // The text goes in after the type was set, and the order is free: changing the type alters the
    // label and the browse button but not the field.
    f->Edit->setText(v.ButtonText);
  }
  mHTML->setPlainText(v.FreeText.join(u'\n'));
  // Menu and Force are single values, but three pages have controls for them. All three are set
  // alike, and Values later reads the pair belonging to the open kind.
  xboxKSMenu->setChecked(v.Menu);
  xboxKSForceMenu->setChecked(v.Force);
  xboxALMenu->setChecked(v.Menu);
  xboxALForceMenu->setChecked(v.Force);
  xboxMenu->setChecked(v.Menu);
  xboxForceMenu->setChecked(v.Force);
  listKS->clear();
  listALinks->clear();
  (v.Kind == TagKind::ALinkSearch ? listALinks : listKS)->addItems(v.Keywords);
  editKSChmFile->setText(v.ChmFile);
  editALinkChmFile->setText(v.ChmFile);
  // RelatedTopics and listRT run in parallel: row n of the list shows the title of entry n. The
  // list holds titles only, the page and the alternative address live in the entry. ListAdd,
  // ListEdit and ListDelete have to change both sides together.
  RelatedTopics = v.Topics;
  listRT->clear();
  for (const TRelatedTopicEntry& e : RelatedTopics) listRT->addItem(e.Title);
  editSCClass->setText(v.ScClass);
  editSCProgram->setText(v.ScProgram);
  editSCParameters->setText(v.ScParameters);
  if (!v.ScMessage.isEmpty()) cbxSCMessage->setCurrentText(v.ScMessage);
  editSCWparam->setText(v.ScWparam);
  editSCLparam->setText(v.ScLparam);
  editSCErrorFile->setText(v.ScErrorPage);
  (v.WinHelpPopup ? rbtnWTPopup : rbtnWTInWindow)->setChecked(true);
  editWTHelpFile->setText(v.WinHelpFile);
  if (!v.WinHelpWindow.isEmpty()) {
    // A combo box that cannot be typed in selects only entries it has. A window missing from the
    // host's list is therefore added first, or the loaded name would be lost on the next OK.
    if (editWWindow->findText(v.WinHelpWindow) < 0) editWWindow->addItem(v.WinHelpWindow);
    editWWindow->setCurrentText(v.WinHelpWindow);
  }
  editWTHelpID->setText(v.WinHelpId);
  editSplash->setText(v.SplashBitmap);
  // A delay that is not in the list gives -1 and clears the choice: "5" selects index 4, while
  // "45" selects nothing and is replaced by the default on OK.
  cboxDelay->setCurrentIndex(cboxDelay->findText(v.SplashDelay));
  editTCwparam->setText(v.TcWparam);
  editTClparam->setText(v.TcLparam);
  editIndexPath->setText(v.IndexPath);
  editIndexWidth->setText(v.IndexWidth);
  editIndexHeight->setText(v.IndexHeight);
  cbxIndexDimensionsPercentage->setChecked(v.IndexPercent);
}

// The counterpart of Show: collects the controls into one value for BuildTagLines. It changes
// nothing and checks nothing; btnOKClick has done the checks before it calls this.
TTagValues TfrmTagEditor::Values() const {
  TTagValues v;
  v.Kind = FKind;
  // FieldsOf is not const since it hands out writable fields. The cast lets this const method use
  // it, and the fields are only read here.
  if (TTagButtonFields* f = const_cast<TfrmTagEditor*>(this)->FieldsOf(pc->currentWidget())) {
    v.Display = f->Hidden->isChecked() ? TTagDisplay::Hidden : TTagDisplay::AsButton;
    v.ButtonType = f->Caption->isChecked()  ? TTagButtonType::Caption
                   : f->Bitmap->isChecked() ? TTagButtonType::Bitmap
                                            : TTagButtonType::Icon;
    v.ButtonText = f->Edit->text();
  }
  // Splitting an empty string yields a list with one empty line, so empty text is handled apart
  // and gives no lines at all.
  v.FreeText = mHTML->toPlainText().isEmpty() ? QStringList() : mHTML->toPlainText().split(u'\n');
  // These values have controls on more than one page, so FKind decides which are read. For any
  // other kind the menu, keyword and topic values stay at their defaults.
  if (FKind == TagKind::KLink) {
    v.Menu = xboxKSMenu->isChecked();
    v.Force = xboxKSForceMenu->isChecked();
    for (int i = 0; i < listKS->count(); ++i) v.Keywords << listKS->item(i)->text();
    v.ChmFile = editKSChmFile->text();
  } else if (FKind == TagKind::ALinkSearch) {
    v.Menu = xboxALMenu->isChecked();
    v.Force = xboxALForceMenu->isChecked();
    for (int i = 0; i < listALinks->count(); ++i) v.Keywords << listALinks->item(i)->text();
    v.ChmFile = editALinkChmFile->text();
  } else if (FKind == TagKind::RelatedTopics) {
    v.Menu = xboxMenu->isChecked();
    v.Force = xboxForceMenu->isChecked();
    v.Topics = RelatedTopics;
  }
  // From here on each value has a single control, so it is read whatever the kind is, including
  // fields of pages the user has not seen.
  v.ScClass = editSCClass->text();
  v.ScProgram = editSCProgram->text();
  v.ScParameters = editSCParameters->text();
  v.ScMessage = cbxSCMessage->currentText();
  v.ScWparam = editSCWparam->text();
  v.ScLparam = editSCLparam->text();
  v.ScErrorPage = editSCErrorFile->text();
  v.WinHelpPopup = rbtnWTPopup->isChecked();
  v.WinHelpFile = editWTHelpFile->text();
  v.WinHelpWindow = editWWindow->currentText();
  v.WinHelpId = editWTHelpID->text();
  v.SplashBitmap = editSplash->text();
  v.SplashDelay = cboxDelay->currentText();
  v.TcWparam = editTCwparam->text();
  v.TcLparam = editTClparam->text();
  v.IndexPath = editIndexPath->text();
  v.IndexWidth = editIndexWidth->text();
  v.IndexHeight = editIndexHeight->text();
  v.IndexPercent = cbxIndexDimensionsPercentage->isChecked();
  return v;
}

// The text arrives already translated; the key goes along to the message box as its last argument
// and is not looked up here.
void TfrmTagEditor::Warn(const char* key, const QString& text) {
  ShowMessageBox(T("IDS_WARNING", "Warning"), text, MB_OK | MB_ICONWARNING, this, QString::fromLatin1(key));
}

// Returns false, after a warning, only for a visible button that is to show a bitmap or an icon
// but names none. A hidden button needs no picture, and an empty caption passes. Whether the named
// file exists is not tested.
bool TfrmTagEditor::PictureChecked(TTagButtonFields& f) {
  if (f.AsButton->isChecked() && !f.Caption->isChecked() && f.Edit->text().trimmed().isEmpty()) {
    Warn("IDS_HHWIZ_SELECT_BTN_IMAGE",
         T("IDS_HHWIZ_SELECT_BTN_IMAGE",
           "Your options suggest that you want to use an image on your button but you have not yet selected one. "
           "Please use the ellipsis button to the right of the field to help you."));
    f.Edit->setFocus();
    return false;
  }
  return true;
}

// Checks the visible page, builds the lines and closes the dialog. A failed check warns and
// returns, so the dialog stays open with its contents; where a single field is to blame, that
// field gets the focus. Free text has no check of its own.
void TfrmTagEditor::btnOKClick() {
  try {
    QWidget* page = pc->currentWidget();
    // Returns true if the list is empty, after warning the user, so the caller's condition reads
    // as the reason to stop.
    auto emptyList = [this](QListWidget* list, const QString& what) {
      if (list->count() > 0) return false;
      Warn("IDS_NO_RELATED_TOPICS_ADDED",
           T("IDS_NO_RELATED_TOPICS_ADDED", "There are no %s. Please add some or select Cancel. Thank you.")
               .replace(QStringLiteral("%s"), what));
      return true;
    };
    if (page == tsKeywordSearch && emptyList(listKS, T("IDS_KEYWORDS", "Keywords"))) return;
    if (page == tsALink && emptyList(listALinks, QStringLiteral("ALinks"))) return;
    if (page == tsRelatedTopics && emptyList(listRT, QStringLiteral("Related Topics"))) return;
    if (TTagButtonFields* f = FieldsOf(page); f && !PictureChecked(*f)) return;
    if (page == tsShortCut && editSCProgram->text().trimmed().isEmpty()) {
      Warn("IDS_HHWIZ_SELECT_PROGRAM",
           T("IDS_HHWIZ_SELECT_PROGRAM", "Please enter a Program such as CALC.EXE or press Cancel to exit."));
      // The program field is on the first tab. That tab is brought forward first, as the focus
      // cannot be seen on a field of a hidden one.
      pcSC->setCurrentIndex(0);
      editSCProgram->setFocus();
      return;
    }
    if (page == tsWinHelp && (editWTHelpFile->text().trimmed().isEmpty() || editWTHelpID->text().trimmed().isEmpty())) {
      Warn("IDS_SELECT_WINHELP_AND_ID", T("IDS_SELECT_WINHELP_AND_ID", "Please select a WinHelp file and a HelpID. Thank you"));
      (editWTHelpFile->text().trimmed().isEmpty() ? editWTHelpFile : editWTHelpID)->setFocus();
      return;
    }
    if (page == tsSplash) {
      if (editSplash->text().trimmed().isEmpty()) {
        Warn("IDS_SELECT_IMAGE", T("IDS_SELECT_IMAGE", "Select an Image"));
        editSplash->setFocus();
        return;
      }
      bool whole = false;
      cboxDelay->currentText().toInt(&whole);
      // A missing delay is filled in without a warning. The empty text is no number, so "2" is
      // looked up and selected, and Values below then reads "2".
      if (!whole) cboxDelay->setCurrentIndex(cboxDelay->findText(QStringLiteral("2")));
    }
    if (page == tsIndex && editIndexPath->text().trimmed().isEmpty()) {
      Warn("IDS_SELECT_INDEX_OR_CANCEL", T("IDS_SELECT_INDEX_OR_CANCEL", "Please select an Index File or select Cancel. Thank you."));
      editIndexPath->setFocus();
      return;
    }
    // This must come after the delay was filled in and before the free text field is overwritten,
    // because Values reads both.
    FLines = BuildTagLines(Values(), FHost.Settings);
    // The generated code is also put in the free text field, so mHTML holds the marker's text for
    // each kind. On the free text page the user's own text is left alone.
    if (page != tsTAG) mHTML->setPlainText(FLines.join(u'\n'));
    if (page == tsRelatedTopics) {
      MainLog().LogMessage(QStringLiteral("RELATED TOPIC"));
      for (const QString& line : FLines) MainLog().LogMessage(line);
    }
    accept();
  } catch (const std::exception& e) {
    // An exception while building ends here: it is logged, accept is not reached and the dialog
    // stays open.
    MainLog().LogError(QStringLiteral("TfrmTagEditor.btnOKClick exception: ") + QString::fromUtf8(e.what()));
  }
}

// Related topics are asked for in a dialog of their own with three fields, keywords and ALinks
// through the host's one-line question. Entries go to the end of the list, and duplicates are not
// looked for.
void TfrmTagEditor::ListAdd(QListWidget* list) {
  try {
    if (list == listRT) {
      TfrmEditRelatedTopic dialog(FHost.Topics, this);
      if (ExecModal(dialog, QStringLiteral("TfrmEditRelatedTopic")) != QDialog::Accepted) return;
      // The entry and its row are appended together, which keeps the two lists in step.
      RelatedTopics << TRelatedTopicEntry{dialog.fldTitle->text(), dialog.fldTopic->text(), dialog.fldAlt->text()};
      listRT->addItem(dialog.fldTitle->text());
      return;
    }
    // The host may leave this callback unset; the command then does nothing.
    if (!FHost.GetResponse) return;
    const bool keywords = list == listKS;
    const std::optional<QString> answer =
        keywords ? FHost.GetResponse(T("IDS_KEYWORD", "Keyword"), T("IDS_KEYWORD", "Keyword") + QLatin1Char(':'), QString())
                 : FHost.GetResponse(QStringLiteral("ALink"), QStringLiteral("ALink"), QString());
    // No answer and a blank answer both add nothing. Trimming serves the test alone: the text is
    // stored as typed, spaces included.
    if (answer && !answer->trimmed().isEmpty()) list->addItem(*answer);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmTagEditor.btnRTAdd exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmTagEditor::ListEdit(QListWidget* list) {
  try {
    if (list->count() == 0) {
      ShowMessageBox(T("IDS_INFORMATION", "Information"), T("IDS_NOTHING_TO_EDIT", "There is nothing to edit."),
                     MB_OK | MB_ICONINFORMATION, this, QStringLiteral("IDS_NOTHING_TO_EDIT"));
      return;
    }
    // With nothing selected the first row is taken, so the row below is a valid index both for the
    // list and for RelatedTopics.
    if (list->currentRow() < 0) list->setCurrentRow(0);
    const int row = list->currentRow();
    if (list == listRT) {
      TfrmEditRelatedTopic dialog(FHost.Topics, this);
      dialog.fldTitle->setText(RelatedTopics[row].Title);
      dialog.fldTopic->setText(RelatedTopics[row].Page);
      dialog.fldAlt->setText(RelatedTopics[row].AltUrl);
      if (ExecModal(dialog, QStringLiteral("TfrmEditRelatedTopic")) != QDialog::Accepted) return;
      // The entry is replaced only after the dialog was accepted, so Cancel leaves the old title,
      // page and address in place. The row's text follows in the next line.
      RelatedTopics[row] = {dialog.fldTitle->text(), dialog.fldTopic->text(), dialog.fldAlt->text()};
      listRT->item(row)->setText(dialog.fldTitle->text());
      return;
    }
    if (!FHost.GetResponse) return;
    const QString current = list->item(row)->text();
    const std::optional<QString> answer =
        list == listKS ? FHost.GetResponse(T("IDS_KEYWORD", "Keyword"), T("IDS_KEYWORD", "Keyword") + QLatin1Char(':'), current)
                       : FHost.GetResponse(QStringLiteral("ALink"), QStringLiteral("ALink"), current);
    // A blank answer keeps the old text; it does not delete the row, which is the work of
    // ListDelete.
    if (answer && !answer->trimmed().isEmpty()) list->item(row)->setText(*answer);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmTagEditor.btnRTEdit exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmTagEditor::ListDelete(QListWidget* list) {
  if (list->count() == 0) {
    ShowMessageBox(T("IDS_INFORMATION", "Information"), T("IDS_NOTHING_TO_DELETE", "There is nothing to delete."),
                   MB_OK | MB_ICONINFORMATION, this, QStringLiteral("IDS_NOTHING_TO_DELETE"));
    return;
  }
  const int row = list->currentRow();
  // Unlike ListEdit, this does not fall back to the first row: with no selection nothing is
  // removed.
  if (row < 0) return;
  // takeItem gives the item up to the caller, so it has to be deleted here. The row number was
  // read beforehand, because removing an item can move the current row, and RelatedTopics must
  // lose the entry with the same number.
  delete list->takeItem(row);
  if (list == listRT) RelatedTopics.removeAt(row);
}

// Brings a chosen picture into the help folder and returns the name to store in the tag. For
// related topics it goes to the Images subfolder: "go.bmp" is stored as "Images\go.bmp". For the
// other pages it goes to the help folder itself and is stored as "go.bmp".
QString TfrmTagEditor::BringPicture(const QString& chosen, bool relatedTopics) {
  const QFileInfo file(chosen);
  const QString name = file.fileName();
  // Without a help folder there is nowhere to copy to, so only the name is formed.
  if (FHost.DirHtmlHelp.isEmpty()) return relatedTopics ? QStringLiteral("Images\\") + name : name;
  const QString folder = relatedTopics ? QDir(FHost.DirHtmlHelp).filePath(QStringLiteral("Images")) : FHost.DirHtmlHelp;
  // Both paths are cleaned before comparing, so "help/../help" equals "help". A picture already in
  // the folder is neither copied nor registered.
  if (QDir::cleanPath(file.absolutePath()) != QDir::cleanPath(folder)) {
    const QString target = QDir(folder).filePath(name);
    // A file of the same name already there is kept and not overwritten; the tag then refers to
    // that one.
    if (!QFileInfo::exists(target)) {
      QDir().mkpath(folder);
      if (!QFile::copy(chosen, target)) MainLog().LogError(QStringLiteral("FileCopy failed: ") + chosen + QStringLiteral(" to ") + target);
      if (!relatedTopics)
        ShowMessageBox(T("IDS_INFORMATION", "Information"),
                       T("IDS_HHWIZ_SPLASH_INFO",
                         "Your Image has been copied to your HtmlHelp directory, not your Images directory as you may "
                         "expect. HtmlHelp does not compile this image within the .CHM file so you will need to ship "
                         "this file along with your .CHM file."),
                       MB_OK | MB_ICONINFORMATION, this, QStringLiteral("IDS_HHWIZ_SPLASH_INFO"));
    }
    if (relatedTopics && FHost.RegisterHtmlHelpFile) {
      // Registering is a side step: if it throws, the message is logged and the picture's name is
      // still returned to the field.
      try {
        FHost.RegisterHtmlHelpFile(QStringLiteral("Images\\") + name);
      } catch (const std::exception& e) {
        MainLog().LogMessage(QStringLiteral("RegisterHtmlHelpFile: ") + QString::fromUtf8(e.what()));
      }
    }
  }
  return relatedTopics ? QStringLiteral("Images\\") + name : name;
}

// Serves the browse buttons of all pages with button choices. The field changes only when an
// existing file was chosen.
void TfrmTagEditor::BrowseButtonPicture(TTagButtonFields& f) {
  try {
    // The browse button is hidden while Caption is chosen, so a type other than Bitmap means Icon
    // here.
    const bool bitmap = f.Bitmap->isChecked();
    const QString chosen =
        ChooseFile(this, bitmap ? T("IDS_SELECT_BITMAP", "Select a Bitmap") : T("IDS_SELECT_ICON", "Select an Icon"),
                   bitmap ? QStringLiteral("Bitmaps (*.bmp)|*.bmp") : QStringLiteral("Icons (*.ico)|*.ico"),
                   f.Edit->text().isEmpty() ? FHost.DirHtmlHelp : QDir(FHost.DirHtmlHelp).filePath(f.Edit->text()));
    // Cancel gives an empty path, for which exists is false, so this one test covers both Cancel
    // and a file that is not there.
    if (!QFileInfo::exists(chosen)) return;
    // The address tells whether these are the related topics fields. It works only because f
    // refers to the member itself; a copy of the struct would compare as different and send the
    // picture to the wrong folder.
    f.Edit->setText(BringPicture(chosen, &f == &RT));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("editSCButtonButtonClick exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmTagEditor::BrowseSplash() {
  try {
    const QString chosen = ChooseFile(
        this, T("IDS_SELECT_BITMAP", "Select a Bitmap"), QStringLiteral("Bitmaps (*.bmp)|*.bmp"),
        editSplash->text().isEmpty() ? FHost.DirHtmlHelp : QDir(FHost.DirHtmlHelp).filePath(editSplash->text()));
    if (!QFileInfo::exists(chosen)) return;
    // The false sends the picture to the help folder itself, so the stored name has no folder in
    // front.
    editSplash->setText(BringPicture(chosen, false));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("editSplashButtonClick exception: ") + QString::fromUtf8(e.what()));
  }
}

// Tries the WinHelp settings without closing the dialog or building any lines. The first check is
// the same as the one on OK.
void TfrmTagEditor::btnTestWinHelpClick() {
  try {
    if (editWTHelpFile->text().trimmed().isEmpty() || editWTHelpID->text().trimmed().isEmpty()) {
      Warn("IDS_SELECT_WINHELP_AND_ID", T("IDS_SELECT_WINHELP_AND_ID", "Please select a WinHelp file and a HelpID. Thank you"));
      (editWTHelpFile->text().trimmed().isEmpty() ? editWTHelpFile : editWTHelpID)->setFocus();
      return;
    }
    bool whole = false;
    editWTHelpID->text().trimmed().toInt(&whole);
    // The test asks for more than OK does: OK takes any HelpID that is not blank, while here it
    // must read as a whole number. "12" passes, "intro" is refused.
    if (!whole) {
      Warn("IDS_HELPID_GREATER_ZERO", T("IDS_HELPID_GREATER_ZERO", "The HelpID must be a whole number."));
      editWTHelpID->setFocus();
      return;
    }
    // No WinHelp viewer here: the help file goes to the desktop's opener, as any document.
    const QString file = editWTHelpFile->text().trimmed();
    // Only the file name is handed on; the HelpID has been checked but plays no part in opening
    // the file.
    OpenDocumentOrOfferFolder(file, this);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnTestWinHelpClick exception: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace zeruzi
