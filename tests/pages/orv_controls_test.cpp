// orv_controls_test.cpp
#include "pages/orv_controls.h"

#include <gtest/gtest.h>

namespace zeruzi {
namespace {

// Takes a button and a panel through the form in which a page stores its controls and checks that
// nothing is lost. Each control is turned into a property set, encoded to bytes, decoded, and
// rebuilt from its class name; the rebuilt control's properties must equal the source's.
// Rebuilding by name depends on the classes being registered, so registration comes first.
TEST(OrvControls, ButtonAndPanelSurviveTheStoredForm) {
  RegisterOrvControlClasses();
  RegisterOrvControlClasses();  // a second registration changes nothing
  ASSERT_TRUE(rv::IsStoredClassRegistered(QStringLiteral("TorvButton")));
  ASSERT_TRUE(rv::IsStoredClassRegistered(QStringLiteral("TorvButtonPanel")));

  TorvButton button;
  button.Caption = QStringLiteral("Run it");
  button.Macro = QStringLiteral("ExecFile(notepad.exe)");
  button.Width = 60;
  button.Height = 20;
  TorvButtonPanel panel;
  panel.Caption = QStringLiteral("<TAG>");
  panel.HHType = QStringLiteral("Related Topics");
  panel.CommandValue = QStringLiteral("MyCommand");
  panel.ButtonValue = QStringLiteral("Related");
  panel.Lines = {QStringLiteral("<OBJECT id=hhctrl>"), QStringLiteral("</OBJECT>")};

  // Through the bytes a page stores, then back by class name.
  for (const rv::TRVControl* control : {static_cast<const rv::TRVControl*>(&button), static_cast<const rv::TRVControl*>(&panel)}) {
    rv::TStoredProperties decoded;
    ASSERT_TRUE(rv::DecodeStoredProperties(rv::EncodeStoredProperties(rv::StoredPropertiesOf(*control)), decoded));
    auto loaded = rv::CreateStoredControl(control->ClassName(), decoded);
    ASSERT_EQ(loaded->ClassName(), control->ClassName());
    EXPECT_EQ(rv::StoredPropertiesOf(*loaded), rv::StoredPropertiesOf(*control));
  }
  // Comparing property sets cannot reveal a field that StoredPropertiesOf leaves out, since it
  // would be absent from both sides. The last checks therefore cast to the real class and read
  // Lines, HHType and Macro directly.
  auto loadedPanel = rv::CreateStoredControl(QStringLiteral("TorvButtonPanel"), rv::StoredPropertiesOf(panel));
  const auto* typed = dynamic_cast<TorvButtonPanel*>(loadedPanel.get());
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->Lines, panel.Lines);
  EXPECT_EQ(typed->HHType, QStringLiteral("Related Topics"));
  auto loadedButton = rv::CreateStoredControl(QStringLiteral("TorvButton"), rv::StoredPropertiesOf(button));
  ASSERT_NE(dynamic_cast<TorvButton*>(loadedButton.get()), nullptr);
  EXPECT_EQ(dynamic_cast<TorvButton*>(loadedButton.get())->Macro, button.Macro);
}

}  // namespace
}  // namespace zeruzi
