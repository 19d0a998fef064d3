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

class DataSet;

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

// Leaving a partner box: the partners the text matches, "无符合条件的往来单位！" for none,
// the chooser for several; the box and label take the chosen partner (both empty when
// nothing matched).
void PartnerBoxExit(ReportCodeBox& box, DataSet& scratch, bool withPhones, bool inUseOnly,
                    QWidget* owner);
// The partner picker of Kind ("GHS", "KH"): the box takes the chosen partner.
void PartnerBoxPick(ReportCodeBox& box, const QString& kind);

}  // namespace jxc
