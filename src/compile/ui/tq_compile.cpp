// tq_compile.cpp
//
// The compile dialog's form: the column of output buttons over the hidden-tab
// page control, the translation group, the bottom buttons and the progress
// panel; FormCreate and FormShow with the loading of every option. A missing
// stored value never fails: each load rule turns an empty property into the
// option's default state. OK and the handlers are in tq_compile_ok.cpp.
#include "compile/ui/tq_compile.h"

#include <algorithm>
#include <iterator>

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "platform/ui/modal.h"
#include "compile/compile_options.h"
#include "compile/compile_settings_keys.h"
#include "compile/topic_switches.h"
#include "platform/db/dataset.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {

using namespace ProjectProp;

namespace {

// Looks the text up at the moment of the call. Captions are therefore fixed while the form is
// built; a form already built does not follow a later change of the interface language. Keys go
// through Latin-1, so they must stay plain identifiers.
QString T(const char* key) { return GetUIText(QString::fromLatin1(key)); }

}  // namespace

// The order is shared knowledge: the output buttons, the pages of pcNav and the help contexts in
// BuildForm use the same positions. Position 3, for example, is Doc here, btnDoc in the button
// table and BuildDocTab among the pages. A new output has to be inserted at the same place in all
// of them.
QStringList TfrmCompile::TabNames() {
  return {QStringLiteral("WinHelp"), QStringLiteral("HtmlHelp"), QStringLiteral("Website"), QStringLiteral("Doc"),
          QStringLiteral("PDF"),     QStringLiteral("PocketPC"), QStringLiteral("wxWidgets")};
}

// A caller that wants to learn about a repeated compile passes its own flag; with a null pointer
// the form's own byte takes its place, so FCompileAgain can be written through without a test.
// BuildForm has to come before FormCreate, because FormCreate fills and reads the controls that
// BuildForm creates.
TfrmCompile::TfrmCompile(Tdm& module, const TOutputRegistry& outputs, QWidget* parent, quint8* compileAgain)
    : QDialog(parent), Session(module, outputs), dm(module), FCompileAgain(compileAgain ? compileAgain : &FOwnCompileAgain) {
  setObjectName(QStringLiteral("frmCompile"));
  // Taken before FormCreate, which hands the language to the session and to the loading of the
  // controls. An empty language keeps the translation group hidden.
  TranslationLanguage = module.mw.fldTrLanguage;
  timerCheckCompileAgain.setInterval(1000);
  // One shot per start: FormShow starts the timer, and the handler runs once, a second later,
  // unless something starts it again.
  timerCheckCompileAgain.setSingleShot(true);
  connect(&timerCheckCompileAgain, &QTimer::timeout, this, [this] { timerCheckCompileAgainTimer(); });
  // Waiting events are handled inside each status report, so the new text is painted and a click
  // on a cancel button is delivered even while the caller keeps the thread busy. The price is that
  // other handlers of the form can run in the middle of a report.
  Session.OnStatus = [this](const QString& status) {
    labStatus->setText(status);
    QCoreApplication::processEvents();
  };
  Session.OnFinished = [this] { ShowProgress(false); };
  BuildForm();
  FormCreate();
}

TfrmCompile::~TfrmCompile() = default;

QString TfrmCompile::Prop(int index) const { return dm.GetProjectProperty(index); }
// The answer of a link or button whose hook is empty. It lies outside the unnamed namespaces and
// so has external linkage, unlike the small builders around it.
void SayNotAvailableYet(QWidget* owner) {
  TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_COMMAND_NOT_AVAILABLE_YET"), QString(),
                       MB_OK | MB_ICONINFORMATION, owner);
}

void TfrmCompile::SetProp(int index, const QString& text) { dm.SetProjectProperty(index, text); }

// The object name is more than a label: ApplyControls and CollectControls match controls with
// stored options by it. A changed name raises no error; the box is then simply passed over when
// options are loaded. The tab must already have its layout, which NewTab provides.
QCheckBox* TfrmCompile::NewCheck(QWidget* tab, const char* name, const QString& caption) {
  auto* box = new QCheckBox(caption, tab);
  box->setObjectName(QString::fromLatin1(name));
  tab->layout()->addWidget(box);
  return box;
}

// An empty label adds no QLabel. The fields that are hidden right after their creation are made
// this way, so no caption is left standing alone on the page. Being hidden does not exclude them
// from loading and collecting, which go by object name.
QLineEdit* TfrmCompile::NewField(QWidget* tab, const char* name, const QString& label) {
  auto* field = new QLineEdit(tab);
  field->setObjectName(QString::fromLatin1(name));
  if (!label.isEmpty()) tab->layout()->addWidget(new QLabel(label, tab));
  tab->layout()->addWidget(field);
  return field;
}

