#pragma once
// The gateway requests of an SMS send, one batch after the other on Qt Network with a
// time-out, reporting through signals.
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "sales/Sms.h"

class QNetworkAccessManager;
class QTimer;

namespace jxc {

// Sends the batches one after the other without blocking; a failed request yields an
// empty answer and "提交数据失败！原因：" + the reason (never the address).
class SmsSender : public QObject {
  Q_OBJECT

 public:
  explicit SmsSender(QObject* parent = nullptr);
  ~SmsSender() override;
  // Starts a send with the state's settings; false (nothing started) while one runs or
  // when there is nothing to send.
  bool send(const QStringList& numbers, const QString& content, const QString& sendTime = {});
  // A single request (queries of the account): the answer arrives through answered().
  bool request(const QString& url, bool post);
  bool busy() const { return m_reply != nullptr; }

 signals:
  // A batch answered (Accepted) or refused / failed, with its message.
  void batchDone(int batch, bool accepted, const QString& message);
  void failed(const QString& message);  // "提交数据失败！原因：..."
  void finished(bool allAccepted);
  void answered(const QString& answer);

 private:
  void next();
  void start(const SmsRequest& r);
  void done();

  QNetworkAccessManager* m_net;
  QTimer* m_timer;
  QList<SmsRequest> m_queue;
  QPointer<QNetworkReply> m_reply;
  int m_batch = 0;
  int m_type = 0;
  bool m_single = false;
  bool m_timedOut = false;
};

}  // namespace jxc
