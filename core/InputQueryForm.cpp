/*
 * Asks the user for one line of text. InputText is the way in: it lets an installed hook answer if
 * there is one, and otherwise runs a modal TFormInputQuery and copies the text back on OK. The
 * mode selects a masked edit or a dialog without its cancel button.
 */
#include "core/InputQueryForm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc {

namespace {
// A local static is built on first use, so the hook can be set even while other static objects are
// still being initialised. An empty function means that no hook is installed.
InputTextHook& hook() {
  static InputTextHook h;
  return h;
}
}  // namespace

TFormInputQuery::TFormInputQuery(const QString& caption, const QString& prompt, int mode,
                                 const QString& value, QWidget* parent)
    : QDialog(parent), m_mode(mode) {
  setObjectName(QStringLiteral("FormInputQuery"));
  setWindowTitle(caption);
  setModal(true);

  Label_Prompt = new QLabel(prompt, this);
  Edit_Value = new QLineEdit(value, this);
  Edit_Value->setMinimumWidth(260);
  if (mode == InputPassword) {
    Edit_Value->setEchoMode(QLineEdit::Password);
    // "*" for every character, whatever the style would draw.
    Edit_Value->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
  }
  btOK = new QPushButton(QStringLiteral("确定[&O]"), this);
  btCancel = new QPushButton(QStringLiteral("取消[&C]"), this);
  btOK->setDefault(true);
  btOK->setAutoDefault(true);
  btCancel->setAutoDefault(false);
  connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btOK);
  buttons->addWidget(btCancel);
  if (mode == InputNoCancel) {
    // OK moves into the cancel button's place and comes first in the tab order.
    buttons->removeWidget(btCancel);
    // The button is hidden but not deleted, so the public btCancel pointer stays valid in this
    // mode.
    btCancel->hide();
    setTabOrder(btOK, Edit_Value);
  } else {
    setTabOrder(Edit_Value, btOK);
    setTabOrder(btOK, btCancel);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label_Prompt);
  layout->addWidget(Edit_Value);
  layout->addLayout(buttons);
  Edit_Value->setFocus();
  // With the preset selected, the first key typed replaces it.
  Edit_Value->selectAll();
}

QString TFormInputQuery::text() const { return Edit_Value->text(); }

void TFormInputQuery::keyPressEvent(QKeyEvent* e) {
  // Esc answers the cancel button; without one it does nothing.
  if (e->key() == Qt::Key_Escape && m_mode == InputNoCancel) {
    e->accept();
    return;
  }
  // QDialog turns Enter into a click on the default button and, in the other modes, Esc into a
  // reject.
  QDialog::keyPressEvent(e);
}

bool InputText(const QString& caption, const QString& prompt, int mode, QString& value,
               QWidget* parent) {
  if (hook()) {
    const std::optional<QString> typed = hook()(InputTextRequest{caption, prompt, mode, value});
    // No value stands for cancel and leaves the caller's string alone. An empty string is a proper
    // answer and is stored.
    if (!typed) return false;
    value = *typed;
    return true;
  }
  // Without a parent the active window takes its place, so the dialog opens above the window in
  // use.
  TFormInputQuery dlg(caption, prompt, mode, value, parent ? parent : QApplication::activeWindow());
  const bool ok = dlg.exec() == QDialog::Accepted;
  if (ok) value = dlg.text();
  return ok;
}

// Setting an empty function brings the dialog back.
void SetInputTextHook(InputTextHook h) { hook() = std::move(h); }

}  // namespace jxc
