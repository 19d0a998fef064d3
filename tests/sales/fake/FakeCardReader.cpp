// A stand-in for a card reader's vendor library, built once per model (FAKE_MODEL_...).
// It keeps the card's content in memory, records every call as "name(arg,...)" and lets
// the test set the status an entry returns, which clock address answers and how long an
// entry takes:
//   fake_reset()                       forget calls, statuses and card
//   fake_status("Open", 1)             Open returns 1 from now on
//   fake_text("card", "80216")         the card's content (id record, clock record)
//   fake_log()                         the calls, one a line
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// Answers the entry points of a card reader library from tables held in memory. FAKE_MODEL_ macros
// choose which entries are compiled, and C linkage keeps their names plain so that they can be
// looked up in the loaded library. A typical entry first appends its line to g_log, then takes its
// result from g_status through St, and moves card content through the "card" text in g_text; the
// YLE4442 entries use the byte array g_card instead. A test prepares statuses and texts through
// the fake_ entries before the calls and reads the log afterwards.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::recursive_mutex g_m;
// Holds two kinds of number under one key space: the result of an entry under its name, and its
// duration in milliseconds under "delay:" plus that name.
std::map<std::string, long> g_status;
std::map<std::string, std::string> g_text;
std::string g_log;

// Sleeps first if a delay is set, then returns the set status or the fallback. With "delay:Read"
// at 200 and no "Read" status, St("Read") takes 200 ms and returns 0. The lock is held through the
// sleep, so another thread that logs or reads the log waits as well.
long St(const char* name, long fallback = 0) {
  std::lock_guard<std::recursive_mutex> lk(g_m);
  auto d = g_status.find(std::string("delay:") + name);
  if (d != g_status.end()) std::this_thread::sleep_for(std::chrono::milliseconds(d->second));
  auto it = g_status.find(name);
  return it == g_status.end() ? fallback : it->second;
}

void Log(const std::string& line) {
  std::lock_guard<std::recursive_mutex> lk(g_m);
  g_log += line + "\n";
}

[[maybe_unused]] std::string I(long v) { return std::to_string(v); }
// A null pointer is logged as "", the same as an empty text. The DKQ models log integers alone,
// hence the maybe_unused.
[[maybe_unused]] std::string S(const char* s) { return std::string("\"") + (s ? s : "") + "\""; }

// A key that was not set reads as an empty text, because operator[] creates the entry.
std::string Text(const char* key) {
  std::lock_guard<std::recursive_mutex> lk(g_m);
  return g_text[key];
}
void SetText(const char* key, const std::string& v) {
  std::lock_guard<std::recursive_mutex> lk(g_m);
  g_text[key] = v;
}

}  // namespace

EXPORT void fake_reset() {
  std::lock_guard<std::recursive_mutex> lk(g_m);
  g_status.clear();
  g_text.clear();
  g_log.clear();
}
// The key is stored as given, so fake_status("delay:Open", 300) slows Open down by 300 ms and
// leaves its result alone. A second call for the same key replaces the value.
EXPORT void fake_status(const char* entry, long value) {
  std::lock_guard<std::recursive_mutex> lk(g_m);
  g_status[entry] = value;
}
EXPORT void fake_text(const char* key, const char* value) { SetText(key, value); }
EXPORT const char* fake_get_text(const char* key) {
  static std::string out;
  out = Text(key);
  return out.c_str();
}
// Copies the log under the lock into a static string, so lines logged later do not touch the text
// the caller holds. The pointer is good until the next fake_log call.
EXPORT const char* fake_log() {
  static std::string out;
  std::lock_guard<std::recursive_mutex> lk(g_m);
  out = g_log;
  return out.c_str();
}

// Defines an entry that exists so that looking up its name succeeds. A call returns 0 and, unlike
// the other entries, leaves no line in the log.
#define UNUSED_ENTRY(name) \
  EXPORT int name() { return 0; }

