// hhp_options.cpp
#include "settings/hhp_options.h"

#include <QFileInfo>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "platform/db/dataset.h"
#include "platform/sys/codepage.h"
#include "platform/sys/paths.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {

// Moves the HTML Help options between a THhpOptionValues and their three homes: project items,
// text columns of the Project row, and the merge section of the help settings. The tables here
// drive both directions, so an entry added to one is loaded and stored without further code.
// LoadHhpOptions reads everything and repairs unset or unusable items in the store as it goes.
// StoreHhpOptions writes the values back, most of them inside one database transaction, and the
// small text helpers translate between the stored and the shown forms.
const THhpFlagBox kHhpFlagBoxes[] = {
    {"xbxIncludeKeywordsFromHtmlFiles", ProjectProp::HtmlHelpKeywordsFromHtml, false},
    {"xbxBinaryIndex", ProjectProp::HtmlHelpBinaryIndex, false},
    {"xbxFTS", ProjectProp::FullTextSearch, true},
    {"xbxBinaryTOC", ProjectProp::HtmlHelpBinaryContents, false},
    {"xbxMSDN", ProjectProp::HtmlHelpChiFile, false},
    {"xbxEnhancedDecompilation", ProjectProp::HtmlHelpDecompilation, true},
    {"xbxDontIncludeFolders", ProjectProp::HtmlHelpNoFolders, false},
    {"xbxIncludeNonscroll", ProjectProp::HtmlNonscrollRegion, false},
    {"xbxAddBrowseButtons", ProjectProp::HtmlBrowseButtons, false},
    {"xbxPlusMinusSquares", ProjectProp::ContentsPlusMinus, false},
    {"xbxDrawLinesBetweenItems", ProjectProp::ContentsLines, false},
    {"xbxStartLineFromRoot", ProjectProp::ContentsLinesFromRoot, false},
    {"xbxAutoTrackSelection", ProjectProp::ContentsTrackSelection, false},
    {"xbxContentsBorder", ProjectProp::ContentsBorder, false},
    {"xbxContentsDialogFrame", ProjectProp::ContentsDialogFrame, false},
    {"xbxSelectEntireRow", ProjectProp::ContentsFullRowSelect, false},
    {"xbxRaisedEdge", ProjectProp::ContentsRaisedEdge, false},
    {"xbxOnlyExpandSingleHeading", ProjectProp::ContentsSingleExpand, false},
    {"xbxShowSelectionWhenFocusLost", ProjectProp::ContentsShowSelectionAlways, false},
    {"xbxScrollBarOnLeft", ProjectProp::ContentsScrollBarLeft, false},
    {"xbxR2LReadingOrder", ProjectProp::ContentsRightToLeft, false},
    {"xbxGenerateBasFile", ProjectProp::MapFileBas, false},
    {"xbxGenerateHhFile", ProjectProp::MapFileHh, false},
    {"xbxGeneratePasFile", ProjectProp::MapFilePas, false},
    {"xbxMerged", ProjectProp::MergedHtmlHelp, false},
};
// Counted here because the header declares the table without a size, so other sources cannot
// measure it themselves.
const int kHhpFlagBoxCount = int(std::size(kHhpFlagBoxes));

const THhpTextControl kHhpTextControls[] = {
    {"fldChmFileName", ProjectProp::OutputFileName},   {"fldDefaultTopic", ProjectProp::DefaultTopic},
    {"fldDefaultWindow", ProjectProp::HtmlHelpDefaultWindow}, {"fldExcludeList", ProjectProp::HtmlHelpStopListFile},
    {"cmbLanguage", ProjectProp::HelpLanguage},         {"cmbCharset", ProjectProp::CharsetName},
    {"cmbFont", ProjectProp::DialogFontName},           {"cmbSize", ProjectProp::DialogFontSize},
    {"fldPrecede", ProjectProp::MapFileConstantText},   {"fldConstantPrefix", ProjectProp::MapFileConstantPrefix},
};
const int kHhpTextControlCount = int(std::size(kHhpTextControls));

const THhpSection kHhpSections[8] = {
    {"VbAppend", "rvVbAppend"}, {"HhpOptions", "rvOptions"}, {"HhpMergeFiles", "rvMergeFiles"},
    {"HhpFiles", "rvFiles"},    {"HhpMap", "rvMap"},         {"HhpAlias", "rvAlias"},
    {"HhpTextPopups", "rvTextPopups"}, {"HtmlHeader", "rvHead"},
};

