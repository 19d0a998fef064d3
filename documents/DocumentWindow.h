#pragma once
// The window of a document: toolbar, title, number box, date, the header rows its kind
// has (warehouse, partner, handler), memo, who made and audited it, the goods code box
// with the partner's balances, the line grid with its navigator, the money panel of the
// kind's money rule and the audit buttons. Every rule runs in the window's Document; the
// window shows its datasets and passes the user's input on.
//
// A window of a kind derives from it: its constructor adds its own controls (ownTools()
// on the toolbar, ownRow() beside the code box) and then calls finishSetup(), which
// builds the money panel (buildMoneyPanel, by the money rule), the grid's columns
// (gridColumns) and opens the document's lists.
#include <QWidget>
#include <functional>
#include <memory>

#include "core/db/DataSet.h"
#include "core/print/PrintFormat.h"
#include "core/print/ReportValues.h"
#include "documents/BoxQuestions.h"
#include "documents/Document.h"

class QComboBox;
class QDateTimeEdit;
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

// The names and captions that differ between the windows of one layout.
struct DocumentWindowNames {
  QString window;                                         // the window's object name
  QString dateBox = QStringLiteral("DateTimePicker_RQ");  // the date box
  QString navigator = QStringLiteral("DBNavigator1_%1");  // the line navigator's buttons
  QString codeCaption = QStringLiteral("商品条码：");     // the goods code box's label
  bool title = true;                                      // the caption above the header
  QString partnerCaption;       // the partner box's label ("": the kind's partner caption)
  bool partnerNameBox = false;  // the partner's name in a read-only box DBEdit_DWMC (else lbDWMC)
  bool listsShowCode = true;    // the warehouse, handler and payment lists show "code  name"
  // The lines are listed from elsewhere, never typed: no goods code box, and the five-button
  // navigator (first, prior, delete, next, last).
  bool listedLines = false;
};

class DocumentWindow : public QWidget, protected BoxQuestions {
  Q_OBJECT

 public:
  DocumentWindow(std::unique_ptr<Document> doc, const DocumentWindowNames& names,
                 QWidget* parent = nullptr);
  ~DocumentWindow() override;

  Document& document() { return *m_doc; }

  // Controls by their names.
  QLineEdit* Edit_ID = nullptr;
  QDateTimeEdit* DateTimePicker_RQ = nullptr;  // named by DocumentWindowNames::dateBox
  QComboBox* DBLookupComboboxEh_CK = nullptr;
  QComboBox* DBLookupComboboxEh_JBR = nullptr;
  QComboBox* DBLookupComboboxEh_JSFS = nullptr;  // the money panel's payment method
  QLineEdit* DBEdit_DW = nullptr;
  QToolButton* btTS = nullptr;
  QLabel* lbDWMC = nullptr;
  QLineEdit* DBEdit_DWMC = nullptr;  // instead of lbDWMC (DocumentWindowNames::partnerNameBox)
  QLabel* lbZDR = nullptr;
  QLabel* lbSHR = nullptr;
  QPlainTextEdit* DBMemo_BZ = nullptr;
  QLineEdit* Edit_Codebar = nullptr;
  QLabel* stYINFYE = nullptr;
  QLabel* stYINSYE = nullptr;
  QLabel* lbZJE = nullptr;
  // The paid-now panel's boxes (write-off, payable or receivable, paid now).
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
  QToolButton* tbImport = nullptr;  // kinds that import
  QToolButton* tbCK = nullptr;      // kinds with a reference document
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
  void GetPrintFormat() { LoadPrintFormat(); }
  void SetSHState();
  void SetState() { SetSHState(); }
  // A hot-key command of the document windows.
  virtual void runCommand(int command);

  QString printFile() const { return m_printFile; }
  const PrintFormatRow& printRow() const { return m_printRow; }

