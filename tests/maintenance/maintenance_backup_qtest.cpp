// The maintenance windows of the system menu on the shipped demonstration set.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>

#include "core/MainForm.h"
#include "core/app/WindowFactories.h"
#include "maintenance/FxqForm.h"
#include "maintenance/MyTreeView.h"
#include "maintenance/RegisterMaintenance.h"
#include "maintenance/SetupQXForm.h"
#include "maintenance/ZT_BackupForm.h"
#include "maintenance/ZT_RestoreForm.h"
#include "maintenance/ZT_UpdateDBForm.h"
#include "tests/core/mainwin_fixture.h"

using namespace jxc;
using namespace jxc::test;

// Drives the real windows through their controls and click handlers, then checks the outcome in
// the database, on disk or in the recorded messages. Qt Test calls init and cleanup around each
// slot, so every test works on a freshly set up fixture. Replies to questions must be placed in
// fx.answers before the action that asks them. DM().MainConnection is used beside the windows to
// prepare rows and to read back what they stored.
class MaintenanceBackupTest : public QObject {
  Q_OBJECT

 private slots:
  // When this check fails, Qt Test skips the test slot that would have followed.
  void init() { QVERIFY(fx.setUp()); }
  void cleanup() { fx.tearDown(); }

  void closingOffersTheBackupAndTheBackupWindowWritesIt() {
    RegisterMaintenanceWindows();
    for (const char* item : {"XT_Backup", "XT_Restore", "XT_UpdateDB", "XT_InOut", "ZT_Clear"})
      QVERIFY2(HasWindowFactory(QLatin1String(item)) && !IsMdiFactory(QLatin1String(item)), item);
    for (const char* item : {"XT_QX", "FZ_SystemLog", "FZ_FXQ"})
      QVERIFY2(IsMdiFactory(QLatin1String(item)), item);
    TFormMain w;
    w.show();
    bool proposed = false;
    // The handler must be in place before w.close(), because the backup dialog opens and is dealt
    // with inside that call.
    MainWinFixture::onNextDialog([&proposed](QDialog* dlg) {
      auto* b = qobject_cast<TFormZT_Backup*>(dlg);
      // Any other dialog is dismissed, which leaves proposed false, so the test fails at the check
      // below.
      if (!b) return dlg->reject();
      proposed = b->Edit_FileName->text().startsWith(QStringLiteral("演示账套(")) &&
                 !b->RB2->isEnabled() && !b->CheckBox1->isEnabled();
      b->Edit_FileName->setText(QStringLiteral("closing.bak"));
      b->BitBtn1->click();
      // The click only writes the backup; the dialog must still be ended so that closing can go
      // on.
      b->reject();
    });
    fx.answers = {MsgAnswer::Yes};
    QVERIFY(w.close());
    QVERIFY(proposed);
    QVERIFY(fx.messages.contains(QStringLiteral("数据备份成功！")));
    QVERIFY(QFile::exists(fx.root() + QStringLiteral("backup/closing.bak")));
  }

