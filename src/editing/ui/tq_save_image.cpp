// tq_save_image.cpp
#include "editing/ui/tq_save_image.h"

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "editing/picture_save.h"
#include "platform/ui/modal.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QPixmap>

#include <algorithm>

namespace zeruzi {

namespace {

const QString kPreferences = QStringLiteral("Preferences");
// The position in this array is the number stored as SaveImageLastType: 0 bmp, 1 gif, 2 jpg, 3
// png. The button array in the constructor and the list in btnOKClick use the same order; changing
// one alone would make a stored number mean another type.
const char* const kTypes[] = {"bmp", "gif", "jpg", "png"};

QString Text(const char* key, const char* fallback) {
  return GetUITextOrDefault(QString::fromLatin1(key), QString::fromLatin1(fallback));
}

}  // namespace

// Sets the dialog up for saving the current picture under a new name; SetReplaceMode afterwards
// turns the same window into the replace form. Both sets of widgets are built here, and those for
// replacing stay hidden until then. The radio buttons and the name field must exist before the
// last type is applied at the end.
TfrmSaveImage::TfrmSaveImage(const QString& settingsFile, const QString& folder, const QString& currentName,
                             QWidget* parent)
    : QDialog(parent), FSettingsFile(settingsFile), FFolder(folder), FCurrentName(currentName) {
  setObjectName(QStringLiteral("frmSaveImage"));
  setWindowTitle(Text("IDS_SAVE_IMAGE_NEW_NAME", "Save Image to a New File Name"));
  labCurrentImageName = new QLabel(currentName, this);
  labCurrentImageName->setObjectName(QStringLiteral("labCurrentImageName"));
  imgCurrent = new QLabel(this);
  imgCurrent->setObjectName(QStringLiteral("imgCurrent"));
  imgCurrent->setAlignment(Qt::AlignCenter);
  imgCurrent->setMinimumSize(320, 220);
  imgCurrent->setFrameShape(QFrame::StyledPanel);
  fldFilename = new QLineEdit(currentName, this);
  fldFilename->setObjectName(QStringLiteral("fldFilename"));
  auto* types = new QGroupBox(Text("IDS_SAVE_AS_FILE_TYPE", "Save as File Type"), this);
  types->setObjectName(QStringLiteral("grpFileType"));
  xbxBmp = new QRadioButton(QStringLiteral("Bitmap"), types);
  xbxGif = new QRadioButton(QStringLiteral("GIF"), types);
  xbxJpg = new QRadioButton(QStringLiteral("JPG"), types);
  xbxPng = new QRadioButton(QStringLiteral("PNG"), types);
  auto* typeLayout = new QHBoxLayout(types);
  QRadioButton* buttons[] = {xbxBmp, xbxGif, xbxJpg, xbxPng};
  const char* names[] = {"xbxBmp", "xbxGif", "xbxJpg", "xbxPng"};
  for (int i = 0; i < 4; ++i) {
    buttons[i]->setObjectName(QString::fromLatin1(names[i]));
    typeLayout->addWidget(buttons[i]);
    const QString extension = QString::fromLatin1(kTypes[i]);
    // clicked fires for the user's action but not for setChecked, which is why the constructor
    // calls TypeClicked itself after choosing a button. The extension is captured by value, since
    // the loop variable is gone by the time of the click.
    connect(buttons[i], &QRadioButton::clicked, this, [this, extension] { TypeClicked(extension); });
  }
  xbxDeleteOriginal = new QCheckBox(Text("IDS_DELETE_ORIGINAL_IMAGE", "Delete Original Image"), this);
  xbxDeleteOriginal->setObjectName(QStringLiteral("xbxDeleteOriginal"));
  btnOK = new QPushButton(Text("IDS_OK", "&OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(Text("IDS_CANCEL", "&Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnHelp = NewHelpButton(this);
  InstallWindowHelp(this, {10331, QStringLiteral("TfrmSaveImage")}, btnHelp);

  // The current picture on the left; the save fields, or in replace mode the
  // picture chosen to replace it, on the right.
  auto* layout = new QVBoxLayout(this);
  auto* pictures = new QHBoxLayout;
  auto* current = new QVBoxLayout;
  current->addWidget(new QLabel(Text("IDS_CURRENT_IMAGE", "Current Image"), this));
  current->addWidget(labCurrentImageName);
  current->addWidget(imgCurrent, 1);
  pictures->addLayout(current, 1);
  pnlSave = new QWidget(this);
  pnlSave->setObjectName(QStringLiteral("pnlSave"));
  auto* save = new QVBoxLayout(pnlSave);
  save->setContentsMargins(0, 0, 0, 0);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(new QLabel(Text("IDS_NEW_FILE_NAME", "New file name") + QLatin1Char(':'), pnlSave));
  nameRow->addWidget(fldFilename, 1);
  save->addLayout(nameRow);
  save->addWidget(new QLabel(Text("IDS_IMAGE_SAVED_TO_IMAGES_FOLDER", "(This will be saved into your Images folder)"), pnlSave));
  save->addWidget(types);
  save->addStretch();
  pictures->addWidget(pnlSave, 1);
  pnlReplace = new QWidget(this);
  pnlReplace->setObjectName(QStringLiteral("pnlReplace"));
  auto* replace = new QVBoxLayout(pnlReplace);
  replace->setContentsMargins(0, 0, 0, 0);
  labPreview = new QLabel(Text("IDS_REPLACE_WITH_THIS_IMAGE", "Replace with this Image"), pnlReplace);
  labPreview->setObjectName(QStringLiteral("labPreview"));
  labNewFileName = new QLabel(pnlReplace);
  labNewFileName->setObjectName(QStringLiteral("labNewFileName"));
  imgNew = new QLabel(pnlReplace);
  imgNew->setObjectName(QStringLiteral("imgNew"));
  imgNew->setAlignment(Qt::AlignCenter);
  imgNew->setMinimumSize(320, 220);
  imgNew->setFrameShape(QFrame::StyledPanel);
  btnSelectNewImage = new QPushButton(Text("IDS_SELECT_NEW_IMAGE", "&Select a New Image"), pnlReplace);
  btnSelectNewImage->setObjectName(QStringLiteral("btnSelectNewImage"));
  replace->addWidget(labPreview);
  replace->addWidget(labNewFileName);
  replace->addWidget(imgNew, 1);
  replace->addWidget(btnSelectNewImage, 0, Qt::AlignLeft);
  pictures->addWidget(pnlReplace, 1);
  pnlReplace->hide();
  layout->addLayout(pictures, 1);
  layout->addWidget(xbxDeleteOriginal);
  btnReplace = new QPushButton(Text("IDS_REPLACE_WITH_NEW_IMAGE", "&Replace with New Image"), this);
  btnReplace->setObjectName(QStringLiteral("btnReplace"));
  btnReplace->hide();
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addStretch();
  buttonRow->addWidget(btnReplace);
  buttonRow->addWidget(btnOK);
  buttonRow->addWidget(btnCancel);
  buttonRow->addWidget(btnHelp);
  layout->addLayout(buttonRow);
  connect(btnSelectNewImage, &QPushButton::clicked, this, [this] { btnSelectNewImageClick(); });
  connect(btnReplace, &QPushButton::clicked, this, [this] { btnReplaceClick(); });
  // 771 by 575 is both the default and the smallest size: a stored width of 600 is raised to 771,
  // while 900 is kept.
  resize(std::max(771, IniReadInteger(settingsFile, kPreferences, QStringLiteral("ReplaceImageWidth"), 771)),
         std::max(575, IniReadInteger(settingsFile, kPreferences, QStringLiteral("ReplaceImageHeight"), 575)));
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  const QImage picture(QDir(folder).filePath(currentName));
  // A file that is missing or cannot be read leaves the picture area empty, and the dialog can
  // still be used.
  if (!picture.isNull()) SetShownPicture(picture);
  FShown = QImage();  // the file itself unless a resized picture is given
  // The last type used, which also gives the proposed name its extension.
  const int last = IniReadInteger(settingsFile, kPreferences, QStringLiteral("SaveImageLastType"), 2);
  // A stored number outside 0 to 3 falls back to GIF. The button here and the extension two lines
  // on use the same test, so they agree: 7 gives xbxGif and "gif", 3 gives xbxPng and "png".
  QRadioButton* chosen = last >= 0 && last < 4 ? buttons[last] : xbxGif;
  chosen->setChecked(true);
  TypeClicked(QString::fromLatin1(kTypes[last >= 0 && last < 4 ? last : 1]));
  fldFilename->setFocus();
}

// Gives the dialog a picture to save in place of the file, for instance a resized one. FShown
// keeps it at full size; only the copy on screen is shrunk to 320 by 220, so 640 by 220 is drawn
// as 320 by 110. Smaller pictures are not enlarged.
void TfrmSaveImage::SetShownPicture(const QImage& picture) {
  FShown = picture;
  const QPixmap pixmap = QPixmap::fromImage(picture);
  imgCurrent->setPixmap(pixmap.width() > 320 || pixmap.height() > 220
                            ? pixmap.scaled(320, 220, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                            : pixmap);
}

// GIF is the answer when none of the other three is checked, so the result is never empty.
QString TfrmSaveImage::CheckedType() const {
  if (xbxBmp->isChecked()) return QStringLiteral("bmp");
  if (xbxJpg->isChecked()) return QStringLiteral("jpg");
  if (xbxPng->isChecked()) return QStringLiteral("png");
  return QStringLiteral("gif");
}

// Keeps the name field in step with the chosen type. A name without a dot gets the extension
// added, so "photo" becomes "photo.png"; a name with one has its extension changed.
void TfrmSaveImage::TypeClicked(const QString& extension) {
  const QString name = fldFilename->text();
  fldFilename->setText(name.contains(QLatin1Char('.')) ? ChangeThreeLetterExtension(name, extension)
                                                       : name + QLatin1Char('.') + extension);
}

// Checks the name, saves the picture, then removes the original if asked, and closes. Until accept
// is reached, each return and each caught exception leaves the dialog open for another try.
void TfrmSaveImage::btnOKClick() {
  try {
    // Case is ignored, because on Windows "Photo.jpg" and "photo.JPG" are the same file and saving
    // would write over the source.
    auto sameName = [this](const QString& name) { return name.compare(FCurrentName, Qt::CaseInsensitive) == 0; };
    auto refuseSameName = [this] {
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_THE_NEW_FILE_NAME_IS_SAME_AS_OLD"),
                           QString(), MB_OK | MB_ICONWARNING, this);
    };
    // The name is compared twice: as typed, before completion can change it, and again when
    // complete. With the current name "photo.jpg", typing "photo" passes this first test but is
    // refused by the second if it is completed to "photo.jpg".
    if (sameName(fldFilename->text().trimmed())) return refuseSameName();
    const QString name = CompleteImageName(fldFilename->text(), CheckedType());
    if (name.isEmpty()) return;
    // The completed name goes back into the field, so the author sees which name a following
    // warning is about.
    fldFilename->setText(name);
    if (sameName(name)) return refuseSameName();
    // Only a plain name: the new file goes into the images folder and nowhere else.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')) ||
        name.startsWith(QLatin1Char('.'))) {
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_NOT_A_SUPPORTED_IMAGE"), name,
                           MB_OK | MB_ICONWARNING, this);
      return;
    }
    const QString source = QDir(FFolder).filePath(FCurrentName);
    const QString target = QDir(FFolder).filePath(name);
    // Only an explicit Yes goes on; any other answer returns to the dialog with both files
    // unchanged.
    if (QFileInfo::exists(target) &&
        TranslatedMessageBox(QStringLiteral("IDS_CONFIRM"), QStringLiteral("IDS_FILE_EXISTS_OVERWRITE"), QString(),
                             MB_YESNO | MB_ICONQUESTION, this) != mrYes)
      return;
    QString error;
    // With no picture set, null is passed and the source file is what gets saved; otherwise the
    // picture in FShown is passed along with it.
    if (!SavePictureAs(source, FShown.isNull() ? nullptr : &FShown, target, &error)) {
      MainLog().LogError(QStringLiteral("frmSaveImage.btnOKClick: ") + error);
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_IMAGE_NOT_COPIED"),
                           QDir::toNativeSeparators(target), MB_OK | MB_ICONWARNING, this);
      return;
    }
    // The original goes only once its replacement is really there.
    if (xbxDeleteOriginal->isChecked() && QFileInfo(target).size() > 0 && QFileInfo::exists(source) &&
        !QFile::remove(source))
      MainLog().LogError(QStringLiteral("frmSaveImage: could not delete ") + source);
    // The type to remember comes from the final name, not from the buttons, as the author may have
    // typed another extension. A type not in the list gives -1, which is stored as 0.
    const int type = QStringList{QStringLiteral("bmp"), QStringLiteral("gif"), QStringLiteral("jpg"),
                                 QStringLiteral("png")}.indexOf(WritablePictureType(name).toLower());
    IniWriteString(FSettingsFile, kPreferences, QStringLiteral("SaveImageLastType"), QString::number(std::max(type, 0)));
    StorePlacement();
    // Set just before accept, so it does not change while a warning keeps the dialog open.
    FNewName = name;
    accept();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("frmSaveImage.btnOKClick exception: ") + QString::fromUtf8(e.what()));
  }
}

