#include "sales/SalesDocumentForm.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/CX_CKDJForm.h"
#include "core/HotKeyDefForm.h"
#include "core/app/DMForm.h"
#include "core/app/DocNumbers.h"
#include "core/app/Pickers.h"
#include "core/app/Rights.h"
#include "core/app/WindowSlots.h"
#include "core/base/FlagGuard.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/devices/Receipt.h"
#include "core/print/ExcelExport.h"
#include "core/print/Report.h"
#include "core/print/ReportValues.h"
#include "core/settings/IniFile.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DocFormParts.h"
#include "core/ui/GridLayout.h"
#include "core/ui/GridServices.h"
#include "core/ui/HotKeys.h"
#include "core/ui/SlotControls.h"
#include "core/ui/WindowServices.h"
#include "sales/CounterWindowParts.h"

namespace jxc {

namespace {

constexpr int kEditorTag = 6;

QLabel* valueLabel(QWidget* parent, const QString& name) { return ValueLabel(parent, name, 80); }

QString amountText(double v) { return QString::number(v, 'f', 2); }

QVariantMap rowMap(const DataSet& ds, int row) {
  QVariantMap m;
  for (int f = 0; f < ds.fieldCount(); ++f) m.insert(ds.field(f).name, ds.valueAt(row, f));
  return m;
}

}  // namespace

SalesDocumentForm::SalesDocumentForm(SalesKind kind, QWidget* parent)
    : QWidget(parent),
      BoxQuestions(this),
      m_kind(kind),
      m_doc(std::make_unique<SalesDocument>(kind, DM().MainConnection)),
      m_hotKeys(&DM().MainConnection) {
  m_doc->setOwner(this);
  m_doc->setQuestions(this);
  setWindowTitle(m_doc->caption());
  buildUi();
  m_doc->initialize();
  buildColumns();
  refreshLists();
  GetPrintFormat();
  LoadHotKeys(m_doc->docType(), m_hotKeys);
  m_filter = new HotKeyFilter(this, &m_hotKeys, [this](int c) { runCommand(c); });
  DateEdit_RQ->setDateTime(m_doc->docDate());

  connect(m_doc.get(), &SalesDocument::focusRequested, this, &SalesDocumentForm::focusControl);
  connect(m_doc.get(), &SalesDocument::backToGoodsColumn, this,
          [this] { focusControl(SalesControl::GoodsColumn); });
  connect(m_doc.get(), &SalesDocument::totalsChanged, this, &SalesDocumentForm::refreshHeader);
  connect(m_doc.get(), &SalesDocument::balancesChanged, this, &SalesDocumentForm::refreshHeader);
  connect(m_doc.get(), &SalesDocument::stateChanged, this, &SalesDocumentForm::SetState);
  connect(m_doc.get(), &SalesDocument::audited, this, [this] {
    SalesDocument& d = *m_doc;
    if (!d.isReturn() && d.isMember())
      SendConsumptionNotice(d.partner, d.memberCard(), d.header.asDouble(QStringLiteral("ZJE")),
                            d.header.asDouble(QStringLiteral("BCJF")));
  });
  connect(&m_doc->header, &DataSet::dataReset, this, &SalesDocumentForm::refreshHeader);
  // After a fill or a split redrew the lines, the grid stands on the line the document is on.
  connect(&m_doc->lines, &DataSet::dataReset, this, [this] {
    QTimer::singleShot(0, this, [this] {
      const DataSet& l = m_doc->lines;
      if (!l.isOpen() || l.isEmpty() || DBGridEh1->isEditing()) return;
      if (DBGridEh1->currentRow() != l.currentRow())
        DBGridEh1->setCurrentCell(l.currentRow(), std::max(0, DBGridEh1->currentColumn()));
    });
  });
  connect(&m_doc->lines, &DataSet::currentChanged, this, [this] {
    lbSPMC->setText(m_doc->lines.isOpen() && !m_doc->lines.isEmpty()
                        ? m_doc->lines.asString(QStringLiteral("SPMC"))
                        : QString());
  });
  SetState();
}

SalesDocumentForm::~SalesDocumentForm() = default;

void SalesDocumentForm::buildUi() {
  const bool ret = m_kind == SalesKind::Return;
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(4, 4, 4, 4);

  auto* bar = new QHBoxLayout;
  tbSave = TextToolButton(this, QStringLiteral("tbSave"), QStringLiteral("保存[&S]"));
  tbADD = TextToolButton(this, QStringLiteral("tbADD"), QStringLiteral("新增[&A]"));
  tbDelete = TextToolButton(this, QStringLiteral("tbDelete"), QStringLiteral("删除[&D]"));
  tbDC = TextToolButton(this, QStringLiteral("tbDC"), QStringLiteral("导出[&O]"));
  tbPrint = TextToolButton(this, QStringLiteral("tbPrint"), QStringLiteral("打印[&P]"));
  tbExit = TextToolButton(this, QStringLiteral("tbExit"), QStringLiteral("退出[&E]"));
  for (QToolButton* b : {tbSave, tbADD, tbDelete, tbDC, tbPrint, tbExit}) bar->addWidget(b);
  bar->addSpacing(24);
  tbSZBL = TextToolButton(this, QStringLiteral("tbSZBL"), QStringLiteral("表栏[&B]"));
  tbHotKey = TextToolButton(this, QStringLiteral("tbHotKey"), QStringLiteral("热键[&H]"));
  tbXF = TextToolButton(this, QStringLiteral("tbXF"), QStringLiteral("消费[&X]"));
  tbCK = TextToolButton(this, QStringLiteral("tbCK"), QStringLiteral("参考[&K]"));
  for (QToolButton* b : {tbSZBL, tbHotKey, tbXF}) bar->addWidget(b);
  if (!ret) {
    tbCL = TextToolButton(this, QStringLiteral("tbCL"), QStringLiteral("拆零[&C]"));
    bar->addWidget(tbCL);
  }
  bar->addWidget(tbCK);
  bar->addStretch();
  root->addLayout(bar);

  auto* head = new QGridLayout;
  int c = 0;
  auto label = [&](const QString& t, int row, int col) {
    head->addWidget(new QLabel(t, this), row, col);
  };
  label(QStringLiteral("单据编号："), 0, c);
  Edit_ID = new QLineEdit(this);
  Edit_ID->setObjectName(QStringLiteral("Edit_ID"));
  head->addWidget(Edit_ID, 0, 1);
  label(QStringLiteral("单据日期："), 0, 2);
  DateEdit_RQ = new QDateTimeEdit(this);
  DateEdit_RQ->setObjectName(QStringLiteral("DateEdit_RQ"));
  DateEdit_RQ->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  DateEdit_RQ->setCalendarPopup(true);
  head->addWidget(DateEdit_RQ, 0, 3);
  label(QStringLiteral("客户："), 0, 4);
  auto* dw = new QHBoxLayout;
  DBEdit_DW = new QLineEdit(this);
  DBEdit_DW->setObjectName(QStringLiteral("DBEdit_DW"));
  btTS = TextToolButton(this, QStringLiteral("btTS"), QStringLiteral("…"));
  lbDWMC = new QLabel(this);
  lbDWMC->setObjectName(QStringLiteral("lbDWMC"));
  lbDWMC->setMinimumWidth(140);
  dw->addWidget(DBEdit_DW);
  dw->addWidget(btTS);
  dw->addWidget(lbDWMC, 1);
  head->addLayout(dw, 0, 5);
  label(QStringLiteral("仓库："), 1, 0);
  DBLookupComboboxEh_CK = new QComboBox(this);
  DBLookupComboboxEh_CK->setObjectName(QStringLiteral("DBLookupComboboxEh_CK"));
  head->addWidget(DBLookupComboboxEh_CK, 1, 1);
  label(QStringLiteral("经办人："), 1, 2);
  DBLookupComboboxEh_JBR = new QComboBox(this);
  DBLookupComboboxEh_JBR->setObjectName(QStringLiteral("DBLookupComboboxEh_JBR"));
  head->addWidget(DBLookupComboboxEh_JBR, 1, 3);
  auto* who = new QHBoxLayout;
  who->addWidget(new QLabel(QStringLiteral("制单人："), this));
  lbZDR = new QLabel(this);
  lbZDR->setObjectName(QStringLiteral("lbZDR"));
  who->addWidget(lbZDR);
  who->addWidget(new QLabel(QStringLiteral("审核人："), this));
  lbSHR = new QLabel(this);
  lbSHR->setObjectName(QStringLiteral("lbSHR"));
  who->addWidget(lbSHR);
  stYINSYE = new QLabel(this);
  stYINSYE->setObjectName(QStringLiteral("stYINSYE"));
  stYINSYE->setToolTip(QStringLiteral("应收余额"));
  stYINFYE = new QLabel(this);
  stYINFYE->setObjectName(QStringLiteral("stYINFYE"));
  stYINFYE->setToolTip(QStringLiteral("应付余额"));
  who->addWidget(stYINSYE);
  who->addWidget(stYINFYE);
  who->addStretch();
  head->addLayout(who, 1, 4, 1, 2);
  label(QStringLiteral("备注："), 2, 0);
  DBMemo_BZ = new QPlainTextEdit(this);
  DBMemo_BZ->setObjectName(QStringLiteral("DBMemo_BZ"));
  DBMemo_BZ->setMaximumHeight(44);
  head->addWidget(DBMemo_BZ, 2, 1, 1, 3);
  auto* code = new QHBoxLayout;
  code->addWidget(new QLabel(QStringLiteral("条码："), this));
  Edit_Codebar = new QLineEdit(this);
  Edit_Codebar->setObjectName(QStringLiteral("Edit_Codebar"));
  SetControlTag(Edit_Codebar, 8);
  code->addWidget(Edit_Codebar);
  lbSPMC = new QLabel(this);
  lbSPMC->setObjectName(QStringLiteral("lbSPMC"));
  code->addWidget(lbSPMC, 1);
  head->addLayout(code, 2, 4, 1, 2);
  root->addLayout(head);

  DBGridEh1 = new DataGrid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  DBGridEh1->setToolTip(QStringLiteral("双击－显示商品图例（片） 、库存数量"));
  root->addWidget(DBGridEh1, 1);
  navigator = AddLineNavigator(this, root, QStringLiteral("nav%1"));

  auto* foot = new QHBoxLayout;
  auto footLabel = [&](const QString& t) { foot->addWidget(new QLabel(t, this)); };
  footLabel(QStringLiteral("总 合 计："));
  lbZJE = valueLabel(this, QStringLiteral("lbZJE"));
  foot->addWidget(lbZJE);
  footLabel(QStringLiteral("调减："));
  DBEdit_TJ = new QLineEdit(this);
  DBEdit_TJ->setObjectName(QStringLiteral("DBEdit_TJ"));
  DBEdit_TJ->setMaximumWidth(90);
  foot->addWidget(DBEdit_TJ);
  footLabel(ret ? QStringLiteral("应付：") : QStringLiteral("应收："));
  lbYJS = valueLabel(this, QStringLiteral("lbYJS"));
  foot->addWidget(lbYJS);
  footLabel(QStringLiteral("结算方式："));
  DBLookupComboboxEh_JSFS = new QComboBox(this);
  DBLookupComboboxEh_JSFS->setObjectName(QStringLiteral("DBLookupComboboxEh_JSFS"));
  foot->addWidget(DBLookupComboboxEh_JSFS);
  if (ret) {
    footLabel(QStringLiteral("本次现付："));
    DBEdit_XF = new QLineEdit(this);
    DBEdit_XF->setObjectName(QStringLiteral("DBEdit_XF"));
    DBEdit_XF->setMaximumWidth(90);
    foot->addWidget(DBEdit_XF);
  } else {
    footLabel(QStringLiteral("收款："));
    DBEdit_SK = new QLineEdit(this);
    DBEdit_SK->setObjectName(QStringLiteral("DBEdit_SK"));
    DBEdit_SK->setMaximumWidth(90);
    foot->addWidget(DBEdit_SK);
    footLabel(QStringLiteral("找零："));
    lbZL = valueLabel(this, QStringLiteral("lbZL"));
    foot->addWidget(lbZL);
    footLabel(QStringLiteral("本次现收："));
    lbXJS = valueLabel(this, QStringLiteral("lbXJS"));
    foot->addWidget(lbXJS);
  }
  foot->addStretch();
  btOK = new QPushButton(QStringLiteral("审核通过(&T)"), this);
  btOK->setObjectName(QStringLiteral("btOK"));
  btNotOK = new QPushButton(QStringLiteral("取消审核(&Q)"), this);
  btNotOK->setObjectName(QStringLiteral("btNotOK"));
  btJSLC = new QPushButton(QStringLiteral("结算历程(&H)"), this);
  btJSLC->setObjectName(QStringLiteral("btJSLC"));
  foot->addWidget(btOK);
  foot->addWidget(btNotOK);
  foot->addWidget(btJSLC);
  root->addLayout(foot);

  for (QWidget* w : std::initializer_list<QWidget*>{DBEdit_DW, btTS, DBLookupComboboxEh_CK,
                                                    DBLookupComboboxEh_JBR, DBLookupComboboxEh_JSFS,
                                                    DateEdit_RQ, DBEdit_TJ, DBEdit_SK, DBEdit_XF})
    if (w) SetControlTag(w, kEditorTag);
  SetControlTag(Edit_Codebar, 8);

  // Wiring.
  connect(Edit_ID, &QLineEdit::textEdited, this, [this] {
    m_doc->close();
    m_idChanged = true;
  });
  connect(Edit_ID, &QLineEdit::editingFinished, this, &SalesDocumentForm::Edit_IDExit);
  connect(DateEdit_RQ, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& d) {
    if (!m_refreshing) m_doc->setDocDate(d);
  });
  connect(DBEdit_DW, &QLineEdit::editingFinished, this, [this] {
    if (m_refreshing || !m_doc->isOpen()) return;
    const QString t = DBEdit_DW->text().trimmed();
    if (t != m_doc->header.asString(QStringLiteral("DWBM"))) m_doc->setCustomer(t, true);
    refreshHeader();
  });
  connect(btTS, &QToolButton::clicked, this, [this] { runCommand(hk::ChoosePartner); });
  connect(DBLookupComboboxEh_CK, &QComboBox::activated, this, [this](int i) {
    m_doc->setWarehouse(DBLookupComboboxEh_CK->itemData(i).toString());
    refreshHeader();
  });
  connect(DBLookupComboboxEh_JBR, &QComboBox::activated, this, [this](int i) {
    if (m_doc->isOpen() && !m_doc->isAudited())
      m_doc->setHandler(DBLookupComboboxEh_JBR->itemData(i).toString());
    refreshHeader();
  });
  connect(DBLookupComboboxEh_JSFS, &QComboBox::activated, this, [this](int i) {
    m_doc->setPaymentMethod(DBLookupComboboxEh_JSFS->itemData(i).toString(), true);
    refreshHeader();
  });
  connect(DBEdit_TJ, &QLineEdit::editingFinished, this, [this] {
    if (m_refreshing || !m_doc->isOpen()) return;
    if (DBEdit_TJ->isModified()) m_doc->setWriteOffText(DBEdit_TJ->text());
    DBEdit_TJ->setModified(false);
    refreshHeader();
  });
  if (DBEdit_SK) {
    connect(DBEdit_SK, &QLineEdit::editingFinished, this, [this] {
      if (m_refreshing || !m_doc->isOpen()) return;
      if (DBEdit_SK->isModified()) m_doc->setTenderedText(DBEdit_SK->text());
      DBEdit_SK->setModified(false);
      refreshHeader();
    });
  }
  if (DBEdit_XF) {
    connect(DBEdit_XF, &QLineEdit::editingFinished, this, [this] {
      if (m_refreshing || !m_doc->isOpen()) return;
      if (DBEdit_XF->isModified()) m_doc->setPaidBackText(DBEdit_XF->text());
      DBEdit_XF->setModified(false);
      refreshHeader();
    });
  }
  connect(DBMemo_BZ, &QPlainTextEdit::textChanged, this, [this] {
    if (m_refreshing || !m_doc->isOpen()) return;
    m_doc->header.setValue(QStringLiteral("BZ"), DBMemo_BZ->toPlainText());
  });
  Edit_Codebar->installEventFilter(this);
  DBMemo_BZ->installEventFilter(this);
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
    if (!m.isEmpty()) ShowWarning(m, QStringLiteral("提示："), this);
  });

  connect(navigator[0], &QToolButton::clicked, this, [this] { m_doc->lines.first(); });
  connect(navigator[1], &QToolButton::clicked, this, [this] { m_doc->lines.prior(); });
  connect(navigator[2], &QToolButton::clicked, this, [this] { m_doc->lines.next(); });
  connect(navigator[3], &QToolButton::clicked, this, [this] { m_doc->lines.last(); });
  connect(navigator[4], &QToolButton::clicked, this, [this] {
    if (m_doc->isOpen() && !m_doc->isAudited() && m_doc->lines.isOpen()) m_doc->lines.append();
  });
  connect(navigator[5], &QToolButton::clicked, this, [this] { m_doc->deleteCurrentLine(); });

  connect(tbSave, &QToolButton::clicked, this, &SalesDocumentForm::tbSaveClick);
  connect(tbADD, &QToolButton::clicked, this, &SalesDocumentForm::tbADDClick);
  connect(tbDelete, &QToolButton::clicked, this, &SalesDocumentForm::tbDeleteClick);
  connect(tbDC, &QToolButton::clicked, this, &SalesDocumentForm::tbDCClick);
  connect(tbPrint, &QToolButton::clicked, this, &SalesDocumentForm::tbPrintClick);
  connect(tbExit, &QToolButton::clicked, this, &QWidget::close);
  connect(tbSZBL, &QToolButton::clicked, this, &SalesDocumentForm::tbSZBLClick);
  connect(tbHotKey, &QToolButton::clicked, this, &SalesDocumentForm::tbHotKeyClick);
  connect(tbXF, &QToolButton::clicked, this, &SalesDocumentForm::tbXFClick);
  if (tbCL) connect(tbCL, &QToolButton::clicked, this, &SalesDocumentForm::tbCLClick);
  connect(tbCK, &QToolButton::clicked, this, &SalesDocumentForm::tbCKClick);
  connect(btOK, &QPushButton::clicked, this, &SalesDocumentForm::btOKClick);
  connect(btNotOK, &QPushButton::clicked, this, &SalesDocumentForm::btNotOKClick);
  connect(btJSLC, &QPushButton::clicked, this, &SalesDocumentForm::btJSLCClick);
}

