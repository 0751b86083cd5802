// The meter's device rule, read and applied as udev does to a few device
// chains: the meter's tty gets the desktop user's access and is kept away
// from ModemManager; nothing else is touched. Keys the reader does not know
// fail the test rather than pass unread.

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <vector>

namespace {

struct Key {
  QString name;       // e.g. SUBSYSTEM, ATTRS, ENV, TAG
  QString attribute;  // the part in braces
  QString op;
  QString value;
};
using Rule = std::vector<Key>;

std::vector<Rule> ReadRules(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
  const QString text = QString::fromUtf8(file.readAll()).replace(QStringLiteral("\\\n"), QString());
  static const QRegularExpression keyPattern(QStringLiteral(
      R"re(^\s*([A-Z_]+)(?:\{([^}]*)\})?\s*(==|!=|\+=|-=|:=|=)\s*"([^"]*)"\s*(,|$))re"));
  std::vector<Rule> rules;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    if (line.trimmed().isEmpty() || line.trimmed().startsWith(QLatin1Char('#'))) continue;
    Rule rule;
    QString rest = line;
    while (!rest.trimmed().isEmpty()) {
      const QRegularExpressionMatch m = keyPattern.match(rest);
      if (!m.hasMatch()) {
        ADD_FAILURE() << "cannot read: " << rest.toStdString();
        break;
      }
      rule.push_back({m.captured(1), m.captured(2), m.captured(3), m.captured(4)});
      rest = rest.mid(m.capturedLength(0));
    }
    rules.push_back(rule);
  }
  return rules;
}

// One device of a chain, leaf first, as sysfs shows it.
struct Device {
  QString subsystem;
  QMap<QString, QString> attributes;
};

struct Outcome {
  QSet<QString> tags;
  QMap<QString, QString> env;
};

bool ValueMatches(const QString& pattern, const QString& value) {
  if (pattern.contains(QRegularExpression(QStringLiteral(R"([*?\[])"))))
    ADD_FAILURE() << "glob patterns are not read: " << pattern.toStdString();
  return pattern.split(QLatin1Char('|')).contains(value);
}

// Match keys on the device itself (SUBSYSTEM) and on one device of the chain
// that meets every parent key at once (ATTRS, SUBSYSTEMS), as udev matches.
Outcome Apply(const std::vector<Rule>& rules, const std::vector<Device>& chain) {
  Outcome outcome;
  for (const Rule& rule : rules) {
    bool matches = true;
    std::vector<const Key*> parentKeys;
    for (const Key& key : rule) {
      const bool isMatch = key.op == "==" || key.op == "!=";
      if (key.name == "ATTRS" || key.name == "SUBSYSTEMS") {
        EXPECT_TRUE(isMatch) << key.name.toStdString() << " is a match key";
        parentKeys.push_back(&key);
      } else if (key.name == "SUBSYSTEM") {
        EXPECT_TRUE(isMatch) << "SUBSYSTEM is a match key";
        matches &= ValueMatches(key.value, chain.front().subsystem) == (key.op == "==");
      } else if (!isMatch && (key.name == "ENV" || key.name == "TAG")) {
        // Assignments: applied below when the rule matches.
      } else {
        ADD_FAILURE() << "key not read here: " << key.name.toStdString() << key.op.toStdString();
      }
    }
    if (!parentKeys.empty()) {
      bool onePerfect = false;
      for (const Device& device : chain) {
        bool all = true;
        for (const Key* key : parentKeys) {
          const bool has = key->name == "SUBSYSTEMS" || device.attributes.contains(key->attribute);
          const QString value = key->name == "SUBSYSTEMS" ? device.subsystem
                                                          : device.attributes.value(key->attribute);
          all &= has && ValueMatches(key->value, value) == (key->op == "==");
        }
        onePerfect |= all;
      }
      matches &= onePerfect;
    }
    if (!matches) continue;
    for (const Key& key : rule) {
      if (key.name == "ENV" && key.op == "=") outcome.env[key.attribute] = key.value;
      if (key.name == "TAG" && key.op == "+=") outcome.tags.insert(key.value);
      if (key.name == "TAG" && key.op == "=") outcome.tags = {key.value};
    }
  }
  return outcome;
}

Device UsbDevice(const char* vendor, const char* product) {
  return {"usb", {{"idVendor", vendor}, {"idProduct", product}}};
}
const Device kInterface{"usb", {{"bInterfaceClass", "02"}}};
const Device kTty{"tty", {{"dev", "166:0"}}};

TEST(UdevRule, GivesTheMetersTtyToTheDesktopUserAndKeepsModemManagerAwayFromItAlone) {
  const std::vector<Rule> rules =
      ReadRules(QStringLiteral(KQV_SOURCE_DIR "/KQV71A/70-kqv71a.rules"));
  ASSERT_EQ(rules.size(), 1u);

  const Outcome meter = Apply(rules, {kTty, kInterface, UsbDevice("0483", "5740")});
  EXPECT_EQ(meter.tags, QSet<QString>{"uaccess"});
  EXPECT_EQ(meter.env, (QMap<QString, QString>{{"ID_MM_DEVICE_IGNORE", "1"}}));

  struct Case {
    const char* what;
    std::vector<Device> chain;
  } untouched[] = {
      {"the meter's USB device", {UsbDevice("0483", "5740")}},
      {"the meter's USB interface", {kInterface, UsbDevice("0483", "5740")}},
      {"another product of the vendor", {kTty, kInterface, UsbDevice("0483", "5741")}},
      {"another vendor's product 5740", {kTty, kInterface, UsbDevice("1a86", "5740")}},
      {"a tty without USB", {kTty, Device{"platform", {}}}},
      {"the meter's HID node", {Device{"hidraw", {}}, kInterface, UsbDevice("0483", "5740")}},
      // Vendor and product found on two different ancestors: no device matches.
      {"ids split over a hub and its child",
       {kTty, kInterface, Device{"usb", {{"idVendor", "1a86"}, {"idProduct", "5740"}}},
        Device{"usb", {{"idVendor", "0483"}, {"idProduct", "0001"}}}}},
  };
  for (const Case& c : untouched) {
    const Outcome outcome = Apply(rules, c.chain);
    EXPECT_TRUE(outcome.tags.isEmpty() && outcome.env.isEmpty()) << c.what;
  }
}

}  // namespace
