/*
 * Keeps the event loop running when a handler throws. notify wraps Qt's own delivery, catches
 * whatever escapes and hands it to ReportEscapedException, which rethrows it to sort it by type,
 * then logs it and shows a message.
 */
#include "core/ui/Application.h"

#include <QDebug>

#include "core/base/Messages.h"
#include "core/base/ProgramError.h"
#include "core/db/DbError.h"
#include "core/ui/WidgetServices.h"

namespace jxc {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  InstallWidgetServices();
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ReportEscapedException(std::current_exception());
  }
  // The event counts as handled: whatever it was meant to do ended in the message.
  return true;
}

// error must hold an exception, since rethrowing a null pointer is not allowed. The order of the
// handlers matters: std::logic_error derives from std::exception and would be taken for an
// unexpected failure if the general handler came first.
void ReportEscapedException(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const DbError& e) {
    if (e.kind() == DbErrorKind::UnknownName) {
      qCritical().noquote() << "program error:" << e.text();
      ShowWarning(QStringLiteral("程序错误：") + e.text());
      return;
    }
    qWarning().noquote() << "database failure:" << e.text() << e.sql();
    ShowFailure(QStringLiteral("操作"), e.text());
  } catch (const ProgramError& e) {
    qCritical().noquote() << "program error:" << e.text();
    ShowWarning(QStringLiteral("程序错误：") + e.text());
  } catch (const std::logic_error& e) {
    qCritical().noquote() << "program error:" << e.what();
    ShowWarning(QStringLiteral("程序错误：") + QString::fromUtf8(e.what()));
  } catch (const std::exception& e) {
    qCritical().noquote() << "unexpected failure:" << e.what();
    ShowFailure(QStringLiteral("操作"), QString::fromUtf8(e.what()));
  } catch (...) {
    qCritical().noquote() << "unexpected failure of an unknown kind";
    ShowFailure(QStringLiteral("操作"), QStringLiteral("未知错误"));
  }
}

}  // namespace jxc
