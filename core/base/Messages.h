#pragma once
// Messages of the system as records. Logic classes of every layer call these instead of
// QMessageBox: a test (or a headless caller) takes over every message through the hook and
// answers questions; otherwise the presenter the widget layer installs shows the box
// (InstallWidgetServices, core/ui/WidgetServices.h). Questions default to No unless a
// window's rule says otherwise.
#include <QString>
#include <functional>

class QWidget;

namespace jxc {

enum class MsgIcon { None, Information, Warning, Error, Question };

enum class MsgButtons { Ok, YesNo, YesNoCancel, OkCancel };

enum class MsgAnswer { Ok, Yes, No, Cancel };

struct MessageRecord {
  QString title;
  QString text;
  MsgIcon icon = MsgIcon::Information;
  MsgButtons buttons = MsgButtons::Ok;
  MsgAnswer defaultAnswer = MsgAnswer::Ok;
  QWidget* owner = nullptr;  // the window the box belongs to; null: the active window
};

// A hook takes over every message (tests, headless runs); it returns the answer.
using MessageHook = std::function<MsgAnswer(const MessageRecord&)>;
void SetMessageHook(MessageHook hook);
bool HasMessageHook();

// The presenter shows a message when no hook takes it (the widget layer's message box).
// Without either the message is logged and its default answer returned.
void SetMessagePresenter(MessageHook presenter);

// Shows a message; returns the answer chosen. Closing the box without a button gives
// Cancel, or No when there is no Cancel button, or Ok for a plain message.
MsgAnswer ShowMessage(const MessageRecord& rec);

// The plain information box titled "提示".
void ShowBox(const QString& text, const QString& title = QStringLiteral("提示"),
             MsgIcon icon = MsgIcon::Information);

// A box owned by a window, with any buttons; returns the button pressed.
MsgAnswer ShowBox(QWidget* owner, const QString& text, const QString& caption,
                  MsgIcon icon = MsgIcon::Information, MsgButtons buttons = MsgButtons::Ok,
                  MsgAnswer defaultAnswer = MsgAnswer::Ok);

// The same box with the text Message + "原因：" + Reason ("保存失败！原因：…"); the
// "原因：" shows also when the reason is empty.
MsgAnswer ShowBoxWithReason(QWidget* owner, const QString& message, const QString& reason,
                            const QString& caption = QStringLiteral("提示"),
                            MsgIcon icon = MsgIcon::Warning, MsgButtons buttons = MsgButtons::Ok,
                            MsgAnswer defaultAnswer = MsgAnswer::Ok);

// Warning box, titled "提示：" unless told otherwise.
void ShowWarning(const QString& text, const QString& title = QStringLiteral("提示："),
                 QWidget* owner = nullptr);

// A failed action: Action + "失败！原因：" + Error, e.g. ShowFailure("保存", e) gives
// "保存失败！原因：" + e (warning, title "提示").
void ShowFailure(const QString& action, const QString& error, QWidget* owner = nullptr,
                 const QString& title = QStringLiteral("提示"));

// Yes/No question (question icon); true when answered Yes. No is the default button.
bool AskYesNo(const QString& text, const QString& title = QStringLiteral("提示"),
              QWidget* owner = nullptr, MsgAnswer defaultAnswer = MsgAnswer::No);

// Yes/No/Cancel question; No is the default button.
MsgAnswer AskYesNoCancel(const QString& text, const QString& title = QStringLiteral("提示"),
                         QWidget* owner = nullptr, MsgAnswer defaultAnswer = MsgAnswer::No);

// "数据还没有保存，您确信要退出吗？" (title "提示", No the default): true when the user
// wants to leave anyway.
bool ConfirmExitUnsaved(QWidget* owner = nullptr);

// "数据没有保存，现在保存吗？" (title "提示", Yes the default), asked before a list moves
// to another selection: true when the changes are to be saved.
bool AskSaveChanges(QWidget* owner = nullptr);

}  // namespace jxc
