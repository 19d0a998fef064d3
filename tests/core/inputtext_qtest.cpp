// The one-line input dialog: its buttons per mode, Enter and Esc, the password echo, and
// InputText's answer with the typed text or the value left alone.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/InputQueryForm.h"

using namespace jxc;

// Drives the input dialog from inside its own modal loop: a test queues its checks and key strokes
// with whenShown, then calls InputText, which blocks until those strokes close the dialog. The
// return value tells accepted from cancelled, and the string passed in shows whether it was
// overwritten. The last test replaces the dialog by a hook, and the password test builds the form
// without running it.
class InputTextTest : public QObject {
  Q_OBJECT

  // Runs Action on the modal dialog once it is shown.
  template <typename F>
  static void whenShown(F action) {
    // A zero timer fires once events are processed, which here is inside the dialog's loop. So
    // whenShown must come before the InputText call.
    QTimer::singleShot(0, [action] {
      auto* dlg = qobject_cast<TFormInputQuery*>(QApplication::activeModalWidget());
      QVERIFY(dlg);
      action(dlg);
    });
  }

 private slots:
  void normalModeTypesAndEnterAccepts() {
    whenShown([](TFormInputQuery* dlg) {
      QCOMPARE(dlg->windowTitle(), QStringLiteral("会员卡"));
      QCOMPARE(dlg->Label_Prompt->text(), QStringLiteral("请输入卡号："));
      QCOMPARE(dlg->Edit_Value->text(), QStringLiteral("old"));
      QVERIFY(dlg->btCancel->isVisibleTo(dlg));
      QCOMPARE(dlg->btOK->text(), QStringLiteral("确定[&O]"));
      QCOMPARE(dlg->btCancel->text(), QStringLiteral("取消[&C]"));
      dlg->Edit_Value->clear();
      QTest::keyClicks(dlg->Edit_Value, QStringLiteral("12345"));
      QTest::keyClick(dlg->Edit_Value, Qt::Key_Return);
    });
    QString value = QStringLiteral("old");
    QVERIFY(
        InputText(QStringLiteral("会员卡"), QStringLiteral("请输入卡号："), InputNormal, value));
    QCOMPARE(value, QStringLiteral("12345"));
  }

  void escapeCancelsAndKeepsTheValue() {
    whenShown([](TFormInputQuery* dlg) {
      QTest::keyClicks(dlg->Edit_Value, QStringLiteral("xyz"));
      QTest::keyClick(dlg->Edit_Value, Qt::Key_Escape);
    });
    QString value = QStringLiteral("keep");
    QVERIFY(!InputText(QStringLiteral("t"), QStringLiteral("p"), InputNormal, value));
    QCOMPARE(value, QStringLiteral("keep"));
  }

  void passwordModeHidesTheText() {
    // The form is built directly, since the echo mode is set without showing it.
    TFormInputQuery dlg(QStringLiteral("t"), QStringLiteral("密码"), InputPassword, QString());
    QCOMPARE(dlg.Edit_Value->echoMode(), QLineEdit::Password);
  }

  void noCancelModeIgnoresEscape() {
    whenShown([](TFormInputQuery* dlg) {
      QVERIFY(!dlg->btCancel->isVisibleTo(dlg));
      QVERIFY(dlg->btOK->isVisibleTo(dlg));
      QTest::keyClick(dlg->Edit_Value, Qt::Key_Escape);
      // Still open after Escape; the click on OK below is what ends it.
      QVERIFY(dlg->isVisible());
      QTest::keyClicks(dlg->Edit_Value, QStringLiteral("a"));
      QTest::mouseClick(dlg->btOK, Qt::LeftButton);
    });
    QString value = QStringLiteral("b");
    QVERIFY(InputText(QStringLiteral("t"), QStringLiteral("p"), InputNoCancel, value));
    QCOMPARE(value, QStringLiteral("a"));  // the preset comes selected: typing replaces it
  }

  void hookAnswersWithoutADialog() {
    SetInputTextHook([](const InputTextRequest& r) -> std::optional<QString> {
      // An empty optional counts as cancelled, so InputText returns false and v keeps the "x!"
      // from the call before.
      if (r.mode == InputPassword) return std::nullopt;
      return r.value + QStringLiteral("!");
    });
    QString v = QStringLiteral("x");
    QVERIFY(InputText(QStringLiteral("t"), QStringLiteral("p"), InputNormal, v));
    QCOMPARE(v, QStringLiteral("x!"));
    QVERIFY(!InputText(QStringLiteral("t"), QStringLiteral("p"), InputPassword, v));
    QCOMPARE(v, QStringLiteral("x!"));
    // The hook is global and would go on answering in place of the dialog.
    SetInputTextHook(nullptr);
  }
};

QTEST_MAIN(InputTextTest)
#include "inputtext_qtest.moc"
