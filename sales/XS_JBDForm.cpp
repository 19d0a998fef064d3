/*
 * Runs the shift handover dialog on top of a ShiftHandover object, which holds the records and the
 * rules while the window moves text in and out. Construction builds the widgets, then FormCreate()
 * opens the data and binds it to them. Edits go to the header record through takeText(), and
 * showHeader() writes the record back to the screen. btJBClick() stores pending text, has the
 * taker checked, asks, confirms and then locks the input. The change of operator waits for done(),
 * so the dialog can stay open after the confirm for printing and looking at lists.
 */
#include "sales/XS_JBDForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/app/DMForm.h"
#include "core/app/Rights.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/devices/CashDrawer.h"
#include "core/devices/Receipt.h"
#include "core/print/PrintFormat.h"
#include "core/print/Report.h"
#include "core/print/ReportValues.h"
#include "core/settings/IniFile.h"
#include "core/text/DateText.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DialogParts.h"
#include "core/ui/GridLayout.h"
#include "core/ui/GridServices.h"
#include "core/ui/HotKeys.h"
#include "master/PickerParts.h"
#include "sales/ShiftHandover.h"
#include "sales/ShiftListParts.h"
#include "sales/XS201Form.h"
#include "sales/XS202Form.h"
#include "sales/XS203Form.h"

namespace jxc {

namespace {

const QString kSection = QStringLiteral("JBD");
const QString kPrintKey = QStringLiteral("print");

// Builds a right-aligned amount box. The object name is set along with it so that the widget can
// be found by name.
QLineEdit* moneyEdit(QWidget* parent, const char* name, bool readOnly) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setAlignment(Qt::AlignRight);
  e->setReadOnly(readOnly);
  e->setMaximumWidth(140);
  return e;
}

QPushButton* button(QWidget* parent, const char* name, const char* text) {
  auto* b = new QPushButton(QString::fromUtf8(text), parent);
  b->setObjectName(QString::fromLatin1(name));
  // Push buttons in a QDialog are auto-default, so Enter in an edit could press one. Enter moves
  // between the fields here, hence this is switched off.
  b->setAutoDefault(false);
  return b;
}

// Copies one row into a map keyed by field name, the form in which print() hands data to the
// receipt printer. If two fields share a name, the later one wins.
QVariantMap rowValues(const DataSet& ds, int row) {
  QVariantMap m;
  for (int i = 0; i < ds.fieldCount(); ++i) m.insert(ds.field(i).name, ds.valueAt(row, i));
  return m;
}

}  // namespace

// The window belongs to owner through Qt's parent link. With a null owner the caller has to delete
// it.
TFormXS_JBD* TFormXS_JBD::CreateWithKind(QWidget* owner, const QString& station) {
  return new TFormXS_JBD(owner, station);
}

// The logic object must exist before the body runs, because FormCreate() opens it and the slots
// wired in buildUi() use it. FormCreate() in turn needs the widgets, so it comes last.
TFormXS_JBD::TFormXS_JBD(QWidget* owner, const QString& station)
    : QDialog(owner), m_logic(std::make_unique<ShiftHandover>(station)), m_station(station) {
  setObjectName(QStringLiteral("FormXS_JBD"));
  buildUi();
  FormCreate();
}

// Defined here because the header only forward-declares the classes held by unique_ptr, and
// deleting them needs their full types.
TFormXS_JBD::~TFormXS_JBD() = default;

