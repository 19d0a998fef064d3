#pragma once
// The consumption records window TFormCX_XFJL (modal, read-only); its list is built by
// sales/ConsumptionRecords.h.
#include <QDialog>
#include <memory>

namespace jxc {

class ConsumptionRecords;
class DataGrid;

class TFormCX_XFJL : public QDialog {
  Q_OBJECT

 public:
  static TFormCX_XFJL* CreateForCustomer(QWidget* owner, const QString& DWBM);
  ~TFormCX_XFJL() override;

  ConsumptionRecords& records() { return *m_records; }
  DataGrid* DBGridEh1;  // the documents
  DataGrid* DBGridEh2;  // the lines of the current document

 private:
  TFormCX_XFJL(QWidget* owner, const QString& customer);
  std::unique_ptr<ConsumptionRecords> m_records;
};

}  // namespace jxc