void SalesDocumentForm::buildColumns() {
  const bool ret = m_kind == SalesKind::Return;
  const bool datesEditable = ret || Pub_ALLOW_FKC;
  const bool prices = m_doc->priceEditable();
  // The counter's columns, the sums of the document window in the footer.
  QList<GridColumn> cols = SalesLineColumns(prices, datesEditable, !ret);
  for (GridColumn& c : cols) {
    if (c.field == QLatin1String("SPMC")) c.width = 140;
    if (c.footer == FooterValue::Text && c.field != QLatin1String("SPBM"))
      c.footer = FooterValue::Sum;
  }
  DBGridEh1->setColumns(cols);
  DBGridEh1->setFooterVisible(true);
}

void SalesDocumentForm::fillCombo(QComboBox* box, DataSet& ds, const QString& nameField) {
  box->clear();
  box->addItem(QString(), QString());
  if (!ds.isOpen()) return;
  for (int i = 0; i < ds.recordCount(); ++i) {
    const DataRow r = ds.rowAt(i);
    box->addItem(r.asString(nameField), r.asString(QStringLiteral("BM")));
  }
}

void SalesDocumentForm::refreshLists() {
  fillCombo(DBLookupComboboxEh_CK, m_doc->warehouses, QStringLiteral("MC"));
  fillCombo(DBLookupComboboxEh_JBR, m_doc->employees, QStringLiteral("MC"));
  fillCombo(DBLookupComboboxEh_JSFS, m_doc->payMethods, QStringLiteral("MC"));
}