namespace {

// The page is created without a parent; it gets one, and with it an owner, when BuildForm adds it
// to pcNav. The layout has to remain a QVBoxLayout, because BuildForm casts to that type to add
// the stretch that keeps the controls at the top.
QWidget* NewTab(const char* name, const QString& heading) {
  auto* tab = new QWidget;
  tab->setObjectName(QString::fromLatin1(name));
  auto* layout = new QVBoxLayout(tab);
  auto* label = new QLabel(heading, tab);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  layout->addWidget(label);
  return tab;
}

// A copy group: its show/hide button, the folder field and the labels of the files copied.
QWidget* NewCopyGroup(QWidget* tab, const char* groupName, QCheckBox*& box, const char* boxName,
                      QLineEdit*& folder, const char* folderName, QToolButton*& showButton, const char* showName) {
  // The box, the folder field and the arrow button go back through the reference parameters into
  // the form's members. The returned widget holds just the part that can be folded away: callers
  // append their file name labels to it and later pass it to ShowCopyClick together with the arrow
  // button. The row with the box stays outside, so it remains visible when the group is hidden.
  auto* row = new QHBoxLayout;
  box = new QCheckBox(GetUIText(QStringLiteral("IDS_2_COPY_COMPILED_FILES_TO")), tab);
  box->setObjectName(QString::fromLatin1(boxName));
  showButton = new QToolButton(tab);
  showButton->setObjectName(QString::fromLatin1(showName));
  // Checkable and named, so CollectControls records the state of this arrow along with the option
  // boxes.
  showButton->setCheckable(true);
  // An arrow, not "...": the browse button of the folder below is the row's only "...".
  showButton->setArrowType(Qt::DownArrow);
  showButton->setAutoRaise(true);
  showButton->setToolTip(QStringLiteral("Show/Hide Copy options"));
  row->addWidget(box);
  row->addWidget(showButton);
  tab->layout()->addItem(row);
  auto* group = new QWidget(tab);
  group->setObjectName(QString::fromLatin1(groupName));
  auto* layout = new QVBoxLayout(group);
  folder = new QLineEdit(group);
  folder->setObjectName(QString::fromLatin1(folderName));
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(folder);
  auto* browse = new QToolButton(group);
  // BuildForm finds the browse button again by this rule: "fldCopyWinHelpFilesTo" gives
  // "fldCopyWinHelpFilesToButton". Both places must build the name in the same way, or the button
  // is not found and a click on it does nothing.
  browse->setObjectName(QString::fromLatin1(folderName) + QStringLiteral("Button"));
  browse->setText(QStringLiteral("..."));
  folderRow->addWidget(browse);
  layout->addLayout(folderRow);
  layout->addWidget(new QLabel(GetUIText(QStringLiteral("IDS_2_FOLLOWING_FILES_COPIED")), group));
  tab->layout()->addWidget(group);
  return group;
}

// The blue underlined texts that open another window.
QPushButton* NewLink(QWidget* tab, const char* name, const QString& caption) {
  // Callers drop the returned pointer; BuildForm connects the links by object name. The button is
  // not checkable, so CollectControls leaves it out.
  auto* link = new QPushButton(caption, tab);
  link->setObjectName(QString::fromLatin1(name));
  link->setFlat(true);
  link->setCursor(Qt::PointingHandCursor);
  link->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline; text-align: left;"));
  tab->layout()->addWidget(link);
  return link;
}

// The parent needs a layout already. On a copy group the label lands below the caption that
// introduces the copied files; its text comes later, from FormCreate or FormShow.
QLabel* NewLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  parent->layout()->addWidget(label);
  return label;
}

}  // namespace

QWidget* TfrmCompile::BuildWinHelpTab() {
  QWidget* tab = tsWinHelp = NewTab("tsWinHelp", QStringLiteral("WinHelp (.HLP)"));
  fldHlpFileName = NewField(tab, "fldHlpFileName", T("IDS_FILE_NAME") + u':');
  fldHelpTitle = NewField(tab, "fldHelpTitle", {});
  // Hidden yet named, so the title is still loaded into the field and collected from it.
  fldHelpTitle->hide();
  xbxHlpCompress = NewCheck(tab, "xbxHlpCompress", T("IDS_COMPRESS"));
  xbxAutoBrowse = NewCheck(tab, "xbxAutoBrowse", T("IDS_2_AUTO_BROWSE_SEQUENCE"));
  xbxAutomaticallySortIndexHLP = NewCheck(tab, "xbxAutomaticallySortIndexHLP", T("IDS_2_AUTO_SORT_INDEX"));
  grpCopyWinHelp = NewCopyGroup(tab, "grpCopyWinHelp", xbxCopyWinHelpFilesTo, "xbxCopyWinHelpFilesTo",
                                fldCopyWinHelpFilesTo, "fldCopyWinHelpFilesTo", btnShowWinHelp, "btnShowWinHelp");
  lblCopyFileHlp = NewLabel(grpCopyWinHelp, "lblCopyFileHlp");
  lblCopyFileCnt = NewLabel(grpCopyWinHelp, "lblCopyFileCnt");
  return tab;
}

QWidget* TfrmCompile::BuildHtmlHelpTab() {
  QWidget* tab = tsHtmlHelp = NewTab("tsHtmlHelp", QStringLiteral("HtmlHelp (.CHM)"));
  fldChmFileName = NewField(tab, "fldChmFileName", T("IDS_FILE_NAME") + u':');
  fldChmTitle = NewField(tab, "fldChmTitle", {});
  fldChmTitle->hide();
  xbxIncludeNonscroll = NewCheck(tab, "xbxIncludeNonscroll", T("IDS_2_INCLUDE_NONSCROLL"));
  xbxAddBrowseButtons = NewCheck(tab, "xbxAddBrowseButtons", T("IDS_2_ADD_BROWSE_BUTTONS"));
  xbxAnsi = NewCheck(tab, "xbxAnsi", T("IDS_2_CONVERT_UNICODE_TO_ANSI"));
  xbxUseIntCharset = NewCheck(tab, "xbxUseIntCharset", T("IDS_2_USE_INTERNATIONAL_CHARSET"));
  xbxAutomaticallySortIndexHtml = NewCheck(tab, "xbxAutomaticallySortIndexHtml", T("IDS_2_AUTO_SORT_INDEX"));
  xbxQuickCompile = NewCheck(tab, "xbxQuickCompile", T("IDS_2_QUICK_COMPILE"));
  tab->layout()->addWidget(new QLabel(T("IDS_2_QUICK_COMPILE_NOTE"), tab));
  xbxHtmlHelpConvertBmps2Jpgs = NewCheck(tab, "xbxHtmlHelpConvertBmps2Jpgs", T("IDS_CONVERT_BMPS_TO_JPGS"));
  xbxAutolink = NewCheck(tab, "xbxAutolink", T("IDS_AUTOLINK_COMPILE"));
  NewLink(tab, "labAutolinks", T("IDS_CLICK_HERE_AUTOLINK_OPTIONS"));
  // Despite its prefix, btnCopyHtmlFilesTo is the line edit with the folder, not a button; its
  // browse button is named "btnCopyHtmlFilesToButton". The same holds for btnCopyWxFilesTo on the
  // wxWidgets page.
  grpCopyHtml = NewCopyGroup(tab, "grpCopyHtml", xbxCopyHtmlFilesTo, "xbxCopyHtmlFilesTo", btnCopyHtmlFilesTo,
                             "btnCopyHtmlFilesTo", btnShowHtml, "btnShowHtml");
  lblCopyFileHtmlChm = NewLabel(grpCopyHtml, "lblCopyFileHtmlChm");
  lblCopyFileHtmlHlp = NewLabel(grpCopyHtml, "lblCopyFileHtmlHlp");
  return tab;
}

