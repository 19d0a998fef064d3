// The card readers against fake vendor libraries that record every call.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QStringList>
#include <thread>

#include "core/app/PasswordForms.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/settings/IniFile.h"
#include "sales/CardHelper.h"
#include "sales/CardReaders.h"
#include "tests/support/TestSupport.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace jxc::test {
namespace {

// The control entries of one fake library (the same handle the program loaded).
struct Fake {
  // dlopen gives the same handle for a library that is already loaded, so settings made here are
  // seen by the reader code. For the same reason state from an earlier test may still be there,
  // and the constructor ends with a reset.
  explicit Fake(const char* file) {
    handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(handle, nullptr) << dlerror();
    reset = reinterpret_cast<void (*)()>(dlsym(handle, "fake_reset"));
    status = reinterpret_cast<void (*)(const char*, long)>(dlsym(handle, "fake_status"));
    text = reinterpret_cast<void (*)(const char*, const char*)>(dlsym(handle, "fake_text"));
    getText = reinterpret_cast<const char* (*)(const char*)>(dlsym(handle, "fake_get_text"));
    log = reinterpret_cast<const char* (*)()>(dlsym(handle, "fake_log"));
    reset();
  }
  // The log holds one call per line. Empty parts are skipped so that an empty log gives an empty
  // list, which the tests for refused input compare against.
  QStringList calls() const { return QString::fromUtf8(log()).split('\n', Qt::SkipEmptyParts); }
  QString card() const { return QString::fromUtf8(getText("card")); }
  void* handle;
  void (*reset)();
  void (*status)(const char*, long);
  void (*text)(const char*, const char*);
  const char* (*getText)(const char*);
  const char* (*log)();
};

// Matches a whole logged call, arguments included, not a part of one.
bool ic_calls_contain(const Fake& f, const char* call) { return f.calls().contains(call); }

// Settings, key file and message hook are global, so SetUp replaces them all and TearDown must put
// them back for the tests that follow.
class CardReaderTest : public TempDirTest {
 protected:
  QList<MessageRecord> messages;

