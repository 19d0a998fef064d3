/*
 * Declares a dialog that shows and edits one document object. The widgets are public pointers made
 * by the constructor and owned through Qt's parent links, while the document is owned by m_doc and
 * lent out by doc(). Callers get a window only from the two static functions, as the constructor
 * is private.
 */
#pragma once
// The points-redemption window (modal). The document's rules are in sales/PointsRedemption.h.
#include <QDialog>
#include <memory>

#include "core/db/DataSet.h"
#include "documents/BoxQuestions.h"

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolBar;

namespace jxc {

class DataGrid;
class HotKeyFilter;
class PointsRedemption;

class TFormHY_DFD : public QDialog, protected BoxQuestions {
  Q_OBJECT

 public:
  // A new document for the member (CreateForMember) or the stored document (CreateForDoc).
  static TFormHY_DFD* CreateForMember(QWidget* owner, const QString& DWBM);
  static TFormHY_DFD* CreateForDoc(QWidget* owner, const QString& ID);
  // Defined in the .cpp, where PointsRedemption is a complete type; unique_ptr cannot delete it
  // from the forward declaration alone.
  ~TFormHY_DFD() override;

  PointsRedemption& doc() { return *m_doc; }
  void SetState();
  bool CheckZB();
  bool Save(bool silent);
  void SH(int direction);
  void GetPrintFormat();
  // Loads the number in the number box (what leaving the box does).
  void Edit_IDExit();

  QToolBar* ToolBar1;
  QAction* tbSave;
  QAction* tbNew;
  QAction* tbDelete;
  QAction* tbPrint;
  QAction* tbExit;
  QAction* tbHotKey;
  QLineEdit* Edit_ID;
  QDateEdit* DateTimePicker1;
  QLineEdit* Edit_DWBM;
  QPushButton* btDWBM;
  QLineEdit* Edit_DWMC;
  QLineEdit* Edit_SYJF;
  QLineEdit* Edit_DXJF;
  QComboBox* ComboBox_DXNR;
  QComboBox* ComboBox_JBR;
  QLineEdit* Edit_JBRMC;
  QLineEdit* Edit_ZDR;
  QLineEdit* Edit_SHR;
  QPlainTextEdit* Memo_BZ;
  QPushButton* btSH;
  QPushButton* btQXSH;
  QPushButton* btDXLC;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  TFormHY_DFD(QWidget* owner, const QString& member, const QString& id);
  void newDocument();
  void showHeader();
  void takeEdits();
  void typedMember();
  void pickMember();
  void print();
  void remove();
  void command(int cmd);

  std::unique_ptr<PointsRedemption> m_doc;
  DataSet m_hotKeys;
  HotKeyFilter* m_keys = nullptr;
  QString m_printFile;
  bool m_preview = false;
  // True from a change of the number until Edit_IDExit uses it up.
  bool m_idChanged = false;
  // True while showHeader fills the widgets, which makes takeEdits ignore their signals.
  bool m_showing = false;
};

}  // namespace jxc
