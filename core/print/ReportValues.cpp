/*
 * Feeds a report with the data of one document and prints or previews it. PrintDocumentReport
 * loads the template, and BindReportValues attaches the header and detail data sets and installs a
 * resolver for named variables. The resolver works out which header and detail rows apply and
 * calls GetReportValue, which takes the value from those records, the login state or a database
 * query. Errors raised there do not leave the resolver: the variable prints blank and the message
 * is kept for LastReportValueError. The data sets are held by pointer and must outlive the report.
 */
#include "core/print/ReportValues.h"

#include <QDateTime>

#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/DataSet.h"
#include "core/print/Report.h"
#include "core/text/DateText.h"
#include "core/text/NumberText.h"
#include "core/text/Rounding.h"

namespace jxc {

namespace {

// Marks a name that GetReportValue does not know. It differs from an empty string, which is a
// known value without content.
const QString kEmpty = QStringLiteral("empty");

// Null prints as nothing, not as 0. Numbers and dates are formatted by their type; the rest uses
// QVariant's own text.
QString valueText(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return QString();
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
      return ShortestDecimalText(v.toDouble());
    case QMetaType::QDateTime:
      // A date without a time of day prints as a date.
      return DateOrDateTimeText(v.toDateTime());
    case QMetaType::QDate:
      return DateToText(v.toDate());
    default:
      return v.toString();
  }
}

// A master-table field as text. A date column of a file account set comes back as its
// stored text; it is read as a date-time first, so both database kinds print it alike.
QString columnText(const QString& table, const QString& field, const QVariant& v) {
  // Only text needs the catalogue; a value that already has a type goes straight to valueText. A
  // table or column the catalogue does not list keeps its stored text too.
  if (v.typeId() == QMetaType::QString) {
    try {
      const CatalogueTable* t = AccountCatalogue().table(table);
      const CatalogueColumn* c = t ? t->column(field) : nullptr;
      if (c && c->kind == QLatin1String("datetime"))
        if (const QDateTime dt = TextToDateTime(v.toString()); dt.isValid())
          return DateOrDateTimeText(dt);
    } catch (const DbError&) {
      // Without the catalogue the stored text stands.
    }
  }
  return valueText(v);
}

// Null and text that is not wholly a number, such as "12abc", count as 0, so the sums below always
// have operands.
double valueNumber(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return 0;
  bool ok = false;
  const double d = v.toDouble(&ok);
  return ok ? d : 0;
}

// Returns the record it was given, so the check can stand inside an expression. The exception
// names the variable that lacked its data set.
const ReportRecord& need(const ReportRecord& r, const QString& name, const char* what) {
  if (!r)
    throw DbError(DbErrorKind::Other,
                  QStringLiteral("打印变量[%1]需要%2数据集").arg(name, QString::fromUtf8(what)));
  return r;
}

// A field name from a template: a plain identifier, so it can stand in SQL text.
QString checkedField(const QString& field) {
  // The name is pasted into the SQL text, where no parameter can stand, so only ASCII letters,
  // digits and underscores pass, with no digit first. "_X1" is accepted; "1A" and "A B" are
  // refused, and so are Chinese letters, by the 0x7f test.
  bool ok = !field.isEmpty() && (field[0].isLetter() || field[0] == u'_');
  for (const QChar c : field)
    if (!(c.isLetterOrNumber() || c == u'_') || c.unicode() > 0x7f) ok = false;
  if (!ok) throw DbError(DbErrorKind::Other, QStringLiteral("字段名[%1]无效").arg(field));
  return field;
}

// Nothing is remembered here, so a variable resolved for every detail line runs its query each
// time.
QVariant first(const QString& sql, const SqlArgs& args = {}) {
  return DM().MainConnection.scalar(sql, args);
}

}  // namespace

QVariant ReportRecord::value(const QString& field) const {
  if (!dataSet) throw DbError(DbErrorKind::Other, QStringLiteral("没有数据集"));
  const int fi = dataSet->fieldIndex(field);
  if (fi < 0) dataSet->field(field);  // throws the dataset's own "no such field"
  // A negative row means the data set's current row; otherwise the row is addressed directly.
  if (row < 0) return dataSet->value(fi);
  return dataSet->valueAt(row, fi);
}

