/*
 * Bounds a window's size by its screen, centres it there, and measures the width a table needs so
 * that callers can ask for a fitting size.
 */
#include "core/ui/ScreenFit.h"

#include <QApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QWidget>

namespace jxc {

namespace {

// Caption bar and borders of a window-manager frame; Qt knows them only once shown.
constexpr int kFrameWidth = 8;
constexpr int kFrameHeight = 36;

// The parent's screen comes first, so a dialog opens where its owner is. The result can be null
// when there is no screen.
QScreen* screenOf(const QWidget* w) {
  if (w && w->parentWidget()) return w->parentWidget()->window()->screen();
  if (w && w->screen()) return w->screen();
  return QApplication::primaryScreen();
}

}  // namespace

QSize AvailableWindowSize(const QWidget* w) {
  QScreen* s = screenOf(w);
  if (!s) return QSize(1024, 700);
  const QSize area = s->availableGeometry().size();
  return QSize(area.width() - kFrameWidth, area.height() - kFrameHeight);
}

void FitWindowToScreen(QWidget* w, const QSize& wanted) {
  if (!w) return;
  const QSize room = AvailableWindowSize(w);
  const QSize size(qMin(wanted.width(), room.width()), qMin(wanted.height(), room.height()));
  w->resize(size);
  // A child widget is only resized; its position belongs to its parent.
  if (!w->isWindow()) return;
  if (QScreen* s = screenOf(w)) {
    const QRect area = s->availableGeometry();
    // On an area of 1920 x 1040 at 0,0 a window of 800 x 600 goes to x = (1920 - 800 - 8) / 2 =
    // 556 and y = (1040 - 600 - 36) / 2 = 202.
    w->move(area.x() + (area.width() - size.width() - kFrameWidth) / 2,
            area.y() + (area.height() - size.height() - kFrameHeight) / 2);
  }
}

int TableContentWidth(const QTableView* view) {
  if (!view) return 0;
  int width = 0;
  const int columns = view->model() ? view->model()->columnCount() : 0;
  for (int c = 0; c < columns; ++c)
    if (!view->isColumnHidden(c)) width += view->columnWidth(c);
  if (view->verticalHeader()->isVisible()) width += view->verticalHeader()->sizeHint().width();
  // Scroll bar room is counted even while no bar is shown.
  width += 2 * view->frameWidth() + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
  return width;
}

}  // namespace jxc
