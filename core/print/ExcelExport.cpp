/*
 * Turns a dataset or an item model into an .xlsx workbook. Both sources are wrapped as an
 * ExportTable, which TCovExcel reads row by row and streams through libxlsxwriter into a ".part"
 * file that takes the target's name at the end. The ExportToExcel functions ask for a file name
 * and pass it to ExportToExcelFile, which prepares the source and calls runExport for the cursor,
 * the writing and the failure message. A source must stay alive and unchanged while its table is
 * in use, because cell values are fetched on demand.
 */
#include "core/print/ExcelExport.h"

#include <xlsxwriter.h>

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include "core/base/BusyCursor.h"
#include "core/base/Messages.h"
#include "core/db/DataSet.h"
#include "core/db/DataSetModel.h"
#include "core/db/ValueType.h"
#include "core/text/DateText.h"
#include "core/text/Rounding.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridServices.h"

namespace jxc {

namespace {

// The limits of an Excel worksheet and cell. The row limit includes the title and label rows; the
// character limit is compared with UTF-16 units.
constexpr int kMaxExcelRows = 1048576;
constexpr int kMaxCellChars = 32767;

// Fixes the visible columns when constructed but reads rows live from the dataset, which it does
// not own. m_fields maps export columns to field indexes: with field 1 of three hidden it holds 0
// and 2, so export column 1 reads field 2.
class DataSetTable : public ExportTable {
 public:
  explicit DataSetTable(const DataSet* ds) : m_ds(ds) {
    for (int i = 0; i < ds->fieldCount(); ++i) {
      const Field& f = ds->field(i);
      if (!f.visible) continue;
      ExportColumn c;
      c.label = f.displayLabel();
      c.displayWidth = f.displayWidth;
      switch (f.kind) {
        case FieldKind::Integer:
          c.kind = ExportKind::Integer;
          break;
        case FieldKind::Number:
          c.kind = ExportKind::Float;
          break;
        case FieldKind::DateTime:
          c.kind = f.tag != 0 ? ExportKind::DateTime : ExportKind::Date;
          break;
        default:
          c.kind = ExportKind::Text;
      }
      m_cols.push_back(c);
      m_fields.push_back(i);
    }
  }
  const std::vector<ExportColumn>& columns() const override { return m_cols; }
  int rowCount() const override { return m_ds->recordCount(); }
  QVariant value(int row, int column) const override {
    return m_ds->valueAt(row, m_fields[size_t(column)]);
  }
  QString text(int row, int column) const override {
    return m_ds->displayTextAt(row, m_fields[size_t(column)]);
  }

 private:
  const DataSet* m_ds;
  std::vector<ExportColumn> m_cols;
  std::vector<int> m_fields;
};

// Booleans, bytes and other types have no number format of their own, so they become Text and are
// exported as the view displays them.
ExportKind kindOfValue(const QVariant& v) {
  switch (ValueTypeOf(v)) {
    case ValueType::Integer:
      return ExportKind::Integer;
    case ValueType::Float:
      return ExportKind::Float;
    case ValueType::Date:
      return ExportKind::Date;
    case ValueType::DateTime:
      return ExportKind::DateTime;
    case ValueType::Time:
      return ExportKind::Time;
    case ValueType::Bool:
    case ValueType::Bytes:
    case ValueType::Other:
      break;
  }
  return ExportKind::Text;
}

// Reads values through the edit role, so that numbers and dates reach the workbook typed, and
// takes the display role for texts.
class ModelTable : public ExportTable {
 public:
  ModelTable(const QAbstractItemModel* m, const std::vector<ExportKind>& kinds) : m_model(m) {
    for (int c = 0; c < m->columnCount(); ++c) {
      ExportColumn col;
      col.label = m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
      if (size_t(c) < kinds.size()) {
        col.kind = kinds[size_t(c)];
      } else {
        // Empty cells say nothing about the type and are skipped. A column without a value in it
        // stays Text; a later value that does not fit the kind found here is written as text by
        // ExportDataSet.
        for (int r = 0; r < m->rowCount(); ++r) {
          const QVariant v = m->index(r, c).data(Qt::EditRole);
          if (v.isValid() && !v.isNull() &&
              !(v.typeId() == QMetaType::QString && v.toString().isEmpty())) {
            col.kind = kindOfValue(v);
            break;
          }
        }
      }
      m_cols.push_back(col);
    }
  }
  const std::vector<ExportColumn>& columns() const override { return m_cols; }
  int rowCount() const override { return m_model->rowCount(); }
  QVariant value(int row, int column) const override {
    return m_model->index(row, column).data(Qt::EditRole);
  }
  QString text(int row, int column) const override {
    return m_model->index(row, column).data(Qt::DisplayRole).toString();
  }

