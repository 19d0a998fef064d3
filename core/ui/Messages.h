#pragma once
// Modal message boxes of the system. Logic classes call these instead of QMessageBox so
// that a test (or a headless caller) can intercept every message and answer questions.
#include <QString>
#include <functional>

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
};

// A hook takes over every message (tests, headless runs); it returns the answer.
using MessageHook = std::function<MsgAnswer(const MessageRecord&)>;
void SetMessageHook(MessageHook hook);
bool HasMessageHook();

// Shows a message; returns the answer chosen.
MsgAnswer ShowMessage(const MessageRecord& rec);

// The plain information box titled "提示".
void ShowBox(const QString& text, const QString& title = QStringLiteral("提示"),
             MsgIcon icon = MsgIcon::Information);

}  // namespace jxc
