#pragma once
// The shift handover dialog "交接班单": the giver's figures since the last handover, the
// taker and his password, the cash kept for the taker, the confirm, the print and the
// lists of the shift. Its rules are in ShiftHandover (sales/ShiftHandover.h). When it
// closes after a confirm the program's operator is the taker and the result is OK.
#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc {

class DataGrid;
class PickerKeyFilter;
class ShiftHandover;

class TFormXS_JBD : public QDialog {
  Q_OBJECT

 public:
  // Station: "后台" (back office) or "前台" (counter program), for the log texts.
  static TFormXS_JBD* CreateWithKind(QWidget* owner, const QString& station);
  ~TFormXS_JBD() override;

  ShiftHandover& handover() { return *m_logic; }

  QLineEdit* Edit_ID = nullptr;
  QLineEdit* Edit_RQ = nullptr;
  QLineEdit* DBEdit_BZ = nullptr;
  DataGrid* DBGridEh1 = nullptr;  // 开单情况
  DataGrid* DBGridEh2 = nullptr;  // 结算情况
  QComboBox* DBLookupComboboxEh_GBR = nullptr;
  QLabel* lbGBRMC = nullptr;
  QLineEdit* Edit_MM = nullptr;
  QLineEdit* DBEdit_CSJE = nullptr;
  QLineEdit* DBEdit_YYJE = nullptr;
  QLineEdit* DBEdit_QXJE = nullptr;
  QLineEdit* DBEdit_BBYE = nullptr;
  QPushButton* btJB = nullptr;
  QPushButton* btPrint = nullptr;
  QCheckBox* CheckBox_Print = nullptr;
  QPushButton* btJBJL = nullptr;
  QPushButton* btDJMX = nullptr;
  QPushButton* btSPMX = nullptr;
  QPushButton* btSCGD = nullptr;
  QPushButton* btGS = nullptr;
  QPushButton* btTC = nullptr;

  void DBLookupComboboxEh_GBRKeyValueChanged();
  // "确认交班(&J)": the checks, the question, the confirm, the print when ticked.
  void btJBClick();
  void btPrintClick();
  void btSCGDClick();
  void btJBJLClick();
  void btDJMXClick();
  void btSPMXClick();
  void btGSClick();
  void GetPrintFormat();
  // Prints the handover with the format found; false when there is none or it failed.
  bool print();
  const QString& printFile() const { return m_printFile; }

  // Every close runs the close steps once (FormClose); a confirmed handover ends with OK.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  TFormXS_JBD(QWidget* owner, const QString& station);
  void FormCreate();
  void buildUi();
  void showHeader();
  void takeText(QLineEdit* edit, const char* field);

  std::unique_ptr<ShiftHandover> m_logic;
  std::unique_ptr<PickerKeyFilter> m_keys;
  QString m_station;
  QString m_printFile;
  bool m_preview = false;
  bool m_closed = false;
  bool m_shown = false;
};

}  // namespace jxc
