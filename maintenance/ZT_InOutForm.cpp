/*
 * Lets the user tick tables in a grid and moves them to files in a folder or back. m_tables holds
 * the list while the grid's check items hold the ticks the user sees, so readTicks copies the grid
 * into the list before the list is used, and showTicks draws the list into the grid again. The
 * start button checks folder, format, user right and confirmation, then hands m_tables to
 * ExportTables or ImportTables. The folder is read from Pub_DefaultIni when the dialog opens and
 * written back when it closes.
 */
#include "maintenance/ZT_InOutForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app/DMForm.h"
#include "core/app/Rights.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/settings/IniFile.h"
#include "core/settings/ProgramFolder.h"

namespace jxc {

namespace {
// The program's one backup folder, where the backups go as well (file names are case
// sensitive here: "Backup" would be a second folder beside it).
QString DefaultFolder() { return QDir::toNativeSeparators(ProgramPath(QStringLiteral("backup"))); }
}  // namespace

TFormZT_InOut::TFormZT_InOut(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("FormZT_InOut"));
  setWindowTitle(QStringLiteral("数据导入导出"));
  auto* bar = new QToolBar(this);
  tbStart = new QToolButton(this);
  tbStart->setObjectName(QStringLiteral("tbStart"));
  tbStart->setText(QStringLiteral("开始[&K]"));
  tbExit = new QToolButton(this);
  tbExit->setObjectName(QStringLiteral("tbExit"));
  tbExit->setText(QStringLiteral("退出[&E]"));
  bar->addWidget(tbStart);
  bar->addWidget(tbExit);

