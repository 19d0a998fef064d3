#pragma once
// Writes small Excel 97 workbooks (.xls: BIFF8 records in a compound file) for the tests
// of the Excel import, so the fixtures are made by the tests themselves.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

namespace jxc::test {

struct XlsSheet {
  QString name;
  // Cells by row: text as a shared string, numbers as numbers, a QDate as a date cell,
  // null as no cell.
  QList<QVariantList> rows;
};

QByteArray BuildXls(const QList<XlsSheet>& sheets);
bool WriteXls(const QString& path, const QList<XlsSheet>& sheets);

}  // namespace jxc::test
