/*
 * Makes the master-data dialogs and windows available to the rest of the program without its
 * having to know their classes. RegisterMasterWindows() fills the picker slots with functions that
 * build a dialog, run it modally and pass its result back, and registers window factories under
 * string keys. Nothing is opened during registration; the dialogs are created when a slot or
 * factory is called.
 */
#include "master/RegisterMaster.h"

#include <QApplication>
#include <QDialog>
#include <memory>

#include "core/app/Pickers.h"
#include "core/app/WindowFactories.h"
#include "core/app/WindowSlots.h"
#include "core/ui/WindowServices.h"
#include "master/ChoiceCodeForm.h"
#include "master/ChoicePHForm.h"
#include "master/ChoiceSPForm.h"
#include "master/ChoiceSP_KCForm.h"
#include "master/ChoiceWldwForm.h"
#include "master/DZCForm.h"
#include "master/ImportDataForm.h"
#include "master/PriceManagerForm.h"
#include "master/PrintJQForm.h"
#include "master/PrintTMForm.h"
#include "master/SearchSPForm.h"
#include "master/ShowPictureForm.h"
#include "master/ShowSPForm.h"
#include "master/ShowWLDWForm.h"
#include "master/ZL_CKForm.h"
#include "master/ZL_HYJBForm.h"
#include "master/ZL_JSFSForm.h"
#include "master/ZL_PYForm.h"
#include "master/ZL_SPForm.h"
#include "master/ZL_SPLBForm.h"
#include "master/ZL_WLDWForm.h"
#include "master/ZL_YGForm.h"

namespace jxc {

namespace {

// The pickers belong to the application: they open over the main window when there is one.
QWidget* pickerOwner() { return Pub_MainForm; }

// The lambdas call pickerOwner() when they run, not when they are registered, so the main window
// may be set after registration. Dialogs from a Create function arrive as raw pointers and are
// held in a unique_ptr, which deletes them once the result has been read.
void registerPickers() {
  PickerSlots& p = Pickers();
  // The dialog is given the caller's own list, and nothing is copied back here after it closes.
  p.chooseGoods = [](QStringList& codes) {
    std::unique_ptr<TFormChoiceSP> dlg(TFormChoiceSP::CreateWithParams(pickerOwner(), codes));
    return dlg->exec() == QDialog::Accepted;
  };
  p.chooseStockGoods = [](QStringList& codes) {
    std::unique_ptr<TFormChoiceSP_KC> dlg(TFormChoiceSP_KC::CreateWithParams(pickerOwner(), codes));
    return dlg->exec() == QDialog::Accepted;
  };
  // The dialog works on the caller's lines, so the way it was closed is not reported.
  p.searchGoods = [](DataSet& lines, int mode) {
    std::unique_ptr<TFormSearchSP> dlg(TFormSearchSP::CreateForLines(pickerOwner(), lines, mode));
    dlg->exec();
  };
  // On cancel the function returns before the assignments, so the caller's code and name keep
  // their former values. chooseCode and chooseBatch follow the same rule.
  p.choosePartner = [](const QString& kind, QString& code, QString& name) {
    std::unique_ptr<TFormChoiceWldw> dlg(TFormChoiceWldw::CreateForKind(pickerOwner(), kind));
    if (dlg->exec() != QDialog::Accepted) return false;
    code = dlg->ResultCode();
    name = dlg->ResultName();
    return true;
  };
  p.chooseCode = [](const QString& caption, const QString& table, const QString& filter,
                    QString& code, QString& name) {
    std::unique_ptr<TFormChoiceCode> dlg(
        TFormChoiceCode::CreateForTable(pickerOwner(), caption, table, filter));
    if (dlg->exec() != QDialog::Accepted) return false;
    code = dlg->ResultCode();
    name = dlg->ResultName();
    return true;
  };
  p.chooseBatch = [](const QString& warehouse, const QString& goods, bool showQty,
                     BatchChoice& batch) {
    std::unique_ptr<TFormChoicePH> dlg(
        TFormChoicePH::CreateForGoods(pickerOwner(), warehouse, goods, showQty));
    if (dlg->exec() != QDialog::Accepted) return false;
    batch = dlg->Result;
    return true;
  };
  p.showGoodsRows = [](DataSet& goods, const QString& priceFields) {
    TFormShowSP dlg(pickerOwner(), goods, priceFields);
    return dlg.exec() == QDialog::Accepted;
  };
  p.showPartnerRows = [](DataSet& partners) {
    TFormShowWLDW dlg(pickerOwner(), partners);
    return dlg.exec() == QDialog::Accepted;
  };
  p.showGoodsPicture = [](const QString& goods, const QString& warehouse) {
    // The picture can be asked for from within another dialog, so it opens over the active window.
    // activeWindow() is null when no window of the application has the focus, and then the main
    // window serves.
    QWidget* owner = QApplication::activeWindow() ? QApplication::activeWindow() : pickerOwner();
    std::unique_ptr<TFormShowPicture> dlg(
        TFormShowPicture::CreateForGoods(owner, goods, warehouse));
    dlg->exec();
  };
}

// Gives dialog classes that are built from an owner alone one common function form, which the
// modal factory can store. The dialog is gone on return; the exec() code is what remains.
template <class Dialog>
int runDialog(QWidget* owner) {
  Dialog dlg(owner);
  return dlg.exec();
}

// The master-data windows of the 基础资料 menu.
void registerWindows() {
  // Each call makes a new window without a parent and hands the raw pointer to the caller.
  RegisterMdiFactory(QStringLiteral("ZL_SPLB"), [] { return new TFormZL_SPLB; });
  // The key is not always the class name: ZL_SPZL opens TFormZL_SP.
  RegisterMdiFactory(QStringLiteral("ZL_SPZL"), [] { return new TFormZL_SP; });
  RegisterMdiFactory(QStringLiteral("ZL_WLDW"), [] { return new TFormZL_WLDW; });
  RegisterMdiFactory(QStringLiteral("ZL_CK"), [] { return new TFormZL_CK; });
  RegisterMdiFactory(QStringLiteral("ZL_YG"), [] { return new TFormZL_YG; });
  RegisterModalFactory(QStringLiteral("ZL_JSFS"), runDialog<TFormZL_JSFS>);
  RegisterModalFactory(QStringLiteral("ZL_HYJB"), runDialog<TFormZL_HYJB>);
  RegisterModalFactory(QStringLiteral("ZL_PY"), runDialog<TFormZL_PY>);
  // Labels, price tags and the scale of the 辅助功能 menu.
  RegisterMdiFactory(QStringLiteral("FZ_PrintTM"), [] { return new TFormPrintTM; });
  RegisterMdiFactory(QStringLiteral("FZ_PrintJQ"), [] { return new TFormPrintJQ; });
  RegisterModalFactory(QStringLiteral("FZ_DZC"), runDialog<TFormDZC>);
  RegisterMdiFactory(QStringLiteral("FZ_PriceManager"), [] { return new TFormPriceManager; });
  // The Excel import of the stock documents' lines.
  WindowSlots().importIntoGrid = [](QWidget* owner, DataGrid& grid, const QString& key) {
    // Unlike the pickers, the import opens over the owner that the caller passes.
    std::unique_ptr<TFormImportData> dlg(TFormImportData::CreateForGrid(owner, grid, key));
    dlg->exec();
  };
}

}  // namespace

// Has to run before a picker slot or one of these window keys is used.
void RegisterMasterWindows() {
  registerPickers();
  registerWindows();
}

}  // namespace jxc
