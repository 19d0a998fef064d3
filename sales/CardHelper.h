#pragma once
// Member-card readers. The model and port come from the login state (Pub_CardType,
// Pub_CardPort: "Public"/"CardType" and "CardPort" of Default.ini); each model is driven
// through its vendor's shared library, loaded on first use of the model and kept loaded
// for the rest of the run.
//
// Callers need just two routines:
//
//   const QString no = ReadCardNo();   // "" = nothing read (the reason was shown)
//   WriteCardNo(cardNo, memberCode);   // tells "写卡成功！" / "写卡失败！" itself
//
// Both open the reader, work and close it again; every failure is told in a message box
// in the system's words and no exception leaves them. Without a configured reader (empty
// model or port, a model not in the list) they fail silently, so a caller can always try
// a read (the card entry dialog does at show). For the card time clock (JBC2900) the text
// read is the member code stored in the clock's record, not a card number: callers test
// IsClockCardReader().
//
// Every library call runs on a worker thread and is given up after CardCallTimeoutMs()
// (a device that hangs is then told as "读卡器没有响应,请检查设备！" and not used again
// until its call returns), so a reader never freezes the counter.
//
// Library files: section "CardReader" of Default.ini, key = the model name ("HCE300",
// "YLE300", "YLE4442", "URF-R330", "DKQ-116D", "DKQ-A16D", "JBC2900"), a file name
// relative to the program's folder or absolute; CardLibraryFile gives the default per
// model. A library that cannot be loaded, or lacks any entry point of its interface,
// gives "打开读卡器接口(<interface file>)失败！" and the reader is not used.
//
// The 4442 card security code (6 hex digits, default "ffffff") and the Mifare transport
// key (12 hex digits, default twelve "f") are protected settings: keys "IC4442Code" and
// "MifareKey" of section "CardReader", kept in the protected secret form
// (SetCardReaderSecret writes one).
#include <QString>
#include <QStringList>

namespace jxc {

// True when the reader was NOT opened (a message was shown, except for an empty port or
// model). Removes a leading "COM" from Pub_CardPort; the DKQ-A16D open puts the port its
// library found there.
bool OpenCardReader();
// The card number read, or "" on any failure (the reader is closed afterwards).
QString ReadCardNo();
// Writes CardNo to a card and tells the result; MemberCode is used by the JBC2900 only.
// A number the card cannot hold whole (4442: more than 15 characters; Mifare: anything
// but hex digits 0-9/A-E, or more than 31 of them) is refused before the reader is opened.
void WriteCardNo(const QString& cardNo, const QString& memberCode);
// Closes the reader of the configured model.
void CloseCardReader();

// The seven model names, as the options dialog offers them.
QStringList CardReaderModels();
// Pub_CardType is one of the models and Pub_CardPort is not empty.
bool IsCardReaderConfigured();
// The configured model is the card time clock (a read gives a member code).
bool IsClockCardReader();

// The library file of a model: the Default.ini setting or the model's default name,
// resolved against the program's folder.
QString CardLibraryFile(const QString& model);
QString DefaultCardLibraryName(const QString& model);
// Writes key "IC4442Code" or "MifareKey" of section "CardReader" in protected form.
bool SetCardReaderSecret(const QString& key, const QString& plain);

// Time-out of one library call (default 10000 ms).
int CardCallTimeoutMs();
void SetCardCallTimeoutMs(int ms);

}  // namespace jxc
