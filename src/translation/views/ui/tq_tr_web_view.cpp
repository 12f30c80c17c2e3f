// tq_tr_web_view.cpp
#include "translation/views/ui/tq_tr_web_view.h"

#include <QApplication>
#include <QColor>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "translation/views/tr_status_rules.h"
#include "translation/views/ui/tq_tr_doc_pair.h"
#include "translation/views/ui/tq_tr_section_form.h"
#include "translation/views/ui/tq_tr_status_group.h"

namespace zeruzi {

namespace {

// Builds two tabs over one database row: a form of short texts, and a document pair with its own
// status buttons. LoadFields copies the row into the controls, and SaveChanges writes them back
// and posts the row. A status click takes a shorter path: StatusClicked stores it at once, and
// UpdateStatus then reads both statuses again for the tab icons and PartStatuses. FRow is the link
// between all of these, and each of them does nothing to the data when there is no row.
QString Text(const char* key, const char* english) {
  return GetUITextOrDefault(QLatin1String(key), QLatin1String(english));
}

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// "#RRGGBB"; anything else is black.
QColor HtmlColor(const QString& text) {
  // The length is tested because fromString also takes colour names and short forms such as
  // "#fff", which count as black here. Seven characters with a bad digit give an invalid colour
  // and end as black too.
  const QColor color = text.size() == 7 && text.startsWith(u'#') ? QColor::fromString(text) : QColor();
  return color.isValid() ? color : QColor(Qt::black);
}

}  // namespace

TfrmMainTrWeb::TfrmMainTrWeb(Tdm& dm, QWidget* parent) : QWidget(parent), FDm(dm), FRow(dm, TrWebMiscSection()) {
  setObjectName(QStringLiteral("frmMainTrWeb"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  pcTrWeb = new QTabWidget(this);
  pcTrWeb->setObjectName(QStringLiteral("pcTrWeb"));
  outer->addWidget(pcTrWeb);

  tsTrWebMisc = new QWidget;
  tsTrWebMisc->setObjectName(QStringLiteral("tsTrWebMisc"));
  auto* misc = new QVBoxLayout(tsTrWebMisc);
  MiscStatus = new TTrStatusGroup(QStringLiteral("btnTrWebMisc"), tsTrWebMisc);
  MiscStatus->OnClick = [this](int status) { StatusClicked(MiscStatus, "MiscStatusIndex", status); };
  misc->addWidget(MiscStatus, 0, Qt::AlignLeft);
  // The "T" goes into the heading labels' names, giving labTTranslation and labTOriginal.
  Misc = new TTrSectionForm(TrWebMiscSection(), tsTrWebMisc, "T");
  misc->addWidget(Misc, 1);
  pcTrWeb->addTab(tsTrWebMisc, QString());

  tsTrWebTop = new QWidget;
  tsTrWebTop->setObjectName(QStringLiteral("tsTrWebTop"));
  auto* top = new QVBoxLayout(tsTrWebTop);
  top->setContentsMargins(2, 2, 2, 2);
  TTrDocPair::Options options;
  options.name = QStringLiteral("Web");
  options.statusName = QStringLiteral("btnTrWebTop");
  Top = new TTrDocPair(options, tsTrWebTop);
  Top->Status->OnClick = [this](int status) { StatusClicked(Top->Status, "TopStatusIndex", status); };
  top->addWidget(Top);
  pcTrWeb->addTab(tsTrWebTop, QString());
  pcTrWeb->setCurrentWidget(tsTrWebMisc);
  LoadInternationalStrings();
}

void TfrmMainTrWeb::LoadInternationalStrings() {
  pcTrWeb->setTabText(pcTrWeb->indexOf(tsTrWebMisc), Text("IDS_TITLES_AND_FONTS", "Titles and Fonts"));
  pcTrWeb->setTabText(pcTrWeb->indexOf(tsTrWebTop), Text("IDS_TOP_SECTION", "Top Section"));
  MiscStatus->LoadInternationalStrings();
  Misc->LoadInternationalStrings();
  Top->LoadInternationalStrings();
}

void TfrmMainTrWeb::StatusClicked(TTrStatusGroup* group, const char* field, int status) {
  try {
    // The store comes first: the buttons, the tab icons and the listener follow only when it
    // reports success. On a refusal the group puts its old status back after the click.
    if (!FRow.SetStatus(field, status)) return;
    group->Show(status);
    UpdateStatus();
    if (OnStatusChanged) OnStatusChanged();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnTrWeb") + QLatin1String(field) + QStringLiteral("Click exception: ") + What(e));
  }
}

void TfrmMainTrWeb::ClearFields() {
  Misc->Clear();
  Top->Clear();
}

void TfrmMainTrWeb::LoadFields() {
  try {
    ClearFields();
    // The fields are cleared before this test, so a missing row shows empty fields and not the
    // texts loaded earlier.
    if (!FRow.HasRow()) return;
    Misc->Load(FRow.Load());
    MiscStatus->Show(FRow.Status("MiscStatusIndex"));
    Top->Load(FRow.Bytes("RVTranslated"), FRow.Bytes("RVOriginal"));
    Top->SetBackground(HtmlColor(FRow.Text("BackColor")));
    Top->Status->Show(FRow.Status("TopStatusIndex"));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("frmMainTrWeb LoadFields exception: ") + What(e));
  }
}

void TfrmMainTrWeb::SaveChanges() {
  try {
    if (!FRow.HasRow()) return;
    // Misc and FRow were built from the same section table, which is what makes the order of the
    // values agree. Changing the table for one of them alone would put texts in the wrong fields.
    FRow.Write(Misc->Values());
    // The top section is written on every save, unless it could not be read.
    if (const std::optional<QByteArray> document = Top->Changes(false, true)) FRow.WriteBytes("RVTranslated", *document);
    FRow.Post();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("frmMainTrWebSaveChanges exception: ") + What(e));
  }
}

int TfrmMainTrWeb::UpdateStatus() {
  try {
    // Emptied before the test for a row, so without one the caller gets 0 and no parts from an
    // earlier call remain.
    PartStatuses.clear();
    if (!FRow.HasRow()) return 0;
    const int misc = FRow.Status("MiscStatusIndex"), top = FRow.Status("TopStatusIndex");
    PartStatuses = {{QStringLiteral("WebMisc"), misc}, {QStringLiteral("WebTop"), top}};
    pcTrWeb->setTabIcon(pcTrWeb->indexOf(tsTrWebMisc), TrStatusIcon(misc));
    pcTrWeb->setTabIcon(pcTrWeb->indexOf(tsTrWebTop), TrStatusIcon(top));
    return TrPairStatus(misc, top);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("frmMainTrWeb UpdateStatuss exception: ") + What(e));
    return 0;
  }
}

void TfrmMainTrWeb::SetRightToLeft(bool rightToLeft) {
  Top->SetRightToLeft(rightToLeft);
  pcTrWeb->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
}

TTrDocPair* TfrmMainTrWeb::FocusedPair() const {
  // Only focus on rvTrView itself counts; with the focus on the first tab, for example, the result
  // is nullptr.
  return QApplication::focusWidget() == Top->rvTrView ? Top : nullptr;
}

}  // namespace zeruzi
