#include "sales/AssignJE2Form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "sales/CounterWindowParts.h"

namespace jxc {

TFormAssignJE2* TFormAssignJE2::CreateForDoc(QWidget* owner, DataSet& header, DataSet& payments,
                                             DataSet& methods, PaymentSplit::Callback callback,
                                             bool counterMode) {
  return new TFormAssignJE2(owner, header, payments, methods, std::move(callback), counterMode);
}

TFormAssignJE2::TFormAssignJE2(QWidget* owner, DataSet& header, DataSet& payments, DataSet& methods,
                               PaymentSplit::Callback callback, bool counterMode)
    : AssignJEDialog(owner, payments,
                     std::make_unique<PaymentSplit>(
                         header, payments, methods,
                         [this, callback](int mode, double amount) {
                           if (callback) callback(mode, amount);
                           // The panel and footers follow every recalculation.
                           if (m_shown) refresh();
                         },
                         counterMode)) {
  setObjectName(QStringLiteral("FormAssignJE2"));
  auto* root = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  auto* grid = new QGridLayout(panel);
  QFont big = font();
  big.setPointSize(18);
  big.setBold(true);
  auto row = [&](int r, const QString& caption, const char* name) {
    auto* c = new QLabel(caption, panel);
    c->setFont(big);
    auto* v = new QLabel(panel);
    v->setObjectName(QString::fromLatin1(name));
    v->setFont(big);
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    v->setMinimumWidth(150);
    grid->addWidget(c, r, 0);
    grid->addWidget(v, r, 1);
    return v;
  };
  lbYJS = row(0, QStringLiteral("应收："), "lbYJS");
  lbSK = row(1, QStringLiteral("收款："), "lbSK");
  lbWJS = row(2, QStringLiteral("欠款："), "lbWJS");
  lbZL = row(3, QStringLiteral("找零："), "lbZL");
  panel->setVisible(counterMode);
  body->addWidget(panel);
  makeGrid();
  QList<GridColumn> cols;
  auto col = [](const char* f, const char* title, int width, bool editable) {
    GridColumn c;
    c.field = QString::fromLatin1(f);
    c.title = QString::fromUtf8(title);
    c.width = width;
    c.readOnly = !editable;
    if (editable) c.titleColor = kEditableTitleColor;
    return c;
  };
  cols << col("XH", "序号", 40, false);
  GridColumn mc = col("MC", "结算方式", 120, false);
  mc.footer = FooterValue::Text;
  mc.footerText = QStringLiteral("合计");
  cols << mc;
  GridColumn sk = col("SK", "收款(*)", 100, true);
  sk.footer = FooterValue::Text;
  GridColumn zl = col("ZL", "找零", 90, false);
  zl.footer = FooterValue::Text;
  zl.visible = !counterMode;
  GridColumn je = col("JSJE", "实收", 90, false);
  je.footer = FooterValue::Text;
  je.visible = !counterMode;
  cols << sk << zl << je;
  DBGridEh1->setColumns(cols);
  DBGridEh1->setFooterVisible(!counterMode);
  DBGridEh1->setDataSet(&payments);
  body->addWidget(DBGridEh1, 1);
  root->addLayout(body, 1);
  addButtons(root);
  if (counterMode) {
    ScaleCounterWindow(this);
  }
  resize(640, 320);
}

TFormAssignJE2::~TFormAssignJE2() = default;

void TFormAssignJE2::setAmountText(const QString& text) { m_split->setReceivedText(text); }

void TFormAssignJE2::refresh() {
  auto money = [](double v) { return QString::number(v, 'f', 2); };
  lbYJS->setText(money(m_split->due()));
  lbSK->setText(money(m_split->received()));
  lbWJS->setText(money(m_split->unpaid()));
  lbZL->setText(money(m_split->change()));
  for (const char* f : {"SK", "ZL", "JSJE"}) {
    const int c = DBGridEh1->columnIndex(QString::fromLatin1(f));
    if (c >= 0) DBGridEh1->column(c).footerText = m_split->footer(QString::fromLatin1(f), 0);
  }
  DBGridEh1->applyColumns();
}

void TFormAssignJE2::enterInGrid() {
  if (m_split->unpaid() == 0 &&
      DBGridEh1->currentColumn() == DBGridEh1->columnIndex(QStringLiteral("SK")))
    btOK->setFocus();
  else
    nextLine();
}

bool TFormAssignJE2::eventFilter(QObject* o, QEvent* e) {
  if (o == DBGridEh1->view() && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Asterisk && (k->modifiers() & Qt::KeypadModifier)) {
      DBGridEh1->setCurrentCell(std::max(0, m_payments.currentRow()),
                                DBGridEh1->columnIndex(QStringLiteral("SK")));
      return true;
    }
  }
  return AssignJEDialog::eventFilter(o, e);
}

}  // namespace jxc
