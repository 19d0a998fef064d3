#pragma once
// "权限组定义": the list of permission groups BM_QXZ; every change is written in one
// transaction by 保存.
#include <QDialog>

class QTableView;
class QToolButton;

namespace jxc {

class DataSet;
class DataSetModel;

class TFormZL_QXZ : public QDialog {
  Q_OBJECT

 public:
  explicit TFormZL_QXZ(QWidget* owner = nullptr);
  ~TFormZL_QXZ() override;

  DataSet* SQL_QXZ = nullptr;
  QTableView* DBGridEh1 = nullptr;
  QToolButton* tbSave = nullptr;
  QToolButton* tbDC = nullptr;
  QToolButton* tbPrint = nullptr;
  QToolButton* tbExit = nullptr;
  QToolButton* btInsert = nullptr;
  QToolButton* btDelete = nullptr;

  // True when every change was written.
  bool tbSaveClick();

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* ev) override;

 private:
  bool mayLeave();
  DataSetModel* m_model = nullptr;
};

}  // namespace jxc
