/*
 * Loads one operator's saved column layout for a grid and builds it from the columns passed in
 * when nothing is saved yet. A later call refreshes the widths only, so the stored titles, order
 * and visibility win over those of the grid.
 */
#include "core/app/ColumnSetupRows.h"

#include "core/base/LoginState.h"
#include "core/db/DataSet.h"

namespace jxc {

void OpenColumnSetupRows(DataSet& gs, DataSet& ls, const QString& key,
                         const QList<ShownColumn>& columns, int frozenColumns) {
  gs.open(QStringLiteral("select * from GG_TB_GS where CZYBM=? and BBName=? order by XH"),
          {Pub_CZYBM, key});
  if (gs.isEmpty()) {
    for (int i = 0; i < columns.size(); ++i) {
      gs.append();
      gs.setValue(QStringLiteral("CZYBM"), Pub_CZYBM);
      gs.setValue(QStringLiteral("BBName"), key);
      gs.setValue(QStringLiteral("XH"), i);
      gs.setValue(QStringLiteral("DisplayName_Old"), columns[i].title);
      gs.setValue(QStringLiteral("DisplayWidth"), columns[i].width);
      gs.setValue(QStringLiteral("AllowDisplay"),
                  columns[i].hidden ? QStringLiteral("F") : QStringLiteral("T"));
      gs.post();
    }
  } else {
    int i = 0;
    // Rows pair with columns by position in XH order, not by title; rows beyond the last column
    // keep their width, and extra columns get no row.
    for (gs.first(); !gs.eof() && i < columns.size(); gs.next(), ++i) {
      gs.setValue(QStringLiteral("DisplayWidth"), columns[i].width);
      gs.post();
    }
  }
  gs.first();
  ls.open(QStringLiteral("select * from GG_TB_LS where CZYBM=? and BBName=?"), {Pub_CZYBM, key});
  if (ls.isEmpty()) {
    ls.append();
    ls.setValue(QStringLiteral("CZYBM"), Pub_CZYBM);
    ls.setValue(QStringLiteral("BBName"), key);
    ls.setValue(QStringLiteral("LS"), frozenColumns);
    ls.post();
  }
}

}  // namespace jxc
