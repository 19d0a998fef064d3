/*
 * Declares a modal dialog that owns one CountingSheet and passes user actions to it. Callers
 * create it through CreateForStore, since the constructor is private, and own the result. It also
 * inherits BoxQuestions, protected, so it can serve as the sheet's question handler without
 * exposing that role.
 */
#pragma once
// The counting sheet window 登记盘点准备表 of one warehouse, modal, opened from the
// stocktaking window. Every rule runs in CountingSheet.
#include <QDialog>
#include <memory>

#include "documents/BoxQuestions.h"
#include "stock/StocktakeSheet.h"

class QLineEdit;
class QPushButton;
class QToolButton;

namespace jxc {

class DataGrid;

class TFormKC_Pdzbb : public QDialog, protected BoxQuestions {
  Q_OBJECT

 public:
  static TFormKC_Pdzbb* CreateForStore(QWidget* owner, const QString& warehouse,
                                       const QString& warehouseName);

  CountingSheet& sheet() { return *m_sheet; }

  DataGrid* DBGridEh1 = nullptr;
  QLineEdit* Edit_Codebar = nullptr;
  QLineEdit* Edit_SL = nullptr;
  QToolButton* tbSave = nullptr;
  QToolButton* tbImport = nullptr;
  QToolButton* tbDC = nullptr;
  QToolButton* tbPrint = nullptr;
  QToolButton* tbHotKey = nullptr;
  QToolButton* tbExit = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QPushButton* BitBtn3 = nullptr;
  // Holds, in order, first, previous, next, last, append and delete; the click connections use
  // these indices.
  QList<QToolButton*> navigator;

  void Edit_CodebarEnter();
  void tbSaveClick();
  void tbImportClick();
  void tbDCClick();
  void tbPrintClick();
  void tbHotKeyClick();
  void BitBtn1Click();
  void BitBtn2Click();
  void BitBtn3Click();
  void chooseGoods();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  // Redirects to close, so Escape passes the same unsaved-data check as the exit button.
  void reject() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  TFormKC_Pdzbb(QWidget* owner, const QString& warehouse, const QString& warehouseName);
  void focusGoodsColumn();
  std::unique_ptr<CountingSheet> m_sheet;
};

}  // namespace jxc
