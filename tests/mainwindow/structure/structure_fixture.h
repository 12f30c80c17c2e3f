// structure_fixture.h
//
// A project made from the template with pages written straight into its
// tables, the four trees filled from those rows as the main window fills
// them, and the structure commands over both.
#pragma once

#include <QStringList>
#include <QVariant>

#include <memory>

#include "mainwindow/structure/structure_commands.h"
#include "platform/vt/vt_model.h"
#include "store/store_fixture.h"

namespace zeruzi::test {

class StructureTest : public StoreTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Inserts a Topics row; returns its ID.
  int AddTopic(const QString& title, int parentId, int sequence, const QString& pageType = QStringLiteral("T"),
               const QString& contextString = {});
  int AddPopupRow(const QString& title, const QString& contextString, int referencedProject = 0);
  int AddKey(const QString& keyword, int parentId = 0, int sequence = 0);
  void AddKeyTopic(const QString& keyword, const QString& contextString);
  void AddLink(const QString& fromCS, const QString& toCS, const QString& type);
  // Fills the trees from the tables.
  void LoadTrees();

  QVariant Value(const QString& sql, const QVariantList& values = {});
  int Count(const QString& sql, const QVariantList& values = {}) { return Value(sql, values).toInt(); }
  // "Title:ParentID:Sequence" of every page, in tree order of the rows.
  QStringList Contents();
  TVNode* Node(const QString& title);
  TVNode* KeyNode(const QString& keyword);
  // Titles in tree order, each prefixed by one "." per level.
  QString Shape();
  // Every row's ParentID names its tree parent (0 at the top level).
  void ExpectRowsFollowTree();
  // From now on every delete from table fails, as a full disk or a broken
  // file would make it fail halfway through a command.
  void FailDeletesFrom(const QString& table);
  // Runs one statement straight on the project connection's handle; 0 is success.
  int ExecOnHandle(const QByteArray& sql);

  QString path;
  TVTreeModel vtC, vtNav, vtP, vtI;
  std::unique_ptr<TStructureCommands> commands;
};

}  // namespace zeruzi::test