QWidget* TfrmCompile::BuildWebsiteTab() {
  QWidget* tab = tsWebsite = NewTab("tsWebsite", T("IDS_WEBSITE_HELP"));
  fldWebsiteHomePage = NewField(tab, "fldWebsiteHomePage", T("IDS_2_HOME_PAGE"));
  xbxWebContents = NewCheck(tab, "xbxWebContents", GetUITextOrDefault(QStringLiteral("IDS_2_INCLUDE_CONTENTS"), {}));
  xbxWebIndex = NewCheck(tab, "xbxWebIndex", T("IDS_2_INCLUDE_INDEX"));
  xbxWebSearch = NewCheck(tab, "xbxWebSearch", T("IDS_2_INCLUDE_SEARCH"));
  xbxWebFTS = NewCheck(tab, "xbxWebFTS", T("IDS_FULL_TEXT_SEARCH"));
  xbxIncludeNonscrollWeb = NewCheck(tab, "xbxIncludeNonscrollWeb", T("IDS_2_INCLUDE_NONSCROLL"));
  xbxAddBrowseButtonsWeb = NewCheck(tab, "xbxAddBrowseButtonsWeb", T("IDS_2_ADD_BROWSE_BUTTONS"));
  xbxQuickCompileWeb = NewCheck(tab, "xbxQuickCompileWeb", T("IDS_2_QUICK_COMPILE"));
  xbxAutolinkWeb = NewCheck(tab, "xbxAutolinkWeb", T("IDS_AUTOLINK_COMPILE"));
  NewLink(tab, "labAutolinksWeb", T("IDS_CLICK_HERE_AUTOLINK_OPTIONS"));
  xbxEnableSSL = NewCheck(tab, "xbxEnableSSL", T("IDS_ADD_SSL_SUPPORT"));
  xbxAppleMAC = NewCheck(tab, "xbxAppleMAC", T("IDS_ENABLE_APPLE_MAC_SUPPORT"));
  xbxFlyoverPopups = NewCheck(tab, "xbxFlyoverPopups", T("IDS_USER_FLYOVER_POPUPS"));
  NewLink(tab, "labConfigureFlyover", T("IDS_CONFIGURE_FLYOVER_POPUPS"));
  xbxAnsiWebsite = NewCheck(tab, "xbxAnsiWebsite", T("IDS_2_CONVERT_UNICODE_TO_ANSI"));
  return tab;
}

QWidget* TfrmCompile::BuildDocTab() {
  QWidget* tab = tsDoc = NewTab("tsDoc", T("IDS_DOCUMENTATION"));
  auto* group = new QGroupBox(T("IDS_2_TYPE_OF_DOC"), tab);
  group->setObjectName(QStringLiteral("grpDocType"));
  auto* groupLayout = new QVBoxLayout(group);
  // Qt makes radio buttons with the same parent exclude one another. With group as the parent, the
  // three document types form one choice, apart from any other radio buttons on the page.
  auto radio = [&](const char* name, const char* key) {
    auto* button = new QRadioButton(T(key), group);
    button->setObjectName(QString::fromLatin1(name));
    groupLayout->addWidget(button);
    return button;
  };
  cbxDocPrintable = radio("cbxDocPrintable", "IDS_PRINTABLE_DOCUMENT");
  cbxDocRtf = radio("cbxDocRtf", "IDS_MSWORD_RTF_DOCUMENT");
  cbxDocPDF = radio("cbxDocPDF", "IDS_PDF_DOCUMENT");
  tab->layout()->addWidget(group);
  fldDocFileName = NewField(tab, "fldDocFileName", T("IDS_FILE_NAME") + u':');
  xbxConvertPngToJpg = NewCheck(tab, "xbxConvertPngToJpg", T("IDS_2_CONVERT_PNG_JPG"));
  xbxAddPageBreakAfterHeading = NewCheck(tab, "xbxAddPageBreakAfterHeading", T("IDS_2_HEADINGS_START_NEW_PAGE"));
  xbxAddPageBreakAfterTopic = NewCheck(tab, "xbxAddPageBreakAfterTopic", T("IDS_2_TOPICS_START_NEW_PAGE"));
  xbxFirstTopicAfterHeadingStartsNewPage =
      NewCheck(tab, "xbxFirstTopicAfterHeadingStartsNewPage", T("IDS_2_FIRST_TOPIC_AFTER_HEADING"));
  // A check box in spite of its prefix. It is a plain neighbour of the two radio buttons below,
  // not their parent, so Qt does not enable or disable them along with it.
  grpIncludePageNumbers = NewCheck(tab, "grpIncludePageNumbers", T("IDS_2_INCLUDE_PAGE_NUMBERS"));
  // The two radio buttons get a parent of their own so that header and footer exclude each other
  // without touching the choice of the document type.
  auto* numbers = new QWidget(tab);
  auto* numbersLayout = new QHBoxLayout(numbers);
  cbxPNHeader = new QRadioButton(T("IDS_2_SHOW_IN_HEADER"), numbers);
  cbxPNHeader->setObjectName(QStringLiteral("cbxPNHeader"));
  cbxPNFooter = new QRadioButton(T("IDS_2_SHOW_IN_FOOTER"), numbers);
  cbxPNFooter->setObjectName(QStringLiteral("cbxPNFooter"));
  numbersLayout->addWidget(cbxPNHeader);
  numbersLayout->addWidget(cbxPNFooter);
  tab->layout()->addWidget(numbers);
  xbxExternalImages = NewCheck(tab, "xbxExternalImages", T("IDS_2_STORE_IMAGES_EXTERNALLY"));
  xbxSaveStyleNames = NewCheck(tab, "xbxSaveStyleNames", T("IDS_SAVE_STYLE_NAMES"));
  // The program setting Preferences/LinksInRtf, stored at once: links to pages
  // become links to their bookmarks, web addresses stay links.
  xbxRtfLinks = NewCheck(tab, "xbxRtfLinks", T("IDS_USE_LINKS_IN_RTF"));
  xbxDocOptimize = NewCheck(tab, "xbxDocOptimize", T("IDS_OPTIMIZE_COMPILE_TIME"));
  xbxPrintEditableHeadingsRTF = NewCheck(tab, "xbxPrintEditableHeadingsRTF", T("IDS_PRINT_EDITABLE_HEADINGS"));
  xbxRtfConvertBMPs2JPGs = NewCheck(tab, "xbxRtfConvertBMPs2JPGs", T("IDS_CONVERT_BMPS_TO_JPGS"));
  // The ampersand turns the first character of the translated caption into its Alt shortcut, so
  // the text itself should not bring another one.
  auto* docOptions = new QPushButton(u'&' + T("IDS_DOC_OPTIONS"), tab);
  docOptions->setObjectName(QStringLiteral("btnDocOptions"));
  tab->layout()->addWidget(docOptions);
  return tab;
}

