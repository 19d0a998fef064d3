#pragma once
// What the settlement report windows share: their options, the box and row helpers and the
// ledger-style print.
#include "reports/ReportForm.h"

namespace jxc {

// The options of a settlement report: no warehouse box; 汇总, 导出, 打印, 格式 (with a
// print code) and 退出.
TReportForm::Options SettlementReportOptions(const char* name, const char* caption,
                                             const char* printCode);

// Sets Box to the item whose key is Key (nothing when there is none).
void SelectBoxKey(QComboBox* box, const QString& key);

// Opens the document of the current row (LX kind, ID number); a total row without a
// number opens nothing.
void OpenRowDocument(DataSet& rows);

// A ledger-style print of a frame window: its template when one is resolved, else the
// quick print of the result on A3 landscape, caption centred, footer "制表日期：" and the
// computer's date.
void PrintTemplateOrWideTable(TReportForm& window);

}  // namespace jxc
