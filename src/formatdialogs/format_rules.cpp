// format_rules.cpp
#include "formatdialogs/format_rules.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace zeruzi::fmt {

namespace {

// The English message table: the numbers the formatting dialogs use.
const QHash<int, QString>& EnglishMessages() {
  // Built once, on the first call, and only read afterwards. Rows are found by key, so their order
  // does not matter: 31 and 210 stand out of sequence without effect. The numbering has gaps (215,
  // 441 and 598, for instance), and RVMessage gives an empty text for those. A number entered
  // twice would keep the later text without any warning.
  static const QHash<int, QString> table = {
      {208, QStringLiteral("OK")},
      {209, QStringLiteral("Cancel")},
      {211, QStringLiteral("Insert")},
      {212, QStringLiteral("&Open...")},
      {213, QStringLiteral("&Save...")},
      {214, QStringLiteral("&Clear")},
      {216, QStringLiteral("percent")},
      {217, QStringLiteral("pixels")},
      {218, QStringLiteral("Left Side")},
      {219, QStringLiteral("Top Side")},
      {220, QStringLiteral("Right Side")},
      {221, QStringLiteral("Bottom Side")},
      {225, QStringLiteral("RichView Format")},
      {226, QStringLiteral("Error")},
      {228, QStringLiteral("Error loading image file.\n\nPossible reasons:\n- the file has image in format which is not supported by this application;\n- the file does not contain an image;\n- the file is corrupted;\n- the file is opened and locked by another application.")},
      {245, QStringLiteral("Transparent")},
      {246, QStringLiteral("Auto")},
      {247, QStringLiteral("Black")},
      {248, QStringLiteral("Brown")},
      {249, QStringLiteral("Olive Green")},
      {250, QStringLiteral("Dark Green")},
      {251, QStringLiteral("Dark Teal")},
      {252, QStringLiteral("Dark Blue")},
      {253, QStringLiteral("Indigo")},
      {254, QStringLiteral("Gray-80%")},
      {255, QStringLiteral("Dark Red")},
      {256, QStringLiteral("Orange")},
      {257, QStringLiteral("Dark Yellow")},
      {258, QStringLiteral("Green")},
      {259, QStringLiteral("Teal")},
      {260, QStringLiteral("Blue")},
      {261, QStringLiteral("Blue-Gray")},
      {262, QStringLiteral("Gray-50%")},
      {263, QStringLiteral("Red")},
      {264, QStringLiteral("Light Orange")},
      {265, QStringLiteral("Lime")},
      {266, QStringLiteral("Sea Green")},
      {267, QStringLiteral("Aqua")},
      {268, QStringLiteral("Light Blue")},
      {269, QStringLiteral("Violet")},
      {270, QStringLiteral("Grey-40%")},
      {271, QStringLiteral("Pink")},
      {272, QStringLiteral("Gold")},
      {273, QStringLiteral("Yellow")},
      {274, QStringLiteral("Bright Green")},
      {275, QStringLiteral("Turquoise")},
      {276, QStringLiteral("Sky Blue")},
      {277, QStringLiteral("Plum")},
      {278, QStringLiteral("Gray-25%")},
      {279, QStringLiteral("Rose")},
      {280, QStringLiteral("Tan")},
      {281, QStringLiteral("Light Yellow")},
      {282, QStringLiteral("Light Green")},
      {283, QStringLiteral("Light Turquoise")},
      {284, QStringLiteral("Pale Blue")},
      {285, QStringLiteral("Lavender")},
      {286, QStringLiteral("White")},
      {31, QStringLiteral("Print|Sets print settings and prints the document")},
      {210, QStringLiteral("Close")},
      {291, QStringLiteral("Background")},
      {292, QStringLiteral("C&olor:")},
      {293, QStringLiteral("Position")},
      {294, QStringLiteral("Background")},
      {295, QStringLiteral("Sample text.")},
      {296, QStringLiteral("&None")},
      {297, QStringLiteral("St&retched")},
      {298, QStringLiteral("F&ixed Tiles")},
      {299, QStringLiteral("&Tiles")},
      {300, QStringLiteral("C&enter")},
      {301, QStringLiteral("P&adding...")},
      {302, QStringLiteral("Fill Color")},
      {303, QStringLiteral("&Apply to:")},
      {304, QStringLiteral("&More Colors...")},
      {305, QStringLiteral("&Padding...")},
      {306, QStringLiteral("Please select a color")},
      {307, QStringLiteral("text")},
      {308, QStringLiteral("paragraph")},
      {309, QStringLiteral("table")},
      {310, QStringLiteral("cell")},
      {311, QStringLiteral("Font")},
      {312, QStringLiteral("Font")},
      {313, QStringLiteral("Layout")},
      {314, QStringLiteral("&Font:")},
      {315, QStringLiteral("&Size")},
      {316, QStringLiteral("Style")},
      {317, QStringLiteral("&Bold")},
      {318, QStringLiteral("&Italic")},
      {319, QStringLiteral("Sc&ript:")},
      {320, QStringLiteral("&Color:")},
      {321, QStringLiteral("(Default)")},
      {322, QStringLiteral("Effects")},
      {323, QStringLiteral("Underline")},
      {324, QStringLiteral("&Overline")},
      {325, QStringLiteral("S&trikethrough")},
      {326, QStringLiteral("&All caps")},
      {327, QStringLiteral("Sample")},
      {328, QStringLiteral("Sample text")},
      {329, QStringLiteral("Character Spacing")},
      {330, QStringLiteral("&Spacing:")},
      {331, QStringLiteral("&Expanded")},
      {332, QStringLiteral("&Condensed")},
      {333, QStringLiteral("Vertical offset")},
      {334, QStringLiteral("&Offset:")},
      {335, QStringLiteral("&Down")},
      {336, QStringLiteral("&Up")},
      {337, QStringLiteral("Scaling")},
      {338, QStringLiteral("Sc&aling:")},
      {339, QStringLiteral("Subscripts and superscripts")},
      {340, QStringLiteral("&Normal")},
      {341, QStringLiteral("Su&bscript")},
      {342, QStringLiteral("Su&perscript")},
      {343, QStringLiteral("Padding")},
      {344, QStringLiteral("&Top:")},
      {345, QStringLiteral("&Left:")},
      {346, QStringLiteral("&Bottom:")},
      {347, QStringLiteral("&Right:")},
      {348, QStringLiteral("&Equal values")},
      {364, QStringLiteral("Insert Symbol")},
      {365, QStringLiteral("&Font:")},
      {366, QStringLiteral("&Character set:")},
      {367, QStringLiteral("Unicode")},
      {368, QStringLiteral("&Block:")},
      {369, QStringLiteral("Character code: %d")},
      {370, QStringLiteral("Character code: Unicode %d")},
      {371, QStringLiteral("(no character)")},
      {372, QStringLiteral("Insert Table")},
      {373, QStringLiteral("Table size")},
      {374, QStringLiteral("Number of &columns:")},
      {375, QStringLiteral("Number of &rows:")},
      {376, QStringLiteral("Table layout")},
      {377, QStringLiteral("&Autosize")},
      {378, QStringLiteral("Fit &window")},
      {379, QStringLiteral("C&ustom size")},
      {380, QStringLiteral("Remember &dimensions for new tables")},
      {381, QStringLiteral("Properties")},
      {382, QStringLiteral("Image")},
      {383, QStringLiteral("Layout")},
      {384, QStringLiteral("Line")},
      {385, QStringLiteral("Table")},
      {386, QStringLiteral("Rows")},
      {387, QStringLiteral("Cells")},
      {388, QStringLiteral("Preview:")},
      {389, QStringLiteral("Transparency")},
      {390, QStringLiteral("&Transparent")},
      {391, QStringLiteral("Transparent &color:")},
      {392, QStringLiteral("C&hange...")},
      {393, QStringLiteral("Auto")},
      {394, QStringLiteral("Vertical alignment")},
      {395, QStringLiteral("&Align:")},
      {396, QStringLiteral("bottom to base line of text")},
      {397, QStringLiteral("middle to base line of text")},
      {398, QStringLiteral("&Shift by:")},
      {399, QStringLiteral("Stretch")},
      {400, QStringLiteral("&Width:")},
      {401, QStringLiteral("&Height:")},
      {402, QStringLiteral("Default size: %d x %d")},
      {403, QStringLiteral("Spacing")},
      {404, QStringLiteral("S&pacing:")},
      {405, QStringLiteral("Web")},
      {406, QStringLiteral("Alternate &text:")},
      {407, QStringLiteral("Horizontal line")},
      {408, QStringLiteral("&Color:")},
      {409, QStringLiteral("&Width:")},
      {410, QStringLiteral("Table")},
      {411, QStringLiteral("&Width:")},
      {412, QStringLiteral("&Fill color:")},
      {413, QStringLiteral("Cell &padding:")},
      {414, QStringLiteral("&Cell spacing:")},
      {415, QStringLiteral("&More...")},
      {416, QStringLiteral("&Table Border...")},
      {417, QStringLiteral("&Cell Borders...")},
      {418, QStringLiteral("Table Border")},
      {419, QStringLiteral("Default Cells Borders")},
      {420, QStringLiteral("Printing")},
      {421, QStringLiteral("&Don't allow columns to break across pages")},
      {422, QStringLiteral("Number of &heading rows:")},
      {423, QStringLiteral("Heading rows are repeated on each page of the table")},
      {424, QStringLiteral("&Top")},
      {425, QStringLiteral("&Center")},
      {426, QStringLiteral("&Bottom")},
      {427, QStringLiteral("&Default")},
      {428, QStringLiteral("Settings")},
      {429, QStringLiteral("Preferred &width:")},
      {430, QStringLiteral("&Height at least:")},
      {431, QStringLiteral("&Fill color:")},
      {432, QStringLiteral("Border")},
      {433, QStringLiteral("Visible sides:")},
      {434, QStringLiteral("Shadow c&olor:")},
      {435, QStringLiteral("&Light color")},
      {436, QStringLiteral("C&olor:")},
      {437, QStringLiteral("P&icture...")},
      {438, QStringLiteral("Paste Special")},
      {439, QStringLiteral("&Paste as:")},
      {440, QStringLiteral("Rich text format")},
      {442, QStringLiteral("Text")},
      {443, QStringLiteral("Unicode text")},
      {444, QStringLiteral("Bitmap picture")},
      {445, QStringLiteral("Metafile picture")},
      {446, QStringLiteral("Bullets and Numbering")},
      {447, QStringLiteral("Bulleted")},
      {448, QStringLiteral("Numbered")},
      {449, QStringLiteral("Bulleted lists")},
      {450, QStringLiteral("Numbered lists")},
      {451, QStringLiteral("&Customize...")},
      {452, QStringLiteral("&Reset")},
      {453, QStringLiteral("None")},
      {454, QStringLiteral("continue numbering")},
      {455, QStringLiteral("reset numbering to")},
      {456, QStringLiteral("create a new list, starting from")},
      {457, QStringLiteral("Customize List")},
      {458, QStringLiteral("Levels")},
      {459, QStringLiteral("&Count:")},
      {460, QStringLiteral("List properties")},
      {461, QStringLiteral("&List type:")},
      {462, QStringLiteral("bullet")},
      {463, QStringLiteral("image")},
      {464, QStringLiteral("Insert Number|")},
      {465, QStringLiteral("&Number format:")},
      {466, QStringLiteral("Number")},
      {467, QStringLiteral("&Start level numbering from:")},
      {468, QStringLiteral("&Font...")},
      {469, QStringLiteral("&Image...")},
      {470, QStringLiteral("Bullet c&haracter")},
      {471, QStringLiteral("&Bullet...")},
      {472, QStringLiteral("List text position")},
      {473, QStringLiteral("Bullet position")},
      {474, QStringLiteral("Number position")},
      {475, QStringLiteral("Image position")},
      {476, QStringLiteral("Text position")},
      {477, QStringLiteral("&at:")},
      {478, QStringLiteral("L&eft indent:")},
      {479, QStringLiteral("&First line indent:")},
      {480, QStringLiteral("from left indent")},
      {481, QStringLiteral("&One level preview")},
      {482, QStringLiteral("Preview")},
      {483, QStringLiteral("Text text text text text. Text text text text text. Text text text text text. Text text text text text. Text text text text text. Text text text text text.")},
      {484, QStringLiteral("align left")},
      {485, QStringLiteral("align right")},
      {486, QStringLiteral("center")},
      {487, QStringLiteral("Level %1")},
      {488, QStringLiteral("This level")},
      {489, QStringLiteral("Edit Bullet Character")},
      {490, QStringLiteral("Paragraph Border and Background")},
      {491, QStringLiteral("Border")},
      {492, QStringLiteral("Background")},
      {493, QStringLiteral("Settings")},
      {494, QStringLiteral("&Color:")},
      {495, QStringLiteral("&Width:")},
      {496, QStringLiteral("Int&ernal width:")},
      {497, QStringLiteral("Text &Margins...")},
      {498, QStringLiteral("Sample")},
      {499, QStringLiteral("Border type")},
      {500, QStringLiteral("&None")},
      {501, QStringLiteral("&Single")},
      {502, QStringLiteral("&Double")},
      {503, QStringLiteral("&Triple")},
      {504, QStringLiteral("Thick &inside")},
      {505, QStringLiteral("Thick &outside")},
      {506, QStringLiteral("Fill color")},
      {507, QStringLiteral("&More Colors...")},
      {508, QStringLiteral("&Padding...")},
      {509, QStringLiteral("Text text text text text. Text text text text text. Text text text text text.")},
      {510, QStringLiteral("Text Margins")},
      {511, QStringLiteral("Border offsets")},
      {512, QStringLiteral("Paragraph")},
      {513, QStringLiteral("Alignment")},
      {514, QStringLiteral("&Left")},
      {515, QStringLiteral("&Right")},
      {516, QStringLiteral("&Center")},
      {517, QStringLiteral("&Justify")},
      {518, QStringLiteral("Spacing")},
      {519, QStringLiteral("&Before:")},
      {520, QStringLiteral("&After:")},
      {521, QStringLiteral("Line &spacing:")},
      {522, QStringLiteral("a&t:")},
      {523, QStringLiteral("Indentation")},
      {524, QStringLiteral("L&eft:")},
      {525, QStringLiteral("Ri&ght:")},
      {526, QStringLiteral("&First line:")},
      {527, QStringLiteral("&Indented")},
      {528, QStringLiteral("&Hanging")},
      {529, QStringLiteral("Sample")},
      {530, QStringLiteral("Single")},
      {531, QStringLiteral("1.5 lines")},
      {532, QStringLiteral("Double")},
      {533, QStringLiteral("Multiple")},
      {534, QStringLiteral("Text text text text text. Text text text text text. Text text text text text. "
                           "Text text text text text. Text text text text text. Text text text text text.")},
      {535, QStringLiteral("Indents and Spacing")},
      {536, QStringLiteral("Tabs")},
      {537, QStringLiteral("Text Flow")},
      {538, QStringLiteral("&Tab stop position:")},
      {539, QStringLiteral("&Set")},
      {540, QStringLiteral("&Delete")},
      {541, QStringLiteral("Delete &All")},
      {542, QStringLiteral("Alignment")},
      {543, QStringLiteral("&Left")},
      {544, QStringLiteral("&Right")},
      {545, QStringLiteral("&Center")},
      {546, QStringLiteral("Leader")},
      {547, QStringLiteral("(None)")},
      {548, QStringLiteral("Tab stops to be deleted:")},
      {549, QStringLiteral("(None)")},
      {550, QStringLiteral("All.")},
      {551, QStringLiteral("Pagination")},
      {552, QStringLiteral("&Keep with next")},
      {553, QStringLiteral("&Keep lines together")},
      {554, QStringLiteral("Print Preview")},
      {555, QStringLiteral("Page width")},
      {556, QStringLiteral("Full page")},
      {557, QStringLiteral("Pages:")},
      {558, QStringLiteral("Please enter number from 10 to 500")},
      {559, QStringLiteral("of %d")},
      {560, QStringLiteral("First Page")},
      {561, QStringLiteral("Prior Page")},
      {562, QStringLiteral("Next Page")},
      {563, QStringLiteral("Last Page")},
      {564, QStringLiteral("Cell Spacing")},
      {565, QStringLiteral("Spacing")},
      {566, QStringLiteral("Between cells")},
      {567, QStringLiteral("Between table border and cells")},
      {568, QStringLiteral("&Vertical:")},
      {569, QStringLiteral("&Horizontal:")},
      {570, QStringLiteral("Ve&rtical:")},
      {571, QStringLiteral("H&orizontal:")},
      {572, QStringLiteral("Borders")},
      {573, QStringLiteral("Settings")},
      {574, QStringLiteral("&Color:")},
      {575, QStringLiteral("&Light color:")},
      {576, QStringLiteral("Shadow &color:")},
      {577, QStringLiteral("&Width:")},
      {578, QStringLiteral("Border type")},
      {579, QStringLiteral("&None")},
      {580, QStringLiteral("&Sunken")},
      {581, QStringLiteral("&Raised")},
      {582, QStringLiteral("&Flat")},
      {583, QStringLiteral("Split")},
      {584, QStringLiteral("Split to")},
      {585, QStringLiteral("&Specified number of rows and columns")},
      {586, QStringLiteral("&Original cells")},
      {587, QStringLiteral("Number of &columns:")},
      {588, QStringLiteral("Number of &rows:")},
      {589, QStringLiteral("&Merge before splitting")},
      {590, QStringLiteral("Split to original co&lumns")},
      {591, QStringLiteral("Split to original ro&ws")},
      {592, QStringLiteral("Add Rows")},
      {593, QStringLiteral("Row &count:")},
      {594, QStringLiteral("Page Setup")},
      {595, QStringLiteral("Page")},
      {596, QStringLiteral("Header and Footer")},
      {597, QStringLiteral("Margins (millimeters)")},
      {599, QStringLiteral("&Left:")},
      {600, QStringLiteral("&Top:")},
      {601, QStringLiteral("&Right:")},
      {602, QStringLiteral("&Bottom:")},
      {603, QStringLiteral("&Mirror margins")},
      {604, QStringLiteral("Orientation")},
      {605, QStringLiteral("&Portrait")},
      {606, QStringLiteral("L&andscape")},
      {607, QStringLiteral("Paper")},
      {608, QStringLiteral("Si&ze:")},
      {609, QStringLiteral("&Source:")},
      {610, QStringLiteral("Header")},
      {611, QStringLiteral("&Text:")},
      {612, QStringLiteral("&Header on the first page")},
      {613, QStringLiteral("&Font...")},
      {614, QStringLiteral("&Left")},
      {615, QStringLiteral("&Center")},
      {616, QStringLiteral("&Right")},
      {617, QStringLiteral("Footer")},
      {618, QStringLiteral("Te&xt:")},
      {619, QStringLiteral("Footer on the first &page")},
      {620, QStringLiteral("F&ont...")},
      {621, QStringLiteral("L&eft")},
      {622, QStringLiteral("Ce&nter")},
      {623, QStringLiteral("R&ight")},
      {624, QStringLiteral("Page numbers")},
      {625, QStringLiteral("&Start from:")},
      {626, QStringLiteral("Special character combinations:\n&&p - page number; &&P - count of pages; &&d - current date; &&t - current time.")},
  };
  return table;
}

}  // namespace

