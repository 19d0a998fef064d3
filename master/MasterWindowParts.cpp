/*
 * Builds the shared frame of master-data windows and keeps detail boxes in step with a dataset
 * row. In FieldBinder, dataset signals lead to refresh, which fills the boxes, while leaving a box
 * or picking an item leads to write, which sends the text to the field and refreshes again;
 * m_refreshing keeps the two from feeding each other. TMasterWindow takes its keys through a
 * filter and asks about unsaved changes in closeEvent. TCodeTableDialog does the same through
 * keyPressEvent and mayLeave, once a subclass has called buildFrame.
 */
#include "master/MasterWindowParts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include "core/base/FlagGuard.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/ui/DataGrid.h"
#include "core/ui/HotKeys.h"
#include "core/ui/WindowServices.h"
#include "master/MasterLists.h"
#include "master/PickerParts.h"

namespace jxc {

QPushButton* AddToolButton(QWidget* parent, QHBoxLayout* row, const char* name, const char* text) {
  auto* b = new QPushButton(QString::fromUtf8(text), parent);
  b->setObjectName(QString::fromLatin1(name));
  // In a dialog an auto-default button would be pressed by Enter, which is meant to move the focus
  // here.
  b->setAutoDefault(false);
  // Reached by Tab but not by a click, so a mouse click leaves the focus in the control being
  // edited.
  b->setFocusPolicy(Qt::TabFocus);
  row->addWidget(b);
  return b;
}

QPlainTextEdit* NewMemoPanel(QWidget* parent, const char* objectName, const QStringList& lines) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(QString::fromLatin1(objectName));
  memo->setReadOnly(true);
  memo->setPlainText(lines.join(QLatin1Char('\n')));
  memo->setFocusPolicy(Qt::NoFocus);
  return memo;
}

GridColumn ListColumn(const char* field, const char* title, int width) {
  GridColumn c;
  c.field = QString::fromLatin1(field);
  c.title = QString::fromUtf8(title);
  c.width = width;
  return c;
}

GridColumn CheckColumn(const char* field, const char* title, int width, const char* checked,
                       const char* unchecked) {
  GridColumn c = ListColumn(field, title, width);
  c.editor = ColumnEditor::CheckBox;
  c.checkedValue = QString::fromLatin1(checked);
  c.uncheckedValue = QString::fromLatin1(unchecked);
  return c;
}

void ApplyInputMethodName(QWidget* control) {
  // The desktop's input method follows the focus; the chosen name is kept for it.
  if (control && !Pub_SRF.isEmpty()) control->setProperty("imeName", Pub_SRF);
}

// ---- bound boxes ----

FieldBinder::FieldBinder(DataSet& data, QObject* parent) : QObject(parent), m_data(data) {
  connect(&data, &DataSet::currentChanged, this, [this] { refresh(); });
  connect(&data, &DataSet::rowChanged, this, [this] { refresh(); });
  connect(&data, &DataSet::dataReset, this, [this] { refresh(); });
}

void FieldBinder::bind(QLineEdit* edit, const QString& field) {
  m_bindings.append({edit, field});
  connect(edit, &QLineEdit::editingFinished, this, [this, edit] { write(edit, edit->text()); });
}

void FieldBinder::bind(QPlainTextEdit* memo, const QString& field) {
  m_bindings.append({memo, field});
  // A plain text edit has no editingFinished signal, so the event filter watches for the loss of
  // focus instead.
  memo->installEventFilter(this);
}

void FieldBinder::bind(QComboBox* box, const QString& field,
                       const QList<QPair<QString, QString>>& items) {
  m_bindings.append({box, field});
  box->clear();
  // The blank entry at index 0 stands for an empty field, and refresh falls back to it for a value
  // not in the list.
  box->addItem(QString(), QString());
  for (const auto& item : items) box->addItem(item.second, item.first);
  // The activated signal comes from a choice by the user, not from setCurrentIndex, so refresh
  // does not write back through it.
  connect(box, &QComboBox::activated, this,
          [this, box](int index) { write(box, box->itemData(index).toString()); });
}

bool FieldBinder::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::FocusOut)
    if (auto* memo = qobject_cast<QPlainTextEdit*>(o)) write(memo, memo->toPlainText());
  // The event is passed on after the write, so the memo still handles its own loss of focus.
  return QObject::eventFilter(o, e);
}

void FieldBinder::write(QWidget* control, const QString& text) {
  // Disabling a box that has the focus makes it lose it, which would call write in the middle of a
  // refresh; the flag stops that. Without a current row there is nothing to write to.
  if (m_refreshing || !m_data.isOpen() || m_data.currentRow() < 0) return;
  for (const Binding& b : m_bindings) {
    if (b.control != control) continue;
    // Unchanged text is not written, so tabbing through the boxes does not start an edit of the
    // row.
    if (m_data.asString(b.field) == text) return;
    QString error;
    RunReported(control->window(), [&] {
      if (!m_data.setText(b.field, text, &error) && !error.isEmpty())
        ShowWarning(error, QStringLiteral("提示："), control->window());
    });
    // Shows what the field really holds now: the old value after a refusal, or the text as the
    // field's checks have changed it.
    refresh();
    return;
  }
}

