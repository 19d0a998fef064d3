// Build step: writes the templates of the shipped registry (data/zt.mdb) and of the
// demonstration account set (DATA/demo.mdb) from the catalogue text and the seed files into
// the output folder (the build's templates/ folder, never a folder the program works in;
// the start-up copies them where they are missing).
//   jxc_mkdata <catalogue.txt> <registry.txt> <ShareDATA folder> <output folder>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include "core/db/Database.h"
#include "maintenance/ZT_CreateDB.h"
#include "sales/CounterDemoStock.h"

using namespace jxc;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  QTextStream err(stderr);
  if (args.size() != 5) {
    err << "usage: jxc_mkdata <catalogue.txt> <registry.txt> <ShareDATA> <output folder>\n";
    return 2;
  }
  Catalogue accountSet, registry;
  QString why;
  if (!accountSet.loadFile(args[1], &why) || !registry.loadFile(args[2], &why)) {
    err << why << "\n";
    return 1;
  }
  const QDir out(args[4]);
  const RegistryAccountSet row;
  const QString regPath = out.filePath(QStringLiteral("data/zt.mdb"));
  const QString demoPath = out.filePath(QStringLiteral("DATA/") + row.fileName);
  CreateResult r = CreateRegistryFile(regPath, registry, accountSet, row);
  if (!r.ok) {
    err << r.message() << "\n";
    QFile::remove(regPath);
    return 1;
  }
  AccountSetFileOptions opt;
  opt.demo = true;
  opt.shareDataFolder = args[3];
  r = CreateAccountSetFile(demoPath, accountSet, opt);
  if (!r.ok) {
    err << r.message() << "\n";
    QFile::remove(demoPath);
    return 1;
  }
  // The shipped demonstration set starts with stock in both warehouses.
  {
    Database demo;
    if (!OpenSqliteFile(demo, demoPath, &why) || !PostDemoOpeningStock(demo, &why)) {
      err << why << "\n";
      demo.close();
      QFile::remove(demoPath);
      return 1;
    }
    demo.close();
  }
  return 0;
}
