#pragma once
// The reference-document picker: a document window asks it for an audited document of one
// kind (optionally of one partner) and reads the chosen number after it closed.
//
//   TFormCX_CKDJ* dlg = TFormCX_CKDJ::CreateForKind(this, dwbm, "RKD_ZB", "采购入库单", ds, 0);
//   if (dlg->exec() == QDialog::Accepted) id = dlg->Result;
//   delete dlg;
#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace jxc {

class DataSet;
class DataSetModel;

class TFormCX_CKDJ : public QDialog {
  Q_OBJECT

 public:
  // Mode 0 full, 1 without the number panel, 2 without the remark line, the partner check
  // box and the date panel. Header is the caller's dataset (columns of the header table),
  // shown in the grid and re-queried here. TableName must be a plain table name.
  static TFormCX_CKDJ* CreateForKind(QWidget* owner, const QString& dwbm, const QString& tableName,
                                     const QString& title, DataSet* header, int mode);

  QString Result;  // the chosen number, empty when none

  QLineEdit* Edit_ID = nullptr;
  QLabel* lbRemark = nullptr;
  QCheckBox* CheckBox_WLDW = nullptr;
  QDateEdit* DateEdit1 = nullptr;
  QDateEdit* DateEdit2 = nullptr;
  QComboBox* ComboBox_Period = nullptr;
  QPushButton* btHZ = nullptr;
  QPushButton* btOK = nullptr;
  QPushButton* btExit = nullptr;
  QTableView* DBGrid1 = nullptr;
  QFrame* Panel_ID = nullptr;
  QFrame* Panel_Date = nullptr;

 public slots:
  void btHZClick();
  void btOKClick();
  void Edit_IDExit();

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override;
  void done(int r) override;

 private:
  TFormCX_CKDJ(QWidget* owner, const QString& dwbm, const QString& tableName, const QString& title,
               DataSet* header, int mode);
  void runQuery(const QString& sql, const QVariantMap& args);
  void applyCostColumns();

  QString m_dwbm;
  QString m_table;
  DataSet* m_ds = nullptr;
  DataSetModel* m_model = nullptr;
  bool m_idChanged = false;
};

}  // namespace jxc
