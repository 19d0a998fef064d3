/*
 * Puts a receipt or a payment into the shared document window and adds what the two have of their
 * own: the columns of the listed lines, the amount and write-off panel, and the refresh and
 * allocate buttons. Typed text goes from the boxes to the SettlementDocument through
 * takeTypedText, and its figures come back through refreshMoneyPanel and refreshFooters. The
 * footer copies the text of totalLabel, so the panel has to be refreshed before it. The spec's
 * kind decides the names and hot keys that differ between the two.
 */
#include "stock/SettlementDocForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "core/app/DMForm.h"
#include "core/text/NumberText.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DocFormParts.h"
#include "core/ui/HotKeys.h"

namespace jxc {

namespace {

DocumentWindowNames settlementNames(const SettlementSpec& spec) {
  DocumentWindowNames names;
  names.window = QStringLiteral("FormJS_") + spec.kind;
  names.partnerNameBox = true;
  names.listedLines = true;
  return names;
}

GridColumn column(const char* field, const QString& title, int width, bool editable = false) {
  GridColumn c;
  c.field = QString::fromLatin1(field);
  c.title = title;
  c.width = width;
  c.readOnly = !editable;
  if (editable) c.titleColor = kEditableTitleColor;
  return c;
}

}  // namespace

SettlementDocForm::SettlementDocForm(SettlementSpec spec, QWidget* parent)
    : DocumentWindow(std::make_unique<SettlementDocument>(spec, DM().MainConnection),
                     settlementNames(spec), parent) {
  tbRefresh = TextToolButton(this, QStringLiteral("tbRefresh"), QStringLiteral("刷新[&R]"));
  tbAuto = TextToolButton(this, QStringLiteral("tbAuto"), QStringLiteral("自动分配[&K]"));
  ownTools()->addWidget(tbRefresh);
  ownTools()->addWidget(tbAuto);
  connect(tbRefresh, &QToolButton::clicked, this, &SettlementDocForm::tbRefreshClick);
  connect(tbAuto, &QToolButton::clicked, this, &SettlementDocForm::tbAutoClick);
  finishSetup();
}

QList<GridColumn> SettlementDocForm::gridColumns() const {
  // The cast repeats what document() does, because that method is not const and this override is.
  const SettlementSpec& s = static_cast<const SettlementDocument&>(*m_doc).settlement();
  QList<GridColumn> cols;
  cols << column("XH", QStringLiteral("序号"), 40)
       << column("DJRQ", QStringLiteral("开单日期"), 90);
  GridColumn id = column("DJID", QStringLiteral("单据编号"), 130);
  id.footer = FooterValue::Text;
  id.footerText = QStringLiteral("合 计");
  cols << id << column("ZY", QStringLiteral("摘要"), 180)
       << column("YJS", QStringLiteral("应结算金额"), 90)
       << column("EJS", QStringLiteral("已结算金额"), 90)
       << column("WJS", QStringLiteral("未结算金额"), 90);
  // The one typed column. Its footer is given no text here; refreshFooters fills it in later.
  GridColumn xjs = column("XJS", s.lineCaption, 90, true);
  xjs.footer = FooterValue::Text;
  cols << xjs << column("JBRMC", QStringLiteral("经办人"), 70)
       << column("ZDR", QStringLiteral("制单人"), 70) << column("SHR", QStringLiteral("审核人"), 70)
       << column("BZ", QStringLiteral("备注"), 150);
  return cols;
}

void SettlementDocForm::buildWriteOffPanel(QHBoxLayout* row) {
  const SettlementSpec& spec = document().settlement();
  const bool receipt = spec.kind == QLatin1String("SKD");
  // The box takes its object name from the kind, DBEdit_SS for SKD and DBEdit_SF otherwise, while
  // amountEdit points to it in both cases.
  amountEdit =
      addMoneyBox(row, spec.amountCaption + QStringLiteral("："),
                  receipt ? QStringLiteral("DBEdit_SS") : QStringLiteral("DBEdit_SF"), 100);
  amountEdit->setMaxLength(10);
  DBEdit_TJE = addMoneyBox(row, QStringLiteral("调减："), QStringLiteral("DBEdit_TJ"));
  addPayMethodBox(row);
  row->addWidget(new QLabel(spec.totalCaption + QStringLiteral("："), this));
  totalLabel = new QLabel(this);
  totalLabel->setObjectName(receipt ? QStringLiteral("stSKHJ") : QStringLiteral("stFKHJ"));
  totalLabel->setMinimumWidth(90);
  totalLabel->setFrameShape(QFrame::StyledPanel);
  totalLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  row->addWidget(totalLabel);
  followsState(amountEdit);
  connect(amountEdit, &QLineEdit::editingFinished, this, [this] { takeTypedText(); });
}

void SettlementDocForm::takeTypedText() {
  // The received amount first: the write-off follows it.
  if (!refreshing() && m_doc->editable() && amountEdit->isModified()) {
    // Clearing the flag before the text is handed over makes one typing count once: a later call
    // without new typing leaves ZJE alone.
    amountEdit->setModified(false);
    document().setReceivedText(amountEdit->text().trimmed());
  }
  DocumentWindow::takeTypedText();
  refreshHeader();
}

void SettlementDocForm::refreshMoneyPanel() {
  showAmount(amountEdit, "ZJE");
  const Document& d = *m_doc;
  totalLabel->setText(
      FormatFloatText(12, 2, false, d.isOpen() ? document().linesTotal() : 0.0).trimmed());
}

void SettlementDocForm::refreshFooters() {
  const int c = DBGridEh1->columnIndex(QStringLiteral("XJS"));
  if (c >= 0 && DBGridEh1->column(c).footerText != totalLabel->text()) {
    DBGridEh1->column(c).footerText = totalLabel->text();
    DBGridEh1->update();
  }
}

// SettleControl::Amount holds the receipt's name DBEdit_SS even when a payment asks for it, and
// there the box is called DBEdit_SF. Going through amountEdit reaches the right box for both.
void SettlementDocForm::focusControl(const QString& name) {
  if (name == SettleControl::Amount) {
    amountEdit->setFocus();
    return;
  }
  DocumentWindow::focusControl(name);
}

void SettlementDocForm::tbRefreshClick() {
  document().refreshLines();
  refreshHeader();
}

void SettlementDocForm::tbAutoClick() {
  // Allocation starts from the stored ZJE, so an amount still sitting in the box must be taken
  // first.
  takeTypedText();
  document().autoAllocate();
  refreshHeader();
}

bool SettlementDocForm::acceptsCommand(int command) const {
  switch (command) {
    case hk::FocusDocNo:
    case hk::PrintFormatSetup:
    case hk::PriorDocument:
    case hk::NextDocument:
    case hk::Unaudit:
    case hk::FocusDate:
    case hk::FocusPartner:
    case hk::FocusHandler:
    case hk::FocusWriteOff:
    case hk::FocusReceiptAmount:
    case hk::FocusPaymentAmount:
    case hk::FocusPayMethod:
    case hk::FocusMemo:
    case hk::FocusGrid:
    case hk::ChoosePartner:
    case hk::Audit:
    case hk::DeleteLine:
      return true;
    default:
      return false;
  }
}

void SettlementDocForm::runCommand(int command) {
  if (!acceptsCommand(command)) return;
  const bool receipt = m_doc->docType() == QLatin1String("SKD");
  const bool ownKey = command == hk::FocusReceiptAmount || command == hk::FocusPaymentAmount ||
                      command == hk::FocusGrid;
  // The three keys handled below need an editable document; the others go to the base window
  // before that test is made.
  if (!ownKey) {
    DocumentWindow::runCommand(command);
    return;
  }
  if (!m_doc->editable()) return;
  // The second comparison pairs key and kind: on a receipt the receipt key gives true == true, on
  // a payment the payment key gives false == false. The key of the other kind does nothing.
  if (command == hk::FocusGrid)
    focusControl(SettleControl::LineColumn);
  else if ((command == hk::FocusReceiptAmount) == receipt)
    amountEdit->setFocus();
}

}  // namespace jxc
