/*
 * Lets the user put query conditions together one at a time, with the condition data and rules
 * held in the QueryConditions object m_logic and only widgets kept here. The row current in the
 * left grid decides, through itemChanged, which editor page is in front. addCondition reads
 * whichever page is showing and passes its value to m_logic, whose conditions dataset feeds the
 * right-hand grid. okClick passes the auto-save choice and calls m_logic's accept before closing,
 * so the caller can read ConditionText for as long as the dialog exists. The scroll callback is
 * armed only once all the widgets stand.
 */
#include "reports/CX_TJForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/app/Pickers.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/ui/DataGrid.h"
#include "core/ui/HotKeys.h"
#include "core/ui/ListControls.h"

namespace jxc {

namespace {

void Warn(QWidget* owner, const QString& text) {
  ShowBox(owner, text, QStringLiteral("提示："), MsgIcon::Warning, MsgButtons::Ok);
}

// The field name is read as Latin-1 because column names are plain ASCII, while the title is read
// as UTF-8 because it holds Chinese text; swapping the two conversions would garble the headings.
GridColumn Column(const char* field, const char* title, int width) {
  GridColumn c;
  c.field = QString::fromLatin1(field);
  c.title = QString::fromUtf8(title);
  c.width = width;
  return c;
}

// The object name is set for lookup by name; addWidget hands the page to the stack, which owns it
// from then on.
QWidget* Page(QStackedWidget* pc, const char* name) {
  auto* w = new QWidget(pc);
  w->setObjectName(QString::fromLatin1(name));
  pc->addWidget(w);
  return w;
}

}  // namespace

// The constructor is private, so this is the way in. The dialog becomes a Qt child of owner and is
// deleted with it unless the caller deletes it sooner.
TFormCX_TJ* TFormCX_TJ::CreateForReport(QWidget* owner, DataSet* query, const QString& reportKey) {
  return new TFormCX_TJ(owner, query, reportKey);
}

TFormCX_TJ::TFormCX_TJ(QWidget* owner, DataSet* query, const QString& reportKey) : QDialog(owner) {
  setObjectName(QStringLiteral("FormCX_TJ"));
  setWindowTitle(QStringLiteral("设置查询.检索.汇总条件"));
  // Pairs of field name and display label for the visible fields, so a column hidden in the
  // caller's dataset is not offered as an item.
  QVector<QPair<QString, QString>> fields;
  if (query)
    for (int i = 0; i < query->fieldCount(); ++i)
      if (query->field(i).visible)
        fields.append({query->field(i).name, query->field(i).displayLabel()});
  // A null pointer says there was no dataset at all, which differs from a dataset without visible
  // fields, where an empty list is passed. The list is a local and its address is good only while
  // this constructor runs.
  m_logic =
      std::make_unique<QueryConditions>(DM().MainConnection, reportKey, query ? &fields : nullptr);
  QueryConditions& L = *m_logic;

  DBGridEh1 = new DataGrid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  DBGridEh1->setReadOnly(true);
  // The grid works on m_logic's own dataset, not on a copy, so moving its cursor moves the current
  // item that m_logic sees.
  DBGridEh1->setDataSet(&L.items);
  DBGridEh1->setColumns({Column("XM", "条件项目", 160)});

  Pc = new QStackedWidget(this);
  Pc->setObjectName(QStringLiteral("Pc"));
  // TabNone goes in first because a QStackedWidget shows the first page it is given. It stays in
  // front until an item names an editor page, and addCondition does nothing while it shows.
  TabNone = Page(Pc, "TabNone");
  TabLookup = Page(Pc, "TabLookup");
  TabChoice1 = Page(Pc, "TabChoice1");
  TabChoice2 = Page(Pc, "TabChoice2");
  TabNumeric = Page(Pc, "TabNumeric");
  TabString = Page(Pc, "TabString");
  TabDate = Page(Pc, "TabDate");
  lbMSG = new QLabel(this);
  lbMSG->setObjectName(QStringLiteral("lbMSG"));

  DBLookupComboboxEh1 = new QComboBox(TabLookup);
  DBLookupComboboxEh1->setObjectName(QStringLiteral("DBLookupComboboxEh1"));
  DBLookupComboboxEh1->setMaxVisibleItems(20);
  (new QVBoxLayout(TabLookup))->addWidget(DBLookupComboboxEh1);

  // Builds the row shared by the partner and goods pages: code edit, picker button, name label.
  // The edit and label go back through the pointer arguments because they are members; the button
  // is returned since only the connections below need it.
  auto partnerRow = [this](QWidget* page, QLineEdit** edit, QLabel** name, const char* editName,
                           const char* btName) {
    auto* l = new QHBoxLayout(page);
    *edit = new QLineEdit(page);
    (*edit)->setObjectName(QString::fromLatin1(editName));
    (*edit)->setMaxLength(30);
    auto* bt = new QPushButton(QStringLiteral("..."), page);
    bt->setObjectName(QString::fromLatin1(btName));
    bt->setFixedWidth(28);
    *name = new QLabel(page);
    l->addWidget(*edit);
    l->addWidget(bt);
    l->addWidget(*name, 1);
    return bt;
  };
  QPushButton* btDW = partnerRow(TabChoice1, &Edit_DWBM, &lbDWMC, "Edit_DWBM", "btTS_DW");
  QPushButton* btSP = partnerRow(TabChoice2, &Edit_SPBM, &lbSPMC, "Edit_SPBM", "btTS_SP");

  auto* nl = new QHBoxLayout(TabNumeric);
  rbEq = new QRadioButton(QStringLiteral(" ="), TabNumeric);
  rbLt = new QRadioButton(QStringLiteral(" <"), TabNumeric);
  rbGt = new QRadioButton(QStringLiteral(" >"), TabNumeric);
  rbEq->setChecked(true);
  Edit_NUM = new QLineEdit(TabNumeric);
  Edit_NUM->setObjectName(QStringLiteral("Edit_NUM"));
  // Only digits and points can be typed, so no sign can be entered. The text is not turned into a
  // number here but goes to addNumber as it stands.
  Edit_NUM->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), Edit_NUM));
  nl->addWidget(rbEq);
  nl->addWidget(rbLt);
  nl->addWidget(rbGt);
  nl->addWidget(Edit_NUM, 1);

  Edit_STR = new QLineEdit(TabString);
  Edit_STR->setObjectName(QStringLiteral("Edit_STR"));
  Edit_STR->setMaxLength(50);
  (new QVBoxLayout(TabString))->addWidget(Edit_STR);

  auto* dl = new QGridLayout(TabDate);
  DateTimePicker1 = new QDateEdit(Pub_Today, TabDate);
  DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker2 = new QDateEdit(Pub_Today, TabDate);
  DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
  for (QDateEdit* d : {DateTimePicker1, DateTimePicker2})
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  ComboBox1 = new QComboBox(TabDate);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  // Filled before its signal is connected further down, so filling the list cannot shift the two
  // dates away from Pub_Today.
  FillPeriodList(ComboBox1);
  dl->addWidget(new QLabel(QStringLiteral("起始日期："), TabDate), 0, 0);
  dl->addWidget(DateTimePicker1, 0, 1);
  dl->addWidget(new QLabel(QStringLiteral("终止日期："), TabDate), 1, 0);
  dl->addWidget(DateTimePicker2, 1, 1);
  dl->addWidget(ComboBox1, 2, 1);

  auto* btAdd = new QPushButton(QStringLiteral("添加条件 >>"), this);
  btAdd->setObjectName(QStringLiteral("btAdd"));
  auto* btDel = new QPushButton(QStringLiteral("<< 删除条件"), this);
  btDel->setObjectName(QStringLiteral("btDel"));

  auto* saved = new QGroupBox(QStringLiteral("已定义查询.检索.汇总条件"), this);
  DBGridEh2 = new DataGrid(saved);
  DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
  DBGridEh2->setReadOnly(true);
  DBGridEh2->setDataSet(&L.conditions);
  DBGridEh2->setColumns(
      {Column("XM", "条件项目", 110), Column("FH", "符号", 50), Column("Z1", "条件值", 160)});
  (new QVBoxLayout(saved))->addWidget(DBGridEh2);

  CheckBox1 = new QCheckBox(QStringLiteral("自动保存查询条件"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  // Whether auto-save is on offer is m_logic's decision; okClick tests the enabled state again, so
  // a ticked but disabled box counts as off.
  CheckBox1->setEnabled(L.autoSaveEnabled);
  CheckBox1->setChecked(L.autoSave);
  auto* btClear = new QPushButton(QStringLiteral("清除(&E)"), this);
  btClear->setObjectName(QStringLiteral("btClear"));
  auto* btCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
  btCancel->setObjectName(QStringLiteral("btCancel"));
  auto* btOK = new QPushButton(QStringLiteral("确定(&O)"), this);
  btOK->setObjectName(QStringLiteral("btOK"));
  // Buttons in a QDialog are auto-default, so Enter in an edit would press one of them. Turning
  // that off leaves Enter free for keyPressEvent to move the focus.
  for (QPushButton* b : {btAdd, btDel, btClear, btCancel, btOK}) b->setAutoDefault(false);

  auto* mid = new QVBoxLayout;
  mid->addWidget(lbMSG);
  mid->addWidget(Pc);
  mid->addWidget(btAdd);
  mid->addWidget(btDel);
  mid->addStretch();
  auto* top = new QHBoxLayout;
  top->addWidget(DBGridEh1, 1);
  top->addLayout(mid, 1);
  top->addWidget(saved, 2);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(CheckBox1);
  bottom->addStretch();
  bottom->addWidget(btClear);
  bottom->addWidget(btCancel);
  bottom->addWidget(btOK);
  auto* main = new QVBoxLayout(this);
  main->addLayout(top, 1);
  main->addLayout(bottom);
  resize(820, 420);

  // Set after every page and edit exists, because itemChanged touches the stack, the lookup box
  // and the label.
  L.items.setAfterScroll([this](DataSet&) { itemChanged(); });
  connect(ComboBox1, &QComboBox::currentTextChanged, this,
          [this](const QString& t) { PeriodToDates(t, DateTimePicker1, DateTimePicker2); });
  connect(btAdd, &QPushButton::clicked, this, &TFormCX_TJ::addCondition);
  connect(btDel, &QPushButton::clicked, this, [this] { m_logic->removeCurrent(); });
  connect(btClear, &QPushButton::clicked, this, [this] { m_logic->clearAll(); });
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btOK, &QPushButton::clicked, this, &TFormCX_TJ::okClick);
  // textEdited fires for typing but not for setText. A typed change therefore drops the name that
  // belonged to the old code, while a code set by a picker or lookup keeps the name written beside
  // it.
  connect(Edit_DWBM, &QLineEdit::textEdited, lbDWMC, &QLabel::clear);
  connect(Edit_SPBM, &QLineEdit::textEdited, lbSPMC, &QLabel::clear);
  // editingFinished comes on Enter or on leaving the field, and passing true allows the wider
  // search by JP as well as by code.
  connect(Edit_DWBM, &QLineEdit::editingFinished, this, [this] { lookUpPartner(true); });
  connect(Edit_SPBM, &QLineEdit::editingFinished, this, [this] { lookUpGoods(true); });
  connect(btDW, &QPushButton::clicked, this, [this] {
    QString code = Edit_DWBM->text(), name;
    // The picker returns both code and name, so no further query is needed. When it is cancelled,
    // the edit and label stay as they were.
    if (ChoosePartner(code, name, QStringLiteral("GHS"))) {
      Edit_DWBM->setText(code);
      lbDWMC->setText(name);
    }
  });
  connect(btSP, &QPushButton::clicked, this, [this] {
    QStringList codes;
    // The picker may return several codes but one condition takes one goods, so the first is used.
    // It returns no name, hence the lookup, with false to match the exact code only.
    if (ChooseGoods(codes) && !codes.isEmpty()) {
      Edit_SPBM->setText(codes.first());
      lookUpGoods(false);
    }
  });
  // Opens the gate in itemChanged; the call after it shows the page for the item that is already
  // current, since no scroll may follow to do so.
  m_itemsReady = true;
  itemChanged();
}