void SalesDocumentForm::selectCode(QComboBox* box, const QString& code) {
  const int i = box->findData(code);
  box->setCurrentIndex(i < 0 ? 0 : i);
}

void SalesDocumentForm::refreshHeader() {
  FlagGuard refreshingGuard(m_refreshing, true);
  SalesDocument& d = *m_doc;
  const bool open = d.isOpen();
  auto text = [&](const char* f) {
    return open ? d.header.asString(QString::fromLatin1(f)) : QString();
  };
  auto amount = [&](const char* f) {
    return open && !d.header.isNull(QString::fromLatin1(f))
               ? amountText(d.header.asDouble(QString::fromLatin1(f)))
               : QString();
  };
  if (!DBEdit_DW->hasFocus()) DBEdit_DW->setText(text("DWBM"));
  lbDWMC->setText(text("DWMC"));
  selectCode(DBLookupComboboxEh_CK, text("CKBM"));
  selectCode(DBLookupComboboxEh_JBR, text("JBRBM"));
  selectCode(DBLookupComboboxEh_JSFS, text("JSFSBM"));
  lbZDR->setText(text("ZDR"));
  lbSHR->setText(text("SHR"));
  if (!DBMemo_BZ->hasFocus() && DBMemo_BZ->toPlainText() != text("BZ"))
    DBMemo_BZ->setPlainText(text("BZ"));
  stYINSYE->setText(d.receivableText().isEmpty() ? QString()
                                                 : QStringLiteral("应收：") + d.receivableText());
  stYINFYE->setText(d.payableText().isEmpty() ? QString()
                                              : QStringLiteral("应付：") + d.payableText());
  lbZJE->setText(amount("ZJE"));
  if (!DBEdit_TJ->hasFocus()) DBEdit_TJ->setText(amount("TJE"));
  lbYJS->setText(amount("YJS"));
  if (DBEdit_SK && !DBEdit_SK->hasFocus()) DBEdit_SK->setText(amount("SK"));
  if (lbZL) lbZL->setText(amount("ZL"));
  if (lbXJS) lbXJS->setText(amount("XJS"));
  if (DBEdit_XF && !DBEdit_XF->hasFocus()) DBEdit_XF->setText(amount("XJS"));
  if (open && d.docDate().isValid()) DateEdit_RQ->setDateTime(d.docDate());
}

