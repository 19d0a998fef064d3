#pragma once
// The shift handover without widgets: what the giving cashier has audited and not yet
// handed over (sales-out documents and sales returns, the cash taken and refunded, the
// takings per payment method), the taker's password check, the confirm that stamps the
// giver's documents and writes the handover (JBD_ZB, JBD_MX), and the switch of the
// program's operator to the taker when the dialog closes.
//
// The confirm finds the handover number, stamps the documents and computes every figure
// from the documents it stamped, all in one transaction, so a document audited while the
// dialog was open is counted as well as stamped, and two counters confirming at once never
// share a number: a number another counter stored meanwhile is passed over and the
// confirm tried again.
#include <QString>
#include <QVariant>

#include "core/db/DataSet.h"

class QWidget;

namespace jxc {

class Database;

// A field of an in-memory list with its label and display width.
Field LabelledField(const QString& name, FieldKind kind, int size, int scale, const QString& label,
                    int displayWidth = 0);

// The counter's menu-right test over Pub_QX_CD: admin passes; the quoted code in the text
// passes; otherwise, an empty text included, "对不起，您没有[<title>]权！" + two line breaks +
// "请在[系统维护->权限设置->菜单->前台]中设置！" (warning, title "提示：") and true (refused).
bool CheckCounterMenuRight(QWidget* owner, const QString& code, const QString& title);

// "删除挂单(&D)": after "您确信要删除所有被挂起的单据？" (No the default) every unaudited
// sales-out document made by the operator goes with its lines and payment lines, in one
// transaction; "删除成功！" (title "提示："). A failure rolls back whole and shows the
// database's reason. True when deleted.
bool DeleteHungSales(QWidget* owner = nullptr);

// The handover number after N: the last four characters counted up by one (9999 wraps to
// 0000), the rest kept.
QString StepHandoverNumber(const QString& number);

class ShiftHandover {
 public:
  // Station: "后台" or "前台", used in the operation-log texts.
  explicit ShiftHandover(const QString& station);
  ShiftHandover(const ShiftHandover&) = delete;
  ShiftHandover& operator=(const ShiftHandover&) = delete;

  DataSet header;   // JBD_ZB: the one handover row
  DataSet lines;    // JBD_MX: one line per payment method used
  DataSet summary;  // "开单情况" in memory: MC, SL, SXJ, TXJ, YJS, EJS, WJS, TJE, ZZK
  DataSet takers;   // every enabled employee except the giver, by code

  // The opening: taker list, a free number, the header row and the figures of the
  // documents not yet handed over, the giver's float. Throws DbError.
  void open();
  QString number() const;
  // The initial cash may be typed only when the giver has no stored float.
  bool initialCashEditable() const { return m_storedFloat == 0; }

  // The taker chosen by code: GBR := the employee's name (nothing for an unknown code).
  void chooseTaker(const QString& code);
  QString takerCode() const { return m_takerCode; }

  // Confirm steps 1 and 2: "请先填写[接班人]！" without a taker, "[密码]错,请重新填写!"
  // when Password is not the taker's stored one (warnings, title "提示"); true when both
  // are good.
  bool checkTaker(const QString& password, QWidget* owner = nullptr);
  // The confirm itself, in one transaction: the number, the stamping, the figures of the
  // stamped documents, the giver's float to 0 and, when BBYE is not empty, the taker's to
  // BBYE, the header and the lines. False after "交(接)班失败！原因：" + the reason (title
  // "提示："): nothing is stamped or stored and the confirm may be repeated.
  bool confirm(QWidget* owner = nullptr);
  bool confirmed() const { return m_confirmed; }

  // The close after a confirm: the operator becomes the taker, between the log rows
  // "退出系统(<station>)-交班" and "进入系统(<station>)-接班". False when there was no
  // confirm or the switch failed.
  bool handOver();

  // A print variable of the handover (the name is tested upper-cased for containing the
  // handover's names); LineRow is the handover line being printed (-1: the current one).
  // Invalid for any other name.
  QVariant printValue(const QString& name, int lineRow = -1) const;

 private:
  struct KindFigures {
    int count = 0;
    double sums[5] = {0, 0, 0, 0, 0};  // YJS, EJS, WJS, TJE, ZZK
    double cash = 0;
  };
  struct MethodLine {
    QString bm, mc;
    double sk = 0, tk = 0;
  };
  struct Figures {
    KindFigures kinds[2];  // sales-out, sales returns
    QList<MethodLine> methods;
  };
  Figures readFigures(const QString& condition, const SqlArgs& args);
  void showFigures(const Figures& f, const QString& number);
  void setCashTotal();
  bool tryConfirm(QString& number);

  Database& m_db;
  QString m_station;
  QString m_giverCode, m_giverName;
  QString m_takerCode;
  double m_storedFloat = 0;
  bool m_confirmed = false;
};

}  // namespace jxc
