#pragma once
// Writes an Excel 2007 workbook (.xlsx) from the XML of its parts, so the tests can give
// the reader any part they like: damaged, oversized or pointing outside the grid.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace jxc::test {

// The smallest parts of a workbook with one sheet named Sheet (at xl/worksheets/sheet1.xml)
// whose sheetData is SheetData; Extra parts are added (or replace one of the same name).
QList<QPair<QString, QByteArray>> XlsxParts(const QString& sheet, const QByteArray& sheetData);

// A zip of the parts, deflated. False when the file cannot be written.
bool WriteZip(const QString& path, const QList<QPair<QString, QByteArray>>& parts);

}  // namespace jxc::test
