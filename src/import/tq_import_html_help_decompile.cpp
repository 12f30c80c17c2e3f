// tq_import_html_help_decompile.cpp
//
// The tree is built from the archive's sorted entry list: each entry hangs
// below the node of its folder, which the list always names first. A
// member's node keeps its path in the item's data, so choosing it reads the
// bytes again from the file; the hex dump is a virtual table, so a member of
// many megabytes costs only the rows on screen.
#include "import/tq_import_html_help_decompile.h"

#include "app/ui_texts.h"
#include "import/html_importer.h"
#include "platform/chm/chm.h"
#include "platform/sys/platform_log.h"
#include "platform/ui/modal.h"

#include <QAbstractTableModel>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zeruzi {

namespace {

// Shows what a compiled help file holds: a tree of its entries, a hex dump and a rendered view of
// the chosen member, and a button that unpacks it. Loading replaces archive_, clears the panes and
// fills the tree with items that carry their archive path. Choosing a member reads its bytes into
// data_, which feeds the hex model, and a page is also decoded for the browser pane. Unpacking
// needs an open archive, so it loads first when there is none. The free HexDump functions make the
// row texts and also serve to measure the table's columns.
QString Text(const char* key) { return GetUIText(QString::fromLatin1(key)); }

// The visible text of an item holds only the last part of its path and, for a member, its size, so
// the full archive path travels in a data role of its own.
constexpr int kPathRole = Qt::UserRole;
constexpr int kKindRole = Qt::UserRole + 1;  // 1 folder, 2 member

}  // namespace

// Row 1 gives 16, shown as "000010". Six digits are a minimum width filled with zeros, and they
// suffice up to row 0xFFFFF, whose offset is FFFFF0.
QString HexDumpOffset(int row) { return QStringLiteral("%1").arg(row * 16, 6, 16, QLatin1Char('0')).toUpper(); }

// The second loop condition ends a partial last row early, and a row past the end gives an empty
// string. The five bytes 1 to 5 come out as "01 02 03 04  05 ", with the wider gap after the
// fourth byte.
QString HexDumpBytes(const QByteArray& data, int row) {
  QString text;
  for (int i = 0; i < 16 && row * 16 + i < data.size(); ++i) {
    // The cast to quint8 matters where char is signed: byte FF would otherwise be formatted as a
    // negative number instead of two digits.
    text += QStringLiteral("%1 ").arg(quint8(data[row * 16 + i]), 2, 16, QLatin1Char('0')).toUpper();
    if (i == 3 || i == 7 || i == 11) text += u' ';
  }
  return text;
}

QString HexDumpText(const QByteArray& data, int row) {
  QString text;
  for (int i = 0; i < 16 && row * 16 + i < data.size(); ++i) {
    const quint8 byte = quint8(data[row * 16 + i]);
    // The conditional binds weaker than the comparisons, so the whole choice is made before
    // anything is appended: 0x41 adds "A", while 0x00 and 0xFF each add a dot. One character per
    // byte keeps this column in step with the hex column.
    text += byte < 30 || byte > 126 ? QChar(u'.') : QChar(byte);
  }
  return text;
}

// Adding 15 rounds the division up: 0 bytes give 0 rows, 16 give 31 / 16 = 1 and 17 give 32 / 16 =
// 2.
int HexDumpRows(const QByteArray& data) { return int((data.size() + 15) / 16); }

// Table model over one byte array. Nothing is formatted in advance: data() builds the text of a
// cell when the view asks for it. The class stays outside the unnamed namespace because the header
// declares it by this name.
class THexDumpModel : public QAbstractTableModel {
 public:
  explicit THexDumpModel(QObject* parent) : QAbstractTableModel(parent) {}
  // The reset pair tells the view that row count and contents change together; without it the view
  // would go on using rows of the former member. The assignment shares the buffer with the caller,
  // so handing over a large member copies no bytes.
  void SetData(const QByteArray& data) {
    beginResetModel();
    data_ = data;
    endResetModel();
  }
  // A valid parent means a cell is asked for children. A table has none, so both counts are 0
  // there.
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : HexDumpRows(data_); }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 3; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    switch (index.column()) {
      case 0: return HexDumpOffset(index.row());
      case 1: return HexDumpBytes(data_, index.row());
      default: return HexDumpText(data_, index.row());
    }
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == 0 ? Text("IDS_HH_COLUMN_OFFSET") : section == 1 ? Text("IDS_HH_COLUMN_HEX")
                                                                      : Text("IDS_HH_COLUMN_ASCII");
  }

 private:
  QByteArray data_;
};

