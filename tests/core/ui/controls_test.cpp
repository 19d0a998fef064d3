// The widgets filled from the data module and the user's rights: the period list and
// pickers, a list of distinct values, and menu enabling.
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QMenu>

#include "core/app/DataModuleUtils.h"
#include "core/base/LoginState.h"
#include "core/ui/ListControls.h"
#include "core/ui/MenuRights.h"
#include "tests/core/app/RoutinesFixture.h"

using namespace jxc;

namespace {

QString d(const QDate& x) { return x.toString("yyyy-MM-dd"); }

TEST(PeriodControls, ListAndPickersUseTheWorkingDate) {
  QComboBox box;
  FillPeriodList(&box);
  EXPECT_EQ(box.count(), 15);
  EXPECT_EQ(box.currentText(), "时段选择");
  EXPECT_EQ(box.itemText(14), "去年");
  // More than the 15 entries, so the open list needs no scrolling.
  EXPECT_EQ(box.maxVisibleItems(), 20);

  // A fixed working date keeps the result independent of the clock. The month before is February
  // of a leap year, hence the 29th below.
  Pub_Today = QDate(2024, 3, 6);
  QDateEdit from(QDate(2000, 1, 1)), to(QDate(2000, 1, 1));
  PeriodToDates("上月", &from, &to);
  EXPECT_EQ(d(from.date()), "2024-02-01");
  EXPECT_EQ(d(to.date()), "2024-02-29");
  // This entry names no period, so the pickers keep the dates of the previous call.
  PeriodToDates("时段选择", &from, &to);
  EXPECT_EQ(d(from.date()), "2024-02-01");
  // The working date is global; leaving it set would leak into other tests.
  Pub_Today = QDate();
}

class DistinctList : public test::AccountSetTest {};

TEST_F(DistinctList, FillsTheBoxAndKeepsItOnAnError) {
  QComboBox box;
  box.addItem("old");
  FillDistinctItems("MC from BM_CK", &box);
  QStringList items;
  for (int i = 0; i < box.count(); ++i) items << box.itemText(i);
  // Sorted because the order of the items is not under test. Exactly two items also proves that
  // "old" was replaced.
  items.sort();
  EXPECT_EQ(items, (QStringList{"总仓", "门店"}));
  EXPECT_THROW(FillDistinctItems("MC from NOPE", &box), DbError);
  EXPECT_EQ(box.count(), 2);
}

TEST(MenuRights, ActionsEnabledByTheRightsText) {
  // An ordinary login, so the rights text decides; admin further down gets everything even with an
  // empty text.
  Pub_DLMC = "zhangsan";
  QMenu top;
  QAction* a = top.addAction("a");
  a->setObjectName("XS_XSD");
  QAction* b = top.addAction("b");
  b->setObjectName("XS_THD");
  QAction* sep = top.addSeparator();
  QMenu* sub = top.addMenu("sub");
  sub->menuAction()->setObjectName("BB_CG");
  QAction* c = sub->addAction("c");
  c->setObjectName("BB_CG_1");
  // BB_CG_1 is granted but BB_CG is not, so matching on part of a name would wrongly enable the
  // submenu.
  EnableMenuByRights(&top, "'XS_XSD','BB_CG_1'");
  EXPECT_TRUE(a->isEnabled());
  EXPECT_FALSE(b->isEnabled());
  EXPECT_TRUE(sep->isEnabled());
  EXPECT_FALSE(sub->menuAction()->isEnabled());  // the submenu needs its own entry
  EXPECT_TRUE(c->isEnabled());
  EnableMenuByRights(&top, "");
  EXPECT_FALSE(a->isEnabled());
  EXPECT_FALSE(c->isEnabled());
  Pub_DLMC = "admin";
  EnableMenuByRights(&top, "");
  EXPECT_TRUE(b->isEnabled());
  EXPECT_TRUE(sub->menuAction()->isEnabled());
  Pub_DLMC.clear();
}

}  // namespace
