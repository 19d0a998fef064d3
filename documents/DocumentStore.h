#pragma once
// The stored side of a document kind with a header table <KIND>_ZB, a line table
// <KIND>_MX and (for partner documents) payment lines <KIND>_JS: save in one transaction,
// the guarded audit state changes, and delete. Shared by the sales documents and the
// stock documents.
//
// Guards: a save refuses when the stored header is audited while the window still shows
// it unaudited (another window audited it meanwhile), so the lines an audit posted are
// never replaced; on an audited document the save writes only the summary and the memo.
// The audit's change "update <ZB> set SH='T', SHR=? where ID=? and <not audited>" (SH 'F',
// NULL or empty: SqlDialect::unaudited) must hit one row, so two windows auditing one
// document post once; the un-audit's change tests the stored row in the same way.
#include <QString>
#include <functional>

class QWidget;

namespace jxc {

class Database;
class DataSet;
class DocumentQuestions;

struct DocumentTables {
  QString kind;      // "XSD"
  QString header;    // "XSD_ZB"
  QString lines;     // "XSD_MX"
  QString payments;  // "XSD_JS"; empty for kinds without payment lines
  // Partner documents un-audit only while nothing else settled them (EJS = XJS at the cent).
  bool partnerDocument = true;
  // The kind the serials of new numbers are recorded under ("": Kind).
  QString numberKind;

  static DocumentTables ForKind(const QString& kind, bool withPayments = true,
                                bool partnerDocument = true);
};

enum class SaveOutcome { Saved, Refused, Failed };

struct SaveResult {
  SaveOutcome outcome = SaveOutcome::Failed;
  QString error;  // the reason of a failure (shown after "保存失败！原因：")
  bool ok() const { return outcome == SaveOutcome::Saved; }
};

class DocumentStore {
 public:
  DocumentStore(Database& db, DocumentTables tables);

  const DocumentTables& tables() const { return m_tables; }
  Database& database() const { return m_db; }

  // Writes the document whose header row is current in Header: the header, then all its
  // lines and payment lines (the stored ones are replaced, so renumbered lines never clash
  // on their keys), in one transaction. A new document's number is checked free inside
  // the transaction (CheckDocNumberFree shows its own message: Refused) and its serial
  // recorded after the commit. Nothing is shown for a failure; every change stays pending.
  SaveResult save(DataSet& header, DataSet& lines, DataSet* payments, bool isNew,
                  QWidget* owner = nullptr);

  // save() with its messages: "保存失败！原因：…" (the reason also in *Error), and
  // "保存成功！" unless Silent. True when saved.
  bool saveReported(DataSet& header, DataSet& lines, DataSet* payments, bool isNew, bool silent,
                    QWidget* owner, QString* error);

  // The stored SH of the document ("" when it is not stored).
  QString storedState(const QString& id) const;
  // Whether a receipt or payment settles the stored document now (its stored EJS differs
  // from XJS at the cent). The un-audit asks the stored row, not the window's copy, which
  // may be older than a settlement made or taken back meanwhile.
  bool storedSettled(const QString& id) const;

  // Inside the posting transaction: the guarded state changes; DbError with the reason
  // when the stored header is not in the expected state.
  void markAudited(Database& db, const QString& id, const QString& auditor) const;
  void markUnaudited(Database& db, const QString& id, const QString& auditor) const;

  // Deletes header, payment lines and lines in one transaction, the header only while it is
  // stored unaudited; false with the reason when it is audited ("该单已审核通过，不能删除！")
  // or a statement failed.
  bool remove(const QString& id, QString* error) const;
  // 删除 of a window: "该单已审核通过，不能删除！" for an audited one (ShownAudited, or as
  // stored), the question "您确信要删除该单吗?" (titled QuestionTitle) put to Questions, then
  // remove() with "删除失败！原因：…", or Removed and "删除成功！". True when deleted.
  bool removeReported(const QString& id, bool shownAudited, DocumentQuestions* questions,
                      QWidget* owner, const QString& questionTitle = QStringLiteral("提示："),
                      const std::function<void()>& removed = {}) const;

  static const QString& AuditedText();  // "该单已审核通过，不能删除！"
  static const QString& SettledText();  // "该单已有其它相关结算记录，不能取消审核！"

 private:
  void writeRows(Database& db, const QString& table, const QString& id, const DataSet& rows) const;

  Database& m_db;
  DocumentTables m_tables;
};

}  // namespace jxc
