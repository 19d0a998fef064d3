/*
 * Declares a dialog that joins three things: public pointers to its widgets, an AccountSetOptions
 * object it owns by value, and a private DeviceSettingsBoxes helper. Outside code can reach the
 * widgets, the options object through logic(), and the click handlers as slots. Page building,
 * filling and copying back to the options object are private steps.
 */
#pragma once
// "账套选项": the options of the current account set (GG_XTBL, GG_TB_XS) and this
// computer's settings in Default.ini. Rules in maintenance/AccountSetOptions.h.
#include <QDialog>
#include <memory>

#include "maintenance/AccountSetOptions.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace jxc {

// Only forward-declared, so this header can hold a pointer to it but cannot create or delete one.
class DeviceSettingsBoxes;

class TFormZT_Option : public QDialog {
  Q_OBJECT

 public:
  explicit TFormZT_Option(QWidget* owner = nullptr);
  // Has to be defined in the source file: the unique_ptr needs the complete DeviceSettingsBoxes
  // type to delete it, and here that type is incomplete.
  ~TFormZT_Option() override;

  // Hands out the dialog's own object, not a copy. Changes made through it act on this dialog, and
  // the reference must not outlive it.
  AccountSetOptions& logic() { return m_logic; }

  // These raw pointers are null until assigned and do not own their widgets.
  QToolButton* tbSave = nullptr;
  QToolButton* tbExit = nullptr;
  QTabWidget* PageControl1 = nullptr;
  // 常规
  QLineEdit* DBEdit_DWMC = nullptr;
  QLineEdit* DBEdit_DWJC = nullptr;
  QLineEdit* DBEdit_DZ = nullptr;
  QLineEdit* DBEdit_DH = nullptr;
  QComboBox* ComboBox_SRF = nullptr;
  QComboBox* DBLookupComboboxEh_JSFS = nullptr;
  QLabel* Label_JSFS = nullptr;
  QLineEdit* DBEdit_KH = nullptr;
  QPushButton* btKH = nullptr;
  QLabel* Label_KH = nullptr;
  QLineEdit* DBEdit_GHS = nullptr;
  QPushButton* btGHS = nullptr;
  QLabel* Label_GHS = nullptr;
  QLineEdit* Edit_CodeBar = nullptr;
  QPushButton* Image1 = nullptr;
  // 前台
  QCheckBox* CheckBox_DH = nullptr;
  QCheckBox* CheckBox_QX = nullptr;
  QCheckBox* CheckBox_DY = nullptr;
  QCheckBox* CheckBox_LJ = nullptr;
  QCheckBox* CheckBox_BX = nullptr;
  QComboBox* ComboBox_QXFS = nullptr;
  QComboBox* ComboBox_QXBTL = nullptr;
  QComboBox* ComboBox_QXSTR = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QComboBox* ComboBox_GXType = nullptr;
  QComboBox* ComboBox_GXPort = nullptr;
  QComboBox* ComboBox_CardType = nullptr;
  QComboBox* ComboBox_CardPort = nullptr;
  QLineEdit* DBEdit_AdvWord = nullptr;
  QFontComboBox* ComboBox_FontName = nullptr;
  QSpinBox* DBEdit_FontSize = nullptr;
  QComboBox* ColorBox_FontColor = nullptr;
  QComboBox* ComboBox_DZC_DK = nullptr;
  QComboBox* ComboBox_DZC_BTL = nullptr;
  // 小数位
  QTableWidget* DBGridEh_XS = nullptr;
  // 其它
  QDoubleSpinBox* DBEdit_JF = nullptr;
  QCheckBox* DBCheckBox_ALLOW_FKC = nullptr;
  QCheckBox* DBCheckBox_TS_AUTO = nullptr;
  QCheckBox* DBCheckBox_BJ_AUTO = nullptr;
  QSpinBox* DBEdit_BJ_DATE = nullptr;
  QCheckBox* DBCheckBox_QCDZ_QY = nullptr;
  QDoubleSpinBox* DBEdit_QCDZ_BL = nullptr;
  // A QButtonGroup is no widget: it has no place in a layout and only ties buttons together.
  QButtonGroup* RadioGroup_JD = nullptr;
  QButtonGroup* RadioGroup_FS = nullptr;

  // The values of the controls as they would be saved.
  IniOptions iniFromControls() const;

 public slots:
  // The slots take no arguments, so they fit clicked(bool) and can also be called directly.
  void tbSaveClick();
  void BitBtn1Click();
  void Image1Click();
  void btGHSClick();
  void btKHClick();

 protected:
  void keyPressEvent(QKeyEvent* ev) override;

 private:
  QWidget* buildGeneralPage();
  QWidget* buildCounterPage();
  QWidget* buildDecimalsPage();
  QWidget* buildOtherPage();
  void fill();
  void partnerTyped(const QString& kind);
  void updatePreview();
  void toLogic();

  // Members are destroyed in reverse order, so m_devices goes before m_logic.
  AccountSetOptions m_logic;
  std::unique_ptr<DeviceSettingsBoxes> m_devices;
  bool m_filling = false;
  bool m_fontChosen = false;
};

}  // namespace jxc
