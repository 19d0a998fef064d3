#pragma once
// The controls of this computer's counter settings, shared by the back office's options
// dialog and the counter program's settings dialog: the input method, the default payment
// method with its name, and the group boxes "个性配置", "钱箱配置", "顾显配置",
// "磁卡.IC卡读写器配置" and "电子秤配置". Each dialog lays the pieces out itself. The list
// boxes are editable: whatever text stands in a box is what is read back.
#include <QString>

#include "core/app/DeviceSettings.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace jxc {

class Database;

class DeviceSettingsBoxes {
 public:
  // Creates every control as a child of Parent; the drawer test button gets TestButtonName.
  DeviceSettingsBoxes(QWidget* parent, const QString& testButtonName);

  QComboBox* ComboBox_SRF = nullptr;
  QComboBox* DBLookupComboboxEh_JSFS = nullptr;  // code in the item data, name beside it
  QLabel* Label_JSFS = nullptr;

  QGroupBox* own = nullptr;  // 个性配置
  QCheckBox* CheckBox_DH = nullptr;
  QCheckBox* CheckBox_QX = nullptr;
  QCheckBox* CheckBox_DY = nullptr;
  QCheckBox* CheckBox_LJ = nullptr;
  QCheckBox* CheckBox_BX = nullptr;

  QGroupBox* drawer = nullptr;  // 钱箱配置
  QComboBox* ComboBox_QXFS = nullptr;
  QComboBox* ComboBox_QXBTL = nullptr;
  QComboBox* ComboBox_QXSTR = nullptr;
  QPushButton* testButton = nullptr;

  QGroupBox* display = nullptr;  // 顾显配置
  QComboBox* ComboBox_GXType = nullptr;
  QComboBox* ComboBox_GXPort = nullptr;

  QGroupBox* card = nullptr;  // 磁卡.IC卡读写器配置
  QComboBox* ComboBox_CardType = nullptr;
  QComboBox* ComboBox_CardPort = nullptr;

  QGroupBox* scale = nullptr;  // 电子秤配置
  QComboBox* ComboBox_DZC_DK = nullptr;
  QComboBox* ComboBox_DZC_BTL = nullptr;

  // Lists "select * from BM_JSFS where QY_FLAG='T' order by BM" into the payment box (a
  // database error leaves it empty).
  void FillPaymentMethods(Database& db);
  // Shows the values (the payment method chosen by its code, its name beside it).
  void Show(const CounterDeviceSettings& s);
  // What the boxes hold now.
  CounterDeviceSettings Read() const;

 private:
  void showPaymentName();
};

// An editable list box named Name offering Items.
QComboBox* NewChoiceBox(QWidget* parent, const QString& name, const QStringList& items);

}  // namespace jxc
