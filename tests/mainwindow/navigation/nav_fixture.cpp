// nav_fixture.cpp
#include "nav_fixture.h"

#include "app/globals.h"
#include "mainwindow/navigation/tree_nodes.h"
#include "platform/ui/modal.h"

using namespace Qt::StringLiterals;

namespace zeruzi::test {

// Sets up what the navigation tests share: a stub page editor built from hooks, a contents pane on
// top of it, and projects holding chosen Topics rows. The hooks report through did and obey
// modified, which tests set directly. The base class must be set up first because the pane takes
// its module, and a project has to be made before OpenWithContents can open it.
void NavTest::SetUp() {
  StoreTest::SetUp();
  I_V5_CURRENTLY_LOADED_TOPIC_ID = -1;
  pages.PageModified = [this] { return modified; };
  pages.SaveV5TopicHelpText = [this] {
    did << u"ask"_s;
    const int answer = ShowMessageBox(u"Confirm"_s, u"Save the changes to this page?"_s, MB_YESNOCANCEL);
    // Cancel leaves the page modified and refuses the move. Yes and No both clear the flag and
    // allow it, but Yes alone records a save.
    if (answer == mrCancel) return false;
    if (answer == mrYes) did << u"save"_s;
    modified = false;
    return true;
  };
  pages.LoadTopic = [this](TVNode* node, bool) {
    // Skips the page already loaded, so did shows real changes of page; the starting id of -1 lets
    // the first load through.
    if (!node || node->Data.TableID == I_V5_CURRENTLY_LOADED_TOPIC_ID) return;
    state.BO_LOADING_TOPIC = true;
    module->GetTopicFromTable(node->Data.TableID);
    I_V5_CURRENTLY_LOADED_TOPIC_ID = node->Data.TableID;
    did << u"load %1"_s.arg(node->Data.TableID);
    state.BO_LOADING_TOPIC = false;
  };
  window.ContentsTabShown = [] { return true; };
  window.SetContentsCaption = [this](const QString& c) { contentsCaption = c; };
  contents = std::make_unique<TContentsTreePane>(*module, state, pages, window);
  contents->vtC->resize(300, 400);
  contents->vtC->show();
}

void NavTest::TearDown() {
  // The pane refers to the module, so it goes before the base is torn down.
  contents.reset();
  StoreTest::TearDown();
}

QString NavTest::MakeProjectWithPages(const QList<PageRow>& rows) {
  const QString path = MakeProject(u"Pages"_s);
  Exec(path, u"DELETE FROM Topics"_s);
  for (const PageRow& r : rows) {
    // The ID also supplies HelpID and ContextString: page 3 gets 3 and 'cs3'. Titles stand between
    // single quotes and must not contain one.
    Exec(path, u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ImageIndex, StatusIndex, Completed, "
               u"HelpID, ContextString, Revised) VALUES (%1, %2, %3, '%4', '%5', %6, %7, %8, %1, 'cs%1', False)"_s
                   .arg(r.id)
                   .arg(r.parent)
                   .arg(r.sequence)
                   .arg(QString::fromLatin1(r.title), QString::fromLatin1(r.type))
                   .arg(r.image)
                   .arg(r.status ? QString::fromLatin1(r.status) : u"NULL"_s)
                   .arg(r.completed ? u"True"_s : u"False"_s));
  }
  return path;
}

void NavTest::OpenWithContents(const QString& path) {
  module->Hooks.LoadTrees = [this](bool) { contents->LoadVContentsTree(); };
  module->Hooks.LoadLastPage = [this](int id) { GetNodeWithIDAndMakeCurrent(*contents->vtC, id); };
  ASSERT_TRUE(module->OpenProjectDatabase(path, false));
}

}  // namespace zeruzi::test
