// names_road_test.cpp
//
// Names outside ASCII on the real main window. A person creates a project
// named "Prueba ñ" with File > New Project in a folder named in Cyrillic,
// adds a page titled "Übersicht" and compiles it from the compile window: the
// help file is "Prueba ñ.chm", the finishing message names that file, and
// chmlib finds the contents and index inside with every page they lead to.
// A project whose page still has a context string outside ASCII (as earlier
// imports made them) compiles with a working contents entry once the author
// lets the compile rename it; links and keywords follow the new name.
#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <chm_lib.h>

#include <set>

#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "common/page_document.h"
#include "common/program_settings.h"
#include "common/seam_test.h"
#include "compile/compile_registry.h"
#include "main/outputs.h"
#include "main/settings_wiring.h"
#include "mainwindow/stored_control_classes.h"
#include "mainwindow/tq_main.h"
#include "platform/db/connection.h"
#include "platform/sys/codepage.h"
#include "platform/sys/files.h"
#include "platform/sys/shell.h"
#include "platform/ui/modal.h"
#include "app/charsets.h"
#include "store/property_indexes.h"
#include "store/property_store.h"
#include "store/tq_dm.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

// What chmlib finds in a compiled file.
class TChm {
 public:
  explicit TChm(const QString& file) : chm_(chm_open(QFile::encodeName(file).constData())) {
    if (!chm_) return;
    chm_enumerate(chm_, CHM_ENUMERATE_ALL,
                  [](chmFile*, chmUnitInfo* unit, void* context) {
                    static_cast<std::set<QString>*>(context)->insert(QString::fromUtf8(unit->path));
                    return CHM_ENUMERATOR_CONTINUE;
                  },
                  &entries);
  }
  ~TChm() {
    if (chm_) chm_close(chm_);
  }
  bool Open() const { return chm_ != nullptr; }
  QByteArray Read(const QString& member) const {
    QByteArray data;
    chmUnitInfo unit;
    if (!chm_ || chm_resolve_object(chm_, member.toUtf8().constData(), &unit) != CHM_RESOLVE_SUCCESS) return data;
    data.resize(qsizetype(unit.length));
    data.resize(qsizetype(chm_retrieve_object(chm_, &unit, reinterpret_cast<unsigned char*>(data.data()), 0, unit.length)));
    return data;
  }
  // The member whose name ends with suffix ("" when none).
  QString EndingWith(const QString& suffix) const {
    for (const QString& entry : entries)
      if (entry.endsWith(suffix, Qt::CaseInsensitive)) return entry;
    return {};
  }
  // The names and pages of a contents or index file, as (name, local) pairs.
  QList<QPair<QString, QString>> Sitemap(const QString& member, int codePage) const {
    QList<QPair<QString, QString>> items;
    static const QRegularExpression object(
        uR"re(<param name="Name" value="([^"]*)">\s*<param name="Local" value="([^"]*)">)re"_s);
    for (auto it = object.globalMatch(CodePageToWide(Read(member), codePage)); it.hasNext();) {
      const auto match = it.next();
      items.append({match.captured(1), match.captured(2)});
    }
    return items;
  }
  std::set<QString> entries;

 private:
  chmFile* chm_;
};

// Types text as a keyboard does, one key press with its character after
// another; letters outside ASCII come as the layout's own key ("ñ" on a
// Spanish keyboard), which QTest::keyClicks cannot send.
void TypeText(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() < 128) {
      QTest::keyClick(widget, c.toLatin1());
      continue;
    }
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
  }
  QCoreApplication::processEvents();
}

class NamesRoadTest : public test::SeamTest {
 protected:
  void SetUp() override {
    SeamTest::SetUp();
    ASSERT_TRUE(tmp.isValid());
    test::UsePrivateProgramSettings(tmp.path());
    BO_PROGRAM_CLOSING = false;
    RegisterStoredControlClasses();
    InstallTopicWriters();
    RegisterOutputs(outputs);
    InstallShellLauncher(std::make_shared<RecordingShell>());
    dialogs->Always(TDialogKind::MessageBox, u"IDS_CONFIRM_FOLDERS_NOT_INCLUDED_IN_CHM"_s, Yes());
  }
  void TearDown() override {
    if (window) window->close();
    window.reset();
    InstallShellLauncher(nullptr);
    SeamTest::TearDown();
  }

