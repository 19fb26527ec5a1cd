#include "ui/session_bus.h"

#include <QDBusConnection>

// The connection is made once per process and shared by every later caller, the bridge included.
void connect_session_bus() { QDBusConnection::sessionBus(); }
