/*
 * Turns the cashier's clicks, command keys and scale readings into calls on one CounterSale, and
 * puts the results on the labels, the customer display and the printer. buildUi lays out the
 * controls and gives the sale its display and its payment callback; FormCreate then initializes
 * the sale before it builds the columns, opens the devices and finishes with createFrame. A commit
 * queues drawer and receipt, keeps the finished sale's sums on screen and moves to a new document.
 * Closing and destruction share m_closed, so the teardown runs once.
 */
#include "sales/XS_XSD_POSForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "core/LockScreenForm.h"
#include "core/app/DMForm.h"
#include "core/app/Pickers.h"
#include "core/app/Rights.h"
#include "core/app/WindowSlots.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/devices/CashDrawer.h"
#include "core/devices/DeviceQueue.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridServices.h"
#include "core/ui/HotKeys.h"
#include "core/ui/WindowServices.h"
#include "sales/AssignJE2Form.h"
#include "sales/CounterVoice.h"
#include "sales/XS_TDForm.h"

namespace jxc {

namespace {

// Goes to CounterWindow and also to CheckDocRight, so changing the text changes which print right
// is looked up.
const QString kLayoutKey = QStringLiteral("XSD_POS");
const QString kTitle = QStringLiteral("提示：");
constexpr int kSaleButtonTag = 9;

}  // namespace

// The sale is made first because the base class needs an existing CounterSale to refer to.
TFormXS_XSD_POS::TFormXS_XSD_POS(QWidget* owner)
    : TFormXS_XSD_POS(std::make_unique<CounterSale>(DM().MainConnection), owner) {}

// The base receives *sale before the pointer is moved into m_sale, since bases are initialized
// before members. The move changes the owner but not the object's address, so a reference the base
// keeps stays valid.
TFormXS_XSD_POS::TFormXS_XSD_POS(std::unique_ptr<CounterSale> sale, QWidget* owner)
    : CounterWindow(*sale, kLayoutKey, QStringLiteral("XSD"), owner), m_sale(std::move(sale)) {
  setObjectName(QStringLiteral("FormXS_XSD_POS"));
  m_sale->setOwner(this);
  buildUi();
  setWindowState(windowState() | Qt::WindowMaximized);
}

// Nothing is loaded here. The number must be in Edit_ID before FormCreate runs, because
// createFrame picks it up there.
TFormXS_XSD_POS* TFormXS_XSD_POS::CreateForDoc(QWidget* owner, const QString& docId) {
  auto* f = new TFormXS_XSD_POS(owner);
  f->Edit_ID->setText(docId);
  return f;
}

// Covers a window that is destroyed without a close event; after closeEvent the flag is set and
// nothing is repeated.
TFormXS_XSD_POS::~TFormXS_XSD_POS() {
  if (!m_closed) {
    m_closed = true;
    m_sale->finish();
    m_display.close();
    // The handler captures this window, so it has to leave the shared queue before the window is
    // gone, or a late device error would call into a deleted object.
    DeviceOutputQueue::instance().setFailureHandler({});
  }
}

// ---- Creation ----

void TFormXS_XSD_POS::buildUi() {
  // Comes first: the topBar, entryRow, totals and bottom layouts filled below belong to the base
  // window's frame.
  buildFrame(QStringLiteral("应   收："));
  tbCL = CounterToolButton(this, QStringLiteral("tbCL"), QStringLiteral("拆零[&C]"));
  topBar->addWidget(tbCL, 0, Qt::AlignVCenter);
  topBar->addStretch();
  cbSound = new QCheckBox(QStringLiteral("语音报价"), this);
  cbSound->setObjectName(QStringLiteral("cbSound"));
  cbSearchFast = new QCheckBox(QStringLiteral("检索加速"), this);
  cbSearchFast->setObjectName(QStringLiteral("cbSearchFast"));
  entryRow->addWidget(cbSound);
  entryRow->addWidget(cbSearchFast);
  entryRow->addStretch();
  lbQDYS = CounterAmountLabel(this, QStringLiteral("lbQDYS"), 10);
  lbQDSK = CounterAmountLabel(this, QStringLiteral("lbQDSK"), 10);
  lbQDZL = CounterAmountLabel(this, QStringLiteral("lbQDZL"), 10);
  totals->addWidget(new QLabel(QStringLiteral("前单应收："), this), 0, 2);
  totals->addWidget(lbQDYS, 0, 3);
  totals->addWidget(new QLabel(QStringLiteral("前单收款："), this), 1, 2);
  totals->addWidget(lbQDSK, 1, 3);
  totals->addWidget(new QLabel(QStringLiteral("前单找零："), this), 2, 2);
  totals->addWidget(lbQDZL, 2, 3);

  auto* buttons = new QGridLayout;
  buttons->setHorizontalSpacing(8);
  // The & in a caption makes the next letter its Alt shortcut, so L, G, T, P, J and E must differ
  // from each other and from the C of tbCL.
  auto button = [&](const char* name, const char* text, int row, int col) {
    return CounterButton(this, buttons, name, text, row, col);
  };
  btLD = button("btLD", "落单(&L)", 0, 0);
  btGD = button("btGD", "挂单(&G)", 0, 1);
  btTD = button("btTD", "提单(&T)", 0, 2);
  btDY = button("btDY", "打印(&P)", 1, 0);
  btJS = button("btJS", "结算(&J)", 1, 1);
  btTC = button("btTC", "退出(&E)", 1, 2);
  // Starts at row 0, column 2 and spans two rows, so the two lines of buttons stand beside both
  // rows of bottom.
  bottom->addLayout(buttons, 0, 2, 2, 1);
  for (QWidget* w : std::initializer_list<QWidget*>{btLD, btGD, btTD})
    SetControlTag(w, kSaleButtonTag);

  // toggled also fires when setChecked in FormCreate changes the box; it then only writes back the
  // value just read from the settings.
  connect(cbSound, &QCheckBox::toggled, this, [this](bool on) { m_sale->settings.sound = on; });
  connect(cbSearchFast, &QCheckBox::toggled, this,
          [this](bool on) { m_sale->settings.searchFast = on; });
  connect(tbCL, &QToolButton::clicked, this, &TFormXS_XSD_POS::tbCLClick);
  connect(btLD, &QPushButton::clicked, this, &TFormXS_XSD_POS::btLDClick);
  connect(btGD, &QPushButton::clicked, this, &TFormXS_XSD_POS::btGDClick);
  connect(btJS, &QPushButton::clicked, this, &TFormXS_XSD_POS::btJSClick);
  connect(btTD, &QPushButton::clicked, this, &TFormXS_XSD_POS::btTDClick);
  connect(btDY, &QPushButton::clicked, this, [this] { btDYClick(); });
  // Leaves through close(), so the teardown in closeEvent runs for this button as it does for the
  // window frame.
  connect(btTC, &QPushButton::clicked, this, &QWidget::close);
  // A reading that arrives while the sale cannot be edited is dropped, so goods left on the scale
  // cannot change a committed sale.
  connect(&m_scale, &ScaleReader::weighed, this, [this](double w) {
    if (m_sale->isEditable()) m_sale->takeWeight(w);
  });
  m_sale->setDisplay(&m_display);
  // Lets the sale ask for payment without knowing the window; true means the cashier confirmed the
  // dialog.
  m_sale->settle = [this] { return Settle(); };
}

void TFormXS_XSD_POS::FormCreate() {
  // Grid, rights and settings.
  CounterSale& s = *m_sale;
  // Has to come before the rest: the price right, the salesperson right and the two check box
  // settings are read from the sale below.
  s.initialize();
  buildColumns();
  if (!s.salespersonEditable()) DBLookupComboboxEh_JBR->setEnabled(false);
  cbSound->setChecked(s.settings.sound);
  cbSearchFast->setChecked(s.settings.searchFast);
  // Display and the device queue's failures.
  QString why;
  // Opening is tried only when both type and port are set. With a type but a blank port nothing is
  // opened and no warning appears; a failed opening warns, and the window goes on without the
  // display.
  if (!Pub_GXType.trimmed().isEmpty() && !Pub_GXPort.trimmed().isEmpty() &&
      !m_display.open(Pub_GXType, Pub_GXPort, &why))
    ShowWarning(why, kTitle, this);
  // Queued output can fail after the click that caused it has returned, so its errors come back
  // through this handler instead of a return value.
  DeviceOutputQueue::instance().setFailureHandler(
      [this](const QString&, const QString& error) { ShowWarning(error, kTitle, this); });
  // Scale.
  openScale();
  // Title, hot keys, lists and a given number.
  createFrame(QStringLiteral("前台销售"));
}

// Reads the price right from the sale, so it must run after initialize().
void TFormXS_XSD_POS::buildColumns() {
  const QList<GridColumn> cols = SalesLineColumns(m_sale->priceEditable(), Pub_ALLOW_FKC, true);
  DBGridEh1->setColumns(cols);
  DBGridEh1->setFooterVisible(true);
}

// A blank port means that no scale is used and passes without a message. m_scaleOpen turns true
// only after a successful opening.
void TFormXS_XSD_POS::openScale() {
  if (Pub_DzcPort.trimmed().isEmpty()) return;
  m_serialScale = new SerialScale(this);
  QString why;
  // toInt gives 0 when the setting is not a whole number, and open is then called with 0.
  if (!m_serialScale->open(Pub_DzcPort, Pub_DzcBtl.toInt(), &why)) {
    ShowWarning(why, kTitle, this);
    // Deleted and cleared together, because closeEvent tests this pointer before using it.
    delete m_serialScale;
    m_serialScale = nullptr;
    return;
  }
  m_scaleOpen = true;
  m_scale.attach(m_serialScale);
}

// Readings from this source take the same path through the weighed signal as those of the serial
// scale; m_scaleOpen is not touched.
void TFormXS_XSD_POS::attachScale(ScaleSource* source) { m_scale.attach(source); }

QWidget* TFormXS_XSD_POS::commitButton() const { return btLD; }

// An open sale in progress has btLD, btGD and btTD enabled and btJS disabled; a committed one has
// it the other way round. The click handlers test the state again, because command keys reach them
// without the buttons.
void TFormXS_XSD_POS::setOwnState(bool open, bool committed) {
  CounterSale& s = *m_sale;
  for (QPushButton* b : {btLD, btGD, btTD}) b->setEnabled(!committed);
  btJS->setEnabled(open && committed);
  // Repeated at each state change, so the box stays locked without the right even if something
  // enabled it since FormCreate.
  if (!s.salespersonEditable()) DBLookupComboboxEh_JBR->setEnabled(false);
  tbCL->setEnabled(static_cast<bool>(WindowSlots().counterSplit) && open && !committed);
  // The hint appears only when the split window is not installed, not when the sale's state alone
  // disables the button.
  if (!tbCL->isEnabled() && !WindowSlots().counterSplit)
    tbCL->setToolTip(QStringLiteral("[拆零]窗口尚未安装，不能使用！"));
  if (!Pub_ALLOW_FKC) SetColumnsReadOnly(*DBGridEh1, QStringLiteral("SCRQ,BZQZ"), true, false);
}

// The split window fills the three strings by reference and takeSplit applies them. A warehouse
// must be chosen first, and the strings are passed on even if the window left them empty.
void TFormXS_XSD_POS::tbCLClick() {
  CounterSale& s = *m_sale;
  if (!s.isEditable() || !WindowSlots().counterSplit) return;
  if (!s.document().requireWarehouse()) return;
  QString split, piece, batch;
  WindowSlots().counterSplit(this, s.header(), s.lines(), split, piece, batch);
  s.document().takeSplit(split, piece, batch);
  refresh();
}

// ---- Keys ----

bool TFormXS_XSD_POS::runOwnCommand(int command) {
  // True means the command belongs to this window, even when nothing was done; false leaves it to
  // the caller.
  CounterSale& s = *m_sale;
  SalesDocument& d = s.document();
  // Tested before the editable check, so the screen can be locked on a committed sale or with no
  // sale open.
  if (command == hk::LockScreen) {
    TFormLockScreen lock(this);
    lock.exec();
    return true;
  }
  // Only sorts the commands. Unknown ones must return false here, before the editable check below
  // would report them as handled.
  switch (command) {
    case hk::StockDistribution:
    case hk::ManagerDiscount:
    case hk::CommitWithAmount:
    case hk::Commit:
    case hk::HangSale:
    case hk::RecallSale:
    case hk::Print:
      break;
    default:
      return false;
  }
  if (!s.isEditable()) return true;
  switch (command) {
    case hk::StockDistribution:
      // Shows the stock of the current line's goods. A missing right, an unfilled slot or an empty
      // grid makes the key do nothing, without a message.
      if (s.canSeeStock() && IsSlotFilled(WindowSlot::StockDistribution) && d.lines.isOpen() &&
          !d.lines.isEmpty())
        ShowStockDistribution(this, d.lines.asString(QStringLiteral("SPBM")));
      break;
    case hk::ManagerDiscount:
      // The discount window gets only the document number, so the sale is saved first and loaded
      // again afterwards to pick up what was changed. If the save fails, the window does not open.
      if (WindowSlots().managerDiscount && s.Save(false)) {
        WindowSlots().managerDiscount(this, d.docId());
        s.load(d.docId());
      }
      break;
    case hk::CommitWithAmount:
    case hk::Commit:
      // Both commit keys act alike here. The button cases return directly and leave updating the
      // window to their handlers; the refresh at the end serves the two cases that break.
      btLDClick();
      return true;
    case hk::HangSale:
      btGDClick();
      return true;
    case hk::RecallSale:
      btTDClick();
      return true;
    case hk::Print:
      btDYClick();
      return true;
    default:
      break;
  }
  refresh();
  return true;
}

// ---- Payment, commit, hang ----

bool TFormXS_XSD_POS::Settle() {
  SalesDocument& d = m_sale->document();
  // Spoken only while paying, not when a committed sale's payments are shown.
  const bool speak = cbSound->isChecked() && !m_sale->isCommitted();
  // Spoken before the dialog opens, so the customer hears the total while the cashier takes the
  // money.
  if (speak) SpeakAmount(QStringLiteral("总计"), d.header.asDouble(QStringLiteral("YJS")));
  // The dialog works on the sale's own header and payments, and its callback passes amounts to the
  // customer display. The unique_ptr deletes it on return, so dialogs do not pile up as children
  // of the window.
  std::unique_ptr<TFormAssignJE2> dlg(TFormAssignJE2::CreateForDoc(
      this, d.header, d.payments, d.payMethods,
      [this](int mode, double amount) { m_display.show(mode, amount); }, true));
  const bool ok = dlg->exec() == QDialog::Accepted;
  // Runs before the result is tested, so the window is also redrawn after a cancel.
  refresh();
  if (!ok) return false;
  if (!m_sale->isCommitted()) m_display.show(4, d.header.asDouble(QStringLiteral("ZL")));
  if (speak) {
    SpeakAmount(QStringLiteral("收款"), d.header.asDouble(QStringLiteral("SK")));
    SpeakAmount(QStringLiteral("找零"), d.header.asDouble(QStringLiteral("ZL")));
  }
  return true;
}

void TFormXS_XSD_POS::btLDClick() {
  CounterSale& s = *m_sale;
  if (!s.isEditable()) return;
  // A failed commit keeps the sale on screen; only the state of the controls is renewed.
  if (!s.commit()) {
    SetState();
    return;
  }
  SalesDocument& d = s.document();
  // Drawer and receipt are only queued; the notice goes out after them, so neither the
  // devices nor the gateway hold up the next customer.
  if (s.settings.openDrawer) QueueCashDrawer();
  // The result is ignored on purpose of order: the sale is already committed, and a receipt that
  // cannot be printed does not undo it.
  if (s.settings.printReceipt) PrintSale();
  if (d.isMember())
    SendConsumptionNotice(d.partner, d.memberCard(), d.header.asDouble(QStringLiteral("ZJE")),
                          d.header.asDouble(QStringLiteral("BCJF")));
  // Zero gives an empty label, other values two decimals: 12.5 becomes "12.50".
  auto money = [](double v) { return v == 0 ? QString() : QString::number(v, 'f', 2); };
  lbQDYS->setText(money(s.previous.due));
  lbQDSK->setText(money(s.previous.received));
  lbQDZL->setText(money(s.previous.change));
  m_display.show(5, 0);
  // Has to be last, because the receipt, the notice and the labels above still read the committed
  // sale.
  newDocument();
}

// Unlike btLDClick, no drawer, receipt or member notice follows; a successful hang goes straight
// to a new document.
void TFormXS_XSD_POS::btGDClick() {
  CounterSale& s = *m_sale;
  if (!s.isEditable()) return;
  // A hang whose check fails stays on the sale, so nothing typed is lost.
  if (!s.hang()) {
    SetState();
    return;
  }
  newDocument();
}

void TFormXS_XSD_POS::btTDClick() {
  CounterSale& s = *m_sale;
  // The question below needs pending changes, at least one row and goods in the first row, so a
  // sale with only a blank entry row is replaced without asking.
  if (!s.isOpen() || s.isCommitted()) return;
  // Unsaved lines are not dropped without a question.
  if (s.hasPendingChanges() && s.lines().recordCount() > 0 &&
      !s.lines().rowAt(0).asString(QStringLiteral("SPBM")).isEmpty() &&
      !AskYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"), QStringLiteral("提示"), this))
    return;
  TFormXS_TD picker(this);
  if (picker.exec() != QDialog::Accepted || picker.SelectedID.isEmpty()) return;
  Edit_ID->setText(picker.SelectedID);
  // Set by hand because the number did not come from typing; Edit_IDExit then takes it as a newly
  // entered one.
  m_idChanged = true;
  Edit_IDExit();
  // The recalling operator becomes the maker when the sale is next saved.
  if (s.isOpen() && !s.isCommitted()) s.header().setValue(QStringLiteral("ZDR"), Pub_CZYMC);
}

// PrintSale works from this stored copy, so a changed format takes effect when this is called
// again.
void TFormXS_XSD_POS::GetPrintFormat() { m_print = GetCounterPrintFormat(); }

bool TFormXS_XSD_POS::PrintSale() {
  SalesDocument& d = m_sale->document();
  // Without a format file or an open sale nothing is printed and the caller gets false.
  if (m_print.file.isEmpty() || !d.isOpen()) return false;
  if (m_print.isReceipt())
    return QueueCounterReceipt(m_print, d, DM().MainConnection, d.memberCard());
  // The same count goes to the report and answers AllRows, so the two cannot disagree.
  const int rows = m_print.rows;
  return PrintCounterReport(
      m_print, d, QStringLiteral("销售出库单"), rows, m_print.copies,
      [this, rows](const QString& name, const ReportValueContext& ctx) -> QVariant {
        // Answers three names, in upper or lower case; CurrentXJ is summed over the rows of the
        // page being printed. Other names get an invalid QVariant.
        SalesDocument& doc = m_sale->document();
        if (name.compare(QLatin1String("AllRows"), Qt::CaseInsensitive) == 0) return rows;
        if (name.compare(QLatin1String("CurrentXJ"), Qt::CaseInsensitive) == 0)
          return CounterPageSubtotal(doc.lines, ctx.pageFirstRow, ctx.pageLastRow);
        if (name.compare(QLatin1String("HYKH"), Qt::CaseInsensitive) == 0)
          return doc.printCardNumber();
        return QVariant();
      },
      this);
}

void TFormXS_XSD_POS::btDYClick() {
  CounterSale& s = *m_sale;
  // CheckDocRight and CheckOtherRight return true when the action is to be stopped. Below, the
  // right is tested before Save, so a refused print does not save the sale.
  if (!s.isOpen() || CheckDocRight(kLayoutKey, QStringLiteral("Print"))) return;
  // A sale not yet committed prints only with the pre-print right, and saved first.
  if (!s.isCommitted() &&
      (CheckOtherRight(this, QStringLiteral("POS_PrePrint")) || !s.Save(false))) {
    refresh();
    return;
  }
  if (!PrintSale()) {
    refresh();
    return;
  }
  ShowBox(this, QStringLiteral("打印完成！"), kTitle);
  refresh();
}

// Only a committed sale gets here, so the result of Settle has nothing to decide and is dropped.
void TFormXS_XSD_POS::btJSClick() {
  if (m_sale->isOpen() && m_sale->isCommitted()) Settle();
}

void TFormXS_XSD_POS::closeEvent(QCloseEvent* e) {
  if (!m_closed) {
    // Set before the work starts, so a second close event or the destructor skips it. The sale
    // finishes while the display it points to is still open.
    m_closed = true;
    m_sale->finish();
    m_display.close();
    DeviceOutputQueue::instance().setFailureHandler({});
    // Null when no port is set or the opening failed. The scale is shut before the sale is closed,
    // so its readings stop first.
    if (m_serialScale) m_serialScale->close();
    m_sale->close();
  }
  e->accept();
  QDialog::closeEvent(e);
}

}  // namespace jxc