 private:
  const QAbstractItemModel* m_model;
  std::vector<ExportColumn> m_cols;
};

// Width of a text in Excel's character units: a Chinese character counts two.
int textWidth(const QString& s) {
  // "单价A" gives 2 + 2 + 1 = 5. The loop counts UTF-16 units, so a character stored as a surrogate
  // pair adds 4.
  int w = 0;
  for (const QChar c : s) w += c.unicode() >= 0x2e80 ? 2 : 1;
  return w;
}

// Excel's day serial (1900 system) of a date-time; false before 1900-03-01.
bool excelSerial(const QDateTime& dt, double* out) {
  // Excel's calendar has a 1900-02-29 that never existed. Counting from 1899-12-30 makes up for it
  // from 1900-03-01 on, which is day 61, and noon of that day is 61.5. Earlier dates would come
  // out one day off, so they are refused.
  static const QDate base(1899, 12, 30);
  if (dt.date() < QDate(1900, 3, 1)) return false;
  const QTime t = dt.time();
  *out = double(base.daysTo(dt.date())) + (t.msecsSinceStartOfDay() / 86400000.0);
  return true;
}

bool isHexDigit(QChar c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// True when Text holds "_x" + four hexadecimal digits + "_" at Pos: the workbook format's
// escape of one character, which every reader decodes.
bool escapeAt(const QString& text, int pos) {
  // The length test comes first because the index tests after it reach up to pos + 6.
  if (pos + 7 > text.size() || text[pos] != u'_' || text[pos + 1] != u'x' || text[pos + 6] != u'_')
    return false;
  for (int k = pos + 2; k < pos + 6; ++k)
    if (!isHexDigit(text[k])) return false;
  return true;
}

// A text as the workbook stores it. A literal escape-like sequence keeps its characters:
// its leading "_" is itself written escaped ("_x005F_"), also where sequences overlap
// ("_x0041_x0042_"), so a reader gets the text back as it was. Cut to what a cell holds.
QByteArray utf8Cell(const QString& s) {
  static const QString kEscapedUnderscore = QStringLiteral("_x005F_");
  QString out;
  out.reserve(s.size());
  for (int i = 0; i < s.size(); ++i) {
    // Only the leading underscore is replaced and the rest follows as ordinary characters:
    // "_x0041_" is stored as "_x005F_x0041_".
    const bool escape = escapeAt(s, i);
    const int need = escape ? int(kEscapedUnderscore.size()) : s[i].isHighSurrogate() ? 2 : 1;
    // Escapes and surrogate pairs are taken whole or not at all, since half of one would be read
    // back as different text. The added escape characters count towards the limit too, because
    // libxlsxwriter refuses a longer string and the export would then fail.
    if (out.size() + need > kMaxCellChars) break;
    if (escape) {
      out += kEscapedUnderscore;
    } else {
      out += s[i];
      if (need == 2 && i + 1 < s.size()) out += s[++i];
    }
  }
  return out.toUtf8();
}

QString xlsxError(lxw_error e) { return QString::fromUtf8(lxw_strerror(e)); }

// The busy cursor while the rows are written, with the dataset's controls held still; the
// controls come back before the cursor goes.
struct CursorAndControls {
  std::unique_ptr<DataSet::DisableControls> controls;
  BusyCursor cursor;
  explicit CursorAndControls(DataSet* ds) {
    if (ds) controls = std::make_unique<DataSet::DisableControls>(*ds);
  }
  // Members are destroyed in reverse order, which would end the cursor first; the explicit reset
  // frees the controls before it.
  ~CursorAndControls() { controls.reset(); }
};

// The inner block ends the guard before the dataset moves to its first record and before a message
// appears, so the controls follow the move and the message is shown without the busy cursor.
bool runExport(DataSet* ds, const ExportTable& table, const QString& fileName, const QString& title,
               const QString& fontName, int fontSize) {
  QString why;
  {
    CursorAndControls guard(ds);
    TCovExcel x;
    x.FileName = fileName;
    x.Table = &table;
    x.Title = title;
    x.TitleFont = QFont(fontName, fontSize > 0 ? fontSize : 18);
    if (!x.ExportDataSet()) why = x.lastError();
  }
  if (ds && ds->recordCount() > 0) ds->first();
  // A null string means success, so each failure path of ExportDataSet has to set a text.
  if (!why.isNull()) {
    ShowFailure(QStringLiteral("导出"), why);
    return false;
  }
  return true;
}

// A function-local static exists from its first use on, so the hook can be set at any point of
// program start.
ExcelFileHook& fileHook() {
  static ExcelFileHook hook;
  return hook;
}

QString askFile(const QString& title, QWidget* parent) {
  QString proposed = title;
  // A slash in the title would be taken for a folder: "进货/退货" is proposed as "进货_退货".
  proposed.replace(u'/', u'_').replace(u'\\', u'_');
  // A hook that returns nothing ends as an empty name, which the callers treat like a cancelled
  // dialog.
  if (fileHook()) return fileHook()(proposed).value_or(QString());
  QFileDialog dlg(parent, QStringLiteral("另存为"), proposed,
                  QStringLiteral("Excel 文件 (*.xlsx)"));
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setDefaultSuffix(QStringLiteral("xlsx"));
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
  return dlg.selectedFiles().first();
}

}  // namespace

void SetExcelFileHook(ExcelFileHook hook) { fileHook() = std::move(hook); }

std::unique_ptr<ExportTable> DataSetExportTable(const DataSet* ds) {
  return std::make_unique<DataSetTable>(ds);
}

std::unique_ptr<ExportTable> ModelExportTable(const QAbstractItemModel* model,
                                              const std::vector<ExportKind>& kinds) {
  // Kinds given by the caller rule out the shortcut, because DataSetTable takes its kinds from the
  // fields.
  if (const auto* dm = qobject_cast<const DataSetModel*>(model);
      dm && dm->dataSet() && kinds.empty())
    return std::make_unique<DataSetTable>(dm->dataSet());
  return std::make_unique<ModelTable>(model, kinds);
}

QString ExcelNumberFormat(ExportKind kind) {
  switch (kind) {
    case ExportKind::Date:
      return QStringLiteral("yyyy-mm-dd");
    case ExportKind::DateTime:
      return QStringLiteral("yyyy-mm-dd hh:mm:ss");
    case ExportKind::Time:
      return QStringLiteral("hh:mm:ss");
    case ExportKind::Float:
      return QStringLiteral("0.00");
    // In Excel's format language an underscore leaves the width of the next character free, here a
    // space, so the trailing space belongs to the format.
    case ExportKind::Integer:
      return QStringLiteral("0_ ");
    default:
      return QStringLiteral("@");
  }
}

// Writes strictly downwards: title, labels, records. Library errors do not stop it at once; the
// first one is kept, the record loop ends on it, and the workbook is closed before the error is
// reported.
bool TCovExcel::ExportDataSet() {
  m_error.clear();
  if (!Table) {
    m_error = QStringLiteral("没有要导出的数据");
    return false;
  }
  const std::vector<ExportColumn>& cols = Table->columns();
  const int n = int(cols.size());
  const int rows = Table->rowCount();
  // Two rows go to the title and the labels, so 1048574 records still fit and one more is refused.
  if (rows + 2 > kMaxExcelRows) {
    m_error = QStringLiteral("数据行数(%1)超过了Excel工作表的行数上限").arg(rows);
    return false;
  }
  // Written beside the target and moved over it at the end: a failure keeps the old file.
  const QString part = FileName + QStringLiteral(".part");
  const QByteArray partName = QFile::encodeName(part);
  const QByteArray tmpDir = QFile::encodeName(QDir::tempPath());
  lxw_workbook_options opt{};
  // In this mode libxlsxwriter holds just the current row and flushes it when a later one starts.
  // Cells must therefore be written in row order; a write to an earlier row would be lost.
  opt.constant_memory = LXW_TRUE;
  opt.tmpdir = const_cast<char*>(tmpDir.constData());
  lxw_workbook* wb = workbook_new_opt(partName.constData(), &opt);
  if (!wb) {
    m_error = QStringLiteral("无法创建文件[%1]").arg(FileName);
    return false;
  }
  const QByteArray sheet = SheetName.toUtf8();
  lxw_worksheet* ws = workbook_add_worksheet(wb, sheet.constData());
  lxw_error err = LXW_NO_ERROR;
  // Remembers the first error, since later ones may merely follow from it.
  auto check = [&](lxw_error e) {
    if (e != LXW_NO_ERROR && err == LXW_NO_ERROR) err = e;
  };

  lxw_format* titleFmt = workbook_add_format(wb);
  const QByteArray fontName = TitleFont.family().toUtf8();
  format_set_font_name(titleFmt, fontName.constData());
  format_set_font_size(titleFmt, TitleFont.pointSizeF() > 0 ? TitleFont.pointSizeF() : 18);
  format_set_align(titleFmt, LXW_ALIGN_CENTER);
  format_set_align(titleFmt, LXW_ALIGN_VERTICAL_CENTER);
  lxw_format* labelFmt = workbook_add_format(wb);
  format_set_border(labelFmt, LXW_BORDER_THIN);
  format_set_num_format(labelFmt, "@");
  std::vector<lxw_format*> colFmt;
  std::vector<QByteArray> numFmts;
  std::vector<int> widths;
  for (const ExportColumn& c : cols) {
    lxw_format* f = workbook_add_format(wb);
    format_set_border(f, LXW_BORDER_THIN);
    numFmts.push_back(ExcelNumberFormat(c.kind).toUtf8());
    format_set_num_format(f, numFmts.back().constData());
    colFmt.push_back(f);
    widths.push_back(textWidth(c.label));
  }

  // Row 1: the title over all columns.
  const QByteArray titleText = utf8Cell(Title);
  // libxlsxwriter rejects a merge range of a single cell, so a table of one column gets a plain
  // title cell.
  if (n > 1)
    check(worksheet_merge_range(ws, 0, 0, 0, lxw_col_t(n - 1), titleText.constData(), titleFmt));
  else
    check(worksheet_write_string(ws, 0, 0, titleText.constData(), titleFmt));
  // The row is 1.6 times the font size high but at least 15 points: a size of 18 gives 28.8. A
  // font sized in pixels reports -1 and gets 15.
  check(worksheet_set_row(
      ws, 0, TitleFont.pointSizeF() * 1.6 > 15 ? TitleFont.pointSizeF() * 1.6 : 15, nullptr));
  // Row 2: the labels.
  for (int j = 0; j < n; ++j)
    check(worksheet_write_string(ws, 1, lxw_col_t(j), utf8Cell(cols[size_t(j)].label).constData(),
                                 labelFmt));
  // The records.
  for (int r = 0; r < rows && err == LXW_NO_ERROR; ++r) {
    // Sheet rows count from 0, so record 0 goes to index 2, below the title and the labels.
    const lxw_row_t xr = lxw_row_t(r + 2);
    for (int j = 0; j < n; ++j) {
      const ExportColumn& c = cols[size_t(j)];
      const lxw_col_t xc = lxw_col_t(j);
      lxw_format* f = colFmt[size_t(j)];
      const QVariant v = Table->value(r, j);
      const bool empty = !v.isValid() || v.isNull() ||
                         (v.typeId() == QMetaType::QString && v.toString().isEmpty());
      // A blank cell with a format still draws its border, which a skipped cell would not.
      if (empty) {
        check(worksheet_write_blank(ws, xr, xc, f));
        continue;
      }
      int w = 0;
      switch (c.kind) {
        case ExportKind::Integer:
        case ExportKind::Float: {
          bool ok = false;
          const double d = v.toDouble(&ok);
          if (ok) {
            check(worksheet_write_number(ws, xr, xc, d, f));
            // Estimates the width from the digits plus some room: the integer 1234 counts 4 + 2 =
            // 6. The final pass adds 2 more.
            w = c.kind == ExportKind::Float ? int(ShortestDecimalText(RoundTo(2, d)).size()) + 3
                                            : int(QString::number(qint64(d)).size()) + 2;
          } else {
            // A value that is no number is exported as displayed instead of being dropped or
            // turned into 0.
            const QString t = Table->text(r, j);
            check(worksheet_write_string(ws, xr, xc, utf8Cell(t).constData(), f));
            w = textWidth(t);
          }
          break;
        }
        case ExportKind::Date:
        case ExportKind::DateTime:
        case ExportKind::Time: {
          double serial = 0;
          std::optional<QDateTime> dt;
          // A bare time has no date, so its serial is just the fraction of the day: 06:00 is 0.25.
          // The empty QDateTime only marks the serial as usable, since the test below asks whether
          // the optional is set, not whether its date is valid.
          if (c.kind == ExportKind::Time && v.typeId() == QMetaType::QTime) {
            serial = v.toTime().msecsSinceStartOfDay() / 86400000.0;
            dt = QDateTime();
          } else {
            dt = DateTimeFromValue(v);
            if (dt && c.kind == ExportKind::Time) {
              serial = dt->time().msecsSinceStartOfDay() / 86400000.0;
            } else if (dt && !excelSerial(*dt, &serial)) {
              // A date Excel cannot count correctly loses its serial here and is written as text
              // below.
              dt.reset();
            }
          }
          if (dt) {
            check(worksheet_write_number(ws, xr, xc, serial, f));
            // The lengths of the formatted texts, such as 10 for "yyyy-mm-dd".
            w = c.kind == ExportKind::DateTime ? 19 : c.kind == ExportKind::Date ? 10 : 8;
          } else {
            const QString t = Table->text(r, j);
            check(worksheet_write_string(ws, xr, xc, utf8Cell(t).constData(), f));
            w = textWidth(t);
          }
          break;
        }
        default: {
          const QString t = Table->text(r, j);
          check(worksheet_write_string(ws, xr, xc, utf8Cell(t).constData(), f));
          w = textWidth(t);
        }
      }
      if (w > widths[size_t(j)]) widths[size_t(j)] = w;
    }
  }
  // Widths are known only after the last record. Setting them this late works in streaming mode
  // because column settings are kept apart from the flushed rows. The cap of 100 stops one long
  // text from stretching its column without end.
  for (int j = 0; j < n; ++j)
    check(worksheet_set_column(ws, lxw_col_t(j), lxw_col_t(j), qMin(100, widths[size_t(j)] + 2),
                               nullptr));
  worksheet_activate(ws);
  // Closing writes the file and also frees the workbook with its sheets and formats, so it must
  // run after an error too, and none of those pointers may be used afterwards.
  const lxw_error closed = workbook_close(wb);
  if (err == LXW_NO_ERROR) err = closed;
  if (err != LXW_NO_ERROR) {
    QFile::remove(part);
    m_error = QStringLiteral("写入文件[%1]出错：%2").arg(FileName, xlsxError(err));
    return false;
  }
  // QFile::rename does not replace an existing file, so the old one has to go first. If it cannot
  // be removed it stays as it was, and the new data is discarded.
  if (QFileInfo::exists(FileName) && !QFile::remove(FileName)) {
    QFile::remove(part);
    m_error = QStringLiteral("文件[%1]不能覆盖（可能正在被其他程序使用）").arg(FileName);
    return false;
  }
  if (!QFile::rename(part, FileName)) {
    QFile::remove(part);
    m_error = QStringLiteral("文件[%1]不能写入").arg(FileName);
    return false;
  }
  return true;
}

bool ExportToExcelFile(DataSet* ds, const QString& fileName, const QString& Title,
                       const QString& FontName, int FontSize) {
  if (!ds) return false;
  // Handles pending events, such as the repaint after the file dialog closes, before the long
  // write blocks the event loop.
  QCoreApplication::processEvents();
  try {
    if (!ds->isOpen()) ds->open();
    ds->fetchAll();  // a list read in blocks is exported whole
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("导出"), e.text());
    return false;
  }
  // Built after opening and fetching, because the constructor reads the field list.
  const auto table = DataSetExportTable(ds);
  return runExport(ds, *table, fileName, Title, FontName, FontSize);
}

bool ExportToExcelFile(const QAbstractItemModel* model, const QString& fileName,
                       const QString& Title, const QString& FontName, int FontSize) {
  if (!model) return false;
  // A model over a dataset takes the dataset path, so its remaining blocks are fetched and its
  // controls held still.
  if (const auto* dm = qobject_cast<const DataSetModel*>(model); dm && dm->dataSet())
    return ExportToExcelFile(dm->dataSet(), fileName, Title, FontName, FontSize);
  QCoreApplication::processEvents();
  const auto table = ModelExportTable(model);
  return runExport(nullptr, *table, fileName, Title, FontName, FontSize);
}

bool ExportToExcel(DataSet* ds, const QString& Title, const QString& FontName, int FontSize,
                   QWidget* parent) {
  const QString f = askFile(Title, parent);
  if (f.isEmpty()) return false;
  return ExportToExcelFile(ds, f, Title, FontName, FontSize);
}

bool ExportToExcel(const QAbstractItemModel* model, const QString& Title, const QString& FontName,
                   int FontSize, QWidget* parent) {
  const QString f = askFile(Title, parent);
  if (f.isEmpty()) return false;
  return ExportToExcelFile(model, f, Title, FontName, FontSize);
}

bool ExportToExcel(DataGrid& grid, DataSet* ds, const QString& Title, const QString& FontName,
                   int FontSize, QWidget* parent) {
  if (grid.dataSet() != ds) return ExportToExcel(ds, Title, FontName, FontSize, parent);
  // Must live until the export returns: the table built inside it reads the visibility and labels
  // of the fields.
  GridOutputFields shown(grid);
  return ExportToExcel(ds, Title, FontName, FontSize, parent);
}

}  // namespace jxc
