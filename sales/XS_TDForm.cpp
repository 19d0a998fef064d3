/*
 * Lets the user pick one hung sale from a list. tbHZClick() queries the database with the dates
 * and the two check boxes, and applyFilter() then narrows the loaded rows by the quick filter
 * without a new query. The current record of SQL_ZB is what gets chosen, whether the user reached
 * it with the mouse or with the arrow keys from the filter box. tbChoiceClick() copies its number
 * to SelectedID and accepts. The two check boxes are remembered in the settings between uses.
 */
#include "sales/XS_TDForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app/DMForm.h"
#include "core/base/LoginState.h"
#include "core/settings/IniFile.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridLayout.h"
#include "core/ui/ListControls.h"
#include "sales/CounterHungSales.h"

namespace jxc {

namespace {

const QString kPublic = QStringLiteral("Public");

QToolButton* toolButton(QWidget* parent, const char* name, const char* text) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(QString::fromUtf8(text));
  b->setAutoRaise(true);
  return b;
}

}  // namespace

// Builds the window, restores the two limits, runs the first query and only then attaches the
// grid, so the list is already filled when the dialog appears.
TFormXS_TD::TFormXS_TD(QWidget* owner) : QDialog(owner), SQL_ZB(&DM().MainConnection) {
  setObjectName(QStringLiteral("FormXS_TD"));
  setWindowTitle(QStringLiteral("提单(操作员：") + Pub_CZYMC + QStringLiteral(")"));
  auto* root = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  tbHZ = toolButton(this, "tbHZ", "汇总[&H]");
  tbChoice = toolButton(this, "tbChoice", "选中[&O]");
  tbExit = toolButton(this, "tbExit", "退出[&E]");
  for (QToolButton* b : {tbHZ, tbChoice, tbExit}) bar->addWidget(b);
  bar->addStretch();
  root->addLayout(bar);
  auto* cond = new QHBoxLayout;
  ComboBox_sd = new QComboBox(this);
  ComboBox_sd->setObjectName(QStringLiteral("ComboBox_sd"));
  DateEdit1 = new QDateEdit(Pub_Today, this);
  DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
  DateEdit2 = new QDateEdit(Pub_Today, this);
  DateEdit2->setObjectName(QStringLiteral("DateEdit2"));
  for (QDateEdit* d : {DateEdit1, DateEdit2}) {
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
  }
  cond->addWidget(new QLabel(QStringLiteral("期间："), this));
  cond->addWidget(ComboBox_sd);
  cond->addWidget(DateEdit1);
  cond->addWidget(new QLabel(QStringLiteral("至"), this));
  cond->addWidget(DateEdit2);
  CheckBox_CZY = new QCheckBox(QStringLiteral("仅提取当前操作员的挂单"), this);
  CheckBox_CZY->setObjectName(QStringLiteral("CheckBox_CZY"));
  CheckBox_CK = new QCheckBox(QStringLiteral("仅提取当前默认门店的挂单"), this);
  CheckBox_CK->setObjectName(QStringLiteral("CheckBox_CK"));
  cond->addWidget(CheckBox_CZY);
  cond->addWidget(CheckBox_CK);
  cond->addStretch();
  root->addLayout(cond);
  auto* filter = new QHBoxLayout;
  ComboBox_FilterItems = new QComboBox(this);
  ComboBox_FilterItems->setObjectName(QStringLiteral("ComboBox_FilterItems"));
  ComboBox_FilterItems->addItems({QStringLiteral("全部"), QStringLiteral("单号"),
                                  QStringLiteral("客户"), QStringLiteral("经办人"),
                                  QStringLiteral("总数量"), QStringLiteral("总金额")});
  Edit_FilterContent = new QLineEdit(this);
  Edit_FilterContent->setObjectName(QStringLiteral("Edit_FilterContent"));
  filter->addWidget(new QLabel(QStringLiteral("过滤："), this));
  filter->addWidget(ComboBox_FilterItems);
  filter->addWidget(Edit_FilterContent, 1);
  root->addLayout(filter);
  DBGridEh1 = new DataGrid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  DBGridEh1->setReadOnly(true);
  root->addWidget(DBGridEh1, 1);
  resize(860, 480);

  FillPeriodList(ComboBox_sd);
  // Set again after the period list is filled, so the first query covers today whatever
  // FillPeriodList() selects.
  DateEdit1->setDate(Pub_Today);
  DateEdit2->setDate(Pub_Today);
  // Both limits default to on, whether the settings object or just the key is absent. The user has
  // to untick them to see the sales of other operators or shops.
  CheckBox_CZY->setChecked(!Pub_DefaultIni ||
                           Pub_DefaultIni->ReadBool(kPublic, QStringLiteral("LIMIT_CZY"), true));
  CheckBox_CK->setChecked(!Pub_DefaultIni ||
                          Pub_DefaultIni->ReadBool(kPublic, QStringLiteral("LIMIT_CK"), true));
  // The activated signal comes from user choices alone, so filling the list in code does not touch
  // the dates. Choosing a period sets the dates but runs no query; tbHZ does that.
  connect(ComboBox_sd, &QComboBox::activated, this,
          [this] { PeriodToDates(ComboBox_sd->currentText(), DateEdit1, DateEdit2); });
  // Text typed for one field makes no sense for another. Clearing it raises textChanged, which
  // removes the old filter through applyFilter().
  connect(ComboBox_FilterItems, &QComboBox::currentIndexChanged, this,
          [this] { Edit_FilterContent->clear(); });
  connect(Edit_FilterContent, &QLineEdit::textChanged, this, &TFormXS_TD::applyFilter);
  connect(tbHZ, &QToolButton::clicked, this, &TFormXS_TD::tbHZClick);
  connect(tbChoice, &QToolButton::clicked, this, &TFormXS_TD::tbChoiceClick);
  connect(tbExit, &QToolButton::clicked, this, &QDialog::reject);
  connect(DBGridEh1->view(), &QTableView::doubleClicked, this, &TFormXS_TD::tbChoiceClick);
  // Routes the key presses of the filter box through eventFilter(), so the list can be worked
  // without leaving the box.
  Edit_FilterContent->installEventFilter(this);
  tbHZClick();
  DBGridEh1->setDataSet(&SQL_ZB);
  const QList<QPair<const char*, const char*>> shown = {
      {"RQ", "单据日期"},  {"ID", "单据编号"}, {"ZY", "摘要"},    {"DWMC", "客户"},
      {"ZSL", "总数量"},   {"ZJE", "总金额"},  {"ZZK", "总折扣"}, {"CKMC", "门店"},
      {"JBRMC", "经办人"}, {"BZ", "备注"}};
  QList<GridColumn> cols;
  for (const auto& [f, t] : shown) {
    GridColumn c;
    c.field = QString::fromLatin1(f);
    c.title = QString::fromUtf8(t);
    c.readOnly = true;
    cols << c;
  }
  DBGridEh1->setColumns(cols);
  ApplyGridLayout(*DBGridEh1, QString(), QString());
  Edit_FilterContent->setFocus();
}

