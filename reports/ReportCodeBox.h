#pragma once
// The typed code boxes of the finder and the journals: an editor, its picker button and
// the name label beside it. Editing the text clears the label and marks the text typed, so
// that leaving the box looks it up loosely; a picked code is looked up exactly.
#include <QString>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace jxc {

struct ReportCodeBox {
  QLineEdit* edit = nullptr;
  QToolButton* button = nullptr;
  QLabel* label = nullptr;
  bool typed = false;

  QString code() const;
  void setEnabled(bool on);
  void clear();
  void set(const QString& code, const QString& name);
};

// Inserts caption, editor, button and label into Row at Position.
ReportCodeBox AddReportCodeBox(QHBoxLayout* row, int position, QWidget* panel,
                               const QString& caption, const char* editName, const char* buttonName,
                               const char* labelName);

// Editing the box's text clears its label and marks the text typed. The box must stay
// where it is (a member of its window).
void WatchTyping(ReportCodeBox& box);

// Every report's partner box: the text looked up (typed: by code or pinyin initials,
// WithPhones also telephone and mobile, enabled partners only; else by code),
// "无符合条件的往来单位！" when nothing matches, a choice among several; the box and the
// label take the code and name found (both empty when none).
void LookUpPartnerBox(QWidget* owner, QLineEdit* box, QLabel* label, bool withPhones,
                      bool typed = true);
// The partner picker of Kind into the box and the label.
void PickPartnerIntoBox(QLineEdit* box, QLabel* label, const QString& kind = QStringLiteral("GHS"));

// Leaving a partner code box with a text and no name: LookUpPartnerBox as it was typed.
void PartnerBoxExit(ReportCodeBox& box, bool withPhones, QWidget* owner);
// The partner picker of Kind ("GHS", "KH"): the box takes the chosen partner.
void PartnerBoxPick(ReportCodeBox& box, const QString& kind);

}  // namespace jxc
