#pragma once
// The frame of the label windows "商品条码打印" (TFormPrintTM, barcode labels over SP_TMDY)
// and "商品价签打印" (TFormPrintJQ, price tags over SP_JQDY). Each keeps the operator's
// list, fills it by code, picker or extraction, and prints each row as many times as its
// quantity through the kind's print format.
#include <QWidget>
#include <memory>

#include "core/db/DataSet.h"
#include "master/LabelList.h"
#include "master/MasterWindowParts.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace jxc {

class DataGrid;
class TNavigatorBar;

class TLabelWindow : public TMasterWindow {
  Q_OBJECT

 public:
  TLabelWindow(LabelKind kind, const char* objectName, const char* caption);
  ~TLabelWindow() override;

  LabelList& list() { return *m_list; }

  QPushButton* tbSave;
  QPushButton* tbDelete;
  QPushButton* tbPrint;
  QPushButton* tbPrintFormat;
  QPushButton* tbGenerate = nullptr;  // labels only
  QPushButton* tbSZBL;
  QPushButton* tbHotKey;
  QPushButton* tbExit;
  TNavigatorBar* DBNavigator1;
  QComboBox* ComboBox_CK;
  QComboBox* ComboBox_LB;
  QCheckBox* CheckBox1;
  QPushButton* btGenerate;
  QPushButton* btReference = nullptr;  // labels only
  DataGrid* DBGridEh1;

  void tbSaveClick();
  void tbDeleteClick();
  // Saves, then prints (or previews) the print copy. The number of labels handed to the
  // report, -1 when nothing was printed.
  int tbPrintClick();
  void tbPrintFormatClick();
  void GetPrintFormat();
  void btGenerateClick();
  void DBGridEh1Columns1EditButtonClick();
  void DBGridEh1DblClick();
  void runCommand(int command);
  // The print format found (empty when none) and its preview flag.
  QString printFile() const { return m_printFile; }
  bool printPreview() const { return m_preview; }

 protected:
  bool hasPendingChanges() const override { return false; }  // dropped without a question
  void closing() override;
  bool windowKey(QWidget* receiver, QKeyEvent* key) override;

  std::unique_ptr<LabelList> m_list;
  DataSet m_warehouses;
  DataSet m_categories;
  DataSet m_hotKeys;
  QString m_printFile;
  bool m_preview = false;
};

}  // namespace jxc
