#pragma once
// How long and how many: the limits that keep slow, idle and excess clients cheap.
namespace server {

struct HttpLimits {
  // Connections open at once; beyond it the oldest idle keep-alive connection is closed
  // for the newcomer, or, with none idle, the newcomer is answered 503. 0: chosen from
  // the open-file limit.
  int maxConnections = 0;
  // A request's head must arrive whole within this, however it trickles in.
  int headerTimeoutMs = 10000;
  // After the head, a body must arrive at this many bytes a second at least (with
  // headerTimeoutMs of grace).
  int bodyMinBytesPerSecond = 4096;
  // An idle keep-alive connection is closed after this.
  int keepAliveTimeoutMs = 60000;
  // An answer whose bytes the client stops taking for this long is abandoned.
  int writeTimeoutMs = 5000;
  // On stop, answers already being sent get this long to finish; everything else is
  // closed at once.
  int shutdownGraceMs = 1000;
};

}  // namespace server
