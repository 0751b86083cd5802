/*
 * Answers the next file dialog by polling the active modal widget every 10 ms from the event loop,
 * then working Qt's own dialog through its file-type combo and name edit with simulated keys. The
 * poll timer is parented to the application and stops and deletes itself on its last tick, whether
 * it found a visible QFileDialog or waited ten seconds without one. Because the tick runs inside
 * the dialog's own modal loop, Work's Return ends that loop and hands control back to the code
 * that opened the dialog.
 */
#include "tests/support/file_dialog_user.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <memory>

namespace testsupport {
namespace {

void Work(QFileDialog& dialog, const FileDialogAnswer& answer) {
  auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  // Both children are found by Qt's internal object names; when either is absent the dialog is
  // rejected, so its modal loop still ends and the test can go on.
  if (types == nullptr || name == nullptr) {
    ADD_FAILURE() << "the file dialog is not Qt's own";
    dialog.reject();
    return;
  }
  dialog.setDirectory(answer.folder);
  // The type is picked with the keyboard, as from the list: each step down
  // is a choice the dialog hears of.
  if (answer.type >= 0) {
    // Focus goes to the combo first so the key clicks reach it, and the two loops step one entry
    // at a time in whichever direction reaches answer.type.
    types->setFocus();
    while (types->currentIndex() > answer.type) QTest::keyClick(types, Qt::Key_Up);
    while (types->currentIndex() < answer.type) QTest::keyClick(types, Qt::Key_Down);
  }
  name->setFocus();
  QTest::keyClicks(name, answer.name);
  QTest::keyClick(name, Qt::Key_Return);
  if (dialog.isVisible()) {
    ADD_FAILURE() << "the file dialog is still open after Return";
    dialog.reject();
  }
}

}  // namespace

void AnswerNextFileDialog(const FileDialogAnswer& answer) {
  auto* poll = new QTimer(qApp);
  const auto waited = std::make_shared<QElapsedTimer>();
  waited->start();
  QObject::connect(poll, &QTimer::timeout, poll, [poll, waited, answer] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    const bool shown = dialog != nullptr && dialog->isVisible();
    // Keeps polling while nothing is shown and less than 10000 ms have passed; past that, the same
    // tick reports the failure.
    if (!shown && waited->elapsed() < 10000) return;
    poll->stop();
    poll->deleteLater();
    if (shown)
      Work(*dialog, answer);
    else
      ADD_FAILURE() << "no file dialog opened";
  });
  poll->start(10);
}

}  // namespace testsupport
