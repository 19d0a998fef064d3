#pragma once
// The stored column layout of a grid for the operator (GG_TB_GS: one row per column,
// GG_TB_LS: the frozen-column count), as the column set-up dialog edits it.
#include <QList>
#include <QString>

namespace jxc {

class DataSet;

struct ShownColumn {
  QString title;
  int width = 0;
  bool hidden = false;
};

// Opens the rows of layout Key for Pub_CZYBM into Gs and Ls. The first time they are made
// from the grid as it is shown (columns in order, AllowDisplay "T"/"F"); after that the
// widths follow the grid as it is now. Both datasets are left on their first row, with
// their changes pending. Throws DbError.
void OpenColumnSetupRows(DataSet& gs, DataSet& ls, const QString& key,
                         const QList<ShownColumn>& columns, int frozenColumns);

}  // namespace jxc
