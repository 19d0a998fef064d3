#include "core/ui/EnterNextCell.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <memory>

namespace jxc {

namespace {

bool isEnter(const QKeyEvent* k) {
  return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
         !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
}

class EnterFilter : public QObject {
 public:
  explicit EnterFilter(QAbstractItemView* view) : QObject(view), view_(view) {}

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override {
    // An Enter that an open editor passed on belongs to that editor: it commits, and the
    // editor's closing moves on.
    if (obj == view_ && ev->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(ev)) &&
        !editorOpen()) {
      MoveToNextEditableCell(view_);
      return true;
    }
    return QObject::eventFilter(obj, ev);
  }

 private:
  bool editorOpen() const {
    for (QWidget* c : view_->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (c->isVisible()) return true;
    return false;
  }
  QAbstractItemView* view_;
};

// Paints the current cell without the row highlight and with a frame, so it stands out
// in a row selected as a whole.
class CurrentCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    if (!view || view->currentIndex() != index) return QStyledItemDelegate::paint(p, option, index);
    QStyleOptionViewItem opt = option;
    opt.state &= ~QStyle::State_Selected;
    p->fillRect(option.rect, option.palette.base());  // over the row highlight the view laid
    QStyledItemDelegate::paint(p, opt, index);
    p->save();
    p->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
    p->drawRect(option.rect.adjusted(1, 1, -1, -1));
    p->restore();
  }
};

}  // namespace

bool MoveToNextEditableCell(QAbstractItemView* view) {
  QAbstractItemModel* m = view ? view->model() : nullptr;
  if (!m) return false;
  const int rows = m->rowCount(view->rootIndex());
  const int cols = m->columnCount(view->rootIndex());
  if (rows == 0 || cols == 0) return false;
  auto* table = qobject_cast<QTableView*>(view);
  QHeaderView* h = table ? table->horizontalHeader() : nullptr;
  QList<int> order;  // visible columns in visual order
  for (int v = 0; v < cols; ++v) {
    const int l = h ? h->logicalIndex(v) : v;
    if (!table || !table->isColumnHidden(l)) order << l;
  }
  const QModelIndex cur = view->currentIndex();
  int r = cur.isValid() ? cur.row() : 0;
  int pos = cur.isValid() ? int(order.indexOf(cur.column())) : -1;
  for (int step = 0; step < rows * cols; ++step) {
    if (++pos >= order.size()) {
      pos = 0;
      if (++r >= rows) return false;
    }
    const QModelIndex next = m->index(r, order[pos], view->rootIndex());
    if (m->flags(next) & Qt::ItemIsEditable) {
      view->setCurrentIndex(next);
      view->scrollTo(next);
      return true;
    }
  }
  return false;
}

void MoveToNextCellOnEnter(QAbstractItemView* view) {
  if (!view) return;
  view->installEventFilter(new EnterFilter(view));
  auto* delegate = new CurrentCellDelegate(view);
  view->setItemDelegate(delegate);
  // Enter in an open editor commits it (SubmitModelCache); then the next cell after the
  // edited one, once the commit has run its course (it may reset the model's rows).
  // The cell is remembered when it becomes current: the commit may already have reset
  // the view's current index when the editor closes.
  auto edited = std::make_shared<QPair<int, int>>(-1, -1);
  if (view->selectionModel())
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, view,
                     [edited](const QModelIndex& cur) {
                       if (cur.isValid()) *edited = {cur.row(), cur.column()};
                     });
  // A reset of the model (a write-through that reloads) keeps the current cell.
  if (view->model())
    QObject::connect(view->model(), &QAbstractItemModel::modelReset, view, [view, edited] {
      QAbstractItemModel* m = view->model();
      if (view->currentIndex().isValid() || edited->first < 0 ||
          edited->first >= m->rowCount(view->rootIndex()))
        return;
      view->setCurrentIndex(m->index(edited->first, edited->second, view->rootIndex()));
    });
  QObject::connect(
      delegate, &QAbstractItemDelegate::closeEditor, view,
      [view, edited](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
        if (hint != QAbstractItemDelegate::SubmitModelCache || edited->first < 0) return;
        const QPair<int, int> at = *edited;
        QTimer::singleShot(0, view, [view, at] {
          if (!view->model()) return;
          const QModelIndex cur = view->currentIndex();
          if (!cur.isValid() || cur.row() != at.first || cur.column() != at.second)
            view->setCurrentIndex(view->model()->index(at.first, at.second, view->rootIndex()));
          MoveToNextEditableCell(view);
        });
      });
}

}  // namespace jxc
