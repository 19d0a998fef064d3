/*
 * Paints the grid's cells and runs their editors. The effective editor kind of a column decides
 * both how its cell is drawn and which widget is built for it; that widget is filled from the
 * model and later written back through it. Check-box cells open no widget: clicks and keys toggle
 * them directly in the model. Combo boxes carry the stored value as item data, so the shown text
 * is not what gets written. Each editor is recorded in the view that opened it, and a plain Enter
 * is passed to the view owning the editor.
 */
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include "core/text/DateText.h"
#include "core/ui/DataGridParts.h"

namespace jxc {

using namespace grid_detail;

namespace {

// A line edit with a button beside it. The class declares no Q_OBJECT, so the delegate recognises
// it by dynamic_cast instead of qobject_cast.
class EllipsisEditor : public QWidget {
 public:
  EllipsisEditor(DataGrid* grid, int column, QWidget* parent) : QWidget(parent) {
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    m_edit = new QLineEdit(this);
    m_edit->setFrame(false);
    auto* button = new QToolButton(this);
    button->setText(QStringLiteral("…"));
    // A click on the button leaves the keyboard focus in the line edit, so typing can go on there.
    button->setFocusPolicy(Qt::NoFocus);
    lay->addWidget(m_edit, 1);
    lay->addWidget(button);
    setFocusProxy(m_edit);
    m_edit->installEventFilter(this);
    // The editor is the connection's context object, so the link ends when the editor is
    // destroyed; the column is the one the editor was opened for.
    QObject::connect(button, &QToolButton::clicked, this,
                     [grid, column] { grid->triggerEllipsis(column); });
  }
  QLineEdit* m_edit;

 protected:
  // Tab in the box is the cell's Tab: it goes to the editor itself, where the view's
  // delegate commits the text and moves to the next cell, instead of moving the focus on
  // from the box and so out of the grid.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == m_edit && e->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(e)->key();
      if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // A fresh event is sent because the filtered one is still being delivered to the line
        // edit. sendEvent works synchronously and takes no ownership, so a local object is enough;
        // returning true keeps the original Tab from the line edit.
        QKeyEvent copy(QEvent::KeyPress, k->key(), k->modifiers(), k->text());
        QCoreApplication::sendEvent(this, &copy);
        return true;
      }
    }
    return QWidget::eventFilter(o, e);
  }
};

}  // namespace

GridDelegate::GridDelegate(DataGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

// Resolves the column's setting together with its field. An index outside the column list counts
// as Text, which keeps column() from being called out of range.
ColumnEditor GridDelegate::editorOf(int column) const {
  if (column < 0 || column >= m_grid->columnCount()) return ColumnEditor::Text;
  return effectiveEditor(m_grid->column(column), m_grid->columnField(column));
}

void GridDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const bool check = editorOf(index.column()) == ColumnEditor::CheckBox;
  if (check) {
    // The style is left to draw only the cell's background here; the box itself is drawn further
    // down, centred instead of beside a text.
    opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    opt.text.clear();
  }
  const QWidget* w = option.widget;
  QStyle* style = w ? w->style() : QApplication::style();
  // The current cell is drawn without the row highlight, so it stands out in the row.
  const auto* view = qobject_cast<const QAbstractItemView*>(w);
  const bool current = view && view->currentIndex() == index;
  if (current) {
    // The view has already laid the row's highlight under the cell.
    opt.state &= ~QStyle::State_Selected;
    // Clearing the selected state does not remove a highlight already on screen, so the cell is
    // refilled with its own background brush, or with the palette's base when it has none.
    p->fillRect(option.rect, opt.backgroundBrush.style() != Qt::NoBrush ? opt.backgroundBrush
                                                                        : option.palette.base());
  }
  style->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
  if (check) {
    QStyleOptionViewItem box = opt;
    const int side = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w);
    // Centres a square in the cell: with the centre at x = 50 and a side of 13, the box starts at
    // 50 - 6 = 44 and covers 44 to 56.
    box.rect =
        QRect(option.rect.center().x() - side / 2, option.rect.center().y() - side / 2, side, side);
    box.state = option.state & ~QStyle::State_HasFocus;
    box.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On
                                                                       : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, p, w);
  }
  // ... and keeps a frame, heavier while the grid has the focus.
  if (current) {
    p->save();
    // hasFocus() asks about the view widget itself, so the frame turns thin while an editor inside
    // the view holds the focus.
    p->setPen(QPen(option.palette.color(QPalette::Highlight), view->hasFocus() ? 2 : 1));
    p->drawRect(option.rect.adjusted(1, 1, -1, -1));
    p->restore();
  }
}