QWidget* TfrmCompile::BuildPdfTab() {
  QWidget* tab = tsPDF = NewTab("tsPDF", QStringLiteral("PDF"));
  fldPDFFilename = NewField(tab, "fldPDFFilename", T("IDS_FILE_NAME") + u':');
  fldPDFTitle = NewField(tab, "fldPDFTitle", T("IDS_TITLE") + u':');
  xbxPDFCompress = NewCheck(tab, "xbxPDFCompress", T("IDS_2_PDF_COMPRESS"));
  xbxPDFDisplayPDF = NewCheck(tab, "xbxPDFDisplayPDF", T("IDS_2_DISPLAY_PDF_AFTER_COMPILE"));
  xbxPDFOptimize = NewCheck(tab, "xbxPDFOptimize", T("IDS_OPTIMIZE_COMPILE_TIME"));
  xbxPDFLinks = NewCheck(tab, "xbxPDFLinks", T("IDS_USE_LINKS_IN_PDF"));
  xbxPrintEditableHeadingsPDF = NewCheck(tab, "xbxPrintEditableHeadingsPDF", T("IDS_PRINT_EDITABLE_HEADINGS"));
  auto* pdfOptions = new QPushButton(u'&' + T("IDS_PDF_SPECIFIC_OPTIONS"), tab);
  pdfOptions->setObjectName(QStringLiteral("btnPDFSpecificOptions"));
  tab->layout()->addWidget(pdfOptions);
  auto* note = new QLabel(T("IDS_PDF_NOTE"), tab);
  // Without wrapping, the whole note would stand on one line and force the dialog to that width.
  note->setWordWrap(true);
  tab->layout()->addWidget(note);
  return tab;
}

QWidget* TfrmCompile::BuildPocketPcTab() {
  QWidget* tab = tsPocketPC = NewTab("tsPocketPC", QStringLiteral("Pocket PC"));
  fldPocketPCFileName = NewField(tab, "fldPocketPCFileName", T("IDS_FILE_NAME") + u':');
  // This parent of their own makes the two version buttons one exclusive pair.
  auto* group = new QGroupBox(T("IDS_POCKETPC_VERSION"), tab);
  group->setObjectName(QStringLiteral("grpPPCVersion"));
  auto* groupLayout = new QHBoxLayout(group);
  rbtnPPCv2002 = new QRadioButton(T("IDS_PPC_V2_GREATER"), group);
  rbtnPPCv2002->setObjectName(QStringLiteral("rbtnPPCv2002"));
  rbtnPPCv20 = new QRadioButton(QStringLiteral("v2.0"), group);
  rbtnPPCv20->setObjectName(QStringLiteral("rbtnPPCv20"));
  groupLayout->addWidget(rbtnPPCv2002);
  groupLayout->addWidget(rbtnPPCv20);
  tab->layout()->addWidget(group);
  xbxPPCAutoCreateContents = NewCheck(tab, "xbxPPCAutoCreateContents", T("IDS_AUTO_CREATE_CONTENTS"));
  fldPPCContentsTopic = NewField(tab, "fldPPCContentsTopic", {});
  // Hidden like the title fields of the help pages: the contents topic has no visible control here
  // but still travels with the loaded and collected options.
  fldPPCContentsTopic->hide();
  xbxPPCIndex = NewCheck(tab, "xbxPPCIndex", T("IDS_INCLUDE_INDEX"));
  xbxPPCKeywords = NewCheck(tab, "xbxPPCKeywords", T("IDS_INCLUDE_SEARCH_KEYWORDS"));
  xbxPPCLinkFile = NewCheck(tab, "xbxPPCLinkFile", T("IDS_PPC_CREATE_LINK_FILE"));
  xbxPPCDisplay = NewCheck(tab, "xbxPPCDisplay", T("IDS_PPC_DISPLAY_IN_BROWSER"));
  xbxPPSaveAsUTF8 = NewCheck(tab, "xbxPPSaveAsUTF8",
                             GetUITextOrDefault(QStringLiteral("IDS_SAVE_AS_UTF8"), QStringLiteral("Save as UTF-8")));
  fldPPCImagesFolder = NewField(tab, "fldPPCImagesFolder", T("IDS_PPC_IMAGE_FOLDER"));
  tab->layout()->addWidget(new QLabel(T("IDS_PPC_BOTTOM_OF_PAGE"), tab));
  xbxLinkToContents = NewCheck(tab, "xbxLinkToContents", T("IDS_LINK_TO_CONTENTS"));
  xbxLinkToIndex = NewCheck(tab, "xbxLinkToIndex", T("IDS_LINK_TO_INDEX"));
  return tab;
}

