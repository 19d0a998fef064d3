#pragma once
// The partners window "往来单位": suppliers, VIP members or ordinary customers, one kind at a
// time, page by page with a filter, edited in the grid and in the detail tabs below it.
#include <memory>

#include "master/MasterWindowParts.h"
#include "master/PartnerList.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace jxc {

class TPagingFooter;

class TFormZL_WLDW : public TMasterWindow {
  Q_OBJECT

 public:
  TFormZL_WLDW();
  ~TFormZL_WLDW() override;

  PartnerList& logic() { return *m_logic; }
  // The title of the print and the export: caption, "-" and the listed kind's name.
  QString OutputTitle() const;

  QPushButton* tbSave;
  QPushButton* tbImport;
  QPushButton* tbDC;
  QPushButton* tbPrint;
  QPushButton* tbJP;
  QPushButton* tbBL;
  QPushButton* tbExit;
  TNavigatorBar* DBNavigator1;
  QComboBox* ComboBox_FilterItems;
  QLineEdit* Edit_FilterContent;
  QRadioButton* RB1;  // suppliers
  QRadioButton* RB2;  // VIP members
  QRadioButton* RB3;  // ordinary customers
  DataGrid* DBGrid1;
  QTabWidget* PageControl1;
  QWidget* TabSheet1;
  QWidget* TabSheet2;
  QWidget* TabSheet3;
  QWidget* TabSheet4;
  TPagingFooter* Panel_Page;
  QCheckBox* CheckBox1;  // 显示合计
  QCheckBox* CheckBox2;  // 显示更多属性

 public slots:
  bool ShowWldwInfo();
  void RB1Click(QRadioButton* button);
  bool tbSaveClick();
  void tbImportClick();
  void tbDCClick();
  void tbPrintClick();
  void tbJPClick();
  void tbBLClick();
  void CheckBox2Click();

 protected:
  bool hasPendingChanges() const override { return m_logic->hasPendingChanges(); }
  void closing() override;
  bool windowKey(QWidget* receiver, QKeyEvent* key) override;

 private:
  void buildTabs();
  void showKindTabs();
  void applyFooter();
  void selectKindButton(const QString& kind);
  std::unique_ptr<PartnerList> m_logic;
  FieldBinder* m_binder = nullptr;
  bool m_switching = false;
};

}  // namespace jxc
