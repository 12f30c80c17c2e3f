// dialog_enter_test.cpp
//
// Enter in the anchor and keyword dialogs confirms them, as in any desktop
// dialog: the person types into the first field, presses Enter, and the
// dialog closes accepted. Nothing else is pressed on the way: no HelpID is
// reserved, no topic picker opens.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

#include "common/seam_test.h"
#include "editing/ui/tq_AddKeyword.h"
#include "editing/ui/tq_Bookmarks.h"
#include "editing/ui/tq_EditAnchor.h"
#include "editing/ui/tq_EditKeyword.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

// What the dialogs could have done besides closing.
struct TSideEffects {
  int helpIdsReserved = 0;
  int pickersOpened = 0;
};

struct EnterCase {
  const char* name;
  std::function<std::unique_ptr<QDialog>(TSideEffects&)> make;
  const char* field;  // where the person types before pressing Enter
  QString typed;
};

std::function<int()> Reserving(TSideEffects& effects) {
  return [&effects] { return 100 + ++effects.helpIdsReserved; };
}

class DialogEnterTest : public test::SeamTest {};

TEST_F(DialogEnterTest, EnterConfirmsTheDialog) {
  const EnterCase cases[] = {
      {"Insert Anchor",
       [](TSideEffects& e) { return std::make_unique<TfrmBookmarks>(QStringList{u"Existing"_s}, Reserving(e)); },
       "fldBookmark", u"Step2"_s},
      {"Edit Anchor", [](TSideEffects& e) { return std::make_unique<TfrmEditAnchor>(u"Step"_s, QString(), Reserving(e)); },
       "fldBookmark", u"3"_s},
      {"Add Keyword",
       [](TSideEffects& e) {
         auto dialog = std::make_unique<TfrmAddKeyword>([](const QString&) { return false; }, [&e] {
           ++e.pickersOpened;
           return std::optional<TPickedTopic>(TPickedTopic{u"Install"_s, u"install_cs"_s});
         });
         // The topic is picked first with its button, as a person does.
         QTest::mouseClick(dialog->findChild<QPushButton*>(u"btnPickTopic"_s), Qt::LeftButton);
         e.pickersOpened = 0;
         return dialog;
       },
       "fldKeyword", u"Installing"_s},
      {"Edit Keyword",
       [](TSideEffects&) { return std::make_unique<TfrmEditKeyword>(u"Setup"_s, [] { return QStringList{u"Setup"_s}; }); },
       "fldKeyword", u"s"_s},
  };
  for (const EnterCase& c : cases) {
    SCOPED_TRACE(c.name);
    TSideEffects effects;
    std::unique_ptr<QDialog> dialog = c.make(effects);
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    auto* field = dialog->findChild<QLineEdit*>(QLatin1String(c.field));
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QTest::keyClicks(field, c.typed);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(dialog->result(), int(QDialog::Accepted));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(effects.helpIdsReserved, 0) << "Enter pressed Get HelpID";
    EXPECT_EQ(effects.pickersOpened, 0) << "Enter opened the topic picker";
    if (auto* helpId = dialog->findChild<QLineEdit*>(u"fldHelpID"_s)) { EXPECT_TRUE(helpId->text().isEmpty()); }
  }
}

}  // namespace
}  // namespace zeruzi
