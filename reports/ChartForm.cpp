/*
 * Draws one numeric column of an open DataSet as a bar, pie or line chart in a dialog with two
 * radio groups. CreateForData puts the caller's filter on the DataSet, makes a button for each
 * value column and draws once; later clicks in either group lead back to draw, which reads the
 * rows anew and swaps in a whole new chart. The DataSet stays the caller's and has to live as long
 * as the filter is on, since done and the destructor go back to it to take the filter off.
 */
#include "reports/ChartForm.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QPieSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include "core/base/LoginState.h"

namespace jxc {

QList<QPair<QString, QString>> ChartValueFields(const DataSet& ds, bool hideCost) {
  QList<QPair<QString, QString>> out;
  const QString cost = QStringLiteral("[XSCB][XSML][XSMLL]");
  for (int i = 0; i < ds.fieldCount(); ++i) {
    const Field& f = ds.field(i);
    if (f.kind != FieldKind::Number) continue;
    // The brackets force a whole-name match: a field XSML gives [XSML], which is in the list,
    // while XSM would give [XSM], which is not.
    if (hideCost &&
        cost.contains(QLatin1Char('[') + f.name + QLatin1Char(']'), Qt::CaseInsensitive))
      continue;
    out.append({f.name, f.displayLabel().remove(QLatin1Char('|'))});
  }
  return out;
}

TFormChart* TFormChart::CreateForData(QWidget* owner, const QString& title,
                                      const QString& labelField, const QString& valueField,
                                      RowPredicate filter, DataSet* ds) {
  auto* w = new TFormChart(owner, title, labelField, ds);
  // m_filtered is set just when a filter goes on here, so restoreFilter leaves the DataSet alone
  // when the caller passed none.
  if (filter && ds && ds->isOpen()) {
    ds->setFilter(std::move(filter));
    w->m_filtered = true;
  }
  w->m_values = ChartValueFields(*ds, Pub_HideCost);
  auto* lay = new QVBoxLayout(w->rg2);
  // The first value column is the fallback when valueField is not among the choices, for example
  // because it is a cost column that was left out.
  int chosen = 0;
  for (int i = 0; i < w->m_values.size(); ++i) {
    auto* b = new QRadioButton(w->m_values[i].second, w->rg2);
    b->setObjectName(QStringLiteral("rg2_") + w->m_values[i].first);
    lay->addWidget(b);
    // The button id is the index in m_values; chosenValueField relies on this to get back to the
    // field.
    w->valueGroup->addButton(b, i);
    if (w->m_values[i].first.compare(valueField, Qt::CaseInsensitive) == 0) chosen = i;
  }
  lay->addStretch();
  // setChecked does not emit idClicked, so the first chart needs the explicit draw below. Without
  // a value column there is no button to check.
  if (!w->m_values.isEmpty()) w->valueGroup->button(chosen)->setChecked(true);
  w->draw();
  return w;
}

TFormChart::TFormChart(QWidget* owner, const QString& title, const QString& labelField, DataSet* ds)
    : QDialog(owner), m_title(title), m_label(labelField), m_ds(ds) {
  setObjectName(QStringLiteral("FormChart"));
  setWindowTitle(title + QStringLiteral("分析"));
  resize(900, 600);
  DBChart1 = new QChartView(this);
  DBChart1->setObjectName(QStringLiteral("DBChart1"));
  DBChart1->setRenderHint(QPainter::Antialiasing);
  auto* side = new QVBoxLayout;
  rg1 = new QGroupBox(QStringLiteral("图表类型"), this);
  rg1->setObjectName(QStringLiteral("rg1"));
  typeGroup = new QButtonGroup(this);
  auto* tl = new QHBoxLayout(rg1);
  const QStringList types = {QStringLiteral("柱状"), QStringLiteral("饼状"),
                             QStringLiteral("曲线")};
  for (int i = 0; i < types.size(); ++i) {
    auto* b = new QRadioButton(types[i], rg1);
    tl->addWidget(b);
    typeGroup->addButton(b, i);
  }
  typeGroup->button(0)->setChecked(true);
  rg2 = new QGroupBox(QStringLiteral("数据类型"), this);
  rg2->setObjectName(QStringLiteral("rg2"));
  valueGroup = new QButtonGroup(this);
  auto* exit = new QPushButton(QStringLiteral("退出[&E]"), this);
  exit->setObjectName(QStringLiteral("btExit"));
  connect(exit, &QPushButton::clicked, this, &QDialog::reject);
  side->addWidget(rg1);
  side->addWidget(rg2, 1);
  side->addWidget(exit);
  auto* main = new QHBoxLayout(this);
  main->addWidget(DBChart1, 1);
  main->addLayout(side);
  connect(typeGroup, &QButtonGroup::idClicked, this, [this] { draw(); });
  connect(valueGroup, &QButtonGroup::idClicked, this, [this] { draw(); });
}

// Covers a window destroyed without done having run; after done, m_filtered is false and nothing
// happens here.
TFormChart::~TFormChart() { restoreFilter(); }

int TFormChart::chartType() const { return qMax(0, typeGroup->checkedId()); }

QString TFormChart::chosenValueField() const {
  const int i = valueGroup->checkedId();
  return i >= 0 && i < m_values.size() ? m_values[i].first : QString();
}

QString TFormChart::chartTitle() const {
  return DBChart1->chart() ? DBChart1->chart()->title() : QString();
}

int TFormChart::pointCount() const { return m_points; }

void TFormChart::draw() {
  auto* chart = new QChart;
  chart->legend()->hide();
  QLinearGradient g(0, 0, 0, 1);
  g.setCoordinateMode(QGradient::ObjectBoundingMode);
  g.setColorAt(0, QColor(0xff, 0xff, 0xff));
  g.setColorAt(1, QColor(0xdd, 0xe8, 0xf6));
  chart->setBackgroundBrush(g);
  m_points = 0;
  const QString value = chosenValueField();
  const int type = chartType();
  chart->setTitle(m_title + typeGroup->button(type)->text() + QStringLiteral("图"));
  if (m_ds && m_ds->isOpen() && !value.isEmpty()) {
    QStringList labels;
    QList<double> values;
    for (int r = 0; r < m_ds->recordCount(); ++r) {
      const DataRow row = m_ds->rowAt(r);
      labels << row.asString(m_label);
      values << row.asDouble(value);
    }
    m_points = int(values.size());
    if (type == 1) {
      auto* pie = new QPieSeries;
      for (int i = 0; i < values.size(); ++i) pie->append(labels[i], values[i]);
      // A slice's percentage depends on the sum of the pie, so the labels are set in a second
      // pass, after the last append. Values 30 and 10 give 75.0% and 25.0%.
      for (QPieSlice* s : pie->slices()) {
        s->setLabel(QStringLiteral("%1 %2%").arg(s->label()).arg(s->percentage() * 100, 0, 'f', 1));
        s->setLabelVisible(true);
      }
      chart->addSeries(pie);
    } else {
      auto* ax = new QBarCategoryAxis;
      ax->append(labels);
      auto* ay = new QValueAxis;
      chart->addAxis(ax, Qt::AlignBottom);
      chart->addAxis(ay, Qt::AlignLeft);
      if (type == 0) {
        auto* set = new QBarSet(QString());
        set->setColor(Qt::red);
        for (double v : values) set->append(v);
        auto* bars = new QBarSeries;
        bars->append(set);
        bars->setLabelsVisible(true);
        chart->addSeries(bars);
        bars->attachAxis(ax);
        bars->attachAxis(ay);
      } else {
        // The points carry the row index as x, so the line gets a hidden numeric axis of its own;
        // ax just shows the label texts below.
        auto* line = new QLineSeries;
        line->setColor(Qt::red);
        for (int i = 0; i < values.size(); ++i) line->append(i, values[i]);
        line->setPointLabelsVisible(true);
        line->setPointLabelsFormat(QStringLiteral("@yPoint"));
        chart->addSeries(line);
        line->attachAxis(ay);
        auto* axLine = new QValueAxis;
        axLine->setVisible(false);
        chart->addAxis(axLine, Qt::AlignTop);
        line->attachAxis(axLine);
      }
      // Both bounds start at 0, so the zero line stays in view: values 20 and 50 give the range 0
      // to 55. When all values are 0 the range becomes 0 to 1, because an axis needs some height.
      double lo = 0, hi = 0;
      for (double v : values) {
        lo = qMin(lo, v);
        hi = qMax(hi, v);
      }
      ay->setRange(lo, hi == lo ? lo + 1 : hi * 1.1);
    }
  }
  // setChart hands the previous chart back to the caller without deleting it, so it is deleted
  // here, after the view has let go of it.
  QChart* old = DBChart1->chart();
  DBChart1->setChart(chart);
  delete old;
}

void TFormChart::restoreFilter() {
  if (m_filtered && m_ds && m_ds->isOpen()) m_ds->clearFilter();
  m_filtered = false;
}

void TFormChart::done(int r) {
  restoreFilter();
  QDialog::done(r);
}

}  // namespace jxc
