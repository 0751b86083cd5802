#pragma once
// The free integer every control carries for its owner's use: an owner that
// serves several controls with one handler tells them apart by it.

#include <QObject>
#include <QVariant>

namespace platform {

inline void SetControlTag(QObject* Control, int Tag) { Control->setProperty("Tag", Tag); }
inline int ControlTag(const QObject* Control) { return Control->property("Tag").toInt(); }

}  // namespace platform
