// tq_insert_image.cpp
//
// The file list is a QFileSystemModel under a list view whose mode the three
// view buttons switch; the folder field goes where the author types or
// navigates. Layouts place the fields beside their labels, so longer labels
// of other languages need no moving of fields. OK checks the typed name (an
// extension is needed to know the picture's type; the file must exist) and
// keeps the dialog open with a warning otherwise.
#include "editing/ui/tq_insert_image.h"

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "platform/image/shg.h"
#include "platform/ui/modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace zeruzi {

namespace {

// Section names in the settings file: size, place and splitter go under the first, the favourite
// folders under the second with the keys "0" to "19". FormShow reads what WriteSettings wrote, so
// both must keep to these names.
const QString kPreferences = QStringLiteral("Preferences");
const QString kFavorites = QStringLiteral("InsertImageFavorites");
// The default width and height also tell FormShow whether a different size was saved, which
// decides if the window is moved. kFavoriteCount is the number of slots read and written, so a
// list longer than 20 keeps just its first 20 entries for the next showing.
constexpr int kDefaultWidth = 646, kDefaultHeight = 588, kDefaultSplitter = 296, kFavoriteCount = 20;

// Key and fallback are decoded as Latin-1, so a fallback literal holding other characters would
// come out garbled.
QString Text(const char* key, const char* fallback) {
  return GetUITextOrDefault(QString::fromLatin1(key), QString::fromLatin1(fallback));
}

// The icon is taken from the parent's style, so parent must not be null; it also owns the new
// button.
QToolButton* ToolButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon, const QString& hint,
                        bool checkable = false) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setIcon(parent->style()->standardIcon(icon));
  button->setToolTip(hint);
  button->setCheckable(checkable);
  button->setAutoRaise(true);
  return button;
}

}  // namespace

// The text is a combo entry and the source of the filter at once: ApplyFileType cuts the patterns
// out of the brackets and splits them at the semicolons. A new picture type needs a pattern here
// and an entry of its own in cbxFileType.
QString TfrmInsertImage::AllTypes() { return QStringLiteral("All (*.gif;*.jpg;*.jpeg;*.bmp;*.png;*.shg)"); }

