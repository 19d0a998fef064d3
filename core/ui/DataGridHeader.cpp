/*
 * Paints the title row and the footer strip from the grid's column settings. Both take their
 * horizontal geometry from the header sections, so they follow column widths, hidden columns and
 * scrolling. A "|" in a visible title switches the header to two levels, where neighbouring
 * sections together form one group band. The footer paints the scrolling columns first and the
 * frozen ones over them.
 */
#include <QPainter>
#include <algorithm>

#include "core/ui/DataGridParts.h"

namespace jxc {

using namespace grid_detail;

namespace {

QFont footerFont() {
  QFont f;
  f.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"),
                 QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
  f.setPointSize(9);
  return f;
}

}  // namespace

GridHeader::GridHeader(DataGrid* grid, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), m_grid(grid) {
  // A header view created by hand is not clickable by default, and without this it would not
  // report clicks on titles.
  setSectionsClickable(true);
  setHighlightSections(false);
  setDefaultAlignment(Qt::AlignCenter);
}

// Hidden columns do not count, so hiding the last grouped column brings the header back to one
// level.
bool GridHeader::twoLevel() const {
  for (int i = 0; i < m_grid->columnCount(); ++i)
    if (!isSectionHidden(i) && m_grid->columnTitle(i).contains(QLatin1Char('|'))) return true;
  return false;
}

QSize GridHeader::sizeHint() const {
  QSize s = QHeaderView::sizeHint();
  // With a font height of 16 a line takes 24 pixels, and a two-level header 48.
  const int line = fontMetrics().height() + 8;
  s.setHeight(twoLevel() ? 2 * line : line);
  return s;
}

void GridHeader::paintSection(QPainter* p, const QRect& rect, int logical) const {
  if (!rect.isValid() || logical < 0 || logical >= m_grid->columnCount()) return;
  const GridColumn& c = m_grid->column(logical);
  const QString title = m_grid->columnTitle(logical);
  const QString group = groupOf(title);
  const bool two = twoLevel();
  // An odd height gives the spare pixel to the lower part: 49 splits into a band of 24 and a leaf
  // of 25.
  const int half = rect.height() / 2;

  QStyleOptionHeader opt;
  initStyleOption(&opt);
  opt.rect = rect;
  opt.section = logical;
  opt.text.clear();
  opt.textAlignment = Qt::AlignCenter;
  QRect leafRect = rect;
  p->save();
  // In a two-level header a column without a group keeps the full height for its title.
  if (two && !group.isEmpty()) {
    // The group band spans the neighbouring visible columns with the same group; every
    // section paints its slice of the one centred text.
    int first = logical, last = logical;
    // The walk follows the visual order, since sections may have been moved. Hidden sections are
    // skipped and do not end the band: "A|x", a hidden "B|y" and "A|z" share one band "A".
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
    // The band is laid out at full width but clipped to this section's top half. Three sections of
    // 100 pixels each centre the text in the same 300, so their slices join up.
    p->setClipRect(rect.intersected(QRect(rect.left(), rect.top(), rect.width(), half)));
    style()->drawControl(QStyle::CE_HeaderSection, &bandOpt, p, this);
    p->setPen(palette().color(QPalette::ButtonText));
    p->drawText(band.adjusted(2, 0, -2, 0), Qt::AlignCenter, group);
    // The leaf title lies below the band's clip and would not show if the clip stayed on.
    p->setClipping(false);
    leafRect = QRect(rect.left(), rect.top() + half, rect.width(), rect.height() - half);
  }
  opt.rect = leafRect;
  style()->drawControl(QStyle::CE_HeaderSection, &opt, p, this);
  QColor pen = c.titleColor.isValid() ? c.titleColor : palette().color(QPalette::ButtonText);
  p->setPen(pen);
  QRect textRect = leafRect.adjusted(3, 0, -3, 0);
  if (c.sortMarker != SortMarker::None) {
    const QString mark =
        c.sortMarker == SortMarker::Ascending ? QStringLiteral("▲") : QStringLiteral("▼");
    QFont small = p->font();
    small.setPointSizeF(small.pointSizeF() * 0.7);
    p->save();
    p->setFont(small);
    p->setPen(palette().color(QPalette::ButtonText));
    p->drawText(textRect, Qt::AlignRight | Qt::AlignVCenter, mark);
    p->restore();
    // The title gives up the marker's width plus one pixel, so a long title is elided before it
    // reaches the marker.
    textRect.adjust(0, 0, -QFontMetrics(small).horizontalAdvance(mark) - 1, 0);
  }
  const Field* f = m_grid->columnField(logical);
  const Qt::Alignment align =
      f && isNumberKind(f->kind) ? (Qt::AlignRight | Qt::AlignVCenter) : Qt::AlignCenter;
  p->drawText(textRect, align,
              fontMetrics().elidedText(leafOf(title), Qt::ElideRight, textRect.width()));
  p->restore();
}

GridFooter::GridFooter(DataGrid* grid) : QWidget(grid), m_grid(grid) {
  setFont(footerFont());
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}
QSize GridFooter::sizeHint() const {
  // A footer text of several lines ("合计\n余款") makes the footer as many rows high.
  int rows = 1;
  for (int i = 0; i < m_grid->columnCount(); ++i)
    rows = std::max(rows, int(m_grid->column(i).footerText.count(QLatin1Char('\n'))) + 1);
  // With a font height of 14, a text of two lines gives 14 * 2 + 8 = 36 pixels. Hidden columns'
  // texts count as well.
  return QSize(100, fontMetrics().height() * rows + 8);
}

void GridFooter::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor bg =
      m_grid->m_footerColor.isValid() ? m_grid->m_footerColor : palette().color(QPalette::Button);
  p.fillRect(rect(), bg);
  const QColor line = palette().color(QPalette::Mid);
  auto paintColumns = [&](QTableView* v, bool frozenPart) {
    QHeaderView* h = v->horizontalHeader();
    // Both positions are mapped to the grid, the common parent, to express the viewport's left
    // edge in footer coordinates.
    const int ox = v->mapTo(m_grid, QPoint(0, 0)).x() - mapTo(m_grid, QPoint(0, 0)).x() +
                   v->viewport()->geometry().left();
    for (int i = 0; i < m_grid->columnCount(); ++i) {
      if (h->isSectionHidden(i)) continue;
      if (frozenPart != (i < m_grid->m_frozen)) continue;
      // Frozen columns use the plain section position, which ignores scrolling; the others use the
      // viewport position, which moves with it.
      const int x = ox + (frozenPart ? h->sectionPosition(i) : h->sectionViewportPosition(i));
      const QRect r(x, 0, h->sectionSize(i), height());
      if (r.right() < 0 || r.left() > width()) continue;
      // Covers whatever the scrolling columns have painted beneath the frozen part, including
      // texts that ran over.
      if (frozenPart) p.fillRect(r, bg);
      p.setPen(line);
      p.drawLine(r.topRight(), r.bottomRight());
      const QString text = m_grid->footerText(i);
      if (text.isEmpty()) continue;
      const Field* f = m_grid->columnField(i);
      // Sums are right-aligned, as are other footers of number fields; a count stays left even
      // over a number field.
      const bool right =
          m_grid->column(i).footer == FooterValue::Sum ||
          (f && isNumberKind(f->kind) && m_grid->column(i).footer != FooterValue::Count);
      p.setPen(palette().color(QPalette::ButtonText));
      // A count text may run over its neighbours when they show nothing.
      QRect tr = r.adjusted(3, 0, -3, 0);
      if (!right) tr.setRight(width());
      p.drawText(tr, (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, text);
    }
  };
  // The frozen pass must come second, because its fill hides scrolled columns lying under it.
  paintColumns(m_grid->m_view, false);
  if (m_grid->m_frozen > 0) paintColumns(m_grid->m_frozenView, true);
  p.setPen(line);
  // Drawn last, since the frozen columns' fill starts at the top edge and would erase the line.
  p.drawLine(rect().topLeft(), rect().topRight());
}

}  // namespace jxc
