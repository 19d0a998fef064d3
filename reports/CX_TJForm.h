#pragma once
// The query-condition dialog: items on the left, one editor page per item kind, the
// conditions made so far on the right; OK hands the joined condition text to the caller.
#include <QDialog>
#include <memory>

#include "reports/QueryConditions.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;

namespace jxc {

class DataGrid;

class TFormCX_TJ : public QDialog {
  Q_OBJECT

 public:
  // Query: the caller's dataset or none; ReportKey: a key or empty (then "PUBLIC").
  static TFormCX_TJ* CreateForReport(QWidget* owner, DataSet* query, const QString& reportKey);
  ~TFormCX_TJ() override;

  QString ConditionText() const { return m_logic->ConditionText; }
  QueryConditions& logic() { return *m_logic; }
  void GetData(const QString& kind);

  DataGrid* DBGridEh1 = nullptr;
  DataGrid* DBGridEh2 = nullptr;
  QStackedWidget* Pc = nullptr;
  QWidget *TabLookup, *TabChoice1, *TabChoice2, *TabNumeric, *TabString, *TabDate, *TabNone;
  QLabel* lbMSG = nullptr;
  QComboBox* DBLookupComboboxEh1 = nullptr;
  QLineEdit *Edit_DWBM, *Edit_SPBM, *Edit_NUM, *Edit_STR;
  QLabel *lbDWMC, *lbSPMC;
  QRadioButton *rbEq, *rbLt, *rbGt;
  QDateEdit *DateTimePicker1, *DateTimePicker2;
  QComboBox* ComboBox1 = nullptr;
  QCheckBox* CheckBox1 = nullptr;

  void itemChanged();
  void addCondition();
  void okClick();
  void lookUpPartner(bool leaving);
  void lookUpGoods(bool leaving);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  TFormCX_TJ(QWidget* owner, DataSet* query, const QString& reportKey);
  std::unique_ptr<QueryConditions> m_logic;
  bool m_itemsReady = false;
};

}  // namespace jxc
