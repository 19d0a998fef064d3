/*
 * Lets a manager change the prices on the lines of a saved sale and sign for them with a code and
 * password. CreateForDoc() builds the window, opens the sale in the ManagerDiscount member and
 * fills the signer list and the grid from it. The grid edits the lines of that object directly,
 * and BitBtn1Click() asks it to confirm. The window closes as accepted only if that succeeds.
 */
#include "sales/XS_QDYHForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/DMForm.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridLayout.h"

namespace jxc {

// The sale has to be opened first, since the signer list and the grid both read from the discount
// object. The caller gets a window that is filled but not yet shown.
TFormXS_QDYH* TFormXS_QDYH::CreateForDoc(QWidget* owner, const QString& number) {
  auto* f = new TFormXS_QDYH(owner);
  f->m_discount.open(number);
  const DataSet& s = f->m_discount.signers;
  for (int i = 0; i < s.recordCount(); ++i)
    f->DBLookupComboboxEh_QDR->addItem(s.valueAt(i, s.fieldIndex(QStringLiteral("BM"))).toString());
  // Adding the first item selects it by itself. Going back to -1 leaves no signer chosen, so
  // signerCode() returns an empty string until the user picks one.
  f->DBLookupComboboxEh_QDR->setCurrentIndex(-1);
  f->DBGridEh1->setDataSet(&f->m_discount.lines);
  // Field names with their column titles, in display order. The cell number near the end of this
  // function depends on this order.
  const QList<QPair<const char*, const char*>> shown = {
      {"XH", "序号"},       {"SPBM", "商品编码"}, {"SPMC", "商品名称"}, {"XHGG", "型号规格"},
      {"SCCJ", "生产厂家"}, {"FJTX", "附加特性"}, {"JLDW", "单位"},     {"SL", "数量"},
      {"YJ", "原价"},       {"ZK", "折扣(%)"},    {"DJ", "单价"},       {"JE", "金额"}};
  QList<GridColumn> cols;
  for (const auto& [field, title] : shown) {
    GridColumn c;
    c.field = QString::fromLatin1(field);
    c.title = QString::fromUtf8(title);
    // Just the price fields can be edited, and their titles are coloured to show it. The quantity
    // and the product data stay read-only.
    const bool editable = c.field == "YJ" || c.field == "ZK" || c.field == "DJ" || c.field == "JE";
    c.readOnly = !editable;
    if (editable) c.titleColor = kEditableTitleColor;
    if (c.field == "SPBM") {
      c.footer = FooterValue::Text;
      c.footerText = QStringLiteral("合  计");
    }
    if (c.field == "SL" || c.field == "JE") c.footer = FooterValue::Sum;
    cols << c;
  }
  f->DBGridEh1->setColumns(cols);
  f->DBGridEh1->setFooterVisible(true);
  ApplyGridLayout(*f->DBGridEh1, QString(), QString());
  // Counted from 0, entry 10 of the list above is DJ (XH is 0, SL 7, YJ 8, ZK 9). Adding or moving
  // a column before it means changing this number.
  f->DBGridEh1->setCurrentCell(0, 10);
  return f;
}

TFormXS_QDYH::TFormXS_QDYH(QWidget* owner) : QDialog(owner), m_discount(DM().MainConnection, this) {
  setObjectName(QStringLiteral("FormXS_QDYH"));
  setWindowTitle(QStringLiteral("店长签单优惠"));
  resize(760, 420);
  auto* root = new QVBoxLayout(this);
  DBGridEh1 = new DataGrid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  root->addWidget(DBGridEh1, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(QStringLiteral("签单人(F1)："), this));
  DBLookupComboboxEh_QDR = new QComboBox(this);
  DBLookupComboboxEh_QDR->setObjectName(QStringLiteral("DBLookupComboboxEh_QDR"));
  bottom->addWidget(DBLookupComboboxEh_QDR);
  Edit_QDRMC = new QLineEdit(this);
  Edit_QDRMC->setObjectName(QStringLiteral("Edit_QDRMC"));
  Edit_QDRMC->setReadOnly(true);
  bottom->addWidget(Edit_QDRMC);
  bottom->addWidget(new QLabel(QStringLiteral("密码："), this));
  Edit_MM = new QLineEdit(this);
  Edit_MM->setObjectName(QStringLiteral("Edit_MM"));
  Edit_MM->setEchoMode(QLineEdit::Password);
  bottom->addWidget(Edit_MM);
  bottom->addStretch();
  BitBtn1 = new QPushButton(QStringLiteral("确认[&O]"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn2 = new QPushButton(QStringLiteral("退出[&E]"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  bottom->addWidget(BitBtn1);
  bottom->addWidget(BitBtn2);
  root->addLayout(bottom);
  // Runs on a change to -1 as well; signerCode() is then empty and the name is looked up for an
  // empty code.
  connect(DBLookupComboboxEh_QDR, &QComboBox::currentIndexChanged, this,
          [this] { Edit_QDRMC->setText(m_discount.signerName(signerCode())); });
  connect(BitBtn1, &QPushButton::clicked, this, &TFormXS_QDYH::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &TFormXS_QDYH::BitBtn2Click);
}

// Closing here covers each way out, accepted or rejected.
TFormXS_QDYH::~TFormXS_QDYH() { m_discount.close(); }

// Tests the index and not the text, so an empty string stands for "nobody chosen".
QString TFormXS_QDYH::signerCode() const {
  return DBLookupComboboxEh_QDR->currentIndex() < 0 ? QString()
                                                    : DBLookupComboboxEh_QDR->currentText();
}

void TFormXS_QDYH::BitBtn1Click() {
  // Starts as None, so if confirm() fails without naming a field, the focus stays where it is. The
  // window remains open for another try.
  DiscountFocus focus = DiscountFocus::None;
  if (m_discount.confirm(signerCode(), Edit_MM->text(), &focus)) {
    accept();
    return;
  }
  if (focus == DiscountFocus::Signer) DBLookupComboboxEh_QDR->setFocus();
  if (focus == DiscountFocus::Password) Edit_MM->setFocus();
}

void TFormXS_QDYH::BitBtn2Click() { reject(); }

// F1 jumps to the signer list, as its label announces. Other keys go to QDialog, which keeps Esc
// working as cancel.
void TFormXS_QDYH::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1) {
    DBLookupComboboxEh_QDR->setFocus();
    return;
  }
  QDialog::keyPressEvent(e);
}

}  // namespace jxc
