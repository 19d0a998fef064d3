#pragma once
// The application object of both programs. Its notify() is the one guard at the event
// loop: an exception leaving a slot or an event handler ends in a message and the program
// goes on, so no slot needs a try block of its own to stay alive.
//   DbError            the database failed: "操作失败！原因：" + its text
//   ProgramError,      a fault of the program itself (a DbError of kind UnknownName: a
//   std::logic_error   field the code asks for is not there; a broken rule): logged as
//                      such and shown as "程序错误：" + its text
//   std::exception     anything else: logged and shown as "操作失败！原因：" + what()
// It also installs the widget services (core/ui/WidgetServices.h).
#include <QApplication>

namespace jxc {

class Application : public QApplication {
  Q_OBJECT

 public:
  Application(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};

// What the guard does with an exception it caught: the message shown (also written to
// the log). Callable without an application object, for the tests and other loops.
void ReportEscapedException(std::exception_ptr error);

}  // namespace jxc
