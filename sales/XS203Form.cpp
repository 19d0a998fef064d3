/*
 * Shows a per-goods summary of the operator's documents, by scope and goods category. The figures
 * are not queried by the form: GoodsDetailList builds them into its own table, which the grid,
 * printing and export share. The constructor loads the categories, creates that table and binds
 * the grid to it, but the rows come only when tbHZClick calls build().
 */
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
  const ShiftListFrame frame = LayOutShiftList(this, false);
  tbHZ = frame.hz;
  tbPrint = frame.print;
  tbDC = frame.dc;
  tbExit = frame.exit;
  DBGridEh1 = frame.grid;
  QHBoxLayout* cond = frame.conditions;
  cond->addWidget(
      RadioPairBox(this, "RadioGroup1", "汇总类型", &rbShift, "未交班单据", &rbToday, "今日单据"));
  ComboBox_LB = new QComboBox(this);
  ComboBox_LB->setObjectName(QStringLiteral("ComboBox_LB"));
  ComboBox_LB->setMinimumWidth(180);
  cond->addWidget(new QLabel(QStringLiteral("商品类别："), this));
  cond->addWidget(ComboBox_LB);
  cond->addStretch();

  RunReported(this, [this] {
    // Only categories with QY_FLAG 'T' are offered, in code order.
    SQL_BM_SPLB.setSql(QStringLiteral("select * from BM_SPLB where QY_FLAG='T' order by BM"));
    OpenLevelList(SQL_BM_SPLB, QStringLiteral("ALL"));
    for (int i = 0; i < SQL_BM_SPLB.recordCount(); ++i) {
      const DataRow r = SQL_BM_SPLB.rowAt(i);
      // The box shows the name and keeps the code as data, which tbHZClick passes to build().
      ComboBox_LB->addItem(r.asString(QStringLiteral("MC")), r.asString(QStringLiteral("BM")));
    }
    // Starts on the entry with code "%". If it is absent, findData gives -1 and max(0, -1) picks
    // the first entry.
    ComboBox_LB->setCurrentIndex(std::max(0, ComboBox_LB->findData(QStringLiteral("%"))));
  });
  // The table is created before the grid is bound to it.
  m_list->create();
  DBGridEh1->setDataSet(&m_list->table);

  connect(tbHZ, &QToolButton::clicked, this, &TFormXS203::tbHZClick);
  connect(tbPrint, &QToolButton::clicked, this, &TFormXS203::tbPrintClick);
  connect(tbDC, &QToolButton::clicked, this, &TFormXS203::tbDCClick);
  // Enter moves the focus on like Tab. Other keys return false and keep their normal effect. The
  // key goes by pointer, so a local copy is handed over and the event stays unchanged. m_keys
  // keeps the filter alive as long as the form.
  m_keys = std::make_unique<PickerKeyFilter>(this, [this](QWidget* receiver, QKeyEvent* e) {
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) return false;
    int key = e->key();
    return EnterAsTab(this, receiver, &key, 0);
  });
}

// Defined here because the header only forward-declares GoodsDetailList and PickerKeyFilter, and
// unique_ptr needs the full types to delete them.
TFormXS203::~TFormXS203() = default;

void TFormXS203::tbHZClick() {
  BusyCursor busy;
  RunReported(this, [this] {
    // Without the today button checked, the scope is the documents not yet handed over.
    m_list->build(rbToday->isChecked() ? ShiftScope::Today : ShiftScope::NotHandedOver,
                  ComboBox_LB->currentData().toString());
  });
  ApplyGridLayout(*DBGridEh1, QString(), QString());
}

void TFormXS203::tbPrintClick() { PrintShiftList(this, &m_list->table, QString(), true); }

void TFormXS203::tbDCClick() { ExportShiftList(this, &m_list->table); }

}  // namespace jxc
