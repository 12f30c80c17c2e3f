// tq_report_images.cpp
#include "pagetools/ui/tq_report_images.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "pagetools/images_report.h"
#include "pagetools/tool_queries.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/ui/modal.h"

namespace zeruzi {

namespace {

// Reads the exception text as UTF-8 so that characters outside ASCII reach the log intact.
QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Builds one flat, sortable list. It is created without a parent; the splitter it is added to
// takes ownership. The object name lets the widget be looked up by name.
QTreeWidget* List(const char* name, const QStringList& headers) {
  auto* t = new QTreeWidget;
  t->setObjectName(QString::fromLatin1(name));
  t->setHeaderLabels(headers);
  t->setRootIsDecorated(false);
  t->setSortingEnabled(true);
  // The first column takes all spare width. A tree's header stretches its last section by default,
  // so that is switched off below; otherwise the narrow count column would compete with the names.
  t->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  t->header()->setStretchLastSection(false);
  return t;
}

// The minimum size keeps room for a picture while the label is empty, and ShowPreview fits each
// picture to the size the label has at that moment.
QLabel* Preview(const char* name) {
  auto* l = new QLabel;
  l->setObjectName(QString::fromLatin1(name));
  l->setMinimumSize(200, 160);
  l->setAlignment(Qt::AlignCenter);
  l->setFrameShape(QFrame::StyledPanel);
  return l;
}

// Groups digits the English way whatever the user's locale: 12345 becomes "12,345".
QString Thousands(qint64 n) { return QLocale(QLocale::English).toString(n); }

// Item data on column 0 that names a page: a kind letter, then the id. The letter is needed
// because Topics and Popups are separate tables, so a number alone would not say which one is
// meant. FillPages and ListPagesOf write the key; the double-click handler and ListImagesOf read
// it.
constexpr int kPageRole = Qt::UserRole;      // "T12" / "P3"
constexpr const char* kPagesHeader =
    "The above image is used in the following Topics and Popups. (Double-click the Title to go to that page)";

}  // namespace

// Builds the five tabs, connects the lists and only then fills them. The host parameter has been
// moved from, so the body must use the member Host. Selection drives the dialog: choosing an image
// lists its pages, choosing a page lists its images, and a chosen image is drawn in the preview
// beside it, except on the missing tab, which has none.
TfrmReportImages::TfrmReportImages(TImagesReportHost host, QWidget* parent) : QDialog(parent), Host(std::move(host)) {
  setObjectName(QStringLiteral("frmReportImages"));
  setWindowTitle(QStringLiteral("Images Report"));
  resize(820, 560);
  auto* root = new QVBoxLayout(this);
  pc = new QTabWidget(this);
  pc->setObjectName(QStringLiteral("pc"));
  root->addWidget(pc);

  tsSummary = new QWidget;
  {
    auto* l = new QVBoxLayout(tsSummary);
    labSummary = new QLabel;
    labSummary->setObjectName(QStringLiteral("labSummary"));
    labSummary->setTextFormat(Qt::RichText);
    labSummary->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    labTotalImagesInUseNumber = new QLabel;
    labTotalImagesInUseNumber->setObjectName(QStringLiteral("labTotalImagesInUseNumber"));
    labTotalMissingNumber = new QLabel;
    labTotalMissingNumber->setObjectName(QStringLiteral("labTotalMissingNumber"));
    labAvailableNumber = new QLabel;
    labAvailableNumber->setObjectName(QStringLiteral("labAvailableNumber"));
    l->addWidget(labSummary, 1);
    // These labels join no layout and stay hidden. LoadImageNames still sets their texts, and the
    // user sees the same three figures in labSummary.
    for (QLabel* x : {labTotalImagesInUseNumber, labTotalMissingNumber, labAvailableNumber}) x->hide();
  }
  pc->addTab(tsSummary, QStringLiteral("Summary"));

  // Shared by the four image lists. The handlers below take text(0) as the image's file name, so
  // the name must stay the first column.
  const QStringList nameUsed{QStringLiteral("Image name"), QStringLiteral("Used")};
  tsAllImages = new QWidget;
  {
    vtNames = List("vtNames", nameUsed);
    vtTP = List("vtTP", {QString::fromLatin1(kPagesHeader)});
    imgPreview = Preview("imgPreview");
    auto* left = new QSplitter(Qt::Vertical);
    left->addWidget(vtNames);
    left->addWidget(vtTP);
    auto* split = new QSplitter;
    split->addWidget(left);
    split->addWidget(imgPreview);
    (new QHBoxLayout(tsAllImages))->addWidget(split);
  }
  pc->addTab(tsAllImages, QStringLiteral("All Images"));

  tsTopics = new QWidget;
  {
    vtC = List("vtC", {QStringLiteral("Topic Title")});
    vtCI = List("vtCI", nameUsed);
    imgCPreview = Preview("imgCPreview");
    auto* right = new QSplitter(Qt::Vertical);
    right->addWidget(vtCI);
    right->addWidget(imgCPreview);
    auto* split = new QSplitter;
    split->addWidget(vtC);
    split->addWidget(right);
    (new QHBoxLayout(tsTopics))->addWidget(split);
  }
  pc->addTab(tsTopics, QStringLiteral("Images within Topics"));

  tsPopups = new QWidget;
  {
    vtP = List("vtP", {GetUIText(QStringLiteral("IDS_POPUP_TITLE")), QStringLiteral("HelpID"), QStringLiteral("Context String")});
    vtPI = List("vtPI", nameUsed);
    imgPPreview = Preview("imgPPreview");
    auto* right = new QSplitter(Qt::Vertical);
    right->addWidget(vtPI);
    right->addWidget(imgPPreview);
    auto* split = new QSplitter;
    split->addWidget(vtP);
    split->addWidget(right);
    (new QHBoxLayout(tsPopups))->addWidget(split);
  }
  pc->addTab(tsPopups, QStringLiteral("Images within Popups"));

  tsMissing = new QWidget;
  {
    vtMissingNames = List("vtMissingNames", nameUsed);
    vtMissingTP = List("vtMissingTP", {QString::fromLatin1(kPagesHeader)});
    auto* split = new QSplitter;
    split->addWidget(vtMissingNames);
    split->addWidget(vtMissingTP);
    (new QHBoxLayout(tsMissing))->addWidget(split);
  }
  pc->addTab(tsMissing, QStringLiteral("Missing Images"));

  auto* buttons = new QHBoxLayout;
  btnRefreshReport = new QPushButton(QStringLiteral("&Refresh Images Report"), this);
  btnRefreshReport->setObjectName(QStringLiteral("btnRefreshReport"));
  btnCancel = new QPushButton(GetUIText(QStringLiteral("IDS_CANCEL")), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  buttons->addWidget(btnRefreshReport);
  buttons->addStretch();
  buttons->addWidget(btnCancel);
  auto* btnHelp = NewHelpButton(this);
  buttons->addWidget(btnHelp);
  InstallWindowHelp(this, {10163, QStringLiteral("TfrmReportImages")}, btnHelp);
  root->addLayout(buttons);
  // The rebuild callback is optional; without it the button is greyed, and the click handler tests
  // it again.
  btnRefreshReport->setEnabled(bool(Host.RebuildImagesTable));

  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnRefreshReport, &QPushButton::clicked, this, &TfrmReportImages::btnRefreshReportClick);
  // The slot receives the new current item, which is null when nothing is current. The name is
  // then empty, and both calls just clear their widget.
  connect(vtNames, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    ShowPreview(imgPreview, item ? item->text(0) : QString());
    ListPagesOf(item ? item->text(0) : QString(), vtTP);
  });
  connect(vtMissingNames, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item) { ListPagesOf(item ? item->text(0) : QString(), vtMissingTP); });
  // With no current page the image list is left as it stands; the next page chosen refills it.
  connect(vtC, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (item) ListImagesOf(item->data(0, kPageRole).toString(), vtCI, imgCPreview);
  });
  connect(vtP, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (item) ListImagesOf(item->data(0, kPageRole).toString(), vtPI, imgPPreview);
  });
  // Also runs when ListImagesOf makes the first row current, which is how choosing a page brings
  // up a picture without a second click.
  connect(vtCI, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item) { ShowPreview(imgCPreview, item ? item->text(0) : QString()); });
  connect(vtPI, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item) { ShowPreview(imgPPreview, item ? item->text(0) : QString()); });
  // The key is split back into kind and id: "T12" calls GoToPage(true, 12) and "P3" calls
  // GoToPage(false, 3). A row without a key, or a host without the callback, does nothing.
  for (QTreeWidget* pages : {vtTP, vtMissingTP})
    connect(pages, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
      const QString key = item->data(0, kPageRole).toString();
      if (Host.GoToPage && !key.isEmpty()) Host.GoToPage(key.startsWith(u'T'), key.mid(1).toInt());
    });
  // Filling comes after the connections, because LoadImageNames makes the first image current and
  // relies on the handler above to show its picture and pages.
  FillPages();
  LoadImageNames();
  pc->setCurrentWidget(tsSummary);
}

