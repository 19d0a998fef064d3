#pragma once
// Loading of the option values after every login, change of account set, options
// dialog, restore or upgrade: "Public" keys of Default.ini, the option row GG_XTBL, the
// operator's default customer and the decimals of GG_TB_XS.
#include <QString>
#include <QVariant>

namespace jxc {

// Fills the option values of the login state; may set Pub_MustQuit when the account set
// was upgraded by a newer program. Expects MainConnection open and Pub_CZYBM set.
void LoadSystemSettings();

// True when the account set's SoftVersion says a newer program upgraded it: it contains
// "Ver" and is greater, as text, than Pub_SoftVersion.
bool IsNewerSoftVersion(const QString& softVersion);

// A 'T'/'F' flag column read as a boolean ('T', 'Y' or '1' first: true).
bool FlagValue(const QVariant& v);

// The installation settings of section "Install" of Default.ini, read at start-up before
// the skin is applied: "SkinIndex" gives Pub_SkinIndex (1-based number of the skin, 0 for
// the first; a number beyond the skins also shows the first) and "TitlePicture" gives
// Pub_TitlePicture (0 to 3: the title pictures of the counter windows, 3 hides their title
// panel). Missing keys, text and values out of range give 0.
void LoadInstallSettings();

// The updater program configured for this installation ("Install"/"Updater" of
// Default.ini, relative to the program's folder or absolute); empty when none is
// configured or the file is missing. The build carries no updater of its own.
QString ConfiguredUpdater();
// Starts the configured updater (argument list, no shell); false when there is none.
bool StartUpdater();
bool StartUpdater(const QString& program);

}  // namespace jxc
