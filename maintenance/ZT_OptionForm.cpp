/*
 * Edits the options of an account set on four tabs. m_logic holds the set's values by column name
 * and the decimal places by row, Pub_DefaultIni holds the ini options, and m_devices supplies the
 * device controls that the pages only place. The constructor builds the pages, connects the
 * signals, opens m_logic and calls fill; saving goes the other way, through toLogic and
 * iniFromControls into m_logic.Save. m_filling is set while code loads values, so that handlers
 * don't take them for the user's input.
 */
#include "maintenance/ZT_OptionForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app/DMForm.h"
#include "core/app/Pickers.h"
#include "core/app/SystemSettings.h"
#include "core/base/FlagGuard.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/devices/CashDrawer.h"
#include "core/settings/ProgramFolder.h"
#include "core/ui/DeviceSettingsBoxes.h"

namespace jxc {

namespace {

QString flag(bool on) { return on ? QStringLiteral("T") : QStringLiteral("F"); }

// Serves as caption and as stored value of the colour list, so a changed spelling would no longer
// match what is already stored under Adv_FontColor. fill adds an entry when the stored colour is
// not among these.
const QStringList kColorNames = {
    "clBlack",  "clMaroon", "clGreen", "clOlive",  "clNavy", "clPurple",  "clTeal", "clGray",
    "clSilver", "clRed",    "clLime",  "clYellow", "clBlue", "clFuchsia", "clAqua", "clWhite"};

}  // namespace

// The order matters: m_devices is made before the pages take controls from it, the pages before
// connect needs their pointers, and m_logic is opened before fill reads it. If Open fails, the
// reason is shown and the dialog still comes up with whatever m_logic returns.
TFormZT_Option::TFormZT_Option(QWidget* owner)
    : QDialog(owner),
      m_logic(DM().MainConnection),
      m_devices(std::make_unique<DeviceSettingsBoxes>(this, QStringLiteral("BitBtn1"))) {
  setObjectName(QStringLiteral("FormZT_Option"));
  setWindowTitle(QStringLiteral("账套选项"));
  auto* root = new QVBoxLayout(this);
  auto* bar = new QToolBar(this);
  tbSave = new QToolButton(bar);
  tbSave->setObjectName(QStringLiteral("tbSave"));
  tbSave->setText(QStringLiteral("保存[&S]"));
  tbExit = new QToolButton(bar);
  tbExit->setObjectName(QStringLiteral("tbExit"));
  tbExit->setText(QStringLiteral("退出[&E]"));
  bar->addWidget(tbSave);
  bar->addWidget(tbExit);
  root->addWidget(bar);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  PageControl1->addTab(buildGeneralPage(), QStringLiteral("常规"));
  PageControl1->addTab(buildCounterPage(), QStringLiteral("前台"));
  PageControl1->addTab(buildDecimalsPage(), QStringLiteral("小数位"));
  PageControl1->addTab(buildOtherPage(), QStringLiteral("其它"));
  root->addWidget(PageControl1);

  connect(tbSave, &QToolButton::clicked, this, &TFormZT_Option::tbSaveClick);
  connect(tbExit, &QToolButton::clicked, this, &QDialog::reject);
  connect(BitBtn1, &QPushButton::clicked, this, &TFormZT_Option::BitBtn1Click);
  connect(Image1, &QPushButton::clicked, this, &TFormZT_Option::Image1Click);
  connect(btGHS, &QPushButton::clicked, this, &TFormZT_Option::btGHSClick);
  connect(btKH, &QPushButton::clicked, this, &TFormZT_Option::btKHClick);
  // editingFinished comes on Enter and on loss of focus, not on each key, so the lookup does not
  // run at every letter.
  connect(DBEdit_GHS, &QLineEdit::editingFinished, this,
          [this] { partnerTyped(QStringLiteral("GHS")); });
  connect(DBEdit_KH, &QLineEdit::editingFinished, this,
          [this] { partnerTyped(QStringLiteral("KH")); });
  // Only a change made outside fill counts as the user's choice; toLogic stores the font name on
  // that condition.
  connect(ComboBox_FontName, &QFontComboBox::currentFontChanged, this, [this] {
    if (!m_filling) m_fontChosen = true;
    updatePreview();
  });
  connect(DBEdit_FontSize, &QSpinBox::valueChanged, this, [this] { updatePreview(); });
  connect(ColorBox_FontColor, &QComboBox::currentIndexChanged, this, [this] { updatePreview(); });
  // Only column 1 takes input, and the row number is the index into decimals(). When SetDecimals
  // refuses the text, the cell gets the held value back, with m_filling set because setText raises
  // cellChanged again.
  connect(DBGridEh_XS, &QTableWidget::cellChanged, this, [this](int row, int col) {
    if (m_filling || col != 1) return;
    QTableWidgetItem* it = DBGridEh_XS->item(row, col);
    const QString typed = it ? it->text() : QString();
    if (!m_logic.SetDecimals(row, typed)) {
      const QVariant v = m_logic.decimals()[row].xsw;
      FlagGuard fillingGuard(m_filling, true);
      it->setText(v.isNull() ? QString() : v.toString());
    }
  });

  QString why;
  if (!m_logic.Open(&why)) ShowFailure(QStringLiteral("打开账套选项"), why, this);
  fill();
  PageControl1->setCurrentIndex(0);
  resize(640, 520);
}

TFormZT_Option::~TFormZT_Option() = default;

QWidget* TFormZT_Option::buildGeneralPage() {
  auto* page = new QWidget(this);
  auto* l = new QVBoxLayout(page);
  auto* unit = new QGroupBox(QStringLiteral("本单位"), page);
  auto* f = new QFormLayout(unit);
  auto edit = [&](const QString& name, int max) {
    auto* e = new QLineEdit(unit);
    e->setObjectName(name);
    e->setMaxLength(max);
    return e;
  };
  DBEdit_DWMC = edit(QStringLiteral("DBEdit_DWMC"), 60);
  DBEdit_DWJC = edit(QStringLiteral("DBEdit_DWJC"), 30);
  DBEdit_DZ = edit(QStringLiteral("DBEdit_DZ"), 60);
  DBEdit_DH = edit(QStringLiteral("DBEdit_DH"), 20);
  f->addRow(QStringLiteral("全称："), DBEdit_DWMC);
  f->addRow(QStringLiteral("简称："), DBEdit_DWJC);
  f->addRow(QStringLiteral("地址："), DBEdit_DZ);
  f->addRow(QStringLiteral("电话："), DBEdit_DH);
  l->addWidget(unit);

  auto* defs = new QGroupBox(QStringLiteral("默认值"), page);
  auto* g = new QGridLayout(defs);
  ComboBox_SRF = m_devices->ComboBox_SRF;
  DBLookupComboboxEh_JSFS = m_devices->DBLookupComboboxEh_JSFS;
  Label_JSFS = m_devices->Label_JSFS;
  // Makes the edit, button and name label of one partner row and hands them back through pointers
  // to the members, so both rows are built alike. autoDefault is off because Enter could otherwise
  // press the button instead of moving on through keyPressEvent.
  auto partner = [&](const QString& editName, const QString& btName, QLineEdit** e, QPushButton** b,
                     QLabel** n) {
    *e = new QLineEdit(defs);
    (*e)->setObjectName(editName);
    (*e)->setMaxLength(15);
    *b = new QPushButton(QStringLiteral("..."), defs);
    (*b)->setObjectName(btName);
    (*b)->setFixedWidth(28);
    (*b)->setAutoDefault(false);
    *n = new QLabel(defs);
  };
  partner(QStringLiteral("DBEdit_KH"), QStringLiteral("btKH"), &DBEdit_KH, &btKH, &Label_KH);
  partner(QStringLiteral("DBEdit_GHS"), QStringLiteral("btGHS"), &DBEdit_GHS, &btGHS, &Label_GHS);
  Edit_CodeBar = new QLineEdit(defs);
  Edit_CodeBar->setObjectName(QStringLiteral("Edit_CodeBar"));
  Image1 = new QPushButton(QStringLiteral("浏览..."), defs);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  Image1->setAutoDefault(false);
  g->addWidget(new QLabel(QStringLiteral("汉字输入法："), defs), 0, 0);
  g->addWidget(ComboBox_SRF, 0, 1, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("结算方式："), defs), 1, 0);
  g->addWidget(DBLookupComboboxEh_JSFS, 1, 1, 1, 2);
  g->addWidget(Label_JSFS, 1, 3);
  g->addWidget(new QLabel(QStringLiteral("客  户："), defs), 2, 0);
  g->addWidget(DBEdit_KH, 2, 1);
  g->addWidget(btKH, 2, 2);
  g->addWidget(Label_KH, 2, 3);
  g->addWidget(new QLabel(QStringLiteral("供货商："), defs), 3, 0);
  g->addWidget(DBEdit_GHS, 3, 1);
  g->addWidget(btGHS, 3, 2);
  g->addWidget(Label_GHS, 3, 3);
  g->addWidget(new QLabel(QStringLiteral("商品条码库文件："), defs), 4, 0);
  g->addWidget(Edit_CodeBar, 4, 1, 1, 2);
  g->addWidget(Image1, 4, 3, Qt::AlignLeft);
  g->setColumnStretch(3, 1);
  l->addWidget(defs);
  l->addStretch();
  return page;
}

