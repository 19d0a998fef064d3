#pragma once
// A condition of a WHERE clause with its bound values, and LIKE patterns on the server
// and on the client. Everything that comes from a user or from data reaches SQL as a bound
// value: a filter or a condition is an SqlCondition (text with "?" placeholders and its
// values).
#include <QChar>
#include <QString>
#include <QVariant>

namespace jxc {

// A condition of a WHERE clause with its bound values, in placeholder order.
struct SqlCondition {
  QString text;
  QVariantList values;

  bool isEmpty() const { return text.isEmpty(); }
  // "(a) and (b)"-style joining is left to the caller: this appends Joiner + Other.
  SqlCondition& append(const QString& joiner, const SqlCondition& other);
};

// Pattern text of a LIKE prefix: "%", "_" and the escape character itself are escaped
// with "\", so that the prefix matches only itself (used with " escape '\'").
QString LikeEscape(const QString& text);
// The clause that follows a LIKE whose pattern went through LikeEscape.
inline const QString kLikeEscapeClause = QStringLiteral(" escape '\\'");
// SQL LIKE on the client: "%" any run, "_" one character, without regard to case;
// with an escape character the next character is literal.
bool LikeMatch(const QString& value, const QString& pattern, QChar escape = QChar());

}  // namespace jxc
