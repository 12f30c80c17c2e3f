// format_window_fixture.h
//
// The main window on the demo project with what the formatting commands'
// tests share: a word typed and selected in a page, the first table of the
// body, a menu command run with its dialog scripted, and the page saved and
// compiled to HTML Help.
#pragma once

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>

#include <functional>

#include <gtest/gtest.h>

#include "common/demo_window_test.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvtable.h"
#include "platform/ui/scripted_responder.h"

namespace zeruzi::test {

using namespace Qt::StringLiterals;

class FormatWindowTest : public DemoWindowTest {
 protected:
  // Opens a page, types word at the start of its body and selects it.
  void TypeAndSelect(const QString& word) {
    const int page = PageId(u"Writing pages"_s);
    ASSERT_GT(page, 0);
    Select(page);
    StartOfBody();
    Type(word + u' ');
    Key(Qt::Key_Home);
    for (int i = 0; i < word.size(); ++i) Key(Qt::Key_Right, Qt::ShiftModifier);
  }
  rv::TRVTableItemInfo* FirstTable() const {
    rv::TRVTableItemInfo* table = nullptr;
    BodyEditor().RVData()->ForEachItem([&](rv::TCustomRVData* d, int i) {
      if (d->GetItem(i)->Kind() == rv::TRVItemKind::Table) table = static_cast<rv::TRVTableItemInfo*>(d->GetItem(i));
      return table == nullptr;
    });
    return table;
  }
  // Saves the project, closes the window and compiles it to HTML Help: the
  // compiled page that holds word.
  QString SavedAndCompiledPage(const QString& word) {
    window->Action(u"mnuFileSaveProject"_s)->trigger();
    Close();
    QString printed;
    EXPECT_EQ(CompileToHtmlHelp(project, printed), 0) << printed.toStdString();
    return FindCompiledPage(QFileInfo(project).absolutePath() + u"/HtmlHelp"_s,
                            [&word](const QString& text) { return text.contains(word); });
  }
  // The last item of the body whose text starts with word; -1 when none does.
  int ItemStarting(const QString& word) const {
    const rv::TCustomRVData& d = *BodyEditor().RVData();
    int found = -1;
    for (int i = 0; i < d.ItemCount(); ++i)
      if (d.GetItemText(i).startsWith(word)) found = i;
    return found;
  }
  // Runs the command of the menu item name with the dialog formName scripted.
  void Run(const char* name, const char* formName, std::function<void(QDialog&)> act) {
    QAction* item = Item(name);
    ASSERT_NE(item, nullptr) << name;
    window->UpdateEditingCommands();
    ASSERT_TRUE(item->isEnabled()) << name;
    dialogs->ExpectForm(QString::fromLatin1(formName), [this, formName, act](QDialog& d) {
      Shot(&d, formName);
      act(d);
      return d.result();
    });
    item->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs->AllConsumed()) << name;
  }
};

}  // namespace zeruzi::test