// Creates, places and connects the widgets without reading any data. The values arrive in
// FormCreate().
void TFormXS_JBD::buildUi() {
  setWindowTitle(QStringLiteral("交接班单"));
  auto* root = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  Edit_ID = new QLineEdit(this);
  Edit_ID->setObjectName(QStringLiteral("Edit_ID"));
  Edit_ID->setReadOnly(true);
  Edit_RQ = new QLineEdit(this);
  Edit_RQ->setObjectName(QStringLiteral("Edit_RQ"));
  Edit_RQ->setReadOnly(true);
  Edit_RQ->setMaximumWidth(110);
  DBEdit_BZ = new QLineEdit(this);
  DBEdit_BZ->setObjectName(QStringLiteral("DBEdit_BZ"));
  DBEdit_BZ->setMaxLength(100);
  top->addWidget(new QLabel(QStringLiteral("单号："), this));
  top->addWidget(Edit_ID);
  top->addWidget(new QLabel(QStringLiteral("日期："), this));
  top->addWidget(Edit_RQ);
  top->addWidget(new QLabel(QStringLiteral("备注："), this));
  top->addWidget(DBEdit_BZ, 1);
  auto* hint = new QLabel(QStringLiteral("(F8-弹出钱箱)"), this);
  hint->setObjectName(QStringLiteral("lbHint"));
  top->addWidget(hint);
  root->addLayout(top);

  // Makes a titled box with a read-only grid and returns the box, while the grid goes out through
  // the pointer argument. The grid's object name follows from the box name: "GroupBox1" gives
  // DBGridEh1 and any other name gives DBGridEh2, so a third box would need a case of its own.
  auto gridBox = [this](const char* name, const char* title, DataGrid** grid, int height) {
    auto* box = new QGroupBox(QString::fromUtf8(title), this);
    box->setObjectName(QString::fromLatin1(name));
    auto* lay = new QVBoxLayout(box);
    lay->setContentsMargins(4, 4, 4, 4);
    *grid = new DataGrid(box);
    (*grid)->setObjectName(QString::fromLatin1(name) == QLatin1String("GroupBox1")
                               ? QStringLiteral("DBGridEh1")
                               : QStringLiteral("DBGridEh2"));
    (*grid)->setReadOnly(true);
    (*grid)->setMinimumHeight(height);
    lay->addWidget(*grid);
    return box;
  };
  root->addWidget(gridBox("GroupBox1", "开单情况", &DBGridEh1, 90));
  DBGridEh1->setMaximumHeight(100);  // two rows
  root->addWidget(gridBox("GroupBox2", "结算情况", &DBGridEh2, 140), 1);

  auto* middle = new QHBoxLayout;
  auto* who = new QGroupBox(QStringLiteral("身份验证"), this);
  who->setObjectName(QStringLiteral("GroupBox3"));
  auto* whoForm = new QFormLayout(who);
  auto* takerRow = new QHBoxLayout;
  DBLookupComboboxEh_GBR = new QComboBox(who);
  DBLookupComboboxEh_GBR->setObjectName(QStringLiteral("DBLookupComboboxEh_GBR"));
  DBLookupComboboxEh_GBR->setMinimumWidth(120);
  lbGBRMC = new QLabel(who);
  lbGBRMC->setObjectName(QStringLiteral("lbGBRMC"));
  lbGBRMC->setMinimumWidth(80);
  takerRow->addWidget(DBLookupComboboxEh_GBR);
  takerRow->addWidget(lbGBRMC, 1);
  whoForm->addRow(QStringLiteral("接 班 人："), takerRow);
  Edit_MM = NewPasswordBox(who, QStringLiteral("Edit_MM"));
  whoForm->addRow(QStringLiteral("密    码："), Edit_MM);
  middle->addWidget(who);

  auto* cash = new QGroupBox(QStringLiteral("本班现金"), this);
  cash->setObjectName(QStringLiteral("GroupBox4"));
  auto* cashForm = new QFormLayout(cash);
  DBEdit_CSJE = moneyEdit(cash, "DBEdit_CSJE", false);
  DBEdit_YYJE = moneyEdit(cash, "DBEdit_YYJE", true);
  DBEdit_QXJE = moneyEdit(cash, "DBEdit_QXJE", true);
  DBEdit_BBYE = moneyEdit(cash, "DBEdit_BBYE", false);
  cashForm->addRow(QStringLiteral("初始现金："), DBEdit_CSJE);
  cashForm->addRow(QStringLiteral("营业现金："), DBEdit_YYJE);
  cashForm->addRow(QStringLiteral("现金合计："), DBEdit_QXJE);
  cashForm->addRow(QStringLiteral("留存现金："), DBEdit_BBYE);
  middle->addWidget(cash);

  auto* act = new QVBoxLayout;
  btJB = button(this, "btJB", "确认交班(&J)");
  btPrint = button(this, "btPrint", "打印交(接)班单(&P)");
  // Stays disabled until btJBClick() has confirmed the handover.
  btPrint->setEnabled(false);
  CheckBox_Print = new QCheckBox(QStringLiteral("点击[确认交班]时直接打印交(接)班单"), this);
  CheckBox_Print->setObjectName(QStringLiteral("CheckBox_Print"));
  act->addStretch();
  act->addWidget(btJB);
  act->addWidget(btPrint);
  act->addWidget(CheckBox_Print);
  act->addStretch();
  middle->addLayout(act);
  root->addLayout(middle);

  auto* row = new QHBoxLayout;
  btJBJL = button(this, "btJBJL", "交接班记录(&L)");
  btDJMX = button(this, "btDJMX", "单据明细表(&D)");
  btSPMX = button(this, "btSPMX", "商品明细表(&S)");
  btSCGD = button(this, "btSCGD", "删除挂单(&D)");
  btGS = button(this, "btGS", "格式(&G)");
  btTC = button(this, "btTC", "退出(&E)");
  for (QPushButton* b : {btJBJL, btDJMX, btSPMX, btSCGD, btGS, btTC}) row->addWidget(b);
  root->addLayout(row);
  resize(900, 600);

  connect(DBLookupComboboxEh_GBR, &QComboBox::currentIndexChanged, this,
          &TFormXS_JBD::DBLookupComboboxEh_GBRKeyValueChanged);
  // The three editable fields share takeText(), and the second argument is the header field that
  // receives the text. The field name has to match the one showHeader() uses for the same box.
  connect(DBEdit_BZ, &QLineEdit::editingFinished, this, [this] { takeText(DBEdit_BZ, "BZ"); });
  connect(DBEdit_CSJE, &QLineEdit::editingFinished, this,
          [this] { takeText(DBEdit_CSJE, "CSJE"); });
  connect(DBEdit_BBYE, &QLineEdit::editingFinished, this,
          [this] { takeText(DBEdit_BBYE, "BBYE"); });
  connect(btJB, &QPushButton::clicked, this, &TFormXS_JBD::btJBClick);
  connect(btPrint, &QPushButton::clicked, this, &TFormXS_JBD::btPrintClick);
  connect(btJBJL, &QPushButton::clicked, this, &TFormXS_JBD::btJBJLClick);
  connect(btDJMX, &QPushButton::clicked, this, &TFormXS_JBD::btDJMXClick);
  connect(btSPMX, &QPushButton::clicked, this, &TFormXS_JBD::btSPMXClick);
  connect(btSCGD, &QPushButton::clicked, this, &TFormXS_JBD::btSCGDClick);
  connect(btGS, &QPushButton::clicked, this, &TFormXS_JBD::btGSClick);
  connect(btTC, &QPushButton::clicked, this, &QDialog::reject);

  // Key handling for the whole dialog: plain F8 opens the cash drawer, and Return or keypad Enter
  // is passed to EnterAsTab(). F8 with a modifier such as Ctrl is left alone.
  m_keys = std::make_unique<PickerKeyFilter>(this, [this](QWidget* receiver, QKeyEvent* e) {
    if (e->key() == Qt::Key_F8 && e->modifiers() == Qt::NoModifier) {
      OpenCashDrawer();
      return true;
    }
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) return false;
    // EnterAsTab() takes a pointer to the key, so it gets a local copy. Whatever it writes there
    // is dropped; its return value alone decides the result.
    int key = e->key();
    return EnterAsTab(this, receiver, &key, 0);
  });
}

