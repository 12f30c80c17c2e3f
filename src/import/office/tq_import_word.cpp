// tq_import_word.cpp
//
// The wizard converts and reads the document and lets the author check the
// markers; cutting the pages and writing them runs in OnFinish, so the
// wizard needs nothing of the main window. A click on a marker selects it
// and opens the marker menu beside the pointer.
#include "import/office/tq_import_word.h"

#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/tq_smallforms.h"
#include "app/tntpxedit.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "import/import_target_page.h"
#include "import/office/office_import.h"
#include "import/office/office_metafiles.h"
#include "import/office/topic_markers.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/view/rvwidget.h"
#include "formatdialogs/ui/format_bar.h"
#include "import/wizard_frame.h"
#include "platform/sys/paths.h"
#include "platform/sys/platform_log.h"
#include "platform/ui/modal.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <atomic>

namespace zeruzi {

namespace {

// Keys are plain ASCII names of UI texts; the result is the text itself, ready for a label or a
// message.
QString Text(const char* key) { return GetUIText(QString::fromLatin1(key)); }

// Takes the key of a UI text, unlike ShowMessageBox elsewhere in the wizard, which gets the
// finished text.
void Inform(QWidget* owner, const QString& key) {
  TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), key, QString(), MB_OK | MB_ICONINFORMATION, owner);
}

QLabel* WrappedLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  return label;
}

}  // namespace

QString TImportWordAnswer::DatabasePath() const { return JoinPath(projectDir, projectName + QStringLiteral(".mdb")); }

// LoadDocument opens this notice when FindPageBreaks returns 0, that is, when the converted
// document holds one item or none.
TfrmImportWordProblems::TfrmImportWordProblems(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmImportWordProblems"));
  InstallWindowHelp(this, {0, QStringLiteral("TfrmImportWordProblems")});
  setWindowTitle(Text("IDS_IMPORT_PROBLEMS"));
  auto* layout = new QVBoxLayout(this);
  lblTitle = new QLabel(Text("IDS_DOCUMENT_COULD_NOT_BE_IMPORTED"), this);
  QFont big = lblTitle->font();
  big.setBold(true);
  big.setPointSize(big.pointSize() + 2);
  lblTitle->setFont(big);
  // The converter here is LibreOffice: the notice's tips that still apply.
  lblInfo = WrappedLabel(Text("IDS_WORD_DOC_IMPORT2"), this);
  lblTip1 = WrappedLabel(QStringLiteral("\u2022 ") + Text("IDS_WORD_DOC_IMPORT_TIP1"), this);
  lblTip2 = WrappedLabel(QStringLiteral("\u2022 ") + Text("IDS_WORD_DOC_IMPORT_TIP2"), this);
  lblTip3 = WrappedLabel(QStringLiteral("\u2022 ") + Text("IDS_WORD_DOC_IMPORT_TIP3"), this);
  for (QWidget* w : std::initializer_list<QWidget*>{lblTitle, lblInfo, lblTip1, lblTip2, lblTip3}) layout->addWidget(w);
  btnClose = new QPushButton(Text("IDS_CLOSE"), this);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(btnClose);
  layout->addLayout(row);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
  resize(520, 300);
}

