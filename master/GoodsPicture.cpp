/*
 * Keeps a goods item's picture either as bytes in its SP_PIC row or as a file the row names,
 * depending on the mode. open() caches the row, and showing or changing the picture works from
 * that cache, so it has to be called first. After a successful write or delete open() runs again
 * to bring the cache in line with the table.
 */
#include "master/GoodsPicture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "core/app/Rights.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "core/settings/ProgramFolder.h"
#include "core/text/NumberText.h"
#include "master/JpegCodec.h"

namespace jxc {

namespace {

const QString kTitle = QStringLiteral("提示：");

bool isPath(const QString& name) { return name.contains('\\') || name.contains('/'); }

QByteArray readFile(const QString& file, QString* error) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) {
    *error = f.errorString();
    return QByteArray();
  }
  return f.readAll();
}

}  // namespace

// A mode other than 1 counts as 0, so later tests need to tell just these two apart.
GoodsPicture::GoodsPicture(Database& db, const QString& goods, int mode)
    : m_db(db), m_goods(goods), m_mode(mode == 1 ? 1 : 0) {}

QString GoodsPicture::PictureFolder() { return ProgramFolder() + QStringLiteral("Picture/"); }

void GoodsPicture::open() {
  const QueryResult r =
      m_db.query(QStringLiteral("select PIC,FileName from SP_PIC where SPBM=?"), {m_goods});
  m_hasRow = !r.rows.isEmpty();
  m_pic = m_hasRow ? r.rows[0][0].toByteArray() : QByteArray();
  m_fileName = m_hasRow ? r.rows[0][1].toString() : QString();
}

QString GoodsPicture::pictureFile() const {
  QString name = m_fileName.trimmed();
  // Goods "1001" without a stored name gives "1001.JPG" in the picture folder; a stored name with
  // a slash is taken as a path.
  if (name.isEmpty()) name = m_goods + QStringLiteral(".JPG");
  if (isPath(name)) return QString(name).replace('\\', '/');
  return PictureFolder() + name;
}

QImage GoodsPicture::picture() const {
  if (m_mode == 1) {
    const QString file = pictureFile();
    if (!QFileInfo::exists(file)) return QImage();
    QString err;
    return DecodeJpeg(readFile(file, &err));
  }
  return m_pic.isEmpty() ? QImage() : DecodeJpeg(m_pic);
}

QString GoodsPicture::storedName(const QString& path) const {
  return m_db.kind() == DbKind::SqlServer ? QFileInfo(path).fileName()
                                          : QFileInfo(path).absoluteFilePath();
}

// Both columns are written each time, so callers pass the cached value of the one they do not
// change. The row count decides between insert and update within the same transaction.
bool GoodsPicture::writeRow(const QVariant& pic, const QVariant& fileName, const QString& action) {
  try {
    Transaction t(m_db);
    if (m_db.scalar(QStringLiteral("select count(*) from SP_PIC where SPBM=?"), {m_goods})
            .toInt() == 0)
      m_db.exec(QStringLiteral("insert into SP_PIC (SPBM,PIC,FileName) values (?,?,?)"),
                {m_goods, pic, fileName});
    else
      m_db.exec(QStringLiteral("update SP_PIC set PIC=?,FileName=? where SPBM=?"),
                {pic, fileName, m_goods});
    t.commit();
  } catch (const DbError& e) {
    ShowFailure(action, e.text(), owner, kTitle);
    return false;
  }
  open();
  return true;
}

bool GoodsPicture::choose(const QString& file) {
  QString err;
  const QByteArray data = readFile(file, &err);
  // The generic text is used when decoding fails without a reason of its own; a read or decoder
  // error keeps its own text.
  if (err.isEmpty() && DecodeJpeg(data, &err).isNull() && err.isEmpty())
    err = QStringLiteral("不是JPEG图片");
  if (!err.isEmpty()) {
    ShowFailure(QStringLiteral("选择图片"), err, owner, kTitle);
    return false;
  }
  if (m_mode == 1)
    return writeRow(m_hasRow ? QVariant(m_pic) : QVariant(), storedName(file),
                    QStringLiteral("选择图片"));
  return writeRow(data, m_hasRow ? QVariant(m_fileName) : QVariant(), QStringLiteral("选择图片"));
}

bool GoodsPicture::remove() {
  if (!m_hasRow) return true;
  try {
    Transaction t(m_db);
    m_db.exec(QStringLiteral("delete from SP_PIC where SPBM=?"), {m_goods});
    t.commit();
  } catch (const DbError& e) {
    ShowFailure(QStringLiteral("删除图片"), e.text(), owner, kTitle);
    return false;
  }
  open();
  return true;
}

bool GoodsPicture::storePhoto(const QByteArray& jpeg, const QString& path) {
  if (jpeg.isEmpty()) return false;
  if (m_mode == 0)
    return writeRow(jpeg, m_hasRow ? QVariant(m_fileName) : QVariant(), QStringLiteral("保存"));
  // The file is written before the row, so a failed write leaves the stored name as it was.
  // QSaveFile puts the new contents in place at commit(), so a short write does not damage an
  // existing file.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(jpeg) != jpeg.size() || !f.commit()) {
    ShowFailure(QStringLiteral("保存"), f.errorString(), owner, kTitle);
    return false;
  }
  return writeRow(m_hasRow ? QVariant(m_pic) : QVariant(), storedName(path),
                  QStringLiteral("保存"));
}

QString GoodsPicture::caption(const QString& base, const QString& warehouse) const {
  // A true result from CheckOtherRight() means the stock stays hidden.
  if (warehouse.isEmpty() || CheckOtherRight(nullptr, QStringLiteral("POS_SEE_KCSL"))) return base;
  // The sum over no rows is null, which becomes 0 and is shown as 无.
  const double stock =
      m_db.scalar(QStringLiteral("select sum(KCSL) from KC_KCDTB where CKBM=? and SPBM=?"),
                  {warehouse, m_goods})
          .toDouble();
  return base + QStringLiteral(" - 库存数量:") +
         (stock == 0 ? QStringLiteral("无") : FormatFloatText(12, Pub_SL_XSW, true, stock));
}

}  // namespace jxc