// Builds the widgets, lays them out and connects them last, so that filling them fires none of the
// handlers. Settings are not read here but in FormShow, when the dialog is shown; the setters for
// folder, type and view can therefore be called in between. Child widgets and the model are owned
// by the dialog through their parent.
TfrmInsertImage::TfrmInsertImage(const QString& settingsFile, QWidget* parent)
    : QDialog(parent), FSettingsFile(settingsFile) {
  setObjectName(QStringLiteral("frmInsertImage"));
  setCursor(Qt::WaitCursor);
  FModel = new QFileSystemModel(this);
  // AllDirs keeps folders in the list whatever the name filter says, so the author can still
  // navigate while only "*.png" files are shown. NoDot hides "." but leaves "..".
  FModel->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDot);
  // With false, files that do not match the filter are hidden rather than shown greyed out.
  FModel->setNameFilterDisables(false);
  FModel->setRootPath(QString());

  shDrives = new QLineEdit(this);
  shDrives->setObjectName(QStringLiteral("shDrives"));
  btnUpOneLevel = ToolButton(this, "btnUpOneLevel", QStyle::SP_FileDialogToParent,
                             Text("IDS_MOVE_UP_ONE_LEVEL", "Move up one folder level"));
  btnShared = ToolButton(this, "btnShared", QStyle::SP_DirHomeIcon,
                         Text("IDS_CHANGE_TO_IMAGES_FOLDER", "Change folder to the Images folder for this Project"));
  BtnViewIcons = ToolButton(this, "BtnViewIcons", QStyle::SP_FileDialogContentsView, Text("IDS_VIEW_ICONS", "View Icons"), true);
  BtnViewList = ToolButton(this, "BtnViewList", QStyle::SP_FileDialogListView, Text("IDS_VIEW_LIST", "View List"), true);
  BtnViewDetails =
      ToolButton(this, "BtnViewDetails", QStyle::SP_FileDialogDetailedView, Text("IDS_VIEW_DETAILS", "View Details"), true);
  BtnViewList->setChecked(true);

  shList = new QListView(this);
  shList->setObjectName(QStringLiteral("shList"));
  shList->setModel(FModel);
  shList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  shList->setSelectionMode(QAbstractItemView::SingleSelection);
  shList->setResizeMode(QListView::Adjust);

  cbxFileType = new QComboBox(this);
  cbxFileType->setObjectName(QStringLiteral("cbxFileType"));
  cbxFileType->addItems({AllTypes(), QStringLiteral("*.gif"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
                         QStringLiteral("*.bmp"), QStringLiteral("*.png"), QStringLiteral("*.shg")});
  fldFilename = new QLineEdit(this);
  fldFilename->setObjectName(QStringLiteral("fldFilename"));
  // A hidden label that serves as storage: it holds the full path of the chosen file, while
  // fldFilename holds what the author sees and may edit. FileName() returns this text, so whatever
  // changes the result has to write it here.
  labFilename = new QLabel(this);
  labFilename->setObjectName(QStringLiteral("labFilename"));
  labFilename->hide();

  imgPreview = new QLabel(this);
  imgPreview->setObjectName(QStringLiteral("imgPreview"));
  imgPreview->setAlignment(Qt::AlignCenter);
  imgPreview->setMinimumSize(160, 160);
  imgPreview->setFrameShape(QFrame::StyledPanel);
  xbxStretch = new QCheckBox(Text("IDS_STRETCH", "Stretch"), this);
  xbxStretch->setObjectName(QStringLiteral("xbxStretch"));

  fldFavorites = new QListWidget(this);
  fldFavorites->setObjectName(QStringLiteral("fldFavorites"));
  // Sorting places each added folder by its text, so a row number says nothing about the order of
  // adding. WriteSettings stores the folders in this sorted order.
  fldFavorites->setSortingEnabled(true);
  fldFavorites->setMaximumHeight(90);
  btnAddFavorite = ToolButton(this, "btnAddFavorite", QStyle::SP_FileDialogNewFolder,
                              Text("IDS_HINT_FAVORITES_ADD", "Add the current folder path as a Favorite."));
  btnRemoveFavorite =
      ToolButton(this, "btnRemoveFavorite", QStyle::SP_DialogDiscardButton,
                 Text("IDS_HINT_FAVORITES_REMOVE", "Remove the currently selected Favorite path from the list."));

  btnOK = new QPushButton(Text("IDS_OK", "&OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(Text("IDS_CANCEL", "&Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnHelp = NewHelpButton(this);
  InstallWindowHelp(this, {10066, QStringLiteral("TfrmInsertImage")}, btnHelp);

  // Layout: folder bar, then the list (left) and preview (right) in a splitter,
  // then type, name and favourites, then the buttons.
  auto* bar = new QHBoxLayout;
  bar->addWidget(shDrives, 1);
  for (QToolButton* b : {btnUpOneLevel, btnShared, BtnViewIcons, BtnViewList, BtnViewDetails}) bar->addWidget(b);
  auto* previewSide = new QWidget(this);
  auto* previewLayout = new QVBoxLayout(previewSide);
  previewLayout->setContentsMargins(0, 0, 0, 0);
  auto* previewCaption = new QLabel(Text("IDS_PREVIEW", "Preview"), previewSide);
  previewLayout->addWidget(previewCaption);
  previewLayout->addWidget(imgPreview, 1);
  previewLayout->addWidget(xbxStretch);
  splitMain = new QSplitter(Qt::Horizontal, this);
  splitMain->setObjectName(QStringLiteral("splitMain"));
  splitMain->addWidget(shList);
  splitMain->addWidget(previewSide);
  splitMain->setChildrenCollapsible(false);

  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel(Text("IDS_FILES_OF_TYPE", "Files of Type:"), this), 0, 0);
  fields->addWidget(cbxFileType, 0, 1);
  fields->addWidget(new QLabel(Text("IDS_FILENAME", "File Name") + QLatin1Char(':'), this), 1, 0);
  fields->addWidget(fldFilename, 1, 1);
  fields->addWidget(new QLabel(Text("IDS_FAVORITES", "Favorites") + QLatin1Char(':'), this), 2, 0, Qt::AlignTop);
  auto* favorites = new QHBoxLayout;
  favorites->addWidget(fldFavorites, 1);
  auto* favoriteButtons = new QVBoxLayout;
  favoriteButtons->addWidget(btnAddFavorite);
  favoriteButtons->addWidget(btnRemoveFavorite);
  favoriteButtons->addStretch();
  favorites->addLayout(favoriteButtons);
  fields->addLayout(favorites, 2, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  buttons->addWidget(btnHelp);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(splitMain, 1);
  layout->addLayout(fields);
  layout->addWidget(labFilename);
  layout->addLayout(buttons);

  // A typed folder takes effect on Return; until then Folder() still gives the model's root,
  // whatever the field says. A folder that does not exist leaves the list as it was.
  connect(shDrives, &QLineEdit::returnPressed, this, [this] { GoToFolder(shDrives->text()); });
  connect(btnUpOneLevel, &QToolButton::clicked, this, [this] {
    QDir dir(Folder());
    // cdUp fails at the top of a drive or file system, and the list then stays where it is.
    if (dir.cdUp()) GoToFolder(dir.absolutePath());
  });
  connect(btnShared, &QToolButton::clicked, this, [this] {
    // GoToFolder refuses a folder that does not exist, so the images folder is created first. In a
    // new project it may not be there yet.
    QDir().mkpath(FImagesFolder);
    GoToFolder(FImagesFolder);
  });
  connect(BtnViewIcons, &QToolButton::clicked, this, [this] { SetView(0); });
  connect(BtnViewList, &QToolButton::clicked, this, [this] { SetView(1); });
  connect(BtnViewDetails, &QToolButton::clicked, this, [this] { SetView(2); });
  connect(cbxFileType, &QComboBox::currentTextChanged, this, [this](const QString& type) { ApplyFileType(type); });
  // Must come after setModel, which gives the view its selection model. currentChanged also
  // follows the arrow keys, so the preview changes without a click. Folders are passed over, which
  // leaves the last chosen file in place.
  connect(shList->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
    if (index.isValid() && !FModel->isDir(index)) SelectFile(FModel->fileName(index));
  });
  // A folder is opened; a file is selected and confirmed in one go. SelectFile has to run first,
  // because btnOKClick reads the name and path that it stores.
  connect(shList, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
    if (FModel->isDir(index)) {
      GoToFolder(FModel->filePath(index));
    } else {
      SelectFile(FModel->fileName(index));
      btnOKClick();
    }
  });
  connect(xbxStretch, &QCheckBox::toggled, this, [this] { ShowPreview(); });
  connect(btnAddFavorite, &QToolButton::clicked, this, [this] { AddFavorite(); });
  connect(btnRemoveFavorite, &QToolButton::clicked, this, [this] { RemoveFavorite(); });
  connect(fldFavorites, &QListWidget::itemActivated, this, [this] { ChooseFavorite(); });
  connect(fldFavorites, &QListWidget::itemClicked, this, [this] { ChooseFavorite(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The combo was filled before its signal was connected, so the filter for its first entry has to
  // be applied by hand.
  ApplyFileType(AllTypes());
  unsetCursor();
}

void TfrmInsertImage::SetStartFolder(const QString& folder) { GoToFolder(folder); }

// setCurrentIndex emits a change only when the index really changes, so the filter is applied
// explicitly afterwards. If both happen, the same filter is set twice, with the same result.
void TfrmInsertImage::SetFileType(const QString& type) {
  int index = cbxFileType->findText(type);
  if (index < 0) index = 0;  // a type this dialog does not list shows every picture
  cbxFileType->setCurrentIndex(index);
  ApplyFileType(cbxFileType->currentText());
}

// Out-of-range values are pulled to the nearest view: 7 becomes 2 and -3 becomes 0. The three
// buttons are checkable but not grouped, so they are set one by one here; this also presses a
// button down again when a click on the active view has just released it.
void TfrmInsertImage::SetView(int view) {
  view = std::clamp(view, 0, 2);
  BtnViewIcons->setChecked(view == 0);
  BtnViewList->setChecked(view == 1);
  BtnViewDetails->setChecked(view == 2);
  shList->setViewMode(view == 0 ? QListView::IconMode : QListView::ListMode);
  // Icons in rows, the list in columns, details one name under the other.
  shList->setFlow(view == 0 ? QListView::LeftToRight : QListView::TopToBottom);
  // Without wrapping, details stay in a single column that scrolls; the other two views continue
  // in a new row or column when the space runs out.
  shList->setWrapping(view != 2);
  // A non-empty size gives every icon a cell of 96 by 72 pixels. The default QSize turns the grid
  // off again, and items take their natural size.
  shList->setGridSize(view == 0 ? QSize(96, 72) : QSize());
}

QString TfrmInsertImage::FileName() const { return labFilename->text(); }
QString TfrmInsertImage::Folder() const { return FModel->rootPath(); }
QString TfrmInsertImage::FileType() const { return cbxFileType->currentText(); }

int TfrmInsertImage::View() const {
  if (BtnViewIcons->isChecked()) return 0;
  if (BtnViewList->isChecked()) return 1;
  if (BtnViewDetails->isChecked()) return 2;
  return -1;
}

// The one place that changes folder. The model's root, the list's root index and the folder field
// are set together, so Folder() agrees with what is listed. An empty, missing or non-folder path
// returns false before anything is touched.
bool TfrmInsertImage::GoToFolder(const QString& folder) {
  const QFileInfo info(folder);
  if (folder.isEmpty() || !info.isDir()) return false;
  const QString path = info.absoluteFilePath();
  shList->setRootIndex(FModel->setRootPath(path));
  shDrives->setText(QDir::toNativeSeparators(path));
  return true;
}

// The text between the first "(" and the next ")" is split at the semicolons, and empty parts are
// dropped. "All (*.gif;*.jpg)" gives "*.gif" and "*.jpg"; "*.png" has no bracket and is used
// whole.
void TfrmInsertImage::ApplyFileType(const QString& type) {
  // "All (…)" lists every pattern inside the brackets; any other entry is its own pattern.
  QString patterns = type;
  if (const int open = type.indexOf(QLatin1Char('(')); open >= 0)
    patterns = type.mid(open + 1).section(QLatin1Char(')'), 0, 0);
  FModel->setNameFilters(patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts));
}

// Records the choice in title, label and name field, then loads the preview. The name is joined to
// Folder(), so it must belong to the folder shown at that moment.
void TfrmInsertImage::SelectFile(const QString& name) {
  try {
    const QString path = QDir(Folder()).filePath(name);
    // The chosen file's name beside the dialog's own title; its full path shows below the preview.
    setWindowTitle(Caption() + QStringLiteral(" - ") + name);
    labFilename->setText(path);
    fldFilename->setText(name);
    // Everything left from the previous choice is cleared before loading. If the new file cannot
    // be read, OK then finds no old SHG picture to save and the caller gets no old hotspots.
    FPreview = QPixmap();
    FShgPath.clear();
    FShgBitmap = QImage();
    FHotspots.clear();
    if (name.toUpper().contains(QStringLiteral(".SHG"))) {
      LoadSHGPreview(path);
    } else {
      QImageReader reader(path);
      // Applies the orientation stored in the file, so that a photo taken sideways is previewed
      // upright.
      reader.setAutoTransform(true);
      const QImage image = reader.read();
      if (!image.isNull()) FPreview = QPixmap::fromImage(image);
    }
    ShowPreview();
  } catch (const std::exception&) {
    // An unreadable picture leaves the preview empty.
  }
}

// Each drawing starts again from FPreview, not from the pixmap in the label, so repeated resizing
// does not blur the picture. With a room of 200 by 200, a picture of 400 by 100 is shown as 200 by
// 50; one of 50 by 50 keeps its size unless Stretch is ticked.
void TfrmInsertImage::ShowPreview() {
  if (FPreview.isNull()) {
    imgPreview->clear();
    return;
  }
  const QSize room = imgPreview->contentsRect().size();
  // Proportional: shrink to fit; enlarge only while Stretch is ticked.
  const bool scale = xbxStretch->isChecked() || FPreview.width() > room.width() || FPreview.height() > room.height();
  imgPreview->setPixmap(scale ? FPreview.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation) : FPreview);
}

void TfrmInsertImage::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  ShowPreview();
}

