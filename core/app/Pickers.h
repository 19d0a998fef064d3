#pragma once
// The launchers of the master-data pickers. Each opens its modal window, lets the calling
// window repaint when it closes, and hands back the choice; a cancelled picker leaves the
// caller's variables unchanged.
//
// The windows themselves belong to the master-data units, which fill the slots of
// PickerSlots() at start-up. Until a slot is filled its launcher shows
// "[<window>]窗口尚未安装，不能使用！" and answers as if the user had cancelled.
#include <QString>
#include <QStringList>
#include <functional>

namespace jxc {

class DataSet;

// A lot chosen in the batch picker.
struct BatchChoice {
  QString PH;       // batch number
  QString SCRQ;     // production date, as text
  QString BZQZ;     // expiry date, as text
  double CBJJ = 0;  // average cost of the lot
};

// Outcome of the match choosers, called after a typed code matched several rows.
enum class RowChoice {
  NotNeeded,  // fewer than two rows: nothing was shown, the query is as it was
  Taken,      // a row was chosen: the query stands on it
  Cancelled,  // the user cancelled (ChooseGoodsRow: the query is closed)
};

// The window behind each launcher; each returns true when closed with OK.
struct PickerSlots {
  // TFormChoiceSP: codes in and out.
  std::function<bool(QStringList& codes)> chooseGoods;
  // TFormChoiceSP_KC: the same with stock.
  std::function<bool(QStringList& codes)> chooseStockGoods;
  // TFormChoiceWldw with the kind ("GHS" suppliers, "KH" customers, ...).
  std::function<bool(const QString& kind, QString& code, QString& name)> choosePartner;
  // TFormChoiceCode over a code table.
  std::function<bool(const QString& caption, const QString& table, const QString& filter,
                     QString& code, QString& name)>
      chooseCode;
  // TFormChoicePH: the lots of a goods item in a warehouse.
  std::function<bool(const QString& warehouse, const QString& goods, bool showQty,
                     BatchChoice& batch)>
      chooseBatch;
  // TFormSearchSP: positions Detail (mode 0, or 1 with counted quantity).
  std::function<void(DataSet& detail, int mode)> searchGoods;
  // TFormInputCard: member code and card number.
  std::function<bool(QString& memberCode, QString& cardNo)> inputMemberCard;
  // TFormShowPicture.
  std::function<void(const QString& goods, const QString& warehouse)> showGoodsPicture;
  // TFormShowSP over the prepared goods query; PriceFields is the window's price list
  // with ",LSJ" added (for ShowPriceFields). True on OK with the query on the row.
  std::function<bool(DataSet& goods, const QString& priceFields)> showGoodsRows;
  // TFormShowWLDW over the prepared partner query. True on OK.
  std::function<bool(DataSet& partners)> showPartnerRows;
};

// The registry, filled by the master-data units.
PickerSlots& Pickers();

// True on OK; List then holds the chosen goods codes.
bool ChooseGoods(QStringList& list);
bool ChooseStockGoods(QStringList& list);
// True on OK; Code and Name := the chosen partner's BM and MC.
bool ChoosePartner(QString& code, QString& name, const QString& kind);
// True on OK; Code and Name := the chosen BM and MC of Table.
bool ChooseCode(QString& code, QString& name, const QString& caption, const QString& table,
                const QString& filterText);
// True on OK; the lot's PH, SCRQ, BZQZ and CBJJ.
bool ChooseBatch(QString& ph, QString& scrq, QString& bzqz, double& cbjj, const QString& warehouse,
                 const QString& goods, bool showQty);
void SearchGoods(DataSet& detail, int mode);
// True on OK with a member code.
bool InputMemberCard(QString& memberCode, QString& cardNo);
// Nothing when Goods is empty.
void ShowGoodsPicture(const QString& goods, const QString& warehouse);

// The goods rows matching a typed code (an open query of BM_SP rows). With two or more:
// on first use the six columns BM, MC, XHGG, SCCJ, FJTX, JLDW get their captions and
// widths and are the only ones shown; a beep when Pub_Allow_Beep; then the chooser.
// Cancelled closes the query.
RowChoice ChooseGoodsRow(DataSet& goods, const QString& priceList);
// The partner rows matching a typed code (an open query of BM_WLDW). With two or more:
// members are left out without HY_SEE, suppliers without SEE_GHS (in the cache only),
// the five columns BM, MC, DZ, DH, SJ shown, then the chooser. Whatever the answer, the
// query is opened again on just the current partner ("select * from BM_WLDW where
// BM=?"), which is empty when nothing was left to choose.
RowChoice ChoosePartnerRow(DataSet& partners);

}  // namespace jxc
