#include "maintenance/AccountSetBackup.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "core/app/SystemSettings.h"
#include "core/base/LoginState.h"
#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "core/settings/ProgramFolder.h"
#include "maintenance/ZT_CreateDB.h"

namespace jxc {

namespace {

QString BracketName(const QString& name) {
  QString n = name;
  n.replace(QLatin1Char(']'), QStringLiteral("]]"));
  return QLatin1Char('[') + n + QLatin1Char(']');
}

QString WithSeparator(QString folder) {
  folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

QString SqliteMessage(sqlite3* h, int rc) {
  if (h) return QString::fromUtf8(sqlite3_errmsg(h));
  return QString::fromUtf8(sqlite3_errstr(rc));
}

// The copies of a backup or a restore go through a VFS of their own over the default one.
// It changes how the files are read and written, never what they hold:
// - writes that follow each other are gathered into blocks of up to kBlock bytes (a page
//   each is one system call per page otherwise, most of a copy's time), and the writeback
//   of each block to the disk is started as it goes out, so the fsync at the end of a copy
//   waits for little;
// - reads are served from a few blocks read ahead, dropped when a write overlaps them.
// Everything gathered is written before every sync, truncation, size question, lock change
// and shared-memory barrier, and the blocks read ahead are dropped at every lock change, so
// other connections to the same file (the open account set's own, other programs') see
// exactly what they would see without it. A failed write is kept and returned by every
// later call on the file; FlushCopyFile reports it for connections that never sync.
namespace copyvfs {

// 31 pages of 4096 bytes: below the largest single read or write of the unix files (128 KiB).
constexpr int kBlock = 31 * 4096;
constexpr int kReadBlocks = 4;

struct ReadBlock {
  char* data = nullptr;
  sqlite3_int64 offset = 0;
  int length = 0;  // 0: empty
};

struct File {
  sqlite3_file base;
  sqlite3_file* real;  // the default VFS's file, in the memory after this struct
  char* gathered;      // writes not yet passed on (null: writes go straight through)
  sqlite3_int64 gatheredAt;
  int gatheredLength;
  ReadBlock* blocks;  // null: reads go straight through
  int nextBlock;
  int writeback;       // the base file's descriptor, to start its writeback by, or -1
  int failed;          // the first failed write's code
  const char* dbName;  // a database: its name; its WAL file: the database's name
  File* wal;           // a database: its WAL file while that is open
  File* db;            // a WAL file: its database
};

sqlite3_vfs* g_base = nullptr;
sqlite3_vfs g_vfs;
sqlite3_io_methods g_methods[3];  // the same functions for base files of version 1, 2, 3
std::mutex g_mutex;               // guards g_databases and the wal/db links
std::map<const char*, File*> g_databases;

File* Of(sqlite3_file* p) { return reinterpret_cast<File*>(p); }
const sqlite3_io_methods* Real(File* f) { return f->real->pMethods; }

int Flush(File* f) {
  if (f->failed != SQLITE_OK) return f->failed;
  if (f->gatheredLength == 0) return SQLITE_OK;
  const int rc = Real(f)->xWrite(f->real, f->gathered, f->gatheredLength, f->gatheredAt);
  if (rc != SQLITE_OK) {
    f->failed = rc;
  } else if (f->writeback >= 0) {
#ifdef __linux__
    // Only starts the writeback; the copy's sync still waits for it.
    ::sync_file_range(f->writeback, f->gatheredAt, f->gatheredLength, SYNC_FILE_RANGE_WRITE);
#endif
  }
  f->gatheredLength = 0;
  return rc;
}

void DropBlocks(File* f) {
  if (!f->blocks) return;
  for (int i = 0; i < kReadBlocks; ++i) f->blocks[i].length = 0;
}

void DropBlocks(File* f, sqlite3_int64 offset, int n) {
  if (!f->blocks) return;
  for (int i = 0; i < kReadBlocks; ++i) {
    ReadBlock& b = f->blocks[i];
    if (b.length && offset < b.offset + b.length && offset + n > b.offset) b.length = 0;
  }
}

// At a lock change or barrier: the database's and its WAL's gathered writes out, their
// blocks read ahead dropped.
int Settle(File* f) {
  int rc = Flush(f);
  DropBlocks(f);
  std::lock_guard<std::mutex> lock(g_mutex);
  if (f->wal) {
    const int walRc = Flush(f->wal);
    if (rc == SQLITE_OK) rc = walRc;
    DropBlocks(f->wal);
  }
  return rc;
}

int Close(sqlite3_file* p) {
  File* f = Of(p);
  const int rc = Flush(f);
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (f->db) f->db->wal = nullptr;
    if (f->wal) f->wal->db = nullptr;
    if (f->dbName && !f->db) {
      const auto it = g_databases.find(f->dbName);
      if (it != g_databases.end() && it->second == f) g_databases.erase(it);
    }
  }
  const int closed = Real(f) ? Real(f)->xClose(f->real) : SQLITE_OK;
  delete[] f->gathered;
  if (f->blocks) {
    for (int i = 0; i < kReadBlocks; ++i) delete[] f->blocks[i].data;
    delete[] f->blocks;
  }
  return rc != SQLITE_OK ? rc : closed;
}

int Read(sqlite3_file* p, void* out, int n, sqlite3_int64 offset) {
  File* f = Of(p);
  if (f->gatheredLength && offset < f->gatheredAt + f->gatheredLength &&
      offset + n > f->gatheredAt) {
    if (const int rc = Flush(f); rc != SQLITE_OK) return rc;
  }
  if (f->failed != SQLITE_OK) return f->failed;
  if (f->blocks && n <= kBlock / 2) {
    for (int i = 0; i < kReadBlocks; ++i) {
      const ReadBlock& b = f->blocks[i];
      if (b.length && offset >= b.offset && offset + n <= b.offset + b.length) {
        std::memcpy(out, b.data + (offset - b.offset), size_t(n));
        return SQLITE_OK;
      }
    }
    // Blocks at multiples of kBlock, so that reads going backwards hit them as well.
    sqlite3_int64 at = offset - offset % kBlock;
    if (offset + n > at + kBlock) at = offset;
    ReadBlock& b = f->blocks[f->nextBlock];
    f->nextBlock = (f->nextBlock + 1) % kReadBlocks;
    b.length = 0;
    const int rc = Real(f)->xRead(f->real, b.data, kBlock, at);
    if (rc == SQLITE_OK) {
      b.offset = at;
      b.length = kBlock;
      std::memcpy(out, b.data + (offset - at), size_t(n));
      return SQLITE_OK;
    }
    if (rc != SQLITE_IOERR_SHORT_READ) return rc;
    // The end of the file: read as asked.
  }
  return Real(f)->xRead(f->real, out, n, offset);
}

int Write(sqlite3_file* p, const void* in, int n, sqlite3_int64 offset) {
  File* f = Of(p);
  if (f->failed != SQLITE_OK) return f->failed;
  DropBlocks(f, offset, n);
  if (!f->gathered) return Real(f)->xWrite(f->real, in, n, offset);
  if (f->gatheredLength && offset == f->gatheredAt + f->gatheredLength &&
      f->gatheredLength + n <= kBlock) {
    std::memcpy(f->gathered + f->gatheredLength, in, size_t(n));
    f->gatheredLength += n;
    return SQLITE_OK;
  }
  if (const int rc = Flush(f); rc != SQLITE_OK) return rc;
  if (n > kBlock) return Real(f)->xWrite(f->real, in, n, offset);
  std::memcpy(f->gathered, in, size_t(n));
  f->gatheredAt = offset;
  f->gatheredLength = n;
  return SQLITE_OK;
}

int Truncate(sqlite3_file* p, sqlite3_int64 size) {
  File* f = Of(p);
  const int rc = Flush(f);
  DropBlocks(f);
  return rc != SQLITE_OK ? rc : Real(f)->xTruncate(f->real, size);
}

int Sync(sqlite3_file* p, int flags) {
  File* f = Of(p);
  const int rc = Flush(f);
  return rc != SQLITE_OK ? rc : Real(f)->xSync(f->real, flags);
}

int FileSize(sqlite3_file* p, sqlite3_int64* size) {
  File* f = Of(p);
  const int rc = Flush(f);
  return rc != SQLITE_OK ? rc : Real(f)->xFileSize(f->real, size);
}

int Lock(sqlite3_file* p, int level) {
  File* f = Of(p);
  const int rc = Settle(f);
  return rc != SQLITE_OK ? rc : Real(f)->xLock(f->real, level);
}

int Unlock(sqlite3_file* p, int level) {
  File* f = Of(p);
  const int rc = Settle(f);
  const int unlocked = Real(f)->xUnlock(f->real, level);
  return rc != SQLITE_OK ? rc : unlocked;
}

int CheckReservedLock(sqlite3_file* p, int* out) {
  return Real(Of(p))->xCheckReservedLock(Of(p)->real, out);
}
int FileControl(sqlite3_file* p, int op, void* arg) {
  return Real(Of(p))->xFileControl(Of(p)->real, op, arg);
}
int SectorSize(sqlite3_file* p) { return Real(Of(p))->xSectorSize(Of(p)->real); }
int DeviceCharacteristics(sqlite3_file* p) {
  return Real(Of(p))->xDeviceCharacteristics(Of(p)->real);
}
int ShmMap(sqlite3_file* p, int region, int size, int extend, void volatile** out) {
  return Real(Of(p))->xShmMap(Of(p)->real, region, size, extend, out);
}
int ShmLock(sqlite3_file* p, int offset, int n, int flags) {
  File* f = Of(p);
  const int rc = Settle(f);
  return rc != SQLITE_OK ? rc : Real(f)->xShmLock(f->real, offset, n, flags);
}
void ShmBarrier(sqlite3_file* p) {
  File* f = Of(p);
  Settle(f);  // a failure stays in the file and is returned by its next call
  Real(f)->xShmBarrier(f->real);
}
int ShmUnmap(sqlite3_file* p, int deleteFlag) {
  return Real(Of(p))->xShmUnmap(Of(p)->real, deleteFlag);
}
// These files are never memory-mapped: every read goes through Read.
int Fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
  *out = nullptr;
  return SQLITE_OK;
}
int Unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

// The descriptor of a file of the unix VFS (its first members are its methods, its VFS, its
// inode and its descriptor), checked against the file's name: with another layout the
// writeback only starts later. Never closed here: closing any descriptor of a file drops
// every lock this process holds on it.
int DescriptorOf(sqlite3_file* real, const char* name) {
#ifdef __linux__
  if (std::strncmp(g_base->zName, "unix", 4) != 0) return -1;
  struct Head {
    const sqlite3_io_methods* methods;
    sqlite3_vfs* vfs;
    void* inode;
    int h;
  };
  const int h = reinterpret_cast<const Head*>(real)->h;
  struct stat of, named;
  if (h < 0 || ::fstat(h, &of) != 0 || ::stat(name, &named) != 0 || of.st_dev != named.st_dev ||
      of.st_ino != named.st_ino)
    return -1;
  return h;
#else
  (void)real;
  (void)name;
  return -1;
#endif
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* p, int flags, int* outFlags) {
  File* f = Of(p);
  std::memset(f, 0, sizeof(File));
  f->writeback = -1;
  f->real = reinterpret_cast<sqlite3_file*>(f + 1);
  const int rc = g_base->xOpen(g_base, name, f->real, flags, outFlags);
  if (rc != SQLITE_OK) {
    if (f->real->pMethods) f->real->pMethods->xClose(f->real);
    p->pMethods = nullptr;
    return rc;
  }
  const int version = qBound(1, f->real->pMethods->iVersion, 3);
  p->pMethods = &g_methods[version - 1];
  const bool database = flags & SQLITE_OPEN_MAIN_DB;
  const bool wal = flags & SQLITE_OPEN_WAL;
  if (!name || !(database || wal)) return SQLITE_OK;
  f->blocks = new ReadBlock[kReadBlocks];
  for (int i = 0; i < kReadBlocks; ++i) f->blocks[i].data = new char[kBlock];
  if (flags & SQLITE_OPEN_READWRITE) {
    f->gathered = new char[kBlock];
    f->writeback = DescriptorOf(f->real, name);
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  if (database) {
    f->dbName = name;
    g_databases[name] = f;
  } else {
    f->dbName = sqlite3_filename_database(name);
    const auto it = g_databases.find(f->dbName);
    if (it != g_databases.end()) {
      f->db = it->second;
      it->second->wal = f;
    }
  }
  return SQLITE_OK;
}

void Register() {
  static std::once_flag once;
  std::call_once(once, [] {
    g_base = sqlite3_vfs_find(nullptr);
    for (int i = 0; i < 3; ++i)
      g_methods[i] = sqlite3_io_methods{i + 1,
                                        Close,
                                        Read,
                                        Write,
                                        Truncate,
                                        Sync,
                                        FileSize,
                                        Lock,
                                        Unlock,
                                        CheckReservedLock,
                                        FileControl,
                                        SectorSize,
                                        DeviceCharacteristics,
                                        ShmMap,
                                        ShmLock,
                                        ShmBarrier,
                                        ShmUnmap,
                                        Fetch,
                                        Unfetch};
    g_vfs = *g_base;
    g_vfs.pNext = nullptr;
    g_vfs.zName = "jxc-copy";
    g_vfs.szOsFile = int(sizeof(File)) + g_base->szOsFile;
    g_vfs.xOpen = Open;
    sqlite3_vfs_register(&g_vfs, 0);
  });
}

}  // namespace copyvfs

// The name of the VFS of the copies.
const char* CopyVfs() {
  copyvfs::Register();
  return "jxc-copy";
}

// Writes what the connection's database file still holds gathered; false when any of its
// writes failed. For connections that never sync.
bool FlushCopyFile(sqlite3* h) {
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(h, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file)
    return false;
  if (file->pMethods < &copyvfs::g_methods[0] || file->pMethods > &copyvfs::g_methods[2])
    return true;  // not one of ours: nothing gathered
  return copyvfs::Flush(copyvfs::Of(file)) == SQLITE_OK;
}

// A connection of our own to a file, closed when it goes out of scope.
struct SqliteFile {
  sqlite3* h = nullptr;
  int rc = SQLITE_OK;
  SqliteFile(const QString& path, int flags, const char* vfs = nullptr) {
    rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &h, flags, vfs);
  }
  ~SqliteFile() {
    if (h) sqlite3_close_v2(h);
  }
  SqliteFile(const SqliteFile&) = delete;
  SqliteFile& operator=(const SqliteFile&) = delete;
};

bool OnOneDisk(const QString& a, const QString& b) {
  struct stat sa, sb;
  return !a.isEmpty() && !b.isEmpty() && ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
         ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev;
}

// A read-only connection of our own to File. On the disk of the account set file Live it
// reads through a memory map: no read call and no copy per page, which is most of what a
// copy's reading and a check cost otherwise. Elsewhere it reads through the copies' file
// layer: a read error in a mapped file ends the program instead of failing the call, and a
// removable or network disk must never take a shop's open work with it.
struct Reader : SqliteFile {
  Reader(const QString& file, const QString& live) : Reader(file, OnOneDisk(file, live)) {}