// Each row pairs a colour with the number of its name, not the name itself, so a caller gets the
// name through RVMessage and it follows the dialog language. The numbers rise by one from 247
// without a gap, so the row at index i has message 247 + i; a row added or moved in the middle
// would break that and change the palette order. The reference stays valid until the program ends.
const QVector<TPaletteColor>& Palette() {
  static const QVector<TPaletteColor> colors = {
      {247, qRgb(0, 0, 0)},
      {248, qRgb(153, 51, 0)},
      {249, qRgb(51, 51, 0)},
      {250, qRgb(0, 51, 0)},
      {251, qRgb(0, 51, 102)},
      {252, qRgb(0, 0, 128)},
      {253, qRgb(51, 51, 153)},
      {254, qRgb(51, 51, 51)},
      {255, qRgb(128, 0, 0)},
      {256, qRgb(255, 102, 0)},
      {257, qRgb(128, 128, 0)},
      {258, qRgb(0, 128, 0)},
      {259, qRgb(0, 128, 128)},
      {260, qRgb(0, 0, 255)},
      {261, qRgb(102, 102, 153)},
      {262, qRgb(128, 128, 128)},
      {263, qRgb(255, 0, 0)},
      {264, qRgb(255, 153, 0)},
      {265, qRgb(153, 204, 0)},
      {266, qRgb(51, 153, 102)},
      {267, qRgb(51, 204, 204)},
      {268, qRgb(51, 102, 255)},
      {269, qRgb(128, 0, 128)},
      {270, qRgb(150, 150, 150)},
      {271, qRgb(255, 0, 255)},
      {272, qRgb(255, 204, 0)},
      {273, qRgb(255, 255, 0)},
      {274, qRgb(0, 255, 0)},
      {275, qRgb(0, 255, 255)},
      {276, qRgb(0, 204, 255)},
      {277, qRgb(153, 51, 102)},
      {278, qRgb(192, 192, 192)},
      {279, qRgb(255, 153, 204)},
      {280, qRgb(255, 204, 153)},
      {281, qRgb(255, 255, 153)},
      {282, qRgb(204, 255, 204)},
      {283, qRgb(204, 255, 255)},
      {284, qRgb(153, 204, 255)},
      {285, qRgb(204, 153, 255)},
      {286, qRgb(255, 255, 255)},
  };
  return colors;
}

