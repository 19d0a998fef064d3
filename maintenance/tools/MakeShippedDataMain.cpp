// Build step: writes the templates of the shipped registry (data/zt.mdb) and of the
// demonstration account set (DATA/demo.mdb) from the catalogue text and the seed files into
// the output folder (the build's templates/ folder, never a folder the program works in;
// the start-up copies them where they are missing). Both files are written under a
// temporary name and renamed over the old templates only when both are whole, so a reader
// copying a template meanwhile gets the old file or the new one, never a half-written one.
//   jxc_mkdata <catalogue.txt> <registry.txt> <ShareDATA folder> <output folder>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <cstdio>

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
  const QString regFinal = out.filePath(QStringLiteral("data/zt.mdb"));
  const QString demoFinal = out.filePath(QStringLiteral("DATA/") + row.fileName);
  const QString regPath = regFinal + QStringLiteral(".new");
  const QString demoPath = demoFinal + QStringLiteral(".new");
  for (const QString& p : {regPath, demoPath}) {
    for (const char* side : {"", "-wal", "-shm", "-journal"}) QFile::remove(p + side);
  }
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
  // rename(2) replaces the old template in one step.
  for (const auto& [from, to] : {std::pair{regPath, regFinal}, std::pair{demoPath, demoFinal}}) {
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
      err << "cannot rename " << from << " to " << to << "\n";
      return 1;
    }
  }
  return 0;
}
