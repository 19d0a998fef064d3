#pragma once
// "参数配置": this computer's counter devices and counter flags, edited in the counter
// program. Rules in counter/SetupPosCS.h; the controls are the shared device boxes.
#include <QDialog>
#include <memory>

#include "core/ui/DeviceSettingsBoxes.h"

class QPushButton;

namespace jxc {

class PickerKeyFilter;

class TFormSetupPosCS : public QDialog {
  Q_OBJECT

 public:
  explicit TFormSetupPosCS(QWidget* owner = nullptr);
  ~TFormSetupPosCS() override;

  DeviceSettingsBoxes& boxes() { return *m_boxes; }
  QPushButton* BitBtn1 = nullptr;  // 保存[&O]
  QPushButton* BitBtn2 = nullptr;  // 退出[&E]
  QPushButton* BitBtn_Test = nullptr;

 public slots:
  void BitBtn1Click();
  void BitBtn_TestClick();

 protected:
  void done(int r) override;

 private:
  std::unique_ptr<DeviceSettingsBoxes> m_boxes;
  std::unique_ptr<PickerKeyFilter> m_keys;
  bool m_closed = false;
};

}  // namespace jxc
