// tq_main_index.cpp
//
// The Index tab's right side: the keyword shown in the keyword tree, the
// pages that use it (the keyword query's rows; a double click goes to the
// page), and the keyword's HTML Help settings (window, frame, alternate page,
// comment), which the keyword tree saves when the author moves to another
// keyword.
#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

#include "app/ui_texts.h"
#include "mainwindow/navigation/keyword_tree.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "mainwindow/tq_main.h"
#include "app/tq_smallforms.h"
#include "platform/db/datasource.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// The title is what the author reads: it takes the room the context string
// (short, one word) leaves, and neither wraps. Columns come back after each
// reset of the model, so this runs again then.
void SizeKeywordTopicColumns(QTableView* grid) {
  QHeaderView* header = grid->horizontalHeader();
  if (!grid->model() || grid->model()->columnCount() < 2) return;
  header->setStretchLastSection(false);
  header->setSectionResizeMode(0, QHeaderView::Stretch);
  header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
}

}  // namespace

void TfrmMain::BuildIndexPanels() {
  QWidget* topics = pcIndexProperties->widget(0);
  labIndexCurrentKeyword = new QLabel(topics);
  labIndexCurrentKeyword->setObjectName(QStringLiteral("labIndexCurrentKeyword"));
  QFont bold = labIndexCurrentKeyword->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.2);
  labIndexCurrentKeyword->setFont(bold);
  grdKeywordTopics = new QTableView(topics);
  grdKeywordTopics->setObjectName(QStringLiteral("grdKeywordTopics"));
  grdKeywordTopics->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdKeywordTopics->setSelectionMode(QAbstractItemView::SingleSelection);
  grdKeywordTopics->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdKeywordTopics->verticalHeader()->hide();
  grdKeywordTopics->horizontalHeader()->setStretchLastSection(true);
  grdKeywordTopics->setWordWrap(false);
  topics->layout()->setContentsMargins(6, 6, 6, 6);
  topics->layout()->addWidget(labIndexCurrentKeyword);
  topics->layout()->addWidget(grdKeywordTopics);

  QWidget* html = pcIndexProperties->widget(1);
  grpIndexHtml = new QGroupBox(html);
  grpIndexHtml->setObjectName(QStringLiteral("grpIndexHtml"));
  auto* form = new QFormLayout(grpIndexHtml);
  fldIndexWindow = new QComboBox(grpIndexHtml);
  fldIndexWindow->setObjectName(QStringLiteral("fldIndexWindow"));
  fldIndexWindow->setEditable(true);
  fldIndexFrame = new QLineEdit(grpIndexHtml);
  fldIndexFrame->setObjectName(QStringLiteral("fldIndexFrame"));
  fldIndexAlternateURL = new QLineEdit(grpIndexHtml);
  fldIndexAlternateURL->setObjectName(QStringLiteral("fldIndexAlternateURL"));
  fldIndexComment = new QLineEdit(grpIndexHtml);
  fldIndexComment->setObjectName(QStringLiteral("fldIndexComment"));
  for (const char* name : {"labIndexWindow", "labIndexFrame", "labIndexAlternateURL", "labIndexComment"}) {
    auto* label = new QLabel(grpIndexHtml);
    label->setObjectName(QString::fromLatin1(name));
  }
  form->addRow(grpIndexHtml->findChild<QLabel*>(QStringLiteral("labIndexWindow")), fldIndexWindow);
  form->addRow(grpIndexHtml->findChild<QLabel*>(QStringLiteral("labIndexFrame")), fldIndexFrame);
  form->addRow(grpIndexHtml->findChild<QLabel*>(QStringLiteral("labIndexAlternateURL")), fldIndexAlternateURL);
  form->addRow(grpIndexHtml->findChild<QLabel*>(QStringLiteral("labIndexComment")), fldIndexComment);
  html->layout()->setContentsMargins(6, 6, 6, 6);
  html->layout()->addWidget(grpIndexHtml);
  static_cast<QVBoxLayout*>(html->layout())->addStretch(1);
  LoadIndexCaptions();
}

