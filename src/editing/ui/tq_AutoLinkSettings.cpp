// tq_AutoLinkSettings.cpp
//
// The AutoLink settings dialog's layout, loading and storing.
#include "editing/ui/tq_AutoLinkSettings.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "editing/autolink_defaults.h"
#include "editing/ui/open_report.h"
#include "platform/ui/modal.h"

namespace zeruzi {
namespace {

// Shows the AutoLink settings on four tabs and stores them when OK is pressed. The constructor
// reads them once and fills the check boxes and the line editors; from then on the widgets hold
// the working state. SaveChanges gathers that state into a new TAutoLinkSettings and writes it,
// and btnOKClick closes the dialog only when the write reports success. Cancel therefore has
// nothing to restore. The link below the tabs works apart from this and opens the log file given
// to the constructor.
QString T(const char* key, const char* english) {
  return GetUITextOrDefault(QString::fromLatin1(key), QString::fromLatin1(english));
}

// Returning the widget with its own type lets it be created, named and assigned in one expression
// without a cast.
template <class W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// Puts each entry on its own line, the form that Entries reads back.
QPlainTextEdit* ListEditor(const char* name, const QStringList& entries) {
  auto* editor = Named(new QPlainTextEdit, name);
  editor->setPlainText(entries.join(u'\n'));
  // Without wrapping, a long phrase stays on one visible line, so what looks like one line is one
  // entry.
  editor->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Tab moves to the next control, so the keyboard can leave the editor and no tab character gets
  // into an entry.
  editor->setTabChangesFocus(true);
  return editor;
}

// One entry per non-empty line, without the spaces around it.
QStringList Entries(const QPlainTextEdit* editor) {
  QStringList entries;
  for (const QString& line : editor->toPlainText().split(u'\n')) {
    const QString entry = line.trimmed();
    if (!entry.isEmpty()) entries << entry;
  }
  return entries;
}

// Stacks each caption above its editor. Adding them to the layout makes the tab their parent, so
// it deletes them with itself.
QWidget* ListTab(const QList<QPair<QString, QPlainTextEdit*>>& lists) {
  auto* tab = new QWidget;
  auto* layout = new QVBoxLayout(tab);
  for (const auto& [label, editor] : lists) {
    auto* caption = new QLabel(label);
    caption->setWordWrap(true);
    // The buddy link sends a caption's accelerator key to its editor, as a label cannot take the
    // input itself.
    caption->setBuddy(editor);
    layout->addWidget(caption);
    // The equal stretch lets the editors share the spare height, while the captions keep the
    // height they need.
    layout->addWidget(editor, 1);
  }
  return tab;
}

}  // namespace

TfrmAutoLinkSettings::TfrmAutoLinkSettings(Tdm& dm, const QString& logFile, QWidget* parent)
    : QDialog(parent), FDm(dm), FLogFile(logFile) {
  setObjectName(QStringLiteral("TfrmAutoLinkSettings"));
  setWindowTitle(WithoutAcceleratorMark(T("IDS_AUTOLINK_SETTINGS", "AutoLink Settings")));
  // Declared outside the try block so that it outlives a failed read. The dialog then still opens,
  // showing the defaults of TAutoLinkSettings.
  TAutoLinkSettings settings;
  try {
    settings = ReadAutoLinkSettings(dm);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmAutoLinkSettings.FormCreate exception: ") + QString::fromUtf8(e.what()));
    MainLog().LogMessage(QStringLiteral("* EXCEPT TfrmAutoLinkSettings.FormCreate: ") + QString::fromUtf8(e.what()));
  }
  auto* root = new QVBoxLayout(this);
  labInfo = Named(new QLabel(T("IDS_AUTOLINK_INFO", "AutoLink turns words and phrases of your pages into links when you compile.")),
                  "labInfo");
  labInfo->setWordWrap(true);
  root->addWidget(labInfo);
  pc = Named(new QTabWidget, "pc");
  root->addWidget(pc, 1);

  tsRules = Named(new QWidget, "tsRules");
  auto* rules = new QVBoxLayout(tsRules);
  // Builds a check box that already has its caption, object name and stored state, so none of them
  // can be forgotten for a single box.
  const auto box = [](const char* key, const char* english, const char* name, bool checked) {
    auto* check = Named(new QCheckBox(T(key, english)), name);
    check->setChecked(checked);
    return check;
  };
  auto* grpSearch = Named(new QGroupBox(T("IDS_AUTOLINK_SEARCH_HELP_TEXT_FOR", "Search each Topic's Help Text for...")),
                          "grpSearch");
  auto* search = new QVBoxLayout(grpSearch);
  // The assignment inside the call keeps the pointer in the member, through which SaveChanges
  // later reads the box. The same pattern serves the other boxes.
  search->addWidget(xbxSearchTitles = box("IDS_TOPIC_TITLES", "Topic Titles", "xbxSearchTitles", settings.Titles));
  search->addWidget(xbxSearchKeywords =
                        box("IDS_KEYWORDS_FROM_INDEX", "Keywords from the Index", "xbxSearchKeywords", settings.Keywords));
  search->addWidget(xbxSearchUrls = box("IDS_INTERNET_URLS", "Internet URLs", "xbxSearchUrls", settings.Urls));
  search->addWidget(xbxSearchEmail = box("IDS_EMAIL_ADDRESSES", "E-mail addresses", "xbxSearchEmail", settings.Email));
  rules->addWidget(grpSearch);
  auto* grpOnceFound = Named(new QGroupBox(T("IDS_ONCE_FOUND", "Once found...")), "grpOnceFound");
  auto* once = new QVBoxLayout(grpOnceFound);
  once->addWidget(xbxFirstOccurence = box("IDS_AUTOLINK_FIRST_OCCURRENCE", "AutoLink only the first occurrence in each Topic",
                                          "xbxFirstOccurence", settings.FirstOnly));
  once->addWidget(xbxIgnoreNonscroll =
                      box("IDS_IGNORE_NONSCROLL", "Ignore the Nonscroll Region (The Section above the Help Text)",
                          "xbxIgnoreNonscroll", settings.IgnoreNonscroll));
  rules->addWidget(grpOnceFound);
  // The stretch takes the leftover height, so both groups stay at the top when the dialog is
  // enlarged.
  rules->addStretch(1);
  pc->addTab(tsRules, WithoutAcceleratorMark(T("IDS_SEARCH_RULES", "Rules")));

  // The editors are made before their tabs because ListTab takes finished widgets, and they are
  // kept in members because SaveChanges reads them.
  rvNetPrefixes = ListEditor("rvNetPrefixes", settings.InternetPrefixes);
  rvEmailExtensions = ListEditor("rvEmailExtensions", settings.EmailExtensions);
  rvIgnore = ListEditor("rvIgnore", settings.Exceptions);
  rvCustom = ListEditor("rvCustom", settings.Custom);
  tsURLS = Named(ListTab({{T("IDS_AUTOLINK_CREATE_INTERNET_LINKS",
                             "Create Internet links in your Help Text for the following prefixes:"),
                           rvNetPrefixes},
                          {T("IDS_AUTOLINK_CREATE_EMAIL_LINKS", "AutoLink e-mail addresses with the following extensions:"),
                           rvEmailExtensions}}),
                 "tsURLS");
  pc->addTab(tsURLS, WithoutAcceleratorMark(T("IDS_INTERNET_LINKS", "Internet Links")));
  tsExceptions = Named(
      ListTab({{T("IDS_AUTOLINK_IGNORE_LIST", "Type the phrases below that you want AutoLinking to ignore:"), rvIgnore}}),
      "tsExceptions");
  pc->addTab(tsExceptions, WithoutAcceleratorMark(T("IDS_EXCEPTIONS", "Exceptions")));
  tsCustomLinks = Named(ListTab({{T("IDS_TYPE_CUSTOM_LINKS",
                                    "Type your custom phrases below in the format \"Your Phrase=YourLink.html\":"),
                                  rvCustom}}),
                        "tsCustomLinks");
  pc->addTab(tsCustomLinks, WithoutAcceleratorMark(T("IDS_CUSTOM_LINKS", "Custom links")));
  pc->setCurrentWidget(tsRules);

  // The "log" target is only a marker that makes the text a link; the slot takes no argument and
  // uses FLogFile. Escaping keeps an & or < in a translated caption from being read as markup.
  labClickLoadReport = Named(new QLabel(QStringLiteral("<a href=\"log\">%1</a>")
                                            .arg(T("IDS_CLICK_AUTOLINK_LOG", "Click here to view the last compiled AutoLink Log")
                                                     .toHtmlEscaped())),
                             "labClickLoadReport");
  // These flags let the link be followed by mouse or keyboard but do not make the caption's text
  // selectable.
  labClickLoadReport->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  root->addWidget(labClickLoadReport);
  auto* buttons = new QDialogButtonBox;
  btnOK = Named(buttons->addButton(T("IDS_OK", "&OK"), QDialogButtonBox::AcceptRole), "btnOK");
  btnOK->setDefault(true);
  btnCancel = Named(buttons->addButton(T("IDS_CANCEL", "&Cancel"), QDialogButtonBox::RejectRole), "btnCancel");
  auto* btnHelp = NewHelpButton(this);
  buttons->addButton(btnHelp, QDialogButtonBox::HelpRole);
  // The same Help button goes into the button row and to InstallWindowHelp, so it has to exist
  // before both calls.
  InstallWindowHelp(this, {10345, QStringLiteral("TfrmAutoLinkSettings")}, btnHelp);
  root->addWidget(buttons);
  // OK runs the store first and leaves closing to btnOKClick, while Cancel closes at once and
  // writes nothing.
  connect(btnOK, &QPushButton::clicked, this, &TfrmAutoLinkSettings::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(labClickLoadReport, &QLabel::linkActivated, this, &TfrmAutoLinkSettings::labClickLoadReportClick);
  resize(520, 440);
}

// Builds the whole record from the widgets and does not start from the stored one. A new setting
// must therefore be added here as well as in the constructor, or each OK would store its default.
// The result is what WriteAutoLinkSettings reports.
bool TfrmAutoLinkSettings::SaveChanges() {
  TAutoLinkSettings settings;
  settings.Titles = xbxSearchTitles->isChecked();
  settings.Keywords = xbxSearchKeywords->isChecked();
  settings.FirstOnly = xbxFirstOccurence->isChecked();
  settings.Urls = xbxSearchUrls->isChecked();
  settings.Email = xbxSearchEmail->isChecked();
  settings.IgnoreNonscroll = xbxIgnoreNonscroll->isChecked();
  // The lists pass through Entries, so blank lines and outer spaces are gone before storing and do
  // not come back when the dialog is next opened.
  settings.InternetPrefixes = Entries(rvNetPrefixes);
  settings.EmailExtensions = Entries(rvEmailExtensions);
  settings.Exceptions = Entries(rvIgnore);
  settings.Custom = Entries(rvCustom);
  return WriteAutoLinkSettings(FDm, settings);
}

void TfrmAutoLinkSettings::btnOKClick() {
  // accept comes only after a successful write, so a caller that sees the dialog accepted knows
  // the settings were stored.
  if (SaveChanges()) {
    accept();
    return;
  }
  // The store refused (logged): the dialog stays open so nothing typed is lost.
  TranslatedMessageBoxWithDefault(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_AUTOLINK_SETTINGS_NOT_STORED"),
                                  QStringLiteral("The AutoLink settings could not be stored. Please try again."), QString(),
                                  MB_OK | MB_ICONWARNING, this);
}

void TfrmAutoLinkSettings::labClickLoadReportClick() {
  // The log is looked for at each click, so one written while the dialog is open is found too.
  OpenReportOrSayNotFound(FLogFile, this, QStringLiteral("TfrmAutoLinkSettings.labClickLoadReportClick"));
}

}  // namespace zeruzi
