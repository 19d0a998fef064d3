/*
 * Shows the backup log of table GG_LOG_BF and restores a chosen .bak file over the current
 * database. The constructor builds the widgets, clears the marks on the log rows and loads the
 * grid through openLog, which runs again after marking, deleting and restoring. A path reaches
 * Edit_File from a log row, from the file dialog or by typing, and BitBtn1Click takes its file
 * from that field alone. Marks live in the database and not in the grid, so each change of them is
 * followed by a fresh read.
 */
#include "maintenance/ZT_RestoreForm.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/DataSet.h"
#include "core/db/DataSetModel.h"
#include "maintenance/AccountSetBackup.h"

namespace jxc {

TFormZT_Restore::TFormZT_Restore(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("FormZT_Restore"));
  setWindowTitle(QStringLiteral("数据恢复"));
  // The dataset reads through the shared main connection, so it has to be closed before a restore
  // replaces that database.
  SQL_ZB = new DataSet(&DM().MainConnection, this);
  DBGridEh1 = new QTableView(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  DBGridEh1->setToolTip(QStringLiteral("双击－选择用于恢复的备件文名称"));
  DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGridEh1->horizontalHeader()->setStretchLastSection(true);
  // Model and view stay bound to this one dataset object; openLog reopens it in place and does not
  // create another.
  m_model = new DataSetModel(SQL_ZB, this);
  DBGridEh1->setModel(m_model);

  auto button = [this](const char* name, const QString& text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(name));
    // Push buttons in a QDialog are autoDefault unless told otherwise, and Enter could then press
    // one of them, deletion and restore included.
    b->setAutoDefault(false);
    return b;
  };
  BitBtn4 = button("BitBtn4", QStringLiteral("全选"));
  BitBtn3 = button("BitBtn3", QStringLiteral("全撤"));
  BitBtn5 = button("BitBtn5", QStringLiteral("删除备份日志及文件[&D]"));
  spBrowse = button("spBrowse", QStringLiteral("浏览..."));
  BitBtn1 = button("BitBtn1", QStringLiteral("恢复[&H]"));
  BitBtn2 = button("BitBtn2", QStringLiteral("退出[&E]"));
  Edit_File = new QLineEdit(this);
  Edit_File->setObjectName(QStringLiteral("Edit_File"));
  Edit_File->setMaxLength(255);

  auto* logBox = new QGroupBox(QStringLiteral("备份日志"), this);
  auto* ll = new QVBoxLayout(logBox);
  ll->addWidget(DBGridEh1, 1);
  auto* lb = new QHBoxLayout;
  lb->addWidget(BitBtn4);
  lb->addWidget(BitBtn3);
  lb->addStretch();
  lb->addWidget(BitBtn5);
  ll->addLayout(lb);
  auto* restoreBox = new QGroupBox(QStringLiteral("恢复备份"), this);
  auto* rl = new QVBoxLayout(restoreBox);
  auto* fr = new QHBoxLayout;
  fr->addWidget(new QLabel(QStringLiteral("备件文件："), restoreBox));
  fr->addWidget(Edit_File, 1);
  fr->addWidget(spBrowse);
  rl->addLayout(fr);
  auto* br = new QHBoxLayout;
  br->addStretch();
  br->addWidget(BitBtn1);
  br->addWidget(BitBtn2);
  rl->addLayout(br);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(logBox, 1);
  lay->addWidget(restoreBox);
  resize(680, 460);