namespace {

// The one piece of changeable state here: LoadDialogMessages fills this table and RVMessage reads
// it. Being a local static, it is made at first use, so a lookup before any load finds an empty
// table and falls through to English. No lock guards its contents, so loads and lookups must not
// run at the same time on different threads.
QHash<int, QString>& TranslatedMessages() {
  static QHash<int, QString> table;
  return table;
}

}  // namespace

// Each load replaces the previous language as a whole. For example, "IDS_RV_209=Abbrechen" has its
// "=" at index 10, the prefix takes 7 characters, and the 3 between them give 209 with the text
// "Abbrechen". Lines that do not fit this form are passed over without an error. If two lines have
// the same number, the later one wins.
void LoadDialogMessages(const QStringList& uiTable) {
  static const QLatin1StringView kPrefix("IDS_RV_");
  QHash<int, QString>& table = TranslatedMessages();
  // Clearing first matters when the new language has fewer texts than the last one: a number it
  // lacks must fall back to English, not show a leftover from the earlier language.
  table.clear();
  for (const QString& line : uiTable) {
    // The UI table also holds entries that are not dialog messages, and these are skipped here.
    // The prefix is matched without regard to case.
    if (!line.startsWith(kPrefix, Qt::CaseInsensitive)) continue;
    // Only the first "=" separates number and text, so a text may itself contain "=". The prefix
    // has none, so a found position is at least 7.
    const qsizetype eq = line.indexOf(u'=');
    bool ok = false;
    // With no "=" in the line, eq is -1 and the length passed to mid is negative, which Qt takes
    // as "up to the end". A line such as "IDS_RV_209" would then parse as a valid 209, which is
    // why the next test checks eq as well as ok.
    const int number = QStringView(line).mid(kPrefix.size(), eq - kPrefix.size()).toInt(&ok);
    // A line with nothing after the "=" is not stored, so an entry left blank by a translator
    // shows the English text instead of an empty label. The replacement turns the two characters
    // backslash and n into one real line break.
    if (eq > 0 && ok && eq + 1 < line.size())
      table.insert(number, line.mid(eq + 1).replace(QStringLiteral("\\n"), QStringLiteral("\n")));
  }
}