namespace {

// A single space counts as unset just like an empty string, but two spaces count as a value.
bool Unset(const QString& value) { return value.isEmpty() || value == QLatin1String(" "); }

// An unset item gets its default in the store at once.
QString WithDefault(Tdm& dm, int property, const QString& def) {
  QString value = dm.GetProjectProperty(property);
  if (Unset(value)) {
    value = def;
    dm.SetProjectProperty(property, value);
  }
  return value;
}

// A blank item is made empty in the store.
QString BlankToEmpty(Tdm& dm, int property) {
  // Only an item of exactly one space is rewritten. Longer runs of blanks are also returned as
  // empty, but stay in the store as they are.
  const QString value = dm.GetProjectProperty(property);
  if (value == QLatin1String(" ")) dm.SetProjectProperty(property, QString());
  return value.trimmed().isEmpty() ? QString() : value;
}

// Insert counts as well as Edit, so a row that is just being added is neither reopened for editing
// nor left pending after a failure.
bool Editing(const zdb::TDataSet& d) { return d.State() == zdb::DsState::Edit || d.State() == zdb::DsState::Insert; }

}  // namespace

// Undoes the ".chm" that LoadHhpOptions appends for display: "Guide.CHM" has 9 characters and is
// stored as "Guide", while "Guide" passes unchanged.
QString CompiledNameToStore(const QString& shown) {
  if (shown.size() > 4 && shown.endsWith(QLatin1String(".chm"), Qt::CaseInsensitive)) return shown.left(shown.size() - 4);
  return shown;
}

// The size is doubled because QString counts 16-bit units, so a character outside the basic plane
// simply takes two of them. "A" becomes the bytes FF FE 41 00, and an empty text still gives the
// two-byte mark.
QByteArray EncodeHhpText(const QString& text) {
  QByteArray bytes("\xff\xfe", 2);
  bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  return bytes;
}

QString DecodeHhpText(const QByteArray& bytes) {
  if (bytes.startsWith("\xff\xfe")) {
    // The two mark bytes are skipped and the rest is halved into 16-bit units; an odd last byte is
    // dropped by the division.
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
  }
  if (bytes.startsWith("\xef\xbb\xbf")) return QString::fromUtf8(bytes.mid(3));
  return CodePageToWide(bytes, SystemAnsiCodePage());
}

QString SectionTextForEditor(const QString& stored) {
  QString text = stored;
  // The note sign stands for CR and the second glyph for LF. The second is replaced only when a
  // note sign is present, so a text that uses that glyph alone keeps it. "a", both glyphs, "b"
  // becomes "a", a line break, "b".
  if (text.contains(QChar(0x266A))) {
    text.remove(QChar(0x266A));
    text.replace(QChar(0x25D9), u'\n');
  }
  // Editors get bare LF line ends; StoreHhpOptions turns them back into CR LF.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (text.trimmed() == QLatin1String("?")) return QString();
  // The pattern anywhere in the text empties the whole section, not just the line that holds it.
  if (text.contains(QLatin1String("[STRING_ID]=[STRING]"))) {
    MainLog().LogMessage(QStringLiteral("Adjusting HHP TempFile problem"));
    return QString();
  }
  return text;
}

// An empty item falls through to "Html" too, and so does "html", because the comparison is exact.
QString PopupStyleOf(const QString& stored) {
  for (const char* word : {"Html", "Text", "WinHelp", "Flyover"}) {
    if (stored == QLatin1String(word)) return stored;
  }
  return QStringLiteral("Html");
}

// Writes to the store immediately, outside the transaction of StoreHhpOptions; an unknown word is
// stored as "Html".
void SetPopupStyle(Tdm& dm, const QString& style) { dm.SetProjectProperty(ProjectProp::HtmlPopupKind, PopupStyleOf(style)); }

// Works in two steps: an unset item takes the template picture if that exists, then whatever value
// results is checked for its drive and its presence. The second step puts in the template path
// without testing it, so the returned path may name a file that is not there.
QString CheckedBrowseImage(Tdm& dm, int property, const QString& fileName) {
  const QString fallback = JoinPath(JoinPath(plIni.DirTemplates, QStringLiteral("Images")), fileName);
  QString value = dm.GetProjectProperty(property);
  if (Unset(value) && QFileInfo::exists(fallback)) {
    value = fallback;
    dm.SetProjectProperty(property, value);
  }
  if (!IsOnFixedOrNetworkDrive(value) || !QFileInfo::exists(value)) {
    value = fallback;
    dm.SetProjectProperty(property, value);
    MainLog().LogMessage(QStringLiteral("Changed to: ") + value);
  }
  return value;
}

