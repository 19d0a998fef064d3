#pragma once
// The typed-number rules bound to a dataset: decimal and integer text checked against a
// field's scale before it reaches the field, the hook that puts that check on every
// decimal field of a dataset, and the document-line view of a dataset's current row that
// the line rules (core/text/LineRules.h) work on.
#include <QString>

#include "core/db/DataSet.h"
#include "core/text/LineRules.h"

namespace jxc {

// Caption is the name shown in the messages; empty takes the field's display label.
// All messages are boxes titled "提示" with an OK button (core/base/Messages.h).

// True (after the message) when Text is not valid for the field's scale; empty is valid.
bool IsBadDecimalText(const Field& field, const QString& text, const QString& caption);
// Empty text: Value 0, false. Otherwise Value receives the number when the text is one,
// and the result is true (after the message) when a check fails.
bool ParseDecimalText(const Field& field, const QString& text, const QString& caption,
                      double& value);
// Assigns Text to the field of the current row after the checks: empty text gives Null,
// invalid text shows the message and leaves the field as it was. True when assigned.
bool SetDecimalText(DataSet& ds, const QString& field, const QString& text,
                    const QString& caption = QString());
// The same for integer text ("不是合法的整数", at most 10 characters).
bool SetIntegerText(DataSet& ds, const QString& field, const QString& text,
                    const QString& caption = QString());

// The set-text handler of a window's decimal fields: the checks of SetDecimalText with
// Caption; a refused text never reaches the field (DataSet::setText returns false).
DataSet::SetTextHook DecimalTextHandler(const QString& caption = QString());

// Installs Handler (DecimalTextHandler() when empty) as the set-text hook of every
// decimal (Number) field of the open dataset whose tag is below 2; fields with tag 2 or
// more keep their own behaviour, and so does a field that has a set-text hook already
// (its own rule checks the text), so calling it again changes nothing. Returns the number
// of fields hooked. Call it after the first open: hooks are kept by field name across
// later opens.
int HookNumericSetText(DataSet& ds, DataSet::SetTextHook handler = {});

// The current row of a detail dataset as a document line. Each set/setDate writes the
// field through DataSet::setValue, which rounds it to the field's scale and fires the
// dataset's field-change hook of that field (when the value changed); then the line's own
// change hook (setChangeHook) fires. A window wires one of the two, not both: normally
// the dataset's, see WireRecalcDetailRow. Tags are the fields' tags.
class DataSetLine : public DetailLine {
 public:
  explicit DataSetLine(DataSet& ds) : m_ds(ds) {}
  double get(const char* field) const override;
  void set(const char* field, double value) override;
  bool isNull(const char* field) const override;
  QDate getDate(const char* field) const override;
  void setDate(const char* field, const QDate& value) override;
  int tag(const char* field) const override;
  void setTag(const char* field, int tag) override;
  DataSet& dataSet() const { return m_ds; }

 private:
  DataSet& m_ds;
};

// The usual wiring of a document window: the change hooks of SL, YJ, ZK, DJ and JE call
// RecalcDetailRow with the window's flag Enabled and Mode; when the outermost call is
// over (Enabled on again) Totals runs, if given. Enabled must outlive the dataset's hooks.
// Fields missing from the dataset are skipped.
void WireRecalcDetailRow(DataSet& detail, bool& enabled, int mode,
                         std::function<void()> totals = {});
// The change hooks of SCRQ and BZQZ call CalcShelfLife (when the dataset has BZQX).
void WireShelfLife(DataSet& detail);

}  // namespace jxc
