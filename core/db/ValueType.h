#pragma once
// One reading of Qt's value types, for the data sets (field kinds) and the Excel export
// (cell kinds), so both treat the same driver values alike.
#include <QVariant>

namespace jxc {

enum class ValueType { Integer, Float, Date, DateTime, Time, Bool, Bytes, Other };

ValueType ValueTypeOf(int metaTypeId);
inline ValueType ValueTypeOf(const QVariant& v) { return ValueTypeOf(v.typeId()); }

}  // namespace jxc
