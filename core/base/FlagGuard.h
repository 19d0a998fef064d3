#pragma once
// A switch that is turned for a stretch of work and turned back however the work ends: a
// rule held off while lines are filled or recalculated, a "busy" or "loading" mark while a
// window refills itself. Written by hand as "flag = false; ...; flag = true;", an exception
// (a database error) between the two lines would leave the rule off for good; the guard
// turns it back when it goes out of scope, and restore() turns it back at a point of the
// caller's choosing on the normal path.
namespace jxc {

class FlagGuard {
 public:
  // Sets flag to during; the guard sets it to !during again.
  FlagGuard(bool& flag, bool during) : FlagGuard(flag, during, !during) {}
  // Sets flag to during; the guard sets it to after (the value it had, where the stretch
  // may run inside another one that holds the same rule off).
  FlagGuard(bool& flag, bool during, bool after) : m_flag(&flag), m_after(after) { flag = during; }
  ~FlagGuard() { restore(); }
  FlagGuard(const FlagGuard&) = delete;
  FlagGuard& operator=(const FlagGuard&) = delete;

  // Turns the flag back now; the guard then does nothing more.
  void restore() {
    if (m_flag) *m_flag = m_after;
    m_flag = nullptr;
  }

 private:
  bool* m_flag;
  bool m_after;
};

}  // namespace jxc