QString ReportRecord::text(const QString& field) const { return valueText(value(field)); }
double ReportRecord::number(const QString& field) const { return valueNumber(value(field)); }

// Names with a dot are fields, the others are compared with a fixed list, in both cases without
// regard to case. Value stays kEmpty when nothing matches. A missing data set or a refused field
// name throws DbError.
void GetReportValue(const ReportRecord& Header, const ReportRecord& Detail, const QString& Name,
                    const QString& Title, double Amount, QString& Value) {
  Value = kEmpty;
  const QString name = Name.toUpper();
  const int dot = name.indexOf(u'.');
  if (dot >= 0) {
    const QString prefix = name.left(dot).trimmed();
    QString field = name.mid(dot + 1);
    // Cuts the first and last character without looking at them, so the field has to come in
    // quotes: BM_SP."MC" leaves MC.
    field = field.mid(1, field.size() - 2).trimmed();  // drop the quotes
    // Read from the header record without any SQL, so the name needs no checkedField.
    if (prefix == QLatin1String("SQL_ZB")) {
      Value = need(Header, name, "表头").text(field);
    } else if (prefix == QLatin1String("BM_WLDW")) {
      // The three tables from here on are looked up by BM. The key comes from the document, DWBM
      // or CKBM of the header or SPBM of the detail row, and goes in as a parameter.
      const QString f = checkedField(field);
      Value = columnText(QStringLiteral("BM_WLDW"), f,
                         first(QStringLiteral("select %1 from BM_WLDW where BM=?").arg(f),
                               {need(Header, name, "表头").text(QStringLiteral("DWBM"))}));
    } else if (prefix == QLatin1String("BM_CK")) {
      const QString f = checkedField(field);
      Value = columnText(QStringLiteral("BM_CK"), f,
                         first(QStringLiteral("select %1 from BM_CK where BM=?").arg(f),
                               {need(Header, name, "表头").text(QStringLiteral("CKBM"))}));
    } else if (prefix == QLatin1String("BM_SP")) {
      const QString f = checkedField(field);
      Value = columnText(QStringLiteral("BM_SP"), f,
                         first(QStringLiteral("select %1 from BM_SP where BM=?").arg(f),
                               {need(Detail, name, "明细").text(QStringLiteral("SPBM"))}));
    } else if (prefix == QLatin1String("GG_XTBL")) {
      // Read without a key, unlike the tables above.
      const QString f = checkedField(field);
      Value = columnText(QStringLiteral("GG_XTBL"), f,
                         first(QStringLiteral("select %1 from GG_XTBL").arg(f)));
    }
    // Also reached for an unknown prefix, with Value still kEmpty.
    return;
  }
  // A lambda, so that the header is only demanded by the branches that use it; TITLE or NOW work
  // without one.
  auto dwbm = [&] { return need(Header, name, "表头").text(QStringLiteral("DWBM")); };
  if (name == QLatin1String("TITLE")) {
    Value = Pub_DWJC + Title;
  } else if (name == QLatin1String("DXJE")) {
    Value = QStringLiteral("合计：") + AmountInWords(Amount) + u' ' + Pub_MoneySign +
            FormatFloatText(12, 2, false, Amount);
  } else if (name == QLatin1String("DX")) {
    Value = AmountInWords(Amount);
  } else if (name == QLatin1String("NOW")) {
    Value = DateTimeToText(QDateTime::currentDateTime());
  } else if (name == QLatin1String("CZYBM")) {
    Value = Pub_CZYBM;
  } else if (name == QLatin1String("RECORDCOUNT")) {
    // Counts the whole detail data set, whatever row is being printed.
    Value = QString::number(need(Detail, name, "明细").dataSet->recordCount());
  } else if (name == QLatin1String("PMGG")) {
    const ReportRecord& d = need(Detail, name, "明细");
    Value = d.text(QStringLiteral("SPMC")) + d.text(QStringLiteral("XHGG"));
  } else if (name == QLatin1String("ZQHJ") || name == QLatin1String("YJHJ")) {
    // Both names give the same sum: ZHJ 90 and ZZK 10 print 100.
    const ReportRecord& h = need(Header, name, "表头");
    Value = ShortestDecimalText(h.number(QStringLiteral("ZHJ")) + h.number(QStringLiteral("ZZK")));
  } else if (name == QLatin1String("ZK_ADD_TJ")) {
    const ReportRecord& h = need(Header, name, "表头");
    Value = ShortestDecimalText(h.number(QStringLiteral("ZZK")) + h.number(QStringLiteral("TJE")));
  } else if (name == QLatin1String("QZ_ALL")) {
    Value = valueText(first(QStringLiteral("select WLYE from BM_WLDW where BM=?"), {dwbm()}));
  } else if (name == QLatin1String("QZ_PRIOR")) {
    // Takes the document's WJS off the stored WLYE: 500 and 120 give 380. WLYE is read at the time
    // of printing, so a later reprint can differ. The call to dwbm() also proves that Header is
    // there before it is used directly below.
    const double ye =
        valueNumber(first(QStringLiteral("select WLYE from BM_WLDW where BM=?"), {dwbm()}));
    Value = ShortestDecimalText(ye - Header.number(QStringLiteral("WJS")));
  } else if (name == QLatin1String("CZ_ALL")) {
    Value = valueText(first(QStringLiteral("select CARD_YE from BM_WLDW where BM=?"), {dwbm()}));
  } else if (name == QLatin1String("CZ_PRIOR")) {
    // Same calculation with CARD_YE and HJ, and again dwbm() has to run first.
    const double ye =
        valueNumber(first(QStringLiteral("select CARD_YE from BM_WLDW where BM=?"), {dwbm()}));
    Value = ShortestDecimalText(ye - Header.number(QStringLiteral("HJ")));
  } else if (name == QLatin1String("HYKH")) {
    Value = valueText(first(QStringLiteral("select CARD from HY_CARD where KHBM=?"), {dwbm()}));
  } else if (name == QLatin1String("DWLB")) {
    // The join gives no row when LB has no match in BM_DWLB; HYJB below works alike with its own
    // table.
    Value = valueText(
        first(QStringLiteral("select L.MC from BM_WLDW W,BM_DWLB L where W.LB=L.BM and W.BM=?"),
              {dwbm()}));
  } else if (name == QLatin1String("HYJB")) {
    Value = valueText(
        first(QStringLiteral("select J.MC from BM_WLDW W,BM_HYJB J where W.HYJB=J.BM and W.BM=?"),
              {dwbm()}));
  } else if (name == QLatin1String("KCSL")) {
    // This query uses named parameters, and the keys include the colon.
    const QVariantMap args{
        {QStringLiteral(":ckbm"), need(Header, name, "表头").text(QStringLiteral("CKBM"))},
        {QStringLiteral(":spbm"), need(Detail, name, "明细").text(QStringLiteral("SPBM"))}};
    // In SQL a sum over no rows is null, so a pair without stock rows prints blank and not 0.
    Value = valueText(first(
        QStringLiteral("select sum(KCSL) from KC_KCDTB where CKBM=:ckbm and SPBM=:spbm"), args));
  } else if (name == QLatin1String("HWBH")) {
    Value = valueText(first(QStringLiteral("select HWBH from BM_SP where BM=?"),
                            {need(Detail, name, "明细").text(QStringLiteral("SPBM"))}));
  }
}

