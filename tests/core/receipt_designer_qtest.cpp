// The receipt-format designer: loads a .kvz into its controls, edits, saves in place.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "core/SetupXPFormatForm.h"
#include "core/base/Messages.h"
#include "core/settings/IniFile.h"

using namespace jxc;

// Each test starts from the same small .kvz file: Qt Test runs init() before and cleanup() after
// every test slot. Tests open the form on m_file, drive its public controls, then compare the
// controls, the saved file or the captured messages. The directory is shared by the tests, so
// isolation comes from init() rewriting the file.
class ReceiptDesignerTest : public QObject {
  Q_OBJECT

 private slots:
  // The sample holds the awkward cases: KH_BW is absent, T0 is quoted to protect its leading
  // blanks, and D9 lies beyond Count=1. The bytes reach the disk when f is destroyed on return.
  void init() {
    m_messages.clear();
    // The hook answers Ok in place of a message box, so no test waits for a click; title and text
    // are kept as "title|text".
    SetMessageHook([this](const MessageRecord& rec) {
      m_messages << rec.title + QLatin1Char('|') + rec.text;
      return MsgAnswer::Ok;
    });
    QVERIFY(m_dir.isValid());
    m_file = m_dir.filePath(QStringLiteral("销售小票.kvz"));
    QFile f(m_file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QStringLiteral("[Public]\nXPPort=驱动\nXPPrinter=小票机\nKH_BT=2\nQZ_Auto=1\n"
                           "[Title]\nCount=2\nT0=\"    欢迎光临\"\nT1=单号:[id]\n"
                           "[Data]\nCount=1\nD0=[spmc,12][sl,4][je,8]\nD9=stale\n"
                           "[Footer]\nCount=0\n")
                .toUtf8());
  }
  // The hook captures this, so it is removed before the test object can go away.
  void cleanup() { SetMessageHook(nullptr); }

  void loadsTheFile() {
    TFormSetupXPFormat form(nullptr, m_file);
    QCOMPARE(form.windowTitle(), QStringLiteral("小票打印格式设计 - ") + m_file);
    QCOMPARE(form.comboPort->currentText(), QStringLiteral("驱动"));
    QCOMPARE(form.editKH_BT->text(), QStringLiteral("2"));
    QCOMPARE(form.editKH_BW->text(), QStringLiteral("0"));  // absent
    QVERIFY(form.checkQZ_Auto->isChecked());
    QCOMPARE(form.memoTitle->toPlainText(), QStringLiteral("    欢迎光临\n单号:[id]"));
    QCOMPARE(form.memoData->toPlainText(), QStringLiteral("[spmc,12][sl,4][je,8]"));
    QCOMPARE(form.memoFooter->toPlainText(), QString());
  }

