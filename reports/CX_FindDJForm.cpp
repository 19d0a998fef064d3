/*
 * Finds business documents of one kind at a time. Moving in the kind list loads that kind's
 * layout, enables the criteria that apply to it and opens an empty result, so the columns are
 * there before a search. runReport() then turns the criteria into a statement, shows the rows at
 * once and lets the totals arrive later through a callback. The current Layout is the shared
 * state: search, printing, export, rights checks and opening a document all use its table name.
 */
#include "reports/CX_FindDJForm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/OpenDJForm.h"
#include "core/app/DMForm.h"
#include "core/app/Pickers.h"
#include "core/app/Rights.h"
#include "core/app/WindowSlots.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/DbError.h"
#include "core/print/ExcelExport.h"
#include "core/print/QuickPrint.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridServices.h"
#include "reports/ReportLookups.h"

namespace jxc {

namespace {

// Rows of a result read at a time: a screen and more, never a million.
constexpr int kFinderBlock = 200;

TReportForm::Options FinderOptions() {
  TReportForm::Options o;
  o.objectName = QStringLiteral("FormCX_FindDJ");
  o.caption = QStringLiteral("业务单据查找");
  o.buttons =
      TReportForm::HZ | TReportForm::TJ | TReportForm::Print | TReportForm::DC | TReportForm::Exit;
  return o;
}

}  // namespace

// Rearranges the window the base class has built: it adds the criteria, puts the kind list beside
// the result grid and then opens the kinds, which sets up the first one.
TFormCX_FindDJ::TFormCX_FindDJ(QWidget* parent)
    : TReportForm(FinderOptions(), parent),
      SQL_DJ(&DM().MainConnection),
      SQL_1(&DM().MainConnection) {
  ClientDataSet1.setDatabase(&DM().MainConnection);
  ClientDataSet1.setFetchBlock(kFinderBlock);
  AddDocStateField(ClientDataSet1);  // kept across the opens of every kind
  // The result grid gives up the name DBGridEh1, which the kind list takes below, so the two can
  // be told apart by object name.
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh2"));
  DBGridEh1->setToolTip(QStringLiteral("双击 － 打开单据"));
  DBGridEh1->setFrozenColumns(2);

  QWidget* panel = criteria()->parentWidget();
  QHBoxLayout* row = criteria();
  const int at = row->count() - 1;  // before the stretch
  Goods =
      AddReportCodeBox(row, at, panel, QStringLiteral("商品："), "Edit_SPBM", "btCode", "stSPMC");
  // A code box takes four places in the row: goods start at at, the partner at at + 4 and the
  // status box at at + 8. A change in that number must be carried into these offsets.
  Partner = AddReportCodeBox(row, at + 4, panel, QStringLiteral("往来单位："), "Edit_WLDW",
                             "btWLDW", "stWLDW");
  StatusBox = new QGroupBox(QStringLiteral("单据状态"), panel);
  StatusBox->setObjectName(QStringLiteral("RadioGroup1"));
  statusButtons = new QButtonGroup(StatusBox);
  auto* sl = new QHBoxLayout(StatusBox);
  sl->setContentsMargins(4, 0, 4, 0);
  const QStringList states{QStringLiteral("全部"), QStringLiteral("已审核"),
                           QStringLiteral("待审核")};
  // The position in the list becomes the button id, 0 for 全部, 1 for 已审核 and 2 for 待审核, and
  // runReport() passes that id on as the status. Reordering the texts would change what is
  // searched.
  for (int i = 0; i < states.size(); ++i) {
    auto* b = new QRadioButton(states[i], StatusBox);
    sl->addWidget(b);
    statusButtons->addButton(b, i);
  }
  statusButtons->button(0)->setChecked(true);
  row->insertWidget(at + 8, StatusBox);

  // The kind list beside the result grid.
  KindList = new DataGrid(this);
  KindList->setObjectName(QStringLiteral("DBGridEh1"));
  KindList->setReadOnly(true);
  KindList->setToolTip(QStringLiteral("双击 － 汇总"));
  auto* split = new QSplitter(Qt::Horizontal, this);
  split->setObjectName(QStringLiteral("Splitter1"));
  // The cast relies on the base class having installed a QVBoxLayout. The grid is taken out of it
  // and both grids go into the splitter, where the result grid gets the extra width.
  auto* main = static_cast<QVBoxLayout*>(layout());
  main->removeWidget(DBGridEh1);
  split->addWidget(KindList);
  split->addWidget(DBGridEh1);
  split->setStretchFactor(1, 1);
  split->setSizes({150, 900});
  main->addWidget(split, 1);

  connect(KindList->view(), &QTableView::doubleClicked, this, [this] { tbHZClick(); });
  WatchTyping(Goods);
  WatchTyping(Partner);
  connect(Goods.edit, &QLineEdit::editingFinished, this, &TFormCX_FindDJ::Edit_SPBMExit);
  connect(Goods.button, &QToolButton::clicked, this, &TFormCX_FindDJ::btCodeClick);
  connect(Partner.edit, &QLineEdit::editingFinished, this,
          [this] { PartnerBoxExit(Partner, true, this); });
  connect(Partner.button, &QToolButton::clicked, this,
          [this] { PartnerBoxPick(Partner, QStringLiteral("GHS")); });

  try {
    SQL_DJ.open(
        QStringLiteral("select TableName,BillName from GG_TB_ZB where BillName<>'' order by ID"));
    SQL_DJ.field(QStringLiteral("BillName")).label = QStringLiteral("单据类型");
    SQL_DJ.field(QStringLiteral("TableName")).visible = false;
    KindList->setDataSet(&SQL_DJ);
    // Connected after the open, so the first kind is handled by the direct call that follows;
    // later moves arrive through the hook.
    SQL_DJ.setAfterScroll([this](DataSet&) { SQL_DJAfterScroll(); });
    SQL_DJAfterScroll();
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("打开单据类型"), e.text(), this);
  }
}