// The callback captures this. Removing it before the members go keeps a late scroll from calling
// itemChanged on a half-destroyed dialog.
TFormCX_TJ::~TFormCX_TJ() { m_logic->items.setAfterScroll(nullptr); }

// Loads the choices for one kind and brings the lookup page forward. Each entry shows MC and
// carries BM as its data, so addCondition can pass on both code and name.
void TFormCX_TJ::GetData(const QString& kind) {
  m_logic->GetData(kind);
  DBLookupComboboxEh1->clear();
  for (int i = 0; i < m_logic->choices.recordCount(); ++i) {
    const DataRow r = m_logic->choices.rowAt(i);
    DBLookupComboboxEh1->addItem(r.asString(QStringLiteral("MC")),
                                 r.asString(QStringLiteral("BM")));
  }
  // Adding the first entry to an empty combo box selects it. Resetting to -1 makes the user
  // choose, and addCondition adds nothing until then.
  DBLookupComboboxEh1->setCurrentIndex(-1);
  Pc->setCurrentWidget(TabLookup);
}

void TFormCX_TJ::itemChanged() {
  if (!m_itemsReady) return;
  const QString page = m_logic->currentPage();
  if (page.isEmpty()) return;  // another kind leaves the previous page shown
  if (page == QLatin1String("lookup")) {
    // The last character of LX is the kind of list to load: an LX ending in 3 leads to
    // GetData("3").
    GetData(m_logic->items.asString(QStringLiteral("LX")).right(1));
  } else if (page == QLatin1String("partner")) {
    Pc->setCurrentWidget(TabChoice1);
  } else if (page == QLatin1String("goods")) {
    Pc->setCurrentWidget(TabChoice2);
  } else if (page == QLatin1String("numeric")) {
    Pc->setCurrentWidget(TabNumeric);
  } else if (page == QLatin1String("string")) {
    Pc->setCurrentWidget(TabString);
  } else {
    // The fallback for every remaining non-empty page name, so a new page kind needs its own
    // branch above or it will show the date editors.
    Pc->setCurrentWidget(TabDate);
  }
  lbMSG->setText(m_logic->items.asString(QStringLiteral("XM")) + QStringLiteral("："));
}