#if defined(FAKE_MODEL_HCE300) || defined(FAKE_MODEL_YLE300)
#ifdef FAKE_MODEL_HCE300
// Both models share the bodies below: P builds the exported name and PN the same prefix for the
// log. P(Open) becomes HCE300_Open and logs "HCE300_Open(1)" for port 1, while its status key is
// plain "Open" in both models.
#define P(name) HCE300_##name
#define PN "HCE300_"
#else
#define P(name) YLE300_##name
#define PN "YLE300_"
#endif
EXPORT int P(Open)(int port) {
  Log(PN "Open(" + I(port) + ")");
  return int(St("Open"));
}
EXPORT int P(SetTrack2Density)(int v) {
  Log(PN "SetTrack2Density(" + I(v) + ")");
  return 0;
}
EXPORT int P(SetRecordFormat)(int v) {
  Log(PN "SetRecordFormat(" + I(v) + ")");
  return 0;
}
EXPORT int P(SetShowDialog)(int v) {
  Log(PN "SetShowDialog(" + I(v) + ")");
  return 0;
}
// Fills exactly 23 bytes: a card text of "80216" gives five characters and 18 zeros. The buffer is
// filled even when the set status reports a failure.
EXPORT int P(Read)(int track, char* buf) {
  Log(PN "Read(" + I(track) + ")");
  std::strncpy(buf, Text("card").c_str(), 23);
  return int(St("Read"));
}
// The card takes the new text only on status 0, so a Read after a failed Write still gives the old
// content.
EXPORT int P(Write)(int track, const char* text) {
  Log(PN "Write(" + I(track) + "," + S(text) + ")");
  const long r = St("Write");
  if (r == 0) SetText("card", text);
  return int(r);
}
EXPORT int P(Close)() {
  Log(PN "Close()");
  return 0;
}
// The names from here on just have to be present. FAKE_OMIT_ONE_ENTRY leaves out GetRecordFormat,
// which gives a library in which the lookup of one name fails.
UNUSED_ENTRY(P(Reset))
UNUSED_ENTRY(P(GetLastStatus))
UNUSED_ENTRY(P(Break))
UNUSED_ENTRY(P(SetDeviceType))
UNUSED_ENTRY(P(GetDeviceType))
UNUSED_ENTRY(P(GetTrack2Density))
#ifndef FAKE_OMIT_ONE_ENTRY
UNUSED_ENTRY(P(GetRecordFormat))
#endif
#endif

#ifdef FAKE_MODEL_YLE4442
namespace {
// The memory card's image, addressed directly by the offsets of srd_4442 and swr_4442; offset plus
// length must stay within 256. It is separate from the "card" text, so fake_text does not change
// it.
unsigned char g_card[256];
// Two upper-case digits a byte, so 0A FF becomes "0AFF"; t has room for the two digits and the
// terminating zero.
std::string Hex(const unsigned char* b, int n) {
  std::string s;
  char t[3];
  for (int i = 0; i < n; ++i) {
    std::snprintf(t, sizeof t, "%02X", b[i]);
    s += t;
  }
  return s;
}
}  // namespace
// Results are 16-bit in the vendor's interface; the fake may return more bits than that.
EXPORT int auto_init(int port, long baud) {
  Log("auto_init(" + I(port) + "," + I(baud) + ")");
  // The fallback is 5 here, where the other entries of this model fall back to 0.
  return int(St("auto_init", 5));
}
EXPORT int get_status(int dev, int16_t* status) {
  Log("get_status(" + I(dev) + ")");
  *status = 1;
  return int(St("get_status"));
}
EXPORT int chk_4442(int dev) {
  Log("chk_4442(" + I(dev) + ")");
  return int(St("chk_4442"));
}
// The length counts the bytes produced, so the text must hold twice as many digits: "FF0A" with
// length 2 gives FF and 0A.
EXPORT int asc_hex(const char* hex, unsigned char* out, int len) {
  Log("asc_hex(" + S(hex) + "," + I(len) + ")");
  for (int i = 0; i < len; ++i) {
    // Zeroed for each pair, so that a pair sscanf cannot read gives 0 and not the byte before it.
    unsigned v = 0;
    std::sscanf(hex + 2 * i, "%2x", &v);
    out[i] = static_cast<unsigned char>(v);
  }
  return 0;
}
// The code is logged but not compared; a test makes the check fail by setting a status.
EXPORT int csc_4442(int dev, int len, unsigned char* code) {
  Log("csc_4442(" + I(dev) + "," + I(len) + "," + Hex(code, len) + ")");
  return int(St("csc_4442"));
}
EXPORT int srd_4442(int dev, int offset, int len, unsigned char* buf) {
  Log("srd_4442(" + I(dev) + "," + I(offset) + "," + I(len) + ")");
  std::memcpy(buf, g_card + offset, size_t(len));
  return int(St("srd_4442"));
}
EXPORT int swr_4442(int dev, int offset, int len, unsigned char* data) {
  Log("swr_4442(" + I(dev) + "," + I(offset) + "," + I(len) + "," + Hex(data, len) + ")");
  const long r = St("swr_4442");
  // Success is judged by the low 16 bits while the full number is returned: 0x10000 stores the
  // data, 0x10001 does not.
  if ((r & 0xFFFF) == 0) std::memcpy(g_card + offset, data, size_t(len));
  return int(r);
}
EXPORT int dv_beep(int dev, int t) {
  Log("dv_beep(" + I(dev) + "," + I(t) + ")");
  return 0;
}
EXPORT int ic_exit(int dev) {
  Log("ic_exit(" + I(dev) + ")");
  return 0;
}
UNUSED_ENTRY(prd_4442)
UNUSED_ENTRY(pwr_4442)
UNUSED_ENTRY(wsc_4442)
UNUSED_ENTRY(rsc_4442)
UNUSED_ENTRY(rsct_4442)
UNUSED_ENTRY(ic_init)
UNUSED_ENTRY(cmp_dvsc)
UNUSED_ENTRY(setsc_md)
UNUSED_ENTRY(srd_dvsc)
UNUSED_ENTRY(swr_dvsc)
UNUSED_ENTRY(turn_off)
UNUSED_ENTRY(turn_on)
UNUSED_ENTRY(auto_pull)
UNUSED_ENTRY(srd_ver)
UNUSED_ENTRY(hex_asc)
UNUSED_ENTRY(ic_encrypt)
UNUSED_ENTRY(ic_decrypt)
#endif