void SalesDocumentForm::SetState() {
  SalesDocument& d = *m_doc;
  const bool open = d.isOpen();
  const bool audited = d.isAudited();
  if (DBGridEh1->dataSet() != &d.lines) DBGridEh1->setDataSet(&d.lines);
  btOK->setEnabled(open && !audited);
  btNotOK->setEnabled(open && audited);
  EnableForSlot(btJSLC, WindowSlot::SettlementHistory, open && audited);
  tbXF->setEnabled(static_cast<bool>(WindowSlots().consumptionRecords));
  if (tbCL) tbCL->setEnabled(static_cast<bool>(WindowSlots().counterSplit));
  SetEditorsEnabled(this, open && !audited);
  if (!d.writeOffEditable()) {
    DBEdit_TJ->setReadOnly(true);
    DBEdit_TJ->setFocusPolicy(Qt::NoFocus);
  }
  if (!d.customerEditable()) {
    DBEdit_DW->setReadOnly(true);
    DBEdit_DW->setFocusPolicy(Qt::NoFocus);
  }
  SetBlueColumnsReadOnly(*DBGridEh1, !open || audited);
  refreshHeader();
}

void SalesDocumentForm::focusControl(const QString& name) {
  if (name == SalesControl::GoodsColumn || name == SalesControl::QuantityColumn) {
    const int c = DBGridEh1->columnIndex(name);
    if (c >= 0 && m_doc->lines.isOpen())
      DBGridEh1->setCurrentCell(std::max(0, m_doc->lines.currentRow()), c);
    DBGridEh1->view()->setFocus();
    return;
  }
  if (QWidget* w = findChild<QWidget*>(name)) w->setFocus();
}