// Goes by the page in front, not by the item's kind, so itemChanged must have kept the two in
// step. Each add call reports a refusal through error, and an empty error means there is nothing
// to tell.
void TFormCX_TJ::addCondition() {
  QueryConditions& L = *m_logic;
  QString error;
  QWidget* page = Pc->currentWidget();
  if (page == TabLookup) {
    if (DBLookupComboboxEh1->currentIndex() < 0) return;
    L.addLookup(DBLookupComboboxEh1->currentData().toString(), DBLookupComboboxEh1->currentText(),
                &error);
  } else if (page == TabChoice1) {
    L.addPartner(Edit_DWBM->text().trimmed(), lbDWMC->text(), &error);
  } else if (page == TabChoice2) {
    L.addGoods(Edit_SPBM->text().trimmed(), lbSPMC->text(), &error);
  } else if (page == TabNumeric) {
    const QString op = rbLt->isChecked()   ? QStringLiteral("<")
                       : rbGt->isChecked() ? QStringLiteral(">")
                                           : QStringLiteral("=");
    L.addNumber(op, Edit_NUM->text(), &error);
  } else if (page == TabString) {
    L.addString(Edit_STR->text(), &error);
  } else if (page == TabDate) {
    L.addDates(DateTimePicker1->date(), DateTimePicker2->date(), &error);
  }
  if (!error.isEmpty()) Warn(this, error);
}

