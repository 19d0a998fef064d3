// Template files and display formats.
#include <gtest/gtest.h>

#include <QFile>

#include "core/base/Messages.h"
#include "core/print/Report.h"
#include "core/print/ReportFormat.h"
#include "tests/core/print/ReportTestTemplates.h"
#include "tests/support/TestSupport.h"

namespace jxc {
namespace {

// Round-trips report templates through files and checks how dates and values are formatted for
// print. The fixture works in a temporary directory, and its message hook appends each message
// text to shown and answers Ok, so a test can assert what the user would have been told. Raw bytes
// for the bad-file cases are put in that directory first and the resulting path is then handed to
// a Report. The hook only appends, so a test that provokes several messages has to clear shown
// between steps.
class ReportTemplateFile : public test::TempDirTest {
 protected:
  void SetUp() override {
    SetMessageHook([this](const MessageRecord& m) {
      shown << m.text;
      return MsgAnswer::Ok;
    });
  }
  // The hook captures this, so it has to go before the fixture does; a later message would
  // otherwise call into a destroyed object.
  void TearDown() override { SetMessageHook(nullptr); }
  QString write(const QString& name, const QByteArray& bytes) {
    QFile f(path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // The file is closed, and so flushed, when f goes out of scope on return, so the bytes are on
    // disk once the caller has the path.
    return f.fileName();
  }
  QStringList shown;
};

TEST_F(ReportTemplateFile, SaveAndLoadKeepEverything) {
  // The check at the end compares whole templates, so a field is really covered only if it gets a
  // value here that loading would not supply by itself.
  ReportTemplate t = test::documentTemplate();
  t.page.paper = QStringLiteral("Custom");
  t.page.width = 241;
  t.page.height = 140;
  t.page.landscape = true;
  t.page.marginLeft = 5;
  t.page.copies = 2;
  t.page.rowsPerPage = 7;
  ReportObject& title = t.bands[0].objects[0];
  title.font = ReportFont{QStringLiteral("黑体"), 18, true, true, true};
  title.align = Qt::AlignHCenter;
  title.valign = Qt::AlignBottom;
  title.wrap = true;
  title.frame = QStringLiteral("LB");
  title.frameWidth = 0.5;
  title.fill = QStringLiteral("#eeeeee");
  title.color = QStringLiteral("#ff0000");
  ReportObject code;
  code.kind = ReportObjectKind::Barcode;
  code.barcode = ReportBarcodeKind::QrCode;
  code.showText = false;
  code.text = QStringLiteral("[SQL_MX.\"TM\"]");
  ReportObject pic;
  pic.kind = ReportObjectKind::Picture;
  pic.file = QStringLiteral("logo.png");
  pic.keepAspect = false;
  ReportObject line;
  line.kind = ReportObjectKind::Line;
  line.w = 190;
  line.h = 0;
  line.frameWidth = 0.3;
  t.bands[3].objects << code << pic << line;
  t.bands[3].columns = 2;
  t.bands[3].columnGap = 4;
  t.bands.append(test::band(ReportBandKind::Child, 5));

  // Both extensions go through the same steps, and a fresh Report reads each file, so nothing can
  // be left over from the one that wrote it.
  for (const char* ext : {"a.frf", "b.rmf"}) {
    Report r;
    r.setTemplate(t);
    const QString p = path(QString::fromLatin1(ext));
    ASSERT_TRUE(r.saveToFile(p));
    Report back;
    ASSERT_TRUE(back.loadFromFile(p));
    EXPECT_EQ(back.reportTemplate(), t);
    // Landscape exchanges the sides: width 241 and height 140 give a page 140 wide.
    EXPECT_DOUBLE_EQ(back.reportTemplate().page.pageSize().width(), 140);
  }
  EXPECT_TRUE(shown.isEmpty());
}

TEST_F(ReportTemplateFile, InvalidFilesGiveTheMessageAndKeepTheLoadedTemplate) {
  // One Report serves all the cases, so a refused load that had altered it would show in the
  // comparison closing that round.
  Report r;
  r.setTemplate(test::documentTemplate());
  // The first case needs an explicit length because a plain C string would end at its leading zero
  // byte.
  const QByteArray cases[] = {
      QByteArray("\x00\x01garbage\xff", 11),        // a binary file
      "{\"version\":1,\"bands\":[]}",               // no format mark
      "{\"format\":\"jxc-report\",\"version\":9}",  // future version
      "{\"format\":\"jxc-report\",\"version\":1,\"bands\":[{\"kind\":\"nonsense\"}]}",   // unknown
                                                                                         // band
      "{\"format\":\"jxc-report\",\"version\":1,\"page\":{\"margins\":[150,0,150,0]}}",  // margins
                                                                                         // too wide
      "{\"format\":\"jxc-report\",\"version\":1,\"bands\":[{\"kind\":\"summary\",\"objects\":"
      "[{\"kind\":\"barcode\",\"barcode\":\"nope\"}]}]}",
      "",
  };
  int i = 0;
  for (const QByteArray& bytes : cases) {
    SCOPED_TRACE(i);
    shown.clear();
    // The trace above took i before this increment, so the trace number and the file name agree.
    const QString p = write(QStringLiteral("bad%1.frf").arg(i++), bytes);
    EXPECT_FALSE(r.loadFromFile(p));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], QStringLiteral("打印格式文件[%1]不是有效的格式文件！").arg(p));
    EXPECT_EQ(r.reportTemplate(), test::documentTemplate());
  }
  // A missing file has its own message, distinct from the one for content that cannot be read as a
  // template.
  shown.clear();
  EXPECT_FALSE(r.loadFromFile(path(QStringLiteral("none.rmf"))));
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].endsWith(QStringLiteral("不存在！")));
  // Saving where no file can be written says so.
  shown.clear();
  EXPECT_FALSE(r.saveToFile(path(QStringLiteral("no/such/dir/x.frf"))));
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].contains(QStringLiteral("保存失败！")));
}

