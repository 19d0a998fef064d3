/*
 * Lets the user pick one audited document by querying into a dataset that the caller owns. Two
 * searches feed the same grid through runQuery: one by date range and optional partner, one by the
 * start of a number, and each replaces the other's rows. The grid's selection moves the dataset's
 * current row, from which btOKClick takes the number into Result. Closing by any button ends in
 * done(), which also closes the dataset, so the caller can rely on Result but not on the rows.
 */
#include "core/CX_CKDJForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/DocumentQuery.h"
#include "core/app/DataModuleUtils.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/DataSet.h"
#include "core/db/DataSetModel.h"
#include "core/db/Database.h"
#include "core/settings/IniFile.h"
#include "core/ui/ListControls.h"

namespace jxc {

namespace {
const QString kLimitKey = QStringLiteral("LIMIT_WLDW");
}

TFormCX_CKDJ* TFormCX_CKDJ::CreateForKind(QWidget* owner, const QString& dwbm,
                                          const QString& tableName, const QString& title,
                                          DataSet* header, int mode) {
  return new TFormCX_CKDJ(owner, dwbm, tableName, title, header, mode);
}

TFormCX_CKDJ::TFormCX_CKDJ(QWidget* owner, const QString& dwbm, const QString& tableName,
                           const QString& title, DataSet* header, int mode)
    : QDialog(owner), m_dwbm(dwbm), m_table(tableName), m_ds(header) {
  setObjectName(QStringLiteral("FormCX_CKDJ"));
  setWindowTitle(QStringLiteral("参考单据") + QStringLiteral(" - ") + title);

  Panel_ID = new QFrame(this);
  auto* idLay = new QHBoxLayout(Panel_ID);
  idLay->setContentsMargins(0, 0, 0, 0);
  Edit_ID = new QLineEdit(Panel_ID);
  Edit_ID->setObjectName(QStringLiteral("Edit_ID"));
  lbRemark =
      new QLabel(QStringLiteral("备注：输入单据编号后，系统仅以单据编号为查询条件"), Panel_ID);
  idLay->addWidget(new QLabel(QStringLiteral("单据编号："), Panel_ID));
  idLay->addWidget(Edit_ID);
  idLay->addWidget(lbRemark, 1);

  Panel_Date = new QFrame(this);
  auto* dateLay = new QHBoxLayout(Panel_Date);
  dateLay->setContentsMargins(0, 0, 0, 0);
  CheckBox_WLDW = new QCheckBox(QStringLiteral("限制往来单位"), this);
  DateEdit1 = new QDateEdit(Panel_Date);
  DateEdit2 = new QDateEdit(Panel_Date);
  for (QDateEdit* d : {DateEdit1, DateEdit2}) {
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Both ends start on the same day, so the first search covers that one day.
    d->setDate(Pub_Today.isValid() ? Pub_Today : QDate::currentDate());
  }
  ComboBox_Period = new QComboBox(Panel_Date);
  FillPeriodList(ComboBox_Period);
  // textActivated comes only from a choice by the user; filling the list leaves the dates alone.
  connect(ComboBox_Period, &QComboBox::textActivated, this,
          [this](const QString& period) { PeriodToDates(period, DateEdit1, DateEdit2); });
  dateLay->addWidget(new QLabel(QStringLiteral("日期范围："), Panel_Date));
  dateLay->addWidget(DateEdit1);
  dateLay->addWidget(new QLabel(QStringLiteral("至"), Panel_Date));
  dateLay->addWidget(DateEdit2);
  dateLay->addWidget(ComboBox_Period);
  dateLay->addStretch();

  btHZ = new QPushButton(QStringLiteral("汇总[&H]"), this);
  btOK = new QPushButton(QStringLiteral("选中[&O]"), this);
  btExit = new QPushButton(QStringLiteral("退出[&E]"), this);
  // Otherwise Enter could press one of these buttons, while here it has to move the focus on.
  for (QPushButton* b : {btHZ, btOK, btExit}) b->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(CheckBox_WLDW);
  buttons->addStretch();
  buttons->addWidget(btHZ);
  buttons->addWidget(btOK);
  buttons->addWidget(btExit);

  DBGrid1 = new QTableView(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setToolTip(QStringLiteral("Ctrl+Enter 或 双击 选中"));
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  m_model = new DataSetModel(m_ds, this);
  DBGrid1->setModel(m_model);

  auto* lay = new QVBoxLayout(this);
  lay->addWidget(Panel_ID);
  lay->addWidget(Panel_Date);
  lay->addLayout(buttons);
  lay->addWidget(DBGrid1, 1);
  resize(760, 460);

  connect(btHZ, &QPushButton::clicked, this, &TFormCX_CKDJ::btHZClick);
  connect(btOK, &QPushButton::clicked, this, &TFormCX_CKDJ::btOKClick);
  connect(btExit, &QPushButton::clicked, this, &QDialog::reject);
  connect(DBGrid1, &QTableView::doubleClicked, this, &TFormCX_CKDJ::btOKClick);
  // textEdited reports typing only, so the clear() in btHZClick does not set the flag. Closing the
  // dataset keeps rows of the former search from being picked under a half-typed number.
  connect(Edit_ID, &QLineEdit::textEdited, this, [this] {
    m_idChanged = true;
    if (m_ds) m_ds->close();
  });
  connect(Edit_ID, &QLineEdit::editingFinished, this, &TFormCX_CKDJ::Edit_IDExit);
  // Must follow setModel, which gives the grid a new selection model; a connection made earlier
  // would hang on the old one.
  connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& cur) {
            if (cur.isValid()) m_model->setCurrentRow(cur.row());
          });
  for (QWidget* w : std::initializer_list<QWidget*>{Edit_ID, DateEdit1, DateEdit2, ComboBox_Period,
                                                    CheckBox_WLDW, DBGrid1})
    w->installEventFilter(this);

