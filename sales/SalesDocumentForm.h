#pragma once
// The window shared by the sales-out document (TFormXS_XSD) and the sales return
// (TFormXS_THD): the document window with the customer, the goods name of the current line
// beside the barcode box, and the money panel of the sale (write-off, tendered, change,
// received now) or the return (write-off, paid back now). Every rule runs in SalesDocument;
// the window shows its datasets and passes the user's input on.
#include "documents/DocumentWindow.h"
#include "sales/SalesDocument.h"

namespace jxc {

// The reference-document picker over the audited sales-out documents (of Customer when the
// picker's partner box is ticked), Mode as the picker takes it; the chosen number or "".
QString ChooseSalesOutReference(QWidget* owner, const QString& customer, int mode);

class SalesDocumentForm : public DocumentWindow {
  Q_OBJECT

 public:
  SalesDocumentForm(SalesKind kind, QWidget* parent = nullptr);

  SalesDocument& document() { return static_cast<SalesDocument&>(*m_doc); }

  // Controls by their names (beside the document window's).
  QDateTimeEdit*& DateEdit_RQ = DateTimePicker_RQ;
  QLineEdit*& DBEdit_TJ = DBEdit_TJE;
  QLabel* lbSPMC = nullptr;
  QLineEdit* DBEdit_SK = nullptr;      // sale: tendered
  QLabel* lbZL = nullptr;              // sale: change
  QLabel* lbXJS = nullptr;             // sale: paid now
  QLineEdit*& DBEdit_XF = DBEdit_XJS;  // return: paid back now
  QToolButton* tbXF = nullptr;
  QToolButton* tbCL = nullptr;  // sale only

  void tbXFClick();
  void tbCLClick();
  void runCommand(int command) override;

 protected:
  QList<GridColumn> gridColumns() const override;
  // The return's panel (write-off, payable, payment method, paid back now) and the sale's
  // (write-off, receivable, payment method, tendered, change, received now).
  void buildPaidNowPanel(QHBoxLayout* row) override;
  void buildTenderedPanel(QHBoxLayout* row) override;
  void refreshMoneyPanel() override;
  void refreshFooters() override {}  // the grid sums its own footers
  void setOwnState(bool open, bool audited) override;
  void printSaved() override;
  QString costColumns() const override { return QString(); }
  QString chooseReference() override;
  void takeReference(const QString& id) override;
  void takePaidText(const QString& text) override;
  void takeTypedText() override;
  void handlerChosen(const QString& code) override;
  void paymentChosen(const QString& code) override;
  bool amountsAreCosts() const override { return false; }
  bool addsLineAtEnd() const override { return false; }

 private:
  void buildWriteOffAndPayment(QHBoxLayout* row);

  SalesKind m_kind;
};

}  // namespace jxc
