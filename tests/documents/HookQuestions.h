#pragma once
// The answers a document window gives to its document's questions, given through the box
// helpers instead, so the tests' message and input hooks see and answer them.
#include <memory>

#include "documents/BoxQuestions.h"

namespace jxc::test {

class HookQuestions : public BoxQuestions {
 public:
  HookQuestions() : BoxQuestions(nullptr) {}
  static HookQuestions* instance() {
    static HookQuestions q;
    return &q;
  }
};

// Doc with its questions answered through the hooks.
template <class D>
std::unique_ptr<D> Answered(std::unique_ptr<D> doc) {
  doc->setQuestions(HookQuestions::instance());
  return doc;
}

}  // namespace jxc::test
