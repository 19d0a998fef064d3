/*
 * Runs the counter window for sales returns. CounterWindow supplies the frame and the shared
 * commands, and a CounterReturn object holds the document and its rules; the code here adds the
 * buttons, the payment dialog and the printing. A return is entered, audited with btOKClick(),
 * printed if ticked, and followed by a new document. Closing the window finishes the return logic
 * once, guarded by m_closed.
 */
#include "sales/XS_THD_POSForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "core/app/DMForm.h"
#include "core/app/Rights.h"
#include "core/base/Messages.h"
#include "core/ui/DataGrid.h"
#include "sales/AssignJE1Form.h"
#include "sales/SalesDocumentForm.h"

namespace jxc {

namespace {

const QString kKind = QStringLiteral("XTD_POS");
const QString kTitle = QStringLiteral("提示：");

}  // namespace

TFormXS_THD_POS::TFormXS_THD_POS(QWidget* owner)
    : TFormXS_THD_POS(std::make_unique<CounterReturn>(DM().MainConnection), owner) {}

// The base class is built before m_ret, so it takes its reference from the parameter. Moving the
// pointer afterwards does not move the object, and the reference stays valid.
TFormXS_THD_POS::TFormXS_THD_POS(std::unique_ptr<CounterReturn> ret, QWidget* owner)
    : CounterWindow(*ret, kKind, QStringLiteral("XTD"), owner), m_ret(std::move(ret)) {
  setObjectName(QStringLiteral("FormXS_THD_POS"));
  m_ret->setOwner(this);
  m_dateWithTime = true;
  buildUi();
  setWindowState(windowState() | Qt::WindowMaximized);
}

TFormXS_THD_POS* TFormXS_THD_POS::CreateForDoc(QWidget* owner, const QString& number) {
  auto* f = new TFormXS_THD_POS(owner);
  // Only the number is placed here; the window is returned without being shown.
  f->Edit_ID->setText(number);
  return f;
}

// Covers a window destroyed without a close event. If closeEvent() has run, finish() has been
// called already and is skipped.
TFormXS_THD_POS::~TFormXS_THD_POS() {
  if (!m_closed) {
    m_closed = true;
    m_ret->finish();
  }
}

// ---- Creation ----

void TFormXS_THD_POS::buildUi() {
  buildFrame(QStringLiteral("应   付："));
  tbCK = CounterToolButton(this, QStringLiteral("tbCK"), QStringLiteral("参考[&K]"));
  topBar->addWidget(tbCK, 0, Qt::AlignVCenter);
  topBar->addStretch();
  entryRow->addStretch();
  auto* buttons = new QGridLayout;
  buttons->setHorizontalSpacing(8);
  auto button = [&](const char* name, const char* text, int row, int col) {
    // The last two numbers are the row and column in the button grid. The print box sits below the
    // buttons and spans both columns.
    return CounterButton(this, buttons, name, text, row, col);
  };
  btOK = button("btOK", "审核通过(&T)", 0, 0);
  btAssignJE = button("btAssignJE", "结算(&J)", 0, 1);
  btPrint = button("btPrint", "打印(&P)", 1, 0);
  btExit = button("btExit", "退出[&E]", 1, 1);
  cbPrint = new QCheckBox(QStringLiteral("审核通过后打印单据"), this);
  cbPrint->setObjectName(QStringLiteral("cbPrint"));
  buttons->addWidget(cbPrint, 2, 0, 1, 2);
  bottom->addLayout(buttons, 0, 2, 2, 1);

  // Keeps the logic in step with the tick at once, without waiting for the window to close.
  connect(cbPrint, &QCheckBox::toggled, this, [this](bool on) { m_ret->printAfterAudit = on; });
  connect(tbCK, &QToolButton::clicked, this, &TFormXS_THD_POS::tbCKClick);
  connect(btOK, &QPushButton::clicked, this, &TFormXS_THD_POS::btOKClick);
  connect(btAssignJE, &QPushButton::clicked, this, &TFormXS_THD_POS::btAssignJEClick);
  connect(btPrint, &QPushButton::clicked, this, &TFormXS_THD_POS::btPrintClick);
  connect(btExit, &QPushButton::clicked, this, &QWidget::close);
  // Gives the logic a way to open the payment dialog without knowing the window. The result says
  // whether the user accepted it.
  m_ret->settle = [this] { return Settle(); };
}

void TFormXS_THD_POS::FormCreate() {
  CounterReturn& r = *m_ret;
  // Has to come first: the price rule and the print setting read below belong to the initialized
  // object.
  r.initialize();
  DBGridEh1->setColumns(SalesLineColumns(r.priceEditable(), true, false));
  DBGridEh1->setFooterVisible(true);
  cbPrint->setChecked(r.printAfterAudit);
  createFrame(QStringLiteral("前台退货"));
}

QWidget* TFormXS_THD_POS::commitButton() const { return btOK; }

// An open return that is not audited can be audited or given a reference; once audited it can only
// be settled. With no document open, all three are disabled.
void TFormXS_THD_POS::setOwnState(bool open, bool audited) {
  btOK->setEnabled(open && !audited);
  btAssignJE->setEnabled(open && audited);
  tbCK->setEnabled(open && !audited);
}

// The return has no commands of its own beyond the shared ones.
bool TFormXS_THD_POS::runOwnCommand(int) { return false; }

// ---- Buttons ----

void TFormXS_THD_POS::tbCKClick() {
  CounterReturn& r = *m_ret;
  if (!r.isEditable()) return;
  const QString id = ChooseSalesOutReference(this, r.header().asString(QStringLiteral("DWBM")), 2);
  // An empty number means nothing was chosen, and the return stays unchanged.
  if (id.isEmpty()) return;
  r.reference(id);
  refresh();
}

// Shows the payment dialog on the document's own header and payment data. The window is refreshed
// whether or not the user accepts, and the dialog is deleted on return.
bool TFormXS_THD_POS::Settle() {
  SalesDocument& d = m_ret->document();
  std::unique_ptr<TFormAssignJE1> dlg(
      TFormAssignJE1::CreateForDoc(this, d.header, d.payments, d.payMethods, kKind));
  const bool ok = dlg->exec() == QDialog::Accepted;
  refresh();
  return ok;
}

void TFormXS_THD_POS::btOKClick() {
  CounterReturn& r = *m_ret;
  if (!r.isEditable()) return;
  // A refused audit keeps the document on screen and just updates the button states.
  if (!r.audit()) {
    SetState();
    return;
  }
  // Printing has to happen before newDocument(), because PrintReturn() reads the document
  // currently open. A failed print does not hold up the next return.
  if (cbPrint->isChecked()) PrintReturn();
  newDocument();
}

void TFormXS_THD_POS::btAssignJEClick() {
  if (m_ret->isOpen() && m_ret->isCommitted()) Settle();
}

void TFormXS_THD_POS::GetPrintFormat() { m_print = GetCounterPrintFormat(kKind); }

// Prints the current return, as a queued receipt or as a report depending on the format. It
// returns false when no format is set or no document is open.
bool TFormXS_THD_POS::PrintReturn() {
  SalesDocument& d = m_ret->document();
  if (m_print.file.isEmpty() || !d.isOpen()) return false;
  // One copy of the return, whatever the format's copies say.
  CounterPrintFormat once = m_print;
  once.copies = 1;
  if (once.isReceipt()) return QueueCounterReceipt(once, d, DM().MainConnection, d.memberCard());
  return PrintCounterReport(
      once, d, QStringLiteral("销售退货单"), once.rows, 1,
      [this](const QString& name, const ReportValueContext&) -> QVariant {
        // Supplies the one value the report gets from here, the card number, matching its name in
        // any letter case. Other names get an invalid QVariant.
        if (name.compare(QLatin1String("HYKH"), Qt::CaseInsensitive) == 0)
          return m_ret->document().printCardNumber();
        return QVariant();
      },
      this);
}

void TFormXS_THD_POS::btPrintClick() {
  CounterReturn& r = *m_ret;
  // A true result from the right check stops the printing.
  if (!r.isOpen() || CheckDocRight(kKind, QStringLiteral("Print"))) return;
  // A return that is not committed is saved first, so that the print matches what is stored. If
  // saving fails, nothing is printed.
  if (!r.isCommitted() && !r.Save(false)) {
    refresh();
    return;
  }
  if (!PrintReturn()) {
    refresh();
    return;
  }
  ShowBox(this, QStringLiteral("打印完成！"), kTitle);
  refresh();
}

// The tick is handed over before finish(), and the document is closed after it. The flag keeps a
// second close event, or the destructor, from repeating these steps.
void TFormXS_THD_POS::closeEvent(QCloseEvent* e) {
  if (!m_closed) {
    m_closed = true;
    m_ret->printAfterAudit = cbPrint->isChecked();
    m_ret->finish();
    m_ret->close();
  }
  e->accept();
  QDialog::closeEvent(e);
}

}  // namespace jxc
