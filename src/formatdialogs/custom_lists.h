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
// Whether any level of the list is numbered.
bool IsNumberedList(const rv::TRVListInfo& list);

// False, with error set, when the file cannot be written; the old file stays.
bool WriteCustomLists(const QString& path, const QVector<rv::TRVListInfo>& bulleted,
                      const QVector<rv::TRVListInfo>& numbered, QString* error = nullptr);
// Replaces the lists the file holds (a missing or unreadable list keeps the
// one given); false when there is no file.
bool ReadCustomLists(const QString& path, QVector<rv::TRVListInfo>& bulleted, QVector<rv::TRVListInfo>& numbered);

}  // namespace zeruzi::fmt
