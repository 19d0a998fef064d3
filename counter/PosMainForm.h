#pragma once
// The counter program's main window: eight numbered buttons over a background picture and a
// status bar of four panels. Every button runs its rights test first; the digits 0..7 on
// the main row or the keypad act as the buttons, Esc closes, Ctrl+Alt+L locks the screen.
// Rules in counter/PosMainRules.h.
#include <QDialog>
#include <QList>
#include <memory>

#include "counter/PosMainRules.h"

class QLabel;
class QMenu;
class QAction;
class QPushButton;
class QStatusBar;

namespace jxc {

class PickerKeyFilter;

class TFormPosMain : public QDialog {
  Q_OBJECT

 public:
  explicit TFormPosMain(QWidget* owner = nullptr);
  ~TFormPosMain() override;

  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QPushButton* BitBtn3 = nullptr;
  QPushButton* BitBtn4 = nullptr;
  QPushButton* BitBtn5 = nullptr;
  QPushButton* BitBtn6 = nullptr;
  QPushButton* BitBtn7 = nullptr;
  QPushButton* BitBtn0 = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QList<QLabel*> panels;  // the four status panels
  QMenu* PopupMenu1 = nullptr;
  QAction* MXB_DJ = nullptr;  // "单据明细表(&D)"
  QAction* MXB_SP = nullptr;  // "商品明细表(&S)"

  // Button N as clicked (rights test included); 0 closes the window.
  void RunButton(int number);
  void ShowStartInfo();

 public slots:
  void MXB_DJClick();
  void MXB_SPClick();

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  bool keyDown(QKeyEvent* e);
  void runFactory(const QString& item, const QString& windowName);
  void handover(const QString& windowName);

  std::unique_ptr<PickerKeyFilter> m_keys;
};

// After the login: the main window, modal, then the shutdown steps of the counter program
// (log row "退出系统(前台)", the updater hand-off keys, CloseAllData; no updater is started).
// An error escaping the window is shown by the application's guard, not swallowed.
void RunPosMainWindow();

}  // namespace jxc
