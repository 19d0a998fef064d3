/*
 * Produces the goods file of a scale and keeps the stored layout of weighed barcodes. For the
 * file, LoadWeighedGoods supplies the rows, BuildPluFile checks them with rowFault and formats
 * them with line, and WritePluFile puts the bytes on disk. For the layout, SaveDzcLayout runs
 * CheckDzcLayout before it writes. It does not ask FlagUsedByPlainGoods, so a caller that wants
 * that rule must ask first. The two halves share no state, and the scale type is an index that
 * selects the text, code length and line format alike.
 */
#include "master/DzcExport.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <cmath>

#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "core/text/Gbk.h"

namespace jxc {

namespace {

// The position here is the type number that line, ScaleCodeLength and rowFault test, so reordering
// the texts would pair them with other formats.
const char* const kTypeTexts[kScaleTypeCount] = {"寺冈(SM-90/SM-80SX/SM-300/SM-500)",
                                                 "大和",
                                                 "石田",
                                                 "托利多(RL00-3600/4600)",
                                                 "托利多(其它型号)",
                                                 "大华(TMA07)"};

constexpr int kType5NameBytes = 24;
// The type 5 limits come from its fixed-width fields: 9999.99 without its point is 999999, the
// most six digits hold, and 9999 is the largest four-digit row number.
constexpr double kType5MaxPrice = 9999.99;
constexpr int kType5MaxRows = 9999;
// A numeric(16,4) column has 12 digits before the point, so 1e12 is the first value beyond it.
constexpr double kPluMaxPrice = 1e12;

// A character that GBK lacks does not survive the way there and back, so the texts then differ.
bool gbkHolds(const QString& text) { return FromGbk(ToGbk(text)) == text; }

QString line(int type, int n, const PluGoods& g) {
  const QString& t = g.TM;
  const QString& name = g.MC;
  const QString p = PluPriceText(g.DJ);
  switch (type) {
    case 0:
      // Code 00012, name 苹果 and price 12.5 give "00012,苹果,12.5,0,00012,0,1".
      return t + ',' + name + ',' + p + QStringLiteral(",0,") + t + QStringLiteral(",0,1");
    case 1:
      return t + ',' + name + ',' + p + QStringLiteral(",1,0,") + t + QStringLiteral(",1");
    case 2:
      return t + QStringLiteral(",1,0,") + p + QStringLiteral(",4,2,") + name;
    case 3:
      return t + ',' + name + ',' + t + QStringLiteral(",0,") + p +
             QStringLiteral(",0,0,0,0,0,以重计价,否,否,0");
    case 4:
      return t + QStringLiteral(",0,0,") + p + QStringLiteral(",0,0,0,0,0,0,1,0,0,") + name;
    default:
      // Type 5 lands here, as BuildPluFile refuses numbers outside 0 to 5. It has no separators,
      // so each field must keep its width: row 1, code 00012 and price 12.5 start the line with
      // "1P0001A00012001250". The name has no fixed width and therefore comes last.
      return QStringLiteral("1P") + ZeroPadLeft(QString::number(n), 4) + 'A' + t +
             FormatPrice6(g.DJ) + QStringLiteral("0000000") + QStringLiteral("000") +
             QStringLiteral("02") + QString(20, '0') + QStringLiteral("01") + QString(26, '0') +
             QStringLiteral("##") + CutToGbkWidth(name, kType5NameBytes);
  }
}

// The reason a row cannot go into the file, or empty.
QString rowFault(int type, int n, const PluGoods& g) {
  const int len = ScaleCodeLength(type);
  if (g.TM.size() != len)
    return QStringLiteral("当前行商品的条码长度不符合规定(必须是%1位,不足的用0补齐)!").arg(len);
  // A comma would split the name into two fields in types 0 to 4, while type 5 has no separators
  // and may contain it. A line break would end the row early in any type.
  if (!gbkHolds(g.MC) || g.MC.contains('\r') || g.MC.contains('\n') ||
      (type != 5 && g.MC.contains(',')))
    return QStringLiteral("当前行商品的名称含有电子秤文件不能写入的字符(%1)，请在商品资料中修改!")
        .arg(type == 5 ? QStringLiteral("换行或GBK以外的字符")
                       : QStringLiteral("逗号、换行或GBK以外的字符"));
  if (!gbkHolds(g.TM) || g.TM.contains(',') || g.TM.contains('\r') || g.TM.contains('\n'))
    return QStringLiteral("当前行商品的条码含有电子秤文件不能写入的字符!");
  // A price that is no finite number, or beyond the retail price column (numeric 16,4),
  // would write "nan", "inf" or a run of digits no scale reads.
  if (!std::isfinite(g.DJ) || !(std::fabs(g.DJ) < kPluMaxPrice))
    return QStringLiteral("当前行商品的单价不是有效的数值，请在商品资料中修改!");
  if (type == 5) {
    // The price is rounded to cents first because the file holds two decimals: 9999.994 becomes
    // 999999 and passes, 9999.996 becomes 1000000 and is refused.
    if (g.DJ < 0 || std::round(g.DJ * 100) > kType5MaxPrice * 100)
      return QStringLiteral("当前行商品的单价超出了该电子秤的范围(0～9999.99)!");
    if (n > kType5MaxRows)
      return QStringLiteral("该电子秤的文件最多只能有%1个商品!").arg(kType5MaxRows);
  }
  return QString();
}

// "start,count" with whole numbers of at least 1.
bool isPosition(const QString& text) {
  const QStringList p = text.split(',');
  if (p.size() != 2) return false;
  for (const QString& s : p) {
    bool ok = false;
    // toInt also reports failure for an empty part or a number too large for int, so "3," is
    // refused like "3,0", while "3, 5" passes.
    const int v = s.trimmed().toInt(&ok);
    if (!ok || v < 1) return false;
  }
  return true;
}

}  // namespace

QString ScaleTypeText(int type) {
  return type >= 0 && type < kScaleTypeCount ? QString::fromUtf8(kTypeTexts[type]) : QString();
}

int ScaleCodeLength(int type) { return type == 4 ? 7 : 5; }

QString PluPriceText(double price) {
  // Four decimals are written, then trailing zeros and a bare point are cut: 12.5 goes from
  // "12.5000" to "12.5", and 100 from "100.0000" to "100". The point stops the loop before the
  // zeros of the whole part.
  QString s = QString::number(price, 'f', 4);
  if (s.contains('.')) {
    while (s.endsWith('0')) s.chop(1);
    if (s.endsWith('.')) s.chop(1);
  }
  // A tiny negative price such as -0.00001 is written as "-0.0000" and would end as "-0".
  if (s == QLatin1String("-0")) s = QStringLiteral("0");
  return s;
}

QString FormatPrice6(double price) {
  // Keeping the rightmost six would drop leading digits of a larger price: 12345.67 would become
  // "234567". The range check for type 5 in rowFault keeps such prices away.
  return ZeroPadLeft(RemoveDots(QString::number(price, 'f', 2)), 6);
}

QString ZeroPadLeft(const QString& text, int n) {
  if (text.size() >= n) return text.right(n);
  return QString(n - text.size(), '0') + text;
}

QString RemoveDots(const QString& text) {
  QString s = text;
  return s.remove('.');
}

PluBuild BuildPluFile(int type, const QList<PluGoods>& goods) {
  PluBuild b;
  if (type < 0 || type >= kScaleTypeCount) {
    b.message = QStringLiteral("请选择电子秤类型!");
    return b;
  }
  for (int i = 0; i < goods.size(); ++i) {
    // rowFault takes the row number from 1, as the file shows it, while badRow is counted from 0.
    const QString fault = rowFault(type, i + 1, goods[i]);
    if (!fault.isEmpty()) {
      b.badRow = i;
      b.message = fault;
      return b;
    }
  }
  QString text;
  // These names follow the field order of case 2 in line, so the two must change together. With no
  // goods the build still succeeds, and holds just this heading, that of type 3, or nothing.
  if (type == 2)
    text += QStringLiteral("Plu_No,SalesMode,ShelfLife,UnitPrice,DateFlag,Font1,Desc1\r\n");
  if (type == 3) text += QStringLiteral("MTCN_RL00_4.1_ETH_PLU\r\n");
  for (int i = 0; i < goods.size(); ++i)
    text += line(type, i + 1, goods[i]) + QStringLiteral("\r\n");
  b.bytes = ToGbk(text);
  b.ok = true;
  return b;
}

bool WritePluFile(const QString& path, const QByteArray& bytes, QString* error) {
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) {
    if (error) *error = f.errorString();
    return false;
  }
  // Nothing shows up under the path until commit succeeds; leaving earlier discards the temporary
  // file.
  if (f.write(bytes) != bytes.size()) {
    if (error) *error = f.errorString();
    f.cancelWriting();
    return false;
  }
  if (!f.commit()) {
    if (error) *error = f.errorString();
    return false;
  }
  return true;
}