  void SetUp() override {
    Pub_DefaultIni = new IniFile(path("Default.ini"));
    SetSecretKeyFile(path("secret.key"));
    // Section CardReader maps a model name to the library file to load. The names must equal the
    // values given to use(), including their case.
    const std::pair<const char*, const char*> libs[] = {
        {"HCE300", FAKE_CARD_HCE300},    {"YLE300", FAKE_CARD_YLE300},
        {"YLE4442", FAKE_CARD_YLE4442},  {"URF-R330", FAKE_CARD_MWRF32},
        {"DKQ-116D", FAKE_CARD_DKQ116D}, {"DKQ-A16D", FAKE_CARD_DKQA16D},
        {"JBC2900", FAKE_CARD_JBC2900}};
    for (const auto& [model, file] : libs) Pub_DefaultIni->WriteString("CardReader", model, file);
    // Drops readers kept from an earlier test, so that the next call loads the libraries named in
    // this test's settings.
    ForgetCardReaders();
    SetMessageHook([this](const MessageRecord& r) {
      messages << r;
      return MsgAnswer::Ok;
    });
  }
  void TearDown() override {
    // The hook captures this fixture and must be gone before the fixture is destroyed.
    SetMessageHook(nullptr);
    ForgetCardReaders();
    delete Pub_DefaultIni;
    Pub_DefaultIni = nullptr;
    SetSecretKeyFile(QString());
    Pub_CardType.clear();
    Pub_CardPort.clear();
    // Undoes the short limit of the hanging device test, which would otherwise apply to later
    // tests too.
    SetCardCallTimeoutMs(10000);
  }
  void use(const char* model, const char* port) {
    Pub_CardType = QString::fromLatin1(model);
    Pub_CardPort = QString::fromLatin1(port);
  }
  QStringList texts() const {
    QStringList t;
    for (const MessageRecord& m : messages) t << m.text;
    return t;
  }
};

TEST_F(CardReaderTest, MagneticReaderRoundTripOnThePortWithoutCom) {
  Fake fake(FAKE_CARD_HCE300);
  use("HCE300", "COM3");
  WriteCardNo("20001", "20001");
  EXPECT_EQ(texts(), QStringList{"写卡成功！"});
  // The first use strips "COM" and stores the bare number back in the global setting, so the read
  // below starts from "3" and not from "COM3".
  EXPECT_EQ(Pub_CardPort, "3");
  EXPECT_EQ(ReadCardNo(), "20001");
  // A second open in the same run still uses port 3.
  EXPECT_EQ(
      fake.calls(),
      (QStringList{"HCE300_Open(3)", "HCE300_SetTrack2Density(0)", "HCE300_SetRecordFormat(0)",
                   "HCE300_SetShowDialog(1)", "HCE300_Write(2,\"20001\")", "HCE300_Close()",
                   "HCE300_Open(3)", "HCE300_SetTrack2Density(0)", "HCE300_SetRecordFormat(0)",
                   "HCE300_SetShowDialog(1)", "HCE300_Read(2)", "HCE300_Close()"}));
}

TEST_F(CardReaderTest, MagneticReaderFailures) {
  Fake fake(FAKE_CARD_YLE300);
  use("YLE300", "2");
  // For the magnetic readers the fake takes the entry name without its model prefix: "Open" makes
  // YLE300_Open return 1, which counts as a failure.
  fake.status("Open", 1);
  EXPECT_EQ(ReadCardNo(), "");
  EXPECT_EQ(texts(), QStringList{"打开读卡器失败,请检查设备！"});
  EXPECT_EQ(fake.calls(), QStringList{"YLE300_Open(2)"});  // nothing more, no close

  fake.reset();
  messages.clear();
  // With a number on the card, the empty result below can only come from the failed read. Once the
  // port is open it must also be closed after a failure, hence the check on the last call.
  fake.text("card", "123");
  fake.status("Read", 3);
  EXPECT_EQ(ReadCardNo(), "");
  EXPECT_EQ(texts(), QStringList{"读取会员卡号失败！"});
  EXPECT_EQ(fake.calls().last(), "YLE300_Close()");

  messages.clear();
  fake.status("Write", 9);
  WriteCardNo("1", "");
  EXPECT_EQ(texts(), QStringList{"写卡失败！"});
  EXPECT_EQ(messages[0].title, "提示");
}

// An empty port or an unknown model is silently no reader, while a port that is no number gets a
// message. That message shows the port after "COM" is removed: "COMX" is reported as "X", "USB"
// unchanged.
TEST_F(CardReaderTest, ConfigurationThatOpensNothing) {
  struct Case {
    const char* model;
    const char* port;
    QString message;  // "" = silent
  };
  const Case cases[] = {
      {"HCE300", "", ""},
      {"URF-R330", "", ""},  // the port is not used, yet an empty one is still no reader
      {"hce300", "1", ""},   // names compare with case
      {"", "1", ""},
      {"HCE300", "USB", "读卡器端口[USB]不是串口号,请检查设置！"},
      {"YLE4442", "USB", "读卡器端口[USB]不是串口号,请检查设置！"},
      {"DKQ-116D", "COMX", "读卡器端口[X]不是串口号,请检查设置！"},
      {"JBC2900", "USB", "读卡器端口[USB]不是串口号,请检查设置！"},
  };
  for (const Case& c : cases) {
    messages.clear();
    use(c.model, c.port);
    EXPECT_EQ(ReadCardNo(), "") << c.model << " " << c.port;
    EXPECT_EQ(texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message})
        << c.model << " " << c.port;
  }
}

