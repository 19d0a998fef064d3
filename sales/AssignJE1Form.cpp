#include "sales/AssignJE1Form.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"

namespace jxc {

TFormAssignJE1* TFormAssignJE1::CreateForDoc(QWidget* owner, DataSet& header, DataSet& payments,
                                             DataSet& methods, const QString& kind) {
  return new TFormAssignJE1(owner, header, payments, methods, kind);
}

TFormAssignJE1::TFormAssignJE1(QWidget* owner, DataSet& header, DataSet& payments, DataSet& methods,
                               const QString& kind)
    : QDialog(owner),
      m_payments(payments),
      m_split(std::make_unique<PaymentSplit>(header, payments, methods, kind)) {
  setObjectName(QStringLiteral("FormAssignJE1"));
  setWindowTitle(QStringLiteral("结算金额分配"));
  auto* root = new QVBoxLayout(this);
  DBGridEh1 = new DataGrid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  GridColumn xh;
  xh.field = QStringLiteral("XH");
  xh.title = QStringLiteral("序号");
  xh.width = 40;
  xh.readOnly = true;
  GridColumn mc;
  mc.field = QStringLiteral("MC");
  mc.title = QStringLiteral("结算方式");
  mc.width = 140;
  mc.readOnly = true;
  mc.footer = FooterValue::Text;
  mc.footerText = QStringLiteral("合计");
  GridColumn je;
  je.field = QStringLiteral("JSJE");
  je.title = QStringLiteral("结算金额");
  je.width = 120;
  je.titleColor = kEditableTitleColor;
  je.footer = FooterValue::Text;
  DBGridEh1->setColumns({xh, mc, je});
  DBGridEh1->setFooterVisible(true);
  DBGridEh1->setDataSet(&payments);
  root->addWidget(DBGridEh1, 1);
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
  connect(btOK, &QPushButton::clicked, this, &TFormAssignJE1::btOKClick);
  connect(btReset, &QPushButton::clicked, this, &TFormAssignJE1::btResetClick);
  DBGridEh1->view()->installEventFilter(this);
  if (m_split->counterMode()) {
    if (QScreen* s = QApplication::primaryScreen(); s && s->geometry().width() > 1024) {
      QFont f = font();
      f.setPointSizeF(f.pointSizeF() * s->geometry().width() / 1024.0);
      setFont(f);
    }
  }
  resize(420, 300);
}

TFormAssignJE1::~TFormAssignJE1() { detach(); }

void TFormAssignJE1::detach() {
  m_payments.setOnSetText(QStringLiteral("JSJE"), {});
  m_split->close(m_confirmed);
}

void TFormAssignJE1::showEvent(QShowEvent* e) {
  if (!m_shown) {
    m_shown = true;
    m_split->open();
    if (m_payments.fieldIndex(QStringLiteral("JSJE")) >= 0)
      m_payments.field(QStringLiteral("JSJE")).displayFormat = QStringLiteral("0.00");
    if (!m_split->committed()) {
      m_payments.setOnSetText(QStringLiteral("JSJE"), [this](DataSet&, const QString&, QString& t) {
        m_split->setSettledText(t);
        refresh();
        return false;
      });
      btReset->show();
    } else {
      DBGridEh1->setReadOnly(true);
    }
    DBGridEh1->setCurrentCell(std::max(0, m_payments.currentRow()),
                              DBGridEh1->columnIndex(QStringLiteral("JSJE")));
    DBGridEh1->view()->setFocus();
    refresh();
  }
  QDialog::showEvent(e);
}

void TFormAssignJE1::refresh() {
  const int c = DBGridEh1->columnIndex(QStringLiteral("JSJE"));
  DBGridEh1->column(c).footerText = m_split->footer(QStringLiteral("JSJE"), 0) + QLatin1Char('\n') +
                                    m_split->footer(QStringLiteral("JSJE"), 1);
  const int m = DBGridEh1->columnIndex(QStringLiteral("MC"));
  DBGridEh1->column(m).footerText = QStringLiteral("合计\n余款");
  DBGridEh1->applyColumns();
}

void TFormAssignJE1::btOKClick() {
  // An open cell editor hands its text over as it loses the focus.
  if (DBGridEh1->isEditing()) btOK->setFocus();
  if (!m_split->confirm()) {
    DBGridEh1->view()->setFocus();
    refresh();
    return;
  }
  m_confirmed = true;
  accept();
}

void TFormAssignJE1::btResetClick() {
  if (!btReset->isVisible()) return;
  m_split->reset();
  DBGridEh1->view()->setFocus();
  refresh();
}

void TFormAssignJE1::done(int result) {
  if (result != QDialog::Accepted) m_confirmed = false;
  detach();
  QDialog::done(result);
}

void TFormAssignJE1::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_F1:
    case Qt::Key_Plus:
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

bool TFormAssignJE1::eventFilter(QObject* o, QEvent* e) {
  if (o == DBGridEh1->view() && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Plus || k->key() == Qt::Key_F1) {
      btOKClick();
      return true;
    }
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !DBGridEh1->isEditing()) {
      const int next =
          m_payments.currentRow() + 1 >= m_payments.recordCount() ? 0 : m_payments.currentRow() + 1;
      DBGridEh1->setCurrentCell(next, DBGridEh1->columnIndex(QStringLiteral("JSJE")));
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

}  // namespace jxc
