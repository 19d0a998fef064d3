#pragma once
// "电子秤": the weighed goods written to a scale's PLU file, and the weighed-barcode
// layout the counter sale cuts scanned codes by.
#include <QDialog>
#include <QList>
#include <functional>

#include "core/db/DataSet.h"
#include "master/DzcExport.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace jxc {

class DataGrid;

class TFormDZC : public QDialog {
  Q_OBJECT

 public:
  explicit TFormDZC(QWidget* owner = nullptr);
  ~TFormDZC() override;

  QComboBox* ComboBox_LB;
  QPushButton* btLoad;
  DataGrid* DBGridEh1;
  QButtonGroup* RadioGroup1;
  QPushButton* btExport;
  QLineEdit* DBEdit_CZTMBZ;
  QLineEdit* DBEdit_BMW;
  QLineEdit* DBEdit_SLW;
  QLineEdit* DBEdit_DJW;
  QLineEdit* DBEdit_HJW;
  QPlainTextEdit* Memo1;
  QPushButton* btSave;
  QPushButton* btExit;

  // The export file chosen in "导出文件名"; empty cancels. Replaceable.
  std::function<QString(const QString& preset)> askExportPath;
  DataSet goods;

  int scaleType() const;
  void setScaleType(int type);
  void btLoadClick();
  // True when the file was written.
  bool btExportClick();
  // The flag box was left: a flag in use by plain goods is refused and the box shows the
  // stored one again.
  void flagEdited();
  bool btSaveClick();

 private:
  QList<PluGoods> m_loaded;
  DataSet m_categories;
  QString m_flag;  // the flag taken
};

}  // namespace jxc