void FieldBinder::refresh() {
  // The guard covers the whole loop, since both the enabling and the filling of a box can set off
  // its signals.
  FlagGuard refreshingGuard(m_refreshing, true);
  const bool row = m_data.isOpen() && m_data.currentRow() >= 0;
  for (const Binding& b : m_bindings) {
    // A field the dataset does not have shows as empty text instead of being read. Without a row
    // the boxes are emptied and disabled.
    const QString text =
        row && m_data.fieldIndex(b.field) >= 0 ? m_data.asString(b.field) : QString();
    b.control->setEnabled(row);
    if (auto* e = qobject_cast<QLineEdit*>(b.control)) {
      // Setting equal text again would move the cursor and clear the undo history, so it is
      // skipped.
      if (e->text() != text) e->setText(text);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(b.control)) {
      if (m->toPlainText() != text) m->setPlainText(text);
    } else if (auto* c = qobject_cast<QComboBox*>(b.control)) {
      const int i = c->findData(text);
      c->setCurrentIndex(i >= 0 ? i : 0);
    }
  }
}

// ---- working window ----

TMasterWindow::TMasterWindow(const char* objectName, const char* caption, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QString::fromLatin1(objectName));
  setWindowTitle(QString::fromUtf8(caption));
  ToolBar1 = new QHBoxLayout;
  ToolBar1->setSpacing(2);
  m_keys = new WindowKeyFilter(this, [this](QWidget* w, QKeyEvent* k) { return windowKey(w, k); });
}

// The pointer turns null if the filter was destroyed earlier, which makes this delete harmless.
// Otherwise the filter goes while the window its callback uses still exists.
TMasterWindow::~TMasterWindow() { delete m_keys; }

bool TMasterWindow::windowKey(QWidget* w, QKeyEvent* k) {
  // The cell editor is a child of the grid, so keys typed in it count as inside the grid too.
  const bool inGrid = m_grid && (m_grid == w || m_grid->isAncestorOf(w));
  if (k->key() == Qt::Key_Escape) {
    if (inGrid && m_grid->isEditing()) return false;  // the cell editor takes it back
    close();
    return true;
  }
  // Enter moves on like Tab except where it has its own use: in the grid, on buttons, in memos and
  // in controls tagged 8.
  if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !inGrid && ControlTag(w) != 8 &&
      !qobject_cast<QPushButton*>(w) && !qobject_cast<QPlainTextEdit*>(w)) {
    FocusNextControl(this, w);
    return true;
  }
  return false;
}

void TMasterWindow::closeEvent(QCloseEvent* e) {
  // Saying no to the question keeps the window open and skips closing(), so its queries are still
  // usable.
  if (hasPendingChanges() && !ConfirmExitUnsaved(this)) {
    e->ignore();
    return;
  }
  closing();
  e->accept();
}

// ---- code-table dialog ----

TCodeTableDialog::TCodeTableDialog(QWidget* owner, const char* objectName, const char* caption)
    : LeaveCheckedDialog(owner) {
  setObjectName(QString::fromLatin1(objectName));
  setWindowTitle(QString::fromUtf8(caption));
}

// Has to run before the dialog takes keys, because keyPressEvent uses DBGrid1. The dataset is kept
// by pointer and must outlive the dialog's use of it.
void TCodeTableDialog::buildFrame(DataSet& data, const std::function<void()>& extra) {
  m_data = &data;
  ToolBar1 = new QHBoxLayout;
  tbSave = AddToolButton(this, ToolBar1, "tbSave", "保存[&S]");
  tbDC = AddToolButton(this, ToolBar1, "tbDC", "导出[&O]");
  tbPrint = AddToolButton(this, ToolBar1, "tbPrint", "打印[&P]");
  // Called between the print and exit buttons because the order of adding to the row is the order
  // on screen.
  if (extra) extra();
  tbExit = AddToolButton(this, ToolBar1, "tbExit", "退出[&E]");
  ToolBar1->addStretch();
  DBNavigator1 = new TNavigatorBar(this);
  DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
  DBNavigator1->setDataSet(&data);
  ToolBar1->addWidget(DBNavigator1);
  DBGrid1 = new DataGrid(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  ApplyInputMethodName(DBGrid1);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(ToolBar1);
  lay->addWidget(DBGrid1, 1);
  connect(tbSave, &QPushButton::clicked, this, [this] { tbSaveClick(); });
  connect(tbDC, &QPushButton::clicked, this, [this] {
    // This object lives until the handler ends, so it is in place for the whole export; printing
    // does the same.
    GridOutputFields shown(*DBGrid1);
    ExportList(*m_data, windowTitle(), this);
  });
  connect(tbPrint, &QPushButton::clicked, this, [this] {
    GridOutputFields shown(*DBGrid1);
    PrintList(*m_data, windowTitle(), 9, this);
  });
  connect(tbExit, &QPushButton::clicked, this, &QDialog::reject);
}

bool TCodeTableDialog::mayLeave() {
  if (hasPendingChanges() && !ConfirmExitUnsaved(this)) return false;
  // The dataset is closed only once leaving is settled. The pointer is null if buildFrame has not
  // run.
  if (m_data) m_data->close();
  return true;
}

void TCodeTableDialog::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    QWidget* w = focusWidget();
    // Inside the grid or on a button Enter goes to the base class; elsewhere it is used up here
    // and moves the focus.
    if (w && !DBGrid1->isAncestorOf(w) && !qobject_cast<QPushButton*>(w)) {
      FocusNextControl(this, w);
      return;
    }
  }
  LeaveCheckedDialog::keyPressEvent(e);
}

}  // namespace jxc
