#include "sales/XS_THD_POSForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/HotKeyDefForm.h"
#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/app/DocNumbers.h"
#include "core/app/Pickers.h"
#include "core/app/Rights.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/devices/CashDrawer.h"
#include "core/print/PrintFormat.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridLayout.h"
#include "core/ui/GridServices.h"
#include "core/ui/HotKeys.h"
#include "core/ui/WindowServices.h"
#include "sales/AssignJE1Form.h"
#include "sales/SalesDocumentForm.h"

namespace jxc {

namespace {

const QString kKind = QStringLiteral("XTD_POS");
const QString kTitle = QStringLiteral("提示：");
constexpr int kEditorTag = 6;

}  // namespace

TFormXS_THD_POS::TFormXS_THD_POS(QWidget* owner)
    : QDialog(owner),
      m_ret(std::make_unique<CounterReturn>(DM().MainConnection)),
      m_hotKeys(&DM().MainConnection) {
  setObjectName(QStringLiteral("FormXS_THD_POS"));
  m_ret->setOwner(this);
  buildUi();
  setWindowState(windowState() | Qt::WindowMaximized);
}

TFormXS_THD_POS* TFormXS_THD_POS::CreateForDoc(QWidget* owner, const QString& number) {
  auto* f = new TFormXS_THD_POS(owner);
  f->Edit_ID->setText(number);
  return f;
}

TFormXS_THD_POS::~TFormXS_THD_POS() {
  if (!m_closed) {
    m_closed = true;
    m_ret->finish();
  }
}

// ---- Creation ----

void TFormXS_THD_POS::buildUi() {
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(2);
  m_title = BuildCounterTitlePanel(this, root);
  Panel_Title = m_title.panel;
  imgLeft = m_title.left;
  imgMiddle = m_title.middle;
  imgLogo = m_title.logo;
  lbTitle = m_title.slogan;

  auto* top = new QHBoxLayout;
  top->setContentsMargins(6, 2, 6, 2);
  top->addWidget(new QLabel(QStringLiteral("单号："), this));
  Edit_ID = new QLineEdit(this);
  Edit_ID->setObjectName(QStringLiteral("Edit_ID"));
  Edit_ID->setMaxLength(16);
  Edit_ID->setMinimumWidth(150);
  top->addWidget(Edit_ID);
  top->addWidget(new QLabel(QStringLiteral("日期："), this));
  Edit_RQ = new QLineEdit(this);
  Edit_RQ->setObjectName(QStringLiteral("Edit_RQ"));
  Edit_RQ->setReadOnly(true);
  Edit_RQ->setFocusPolicy(Qt::NoFocus);
  Edit_RQ->setMaximumWidth(160);
  top->addWidget(Edit_RQ);
  top->addWidget(new QLabel(QStringLiteral("门店："), this));
  DBLookupComboboxEh_CK = new QComboBox(this);
  DBLookupComboboxEh_CK->setObjectName(QStringLiteral("DBLookupComboboxEh_CK"));
  DBLookupComboboxEh_CK->setMaxVisibleItems(12);
  DBLookupComboboxEh_CK->setMinimumWidth(90);
  top->addWidget(DBLookupComboboxEh_CK);
  lbCKMC = new QLabel(this);
  lbCKMC->setObjectName(QStringLiteral("lbCKMC"));
  lbCKMC->setMinimumWidth(100);
  top->addWidget(lbCKMC);
  top->addSpacing(20);
  tbSZBL = CounterToolButton(this, QStringLiteral("tbSZBL"), QStringLiteral("表栏[&B]"));
  tbHotKey = CounterToolButton(this, QStringLiteral("tbHotKey"), QStringLiteral("热键[&H]"));
  tbCK = CounterToolButton(this, QStringLiteral("tbCK"), QStringLiteral("参考[&K]"));
  for (QToolButton* b : {tbSZBL, tbHotKey, tbCK}) top->addWidget(b, 0, Qt::AlignVCenter);
  top->addStretch();
  root->addLayout(top);

  DBGridEh1 = new DataGrid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  DBGridEh1->setToolTip(QStringLiteral("双击－显示商品图例（片） 、库存数量"));
  root->addWidget(DBGridEh1, 1);

  auto* bottom = new QGridLayout;
  bottom->setContentsMargins(6, 2, 6, 6);
  bottom->setHorizontalSpacing(8);
  auto* entry = new QHBoxLayout;
  entry->addWidget(new QLabel(QStringLiteral("商品条码："), this));
  Edit_Codebar = new QLineEdit(this);
  Edit_Codebar->setObjectName(QStringLiteral("Edit_Codebar"));
  Edit_Codebar->setMinimumWidth(180);
  entry->addWidget(Edit_Codebar);
  entry->addWidget(new QLabel(QStringLiteral("营业员："), this));
  DBLookupComboboxEh_JBR = new QComboBox(this);
  DBLookupComboboxEh_JBR->setObjectName(QStringLiteral("DBLookupComboboxEh_JBR"));
  DBLookupComboboxEh_JBR->setMinimumWidth(80);
  entry->addWidget(DBLookupComboboxEh_JBR);
  lbJBRMC = new QLabel(this);
  lbJBRMC->setObjectName(QStringLiteral("lbJBRMC"));
  lbJBRMC->setMinimumWidth(70);
  entry->addWidget(lbJBRMC);
  entry->addStretch();
  bottom->addLayout(entry, 0, 0);

  stSPMC = new QLabel(this);
  stSPMC->setObjectName(QStringLiteral("stSPMC"));
  stSPMC->setFrameShape(QFrame::Panel);
  stSPMC->setFrameShadow(QFrame::Sunken);
  stSPMC->setMinimumHeight(52);
  {
    QFont f = stSPMC->font();
    f.setPixelSize(32);
    f.setBold(true);
    stSPMC->setFont(f);
  }
  stSPMC->setStyleSheet(QStringLiteral("QLabel#stSPMC { color: #0000ff; background: #ffffe8; }"));
  bottom->addWidget(stSPMC, 1, 0);
  Bevel1 = new QFrame(this);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setFrameShape(QFrame::HLine);
  bottom->addWidget(Bevel1, 2, 0, 1, 3);

  auto* totals = new QGridLayout;
  lbZJE = CounterAmountLabel(this, QStringLiteral("lbZJE"), 14);
  DBEdit_TJE = new QLineEdit(this);
  DBEdit_TJE->setObjectName(QStringLiteral("DBEdit_TJE"));
  DBEdit_TJE->setAlignment(Qt::AlignRight);
  DBEdit_TJE->setMaximumWidth(140);
  lbYJS = CounterAmountLabel(this, QStringLiteral("lbYJS"), 18);
  lbYJS->setStyleSheet(QStringLiteral("QLabel#lbYJS { color: #c00000; }"));
  totals->addWidget(new QLabel(QStringLiteral("总   计："), this), 0, 0);
  totals->addWidget(lbZJE, 0, 1);
  totals->addWidget(new QLabel(QStringLiteral("调   减："), this), 1, 0);
  totals->addWidget(DBEdit_TJE, 1, 1);
  totals->addWidget(new QLabel(QStringLiteral("应   付："), this), 2, 0);
  totals->addWidget(lbYJS, 2, 1);
  bottom->addLayout(totals, 0, 1, 2, 1);

  auto* buttons = new QGridLayout;
  buttons->setHorizontalSpacing(8);
  auto button = [&](const char* name, const char* text, int row, int col) {
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setMinimumHeight(34);
    buttons->addWidget(b, row, col);
    return b;
  };
  btOK = button("btOK", "审核通过(&T)", 0, 0);
  btAssignJE = button("btAssignJE", "结算(&J)", 0, 1);
  btPrint = button("btPrint", "打印(&P)", 1, 0);
  btExit = button("btExit", "退出[&E]", 1, 1);
  cbPrint = new QCheckBox(QStringLiteral("审核通过后打印单据"), this);
  cbPrint->setObjectName(QStringLiteral("cbPrint"));
  buttons->addWidget(cbPrint, 2, 0, 1, 2);
  bottom->addLayout(buttons, 0, 2, 2, 1);
  bottom->setColumnStretch(0, 1);
  root->addLayout(bottom);

  for (QWidget* w :
       std::initializer_list<QWidget*>{DBLookupComboboxEh_CK, DBLookupComboboxEh_JBR, DBEdit_TJE})
    SetControlTag(w, kEditorTag);
  SetControlTag(Edit_Codebar, 8);

  // Wiring.
  connect(Edit_ID, &QLineEdit::textEdited, this, [this] {
    m_ret->close();
    stSPMC->clear();
    m_idChanged = true;
    refresh();
  });
  connect(Edit_ID, &QLineEdit::editingFinished, this, &TFormXS_THD_POS::Edit_IDExit);
  connect(DBLookupComboboxEh_CK, &QComboBox::activated, this, [this](int i) {
    if (!m_ret->isEditable()) return;
    m_ret->document().setWarehouse(DBLookupComboboxEh_CK->itemData(i).toString());
    refresh();
  });
  connect(DBLookupComboboxEh_JBR, &QComboBox::activated, this, [this](int i) {
    if (!m_ret->isEditable()) return;
    m_ret->document().setHandler(DBLookupComboboxEh_JBR->itemData(i).toString());
    refresh();
  });
  connect(DBEdit_TJE, &QLineEdit::editingFinished, this, [this] {
    if (m_refreshing || !m_ret->isEditable()) return;
    if (DBEdit_TJE->isModified()) m_ret->document().setWriteOffText(DBEdit_TJE->text());
    DBEdit_TJE->setModified(false);
    refresh();
  });
  connect(cbPrint, &QCheckBox::toggled, this, [this](bool on) { m_ret->printAfterAudit = on; });
  Edit_Codebar->installEventFilter(this);
  DBLookupComboboxEh_JBR->installEventFilter(this);
  DBGridEh1->view()->installEventFilter(this);
  connect(DBGridEh1->view(), &QTableView::doubleClicked, this,
          [this] { runCommand(hk::GoodsPicture); });
  DBGridEh1->setEllipsisHandler([this](DataGrid& g, int column) {
    const QString f = g.column(column).field;
    if (f == QLatin1String("SPBM"))
      runCommand(hk::ChooseGoods);
    else if (f == QLatin1String("PH"))
      runCommand(hk::ChooseBatch);
  });
  connect(DBGridEh1, &DataGrid::editRefused, this, [this](const QString& m) {
    if (!m.isEmpty()) ShowWarning(m, kTitle, this);
  });
  connect(tbSZBL, &QToolButton::clicked, this, &TFormXS_THD_POS::tbSZBLClick);
  connect(tbHotKey, &QToolButton::clicked, this, &TFormXS_THD_POS::tbHotKeyClick);
  connect(tbCK, &QToolButton::clicked, this, &TFormXS_THD_POS::tbCKClick);
  connect(btOK, &QPushButton::clicked, this, &TFormXS_THD_POS::btOKClick);
  connect(btAssignJE, &QPushButton::clicked, this, &TFormXS_THD_POS::btAssignJEClick);
  connect(btPrint, &QPushButton::clicked, this, &TFormXS_THD_POS::btPrintClick);
  connect(btExit, &QPushButton::clicked, this, &QWidget::close);

  CounterReturn& r = *m_ret;
  connect(&r, &CounterReturn::focusRequested, this, &TFormXS_THD_POS::focusControl);
  connect(&r, &CounterReturn::backToGoodsColumn, this,
          [this] { focusControl(SalesControl::GoodsColumn); });
  connect(&r, &CounterReturn::totalsChanged, this, &TFormXS_THD_POS::refresh);
  connect(&r, &CounterReturn::stateChanged, this, &TFormXS_THD_POS::SetState);
  connect(&r.lines(), &DataSet::currentChanged, this,
          [this] { stSPMC->setText(m_ret->goodsText()); });
  r.settle = [this] { return Settle(); };
}

void TFormXS_THD_POS::FormCreate() {
  ScaleCounterWindow(this);
  setWindowTitle(CounterCaption());
  CounterReturn& r = *m_ret;
  r.initialize();
  DBGridEh1->setColumns(CounterLineColumns(r.priceEditable(), true));
  DBGridEh1->setFooterVisible(true);
  LoadCounterTitle(m_title, QStringLiteral("前台退货"));
  cbPrint->setChecked(r.printAfterAudit);
  if (!r.writeOffEditable()) {
    DBEdit_TJE->setReadOnly(true);
    DBEdit_TJE->setFocusPolicy(Qt::NoFocus);
    DBEdit_TJE->setStyleSheet(QStringLiteral("QLineEdit { background: #d4d0c8; }"));
  }
  SetCommandTimeouts(this);
  GetPrintFormat();
  LoadHotKeys(kKind, m_hotKeys);
  m_filter = new HotKeyFilter(this, &m_hotKeys, [this](int c) { runCommand(c); });
  FillCodeCombo(DBLookupComboboxEh_CK, r.document().warehouses);
  FillCodeCombo(DBLookupComboboxEh_JBR, r.document().employees);
  // A given number opens that return.
  if (!Edit_ID->text().trimmed().isEmpty()) {
    m_idChanged = true;
    Edit_IDExit();
  }
  SetState();
}

void TFormXS_THD_POS::showEvent(QShowEvent* e) {
  static const char* kCreated = "jxcCreated";
  if (!property(kCreated).toBool()) {
    setProperty(kCreated, true);
    FormCreate();
    if (Edit_ID->text().trimmed().isEmpty()) NewCounterDocument();
  }
  QDialog::showEvent(e);
}

// ---- The return ----

void TFormXS_THD_POS::NewCounterDocument() {
  if (m_ret->settings.autoNumber) {
    TakeCounterNumber();
    if (Edit_Codebar->isEnabled()) Edit_Codebar->setFocus();
    return;
  }
  m_ret->close();
  Edit_ID->clear();
  Edit_ID->setReadOnly(false);
  Edit_ID->setStyleSheet(QString());
  Edit_ID->setFocus();
  SetState();
}

void TFormXS_THD_POS::TakeCounterNumber() {
  Edit_ID->setText(NewDocNumber(QStringLiteral("XTD")));
  m_idChanged = true;
  Edit_IDExit();
}

void TFormXS_THD_POS::Edit_IDExit() {
  if (!m_idChanged) return;
  m_idChanged = false;
  CounterReturn& r = *m_ret;
  if (!r.load(Edit_ID->text()) && !r.isOpen() && !Edit_ID->text().trimmed().isEmpty())
    Edit_ID->clear();
  DBGridEh1->setDataSet(&r.lines());
  if (!m_layoutApplied && r.lines().isOpen()) {
    m_layoutApplied = true;
    ApplyGridLayout(*DBGridEh1, kKind, QString());
  }
  SetState();
  if (r.isOpen() && r.document().isNew()) focusControl(SalesControl::GoodsColumn);
}

void TFormXS_THD_POS::SetState() {
  CounterReturn& r = *m_ret;
  const bool open = r.isOpen();
  const bool audited = r.isCommitted();
  if (DBGridEh1->dataSet() != &r.lines()) DBGridEh1->setDataSet(&r.lines());
  const bool manual = !r.settings.autoNumber;
  Edit_ID->setReadOnly(!manual);
  Edit_ID->setStyleSheet(manual ? QString() : QStringLiteral("QLineEdit { background: #d4d0c8; }"));
  SetEditorsEnabled(this, open && !audited);
  btOK->setEnabled(open && !audited);
  btAssignJE->setEnabled(open && audited);
  Edit_Codebar->setEnabled(open && !audited);
  tbCK->setEnabled(open && !audited);
  SetBlueColumnsReadOnly(*DBGridEh1, !open || audited);
  if (!r.priceEditable())
    SetColumnsReadOnly(*DBGridEh1, QStringLiteral("YJ,ZK,DJ,JE,DZ,JF"), true, false);
  refresh();
}

void TFormXS_THD_POS::refresh() {
  m_refreshing = true;
  CounterReturn& r = *m_ret;
  const bool open = r.isOpen();
  DataSet& h = r.header();
  auto text = [&](const char* f) { return open ? h.asString(QString::fromLatin1(f)) : QString(); };
  auto amount = [&](const char* f) {
    const QString n = QString::fromLatin1(f);
    return open && !h.isNull(n) ? QString::number(h.asDouble(n), 'f', 2) : QString();
  };
  SelectComboCode(DBLookupComboboxEh_CK, text("CKBM"));
  lbCKMC->setText(text("CKMC"));
  SelectComboCode(DBLookupComboboxEh_JBR, text("JBRBM"));
  lbJBRMC->setText(text("JBRMC"));
  if (!open)
    Edit_RQ->clear();
  else if (r.document().isNew())
    Edit_RQ->setText(Pub_Today.toString(QStringLiteral("yyyy-MM-dd")));
  else
    Edit_RQ->setText(
        h.asDateTime(QStringLiteral("RQ")).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
  lbZJE->setText(amount("ZJE"));
  if (!DBEdit_TJE->hasFocus()) DBEdit_TJE->setText(amount("TJE"));
  lbYJS->setText(amount("YJS"));
  stSPMC->setText(r.goodsText());
  ShowCounterFooters(*DBGridEh1, r.lines(), open);
  m_refreshing = false;
}

void TFormXS_THD_POS::focusControl(const QString& name) {
  const int c = DBGridEh1->columnIndex(name);
  if (c >= 0) {
    if (m_ret->lines().isOpen())
      DBGridEh1->setCurrentCell(std::max(0, m_ret->lines().currentRow()), c);
    DBGridEh1->view()->setFocus();
    return;
  }
  if (QWidget* w = findChild<QWidget*>(name)) w->setFocus();
}

// ---- Buttons ----

void TFormXS_THD_POS::tbSZBLClick() { ShowColumnSetup(*DBGridEh1, kKind, QString(), this); }

void TFormXS_THD_POS::tbHotKeyClick() {
  DefineHotKeys(DM().MainConnection, kKind, &m_hotKeys, this);
}

void TFormXS_THD_POS::tbCKClick() {
  CounterReturn& r = *m_ret;
  if (!r.isEditable()) return;
  const QString id = ChooseSalesOutReference(this, r.header().asString(QStringLiteral("DWBM")), 2);
  if (id.isEmpty()) return;
  r.reference(id);
  refresh();
}

bool TFormXS_THD_POS::Settle() {
  SalesDocument& d = m_ret->document();
  std::unique_ptr<TFormAssignJE1> dlg(
      TFormAssignJE1::CreateForDoc(this, d.header, d.payments, d.payMethods, kKind));
  const bool ok = dlg->exec() == QDialog::Accepted;
  refresh();
  return ok;
}

void TFormXS_THD_POS::btOKClick() {
  CounterReturn& r = *m_ret;
  if (!r.isEditable()) return;
  if (!r.audit()) {
    SetState();
    return;
  }
  if (cbPrint->isChecked()) PrintReturn();
  NewCounterDocument();
}

void TFormXS_THD_POS::btAssignJEClick() {
  if (m_ret->isOpen() && m_ret->isCommitted()) Settle();
}

void TFormXS_THD_POS::GetPrintFormat() { m_print = GetCounterPrintFormat(kKind); }

bool TFormXS_THD_POS::PrintReturn() {
  SalesDocument& d = m_ret->document();
  if (m_print.file.isEmpty() || !d.isOpen()) return false;
  // One copy of the return, whatever the format's copies say.
  CounterPrintFormat once = m_print;
  once.copies = 1;
  if (once.isReceipt()) return QueueCounterReceipt(once, d, DM().MainConnection, d.memberCard());
  return PrintCounterReport(
      once, d, QStringLiteral("销售退货单"), once.rows, 1,
      [this](const QString& name, const ReportValueContext&) -> QVariant {
        if (name.compare(QLatin1String("HYKH"), Qt::CaseInsensitive) == 0)
          return m_ret->document().printCardNumber();
        return QVariant();
      },
      this);
}

void TFormXS_THD_POS::btPrintClick() {
  CounterReturn& r = *m_ret;
  if (!r.isOpen() || CheckDocRight(kKind, QStringLiteral("Print"))) return;
  if (!r.isCommitted() && !r.Save(false)) {
    refresh();
    return;
  }
  if (!PrintReturn()) {
    refresh();
    return;
  }
  ShowBox(this, QStringLiteral("打印完成！"), kTitle);
  refresh();
}

// ---- Keys ----

void TFormXS_THD_POS::runCommand(int command) {
  CounterReturn& r = *m_ret;
  SalesDocument& d = r.document();
  switch (command) {
    case hk::FocusDocNo:
      Edit_ID->setFocus();
      return;
    case hk::PrintFormatSetup:
      ShowPrintFormatSetup(QStringLiteral("DJ"), kKind, this);
      GetPrintFormat();
      return;
    case hk::OpenCashDrawer:
      QueueCashDrawer();
      return;
    case hk::PriorDocument:
    case hk::NextDocument: {
      const QString id = PriorNextDoc(
          QStringLiteral("XTD"), Edit_ID->text().trimmed(),
          command == hk::PriorDocument ? QStringLiteral("prior") : QStringLiteral("next"));
      if (id.isEmpty()) return;
      Edit_ID->setText(id);
      m_idChanged = true;
      Edit_IDExit();
      return;
    }
    default:
      break;
  }
  if (!r.isOpen()) return;
  switch (command) {
    case hk::GoodsPicture:
      if (d.lines.isOpen() && !d.lines.isEmpty())
        ShowGoodsPicture(d.lines.asString(QStringLiteral("SPBM")),
                         d.header.asString(QStringLiteral("CKBM")));
      return;
    case hk::SearchGoods:
      SearchGoods(d.lines, 0);
      return;
    default:
      break;
  }
  if (r.isCommitted()) return;
  switch (command) {
    case hk::FocusWarehouse:
      DBLookupComboboxEh_CK->setFocus();
      break;
    case hk::FocusSalesperson:
      DBLookupComboboxEh_JBR->setFocus();
      break;
    case hk::FocusCodeEntry:
      Edit_Codebar->setFocus();
      break;
    case hk::FocusWriteOff:
      DBEdit_TJE->setFocus();
      break;
    case hk::FocusGrid:
      focusControl(SalesControl::GoodsColumn);
      break;
    case hk::ChoosePartner: {
      QString code, name;
      if (ChoosePartner(code, name, QStringLiteral("KH"))) r.setCustomer(code);
      break;
    }
    case hk::ChooseGoods:
      focusControl(SalesControl::GoodsColumn);
      r.chooseGoods();
      break;
    case hk::ChooseBatch:
      focusControl(QStringLiteral("PH"));
      r.chooseBatch();
      break;
    case hk::ReadMemberCard: {
      QString member, card;
      if (InputMemberCard(member, card)) r.setMemberCard(member, card);
      break;
    }
    case hk::DeleteLine:
      r.deleteCurrentLine();
      break;
    default:
      break;
  }
  refresh();
}

void TFormXS_THD_POS::escape() {
  CounterReturn& r = *m_ret;
  if (r.isEditable() && r.hasPendingChanges() &&
      !AskYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"), QStringLiteral("提示"), this))
    return;
  close();
}

void TFormXS_THD_POS::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    escape();
    return;
  }
  QDialog::keyPressEvent(e);
}

bool TFormXS_THD_POS::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (o == Edit_Codebar && enter) {
      switch (m_ret->enterCode(Edit_Codebar->text())) {
        case CounterDocument::Entry::NoSale:
          return true;
        case CounterDocument::Entry::FocusSalesperson:
          DBLookupComboboxEh_JBR->setFocus();
          return true;
        case CounterDocument::Entry::FocusCommit:
          btOK->setFocus();
          return true;
        case CounterDocument::Entry::Done:
          break;
      }
      Edit_Codebar->clear();
      refresh();
      return true;
    }
    if (o == DBGridEh1->view()) {
      if (k->key() == Qt::Key_Insert) return true;
      if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) return true;
    }
  }
  if (e->type() == QEvent::FocusOut && o == DBLookupComboboxEh_JBR &&
      m_ret->settings.salespersonEachTime && m_ret->isEditable()) {
    // Each return names its salesperson, then goes on to the audit.
    if (static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
      QTimer::singleShot(0, btOK, [this] { btOK->setFocus(); });
  }
  return QDialog::eventFilter(o, e);
}

void TFormXS_THD_POS::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  PlaceCounterSlogan(m_title);
}

void TFormXS_THD_POS::closeEvent(QCloseEvent* e) {
  if (!m_closed) {
    m_closed = true;
    m_ret->printAfterAudit = cbPrint->isChecked();
    m_ret->finish();
    m_ret->close();
  }
  e->accept();
  QDialog::closeEvent(e);
}

}  // namespace jxc