  if (mode == 1) Panel_ID->hide();
  if (mode == 2) {
    lbRemark->hide();
    Panel_Date->hide();
  }
  // The tick box needs a partner to limit to, so it stays hidden when none was passed.
  const bool partnerBox = !m_dwbm.isEmpty() && mode != 2;
  CheckBox_WLDW->setVisible(partnerBox);
  if (!m_dwbm.isEmpty() && Pub_DefaultIni)
    CheckBox_WLDW->setChecked(Pub_DefaultIni->ReadBool(QStringLiteral("Public"), kLimitKey, false));
  if (!m_ds || !IsSqlIdentifier(m_table)) {
    // A caller fault: nothing to query; the picker shows an empty grid.
    ShowBox(this, QStringLiteral("参考单据的表名无效：") + m_table, QStringLiteral("提示"),
            MsgIcon::Warning);
    btHZ->setEnabled(false);
    return;
  }
  btHZClick();
}

// Shared end of both searches. After a database error it shows the text and still refreshes the
// columns, so the grid follows the dataset's present state. Cost columns are set before that
// refresh. Selecting row 0 also makes it the current record, so OK works at once.
void TFormCX_CKDJ::runQuery(const QString& sql, const QVariantMap& args) {
  try {
    m_ds->close();
    m_ds->open(sql, SqlArgs(args));
    applyCostColumns();
  } catch (const DbError& e) {
    ShowBox(this, e.text(), QStringLiteral("提示"), MsgIcon::Warning);
  }
  m_model->refreshColumns();
  if (m_ds->isOpen() && m_ds->recordCount() > 0) DBGrid1->selectRow(0);
}

// Applies only to the header tables listed; XSD_ZB, for one, is not among them and keeps its
// columns. A field the table lacks gives a negative index and is skipped.
void TFormCX_CKDJ::applyCostColumns() {
  static const QString costTables = QStringLiteral(
      "DHD_ZB,SHD_ZB,YSD_ZB,RKD_ZB,THD_ZB,BSD_ZB,BYD_ZB,LLD_ZB,DBD_ZB,PDD_ZB,BHD_ZB");
  if (!costTables.contains(m_table)) return;
  for (const char* f : {"ZJE", "ZSE", "ZHJ"}) {
    const int i = m_ds->fieldIndex(QLatin1String(f));
    if (i >= 0) m_ds->field(i).visible = !Pub_HideCost;
  }
}

// Searches by date and drops any typed number together with its flag, so that leaving the number
// box later does not replace these rows. An unticked box passes an empty partner, which means no
// limit.
void TFormCX_CKDJ::btHZClick() {
  if (!m_ds) return;
  const DocumentQuery q = AuditedDocumentsQuery(m_table, DateEdit1->date(), DateEdit2->date(),
                                                CheckBox_WLDW->isChecked() ? m_dwbm : QString());
  if (q.sql.isEmpty()) return;
  Edit_ID->clear();
  m_idChanged = false;
  runQuery(q.sql, q.args);
}

// Can be called twice for one Enter, by the event filter and by editingFinished; the flag, reset
// before the query, lets only the first call search. An emptied box starts no search, and the
// dataset stays closed.
void TFormCX_CKDJ::Edit_IDExit() {
  if (!m_idChanged || Edit_ID->text().isEmpty() || !m_ds) return;
  const DocumentQuery q = DocumentsByNumberQuery(m_table, Edit_ID->text());
  if (q.sql.isEmpty()) return;
  m_idChanged = false;
  runQuery(q.sql, q.args);
}

void TFormCX_CKDJ::btOKClick() {
  if (!m_ds || !m_ds->isOpen() || m_ds->currentRow() < 0) return;
  const QString id = m_ds->asString(QStringLiteral("ID"));
  if (id.isEmpty()) return;
  // Has to be stored before accept(), since that leads to done(), which closes the dataset.
  Result = id;
  accept();
}

bool TFormCX_CKDJ::eventFilter(QObject* obj, QEvent* ev) {
  if (ev->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(ev);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    // Ctrl+Enter picks the document from any watched widget and is tested first, because the
    // branch below would take it as a plain Enter.
    if (enter && (k->modifiers() & Qt::ControlModifier)) {
      btOKClick();
      return true;
    }
    // Plain Enter moves to the next field, in the number box after starting the search. In the
    // grid it is left to the default handling.
    if (enter && obj != DBGrid1) {
      if (obj == Edit_ID) Edit_IDExit();
      focusNextChild();
      return true;
    }
  }
  return QDialog::eventFilter(obj, ev);
}

void TFormCX_CKDJ::done(int r) {
  // Runs for OK and exit alike. Without a partner the tick was never loaded, and saving it would
  // overwrite the stored choice with false.
  if (!m_dwbm.isEmpty() && Pub_DefaultIni)
    Pub_DefaultIni->WriteBool(QStringLiteral("Public"), kLimitKey, CheckBox_WLDW->isChecked());
  if (m_ds) m_ds->close();
  QDialog::done(r);
}

}  // namespace jxc
