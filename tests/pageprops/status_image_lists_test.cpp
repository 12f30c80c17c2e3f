// status_image_lists_test.cpp
//
// Status image list files in a folder of real pictures: the new file, what
// a save writes, the checks that keep a file as it was, safe names, pictures
// taken into the folder, and the reset of every page's status.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "app/ini_helpers.h"
#include "pageprops/status_image_lists.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/sys/files.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

// Runs the status list functions against real files on disk and compares what they answer and what
// they leave behind. The test framework builds a new fixture for each test, so no list or picture
// carries over from one test to the next. SetUp fills a Status folder with two pictures of equal
// size and one that is wider; the tests then call the functions with that folder and read the
// result back as raw bytes or as rows. The tests after the fixture's own need no picture folder:
// they shift rows in memory, or reset statuses in a copied database.
class StatusLists : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here, or inside Picture while SetUp runs, keeps the test body from starting.
    ASSERT_TRUE(tmp.isValid());
    folder = tmp.filePath(u"Status"_s);
    QDir().mkpath(folder);
    Picture(u"red.bmp"_s, 16, Qt::red);
    Picture(u"green.bmp"_s, 16, Qt::green);
    // One pixel wider than the others and just as high, so width alone makes it unfit to share a
    // list with them.
    Picture(u"wide.bmp"_s, 17, Qt::blue);
  }
  // The height is fixed at 16; an empty "in" means the fixture's folder. BMP keeps colours
  // exactly, so a test can later compare a single pixel to tell which picture a file holds.
  void Picture(const QString& name, int width, QColor colour, const QString& in = {}) {
    QImage image(width, 16, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(QDir(in.isEmpty() ? folder : in).filePath(name), "BMP"));
  }
  // Gives the bytes untranslated, so line endings count in a comparison. A file that cannot be
  // opened gives empty bytes, just as an empty file does.
  QByteArray File(const QString& name) {
    QFile file(StatusListPath(folder, name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // Removes the whole tree when the fixture goes. The list folder is a subfolder of it, which
  // leaves room for a source folder outside the list folder.
  QTemporaryDir tmp;
  QString folder;
};

TEST_F(StatusLists, ANewListIsTheEightLineFile) {
  QString error;
  ASSERT_TRUE(CreateStatusList(folder, u"Review"_s, error)) << error.toStdString();
  // Compared byte for byte: CRLF line ends, and separator lines that hold one space instead of
  // being empty.
  EXPECT_EQ(File(u"Review"_s), QByteArray("[Image Dimensions]\r\nWidth=16\r\nHeight=16\r\n \r\n[Images]\r\n \r\n"
                                           "[Captions]\r\n \r\n"));
  EXPECT_FALSE(CreateStatusList(folder, u"Review"_s, error));
  EXPECT_TRUE(error.startsWith(u"This file already exists."_s)) << error.toStdString();
  EXPECT_EQ(StatusListNames(folder), QStringList{u"Review"_s});
  // Each name holds a path separator, a drive colon or the parent folder, so joined to the folder
  // it could point somewhere else.
  for (const QString& unsafe : {u"..\\x"_s, u"a/b"_s, u"c:d"_s, u".."_s})
    EXPECT_FALSE(CreateStatusList(folder, unsafe, error)) << unsafe.toStdString();
}

// An empty folder field is no folder: the working folder's text files are not
// offered as lists, and nothing is made, renamed or removed there.
TEST_F(StatusLists, AnEmptyFolderIsNotTheWorkingFolder) {
  const QString working = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder));
  // The working folder belongs to the whole process. The guard puts it back even when an ASSERT
  // leaves the test early, and does so before the fixture removes the temporary folder.
  const auto back = qScopeGuard([&] { QDir::setCurrent(working); });
  QFile stray(u"notes.txt"_s);
  ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
  stray.write("the author's own notes\n");
  stray.close();
  QString error;
  // Null, blanks only, and "." which names the working folder outright.
  for (const QString& empty : {QString(), u"  "_s, u"."_s}) {
    SCOPED_TRACE(empty.toStdString());
    EXPECT_EQ(StatusListNames(empty), QStringList());
    EXPECT_FALSE(CreateStatusList(empty, u"Review"_s, error));
    EXPECT_FALSE(RenameStatusList(empty, u"notes"_s, u"renamed"_s, error));
    EXPECT_FALSE(DeleteStatusList(empty, u"notes"_s));
    // The source picture exists, so the empty answer comes from the folder argument.
    EXPECT_TRUE(TakePictureIntoFolder(empty, QDir(folder).filePath(u"red.bmp"_s), error).isEmpty());
  }
  EXPECT_TRUE(QFile::exists(QDir(folder).filePath(u"notes.txt"_s)));
  EXPECT_FALSE(QFile::exists(QDir(folder).filePath(u"Review.txt"_s)));
}

