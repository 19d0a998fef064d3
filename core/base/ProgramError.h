#pragma once
// A fault of the program itself, as opposed to a failure of the database or of the
// user's input: a field or column name the code asks for that does not exist, a rule the
// code broke. The event-loop guard reports it as a program error (core/ui/Application.h).
#include <QString>
#include <stdexcept>

namespace jxc {

class ProgramError : public std::logic_error {
 public:
  explicit ProgramError(const QString& text) : std::logic_error(text.toStdString()), m_text(text) {}
  const QString& text() const { return m_text; }

 private:
  QString m_text;
};

}  // namespace jxc