 private:
  Reader(const QString& file, bool mapped)
      : SqliteFile(file, SQLITE_OPEN_READONLY, mapped ? nullptr : CopyVfs()) {
    if (rc == SQLITE_OK && mapped)
      sqlite3_exec(h, "pragma mmap_size=2147418112", nullptr, nullptr, nullptr);
  }
};

// Starts a read transaction: the connection keeps the state it sees now until it ends it.
bool BeginReading(sqlite3* h) {
  if (sqlite3_exec(h, "begin; select count(*) from sqlite_master", nullptr, nullptr, nullptr) ==
      SQLITE_OK)
    return true;
  if (!sqlite3_get_autocommit(h)) sqlite3_exec(h, "rollback", nullptr, nullptr, nullptr);
  return false;
}

// Starts a read transaction on each of Readers on one and the same state of the account set
// file Live: a connection of our own holds the set's write lock while they start, so that
// nothing is committed between them. Other writers wait for that lock only as long as the
// readers take to start. False when the lock cannot be had (a writer holds it longer than a
// moment); no reader is in a transaction then.
bool BeginReadingOneState(const QString& live, std::initializer_list<sqlite3*> readers) {
  SqliteFile lock(live, SQLITE_OPEN_READWRITE);
  if (lock.rc != SQLITE_OK) return false;
  sqlite3_busy_timeout(lock.h, 1000);
  if (sqlite3_exec(lock.h, "begin immediate", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  bool ok = true;
  for (sqlite3* r : readers) ok = ok && BeginReading(r);
  sqlite3_exec(lock.h, "rollback", nullptr, nullptr, nullptr);
  if (!ok)
    for (sqlite3* r : readers)
      if (!sqlite3_get_autocommit(r)) sqlite3_exec(r, "rollback", nullptr, nullptr, nullptr);
  return ok;
}

// Every row's first column of a statement; false and the reason when it fails.
bool FirstColumn(sqlite3* h, const char* sql, QStringList* out, QString* error) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
  if (rc != SQLITE_OK) {
    *error = SqliteMessage(h, rc);
    return false;
  }
  while ((rc = sqlite3_step(st)) == SQLITE_ROW)
    *out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) {
    *error = SqliteMessage(h, rc);
    return false;
  }
  return true;
}

bool Tables(sqlite3* h, QStringList* names, QString* error) {
  return FirstColumn(h, "select name from sqlite_master where type='table'", names, error);
}

// Copies all of Source into Dest (both "main"); one step, so Dest changes whole or not.
// Code: SQLite's result of the failed step.
bool OnlineCopy(sqlite3* dest, sqlite3* source, QString* error, int* code = nullptr) {
  sqlite3_backup* b = sqlite3_backup_init(dest, "main", source, "main");
  if (!b) {
    if (code) *code = sqlite3_errcode(dest);
    *error = SqliteMessage(dest, SQLITE_ERROR);
    return false;
  }
  const int rc = sqlite3_backup_step(b, -1);
  sqlite3_backup_finish(b);
  if (rc != SQLITE_DONE) {
    if (code) *code = rc;
    const int last = sqlite3_errcode(dest);
    *error = last != SQLITE_OK ? SqliteMessage(dest, last) : QString::fromUtf8(sqlite3_errstr(rc));
    return false;
  }
  return true;
}

// The replacement of the contents of the account set file Live by those of Source, through
// a connection of our own (the open connection sees the new contents at its next
// statement). begin() opens its transaction, which holds the set's write lock until the
// object commits or goes: nothing else is committed to the set meanwhile. prepare() copies
// every page but the last in it, which leaves the set as it is: no reader sees any of it,
// and after a crash it is not there.
// commit() copies the last page and commits, in one step, and then moves the contents out
// of the WAL into the file itself, without waiting for readers of other programs (what they
// still read stays in the WAL for the next checkpoint). What is not committed is abandoned
// when the object goes. Code: SQLite's result of the failed step.
class ContentsReplacement {
 public:
  ContentsReplacement(const QString& live, sqlite3* source)
      : m_dest(live, SQLITE_OPEN_READWRITE, CopyVfs()), m_source(source) {}
  ~ContentsReplacement() {
    if (m_backup) sqlite3_backup_finish(m_backup);
  }
  ContentsReplacement(const ContentsReplacement&) = delete;
  ContentsReplacement& operator=(const ContentsReplacement&) = delete;