// Builds the three steps into pc in a fixed order: choosing the document is page 0, checking the
// markers page 1 and the target page 2. ShowStep works with these numbers, so a step put in
// between changes its texts and sizes too.
TfrmImportWord::TfrmImportWord(QWidget* parent) : QDialog(parent), rvDOC(nullptr, &rvsDOC) {
  setObjectName(QStringLiteral("frmImportWord"));
  setWindowTitle(Text("IDS_IMPORT_MSOFFICE_DOCUMENT"));
  // Has to happen before the editor can copy a marker, as its undo and clipboard rebuild controls
  // from the registered classes.
  RegisterTopicMarkerClass();
  auto* layout = new QVBoxLayout(this);
  labImport = AddWizardHeading(this, layout, Text("IDS_IMPORT_MSOFFICE_DOCUMENT"), labSubTitle);
  pc = new QStackedWidget(this);
  layout->addWidget(pc, 1);

  // Step 1: the document.
  tsPick = new QWidget(pc);
  tsPick->setObjectName(QStringLiteral("tsPick"));
  auto* pick = new QGridLayout(tsPick);
  labSelectFile = new QLabel(Text("IDS_SELECT_MSOFFICE_DOC_FILENAME"), tsPick);
  pick->addWidget(labSelectFile, 0, 0, 1, 2);
  fldFile = new QLineEdit(tsPick);
  fldFile->setObjectName(QStringLiteral("fldFile"));
  btnFile = new QPushButton(QStringLiteral("..."), tsPick);
  btnFile->setObjectName(QStringLiteral("fldFileButton"));
  pick->addWidget(fldFile, 1, 0);
  pick->addWidget(btnFile, 1, 1);
  labLargeFilesWarning = WrappedLabel(Text("IDS_IMPORT_WORD_WARNING"), tsPick);
  pick->addWidget(labLargeFilesWarning, 2, 0, 1, 2);
  pick->setRowStretch(3, 1);
  pc->addWidget(tsPick);

  // Step 2: the document with its markers.
  tsTopicMarkers = new QWidget(pc);
  tsTopicMarkers->setObjectName(QStringLiteral("tsTopicMarkers"));
  auto* markers = new QVBoxLayout(tsTopicMarkers);
  labInfo1 = WrappedLabel(Text("IDS_IMPORT_MSOFFICE_DOC_INFO1"), tsTopicMarkers);
  labInfo2 = WrappedLabel(Text("IDS_IMPORT_MSOFFICE_DOC_INFO2"), tsTopicMarkers);
  labInfo3 = WrappedLabel(Text("IDS_IMPORT_MSOFFICE_DOC_INFO3"), tsTopicMarkers);
  labInfo4 = WrappedLabel(Text("IDS_IMPORT_MSOFFICE_DOC_INFO4"), tsTopicMarkers);
  for (QLabel* l : {labInfo1, labInfo2, labInfo3, labInfo4}) markers->addWidget(l);
  // The view works on rvDOC but is a child widget of this step. The destructor has to deal with
  // these two lifetimes.
  rvDOCView = new rv::TRichViewEditWidget(rvDOC, tsTopicMarkers);
  rvDOCView->setObjectName(QStringLiteral("rvDOC"));
  rvDOCView->ShowPageBreaks = true;
  // The formatting bar, with Add (a marker at the caret) at its end.
  FormatBar = new TFormatBar(rvDOC, *rvDOCView, tsTopicMarkers);
  FormatBar->addSeparator();
  btnAdd = new QPushButton(Text("IDS_ADD"), FormatBar);
  btnAdd->setObjectName(QStringLiteral("btnAdd"));
  FormatBar->addWidget(btnAdd);
  markers->addWidget(FormatBar);
  markers->addWidget(rvDOCView, 1);
  pc->addWidget(tsTopicMarkers);

  popTopicMarker = new QMenu(this);
  popTopicMarker->setObjectName(QStringLiteral("popTopicMarker"));
  mnuPopEditTitle = popTopicMarker->addAction(Text("IDS_EDIT_TITLE"));
  mnuPopEditTitle->setObjectName(QStringLiteral("mnuPopEditTitle"));
  mnuPopIgnorethisTopic = popTopicMarker->addAction(Text("IDS_IGNORE_THIS_TOPIC"));
  mnuPopIgnorethisTopic->setObjectName(QStringLiteral("mnuPopIgnorethisTopic"));
  popTopicMarker->addSeparator();
  mnuPopDeletethisTopicMarker = popTopicMarker->addAction(Text("IDS_DELETE_THIS_TOPIC_MARKER"));
  mnuPopDeletethisTopicMarker->setObjectName(QStringLiteral("mnuPopDeletethisTopicMarker"));

  // Step 3: where the pages go.
  Target = new TImportTargetPage(pc);
  // This and the lines below only give the widgets of Target a second name here. Target keeps
  // them, and the checks of step 3 are its own.
  tsMethod = Target;
  rbtnCurrenProject = Target->rbtnCurrenProject;
  rbtnCreateProject = Target->rbtnCreateProject;
  grpNewProject = Target->grpNewProject;
  fldProjectName = Target->fldProjectName;
  fldTitle = Target->fldTitle;
  fldProjectDir = Target->fldProjectDir;
  btnProjectDir = Target->btnProjectDir;
  Target->Layout->addStretch(1);
  pc->addWidget(tsMethod);

  // Fills in the three button pointers, so it must come before the connections below and before
  // the first ShowStep.
  AddWizardButtons(this, layout, btnPrevious, btnNext, btnCancel, {10343, QStringLiteral("TfrmImportWord")});

  connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
  connect(btnPrevious, &QPushButton::clicked, this, [this] { btnPreviousClick(); });
  connect(btnFile, &QPushButton::clicked, this, [this] { fldFileButtonClick(); });
  connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
  connect(mnuPopEditTitle, &QAction::triggered, this, [this] { mnuPopEditTitleClick(); });
  connect(mnuPopIgnorethisTopic, &QAction::triggered, this, [this] { mnuPopIgnorethisTopicClick(); });
  connect(mnuPopDeletethisTopicMarker, &QAction::triggered, this, [this] { mnuPopDeletethisTopicMarkerClick(); });
  // The entries are set anew each time the menu opens, since the caret may have left the marker
  // since the last time.
  connect(popTopicMarker, &QMenu::aboutToShow, this, [this] {
    const bool onMarker = CurrentMarker() != nullptr;
    for (QAction* a : {mnuPopEditTitle, mnuPopIgnorethisTopic, mnuPopDeletethisTopicMarker}) a->setEnabled(onMarker);
  });
  // Runs on a click anywhere in the document; the menu opens only when the current item is a
  // marker.
  rvDOCView->OnClick = [this](rv::TRichViewEditWidget*) {
    if (CurrentMarker()) ShowMarkerMenu();
  };
  // Comes last because ShowStep uses the page stack, the buttons and the subtitle, which must all
  // exist by then.
  ShowStep(0);
}