  connect(BitBtn4, &QPushButton::clicked, this, [this] { Choice(true); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { Choice(false); });
  connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  connect(DBGridEh1, &QTableView::doubleClicked, this, [this] { DBGridEh1DblClick(); });
  connect(spBrowse, &QPushButton::clicked, this, [this] {
    const QString f =
        QFileDialog::getOpenFileName(this, QStringLiteral("选择备份文件"), DefaultBackupFolder(),
                                     QStringLiteral("备份文件(*.bak)"));
    // Cancelling the file dialog returns an empty string, and the path already in the field is
    // kept.
    if (!f.isEmpty()) Edit_File->setText(f);
  });
  try {
    // Marks are stored in the table and can be left from an earlier session. Clearing them first
    // keeps old marks out of the next deletion. A failure is shown, and the log is opened all the
    // same.
    MarkAllBackupRows(DM().MainConnection, false);
  } catch (const DbError& e) {
    ShowWarning(e.text(), QStringLiteral("提示："), this);
  }
  openLog();
}

TFormZT_Restore::~TFormZT_Restore() = default;

// Reopens the log and decides which of its columns show. If opening fails, the message is shown
// and the column sizing is skipped.
void TFormZT_Restore::openLog() {
  // Set ahead of open, so that the display rules are in place when the query's fields are set up.
  SQL_ZB->setFieldProvider([](Field& f) {
    struct Col {
      const char* name;
      const char* title;
      int width;
    };
    static const Col cols[] = {{"BF_TIME", "备份时间", 16},
                               {"BF_FILE", "备份文件", 60},
                               {"JQH", "机器号", 12},
                               {"CZY", "操作员", 8}};
    // The query selects every column, so each field starts hidden and only names found in cols are
    // shown. BF_FILE, for example, becomes visible with its title and width 60, while a column
    // missing from the list stays hidden. All fields stay read-only.
    f.visible = false;
    f.readOnly = true;
    for (const Col& c : cols) {
      if (f.name.compare(QLatin1String(c.name), Qt::CaseInsensitive) != 0) continue;
      f.visible = true;
      f.label = QString::fromUtf8(c.title);
      f.displayWidth = c.width;
      if (f.name.compare(QLatin1String("BF_TIME"), Qt::CaseInsensitive) == 0)
        f.displayFormat = QStringLiteral("yyyy-mm-dd hh:nn");
    }
  });
  try {
    // Ascending order puts the newest backup in the last row, and Choice relies on that.
    SQL_ZB->open(QStringLiteral("select * from GG_LOG_BF order by BF_TIME"));
  } catch (const DbError& e) {
    ShowWarning(e.text(), QStringLiteral("提示："), this);
    return;
  }
  DBGridEh1->resizeColumnsToContents();
}

// Writes the mark to all rows in the database, then reloads the grid. On failure the grid and the
// file field are left alone.
void TFormZT_Restore::Choice(bool mark) {
  try {
    MarkAllBackupRows(DM().MainConnection, mark);
  } catch (const DbError& e) {
    ShowWarning(e.text(), QStringLiteral("提示："), this);
    return;
  }
  openLog();
  // After marking all, the last row, which has the latest BF_TIME, supplies the file to restore.
  // Clearing the marks, or an empty log, leaves the typed path unchanged.
  if (mark && SQL_ZB->recordCount() > 0) {
    SQL_ZB->last();
    Edit_File->setText(SQL_ZB->asString(QStringLiteral("BF_FILE")));
  }
}

void TFormZT_Restore::DBGridEh1DblClick() {
  const QModelIndex i = DBGridEh1->currentIndex();
  if (!i.isValid()) return;
  // The view's current row and the dataset's cursor are separate, so the cursor is moved to the
  // clicked row before its BF_FILE is read.
  SQL_ZB->setCurrentRow(i.row());
  Edit_File->setText(SQL_ZB->asString(QStringLiteral("BF_FILE")));
}

// Works on the marked rows, not on the selected one. The log is read again after a failure too, so
// the grid shows what is really left.
void TFormZT_Restore::BitBtn5Click() {
  if (!AskYesNo(QStringLiteral("您确信要删除吗?"), QStringLiteral("提示："), this)) return;
  try {
    DeleteMarkedBackups(DM().MainConnection);
  } catch (const DbError& e) {
    ShowBoxWithReason(this, QStringLiteral("删除失败！"), e.text(), QStringLiteral("提示："));
  }
  openLog();
}

// Checks the path, asks for confirmation, frees the database, restores, reports and reloads the
// log. The steps before the confirmation change nothing.
bool TFormZT_Restore::BitBtn1Click() {
  const QString file = Edit_File->text().trimmed();
  if (file.isEmpty()) {
    ShowBox(this, QStringLiteral("请选择备件文件！"), QStringLiteral("提示："));
    return false;
  }
  // isFile is false for a folder as well as for a missing path, so both end with the same message.
  if (!QFileInfo(file).isFile()) {
    ShowBox(this, QStringLiteral("备件文件[") + file + QStringLiteral("]不存在！"),
            QStringLiteral("提示："));
    return false;
  }
  if (!AskYesNo(QStringLiteral("执行恢复后，当前数据库[") + Pub_DBName +
                    QStringLiteral("]的数据将被删除！\r\n\r\n您确信要恢复吗?"),
                QStringLiteral("提示"), this))
    return false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // These queries read the database that is about to be replaced, so they are closed first.
  // openLog reopens the log at the end, whether the restore worked or not.
  SQL_ZB->close();
  DM().CloseScratchQueries();
  const RestoreOutcome r =
      RestoreCurrentAccountSet(DM().MainConnection, file, DefaultBackupFolder(), Pub_ZTMC,
                               Pub_DBName, Pub_HostName, Pub_CZYBM);
  if (r.ok) ResetAccountCatalogue();
  QApplication::restoreOverrideCursor();
  // There are three outcomes: a plain message for full success, a warning when r.ok is true but
  // notUpgraded has entries, and an error box with r.error otherwise.
  if (r.ok && r.notUpgraded.isEmpty())
    ShowBox(this, r.successText(), QStringLiteral("提示："));
  else if (r.ok)
    ShowWarning(r.successText(), QStringLiteral("提示："), this);
  else
    ShowBoxWithReason(this, QStringLiteral("数据恢复失败！"), r.error, QStringLiteral("提示："));
  // The restored table can bring back marks saved with the backup, so they are cleared again. An
  // error is ignored here because openLog, which uses the same connection, reports its own.
  try {
    MarkAllBackupRows(DM().MainConnection, false);
  } catch (const DbError&) {
  }
  openLog();
  return r.ok;
}

// Enter moves to the next control instead of reaching QDialog, which would look for a default
// button. Other keys, Escape among them, keep their usual effect.
void TFormZT_Restore::keyPressEvent(QKeyEvent* ev) {
  if (ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(ev);
}

}  // namespace jxc
