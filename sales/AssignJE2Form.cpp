#include "sales/AssignJE2Form.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"

namespace jxc {

TFormAssignJE2* TFormAssignJE2::CreateForDoc(QWidget* owner, DataSet& header, DataSet& payments,
                                             DataSet& methods, PaymentSplit::Callback callback,
                                             bool counterMode) {
  return new TFormAssignJE2(owner, header, payments, methods, std::move(callback), counterMode);
}

TFormAssignJE2::TFormAssignJE2(QWidget* owner, DataSet& header, DataSet& payments, DataSet& methods,
                               PaymentSplit::Callback callback, bool counterMode)
    : QDialog(owner),
      m_header(header),
      m_payments(payments),
      m_split(std::make_unique<PaymentSplit>(
          header, payments, methods,
          [this, callback](int mode, double amount) {
            if (callback) callback(mode, amount);
            if (m_shown) refresh();  // the panel and footers follow every recalculation
          },
          counterMode)) {
  setObjectName(QStringLiteral("FormAssignJE2"));
  setWindowTitle(QStringLiteral("结算金额分配"));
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
  DBGridEh1 = new DataGrid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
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
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btOK = new QPushButton(QStringLiteral("确定(F1或+)"), this);
  btOK->setObjectName(QStringLiteral("btOK"));
  btReset = new QPushButton(QStringLiteral("重置(F2)"), this);
  btReset->setObjectName(QStringLiteral("btReset"));
  btReset->hide();
  for (QPushButton* b : {btOK, btReset}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  root->addLayout(buttons);
  connect(btOK, &QPushButton::clicked, this, &TFormAssignJE2::btOKClick);
  connect(btReset, &QPushButton::clicked, this, &TFormAssignJE2::btResetClick);
  DBGridEh1->view()->installEventFilter(this);
  if (counterMode) {
    if (QScreen* s = QApplication::primaryScreen(); s && s->geometry().width() > 1024) {
      QFont f = font();
      f.setPointSizeF(f.pointSizeF() * s->geometry().width() / 1024.0);
      setFont(f);
    }
  }
  resize(640, 320);
}

TFormAssignJE2::~TFormAssignJE2() {
  m_payments.setOnSetText(QStringLiteral("SK"), {});
  m_split->close(m_confirmed);
}

void TFormAssignJE2::showEvent(QShowEvent* e) {
  if (!m_shown) {
    m_shown = true;
    m_split->open();
    if (!m_split->committed()) {
      m_payments.setOnSetText(QStringLiteral("SK"), [this](DataSet&, const QString&, QString& t) {
        m_split->setReceivedText(t);
        refresh();
        return false;
      });
      btReset->show();
    } else {
      DBGridEh1->setReadOnly(true);
    }
    const int c = DBGridEh1->columnIndex(QStringLiteral("SK"));
    DBGridEh1->setCurrentCell(std::max(0, m_payments.currentRow()), c);
    DBGridEh1->view()->setFocus();
    refresh();
  }
  QDialog::showEvent(e);
}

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

void TFormAssignJE2::btOKClick() {
  if (!m_split->confirm()) {
    DBGridEh1->view()->setFocus();
    return;
  }
  m_confirmed = true;
  accept();
}

void TFormAssignJE2::btResetClick() {
  if (!btReset->isVisible()) return;
  m_split->reset();
  DBGridEh1->view()->setFocus();
  refresh();
}

void TFormAssignJE2::done(int result) {
  if (result != QDialog::Accepted) m_confirmed = false;
  m_payments.setOnSetText(QStringLiteral("SK"), {});
  m_split->close(m_confirmed);
  QDialog::done(result);
}

void TFormAssignJE2::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_F1:
    case Qt::Key_Plus:
      if (e->key() == Qt::Key_Plus && !(e->modifiers() & Qt::KeypadModifier) &&
          DBGridEh1->isEditing())
        break;
      btOKClick();
      return;
    case Qt::Key_F2:
      btResetClick();
      return;
    default:
      break;
  }
  QDialog::keyPressEvent(e);
}

bool TFormAssignJE2::eventFilter(QObject* o, QEvent* e) {
  if (o == DBGridEh1->view() && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Plus || k->key() == Qt::Key_F1) {
      btOKClick();
      return true;
    }
    if (k->key() == Qt::Key_Asterisk && (k->modifiers() & Qt::KeypadModifier)) {
      DBGridEh1->setCurrentCell(std::max(0, m_payments.currentRow()),
                                DBGridEh1->columnIndex(QStringLiteral("SK")));
      return true;
    }
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !DBGridEh1->isEditing()) {
      if (m_split->unpaid() == 0 &&
          DBGridEh1->currentColumn() == DBGridEh1->columnIndex(QStringLiteral("SK"))) {
        btOK->setFocus();
      } else {
        const int next = m_payments.currentRow() + 1 >= m_payments.recordCount()
                             ? 0
                             : m_payments.currentRow() + 1;
        DBGridEh1->setCurrentCell(next, DBGridEh1->columnIndex(QStringLiteral("SK")));
      }
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

}  // namespace jxc