// Refills the topic and popup lists from the database, clearing them first so that a refresh does
// not double the rows. It catches nothing itself; during a refresh btnRefreshReportClick logs a
// failure.
void TfrmReportImages::FillPages() {
  if (!Host.Db) return;
  vtC->clear();
  vtP->clear();
  for (const int id : TopicIdsInContentsOrder(*Host.Db)) {
    auto* item = new QTreeWidgetItem(vtC, {ToolScalar(*Host.Db, QStringLiteral("select Title from Topics where ID=:A"), {id}).toString()});
    item->setData(0, kPageRole, QStringLiteral("T%1").arg(id));
  }
  vtC->setSortingEnabled(false);
  // The fields are read by position below: 0 is the id for the page key, and 1 to 3 fill the three
  // columns of vtP in order. A change to the select list must be matched there.
  auto rows = ToolQuery(*Host.Db, QStringLiteral("select ID, Title, HelpID, ContextString from Popups order by Title"));
  for (rows->First(); !rows->Eof(); rows->Next()) {
    auto* item = new QTreeWidgetItem(vtP, {rows->Fields(1).AsString(), rows->Fields(2).AsString(), rows->Fields(3).AsString()});
    item->setData(0, kPageRole, QStringLiteral("P%1").arg(rows->Fields(0).AsInteger()));
  }
}

