#pragma once
// Whole tables as files, one file a table: ".dat" (core/db/DatFile.h), dBASE ".dbf"
// (shapelib, texts in GBK, names cut to dBASE's ten characters, whole numbers as their
// digits so that 64-bit integers stay exact) and Excel (".xlsx" written with
// libxlsxwriter, sheet "sheet1", the first row the column names; read back from ".xlsx" and
// from Excel 97 ".xls" by the one worksheet reader). Excel cells keep texts escaped as the
// workbook format wants (core/text/XlsxText.h), integers beyond a double's exact range as
// text and images as base64 text; a value too long for a cell refuses the export. An
// empty text comes back from dBASE and Excel as null, as those formats do not tell the two
// apart (the import makes it the empty text again where the column allows no null);
// images are not written to dBASE.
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
