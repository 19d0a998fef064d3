#pragma once
// Pieces the small dialogs are built from, so they look and behave alike.
#include <QDialog>
#include <QString>
#include <initializer_list>

class QEvent;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace jxc {

class DataSet;
class Database;

// A password box: at most 12 characters, shown hidden.
QLineEdit* NewPasswordBox(QWidget* parent, const QString& objectName);

// Lays out `form` above a right-aligned row "确定[&O]" (btOK) / "退出[&E]" (btExit); the
// exit button rejects the dialog. Neither button is an auto default, so Enter in a box
// stays with the dialog's own key handling. The caller connects OK.
void LayOutOkExitDialog(QDialog* dlg, QFormLayout* form, QPushButton** ok, QPushButton** exit);

// Return or Enter pressed.
bool IsEnterKeyPress(const QEvent* ev);

// A dialog that asks before it goes: Esc, the close button and reject() all leave only
// when mayLeave() says so.
class LeaveCheckedDialog : public QDialog {
 public:
  using QDialog::QDialog;
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* e) override;
  virtual bool mayLeave() = 0;  // false: stays open
};

// One table a data set is written back to, keyed by KeyFields ("CZYBM;BBName").
struct SaveTarget {
  DataSet* data;
  QString table;
  QString keyFields;
};

// Posts pending edits, writes every target in one transaction and tells the user
// "保存成功！" or "保存失败！原因：…" (error icon); after a failure every change stays pending.
bool SaveAndReport(Database& db, std::initializer_list<SaveTarget> targets);

}  // namespace jxc
