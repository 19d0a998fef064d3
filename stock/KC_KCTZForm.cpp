/*
 * Lets the user correct the stock rows of one goods in one warehouse. The rows live in the
 * StockAdjustment member; the dialog shows the current one and writes changed boxes back through
 * edited(). Deletions and changes stay in those rows until BitBtn1Click() saves them. showRow()
 * refills the boxes after each move or change, and m_refreshing keeps that refill from being taken
 * for user input.
 */
#include "stock/KC_KCTZForm.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app/DMForm.h"
#include "core/base/FlagGuard.h"
#include "core/base/Messages.h"
#include "core/ui/GridServices.h"
#include "core/ui/HotKeys.h"

namespace jxc {

namespace {

const QString kTitle = QStringLiteral("提示：");

// A null shows as an empty box and not as 0, so the user can tell a missing figure from a zero.
QString numberText(const DataSet& ds, const QString& field) {
  if (!ds.isOpen() || ds.isEmpty() || ds.isNull(field)) return QString();
  return ds.displayText(field);
}

}  // namespace

TFormKC_KCTZ::TFormKC_KCTZ(QWidget* owner) : QDialog(owner), m_adj(DM().MainConnection) {
  setObjectName(QStringLiteral("FormKC_KCTZ"));
  setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  // Closing only hides the dialog, so the caller can still use it after exec() and decides when it
  // is deleted.
  setAttribute(Qt::WA_DeleteOnClose, false);
  buildUi();
}

TFormKC_KCTZ* TFormKC_KCTZ::CreateForStock(QWidget* owner, const QString& warehouse,
                                           const QString& warehouseName, const QString& goods,
                                           const QString& goodsName, const QString& batch) {
  auto* f = new TFormKC_KCTZ(owner);
  f->setWindowTitle(QStringLiteral("库存调整(仓库:") + warehouseName + QStringLiteral("  品名:") +
                    goodsName + QLatin1Char(')'));
  StockAdjustment& a = f->m_adj;
  ApplyDecimalFormats(a.rows);
  a.open(warehouse, goods, batch);
  // Not only for deletions: this also sets the message and the expiry controls for the rows just
  // opened. It must come before adjustSize(), as hidden controls take no room in the fixed size.
  f->SQL_ZBAfterDelete();
  f->DBEdit_KCSL->setFocus();
  f->adjustSize();
  f->setFixedSize(f->sizeHint());
  return f;
}

void TFormKC_KCTZ::buildUi() {
  auto* root = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  auto edit = [&](const char* name, const char* caption, int row) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setMinimumWidth(160);
    grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0, Qt::AlignRight);
    grid->addWidget(e, row, 1);
    // Routes Enter in the box through eventFilter().
    e->installEventFilter(this);
    return e;
  };
  DBEdit_KCSL = edit("DBEdit_KCSL", "库存数量：", 0);
  DBEdit_CBJJ = edit("DBEdit_CBJJ", "成本均价：", 1);
  DBEdit_KCJE = edit("DBEdit_KCJE", "库存金额：", 2);
  DBEdit_PH = edit("DBEdit_PH", "批    号：", 3);
  DBEdit_PH->setReadOnly(true);
  // Keeps the batch out of the tab order, since it is only shown here.
  DBEdit_PH->setFocusPolicy(Qt::NoFocus);
  DBEdit_PH->setStyleSheet(QStringLiteral("background: palette(button);"));
  Label_BZQZ = new QLabel(QStringLiteral("保质期至："), this);
  Label_BZQZ->setObjectName(QStringLiteral("Label_BZQZ"));
  DateTimePicker_BZQZ = new QDateEdit(this);
  DateTimePicker_BZQZ->setObjectName(QStringLiteral("DateTimePicker_BZQZ"));
  DateTimePicker_BZQZ->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
  DateTimePicker_BZQZ->setCalendarPopup(true);
  DateTimePicker_BZQZ->installEventFilter(this);
  grid->addWidget(Label_BZQZ, 4, 0, Qt::AlignRight);
  grid->addWidget(DateTimePicker_BZQZ, 4, 1);
  root->addLayout(grid);

  auto* nav = new QHBoxLayout;
  const QStringList texts{QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"),
                          QStringLiteral(">|"), QStringLiteral("-")};
  const QStringList hints{QStringLiteral("第一条"), QStringLiteral("上一条"),
                          QStringLiteral("下一条"), QStringLiteral("最后一条"),
                          QStringLiteral("删除")};
  // The position in these lists is the button's meaning: the connections below use index 0 to 3
  // for moving and 4 for deleting. Texts, hints and connections must change together.
  for (int i = 0; i < texts.size(); ++i) {
    auto* b = new QToolButton(this);
    b->setObjectName(QStringLiteral("DBNavigator1_%1").arg(i));
    b->setText(texts[i]);
    b->setToolTip(hints[i]);
    DBNavigator1 << b;
    nav->addWidget(b);
  }
  nav->addStretch();
  root->addLayout(nav);

  Label_Msg = new QLabel(this);
  Label_Msg->setObjectName(QStringLiteral("Label_Msg"));
  Label_Msg->setStyleSheet(QStringLiteral("color: red;"));
  Label_Msg->setWordWrap(true);
  auto* msgRow = new QHBoxLayout;
  msgRow->addWidget(new QLabel(QStringLiteral("提示："), this));
  msgRow->addWidget(Label_Msg, 1);
  root->addLayout(msgRow);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  BitBtn1 = new QPushButton(QStringLiteral("保存(&S)"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn2 = new QPushButton(QStringLiteral("退出(&E)"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  for (QPushButton* b : {BitBtn1, BitBtn2}) {
    // Push buttons in a QDialog are auto-default, so Enter in a box could otherwise trigger the
    // save.
    b->setAutoDefault(false);
    b->installEventFilter(this);
    buttons->addWidget(b);
  }
  root->addLayout(buttons);

  // The handlers below hold a reference to this member of m_adj, which lasts as long as the
  // dialog, and not to a local copy.
  DataSet& rows = m_adj.rows;
  connect(DBNavigator1[0], &QToolButton::clicked, this, [this, &rows] {
    rows.first();
    showRow();
  });
  connect(DBNavigator1[1], &QToolButton::clicked, this, [this, &rows] {
    rows.prior();
    showRow();
  });
  connect(DBNavigator1[2], &QToolButton::clicked, this, [this, &rows] {
    rows.next();
    showRow();
  });
  connect(DBNavigator1[3], &QToolButton::clicked, this, [this, &rows] {
    rows.last();
    showRow();
  });
  connect(DBNavigator1[4], &QToolButton::clicked, this, [this] {
    m_adj.deleteCurrent();  // no question: the deletion waits for the save
    // Message and expiry controls can depend on the rows left, so showRow() alone would not be
    // enough.
    SQL_ZBAfterDelete();
  });
  connect(DBEdit_KCSL, &QLineEdit::editingFinished, this,
          [this] { edited(DBEdit_KCSL, QStringLiteral("KCSL")); });
  connect(DBEdit_CBJJ, &QLineEdit::editingFinished, this,
          [this] { edited(DBEdit_CBJJ, QStringLiteral("CBJJ")); });
  connect(DBEdit_KCJE, &QLineEdit::editingFinished, this,
          [this] { edited(DBEdit_KCJE, QStringLiteral("KCJE")); });
  // The picker follows the current row and writes into it.
  connect(DateTimePicker_BZQZ, &QDateEdit::dateChanged, this, [this](const QDate& d) {
    // setDate() in showRow() also emits dateChanged. Without this test, merely moving to a row
    // with no expiry would write today's date into it.
    if (!m_refreshing) m_adj.setExpiry(d);
  });
  connect(BitBtn1, &QPushButton::clicked, this, &TFormKC_KCTZ::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// Takes one typed value into the current row. editingFinished also comes when the focus leaves an
// untouched box, so only a box modified by the user counts; otherwise the formatted text on
// display would be written back. Clearing the flag first makes a second signal for the same entry
// do nothing.
void TFormKC_KCTZ::edited(QLineEdit* box, const QString& field) {
  if (m_refreshing || !box->isModified()) return;
  box->setModified(false);
  DataSet& rows = m_adj.rows;
  if (!rows.isOpen() || rows.isEmpty()) return;
  if (rows.state() == DataSetState::Browse) rows.edit();
  rows.setText(field, box->text().trimmed());
  // Posting here completes the entry in the row set, and the refill that follows shows the value
  // as stored along with changes in the other fields.
  if (rows.state() != DataSetState::Browse) rows.post();
  showRow();
}

void TFormKC_KCTZ::showRow() {
  FlagGuard refreshingGuard(m_refreshing, true);
  const DataSet& rows = m_adj.rows;
  // QLineEdit::setText() also clears the modified flag, so edited() ignores these boxes until the
  // user types again. Text typed but not yet taken is lost here.
  DBEdit_KCSL->setText(numberText(rows, QStringLiteral("KCSL")));
  DBEdit_CBJJ->setText(numberText(rows, QStringLiteral("CBJJ")));
  DBEdit_KCJE->setText(numberText(rows, QStringLiteral("KCJE")));
  DBEdit_PH->setText(rows.isOpen() && !rows.isEmpty() ? rows.asString(QStringLiteral("PH"))
                                                      : QString());
  const QDate e = m_adj.expiry();
  // A picker cannot be blank, so a row without expiry shows today. The guard above keeps that date
  // out of the row.
  DateTimePicker_BZQZ->setDate(e.isValid() ? e : QDate::currentDate());
  const bool any = rows.isOpen() && !rows.isEmpty();
  // With no row left, for example after the last one is deleted, there is nothing to type into.
  for (QWidget* w :
       {static_cast<QWidget*>(DBEdit_KCSL), static_cast<QWidget*>(DBEdit_CBJJ),
        static_cast<QWidget*>(DBEdit_KCJE), static_cast<QWidget*>(DateTimePicker_BZQZ)})
    w->setEnabled(any);
}

void TFormKC_KCTZ::SQL_ZBAfterDelete() {
  Label_Msg->setText(m_adj.message());
  Label_BZQZ->setVisible(m_adj.showsExpiry());
  DateTimePicker_BZQZ->setVisible(m_adj.showsExpiry());
  showRow();
}

void TFormKC_KCTZ::BitBtn1Click() {
  // A value still being typed is taken first.
  edited(DBEdit_KCSL, QStringLiteral("KCSL"));
  edited(DBEdit_CBJJ, QStringLiteral("CBJJ"));
  edited(DBEdit_KCJE, QStringLiteral("KCJE"));
  QString error;
  // Saved and Failed leave the dialog open on its rows. After a conflict the rows have been read
  // again, so the message and the expiry controls are set anew too.
  switch (m_adj.save(&error)) {
    case StockAdjustment::SaveOutcome::Saved:
      ShowBox(this, QStringLiteral("保存成功！"), kTitle);
      break;
    case StockAdjustment::SaveOutcome::Conflict:
      ShowBox(this,
              QStringLiteral("保存失败！原因：") + error +
                  QStringLiteral("\n库存已被其他操作改变，已重新读取，请重新调整。"),
              kTitle, MsgIcon::Warning);
      SQL_ZBAfterDelete();
      break;
    case StockAdjustment::SaveOutcome::Failed:
      ShowBox(this, QStringLiteral("保存失败！原因：") + error, kTitle, MsgIcon::Warning);
      break;
  }
  showRow();
}

// Makes Enter move to the next control, on the two buttons as well, where it does not click.
bool TFormKC_KCTZ::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      if (auto* w = qobject_cast<QWidget*>(o)) {
        // The box never sees the swallowed key, so its signal is sent by hand. The focus change
        // may send it once more, which edited() ignores because the modified flag is already
        // cleared.
        if (auto* box = qobject_cast<QLineEdit*>(w)) emit box->editingFinished();
        FocusNextControl(this, w);
      }
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

}  // namespace jxc