TEST_F(StatusLists, ASaveWritesEveryRowInPlace) {
  QString error;
  ASSERT_TRUE(CreateStatusList(folder, u"Review"_s, error));
  // Row indexes start at 0 while the keys in the file start at 1: rows[4] is key 5. Row 3 stays
  // unset to leave a gap in the middle.
  TStatusRows rows;
  rows[0] = {u"red.bmp"_s, u"Draft"_s};
  rows[1] = {u"green.bmp"_s, u"Done"_s};
  rows[2] = {QString(), u"No picture"_s};  // a caption alone is no status
  rows[4] = {u"red.bmp"_s, u"Again"_s};
  ASSERT_TRUE(SaveStatusList(folder, u"Review"_s, rows, error)) << error.toStdString();
  const TStatusRows read = ReadStatusList(folder, u"Review"_s);
  EXPECT_EQ(read[0].Caption, u"Draft"_s);
  EXPECT_EQ(read[1].Image, u"green.bmp"_s);
  EXPECT_EQ(read[2].Caption, QString());
  EXPECT_EQ(read[4].Caption, u"Again"_s);
  EXPECT_EQ(read[19].Image, QString());
  const QString path = StatusListPath(folder, u"Review"_s);
  EXPECT_EQ(IniReadString(path, u"Image Dimensions"_s, u"Width"_s, {}), u"16"_s);
  // Unused rows are written too, as a key with no value; 20 is the key of the last row, index 19.
  EXPECT_TRUE(File(u"Review"_s).contains("\r\n20=\r\n")) << File(u"Review"_s).constData();
  // Blanks around the name and the .txt ending are dropped; with no name at all the answer is
  // Simple.
  EXPECT_EQ(StatusListInUse(u" Review.txt "_s), u"Review"_s);
  EXPECT_EQ(StatusListInUse(QString()), u"Simple"_s);
}

TEST_F(StatusLists, ARefusedSaveLeavesTheFileAsItWas) {
  QString error;
  ASSERT_TRUE(CreateStatusList(folder, u"Review"_s, error));
  TStatusRows rows;
  for (int n = 0; n < 6; ++n) rows[size_t(n)] = {u"red.bmp"_s, u"Row %1"_s.arg(n + 1)};
  ASSERT_TRUE(SaveStatusList(folder, u"Review"_s, rows, error));
  const QByteArray before = File(u"Review"_s);
  // A valid change ahead of the bad row: if the save wrote rows before checking them all, the
  // bytes would differ.
  rows[0].Caption = u"Changed"_s;
  rows[6] = {u"wide.bmp"_s, u"Too wide"_s};
  EXPECT_FALSE(SaveStatusList(folder, u"Review"_s, rows, error));
  // The message counts from 1, so index 6 is reported as image number 7.
  EXPECT_TRUE(error.startsWith(u"Image number 7, is not the same size as Image number 1."_s)) << error.toStdString();
  EXPECT_EQ(File(u"Review"_s), before);
  // Clears the size error, leaving the blank first image as the only reason to refuse.
  rows[6] = {};
  rows[0].Image.clear();
  EXPECT_FALSE(SaveStatusList(folder, u"Review"_s, rows, error));
  EXPECT_EQ(error, u"The first image cannot be blank. Please choose an image for this list."_s);
  EXPECT_EQ(File(u"Review"_s), before);
}

