#pragma once
// Backup and restore of the current account set, without widgets.
//
// A file account set is copied page by page through SQLite's online backup while its
// connection stays open: first into a temporary file beside the target, which is checked
// (integrity, the account set's tables) and only then renamed over the target name, so a
// failed backup leaves an older file of that name as it was. A restore checks that the
// chosen file is an account set, writes a safety copy of the current set into the backup
// folder and then replaces the open set's contents in one step, again through the online
// backup, by a connection of its own that copies the backup into its transaction while
// the check and the safety copy run and commits only when both are done and the safety
// copy is on the disk: the live file is never deleted. The copies' files are written in
// blocks and read ahead (the same bytes, fewer system calls). A server account set is
// backed up and restored by statements the server runs.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/db/Database.h"

namespace jxc {

// Section "Backup" of Default.ini and the choices of the backup window.
struct BackupChoice {
  bool local = true;
  bool copyHere = false;  // remote backup copied into the program's backup folder too
  QString serverName;
  QString shareName;
  QString localFolder;  // empty: the program's backup folder
  QString fileName;
};

// Account-set name + "(" + yyyymmddhhnn + ").bak".
QString ProposedBackupName(const QString& accountSetName, const QDateTime& serverTime);
// The program's backup folder with a trailing separator.
QString DefaultBackupFolder();
// A plain file name: not empty, at most 255 characters, no path separator, no control
// character, not "." or "..".
bool IsPlainFileName(const QString& name);

// The folder a backup goes to, with a trailing separator. False with the message of the
// window ("[SQLServer服务器名称]还没有填写呢！", "备份文件存放位置[...]不存在。") when it
// cannot be used.
bool BackupTargetFolder(const BackupChoice& choice, QString* folder, QString* message);

// The server's statements (SQL Server account sets), names bracket-quoted, paths quoted.
QString SqlServerBackupSql(const QString& database, const QString& path);
QString SqlServerFileNameSql(const QString& database);
QString SqlServerFileListSql(const QString& backupPath);
QString SqlServerRestoreSql(const QString& database, const QString& backupPath,
                            const QString& dataLogicalName, const QString& logLogicalName,
                            const QString& basePath);

// "use [Database]".
QString SqlServerUseSql(const QString& database);
// The base path of a database's files from the file name the server gives for it: the
// name without its extension (only a "." in the last part of the path counts; the blanks
// the server pads the column with are dropped).
QString SqlServerBasePath(const QString& fileName);

// A server connection as the restore uses it: statements and queries, each throwing
// DbError on failure. SessionOn gives the one of an open connection.
struct ServerSession {
  std::function<void(const QString& sql)> exec;
  std::function<QueryResult(const QString& sql)> query;
};
ServerSession SessionOn(Database& db);

// The restore of a SQL Server account set Database from the server-side file Backup, on
// a connection that is on that database: it switches to master, reads where the
// database's files are and the logical files of the backup (the data and the log file
// told by their type, else the first and the second), backs the current database up into
// a safety file beside its data file (SafetyCopy, named with Stamp), restores over it and
// switches back to the database, after a failure as well. False and the server's reason
// on failure.
bool RestoreServerAccountSet(const ServerSession& session, const QString& database,
                             const QString& backup, const QString& stamp, QString* safetyCopy,
                             QString* error);

// The tables a file must hold to count as an account set.
const QStringList& AccountSetCoreTables();
// Opens File read-only and checks that it is an SQLite database that passes SQLite's
// quick check (every page and record well formed; linear in the file's size) and holds
// every table of Required. False and the reason otherwise.
bool VerifyAccountSetFile(const QString& file, const QStringList& required, QString* error);

// Copies the open SQLite database Db into Target through the online backup: a temporary
// file beside Target, checked, then renamed to it. The copy is what Db's file holds
// committed, never a transaction still open on it; SQLite's quick check reads that same
// state beside the copy when it can, else the finished copy. Required: the tables the copy
// must hold (empty: the tables of Db itself). On failure Target is untouched.
bool CopyOpenDatabase(Database& db, const QString& target, const QStringList& required,
                      QString* error);

// The whole backup of the backup window on Db: target folder, file name, the copy (or
// the server's statement), and the GG_LOG_BF row after success (computer Host, operator
// Operator, time of this computer's clock). Written: the full path of the file. Refused
// is set when the choices were refused before anything ran (Error is then the whole
// message); otherwise Error is the reason of the failure.
bool BackupAccountSet(Database& db, const BackupChoice& choice, const QString& host,
                      const QString& operatorCode, QString* written, QString* error,
                      bool* refused = nullptr);

// The program version a file account set was last opened by (GG_XTBL.SoftVersion; empty
// when it has none or cannot be read).
QString FileSoftVersion(const QString& file);

// The restore of a file account set from Backup into the open Db: Db must hold no
// transaction (a statement still reading) and Backup must be an account set that no newer
// program version has opened (this program could not open it afterwards); a safety copy of
// the current set is written into SafetyFolder first (SafetyCopy: its path); then Db's
// contents are replaced in one step, through a copy with the live set's page size when the
// backup's differs, and moved out of the WAL into the file. On failure the open set is as
// before.
bool RestoreAccountSet(Database& db, const QString& backup, const QString& safetyFolder,
                       const QString& accountSetName, QString* safetyCopy, QString* error);

// The restore window's whole restore of the open account set Db (named AccountSetName,
// its database DatabaseName): the file copy or the server's statements, then the
// catalogue upgrade of the restored set and, in its backup log, the row of the safety
// copy (computer Host, operator Operator), so that it can be restored or deleted like
// any backup.
struct RestoreOutcome {
  bool ok = false;
  QString safetyCopy;
  QString error;        // why nothing was restored
  QString notUpgraded;  // what the upgrade of the restored set could not make
  // "数据恢复成功！", followed by what was not brought up to date.
  QString successText() const;
};
RestoreOutcome RestoreCurrentAccountSet(Database& db, const QString& backup,
                                        const QString& safetyFolder, const QString& accountSetName,
                                        const QString& databaseName, const QString& host,
                                        const QString& operatorCode);

// Backup log: every row marked (XZ) or unmarked, written at once.
void MarkAllBackupRows(Database& db, bool marked);
// Deletes the marked rows of GG_LOG_BF and, of their files, only regular files ending in
// ".bak" (a missing file is no error; other files are kept). Returns the rows deleted;
// Kept lists the files left in place.
int DeleteMarkedBackups(Database& db, QStringList* kept = nullptr);

}  // namespace jxc
