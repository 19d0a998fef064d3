#pragma once
// Report template model and its file format.
//
// A template is a UTF-8 JSON text. The files keep the names the windows use (".frf",
// ".rmf"); both extensions hold this same format. Lengths are millimetres, font sizes
// points, colours "#rrggbb" (an empty colour means none).
//
//   {
//     "format": "jxc-report", "version": 1,        // both required
//     "name": "销售出库单",                          // free text
//     "page": {
//       "paper": "A4",                  // "A4", "A5", "A3", "B5", "Letter" or "Custom"
//       "width": 210, "height": 297,    // used with "Custom" (portrait sizes)
//       "orientation": "portrait",      // or "landscape" (swaps width and height)
//       "margins": [10, 10, 10, 10],    // left, top, right, bottom
//       "copies": 1,                    // copies printed
//       "rowsPerPage": 0                // most master rows on one page, 0 = as fit
//     },
//     "bands": [                        // printed in this order, see below
//       { "kind": "masterData", "height": 6, "dataset": "SQL_MX",
//         "condition": "",             // group bands: the group expression
//         "columns": 1, "columnGap": 0, // master data: labels across the page
//         "objects": [ ... ] }
//     ]
//   }
//
// Band kinds: "reportTitle" (once, first page), "pageHeader" (top of every page),
// "columnHeader" (below the page header on every page), "groupHeader" and "groupFooter"
// (around the next master band; headers are listed before it outermost first, footers
// after it innermost first; a group breaks when its condition's value changes),
// "masterData" (once per row of its dataset; several master bands print one after the
// other), "pageFooter" (bottom of every page), "summary" (once after all data), "child"
// (printed right after the band before it, each time that band prints).
//
// Objects (all have "kind", "x", "y", "w", "h" relative to the band):
//   "text":    "text" (literal text with [expressions]), "format" (number or date
//              display format, the number and date masks of NumberFormat.h and
//              DateText.h: "#,##0.00", "0.00", "yyyy-mm-dd"),
//              "font": {"family","size","bold","italic","underline"}, "color",
//              "align" ("left","center","right"), "valign" ("top","center","bottom"),
//              "wrap" (bool), "frame" (sides out of "LTRB"), "frameWidth" (mm),
//              "frameColor", "fill".
//   "line":    from (x, y) to (x + w, y + h); "frameWidth", "frameColor".
//   "rect":    "frameWidth", "frameColor", "fill" (all four sides drawn).
//   "picture": "file" (a path, relative to the template's folder) or "text" (an
//              expression giving a blob or a file name, e.g. [SP_PIC."PIC"]),
//              "keepAspect" (bool).
//   "barcode": "barcode" ("ean13", "code128", "qr"), "text" (expression of the code),
//              "showText" (bool), "color".
//
// Expressions between square brackets: a field [dataset."FIELD"] (or dataset.FIELD), a
// variable [NAME], built-in variables [PAGE#], [TOTALPAGES], [DATE], [TIME], [LINE#],
// aggregates SUM(expr), COUNT(), AVG(expr), MIN(expr), MAX(expr) over the rows of the
// band's scope (group footer: the group; page footer: the page; summary: all rows),
// arithmetic + - * / with numbers and 'text' literals, and a per-expression format
// after a bar: [SQL_MX."JE"|#,##0.00]. See docs/report-templates.md.
#include <QColor>
#include <QList>
#include <QSizeF>
#include <QString>

namespace jxc {

enum class ReportBandKind {
  ReportTitle,
  PageHeader,
  ColumnHeader,
  GroupHeader,
  MasterData,
  GroupFooter,
  PageFooter,
  Summary,
  Child,
};

enum class ReportObjectKind { Text, Line, Rect, Picture, Barcode };

enum class ReportBarcodeKind { Ean13, Code128, QrCode };

struct ReportFont {
  QString family = QStringLiteral("宋体");
  double size = 10;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const ReportFont&) const = default;
};

struct ReportObject {
  ReportObjectKind kind = ReportObjectKind::Text;
  double x = 0, y = 0, w = 30, h = 6;  // mm, relative to the band
  QString text;                        // text, or the expression of a picture/barcode
  QString format;
  ReportFont font;
  QString color = QStringLiteral("#000000");
  Qt::Alignment align = Qt::AlignLeft;
  Qt::Alignment valign = Qt::AlignVCenter;
  bool wrap = false;
  QString frame;  // sides drawn: any of "LTRB"
  double frameWidth = 0.2;
  QString frameColor = QStringLiteral("#000000");
  QString fill;
  QString file;  // picture file
  bool keepAspect = true;
  ReportBarcodeKind barcode = ReportBarcodeKind::Code128;
  bool showText = true;
  bool operator==(const ReportObject&) const = default;
};

struct ReportBand {
  ReportBandKind kind = ReportBandKind::MasterData;
  double height = 10;  // mm
  QString dataset;     // master data
  QString condition;   // group header: group expression
  int columns = 1;
  double columnGap = 0;
  QList<ReportObject> objects;
  bool operator==(const ReportBand&) const = default;
};

struct ReportPageSetup {
  QString paper = QStringLiteral("A4");
  double width = 210, height = 297;  // portrait size; for "Custom"
  bool landscape = false;
  double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
  int copies = 1;
  int rowsPerPage = 0;
  // The page size in mm after paper and orientation.
  QSizeF pageSize() const;
  bool operator==(const ReportPageSetup&) const = default;
};

struct ReportTemplate {
  QString name;
  ReportPageSetup page;
  QList<ReportBand> bands;
  bool operator==(const ReportTemplate&) const = default;

  QByteArray toJson() const;
  // Parses a template text; on failure returns false and leaves a reason in error.
  bool fromJson(const QByteArray& text, QString* error = nullptr);
};

// Names used in the file (also shown by the designer).
QString BandKindName(ReportBandKind k);
bool BandKindFromName(const QString& name, ReportBandKind* k);
QString BandKindCaption(ReportBandKind k);  // Chinese caption for the designer
QString ObjectKindName(ReportObjectKind k);
QString BarcodeKindName(ReportBarcodeKind k);
QSizeF PaperSizeMm(const QString& paper);  // portrait; invalid size for unknown names

// Reads a template file. A missing file, or one not in this format, shows
// "打印格式文件[path]不是有效的格式文件！" (or "...不存在！") through ShowBox and
// returns false; tpl is left unchanged.
bool LoadReportTemplate(const QString& path, ReportTemplate* tpl);
// Writes atomically; failure shows "打印格式文件[path]保存失败！" and returns false.
bool SaveReportTemplate(const QString& path, const ReportTemplate& tpl);

}  // namespace jxc
