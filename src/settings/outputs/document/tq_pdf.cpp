// tq_pdf.cpp
#include "settings/outputs/document/tq_pdf.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "platform/ui/modal.h"
#include "store/options_changes.h"

namespace zeruzi {

namespace {

// Builds a tabbed dialog for the PDF output settings and moves them between its controls and the
// stored options. The constructor creates the controls, connects them and calls FormShow, which
// loads one value set into FValues and shows it. OK copies that set, overwrites it from the
// controls and closes only if storing succeeds. The two bookmark choices travel apart from the
// rest: done() writes them however the dialog ends, and ShowPdfOptions writes them once more after
// its change scope has closed.
QString T(const char* key) { return GetUIText(QLatin1String(key)); }
QString Label(const char* key) { return GetUIText(QLatin1String(key)) + u':'; }

// Shows a notice with an OK button only and hands back no result, so callers simply carry on after
// it.
void Inform(const char* textKey) {
  TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QLatin1String(textKey), QString(), MB_OK);
}

// Returns the same pointer in its own type, so a control can be created, named and assigned to its
// member in one expression. The control has no parent at this point; the layout or tab it is added
// to takes ownership.
template <typename W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

// The range has to be set here because a new QSpinBox accepts only 0 to 99: without it, a stored
// -50 would be shown as 0.
QSpinBox* Spin(const char* name, int low, int high) {
  auto* box = Named(new QSpinBox, name);
  box->setRange(low, high);
  return box;
}

}  // namespace

