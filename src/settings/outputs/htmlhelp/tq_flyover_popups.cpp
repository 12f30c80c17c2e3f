// tq_flyover_popups.cpp
#include "settings/outputs/htmlhelp/tq_flyover_popups.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/program_folders.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "output/htmlhelp/flyover_themes.h"
#include "output/htmlhelp/htmlhelp_compiler.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/ui/modal.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Builds and runs the editor for the flyover themes of one folder. The constructor lays out the
// controls, connects them and picks the folder; FillThemesList then lists the themes there and
// LoadTheme reads the selected theme's file into the controls. From then on a user's change goes
// through WriteKey straight into that file and on to UpdatePreview, so OK has only the folder and
// the choice of theme left to store. FThemeFile names the file being edited and is empty when
// there is none, and FLoading keeps LoadTheme's own changes to the controls from being written
// back.
QString Text(const char* key, const char* english) {
  return GetUITextOrDefault(QString::fromLatin1(key), QString::fromLatin1(english));
}

// A label's text ends with one colon, whether or not the translation has it.
QString Label(const char* key, const char* english) {
  const QString text = Text(key, english);
  return text.endsWith(u':') ? text : text + u':';
}

QSpinBox* Spin(QWidget* parent) {
  auto* spin = new QSpinBox(parent);
  // QSpinBox pulls a value outside this range to the nearest end, so a theme file that says 1500
  // is shown as 999. The file keeps its 1500 until the user changes the field, because WriteKey
  // does nothing while a theme loads.
  spin->setRange(0, 999);
  return spin;
}

QLineEdit* Colour(QWidget* parent) {
  auto* field = new QLineEdit(parent);
  // The validator matches the whole text, so "#FFF" counts as unfinished. QLineEdit sends
  // editingFinished only for acceptable input, which means a half-typed colour never reaches
  // WriteKey.
  field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("#[0-9A-Fa-f]{6}")), field));
  field->setMaximumWidth(90);
  return field;
}

// The first time, the user's themes folder starts with the themes the program ships.
QString UserThemesFolder() {
  const QString folder = JoinPath(SettingsFolder(), QStringLiteral("Themes"));
  // Creating Images also creates the themes folder above it. Once the folder exists nothing is
  // copied again, so themes the user deleted from it do not come back.
  if (!QFileInfo(folder).isDir() && QDir().mkpath(JoinPath(folder, QStringLiteral("Images")))) {
    const QString shipped = FlyoverThemesFolder();
    // The empty name stands for the themes folder itself, where the theme files are; the second
    // pass copies the pictures they refer to.
    for (const QString& sub : {QString(), QStringLiteral("Images")}) {
      const QDir from(JoinPath(shipped, sub));
      for (const QString& name : from.entryList(QDir::Files)) FileCopy(from.filePath(name), JoinPath(JoinPath(folder, sub), name));
    }
  }
  return folder;
}

}  // namespace

