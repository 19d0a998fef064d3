/*
 * Reads and writes one kind of document through table names the constructor has passed through
 * CheckedTableName. save and remove open their own transaction, while markAudited and
 * markUnaudited run on the connection handed in, as part of the caller's. The audit changes and
 * the deletion carry their state test in the where clause, and the count of changed rows tells
 * whether it held; a second read finds the reason to report. Database failures travel as DbError,
 * which save and remove turn into a result or an error text and the two Reported methods into
 * message boxes.
 */
#include "documents/DocumentStore.h"

#include "core/app/DataModuleUtils.h"
#include "core/app/DocNumbers.h"
#include "core/base/Messages.h"
#include "core/db/DataSet.h"
#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "core/text/MoneyRules.h"
#include "core/text/Rounding.h"
#include "documents/DocumentQuestions.h"

namespace jxc {

DocumentTables DocumentTables::ForKind(const QString& kind, bool withPayments,
                                       bool partnerDocument) {
  DocumentTables t;
  t.kind = kind;
  t.header = kind + QStringLiteral("_ZB");
  t.lines = kind + QStringLiteral("_MX");
  // Left empty without payment lines; the constructor, save and remove test that emptiness before
  // they touch the table.
  if (withPayments) t.payments = kind + QStringLiteral("_JS");
  t.partnerDocument = partnerDocument;
  return t;
}

DocumentStore::DocumentStore(Database& db, DocumentTables tables)
    : m_db(db), m_tables(std::move(tables)) {
  // Names checked once against the catalogue; the statements below use them as checked.
  m_tables.header = CheckedTableName(m_tables.header);
  m_tables.lines = CheckedTableName(m_tables.lines);
  if (!m_tables.payments.isEmpty()) m_tables.payments = CheckedTableName(m_tables.payments);
}

const QString& DocumentStore::AuditedText() {
  static const QString t = QStringLiteral("该单已审核通过，不能删除！");
  return t;
}

const QString& DocumentStore::SettledText() {
  static const QString t = QStringLiteral("该单已有其它相关结算记录，不能取消审核！");
  return t;
}

bool DocumentStore::saveReported(DataSet& header, DataSet& lines, DataSet* payments, bool isNew,
                                 bool silent, QWidget* owner, QString* error) {
  const QString title = QStringLiteral("提示：");
  const SaveResult r = save(header, lines, payments, isNew, owner);
  // A refusal leaves *error untouched and shows no second box, since the number check has already
  // spoken.
  if (r.outcome == SaveOutcome::Refused) return false;
  if (!r.ok()) {
    if (error) *error = r.error;
    ShowBox(owner, QStringLiteral("保存失败！原因：") + r.error, title, MsgIcon::Warning);
    return false;
  }
  if (!silent) ShowBox(owner, QStringLiteral("保存成功！"), title);
  return true;
}

QString DocumentStore::storedState(const QString& id) const {
  const QString table = m_tables.header;
  const QVariant v = m_db.scalar(QStringLiteral("select SH from %1 where ID=?").arg(table), {id});
  // No row gives an invalid value, while a stored row with SH NULL or empty reads as "F" below, so
  // "not stored" and "not audited" stay apart.
  if (!v.isValid()) return QString();
  const QString sh = v.toString();
  return sh.isEmpty() ? QStringLiteral("F") : sh;
}

// Deletes the stored rows of the document and inserts the given ones again. It opens no
// transaction itself: the caller's must surround it, or a failed insert would leave the old rows
// gone.
void DocumentStore::writeRows(Database& db, const QString& tableName, const QString& id,
                              const DataSet& rows) const {
  const QString table = CheckedTableName(tableName);
  const CatalogueTable* def = AccountCatalogue().table(table);
  db.exec(QStringLiteral("delete from %1 where ID=?").arg(table), {id});
  QStringList cols;
  QList<int> fields;
  for (int f = 0; f < rows.fieldCount(); ++f) {
    const Field& fd = rows.field(f);
    // ID is left out because the statement supplies it from the parameter, so the rows land under
    // this document whatever their own ID field holds.
    if (!fd.isData() || fd.name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0) continue;
    const CatalogueColumn* c = def ? def->column(fd.name) : nullptr;
    // Fields the catalogue does not know have no column to go to, and identity values are numbered
    // by the database.
    if (!c || c->kind == QLatin1String("identity")) continue;
    cols << db.dialect().quoteName(c->name);
    fields << f;
  }
  // One mark more than the columns, for ID: three columns give (ID,a,b,c) values (?,?,?,?). The
  // values are bound below in the order of fields, which grew in step with cols.
  QStringList marks(cols.size() + 1, QStringLiteral("?"));
  const QString sql = QStringLiteral("insert into %1 (ID,%2) values (%3)")
                          .arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
  QSqlQuery q = db.prepare(sql);
  for (int r = 0; r < rows.recordCount(); ++r) {
    QVariantList values{id};
    for (int f : fields) values << rows.valueAt(r, f);
    db.execPrepared(q, values);
  }
}

SaveResult DocumentStore::save(DataSet& header, DataSet& lines, DataSet* payments, bool isNew,
                               QWidget* owner) {
  SaveResult result;
  // Posts open edits first, so the cell typed last is among the rows written.
  if (header.state() == DataSetState::Edit || header.state() == DataSetState::Insert) header.post();
  if (lines.state() == DataSetState::Edit || lines.state() == DataSetState::Insert) lines.post();
  if (payments &&
      (payments->state() == DataSetState::Edit || payments->state() == DataSetState::Insert))
    payments->post();
  const QString id = header.asString(QStringLiteral("ID"));
  const QString table = m_tables.header;
  try {
    Transaction tx(m_db);
    // Leaving here destroys tx without a commit, so nothing is written.
    if (isNew && !CheckDocNumberFree(table, id, owner)) {
      result.outcome = SaveOutcome::Refused;
      return result;
    }
    // Read inside the transaction and compared with the state the window shows: shown "F" but
    // stored "T" ends in the DbError below, before a line is replaced.
    const QString stored = isNew ? QString() : storedState(id);
    const bool shownAudited = header.asString(QStringLiteral("SH")) == QLatin1String("T");
    if (shownAudited) {
      // Only the summary and the memo are still editable on an audited document.
      m_db.exec(QStringLiteral("update %1 set ZY=?, BZ=? where ID=?").arg(table),
                {header.value(QStringLiteral("ZY")), header.value(QStringLiteral("BZ")), id});
    } else {
      if (stored == QLatin1String("T"))
        throw DbError(DbErrorKind::Other,
                      QStringLiteral("该单已在别处审核通过，不能再修改！请重新打开该单。"));
      header.applyUpdates(table, QStringLiteral("ID"));
      writeRows(m_db, m_tables.lines, id, lines);
      if (payments && !m_tables.payments.isEmpty())
        writeRows(m_db, m_tables.payments, id, *payments);
    }
    tx.commit();
  } catch (const DbError& e) {
    result.outcome = SaveOutcome::Failed;
    result.error = e.text();
    return result;
  }
  // Pending changes are dropped only after the commit. Done earlier, a failed statement would
  // leave the datasets looking saved although the database had rolled back.
  header.commitUpdates();
  lines.commitUpdates();
  if (payments) payments->commitUpdates();
  // Recorded after the commit, so a refused or failed save does not use up the number.
  if (isNew) SaveDocSerial(m_tables.numberKind.isEmpty() ? m_tables.kind : m_tables.numberKind, id);
  result.outcome = SaveOutcome::Saved;
  return result;
}

void DocumentStore::markAudited(Database& db, const QString& id, const QString& auditor) const {
  const QString table = m_tables.header;
  const int n = db.exec(QStringLiteral("update %1 set SH='T', SHR=? where ID=? and %2")
                            .arg(table, db.dialect().unaudited(QStringLiteral("SH"))),
                        {auditor, id});
  // One changed row means the document was unaudited until this statement. With none, the read
  // below tells a deleted document from one audited already.
  if (n == 1) return;
  const QVariant sh = db.scalar(QStringLiteral("select SH from %1 where ID=?").arg(table), {id});
  if (!sh.isValid()) throw DbError(DbErrorKind::Other, QStringLiteral("该单已被删除，不能审核！"));
  throw DbError(DbErrorKind::Other, QStringLiteral("该单已审核通过，不能重复审核！"));
}

// Sets SH back to 'F' and writes auditor to SHR. For partner documents the where clause also
// demands EJS equal to XJS, so a settlement made after the window was loaded still blocks the
// change.
void DocumentStore::markUnaudited(Database& db, const QString& id, const QString& auditor) const {
  const QString table = m_tables.header;
  // Settled by a receipt or payment: EJS differs from XJS at the cent.
  const QString settled =
      m_tables.partnerDocument
          ? QStringLiteral(" and ") +
                db.dialect().sameAt(QStringLiteral("EJS"), QStringLiteral("XJS"), kMoneyScale)
          : QString();
  const int n = db.exec(
      QStringLiteral("update %1 set SH='F', SHR=? where ID=? and SH='T'%2").arg(table, settled),
      {auditor, id});
  if (n == 1) return;
  const QueryResult r = db.query(QStringLiteral("select SH from %1 where ID=?").arg(table), {id});
  if (r.rows.isEmpty())
    throw DbError(DbErrorKind::Other, QStringLiteral("该单已被删除，不能取消审核！"));
  // Still "T" although the update hit nothing, so the settlement condition was what failed.
  if (r.rows[0][0].toString() == QLatin1String("T"))
    throw DbError(DbErrorKind::Other, SettledText());
  throw DbError(DbErrorKind::Other, QStringLiteral("该单已取消审核，不能重复取消！"));
}

bool DocumentStore::storedSettled(const QString& id) const {
  const QueryResult r =
      m_db.query(QStringLiteral("select EJS,XJS from %1 where ID=?").arg(m_tables.header), {id});
  if (r.rows.isEmpty()) return false;
  // NULL converts to 0, so EJS NULL with XJS 0 counts as unsettled; EJS 100 with XJS 30 counts as
  // settled.
  return !SameMoney(r.rows[0][0].toDouble(), r.rows[0][1].toDouble());
}

bool DocumentStore::remove(const QString& id, QString* error) const {
  try {
    const QString header = m_tables.header;
    Transaction tx(m_db);
    // The header goes first, guarded by its state in the statement: a document audited
    // elsewhere meanwhile stays whole (the transaction rolls back).
    const int n = m_db.exec(
        QStringLiteral("delete from %1 where ID=? and %2").arg(header, m_db.dialect().unaudited()),
        {id});
    // Zero rows can also mean that no header is stored. Then the state is empty, not "T", and the
    // method goes on to clear rows left under the ID and returns true.
    if (n == 0 && storedState(id) == QLatin1String("T")) {
      if (error) *error = AuditedText();
      return false;
    }
    if (!m_tables.payments.isEmpty())
      m_db.exec(QStringLiteral("delete from %1 where ID=?").arg(m_tables.payments), {id});
    m_db.exec(QStringLiteral("delete from %1 where ID=?").arg(m_tables.lines), {id});
    tx.commit();
    return true;
  } catch (const DbError& e) {
    if (error) *error = e.text();
    return false;
  }
}

bool DocumentStore::removeReported(const QString& id, bool shownAudited,
                                   DocumentQuestions* questions, QWidget* owner,
                                   const QString& questionTitle,
                                   const std::function<void()>& removed) const {
  const QString title = QStringLiteral("提示：");
  // Spares the user the question when the window already knows the answer; remove tests the stored
  // state again, as it may have changed since.
  if (shownAudited) {
    ShowWarning(AuditedText(), title, owner);
    return false;
  }
  if (!Confirm(questions, QStringLiteral("您确信要删除该单吗?"), questionTitle)) return false;
  QString error;
  if (!remove(id, &error)) {
    // The text itself marks the case: an audited document gets the plain warning, a database error
    // the box with its reason. remove must therefore hand out AuditedText unchanged.
    if (error == AuditedText())
      ShowWarning(error, title, owner);
    else
      ShowBox(owner, QStringLiteral("删除失败！原因：") + error, title, MsgIcon::Warning);
    return false;
  }
  // Runs before the success box, so the caller has already reacted to the deletion while that box
  // is open.
  if (removed) removed();
  ShowBox(owner, QStringLiteral("删除成功！"), title);
  return true;
}

}  // namespace jxc
