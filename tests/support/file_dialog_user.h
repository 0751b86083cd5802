#pragma once
// Works the next file dialog the program opens as a user does: Qt's own
// dialog, on the offscreen platform as on a screen. Set up before the
// command that opens the dialog; the dialog is then worked from the event
// loop it runs.

#include <QString>

namespace testsupport {

struct FileDialogAnswer {
  QString folder;  // where the user goes first
  int type = 0;    // the entry of "Files of type" he picks, from 0; -1 leaves it
  QString name;    // what he types into the name box before pressing Return
};

// The dialog that opens next is answered once it shows; a test fails when
// none shows within ten seconds, or when it is still open after Return
// (it is then cancelled, so the test goes on).
void AnswerNextFileDialog(const FileDialogAnswer& answer);

}  // namespace testsupport
