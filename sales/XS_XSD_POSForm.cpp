#include "sales/XS_XSD_POSForm.h"

#include <QApplication>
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
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/HotKeyDefForm.h"
#include "core/LockScreenForm.h"
#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/app/DocNumbers.h"
#include "core/app/NumericFields.h"
#include "core/app/Pickers.h"
#include "core/app/Rights.h"
#include "core/app/WindowSlots.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/DbError.h"
#include "core/devices/CashDrawer.h"
#include "core/devices/DeviceQueue.h"
#include "core/print/PrintFormat.h"
#include "core/print/Report.h"
#include "core/print/ReportValues.h"
#include "core/text/NumberText.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridLayout.h"
#include "core/ui/GridServices.h"
#include "core/ui/HotKeys.h"
#include "core/ui/WindowServices.h"
#include "sales/AssignJE2Form.h"
#include "sales/CounterVoice.h"
#include "sales/CounterWindowParts.h"
#include "sales/XS_TDForm.h"

namespace jxc {

namespace {

const QString kLayoutKey = QStringLiteral("XSD_POS");
const QString kTitle = QStringLiteral("提示：");
constexpr int kEditorTag = 6;
constexpr int kSaleButtonTag = 9;

}  // namespace

TFormXS_XSD_POS::TFormXS_XSD_POS(QWidget* owner)
    : QDialog(owner),
      m_sale(std::make_unique<CounterSale>(DM().MainConnection)),
      m_hotKeys(&DM().MainConnection) {
  setObjectName(QStringLiteral("FormXS_XSD_POS"));
  m_sale->setOwner(this);
  buildUi();
  setWindowState(windowState() | Qt::WindowMaximized);
}

TFormXS_XSD_POS* TFormXS_XSD_POS::CreateForDoc(QWidget* owner, const QString& docId) {
  auto* f = new TFormXS_XSD_POS(owner);
  f->m_presetId = docId;
  f->Edit_ID->setText(docId);
  return f;
}

TFormXS_XSD_POS::~TFormXS_XSD_POS() {
  if (!m_closed) {
    m_closed = true;
    m_sale->finish();
    m_display.close();
    DeviceOutputQueue::instance().setFailureHandler({});
  }
}

// ---- Creation ----

void TFormXS_XSD_POS::buildUi() {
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
  Edit_RQ->setMaximumWidth(110);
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
  tbCL = CounterToolButton(this, QStringLiteral("tbCL"), QStringLiteral("拆零[&C]"));
  for (QToolButton* b : {tbSZBL, tbHotKey, tbCL}) top->addWidget(b, 0, Qt::AlignVCenter);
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
  entry->addWidget(new QLabel(QStringLiteral("营 业 员："), this));
  DBLookupComboboxEh_JBR = new QComboBox(this);
  DBLookupComboboxEh_JBR->setObjectName(QStringLiteral("DBLookupComboboxEh_JBR"));
  DBLookupComboboxEh_JBR->setMinimumWidth(80);
  entry->addWidget(DBLookupComboboxEh_JBR);
  lbJBRMC = new QLabel(this);
  lbJBRMC->setObjectName(QStringLiteral("lbJBRMC"));
  lbJBRMC->setMinimumWidth(70);
  entry->addWidget(lbJBRMC);
  cbSound = new QCheckBox(QStringLiteral("语音报价"), this);
  cbSound->setObjectName(QStringLiteral("cbSound"));
  cbSearchFast = new QCheckBox(QStringLiteral("检索加速"), this);
  cbSearchFast->setObjectName(QStringLiteral("cbSearchFast"));
  entry->addWidget(cbSound);
  entry->addWidget(cbSearchFast);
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
  bottom->addWidget(Bevel1, 2, 0, 1, 2);

  auto* totals = new QGridLayout;
  auto addTotal = [&](int row, int col, const QString& caption, QWidget* w) {
    totals->addWidget(new QLabel(caption, this), row, col);
    totals->addWidget(w, row, col + 1);
  };
  lbZJE = CounterAmountLabel(this, QStringLiteral("lbZJE"), 14);
  DBEdit_TJE = new QLineEdit(this);
  DBEdit_TJE->setObjectName(QStringLiteral("DBEdit_TJE"));
  DBEdit_TJE->setAlignment(Qt::AlignRight);
  DBEdit_TJE->setMaximumWidth(140);
  lbYJS = CounterAmountLabel(this, QStringLiteral("lbYJS"), 18);
  lbYJS->setStyleSheet(QStringLiteral("QLabel#lbYJS { color: #c00000; }"));
  lbQDYS = CounterAmountLabel(this, QStringLiteral("lbQDYS"), 10);
  lbQDSK = CounterAmountLabel(this, QStringLiteral("lbQDSK"), 10);
  lbQDZL = CounterAmountLabel(this, QStringLiteral("lbQDZL"), 10);
  addTotal(0, 0, QStringLiteral("总   计："), lbZJE);
  addTotal(1, 0, QStringLiteral("调   减："), DBEdit_TJE);
  addTotal(2, 0, QStringLiteral("应   收："), lbYJS);
  addTotal(0, 2, QStringLiteral("前单应收："), lbQDYS);
  addTotal(1, 2, QStringLiteral("前单收款："), lbQDSK);
  addTotal(2, 2, QStringLiteral("前单找零："), lbQDZL);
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
  btLD = button("btLD", "落单(&L)", 0, 0);
  btGD = button("btGD", "挂单(&G)", 0, 1);
  btTD = button("btTD", "提单(&T)", 0, 2);
  btDY = button("btDY", "打印(&P)", 1, 0);
  btJS = button("btJS", "结算(&J)", 1, 1);
  btTC = button("btTC", "退出(&E)", 1, 2);
  bottom->addLayout(buttons, 0, 2, 2, 1);
  bottom->setColumnStretch(0, 1);
  root->addLayout(bottom);

  for (QWidget* w :
       std::initializer_list<QWidget*>{DBLookupComboboxEh_CK, DBLookupComboboxEh_JBR, DBEdit_TJE})
    SetControlTag(w, kEditorTag);
  for (QWidget* w : std::initializer_list<QWidget*>{btLD, btGD, btTD})
    SetControlTag(w, kSaleButtonTag);
  SetControlTag(Edit_Codebar, 8);

  // Wiring.
  connect(Edit_ID, &QLineEdit::textEdited, this, [this] {
    m_sale->close();
    stSPMC->clear();
    m_idChanged = true;
    refreshFooters();
  });
  connect(Edit_ID, &QLineEdit::editingFinished, this, &TFormXS_XSD_POS::Edit_IDExit);
  connect(DBLookupComboboxEh_CK, &QComboBox::activated, this, [this](int i) {
    if (!m_sale->isEditable()) return;
    m_sale->document().setWarehouse(DBLookupComboboxEh_CK->itemData(i).toString());
    refresh();
  });
  connect(DBLookupComboboxEh_JBR, &QComboBox::activated, this, [this](int i) {
    if (!m_sale->isEditable()) return;
    m_sale->document().setHandler(DBLookupComboboxEh_JBR->itemData(i).toString());
    refresh();
  });
  connect(DBEdit_TJE, &QLineEdit::editingFinished, this, [this] {
    if (m_refreshing || !m_sale->isEditable()) return;
    if (DBEdit_TJE->isModified()) m_sale->document().setWriteOffText(DBEdit_TJE->text());
    DBEdit_TJE->setModified(false);
    refresh();
  });
  connect(cbSound, &QCheckBox::toggled, this, [this](bool on) { m_sale->settings.sound = on; });
  connect(cbSearchFast, &QCheckBox::toggled, this,
          [this](bool on) { m_sale->settings.searchFast = on; });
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
  connect(tbSZBL, &QToolButton::clicked, this, &TFormXS_XSD_POS::tbSZBLClick);
  connect(tbHotKey, &QToolButton::clicked, this, &TFormXS_XSD_POS::tbHotKeyClick);
  connect(tbCL, &QToolButton::clicked, this, &TFormXS_XSD_POS::tbCLClick);
  connect(btLD, &QPushButton::clicked, this, &TFormXS_XSD_POS::btLDClick);
  connect(btGD, &QPushButton::clicked, this, &TFormXS_XSD_POS::btGDClick);
  connect(btJS, &QPushButton::clicked, this, &TFormXS_XSD_POS::btJSClick);
  connect(btTD, &QPushButton::clicked, this, &TFormXS_XSD_POS::btTDClick);
  connect(btDY, &QPushButton::clicked, this, [this] { btDYClick(); });
  connect(btTC, &QPushButton::clicked, this, &QWidget::close);

  CounterSale& s = *m_sale;
  connect(&s, &CounterSale::focusRequested, this, &TFormXS_XSD_POS::focusControl);
  connect(&s, &CounterSale::backToGoodsColumn, this, [this] {
    // The typed code is refused: the focus goes back into the code column.
    focusControl(SalesControl::GoodsColumn);
  });
  connect(&s, &CounterSale::totalsChanged, this, &TFormXS_XSD_POS::refresh);
  connect(&s, &CounterSale::stateChanged, this, &TFormXS_XSD_POS::SetState);
  connect(&s.lines(), &DataSet::currentChanged, this,
          [this] { stSPMC->setText(m_sale->goodsText()); });
  connect(&s.lines(), &DataSet::dataReset, this, [this] {
    QTimer::singleShot(0, this, [this] {
      const DataSet& l = m_sale->lines();
      if (!l.isOpen() || l.isEmpty() || DBGridEh1->isEditing()) return;
      if (DBGridEh1->currentRow() != l.currentRow())
        DBGridEh1->setCurrentCell(l.currentRow(), std::max(0, DBGridEh1->currentColumn()));
    });
  });
  connect(&m_scale, &ScaleReader::weighed, this, [this](double w) {
    if (m_sale->isEditable()) m_sale->takeWeight(w);
  });
  m_sale->setDisplay(&m_display);
  m_sale->settle = [this] { return Settle(); };
}

// ---- Payment, commit, hang ----

bool TFormXS_XSD_POS::Settle() {
  SalesDocument& d = m_sale->document();
  // Spoken only while paying, not when a committed sale's payments are shown.
  const bool speak = cbSound->isChecked() && !m_sale->isCommitted();
  if (speak) SpeakAmount(QStringLiteral("总计"), d.header.asDouble(QStringLiteral("YJS")));
  std::unique_ptr<TFormAssignJE2> dlg(TFormAssignJE2::CreateForDoc(
      this, d.header, d.payments, d.payMethods,
      [this](int mode, double amount) { m_display.show(mode, amount); }, true));
  const bool ok = dlg->exec() == QDialog::Accepted;
  refresh();
  if (!ok) return false;
  if (!m_sale->isCommitted()) m_display.show(4, d.header.asDouble(QStringLiteral("ZL")));
  if (speak) {
    SpeakAmount(QStringLiteral("收款"), d.header.asDouble(QStringLiteral("SK")));
    SpeakAmount(QStringLiteral("找零"), d.header.asDouble(QStringLiteral("ZL")));
  }
  return true;
}

void TFormXS_XSD_POS::btLDClick() {
  CounterSale& s = *m_sale;
  if (!s.isEditable()) return;
  if (!s.commit()) {
    SetState();
    return;
  }
  SalesDocument& d = s.document();
  // Drawer and receipt are only queued; the notice goes out after them, so neither the
  // devices nor the gateway hold up the next customer.
  if (s.settings.openDrawer) QueueCashDrawer();
  if (s.settings.printReceipt) PrintSale();
  if (d.isMember())
    SendConsumptionNotice(d.partner, d.memberCard(), d.header.asDouble(QStringLiteral("ZJE")),
                          d.header.asDouble(QStringLiteral("BCJF")));
  auto money = [](double v) { return v == 0 ? QString() : QString::number(v, 'f', 2); };
  lbQDYS->setText(money(s.previous.due));
  lbQDSK->setText(money(s.previous.received));
  lbQDZL->setText(money(s.previous.change));
  m_display.show(5, 0);
  newSale();
}

void TFormXS_XSD_POS::btGDClick() {
  CounterSale& s = *m_sale;
  if (!s.isEditable()) return;
  // A hang whose check fails stays on the sale, so nothing typed is lost.
  if (!s.hang()) {
    SetState();
    return;
  }
  newSale();
}

void TFormXS_XSD_POS::btTDClick() {
  CounterSale& s = *m_sale;
  if (!s.isOpen() || s.isCommitted()) return;
  // Unsaved lines are not dropped without a question.
  if (s.hasPendingChanges() && s.lines().recordCount() > 0 &&
      !s.lines().rowAt(0).asString(QStringLiteral("SPBM")).isEmpty() &&
      !AskYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"), QStringLiteral("提示"), this))
    return;
  TFormXS_TD picker(this);
  if (picker.exec() != QDialog::Accepted || picker.SelectedID.isEmpty()) return;
  Edit_ID->setText(picker.SelectedID);
  m_idChanged = true;
  Edit_IDExit();
  // The recalling operator becomes the maker when the sale is next saved.
  if (s.isOpen() && !s.isCommitted()) s.header().setValue(QStringLiteral("ZDR"), Pub_CZYMC);
}

void TFormXS_XSD_POS::GetPrintFormat() { m_print = GetCounterPrintFormat(); }

bool TFormXS_XSD_POS::PrintSale() {
  SalesDocument& d = m_sale->document();
  if (m_print.file.isEmpty() || !d.isOpen()) return false;
  if (m_print.isReceipt())
    return QueueCounterReceipt(m_print, d, DM().MainConnection, d.memberCard());
  const int rows = m_print.rows;
  return PrintCounterReport(
      m_print, d, QStringLiteral("销售出库单"), rows, m_print.copies,
      [this, rows](const QString& name, const ReportValueContext& ctx) -> QVariant {
        SalesDocument& doc = m_sale->document();
        if (name.compare(QLatin1String("AllRows"), Qt::CaseInsensitive) == 0) return rows;
        if (name.compare(QLatin1String("CurrentXJ"), Qt::CaseInsensitive) == 0)
          return CounterPageSubtotal(doc.lines, ctx.pageFirstRow, ctx.pageLastRow);
        if (name.compare(QLatin1String("HYKH"), Qt::CaseInsensitive) == 0)
          return doc.printCardNumber();
        return QVariant();
      },
      this);
}

void TFormXS_XSD_POS::btDYClick() {
  CounterSale& s = *m_sale;
  if (!s.isOpen() || CheckDocRight(kLayoutKey, QStringLiteral("Print"))) return;
  // A sale not yet committed prints only with the pre-print right, and saved first.
  if (!s.isCommitted() &&
      (CheckOtherRight(this, QStringLiteral("POS_PrePrint")) || !s.Save(false))) {
    refresh();
    return;
  }
  if (!PrintSale()) {
    refresh();
    return;
  }
  ShowBox(this, QStringLiteral("打印完成！"), kTitle);
  refresh();
}

void TFormXS_XSD_POS::btJSClick() {
  if (m_sale->isOpen() && m_sale->isCommitted()) Settle();
}

void TFormXS_XSD_POS::FormCreate() {
  // 1. Wide screens show everything larger.
  ScaleCounterWindow(this);
  // 2. Caption.
  setWindowTitle(CounterCaption());
  // 3.-6. Grid, title, rights and settings.
  CounterSale& s = *m_sale;
  s.initialize();
  buildColumns();
  loadTitle();
  applyRights();
  cbSound->setChecked(s.settings.sound);
  cbSearchFast->setChecked(s.settings.searchFast);
  // 7. Display, hot keys and lists.
  QString why;
  if (!Pub_GXType.trimmed().isEmpty() && !Pub_GXPort.trimmed().isEmpty() &&
      !m_display.open(Pub_GXType, Pub_GXPort, &why))
    ShowWarning(why, kTitle, this);
  DeviceOutputQueue::instance().setFailureHandler(
      [this](const QString&, const QString& error) { ShowWarning(error, kTitle, this); });
  SetCommandTimeouts(this);
  GetPrintFormat();
  LoadHotKeys(kLayoutKey, m_hotKeys);
  m_filter = new HotKeyFilter(this, &m_hotKeys, [this](int c) { runCommand(c); });
  FillCodeCombo(DBLookupComboboxEh_CK, s.document().warehouses);
  FillCodeCombo(DBLookupComboboxEh_JBR, s.document().employees);
  // 8. Scale.
  openScale();
  // 10. A given number opens that sale.
  if (!Edit_ID->text().trimmed().isEmpty()) {
    m_idChanged = true;
    Edit_IDExit();
  }
  SetState();
}

void TFormXS_XSD_POS::buildColumns() {
  QList<GridColumn> cols = CounterLineColumns(m_sale->priceEditable(), Pub_ALLOW_FKC);
  GridColumn hwbh;
  hwbh.field = QStringLiteral("HWBH");
  hwbh.title = QStringLiteral("货位编号");
  hwbh.width = 80;
  hwbh.readOnly = true;
  hwbh.visible = false;
  cols << hwbh;
  DBGridEh1->setColumns(cols);
  DBGridEh1->setFooterVisible(true);
}

void TFormXS_XSD_POS::applyRights() {
  CounterSale& s = *m_sale;
  if (!s.salespersonEditable()) DBLookupComboboxEh_JBR->setEnabled(false);
  if (!s.writeOffEditable()) {
    DBEdit_TJE->setReadOnly(true);
    DBEdit_TJE->setFocusPolicy(Qt::NoFocus);
    DBEdit_TJE->setStyleSheet(QStringLiteral("QLineEdit { background: #d4d0c8; }"));
  }
}

void TFormXS_XSD_POS::loadTitle() { LoadCounterTitle(m_title, QStringLiteral("前台销售")); }

void TFormXS_XSD_POS::openScale() {
  if (Pub_DzcPort.trimmed().isEmpty()) return;
  m_serialScale = new SerialScale(this);
  QString why;
  if (!m_serialScale->open(Pub_DzcPort, Pub_DzcBtl.toInt(), &why)) {
    ShowWarning(why, kTitle, this);
    delete m_serialScale;
    m_serialScale = nullptr;
    return;
  }
  m_scaleOpen = true;
  m_scale.attach(m_serialScale);
}

void TFormXS_XSD_POS::attachScale(ScaleSource* source) { m_scale.attach(source); }

void TFormXS_XSD_POS::showEvent(QShowEvent* e) {
  static const char* kCreated = "jxcCreated";
  if (!property(kCreated).toBool()) {
    setProperty(kCreated, true);
    FormCreate();
    // FormShow: without a number a new sale starts.
    if (Edit_ID->text().trimmed().isEmpty()) newSale();
  }
  QDialog::showEvent(e);
}

void TFormXS_XSD_POS::newSale() {
  CounterSale& s = *m_sale;
  if (s.settings.autoNumber) {
    const QString id = NewDocNumber(QStringLiteral("XSD"));
    Edit_ID->setText(id);
    m_idChanged = true;
    Edit_IDExit();
    if (Edit_Codebar->isEnabled()) Edit_Codebar->setFocus();
  } else {
    s.close();
    Edit_ID->clear();
    Edit_ID->setReadOnly(false);
    Edit_ID->setFocus();
    SetState();
  }
}

void TFormXS_XSD_POS::Edit_IDExit() {
  if (!m_idChanged) return;
  m_idChanged = false;
  CounterSale& s = *m_sale;
  if (!s.load(Edit_ID->text()) && !s.isOpen() && !Edit_ID->text().trimmed().isEmpty())
    Edit_ID->clear();
  DBGridEh1->setDataSet(&s.lines());
  if (!m_layoutApplied && s.lines().isOpen()) {
    m_layoutApplied = true;
    ApplyGridLayout(*DBGridEh1, kLayoutKey, QString());
    HookNumericSetText(s.lines(), DecimalTextHandler());
  }
  SetState();
  if (s.isOpen() && s.document().isNew()) focusControl(SalesControl::GoodsColumn);
}

void TFormXS_XSD_POS::SetState() {
  CounterSale& s = *m_sale;
  const bool open = s.isOpen();
  const bool committed = s.isCommitted();
  if (DBGridEh1->dataSet() != &s.lines()) DBGridEh1->setDataSet(&s.lines());
  Edit_ID->setReadOnly(s.settings.autoNumber);
  SetEditorsEnabled(this, open && !committed);
  for (QPushButton* b : {btLD, btGD, btTD}) b->setEnabled(!committed);
  btJS->setEnabled(open && committed);
  if (!s.salespersonEditable()) DBLookupComboboxEh_JBR->setEnabled(false);
  Edit_Codebar->setEnabled(open && !committed);
  tbCL->setEnabled(static_cast<bool>(WindowSlots().counterSplit) && open && !committed);
  if (!tbCL->isEnabled() && !WindowSlots().counterSplit)
    tbCL->setToolTip(QStringLiteral("[拆零]窗口尚未安装，不能使用！"));
  SetBlueColumnsReadOnly(*DBGridEh1, !open || committed);
  if (!s.priceEditable())
    SetColumnsReadOnly(*DBGridEh1, QStringLiteral("YJ,ZK,DJ,JE,DZ,JF"), true, false);
  if (!Pub_ALLOW_FKC) SetColumnsReadOnly(*DBGridEh1, QStringLiteral("SCRQ,BZQZ"), true, false);
  refresh();
}

void TFormXS_XSD_POS::refresh() {
  m_refreshing = true;
  CounterSale& s = *m_sale;
  const bool open = s.isOpen();
  DataSet& h = s.header();
  auto text = [&](const char* f) { return open ? h.asString(QString::fromLatin1(f)) : QString(); };
  auto amount = [&](const char* f) {
    const QString n = QString::fromLatin1(f);
    return open && !h.isNull(n) ? QString::number(h.asDouble(n), 'f', 2) : QString();
  };
  SelectComboCode(DBLookupComboboxEh_CK, text("CKBM"));
  lbCKMC->setText(text("CKMC"));
  SelectComboCode(DBLookupComboboxEh_JBR, text("JBRBM"));
  lbJBRMC->setText(text("JBRMC"));
  if (open && s.document().docDate().isValid())
    Edit_RQ->setText(s.document().isNew()
                         ? Pub_Today.toString(QStringLiteral("yyyy-MM-dd"))
                         : s.document().docDate().toString(QStringLiteral("yyyy-MM-dd")));
  else if (!open)
    Edit_RQ->clear();
  lbZJE->setText(amount("ZJE"));
  if (!DBEdit_TJE->hasFocus()) DBEdit_TJE->setText(amount("TJE"));
  lbYJS->setText(amount("YJS"));
  stSPMC->setText(s.goodsText());
  refreshFooters();
  m_refreshing = false;
}

void TFormXS_XSD_POS::refreshFooters() {
  ShowCounterFooters(*DBGridEh1, m_sale->lines(), m_sale->isOpen());
}

void TFormXS_XSD_POS::focusControl(const QString& name) {
  if (name == SalesControl::GoodsColumn || name == SalesControl::QuantityColumn) {
    const int c = DBGridEh1->columnIndex(name);
    if (c >= 0 && m_sale->lines().isOpen())
      DBGridEh1->setCurrentCell(std::max(0, m_sale->lines().currentRow()), c);
    DBGridEh1->view()->setFocus();
    return;
  }
  if (QWidget* w = findChild<QWidget*>(name)) w->setFocus();
}

// ---- Buttons ----

void TFormXS_XSD_POS::tbSZBLClick() { ShowColumnSetup(*DBGridEh1, kLayoutKey, QString(), this); }

void TFormXS_XSD_POS::tbHotKeyClick() {
  DefineHotKeys(DM().MainConnection, kLayoutKey, &m_hotKeys, this);
}

void TFormXS_XSD_POS::tbCLClick() {
  CounterSale& s = *m_sale;
  if (!s.isEditable() || !WindowSlots().counterSplit) return;
  if (!s.document().requireWarehouse()) return;
  QString split, piece, batch;
  WindowSlots().counterSplit(this, s.header(), s.lines(), split, piece, batch);
  s.document().takeSplit(split, piece, batch);
  refresh();
}

// ---- Keys ----

void TFormXS_XSD_POS::runCommand(int command) {
  CounterSale& s = *m_sale;
  SalesDocument& d = s.document();
  switch (command) {
    case hk::FocusDocNo:
      Edit_ID->setFocus();
      return;
    case hk::PrintFormatSetup:
      ShowPrintFormatSetup(QStringLiteral("DJ"), kLayoutKey, this);
      GetPrintFormat();
      return;
    case hk::LockScreen: {
      TFormLockScreen lock(this);
      lock.exec();
      return;
    }
    case hk::OpenCashDrawer:
      QueueCashDrawer();
      return;
    case hk::PriorDocument:
    case hk::NextDocument: {
      const QString id = PriorNextDoc(
          QStringLiteral("XSD"), Edit_ID->text().trimmed(),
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
  if (!s.isOpen()) return;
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
  if (s.isCommitted()) return;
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
      if (ChoosePartner(code, name, QStringLiteral("KH"))) s.setCustomer(code);
      break;
    }
    case hk::ChooseGoods:
      focusControl(SalesControl::GoodsColumn);
      s.chooseGoods();
      break;
    case hk::ChooseBatch:
      s.chooseBatch();
      break;
    case hk::ReadMemberCard: {
      QString member, card;
      if (InputMemberCard(member, card)) s.setMemberCard(member, card);
      break;
    }
    case hk::StockDistribution:
      if (s.canSeeStock() && IsSlotFilled(WindowSlot::StockDistribution) && d.lines.isOpen() &&
          !d.lines.isEmpty())
        ShowStockDistribution(this, d.lines.asString(QStringLiteral("SPBM")));
      break;
    case hk::ManagerDiscount:
      if (WindowSlots().managerDiscount && s.Save(false)) {
        WindowSlots().managerDiscount(this, d.docId());
        s.load(d.docId());
      }
      break;
    case hk::DeleteLine:
      s.deleteCurrentLine();
      break;
    case hk::CommitWithAmount:
    case hk::Commit:
      btLDClick();
      return;
    case hk::HangSale:
      btGDClick();
      return;
    case hk::RecallSale:
      btTDClick();
      return;
    case hk::Print:
      btDYClick();
      return;
    default:
      break;
  }
  refresh();
}

void TFormXS_XSD_POS::escape() {
  CounterSale& s = *m_sale;
  if (s.isEditable() && s.hasPendingChanges() &&
      !AskYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"), QStringLiteral("提示"), this))
    return;
  close();
}

void TFormXS_XSD_POS::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    escape();
    return;
  }
  QDialog::keyPressEvent(e);
}

bool TFormXS_XSD_POS::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (o == Edit_Codebar && enter) {
      const QString t = Edit_Codebar->text();
      switch (m_sale->enterCode(t)) {
        case CounterSale::Entry::NoSale:
          return true;
        case CounterSale::Entry::FocusSalesperson:
          DBLookupComboboxEh_JBR->setFocus();
          return true;
        case CounterSale::Entry::FocusCommit:
          btLD->setFocus();
          return true;
        case CounterSale::Entry::Done:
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
      m_sale->settings.salespersonEachTime && m_sale->isEditable()) {
    // Each sale names its salesperson, then goes on to the commit.
    if (static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
      QTimer::singleShot(0, btLD, [this] { btLD->setFocus(); });
  }
  return QDialog::eventFilter(o, e);
}

void TFormXS_XSD_POS::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  PlaceCounterSlogan(m_title);
}

void TFormXS_XSD_POS::closeEvent(QCloseEvent* e) {
  if (!m_closed) {
    m_closed = true;
    m_sale->finish();
    m_display.close();
    DeviceOutputQueue::instance().setFailureHandler({});
    if (m_serialScale) m_serialScale->close();
    m_sale->close();
  }
  e->accept();
  QDialog::closeEvent(e);
}

}  // namespace jxc
