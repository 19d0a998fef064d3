#include "core/ui/DataGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/text/DateText.h"
#include "core/text/NumberFormat.h"
#include "core/db/DataSetModel.h"
#include "core/db/DbError.h"
#include "core/ui/GridServices.h"
#include "core/ui/Messages.h"

namespace jxc {

namespace {

QString groupOf(const QString& title) {
  const int bar = title.indexOf(QLatin1Char('|'));
  return bar < 0 ? QString() : title.left(bar);
}

QString leafOf(const QString& title) {
  const int bar = title.indexOf(QLatin1Char('|'));
  return bar < 0 ? title : title.mid(bar + 1);
}

bool isNumberKind(FieldKind k) { return k == FieldKind::Number || k == FieldKind::Integer; }

ColumnEditor effectiveEditor(const GridColumn& c, const Field* f) {
  if (c.editor != ColumnEditor::Auto) return c.editor;
  if (!c.lookupItems.isEmpty()) return ColumnEditor::Lookup;
  if (f && f->kind == FieldKind::BoolFlag) return ColumnEditor::CheckBox;
  if (f && f->kind == FieldKind::DateTime && f->size == 10) return ColumnEditor::Date;
  return ColumnEditor::Text;
}

QFont footerFont() {
  QFont f;
  f.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"),
                 QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
  f.setPointSize(9);
  return f;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Views, header, footer, delegate

class GridView : public QTableView {
 public:
  GridView(DataGrid* grid, QWidget* parent) : QTableView(parent), m_grid(grid) {}

  QPointer<QWidget> editor;  // the open cell editor (set by the delegate)
  bool isEditing() const { return state() == EditingState; }
  void cancelEdit() {
    if (editor && state() == EditingState)
      QTableView::closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    m_grid->m_view->setFocus();
  }
  bool editHere(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    return QTableView::edit(index, trigger, event);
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

  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
    const bool next = hint == QAbstractItemDelegate::SubmitModelCache;
    QTableView::closeEditor(editor, next ? QAbstractItemDelegate::NoHint : hint);
    // Keys always go to the main view, also after an edit in the frozen overlay.
    if (this != m_grid->m_view) m_grid->m_view->setFocus();
    if (next && !m_grid->m_model->property("refused").toBool()) m_grid->moveToNextEditableCell();
  }

  void currentChanged(const QModelIndex& cur, const QModelIndex& prev) override {
    QTableView::currentChanged(cur, prev);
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
  DataGrid* m_grid;
};

class GridHeader : public QHeaderView {
 public:
  GridHeader(DataGrid* grid, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), m_grid(grid) {
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
  }

  bool twoLevel() const {
    for (int i = 0; i < m_grid->columnCount(); ++i)
      if (!isSectionHidden(i) && m_grid->columnTitle(i).contains(QLatin1Char('|'))) return true;
    return false;
  }

  QSize sizeHint() const override {
    QSize s = QHeaderView::sizeHint();
    const int line = fontMetrics().height() + 8;
    s.setHeight(twoLevel() ? 2 * line : line);
    return s;
  }

 protected:
  void paintSection(QPainter* p, const QRect& rect, int logical) const override {
    if (!rect.isValid() || logical < 0 || logical >= m_grid->columnCount()) return;
    const GridColumn& c = m_grid->column(logical);
    const QString title = m_grid->columnTitle(logical);
    const QString group = groupOf(title);
    const bool two = twoLevel();
    const int half = rect.height() / 2;

    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = logical;
    opt.text.clear();
    opt.textAlignment = Qt::AlignCenter;
    QRect leafRect = rect;
    p->save();
    if (two && !group.isEmpty()) {
      // The group band spans the neighbouring visible columns with the same group; every
      // section paints its slice of the one centred text.
      int first = logical, last = logical;
      for (int v = visualIndex(logical) - 1; v >= 0; --v) {
        const int l = logicalIndex(v);
        if (isSectionHidden(l)) continue;
        if (groupOf(m_grid->columnTitle(l)) != group) break;
        first = l;
      }
      for (int v = visualIndex(logical) + 1; v < count(); ++v) {
        const int l = logicalIndex(v);
        if (isSectionHidden(l)) continue;
        if (groupOf(m_grid->columnTitle(l)) != group) break;
        last = l;
      }
      const int x0 = sectionViewportPosition(first);
      const int x1 = sectionViewportPosition(last) + sectionSize(last);
      QRect band(x0, rect.top(), x1 - x0, half);
      QStyleOptionHeader bandOpt = opt;
      bandOpt.rect = band;
      p->setClipRect(rect.intersected(QRect(rect.left(), rect.top(), rect.width(), half)));
      style()->drawControl(QStyle::CE_HeaderSection, &bandOpt, p, this);
      p->setPen(palette().color(QPalette::ButtonText));
      p->drawText(band.adjusted(2, 0, -2, 0), Qt::AlignCenter, group);
      p->setClipping(false);
      leafRect = QRect(rect.left(), rect.top() + half, rect.width(), rect.height() - half);
    }
    opt.rect = leafRect;
    style()->drawControl(QStyle::CE_HeaderSection, &opt, p, this);
    QColor pen = c.titleColor.isValid() ? c.titleColor : palette().color(QPalette::ButtonText);
    p->setPen(pen);
    QRect textRect = leafRect.adjusted(3, 0, -3, 0);
    if (c.sortMarker != SortMarker::None) {
      const QString mark = c.sortMarker == SortMarker::Ascending ? QStringLiteral("▲")
                                                                 : QStringLiteral("▼");
      QFont small = p->font();
      small.setPointSizeF(small.pointSizeF() * 0.7);
      p->save();
      p->setFont(small);
      p->setPen(palette().color(QPalette::ButtonText));
      p->drawText(textRect, Qt::AlignRight | Qt::AlignVCenter, mark);
      p->restore();
      textRect.adjust(0, 0, -QFontMetrics(small).horizontalAdvance(mark) - 1, 0);
    }
    const Field* f = m_grid->columnField(logical);
    const Qt::Alignment align =
        f && isNumberKind(f->kind) ? (Qt::AlignRight | Qt::AlignVCenter) : Qt::AlignCenter;
    p->drawText(textRect, align,
                fontMetrics().elidedText(leafOf(title), Qt::ElideRight, textRect.width()));
    p->restore();
  }

 private:
  DataGrid* m_grid;
};

class GridFooter : public QWidget {
 public:
  explicit GridFooter(DataGrid* grid) : QWidget(grid), m_grid(grid) {
    setFont(footerFont());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override { return QSize(100, fontMetrics().height() + 8); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QColor bg =
        m_grid->m_footerColor.isValid() ? m_grid->m_footerColor : palette().color(QPalette::Button);
    p.fillRect(rect(), bg);
    const QColor line = palette().color(QPalette::Mid);
    auto paintColumns = [&](QTableView* v, bool frozenPart) {
      QHeaderView* h = v->horizontalHeader();
      const int ox = v->mapTo(m_grid, QPoint(0, 0)).x() - mapTo(m_grid, QPoint(0, 0)).x() +
                     v->viewport()->geometry().left();
      for (int i = 0; i < m_grid->columnCount(); ++i) {
        if (h->isSectionHidden(i)) continue;
        if (frozenPart != (i < m_grid->m_frozen)) continue;
        const int x = ox + (frozenPart ? h->sectionPosition(i) : h->sectionViewportPosition(i));
        const QRect r(x, 0, h->sectionSize(i), height());
        if (r.right() < 0 || r.left() > width()) continue;
        if (frozenPart) p.fillRect(r, bg);
        p.setPen(line);
        p.drawLine(r.topRight(), r.bottomRight());
        const QString text = m_grid->footerText(i);
        if (text.isEmpty()) continue;
        const Field* f = m_grid->columnField(i);
        const bool right = m_grid->column(i).footer == FooterValue::Sum ||
                           (f && isNumberKind(f->kind) &&
                            m_grid->column(i).footer != FooterValue::Count);
        p.setPen(palette().color(QPalette::ButtonText));
        // A count text may run over its neighbours when they show nothing.
        QRect tr = r.adjusted(3, 0, -3, 0);
        if (!right) tr.setRight(width());
        p.drawText(tr, (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, text);
      }
    };
    paintColumns(m_grid->m_view, false);
    if (m_grid->m_frozen > 0) paintColumns(m_grid->m_frozenView, true);
    p.setPen(line);
    p.drawLine(rect().topLeft(), rect().topRight());
  }

 private:
  DataGrid* m_grid;
};

class EllipsisEditor : public QWidget {
 public:
  EllipsisEditor(DataGrid* grid, int column, QWidget* parent) : QWidget(parent) {
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    edit = new QLineEdit(this);
    edit->setFrame(false);
    auto* button = new QToolButton(this);
    button->setText(QStringLiteral("…"));
    button->setFocusPolicy(Qt::NoFocus);
    lay->addWidget(edit, 1);
    lay->addWidget(button);
    setFocusProxy(edit);
    QObject::connect(button, &QToolButton::clicked, this,
                     [grid, column] { grid->triggerEllipsis(column); });
  }
  QLineEdit* edit;
};

class GridDelegate : public QStyledItemDelegate {
 public:
  explicit GridDelegate(DataGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

  ColumnEditor editorOf(int column) const {
    if (column < 0 || column >= m_grid->columnCount()) return ColumnEditor::Text;
    return effectiveEditor(m_grid->column(column), m_grid->columnField(column));
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const bool check = editorOf(index.column()) == ColumnEditor::CheckBox;
    if (check) {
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
      p->fillRect(option.rect, opt.backgroundBrush.style() != Qt::NoBrush ? opt.backgroundBrush
                                                                          : option.palette.base());
    }
    style->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
    if (check) {
      QStyleOptionViewItem box = opt;
      const int side = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w);
      box.rect = QRect(option.rect.center().x() - side / 2, option.rect.center().y() - side / 2,
                       side, side);
      box.state = option.state & ~QStyle::State_HasFocus;
      box.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On
                                                                         : QStyle::State_Off;
      style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, p, w);
    }
    // ... and keeps a frame, heavier while the grid has the focus.
    if (current) {
      p->save();
      p->setPen(QPen(option.palette.color(QPalette::Highlight), view->hasFocus() ? 2 : 1));
      p->drawRect(option.rect.adjusted(1, 1, -1, -1));
      p->restore();
    }
  }

  bool editorEvent(QEvent* e, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    if (editorOf(index.column()) == ColumnEditor::CheckBox) {
      if (!(model->flags(index) & Qt::ItemIsUserCheckable)) return false;
      bool toggle = false;
      if (e->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(e);
        toggle = me->button() == Qt::LeftButton && option.rect.contains(me->position().toPoint());
      } else if (e->type() == QEvent::MouseButtonDblClick || e->type() == QEvent::MouseButtonPress) {
        return true;
      } else if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        toggle = k == Qt::Key_Space || k == Qt::Key_Select;
      }
      if (!toggle) return false;
      const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
      return model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
    return QStyledItemDelegate::editorEvent(e, model, option, index);
  }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    QWidget* ed = makeEditor(parent, option, index);
    if (auto* v = dynamic_cast<GridView*>(const_cast<QWidget*>(option.widget))) v->editor = ed;
    return ed;
  }

  QWidget* makeEditor(QWidget* parent, const QStyleOptionViewItem& option,
                      const QModelIndex& index) const {
    switch (editorOf(index.column())) {
      case ColumnEditor::CheckBox:
        return nullptr;
      case ColumnEditor::Lookup: {
        auto* cb = new QComboBox(parent);
        for (const auto& [value, text] : m_grid->column(index.column()).lookupItems)
          cb->addItem(text, value);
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
          if (f && f->kind == FieldKind::Text && f->size > 0) le->setMaxLength(f->size);
        }
        return ed;
      }
    }
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    const QVariant v = index.data(Qt::EditRole);
    if (auto* cb = qobject_cast<QComboBox*>(editor)) {
      cb->setCurrentIndex(cb->findData(v.toString(), Qt::UserRole, Qt::MatchFixedString));
    } else if (auto* de = qobject_cast<QDateEdit*>(editor)) {
      const auto dt = DateTimeFromValue(v);
      de->setDate(dt ? dt->date() : QDate::currentDate());
    } else if (auto* el = dynamic_cast<EllipsisEditor*>(editor)) {
      el->edit->setText(v.toString());
      el->edit->selectAll();
    } else {
      QStyledItemDelegate::setEditorData(editor, index);
    }
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override {
    if (auto* cb = qobject_cast<QComboBox*>(editor)) {
      if (cb->currentIndex() >= 0) model->setData(index, cb->currentData().toString());
    } else if (auto* de = qobject_cast<QDateEdit*>(editor)) {
      model->setData(index, DateToText(de->date()));
    } else if (auto* el = dynamic_cast<EllipsisEditor*>(editor)) {
      model->setData(index, el->edit->text());
    } else {
      QStyledItemDelegate::setModelData(editor, model, index);
    }
  }

 private:
  DataGrid* m_grid;
};

// ---------------------------------------------------------------------------------------
// GridModel

GridModel::GridModel(DataGrid* grid) : QAbstractTableModel(grid), m_grid(grid) {}

void GridModel::attach(DataSet* ds) {
  beginResetModel();
  for (const auto& c : m_links) disconnect(c);
  m_links.clear();
  m_ds = ds;
  if (ds) {
    m_links << connect(ds, &DataSet::dataReset, this, [this] {
      beginResetModel();
      if (!m_grid->m_columnsExplicit) m_grid->buildColumnsFromFields();
      endResetModel();
      m_grid->applyColumns();
    });
    m_links << connect(ds, &DataSet::rowChanged, this, [this](int row) {
      if (row >= 0 && columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
      m_grid->m_footer->update();
    });
    m_links << connect(ds, &DataSet::rowInserted, this, [this](int row) {
      beginInsertRows(QModelIndex(), row, row);
      endInsertRows();
      m_grid->m_footer->update();
    });
    m_links << connect(ds, &DataSet::rowRemoved, this, [this](int row) {
      beginRemoveRows(QModelIndex(), row, row);
      endRemoveRows();
      m_grid->m_footer->update();
    });
  }
  endResetModel();
}

int GridModel::fieldOf(int column) const {
  if (!m_ds || column < 0 || column >= m_grid->columnCount()) return -1;
  return m_ds->fieldIndex(m_grid->column(column).field);
}

int GridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !m_ds || !m_ds->isOpen() ? 0 : m_ds->recordCount();
}

int GridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : m_grid->columnCount();
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  const int fi = fieldOf(index.column());
  if (!m_ds || fi < 0 || index.row() < 0 || index.row() >= rowCount()) return QVariant();
  const GridColumn& c = m_grid->column(index.column());
  const Field& f = m_ds->field(fi);
  const ColumnEditor ed = effectiveEditor(c, &f);
  switch (role) {
    case Qt::DisplayRole: {
      if (ed == ColumnEditor::CheckBox) return QVariant();
      if (ed == ColumnEditor::Lookup) {
        const QString v = m_ds->valueAt(index.row(), fi).toString();
        for (const auto& [value, text] : c.lookupItems)
          if (value.compare(v, Qt::CaseInsensitive) == 0) return text;
        return v;
      }
      return m_ds->displayTextAt(index.row(), fi);
    }
    case Qt::EditRole:
      return CellEditValue(*m_ds, index.row(), fi);
    case Qt::CheckStateRole:
      if (ed != ColumnEditor::CheckBox) return QVariant();
      return m_ds->valueAt(index.row(), fi).toString().compare(c.checkedValue, Qt::CaseInsensitive) == 0
                 ? Qt::Checked
                 : Qt::Unchecked;
    case Qt::TextAlignmentRole:
      return CellAlignment(f.kind);
    case Qt::BackgroundRole:
      if (m_grid->isRowGrey(index.row())) return QColor(0xD8, 0xD8, 0xD8);
      return QVariant();
    default:
      return QVariant();
  }
}

bool GridModel::writeText(int row, int column, const QString& text) {
  const int fi = fieldOf(column);
  setProperty("refused", false);
  if (!m_ds || fi < 0 || !(flags(index(row, column)) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
    return false;
  QString err;
  try {
    if (m_ds->currentRow() != row) m_ds->setCurrentRow(row);
    if (m_ds->currentRow() != row) return false;
    if (m_ds->setText(fi, text, &err)) return true;
  } catch (const DbError& e) {
    err = e.text();
  }
  setProperty("refused", true);
  if (!err.isEmpty()) emit editRefused(err);
  return false;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid()) return false;
  const GridColumn& c = m_grid->column(index.column());
  if (role == Qt::CheckStateRole) {
    const bool on = value.toInt() == Qt::Checked;
    return writeText(index.row(), index.column(), on ? c.checkedValue : c.uncheckedValue);
  }
  if (role != Qt::EditRole) return false;
  return writeText(index.row(), index.column(), value.toString());
}

QVariant GridModel::headerData(int section, Qt::Orientation o, int role) const {
  if (role != Qt::DisplayRole) return QVariant();
  if (o == Qt::Vertical) return section + 1;
  return section >= 0 && section < m_grid->columnCount() ? QVariant(m_grid->columnTitle(section))
                                                         : QVariant();
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  const int fi = fieldOf(index.column());
  if (!m_ds || fi < 0) return Qt::NoItemFlags;
  Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (m_grid->isColumnEditable(index.column())) {
    const Field& f = m_ds->field(fi);
    fl |= effectiveEditor(m_grid->column(index.column()), &f) == ColumnEditor::CheckBox
              ? Qt::ItemIsUserCheckable
              : Qt::ItemIsEditable;
  }
  return fl;
}

void GridModel::columnsChanged() {
  beginResetModel();
  endResetModel();
}

// ---------------------------------------------------------------------------------------
// DataGrid

DataGrid::DataGrid(QWidget* parent) : QWidget(parent) {
  m_model = new GridModel(this);
  m_view = new GridView(this, this);
  m_frozenView = new GridView(this, m_view);
  m_footer = new GridFooter(this);
  auto* delegate = new GridDelegate(this);

  for (GridView* v : {m_view, m_frozenView}) {
    v->setHorizontalHeader(new GridHeader(this, v));
    v->setModel(m_model);
    v->setItemDelegate(delegate);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::DoubleClicked);
    v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    v->verticalHeader()->setVisible(false);
    v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 8);
    v->setTabKeyNavigation(true);
    v->setWordWrap(false);
    connect(v->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) {
      emit titleClicked(col);
      if (m_titleSorts) SortByColumn(dataSet(), this, col);
    });
  }
  m_frozenView->setSelectionModel(m_view->selectionModel());
  m_frozenView->setFocusPolicy(Qt::NoFocus);
  m_frozenView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_frozenView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_frozenView->setFrameShape(QFrame::NoFrame);
  m_frozenView->hide();
  connect(m_frozenView->verticalScrollBar(), &QAbstractSlider::valueChanged,
          m_view->verticalScrollBar(), &QAbstractSlider::setValue);
  connect(m_view->verticalScrollBar(), &QAbstractSlider::valueChanged,
          m_frozenView->verticalScrollBar(), &QAbstractSlider::setValue);
  connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this,
          [this](int logical, int, int size) {
            if (logical < m_frozen) m_frozenView->setColumnWidth(logical, size);
            layoutFrozen();
            m_footer->update();
          });
  connect(m_view->horizontalHeader(), &QHeaderView::geometriesChanged, this, [this] {
    layoutFrozen();
    m_footer->update();
  });
  connect(m_model, &GridModel::editRefused, this, &DataGrid::showRefusal);
  connect(m_model, &QAbstractItemModel::modelReset, this, [this] { m_footer->update(); });
  connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { m_footer->update(); });

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(m_view, 1);
  lay->addWidget(m_footer);
  m_footer->hide();
  setFocusProxy(m_view);
}

