#include "stock/QC_KCDForm.h"

#include <QComboBox>
#include <QLayout>
#include <QLineEdit>

#include "core/app/DMForm.h"
#include "core/ui/HotKeys.h"

namespace jxc {

TFormQC_KCD::TFormQC_KCD(QWidget* parent)
    : StockDocForm(std::make_unique<OpeningStockDocument>(DM().MainConnection), parent) {
  setObjectName(QStringLiteral("FormQC_KCD"));
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setEditable(true);
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  ComboBox1->setMinimumWidth(180);
  // The layout hands back the number box's old item; it is ours to free.
  delete layout()->replaceWidget(Edit_ID, ComboBox1, Qt::FindChildrenRecursively);
  ComboBox1->setLineEdit(Edit_ID);
  ComboBox1->setCompleter(nullptr);
  ComboBox1->addItems(opening().storedNumbers());
  ComboBox1->setCurrentIndex(-1);
  Edit_ID->clear();
  // A number picked from the list is taken at once.
  connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Exit(); });
  connect(&opening(), &Document::stateChanged, this, &TFormQC_KCD::addSavedNumber);
  finishSetup();
}

void TFormQC_KCD::addSavedNumber() {
  OpeningStockDocument& d = opening();
  if (!d.isOpen() || d.isNew() || d.docId().isEmpty()) return;
  if (ComboBox1->findText(d.docId()) >= 0) return;
  // The number's first save: the list gains it, the box keeps showing it.
  const QString shown = Edit_ID->text();
  const QSignalBlocker block(Edit_ID);
  ComboBox1->addItem(d.docId());
  Edit_ID->setText(shown);
}

bool TFormQC_KCD::acceptsCommand(int command) const {
  switch (command) {
    case hk::FocusDocNo:
    case hk::GoodsPicture:
    case hk::SearchGoods:
    case hk::FocusDate:
    case hk::FocusWarehouse:
    case hk::FocusCodeEntry:
    case hk::FocusMemo:
    case hk::FocusGrid:
    case hk::ChooseGoods:
    case hk::Audit:
    case hk::Unaudit:
    case hk::DeleteLine:
      return true;
    default:
      return false;
  }
}

}  // namespace jxc
