/*
 * Browses and edits the rows of GG_RJYL, with the questions in a grid and the current row's answer
 * in a text box beside it. The dataset's current row ties them together: its change signal refills
 * the text box and moves the grid selection, and a row picked in the grid is handed back to the
 * dataset. Edits collect in the dataset, and WriteThrough() sends them to the table after row
 * changes, most navigator buttons and on closing. Comparing row numbers in both directions keeps
 * the grid and dataset from signalling each other in a circle.
 */
#include "core/RjylForm.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app/DMForm.h"
#include "core/base/FlagGuard.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/DataSet.h"
#include "core/db/DataSetModel.h"
#include "core/ui/EnterNextCell.h"

namespace jxc {

namespace {
struct NavDef {
  const char* text;
  const char* hint;
};
// The position of an entry is the number that navigate() switches on, so this order and the case
// labels must change together. The hint doubles as the key by which navButton() finds a button.
const NavDef navDefs[] = {{"|<", "首行"}, {"<", "上行"}, {">", "下行"}, {">|", "尾行"},
                          {"+", "插入"},  {"-", "删除"}, {"▲", "编辑"}, {"✓", "保存"},
                          {"✗", "恢愎"},  {"↻", "刷新"}};
}  // namespace

TFormRjyl::TFormRjyl(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FormRjyl"));
  setWindowTitle(QStringLiteral("日积月累"));
  Query = new DataSet(&DM().MainConnection, this);
  auto* bar = new QHBoxLayout;
  // The bound must equal the number of entries in navDefs.
  for (int i = 0; i < 10; ++i) {
    auto* b = new QToolButton(this);
    b->setText(QString::fromUtf8(navDefs[i].text));
    b->setToolTip(QString::fromUtf8(navDefs[i].hint));
    bar->addWidget(b);
    m_nav << b;
    connect(b, &QToolButton::clicked, this, [this, i] { navigate(i); });
  }
  bar->addStretch();
  btExit = new QPushButton(QStringLiteral("退出(&E)"), this);
  btExit->setObjectName(QStringLiteral("btExit"));
  connect(btExit, &QPushButton::clicked, this, &QWidget::close);
  bar->addWidget(btExit);

  DBGrid1 = new QTableView(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBMemo1 = new QPlainTextEdit(this);
  DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
  auto* split = new QSplitter(this);
  split->addWidget(DBGrid1);
  split->addWidget(DBMemo1);
  split->setStretchFactor(0, 2);
  split->setStretchFactor(1, 3);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(bar);
  lay->addWidget(split, 1);

  // A failed open does not stop construction. The window comes up with an empty answer, and the
  // later code tests isOpen() before it touches rows or fields.
  try {
    Query->open(QStringLiteral("select * from GG_RJYL order BY ID"));
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("打开"), e.text(), this);
  }
  if (Query->isOpen()) {
    // The query selects *, so the columns depend on the table; each is looked up first and skipped
    // when absent. ANSWER is hidden in the grid because the text box shows it.
    const int a = Query->fieldIndex(QStringLiteral("ANSWER"));
    if (a >= 0) Query->field(a).visible = false;
    if (Query->fieldIndex(QStringLiteral("ID")) >= 0) {
      Query->field(QStringLiteral("ID")).label = QStringLiteral("序号");
      Query->field(QStringLiteral("ID")).required = true;
    }
    if (Query->fieldIndex(QStringLiteral("QUESTION")) >= 0)
      Query->field(QStringLiteral("QUESTION")).label = QStringLiteral("常见问题");
  }
  m_model = new DataSetModel(Query, this);
  m_model->refreshColumns();
  DBGrid1->setModel(m_model);
  DBGrid1->horizontalHeader()->setStretchLastSection(true);
  DBGrid1->setColumnWidth(0, 60);
  MoveToNextCellOnEnter(DBGrid1);
  connect(Query, &DataSet::currentChanged, this, [this] {
    showAnswer();
    // Follow the dataset's row, keeping the column (Enter may just have moved on).
    const int row = m_model->currentRow();
    if (row >= 0 && DBGrid1->currentIndex().row() != row) DBGrid1->selectRow(row);
  });
  connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& cur) {
            // This also ends the echo of selectRow(): when the dataset moved first, or a failed
            // move is undone below, the grid reports a row the dataset is already on.
            if (!cur.isValid() || cur.row() == Query->currentRow()) return;
            try {
              Query->setCurrentRow(cur.row());  // posts a pending edit first
            } catch (const DbError& e) {
              // The row that failed its check stays the current one.
              ShowBox(this, e.text(), QStringLiteral("提示"), MsgIcon::Warning);
              // The grid has already moved to the new row, so its selection is put back on the row
              // the dataset kept.
              if (Query->currentRow() >= 0) DBGrid1->selectRow(Query->currentRow());
              return;
            }
            WriteThrough();
          });
  connect(DBMemo1, &QPlainTextEdit::textChanged, this, [this] {
    // m_loading tells filling the box apart from typing. The comparison below would not be enough:
    // a stored text with CR LF breaks comes back from the box with LF alone and would count as an
    // edit merely by being shown.
    if (m_loading || !Query->isOpen() || Query->currentRow() < 0) return;
    if (Query->asString(QStringLiteral("ANSWER")) != DBMemo1->toPlainText())
      Query->setValue(QStringLiteral("ANSWER"), DBMemo1->toPlainText());
  });
  showAnswer();
}