  DBGridEh1 = new QTableWidget(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  DBGridEh1->setColumnCount(3);
  DBGridEh1->setHorizontalHeaderLabels(
      {QStringLiteral("选中"), QStringLiteral("表名"), QStringLiteral("表说明")});
  DBGridEh1->verticalHeader()->hide();
  DBGridEh1->horizontalHeader()->setStretchLastSection(true);

  auto* groups = new QGroupBox(QStringLiteral("数据类型"), this);
  auto* gl = new QGridLayout(groups);
  // The type strings passed to TickGroup do not follow the box names or positions: CheckBox5 goes
  // with type "6", CheckBox6 with "7", and CheckBox8 with "8".
  const struct {
    const char* name;
    const char* caption;
    const char* type;
  } boxes[] = {{"CheckBox1", "基础数据", "1"}, {"CheckBox2", "业务数据", "2"},
               {"CheckBox3", "库存数据", "3"}, {"CheckBox4", "帐务数据", "4"},
               {"CheckBox5", "资产数据", "6"}, {"CheckBox6", "工资数据", "7"},
               {"CheckBox8", "期初数据", "8"}, {"CheckBox9", "系统数据", "9"}};
  int i = 0;
  for (const auto& b : boxes) {
    auto* box = new QCheckBox(QString::fromUtf8(b.caption), groups);
    box->setObjectName(QLatin1String(b.name));
    gl->addWidget(box, i / 4, i % 4);
    ++i;
    groupBoxes << box;
    // clicked comes from the user's click and not from setChecked. readTicks has to run first,
    // because ticks set by hand live only in the grid until then, and showTicks would draw over
    // them with the older state in m_tables.
    connect(box, &QCheckBox::clicked, this, [this, box, type = QLatin1String(b.type)] {
      readTicks();
      TickGroup(m_tables, type, box->isChecked());
      showTicks();
    });
  }
  // Button ids are the positions in items, counted from 0, and tbStartClick decides by those ids,
  // so reordering the captions changes what a choice does. The def button is checked at once, and
  // as the group is exclusive, one stays checked from then on.
  auto radio = [this](QButtonGroup* g, const char* title, const QStringList& items, int def) {
    auto* box = new QGroupBox(QString::fromUtf8(title), this);
    auto* l = new QHBoxLayout(box);
    for (int k = 0; k < items.size(); ++k) {
      auto* r = new QRadioButton(items[k], box);
      g->addButton(r, k);
      l->addWidget(r);
    }
    g->button(def)->setChecked(true);
    return box;
  };
  RadioGroup1 = new QButtonGroup(this);
  RadioGroup2 = new QButtonGroup(this);
  QGroupBox* op = radio(
      RadioGroup1, "操作类型",
      {QStringLiteral("导入(添加)"), QStringLiteral("导入(替换)"), QStringLiteral("导出")}, 2);
  QGroupBox* kind = radio(RadioGroup2, "文件类型",
                          {QStringLiteral("DBF 文件(dBASE)"), QStringLiteral("XLS 文件(Excel)"),
                           QStringLiteral("Dat 文件(Parodox)")},
                          2);
  LabeledEdit1 = new QLineEdit(this);
  LabeledEdit1->setObjectName(QStringLiteral("LabeledEdit1"));
  Image1 = new QPushButton(QStringLiteral("…"), this);
  Image1->setObjectName(QStringLiteral("Image1"));
  // A push button in a QDialog is auto-default unless told otherwise, and Enter in the folder box
  // could then open the folder chooser.
  Image1->setAutoDefault(false);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setValue(0);
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(new QLabel(QStringLiteral("文件存放位置："), this));
  folderRow->addWidget(LabeledEdit1, 1);
  folderRow->addWidget(Image1);
  auto* right = new QVBoxLayout;
  right->addWidget(groups);
  right->addWidget(op);
  right->addWidget(kind);
  right->addLayout(folderRow);
  right->addStretch();
  auto* body = new QHBoxLayout;
  body->addWidget(DBGridEh1, 1);
  body->addLayout(right, 1);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(bar);
  lay->addLayout(body, 1);
  lay->addWidget(ProgressBar1);
  resize(900, 560);

  LabeledEdit1->setText(Pub_DefaultIni ? Pub_DefaultIni->ReadString(QStringLiteral("Public"),
                                                                    QStringLiteral("InOutPath"),
                                                                    DefaultFolder())
                                       : DefaultFolder());
  // A database error is shown but does not stop the dialog: m_tables stays empty and the grid has
  // no rows.
  try {
    m_tables = LoadTransferTables(DM().MainConnection);
  } catch (const DbError& e) {
    ShowWarning(e.text(), QStringLiteral("提示："), this);
  }
  showTicks();
  connect(tbStart, &QToolButton::clicked, this, [this] { tbStartClick(); });
  connect(tbExit, &QToolButton::clicked, this, &QDialog::reject);
  connect(Image1, &QPushButton::clicked, this, [this] {
    const QString start = LabeledEdit1->text().isEmpty() ? DefaultFolder() : LabeledEdit1->text();
    const QString d =
        QFileDialog::getExistingDirectory(this, QStringLiteral("选择文件存放位置"), start);
    if (!d.isEmpty()) LabeledEdit1->setText(QDir::toNativeSeparators(d));
  });
}

TFormZT_InOut::~TFormZT_InOut() = default;

// Rebuilds the rows from m_tables, row r showing entry r. setItem deletes the item it replaces, so
// no pointer to an old item may be kept across a call.
void TFormZT_InOut::showTicks() {
  DBGridEh1->setRowCount(int(m_tables.size()));
  for (int r = 0; r < m_tables.size(); ++r) {
    auto* tick = new QTableWidgetItem;
    tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    tick->setCheckState(m_tables[r].ticked ? Qt::Checked : Qt::Unchecked);
    DBGridEh1->setItem(r, 0, tick);
    for (int c = 1; c <= 2; ++c) {
      auto* t = new QTableWidgetItem(c == 1 ? m_tables[r].name : m_tables[r].displayName);
      t->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      DBGridEh1->setItem(r, c, t);
    }
  }
}

// The grid overrides the list for the rows it shows: a tick changed through tables() is lost here
// unless showTicks has run since. Entries beyond the last grid row keep their state. Column 0 has
// an item in each row because showTicks put it there.
void TFormZT_InOut::readTicks() {
  for (int r = 0; r < m_tables.size() && r < DBGridEh1->rowCount(); ++r)
    m_tables[r].ticked = DBGridEh1->item(r, 0)->checkState() == Qt::Checked;
}

void TFormZT_InOut::tbStartClick() {
  readTicks();
  const QString folder = LabeledEdit1->text().trimmed();
  // The program's own default folder is made on first use.
  if (QDir::fromNativeSeparators(folder) == QDir::fromNativeSeparators(DefaultFolder()))
    QDir().mkpath(QDir::fromNativeSeparators(folder));
  // Comes after the mkpath above, so a default folder not yet made can pass. Another folder that
  // does not exist is refused rather than created.
  if (folder.isEmpty() || !QFileInfo(QDir::fromNativeSeparators(folder)).isDir()) {
    ShowWarning(QStringLiteral("文件存放位置[") + folder + QStringLiteral("]不存在。请重新设置！"),
                QStringLiteral("提示："), this);
    return;
  }
  // The checked id is cast straight to the enum, so the order of the file type captions in the
  // constructor must agree with the values of TransferFormat.
  const auto format = TransferFormat(RadioGroup2->checkedId());
  const bool exporting = RadioGroup1->checkedId() == 2;
  if (exporting) {
    if (format == TransferFormat::Xls && !DM().MainConnection.dialect().allowsExcelTableExport()) {
      ShowWarning(QStringLiteral("使用SQLServer数据库时，不能导出XLS格式的文件！"),
                  QStringLiteral("提示："), this);
      return;
    }
    if (CheckOtherRight(this, QStringLiteral("SJOUT"))) return;
    if (!AskYesNo(QStringLiteral("您确信要导出吗?"), QStringLiteral("提示"), this)) return;
  } else {
    if (CheckOtherRight(this, QStringLiteral("SJIN"))) return;
    if (!AskYesNo(QStringLiteral("您确信要导入吗?"), QStringLiteral("提示"), this)) return;
  }
  // With no tables the maximum is still 1, because a QProgressBar with the range 0 to 0 shows a
  // busy animation instead of a value.
  ProgressBar1->setRange(0, qMax(1, int(m_tables.size())));
  const Progress progress = [this](int p) {
    ProgressBar1->setValue(p);
    // Keeps the window painted during the long call. Holding back user input stops a second click
    // on the start button from entering tbStartClick again while tables are still being moved.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  QString error;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The mode matters for import only: id 1 replaces, id 0 appends.
  const bool ok =
      exporting
          ? ExportTables(DM().MainConnection, m_tables, folder, format, progress, &error)
          : ImportTables(DM().MainConnection, m_tables, folder, format,
                         RadioGroup1->checkedId() == 1 ? ImportMode::Replace : ImportMode::Append,
                         progress, &error);
  QApplication::restoreOverrideCursor();
  ProgressBar1->setValue(0);
  DBGridEh1->setCurrentCell(0, 0);
  if (ok)
    ShowBox(this, exporting ? QStringLiteral("导出成功！") : QStringLiteral("导入成功！"),
            QStringLiteral("提示："));
  else
    ShowBoxWithReason(this, exporting ? QStringLiteral("导出失败！") : QStringLiteral("导入失败！"),
                      error, QStringLiteral("提示："));
}

// QDialog sends accept, reject and the window's close button through done, so the folder is kept
// however the user closes the dialog, even if nothing was transferred.
void TFormZT_InOut::done(int r) {
  if (Pub_DefaultIni)
    Pub_DefaultIni->WriteString(QStringLiteral("Public"), QStringLiteral("InOutPath"),
                                LabeledEdit1->text());
  QDialog::done(r);
}

}  // namespace jxc
