#pragma once
// Creation of account-set databases and of the account-set registry from the table
// catalogue: the tables, their primary keys, the fixed indexes, the optional size-matrix
// columns, the seed rows of ShareDATA/<TABLE>.dat and the catalogue copy GG_TB_ZB/GG_TB_MX.
//
// Widget-free: the account-set manager asks its questions through ContinueQuestion and
// shows CreateResult::message(). Works on a QSqlDatabase handle (QSQLITE for database
// kind 0, QODBC for kind 1).
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/db/Catalogue.h"
#include "core/db/DatFile.h"
#include "core/db/Database.h"  // DbKind

namespace jxc {

struct CreateResult {
  bool ok = true;
  QStringList messages;      // one per failure, each naming the table and the reason
  QStringList failedTables;  // tables not created or not (fully) seeded
  bool stopped = false;      // the run was broken off after a failure
  QString message() const { return messages.join(QLatin1Char('\n')); }
  void fail(const QString& table, const QString& text);
};

// Asked after a failing table with the message "...继续吗？"; true goes on with the next
// table. Without a question the run stops at the first failure. Either way the result is
// not a success when a table failed.
using ContinueQuestion = std::function<bool(const QString& message)>;

class AccountSetCreator {
 public:
  AccountSetCreator(QSqlDatabase db, const Catalogue& catalogue, DbKind kind);

  void setSizeMatrixColumns(int cmMax) { m_cmMax = cmMax; }  // CM_MAX of section Public
  void setContinueQuestion(ContinueQuestion q) { m_ask = std::move(q); }
  void setFixedIndexes(bool on) { m_fixedIndexes = on; }  // on by default

  // The index statements of new account sets, in creation order: the catalogue's index
  // lines, or the shipped catalogue's when the catalogue was read from a database (whose
  // catalogue tables keep no indexes).
  QStringList IndexStatements() const;

  // CREATE TABLE statement of one catalogue table in this database kind's dialect;
  // empty when the catalogue has no such table.
  QString GetSQL(const QString& tableName) const;
  // Creates every catalogue table whose IsUse is 'T' (in ID order), the fixed indexes and
  // the size-matrix columns.
  CreateResult CreateTable();
  // Loads the seed files from shareDataFolder (a formal set skips the goods, partner, maker
  // and category tables; a demonstration set also loads shareDataFolder/Demo/<TABLE>.dat)
  // and copies the catalogue into GG_TB_ZB/GG_TB_MX.
  CreateResult InputData(bool demo, const QString& shareDataFolder);

  // The statements of the size-matrix columns for cmMax (none when cmMax <= 0).
  static QStringList SizeMatrixStatements(int cmMax);
  static const QStringList& SizeMatrixTables();
  // True when a formal set does not take the seed file of this table.
  static bool IsSkippedInFormalSet(const QString& tableName);
  // A column name as written in SQL of this kind (reserved words quoted).
  static QString SqlName(const QString& name, DbKind kind);
  static QString GetSQL(const CatalogueTable& table, DbKind kind);
  // The seeding insert of a table from a seed file, in this kind's dialect (empty when
  // the file has none of the table's columns), and the bound values of one file row.
  static QString SeedInsertSql(const CatalogueTable& table, const DatFile& dat, DbKind kind);
  static bool SeedRowValues(const CatalogueTable& table, const DatFile& dat, int row, DbKind kind,
                            QVariantList* values, QString* why);
  // A column's type, collation, nullability and default as GetSQL writes them.
  static QString ColumnDefinition(const CatalogueColumn& column, DbKind kind);

 private:
  bool ask(const QString& message) const { return m_ask && m_ask(message); }
  // Records a failed table; true (the run stopped, work so far committed) unless the
  // question is answered with going on.
  bool stopsAfterFailure(CreateResult& r, const QString& table, const QString& msg,
                         const QString& question, bool tx);
  bool seedTable(const CatalogueTable& t, const QString& file, QString* error);
  bool copyCatalogue(QString* failedTable, QString* error);
  QList<CatalogueIndex> indexes() const;

  QSqlDatabase m_db;
  const Catalogue& m_cat;
  DbKind m_kind;
  int m_cmMax = 0;
  bool m_fixedIndexes = true;
  ContinueQuestion m_ask;
};

// Opens (creating when missing) a SQLite file through db.openSqlite and checks that it is
// writable in WAL mode; false and the reason otherwise. Files are only ever opened the
// data layer's way, so a created file is what Database later reads.
bool OpenSqliteFile(Database& db, const QString& path, QString* error);

struct AccountSetFileOptions {
  bool demo = false;
  int cmMax = 0;
  QString shareDataFolder;
  ContinueQuestion askContinue;
};

// Creates the SQLite account-set file at path (an existing file is replaced: the caller
// has asked), then its tables and seed rows. The connection is closed afterwards.
CreateResult CreateAccountSetFile(const QString& path, const Catalogue& catalogue,
                                  const AccountSetFileOptions& options);

struct RegistryAccountSet {
  QString name = QStringLiteral("演示账套");      // MC
  QString fileName = QStringLiteral("demo.mdb");  // DBName1, a bare name in DATA/
  QString detail = QStringLiteral("演示数据，可随意练习");
};

// Creates the registry file (GG_ZT, GG_DL, TB_ZB, TB_MX) from its own catalogue, fills
// TB_ZB/TB_MX from the account-set catalogue, adds the one account-set row and the
// remembered-login row of admin (no password remembered).
CreateResult CreateRegistryFile(const QString& path, const Catalogue& registryCatalogue,
                                const Catalogue& accountSetCatalogue,
                                const RegistryAccountSet& row = {});

// The catalogues compiled into the program (data/schema/*.txt).
bool LoadShippedCatalogue(Catalogue* catalogue, QString* error);
// The index lines of the shipped account-set catalogue, read once.
const QList<CatalogueIndex>& ShippedIndexes();

struct UpgradeResult {
  QStringList added;     // what was made, in order: "T", "T.C", index names
  QStringList messages;  // what could not be made, each with its reason
  bool ok() const { return messages.isEmpty(); }
};

// Brings an existing account set up to the catalogue, so that it keeps working after a
// program update: catalogue tables it lacks are created; columns it lacks are added with
// their defaults (on SQLite a column whose default is not a constant, such as the current
// time, is added without it: the file format allows no other); catalogue indexes it lacks
// are created ("create index if not exists" in the connection's dialect); added tables
// and columns are recorded in its catalogue copy GG_TB_ZB/GG_TB_MX. A key column cannot
// be added to an existing table and is reported. Nothing is written when nothing is
// missing; what can be made is kept when another part fails.
UpgradeResult UpgradeAccountSet(Database& db, const Catalogue& catalogue);
// UpgradeAccountSet with the shipped catalogue: the check run whenever an account set is
// opened (registered by RegisterMaintenanceWindows). False with the reasons when a part
// failed.
bool UpgradeToShippedCatalogue(Database& db, QString* error);
bool LoadShippedRegistryCatalogue(Catalogue* catalogue, QString* error);

// First start: creates programFolder/data/zt.mdb and the demonstration account set
// programFolder/DATA/demo.mdb when they are missing: copied from the build's templates
// (programFolder/templates/data/zt.mdb, .../templates/DATA/demo.mdb) where those exist,
// else made from the compiled-in catalogue and programFolder/ShareDATA. Existing files
// are never written.
bool EnsureShippedAccountSet(const QString& programFolder, QString* error);

}  // namespace jxc