  void restoreWindowRestoresAndReopensTheLog() {
    const QString file = fx.root() + QStringLiteral("backup/r.bak");
    {
      TFormZT_Backup b;
      b.Edit_FileName->setText(QStringLiteral("r.bak"));
      QVERIFY(b.BitBtn1Click());
    }
    // This row is added after the backup was taken, so its absence later proves that the restore
    // replaced the data.
    DM().MainConnection.exec(
        QStringLiteral("insert into BM_QXZ (BM,MC,QY_FLAG) values ('55','x','T')"));
    TFormZT_Restore r;
    r.show();
    QCOMPARE(r.SQL_ZB->recordCount(), 1);
    r.DBGridEh1->setCurrentIndex(r.DBGridEh1->model()->index(0, 0));
    // The double click takes the file of the current log row into Edit_File, so the row has to be
    // selected first.
    r.DBGridEh1DblClick();
    QCOMPARE(QDir::fromNativeSeparators(r.Edit_File->text()), file);
    fx.answers = {MsgAnswer::Yes};
    QVERIFY(r.BitBtn1Click());
    QVERIFY(fx.messages.last() == QStringLiteral("数据恢复成功！"));
    QCOMPARE(DM().MainConnection.scalar(QStringLiteral("select count(*) from BM_QXZ where BM='55'"))
                 .toInt(),
             0);
    // The log is the restored set's (taken before its own row was written), with the row
    // of the safety copy the restore made of the set it replaced.
    QCOMPARE(r.SQL_ZB->recordCount(), 1);
    const QString safety =
        QDir::fromNativeSeparators(r.SQL_ZB->asString(QStringLiteral("BF_FILE")));
    QVERIFY(safety.startsWith(fx.root() + QStringLiteral("backup/演示账套(恢复前")));
    QVERIFY(QFile::exists(safety));
    // A text file is refused and changes nothing.
    QFile t(fx.root() + QStringLiteral("backup/t.bak"));
    QVERIFY(t.open(QIODevice::WriteOnly));
    t.write("text");
    t.close();
    r.Edit_File->setText(t.fileName());
    fx.answers = {MsgAnswer::Yes};
    QVERIFY(!r.BitBtn1Click());
    QVERIFY(fx.messages.last().startsWith(QStringLiteral("数据恢复失败！原因：")));
  }

  void rightsWindowSavesTicksAndShowsGroups() {
    TFormSetupQX w;
    w.show();
    QVERIFY(w.tv->count() > 0);
    QVERIFY(w.btUpdate->isHidden());
    int row = -1;
    for (int i = 0; i < w.tv->count(); ++i)
      if (w.tv->item(i)->text().endsWith(QStringLiteral(".张三"))) row = i;
    QVERIFY(row >= 0);
    w.tv->setCurrentRow(row);
    // The employee's code is kept to find the same BM_YG row after saving.
    const QString code = w.tv->item(row)->data(Qt::UserRole).toString();
    // Clicking the box of 账套数据清理 ticks 期初建账.
    MenuRightsTree& tree = w.MyTreeView1->rights();
    // Everything is cleared first and the boxes are brought into line, so the saved list can hold
    // only what the next tick causes.
    w.MyTreeView1->rights().setAll(false);
    w.MyTreeView1->refreshChecks();
    QTreeWidgetItem* clear = w.MyTreeView1->itemOf(tree.indexOf(QStringLiteral("ZT_Clear")));
    QVERIFY(clear);
    clear->setCheckState(0, Qt::Checked);
    QCOMPARE(w.MyTreeView1->itemOf(tree.indexOf(QStringLiteral("XT_QCJZ")))->checkState(0),
             Qt::Checked);
    // The tick must not spread to XT, which is also absent from the saved list below.
    QCOMPARE(w.MyTreeView1->itemOf(tree.indexOf(QStringLiteral("XT")))->checkState(0),
             Qt::Unchecked);
    // 查看权 of the first kind sets all seven; everything else off.
    for (int r = 0; r < w.DBGridEh_DJ->rowCount(); ++r)
      w.DBGridEh_DJ->item(r, 1)->setCheckState(Qt::Unchecked);
    w.DBGridEh_DJ->item(0, 1)->setCheckState(Qt::Checked);
    QCOMPARE(w.DBGridEh_DJ->item(0, 7)->checkState(), Qt::Checked);
    // selectAll works on the page in front, so the page has to be switched before each call.
    w.PageControl1->setCurrentIndex(2);
    w.selectAll(false);
    w.PageControl1->setCurrentIndex(3);
    w.selectAll(false);
    w.tbSaveClick();
    QCOMPARE(fx.messages.last(), QStringLiteral("保存成功！"));
    // The result is read from the table itself, not from the window that saved it.
    const QueryResult r = DM().MainConnection.query(
        QStringLiteral("select QX_CD,QX_DJ,QX_CK,QX_QT from BM_YG where BM=?"), {code});
    QCOMPARE(r.rows[0][0].toString(), QStringLiteral("'XT_QCJZ','ZT_Clear'"));
    // The seventh right is the last one saved for the ticked kind, so the quoted list ends in 7.
    QVERIFY(r.rows[0][1].toString().endsWith(QStringLiteral("7'")));
    // toString gives an empty text for NULL as well, so either stored form passes.
    QCOMPARE(r.rows[0][2].toString(), QString());
    QCOMPARE(r.rows[0][3].toString(), QString());
    w.RB_QXZ->setChecked(true);
    QVERIFY(!w.btUpdate->isHidden());
    QVERIFY(w.DBLookupComboboxEh_QXZ->isHidden());
  }