// The list the status-list fuzz target stopped on names "c" for row 1 while
// the folder holds only "c.png": the check must not size c.png in its place,
// or the saved list would name a picture that is not there.
TEST_F(StatusLists, FuzzFixtureAPictureNameWithoutItsExtensionIsRefused) {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::green);
  ASSERT_TRUE(image.save(QDir(folder).filePath(u"c.png"_s)));
  ASSERT_TRUE(QFile::copy(QStringLiteral(ZERUZI_TEST_DATA_DIR "/pageprops/fuzz/status-list-picture-without-extension"),
                          StatusListPath(folder, u"Fuzzed"_s)));
  const QByteArray before = File(u"Fuzzed"_s);
  const TStatusRows rows = ReadStatusList(folder, u"Fuzzed"_s);
  // The rest of the test depends on the file really naming "c" without an extension.
  ASSERT_EQ(rows[0].Image, u"c"_s);
  EXPECT_EQ(CheckStatusRows(folder, rows),
            u"Image number 1 (c) cannot be found or read in the status images folder."_s);
  QString error;
  EXPECT_FALSE(SaveStatusList(folder, u"Fuzzed"_s, rows, error));
  EXPECT_EQ(File(u"Fuzzed"_s), before);
  // The same row naming the file itself passes.
  TStatusRows named = rows;
  // The 8 by 8 picture is accepted, so a list is not bound to 16 by 16.
  named[0].Image = u"c.png"_s;
  EXPECT_EQ(CheckStatusRows(folder, named), QString());
}

TEST_F(StatusLists, RenameWritesTheNewFileBeforeTheOldGoes) {
  QString error;
  ASSERT_TRUE(CreateStatusList(folder, u"Review"_s, error));
  ASSERT_TRUE(CreateStatusList(folder, u"Other"_s, error));
  EXPECT_FALSE(RenameStatusList(folder, u"Review"_s, u"Other"_s, error));
  EXPECT_TRUE(error.startsWith(u"This file already exists. Please choose a new unique name."_s));
  EXPECT_FALSE(RenameStatusList(folder, u"Review"_s, u"../Out"_s, error));
  // Checked after both refusals, for a taken name and for a path out of the folder: neither may
  // cost the old file.
  EXPECT_TRUE(QFileInfo::exists(StatusListPath(folder, u"Review"_s)));
  ASSERT_TRUE(RenameStatusList(folder, u"Review"_s, u"Checked"_s, error));
  EXPECT_FALSE(QFileInfo::exists(StatusListPath(folder, u"Review"_s)));
  EXPECT_TRUE(QFileInfo::exists(StatusListPath(folder, u"Checked"_s)));
}

TEST_F(StatusLists, AChosenPictureNeverOverwritesAnother) {
  const QString elsewhere = tmp.filePath(u"Elsewhere"_s);
  QDir().mkpath(elsewhere);
  Picture(u"red.bmp"_s, 16, Qt::red, elsewhere);      // the same picture
  QString error;
  EXPECT_EQ(TakePictureIntoFolder(folder, QDir(elsewhere).filePath(u"red.bmp"_s), error), u"red.bmp"_s);
  // Same name but other contents, so it gets a numbered name: green.bmp is taken and the copy
  // becomes green_2.bmp. The identical red.bmp above simply kept its name.
  Picture(u"green.bmp"_s, 16, Qt::yellow, elsewhere);  // another picture of a name in use
  EXPECT_EQ(TakePictureIntoFolder(folder, QDir(elsewhere).filePath(u"green.bmp"_s), error), u"green_2.bmp"_s);
  EXPECT_EQ(QImage(QDir(folder).filePath(u"green.bmp"_s)).pixelColor(0, 0), QColor(Qt::green));
  EXPECT_EQ(QImage(QDir(folder).filePath(u"green_2.bmp"_s)).pixelColor(0, 0), QColor(Qt::yellow));
}

