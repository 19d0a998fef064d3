/*
 * Converts report templates to and from JSON text and files, and maps band, object and barcode
 * kinds to their names in the format. LoadReportTemplate reads the file and hands it to fromJson,
 * which checks the header, then the page, then each band with its objects. Parsing fills a local
 * template that replaces the target only when everything was accepted, so a failed load changes
 * nothing. SaveReportTemplate goes the other way through toJson. The writer leaves some fields
 * out, and the reader gives these their defaults, so the two sides have to be changed together.
 */
#include "core/print/ReportTemplate.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include "core/base/Messages.h"

namespace jxc {

namespace {

struct BandName {
  ReportBandKind kind;
  const char* name;
  const char* caption;
};
// Searched by value, so the order of the rows is free. A kind without a row would be saved with an
// empty name, and BandKindFromName would then refuse the file.
const BandName kBandNames[] = {
    {ReportBandKind::ReportTitle, "reportTitle", "报表标题"},
    {ReportBandKind::PageHeader, "pageHeader", "页头"},
    {ReportBandKind::ColumnHeader, "columnHeader", "栏头"},
    {ReportBandKind::GroupHeader, "groupHeader", "分组头"},
    {ReportBandKind::MasterData, "masterData", "主项数据"},
    {ReportBandKind::GroupFooter, "groupFooter", "分组尾"},
    {ReportBandKind::PageFooter, "pageFooter", "页脚"},
    {ReportBandKind::Summary, "summary", "报表合计"},
    {ReportBandKind::Child, "child", "子项"},
};

// Indexed by the value of ReportObjectKind, so the order must follow the enum. A new kind also
// needs the loop limit of 5 in objectFromJson raised.
const char* kObjectNames[] = {"text", "line", "rect", "picture", "barcode"};
// Follows the order of ReportBarcodeKind in the same way, with the limit of 3 in objectFromJson.
const char* kBarcodeNames[] = {"ean13", "code128", "qr"};

// A flag without a name of its own, such as AlignJustify, is saved as "left".
QString alignName(Qt::Alignment a) {
  if (a & Qt::AlignHCenter) return QStringLiteral("center");
  if (a & Qt::AlignRight) return QStringLiteral("right");
  return QStringLiteral("left");
}
// Falls back to "center", as valignFrom does, which agrees with the default of ReportObject.
QString valignName(Qt::Alignment a) {
  if (a & Qt::AlignTop) return QStringLiteral("top");
  if (a & Qt::AlignBottom) return QStringLiteral("bottom");
  return QStringLiteral("center");
}
// Missing or unknown text gives left, the default of ReportObject, and is not an error.
Qt::Alignment alignFrom(const QString& s) {
  if (s == QLatin1String("center")) return Qt::AlignHCenter;
  if (s == QLatin1String("right")) return Qt::AlignRight;
  return Qt::AlignLeft;
}
Qt::Alignment valignFrom(const QString& s) {
  if (s == QLatin1String("top")) return Qt::AlignTop;
  if (s == QLatin1String("bottom")) return Qt::AlignBottom;
  return Qt::AlignVCenter;
}

// Besides position and text, only the fields its kind uses are written. Others are lost on saving:
// a font set on a line object comes back as the default font.
QJsonObject objectToJson(const ReportObject& o) {
  QJsonObject j;
  j["kind"] = ObjectKindName(o.kind);
  j["x"] = o.x;
  j["y"] = o.y;
  j["w"] = o.w;
  j["h"] = o.h;
  if (!o.text.isEmpty()) j["text"] = o.text;
  switch (o.kind) {
    case ReportObjectKind::Text: {
      if (!o.format.isEmpty()) j["format"] = o.format;
      QJsonObject f;
      f["family"] = o.font.family;
      f["size"] = o.font.size;
      f["bold"] = o.font.bold;
      f["italic"] = o.font.italic;
      f["underline"] = o.font.underline;
      j["font"] = f;
      j["color"] = o.color;
      j["align"] = alignName(o.align);
      j["valign"] = valignName(o.valign);
      j["wrap"] = o.wrap;
      j["frame"] = o.frame;
      j["frameWidth"] = o.frameWidth;
      j["frameColor"] = o.frameColor;
      j["fill"] = o.fill;
      break;
    }
    case ReportObjectKind::Line:
      j["frameWidth"] = o.frameWidth;
      j["frameColor"] = o.frameColor;
      break;
    case ReportObjectKind::Rect:
      j["frameWidth"] = o.frameWidth;
      j["frameColor"] = o.frameColor;
      j["fill"] = o.fill;
      break;
    case ReportObjectKind::Picture:
      if (!o.file.isEmpty()) j["file"] = o.file;
      j["keepAspect"] = o.keepAspect;
      break;
    case ReportObjectKind::Barcode:
      j["barcode"] = BarcodeKindName(o.barcode);
      j["showText"] = o.showText;
      j["color"] = o.color;
      break;
  }
  return j;
}

// Fills o step by step, so on failure it is left half filled and the caller has to drop it. err
// must not be null.
bool objectFromJson(const QJsonObject& j, ReportObject* o, QString* err) {
  const QString kind = j["kind"].toString();
  int k = -1;
  for (int i = 0; i < 5; ++i)
    if (kind == QLatin1String(kObjectNames[i])) k = i;
  // The kind has no default: a missing key reads as an empty text, matches no name and is refused.
  // Upper and lower case count.
  if (k < 0) {
    *err = QStringLiteral("未知的对象类型[%1]").arg(kind);
    return false;
  }
  // Source of the defaults. A key that is missing or has the wrong JSON type takes the value from
  // here, so an object without "w" becomes 30 mm wide.
  ReportObject d;
  o->kind = static_cast<ReportObjectKind>(k);
  o->x = j["x"].toDouble(d.x);
  o->y = j["y"].toDouble(d.y);
  o->w = j["w"].toDouble(d.w);
  o->h = j["h"].toDouble(d.h);
  o->text = j["text"].toString();
  o->format = j["format"].toString();
  // Without a "font" key this is an empty object, and each lookup below falls back by itself.
  const QJsonObject f = j["font"].toObject();
  o->font.family = f["family"].toString(d.font.family);
  o->font.size = f["size"].toDouble(d.font.size);
  o->font.bold = f["bold"].toBool();
  o->font.italic = f["italic"].toBool();
  o->font.underline = f["underline"].toBool();
  o->color = j["color"].toString(d.color);
  o->align = alignFrom(j["align"].toString());
  o->valign = valignFrom(j["valign"].toString());
  o->wrap = j["wrap"].toBool();
  o->frame = j["frame"].toString();
  o->frameWidth = j["frameWidth"].toDouble(d.frameWidth);
  o->frameColor = j["frameColor"].toString(d.frameColor);
  o->fill = j["fill"].toString();
  o->file = j["file"].toString();
  o->keepAspect = j["keepAspect"].toBool(true);
  // Objects other than barcodes carry no such key; the default lets them pass the check below.
  const QString bc = j["barcode"].toString(QStringLiteral("code128"));
  int b = -1;
  for (int i = 0; i < 3; ++i)
    if (bc == QLatin1String(kBarcodeNames[i])) b = i;
  if (b < 0) {
    *err = QStringLiteral("未知的条码类型[%1]").arg(bc);
    return false;
  }
  o->barcode = static_cast<ReportBarcodeKind>(b);
  o->showText = j["showText"].toBool(true);
  // Zero is allowed, since a horizontal line has no height. Refusing negative sizes also means
  // that a line cannot run up or to the left.
  if (o->w < 0 || o->h < 0) {
    *err = QStringLiteral("对象的宽度或高度为负数");
    return false;
  }
  return true;
}

}  // namespace

QString BandKindName(ReportBandKind k) {
  for (const auto& b : kBandNames)
    if (b.kind == k) return QString::fromLatin1(b.name);
  return {};
}
// The comparison is exact, and k keeps its value when the name is unknown.
bool BandKindFromName(const QString& name, ReportBandKind* k) {
  for (const auto& b : kBandNames)
    if (name == QLatin1String(b.name)) {
      *k = b.kind;
      return true;
    }
  return false;
}
QString BandKindCaption(ReportBandKind k) {
  for (const auto& b : kBandNames)
    if (b.kind == k) return QString::fromUtf8(b.caption);
  return {};
}
// There is no range check, so k has to be one of the enumerators.
QString ObjectKindName(ReportObjectKind k) { return QString::fromLatin1(kObjectNames[int(k)]); }
QString BarcodeKindName(ReportBarcodeKind k) { return QString::fromLatin1(kBarcodeNames[int(k)]); }

// Case does not matter here. "Custom" and unknown names give an invalid size, which makes pageSize
// use the template's own width and height.
QSizeF PaperSizeMm(const QString& paper) {
  const QString p = paper.toUpper();
  if (p == QLatin1String("A3")) return {297, 420};
  if (p == QLatin1String("A4")) return {210, 297};
  if (p == QLatin1String("A5")) return {148, 210};
  if (p == QLatin1String("B5")) return {176, 250};
  if (p == QLatin1String("LETTER")) return {215.9, 279.4};
  return {};
}

// A known paper name wins over width and height. A4 in landscape gives 297 by 210, and a custom
// 100 by 60 in landscape gives 60 by 100.
QSizeF ReportPageSetup::pageSize() const {
  QSizeF s = PaperSizeMm(paper);
  if (!s.isValid()) s = QSizeF(width, height);
  return landscape ? s.transposed() : s;
}

QByteArray ReportTemplate::toJson() const {
  QJsonObject root;
  root["format"] = "jxc-report";
  // fromJson accepts exactly this number, so raising it means changing the check there too.
  root["version"] = 1;
  root["name"] = name;
  QJsonObject p;
  p["paper"] = page.paper;
  p["width"] = page.width;
  p["height"] = page.height;
  p["orientation"] = page.landscape ? "landscape" : "portrait";
  // The reader takes the margins by position, so this order is part of the format.
  p["margins"] = QJsonArray{page.marginLeft, page.marginTop, page.marginRight, page.marginBottom};
  p["copies"] = page.copies;
  p["rowsPerPage"] = page.rowsPerPage;
  root["page"] = p;
  QJsonArray bs;
  for (const ReportBand& b : bands) {
    QJsonObject jb;
    jb["kind"] = BandKindName(b.kind);
    jb["height"] = b.height;
    if (!b.dataset.isEmpty()) jb["dataset"] = b.dataset;
    if (!b.condition.isEmpty()) jb["condition"] = b.condition;
    // Other bands do not keep these two and read back with 1 column and no gap.
    if (b.kind == ReportBandKind::MasterData) {
      jb["columns"] = b.columns;
      jb["columnGap"] = b.columnGap;
    }
    QJsonArray os;
    for (const ReportObject& o : b.objects) os.append(objectToJson(o));
    jb["objects"] = os;
    bs.append(jb);
  }
  root["bands"] = bs;
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool ReportTemplate::fromJson(const QByteArray& text, QString* error) {
  QString dummy;
  // Gives the code below a place to write to even when the caller passed no error.
  QString& err = error ? *error : dummy;
  QJsonParseError pe;
  const QJsonDocument doc = QJsonDocument::fromJson(text, &pe);
  if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
    err = QStringLiteral("不是JSON文本");
    return false;
  }
  const QJsonObject root = doc.object();
  if (root["format"].toString() != QLatin1String("jxc-report")) {
    err = QStringLiteral("缺少格式标记");
    return false;
  }
  // A missing or non-numeric version reads as 0 and is refused as well.
  if (root["version"].toInt() < 1 || root["version"].toInt() > 1) {
    err = QStringLiteral("不支持的格式版本");
    return false;
  }
  ReportTemplate t;
  t.name = root["name"].toString();
  const QJsonObject p = root["page"].toObject();
  t.page.paper = p["paper"].toString(t.page.paper);
  t.page.width = p["width"].toDouble(t.page.width);
  t.page.height = p["height"].toDouble(t.page.height);
  t.page.landscape = p["orientation"].toString() == QLatin1String("landscape");
  const QJsonArray m = p["margins"].toArray();
  // Margins count only as a full set of four; otherwise each keeps its default of 10 mm.
  if (m.size() == 4) {
    t.page.marginLeft = m[0].toDouble();
    t.page.marginTop = m[1].toDouble();
    t.page.marginRight = m[2].toDouble();
    t.page.marginBottom = m[3].toDouble();
  }
  // Odd counts are corrected, not refused: 0 or -3 copies become 1, and a negative row limit
  // becomes 0.
  t.page.copies = qMax(1, p["copies"].toInt(1));
  t.page.rowsPerPage = qMax(0, p["rowsPerPage"].toInt(0));
  const QSizeF size = t.page.pageSize();
  // The size is taken after orientation, so the margins belong to the turned page. Some printable
  // area must remain: on a 210 mm wide page, margins of 100 and 110 are refused.
  if (!(size.width() > 0 && size.height() > 0) ||
      t.page.marginLeft + t.page.marginRight >= size.width() ||
      t.page.marginTop + t.page.marginBottom >= size.height()) {
    err = QStringLiteral("纸张大小或页边距不正确");
    return false;
  }
  // A missing "bands" array gives a template without bands, but one bad band or object rejects the
  // whole text.
  for (const QJsonValue& v : root["bands"].toArray()) {
    const QJsonObject jb = v.toObject();
    ReportBand b;
    if (!BandKindFromName(jb["kind"].toString(), &b.kind)) {
      err = QStringLiteral("未知的区域类型[%1]").arg(jb["kind"].toString());
      return false;
    }
    b.height = jb["height"].toDouble(b.height);
    if (!(b.height >= 0)) {
      err = QStringLiteral("区域高度不正确");
      return false;
    }
    b.dataset = jb["dataset"].toString();
    b.condition = jb["condition"].toString();
    // Values outside the range are moved to its ends: 0 becomes 1 and 200 becomes 50.
    b.columns = qBound(1, jb["columns"].toInt(1), 50);
    b.columnGap = qMax(0.0, jb["columnGap"].toDouble(0));
    for (const QJsonValue& ov : jb["objects"].toArray()) {
      ReportObject o;
      // Shares err, so the object's reason reaches the caller as it is.
      if (!objectFromJson(ov.toObject(), &o, &err)) return false;
      b.objects.append(o);
    }
    t.bands.append(b);
  }
  *this = t;
  return true;
}

bool LoadReportTemplate(const QString& path, ReportTemplate* tpl) {
  QFile f(path);
  if (!f.exists()) {
    ShowBox(QStringLiteral("打印格式文件[%1]不存在！").arg(path), QStringLiteral("提示"),
            MsgIcon::Warning);
    return false;
  }
  if (!f.open(QIODevice::ReadOnly)) {
    ShowBox(QStringLiteral("打印格式文件[%1]无法打开！原因：%2").arg(path, f.errorString()),
            QStringLiteral("提示"), MsgIcon::Warning);
    return false;
  }
  // Templates are small; a huge file is surely not one.
  const QByteArray bytes = f.size() > 64 * 1024 * 1024 ? QByteArray() : f.readAll();
  ReportTemplate t;
  QString why;
  // A file over the size limit arrives here as empty bytes and gets the same message as an empty
  // or damaged one.
  if (bytes.isEmpty() || !t.fromJson(bytes, &why)) {
    ShowBox(QStringLiteral("打印格式文件[%1]不是有效的格式文件！").arg(path),
            QStringLiteral("提示"), MsgIcon::Warning);
    return false;
  }
  *tpl = t;
  return true;
}

bool SaveReportTemplate(const QString& path, const ReportTemplate& tpl) {
  QSaveFile f(path);
  // QSaveFile writes to a temporary file and replaces the target in commit. If a step fails, the
  // later ones are skipped and the old file stays as it was.
  if (!f.open(QIODevice::WriteOnly) || f.write(tpl.toJson()) < 0 || !f.commit()) {
    ShowBox(QStringLiteral("打印格式文件[%1]保存失败！原因：%2").arg(path, f.errorString()),
            QStringLiteral("提示"), MsgIcon::Warning);
    return false;
  }
  return true;
}

}  // namespace jxc
