/*
 * Puts the sales document on screen, for a sale or a return, on top of the shared document window.
 * Typed text, chosen codes and hot keys are handed to the SalesDocument, which applies the rules;
 * its signals then bring header, grid row and goods name up to date. The kind decides which
 * buttons, columns, labels and print options apply. Functions of other windows are reached through
 * WindowSlots, whose entries can be empty, so each is tested before it is called. Printing takes
 * either a report template or a receipt format, depending on the file.
 */
#include "sales/SalesDocumentForm.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include "core/CX_CKDJForm.h"
#include "core/app/DMForm.h"
#include "core/app/Pickers.h"
#include "core/app/WindowSlots.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/devices/Receipt.h"
#include "core/print/Report.h"
#include "core/print/ReportValues.h"
#include "core/settings/IniFile.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DocFormParts.h"
#include "core/ui/GridServices.h"
#include "core/ui/HotKeys.h"
#include "core/ui/SlotControls.h"
#include "core/ui/WindowServices.h"
#include "sales/CounterWindowParts.h"

namespace jxc {

namespace {

const QString kTitle = QStringLiteral("提示：");

DocumentWindowNames salesNames() {
  DocumentWindowNames names;
  names.dateBox = QStringLiteral("DateEdit_RQ");
  names.navigator = QStringLiteral("nav%1");
  names.codeCaption = QStringLiteral("条码：");
  names.title = false;
  names.listsShowCode = false;
  return names;
}

// One row as field name to value, the form in which the receipt printer takes header and lines. If
// two fields share a name, the later one wins.
QVariantMap rowMap(const DataSet& ds, int row) {
  QVariantMap m;
  for (int f = 0; f < ds.fieldCount(); ++f) m.insert(ds.field(f).name, ds.valueAt(row, f));
  return m;
}

}  // namespace

// The document is created in the base initializer and owned by the base window, so document()
// already works in this body.
SalesDocumentForm::SalesDocumentForm(SalesKind kind, QWidget* parent)
    : DocumentWindow(std::make_unique<SalesDocument>(kind, DM().MainConnection), salesNames(),
                     parent),
      m_kind(kind) {
  const bool ret = kind == SalesKind::Return;
  tbXF = TextToolButton(this, QStringLiteral("tbXF"), QStringLiteral("消费[&X]"));
  ownTools()->addWidget(tbXF);
  connect(tbXF, &QToolButton::clicked, this, &SalesDocumentForm::tbXFClick);
  if (!ret) {
    tbCL = TextToolButton(this, QStringLiteral("tbCL"), QStringLiteral("拆零[&C]"));
    ownTools()->addWidget(tbCL);
    connect(tbCL, &QToolButton::clicked, this, &SalesDocumentForm::tbCLClick);
  }
  // The base window may already have made this button; only a missing one is added, so the toolbar
  // never shows it twice.
  if (!tbCK) {
    tbCK = TextToolButton(this, QStringLiteral("tbCK"), QStringLiteral("参考[&K]"));
    ownTools()->addWidget(tbCK);
    connect(tbCK, &QToolButton::clicked, this, &DocumentWindow::tbCKClick);
  }
  // The goods name of the current line beside the barcode box.
  lbSPMC = new QLabel(this);
  lbSPMC->setObjectName(QStringLiteral("lbSPMC"));
  ownRow()->addWidget(lbSPMC, 1);

  SalesDocument* d = &document();
  // The consumption notice goes out after a successful audit, and just for a sale to a member;
  // returns and other customers send none.
  connect(d, &Document::audited, this, [this] {
    SalesDocument& doc = document();
    if (!doc.isReturn() && doc.isMember())
      SendConsumptionNotice(doc.partner, doc.memberCard(),
                            doc.header.asDouble(QStringLiteral("ZJE")),
                            doc.header.asDouble(QStringLiteral("BCJF")));
  });
  connect(&d->header, &DataSet::dataReset, this, [this] { refreshHeader(); });
  // After a fill or a split redrew the lines, the grid stands on the line the document is
  // on.
  connect(&d->lines, &DataSet::dataReset, this, [this] {
    // The zero timer waits for the event loop, so the grid has finished its own handling of the
    // reset before the row is moved. The state is read again at that moment, because the lines may
    // be closed or empty by then, and an open cell editor must not be disturbed.
    QTimer::singleShot(0, this, [this] {
      const DataSet& l = m_doc->lines;
      if (!l.isOpen() || l.isEmpty() || DBGridEh1->isEditing()) return;
      if (DBGridEh1->currentRow() != l.currentRow())
        DBGridEh1->setCurrentCell(l.currentRow(), std::max(0, DBGridEh1->currentColumn()));
    });
  });
  connect(&d->lines, &DataSet::currentChanged, this, [this] {
    const DataSet& l = m_doc->lines;
    lbSPMC->setText(l.isOpen() && !l.isEmpty() ? l.asString(QStringLiteral("SPMC")) : QString());
  });
  // Stays last: the own buttons, label and connections exist by now, and virtual calls reach this
  // class's overrides, which they would not do from the base constructor.
  finishSetup();
}

QList<GridColumn> SalesDocumentForm::gridColumns() const {
  const bool ret = m_kind == SalesKind::Return;
  // A return can always edit the date columns; a sale needs Pub_ALLOW_FKC for it.
  const bool datesEditable = ret || Pub_ALLOW_FKC;
  // The cast is unchecked and relies on the constructor having put a SalesDocument into m_doc.
  const bool prices = static_cast<const SalesDocument&>(*m_doc).priceEditable();
  // The counter's columns, the sums of the document window in the footer.
  QList<GridColumn> cols = SalesLineColumns(prices, datesEditable, !ret);
  for (GridColumn& c : cols) {
    if (c.field == QLatin1String("SPMC")) c.width = 140;
    // Text footers become sums here, except under SPBM, which holds goods codes and cannot be
    // added up.
    if (c.footer == FooterValue::Text && c.field != QLatin1String("SPBM"))
      c.footer = FooterValue::Sum;
  }
  return cols;
}

void SalesDocumentForm::buildWriteOffAndPayment(QHBoxLayout* row) {
  DBEdit_TJE = addMoneyBox(row, QStringLiteral("调减："), QStringLiteral("DBEdit_TJ"));
  lbYJS = addMoneyLabel(
      row, m_kind == SalesKind::Return ? QStringLiteral("应付：") : QStringLiteral("应收："),
      QStringLiteral("lbYJS"), 80);
  addPayMethodBox(row);
}

// This panel creates neither DBEdit_SK nor lbZL and lbXJS, which is why other methods test those
// pointers before using them.
void SalesDocumentForm::buildPaidNowPanel(QHBoxLayout* row) {
  buildWriteOffAndPayment(row);
  DBEdit_XJS = addMoneyBox(row, QStringLiteral("本次现付："), QStringLiteral("DBEdit_XF"));
}

void SalesDocumentForm::buildTenderedPanel(QHBoxLayout* row) {
  buildWriteOffAndPayment(row);
  DBEdit_SK = addMoneyBox(row, QStringLiteral("收款："), QStringLiteral("DBEdit_SK"));
  lbZL = addMoneyLabel(row, QStringLiteral("找零："), QStringLiteral("lbZL"), 80);
  lbXJS = addMoneyLabel(row, QStringLiteral("本次现收："), QStringLiteral("lbXJS"), 80);
  followsState(DBEdit_SK);
  connect(DBEdit_SK, &QLineEdit::editingFinished, this, [this] {
    moneyEdited(DBEdit_SK, [this](const QString& t) { document().setTenderedText(t); });
  });
}

void SalesDocumentForm::refreshMoneyPanel() {
  if (DBEdit_SK) showAmount(DBEdit_SK, "SK");
  if (lbZL) showAmount(lbZL, "ZL");
  if (lbXJS) showAmount(lbXJS, "XJS");
}

void SalesDocumentForm::takePaidText(const QString& text) { document().setPaidBackText(text); }

// editingFinished comes only with Enter or loss of focus, so an amount still being typed in the
// tendered box is handed over here as well.
void SalesDocumentForm::takeTypedText() {
  DocumentWindow::takeTypedText();
  if (DBEdit_SK)
    moneyEdited(DBEdit_SK, [this](const QString& t) { document().setTenderedText(t); });
}

void SalesDocumentForm::handlerChosen(const QString& code) { document().setHandler(code); }

void SalesDocumentForm::paymentChosen(const QString& code) {
  document().setPaymentMethod(code, true);
}

// The two slot buttons depend only on whether their slot is filled, not on open or audited;
// tbCLClick checks the document state itself.
void SalesDocumentForm::setOwnState(bool open, bool audited) {
  SalesDocument& d = document();
  tbXF->setEnabled(static_cast<bool>(WindowSlots().consumptionRecords));
  if (tbCL) tbCL->setEnabled(static_cast<bool>(WindowSlots().counterSplit));
  if (!d.customerEditable()) {
    DBEdit_DW->setReadOnly(true);
    // Without focus the box can't be entered by Tab or mouse, so a user lacking the right to
    // change the customer skips it.
    DBEdit_DW->setFocusPolicy(Qt::NoFocus);
  }
  SetBlueColumnsReadOnly(*DBGridEh1, !open || audited);
}

void SalesDocumentForm::printSaved() {
  SalesDocument& d = document();
  const QString file = printFile();
  if (file.isEmpty()) return;
  const bool ret = d.isReturn();
  // A return prints one copy whatever the print settings say; a sale takes the configured number.
  const int copies = ret ? 1 : printRow().copiesOrDefault();
  const int rows = printRow().rowsOrDefault(7);
  if (IsReportTemplateFile(file)) {
    Report report;
    if (!report.loadFromFile(file)) return;
    ReportBinding b = reportBinding();  // the amount printed: YJS
    // Values that only this window can supply. The card number serves both kinds, AllRows and
    // CurrentXJ just the sale; an invalid QVariant says that the name is not handled here.
    b.own = [this, ret, rows](const QString& name, const ReportValueContext& ctx) -> QVariant {
      SalesDocument& doc = document();
      if (name.compare(QLatin1String("HYKH"), Qt::CaseInsensitive) == 0)
        return doc.printCardNumber();
      if (ret) return QVariant();
      if (name.compare(QLatin1String("AllRows"), Qt::CaseInsensitive) == 0) return rows;
      if (name.compare(QLatin1String("CurrentXJ"), Qt::CaseInsensitive) == 0) {
        double sum = 0;
        const int from = std::max(0, ctx.pageFirstRow);
        // CurrentXJ is the JE subtotal of the printed page. A negative last row means up to the
        // final line. With 10 lines and a page of rows 7 to 13, the loop bound stops it at row 9,
        // so rows 7, 8 and 9 are added; without lines the sum is 0.
        const int to = ctx.pageLastRow < 0 ? doc.lines.recordCount() - 1 : ctx.pageLastRow;
        const int je = doc.lines.fieldIndex(QStringLiteral("JE"));
        for (int i = from; i <= to && i < doc.lines.recordCount(); ++i)
          sum += doc.lines.valueAt(i, je).toDouble();
        return sum;
      }
      return QVariant();
    };
    BindReportValues(report, b);
    // The same row count is given to the template as AllRows, so both must come from the one
    // variable.
    if (!ret) report.setRowsPerPage(rows);
    if (printPreview())
      report.showPreview(this);
    else
      report.print(QString(), copies);
  } else {
    ReceiptData data;
    data.header = rowMap(d.header, std::max(0, d.header.currentRow()));
    for (int i = 0; i < d.lines.recordCount(); ++i) data.lines << rowMap(d.lines, i);
    data.lookup = DatabaseReceiptLookup(DM().MainConnection);
    IniFile format(file);
    // Copies are made by this loop, so each call asks for a single one.
    for (int i = 0; i < copies; ++i) PrintReceiptFile(data, format, 1);
  }
  ShowBox(this, QStringLiteral("打印完成！"), kTitle);
}

void SalesDocumentForm::tbXFClick() {
  const QString customer =
      m_doc->isOpen() ? m_doc->header.asString(QStringLiteral("DWBM")) : QString();
  // Without a customer a sale warns, while a return just does nothing.
  if (customer.isEmpty()) {
    if (m_kind == SalesKind::Sale) ShowWarning(QStringLiteral("请先填写[客户]！"), kTitle, this);
    return;
  }
  if (WindowSlots().consumptionRecords) WindowSlots().consumptionRecords(this, customer);
}

void SalesDocumentForm::tbCLClick() {
  SalesDocument& d = document();
  if (!d.isOpen() || d.isAudited() || !WindowSlots().counterSplit) return;
  if (d.header.asString(QStringLiteral("CKBM")).isEmpty()) {
    ShowWarning(QStringLiteral("请先填写[仓库]！"), kTitle, this);
    focusControl(SalesControl::Warehouse);
    return;
  }
  QString split, piece, batch;
  // The slot fills the three strings by reference. They start empty, so takeSplit receives them
  // empty when the slot sets nothing.
  WindowSlots().counterSplit(this, d.header, d.lines, split, piece, batch);
  d.takeSplit(split, piece, batch);
}

// Returns the chosen document's ID, or an empty string when the dialog is cancelled.
QString ChooseSalesOutReference(QWidget* owner, const QString& customer, int mode) {
  // The picker fills this list of sales-out headers; its columns keep these captions.
  DataSet list(&DM().MainConnection);
  // The condition is never true, so no rows are read, but the fields exist and can be given
  // captions before the picker opens.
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
  // Everything is hidden first, so a column of XSD_ZB that is not in the list above stays out of
  // the picker; listed names the table lacks are skipped.
  for (int i = 0; i < list.fieldCount(); ++i) list.field(i).visible = false;
  for (const auto& [name, label] : shown) {
    if (list.fieldIndex(name) < 0) continue;
    list.field(name).visible = true;
    list.field(name).label = label;
  }
  // The dialog works on list by pointer; being declared later, it is destroyed first. The
  // unique_ptr deletes it on return, ahead of its owner, after Result has been copied out.
  std::unique_ptr<TFormCX_CKDJ> dlg(TFormCX_CKDJ::CreateForKind(
      owner, customer, QStringLiteral("XSD_ZB"), QStringLiteral("销售出库单"), &list, mode));
  if (dlg->exec() != QDialog::Accepted) return QString();
  return dlg->Result;
}

QString SalesDocumentForm::chooseReference() {
  SalesDocument& d = document();
  // A sale spreads the copied lines over the batches of its warehouse, so that must be known
  // first; a return takes the lines as sold.
  if (!d.isReturn() && d.header.asString(QStringLiteral("CKBM")).isEmpty()) {
    ShowWarning(QStringLiteral("请先填写[仓库]！"), kTitle, this);
    focusControl(SalesControl::Warehouse);
    return QString();
  }
  return ChooseSalesOutReference(this, d.header.asString(QStringLiteral("DWBM")), 0);
}

void SalesDocumentForm::takeReference(const QString& id) { document().FillData(id); }

// Commands not listed here go to the base window. The listed ones do nothing while the document is
// not editable.
void SalesDocumentForm::runCommand(int command) {
  SalesDocument& d = document();
  const bool editable = d.editable();
  switch (command) {
    case hk::FocusReceived:
      if (editable && DBEdit_SK) DBEdit_SK->setFocus();
      return;
    case hk::ChooseBatch:
      if (editable) d.chooseBatch();
      return;
    case hk::ReadMemberCard: {
      if (!editable) return;
      QString member, card;
      if (InputMemberCard(member, card)) d.setMemberCard(member, card);
      // Also runs when the card input was cancelled, and then simply shows the unchanged header
      // again.
      refreshHeader();
      return;
    }
    case hk::StockDistribution:
      if (editable && m_kind == SalesKind::Sale && IsSlotFilled(WindowSlot::StockDistribution) &&
          d.lines.isOpen() && !d.lines.isEmpty())
        ShowStockDistribution(this, d.lines.asString(QStringLiteral("SPBM")));
      return;
    case hk::ManagerDiscount:
      // Save stands last in the condition, so nothing is stored unless the slot is filled and the
      // sale is editable. The discount window gets just the document ID and so needs the stored
      // state; a failed save keeps it closed.
      if (editable && m_kind == SalesKind::Sale && WindowSlots().managerDiscount && d.Save(true)) {
        WindowSlots().managerDiscount(this, d.docId());
        // Loading again brings in what the discount window changed in the stored document; the
        // window state is then set from the fresh data.
        d.load(d.docId());
        SetSHState();
      }
      return;
    default:
      DocumentWindow::runCommand(command);
  }
}

}  // namespace jxc
