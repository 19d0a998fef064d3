/*
 * Lets the user fill the counting sheet of one warehouse by scanning barcodes, picking goods, or
 * importing data. The dialog owns a CountingSheet and shows its data set in the grid; buttons and
 * keys mostly pass straight on to it. A scan adds goods and puts 1 in the quantity box, and a
 * typed quantity reaches the sheet when that box loses focus. The event filter handles both entry
 * boxes, keyPressEvent the remaining keys. All ways of closing lead to closeEvent, where unsaved
 * changes are confirmed.
 */
#include "stock/KC_PdzbbForm.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/app/NumericFields.h"
#include "core/app/Pickers.h"
#include "core/app/WindowSlots.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/print/ExcelExport.h"
#include "core/print/QuickPrint.h"
#include "core/text/Rounding.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridLayout.h"
#include "core/ui/GridServices.h"
#include "core/ui/SlotControls.h"
#include "stock/KC_LPMXForm.h"

namespace jxc {

namespace {

const QString kTitle = QStringLiteral("提示：");

QToolButton* toolButton(QWidget* parent, const QString& name, const QString& text) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(text);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  b->setAutoRaise(true);
  return b;
}

// An editable column also gets a coloured title, so the user can tell from the heading where
// typing is possible.
GridColumn col(const char* field, const char* title, int width, bool editable) {
  GridColumn c;
  c.field = QString::fromLatin1(field);
  c.title = QString::fromUtf8(title);
  c.width = width;
  c.readOnly = !editable;
  if (editable) c.titleColor = kEditableTitleColor;
  return c;
}

}  // namespace

TFormKC_Pdzbb* TFormKC_Pdzbb::CreateForStore(QWidget* owner, const QString& warehouse,
                                             const QString& warehouseName) {
  return new TFormKC_Pdzbb(owner, warehouse, warehouseName);
}

