#pragma once
// The chart window: one numeric column of a report's result as a bar, pie or line chart,
// one point per visible row, labelled by a text column. The caller's filter is on while
// the window is open (it keeps the total row out) and off again when it closes.
#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>

#include "core/db/DataSet.h"

class QButtonGroup;
class QChartView;
class QGroupBox;

namespace jxc {

// The value choices of a result: (field, caption with "|" removed) of every numeric field,
// cost and margin columns left out when HideCost.
QList<QPair<QString, QString>> ChartValueFields(const DataSet& ds, bool hideCost);

class TFormChart : public QDialog {
  Q_OBJECT

 public:
  static TFormChart* CreateForData(QWidget* owner, const QString& title, const QString& labelField,
                                   const QString& valueField, RowPredicate filter, DataSet* ds);
  ~TFormChart() override;

  QGroupBox* rg1 = nullptr;
  QGroupBox* rg2 = nullptr;
  QButtonGroup* typeGroup = nullptr;
  QButtonGroup* valueGroup = nullptr;
  QChartView* DBChart1 = nullptr;

  int chartType() const;  // 0 bar, 1 pie, 2 line
  QString chosenValueField() const;
  QString chartTitle() const;
  int pointCount() const;  // points of the drawn series
  void draw();

 protected:
  void done(int r) override;

 private:
  TFormChart(QWidget* owner, const QString& title, const QString& labelField, DataSet* ds);
  void restoreFilter();
  QString m_title, m_label;
  DataSet* m_ds;
  QList<QPair<QString, QString>> m_values;
  bool m_filtered = false;
  int m_points = 0;
};

}  // namespace jxc