// Rows as one letter each ("." an empty row), first row first.
TStatusRows Letters(const QString& letters) {
  TStatusRows rows;
  // Stops at the shorter of the two lengths, so leftover rows stay empty. "a.c" gives a.bmp with
  // caption a in row 0, nothing in row 1, and c.bmp with caption c in row 2.
  for (int n = 0; n < kStatusRows && n < letters.size(); ++n)
    if (letters[n] != u'.') rows[size_t(n)] = {letters.mid(n, 1) + u".bmp"_s, letters.mid(n, 1)};
  return rows;
}
// The reverse of the function above, with one letter for every row, so the expected strings must
// be full length, dots included.
QString Letters(const TStatusRows& rows) {
  QString letters;
  for (const TStatusRow& row : rows) {
    letters += row.Image.isEmpty() ? u"."_s : row.Image.left(1);
    EXPECT_EQ(row.Caption, row.Image.isEmpty() ? QString() : row.Image.left(1)) << "caption and picture move together";
  }
  return letters;
}

TEST(StatusRowEditing, InsertAndDeleteKeepRowsPositional) {
  // Rows count from 0 here, so 19 is the last one, and 20 and -1 lie outside. Inserting at 2 keeps
  // a and b, moves c to s down by one and drops t.
  const struct {
    bool insert;
    int row;
    const char *before, *after;
  } cases[] = {
      {true, 2, "abcdefghijklmnopqrst", "ab.cdefghijklmnopqrs"},   // the last row falls off
      {true, 0, "ab.d................", ".ab.d..............."},   // an empty row moves like any other
      {true, 19, "abcdefghijklmnopqrst", "abcdefghijklmnopqrs."},  // on the last row: it is emptied
      {true, 20, "abc.................", "abc................."},  // outside the rows: nothing
      {false, 2, "abcdefghijklmnopqrst", "abdefghijklmnopqrst."},
      {false, 18, "abcdefghijklmnopqrst", "abcdefghijklmnopqrt."},  // row 19: row 20 moves up
      {false, 19, "abcdefghijklmnopqrst", "abcdefghijklmnopqrs."},  // row 20: only emptied
      {false, 0, "a.c.................", ".c.................."},
      {false, -1, "abc.................", "abc................."},
  };
  for (const auto& c : cases) {
    TStatusRows rows = Letters(QString::fromLatin1(c.before));
    if (c.insert) InsertStatusRow(rows, c.row);
    else DeleteStatusRow(rows, c.row);
    EXPECT_EQ(Letters(rows), QString::fromLatin1(c.after)) << (c.insert ? "insert " : "delete ") << c.row;
  }
}

TEST(StatusReset, EveryTopicHeadingAndPopupTakesTheStatus) {
  QTemporaryDir tmp;
  const QString path = tmp.filePath(u"Status.mdb"_s);
  // Works on a copy, so the shipped database is not changed by the deletes below.
  ASSERT_TRUE(FileCopy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/Templates/MasterDatabase.mdb"_s, path));
  zdb::TADOConnection db(nullptr, u"status"_s);
  db.Open(path);
  // Empties both tables first, so that the count returned by the reset covers just the rows
  // inserted here.
  db.Execute(u"DELETE FROM Topics"_s);
  db.Execute(u"DELETE FROM Popups"_s);
  // The starting statuses 1, 2 and 3 all differ from 5, so no row can match before the reset.
  db.Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, StatusIndex) VALUES (1, 0, 1, 'A', 'H', 1), "
             "(2, 1, 1, 'B', 'T', 2)"_s);
  db.Execute(u"INSERT INTO Popups (ID, Title, StatusIndex) VALUES (1, 'P', 3)"_s);
  // Two topics and one popup make 3.
  EXPECT_EQ(ResetAllStatuses(db, 5), 3);
  zdb::TADODataSet rows(nullptr, u"rows"_s);
  rows.SetConnection(&db);
  rows.SetCommandText(u"select count(*) from Topics where StatusIndex <> 5"_s);
  rows.Open();
  EXPECT_EQ(rows.Fields(0).AsInteger(), 0);
}

}  // namespace
}  // namespace zeruzi
