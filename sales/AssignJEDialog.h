#pragma once
// What the two payment split dialogs ("结算金额分配") share around their PaymentSplit
// (sales/AssignJEPayments.h): the grid over the caller's payment lines with the typed
// amount column hooked while shown, the buttons "确定(F1或+)" and "重置(F2)" (shown only for
// a document not committed, whose grid is otherwise read-only), the keys Esc, F1, "+" and
// F2, Enter in the grid moving to the next line, and the close that removes every payment
// line unless confirmed.
#include <QDialog>
#include <memory>

#include "sales/AssignJEPayments.h"

class QPushButton;
class QVBoxLayout;

namespace jxc {

class DataGrid;
class DataSet;

class AssignJEDialog : public QDialog {
  Q_OBJECT

 public:
  ~AssignJEDialog() override;

  PaymentSplit& split() { return *m_split; }
  DataGrid* DBGridEh1 = nullptr;
  QPushButton* btOK = nullptr;
  QPushButton* btReset = nullptr;

  void btOKClick();
  void btResetClick();

 protected:
  AssignJEDialog(QWidget* owner, DataSet& payments, std::unique_ptr<PaymentSplit> split);
  // The grid over the payment lines (columns set by the dialog), and the two buttons
  // added to Root.
  DataGrid* makeGrid();
  void addButtons(QVBoxLayout* root);
  // The typed text of the amount column on the current line.
  virtual void setAmountText(const QString& text) = 0;
  // Enter in the grid while no cell is edited.
  virtual void enterInGrid();
  virtual void refresh() = 0;
  void nextLine();

  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void done(int result) override;
  bool eventFilter(QObject* o, QEvent* e) override;

  DataSet& m_payments;
  std::unique_ptr<PaymentSplit> m_split;
  bool m_confirmed = false;
  bool m_shown = false;

 private:
  void detach();
};

}  // namespace jxc