QWidget* TFormZT_Option::buildCounterPage() {
  auto* page = new QWidget(this);
  auto* g = new QGridLayout(page);
  // The members set here are second pointers to controls made by m_devices, and adding its five
  // boxes to the layout moves them onto this page. BitBtn1 has to be set before the constructor
  // connects it.
  const DeviceSettingsBoxes& d = *m_devices;
  CheckBox_DH = d.CheckBox_DH;
  CheckBox_QX = d.CheckBox_QX;
  CheckBox_DY = d.CheckBox_DY;
  CheckBox_LJ = d.CheckBox_LJ;
  CheckBox_BX = d.CheckBox_BX;
  ComboBox_QXFS = d.ComboBox_QXFS;
  ComboBox_QXBTL = d.ComboBox_QXBTL;
  ComboBox_QXSTR = d.ComboBox_QXSTR;
  BitBtn1 = d.testButton;
  ComboBox_GXType = d.ComboBox_GXType;
  ComboBox_GXPort = d.ComboBox_GXPort;
  ComboBox_CardType = d.ComboBox_CardType;
  ComboBox_CardPort = d.ComboBox_CardPort;
  ComboBox_DZC_DK = d.ComboBox_DZC_DK;
  ComboBox_DZC_BTL = d.ComboBox_DZC_BTL;
  g->addWidget(d.own, 0, 0, 2, 1);
  g->addWidget(d.drawer, 0, 1);
  g->addWidget(d.display, 1, 1);
  g->addWidget(d.card, 2, 0);
  g->addWidget(d.scale, 2, 1);

  auto* adv = new QGroupBox(QStringLiteral("广告词配置"), page);
  auto* al = new QGridLayout(adv);
  DBEdit_AdvWord = new QLineEdit(adv);
  DBEdit_AdvWord->setObjectName(QStringLiteral("DBEdit_AdvWord"));
  DBEdit_AdvWord->setMaxLength(255);
  DBEdit_AdvWord->setMinimumHeight(40);
  ComboBox_FontName = new QFontComboBox(adv);
  ComboBox_FontName->setObjectName(QStringLiteral("ComboBox_FontName"));
  DBEdit_FontSize = new QSpinBox(adv);
  DBEdit_FontSize->setObjectName(QStringLiteral("DBEdit_FontSize"));
  // A value outside 6 to 72 is pulled to the nearest end: a stored size of 4 shows as 6 and is
  // saved as 6.
  DBEdit_FontSize->setRange(6, 72);
  ColorBox_FontColor = new QComboBox(adv);
  ColorBox_FontColor->setObjectName(QStringLiteral("ColorBox_FontColor"));
  for (const QString& n : kColorNames) {
    QPixmap pm(14, 14);
    pm.fill(TextToColor(n));
    ColorBox_FontColor->addItem(QIcon(pm), n, n);
  }
  al->addWidget(DBEdit_AdvWord, 0, 0, 1, 6);
  al->addWidget(new QLabel(QStringLiteral("字体："), adv), 1, 0);
  al->addWidget(ComboBox_FontName, 1, 1);
  al->addWidget(new QLabel(QStringLiteral("大小："), adv), 1, 2);
  al->addWidget(DBEdit_FontSize, 1, 3);
  al->addWidget(new QLabel(QStringLiteral("颜色："), adv), 1, 4);
  al->addWidget(ColorBox_FontColor, 1, 5);
  g->addWidget(adv, 3, 0, 1, 2);
  g->setRowStretch(4, 1);
  return page;
}

