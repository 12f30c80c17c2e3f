// custom_lists.h
//
// The list styles of the bullets-and-numbering gallery: the seven bulleted
// and seven numbered templates, and the project's custom lists file that
// keeps the gallery's lists with the project (sections "BulletedLists" and
// "NumberedLists" in the list-style ini form). The file is written whole
// through a temporary file; a damaged file reads what it can, and a list it
// cannot give keeps the gallery's own.
#pragma once

#include <QString>
#include <QVector>

#include "platform/richview/rvstyle.h"

namespace zeruzi::fmt {

QVector<rv::TRVListInfo> BulletedTemplates();
QVector<rv::TRVListInfo> NumberedTemplates();
// The face the gallery's Unicode bullets are drawn and stored in.
inline constexpr const char* kUnicodeBulletFont = "DejaVu Sans";
// The Unicode character a bullet of the classic Symbol or Wingdings font
// stands for (those fonts are not installed here, and their 8-bit codes would
// show as letters); a null QChar for any other font or a code that stands for
// itself.
QChar SymbolFontBullet(const QString& font, QChar ch);
// The same bullet level with its marker as that Unicode character in
// kUnicodeBulletFont; other levels come back unchanged.
rv::TRVListLevel WithUnicodeBullet(rv::TRVListLevel level);
// Whether any level of the list is numbered.
bool IsNumberedList(const rv::TRVListInfo& list);

// False, with error set, when the file cannot be written; the old file stays.
bool WriteCustomLists(const QString& path, const QVector<rv::TRVListInfo>& bulleted,
                      const QVector<rv::TRVListInfo>& numbered, QString* error = nullptr);
// Replaces the lists the file holds (a missing or unreadable list keeps the
// one given); false when there is no file.
bool ReadCustomLists(const QString& path, QVector<rv::TRVListInfo>& bulleted, QVector<rv::TRVListInfo>& numbered);

}  // namespace zeruzi::fmt
