// tr_xml_window_test.cpp
//
// The XML exchange commands of the translation mode in the real main window
// on the demo project with a French translation made for the test: the
// translated page's "Export to XML" and "Import from XML" of the editors'
// shortcut menu (a page comes back as it was written; a file without the
// root "topic" is refused and changes nothing), the contents titles of the
// navigation list's shortcut menu (values with "&" and "<" taken, another
// language's file refused) and the strings tab's text file export.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <functional>

#include "app/tntpxedit.h"
#include "app/tq_smallforms.h"
#include "common/demo_french.h"
#include "common/demo_window_test.h"
#include "mainwindow/tq_main_translation_pages.h"
#include "platform/db/connection.h"
#include "platform/richview/rvdata.h"
#include "platform/ui/scripted_responder.h"
#include "store/tq_dm.h"
#include "translation/store/tr_language_create.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// The tests drive the real menus and buttons, queue the answers to the dialogs beforehand in
// "dialogs", and then compare the editor, the files and the databases. A test that needs French
// calls OpenWithFrench first, because trDb and pages hold nothing useful before it.
class TrXmlWindow : public DemoWindowTest {
 protected:
  const QString language = u"French"_s;
  // Path of the translation database, taken from the result of AddTranslationLanguage; empty until
  // OpenWithFrench has run.
  QString trDb;
  // Borrowed from the window and valid only once the translations tab has been shown; the fixture
  // never deletes it.
  TTrPageViews* pages = nullptr;

  void SetUp() override {
    // Set before the base SetUp so that code started from there already finds the variable.
    qputenv("ZERUZI_PROGRAM_DATA_DIR", QByteArray(ZERUZI_PROGRAM_DATA_DIR));
    DemoWindowTest::SetUp();
  }

  // Builds a fresh French translation, edits its database directly and only then loads it into the
  // window. The ASSERT macros need a void function and leave only this helper, not the test that
  // called it.
  void OpenWithFrench(const std::function<void(zdb::TADOConnection&)>& prepare = {}) {
    Open();
    // The new language has the same name as the French that comes with the demo project, so that
    // one has to go first.
    RemoveShippedFrench(*dm);
    TNewTrLanguage request;
    request.language = language;
    request.lid = u"0x040c"_s;
    const TTrAddResult added = AddTranslationLanguage(*dm, request);
    ASSERT_TRUE(added.ok) << added.message.toStdString();
    trDb = added.databasePath;
    {
      // A connection of its own, closed before the language is loaded, so that the window reads
      // the edited rows and not the ones it would have had to refresh.
      zdb::TADOConnection c(nullptr, u"prepare"_s);
      c.Open(trDb);
      // Gives known starting values: a topic titled "Welcome" becomes "FR Welcome" with status 0.
      // The page test looks for the "FR " prefix in the exported file, and the contents test
      // expects the import to move the status from 0 to 1.
      c.Execute(u"UPDATE TranslatedTopics SET StatusIndex = 0, TranslatedTitle = 'FR ' || OriginalTitle"_s);
      // Runs after the topics are set and before anything is loaded, so a test can plant its own
      // rows, as PlantStrings does.
      if (prepare) prepare(c);
      c.Close();
    }
    dm->mw.fldTrLanguage = language;
    dm->Hooks.LoadTranslationLanguage(language);
    window->pcMain->setCurrentWidget(window->tsTranslations);
    QCoreApplication::processEvents();
    // Read only after the tab has been made current and the pending events have run; the checks
    // below confirm that the pages and their documents are there.
    pages = window->TrPages;
    ASSERT_NE(pages, nullptr);
    ASSERT_TRUE(pages->Core && pages->Core->BO_TR_DOCS_LOADED);
  }

  // Runs one query against the translation database on disk, so it sees what was stored and not
  // what an editor still holds. The values fill the "?" marks in order.
  QVariant TrScalar(const QString& sql, const QVariantList& values = {}) { return ScalarIn(trDb, sql, values); }
  int ShownTopic() const { return pages->Core->I_CURRENTLY_LOADED_TR_TOPIC_ID; }
  // The raw bytes of the stored body, for telling whether a page was written again; TrBodyText
  // gives the text in the editor instead.
  QByteArray Stored(int id) {
    return TrScalar(u"select RVTranslation from TranslatedTopics where ID = ?"_s, {id}).toByteArray();
  }
  QString TrBodyText() const { return pages->rvTrScroll.RVData()->GetPlainText(); }

