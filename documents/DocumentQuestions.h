#pragma once
// The questions a document's rules put to the user while they save, audit or delete: a
// yes/no question and a password. The rules ask nothing themselves, so they run without
// widgets: the window that shows the document answers (with its boxes), and a test or a
// headless run answers in code. Without an answerer every question is answered No (the
// default button of every question of the system) and no password is given.
#include <QString>

namespace jxc {

class DocumentQuestions {
 public:
  virtual ~DocumentQuestions() = default;
  // A yes/no question with its title; true for Yes.
  virtual bool confirm(const QString& text, const QString& title) = 0;
  // A password typed in (every character shown as "*"); false when cancelled, Typed
  // holding the text otherwise.
  virtual bool typePassword(const QString& caption, const QString& prompt, QString& typed) = 0;
};

// Questions put through Questions, answered No (or cancelled) when it is null.
bool Confirm(DocumentQuestions* questions, const QString& text, const QString& title);
bool TypePassword(DocumentQuestions* questions, const QString& caption, const QString& prompt,
                  QString& typed);

}  // namespace jxc