// Both btnOKClick and btnReplaceClick call this shortly before accept, so the two modes share one
// stored size, and cancelling leaves it as it was.
void TfrmSaveImage::StorePlacement() {
  IniWriteString(FSettingsFile, kPreferences, QStringLiteral("ReplaceImageHeight"), QString::number(height()));
  IniWriteString(FSettingsFile, kPreferences, QStringLiteral("ReplaceImageWidth"), QString::number(width()));
  IniWriteString(FSettingsFile, kPreferences, QStringLiteral("ReplaceImageTop"), QString::number(y()));
  IniWriteString(FSettingsFile, kPreferences, QStringLiteral("ReplaceImageLeft"), QString::number(x()));
}

// Call it before the dialog is shown, because showEvent starts the choice of the new picture.
// chooseNew is kept and called for each choice; it returns the chosen file, or empty text when
// nothing was chosen.
void TfrmSaveImage::SetReplaceMode(std::function<QString()> chooseNew) {
  FChooseNew = std::move(chooseNew);
  setWindowTitle(Text("IDS_REPLACE_IMAGE", "Replace Image"));
  pnlSave->hide();
  btnOK->hide();
  // The default moves along with the visible button, so that Enter triggers Replace and not the
  // hidden OK.
  btnOK->setDefault(false);
  pnlReplace->show();
  btnReplace->show();
  btnReplace->setDefault(true);
  InstallWindowHelp(this, {10332, QStringLiteral("TfrmSaveImage")}, btnHelp);
}

