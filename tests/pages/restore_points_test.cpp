// restore_points_test.cpp
//
// Restore point files: pairs for topics and single files for popups, pruned
// to the kept count, never written when none are kept, and never overwriting
// an existing point; lowering the count replaces the kept-th newest only.
#include "pages/restore_points.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

TEST(RestorePoints, TopicsKeepPairsAndPopupsSingleFiles) {
  QTemporaryDir data;
  const QString topic = RestorePointFolder(data.path(), TRestorePageKind::Topic, 12);
  const QString popup = RestorePointFolder(data.path(), TRestorePageKind::Popup, 12);
  EXPECT_TRUE(topic.endsWith(u"Restore Points/T12"_s));
  EXPECT_TRUE(popup.endsWith(u"Restore Points/P12"_s));
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(WriteRestorePoint(topic, TRestorePageKind::Topic, "top" + QByteArray::number(i),
                                  "body" + QByteArray::number(i), 2));
    ASSERT_TRUE(WriteRestorePoint(popup, TRestorePageKind::Popup, {}, "pop" + QByteArray::number(i), 2));
  }
  EXPECT_EQ(QDir(topic).entryList(QDir::Files).size(), 4);
  EXPECT_EQ(QDir(popup).entryList(QDir::Files).size(), 2);
  const TRestorePoint newest = ReadRestorePoint(topic, TRestorePageKind::Topic, 0);
  EXPECT_EQ(newest.Scroll, QByteArray("body3"));
  EXPECT_EQ(newest.Nonscroll, QByteArray("top3"));
  EXPECT_EQ(ReadRestorePoint(popup, TRestorePageKind::Popup, 1).Scroll, QByteArray("pop2"));
  EXPECT_FALSE(ReadRestorePoint(popup, TRestorePageKind::Popup, 2).Found);
  for (const QString& name : ListRestorePoints(topic, TRestorePageKind::Topic)) {
    EXPECT_EQ(name.size(), 14);  // "TS" + 8 hex digits + ".tqr"
  }
}

TEST(RestorePoints, NoneKeptWritesNothingAndLoweringTheCountKeepsOlderPoints) {
  QTemporaryDir data;
  const QString folder = RestorePointFolder(data.path(), TRestorePageKind::Popup, 1);
  ASSERT_TRUE(WriteRestorePoint(folder, TRestorePageKind::Popup, {}, "x", 0));
  EXPECT_FALSE(QDir(folder).exists());
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(WriteRestorePoint(folder, TRestorePageKind::Popup, {}, QByteArray::number(i), 5));
  ASSERT_TRUE(WriteRestorePoint(folder, TRestorePageKind::Popup, {}, "new", 2));
  const QStringList points = ListRestorePoints(folder, TRestorePageKind::Popup);
  ASSERT_EQ(points.size(), 4);  // the 2nd newest ("2") went; "0" and "1" stay
  QStringList contents;
  for (int i = 0; i < points.size(); ++i) contents << QString::fromLatin1(ReadRestorePoint(folder, TRestorePageKind::Popup, i).Scroll);
  EXPECT_EQ(contents, (QStringList{u"new"_s, u"3"_s, u"1"_s, u"0"_s}));
}

}  // namespace
}  // namespace zeruzi
