/*
 * Gathers the choices for a backup of the current account set, hands them to BackupAccountSet as
 * one BackupChoice and reports how it went. The constructor restores the last choices from the
 * default ini file and done writes them back when the dialog ends. m_serverSide, read from the
 * connection's dialect, decides whether the remote way is offered, and RB1Click enables the fields
 * that belong to the chosen way.
 */
#include "maintenance/ZT_BackupForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/app/DMForm.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/settings/IniFile.h"
#include "maintenance/AccountSetBackup.h"

namespace jxc {

namespace {
// The constructor reads from this section and done writes to it, so a key renamed in one place has
// to be renamed in the other.
const QString kSection = QStringLiteral("Backup");
QString DefaultFolderText() { return QDir::toNativeSeparators(DefaultBackupFolder()); }
}  // namespace

TFormZT_Backup::TFormZT_Backup(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("FormZT_Backup"));
  setWindowTitle(QStringLiteral("数据备份"));
  m_serverSide = DM().MainConnection.dialect().backupIsServerSide();

  Edit_FileName = new QLineEdit(this);
  Edit_FileName->setObjectName(QStringLiteral("Edit_FileName"));
  Edit_FileName->setMaxLength(255);
  RB1 = new QRadioButton(
      QStringLiteral("本地备份。当数据库在本地时使用，适用于SQLServer、Access数据库。"), this);
  RB1->setObjectName(QStringLiteral("RB1"));
  RB2 = new QRadioButton(
      QStringLiteral("异地备份。当数据库不在本地时使用，仅适用于SQLServer数据库。"), this);
  RB2->setObjectName(QStringLiteral("RB2"));
  Edit_ServerName = new QLineEdit(this);
  Edit_ServerName->setObjectName(QStringLiteral("Edit_ServerName"));
  Edit_BackupName = new QLineEdit(this);
  Edit_BackupName->setObjectName(QStringLiteral("Edit_BackupName"));
  Edit_BackupPath = new QLineEdit(this);
  Edit_BackupPath->setObjectName(QStringLiteral("Edit_BackupPath"));
  Image1 = new QPushButton(QStringLiteral("…"), this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setToolTip(QStringLiteral("选择备份文件存放位置"));
  CheckBox1 =
      new QCheckBox(QStringLiteral("同时将备份文件复制到本机 ") + DefaultFolderText(), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  Label_Local =
      new QLabel(QStringLiteral("    系统默认的备份文件存放位置是 ") + DefaultFolderText(), this);
  Label_Local->setObjectName(QStringLiteral("Label_Local"));
  Label_Local->setWordWrap(true);
  Label_Remote = new QLabel(
      QStringLiteral(
          "    这种方式是把当前帐套中的数据备份下来，放在SQL "
          "Server服务器中本软件的Backup目录中。它要求您将SQL "
          "Server服务器上本软件所在目录中的Backup目录共享出来，且共享类型为“完全控制”。"),
      this);
  Label_Remote->setObjectName(QStringLiteral("Label_Remote"));
  Label_Remote->setWordWrap(true);
  BitBtn1 = new QPushButton(QStringLiteral("备份[&B]"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn2 = new QPushButton(QStringLiteral("退出[&E]"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  for (QPushButton* b : {BitBtn1, BitBtn2, Image1}) b->setAutoDefault(false);

  auto* top = new QFormLayout;
  top->addRow(QStringLiteral("备件文件名称："), Edit_FileName);
  auto* box = new QGroupBox(QStringLiteral("备份方式"), this);
  auto* bl = new QVBoxLayout(box);
  // Adding the two radio buttons to this layout makes them children of box. As siblings they
  // exclude each other, so a change of either one shows up in RB1's toggled signal.
  bl->addWidget(RB1);
  auto* pathRow = new QHBoxLayout;
  pathRow->addWidget(new QLabel(QStringLiteral("备份文件存放位置："), box));
  pathRow->addWidget(Edit_BackupPath, 1);
  pathRow->addWidget(Image1);
  bl->addLayout(pathRow);
  bl->addWidget(Label_Local);
  bl->addWidget(RB2);
  auto* remote = new QFormLayout;
  remote->addRow(QStringLiteral("SQLServer服务器名称："), Edit_ServerName);
  remote->addRow(QStringLiteral("Backup 目录共享名称："), Edit_BackupName);
  bl->addLayout(remote);
  bl->addWidget(CheckBox1);
  bl->addWidget(Label_Remote);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(top);
  lay->addWidget(box);
  lay->addStretch(1);
  lay->addLayout(buttons);
  resize(560, 420);

  IniFile* ini = Pub_DefaultIni;
  // Without an ini file, or with a database that is not backed up on the server side, the local
  // way is preset. Otherwise lx0 picks RB1 when true or absent and RB2 when false.
  if (m_serverSide && ini) {
    (ini->ReadBool(kSection, QStringLiteral("lx0"), true) ? RB1 : RB2)->setChecked(true);
    CheckBox1->setChecked(ini->ReadBool(kSection, QStringLiteral("lx1"), false));
  } else {
    RB1->setChecked(true);
    RB2->setEnabled(m_serverSide);
    Label_Remote->setEnabled(m_serverSide);
    CheckBox1->setEnabled(m_serverSide);
  }
  const QDateTime now = ServerNow();
  // The name is proposed afresh from Pub_ZTMC and the time and is not among the values done
  // stores.
  Edit_FileName->setText(ProposedBackupName(Pub_ZTMC, now));
  if (ini) {
    Edit_ServerName->setText(ini->ReadString(kSection, QStringLiteral("ServerName")));
    Edit_BackupName->setText(ini->ReadString(kSection, QStringLiteral("BackupName")));
    Edit_BackupPath->setText(ini->ReadString(kSection, QStringLiteral("BackupPath")));
  }
  // Called once by hand: the radio buttons were set above while nothing was connected to them.
  RB1Click();
  connect(RB1, &QRadioButton::toggled, this, [this] { RB1Click(); });
  connect(Image1, &QPushButton::clicked, this, [this] { Image1Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TFormZT_Backup::~TFormZT_Backup() = default;

void TFormZT_Backup::RB1Click() {
  // A disabled CheckBox1 keeps its tick, so code that reads the box has to look at isEnabled as
  // well.
  const bool remote = RB2->isChecked();
  CheckBox1->setEnabled(remote && m_serverSide);
  Edit_ServerName->setEnabled(remote);
  Edit_BackupName->setEnabled(remote);
  Edit_BackupPath->setEnabled(!remote);
  Image1->setEnabled(!remote);
}

void TFormZT_Backup::Image1Click() {
  if (!RB1->isChecked()) return;
  // An empty path starts the picker in the default folder; a cancelled picker returns an empty
  // text and leaves the path as it was.
  const QString start =
      Edit_BackupPath->text().trimmed().isEmpty() ? DefaultBackupFolder() : Edit_BackupPath->text();
  const QString dir =
      QFileDialog::getExistingDirectory(this, QStringLiteral("选择备份文件存放位置"), start);
  if (!dir.isEmpty()) Edit_BackupPath->setText(QDir::toNativeSeparators(dir));
}

bool TFormZT_Backup::BitBtn1Click() {
  BackupChoice c;
  // A database without server-side backup is treated as local whatever the radio buttons say. A
  // tick made under RB2 and left when RB1 was chosen does not count, because the box is disabled
  // then: checked but not enabled gives copyHere false.
  c.local = RB1->isChecked() || !m_serverSide;
  c.copyHere = CheckBox1->isChecked() && CheckBox1->isEnabled();
  c.serverName = Edit_ServerName->text();
  c.shareName = Edit_BackupName->text();
  c.localFolder = Edit_BackupPath->text();
  c.fileName = Edit_FileName->text();
  QString written, error;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  bool refused = false;
  // A refusal comes back as false with refused set and is shown as a plain warning with its
  // reason; other failures get the failure headline with the reason added.
  const bool ok =
      BackupAccountSet(DM().MainConnection, c, Pub_HostName, Pub_CZYBM, &written, &error, &refused);
  // Restored before a message appears, so the box is not shown under the wait cursor.
  QApplication::restoreOverrideCursor();
  if (ok) {
    ShowBox(this, QStringLiteral("数据备份成功！"), QStringLiteral("提示："));
  } else if (refused) {
    ShowWarning(error, QStringLiteral("提示："), this);
  } else {
    ShowBoxWithReason(this, QStringLiteral("数据备份失败！"), error, QStringLiteral("提示："));
  }
  return ok;
}

void TFormZT_Backup::keyPressEvent(QKeyEvent* ev) {
  if (ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(ev);
}

void TFormZT_Backup::done(int r) {
  // accept and reject both end in done, so the choices are kept even when no backup was made. The
  // tick is stored as it stands, enabled or not, and comes back for the next remote backup.
  if (IniFile* ini = Pub_DefaultIni) {
    ini->WriteBool(kSection, QStringLiteral("lx0"), RB1->isChecked());
    ini->WriteBool(kSection, QStringLiteral("lx1"), CheckBox1->isChecked());
    ini->WriteString(kSection, QStringLiteral("ServerName"), Edit_ServerName->text());
    ini->WriteString(kSection, QStringLiteral("BackupName"), Edit_BackupName->text());
    ini->WriteString(kSection, QStringLiteral("BackupPath"), Edit_BackupPath->text());
  }
  QDialog::done(r);
}

}  // namespace jxc
