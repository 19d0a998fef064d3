/*
 * Wraps a search statement in one counting and summing query and hands the answer to a callback.
 * With a database file and a running application, start reads in a worker thread and queues the
 * answer to the application's thread; otherwise it calls back before returning. A generation
 * number and an alive flag, shared with the queued call, decide whether an answer is still wanted.
 */
#include "reports/ResultTotalsReader.h"

#include <QCoreApplication>
#include <atomic>

#include "core/db/DbError.h"

namespace jxc {

ResultTotals ReadResultTotals(Database& db, const SqlStatement& statement,
                              const QStringList& sumFields) {
  QString body = statement.sql;
  // The order has no effect on count and sums, and some databases reject an order by inside a
  // derived table.
  if (const qsizetype at = body.lastIndexOf(QLatin1String(" order by "), -1, Qt::CaseInsensitive);
      at >= 0)
    body.truncate(at);
  QString select = QStringLiteral("select count(*)");
  for (const QString& f : sumFields) select += QStringLiteral(",sum(") + f + QLatin1Char(')');
  ResultTotals t;
  const QueryResult r = db.query(select + QStringLiteral(" from (") + body + QStringLiteral(") X"),
                                 SqlArgs(statement.args));
  if (r.rows.isEmpty()) return t;
  const QVariantList& row = r.rows.first();
  t.count = row.value(0).toInt();
  for (int i = 0; i < sumFields.size(); ++i)
    t.sums.insert(sumFields[i].toUpper(), row.value(i + 1).toDouble());
  return t;
}

struct ResultTotalsReader::State {
  std::atomic<int> generation{0};
  std::atomic<bool> alive{true};
};

ResultTotalsReader::~ResultTotalsReader() {
  // The flag is cleared before the join, so an answer queued meanwhile is discarded. The join
  // itself is required: destroying a joinable std::thread ends the program.
  if (m_state) m_state->alive = false;
  if (m_thread.joinable()) m_thread.join();
}

void ResultTotalsReader::start(Database& db, const SqlStatement& statement,
                               const QStringList& sumFields, Done done) {
  if (!m_state) m_state = std::make_shared<State>();
  // Raised before the wait, so the older read's answer is already outdated when its queued call
  // runs.
  const int generation = ++m_state->generation;
  if (m_thread.joinable()) m_thread.join();
  const QString file = db.fileName();
  // A server database has no file to open a second connection on: read at once.
  if (file.isEmpty() || !QCoreApplication::instance()) {
    ResultTotals t;
    QString error;
    try {
      t = ReadResultTotals(db, statement, sumFields);
    } catch (const DbError& e) {
      error = e.text();
    }
    done(t, error);
    return;
  }
  // The worker and its queued call hold the state themselves, as that call may run after the
  // reader is gone.
  std::shared_ptr<State> state = m_state;
  m_thread = std::thread([state, generation, file, statement, sumFields, done] {
    ResultTotals t;
    QString error;
    {
      Database own;
      try {
        own.openSqlite(file, false);
        t = ReadResultTotals(own, statement, sumFields);
      } catch (const DbError& e) {
        error = e.text();
      }
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [state, generation, t, error, done] {
          if (state->alive && state->generation == generation) done(t, error);
        },
        Qt::QueuedConnection);
  });
}

}  // namespace jxc
