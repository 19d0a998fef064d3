/*
 * Lets the user pick lines of a purchase receipt by typing its number or finding it in a search
 * dialog. Both ways end in Edit1Exit, which loads the lines into the ReceiptLines object that the
 * grid shows. The m_changed flag links the steps: it is set when the number changes and cleared
 * after loading, so that a number is loaded once and its ticks survive later focus changes.
 * Confirming stores the ticks and closes the dialog only when that succeeded.
 */
#include "master/CX_RKDForm.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "core/CX_CKDJForm.h"
#include "core/app/DMForm.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridLayout.h"
#include "master/CX_RKDLines.h"
#include "master/MasterWindowParts.h"
#include "master/PickerParts.h"

namespace jxc {

namespace {

// XH and FLAG are not marked read-only here. ReceiptLines::load locks every field but FLAG, which
// leaves the check box as the one editable cell.
QList<GridColumn> lineColumns() {
  QList<GridColumn> cols{ListColumn("XH", "序号", 40), CheckColumn("FLAG", "选择", 40)};
  for (const auto& [f, t, w] :
       {std::tuple{"SPBM", "商品编码", 100}, std::tuple{"TM", "商品条码", 110},
        std::tuple{"SPMC", "商品名称", 150}, std::tuple{"XHGG", "型号规格", 90},
        std::tuple{"SCCJ", "厂家产地", 100}, std::tuple{"FJTX", "附加特性", 80},
        std::tuple{"JLDW", "单位", 50}, std::tuple{"SL", "数量", 70}}) {
    GridColumn c = ListColumn(f, t, w);
    c.readOnly = true;
    cols << c;
  }
  return cols;
}

}  // namespace

TFormCX_RKD::TFormCX_RKD(QWidget* owner)
    : QDialog(owner), m_lines(std::make_unique<ReceiptLines>(DM().MainConnection)) {
  setObjectName(QStringLiteral("FormCX_RKD"));
  setWindowTitle(QStringLiteral("从[采购入库单]中选取商品"));
  resize(900, 520);
  m_lines->owner = this;
  auto* v = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("采购入库单编号："), this));
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->installEventFilter(this);
  top->addWidget(Edit1);
  Image1 = new QToolButton(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setText(QStringLiteral("🔍"));
  Image1->setToolTip(QStringLiteral("查找采购入库单"));
  top->addWidget(Image1);
  top->addStretch();
  BitBtn1 = AddToolButton(this, top, "BitBtn1", "全选");
  BitBtn2 = AddToolButton(this, top, "BitBtn2", "全撤");
  v->addLayout(top);
  DBGridEh1 = new DataGrid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  DBGridEh1->setColumns(lineColumns());
  DBGridEh1->setDataSet(&m_lines->lines);
  v->addWidget(DBGridEh1, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  tbChoice = AddToolButton(this, bottom, "tbChoice", "确定[&O]");
  tbExit = AddToolButton(this, bottom, "tbExit", "退出[&E]");
  v->addLayout(bottom);

  connect(Edit1, &QLineEdit::textEdited, this, &TFormCX_RKD::Edit1Change);
  connect(Image1, &QToolButton::clicked, this, &TFormCX_RKD::Image1Click);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { Choice(true); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { Choice(false); });
  connect(tbChoice, &QPushButton::clicked, this, &TFormCX_RKD::tbChoiceClick);
  connect(tbExit, &QPushButton::clicked, this, &QDialog::reject);
  RunReported(this, [this] { ApplyGridLayout(*DBGridEh1, QString(), QString()); });
}

// Defined here because the header only declares ReceiptLines, and the unique_ptr needs the
// complete type to delete it.
TFormCX_RKD::~TFormCX_RKD() = default;

QString TFormCX_RKD::receiptId() const { return m_lines->receiptId(); }

// Leaving the number box triggers the load. The event is still passed on, so the box handles its
// own loss of focus as usual.
bool TFormCX_RKD::eventFilter(QObject* o, QEvent* e) {
  if (o == Edit1 && e->type() == QEvent::FocusOut) Edit1Exit();
  return QDialog::eventFilter(o, e);
}

// Closing the lines at the first keystroke keeps the old receipt's lines from standing under a
// different number.
void TFormCX_RKD::Edit1Change() {
  m_lines->lines.close();
  m_changed = true;
}

void TFormCX_RKD::Edit1Exit() {
  const QString id = Edit1->text().trimmed();
  // Without an edit there is nothing to load; reloading on a plain focus change would throw away
  // ticks not yet stored.
  if (id.isEmpty() || !m_changed) return;
  RunReported(this, [&] { m_lines->load(id); });
  m_changed = false;
}

void TFormCX_RKD::Image1Click() {
  // Declared before the dialog that receives its address, so it is destroyed after it.
  DataSet header(&DM().MainConnection);
  RunReported(this, [&] {
    // The condition matches no row: the query only supplies the fields, so that captions and
    // visibility can be set before the search dialog uses them.
    header.open(QStringLiteral("select * from RKD_ZB where 1=0"));
    const QList<QPair<const char*, const char*>> shown{
        {"ID", "单据编号"}, {"RQ", "单据日期"}, {"CKMC", "仓库"},    {"DWMC", "供货商"},
        {"ZSL", "总数量"},  {"ZJE", "总金额"},  {"JBRMC", "经办人"}, {"ZDR", "制单人"},
        {"SHR", "审核人"},  {"BZ", "备注"}};
    for (int i = 0; i < header.fieldCount(); ++i) header.field(i).visible = false;
    for (const auto& [field, label] : shown) {
      const int i = header.fieldIndex(QString::fromLatin1(field));
      // A listed column that the table does not have is skipped.
      if (i < 0) continue;
      header.field(i).visible = true;
      header.field(i).label = QString::fromUtf8(label);
    }
  });
  std::unique_ptr<TFormCX_CKDJ> dlg(TFormCX_CKDJ::CreateForKind(
      this, QString(), QStringLiteral("RKD_ZB"), QStringLiteral("采购入库单"), &header, 1));
  if (dlg->exec() != QDialog::Accepted || dlg->Result.isEmpty()) return;
  Edit1->setText(dlg->Result);
  // setText does not emit textEdited, so Edit1Change does not run and the flag has to be set by
  // hand, or Edit1Exit would return without loading.
  m_changed = true;
  Edit1Exit();
}

void TFormCX_RKD::Choice(bool tick) {
  RunReported(this, [&] { m_lines->choose(tick); });
}

void TFormCX_RKD::tbChoiceClick() {
  if (Edit1->text().trimmed().isEmpty()) return;
  // Covers a confirmation that comes while the typed number is not loaded yet, for example by a
  // keyboard shortcut that leaves the focus in the box.
  if (m_changed) Edit1Exit();
  if (!m_lines->lines.isOpen()) return;
  bool ok = false;
  RunReported(this, [&] { ok = m_lines->store(); });
  if (ok) accept();
}

}  // namespace jxc