// Refills both image lists, the tab's count and the summary. Everything runs in one try, so a
// failure partway is logged and leaves what was filled so far. Without a database the lists end up
// empty and the summary is not touched.
void TfrmReportImages::LoadImageNames() {
  try {
    MainLog().LogMessage(QStringLiteral("LoadImageNames"));
    vtNames->clear();
    vtMissingNames->clear();
    if (!Host.Db) return;
    const QList<TImageUse> images = ImagesInUse(*Host.Db);
    int missing = 0;
    for (const TImageUse& image : images) {
      auto* item = new QTreeWidgetItem(vtNames, {image.Name, QString::number(image.Used)});
      item->setTextAlignment(1, Qt::AlignRight);
      // A missing image appears twice: in red among all images, and again in the list of missing
      // ones. The count therefore goes up once per image name, not once per use.
      if (image.Missing) {
        item->setForeground(0, Qt::red);
        ++missing;
        new QTreeWidgetItem(vtMissingNames, {image.Name, QString::number(image.Used)});
      }
    }
    // Sorting comes first so that row 0 is the first name in order; making it current then fills
    // the preview and the page list.
    vtNames->sortItems(0, Qt::AscendingOrder);
    if (vtNames->topLevelItemCount() > 0) vtNames->setCurrentItem(vtNames->topLevelItem(0));
    // The whole caption is written anew, so a repeated refresh replaces the old count instead of
    // adding another.
    pc->setTabText(pc->indexOf(tsAllImages), QStringLiteral("All Images (%1)").arg(images.size()));
    labTotalImagesInUseNumber->setText(Thousands(images.size()));
    labTotalMissingNumber->setText(Thousands(missing));

    // Two separate sources: the figures in use are worked out from the list just read, the
    // available ones from the files in the images folder.
    const TImageKindFigures inUse = InUseFigures(images);
    const TImageKindFigures files = CountImageFiles(Host.ImagesFolder);
    labAvailableNumber->setText(Thousands(files.TotalCount()));
    // The order must match the indexes of Count and Bytes, since the loop below pairs kinds[k]
    // with entry k of both sets of figures.
    static const char* kinds[] = {"JPG", "GIF", "PNG", "BMP"};
    QString html = QStringLiteral("<h3>Project Summary</h3><table cellspacing=8><tr><th></th><th align=right>Available "
                                  "images</th><th align=right>KB</th><th align=right>&nbsp;&nbsp;In use</th><th "
                                  "align=right>KB</th></tr>");
    for (int k = 0; k < 4; ++k)
      html += QStringLiteral("<tr><td>%1</td><td align=right>%2</td><td align=right>%3</td><td align=right>%4</td><td "
                             "align=right>%5</td></tr>")
                  .arg(QString::fromLatin1(kinds[k]), Thousands(files.Count[k]), Thousands(KilobytesShown(files.Bytes[k])),
                       Thousands(inUse.Count[k]), Thousands(KilobytesShown(inUse.Bytes[k])));
    // The KB totals are converted from the total bytes, not added up from the KB figures in the
    // rows above.
    html += QStringLiteral("<tr><td><b>%1</b></td><td align=right><b>%2</b></td><td align=right><b>%3</b></td><td "
                           "align=right><b>%4</b></td><td align=right><b>%5</b></td></tr></table>")
                .arg(GetUIText(QStringLiteral("IDS_TOTAL")), Thousands(files.TotalCount()),
                     Thousands(KilobytesShown(files.TotalBytes())), Thousands(inUse.TotalCount()),
                     Thousands(KilobytesShown(inUse.TotalBytes())));
    html += QStringLiteral("<p>Images in use: <b>%1</b><br>Missing images: <b><font color=%2>%3</font></b></p>")
                .arg(Thousands(images.size()), missing ? QStringLiteral("red") : QStringLiteral("black"), Thousands(missing));
    labSummary->setText(html);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("LoadImageNames exception: ") + What(e));
  }
}

