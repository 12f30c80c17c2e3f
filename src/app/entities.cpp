// entities.cpp
//
// The table order is part of the behaviour: "amp;" early, and names that end
// longer names ("acute;", "uml;", "circ;", "tilde;") after all of those.
#include "app/entities.h"

#include "app/diagnostic_log.h"
#include "platform/sys/codepage.h"

namespace zeruzi {
namespace {

struct TEntity {
  const char* name;
  unsigned char byte;  // in the Western code page
};

// The order matters: see CheckCharacterEntityValues.
const TEntity kEntities[] = {
    {"quot;", 0x22},   {"amp;", 0x26},    {"nbsp;", 0x20},   {"pound;", 0xA3},  {"curren;", 0xA4},
    {"brvbar;", 0xA6}, {"sect;", 0xA7},   {"copy;", 0xA9},   {"laquo;", 0xAB},  {"plusmn;", 0xB1},
    {"sup2;", 0xB2},   {"sup3;", 0xB3},   {"sup1;", 0xB9},   {"frac14;", 0xBC}, {"frac12;", 0xBD},
    {"frac34;", 0xBE}, {"iquest;", 0xBF}, {"Agrave;", 0xC0}, {"Aacute;", 0xC1}, {"Acirc;", 0xC2},
    {"Atilde;", 0xC3}, {"Auml;", 0xC4},   {"Aring;", 0xC5},  {"AElig;", 0xC6},  {"Ccedil;", 0xC7},
    {"Egrave;", 0xC8}, {"Eacute;", 0xC9}, {"Ecirc;", 0xCA},  {"Euml;", 0xCB},   {"Igrave;", 0xCC},
    {"Iacute;", 0xCD}, {"Icirc;", 0xCE},  {"Iuml;", 0xCF},   {"ETH;", 0xD0},    {"Ntilde;", 0xD1},
    {"Ograve;", 0xD2}, {"Oacute;", 0xD3}, {"Ocirc;", 0xD4},  {"Otilde;", 0xD5}, {"Ouml;", 0xD6},
    {"Oslash;", 0xD8}, {"Ugrave;", 0xD9}, {"Uacute;", 0xDA}, {"Ucirc;", 0xDB},  {"Uuml;", 0xDC},
    {"Yacute;", 0xDD}, {"THORN;", 0xDE},  {"szlig;", 0xDF},  {"agrave;", 0xE0}, {"aacute;", 0xE1},
    {"acirc;", 0xE2},  {"atilde;", 0xE3}, {"auml;", 0xE4},   {"aring;", 0xE5},  {"aelig;", 0xE6},
    {"ccedil;", 0xE7}, {"egrave;", 0xE8}, {"eacute;", 0xE9}, {"ecirc;", 0xEA},  {"euml;", 0xEB},
    {"igrave;", 0xEC}, {"iacute;", 0xED}, {"icirc;", 0xEE},  {"iuml;", 0xEF},   {"ntilde;", 0xF1},
    {"ograve;", 0xF2}, {"oacute;", 0xF3}, {"ocirc;", 0xF4},  {"otilde;", 0xF5}, {"ouml;", 0xF6},
    {"oslash;", 0xF8}, {"ugrave;", 0xF9}, {"uacute;", 0xFA}, {"ucirc;", 0xFB},  {"uuml;", 0xFC},
    {"yacute;", 0xFD}, {"thorn;", 0xFE},  {"yuml;", 0xFF},   {"acute;", 0xB4},  {"OElig;", 0x8C},
    {"oelig;", 0x9C},  {"Scaron;", 0x8A}, {"scaron;", 0x9A}, {"Yuml;", 0x9F},   {"fnof;", 0x83},
    {"circ;", 0x88},   {"tilde;", 0x98},  {"euro;", 0x80},   {"eth;", 0xF0},    {"pi;", 0x70},
    {"lt;", 0x3C},     {"gt;", 0x3E},     {"yen;", 0xA5},    {"uml;", 0xA8},    {"reg;", 0xAE},
    {"deg;", 0xB0},
};

}  // namespace

QString CheckCharacterEntityValues(const QString& text) {
  MainLog().LogMessage(QStringLiteral("CheckCharacterEntityValues: ") + text);
  QString result = text;
  for (const auto& entity : kEntities) {
    const QString name = QString::fromLatin1(entity.name);
    const QString character = CodePageToWide(QByteArray(1, char(entity.byte)), 1252);
    // One occurrence at a time, from the start each time: a replacement can
    // complete a new occurrence ("&amp;amp;" gives "&amp;" and then "&").
    // Each replacement shortens the text, so both loops end.
    for (const QString& pattern : {QLatin1Char('&') + name, name}) {
      for (qsizetype at = result.indexOf(pattern); at >= 0; at = result.indexOf(pattern))
        result.replace(at, pattern.size(), character);
    }
  }
  MainLog().LogMessage(QStringLiteral("Result=") + result);
  return result;
}

}  // namespace zeruzi
