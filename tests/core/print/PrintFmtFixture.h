#pragma once
// The shipped account set opened as the data module's connection, with an operator of
// our choosing, for the print-format and report-variable tests.
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "core/app/DMForm.h"
#include "core/db/DataSet.h"
#include "tests/core/app/LoginFixture.h"

namespace jxc::test {

class PrintFmtTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    DM().MainConnection.openSqlite(demoFile());
    db().exec(
        "insert into BM_YG (BM,MC,DLMC,PrintFormatDJ,PrintFormatBB) values "
        "('101','张三','zs','1','1')");
    db().exec(
        "insert into BM_YG (BM,MC,DLMC,PrintFormatDJ,PrintFormatBB) values "
        "('102','李四','ls','2','2')");
    loginAs("101", "zs");
  }
  static Database& db() { return DM().MainConnection; }
  static void loginAs(const QString& code, const QString& login) {
    Pub_CZYBM = code;
    Pub_DLMC = login;
  }
  static void writeFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
  }
  static QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // pdftotext of a PDF, one string per page.
  static QStringList pdfPages(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/pdftotext"),
            {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QChar(0x0c));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
  }
};

}  // namespace jxc::test