void TfrmInsertImage::AddFavorite() {
  const QString folder = QDir::toNativeSeparators(Folder());
  if (folder.isEmpty()) return;
  const auto found = fldFavorites->findItems(folder, Qt::MatchExactly);
  if (!found.isEmpty()) return;
  auto* item = new QListWidgetItem(folder, fldFavorites);
  // The item may have been sorted in anywhere, so it is made current by pointer and not by row.
  fldFavorites->setCurrentItem(item);
}

// Deleting the item also takes it out of the list widget. With nothing selected currentItem() is
// null, and deleting null does nothing. The settings file changes only when WriteSettings runs.
void TfrmInsertImage::RemoveFavorite() { delete fldFavorites->currentItem(); }

void TfrmInsertImage::ChooseFavorite() {
  QListWidgetItem* item = fldFavorites->currentItem();
  if (!item) return;
  // Favourites are kept with native separators for display and turned back to "/" for Qt. A folder
  // that is gone stays in the list, so the author decides whether to remove it.
  if (!GoToFolder(QDir::fromNativeSeparators(item->text()))) {
    ShowMessage(QStringLiteral("This Folder no longer exists."));
    return;
  }
  FPreview = QPixmap();
  ShowPreview();
  fldFilename->clear();
}

QString TfrmInsertImage::Caption() const {
  return FReplace ? Text("IDS_SELECT_NEW_IMAGE", "Select a New Image") : Text("IDS_INSERT_IMAGE", "Insert Image");
}