  void upgradeForOtherUsersKeepsTheScript() {
    // CreateForCurrentUser goes by this global, so it must be set before the window is made.
    Pub_DLMC = QStringLiteral("zhangsan");
    std::unique_ptr<TFormZT_UpdateDB> u(TFormZT_UpdateDB::CreateForCurrentUser(nullptr));
    QVERIFY(!u->tbOpenAction->isVisible());
    QVERIFY(u->Memo1->isReadOnly());
    QVERIFY(u->Memo1->toPlainText().startsWith(QStringLiteral("[DB]")));
    Pub_DLMC = QStringLiteral("admin");
    std::unique_ptr<TFormZT_UpdateDB> a(TFormZT_UpdateDB::CreateForCurrentUser(nullptr));
    QVERIFY(a->tbOpenAction->isVisible());
    // No answer is queued here: the script is unchanged and runs without the confirmation an
    // edited one needs.
    a->tbStartClick();
    QVERIFY(fx.messages.last().startsWith(QStringLiteral("账套升级成功！")));
    // A script of one's own runs only for an administrator who confirms it.
    auto dwjc = [] {
      return DM().MainConnection.scalar(QStringLiteral("select DWJC from GG_XTBL")).toString();
    };
    const QString edited = QStringLiteral("[DB]\nupdate GG_XTBL set DWJC='X-EDITED'");
    // Built directly by the constructor, this window does not count as an administrator's,
    // although Pub_DLMC still says admin.
    TFormZT_UpdateDB plain(nullptr, &DM().MainConnection, nullptr);
    plain.Memo1->setPlainText(edited);
    plain.tbStartClick();
    QCOMPARE(fx.messages.last(),
             QStringLiteral("升级脚本不是本程序自带的脚本，只有管理员才能执行它！"));
    a->Memo1->setPlainText(edited);
    // The same click is made twice with the same script; only the answer differs, so the changed
    // DWJC is due to the Yes.
    fx.answers = {MsgAnswer::No};
    a->tbStartClick();
    QVERIFY(dwjc() != QStringLiteral("X-EDITED"));
    fx.answers = {MsgAnswer::Yes};
    a->tbStartClick();
    QCOMPARE(dwjc(), QStringLiteral("X-EDITED"));
  }

  void consoleRunsOnEnterAndAppends() {
    TFormFxq f;
    f.show();
    f.Memo1->setPlainText(QStringLiteral("1+2*3"));
    f.Memo1->setFocus();
    QTest::keyClick(f.Memo1, Qt::Key_Return);
    // The Enter key is consumed as the run command and leaves no line break in the input.
    QCOMPARE(f.Memo1->toPlainText(), QStringLiteral("1+2*3"));
    QCOMPARE(f.Memo2->toPlainText(), QStringLiteral("1+2*3\n=7"));
    f.Memo1->setPlainText(QStringLiteral("2*2"));
    f.tbJSClick();
    // A later result is appended after a blank line, and the earlier one stays.
    QCOMPARE(f.Memo2->toPlainText(), QStringLiteral("1+2*3\n=7\n\n2*2\n=4"));
    f.Memo1->setPlainText(QStringLiteral("selec x"));
    f.tbJSClick();
    QCOMPARE(fx.messages.last(), QStringLiteral("命令有误！"));
    // A faulty command is reported by message only; the output keeps its text unchanged.
    QCOMPARE(f.Memo2->toPlainText(), QStringLiteral("1+2*3\n=7\n\n2*2\n=4"));
  }

 private:
  // One fixture object serves all slots; init and cleanup renew its state between them.
  MainWinFixture fx;
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it.
QTEST_MAIN(MaintenanceBackupTest)
#include "maintenance_backup_qtest.moc"
