#pragma once
// Whole tables as files, one file a table: ".dat" (core/db/DatFile.h), dBASE ".dbf"
// (shapelib, texts in GBK, names cut to dBASE's ten characters) and Excel (".xlsx"
// written with libxlsxwriter, sheet "sheet1", the first row the column names; read back
// from ".xlsx" and from Excel 97 ".xls" by the one worksheet reader). An empty text comes
// back from dBASE and Excel as null, as those formats do not tell the two apart; images are
// not written to dBASE.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace jxc {

struct CatalogueColumn;

struct TableRows {
  QStringList columns;
  QList<QVariantList> rows;
};

bool WriteDatTable(const QString& path, const QString& table, const QList<CatalogueColumn>& kinds,
                   const TableRows& data, QString* error);
bool ReadDatTable(const QString& path, TableRows* data, QString* error);
bool WriteDbfTable(const QString& path, const QList<CatalogueColumn>& kinds, const TableRows& data,
                   QString* error);
bool ReadDbfTable(const QString& path, TableRows* data, QString* error);
bool WriteXlsxTable(const QString& path, const TableRows& data, QString* error);
// Sheet "sheet1" of an ".xlsx" or Excel 97 ".xls" workbook, read as the goods import reads
// a worksheet (master/SheetReader.h).
bool ReadExcelTable(const QString& path, TableRows* data, QString* error);

}  // namespace jxc
