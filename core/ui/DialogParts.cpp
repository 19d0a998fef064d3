/*
 * Supplies building blocks for small dialogs: input and button layout, a guarded way of leaving,
 * and a save that covers several data sets. LeaveCheckedDialog routes its exits through mayLeave,
 * and SaveAndReport treats its targets as one unit, so they are written together or not at all.
 */
#include "core/ui/DialogParts.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/base/Messages.h"
#include "core/db/DataSet.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"

namespace jxc {

QLineEdit* NewPasswordBox(QWidget* parent, const QString& objectName) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(objectName);
  e->setMaxLength(12);
  e->setEchoMode(QLineEdit::Password);
  return e;
}

void LayOutOkExitDialog(QDialog* dlg, QFormLayout* form, QPushButton** ok, QPushButton** exit) {
  *ok = new QPushButton(QStringLiteral("确定[&O]"), dlg);
  (*ok)->setObjectName(QStringLiteral("btOK"));
  *exit = new QPushButton(QStringLiteral("退出[&E]"), dlg);
  (*exit)->setObjectName(QStringLiteral("btExit"));
  (*ok)->setAutoDefault(false);
  (*exit)->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(*ok);
  buttons->addWidget(*exit);
  auto* lay = new QVBoxLayout(dlg);
  lay->addLayout(form);
  lay->addLayout(buttons);
  QObject::connect(*exit, &QPushButton::clicked, dlg, &QDialog::reject);
  dlg->setMinimumWidth(320);
}

bool IsEnterKeyPress(const QEvent* ev) {
  if (ev->type() != QEvent::KeyPress) return false;
  const int key = static_cast<const QKeyEvent*>(ev)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// QDialog sends Esc here, and a button connected to QDialog::reject also arrives here because the
// slot is virtual.
void LeaveCheckedDialog::reject() {
  if (mayLeave()) QDialog::reject();
}

void LeaveCheckedDialog::closeEvent(QCloseEvent* e) {
  if (mayLeave()) {
    e->accept();
    // Calls the base version directly, since this class's own reject would ask mayLeave a second
    // time.
    QDialog::reject();
  } else {
    e->ignore();
  }
}

bool SaveAndReport(Database& db, std::initializer_list<SaveTarget> targets) {
  try {
    // Posting comes first so that edits still open in a row are part of what applyUpdates writes.
    for (const SaveTarget& t : targets) t.data->post();
    db.begin();
    for (const SaveTarget& t : targets) t.data->applyUpdates(t.table, t.keyFields);
    db.commit();
    // Pending changes are dropped only once the database has committed; done earlier, a failed
    // commit would leave nothing to retry.
    for (const SaveTarget& t : targets) t.data->commitUpdates();
  } catch (const DbError& e) {
    // A post can fail before begin, when there is no transaction to roll back.
    if (db.inTransaction()) db.rollback();
    ShowBox(QStringLiteral("保存失败！原因：") + e.text(), QStringLiteral("提示："),
            MsgIcon::Error);
    return false;
  }
  ShowBox(QStringLiteral("保存成功！"), QStringLiteral("提示："));
  return true;
}

}  // namespace jxc
