#pragma once
// Drawing of single report objects, shared by the engine (pages, PDF, printer) and the
// designer (the page being edited).
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>

#include "core/print/ReportTemplate.h"

namespace jxc {

// Makes the Chinese font names of old templates (宋体, 黑体, ...) fall back to an
// installed Chinese font when they are not installed themselves. Safe to call often.
void InstallReportFontSubstitutes();

// The font of an object at a device resolution (pixel size from points).
QFont ReportQFont(const ReportFont& f, double dpi);

// Draws one object into rect (device pixels). text is the already expanded text (or the
// code of a barcode); picture is used by picture objects and may be null.
void DrawReportObject(QPainter& p, const ReportObject& o, const QRectF& rect, double dpi,
                      const QString& text, const QImage* picture);

// Draws a barcode into rect; false (and nothing drawn) when zint refuses the code.
bool DrawReportBarcode(QPainter& p, ReportBarcodeKind kind, const QString& code, bool showText,
                       const QColor& color, const QRectF& rect, QString* error = nullptr);

}  // namespace jxc
