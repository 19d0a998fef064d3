/*
 * Lays out the shared device boxes in a dialog and connects them to the saving rules and the
 * drawer test. The constructor fills the payment methods, then shows the stored settings; saving
 * reads the boxes back and leaves the dialog open. Leaving through done reloads the system
 * settings, which is what makes saved values count and tested ones vanish.
 */
#include "counter/SetupPosCSForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/DMForm.h"
#include "core/app/SystemSettings.h"
#include "core/base/LoginState.h"
#include "core/devices/CashDrawer.h"
#include "core/ui/HotKeys.h"
#include "counter/SetupPosCS.h"
#include "master/PickerParts.h"

namespace jxc {

TFormSetupPosCS::TFormSetupPosCS(QWidget* owner)
    : QDialog(owner),
      m_boxes(std::make_unique<DeviceSettingsBoxes>(this, QStringLiteral("BitBtn_Test"))) {
  setObjectName(QStringLiteral("FormSetupPosCS"));
  setWindowTitle(QStringLiteral("参数配置"));
  DeviceSettingsBoxes& b = *m_boxes;
  // The boxes create the test button; the form keeps a second pointer to it and adds no button of
  // its own.
  BitBtn_Test = b.testButton;

  b.ComboBox_SRF->setMinimumWidth(200);
  b.DBLookupComboboxEh_JSFS->setMinimumWidth(200);
  auto* root = new QVBoxLayout(this);
  auto* top = new QGridLayout;
  top->addWidget(new QLabel(QStringLiteral("汉字输入法："), this), 0, 0);
  top->addWidget(b.ComboBox_SRF, 0, 1);
  top->addWidget(new QLabel(QStringLiteral("结算方式："), this), 1, 0);
  top->addWidget(b.DBLookupComboboxEh_JSFS, 1, 1);
  top->addWidget(b.Label_JSFS, 1, 2);
  top->setColumnStretch(2, 1);
  root->addLayout(top);
  auto* groups = new QGridLayout;
  groups->addWidget(b.own, 0, 0);
  groups->addWidget(b.drawer, 0, 1);
  groups->addWidget(b.display, 1, 0);
  groups->addWidget(b.card, 1, 1);
  groups->addWidget(b.scale, 2, 0);
  root->addLayout(groups);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  BitBtn1 = new QPushButton(QStringLiteral("保存[&O]"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  // Without this, QDialog could let Enter click the button instead of moving on to the next
  // control.
  BitBtn1->setAutoDefault(false);
  BitBtn2 = new QPushButton(QStringLiteral("退出[&E]"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  BitBtn2->setAutoDefault(false);
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  root->addLayout(buttons);

  connect(BitBtn1, &QPushButton::clicked, this, &TFormSetupPosCS::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  connect(BitBtn_Test, &QPushButton::clicked, this, &TFormSetupPosCS::BitBtn_TestClick);
  // Enter moves to the next control, as in every dialog of the counter.
  m_keys = std::make_unique<PickerKeyFilter>(this, [this](QWidget* receiver, QKeyEvent* e) {
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) return false;
    int key = e->key();
    return EnterAsTab(this, receiver, &key, 0);
  });

  // The list is filled before Show so that the stored payment method has an entry to match.
  b.FillPaymentMethods(DM().MainConnection);
  b.Show(ReadCounterDeviceSettings(Pub_DefaultIni));
}

TFormSetupPosCS::~TFormSetupPosCS() = default;

void TFormSetupPosCS::BitBtn1Click() { SavePosSettings(Pub_DefaultIni, m_boxes->Read()); }

void TFormSetupPosCS::BitBtn_TestClick() {
  const DeviceSettingsBoxes& b = *m_boxes;
  // The test takes the texts now in the boxes, so a drawer can be tried before anything is saved.
  TestCashDrawer(b.ComboBox_QXFS->currentText(), b.ComboBox_QXBTL->currentText(),
                 b.ComboBox_QXSTR->currentText());
}

void TFormSetupPosCS::done(int r) {
  // Whatever was saved takes effect now, and a drawer test's values are dropped.
  if (!m_closed) {
    // Set before the reload, so a second call of done closes without loading the settings again.
    m_closed = true;
    LoadSystemSettings();
  }
  QDialog::done(r);
}

}  // namespace jxc