#ifdef FAKE_MODEL_MWRF32
EXPORT int rf_init(int port, long baud) {
  Log("rf_init(" + I(port) + "," + I(baud) + ")");
  return int(St("rf_init", 7));
}
EXPORT int rf_get_status(int dev, unsigned char* text) {
  Log("rf_get_status(" + I(dev) + ")");
  std::strcpy(reinterpret_cast<char*>(text), "RF V1.0");
  return int(St("rf_get_status"));
}
EXPORT int rf_load_key_hex(int dev, int mode, int sector, const char* key) {
  Log("rf_load_key_hex(" + I(dev) + "," + I(mode) + "," + I(sector) + "," + S(key) + ")");
  return int(St("rf_load_key_hex"));
}
EXPORT int rf_card(int dev, int mode, uint32_t* serial) {
  Log("rf_card(" + I(dev) + "," + I(mode) + ")");
  *serial = 0x12345678;
  return int(St("rf_card"));
}
EXPORT int rf_authentication(int dev, int mode, int sector) {
  Log("rf_authentication(" + I(dev) + "," + I(mode) + "," + I(sector) + ")");
  return int(St("rf_authentication"));
}
// The block's hex text comes back in upper case.
EXPORT int rf_read_hex(int dev, int block, char* text) {
  Log("rf_read_hex(" + I(dev) + "," + I(block) + ")");
  // Works on a copy, so fake_get_text("card") still shows the text in the case it was written.
  std::string t = Text("card");
  for (char& c : t)
    if (c >= 'a' && c <= 'f') c = char(c - 'a' + 'A');
  // Copies 32 characters, and a shorter text is filled up with zeros. A text of 32 or more arrives
  // without a terminating zero.
  std::strncpy(text, t.c_str(), 32);
  return int(St("rf_read_hex"));
}
EXPORT int rf_write_hex(int dev, int block, const char* text) {
  Log("rf_write_hex(" + I(dev) + "," + I(block) + "," + S(text) + ")");
  const long r = St("rf_write_hex");
  if (r == 0) SetText("card", text);
  return int(r);
}
EXPORT int rf_beep(int dev, int t) {
  Log("rf_beep(" + I(dev) + "," + I(t) + ")");
  return 0;
}
EXPORT int rf_exit(int dev) {
  Log("rf_exit(" + I(dev) + ")");
  return 0;
}
#endif

