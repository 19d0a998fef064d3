#pragma once
// A document window's answers to its document's questions: the shared yes/no box and the
// password box, over the window.
#include "documents/DocumentQuestions.h"

class QWidget;

namespace jxc {

class BoxQuestions : public DocumentQuestions {
 public:
  explicit BoxQuestions(QWidget* owner) : m_boxOwner(owner) {}

  bool confirm(const QString& text, const QString& title) override;
  bool typePassword(const QString& caption, const QString& prompt, QString& typed) override;

 private:
  QWidget* m_boxOwner;
};

}  // namespace jxc
