#pragma once
// cStopRequest: the user's wish that a long piece of work (a load, a sieve, saving every changed
// photo) end at its next step, keeping what it has done. The window sets it from the events the
// work lets through; the work reads it between steps. UI thread only: no locking.

class cStopRequest {
 public:
  void Request() { requested_ = true; }
  void Clear() { requested_ = false; }
  bool Requested() const { return requested_; }

 private:
  bool requested_ = false;
};
