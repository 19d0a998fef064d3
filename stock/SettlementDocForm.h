#pragma once
// The window of the receipt and the payment: the document window with the partner's name in
// a box, the lines listed from the partner's open documents (only the amount column is
// typed), and the money panel of the received or paid amount, the write-off, the payment
// method and the lines' total. Every rule runs in SettlementDocument.
#include "documents/DocumentWindow.h"
#include "stock/SettlementDocument.h"

namespace jxc {

class SettlementDocForm : public DocumentWindow {
  Q_OBJECT

 public:
  SettlementDocForm(SettlementSpec spec, QWidget* parent = nullptr);

  SettlementDocument& document() { return static_cast<SettlementDocument&>(*m_doc); }

  QLineEdit* amountEdit = nullptr;  // DBEdit_SS (receipt) or DBEdit_SF (payment)
  QLineEdit*& DBEdit_TJ = DBEdit_TJE;
  QLabel* totalLabel = nullptr;  // stSKHJ or stFKHJ
  QToolButton* tbRefresh = nullptr;
  QToolButton* tbAuto = nullptr;

  void tbRefreshClick();
  void tbAutoClick();
  void runCommand(int command) override;

 protected:
  QList<GridColumn> gridColumns() const override;
  void buildWriteOffPanel(QHBoxLayout* row) override;
  void refreshMoneyPanel() override;
  void refreshFooters() override;
  void takeTypedText() override;
  QString costColumns() const override { return QString(); }
  bool acceptsCommand(int command) const override;
  void focusControl(const QString& name) override;
};

}  // namespace jxc
