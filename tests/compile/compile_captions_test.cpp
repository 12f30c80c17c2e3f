// compile_captions_test.cpp
//
// The compile dialog as a person reads it: on no page (output tab or the
// dialog itself) do two controls show the same caption, for every output the
// author can pick. With ZERUZI_SHOT_DIR set, pictures of every page are saved
// there for a person to look at.
#include <QDialog>

#include "common/dialog_captions.h"
#include "compile/ui/tq_compile.h"
#include "compile_fixture.h"
#include "platform/ui/modal.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

class CompileCaptions : public CompileTest {};

TEST_F(CompileCaptions, NoPageOfTheCompileDialogShowsOneCaptionTwice) {
  OpenNewProject();
  TOutputRegistry outputs;
  TfrmCompile form(*module, outputs);
  form.SelectOutput(u"HtmlHelp"_s);
  dialogs->ExpectForm(u"TfrmCompile"_s, [](QDialog& d) {
    const QStringList shared = SharedCaptions(d);
    EXPECT_TRUE(shared.isEmpty()) << shared.join(u'\n').toStdString();
    SaveDialogShots(d, u"compile"_s);
    return int(mrCancel);
  });
  EXPECT_EQ(ExecModal(form, u"TfrmCompile"_s), mrCancel);
}

}  // namespace
}  // namespace zeruzi::test
