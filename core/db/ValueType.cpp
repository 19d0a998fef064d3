/*
 * Maps Qt meta type ids to the coarser ValueType kinds, so integer width and sign, or float
 * against double, no longer matter to the caller.
 */
#include "core/db/ValueType.h"

namespace jxc {

ValueType ValueTypeOf(int metaTypeId) {
  switch (metaTypeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return ValueType::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
      return ValueType::Float;
    case QMetaType::QDate:
      return ValueType::Date;
    case QMetaType::QDateTime:
      return ValueType::DateTime;
    case QMetaType::QTime:
      return ValueType::Time;
    case QMetaType::Bool:
      return ValueType::Bool;
    case QMetaType::QByteArray:
      return ValueType::Bytes;
    // Texts end up here, and so does an invalid QVariant.
    default:
      return ValueType::Other;
  }
}

}  // namespace jxc
