/*
 * Makes minimal .xlsx files in two separate steps: XlsxParts returns the named XML parts as a
 * list, and WriteZip packs such a list into an archive. Between the two calls a test can change,
 * drop or add parts.
 */
#include "tests/support/XlsxParts.h"

#include <minizip/zip.h>

#include <QFile>

namespace jxc::test {

// Both arguments go into the XML as they are, so a sheet name needs its special characters escaped
// by the caller, and malformed sheetData reaches the reader unchanged.
QList<QPair<QString, QByteArray>> XlsxParts(const QString& sheet, const QByteArray& sheetData) {
  const QByteArray workbook =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
      "<sheets><sheet name=\"" +
      sheet.toUtf8() + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
  const QByteArray rels =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>";
  const QByteArray part =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<sheetData>" +
      sheetData + "</sheetData></worksheet>";
  return {{QStringLiteral("xl/workbook.xml"), workbook},
          {QStringLiteral("xl/_rels/workbook.xml.rels"), rels},
          {QStringLiteral("xl/worksheets/sheet1.xml"), part}};
}

bool WriteZip(const QString& path, const QList<QPair<QString, QByteArray>>& parts) {
  QFile::remove(path);
  zipFile z = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
  if (!z) return false;
  bool ok = true;
  for (const auto& [name, bytes] : parts) {
    zip_fileinfo info{};
    // After the first failure ok stays false and short-circuits the calls for the remaining parts.
    ok = ok &&
         zipOpenNewFileInZip64(z, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                               Z_DEFLATED, 1, 1) == ZIP_OK &&
         zipWriteInFileInZip(z, bytes.constData(), unsigned(bytes.size())) == ZIP_OK &&
         zipCloseFileInZip(z) == ZIP_OK;
  }
  // zipClose stands first so that it runs, and releases the handle, even when a part failed.
  return zipClose(z, nullptr) == ZIP_OK && ok;
}

}  // namespace jxc::test
