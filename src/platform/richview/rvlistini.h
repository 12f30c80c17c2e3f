// rvlistini.h
//
// The ini form of a collection of list styles, as the bullets-and-numbering
// gallery keeps it in a project's custom lists file: one key per non-default
// value, prefixed by the list number (and level number), pictures as hex in
// 500-character pieces, the marker font as one comma-separated value. The
// caller writes the pairs into a section with the ini routines of app/ and
// reads them back through a lookup.
#pragma once

#include "platform/richview/rvstyle.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVector>

#include <functional>

namespace zeruzi::rv {

// Key/value pairs in writing order; "OneLevelPreview" and "ListId" carry no
// list prefix, so a later list's values replace an earlier one's.
QList<QPair<QString, QString>> ListStylesToIni(const QVector<TRVListInfo>& lists);
// read returns the value of a key, or an empty string when it is missing.
QVector<TRVListInfo> ListStylesFromIni(const std::function<QString(const QString& key)>& read);

}  // namespace zeruzi::rv
