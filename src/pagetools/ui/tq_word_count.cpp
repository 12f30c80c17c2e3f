// tq_word_count.cpp
#include "pagetools/ui/tq_word_count.h"

#include <utility>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "pagetools/word_count.h"
#include "pagetools/word_count_report.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Runs the Word Count dialog: builds its read-only figure fields, fills them from the stored
// values or from a fresh count, and opens the report. LoadStoredFigures and btnRefreshClick write
// the same fields, labels and ReportPath; btnDetailsClick then works from ReportPath.
// TranslationLanguage selects the project's own count or a translation's, so it has to be set
// before either of them runs. A count runs on the calling thread and lets events in through its
// progress callback, so FCounting blocks a second count and FCancelled carries a Close click into
// the running one.
QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

TfrmWordCount::TfrmWordCount(Tdm& module, QWidget* parent) : QDialog(parent), dm(module) {
  setObjectName(QStringLiteral("frmWordCount"));
  try {
    setWindowTitle(GetUIText(QStringLiteral("IDS_WORD_COUNT")));
    auto* root = new QVBoxLayout(this);
    grp = new QGroupBox(this);
    grp->setObjectName(QStringLiteral("grp"));
    auto* form = new QFormLayout(grp);
    // Each row holds the address of a member pointer, so the one loop below both creates the field
    // and stores it in its member. The order here is the order on the form.
    const struct {
      QLineEdit** field;
      const char* name;
      const char* key;
    } rows[] = {{&fldStatsTopicsBase, "fldStatsTopicsBase", "IDS_TOPICS"},
                {&fldStatsPopupsBase, "fldStatsPopupsBase", "IDS_POPUPS"},
                {&fldStatsIndexBase, "fldStatsIndexBase", "IDS_INDEX"},
                {&fldStatsVariablesBase, "fldStatsVariablesBase", "IDS_VARIABLES"},
                {&fldStatsGeneralBase, "fldStatsGeneralBase", "IDS_GENERAL"},
                {&fldStatsDocBase, "fldStatsDocBase", "IDS_DOCUMENTATION"},
                {&fldStatsWebBase, "fldStatsWebBase", "IDS_WEBSITE"},
                {&fldStatsStringsBase, "fldStatsStringsBase", "IDS_STRINGS"},
                {&fldStatsTotalBase, "fldStatsTotalBase", "IDS_TOTAL"}};
    for (const auto& r : rows) {
      auto* field = new QLineEdit(grp);
      field->setObjectName(QString::fromLatin1(r.name));
      field->setReadOnly(true);
      field->setAlignment(Qt::AlignRight);
      field->setText(QStringLiteral("0"));
      *r.field = field;
      form->addRow(GetUIText(QString::fromLatin1(r.key)) + u':', field);
    }
    QFont bold = fldStatsTotalBase->font();
    bold.setBold(true);
    fldStatsTotalBase->setFont(bold);
    root->addWidget(grp);
    labLastUpdated = new QLabel(this);
    labLastUpdated->setObjectName(QStringLiteral("labLastUpdated"));
    root->addWidget(labLastUpdated);
    labProgress = new QLabel(this);
    labProgress->setObjectName(QStringLiteral("labProgress"));
    root->addWidget(labProgress);
    auto* buttons = new QHBoxLayout;
    btnRefresh = new QPushButton(u'&' + GetUIText(QStringLiteral("IDS_REFRESH")), this);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    btnDetails = new QPushButton(u'&' + GetUIText(QStringLiteral("IDS_VIEW_DETAILS")), this);
    btnDetails->setObjectName(QStringLiteral("btnDetails"));
    btnHelp = new QPushButton(GetUITextOrDefault(QStringLiteral("IDS_HELP"), QStringLiteral("&Help")), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnCancel = new QPushButton(GetUIText(QStringLiteral("IDS_CLOSE")), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // QPushButton is auto-default inside a QDialog, so without this Enter pressed in a field would
    // click one of these buttons.
    for (QPushButton* b : {btnRefresh, btnDetails, btnHelp, btnCancel}) {
      b->setAutoDefault(false);
      buttons->addWidget(b);
    }
    root->addLayout(buttons);
    connect(btnRefresh, &QPushButton::clicked, this, &TfrmWordCount::btnRefreshClick);
    connect(btnDetails, &QPushButton::clicked, this, &TfrmWordCount::btnDetailsClick);
    InstallWindowHelp(this, {10310, QStringLiteral("TfrmWordCount")}, btnHelp);
    connect(btnCancel, &QPushButton::clicked, this, [this] {
      // While a count runs, Close stops it; the dialog stays open with the stored figures.
      if (FCounting)
        FCancelled = true;
      else
        reject();
    });
    // The width is the layout's own but at least 360; the 0 leaves the height to the layout.
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmWordCount.FormCreate exception: ") + What(e));
  }
}

// The order must match the Sections of a count and the Figures of a stored one, because both
// callers pair them by index: 0 is topics, 7 is strings. The total is left out and written
// separately.
QList<QLineEdit*> TfrmWordCount::Fields() const {
  return {fldStatsTopicsBase, fldStatsPopupsBase, fldStatsIndexBase, fldStatsVariablesBase,
          fldStatsGeneralBase, fldStatsDocBase,   fldStatsWebBase,   fldStatsStringsBase};
}

void TfrmWordCount::LoadStoredFigures() {
  grp->setTitle(TranslationLanguage);
  const TStoredWordCount stored = ReadStoredWordCount(dm, !TranslationLanguage.isEmpty());
  const QList<QLineEdit*> fields = Fields();
  // value(i) gives 0 past the end of the list, so a short list shows zeros.
  for (int i = 0; i < fields.size(); ++i) fields[i]->setText(FormatWordFigure(stored.Figures.value(i)));
  fldStatsTotalBase->setText(FormatWordFigure(stored.Total));
  labLastUpdated->setText(GetUIText(QStringLiteral("IDS_LAST_UPDATED")) + QStringLiteral(": ") + stored.CountedAt);
  ReportPath = stored.ReportPath;
  btnDetails->setEnabled(!ReportPath.isEmpty());
}

bool TfrmWordCount::CountIfNeverCounted() {
  if (!ReadStoredWordCount(dm).CountedAt.isEmpty()) return false;
  // btnRefreshClick opens the report only when OpenDocument is set, so it is taken out for this
  // one count and put back afterwards.
  const auto open = std::exchange(OpenDocument, nullptr);
  btnRefreshClick();
  OpenDocument = open;
  return true;
}

void TfrmWordCount::btnRefreshClick() {
  // processEvents in the progress callback can deliver clicks while a count is still on the stack;
  // this keeps a second one from starting inside it.
  if (FCounting) return;
  FCounting = true;
  FCancelled = false;
  btnRefresh->setEnabled(false);
  try {
    // The count reads the database, so edits still open in the main window have to be saved first
    // to be included.
    if (SaveAll) SaveAll();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int rows = 0;
    // Called once per counted row. Events are handled at rows 20, 40, 60 and so on, so a Close
    // click takes effect at the next multiple of 20, where the callback returns false and the pass
    // stops.
    const auto progress = [this, &rows] {
      if (++rows % 20 == 0) {
        labProgress->setText(QStringLiteral("%1 \u2026").arg(rows));
        QApplication::processEvents();
      }
      return !FCancelled;
    };
    TWordCountResult result = TranslationLanguage.isEmpty() ? CountProjectWords(dm, progress)
                                                            : CountTranslationWords(dm, TranslationLanguage, progress);
    QApplication::restoreOverrideCursor();
    labProgress->clear();
    // A stopped count comes back with CountedAt empty. Its partial figures are dropped and the
    // stored ones shown again; nothing is written.
    if (FCancelled || result.CountedAt.isEmpty()) {
      LoadStoredFigures();
    } else {
      const QList<QLineEdit*> fields = Fields();
      for (int i = 0; i < fields.size() && i < result.Sections.size(); ++i)
        fields[i]->setText(FormatWordFigure(result.Sections[i].Figure));
      fldStatsTotalBase->setText(FormatWordFigure(result.Total));
      QString error;
      result.ReportPath = WriteWordCountReport(result, dm.mw.fldProject,
                                               QDir(TranslationLanguage.isEmpty() ? plIni.CurrentProjectDataPath : plIni.CurrentTrProjectDataPath)
                                                   .filePath(QStringLiteral("Reports")),
                                               &error);
      // A failed report does not discard the count: the figures are still stored, with an empty
      // report path, which keeps View Details disabled.
      if (result.ReportPath.isEmpty()) {
        MainLog().LogError(QStringLiteral("Word Stats exception: ") + error);
        TranslatedMessageBox(QStringLiteral("IDS_WARNING"), error, {}, MB_OK | MB_ICONWARNING, this);
      }
      ReportPath = result.ReportPath;
      btnDetails->setEnabled(!ReportPath.isEmpty());
      labLastUpdated->setText(GetUIText(QStringLiteral("IDS_LAST_UPDATED")) + QStringLiteral(": ") + result.CountedAt);
      // Has to come after ReportPath is set in the result, since the path is stored together with
      // the figures.
      StoreWordCount(dm, result);
      if (!ReportPath.isEmpty() && OpenDocument) OpenDocument(ReportPath);
    }
  } catch (const std::exception& e) {
    // The exception may come from SaveAll, before the wait cursor was set, so there may be no
    // override to take back.
    if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    MainLog().LogError(QStringLiteral("Word Stats exception: ") + What(e));
  }
  // Outside the try block, so that a finished, a stopped and a failed count all make Refresh
  // usable again.
  btnRefresh->setEnabled(true);
  FCounting = false;
}

void TfrmWordCount::btnDetailsClick() {
  try {
    if (ReportPath.isEmpty()) return;
    // The stored path can outlive its file; the button is then disabled instead of asking the
    // desktop to open a missing report.
    if (!QFileInfo::exists(ReportPath)) {
      btnDetails->setEnabled(false);
      return;
    }
    if (OpenDocument) OpenDocument(ReportPath);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnDetailsClick exception: ") + What(e));
  }
}

}  // namespace zeruzi
