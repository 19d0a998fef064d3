/*
 * Gives the settlement windows their common options, box selection, opening of a row's document
 * and printing, each as a free function working on the window, box or rows handed in.
 */
#include "reports/SettlementReportParts.h"

#include <QComboBox>
#include <QDate>

#include "core/OpenDJForm.h"
#include "core/print/QuickPrint.h"

namespace jxc {

TReportForm::Options SettlementReportOptions(const char* name, const char* caption,
                                             const char* printCode) {
  TReportForm::Options o;
  o.objectName = QString::fromLatin1(name);
  o.caption = QString::fromUtf8(caption);
  o.printCode = QString::fromLatin1(printCode);
  o.buttons = TReportForm::HZ | TReportForm::DC | TReportForm::Print | TReportForm::Exit;
  if (!o.printCode.isEmpty()) o.buttons |= TReportForm::PrintFormat;
  o.warehouseBox = false;
  return o;
}

void SelectBoxKey(QComboBox* box, const QString& key) {
  // A null box takes the same path as an unknown key: index -1, and the selection stays as it was.
  const int i = box ? box->findData(key) : -1;
  if (i >= 0) box->setCurrentIndex(i);
}

void OpenRowDocument(DataSet& rows) {
  if (!rows.isOpen() || rows.isEmpty()) return;
  const QString id = rows.asString(QStringLiteral("ID"));
  if (id.isEmpty()) return;
  OpenDocumentByKind(rows.asString(QStringLiteral("LX")), id);
}

void PrintTemplateOrWideTable(TReportForm& w) {
  if (!w.ClientDataSet1.isOpen()) return;
  if (!w.PrintFileName.isEmpty()) {
    // The qualified call runs the base class's own print step, so a window whose tbPrintClick
    // calls this function does not come back here.
    w.TReportForm::tbPrintClick();
    return;
  }
  QuickPrintTable(
      w.windowTitle(), QString(),
      QStringLiteral("制表日期：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")),
      &w.ClientDataSet1, 8, true, 1, 0, &w);
}

}  // namespace jxc
