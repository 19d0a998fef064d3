/*
 * Fills a caller's dataset from a worksheet, guided by a table that pairs each importable field
 * with a sheet heading. The constructor loads or builds that table, openFile or run reads the
 * sheet, and run turns the pairs into a field per sheet column before it appends anything. m_file,
 * m_sheet, m_loaded and m_next belong together: reading a file sets m_next back to 0, while a
 * failed import leaves it on the row that failed. Rows are only posted to the target here; writing
 * them to the database is left to the caller.
 */
#include "master/DataImport.h"

#include <QFileInfo>

#include "core/app/DMForm.h"
#include "core/base/BusyCursor.h"
#include "core/base/FlagGuard.h"
#include "core/base/Messages.h"
#include "core/db/Transaction.h"

namespace jxc {

namespace {
const QString kTitle = QStringLiteral("提示：");
const QString kSheet = QStringLiteral("Sheet1");
}  // namespace

DataImport::DataImport(DataSet& target, const QString& key, const QList<ImportColumn>& columns,
                       QWidget* owner)
    : mapping(&DM().MainConnection),
      m_target(target),
      m_key(key),
      m_owner(owner),
      m_columns(columns) {
  // The before-insert answer is m_building, which is true only while the constructor builds the
  // map, so later edits cannot add rows to it.
  mapping.setBeforeInsert([this](DataSet&) { return m_building; });
  // The tick follows the heading: filling BL sets XZ to T and clearing it sets F. run takes a row
  // only when it is ticked and has a heading.
  mapping.setOnChange(QStringLiteral("BL"), [](DataSet& d, const QString&) {
    d.setValue(QStringLiteral("XZ"), d.asString(QStringLiteral("BL")).isEmpty()
                                         ? QStringLiteral("F")
                                         : QStringLiteral("T"));
  });
  mapping.open(QStringLiteral("select * from GG_IMPORT where BBName=? order by XH"), {key});
  const struct {
    const char* field;
    const char* label;
    bool readOnly;
    bool visible;
  } fields[] = {{"BBName", "", true, false},
                {"XH", "序号", true, true},
                {"ZD", "", true, false},
                {"ZDMC", "导入项目", true, true},
                {"BL", "数据源文件表栏", false, true},
                {"XZ", "选择", false, true}};
  for (const auto& f : fields) {
    const int i = mapping.fieldIndex(QString::fromLatin1(f.field));
    if (i < 0) continue;
    mapping.field(i).label = QString::fromUtf8(f.label);
    mapping.field(i).readOnly = f.readOnly;
    mapping.field(i).visible = f.visible;
  }
  // No rows are stored for this key yet, so each caller column gets one, numbered from 1, unticked
  // and without a heading. They stay local until saveMapping writes them.
  if (mapping.isEmpty()) {
    FlagGuard buildingGuard(m_building, true);
    int xh = 0;
    for (const ImportColumn& c : m_columns) {
      mapping.append();
      mapping.setValue(QStringLiteral("BBName"), key);
      mapping.setValue(QStringLiteral("XH"), ++xh);
      mapping.setValue(QStringLiteral("ZD"), c.field);
      mapping.setValue(QStringLiteral("ZDMC"), c.title);
      mapping.setValue(QStringLiteral("XZ"), QStringLiteral("F"));
      mapping.post();
    }
    buildingGuard.restore();
    mapping.first();
  }
}

const QString& DataImport::RuleText() {
  static const QString text = QStringLiteral(
      "[数据源文件]必须是Excel文件，它的第1个工作表的表名是[Sheet1]；该工作表中第1行是表栏，"
      "第2行开始是数据，数据行中不能有空行。在点击[导入]前，务必先关闭[数据源文件]，"
      "否则不能成功导入。");
  return text;
}

bool DataImport::refuse(const QString& text) {
  ShowWarning(text, kTitle, m_owner);
  return false;
}

bool DataImport::openFile(const QString& path) {
  // The path is kept even when the file is refused. As m_loaded is then false, a later run with
  // that path reads the file again.
  m_file = path;
  m_loaded = false;  // a state, not a guard: stays false when the file is refused
  m_sheet = SheetData();
  m_next = 0;
  if (!QFileInfo::exists(path)) return refuse(QStringLiteral("[数据源文件]不存在！"));
  QString error;
  SheetData data;
  {
    BusyCursor busy;
    if (!ReadWorksheet(path, kSheet, &data, &error))
      return refuse(QStringLiteral("打开数据源文件失败！\r\r失败原因：") + error +
                    QStringLiteral("\r\r") + QStringLiteral("解决方法：请先关闭[") + path +
                    QStringLiteral("]，然后再尝试导入!"));
  }
  if (data.columns.isEmpty()) return refuse(QStringLiteral("[数据源文件]无数据！"));
  m_sheet = std::move(data);
  m_loaded = true;
  return true;
}

void DataImport::choice(bool on) {
  if (!mapping.isOpen() || mapping.isEmpty()) return;
  // An edit still open in the current row is posted before the cursor moves through the rows.
  mapping.post();
  // Going from the last row up leaves the cursor on the first one. Rows without a heading are
  // ticked too, but run passes over them.
  for (int row = mapping.recordCount() - 1; row >= 0; --row) {
    mapping.setCurrentRow(row);
    mapping.setValue(QStringLiteral("XZ"), on ? QStringLiteral("T") : QStringLiteral("F"));
    mapping.post();
  }
}

bool DataImport::saveMapping() {
  try {
    mapping.post();
    Transaction tx(DM().MainConnection);
    mapping.applyUpdates(QStringLiteral("GG_IMPORT"), QStringLiteral("BBName;XH"));
    tx.commit();
    // The local changes are marked as stored only after the database commit, so a failed save
    // leaves them pending for another try.
    mapping.commitUpdates();
  } catch (const DbError& e) {
    ShowBoxWithReason(m_owner, QStringLiteral("保存失败！"), e.text(), kTitle);
    return false;
  }
  ShowBox(m_owner, QStringLiteral("保存成功！"), kTitle);
  return true;
}

void DataImport::clearMapping() {
  if (!mapping.isOpen()) return;
  // The open edit is dropped first, then rows go one by one. Once saveMapping has stored the
  // deletions, the next DataImport for this key finds nothing and builds a new map.
  mapping.cancel();
  mapping.first();
  while (!mapping.isEmpty()) mapping.deleteRecord();
}

bool DataImport::run(const QString& file) {
  // An empty path with a sheet loaded uses that sheet, and the path read last is not read again,
  // so m_next keeps its place.
  if (!m_loaded || (!file.isEmpty() && file != m_file)) {
    if (file.isEmpty()) return refuse(QStringLiteral("请先选择[数据源文件]！"));
    // A path typed into the box is read here, whole, before anything is appended.
    SheetData data;
    QString error;
    if (!QFileInfo::exists(file)) error = QStringLiteral("[数据源文件]不存在！");
    // A missing file has already set the error, so the reader is not called for it. On failure the
    // sheet held before and its m_next stay as they were.
    if (!error.isEmpty() || !ReadWorksheet(file, kSheet, &data, &error)) {
      ShowBoxWithReason(m_owner, QStringLiteral("导入失败！"), error, kTitle);
      return false;
    }
    m_file = file;
    m_sheet = std::move(data);
    m_loaded = true;
    m_next = 0;
  }
  if (!AskYesNo(QStringLiteral("您确信要导入数据吗?"), kTitle, m_owner)) return false;

  // One slot per sheet column: the field it feeds.
  QStringList feeds(m_sheet.columns.size());
  int mapped = 0;
  try {
    mapping.post();
  } catch (const DbError& e) {
    ShowBoxWithReason(m_owner, QStringLiteral("导入失败！"), e.text(), kTitle);
    return false;
  }
  for (int row = 0; row < mapping.recordCount(); ++row) {
    const DataRow r = mapping.rowAt(row);
    const QString source = r.asString(QStringLiteral("BL"));
    if (r.asString(QStringLiteral("XZ")) != QLatin1String("T") || source.isEmpty()) continue;
    const int col = m_sheet.columnIndex(source);
    if (col < 0) {
      // The message speaks of the current row, so the cursor is put on the row that failed.
      mapping.setCurrentRow(row);
      return refuse(QStringLiteral("当前行的[数据源文件表栏]在[数据源文件]中不存在！"));
    }
    const QString field = r.asString(QStringLiteral("ZD"));
    bool allowed = false;
    for (const ImportColumn& c : m_columns)
      if (c.field.compare(field, Qt::CaseInsensitive) == 0) allowed = true;
    if (!allowed) {
      mapping.setCurrentRow(row);
      return refuse(QStringLiteral("当前行的[导入项目]不能修改，不能导入！"));
    }
    feeds[col] = field;
    ++mapped;
  }
  if (mapped == 0) return refuse(QStringLiteral("请先设置[数据源文件表栏]，然后再导入！"));

  try {
    BusyCursor busy;
    DataSet::DisableControls quiet(m_target);
    m_target.post();
    // The counter is a member so that a rerun after a failure starts at the failed row and does
    // not append the posted ones twice. After a full import it equals the row count, and the same
    // sheet yields nothing more until it is read again.
    for (; m_next < m_sheet.rows.size(); ++m_next) {
      const QVariantList& cells = m_sheet.rows[m_next];
      m_target.append();
      // The target's own rules may refuse the new row; the state shows whether it was really
      // opened.
      if (m_target.state() != DataSetState::Insert)
        throw DbError(DbErrorKind::Other, QStringLiteral("不能新增记录"));
      try {
        // A row shorter than the heading gives an invalid QVariant for its absent cells, because
        // value() checks the range.
        for (int c = 0; c < feeds.size(); ++c)
          if (!feeds[c].isEmpty()) m_target.setValue(feeds[c], cells.value(c));
        if (!m_target.post())
          throw DbError(DbErrorKind::Other,
                        QStringLiteral("第%1行数据没有通过检查").arg(m_next + 2));
      } catch (...) {
        // The half-filled row is removed before the error goes on to the outer handlers, which
        // show it.
        if (m_target.state() == DataSetState::Insert) m_target.cancel();
        throw;
      }
    }
  } catch (const DbError& e) {
    ShowBoxWithReason(m_owner, QStringLiteral("导入失败！"), e.text(), kTitle);
    return false;
  } catch (const std::exception& e) {
    ShowBoxWithReason(m_owner, QStringLiteral("导入失败！"), QString::fromUtf8(e.what()), kTitle);
    return false;
  }
  ShowBox(m_owner, QStringLiteral("导入成功！"), kTitle);
  return true;
}

}  // namespace jxc
