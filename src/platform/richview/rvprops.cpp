// rvprops.cpp
//
// Property bag values and their binary encoding.
#include "platform/richview/rvprops.h"

#include "platform/richview/rvbytes.h"

namespace zeruzi::rv {

namespace {

// Converts a property bag to bytes and back through two pairs of functions that call each other: a
// bag writes or reads its values, and a Collection value writes or reads further bags. The layout
// carries no field names or lengths of whole values, so the write and read switches have to handle
// the same fields in the same order. Reading counts the depth from 0 at the outermost bag and
// gives up beyond this limit, which bounds the recursion on damaged input.
constexpr int kMaxBagDepth = 16;

void WriteBag(TRVByteWriter& w, const TStoredProperties& bag);

void WriteValue(TRVByteWriter& w, const TStoredValue& v) {
  w.U8(quint8(v.Type));
  switch (v.Type) {
    case TStoredType::Int: w.I64(v.Int); break;
    case TStoredType::Double: w.F64(v.Double); break;
    case TStoredType::Bool: w.Bool(v.Bool); break;
    case TStoredType::String:
    case TStoredType::Ident: w.Str(v.String); break;
    case TStoredType::Set:
    case TStoredType::StringList:
      // The count goes before the strings because the reader has no end mark to stop at.
      w.U32(quint32(v.List.size()));
      for (const QString& s : v.List) w.Str(s);
      break;
    case TStoredType::Binary:
      // The class name precedes the data, and ReadValue takes them in this order.
      w.Str(v.String);
      w.Blob(v.Bytes);
      break;
    case TStoredType::Collection:
      w.U32(quint32(v.Collection.size()));
      for (const auto& item : v.Collection) WriteBag(w, item);
      break;
    case TStoredType::NumberList:
      w.U32(quint32(v.Numbers.size()));
      for (double d : v.Numbers) w.F64(d);
      break;
  }
}

void WriteBag(TRVByteWriter& w, const TStoredProperties& bag) {
  w.U32(quint32(bag.size()));
  for (const auto& p : bag) {
    w.Str(p.Name);
    WriteValue(w, p.Value);
  }
}

bool ReadBag(TRVByteReader& r, TStoredProperties& bag, int depth);

bool ReadValue(TRVByteReader& r, TStoredValue& v, int depth) {
  const quint8 type = r.U8();
  // The check comes before the cast so that the switch sees declared types alone. Int is 1 and
  // NumberList is 10; a new enumerator needs a higher bound here.
  if (type < 1 || type > 10) return false;
  v.Type = TStoredType(type);
  switch (v.Type) {
    case TStoredType::Int: v.Int = r.I64(); break;
    case TStoredType::Double: v.Double = r.F64(); break;
    case TStoredType::Bool: v.Bool = r.Bool(); break;
    case TStoredType::String:
    case TStoredType::Ident: v.String = r.Str(); break;
    case TStoredType::Set:
    case TStoredType::StringList: {
      const quint32 n = r.Count(4);
      // Testing r.Ok() on each round ends the loop at the first failed read, even when the count
      // promises more strings.
      for (quint32 i = 0; i < n && r.Ok(); ++i) v.List.push_back(r.Str());
      break;
    }
    case TStoredType::Binary:
      v.String = r.Str();
      v.Bytes = r.Blob();
      break;
    case TStoredType::Collection: {
      // Items are read at depth + 1, so a bag at depth 16 may hold plain values but no further
      // collection.
      if (depth >= kMaxBagDepth) return false;
      const quint32 n = r.Count(4);
      for (quint32 i = 0; i < n && r.Ok(); ++i) {
        TStoredProperties item;
        if (!ReadBag(r, item, depth + 1)) return false;
        v.Collection.push_back(std::move(item));
      }
      break;
    }
    case TStoredType::NumberList: {
      const quint32 n = r.Count(8);
      v.Numbers.reserve(n);
      for (quint32 i = 0; i < n && r.Ok(); ++i) v.Numbers.push_back(r.F64());
      break;
    }
  }
  // The single reads above go unchecked; this one test covers them.
  return r.Ok();
}

bool ReadBag(TRVByteReader& r, TStoredProperties& bag, int depth) {
  const quint32 n = r.Count(5);
  for (quint32 i = 0; i < n && r.Ok(); ++i) {
    TStoredProperty p;
    p.Name = r.Str();
    if (!ReadValue(r, p.Value, depth)) return false;
    bag.push_back(std::move(p));
  }
  return r.Ok();
}

}  // namespace

bool TStoredValue::operator==(const TStoredValue& o) const {
  // Past this point both types agree, and just the fields that type uses are compared. Leftovers
  // in other fields make no difference.
  if (Type != o.Type) return false;
  switch (Type) {
    case TStoredType::Int: return Int == o.Int;
    // Exact comparison: a NaN is unequal even to itself.
    case TStoredType::Double: return Double == o.Double;
    case TStoredType::Bool: return Bool == o.Bool;
    case TStoredType::String:
    case TStoredType::Ident: return String == o.String;
    case TStoredType::Set:
    case TStoredType::StringList: return List == o.List;
    case TStoredType::Binary: return String == o.String && Bytes == o.Bytes;
    case TStoredType::Collection: return Collection == o.Collection;
    case TStoredType::NumberList: return Numbers == o.Numbers;
  }
  return false;
}

TStoredValue TStoredValue::FromInt(qint64 v) { TStoredValue s; s.Type = TStoredType::Int; s.Int = v; return s; }
TStoredValue TStoredValue::FromDouble(double v) { TStoredValue s; s.Type = TStoredType::Double; s.Double = v; return s; }
TStoredValue TStoredValue::FromBool(bool v) { TStoredValue s; s.Type = TStoredType::Bool; s.Bool = v; return s; }
TStoredValue TStoredValue::FromString(const QString& v) { TStoredValue s; s.Type = TStoredType::String; s.String = v; return s; }
TStoredValue TStoredValue::FromIdent(const QString& v) { TStoredValue s; s.Type = TStoredType::Ident; s.String = v; return s; }
TStoredValue TStoredValue::FromSet(const QStringList& v) { TStoredValue s; s.Type = TStoredType::Set; s.List = v; return s; }
TStoredValue TStoredValue::FromStringList(const QStringList& v) { TStoredValue s; s.Type = TStoredType::StringList; s.List = v; return s; }
TStoredValue TStoredValue::FromBinary(const QString& className, const QByteArray& bytes) {
  TStoredValue s;
  s.Type = TStoredType::Binary;
  s.String = className;
  s.Bytes = bytes;
  return s;
}
TStoredValue TStoredValue::FromCollection(std::vector<TStoredProperties> items) {
  TStoredValue s;
  s.Type = TStoredType::Collection;
  s.Collection = std::move(items);
  return s;
}
TStoredValue TStoredValue::FromNumbers(std::vector<double> numbers) {
  TStoredValue s;
  s.Type = TStoredType::NumberList;
  s.Numbers = std::move(numbers);
  return s;
}

// The first match wins when a name occurs twice, and case matters. The pointer refers into the
// bag, so it is good until the bag is changed or destroyed.
const TStoredValue* FindStoredProperty(const TStoredProperties& bag, const QString& name) {
  for (const auto& p : bag)
    if (p.Name == name) return &p.Value;
  return nullptr;
}

QByteArray EncodeStoredProperties(const TStoredProperties& bag) {
  TRVByteWriter w;
  WriteBag(w, bag);
  return w.Bytes;
}

bool DecodeStoredProperties(const QByteArray& bytes, TStoredProperties& bag) {
  TRVByteReader r(bytes);
  bag.clear();
  // Bytes left over after the outermost bag count as an error too. The bag is emptied on failure,
  // so callers don't see a half-read one.
  if (!ReadBag(r, bag, 0) || !r.AtEnd()) {
    bag.clear();
    return false;
  }
  return true;
}

}  // namespace zeruzi::rv
