#include "master/PinyinTableList.h"

#include "master/MasterLists.h"
#include "master/Pinyin.h"

namespace jxc {

PinyinTableList::PinyinTableList(QWidget* owner)
    : CodeTableList(QStringLiteral("GG_HZ"), QStringLiteral("select  *  from GG_HZ  order by HZ"),
                    QStringLiteral("HZ"), owner, {}) {}

// A row without its character would reach the table's key as nothing: said in the
// system's words before the database refuses it in its own.
QString PinyinTableList::rowMessage(const DataSet& d) const {
  if (d.asString(QStringLiteral("HZ")).trimmed().isEmpty())
    return MissingFieldMessage(QStringLiteral("汉字"));
  return QString();
}

bool PinyinTableList::save() {
  const bool saved = CodeTableList::save();
  if (saved) ForgetPinyinTable();
  return saved;
}

}  // namespace jxc
