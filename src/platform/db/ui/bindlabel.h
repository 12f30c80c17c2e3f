// bindlabel.h
//
// BindLabel: keeps a label's text on one field of a data source's current row,
// as a data-aware label did. The only widget code of the data layer.
#pragma once

#include <QString>

class QLabel;

namespace zdb {

class TDataSource;

void BindLabel(QLabel* label, TDataSource* source, const QString& fieldName);

}  // namespace zdb