TFormRjyl::~TFormRjyl() = default;

// The hint must match the tool tip exactly; an unknown hint gives nullptr.
QToolButton* TFormRjyl::navButton(const QString& hint) const {
  for (QToolButton* b : m_nav)
    if (b->toolTip() == hint) return b;
  return nullptr;
}

// Without an open dataset or a current row the box is emptied, so no answer of an earlier row
// stays on screen. The guard covers the whole fill because setPlainText() emits textChanged.
void TFormRjyl::showAnswer() {
  FlagGuard loadingGuard(m_loading, true);
  DBMemo1->setPlainText(Query->isOpen() && Query->currentRow() >= 0
                            ? Query->asString(QStringLiteral("ANSWER"))
                            : QString());
}

bool TFormRjyl::WriteThrough() {
  // Nothing to write counts as success, so callers can treat false purely as a failed write.
  if (!Query->isOpen() || !Query->HasPendingChanges()) return true;
  try {
    Query->applyUpdates(QStringLiteral("GG_RJYL"), QStringLiteral("ID"));
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("保存"), e.text(), this);
    return false;
  }
  return true;
}

// A dataset error ends the call before the write below, leaving the row as the dataset holds it
// for the user to correct.
void TFormRjyl::navigate(int button) {
  if (!Query->isOpen()) return;
  try {
    switch (button) {
      case 0:
        Query->first();
        break;
      case 1:
        Query->prior();
        break;
      case 2:
        Query->next();
        break;
      case 3:
        Query->last();
        break;
      case 4:
        Query->insert();
        break;
      case 5:
        if (Query->currentRow() >= 0) Query->deleteRecord();
        break;
      case 6:
        if (Query->currentRow() >= 0) Query->edit();
        break;
      case 7:
        Query->post();
        break;
      case 8:
        Query->cancel();
        break;
      case 9:
        // Pending changes are written before the rows are read again. If that fails, the refresh
        // is skipped so that the changes are still there for another try.
        if (!WriteThrough()) return;
        Query->refresh();
        break;
      default:
        break;
    }
  } catch (const DbError& e) {
    ShowBox(this, e.text(), QStringLiteral("提示"), MsgIcon::Warning);
    return;
  }
  // Insert and edit only begin a change, so there is no finished row to write yet. The answer is
  // shown again for every button, because cancel or refresh can change the text while the row
  // number stays the same.
  if (button != 4 && button != 6) WriteThrough();
  showAnswer();
}

void TFormRjyl::closeEvent(QCloseEvent* ev) {
  // A row that fails its check (or its write) is not dropped without a word: the user
  // sees why and may stay to mend it.
  try {
    // Closing takes two steps: post() moves the row being edited into the dataset's pending
    // changes, then WriteThrough() sends these to the table. Either step can fail, and each asks
    // separately whether to leave.
    if (Query->isOpen() && Query->state() != DataSetState::Browse) Query->post();
  } catch (const DbError& e) {
    ShowBox(e.text(), QStringLiteral("提示"), MsgIcon::Warning);
    if (!ConfirmExitUnsaved(this)) {
      ev->ignore();
      return;
    }
    // Only the rejected edit is given up here; changes posted earlier still go through the write
    // below.
    Query->cancel();
  }
  // WriteThrough() has already shown the reason, so just the question follows, and it is asked
  // only after a failure.
  if (!WriteThrough() && !ConfirmExitUnsaved(this)) {
    ev->ignore();
    return;
  }
  Query->close();
  QWidget::closeEvent(ev);
}

}  // namespace jxc