// Reading has side effects: defaults and corrections go into the store straight away, without a
// transaction opened here.
THhpOptionValues LoadHhpOptions(Tdm& dm) {
  MainLog().LogMessage(QStringLiteral("BEGIN LoadFieldsEtc"));
  THhpOptionValues v;
  for (int i = 0; i < kHhpFlagBoxCount; ++i) {
    const THhpFlagBox& box = kHhpFlagBoxes[i];
    // For a default-on box an unset item becomes "Y" in the store and loads as checked. For the
    // others an unset item is left alone and loads as unchecked.
    const QString value = box.defaultOn ? WithDefault(dm, box.property, QStringLiteral("Y")) : dm.GetProjectProperty(box.property);
    v.Flags[box.property] = value == QLatin1String("Y");
  }
  // This pass copies the raw items; the lines after it overwrite or extend the entries that need a
  // default, a blank check or a suffix, so they have to come later.
  for (int i = 0; i < kHhpTextControlCount; ++i) v.Texts[kHhpTextControls[i].property] = dm.GetProjectProperty(kHhpTextControls[i].property);
  v.Texts[ProjectProp::OutputFileName] += QStringLiteral(".chm");
  v.Texts[ProjectProp::HtmlHelpStopListFile] = BlankToEmpty(dm, ProjectProp::HtmlHelpStopListFile);
  v.Texts[ProjectProp::HelpLanguage] =
      WithDefault(dm, ProjectProp::HelpLanguage, GetUITextOrDefault(QStringLiteral("IDS_LANG_0409"), QStringLiteral("English (United States)")));
  v.Texts[ProjectProp::CharsetName] = WithDefault(dm, ProjectProp::CharsetName, QStringLiteral("ANSI"));
  v.ContentsBackColor = BlankToEmpty(dm, ProjectProp::ContentsBackColor).trimmed();
  v.ContentsForeColor = BlankToEmpty(dm, ProjectProp::ContentsForeColor).trimmed();
  v.BrowseLeft = CheckedBrowseImage(dm, ProjectProp::BrowseImagePrevious, QStringLiteral("BrowseBlueLeft.png"));
  v.BrowseRight = CheckedBrowseImage(dm, ProjectProp::BrowseImageNext, QStringLiteral("BrowseBlueRight.png"));
  const QString style = dm.GetProjectProperty(ProjectProp::HtmlPopupKind);
  v.PopupStyle = PopupStyleOf(style);
  // Written only when the word had to be corrected, so a valid style causes no store access.
  if (v.PopupStyle != style) dm.SetProjectProperty(ProjectProp::HtmlPopupKind, v.PopupStyle);
  // This item is not part of the returned values; it is only given a default, and any run of
  // blanks counts as unset here.
  if (dm.GetProjectProperty(ProjectProp::FlyoverTheme).trimmed().isEmpty()) {
    dm.SetProjectProperty(ProjectProp::FlyoverTheme, QString::fromLatin1(kDefaultThemeName));
  }
  for (const THhpSection& section : kHhpSections) {
    const QString column = QString::fromLatin1(section.column);
    // With no open dataset or no current row, the section is read as empty bytes and shows as an
    // empty editor.
    const QByteArray stored = dm.ds->Active() && !dm.ds->Eof() ? dm.ds->FieldByName(column).AsBytes() : QByteArray();
    v.Sections[column] = SectionTextForEditor(DecodeHhpText(stored));
  }
  const QString merge = QString::fromLatin1(kMergeSection);
  // Only the number 1 means yes; a missing entry defaults to 0.
  v.Master = HelpSettingsReadInteger(merge, QStringLiteral("ThisIsTheMasterProject"), 0) == 1;
  v.AddSlaveSupport = HelpSettingsReadInteger(merge, QStringLiteral("AddSupportForAccessingSlaveTopicsProgrammatically"), 0) == 1;
  v.InternalFileName = HelpSettingsReadString(merge, QStringLiteral("InternalFileName"), QStringLiteral("DisplaySlaveTopic.xhtm"));
  MainLog().LogMessage(QStringLiteral("END LoadFieldsEtc"));
  return v;
}