 protected:
  // Called by the derived window's constructor once its own controls exist.
  void finishSetup();
  // The line grid's columns.
  virtual QList<GridColumn> gridColumns() const = 0;
  // The money panel beside the total, by the kind's money rule (into Row).
  virtual void buildMoneyPanel(QHBoxLayout* row);
  // The panels of the money rules (the paid-now panel: 调减, 应付 or 应收, the paid-now
  // box and the payment method; the others are the windows' own).
  virtual void buildPaidNowPanel(QHBoxLayout* row);
  virtual void buildTenderedPanel(QHBoxLayout* row) { Q_UNUSED(row); }
  virtual void buildWriteOffPanel(QHBoxLayout* row) { Q_UNUSED(row); }
  // A window's own editor follows the document's state (enabled only while editable).
  static void followsState(QWidget* editor);
  // A typed money box and a money figure of a panel, each after its caption, into Row.
  QLineEdit* addMoneyBox(QHBoxLayout* row, const QString& caption, const QString& name,
                         int width = 90);
  QLabel* addMoneyLabel(QHBoxLayout* row, const QString& caption, const QString& name,
                        int width = 90);
  // The payment-method box of a money panel, with its label, into Row.
  QComboBox* addPayMethodBox(QHBoxLayout* row);
  // The window's own money boxes shown again (after the shared ones).
  virtual void refreshMoneyPanel() {}
  // The grid's footer texts after the totals changed (the engine's: the quantity and the
  // amount of the lines that count in the totals).
  virtual void refreshFooters();
  // The typed text of the money boxes whose exit has not run yet (a toolbar button takes no
  // focus), before a save, audit, print or export: the write-off and paid-now boxes; a
  // window adds its own boxes.
  virtual void takeTypedText();
  // The window's own controls after a change of state (open, audited).
  virtual void setOwnState(bool open, bool audited) {
    Q_UNUSED(open);
    Q_UNUSED(audited);
  }
  // The print of the saved document (the report of the resolved format).
  virtual void printSaved();
  // The document's header and lines, caption and printed amount for a report.
  ReportBinding reportBinding() const;
  // The columns hidden beside the cost columns without the right to see costs.
  virtual QString costColumns() const { return m_doc->spec().extraHidden(); }
  // The reference document chosen for 参考 ("" when none), and its copy into the lines.
  virtual QString chooseReference();
  virtual void takeReference(const QString& id);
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
  // The ellipsis button of a grid cell (the goods and batch pickers).
  virtual void ellipsisClicked(const QString& field);
  // Hot key 405: the goods search over the lines.
  virtual void searchGoods();
  // The row under the number box where a kind puts its own controls.
  QHBoxLayout* ownRow() const { return m_ownRow; }
  // The toolbar's place for a kind's own buttons (after 表栏, 热键, 导入 and 参考).
  QHBoxLayout* ownTools() const { return m_ownTools; }
  void refreshHeader();
  // A typed money box's exit: its text to the document through Take.
  void moneyEdited(QLineEdit* box, const std::function<void(const QString&)>& take);
  // What the window's boxes and lists hand to the document (a kind with rules of its own
  // for them takes them its way).
  virtual void takeWriteOffText(const QString& text) { m_doc->setWriteOffText(text); }
  virtual void takePaidText(const QString& text) { m_doc->setPaidText(text); }
  virtual void handlerChosen(const QString& code) { m_doc->setHandler(code); }
  virtual void paymentChosen(const QString& code) { m_doc->setPaymentMethod(code); }
  // The money boxes show costs (empty without the right to see them).
  virtual bool amountsAreCosts() const { return true; }
  // Moving past the last line adds one when the last holds goods.
  virtual bool addsLineAtEnd() const { return !m_listedLines; }
  bool printPreview() const { return m_preview; }
  bool refreshing() const { return m_refreshing; }
  // A control a rule asks for, by its name (the grid's columns by their field).
  virtual void focusControl(const QString& name);
  // A header amount into a money label or box (a box being typed into keeps its text; an
  // unbound box stays empty).
  void showAmount(QWidget* box, const char* field) const;

  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

  std::unique_ptr<Document> m_doc;

 private:
  void buildUi(const DocumentWindowNames& names);
  void wireMoneyPanel();
  void fillLists();
  void fillCombo(QComboBox* box, const DataSet& ds) const;

  DataSet m_hotKeys;
  HotKeyFilter* m_filter = nullptr;
  QHBoxLayout* m_ownRow = nullptr;
  QHBoxLayout* m_ownTools = nullptr;
  QHBoxLayout* m_moneyRow = nullptr;
  bool m_idChanged = false;
  bool m_layoutApplied = false;
  bool m_refreshing = false;
  QString m_printFile;
  bool m_preview = false;
  PrintFormatRow m_printRow;
  bool m_listsShowCode = true;
  bool m_listedLines = false;
};

}  // namespace jxc
