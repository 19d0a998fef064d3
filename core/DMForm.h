#pragma once
// The data module: the one shared object holding the two connections and the scratch
// queries of the forms and the shared routines.
#include <QDateTime>
#include <QObject>

#include "core/db/Database.h"

namespace jxc {

class TFormDM : public QObject {
  Q_OBJECT

 public:
  explicit TFormDM(QObject* parent = nullptr);
  ~TFormDM() override;

  Database MainConnection;  // the current account set
  Database ZTConnection;    // the account-set registry data/zt.mdb

  // After a command failed with a lost connection: one close-wait-reopen; when the
  // reopen fails, "重连数据库发生错误：\r" + the reason (error icon). The failed command
  // is not repeated.
  void MainConnectionExecuteComplete(Database& db, const DbError& error);
};

// The data module of the process; created on first use.
TFormDM& DM();
// Creates it when missing (start-up step 5).
TFormDM* CreateDM();
// Destroys it (tests; the end of the process).
void FreeDM();

// The database server's date and time; sets Pub_Today to its date part.
QDateTime ServerNow();

// Closes the scratch queries and MainConnection and frees Pub_DefaultIni (exit, before a
// restore, after a login that ends the program).
void CloseAllData();

}  // namespace jxc
