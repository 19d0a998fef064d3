/*
 * Lets the user filter, edit and choose a row of a simple code table. The window builds the
 * widgets and passes the work to CodePicker, which owns the query, the filter and the chosen code
 * and name; grid and navigator are both bound to that query. Button, double click, + and Enter in
 * the filter box all end in tbChooseClick, which closes the dialog when a row was chosen and
 * mayLeave agrees.
 */
#include "master/ChoiceCodeForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/base/Messages.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DialogParts.h"
#include "core/ui/GridLayout.h"
#include "core/ui/GridServices.h"
#include "core/ui/HotKeys.h"
#include "master/MasterCodes.h"
#include "master/PickerParts.h"

namespace jxc {

// ---- code picker ----

TFormChoiceCode* TFormChoiceCode::CreateForTable(QWidget* owner, const QString& title,
                                                 const QString& table, const QString& filterText) {
  return new TFormChoiceCode(owner, title, table, filterText);
}

// The order matters: the query is opened before the grid columns are made and bound, and the
// signals are connected before the initial filter text is set.
TFormChoiceCode::TFormChoiceCode(QWidget* owner, const QString& title, const QString& table,
                                 const QString& filterText)
    : LeaveCheckedDialog(owner), m_logic(std::make_unique<CodePicker>(table, this)) {
  setObjectName(QStringLiteral("FormChoiceCode"));
  setWindowTitle(QStringLiteral("<<") + title + QStringLiteral(">>选择"));

  auto* top = new QHBoxLayout;
  DBNavigator1 = new TNavigatorBar(this);
  DBNavigator1->setDataSet(&m_logic->query);
  ComboBox_Filter = new QComboBox(this);
  ComboBox_Filter->setObjectName(QStringLiteral("ComboBox_Filter"));
  ComboBox_Filter->addItems(CodePicker::FilterItems());
  Edit_Filter = new QLineEdit(this);
  Edit_Filter->setObjectName(QStringLiteral("Edit_Filter"));
  top->addWidget(DBNavigator1);
  top->addWidget(new QLabel(QStringLiteral("过滤："), this));
  top->addWidget(ComboBox_Filter);
  top->addWidget(Edit_Filter, 1);

  auto* tools = new QHBoxLayout;
  tbSave = AddPickerButton(this, tools, "tbSave", "保存[&S]");
  tbChoose = AddPickerButton(this, tools, "tbChoose", "选中[&O]");
  tbJP = AddPickerButton(this, tools, "tbJP", "简拼[&J]");
  tbExit = AddPickerButton(this, tools, "tbExit", "退出[&E]");
  tools->addStretch();
  CheckBox_DblClick = new QCheckBox(QStringLiteral("双击选中"), this);
  CheckBox_DblClick->setObjectName(QStringLiteral("CheckBox_DblClick"));
  CheckBox_DblClick->setChecked(true);
  tools->addWidget(CheckBox_DblClick);

  DBGrid1 = new DataGrid(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  StatusBar1 = new QLabel(QStringLiteral("双击或+ => 选中；Ctrl+C => 复制 ；Ctrl+V => 粘贴"), this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

  auto* lay = new QVBoxLayout(this);
  lay->addLayout(top);
  lay->addLayout(tools);
  lay->addWidget(DBGrid1, 1);
  lay->addWidget(StatusBar1);
  resize(560, 460);
  CentreOnMainWindow(this);

  // A failure to open does not stop the constructor; the window is still built, with the query
  // closed.
  RunReported(this, [this] { m_logic->open(); });
  QList<GridColumn> cols;
  // The number is the default width in characters, used when widths() has no entry for the field.
  // Without an entry for MC, for example, its column gets the pixels of 50 characters.
  for (const auto& [field, titleText, chars] :
       {std::tuple{"BM", "编码", 10}, std::tuple{"MC", "名称", 50}, std::tuple{"JP", "简拼", 10},
        std::tuple{"QY_FLAG", "启用", 4}}) {
    GridColumn c;
    c.field = QString::fromLatin1(field);
    c.title = QString::fromUtf8(titleText);
    c.width = PickerColumnPixels(m_logic->widths().value(c.field, chars));
    // The flag is edited as a check box and has a fixed width of 4 characters, whatever widths()
    // holds for it.
    if (c.field == QLatin1String("QY_FLAG")) {
      c.editor = ColumnEditor::CheckBox;
      c.width = PickerColumnPixels(4);
    }
    cols << c;
  }
  DBGrid1->setColumns(cols);
  DBGrid1->setDataSet(&m_logic->query);

  connect(tbSave, &QPushButton::clicked, this, &TFormChoiceCode::tbSaveClick);
  connect(tbChoose, &QPushButton::clicked, this, &TFormChoiceCode::tbChooseClick);
  connect(tbJP, &QPushButton::clicked, this, &TFormChoiceCode::tbJPClick);
  connect(tbExit, &QPushButton::clicked, this, &QDialog::reject);
  // The check box is read at each double click, so switching it takes effect at once.
  connect(DBGrid1->view(), &QTableView::doubleClicked, this, [this] {
    if (CheckBox_DblClick->isChecked()) tbChooseClick();
  });
  connect(ComboBox_Filter, &QComboBox::currentTextChanged, this, [this](const QString& item) {
    // Set before the text is cleared, because clearing a filled box fires textChanged and that
    // handler already filters by the new item.
    m_logic->filterItem = item;
    Edit_Filter->clear();
    // Needed when the box was already empty: clear then sends no textChanged, and the rows would
    // still follow the old item.
    m_logic->applyFilter();
  });
  connect(Edit_Filter, &QLineEdit::textChanged, this, [this](const QString& text) {
    m_logic->filterText = text;
    // Filters again on each change of the text, and a failure while doing so goes through
    // RunReported.
    RunReported(this, [this] { m_logic->applyFilter(); });
  });
  m_keys = new PickerKeyFilter(this, [this](QWidget* w, QKeyEvent* k) { return onKey(w, k); });
  // Comes after the connections, so a given text filters the rows through the textChanged handler;
  // an empty one changes nothing and sends no signal.
  Edit_Filter->setText(filterText);
}

TFormChoiceCode::~TFormChoiceCode() = default;

void TFormChoiceCode::tbSaveClick() { m_logic->save(); }

void TFormChoiceCode::tbChooseClick() {
  // A row not saved yet is offered with the close question; No keeps the window open.
  if (m_logic->choose() && mayLeave()) accept();
}

// Passes the name column MC as the source, JP as the target and BM as the key, and works on the
// open query and its table.
void TFormChoiceCode::tbJPClick() {
  RegenerateJP(QStringLiteral("MC"), QStringLiteral("JP"), m_logic->query, m_logic->table(),
               QStringLiteral("BM"), this);
}

// Asks CodePicker first; a refusal leaves the query open and the window usable. After consent the
// query is closed, which does not touch the result, as ResultCode and ResultName read strings kept
// in CodePicker.
bool TFormChoiceCode::mayLeave() {
  if (!m_logic->mayClose()) return false;
  m_logic->query.close();
  return true;
}

// Returns true for a key that was handled here and false for one that should take its normal
// course.
bool TFormChoiceCode::onKey(QWidget* w, QKeyEvent* k) {
  // Tested before the receiving widget, so + chooses a row from the grid and from the filter box
  // alike and cannot be used as filter text.
  if (k->text() == QLatin1String("+")) {
    tbChooseClick();
    return true;
  }
  // The receiver may be a child of the grid, such as its view or a cell editor, so the test is for
  // ancestry and not equality.
  if (DBGrid1->isAncestorOf(w)) {
    if (k->key() == Qt::Key_Insert) {
      DBNavigator1->insertRow();
      return true;
    }
    // Deleting a row needs Ctrl+Delete; plain Delete falls through and stays available for editing
    // a cell.
    if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) {
      DBNavigator1->deleteRow();
      return true;
    }
    return false;
  }
  if (w == Edit_Filter) {
    if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
      DataSet& q = m_logic->query;
      // Moves one row at once and then gives the grid the focus, so the next arrow key continues
      // there. With the query closed just the focus changes.
      if (q.isOpen()) k->key() == Qt::Key_Up ? q.prior() : q.next();
      DBGrid1->view()->setFocus();
      return true;
    }
    if (IsEnterKeyPress(k)) {
      // With filter text, Enter takes the current row; with an empty box it moves on to the next
      // control, so no row is chosen by accident.
      if (!Edit_Filter->text().isEmpty())
        tbChooseClick();
      else
        FocusNextControl(this, w);
      return true;
    }
  }
  return false;
}

}  // namespace jxc