bool GridDelegate::editorEvent(QEvent* e, QAbstractItemModel* model,
                               const QStyleOptionViewItem& option, const QModelIndex& index) {
  if (editorOf(index.column()) == ColumnEditor::CheckBox) {
    // The model's flags decide whether the box may change; without the checkable flag the event is
    // left unhandled and the value stays.
    if (!(model->flags(index) & Qt::ItemIsUserCheckable)) return false;
    bool toggle = false;
    if (e->type() == QEvent::MouseButtonRelease) {
      auto* me = static_cast<QMouseEvent*>(e);
      toggle = me->button() == Qt::LeftButton && option.rect.contains(me->position().toPoint());
    } else if (e->type() == QEvent::MouseButtonDblClick || e->type() == QEvent::MouseButtonPress) {
      // Presses are consumed and the toggle waits for the release. A double click brings two
      // releases, so it toggles twice.
      return true;
    } else if (e->type() == QEvent::KeyPress) {
      const int k = static_cast<QKeyEvent*>(e)->key();
      toggle = k == Qt::Key_Space || k == Qt::Key_Select;
    }
    if (!toggle) return false;
    const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // The new state goes through the model, whose answer also tells the view whether the event was
    // handled.
    return model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
  }
  return QStyledItemDelegate::editorEvent(e, model, option, index);
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event) {
  if (event->type() == QEvent::KeyPress && object->isWidgetType()) {
    const auto* ke = static_cast<QKeyEvent*>(event);
    const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
    // The keypad modifier is not in this mask, so Enter on the numeric pad counts as plain; Ctrl,
    // Alt or Shift with Enter falls through to the base class.
    const bool plain =
        !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
    auto* editor = static_cast<QWidget*>(object);
    if (enter && plain) {
      // The editor may sit in the scrolling or in the frozen view, so each is asked. When neither
      // owns it, the base class handles the key.
      for (GridView* v : {m_grid->m_view, m_grid->m_frozenView}) {
        if (!v->ownsEditor(editor)) continue;
        v->commitAndMoveOn(editor);
        return true;
      }
    }
  }
  return QStyledItemDelegate::eventFilter(object, event);
}

// Wraps makeEditor so that the view knows its open editor and column. A null result, as for check
// boxes, is recorded too.
QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
  QWidget* ed = makeEditor(parent, option, index);
  if (auto* v = dynamic_cast<GridView*>(const_cast<QWidget*>(option.widget))) {
    v->m_editor = ed;
    v->m_editorColumn = index.column();
  }
  return ed;
}

QWidget* GridDelegate::makeEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  switch (editorOf(index.column())) {
    case ColumnEditor::CheckBox:
      return nullptr;
    case ColumnEditor::Lookup: {
      auto* cb = new QComboBox(parent);
      const GridColumn& c = m_grid->column(index.column());
      const Field* f = m_grid->columnField(index.column());
      // Items set on the column take precedence; the target's rows are read only when that list is
      // empty.
      if (c.lookupItems.isEmpty() && f && f->isLookup() && f->lookupTarget) {
        // A lookup field lists its target's rows: the result shown, the key stored.
        const DataSet& t = *f->lookupTarget;
        const int fk = t.fieldIndex(f->lookupTargetKey);
        const int fr = t.fieldIndex(f->lookupTargetResult);
        // A missing key or result field leaves the list empty. A row with key "07" and result
        // "Paper" becomes an item showing "Paper" with "07" as its data.
        for (int row = 0; fk >= 0 && fr >= 0 && row < t.recordCount(); ++row)
          cb->addItem(t.valueAt(row, fr).toString(), t.valueAt(row, fk).toString());
      }
      // The pairs hold the stored value first, while addItem takes the shown text first.
      for (const auto& [value, text] : c.lookupItems) cb->addItem(text, value);
      return cb;
    }
    case ColumnEditor::Date: {
      auto* de = new QDateEdit(parent);
      de->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
      de->setCalendarPopup(true);
      return de;
    }
    case ColumnEditor::Ellipsis:
      return new EllipsisEditor(m_grid, index.column(), parent);
    default: {
      QWidget* ed = QStyledItemDelegate::createEditor(parent, option, index);
      if (auto* le = qobject_cast<QLineEdit*>(ed)) {
        const Field* f = m_grid->columnField(index.column());
        if (f && isNumberKind(f->kind)) le->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The length limit comes from the field's size; a size of 0 sets no limit here.
        if (f && f->kind == FieldKind::Text && f->size > 0) le->setMaxLength(f->size);
      }
      return ed;
    }
  }
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  QVariant v = index.data(Qt::EditRole);
  const Field* f = m_grid->columnField(index.column());
  if (f && f->isLookup() && m_grid->dataSet()) {
    // The list of a lookup field holds keys: the row's key picks the item.
    const DataSet& ds = *m_grid->dataSet();
    const int key = ds.fieldIndex(f->lookupKeyField);
    // The cell of a lookup field holds the result text, which would match no item data, so the key
    // field's value of the same row replaces it.
    if (key >= 0 && index.row() < ds.recordCount()) v = ds.valueAt(index.row(), key);
  }
  if (auto* cb = qobject_cast<QComboBox*>(editor)) {
    // MatchFixedString compares without regard to case, so a stored "ab" finds the item "AB". With
    // no match the index is -1 and the box shows no selection.
    cb->setCurrentIndex(cb->findData(v.toString(), Qt::UserRole, Qt::MatchFixedString));
  } else if (auto* de = qobject_cast<QDateEdit*>(editor)) {
    const auto dt = DateTimeFromValue(v);
    // A date editor cannot be blank, so a value that gives no date opens on today.
    de->setDate(dt ? dt->date() : QDate::currentDate());
  } else if (auto* el = dynamic_cast<EllipsisEditor*>(editor)) {
    el->m_edit->setText(v.toString());
    el->m_edit->selectAll();
  } else {
    QStyledItemDelegate::setEditorData(editor, index);
  }
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                const QModelIndex& index) const {
  if (auto* cb = qobject_cast<QComboBox*>(editor)) {
    // Without a selected item nothing is written, so a stored value missing from the list survives
    // opening and closing the editor.
    if (cb->currentIndex() >= 0) model->setData(index, cb->currentData().toString());
  } else if (auto* de = qobject_cast<QDateEdit*>(editor)) {
    model->setData(index, DateToText(de->date()));
  } else if (auto* el = dynamic_cast<EllipsisEditor*>(editor)) {
    model->setData(index, el->m_edit->text());
  } else {
    QStyledItemDelegate::setModelData(editor, model, index);
  }
}

}  // namespace jxc
