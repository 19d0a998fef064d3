#pragma once
// What the goods search of a document grid does without its window: the goods named by
// code, barcode or initials, the search for its lines from the first line or on from the
// current one, and in stocktaking mode the counted quantity of the found line.
#include <QString>

#include "core/db/DataSet.h"

class QWidget;

namespace jxc {

class GoodsSearch {
 public:
  // Lines: the document's open line dataset (SPBM; SPSL in mode 1). Mode 0 plain, 1 with
  // the counted quantity.
  GoodsSearch(DataSet& lines, int mode, QWidget* owner = nullptr);

  DataSet& lines;
  const int mode;
  DataSet goods;  // the goods matching the code box
  QString code;   // the code box
  QString name;   // the goods name shown
  bool restart = true;
  // Mode 1: the count editor edits SPSL of the found line (after a hit, not after a miss).
  bool countBound = false;

  // Typing in the code box: no name, the next search from the first line.
  void codeEdited(const QString& text);

  enum class Lookup { Empty, NotFound, Cancelled, Found };
  // Leaving the code box with Text: the goods by BM, and when the user left the box also
  // by TM and initials (JP), several offered in the match list. NotFound empties the box;
  // Found puts the goods code into it and its name beside it, and in mode 1 searches from
  // the first line at once.
  Lookup lookUp(const QString& text, bool byUser);
  // The ellipsis: the goods picker in single choice; a chosen goods is looked up by code.
  Lookup chooseInPicker();

  enum class Result { NoCode, Hit, Miss };
  // 从开始处搜索 / 搜索下一处: the next line holding the goods. A miss from the first line
  // empties the box; a miss after a hit asks whether to start again.
  Result search();
  // Mode 1: the typed count into SPSL of the found line; false when nothing is bound.
  bool setCount(const QString& text);
  // The button's caption for the state.
  QString searchCaption() const;

 private:
  QWidget* m_owner;
};

}  // namespace jxc
