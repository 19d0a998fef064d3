/*
 * Sends queued gateway requests one at a time and reports through signals. Both send() and
 * request() fill the queue and call next(), which hands the first entry to start(); the reply's
 * finished handler either ends the run or calls next() again. A non-null m_reply marks the object
 * as busy, and one timer limits each request.
 */
#include "sales/SmsSender.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace jxc {

namespace {

// The reason of a failed request, in the system's words and without the address (which
// carries the account's password).
QString FailureReason(QNetworkReply* reply, bool timedOut, int timeoutMs) {
  // Tested first because a time-out aborts the reply, which then carries only a cancelled error.
  // 1500 ms is shown as 1.5 seconds.
  if (timedOut) return QStringLiteral("网关在%1秒内没有应答").arg(timeoutMs / 1000.0);
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  switch (reply->error()) {
    case QNetworkReply::ConnectionRefusedError:
      return QStringLiteral("网关拒绝连接");
    case QNetworkReply::HostNotFoundError:
      return QStringLiteral("找不到网关主机");
    case QNetworkReply::RemoteHostClosedError:
      return QStringLiteral("网关关闭了连接");
    default:
      break;
  }
  // The status is 0 when no HTTP response arrived, and then the Qt error number is shown.
  if (status) return QStringLiteral("网关应答HTTP %1").arg(status);
  return QStringLiteral("网络错误（%1）").arg(int(reply->error()));
}

}  // namespace

SmsSender::SmsSender(QObject* parent)
    : QObject(parent), m_net(new QNetworkAccessManager(this)), m_timer(new QTimer(this)) {
  m_timer->setSingleShot(true);
  connect(m_timer, &QTimer::timeout, this, [this] {
    if (!m_reply) return;
    // Must be set before abort(), which emits finished() at once and so runs the handler in
    // start() that reads the flag.
    m_timedOut = true;
    m_reply->abort();
  });
}

SmsSender::~SmsSender() {
  if (m_reply) {
    // Disconnected first, because abort() would otherwise run the finished handler and emit
    // signals during destruction.
    m_reply->disconnect(this);
    m_reply->abort();
  }
}

bool SmsSender::send(const QStringList& numbers, const QString& content, const QString& sendTime) {
  if (busy() || numbers.isEmpty()) return false;
  m_single = false;
  // The provider type is kept for the whole send, so all its answers are parsed the same way.
  m_type = SmsState().providerType;
  m_queue = SmsSendRequests(SmsState(), numbers, content, sendTime);
  m_batch = 0;
  next();
  return true;
}

bool SmsSender::request(const QString& url, bool post) {
  if (busy()) return false;
  m_single = true;
  m_queue = {SmsRequest{url, post, 0}};
  next();
  return true;
}

void SmsSender::next() {
  if (m_queue.isEmpty()) {
    emit finished(true);
    return;
  }
  ++m_batch;
  start(m_queue.takeFirst());
}

void SmsSender::start(const SmsRequest& r) {
  // The URL is taken as already percent-encoded, so it is not encoded a second time.
  QNetworkRequest req(QUrl::fromEncoded(r.url.toLatin1()));
  req.setHeader(QNetworkRequest::ContentTypeHeader,
                QStringLiteral("application/x-www-form-urlencoded"));
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                   QNetworkRequest::NoLessSafeRedirectPolicy);
  m_timedOut = false;
  // A POST has an empty body; its parameters travel in the URL.
  m_reply = r.post ? m_net->post(req, QByteArray()) : m_net->get(req);
  const int count = r.count;
  connect(m_reply, &QNetworkReply::finished, this, [this, count] {
    QNetworkReply* reply = m_reply;
    m_timer->stop();
    // Cleared before any signal goes out, so busy() is already false in a slot of answered() or
    // finished(), which may start the next request.
    m_reply = nullptr;
    if (!reply) return;
    reply->deleteLater();
    QString answer;
    if (reply->error() != QNetworkReply::NoError || m_timedOut) {
      emit failed(QStringLiteral("提交数据失败！原因：") +
                  FailureReason(reply, m_timedOut, SmsState().timeoutMs));
    } else {
      answer = QString::fromUtf8(reply->readAll()).trimmed();
    }
    // A single request ends here, with an empty answer if it failed.
    if (m_single) {
      emit answered(answer);
      return;
    }
    const SmsBatchResult r = ParseSmsAnswer(m_type, answer, m_batch, count);
    // For type 1 an empty answer ends the send without batchDone(); for type 0 it goes on as a
    // parsed batch result.
    if (answer.isEmpty() && m_type == 1) {
      m_queue.clear();
      emit finished(false);
      return;
    }
    emit batchDone(m_batch, r.accepted, r.message);
    if (!r.accepted) {
      // The first refused batch drops the rest of the queue.
      m_queue.clear();
      emit finished(false);
      return;
    }
    next();
  });
  m_timer->start(SmsState().timeoutMs);
}

}  // namespace jxc
