#pragma once
// Table import, export and clearing without widgets. Table names come from the account
// set's catalogue copy (GG_TB_ZB) and are checked there before they reach SQL; an import
// and a clearing run as one transaction each, rolled back whole when any table fails.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace jxc {

class Database;

enum class TransferFormat { Dbf = 0, Xls = 1, Dat = 2 };
enum class ImportMode { Append = 0, Replace = 1 };

// One row of the table list: the catalogue's table with its group and the tick.
struct TransferTable {
  QString name;
  QString displayName;
  QString type;  // IsType as text
  bool ticked = false;
};

// "select * from GG_TB_ZB order by IsType,ID" (WithoutGroup5: the clearing's list without
// IsType 5), every tick cleared.
QList<TransferTable> LoadTransferTables(Database& db, bool withoutGroup5 = false);
// The group boxes: every table of the group takes the state.
void TickGroup(QList<TransferTable>& tables, const QString& type, bool ticked);

// Folder + table name + ".dbf", ".xlsx" or ".dat" (a trailing separator is not doubled);
// the Excel import also reads Table + ".xls" when there is no ".xlsx".
QString TransferFile(const QString& folder, const QString& table, TransferFormat format);

using Progress = std::function<void(int position)>;

// Writes one file per ticked table. False and the reason on the first failure.
bool ExportTables(Database& db, const QList<TransferTable>& tables, const QString& folder,
                  TransferFormat format, const Progress& progress, QString* error);
// Reads the file of each ticked table (missing files are skipped) into its table; with
// Replace the table is emptied first. Columns of the file the table lacks are ignored; a
// file with none of the table's columns, or a value that is not a finite number within its
// number column's range, refuses the import. Every file is read and checked whole before
// any table changes, and the writing is one transaction: on failure nothing has changed.
bool ImportTables(Database& db, const QList<TransferTable>& tables, const QString& folder,
                  TransferFormat format, ImportMode mode, const Progress& progress, QString* error);
// Empties each ticked table, in one transaction.
bool ClearTables(Database& db, const QList<TransferTable>& tables, const Progress& progress,
                 QString* error);
// Deletes disabled goods that no table with a goods column (SPBM, SPLIT_SPBM, ASS_SPBM)
// holds, with their barcode, price-tag and picture rows, in one transaction. Returns the
// goods deleted.
int DeleteUnusedDisabledGoods(Database& db);

}  // namespace jxc
