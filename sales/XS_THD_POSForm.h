#pragma once
// The counter return window: one sales return at a time, taken back through the barcode
// box, the lines grid, a referenced sale and the hot keys of scope "XTD_POS", and audited
// with one button. Every rule runs in CounterReturn (sales/CounterReturn.h); the window
// shows its datasets and passes the cashier's input on. Modal and maximised; the plain
// constructor starts a new return when shown, CreateForDoc opens on a given return.
#include <QDialog>
#include <memory>

#include "core/db/DataSet.h"
#include "sales/CounterPrint.h"
#include "sales/CounterReturn.h"
#include "sales/CounterWindowParts.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace jxc {

class DataGrid;
class HotKeyFilter;

class TFormXS_THD_POS : public QDialog {
  Q_OBJECT

 public:
  explicit TFormXS_THD_POS(QWidget* owner = nullptr);
  // Opens on return Number (the number is in the number box before the window is created).
  static TFormXS_THD_POS* CreateForDoc(QWidget* owner, const QString& number);
  ~TFormXS_THD_POS() override;

  CounterReturn& counterReturn() { return *m_ret; }

  // Controls by their names.
  QFrame* Panel_Title = nullptr;
  QLabel* imgLeft = nullptr;
  QLabel* imgMiddle = nullptr;
  QLabel* imgLogo = nullptr;
  QLabel* lbTitle = nullptr;
  QLineEdit* Edit_ID = nullptr;
  QLineEdit* Edit_RQ = nullptr;
  QComboBox* DBLookupComboboxEh_CK = nullptr;
  QLabel* lbCKMC = nullptr;
  QToolButton* tbSZBL = nullptr;
  QToolButton* tbHotKey = nullptr;
  QToolButton* tbCK = nullptr;
  DataGrid* DBGridEh1 = nullptr;
  QLineEdit* Edit_Codebar = nullptr;
  QLabel* stSPMC = nullptr;
  QComboBox* DBLookupComboboxEh_JBR = nullptr;
  QLabel* lbJBRMC = nullptr;
  QFrame* Bevel1 = nullptr;
  QLabel* lbZJE = nullptr;
  QLineEdit* DBEdit_TJE = nullptr;
  QLabel* lbYJS = nullptr;
  QPushButton* btOK = nullptr;
  QPushButton* btAssignJE = nullptr;
  QPushButton* btPrint = nullptr;
  QPushButton* btExit = nullptr;
  QCheckBox* cbPrint = nullptr;

  // Runs a hot-key command of scope "XTD_POS".
  void runCommand(int command);
  void NewCounterDocument();
  void TakeCounterNumber();
  void Edit_IDExit();
  void tbSZBLClick();
  void tbHotKeyClick();
  // 参考: the lines of an audited sales-out document.
  void tbCKClick();
  // 审核通过: checks, refund split, save and audit in one step; then the next return.
  void btOKClick();
  // 结算: the refund split of an audited return, read-only.
  void btAssignJEClick();
  void btPrintClick();
  // The refund split dialog; true on OK.
  bool Settle();
  void GetPrintFormat();
  bool PrintReturn();
  const CounterPrintFormat& printFormat() const { return m_print; }
  // The state of the buttons and editors for the shown return.
  void SetState();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void FormCreate();
  void buildUi();
  void refresh();
  void focusControl(const QString& name);
  void escape();

  std::unique_ptr<CounterReturn> m_ret;
  CounterTitlePanel m_title;
  CounterPrintFormat m_print;
  DataSet m_hotKeys;
  HotKeyFilter* m_filter = nullptr;
  bool m_idChanged = false;
  bool m_refreshing = false;
  bool m_layoutApplied = false;
  bool m_closed = false;
};

}  // namespace jxc
