// The master-data windows as a user meets them through the main window on the shipped
// demonstration set: each 基础资料 item opens its window once; a print whose edit cannot be
// posted says why; the payment kinds' paired boxes; the employees' cash float and rights
// button; the partners' kind buttons and output title; the categories' save offer on
// another node; the goods master's 新增类别 node.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

#include "core/MainForm.h"
#include "core/app/DMForm.h"
#include "core/app/WindowFactories.h"
#include "core/base/LoginState.h"
#include "core/print/ExcelExport.h"
#include "core/ui/DataGrid.h"
#include "core/ui/WindowServices.h"
#include "master/CategoryTree.h"
#include "master/PickerParts.h"
#include "master/RegisterMaster.h"
#include "master/ZL_CKForm.h"
#include "master/ZL_JSFSForm.h"
#include "master/ZL_PYForm.h"
#include "master/ZL_SPForm.h"
#include "master/ZL_SPLBForm.h"
#include "master/ZL_WLDWForm.h"
#include "master/ZL_YGForm.h"
#include "tests/core/mainwin_fixture.h"

using namespace jxc;
using namespace jxc::test;

namespace {

// Opens the master-data windows, mostly through TFormMain as the menu does, and checks what their
// grids, trees and buttons do to the data. These tables pair a menu key with the object name its
// window must carry; the opening test runs through them and cleanup uses them to unregister every
// factory. Working windows become tabs of the main window and are reached with OpenWorkingWindow,
// while modal ones block and need a handler queued first. Answers to questions must likewise be
// queued before the step that asks.
const QList<QPair<const char*, const char*>> kMdiItems = {{"ZL_SPLB", "FormZL_SPLB"},
                                                          {"ZL_SPZL", "FormZL_SP"},
                                                          {"ZL_WLDW", "FormZL_WLDW"},
                                                          {"ZL_CK", "FormZL_CK"},
                                                          {"ZL_YG", "FormZL_YG"}};
// Kept apart because these block inside RunMenuItem until the dialog is closed.
const QList<QPair<const char*, const char*>> kModalItems = {
    {"ZL_JSFS", "FormZL_JSFS"}, {"ZL_HYJB", "FormZL_HYJB"}, {"ZL_PY", "FormZL_PY"}};

// Looks at direct children only and returns null when no key matches, so callers check the result
// before they select it.
QTreeWidgetItem* childWithKey(QTreeWidgetItem* parent, const QString& key) {
  for (int i = 0; i < parent->childCount(); ++i)
    if (TreeNodeKey(parent->child(i)) == key) return parent->child(i);
  return nullptr;
}

}  // namespace

