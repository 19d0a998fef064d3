#pragma once
// The data module: the one shared object holding the two connections and the scratch
// queries of the forms and the shared routines.
#include <QDateTime>
#include <QObject>
#include <functional>

#include "core/db/DataSet.h"
#include "core/db/Database.h"

namespace jxc {

class TFormDM : public QObject {
  Q_OBJECT

 public:
  explicit TFormDM(QObject* parent = nullptr);
  ~TFormDM() override;

  Database MainConnection;  // the current account set
  Database ZTConnection;    // the account-set registry data/zt.mdb

  // Scratch queries on MainConnection: SQL_1..SQL_4 for the forms, SQL_DM_1/SQL_DM_2 for
  // the shared routines. Each user closes, sets its text and opens; nobody relies on
  // their contents across a call to a shared routine.
  DataSet SQL_1{&MainConnection};
  DataSet SQL_2{&MainConnection};
  DataSet SQL_3{&MainConnection};
  DataSet SQL_4{&MainConnection};
  DataSet SQL_DM_1{&MainConnection};
  DataSet SQL_DM_2{&MainConnection};

  void CloseScratchQueries();

  // After a command failed with a lost connection: one close-wait-reopen; when the
  // reopen fails, "重连数据库发生错误：\r" + the reason (error icon). The failed command
  // is not repeated.
  void MainConnectionExecuteComplete(Database& db, const DbError& error);
};

// The data module of the process; created on first use.
TFormDM& DM();
// Creates it when missing (the start-up does so before the login).
TFormDM* CreateDM();
// Destroys it (tests; the end of the process).
void FreeDM();

// The database server's date and time; sets Pub_Today to its date part.
QDateTime ServerNow();
// A hook answers ServerNow instead of the server (tests that need one fixed instant across
// several saves); an empty hook restores the server's clock.
void SetServerNowHook(std::function<QDateTime()> hook);

// Closes the scratch queries and MainConnection and frees Pub_DefaultIni (exit, before a
// restore, after a login that ends the program).
void CloseAllData();

}  // namespace jxc