DataGrid::~DataGrid() {
  // The views go first: their last signals must not reach a half-destroyed grid.
  disconnect(m_currentLink);
  m_model->disconnect(this);
  delete m_view;
  m_view = nullptr;
}

QTableView* DataGrid::view() const { return m_view; }
QHeaderView* DataGrid::header() const { return m_view->horizontalHeader(); }
DataSet* DataGrid::dataSet() const { return m_model->dataSet(); }

void DataGrid::setDataSet(DataSet* ds) {
  disconnect(m_currentLink);
  if (!m_columnsExplicit) m_columns.clear();
  m_model->attach(ds);
  if (ds) {
    if (!m_columnsExplicit) buildColumnsFromFields();
    m_currentLink = connect(ds, &DataSet::currentChanged, this, &DataGrid::syncViewFromDataSet);
  }
  m_model->columnsChanged();
  applyColumns();
}

int DataGrid::columnIndex(const QString& field) const {
  for (int i = 0; i < m_columns.size(); ++i)
    if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void DataGrid::setColumns(const QList<GridColumn>& columns) {
  m_columns = columns;
  m_columnsExplicit = true;
  m_model->columnsChanged();
  applyColumns();
}

void DataGrid::buildColumnsFromFields() {
  DataSet* ds = dataSet();
  if (!ds) return;
  QList<GridColumn> cols;
  for (int i = 0; i < ds->fieldCount(); ++i) {
    const QString name = ds->field(i).name;
    const int known = columnIndex(name);
    if (known >= 0) {
      cols << m_columns[known];
    } else {
      GridColumn c;
      c.field = name;
      cols << c;
    }
  }
  m_columns = cols;
}

QString DataGrid::columnTitle(int i) const {
  if (i < 0 || i >= m_columns.size()) return QString();
  if (!m_columns[i].title.isEmpty()) return m_columns[i].title;
  const Field* f = columnField(i);
  return f ? f->displayLabel() : m_columns[i].field;
}

const Field* DataGrid::columnField(int i) const {
  DataSet* ds = dataSet();
  if (!ds || i < 0 || i >= m_columns.size()) return nullptr;
  const int fi = ds->fieldIndex(m_columns[i].field);
  return fi < 0 ? nullptr : &ds->field(fi);
}

bool DataGrid::isColumnEditable(int i) const {
  if (m_readOnly || i < 0 || i >= m_columns.size() || m_columns[i].readOnly) return false;
  const Field* f = columnField(i);
  return f && !f->readOnly && f->isData();
}

void DataGrid::applyColumns() {
  const QFontMetrics fm(m_view->font());
  const int charW = fm.horizontalAdvance(QLatin1Char('0'));
  for (int i = 0; i < m_columns.size(); ++i) {
    const GridColumn& c = m_columns[i];
    const Field* f = columnField(i);
    const bool shown = c.visible && (!f || f->visible);
    m_view->setColumnHidden(i, !shown);
    int w = c.width;
    if (w <= 0) {
      if (f && f->displayWidth > 0)
        w = f->displayWidth * charW + 10;
      else if (f && f->kind == FieldKind::Text && f->size > 0)
        w = qBound(6, f->size, 30) * charW + 10;
      else
        w = qMax(fm.horizontalAdvance(leafOf(columnTitle(i))) + 16, 10 * charW + 10);
    }
    m_view->setColumnWidth(i, w);
  }
  const bool two = static_cast<GridHeader*>(m_view->horizontalHeader())->twoLevel();
  const int hh = (fm.height() + 8) * (two ? 2 : 1);
  m_view->horizontalHeader()->setFixedHeight(hh);
  m_frozenView->horizontalHeader()->setFixedHeight(hh);
  m_view->horizontalHeader()->viewport()->update();
  setFrozenColumns(m_frozen);
  m_footer->update();
}

void DataGrid::setFrozenColumns(int n) {
  m_frozen = qBound(0, n, int(m_columns.size()));
  for (int i = 0; i < m_columns.size(); ++i) {
    m_frozenView->setColumnHidden(i, i >= m_frozen || m_view->isColumnHidden(i));
    if (i < m_frozen) m_frozenView->setColumnWidth(i, m_view->columnWidth(i));
  }
  m_frozenView->setVisible(m_frozen > 0);
  layoutFrozen();
  m_footer->update();
}

void DataGrid::layoutFrozen() {
  if (m_frozen <= 0) return;
  int w = 0;
  for (int i = 0; i < m_frozen; ++i)
    if (!m_view->isColumnHidden(i)) w += m_view->columnWidth(i);
  const int fw = m_view->frameWidth();
  m_frozenView->setGeometry(fw, fw, w, m_view->viewport()->height() +
                                           m_view->horizontalHeader()->height());
  m_frozenView->raise();
}

void DataGrid::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  layoutFrozen();
}

