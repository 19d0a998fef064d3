#pragma once
// The window every stock document shows: number box, header panel, line grid with its
// navigator, money boxes, audit buttons and the two toolbars. Every rule runs in the
// document's Document; the window shows its datasets and passes the user's input on.
// A document window derives from it, adds its own controls and columns, and registers
// under its menu item.
#include <QWidget>
#include <memory>

#include "core/db/DataSet.h"
#include "documents/BoxQuestions.h"
#include "documents/Document.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace jxc {

class DataGrid;
class HotKeyFilter;
struct GridColumn;

class StockDocForm : public QWidget, protected BoxQuestions {
  Q_OBJECT

 public:
  StockDocForm(std::unique_ptr<Document> doc, QWidget* parent = nullptr);
  ~StockDocForm() override;

  Document& document() { return *m_doc; }

  // Controls by their names.
  QLineEdit* Edit_ID = nullptr;
  QDateEdit* DateTimePicker_RQ = nullptr;
  QComboBox* DBLookupComboboxEh_CK = nullptr;
  QComboBox* DBLookupComboboxEh_JBR = nullptr;
  QComboBox* DBLookupComboboxEh_JSFS = nullptr;
  QLineEdit* DBEdit_DW = nullptr;
  QToolButton* btTS = nullptr;
  QLabel* lbDWMC = nullptr;
  QLabel* lbZDR = nullptr;
  QLabel* lbSHR = nullptr;
  QPlainTextEdit* DBMemo_BZ = nullptr;
  QLineEdit* Edit_Codebar = nullptr;
  QLabel* stYINFYE = nullptr;
  QLabel* stYINSYE = nullptr;
  QLabel* lbZJE = nullptr;
  QLineEdit* DBEdit_TJE = nullptr;
  QLabel* lbYJS = nullptr;
  QLineEdit* DBEdit_XJS = nullptr;
  DataGrid* DBGridEh1 = nullptr;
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
  QToolButton* tbImport = nullptr;  // windows that import
  QToolButton* tbCK = nullptr;      // windows with a reference document
  QList<QToolButton*> navigator;    // first, prior, next, last, insert, delete

  // The number box's exit (also the dispatcher's, after it set the text).
  void Edit_IDExit();
  void openDocument(const QString& id);
  void tbADDClick();
  void tbSaveClick();
  void btOKClick();
  void btNotOKClick();
  void btJSLCClick();
  void tbDeleteClick();
  void tbPrintClick();
  void tbDCClick();
  void tbSZBLClick();
  void tbHotKeyClick();
  void tbImportClick();
  void tbCKClick();
  void LoadPrintFormat();
  void SetSHState();
  // A hot-key command of the document windows.
  virtual void runCommand(int command);

  QString printFile() const { return m_printFile; }

 protected:
  // Called by the derived window's constructor once its own controls exist.
  void finishSetup();
  // The line grid's columns (the purchase grid, columns 0-14); a kind adds or changes.
  virtual QList<GridColumn> gridColumns() const;
  // The hot-key commands the window handles (every one of the frame's by default).
  virtual bool acceptsCommand(int command) const {
    Q_UNUSED(command);
    return true;
  }
  // The window's own step when it closes (after the question).
  virtual void onClosing() {}
  // A print variable of the window's own (invalid: the shared variables answer).
  virtual QVariant ownReportValue(const QString& name) const {
    Q_UNUSED(name);
    return QVariant();
  }
  // Hot key 405: the goods search over the lines.
  virtual void searchGoods();
  // The row under the number box where a kind puts its own controls.
  QHBoxLayout* ownRow() const { return m_ownRow; }
  void refreshHeader();

  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

  std::unique_ptr<Document> m_doc;

 private:
  void buildUi();
  void fillLists();
  void focusControl(const QString& name);
  void moneyEdited(QLineEdit* box, bool (Document::*set)(const QString&));

  DataSet m_hotKeys;
  HotKeyFilter* m_filter = nullptr;
  QHBoxLayout* m_ownRow = nullptr;
  bool m_idChanged = false;
  bool m_layoutApplied = false;
  bool m_refreshing = false;
  QString m_printFile;
  bool m_preview = false;
};

}  // namespace jxc