// Makes the empty grid only. The rows come from fill, because m_logic is not open yet when the
// pages are built.
QWidget* TFormZT_Option::buildDecimalsPage() {
  auto* page = new QWidget(this);
  auto* l = new QVBoxLayout(page);
  DBGridEh_XS = new QTableWidget(page);
  DBGridEh_XS->setObjectName(QStringLiteral("DBGridEh_XS"));
  DBGridEh_XS->setColumnCount(2);
  DBGridEh_XS->setHorizontalHeaderLabels(
      {QStringLiteral("项目"), QStringLiteral("保留小数位位数")});
  DBGridEh_XS->horizontalHeader()->setStretchLastSection(true);
  DBGridEh_XS->setColumnWidth(0, 200);
  l->addWidget(DBGridEh_XS);
  return page;
}

QWidget* TFormZT_Option::buildOtherPage() {
  auto* page = new QWidget(this);
  auto* l = new QVBoxLayout(page);
  auto* jf = new QHBoxLayout();
  DBEdit_JF = new QDoubleSpinBox(page);
  DBEdit_JF->setObjectName(QStringLiteral("DBEdit_JF"));
  DBEdit_JF->setRange(0, 9999999999.0);
  DBEdit_JF->setDecimals(2);
  jf->addWidget(new QLabel(QStringLiteral("会员每累计消费："), page));
  jf->addWidget(DBEdit_JF);
  jf->addWidget(new QLabel(QStringLiteral("元,积1分"), page));
  jf->addStretch();
  l->addLayout(jf);
  DBCheckBox_ALLOW_FKC = new QCheckBox(QStringLiteral("允许负库存"), page);
  DBCheckBox_ALLOW_FKC->setObjectName(QStringLiteral("DBCheckBox_ALLOW_FKC"));
  DBCheckBox_TS_AUTO = new QCheckBox(QStringLiteral("低于成本均价销售时提示"), page);
  DBCheckBox_TS_AUTO->setObjectName(QStringLiteral("DBCheckBox_TS_AUTO"));
  l->addWidget(DBCheckBox_ALLOW_FKC);
  l->addWidget(DBCheckBox_TS_AUTO);
  auto* alarm = new QGroupBox(QStringLiteral("商品保质期报警"), page);
  auto* al = new QHBoxLayout(alarm);
  DBCheckBox_BJ_AUTO = new QCheckBox(QStringLiteral("软件打开时自动报警"), alarm);
  DBCheckBox_BJ_AUTO->setObjectName(QStringLiteral("DBCheckBox_BJ_AUTO"));
  DBEdit_BJ_DATE = new QSpinBox(alarm);
  DBEdit_BJ_DATE->setObjectName(QStringLiteral("DBEdit_BJ_DATE"));
  DBEdit_BJ_DATE->setRange(0, 36500);
  al->addWidget(DBCheckBox_BJ_AUTO);
  al->addWidget(new QLabel(QStringLiteral("离过期天数<="), alarm));
  al->addWidget(DBEdit_BJ_DATE);
  al->addStretch();
  l->addWidget(alarm);
  auto* dz = new QHBoxLayout();
  DBCheckBox_QCDZ_QY = new QCheckBox(QStringLiteral("启用全场打折，全场打折率(%)："), page);
  DBCheckBox_QCDZ_QY->setObjectName(QStringLiteral("DBCheckBox_QCDZ_QY"));
  DBEdit_QCDZ_BL = new QDoubleSpinBox(page);
  DBEdit_QCDZ_BL->setObjectName(QStringLiteral("DBEdit_QCDZ_BL"));
  DBEdit_QCDZ_BL->setRange(0, 100);
  DBEdit_QCDZ_BL->setDecimals(2);
  dz->addWidget(DBCheckBox_QCDZ_QY);
  dz->addWidget(DBEdit_QCDZ_BL);
  dz->addStretch();
  l->addLayout(dz);
  // The button ids are the positions in items, and iniFromControls passes the checked id on as the
  // option's value, so the order of the captions must not change: for the sales precision 元 is 0,
  // 角 is 1 and 分 is 2.
  auto radios = [&](const QString& title, const QString& name, const QStringList& items,
                    QButtonGroup** group) {
    auto* box = new QGroupBox(title, page);
    box->setObjectName(name);
    auto* bl = new QHBoxLayout(box);
    *group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
      auto* r = new QRadioButton(items[i], box);
      (*group)->addButton(r, i);
      bl->addWidget(r);
    }
    bl->addStretch();
    l->addWidget(box);
  };
  radios(QStringLiteral("销售额精度"), QStringLiteral("RadioGroup_JD"),
         {QStringLiteral("元"), QStringLiteral("角"), QStringLiteral("分")}, &RadioGroup_JD);
  radios(QStringLiteral("商品图例(片)存放方式"), QStringLiteral("RadioGroup_FS"),
         {QStringLiteral("数据库(二进制形式)"), QStringLiteral("硬  盘(文件形式)")},
         &RadioGroup_FS);
  l->addStretch();
  return page;
}

