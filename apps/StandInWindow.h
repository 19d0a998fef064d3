#pragma once
// A plain window shown after the login until the main window arrives: it names the
// account set and the operator, and runs the shutdown steps when it closes.
#include <QMainWindow>

namespace jxc {

class StandInWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit StandInWindow(QWidget* parent = nullptr);

  // Caption: title, " ", version, " － ", company name.
  static QString MainCaption();

 protected:
  void showEvent(QShowEvent* ev) override;
  void closeEvent(QCloseEvent* ev) override;

 private:
  bool m_logged = false;
  bool m_closed = false;
};

}  // namespace jxc