void TfrmInsertImage::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

// Runs on every show event, so favourites added but not confirmed are replaced by the stored ones,
// and the title goes back to the plain caption.
void TfrmInsertImage::FormShow() {
  MainLog().LogMessage(QStringLiteral("frmInsertImage.FormShow"));
  try {
    setWindowTitle(Caption());
    const int width = IniReadInteger(FSettingsFile, kPreferences, QStringLiteral("InsertImageWidth"), kDefaultWidth);
    const int height = IniReadInteger(FSettingsFile, kPreferences, QStringLiteral("InsertImageHeight"), kDefaultHeight);
    // A stored size below 400 by 300 is raised to that minimum, so a damaged or very small entry
    // cannot make the dialog unusable.
    resize(std::max(width, 400), std::max(height, 300));
    // The stored place is used only together with a size other than the default. With 646 by 588,
    // whether read or assumed, the window stays where the system or its parent puts it.
    if (width != kDefaultWidth || height != kDefaultHeight)
      move(IniReadInteger(FSettingsFile, kPreferences, QStringLiteral("InsertImageLeft"), 0),
           IniReadInteger(FSettingsFile, kPreferences, QStringLiteral("InsertImageTop"), 0));
    const int split =
        IniReadInteger(FSettingsFile, kPreferences, QStringLiteral("InsertImageSplitterPosition"), kDefaultSplitter);
    // The right side gets what the left leaves, but at least 100 pixels: with a width of 350 and a
    // split of 296 it asks for 100, not 54. QSplitter then fits both values to its real width.
    splitMain->setSizes({split, std::max(100, splitMain->width() - split)});
    fldFavorites->clear();
    for (int i = 0; i < kFavoriteCount; ++i) {
      // Empty slots are skipped, because WriteSettings fills the unused ones with empty text.
      const QString folder = IniReadString(FSettingsFile, kFavorites, QString::number(i), QString());
      if (!folder.isEmpty()) fldFavorites->addItem(folder);
    }
    shList->setFocus();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmInsertImage.FormShow exception: ") + QString::fromUtf8(e.what()));
  }
}