  bool begin() {
    if (m_dest.rc != SQLITE_OK) {
      code = m_dest.rc;
      error = SqliteMessage(m_dest.h, m_dest.rc);
      return false;
    }
    sqlite3_busy_timeout(m_dest.h, 5000);
    // Each commit syncs its WAL: all the VFS gathered is written before the commit shows.
    sqlite3_exec(m_dest.h, "pragma synchronous=FULL", nullptr, nullptr, nullptr);
    m_backup = sqlite3_backup_init(m_dest.h, "main", m_source, "main");
    if (!m_backup) return failed(sqlite3_errcode(m_dest.h));
    const int rc = sqlite3_backup_step(m_backup, 0);  // opens the transaction, counts the pages
    return rc == SQLITE_OK || failed(rc);
  }
  bool prepare() {
    if (!m_backup) return false;  // begin() failed
    const int pages = sqlite3_backup_pagecount(m_backup);
    int rc = pages > 1 ? sqlite3_backup_step(m_backup, pages - 1) : SQLITE_OK;
    if (rc != SQLITE_OK) return failed(rc);
    // The pages already in the WAL go to the disk now, while the safety copy is still being
    // written: the commit then waits only for its own last pages. A failed sync fails the
    // restore here (the system reports it only once).
    sqlite3_file* wal = nullptr;
    if (sqlite3_file_control(m_dest.h, "main", SQLITE_FCNTL_JOURNAL_POINTER, &wal) == SQLITE_OK &&
        wal && wal->pMethods)
      rc = wal->pMethods->xSync(wal, SQLITE_SYNC_NORMAL);
    return rc == SQLITE_OK || failed(rc);
  }
  bool commit() {
    if (!m_backup) return false;
    const int rc = sqlite3_backup_step(m_backup, -1);
    if (rc != SQLITE_DONE) return failed(rc);
    sqlite3_backup_finish(m_backup);
    m_backup = nullptr;
    sqlite3_busy_timeout(m_dest.h, 0);
    sqlite3_wal_checkpoint_v2(m_dest.h, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    return true;
  }

  int code = SQLITE_OK;
  QString error;

 private:
  bool failed(int rc) {
    code = rc;
    const int last = sqlite3_errcode(m_dest.h);
    error =
        last != SQLITE_OK ? SqliteMessage(m_dest.h, last) : QString::fromUtf8(sqlite3_errstr(rc));
    if (m_backup) sqlite3_backup_finish(m_backup);
    m_backup = nullptr;
    return false;
  }

  SqliteFile m_dest;
  sqlite3* m_source;
  sqlite3_backup* m_backup = nullptr;
};

int PageSize(sqlite3* h) {
  QStringList v;
  QString why;
  return FirstColumn(h, "pragma main.page_size", &v, &why) && !v.isEmpty() ? v.first().toInt() : 0;
}

// A copy of Source with the page size PageSize in the file Temp: the online copy cannot
// change the page size of a set in WAL mode, so a backup with another page size (older
// files have 1024) is first brought to the live set's.
bool CopyWithPageSize(sqlite3* source, const QString& temp, int pageSize, QString* error) {
  SqliteFile dest(temp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, CopyVfs());
  if (dest.rc != SQLITE_OK) {
    *error = SqliteMessage(dest.h, dest.rc);
    return false;
  }
  if (!OnlineCopy(dest.h, source, error)) return false;
  // The copy takes the backup's journal mode; the page size changes only outside WAL.
  sqlite3_exec(dest.h, "pragma journal_mode=DELETE", nullptr, nullptr, nullptr);
  const QByteArray sql = "pragma page_size=" + QByteArray::number(pageSize);
  if (sqlite3_exec(dest.h, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_exec(dest.h, "vacuum", nullptr, nullptr, nullptr) != SQLITE_OK) {
    *error = SqliteMessage(dest.h, SQLITE_ERROR);
    return false;
  }
  if (PageSize(dest.h) != pageSize) {
    *error = QStringLiteral("无法转换备份文件的页大小");
    return false;
  }
  return true;
}

// Writes the file's data through to the disk.
bool FlushToDisk(const QString& file) {
  const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

void RemoveWithSidecars(const QString& file) {
  QFile::remove(file);
  QFile::remove(file + QStringLiteral("-journal"));
  QFile::remove(file + QStringLiteral("-wal"));
  QFile::remove(file + QStringLiteral("-shm"));
}

}  // namespace

QString ProposedBackupName(const QString& accountSetName, const QDateTime& serverTime) {
  return accountSetName + QLatin1Char('(') + serverTime.toString(QStringLiteral("yyyyMMddHHmm")) +
         QStringLiteral(").bak");
}

QString DefaultBackupFolder() { return WithSeparator(ProgramPath(QStringLiteral("backup"))); }

bool IsPlainFileName(const QString& name) {
  if (name.trimmed().isEmpty() || name.size() > 255) return false;
  if (name == QLatin1String(".") || name == QLatin1String("..")) return false;
  for (const QChar c : name) {
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 ||
        c.unicode() == 0x7f)
      return false;
  }
  return true;
}

bool BackupTargetFolder(const BackupChoice& choice, QString* folder, QString* message) {
  QString f;
  if (choice.local) {
    if (choice.localFolder.trimmed().isEmpty()) {
      f = DefaultBackupFolder();
      QDir().mkpath(f);  // the program's own folder: made on first use
    } else {
      f = WithSeparator(choice.localFolder.trimmed());
    }
  } else {
    if (choice.serverName.trimmed().isEmpty()) {
      *message = QStringLiteral("[SQLServer服务器名称]还没有填写呢！");
      return false;
    }
    if (choice.shareName.trimmed().isEmpty()) {
      *message = QStringLiteral("[Backup 目录共享名称]还没有填写呢！");
      return false;
    }
    f = QStringLiteral("//") + choice.serverName.trimmed() + QLatin1Char('/') +
        choice.shareName.trimmed() + QLatin1Char('/');
  }
  if (!QFileInfo(f).isDir()) {
    *message = QStringLiteral("备份文件存放位置[") + f + QStringLiteral("]不存在。");
    return false;
  }
  *folder = f;
  return true;
}

QString SqlServerBackupSql(const QString& database, const QString& path) {
  return QStringLiteral("BACKUP DATABASE ") + BracketName(database) + QStringLiteral(" TO DISK =") +
         QuotedStr(QDir::toNativeSeparators(path));
}

QString SqlServerFileNameSql(const QString& database) {
  return QStringLiteral("select * from sysdatabases where name=") + QuotedStr(database);
}

QString SqlServerFileListSql(const QString& backupPath) {
  return QStringLiteral("restore filelistonly from disk =") + QuotedStr(backupPath);
}

QString SqlServerRestoreSql(const QString& database, const QString& backupPath,
                            const QString& dataLogicalName, const QString& logLogicalName,
                            const QString& basePath) {
  return QStringLiteral("restore database ") + BracketName(database) +
         QStringLiteral(" from  disk = ") + QuotedStr(backupPath) +
         QStringLiteral("\nwith replace,move ") + QuotedStr(dataLogicalName) +
         QStringLiteral(" to ") + QuotedStr(basePath + QStringLiteral(".mdf")) +
         QStringLiteral("\n,move ") + QuotedStr(logLogicalName) + QStringLiteral(" to ") +
         QuotedStr(basePath + QStringLiteral(".ldf"));
}

QString SqlServerUseSql(const QString& database) {
  return QStringLiteral("use ") + BracketName(database);
}

QString SqlServerBasePath(const QString& fileName) {
  QString f = fileName.trimmed();
  const int sep = qMax(f.lastIndexOf(QLatin1Char('\\')), f.lastIndexOf(QLatin1Char('/')));
  const int dot = f.lastIndexOf(QLatin1Char('.'));
  if (dot > sep) f.truncate(dot);
  return f;
}

ServerSession SessionOn(Database& db) {
  return {[&db](const QString& sql) { db.exec(sql); },
          [&db](const QString& sql) { return db.query(sql); }};
}

bool RestoreServerAccountSet(const ServerSession& session, const QString& database,
                             const QString& backup, const QString& stamp, QString* safetyCopy,
                             QString* error) {
  safetyCopy->clear();
  bool onMaster = false;
  bool ok = false;
  try {
    session.exec(QStringLiteral("use master"));
    onMaster = true;
    const QueryResult self = session.query(SqlServerFileNameSql(database));
    const int fn = self.columnIndex(QStringLiteral("filename"));
    if (self.rows.isEmpty() || fn < 0)
      throw DbError(DbErrorKind::Other,
                    QStringLiteral("服务器上没有数据库[") + database + QStringLiteral("]"));
    const QString base = SqlServerBasePath(self.rows.first().at(fn).toString());
    const QueryResult files = session.query(SqlServerFileListSql(backup));
    const int ln = files.columnIndex(QStringLiteral("LogicalName"));
    const int type = files.columnIndex(QStringLiteral("Type"));
    if (files.rows.size() < 2 || ln < 0)
      throw DbError(DbErrorKind::Other, QStringLiteral("备份文件[") + backup +
                                            QStringLiteral("]中没有数据文件和日志文件"));
    QString data = files.rows.at(0).at(ln).toString();
    QString log = files.rows.at(1).at(ln).toString();
    if (type >= 0) {
      QString d, l;
      for (const QVariantList& row : files.rows) {
        const QString t = row.at(type).toString().trimmed().toUpper();
        if (t == QLatin1String("D") && d.isEmpty()) d = row.at(ln).toString();
        if (t == QLatin1String("L") && l.isEmpty()) l = row.at(ln).toString();
      }
      if (!d.isEmpty()) data = d;
      if (!l.isEmpty()) log = l;
    }
    const QString safety = base + QStringLiteral("(恢复前") + stamp + QStringLiteral(").bak");
    session.exec(SqlServerBackupSql(database, safety));
    *safetyCopy = safety;
    session.exec(SqlServerRestoreSql(database, backup, data, log, base));
    ok = true;
  } catch (const DbError& e) {
    *error = e.text();
  }
  if (onMaster) {
    try {
      session.exec(SqlServerUseSql(database));
    } catch (const DbError& e) {
      if (ok) *error = e.text();
      ok = false;
    }
  }
  return ok;
}

const QStringList& AccountSetCoreTables() {
  static const QStringList t{QStringLiteral("GG_TB_ZB"), QStringLiteral("GG_TB_MX"),
                             QStringLiteral("GG_XTBL"), QStringLiteral("GG_LOG_BF"),
                             QStringLiteral("BM_YG")};
  return t;
}

namespace {

// SQLite's quick check of every page of the connection's database, which is File.
bool QuickCheck(sqlite3* h, const QString& file, QString* error) {
  QStringList check;
  QString why;
  if (FirstColumn(h, "pragma quick_check", &check, &why) && !check.isEmpty() &&
      check.first() == QLatin1String("ok"))
    return true;
  *error = QStringLiteral("文件[") + file + QStringLiteral("]不是完好的账套数据库：") +
           (why.isEmpty() ? check.join(QLatin1Char(' ')) : why);
  return false;
}

// The connection's database, which is File, holds every table of Required.
bool HoldsTables(sqlite3* h, const QString& file, const QStringList& required, QString* error) {
  QStringList names;
  if (!Tables(h, &names, error)) return false;
  QSet<QString> have;
  for (const QString& n : names) have.insert(n.toUpper());
  QStringList missing;
  for (const QString& t : required)
    if (!have.contains(t.toUpper())) missing << t;
  if (missing.isEmpty()) return true;
  *error = QStringLiteral("文件[") + file + QStringLiteral("]不是账套数据库，缺少数据表：") +
           missing.join(QLatin1Char(','));
  return false;
}

// The file opens as a database and holds every table of Required; with Integrity also
// SQLite's quick check of every page first. Live: the account set file, beside which a file
// is read through a memory map.
bool CheckAccountSetFile(const QString& file, const QStringList& required, bool integrity,
                         QString* error, const QString& live = QString()) {
  QFileInfo fi(file);
  if (!fi.isFile()) {
    *error = QStringLiteral("文件[") + file + QStringLiteral("]不存在！");
    return false;
  }
  Reader f(file, live);
  if (f.rc != SQLITE_OK) {
    *error = SqliteMessage(f.h, f.rc);
    return false;
  }
  return (!integrity || QuickCheck(f.h, file, error)) && HoldsTables(f.h, file, required, error);
}

}  // namespace

bool VerifyAccountSetFile(const QString& file, const QStringList& required, QString* error) {
  return CheckAccountSetFile(file, required, true, error);
}

namespace {

// The finished copy Temp flushed to the disk while it is read back: it must open with the
// tables of Required (with Integrity also pass SQLite's quick check). False and the reason
// otherwise.
bool SettleCopy(const QString& temp, const QStringList& required, bool integrity,
                const QString& live, QString* error) {
  bool flushed = false;
  std::thread flush([&flushed, temp] { flushed = FlushToDisk(temp); });
  bool ok = CheckAccountSetFile(temp, required, integrity, error, live);
  flush.join();
  if (ok && !flushed) {
    *error = QStringLiteral("无法写入文件[") + temp + QStringLiteral("]");
    ok = false;
  }
  return ok;
}

// Temp takes the name Target: rename() replaces an older file of the name in one step.
// Temp is removed when anything failed (Ok false) or the rename does.
bool TakeName(bool ok, const QString& temp, const QString& target, QString* error) {
  if (ok && std::rename(QFile::encodeName(temp).constData(),
                        QFile::encodeName(target).constData()) != 0) {
    *error = QStringLiteral("无法写入文件[") + target + QStringLiteral("]");
    ok = false;
  }
  if (!ok) RemoveWithSidecars(temp);
  return ok;
}

// The online copy of the open account set into Target. It reads the set through
// connections of its own, so it holds what the set holds committed (never a transaction the
// open connection has begun and not committed). Integrity: SQLite's quick check of what is
// copied before the copy takes the name. The check reads the same state of the set as the
// copy, beside it, when a moment's hold of the set's write lock can start both on it; else
// it reads the finished copy. Without Integrity (a safety copy, which replaces nothing and
// must not refuse a set that is damaged already) the copy is still flushed and must open
// with its tables.
bool CopyOpenDatabase(Database& db, const QString& target, const QStringList& required,
                      bool integrity, QString* error) {
  error->clear();
  sqlite3* live = db.sqliteHandle();
  const QString liveFile = db.fileName();
  if (!live || !QFileInfo(liveFile).isFile()) {
    *error = QStringLiteral("账套数据库没有打开！");
    return false;
  }
  Reader source(liveFile, liveFile);
  std::unique_ptr<Reader> checker;
  if (integrity) checker = std::make_unique<Reader>(liveFile, liveFile);
  if (source.rc != SQLITE_OK || (checker && checker->rc != SQLITE_OK)) {
    *error = SqliteMessage(source.h, source.rc != SQLITE_OK ? source.rc : checker->rc);
    return false;
  }
  // The open connection's own write transaction holds the lock until it ends: not waited for.
  const bool checkBeside = checker && sqlite3_txn_state(live, "main") != SQLITE_TXN_WRITE &&
                           BeginReadingOneState(liveFile, {source.h, checker->h});
  if (!checkBeside && !BeginReading(source.h)) {
    *error = SqliteMessage(source.h, sqlite3_errcode(source.h));
    return false;
  }
  QStringList need = required;
  if (need.isEmpty() && !Tables(source.h, &need, error)) return false;
  bool sound = true;
  QString checkError;
  std::thread check;
  if (checkBeside)
    check = std::thread([&] { sound = QuickCheck(checker->h, liveFile, &checkError); });
  const QString temp = target + QStringLiteral(".part");
  RemoveWithSidecars(temp);
  bool ok = false;
  {
    SqliteFile dest(temp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, CopyVfs());
    if (dest.rc != SQLITE_OK) {
      *error = SqliteMessage(dest.h, dest.rc);
    } else {
      // The temporary file needs no journal of its own: it is checked and flushed to disk
      // before it replaces anything.
      sqlite3_exec(dest.h, "pragma journal_mode=OFF", nullptr, nullptr, nullptr);
      sqlite3_exec(dest.h, "pragma synchronous=OFF", nullptr, nullptr, nullptr);
      ok = OnlineCopy(dest.h, source.h, error);
      // The copy is one self-contained file, whatever journal the live set uses.
      if (ok && sqlite3_exec(dest.h, "pragma journal_mode=DELETE", nullptr, nullptr, nullptr) !=
                    SQLITE_OK) {
        *error = SqliteMessage(dest.h, SQLITE_ERROR);
        ok = false;
      }
      // Without a sync of its own the connection may leave its last writes gathered.
      if (ok && !FlushCopyFile(dest.h)) {
        *error = QStringLiteral("无法写入文件[") + temp + QStringLiteral("]");
        ok = false;
      }
    }
  }
  // The set's state is no longer needed by the copy.
  sqlite3_exec(source.h, "rollback", nullptr, nullptr, nullptr);
  ok = ok && SettleCopy(temp, need, integrity && !checkBeside, liveFile, error);
  if (check.joinable()) check.join();
  if (ok && !sound) {
    *error = checkError;
    ok = false;
  }
  return TakeName(ok, temp, target, error);
}

}  // namespace

bool CopyOpenDatabase(Database& db, const QString& target, const QStringList& required,
                      QString* error) {
  return CopyOpenDatabase(db, target, required, true, error);
}

namespace {

// A copy of the open account set's file as it lies on the disk into Target, for a set whose
// file alone holds all it has committed and which nothing changes meanwhile (the restore's
// safety copy). The copy is marked as a set without a WAL of its own, flushed to the disk
// and must open with the set's tables before it takes the name.
bool PlainCopyOfSet(Database& db, const QString& target, QString* error) {
  error->clear();
  const QString live = db.fileName();
  QStringList need;
  if (!Tables(db.sqliteHandle(), &need, error)) return false;
  const QString temp = target + QStringLiteral(".part");
  RemoveWithSidecars(temp);
  bool ok = QFile::copy(live, temp);
  if (ok) {
    // Bytes 18 and 19 of the header are the file's read and write versions: 2 in a set that
    // keeps a WAL, 1 in one that does not.
    QFile f(temp);
    ok = f.open(QIODevice::ReadWrite) &&
         f.read(20).startsWith(QByteArray("SQLite format 3\0", 16)) && f.seek(18) &&
         f.write("\x01\x01", 2) == 2 && f.flush();
  }
  if (!ok) *error = QStringLiteral("无法写入文件[") + temp + QStringLiteral("]");
  return TakeName(ok && SettleCopy(temp, need, false, live, error), temp, target, error);
}

}  // namespace

bool BackupAccountSet(Database& db, const BackupChoice& choice, const QString& host,
                      const QString& operatorCode, QString* written, QString* error,
                      bool* refused) {
  if (refused) *refused = true;
  const QString name = choice.fileName.trimmed();
  if (name.isEmpty()) {
    *error = QStringLiteral("[备份文件名称]还没有填写呢！");
    return false;
  }
  if (!IsPlainFileName(name)) {
    *error = QStringLiteral("[备份文件名称]只能是文件名，不能含路径！");
    return false;
  }
  QString folder;
  if (!BackupTargetFolder(db.dialect().backupIsServerSide() ? choice : [&] {
        BackupChoice c = choice;
        c.local = true;  // a file account set is always backed up here
        return c;
      }(),
                          &folder, error))
    return false;
  const QString path = folder + name;
  if (refused) *refused = false;
  try {
    if (db.dialect().backupIsServerSide()) {
      // The server writes a temporary file that replaces the older one when complete.
      const QString temp = path + QStringLiteral(".part");
      QFile::remove(temp);
      db.exec(SqlServerBackupSql(Pub_DBName, temp));
      if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) !=
          0) {
        *error = QStringLiteral("无法写入文件[") + path + QStringLiteral("]");
        return false;
      }
      if (!choice.local && choice.copyHere) {
        const QString here = DefaultBackupFolder() + name;
        QFile::remove(here + QStringLiteral(".part"));
        if (!QFile::copy(path, here + QStringLiteral(".part")) ||
            std::rename(QFile::encodeName(here + QStringLiteral(".part")).constData(),
                        QFile::encodeName(here).constData()) != 0) {
          QFile::remove(here + QStringLiteral(".part"));
          *error = QStringLiteral("无法复制备份文件到[") + here + QStringLiteral("]");
          return false;
        }
      }
    } else if (!CopyOpenDatabase(db, path, {}, error)) {
      return false;
    }
    db.exec(QStringLiteral("insert into GG_LOG_BF (BF_TIME,BF_FILE,JQH,CZY) values (?,?,?,?)"),
            {QDateTime::currentDateTime(), QDir::toNativeSeparators(path), host, operatorCode});
  } catch (const DbError& e) {
    *error = e.text();
    return false;
  }
  *written = path;
  return true;
}