// Looks in the loaded language first and then in the English table, whose value() gives an empty
// string for an unknown number. The text is returned raw: "&" shortcut marks and placeholders such
// as "%d" in 369 or "%1" in 487 are still in it, and the caller has to fill or strip them. The
// result is a copy, so a string a dialog already took does not change when another language is
// loaded.
QString RVMessage(int number) {
  if (const auto it = TranslatedMessages().constFind(number); it != TranslatedMessages().constEnd()) return *it;
  return EnglishMessages().value(number);
}

// An unknown number gives two spaces here, not an empty text, so a caller cannot test the result
// with isEmpty() to find a missing message.
QString RVGroupCaption(int number) { return u' ' + RVMessage(number) + u' '; }

// "0" and "-3" become "1", and "250" becomes "100". A text within the range is returned exactly as
// typed, surrounding spaces included, so writing the result back does not disturb the user's
// typing. "12.5", or a number too large for an int, does not parse and therefore also stays as it
// is.
QString CorrectFontSizeText(const QString& text) {
  bool ok = false;
  const int size = text.trimmed().toInt(&ok);
  if (!ok) return text;
  if (size < 1) return QStringLiteral("1");
  if (size > 100) return QStringLiteral("100");
  return text;
}

// The range is not limited here: "250" gives 250, so a caller who wants 1 to 100 must pass the
// text through CorrectFontSizeText first. An empty text, "abc" and "12.5" all give 10. The ok flag
// is needed because toInt returns 0 on failure, which could not be told apart from a typed "0".
int FontSizeFromText(const QString& text) {
  bool ok = false;
  const int size = text.trimmed().toInt(&ok);
  return ok ? size : 10;
}

