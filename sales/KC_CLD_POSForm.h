#pragma once
// The split at the counter 拆零单 (TFormKC_CLD_POS): opened modally by 拆零 of the counter
// sale and of the sales-out document over the opener's header and lines; it splits a pack
// of the opener's store into its pieces and hands the first piece back to the opener. The
// rules are in sales/CounterSplit.h and the shared documents/SplitDocument.h.
#include <QDialog>
#include <memory>

#include "core/db/DataSet.h"
#include "documents/BoxQuestions.h"

class QDateEdit;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace jxc {

class CounterSplit;
class DataGrid;
class HotKeyFilter;
class SplitSourcePanel;

class TFormKC_CLD_POS : public QDialog, protected BoxQuestions {
  Q_OBJECT

 public:
  // Header and Lines are the opener's: its store, and its current line's goods as the
  // first source.
  static TFormKC_CLD_POS* CreateForSale(QWidget* owner, DataSet& header, DataSet& lines);
  ~TFormKC_CLD_POS() override;

  CounterSplit& doc() { return *m_doc; }
  // What the audit handed back (all empty when nothing was posted).
  QString splitGoods() const;
  QString pieceGoods() const;
  QString pieceBatch() const;

  QLineEdit* Edit_ID;
  QDateEdit* DateTimePicker_RQ;
  QToolButton* tbSave;
  QToolButton* tbADD;
  QToolButton* tbDelete;
  QToolButton* tbDC;
  QToolButton* tbPrint;
  QToolButton* tbExit;
  QToolButton* tbSZBL;
  QToolButton* tbHotKey;
  QToolButton* tbCL;
  SplitSourcePanel* Panel_Source;
  QPushButton* btOK;
  QPushButton* btNotOK;
  DataGrid* DBGridEh1;

  void Edit_IDExit();
  void tbADDClick();
  void tbSaveClick();
  void tbDeleteClick();
  void tbDCClick();
  void tbPrintClick();
  void tbCLClick();
  void btOKClick();
  void btNotOKClick();
  void SetState();
  void GetPrintFormat();
  void runCommand(int command);

 protected:
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  TFormKC_CLD_POS(QWidget* owner, DataSet& header, DataSet& lines);
  void buildUi();
  void FormActivate();
  void refresh();
  void focusControl(const QString& name);
  void Pass(int mode);

  std::unique_ptr<CounterSplit> m_doc;
  DataSet& m_openerLines;
  DataSet m_hotKeys;
  HotKeyFilter* m_filter = nullptr;
  bool m_idChanged = false;
  bool m_refreshing = false;
  bool m_sourceTaken = false;
  QString m_printFile;
  bool m_preview = false;
};

}  // namespace jxc
