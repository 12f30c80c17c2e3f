// settings_fixture.cpp
#include "settings_fixture.h"

#include <QDir>
#include <QFileInfo>

#include "app/plini.h"
#include "store/tq_project.h"

namespace zeruzi::test {

// Makes a project named Guide and opens it for each settings test, and lets a test save it and
// read the result back. DirTemplates is set before the project is made.
void SettingsTest::SetUp() {
  StoreTest::SetUp();
  plIni.DirTemplates = QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + QStringLiteral("/Templates");
  project = MakeProject(QStringLiteral("Guide"));
  plIni.CurrentProjectDataPath = QFileInfo(project).absolutePath() + u'/';
  plIni.ProjectName = QStringLiteral("Guide");
  ASSERT_TRUE(module->OpenProjectDatabase(project, false));
}

// The second module reads from the file, so unsaved values in module cannot hide a failed save.
std::unique_ptr<Tdm> SettingsTest::SaveAndReopen() {
  TProjectCommands commands(*module);
  commands.btnSaveProjectClick();
  auto reader = NewDm();
  reader->UserName = QStringLiteral("reader");
  EXPECT_TRUE(reader->OpenProjectDatabase(project, false));
  return reader;
}

}  // namespace zeruzi::test