// Left to Qt, the view would be deleted with the child widgets in the base class destructor, after
// the member rvDOC is already gone.
TfrmImportWord::~TfrmImportWord() {
  // The view refers to the editor: it goes first.
  delete rvDOCView;
  rvDOCView = nullptr;
}

// Only switches the page and adapts the buttons, the subtitle and the size. Whether the author may
// go on is decided in btnNextClick before the call.
void TfrmImportWord::ShowStep(int step) {
  pc->setCurrentIndex(step);
  btnPrevious->setEnabled(step > 0);
  // The same button moves on and finishes: on step 2 it reads Finish, and btnNextClick then runs
  // its last part.
  btnNext->setText(Text(step == 2 ? "IDS_FINISH" : "IDS_NEXT"));
  labSubTitle->setText(Text(step == 0   ? "IDS_SELECT_MSOFFICE_DOC_TO_IMPORT"
                            : step == 1 ? "IDS_CHECK_TOPIC_MARKERS"
                                        : "IDS_IMPORT_HTML_STEP3"));
  // The document needs room; the other steps are small.
  ResizeWizardStep(this, step == 1 ? QSize(900, 680) : QSize(600, step == 0 ? 260 : 460));
}

// Converts the document, reads it, renders its metafiles and places the markers; true means step 2
// can be shown. A cancelled or failed conversion leaves the document read before in rvDOC, while
// one that turns out empty leaves rvDOC cleared. The temporary folder holds the RTF and the files
// of the picture run, so it must last until both are done.
bool TfrmImportWord::LoadDocument(const QString& path) {
  QTemporaryDir work;
  QString rtf, error;
  bool cancelled = false;
  {
    // Declared before the progress window and so destroyed after it, because the handler of the
    // Cancel button refers to this flag. The converter gets its address and can watch it while it
    // runs.
    std::atomic_bool cancel{false};
    TfrmProgress progress(this);
    progress.SetTitle(Text("IDS_IMPORTING"));
    progress.labStatus->setText(GetUITextOrDefault(QStringLiteral("IDS_CONVERTING_DOCUMENT"),
                                                   QStringLiteral("Converting the document...")));
    connect(progress.btnCancelCompile, &QPushButton::clicked, &progress, [&cancel] { cancel = true; });
    // Nothing else in the wizard answers while the document converts: a
    // click on Next would find no document yet.
    progress.setWindowModality(Qt::ApplicationModal);
    // For an RTF file, in upper or lower case, the progress window stays hidden, though the
    // conversion call is still made.
    if (QFileInfo(path).suffix().compare(u"rtf", Qt::CaseInsensitive) != 0) progress.show();
    // Without a valid work folder the converter is not called and error stays empty, which is how
    // the message below knows to speak of the folder.
    const bool converted = work.isValid() &&
                           ConvertOfficeDocumentToRtf(OfficeConverterProgram(plIni.IniFile), path, work.path(), rtf,
                                                      error, &cancel, &cancelled);
    progress.close();
    if (!converted) {
      // The author cancelled, so no message follows.
      if (cancelled) return false;
      ShowMessageBox(Text("IDS_WARNING"), error.isEmpty() ? QStringLiteral("No work folder could be made.") : error,
                     MB_OK | MB_ICONWARNING, this);
      return false;
    }
  }
  // The old document is dropped only now that a new RTF exists.
  rvDOC.Clear();
  // A failure is logged and does not end the import here. When hardly anything was read,
  // FindPageBreaks below returns 0 and the notice opens; otherwise the import goes on with what
  // there is.
  if (!LoadOfficeRtf(rtf, rvDOC, error)) PlatformLogError(QStringLiteral("Office import: ") + error);
  {
    // Vector pictures become pictures the editor and the outputs can show.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Runs before Format, so the layout is made with the PNG pictures and their final sizes. It
    // works in the same temporary folder as the conversion.
    const QStringList left = RenderOfficeMetafiles(OfficeConverterProgram(plIni.IniFile), *rvDOC.RVData(), work.path());
    QApplication::restoreOverrideCursor();
    // Pictures that stay metafiles bring a warning but do not stop the import.
    if (!left.isEmpty()) {
      PlatformLogWarning(QStringLiteral("Office import: metafiles kept: ") + left.join(QStringLiteral("; ")));
      ShowMessageBox(Text("IDS_WARNING"), UnrenderedMetafilesText(left), MB_OK | MB_ICONWARNING, this);
    }
  }
  // The author's undo begins with the freshly read document and cannot reach back into the
  // loading.
  rvDOC.ClearUndo();
  // The 0 stands for a document with one item or none. The editor is then emptied and laid out
  // again, so btnNextClick finds no items and will not take the document as read.
  if (FindPageBreaks(*rvDOC.RVData(), Text("IDS_TOPIC_MARKER_BEGIN_PAGE")) == 0) {
    rvDOC.Clear();
    rvDOC.Format();
    TfrmImportWordProblems notice(this);
    ExecModal(notice, QStringLiteral("frmImportWordProblems"));
    return false;
  }
  rvDOC.Format();
  rvDOC.SetCaretPosition({rvDOC.RVData(), 0, 0}, {rvDOC.RVData(), 0, 0});
  rvDOCView->RefreshView();
  return true;
}

