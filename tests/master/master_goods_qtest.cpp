// The goods pickers and the goods search as a user meets them, on the shipped demonstration
// set: ticks on two pages come back in ticking order, nothing ticked gives the row under
// the cursor, the single choice's hidden mark after the column setup, the add-new-code
// list, the pop-up items by their slots; the stock picker's quantities and second page;
// the search's turns over a document's lines and the count of the found line.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

#include "core/app/Pickers.h"
#include "core/app/WindowSlots.h"
#include "core/base/LoginState.h"
#include "core/db/DataSet.h"
#include "core/settings/IniFile.h"
#include "core/ui/DataGrid.h"
#include "master/CategoryTree.h"
#include "master/ChoiceSPForm.h"
#include "master/ChoiceSP_KCForm.h"
#include "master/PickerParts.h"
#include "master/RegisterMaster.h"
#include "master/SearchSPForm.h"
#include "tests/core/mainwin_fixture.h"

using namespace jxc;
using namespace jxc::test;

namespace {

// Pads to four digits, so code(5) is "030005" and text order follows number order for i up to
// 9999.
QString code(int i) { return QStringLiteral("03%1").arg(i, 4, 10, QLatin1Char('0')); }

// Category 03 with goods 030001 to 030000 + N, each with stock I in warehouse 01.
void addGoods(int n, bool stock = false) {
  // Call this once in a test: the category and the goods are inserted unconditionally, with the
  // same codes each time.
  Database& db = DM().MainConnection;
  db.exec("insert into BM_SPLB (BM,MC,FL,CC,QY_FLAG) values ('03','饮料','*',0,'T')");
  for (int i = 1; i <= n; ++i) {
    db.exec("insert into BM_SP (BM,MC,LB,JLDW,CB_FLAG,QY_FLAG) values (?,?,'03','瓶','M','T')",
            {code(i), QStringLiteral("饮料%1").arg(i)});
    // The quantity equals the goods number, so code(5) has 5 in batch A and a test can tell the
    // rows apart by their stock.
    if (stock)
      db.exec("insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE,CBJJ) values ('01',?,'A',?,0,0)",
              {code(i), i});
  }
}

// The row counts within the page the grid shows, not within the whole list. The field name is
// turned into a column index, so a changed column order does not matter, but the column must be
// visible to have a place to click.
void clickCell(DataGrid* g, int row, const QString& field) {
  QTableView* v = g->view();
  const QRect r = v->visualRect(v->model()->index(row, g->columnIndex(field)));
  QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
}

// Looks only at the direct children of the first root. An unknown key leaves the selection as it
// was, and a match makes the dialog reload its list through the tree's change of current item.
void selectCategory(QTreeWidget* tree, const QString& key) {
  QTreeWidgetItem* root = tree->topLevelItem(0);
  for (int i = 0; i < root->childCount(); ++i)
    if (TreeNodeKey(root->child(i)) == key) tree->setCurrentItem(root->child(i));
}

// Closes the dialog when a check inside its filler failed, so the test goes on.
struct CloseAfter {
  QDialog* d;
  // A failed QVERIFY returns from the filler only, so without this the modal dialog would stay
  // open and the picker call would not return. A dialog already closed by its own button keeps its
  // result.
  ~CloseAfter() {
    if (d->isVisible()) d->reject();
  }
};

// Reads by row number, so the cursor of the data set stays where the test put it.
QStringList codesOf(const DataSet& ds) {
  QStringList out;
  for (int r = 0; r < ds.recordCount(); ++r) out << ds.valueAt(r, ds.fieldIndex("BM")).toString();
  return out;
}

}  // namespace

