/*
 * Keeps the process-wide data module behind one pointer, reacts to a lost main connection and
 * supplies the server's clock. DM and CreateDM build the module on demand, whereas CloseAllData
 * looks at the pointer itself, so shutting down never creates one.
 */
#include "core/app/DMForm.h"

#include "core/base/LoginState.h"
#include "core/settings/ProgramFolder.h"
#include "core/text/DateText.h"

namespace jxc {

namespace {
TFormDM*& instance() {
  static TFormDM* dm = nullptr;
  return dm;
}
}  // namespace

TFormDM::TFormDM(QObject* parent) : QObject(parent) {
  MainConnection.setLostConnectionHook(
      [this](Database& db, const DbError& e) { MainConnectionExecuteComplete(db, e); });
}

void TFormDM::CloseScratchQueries() {
  for (DataSet* q : {&SQL_1, &SQL_2, &SQL_3, &SQL_4, &SQL_DM_1, &SQL_DM_2}) q->close();
}

TFormDM::~TFormDM() {
  // Only the shared instance clears the pointer; after FreeDM the next DM() therefore builds a new
  // module instead of using a dead one.
  if (instance() == this) instance() = nullptr;
}

void TFormDM::MainConnectionExecuteComplete(Database& db, const DbError& error) {
  if (error.isConnectionLost()) Database::ReconnectAndReport(db, error);
}

TFormDM& DM() { return *CreateDM(); }

TFormDM* CreateDM() {
  if (!instance()) instance() = new TFormDM();
  return instance();
}

void FreeDM() { delete instance(); }

namespace {
std::function<QDateTime()>& serverNowHook() {
  static std::function<QDateTime()> hook;
  return hook;
}
}  // namespace

void SetServerNowHook(std::function<QDateTime()> hook) { serverNowHook() = std::move(hook); }

QDateTime ServerNow() {
  if (serverNowHook()) {
    const QDateTime now = serverNowHook()();
    Pub_Today = now.date();
    return now;
  }
  Database& db = DM().MainConnection;
  const QVariant v = db.scalar(QStringLiteral("select ") + db.dialect().currentDateTime());
  QDateTime now = DateTimeFromValue(v).value_or(QDateTime());
  // An unreadable server value falls back to this computer's clock, so Pub_Today still gets a
  // valid date.
  if (!now.isValid()) now = QDateTime::currentDateTime();
  Pub_Today = now.date();
  return now;
}

void CloseAllData() {
  if (instance()) {
    instance()->CloseScratchQueries();
    instance()->MainConnection.close();
  }
  CloseDefaultIni();
}

}  // namespace jxc