void DataGrid::updateFooter() { m_footer->update(); }

void DataGrid::setFooterVisible(bool on) { m_footer->setVisible(on); }
bool DataGrid::footerVisible() const { return !m_footer->isHidden(); }

void DataGrid::setFooterColor(const QColor& c) {
  m_footerColor = c;
  m_footer->update();
}

QString DataGrid::footerText(int column) const {
  if (column < 0 || column >= m_columns.size()) return QString();
  const GridColumn& c = m_columns[column];
  DataSet* ds = dataSet();
  switch (c.footer) {
    case FooterValue::None:
      return QString();
    case FooterValue::Text:
      return c.footerText;
    case FooterValue::Count:
      return QStringLiteral("合计(记录:%1)").arg(ds && ds->isOpen() ? ds->recordCount() : 0);
    case FooterValue::Sum: {
      const Field* f = columnField(column);
      if (!ds || !ds->isOpen() || !f) return QString();
      const QString mask = f->displayFormat.isEmpty() ? QStringLiteral("0.##") : f->displayFormat;
      return FormatNumberText(mask, ds->sum(f->name));
    }
  }
  return QString();
}

void DataGrid::setReadOnly(bool ro) {
  m_readOnly = ro;
  m_view->viewport()->update();
}

void DataGrid::setGreyRows(RowPredicate pred) {
  m_grey = std::move(pred);
  m_view->viewport()->update();
  m_frozenView->viewport()->update();
}

