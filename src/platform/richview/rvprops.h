// rvprops.h
//
// Property bags: the typed, ordered name/value lists in which embedded
// controls are stored. The binary encoding here is the one the stored form
// embeds; the text encoding for the XML form sits with that form.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace zeruzi::rv {

struct TStoredProperty;
using TStoredProperties = std::vector<TStoredProperty>;

enum class TStoredType : quint8 {
  Int = 1, Double, Bool, String, Ident, Set, StringList, Binary, Collection, NumberList
};

struct TStoredValue {
  TStoredType Type = TStoredType::Int;
  qint64 Int = 0;
  double Double = 0;
  bool Bool = false;
  QString String;        // String, Ident; graphic class name for Binary
  QStringList List;      // Set, StringList
  QByteArray Bytes;      // Binary
  std::vector<TStoredProperties> Collection;
  std::vector<double> Numbers;

  static TStoredValue FromInt(qint64 v);
  static TStoredValue FromDouble(double v);
  static TStoredValue FromBool(bool v);
  static TStoredValue FromString(const QString& v);
  static TStoredValue FromIdent(const QString& v);
  static TStoredValue FromSet(const QStringList& v);
  static TStoredValue FromStringList(const QStringList& v);
  static TStoredValue FromBinary(const QString& className, const QByteArray& bytes);
  static TStoredValue FromCollection(std::vector<TStoredProperties> items);
  static TStoredValue FromNumbers(std::vector<double> numbers);

  bool operator==(const TStoredValue& o) const;
};

struct TStoredProperty {
  QString Name;
  TStoredValue Value;
  bool operator==(const TStoredProperty& o) const { return Name == o.Name && Value == o.Value; }
};

const TStoredValue* FindStoredProperty(const TStoredProperties& bag, const QString& name);

QByteArray EncodeStoredProperties(const TStoredProperties& bag);
// False on any inconsistency (lengths, counts, unknown types, nesting deeper than 16).
bool DecodeStoredProperties(const QByteArray& bytes, TStoredProperties& bag);

}  // namespace zeruzi::rv
