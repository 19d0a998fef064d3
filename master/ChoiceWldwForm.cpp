/*
 * Builds the partner picker: an editable grid over the query of m_logic, narrowed by one of three
 * kinds and a text filter. A radio button runs showKind, while the filter and the footer first
 * change the state in m_logic and then run loadList. Both routes finish by setting the person
 * columns and refreshing the footer. m_switching separates a button checked by code from one
 * clicked by the user. Choosing and leaving both pass through mayLeave, which closes the query, so
 * nothing may read the rows after it succeeds.
 */
#include "master/ChoiceWldwForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/base/BusyCursor.h"
#include "core/base/FlagGuard.h"
#include "core/base/Messages.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DialogParts.h"
#include "core/ui/GridLayout.h"
#include "core/ui/HotKeys.h"
#include "master/ListFilters.h"
#include "master/PickerParts.h"

namespace jxc {

namespace {

const QString kFormName = QStringLiteral("FormChoiceWldw");

// Width is 8 pixels a character plus 8, with the length capped at 24 characters so long fields do
// not fill the window: 4 gives 40, 15 gives 128, and both 50 and 100 give 200. A length of 0 or
// less gives 0.
GridColumn column(const char* field, const char* title, int chars) {
  GridColumn c;
  c.field = QString::fromLatin1(field);
  c.title = QString::fromUtf8(title);
  c.width = chars > 0 ? qMin(chars, 24) * 8 + 8 : 0;
  return c;
}

QList<GridColumn> partnerColumns() {
  QList<GridColumn> cols{
      column("BM", "编码", 15),      column("MC", "名称", 50),       column("XB", "性别", 4),
      column("SR", "生日", 10),      column("DZ", "地址", 100),      column("DH", "电话", 50),
      column("SJ", "手机", 50),      column("CZ", "传真", 50),       column("EMAIL", "邮箱", 50),
      column("XYTS", "信用天数", 8), column("XYJE", "信用金额", 10), column("DJRQ", "登记日期", 10),
      column("DWLX", "单位类型", 4), column("JP", "简拼", 10),       column("QY_FLAG", "启用", 4)};
  // XB offers two values whose stored and shown texts are the same. DJRQ and DWLX start hidden but
  // stay in the column set. Whether XB and SR are seen is decided later by applyPersonColumns,
  // after each load.
  for (GridColumn& c : cols) {
    if (c.field == QLatin1String("XB"))
      c.lookupItems = {{QStringLiteral("男"), QStringLiteral("男")},
                       {QStringLiteral("女"), QStringLiteral("女")}};
    if (c.field == QLatin1String("QY_FLAG")) c.editor = ColumnEditor::CheckBox;
    if (c.field == QLatin1String("DJRQ") || c.field == QLatin1String("DWLX")) c.visible = false;
  }
  return cols;
}

}  // namespace

TFormChoiceWldw* TFormChoiceWldw::CreateForKind(QWidget* owner, const QString& kind) {
  return new TFormChoiceWldw(owner, kind);
}

TFormChoiceWldw::TFormChoiceWldw(QWidget* owner, const QString& kind)
    : LeaveCheckedDialog(owner), m_logic(std::make_unique<PartnerPicker>(this)) {
  setObjectName(kFormName);
  setWindowTitle(QStringLiteral("<<往来单位>>选择"));

  auto* top = new QHBoxLayout;
  DBNavigator1 = new TNavigatorBar(this);
  DBNavigator1->setDataSet(&m_logic->query);
  ComboBox_Filter = new QComboBox(this);
  ComboBox_Filter->setObjectName(QStringLiteral("ComboBox_Filter"));
  FillPartnerFilterItems(ComboBox_Filter, 0);
  Edit_Filter = new QLineEdit(this);
  Edit_Filter->setObjectName(QStringLiteral("Edit_Filter"));
  RadioButton_GHS = new QRadioButton(QStringLiteral("供货商"), this);
  RadioButton_GHS->setObjectName(QStringLiteral("RadioButton_GHS"));
  RadioButton_HY = new QRadioButton(QStringLiteral("VIP会员"), this);
  RadioButton_HY->setObjectName(QStringLiteral("RadioButton_HY"));
  RadioButton_KH = new QRadioButton(QStringLiteral("普通客户"), this);
  RadioButton_KH->setObjectName(QStringLiteral("RadioButton_KH"));
  auto* kinds = new QButtonGroup(this);
  for (QRadioButton* b : {RadioButton_GHS, RadioButton_HY, RadioButton_KH}) kinds->addButton(b);
  top->addWidget(DBNavigator1);
  top->addWidget(new QLabel(QStringLiteral("过滤："), this));
  top->addWidget(ComboBox_Filter);
  top->addWidget(Edit_Filter, 1);
  top->addWidget(RadioButton_GHS);
  top->addWidget(RadioButton_HY);
  top->addWidget(RadioButton_KH);

  auto* tools = new QHBoxLayout;
  // Takes the pointer by reference so that it fills the member itself. Auto-default is switched
  // off because a QDialog would otherwise click one of these buttons when Enter is pressed in an
  // input field.
  auto tool = [this, tools](QPushButton*& b, const char* name, const char* text) {
    b = new QPushButton(QString::fromUtf8(text), this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    tools->addWidget(b);
  };
  tool(tbSave, "tbSave", "保存[&S]");
  tool(tbChoose, "tbChoose", "选中[&O]");
  tool(tbJP, "tbJP", "简拼[&J]");
  tool(tbColumns, "tbColumns", "表栏[&B]");
  tool(tbHotKey, "tbHotKey", "热键[&H]");
  tool(tbExit, "tbExit", "退出[&E]");
  tools->addStretch();

  DBGrid1 = new DataGrid(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setToolTip(QStringLiteral("Ctrl+C 复制 ；Ctrl+V 粘贴"));
  DBGrid1->setColumns(partnerColumns());
  DBGrid1->setDataSet(&m_logic->query);

  auto* bottom = new QHBoxLayout;
  Panel_Page = new TPagingFooter(this);
  CheckBox_DblClick = new QCheckBox(QStringLiteral("双击选中"), this);
  CheckBox_DblClick->setObjectName(QStringLiteral("CheckBox_DblClick"));
  CheckBox_DblClick->setChecked(true);
  bottom->addWidget(Panel_Page, 1);
  bottom->addWidget(CheckBox_DblClick);

  auto* lay = new QVBoxLayout(this);
  lay->addLayout(top);
  lay->addLayout(tools);
  lay->addWidget(DBGrid1, 1);
  lay->addLayout(bottom);
  resize(900, 520);
  CentreOnMainWindow(this);

  connect(tbSave, &QPushButton::clicked, this, &TFormChoiceWldw::tbSaveClick);
  connect(tbChoose, &QPushButton::clicked, this, &TFormChoiceWldw::tbChooseClick);
  connect(tbJP, &QPushButton::clicked, this, &TFormChoiceWldw::tbJPClick);
  connect(tbColumns, &QPushButton::clicked, this, &TFormChoiceWldw::tbColumnsClick);
  connect(tbHotKey, &QPushButton::clicked, this, &TFormChoiceWldw::tbHotKeyClick);
  connect(tbExit, &QPushButton::clicked, this, &QDialog::reject);
  connect(DBGrid1->view(), &QTableView::doubleClicked, this, [this] {
    if (CheckBox_DblClick->isChecked()) tbChooseClick();
  });
  connect(ComboBox_Filter, &QComboBox::currentTextChanged, this, [this](const QString& item) {
    // The new item is stored before the box is cleared, because clear() emits textChanged at once
    // and an unpaged list reloads from there. If the box was already empty no signal follows and
    // the list stays as it is.
    m_logic->filterItem = item;
    Edit_Filter->clear();
  });
  connect(Edit_Filter, &QLineEdit::textChanged, this, [this](const QString& text) {
    m_logic->filterText = text;
    // With page size 0 each keystroke reloads the list. With paging on, typing just stores the
    // text, and a later load works with it.
    if (m_logic->pages.pageSize == 0) {
      m_logic->pages.page = 1;
      loadList();
    }
  });
  connect(Panel_Page, &TPagingFooter::pageRequested, this, [this](int page) {
    m_logic->pages.page = page;
    loadList();
  });
  connect(Panel_Page, &TPagingFooter::pageSizeEdited, this, [this](int size) {
    m_logic->pages.pageSize = size;
    // The old page number means another place under a new size: page 5 starts at row 81 with 20
    // rows a page, but at row 401 with 100. So the list goes back to page 1.
    m_logic->pages.page = 1;
    loadList();
  });
  for (QRadioButton* b : {RadioButton_GHS, RadioButton_HY, RadioButton_KH}) {
    connect(b, &QRadioButton::toggled, this, [this, b](bool on) {
      // A switch emits toggled twice, once for the button going off and once for the one going on,
      // and just the second counts. While m_switching is set the change comes from
      // selectKindButton, and reacting to it would load the list again.
      if (!on || m_switching) return;
      showKind(b == RadioButton_GHS  ? QStringLiteral("1")
               : b == RadioButton_HY ? QStringLiteral("2")
                                     : QStringLiteral("3"));
    });
  }
  m_keys = new PickerKeyFilter(this, [this](QWidget* w, QKeyEvent* k) { return onKey(w, k); });

  RunReported(this, [this] { ApplyGridLayout(*DBGrid1, kFormName, QString()); });
  // The third button has no such test and stays enabled for everyone.
  RadioButton_GHS->setEnabled(m_logic->supplierAllowed());
  RadioButton_HY->setEnabled(m_logic->memberAllowed());
  Panel_Page->show(m_logic->pages);
  // Done last, since it loads the list and then touches the buttons, the grid and the footer,
  // which must all exist by now. The kind asked for goes through startKind, and its answer is the
  // one shown.
  showKind(m_logic->startKind(kind));
}

TFormChoiceWldw::~TFormChoiceWldw() = default;

// Makes the buttons agree with m_logic->kind without starting a load. The guard covers the
// setChecked call, whose toggled signals arrive before it returns. Any kind other than "1" or "2"
// checks RadioButton_KH.
void TFormChoiceWldw::selectKindButton() {
  FlagGuard switchingGuard(m_switching, true);
  const QString& k = m_logic->kind;
  (k == QLatin1String("1")   ? RadioButton_GHS
   : k == QLatin1String("2") ? RadioButton_HY
                             : RadioButton_KH)
      ->setChecked(true);
}

void TFormChoiceWldw::showKind(const QString& kind) {
  RunReported(this, [&] {
    // Local to the lambda, so it is destroyed on return or exception before RunReported carries
    // on, for example with a message.
    BusyCursor wait;
    m_logic->setKind(kind);
  });
  // Reads the kind back from m_logic rather than using the argument. If the user clicks "2" but
  // m_logic stays on "1", RadioButton_GHS is checked again and the buttons still tell the truth.
  selectKindButton();
  applyPersonColumns();
  Panel_Page->show(m_logic->pages);
}

// Takes no page number: callers set m_logic->pages.page first, and load() works from that.
void TFormChoiceWldw::loadList() {
  RunReported(this, [&] {
    BusyCursor wait;
    m_logic->load();
  });
  applyPersonColumns();
  Panel_Page->show(m_logic->pages);
}

// Sets XB and SR together from one answer of m_logic. A missing column has a negative index and is
// skipped. applyColumns runs once, after both flags are set.
void TFormChoiceWldw::applyPersonColumns() {
  for (const char* f : {"XB", "SR"}) {
    const int i = DBGrid1->columnIndex(QString::fromLatin1(f));
    if (i >= 0) DBGrid1->column(i).visible = m_logic->personColumnsVisible();
  }
  DBGrid1->applyColumns();
}

void TFormChoiceWldw::tbSaveClick() { m_logic->save(false); }

// The order of the test matters: mayLeave closes the query, so choose() must have taken the row
// before it. If either says no, the dialog stays open.
void TFormChoiceWldw::tbChooseClick() {
  // Other rows may still hold changes: the close question comes before OK.
  if (m_logic->choose() && mayLeave()) accept();
}

void TFormChoiceWldw::tbJPClick() { m_logic->regenerateJP(); }

void TFormChoiceWldw::tbColumnsClick() {
  ShowColumnSetup(*DBGrid1, kFormName, QString(), this);
  // The setup dialog may have changed XB or SR, so the rule for the current kind is applied over
  // it.
  applyPersonColumns();
}

void TFormChoiceWldw::tbHotKeyClick() {
  ShowBox(this, QStringLiteral("[F1过滤][F2明细]"), QStringLiteral("[热键]提示："));
}

// When mayClose() refuses, the query stays open and the page size is not written, so work can go
// on as before.
bool TFormChoiceWldw::mayLeave() {
  if (!m_logic->mayClose()) return false;
  m_logic->query.close();
  WritePageSize(kFormName, m_logic->pages.pageSize);
  return true;
}

// Returns true when the key was used here. Insert and Ctrl+Delete act on rows if the receiver w
// lies inside the grid; elsewhere, and for a plain Delete, they are passed on as ordinary editing
// keys.
bool TFormChoiceWldw::onKey(QWidget* w, QKeyEvent* k) {
  if (k->text() == QLatin1String("+")) {
    tbChooseClick();
    return true;
  }
  switch (k->key()) {
    case Qt::Key_F1:
      Edit_Filter->setFocus();
      return true;
    case Qt::Key_F2:
      DBGrid1->view()->setFocus();
      return true;
    case Qt::Key_Insert:
      if (DBGrid1->isAncestorOf(w)) {
        DBNavigator1->insertRow();
        return true;
      }
      return false;
    case Qt::Key_Delete:
      if (DBGrid1->isAncestorOf(w) && (k->modifiers() & Qt::ControlModifier)) {
        DBNavigator1->deleteRow();
        return true;
      }
      return false;
    default:
      break;
  }
  return HandlePickerListKey(
      {this, Edit_Filter, DBGrid1, &m_logic->query, m_logic->pages.pageSize > 0,
       [this] {
         // The key handler's reload starts from the first page, because a changed filter may leave
         // fewer pages than the current number.
         m_logic->pages.page = 1;
         loadList();
       },
       [this] { tbChooseClick(); }, DBGrid1->view()},
      w, k);
}

}  // namespace jxc