// Loads the controls from m_logic and the ini options. m_filling is set for the first part and
// again for the decimals grid; the preview is drawn once more at the end, when font, size and
// colour are all in place.
void TFormZT_Option::fill() {
  FlagGuard fillingGuard(m_filling, true);
  auto text = [this](const char* c) { return m_logic.value(QLatin1String(c)).toString(); };
  DBEdit_DWMC->setText(text("DWMC"));
  DBEdit_DWJC->setText(text("DWJC"));
  DBEdit_DZ->setText(text("DZ"));
  DBEdit_DH->setText(text("DH"));
  DBEdit_JF->setValue(m_logic.value(QStringLiteral("JF")).toDouble());
  DBCheckBox_ALLOW_FKC->setChecked(FlagValue(m_logic.value(QStringLiteral("ALLOW_FKC"))));
  DBCheckBox_TS_AUTO->setChecked(FlagValue(m_logic.value(QStringLiteral("TS_AUTO"))));
  DBCheckBox_BJ_AUTO->setChecked(FlagValue(m_logic.value(QStringLiteral("BJ_AUTO"))));
  DBEdit_BJ_DATE->setValue(m_logic.value(QStringLiteral("BJ_DATE")).toInt());
  DBCheckBox_QCDZ_QY->setChecked(FlagValue(m_logic.value(QStringLiteral("QCDZ_QY"))));
  DBEdit_QCDZ_BL->setValue(m_logic.value(QStringLiteral("QCDZ_BL")).toDouble());
  DBEdit_AdvWord->setText(text("Adv_Word"));
  // Without a stored name the font list keeps its current font. setCurrentFont may raise
  // currentFontChanged, but m_filling keeps m_fontChosen untouched.
  if (!text("Adv_FontName").isEmpty())
    ComboBox_FontName->setCurrentFont(QFont(text("Adv_FontName")));
  // A missing, zero or unreadable size comes out of toInt as 0 and becomes 18; as toLogic stores
  // the box's value, the next save writes that 18.
  DBEdit_FontSize->setValue(m_logic.value(QStringLiteral("Adv_FontSize")).toInt() > 0
                                ? m_logic.value(QStringLiteral("Adv_FontSize")).toInt()
                                : 18);
  const QString color = ColorToText(TextToColor(text("Adv_FontColor")));
  int ci = ColorBox_FontColor->findData(color);
  // A colour outside the list gets an entry of its own at the end: after 16 names its index is 16.
  // Without it the index would be -1, currentData would be empty, and the next save would replace
  // the stored colour with an empty text.
  if (ci < 0) {
    QPixmap pm(14, 14);
    pm.fill(TextToColor(color));
    ColorBox_FontColor->addItem(QIcon(pm), color, color);
    ci = ColorBox_FontColor->count() - 1;
  }
  ColorBox_FontColor->setCurrentIndex(ci);

  // The set's own default partners.
  DBEdit_GHS->setText(text("DEFAULT_GHS"));
  Label_GHS->setText(m_logic.PartnerName(text("DEFAULT_GHS")));
  DBEdit_KH->setText(text("DEFAULT_KH"));
  Label_KH->setText(m_logic.PartnerName(text("DEFAULT_KH")));

  const IniOptions o = ReadIniOptions(Pub_DefaultIni);
  // button returns null for an id that was not added, so jd has to be 0 to 2 and fs 0 or 1.
  RadioGroup_JD->button(o.jd)->setChecked(true);
  RadioGroup_FS->button(o.fs)->setChecked(true);
  Edit_CodeBar->setText(o.codeBarStorage);
  m_devices->FillPaymentMethods(DM().MainConnection);
  fillingGuard.restore();
  m_devices->Show(o);

  // setItem raises cellChanged, and without the flag each value loaded here would be sent back to
  // SetDecimals as if typed.
  FlagGuard decimalsGuard(m_filling, true);
  DBGridEh_XS->setRowCount(int(m_logic.decimals().size()));
  for (int i = 0; i < m_logic.decimals().size(); ++i) {
    const DecimalRow& d = m_logic.decimals()[i];
    auto* xm = new QTableWidgetItem(d.xm);
    xm->setFlags(xm->flags() & ~Qt::ItemIsEditable);
    DBGridEh_XS->setItem(i, 0, xm);
    // Null is tested first because a null variant of a number type can convert to "0", and an
    // empty cell has to tell no value from zero decimal places.
    DBGridEh_XS->setItem(i, 1, new QTableWidgetItem(d.xsw.isNull() ? QString() : d.xsw.toString()));
  }
  decimalsGuard.restore();
  updatePreview();
}