// A picked document is read at once, without a click on Next, and the wizard moves to the markers
// when that succeeds.
void TfrmImportWord::fldFileButtonClick() {
  TDialogRequest request;
  request.kind = TDialogKind::OpenFile;
  request.formName = QStringLiteral("od");
  request.caption = QStringLiteral("Select MS Office Document");
  request.filter = OfficeDocumentFilter();
  request.filterIndex = 2;
  request.initialPath = IniReadString(plIni.IniFile, QStringLiteral("LastUsed"), QStringLiteral("LastImportedMSOfficeFile"), QString());
  request.owner = this;
  const TDialogAnswer answer = RunDialog(request);
  if (answer.result != mrOk || answer.text.isEmpty()) return;
  fldFile->setText(answer.text);
  // Stored before the document is read, so the dialog starts at this file next time even if
  // reading fails. A typed path is stored only after it was read.
  IniWriteString(plIni.IniFile, QStringLiteral("LastUsed"), QStringLiteral("LastImportedMSOfficeFile"), answer.text);
  if (LoadDocument(answer.text)) {
    FLoadedFile = answer.text;
    ShowStep(1);
  } else {
    // Both are cleared so that the field does not name a document that was not read, and Next asks
    // for a path again.
    fldFile->clear();
    FLoadedFile.clear();
  }
}