// Every control has to exist and be connected before the last two lines run, because
// FillThemesList goes on to LoadTheme and UpdatePreview, which use nearly all of them. The hooks
// are kept for the life of the dialog.
TfrmFlyoverPopups::TfrmFlyoverPopups(Tdm& module, TFlyoverThemesHooks hooks, QWidget* parent)
    : QDialog(parent), dm(module), Hooks(std::move(hooks)) {
  setObjectName(QStringLiteral("frmFlyoverPopups"));
  InstallWindowHelp(this, {10360, QStringLiteral("TfrmFlyoverPopups")});
  setWindowTitle(Text("IDS_FLYOVER_POPUPS", "Flyover Popups"));
  auto* root = new QVBoxLayout(this);
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(new QLabel(Label("IDS_THEMES_FOLDER_LABEL", "Themes Folder"), this));
  fldThemes = new QLineEdit(this);
  fldThemes->setObjectName(QStringLiteral("fldThemes"));
  folderRow->addWidget(fldThemes, 1);
  auto* folderButton = new QToolButton(this);
  folderButton->setObjectName(QStringLiteral("fldThemesButton"));
  folderButton->setText(QStringLiteral("..."));
  folderRow->addWidget(folderButton);
  root->addLayout(folderRow);

  auto* columns = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel(Text("IDS_LIST_OF_THEMES", "List of Themes:"), this));
  vt = new QListWidget(this);
  vt->setObjectName(QStringLiteral("vt"));
  left->addWidget(vt, 1);
  auto* listButtons = new QHBoxLayout;
  auto* btnAdd = new QPushButton(Text("IDS_ADD", "Add"), this);
  btnAdd->setObjectName(QStringLiteral("btnAdd"));
  auto* btnDelete = new QPushButton(Text("IDS_DELETE", "&Delete"), this);
  btnDelete->setObjectName(QStringLiteral("btnDelete"));
  listButtons->addWidget(btnAdd);
  listButtons->addWidget(btnDelete);
  left->addLayout(listButtons);
  columns->addLayout(left, 1);

  auto* properties = new QWidget(this);
  // FillThemesList looks this widget up by its object name to enable or disable the whole property
  // column, so the two strings must stay the same.
  properties->setObjectName(QStringLiteral("grpProperties"));
  auto* form = new QFormLayout(properties);
  form->addRow(new QLabel(Text("IDS_THEME_PROPERTIES", "Theme Properties:"), properties));
  grpShowArrow = new QCheckBox(Text("IDS_SHOW_ARROW", "Show Arrow Image"), properties);
  grpShowArrow->setObjectName(QStringLiteral("grpShowArrow"));
  form->addRow(grpShowArrow);
  // Makes one read-only file name field with its browse button and hands the field back through
  // the reference to the member pointer. The field is read-only because ChooseImage must also copy
  // the picture and write the key, which typing a name would not do.
  const auto imageRow = [&](QLineEdit*& field, const char* name, const char* key, const char* english, bool up) {
    field = new QLineEdit(properties);
    field->setObjectName(QString::fromLatin1(name));
    field->setReadOnly(true);
    auto* row = new QHBoxLayout;
    row->addWidget(field, 1);
    auto* browse = new QToolButton(properties);
    browse->setObjectName(QString::fromLatin1(name) + QStringLiteral("Button"));
    browse->setText(QStringLiteral("..."));
    row->addWidget(browse);
    // The flag is captured by value since the button is clicked long after this helper has
    // returned.
    connect(browse, &QToolButton::clicked, this, [this, up] { ChooseImage(up); });
    form->addRow(Text(key, english), row);
  };
  imageRow(fldUpImage, "fldUpImage", "IDS_THEME_UP_IMAGE", "Up Image:", true);
  imageRow(fldDownImage, "fldDownImage", "IDS_THEME_DOWN_IMAGE", "Down Image:", false);
  fldArrowHeight = Spin(properties);
  fldArrowHeight->setObjectName(QStringLiteral("fldArrowHeight"));
  form->addRow(Text("IDS_THEME_HEIGHT_TO_REVEAL", "Height of arrow to reveal:"), fldArrowHeight);
  cobBackground = Colour(properties);
  cobBackground->setObjectName(QStringLiteral("cobBackground"));
  form->addRow(Label("IDS_BACKGROUND", "Background"), cobBackground);
  fldDistanceFromLink = Spin(properties);
  fldDistanceFromLink->setObjectName(QStringLiteral("fldDistanceFromLink"));
  form->addRow(Text("IDS_THEME_DISTANCE_FROM_LINK", "Distance from Link:"), fldDistanceFromLink);
  fldPadding = Spin(properties);
  fldPadding->setObjectName(QStringLiteral("fldPadding"));
  form->addRow(Label("IDS_PADDING", "Padding"), fldPadding);
  form->addRow(new QLabel(Text("IDS_BORDER", "Border"), properties));
  fldBorderStyle = new QComboBox(properties);
  fldBorderStyle->setObjectName(QStringLiteral("fldBorderStyle"));
  fldBorderStyle->addItems(FlyoverBorderStyles());
  form->addRow(Label("IDS_STYLE", "Style"), fldBorderStyle);
  fldBorderWidth = Spin(properties);
  fldBorderWidth->setObjectName(QStringLiteral("fldBorderWidth"));
  form->addRow(Label("IDS_WIDTH", "Width"), fldBorderWidth);
  fldBorberColor = Colour(properties);
  fldBorberColor->setObjectName(QStringLiteral("fldBorberColor"));
  form->addRow(Label("IDS_COLOR", "Color"), fldBorberColor);
  xbxShadow = new QCheckBox(Text("IDS_THEME_ADD_SHADOW", "Add a Shadow (Works in HtmlHelp and IE only)"), properties);
  xbxShadow->setObjectName(QStringLiteral("xbxShadow"));
  form->addRow(xbxShadow);
  columns->addWidget(properties, 1);

  auto* preview = new QVBoxLayout;
  preview->addWidget(new QLabel(Text("IDS_PREVIEW", "Preview"), this));
  pnlPreview = new QWidget(this);
  pnlPreview->setObjectName(QStringLiteral("pnlPreview"));
  pnlPreview->setAutoFillBackground(true);
  auto* sample = new QVBoxLayout(pnlPreview);
  // The label shows rich text because of the tags, so the translated parts are escaped first;
  // otherwise a "<" or "&" in a translation would be read as markup.
  labPreviewText = new QLabel(QStringLiteral("<b>") + Text("IDS_GERMAN_SHEPARD", "German Shepard").toHtmlEscaped() +
                                  QStringLiteral("</b><br>") +
                                  Text("IDS_GERMAN_SHEPARD_ORIGINAL_USE", "Originally used as a sheep dog.").toHtmlEscaped(),
                              pnlPreview);
  sample->addWidget(labPreviewText);
  preview->addWidget(pnlPreview);
  imgArrow = new QLabel(this);
  imgArrow->setObjectName(QStringLiteral("imgArrow"));
  preview->addWidget(imgArrow);
  auto* info = new QLabel(Text("IDS_FLYOVER_PREVIEW_INFO", "(This preview will not show all border options and shadow "
                                                           "effects, but your compiled version will.)"), this);
  info->setWordWrap(true);
  preview->addWidget(info);
  preview->addStretch();
  columns->addLayout(preview, 1);
  root->addLayout(columns, 1);

  auto* buttons = new QDialogButtonBox(this);
  auto* ok = buttons->addButton(Text("IDS_OK", "&OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("btnOK"));
  auto* cancel = buttons->addButton(Text("IDS_CANCEL", "&Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  root->addWidget(buttons);

  // Both buttons are connected directly and the button box's accepted signal is left unused, since
  // btnOKClick has to store its values first and chooses itself between accept and reject.
  connect(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
  connect(folderButton, &QToolButton::clicked, this, [this] {
    TDialogRequest request;
    request.kind = TDialogKind::PickFolder;
    request.formName = QStringLiteral("PickFolder");
    request.initialPath = fldThemes->text();
    request.owner = this;
    const TDialogAnswer answer = RunDialog(request);
    if (answer.result == mrOk && !answer.text.isEmpty()) {
      // The text is set before the list is filled, because FillThemesList takes the folder from
      // this field.
      fldThemes->setText(answer.text);
      FillThemesList();
    }
  });
  connect(vt, &QListWidget::currentTextChanged, this, [this](const QString& name) {
    // Qt sends an empty text when the list loses its current item, and there is no theme to load
    // then.
    if (!name.isEmpty()) LoadTheme(name);
  });
  // The clicked signal comes only from the user, not from setChecked, so loading a theme does not
  // set off a write here.
  connect(grpShowArrow, &QCheckBox::clicked, this,
          [this](bool on) { WriteKey("ShowArrowImage", on ? QStringLiteral("Y") : QStringLiteral("N")); });
  connect(xbxShadow, &QCheckBox::clicked, this,
          [this](bool on) { WriteKey("ShowShadow", on ? QStringLiteral("Y") : QStringLiteral("N")); });
  // Pairs each number field with its key in the theme file. LoadTheme reads the same keys, so a
  // key renamed here must be renamed there too.
  const std::pair<QSpinBox*, const char*> spins[] = {{fldArrowHeight, "HeightOfArrowToReveal"},
                                                     {fldDistanceFromLink, "DistanceFromLink"},
                                                     {fldPadding, "Padding"},
                                                     {fldBorderWidth, "BorderWidth"}};
  for (const auto& [spin, key] : spins) {
    // Unlike clicked, valueChanged is also sent when the program sets the value, which is the case
    // FLoading exists for. The pointer to the key stays valid after the constructor because it
    // points to a string literal.
    connect(spin, &QSpinBox::valueChanged, this, [this, key = key](int value) { WriteKey(key, QString::number(value)); });
  }
  connect(cobBackground, &QLineEdit::editingFinished, this,
          [this] { WriteKey("BackgroundColor", cobBackground->text().toUpper()); });
  connect(fldBorberColor, &QLineEdit::editingFinished, this,
          [this] { WriteKey("BorderColor", fldBorberColor->text().toUpper()); });
  // textActivated is sent for a choice the user makes, not for the setCurrentIndex in LoadTheme.
  connect(fldBorderStyle, &QComboBox::textActivated, this, [this](const QString& style) { WriteKey("BorderStyle", style); });

  // A themes folder that was never set, or that no longer exists, is replaced by the user's own
  // one. Nothing is stored at this point; btnOKClick does that if the dialog is closed with OK.
  fldThemes->setText(plIni.DirThemes.isEmpty() || !QFileInfo(plIni.DirThemes).isDir() ? UserThemesFolder() : plIni.DirThemes);
  FillThemesList();
}

// Read from the field at each use, so the listing, the theme files and the pictures all follow the
// text as it stands, without blanks around it.
QString TfrmFlyoverPopups::Folder() const { return fldThemes->text().trimmed(); }

// Lists the folder's themes anew and selects the project's theme. Adding and deleting rely on
// this: they store the wanted name in the project property first and then call here to have it
// selected and loaded.
void TfrmFlyoverPopups::FillThemesList() {
  try {
    // Without the block, clearing the list and setting the row would send currentTextChanged and
    // load a theme from inside this method, and the explicit LoadTheme below would then load it a
    // second time.
    const QSignalBlocker block(vt);
    vt->clear();
    // From here until LoadTheme succeeds no file is being edited, so on each early return below
    // WriteKey has nothing to write to.
    FThemeFile.clear();
    const QStringList themes = ListFlyoverThemes(Folder());
    vt->addItems(themes);
    findChild<QWidget*>(QStringLiteral("grpProperties"))->setEnabled(QFileInfo(Folder()).isDir());
    if (themes.isEmpty()) return;
    const QString current = dm.GetProjectProperty(ProjectProp::FlyoverTheme).trimmed();
    // A project without a theme gets the first one in the list. A name that is not in this folder
    // gives -1, and then no row is selected and no theme is loaded.
    const qsizetype at = current.isEmpty() ? 0 : themes.indexOf(current);
    if (at < 0) return;
    vt->setCurrentRow(int(at));
    LoadTheme(themes[at]);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("FillThemesList exception: ") + QString::fromUtf8(e.what()));
  }
}

// Makes the named theme the one being edited and fills the controls from its file, with a default
// for each missing key. It runs for a row the user selects and at the end of FillThemesList.
void TfrmFlyoverPopups::LoadTheme(const QString& name) {
  MainLog().LogMessage(QStringLiteral("vtFocusChanged"));
  fldUpImage->clear();
  fldDownImage->clear();
  imgArrow->clear();
  const QString file = FlyoverThemeFile(Folder(), name);
  if (!QFileInfo::exists(file)) {
    ShowMessage(QStringLiteral("This Theme no longer exists. The file was not found. "));
    // With no file name WriteKey ignores further changes, so editing a field cannot bring the
    // vanished theme file back with a single key in it.
    FThemeFile.clear();
    return;
  }
  // Must be set before the first spin box changes. If the field goes from 5 to 20 here,
  // valueChanged calls WriteKey, which would write to the file while it is still being read and
  // redraw the preview from a mix of two themes.
  FLoading = true;
  FThemeFile = file;
  const QString section = QString::fromLatin1(kFlyoverThemeSection);
  const auto text = [&](const char* key, const char* def) {
    return IniReadString(file, section, QString::fromLatin1(key), QString::fromLatin1(def));
  };
  const auto number = [&](const char* key, int def) { return IniReadInteger(file, section, QString::fromLatin1(key), def); };
  grpShowArrow->setChecked(text("ShowArrowImage", "Y") == QLatin1String("Y"));
  fldUpImage->setText(QFileInfo(text("ArrowUpImage", "").trimmed().replace(u'\\', u'/')).fileName());
  fldDownImage->setText(QFileInfo(text("ArrowDownImage", "").trimmed().replace(u'\\', u'/')).fileName());
  fldArrowHeight->setValue(number("HeightOfArrowToReveal", 11));
  cobBackground->setText(text("BackgroundColor", "#ffffff").trimmed().toUpper());
  fldDistanceFromLink->setValue(number("DistanceFromLink", 0));
  fldPadding->setValue(number("Padding", 5));
  const int style = fldBorderStyle->findText(text("BorderStyle", "solid").trimmed());
  // findText gives -1 for a style the list does not hold, and that is not used as an index.
  if (style >= 0) fldBorderStyle->setCurrentIndex(style);
  fldBorderWidth->setValue(number("BorderWidth", 1));
  fldBorberColor->setText(text("BorderColor", "#ffffff").trimmed().toUpper());
  xbxShadow->setChecked(text("ShowShadow", "Y") == QLatin1String("Y"));
  // Called directly because the calls that came through WriteKey during loading returned before
  // they reached the preview.
  UpdatePreview();
  FLoading = false;
}

// The one way a property gets into the theme file: one key is written, then the preview is brought
// up to date. It does nothing while a theme loads or when no theme is being edited.
void TfrmFlyoverPopups::WriteKey(const char* key, const QString& value) {
  if (FLoading || FThemeFile.isEmpty()) return;
  IniWriteString(FThemeFile, QString::fromLatin1(kFlyoverThemeSection), QString::fromLatin1(key), value);
  UpdatePreview();
}

// Redraws the sample from the controls, except for the arrow picture, whose path is read from the
// theme file. WriteKey therefore has to write before it calls this, or a newly chosen picture
// would not show.
void TfrmFlyoverPopups::UpdatePreview() {
  const QColor background(cobBackground->text());
  const QColor border(fldBorberColor->text());
  // The selector limits the style to the panel itself, so the label inside gets no border of its
  // own. Text that is no colour falls back to white for the background and black for the border;
  // the border is drawn 1 pixel wide whatever style and width the theme has.
  pnlPreview->setStyleSheet(QStringLiteral("#pnlPreview { background: %1; border: 1px solid %2; }")
                                .arg(background.isValid() ? background.name() : QStringLiteral("#ffffff"),
                                     border.isValid() ? border.name() : QStringLiteral("#000000")));
  imgArrow->clear();
  if (!grpShowArrow->isChecked() || FThemeFile.isEmpty()) return;
  const QString down = IniReadString(FThemeFile, QString::fromLatin1(kFlyoverThemeSection), QStringLiteral("ArrowDownImage"), {});
  // The stored path is relative to the themes folder and may use backslashes. A missing or
  // unreadable picture gives a null pixmap, and the arrow label stays empty.
  const QPixmap arrow(JoinPath(Folder(), down.trimmed().replace(u'\\', u'/')));
  // Shows only the top of the picture: with one 20 pixels high and 11 in the field, the upper 11
  // rows are seen. The smaller of the two heights is taken so that the cut does not run past the
  // picture.
  if (!arrow.isNull()) imgArrow->setPixmap(arrow.copy(0, 0, arrow.width(), std::min(arrow.height(), fldArrowHeight->value())));
}

// Lets the user pick the up or the down picture, brings it into the Images folder and writes its
// relative path to the theme. Cancelling changes nothing.
void TfrmFlyoverPopups::ChooseImage(bool up) {
  if (FThemeFile.isEmpty()) return;
  TDialogRequest request;
  request.kind = TDialogKind::OpenFile;
  request.formName = QStringLiteral("od");
  request.caption = Text("IDS_SELECT_IMAGE", "Select an Image");
  request.filter = QStringLiteral("Images|*.png;*.gif;*.jpg;*.jpeg;*.bmp");
  request.initialPath = JoinPath(Folder(), QStringLiteral("Images"));
  request.owner = this;
  const TDialogAnswer answer = RunDialog(request);
  if (answer.result != mrOk || answer.text.isEmpty()) return;
  const QString name = QFileInfo(answer.text).fileName();
  const QString target = JoinPath(JoinPath(Folder(), QStringLiteral("Images")), name);
  // A picture picked from the Images folder is already in place; the comparison avoids copying a
  // file onto itself.
  if (QFileInfo(answer.text).absoluteFilePath() != QFileInfo(target).absoluteFilePath()) {
    QDir().mkpath(QFileInfo(target).absolutePath());
    FileCopy(answer.text, target);
  }
  (up ? fldUpImage : fldDownImage)->setText(name);
  WriteKey(up ? "ArrowUpImage" : "ArrowDownImage", QStringLiteral("Images\\") + name);
}

// Asks for a name, writes a new theme file and makes it the project's theme. Without the
// GetResponse hook there is no way to ask, so the button does nothing.
void TfrmFlyoverPopups::btnAddClick() {
  try {
    if (!Hooks.GetResponse) return;
    const QString caption = Text("IDS_THEME_NAME", "Theme name");
    const std::optional<QString> answer = Hooks.GetResponse(caption, caption, QString());
    if (!answer || answer->trimmed().isEmpty()) return;
    const QString name = answer->trimmed();
    // A name is a file name in the themes folder, nothing more.
    if (!IsSafeRelativePath(name + QStringLiteral(".HelpTheme")) || name.contains(u'/') || name.contains(u'\\')) {
      ShowMessage(QStringLiteral("Sorry, there was a problem: a theme name cannot hold a folder."));
      return;
    }
    // The folder in the field may have been typed and not exist yet, and the theme file needs it.
    QDir().mkpath(Folder());
    if (!WriteNewFlyoverTheme(FlyoverThemeFile(Folder(), name))) {
      ShowMessage(QStringLiteral("Sorry, there was a problem: the theme could not be written."));
      return;
    }
    // Stored before the list is filled, because FillThemesList selects the theme this property
    // names; the new theme is then ready for editing at once.
    dm.SetProjectProperty(ProjectProp::FlyoverTheme, name);
    FillThemesList();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnAddClick exception: ") + QString::fromUtf8(e.what()));
  }
}

// Removes the selected theme's file and moves the project on to a neighbouring theme. The property
// is changed at once, not on OK.
void TfrmFlyoverPopups::btnDeleteClick() {
  try {
    const int row = vt->currentRow();
    if (vt->count() == 0 || row < 0) return;
    const QString name = vt->item(row)->text();
    // Chosen while the list still holds the deleted name. Of A, B and C, deleting B gives C,
    // deleting C gives B, and deleting the only theme gives an empty name.
    const QString next = row + 1 < vt->count() ? vt->item(row + 1)->text() : row > 0 ? vt->item(row - 1)->text() : QString();
    QFile::remove(FlyoverThemeFile(Folder(), name));
    dm.SetProjectProperty(ProjectProp::FlyoverTheme, next);
    FillThemesList();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnDeleteClick exception: ") + QString::fromUtf8(e.what()));
    ShowMessage(QStringLiteral("Sorry, there was a problem: ") + QString::fromUtf8(e.what()));
  }
}

// Stores the folder first, offers to bring the old folder's themes along, and then stores the
// selected theme. An exception is logged and shown, and the dialog stays open.
void TfrmFlyoverPopups::btnOKClick() {
  try {
    const QString folder = Folder();
    if (!folder.isEmpty()) {
      QDir().mkpath(folder);
      // A folder that could not be created is not stored. If DirThemes was empty, the user's own
      // folder shown by the constructor counts as a change and is stored here.
      if (QFileInfo(folder).isDir() && folder != plIni.DirThemes) {
        // Kept before it is overwritten, since the copying below needs to know where the themes
        // were.
        const QString old = plIni.DirThemes;
        plIni.DirThemes = folder;
        dm.SetProjectProperty(ProjectProp::ThemesFolder, folder);
        if (Hooks.SaveAll) Hooks.SaveAll();
        // The question is asked only if there was an earlier folder and it still exists; when the
        // first folder is set there is nothing to copy.
        if (!old.isEmpty() && QFileInfo(old).isDir() &&
            TranslatedMessageBox(QStringLiteral("IDS_CONFIRM"), QStringLiteral("IDS_COPY_THEME_FILES_NOW"), {}, MB_YESNO) ==
                mrYes) {
          for (const QString& sub : {QString(), QStringLiteral("Images")}) {
            const QDir from(JoinPath(old, sub));
            // Created here because the new folder may have no Images folder yet. As in
            // UserThemesFolder, the files of the two levels are copied and other subfolders are
            // left out.
            QDir().mkpath(JoinPath(folder, sub));
            for (const QString& name : from.entryList(QDir::Files)) {
              FileCopy(from.filePath(name), JoinPath(JoinPath(folder, sub), name));
            }
          }
        }
      }
    }
    // Without a selected theme there is no name to store, so the dialog closes with the rejected
    // result and ShowFlyoverThemes returns false.
    if (vt->count() == 0 || !vt->currentItem()) {
      reject();
      return;
    }
    dm.SetProjectProperty(ProjectProp::FlyoverTheme, vt->currentItem()->text());
    accept();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnOKClick exception: ") + QString::fromUtf8(e.what()));
    ShowMessage(QStringLiteral("Sorry, there was a problem: ") + QString::fromUtf8(e.what()));
  }
}

// The dialog lives only for this call. The result depends on how btnOKClick closed it, not on
// whether themes were edited, since those changes are already in their files.
bool ShowFlyoverThemes(Tdm& module, const TFlyoverThemesHooks& hooks, QWidget* parent) {
  TfrmFlyoverPopups dialog(module, hooks, parent);
  return ExecModal(dialog, QStringLiteral("TfrmFlyoverPopups")) == QDialog::Accepted;
}

}  // namespace zeruzi
