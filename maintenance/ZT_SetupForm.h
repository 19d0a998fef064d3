#pragma once
// The account-set manager "账套管理": the registry rows of GG_ZT in a grid, the database
// page of the current row (file or SQL Server) with creation, compaction or log clearing,
// and the SQL Server login maintenance. The rules live in maintenance/AccountSetManager.h.
#include <QAbstractTableModel>
#include <QDialog>
#include <memory>

#include "maintenance/AccountSetManager.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;
class QWidget;

namespace jxc {

// The grid's model over the registry rows; every edit is written at once.
class RegistryGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { XH, MC, RQ, Access, SqlServer, TimeOut, LineNo, Default, Detail, ColumnCount };
  explicit RegistryGridModel(AccountSetRegistry& registry, QObject* parent = nullptr)
      : QAbstractTableModel(parent), m_reg(registry) {}

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  void reload() {
    beginResetModel();
    endResetModel();
  }

 signals:
  void rowValueChanged(int row, const QString& column);

 private:
  AccountSetRegistry& m_reg;
};

class TFormZT_Setup : public QDialog {
  Q_OBJECT

 public:
  explicit TFormZT_Setup(QWidget* owner = nullptr);
  ~TFormZT_Setup() override;

  AccountSetManager& manager() { return *m_manager; }
  int currentRow() const;
  void setCurrentRow(int row);

  QTableView* DBGridEh1 = nullptr;
  RegistryGridModel* gridModel = nullptr;
  QToolButton* nbFirst = nullptr;
  QToolButton* nbPrior = nullptr;
  QToolButton* nbNext = nullptr;
  QToolButton* nbLast = nullptr;
  QToolButton* nbInsert = nullptr;
  QToolButton* nbDelete = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheet_Access = nullptr;
  QWidget* TabSheet_SQLServer = nullptr;
  QWidget* TabSheet_Help = nullptr;
  QLineEdit* DBEdit_DBName1 = nullptr;
  QPushButton* spBrowse = nullptr;
  QLabel* Label_DataFolder = nullptr;
  QLineEdit* DBEdit_ServerName = nullptr;
  QLineEdit* DBEdit_DBName2 = nullptr;
  QLineEdit* DBEdit_UserID = nullptr;
  QLineEdit* DBEdit_UserPass = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QPushButton* btUserManager = nullptr;
  QWidget* Panel_Buttons = nullptr;
  QPushButton* btCreate = nullptr;
  QPushButton* btDemo = nullptr;
  QPushButton* btPublic = nullptr;
  QPushButton* btUpdate = nullptr;

  static QString GetComputeName();
  // First (index 0) or second IPv4 address of this computer, empty when missing.
  static QString GetIp(int index);

 public slots:
  void ShowDatabase();
  void btCreateClick();
  void btPublicClick();
  void btUpdateClick();
  void btUserManagerClick();
  void spBrowseClick();

 protected:
  void done(int r) override;
  void keyPressEvent(QKeyEvent* ev) override;

 private:
  QWidget* buildAccessPage();
  QWidget* buildSqlServerPage();
  QWidget* buildHelpPage();
  void showRow();
  void writeField(QLineEdit* edit, const QString& column);
  void insertRow();
  void deleteRow();

  std::unique_ptr<AccountSetManager> m_manager;
  bool m_filling = false;
};

}  // namespace jxc
