// settings_fixture.h
//
// A project made from the program's template and opened, for the settings tests.
#pragma once

#include "store_fixture.h"

namespace zeruzi::test {

class SettingsTest : public StoreTest {
 protected:
  void SetUp() override;
  // Save All, then a second data module reading the project from its file.
  std::unique_ptr<Tdm> SaveAndReopen();
  QString project;
};

}  // namespace zeruzi::test