// Has to run after BuildHtmlHelpTab, since the captions are read from the check boxes created
// there; before that those members point to no control.
QWidget* TfrmCompile::BuildWxTab() {
  QWidget* tab = tsWxWidgets = NewTab("tsWxWidgets", QStringLiteral("wxWidgets (.HTB)"));
  fldWxFileName = NewField(tab, "fldWxFileName", T("IDS_FILE_NAME") + u':');
  // The wxWidgets boxes carry the captions of their HTML Help twins.
  xbxWxIncludeNonscroll = NewCheck(tab, "xbxWxIncludeNonscroll", xbxIncludeNonscroll->text());
  xbxWxAddBrowseButtons = NewCheck(tab, "xbxWxAddBrowseButtons", xbxAddBrowseButtons->text());
  xbxWxAnsi = NewCheck(tab, "xbxWxAnsi", xbxAnsi->text());
  xbxWxUseIntCharset = NewCheck(tab, "xbxWxUseIntCharset", xbxUseIntCharset->text());
  xbxWxAutomaticallySortIndexHtml =
      NewCheck(tab, "xbxWxAutomaticallySortIndexHtml", xbxAutomaticallySortIndexHtml->text());
  xbxWxQuickCompile = NewCheck(tab, "xbxWxQuickCompile", xbxQuickCompile->text());
  // The box stays out of sight but keeps its name, so loading and collecting still include it.
  xbxWxQuickCompile->hide();
  xbxWxConvertBmps2Jpgs = NewCheck(tab, "xbxWxConvertBmps2Jpgs", xbxHtmlHelpConvertBmps2Jpgs->text());
  xbxWxAutolink = NewCheck(tab, "xbxWxAutolink", xbxAutolink->text());
  NewLink(tab, "labWxAutolinks", T("IDS_CLICK_HERE_AUTOLINK_OPTIONS"));
  xbxWxSaveContentsAsUnicode =
      NewCheck(tab, "xbxWxSaveContentsAsUnicode", QStringLiteral("Save Contents and Index as Unicode"));
  grpCopyWx = NewCopyGroup(tab, "grpCopyWx", xbxCopyWxFileTo, "xbxCopyWxFileTo", btnCopyWxFilesTo,
                           "btnCopyWxFilesTo", btnShowWx, "btnShowWx");
  lblCopyFileWx = NewLabel(grpCopyWx, "lblCopyFileWx");
  return tab;
}

