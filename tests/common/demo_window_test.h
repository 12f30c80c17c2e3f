// demo_window_test.h
//
// The fixture of the window-level tests that work as a person would on the
// demo project a first start opens: private program settings, the real main
// window offscreen, the page editors, key clicks through the window's
// shortcut map, a look into the project file behind the window, and the real
// program run from the command line on the same private settings.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>

#include "common/seam_test.h"
#include "common/type_keys.h"
#include "mainwindow/tq_main.h"
#include "platform/richview/view/rvwidget.h"

class QAction;
class QWidget;

namespace zeruzi {
class TVTree;
}

namespace zeruzi::test {

class DemoWindowTest : public SeamTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A first start: no project recorded, so the window opens the shipped demo.
  void Open();
  void Close();
  // The demo comes with French; this deletes it as a person does, in
  // Translations > Language Manager (Delete, Yes, OK, then Cancel), and leaves
  // the window with no language.
  void DeleteTheDemoLanguage();
  // Shows the tab of the Translations tab's page control that holds inside.
  void ShowTranslationTab(QWidget* inside);
  // Clicks the node of the page or item with that ID in a tree or list.
  static void ClickNode(TVTree& tree, int id);

  // The first column of the first row sql selects from the project file, with
  // values bound to its ? parameters in order; an invalid QVariant when no row.
  QVariant Scalar(const QString& sql, const QVariantList& values = {});
  // The same in another database file (a language's own, a copy).
  static QVariant ScalarIn(const QString& file, const QString& sql, const QVariantList& values = {});
  // The ID of the page with that title; 0 when there is none (IDs start at 1).
  int PageId(const QString& title);
  // Focuses the page in the contents tree, which loads it into the editors.
  void Select(int id);

  // The body editor of the page editors: its widget and its document.
  rv::TRichViewEditWidget* Body() const;
  rv::TRichViewEdit& BodyEditor() const;
  QString BodyText() const;
  QAction* Item(const char* name) const;
  // The command a person reaches through the menu bar by its visible texts
  // ("Translations", "Cascade Changes"), each menu shown on the way; a test
  // failure and nullptr when a step is not there, and a failure when the
  // command found is disabled.
  QAction* MenuCommand(const QStringList& steps);
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  void Type(const QString& text);
  // Clicks into the body and puts the caret at its start.
  void StartOfBody();

  // With ZERUZI_SCREENSHOT_DIR set, the widget (or the window) as it shows
  // now, for a person to look at.
  void Shot(QWidget* widget, const char* name);
  void Shot(const char* name);

  // The real program with args, offscreen, on this test's private settings.
  int RunProgram(const QStringList& args, QString& printed);
  // The real program compiles projectFile to HTML Help from a compile
  // settings file in the test's folder; -103 when that file cannot be written.
  int CompileToHtmlHelp(const QString& projectFile, QString& printed);
  // The text of the last compiled page (.htm or .html, in subfolders too) under
  // folder that wanted accepts, and its path in pageFile; empty when none does.
  static QString FindCompiledPage(const QString& folder, const std::function<bool(const QString&)>& wanted,
                                  QString* pageFile = nullptr);

  QTemporaryDir tmp;
  QString project;
  std::unique_ptr<TfrmMain> window;
};

}  // namespace zeruzi::test
