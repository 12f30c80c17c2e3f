// locatew.h
//
// LocateW: does a row of `table` hold `value` in `field`? The search data set
// (the data module's dsFind) is re-pointed at the connection and stays open on
// the matching rows. Table and field are program constants, checked against the
// schema; the value travels as a parameter. Text compares without regard to case.
#pragma once

#include <QString>
#include <QVariant>

namespace zdb {

class TADOConnection;
class TDataSet;

bool LocateW(TADOConnection& db, TDataSet& dsFind, const QString& table, const QString& field, const QVariant& value);

}  // namespace zdb