// Walks the fixed script table and keeps the rows whose writing system is in the argument, so the
// order of the result comes from the table and repeats in the argument do no harm. Cyrillic and
// Latin, in either order, give (Default) 1, Western 0, Central European 238, Turkish 162, Baltic
// 186 and Cyrillic 204.
QVector<TScriptEntry> FontScripts(const QList<int>& writingSystems) {
  struct TScript {
    QFontDatabase::WritingSystem System;
    const char* Name;
    int Charset;
  };
  // The last column holds Windows character set numbers. Four rows share the Latin writing system
  // because Qt reports a single Latin where Windows has several character sets. A writing system
  // without a row here adds nothing to the list. The names are English literals and do not go
  // through the message table; they are read as Latin-1, so a new name must stay within it.
  static const TScript kScripts[] = {
      {QFontDatabase::Latin, "Western", 0},          {QFontDatabase::Latin, "Central European", 238},
      {QFontDatabase::Latin, "Turkish", 162},        {QFontDatabase::Latin, "Baltic", 186},
      {QFontDatabase::Vietnamese, "Vietnamese", 163}, {QFontDatabase::Greek, "Greek", 161},
      {QFontDatabase::Cyrillic, "Cyrillic", 204},    {QFontDatabase::Hebrew, "Hebrew", 177},
      {QFontDatabase::Arabic, "Arabic", 178},        {QFontDatabase::Thai, "Thai", 222},
      {QFontDatabase::Japanese, "Japanese", 128},    {QFontDatabase::Korean, "Hangul", 129},
      {QFontDatabase::SimplifiedChinese, "Chinese GB2312", 134},
      {QFontDatabase::TraditionalChinese, "Chinese Big5", 136},
      {QFontDatabase::Symbol, "Symbol", 2},
  };
  // The default entry goes in before any matching, so the list is never empty, even for a font
  // that reports no writing systems. Its name comes from RVMessage and follows the dialog
  // language, unlike the names in the table above.
  QVector<TScriptEntry> out{{RVMessage(321), 1}};
  for (const TScript& s : kScripts)
    if (writingSystems.contains(int(s.System))) out.push_back({QString::fromLatin1(s.Name), s.Charset});
  return out;
}

