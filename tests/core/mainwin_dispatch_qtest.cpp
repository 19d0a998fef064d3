// The document-kind dispatcher over registered document windows: every kind by table
// prefix and by Chinese name, the single instance shared with the menu, the menu-right
// refusal, a rights read that fails, and the two modal kinds.
#include <QLineEdit>

#include "core/OpenDJForm.h"
#include "core/app/DocKinds.h"
#include "core/app/MainMenuModel.h"
#include "core/app/WindowFactories.h"
#include "core/ui/WindowServices.h"
#include "tests/core/mainwin_fixture.h"

using namespace jxc;
using namespace jxc::test;

namespace {
// A document window as the dispatcher sees it: a number box and the number loaded.
class DocWindow : public QWidget {
 public:
  QLineEdit* Edit_ID = new QLineEdit(this);
  QString loaded;
  int loads = 0;
};
}  // namespace

class DispatcherTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(fx.setUp());
    dialogs.clear();
    for (const DocKindEntry& k : DocKinds()) {
      if (k.modal()) {
        RegisterDocumentDialog(
            k.prefix, [this, p = k.prefix](const QString& id) { dialogs << p + ':' + id; });
        continue;
      }
      RegisterMdiFactory(k.menuItem, [] { return new DocWindow; });
      RegisterDocumentLoader(k.prefix, [](QWidget* w, const QString& id) {
        auto* d = static_cast<DocWindow*>(w);
        d->Edit_ID->setText(id);
        d->loaded = id;
        ++d->loads;
      });
    }
  }
  void cleanup() {
    for (const DocKindEntry& k : DocKinds()) {
      UnregisterDocumentKind(k.prefix);
      if (!k.modal()) UnregisterWindowFactory(k.menuItem);
    }
    for (QWidget* w : QApplication::topLevelWidgets()) delete w;
    fx.tearDown();
  }

  void everyKindByPrefixAndByName() {
    for (const DocKindEntry& k : DocKinds()) {
      const QString name = k.entry.section(',', 1);
      for (const QString& kind : {k.prefix + QStringLiteral("_ZB"), name}) {
        const QString id = QStringLiteral("2401010001") + k.prefix;
        QCOMPARE(OpenDocumentByKind(kind, id), OpenDocResult::Opened);
        if (k.modal()) {
          QCOMPARE(dialogs.last(), k.prefix + ':' + id);
        } else {
          auto* w = static_cast<DocWindow*>(OpenedWorkingWindow(k.menuItem));
          QVERIFY2(w, qPrintable(kind));
          QCOMPARE(w->Edit_ID->text(), id);
        }
      }
    }
    // The same instance served both calls and is the one the menu item opens.
    auto* rkd = static_cast<DocWindow*>(OpenedWorkingWindow("CG_RKD"));
    QCOMPARE(rkd->loads, 2);
    QCOMPARE(OpenWorkingWindow("CG_RKD"), static_cast<QWidget*>(rkd));
    // "THD_ZB" is the purchase return, not the sales return.
    QCOMPARE(OpenDocumentByKind("THD_ZB", "T1"), OpenDocResult::Opened);
    QCOMPARE(static_cast<DocWindow*>(OpenedWorkingWindow("CG_THD"))->loaded, QStringLiteral("T1"));
    QCOMPARE(static_cast<DocWindow*>(OpenedWorkingWindow("XS_THD"))->loaded,
             QStringLiteral("2401010001XTD"));
    QCOMPARE(OpenDocumentByKind("", "1"), OpenDocResult::Ignored);
    QCOMPARE(OpenDocumentByKind("XSD", ""), OpenDocResult::Ignored);
    QCOMPARE(OpenDocumentByKind("DBD_ZB", "1"), OpenDocResult::Ignored);
    UnregisterDocumentKind("BSD");
    QCOMPARE(OpenDocumentByKind("BSD_ZB", "1"), OpenDocResult::NoWindow);
    QVERIFY(fx.messages.isEmpty());
  }

  void refusedWithoutTheMenuRight() {
    DM().MainConnection.exec("update BM_YG set QX_CD=? where BM='001'",
                             {QStringLiteral("'XS_XSD'")});
    QVERIFY(fx.login("zhangsan", "123"));
    QCOMPARE(OpenDocumentByKind("采购入库单", "R1"), OpenDocResult::Refused);
    QVERIFY(!OpenedWorkingWindow("CG_RKD"));
    QCOMPARE(fx.messages.size(), 1);
    QVERIFY(fx.messages[0].startsWith(QStringLiteral("对不起，您没有[采购入库单]操作权限！")));
    QCOMPARE(OpenDocumentByKind("XSD_ZB", "X1"), OpenDocResult::Opened);
    // The modal kinds have no menu right of their own.
    QCOMPARE(OpenDocumentByKind("JBD_ZB", "J1"), OpenDocResult::Opened);
    // Empty stored menu rights restrict nothing.
    DM().MainConnection.exec("update BM_YG set QX_CD='' where BM='001'");
    QCOMPARE(OpenDocumentByKind("RKD_ZB", "R1"), OpenDocResult::Opened);
  }

  void unreadableRightsOpenNothingAndSayWhy() {
    QVERIFY(fx.login("zhangsan", "123"));
    DM().MainConnection.exec("alter table BM_YG rename column QX_CD to QX_CD_OLD");
    QCOMPARE(OpenDocumentByKind("RKD_ZB", "R1"), OpenDocResult::Refused);
    QVERIFY(!OpenedWorkingWindow("CG_RKD"));
    QCOMPARE(fx.messages.size(), 1);
    QVERIFY2(fx.messages[0].startsWith(QStringLiteral("读取操作权限失败！原因：")),
             qPrintable(fx.messages[0]));
    QVERIFY(fx.messages[0].size() > QStringLiteral("读取操作权限失败！原因：").size());
  }

 private:
  MainWinFixture fx;
  QStringList dialogs;
};

QTEST_MAIN(DispatcherTest)
#include "mainwin_dispatch_qtest.moc"
