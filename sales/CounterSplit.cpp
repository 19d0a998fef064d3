#include "sales/CounterSplit.h"

#include "core/app/DataModuleUtils.h"
#include "core/app/DocNumbers.h"
#include "core/app/NumericFields.h"
#include "core/app/Rights.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/Database.h"
#include "documents/DocumentStore.h"
#include "documents/SplitDocument.h"

namespace jxc {

namespace {

const QString kTitle = QStringLiteral("提示：");
const QString kKind = QStringLiteral("CLD");

}  // namespace

CounterSplit::CounterSplit(Database& db, QObject* parent)
    : QObject(parent),
      header(&db),
      lines(&db),
      m_db(db),
      m_docStore(std::make_unique<DocumentStore>(db, DocumentTables::ForKind(kKind, false, false))),
      m_split(std::make_unique<SplitLines>(db, header, lines)) {
  m_split->setEditable([this] { return editable(); });
  connect(m_split.get(), &SplitLines::focusRequested, this, &CounterSplit::focusRequested);
  connect(m_split.get(), &SplitLines::changed, this, &CounterSplit::totalsChanged);
}

CounterSplit::~CounterSplit() = default;

void CounterSplit::setQuestions(DocumentQuestions* questions) {
  m_questions = questions;
  m_split->setQuestions(questions);
}

void CounterSplit::setOwner(QWidget* owner) {
  m_owner = owner;
  m_split->setOwner(owner);
}

void CounterSplit::setStore(const QString& code, const QString& name) {
  m_store = code;
  m_storeName = name;
}

bool CounterSplit::isAudited() const {
  return isOpen() && header.asString(QStringLiteral("SH")) == QLatin1String("T");
}

bool CounterSplit::hasPendingChanges() const {
  if (!isOpen() || isAudited()) return false;
  return HasPendingChanges(header) || HasPendingChanges(lines);
}

void CounterSplit::close() {
  header.close();
  lines.close();
  m_docId.clear();
  m_isNew = false;
  emit totalsChanged();
  emit stateChanged();
}

void CounterSplit::openLines(const QString& id) {
  lines.open(QStringLiteral("select * from CLD_MX where ID=:ID"),
             QVariantMap{{QStringLiteral("ID"), id}});
}

bool CounterSplit::load(const QString& rawId) {
  close();
  const QString id = rawId.trimmed();
  if (id.isEmpty() || CheckDocRight(kKind, QStringLiteral("See"))) return false;
  header.open(QStringLiteral("select * from CLD_ZB where ID=:ID"),
              QVariantMap{{QStringLiteral("ID"), id}});
  if (CheckOpenedDocRight(header, kKind, m_owner)) return false;
  m_docId = id;
  openLines(id);
  if (!m_wired) {
    m_wired = true;
    HookNumericSetText(lines, DecimalTextHandler());
    m_split->wire();
  }
  if (header.isEmpty()) {
    m_isNew = true;
    m_docDate = Pub_Today;
    header.append();
    header.setValue(QStringLiteral("ID"), id);
    header.setValue(QStringLiteral("ZDR"), Pub_CZYMC);
    header.setValue(QStringLiteral("CKBM"), m_store);
    header.setValue(QStringLiteral("CKMC"), m_storeName);
    header.setValue(QStringLiteral("JBRBM"), Pub_CZYBM);
    header.setValue(QStringLiteral("JBRMC"), Pub_CZYMC);
    header.setValue(QStringLiteral("ZY"), QString());
    header.setValue(QStringLiteral("BZ"), QString());
    header.setValue(QStringLiteral("SH"), QStringLiteral("F"));
    header.post();
  } else {
    m_isNew = false;
    m_docDate = header.asDateTime(QStringLiteral("RQ")).date();
    if (!m_docDate.isValid()) m_docDate = Pub_Today;
    if (!lines.isEmpty()) {
      lines.first();
      m_split->reconcile();
      if (lines.state() != DataSetState::Browse) lines.post();
    }
  }
  emit totalsChanged();
  emit stateChanged();
  return true;
}

QString CounterSplit::newDocument() {
  const QString id = NewDocNumber(kKind);
  if (!id.isEmpty()) load(id);
  return id;
}

bool CounterSplit::CheckZB() {
  if (!isOpen()) return false;
  if (!isAudited())
    header.setValue(QStringLiteral("RQ"),
                    QDateTime(m_docDate.isValid() ? m_docDate : Pub_Today, QTime(0, 0)));
  if (header.state() != DataSetState::Browse) header.post();
  if (isAudited()) return true;
  return m_split->checkHeader();
}

bool CounterSplit::CheckMX() { return isAudited() || m_split->checkLines(); }

bool CounterSplit::Save(bool silent) {
  if (!isOpen() || !CheckZB() || !CheckMX()) return false;
  QString error;
  if (!m_docStore->saveReported(header, lines, nullptr, m_isNew, silent, m_owner, &error))
    return false;
  m_isNew = false;
  emit stateChanged();
  return true;
}

bool CounterSplit::Pass(int mode) {
  const bool auditing = mode == 1;
  if (!isOpen() || isAudited() == auditing) return false;
  if (CheckDocRight(kKind, auditing ? QStringLiteral("OK") : QStringLiteral("Not OK")))
    return false;
  if (auditing && !Save(true)) return false;
  const QString id = m_docId;
  DocumentStore* store = m_docStore.get();
  // The state change is guarded by the stored row, so two windows never post one split
  // twice; what is posted is what is stored, read after the guard.
  auto guard = [store, id, auditing](Database& db) {
    if (auditing)
      store->markAudited(db, id, Pub_CZYMC);
    else
      store->markUnaudited(db, id, Pub_CZYMC);
  };
  const PostingResult r = RunPosting(
      m_db,
      SplitPostingFrame(id, header.asString(QStringLiteral("CKBM")), auditing ? 1 : -1, guard),
      true, m_owner);
  // The stored state, whatever the outcome.
  header.open(QStringLiteral("select * from CLD_ZB where ID=:ID"),
              QVariantMap{{QStringLiteral("ID"), id}});
  openLines(id);
  lines.first();
  m_splitGoods.clear();
  m_pieceGoods.clear();
  m_pieceBatch.clear();
  if (r.ok && auditing) {
    // The sale takes the first piece; an un-audit hands nothing back, its pieces having
    // gone back into the pack.
    m_splitGoods = header.asString(QStringLiteral("SPBM"));
    if (!lines.isEmpty()) {
      m_pieceGoods = lines.asString(QStringLiteral("SPBM"));
      m_pieceBatch = lines.asString(QStringLiteral("PH"));
    }
  }
  emit totalsChanged();
  emit stateChanged();
  return r.ok;
}

bool CounterSplit::remove() {
  if (!isOpen() || CheckDocRight(kKind, QStringLiteral("Delete"))) return false;
  if (!m_docStore->removeReported(m_docId, isAudited(), m_questions, m_owner)) return false;
  close();
  return true;
}

}  // namespace jxc
