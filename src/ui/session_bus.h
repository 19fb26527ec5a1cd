#pragma once
// Qt's accessibility bridge connects to the session bus (D-Bus) when the first widget text is set,
// and the thread that sets it waits for the connection. Connected beforehand on another thread, it
// is there when the window is made.

// Connects the application's session bus connection now; the QApplication must exist. Any thread.
void connect_session_bus();
