// stored_control_classes_test.cpp
#include "mainwindow/stored_control_classes.h"

#include <gtest/gtest.h>

#include "platform/richview/rvcontrol.h"

namespace zeruzi {
namespace {

TEST(StoredControlClasses, EveryNameAPageMayHoldIsRegisteredOnceAndAgainHarmlessly) {
  RegisterStoredControlClasses();
  RegisterStoredControlClasses();  // a second registration changes nothing and raises nothing
  for (const QString& name : StoredControlClassNames()) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_TRUE(rv::IsStoredClassRegistered(name));
    const auto control = rv::CreateStoredControl(name, {});
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(dynamic_cast<rv::TRVUnknownControl*>(control.get()), nullptr) << "a registered class, not a placeholder";
  }
  // An older button is read as the tool button that replaces it.
  EXPECT_EQ(rv::CreateStoredControl(QStringLiteral("TElGraphicButton"), {})->ClassName(), QStringLiteral("TRzToolButton"));
}

}  // namespace
}  // namespace zeruzi