void TfrmImportWord::btnPreviousClick() { ShowStep(std::max(0, pc->currentIndex() - 1)); }

// Each step checks its own input and returns without moving on when something is missing. The last
// part, reached only from step 3, hands the answers to OnFinish.
void TfrmImportWord::btnNextClick() {
  if (pc->currentWidget() == tsPick) {
    // The document stays read with its markers when the author comes back.
    const QString typed = fldFile->text().trimmed();
    // isFile is false for a folder as well as for a missing path, so both bring the message.
    if (typed.isEmpty() || !QFileInfo(typed).isFile()) {
      ShowMessageBox(Text("IDS_INFORMATION"),
                     typed.isEmpty() ? QStringLiteral("Please choose the MS Office document to import: type its path "
                                                      "or pick it with the \"...\" button.")
                                     : QStringLiteral("There is no document at\n") + QDir::toNativeSeparators(typed) +
                                           QStringLiteral("\nPlease check the path, or pick the document with the \"...\" button."),
                     MB_OK | MB_ICONINFORMATION, this);
      return;
    }
    // A path typed into the field is read as a picked one is.
    if (typed != FLoadedFile || rvDOC.RVData()->ItemCount() == 0) {
      if (!LoadDocument(typed)) {
        // Forgetting the path makes the next click on Next read again, even when the same path is
        // still in the field and an older document still in rvDOC.
        FLoadedFile.clear();
        return;
      }
      FLoadedFile = typed;
      IniWriteString(plIni.IniFile, QStringLiteral("LastUsed"), QStringLiteral("LastImportedMSOfficeFile"), typed);
    }
    ShowStep(1);
    return;
  }
  if (pc->currentWidget() == tsTopicMarkers) {
    // Ignored markers do not count: three markers that all bear the ignore text stop the author
    // here just as no marker does.
    if (CollectTopicMarkers(*rvDOC.RVData(), Text("IDS_IGNORE_THIS_TOPIC")).isEmpty()) {
      ShowMessageBox(Text("IDS_INFORMATION"),
                     QStringLiteral("No Topic Marker starts a page. Please add a marker, or give an ignored one a title again."),
                     MB_OK | MB_ICONINFORMATION, this);
      return;
    }
    ShowStep(2);
    return;
  }
  // When the target page turns the input down, the wizard stays on this step with everything
  // filled in.
  if (!Target->CheckNewProject(OpenProjectFile)) return;
  TImportWordAnswer answer;
  answer.newProject = Target->NewProject();
  answer.projectName = Target->ProjectName();
  answer.title = Target->Title();
  answer.projectDir = Target->ProjectDir();
  // The wizard closes only when OnFinish reports success. After a failure it stays open with the
  // document and markers, so the author can change the target and try again.
  if (OnFinish && OnFinish(answer)) accept();
}

// Gives the marker at the editor's current item, else null. The cast is needed because a control
// in the document may be of another class. The document owns the marker, so each action asks anew
// and does not keep the pointer.
TTopicMarker* TfrmImportWord::CurrentMarker() const {
  QString name, tag;
  rv::TRVControl* control = nullptr;
  rv::TRVVAlign va;
  if (!rvDOC.GetCurrentControlInfo(name, control, va, tag)) return nullptr;
  return dynamic_cast<TTopicMarker*>(control);
}

// popup returns at once and the choice comes later through the menu's actions. Their handlers
// therefore look up the current marker again.
void TfrmImportWord::ShowMarkerMenu() {
  // Beside the pointer, so the marker stays visible.
  popTopicMarker->popup(QCursor::pos() + QPoint(10, 10));
}

// Both editing a title and ignoring a topic end here, so the size and the view are brought up to
// date in one place.
void TfrmImportWord::SetCurrentMarkerTitle(const QString& title) {
  TTopicMarker* marker = CurrentMarker();
  if (!marker) {
    Inform(this, QStringLiteral("IDS_MSG_SELECT_TOPIC_MARKER"));
    return;
  }
  marker->SetTitle(title, Text("IDS_TOPIC_MARKER_BEGIN_PAGE"));
  // SetTitle changes only the control's own width and height. This call passes them to the
  // document, or the line would keep the space of the old caption.
  rvDOC.ResizeControl(rvDOC.GetCurrentItemNo(), marker->Width, marker->Height, true);
  rvDOC.Modified = true;
  rvDOCView->RefreshView();
}

