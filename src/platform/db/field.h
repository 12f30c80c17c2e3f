// field.h
//
// TField: one column of an open data set, read and written through the data
// set's current row or edit buffer. Values are held in their stored form (as
// SQLite returns them); the conversions between that form and what callers ask
// for (AsString, AsInteger, AsBoolean, AsDateTime, AsBytes, streams) live here.
#pragma once

#include "platform/db/jetsql.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

class QIODevice;

namespace zdb {

class TDataSet;

class TField {
 public:
  TField(TDataSet* dataSet, int index, const QString& name, FieldKind kind, int size, bool calculated);

  QString FieldName() const { return name_; }
  QString DisplayLabel() const { return name_; }
  FieldKind DataType() const { return kind_; }
  int Size() const { return size_; }
  int Index() const { return index_; }
  bool Calculated() const { return calculated_; }
  bool Required() const { return required_; }
  bool ReadOnly() const { return !calculated_ && column_.isEmpty(); }
  bool IsBlob() const { return kind_ == FieldKind::Blob || kind_ == FieldKind::WideMemo; }
  TDataSet& DataSet() const { return *dataSet_; }

  bool IsNull() const;
  void Clear();
  QVariant Value() const;
  void SetValue(const QVariant& v);
  QString AsString() const;
  void SetAsString(const QString& s);
  QString AsWideString() const { return AsString(); }
  void SetAsWideString(const QString& s) { SetAsString(s); }
  int AsInteger() const;
  void SetAsInteger(int v) { SetAsLargeInt(v); }
  qint64 AsLargeInt() const;
  void SetAsLargeInt(qint64 v);
  bool AsBoolean() const;
  void SetAsBoolean(bool v);
  double AsFloat() const;
  void SetAsFloat(double v);
  QDateTime AsDateTime() const;
  void SetAsDateTime(const QDateTime& v);
  QByteArray AsBytes() const;
  void SetAsBytes(const QByteArray& v);
  QString DisplayText() const { return AsString(); }
  qint64 BlobSize() const;
  void SaveToStream(QIODevice& device) const;
  void LoadFromStream(QIODevice& device);
  void SaveToFile(const QString& path) const;
  void LoadFromFile(const QString& path);

  // --- conversions on stored values, shared with views that read rows directly ---
  static QVariant ToValue(const QVariant& stored, FieldKind kind);
  static QString ToText(const QVariant& stored, FieldKind kind);
  // Converts `v` to the stored form of `kind`; throws the conversion error.
  static QVariant ToStored(const QVariant& v, FieldKind kind);
  static QVariant StoredFromString(const QString& s, FieldKind kind);

  // --- set up by the data set ---
  QString column_;        // table column written by Post; empty: not writable
  bool lazy_ = false;     // stored value is the blob's length until read
  bool required_ = false;

 private:
  QVariant Stored() const;
  void Store(const QVariant& stored);

  TDataSet* dataSet_;
  int index_;
  QString name_;
  FieldKind kind_;
  int size_;
  bool calculated_;
};

}  // namespace zdb
