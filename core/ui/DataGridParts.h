#pragma once
// The parts of the data grid behind DataGrid: its two table views (the main one and the
// overlay of the frozen columns), the two-level title header, the footer row and the cell
// delegate with its editors. Only the grid's own sources include this.
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>

#include "core/base/FlagGuard.h"
#include "core/ui/DataGrid.h"

namespace jxc {
namespace grid_detail {

inline QString groupOf(const QString& title) {
  const int bar = title.indexOf(QLatin1Char('|'));
  return bar < 0 ? QString() : title.left(bar);
}

inline QString leafOf(const QString& title) {
  const int bar = title.indexOf(QLatin1Char('|'));
  return bar < 0 ? title : title.mid(bar + 1);
}

inline bool isNumberKind(FieldKind k) { return k == FieldKind::Number || k == FieldKind::Integer; }

inline ColumnEditor effectiveEditor(const GridColumn& c, const Field* f) {
  if (c.editor != ColumnEditor::Auto) return c.editor;
  if (!c.lookupItems.isEmpty()) return ColumnEditor::Lookup;
  if (f && f->isLookup()) return ColumnEditor::Lookup;  // the rows of its target
  if (f && f->kind == FieldKind::BoolFlag) return ColumnEditor::CheckBox;
  if (f && f->kind == FieldKind::DateTime && f->size == 10) return ColumnEditor::Date;
  return ColumnEditor::Text;
}

}  // namespace grid_detail

class GridView : public QTableView {
 public:
  GridView(DataGrid* grid, QWidget* parent) : QTableView(parent), m_grid(grid) {}

  QPointer<QWidget> m_editor;  // the open cell editor (set by the delegate)
  int m_editorColumn = -1;     // and its column
  bool isEditing() const { return state() == EditingState; }
  void cancelEdit() {
    if (m_editor && state() == EditingState)
      QTableView::closeEditor(m_editor, QAbstractItemDelegate::RevertModelCache);
    m_grid->m_view->setFocus();
  }
  bool editHere(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    return QTableView::edit(index, trigger, event);
  }
  // The delegate is shared by both views, so each of its commit and close signals reaches
  // both: only the view whose editor it is (and still open) acts on it.
  bool ownsEditor(QWidget* editor) const {
    return editor && editor == m_editor && state() == EditingState;
  }
  // Enter in this view's cell editor: the text is written, the editor closed and the
  // cursor goes on to the next editable cell, once; a refused text stays where it is.
  void commitAndMoveOn(QWidget* editor) {
    if (!ownsEditor(editor)) return;
    m_grid->m_model->setProperty("refused", false);
    commitHere(editor);
    const bool refused = m_grid->m_model->property("refused").toBool();
    if (ownsEditor(editor))
      closeOwnEditor(editor, QAbstractItemDelegate::NoHint);
    else if (!takeBackLostEditor(editor))
      return;
    if (!refused) m_grid->moveToNextEditableCell();
  }

  // A commit that redraws the rows (a goods code that fills its line) resets the model, and
  // the reset releases the open editor and forgets the cursor. The view notes where the
  // editor stood, so that the editor's close goes on from that cell of the row the data set
  // is on, instead of from nowhere (row 1) or with a close of an editor no longer its own.
  void reset() override {
    if (m_editor && state() == EditingState) {
      m_lostEditor = m_editor;
      m_lostColumn = m_editorColumn;  // the cursor is already gone with the old rows
    }
    QTableView::reset();
  }

 protected:
  // Frozen columns are drawn by the overlay on top of the main view, so their editor opens
  // in the overlay; opened in the main view it would sit underneath it, out of sight.
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
    if (this == m_grid->m_view && index.isValid() && index.column() < m_grid->m_frozen)
      return m_grid->m_frozenView->editHere(index, trigger, event);
    return QTableView::edit(index, trigger, event);
  }

  void keyPressEvent(QKeyEvent* e) override {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (enter && e->modifiers().testFlag(Qt::ControlModifier)) {
      m_grid->triggerEllipsis(m_grid->currentColumn());
      e->accept();
      return;
    }
    if (enter && !(e->modifiers() & (Qt::AltModifier | Qt::ShiftModifier))) {
      m_grid->moveToNextEditableCell();
      e->accept();
      return;
    }
    QTableView::keyPressEvent(e);
  }