// Settles the final path, checks it and closes the dialog. Each early return leaves the dialog
// open with nothing written.
void TfrmInsertImage::btnOKClick() {
  QString path = labFilename->text();
  const QString typed = fldFilename->text().trimmed();
  if (!typed.isEmpty() && QDir::fromNativeSeparators(path) != QDir::fromNativeSeparators(typed)) {
    // A typed name wins over the stored path. With the folder "D:/Pics", "cat.png" becomes
    // "D:/Pics/cat.png"; an absolute path, or text with a colon such as a drive letter, is taken
    // as it is.
    path = QDir::isAbsolutePath(typed) || typed.contains(QLatin1Char(':')) ? typed : QDir(Folder()).filePath(typed);
  }
  path = QDir::fromNativeSeparators(path);
  if (path.isEmpty()) return;
  if (!QFileInfo(path).fileName().contains(QLatin1Char('.'))) {
    TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_INSERT_IMAGE_NO_EXTENSION"), QString(),
                         MB_OK | MB_ICONWARNING, this);
    return;
  }
  if (!QFileInfo(path).isFile()) {
    TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_FILE_DOES_NOT_EXIST"),
                         QDir::toNativeSeparators(path), MB_OK | MB_ICONWARNING, this);
    return;
  }
  // The order matters: SaveShgFile reads this label and may replace its text with the PNG's path.
  // accept comes last, so the caller finds the final path.
  labFilename->setText(path);
  SaveShgFile();
  WriteSettings();
  accept();
}