// ---- Document ----

void SalesDocumentForm::openDocument(const QString& id) {
  Edit_ID->setText(id);
  m_idChanged = true;
  Edit_IDExit();
}

void SalesDocumentForm::Edit_IDExit() {
  if (!m_idChanged) return;
  m_idChanged = false;
  if (!m_doc->load(Edit_ID->text())) {
    if (!Edit_ID->text().trimmed().isEmpty() && !m_doc->isOpen()) Edit_ID->clear();
  }
  DBGridEh1->setDataSet(&m_doc->lines);
  if (!m_layoutApplied && m_doc->lines.isOpen()) {
    // The user's stored layout and the cost rule, once the line fields exist.
    m_layoutApplied = true;
    ApplyGridLayout(*DBGridEh1, m_doc->docType(), QString());
  }
  SetState();
  if (m_doc->isNew()) focusControl(SalesControl::GoodsColumn);
}

void SalesDocumentForm::tbADDClick() {
  const QString id = NewDocNumber(m_doc->docType());
  if (id.isEmpty()) return;
  openDocument(id);
}

void SalesDocumentForm::tbSaveClick() {
  m_doc->Save(false);
  SetState();
}

void SalesDocumentForm::btOKClick() {
  if (!btOK->isEnabled()) return;
  m_doc->audit();
  SetState();
}