// Kept by hand beside GetReportValue: a new branch there needs its name here. The last four have
// no branch there; the template format lists them as built-in variables.
QStringList ReportValueNames() {
  return {QStringLiteral("TITLE"),     QStringLiteral("DXJE"),     QStringLiteral("DX"),
          QStringLiteral("NOW"),       QStringLiteral("CZYBM"),    QStringLiteral("RECORDCOUNT"),
          QStringLiteral("PMGG"),      QStringLiteral("ZQHJ"),     QStringLiteral("YJHJ"),
          QStringLiteral("ZK_ADD_TJ"), QStringLiteral("QZ_ALL"),   QStringLiteral("QZ_PRIOR"),
          QStringLiteral("CZ_ALL"),    QStringLiteral("CZ_PRIOR"), QStringLiteral("HYKH"),
          QStringLiteral("DWLB"),      QStringLiteral("HYJB"),     QStringLiteral("KCSL"),
          QStringLiteral("HWBH"),      QStringLiteral("PAGE#"),    QStringLiteral("TOTALPAGES"),
          QStringLiteral("DATE"),      QStringLiteral("TIME")};
}

// Keeps the pointer without owning the data set. The pointer may be null, and the source then has
// no fields and no rows.
DataSetReportSource::DataSetReportSource(QString name, const DataSet* ds)
    : m_name(std::move(name)), m_ds(ds) {}