// Selects the entry with this key; an unknown key leaves the selection unchanged.
void TFormCX_FindDJ::selectWarehouse(const QString& key) {
  const int i = DBLookupComboBox_CK->findData(key);
  if (i >= 0) DBLookupComboBox_CK->setCurrentIndex(i);
}

// Prepares the window for the kind under the cursor. The old result is closed first, so rows of
// one kind are not shown with another kind's layout.
void TFormCX_FindDJ::SQL_DJAfterScroll() {
  // Extra conditions were written for the previous kind's fields and may not exist in the new
  // table.
  ConditionText.clear();
  ClientDataSet1.close();
  if (!SQL_DJ.isOpen() || SQL_DJ.isEmpty()) return;
  try {
    Layout = FinderLayoutFor(SQL_DJ.asString(QStringLiteral("TableName")));
  } catch (const DbError& e) {
    // An empty layout has no table name, and that makes runReport() stop at its first line.
    Layout = FinderLayout();
    ShowFailure(QStringLiteral("打开单据类型"), e.text(), this);
    return;
  }
  const bool warehouse = Layout.hasWarehouse();
  // Criteria that do not apply are reset as well as disabled; otherwise a value chosen for an
  // earlier kind would still go into the search, since runReport() reads the boxes whether or not
  // they are enabled.
  if (!warehouse) selectWarehouse(QStringLiteral("%"));
  DBLookupComboBox_CK->setEnabled(warehouse);
  // Handover lines are payments: a goods code means nothing there.
  const bool goods = warehouse && !Layout.isHandover();
  Goods.setEnabled(goods);
  if (!goods) Goods.clear();
  const bool partner = Layout.hasPartner();
  Partner.setEnabled(partner);
  if (!partner) Partner.clear();
  try {
    // The condition matches no row, but the open still delivers the table's fields, which
    // showLayout() and the conditions dialog need.
    ClientDataSet1.open(QStringLiteral("select * from ") + Layout.table +
                        QStringLiteral(" where 1=2"));
    showLayout();
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("打开单据类型"), e.text(), this);
  }
}