  // The template as a project in folder, with one page, opened by the window.
  void OpenProject(const QString& folder, const QString& name,
                   const std::function<void(zdb::TADOConnection&)>& change = {}) {
    QDir().mkpath(folder);
    const QString project = folder + u'/' + name + u".mdb"_s;
    ASSERT_TRUE(FileCopy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/Templates/MasterDatabase.mdb"_s, project));
    {
      zdb::TADOConnection db(nullptr, u"fixture"_s);
      db.Open(project);
      db.Execute(u"UPDATE Project SET Project = ?"_s, {name});
      db.Execute(u"DELETE FROM Topics"_s);
      db.Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, HelpID, RV) "
                 "VALUES (1, 0, 1, 'Welcome', 'T', 'Welcome', 10, ?)"_s,
                 {test::PageDocument(u"Welcome."_s)});
      TPropertyStore properties;
      properties.SetItem(ProjectProp::OutputFileName, name);
      properties.SetItem(ProjectProp::HelpTitle, name);
      db.Execute(u"UPDATE Project SET Properties = ?"_s, {properties.ToStoredBytes()});
      if (change) change(db);
      db.Close();
    }
    IniWriteString(plIni.IniFile, u"IDE"_s, u"LastProject"_s, project);
    window = std::make_unique<TfrmMain>();
    InstallSettingsDialogs(*window);
    window->UseOutputs(outputs);
    window->show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(dm->ProjectFile(), project);
  }

  // Project > Compile, the HTML Help button, OK; the finishing message's text ("" when none).
  QString Compile() {
    dialogs->ExpectForm(u"TfrmCompile"_s, [](QDialog& d) {
      QTest::mouseClick(d.findChild<QToolButton*>(u"btnHtmlHelp"_s), Qt::LeftButton);
      QTest::mouseClick(d.findChild<QPushButton*>(u"btnOK"_s), Qt::LeftButton);
      const int result = d.result();
      return result == 0 ? int(mrCancel) : result;
    });
    dialogs->Expect(TDialogKind::MessageBox, u"IDS_COMPILE_FINISHED"_s, Ok());
    const size_t before = dialogs->Shown().size();
    window->Action(u"mnuCompile"_s)->trigger();
    for (size_t i = before; i < dialogs->Shown().size(); ++i)
      if (dialogs->Shown()[i].request.textKey == u"IDS_COMPILE_FINISHED"_s) return dialogs->Shown()[i].request.text;
    return {};
  }

  // Every contents entry leads to a page of the file; the names the contents
  // show, in order.
  static QStringList ContentsShown(const TChm& chm, int codePage) {
    QStringList names;
    const QString hhc = chm.EndingWith(u".hhc"_s);
    EXPECT_FALSE(hhc.isEmpty()) << "no contents file inside";
    for (const auto& [name, local] : chm.Sitemap(hhc, codePage)) {
      EXPECT_TRUE(chm.entries.count(u'/' + local)) << local.toStdString() << " is not in the file";
      names << name;
    }
    return names;
  }

  // The first value a query gives on the open project.
  static QVariant Scalar(const QString& sql) {
    QVariant value;
    dm->db->ForEachRow(sql, {}, [&value](const QVector<QVariant>& row) {
      if (!value.isValid() && !row.isEmpty()) value = row[0];
    });
    return value;
  }

  QTemporaryDir tmp;
  TOutputRegistry outputs;
  std::unique_ptr<TfrmMain> window;
};

