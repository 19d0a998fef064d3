/*
 * Builds an Excel 97 workbook in memory and optionally writes it to disk. BuildXls first has
 * workbookStream turn the sheets into one run of records, then wraps that run in a compound file
 * of 512-byte sectors: header, stream, directory, sector table. Sheet bodies are made before the
 * globals, because the shared string table in the globals must hold the texts the cells refer to
 * by index. The small put helpers append little-endian values, whatever the host's byte order.
 */
#include "tests/support/XlsWriter.h"

#include <QDate>
#include <QFile>
#include <QtEndian>
#include <cstring>

namespace jxc::test {

namespace {

void put16(QByteArray& b, quint16 v) {
  char c[2];
  qToLittleEndian(v, c);
  b.append(c, 2);
}
void put32(QByteArray& b, quint32 v) {
  char c[4];
  qToLittleEndian(v, c);
  b.append(c, 4);
}
void putDouble(QByteArray& b, double v) {
  quint64 bits;
  memcpy(&bits, &v, 8);
  char c[8];
  qToLittleEndian(bits, c);
  b.append(c, 8);
}
// The length field is 16 bits and no CONTINUE records are written, so a body must stay within
// BIFF8's limit of 8224 bytes per record.
void record(QByteArray& out, quint16 type, const QByteArray& body) {
  put16(out, type);
  put16(out, quint16(body.size()));
  out.append(body);
}
QByteArray bof(quint16 kind) {
  QByteArray b;
  put16(b, 0x0600);
  put16(b, kind);
  put16(b, 0x0DBB);
  put16(b, 0x07CC);
  put32(b, 0);
  put32(b, 0x06);
  return b;
}
QByteArray xf(quint16 format) {
  QByteArray b;
  put16(b, 0);       // font
  put16(b, format);  // number format
  put16(b, 0x0001);  // locked cell
  put16(b, 0x0020);
  put16(b, 0);
  put32(b, 0);
  put32(b, 0);
  put16(b, 0x20C0);
  return b;
}
// The length counts UTF-16 units, not bytes: 100 characters take 2 + 1 + 200 = 203 bytes.
void sstString(QByteArray& b, const QString& s) {
  put16(b, quint16(s.size()));
  b.append(char(0x01));  // UTF-16
  for (QChar c : s) put16(b, c.unicode());
}

// The Workbook stream: globals (formats, sheets, shared strings), then each sheet.
QByteArray workbookStream(const QList<XlsSheet>& sheets) {
  QStringList strings;
  int stringRefs = 0;
  QList<QByteArray> bodies;
  for (const XlsSheet& s : sheets) {
    QByteArray body;
    record(body, 0x0809, bof(0x0010));
    int cols = 0;
    for (const QVariantList& r : s.rows) cols = std::max(cols, int(r.size()));
    QByteArray dim;
    put32(dim, 0);
    put32(dim, quint32(s.rows.size()));
    put16(dim, 0);
    put16(dim, quint16(cols));
    put16(dim, 0);
    record(body, 0x0200, dim);
    for (int r = 0; r < s.rows.size(); ++r) {
      for (int c = 0; c < s.rows[r].size(); ++c) {
        const QVariant& v = s.rows[r][c];
        // A skipped cell still uses up its column number, so later cells in the row keep their
        // place.
        if (v.isNull() || !v.isValid()) continue;
        QByteArray cell;
        put16(cell, quint16(r));
        put16(cell, quint16(c));
        if (v.typeId() == QMetaType::QString) {
          // Equal texts share one table entry, while stringRefs counts each use: "a", "b", "a"
          // gives two strings and three references.
          int i = strings.indexOf(v.toString());
          if (i < 0) {
            i = int(strings.size());
            strings << v.toString();
          }
          ++stringRefs;
          put16(cell, 0);
          put32(cell, quint32(i));
          record(body, 0x00FD, cell);  // LABELSST
        } else if (v.typeId() == QMetaType::QDate) {
          put16(cell, 1);
          // Counting from 30 December 1899 matches Excel's serials from 1 March 1900 on, which
          // becomes 61; Excel's nonexistent 29 February 1900 shifts earlier dates.
          putDouble(cell, double(QDate(1899, 12, 30).daysTo(v.toDate())));
          record(body, 0x0203, cell);  // NUMBER in a date format
        } else {
          put16(cell, 0);
          putDouble(cell, v.toDouble());
          record(body, 0x0203, cell);
        }
      }
    }
    record(body, 0x000A, {});
    bodies << body;
  }
  // Unreferenced strings fill the stream past the small-stream limit of the container,
  // so it lives in ordinary sectors.
  int filler = 0;
  // Called with no offsets to measure and with real ones to write. Both give the same size, since
  // a missing offset is written as a four-byte 0.
  auto globals = [&](const QList<quint32>& offsets) {
    QByteArray g;
    record(g, 0x0809, bof(0x0005));
    QByteArray cp;
    put16(cp, 1200);
    record(g, 0x0042, cp);
    QByteArray dm;
    put16(dm, 0);
    record(g, 0x0022, dm);
    record(g, 0x00E0, xf(0));   // 0: General
    record(g, 0x00E0, xf(14));  // 1: a built-in date format
    for (int i = 0; i < sheets.size(); ++i) {
      QByteArray bs;
      put32(bs, offsets.value(i));
      put16(bs, 0);
      bs.append(char(sheets[i].name.size()));
      bs.append(char(0x01));
      for (QChar c : sheets[i].name) put16(bs, c.unicode());
      record(g, 0x0085, bs);
    }
    QByteArray sst;
    put32(sst, quint32(stringRefs));
    put32(sst, quint32(strings.size() + filler));
    for (const QString& s : strings) sstString(sst, s);
    for (int i = 0; i < filler; ++i) sstString(sst, QString(100, QLatin1Char('x')));
    record(g, 0x00FC, sst);
    record(g, 0x000A, {});
    return g;
  };
  // Each filler string adds 203 bytes. Globals and sheets of 1000 bytes together need 16 of them,
  // giving 4248.
  int total = 0;
  for (const QByteArray& b : bodies) total += int(b.size());
  while (int(globals({}).size()) + total < 4200) ++filler;
  // Offsets count from the start of the stream, so the first sheet begins where the globals end.
  // The filler count must be final by now, or every offset would be off.
  QList<quint32> offsets;
  quint32 at = quint32(globals({}).size());
  for (const QByteArray& b : bodies) {
    offsets << at;
    at += quint32(b.size());
  }
  QByteArray out = globals(offsets);
  for (const QByteArray& b : bodies) out.append(b);
  return out;
}

// Each entry takes 128 bytes, so four fill one sector. The name field is 64 bytes with its
// terminator, which limits names to 31 characters.
void dirEntry(QByteArray& d, const QString& name, quint8 type, quint32 child, quint32 start,
              quint32 size) {
  QByteArray e;
  for (QChar c : name) put16(e, c.unicode());
  e.append(QByteArray(64 - e.size(), '\0'));
  put16(e, name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
  e.append(char(type));
  e.append(char(1));  // black
  put32(e, 0xFFFFFFFF);
  put32(e, 0xFFFFFFFF);
  put32(e, child);
  e.append(QByteArray(16 + 4 + 16, '\0'));
  put32(e, start);
  put32(e, size);
  put32(e, 0);
  d.append(e);
}

}  // namespace

QByteArray BuildXls(const QList<XlsSheet>& sheets) {
  const QByteArray stream = workbookStream(sheets);
  // Rounds up to whole sectors: 4248 bytes need 9, which puts the directory in sector 9 and the
  // FAT in sector 10.
  const quint32 streamSectors = quint32((stream.size() + 511) / 512);
  const quint32 dirSector = streamSectors;
  const quint32 fatSector = streamSectors + 1;
  const quint32 end = 0xFFFFFFFE, fatMark = 0xFFFFFFFD, freeSect = 0xFFFFFFFF;

  QByteArray h;
  h.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  h.append(QByteArray(16, '\0'));
  put16(h, 0x003E);
  put16(h, 0x0003);
  put16(h, 0xFFFE);
  put16(h, 9);
  put16(h, 6);
  h.append(QByteArray(6, '\0'));
  put32(h, 0);  // directory sectors (version 3)
  put32(h, 1);  // FAT sectors
  put32(h, dirSector);
  put32(h, 0);
  put32(h, 4096);
  put32(h, end);  // no mini FAT
  put32(h, 0);
  put32(h, end);  // no DIFAT sectors
  put32(h, 0);
  put32(h, fatSector);
  // The first of the 109 FAT slots is used above; filling the rest brings the header to exactly
  // 512 bytes.
  for (int i = 1; i < 109; ++i) put32(h, freeSect);

  QByteArray body = stream;
  body.append(QByteArray(int(streamSectors * 512) - int(stream.size()), '\0'));
  QByteArray dir;
  // Child 1 is the index of the Workbook entry, so the order of these calls matters.
  dirEntry(dir, QStringLiteral("Root Entry"), 5, 1, end, 0);
  dirEntry(dir, QStringLiteral("Workbook"), 2, 0xFFFFFFFF, 0, quint32(stream.size()));
  dirEntry(dir, QString(), 0, 0xFFFFFFFF, 0, 0);
  dirEntry(dir, QString(), 0, 0xFFFFFFFF, 0, 0);
  body.append(dir);
  QByteArray fat;
  // Each entry names the next sector of the stream: with 9 sectors, 1 to 8 and then the end mark.
  // One FAT sector holds 128 entries, two of them taken below, so the stream may span at most 126
  // sectors.
  for (quint32 i = 0; i < streamSectors; ++i) put32(fat, i + 1 == streamSectors ? end : i + 1);
  put32(fat, end);      // directory
  put32(fat, fatMark);  // this FAT sector
  while (fat.size() < 512) put32(fat, freeSect);
  body.append(fat);
  return h + body;
}

// Opening for writing only truncates an existing file; the destructor of f closes it.
bool WriteXls(const QString& path, const QList<XlsSheet>& sheets) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  return f.write(BuildXls(sheets)) >= 0;
}

}  // namespace jxc::test