// Turns the layout's columns into grid columns and sets labels and formats on the fields of the
// open result. It runs after each open, because it looks the fields up in the current result.
void TFormCX_FindDJ::showLayout() {
  QList<GridColumn> cols;
  for (const FinderColumn& fc : Layout.columns) {
    const int fi = ClientDataSet1.fieldIndex(fc.field);
    // A column of the layout that the result lacks is left out.
    if (fi < 0) continue;
    Field& f = ClientDataSet1.field(fi);
    // The field label is the last part of a grouped title, so A|B gives B, while the grid column
    // keeps the full title.
    f.label = fc.title.section(QLatin1Char('|'), -1);
    if (f.kind == FieldKind::Number) f.displayFormat = QStringLiteral("0.00");
    if (f.kind == FieldKind::DateTime &&
        fc.field.compare(QLatin1String("RQ"), Qt::CaseInsensitive) == 0)
      f.displayFormat = Layout.dateWithTime() ? QStringLiteral("yyyy-mm-dd hh:nn:ss")
                                              : QStringLiteral("yyyy-mm-dd");
    // Numbers are 80 wide and dates 90, or 140 with a time. Text of size 1 to 10 gets 80; size 11,
    // or an unknown size of 0, gets 140.
    GridColumn c;
    c.field = f.name;
    c.title = fc.title;
    // Widths that fit a row of the layout on the screen, not the stored text widths.
    if (f.kind == FieldKind::Number)
      c.width = 80;
    else if (f.kind == FieldKind::DateTime)
      c.width = Layout.dateWithTime() ? 140 : 90;
    else
      c.width = f.size > 0 && f.size <= 10 ? 80 : 140;
    cols << c;
  }
  if (DBGridEh1->dataSet() != &ClientDataSet1) DBGridEh1->setDataSet(&ClientDataSet1);
  DBGridEh1->setColumns(cols);
  DBGridEh1->setFooterVisible(false);
}

// Wraps the layout's cost fields in brackets and joins them, so fields A and B become [A][B].
QString TFormCX_FindDJ::extraHidden() const {
  QString out;
  for (const QString& f : FinderCostColumns(Layout)) out += QLatin1Char('[') + f + QLatin1Char(']');
  return out;
}

// Runs the search for the current kind. It returns false without an error text when no kind is set
// or the right to see it is refused, and with the database's text when the search fails.
bool TFormCX_FindDJ::runReport(QString* error) {
  if (Layout.table.isEmpty()) return false;
  if (CheckDocRight(Layout.table, QStringLiteral("See"))) return false;
  FinderCriteria c;
  c.table = Layout.table;
  c.from = DateTimePicker1->date();
  c.to = DateTimePicker2->date();
  c.warehouse = CodeBoxKey(DBLookupComboBox_CK);
  c.goods = Goods.code();
  c.partner = Partner.code();
  c.status = statusButtons->checkedId();
  c.condition = ConditionText;
  try {
    const SqlStatement st = FinderSearch(c, Layout);
    ClientDataSet1.open(st.sql, st.args);
    showLayout();
    // Keeps the sum fields that exist in this result and are numeric; the total query would
    // otherwise name columns it cannot add up.
    QStringList sums;
    for (const QString& f : Layout.footerSums().split(QLatin1Char(',')))
      if (ClientDataSet1.fieldIndex(f) >= 0 && ClientDataSet1.field(f).kind == FieldKind::Number)
        sums << f;
    // The rows show at once; the footer follows when every row is counted.
    Totals = ResultTotals();
    // Clears the previous search's totals while the new ones are being counted.
    SetGridFooterTotals(*DBGridEh1, QString(), QString(), 0, {});
    // Copied into locals and captured by value, because the callback may run after this method has
    // returned and its locals are gone.
    const QString count = Layout.footerCount(), sumList = sums.join(QLatin1Char(','));
    m_totals.start(DM().MainConnection, st, sums,
                   [this, count, sumList](const ResultTotals& t, const QString& error) {
                     // A failed count is reported, but the rows already shown stay.
                     if (!error.isEmpty()) {
                       ShowFailure(QStringLiteral("汇总"), error, this);
                       return;
                     }
                     Totals = t;
                     SetGridFooterTotals(*DBGridEh1, count, sumList, t.count, t.sums);
                   });
    return true;
  } catch (const DbError& e) {
    ClientDataSet1.close();
    if (error) *error = e.text();
    return false;
  }
}