TfrmImportHtmlHelpDecompile::TfrmImportHtmlHelpDecompile(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmImportHtmlHelpDecompile"));
  caption_ = Text("IDS_HH_FILE_VIEWER");
  setWindowTitle(caption_);
  auto* layout = new QVBoxLayout(this);

  auto* menus = new QMenuBar(this);
  QMenu* file = menus->addMenu(Text("IDS_FILE"));
  mmOpen = file->addAction(Text("IDS_HH_OPEN"));
  mmOpen->setObjectName(QStringLiteral("mmOpen"));
  file->addSeparator();
  mmExit = file->addAction(Text("IDS_EXIT"));
  mmExit->setObjectName(QStringLiteral("mmExit"));
  QMenu* view = menus->addMenu(Text("IDS_HH_VIEW"));
  mnuFormatted = view->addAction(Text("IDS_HH_FORMATTED"));
  mnuFormatted->setObjectName(QStringLiteral("mnuFormatted"));
  mnuHexDump = view->addAction(Text("IDS_HH_HEX_DUMP"));
  mnuHexDump->setObjectName(QStringLiteral("mnuHexDump"));
  // Being checkable makes triggered carry the new state, which the connections below pass to
  // ShowPage as its show argument.
  for (QAction* a : {mnuFormatted, mnuHexDump}) a->setCheckable(true);
  layout->setMenuBar(menus);

  auto* tools = new QToolBar(this);
  auto tool = [&](const char* name, const QString& text, QStyle::StandardPixmap icon) {
    auto* b = new QToolButton(tools);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(text);
    b->setIcon(style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tools->addWidget(b);
    return b;
  };
  ToolButton1 = tool("ToolButton1", Text("IDS_HH_OPEN_FILE"), QStyle::SP_DialogOpenButton);
  FormattedToolButton = tool("FormattedToolButton", Text("IDS_HH_FORMATTED"), QStyle::SP_FileDialogContentsView);
  HexDumpToolButton = tool("HexDumpToolButton", Text("IDS_HH_HEX_DUMP"), QStyle::SP_FileDialogDetailedView);
  for (QToolButton* b : {FormattedToolButton, HexDumpToolButton}) b->setCheckable(true);
  layout->addWidget(tools);

  auto* row = new QHBoxLayout;
  fldChmFile = new QLineEdit(this);
  fldChmFile->setObjectName(QStringLiteral("fldChmFile"));
  btnLoadChm = new QPushButton(Text("IDS_HH_LOAD_CHM"), this);
  btnLoadChm->setObjectName(QStringLiteral("btnLoadChm"));
  btnTraverseTree = new QPushButton(Text("IDS_HH_TRAVERSE_TREE"), this);
  btnTraverseTree->setObjectName(QStringLiteral("btnTraverseTree"));
  row->addWidget(fldChmFile, 1);
  row->addWidget(btnLoadChm);
  row->addWidget(btnTraverseTree);
  layout->addLayout(row);

  auto* split = new QSplitter(Qt::Horizontal, this);
  auto* left = new QSplitter(Qt::Vertical, split);
  TreeView1 = new QTreeWidget(left);
  TreeView1->setObjectName(QStringLiteral("TreeView1"));
  TreeView1->setHeaderHidden(true);
  Memo1 = new QPlainTextEdit(left);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  left->setStretchFactor(0, 3);
  left->setStretchFactor(1, 1);
  PageControl = new QTabWidget(split);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  FormattedTabSheet = new QWidget(PageControl);
  FormattedTabSheet->setObjectName(QStringLiteral("FormattedTabSheet"));
  auto* formatted = new QVBoxLayout(FormattedTabSheet);
  WebBrowser1 = new QTextBrowser(FormattedTabSheet);
  WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
  // The page's own links lead into the file, which this pane does not follow.
  WebBrowser1->setOpenLinks(false);
  formatted->addWidget(WebBrowser1);
  HexDumpTabSheet = new QWidget(PageControl);
  HexDumpTabSheet->setObjectName(QStringLiteral("HexDumpTabSheet"));
  auto* dump = new QVBoxLayout(HexDumpTabSheet);
  ListView1 = new QTableView(HexDumpTabSheet);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  // This must precede the width calculation below, which measures with the view's font. Equal
  // character widths also keep the hex columns aligned from row to row.
  ListView1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  ListView1->verticalHeader()->hide();
  ListView1->horizontalHeader()->setStretchLastSection(true);
  ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The view is the model's parent and deletes it, so hex_ is a plain pointer that is valid as
  // long as ListView1 is.
  hex_ = new THexDumpModel(ListView1);
  ListView1->setModel(hex_);
  {
    // The offset and all sixteen bytes of a row are shown whole; the text
    // column takes the rest.
    const QFontMetrics metrics(ListView1->font());
    const int padding = 4 * metrics.horizontalAdvance(u' ');
    // Sixteen FF bytes stand for a full row: 16 times three characters plus the three extra gaps
    // make 51 characters, the longest text HexDumpBytes returns.
    QByteArray full(16, '\xFF');
    ListView1->setColumnWidth(0, metrics.horizontalAdvance(HexDumpOffset(0xFFFFF)) + padding);
    ListView1->setColumnWidth(1, metrics.horizontalAdvance(HexDumpBytes(full, 0)) + padding);
    // Room for the sixteen characters of the text column too, so no row is
    // cut at the right edge.
    const int text = metrics.horizontalAdvance(QString(16, u'W')) + padding;
    // The minimum adds the vertical scroll bar and both frame edges to the three columns, since
    // these take their space from the same widget width.
    ListView1->setMinimumWidth(ListView1->columnWidth(0) + ListView1->columnWidth(1) + text +
                               ListView1->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                               2 * ListView1->frameWidth());
  }
  dump->addWidget(ListView1);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 2);
  layout->addWidget(split, 1);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(false);
  auto* sizeLabel = new QLabel(StatusBar1);
  // Loading and ShowMember look this label up by its name and use the result without a null test,
  // so the name has to stay the same in all three places.
  sizeLabel->setObjectName(QStringLiteral("StatusSize"));
  sizeLabel->setMinimumWidth(120);
  StatusBar1->addPermanentWidget(sizeLabel);
  layout->addWidget(StatusBar1);

  connect(btnLoadChm, &QPushButton::clicked, this, [this] { btnLoadChmClick(); });
  connect(btnTraverseTree, &QPushButton::clicked, this, [this] { btnTraverseTreeClick(); });
  connect(ToolButton1, &QToolButton::clicked, this, [this] { mmOpenClick(); });
  connect(mmOpen, &QAction::triggered, this, [this] { mmOpenClick(); });
  connect(mmExit, &QAction::triggered, this, [this] { reject(); });
  connect(FormattedToolButton, &QToolButton::clicked, this,
          [this](bool on) { ShowPage(FormattedTabSheet, on); });
  connect(HexDumpToolButton, &QToolButton::clicked, this, [this](bool on) { ShowPage(HexDumpTabSheet, on); });
  connect(mnuFormatted, &QAction::triggered, this, [this](bool on) { ShowPage(FormattedTabSheet, on); });
  connect(mnuHexDump, &QAction::triggered, this, [this](bool on) { ShowPage(HexDumpTabSheet, on); });
  connect(TreeView1, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item, QTreeWidgetItem*) { ShowMember(item); });
  // Neither page is a tab until ShowPage adds it. The calls come after the buttons and actions
  // exist because ShowPage ends in SyncToggles, which sets all four. Each call also brings its
  // page to the front, so the formatted page is selected again afterwards.
  ShowPage(FormattedTabSheet, true);
  ShowPage(HexDumpTabSheet, true);
  PageControl->setCurrentWidget(FormattedTabSheet);
  resize(820, 560);
}

