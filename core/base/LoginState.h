#pragma once
// Process-wide login state. The values keep the names the rest of the system uses for
// them; every writer and reader goes through these same variables, on the UI thread.
#include <QDate>
#include <QString>

namespace jxc {

class IniFile;

inline const QString Pub_SoftTitle = QStringLiteral("进销存管理系统");
inline const QString Pub_SoftVersion = QStringLiteral("Ver20.0913");

inline IniFile* Pub_DefaultIni = nullptr;
inline IniFile* Pub_PrintFormatIni = nullptr;

inline bool Pub_MustQuit = false;
inline int Pub_SkinIndex = 0;
inline int Pub_TitlePicture = 0;

// Account set.
inline QString Pub_ZTMC;
inline QString Pub_DBName;
inline int Pub_DBType = 0;  // 0 file account set (SQLite), 1 SQL Server
inline QString Pub_DocNoSuffix;
inline QString Pub_HostName;
inline QString Pub_HostIP = QStringLiteral("0.0.0.0");
inline QDate Pub_Today;
inline QString Pub_ServiceURL;

// Operator.
inline QString Pub_CZYBM;
inline QString Pub_CZYMC;
inline QString Pub_DLMC;
inline QString Pub_Password;
inline QString Pub_QX_CD;
inline QString Pub_QX_DJ;
inline QString Pub_QX_CK;
inline QString Pub_QX_QT;
inline bool Pub_HideCost = false;
inline QString Pub_MRCK;

// Account-set options.
inline QString Pub_DWMC;
inline QString Pub_DWJC;
inline QString Pub_DEFAULT_GHS;
inline QString Pub_DEFAULT_KH;
inline bool Pub_ALLOW_FKC = false;
inline bool Pub_TS_Auto = false;
inline bool Pub_BJ_AUTO = false;
inline int Pub_BJ_DATE = 0;
inline double Pub_JF = 1;
inline double Pub_QCDZ_BL = 100;

// Settings of this computer (Default.ini, section Public).
inline QString Pub_SRF;
inline QString Pub_JSFS;
inline int Pub_FS = 0;
inline QString Pub_QXFS;
inline QString Pub_QXBTL = QStringLiteral("9600");
inline QString Pub_QXSTR;
inline QString Pub_GXType;
inline QString Pub_GXPort;
inline QString Pub_DzcPort;
inline QString Pub_DzcBtl = QStringLiteral("9600");
inline QString Pub_CardType;
inline QString Pub_CardPort;
inline int Pub_JD = 2;
inline QString Pub_MoneySign = QStringLiteral("￥");
inline QString Pub_SeparatorL = QStringLiteral("[");
inline QString Pub_SeparatorR = QStringLiteral("]");
inline bool Pub_Allow_Beep = false;

// Decimals of quantities, prices and discounts (GG_TB_XS).
inline int Pub_SL_XSW = 0;
inline int Pub_DJ_XSW = 0;
inline int Pub_ZK_XSW = 0;

inline bool isAdmin() {
  return Pub_DLMC.compare(QStringLiteral("admin"), Qt::CaseInsensitive) == 0;
}

}  // namespace jxc