void TfrmSaveImage::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Replace mode starts with the choice of the new picture, once the form is up.
  if (ReplaceMode() && !FChoiceOffered) {
    // A dialog can get more than one show event, so the flag is set at once and the choice is
    // offered a single time.
    FChoiceOffered = true;
    // Queued, so the show event finishes and the form appears before the chooser opens on top of
    // it. By the time the call runs, the dialog may have been closed or a picture chosen, hence
    // both tests. With this as context, the call is dropped if the dialog is destroyed first.
    QMetaObject::invokeMethod(this, [this] {
      if (isVisible() && labNewFileName->text().isEmpty()) btnSelectNewImageClick();
    }, Qt::QueuedConnection);
  }
}

void TfrmSaveImage::btnSelectNewImageClick() {
  try {
    if (!FChooseNew) return;
    const QString chosen = FChooseNew();
    // Nothing chosen keeps the earlier choice and its preview.
    if (chosen.isEmpty()) return;
    // Only the file name is kept, and the picture is then looked up in FFolder: "D:/Pics/cat.png"
    // becomes "cat.png" there. chooseNew must therefore see to it that the file is in that folder,
    // or the preview stays empty and btnReplaceClick refuses the name.
    const QString name = QFileInfo(chosen).fileName();
    labNewFileName->setText(name);
    QPixmap picture(QDir(FFolder).filePath(name));
    // An unreadable file gives a null pixmap of size 0 by 0, which skips the scaling and clears
    // the label.
    if (picture.width() > imgNew->width() || picture.height() > imgNew->height())
      picture = picture.scaled(imgNew->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    imgNew->setPixmap(picture);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuInsertImageClick exception: ") + QString::fromUtf8(e.what()));
  }
}

// Copies nothing: it checks that the chosen file is in the folder, deletes the original if asked
// and hands the new name over in FNewName. Putting the new picture to use is left to the caller.
void TfrmSaveImage::btnReplaceClick() {
  try {
    const QString path = QDir(FFolder).filePath(labNewFileName->text());
    // With an empty label the path is the folder itself, so the name is tested separately, and the
    // warning then shows the folder.
    if (labNewFileName->text().isEmpty() || !QFileInfo(path).isFile()) {
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_FILE_DOES_NOT_EXIST"),
                           QDir::toNativeSeparators(path), MB_OK | MB_ICONWARNING, this);
      return;
    }
    const QString original = QDir(FFolder).filePath(FCurrentName);
    // Choosing the current picture again with the box ticked must not delete the page's only picture.
    if (xbxDeleteOriginal->isChecked() && !FCurrentName.isEmpty() &&
        QFileInfo(original).canonicalFilePath() != QFileInfo(path).canonicalFilePath() &&
        QFileInfo::exists(original) && !QFile::remove(original))
      MainLog().LogError(QStringLiteral("frmSaveImage: could not delete ") + original);
    StorePlacement();
    FNewName = labNewFileName->text();
    accept();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnReplaceClick exception: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace zeruzi