  void TypeIntoBody(const QString& text) {
    // The click gives the editor the focus; where it lands in the text does not matter, since
    // Ctrl+End then moves the caret to the end and the text is always appended.
    QTest::mouseClick(pages->rvTrScrollView->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QTest::keyClick(pages->rvTrScrollView, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(pages->rvTrScrollView, text);
    QCoreApplication::processEvents();
  }

  // The shortcut menu of the translated body as a right click prepares it.
  QMenu* EditorMenu() {
    QMenu* menu = pages->popTrRv;
    EXPECT_NE(menu, nullptr);
    // Emitting the signal by hand runs the slots that prepare the entries without opening a popup
    // that would wait for the user.
    emit menu->aboutToShow();
    return menu;
  }
};

TEST_F(TrXmlWindow, APageExportedAndImportedThroughTheMenuComesBackUnchanged) {
  OpenWithFrench();
  const int id = ShownTopic();
  ASSERT_GT(id, 0);
  TypeIntoBody(u"Bonjour & <adieu>"_s);
  // The reference for both comparisons further down: right after the import, and after the page is
  // loaded again.
  const QString written = TrBodyText();
  ASSERT_TRUE(written.contains(u"Bonjour & <adieu>"_s));

  const QString file = tmp.path() + u"/page"_s;  // no dot: ".xml" is added
  // Answers are queued before the action is triggered, because the dialog comes up while trigger()
  // is still running.
  dialogs->Expect(TDialogKind::SaveFile, u"SaveDialog1"_s, Path(file));
  QMenu* menu = EditorMenu();
  QAction* exportPage = menu->findChild<QAction*>(u"mnuPopTrExportToXML"_s);
  ASSERT_NE(exportPage, nullptr);
  EXPECT_EQ(menu->actions().first(), exportPage);  // the XML commands head the menu
  exportPage->trigger();
  ASSERT_TRUE(QFile::exists(file + u".xml"_s));
  QFile xml(file + u".xml"_s);
  ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
  const QByteArray bytes = xml.readAll();
  for (const char* part : {"<topic", "language=\"French\"", "translatedtitle=\"FR ", "<helptextnonscroll", "<helptextscroll"})
    EXPECT_TRUE(bytes.contains(part)) << part;

  // The page is changed and stored, then the file brings it back.
  TypeIntoBody(u" plus tard"_s);
  // Storing the changed page first gives the import something different to overwrite in the
  // database, not just in the editor.
  ASSERT_TRUE(pages->SaveShown(true));
  const QByteArray changed = Stored(id);
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(file + u".xml"_s));
  EditorMenu()->findChild<QAction*>(u"mnuPopTrImportFromXML"_s)->trigger();
  EXPECT_EQ(TrBodyText(), written);
  EXPECT_NE(Stored(id), changed);  // stored without a question
  EXPECT_FALSE(pages->Core->Modified());
  // With no topic marked as loaded, LoadTopic has to fetch the page again, so the last comparison
  // covers the stored body and not text left in the editor.
  pages->Core->I_CURRENTLY_LOADED_TR_TOPIC_ID = -1;
  ASSERT_TRUE(pages->Core->LoadTopic(id));
  EXPECT_EQ(TrBodyText(), written);
  // An answer still waiting here would mean that an expected dialog never came up.
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
}

TEST_F(TrXmlWindow, WithoutALanguageTheXmlCommandsAreOfferedDisabled) {
  Open();
  DeleteTheDemoLanguage();
  window->pcMain->setCurrentWidget(window->tsTranslations);
  QCoreApplication::processEvents();
  ASSERT_NE(window->TrPages, nullptr);
  for (const char* menuName : {"popTrRv", "popTrT", "popTrS", "popTrI", "popTrDoc"}) {
    auto* menu = window->findChild<QMenu*>(QString::fromLatin1(menuName));
    ASSERT_NE(menu, nullptr) << menuName;
    emit menu->aboutToShow();
    // Only entries with "XML" in their object name, such as mnuPopTrExportToXML, are checked; the
    // other entries of these menus may be in any state.
    for (QAction* action : menu->actions())
      if (action->objectName().contains(u"XML"_s)) { EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString(); }
  }
}

TEST_F(TrXmlWindow, APageFileWithoutTheRootIsRefusedAndChangesNothing) {
  OpenWithFrench();
  const int id = ShownTopic();
  const QString before = TrBodyText();
  const QByteArray stored = Stored(id);
  // Three ways to fail with the same message: the scroll part under a wrong root, the right root
  // without a scroll part, and a file of zero bytes. So a root "topic" alone is not enough for an
  // import.
  const struct {
    const char* name;
    QByteArray content;
  } cases[] = {
      {"other.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<page><helptextscroll/></page>\n"},
      {"noscroll.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<topic project=\"x\"><helptextnonscroll/></topic>\n"},
      {"empty.xml", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = tmp.filePath(QString::fromLatin1(c.name));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(c.content);
    // Closing flushes the content to disk before the import opens the file by its name.
    out.close();
    dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(file));
    dialogs->Expect(TDialogKind::MessageBox, u"IDS_THIS_FILE_IS_NOT_OUR_XML"_s, Ok());
    EditorMenu()->findChild<QAction*>(u"mnuPopTrImportFromXML"_s)->trigger();
    EXPECT_EQ(TrBodyText(), before);
    EXPECT_EQ(Stored(id), stored);
    EXPECT_FALSE(pages->Core->Modified());
  }
  // A name that does not exist is said so.
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(tmp.filePath(u"missing.xml"_s)));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_FILE_DOES_NOT_EXIST"_s, Ok());
  EditorMenu()->findChild<QAction*>(u"mnuPopTrImportFromXML"_s)->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
}

