#pragma once
// Sizing windows to the available screen area and to their content: a window asks for
// the size it would like, gets at most what the screen (less the window manager's caption
// and borders) can show, and is centred there.
#include <QSize>

class QWidget;
class QTableView;

namespace jxc {

// The area a window of the application may take on the screen of w (its parent's screen,
// else the primary one), less room for the caption bar and borders.
QSize AvailableWindowSize(const QWidget* w);
// Resizes w to wanted, bounded by AvailableWindowSize, and centres a top-level window on
// its screen's available area.
void FitWindowToScreen(QWidget* w, const QSize& wanted);
// The width a table view needs to show all its visible columns without a horizontal
// scroll bar: the columns, the row header, the frame and a vertical scroll bar.
int TableContentWidth(const QTableView* view);

}  // namespace jxc
