#pragma once
// A pseudo-terminal pair standing in for a serial line: the test keeps the
// master (close-on-exec, non-blocking), the program opens the slave by its
// path. The line is raw from the start, or it would echo what it receives
// and a fake meter would answer its own bytes.

#include <QString>

namespace testsupport {

class PtyPair {
 public:
  PtyPair();  // throws std::runtime_error when no pty can be made
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  int MasterFd() const { return master_; }
  QString SlavePath() const { return slavePath_; }
  // Closes the master: the program's end sees the line hang up.
  void CloseMaster();
  // Also keeps a slave descriptor of its own, so the master never reads EIO
  // while the program has the line closed; CloseMaster drops it too.
  bool MasterOpen() const { return master_ >= 0; }

 private:
  int master_ = -1;
  int slave_ = -1;
  QString slavePath_;
};

// Restores the line's cooked defaults (echo, CR/LF and XON/XOFF handling),
// so that a test can show that opening the port makes it raw.
bool MakeLineCooked(const QString& slavePath);

}  // namespace testsupport