void TFormCX_TJ::okClick() {
  m_logic->autoSave = CheckBox1->isEnabled() && CheckBox1->isChecked();
  QString error;
  // A failure here is reported but does not hold the dialog open: it still closes as accepted and
  // the query runs with the chosen conditions.
  if (!m_logic->accept(&error))
    ShowFailure(QStringLiteral("保存查询条件"),
                error + QStringLiteral("\r\r本次查询仍按所选条件进行。"), this);
  accept();
}

// Turns the typed text into a partner code and name. With leaving true, "AB" matches BM equal to
// "AB" or JP containing "AB"; with false only the exact BM counts. The text is bound as
// parameters, so quotes in it cannot break the SQL.
void TFormCX_TJ::lookUpPartner(bool leaving) {
  const QString code = Edit_DWBM->text().trimmed();
  if (code.isEmpty()) return;
  try {
    DataSet q(&DM().MainConnection);
    QString sql = QStringLiteral("select * from BM_WLDW where BM=?");
    QVariantList args{code};
    if (leaving) {
      sql += QStringLiteral(" or JP like ?");
      args << QStringLiteral("%") + code + QStringLiteral("%");
    }
    q.open(sql, SqlArgs(args));
    if (q.isEmpty()) {
      Warn(this, QStringLiteral("无符合条件的往来单位！"));
      Edit_DWBM->clear();
      lbDWMC->clear();
      return;
    }
    // Cancelling leaves edit and label untouched. Otherwise both are read from q's current row, so
    // the chooser must leave q standing on the picked row.
    if (ChoosePartnerRow(q) == RowChoice::Cancelled) return;
    Edit_DWBM->setText(q.asString(QStringLiteral("BM")));
    lbDWMC->setText(q.asString(QStringLiteral("MC")));
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("查找往来单位"), e.text(), this);
  }
}

// Works as lookUpPartner does, on BM_SP. The false form is used after the goods picker, where a
// search by JP could bring in other goods and ask a second time.
void TFormCX_TJ::lookUpGoods(bool leaving) {
  const QString code = Edit_SPBM->text().trimmed();
  if (code.isEmpty()) return;
  try {
    DataSet q(&DM().MainConnection);
    QString sql = QStringLiteral("select * from BM_SP where BM=?");
    QVariantList args{code};
    if (leaving) {
      sql += QStringLiteral(" or JP like ?");
      args << QStringLiteral("%") + code + QStringLiteral("%");
    }
    q.open(sql, SqlArgs(args));
    if (q.isEmpty()) {
      Warn(this, QStringLiteral("无符合条件的商品！"));
      // Clears the code together with the name, so an unknown code cannot stay behind looking like
      // a valid entry.
      Edit_SPBM->clear();
      lbSPMC->clear();
      return;
    }
    if (ChooseGoodsRow(q, QString()) == RowChoice::Cancelled) return;
    Edit_SPBM->setText(q.asString(QStringLiteral("BM")));
    lbSPMC->setText(q.asString(QStringLiteral("MC")));
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("查找商品"), e.text(), this);
  }
}

void TFormCX_TJ::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  int key = e->key();
  // A true result means Enter was used up as a move to the next field, so the base class must not
  // see the key as well.
  if (EnterAsTab(this, focusWidget(), &key, 0)) return;
  QDialog::keyPressEvent(e);
}

}  // namespace jxc
