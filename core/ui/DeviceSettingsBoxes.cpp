/*
 * Builds the controls for the counter's settings and moves a CounterDeviceSettings into and out of
 * them. The constructor creates everything but leaves the payment box empty; FillPaymentMethods
 * loads its rows and has to run before Show, which can only select a payment code that is already
 * listed. Show and Read are mirror images, so a new setting needs a line in both. Unlike the
 * editable boxes, the payment box is a fixed list: each row carries its code and its name as item
 * data, and the label beside it is refreshed from the selected row.
 */
#include "core/ui/DeviceSettingsBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/base/LoginState.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"

namespace jxc {

namespace {
// Qt::UserRole already holds the payment code, because that is where addItem stores its data
// argument, so the name takes the next role.
constexpr int kNameRole = Qt::UserRole + 1;
}  // namespace

QComboBox* NewChoiceBox(QWidget* parent, const QString& name, const QStringList& items) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->setEditable(true);  // the lists are suggestions; typed text is kept
  // Filling an empty box selects its first item, so the edit field shows items[0] until Show or
  // the user replaces it.
  c->addItems(items);
  return c;
}

DeviceSettingsBoxes::DeviceSettingsBoxes(QWidget* parent, const QString& testButtonName) {
  ComboBox_SRF = NewChoiceBox(parent, QStringLiteral("ComboBox_SRF"), InputMethodChoices());
  DBLookupComboboxEh_JSFS = new QComboBox(parent);
  DBLookupComboboxEh_JSFS->setObjectName(QStringLiteral("DBLookupComboboxEh_JSFS"));
  DBLookupComboboxEh_JSFS->setMaxVisibleItems(12);
  DBLookupComboboxEh_JSFS->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  Label_JSFS = new QLabel(parent);
  Label_JSFS->setObjectName(QStringLiteral("Label_JSFS"));
  // The lambda keeps a plain pointer to this object, which is no QObject, so the object must stay
  // at its address for as long as the box can change its index. The label as context ends the
  // connection when the label is destroyed.
  QObject::connect(DBLookupComboboxEh_JSFS, &QComboBox::currentIndexChanged, Label_JSFS,
                   [this] { showPaymentName(); });

  own = new QGroupBox(QStringLiteral("个性配置"), parent);
  auto* ol = new QVBoxLayout(own);
  // Check boxes appear in the group in the order of the calls below, since each call appends to
  // the layout.
  auto check = [&](const QString& name, const QString& text) {
    auto* c = new QCheckBox(text, own);
    c->setObjectName(name);
    ol->addWidget(c);
    return c;
  };
  CheckBox_DH = check(QStringLiteral("CheckBox_DH"), QStringLiteral("自动新增单号"));
  CheckBox_QX = check(QStringLiteral("CheckBox_QX"), QStringLiteral("自动弹出钱箱"));
  CheckBox_DY = check(QStringLiteral("CheckBox_DY"), QStringLiteral("自动打印小票"));
  CheckBox_LJ = check(QStringLiteral("CheckBox_LJ"), QStringLiteral("相同商品自动累加"));
  CheckBox_BX = check(QStringLiteral("CheckBox_BX"), QStringLiteral("营业员必选"));

  drawer = new QGroupBox(QStringLiteral("钱箱配置"), parent);
  auto* df = new QFormLayout(drawer);
  ComboBox_QXFS = NewChoiceBox(drawer, QStringLiteral("ComboBox_QXFS"), DrawerRoutes());
  ComboBox_QXBTL = NewChoiceBox(drawer, QStringLiteral("ComboBox_QXBTL"), BaudRates());
  ComboBox_QXSTR = NewChoiceBox(drawer, QStringLiteral("ComboBox_QXSTR"), DrawerPulseItems());
  testButton = new QPushButton(QStringLiteral("测试钱箱"), drawer);
  testButton->setObjectName(testButtonName);
  // Buttons in a QDialog are auto default unless told otherwise; without this, Enter pressed in a
  // field could trigger the drawer test.
  testButton->setAutoDefault(false);
  df->addRow(QStringLiteral("弹出方式(端口)："), ComboBox_QXFS);
  df->addRow(QStringLiteral("波特率："), ComboBox_QXBTL);
  df->addRow(QStringLiteral("控 制 符(指令)："), ComboBox_QXSTR);
  df->addRow(QString(), testButton);

  display = new QGroupBox(QStringLiteral("顾显配置"), parent);
  auto* pf = new QFormLayout(display);
  // The blank entry put in front makes the box start out empty and lets the user choose no device.
  // The baud rate boxes get no such entry here and start on their first rate.
  ComboBox_GXType = NewChoiceBox(display, QStringLiteral("ComboBox_GXType"),
                                 QStringList{QString()} + DisplayModels());
  ComboBox_GXPort = NewChoiceBox(display, QStringLiteral("ComboBox_GXPort"),
                                 QStringList{QString()} + NumberedPorts(QStringLiteral("COM"), 8));
  pf->addRow(QStringLiteral("型号："), ComboBox_GXType);
  pf->addRow(QStringLiteral("端口："), ComboBox_GXPort);

  card = new QGroupBox(QStringLiteral("磁卡.IC卡读写器配置"), parent);
  auto* cf = new QFormLayout(card);
  ComboBox_CardType = NewChoiceBox(card, QStringLiteral("ComboBox_CardType"),
                                   QStringList{QString()} + CardReaderModelChoices());
  ComboBox_CardPort =
      NewChoiceBox(card, QStringLiteral("ComboBox_CardPort"),
                   QStringList{QString()} + NumberedPorts(QStringLiteral("COM"), 8) +
                       QStringList{QStringLiteral("USB")});
  cf->addRow(QStringLiteral("型号："), ComboBox_CardType);
  cf->addRow(QStringLiteral("端口："), ComboBox_CardPort);

  scale = new QGroupBox(QStringLiteral("电子秤配置"), parent);
  auto* sf = new QFormLayout(scale);
  ComboBox_DZC_DK = NewChoiceBox(scale, QStringLiteral("ComboBox_DZC_DK"),
                                 QStringList{QString()} + NumberedPorts(QStringLiteral("COM"), 6));
  ComboBox_DZC_BTL = NewChoiceBox(scale, QStringLiteral("ComboBox_DZC_BTL"), BaudRates());
  sf->addRow(QStringLiteral("端  口："), ComboBox_DZC_DK);
  sf->addRow(QStringLiteral("波特率："), ComboBox_DZC_BTL);
}