void TFormZT_Option::updatePreview() {
  QFont f = ComboBox_FontName->currentFont();
  if (DBEdit_FontSize->value() > 0) f.setPointSize(DBEdit_FontSize->value());
  DBEdit_AdvWord->setFont(f);
  QPalette p = DBEdit_AdvWord->palette();
  p.setColor(QPalette::Text, TextToColor(ColorBox_FontColor->currentData().toString()));
  DBEdit_AdvWord->setPalette(p);
}

// Replaces a typed partner code with the code and name LookupPartner gives. A kind other than
// "GHS" is handled with the "KH" controls and column.
void TFormZT_Option::partnerTyped(const QString& kind) {
  if (m_filling) return;
  QLineEdit* e = kind == QLatin1String("GHS") ? DBEdit_GHS : DBEdit_KH;
  QLabel* n = kind == QLatin1String("GHS") ? Label_GHS : Label_KH;
  const QString column =
      kind == QLatin1String("GHS") ? QStringLiteral("DEFAULT_GHS") : QStringLiteral("DEFAULT_KH");
  // The text already held by m_logic needs no lookup. This also covers repeat calls, since Enter,
  // loss of focus and tbSaveClick can each lead here for one entry.
  if (e->text() == m_logic.value(column).toString()) return;
  QString name;
  // Set before the lookup, so an editingFinished raised while it runs, for instance when another
  // window takes the focus, returns at the top. name starts empty, so the label is cleared unless
  // the lookup fills it.
  FlagGuard fillingGuard(m_filling, true);
  e->setText(m_logic.LookupPartner(kind, e->text().trimmed(), &name));
  n->setText(name);
}

