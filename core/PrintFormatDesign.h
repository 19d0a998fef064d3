#pragma once
// Opening the designer of a print format, shared by the print-format windows.
#include <QString>

class QWidget;

namespace jxc {

// Opens the designer of the format FileName of FullName (see ResolveFormatForDesign):
// report templates in the report designer, other files (receipt formats, documents only)
// in the receipt format designer. An installed format is saved into the custom folder; an
// empty name starts a new, empty report format there and, once it is saved, puts its
// name into *newFileName. A missing file shows FullName + "格式文件(" + file + ")不存在！".
// True when the designer opened.
bool DesignPrintFormatFile(QWidget* parent, const QString& kind, const QString& fullName,
                           const QString& fileName, QString* newFileName = nullptr);

}  // namespace jxc
