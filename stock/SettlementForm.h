#pragma once
// The window of the receipt and the payment: number box, partner, handler, memo, the
// partner's balances, the lines listed from the partner's open documents (only the
// amount column is typed), the received or paid amount, the write-off, the payment method,
// the total, audit buttons and the two toolbars. Every rule runs in SettlementDocument.
#include <QWidget>
#include <memory>

#include "core/db/DataSet.h"
#include "documents/BoxQuestions.h"
#include "stock/Settlement.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace jxc {

class DataGrid;
class HotKeyFilter;

class SettlementDocForm : public QWidget, protected BoxQuestions {
  Q_OBJECT

 public:
  SettlementDocForm(SettlementSpec spec, QWidget* parent = nullptr);
  ~SettlementDocForm() override;

  SettlementDocument& document() { return *m_doc; }

  QLineEdit* Edit_ID = nullptr;
  QDateEdit* DateTimePicker_RQ = nullptr;
  QLineEdit* DBEdit_DW = nullptr;
  QToolButton* btTS = nullptr;
  QLineEdit* DBEdit_DWMC = nullptr;
  QComboBox* DBLookupComboboxEh_JBR = nullptr;
  QLabel* lbZDR = nullptr;
  QLabel* lbSHR = nullptr;
  QPlainTextEdit* DBMemo_BZ = nullptr;
  QLabel* stYINSYE = nullptr;
  QLabel* stYINFYE = nullptr;
  QLineEdit* amountEdit = nullptr;  // DBEdit_SS (receipt) or DBEdit_SF (payment)
  QLineEdit* DBEdit_TJ = nullptr;
  QComboBox* DBLookupComboboxEh_JSFS = nullptr;
  QLabel* totalLabel = nullptr;  // stSKHJ or stFKHJ
  DataGrid* DBGridEh1 = nullptr;
  QPushButton* btOK = nullptr;
  QPushButton* btNotOK = nullptr;
  QToolButton* tbSave = nullptr;
  QToolButton* tbADD = nullptr;
  QToolButton* tbDelete = nullptr;
  QToolButton* tbDC = nullptr;
  QToolButton* tbPrint = nullptr;
  QToolButton* tbExit = nullptr;
  QToolButton* tbSZBL = nullptr;
  QToolButton* tbHotKey = nullptr;
  QToolButton* tbRefresh = nullptr;
  QToolButton* tbAuto = nullptr;
  QList<QToolButton*> navigator;  // first, prior, delete, next, last

  void Edit_IDExit();
  void openDocument(const QString& id);
  void tbADDClick();
  void tbSaveClick();
  void btOKClick();
  void btNotOKClick();
  void tbDeleteClick();
  void tbPrintClick();
  void tbDCClick();
  void tbRefreshClick();
  void tbAutoClick();
  void GetPrintFormat();
  void SetState();
  void runCommand(int command);
  QString printFile() const { return m_printFile; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void buildUi();
  void refreshHeader();
  void focusControl(const QString& name);
  void takeTypedAmounts();

  std::unique_ptr<SettlementDocument> m_doc;
  DataSet m_hotKeys;
  HotKeyFilter* m_filter = nullptr;
  bool m_idChanged = false;
  bool m_formatsApplied = false;
  bool m_refreshing = false;
  QString m_printFile;
  bool m_preview = false;
};

}  // namespace jxc
