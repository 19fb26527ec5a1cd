/*
 * Switches the engine off by setting engine_stopped and dropping its channel.
 */
#include "app/engine_control.h"

void stop_engine(App& app) {
  app.engine_stopped = true;
  app.engine_channel.reset();
}
