#pragma once
// The hung-sale picker ("提单"): the saved, unaudited sales-out documents of a period, with
// a quick filter; the chosen number is SelectedID after the dialog returned OK.
#include <QDialog>

#include "core/db/DataSet.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolButton;

namespace jxc {

class DataGrid;

class TFormXS_TD : public QDialog {
  Q_OBJECT

 public:
  explicit TFormXS_TD(QWidget* owner = nullptr);
  ~TFormXS_TD() override;

  QString SelectedID;
  DataSet SQL_ZB;

  QComboBox* ComboBox_sd = nullptr;
  QDateEdit* DateEdit1 = nullptr;
  QDateEdit* DateEdit2 = nullptr;
  QCheckBox* CheckBox_CZY = nullptr;
  QCheckBox* CheckBox_CK = nullptr;
  QComboBox* ComboBox_FilterItems = nullptr;
  QLineEdit* Edit_FilterContent = nullptr;
  DataGrid* DBGridEh1 = nullptr;
  QToolButton* tbHZ = nullptr;
  QToolButton* tbChoice = nullptr;
  QToolButton* tbExit = nullptr;

  void tbHZClick();
  void tbChoiceClick();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void done(int result) override;

 private:
  void applyFilter();
};

}  // namespace jxc