// Defined here, where TChmArchive and QTemporaryDir are complete types, as the unique_ptr members
// need for deletion; the header only declares them. Destroying work_ also removes the work folder
// from disk.
TfrmImportHtmlHelpDecompile::~TfrmImportHtmlHelpDecompile() = default;

void TfrmImportHtmlHelpDecompile::ShowPage(QWidget* page, bool show) {
  const QString title = page == FormattedTabSheet ? Text("IDS_HH_FORMATTED") : Text("IDS_HH_HEX_DUMP");
  // The index is -1 while the page is not among the tabs, so asking to show a visible page or hide
  // a hidden one changes nothing. Removing a tab does not delete its widget, which lets the same
  // page be inserted again later.
  const int at = PageControl->indexOf(page);
  // One page always stays.
  if (!show && at >= 0 && PageControl->count() > 1) PageControl->removeTab(at);
  if (show && at < 0) {
    // The formatted page goes back to the first place, so the order of the two tabs does not
    // depend on the order in which they were switched on.
    if (page == FormattedTabSheet) PageControl->insertTab(0, page, title);
    else PageControl->addTab(page, title);
    PageControl->setCurrentWidget(page);
  }
  // Needed even when no tab changed: a click on the toggle of the last remaining page has already
  // unchecked it, and this checks it again.
  SyncToggles();
}

