#pragma once
// The barcode check of goods rows against other goods and the barcode library.
#include <QString>

#include "core/db/DataSet.h"

class QWidget;

namespace jxc {

// A barcode typed into the current row of Goods (a dataset over Table): asks when other
// goods carry it ("No" answers true and nothing changes), then for a 13-character code
// fills the row from the barcode library (setting CodeBarStorage) and answers true; false
// when the caller is to store the typed barcode. The library never sets BM or LB.
bool CheckBarcode(DataSet& goods, const QString& table, const QString& barcode,
                  QWidget* owner = nullptr);
// The library file of the setting (DATA/ beside the program, ".mdb" added); "" when the
// setting is empty.
QString BarcodeLibraryFile();

}  // namespace jxc
