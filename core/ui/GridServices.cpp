/*
 * Sets properties on grid columns and dataset fields: formats, read-only state, visibility,
 * footers, sort markers and output labels. Most grid functions walk the columns, change the
 * GridColumn records and finish with one applyColumns call. Functions that need fields which may
 * not exist yet connect to the dataset's dataReset signal and do their work there.
 * GridOutputFields instead changes the fields for its own lifetime and puts them back in its
 * destructor. Field names are compared without case nearly throughout, but some lists are searched
 * as plain substrings and others by whole name, which matters when one name is part of another.
 */
#include "core/ui/GridServices.h"

#include <QHeaderView>
#include <QPalette>
#include <QSet>

#include "core/base/LoginState.h"
#include "core/text/NumberFormat.h"
#include "core/text/NumberText.h"
#include "core/text/Rounding.h"
#include "core/ui/DataGrid.h"

namespace jxc {

namespace {

// A substring test: JJ is also found in a list that holds only CBJJ. The empty name is refused
// first, since every string contains it.
bool containsName(const QString& list, const QString& name) {
  return !name.isEmpty() && list.contains(name, Qt::CaseInsensitive);
}

// Tells whether real data fields are there yet; a dataset with calculated fields alone gives
// false.
bool hasDataFields(const DataSet& ds) {
  for (int i = 0; i < ds.fieldCount(); ++i)
    if (ds.field(i).isData()) return true;
  return false;
}

void applyFormats(DataSet& ds, const QueryResult& xs) {
  for (int i = 0; i < ds.fieldCount(); ++i) {
    Field& f = ds.field(i);
    if (f.kind == FieldKind::Number) ApplyDecimalFormat(f, xs);
  }
}

}  // namespace

// The first row whose FW holds the name between commas decides. For field SL, a row with FW
// ",SL,JE," and XSW 3 gives "0.000" and a scale of 3. The commas keep SL from matching ",CSL,",
// and they mean that the first and last names in FW need an outer comma too. A negative XSW counts
// as 0.
QString DecimalFormatFor(const QueryResult& xs, const QString& field, int* scale) {
  if (scale) *scale = -1;
  const int fw = xs.columnIndex(QStringLiteral("FW"));
  const int xsw = xs.columnIndex(QStringLiteral("XSW"));
  if (fw >= 0 && xsw >= 0) {
    const QString key = QLatin1Char(',') + field + QLatin1Char(',');
    for (const QVariantList& row : xs.rows) {
      if (!row.value(fw).toString().contains(key, Qt::CaseInsensitive)) continue;
      const int d = qMax(0, row.value(xsw).toInt());
      if (scale) *scale = d;
      return QStringLiteral("0.") + QString(d, QLatin1Char('0'));
    }
  }
  return QStringLiteral("0.00");
}

// The display format is replaced in either case, but the scale stays as it was when no row names
// the field; -1 carries that answer back.
void ApplyDecimalFormat(Field& f, const QueryResult& xs) {
  int scale = -1;
  f.displayFormat = DecimalFormatFor(xs, f.name, &scale);
  if (scale >= 0) f.scale = scale;
}

void ApplyDecimalFormats(DataSet& ds) {
  Database* db = ds.database();
  if (!db) return;
  const QueryResult xs = db->query(QStringLiteral("select * from GG_TB_XS"));
  if (hasDataFields(ds)) {
    applyFormats(ds, xs);
    return;
  }
  // Data fields appear at the first open and keep their metadata on later opens. Resets
  // before it (the close() ahead of an open, calculated fields alone) leave the hook waiting.
  // The hook lives in a guard object that goes once the formats are applied.
  auto* guard = new QObject(&ds);
  // The rows of xs are copied into the hook, so the formats read now are the ones applied, however
  // late the first open comes. As a child of the dataset, guard also goes with a dataset that is
  // never opened. Deleting it ends the connection, so later resets do not format again.
  QObject::connect(&ds, &DataSet::dataReset, guard, [&ds, xs, guard] {
    if (!hasDataFields(ds)) return;
    applyFormats(ds, xs);
    delete guard;
  });
}

void SetColumnsReadOnly(DataGrid& grid, const QString& fieldList, bool readOnly,
                        const QColor& titleColor) {
  for (int i = 0; i < grid.columnCount(); ++i) {
    GridColumn& c = grid.column(i);
    // The field name is searched in the list, not the other way round: a list with CBJJ also
    // catches a column JJ.
    if (!containsName(fieldList, c.field)) continue;
    c.readOnly = readOnly;
    c.titleColor = titleColor;
  }
  grid.applyColumns();
}

// Changes only readOnly; the title colour stays, unlike in SetColumnsReadOnly.
void SetBlueColumnsReadOnly(DataGrid& grid, bool readOnly) {
  for (int i = 0; i < grid.columnCount(); ++i)
    if (grid.column(i).isEditableTitle()) grid.column(i).readOnly = readOnly;
  grid.applyColumns();
}

namespace {

// The shared rule: nullopt = leave the visibility as it is.
std::optional<bool> priceVisibility(const QString& name, const QString& priceList) {
  if (!containsName(QStringLiteral("LSJ,HYJ,JJ"), name)) return std::nullopt;
  if (name.compare(QLatin1String("JJ"), Qt::CaseInsensitive) == 0) {
    // JJ can only be hidden here, never shown: with the cost right its visibility stays as it is,
    // even when priceList names it.
    if (Pub_HideCost) return false;
    return std::nullopt;
  }
  if (priceList.isEmpty()) return std::nullopt;
  // With priceList "LSJ", LSJ is shown and HYJ hidden; an empty list has already left both alone.
  return containsName(priceList, name);
}

}  // namespace

void ShowPriceColumns(DataGrid& grid, const QString& priceList) {
  for (int i = 0; i < grid.columnCount(); ++i)
    if (auto v = priceVisibility(grid.column(i).field, priceList)) grid.column(i).visible = *v;
  grid.applyColumns();
}

// The same rule on the fields themselves, for a dataset without regard to any grid; no columns are
// touched.
void ShowPriceFields(DataSet& ds, const QString& priceList) {
  for (int i = 0; i < ds.fieldCount(); ++i)
    if (auto v = priceVisibility(ds.field(i).name, priceList)) ds.field(i).visible = *v;
}

void SetGridFooter(DataGrid& grid, const QString& countField, const QString& sumFields) {
  for (int i = 0; i < grid.columnCount(); ++i) {
    GridColumn& c = grid.column(i);
    const Field* f = grid.columnField(i);
    // The count is tested first, so a column named in both arguments shows the count. Every column
    // is assigned a value, which clears footers left from an earlier call.
    if (!countField.isEmpty() && c.field.compare(countField, Qt::CaseInsensitive) == 0)
      c.footer = FooterValue::Count;
    else if (f && f->kind == FieldKind::Number && containsName(sumFields, c.field))
      c.footer = FooterValue::Sum;
    else
      c.footer = FooterValue::None;
  }
  grid.setFooterColor(grid.palette().color(QPalette::Button));  // clBtnFace
  grid.setFooterVisible(true);
  grid.applyColumns();
}

void SetGridFooterTotals(DataGrid& grid, const QString& countField, const QString& sumFields,
                         int count, const QHash<QString, double>& sums) {
  for (int i = 0; i < grid.columnCount(); ++i) {
    GridColumn& c = grid.column(i);
    const Field* f = grid.columnField(i);
    c.footer = FooterValue::None;
    c.footerText.clear();
    // These footers are fixed text, so they change only when this is called again with new totals.
    // The sum names are split at the commas and compared whole, so SL does not match CSL, unlike
    // in SetGridFooter; a space after a comma would become part of the name.
    if (!countField.isEmpty() && c.field.compare(countField, Qt::CaseInsensitive) == 0) {
      c.footer = FooterValue::Text;
      c.footerText = QStringLiteral("合计(记录:%1)").arg(count);
    } else if (f && f->kind == FieldKind::Number &&
               sumFields.split(QLatin1Char(',')).contains(c.field, Qt::CaseInsensitive)) {
      c.footer = FooterValue::Text;
      const QString mask = f->displayFormat.isEmpty() ? QStringLiteral("0.##") : f->displayFormat;
      // The lookup is by upper-case name, and a sum that is not in the hash shows as 0 in the
      // field's mask.
      c.footerText = FormatNumberText(mask, sums.value(c.field.toUpper()));
    }
  }
  grid.setFooterColor(grid.palette().color(QPalette::Button));
  grid.setFooterVisible(true);
  grid.applyColumns();
}

// Fills a template field from the arguments, then copies it onto the dataset's field of that name.
// Size matters only for ftString and, when it is 10, for ftDateTime, which then becomes a plain
// date.
bool AddRuntimeField(DataSet& ds, const QString& fieldName, const QString& displayLabel,
                     int fieldType, int size, int displayWidth, bool visible) {
  Field def;
  def.name = fieldName;
  switch (fieldType) {
    case ftString:
      def.kind = FieldKind::Text;
      def.size = size;
      break;
    case ftInteger:
      def.kind = FieldKind::Integer;
      break;
    case ftBCD:
      def.kind = FieldKind::Number;
      def.scale = 4;
      break;
    case ftDate:
      def.kind = FieldKind::DateTime;
      def.size = 10;
      def.displayFormat = QStringLiteral("yyyy-mm-dd");
      break;
    case ftDateTime:
      def.kind = FieldKind::DateTime;
      if (size == 10) {
        def.size = 10;
        def.displayWidth = 10;
        def.displayFormat = QStringLiteral("yyyy-mm-dd");
      }
      break;
    default:
      // An unknown type leaves before anything is applied or connected.
      return false;
  }
  def.visible = visible;
  if (!displayLabel.isEmpty()) def.label = displayLabel;
  if (displayWidth > 0) def.displayWidth = displayWidth;
  // Takes def by copy because it may run after this function has returned. Kind and visibility are
  // always written; a size of 0, a negative scale, or an empty format or label means not given and
  // keeps the field's own value.
  auto apply = [def](DataSet& d) {
    const int fi = d.fieldIndex(def.name);
    if (fi < 0) return false;
    Field& f = d.field(fi);
    f.kind = def.kind;
    if (def.size > 0) f.size = def.size;
    if (def.scale >= 0) f.scale = def.scale;
    if (!def.displayFormat.isEmpty()) f.displayFormat = def.displayFormat;
    if (def.displayWidth > 0) f.displayWidth = def.displayWidth;
    if (!def.label.isEmpty()) f.label = def.label;
    f.visible = def.visible;
    return true;
  };
  if (!apply(ds))
    QObject::connect(
        &ds, &DataSet::dataReset, &ds, [&ds, apply] { apply(ds); }, Qt::SingleShotConnection);
  // True means that the type was accepted, not that the field exists already.
  return true;
}

void SortByColumn(DataSet* ds, DataGrid* grid, int column) {
  // Sorting is refused outside Browse, so a record being edited or inserted is not disturbed.
  if (!ds || !grid || !ds->isOpen() || ds->state() != DataSetState::Browse) return;
  if (column < 0 || column >= grid->columnCount()) return;
  const Field* f = grid->columnField(column);
  if (!f || !f->isData()) return;
  // Read before the markers are cleared below. An unsorted or descending column becomes ascending,
  // so repeated clicks give ascending, descending, ascending.
  const bool descending = grid->column(column).sortMarker == SortMarker::Ascending;
  const QString name = f->name;
  ds->setIndexFieldNames(descending ? name + QStringLiteral(" DESC") : name);
  for (int i = 0; i < grid->columnCount(); ++i) grid->column(i).sortMarker = SortMarker::None;
  grid->column(column).sortMarker = descending ? SortMarker::Descending : SortMarker::Ascending;
  grid->header()->viewport()->update();
}

GridColumn SettingsColumn(const char* field, const char* title, bool readOnly) {
  GridColumn c;
  c.field = QString::fromLatin1(field);
  c.title = QString::fromUtf8(title);
  c.readOnly = readOnly;
  if (!readOnly) c.titleColor = kEditableTitleColor;
  return c;
}

void SetQuantityAmountFooters(DataGrid& grid, double quantity, double amount) {
  const QString sl = FormatFloatText(12, Pub_SL_XSW, false, RoundTo(Pub_SL_XSW, quantity));
  const QString je = FormatFloatText(12, 2, false, RoundTo(2, amount));
  bool changed = false;
  for (int c = 0; c < grid.columnCount(); ++c) {
    GridColumn& col = grid.column(c);
    // Only SL and JE, in exactly this case, get a new text; any other column is compared with its
    // own text and so never counts as changed.
    const QString t = col.field == QLatin1String("SL")   ? sl
                      : col.field == QLatin1String("JE") ? je
                                                         : col.footerText;
    if (t != col.footerText) {
      col.footerText = t;
      changed = true;
    }
  }
  if (changed) grid.update();
}

// Each visible field gets one label. If "Price|Old" and "Price|New" both stand over JJ, the group
// Price covers one field and JJ is labelled Price. If "Stock|Qty" is over SL and "Stock|Sum" over
// JE, the group covers two, so the labels are Qty and Sum. With no open dataset nothing is saved
// or changed.
GridOutputFields::GridOutputFields(DataGrid& grid) : m_data(grid.dataSet()) {
  if (!m_data || !m_data->isOpen()) return;
  // A two-level title names its field by the group unless the group spans other fields
  // too (then by its own part).
  QHash<QString, QStringList> titles;    // field -> title parts
  QHash<QString, QSet<QString>> groups;  // group -> fields under it
  for (int i = 0; i < grid.columnCount(); ++i) {
    const GridColumn& c = grid.column(i);
    if (!c.visible || c.field.isEmpty()) continue;
    const QString key = c.field.toUpper();
    const QStringList parts = grid.columnTitle(i).split(QLatin1Char('|'));
    // The first visible column of a field supplies its title parts; later ones only add to the
    // groups.
    if (!titles.contains(key)) titles[key] = parts;
    if (parts.size() > 1) groups[parts.first()].insert(key);
  }
  QHash<QString, QString> labels;
  for (auto it = titles.constBegin(); it != titles.constEnd(); ++it) {
    const QStringList& parts = it.value();
    labels[it.key()] =
        parts.size() > 1 && groups.value(parts.first()).size() == 1 ? parts.first() : parts.last();
  }
  for (int f = 0; f < m_data->fieldCount(); ++f) {
    Field& field = m_data->field(f);
    // Saved before the change, by field position, for every field including those about to be
    // hidden.
    m_saved.append({f, field.label, field.visible});
    const auto it = labels.constFind(field.name.toUpper());
    field.visible = it != labels.constEnd();
    if (field.visible) field.label = *it;
  }
}

// The dataset must outlive this object. Fields are restored by position, and positions past the
// current field count are skipped in case the dataset now has fewer. Without a dataset the saved
// list is empty, so m_data is not touched.
GridOutputFields::~GridOutputFields() {
  for (const Saved& s : m_saved) {
    if (s.field >= m_data->fieldCount()) continue;
    m_data->field(s.field).label = s.label;
    m_data->field(s.field).visible = s.visible;
  }
}

}  // namespace jxc
