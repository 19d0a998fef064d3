/*
 * Shows the ledger of one partner for a period and offers a partner box that can be added to a
 * TReportForm window. The box holds the code and the label the name: typing clears the name, and
 * leaving the box looks it up again. runReport packs code and dates into LastRun, from which the
 * date texts are copied back and reportVariable later takes the balance. OpenForPartner fills the
 * same controls from outside and then starts a normal run.
 */
#include "reports/JS106Form.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/app/DMForm.h"
#include "core/app/Pickers.h"
#include "core/base/Messages.h"
#include "core/db/Database.h"
#include "core/text/MoneyRules.h"
#include "core/ui/DataGrid.h"
#include "core/ui/ListControls.h"
#include "core/ui/WindowServices.h"
#include "reports/ReportCodeBox.h"
#include "reports/SettlementReportParts.h"

namespace jxc {

void AddPartnerBox(TReportForm& window, QHBoxLayout* criteria, QLineEdit*& box,
                   QPushButton*& button, QLabel*& label, bool withPhones) {
  box = new QLineEdit(&window);
  box->setObjectName(QStringLiteral("Edit_WLDW"));
  box->setMaximumWidth(110);
  button = new QPushButton(QStringLiteral("..."), &window);
  button->setObjectName(QStringLiteral("btWLDW"));
  button->setFixedWidth(34);
  button->setAutoDefault(false);
  label = new QLabel(&window);
  label->setObjectName(QStringLiteral("stWLDW"));
  label->setMinimumWidth(120);
  // The last item is the stretch, so its index is the insertion point. With 5 items this is 4: the
  // new widgets take 4 to 7 and the stretch moves to 8.
  const int at = criteria->count() - 1;  // before the stretch
  criteria->insertWidget(at, new QLabel(QStringLiteral("往来单位："), &window));
  criteria->insertWidget(at + 1, box);
  criteria->insertWidget(at + 2, button);
  criteria->insertWidget(at + 3, label);
  // The lambdas run after this function has returned, so they capture copies of the pointers
  // instead of the reference parameters.
  QLabel* l = label;
  QLineEdit* b = box;
  // The name belongs to the previous code, so each change empties it. The empty label then tells
  // the next handler that a lookup is due.
  QObject::connect(box, &QLineEdit::textChanged, label, [l] { l->clear(); });
  QObject::connect(box, &QLineEdit::editingFinished, &window, [&window, b, l, withPhones] {
    // editingFinished comes on Enter and again when the focus leaves; a label already filled
    // prevents a second lookup.
    if (!b->text().trimmed().isEmpty() && l->text().isEmpty())
      LookUpPartnerBox(&window, b, l, withPhones);
  });
  QObject::connect(button, &QPushButton::clicked, &window, [b, l] { PickPartnerIntoBox(b, l); });
}

TFormJS106::TFormJS106(QWidget* parent)
    : TReportForm(SettlementReportOptions("FormJS106", "应收应付账款分析表", "JS106"), parent) {
  AddPartnerBox(*this, criteria(), Edit_WLDW, btWLDW, stWLDW, false);
  CreatePartnerLedgerResult(ClientDataSet1);
  DBGridEh1->setDataSet(&ClientDataSet1);
  DBGridEh1->setToolTip(QStringLiteral("双击－打开单据"));
  DBGridEh1->setRedRows(
      [](const DataRow& r) { return !IsZeroMoney(r.asDouble(QStringLiteral("BDWJS"))); });
}

TFormJS106* TFormJS106::OpenForPartner(const QString& code, const QString& name) {
  // Asked before opening, because afterwards the window exists either way. Just a newly opened one
  // is set to 本月; one already open keeps its period.
  const bool wasOpen = OpenedWorkingWindow(QStringLiteral("JS_YSYFKFXB")) != nullptr;
  auto* w = qobject_cast<TFormJS106*>(OpenWorkingWindow(QStringLiteral("JS_YSYFKFXB")));
  if (!w) return nullptr;
  if (!wasOpen) {
    const QString period = QStringLiteral("本月");
    w->ComboBox_sd->setCurrentIndex(w->ComboBox_sd->findText(period));
    PeriodToDates(period, w->DateTimePicker1, w->DateTimePicker2);
  }
  QApplication::processEvents();
  {
    // Keeps textChanged quiet while the code is set: the name is already known and follows
    // directly, so no handler needs to react.
    const QSignalBlocker quiet(w->Edit_WLDW);
    w->Edit_WLDW->setText(code);
  }
  w->stWLDW->setText(name);
  w->tbHZClick();
  return w;
}

void TFormJS106::Edit_WLDWExit() { LookUpPartnerBox(this, Edit_WLDW, stWLDW, false); }

void TFormJS106::btWLDWClick() { PickPartnerIntoBox(Edit_WLDW, stWLDW); }

bool TFormJS106::runReport(QString* error) {
  // Starts from a fresh object so that no result of the previous run, such as its balance, is
  // carried into this one.
  LastRun = PartnerLedgerRun();
  LastRun.partner = Edit_WLDW->text().trimmed();
  LastRun.from = DateTimePicker1->date();
  LastRun.to = DateTimePicker2->date();
  LastRun.today = QDate::currentDate();
  const bool ok = RunPartnerLedger(DM().MainConnection, ClientDataSet1, LastRun, error);
  // Copied back whether or not the run succeeded, as the base window's texts should belong to this
  // run.
  DateFromText = LastRun.DateFromText;
  DateToText = LastRun.DateToText;
  return ok;
}

QVariant TFormJS106::reportVariable(const QString& name) const {
  if (name == QStringLiteral("起始日期"))
    return DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd"));
  if (name == QStringLiteral("截止日期"))
    return DateTimePicker2->date().toString(QStringLiteral("yyyy-MM-dd"));
  // The balance comes from the last run, while the dates and the name are read from the controls
  // when the report asks.
  if (name == QStringLiteral("往来余额")) return LastRun.netBalance;
  if (name == QStringLiteral("往来单位")) return stWLDW->text();
  return {};
}

void TFormJS106::tbPrintClick() { PrintTemplateOrWideTable(*this); }

void TFormJS106::gridDoubleClicked() { OpenRowDocument(ClientDataSet1); }

}  // namespace jxc
