// jettext.h
//
// Text, date and code-page rules shared by the SQL functions registered on each
// connection and by the in-memory sort, filter and locate of data sets, so that
// "ORDER BY Title" and Sort "Title" agree: the JETTEXT comparison (case-blind
// over all of Unicode, accent-sensitive, accented letters beside their base
// letter), the LIKE matcher with the same folding, the stored date form and the
// 8-bit codec hook used by memo streams.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <functional>

struct sqlite3;

namespace zdb {

// <0, 0, >0. Total order, independent of the locale.
int JetTextCompare(QStringView a, QStringView b);
inline bool JetTextEqual(QStringView a, QStringView b) { return JetTextCompare(a, b) == 0; }
// A key equal for exactly the texts JetTextCompare calls equal (for hashing).
QString JetTextKey(QStringView s);
// JetTextCompare over two UTF-8 texts, with the signature of an SQLite
// collation callback; pure ASCII texts are compared without decoding.
int JetTextCollate(void* unused, int n1, const void* s1, int n2, const void* s2);

// Jet's LIKE through OLE DB: % any run, _ one character, [abc] / [!abc] / [a-z]
// classes; compared with JetText folding. `escape` (0 = none) quotes the next character.
bool JetLike(QStringView pattern, QStringView text, QChar escape = QChar());

// Stored date form "yyyy-MM-ddTHH:mm:ss.zzz", local time.
QString DateToStorage(const QDateTime& dt);
// Reads the storage form, without milliseconds, with a blank for the "T", a date
// alone, or a day count since 1899-12-30. Invalid QDateTime when none fits.
QDateTime DateFromStorage(const QString& text);
QDateTime DayZero();                     // 1899-12-30 00:00
double DateToDayCount(const QDateTime& dt);
QDateTime DateFromDayCount(double days);

// The one 8-bit code page of memo streams and blob text. Latin-1 until set.
void SetAnsiCodec(std::function<QString(QByteArrayView)> decode, std::function<QByteArray(QStringView)> encode);
QString AnsiDecode(QByteArrayView bytes);
QByteArray AnsiEncode(QStringView text);

// Registers the JETTEXT collation, like(2)/like(3) and the FIRST/LAST aggregates.
void RegisterJetFunctions(sqlite3* db);

}  // namespace zdb
