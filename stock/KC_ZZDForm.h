#pragma once
// The assembly window 组装单 (menu item KC_ZZD, document kind ASS): the stock document
// window with the product's editors above the part lines, and the toolbar button that
// opens the product's assembly definition.
#include "stock/AssemblyDocument.h"
#include "stock/KC_BSDForm.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace jxc {

class TFormKC_ZZD : public AdjustingDocForm {
  Q_OBJECT

 public:
  explicit TFormKC_ZZD(QWidget* parent = nullptr);

  AssemblyDocument& assembly() { return static_cast<AssemblyDocument&>(*m_doc); }
  const AssemblyDocument& assembly() const { return static_cast<const AssemblyDocument&>(*m_doc); }

  QLineEdit* DBEdit_BM = nullptr;  // the product, with btTS beside it
  QLabel* lbSPMC = nullptr;
  QLabel* lbXHGG = nullptr;
  QLabel* lbJLDW = nullptr;
  QLineEdit* DBEdit_PH = nullptr;
  QLineEdit* DBEdit_BZQZ = nullptr;
  QLineEdit* DBEdit_SL = nullptr;
  QLineEdit* DBEdit_FY = nullptr;
  QLabel* Label_DJ = nullptr;
  QLineEdit* DBEdit_DJ = nullptr;
  QLabel* Label_JE = nullptr;
  QLineEdit* DBEdit_JE = nullptr;
  QToolButton* tbZZ = nullptr;

  void runCommand(int command) override;
  void btTSClick();
  void tbZZClick();
  void DBGridEh1DblClick();

 protected:
  QList<GridColumn> gridColumns() const override;
  bool acceptsCommand(int command) const override;
  QVariant ownReportValue(const QString& name) const override;
  bool datesEditable() const override { return false; }

 private:
  void buildProductPanel();
  void refreshProduct();
  void edited(QLineEdit* box, bool (AssemblyDocument::*set)(const QString&));
  bool m_filling = false;
};

}  // namespace jxc