TEST_F(TrXmlWindow, ContentsTitlesGoOutAndComeBackThroughTheListMenu) {
  OpenWithFrench();
  const QString file = tmp.filePath(u"contents.xml"_s);
  dialogs->Expect(TDialogKind::SaveFile, u"SaveDialog1"_s, Path(file));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_XML_EXPORTED_OK"_s, Ok());
  Item("mnuTrExportToXML")->trigger();
  QFile in(file);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  QString text = QString::fromUtf8(in.readAll());
  in.close();
  // The lowest ID picks the same topic on each run without tying the test to a fixed number.
  const int id = TrScalar(u"select min(ID) from TranslatedTopics"_s).toInt();
  const QString title = TrScalar(u"select TranslatedTitle from TranslatedTopics where ID = ?"_s, {id}).toString();
  // The id is filled in before the title, so a "%1" inside a title would not be taken for a
  // placeholder. For ID 1 and "FR Welcome" the line is <contentsentry id="1">FR
  // Welcome</contentsentry>.
  const QString entry = u"<contentsentry id=\"%1\">%2</contentsentry>"_s.arg(id).arg(title);
  ASSERT_TRUE(text.contains(entry)) << text.toStdString();
  // "&" and "<" go into the file unescaped, which a strict XML parser would reject; the import has
  // to take them literally.
  text.replace(entry, u"<contentsentry id=\"%1\">Titre & <neuf></contentsentry>"_s.arg(id));
  // Truncating matters when the new text is shorter than the old one, whose tail would otherwise
  // stay at the end of the file.
  ASSERT_TRUE(in.open(QIODevice::WriteOnly | QIODevice::Truncate));
  in.write(text.toUtf8());
  in.close();

  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(file));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_XML_IMPORTED_OK"_s, Ok());
  Item("mnuTrImportFromXML")->trigger();
  EXPECT_EQ(TrScalar(u"select TranslatedTitle from TranslatedTopics where ID = ?"_s, {id}).toString(), u"Titre & <neuf>"_s);
  // OpenWithFrench set every topic to status 0, so the 1 comes from the import.
  EXPECT_EQ(TrScalar(u"select StatusIndex from TranslatedTopics where ID = ?"_s, {id}).toInt(), 1);
  TVNode* node = pages->vtTrT->Model().FindNodeByTableID(id);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->Data.Title, u"Titre & <neuf>"_s);  // the list shows the imported title

  // The same file under another language's name is refused.
  text.replace(u"language=\"French\""_s, u"language=\"German\""_s);
  ASSERT_TRUE(in.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // The title changes along with the language; with the old title in the file, an import that went
  // through would look the same as a refused one.
  in.write(text.replace(u"Titre & <neuf>"_s, u"Anders"_s).toUtf8());
  in.close();
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(file));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_XML_FILE_NOT_FOR_THIS_LANGUAGE"_s, Ok());
  Item("mnuTrImportFromXML")->trigger();
  EXPECT_EQ(TrScalar(u"select TranslatedTitle from TranslatedTopics where ID = ?"_s, {id}).toString(), u"Titre & <neuf>"_s);
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
}

