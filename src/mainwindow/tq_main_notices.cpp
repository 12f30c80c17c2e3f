// tq_main_notices.cpp
//
// The notice panels that stand in place of the page editors when the page in
// the contents has no text to edit: an external page, a heading without text
// (with the button that makes it editable), a merge entry, and a project or a
// popups list without pages (whose link adds the first one). At most one of
// them shows, and the editors are hidden while one does.
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "app/program_help.h"
#include "mainwindow/structure/structure_commands.h"
#include "mainwindow/structure/structure_wiring.h"
#include "mainwindow/tq_main.h"
#include "mainwindow/tq_main_road.h"
#include "pages/document_checks.h"
#include "pages/page_editor_core.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

QLabel* NoticeLabel(QWidget* owner, const QString& name, bool title) {
  auto* label = new QLabel(owner);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  QFont font = label->font();
  if (title) {
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.4);
  }
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
  label->setPalette(palette);
  return label;
}

// A framed box in the middle of the editor area; its labels are named
// <name>Title and <name>Details.
QWidget* NoticePanel(QWidget* area, const QString& name) {
  auto* panel = new QWidget(area);
  panel->setObjectName(name);
  auto* outer = new QVBoxLayout(panel);
  auto* box = new QFrame(panel);
  box->setFrameShape(QFrame::StyledPanel);
  box->setFixedWidth(480);
  auto* inner = new QVBoxLayout(box);
  inner->setContentsMargins(24, 18, 24, 18);
  inner->setSpacing(10);
  inner->addWidget(NoticeLabel(box, name + QStringLiteral("Title"), true));
  inner->addWidget(NoticeLabel(box, name + QStringLiteral("Details"), false));
  // Centred by stretches, not by alignment: an aligned item gets only its size
  // hint, which cuts off the wrapped lines of the details.
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(box);
  row->addStretch(1);
  outer->addStretch(1);
  outer->addLayout(row);
  outer->addStretch(2);
  panel->hide();
  area->layout()->addWidget(panel);
  return panel;
}

void SetNoticeText(QWidget* panel, const QString& titleKey, const QString& detailsKey) {
  if (!panel) return;
  if (auto* title = panel->findChild<QLabel*>(panel->objectName() + QStringLiteral("Title")))
    title->setText(GetUIText(titleKey));
  if (auto* details = panel->findChild<QLabel*>(panel->objectName() + QStringLiteral("Details")))
    details->setText(GetUIText(detailsKey));
}

}  // namespace

void TfrmMain::BuildNoticePanels() {
  QWidget* area = tsRvEdit;
  pnlNoticeExternal = NoticePanel(area, QStringLiteral("pnlNoticeExternal"));
  pnlNoticeHeading = NoticePanel(area, QStringLiteral("pnlNoticeHeading"));
  pnlNoticeMerge = NoticePanel(area, QStringLiteral("pnlNoticeMerge"));
  btnMakeHeadingEditable = new QPushButton(pnlNoticeHeading);
  btnMakeHeadingEditable->setObjectName(QStringLiteral("btnMakeHeadingEditable"));
  if (auto* box = pnlNoticeHeading->findChild<QFrame*>())
    box->layout()->addWidget(btnMakeHeadingEditable);
  connect(btnMakeHeadingEditable, &QPushButton::clicked, this, &TfrmMain::btnMakeHeadingEditableClick);

  pnlNoTopicsYet = NoticePanel(area, QStringLiteral("pnlNoTopicsYet"));
  labClickAddTopicBtn = pnlNoTopicsYet->findChild<QLabel*>(QStringLiteral("pnlNoTopicsYetTitle"));
  labAddTopicMoreInfo = pnlNoTopicsYet->findChild<QLabel*>(QStringLiteral("pnlNoTopicsYetDetails"));
  labClickAddTopicBtn->setObjectName(QStringLiteral("labClickAddTopicBtn"));
  labAddTopicMoreInfo->setObjectName(QStringLiteral("labAddTopicMoreInfo"));
  // Both labels add the first page, as the contents toolbar's add button does.
  for (QLabel* label : {labClickAddTopicBtn, labAddTopicMoreInfo}) {
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(label, &QLabel::linkActivated, this, [this] {
      if (Structure) Structure->mnuAddTopicHeadingClick();
    });
  }
  LoadNoticeCaptions();
}

void TfrmMain::ConnectNoticePanels() {
  const auto showEmpty = [this] {
    if (PageEditors) PageEditors->ClearAll();
    ShowPageNotice(TPageNotice::NoTopicsYet);
  };
  if (Structure && Structure->Commands) Structure->Commands->Hooks.ShowEmptyContents = showEmpty;
  // A project opened without pages has nothing to load: it shows the panel
  // that adds the first one.
  if (dm) {
    const auto loadLastPage = dm->Hooks.LoadLastPage;
    dm->Hooks.LoadLastPage = [this, loadLastPage, showEmpty](int pageId) {
      if (loadLastPage) loadLastPage(pageId);
      if (Navigation && Navigation->ContentsNodeCount() == 0) showEmpty();
    };
  }
}

