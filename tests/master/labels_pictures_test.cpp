// Goods pictures in both storage modes: finding the file, choosing (which creates the row
// and refuses what is no JPEG), deleting (which keeps the file), photos, and the stock
// caption.
#include <QDir>
#include <QFile>
#include <QImage>

#include "core/base/LoginState.h"
#include "core/settings/ProgramFolder.h"
#include "master/GoodsPicture.h"
#include "master/JpegCodec.h"
#include "tests/core/app/RoutinesFixture.h"

using namespace jxc;

namespace {

// Picture lookups go through the program folder, so this fixture points that folder at prog under
// the test's own path and creates Picture inside it. The account set underneath supplies the
// database and the collected messages.
class PicturesTest : public test::AccountSetTest {
 protected:
  void SetUp() override {
    test::AccountSetTest::SetUp();
    SetProgramFolderForTests(path("prog"));
    QDir().mkpath(path("prog/Picture"));
  }
  // The folder override is set through a free function, not held by the fixture, so it is cleared
  // here to keep it from reaching a later test.
  void TearDown() override {
    SetProgramFolderForTests(QString());
    test::AccountSetTest::TearDown();
  }
  static QImage sample(QColor c = Qt::red) {
    QImage img(32, 24, QImage::Format_RGB32);
    img.fill(c);
    return img;
  }
  // Returns the path it was given so that a call can be passed straight on. It uses EXPECT because
  // gtest's ASSERT macros need a void function. The QFile closes when it goes out of scope, which
  // flushes the data before the caller reads the file.
  QString writeJpeg(const QString& file, QColor c = Qt::red) {
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(EncodeJpeg(sample(c), 75));
    return file;
  }
  int rows(const QString& goods) {
    return db().scalar("select count(*) from SP_PIC where SPBM=?", {goods}).toInt();
  }
};

TEST_F(PicturesTest, JpegRoundTripAndRefusals) {
  const QByteArray jpeg = EncodeJpeg(sample(Qt::blue), 75);
  ASSERT_TRUE(jpeg.startsWith("\xFF\xD8"));
  const QImage back = DecodeJpeg(jpeg);
  ASSERT_EQ(back.size(), QSize(32, 24));
  // JPEG is lossy, so the blue channel may differ from 255 by up to 7 levels.
  EXPECT_LT(qAbs(QColor(back.pixel(5, 5)).blue() - 255), 8);
  QString err;
  EXPECT_TRUE(DecodeJpeg("not a picture", &err).isNull());
  EXPECT_EQ(err, "不是JPEG图片");
  // Twenty bytes still begin with the FF D8 marker, so this input passes the "not a JPEG" check
  // and must be reported as damaged instead.
  EXPECT_TRUE(DecodeJpeg(jpeg.left(20), &err).isNull());
  EXPECT_TRUE(err.startsWith("JPEG图片已损坏：")) << err.toStdString();
  DecodeJpeg(jpeg.left(jpeg.size() / 3));  // truncated data must come back without a crash
  EXPECT_TRUE(DecodeJpeg(jpeg.left(20)).isNull());
}

TEST_F(PicturesTest, FileModeFindsTheGoodsCodeFileInThePictureFolder) {
  writeJpeg(path("prog/Picture/0101001.JPG"));
  // The last argument is the storage mode: 1 works with a file, 0 keeps the picture in the PIC
  // column of the row.
  GoodsPicture p(db(), "0101001", 1);
  p.open();
  EXPECT_FALSE(p.hasRow());
  EXPECT_EQ(p.pictureFile(), path("prog/Picture/0101001.JPG"));
  EXPECT_FALSE(p.picture().isNull());
  GoodsPicture none(db(), "0101002", 1);
  none.open();
  EXPECT_TRUE(none.picture().isNull());  // a missing file shows nothing
}

TEST_F(PicturesTest, ChoosingCreatesTheRowInBothModesAndRefusesNonJpeg) {
  const QString file = writeJpeg(path("chosen.jpg"));
  GoodsPicture data(db(), "0101001", 0);
  data.open();
  ASSERT_TRUE(data.choose(file));
  EXPECT_EQ(rows("0101001"), 1);
  EXPECT_FALSE(data.picture().isNull());

  GoodsPicture named(db(), "0101002", 1);
  named.open();
  ASSERT_TRUE(named.choose(file));
  // The full path is stored. The file lies outside the Picture folder and is not named after the
  // goods code, so pictureFile() must take it from the row.
  EXPECT_EQ(db().scalar("select FileName from SP_PIC where SPBM='0101002'").toString(), file);
  EXPECT_EQ(named.pictureFile(), file);

  QFile bad(path("bad.jpg"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  // The name ends in .jpg but the content starts like a GIF, so the refusal has to come from the
  // content.
  bad.write("GIF89a....");
  bad.close();
  messages.clear();
  EXPECT_FALSE(data.choose(path("bad.jpg")));
  EXPECT_FALSE(data.choose(path("absent.jpg")));
  ASSERT_EQ(messages.size(), 2);
  // The reason is the system's own, not the library's "Not a JPEG file: starts with ...".
  EXPECT_EQ(messages[0].text, "选择图片失败！原因：不是JPEG图片");
  EXPECT_FALSE(data.picture().isNull());  // the old picture stays
}

TEST_F(PicturesTest, DeletingRemovesTheRowButKeepsTheFile) {
  const QString file = writeJpeg(path("prog/Picture/x.jpg"));
  GoodsPicture p(db(), "0101001", 1);
  p.open();
  ASSERT_TRUE(p.choose(file));
  ASSERT_TRUE(p.remove());
  EXPECT_EQ(rows("0101001"), 0);
  EXPECT_TRUE(QFile::exists(file));
}

TEST_F(PicturesTest, PhotosAreStoredAsJpegInTheRowOrTheFile) {
  const QByteArray jpeg = EncodeJpeg(sample(Qt::green), 75);
  GoodsPicture data(db(), "0101001", 0);
  data.open();
  ASSERT_TRUE(data.storePhoto(jpeg));
  // Mode 0 needs no target path. The bytes are read back from PIC and decoded, which shows that a
  // usable JPEG was stored.
  EXPECT_FALSE(DecodeJpeg(db().scalar("select PIC from SP_PIC where SPBM='0101001'").toByteArray())
                   .isNull());
  GoodsPicture file(db(), "0101002", 1);
  file.open();
  const QString target = path("prog/Picture/0101002.jpg");
  ASSERT_TRUE(file.storePhoto(jpeg, target));
  EXPECT_FALSE(file.picture().isNull());
  EXPECT_FALSE(QFile::exists(path("prog/Capture.bmp")));
}

TEST_F(PicturesTest, CaptionShowsStockOnlyForAWarehouseAndTheRight) {
  db().exec("delete from KC_KCDTB where SPBM in ('0101001','0101002')");
  db().exec("insert into KC_KCDTB (CKBM,SPBM,PH,KCSL) values ('01','0101001','',12)");
  GoodsPicture p(db(), "0101001", 0);
  GoodsPicture empty(db(), "0101002", 0);
  // Rights are held as quoted codes in one global string. The caption needs both this right and a
  // warehouse: goods with a stock row show 12, goods without one show 无, and dropping either
  // condition leaves the bare title.
  Pub_QX_QT = "'POS_SEE_KCSL'";
  EXPECT_EQ(p.caption("商品图片(例)", "01"), "商品图片(例) - 库存数量:12");
  EXPECT_EQ(empty.caption("商品图片(例)", "01"), "商品图片(例) - 库存数量:无");
  EXPECT_EQ(p.caption("商品图片(例)", ""), "商品图片(例)");
  Pub_QX_QT.clear();
  EXPECT_EQ(p.caption("商品图片(例)", "01"), "商品图片(例)");
}

}  // namespace