QString FileSoftVersion(const QString& file) {
  SqliteFile f(file, SQLITE_OPEN_READONLY);
  QStringList v;
  QString why;
  if (f.rc != SQLITE_OK ||
      !FirstColumn(f.h, "select SoftVersion from GG_XTBL where SoftVersion is not null", &v,
                   &why) ||
      v.isEmpty())
    return QString();
  return v.first().trimmed();
}

bool RestoreAccountSet(Database& db, const QString& backup, const QString& safetyFolder,
                       const QString& accountSetName, QString* safetyCopy, QString* error) {
  sqlite3* live = db.sqliteHandle();
  if (!live) {
    *error = QStringLiteral("账套数据库没有打开！");
    return false;
  }
  const QString liveFile = db.fileName();
  if (QFileInfo(backup).canonicalFilePath() == QFileInfo(liveFile).canonicalFilePath()) {
    *error = QStringLiteral("不能用当前账套的数据库文件恢复它自己！");
    return false;
  }
  // A transaction of the open connection (a statement still reading, most often) keeps the
  // set as it is: refused before anything is written.
  if (sqlite3_txn_state(live, "main") != SQLITE_TXN_NONE) {
    *error =
        QStringLiteral("当前账套正在被使用，请关闭所有已打开的窗口后再恢复。当前账套没有改变。");
    return false;
  }
  // A set of a newer program is refused before anything is written.
  const QString version = FileSoftVersion(backup);
  if (IsNewerSoftVersion(version)) {
    *error =
        QStringLiteral("备份文件[") + backup + QStringLiteral("]是由较新版本(") + version +
        QStringLiteral(")的程序使用过的账套，当前程序的版本是") + Pub_SoftVersion +
        QStringLiteral("，恢复后将不能打开账套。请先升级程序，再恢复这个备份。当前账套没有改变。");
    return false;
  }
  if (!QFileInfo(backup).isFile()) {
    *error = QStringLiteral("文件[") + backup + QStringLiteral("]不存在！");
    return false;
  }
  Reader source(backup, liveFile);
  if (source.rc != SQLITE_OK) {
    *error = SqliteMessage(source.h, source.rc);
    return false;
  }
  // With the live set's page size the restore's writer copies the backup into a transaction
  // of its own meanwhile; it commits only after both are done.
  const int pageSize = PageSize(live);
  const bool samePageSize = pageSize > 0 && PageSize(source.h) == pageSize;
  std::unique_ptr<ContentsReplacement> replacement;
  bool prepared = false;
  bool locked = false;
  std::thread writer;
  if (samePageSize) {
    replacement = std::make_unique<ContentsReplacement>(liveFile, source.h);
    locked = replacement->begin();
    if (locked)
      writer = std::thread([&prepared, &replacement] { prepared = replacement->prepare(); });
  }
  // The writer holds the set's write lock: nothing is committed to the set until the restore
  // commits. When a checkpoint has moved every committed page out of the WAL, the file alone
  // is the set as it stands and stays so meanwhile (the writer's own pages are in the WAL,
  // uncommitted): the safety copy is then a plain copy of the file.
  int walFrames = -1, moved = -1;
  const bool fileIsTheSet = locked &&
                            sqlite3_wal_checkpoint_v2(live, "main", SQLITE_CHECKPOINT_PASSIVE,
                                                      &walFrames, &moved) == SQLITE_OK &&
                            walFrames >= 0 && moved == walFrames;
  // The backup is checked while the safety copy is written (both only read what they
  // check); nothing is replaced before both are done and the safety copy is on the disk.
  QString backupError;
  bool backupOk = false;
  std::thread check([&backupOk, &backupError, backup, liveFile] {
    backupOk = CheckAccountSetFile(backup, AccountSetCoreTables(), true, &backupError, liveFile);
  });
  QDir().mkpath(safetyFolder);
  const QString safety = WithSeparator(safetyFolder) + accountSetName + QStringLiteral("(恢复前") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) +
                         QStringLiteral(").bak");
  const bool safe = fileIsTheSet ? PlainCopyOfSet(db, safety, error)
                                 : CopyOpenDatabase(db, safety, {}, false, error);
  check.join();
  if (writer.joinable()) writer.join();
  if (!backupOk) {
    replacement.reset();
    if (safe) RemoveWithSidecars(safety);
    *error = backupError;
    return false;
  }
  if (!safe) {
    *error = QStringLiteral("当前账套的安全备份没有做成：") + *error;
    return false;
  }
  *safetyCopy = safety;
  int code = SQLITE_OK;
  bool copied = false;
  if (!samePageSize) {
    const QString temp =
        WithSeparator(safetyFolder) + accountSetName + QStringLiteral("(恢复中).tmp");
    RemoveWithSidecars(temp);
    if (!CopyWithPageSize(source.h, temp, pageSize, error)) {
      RemoveWithSidecars(temp);
      *error = QStringLiteral("备份文件不能转换为当前账套的页大小：") + *error +
               QStringLiteral("当前账套没有改变。");
      return false;
    }
    {
      Reader converted(temp, liveFile);
      if (converted.rc != SQLITE_OK) {
        *error = SqliteMessage(converted.h, converted.rc);
      } else {
        ContentsReplacement r(liveFile, converted.h);
        copied = r.begin() && r.prepare() && r.commit();
        code = r.code;
        if (!copied) *error = r.error;
      }
    }
    RemoveWithSidecars(temp);
  } else {
    copied = prepared && replacement->commit();
    code = replacement->code;
    if (!copied) *error = replacement->error;
  }
  if (copied) return true;
  // The open set is as before; a statement still reading it is the usual reason.
  if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED)
    *error = QStringLiteral("当前账套正在被使用，请关闭所有已打开的窗口后再恢复。（") + *error +
             QStringLiteral("）当前账套没有改变。");
  else
    *error += QStringLiteral("。当前账套没有改变。");
  return false;
}

