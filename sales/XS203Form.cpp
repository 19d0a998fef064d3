#include "sales/XS203Form.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/base/BusyCursor.h"
#include "core/base/LoginState.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridLayout.h"
#include "core/ui/GridServices.h"
#include "core/ui/HotKeys.h"
#include "master/PickerParts.h"
#include "sales/ShiftListParts.h"
#include "sales/ShiftLists.h"

namespace jxc {

TFormXS203::TFormXS203(QWidget* owner)
    : QDialog(owner),
      SQL_BM_SPLB(&DM().MainConnection),
      m_list(std::make_unique<GoodsDetailList>()) {
  setObjectName(QStringLiteral("FormXS203"));
  setWindowTitle(QStringLiteral("商品明细表") + QStringLiteral("-") + Pub_CZYMC);
  auto* root = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  tbHZ = AddListButton(this, bar, "tbHZ", "汇总[&H]");
  tbPrint = AddListButton(this, bar, "tbPrint", "打印[&P]");
  tbDC = AddListButton(this, bar, "tbDC", "导出[&O]");
  tbExit = AddListButton(this, bar, "tbExit", "退出[&E]");
  bar->addStretch();
  root->addLayout(bar);

  auto* cond = new QHBoxLayout;
  auto* scope = new QGroupBox(QStringLiteral("汇总类型"), this);
  scope->setObjectName(QStringLiteral("RadioGroup1"));
  auto* scopeLay = new QHBoxLayout(scope);
  rbShift = new QRadioButton(QStringLiteral("未交班单据"), scope);
  rbToday = new QRadioButton(QStringLiteral("今日单据"), scope);
  rbShift->setChecked(true);
  scopeLay->addWidget(rbShift);
  scopeLay->addWidget(rbToday);
  cond->addWidget(scope);
  ComboBox_LB = new QComboBox(this);
  ComboBox_LB->setObjectName(QStringLiteral("ComboBox_LB"));
  ComboBox_LB->setMinimumWidth(180);
  cond->addWidget(new QLabel(QStringLiteral("商品类别："), this));
  cond->addWidget(ComboBox_LB);
  cond->addStretch();
  root->addLayout(cond);

  DBGridEh1 = new DataGrid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  DBGridEh1->setReadOnly(true);
  root->addWidget(DBGridEh1, 1);
  resize(1000, 600);
  setWindowState(windowState() | Qt::WindowMaximized);

  RunReported(this, [this] {
    SQL_BM_SPLB.setSql(QStringLiteral("select * from BM_SPLB where QY_FLAG='T' order by BM"));
    OpenLevelList(SQL_BM_SPLB, QStringLiteral("ALL"));
    for (int i = 0; i < SQL_BM_SPLB.recordCount(); ++i) {
      const DataRow r = SQL_BM_SPLB.rowAt(i);
      ComboBox_LB->addItem(r.asString(QStringLiteral("MC")), r.asString(QStringLiteral("BM")));
    }
    ComboBox_LB->setCurrentIndex(std::max(0, ComboBox_LB->findData(QStringLiteral("%"))));
  });
  m_list->create();
  DBGridEh1->setDataSet(&m_list->table);

  connect(tbHZ, &QToolButton::clicked, this, &TFormXS203::tbHZClick);
  connect(tbPrint, &QToolButton::clicked, this, &TFormXS203::tbPrintClick);
  connect(tbDC, &QToolButton::clicked, this, &TFormXS203::tbDCClick);
  connect(tbExit, &QToolButton::clicked, this, &QDialog::reject);
  m_keys = std::make_unique<PickerKeyFilter>(this, [this](QWidget* receiver, QKeyEvent* e) {
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) return false;
    int key = e->key();
    return EnterAsTab(this, receiver, &key, 0);
  });
}

TFormXS203::~TFormXS203() = default;

void TFormXS203::tbHZClick() {
  BusyCursor busy;
  RunReported(this, [this] {
    m_list->build(rbToday->isChecked() ? ShiftScope::Today : ShiftScope::NotHandedOver,
                  ComboBox_LB->currentData().toString());
  });
  ApplyGridLayout(*DBGridEh1, QString(), QString());
}

void TFormXS203::tbPrintClick() { PrintShiftList(this, &m_list->table, QString(), true); }

void TFormXS203::tbDCClick() { ExportShiftList(this, &m_list->table); }

}  // namespace jxc
