/*
 * Lets the user keep a library of stock phrases by category and pick one as message text. A
 * category chosen on the left loads its phrases into one dataset, which the grid, the navigation
 * buttons and the memo share; the memo is the place where a phrase's content is edited. Edits stay
 * pending in SmsPhraseLibrary until saved, so changing category or leaving the dialog asks about
 * them first. The picked text is left in Result, which the caller reads after the dialog was
 * accepted.
 */
#include "sales/SendSMS_ChoiceForm.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app/DMForm.h"
#include "core/base/FlagGuard.h"
#include "core/base/Messages.h"
#include "core/db/DbError.h"
#include "core/ui/DataGrid.h"
#include "sales/Sms.h"
#include "sales/SmsPhrases.h"

namespace jxc {

namespace {

// Enter moves to the next control except in a multi-line editor or on a button.
bool EnterMovesOn(QDialog* dlg, QKeyEvent* e) {
  if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) return false;
  QWidget* f = dlg->focusWidget();
  // Without a focused control the answer is also false, and the key then goes to QDialog's own
  // handling.
  return f && !qobject_cast<QAbstractButton*>(f) && !qobject_cast<QPlainTextEdit*>(f);
}

GridColumn Column(const QString& field, const QString& title, int width, bool readOnly) {
  GridColumn c;
  c.field = field;
  c.title = title;
  c.width = width;
  c.readOnly = readOnly;
  return c;
}

}  // namespace