// Serves both the All Images and the Missing Images tab. The list is cleared before the checks, so
// an empty name leaves it empty rather than showing the pages of the previous image.
void TfrmReportImages::ListPagesOf(const QString& image, QTreeWidget* pages) {
  pages->clear();
  if (image.isEmpty() || !Host.Db) return;
  try {
    for (const TImagePage& page : PagesOfImage(*Host.Db, image)) {
      auto* item = new QTreeWidgetItem(pages, {page.Title});
      // Builds the key the double-click handler takes apart, such as "T12" for topic 12.
      item->setData(0, kPageRole, (page.Topic ? QStringLiteral("T") : QStringLiteral("P")) + QString::number(page.Id));
    }
    if (pages->topLevelItemCount() > 0) pages->setCurrentItem(pages->topLevelItem(0));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("vtNamesFocusChanged exception: ") + What(e));
  }
}

// Takes the whole page key, letter included. The preview is cleared here because a page without
// images makes no row current, and the picture of the previous page would otherwise remain.
void TfrmReportImages::ListImagesOf(const QString& pageKey, QTreeWidget* images, QLabel* preview) {
  images->clear();
  preview->clear();
  if (!Host.Db) return;
  try {
    for (const TImageUse& image : ImagesOfPage(*Host.Db, pageKey)) {
      auto* item = new QTreeWidgetItem(images, {image.Name, QString::number(image.Used)});
      if (image.Missing) item->setForeground(0, Qt::red);
    }
    // Triggers the handler that draws this image in the preview.
    if (images->topLevelItemCount() > 0) images->setCurrentItem(images->topLevelItem(0));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("vtCFocusChanged exception: ") + What(e));
  }
}

// Leaves the label blank when there is no name or folder, or when the file is absent or cannot be
// read as a picture, which gives a null pixmap.
void TfrmReportImages::ShowPreview(QLabel* preview, const QString& name) {
  preview->clear();
  if (name.isEmpty() || Host.ImagesFolder.isEmpty()) return;
  const QPixmap picture(QDir(Host.ImagesFolder).filePath(name));
  if (picture.isNull()) return;
  // boundedTo takes the smaller width and height, so it equals the picture's size only when the
  // picture fits. In a label of 200 by 160, a 100 by 80 picture is shown as it is, never enlarged,
  // while one of 400 by 200 is scaled to 200 by 100.
  preview->setPixmap(picture.size().boundedTo(preview->size()) == picture.size()
                         ? picture
                         : picture.scaled(preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// The table is rebuilt before the lists are read again, or they would show the old contents. An
// exception from the rebuild or from FillPages is logged and skips the remaining steps, including
// the message.
void TfrmReportImages::btnRefreshReportClick() {
  try {
    if (!Host.RebuildImagesTable) return;
    Host.RebuildImagesTable();
    FillPages();
    LoadImageNames();
    ShowMessage(QStringLiteral("The Images Report has now been refreshed."));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnRefreshReportClick exception: ") + What(e));
  }
}

}  // namespace zeruzi
