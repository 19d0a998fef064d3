#pragma once
// The window shared by the sales-out document (TFormXS_XSD) and the sales return
// (TFormXS_THD): number box, header editors, the lines grid with its navigator, the footer
// with the amounts, the audit buttons and the toolbars. Every rule runs in SalesDocument;
// the window shows its datasets and passes the user's input on.
#include <QWidget>
#include <memory>

#include "core/db/DataSet.h"
#include "core/print/PrintFormat.h"
#include "documents/BoxQuestions.h"
#include "sales/SalesDocument.h"

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace jxc {

class DataGrid;
class HotKeyFilter;

// The reference-document picker over the audited sales-out documents (of Customer when the
// picker's partner box is ticked), Mode as the picker takes it; the chosen number or "".
QString ChooseSalesOutReference(QWidget* owner, const QString& customer, int mode);

class SalesDocumentForm : public QWidget, protected BoxQuestions {
  Q_OBJECT

 public:
  SalesDocumentForm(SalesKind kind, QWidget* parent = nullptr);
  ~SalesDocumentForm() override;

  SalesDocument& document() { return *m_doc; }

  // Controls by their names.
  QLineEdit* Edit_ID = nullptr;
  QDateTimeEdit* DateEdit_RQ = nullptr;
  QLineEdit* DBEdit_DW = nullptr;
  QToolButton* btTS = nullptr;
  QLabel* lbDWMC = nullptr;
  QComboBox* DBLookupComboboxEh_CK = nullptr;
  QComboBox* DBLookupComboboxEh_JBR = nullptr;
  QLabel* lbZDR = nullptr;
  QLabel* lbSHR = nullptr;
  QPlainTextEdit* DBMemo_BZ = nullptr;
  QLabel* stYINSYE = nullptr;
  QLabel* stYINFYE = nullptr;
  QLineEdit* Edit_Codebar = nullptr;
  QLabel* lbSPMC = nullptr;
  DataGrid* DBGridEh1 = nullptr;
  QLabel* lbZJE = nullptr;
  QLineEdit* DBEdit_TJ = nullptr;
  QLabel* lbYJS = nullptr;
  QComboBox* DBLookupComboboxEh_JSFS = nullptr;
  QLineEdit* DBEdit_SK = nullptr;  // sale: tendered
  QLabel* lbZL = nullptr;          // sale: change
  QLabel* lbXJS = nullptr;         // sale: paid now
  QLineEdit* DBEdit_XF = nullptr;  // return: paid back now
  QPushButton* btOK = nullptr;
  QPushButton* btNotOK = nullptr;
  QPushButton* btJSLC = nullptr;
  QToolButton* tbSave = nullptr;
  QToolButton* tbADD = nullptr;
  QToolButton* tbDelete = nullptr;
  QToolButton* tbDC = nullptr;
  QToolButton* tbPrint = nullptr;
  QToolButton* tbExit = nullptr;
  QToolButton* tbSZBL = nullptr;
  QToolButton* tbHotKey = nullptr;
  QToolButton* tbXF = nullptr;
  QToolButton* tbCL = nullptr;  // sale only
  QToolButton* tbCK = nullptr;
  QList<QToolButton*> navigator;  // first, prior, next, last, insert, delete

  // The number box's load (also the document-kind dispatcher's).
  void openDocument(const QString& id);
  void Edit_IDExit();
  void tbADDClick();
  void tbSaveClick();
  void btOKClick();
  void btNotOKClick();
  void tbDeleteClick();
  void tbPrintClick();
  void tbDCClick();
  void btJSLCClick();
  void tbXFClick();
  void tbCLClick();
  void tbCKClick();
  void tbSZBLClick();
  void tbHotKeyClick();
  void GetPrintFormat();
  void SetState();
  // Runs a hot-key command.
  void runCommand(int command);

  // The print state.
  QString printFile() const { return m_printFile; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void buildUi();
  void buildColumns();
  void refreshHeader();
  void refreshLists();
  void focusControl(const QString& name);
  void selectCode(QComboBox* box, const QString& code);
  void fillCombo(QComboBox* box, DataSet& ds, const QString& nameField);

  SalesKind m_kind;
  std::unique_ptr<SalesDocument> m_doc;
  DataSet m_hotKeys;
  HotKeyFilter* m_filter = nullptr;
  bool m_idChanged = false;
  bool m_refreshing = false;
  bool m_layoutApplied = false;
  QString m_printFile;
  bool m_preview = false;
  PrintFormatRow m_printRow;
};

}  // namespace jxc
