// symbol_fonts.cpp
#include "platform/sys/symbol_fonts.h"

#include "platform/sys/fonts.h"

namespace zeruzi {

namespace {

// Turns the 8-bit codes of the two pictorial faces into Unicode characters or HTML names. Symbol
// codes are looked up in one constant table that holds both forms, while Wingdings codes go
// through a switch and a few ranges that give Unicode alone. The single-byte and whole-text
// converters first pick the face by name and then share those lookups, differing in what they do
// with codes that have no picture. Nothing here changes after start-up, so calls need no order,
// but text must be converted only once, since some results are themselves codes below 256.
struct TSymbolChar {
  // Length tells the two forms apart: a one-character string is the character itself, a longer one
  // an entity name without its "&" and ";". The writer must therefore add those, and escape a bare
  // "&", "<" or ">". The degree sign is the single byte B0, which is Latin-1 and not valid UTF-8.
  const char* Html;  // entity name, the character itself, or "" for nothing
  char16_t Unicode;  // 0 for nothing
};

// The Symbol face from byte 32 to 254. HTML keeps the forms browsers have always
// shown (bracket pieces as slashes and bars); the Unicode column is the
// character itself.
const TSymbolChar kSymbol[223] = {
    {" ", 0x20}, {"!", 0x21}, {"forall", 0x2200}, {"#", 0x23}, {"exist", 0x2203}, {"%", 0x25},  // 32-37
    {"&", 0x26}, {"?", 0x220B}, {"(", 0x28}, {")", 0x29}, {"*", 0x2217}, {"+", 0x2B},          // 38-43
    {",", 0x2C}, {"-", 0x2212}, {".", 0x2E}, {"/", 0x2F},                                      // 44-47
    {"0", 0x30}, {"1", 0x31}, {"2", 0x32}, {"3", 0x33}, {"4", 0x34}, {"5", 0x35}, {"6", 0x36},  // 48-54
    {"7", 0x37}, {"8", 0x38}, {"9", 0x39}, {":", 0x3A}, {";", 0x3B}, {"<", 0x3C}, {"=", 0x3D},  // 55-61
    {">", 0x3E}, {"?", 0x3F},                                                                  // 62-63
    {"cong", 0x2245}, {"Alpha", 0x391}, {"Beta", 0x392}, {"Chi", 0x3A7}, {"Delta", 0x394},     // 64-68
    {"Epsilon", 0x395}, {"Phi", 0x3A6}, {"Gamma", 0x393}, {"Eta", 0x397}, {"Iota", 0x399},     // 69-73
    {"#977", 0x3D1}, {"Kappa", 0x39A}, {"Lambda", 0x39B}, {"Mu", 0x39C}, {"Nu", 0x39D},        // 74-78
    {"Omicron", 0x39F}, {"Pi", 0x3A0}, {"Theta", 0x398}, {"Rho", 0x3A1}, {"Sigma", 0x3A3},     // 79-83
    {"Tau", 0x3A4}, {"Upsilon", 0x3A5}, {"sigmaf", 0x3C2}, {"Omega", 0x3A9}, {"Xi", 0x39E},    // 84-88
    {"Psi", 0x3A8}, {"Zeta", 0x396}, {"[", 0x5B}, {"there4", 0x2234}, {"]", 0x5D},             // 89-93
    {"perp", 0x22A5}, {"_", 0x5F},                                                             // 94-95
    {"-", 0x203E}, {"alpha", 0x3B1}, {"beta", 0x3B2}, {"chi", 0x3C7}, {"delta", 0x3B4},        // 96-100
    {"epsilon", 0x3B5}, {"#981", 0x3D5}, {"gamma", 0x3B3}, {"eta", 0x3B7}, {"iota", 0x3B9},    // 101-105
    {"phi", 0x3C6}, {"kappa", 0x3BA}, {"lambda", 0x3BB}, {"mu", 0x3BC}, {"nu", 0x3BD},         // 106-110
    {"omicron", 0x3BF}, {"pi", 0x3C0}, {"theta", 0x3B8}, {"rho", 0x3C1}, {"sigma", 0x3C3},     // 111-115
    {"tau", 0x3C4}, {"upsilon", 0x3C5}, {"#982", 0x3D6}, {"omega", 0x3C9}, {"xi", 0x3BE},      // 116-120
    {"psi", 0x3C8}, {"zeta", 0x3B6}, {"{", 0x7B}, {"|", 0x7C}, {"}", 0x7D}, {"~", 0x223C},     // 121-126
    {"", 0},                                                                                   // 127
    {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0},                    // 128-135
    {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0},                    // 136-143
    {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0},                    // 144-151
    {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0},                    // 152-159
    {"", 0}, {"#978", 0x3D2}, {"prime", 0x2032}, {"le", 0x2264}, {"frasl", 0x2044},            // 160-164
    {"infin", 0x221E}, {"fnof", 0x192}, {"clubs", 0x2663}, {"diams", 0x2666},                  // 165-168
    {"hearts", 0x2665}, {"spades", 0x2660}, {"harr", 0x2194}, {"larr", 0x2190},                // 169-172
    {"uarr", 0x2191}, {"rarr", 0x2192}, {"darr", 0x2193},                                      // 173-175
    {"\xB0", 0xB0}, {"plusmn", 0xB1}, {"Prime", 0x2033}, {"ge", 0x2265}, {"times", 0xD7},      // 176-180
    {"prop", 0x221D}, {"part", 0x2202}, {"#8226", 0x2022}, {"divide", 0xF7}, {"ne", 0x2260},   // 181-185
    {"equiv", 0x2261}, {"asymp", 0x2248}, {"hellip", 0x2026}, {"|", 0x23D0}, {"-", 0x23AF},    // 186-190
    {"crarr", 0x21B5},                                                                         // 191
    {"alefsym", 0x2135}, {"image", 0x2111}, {"real", 0x211C}, {"weierp", 0x2118},              // 192-195
    {"otimes", 0x2297}, {"oplus", 0x2295}, {"empty", 0x2205}, {"cap", 0x2229},                 // 196-199
    {"cup", 0x222A}, {"sup", 0x2283}, {"supe", 0x2287}, {"nsub", 0x2284}, {"sub", 0x2282},     // 200-204
    {"sube", 0x2286}, {"isin", 0x2208}, {"notin", 0x2209},                                     // 205-207
    {"ang", 0x2220}, {"nabla", 0x2207}, {"reg", 0xAE}, {"copy", 0xA9}, {"trade", 0x2122},      // 208-212
    {"prod", 0x220F}, {"radic", 0x221A}, {"sdot", 0x22C5}, {"not", 0xAC}, {"and", 0x2227},     // 213-217
    {"or", 0x2228}, {"hArr", 0x21D4}, {"lArr", 0x21D0}, {"uArr", 0x21D1}, {"rArr", 0x21D2},    // 218-222
    {"dArr", 0x21D3},                                                                          // 223
    {"loz", 0x25CA}, {"lang", 0x2329}, {"reg", 0xAE}, {"copy", 0xA9}, {"trade", 0x2122},       // 224-228
    {"sum", 0x2211}, {"/", 0x239B}, {"|", 0x239C}, {"\\", 0x239D}, {"/", 0x23A1},              // 229-233
    {"|", 0x23A2}, {"\\", 0x23A3}, {"/", 0x23A7}, {"{", 0x23A8}, {"\\", 0x23A9},               // 234-238
    {"|", 0x23AA},                                                                             // 239
    {"euro", 0x20AC}, {"rang", 0x232A}, {"int", 0x222B}, {"#8992", 0x2320}, {"|", 0x23AE},     // 240-244
    {"#8993", 0x2321}, {"\\", 0x239E}, {"|", 0x239F}, {"/", 0x23A0}, {"\\", 0x23A4},           // 245-249
    {"|", 0x23A5}, {"/", 0x23A6}, {"\\", 0x23AB}, {"}", 0x23AC}, {"/", 0x23AD},                // 250-254
};

// Compares the whole name, so "SYMBOL" matches but "Wingdings 2" does not and is treated as an
// ordinary face.
bool SameFace(const QString& face, const char* name) { return face.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

}  // namespace

bool IsSymbolFontFace(const QString& face) { return SameFace(face, "Symbol") || SameFace(face, "Wingdings"); }

QStringList SymbolFontDrawingFamilies(const QString& face) {
  // These families hold the pictures at their Unicode places, so the text has to be converted
  // before it is drawn with them.
  if (IsSymbolFontFace(face)) return {QStringLiteral("DejaVu Sans"), QStringLiteral("OpenSymbol")};
  return {face};
}

// The range test must come before the lookup: code 32 is index 0 and 254 is index 222, the last
// entry, so 255 would read past the end. Code 183 gives index 151, the bullet U+2022.
char16_t SymbolToUnicode(uint8_t code) { return code >= 32 && code <= 254 ? kSymbol[code - 32].Unicode : 0; }

// Gives a string literal, never null, which the caller must not free. It can be coarser than the
// Unicode form: code 39 is "?" here but U+220B there.
const char* SymbolToHtml(uint8_t code) { return code >= 32 && code <= 254 ? kSymbol[code - 32].Html : ""; }

// Never returns 0, unlike SymbolToUnicode, so callers cannot use the result to detect a code
// without a picture. Many codes share one character, so the mapping cannot be reversed.
char16_t WingdingsToUnicode(uint8_t code) {
  switch (code) {
    case 32: return 0x20;
    case 40: return 0x260E;
    case 69: return 0x261C;
    case 70: return 0x261E;
    case 74: return 0x263A;
    case 82: return 0x263C;
    case 92: return 0x0950;
    case 107: return 0x0026;
    case 108: return 0x25CF;
    case 109: case 161: case 162: case 163: case 166: return 0x25CB;
    case 110: return 0x25A0;
    case 113: return 0x2751;  // shadowed square
    case 111: case 112: case 114: case 120: case 121: case 122: case 127: case 253: case 254:
    case 255: return 0x25A1;
    case 115: case 116: case 119: return 0x2666;
    case 117: return 0x25C6;
    case 118: return 0x2756;  // black diamond minus white X
    case 158: return 0x00B7;
    case 160: case 167: return 0x25AA;
    case 168: return 0x25FB;  // white medium square
    case 164: case 165: return 0x25CE;
    case 216: return 0x27A2;  // arrowhead
    case 232: return 0x2794;  // heavy arrow
    case 252: return 0x2714;  // check mark
    // The next four cases sort arrows by direction: left, right, up, down. Runs of four start at
    // 215, 219, 223, 231 and 239; the right arrows 216 and 232 are missing here because they have
    // closer characters above.
    case 213: case 215: case 219: case 223: case 231: case 239: return 0x25C4;
    case 214: case 220: case 224: case 240: return 0x25BA;
    case 217: case 221: case 225: case 233: case 241: return 0x25B2;
    case 218: case 222: case 226: case 234: case 242: return 0x25BC;
    case 249: case 250: return 0x25AB;
    default: break;
  }
  if (code >= 128 && code <= 138) return char16_t(code - 128 + 48);
  if (code >= 139 && code <= 149) return char16_t(code - 139 + 48);
  if (code >= 169 && code <= 182) return 0x2605;
  if (code >= 183 && code <= 194) return 0x25CE;
  // Also reached by codes below 32, which is why both converters keep control characters away from
  // this function.
  return 0x2022;
}

QChar SymbolCharToUnicode(const QString& face, uint8_t code) {
  if (code >= 32 && SameFace(face, "Symbol")) {
    // A 0 leaves the branch and falls through to the Windows-1252 reading below, so Symbol code
    // 128 comes out as the euro sign instead of a null character.
    if (const char16_t u = SymbolToUnicode(code)) return QChar(u);
  } else if (code >= 32 && SameFace(face, "Wingdings")) {
    return QChar(WingdingsToUnicode(code));
  }
  return QChar(Cp1252ToUnicode(code));
}

// Works on a copy and replaces one UTF-16 unit by one. A second pass would damage the text: Symbol
// code 180 becomes U+00D7, which read again as code 215 becomes U+22C5.
QString SymbolFontTextToUnicode(const QString& face, const QString& text) {
  const bool symbol = SameFace(face, "Symbol");
  if (!symbol && !SameFace(face, "Wingdings")) return text;
  QString out = text;
  for (QChar& ch : out) {
    char16_t code = ch.unicode();
    // U+F0B7 becomes B7 and then, in Symbol, U+2022. Only the local code is reduced, so a
    // character that ends up without a mapping keeps its private-use form.
    if (code >= 0xF000 && code <= 0xF0FF) code -= 0xF000;
    // Tested after the reduction, so line breaks and tabs stay, and so does U+F00A. The upper
    // bound protects the narrowing below: U+0141 would otherwise be cut to 41 and turn into a
    // Greek Alpha.
    if (code < 32 || code > 0xFF) continue;
    const char16_t mapped = symbol ? SymbolToUnicode(uint8_t(code)) : WingdingsToUnicode(uint8_t(code));
    // Only Symbol can give 0 here, as for code 127; the character then stays, where
    // SymbolCharToUnicode would read it as Windows-1252.
    if (mapped) ch = QChar(mapped);
  }
  return out;
}

}  // namespace zeruzi