// Controls are created without a parent and gathered under their tab pages. The dialog comes to
// own the whole tree when pcMain and the button box go into its layout near the end.
TfrmPDF::TfrmPDF(Tdm& module, QWidget* parent) : QDialog(parent), dm(module) {
  setObjectName(QStringLiteral("frmPDF"));
  setWindowTitle(T("IDS_PDF_OPTIONS"));
  pcMain = Named(new QTabWidget, "pcMain");

  // Information.
  tsInfo = Named(new QWidget, "tsInfo");
  auto* info = new QFormLayout(tsInfo);
  fldTitle = Named(new QLineEdit, "fldTitle");
  fldSubject = Named(new QLineEdit, "fldSubject");
  fldAuthor = Named(new QLineEdit, "fldAuthor");
  fldCreator = Named(new QLineEdit, "fldCreator");
  fldKeywords = Named(new QLineEdit, "fldKeywords");
  // The limit cuts text set from code as well as typed text. A stored title of 300 characters is
  // shown as its first 255, and OK then writes back the shortened one.
  for (QLineEdit* field : {fldTitle, fldSubject, fldAuthor, fldCreator, fldKeywords}) field->setMaxLength(255);
  info->addRow(Label("IDS_TITLE"), fldTitle);
  info->addRow(Label("IDS_SUBJECT"), fldSubject);
  info->addRow(Label("IDS_AUTHOR"), fldAuthor);
  info->addRow(Label("IDS_CREATOR"), fldCreator);
  info->addRow(Label("IDS_KEYWORDS"), fldKeywords);
  pcMain->addTab(tsInfo, T("IDS_INFORMATION"));

  // Preferences.
  tsPreferences = Named(new QWidget, "tsPreferences");
  auto* preferences = new QGridLayout(tsPreferences);
  xbxCompress = Named(new QCheckBox(T("IDS_2_PDF_COMPRESS")), "xbxCompress");
  xbxAddBookmarks = Named(new QCheckBox(T("IDS_ADD_BOOKMARKS")), "xbxAddBookmarks");
  xbxExpandBookmarks = Named(new QCheckBox(T("IDS_EXPAND_BOOKMARKS")), "xbxExpandBookmarks");
  // Radio buttons exclude each other among siblings of one parent. Each choice therefore has its
  // own group box; with a shared parent, picking an outline mode would clear the page mode.
  auto* onOpen = new QGroupBox(T("IDS_PDF_ON_OPEN"));
  auto* onOpenLayout = new QVBoxLayout(onOpen);
  cbxSinglePage = Named(new QRadioButton(T("IDS_PDF_DISPLAY_AS_SINGLE_PAGE")), "cbxSinglePage");
  cbxTwoPages = Named(new QRadioButton(T("IDS_PDF_DISPLAY_2_PAGES")), "cbxTwoPages");
  onOpenLayout->addWidget(cbxSinglePage);
  onOpenLayout->addWidget(cbxTwoPages);
  auto* show = new QGroupBox(T("IDS_PDF_SHOW_OUTLINES"));
  auto* showLayout = new QVBoxLayout(show);
  cbxShowFullScreen = Named(new QRadioButton(T("IDS_FULL_SCREEN")), "cbxShowFullScreen");
  cbxShowOutlines = Named(new QRadioButton(T("IDS_OUTLINES")), "cbxShowOutlines");
  cbxShowThumbnails = Named(new QRadioButton(T("IDS_THUMBNAILS")), "cbxShowThumbnails");
  for (QRadioButton* b : {cbxShowFullScreen, cbxShowOutlines, cbxShowThumbnails}) showLayout->addWidget(b);
  auto* viewer = new QGroupBox(T("IDS_VIEWER_PREFS"));
  auto* viewerLayout = new QVBoxLayout(viewer);
  xbxHideToolbar = Named(new QCheckBox(T("IDS_HIDE_TOOLBAR")), "xbxHideToolbar");
  xbxHideMenuBar = Named(new QCheckBox(T("IDS_HIDE_MENUBAR")), "xbxHideMenuBar");
  xbxHideNav = Named(new QCheckBox(T("IDS_HIDE_SCROLLBARS")), "xbxHideNav");
  xbxFitWindow = Named(new QCheckBox(T("IDS_FIT_WINDOW")), "xbxFitWindow");
  xbxCenterWindow = Named(new QCheckBox(T("IDS_CENTER_WINDOW")), "xbxCenterWindow");
  for (QCheckBox* b : {xbxHideToolbar, xbxHideMenuBar, xbxHideNav, xbxFitWindow, xbxCenterWindow}) viewerLayout->addWidget(b);
  preferences->addWidget(xbxCompress, 0, 0);
  preferences->addWidget(xbxAddBookmarks, 1, 0);
  preferences->addWidget(xbxExpandBookmarks, 2, 0);
  preferences->addWidget(onOpen, 3, 0);
  preferences->addWidget(show, 4, 0);
  // Spans five rows so that it stands beside the five items stacked in column 0.
  preferences->addWidget(viewer, 0, 1, 5, 1);
  pcMain->addTab(tsPreferences, T("IDS_PREFERENCES"));

  // Fonts.
  tsFonts = Named(new QWidget, "tsFonts");
  auto* fonts = new QGridLayout(tsFonts);
  auto* fontsHelp = new QLabel(T("IDS_FONTS_HELP"));
  fontsHelp->setWordWrap(true);
  listNonEmbed = Named(new QListWidget, "listNonEmbed");
  listFonts = Named(new QListWidget, "listFonts");
  // The arrows follow the column order below: the non-embedded fonts are on the left and the
  // available ones on the right, so "<" adds to the left list and ">" takes away from it.
  btnAddFont = Named(new QPushButton(QStringLiteral("<")), "btnAddFont");
  btnDeleteFont = Named(new QPushButton(QStringLiteral(">")), "btnDeleteFont");
  auto* buttons = new QVBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnAddFont);
  buttons->addWidget(btnDeleteFont);
  buttons->addStretch();
  fonts->addWidget(fontsHelp, 0, 0, 1, 3);
  fonts->addWidget(new QLabel(T("IDS_PDF_NOT_FONTS")), 1, 0);
  fonts->addWidget(new QLabel(T("IDS_AVAILABLE_FONTS")), 1, 2);
  fonts->addWidget(listNonEmbed, 2, 0);
  fonts->addLayout(buttons, 2, 1);
  fonts->addWidget(listFonts, 2, 2);
  pcMain->addTab(tsFonts, T("IDS_FONTS"));

  // Protection.
  tsProtection = Named(new QWidget, "tsProtection");
  auto* protection = new QVBoxLayout(tsProtection);
  grpEnableProtection = Named(new QGroupBox(T("IDS_ENABLE_PROTECTION")), "grpEnableProtection");
  // Clearing the check box in the title disables everything inside the group but keeps its
  // contents. btnOKClick still reads the password, key length and permissions then, and passes
  // them on with useProtection false.
  grpEnableProtection->setCheckable(true);
  auto* protectionLayout = new QFormLayout(grpEnableProtection);
  fldPassword = Named(new QLineEdit, "fldPassword");
  fldPassword->setEchoMode(QLineEdit::Password);
  protectionLayout->addRow(Label("IDS_PASSWORD"), fldPassword);
  auto* keyLength = new QGroupBox(T("IDS_KEY_LENGTH"));
  auto* keyLayout = new QHBoxLayout(keyLength);
  cbx40 = Named(new QRadioButton(QStringLiteral("40 bit")), "cbx40");
  cbx128 = Named(new QRadioButton(QStringLiteral("128 bit")), "cbx128");
  keyLayout->addWidget(cbx40);
  keyLayout->addWidget(cbx128);
  protectionLayout->addRow(keyLength);
  auto* enable = new QGroupBox(T("IDS_ENABLE_OPTIONS"));
  auto* enableLayout = new QVBoxLayout(enable);
  xbxPrinting = Named(new QCheckBox(T("IDS_PRINTING")), "xbxPrinting");
  xbxModifying = Named(new QCheckBox(T("IDS_MODIFYING")), "xbxModifying");
  xbxCopying = Named(new QCheckBox(T("IDS_COPYING")), "xbxCopying");
  xbxAnnotations = Named(new QCheckBox(T("IDS_CHANGING_ANNOTATIONS")), "xbxAnnotations");
  for (QCheckBox* b : {xbxPrinting, xbxModifying, xbxCopying, xbxAnnotations}) enableLayout->addWidget(b);
  protectionLayout->addRow(enable);
  protection->addWidget(grpEnableProtection);
  protection->addStretch();
  pcMain->addTab(tsProtection, T("IDS_PROTECTION"));

  // Printer adjustments.
  tsPrinterAdjustments = Named(new QWidget, "tsPrinterAdjustments");
  auto* adjust = new QVBoxLayout(tsPrinterAdjustments);
  auto* textGroup = new QGroupBox(T("IDS_PRINTER_ADJUSTMENTS"));
  auto* textLayout = new QFormLayout(textGroup);
  auto* notes = new QLabel(T("IDS_PRINTER_ADJUSTMENTS_NOTES"));
  notes->setWordWrap(true);
  textLayout->addRow(notes);
  // These limits also apply to loaded values: FormShow's setValue pulls anything outside them to
  // the nearest end.
  fldLeft = Spin("fldLeft", -1000, 400);
  fldRight = Spin("fldRight", -1000, 400);
  fldTop = Spin("fldTop", -1000, 400);
  fldBottom = Spin("fldBottom", -1000, 400);
  textLayout->addRow(Label("IDS_LEFT"), fldLeft);
  textLayout->addRow(Label("IDS_RIGHT"), fldRight);
  textLayout->addRow(Label("IDS_TOP"), fldTop);
  textLayout->addRow(Label("IDS_BOTTOM"), fldBottom);
  auto* imageGroup = new QGroupBox(T("IDS_IMAGE_ADJUSTMENTS"));
  auto* imageLayout = new QFormLayout(imageGroup);
  auto* imageNotes = new QLabel(T("IDS_IMAGE_ADJUST_NOTES"));
  imageNotes->setWordWrap(true);
  imageLayout->addRow(imageNotes);
  fldReduceImagesBy = Spin("fldReduceImagesBy", -1000, 1000);
  imageLayout->addRow(T("IDS_REDUCE_WITH_BY"), fldReduceImagesBy);
  adjust->addWidget(textGroup);
  adjust->addWidget(imageGroup);
  adjust->addStretch();
  pcMain->addTab(tsPrinterAdjustments, T("IDS_PRINTER_ADJUSTMENTS"));

  btnOK = Named(new QPushButton(T("IDS_OK")), "btnOK");
  btnCancel = Named(new QPushButton(T("IDS_CANCEL")), "btnCancel");
  btnHelp = Named(new QPushButton(T("IDS_HELP")), "btnHelp");
  auto* box = new QDialogButtonBox;
  box->addButton(btnOK, QDialogButtonBox::AcceptRole);
  box->addButton(btnCancel, QDialogButtonBox::RejectRole);
  box->addButton(btnHelp, QDialogButtonBox::HelpRole);
  auto* layout = new QVBoxLayout(this);
  // This reparents pcMain, and with it the pages and controls built so far, to the dialog, which
  // deletes them when it is destroyed.
  layout->addWidget(pcMain);
  layout->addWidget(box);
  // Only a button inside the dialog can be its default (Enter presses it).
  btnOK->setDefault(true);

  // Goes to btnOKClick and not straight to accept, because a failed store has to leave the dialog
  // open.
  connect(btnOK, &QPushButton::clicked, this, &TfrmPDF::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // HelpTopic is passed as a callable, not as a value taken now, so each call looks at the tab
  // open at that moment.
  InstallWindowHelp(this, {0, QStringLiteral("TfrmPDF")}, btnHelp, [this] { return HelpTopic(); });
  connect(btnAddFont, &QPushButton::clicked, this, &TfrmPDF::btnAddFontClick);
  connect(btnDeleteFont, &QPushButton::clicked, this, &TfrmPDF::btnDeleteFontClick);
  // Typed or pasted by the author only: loading the stored password asks nothing.
  connect(fldPassword, &QLineEdit::textEdited, this, &TfrmPDF::fldPasswordChange);
  // Has to come after the controls are built, since it writes into them. It runs once per dialog,
  // from here, and not on a show event.
  FormShow();
}