void SalesDocumentForm::btNotOKClick() {
  if (!btNotOK->isEnabled()) return;
  m_doc->unaudit();
  SetState();
}

void SalesDocumentForm::tbDeleteClick() {
  if (m_doc->deleteDocument()) Edit_ID->clear();
  SetState();
}

void SalesDocumentForm::GetPrintFormat() {
  m_printFile.clear();
  m_preview = false;
  m_printRow = PrintFormatRow();
  ResolveDocPrintFormat(m_printFile, m_preview, m_doc->docType(), &m_printRow);
}

void SalesDocumentForm::tbPrintClick() {
  SalesDocument& d = *m_doc;
  if (!d.isOpen() || CheckDocRight(d.docType(), QStringLiteral("Print"))) return;
  if (!d.Save(true)) return;
  if (m_printFile.isEmpty()) return;
  const bool ret = d.isReturn();
  const int copies = ret ? 1 : m_printRow.copiesOrDefault();
  const int rows = m_printRow.rowsOrDefault(7);
  if (IsReportTemplateFile(m_printFile)) {
    Report report;
    if (!report.loadFromFile(m_printFile)) return;
    ReportBinding b;
    b.header = &d.header;
    b.detail = &d.lines;
    b.title = d.caption();
    b.amount = d.header.asDouble(QStringLiteral("YJS"));
    b.own = [this, ret, rows](const QString& name, const ReportValueContext& ctx) -> QVariant {
      SalesDocument& doc = *m_doc;
      if (name.compare(QLatin1String("HYKH"), Qt::CaseInsensitive) == 0)
        return doc.printCardNumber();
      if (ret) return QVariant();
      if (name.compare(QLatin1String("AllRows"), Qt::CaseInsensitive) == 0) return rows;
      if (name.compare(QLatin1String("CurrentXJ"), Qt::CaseInsensitive) == 0) {
        double sum = 0;
        const int from = std::max(0, ctx.pageFirstRow);
        const int to = ctx.pageLastRow < 0 ? doc.lines.recordCount() - 1 : ctx.pageLastRow;
        const int je = doc.lines.fieldIndex(QStringLiteral("JE"));
        for (int i = from; i <= to && i < doc.lines.recordCount(); ++i)
          sum += doc.lines.valueAt(i, je).toDouble();
        return sum;
      }
      return QVariant();
    };
    BindReportValues(report, b);
    if (!ret) report.setRowsPerPage(rows);
    if (m_preview)
      report.showPreview(this);
    else
      report.print(QString(), copies);
  } else {
    ReceiptData data;
    data.header = rowMap(d.header, std::max(0, d.header.currentRow()));
    for (int i = 0; i < d.lines.recordCount(); ++i) data.lines << rowMap(d.lines, i);
    data.lookup = DatabaseReceiptLookup(DM().MainConnection);
    IniFile format(m_printFile);
    for (int i = 0; i < copies; ++i) PrintReceiptFile(data, format, 1);
  }
  ShowBox(this, QStringLiteral("打印完成！"), QStringLiteral("提示："));
}