// Looks up the typed goods when the field is left. A filled name label means the goods are already
// known, so leaving the field again does not repeat the search. If the user cancels the choice,
// the typed text stays and no goods are set.
void TFormCX_FindDJ::Edit_SPBMExit() {
  const QString text = Goods.edit->text().trimmed();
  if (text.isEmpty() || !Goods.label->text().isEmpty()) return;
  try {
    FindGoodsRows(SQL_1, text, Goods.typed);
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("查找商品"), e.text(), this);
    return;
  }
  Goods.typed = false;
  if (SQL_1.isEmpty()) {
    ShowBox(this, QStringLiteral("无符合条件的商品！"), QStringLiteral("提示："), MsgIcon::Warning,
            MsgButtons::Ok);
    return;  // the typed text stays
  }
  if (ChooseGoodsRow(SQL_1, QString()) == RowChoice::Cancelled) return;
  Goods.set(SQL_1.asString(QStringLiteral("BM")), SQL_1.asString(QStringLiteral("MC")));
}

void TFormCX_FindDJ::btCodeClick() {
  QStringList list;
  if (!ChooseGoods(list) || list.isEmpty()) return;
  // Takes the first of the chosen goods. The name is left empty on purpose: Edit_SPBMExit()
  // returns early when the label has text, and here it must look the name up.
  Goods.set(list.first(), QString());
  Edit_SPBMExit();
}

// Edits a copy of the conditions and takes it over if the dialog is confirmed. It starts no
// search; the new text is used by the next run.
void TFormCX_FindDJ::tbTJClick() {
  if (!ClientDataSet1.isOpen()) return;
  QString text = ConditionText;
  if (ChooseQueryConditions(this, QString(), &ClientDataSet1, text)) ConditionText = text;
}

void TFormCX_FindDJ::tbPrintClick() {
  // A true result from CheckDocRight() means refused. The right belongs to the document kind
  // shown, not to this window.
  if (!ClientDataSet1.isOpen() || CheckDocRight(Layout.table, QStringLiteral("Print"))) return;
  QuickPrintTable(windowTitle(), QString(),
                  QStringLiteral("制表日期：") + Pub_Today.toString(QStringLiteral("yyyy-MM-dd")),
                  &ClientDataSet1, 9, true, 0, 0, this);
}

void TFormCX_FindDJ::tbDCClick() {
  // Checks the kind's own export right, apart from the rights to see and to print.
  if (!ClientDataSet1.isOpen() || CheckDocRight(Layout.table, QStringLiteral("Export"))) return;
  ExportToExcel(*DBGridEh1, &ClientDataSet1, windowTitle(), QStringLiteral("黑体"), 18, this);
}

// Opens the document in the current row. The kind's table and the row's ID identify it together,
// and an empty or closed result does nothing.
void TFormCX_FindDJ::openCurrentDocument() {
  if (!ClientDataSet1.isOpen() || ClientDataSet1.isEmpty()) return;
  OpenDocumentByKind(Layout.table, ClientDataSet1.asString(QStringLiteral("ID")));
}

}  // namespace jxc
