#pragma once
// The queries of the reference-document picker (TFormCX_CKDJ): the audited documents of a
// header table within a date range, optionally of one partner, or the documents whose
// number starts with a text. Dates are bound as stored text (core/text/DateText.h).
#include <QDate>
#include <QString>
#include <QVariantMap>

namespace jxc {

struct DocumentQuery {
  QString sql;  // empty when the table name is no plain SQL name
  QVariantMap args;
};

// "select * from TABLE where RQ between :rq1 and :rq2 and SH='T'" (whole days), with
// "and DWBM=:dwbm" when Partner is given, ordered by RQ and ID.
DocumentQuery AuditedDocumentsQuery(const QString& table, const QDate& from, const QDate& to,
                                    const QString& partner);
// "select * from TABLE where ID like :id" with the number's start and "%".
DocumentQuery DocumentsByNumberQuery(const QString& table, const QString& idStart);

}  // namespace jxc