void SalesDocumentForm::tbDCClick() {
  SalesDocument& d = *m_doc;
  if (!d.isOpen() || CheckDocRight(d.docType(), QStringLiteral("Export"))) return;
  if (!d.Save(true)) return;
  ExportToExcel(*DBGridEh1, &d.lines, Pub_DWMC + d.caption(), QStringLiteral("黑体"), 18);
}

void SalesDocumentForm::btJSLCClick() {
  if (m_doc->isOpen() && m_doc->isAudited())
    ShowSettlementHistory(this, m_doc->docType(), m_doc->header);
}

void SalesDocumentForm::tbXFClick() {
  const QString customer =
      m_doc->isOpen() ? m_doc->header.asString(QStringLiteral("DWBM")) : QString();
  if (customer.isEmpty()) {
    if (m_kind == SalesKind::Sale)
      ShowWarning(QStringLiteral("请先填写[客户]！"), QStringLiteral("提示："), this);
    return;
  }
  if (WindowSlots().consumptionRecords) WindowSlots().consumptionRecords(this, customer);
}

void SalesDocumentForm::tbCLClick() {
  SalesDocument& d = *m_doc;
  if (!d.isOpen() || d.isAudited() || !WindowSlots().counterSplit) return;
  if (d.header.asString(QStringLiteral("CKBM")).isEmpty()) {
    ShowWarning(QStringLiteral("请先填写[仓库]！"), QStringLiteral("提示："), this);
    focusControl(SalesControl::Warehouse);
    return;
  }
  QString split, piece, batch;
  WindowSlots().counterSplit(this, d.header, d.lines, split, piece, batch);
  d.takeSplit(split, piece, batch);
}

QString ChooseSalesOutReference(QWidget* owner, const QString& customer, int mode) {
  // The picker fills this list of sales-out headers; its columns keep these captions.
  DataSet list(&DM().MainConnection);
  list.open(QStringLiteral("select * from XSD_ZB where 1=0"));
  const QList<QPair<QString, QString>> shown = {{QStringLiteral("ID"), QStringLiteral("单据编号")},
                                                {QStringLiteral("RQ"), QStringLiteral("单据日期")},
                                                {QStringLiteral("CKMC"), QStringLiteral("仓库")},
                                                {QStringLiteral("DWMC"), QStringLiteral("客户")},
                                                {QStringLiteral("ZSL"), QStringLiteral("总数量")},
                                                {QStringLiteral("ZJE"), QStringLiteral("总金额")},
                                                {QStringLiteral("JBRMC"), QStringLiteral("经办人")},
                                                {QStringLiteral("ZDR"), QStringLiteral("制单人")},
                                                {QStringLiteral("SHR"), QStringLiteral("审核人")},
                                                {QStringLiteral("BZ"), QStringLiteral("备注")}};
  for (int i = 0; i < list.fieldCount(); ++i) list.field(i).visible = false;
  for (const auto& [name, label] : shown) {
    if (list.fieldIndex(name) < 0) continue;
    list.field(name).visible = true;
    list.field(name).label = label;
  }
  std::unique_ptr<TFormCX_CKDJ> dlg(TFormCX_CKDJ::CreateForKind(
      owner, customer, QStringLiteral("XSD_ZB"), QStringLiteral("销售出库单"), &list, mode));
  if (dlg->exec() != QDialog::Accepted) return QString();
  return dlg->Result;
}

void SalesDocumentForm::tbCKClick() {
  SalesDocument& d = *m_doc;
  if (!d.isOpen() || d.isAudited()) return;
  if (d.header.state() != DataSetState::Browse) d.header.post();
  if (!d.isReturn() && d.header.asString(QStringLiteral("CKBM")).isEmpty()) {
    ShowWarning(QStringLiteral("请先填写[仓库]！"), QStringLiteral("提示："), this);
    focusControl(SalesControl::Warehouse);
    return;
  }
  const QString id = ChooseSalesOutReference(this, d.header.asString(QStringLiteral("DWBM")), 0);
  if (id.isEmpty()) return;
  d.FillData(id);
  refreshHeader();
}

