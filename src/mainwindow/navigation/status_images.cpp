// status_images.cpp
//
// Status image commands of the contents tree and popups list menus.
#include "mainwindow/navigation/status_images.h"

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "mainwindow/navigation/contents_tree.h"
#include "mainwindow/navigation/navigation_list.h"
#include "mainwindow/navigation/popups_list.h"
#include "platform/db/dataset.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"
#include "app/plini.h"
#include "pageprops/status_image_lists.h"
#include "platform/sys/paths.h"
#include "store/property_indexes.h"
#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include <algorithm>

namespace zeruzi {

namespace {

// Ties the status menus of the contents tree and the popups list to the stored rows. A menu item's
// name carries the status number; the click handler takes the focused node, writes the number to
// that node's row, copies it as text into the node's ExtraText and reloads the pictures.
// LoadStatusImages fills listed_, listImages_ and listCaptions_, and the menu code reads the same
// three to decide which statuses to offer and how they look. The load and click commands log
// exceptions instead of passing them on.
QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Writes the status to the row of id in ds; false (after telling the user)
// when the row is a page referenced from another project.
bool WriteStatus(zdb::TDataSet& ds, int id, int status) {
  // Locate also makes the row of id the current one, and the check and the edit below work on that
  // row. A closed data set or an unknown id ends here without a message; only a referenced page
  // gets one.
  if (!ds.Active() || !ds.Locate(QStringLiteral("ID"), id)) return false;
  if (ds.FieldByName(QStringLiteral("ReferencedProject")).AsInteger() >= 1) {
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_REFERENCED_MSG"), QString(),
                         MB_OK | MB_ICONINFORMATION);
    return false;
  }
  ds.Edit();
  ds.FieldByName(QStringLiteral("StatusIndex")).SetAsInteger(status);
  ds.Post();
  return true;
}

}  // namespace

TStatusImageCommands::TStatusImageCommands(Tdm& dm, TContentsTreePane& contents, TNavigationListPane& navigation,
                                           TPopupsPane& popups)
    : dm_(dm), contents_(contents), navigation_(navigation), popups_(popups) {}

// Reads the last two characters as a decimal number, so "popPStatusImage07" gives 7 and both menus
// can share it. No number, or one outside the range such as "00" or "21", gives 0, which callers
// treat as no status.
int TStatusImageCommands::StatusNumberFromName(const QString& componentName) {
  bool ok = false;
  const int n = componentName.right(2).toInt(&ok);
  return ok && n >= 1 && n <= 20 ? n : 0;
}

void TStatusImageCommands::LoadStatusImages() {
  try {
    QString folder = dm_.GetProjectProperty(ProjectProp::StatusImagesFolder).trimmed();
    // The test for empty text is needed besides exists(), because a QDir made from an empty path
    // stands for the current directory, which does exist.
    if (folder.isEmpty() || !QDir(folder).exists()) folder = plIni.DirStatusImages;
    const QString name = StatusListInUse(dm_.GetProjectProperty(ProjectProp::StatusImageList));
    // The tests run in this order so that the path is built and looked up only for a known folder
    // and an accepted name. If one fails, the trees fall back to their own pictures.
    const bool listed = !folder.isEmpty() && IsSafeFileName(name) && QFileInfo::exists(StatusListPath(folder, name));
    listImages_.clear();
    listCaptions_.clear();
    listed_ = listed;
    if (listed) {
      for (const TStatusRow& row : ReadStatusList(folder, name)) {
        // A row without an image still adds an empty icon and caption, which keeps status N at
        // index N - 1. If row 2 of three has no image, status 3 is still found at index 2; leaving
        // the row out would shift it to status 2.
        listImages_ << (row.Image.isEmpty() ? QIcon() : QIcon(QDir(folder).filePath(row.Image)));
        listCaptions_ << (row.Image.isEmpty() ? QString() : row.Caption);
      }
    }
    // Runs without a list file too, so trees that showed an earlier list return to their panes'
    // own pictures.
    for (TVTree* tree : {contents_.vtC, navigation_.vtNav, popups_.vtP}) {
      if (!tree) continue;
      // Switched off, the trees draw no status pictures (the statuses stay).
      if (!dm_.mw.BO_STATUS_IMAGES_SHOWN) tree->SetStateImages(nullptr);
      else if (listed) tree->SetStateImages(&listImages_);
      else tree->SetStateImages(tree == contents_.vtC ? contents_.StatusImages()
                                : tree == navigation_.vtNav ? navigation_.StatusImages()
                                                            : popups_.StatusImages());
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("LoadStatusImages exception: ") + What(e));
  }
}

void TStatusImageCommands::mnuStatusImagesClick() {
  try {
    if (ShowStatusImagesDialog) ShowStatusImagesDialog();
    LoadStatusImages();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuStatusImagesClick exception: ") + What(e));
  }
}

