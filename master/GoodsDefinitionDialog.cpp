/*
 * Builds the dialog in which the parts of one goods item are edited, laid out for a split or an
 * assembly according to the kind given at construction. Edits go into the rows dataset of m_logic,
 * and saving, picking goods and setting the fee are passed to m_logic inside RunReported. The
 * logic answers through the callbacks later and onMiss, which are set before open is called. The
 * fee box exists only for an assembly, so shared code tests Edit_FY before using it.
 */
#include "master/GoodsDefinitionDialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "core/base/Messages.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridLayout.h"
#include "master/MasterWindowParts.h"
#include "master/PickerParts.h"

namespace jxc {

TGoodsDefinitionDialog::TGoodsDefinitionDialog(QWidget* owner, DefinitionKind kind,
                                               const QString& goods)
    : LeaveCheckedDialog(owner), m_logic(std::make_unique<GoodsDefinition>(kind, goods, this)) {
  const bool split = kind == DefinitionKind::Split;
  setObjectName(split ? QStringLiteral("FormSPSplit") : QStringLiteral("FormSPAssemble"));
  auto* tools = new QHBoxLayout;
  tbSave = AddToolButton(this, tools, "tbSave", "保存[&S]");
  tbExit = AddToolButton(this, tools, "tbExit", "退出[&E]");
  tools->addStretch();
  DBNavigator1 = new TNavigatorBar(this);
  DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
  DBNavigator1->setDataSet(&m_logic->rows);
  tools->addWidget(DBNavigator1);

  DBGridEh1 = new DataGrid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  GridColumn code =
      ListColumn(split ? "SPLIT_SPBM" : "ASS_SPBM", split ? "拆零商品|编码" : "组装商品|编码", 80);
  code.titleColor = kEditableTitleColor;
  code.editor = ColumnEditor::Ellipsis;
  GridColumn num = ListColumn(split ? "SPLIT_NUM" : "ASS_NUM", "数量", 57);
  num.titleColor = kEditableTitleColor;
  QList<GridColumn> columns{code,
                            ListColumn("SPMC", split ? "拆零商品|名称" : "组装商品|名称", 168),
                            ListColumn("XHGG", "型号规格", 80),
                            ListColumn("SCCJ", "厂家产地", 80),
                            ListColumn("FJTX", "附加特性", 80),
                            ListColumn("JLDW", "单位", 30),
                            num};
  // Positions 1 to 5 are the descriptive goods columns; the code at 0 and the quantity at 6 stay
  // editable. A column inserted into the list above shifts these numbers. The cost share is
  // appended later and so is not touched.
  for (int i = 1; i <= 5; ++i) columns[i].readOnly = true;
  if (split) {
    GridColumn share = ListColumn("CBBL", "分摊成本比例(%)", 102);
    share.titleColor = kEditableTitleColor;
    columns << share;
  }
  DBGridEh1->setColumns(columns);
  DBGridEh1->setDataSet(&m_logic->rows);
  // This has to follow setColumns, as it takes its field from column 0, the code column.
  DBNavigator1->setGrid(DBGridEh1, DBGridEh1->column(0).field);
  DBGridEh1->setTitleClickSorts(false);
  // The column number can be ignored because only the code column has the ellipsis editor.
  DBGridEh1->setEllipsisHandler([this](DataGrid&, int) { DBGridEh1Columns0EditButtonClick(); });

  auto* lay = new QVBoxLayout(this);
  lay->addLayout(tools);
  lay->addWidget(DBGridEh1, 1);
  if (split) {
    Label_Hint =
        new QLabel(QStringLiteral("提示：当[分摊成本比例]为空或0时,系统自动取平均数补填"), this);
    Label_Hint->setObjectName(QStringLiteral("Label_Hint"));
    Label_Hint->setStyleSheet(QStringLiteral("color: #0000ff"));
    lay->addWidget(Label_Hint);
  } else {
    auto* fee = new QHBoxLayout;
    fee->addWidget(new QLabel(QStringLiteral("组装费用："), this));
    Edit_FY = new QLineEdit(this);
    Edit_FY->setObjectName(QStringLiteral("Edit_FY"));
    Edit_FY->setMaximumWidth(120);
    fee->addWidget(Edit_FY);
    fee->addStretch();
    lay->addLayout(fee);
    connect(Edit_FY, &QLineEdit::editingFinished, this, [this] {
      // editingFinished also comes when the box is left unchanged, so only typed changes count.
      // The mark is cleared before setFee runs, since a message box taking the focus could raise
      // the signal again.
      if (!Edit_FY->isModified()) return;
      Edit_FY->setModified(false);
      RunReported(this, [this] { m_logic->setFee(Edit_FY->text().trimmed()); });
      // The box is filled from the dataset again, so it shows the fee actually held, also after a
      // refused entry.
      Edit_FY->setText(m_logic->product.displayText(QStringLiteral("FY")));
    });
  }

  // Ctrl+Enter anywhere in the dialog opens the goods picker.
  new PickerKeyFilter(this, [this](QWidget*, QKeyEvent* k) {
    // The keypad Enter counts as well. Returning true ends the key here, so keyPressEvent does not
    // move the focus too.
    if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) ||
        !(k->modifiers() & Qt::ControlModifier))
      return false;
    DBGridEh1Columns0EditButtonClick();
    return true;
  });
  // The call runs once control is back in the event loop. With the dialog as context, Qt drops it
  // if the dialog is destroyed first.
  m_logic->later = [this](std::function<void()> f) { QTimer::singleShot(0, this, std::move(f)); };
  m_logic->onMiss = [this] { focusCodeColumn(); };
  connect(tbSave, &QPushButton::clicked, this, &TGoodsDefinitionDialog::tbSaveClick);
  connect(tbExit, &QPushButton::clicked, this, &QDialog::reject);

  // An error while loading is reported here, and the rest of the constructor still runs.
  RunReported(this, [this] {
    m_logic->open();
    ApplyGridLayout(*DBGridEh1, QString(), QString());
  });
  setWindowTitle(m_logic->caption());
  if (Edit_FY) Edit_FY->setText(m_logic->product.displayText(QStringLiteral("FY")));
  resize(700, 400);
  CentreOnMainWindow(this);
}

