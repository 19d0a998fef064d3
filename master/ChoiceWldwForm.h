#pragma once
// The partner picker "<<往来单位>>选择": one kind of partners (suppliers, members or
// ordinary customers) in a paged, filtered, editable grid; a document takes the chosen
// partner's code and name, and a new customer can be added on the spot.
//
//   TFormChoiceWldw* dlg = TFormChoiceWldw::CreateForKind(owner, "KH");
//   if (dlg->exec() == QDialog::Accepted) { code = dlg->ResultCode(); ... }
//   delete dlg;
#include <memory>

#include "core/ui/DialogParts.h"
#include "master/PartnerPicker.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace jxc {

class DataGrid;
class TNavigatorBar;
class TPagingFooter;
class PickerKeyFilter;

class TFormChoiceWldw : public LeaveCheckedDialog {
  Q_OBJECT

 public:
  static TFormChoiceWldw* CreateForKind(QWidget* owner, const QString& kind);
  ~TFormChoiceWldw() override;

  PartnerPicker& logic() { return *m_logic; }
  QString ResultCode() const { return m_logic->resultCode; }
  QString ResultName() const { return m_logic->resultName; }

  TNavigatorBar* DBNavigator1;
  QComboBox* ComboBox_Filter;
  QLineEdit* Edit_Filter;
  QRadioButton* RadioButton_GHS;
  QRadioButton* RadioButton_HY;
  QRadioButton* RadioButton_KH;
  QPushButton* tbSave;
  QPushButton* tbChoose;
  QPushButton* tbJP;
  QPushButton* tbColumns;
  QPushButton* tbHotKey;
  QPushButton* tbExit;
  DataGrid* DBGrid1;
  TPagingFooter* Panel_Page;
  QCheckBox* CheckBox_DblClick;

 public slots:
  void tbSaveClick();
  void tbChooseClick();
  void tbJPClick();
  void tbColumnsClick();
  void tbHotKeyClick();

 protected:
  bool mayLeave() override;

 private:
  TFormChoiceWldw(QWidget* owner, const QString& kind);
  void loadList();
  void showKind(const QString& kind);
  void applyPersonColumns();
  void selectKindButton();
  bool onKey(QWidget* receiver, QKeyEvent* key);

  std::unique_ptr<PartnerPicker> m_logic;
  PickerKeyFilter* m_keys = nullptr;
  bool m_switching = false;
};

}  // namespace jxc