  // With Count outside 0 to 255 the loader falls back to the numbered lines present, here T0 and
  // T1, after one message.
  void aDamagedCountShowsTheLinesTheFileHolds() {
    QFile f(m_file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const QByteArray bytes = QStringLiteral(
                                 "[Title]\nCount=2147483647\nT0=一\nT1=二\n"
                                 "[Data]\nCount=1\nD0=[spmc]\n")
                                 .toUtf8();
    f.write(bytes);
    // Closing flushes the bytes before the form reads them, and lets the same QFile be reopened
    // for reading below.
    f.close();
    TFormSetupXPFormat form(nullptr, m_file);
    // Comparing the whole list also proves that the missing [Footer] section raises no message of
    // its own.
    QCOMPARE(m_messages, QStringList{QStringLiteral("提示：|小票格式中[Title]的行数Count=2147483647"
                                                    "超出了允许的范围（0～255）！")});
    QCOMPARE(form.memoTitle->toPlainText(), QStringLiteral("一\n二"));
    QCOMPARE(form.memoData->toPlainText(), QStringLiteral("[spmc]"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), bytes);  // opening changed nothing
  }

  // The form lives in an inner block, so what is checked afterwards comes from the file and not
  // from its controls.
  void editsAndSaves() {
    {
      TFormSetupXPFormat form(nullptr, m_file);
      form.comboPort->setCurrentText(QStringLiteral("LPT2"));
      form.editKH_BW->setText(QStringLiteral("3"));
      form.checkQZ_Auto->setChecked(false);
      // The text ends with a line break, yet two lines are expected below: the empty last line is
      // not stored.
      form.memoData->setPlainText(QStringLiteral("[spmc,16][je,16]\n  [sl,4] x [dj,8]\n"));
      form.memoFooter->setPlainText(QStringLiteral("应收:[yjs,10]"));
      QTest::mouseClick(form.btSave, Qt::LeftButton);
      QCOMPARE(m_messages, QStringList{QStringLiteral("提示：|保存成功！")});
    }
    IniFile ini(m_file);
    QCOMPARE(ini.ReadString(QStringLiteral("Public"), QStringLiteral("XPPort")),
             QStringLiteral("LPT2"));
    // Changing the port from 驱动 to LPT2 makes the save drop the printer name.
    QVERIFY(!ini.ValueExists(QStringLiteral("Public"), QStringLiteral("XPPrinter")));
    QCOMPARE(ini.ReadString(QStringLiteral("Public"), QStringLiteral("KH_BT")),
             QStringLiteral("2"));
    QCOMPARE(ini.ReadString(QStringLiteral("Public"), QStringLiteral("KH_BW")),
             QStringLiteral("3"));
    // The default is the opposite of the expected value, so a missing key would fail here; the -1
    // defaults below serve the same purpose.
    QCOMPARE(ini.ReadBool(QStringLiteral("Public"), QStringLiteral("QZ_Auto"), true), false);
    QCOMPARE(ini.ReadInteger(QStringLiteral("Data"), QStringLiteral("Count"), -1), 2);
    QCOMPARE(ini.ReadString(QStringLiteral("Data"), QStringLiteral("D0")),
             QStringLiteral("[spmc,16][je,16]"));
    QCOMPARE(ini.ReadString(QStringLiteral("Data"), QStringLiteral("D1")),
             QStringLiteral("  [sl,4] x [dj,8]"));
    // Saving clears old numbered keys too; a leftover D9 could surface again if the count grew.
    QVERIFY(!ini.ValueExists(QStringLiteral("Data"), QStringLiteral("D9")));
    QCOMPARE(ini.ReadInteger(QStringLiteral("Footer"), QStringLiteral("Count"), -1), 1);
    QCOMPARE(ini.ReadString(QStringLiteral("Title"), QStringLiteral("T0")),
             QStringLiteral("    欢迎光临"));

    // Opened again, every line (leading blanks included) comes back as typed.
    TFormSetupXPFormat again(nullptr, m_file);
    QCOMPARE(again.memoData->toPlainText(), QStringLiteral("[spmc,16][je,16]\n  [sl,4] x [dj,8]"));
    QCOMPARE(again.memoTitle->toPlainText(), QStringLiteral("    欢迎光临\n单号:[id]"));
  }

  // Reading strips one pair of outer quotes, so a line with outer blanks or its own outer quotes
  // needs an extra pair: 'x' is stored as "'x'" and comes back as 'x'. Other lines stay bare.
  void storedLineKeepsQuotesAndBlanks() {
    QCOMPARE(TFormSetupXPFormat::StoredLine(QStringLiteral("[id]")), QStringLiteral("[id]"));
    QCOMPARE(TFormSetupXPFormat::StoredLine(QStringLiteral(" a ")), QStringLiteral("\" a \""));
    QCOMPARE(TFormSetupXPFormat::StoredLine(QStringLiteral("'x'")), QStringLiteral("\"'x'\""));
    QCOMPARE(TFormSetupXPFormat::StoredLine(QString()), QString());
  }

 private:
  // Removed with its contents when the test object is destroyed.
  QTemporaryDir m_dir;
  QString m_file;
  QStringList m_messages;
};

// Supplies main() with the application object that the widgets need.
QTEST_MAIN(ReceiptDesignerTest)
#include "receipt_designer_qtest.moc"
