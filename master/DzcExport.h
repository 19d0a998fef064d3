#pragma once
// The electronic-scale side of the weighed goods: the PLU file a scale loads (six line
// formats, GBK text, CR LF after every line) and the weighed-barcode layout of GG_DZC that
// the counter sale reads. Widget-free: the window shows the answers.
#include <QByteArray>
#include <QList>
#include <QString>

namespace jxc {

class Database;

// A weighed goods item as it goes into the PLU file; the scale code is its barcode TM.
struct PluGoods {
  QString BM, TM, MC;
  double DJ = 0;  // retail price LSJ
};

inline constexpr int kScaleTypeCount = 6;
// The texts of the scale types, by index.
QString ScaleTypeText(int type);
// Characters of the scale code: 7 for type 4, else 5.
int ScaleCodeLength(int type);

// The price as the shortest plain decimal: no separators, "." as point, no trailing zeros.
QString PluPriceText(double price);
// The price with two decimals without the point, zero-padded on the left to 6 digits
// keeping the rightmost 6 (12.50 -> "001250").
QString FormatPrice6(double price);
// Text padded on the left with "0" to N characters, keeping the rightmost N.
QString ZeroPadLeft(const QString& text, int n);
// Text without any ".".
QString RemoveDots(const QString& text);

// The file contents for the goods in their order, or the reason the first bad row stops
// it. Every row is checked before anything is produced, so nothing half-made comes back.
struct PluBuild {
  bool ok = false;
  int badRow = -1;  // 0-based row that stopped the build
  QString message;
  QByteArray bytes;
};
PluBuild BuildPluFile(int type, const QList<PluGoods>& goods);

// Writes Bytes to Path through a temporary file beside it that replaces the old file only
// once completely written: a failure leaves the old file as it was. Error gets the reason.
bool WritePluFile(const QString& path, const QByteArray& bytes, QString* error);

// The enabled weighed goods, optionally of a category ("%" or empty = all), by TM.
QList<PluGoods> LoadWeighedGoods(Database& db, const QString& category);

// ---- weighed-barcode layout ----
struct DzcLayout {
  QString CZTMBZ, BMW, SLW, DJW, HJW;
};
// The stored layout (the first row; empty fields when there is none).
DzcLayout ReadDzcLayout(Database& db);
// An empty text when the layout may be stored; else the message, naming the failing box.
// The flag is one or two digits (or empty); each non-empty position is "start,count" with
// whole numbers of at least 1.
QString CheckDzcLayout(const DzcLayout& layout);
// True when a goods item that is not weighed (CZ_FLAG other than 'T', or none) has a
// barcode beginning with Flag; the flag's characters are taken literally.
bool FlagUsedByPlainGoods(Database& db, const QString& flag);
// "在[基础资料-商品资料]中，该[条码标志]已有一些非称重商品的条码在用，请改为其它标志!"
QString FlagInUseMessage();
// Checks, then writes the layout row in one transaction (a row is added when there is
// none). Error gets the reason of a refusal or a failed write.
bool SaveDzcLayout(Database& db, const DzcLayout& layout, QString* error);

}  // namespace jxc