// The code goes into m_logic as well as into the box, so a later partnerTyped finds both equal and
// skips the lookup. A false result from ChoosePartner changes nothing.
void TFormZT_Option::btGHSClick() {
  QString code, name;
  if (!ChoosePartner(code, name, QStringLiteral("GHS"))) return;
  m_logic.setValue(QStringLiteral("DEFAULT_GHS"), code);
  DBEdit_GHS->setText(code);
  Label_GHS->setText(name);
}

void TFormZT_Option::btKHClick() {
  QString code, name;
  if (!ChoosePartner(code, name, QStringLiteral("KH"))) return;
  m_logic.setValue(QStringLiteral("DEFAULT_KH"), code);
  DBEdit_KH->setText(code);
  Label_KH->setText(name);
}

void TFormZT_Option::Image1Click() {
  const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("选择条码库文件"),
                                                 ProgramFolder() + QStringLiteral("DATA"),
                                                 QStringLiteral("Access files (*.mdb)"));
  if (!f.isEmpty()) Edit_CodeBar->setText(f);
}

// Tests with the values now on screen, so the user can try a setting before saving it.
void TFormZT_Option::BitBtn1Click() {
  TestCashDrawer(ComboBox_QXFS->currentText(), ComboBox_QXBTL->currentText(),
                 ComboBox_QXSTR->currentText());
}