void TStatusImageCommands::popStatusImage01Click(const QString& componentName) {
  try {
    const int n = StatusNumberFromName(componentName);
    TVNode* node = contents_.vtC->FocusedNode();
    if (!node || n == 0) return;
    // The row is written before any node changes, so a refused write leaves the trees showing the
    // status that is stored.
    if (!WriteStatus(*dm_.dsT, node->Data.TableID, n)) return;
    node->Data.ExtraText = QString::number(n);
    contents_.vtC->InvalidateNode(node);
    TVTreeModel& list = navigation_.vtNav->Model();
    // The loop goes on after a match, so each row of the navigation list that carries this page id
    // gets the new status.
    for (TVNode* row = list.GetFirst(); row; row = list.GetNext(row)) {
      if (row->Data.TableID != node->Data.TableID) continue;
      row->Data.ExtraText = QString::number(n);
      list.NodeChanged(row);
    }
    LoadStatusImages();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("popStatusImage01Click exception: ") + What(e));
  }
}

// Works like popStatusImage01Click but on the popups data set and tree; there is no second list to
// bring in line.
void TStatusImageCommands::popPStatusImage01Click(const QString& componentName) {
  try {
    const int n = StatusNumberFromName(componentName);
    TVNode* node = popups_.vtP->FocusedNode();
    if (!node || n == 0) return;
    if (!WriteStatus(*dm_.dsP, node->Data.TableID, n)) return;
    node->Data.ExtraText = QString::number(n);
    popups_.vtP->InvalidateNode(node);
    LoadStatusImages();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("popPStatusImage01Click exception: ") + What(e));
  }
}

void TStatusImageCommands::mnuShowStatusImagesClick() {
  try {
    // The trees, the page hint and the menu's caption follow at once, as
    // they do after the status image lists dialog.
    dm_.mw.BO_STATUS_IMAGES_SHOWN = !dm_.mw.BO_STATUS_IMAGES_SHOWN;
    // The flag has already been turned here, so the stored "Yes" or "No" and the reload below both
    // use the new state.
    dm_.SetProjectProperty(ProjectProp::StatusImagesShown,
                           dm_.mw.BO_STATUS_IMAGES_SHOWN ? QStringLiteral("Yes") : QStringLiteral("No"));
    LoadStatusImages();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuShowStatusImagesClick exception: ") + What(e));
  }
}

bool TStatusImageCommands::StatusOffered(int n) const {
  if (n < 1 || n > 20) return false;
  const TImageList* images = listed_ ? &listImages_ : contents_.StatusImages();
  // The size test comes first and guards at(). With a list of 8 rows, status 8 reads index 7 and
  // status 9 is refused; a row with an empty icon is refused as well.
  return n <= images->size() && !images->at(n - 1).isNull();
}

QString TStatusImageCommands::StatusCaption(int n) const {
  // value() yields an empty string for an index out of range, so a status beyond the list gets the
  // fallback text, such as "Status 7".
  const QString caption = listed_ ? listCaptions_.value(n - 1).trimmed() : QString();
  if (!caption.isEmpty()) return caption;
  return GetUITextOrDefault(QStringLiteral("IDS_STATUS"), QStringLiteral("Status")) + u' ' + QString::number(n);
}

QMenu* TStatusImageCommands::MakeStatusMenu(QWidget* parent, bool popups) {
  auto* menu = new QMenu(GetUITextOrDefault(QStringLiteral("IDS_SET_STATUS_IMAGE_TO"),
                                            QStringLiteral("Set Status Image to...")),
                         parent);
  menu->setObjectName(popups ? QStringLiteral("popPSetStatusImageTo") : QStringLiteral("popSetStatusImageTo"));
  const QString prefix = popups ? QStringLiteral("popPStatusImage") : QStringLiteral("popStatusImage");
  for (int n = 1; n <= 20; ++n) {
    // Padding to two digits matters, since StatusNumberFromName reads exactly the last two
    // characters of this name.
    const QString name = prefix + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    QAction* item = menu->addAction(name);
    item->setObjectName(name);
    // The menu is the connection's context, so the connection ends with it. The lambda keeps a
    // plain pointer to this object, which must therefore outlive the menu.
    QObject::connect(item, &QAction::triggered, menu, [this, popups, name] {
      if (popups) popPStatusImage01Click(name);
      else popStatusImage01Click(name);
    });
  }
  // The list can change after the menu is made, so its items are refreshed at each opening; the
  // direct call below sets their first state.
  QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu] { UpdateStatusMenu(menu); });
  UpdateStatusMenu(menu);
  return menu;
}

void TStatusImageCommands::UpdateStatusMenu(QMenu* menu) const {
  const TImageList* images = listed_ ? &listImages_ : contents_.StatusImages();
  for (QAction* item : menu->actions()) {
    const int n = StatusNumberFromName(item->objectName());
    if (n == 0) continue;
    item->setVisible(StatusOffered(n));
    item->setIcon(images->value(n - 1));
    item->setText(StatusCaption(n));
  }
  // With no picture at all the submenu offers nothing.
  menu->menuAction()->setEnabled(std::ranges::any_of(menu->actions(), [](QAction* a) { return a->isVisible(); }));
}

QString TStatusImageCommands::ShowStatusImagesCaption(const QString& current) const {
  // The text names what a click will do, so it says hide while the pictures are shown.
  const QString text = GetUIText(dm_.mw.BO_STATUS_IMAGES_SHOWN ? QStringLiteral("IDS_HIDE_STATUS_IMAGES")
                                                               : QStringLiteral("IDS_SHOW_STATUS_IMAGES"));
  return text.isEmpty() ? current : text;
}

}  // namespace zeruzi