TFormSendSMS_Choice::TFormSendSMS_Choice(QWidget* owner)
    : QDialog(owner), m_lib(std::make_unique<SmsPhraseLibrary>(DM().MainConnection)) {
  setObjectName(QStringLiteral("FormSendSMS_Choice"));
  setWindowTitle(QStringLiteral("常用短语选择"));
  auto* top = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  m_tree = new QListWidget(this);
  m_tree->setObjectName(QStringLiteral("TreeView1"));
  left->addWidget(m_tree);
  m_categoryBox = new QLineEdit(this);
  m_categoryBox->setObjectName(QStringLiteral("Edit_LB"));
  left->addWidget(m_categoryBox);
  auto* add = new QPushButton(QStringLiteral("增加分类"), this);
  add->setObjectName(QStringLiteral("btnAddLB"));
  auto* del = new QPushButton(QStringLiteral("删除分类"), this);
  del->setObjectName(QStringLiteral("btnDelLB"));
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a line edit
  // would press one of them. Here Enter is meant to move the focus.
  for (auto* b : {add, del}) b->setAutoDefault(false);
  auto* cl = new QHBoxLayout;
  cl->addWidget(add);
  cl->addWidget(del);
  left->addLayout(cl);
  top->addLayout(left, 1);

  auto* right = new QVBoxLayout;
  auto* nav = new QHBoxLayout;
  DataSet& ds = m_lib->phrases;
  // The dataset is closed while no category is selected, so the shared wrapper checks this once
  // for the six buttons and a click then does nothing.
  auto navButton = [&](const QString& name, const QString& text, std::function<void()> fn) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(text);
    connect(b, &QToolButton::clicked, this, [fn = std::move(fn), &ds] {
      if (ds.isOpen()) fn();
    });
    nav->addWidget(b);
  };
  navButton(QStringLiteral("navFirst"), QStringLiteral("|<"), [&ds] { ds.first(); });
  navButton(QStringLiteral("navPrior"), QStringLiteral("<"), [&ds] { ds.prior(); });
  navButton(QStringLiteral("navNext"), QStringLiteral(">"), [&ds] { ds.next(); });
  navButton(QStringLiteral("navLast"), QStringLiteral(">|"), [&ds] { ds.last(); });
  navButton(QStringLiteral("navInsert"), QStringLiteral("+"), [&ds] { ds.append(); });
  navButton(QStringLiteral("navDelete"), QStringLiteral("-"), [&ds] {
    if (!ds.isEmpty()) ds.deleteRecord();
  });
  nav->addStretch();
  right->addLayout(nav);
  m_grid = new DataGrid(this);
  m_grid->setObjectName(QStringLiteral("DBGridEh1"));
  m_grid->setToolTip(QStringLiteral("双击 －选中；"));
  m_grid->setDataSet(&ds);
  const GridColumn id = Column(QStringLiteral("ID"), QStringLiteral("序号"), 50, true);
  const GridColumn nr = Column(QStringLiteral("NR"), QStringLiteral("内容"), 360, true);
  // Only this column can be edited in the grid, and its title colour shows it. NR is read-only
  // there because its text is changed through the memo below.
  GridColumn zz = Column(QStringLiteral("ZZ"), QStringLiteral("作者"), 80, false);
  zz.titleColor = kEditableTitleColor;
  m_grid->setColumns({id, nr, zz});
  right->addWidget(m_grid, 3);
  m_memo = new QPlainTextEdit(this);
  m_memo->setObjectName(QStringLiteral("DBMemo1"));
  right->addWidget(m_memo, 1);
  m_withCompany = new QCheckBox(QStringLiteral("在短信中加入本公司名称.地址.电话"), this);
  m_withCompany->setObjectName(QStringLiteral("CheckBox1"));
  right->addWidget(m_withCompany);
  auto* bl = new QHBoxLayout;
  auto* saveB = new QPushButton(QStringLiteral("保存[&S]"), this);
  saveB->setObjectName(QStringLiteral("btnSave"));
  auto* ok = new QPushButton(QStringLiteral("选中[&O]"), this);
  ok->setObjectName(QStringLiteral("btnOK"));
  auto* exit = new QPushButton(QStringLiteral("退出[&E]"), this);
  exit->setObjectName(QStringLiteral("btnExit"));
  for (auto* b : {saveB, ok, exit}) {
    b->setAutoDefault(false);
    bl->addWidget(b);
  }
  right->addLayout(bl);
  top->addLayout(right, 3);

  connect(add, &QPushButton::clicked, this, &TFormSendSMS_Choice::addCategory);
  connect(del, &QPushButton::clicked, this, &TFormSendSMS_Choice::deleteCategory);
  connect(saveB, &QPushButton::clicked, this, &TFormSendSMS_Choice::save);
  connect(ok, &QPushButton::clicked, this, &TFormSendSMS_Choice::choose);
  connect(exit, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_grid->view(), &QAbstractItemView::doubleClicked, this, &TFormSendSMS_Choice::choose);
  connect(m_tree, &QListWidget::currentRowChanged, this, &TFormSendSMS_Choice::chooseCategory);
  ds.setAfterScroll([this](DataSet&) { showMemo(); });
  // Writes typing in the memo back to the current row, but not while showMemo is loading it, and
  // only if the text differs. Just the first 255 characters are stored: of 300 typed, the last 45
  // are dropped, although the memo goes on showing them until it is loaded again.
  connect(m_memo, &QPlainTextEdit::textChanged, this, [this] {
    DataSet& d = m_lib->phrases;
    if (m_loadingMemo || !d.isOpen() || d.isEmpty()) return;
    if (d.asString(QStringLiteral("NR")) != m_memo->toPlainText())
      d.setValue(QStringLiteral("NR"), m_memo->toPlainText().left(255));
  });
  rebuildTree();
  resize(760, 480);
}

// The scroll callback uses this dialog and its memo, so it is removed before the library and the
// child widgets are destroyed.
TFormSendSMS_Choice::~TFormSendSMS_Choice() { m_lib->phrases.setAfterScroll(nullptr); }

// Filling the memo raises textChanged just as typing does. The flag stops that handler from
// writing the loaded text back and turning a mere change of row into an edit. Without a current
// row the memo is emptied and disabled.
void TFormSendSMS_Choice::showMemo() {
  FlagGuard loadingMemoGuard(m_loadingMemo, true);
  const DataSet& d = m_lib->phrases;
  m_memo->setPlainText(d.isOpen() && !d.isEmpty() ? d.asString(QStringLiteral("NR")) : QString());
  m_memo->setEnabled(d.isOpen() && !d.isEmpty());
}