// A failed load must not be remembered: after two failures the third read succeeds in the same
// run, once the setting names a complete library. A missing file and a missing entry give the same
// message.
TEST_F(CardReaderTest, MissingLibraryOrEntryIsToldAndTriedAgain) {
  use("HCE300", "1");
  Pub_DefaultIni->WriteString("CardReader", "HCE300", path("none.so"));
  EXPECT_EQ(ReadCardNo(), "");
  Pub_DefaultIni->WriteString("CardReader", "HCE300", FAKE_CARD_HCE300_SHORT);
  EXPECT_EQ(ReadCardNo(), "");
  EXPECT_EQ(texts(), QStringList(2, "打开读卡器接口(HCE300_Api.dll)失败！"));

  messages.clear();
  Fake fake(FAKE_CARD_HCE300);
  fake.text("card", "77");
  Pub_DefaultIni->WriteString("CardReader", "HCE300", FAKE_CARD_HCE300);
  EXPECT_EQ(ReadCardNo(), "77");
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(CardReaderTest, Ic4442RoundTripAndLengthLimit) {
  Fake fake(FAKE_CARD_YLE4442);
  use("YLE4442", "COM3");
  WriteCardNo("12345678901234", "");  // 14 characters
  EXPECT_EQ(texts(), QStringList{"写卡成功！"});
  EXPECT_EQ(ReadCardNo(), "12345678901234");
  const QStringList calls = fake.calls();
  EXPECT_EQ(calls[0], "auto_init(2,9600)");  // port - 1
  EXPECT_TRUE(calls.contains("asc_hex(\"ffffff\",3)"));
  EXPECT_TRUE(calls.contains("csc_4442(5,3,FFFFFF)"));
  // The number is written as hex and filled with zero bytes to 21 bytes: 14 characters give 28 hex
  // digits, and 14 more zeros make 42 digits.
  EXPECT_TRUE(
      calls.contains("swr_4442(5,32,21,3132333435363738393031323334" + QString(14, '0') + ")"));
  // Reading takes only 15 bytes, which is where the limit of 15 characters comes from. For this
  // number the last of them is a zero byte, and it does not appear in the result.
  EXPECT_TRUE(calls.contains("srd_4442(5,32,15)"));
  // One beep and one exit for the write, and one of each for the read.
  EXPECT_EQ(calls.count("dv_beep(5,20)"), 2);
  EXPECT_EQ(calls.count("ic_exit(5)"), 2);

  // 15 characters still read back whole; 16 would be cut and are refused before writing.
  messages.clear();
  WriteCardNo("123456789012345", "");
  EXPECT_EQ(ReadCardNo(), "123456789012345");
  fake.reset();
  messages.clear();
  WriteCardNo("1234567890123456", "");
  EXPECT_EQ(texts(), QStringList{"IC卡最多只能写入15位卡号,请缩短会员卡号！"});
  // The empty log shows that the length is checked before the device is even opened.
  EXPECT_TRUE(fake.calls().isEmpty());
}

TEST_F(CardReaderTest, Ic4442CardChecksAndSixteenBitResults) {
  Fake fake(FAKE_CARD_YLE4442);
  use("YLE4442", "1");
  struct Case {
    const char* entry;
    const char* message;
  };
  const Case cases[] = {
      {"get_status", "读卡器无卡！"}, {"chk_4442", "IC卡类型不正确!"}, {"csc_4442", "密码错误！"}};
  for (const Case& c : cases) {
    // Clears the previous entry's failure, which could otherwise stop the call first, and the log,
    // so that the exits are counted for this case alone.
    fake.reset();
    messages.clear();
    fake.status(c.entry, 1);
    EXPECT_EQ(ReadCardNo(), "");
    WriteCardNo("1", "");  // stopped by the check: no result message
    ASSERT_EQ(texts(), QStringList(2, c.message)) << c.entry;
    EXPECT_EQ(messages[0].title, "提示：");
    EXPECT_EQ(messages[0].icon, MsgIcon::Warning);
    // One exit for the read and one for the write: a card refused by a check still has its device
    // released.
    EXPECT_EQ(fake.calls().count("ic_exit(5)"), 2);
  }
  // Only the low 16 bits of a result count: 0x10000 is success, a handle 0x10000 is 0.
  fake.reset();
  messages.clear();
  fake.status("get_status", 0x10000);
  fake.status("srd_4442", 0x30000);
  ReadCardNo();
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_TRUE(ic_calls_contain(fake, "dv_beep(5,20)"));
  fake.status("auto_init", 0x10000);
  EXPECT_EQ(ReadCardNo(), "");
  EXPECT_EQ(texts(), QStringList{"打开读卡器失败,请检查设备！"});
}

// Codes stored through SetCardReaderSecret replace the defaults seen in the other tests, and must
// reach the vendor library while the settings file does not show them as plain text.
TEST_F(CardReaderTest, ProtectedCardCodes) {
  ASSERT_TRUE(SetCardReaderSecret("IC4442Code", "a1b2c3"));
  ASSERT_TRUE(SetCardReaderSecret("MifareKey", "0123456789ab"));
  EXPECT_FALSE(Pub_DefaultIni->ReadString("CardReader", "MifareKey").contains("0123456789ab"));
  Fake ic(FAKE_CARD_YLE4442);
  // The model is looked up at each call, so one test can switch readers simply by changing the
  // settings.
  use("YLE4442", "1");
  ReadCardNo();
  EXPECT_TRUE(ic.calls().contains("csc_4442(5,3,A1B2C3)"));
  Fake rf(FAKE_CARD_MWRF32);
  use("URF-R330", "1");
  ReadCardNo();
  EXPECT_TRUE(rf.calls().contains("rf_load_key_hex(7,0,1,\"0123456789ab\")"));
}

TEST_F(CardReaderTest, MifareBlockWithFillerAndRefusedNumbers) {
  Fake fake(FAKE_CARD_MWRF32);
  use("URF-R330", "COM5");
  WriteCardNo("80216", "");
  EXPECT_EQ(texts(), QStringList{"写卡成功！"});
  // The block takes 32 hex digits, so 5 digits of number are followed by 27 of filler. Reading
  // ends the number at the filler.
  EXPECT_EQ(fake.card(), "80216" + QString(27, 'f'));
  EXPECT_EQ(ReadCardNo(), "80216");  // the library gives the filler back as "F"
  const QStringList calls = fake.calls();
  EXPECT_EQ(calls[0], "rf_init(0,9600)");  // port 0 whatever the setting
  EXPECT_TRUE(calls.contains("rf_load_key_hex(7,0,1,\"ffffffffffff\")"));
  EXPECT_TRUE(calls.contains("rf_authentication(7,0,1)"));
  EXPECT_TRUE(calls.contains("rf_read_hex(7,4)"));
  EXPECT_EQ(calls.count("rf_beep(7,20)"), 2);
  EXPECT_EQ(calls.count("rf_exit(7)"), 2);

  // One case for each rule: F would be taken for filler, g is no hex digit, 32 digits leave no
  // room for filler, and an empty number is refused. All are stopped before the device is opened.
  for (const QString& bad : {QString("80F16"), QString("8021g"), QString(32, '1'), QString()}) {
    fake.reset();
    messages.clear();
    WriteCardNo(bad, "");
    EXPECT_EQ(texts(), QStringList{"IC卡卡号只能由数字0-9和字母A-E组成,最多31位！"})
        << bad.toStdString();
    EXPECT_TRUE(fake.calls().isEmpty());
  }
  // The longest number allowed: 31 digits and a single filler digit make up the 32. E is the
  // highest letter that cannot be mistaken for filler.
  WriteCardNo(QString(31, 'E'), "");
  EXPECT_EQ(ReadCardNo(), QString(31, 'E'));
}

// Each step of the read has its own message, and a failure at any of them still ends with rf_exit.
TEST_F(CardReaderTest, MifareFailureMessages) {
  Fake fake(FAKE_CARD_MWRF32);
  use("URF-R330", "1");
  const std::pair<const char*, const char*> cases[] = {{"rf_get_status", "获取硬件版本号失败！"},
                                                       {"rf_load_key_hex", "加载密码失败！"},
                                                       {"rf_card", "获取IC卡系列号失败！"},
                                                       {"rf_authentication", "验证IC卡密码失败！"},
                                                       {"rf_read_hex", "读取会员卡号失败！"}};
  for (const auto& [entry, message] : cases) {
    fake.reset();
    messages.clear();
    fake.status(entry, 2);
    EXPECT_EQ(ReadCardNo(), "") << entry;
    EXPECT_EQ(texts(), QStringList{message});
    EXPECT_TRUE(fake.calls().contains("rf_exit(7)"));
  }
  fake.reset();
  messages.clear();
  fake.status("rf_write_hex", 1);
  WriteCardNo("123", "");
  EXPECT_EQ(texts(), QStringList{"写卡失败！"});
}

TEST_F(CardReaderTest, IdentityCardReaders) {
  Fake d116(FAKE_CARD_DKQ116D);
  use("DKQ-116D", "COM4");
  // The blanks around the number check that the result is trimmed.
  d116.text("card", " 110101199001011234 ");
  EXPECT_EQ(ReadCardNo(), "110101199001011234");
  EXPECT_EQ(d116.calls(),
            (QStringList{"Syn_OpenPort(4)", "Syn_StartFindIDCard(4,0)", "Syn_SelectIDCard(4,0)",
                         "Syn_ReadMsg(4,0)", "Syn_SendSound(0)", "Syn_ClosePort(4)"}));
  WriteCardNo("1", "");
  EXPECT_EQ(texts(), QStringList{"写卡失败！"});  // identity cards cannot be written
  messages.clear();
  d116.status("Syn_ReadMsg", 1);
  EXPECT_EQ(ReadCardNo(), "");
  EXPECT_EQ(texts(), QStringList{"读取会员身份证失败！"});

  Fake a16(FAKE_CARD_DKQA16D);
  use("DKQ-A16D", "1");
  messages.clear();
  // Here 0 means failure, unlike the other entries: Syn_FindReader returns the port it found, and
  // 0 is none.
  a16.status("Syn_FindReader", 0);
  EXPECT_EQ(ReadCardNo(), "");
  EXPECT_EQ(texts(), QStringList{"没有找到读卡器,请检查设备！"});
  a16.reset();
  a16.text("card", "11010119900101123X");
  EXPECT_EQ(ReadCardNo(), "11010119900101123X");
  // The port found by the search replaces the configured "1", and the later calls use it.
  EXPECT_EQ(Pub_CardPort, "1001");
  const QStringList calls = a16.calls();
  EXPECT_TRUE(calls.contains("Syn_SetUserLifeEType(4,1)"));
  EXPECT_TRUE(calls.contains("Syn_SetMaxRFByte(1001,80,0)"));
  EXPECT_TRUE(calls.contains("Syn_ReadMsg(1001,0)"));
  // This model is read without a sound call, while the DKQ-116D makes one after a successful read.
  EXPECT_FALSE(calls.join(' ').contains("Sound"));
}

TEST_F(CardReaderTest, ClockSearchRecordAndClosedPortAfterAFailedSearch) {
  Fake fake(FAKE_CARD_JBC2900);
  use("JBC2900", "COM3");
  fake.status("answer", 7);
  // The card number is cut out by position: 19 characters come before it, so it is characters 20
  // to 25 of the record, and the tail is ignored.
  fake.text("card", "ABCDEFGHIJKLMNOPQRS200001tail of a long record");
  EXPECT_EQ(ReadCardNo(), "200001");
  EXPECT_EQ(fake.card(), "");  // the clock's memory is emptied by the read
  // This library takes the full port name, so "COM" must not be stripped as it is for the other
  // readers. The search then asks address after address from 0 and stops at the first answer, here
  // 7, which the following calls use.
  QStringList expected{"Open_ComX(\"COM3\",9600)"};
  for (int a = 0; a <= 7; ++a) expected << QString("SearchAR(%1)").arg(a);
  expected << "StorageMode(7,0)"
           << "ReadRamOne(7)"
           << "ClearRam(7)"
           << "Close_ComX()";
  EXPECT_EQ(fake.calls(), expected);

  fake.reset();
  WriteCardNo("C001", "20001");
  // This reader passes on both arguments of WriteCardNo, the second as a separate field. After the
  // reset the clock answers at address 0.
  EXPECT_TRUE(
      fake.calls().contains("WriteCardIDRegister(0,\"C001\",\"20001\",\"000000\",\"D\",1)"));
  EXPECT_TRUE(fake.calls().contains("SetMode(0,1)"));
  EXPECT_EQ(texts(), QStringList{"写卡成功！"});

  fake.reset();
  messages.clear();
  // One past the end of the search: address 10 is the last one asked, so a clock at 11 is not
  // found, and the port must still be closed.
  fake.status("answer", 11);
  EXPECT_EQ(ReadCardNo(), "");
  EXPECT_EQ(texts(), QStringList{"搜索卡钟失败,请检查设备！"});
  EXPECT_EQ(fake.calls().count("SearchAR(10)"), 1);
  EXPECT_EQ(fake.calls().last(), "Close_ComX()");

  const std::pair<const char*, const char*> cases[] = {
      {"ReadRamOne", "读取记录失败,请检查设备！"}, {"ClearRam", "清除卡钟数据失败,请检查设备！"}};
  for (const auto& [entry, message] : cases) {
    fake.reset();
    messages.clear();
    fake.status(entry, 1);
    EXPECT_EQ(ReadCardNo(), "");
    EXPECT_EQ(texts(), QStringList{message});
  }
}

// The delayed vendor call outlasts the ReadCardNo that started it: the caller gives up after 100
// ms while the library stays busy for 600 ms. Until that call returns the device counts as hung,
// and new reads are refused so that they do not enter the library beside it.
TEST_F(CardReaderTest, HangingDeviceIsGivenUpAndUsedAgainOnceItAnswers) {
  Fake fake(FAKE_CARD_HCE300);
  use("HCE300", "1");
  SetCardCallTimeoutMs(100);
  fake.status("delay:Open", 600);
  EXPECT_EQ(ReadCardNo(), "");
  EXPECT_EQ(texts(), QStringList{"读卡器没有响应,请检查设备！"});
  EXPECT_TRUE(CardDeviceHung());
  messages.clear();
  EXPECT_EQ(ReadCardNo(), "");  // still hanging: refused at once
  EXPECT_EQ(texts(), QStringList{"读卡器没有响应,请检查设备！"});
  // Waits at most 50 times 50 ms, 2.5 seconds, well above the delay of 600 ms, so a device that
  // never recovers fails the test instead of blocking it.
  for (int i = 0; i < 50 && CardDeviceHung(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_FALSE(CardDeviceHung());
  // The delay is removed only after the late call has ended, so the final read shows that the
  // reader works again without being reloaded.
  fake.status("delay:Open", 0);
  fake.text("card", "5");
  EXPECT_EQ(ReadCardNo(), "5");
}

}  // namespace
}  // namespace jxc::test
