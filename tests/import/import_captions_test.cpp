// import_captions_test.cpp
//
// The import dialogs as a person reads them: on no page of the project
// register, the page import or the referenced-page wizard do two controls
// show the same caption. With ZERUZI_SHOT_DIR set, pictures of every page are
// saved there for a person to look at.
#include <QDialog>

#include "app/ui_texts.h"
#include "common/dialog_captions.h"
#include "import/tq_add_referenced_page.h"
#include "import/tq_import_pages_form.h"
#include "import/tq_project_register.h"
#include "import_fixture.h"
#include "platform/ui/modal.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

class ImportCaptions : public ImportTest {
 protected:
  void Look(QDialog& form, const QString& name, const QString& shot, const QString& language) {
    dialogs->ExpectForm(name, [shot, language](QDialog& d) {
      const QStringList english = EnglishLeft(d, language);
      EXPECT_TRUE(english.isEmpty()) << english.join(u'\n').toStdString();
      const QStringList shared = SharedCaptions(d);
      EXPECT_TRUE(shared.isEmpty()) << shared.join(u'\n').toStdString();
      const QStringList clipped = ClippedCaptions(d);
      EXPECT_TRUE(clipped.isEmpty()) << clipped.join(u'\n').toStdString();
      SaveDialogShots(d, shot);
      return int(mrCancel);
    });
    ExecModal(form, name);
  }
};

TEST_F(ImportCaptions, NoPageOfTheImportDialogsShowsOneCaptionTwice) {
  AddPage(b, u"one"_s, "1");
  OpenA();
  Register(b);
  for (const QString& language : UILanguageNames()) {
    SCOPED_TRACE(language.toStdString());
    UseUILanguage(language);
    {
      TfrmProjectRegister form(*module, *second);
      Look(form, u"frmProjectRegister"_s, ShotName(u"project_register"_s, language), language);
    }
    {
      TfrmImportPages form(*module);
      Look(form, u"frmImportPages"_s, ShotName(u"import_pages"_s, language), language);
    }
    {
      TfrmAddReferencedPage form(*module, true, 0);
      Look(form, u"frmAddReferencedPage"_s, ShotName(u"add_referenced_page"_s, language), language);
    }
  }
  UseUILanguage(u"English"_s);
}

}  // namespace
}  // namespace zeruzi::test