QString RestoreOutcome::successText() const {
  QString t = QStringLiteral("数据恢复成功！");
  if (!notUpgraded.isEmpty()) {
    t += QStringLiteral("\r\n\r\n但恢复的账套没有完全升级到本程序的结构，以下内容没有升级：\r\n") +
         notUpgraded;
    if (!safetyCopy.isEmpty())
      t += QStringLiteral("\r\n\r\n恢复前的账套保存在[") + QDir::toNativeSeparators(safetyCopy) +
           QStringLiteral("]。");
  }
  return t;
}

RestoreOutcome RestoreCurrentAccountSet(Database& db, const QString& backup,
                                        const QString& safetyFolder, const QString& accountSetName,
                                        const QString& databaseName, const QString& host,
                                        const QString& operatorCode) {
  RestoreOutcome out;
  if (db.dialect().backupIsServerSide()) {
    out.ok = RestoreServerAccountSet(
        SessionOn(db), databaseName, backup,
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")), &out.safetyCopy,
        &out.error);
  } else {
    out.ok =
        RestoreAccountSet(db, backup, safetyFolder, accountSetName, &out.safetyCopy, &out.error);
  }
  if (!out.ok) return out;
  // A backup from an older program gets the catalogue's later tables and columns, as at
  // login; what cannot be made is told, not hidden behind the success.
  QString upgrade;
  if (!UpgradeToShippedCatalogue(db, &upgrade))
    out.notUpgraded = upgrade.isEmpty() ? QStringLiteral("账套结构升级失败") : upgrade;
  if (!out.safetyCopy.isEmpty()) {
    try {
      db.exec(QStringLiteral("insert into GG_LOG_BF (BF_TIME,BF_FILE,JQH,CZY) values (?,?,?,?)"),
              {QDateTime::currentDateTime(), QDir::toNativeSeparators(out.safetyCopy), host,
               operatorCode});
    } catch (const DbError& e) {
      if (!out.notUpgraded.isEmpty()) out.notUpgraded += QLatin1Char('\n');
      out.notUpgraded += QStringLiteral("恢复前的安全备份没有记入备份日志：") + e.text();
    }
  }
  return out;
}

void MarkAllBackupRows(Database& db, bool marked) {
  db.exec(QStringLiteral("update GG_LOG_BF set XZ=?"),
          {marked ? QStringLiteral("T") : QStringLiteral("F")});
}

int DeleteMarkedBackups(Database& db, QStringList* kept) {
  const QueryResult r =
      db.query(QStringLiteral("select ID,BF_FILE from GG_LOG_BF where XZ='T' order by BF_TIME"));
  Transaction tx(db);
  int n = 0;
  QStringList files;
  for (const QVariantList& row : r.rows) {
    n += db.exec(QStringLiteral("delete from GG_LOG_BF where ID=?"), {row.at(0)});
    files << QDir::fromNativeSeparators(row.at(1).toString());
  }
  tx.commit();
  for (const QString& f : files) {
    const QFileInfo fi(f);
    if (!fi.exists() && !fi.isSymLink()) continue;
    if (fi.isFile() && !fi.isSymLink() &&
        fi.suffix().compare(QLatin1String("bak"), Qt::CaseInsensitive) == 0) {
      QFile::remove(f);
    } else if (kept) {
      *kept << f;
    }
  }
  return n;
}

}  // namespace jxc
