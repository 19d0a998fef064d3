/*
 * Routes each message to the installed hook if there is one, to the log when no widget application
 * runs, and otherwise to a modal box. ShowBox goes through ShowMessage too, so a hook sees both
 * kinds.
 */
#include "core/ui/Messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QDebug>

namespace jxc {

namespace {
// A local static is built on first use, so a hook can be set even during static initialisation.
MessageHook& hook() {
  static MessageHook h;
  return h;
}

QMessageBox::Icon toQt(MsgIcon i) {
  switch (i) {
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Error: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::None: break;
  }
  return QMessageBox::NoIcon;
}
}  // namespace

void SetMessageHook(MessageHook h) { hook() = std::move(h); }
bool HasMessageHook() { return static_cast<bool>(hook()); }

MsgAnswer ShowMessage(const MessageRecord& rec) {
  if (hook()) return hook()(rec);
  // A message box needs a QApplication; with none, or just a QCoreApplication, the default answer
  // is returned without waiting.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    qWarning().noquote() << rec.title << rec.text;
    return rec.defaultAnswer;
  }
  QMessageBox box(toQt(rec.icon), rec.title, rec.text, QMessageBox::NoButton,
                  QApplication::activeWindow());
  struct B { MsgAnswer a; QMessageBox::StandardButton b; const char* text; };
  QList<B> buttons;
  switch (rec.buttons) {
    case MsgButtons::Ok: buttons = {{MsgAnswer::Ok, QMessageBox::Ok, "确定"}}; break;
    case MsgButtons::OkCancel:
      buttons = {{MsgAnswer::Ok, QMessageBox::Ok, "确定"}, {MsgAnswer::Cancel, QMessageBox::Cancel, "取消"}};
      break;
    case MsgButtons::YesNo:
      buttons = {{MsgAnswer::Yes, QMessageBox::Yes, "是(&Y)"}, {MsgAnswer::No, QMessageBox::No, "否(&N)"}};
      break;
    case MsgButtons::YesNoCancel:
      buttons = {{MsgAnswer::Yes, QMessageBox::Yes, "是(&Y)"},
                 {MsgAnswer::No, QMessageBox::No, "否(&N)"},
                 {MsgAnswer::Cancel, QMessageBox::Cancel, "取消"}};
      break;
  }
  // The box's own button texts are replaced, and the button of the default answer becomes the one
  // Enter presses.
  for (const B& b : buttons) {
    QAbstractButton* btn = box.addButton(b.b);
    btn->setText(QString::fromUtf8(b.text));
    if (b.a == rec.defaultAnswer) box.setDefaultButton(static_cast<QPushButton*>(btn));
  }
  const int r = box.exec();
  for (const B& b : buttons)
    if (r == b.b) return b.a;
  // A result that matches no button counts as Ok in a one-button box and as Cancel in the others,
  // YesNo included, so callers should handle Cancel.
  return rec.buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
}

void ShowBox(const QString& text, const QString& title, MsgIcon icon) {
  ShowMessage({title, text, icon, MsgButtons::Ok, MsgAnswer::Ok});
}

}  // namespace jxc
