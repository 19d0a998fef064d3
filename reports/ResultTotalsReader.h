#pragma once
// The footer totals of a long search result, read by one aggregate so that the result is
// never read whole to be summed.
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <thread>

#include "core/db/DataSetUpdates.h"
#include "core/db/Database.h"

namespace jxc {

// Count and sums of a statement's rows by one aggregate over it.
struct ResultTotals {
  int count = 0;
  QHash<QString, double> sums;  // upper-case field names
};
ResultTotals ReadResultTotals(Database& db, const SqlStatement& statement,
                              const QStringList& sumFields);

// The totals of a long result read while its first rows are already shown: on an account
// set file, on a connection of its own in another thread, Done then running on the GUI
// thread; on a server database at once. A later start supersedes an earlier one; the
// reader's end waits for a running read and drops its answer.
class ResultTotalsReader {
 public:
  using Done = std::function<void(const ResultTotals& totals, const QString& error)>;
  ResultTotalsReader() = default;
  ~ResultTotalsReader();
  ResultTotalsReader(const ResultTotalsReader&) = delete;
  ResultTotalsReader& operator=(const ResultTotalsReader&) = delete;
  void start(Database& db, const SqlStatement& statement, const QStringList& sumFields, Done done);

 private:
  struct State;
  std::shared_ptr<State> m_state;
  std::thread m_thread;
};

}  // namespace jxc