void TFormSendSMS_Choice::keyPressEvent(QKeyEvent* e) {
  if (EnterMovesOn(this, e)) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}

void TFormSendSMS_Choice::rebuildTree() {
  QStringList names;
  try {
    names = m_lib->categories();
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("读取分类"), e.text(), this);
  }
  // Clearing and refilling would each move the current row and load phrases on the way. With
  // signals blocked, chooseCategory is called once by hand for the final row. If reading the
  // categories failed, the list is empty, the row is -1 and the phrase dataset gets closed.
  const QSignalBlocker block(m_tree);
  m_tree->clear();
  m_tree->addItems(names);
  m_tree->setCurrentRow(names.isEmpty() ? -1 : 0);
  chooseCategory(m_tree->currentRow());
}

void TFormSendSMS_Choice::chooseCategory(int row) {
  // Asked before the dataset is touched, because showing another category replaces the rows that
  // hold the unsaved edits.
  if (m_lib->editing() && AskYesNo(QStringLiteral("数据没有保存，现在保存吗？"),
                                   QStringLiteral("提示"), this, MsgAnswer::Yes))
    save();
  try {
    if (row < 0) {
      m_lib->phrases.close();
    } else {
      m_lib->showCategory(m_tree->item(row)->text());
    }
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("读取短语"), e.text(), this);
  }
  showMemo();
}

bool TFormSendSMS_Choice::save() {
  QString error;
  if (!m_lib->save(&error)) {
    ShowBoxWithReason(this, QStringLiteral("保存失败！"), error, QStringLiteral("提示："));
    return false;
  }
  // Reloads the memo from the row, so that it shows the stored text, including any cut to 255
  // characters.
  showMemo();
  ShowBox(this, QStringLiteral("保存成功！"), QStringLiteral("提示："));
  return true;
}

void TFormSendSMS_Choice::addCategory() {
  try {
    // A false result means that no category was added, and the tree and its selection stay as they
    // are.
    if (m_lib->addCategory(m_categoryBox->text())) rebuildTree();
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("增加分类"), e.text(), this);
  }
}

void TFormSendSMS_Choice::deleteCategory() {
  QListWidgetItem* it = m_tree->currentItem();
  if (!it) return;
  if (!AskYesNo(QStringLiteral("您确信要删除当前类别及其所属的短信吗?"), QStringLiteral("提示："),
                this))
    return;
  QString error;
  // The library reports this failure by its return value and an error text, not by an exception.
  // The tree is rebuilt only on success, which moves the selection to the first category.
  if (!m_lib->deleteCategory(it->text(), &error)) {
    ShowFailure(QStringLiteral("删除分类"), error, this);
    return;
  }
  rebuildTree();
}

// Reached from the select button and from a double click in the grid. Result must be filled before
// accept, because accept leads to done, which closes the phrases. If reading the company details
// fails, the dialog stays open for another try.
void TFormSendSMS_Choice::choose() {
  DataSet& d = m_lib->phrases;
  if (!d.isOpen() || d.isEmpty()) return;
  try {
    Result = m_lib->chosenText(m_withCompany->isChecked());
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("读取单位资料"), e.text(), this);
    return;
  }
  accept();
}

// QDialog's accept and reject both end here, so this one check covers choosing, the exit button,
// Escape and the window's close button. Returning without calling the base keeps the dialog open
// with its edits intact.
void TFormSendSMS_Choice::done(int r) {
  // Unsaved phrase rows are lost by choosing a phrase as much as by leaving: both ask.
  if (m_lib->editing() && !ConfirmExitUnsaved(this)) return;
  m_lib->phrases.close();
  QDialog::done(r);
}

}  // namespace jxc