TFormXS_TD::~TFormXS_TD() = default;

// Reads the sales again with the current conditions. The filter is set again afterwards, so the
// new rows are narrowed by the text still in the box.
void TFormXS_TD::tbHZClick() {
  const HungSalesQuery q = BuildHungSalesQuery(DateEdit1->date(), DateEdit2->date(),
                                               CheckBox_CZY->isChecked(), CheckBox_CK->isChecked());
  SQL_ZB.open(q.sql, q.params);
  applyFilter();
}

// Called for each change of the text, hence the test for an open data set.
void TFormXS_TD::applyFilter() {
  if (!SQL_ZB.isOpen()) return;
  SQL_ZB.setFilter(
      HungSalesFilter(ComboBox_FilterItems->currentText(), Edit_FilterContent->text()));
}

// Accepts even when the list is empty or filtered down to nothing. SelectedID is then empty, so a
// caller must test it as well as the dialog result.
void TFormXS_TD::tbChoiceClick() {
  SelectedID =
      SQL_ZB.isOpen() && !SQL_ZB.isEmpty() ? SQL_ZB.asString(QStringLiteral("ID")) : QString();
  accept();
}

// Both accept() and reject() end here, so the limits are saved on cancel too.
void TFormXS_TD::done(int result) {
  if (Pub_DefaultIni) {
    Pub_DefaultIni->WriteBool(kPublic, QStringLiteral("LIMIT_CZY"), CheckBox_CZY->isChecked());
    Pub_DefaultIni->WriteBool(kPublic, QStringLiteral("LIMIT_CK"), CheckBox_CK->isChecked());
  }
  QDialog::done(result);
}

// Up and Down move the current record while the cursor stays in the filter box, and Return or
// keypad Enter chooses it. Typing a text, pressing Down once and then Enter therefore picks the
// second matching row, if the filter left the first one current. Returning true keeps these keys
// from the edit box; other keys go on as usual.
bool TFormXS_TD::eventFilter(QObject* o, QEvent* e) {
  if (o == Edit_FilterContent && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
      // The arrow keys are consumed even when there is no open data set to move in.
      if (SQL_ZB.isOpen()) k->key() == Qt::Key_Up ? SQL_ZB.prior() : SQL_ZB.next();
      return true;
    }
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      tbChoiceClick();
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

}  // namespace jxc