// Two strings: one red, one green; the translations hold "&" and "<".
void PlantStrings(zdb::TADOConnection& c) {
  // Clears the table so that the IDs 1 and 2 are free and the tests see exactly these two rows.
  c.Execute(u"DELETE FROM TranslatedStrings"_s);
  c.Execute(u"INSERT INTO TranslatedStrings (ID, TrLanguage, StatusIndex, StringID, OriginalString, TranslatedString) "
            "VALUES (1, 'French', 2, 'MSG_OK', 'Good', 'Bien'), (2, 'French', 0, 'MSG_AND', 'This & that', 'Ceci & <cela>')"_s);
}

TEST_F(TrXmlWindow, TheStringsTabExportsTheTranslatedStrings) {
  OpenWithFrench(PlantStrings);
  const QString file = tmp.filePath(u"strings.txt"_s);
  // The export asks for its path in a form of the application, so the answer is a function that
  // fills in the field and returns the button. The cast inside relies on the form name given here.
  dialogs->ExpectForm(u"TfrmGetResponse"_s, [&](QDialog& form) {
    static_cast<TfrmGetResponse&>(form).editText->setText(file);
    return mrOk;
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_STRINGS_EXPORTED_OK"_s, Ok());
  auto* button = window->findChild<QToolButton*>(u"btnExportStrings"_s);
  ASSERT_NE(button, nullptr);
  button->click();
  QFile in(file);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray bytes = in.readAll();
  // The file must begin with FF FE, the byte order mark of little-endian UTF-16.
  ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
  // Skips the two bytes of the mark and turns the remaining bytes into 16-bit units: 26 bytes in
  // the file make 12 characters.
  const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
  EXPECT_TRUE(text.contains(u"MSG_OK=Bien\r\n"_s)) << text.toStdString();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());

  // A pattern without the identifier stops the export before the file is touched.
  in.close();
  // The file of the first export has to be gone, or its presence at the end would say nothing
  // about the second one.
  QFile::remove(file);
  // Replaces the pattern for exported lines with one that holds the string but not its identifier.
  dm->SetProjectProperty(57, u"[STRING]:"_s);
  dialogs->ExpectForm(u"TfrmGetResponse"_s, [](QDialog&) { return mrOk; });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_STRINGS_NEED_STRINGID"_s, Ok());
  button->click();
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
}

TEST_F(TrXmlWindow, TheStringsTabReadsAStringsFileIntoTheProjectStrings) {
  OpenWithFrench();
  // Returns the full path. The file is closed when "out" goes out of scope, so it is complete
  // before the import reads it. EXPECT is used because an ASSERT would return without a value.
  const auto write = [&](const char* name, const QByteArray& bytes) {
    const QString file = tmp.filePath(QString::fromLatin1(name));
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return file;
  };
  QByteArray unicode("\xFF\xFE", 2);
  // Three cases in one file: a value that itself contains "=", a line without a delimiter, and a
  // normal line after it that must still be read.
  const QString lines = u"MSG_OK=A=B\r\nno delimiter\r\nMSG_NEW=Neu\r\n"_s;
  // Each UTF-16 unit takes two bytes, so "MSG_OK=A=B" with its line end, 12 units, adds 24 bytes.
  unicode.append(reinterpret_cast<const char*>(lines.utf16()), lines.size() * 2);
  const struct {
    const char* name;
    QByteArray bytes;
    const char* message;
  } cases[] = {
      {"unicode.txt", unicode, "IDS_MSG_FILE_READ_IN_OK"},
      {"ansi.txt", "MSG_EIGHT=bit\r\n", "The text file needs to be in Unicode format"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = write(c.name, c.bytes);
    // The question is expected only when the project already has strings. It is asked anew in each
    // pass, and by the second one the first file has filled the table.
    if (Scalar(u"select count(*) from Strings"_s).toInt() > 0)
      dialogs->ExpectForm(u"TfrmCheckBoxQuestion"_s, [](QDialog&) { return mrOk; });
    dialogs->Expect(TDialogKind::OpenFile, u"odStrings"_s, Path(file));
    // The expected kind follows from the text: a name starting with "IDS_" is a message box known
    // by its identifier, anything else a plain message matched by its wording.
    dialogs->Expect(QByteArray(c.message).startsWith("IDS_") ? TDialogKind::MessageBox : TDialogKind::PlainMessage,
                    QString::fromLatin1(c.message), Ok());
    window->findChild<QToolButton*>(u"btnImportStrings"_s)->click();
    EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  }
  // The line is split at the first "=" only, so "A=B" remains whole as the value.
  EXPECT_EQ(Scalar(u"select String from Strings where StringID = 'MSG_OK'"_s).toString(), u"A=B"_s);
  EXPECT_EQ(Scalar(u"select String from Strings where StringID = 'MSG_NEW'"_s).toString(), u"Neu"_s);
  // An invalid value means that no such row was found, which differs from a row with an empty
  // string: the refused file added nothing.
  EXPECT_FALSE(Scalar(u"select String from Strings where StringID = 'MSG_EIGHT'"_s).isValid());
}

TEST_F(TrXmlWindow, StringsAndKeywordsGoOutAndComeBackThroughTheirListMenus) {
  OpenWithFrench(PlantStrings);
  // One round trip per list. The strings case also shows how values are written: "&" becomes
  // "&amp;" while "<" stays as it is. For the keywords only the entry tag is looked for.
  const struct {
    const char* exportName;
    const char* importName;
    const char* table;
    const char* field;
    const char* mustHold;
  } cases[] = {
      {"mnuTrSExportToXML", "mnuTrSImportFromXML", "TranslatedStrings", "TranslatedString", "Ceci &amp; <cela>"},
      {"mnuTrIExportToXML", "mnuTrIImportFromXML", "TranslatedKeys", "KeywordTranslated", "<indexentry id="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exportName);
    const QString file = tmp.filePath(QString::fromLatin1(c.exportName) + u".xml"_s);
    // Joins the whole column into one text in ID order, with NULL counted as empty, so a single
    // comparison covers every row. The planted strings give "Bien|Ceci & <cela>".
    const QString sql = u"select group_concat(coalesce(%1, ''), '|') from (select %1 from %2 order by ID)"_s
                            .arg(QLatin1String(c.field), QLatin1String(c.table));
    const QString before = TrScalar(sql).toString();
    // Without rows the result would be empty before and after, and the comparison at the end would
    // prove nothing.
    ASSERT_FALSE(before.isEmpty());
    dialogs->Expect(TDialogKind::SaveFile, u"SaveDialog1"_s, Path(file));
    dialogs->Expect(TDialogKind::MessageBox, u"IDS_XML_EXPORTED_OK"_s, Ok());
    Item(c.exportName)->trigger();
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_TRUE(in.readAll().contains(c.mustHold));
    in.close();
    {
      zdb::TADOConnection db(nullptr, u"wipe"_s);
      db.Open(trDb);
      // Overwrites each value, so that only the import can bring the old ones back. Here %1 is the
      // table and %2 the field, the other way round from the query above.
      db.Execute(u"UPDATE %1 SET %2 = 'x'"_s.arg(QLatin1String(c.table), QLatin1String(c.field)));
      db.Close();
    }
    dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(file));
    dialogs->Expect(TDialogKind::MessageBox, u"IDS_XML_IMPORTED_OK"_s, Ok());
    Item(c.importName)->trigger();
    EXPECT_EQ(TrScalar(sql).toString(), before);
    EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  }
}

TEST_F(TrXmlWindow, TheDocumentationPaneExportsAndImportsItsDocuments) {
  OpenWithFrench();
  const QString file = tmp.filePath(u"doc.xml"_s);
  dialogs->Expect(TDialogKind::SaveFile, u"SaveDialog1"_s, Path(file));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_XML_EXPORTED_OK"_s, Ok());
  Item("mnuTrDocExportToXML")->trigger();
  QFile in(file);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray bytes = in.readAll();
  // The tags are given without their closing bracket, so attributes may follow the name.
  for (const char* part : {"<topic", "<header", "<footer", "<frontcover", "<foreword", "<appendix", "<backcover"})
    EXPECT_TRUE(bytes.contains(part)) << part;
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(file));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_XML_IMPORTED_OK"_s, Ok());
  Item("mnuTrDocImportFromXML")->trigger();
  // A file without the root changes nothing and says so.
  QFile other(tmp.filePath(u"other.xml"_s));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<page/>\n");
  other.close();
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(other.fileName()));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_THIS_FILE_IS_NOT_OUR_XML"_s, Ok());
  // The refusal is tested through a different import command from the one used above.
  Item("mnuTrVImportFromXML")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
}

}  // namespace
}  // namespace zeruzi::test