void TfrmInsertImage::LoadSHGPreview(const QString& path) {
  QImage bitmap;
  std::vector<image::TShgHotspot> hotspots;
  QString error;
  if (!image::ReadShgFile(path, &bitmap, &hotspots, &error)) {
    // A file that cannot be decoded leaves the preview and the hotspots empty.
    MainLog().LogMessage(QStringLiteral("LoadSHGPreview: ") + path + QStringLiteral(": ") + error);
    return;
  }
  // Hotspots are taken over before the bitmap is checked, so a metafile SHG still delivers its
  // hotspots although it has no preview.
  FHotspots = hotspots;
  if (bitmap.isNull()) return;  // metafile pictures only
  FShgPath = path;
  FShgBitmap = bitmap;
  FPreview = QPixmap::fromImage(bitmap);
}

void TfrmInsertImage::SaveShgFile() {
  const QString path = labFilename->text();
  if (!path.toUpper().contains(QStringLiteral(".SHG"))) return;
  // The bitmap in memory must come from the very file being confirmed. If another SHG name was
  // typed after the selection, the paths differ, nothing is converted and the SHG path is
  // returned.
  if (FShgBitmap.isNull() || QDir::fromNativeSeparators(FShgPath) != QDir::fromNativeSeparators(path)) {
    MainLog().LogMessage(QStringLiteral("SaveShgFile: There is no bitmap - must be a WMF metafile - we dont save them"));
    return;
  }
  // Swaps the last three letters: "D:/Pics/map.shg" becomes "D:/Pics/map.png".
  const QString target = path.left(path.size() - 3) + QStringLiteral("png");
  QSaveFile out(target);
  // QSaveFile writes to a temporary file and puts it in place on commit, so a failed save leaves
  // an existing PNG untouched. After a failure the label still names the SHG, and OK goes on with
  // that.
  if (!out.open(QIODevice::WriteOnly) || !FShgBitmap.save(&out, "PNG") || !out.commit()) {
    MainLog().LogError(QStringLiteral("SaveShgFile exception: ") + out.errorString());
    return;
  }
  labFilename->setText(target);
  MainLog().LogMessage(QStringLiteral("Saved SHG as png: ") + target);
}

// A failed write is logged and the next value is tried; it does not stop OK from closing the
// dialog.
void TfrmInsertImage::WriteSettings() {
  auto write = [this](const QString& section, const QString& key, const QString& value) {
    if (!IniWriteString(FSettingsFile, section, key, value))
      MainLog().LogError(QStringLiteral("TfrmInsertImage: could not write ") + key + QStringLiteral(" to ") + FSettingsFile);
  };
  write(kPreferences, QStringLiteral("InsertImageHeight"), QString::number(height()));
  write(kPreferences, QStringLiteral("InsertImageWidth"), QString::number(width()));
  write(kPreferences, QStringLiteral("InsertImageTop"), QString::number(y()));
  write(kPreferences, QStringLiteral("InsertImageLeft"), QString::number(x()));
  write(kPreferences, QStringLiteral("InsertImageSplitterPosition"), QString::number(splitMain->sizes().value(0)));
  // All 20 slots are written, the unused ones as empty text. Otherwise a removed favourite would
  // survive under its old number and come back at the next showing.
  for (int i = 0; i < kFavoriteCount; ++i)
    write(kFavorites, QString::number(i), i < fldFavorites->count() ? fldFavorites->item(i)->text() : QString());
}

}  // namespace zeruzi