QList<PluGoods> LoadWeighedGoods(Database& db, const QString& category) {
  // The rows are read by position below, so the column order matters: LSJ is row[4], and JLDW at
  // row[3] is not carried over. A null price becomes 0.
  QString sql =
      QStringLiteral("select BM,TM,MC,JLDW,LSJ as DJ from BM_SP where CZ_FLAG='T' and QY_FLAG='T'");
  SqlArgs args;
  QVariantList pos;
  if (!category.isEmpty() && category != QLatin1String("%")) {
    sql += QStringLiteral(" and LB like ?");
    // The category is matched as a prefix, so "01" also brings in goods under "0102".
    pos << QString(category + '%');
  }
  sql += QStringLiteral(" order by TM");
  QList<PluGoods> out;
  const QueryResult r = db.query(sql, SqlArgs(pos));
  for (const QVariantList& row : r.rows) {
    PluGoods g;
    g.BM = row[0].toString();
    g.TM = row[1].toString();
    g.MC = row[2].toString();
    g.DJ = row[4].toDouble();
    out << g;
  }
  return out;
}

DzcLayout ReadDzcLayout(Database& db) {
  DzcLayout l;
  const QueryResult r = db.query(QStringLiteral("select CZTMBZ,BMW,SLW,DJW,HJW from GG_DZC"));
  if (r.rows.isEmpty()) return l;
  const QVariantList& row = r.rows.first();
  l.CZTMBZ = row[0].toString();
  l.BMW = row[1].toString();
  l.SLW = row[2].toString();
  l.DJW = row[3].toString();
  l.HJW = row[4].toString();
  return l;
}

