/*
 * Turns what the user types or picks in a code box into a partner code and its name.
 * AddReportCodeBox builds the widgets, WatchTyping reacts to edits, and PartnerBoxExit or
 * PartnerBoxPick fill in the result. The label doubles as state: text beside an empty label is a
 * code not yet looked up, and the typed flag decides how the lookup treats it.
 */
#include "reports/ReportCodeBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

#include "core/app/DMForm.h"
#include "core/app/Pickers.h"
#include "core/base/Messages.h"
#include "core/db/DataSet.h"
#include "core/db/DbError.h"
#include "reports/ReportLookups.h"

namespace jxc {

// A disabled box reads as empty although its text stays in the editor, so enabling it again brings
// the code back.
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
  // setText() does not emit textEdited, so the handler of WatchTyping neither wipes the new name
  // nor marks the code typed.
  edit->setText(code);
  label->setText(name);
  typed = false;
}

// Takes four places in the row: position 2 fills 2 to 5, so a box to its right starts at 6. The
// struct is returned by value, so call WatchTyping on the stored one.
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

void WatchTyping(ReportCodeBox& box) {
  QObject::connect(box.edit, &QLineEdit::textEdited, box.label, [&box] {
    box.label->clear();
    box.typed = true;
  });
}

void LookUpPartnerBox(QWidget* owner, QLineEdit* box, QLabel* label, bool withPhones, bool typed) {
  const QString text = box->text().trimmed();
  if (text.isEmpty()) return;
  QString code, name;
  try {
    DataSet partners(&DM().MainConnection);
    FindPartnerRows(partners, text, typed, withPhones);
    if (partners.isEmpty()) {
      ShowBox(owner, QStringLiteral("无符合条件的往来单位！"), QStringLiteral("提示："),
              MsgIcon::Warning, MsgButtons::Ok);
    } else {
      ChoosePartnerRow(partners);
      if (!partners.isEmpty()) {
        code = partners.asString(QStringLiteral("BM"));
        name = partners.asString(QStringLiteral("MC"));
      }
    }
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("查找往来单位"), e.text(), owner);
  }
  // Also reached after no match or a DbError, with code and name still empty, so both widgets are
  // then cleared. The blocker keeps textChanged handlers quiet.
  const QSignalBlocker quiet(box);
  box->setText(code);
  label->setText(name);
}

void PickPartnerIntoBox(QLineEdit* box, QLabel* label, const QString& kind) {
  QString code, name;
  // A cancelled picker leaves box and label alone, unlike a failed lookup, which empties them.
  if (!ChoosePartner(code, name, kind)) return;
  const QSignalBlocker quiet(box);
  box->setText(code);
  label->setText(name);
}

void PartnerBoxExit(ReportCodeBox& box, bool withPhones, QWidget* owner) {
  // A filled label means the code is already resolved, since typing clears it. This saves a query
  // each time the focus leaves.
  if (box.edit->text().trimmed().isEmpty() || !box.label->text().isEmpty()) return;
  LookUpPartnerBox(owner, box.edit, box.label, withPhones, box.typed);
  box.typed = false;
}

void PartnerBoxPick(ReportCodeBox& box, const QString& kind) {
  PickPartnerIntoBox(box.edit, box.label, kind);
  box.typed = false;
}

}  // namespace jxc
