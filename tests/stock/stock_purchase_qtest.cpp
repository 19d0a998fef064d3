// The purchase receipt and return windows as a user meets them: opened from the menu,
// goods and a quantity typed into the code box, the audit by its hot key leaving only the
// memo editable, and the return's own grid.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "core/MainForm.h"
#include "core/OpenDJForm.h"
#include "core/app/DocKinds.h"
#include "core/app/Pickers.h"
#include "core/app/WindowFactories.h"
#include "core/app/WindowSlots.h"
#include "core/ui/DataGrid.h"
#include "core/ui/HotKeys.h"
#include "core/ui/WindowServices.h"
#include "stock/CG_RKDForm.h"
#include "stock/CG_THDForm.h"
#include "stock/RegisterStock.h"
#include "tests/core/mainwin_fixture.h"

using namespace jxc;
using namespace jxc::test;

class StockPurchaseTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(fx.setUp());
    // The shipped document formats beside the program.
    CopyFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/PrintFormatDJ"),
               fx.root() + QStringLiteral("PrintFormatDJ"));
  }
  void cleanup() {
    for (const QString& item : RegisteredFactoryItems()) UnregisterWindowFactory(item);
    for (const DocKindEntry& k : DocKinds()) UnregisterDocumentKind(k.prefix);
    for (QWidget* w : QApplication::topLevelWidgets()) delete w;
    fx.tearDown();
  }

  void receiptFromTheMenuTakesGoodsAndQuantityAndAuditLeavesTheMemo() {
    RegisterStockWindows();
    TFormMain w;
    w.show();
    QVERIFY(w.menuAction("CG_RKD")->isEnabled());
    QVERIFY(w.RunMenuItem("CG_RKD"));
    auto* f = qobject_cast<TFormCG_RKD*>(OpenedWorkingWindow("CG_RKD"));
    QVERIFY(f);
    QCOMPARE(f->objectName(), QStringLiteral("FormCG_RKD"));
    QCOMPARE(f->Edit_ID->maxLength(), 16);
    QVERIFY(f->printFile().endsWith(QStringLiteral("采购入库单.frf")));
    QVERIFY(f->tbImport && f->tbCK);
    QVERIFY(!f->tbImport->isEnabled());  // no import dialog installed yet
    QVERIFY(!f->btOK->isEnabled());

    f->tbADDClick();
    Document& d = f->document();
    QVERIFY(d.isOpen());
    QVERIFY(f->btOK->isEnabled());
    QVERIFY(!f->btJSLC->isEnabled());
    // The partner picker's choice shows in the focused partner box.
    Pickers().choosePartner = [](const QString&, QString& code, QString& name) {
      code = QStringLiteral("10002");
      name = QStringLiteral("本地食品厂");
      return true;
    };
    f->runCommand(hk::ChoosePartner);
    Pickers() = PickerSlots{};
    QCOMPARE(f->DBEdit_DW->text(), QStringLiteral("10002"));
    QCOMPARE(f->lbDWMC->text(), QStringLiteral("本地食品厂"));
    f->Edit_Codebar->setFocus();
    QTest::keyClicks(f->Edit_Codebar, QStringLiteral("01010001"));
    QTest::keyClick(f->Edit_Codebar, Qt::Key_Return);
    QCOMPARE(d.lines.asString(QStringLiteral("SPBM")), QStringLiteral("01010001"));
    QTest::keyClicks(f->Edit_Codebar, QStringLiteral("+3"));
    QTest::keyClick(f->Edit_Codebar, Qt::Key_Return);
    QCOMPARE(d.lines.asDouble(QStringLiteral("SL")), 3.0);
    QCOMPARE(d.lines.displayText(QStringLiteral("SL")), QStringLiteral("3.000"));
    QVERIFY(f->Edit_Codebar->text().isEmpty());
    const int sl = f->DBGridEh1->columnIndex(QStringLiteral("SL"));
    const int spbm = f->DBGridEh1->columnIndex(QStringLiteral("SPBM"));
    QVERIFY(f->DBGridEh1->isColumnEditable(sl));
    QVERIFY(!f->DBGridEh1->isColumnEditable(f->DBGridEh1->columnIndex(QStringLiteral("SPMC"))));
    QCOMPARE(f->DBGridEh1->footerText(spbm), QStringLiteral("合  计"));
    // The receipt totals every line (its lines have a FLAG column too, which only the
    // stocktaking selects by).
    QVERIFY(d.lines.fieldIndex(QStringLiteral("FLAG")) >= 0);
    QCOMPARE(f->DBGridEh1->footerText(sl).trimmed(), QStringLiteral("3.000"));
    const int je = f->DBGridEh1->columnIndex(QStringLiteral("JE"));
    QCOMPARE(f->DBGridEh1->footerText(je).trimmed(),
             QString::number(d.lines.asDouble(QStringLiteral("JE")), 'f', 2));

    // No default payment method in this installation: the user picks one.
    const int cash = f->DBLookupComboboxEh_JSFS->findData(QStringLiteral("1"));
    QVERIFY(cash > 0);
    emit f->DBLookupComboboxEh_JSFS->activated(cash);
    QCOMPARE(d.payments.recordCount(), 1);
    f->runCommand(hk::Audit);
    QVERIFY2(d.isAudited(), qPrintable(fx.messages.join('|')));
    QCOMPARE(fx.messages.last(), QStringLiteral("审核通过成功！"));
    QVERIFY(!f->btOK->isEnabled());
    QVERIFY(f->btNotOK->isEnabled());
    for (int c = 0; c < f->DBGridEh1->columnCount(); ++c)
      QVERIFY2(!f->DBGridEh1->isColumnEditable(c), qPrintable(f->DBGridEh1->column(c).field));
    QVERIFY(!f->Edit_Codebar->isEnabled());
    QVERIFY(!f->DBLookupComboboxEh_CK->isEnabled());
    // The memo still takes text, and its save writes it.
    QVERIFY(f->DBMemo_BZ->isEnabled() && !f->DBMemo_BZ->isReadOnly());
    f->DBMemo_BZ->setPlainText(QStringLiteral("到货已验"));
    f->tbSaveClick();
    QCOMPARE(fx.messages.last(), QStringLiteral("保存成功！"));
    Database other;
    other.openSqlite(fx.demoFile());
    QCOMPARE(other.scalar(QStringLiteral("select BZ from RKD_ZB where ID=?"), {f->Edit_ID->text()})
                 .toString(),
             QStringLiteral("到货已验"));
    // The dispatcher opens the same window on a number.
    const QString id = f->Edit_ID->text();
    f->Edit_ID->setText(QString());
    QVERIFY(!d.isOpen());
    QCOMPARE(OpenDocumentByKind(QStringLiteral("RKD_ZB"), id), OpenDocResult::Opened);
    QVERIFY(d.isAudited());
  }

  // A toolbar button takes no focus, so a money box being typed into has not run its exit
  // when the save starts: the save takes the typed write-off first.
  void toolbarSaveTakesTheWriteOffBeingTyped() {
    RegisterStockWindows();
    TFormMain w;
    w.show();
    QVERIFY(w.RunMenuItem("CG_RKD"));
    auto* f = qobject_cast<TFormCG_RKD*>(OpenedWorkingWindow("CG_RKD"));
    QVERIFY(f);
    f->tbADDClick();
    f->Edit_Codebar->setFocus();
    QTest::keyClicks(f->Edit_Codebar, QStringLiteral("01010001"));
    QTest::keyClick(f->Edit_Codebar, Qt::Key_Return);
    QCOMPARE(f->lbZJE->text(), QStringLiteral("3.20"));
    emit f->DBLookupComboboxEh_JSFS->activated(
        f->DBLookupComboboxEh_JSFS->findData(QStringLiteral("1")));
    f->DBEdit_TJE->setFocus();
    f->DBEdit_TJE->selectAll();
    QTest::keyClicks(f->DBEdit_TJE, QStringLiteral("0.2"));
    // Typed, its exit not run: the payable is not lowered yet.
    QVERIFY(f->DBEdit_TJE->isModified());
    QCOMPARE(f->lbYJS->text(), QStringLiteral("3.20"));
    f->tbSave->click();
    QCOMPARE(fx.messages.last(), QStringLiteral("保存成功！"));
    Database other;
    other.openSqlite(fx.demoFile());
    // Stored exactly at the money scale: the write-off and what is left to pay.
    const QString id = f->Edit_ID->text();
    auto stored = [&](const char* column) {
      return other.scalar(QStringLiteral("select %1 from RKD_ZB where ID=?").arg(column), {id})
          .toString();
    };
    QCOMPARE(stored("TJE"), QStringLiteral("0.2"));
    QCOMPARE(stored("YJS"), QStringLiteral("3"));
  }

  void returnWindowHasItsOwnGrid() {
    RegisterStockWindows();
    TFormMain w;
    w.show();
    QVERIFY(w.RunMenuItem("CG_THD"));
    auto* f = qobject_cast<TFormCG_THD*>(OpenedWorkingWindow("CG_THD"));
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("采购退货单"));
    QVERIFY(!f->tbImport);
    QVERIFY(f->printFile().endsWith(QStringLiteral("采购退货单.frf")));
    QVERIFY(f->tbCK);
    QVERIFY(!f->CheckBox_Price->isChecked());
    f->tbADDClick();
    DataGrid& g = *f->DBGridEh1;
    QCOMPARE(g.column(g.columnIndex(QStringLiteral("PH"))).editor, ColumnEditor::Ellipsis);
    QVERIFY(!g.isColumnEditable(g.columnIndex(QStringLiteral("BZQZ"))));
    QVERIFY(g.isColumnEditable(g.columnIndex(QStringLiteral("SL"))));
    // Goods without stock cannot be returned.
    QTest::keyClicks(f->Edit_Codebar, QStringLiteral("01010001"));
    QTest::keyClick(f->Edit_Codebar, Qt::Key_Return);
    QCOMPARE(fx.messages.last(), QStringLiteral("无符合条件的商品！"));
  }

 private:
  MainWinFixture fx;
};

QTEST_MAIN(StockPurchaseTest)
#include "stock_purchase_qtest.moc"
