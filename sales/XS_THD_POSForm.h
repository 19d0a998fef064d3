#pragma once
// The counter return window: one sales return at a time, taken back through the barcode
// box, the lines grid, a referenced sale and the hot keys of scope "XTD_POS", and audited
// with one button. Every rule runs in CounterReturn (sales/CounterReturn.h); the window
// shows its datasets and passes the cashier's input on. Modal and maximised; the plain
// constructor starts a new return when shown, CreateForDoc opens on a given return.
#include <memory>

#include "sales/CounterPrint.h"
#include "sales/CounterReturn.h"
#include "sales/CounterWindow.h"

class QCheckBox;
class QPushButton;
class QToolButton;

namespace jxc {

class TFormXS_THD_POS : public CounterWindow {
  Q_OBJECT

 public:
  explicit TFormXS_THD_POS(QWidget* owner = nullptr);
  // Opens on return Number (the number is in the number box before the window is created).
  static TFormXS_THD_POS* CreateForDoc(QWidget* owner, const QString& number);
  ~TFormXS_THD_POS() override;

  CounterReturn& counterReturn() { return *m_ret; }

  // Controls of the return beside the shared ones of CounterWindow.
  QToolButton* tbCK = nullptr;
  QPushButton* btOK = nullptr;
  QPushButton* btAssignJE = nullptr;
  QPushButton* btPrint = nullptr;
  QPushButton* btExit = nullptr;
  QCheckBox* cbPrint = nullptr;

  // A new return: the next number (auto numbering) or an empty box to type one.
  void NewCounterDocument() { newDocument(); }
  // 参考: the lines of an audited sales-out document.
  void tbCKClick();
  // 审核通过: checks, refund split, save and audit in one step; then the next return.
  void btOKClick();
  // 结算: the refund split of an audited return, read-only.
  void btAssignJEClick();
  void btPrintClick();
  // The refund split dialog; true on OK.
  bool Settle();
  void GetPrintFormat() override;
  bool PrintReturn();
  const CounterPrintFormat& printFormat() const { return m_print; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool runOwnCommand(int command) override;
  QWidget* commitButton() const override;
  void setOwnState(bool open, bool committed) override;
  void FormCreate() override;

 private:
  TFormXS_THD_POS(std::unique_ptr<CounterReturn> ret, QWidget* owner);
  void buildUi();

  std::unique_ptr<CounterReturn> m_ret;
  CounterPrintFormat m_print;
  bool m_closed = false;
};

}  // namespace jxc