TGoodsDefinitionDialog::~TGoodsDefinitionDialog() = default;

void TGoodsDefinitionDialog::focusCodeColumn() {
  // With no current row the grid may answer a negative number, so row 0 is used instead.
  const int row = std::max(0, DBGridEh1->currentRow());
  DBGridEh1->setCurrentCell(row, 0);
  DBGridEh1->view()->setFocus();
}

bool TGoodsDefinitionDialog::tbSaveClick() {
  // Stays false when save throws, so an error reported by RunReported also counts as not saved.
  bool saved = false;
  RunReported(this, [this, &saved] { saved = m_logic->save(); });
  return saved;
}

void TGoodsDefinitionDialog::DBGridEh1Columns0EditButtonClick() {
  RunReported(this, [this] { m_logic->chooseGoods(); });
}

bool TGoodsDefinitionDialog::mayLeave() {
  // The question comes only when there are unsaved changes. Refusing it returns before the
  // datasets are closed, so editing can go on.
  if (m_logic->hasUnsaved() && !ConfirmExitUnsaved(this)) return false;
  m_logic->rows.close();
  m_logic->product.close();
  return true;
}

void TGoodsDefinitionDialog::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    QWidget* w = focusWidget();
    // Enter moves on to the next field instead of pressing a default button, as QDialog would. In
    // the grid and on a push button it keeps its usual meaning.
    if (w && !DBGridEh1->isAncestorOf(w) && !qobject_cast<QPushButton*>(w)) {
      focusNextChild();
      return;
    }
  }
  LeaveCheckedDialog::keyPressEvent(e);
}

}  // namespace jxc