// The old rows are cleared before the query runs, so a failed query leaves an empty list and not a
// stale one. After a successful fill the first row is selected, but the label is not updated; Show
// has to follow to set both.
void DeviceSettingsBoxes::FillPaymentMethods(Database& db) {
  // Clearing the box and adding the first row both change the current index. Unblocked, the latter
  // would call showPaymentName before that row has its name stored.
  const QSignalBlocker block(DBLookupComboboxEh_JSFS);
  DBLookupComboboxEh_JSFS->clear();
  try {
    const QueryResult r =
        db.query(QStringLiteral("select * from BM_JSFS where QY_FLAG='T' order by BM"));
    // The select * leaves the column order to the table, so both positions are looked up by name.
    const int bm = r.columnIndex(QStringLiteral("BM")), mc = r.columnIndex(QStringLiteral("MC"));
    for (const QVariantList& row : r.rows) {
      // A row with code 01 and name ABC is displayed as "01  ABC", while its item data holds just
      // 01, the value Show searches for and Read returns.
      DBLookupComboboxEh_JSFS->addItem(
          row[bm].toString() + QStringLiteral("  ") + row[mc].toString(), row[bm]);
      // addItem accepts only one data value, so the name is attached afterwards to the row just
      // appended: with three rows in the box that is index 2.
      DBLookupComboboxEh_JSFS->setItemData(DBLookupComboboxEh_JSFS->count() - 1, row[mc],
                                           kNameRole);
    }
  } catch (const DbError&) {
  }
}

// setEditText places the stored text in the field even when the list does not offer it, so unusual
// values survive a Show and Read round trip.
void DeviceSettingsBoxes::Show(const CounterDeviceSettings& s) {
  ComboBox_SRF->setEditText(s.srf);
  ComboBox_QXFS->setEditText(s.qxfs);
  ComboBox_QXBTL->setEditText(s.qxbtl);
  ComboBox_QXSTR->setEditText(s.qxstr);
  ComboBox_GXType->setEditText(s.gxType);
  ComboBox_GXPort->setEditText(s.gxPort);
  ComboBox_CardType->setEditText(s.cardType);
  ComboBox_CardPort->setEditText(s.cardPort);
  ComboBox_DZC_DK->setEditText(s.dzcPort);
  ComboBox_DZC_BTL->setEditText(s.dzcBtl);
  CheckBox_DH->setChecked(s.dh);
  CheckBox_QX->setChecked(s.qx);
  CheckBox_DY->setChecked(s.dy);
  CheckBox_LJ->setChecked(s.lj);
  CheckBox_BX->setChecked(s.bx);
  // findData gives -1 for a code that is not listed; the box then has no selection and the label
  // is blank.
  DBLookupComboboxEh_JSFS->setCurrentIndex(DBLookupComboboxEh_JSFS->findData(s.jsfs));
  // Needed because setCurrentIndex signals only a real change. FillPaymentMethods leaves index 0
  // selected with signals blocked, so when the stored code is the first row, index 0 is set to 0
  // again, nothing is signalled and the label would keep its old text.
  showPaymentName();
}

CounterDeviceSettings DeviceSettingsBoxes::Read() const {
  CounterDeviceSettings s;
  s.srf = ComboBox_SRF->currentText();
  // The code is taken from the item data, not from the displayed text, which also contains the
  // name. Index -1 means no method is selected.
  s.jsfs = DBLookupComboboxEh_JSFS->currentIndex() < 0
               ? QString()
               : DBLookupComboboxEh_JSFS->currentData().toString();
  // For an editable box currentText is the content of the edit field, whether it was picked or
  // typed.
  s.qxfs = ComboBox_QXFS->currentText();
  s.qxbtl = ComboBox_QXBTL->currentText();
  s.qxstr = ComboBox_QXSTR->currentText();
  s.gxType = ComboBox_GXType->currentText();
  s.gxPort = ComboBox_GXPort->currentText();
  s.dzcPort = ComboBox_DZC_DK->currentText();
  s.dzcBtl = ComboBox_DZC_BTL->currentText();
  s.cardType = ComboBox_CardType->currentText();
  s.cardPort = ComboBox_CardPort->currentText();
  s.dh = CheckBox_DH->isChecked();
  s.qx = CheckBox_QX->isChecked();
  s.dy = CheckBox_DY->isChecked();
  s.lj = CheckBox_LJ->isChecked();
  s.bx = CheckBox_BX->isChecked();
  return s;
}

// Runs on each signalled index change and at the end of Show; without a selection it clears the
// label.
void DeviceSettingsBoxes::showPaymentName() {
  const int i = DBLookupComboboxEh_JSFS->currentIndex();
  Label_JSFS->setText(i < 0 ? QString()
                            : DBLookupComboboxEh_JSFS->itemData(i, kNameRole).toString());
}

}  // namespace jxc
