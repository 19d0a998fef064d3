#pragma once
// The code picker "<<title>>选择": every row of a simple code table (makers, brands,
// units, ...) in an editable grid with a client-side filter; a document takes the chosen
// code and name, and the table can be kept on the spot.
#include <memory>

#include "core/ui/DialogParts.h"
#include "master/CodePicker.h"

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc {

class DataGrid;
class TNavigatorBar;
class PickerKeyFilter;

class TFormChoiceCode : public LeaveCheckedDialog {
  Q_OBJECT

 public:
  static TFormChoiceCode* CreateForTable(QWidget* owner, const QString& title, const QString& table,
                                         const QString& filterText);
  ~TFormChoiceCode() override;

  CodePicker& logic() { return *m_logic; }
  QString ResultCode() const { return m_logic->resultCode; }
  QString ResultName() const { return m_logic->resultName; }

  TNavigatorBar* DBNavigator1;
  QComboBox* ComboBox_Filter;
  QLineEdit* Edit_Filter;
  QPushButton* tbSave;
  QPushButton* tbChoose;
  QPushButton* tbJP;
  QPushButton* tbExit;
  DataGrid* DBGrid1;
  QLabel* StatusBar1;
  QCheckBox* CheckBox_DblClick;

 public slots:
  void tbSaveClick();
  void tbChooseClick();
  void tbJPClick();

 protected:
  bool mayLeave() override;

 private:
  TFormChoiceCode(QWidget* owner, const QString& title, const QString& table,
                  const QString& filterText);
  bool onKey(QWidget* receiver, QKeyEvent* key);

  std::unique_ptr<CodePicker> m_logic;
  PickerKeyFilter* m_keys = nullptr;
};

}  // namespace jxc
