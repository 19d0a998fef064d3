#include "reports/ReportCodeBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "core/app/Pickers.h"
#include "core/base/Messages.h"
#include "core/db/DataSet.h"
#include "core/db/DbError.h"
#include "reports/ReportLookups.h"

namespace jxc {

QString ReportCodeBox::code() const {
  return edit && edit->isEnabled() ? edit->text().trimmed() : QString();
}

void ReportCodeBox::setEnabled(bool on) {
  edit->setEnabled(on);
  button->setEnabled(on);
}

void ReportCodeBox::clear() {
  edit->clear();
  label->clear();
  typed = false;
}

void ReportCodeBox::set(const QString& code, const QString& name) {
  edit->setText(code);
  label->setText(name);
  typed = false;
}

ReportCodeBox AddReportCodeBox(QHBoxLayout* row, int position, QWidget* panel,
                               const QString& caption, const char* editName, const char* buttonName,
                               const char* labelName) {
  ReportCodeBox b;
  b.edit = new QLineEdit(panel);
  b.edit->setObjectName(QString::fromLatin1(editName));
  b.edit->setMaximumWidth(110);
  b.button = new QToolButton(panel);
  b.button->setObjectName(QString::fromLatin1(buttonName));
  b.button->setText(QStringLiteral("..."));
  b.label = new QLabel(panel);
  b.label->setObjectName(QString::fromLatin1(labelName));
  b.label->setMinimumWidth(90);
  row->insertWidget(position, new QLabel(caption, panel));
  row->insertWidget(position + 1, b.edit);
  row->insertWidget(position + 2, b.button);
  row->insertWidget(position + 3, b.label);
  return b;
}

void PartnerBoxExit(ReportCodeBox& box, DataSet& scratch, bool withPhones, bool inUseOnly,
                    QWidget* owner) {
  const QString text = box.edit->text().trimmed();
  if (text.isEmpty() || !box.label->text().isEmpty()) return;
  try {
    FindPartnerRows(scratch, text, box.typed, withPhones, inUseOnly);
    box.typed = false;
    if (scratch.isEmpty())
      ShowBox(owner, QStringLiteral("无符合条件的往来单位！"), QStringLiteral("提示："),
              MsgIcon::Warning, MsgButtons::Ok);
    ChoosePartnerRow(scratch);
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("查找往来单位"), e.text(), owner);
    return;
  }
  const bool any = scratch.isOpen() && !scratch.isEmpty();
  box.set(any ? scratch.asString(QStringLiteral("BM")) : QString(),
          any ? scratch.asString(QStringLiteral("MC")) : QString());
}

void PartnerBoxPick(ReportCodeBox& box, const QString& kind) {
  QString code, name;
  if (ChoosePartner(code, name, kind)) box.set(code, name);
}

}  // namespace jxc
