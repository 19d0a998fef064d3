/*
 * Decides what happens to a barcode typed into a goods row in two steps: a query for goods that
 * already have the same TM, then a lookup in a separate SQLite library file. The result tells the
 * caller whether the barcode has been dealt with, so a library step that cannot run or finds
 * nothing ends in false. The library is opened for a single lookup through a local Database
 * object.
 */
#include "master/BarcodeCheck.h"

#include <QFile>
#include <QHash>

#include "core/app/Connection.h"
#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/settings/IniFile.h"
#include "core/text/Gbk.h"
#include "master/Pinyin.h"

namespace jxc {

QString BarcodeLibraryFile() {
  const QString name = Pub_DefaultIni ? Pub_DefaultIni->ReadString(QStringLiteral("Public"),
                                                                   QStringLiteral("CodeBarStorage"),
                                                                   QStringLiteral("DB_Codebar.mdb"))
                                      : QStringLiteral("DB_Codebar.mdb");
  // A setting of blanks counts as empty and returns before a path is built; CheckBarcode then goes
  // without a library.
  if (name.trimmed().isEmpty()) return {};
  return AccountSetFilePath(name.trimmed());
}

bool CheckBarcode(DataSet& goods, const QString& table, const QString& barcode, QWidget* owner) {
  const QString t = CheckedTableName(table);
  const QString bm =
      goods.isOpen() && goods.currentRow() >= 0 ? goods.asString(QStringLiteral("BM")) : QString();
  // The BM is what tells the row's own stored record from another one with the same TM, so a row
  // without a code gets no question.
  if (!bm.isEmpty()) {
    const QueryResult r = DM().MainConnection.query(
        QStringLiteral("select top 1 BM,MC from ") + t + QStringLiteral(" where TM=?"), {barcode});
    if (!r.rows.isEmpty() && r.rows[0][0].toString() != bm) {
      const QString text = QStringLiteral("该条码已被[%1(%2)]使用，您确信输入正确吗?")
                               .arg(r.rows[0][1].toString(), r.rows[0][0].toString());
      if (!AskYesNo(text, QStringLiteral("提示："), owner)) return true;
    }
  }
  if (barcode.size() != 13) return false;
  const QString file = BarcodeLibraryFile();
  if (file.isEmpty() || !QFile::exists(file)) return false;
  Database library;
  QueryResult found;
  try {
    library.openSqlite(file, false);
    found = library.query(QStringLiteral("select * from CodeBar where TM=?"), {barcode});
  } catch (const DbError&) {
    return false;  // a library that cannot be read is skipped
  }
  if (found.rows.isEmpty() || !goods.isOpen() || goods.currentRow() < 0) return false;
  const QVariantList& row = found.rows.first();
  for (int c = 0; c < found.columns.size(); ++c) {
    const QString name = found.columns[c];
    // The code and the category follow the code rule of the goods window, never the library.
    if (name.compare(QLatin1String("BM"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("LB"), Qt::CaseInsensitive) == 0)
      continue;
    // Columns are matched by name; one that goods lacks, or whose field is not a data field, is
    // passed over. The values go into the current row and are not posted here.
    const int fi = goods.fieldIndex(name);
    if (fi < 0 || !goods.field(fi).isData()) continue;
    goods.setValue(fi, row[c]);
  }
  return true;
}

}  // namespace jxc
