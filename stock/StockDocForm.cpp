/*
 * Builds the line grid and the window name that the stock document windows share. The constructor
 * hands the document to the base window and names itself from the document's kind; gridColumns
 * then reads the document's spec to decide which price columns exist.
 */
#include "stock/StockDocForm.h"

#include "core/ui/DataGrid.h"

namespace jxc {

GridColumn StockDocForm::column(const char* field, const char* title, int width, bool editable,
                                bool visible) {
  GridColumn c;
  c.field = QString::fromLatin1(field);
  c.title = QString::fromUtf8(title);
  c.width = width;
  c.readOnly = !editable;
  c.visible = visible;
  if (editable) c.titleColor = kEditableTitleColor;
  return c;
}

StockDocForm::StockDocForm(std::unique_ptr<Document> doc, QWidget* parent)
    : DocumentWindow(std::move(doc), DocumentWindowNames(), parent) {
  // doc was moved into the base class above, so the kind is read through m_doc; doc itself is
  // empty by now.
  setObjectName(QStringLiteral("FormCG_") + m_doc->docType());
}

QList<GridColumn> StockDocForm::gridColumns() const {
  const bool listPrice = m_doc->spec().listPrice;
  QList<GridColumn> cols;
  cols << column("XH", "序号", 40, false);
  GridColumn spbm = column("SPBM", "商品编码", 110, true);
  spbm.editor = ColumnEditor::Ellipsis;
  spbm.footer = FooterValue::Text;
  spbm.footerText = QStringLiteral("合  计");
  cols << spbm;
  cols << column("SPMC", "商品名称", 150, false) << column("XHGG", "型号规格", 90, false)
       << column("SCCJ", "厂家产地", 90, false) << column("FJTX", "附加特性", 80, false)
       << column("JLDW", "单位", 50, false);
  cols << column("PH", "批号", 80, true) << column("BZQZ", "保质期至", 90, true)
       << column("SCRQ", "生产日期", 90, true, false);
  // A typed quantity goes through the document's SL text rule, which writes the value itself.
  GridColumn sl = column("SL", "数量", 70, true);
  sl.footer = FooterValue::Text;  // the totals' text, set with the totals
  cols << sl;
  // YJ and ZK are added hidden, and just for kinds with a list price; elsewhere a lookup by field
  // finds no such column.
  if (listPrice) {
    cols << column("YJ", "原价", 70, true, false);
    cols << column("ZK", "折扣(%)", 60, true, false);
  }
  cols << column("DJ", "单价", 70, true);
  GridColumn je = column("JE", "金额", 90, true);
  je.footer = FooterValue::Text;
  cols << je;
  return cols;
}

}  // namespace jxc