// Only finds the writing systems; the overload taking numbers does the mapping. Qt's font database
// needs a running QGuiApplication, so this overload cannot be called before one exists, while the
// other one reads no fonts.
QVector<TScriptEntry> FontScripts(const QString& family) {
  QList<QFontDatabase::WritingSystem> found = QFontDatabase::writingSystems(family);
  // A family the machine lacks is drawn in the one the font system substitutes
  // for it, so that one's scripts are the ones the text can be shown in.
  if (found.isEmpty() && !family.isEmpty()) found = QFontDatabase::writingSystems(QFontInfo(QFont(family)).family());
  // The other overload takes plain integers, so the enum values are converted one by one; it
  // compares them against the same enum cast to int.
  QList<int> systems;
  for (QFontDatabase::WritingSystem w : found) systems << int(w);
  return FontScripts(systems);
}

int MaxCharSpacing(bool condensed) { return condensed ? 20 : 100; }

// firstLine is how far the first line hangs to the left of the indent, as a positive number. With
// leftMin -10 and firstLine 30, a left of 5 would start the first line at -25, so left becomes 20
// and the line starts exactly at -10. A left of 25 starts it at -5 and stays unchanged.
int HangingLeftIndent(int left, int firstLine, int leftMin) {
  return left - firstLine < leftMin ? leftMin + firstLine : left;
}