void TfrmImportWord::mnuPopEditTitleClick() {
  try {
    const TTopicMarker* marker = CurrentMarker();
    if (!marker) {
      Inform(this, QStringLiteral("IDS_MSG_SELECT_TOPIC_MARKER"));
      return;
    }
    // The marker pointer is used only to fill the prompt. After the prompt closes,
    // SetCurrentMarkerTitle finds the marker again.
    TfrmGetResponse prompt(this);
    // The text is also the menu entry's, where & marks the shortcut letter; a window title would
    // show the sign itself.
    prompt.setWindowTitle(Text("IDS_EDIT_TITLE").remove(u'&'));
    prompt.lblTitle->setText(Text("IDS_TITLE") + u':');
    prompt.editText->setText(marker->Title());
    prompt.btnHelp->hide();
    if (ExecModal(prompt, QStringLiteral("TfrmGetResponse")) != mrOk) return;
    const QString title = prompt.editText->text().trimmed();
    // A title of blanks only is trimmed to nothing and leaves the marker as it was.
    if (!title.isEmpty()) SetCurrentMarkerTitle(title);
  } catch (const std::exception& e) {
    PlatformLogError(QStringLiteral("mnuPopEditTitleClick exception: ") + QString::fromUtf8(e.what()));
  }
}

// Ignoring is nothing more than this title. btnNextClick passes the same UI text to
// CollectTopicMarkers, so both places must use the same key.
void TfrmImportWord::mnuPopIgnorethisTopicClick() { SetCurrentMarkerTitle(Text("IDS_IGNORE_THIS_TOPIC")); }

void TfrmImportWord::mnuPopDeletethisTopicMarkerClick() {
  if (TTopicMarker* marker = CurrentMarker()) {
    // The marker is removed as a selection of the editor. The pointer must not be used after
    // DeleteSelection, which takes the control out of the document.
    rvDOC.SelectControl(marker);
    rvDOC.DeleteSelection();
    rvDOCView->RefreshView();
  } else {
    Inform(this, QStringLiteral("IDS_MSG_SELECT_TOPIC_MARKER"));
  }
  // Gives the keyboard back to the document in both cases, after the menu or the message had it.
  rvDOCView->setFocus();
}

// Asks for a title and puts a new marker at the caret. Cancelling or an empty title leaves the
// document unchanged.
void TfrmImportWord::btnAddClick() {
  try {
    TfrmGetResponse prompt(this);
    prompt.setWindowTitle(Text("IDS_TOPIC_TITLE"));
    prompt.lblTitle->setText(Text("IDS_TITLE") + u':');
    // The selected text, else the paragraph at the caret: usually the heading
    // the author puts the marker before.
    QString offered = rvDOC.GetSelText().simplified();
    // ParagraphTextAt reads only the top level of the document, so with the caret in a table and
    // nothing selected the field starts empty.
    if (offered.isEmpty() && !rvDOC.CaretInTable()) offered = ParagraphTextAt(*rvDOC.RVData(), rvDOC.GetCurrentItemNo());
    prompt.editText->setText(offered);
    prompt.btnHelp->hide();
    if (ExecModal(prompt, QStringLiteral("TfrmGetResponse")) != mrOk) return;
    const QString title = prompt.editText->text().trimmed();
    if (title.isEmpty()) return;
    auto marker = MakeTopicMarker(title, Text("IDS_TOPIC_MARKER_BEGIN_PAGE"));
    // The editor takes over the marker here, and the local pointer is empty afterwards. It gets
    // the same name and alignment as the markers FindPageBreaks places.
    rvDOC.InsertControl(QStringLiteral("TAG"), std::move(marker), rv::rvvaBaseline);
    rvDOCView->RefreshView();
  } catch (const std::exception& e) {
    PlatformLogError(QStringLiteral("btnAddClick exception: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace zeruzi
