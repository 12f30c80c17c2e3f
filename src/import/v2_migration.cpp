// v2_migration.cpp
//
// The version-2 conversion: links and keywords first (on the RTF text, where
// the hidden jump targets are still visible), then each region loaded into a
// hidden editor where the remaining markers become pictures, hyperlinks and
// protected variables, then stored as a page document. Every write goes
// through the project connection inside the one transaction the entry point
// holds, so a failure anywhere leaves the project untouched.
#include "import/v2_migration.h"

#include <QBuffer>
#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QFileInfo>
#include <QHash>

#include <stdexcept>

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "pages/page_documents.h"
#include "pages/page_images.h"
#include "pages/tq_hot_image.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvcontrol.h"
#include "platform/richview/rvprops.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvgraphic.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvrtfread.h"
#include "platform/richview/rvstyle.h"
#include "platform/ui/modal.h"
#include "store/property_store.h"
#include "store/tq_dm.h"
#include "store/v2_migration_seam.h"

namespace zeruzi {
namespace {

constexpr TColor kBlue = 0xFF0000;    // Windows colour values: blue
constexpr TColor kYellow = 0x00FFFF;  // yellow
// Searches are case-sensitive and run downwards from the caret, so a converter that must see the
// whole document first calls CaretToStart. A marker typed as "{BM" is not found by the search for
// "{bm".
constexpr rv::TRVESearchOptions kForward = rv::rvseoDown | rv::rvseoMatchCase;

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }
void Log(const QString& text) { MainLog().LogMessage(text); }

struct TMigrateImage {
  QString ImageName, Alignment;
};

// One row of MigrateObjects. ID is the number inside the "[$TQOBJECTn]" marker of the page text,
// and ObjectType decides in InsertObject whether a push button or a coloured panel takes the
// marker's place.
struct TMigrateObject {
  int ID = 0;
  QString ObjectType, Caption, Macro;
  QStringList Lines;
};

// What the region converter needs besides the editor.
struct TRegionContext {
  // One context serves all regions of a run. It holds references and borrowed pointers, so the
  // project, the options, the image hash and the list of used ids must outlive it; both callers
  // keep them as locals or parameters of the same function.
  Tdm& dm;
  QHash<int, TMigrateImage>* images = nullptr;  // null: the table could not be read
  // Ids gather here while pages are converted, and the callers delete those rows from
  // MigrateImages afterwards. An id can appear several times when several pages show the same
  // picture; the repeated DELETE then simply matches no row.
  QList<int>* imagesUsed = nullptr;
  QStringList variables;
  QList<TMigrateObject> objects;
  const TV2MigrationOptions& options;
};

// RichView places a caret in a formatted document, so Format comes before the move. Each
// conversion pass starts here because the pass before it leaves the caret wherever its last search
// or edit ended.
void CaretToStart(rv::TCustomRichViewEdit& editor) {
  editor.Format();
  editor.MoveCaretToItem(0, 0);
}

// The last "\ul" control word of text that is not "\ulnone"; -1 when none.
qsizetype LastUnderline(const QString& text) {
  qsizetype from = text.size();
  while (from > 0) {
    const qsizetype at = text.lastIndexOf(QLatin1String("\\ul"), from - 1);
    if (at < 0) return -1;
    if (!text.mid(at, 7).startsWith(QLatin1String("\\ulnone"))) return at;
    from = at;
  }
  return -1;
}

// The folder pictures of the project live in; names from version-2 rows may
// carry a Windows folder, of which only the file name is kept.
QString ImagePath(const QString& name) {
  // The folder is dropped when the name contains a colon: "C:\pics\a.bmp" becomes "a.bmp" under
  // the images folder, while "sub\a.bmp" stays "sub/a.bmp" below it. The result is not checked for
  // existence, so callers test it before loading.
  QString plain = name;
  plain.replace(u'\\', u'/');
  if (plain.contains(u':')) plain = plain.mid(plain.lastIndexOf(u'/') + 1);
  if (QFileInfo(plain).isAbsolute() && QFileInfo::exists(plain)) return plain;
  return QDir(plIni.DirSharedImages).filePath(plain);
}

// A bitmap reference written on Windows names its file in any letter case,
// sometimes with the folder below the pictures root: the file of the images
// folder whose name matches, ignoring case; empty when none does.
QString ImageFileIgnoringCase(const QString& name) {
  // Looks at the files directly in the images folder, not in its subfolders, and returns the first
  // match of the listing. It lists the whole directory on each call, so the caller tries the exact
  // path first.
  QString plain = name;
  plain.replace(u'\\', u'/');
  plain = plain.mid(plain.lastIndexOf(u'/') + 1);
  if (plain.isEmpty()) return {};
  const QDir images(plIni.DirSharedImages);
  for (const QString& file : images.entryList(QDir::Files))
    if (file.compare(plain, Qt::CaseInsensitive) == 0) return images.filePath(file);
  return {};
}

// Puts a page image of the file at path in place of the selection.
// The WinHelp alignment of a bitmap reference's word: "bml" left (0), "bmr"
// right (2), anything else ("bmc") with the text (1).
int WinHelpAlignmentOf(const QString& word) {
  // The word is passed without its brace, so for "{bmr x.bmp}" it is "bmr". Case is ignored here,
  // although the search that finds the reference requires a lower-case "{bm".
  if (word.compare(QLatin1String("bml"), Qt::CaseInsensitive) == 0) return 0;
  if (word.compare(QLatin1String("bmr"), Qt::CaseInsensitive) == 0) return 2;
  return 1;
}

// Works in two steps: the file goes in as an ordinary picture item named after the file, then that
// item is located next to the caret and exchanged for a page image control. The result is false
// when the file cannot be loaded as a picture, so callers can fall back to treating the reference
// as missing.
bool InsertPageImage(rv::TCustomRichViewEdit& editor, const QString& path, int winHelpAlignment = 1) {
  rv::TRVGraphic graphic;
  if (!graphic.LoadFromFile(path)) return false;
  if (!editor.InsertPicture(QFileInfo(path).fileName(), graphic, rv::rvvaBaseline)) return false;
  const rv::TRVPosition at = editor.CaretPosition();
  if (!at.Data) return false;
  // The caret stands after the new picture, or before the item that follows it.
  for (int itemNo : {at.ItemNo, at.ItemNo - 1}) {
    // RichView gives items that are not text a negative style number. Comparing the item name with
    // the file name as well keeps a neighbouring picture or control from being taken for the one
    // just inserted.
    if (itemNo >= 0 && at.Data->GetItemStyle(itemNo) < 0 && at.Data->GetItemText(itemNo) == QFileInfo(path).fileName())
    {
      if (!ReplacePictureWithPageImage(*at.Data, itemNo, path, 0, 0)) return false;
      // The item is fetched after the replacement, since only now can it hold a TtqHotImage. If
      // the casts do not succeed the alignment is left as it is and the insertion still counts as
      // done.
      if (auto* item = dynamic_cast<rv::TRVControlItemInfo*>(at.Data->GetItem(itemNo)))
        if (auto* image = dynamic_cast<TtqHotImage*>(item->Control.get())) image->WinHelpAlignment = winHelpAlignment;
      return true;
    }
  }
  MainLog().LogWarning(QStringLiteral("The inserted picture was not found: ") + path);
  return false;
}

// For "[$TQIMAGE 12]" the opening and the bracket are deleted one after the other and what stood
// between them is selected, leaving " 12", which trims to id 12. Deleting the opening first also
// makes the loop end, because a marker once visited cannot be found again.
void ConvertImageMarkers(rv::TCustomRichViewEdit& editor, TRegionContext& context, bool scrolling) {
  Log(QStringLiteral("  Looking for images..."));
  CaretToStart(editor);
  while (editor.SearchText(QStringLiteral("[$TQIMAGE"), kForward)) {
    editor.DeleteSelection();
    const rv::TRVPosition start = editor.CaretPosition();
    if (!editor.SearchText(QStringLiteral("]"), kForward)) break;
    editor.DeleteSelection();
    // The start position is still right after the bracket has been deleted, because the deletion
    // lies behind it. Taking the positions in the opposite order would need a correction.
    editor.SetCaretPosition(start, editor.CaretPosition());
    bool parsed = false;
    const int id = editor.GetSelText().trimmed().toInt(&parsed);
    if (!parsed) {
      Log(scrolling ? QStringLiteral("Could not cope with ID") : QStringLiteral("  Could not cope with ID"));
      continue;
    }
    // Without the table no id can be resolved, so the number is removed from the text. This
    // differs from a table that was read but lacks the id, where the number is kept.
    if (!context.images) {
      editor.DeleteSelection();
      continue;
    }
    const auto row = context.images->constFind(id);
    if (row == context.images->constEnd()) continue;  // the number stays in the text
    QString path = ImagePath(row->ImageName);
    // A bitmap may since have been converted to JPEG: if "a.bmp" is missing but "a.jpg" exists
    // beside it, the latter is used. The three last characters are exchanged, which is why the
    // test is on the ending "bmp".
    if (!QFileInfo::exists(path) && path.endsWith(QLatin1String("bmp"), Qt::CaseInsensitive)) {
      const QString jpg = path.left(path.size() - 3) + QStringLiteral("jpg");
      if (QFileInfo::exists(jpg)) path = jpg;
    }
    if (context.options.Status) context.options.Status(QStringLiteral("Migrating Image: ") + path);
    // A successful insertion replaces the selected number. In the other cases the number has to be
    // deleted here, or bare digits would remain in the page text.
    if (!QFileInfo::exists(path) || !InsertPageImage(editor, path)) editor.DeleteSelection();
    // An id that has a row counts as used whether or not its file was found, so its row is deleted
    // from MigrateImages at the end of the run as well.
    context.imagesUsed->append(id);
  }
}

// Unlike the image markers, a WinHelp reference is not deleted while it is being read, so one
// whose file is missing stays in the page as visible text. The start is therefore the anchor of
// the found "{bm" and not the caret, which stands behind it.
void ConvertBitmapReferences(rv::TCustomRichViewEdit& editor, const TV2MigrationOptions& options) {
  CaretToStart(editor);
  while (editor.SearchText(QStringLiteral("{bm"), kForward)) {
    const rv::TRVPosition start = editor.AnchorPosition();
    if (!editor.SearchText(QStringLiteral("}"), kForward)) break;
    const rv::TRVPosition end = editor.CaretPosition();
    // Two positions with different Data lie in different sub-documents, such as two table cells,
    // and cannot form one selection. The search then goes on from the brace that was found.
    if (end.Data != start.Data) continue;
    editor.SetCaretPosition(start, end);
    const QString reference = editor.GetSelText();
    const qsizetype space = reference.indexOf(u' ');
    if (space < 0) continue;
    // For "{bmc pic.bmp}" the blank is at 4, so the name is "pic.bmp}" less its brace, and mid(1,
    // 3) further down gives the alignment word "bmc".
    QString name = reference.mid(space + 1);
    if (name.endsWith(u'}')) name.chop(1);
    QString path = ImagePath(name.trimmed());
    if (!QFileInfo::exists(path)) {
      const QString found = ImageFileIgnoringCase(name.trimmed());
      if (!found.isEmpty()) path = found;
    }
    if (options.Status) options.Status(QStringLiteral("Migrating Image: ") + path);
    if (QFileInfo::exists(path) && InsertPageImage(editor, path, WinHelpAlignmentOf(reference.mid(1, space - 1))))
      continue;
    Log(QStringLiteral("  Image will not be inserted as it was not found: ") + path);
    // Clears the selection and puts the caret behind the reference that was kept. Without this
    // step the next search could meet the same "{bm" again.
    editor.SetCaretPosition(end, end);
  }
}

// Gives each variable name found in the page one search from the top and formats that match as a
// "Variable". Empty names are skipped because there is nothing to search for.
void ProtectVariables(rv::TCustomRichViewEdit& editor, const QStringList& variables) {
  for (const QString& variable : variables) {
    if (variable.isEmpty()) continue;
    CaretToStart(editor);
    if (!editor.SearchText(variable, kForward)) continue;
    rv::TFontInfo style;
    style.StyleName = QStringLiteral("Variable");
    style.Standard = false;
    style.FontName = QStringLiteral("Arial");
    style.Size = 10;
    style.Color = kBlue;
    style.BackColor = kYellow;
    // The flags make the name resist editing and restyling in the page editor, so that the text
    // stays equal to the name in the Variables table.
    style.Protection = rv::rvprStyleProtect | rv::rvprModifyProtect | rv::rvprConcateProtect | rv::rvprSticking;
    editor.ApplyTextStyle(editor.Style()->AddTextStyle(style));
  }
}

// The stored control classes are registered by the program at start-up; a
// run without them keeps the control's properties under its class name, so
// the page still loads and saves it unchanged.
bool InsertStoredControl(rv::TCustomRichViewEdit& editor, const QString& className, rv::TStoredProperties props) {
  auto control = rv::CreateStoredControl(className, props);
  if (!control) return false;
  // The class name also serves as the name of the item, and the editor takes over ownership of the
  // control. A false result means that nothing was created or the editor refused it; callers log
  // this and go on.
  return editor.InsertControl(className, std::move(control), rv::rvvaBaseline);
}

// Quotes around a whole caption or macro go; quotes inside a macro are its
// string arguments and stay.
QString Unquoted(QString text) {
  // Exactly one pair of equal quotes is removed: "Open" in double quotes becomes Open, while
  // Jump("x") keeps its quotes because it does not begin with one. The size test keeps a lone
  // quote character from being treated as both ends.
  text = text.trimmed();
  if (text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') && text.back() == text.front())
    text = text.mid(1, text.size() - 2).trimmed();
  return text;
}

// The size is fixed here at conversion time. The caption's width in 10 point Arial plus 20 gives
// the button its margins; without a GUI application "Close" counts as 5 * 7 = 35, so the button
// becomes 55 wide. A control that cannot be inserted is logged and does not stop the migration.
void InsertButton(rv::TCustomRichViewEdit& editor, const QString& caption, const QString& macro) {
  // Without a GUI application there are no fonts to measure: a fair estimate.
  const int textWidth = qGuiApp ? QFontMetrics(QFont(QStringLiteral("Arial"), 10)).horizontalAdvance(caption)
                                : int(caption.size()) * 7;
  const int width = textWidth + 20;
  rv::TStoredProperties props;
  props.push_back({QStringLiteral("Width"), rv::TStoredValue::FromInt(width)});
  props.push_back({QStringLiteral("Height"), rv::TStoredValue::FromInt(20)});
  props.push_back({QStringLiteral("Caption"), rv::TStoredValue::FromString(caption)});
  props.push_back({QStringLiteral("Macro"), rv::TStoredValue::FromString(macro)});
  if (!InsertStoredControl(editor, QStringLiteral("TorvButton"), props))
    MainLog().LogError(QStringLiteral("InsertButtonInCode exception: the button could not be inserted"));
}

// Turns "{button Open,Jump("a","b")}" into a control. Both ends and the text between them are
// removed before the new button goes in at the same place. The caption ends at the first comma, so
// later commas stay in the macro: here the caption is Open and the macro is Jump("a","b").
void ConvertButtons(rv::TCustomRichViewEdit& editor) {
  CaretToStart(editor);
  while (editor.SearchText(QStringLiteral("{button"), kForward)) {
    editor.DeleteSelection();
    const rv::TRVPosition start = editor.CaretPosition();
    if (!editor.SearchText(QStringLiteral("}"), kForward)) break;
    editor.DeleteSelection();
    editor.SetCaretPosition(start, editor.CaretPosition());
    const QString text = editor.GetSelText();
    editor.DeleteSelection();
    const qsizetype comma = text.indexOf(u',');
    if (comma < 0) continue;
    InsertButton(editor, Unquoted(text.left(comma)), Unquoted(text.mid(comma + 1)));
  }
}

// An object of MigrateObjects: a macro button, or an HTML Help control panel
// coloured by its kind.
void InsertObject(rv::TCustomRichViewEdit& editor, const TMigrateObject& object) {
  // A Button uses the caption stored in its row. The other kinds take their caption from the table
  // below or, when they are not listed, from the type name itself, and the row's Caption is not
  // used for them.
  if (object.ObjectType == u"Button") {
    InsertButton(editor, object.Caption, object.Macro);
    return;
  }
  struct TLook {
    const char* type;
    const char* caption;
    int width;
    TColor color, fontColor;
  };
  // Colours have red in the lowest byte, so 0x0000FF is red and 0xFF0000 is blue: ShortCut is
  // white on red, CloseWindow blue on light grey. A font colour of clNone means that no Font.Color
  // property is written and the control keeps its own.
  static const TLook looks[] = {
      {"TAG", "<TAG>", 42, 0x00FFFF, rv::clNone},
      {"ShortCut", "ShortCut", 60, 0x0000FF, 0xFFFFFF},
      {"Related Topics", "Related Topics", 100, 0x008000, 0x00FF00},
      {"CloseWindow", "Close", 48, 0xC0C0C0, 0xFF0000},
      {"ALinkSearch", "ALink Search", 100, 0x008080, 0x00FFFF},
      {"Splash", "Splash Screen", 100, 0xFFFF00, 0x800000},
  };
  // These values hold for a type that is not in the table, so an unknown kind still becomes a
  // usable panel: its type name as caption, 100 wide, in the button face colour.
  QString caption = object.ObjectType;
  int width = 100;
  TColor color = rv::clBtnFace, fontColor = rv::clNone;
  for (const TLook& look : looks) {
    if (object.ObjectType != QLatin1String(look.type)) continue;
    caption = QString::fromLatin1(look.caption);
    width = look.width;
    color = look.color;
    fontColor = look.fontColor;
  }
  // Properties are stored under the names of the control's published properties, with dots for
  // nested ones, as in a Delphi form. HHType keeps the original kind, which cannot be recovered
  // from the caption: "CloseWindow" shows "Close".
  rv::TStoredProperties props;
  props.push_back({QStringLiteral("Width"), rv::TStoredValue::FromInt(width)});
  props.push_back({QStringLiteral("Height"), rv::TStoredValue::FromInt(18)});
  props.push_back({QStringLiteral("Caption"), rv::TStoredValue::FromString(caption)});
  props.push_back({QStringLiteral("Color"), rv::TStoredValue::FromInt(qint64(color))});
  if (fontColor != rv::clNone) props.push_back({QStringLiteral("Font.Color"), rv::TStoredValue::FromInt(qint64(fontColor))});
  props.push_back({QStringLiteral("Macro"), rv::TStoredValue::FromString(object.Macro)});
  props.push_back({QStringLiteral("HHType"), rv::TStoredValue::FromString(object.ObjectType)});
  if (!object.Lines.isEmpty()) props.push_back({QStringLiteral("Lines.Strings"), rv::TStoredValue::FromStringList(object.Lines)});
  if (!InsertStoredControl(editor, QStringLiteral("TorvButtonPanel"), props))
    MainLog().LogError(QStringLiteral("InsertObjectInCode exception: the control could not be inserted"));
}

// Works from the table to the text: for each row the page is searched for its marker, without and
// then with a blank before the number. The closing bracket is part of the search text, so object 1
// does not match "[$TQOBJECT12]". The control takes the place of the selected marker.
void ConvertObjects(rv::TCustomRichViewEdit& editor, const QList<TMigrateObject>& objects) {
  for (const TMigrateObject& object : objects) {
    CaretToStart(editor);
    if (editor.SearchText(QStringLiteral("[$TQOBJECT%1]").arg(object.ID), kForward) ||
        editor.SearchText(QStringLiteral("[$TQOBJECT %1]").arg(object.ID), kForward))
      InsertObject(editor, object);
  }
}

// An end mark survives when MigrateLinksWeJustAdded did not find the opening marker of the same
// link and skipped it. This pass keeps such marks out of the stored page, so it must come after
// the link pass.
void RemoveEndMarks(rv::TCustomRichViewEdit& editor) {
  CaretToStart(editor);
  while (editor.SearchText(QStringLiteral("[$END]"), kForward)) editor.DeleteSelection();
}

// One region: RTF with version-2 markers in, stored page document out.
QByteArray ConvertRegion(TRegionContext& context, const QByteArray& rtf, const QString& fromCS, bool scrolling) {
  // An empty region gives an empty result and creates no link rows. The callers store that empty
  // value, so a topic without a non-scrolling region needs no case of its own.
  if (rtf.trimmed().isEmpty()) return {};
  // Carries the ids of the new link rows from the RTF pass to the editor pass. The first writes
  // them into the text as "[$LINKn]" markers, the second finds the markers by these ids, so the
  // two calls must share this list.
  QStringList linkIds;
  const QByteArray linked = MigrateLinksApril05(context.dm, rtf, fromCS, linkIds);
  rv::TRichViewEdit editor;
  QBuffer stream;
  stream.setData(linked);
  stream.open(QIODevice::ReadOnly);
  // A region that cannot be read throws instead of being left empty. The exception reaches the
  // entry point, which rolls the whole migration back.
  if (!rv::LoadRTFFromStream(editor, stream)) throw std::runtime_error("the page's RTF text could not be read");
  editor.Format();
  MigrateLinksWeJustAdded(editor, linkIds);
  // WinHelp buttons belong to the scrolling region of a topic only.
  if (scrolling) ConvertButtons(editor);
  ConvertImageMarkers(editor, context, scrolling);
  ConvertBitmapReferences(editor, context.options);
  ConvertObjects(editor, context.objects);
  ProtectVariables(editor, context.variables);
  RemoveEndMarks(editor);
  editor.Format();
  QByteArray container;
  if (!StorePageDocument(editor, container)) throw std::runtime_error("a converted page could not be stored");
  return container;
}

QByteArray PageStoreFromLines(const QByteArray& oldProperties, bool editableHeading) {
  const QStringList lines = TPropertyStore::ParseStoredBytes(oldProperties);
  TPropertyStore store;
  QStringList items;
  for (int i = 0; i < 101; ++i) items << QString();
  store.SetItems(items);
  for (int i = 0; i <= 4; ++i) store.SetItem(i, QStringLiteral("N"));
  if (lines.size() >= 8) {
    for (int i = 5; i <= 7; ++i) store.SetItem(i, lines.at(i));
    if (editableHeading) store.SetItem(22, QStringLiteral("Yes"));
  }
  return store.ToStoredBytes();
}

QStringList ProjectStoreFromLines(const QByteArray& oldProperties) {
  const QStringList lines = TPropertyStore::ParseStoredBytes(oldProperties);
  // QStringList::value gives an empty string beyond the end, so a short or empty old store yields
  // empty slots where at() would fail.
  const auto line = [&](int i) { return lines.value(i); };
  TPropertyStore store;
  QStringList items;
  for (int i = 0; i < 201; ++i) items << QString();
  store.SetItems(items);
  const QList<std::pair<int, QString>> values = {
      {0, QStringLiteral("Yes")}, {1, QStringLiteral("No")}, {2, QStringLiteral("Yes")}, {3, QStringLiteral("Yes")},
      {4, QStringLiteral("N")},   {7, line(7)},              {8, line(8)},              {11, QStringLiteral("N")},
      {24, QStringLiteral("N")},  {26, line(26)},            {27, line(27)},            {30, QStringLiteral("Y")},
      {34, QStringLiteral("Y")},  {47, line(7)},             {49, QStringLiteral("index.html")},
      {48, QStringLiteral("Print")}, {50, QStringLiteral("N")}, {51, QStringLiteral("Y")}, {52, QStringLiteral("Y")},
      {58, QStringLiteral("Y")},  {29, QStringLiteral("16777215")}, {28, QStringLiteral("16777215")}};
  for (const auto& [index, text] : values) store.SetItem(index, text);
  return store.Items();
}

// A variable's version-2 replacement text becomes a document (bare, not in a container).
QByteArray VariableDocument(const QByteArray& text) {
  // The text is loaded with text style 0 and paragraph style 0 and saved as plain RVF. It does not
  // pass through StorePageDocument, so page regions and variables are stored in different forms
  // and must be read accordingly.
  rv::TRichViewEdit editor;
  QBuffer in;
  in.setData(text);
  in.open(QIODevice::ReadOnly);
  editor.LoadTextFromStream(in, 0, 0, false, -1);
  editor.Format();
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  if (!editor.SaveRVFToStream(out)) throw std::runtime_error("a variable could not be stored");
  return out.data();
}

// Shared by topics and popups so that both can be read by one routine. For popups RtfNonscroll
// stays empty.
struct TPageRow {
  int ID = 0;
  QString Title, PageType, ContextString, SearchKeys;
  QByteArray Rtf, RtfNonscroll, Properties;
};

// Reads the whole table into memory before the caller starts to update it, so no query is open on
// the rows being rewritten. The popup query selects Rtf twice to keep Properties at column 7 for
// both tables; the second copy is discarded below.
QList<TPageRow> ReadPages(Tdm& dm, bool topics) {
  zdb::TADOQuery q(nullptr, QStringLiteral("qMigratePages"));
  q.SetConnection(dm.db);
  q.SetCommandText(topics ? QStringLiteral("select ID, Title, PageType, ContextString, SearchKeys, Rtf, RtfNonscroll, "
                                           "Properties from Topics order by ParentID, Sequence")
                          : QStringLiteral("select ID, Title, PageType, ContextString, SearchKeys, Rtf, Rtf, "
                                           "Properties from Popups order by Title"));
  q.Open();
  QList<TPageRow> rows;
  for (q.First(); !q.Eof(); q.Next()) {
    TPageRow row;
    row.ID = q.Fields(0).AsInteger();
    row.Title = q.Fields(1).AsString();
    row.PageType = q.Fields(2).AsString();
    row.ContextString = q.Fields(3).AsString();
    row.SearchKeys = q.Fields(4).AsString();
    row.Rtf = q.Fields(5).AsBytes();
    row.RtfNonscroll = topics ? q.Fields(6).AsBytes() : QByteArray();
    row.Properties = q.Fields(7).AsBytes();
    rows << row;
  }
  return rows;
}

// Fills the caller's hash and returns its address, or null when the table cannot be read. The
// difference matters: an empty table gives a valid pointer, and ConvertImageMarkers then keeps
// unknown numbers in the text, whereas null makes it remove them. The failure is logged and the
// migration goes on.
QHash<int, TMigrateImage>* ReadMigrateImages(Tdm& dm, QHash<int, TMigrateImage>& images) {
  try {
    zdb::TADOQuery q(nullptr, QStringLiteral("qMigrateImages"));
    q.SetConnection(dm.db);
    q.SetCommandText(QStringLiteral("select ID, ImageName, Alignment from MigrateImages"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
      images.insert(q.Fields(0).AsInteger(), {q.Fields(1).AsString(), q.Fields(2).AsString()});
    return &images;
  } catch (const std::exception& e) {
    Log(QStringLiteral("Open MigrateImages exception: ") + What(e));
    return nullptr;
  }
}

// A table that cannot be read is not fatal here either: the error is logged and the rows read
// until then are returned. The markers of the others stay in the pages as text.
QList<TMigrateObject> ReadMigrateObjects(Tdm& dm) {
  QList<TMigrateObject> objects;
  try {
    zdb::TADOQuery q(nullptr, QStringLiteral("qMigrateObjects"));
    q.SetConnection(dm.db);
    q.SetCommandText(QStringLiteral("select ID, ObjectType, Caption, Macro, Lines from MigrateObjects"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
      // Line ends are reduced to "\n" first, so that no "\r" stays at the end of an entry. An
      // empty text must give an empty list, because split would return one empty line and
      // InsertObject would then write a Lines property.
      QString lines = q.Fields(4).AsString();
      lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
      objects.append({q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsString(), q.Fields(3).AsString(),
                      lines.isEmpty() ? QStringList() : lines.split(u'\n')});
    }
  } catch (const std::exception& e) {
    Log(QStringLiteral("Open MigrateObjects exception: ") + What(e));
  }
  return objects;
}

// Returns the first column of the query. Errors are not caught, so an unreadable Variables table
// ends the migration, unlike the two MigrateImages and MigrateObjects readers.
QStringList ReadColumn(Tdm& dm, const QString& sql) {
  zdb::TADOQuery q(nullptr, QStringLiteral("qMigrateList"));
  q.SetConnection(dm.db);
  q.SetCommandText(sql);
  q.Open();
  QStringList values;
  for (q.First(); !q.Eof(); q.Next()) values << q.Fields(0).AsString();
  return values;
}

// A free name beside path for the copy taken before the conversion.
QString BackupName(const QString& path) {
  // "Guide.x" gives "Guide (version 2).x", and if that exists "Guide (version 2) 2.x", then 3 and
  // so on, so an earlier copy is not overwritten. completeBaseName keeps inner dots: "a.b.x"
  // becomes "a.b (version 2).x".
  const QFileInfo info(path);
  const QString stem = info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral(" (version 2)");
  QString name = stem + u'.' + info.suffix();
  for (int n = 2; QFileInfo::exists(name); ++n) name = stem + QStringLiteral(" %1.").arg(n) + info.suffix();
  return name;
}

// Runs inside the caller's transaction and reports failure by throwing. The order is: project
// store, topics with their keywords, popups, used image rows, variables, window names and finally
// the version mark.
void ConvertEverything(Tdm& dm, const TV2MigrationOptions& options) {
  Log(QStringLiteral("-----------------"));
  Log(QStringLiteral("MigrateDataFromV2"));
  Log(QStringLiteral("-----------------"));
  if (options.Status) options.Status(QStringLiteral("Migrating v2 Project..."));
  zdb::TADOQuery project(nullptr, QStringLiteral("qMigrateProject"));
  project.SetConnection(dm.db);
  project.SetCommandText(QStringLiteral("select Properties from Project"));
  project.Open();
  const QByteArray oldProperties = project.IsEmpty() ? QByteArray() : project.Fields(0).AsBytes();
  project.Close();
  // A WinHelp import leaves the project's own properties as they are. Page stores further down are
  // rebuilt in both cases.
  if (!options.ImportingWinHelp) {
    TPropertyStore store;
    store.SetItems(ProjectStoreFromLines(oldProperties));
    dm.db->Execute(QStringLiteral("UPDATE Project SET Properties = ?"), {store.ToStoredBytes()});
  }

  QHash<int, TMigrateImage> imageRows;
  QList<int> imagesUsed;
  TRegionContext context{dm, ReadMigrateImages(dm, imageRows), &imagesUsed,
                         ReadColumn(dm, QStringLiteral("select Variable from Variables")), ReadMigrateObjects(dm),
                         options};

  Log(QStringLiteral("Processing Topics"));
  const QList<TPageRow> topics = ReadPages(dm, true);
  for (int n = 0; n < topics.size(); ++n) {
    const TPageRow& page = topics.at(n);
    Log(QStringLiteral("  TOPIC: ") + page.Title + QStringLiteral(" [") + page.PageType + QStringLiteral("]"));
    Log(QStringLiteral("  %1 of %2").arg(n + 1).arg(topics.size()));
    if (options.Status) options.Status(QStringLiteral("Migrating ") + page.Title);
    // Pages of type "T" and pages with a context string have their text converted. The others keep
    // their Rtf columns untouched, but still get a new property store and have their keywords
    // filed.
    if (page.PageType == u"T" || !page.ContextString.isEmpty()) {
      const QByteArray rv = ConvertRegion(context, page.Rtf, page.ContextString, true);
      const QByteArray rvNonscroll = ConvertRegion(context, page.RtfNonscroll, page.ContextString, false);
      // The old columns are emptied in the same statement that writes the new ones, so after the
      // commit the version-2 text exists only in the copy taken beforehand.
      dm.db->Execute(QStringLiteral("UPDATE Topics SET RV = ?, RVNonscroll = ?, Rtf = NULL, RtfNonscroll = NULL "
                                    "WHERE ID = ?"),
                     {rv, rvNonscroll, page.ID});
    } else {
      Log(QStringLiteral(" boProcessRtfThisPage=False"));
    }
    const bool editableHeading = page.PageType == u"H" && !page.ContextString.isEmpty();
    dm.db->Execute(QStringLiteral("UPDATE Topics SET Properties = ?, Revised = ? WHERE ID = ?"),
                   {PageStoreFromLines(page.Properties, editableHeading), false, page.ID});
    MigrateIndex(dm, page.SearchKeys, page.ContextString, page.Title);
  }
  Log(QStringLiteral("TOPICS COMPLETED"));

  const QList<TPageRow> popups = ReadPages(dm, false);
  for (int n = 0; n < popups.size(); ++n) {
    const TPageRow& page = popups.at(n);
    Log(QStringLiteral("POPUP: ") + page.Title + QStringLiteral(" %1 of %2").arg(n + 1).arg(popups.size()));
    if (options.Status) options.Status(QStringLiteral("Migrating Popup: ") + page.Title);
    const QByteArray rv = ConvertRegion(context, page.Rtf, page.ContextString, false);
    dm.db->Execute(QStringLiteral("UPDATE Popups SET RV = ?, Rtf = NULL, Properties = ? WHERE ID = ?"),
                   {rv, PageStoreFromLines(page.Properties, false), page.ID});
  }

  // Runs after topics and popups, when no further page can report an id. Rows whose marker was not
  // met in a page remain in the table.
  for (int id : std::as_const(imagesUsed)) dm.db->Execute(QStringLiteral("DELETE FROM MigrateImages WHERE ID = ?"), {id});

  Log(QStringLiteral("Refreshing dsV"));
  zdb::TADOQuery variables(nullptr, QStringLiteral("qMigrateVariables"));
  variables.SetConnection(dm.db);
  variables.SetCommandText(QStringLiteral("select ID, Variable, ReplaceWith from Variables"));
  variables.Open();
  // The documents are collected first and written after the query is closed, so the table is not
  // updated while it is being read.
  QList<std::pair<int, QByteArray>> replacements;
  for (variables.First(); !variables.Eof(); variables.Next()) {
    if (options.Status) options.Status(QStringLiteral("Migrating Variables: ") + variables.Fields(1).AsString());
    replacements.append({variables.Fields(0).AsInteger(), VariableDocument(variables.Fields(2).AsBytes())});
  }
  variables.Close();
  for (const auto& [id, document] : replacements)
    dm.db->Execute(QStringLiteral("UPDATE Variables SET ReplaceWith = ? WHERE ID = ?"), {document, id});

  // Window names ride in link targets as "target>window" in older projects.
  const QList<std::pair<int, QString>> windowed = [&] {
    QList<std::pair<int, QString>> rows;
    zdb::TADOQuery q(nullptr, QStringLiteral("qMigrateWindows"));
    q.SetConnection(dm.db);
    q.SetCommandText(QStringLiteral("select LinkID, LinkToCS from Links"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
      if (q.Fields(1).AsString().contains(u'>')) rows.append({q.Fields(0).AsInteger(), q.Fields(1).AsString()});
    return rows;
  }();
  for (const auto& [id, target] : windowed) {
    const qsizetype at = target.indexOf(u'>');
    dm.db->Execute(QStringLiteral("UPDATE Links SET LinkToCS = ?, Window = ? WHERE LinkID = ?"),
                   {target.left(at), target.mid(at + 1), id});
  }
  // Last, so that a failure anywhere above leaves the mark for the next opening.
  dm.db->Execute(QStringLiteral("UPDATE Project SET Language = ?"), {QString()});
}

// A dataset that is closed stays closed: only views that were open are loaded again, so that they
// show the rows now in the database.
void Reopen(zdb::TDataSet* dataSet) {
  if (!dataSet || !dataSet->Active()) return;
  dataSet->Close();
  dataSet->Open();
}

}  // namespace

QByteArray MigrateLinksApril05(Tdm& dm, const QByteArray& rtf, const QString& fromCS, QStringList& linkIds) {
  // Latin-1 maps every byte to one character and back, so bytes above 127 pass through unchanged
  // whatever code page the RTF declares. A UTF-8 conversion would damage them.
  QString text = QString::fromLatin1(rtf);
  if (!text.contains(QLatin1String("\\v ")) && !text.contains(QLatin1String("\\v\\"))) {
    Log(QStringLiteral("No jumps on this page"));
    return rtf;
  }
  struct TPass {
    QStringList patterns;
    int number;
  };
  // The order counts: macros are taken first, then targets tied to a double underline, then the
  // general patterns, which would also match text meant for the earlier passes. Within a pass the
  // patterns are tried in their listed order, so links are numbered by pattern and not by position
  // on the page.
  const QList<TPass> passes = {
      {{QStringLiteral("\\v !"), QStringLiteral("\\v %!"), QStringLiteral("\\v *")}, 1},
      {{QStringLiteral("\\uldb\\v "), QStringLiteral("\\v\\uldb "), QStringLiteral("{\\v *")}, 2},
      {{QStringLiteral("\\ul\\v "), QStringLiteral("{\\v\\"), QStringLiteral("{\\v ")}, 3}};
  for (const TPass& pass : passes) {
    // Each turn rewrites one link and searches from the beginning again, because the rewriting
    // moves all later positions. The hidden run is removed each time, so the matches run out; the
    // limit bounds the loop for a text where they would not.
    for (int guard = 0; guard < 100000; ++guard) {
      qsizetype pos = -1;
      QString pattern;
      for (const QString& candidate : pass.patterns) {
        pos = text.indexOf(candidate);
        if (pos >= 0) {
          pattern = candidate;
          break;
        }
      }
      if (pos < 0) break;
      // The hidden text runs to the next control word or group end.
      const qsizetype from = pos + pattern.size();
      // Hidden text is followed for at most 201 characters. An unclosed group therefore cannot
      // swallow the rest of the page as a link target.
      const qsizetype limit = std::min<qsizetype>(text.size(), from + 201);
      qsizetype end = from;
      while (end < limit && text.at(end) != u'\\' && text.at(end) != u'}') ++end;
      qsizetype hiddenStart = pos, hiddenEnd = end;
      // When the hidden text fills a group of its own, both braces go with it. Removing just the
      // inside would leave an empty group, and removing one brace would upset the nesting of the
      // whole RTF. Patterns that begin with the brace have the opening one included already, so
      // the test after this adds the closing one.
      if (end < text.size() && text.at(end) == u'}' && pos > 0 && text.at(pos - 1) == u'{') {
        hiddenStart = pos - 1;
        hiddenEnd = end + 1;
      }
      if (pattern.startsWith(u'{') && end < text.size() && text.at(end) == u'}') hiddenEnd = end + 1;
      // The target keeps the macro's "!" and the "*" rule below decides on the star.
      QString target = text.mid(from, end - from);
      // The first three characters of a macro pattern are "\v ", so mid(3) puts back what follows
      // them. For "\v %!Exit()" the target is first "%!Exit()" and, once the percent sign is
      // dropped below, "!Exit()".
      if (pass.number == 1) target = pattern.mid(3) + target;
      if (pattern.endsWith(u'*') && pass.number != 1) target.prepend(u'*');
      target = target.trimmed();
      Log(QStringLiteral("ContextString=") + target);
      QString window;
      if (pass.number == 2 && target.startsWith(u'*') && target.size() > 1) target.remove(0, 1);
      // Splits "intro>main" into target "intro" and window "main". Without the sign the window
      // stays empty.
      if (const qsizetype at = target.indexOf(u'>'); at >= 0) {
        window = target.mid(at + 1);
        target = target.left(at);
      }
      if (target.startsWith(u'%')) target.remove(0, 1);
      const QString before = text.left(hiddenStart);
      const QString after = text.mid(hiddenEnd);
      QString type = pass.number == 1 ? QStringLiteral("M") : QStringLiteral("T");
      qsizetype start = -1;
      if (pass.number < 3) {
        start = before.lastIndexOf(QLatin1String("\\uldb "));
        if (pass.number == 2) {
          // The comparison is made in upper case so that any spelling is recognised. A target that
          // looks like a web or mail address gets type "I" instead of the topic type "T".
          const QString upper = target.toUpper();
          if (upper.contains(QLatin1String("HTTP:")) || upper.contains(QLatin1String("WWW.")) ||
              upper.contains(QLatin1String("MAILTO")))
            type = QStringLiteral("I");
        }
      } else {
        const qsizetype ul = LastUnderline(before);
        const qsizetype uldb = before.lastIndexOf(QLatin1String("\\uldb"));
        if (ul < 0 || ul == uldb || uldb > ul) {
          start = uldb;
        } else {
          type = QStringLiteral("P");
          start = ul;
        }
        // Links of the third pass are stored without a window. The part after ">" has still been
        // cut from the target above.
        window.clear();
      }
      if (start < 0) start = before.size();  // no hotspot text: an empty link
      // If the underline opens a group, its brace is taken into the link text. The group then
      // stands complete between the two markers and the braces stay balanced.
      if (start > 0 && before.at(start - 1) == u'{') --start;
      QString linkText = before.mid(start);
      for (const char* code : {"\\ulnone ", "\\ulnone", "\\uldb ", "\\uldb", "\\ul ", "\\ul"})
        linkText.remove(QLatin1String(code));
      const int id = dm.GetNewLinkID(fromCS, target, type, {}, window, {}, {}, QStringLiteral("250"));
      // An id of 0 means that no row was created. Throwing ends the migration, because a marker
      // without a row would become a link that leads nowhere.
      if (id == 0) throw std::runtime_error("a link row could not be written");
      linkIds << QString::number(id);
      const QString marker = QStringLiteral("[$LINK%1]").arg(id);
      QString rebuilt = before.left(start);
      // A blank at the start of the group is moved in front of the marker, so it is not underlined
      // as part of the link: "{ Text}" becomes " [$LINK7]{Text}".
      if (linkText.startsWith(QLatin1String("{ "))) rebuilt += u' ' + marker + u'{' + linkText.mid(2);
      else rebuilt += marker + linkText;
      text = rebuilt + QStringLiteral("[$END]") + after;
    }
  }
  return text.toLatin1();
}

// Second half of the link conversion, on the loaded document. For each id the two markers are
// deleted and the text between them gets a hyperlink style and the id as its tag, which ties it to
// the row in Links. The caller must pass the ids filled in by MigrateLinksApril05 for the same
// text.
void MigrateLinksWeJustAdded(rv::TCustomRichViewEdit& editor, const QStringList& linkIds) {
  try {
    for (const QString& id : linkIds) {
      CaretToStart(editor);
      if (!editor.SearchText(QStringLiteral("[$LINK") + id + u']', kForward)) continue;
      editor.DeleteSelection();
      const rv::TRVPosition start = editor.CaretPosition();
      if (!editor.SearchText(QStringLiteral("[$END]"), kForward)) continue;
      editor.DeleteSelection();
      const rv::TRVPosition end = editor.CaretPosition();
      // Nothing between the markers means there is no text to make into a link, and different Data
      // means the markers ended up in different sub-documents. Both markers are already gone at
      // this point, so the page shows no trace of them.
      if (end == start || end.Data != start.Data) continue;
      editor.SetCaretPosition(start, end);
      // Starts from the style the text already has, so font and size are kept and just colour,
      // underline and the jump flag change. An invalid style number gives a default style.
      rv::TFontInfo style = editor.Style()->TextStyles.value(editor.CurTextStyleNo());
      style.Standard = false;
      style.Color = kBlue;
      style.HoverColor = kBlue;
      style.Style |= rv::fsUnderline;
      style.Jump = true;
      editor.ApplyTextStyle(editor.Style()->AddTextStyle(style));
      int startItem = 0, startOffs = 0, endItem = 0, endOffs = 0;
      // Applying a style can split text into new items, so the item numbers are read from the
      // selection again at this point. Earlier numbers might refer to other items.
      editor.GetSelectionBounds(startItem, startOffs, endItem, endOffs, true);
      // Text items get the tag. Pictures or controls inside the link keep their own.
      for (int item = startItem; item <= endItem && item < start.Data->ItemCount(); ++item)
        if (start.Data->GetItem(item)->IsText()) start.Data->SetItemTag(item, id);
    }
    editor.Format();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("MigrateLinksWeJustAdded exception: ") + What(e));
    // Passed on after logging so that the entry point can roll back; otherwise pages with
    // half-finished links would be stored.
    throw;
  }
}

// Files one page under its keywords. "Print:Setup; Save" gives the keyword Print, Setup below it,
// and Save, and the page is listed under Setup, Print and Save. Leading blanks and empty pieces
// are dropped before this.
void MigrateIndex(Tdm& dm, const QString& keys, const QString& contextString, const QString& title) {
  QStringList entries;
  for (const QString& piece : keys.split(u';')) {
    QString entry = piece;
    while (entry.startsWith(u' ')) entry.remove(0, 1);
    if (!entry.isEmpty()) entries << entry;
  }
  // Looks a keyword up by its text alone, whatever its parent. 0 means that there is none, the
  // same value that marks a top-level keyword in ParentID.
  const auto keywordId = [&](const QString& keyword) {
    zdb::TADOQuery q(nullptr, QStringLiteral("qMigrateKey"));
    q.SetConnection(dm.db);
    q.SetCommandText(QStringLiteral("select ID from Keys where Keyword=:K"));
    q.Parameters().ParamByName(QStringLiteral("K")).SetValue(keyword);
    q.Open();
    return q.IsEmpty() ? 0 : q.Fields(0).AsInteger();
  };
  // A row that cannot be added is logged and skipped, so a keyword named twice on a page does not
  // stop the migration. Failures when writing Keys are not caught here and do end it.
  const auto addTopic = [&](const QString& keyword) {
    try {
      dm.db->Execute(QStringLiteral("INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES (?, ?, ?)"),
                     {keyword, contextString, title});
    } catch (const std::exception& e) {
      Log(QStringLiteral("KeysTopics row not added: ") + What(e));  // already filed
    }
  };
  for (QString entry : std::as_const(entries)) {
    if (const qsizetype colon = entry.indexOf(u':'); colon >= 0) {
      const QString master = entry.left(colon);
      const QString sub = entry.mid(colon + 1);
      if (keywordId(master) == 0) {
        dm.db->Execute(QStringLiteral("INSERT INTO Keys (ParentID, Keyword) VALUES (0, ?)"), {master});
        Log(QStringLiteral("Added new Master Keyword: ") + master);
      }
      if (!sub.isEmpty()) {
        // The master's id is looked up again because the row may have been inserted just above.
        // This is why the master has to be handled before its sub-keyword.
        dm.db->Execute(QStringLiteral("INSERT INTO Keys (ParentID, Keyword) VALUES (?, ?)"), {keywordId(master), sub});
        Log(QStringLiteral("Added new Sub-Keyword: ") + sub);
        addTopic(sub);
      }
      entry = master;
    } else if (keywordId(entry) == 0) {
      dm.db->Execute(QStringLiteral("INSERT INTO Keys (ParentID, Keyword) VALUES (0, ?)"), {entry});
      Log(QStringLiteral("Added new Keyword: ") + entry);
    }
    addTopic(entry);
  }
}

// Takes a copy, converts inside a transaction, then reloads the open views. False means that the
// project holds its old data, either because no copy could be made or because the changes were
// rolled back; the user has then been told in a message box.
bool MigrateDataFromV2(Tdm& dm, const TV2MigrationOptions& options, QString* backupPath) {
  Log(QStringLiteral("BEGIN MigrateDataFromV2"));
  // A translation database counts as separate when it is open on a connection of its own. If it
  // shares the project's connection, a second copy and a second transaction on that connection
  // must not be started.
  const bool withTranslations = dm.dbTr && dm.dbTr->Connected() && dm.dbTr != dm.db;
  try {
    // A copy of the project as it was, taken while it is open.
    const QString backup = BackupName(dm.db->DatabasePath());
    zdb::BackupTo(*dm.db, backup);
    if (withTranslations) zdb::BackupTo(*dm.dbTr, BackupName(dm.dbTr->DatabasePath()));
    // Set once all copies have been made, so a caller that receives a path can rely on the copy
    // being there.
    if (backupPath) *backupPath = backup;
    Log(QStringLiteral("Copy of the version-2 project kept as ") + backup);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("MigrateDataFromV2: no copy could be taken, nothing converted: ") + What(e));
    TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_MSG_MIGRATION_FAILED"),
                         QStringLiteral("IDS_PROJECT"), MB_OK | MB_ICONWARNING);
    return false;
  }
  dm.db->BeginTrans();
  if (withTranslations) dm.dbTr->BeginTrans();
  try {
    ConvertEverything(dm, options);
    if (withTranslations) dm.dbTr->CommitTrans();
    dm.db->CommitTrans();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("MigrateDataFromV2 exception: ") + What(e));
    try {
      // The error may come from the second commit, when the first connection has no open
      // transaction left. Asking each connection first avoids a rollback that has nothing to undo
      // and would keep the other one from being rolled back.
      if (withTranslations && dm.dbTr->InTransaction()) dm.dbTr->RollbackTrans();
      if (dm.db->InTransaction()) dm.db->RollbackTrans();
    } catch (const std::exception& again) {
      MainLog().LogError(QStringLiteral("MigrateDataFromV2 rollback exception: ") + What(again));
    }
    // These views may have loaded rows written during the transaction that has just been undone,
    // so they are read again.
    for (zdb::TDataSet* dataSet : std::initializer_list<zdb::TDataSet*>{dm.dsLinks, dm.dsK, dm.dsKT}) Reopen(dataSet);
    TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_MSG_MIGRATION_FAILED"),
                         QStringLiteral("IDS_PROJECT"), MB_OK | MB_ICONWARNING);
    return false;
  }
  // The opening read the old rows and store; show the converted ones.
  try {
    // The data is already committed here. An error while refreshing is therefore logged and the
    // function still returns true; reporting failure would wrongly say that the project was left
    // unconverted.
    zdb::TADOQuery project(nullptr, QStringLiteral("qMigrateProject"));
    project.SetConnection(dm.db);
    project.SetCommandText(QStringLiteral("select Properties from Project"));
    project.Open();
    if (!project.IsEmpty()) LoadStoreFromField(dm.rvProperties, project.Fields(0));
    for (zdb::TDataSet* dataSet : std::initializer_list<zdb::TDataSet*>{dm.ds, dm.dsT, dm.dsTGeneric, dm.dsP, dm.dsPGeneric,
                                                                 dm.dsK, dm.dsKT, dm.dsLinks, dm.dsV})
      Reopen(dataSet);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("MigrateDataFromV2 refresh exception: ") + What(e));
  }
  if (options.Status) options.Status(QString());
  Log(QStringLiteral("END MigrateDataFromV2"));
  // A WinHelp import gets no success message from here, while the failure messages above appear in
  // either case.
  if (!options.ImportingWinHelp)
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_MSG_MIGRATION_OK"),
                         QStringLiteral("IDS_PROJECT"), MB_OK | MB_ICONINFORMATION);
  return true;
}