void TfrmCompile::BuildForm() {
  // The command text serves as the window title once its shortcut mark and dots are gone:
  // "&Compile..." becomes "Compile". The dots are expected at the end, because chop removes the
  // last three characters.
  QString caption = WithoutAcceleratorMark(T("IDS_COMPILE"));
  if (caption.contains(QLatin1String("..."))) caption.chop(3);
  setWindowTitle(caption);
  auto* outer = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  outer->addLayout(body);

  auto* buttonColumn = new QWidget(this);
  // The buttons are placed by hand and no layout reports their size, so the column states its
  // height itself. The seventh button starts at 3 + 55 × 6 = 333, is 55 high and leaves 3 pixels
  // below it, 391 in all. Another button needs 55 more.
  buttonColumn->setMinimumHeight(333 + 55 + 3);
  // Each entry holds the address of a form member next to the object name and caption, so one loop
  // can create the buttons and store them. The position of an entry is the number later passed to
  // OutputButtonClick.
  const std::pair<QToolButton**, std::pair<const char*, QString>> buttons[] = {
      {&btnWinHelp, {"btnWinHelp", QStringLiteral(".HLP")}},   {&btnHtmlHelp, {"btnHtmlHelp", QStringLiteral(".CHM")}},
      {&btnWebsite, {"btnWebsite", T("IDS_WEBSITE")}},         {&btnDoc, {"btnDoc", T("IDS_DOCUMENTATION")}},
      {&btnPDF, {"btnPDF", QStringLiteral("PDF")}},            {&btnPocketPC, {"btnPocketPC", T("IDS_POCKETPC")}},
      {&btnWx, {"btnWx", QStringLiteral("wxWidgets")}},
  };
  int index = 0;
  for (const auto& [member, nameAndCaption] : buttons) {
    auto* button = new QToolButton(buttonColumn);
    button->setObjectName(QString::fromLatin1(nameAndCaption.first));
    button->setText(nameAndCaption.second);
    button->setCheckable(true);
    // As children of the same column the buttons exclude one another, so checking one releases the
    // previous one.
    button->setAutoExclusive(true);
    // The index is captured by value: each button keeps its own number although the counter moves
    // on. After the loop the counter holds the number of buttons, which the placing below uses as
    // its limit.
    connect(button, &QToolButton::clicked, this, [this, index] { OutputButtonClick(index); });
    *member = button;
    ++index;
  }
  // The column is as wide as its longest caption needs (a translated one may be longer), 84 pixels at least.
  int buttonWidth = 84;
  // A second pass is needed because every button gets the width of the widest one. A widest size
  // hint of 100 gives buttons of 108 and a column of 114 pixels; when no hint exceeds 76, the
  // width stays 84 and the column is 90.
  for (const auto& entry : buttons) buttonWidth = std::max(buttonWidth, (*entry.first)->sizeHint().width() + 8);
  for (int i = 0; i < index; ++i) (*buttons[i].first)->setGeometry(3, 3 + 55 * i, buttonWidth, 55);
  buttonColumn->setFixedWidth(buttonWidth + 6);
  body->addWidget(buttonColumn);

  pcNav = new QStackedWidget(this);
  pcNav->setObjectName(QStringLiteral("pcNav"));
  // The pages go in by the order of TabNames, so a page's index equals that of its button. The
  // wxWidgets page must also follow the HTML Help page, whose captions it copies.
  pcNav->addWidget(BuildWinHelpTab());
  pcNav->addWidget(BuildHtmlHelpTab());
  pcNav->addWidget(BuildWebsiteTab());
  pcNav->addWidget(BuildDocTab());
  pcNav->addWidget(BuildPdfTab());
  pcNav->addWidget(BuildPocketPcTab());
  pcNav->addWidget(BuildWxTab());
  // Each page keeps its controls together at the top; the room a short page
  // does not need stays below them instead of opening gaps between them.
  for (int i = 0; i < pcNav->count(); ++i)
    if (auto* column = qobject_cast<QVBoxLayout*>(pcNav->widget(i)->layout())) column->addStretch(1);
  body->addWidget(pcNav, 1);

  pnlTr = new QGroupBox(T("IDS_TRANSLATIONS"), this);
  pnlTr->setObjectName(QStringLiteral("pnlTr"));
  auto* trLayout = new QHBoxLayout(pnlTr);
  labLanguage = new QLabel(pnlTr);
  labLanguage->setObjectName(QStringLiteral("labLanguage"));
  xbxCompileTr = new QCheckBox(T("IDS_COMPILE_TRANSLATION"), pnlTr);
  xbxCompileTr->setObjectName(QStringLiteral("xbxCompileTr"));
  trLayout->addWidget(labLanguage);
  trLayout->addWidget(xbxCompileTr);
  outer->addWidget(pnlTr);

  auto* bottom = new QHBoxLayout;
  auto button = [&](const char* name, const QString& text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    bottom->addWidget(b);
    return b;
  };
  btnHelp = button("btnHelp", T("IDS_HELP"));
  btnOptions = button("btnOptions", T("IDS_OPTIONS"));
  bottom->addStretch(1);
  btnOK = button("btnOK", T("IDS_OK"));
  btnCancel = button("btnCancel", T("IDS_CANCEL"));
  btnOK->setDefault(true);
  outer->addLayout(bottom);

  // The panel belongs to no layout of the dialog, so it can lie over the other controls, and its
  // place and size have to be set by code. The filled background keeps the controls beneath it
  // from showing through.
  pnlProgress = new QWidget(this);
  pnlProgress->setObjectName(QStringLiteral("pnlProgress"));
  pnlProgress->setAutoFillBackground(true);
  auto* progress = new QVBoxLayout(pnlProgress);
  labTitle = new QLabel(QStringLiteral("Compiling..."), pnlProgress);
  labTitle->setObjectName(QStringLiteral("labTitle"));
  auto* status = new QGroupBox(QStringLiteral("Status"), pnlProgress);
  auto* statusLayout = new QVBoxLayout(status);
  labStatus = new QLabel(status);
  labStatus->setObjectName(QStringLiteral("labStatus"));
  statusLayout->addWidget(labStatus);
  btnCancelCompile = new QPushButton(T("IDS_CANCEL"), pnlProgress);
  btnCancelCompile->setObjectName(QStringLiteral("btnCancelCompile"));
  // Hidden on its own account, so showing the panel does not bring the button up; that takes a
  // separate call.
  btnCancelCompile->hide();
  progress->addWidget(labTitle);
  progress->addWidget(status);
  progress->addWidget(btnCancelCompile);
  pnlProgress->hide();

  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(btnOptions, &QPushButton::clicked, this, [this] { btnOptionsClick(); });
  // Each output tab has its page of the help, the dialog's own page behind them.
  InstallWindowHelp(this, {0, QStringLiteral("TfrmCompile")}, btnHelp, [this] {
    // One context per page, in page order: the PDF page has index 4 and gets 10176. An index
    // outside the table, such as -1 when no page is current, gives 0 instead of reading past the
    // array.
    static const int contexts[] = {10171, 10173, 10174, 10175, 10176, 10301, 10347};
    const int tab = pcNav->currentIndex();
    return THelpTopic{tab >= 0 && tab < int(std::size(contexts)) ? contexts[tab] : 0, {}};
  });
  // Connected after the pages are in, so the change to the first page while they were being added
  // does not reach this handler. Every later change of page enables the Options button, except for
  // wxWidgets, where it is switched off.
  connect(pcNav, &QStackedWidget::currentChanged, this,
          [this] { btnOptions->setEnabled(ActiveTabName() != QLatin1String("wxWidgets")); });
  connect(btnCancelCompile, &QPushButton::clicked, this, [this] { btnCancelCompileClick(); });
  connect(btnShowWinHelp, &QToolButton::clicked, this, [this] { ShowCopyClick(btnShowWinHelp, grpCopyWinHelp); });
  connect(btnShowHtml, &QToolButton::clicked, this, [this] { ShowCopyClick(btnShowHtml, grpCopyHtml); });
  connect(btnShowWx, &QToolButton::clicked, this, [this] { ShowCopyClick(btnShowWx, grpCopyWx); });
  // The handlers hang on clicked, which Qt sends for an action of the user and not for setChecked.
  // ApplyControls can therefore fill the boxes without any handler taking a loaded value for a new
  // choice. With toggled, each loading would run them.
  connect(xbxCopyWinHelpFilesTo, &QCheckBox::clicked, this,
          [this] { xbxCopyFilesToClick(xbxCopyWinHelpFilesTo, WinHelpCopy); });
  connect(xbxCopyHtmlFilesTo, &QCheckBox::clicked, this, [this] { xbxCopyFilesToClick(xbxCopyHtmlFilesTo, HtmlHelpCopy); });
  connect(xbxCopyWxFileTo, &QCheckBox::clicked, this, [this] { xbxCopyFilesToClick(xbxCopyWxFileTo, WxCopyHtb); });
  // textEdited reports typing but not setText, so filling the field from the project does not call
  // CopyFolderChange. Code that sets the folder with setText has to take care of storing it as
  // well.
  connect(fldCopyWinHelpFilesTo, &QLineEdit::textEdited, this,
          [this] { CopyFolderChange(fldCopyWinHelpFilesTo, WinHelpCopyFolder); });
  connect(btnCopyHtmlFilesTo, &QLineEdit::textEdited, this,
          [this] { CopyFolderChange(btnCopyHtmlFilesTo, HtmlHelpCopyFolder); });
  connect(btnCopyWxFilesTo, &QLineEdit::textEdited, this, [this] { CopyFolderChange(btnCopyWxFilesTo, WxCopyFolder); });
  const std::pair<QLineEdit*, int> folders[] = {
      {fldCopyWinHelpFilesTo, WinHelpCopyFolder}, {btnCopyHtmlFilesTo, HtmlHelpCopyFolder}, {btnCopyWxFilesTo, WxCopyFolder}};
  // Field and property are copied into the lambda by init captures: before C++20 a structured
  // binding cannot be captured by its plain name, and a reference would outlive the loop that owns
  // it.
  for (const auto& [field, property] : folders) {
    auto* browse = findChild<QToolButton*>(field->objectName() + QStringLiteral("Button"));
    connect(browse, &QToolButton::clicked, this,
            [this, field = field, property = property] { CopyFolderButtonClick(field, property); });
  }
  // The three autolink links share one handler. An empty hook leads to the message that the
  // command is not available; an exception from the hook ends in the log, because it must not pass
  // through Qt's event loop.
  for (const char* name : {"labAutolinks", "labAutolinksWeb", "labWxAutolinks"}) {
    connect(findChild<QPushButton*>(QString::fromLatin1(name)), &QPushButton::clicked, this, [this] {
      try {
        if (Hooks.ShowAutoLinkSettings) Hooks.ShowAutoLinkSettings();
        else SayNotAvailableYet(this);
      } catch (const std::exception& e) {
        MainLog().LogError(QStringLiteral("labAutolinksClick exception: ") + QString::fromUtf8(e.what()));
      }
    });
  }
  connect(findChild<QPushButton*>(QStringLiteral("labConfigureFlyover")), &QPushButton::clicked, this, [this] {
    try {
      if (Hooks.ShowFlyoverThemes) Hooks.ShowFlyoverThemes();
      else SayNotAvailableYet(this);
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("btnFlyoverThemesClick exception: ") + QString::fromUtf8(e.what()));
    }
  });
  connect(findChild<QPushButton*>(QStringLiteral("btnDocOptions")), &QPushButton::clicked, this, [this] {
    try {
      if (Hooks.ShowOutputOptions) Hooks.ShowOutputOptions(QStringLiteral("Doc"));
      else SayNotAvailableYet(this);
    } catch (const std::exception& e) {
      MainLog().LogWarning(QStringLiteral("btnDocOptionsClick: ") + QString::fromUtf8(e.what()));
    }
  });
  // The button on the PDF page runs the same handler as the general Options button.
  connect(findChild<QPushButton*>(QStringLiteral("btnPDFSpecificOptions")), &QPushButton::clicked, this,
          [this] { btnOptionsClick(); });
  connect(xbxAutoBrowse, &QCheckBox::clicked, this, [this] { xbxAutoBrowseClick(); });
  connect(xbxAutomaticallySortIndexHLP, &QCheckBox::clicked, this, [this] { xbxAutoBrowseClick(); });
  connect(xbxCompileTr, &QCheckBox::clicked, this, [this] { xbxCompileTrClick(); });
  connect(xbxAnsi, &QCheckBox::clicked, this, [this] { xbxAnsiClick(); });
  connect(xbxWxAnsi, &QCheckBox::clicked, this, [this] { xbxAnsiClick(); });
  connect(xbxWebSearch, &QCheckBox::clicked, this, [this] { xbxWebSearchClick(); });
  // The first-time help is asked for here and not in cbxDocRtfClick, which FormShow and the other
  // two document types call as well; so the hook runs only when the author clicks the Word format.
  connect(cbxDocRtf, &QRadioButton::clicked, this, [this] {
    cbxDocRtfClick();
    // Word documents hold fields the author should know about; told once.
    if (Hooks.ShowFirstTimeHelp) Hooks.ShowFirstTimeHelp(QStringLiteral("MSWordFields"), 10289);
  });
  connect(cbxDocPrintable, &QRadioButton::clicked, this, [this] { cbxDocRtfClick(); });
  connect(cbxDocPDF, &QRadioButton::clicked, this, [this] { cbxDocRtfClick(); });
  connect(xbxAddPageBreakAfterHeading, &QCheckBox::clicked, this,
          [this] { xbxAddPageBreakClick(xbxAddPageBreakAfterHeading, DocHeadingsNewPage); });
  connect(xbxAddPageBreakAfterTopic, &QCheckBox::clicked, this,
          [this] { xbxAddPageBreakClick(xbxAddPageBreakAfterTopic, DocTopicsNewPage); });
  connect(grpIncludePageNumbers, &QCheckBox::clicked, this, [this] { grpIncludePageNumbersClick(); });
  // Setting and switch change together at the click and do not wait for OK. The switch has to
  // follow at once, since RTF written from now on may read it, while FormShow reads the stored
  // value again the next time.
  connect(xbxRtfLinks, &QCheckBox::clicked, this, [](bool on) {
    WriteCompileSetting(CompileKeys::LinksInRtf, on ? 1 : 0);
    BO_LINKS_IN_RTF = on;
  });
  connect(cbxPNHeader, &QRadioButton::clicked, this, [this] { cbxPNHeaderClick(); });
  connect(cbxPNFooter, &QRadioButton::clicked, this, [this] { cbxPNHeaderClick(); });
  // The argument tells the versions apart: true stands for v2.0, false for the newer one.
  connect(rbtnPPCv20, &QRadioButton::clicked, this, [this] { rbtnPPCVersionClick(true); });
  connect(rbtnPPCv2002, &QRadioButton::clicked, this, [this] { rbtnPPCVersionClick(false); });
}

