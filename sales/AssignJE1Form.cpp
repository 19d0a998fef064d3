#include "sales/AssignJE1Form.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "sales/CounterWindowParts.h"

namespace jxc {

TFormAssignJE1* TFormAssignJE1::CreateForDoc(QWidget* owner, DataSet& header, DataSet& payments,
                                             DataSet& methods, const QString& kind) {
  return new TFormAssignJE1(owner, header, payments, methods, kind);
}

TFormAssignJE1::TFormAssignJE1(QWidget* owner, DataSet& header, DataSet& payments, DataSet& methods,
                               const QString& kind)
    : AssignJEDialog(owner, payments,
                     std::make_unique<PaymentSplit>(header, payments, methods, kind)) {
  setObjectName(QStringLiteral("FormAssignJE1"));
  auto* root = new QVBoxLayout(this);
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
  mc.footerText = QStringLiteral("合计\n余款");
  GridColumn je;
  je.field = QStringLiteral("JSJE");
  je.title = QStringLiteral("结算金额");
  je.width = 120;
  je.titleColor = kEditableTitleColor;
  je.footer = FooterValue::Text;
  makeGrid()->setColumns({xh, mc, je});
  DBGridEh1->setFooterVisible(true);
  DBGridEh1->setDataSet(&payments);
  if (payments.fieldIndex(QStringLiteral("JSJE")) >= 0)
    payments.field(QStringLiteral("JSJE")).displayFormat = QStringLiteral("0.00");
  root->addWidget(DBGridEh1, 1);
  addButtons(root);
  if (m_split->counterMode()) {
    ScaleCounterWindow(this);
  }
  resize(420, 300);
}

TFormAssignJE1::~TFormAssignJE1() = default;

void TFormAssignJE1::setAmountText(const QString& text) { m_split->setSettledText(text); }

void TFormAssignJE1::refresh() {
  const int c = DBGridEh1->columnIndex(QStringLiteral("JSJE"));
  DBGridEh1->column(c).footerText = m_split->footer(QStringLiteral("JSJE"), 0) + QLatin1Char('\n') +
                                    m_split->footer(QStringLiteral("JSJE"), 1);
  DBGridEh1->applyColumns();
}

}  // namespace jxc
