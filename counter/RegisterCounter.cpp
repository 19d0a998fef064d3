#include "counter/RegisterCounter.h"

#include "core/app/WindowFactories.h"
#include "sales/HYForm.h"

namespace jxc {

void RegisterCounterWindows() {
  // "5.会员管理": the members window, modal and maximised.
  RegisterModalFactory(QStringLiteral("QT_HYGL"),
                       [](QWidget* owner) { return RunMembersDialog(owner); });
}

}  // namespace jxc