void SalesDocumentForm::tbSZBLClick() {
  ShowColumnSetup(*DBGridEh1, m_doc->docType(), QString(), this);
}

void SalesDocumentForm::tbHotKeyClick() {
  DefineHotKeys(DM().MainConnection, m_doc->docType(), &m_hotKeys, this);
}

void SalesDocumentForm::runCommand(int command) {
  SalesDocument& d = *m_doc;
  const bool open = d.isOpen();
  const bool editable = open && !d.isAudited();
  switch (command) {
    case hk::FocusDocNo:
      Edit_ID->setFocus();
      return;
    case hk::PrintFormatSetup:
      ShowPrintFormatSetup(QStringLiteral("DJ"), d.docType(), this);
      GetPrintFormat();
      return;
    case hk::PriorDocument:
    case hk::NextDocument: {
      const QString id = PriorNextDocForCommand(command, d.docType(), Edit_ID->text().trimmed());
      if (!id.isEmpty()) openDocument(id);
      return;
    }
    default:
      break;
  }
  if (!open) return;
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
  if (command == hk::Unaudit) {
    if (d.isAudited()) btNotOKClick();
    return;
  }
  if (!editable) return;
  switch (command) {
    case hk::FocusDate:
      DateEdit_RQ->setFocus();
      break;
    case hk::FocusWarehouse:
      DBLookupComboboxEh_CK->setFocus();
      break;
    case hk::FocusPartner:
      DBEdit_DW->setFocus();
      break;
    case hk::FocusHandler:
      DBLookupComboboxEh_JBR->setFocus();
      break;
    case hk::FocusCodeEntry:
      Edit_Codebar->setFocus();
      break;
    case hk::FocusWriteOff:
      DBEdit_TJ->setFocus();
      break;
    case hk::FocusReceived:
      if (DBEdit_SK) DBEdit_SK->setFocus();
      break;
    case hk::FocusSettledOut:
      if (DBEdit_XF) DBEdit_XF->setFocus();
      break;
    case hk::FocusPayMethod:
      DBLookupComboboxEh_JSFS->setFocus();
      break;
    case hk::FocusMemo:
      DBMemo_BZ->setFocus();
      break;
    case hk::FocusGrid:
      focusControl(SalesControl::GoodsColumn);
      break;
    case hk::ChoosePartner: {
      DBEdit_DW->setFocus();
      if (!d.customerEditable() && m_kind == SalesKind::Return) {
        // The picker button is the way to the customer without HY_SG.
      }
      QString code, name;
      if (ChoosePartner(code, name, QStringLiteral("KH"))) d.setCustomer(code, false);
      refreshHeader();
      break;
    }
    case hk::ChooseGoods:
      focusControl(SalesControl::GoodsColumn);
      d.chooseGoods();
      break;
    case hk::ChooseBatch:
      d.chooseBatch();
      break;
    case hk::ReadMemberCard: {
      QString member, card;
      if (InputMemberCard(member, card)) d.setMemberCard(member, card);
      refreshHeader();
      break;
    }
    case hk::StockDistribution:
      if (m_kind == SalesKind::Sale && IsSlotFilled(WindowSlot::StockDistribution) &&
          d.lines.isOpen() && !d.lines.isEmpty())
        ShowStockDistribution(this, d.lines.asString(QStringLiteral("SPBM")));
      break;
    case hk::ManagerDiscount:
      if (m_kind == SalesKind::Sale && WindowSlots().managerDiscount && d.Save(true)) {
        WindowSlots().managerDiscount(this, d.docId());
        d.load(d.docId());
        SetState();
      }
      break;
    case hk::Audit:
      btOKClick();
      break;
    case hk::DeleteLine:
      d.deleteCurrentLine();
      break;
    default:
      break;
  }
}

bool SalesDocumentForm::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (o == Edit_Codebar && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
      const QString t = Edit_Codebar->text();
      Edit_Codebar->clear();
      if (t.trimmed().isEmpty())
        FocusNextControl(this, Edit_Codebar);
      else
        m_doc->scanBarcode(t);
      refreshHeader();
      return true;
    }
    if (o == DBMemo_BZ && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
        !(k->modifiers() & Qt::ControlModifier)) {
      FocusNextControl(this, DBMemo_BZ);
      return true;
    }
    if (o == DBGridEh1->view()) {
      if (k->key() == Qt::Key_Insert) return true;
      if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) return true;
    }
  }
  return QWidget::eventFilter(o, e);
}

void SalesDocumentForm::closeEvent(QCloseEvent* e) {
  if (m_doc->hasPendingChanges() &&
      !AskYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"), QStringLiteral("提示"), this)) {
    e->ignore();
    return;
  }
  e->accept();
  QWidget::closeEvent(e);
}

}  // namespace jxc
