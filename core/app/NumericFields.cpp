/*
 * Checks typed numbers against a data set's fields and ties the row arithmetic to its change
 * events. Text is tested with the field's own scale and reported under its label, either by the
 * Set functions, which also store the value, or by a hook that HookNumericSetText puts on the
 * fields. DataSetLine presents a data set as the line that the recalculation works on, and the
 * Wire functions create one inside each change handler.
 */
#include "core/app/NumericFields.h"

#include <QDateTime>

#include "core/base/Messages.h"
#include "core/text/NumberText.h"

namespace jxc {

namespace {

QString nameFor(const Field& f, const QString& caption) {
  return MessageName(caption, f.displayLabel());
}

void tell(const QString& text) { ShowBox(text); }

QString latin(const char* field) { return QString::fromLatin1(field); }

}  // namespace

bool IsBadDecimalText(const Field& field, const QString& text, const QString& caption) {
  // The scale as first argument selects the overload that works on plain text, so this does not
  // call itself.
  return IsBadDecimalText(field.effectiveScale(), text, nameFor(field, caption));
}

bool ParseDecimalText(const Field& field, const QString& text, const QString& caption,
                      double& value) {
  return ParseDecimalText(field.effectiveScale(), text, nameFor(field, caption), value);
}

bool SetDecimalText(DataSet& ds, const QString& field, const QString& text,
                    const QString& caption) {
  const Field& f = ds.field(field);
  if (text.isEmpty()) {
    // Empty text stores null, not 0.
    ds.setValue(field, QVariant());
    return true;
  }
  const DecimalTextFault fault = DecimalTextError(f.effectiveScale(), text);
  if (fault != DecimalTextFault::None) {
    tell(DecimalTextMessage(fault, nameFor(f, caption), text));
    return false;
  }
  double v = 0;
  // The result needs no test, because DecimalTextError has already accepted the text. A refused
  // text returned earlier and left the field unchanged.
  TryTextToFloat(text, v);
  ds.setValue(field, v);
  return true;
}

bool SetIntegerText(DataSet& ds, const QString& field, const QString& text,
                    const QString& caption) {
  const Field& f = ds.field(field);
  if (text.isEmpty()) {
    ds.setValue(field, QVariant());
    return true;
  }
  const IntegerTextFault fault = IntegerTextError(text);
  if (fault != IntegerTextFault::None) {
    tell(IntegerTextMessage(fault, nameFor(f, caption), text));
    return false;
  }
  // Reached only with text that IntegerTextError has accepted.
  ds.setValue(field, TextToInt(text));
  return true;
}

DataSet::SetTextHook DecimalTextHandler(const QString& caption) {
  // The caption is captured by value because the handler outlives this call. True accepts the
  // text; a bad one has already been reported when false is returned.
  return [caption](DataSet& ds, const QString& field, QString& text) {
    return !IsBadDecimalText(ds.field(field), text, caption);
  };
}

int HookNumericSetText(DataSet& ds, DataSet::SetTextHook handler) {
  if (!handler) handler = DecimalTextHandler();
  int hooked = 0;
  for (int i = 0; i < ds.fieldCount(); ++i) {
    const Field& f = ds.field(i);
    // Leaves out fields that are not numeric or hold no data, and those with a tag of 2 or more.
    if (f.kind != FieldKind::Number || !f.isData() || f.tag >= 2) continue;
    if (ds.hasOnSetText(f.name)) continue;  // the field's own rule checks its text itself
    ds.setOnSetText(f.name, handler);
    ++hooked;
  }
  return hooked;
}

double DataSetLine::get(const char* field) const { return m_ds.asDouble(latin(field)); }

void DataSetLine::set(const char* field, double value) {
  m_ds.setValue(latin(field), value);
  // Called after the value is stored, so whatever reacts to the change reads the new one.
  fieldChanged(field);
}

bool DataSetLine::isNull(const char* field) const { return m_ds.isNull(latin(field)); }

QDate DataSetLine::getDate(const char* field) const {
  const QString name = latin(field);
  if (m_ds.isNull(name)) return {};
  return m_ds.asDateTime(name).date();
}

// An invalid date is stored as null, and getDate turns null back into an invalid date. A valid one
// is stored with the time 00:00.
void DataSetLine::setDate(const char* field, const QDate& value) {
  m_ds.setValue(latin(field),
                value.isValid() ? QVariant(QDateTime(value, QTime(0, 0))) : QVariant());
  fieldChanged(field);
}

int DataSetLine::tag(const char* field) const { return m_ds.field(latin(field)).tag; }

// The tag belongs to the field, not to a row, so it applies to the whole data set.
void DataSetLine::setTag(const char* field, int tag) { m_ds.field(latin(field)).tag = tag; }

void WireRecalcDetailRow(DataSet& detail, bool& enabled, int mode, std::function<void()> totals) {
  // The handlers keep this address, so the caller's flag must live as long as they can run.
  // Clearing it switches them off without unwiring.
  bool* flag = &enabled;
  for (const char* name : {"SL", "YJ", "ZK", "DJ", "JE"}) {
    const QString field = QString::fromLatin1(name);
    if (detail.fieldIndex(field) < 0) continue;
    detail.setOnChange(field, [flag, mode, totals](DataSet& ds, const QString& changed) {
      if (!*flag) return;
      DataSetLine line(ds);
      // The flag goes in by reference, so the recalculation can change it; it is tested again
      // before the totals, which therefore run on the finished row.
      RecalcDetailRow(changed, line, *flag, mode);
      if (*flag && totals) totals();
    });
  }
}

void WireShelfLife(DataSet& detail) {
  // Without the BZQX column nothing is wired. Of the two source columns, one that is missing is
  // skipped and the other still works.
  if (detail.fieldIndex(QStringLiteral("BZQX")) < 0) return;
  for (const char* name : {"SCRQ", "BZQZ"}) {
    const QString field = QString::fromLatin1(name);
    if (detail.fieldIndex(field) < 0) continue;
    detail.setOnChange(field, [](DataSet& ds, const QString& changed) {
      DataSetLine line(ds);
      CalcShelfLife(line, changed);
    });
  }
}

}  // namespace jxc
