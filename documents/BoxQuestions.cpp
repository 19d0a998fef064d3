/*
 * Passes a document's questions on to the shared boxes, with the window given at construction as
 * their parent.
 */
#include "documents/BoxQuestions.h"

#include "core/InputQueryForm.h"
#include "core/base/Messages.h"

namespace jxc {

bool BoxQuestions::confirm(const QString& text, const QString& title) {
  return AskYesNo(text, title, m_boxOwner);
}

bool BoxQuestions::typePassword(const QString& caption, const QString& prompt, QString& typed) {
  return InputText(caption, prompt, InputPassword, typed, m_boxOwner);
}

}  // namespace jxc
