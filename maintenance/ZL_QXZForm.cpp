/*
 * Edits the permission groups of BM_QXZ in a grid. SQL_QXZ holds the rows and m_model shows them
 * in DBGridEh1; inserted, deleted and changed rows stay in the data set until tbSaveClick posts,
 * checks and writes them. New rows get a proposed code, and a typed code is checked against the
 * table. The reject and closeEvent overrides both ask mayLeave, so unsaved changes are not dropped
 * without a question.
 */
#include "maintenance/ZL_QXZForm.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/base/Messages.h"
#include "core/db/DataSet.h"
#include "core/db/DataSetModel.h"
#include "core/print/ExcelExport.h"
#include "core/print/QuickPrint.h"
#include "core/ui/DialogParts.h"
#include "master/MasterCodes.h"

namespace jxc {

TFormZL_QXZ::TFormZL_QXZ(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("FormZL_QXZ"));
  setWindowTitle(QStringLiteral("权限组定义"));
  SQL_QXZ = new DataSet(&DM().MainConnection, this);
  auto* bar = new QToolBar(this);
  auto tool = [&](QToolButton** b, const char* name, const QString& text) {
    *b = new QToolButton(this);
    (*b)->setObjectName(QLatin1String(name));
    (*b)->setText(text);
    (*b)->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(*b);
  };
  tool(&btInsert, "btInsert", QStringLiteral("插入"));
  tool(&btDelete, "btDelete", QStringLiteral("删除"));
  bar->addSeparator();
  tool(&tbSave, "tbSave", QStringLiteral("保存[&S]"));
  tool(&tbDC, "tbDC", QStringLiteral("导出[&O]"));
  tool(&tbPrint, "tbPrint", QStringLiteral("打印[&P]"));
  tool(&tbExit, "tbExit", QStringLiteral("退出[&E]"));
  DBGridEh1 = new QTableView(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  DBGridEh1->horizontalHeader()->setStretchLastSection(true);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(bar);
  lay->addWidget(DBGridEh1, 1);
  resize(520, 400);

  // NextCode proposes a code from the table, and the loop lifts it above codes still in memory. If
  // it proposes 03 while unsaved rows hold 03 and 04, the code goes to 04 and then 05.
  SQL_QXZ->setOnNewRecord([](DataSet& ds) {
    QString code;
    NextCode(code, QString(), QStringLiteral("01"), QStringLiteral("BM_QXZ"), QString());
    // Rows added but not yet saved count as well.
    for (int r = 0; r < ds.recordCount(); ++r) {
      const QString c = ds.valueAt(r, ds.fieldIndex(QStringLiteral("BM"))).toString();
      // Texts of equal length made of digits compare in number order; a row whose code is still
      // empty differs in length and is passed over.
      if (c.size() == code.size() && c >= code) code = IncrementDigits(c);
    }
    ds.setValue(QStringLiteral("BM"), code);
    ds.setValue(QStringLiteral("QY_FLAG"), QStringLiteral("T"));
  });
  // An empty text passes here because tbSaveClick refuses blank codes later. The row's original
  // code passes too: the table holds it already, and typing it again is no duplicate.
  SQL_QXZ->setOnSetText(QStringLiteral("BM"), [this](DataSet& ds, const QString&, QString& text) {
    if (text.trimmed().isEmpty()) return true;
    if (text == ds.originalValue(QStringLiteral("BM")).toString()) return true;
    return !CheckCodeExists(this, QStringLiteral("BM_QXZ"), text);
  });
  SQL_QXZ->setFieldProvider([](Field& f) {
    static const char* const cols[][2] = {{"BM", "编码"}, {"MC", "名称"}, {"QY_FLAG", "启用"}};
    // Start hidden and reveal the three listed columns: the query selects every column of the
    // table, and the others stay loaded without being shown.
    f.visible = false;
    for (const auto& c : cols) {
      if (f.name.compare(QLatin1String(c[0]), Qt::CaseInsensitive) != 0) continue;
      f.visible = true;
      f.label = QString::fromUtf8(c[1]);
    }
  });
  try {
    // When this fails the window still opens, with a closed data set, which is why insert, delete,
    // save and mayLeave test isOpen.
    SQL_QXZ->open(QStringLiteral("select * from BM_QXZ order by BM"));
  } catch (const DbError& e) {
    ShowWarning(e.text(), QStringLiteral("提示："), this);
  }
  m_model = new DataSetModel(SQL_QXZ, this);
  DBGridEh1->setModel(m_model);

  connect(btInsert, &QToolButton::clicked, this, [this] {
    if (!SQL_QXZ->isOpen()) return;
    SQL_QXZ->append();
  });
  connect(btDelete, &QToolButton::clicked, this, [this] {
    if (SQL_QXZ->isOpen() && !SQL_QXZ->isEmpty()) SQL_QXZ->deleteRecord();
  });
  connect(tbSave, &QToolButton::clicked, this, [this] { tbSaveClick(); });
  connect(tbDC, &QToolButton::clicked, this,
          [this] { ExportToExcel(SQL_QXZ, windowTitle(), QStringLiteral("黑体"), 18, this); });
  connect(tbPrint, &QToolButton::clicked, this, [this] {
    QuickPrintTable(windowTitle(), QString(), QString(), SQL_QXZ, 9, true, 0, 0, this);
  });
  connect(tbExit, &QToolButton::clicked, this, &QDialog::reject);
}

TFormZL_QXZ::~TFormZL_QXZ() = default;

bool TFormZL_QXZ::tbSaveClick() {
  if (!SQL_QXZ->isOpen()) return false;
  try {
    // Posting brings the row still being edited into the rows the check below reads.
    SQL_QXZ->post();
  } catch (const DbError& e) {
    ShowWarning(e.text(), QStringLiteral("提示："), this);
    return false;
  }
  const int bm = SQL_QXZ->fieldIndex(QStringLiteral("BM"));
  for (int r = 0; r < SQL_QXZ->recordCount(); ++r) {
    if (SQL_QXZ->valueAt(r, bm).toString().trimmed().isEmpty()) {
      // Go to the offending row so that the user sees which one the message means; nothing has
      // been written yet.
      SQL_QXZ->setCurrentRow(r);
      ShowWarning(QStringLiteral("当前行[编码]还没有填呢！"), QStringLiteral("提示："), this);
      return false;
    }
  }
  return SaveAndReport(DM().MainConnection,
                       {{SQL_QXZ, QStringLiteral("BM_QXZ"), QStringLiteral("BM")}});
}

bool TFormZL_QXZ::mayLeave() {
  if (!SQL_QXZ->isOpen() || !HasPendingChanges(*SQL_QXZ)) return true;
  return ConfirmExitUnsaved(this);
}

void TFormZL_QXZ::reject() {
  if (mayLeave()) QDialog::reject();
}

void TFormZL_QXZ::closeEvent(QCloseEvent* ev) {
  if (!mayLeave()) {
    ev->ignore();
    return;
  }
  QDialog::closeEvent(ev);
}

}  // namespace jxc