// An exception while loading or filling is logged and goes no further, so the constructor still
// completes. Controls after the failing step keep the state they were built with.
void TfrmPDF::FormShow() {
  try {
    // Both font lists are emptied before filling, so a repeated call does not list the fonts
    // twice.
    listFonts->clear();
    listFonts->addItems(QFontDatabase::families());
    FValues = LoadPdfOptionValues(dm);
    const TPdfOptionValues& v = FValues;
    fldTitle->setText(v.title);
    fldSubject->setText(v.subject);
    fldAuthor->setText(v.author);
    fldCreator->setText(v.creator);
    fldKeywords->setText(v.keywords);
    xbxCompress->setChecked(v.compress);
    // A checked radio button ignores setChecked(false) while it belongs to an exclusive group; it
    // gives way only when a sibling is checked. If both stored flags are true, the later call wins
    // and two pages is selected; if both are false, a new dialog shows neither.
    cbxSinglePage->setChecked(v.singlePage);
    cbxTwoPages->setChecked(v.twoPages);
    cbxShowFullScreen->setChecked(v.fullScreen);
    cbxShowOutlines->setChecked(v.outlines);
    cbxShowThumbnails->setChecked(v.thumbs);
    xbxHideToolbar->setChecked(v.hideToolbar);
    xbxHideMenuBar->setChecked(v.hideMenubar);
    xbxHideNav->setChecked(v.hideNav);
    xbxFitWindow->setChecked(v.fitWindow);
    xbxCenterWindow->setChecked(v.centerWindow);
    grpEnableProtection->setChecked(v.useProtection);
    {
      const QSignalBlocker quiet(fldPassword);
      fldPassword->setText(v.password);
    }
    cbx40->setChecked(v.key40);
    cbx128->setChecked(v.key128);
    xbxPrinting->setChecked(v.printing);
    xbxModifying->setChecked(v.modifying);
    xbxCopying->setChecked(v.copying);
    xbxAnnotations->setChecked(v.annotations);
    listNonEmbed->clear();
    listNonEmbed->addItems(v.nonEmbeddedFonts);
    xbxAddBookmarks->setChecked(v.addBookmarks);
    xbxExpandBookmarks->setChecked(v.expandBookmarks);
    // The adjustments are kept as text. Empty or non-numeric text becomes 0, and the box then
    // limits the number: "450" shows as 400, "-1200" as -1000. OK stores what the box shows, so an
    // empty value comes back as "0".
    fldLeft->setValue(v.adjustLeft.toInt());
    fldRight->setValue(v.adjustRight.toInt());
    fldTop->setValue(v.adjustTop.toInt());
    fldBottom->setValue(v.adjustBottom.toInt());
    fldReduceImagesBy->setValue(v.reduceImagesBy.toInt());
    pcMain->setCurrentWidget(tsInfo);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmPDF.FormShow exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmPDF::btnOKClick() {
  // Starting from the loaded set keeps the fields this method does not touch, among them
  // addBookmarks and expandBookmarks, which are left to done().
  TPdfOptionValues v = FValues;
  v.title = fldTitle->text();
  v.subject = fldSubject->text();
  v.author = fldAuthor->text();
  v.creator = fldCreator->text();
  v.keywords = fldKeywords->text();
  v.compress = xbxCompress->isChecked();
  v.singlePage = cbxSinglePage->isChecked();
  v.twoPages = cbxTwoPages->isChecked();
  v.fullScreen = cbxShowFullScreen->isChecked();
  v.outlines = cbxShowOutlines->isChecked();
  v.thumbs = cbxShowThumbnails->isChecked();
  v.hideToolbar = xbxHideToolbar->isChecked();
  v.hideMenubar = xbxHideMenuBar->isChecked();
  v.hideNav = xbxHideNav->isChecked();
  v.fitWindow = xbxFitWindow->isChecked();
  v.centerWindow = xbxCenterWindow->isChecked();
  v.useProtection = grpEnableProtection->isChecked();
  v.password = fldPassword->text();
  v.key40 = cbx40->isChecked();
  v.key128 = cbx128->isChecked();
  v.printing = xbxPrinting->isChecked();
  v.modifying = xbxModifying->isChecked();
  v.copying = xbxCopying->isChecked();
  v.annotations = xbxAnnotations->isChecked();
  // The copy already holds the loaded fonts. Without clearing, removing B from A, B would store A,
  // B, A instead of A.
  v.nonEmbeddedFonts.clear();
  for (int i = 0; i < listNonEmbed->count(); ++i) v.nonEmbeddedFonts << listNonEmbed->item(i)->text();
  v.adjustLeft = fldLeft->cleanText();
  v.adjustRight = fldRight->cleanText();
  v.adjustTop = fldTop->cleanText();
  v.adjustBottom = fldBottom->cleanText();
  v.reduceImagesBy = fldReduceImagesBy->cleanText();
  // When storing returns false the dialog stays open with the entries intact. accept() leads on
  // into done().
  if (StorePdfOptionValues(dm, v)) accept();
}

// QDialog sends accept, reject, Esc and the title bar's close button through here, which makes it
// the one place that sees every way of closing.
void TfrmPDF::done(int result) {
  try {
    StorePdfBookmarkChoices(dm, xbxAddBookmarks->isChecked(), xbxExpandBookmarks->isChecked());
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmPDF.FormClose exception: ") + QString::fromUtf8(e.what()));
  }
  // Stands outside the try block, so the dialog still closes when the bookmark choices could not
  // be written.
  QDialog::done(result);
}

// Maps the open tab to its help context. The last number is the fallback, which among the five
// tabs means Printer adjustments.
THelpTopic TfrmPDF::HelpTopic() const {
  QWidget* tab = pcMain->currentWidget();
  const int context = tab == tsInfo          ? 10215
                      : tab == tsPreferences ? 10216
                      : tab == tsFonts       ? 10217
                      : tab == tsProtection  ? 10218
                                             : 10348;
  return THelpTopic{context, {}};
}

// Copies the selected family and leaves it in the available list, so the same font can be picked
// again; the exact-match search catches that and shows a notice instead of adding a duplicate.
void TfrmPDF::btnAddFontClick() {
  const QListWidgetItem* selected = listFonts->currentItem();
  if (!selected || selected->text().isEmpty()) return;
  if (!listNonEmbed->findItems(selected->text(), Qt::MatchExactly).isEmpty()) {
    Inform("IDS_FONT_ALREADY_NON_EMBEDDED");
    return;
  }
  listNonEmbed->addItem(selected->text());
  // Sorts only after an addition. Loaded fonts appear in their stored order until then, and OK
  // saves whatever order the list has.
  listNonEmbed->sortItems();
}

void TfrmPDF::btnDeleteFontClick() {
  QListWidgetItem* selected = listNonEmbed->currentItem();
  if (!selected || selected->text().isEmpty()) return;
  // takeItem only detaches the item and passes ownership to the caller, so it must be deleted
  // here. The available list needs no change, because adding never removed the font from it.
  delete listNonEmbed->takeItem(listNonEmbed->row(selected));
}

// Runs after an edit and cuts the text to the limit from the end. A character inserted at the
// front of a full password therefore stays, and the last one drops off. Text of exactly the
// maximum length passes without a notice.
void TfrmPDF::fldPasswordChange() {
  if (fldPassword->text().size() <= kPdfPasswordMaxLength) return;
  {
    const QSignalBlocker quiet(fldPassword);
    fldPassword->setText(fldPassword->text().left(kPdfPasswordMaxLength));
  }
  Inform("IDS_PDF_PASSWORD_TOO_LONG");
}

bool ShowPdfOptions(Tdm& module, QWidget* owner) {
  bool ok = false, addBookmarks = true, expandBookmarks = true;
  {
    // Declared before the dialog so that it is destroyed after it: whatever the dialog stores,
    // including the write in done(), happens while this object is alive. Keep() is called only on
    // OK.
    TOptionsDialogChanges changes(module);
    TfrmPDF dialog(module, owner);
    ok = ExecModal(dialog, QStringLiteral("TfrmPDF")) == mrOk;
    // Copied out now because the dialog is gone once the block ends, while the choices are needed
    // after it.
    addBookmarks = dialog.xbxAddBookmarks->isChecked();
    expandBookmarks = dialog.xbxExpandBookmarks->isChecked();
    if (ok) changes.Keep();
  }
  // The bookmark choices stay whichever way the dialog closed, also after
  // Cancel has undone the rest.
  StorePdfBookmarkChoices(module, addBookmarks, expandBookmarks);
  return ok;
}

}  // namespace zeruzi