void TfrmMain::LoadIndexCaptions() {
  if (!grpIndexHtml) return;
  pcIndexProperties->setTabText(0, GetUIText(QStringLiteral("IDS_TOPICS")));
  pcIndexProperties->setTabText(1, GetUIText(QStringLiteral("IDS_HTMLHELP_SPECIFIC")));
  grpIndexHtml->setTitle(GetUIText(QStringLiteral("IDS_HTMLHELP_SPECIFIC")));
  const std::pair<const char*, const char*> labels[] = {{"labIndexWindow", "IDS_WINDOW"},
                                                        {"labIndexFrame", "IDS_FRAME"},
                                                        {"labIndexAlternateURL", "IDS_ALT_URL"},
                                                        {"labIndexComment", "IDS_COMMENT"}};
  for (const auto& [name, key] : labels)
    if (auto* label = grpIndexHtml->findChild<QLabel*>(QString::fromLatin1(name)))
      label->setText(GetUIText(QString::fromLatin1(key)) + u':');
  if (KeywordTopicsModel) {
    KeywordTopicsModel->SetColumns({{QStringLiteral("Title"), GetUIText(QStringLiteral("IDS_TITLE")), 0, true},
                                    {QStringLiteral("ContextString"), QStringLiteral("Context String"), 0, true}});
    SizeKeywordTopicColumns(grdKeywordTopics);
  }
}

void TfrmMain::ConnectIndexPanels() {
  if (!dm || !Navigation || !Navigation->Keywords) return;
  // The grid shows the keyword query's rows; choosing a row moves its cursor,
  // which is the page a double click goes to.
  auto* source = new zdb::TDataSource(this);
  source->SetDataSet(dm->qKT);
  KeywordTopicsModel = new zdb::TDataSetModel(source, this);
  grdKeywordTopics->setModel(KeywordTopicsModel);
  connect(KeywordTopicsModel, &QAbstractItemModel::modelReset, grdKeywordTopics,
          [grid = grdKeywordTopics] { SizeKeywordTopicColumns(grid); });
  LoadIndexCaptions();
  connect(grdKeywordTopics->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid()) KeywordTopicsModel->setCurrentRow(current.row());
          });
  connect(grdKeywordTopics, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) KeywordTopicsModel->setCurrentRow(index.row());
    TKeywordTreePane& keywords = *Navigation->Keywords;
    keywords.vtIDblClick(keywords.vtI->FocusedNode());
  });

  TKeywordTreePane& keywords = *Navigation->Keywords;
  keywords.ShowFields = [this](const TKeywordFields& fields) {
    labIndexCurrentKeyword->setText(Navigation->Keywords->vtI->FocusedNode()
                                        ? Navigation->Keywords->vtI->FocusedNode()->Data.ExtraText
                                        : QString());
    fldIndexWindow->setCurrentText(fields.Window);
    fldIndexFrame->setText(fields.Frame);
    fldIndexAlternateURL->setText(fields.AlternatePage);
    fldIndexComment->setText(fields.Comment);
  };
  keywords.ReadFields = [this] {
    return TKeywordFields{fldIndexWindow->currentText(), fldIndexFrame->text(), fldIndexAlternateURL->text(),
                          fldIndexComment->text()};
  };
  keywords.ShowContentsTree = [this] {
    pcMain->setCurrentWidget(tsContentsTopics);
    pcLeft->setCurrentWidget(tsC);
    pcTopics->setCurrentWidget(tsHT);
  };
  // The first fill of the navigation list takes a moment: a notice says so
  // while it runs and goes when it is done.
  // The notice shows the program's own texts for it, in the user's language.
  Navigation->Window.ShowNotice = [this](const QString& caption, const QString&, const QString&) {
    QPointer<TfrmNotice> notice = new TfrmNotice(this);
    notice->setWindowTitle(caption);
    notice->show();
    QCoreApplication::processEvents();
    return std::function<void()>([notice] {
      if (notice) notice->deleteLater();
    });
  };
  // The window names of the project; whatever else listens to them still hears.
  const auto refresh = dm->Hooks.RefreshPageWindowLists;
  dm->Hooks.RefreshPageWindowLists = [this, refresh](const QStringList& names) {
    const QString shown = fldIndexWindow->currentText();
    fldIndexWindow->clear();
    fldIndexWindow->addItems(names);
    fldIndexWindow->setCurrentText(shown);
    if (refresh) refresh(names);
  };
}

}  // namespace zeruzi
