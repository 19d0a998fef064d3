// Runs the real build step of the shipped databases (the program the build runs for them,
// on the catalogue texts and seed files of the source tree) into a program folder of its
// own and checks that a rebuild never touches the registry and account set the program
// works with: start, write a document row, build, start again. The tests read the build
// tree's templates and the source tree and write only below their own temporary folders.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include "maintenance/ZT_CreateDB.h"

namespace {

const QString kBin = QStringLiteral(JXC_BUILD_DIR "/bin");

QByteArray digest(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// One statement on the SQLite file at path; the connection is gone afterwards.
QVariant runSql(const QString& path, const QString& sql, const QVariantList& args = {}) {
  QVariant result;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("keep"));
    db.setDatabaseName(path);
    EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant& a : args) q.addBindValue(a);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    if (q.next()) result = q.value(0);
    q.finish();
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("keep"));
  return result;
}

// The build step of the shipped databases, writing the templates below folder.
bool buildShippedDatabases(const QString& folder, QString* output) {
  const QString data = QStringLiteral(JXC_SOURCE_DIR "/data");
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral(JXC_MKDATA),
          {data + QStringLiteral("/schema/catalogue.txt"),
           data + QStringLiteral("/schema/registry.txt"), data + QStringLiteral("/ship/ShareDATA"),
           folder + QStringLiteral("/templates")});
  const bool ok =
      p.waitForFinished(240000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  *output = QString::fromLocal8Bit(p.readAll());
  return ok;
}

// A program folder holding copies of the build tree's templates.
bool layTemplates(const QDir& root) {
  return root.mkpath(QStringLiteral("templates/data")) &&
         root.mkpath(QStringLiteral("templates/DATA")) &&
         QFile::copy(kBin + QStringLiteral("/templates/data/zt.mdb"),
                     root.filePath(QStringLiteral("templates/data/zt.mdb"))) &&
         QFile::copy(kBin + QStringLiteral("/templates/DATA/demo.mdb"),
                     root.filePath(QStringLiteral("templates/DATA/demo.mdb")));
}

}  // namespace

TEST(ShippedDataBuild, RebuildAfterSeedChangeKeepsTheWorkingDatabases) {
  QTemporaryDir tmp;
  const QDir root(tmp.path());
  ASSERT_TRUE(layTemplates(root)) << "the build lays its templates in bin/templates";
  const QString registry = root.filePath(QStringLiteral("data/zt.mdb"));
  const QString demo = root.filePath(QStringLiteral("DATA/demo.mdb"));
  const QString demoTemplate = root.filePath(QStringLiteral("templates/DATA/demo.mdb"));

  // Start: creates what is missing, from the templates.
  QString why;
  ASSERT_TRUE(jxc::EnsureShippedAccountSet(tmp.path(), &why)) << why.toStdString();
  const QString id = QStringLiteral("KEEP%1").arg(QCoreApplication::applicationPid());
  runSql(demo, QStringLiteral("insert into XSD_ZB(ID,RQ,SH) values(?,?,'F')"),
         {id, QStringLiteral("2026-01-02 00:00:00")});
  const QByteArray registryBefore = digest(registry);
  const QByteArray demoBefore = digest(demo);
  const QDateTime templateBefore = QFileInfo(demoTemplate).lastModified();
  QThread::msleep(20);  // file times here are finer than this

  // The build step runs again (as after a seed change) and replaces the templates whole.
  QString out;
  ASSERT_TRUE(buildShippedDatabases(tmp.path(), &out)) << out.toStdString();
  EXPECT_GT(QFileInfo(demoTemplate).lastModified(), templateBefore)
      << "the template was not regenerated";
  EXPECT_FALSE(QFileInfo::exists(demoTemplate + QStringLiteral(".new")));
  EXPECT_EQ(
      runSql(demoTemplate, QStringLiteral("select count(*) from XSD_ZB where ID=?"), {id}).toInt(),
      0);

  // The working files are byte for byte what they were, and the next start keeps the row.
  EXPECT_EQ(digest(registry), registryBefore);
  EXPECT_EQ(digest(demo), demoBefore);
  ASSERT_TRUE(jxc::EnsureShippedAccountSet(tmp.path(), &why)) << why.toStdString();
  EXPECT_EQ(runSql(demo, QStringLiteral("select count(*) from XSD_ZB where ID=?"), {id}).toInt(),
            1);
}

// A program folder with templates takes its first databases from them; existing files
// are never replaced by a template.
TEST(ShippedDataBuild, StartCopiesMissingFilesFromTemplatesOnly) {
  QTemporaryDir tmp;
  const QDir root(tmp.path());
  ASSERT_TRUE(layTemplates(root));
  QString why;
  ASSERT_TRUE(jxc::EnsureShippedAccountSet(tmp.path(), &why)) << why.toStdString();
  const QString demo = root.filePath(QStringLiteral("DATA/demo.mdb"));
  EXPECT_EQ(digest(demo), digest(root.filePath(QStringLiteral("templates/DATA/demo.mdb"))));
  EXPECT_FALSE(QFileInfo::exists(demo + QStringLiteral(".part")));
  runSql(demo, QStringLiteral("insert into XSD_ZB(ID,SH) values('X1','F')"));
  const QByteArray changed = digest(demo);
  ASSERT_TRUE(jxc::EnsureShippedAccountSet(tmp.path(), &why)) << why.toStdString();
  EXPECT_EQ(digest(demo), changed);
  EXPECT_EQ(runSql(demo, QStringLiteral("select count(*) from XSD_ZB")).toInt(), 1);
}

// A demo account set the user deleted is made again from its template at the next start;
// a write-ahead log the deleted file left behind is kept aside, not replayed into the copy.
TEST(ShippedDataBuild, DeletedDemoSetComesBackFromItsTemplate) {
  QTemporaryDir tmp;
  const QDir root(tmp.path());
  ASSERT_TRUE(layTemplates(root));
  QString why;
  ASSERT_TRUE(jxc::EnsureShippedAccountSet(tmp.path(), &why)) << why.toStdString();
  const QString demo = root.filePath(QStringLiteral("DATA/demo.mdb"));
  ASSERT_TRUE(QFile::remove(demo));
  QFile stale(demo + QStringLiteral("-wal"));
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.write("not a log of this file");
  stale.close();
  ASSERT_TRUE(jxc::EnsureShippedAccountSet(tmp.path(), &why)) << why.toStdString();
  EXPECT_EQ(digest(demo), digest(root.filePath(QStringLiteral("templates/DATA/demo.mdb"))));
  EXPECT_FALSE(QFileInfo::exists(demo + QStringLiteral("-wal")));
  EXPECT_TRUE(QFileInfo::exists(demo + QStringLiteral("-wal.old")));
}