// Expects a fully filled structure, best one that came from LoadHhpOptions: a text or section
// missing from the maps is stored as empty, and a missing flag as "N".
bool StoreHhpOptions(Tdm& dm, const THhpOptionValues& values, QString* error) {
  bool inTransaction = false;
  try {
    dm.db->BeginTrans();
    inTransaction = true;
    // The row must be in an editing state before the section fields are set below. One already
    // being edited or inserted is used as it is.
    if (!Editing(*dm.ds)) dm.ds->Edit();
    for (int i = 0; i < kHhpTextControlCount; ++i) {
      const int property = kHhpTextControls[i].property;
      QString text = values.Texts.value(property);
      if (property == ProjectProp::OutputFileName) {
        text = CompiledNameToStore(text);
        // The main window's file name field gets the same shortened name that goes into the store.
        dm.mw.fldFilename = text;
      }
      dm.SetProjectProperty(property, text);
    }
    dm.SetProjectProperty(ProjectProp::ContentsBackColor, values.ContentsBackColor);
    dm.SetProjectProperty(ProjectProp::ContentsForeColor, values.ContentsForeColor);
    for (int i = 0; i < kHhpFlagBoxCount; ++i) {
      const int property = kHhpFlagBoxes[i].property;
      if (property == ProjectProp::MergedHtmlHelp) continue;  // after the transaction, with the merge preferences
      dm.SetProjectProperty(property, values.Flags.value(property) ? QStringLiteral("Y") : QStringLiteral("N"));
    }
    for (const THhpSection& section : kHhpSections) {
      const QString column = QString::fromLatin1(section.column);
      QString text = values.Sections.value(column);
      // Line ends are first reduced to LF and then all expanded, so mixed input comes out uniform
      // and an existing CR LF does not turn into CR CR LF.
      text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
      text.replace(u'\n', QStringLiteral("\r\n"));
      dm.ds->FieldByName(column).SetAsBytes(EncodeHhpText(text));
    }
    dm.ds->Post();
    dm.db->CommitTrans();
    // Cleared right after the commit so that the handler does not roll back a finished
    // transaction. An exception in the later writes still returns false, but the work committed so
    // far stays.
    inTransaction = false;
    dm.SetProjectProperty(ProjectProp::MergedHtmlHelp,
                          values.Flags.value(ProjectProp::MergedHtmlHelp) ? QStringLiteral("Y") : QStringLiteral("N"));
    const QString merge = QString::fromLatin1(kMergeSection);
    HelpSettingsWriteInteger(merge, QStringLiteral("ThisIsTheMasterProject"), values.Master ? 1 : 0);
    HelpSettingsWriteInteger(merge, QStringLiteral("AddSupportForAccessingSlaveTopicsProgrammatically"), values.AddSlaveSupport ? 1 : 0);
    HelpSettingsWriteString(merge, QStringLiteral("InternalFileName"), values.InternalFileName);
    return true;
  } catch (const std::exception& e) {
    const QString message = QString::fromUtf8(e.what());
    MainLog().LogError(QStringLiteral("btnOKClick exception: ") + message);
    if (error) *error = message;
    // If the failure came before or during Post, the row may still be in an editing state. The
    // pending edit is dropped first, then the transaction is undone.
    if (Editing(*dm.ds)) dm.ds->Cancel();
    if (inTransaction) {
      dm.db->RollbackTrans();
      MainLog().LogMessage(QStringLiteral("Rolled Back Transaction"));
    }
    return false;
  }
}

// The codes are kept as text because their leading zeros and lower-case hex digits are part of the
// key. "0409" gives IDS_LANG_0409, the key whose text LoadHhpOptions uses as the default language.
QStringList HhpLanguageKeys() {
  static const char* const codes[] = {
      "0401", "0801", "0c01", "1001", "1401", "1801", "1c01", "2001", "2401", "2801", "2c01", "3001", "3401", "3801",
      "3c01", "4001", "0402", "0403", "0404", "0804", "0c04", "1004", "1404", "0405", "0406", "0407", "0807", "0c07",
      "1007", "1407", "0408", "0409", "0809", "0c09", "1009", "1409", "1809", "1c09", "2009", "2409", "2809", "2c09",
      "3009", "3409", "040a", "080a", "0c0a", "100a", "140a", "180a", "1c0a", "200a", "240a", "280a", "2c0a", "300a",
      "340a", "380a", "3c0a", "400a", "440a", "480a", "4c0a", "500a", "040b", "040c", "080c", "0c0c", "100c", "140c",
      "180c", "040d", "040e", "040f", "0410", "0810", "0411", "0412", "0413", "0813", "0414", "0814", "0415", "0416",
      "0816", "0418", "0419", "041a", "081a", "0c1a", "041b", "041c", "041d", "081d", "041e", "041f", "0420", "0421",
      "0422", "0423", "0424", "0425", "0426", "0427", "0827", "0429", "042a", "042b", "042c", "082c", "042d", "042f",
      "0436", "0437", "0438", "0439", "043e", "083e", "043f", "0441", "0443", "0843", "0444", "0445", "0446", "0447",
      "0448", "0449", "044a", "044b", "044c", "044d", "044e", "044f", "0457"};
  QStringList keys;
  for (const char* code : codes) keys << QStringLiteral("IDS_LANG_") + QLatin1String(code);
  return keys;
}

// These numbers go into the keys in decimal without padding, so 0 gives IDS_CHARSET_0, and the
// list keeps the order of the array.
QStringList HhpCharsetKeys() {
  static const int numbers[] = {0, 178, 179, 186, 136, 1, 238, 134, 161, 129, 177, 77, 255, 254, 204, 128, 2, 222, 162, 130, 163};
  QStringList keys;
  for (int n : numbers) keys << QStringLiteral("IDS_CHARSET_") + QString::number(n);
  return keys;
}

}  // namespace zeruzi