QStringList DataSetReportSource::fieldNames() const {
  return m_ds ? m_ds->fieldNames() : QStringList();
}
int DataSetReportSource::rowCount() const { return m_ds ? m_ds->recordCount() : 0; }

// An unknown field gives an invalid value here, while ReportRecord::value throws.
QVariant DataSetReportSource::value(int row, const QString& field) const {
  if (!m_ds) return {};
  const int fi = m_ds->fieldIndex(field);
  if (fi < 0) return {};
  return m_ds->valueAt(row, fi);
}

// Falls back to the field name, so there is something to show in any case.
QString DataSetReportSource::fieldLabel(const QString& field) const {
  if (!m_ds) return field;
  const int fi = m_ds->fieldIndex(field);
  return fi < 0 ? field : m_ds->field(fi).displayLabel();
}

namespace {
// One text for the whole process. A newer error replaces it and a success does not clear it, so
// call ClearReportValueError before a run whose errors matter.
QString& lastError() {
  static QString e;
  return e;
}
}  // namespace

QString LastReportValueError() { return lastError(); }
void ClearReportValueError() { lastError().clear(); }

void BindReportValues(Report& report, const ReportBinding& b) {
  if (b.header) report.addDataSource(std::make_shared<DataSetReportSource>(b.headerName, b.header));
  if (b.detail) report.addDataSource(std::make_shared<DataSetReportSource>(b.detailName, b.detail));
  report.setVariableNames(ReportValueNames());
  // The binding is captured by copy, so the caller's object may go away.
  report.setContextResolver([b](const QString& name, const ReportValueContext& ctx) -> QVariant {
    // The caller's own function comes first and can replace a standard variable; an invalid result
    // passes the name on.
    if (b.own) {
      const QVariant v = b.own(name, ctx);
      if (v.isValid()) return v;
    }
    // Uses the current row, but at least row 0 when there are rows, so a cursor at -1 still reads
    // the first one. Without rows it is -1.
    ReportRecord header(
        b.header, b.header && b.header->recordCount() > 0 ? qMax(0, b.header->currentRow()) : -1);
    int line = -1;
    // The row in the context belongs to the data set of the band being printed. Only when that is
    // the detail set does it name a detail line; elsewhere the detail's current row is used.
    if (b.detail && ctx.dataset.compare(b.detailName, Qt::CaseInsensitive) == 0) line = ctx.row;
    ReportRecord detail(b.detail, line >= 0 ? line : (b.detail ? b.detail->currentRow() : -1));
    QString value;
    try {
      GetReportValue(header, detail, name, b.title, b.amount, value);
    } catch (const DbError& e) {
      // Returning an empty string, which is a valid QVariant, counts the name as resolved.
      lastError() = QStringLiteral("[%1]%2").arg(name, e.text());
      return QString();
    }
    // An invalid QVariant says that the name is not known here.
    if (value == kEmpty) return {};
    return value;
  });
}

// An empty file name or a failed load ends quietly at this level.
void PrintDocumentReport(QWidget* owner, const QString& file, bool preview,
                         const ReportBinding& binding) {
  if (file.isEmpty()) return;
  Report report;
  if (!report.loadFromFile(file)) return;
  BindReportValues(report, binding);
  if (preview) {
    // The report is a local object, so the preview must be finished with it when this call
    // returns.
    report.showPreview(owner);
    return;
  }
  // The message appears only when print reports success.
  if (report.print(QString(), 1))
    ShowBox(owner, QStringLiteral("打印完成！"), QStringLiteral("提示："));
}

}  // namespace jxc
