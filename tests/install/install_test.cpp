// `cmake --install` into a fresh prefix, as a user installs the program:
// the program, the device rule, the menu entry and its icon, where a Debian
// desktop looks for them, and nothing else.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

QString RunTool(const QString& program, const QStringList& arguments, int* exitCode) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  if (!process.waitForFinished(60000)) {
    *exitCode = -1;
    return process.errorString();
  }
  *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return QString::fromLocal8Bit(process.readAll());
}

// The keys of a desktop entry's main group.
QMap<QString, QString> DesktopEntry(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
  QMap<QString, QString> keys;
  bool inMain = false;
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    if (line.startsWith(QLatin1Char('['))) inMain = line == QStringLiteral("[Desktop Entry]");
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (inMain && equals > 0) keys.insert(line.left(equals), line.mid(equals + 1));
  }
  return keys;
}

// The arguments of an Exec value as a desktop reads them: the value's own
// escapes, then quoted arguments with their backslash escapes, then "%%".
QStringList ExecArguments(const QString& value) {
  QString text;
  for (qsizetype i = 0; i < value.size(); ++i) {
    if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
      text += value[i];
      continue;
    }
    const QChar c = value[++i];
    text += c == QLatin1Char('s')   ? QChar(' ')
            : c == QLatin1Char('n') ? QChar('\n')
            : c == QLatin1Char('t') ? QChar('\t')
            : c == QLatin1Char('r') ? QChar('\r')
                                    : c;
  }
  QStringList arguments;
  QString argument;
  bool quoted = false, any = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted && c == QLatin1Char('\\') && i + 1 < text.size()) {
      argument += text[++i];
    } else if (c == QLatin1Char('"')) {
      quoted = !quoted;
      any = true;
    } else if (c == QLatin1Char(' ') && !quoted) {
      if (any || !argument.isEmpty()) arguments << argument;
      argument.clear();
      any = false;
    } else {
      argument += c;
    }
  }
  if (any || !argument.isEmpty()) arguments << argument;
  for (QString& a : arguments) a.replace(QStringLiteral("%%"), QStringLiteral("%"));
  return arguments;
}

QString InstallInto(const QString& prefix, int* exitCode) {
  return RunTool(QStringLiteral(KQV_CMAKE_COMMAND),
                 {QStringLiteral("--install"), QStringLiteral(KQV_BINARY_DIR),
                  QStringLiteral("--prefix"), prefix},
                 exitCode);
}

QString Validate(const QString& entry, int* exitCode) {
  const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
  if (validator.isEmpty()) {
    *exitCode = -1;
    return QStringLiteral("desktop-file-utils is missing: run tools/deps.sh");
  }
  return RunTool(validator, {entry}, exitCode);
}

class Install : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(prefix.isValid());
    int exitCode = 0;
    const QString output = InstallInto(prefix.path(), &exitCode);
    ASSERT_EQ(exitCode, 0) << output.toStdString();
  }
  QString At(const char* relative) const { return prefix.path() + QLatin1Char('/') + relative; }

  QTemporaryDir prefix;
};

TEST_F(Install, PutsTheProgramRuleEntryAndIconWhereTheDesktopLooksAndNothingElse) {
  QStringList installed;
  QDirIterator files(prefix.path(), QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) installed << files.next().mid(prefix.path().size() + 1);
  installed.sort();
  EXPECT_EQ(installed, (QStringList{"bin/KQV71A", "lib/udev/rules.d/70-kqv71a.rules",
                                    "share/applications/kqv71a.desktop",
                                    "share/icons/hicolor/scalable/apps/kqv71a.svg"}));
  EXPECT_TRUE(QFileInfo(At("bin/KQV71A")).isExecutable());
}

TEST_F(Install, MenuEntryValidatesAndNamesTheInstalledProgramIconAndWindowClass) {
  const QString entry = At("share/applications/kqv71a.desktop");
  int exitCode = 0;
  const QString complaints = Validate(entry, &exitCode);
  EXPECT_EQ(exitCode, 0) << complaints.toStdString();
  EXPECT_EQ(complaints, QString()) << "warnings and hints count too";

  const QMap<QString, QString> keys = DesktopEntry(entry);
  EXPECT_EQ(keys.value("Type"), "Application");
  EXPECT_EQ(keys.value("Name"), "KQV71A");
  EXPECT_FALSE(keys.value("Comment").isEmpty());
  // The installed program by its full path, so a prefix outside the PATH
  // starts too; no arguments, the program takes none.
  EXPECT_EQ(ExecArguments(keys.value("Exec")), QStringList{At("bin/KQV71A")});
  EXPECT_TRUE(
      QFile::exists(At("share/icons/hicolor/scalable/apps/") + keys.value("Icon") + ".svg"));
  // The window's class is the application name the program sets.
  EXPECT_EQ(keys.value("StartupWMClass"), "KQV71A");
  EXPECT_EQ(keys.value("Terminal"), "false");
}

// The prefix the install is given, not the one configured, and quoted
// where the path holds characters the Exec key reserves.
TEST(InstallPrefix, MenuEntryStartsTheProgramInstalledUnderAnyPrefix) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  for (const char* name : {"opt", "My Apps", "a$b`c\"d'(e)&f %g"}) {
    SCOPED_TRACE(name);
    const QString prefix = root.filePath(QString::fromUtf8(name));
    int exitCode = 0;
    const QString output = InstallInto(prefix, &exitCode);
    ASSERT_EQ(exitCode, 0) << output.toStdString();
    const QString entry = prefix + QStringLiteral("/share/applications/kqv71a.desktop");
    const QString complaints = Validate(entry, &exitCode);
    EXPECT_EQ(exitCode, 0) << complaints.toStdString();
    EXPECT_EQ(complaints, QString());
    const QString exec = DesktopEntry(entry).value("Exec");
    const QString program = prefix + QStringLiteral("/bin/KQV71A");
    EXPECT_EQ(ExecArguments(exec), QStringList{program});
    if (!program.contains(QLatin1Char(' '))) {
      EXPECT_EQ(exec, program) << "quoted without need";
    }
  }
}

TEST_F(Install, IconDrawsAtMenuAndPanelSizes) {
  const QIcon icon(At("share/icons/hicolor/scalable/apps/kqv71a.svg"));
  for (const int size : {16, 48, 256}) {
    SCOPED_TRACE(size);
    const QImage image = icon.pixmap(size).toImage();
    ASSERT_EQ(image.size(), QSize(size, size)) << "Qt's SVG plugin is missing: run tools/deps.sh";
    // Drawn edge to edge of its rounded body: opaque in the middle,
    // transparent in the corners.
    EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
  }
}

}  // namespace