// Derives button and menu states from the tabs actually present. setChecked emits neither clicked
// nor triggered, the signals connected here, so this cannot call back into ShowPage.
void TfrmImportHtmlHelpDecompile::SyncToggles() {
  const bool formatted = PageControl->indexOf(FormattedTabSheet) >= 0;
  const bool hex = PageControl->indexOf(HexDumpTabSheet) >= 0;
  FormattedToolButton->setChecked(formatted);
  mnuFormatted->setChecked(formatted);
  HexDumpToolButton->setChecked(hex);
  mnuHexDump->setChecked(hex);
}

// Everything from the former file is dropped before the new one is opened, so a failed load leaves
// no old contents on screen. Resetting work_ deletes the files unpacked from the former archive.
void TfrmImportHtmlHelpDecompile::btnLoadChmClick() {
  const QString path = fldChmFile->text().trimmed();
  TreeView1->clear();
  Memo1->clear();
  data_.clear();
  hex_->SetData(data_);
  WebBrowser1->clear();
  work_.reset();
  // An empty field takes the same way as a file that cannot be opened: archive_ becomes null,
  // which the other methods test before they use it.
  archive_ = path.isEmpty() ? nullptr : TChmArchive::Open(path);
  if (!archive_) {
    setWindowTitle(caption_);
    StatusBar1->showMessage(Text("IDS_HH_NOT_READABLE").replace(QLatin1String("%s"), path));
    PlatformLogWarning(QStringLiteral("HH File Viewer: cannot read ") + path);
    return;
  }
  setWindowTitle(caption_ + QStringLiteral(" - ") + path);
  const QLocale locale;
  QHash<QString, QTreeWidgetItem*> folders;
  int members = 0;
  for (const TChmEntry& e : archive_->Entries()) {
    // For "html/pics/a.gif" the last slash is at 9, so the name is "a.gif" and the parent key
    // "html/pics". An entry without a slash, or one whose folder is not in the map, becomes a
    // top-level item.
    const qsizetype slash = e.path.lastIndexOf(u'/');
    const QString name = slash < 0 ? e.path : e.path.mid(slash + 1);
    QTreeWidgetItem* parent = slash < 0 ? nullptr : folders.value(e.path.left(slash));
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView1);
    item->setData(0, kPathRole, e.path);
    item->setData(0, kKindRole, e.isFolder ? 1 : 2);
    if (e.isFolder) {
      item->setText(0, name);
      item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
      folders.insert(e.path, item);
    } else {
      item->setText(0, name + QStringLiteral(" (") + locale.toString(e.size) + u')');
      item->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
      ++members;
    }
  }
  StatusBar1->showMessage(path);
  // The label shows the number of members, folders not counted, until a member is chosen;
  // ShowMember then puts that member's size in bytes here.
  StatusBar1->findChild<QLabel*>(QStringLiteral("StatusSize"))->setText(locale.toString(members));
}