// Works by object name: a name without a matching control is skipped, and a control that the set
// does not mention keeps its state. LoadDocumentationRow depends on the second rule when it
// applies a set with a single entry.
void TfrmCompile::ApplyControls(const TCompileControls& controls) {
  // Radio buttons of one group cannot be unchecked directly, so the checked
  // ones go last.
  for (const bool pass : {false, true}) {
    // Suppose the printable document is checked and PDF is to be loaded. In the first pass Qt
    // ignores the unchecking of the printable button, because it is the checked one of its group;
    // in the second pass checking PDF releases it.
    for (auto it = controls.Checks().cbegin(); it != controls.Checks().cend(); ++it) {
      if (it.value() != pass) continue;
      if (auto* button = findChild<QAbstractButton*>(it.key())) button->setChecked(it.value());
    }
  }
  for (auto it = controls.Texts().cbegin(); it != controls.Texts().cend(); ++it) {
    if (auto* field = findChild<QLineEdit*>(it.key())) field->setText(it.value());
  }
}

// The counterpart of ApplyControls. It takes what the form shows, including hidden controls, and
// everything checkable that has a name, so the output buttons and the arrows of the copy groups
// are in the set too. Plain push buttons and unnamed controls are left out.
void TfrmCompile::CollectControls(TCompileControls& controls) const {
  for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
    if (button->isCheckable() && !button->objectName().isEmpty()) controls.SetChecked(button->objectName(), button->isChecked());
  }
  for (QLineEdit* field : findChildren<QLineEdit*>()) {
    if (!field->objectName().isEmpty()) controls.SetText(field->objectName(), field->text());
  }
}

