#pragma once
// The program's folder: where Default.ini, PrintFormat.ini, data/ and the other shipped
// folders live. It is the executable's folder; when that one is not writable (an
// installed copy) it is the user's data folder "~/.local/share/jxc/" (one folder for
// both programs, so they keep sharing their settings), filled with the shipped files.
#include <QString>

namespace jxc {

// The program's folder with a trailing "/". Decided once per process.
QString ProgramFolder();

// A file or folder below the program's folder; "\" counts as a separator
// ("data\\zt.mdb" -> ProgramFolder() + "data/zt.mdb"). An absolute path stays as it is.
QString ProgramPath(const QString& relative);

// Makes ProgramFolder() answer Path from now on (tests); an empty path undoes it.
void SetProgramFolderForTests(const QString& path);

// The user's folder used for an installed copy, with a trailing "/".
QString UserProgramFolder();

// True when a file can be created in Dir.
bool IsFolderWritable(const QString& dir);

// Copies the shipped files (folders data, DATA, ShareDATA, Navigator, Sound,
// PrintFormatDJ, PrintFormatBB and the *.ini files) from FromDir to ToDir. Files that
// already exist in ToDir are never overwritten. Returns the number of files copied, or
// -1 when a file could not be copied (the others are still copied).
int CopyShippedFiles(const QString& fromDir, const QString& toDir);

// Opens Pub_DefaultIni and Pub_PrintFormatIni on "Default.ini" and "PrintFormat.ini" in
// the program's folder (replacing any open ones).
void OpenSettingsFiles();
// Frees Pub_DefaultIni (at exit, before a restore, after a failed login).
void CloseDefaultIni();
// Frees both settings files.
void CloseSettingsFiles();

}  // namespace jxc
