// tq_main_keywords.cpp
//
// The keyword dialogs in the main window: Add Keyword for the index toolbar's
// add button and for "Add as a Keyword" of the page editors' menu (the
// selected text, pointing at the page on screen), and Edit Keyword for the
// edit button and the keyword tree's menu. The dialogs check; the structure
// commands write the Keys and KeysTopics rows. The topic picker is the link
// dialog showing the contents only.
#include "mainwindow/tq_main.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <QWidget>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "editing/ui/tq_AddKeyword.h"
#include "editing/ui/tq_EditKeyword.h"
#include "editing/ui/tq_EditLink.h"
#include "mainwindow/navigation/contents_tree.h"
#include "mainwindow/navigation/keyword_tree.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "mainwindow/structure/structure_commands.h"
#include "mainwindow/structure/structure_wiring.h"
#include "mainwindow/tq_main_road.h"
#include "platform/db/dataset.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/ui/modal.h"
#include "platform/vt/vt_model.h"
#include "platform/vt/vt_tree.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The first column of the rows of a query with the parameters :A, :B, ….
QStringList Column(Tdm& dm, const QString& sql, const QVariantList& values = {}) {
  zdb::TADOQuery q(nullptr, QStringLiteral("qKeywords"));
  q.SetConnection(dm.db);
  q.SetCommandText(sql);
  for (int i = 0; i < values.size(); ++i) q.Parameters().ParamByName(QString(QChar(u'A' + i))).SetValue(values[i]);
  q.Open();
  QStringList out;
  for (q.First(); !q.Eof(); q.Next()) out << q.Fields(0).AsString();
  return out;
}

QString TopicTitle(Tdm& dm, const QString& contextString) {
  const QStringList titles = Column(dm, QStringLiteral("select Title from Topics where ContextString=:A"), {contextString});
  return titles.isEmpty() ? QString() : titles.first();
}

// The link dialog as a picker of one topic; nothing when cancelled.
std::optional<TPickedTopic> PickTopic(TfrmMain& window) {
  TNavigationPanes* Navigation = window.Navigation;
  if (!dm || !Navigation || !Navigation->Contents) return std::nullopt;
  QList<TLinkPageEntry> pages;
  TVTreeModel& model = Navigation->Contents->vtC->Model();
  for (TVNode* node = model.GetFirst(); node; node = model.GetNext(node)) {
    const TDBVTData& d = node->Data;
    pages.append({d.TableID, model.GetNodeLevel(node), d.Title, QString::fromUtf8(d.ContextString),
                  QString::fromUtf8(d.HelpID), d.PageKind});
  }
  TfrmEditLink picker(*dm, plIni.IniFile, {}, &window);
  picker.setWindowTitle(GetUITextOrDefault(QStringLiteral("IDS_PICK_TOPIC"), QStringLiteral("Pick Topic")));
  picker.SetContents(pages);
  // Only topics can be picked: the popups and the advanced settings go.
  for (QWidget* inside : {static_cast<QWidget*>(picker.vtP), static_cast<QWidget*>(picker.fldHelpFile)})
    for (int i = 0; i < picker.pcLink->count(); ++i)
      if (picker.pcLink->widget(i)->isAncestorOf(inside)) picker.pcLink->setTabVisible(i, false);
  if (ExecModal(picker, QStringLiteral("TfrmEditLink")) != QDialog::Accepted) return std::nullopt;
  const QString cs = picker.fldLinkTo->text().trimmed();
  if (cs.isEmpty()) return std::nullopt;
  QString title = cs;
  for (const TLinkPageEntry& page : pages)
    if (page.ContextString == cs) title = page.Title;
  return TPickedTopic{title, cs};
}

// The Add Keyword dialog preset with a keyword and a page.
std::optional<TStructureWiring::TNewKeyword> AskNewKeyword(TfrmMain& window, const QString& keyword,
                                                           const QString& contextString, const QString& title) {
  if (!window.Structure || !window.Structure->Commands) return std::nullopt;
  TStructureCommands* commands = window.Structure->Commands.get();
  TfrmAddKeyword dialog([commands](const QString& text) { return commands->KeywordExists(text); },
                        [&window] { return PickTopic(window); }, &window);
  dialog.fldKeyword->setText(keyword);
  if (!contextString.isEmpty()) {
    dialog.fldTopicTitle->setText(contextString);
    dialog.labCS->setText(contextString);
  }
  if (ExecModal(dialog, QStringLiteral("TfrmAddKeyword")) != QDialog::Accepted) return std::nullopt;
  const QString pageTitle = dialog.labCS->text() == contextString ? title : TopicTitle(*dm, dialog.labCS->text());
  return TStructureWiring::TNewKeyword{dialog.fldKeyword->text(), dialog.labCS->text(), pageTitle};
}

}  // namespace

void TfrmMain::ConnectKeywordDialogs() {
  if (!Structure) return;
  Structure->AskNewKeyword = [this](const QString& contextString, const QString& title) {
    return AskNewKeyword(*this, QString(), contextString, title);
  };
  Structure->AskKeywordText = [this](const QString& current) -> std::optional<QString> {
    TfrmEditKeyword dialog(
        current,
        [this] { return Column(*dm, QStringLiteral("select Keyword from Keys order by ParentID, Sequence")); },
        this);
    if (ExecModal(dialog, QStringLiteral("TfrmEditKeyword")) != QDialog::Accepted) return std::nullopt;
    return dialog.fldKeyword->text();
  };
  connect(Action(QStringLiteral("mnuPopAddKeyword")), &QAction::triggered, this, [this] { mnuPopAddKeywordClick(); });
}

// The selected text of the page editor becomes a keyword of the page on screen.
void TfrmMain::mnuPopAddKeywordClick() {
  try {
    if (Busy || !Structure || !Structure->Commands || !PageEditors || !Navigation || !Navigation->Keywords) return;
    auto* view = qobject_cast<rv::TRichViewEditWidget*>(FLastPageEditor.data());
    const QString selected = view ? view->Editor().GetSelText().simplified().left(kMaxKeywordLength) : QString();
    const bool popup = PageEditors->Core && PageEditors->Core->PopupInEditors;
    const QString cs = popup ? QString() : CurrentPageContextString();
    const QString title = cs.isEmpty() ? QString() : TopicTitle(*dm, cs);
    const std::optional<TStructureWiring::TNewKeyword> added = AskNewKeyword(*this, selected, cs, title);
    if (!added) return;
    Structure->Commands->AddKeyword(Navigation->Keywords->vtI->FocusedNode(), added->Keyword, added->ContextString,
                                    added->Title);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuPopAddKeywordClick exception: ") + What(e));
  }
}

}  // namespace zeruzi