TFormKC_Pdzbb::TFormKC_Pdzbb(QWidget* owner, const QString& warehouse, const QString& warehouseName)
    : QDialog(owner),
      BoxQuestions(this),
      m_sheet(std::make_unique<CountingSheet>(DM().MainConnection, warehouse)) {
  // The dialog itself answers the sheet's questions through its BoxQuestions base. That base is
  // protected, so this conversion compiles inside the class and not from outside.
  m_sheet->setQuestions(this);
  setObjectName(QStringLiteral("FormKC_Pdzbb"));
  setWindowTitle(QStringLiteral("登记盘点准备表(仓库：") + warehouseName + QStringLiteral(")"));
  resize(1000, 600);
  m_sheet->setOwner(this);
  auto* root = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  tbSave = toolButton(this, QStringLiteral("tbSave"), QStringLiteral("保存[&S]"));
  tbImport = toolButton(this, QStringLiteral("tbImport"), QStringLiteral("导入[&I]"));
  tbDC = toolButton(this, QStringLiteral("tbDC"), QStringLiteral("导出[&O]"));
  tbPrint = toolButton(this, QStringLiteral("tbPrint"), QStringLiteral("打印[&P]"));
  tbHotKey = toolButton(this, QStringLiteral("tbHotKey"), QStringLiteral("热键[&H]"));
  tbExit = toolButton(this, QStringLiteral("tbExit"), QStringLiteral("退出[&E]"));
  for (QToolButton* b : {tbSave, tbImport, tbDC, tbPrint, tbHotKey, tbExit}) bar->addWidget(b);
  bar->addStretch();
  root->addLayout(bar);

  auto* entry = new QHBoxLayout;
  entry->addWidget(new QLabel(QStringLiteral("商品条码："), this));
  Edit_Codebar = new QLineEdit(this);
  Edit_Codebar->setObjectName(QStringLiteral("Edit_Codebar"));
  Edit_Codebar->setMaximumWidth(180);
  entry->addWidget(Edit_Codebar);
  entry->addWidget(new QLabel(QStringLiteral("数量："), this));
  Edit_SL = new QLineEdit(this);
  Edit_SL->setObjectName(QStringLiteral("Edit_SL"));
  Edit_SL->setMaximumWidth(80);
  entry->addWidget(Edit_SL);
  entry->addSpacing(16);
  BitBtn1 = new QPushButton(QStringLiteral("清空盘点准备表(&C)"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn2 = new QPushButton(QStringLiteral("导入盘点机数据(&I)"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  BitBtn3 = new QPushButton(QStringLiteral("查看漏盘商品(&L)"), this);
  BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
  for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3}) {
    // Push buttons in a QDialog are auto-default, so Enter could click one of them. Here Enter
    // moves between fields, and one of these buttons clears the sheet.
    b->setAutoDefault(false);
    entry->addWidget(b);
  }
  entry->addStretch();
  root->addLayout(entry);

  DBGridEh1 = new DataGrid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  DBGridEh1->setToolTip(QStringLiteral("Ctrl+Enter 选择商品 ； 双击－显示图例、库存"));
  root->addWidget(DBGridEh1, 1);
  auto* nav = new QHBoxLayout;
  const QStringList texts{QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"),
                          QStringLiteral(">|"), QStringLiteral("+"), QStringLiteral("-")};
  // The position in texts is also the button's index in navigator and the number in its object
  // name, so "+" is navigator[4] and DBNavigator1_4. The connections below rely on this order.
  for (int i = 0; i < texts.size(); ++i) {
    QToolButton* b = toolButton(this, QStringLiteral("DBNavigator1_%1").arg(i), texts[i]);
    navigator << b;
    nav->addWidget(b);
  }
  nav->addStretch();
  root->addLayout(nav);

  CountingSheet& s = *m_sheet;
  // The sheet is opened before formats, columns and layout are applied, so those steps meet a
  // loaded data set.
  s.open();
  ApplyDecimalFormats(s.sheet);
  GridColumn spbm = col("SPBM", "商品编码", 110, true);
  spbm.editor = ColumnEditor::Ellipsis;
  DBGridEh1->setColumns({col("XH", "序号", 40, false), spbm, col("SPMC", "商品名称", 150, false),
                         col("XHGG", "型号规格", 90, false), col("SCCJ", "厂家产地", 90, false),
                         col("FJTX", "附加特性", 80, false), col("JLDW", "单位", 50, false),
                         col("SPSL", "数量", 70, true), col("HWBH", "货位编号", 70, false)});
  DBGridEh1->setDataSet(&s.sheet);
  ApplyGridLayout(*DBGridEh1, QString(), QString());
  DBGridEh1->setEllipsisHandler([this](DataGrid&, int) { chooseGoods(); });

  connect(tbSave, &QToolButton::clicked, this, &TFormKC_Pdzbb::tbSaveClick);
  connect(tbImport, &QToolButton::clicked, this, &TFormKC_Pdzbb::tbImportClick);
  connect(tbDC, &QToolButton::clicked, this, &TFormKC_Pdzbb::tbDCClick);
  connect(tbPrint, &QToolButton::clicked, this, &TFormKC_Pdzbb::tbPrintClick);
  connect(tbHotKey, &QToolButton::clicked, this, &TFormKC_Pdzbb::tbHotKeyClick);
  connect(tbExit, &QToolButton::clicked, this, &QDialog::close);
  connect(BitBtn1, &QPushButton::clicked, this, &TFormKC_Pdzbb::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &TFormKC_Pdzbb::BitBtn2Click);
  connect(BitBtn3, &QPushButton::clicked, this, &TFormKC_Pdzbb::BitBtn3Click);
  connect(navigator[0], &QToolButton::clicked, this, [this] { m_sheet->sheet.first(); });
  connect(navigator[1], &QToolButton::clicked, this, [this] { m_sheet->sheet.prior(); });
  connect(navigator[2], &QToolButton::clicked, this, [this] { m_sheet->sheet.next(); });
  connect(navigator[3], &QToolButton::clicked, this, [this] { m_sheet->sheet.last(); });
  connect(navigator[4], &QToolButton::clicked, this, [this] { m_sheet->sheet.append(); });
  // Deleting needs a current record, so the click is ignored on an empty sheet.
  connect(navigator[5], &QToolButton::clicked, this, [this] {
    if (!m_sheet->sheet.isEmpty()) m_sheet->sheet.deleteRecord();
  });
  connect(DBGridEh1->view(), &QTableView::doubleClicked, this, [this] {
    if (!m_sheet->sheet.isEmpty())
      ShowGoodsPicture(m_sheet->sheet.asString(QStringLiteral("SPBM")), m_sheet->warehouse());
  });
  connect(&s, &CountingSheet::backToGoodsColumn, this, &TFormKC_Pdzbb::focusGoodsColumn);
  // A refusal may arrive with an empty message, in which case the edit is dropped without showing
  // a box.
  connect(DBGridEh1, &DataGrid::editRefused, this, [this](const QString& m) {
    if (!m.isEmpty()) ShowWarning(m, kTitle, this);
  });
  // The two line edits are watched from here because Enter and focus changes mean something
  // special in them. Without the filter eventFilter would not see their events.
  Edit_Codebar->installEventFilter(this);
  Edit_SL->installEventFilter(this);
  EnableForSlot(tbImport, WindowSlot::ImportData, true);
  focusGoodsColumn();
}

// Puts the cursor on the goods code of the current row, or of row 0 when currentRow is -1. The
// grid takes the keyboard focus even when the sheet is empty and there is no cell to select.
void TFormKC_Pdzbb::focusGoodsColumn() {
  const int c = DBGridEh1->columnIndex(QStringLiteral("SPBM"));
  if (c >= 0 && !m_sheet->sheet.isEmpty())
    DBGridEh1->setCurrentCell(std::max(0, m_sheet->sheet.currentRow()), c);
  DBGridEh1->view()->setFocus();
}

// On entry the quantity box's text is given to the sheet to remember, and on leaving, a typed
// change is offered to it. If the sheet refuses, the remembered quantity is written back and the
// focus returns to the box.
bool TFormKC_Pdzbb::eventFilter(QObject* o, QEvent* e) {
  if (o == Edit_SL && e->type() == QEvent::FocusIn) m_sheet->quantityBoxEntered(Edit_SL->text());
  if (o == Edit_SL && e->type() == QEvent::FocusOut) {
    // QLineEdit sets this flag on typing and clears it in setText. After a scan the box holds "1"
    // unmodified, so leaving it does nothing; typing 5 sets the flag and quantityBoxLeft receives
    // "5".
    if (Edit_SL->isModified()) {
      // Cleared before the call, so a second focus loss, for instance through a message box, does
      // not submit the same text again.
      Edit_SL->setModified(false);
      if (!m_sheet->quantityBoxLeft(Edit_SL->text())) {
        Edit_SL->setText(ShortestDecimalText(m_sheet->rememberedQuantity()));
        // The focus change is still in progress during FocusOut. Queuing setFocus lets it finish
        // first; a direct call could be overridden by it.
        QMetaObject::invokeMethod(Edit_SL, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
      }
    }
  }
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (o == Edit_Codebar && enter) {
      Edit_CodebarEnter();
      // Returning true consumes the key. Otherwise Enter would travel on to keyPressEvent, which
      // would move the focus once more.
      return true;
    }
    if (o == Edit_SL && enter) {
      // Moving the focus to the barcode box triggers the FocusOut branch above, and that is what
      // submits the quantity.
      Edit_Codebar->setFocus();
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

// Enter on an empty box goes to the quantity of the goods just scanned. Otherwise the text is
// handed to AddSP, and on success the quantity box shows 1. The barcode box is cleared whether or
// not the goods were added, ready for the next scan.
void TFormKC_Pdzbb::Edit_CodebarEnter() {
  const QString t = Edit_Codebar->text().trimmed();
  if (t.isEmpty()) {
    Edit_SL->setFocus();
    return;
  }
  if (m_sheet->AddSP(t, 3)) {
    Edit_SL->setText(QStringLiteral("1"));
    // The focus is still in the barcode box, so no FocusIn has told the sheet about the new 1.
    // This call keeps the remembered quantity in step with the box.
    m_sheet->quantityBoxEntered(QStringLiteral("1"));
  }
  Edit_Codebar->clear();
}

// The cursor goes to the goods column first, so the choice starts from the code cell however it
// was called: ellipsis button, F3 or Ctrl+Enter.
void TFormKC_Pdzbb::chooseGoods() {
  focusGoodsColumn();
  m_sheet->chooseGoods();
}

void TFormKC_Pdzbb::tbSaveClick() { m_sheet->save(); }

// The import service is optional, and without it the click does nothing. The row count must be
// taken before the import: with 12 rows beforehand, completeImport receives 12 even if 3 more were
// added.
void TFormKC_Pdzbb::tbImportClick() {
  if (!WindowSlots().importIntoGrid) return;
  const int before = m_sheet->sheet.recordCount();
  WindowSlots().importIntoGrid(this, *DBGridEh1, QStringLiteral("KC_Pdzbb"));
  m_sheet->completeImport(before);
}

void TFormKC_Pdzbb::tbDCClick() {
  ExportToExcel(*DBGridEh1, &m_sheet->sheet, QStringLiteral("盘点准备表"), QStringLiteral("黑体"),
                18, this);
}

void TFormKC_Pdzbb::tbPrintClick() {
  QuickPrintTable(QStringLiteral("盘点准备表"), QString(),
                  QStringLiteral("制表日期：") + Pub_Today.toString(QStringLiteral("yyyy-MM-dd")),
                  &m_sheet->sheet, 9, true, 1, 0, this);
}

void TFormKC_Pdzbb::tbHotKeyClick() {
  ShowBox(this,
          QStringLiteral("F1-输入焦点定位[商品编码] F2-输入焦点定位[商品条码] F3-选择商品 "
                         "F4-搜索商品"),
          QStringLiteral("[热键]提示："));
}

void TFormKC_Pdzbb::BitBtn1Click() { m_sheet->clear(); }

void TFormKC_Pdzbb::BitBtn2Click() {
  const QString file = QFileDialog::getOpenFileName(
      this, QStringLiteral("选择盘点机文件"), QString(), QStringLiteral("Excel files (*.xls)"));
  // Cancelling the file dialog returns an empty name, and the sheet is left untouched.
  if (file.isEmpty()) return;
  m_sheet->importTerminalFile(file);
  focusGoodsColumn();
}

// Mode 1 compares with the counting sheet, so no document id is passed, just the sheet's
// warehouse.
void TFormKC_Pdzbb::BitBtn3Click() {
  std::unique_ptr<TFormKC_LPMX> w(
      TFormKC_LPMX::CreateForCheck(this, QString(), m_sheet->warehouse(), 1));
  w->exec();
}

// Handles keys the focused widget did not consume. Ctrl+Enter must be tested before plain Enter,
// because the plain test matches it as well. Plain Enter returns without calling QDialog, whose
// own handling looks for a default button to click.
void TFormKC_Pdzbb::keyPressEvent(QKeyEvent* e) {
  const bool ctrlEnter = (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
                         (e->modifiers() & Qt::ControlModifier);
  switch (e->key()) {
    case Qt::Key_F1:
      focusGoodsColumn();
      return;
    case Qt::Key_F2:
      Edit_Codebar->setFocus();
      return;
    case Qt::Key_F3:
      chooseGoods();
      return;
    case Qt::Key_F4:
      SearchGoods(m_sheet->sheet, 0);
      return;
    default:
      break;
  }
  if (ctrlEnter) {
    chooseGoods();
    return;
  }
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}

// Escape reaches QDialog::reject, which would hide the dialog without a close event. Going through
// close makes it ask about unsaved data too.
void TFormKC_Pdzbb::reject() { close(); }

// The question appears just when changes are pending, and answering no ignores the event and keeps
// the dialog open.
void TFormKC_Pdzbb::closeEvent(QCloseEvent* e) {
  if (m_sheet->hasPendingChanges() &&
      !AskYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"), QStringLiteral("提示"), this)) {
    e->ignore();
    return;
  }
  e->accept();
  // Ends the exec loop with a rejected result. QDialog::closeEvent is not called, since it would
  // call reject, which here leads back to close.
  QDialog::done(QDialog::Rejected);
}

}  // namespace jxc
