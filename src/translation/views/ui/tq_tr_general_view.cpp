// tq_tr_general_view.cpp
#include "translation/views/ui/tq_tr_general_view.h"

#include <QBuffer>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvstyle.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"
#include "translation/views/tr_general_rules.h"
#include "translation/views/tr_status_rules.h"
#include "translation/views/ui/tq_tr_section_form.h"
#include "translation/views/ui/tq_tr_status_group.h"

namespace zeruzi {

namespace {

// Runs the General tab: a page for the windows list, the titles with their citation, and the
// author's settings. LoadFields fills the editors while FLoading is set, so that only the user's
// typing raises the modified flags, and SaveChanges uses those flags to decide whether the
// citation and HTML header are written. Status clicks and the two check boxes bypass that path and
// store their value at once. UpdateStatus draws the tab icons from the counters dataset and
// returns one status for the whole tab.
QString Text(const char* key, const char* english) {
  return GetUITextOrDefault(QLatin1String(key), QLatin1String(english));
}

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// A stored citation: a rich-text document, an RTF document or plain text.
QString StoredText(const QByteArray& stored) {
  if (stored.isEmpty()) return {};
  // Declared before the reader that points to it, so it is destroyed after the reader.
  rv::TRVStyle style;
  rv::TRichView reader(nullptr, &style);
  QBuffer buffer;
  buffer.setData(stored);
  buffer.open(QIODevice::ReadOnly);
  rv::TRVLoadFormat detected = rv::rvlfText;
  // Bytes that cannot be loaded, or are detected as plain text, are taken directly as UTF-8. That
  // is also the form in which SaveChanges stores an edited citation or header.
  if (!reader.LoadFromStream(buffer, &detected) || detected == rv::rvlfText) return QString::fromUtf8(stored);
  reader.Format();
  QBuffer text;
  text.open(QIODevice::WriteOnly);
  reader.SaveTextToStreamUTF8(text, 80);
  return QString::fromUtf8(text.data());
}

QPlainTextEdit* Editor(const char* name, QWidget* parent) {
  auto* editor = new QPlainTextEdit(parent);
  editor->setObjectName(QLatin1String(name));
  return editor;
}

}  // namespace

TfrmMainTrGeneral::TfrmMainTrGeneral(Tdm& dm, QWidget* parent)
    : QWidget(parent), FDm(dm), FRow(dm, TrGeneralTitlesSection()), FStatusRow(dm, TrStatusRowSection()) {
  setObjectName(QStringLiteral("frmMainTrGeneral"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  pcTrGeneral = new QTabWidget(this);
  pcTrGeneral->setObjectName(QStringLiteral("pcTrGeneral"));
  outer->addWidget(pcTrGeneral);

  tsTrGWindows = new QWidget;
  tsTrGWindows->setObjectName(QStringLiteral("tsTrGWindows"));
  // The page gets an empty layout, ready for the windows list to be added from outside.
  new QVBoxLayout(tsTrGWindows);
  tsTrGWindows->layout()->setContentsMargins(0, 0, 0, 0);
  pcTrGeneral->addTab(tsTrGWindows, QString());

  // Titles: help title and copyright rows, the citation below them.
  tsTrGTitles = new QWidget;
  tsTrGTitles->setObjectName(QStringLiteral("tsTrGTitles"));
  auto* titles = new QVBoxLayout(tsTrGTitles);
  Status = new TTrStatusGroup(QStringLiteral("btnTrGT"), tsTrGTitles);
  Status->OnClick = [this](int status) {
    try {
      // A status that was not stored changes neither the buttons nor the icons. The store comes
      // first because UpdateStatus reads the status again and shows it.
      if (!FStatusRow.SetStatus("GeneralTitles", status)) return;
      Status->Show(status);
      UpdateStatus();
      if (OnStatusChanged) OnStatusChanged();
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("btnTrGTStatusClick exception: ") + What(e));
    }
  };
  titles->addWidget(Status, 0, Qt::AlignLeft);
  Titles = new TTrSectionForm(TrGeneralTitlesSection(), tsTrGTitles);
  titles->addWidget(Titles);
  auto* citations = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  FCitationLabel = new QLabel(tsTrGTitles);
  rvTrCitation = Editor("rvTrCitation", tsTrGTitles);
  left->addWidget(FCitationLabel);
  left->addWidget(rvTrCitation);
  auto* right = new QVBoxLayout;
  FCitationOriginalLabel = new QLabel(tsTrGTitles);
  rvTrCitationOriginal = Editor("rvTrCitationOriginal", tsTrGTitles);
  rvTrCitationOriginal->setReadOnly(true);
  right->addWidget(FCitationOriginalLabel);
  right->addWidget(rvTrCitationOriginal);
  citations->addLayout(left);
  citations->addLayout(right);
  // Adding the row to the page's layout gives it and its two columns an owner; the stretch of 1
  // lets the citations take the spare height.
  titles->addLayout(citations, 1);
  connect(rvTrCitation, &QPlainTextEdit::textChanged, this, [this] {
    // textChanged also fires for setPlainText and clear, so without this check each load would
    // count as an edit.
    if (!FLoading) FCitationModified = true;
  });
  pcTrGeneral->addTab(tsTrGTitles, QString());

  // The author's settings.
  tsTrGSettings = new QWidget;
  tsTrGSettings->setObjectName(QStringLiteral("tsTrGSettings"));
  auto* author = new QVBoxLayout(tsTrGSettings);
  xbxTrR2L = new QCheckBox(tsTrGSettings);
  xbxTrR2L->setObjectName(QStringLiteral("xbxTrR2L"));
  xbxHtmlDirection = new QCheckBox(tsTrGSettings);
  xbxHtmlDirection->setObjectName(QStringLiteral("xbxHtmlDirection"));
  FHeadLabel = new QLabel(tsTrGSettings);
  rvHead = Editor("rvHead", tsTrGSettings);
  labNote = new QLabel(tsTrGSettings);
  labNote->setObjectName(QStringLiteral("labNote"));
  author->addWidget(xbxTrR2L);
  author->addWidget(xbxHtmlDirection);
  author->addWidget(FHeadLabel);
  author->addWidget(rvHead, 1);
  author->addWidget(labNote);
  connect(rvHead, &QPlainTextEdit::textChanged, this, [this] {
    if (!FLoading) FHeadModified = true;
  });
  // Clicks (not loads) store the settings and apply them at once.
  connect(xbxTrR2L, &QCheckBox::clicked, this, [this](bool checked) {
    try {
      // Kept in the member as well as in the project property, because SaveChanges writes the
      // member to the row's RightToLeft field.
      RightToLeft = checked;
      FDm.SetTrProjectProperty(TrProjectProp::RightToLeft, checked ? QStringLiteral("Yes") : QStringLiteral("No"));
      if (OnRightToLeft) OnRightToLeft(checked);
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("xbxTrR2LClick exception: ") + What(e));
    }
  });
  connect(xbxHtmlDirection, &QCheckBox::clicked, this, [this](bool checked) {
    FDm.SetTrProjectProperty(TrProjectProp::HtmlRightToLeft, checked ? QStringLiteral("Yes") : QStringLiteral("No"));
  });
  pcTrGeneral->addTab(tsTrGSettings, QString());
  // The tab must already have been added, since it is found by its page. It stays hidden until
  // LoadFields knows what kind of package is open.
  ShowAuthorSettings(false);
  LoadInternationalStrings();
}

void TfrmMainTrGeneral::LoadInternationalStrings() {
  pcTrGeneral->setTabText(pcTrGeneral->indexOf(tsTrGWindows), Text("IDS_WINDOWS", "Windows"));
  pcTrGeneral->setTabText(pcTrGeneral->indexOf(tsTrGTitles), Text("IDS_TITLES", "Titles"));
  pcTrGeneral->setTabText(pcTrGeneral->indexOf(tsTrGSettings), Text("IDS_AUTHOR_SETTINGS", "Author Settings"));
  FCitationLabel->setText(Text("IDS_CITATION", "Citation") + u':');
  FCitationOriginalLabel->setText(Text("IDS_ORIGINAL", "Original").toUpper() + QStringLiteral(" - ") +
                                  Text("IDS_CITATION", "Citation") + u':');
  xbxTrR2L->setText(Text("IDS_RIGHT_TO_LEFT", "Right-To-Left?"));
  xbxHtmlDirection->setText(Text("IDS_HTML_RTL_DIRECTION", "The default Direction for HTML is Right-To-Left"));
  FHeadLabel->setText(Text("IDS_HTML_HEADER", "Html Header") + u':');
  labNote->setText(Text("IDS_AUTHOR_SETTINGS_NOTE", "Note: These settings are not visible to the translator."));
  Status->LoadInternationalStrings();
  Titles->LoadInternationalStrings();
}

void TfrmMainTrGeneral::ShowAuthorSettings(bool show) {
  // The tab is hidden, not removed, so indexOf still finds the page and its caption can be set
  // while it is out of sight.
  pcTrGeneral->setTabVisible(pcTrGeneral->indexOf(tsTrGSettings), show);
}

void TfrmMainTrGeneral::ClearFields() {
  // Clearing an editor emits textChanged, so FLoading keeps an emptied field from looking like a
  // user's edit that the next save would write.
  FLoading = true;
  Titles->Clear();
  rvTrCitation->clear();
  rvHead->clear();
  FCitationModified = FHeadModified = false;
  FLoading = false;
}

void TfrmMainTrGeneral::LoadFields() {
  MainLog().LogMessage(QStringLiteral("Loading General Fields"));
  try {
    // Must be set before the first setPlainText below.
    FLoading = true;
    Titles->Load(FRow.Load());
    rvTrCitation->setPlainText(TrRepairedText(StoredText(FRow.Bytes("HpjCitationTranslated"))));
    rvTrCitationOriginal->setPlainText(TrRepairedText(StoredText(FRow.Bytes("HpjCitationOriginal"))));
    rvHead->setPlainText(TrRepairedText(StoredText(FRow.Bytes("HtmlHeader"))));
    // The stored settings are applied: the boxes show them, and the caller
    // turns every translation editor the way RightToLeft says.
    RightToLeft = TrRightToLeftOnLoad(FDm);
    // setChecked does not emit clicked, so showing the stored values does not run the handlers
    // that store them again.
    xbxTrR2L->setChecked(RightToLeft);
    xbxHtmlDirection->setChecked(TrHtmlRightToLeft(FDm));
    ShowAuthorSettings(!TrIsTranslatorPackage(FDm));
    FCitationModified = FHeadModified = false;
    FLoading = false;
    Status->Show(FStatusRow.Status("GeneralTitles"));
  } catch (const std::exception& e) {
    // Lowered here too: if it stayed set after a failed load, later typing would not raise the
    // modified flags and SaveChanges would skip those texts.
    FLoading = false;
    MainLog().LogError(QStringLiteral("TfrmMainTrGeneral.LoadFields exception: ") + What(e));
  }
}

void TfrmMainTrGeneral::SaveChanges() {
  MainLog().LogMessage(QStringLiteral("TfrmMainTrGeneral.SaveChanges"));
  try {
    if (!FRow.HasRow()) return;
    FRow.WriteBool("RightToLeft", RightToLeft);
    // Written only after an edit, because the editor holds plain text: writing it back unasked
    // would replace a stored rich-text document with its bare text. The same holds for the
    // citation below.
    if (FHeadModified) FRow.WriteBytes("HtmlHeader", rvHead->toPlainText().toUtf8());
    FRow.Write(Titles->Values());
    if (FCitationModified) FRow.WriteBytes("HpjCitationTranslated", rvTrCitation->toPlainText().toUtf8());
    FRow.Post();
    // Reset only after Post has returned. If something above throws, the flags stay set and the
    // next save writes both texts again.
    FCitationModified = FHeadModified = false;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmMainTrGeneral.SaveChanges exception: ") + What(e));
  }
}

int TfrmMainTrGeneral::UpdateStatus() {
  try {
    int red = 0, amber = 0, green = 0;
    zdb::TDataSet* counters = FDm.dsTrStatus;
    int titles = 0;
    // Without an open, filled counters dataset the counts and the titles status all stay 0, and
    // the icons are still updated from those zeros.
    if (counters && counters->Active() && !counters->IsEmpty()) {
      red = counters->FieldByName(QStringLiteral("WR")).AsInteger();
      amber = counters->FieldByName(QStringLiteral("WA")).AsInteger();
      green = counters->FieldByName(QStringLiteral("WG")).AsInteger();
      titles = counters->FieldByName(QStringLiteral("GeneralTitles")).AsInteger();
    }
    const int windows = TrCountersStatus(red, amber, green);
    pcTrGeneral->setTabIcon(pcTrGeneral->indexOf(tsTrGWindows), TrStatusIcon(windows));
    pcTrGeneral->setTabIcon(pcTrGeneral->indexOf(tsTrGTitles), TrStatusIcon(titles));
    // Brings the buttons into line with the icon, since both use the value just read from the
    // counters.
    Status->Show(titles);
    // Replaced in one step after the reads, so an exception while reading leaves the previous
    // statuses in place although the result is 0.
    PartStatuses = {{QStringLiteral("GTitles"), titles}, {QStringLiteral("GWindows"), windows}};
    return TrPairStatus(windows, titles);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("UpdateStatuss exception: ") + What(e));
    return 0;
  }
}

}  // namespace zeruzi