// Loads the data and binds it to the widgets. The formats are applied before h.open(), and
// everything that depends on the records, such as the taker list, the cash rule and the header
// texts, follows after it.
void TFormXS_JBD::FormCreate() {
  setWindowTitle(windowTitle() + QStringLiteral("-") + Pub_CZYMC);
  // Without a settings object the box starts unticked, as it does when the key is absent. done()
  // writes the value back.
  CheckBox_Print->setChecked(Pub_DefaultIni &&
                             Pub_DefaultIni->ReadBool(kSection, kPrintKey, false));
  GetPrintFormat();
  ShiftHandover& h = *m_logic;
  RunReported(this, [&] {
    ApplyDecimalFormats(h.header);
    ApplyDecimalFormats(h.lines);
    h.open();
  });
  // The first item added to an empty combo box moves its index from -1 to 0 and raises
  // currentIndexChanged. Signals are held back so that filling the list does not count as choosing
  // a taker.
  QSignalBlocker takerSignals(DBLookupComboboxEh_GBR);
  // A blank first entry with an empty code, so that nobody is preselected and the user has to pick
  // the taker.
  DBLookupComboboxEh_GBR->addItem(QString(), QString());
  // If the takers were not opened, the loop ends at once and just the blank entry remains.
  for (int i = 0; h.takers.isOpen() && i < h.takers.recordCount(); ++i) {
    const DataRow r = h.takers.rowAt(i);
    const QString bm = r.asString(QStringLiteral("BM"));
    // The text shows code and name, while the item data holds the code alone. The change slot
    // reads the data, so the text can be reworded freely.
    DBLookupComboboxEh_GBR->addItem(bm + QStringLiteral("  ") + r.asString(QStringLiteral("MC")),
                                    bm);
  }
  takerSignals.unblock();
  // Asked after h.open(). When the logic refuses editing, the box is both read-only and greyed.
  DBEdit_CSJE->setReadOnly(!h.initialCashEditable());
  DBEdit_CSJE->setEnabled(h.initialCashEditable());

  DBGridEh1->setDataSet(&h.summary);
  DBGridEh2->setDataSet(&h.lines);
  DBGridEh2->setColumns(HandoverLineColumns());
  ApplyGridLayout(*DBGridEh1, QString(), QString());
  ApplyGridLayout(*DBGridEh2, QString(), QString());
  SetGridFooter(*DBGridEh2, QStringLiteral("MC"), QStringLiteral("SK,TK,YE"));
  showHeader();
}

