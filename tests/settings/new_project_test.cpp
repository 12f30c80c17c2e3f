// new_project_test.cpp
#include "settings/new_project.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zeruzi;
using namespace Qt::StringLiterals;

// Checks the rules behind the new-project dialog without showing it. As the name changes, the
// logic fills in folder and title until the user takes either one over, and a separate check
// judges the name and folder before a project is made.
TEST(NewProjectLogic, FolderAndTitleFollowTheNameUntilTakenOver) {
  TNewProjectLogic logic;
  logic.ProjectsFolder = u"/home/a/Zeruzi Projects/"_s;
  QString folder, title;
  logic.NameChanged(u"Manual"_s, folder, title);
  EXPECT_EQ(folder, u"/home/a/Zeruzi Projects/Manual"_s);
  EXPECT_EQ(title, u"Manual"_s);
  EXPECT_EQ(TNewProjectLogic::ProjectFile(folder, u"Manual"_s), u"/home/a/Zeruzi Projects/Manual/Manual.mdb"_s);

  // Each flag freezes only its own value: the folder stays at Manual while the title still moves
  // on to Guide.
  logic.FolderEdited = true;
  logic.NameChanged(u"Guide"_s, folder, title);
  EXPECT_EQ(folder, u"/home/a/Zeruzi Projects/Manual"_s);
  EXPECT_EQ(title, u"Guide"_s);

  logic.TitleTyped = true;
  logic.NameChanged(u"Other"_s, folder, title);
  EXPECT_EQ(title, u"Guide"_s);
}

TEST(NewProjectLogic, Checks) {
  QTemporaryDir tmp;
  QFile existing(tmp.path() + u"/Old.mdb"_s);
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.close();
  struct Case { const char* name; QString typed; QString folder; TNewProjectLogic::TCheck result; QString trimmed; };
  // A blank or missing folder passes; only an empty one is refused. Exists means that the folder
  // already holds name.mdb.
  const Case cases[] = {
      {"plain", u"  New "_s, tmp.path(), TNewProjectLogic::TCheck::Ok, u"New"_s},
      {"blanks only", u"   "_s, tmp.path(), TNewProjectLogic::TCheck::EmptyName, QString()},
      {"leaves the folder", u"../x"_s, tmp.path(), TNewProjectLogic::TCheck::UnsafeName, u"../x"_s},
      {"no folder", u"New"_s, QString(), TNewProjectLogic::TCheck::EmptyFolder, u"New"_s},
      {"blank folder passes", u"New"_s, u"   "_s, TNewProjectLogic::TCheck::Ok, u"New"_s},
      {"missing folder passes", u"New"_s, tmp.path() + u"/not/yet"_s, TNewProjectLogic::TCheck::Ok, u"New"_s},
      {"exists", u"Old"_s, tmp.path(), TNewProjectLogic::TCheck::Exists, u"Old"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Check trims the name in place, even when it refuses it, so it gets a copy.
    QString name = c.typed;
    EXPECT_EQ(TNewProjectLogic::Check(name, c.folder), c.result);
    EXPECT_EQ(name, c.trimmed);
  }
}