#if defined(FAKE_MODEL_DKQ116D) || defined(FAKE_MODEL_DKQA16D)
EXPORT int Syn_OpenPort(int port) {
  Log("Syn_OpenPort(" + I(port) + ")");
  return int(St("Syn_OpenPort"));
}
EXPORT int Syn_StartFindIDCard(int port, unsigned char*, int open) {
  Log("Syn_StartFindIDCard(" + I(port) + "," + I(open) + ")");
  return 0;
}
EXPORT int Syn_SelectIDCard(int port, unsigned char*, int open) {
  Log("Syn_SelectIDCard(" + I(port) + "," + I(open) + ")");
  return 0;
}
// The identity number sits at offset 148 of the 547-byte record.
EXPORT int Syn_ReadMsg(int port, int open, unsigned char* record) {
  Log("Syn_ReadMsg(" + I(port) + "," + I(open) + ")");
  // The filler makes a read outside the number's field show up as x characters. The 38 bytes of
  // the field are then cleared, so an 18-character text occupies 148 to 165 and zeros follow up to
  // 185.
  std::memset(record, 'x', 547);
  std::memset(record + 148, 0, 38);
  const std::string id = Text("card");
  std::memcpy(record + 148, id.data(), id.size() < 38 ? id.size() : 38);
  return int(St("Syn_ReadMsg"));
}
EXPORT int Syn_ClosePort(int port) {
  Log("Syn_ClosePort(" + I(port) + ")");
  return 0;
}
#ifdef FAKE_MODEL_DKQ116D
EXPORT int Syn_SendSound(int v) {
  Log("Syn_SendSound(" + I(v) + ")");
  return 0;
}
UNUSED_ENTRY(Syn_DelPhotoFile)
#else
EXPORT int Syn_FindReader() {
  Log("Syn_FindReader()");
  return int(St("Syn_FindReader", 1001));
}
// Defines a setter with one argument that logs its own name, taken from the macro argument, and
// returns 0.
#define SETTER1(name)            \
  EXPORT int name(int v) {       \
    Log(#name "(" + I(v) + ")"); \
    return 0;                    \
  }
SETTER1(Syn_SetSexType)
SETTER1(Syn_SetNationType)
SETTER1(Syn_SetBornType)
SETTER1(Syn_SetUserLifeBType)
EXPORT int Syn_SetUserLifeEType(int a, int b) {
  Log("Syn_SetUserLifeEType(" + I(a) + "," + I(b) + ")");
  return 0;
}
EXPORT int Syn_SetMaxRFByte(int port, int bytes, int open) {
  Log("Syn_SetMaxRFByte(" + I(port) + "," + I(bytes) + "," + I(open) + ")");
  return 0;
}
UNUSED_ENTRY(Syn_GetCOMBaud)
UNUSED_ENTRY(Syn_SetCOMBaud)
UNUSED_ENTRY(Syn_ResetSAM)
UNUSED_ENTRY(Syn_GetSAMStatus)
UNUSED_ENTRY(Syn_GetSAMID)
UNUSED_ENTRY(Syn_GetSAMIDToStr)
UNUSED_ENTRY(Syn_ReadBaseMsg)
UNUSED_ENTRY(Syn_ReadIINSNDN)
UNUSED_ENTRY(Syn_ReadIINSNDNToASCII)
UNUSED_ENTRY(Syn_ReadBaseMsgToFile)
UNUSED_ENTRY(Syn_ReadNewAppMsg)
UNUSED_ENTRY(Syn_GetBmp)
UNUSED_ENTRY(Syn_SetPhotoPath)
UNUSED_ENTRY(Syn_SetPhotoType)
UNUSED_ENTRY(Syn_SetPhotoName)
#endif
#endif

#ifdef FAKE_MODEL_JBC2900
EXPORT int Open_ComX(const char* name, int baud) {
  Log("Open_ComX(" + S(name) + "," + I(baud) + ")");
  return int(St("Open_ComX"));
}
// Only the address set as "answer" (default 0) answers.
EXPORT int SearchAR(int address) {
  Log("SearchAR(" + I(address) + ")");
  // The address is kept in the status table: after fake_status("answer", 3), SearchAR(3) returns 0
  // and SearchAR(0) returns 1.
  return address == St("answer", 0) ? 0 : 1;
}
EXPORT int SetMode(int address, int mode) {
  Log("SetMode(" + I(address) + "," + I(mode) + ")");
  return 0;
}
EXPORT int WriteCardIDRegister(int address, const char* card, const char* member, const char* pwd,
                               const char* kind, int n) {
  Log("WriteCardIDRegister(" + I(address) + "," + S(card) + "," + S(member) + "," + S(pwd) + "," +
      S(kind) + "," + I(n) + ")");
  return int(St("WriteCardIDRegister"));
}
EXPORT int StorageMode(int address, int mode) {
  Log("StorageMode(" + I(address) + "," + I(mode) + ")");
  return 0;
}
EXPORT int ReadRamOne(int address, char* record) {
  Log("ReadRamOne(" + I(address) + ")");
  // Copies up to 250 characters and fills the rest of the 250 bytes with zeros. An empty record is
  // therefore an empty text, not a failure status.
  std::strncpy(record, Text("card").c_str(), 250);
  return int(St("ReadRamOne"));
}
EXPORT int ClearRam(int address) {
  Log("ClearRam(" + I(address) + ")");
  // The record is dropped only if the clearing succeeds, so a test can check that a failed
  // ClearRam leaves it to be read again.
  const long r = St("ClearRam");
  if (r == 0) SetText("card", "");
  return int(r);
}
EXPORT int Close_ComX() {
  Log("Close_ComX()");
  return 0;
}
UNUSED_ENTRY(SetMasterCard)
UNUSED_ENTRY(ReadMasterCard)
#endif