  void commitData(QWidget* editor) override {
    if (ownsEditor(editor)) commitHere(editor);
  }

  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
    if (!ownsEditor(editor)) {
      if (!takeBackLostEditor(editor)) return;
      // The cell's Tab or Enter still moves on, from the cell the editor stood in.
      if (hint == QAbstractItemDelegate::EditNextItem ||
          hint == QAbstractItemDelegate::EditPreviousItem) {
        const QModelIndex next = m_grid->m_view->moveCursor(
            hint == QAbstractItemDelegate::EditNextItem ? MoveNext : MovePrevious, Qt::NoModifier);
        if (next.isValid()) m_grid->m_view->setCurrentIndex(next);
      } else if (hint == QAbstractItemDelegate::SubmitModelCache &&
                 !m_grid->m_model->property("refused").toBool()) {
        m_grid->moveToNextEditableCell();
      }
      return;
    }
    // A cell left by moving the cursor (a click elsewhere) stays where the user went.
    const bool next = hint == QAbstractItemDelegate::SubmitModelCache && !m_cursorMoving;
    closeOwnEditor(editor, hint);
    if (next && !m_grid->m_model->property("refused").toBool()) m_grid->moveToNextEditableCell();
  }

  void currentChanged(const QModelIndex& cur, const QModelIndex& prev) override {
    const bool wasMoving = m_cursorMoving;
    FlagGuard cursorMovingGuard(m_cursorMoving, true, wasMoving);
    QTableView::currentChanged(cur, prev);
    cursorMovingGuard.restore();
    if (this == m_grid->m_view) m_grid->syncCurrentFromView(cur);
    viewport()->update();
  }

  void scrollContentsBy(int dx, int dy) override {
    QTableView::scrollContentsBy(dx, dy);
    if (dx) m_grid->updateFooter();
  }

  // The frozen columns stay visible: never scroll them away under the overlay.
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers mods) override {
    QModelIndex cur = QTableView::moveCursor(action, mods);
    if (this == m_grid->m_view && m_grid->m_frozen > 0 && action == MoveLeft && cur.isValid() &&
        cur.column() >= m_grid->m_frozen) {
      const int frozenWidth = m_grid->m_frozenView->columnViewportPosition(m_grid->m_frozen - 1) +
                              m_grid->m_frozenView->columnWidth(m_grid->m_frozen - 1);
      const int x = visualRect(cur).topLeft().x();
      if (x < frozenWidth) {
        const int newValue = horizontalScrollBar()->value() + x - frozenWidth;
        horizontalScrollBar()->setValue(newValue);
      }
    }
    return cur;
  }

 private:
  void closeOwnEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    const bool next = hint == QAbstractItemDelegate::SubmitModelCache;
    QTableView::closeEditor(editor, next ? QAbstractItemDelegate::NoHint : hint);
    // Keys always go to the main view, also after an edit in the frozen overlay.
    if (this != m_grid->m_view) m_grid->m_view->setFocus();
  }

  // The commit decides the data set's row (a filled line, a new one): the view's cursor,
  // reset on the way when the rows are redrawn, does not move it; the view follows after.
  void commitHere(QWidget* editor) {
    const bool was = m_grid->m_syncing;
    FlagGuard syncingGuard(m_grid->m_syncing, true, was);
    QTableView::commitData(editor);
    syncingGuard.restore();
    DataSet* ds = m_grid->dataSet();
    if (!was && ds && ds->currentRow() >= 0 &&
        ds->currentRow() != m_grid->m_view->currentIndex().row())
      m_grid->syncViewFromDataSet(ds->currentRow());
  }

  // Editor is the one a reset released: the main view stands again on the data set's row
  // in the editor's column and has the focus. False for any other editor.
  bool takeBackLostEditor(QWidget* editor) {
    if (!editor || editor != m_lostEditor) return false;
    m_lostEditor = nullptr;
    DataSet* ds = m_grid->dataSet();
    const int row = ds ? ds->currentRow() : -1;
    QTableView* main = m_grid->m_view;
    if (row >= 0 && m_lostColumn >= 0 && row < m_grid->m_model->rowCount())
      main->setCurrentIndex(m_grid->m_model->index(row, m_lostColumn));
    main->setFocus();
    return true;
  }

  DataGrid* m_grid;
  bool m_cursorMoving = false;  // inside currentChanged, which closes a running editor
  QPointer<QWidget> m_lostEditor;
  int m_lostColumn = -1;
};

class GridHeader : public QHeaderView {
 public:
  GridHeader(DataGrid* grid, QWidget* parent);
  bool twoLevel() const;
  QSize sizeHint() const override;

 protected:
  void paintSection(QPainter* p, const QRect& rect, int logical) const override;

 private:
  DataGrid* m_grid;
};

class GridFooter : public QWidget {
 public:
  explicit GridFooter(DataGrid* grid);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  DataGrid* m_grid;
};

class GridDelegate : public QStyledItemDelegate {
 public:
  explicit GridDelegate(DataGrid* grid);
  ColumnEditor editorOf(int column) const;
  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  bool editorEvent(QEvent* e, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  QWidget* makeEditor(QWidget* parent, const QStyleOptionViewItem& option,
                      const QModelIndex& index) const;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;

 protected:
  // Plain Enter in a cell editor is handled by the view owning the editor, at once.
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  DataGrid* m_grid;
};

}  // namespace jxc