// The at value counts only for entry 3; the three fixed entries ignore it even when it is given.
// It is not checked for range, so zero or a negative value passes straight through as a
// percentage.
std::optional<int> LineSpacingPercent(int entry, std::optional<double> at) {
  switch (entry) {
    case 0: return 100;
    case 1: return 150;
    case 2: return 200;
    case 3:
      if (!at) return std::nullopt;
      // Rounds instead of truncating because decimal factors are inexact in binary: 1.15 * 100
      // comes out just under 115, and a plain cast would give 114.
      return int(std::lround(*at * 100));
    // Covers a list with no selection too, as a Qt combo box reports -1 for its index then.
    default: return std::nullopt;
  }
}

// The reverse of LineSpacingPercent; the three fixed percentages must match in both. The way back
// is not exact: "multiple" at 1.5 gives 150, which is shown as entry 1, while 115 is shown as
// entry 3.
int LineSpacingEntry(int percent) {
  switch (percent) {
    case 100: return 0;
    case 150: return 1;
    case 200: return 2;
    default: return 3;
  }
}

// Sides of 1, 2, 2 and 2 add up to 7 and give 1; the same values negated give -1. Four sides that
// are already equal keep their value.
int EqualSidesValue(int left, int top, int right, int bottom) { return (left + top + right + bottom) / 4; }

