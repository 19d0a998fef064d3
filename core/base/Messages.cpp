#include "core/base/Messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QDebug>

namespace jxc {

namespace {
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
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    qWarning().noquote() << rec.title << rec.text;
    return rec.defaultAnswer;
  }
  QMessageBox box(toQt(rec.icon), rec.title, rec.text, QMessageBox::NoButton,
                  rec.owner ? rec.owner : QApplication::activeWindow());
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
  for (const B& b : buttons) {
    QAbstractButton* btn = box.addButton(b.b);
    btn->setText(QString::fromUtf8(b.text));
    if (b.a == rec.defaultAnswer) box.setDefaultButton(static_cast<QPushButton*>(btn));
  }
  // Esc and the title bar's close answer Cancel where there is one, else No.
  if (rec.buttons == MsgButtons::YesNo) box.setEscapeButton(QMessageBox::No);
  const int r = box.exec();
  for (const B& b : buttons)
    if (r == b.b) return b.a;
  switch (rec.buttons) {
    case MsgButtons::Ok: return MsgAnswer::Ok;
    case MsgButtons::YesNo: return MsgAnswer::No;
    default: return MsgAnswer::Cancel;
  }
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

bool AskYesNo(const QString& text, const QString& title, QWidget* owner,
              MsgAnswer defaultAnswer) {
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