QString CheckDzcLayout(const DzcLayout& l) {
  const QString flag = l.CZTMBZ.trimmed();
  if (!flag.isEmpty()) {
    // An empty flag skips this test; "5" and "20" pass, "123" and "A1" do not.
    bool digits = flag.size() <= 2;
    for (QChar c : flag) digits = digits && c >= '0' && c <= '9';
    if (!digits) return QStringLiteral("[条码标志]必须是一位或两位数字！");
  }
  const QList<QPair<QString, QString>> boxes{{QStringLiteral("商品条码位"), l.BMW},
                                             {QStringLiteral("商品数量位"), l.SLW},
                                             {QStringLiteral("商品单价位"), l.DJW},
                                             {QStringLiteral("商品金额位"), l.HJW}};
  for (const auto& [name, text] : boxes) {
    if (text.trimmed().isEmpty() || isPosition(text)) continue;
    return QStringLiteral("[%1]必须是“起始位,位数”的格式(均为不小于1的整数)，例如：3,5").arg(name);
  }
  return QString();
}

bool FlagUsedByPlainGoods(Database& db, const QString& flag) {
  QString pattern;
  // LIKE wildcards and the escape character itself are escaped, so "2_" becomes "2\_%". An empty
  // flag leaves only "%", which matches each barcode that is not null.
  for (QChar c : flag) {
    if (c == '\\' || c == '%' || c == '_') pattern += '\\';
    pattern += c;
  }
  pattern += '%';
  // In SQL a null CZ_FLAG compared with <> is not true, so goods without the flag need the
  // separate null test.
  const QueryResult r = db.query(
      QStringLiteral("select 1 from BM_SP where TM like ? escape '\\' and (CZ_FLAG is null or "
                     "CZ_FLAG<>'T')"),
      {pattern});
  return !r.rows.isEmpty();
}

QString FlagInUseMessage() {
  return QStringLiteral(
      "在[基础资料-商品资料]中，该[条码标志]已有一些非称重商品的条码在用，请改为其它标志!");
}

bool SaveDzcLayout(Database& db, const DzcLayout& l, QString* error) {
  const QString fault = CheckDzcLayout(l);
  if (!fault.isEmpty()) {
    if (error) *error = fault;
    return false;
  }
  try {
    Transaction t(db);
    // The checks ignore outer spaces, so the trimmed texts are stored. Their order serves both
    // statements below.
    const QVariantList values{l.CZTMBZ.trimmed(), l.BMW.trimmed(), l.SLW.trimmed(), l.DJW.trimmed(),
                              l.HJW.trimmed()};
    // The update has no where clause because the layout is kept as a single row; the count decides
    // whether that row must be added first.
    if (db.scalar(QStringLiteral("select count(*) from GG_DZC")).toInt() == 0)
      db.exec(QStringLiteral("insert into GG_DZC (CZTMBZ,BMW,SLW,DJW,HJW) values (?,?,?,?,?)"),
              SqlArgs(values));
    else
      db.exec(QStringLiteral("update GG_DZC set CZTMBZ=?,BMW=?,SLW=?,DJW=?,HJW=?"),
              SqlArgs(values));
    t.commit();
  } catch (const DbError& e) {
    if (error) *error = e.text();
    return false;
  }
  return true;
}

}  // namespace jxc