// Packs choice, unit and size into one int: the sign carries the unit, and 0 and -100 stand for
// the two fixed choices. Value and Percent are read only for the custom choice.
int TableWidthCode(const TTableWidth& width) {
  switch (width.Choice) {
    case TTableWidthChoice::Autosize: return 0;
    case TTableWidthChoice::FitWindow: return -100;
    case TTableWidthChoice::Custom: break;
  }
  // At least 1, because a custom width of 0 pixels would otherwise produce the autosize code.
  if (!width.Percent) return std::max(1, width.Value);
  // Held to 1 to 100 before the sign is changed, so a percentage neither reaches 0, which means
  // autosize, nor goes below -100. A custom 100 percent gives -100, the same code as the
  // fit-window choice.
  return -std::clamp(width.Value, 1, 100);
}

// 300 becomes a custom width of 300 pixels and -50 a custom 50 percent. A custom 100 percent comes
// back as FitWindow, since both share one code. For the two fixed choices Value and Percent keep
// the struct's defaults, so they say nothing about the table. A code below -100 is read as it
// stands: -150 gives 150 percent, which TableWidthCode would write back as -100.
TTableWidth TableWidthFromCode(int code) {
  TTableWidth width;
  if (code == 0) {
    width.Choice = TTableWidthChoice::Autosize;
  } else if (code == -100) {
    width.Choice = TTableWidthChoice::FitWindow;
  } else {
    width.Choice = TTableWidthChoice::Custom;
    width.Value = std::abs(code);
    width.Percent = code < 0;
  }
  return width;
}


// " 75 % " is trimmed to "75 %", loses its percent sign, is trimmed again and zooms to 75. The
// named entries are compared first, exactly and with case, so the caller must pass the same texts
// its zoom box lists, without outer spaces.
TZoomRequest ParseZoomText(const QString& text, const QString& pageWidthText, const QString& fullPageText) {
  TZoomRequest request;
  QString t = text.trimmed();
  if (t == pageWidthText) {
    // Percent stays 0 for both named entries, so the caller has to look at Kind before using it.
    request.Kind = TZoomRequest::PageWidth;
    return request;
  }
  if (t == fullPageText) {
    request.Kind = TZoomRequest::FullPage;
    return request;
  }
  // Removes a single sign only: "75%%" leaves "75%", which is not a number and ends up out of
  // range.
  if (t.endsWith(u'%')) t.chop(1);
  bool ok = false;
  int percent = t.trimmed().toInt(&ok);
  if (!ok) percent = 0;
  request.Percent = percent;
  // Both limits are themselves accepted. They are the same as in message 558, which tells the user
  // "from 10 to 500", so a change to the range has to be made in the text and its translations
  // too. Percent was set before this test, so an out-of-range request still carries the typed
  // number: "600%" gives OutOfRange with 600.
  request.Kind = percent >= 10 && percent <= 500 ? TZoomRequest::Zoom : TZoomRequest::OutOfRange;
  return request;
}

// With 8 pages, "12" gives 8 and "0" gives 1; "x" with current page 3 gives 3.
int PageFromText(const QString& text, int current, int pageCount) {
  bool ok = false;
  int page = text.trimmed().toInt(&ok);
  // The current page goes through the limits below as well, so it is corrected if the document has
  // become shorter since it was set.
  if (!ok) page = current;
  // The upper limit is kept at 1 or more because std::clamp requires the low bound not to exceed
  // the high one; with a pageCount of 0 the call would otherwise be undefined. A document without
  // pages therefore gives page 1.
  return std::clamp(page, 1, std::max(1, pageCount));
}

}  // namespace zeruzi::fmt
