/*
 * Draws single report objects, and barcodes on their own, into a rectangle given in device pixels.
 * DrawReportObject picks the drawing steps by object kind and passes barcodes on to
 * DrawReportBarcode, which lets zint lay the symbol out as vector shapes and scales these to the
 * rectangle. Millimetres and points become pixels through the dpi argument, so one template object
 * can be drawn at different resolutions. Both functions save the painter's state before changing
 * it and restore it afterwards. The font substitutes are set for the whole process and take effect
 * on fonts resolved after they are installed.
 */
#include "core/print/ReportRender.h"

#include <zint.h>

#include <QFont>
#include <QFontDatabase>
#include <QPen>

namespace jxc {

// The flag is set before the work, so a run that finds no fallback font is not repeated either.
void InstallReportFontSubstitutes() {
  static bool done = false;
  if (done) return;
  done = true;
  // The font database needs a QGuiApplication, so the first call has to come after that exists.
  const QStringList installed = QFontDatabase::families();
  QStringList fallbacks;
  for (const char* f : {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Droid Sans Fallback"})
    if (installed.contains(QString::fromLatin1(f))) fallbacks << QString::fromLatin1(f);
  if (fallbacks.isEmpty()) return;
  // Templates may hold either the Chinese or the Latin name of a font, so both are listed.
  for (const char* name :
       {"宋体", "新宋体", "黑体", "楷体", "仿宋", "楷体_GB2312", "仿宋_GB2312", "微软雅黑",
        "SimSun", "NSimSun", "SimHei", "KaiTi", "FangSong", "Microsoft YaHei"}) {
    const QString n = QString::fromUtf8(name);
    if (!installed.contains(n)) QFont::insertSubstitutions(n, fallbacks);
  }
}

// A point is 1/72 inch: size 10 gives 13 pixels at 96 dpi and 42 at 300 dpi. The lower limit of 1
// is there because setPixelSize does not accept zero.
QFont ReportQFont(const ReportFont& f, double dpi) {
  QFont font(f.family);
  font.setPixelSize(qMax(1, qRound(f.size * dpi / 72.0)));
  font.setBold(f.bold);
  font.setItalic(f.italic);
  font.setUnderline(f.underline);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

namespace {
// Empty and unreadable colour texts both give dflt. Without a dflt the result is an invalid
// QColor, which the callers take as "no fill".
QColor colorOf(const QString& s, const QColor& dflt = QColor()) {
  if (s.isEmpty()) return dflt;
  QColor c(s);
  return c.isValid() ? c : dflt;
}
}  // namespace

bool DrawReportBarcode(QPainter& p, ReportBarcodeKind kind, const QString& code, bool showText,
                       const QColor& color, const QRectF& rect, QString* error) {
  // These early exits leave error untouched; it is set only when zint fails.
  if (code.isEmpty() || rect.width() <= 0 || rect.height() <= 0) return false;
  zint_symbol* sym = ZBarcode_Create();
  if (!sym) return false;
  switch (kind) {
    case ReportBarcodeKind::Ean13:
      sym->symbology = BARCODE_EANX;
      break;
    case ReportBarcodeKind::Code128:
      sym->symbology = BARCODE_CODE128;
      break;
    case ReportBarcodeKind::QrCode:
      sym->symbology = BARCODE_QRCODE;
      break;
  }
  // Tells zint that the input is UTF-8, which has to match the toUtf8 call below.
  sym->input_mode = UNICODE_MODE;
  sym->show_hrt = showText ? 1 : 0;
  const QByteArray data = code.toUtf8();
  int rc = ZBarcode_Encode(sym, reinterpret_cast<const unsigned char*>(data.constData()),
                           int(data.size()));
  // Zint's warnings lie below ZINT_ERROR and still give a symbol, so only real errors stop here.
  if (rc < ZINT_ERROR) rc = ZBarcode_Buffer_Vector(sym, 0);
  if (rc >= ZINT_ERROR || !sym->vector || sym->vector->width <= 0 || sym->vector->height <= 0) {
    // The text lives inside the symbol and must be copied before ZBarcode_Delete.
    if (error) *error = QString::fromLatin1(sym->errtxt);
    ZBarcode_Delete(sym);
    return false;
  }
  const zint_vector* v = sym->vector;
  double sx = rect.width() / v->width, sy = rect.height() / v->height;
  double ox = rect.left(), oy = rect.top();
  // Other codes stretch to fill the rectangle. A QR vector of 50 by 50 in 200 by 120 pixels has
  // scales 4 and 2.4; both become 2.4, and the 120 pixel wide symbol moves 40 to the right.
  if (kind == ReportBarcodeKind::QrCode) {  // square modules
    sx = sy = qMin(sx, sy);
    ox += (rect.width() - v->width * sx) / 2;
    oy += (rect.height() - v->height * sy) / 2;
  }
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  // Without antialiasing the bars get hard edges instead of grey ones.
  p.setRenderHint(QPainter::Antialiasing, false);
  for (const zint_vector_rect* r = v->rectangles; r; r = r->next) {
    if (r->colour > 0 && r->colour != 7) continue;  // only foreground bars
    p.drawRect(QRectF(ox + r->x * sx, oy + r->y * sy, r->width * sx, r->height * sy));
  }
  p.setRenderHint(QPainter::Antialiasing, true);
  for (const zint_vector_circle* c = v->circles; c; c = c->next) {
    const double d = c->diameter * sx;
    p.drawEllipse(QPointF(ox + c->x * sx, oy + c->y * sy), d / 2, d / 2);
  }
  // Text is drawn with the pen, which was switched off for the shapes.
  p.setPen(color);
  for (const zint_vector_string* s = v->strings; s; s = s->next) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(qMax(1, int(s->fsize * sy * 0.9)));
    p.setFont(f);
    const QString t = QString::fromUtf8(reinterpret_cast<const char*>(s->text), s->length);
    const double x = ox + s->x * sx, baseline = oy + s->y * sy;
    // Measured with the font just set on the painter. The box is never narrower than the text, so
    // no characters are cut off.
    const double w = qMax<double>(s->width * sx, p.fontMetrics().horizontalAdvance(t));
    Qt::Alignment a = Qt::AlignHCenter;
    // The box reaches a little below the baseline: a 20 pixel font gets 22 pixels above and 4
    // below.
    QRectF box(x - w / 2, baseline - f.pixelSize() * 1.1, w, f.pixelSize() * 1.3);
    if (s->halign == 1) {
      a = Qt::AlignLeft;
      box.moveLeft(x);
    } else if (s->halign == 2) {
      a = Qt::AlignRight;
      box.moveRight(x);
    }
    p.drawText(box, int(a | Qt::AlignBottom), t);
  }
  p.restore();
  ZBarcode_Delete(sym);
  return true;
}

void DrawReportObject(QPainter& p, const ReportObject& o, const QRectF& r, double dpi,
                      const QString& text, const QImage* picture) {
  const double pxPerMm = dpi / 25.4;
  const QColor frameColor = colorOf(o.frameColor, Qt::black);
  // Thin frames stay visible: 0.2 mm is 0.76 pixels at 96 dpi and becomes 1, while at 300 dpi it
  // is 2.36.
  const double penW = qMax(1.0, o.frameWidth * pxPerMm);
  p.save();
  switch (o.kind) {
    case ReportObjectKind::Text: {
      const QColor fill = colorOf(o.fill);
      if (fill.isValid()) p.fillRect(r, fill);
      p.setFont(ReportQFont(o.font, dpi));
      p.setPen(colorOf(o.color, Qt::black));
      const double pad = 0.5 * pxPerMm;
      const QRectF inner = r.adjusted(pad, 0, -pad, 0);
      int flags = int(o.align | o.valign);
      if (o.wrap) flags |= Qt::TextWordWrap;
      // Intersecting keeps any clip the caller has set. Clipping is then off for the frame lines,
      // and the final restore brings the caller's clip back.
      p.setClipRect(r.adjusted(-penW, -penW, penW, penW), Qt::IntersectClip);
      p.drawText(inner, flags, text);
      p.setClipping(false);
      if (!o.frame.isEmpty()) {
        QPen pen(frameColor, penW);
        // Square caps run half a pen width past the ends, so two adjoining sides fill their
        // corner.
        pen.setCapStyle(Qt::SquareCap);
        p.setPen(pen);
        const QString fr = o.frame.toUpper();
        if (fr.contains(u'L')) p.drawLine(r.topLeft(), r.bottomLeft());
        if (fr.contains(u'T')) p.drawLine(r.topLeft(), r.topRight());
        if (fr.contains(u'R')) p.drawLine(r.topRight(), r.bottomRight());
        if (fr.contains(u'B')) p.drawLine(r.bottomLeft(), r.bottomRight());
      }
      break;
    }
    case ReportObjectKind::Line: {
      QPen pen(frameColor, penW);
      p.setPen(pen);
      p.drawLine(r.topLeft(), r.topLeft() + QPointF(r.width(), r.height()));
      break;
    }
    case ReportObjectKind::Rect: {
      const QColor fill = colorOf(o.fill);
      if (fill.isValid()) p.fillRect(r, fill);
      p.setPen(QPen(frameColor, penW));
      // The fill is already painted; a brush left on the painter would cover it.
      p.setBrush(Qt::NoBrush);
      p.drawRect(r);
      break;
    }
    case ReportObjectKind::Picture: {
      if (picture && !picture->isNull()) {
        QRectF target = r;
        // A 400 by 200 picture in a 100 by 100 rectangle is drawn 100 by 50, with 25 pixels free
        // above and below.
        if (o.keepAspect) {
          QSizeF s = QSizeF(picture->size()).scaled(r.size(), Qt::KeepAspectRatio);
          target = QRectF(r.center() - QPointF(s.width() / 2, s.height() / 2), s);
        }
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(target, *picture);
      }
      break;
    }
    case ReportObjectKind::Barcode: {
      // An empty code also returns false, but leaves its place blank instead of getting the red
      // box.
      if (!DrawReportBarcode(p, o.barcode, text, o.showText, colorOf(o.color, Qt::black), r) &&
          !text.isEmpty()) {
        // A code the symbology refuses still shows, so the wrong value can be seen.
        QFont f = ReportQFont(ReportFont{}, dpi);
        p.setFont(f);
        p.setPen(Qt::red);
        p.drawRect(r);
        p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, text);
      }
      break;
    }
  }
  p.restore();
}

}  // namespace jxc
