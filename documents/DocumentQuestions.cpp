/*
 * Forwards a question to the given answerer; && tests the pointer first, so a null one is not
 * called.
 */
#include "documents/DocumentQuestions.h"

namespace jxc {

bool Confirm(DocumentQuestions* questions, const QString& text, const QString& title) {
  return questions && questions->confirm(text, title);
}

bool TypePassword(DocumentQuestions* questions, const QString& caption, const QString& prompt,
                  QString& typed) {
  return questions && questions->typePassword(caption, prompt, typed);
}

}  // namespace jxc
