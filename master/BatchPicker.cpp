/*
 * Loads the lots of one goods in one warehouse and hands the lot of the current row on as a
 * BatchChoice. The open method also sets the captions and formats, and choose reads only what it
 * loaded, so choose answers false until open has run and found a row.
 */
#include "master/BatchPicker.h"

#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/text/DateText.h"

namespace jxc {

BatchPicker::BatchPicker() : query(&DM().MainConnection) {}

void BatchPicker::open(const QString& warehouse, const QString& goods) {
  query.close();
  query.open(QStringLiteral("select PH,SCRQ,BZQZ,KCSL,CBJJ from KC_KCDTB where CKBM=?\n"
                            "and SPBM=? and KCSL>0 order by PH asc"),
             {warehouse, goods});
  struct Column {
    const char* name;
    const char* label;
  };
  for (const Column& c :
       {Column{"PH", "批号"}, Column{"SCRQ", "生产日期"}, Column{"BZQZ", "保质期至"},
        Column{"KCSL", "数量"}, Column{"CBJJ", "成本均价"}}) {
    Field& f = query.field(QString::fromLatin1(c.name));
    f.label = QString::fromUtf8(c.label);
  }
  query.field(QStringLiteral("SCRQ")).displayFormat = QStringLiteral("yyyy'/'mm'/'dd");
  query.field(QStringLiteral("BZQZ")).displayFormat = QStringLiteral("yyyy'/'mm'/'dd");
  query.field(QStringLiteral("KCSL")).displayFormat = QStringLiteral("0.00");
  // Hidden from view but still selected, because choose passes the cost price on with the lot.
  query.field(QStringLiteral("CBJJ")).visible = false;
  query.first();
}

bool BatchPicker::choose(BatchChoice& batch) const {
  if (!query.isOpen() || query.currentRow() < 0) return false;
  const QString ph = query.asString(QStringLiteral("PH"));
  // A lot without a number cannot be taken; batch is still untouched at this point.
  if (ph.isEmpty()) return false;
  // A missing date becomes an empty text, and a time of day is dropped: 2024-03-05 10:30 gives
  // "2024-03-05".
  auto dateText = [this](const char* field) {
    const QDateTime d = query.asDateTime(QString::fromLatin1(field));
    return d.isValid() ? d.date().toString(QStringLiteral("yyyy-MM-dd")) : QString();
  };
  batch.PH = ph;
  batch.SCRQ = dateText("SCRQ");
  batch.BZQZ = dateText("BZQZ");
  batch.CBJJ = query.asDouble(QStringLiteral("CBJJ"));
  return true;
}

}  // namespace jxc