void TfrmMain::LoadNoticeCaptions() {
  SetNoticeText(pnlNoticeExternal, QStringLiteral("IDS_EXTERNAL_FILE_CAPTION"), QStringLiteral("IDS_EXTERNAL_FILE_DETAILS"));
  SetNoticeText(pnlNoticeHeading, QStringLiteral("IDS_HEADING"), QStringLiteral("IDS_HEADING_DETAILS"));
  SetNoticeText(pnlNoticeMerge, QStringLiteral("IDS_MERGE"), QStringLiteral("IDS_MERGE_ENTRY_DETAILS"));
  if (btnMakeHeadingEditable)
    btnMakeHeadingEditable->setText(u'&' + GetUIText(QStringLiteral("IDS_MAKE_THIS_HEADING_EDITABLE")));
  const auto link = [](const QString& key) {
    return QStringLiteral("<a href=\"add\">") + GetUIText(key).toHtmlEscaped() + QStringLiteral("</a>");
  };
  if (labClickAddTopicBtn) labClickAddTopicBtn->setText(link(QStringLiteral("IDS_CLICK_ADD_TOPIC_BTN")));
  if (labAddTopicMoreInfo) labAddTopicMoreInfo->setText(link(QStringLiteral("IDS_CLICK_ADD_TOPIC_BTN_DETAILS")));
}

void TfrmMain::ShowPageNotice(TPageNotice notice) {
  const std::pair<QWidget*, TPageNotice> panels[] = {{pnlNoticeExternal, TPageNotice::External},
                                                     {pnlNoticeHeading, TPageNotice::Heading},
                                                     {pnlNoticeMerge, TPageNotice::Merge},
                                                     {pnlNoTopicsYet, TPageNotice::NoTopicsYet}};
  // Hide first, then show, so the area never holds two at once.
  for (const auto& [panel, shownFor] : panels)
    if (panel && shownFor != notice) panel->hide();
  pnlRvEdits->setVisible(notice == TPageNotice::None);
  for (const auto& [panel, shownFor] : panels)
    if (panel && shownFor == notice) panel->show();
  XmlViewFollowPage(notice);
}

void TfrmMain::btnMakeHeadingEditableClick() {
  try {
    if (!Structure || !Structure->Commands || !Navigation) return;
    TVTree& tree = *Navigation->Contents->vtC;
    TVNode* focused = tree.FocusedNode();
    const int pageId = I_V5_CURRENTLY_LOADED_TOPIC_ID > 0 ? I_V5_CURRENTLY_LOADED_TOPIC_ID
                                                           : (focused ? focused->Data.TableID : 0);
    if (pageId <= 0 || !Structure->Commands->MakeHeadingEditable(pageId)) return;
    ShowHeadingAsEditable(pageId, true);
    DisplayFTH(QStringLiteral("EditableHeadings"), 10325);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnMakeHeadingEditableClick exception: ") + What(e));
  }
}

void TfrmMain::ShowHeadingAsEditable(int pageId, bool editable) {
  if (!Navigation || !PageEditors) return;
  // Loaded again: as a page with text, or with the heading's notice.
  TVTree& tree = *Navigation->Contents->vtC;
  I_V5_CURRENTLY_LOADED_TOPIC_ID = -1;
  I_CURRENT_POPUP_ID = -1;
  Navigation->State.BO_LEAVE_PAGE_APPROVED = true;
  Navigation->Contents->vtCFocusChanged(tree.FocusedNode(), 0);
  if (!editable || I_V5_CURRENTLY_LOADED_TOPIC_ID != pageId) return;
  // A heading without a title region gets the one a new topic gets, from the
  // last template used, so its compiled page has the title bar the other pages
  // have; a body it already has is kept.
  if (!IsRVDocumentEmpty(PageEditors->rvNonscroll)) return;
  const bool bodyToo = IsRVDocumentEmpty(PageEditors->rvScroll);
  QString templateFile = IniReadString(plIni.IniFile, QStringLiteral("LastUsedTemplates"), QStringLiteral("0"), QString());
  if (templateFile.isEmpty()) templateFile = QStringLiteral("NavyTitle.tqt");
  const TVNode* node = tree.Model().FindNodeByTableID(pageId);
  FillFromTemplate(pageId, templateFile, node ? node->Data.Title : QString(), bodyToo);
}

}  // namespace zeruzi