// Each slot builds its own windows and drops pending edits where it leaves them, so the cases do
// not depend on their order.
class MasterWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(fx.setUp());
    RegisterMasterWindows();
  }
  void cleanup() {
    for (const auto& it : kMdiItems + kModalItems) UnregisterWindowFactory(it.first);
    // Only one test registers this key, but cleanup runs after every one and removes it here each
    // time.
    UnregisterWindowFactory("XT_QX");
    fx.tearDown();
  }

  // Runs each working window's item twice. The second run must give back the same widget and leave
  // the number of tabs alone.
  void eachItemOpensItsWindowOnce() {
    TFormMain w;
    for (const auto& it : kMdiItems) {
      QVERIFY2(w.menuAction(it.first)->isEnabled(), it.first);
      QVERIFY2(w.RunMenuItem(it.first), it.first);
      QWidget* form = OpenedWorkingWindow(it.first);
      QVERIFY2(form, it.first);
      QCOMPARE(form->objectName(), QString::fromLatin1(it.second));
      const int tabs = w.Pc->forms().size();
      QVERIFY(w.RunMenuItem(it.first));
      QCOMPARE(OpenedWorkingWindow(it.first), form);
      QCOMPARE(w.Pc->forms().size(), tabs);
    }
    for (const auto& it : kModalItems) {
      // Filled by the handler while RunMenuItem is still blocking. If no dialog opens it stays
      // empty and the name comparison fails.
      QString shown;
      MainWinFixture::onNextDialog([&shown](QDialog* d) {
        shown = d->objectName();
        d->reject();
      });
      QVERIFY2(w.RunMenuItem(it.first), it.first);
      QCOMPARE(shown, QString::fromLatin1(it.second));
    }
    QVERIFY(fx.messages.isEmpty());
  }

  void aPrintWhosePostIsRefusedSaysWhyAndKeepsTheEdit() {
    TFormZL_JSFS dlg;
    DataSet& q = dlg.logic().query;
    // A hook that returns false refuses the post, which the print has to make before it can output
    // the changed row.
    q.setBeforePost([](DataSet&) { return false; });
    q.first();
    q.setValue("MC", QStringLiteral("刷卡"));
    dlg.tbPrint->click();
    QVERIFY(!fx.messages.isEmpty());
    QVERIFY2(fx.messages.last().startsWith(QStringLiteral("打印失败！原因：")),
             qPrintable(fx.messages.last()));
    // The refusal must not cost the user the edit: the set is still in Edit and the new name is
    // still there.
    QCOMPARE(q.state(), DataSetState::Edit);
    QCOMPARE(q.asString("MC"), QStringLiteral("刷卡"));
    // Drops the edit so that nothing is pending when the dialog is destroyed.
    q.cancel();
    q.setBeforePost({});
  }

  // Both boxes are views of the one field LX: 0 ticks cash, 1 ticks deposit. Ticking one therefore
  // clears the other without a second write.
  void tickingDepositClearsCashOnTheSameRow() {
    TFormZL_JSFS dlg;
    GridModel* m = dlg.DBGrid1->model();
    const int cash = 2, deposit = 3;
    QCOMPARE(dlg.DBGrid1->columnTitle(cash), QStringLiteral("结算方式类型|现金"));
    DataSet& q = dlg.logic().query;
    // Checks every stored row against that mapping before anything is changed.
    for (int row = 0; row < q.recordCount(); ++row) {
      const int lx = q.valueAt(row, q.fieldIndex("LX")).toInt();
      QCOMPARE(m->data(m->index(row, cash), Qt::CheckStateRole).toInt() == Qt::Checked, lx == 0);
      QCOMPARE(m->data(m->index(row, deposit), Qt::CheckStateRole).toInt() == Qt::Checked, lx == 1);
    }
    QVERIFY(m->setData(m->index(0, deposit), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(q.asInteger("LX"), 1);
    QCOMPARE(m->data(m->index(0, cash), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // The special method (9) shows both boxes clear.
    QVERIFY(q.locate("LX", 9));
    const int row = q.currentRow();
    QCOMPARE(m->data(m->index(row, cash), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(m->data(m->index(row, deposit), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    q.cancelUpdates();
  }

  // A second check-box column over one field takes its own mouse clicks: 存款 of the
  // payment kinds and 单据格式|全局, 报表格式|全局 of the employees.
  void theSecondCheckBoxColumnOfAFieldTakesTheClick() {
    // Clicks the middle of a cell. The scroll comes first because a cell outside the visible part
    // has no point to hit, and the event goes to the viewport, which is where an item view takes
    // its mouse input.
    const auto click = [](DataGrid* g, int row, int column) {
      QTableView* v = g->view();
      v->scrollTo(g->model()->index(row, column));
      const QRect r = v->visualRect(g->model()->index(row, column));
      QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
    };
    {
      TFormZL_JSFS dlg;
      dlg.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dlg));
      DataSet& q = dlg.logic().query;
      QVERIFY(q.locate("LX", 0));
      // Kept as a fixed number, so that the later reads look at the clicked row even if the cursor
      // moves.
      const int row = q.currentRow();
      click(dlg.DBGrid1, row, 3);  // 存款
      QCOMPARE(q.rowAt(row).asDouble("LX"), 1.0);
      click(dlg.DBGrid1, row, 2);  // 现金
      QCOMPARE(q.rowAt(row).asDouble("LX"), 0.0);
      q.cancelUpdates();
    }
    TFormMain w;
    auto* yg = qobject_cast<TFormZL_YG*>(OpenWorkingWindow("ZL_YG"));
    QVERIFY(yg);
    w.show();
    // The window has to be the front tab, or its grid would not be showing when the click arrives.
    ActivateMdiTab(yg);
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    DataGrid* g = yg->DBGrid1;
    DataSet& q = yg->logic().query;
    // Two columns share each field: ticking 全局 stores 2 and ticking 自定义 stores 1.
    const struct {
      const char* field;
      const char* title;
      const char* stored;
    } cases[] = {{"PrintFormatDJ", "单据格式|全局", "2"},
                 {"PrintFormatDJ", "单据格式|自定义", "1"},
                 {"PrintFormatBB", "报表格式|全局", "2"},
                 {"PrintFormatBB", "报表格式|自定义", "1"}};
    for (const auto& c : cases) {
      int column = -1;
      // Searched by title, because a lookup by field name cannot tell apart two columns over the
      // same field.
      for (int i = 0; i < g->columnCount(); ++i)
        if (g->columnTitle(i) == QString::fromUtf8(c.title)) column = i;
      QVERIFY2(column >= 0, c.title);
      q.first();
      q.setValue(c.field, QStringLiteral("0"));  // neither box ticked
      // Posting 0 first gives each case the same start. Without it, the 自定义 case would begin from
      // the 2 that the 全局 case left behind.
      q.post();
      click(g, 0, column);
      QCOMPARE(q.rowAt(0).asString(c.field), QString::fromLatin1(c.stored));
    }
    q.cancelUpdates();
  }

  // The default warehouse is stored as its code on every path: picked from the name
  // column's list, a name or a code typed or pasted into the cell, a text given to the
  // field; a text that names no warehouse is refused.
  void theWarehouseNameColumnStoresTheCode() {
    TFormMain w;
    auto* yg = qobject_cast<TFormZL_YG*>(OpenWorkingWindow("ZL_YG"));
    QVERIFY(yg);
    DataGrid* g = yg->DBGrid1;
    DataSet& q = yg->logic().query;
    int nameColumn = -1;
    // The code and name columns of the warehouse share a field, so the title has to pick the right
    // one.
    for (int i = 0; i < g->columnCount(); ++i)
      if (g->columnTitle(i) == QStringLiteral("默认仓库(门店)|名称")) nameColumn = i;
    QVERIFY(nameColumn >= 0);
    QVERIFY(!g->view()->isColumnHidden(nameColumn));
    GridModel* m = g->model();
    const QModelIndex cell = m->index(0, nameColumn);
    // The name column opens its own list, not the code column's plain editor.
    w.show();
    ActivateMdiTab(yg);
    g->view()->setCurrentIndex(cell);
    g->view()->edit(cell);
    // indexWidget returns the editor open on the cell; the cast gives null if that is anything but
    // a list.
    auto* box = qobject_cast<QComboBox*>(g->view()->indexWidget(cell));
    QVERIFY(box);
    box->setCurrentIndex(box->findText(QStringLiteral("门店")));
    QTest::keyClick(box, Qt::Key_Return);
    // The list shows names, yet choosing 门店 stores 02, and the cell turns 02 back into the name
    // for display.
    QCOMPARE(q.rowAt(0).asString("MRCK"), QStringLiteral("02"));
    QCOMPARE(m->data(cell).toString(), QStringLiteral("门店"));
    // Cell goes through the grid model's setData, Field through the data set's setText; both must
    // convert and refuse alike.
    enum class Path { Cell, Field };
    const struct {
      const char* name;
      Path path;
      const char* text;
      const char* stored;  // "" with a message: refused
    } cases[] = {
        {"a name typed into the cell", Path::Cell, "总仓", "01"},
        {"a code pasted into the cell", Path::Cell, "02", "02"},
        {"a name given to the field", Path::Field, "总仓", "01"},
        {"a code given to the field", Path::Field, "02", "02"},
        {"no warehouse, in the cell", Path::Cell, "门店三", ""},
        {"no warehouse, to the field", Path::Field, "门店三", ""},
    };
    for (const auto& c : cases) {
      fx.messages.clear();
      // A refused text must leave this value in place. Both refusals follow the case that stored
      // 02, so 02 is what has to remain.
      const QString before = q.rowAt(0).asString("MRCK");
      // setText writes to the current row, whereas the cell path names its row through the index.
      q.setCurrentRow(0);
      const bool taken = c.path == Path::Cell ? m->setData(cell, QString::fromUtf8(c.text))
                                              : q.setText("MRCK", QString::fromUtf8(c.text));
      // An empty expected code marks a refusal, which must also raise exactly one message; the
      // list was cleared at the top of the loop.
      if (*c.stored) {
        QVERIFY2(taken, c.name);
        QCOMPARE(q.rowAt(0).asString("MRCK"), QString::fromLatin1(c.stored));
      } else {
        QVERIFY2(!taken, c.name);
        QCOMPARE(q.rowAt(0).asString("MRCK"), before);
        QCOMPARE(fx.messages.size(), 1);
      }
    }
    q.cancelUpdates();
  }

  // Three stages: the administrator without a rights window, the same with one registered, and
  // then an ordinary user, for whom the cash float is read-only.
  void employeesCashFloatAndRightsButton() {
    {
      TFormMain w;
      auto* yg = qobject_cast<TFormZL_YG*>(OpenWorkingWindow("ZL_YG"));
      QVERIFY(yg);
      const int csje = yg->DBGrid1->columnIndex("CSJE");
      QVERIFY(!yg->DBGrid1->column(csje).readOnly);  // admin
      {
        // Print and export show the grid's columns, never the password or the rights.
        GridOutputFields shown(*yg->DBGrid1);
        const auto table = DataSetExportTable(&yg->logic().query);
        QStringList labels;
        for (const ExportColumn& c : table->columns()) labels << c.label;
        // A field shown in two columns is output once, under the part of the title before the bar:
        // 单据格式|全局 and 单据格式|自定义 give a single 单据格式.
        QCOMPARE(labels.join(','),
                 QStringLiteral("编码,名称,性别,生日,电话,地址,登录名称,默认仓库(门店),单据格式,"
                                "报表格式,启用"));
      }
      QVERIFY(yg->logic().query.field("MM").visible);  // back as it was
      // No rights window registered: the item is disabled and the button does nothing.
      yg->tbQX->click();
      QVERIFY(!OpenedWorkingWindow("XT_QX"));
    }
    // A bare widget with the right object name is enough here, since only opening and finding the
    // window is tested.
    RegisterMdiFactory("XT_QX", [] {
      auto* w = new QWidget;
      w->setObjectName("FormSetupQX");
      return w;
    });
    // A new main window, created after the registration; the earlier one had the item disabled.
    TFormMain w;
    auto* yg = qobject_cast<TFormZL_YG*>(OpenWorkingWindow("ZL_YG"));
    yg->tbQX->click();
    QWidget* qx = OpenedWorkingWindow("XT_QX");
    QVERIFY(qx);
    // Goes back to the employees, so that the second press has to bring the existing rights tab to
    // the front instead of opening another.
    ActivateMdiTab(yg);
    yg->tbQX->click();
    QCOMPARE(OpenedWorkingWindow("XT_QX"), qx);
    QCOMPARE(w.Pc->tabBar()->currentIndex(), w.Pc->tabIndexOf(qx));

    QVERIFY(fx.login("zhangsan", "123"));
    // Created after the login, so its columns are set up for the new user.
    TFormZL_YG other;
    QVERIFY(other.DBGrid1->column(other.DBGrid1->columnIndex("CSJE")).readOnly);
  }

  // The kind button drives the tab caption, the output title and the listed partners together.
  // Without rights the first two buttons are disabled and the window starts on the third.
  void partnersKindButtonsAndOutputTitle() {
    {
      TFormZL_WLDW w;
      QVERIFY(w.RB1->isChecked());
      QCOMPARE(w.OutputTitle(), QStringLiteral("往来单位-供货商"));
      QVERIFY(!w.PageControl1->isTabVisible(w.PageControl1->indexOf(w.TabSheet2)));
      QCOMPARE(w.PageControl1->tabText(w.PageControl1->indexOf(w.TabSheet1)),
               QStringLiteral("供货商详细信息"));
      w.RB2->click();
      QCOMPARE(w.OutputTitle(), QStringLiteral("往来单位-VIP会员"));
      // The current row is already a member, so the click has reloaded the list as well as changed
      // the title.
      QCOMPARE(w.logic().query.asInteger("DWLX"), 2);
      w.CheckBox1->setChecked(true);
      QVERIFY(w.DBGrid1->footerVisible());
    }
    QVERIFY(fx.login("zhangsan", "123"));
    Pub_QX_QT.clear();
    TFormZL_WLDW w;
    QVERIFY(!w.RB1->isEnabled() && !w.RB2->isEnabled());
    QVERIFY(w.RB3->isChecked());
    QCOMPARE(w.logic().listedKind, QStringLiteral("3"));
  }

  // Selecting another node while a category is unsaved asks first; Yes saves the row and only then
  // lets the selection move on.
  void categoriesOfferTheSaveOnAnotherNode() {
    TFormZL_SPLB w;
    QCOMPARE(w.windowTitle(), QStringLiteral("商品类别"));
    QCOMPARE(w.Memo1->toPlainText().split('\n').size(), 12);
    QTreeWidgetItem* root = w.tv_lb->topLevelItem(0);
    QTreeWidgetItem* n02 = childWithKey(root, "02");
    QVERIFY(n02);
    w.tv_lb->setCurrentItem(n02);
    QCOMPARE(w.logic().parentCode, QStringLiteral("02"));
    w.DBNavigator1->btInsert->click();
    DataSet& q = w.logic().query;
    // The proposed code is the parent's code followed by two digits, here 02 and 02.
    QCOMPARE(q.asString("BM"), QStringLiteral("0202"));
    q.setValue("MC", QStringLiteral("纸品"));
    // Assigned, not appended, so no earlier answer is left in front. It must be set before the
    // selection changes, as the question is raised inside that call.
    fx.answers = {MsgAnswer::Yes};
    w.tv_lb->setCurrentItem(root);
    QCOMPARE(fx.messages.value(0), QStringLiteral("数据没有保存，现在保存吗？"));
    // Read through the connection, which proves that the row reached the table and not just the
    // window's data set.
    QCOMPARE(DM().MainConnection.scalar("select CC from BM_SPLB where BM='0202'").toInt(), 1);
    QCOMPARE(w.logic().parentCode, QStringLiteral("*"));

    // Esc closes, asking first while a change is pending; No stays.
    w.show();
    // Leaves a new row pending under the root, so that Esc has something to ask about.
    w.DBNavigator1->btInsert->click();
    fx.answers = {MsgAnswer::No};
    QTest::keyClick(w.tv_lb, Qt::Key_Escape);
    QCOMPARE(fx.messages.last(), QStringLiteral("数据还没有保存，您确信要退出吗？"));
    QVERIFY(w.isVisible());
    fx.answers = {MsgAnswer::Yes};
    QTest::keyClick(w.tv_lb, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
  }

  // The extra node is not a category: selecting it empties the list, inserting on it is refused
  // with a message, and clicking it offers to open the categories window.
  void goodsMasterAddNewCategoryNodeOpensTheCategories() {
    TFormMain main;
    auto* sp = qobject_cast<TFormZL_SP*>(OpenWorkingWindow("ZL_SPZL"));
    QVERIFY(sp);
    QVERIFY(sp->tbImport->isEnabled());
    const int all = sp->logic().query.recordCount();
    // Makes the later count of 0 meaningful: the goods were listed before the node was selected.
    QVERIFY(all > 0);
    // The node sits at the top level of the tree, so the search starts from the invisible root.
    QTreeWidgetItem* add = childWithKey(sp->tv_lb->invisibleRootItem(), "AddNewCode");
    QVERIFY(add);
    sp->tv_lb->setCurrentItem(add);
    QCOMPARE(sp->logic().query.recordCount(), 0);  // an empty list
    // "+" on the node adds no goods: it is no category.
    fx.messages.clear();
    sp->DBNavigator1->btInsert->click();
    QCOMPARE(sp->logic().query.recordCount(), 0);
    QCOMPARE(fx.messages, QStringList{QStringLiteral("请先在左侧窗口中选择具体的[商品类别]！")});
    fx.answers = {MsgAnswer::Yes};
    // Setting the current item sends no click, so the signal is emitted by hand; the question
    // hangs on the click, not on the selection.
    emit sp->tv_lb->itemClicked(add, 0);
    QVERIFY(OpenedWorkingWindow("ZL_SPLB"));
    QCOMPARE(fx.messages.last(), QStringLiteral("您确信要新增类别吗?"));
  }

  // Fills in only the letter and saves. The check must stop the row with a readable message before
  // the database sees it.
  void pinyinRowWithoutItsCharacterIsToldInChinese() {
    TFormZL_PY dlg(nullptr);
    DataSet& q = *dlg.DBGrid1->dataSet();
    q.append();
    q.setValue("SZM", "K");
    fx.messages.clear();
    dlg.tbSave->click();
    QCOMPARE(fx.messages, QStringList{QStringLiteral("当前行[汉字]还没有填呢！")});
    // Counts the K rows that have no character; 0 shows that the refused row was not written.
    QCOMPARE(DM().MainConnection
                 .scalar("select count(*) from GG_HZ where SZM='K' and "
                         "(HZ is null or HZ='')")
                 .toInt(),
             0);
    q.cancel();
  }

  void aClosedBoxLeavesItsOwnWindowInFront() {
    // A document window with a single edit is enough, since the test only follows the front tab
    // and the focus.
    RegisterMdiFactory("XS_XSD", [] {
      auto* f = new QWidget;
      f->setObjectName("FormXS_XSD");
      auto* edit = new QLineEdit(f);
      edit->setObjectName("Edit_DWBM");
      return f;
    });
    TFormMain w;
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(OpenWorkingWindow("ZL_YG"));
    QVERIFY(OpenWorkingWindow("ZL_CK"));
    // Opened last, so it is the front tab, with two other working windows behind it that could
    // wrongly come forward.
    QWidget* doc = OpenWorkingWindow("XS_XSD");
    QVERIFY(doc);
    const int tab = w.Pc->tabIndexOf(doc);
    QCOMPARE(w.Pc->tabBar()->currentIndex(), tab);
    auto* edit = doc->findChild<QLineEdit*>("Edit_DWBM");
    edit->setFocus();
    // A box over the document: when it goes, the main window is active again and every
    // window in it hears so; only the document is in front and keeps its focus.
    QTimer::singleShot(0, [] {
      // Runs inside the event loop of box.exec(), which would otherwise block for good.
      if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    QDialog box(&w);
    box.exec();
    // Deactivates and reactivates the main window explicitly, so that its windows get the
    // activation change whether or not the platform sent one when the box closed.
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(&w);
    QCOMPARE(w.Pc->tabBar()->currentIndex(), tab);
    QCOMPARE(QApplication::focusWidget(), edit);
    // This key is in neither table that cleanup walks, so the test removes it itself.
    UnregisterWindowFactory("XS_XSD");
  }

 private:
  // Rebuilt by init for each test; a login made in one test does not reach the next.
  MainWinFixture fx;
};

QTEST_MAIN(MasterWindowsTest)
#include "master_windows_qtest.moc"
