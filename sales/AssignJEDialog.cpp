#include "sales/AssignJEDialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"

namespace jxc {

AssignJEDialog::AssignJEDialog(QWidget* owner, DataSet& payments,
                               std::unique_ptr<PaymentSplit> split)
    : QDialog(owner), m_payments(payments), m_split(std::move(split)) {
  setWindowTitle(QStringLiteral("结算金额分配"));
}

AssignJEDialog::~AssignJEDialog() { detach(); }

DataGrid* AssignJEDialog::makeGrid() {
  DBGridEh1 = new DataGrid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  DBGridEh1->view()->installEventFilter(this);
  return DBGridEh1;
}

void AssignJEDialog::addButtons(QVBoxLayout* root) {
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
  connect(btOK, &QPushButton::clicked, this, &AssignJEDialog::btOKClick);
  connect(btReset, &QPushButton::clicked, this, &AssignJEDialog::btResetClick);
}

void AssignJEDialog::detach() {
  m_payments.replaceOnSetText(m_split->amountField(), {});
  m_split->close(m_confirmed);
}

void AssignJEDialog::showEvent(QShowEvent* e) {
  if (!m_shown) {
    m_shown = true;
    m_split->open();
    const QString amount = m_split->amountField();
    if (!m_split->committed()) {
      m_payments.setOnSetText(amount, [this](DataSet&, const QString&, QString& t) {
        setAmountText(t);
        refresh();
        return false;
      });
      btReset->show();
    } else {
      DBGridEh1->setReadOnly(true);
    }
    DBGridEh1->setCurrentCell(std::max(0, m_payments.currentRow()), DBGridEh1->columnIndex(amount));
    DBGridEh1->view()->setFocus();
    refresh();
  }
  QDialog::showEvent(e);
}

void AssignJEDialog::btOKClick() {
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

void AssignJEDialog::btResetClick() {
  if (!btReset->isVisible()) return;
  m_split->reset();
  DBGridEh1->view()->setFocus();
  refresh();
}

void AssignJEDialog::done(int result) {
  if (result != QDialog::Accepted) m_confirmed = false;
  detach();
  QDialog::done(result);
}

void AssignJEDialog::nextLine() {
  const int next =
      m_payments.currentRow() + 1 >= m_payments.recordCount() ? 0 : m_payments.currentRow() + 1;
  DBGridEh1->setCurrentCell(next, DBGridEh1->columnIndex(m_split->amountField()));
}

void AssignJEDialog::enterInGrid() { nextLine(); }

void AssignJEDialog::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_F1:
    case Qt::Key_Plus:
      // A "+" typed into a cell stays there; the keypad's always confirms.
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

bool AssignJEDialog::eventFilter(QObject* o, QEvent* e) {
  if (o == DBGridEh1->view() && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Plus || k->key() == Qt::Key_F1) {
      btOKClick();
      return true;
    }
    // F2 is 重置 here too, before the grid takes it as "edit the cell".
    if (k->key() == Qt::Key_F2) {
      btResetClick();
      return true;
    }
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !DBGridEh1->isEditing()) {
      enterInGrid();
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

}  // namespace jxc
