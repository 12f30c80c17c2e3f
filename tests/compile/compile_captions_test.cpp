// compile_captions_test.cpp
//
// The compile dialog as a person reads it: on no page (output tab or the
// dialog itself) do two controls show the same caption or a clipped one, for
// every output the author can pick, in every UI language. With ZERUZI_SHOT_DIR set, pictures of every page are saved
// there for a person to look at.
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QStackedWidget>

#include <algorithm>

#include "app/ui_texts.h"
#include "common/dialog_captions.h"
#include "compile/ui/tq_compile.h"
#include "compile_fixture.h"
#include "platform/ui/modal.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

class CompileCaptions : public CompileTest {};

// In every UI language, where no caption may be clipped either.
TEST_F(CompileCaptions, NoPageOfTheCompileDialogShowsOneCaptionTwice) {
  OpenNewProject();
  TOutputRegistry outputs;
  for (const QString& language : UILanguageNames()) {
    SCOPED_TRACE(language.toStdString());
    UseUILanguage(language);
    TfrmCompile form(*module, outputs);
    form.SelectOutput(u"HtmlHelp"_s);
    dialogs->ExpectForm(u"TfrmCompile"_s, [&language](QDialog& d) {
      const QStringList shared = SharedCaptions(d);
      EXPECT_TRUE(shared.isEmpty()) << shared.join(u'\n').toStdString();
      const QStringList clipped = ClippedCaptions(d);
      EXPECT_TRUE(clipped.isEmpty()) << clipped.join(u'\n').toStdString();
      const QStringList english = EnglishLeft(d, language);
      EXPECT_TRUE(english.isEmpty()) << english.join(u'\n').toStdString();
      SaveDialogShots(d, ShotName(u"compile"_s, language));
      return int(mrCancel);
    });
    EXPECT_EQ(ExecModal(form, u"TfrmCompile"_s), mrCancel);
  }
  UseUILanguage(u"English"_s);
}

// Every output page stacks its controls from the top, a field's label right
// above its field: a page with few controls (the .HLP one) must not spread
// them over the dialog's height.
TEST_F(CompileCaptions, EveryOutputPageKeepsItsControlsTogether) {
  OpenNewProject();
  TOutputRegistry outputs;
  TfrmCompile form(*module, outputs);
  form.SelectOutput(u"WinHelp"_s);
  dialogs->ExpectForm(u"TfrmCompile"_s, [&form](QDialog& d) -> int {
    QStackedWidget& pages = *form.pcNav;
    for (int p = 0; p < pages.count(); ++p) {
      pages.setCurrentIndex(p);
      QWidget& page = *pages.widget(p);
      QCoreApplication::processEvents();
      QList<QRect> boxes;
      for (QWidget* w : page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisible()) boxes << w->geometry();
      std::sort(boxes.begin(), boxes.end(), [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
      EXPECT_FALSE(boxes.isEmpty()) << page.objectName().toStdString();
      if (boxes.isEmpty()) continue;
      int bottom = boxes.front().bottom();
      for (const QRect& box : boxes) {
        EXPECT_LE(box.top() - bottom, 16) << page.objectName().toStdString() << " a gap above the control at y "
                                          << box.top();
        bottom = std::max(bottom, box.bottom());
      }
      if (p == 0) {
        const QList<QLabel*> labels = page.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        const QWidget* field = page.findChild<QWidget*>(u"fldHlpFileName"_s);
        EXPECT_NE(field, nullptr);
        if (!field) continue;
        // "File name:" is the label just above the field.
        bool labelAbove = false;
        for (const QLabel* l : labels)
          if (l->text().startsWith(u"File name"_s, Qt::CaseInsensitive))
            labelAbove = field->geometry().top() - l->geometry().bottom() <= 12;
        EXPECT_TRUE(labelAbove);
      }
    }
    SaveDialogShots(d, u"compile-pages"_s);
    return int(mrCancel);
  });
  EXPECT_EQ(ExecModal(form, u"TfrmCompile"_s), mrCancel);
}

}  // namespace
}  // namespace zeruzi::test
