/*
 * Builds the upgrade window and runs the script held in Memo1 against a database that the window
 * borrows and does not own. The text starts as the built-in script and can be replaced from a file
 * or by editing; pressing start first asks whether this text may run, then applies it, runs the
 * repairs and shows the outcome. Lines that did not run appear in a second box, which stays hidden
 * until there are some.
 */
#include "maintenance/ZT_UpdateDBForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app/DMForm.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/settings/ProgramFolder.h"
#include "maintenance/DatabaseUpgrade.h"

namespace jxc {

TFormZT_UpdateDB::TFormZT_UpdateDB(QWidget* owner, Database* db, Database* registry,
                                   bool administrator)
    : QDialog(owner),
      m_db(db ? db : &DM().MainConnection),
      m_registry(registry),
      m_administrator(administrator) {
  setObjectName(QStringLiteral("FormZT_UpdateDB"));
  setWindowTitle(QStringLiteral("升级数据库(账套升级)"));
  auto* bar = new QToolBar(this);
  auto tool = [&](QToolButton** b, const char* name, const QString& text) {
    *b = new QToolButton(this);
    (*b)->setObjectName(QLatin1String(name));
    (*b)->setText(text);
    (*b)->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Returns the toolbar's action for the button, because a widget placed in a QToolBar is shown
    // or hidden through that action and not through the widget itself.
    return bar->addWidget(*b);
  };
  tbOpenAction = tool(&tbOpen, "tbOpen", QStringLiteral("打开脚本[&O]"));
  tool(&tbStart, "tbStart", QStringLiteral("开始升级[&S]"));
  tool(&tbExit, "tbExit", QStringLiteral("退出[&E]"));
  auto* note = new QLabel(
      QStringLiteral(
          "    升级将把当前账套的数据库结构更新为本版本程序所要求的结构。升级前请先备份数据。"),
      this);
  note->setWordWrap(true);
  CheckBox1 = new QCheckBox(QStringLiteral("显示脚本"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setPlainText(BuiltInUpgradeScript());
  Memo_NotRun = new QPlainTextEdit(this);
  Memo_NotRun->setObjectName(QStringLiteral("Memo_NotRun"));
  Memo_NotRun->setReadOnly(true);
  Memo_NotRun->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo_NotRun->hide();
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(bar);
  lay->addWidget(note);
  lay->addWidget(CheckBox1);
  lay->addWidget(Memo1, 1);
  lay->addWidget(Memo_NotRun, 1);
  Memo1->hide();
  resize(600, 150);
  // Does nothing at this point, as the box is unchecked and Memo1 is already hidden; the height of
  // 150 set above stays.
  CheckBox1Click();
  connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
  connect(tbStart, &QToolButton::clicked, this, [this] { tbStartClick(); });
  connect(tbExit, &QToolButton::clicked, this, &QDialog::reject);
  connect(tbOpen, &QToolButton::clicked, this, [this] {
    const QString f =
        QFileDialog::getOpenFileName(this, QStringLiteral("选择升级脚本文件"), ProgramFolder(),
                                     QStringLiteral("文本文件 (*.txt)"));
    if (f.isEmpty()) return;
    QFile file(f);
    // The file is read as UTF-8 and only replaces the text; whether it may run is decided when
    // start is pressed.
    if (file.open(QIODevice::ReadOnly)) Memo1->setPlainText(QString::fromUtf8(file.readAll()));
  });
}

TFormZT_UpdateDB::~TFormZT_UpdateDB() = default;

TFormZT_UpdateDB* TFormZT_UpdateDB::CreateForCurrentUser(QWidget* owner) {
  // After the login the registry is not this window's business: its part is skipped.
  auto* w = new TFormZT_UpdateDB(owner, &DM().MainConnection, nullptr, isAdmin());
  if (!isAdmin()) {
    w->tbOpenAction->setVisible(false);
    w->Memo1->setReadOnly(true);
  }
  return w;
}

void TFormZT_UpdateDB::CheckBox1Click() {
  const bool show = CheckBox1->isChecked();
  // Compares with isHidden and not isVisible, since a child of a window not yet shown is never
  // visible. The early return keeps a repeated call from changing the size twice.
  if (show == !Memo1->isHidden()) return;
  const int h = 235;
  Memo1->setVisible(show);
  resize(width(), height() + (show ? h : -h));
  // Moves by half of the height change, so the window grows around its middle: 235 higher means
  // 117 up, and hiding moves it 117 down again.
  move(x(), y() + (show ? -h / 2 : h / 2));
}

void TFormZT_UpdateDB::tbStartClick() {
  QString refused;
  if (!MayRunUpgradeScript(
          Memo1->toPlainText(), m_administrator,
          [this](const QString& q) { return AskYesNo(q, QStringLiteral("提示"), this); },
          &refused)) {
    // An empty reason means there is nothing to report, so the window just stays as it is.
    if (!refused.isEmpty()) ShowWarning(refused, QStringLiteral("提示："), this);
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  UpgradeReport report;
  try {
    report = RunUpgradeScript(*m_db, m_registry, Memo1->toPlainText());
    RunUpgradeRepairs(*m_db, ProgramFolder(), &report);
  } catch (const DbError& e) {
    // The override cursor is restored on both paths before a message box opens, otherwise the box
    // would show the wait cursor.
    QApplication::restoreOverrideCursor();
    ShowBoxWithReason(this, QStringLiteral("账套升级失败！"), e.text(), QStringLiteral("提示："));
    return;
  }
  QApplication::restoreOverrideCursor();
  Memo_NotRun->setPlainText(UpgradeNotRunText(report));
  Memo_NotRun->setVisible(!report.notRun.isEmpty());
  // Makes room for the list in a low window only, for example from 150 to 370; at 400 or more the
  // height is kept.
  if (!report.notRun.isEmpty() && height() < 400) resize(width(), height() + 220);
  ShowBox(this, UpgradeSuccessText(report), QStringLiteral("提示："));
}

}  // namespace jxc