// Qt Test runs init and cleanup around each test slot. The tests share only the fixture and the
// process-wide settings, so a test that changes a setting relies on cleanup or puts it back
// itself.
class MasterGoodsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(fx.setUp());
    RegisterMasterWindows();
  }
  void cleanup() {
    // The slot tables are global. A test fills them with lambdas that refer to its own local
    // variables, so they must be emptied before the next test can call them.
    Pickers() = PickerSlots{};
    WindowSlots() = WindowSlotTable{};
    Pub_ALLOW_FKC = false;
    fx.tearDown();
  }

  void ticksOnTwoPagesComeBackInTickingOrder() {
    addGoods(5);
    // The filler has to be in place before ChooseGoods is called, because that call returns only
    // after the dialog has closed.
    MainWinFixture::onNextDialog([](QDialog* d) {
      CloseAfter closer{d};
      auto* dlg = qobject_cast<TFormChoiceSP*>(d);
      QVERIFY(dlg);
      QCOMPARE(dlg->windowTitle(), QStringLiteral("<<商品资料>>选择"));
      QVERIFY(dlg->isMaximized());
      selectCategory(dlg->TreeView1, "03");
      dlg->Panel_Page->Edit_PageSize->setText("2");
      // setText does not emit editingFinished, so the signal is sent by hand. Five goods at two a
      // page make three pages: 2, 2 and 1.
      emit dlg->Panel_Page->Edit_PageSize->editingFinished();
      QCOMPARE(dlg->Panel_Page->Label_Page->text(), QStringLiteral("第1页 共3页 记录总数：5"));
      // Row 1 is clicked before row 0, so the order of ticking (2, 1) differs from the order of
      // the codes.
      clickCell(dlg->DBGrid1, 1, "XZ");
      clickCell(dlg->DBGrid1, 0, "XZ");
      QCOMPARE(dlg->logic().query.rowAt(1).value("XZ").toString(), QStringLiteral("T"));
      dlg->Panel_Page->btNextPage->click();
      // Page two holds goods 3 and 4, so the next click on row 1 ticks code(4).
      QCOMPARE(codesOf(dlg->logic().query), (QStringList{code(3), code(4)}));
      clickCell(dlg->DBGrid1, 1, "XZ");
      dlg->tbChoose->click();
    });
    QStringList list;
    QVERIFY(ChooseGoods(list));
    // The ticks of page one survive the page change and come first, in the order of the clicks: 2,
    // 1, then 4.
    QCOMPARE(list, (QStringList{code(2), code(1), code(4)}));
    // The page size typed in the dialog is stored under the form's name.
    QCOMPARE(Pub_DefaultIni->ReadInteger("FormChoiceSP", "PageSize", 0), 2);
    for (const QString& m : fx.messages) QVERIFY2(!m.contains("尚未安装"), qPrintable(m));
  }

  void nothingTickedReturnsTheRowUnderTheCursorAndHiddenGoodsAreNotListed() {
    addGoods(3);
    // Two separate reasons to be left out: goods 2 is switched off, goods 3 has no category. Only
    // goods 1 of the three stays listed.
    DM().MainConnection.exec("update BM_SP set QY_FLAG='F' where BM=?", {code(2)});
    DM().MainConnection.exec("update BM_SP set LB=null where BM=?", {code(3)});
    MainWinFixture::onNextDialog([](QDialog* d) {
      CloseAfter closer{d};
      auto* dlg = qobject_cast<TFormChoiceSP*>(d);
      const QStringList listed = codesOf(dlg->logic().query);
      QVERIFY(listed.contains(code(1)));
      QVERIFY(!listed.contains(code(2)) && !listed.contains(code(3)));
      // No row is ticked, so the cursor alone decides the result. It is put on goods 1 before the
      // plus key accepts the dialog.
      QVERIFY(dlg->logic().query.locate("BM", code(1)));
      dlg->DBGrid1->view()->setFocus();
      QTest::keyClick(dlg->DBGrid1->view(), Qt::Key_Plus);
    });
    QStringList list;
    QVERIFY(ChooseGoods(list));
    QCOMPARE(list, QStringList{code(1)});
  }

  void singleChoiceKeepsTheMarkHiddenAfterTheColumnSetup() {
    QStringList list{"", "0"};
    std::unique_ptr<TFormChoiceSP> dlg(TFormChoiceSP::CreateWithParams(nullptr, list));
    // The parameters are taken out of the list, which leaves it empty to receive the chosen codes
    // later.
    QVERIFY(list.isEmpty());
    const int xz = dlg->DBGrid1->columnIndex("XZ");
    QVERIFY(!dlg->DBGrid1->column(xz).visible);
    QVERIFY(!dlg->btSelectAll->isEnabled() && !dlg->btUnselectAll->isEnabled());
    // Accepts the column setup without changing anything. Applying the columns again must not
    // bring back the mark column, which single choice hides.
    MainWinFixture::onNextDialog([](QDialog* d) { d->done(QDialog::Accepted); });
    dlg->tbColumns->click();
    QVERIFY(!dlg->DBGrid1->column(xz).visible);
  }

  void addNewCodeShowsTheGreatestCodeAndProposesTheNext() {
    addGoods(5);
    // This first entry switches the dialog to adding codes: there are no pages, and a category
    // lists only its greatest code.
    QStringList list{"@@AddNewCode@@", "0"};
    std::unique_ptr<TFormChoiceSP> dlg(TFormChoiceSP::CreateWithParams(nullptr, list));
    QVERIFY(dlg->Panel_Page->isHidden());
    // The root is no category to add to.
    dlg->findChild<QPushButton*>("btInsert")->click();
    QCOMPARE(fx.messages.last(), QStringLiteral("请先在左侧窗口中选择具体的[商品类别]！"));
    selectCategory(dlg->TreeView1, "03");
    // Of the five goods only 030005 is listed. The insert that follows counts on from it and
    // proposes 030006.
    QCOMPARE(codesOf(dlg->logic().query), QStringList{code(5)});
    dlg->findChild<QPushButton*>("btInsert")->click();
    QCOMPARE(dlg->logic().query.asString("BM"), code(6));
    QVERIFY(dlg->logic().query.setText("MC", QStringLiteral("新品")));
    dlg->tbSave->click();
    QCOMPARE(fx.messages.last(), QStringLiteral("保存成功！"));
    QTest::keyClick(dlg->DBGrid1->view(), Qt::Key_Plus);
    // The dialog is driven without exec, so its outcome is read from result() and from the list it
    // was created with.
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    QCOMPARE(list, QStringList{code(6)});
  }

  void aCategoryChangeThatCannotSaveKeepsTheListAndTheTree() {
    addGoods(2);
    QStringList list;
    std::unique_ptr<TFormChoiceSP> dlg(TFormChoiceSP::CreateWithParams(nullptr, list));
    selectCategory(dlg->TreeView1, "03");
    QTreeWidgetItem* drinks = dlg->TreeView1->currentItem();
    dlg->findChild<QPushButton*>("btInsert")->click();
    DataSet& q = dlg->logic().query;
    q.setValue("BM", QVariant());  // a row that cannot be saved
    // The answer must be queued before the selection changes, since the question is asked while
    // the tree is handling the change.
    fx.answers << MsgAnswer::Yes;  // save it first
    dlg->TreeView1->setCurrentItem(dlg->TreeView1->topLevelItem(0));
    // The last two messages show the order: first the question, then the save refused for the
    // empty code.
    QCOMPARE(fx.messages.mid(fx.messages.size() - 2),
             (QStringList{"数据没有保存，现在保存吗？", "当前行的[商品编码]还没有填呢！"}));
    // The failed save undoes the move, so tree, category and list still agree on 03. The three
    // rows are the two goods and the unsaved one.
    QCOMPARE(dlg->TreeView1->currentItem(), drinks);
    QCOMPARE(dlg->logic().category, QStringLiteral("03"));
    QCOMPARE(q.recordCount(), 3);
    QVERIFY(dlg->logic().rows.hasPendingChanges());
    // The unsaved row is still pending, so an answer is ready before the dialog is closed.
    fx.answers << MsgAnswer::Yes;
    dlg->reject();
  }

  void popupItemsFollowTheirSlots() {
    {
      QStringList list;
      std::unique_ptr<TFormChoiceSP> dlg(TFormChoiceSP::CreateWithParams(nullptr, list));
      // No slot is filled yet, so all three items are disabled.
      QVERIFY(!dlg->N_CGJL->isEnabled() && !dlg->N_XSJL->isEnabled() && !dlg->N_KCFB->isEnabled());
      dlg->reject();
    }
    QStringList opened;
    WindowSlots().showPurchaseRecords = [&](QWidget*, const QString& wh, const QString& whName,
                                            const QString& goods, const QString&) {
      opened << "RKJL " + wh + whName + goods;
    };
    WindowSlots().showStockDistribution = [&](QWidget*, const QString& goods) {
      opened << "KC " + goods;
    };
    QStringList list;
    // A new dialog is made after the slots are filled. The sales item stays disabled because its
    // slot is still empty.
    std::unique_ptr<TFormChoiceSP> dlg(TFormChoiceSP::CreateWithParams(nullptr, list));
    QVERIFY(dlg->N_CGJL->isEnabled() && dlg->N_KCFB->isEnabled() && !dlg->N_XSJL->isEnabled());
    QVERIFY(dlg->logic().query.locate("BM", "01010001"));
    dlg->N_CGJL->trigger();
    dlg->N_KCFB->trigger();
    // The purchase records are asked for with warehouse "%" named 全部, meaning all warehouses.
    // Stock distribution gets the goods code alone.
    QCOMPARE(opened, (QStringList{"RKJL %全部01010001", "KC 01010001"}));
    dlg->reject();
    Pub_HideCost = true;
    // The flag is read while the dialog is being built, so it can be put back at once and leaves
    // nothing for later tests. It disables the purchase item although the slot is filled.
    std::unique_ptr<TFormChoiceSP> hidden(TFormChoiceSP::CreateWithParams(nullptr, list));
    Pub_HideCost = false;
    QVERIFY(!hidden->N_CGJL->isEnabled());
    hidden->reject();
  }

  void stockPickerShowsSummedStockAndPagesByCode() {
    addGoods(25, true);
    // Goods 5 gets a second batch of -2 beside its 5, so the sum depends on whether negative stock
    // counts.
    DM().MainConnection.exec(
        "insert into KC_KCDTB (CKBM,SPBM,PH,KCSL,KCJE,CBJJ) values ('01',?,'B',-2,0,0)", {code(5)});
    for (bool negative : {false, true}) {
      Pub_ALLOW_FKC = negative;
      // The entries are the warehouse, the price column to show, and at the end "0" for single
      // choice, which hides the mark column.
      QStringList list{"01", "HYJ", "", "0"};
      std::unique_ptr<TFormChoiceSP_KC> dlg(TFormChoiceSP_KC::CreateWithParams(nullptr, list));
      QVERIFY(dlg->DBGrid1->isReadOnly());
      QVERIFY(!dlg->DBGrid1->column(dlg->DBGrid1->columnIndex("XZ")).visible);
      QVERIFY(dlg->DBGrid1->column(dlg->DBGrid1->columnIndex("HYJ")).visible);
      selectCategory(dlg->TreeView1, "03");
      DataSet& q = dlg->logic().query;
      QVERIFY(q.locate("BM", code(5)));
      // With negative stock allowed the batches add up to 5 - 2 = 3. Otherwise the negative batch
      // is left out and 5 remains.
      QCOMPARE(q.asDouble("SL"), negative ? 3.0 : 5.0);
      dlg->reject();
    }
    MainWinFixture::onNextDialog([](QDialog* d) {
      CloseAfter closer{d};
      auto* dlg = qobject_cast<TFormChoiceSP_KC*>(d);
      QVERIFY(dlg);
      selectCategory(dlg->TreeView1, "03");
      // At 20 a page, 25 goods make two pages. The second starts at code(21), so its row 1 is
      // code(22), the one double-clicked below.
      dlg->Panel_Page->Edit_PageSize->setText("20");
      emit dlg->Panel_Page->Edit_PageSize->editingFinished();
      dlg->Panel_Page->btNextPage->click();
      QCOMPARE(dlg->logic().query.asString("BM"), code(21));
      QCOMPARE(dlg->Panel_Page->Label_Page->text(), QStringLiteral("第2页 共2页 记录总数：25"));
      const QTableView* v = dlg->DBGrid1->view();
      const QPoint at = v->visualRect(v->model()->index(1, 2)).center();
      QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
      QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at);
    });
    QStringList list{"01"};
    QVERIFY(ChooseStockGoods(list));
    QCOMPARE(list, QStringList{code(22)});
  }

  void searchFindsTheLinesInTurnAndCountsTheFoundLine() {
    addGoods(3);
    const QString onLines[] = {code(1), code(2), code(3), code(1), code(2), code(3)};
    for (int i = 0; i < 6; ++i)
      DM().MainConnection.exec("insert into PDD_FB (CKBM,XH,SPBM,SPSL) values ('01',?,?,0)",
                               {i + 1, onLines[i]});
    DataSet lines(&DM().MainConnection);
    // Ordering by XH makes the record number equal to the line number, which the checks on recNo
    // rely on.
    lines.open("select * from PDD_FB order by XH");
    {
      std::unique_ptr<TFormSearchSP> dlg(TFormSearchSP::CreateForLines(nullptr, lines, 0));
      dlg->show();
      QVERIFY(dlg->Edit_SPSL->isHidden());
      dlg->Edit_SPBM->setFocus();
      QTest::keyClicks(dlg->Edit_SPBM, code(2));
      QTest::keyClick(dlg->Edit_SPBM, Qt::Key_Return);  // leaves the box: the goods is found
      QCOMPARE(dlg->Edit_SPMC->text(), QStringLiteral("饮料2"));
      dlg->btSearch->click();
      QCOMPARE(lines.recNo(), 2);
      QCOMPARE(dlg->btSearch->text(), QStringLiteral("搜索下一处[&N]"));
      // The search goes on from the found line: 2, then 5. The third click finds nothing further,
      // asks, and after Yes starts again from the top and stops at 2.
      dlg->btSearch->click();
      QCOMPARE(lines.recNo(), 5);
      fx.answers << MsgAnswer::Yes;
      dlg->btSearch->click();
      QCOMPARE(fx.messages.last(),
               QStringLiteral("已到结尾，没有搜索到该商品。是否从开始处搜索？"));
      QCOMPARE(lines.recNo(), 2);
    }
    std::unique_ptr<TFormSearchSP> dlg(TFormSearchSP::CreateForLines(nullptr, lines, 1));
    dlg->show();
    QVERIFY(dlg->Edit_SPSL->isVisible());
    QVERIFY(!dlg->Edit_SPSL->isEnabled());
    dlg->Edit_SPBM->setFocus();
    QTest::keyClicks(dlg->Edit_SPBM, code(3));
    QTest::keyClick(dlg->Edit_SPBM, Qt::Key_Return);  // mode 1 searches at once
    QCOMPARE(lines.recNo(), 3);
    QVERIFY(dlg->Edit_SPSL->isEnabled());
    QTest::keyClick(dlg.get(), Qt::Key_F2);
    QTest::keyClicks(dlg->Edit_SPSL, "8");
    // The typed quantity reaches the found line without Return or a button.
    QCOMPARE(lines.asDouble("SPSL"), 8.0);
    for (int r = 0; r < lines.recordCount(); ++r)
      if (r != 2) QCOMPARE(lines.valueAt(r, lines.fieldIndex("SPSL")).toDouble(), 0.0);
  }

  void searchLauncherOpensTheWindow() {
    DataSet lines(&DM().MainConnection);
    lines.open("select * from PDD_FB");
    // Escape ends the modal search. Without it SearchGoods would not return.
    MainWinFixture::onNextDialog([](QDialog* d) {
      QCOMPARE(d->windowTitle(), QStringLiteral("搜索商品"));
      QTest::keyClick(d, Qt::Key_Escape);
    });
    SearchGoods(lines, 0);
    for (const QString& m : fx.messages) QVERIFY2(!m.contains("尚未安装"), qPrintable(m));
  }

 private:
  MainWinFixture fx;
};

QTEST_MAIN(MasterGoodsTest)
#include "master_goods_qtest.moc"
