/*
 * Pulls the weighed goods of one category into a read-only grid, writes them to a PLU file for the
 * chosen scale type, and edits the layout of the weighing bar code. Loading fills m_loaded and
 * copies it row for row into goods; the export builds its file from m_loaded and uses goods to see
 * whether anything was loaded and to point at a bad row. On the layout side m_flag holds the last
 * accepted flag, and the edit box may differ from it until flagEdited() has run.
 */
#include "master/DZCForm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/settings/IniFile.h"
#include "core/ui/DataGrid.h"
#include "master/MasterWindowParts.h"
#include "master/PickerParts.h"

namespace jxc {

namespace {

const QString kTitle = QStringLiteral("提示：");

// Puts a label and an edit box side by side in one grid row and returns the box for the caller to
// keep; the Qt parent owns both. Ten characters are ample for entries such as 3,5.
QLineEdit* layoutBox(QWidget* parent, QGridLayout* g, int row, const char* name,
                     const char* label) {
  g->addWidget(new QLabel(QString::fromUtf8(label), parent), row, 0);
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setMaxLength(10);
  g->addWidget(e, row, 1);
  return e;
}

}  // namespace

TFormDZC::TFormDZC(QWidget* owner)
    : QDialog(owner), goods(&DM().MainConnection), m_categories(&DM().MainConnection) {
  setObjectName(QStringLiteral("FormDZC"));
  setWindowTitle(QStringLiteral("电子秤"));
  resize(980, 600);
  auto* h = new QHBoxLayout(this);

  auto* left = new QVBoxLayout;
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("称重商品类别："), this));
  ComboBox_LB = new QComboBox(this);
  ComboBox_LB->setObjectName(QStringLiteral("ComboBox_LB"));
  ComboBox_LB->setMinimumWidth(160);
  top->addWidget(ComboBox_LB);
  btLoad = AddToolButton(this, top, "btLoad", "提取[&T]");
  top->addStretch();
  left->addLayout(top);
  DBGridEh1 = new DataGrid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  GridColumn dj = ListColumn("DJ", "单价", 50);
  QList<GridColumn> cols{ListColumn("BM", "商品编码", 90), ListColumn("TM", "商品条码", 90),
                         ListColumn("MC", "商品名称", 130), dj};
  DBGridEh1->setColumns(cols);
  DBGridEh1->setReadOnly(true);
  DBGridEh1->setDataSet(&goods);
  left->addWidget(DBGridEh1, 1);
  auto* types = new QGroupBox(QStringLiteral("电子秤类型"), this);
  types->setObjectName(QStringLiteral("RadioGroup1"));
  auto* tl = new QGridLayout(types);
  RadioGroup1 = new QButtonGroup(this);
  // The button id is the scale type itself, so checkedId() can be used as the type directly. Two
  // buttons share a row: type 3 lands in row 1, column 1.
  for (int i = 0; i < kScaleTypeCount; ++i) {
    auto* r = new QRadioButton(ScaleTypeText(i), types);
    r->setObjectName(QStringLiteral("RadioType%1").arg(i));
    RadioGroup1->addButton(r, i);
    tl->addWidget(r, i / 2, i % 2);
  }
  left->addWidget(types);
  auto* exportRow = new QHBoxLayout;
  exportRow->addStretch();
  btExport = AddToolButton(this, exportRow, "btExport", "导出[&D]");
  left->addLayout(exportRow);
  h->addLayout(left, 3);

  auto* right = new QGroupBox(QStringLiteral("称重条码格式"), this);
  auto* rv = new QVBoxLayout(right);
  auto* g = new QGridLayout;
  DBEdit_CZTMBZ = layoutBox(right, g, 0, "DBEdit_CZTMBZ", "条码[标志]：");
  DBEdit_BMW = layoutBox(right, g, 1, "DBEdit_BMW", "商品条码位：");
  DBEdit_SLW = layoutBox(right, g, 2, "DBEdit_SLW", "商品数量位：");
  DBEdit_DJW = layoutBox(right, g, 3, "DBEdit_DJW", "商品单价位：");
  DBEdit_HJW = layoutBox(right, g, 4, "DBEdit_HJW", "商品金额位：");
  rv->addLayout(g);
  // The sample 2245678002316 splits into the flag 22, the goods code 45678 from position 3, the
  // quantity 00231 from position 8 and the check digit 6; with three decimals 00231 reads as
  // 0.231.
  Memo1 = NewMemoPanel(
      right, "Memo1",
      {QStringLiteral("说明："),
       QStringLiteral("1、条码[标志]"
                      "：一位或两位数字，扫描到以它开头的条码即为称重条码；为空时不识别称重条码。"),
       QStringLiteral("2、各“位”的格式为“起始位,位数”，例如 3,5 "
                      "表示从第3位起取5位；为空表示条码中没有该部分。"),
       QStringLiteral("3、常用的13位称重条码：标志2位 + 商品条码5位 + 金额或数量5位 + 校验码1位。"),
       QStringLiteral("4、数量含3位小数：10230 即 10.23，01023 即 "
                      "1.023；单价和金额含2位小数：01023 即 10.23，10023 即 100.23。"),
       QStringLiteral("5、条码[标志]不能与非称重商品条码的前一、二位相同。"),
       QStringLiteral(
           "例如：标志22，商品条码45678在3,5，数量在8,5，数量0.231的称重条码为 2245678002316。")});
  rv->addWidget(Memo1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btSave = AddToolButton(right, buttons, "btSave", "保存[&S]");
  btExit = AddToolButton(right, buttons, "btExit", "退出[&E]");
  rv->addLayout(buttons);
  h->addWidget(right, 2);

  // The question is a replaceable function, so the export does not depend on this dialog. An empty
  // result means the user cancelled.
  askExportPath = [this](const QString& preset) {
    QFileDialog dlg(this, QStringLiteral("导出文件名"),
                    preset.isEmpty() ? QString() : QFileInfo(preset).absolutePath(),
                    QStringLiteral("plu files (*.plu);;txt files (*.txt)"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    // The suffix of the last file is offered again: goods.txt keeps txt, while a name without a
    // suffix, or no name at all, gives plu.
    const QString suffix = QFileInfo(preset).suffix();
    dlg.setDefaultSuffix(suffix.isEmpty() ? QStringLiteral("plu") : suffix);
    if (!preset.isEmpty()) dlg.selectFile(preset);
    return dlg.exec() == QDialog::Accepted ? dlg.selectedFiles().value(0) : QString();
  };

  connect(btLoad, &QPushButton::clicked, this, &TFormDZC::btLoadClick);
  connect(btExport, &QPushButton::clicked, this, [this] { btExportClick(); });
  connect(btSave, &QPushButton::clicked, this, [this] { btSaveClick(); });
  connect(btExit, &QPushButton::clicked, this, &QDialog::reject);
  // editingFinished comes with Return or loss of focus and not from setText(), so filling the box
  // from the database does not start the check.
  connect(DBEdit_CZTMBZ, &QLineEdit::editingFinished, this, &TFormDZC::flagEdited);

  setScaleType(Pub_DefaultIni
                   ? Pub_DefaultIni->ReadInteger(QStringLiteral("DZC"), QStringLiteral("type"), 0)
                   : 0);
  RunReported(this, [this] {
    const DzcLayout l = ReadDzcLayout(DM().MainConnection);
    // The stored flag counts as accepted, so leaving the box unchanged causes no query.
    m_flag = l.CZTMBZ;
    DBEdit_CZTMBZ->setText(l.CZTMBZ);
    DBEdit_BMW->setText(l.BMW);
    DBEdit_SLW->setText(l.SLW);
    DBEdit_DJW->setText(l.DJW);
    DBEdit_HJW->setText(l.HJW);
    m_categories.setSql(QStringLiteral("select * from BM_SPLB where QY_FLAG='T' order by BM"));
    OpenLevelList(m_categories, QStringLiteral("ALL"));
    // Each entry shows the name and carries the code as its data, which btLoadClick passes on as
    // the category.
    for (int r = 0; r < m_categories.recordCount(); ++r)
      ComboBox_LB->addItem(
          m_categories.valueAt(r, m_categories.fieldIndex(QStringLiteral("MC"))).toString(),
          m_categories.valueAt(r, m_categories.fieldIndex(QStringLiteral("BM"))));
    // findData() returns -1 when there is no "%" entry; qMax then selects the first category.
    ComboBox_LB->setCurrentIndex(qMax(0, ComboBox_LB->findData(QStringLiteral("%"))));
  });
}

TFormDZC::~TFormDZC() = default;

int TFormDZC::scaleType() const { return RadioGroup1->checkedId(); }

// A number out of range, such as -1 or kScaleTypeCount from the ini file, falls back to type 0, so
// scaleType() still finds a checked button.
void TFormDZC::setScaleType(int type) {
  if (QAbstractButton* b = RadioGroup1->button(type < 0 || type >= kScaleTypeCount ? 0 : type))
    b->setChecked(true);
}

void TFormDZC::btLoadClick() {
  RunReported(this, [this] {
    m_loaded = LoadWeighedGoods(DM().MainConnection, ComboBox_LB->currentData().toString());
    // The in-memory table is declared anew on each load, so the rows of an earlier category do not
    // mix with the new ones.
    goods.createInMemory({DeclaredField(QStringLiteral("BM"), FieldKind::Text, 30),
                          DeclaredField(QStringLiteral("TM"), FieldKind::Text, 50),
                          DeclaredField(QStringLiteral("MC"), FieldKind::Text, 50),
                          DeclaredField(QStringLiteral("DJ"), FieldKind::Number, 0, 2)});
    goods.field(QStringLiteral("DJ")).displayFormat = QStringLiteral("0.00");
    goods.open();
    // The rows are appended in the order of m_loaded; btExportClick relies on both having the same
    // row numbers.
    for (const PluGoods& g : m_loaded) {
      goods.append();
      goods.setValue(QStringLiteral("BM"), g.BM);
      goods.setValue(QStringLiteral("TM"), g.TM);
      goods.setValue(QStringLiteral("MC"), g.MC);
      goods.setValue(QStringLiteral("DJ"), g.DJ);
      goods.post();
    }
    // Appending leaves the cursor on the last row, so the grid is taken back to the top unless
    // nothing was found.
    if (!goods.isEmpty()) goods.first();
  });
}

// Returns true only once the file has been written; no loaded goods, a cancelled dialog, a bad row
// or a write error all give false.
bool TFormDZC::btExportClick() {
  if (!goods.isOpen()) {
    ShowWarning(QStringLiteral("请先提取商品!"), kTitle, this);
    return false;
  }
  const QString preset =
      Pub_DefaultIni ? Pub_DefaultIni->ReadString(QStringLiteral("DZC"), QStringLiteral("fileName"))
                     : QString();
  const QString file = askExportPath ? askExportPath(preset) : QString();
  if (file.isEmpty()) return false;
  const int type = scaleType();
  // Every row is checked before the file is touched: a bad one leaves the old file.
  const PluBuild b = BuildPluFile(type, m_loaded);
  if (!b.ok) {
    // badRow counts in m_loaded and therefore fits the grid as well. A negative value names no
    // row, and the cursor stays where it is.
    if (b.badRow >= 0) goods.setCurrentRow(b.badRow);
    ShowWarning(b.message, kTitle, this);
    return false;
  }
  QString err;
  if (!WritePluFile(file, b.bytes, &err)) {
    ShowBoxWithReason(this, QStringLiteral("导出失败！"), err, kTitle);
    return false;
  }
  ShowBox(this, QStringLiteral("导出成功！"), kTitle);
  // File name and type are stored only after a successful export, so a failed or cancelled one
  // leaves the remembered choice alone.
  if (Pub_DefaultIni) {
    Pub_DefaultIni->WriteString(QStringLiteral("DZC"), QStringLiteral("fileName"), file);
    Pub_DefaultIni->WriteInteger(QStringLiteral("DZC"), QStringLiteral("type"), type);
  }
  return true;
}

// Accepts a changed flag unless plain goods already use it, in which case the box returns to the
// last accepted one. An empty flag needs no check, as it switches the recognition of weighing
// codes off.
void TFormDZC::flagEdited() {
  const QString flag = DBEdit_CZTMBZ->text().trimmed();
  // Return followed by loss of focus signals twice for one edit; the second time the flag already
  // equals m_flag and no query runs.
  if (flag == m_flag) return;
  bool used = false;
  if (!flag.isEmpty())
    RunReported(this, [&] { used = FlagUsedByPlainGoods(DM().MainConnection, flag); });
  if (used) {
    ShowBox(this, FlagInUseMessage(), kTitle, MsgIcon::Warning);
    DBEdit_CZTMBZ->setText(m_flag);
    DBEdit_CZTMBZ->setFocus();
    return;
  }
  m_flag = flag;
}

bool TFormDZC::btSaveClick() {
  // The flag is checked here too, since a save need not be preceded by editingFinished. The layout
  // then takes m_flag, the trimmed and accepted value, and not the raw text of the box.
  flagEdited();
  const DzcLayout l{m_flag, DBEdit_BMW->text(), DBEdit_SLW->text(), DBEdit_DJW->text(),
                    DBEdit_HJW->text()};
  QString err;
  if (!SaveDzcLayout(DM().MainConnection, l, &err)) {
    ShowBoxWithReason(this, QStringLiteral("保存失败！"), err, kTitle);
    return false;
  }
  ShowBox(this, QStringLiteral("保存成功！"), kTitle);
  return true;
}

}  // namespace jxc
