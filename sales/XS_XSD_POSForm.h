#pragma once
// The counter sale window: one sale at a time, entered through the barcode box, the lines
// grid, the scale and the hot keys of scope "XSD_POS"; the amount due goes to the customer
// display. Every rule runs in CounterSale (sales/CounterSale.h); the window shows its
// datasets and passes the cashier's input on. Modal and maximised; the plain constructor
// starts a new sale when shown, CreateForDoc opens on a given sale.
#include <QDialog>
#include <memory>

#include "core/db/DataSet.h"
#include "sales/CounterDevices.h"
#include "sales/CounterPrint.h"
#include "sales/CounterSale.h"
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

class TFormXS_XSD_POS : public QDialog {
  Q_OBJECT

 public:
  explicit TFormXS_XSD_POS(QWidget* owner = nullptr);
  // Opens on sale DocId (the number is in the number box before the window is created).
  static TFormXS_XSD_POS* CreateForDoc(QWidget* owner, const QString& docId);
  ~TFormXS_XSD_POS() override;

  CounterSale& sale() { return *m_sale; }
  CustomerDisplay& display() { return m_display; }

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
  QToolButton* tbCL = nullptr;
  DataGrid* DBGridEh1 = nullptr;
  QLineEdit* Edit_Codebar = nullptr;
  QComboBox* DBLookupComboboxEh_JBR = nullptr;
  QLabel* lbJBRMC = nullptr;
  QCheckBox* cbSound = nullptr;
  QCheckBox* cbSearchFast = nullptr;
  QLabel* stSPMC = nullptr;
  QFrame* Bevel1 = nullptr;
  QLabel* lbZJE = nullptr;
  QLineEdit* DBEdit_TJE = nullptr;
  QLabel* lbYJS = nullptr;
  QLabel* lbQDYS = nullptr;
  QLabel* lbQDSK = nullptr;
  QLabel* lbQDZL = nullptr;
  QPushButton* btLD = nullptr;
  QPushButton* btGD = nullptr;
  QPushButton* btTD = nullptr;
  QPushButton* btDY = nullptr;
  QPushButton* btJS = nullptr;
  QPushButton* btTC = nullptr;

  // Runs a hot-key command of scope "XSD_POS".
  void runCommand(int command);
  void Edit_IDExit();
  void tbSZBLClick();
  void tbHotKeyClick();
  void tbCLClick();
  // 落单, 挂单 and the payment view of a committed sale.
  void btLDClick();
  void btGDClick();
  void btJSClick();
  // 提单: a hung sale chosen in the picker replaces the shown one.
  void btTDClick();
  void btDYClick();
  // The payment step: the payment split dialog, then the change on the display.
  bool Settle();
  void GetPrintFormat();
  bool PrintSale();
  const CounterPrintFormat& printFormat() const { return m_print; }
  // The scale's bytes from a source of the caller (tests, another line).
  void attachScale(ScaleSource* source);
  bool scaleOpen() const { return m_scaleOpen; }
  // The state of the buttons and editors for the shown sale.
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
  void buildColumns();
  void applyRights();
  void loadTitle();
  void openScale();
  void refresh();
  void refreshFooters();
  void focusControl(const QString& name);
  void newSale();
  void escape();

  std::unique_ptr<CounterSale> m_sale;
  CounterTitlePanel m_title;
  CustomerDisplay m_display;
  CounterPrintFormat m_print;
  ScaleReader m_scale;
  SerialScale* m_serialScale = nullptr;
  bool m_scaleOpen = false;
  DataSet m_hotKeys;
  HotKeyFilter* m_filter = nullptr;
  bool m_idChanged = false;
  bool m_refreshing = false;
  bool m_layoutApplied = false;
  bool m_closed = false;
  QString m_presetId;
};

}  // namespace jxc
