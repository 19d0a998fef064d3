/*
 * Funnels the message helpers into ShowMessage, which picks one receiver for the record. The
 * helpers only compose the text and choose icon, buttons and default answer; the Yes/No ones then
 * reduce the answer to a bool. The hook and the presenter are shared by the whole process and are
 * looked up at each call, so a newly set one takes effect with the next message.
 */
#include "core/base/Messages.h"

#include <QDebug>

namespace jxc {

namespace {
MessageHook& hook() {
  static MessageHook h;
  return h;
}

MessageHook& presenter() {
  static MessageHook p;
  return p;
}
}  // namespace

void SetMessageHook(MessageHook h) { hook() = std::move(h); }
bool HasMessageHook() { return static_cast<bool>(hook()); }

void SetMessagePresenter(MessageHook p) { presenter() = std::move(p); }

MsgAnswer ShowMessage(const MessageRecord& rec) {
  // The hook is asked before the presenter, so a test stays in control even after the widget layer
  // has installed its box.
  if (hook()) return hook()(rec);
  if (presenter()) return presenter()(rec);
  qWarning().noquote() << rec.title << rec.text;
  // With nobody to ask, ConfirmExitUnsaved therefore gives false (No) and AskSaveChanges true
  // (Yes).
  return rec.defaultAnswer;
}

void ShowBox(const QString& text, const QString& title, MsgIcon icon) {
  ShowMessage({title, text, icon, MsgButtons::Ok, MsgAnswer::Ok});
}

MsgAnswer ShowBox(QWidget* owner, const QString& text, const QString& caption, MsgIcon icon,
                  MsgButtons buttons, MsgAnswer defaultAnswer) {
  MessageRecord rec{caption, text, icon, buttons, defaultAnswer};
  rec.owner = owner;
  return ShowMessage(rec);
}

MsgAnswer ShowBoxWithReason(QWidget* owner, const QString& message, const QString& reason,
                            const QString& caption, MsgIcon icon, MsgButtons buttons,
                            MsgAnswer defaultAnswer) {
  return ShowBox(owner, message + QStringLiteral("原因：") + reason, caption, icon, buttons,
                 defaultAnswer);
}

void ShowWarning(const QString& text, const QString& title, QWidget* owner) {
  ShowBox(owner, text, title, MsgIcon::Warning);
}

void ShowFailure(const QString& action, const QString& error, QWidget* owner,
                 const QString& title) {
  ShowBoxWithReason(owner, action + QStringLiteral("失败！"), error, title, MsgIcon::Warning);
}

bool AskYesNo(const QString& text, const QString& title, QWidget* owner, MsgAnswer defaultAnswer) {
  // Anything but Yes counts as a refusal, including a box closed without a button.
  return ShowBox(owner, text, title, MsgIcon::Question, MsgButtons::YesNo, defaultAnswer) ==
         MsgAnswer::Yes;
}

MsgAnswer AskYesNoCancel(const QString& text, const QString& title, QWidget* owner,
                         MsgAnswer defaultAnswer) {
  return ShowBox(owner, text, title, MsgIcon::Question, MsgButtons::YesNoCancel, defaultAnswer);
}

bool ConfirmExitUnsaved(QWidget* owner) {
  return AskYesNo(QStringLiteral("数据还没有保存，您确信要退出吗？"), QStringLiteral("提示"), owner,
                  MsgAnswer::No);
}

bool AskSaveChanges(QWidget* owner) {
  return AskYesNo(QStringLiteral("数据没有保存，现在保存吗？"), QStringLiteral("提示"), owner,
                  MsgAnswer::Yes);
}

}  // namespace jxc
