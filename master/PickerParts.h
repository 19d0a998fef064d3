#pragma once
// Pieces the master-data lists and pickers are built from: the page state with its
// Default.ini setting, the paging footer, the navigator bar over a dataset and the key
// preview of a picker window.
#include <QComboBox>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "core/ui/HotKeys.h"
#include "master/PagedQuery.h"

class QBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc {

class DataGrid;
class DataSet;

// Page state of a paging window (page size 0 = no paging).
struct PageState {
  int pageSize = 0;
  int page = 1;
  int pageCount = 0;
  int recordCount = 0;
};

// How to read page Target from the page shown now, whose rows span the keys First to Last
// (empty when nothing is shown): the next page after Last, the prior one before First, the
// last page from elsewhere backwards from the end (as many rows as the count leaves it),
// page 1 and any other page by the scan.
PageSeek SeekForPage(const PageState& now, const QString& first, const QString& last, int target);
// The smallest and greatest Key of the rows of Query (both empty when it has none).
void PageKeyRange(const DataSet& query, const QString& key, QString& first, QString& last);

// PageSize of the window's section in Default.ini (0 when missing or not a number), and
// writing it back.
int ReadPageSize(const QString& formName);
void WritePageSize(const QString& formName, int pageSize);

// "每页显示行数：" with the page-size box, the four page buttons and the page label.
class TPagingFooter : public QWidget {
  Q_OBJECT

 public:
  explicit TPagingFooter(QWidget* parent = nullptr);

  QLineEdit* Edit_PageSize;
  QPushButton* btFirstPage;
  QPushButton* btPriorPage;
  QPushButton* btNextPage;
  QPushButton* btLastPage;
  QLabel* Label_Page;

  // Shows the state: label text and button states.
  void show(const PageState& s);
  // The typed page size (text that is no integer counts as 0).
  int typedPageSize() const;

 signals:
  // A page button asks for this page.
  void pageRequested(int page);
  // The page-size box was left with a new value.
  void pageSizeEdited(int pageSize);

 private:
  PageState m_state;
};

// The filter and paging controls every paged list shares: choosing another filter item
// clears the filter text; typing reloads page 1 while the list is not paged (page size
// 0); the footer's buttons ask for their page and a new page size reloads page 1.
// Reload(page) loads that page; the filter and page state belong to the window's logic.
void WireListFilterAndPaging(QObject* context, QComboBox* filterItems, QLineEdit* filterText,
                             TPagingFooter* footer, QString& filterItem, QString& filterValue,
                             PageState& pages, std::function<void(int page)> reload);

// First, prior, next, last, insert and delete over a dataset; insert appends a row and
// delete removes the current one, both through the dataset's row hooks.
class TNavigatorBar : public QWidget {
  Q_OBJECT

 public:
  explicit TNavigatorBar(QWidget* parent = nullptr);
  void setDataSet(DataSet* ds) { m_ds = ds; }
  // The grid over the dataset: a row added through the bar gets the focus in its Field cell.
  void setGrid(DataGrid* grid, const QString& field);

  QPushButton* btFirst;
  QPushButton* btPrior;
  QPushButton* btNext;
  QPushButton* btLast;
  QPushButton* btInsert;
  QPushButton* btDelete;

  // The actions, also used by the grid keys (Insert, Ctrl+Delete).
  void insertRow();
  void deleteRow();

 private:
  void run(const std::function<void(DataSet&)>& action);
  QPointer<DataSet> m_ds;
  QPointer<DataGrid> m_grid;
  QString m_gridField;
};

// The key preview of a picker: the windows' one key filter.
class PickerKeyFilter : public WindowKeyFilter {
  Q_OBJECT

 public:
  using WindowKeyFilter::WindowKeyFilter;
};

// A push button named Name with the (UTF-8) Text, never a default button, added to Layout.
QPushButton* AddPickerButton(QWidget* parent, QBoxLayout* layout, const char* name,
                             const char* text);

// The body of a read-only choice list: the grid DBGrid1 above a row with the hint label
// Panel_Hint and the button "选中(&O)" (btOK, never a default button); Width x Height,
// centred over the main window.
struct ChoiceListParts {
  DataGrid* grid;
  QLabel* hint;
  QPushButton* ok;
};
ChoiceListParts LayOutChoiceList(QWidget* dialog, const QString& hintText, int width, int height);

// The pixel width of a list column Chars characters wide (at most 24 are counted).
int PickerColumnPixels(int chars);

// The list keys every picker window shares after its own: in the filter box Filter, Up
// and Down move the cursor of Query (then the focus goes to FocusAfterMove when given) and
// Enter reads page 1 when paging (FirstPage), chooses when a filter is typed (Choose) or
// goes on to the next control; elsewhere, outside Grid and the push buttons, Enter goes on
// to the next control.
struct PickerListKeys {
  QWidget* window;
  QLineEdit* filter;
  QWidget* grid;
  DataSet* query;
  bool paging;
  std::function<void()> firstPage;
  std::function<void()> choose;
  QWidget* focusAfterMove = nullptr;
};
// True when the key pressed in W was taken.
bool HandlePickerListKey(const PickerListKeys& keys, QWidget* w, QKeyEvent* k);

// Moves the dialog over the centre of the main window (or the screen).
void CentreOnMainWindow(QWidget* dialog);

// Runs Action and shows a database error as a warning instead of letting it escape.
bool RunReported(QWidget* owner, const std::function<void()>& action);

}  // namespace jxc
