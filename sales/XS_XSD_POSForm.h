#pragma once
// The counter sale window: one sale at a time, entered through the barcode box, the lines
// grid, the scale and the hot keys of scope "XSD_POS"; the amount due goes to the customer
// display. Every rule runs in CounterSale (sales/CounterSale.h); the window shows its
// datasets and passes the cashier's input on. Modal and maximised; the plain constructor
// starts a new sale when shown, CreateForDoc opens on a given sale.
#include <memory>

#include "sales/CounterDevices.h"
#include "sales/CounterPrint.h"
#include "sales/CounterSale.h"
#include "sales/CounterWindow.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace jxc {

class TFormXS_XSD_POS : public CounterWindow {
  Q_OBJECT

 public:
  explicit TFormXS_XSD_POS(QWidget* owner = nullptr);
  // Opens on sale DocId (the number is in the number box before the window is created).
  static TFormXS_XSD_POS* CreateForDoc(QWidget* owner, const QString& docId);
  ~TFormXS_XSD_POS() override;

  CounterSale& sale() { return *m_sale; }
  CustomerDisplay& display() { return m_display; }

  // Controls of the sale beside the shared ones of CounterWindow.
  QToolButton* tbCL = nullptr;
  QCheckBox* cbSound = nullptr;
  QCheckBox* cbSearchFast = nullptr;
  QLabel* lbQDYS = nullptr;
  QLabel* lbQDSK = nullptr;
  QLabel* lbQDZL = nullptr;
  QPushButton* btLD = nullptr;
  QPushButton* btGD = nullptr;
  QPushButton* btTD = nullptr;
  QPushButton* btDY = nullptr;
  QPushButton* btJS = nullptr;
  QPushButton* btTC = nullptr;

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
  void GetPrintFormat() override;
  bool PrintSale();
  const CounterPrintFormat& printFormat() const { return m_print; }
  // The scale's bytes from a source of the caller (tests, another line).
  void attachScale(ScaleSource* source);
  bool scaleOpen() const { return m_scaleOpen; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool runOwnCommand(int command) override;
  QWidget* commitButton() const override;
  void setOwnState(bool open, bool committed) override;
  void FormCreate() override;

 private:
  TFormXS_XSD_POS(std::unique_ptr<CounterSale> sale, QWidget* owner);
  void buildUi();
  void buildColumns();
  void openScale();

  std::unique_ptr<CounterSale> m_sale;
  CustomerDisplay m_display;
  CounterPrintFormat m_print;
  ScaleReader m_scale;
  SerialScale* m_serialScale = nullptr;
  bool m_scaleOpen = false;
  bool m_closed = false;
};

}  // namespace jxc