TEST_F(NamesRoadTest, ANewProjectNamedOutsideAsciiCompilesToAHelpFileOfThatName) {
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  OpenProject(tmp.path() + u"/start"_s, u"Start"_s);
  const QString folder = tmp.path() + u"/Прoект/Prueba ñ"_s;
  dialogs->ExpectForm(u"TfrmNewProject"_s, [&folder](QDialog& d) {
    auto* name = d.findChild<QLineEdit*>(u"fldProjectName"_s);
    auto* place = d.findChild<QLineEdit*>(u"fldProjectDir"_s);
    name->setFocus();
    TypeText(name, u"Prueba ñ"_s);
    place->setFocus();
    place->selectAll();
    TypeText(place, folder);
    QTest::mouseClick(d.findChild<QPushButton*>(u"btnOK"_s), Qt::LeftButton);
    return d.result();
  });
  window->Action(u"mnuFileNewProject"_s)->trigger();
  QCoreApplication::processEvents();
  ASSERT_EQ(dm->ProjectFile(), folder + u"/Prueba ñ.mdb"_s) << Dump(dialogs->Shown());

  // A page the author adds and titles "Übersicht".
  dialogs->ExpectForm(u"TfrmAddTopic"_s, [](QDialog& d) {
    QTest::mouseClick(d.findChild<QToolButton*>(u"btnTopic"_s), Qt::LeftButton);
    auto* title = d.findChild<QLineEdit*>(u"fldTitle"_s);
    title->setFocus();
    title->selectAll();
    TypeText(title, u"Übersicht"_s);
    QTest::mouseClick(d.findChild<QPushButton*>(u"btnOK"_s), Qt::LeftButton);
    return d.result();
  });
  window->Action(u"mnuAddTopicHeading"_s)->trigger();
  QCoreApplication::processEvents();

  const QString finished = Compile();
  ASSERT_FALSE(finished.isEmpty()) << Dump(dialogs->Shown());
  const QString chm = folder + u"/HtmlHelp/Prueba ñ.chm"_s;
  ASSERT_TRUE(QFileInfo(chm).isFile()) << QDir(folder + u"/HtmlHelp"_s).entryList().join(u' ').toStdString();
  EXPECT_TRUE(finished.contains(u"Prueba ñ.chm"_s)) << finished.toStdString();
  // The new project's help has a language, and the compiled file names it (a
  // viewer such as kchmviewer refuses a file without one).
  const QString language = dm->GetProjectProperty(ProjectProp::HelpLanguage);
  EXPECT_FALSE(language.isEmpty());
  QFile hhp(folder + u"/HtmlHelp/Prueba ñ.hhp"_s);
  ASSERT_TRUE(hhp.open(QIODevice::ReadOnly));
  const QByteArray written = hhp.readAll();
  EXPECT_TRUE(written.contains("\r\nLanguage=" + LanguageNameToLanguageCode(language).toUtf8() + ' ' + language.toUtf8() +
                               "\r\n"))
      << written.constData();
  TChm help(chm);
  ASSERT_TRUE(help.Open());
  EXPECT_TRUE(ContentsShown(help, 1252).contains(u"Übersicht"_s));
  const QString hhk = help.EndingWith(u".hhk"_s);
  ASSERT_FALSE(hhk.isEmpty()) << "no index file inside";
  bool keyword = false;
  for (const auto& [name, local] : help.Sitemap(hhk, 1252)) {
    EXPECT_TRUE(help.entries.count(u'/' + local)) << local.toStdString();
    keyword = keyword || name == u"Übersicht"_s;
  }
  EXPECT_TRUE(keyword);
  // Nothing the compile made for the compiler is left beside the author's files.
  for (const QString& name : QDir(folder + u"/HtmlHelp"_s).entryList(QDir::Files | QDir::Hidden))
    EXPECT_FALSE(name.startsWith(u'.') || name.startsWith(u"Prueba n"_s)) << name.toStdString();
}

// A page whose context string holds "Ü" (an earlier import named it after
// its file): the compile asks to rename it, the contents entry and the link
// to it work in the compiled file, and the link and keyword rows follow.
TEST_F(NamesRoadTest, AContextStringOutsideAsciiIsRenamedSoTheContentsAndLinksWork) {
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  OpenProject(tmp.path() + u"/guide"_s, u"Guide"_s, [](zdb::TADOConnection& db) {
    db.Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, HelpID, RV) "
               "VALUES (2, 0, 2, 'Übersicht', 'T', 'Übersicht', 11, ?)"_s,
               {test::PageDocument(u"Overview."_s)});
    db.Execute(u"DELETE FROM Keys"_s);
    db.Execute(u"DELETE FROM KeysTopics"_s);
    db.Execute(u"INSERT INTO Keys (ID, ParentID, Sequence, Keyword) VALUES (1, 0, 1, 'Übersicht')"_s);
    db.Execute(u"INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES ('Übersicht', 'Übersicht', 'x')"_s);
    db.Execute(u"INSERT INTO Links (LinkToCS, LinkType, LinkFromCS, HtmlPopupWidth) VALUES ('Übersicht', 'T', 'Welcome', 0)"_s);
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_RENAME_CONTEXT_STRINGS_OUTSIDE_ASCII"_s, Yes());
  ASSERT_FALSE(Compile().isEmpty()) << Dump(dialogs->Shown());
  bool asked = false;
  for (const auto& shown : dialogs->Shown())
    if (shown.request.textKey == u"IDS_RENAME_CONTEXT_STRINGS_OUTSIDE_ASCII"_s)
      asked = shown.request.text.contains(u"Übersicht \u2192 Ubersicht"_s);
  EXPECT_TRUE(asked) << Dump(dialogs->Shown());

  TChm help(QFileInfo(dm->ProjectFile()).absolutePath() + u"/HtmlHelp/Guide.chm"_s);
  ASSERT_TRUE(help.Open());
  EXPECT_EQ(ContentsShown(help, 1252), (QStringList{u"Welcome"_s, u"Übersicht"_s}));
  EXPECT_TRUE(help.entries.count(u"/Ubersicht.html"_s));
  // The title stays as the author wrote it; the rows that named the page follow.
  EXPECT_EQ(Scalar(u"select Title from Topics where ID = 2"_s).toString(), u"Übersicht"_s);
  EXPECT_EQ(Scalar(u"select ContextString from Topics where ID = 2"_s).toString(), u"Ubersicht"_s);
  EXPECT_EQ(Scalar(u"select LinkToCS from Links"_s).toString(), u"Ubersicht"_s);
  EXPECT_EQ(Scalar(u"select ContextString from KeysTopics"_s).toString(), u"Ubersicht"_s);
}

}  // namespace
}  // namespace zeruzi
