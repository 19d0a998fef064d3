#pragma once
// This program's default printer and paper: chosen in the printer set-up of the main
// window ("打印设置"), kept in Default.ini section "Printer" (keys "Name", "Paper",
// "Orientation") for the next start, and taken by every later printing that is not told
// a printer of its own. A stored printer that no longer exists counts as none, so the
// system's default printer is used then.
#include <QPrinterInfo>
#include <QString>

class QPrinter;
class QWidget;

namespace jxc {

// The printer later printing goes to: the stored one when it exists, else the system's
// default printer (null when there is none).
QPrinterInfo ProgramDefaultPrinter();
// The stored printer name, paper (a QPageSize key such as "A4") and orientation
// ("P" or "L"); empty texts when none is stored.
QString StoredPrinterName();
QString StoredPaper();
QString StoredOrientation();

// Gives printer the stored printer, paper and orientation (what is stored and exists).
void ApplyProgramPrinterDefaults(QPrinter& printer);
// Stores printer's name, paper and orientation; false with the reason when Default.ini
// could not be written.
bool StoreProgramPrinterDefaults(const QPrinter& printer, QString* error = nullptr);

// The printer set-up dialog: printer, paper and orientation, starting from the stored
// choice; OK stores it. True when the user chose OK.
bool RunPrinterSetup(QWidget* parent);

}  // namespace jxc