// Centres the window and sets the focus on the first show only. A later show event, for example
// after being hidden, leaves position and focus as the user had them.
void TFormXS_JBD::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (m_shown) return;
  m_shown = true;
  CentreOnMainWindow(this);
  DBLookupComboboxEh_GBR->setFocus();
}

// Copies the header record to the screen, replacing whatever the boxes contain. With no open
// record it leaves them untouched.
void TFormXS_JBD::showHeader() {
  const DataSet& hd = m_logic->header;
  if (!hd.isOpen() || hd.isEmpty()) return;
  Edit_ID->setText(hd.asString(QStringLiteral("ID")));
  Edit_RQ->setText(DateToText(hd.asDateTime(QStringLiteral("RQ")).date()));
  const QList<QPair<QLineEdit*, const char*>> edits = {{DBEdit_BZ, "BZ"},
                                                       {DBEdit_CSJE, "CSJE"},
                                                       {DBEdit_YYJE, "YYJE"},
                                                       {DBEdit_QXJE, "QXJE"},
                                                       {DBEdit_BBYE, "BBYE"}};
  for (const auto& [edit, field] : edits) {
    edit->setText(hd.displayText(QString::fromLatin1(field)));
    // Marks the text as the program's and not the user's, which is what takeText() tests before it
    // stores anything.
    edit->setModified(false);
  }
}

// Stores one box in the header if the user changed it and the handover is not yet confirmed. The
// repaint at the end shows the stored value in its display format; after a refused entry it brings
// back what the record holds.
void TFormXS_JBD::takeText(QLineEdit* edit, const char* field) {
  if (!edit->isModified() || m_logic->confirmed()) return;
  // Cleared before the message box can appear. The box takes the focus, which may raise
  // editingFinished again, and that second call must end at the test above.
  edit->setModified(false);
  QString error;
  if (!m_logic->header.setText(QString::fromLatin1(field), edit->text().trimmed(), &error) &&
      !error.isEmpty())
    ShowBox(this, error, QStringLiteral("提示"), MsgIcon::Warning);
  showHeader();
}

// Passes the chosen code to the logic, then reads the name back from the header field GBR. The
// blank entry makes no call.
void TFormXS_JBD::DBLookupComboboxEh_GBRKeyValueChanged() {
  const QString code = DBLookupComboboxEh_GBR->currentData().toString();
  if (code.isEmpty()) return;
  m_logic->chooseTaker(code);
  lbGBRMC->setText(m_logic->header.asString(QStringLiteral("GBR")));
}

void TFormXS_JBD::btJBClick() {
  ShiftHandover& h = *m_logic;
  if (h.confirmed()) return;
  // Picks up text that editingFinished has not delivered yet. Fields already stored are no longer
  // marked modified, so calling this again for them does nothing.
  takeText(DBEdit_BZ, "BZ");
  takeText(DBEdit_CSJE, "CSJE");
  takeText(DBEdit_BBYE, "BBYE");
  // The taker is checked before the question, so the user is not asked to confirm something that
  // would then be refused.
  if (!h.checkTaker(Edit_MM->text(), this)) return;
  if (!AskYesNo(QStringLiteral("您确信要交班吗？"), QStringLiteral("提示"), this)) return;
  const bool ok = h.confirm(this);
  // Repaints whether or not the confirm succeeded, so that the boxes match the record in both
  // cases.
  showHeader();
  if (!ok) return;
  Edit_MM->clear();
  // The result of print() is not used: the handover is already confirmed, and btPrint, enabled
  // below, can repeat the printing.
  if (CheckBox_Print->isChecked()) print();
  btJB->setEnabled(false);
  DBLookupComboboxEh_GBR->setEnabled(false);
  for (QLineEdit* e : {DBEdit_BZ, DBEdit_CSJE, DBEdit_BBYE}) e->setReadOnly(true);
  btPrint->setEnabled(true);
  ShowBox(this, QStringLiteral("交(接)班成功！"), QStringLiteral("提示："));
}

