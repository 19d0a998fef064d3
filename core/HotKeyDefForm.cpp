/*
 * Shows the chords of GG_KEY_HOT in a grid, narrowed to the scope picked in a combo box. The
 * constructor reads the key names first, because the grid columns are built from them when the
 * first open succeeds, then fills the scope box and loads the rows; a later change of scope loads
 * them again through reloadKeys. Editing a modifier or the key runs recomputeRow, which derives
 * the row's other columns. save asks for a right before it writes, and mayLeave decides whether
 * leaving needs a question.
 */
#include "core/HotKeyDefForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/HotKeyDefinitions.h"
#include "core/app/Rights.h"
#include "core/base/FlagGuard.h"
#include "core/base/Messages.h"
#include "core/db/DbError.h"
#include "core/print/ExcelExport.h"
#include "core/print/QuickPrint.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridServices.h"
#include "core/ui/KeyMap.h"
#include "core/ui/ScreenFit.h"

namespace jxc {

TFormHotKeyDef::TFormHotKeyDef(Database& db, const QString& docType, QWidget* parent)
    : LeaveCheckedDialog(parent), m_db(db), m_keys(&db) {
  setWindowTitle(QStringLiteral("热键(快捷键)定义"));
  resize(640, 480);
  auto* lay = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* label = new QLabel(QStringLiteral("适用范围："), this);
  m_scope = new QComboBox(this);
  m_scope->setMinimumWidth(220);
  label->setBuddy(m_scope);
  top->addWidget(label);
  top->addWidget(m_scope);
  top->addStretch(1);
  lay->addLayout(top);
  m_grid = new DataGrid(this);
  lay->addWidget(m_grid, 1);
  auto* buttons = new QHBoxLayout;
  m_save = new QPushButton(QStringLiteral("保存[&S]"), this);
  auto* print = new QPushButton(QStringLiteral("打印[&P]"), this);
  auto* exportButton = new QPushButton(QStringLiteral("导出[&O]"), this);
  auto* quit = new QPushButton(QStringLiteral("退出[&E]"), this);
  // Buttons in a dialog are auto-default unless told otherwise, and Enter pressed during grid work
  // could then click one of them.
  for (QPushButton* b : {m_save, print, exportButton, quit}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  buttons->insertStretch(0, 1);
  lay->addLayout(buttons);
  connect(m_save, &QPushButton::clicked, this, [this] { save(); });
  // A4 portrait, title and page header on the left.
  connect(print, &QPushButton::clicked, this, [this] {
    if (m_keys.isOpen())
      QuickPrintTable(windowTitle(), QString(), QString(), &m_keys, 9, false, 0, 0, this);
  });
  connect(exportButton, &QPushButton::clicked, this, [this] {
    if (m_keys.isOpen())
      ExportToExcel(*m_grid, &m_keys, windowTitle(), QStringLiteral("黑体"), 18, this);
  });
  connect(quit, &QPushButton::clicked, this, &QWidget::close);

  try {
    // A failed read leaves the list empty and the dialog still opens: the key column then offers
    // just the blank entry, and RecomputeHotKeyRow names keys through VkName.
    m_keyNames = ReadHotKeyNames(db);
  } catch (const DbError& e) {
    ShowBox(this, e.text(), QStringLiteral("提示"), MsgIcon::Warning);
  }

  // These four columns are the inputs of a chord. MOD_VALUE and KEY_LIST are derived from them and
  // get no handler.
  for (const char* f : {"CTRL", "ALT", "SHIFT", "KEY_VALUE"})
    m_keys.setOnChange(QString::fromLatin1(f),
                       [this](DataSet&, const QString&) { recomputeRow(); });

  // The box is filled before its signal is connected, so the first load has to be the explicit
  // reloadKeys call below.
  loadScopes(docType);
  connect(m_scope, &QComboBox::currentIndexChanged, this, [this] { reloadKeys(); });
  reloadKeys();
  m_grid->setFocus();
}

void TFormHotKeyDef::loadScopes(const QString& docType) {
  const QList<HotKeyScope> scopes = ReadHotKeyScopes(m_db, docType);
  // Adding the first item to an empty box selects it. The blocker keeps that, and the preselection
  // below, silent until this method returns.
  QSignalBlocker block(m_scope);
  for (const HotKeyScope& s : scopes) m_scope->addItem(s.text, s.key);
  bool found = false;
  for (int i = 0; i < m_scope->count(); ++i)
    if (m_scope->itemData(i).toString().compare(docType, Qt::CaseInsensitive) == 0) {
      m_scope->setCurrentIndex(i);
      found = true;
      break;
    }
  // A document type that matched no entry gets one of its own, with the raw type as both text and
  // key, so its chords can still be edited. An empty type adds nothing and leaves the first entry
  // selected.
  if (!found && !docType.isEmpty()) {
    m_scope->addItem(docType, docType);
    m_scope->setCurrentIndex(m_scope->count() - 1);
  }
}

QString TFormHotKeyDef::scope() const { return m_scope->currentData().toString(); }

// The comparison here is case-sensitive, unlike the one in loadScopes. An unknown key leaves the
// selection alone; a real change of index reloads the grid through the box's signal.
void TFormHotKeyDef::selectScope(const QString& key) {
  for (int i = 0; i < m_scope->count(); ++i)
    if (m_scope->itemData(i).toString() == key) m_scope->setCurrentIndex(i);
}

void TFormHotKeyDef::reloadKeys() {
  const QString s = scope();
  try {
    OpenHotKeysOfScope(m_keys, s);
  } catch (const DbError& e) {
    // Also reached from the scope box's signal: the error ends here, in a message.
    ShowBox(this, e.text(), QStringLiteral("提示"), MsgIcon::Warning);
    return;
  }
  // True until the first open succeeds. Later reloads keep the columns and the binding, and just
  // the rows change.
  if (m_grid->dataSet() != &m_keys) {
    QList<GridColumn> cols;
    const auto col = &SettingsColumn;
    cols << col("XH", "序号", true) << col("ITEM", "命令", true);
    for (const char* f : {"CTRL", "ALT", "SHIFT"}) {
      GridColumn c = col(f, "", false);
      // Turns the field name into a title: "CTRL" gives "C" plus "trl", so "Ctrl".
      c.title = QString::fromLatin1(f).left(1) + QString::fromLatin1(f).mid(1).toLower();
      c.editor = ColumnEditor::CheckBox;
      c.width = 50;
      cols << c;
    }
    GridColumn key = col("KEY_VALUE", "其它", false);
    key.editor = ColumnEditor::Lookup;
    // The blank pair comes first so that a key can be taken off a row again.
    key.lookupItems << qMakePair(QString(), QString());
    key.lookupItems << m_keyNames;
    cols << key << col("KEY_LIST", "热键", true);
    // Index 1 is ITEM and the last column is KEY_LIST, so these widths depend on the order in
    // which the columns were added.
    cols[1].width = 220;
    cols.last().width = 150;
    m_grid->setColumns(cols);
    m_grid->setDataSet(&m_keys);
    // Wide enough for every column, 热键 included, as far as the screen allows.
    FitWindowToScreen(this, QSize(qMax(640, TableContentWidth(m_grid->view()) + 24), 480));
  }
}

void TFormHotKeyDef::recomputeRow() {
  // The flag turns a nested call into a no-op, should the writes below raise another change.
  if (m_recomputing) return;
  FlagGuard recomputingGuard(m_recomputing, true);
  RecomputeHotKeyRow(m_keys, m_keyNames);
}

bool TFormHotKeyDef::save() {
  if (!m_rightGranted) {
    // A true result means the right is missing and stops the save. Once granted it is remembered,
    // so the check runs just once per dialog.
    if (CheckOtherRight(this, QStringLiteral("SetupHotKey"))) return false;
    m_rightGranted = true;
  }
  return SaveAndReport(m_db, {{&m_keys, QStringLiteral("GG_KEY_HOT"), QStringLiteral("XH")}});
}

bool TFormHotKeyDef::mayLeave() {
  try {
    // A row still being edited is posted first, so that its values count in the test for pending
    // changes below.
    if (m_keys.state() == DataSetState::Edit) m_keys.post();
  } catch (const DbError&) {
  }
  if (!m_keys.isOpen() || !m_keys.HasPendingChanges()) return true;
  return ConfirmExitUnsaved();
}

void DefineHotKeys(Database& db, const QString& docType, DataSet* query, QWidget* parent) {
  {
    // The inner block destroys the dialog and its data set before the caller's query is reopened.
    // The result of exec is not looked at, so the query is read again even when nothing was saved.
    TFormHotKeyDef dlg(db, docType, parent);
    dlg.exec();
  }
  if (query) {
    query->close();
    query->open();
  }
}

}  // namespace jxc