// Gathers the options for the ini file. Read supplies the base part, CounterDeviceSettings, and
// the cast to a reference assigns that part alone; the remaining fields are set here.
IniOptions TFormZT_Option::iniFromControls() const {
  IniOptions o;
  static_cast<CounterDeviceSettings&>(o) = m_devices->Read();
  // checkedId is -1 when no button is checked; qMax turns that into 0, the first choice.
  o.jd = qMax(0, RadioGroup_JD->checkedId());
  o.fs = qMax(0, RadioGroup_FS->checkedId());
  o.codeBarStorage = Edit_CodeBar->text();
  return o;
}

// The way back from fill: values go to m_logic under the same column names. DEFAULT_GHS and
// DEFAULT_KH are not copied here; partnerTyped and the two chooser buttons deal with them, which
// is why tbSaveClick calls partnerTyped first.
void TFormZT_Option::toLogic() {
  m_logic.setValue(QStringLiteral("DWMC"), DBEdit_DWMC->text());
  m_logic.setValue(QStringLiteral("DWJC"), DBEdit_DWJC->text());
  m_logic.setValue(QStringLiteral("DZ"), DBEdit_DZ->text());
  m_logic.setValue(QStringLiteral("DH"), DBEdit_DH->text());
  m_logic.setValue(QStringLiteral("JF"), DBEdit_JF->value());
  m_logic.setValue(QStringLiteral("ALLOW_FKC"), flag(DBCheckBox_ALLOW_FKC->isChecked()));
  m_logic.setValue(QStringLiteral("TS_AUTO"), flag(DBCheckBox_TS_AUTO->isChecked()));
  m_logic.setValue(QStringLiteral("BJ_AUTO"), flag(DBCheckBox_BJ_AUTO->isChecked()));
  m_logic.setValue(QStringLiteral("BJ_DATE"), DBEdit_BJ_DATE->value());
  m_logic.setValue(QStringLiteral("QCDZ_QY"), flag(DBCheckBox_QCDZ_QY->isChecked()));
  m_logic.setValue(QStringLiteral("QCDZ_BL"), DBEdit_QCDZ_BL->value());
  m_logic.setValue(QStringLiteral("Adv_Word"), DBEdit_AdvWord->text());
  // A font this computer lacks is shown as a substitute; the stored name stays unless
  // the user picks another one (the counter's computer may have it).
  if (m_fontChosen)
    m_logic.setValue(QStringLiteral("Adv_FontName"), ComboBox_FontName->currentFont().family());
  m_logic.setValue(QStringLiteral("Adv_FontSize"), DBEdit_FontSize->value());
  m_logic.setValue(QStringLiteral("Adv_FontColor"), ColorBox_FontColor->currentData().toString());
}

// A click on a tool button does not normally take the focus, so editingFinished may not have come
// for a code just typed; both lookups therefore run before toLogic and Save. The dialog stays open
// afterwards.
void TFormZT_Option::tbSaveClick() {
  // A code typed but not yet left is looked up first.
  partnerTyped(QStringLiteral("GHS"));
  partnerTyped(QStringLiteral("KH"));
  toLogic();
  m_logic.Save(iniFromControls(), Pub_DefaultIni);
}

// Enter moves to the next control instead of triggering the dialog's default button. When the
// decimals grid has the focus, and for other keys, QDialog keeps its own handling, such as Esc
// closing the dialog.
void TFormZT_Option::keyPressEvent(QKeyEvent* ev) {
  if ((ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter) && !DBGridEh_XS->hasFocus()) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(ev);
}

}  // namespace jxc
