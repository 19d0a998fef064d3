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
#include "sales/XS_TDForm.h"

namespace jxc {

namespace {

const QString kLayoutKey = QStringLiteral("XSD_POS");
const QString kTitle = QStringLiteral("提示：");
constexpr int kEditorTag = 6;
constexpr int kSaleButtonTag = 9;

QToolButton* toolButton(QWidget* parent, const QString& name, const QString& text) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(text);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  b->setAutoRaise(true);
  return b;
}

QLabel* amountLabel(QWidget* parent, const QString& name, int pointSize) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setMinimumWidth(120);
  l->setFrameShape(QFrame::Panel);
  l->setFrameShadow(QFrame::Sunken);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont f = l->font();
  f.setPointSize(pointSize);
  f.setBold(true);
  l->setFont(f);
  return l;
}

// The title pictures are drawn by the program: a title, a band and a logo per index.
QPixmap titlePicture(const QString& kind, int index, int width) {
  static const QColor tones[] = {QColor(0, 84, 166), QColor(0, 128, 96), QColor(150, 40, 40)};
  const QColor tone = tones[std::clamp(index, 0, 2)];
  QPixmap p(width, 45);
  QPainter g(&p);
  QLinearGradient grad(0, 0, 0, 45);
  grad.setColorAt(0, tone.lighter(160));
  grad.setColorAt(1, tone);
  g.fillRect(p.rect(), grad);
  g.setPen(Qt::white);
  QFont f = QApplication::font();
  f.setBold(true);
  if (kind == QLatin1String("qtxs")) {
    f.setPointSize(16);
    g.setFont(f);
    g.drawText(p.rect().adjusted(12, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("前台销售"));
  } else if (kind == QLatin1String("logo_pos")) {
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(tone.darker(130));
    g.drawEllipse(QRect(width / 2 - 19, 3, 38, 38));
    f.setPointSize(10);
    g.setFont(f);
    g.drawText(QRect(width / 2 - 19, 3, 38, 38), Qt::AlignCenter, QStringLiteral("POS"));
  }
  return p;
}

// A colour named as the settings store it ("clGreen"), or a number.
QColor namedColor(const QString& name) {
  static const QHash<QString, QColor> colors = {{QStringLiteral("clblack"), QColor(0, 0, 0)},
                                                {QStringLiteral("clmaroon"), QColor(128, 0, 0)},
                                                {QStringLiteral("clgreen"), QColor(0, 128, 0)},
                                                {QStringLiteral("clolive"), QColor(128, 128, 0)},
                                                {QStringLiteral("clnavy"), QColor(0, 0, 128)},
                                                {QStringLiteral("clpurple"), QColor(128, 0, 128)},
                                                {QStringLiteral("clteal"), QColor(0, 128, 128)},
                                                {QStringLiteral("clgray"), QColor(128, 128, 128)},
                                                {QStringLiteral("clsilver"), QColor(192, 192, 192)},
                                                {QStringLiteral("clred"), QColor(255, 0, 0)},
                                                {QStringLiteral("cllime"), QColor(0, 255, 0)},
                                                {QStringLiteral("clyellow"), QColor(255, 255, 0)},
                                                {QStringLiteral("clblue"), QColor(0, 0, 255)},
                                                {QStringLiteral("clfuchsia"), QColor(255, 0, 255)},
                                                {QStringLiteral("claqua"), QColor(0, 255, 255)},
                                                {QStringLiteral("clwhite"), QColor(255, 255, 255)}};
  const QString key = name.trimmed().toLower();
  if (colors.contains(key)) return colors.value(key);
  bool ok = false;
  const uint bgr = key.startsWith(QLatin1Char('$')) ? key.mid(1).toUInt(&ok, 16) : key.toUInt(&ok);
  if (ok) return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
  return QColor();
}

QString footerAmount(double v, int decimals) { return FormatFloatText(12, decimals, false, v); }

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

  Panel_Title = new QFrame(this);
  Panel_Title->setObjectName(QStringLiteral("Panel_Title"));
  Panel_Title->setFixedHeight(45);
  auto* title = new QHBoxLayout(Panel_Title);
  title->setContentsMargins(0, 0, 0, 0);
  title->setSpacing(0);
  imgLeft = new QLabel(Panel_Title);
  imgLeft->setObjectName(QStringLiteral("imgLeft"));
  imgMiddle = new QLabel(Panel_Title);
  imgMiddle->setObjectName(QStringLiteral("imgMiddle"));
  imgMiddle->setScaledContents(true);
  imgMiddle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  auto* sep = new QFrame(Panel_Title);
  sep->setFrameShape(QFrame::VLine);
  imgLogo = new QLabel(Panel_Title);
  imgLogo->setObjectName(QStringLiteral("imgLogo"));
  title->addWidget(imgLeft);
  title->addWidget(imgMiddle, 1);
  title->addWidget(sep);
  title->addWidget(imgLogo);
  lbTitle = new QLabel(Panel_Title);
  lbTitle->setObjectName(QStringLiteral("lbTitle"));
  lbTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
  root->addWidget(Panel_Title);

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
  tbSZBL = toolButton(this, QStringLiteral("tbSZBL"), QStringLiteral("表栏[&B]"));
  tbHotKey = toolButton(this, QStringLiteral("tbHotKey"), QStringLiteral("热键[&H]"));
  tbCL = toolButton(this, QStringLiteral("tbCL"), QStringLiteral("拆零[&C]"));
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
  lbZJE = amountLabel(this, QStringLiteral("lbZJE"), 14);
  DBEdit_TJE = new QLineEdit(this);
  DBEdit_TJE->setObjectName(QStringLiteral("DBEdit_TJE"));
  DBEdit_TJE->setAlignment(Qt::AlignRight);
  DBEdit_TJE->setMaximumWidth(140);
  lbYJS = amountLabel(this, QStringLiteral("lbYJS"), 18);
  lbYJS->setStyleSheet(QStringLiteral("QLabel#lbYJS { color: #c00000; }"));
  lbQDYS = amountLabel(this, QStringLiteral("lbQDYS"), 10);
  lbQDSK = amountLabel(this, QStringLiteral("lbQDSK"), 10);
  lbQDZL = amountLabel(this, QStringLiteral("lbQDZL"), 10);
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
  Report report;
  if (!report.loadFromFile(m_print.file)) return false;
  ReportBinding b;
  b.header = &d.header;
  b.detail = &d.lines;
  b.title = QStringLiteral("销售出库单");
  b.amount = d.header.asDouble(QStringLiteral("YJS"));
  const int rows = m_print.rows;
  b.own = [this, rows](const QString& name, const ReportValueContext& ctx) -> QVariant {
    SalesDocument& doc = m_sale->document();
    if (name.compare(QLatin1String("AllRows"), Qt::CaseInsensitive) == 0) return rows;
    if (name.compare(QLatin1String("CurrentXJ"), Qt::CaseInsensitive) == 0)
      return CounterPageSubtotal(doc.lines, ctx.pageFirstRow, ctx.pageLastRow);
    if (name.compare(QLatin1String("HYKH"), Qt::CaseInsensitive) == 0) return doc.printCardNumber();
    return QVariant();
  };
  BindReportValues(report, b);
  report.setRowsPerPage(rows);
  if (m_print.preview) return report.showPreview(this);
  return report.print(QString(), m_print.copies);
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
  if (QScreen* screen = QApplication::primaryScreen()) {
    const int w = screen->geometry().width();
    if (w > 1024) {
      QFont f = font();
      f.setPointSizeF(f.pointSizeF() * w / 1024.0);
      setFont(f);
    }
  }
  // 2. Caption.
  setWindowTitle(Pub_SoftTitle + QStringLiteral(" Ver20.0913 － ") + Pub_DWMC +
                 QStringLiteral("专用"));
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
  fillCombo(DBLookupComboboxEh_CK, s.document().warehouses);
  fillCombo(DBLookupComboboxEh_JBR, s.document().employees);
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
  const bool prices = m_sale->priceEditable();
  const bool dates = Pub_ALLOW_FKC;
  auto col = [](const char* f, const char* title, int width, bool editable, bool visible = true) {
    GridColumn c;
    c.field = QString::fromLatin1(f);
    c.title = QString::fromUtf8(title);
    c.width = width;
    c.readOnly = !editable;
    c.visible = visible;
    if (editable) c.titleColor = kEditableTitleColor;
    return c;
  };
  QList<GridColumn> cols;
  cols << col("XH", "序号", 40, false);
  GridColumn spbm = col("SPBM", "商品编码", 110, true);
  spbm.editor = ColumnEditor::Ellipsis;
  spbm.footer = FooterValue::Text;
  spbm.footerText = QStringLiteral("合  计");
  cols << spbm;
  cols << col("SPMC", "商品名称", 160, false) << col("XHGG", "型号规格", 90, false)
       << col("SCCJ", "厂家产地", 90, false) << col("FJTX", "附加特性", 80, false)
       << col("JLDW", "单位", 50, false);
  GridColumn ph = col("PH", "批号", 80, true);
  ph.editor = ColumnEditor::Ellipsis;
  cols << ph;
  cols << col("BZQZ", "保质期至", 90, dates) << col("SCRQ", "生产日期", 90, dates, false);
  GridColumn sl = col("SL", "数量", 70, true);
  sl.footer = FooterValue::Text;
  cols << sl;
  cols << col("YJ", "原价", 70, prices) << col("ZK", "折扣(%)", 60, prices)
       << col("DJ", "单价", 70, prices);
  GridColumn je = col("JE", "金额", 80, prices);
  je.footer = FooterValue::Text;
  cols << je;
  GridColumn dz = col("DZ", "打折", 40, prices, false);
  dz.editor = ColumnEditor::CheckBox;
  GridColumn jf = col("JF", "积分", 40, prices, false);
  jf.editor = ColumnEditor::CheckBox;
  cols << dz << jf;
  GridColumn zkje = col("ZKJE", "折扣额", 80, false, false);
  zkje.footer = FooterValue::Text;
  cols << zkje << col("CBJJ", "成本均价", 80, false, false);
  GridColumn xscb = col("XSCB", "销售成本", 80, false, false);
  xscb.footer = FooterValue::Text;
  GridColumn xsml = col("XSML", "销售毛利", 80, false, false);
  xsml.footer = FooterValue::Text;
  cols << xscb << xsml << col("HWBH", "货位编号", 80, false, false);
  // Up-down buttons of the discount column are the cell editor's spin arrows.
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

void TFormXS_XSD_POS::loadTitle() {
  const int index = Pub_TitlePicture;
  if (index == 3) {
    Panel_Title->hide();
    return;
  }
  imgLeft->setPixmap(titlePicture(QStringLiteral("qtxs"), index, 200));
  imgMiddle->setPixmap(titlePicture(QStringLiteral("qt_bkg"), index, 16));
  imgLogo->setPixmap(titlePicture(QStringLiteral("logo_pos"), index, 90));
  lbTitle->clear();
  try {
    const QueryResult r = DM().MainConnection.query(QStringLiteral(
        "select top 1 Adv_Word,Adv_FontName,Adv_FontSize,Adv_FontColor from GG_XTBL"));
    if (r.rows.isEmpty()) return;
    const QString word = r.rows[0][0].toString();
    lbTitle->setText(QStringLiteral(" - ") + (word.isEmpty() ? Pub_DWMC : word));
    QFont f = lbTitle->font();
    if (!r.rows[0][1].toString().isEmpty()) f.setFamily(r.rows[0][1].toString());
    if (r.rows[0][2].toInt() > 0) f.setPointSize(r.rows[0][2].toInt());
    lbTitle->setFont(f);
    const QColor c = namedColor(r.rows[0][3].toString());
    QPalette p = lbTitle->palette();
    p.setColor(QPalette::WindowText, c.isValid() ? c : QColor(Qt::white));
    lbTitle->setPalette(p);
    lbTitle->adjustSize();
  } catch (const DbError&) {
    lbTitle->clear();
  }
}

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
    // A number another till of the same employee stored meanwhile opens that till's sale:
    // the next number is taken instead.
    for (int tries = 0; tries < 3; ++tries) {
      Edit_ID->setText(NewDocNumber(QStringLiteral("XSD")));
      m_idChanged = true;
      Edit_IDExit();
      if (!s.isOpen() || s.document().isNew()) break;
    }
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

void TFormXS_XSD_POS::fillCombo(QComboBox* box, DataSet& ds) {
  box->clear();
  box->addItem(QString(), QString());
  if (!ds.isOpen()) return;
  for (int i = 0; i < ds.recordCount(); ++i) {
    const DataRow r = ds.rowAt(i);
    box->addItem(r.asString(QStringLiteral("BM")), r.asString(QStringLiteral("BM")));
  }
}

void TFormXS_XSD_POS::SetState() {
  CounterSale& s = *m_sale;
  const bool open = s.isOpen();
  const bool committed = s.isCommitted();
  if (DBGridEh1->dataSet() != &s.lines()) DBGridEh1->setDataSet(&s.lines());
  Edit_ID->setReadOnly(s.settings.autoNumber);
  if (open && Edit_ID->text() != s.document().docId()) Edit_ID->setText(s.document().docId());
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
  auto select = [](QComboBox* box, const QString& code) {
    const int i = box->findData(code);
    box->setCurrentIndex(i < 0 ? 0 : i);
  };
  select(DBLookupComboboxEh_CK, text("CKBM"));
  lbCKMC->setText(text("CKMC"));
  select(DBLookupComboboxEh_JBR, text("JBRBM"));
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
  CounterSale& s = *m_sale;
  const DataSet& l = s.lines();
  double sl = 0, je = 0, zkje = 0, xscb = 0, xsml = 0;
  if (s.isOpen() && l.isOpen()) {
    for (int i = 0; i < l.recordCount(); ++i) {
      const DataRow r = l.rowAt(i);
      if (r.asString(QStringLiteral("SPBM")).isEmpty()) continue;
      sl += r.asDouble(QStringLiteral("SL"));
      je += r.asDouble(QStringLiteral("JE"));
      zkje += r.asDouble(QStringLiteral("ZKJE"));
      xscb += r.asDouble(QStringLiteral("XSCB"));
      xsml += r.asDouble(QStringLiteral("XSML"));
    }
  }
  const QList<QPair<QString, QString>> footers = {
      {QStringLiteral("SL"), footerAmount(sl, Pub_SL_XSW)},
      {QStringLiteral("JE"), footerAmount(je, 2)},
      {QStringLiteral("ZKJE"), footerAmount(zkje, 2)},
      {QStringLiteral("XSCB"), footerAmount(xscb, 2)},
      {QStringLiteral("XSML"), footerAmount(xsml, 2)}};
  bool changed = false;
  for (const auto& [field, value] : footers) {
    const int c = DBGridEh1->columnIndex(field);
    if (c < 0 || DBGridEh1->column(c).footerText == value) continue;
    DBGridEh1->column(c).footerText = value;
    changed = true;
  }
  if (changed) DBGridEh1->applyColumns();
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
  if (Panel_Title && lbTitle) {
    lbTitle->adjustSize();
    lbTitle->move(imgLeft->width(), (Panel_Title->height() - lbTitle->height()) / 2);
    lbTitle->raise();
  }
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