// ------------------------------------------------------------ translation languages

namespace {

using TRows = QList<QVariantList>;

// Values are bound by position to parameters that the SQL must call :P0, :P1 and so on. The result
// is held in memory with the query finished, so callers can update the same table while going
// through the rows. Columns keep the order of the select list.
TRows ReadRows(zdb::TADOConnection& connection, const QString& sql, const QVariantList& values = {}) {
  zdb::TADOQuery q(nullptr, QStringLiteral("qMigrateRows"));
  q.SetConnection(&connection);
  q.SetCommandText(sql);
  for (int i = 0; i < values.size(); ++i) q.Parameters().ParamByName(QStringLiteral("P%1").arg(i)).SetValue(values.at(i));
  q.Open();
  TRows rows;
  for (q.First(); !q.Eof(); q.Next()) {
    QVariantList row;
    for (int i = 0; i < q.FieldCount(); ++i) row << q.Fields(i).Value();
    rows << row;
  }
  return rows;
}

// The entries of a keywords text: split at ";", the last piece only when not empty.
QStringList KeyEntries(const QString& keys, bool trimLeading) {
  // "a;b;" gives a and b, while "a;;b" keeps the empty middle entry. Originals and translations
  // are paired by index, so dropping an empty one on one side would shift the pairs after it.
  // MigrateIndex needs no pairing and does drop them.
  QStringList entries = keys.split(u';');
  if (!entries.isEmpty() && entries.last().isEmpty()) entries.removeLast();
  if (trimLeading)
    for (QString& entry : entries)
      while (entry.startsWith(u' ')) entry.remove(0, 1);
  return entries;
}

// The translated keywords of one page: each original entry that differs from
// its translation (both cut before ":") marks the language's keyword rows of
// that original translated (status 2). Fewer translated than original entries
// end the routine at the first missing one; the rows before it stay updated.
void MigrateTRIndex(zdb::TADOConnection& tr, const QString& original, const QString& translated, const QString& language) {
  const QStringList originals = KeyEntries(original, true);
  // The translated entries lose their leading blanks too: a keyword that
  // starts with a blank would sort and show apart from its own kind.
  const QStringList translations = KeyEntries(translated, true);
  for (int i = 0; i < originals.size(); ++i) {
    QString from = originals.at(i);
    // An empty original is passed over without moving the pairing, since the index advances for
    // both lists together.
    if (from.isEmpty()) continue;
    if (i >= translations.size()) {
      Log(QStringLiteral("MigrateTRIndex exception: fewer translated keywords than original ones"));
      return;
    }
    QString to = translations.at(i);
    // For "Print:Setup" with "Drucken:Einrichtung" the pair becomes Print and Drucken. If the
    // translation has no colon, left(-1) returns the whole string in Qt, so the complete
    // translation is used.
    if (from.contains(u':')) {
      from = from.left(from.indexOf(u':'));
      to = to.left(to.indexOf(u':'));
    }
    if (from == to) continue;
    tr.Execute(QStringLiteral("UPDATE TranslatedKeys SET KeywordTranslated = ?, StatusIndex = 2 "
                              "WHERE TrLanguage = ? AND KeywordOriginal = ?"),
               {to, language, from});
  }
}

// Converts one language inside the caller's transactions. The originals stored next to the
// translations are read from the project as it is now, so the project itself should have been
// converted before. Link rows and used image rows belong to the project, the other texts to tr.
void ConvertLanguage(Tdm& dm, zdb::TADOConnection& tr, const QString& language, const TV2MigrationOptions& options) {
  Log(QStringLiteral("MigrateTranslationLanguageDataFromV2: ") + language);
  if (options.Status) options.Status(QStringLiteral("Migrating v2 Language ") + language);
  // What an earlier attempt may have left goes first, so nothing is doubled.
  for (const char* table : {"TranslatedKeys", "TranslatedKeysTopics", "TranslatedWindows", "TranslatedStatus"})
    tr.Execute(QStringLiteral("DELETE FROM %1 WHERE TrLanguage = ?").arg(QLatin1String(table)), {language});

  // The index has to be copied before the topics are converted. The copy starts with the original
  // keyword in both columns, and MigrateTRIndex then updates these rows page by page; without them
  // its UPDATE would match nothing.
  Log(QStringLiteral("Copying Index now..."));
  for (const QVariantList& k : ReadRows(*dm.db, QStringLiteral("select ID, ParentID, Sequence, Keyword, AlternatePage, SortID, "
                                                               "Level, SeeAlso, Window, Frame, Comment from Keys")))
    tr.Execute(QStringLiteral("INSERT INTO TranslatedKeys (TrLanguage, TrRevision, ID, ParentID, Sequence, KeywordOriginal, "
                              "KeywordTranslated, AlternatePage, SortID, Level, SeeAlso, Window, Frame, Comment) "
                              "VALUES (?, '1.0', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {language, k[0], k[1], k[2], k[3], k[3], k[4], k[5], k[6], k[7], k[8], k[9], k[10]});
  for (const QVariantList& kt : ReadRows(*dm.db, QStringLiteral("select Keyword, ContextString, Title from KeysTopics")))
    tr.Execute(QStringLiteral("INSERT INTO TranslatedKeysTopics (TrLanguage, KeywordOriginal, KeywordTranslated, "
                              "ContextString, Title) VALUES (?, ?, ?, ?, ?)"),
               {language, kt[0], kt[0], kt[1], kt[2]});

  QHash<int, TMigrateImage> imageRows;
  QList<int> imagesUsed;
  TRegionContext context{dm, ReadMigrateImages(dm, imageRows), &imagesUsed,
                         ReadColumn(dm, QStringLiteral("select Variable from Variables")), ReadMigrateObjects(dm),
                         options};
  const TRows topics = ReadRows(tr, QStringLiteral("select ID, TranslatedTitle, Rtf, RtfNonscroll, OriginalSearchKeys, "
                                                   "TranslatedSearchKeys, ContextString from TranslatedTopics "
                                                   "where TrLanguage = :P0"),
                                {language});
  for (const QVariantList& t : topics) {
    const int id = t[0].toInt();
    Log(QStringLiteral("TR TOPIC: ") + t[1].toString());
    if (options.Status) options.Status(QStringLiteral("Migrating ") + language + QStringLiteral(" : Topic ") + t[1].toString());
    const QString cs = t[6].toString();
    const QByteArray rv = ConvertRegion(context, t[2].toByteArray(), cs, true);
    const QByteArray rvNonscroll = ConvertRegion(context, t[3].toByteArray(), cs, false);
    // The original in its present form is stored beside the translation, so both can be compared
    // later. If the page no longer exists in the project, null is written and the translation is
    // kept.
    const TRows base = ReadRows(*dm.db, QStringLiteral("select RV, RVNonscroll from Topics where ID = :P0"), {id});
    tr.Execute(QStringLiteral("UPDATE TranslatedTopics SET RVTranslation = ?, RVNonscrollTranslation = ?, Rtf = NULL, "
                              "RtfNonscroll = NULL, RVOriginal = ?, RVNonscrollOriginal = ? WHERE TrLanguage = ? AND ID = ?"),
               {rv, rvNonscroll, base.isEmpty() ? QVariant() : base[0][0], base.isEmpty() ? QVariant() : base[0][1],
                language, id});
    MigrateTRIndex(tr, t[4].toString(), t[5].toString(), language);
  }
  const TRows popups = ReadRows(tr, QStringLiteral("select ID, TranslatedTitle, Rtf, ContextString from TranslatedPopups "
                                                   "where TrLanguage = :P0"),
                                {language});
  for (const QVariantList& p : popups) {
    const int id = p[0].toInt();
    if (options.Status) options.Status(QStringLiteral("Migrating ") + language + QStringLiteral(" : Popup ") + p[1].toString());
    const QByteArray rv = ConvertRegion(context, p[2].toByteArray(), p[3].toString(), false);
    const TRows base = ReadRows(*dm.db, QStringLiteral("select RV from Popups where ID = :P0"), {id});
    tr.Execute(QStringLiteral("UPDATE TranslatedPopups SET RVTranslation = ?, Rtf = NULL, RVOriginal = ? "
                              "WHERE TrLanguage = ? AND ID = ?"),
               {rv, base.isEmpty() ? QVariant() : base[0][0], language, id});
  }
  for (int used : std::as_const(imagesUsed)) dm.db->Execute(QStringLiteral("DELETE FROM MigrateImages WHERE ID = ?"), {used});

  const TRows variables = ReadRows(tr, QStringLiteral("select Variable, ReplaceWithTranslated from TranslatedVariables "
                                                      "where TrLanguage = :P0"),
                                   {language});
  for (const QVariantList& v : variables) {
    // Variables are matched by name, not by id. The translation is turned into a document here,
    // while the original is copied as it stands in the project.
    const TRows base = ReadRows(*dm.db, QStringLiteral("select ReplaceWith from Variables where Variable = :P0"), {v[0]});
    tr.Execute(QStringLiteral("UPDATE TranslatedVariables SET ReplaceWithTranslated = ?, ReplaceWithOriginal = ? "
                              "WHERE TrLanguage = ? AND Variable = ?"),
               {VariableDocument(v[1].toByteArray()), base.isEmpty() ? QVariant() : base[0][0], language, v[0]});
  }

  // Titles and captions are written twice, as original and as translation, so an untranslated
  // window starts out with the original wording.
  Log(QStringLiteral("Copying Windows now..."));
  for (const QVariantList& w : ReadRows(*dm.db, QStringLiteral("select ID, Name, Title, HJump1Caption, HJump2Caption from Windows")))
    tr.Execute(QStringLiteral("INSERT INTO TranslatedWindows (TrLanguage, ID, TrRevision, Name, OriginalTitle, TranslatedTitle, "
                              "OriginalHJump1Caption, TranslatedHJump1Caption, OriginalHJump2Caption, "
                              "TranslatedHJump2Caption) VALUES (?, ?, '1.0', ?, ?, ?, ?, ?, ?, ?)"),
               {language, w[0], w[1], w[2], w[2], w[3], w[3], w[4], w[4]});

  // The language's red, amber and green items, table by table.
  const QList<std::pair<const char*, const char*>> counters = {{"TranslatedTopics", "Topics"},
                                                               {"TranslatedWindows", "W"},
                                                               {"TranslatedPopups", "Popups"},
                                                               {"TranslatedKeys", "Index"},
                                                               {"TranslatedVariables", "V"},
                                                               {"TranslatedStrings", "Strings"}};
  QStringList columns{QStringLiteral("TrLanguage")};
  QVariantList values{language};
  for (const auto& [table, prefix] : counters) {
    int count[3] = {0, 0, 0};
    for (const QVariantList& row : ReadRows(tr, QStringLiteral("select StatusIndex from %1 where TrLanguage = :P0")
                                                    .arg(QLatin1String(table)),
                                            {language})) {
      // Status 0 is counted as red, 1 as amber and 2 as green. A null reads as 0 and so counts as
      // red; values outside this range are left out of the counts.
      const int status = row[0].toInt();
      if (status >= 0 && status <= 2) ++count[status];
    }
    const char* colours[] = {"R", "A", "G"};
    for (int i = 0; i < 3; ++i) {
      columns << QLatin1String(prefix) + QLatin1String(colours[i]);
      values << count[i];
    }
  }
  // A plain INSERT is enough because the language's old row was deleted at the start. The
  // placeholders are made from the number of columns, so a further table in the list above needs
  // no change here.
  tr.Execute(QStringLiteral("INSERT INTO TranslatedStatus (%1) VALUES (%2)")
                 .arg(columns.join(QStringLiteral(", ")), QStringList(columns.size(), QStringLiteral("?")).join(u',')),
             values);
  Log(QStringLiteral("Status Index Count Refreshed."));
  // Last, so that a failure above leaves the mark for the next loading.
  dm.db->Execute(QStringLiteral("UPDATE TranslatedProject SET ImageIndex = 0 WHERE TrLanguage = ?"), {language});
}

}  // namespace

// Same course as MigrateDataFromV2, for one language: copies first, then the conversion in a
// transaction, then the reload of the link and translation views. It returns false after a failed
// copy or a rollback.
bool MigrateTranslationLanguageDataFromV2(Tdm& dm, zdb::TADOConnection& tr, const QString& language,
                                          const TV2MigrationOptions& options) {
  // tr may be the project's own connection. In that case one copy and one transaction cover both;
  // starting a second transaction on the same connection has to be avoided.
  const bool separate = &tr != dm.db;
  try {
    zdb::BackupTo(tr, BackupName(tr.DatabasePath()));
    if (separate) zdb::BackupTo(*dm.db, BackupName(dm.db->DatabasePath()));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("MigrateTranslationLanguageDataFromV2: no copy could be taken, nothing converted: ") +
                       What(e));
    TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_MSG_MIGRATION_FAILED"),
                         QStringLiteral("IDS_TRANSLATION"), MB_OK | MB_ICONWARNING);
    return false;
  }
  // The project connection takes part even though the language is the subject: used image rows are
  // deleted and the language's mark is cleared through it. These changes have to be undone
  // together with those in tr.
  dm.db->BeginTrans();
  if (separate) tr.BeginTrans();
  try {
    ConvertLanguage(dm, tr, language, options);
    if (separate) tr.CommitTrans();
    dm.db->CommitTrans();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("MigrateTranslationLanguageDataFromV2 exception: ") + What(e));
    try {
      if (separate && tr.InTransaction()) tr.RollbackTrans();
      if (dm.db->InTransaction()) dm.db->RollbackTrans();
    } catch (const std::exception& again) {
      MainLog().LogError(QStringLiteral("MigrateTranslationLanguageDataFromV2 rollback exception: ") + What(again));
    }
    for (zdb::TDataSet* dataSet : std::initializer_list<zdb::TDataSet*>{dm.dsLinks, dm.dsTr}) Reopen(dataSet);
    TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_MSG_MIGRATION_FAILED"),
                         QStringLiteral("IDS_TRANSLATION"), MB_OK | MB_ICONWARNING);
    return false;
  }
  for (zdb::TDataSet* dataSet : std::initializer_list<zdb::TDataSet*>{dm.dsLinks, dm.dsTr}) Reopen(dataSet);
  if (options.Status) options.Status(QString());
  if (!options.ImportingWinHelp)
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_MSG_MIGRATION_OK"),
                         QStringLiteral("IDS_TRANSLATION"), MB_OK | MB_ICONINFORMATION);
  return true;
}

// Hands both migrations to the store layer as callbacks, so that layer can start them without
// including this module. The callbacks use the default options, and the path of the copy is not
// passed back.
void InstallV2MigrationRoutine() {
  InstallV2Migration([](Tdm& dm) { return MigrateDataFromV2(dm); });
  InstallV2TranslationMigration([](Tdm& dm, zdb::TADOConnection& tr, const QString& language) {
    return MigrateTranslationLanguageDataFromV2(dm, tr, language);
  });
}

}  // namespace zeruzi
