// codepage.h
//
// Windows 8-bit and multi-byte code pages over iconv. Strings live as QString
// everywhere; only bytes that go into or come out of an 8-bit file pass through
// here. "The system code page" and "the OEM code page" are two settings fixed at
// start-up (1252 and 437 until then), not properties of the machine.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace zeruzi {

// The code pages that stand for code page 0 (ANSI) and 1 (OEM).
void SetSystemCodePages(int ansi, int oem);
int SystemAnsiCodePage();
int SystemOemCodePage();

// 0 (CP_ACP) and 3 (CP_THREAD_ACP) give the ANSI page, 1 (CP_OEMCP) the OEM page,
// 2 (CP_MACCP) 10000; others come back unchanged.
int ResolveCodePage(int cp);

// The iconv name of a code page, or nullptr when it is not supported.
const char* IconvName(int cp);

enum class TUnmappable { QuestionMark, BestFit };

// Converts character by character after NFC normalisation. A character the code
// page lacks becomes defaultChar (and sets *usedDefault), except combining marks
// left over after normalisation, which are dropped. BestFit first accepts a
// one-byte look-alike ("Ł" gives "L" in 1252). An unsupported code page falls back
// to the ANSI page.
QByteArray WideToCodePage(QStringView text, int cp, char defaultChar = '?',
                          TUnmappable mode = TUnmappable::QuestionMark, bool* usedDefault = nullptr);

// Never fails: a byte or sequence the code page cannot decode becomes "?".
QString CodePageToWide(QByteArrayView bytes, int cp);

QByteArray WideToAnsi(QStringView text);  // ANSI page, look-alikes allowed
QString AnsiToWide(QByteArrayView bytes);

// True when the text comes back unchanged from the ANSI page.
bool SurvivesAnsiRoundTrip(QStringView text);

// Compares the ANSI forms byte by byte with only A-Z folded, as the 8-bit tree
// and list comparisons do.
int CompareText(QStringView a, QStringView b);
// Case-insensitive comparison in the order of the system locale.
int AnsiCompareText(QStringView a, QStringView b);

// The font character set that belongs to the ANSI page (1250 gives 238, …; 0 otherwise).
int SystemDefaultCharset();

}  // namespace zeruzi
