// nav_fixture.h
//
// Projects with pages, popups and keywords made from the template, opened by
// a data module whose tree hooks fill the panes, and a stub page editor that
// asks its save question through the message seam and records what it did.
#pragma once

#include <QStringList>

#include <memory>

#include "../../store/store_fixture.h"
#include "mainwindow/navigation/contents_tree.h"
#include "mainwindow/navigation/nav_state.h"

namespace zeruzi::test {

struct PageRow {
  int id, parent, sequence;
  const char* title;
  const char* type = "T";
  int image = 9;
  const char* status = nullptr;  // StatusIndex, null when nullptr
  bool completed = false;
};

class NavTest : public StoreTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Makes the project with these Topics rows (the template's own removed).
  QString MakeProjectWithPages(const QList<PageRow>& rows);
  void OpenWithContents(const QString& path);

  TNavigationState state;
  TPageHooks pages;
  TWindowHooks window;
  std::unique_ptr<TContentsTreePane> contents;
  // The stub editor.
  bool modified = false;
  QStringList did;  // "save", "load <id>", "ask"
  QString contentsCaption;
};

}  // namespace zeruzi::test