void TfrmImportHtmlHelpDecompile::btnTraverseTreeClick() {
  // The load reports its own failure in the status bar, so the second test just leaves.
  if (!archive_) btnLoadChmClick();
  if (!archive_) return;
  Memo1->clear();
  // A fresh folder for each run: the assignment destroys the former QTemporaryDir and its files,
  // so the list in Memo1 matches what the folder holds.
  work_ = std::make_unique<QTemporaryDir>();
  if (!work_->isValid()) {
    StatusBar1->showMessage(Text("IDS_HH_NO_WORK_FOLDER"));
    return;
  }
  QStringList written, refused, unreadable;
  // The product is 2147483648, one more than a 32-bit int can hold; the qint64 first factor makes
  // the whole multiplication 64-bit.
  ExtractChm(*archive_, work_->path(), written, refused, qint64(2) * 1024 * 1024 * 1024, &unreadable);
  for (const QString& path : written) Memo1->appendPlainText(path);
  for (const QString& name : refused + unreadable) {
    Memo1->appendPlainText(Text("IDS_HH_NOT_WRITTEN").replace(QLatin1String("%s"), name));
    PlatformLogWarning(QStringLiteral("HH File Viewer: not written: ") + name);
  }
  StatusBar1->showMessage(work_->path());
}

void TfrmImportHtmlHelpDecompile::mmOpenClick() {
  TDialogRequest request;
  request.kind = TDialogKind::OpenFile;
  request.formName = QStringLiteral("OpenDialog1");
  request.caption = Text("IDS_HH_OPEN_FILE");
  request.filter = QStringLiteral("*.CHM;*.CHI;*.CHQ;*.CHW;*.ITS|*.CHM;*.CHI;*.CHQ;*.CHW;*.ITS");
  request.initialPath = fldChmFile->text();
  request.owner = this;
  const TDialogAnswer answer = RunDialog(request);
  // A cancelled dialog, an empty answer or a path that is no existing file leaves both the field
  // and the loaded archive as they were.
  if (answer.result != mrOk || answer.text.isEmpty() || !QFileInfo(answer.text).isFile()) return;
  fldChmFile->setText(answer.text);
  btnLoadChmClick();
}

void TfrmImportHtmlHelpDecompile::ShowMember(QTreeWidgetItem* item) {
  // The item is null when the tree has no current item. Choosing a folder also returns here, so
  // the panes keep the member shown before.
  if (!item || !archive_ || item->data(0, kKindRole).toInt() != 2) return;
  const QString path = item->data(0, kPathRole).toString();
  QByteArray bytes;
  if (!archive_->Read(path, bytes)) {
    StatusBar1->showMessage(Text("IDS_HH_NOT_READABLE").replace(QLatin1String("%s"), path));
    // With no bytes left, both panes become empty and the size reads 0, so the former member is
    // not shown under the path that failed.
    bytes.clear();
  } else {
    StatusBar1->showMessage(path);
  }
  data_ = bytes;
  hex_->SetData(data_);
  StatusBar1->findChild<QLabel*>(QStringLiteral("StatusSize"))->setText(QLocale().toString(qint64(data_.size())));
  // Only the string is examined, no file on disk. Lower case lets "INDEX.HTM" count as a page;
  // other members clear the browser pane and appear in the hex dump alone.
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == u"htm" || suffix == u"html") {
    WebBrowser1->setHtml(DecodeHtmlBytes(bytes, 0));
  } else {
    WebBrowser1->clear();
  }
}

}  // namespace zeruzi
