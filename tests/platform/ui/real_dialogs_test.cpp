// real_dialogs_test.cpp
//
// The real message box behind the seam, answered from inside its own event
// loop: a zero timer finds the open box and presses a button, so nothing
// waits for a user.
#include "platform/ui/real_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "common/seam_test.h"

using namespace Qt::StringLiterals;

namespace zeruzi {
namespace {

struct TSeen {
  QStringList buttons;
  QString defaultButton;
  QString escapeButton;
  QString title;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Presses the button whose text is pressText (or the escape button when empty)
// once the box is open, and notes what the box looked like.
int RunAndPress(TDialogRequest& request, const QString& pressText, TSeen& seen) {
  QTimer::singleShot(0, qApp, [&seen, pressText] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      ADD_FAILURE() << "no message box open";
      return;
    }
    seen.title = box->windowTitle();
    seen.icon = box->icon();
    for (QAbstractButton* b : box->buttons()) seen.buttons.append(b->text().remove(u'&'));
    seen.buttons.sort();
    if (box->defaultButton()) seen.defaultButton = box->defaultButton()->text().remove(u'&');
    if (box->escapeButton()) seen.escapeButton = box->escapeButton()->text().remove(u'&');
    QAbstractButton* target = box->escapeButton();
    for (QAbstractButton* b : box->buttons())
      if (b->text().remove(u'&') == pressText) target = b;
    target->click();
  });
  return ShowRealDialog(request).result;
}

TEST(RealMessageBox, ButtonsFromTheFlagsAndTheirResults) {
  struct Case {
    const char* name;
    int flags;
    QString press;
    int result;
    QStringList buttons;
    QString defaultButton, escapeButton;
  };
  const Case cases[] = {
      {"OK", MB_OK | MB_ICONWARNING, u"OK"_s, mrOk, {u"OK"_s}, u"OK"_s, u"OK"_s},
      {"OK/Cancel, cancel", MB_OKCANCEL, u"Cancel"_s, mrCancel, {u"Cancel"_s, u"OK"_s}, u"OK"_s, u"Cancel"_s},
      {"Yes/No, yes", MB_YESNO, u"Yes"_s, mrYes, {u"No"_s, u"Yes"_s}, u"Yes"_s, u"No"_s},
      {"Yes/No, escape", MB_YESNO | MB_DEFBUTTON2, QString(), mrNo, {u"No"_s, u"Yes"_s}, u"No"_s, u"No"_s},
      {"Yes/No/Cancel, no", MB_YESNOCANCEL | MB_ICONQUESTION, u"No"_s, mrNo, {u"Cancel"_s, u"No"_s, u"Yes"_s}, u"Yes"_s,
       u"Cancel"_s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TDialogRequest request;
    request.kind = TDialogKind::MessageBox;
    request.caption = u"Please Confirm"_s;
    request.text = u"Go on?"_s;
    request.flags = c.flags;
    TSeen seen;
    EXPECT_EQ(RunAndPress(request, c.press, seen), c.result);
    EXPECT_EQ(seen.buttons, c.buttons);
    EXPECT_EQ(seen.defaultButton, c.defaultButton);
    EXPECT_EQ(seen.escapeButton, c.escapeButton);
    EXPECT_EQ(seen.title, u"Please Confirm"_s);
  }
}

TEST(RealMessageBox, IconsFromTheFlags) {
  struct Case { int flags; QMessageBox::Icon icon; };
  const Case cases[] = {{MB_ICONERROR, QMessageBox::Critical}, {MB_ICONQUESTION, QMessageBox::Question},
                        {MB_ICONWARNING, QMessageBox::Warning}, {MB_ICONINFORMATION, QMessageBox::Information},
                        {MB_OK, QMessageBox::NoIcon}};
  for (const auto& c : cases) {
    TDialogRequest request;
    request.flags = c.flags;
    TSeen seen;
    RunAndPress(request, u"OK"_s, seen);
    EXPECT_EQ(seen.icon, c.icon) << c.flags;
  }
}

TEST(RealMessageBox, PlainMessageHasTheProgramTitleAndOk) {
  TDialogRequest request;
  request.kind = TDialogKind::PlainMessage;
  request.flags = MB_YESNO;  // ignored: a plain message only has OK
  request.text = u"Done."_s;
  TSeen seen;
  EXPECT_EQ(RunAndPress(request, u"OK"_s, seen), mrOk);
  EXPECT_EQ(seen.buttons, QStringList{u"OK"_s});
  EXPECT_EQ(seen.title, u"Zeruzi"_s);
}

// Closing the box gives the keyboard back to the window that asked, also where
// no window manager does it: that window's shortcut keys work at once.
TEST(RealMessageBox, TheOwnerIsActiveAgainWhenTheBoxCloses) {
  QWidget owner;
  owner.resize(200, 100);
  owner.show();
  owner.activateWindow();
  QApplication::setActiveWindow(&owner);
  ASSERT_EQ(QApplication::activeWindow(), &owner);
  TDialogRequest request;
  request.kind = TDialogKind::MessageBox;
  request.text = u"Select some text first."_s;
  request.flags = MB_OK | MB_ICONINFORMATION;
  request.owner = &owner;
  TSeen seen;
  EXPECT_EQ(RunAndPress(request, u"OK"_s, seen), mrOk);
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), &owner);
}

}  // namespace
}  // namespace zeruzi