bool DataGrid::isRowGrey(int row) const {
  DataSet* ds = dataSet();
  return m_grey && ds && row >= 0 && row < ds->recordCount() && m_grey(ds->rowAt(row));
}

void DataGrid::triggerEllipsis(int column) {
  if (column < 0 || column >= m_columns.size()) return;
  if (effectiveEditor(m_columns[column], columnField(column)) != ColumnEditor::Ellipsis) return;
  if (!isColumnEditable(column)) return;
  // A running editor is closed without writing: the handler fills the row itself.
  m_view->cancelEdit();
  m_frozenView->cancelEdit();
  emit ellipsisClicked(column);
  if (m_ellipsis) m_ellipsis(*this, column);
}

bool DataGrid::isEditing() const { return m_view->isEditing() || m_frozenView->isEditing(); }

int DataGrid::currentRow() const { return m_view->currentIndex().row(); }
int DataGrid::currentColumn() const { return m_view->currentIndex().column(); }

void DataGrid::setCurrentCell(int row, int column) {
  m_view->setCurrentIndex(m_model->index(row, column));
}

bool DataGrid::moveToNextEditableCell() {
  const int rows = m_model->rowCount();
  const int cols = m_model->columnCount();
  if (rows == 0 || cols == 0) return false;
  // Visual order, so moved columns are walked as they are seen.
  QHeaderView* h = m_view->horizontalHeader();
  QList<int> editable;
  for (int v = 0; v < cols; ++v) {
    const int l = h->logicalIndex(v);
    if (!m_view->isColumnHidden(l) && isColumnEditable(l)) editable << l;
  }
  if (editable.isEmpty()) return false;
  const QModelIndex cur = m_view->currentIndex();
  const int r = cur.isValid() ? cur.row() : 0;
  const int curV = cur.isValid() ? h->visualIndex(cur.column()) : -1;
  for (int l : editable) {
    if (h->visualIndex(l) > curV) {
      m_view->setCurrentIndex(m_model->index(r, l));
      return true;
    }
  }
  if (r + 1 >= rows) {
    emit enterPastEnd();
    return false;
  }
  m_view->setCurrentIndex(m_model->index(r + 1, editable.first()));
  return true;
}

void DataGrid::syncCurrentFromView(const QModelIndex& cur) {
  DataSet* ds = dataSet();
  if (m_syncing || !ds || !cur.isValid() || ds->currentRow() == cur.row()) return;
  m_syncing = true;
  try {
    ds->setCurrentRow(cur.row());
  } catch (const DbError& e) {
    showRefusal(e.text());
  }
  if (ds->currentRow() != cur.row() && ds->currentRow() >= 0)
    m_view->setCurrentIndex(m_model->index(ds->currentRow(), cur.column()));
  m_syncing = false;
}

void DataGrid::syncViewFromDataSet(int row) {
  if (m_syncing) return;
  m_syncing = true;
  int col = currentColumn();
  if (col < 0)
    for (int i = 0; i < columnCount() && col < 0; ++i)
      if (!m_view->isColumnHidden(i)) col = i;
  if (row >= 0 && col >= 0) m_view->setCurrentIndex(m_model->index(row, col));
  m_footer->update();
  m_syncing = false;
}

void DataGrid::showRefusal(const QString& message) {
  emit editRefused(message);
  if (receivers(SIGNAL(editRefused(QString))) == 0) ShowBox(message, QStringLiteral("提示"),
                                                            MsgIcon::Warning);
}

}  // namespace jxc
