#pragma once
// Price, discount and amount arithmetic of a document line, and the shelf-life date pair
// of batch goods. The rules see the current line of a detail dataset through DetailLine,
// so a window's dataset takes part through a small adapter.
#include <QDate>
#include <QString>
#include <functional>

namespace jxc {

// The current line of a detail dataset. Field names are the column names (SL, YJ, ZK,
// DJ, JE, SCRQ, BZQX, BZQZ). A Null number reads as 0, a Null date as an invalid QDate.
// Like the dataset, every set/setDate fires the field-change event, after the value is
// stored: implementations call fieldChanged(field) at the end of set and setDate, and the
// window hooks its change handler (which calls RecalcDetailRow) with setChangeHook.
class DetailLine {
 public:
  using ChangeHook = std::function<void(const QString& field)>;
  virtual ~DetailLine() = default;

  virtual double get(const char* field) const = 0;
  virtual void set(const char* field, double value) = 0;
  virtual bool isNull(const char* field) const = 0;
  virtual QDate getDate(const char* field) const = 0;
  virtual void setDate(const char* field, const QDate& value) = 0;  // invalid = Null
  virtual int tag(const char* field) const = 0;
  virtual void setTag(const char* field, int tag) = 0;

  void setChangeHook(ChangeHook hook) { m_hook = std::move(hook); }

 protected:
  void fieldChanged(const char* field) {
    if (m_hook) m_hook(QString::fromLatin1(field));
  }

 private:
  ChangeHook m_hook;
};

// DJ := YJ * zk / 100 (price decimals, "单价"), then JE := DJ * SL to 2 decimals ("金额").
// ZK itself is left alone.
void ApplyZK(DetailLine& detail, double zk);

// When ZK is not 0: YJ := DJ / ZK * 100 (price decimals, "原价").
void CalcYJ(DetailLine& detail);

// Mode of RecalcDetailRow: purchase receipts and returns keep line amounts to 2 decimals,
// every other window to the amount decimals Pub_JD.
enum : int { RecalcAmountDecimals = 0, RecalcTwoDecimals = 1 };

// Recomputes the dependent fields after an edit of fieldName (SL, YJ, ZK, DJ or JE).
// enabled is the window's recalculation flag: off while this runs, so the change events
// that the assignments fire come back here and return at once.
void RecalcDetailRow(const QString& fieldName, DetailLine& detail, bool& enabled, int mode);

// Completes BZQZ from SCRQ (changedField "SCRQ") or SCRQ from BZQZ ("BZQZ") when BZQX > 0;
// a date already filled in is never overwritten. The tag of BZQX guards re-entry.
void CalcShelfLife(DetailLine& detail, const QString& changedField);

}  // namespace jxc