// Compares two stored states, not the screen with the store: before has to be loaded ahead of the
// options dialog. If compression was stored as on and the author has cleared the box here, an
// unchanged row compares equal and the box stays cleared; if the dialog stored off, the difference
// is applied.
void TfrmCompile::LoadDocumentationRow(const TCompileControls& before) {
  TCompileControls controls;
  LoadCompileControls(dm, controls, TranslationLanguage, true);
  // The PDF Options dialog edits the row's compression too; the box must not
  // store back what it showed before. A setting the options left as they were
  // keeps what the author chose on this tab, until OK or Cancel.
  for (const char* name : {"grpIncludePageNumbers", "cbxPNHeader", "cbxPNFooter", "xbxPDFCompress"}) {
    const QString key = QString::fromLatin1(name);
    if (controls.Checked(key) == before.Checked(key)) continue;
    // A set with one entry leaves the other controls alone. When the numbers move from header to
    // footer, both radio buttons differ: clearing the header alone has no effect in Qt, but
    // checking the footer in the next step releases it.
    TCompileControls one;
    one.SetChecked(key, controls.Checked(key));
    ApplyControls(one);
  }
}

// Runs once, from the constructor. An exception is logged and not passed on, so the dialog still
// opens, with the controls that were not reached left as built. The translation group is hidden
// first and shown again after the loading, so a failure in between leaves it hidden.
void TfrmCompile::FormCreate() {
  try {
    btnWx->setVisible(true);
    xbxPDFOptimize->setVisible(true);
    pnlTr->setVisible(false);
    // Emptied at creation, while FormShow tests the format. A caller that wants a run from the
    // command line must therefore fill these fields after constructing the form and before showing
    // it.
    Session.FCommandLineFormat.clear();
    Session.FCommandLineIni.clear();
    Session.TranslationLanguage = TranslationLanguage;
    TCompileControls controls;
    LoadCompileControls(dm, controls, TranslationLanguage, false);
    ApplyControls(controls);
    pnlTr->setVisible(!TranslationLanguage.isEmpty());
    labLanguage->setText(TranslationLanguage);
    Session.LoadProjectFlags();
    // Copied after ApplyControls, since the field has no text before that.
    lblCopyFileWx->setText(fldWxFileName->text());
    // The PDF document is chosen through the PDF tab only.
    cbxDocPDF->setVisible(false);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("frmCompile.FormCreate exception: ") + QString::fromUtf8(e.what()));
  }
}

// Every show passes through here, so the options are read from the project again each time the
// dialog appears, on top of the first loading in FormCreate.
void TfrmCompile::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

// The order matters: first the session flags and switches, then the loaded options, then what
// depends on them. Setting controls from code sends no clicked signal, so the dependent states
// (enabled boxes, file names, folded groups) have to be brought into line here by hand, after
// ApplyControls. An exception skips the remaining steps, including the start of the timer, and is
// logged.
void TfrmCompile::FormShow() {
  try {
    pnlProgress->hide();
    Session.LoadProjectFlags();
    for (QWidget* autoLink : std::initializer_list<QWidget*>{xbxAutolink, xbxWxAutolink, xbxAutolinkWeb})
      autoLink->setVisible(true);
    // The switch is process-wide, so a value left set by earlier work would otherwise carry over
    // into this dialog.
    BO_POCKETPC_COMPILE = false;
    // The program setting is the source here: it fills both the switch and the box. setChecked
    // does not send clicked, so the value is not written back.
    BO_LINKS_IN_RTF = ReadCompileSetting(CompileKeys::LinksInRtf) != 0;
    xbxRtfLinks->setChecked(BO_LINKS_IN_RTF);

    TCompileControls controls;
    LoadCompileControls(dm, controls, TranslationLanguage, true);
    ApplyControls(controls);
    // The character set matters for the conversion to 8-bit text, so the box can be used only
    // while that conversion is chosen.
    xbxUseIntCharset->setEnabled(xbxAnsi->isChecked());
    xbxWxUseIntCharset->setEnabled(xbxAnsi->isChecked());
    // A long folder does not fit into the field; the tooltip shows it in full.
    btnCopyHtmlFilesTo->setToolTip(btnCopyHtmlFilesTo->text());
    lblCopyFileHlp->setText(fldHlpFileName->text());
    // Built from the project's output name, not from the file name field above: the name "Manual"
    // gives "Manual.cnt".
    lblCopyFileCnt->setText(Prop(OutputFileName) + QStringLiteral(".cnt"));
    lblCopyFileHtmlChm->setText(fldChmFileName->text());
    // A second help file exists beside the .CHM only when the popups are of the WinHelp kind:
    // "Manual" then gives "ManualPopups.hlp". For any other kind the label is emptied, which also
    // removes a name left from an earlier show.
    lblCopyFileHtmlHlp->setText(Prop(HtmlPopupKind) == QLatin1String("WinHelp")
                                    ? Prop(OutputFileName) + QStringLiteral("Popups.hlp")
                                    : QString());
    // Full text search is an addition to the search page, so its box is usable only together with
    // the search box.
    xbxWebFTS->setEnabled(xbxWebSearch->isChecked());
    // Called directly for each pair, because loading the options does not click the arrow buttons.
    // It brings every group into line with its button.
    for (const auto& [button, group] : {std::pair{btnShowWinHelp, grpCopyWinHelp}, std::pair{btnShowHtml, grpCopyHtml},
                                        std::pair{btnShowWx, grpCopyWx}})
      ShowCopyClick(button, group);
    if (TranslationLanguage.isEmpty()) pnlTr->hide();

    UpdateOutputButtons();
    cbxDocRtfClick();
    // A format is set here only for a run from the command line. Handling the waiting events first
    // lets the dialog appear before the compile is requested, and the flag is in place before the
    // timer below starts.
    if (!Session.FCommandLineFormat.isEmpty()) {
      QCoreApplication::processEvents();
      *FCompileAgain = 1;
    }
    // Started with every show, with or without a command line; the handler runs once the dialog
    // has been up for a second.
    timerCheckCompileAgain.start();
    // Moves the still hidden panel to the top of the stacking order, so that it covers the other
    // controls as soon as it is shown.
    pnlProgress->raise();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("Compile FormShow exception: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace zeruzi