void TFormXS_JBD::btPrintClick() { print(); }

void TFormXS_JBD::btSCGDClick() { DeleteHungSales(this); }

void TFormXS_JBD::btJBJLClick() {
  // A true result means stop, so the list opens only when the check returns false. The two calls
  // of CheckCounterMenuRight() below work the same way.
  if (CheckOtherRight(this, QStringLiteral("POS_SEE_JJBJL"))) return;
  TFormXS201 dlg(this);
  dlg.exec();
}

void TFormXS_JBD::btDJMXClick() {
  if (CheckCounterMenuRight(this, QStringLiteral("QT_XSMX"), QStringLiteral("销售明细"))) return;
  TFormXS202 dlg(this);
  dlg.exec();
}

void TFormXS_JBD::btSPMXClick() {
  if (CheckCounterMenuRight(this, QStringLiteral("QT_XSMX"), QStringLiteral("销售明细"))) return;
  TFormXS203 dlg(this);
  dlg.exec();
}

void TFormXS_JBD::btGSClick() {
  ShowPrintFormatSetup(QStringLiteral("DJ"), QStringLiteral("JBD"), this);
  // The setup window may have changed the format, so it is looked up again at once and the next
  // print uses the new one.
  GetPrintFormat();
}

void TFormXS_JBD::GetPrintFormat() {
  // Reset first, so that a lookup that stops before filling them leaves an empty file name, which
  // print() answers with false, and not the previous format.
  m_printFile.clear();
  m_preview = false;
  RunReported(this,
              [this] { ResolveDocPrintFormat(m_printFile, m_preview, QStringLiteral("JBD")); });
}

// Prints along one of two paths, depending on the format file: a report template is bound to the
// live data sets, anything else is treated as a receipt format fed with copied rows. The preview
// setting applies to report templates alone.
bool TFormXS_JBD::print() {
  if (m_printFile.isEmpty()) return false;
  ShiftHandover& h = *m_logic;
  if (!IsReportTemplateFile(m_printFile)) {
    ReceiptData data;
    // A negative current row is raised to 0, so the header is read from its first record.
    data.header = rowValues(h.header, std::max(0, h.header.currentRow()));
    for (int i = 0; i < h.lines.recordCount(); ++i) data.lines << rowValues(h.lines, i);
    data.lookup = DatabaseReceiptLookup(DM().MainConnection);
    IniFile format(m_printFile);
    return PrintReceiptFile(data, format, 1);
  }
  Report report;
  if (!report.loadFromFile(m_printFile)) return false;
  ReportBinding b;
  b.header = &h.header;
  b.detail = &h.lines;
  b.title = QStringLiteral("交(接)班单");
  b.amount = 0;
  // Passes report values to the logic. Inside the SQL_MX data set it gets the row number,
  // elsewhere -1, meaning no detail row.
  b.own = [&h](const QString& name, const ReportValueContext& ctx) {
    return h.printValue(name, ctx.dataset == QLatin1String("SQL_MX") ? ctx.row : -1);
  };
  BindReportValues(report, b);
  if (m_preview) return report.showPreview(this);
  return report.print(QString(), 1);
}

// Runs the close steps once, guarded by m_closed, however often it is called. After a confirm the
// result is Accepted even when the user leaves with btTC or Esc, so callers can rely on the result
// to learn whether the shift changed hands.
void TFormXS_JBD::done(int result) {
  if (!m_closed) {
    m_closed = true;
    // The login state changes now, never earlier: the lists opened after the confirm still
    // worked with the giver.
    if (m_logic->confirmed()) m_logic->handOver();
    if (Pub_DefaultIni) Pub_DefaultIni->WriteBool(kSection, kPrintKey, CheckBox_Print->isChecked());
  }
  QDialog::done(m_logic->confirmed() ? QDialog::Accepted : result);
}

}  // namespace jxc
