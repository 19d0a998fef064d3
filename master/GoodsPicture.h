#pragma once
// The picture of a goods item: JPEG data in SP_PIC.PIC (storage mode 0) or a JPEG file
// named by SP_PIC.FileName (mode 1; a bare name lies in Picture/ beside the program, the
// goods code + ".JPG" when the name is empty). Every change is written at once; a failure
// shows "…失败！原因：…" and changes nothing. Widget-free.
#include <QByteArray>
#include <QImage>
#include <QString>

class QWidget;

namespace jxc {

class Database;

class GoodsPicture {
 public:
  // Mode: 0 data in the table, 1 files (Pub_FS).
  GoodsPicture(Database& db, const QString& goods, int mode);

  const QString& goods() const { return m_goods; }
  int mode() const { return m_mode; }
  QWidget* owner = nullptr;  // the window failures are shown over

  // Reads the goods' picture row (none is fine).
  void open();
  bool hasRow() const { return m_hasRow; }
  QString fileName() const { return m_fileName; }

  // The picture to show: a null image when there is none (or the file is missing or
  // unreadable).
  QImage picture() const;
  // Mode 1: the file the picture is read from.
  QString pictureFile() const;

  // A JPEG file chosen by the user. Mode 0 stores its data, mode 1 its name. A file that
  // is no readable JPEG is refused.
  bool choose(const QString& file);
  // Deletes the picture row; a picture file stays on disk. True also without a row.
  bool remove();
  // A photo as JPEG data: mode 0 into PIC, mode 1 written to Path and its name stored.
  bool storePhoto(const QByteArray& jpeg, const QString& path = QString());

  // The stock caption: Base + " - 库存数量:" + the warehouse's stock (or "无") when a
  // warehouse is given and the user may see stock; else Base.
  QString caption(const QString& base, const QString& warehouse) const;

  // Picture/ beside the program, with a trailing "/".
  static QString PictureFolder();
  // The name stored for a file: bare on SQL Server (the file then must lie in Picture/),
  // the full path on a file account set.
  QString storedName(const QString& path) const;

 private:
  bool writeRow(const QVariant& pic, const QVariant& fileName, const QString& action);
  Database& m_db;
  QString m_goods;
  int m_mode;
  bool m_hasRow = false;
  QString m_fileName;
  QByteArray m_pic;
};

}  // namespace jxc