TEST(ReportFormat, DatesAndValues) {
  const QDateTime dt(QDate(2025, 3, 7), QTime(14, 5, 9));
  // After hh, mm means minutes ("hh:mm" gives 14:05), while beside a year or day it is the month;
  // nn gives minutes too. A doubled letter pads (03) and a single one does not (3). Text in single
  // quotes is copied through.
  struct Case {
    const char* fmt;
    const char* expected;
  } cases[] = {
      {"yyyy-mm-dd", "2025-03-07"}, {"yyyy-mm-dd hh:nn:ss", "2025-03-07 14:05:09"},
      {"hh:mm", "14:05"},           {"yyyy年m月d日", "2025年3月7日"},
      {"yy/mm/dd", "25-03-07"},     {"'日期:'yyyymmdd", "日期:20250307"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fmt);
    EXPECT_EQ(FormatDateTimeText(QString::fromUtf8(c.fmt), dt), QString::fromUtf8(c.expected));
  }
  // Values: the format is used where it fits the value, else the plain text.
  EXPECT_EQ(FormatReportValue(QStringLiteral("2025-03-07 14:05:09"), QStringLiteral("yyyy-mm-dd")),
            QStringLiteral("2025-03-07"));
  EXPECT_EQ(FormatReportValue(QStringLiteral("12.5"), QStringLiteral("0.00")),
            QStringLiteral("12.50"));
  // Without a format, text stays text: reading it as a number would lose the leading zeros of a
  // code.
  EXPECT_EQ(FormatReportValue(QStringLiteral("0012"), QString()), QStringLiteral("0012"));
  EXPECT_EQ(FormatReportValue(QStringLiteral("abc"), QStringLiteral("0.00")),
            QStringLiteral("abc"));
  EXPECT_EQ(FormatReportValue(12.5, QString()), QStringLiteral("12.5"));
  // In a double the sum is slightly above 0.3, so the plain text must be rounded to fewer digits
  // than the type can hold.
  EXPECT_EQ(FormatReportValue(0.1 + 0.2, QString()), QStringLiteral("0.3"));
  EXPECT_EQ(FormatReportValue(QDate(2025, 1, 2), QString()), QStringLiteral("2025-01-02"));
  // An invalid value prints as nothing even with a numeric format, not as 0.00.
  EXPECT_EQ(FormatReportValue(QVariant(), QStringLiteral("0.00")), QString());
}

}  // namespace
}  // namespace jxc
